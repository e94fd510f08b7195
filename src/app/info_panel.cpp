#include "app/info_panel.h"

#include <algorithm>

#include "program/program.h"
#include "ui/kit.h"

namespace vornhelm {

namespace {

constexpr std::string_view kPanelForm = "FILE_INFO";

void Set(Form& form, int code, std::string value) {
  if (FormField* f = form.Find(code)) f->value = std::move(value);
}

}  // namespace

std::string FileTypeText(const Program& p) {
  // A table of a later dialect says what it is, whatever the options.
  if (p.file.layout.dialect != TableDialect::kClassic)
    return DialectTitle(p.file.layout.dialect, p.file.workingHeader.version);
  if (p.Option(kOptClipper)) return p.ui.AppMessage(361);
  if (p.Option(kOptFoxPro)) return p.ui.AppMessage(30);
  if (p.Option(kOptDbase4)) return p.ui.AppMessage(29);
  switch (p.file.fileKind) {
    case 2: return p.ui.AppMessage(18);
    case 3: return p.ui.AppMessage(26);
    case 11: return p.ui.AppMessage(29);
    case 13: return p.ui.AppMessage(28);
    case 245: return p.ui.AppMessage(30);
    default: return "Invalid";
  }
}

std::string LastRepairText(uint16_t repairCode) {
  switch (repairCode) {
    case kRepairEofRemoval: return "EOF removal";
    case kRepairRecords: return "Record repair";
    case kRepairHeader: return "Header repair";
    case kRepairExternal: return "Ext. repair";
    case kRepairUncrossLink: return "Un-cross link";
    case kRepairMemo: return "Memo repair";
    default: return "None";
  }
}

std::string CharacterSetText(uint32_t optionFlags) {
  const bool german = optionFlags & kOptGerman, french = optionFlags & kOptFrench,
             spanish = optionFlags & kOptSpanish, portuguese = optionFlags & kOptPortuguese;
  if (german && french && spanish && portuguese) return "ALL LANGUAGES";
  if (german || french || spanish || portuguese) {
    std::string text;
    if (german) text += "GERMAN ";
    if (french) text += std::string(german ? "& " : "") + "FRENCH ";
    if (spanish) text += std::string(german || french ? "& " : "") + "SPANISH ";
    if (portuguese) text += std::string(german || french || spanish ? "& " : "") + "PORTUGESE ";
    return text + "LANGUAGE";
  }
  if (optionFlags & kOptAllCharacters) return "ALL CHARACTERS";
  if (optionFlags & kOptTroGraphics) return "TRO VERSION GRAPHICS";
  if (optionFlags & kOptAllGraphics) return "ALL GRAPHICS";
  return "NONE";
}

void FillInformation(const Program& p, Form& form) {
  Set(form, kInfoInputFile, p.shell.inputFileName);
  Set(form, kInfoFileType, FileTypeText(p));
  // Without an open file the header numbers would be those of the file
  // closed last: they are left empty instead.
  const bool open = p.State(InputOpen);
  const DbfHeader& h = p.file.workingHeader;
  auto number = [open](uint64_t value) { return open ? std::to_string(value) : std::string(); };
  Set(form, kInfoHeaderLength, number(h.headerLength));
  Set(form, kInfoFieldCount, open ? std::to_string(std::max(p.file.fieldCount, 0)) : "");
  Set(form, kInfoYear, number(h.year));
  Set(form, kInfoMonth, number(h.month));
  Set(form, kInfoDay, number(h.day));
  Set(form, kInfoRecordCount, number(h.recordCount));
  Set(form, kInfoFileSize, number(p.file.fileSize));
  Set(form, kInfoRecordLength, number(h.recordLength));
  Set(form, kInfoWorkingFile, p.State(OutputCopy) ? p.shell.outputPath : p.shell.inputFileName);
  Set(form, kInfoClusterSize, std::to_string(p.shell.clusterSize));
  Set(form, kInfoLastRepair, LastRepairText(p.RepairCode));
  Set(form, kInfoWorkingDirectory, p.shell.workingDirectory);
  Set(form, kInfoCharacterSet, CharacterSetText(p.OptionFlags));
}

void InfoPanel::Refresh(Program& p) {
  if (!form_) {
    form_ = kit_.LoadForm(kPanelForm);
    if (!form_) return;  // a library without the panel: nothing to show
  }
  FillInformation(p, *form_);
  const int saved = kit_.CurrentWindow();
  if (window_ < 0) {
    // The panel is the ground of the main screen: dialogs open over it,
    // even one that was already open when the first file was opened.
    WindowSpec spec{form_->row, form_->column, form_->height, form_->width, form_->title, true,
                    kRoleNormal};
    spec.atBottom = true;
    window_ = kit_.OpenWindow(spec);
  }
  if (window_ >= 0) ShowForm(kit_, *form_, window_);
  kit_.SelectWindow(saved);
}

void InfoPanel::Blank() {
  if (window_ < 0) return;
  const int saved = kit_.CurrentWindow();
  kit_.ClearWindow(window_);
  kit_.SelectWindow(saved);
}

}  // namespace vornhelm
