// The Options form's procedure `option_data_exit` and its effect on
// OptionFlags.
#include "app/options_form.h"

#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "testing/shell_fixture.h"
#include "testing/test_program.h"
#include "ui/form.h"

namespace vornhelm {
namespace {

// Every bit the items touch, plus kOptAsterisk, which no item changes. A case that starts from
// kAll therefore shows exactly the bits an item clears and that unrelated bits survive.
constexpr uint32_t kAll = kOptGerman | kOptFrench | kOptSpanish | kOptPortuguese |
                          kOptAllCharacters | kOptAllGraphics | kOptFoxPro | kOptClipper |
                          kOptDbase4 | kOptAsterisk;

// Clipper (46) appears only with the closing action, because applying it reopens the data file; it
// has its own tests below.
TEST(OptionsForm, EachItem) {
  struct Case {
    int code;
    uint16_t action;
    uint32_t before, after;
    int result;
  } cases[] = {
      // Check boxes: ticking leaves the all-characters and all-graphics rules.
      {40, kActionTicked, kOptAllCharacters | kOptAllGraphics | kOptFrench, kOptGerman | kOptFrench, 1},
      {40, 0, kOptGerman | kOptFrench | kOptAllGraphics, kOptFrench | kOptAllGraphics, -1},
      {41, kActionTicked, kOptAllGraphics, kOptSpanish, 1},
      {41, 0, kOptSpanish, 0, -1},
      {42, kActionTicked, kOptAllCharacters, kOptFrench, 1},
      {42, 0, kOptFrench | kOptGerman, kOptGerman, -1},
      {49, kActionTicked, 0, kOptPortuguese, 1},
      {49, 0, kOptPortuguese | kOptAsterisk, kOptAsterisk, -1},
      // The exclusive rules.
      {43, 0, kAll, kAll & ~(kOptGerman | kOptFrench | kOptSpanish | kOptPortuguese | kOptAllCharacters), 1},
      {44, 0, kAll, kAll & ~(kOptGerman | kOptFrench | kOptSpanish | kOptPortuguese | kOptAllGraphics), 1},
      {45, 0, kAll, kAll & ~(kOptClipper | kOptDbase4), 1},
      {47, 0, kAll, kAll & ~(kOptClipper | kOptFoxPro), 1},
      {48, 0, kAll, kAll & ~(kOptClipper | kOptFoxPro | kOptDbase4), 1},
      // The form closing: nothing changes.
      {40, kActionClosing, kOptAllGraphics, kOptAllGraphics, 1},
      {45, kActionClosing | kActionTicked, kOptClipper, kOptClipper, 1},
  };
  for (const Case& c : cases) {
    // A fresh program for each case, so no flags carry over from one case to the next.
    TestProgram t;
    t.p.OptionFlags = c.before;
    EXPECT_EQ(OptionDataExit(t.p, c.code, c.action), c.result) << c.code << " " << c.action;
    EXPECT_EQ(t.p.OptionFlags, c.after) << c.code << " " << c.action;
    // No item in this table reaches a dialog or message box; the empty log proves the file was not
    // reopened.
    EXPECT_TRUE(t.ui.log.empty());
  }
}

TEST(OptionsForm, ClipperReadsTheHeaderAgain) {
  TestProgram t;
  t.Put("CUST.DBF", TableBuilder().Field("NAME", 'C', 10).Row({"Alice"}).Build());
  t.Open("CUST.DBF");
  // Two dialects set at once, to show that Clipper clears both.
  t.p.OptionFlags = kOptFoxPro | kOptDbase4;
  // A value the header cannot hold, so a field count of 1 afterwards proves the header was read
  // again.
  t.p.file.fieldCount = 99;  // anything the reload must replace
  EXPECT_EQ(OptionDataExit(t.p, 46, 0), 1);
  EXPECT_EQ(t.p.OptionFlags, kOptClipper);
  EXPECT_TRUE(t.p.State(InputOpen));
  EXPECT_EQ(t.p.file.fieldCount, 1);
}

TEST(OptionsForm, ClipperWithoutAFileEndsInTheOpenFailure) {
  TestProgram t;
  // With no file chosen, the reopen shows exactly one dialog and leaves the input closed, yet the
  // function still answers 1.
  t.p.shell.inputFileName = "none";
  EXPECT_EQ(OptionDataExit(t.p, 46, 0), 1);
  EXPECT_EQ(t.ui.Dialogs(), (std::vector<std::string>{"box #40"}));
  EXPECT_FALSE(t.p.State(InputOpen));
}

TEST(OptionsForm, TheCheckBoxesShowTheLanguages) {
  TestProgram t;
  Form form;
  // Code 43 is added as a check box too, though ShowOptionsInForm never sets it; only the language
  // boxes are checked.
  for (int code : {40, 41, 42, 49, 43}) form.fields.push_back(FormField{FieldKind::kCheckBox, code});
  t.p.OptionFlags = kOptSpanish | kOptPortuguese;
  ShowOptionsInForm(t.p, form);
  EXPECT_FALSE(form.Find(40)->checked);
  EXPECT_TRUE(form.Find(41)->checked);
  EXPECT_FALSE(form.Find(42)->checked);
  EXPECT_TRUE(form.Find(49)->checked);
}

// The form says which character set and which dialect are in force, also
// for the rules that are buttons rather than check boxes.
TEST(OptionsForm, ShowsTheCharacterSetAndDialectInForce) {
  // Each case sets a whole option word and expects both text lines. This covers the all-graphics
  // and all-characters rules, which have no check box.
  struct Case {
    uint32_t options;
    std::string characterSet, dialect;
  } cases[] = {
      {0, "Character set: NONE", "Dialect: none"},
      {kOptAllGraphics | kOptClipper, "Character set: ALL GRAPHICS", "Dialect: Clipper"},
      {kOptGerman | kOptFrench | kOptFoxPro, "Character set: GERMAN & FRENCH LANGUAGE", "Dialect: FoxPro"},
      {kOptAllCharacters | kOptDbase4, "Character set: ALL CHARACTERS", "Dialect: dBASE IV"},
  };
  ShellFixture f;
  f.Start();
  // The form comes from the program's own resources, so the display fields must exist there under
  // codes 50 and 51.
  std::optional<Form> form = f.kit().LoadForm("option_data");
  ASSERT_TRUE(form);
  for (const Case& c : cases) {
    f.p().OptionFlags = c.options;
    ShowOptionsInForm(f.p(), *form);
    ASSERT_TRUE(form->Find(kOptionsCharacterSetShown) && form->Find(kOptionsDialectShown));
    EXPECT_EQ(form->Find(kOptionsCharacterSetShown)->value, c.characterSet);
    EXPECT_EQ(form->Find(kOptionsDialectShown)->value, c.dialect);
  }
  // Ticking a check box shows the new state while the form stays open.
  f.p().OptionFlags = 0;
  ShowOptionsInForm(f.p(), *form);
  // Space ticks the first field, German, before Escape leaves. The second screen must already show
  // the new character set, so the form is refreshed while it is still open.
  f.term.Key(kKeySpace).Key(kKeyEscape);  // German, then leave
  RunForm(f.kit(), *form);
  EXPECT_NE(f.ScreenAt(1).find("Character set: GERMAN LANGUAGE"), std::string::npos) << f.ScreenAt(1);
}

}  // namespace
}  // namespace vornhelm
