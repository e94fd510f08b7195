/*
 * Turns each choice made on the Options form into bits of Program::OptionFlags, and writes the
 * flags back into the form so it shows what is in force. OptionDataExit is called once per item
 * with the form's action word: the language boxes combine with each other but drop the
 * all-characters and all-graphics rules, those two rules exclude each other and every language,
 * and the three dialects exclude each other. Choosing Clipper also closes and reopens the data
 * file. ShowOptionsInForm and DialectText only read the flags.
 */
#include "app/options_form.h"

#include "app/info_panel.h"
#include "dbf/data_file_access.h"
#include "program/program.h"
#include "ui/form.h"

namespace vornhelm {

namespace {

// The dialect cases below clear this whole group before setting their own bit, so at most one
// dialect bit is left set.
constexpr uint32_t kDialects = kOptFoxPro | kOptClipper | kOptDbase4;

// A language check box: ticking it leaves the all-characters and
// all-graphics rules.
int Language(Program& p, uint32_t bit, bool ticked) {
  // The result tells the caller which way the box went: 1 after ticking, -1 after unticking. Every
  // other item answers 1.
  if (ticked) {
    p.OptionFlags &= ~(kOptAllCharacters | kOptAllGraphics);
    p.OptionFlags |= bit;
    return 1;
  }
  p.OptionFlags &= ~bit;
  return -1;
}

}  // namespace

int OptionDataExit(Program& p, int code, uint16_t action) {
  // A closing form applies nothing, even when the ticked bit is also set: Clipper set with closing
  // and ticked stays Clipper alone.
  if (action & kActionClosing) return 1;
  p.ui.ClearBottomRow();
  const bool ticked = action & kActionTicked;
  switch (code) {
    case kOptionGerman: return Language(p, kOptGerman, ticked);
    case kOptionSpanish: return Language(p, kOptSpanish, ticked);
    case kOptionFrench: return Language(p, kOptFrench, ticked);
    case kOptionPortuguese: return Language(p, kOptPortuguese, ticked);
    case kOptionAllGraphics:
      // From every option set, this leaves only the dialect bits and any bit outside these groups,
      // plus all graphics.
      p.OptionFlags &= ~(kOptLanguages | kOptAllCharacters);
      p.OptionFlags |= kOptAllGraphics;
      break;
    case kOptionAllCharacters:
      p.OptionFlags &= ~(kOptLanguages | kOptAllGraphics);
      p.OptionFlags |= kOptAllCharacters;
      break;
    case kOptionFoxPro:
      // Replaces the dialect group in one step: Clipper with dBASE IV becomes FoxPro alone.
      p.OptionFlags = (p.OptionFlags & ~kDialects) | kOptFoxPro;
      break;
    case kOptionClipper:
      p.OptionFlags = (p.OptionFlags & ~kDialects) | kOptClipper;
      // The header is read again under the Clipper rules.
      CloseDataFileKeepingCopy(p);
      // The flag is already changed when the reopen runs. With no input file the reopen ends in
      // the open-failure dialog, and Clipper stays chosen.
      OpenDataFile(p);
      break;
    case kOptionDbase4:
      p.OptionFlags = (p.OptionFlags & ~kDialects) | kOptDbase4;
      break;
    case kOptionNoDialect:
      p.OptionFlags &= ~kDialects;
      break;
    default:
      break;
  }
  return 1;
}

void ShowOptionsInForm(const Program& p, Form& form) {
  const std::pair<int, uint32_t> boxes[] = {{kOptionGerman, kOptGerman},
                                            {kOptionSpanish, kOptSpanish},
                                            {kOptionFrench, kOptFrench},
                                            {kOptionPortuguese, kOptPortuguese}};
  // Only the four languages are ticked from the flags. The exclusive rules and the dialects show
  // only through the two text lines, and any field the form lacks is skipped.
  for (const auto& [code, bit] : boxes)
    if (FormField* f = form.Find(code)) f->checked = p.Option(bit);
  if (FormField* f = form.Find(kOptionsCharacterSetShown))
    f->value = "Character set: " + CharacterSetText(p.OptionFlags);
  if (FormField* f = form.Find(kOptionsDialectShown)) f->value = "Dialect: " + DialectText(p.OptionFlags);
}

std::string DialectText(uint32_t optionFlags) {
  // Tested in this order, so if several dialect bits were set, Clipper wins over FoxPro, and
  // FoxPro wins over dBASE IV.
  if (optionFlags & kOptClipper) return "Clipper";
  if (optionFlags & kOptFoxPro) return "FoxPro";
  if (optionFlags & kOptDbase4) return "dBASE IV";
  return "none";
}

}  // namespace vornhelm
