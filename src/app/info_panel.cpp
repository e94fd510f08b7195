/*
 * Fills and shows the file information panel, the main screen's bottom window. FillInformation
 * turns Program state into text for each field of the FILE_INFO form. InfoPanel::Refresh loads
 * that form once, opens its window once and redraws it, always restoring the window that was
 * selected before. Blank clears the panel's window without closing it, so a later Refresh draws
 * into the same window.
 */
#include "app/info_panel.h"

#include <algorithm>
#include <cstdio>

#include "dbf/table_dialect.h"
#include "program/program.h"
#include "ui/kit.h"
#include "ui/message_numbers.h"

namespace vornhelm {

namespace {

constexpr std::string_view kPanelForm = "FILE_INFO";

// Form fields the loaded form lacks are skipped without error.
void Set(Form& form, int code, std::string value) {
  if (FormField* f = form.Find(code)) f->value = std::move(value);
}

}  // namespace

// Order matters: a non-classic dialect wins, then the Clipper, FoxPro and dBase IV options, and
// only then the header's file kind. So kind 3 with kOptFoxPro set reads as FoxPro.
std::string FileTypeText(const Program& p) {
  // A table of a later dialect says what it is, whatever the options.
  if (p.file.layout.dialect != TableDialect::kClassic)
    return DialectTitle(p.file.layout.dialect, p.file.workingHeader.version);
  if (p.Option(kOptClipper)) return p.ui.AppMessage(msg::kKindClipper);
  if (p.Option(kOptFoxPro)) return p.ui.AppMessage(msg::kKindFoxPro);
  if (p.Option(kOptDbase4)) return p.ui.AppMessage(msg::kKindDbase4);
  switch (p.file.fileKind) {
    case 2: return p.ui.AppMessage(msg::kKindDbase2);
    case 3: return p.ui.AppMessage(msg::kKindDbase3);
    case 11: return p.ui.AppMessage(msg::kKindDbase4);
    case 13: return p.ui.AppMessage(msg::kKindDbase3Plus);
    case 245: return p.ui.AppMessage(msg::kKindFoxPro);
    default: return "Invalid";
  }
}

std::string LastRepairText(uint16_t repairCode) {
  switch (repairCode) {
    case kRepairRecordCount: return "Count reset";
    case kRepairEofRemoval: return "EOF removal";
    case kRepairRecords: return "Record repair";
    case kRepairHeader: return "Header repair";
    case kRepairExternal: return "Ext. repair";
    case kRepairUncrossLink: return "Un-cross link";
    case kRepairMemo: return "Memo repair";
    case kLastRepairUnzap: return "Unzap";
    default: return "None";
  }
}

// Language flags outrank the character and graphics flags. Each later language gets "& " only when
// an earlier one is set. German and Spanish give "GERMAN " + "& SPANISH " + "LANGUAGE".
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

std::string UpdateDateText(const DbfHeader& h) {
  char text[16];
  // The header's year counts from 1900; sixteen bytes hold the ten characters and the terminator.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1900 + h.year, h.month, h.day);
  return text;
}

void FillInformation(const Program& p, Form& form, uint16_t lastRepair) {
  Set(form, kInfoInputFile, p.shell.inputFileName);
  // Without an open file the facts would be those of the file closed last:
  // they are left empty instead.
  const bool open = p.State(InputOpen);
  Set(form, kInfoFileType, open ? FileTypeText(p) : "");
  const DbfHeader& h = p.file.workingHeader;
  // A header changed in memory says which of its numbers the file does not
  // hold yet.
  const bool pending = p.State(HeaderDirty);
  // Gives empty text while no file is open. The suffix appears only for compared header numbers
  // while the header is dirty. A count of 2 in memory against 9 in the file reads "2, not yet
  // written".
  auto number = [&](uint64_t value, uint64_t inFile = 0, bool compared = false) {
    if (!open) return std::string();
    std::string text = std::to_string(value);
    if (pending && compared && value != inFile) text += ", not yet written";
    return text;
  };
  const DbfHeader& was = p.file.fileHeader;
  Set(form, kInfoHeaderLength, number(h.headerLength, was.headerLength, true));
  // A negative field count is shown as 0.
  Set(form, kInfoFieldCount, open ? std::to_string(std::max(p.file.fieldCount, 0)) : "");
  Set(form, kInfoUpdateDate, open ? UpdateDateText(h) : "");
  Set(form, kInfoRecordCount, number(h.recordCount, was.recordCount, true));
  // The file size has no header counterpart, so it is never marked as unwritten.
  Set(form, kInfoFileSize, number(p.file.fileSize));
  Set(form, kInfoRecordLength, number(h.recordLength, was.recordLength, true));
  Set(form, kInfoWorkingFile, p.State(OutputCopy) ? p.shell.outputPath : p.shell.inputFileName);
  // The cluster size and working directory show even with no file open.
  Set(form, kInfoClusterSize, std::to_string(p.shell.clusterSize));
  Set(form, kInfoLastRepair, open ? LastRepairText(lastRepair) : "");
  Set(form, kInfoWorkingDirectory, p.shell.workingDirectory);
  Set(form, kInfoCharacterSet, CharacterSetText(p.OptionFlags));
}

void InfoPanel::Refresh(Program& p) {
  if (!form_) {
    form_ = kit_.LoadForm(kPanelForm);
    if (!form_) return;  // a library without the panel: nothing to show
  }
  FillInformation(p, *form_, lastRepair_);
  // The caller's selected window is restored at the end, so refreshing never moves the focus.
  const int saved = kit_.CurrentWindow();
  if (window_ < 0) {
    // The panel is the ground of the main screen: dialogs open over it,
    // even one that was already open when the first file was opened.
    WindowSpec spec{form_->row, form_->column, form_->height, form_->width, form_->title, true,
                    kRoleNormal};
    spec.atBottom = true;
    window_ = kit_.OpenWindow(spec);
  }
  // If OpenWindow failed, window_ stays negative: nothing is drawn, and the next Refresh tries to
  // open it again.
  if (window_ >= 0) ShowForm(kit_, *form_, window_);
  kit_.SelectWindow(saved);
}

void InfoPanel::Blank() {
  if (window_ < 0) return;
  const int saved = kit_.CurrentWindow();
  // Only the contents are cleared; window_ is kept, so Refresh redraws into it without opening a
  // new one.
  kit_.ClearWindow(window_);
  kit_.SelectWindow(saved);
}

}  // namespace vornhelm
