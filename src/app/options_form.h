#pragma once
// The Options form: character sets and dialects chosen during the run.
#include <cstdint>
#include <string>

namespace vornhelm {

struct Program;
struct Form;

// Option item codes of the form (and of the main menu's refresh codes).
enum OptionItem : int {
  kOptionGerman = 40,
  kOptionSpanish = 41,
  kOptionFrench = 42,
  kOptionAllGraphics = 43,
  kOptionAllCharacters = 44,
  kOptionFoxPro = 45,
  kOptionClipper = 46,
  kOptionDbase4 = 47,
  kOptionNoDialect = 48,
  kOptionPortuguese = 49,
};

// The form's display lines of the character set and dialect in force.
constexpr int kOptionsCharacterSetShown = 50;
constexpr int kOptionsDialectShown = 51;

// `option_data_exit`: applies item `code`; `action` is the form's action
// word (bit 0: the check box is now ticked; bit 1: the form is closing).
int OptionDataExit(Program& p, int code, uint16_t action);

// Ticks the language check boxes of the form as the option word has them,
// and fills the lines that name the character set and dialect in force.
void ShowOptionsInForm(const Program& p, Form& form);

// The dialect the options choose, in words ("none" when the file decides).
std::string DialectText(uint32_t optionFlags);

}  // namespace vornhelm
