#pragma once
// The single-instance state of one run. Every operation takes it by
// reference; tests build a fresh one. It holds state only: the screen is
// reached through `ui`, the shell's services through the Shell interface
// that the operations needing them take.
#include <cstdint>

#include "dos/dos.h"
#include "program/data_file.h"
#include "program/diagnosis_state.h"
#include "program/disk_state.h"
#include "program/flags.h"
#include "program/memo_access.h"
#include "program/record_rules_cache.h"
#include "program/shell.h"
#include "program/view_state.h"
#include "ui/ui.h"

namespace vornhelm {

struct Program {
  Program(Dos& d, Ui& u) : dos(d), ui(u) {}

  Dos& dos;
  Ui& ui;
  uint32_t OptionFlags = 0;
  uint32_t StateFlags = kInitialStateFlags;
  uint32_t DamageFlags = 0;
  uint16_t RepairCode = 0;
  ShellState shell;
  DataFile file;
  ViewState view;
  MemoAccess memo;
  DiskState disk;
  RecordRulesCache rules;  // compiled record tests, rebuilt when the fields change
  DiagnosisState diagnosis;

  bool State(uint32_t bits) const { return (StateFlags & bits) != 0; }
  void SetState(uint32_t bits) { StateFlags |= bits; }
  void ClearState(uint32_t bits) { StateFlags &= ~bits; }
  bool Option(uint32_t bits) const { return (OptionFlags & bits) != 0; }
  bool Damage(uint32_t bits) const { return (DamageFlags & bits) != 0; }
};

}  // namespace vornhelm
