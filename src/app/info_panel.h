#pragma once
// The information panel: the form FILE_INFO showing the facts of the open
// file, loaded from the library the first time a file is opened and kept on
// screen for the rest of the run.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/form.h"

namespace vornhelm {

struct Program;
struct DbfHeader;
class Kit;

// Field codes of FILE_INFO, in the order the panel is filled.
enum InfoField : int {
  kInfoInputFile = 1,
  kInfoFileType,
  kInfoHeaderLength,
  kInfoFieldCount,
  kInfoUpdateDate,
  kInfoMonth,  // unused: the date of last update is one field
  kInfoDay,    // unused, likewise
  kInfoRecordCount,
  kInfoFileSize,
  kInfoRecordLength,
  kInfoWorkingFile,
  kInfoClusterSize,
  kInfoLastRepair,
  kInfoWorkingDirectory,
  kInfoCharacterSet,
};

// The texts of the panel, from the state words.
std::string FileTypeText(const Program& p);
// An unzap has no repair code of its own; the panel names it all the same.
inline constexpr uint16_t kLastRepairUnzap = 0x8000;
std::string LastRepairText(uint16_t repairCode);
std::string CharacterSetText(uint32_t optionFlags);

// Fills the fields of a FILE_INFO form from the state; `lastRepair` is the
// RepairCode of the last repair made on the open table (0: none).
void FillInformation(const Program& p, Form& form, uint16_t lastRepair = 0);
// The header's date of last update as a date: 1900 plus the year byte.
std::string UpdateDateText(const DbfHeader& header);

class InfoPanel {
 public:
  explicit InfoPanel(Kit& kit) : kit_(kit) {}

  // Loads and shows the panel the first time, then fills and redraws it
  // (under whatever lies over it).
  void Refresh(Program& p);
  // Clears the panel's area; its contents stay for the next redraw.
  void Blank();
  void SetLastRepair(uint16_t code) { lastRepair_ = code; }
  uint16_t LastRepair() const { return lastRepair_; }
  bool Shown() const { return window_ >= 0; }
  const Form* form() const { return form_ ? &*form_ : nullptr; }

 private:
  Kit& kit_;
  std::optional<Form> form_;
  int window_ = -1;
  uint16_t lastRepair_ = 0;
};

}  // namespace vornhelm
