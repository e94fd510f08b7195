#pragma once
// The single-instance state of one run. Every operation takes it by
// reference; tests build a fresh one.
#include <cstdint>
#include <functional>
#include <string_view>

#include "diagnosis/record_rules.h"
#include "dos/dos.h"
#include "program/data_file.h"
#include "program/diagnosis_state.h"
#include "program/disk_state.h"
#include "program/flags.h"
#include "program/memo_access.h"
#include "program/shell.h"
#include "program/view_state.h"
#include "ui/ui.h"

namespace vornhelm {

class Kit;

struct Program {
  Program(Dos& d, Ui& u) : dos(d), ui(u) {}

  Dos& dos;
  Ui& ui;
  uint32_t OptionFlags = 0;
  uint32_t StateFlags = kInitialStateFlags;
  uint32_t DamageFlags = 0;
  uint16_t RepairCode = 0;
  Shell shell;
  DataFile file;
  ViewState view;
  MemoAccess memo;
  DiskState disk;
  RecordRulesCache rules;  // compiled record tests, rebuilt when the fields change
  DiagnosisState diagnosis;

  // The text-mode kit when the program runs interactively; null in check
  // mode and in headless runs, where nothing is drawn.
  Kit* kit = nullptr;

  // Shows and refreshes the information panel; set by the interactive shell.
  std::function<void(Program&)> refreshInformationPanel;
  // Shell services that the byte editor's file insert calls back, set by the
  // interactive shell: choose output file (prompt message number; 0 when the
  // output copy is set up and open, 27 when cancelled or refused), and change
  // the working directory to a drive and directory without queuing keys
  // (0 when accepted).
  std::function<int(Program&, int promptMessage)> chooseOutputFile;
  std::function<int(Program&, std::string_view directory)> changeDirectory;

  bool State(uint32_t bits) const { return (StateFlags & bits) != 0; }
  void SetState(uint32_t bits) { StateFlags |= bits; }
  void ClearState(uint32_t bits) { StateFlags &= ~bits; }
  bool Option(uint32_t bits) const { return (OptionFlags & bits) != 0; }
  bool Damage(uint32_t bits) const { return (DamageFlags & bits) != 0; }
};

}  // namespace vornhelm
