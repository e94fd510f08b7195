/*
 * Table-driven tests of JudgeField. Each case builds a one-field table of a given type under given
 * options, opens it, and judges a value either as the deletion flag (field 0) or as field 1. It
 * expects the value to be tested and compares the index of the first refused byte. A second test
 * checks two exemptions, TRO graphics for a character field and the dBASE IV option for a field
 * named _DBASELOCK, both reported as not tested.
 */
#include "repair/field_rules.h"

#include <gtest/gtest.h>

#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Views the string's bytes without a copy, so the string must outlive the span.
std::span<const uint8_t> Span(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(JudgeField, TheRecordTestsRulesPerFieldType) {
  struct Case {
    const char* what;
    char type;
    uint8_t width, decimals;
    uint32_t options;
    int field;  // 0: the deletion flag
    std::string value;
    // The check below maps an empty firstBad to -1 to compare with this.
    int firstBad;  // -1: acceptable
  } cases[] = {
      {"end-of-file mark as deletion flag", 'C', 4, 0, 0, 0, "\x1a", 0},
      {"... accepted with all characters", 'C', 4, 0, kOptAllCharacters, 0, "\x1a", -1},
      {"deleted", 'C', 4, 0, 0, 0, "*", -1},
      {"active", 'C', 4, 0, 0, 0, " ", -1},
      {"numeric with spaces, digits and its point", 'N', 7, 2, 0, 1, "  12.50", -1},
      // What a reader reads passes, as in the diagnosis.
      {"numeric with a comma", 'N', 7, 2, 0, 1, "  12,50", -1},
      {"a left-justified number", 'N', 7, 2, 0, 1, "12.50  ", -1},
      {"two points", 'N', 7, 2, 0, 1, "1.2.50 ", 1},
      {"asterisks only", 'N', 5, 0, kOptAsterisk, 1, "*****", -1},
      {"asterisks then digits read as the digits", 'N', 5, 0, kOptAsterisk, 1, "***12", -1},
      {"an asterisk inside digits", 'N', 5, 0, kOptAsterisk, 1, "*1*2*", 1},
      {"French or German letters", 'C', 2, 0, kOptFrench | kOptGerman, 1, "\x85\xe1", -1},
      {"all graphics: box character", 'C', 1, 0, kOptAllGraphics, 1, "\xb3", -1},
      {"all graphics: bell", 'C', 1, 0, kOptAllGraphics, 1, "\x07", 0},
      {"date of digits", 'D', 8, 0, 0, 1, "20240229", -1},
      {"date with a slash", 'D', 8, 0, 0, 1, "2024/229", 4},
      {"logical t", 'L', 1, 0, 0, 1, "t", -1},
      {"logical digit", 'L', 1, 0, 0, 1, "1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh program per case, so no option or table carries over to the next.
    TestProgram t;
    t.p.OptionFlags = c.options;
    t.Put("T.DBF", TableBuilder().Field("F", c.type, c.width, c.decimals).Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    const FieldVerdict v = JudgeField(t.p, c.field, Span(c.value));
    EXPECT_TRUE(v.tested);
    EXPECT_EQ(v.firstBad ? static_cast<int>(*v.firstBad) : -1, c.firstBad);
  }
}

TEST(JudgeField, ExemptCharacterFieldsAreNotTested) {
  for (const auto& [options, name] : {std::pair{kOptTroGraphics, "NAME"}, std::pair{kOptDbase4, "_DBASELOCK"}}) {
    TestProgram t;
    t.p.OptionFlags = options;
    t.Put("T.DBF", TableBuilder().Field(name, 'C', 2).Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    // The length is given so that the leading NUL stays in the string.
    EXPECT_FALSE(JudgeField(t.p, 1, Span(std::string("\0\x01", 2))).tested) << name;
  }
}

}  // namespace
}  // namespace vornhelm
