#pragma once
// The compiled record tests as the program keeps them: byte classes, text
// rules, the per-field rules and the cache that holds one compilation per
// rule set. Compiling and walking them is diagnosis/record_rules.h.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "program/field_table.h"

namespace vornhelm {

// Damage classes of a byte.
inline constexpr uint8_t kByteLegal = 0;
inline constexpr uint8_t kByteFieldData = 1;     // BadFieldData
inline constexpr uint8_t kByteCharData = 2;      // BadCharData
inline constexpr uint8_t kByteDecimalPoint = 4;  // BadDecimalPoint
// Text bytes a field may still prove legal as a whole (both BadCharData
// when it does not): a byte above 0x7F that is no declared letter, and NUL.
inline constexpr uint8_t kByteHighText = 8;
inline constexpr uint8_t kByteNul = 16;

// How character fields are judged. kClassic: the fixed character sets the
// options choose (any character-set option keeps them). kDeclared: the table
// names its code page; its letters pass. kInferred: no code page is named;
// bytes above 0x7F pass as valid UTF-8 or as letters the table's records use
// throughout. Outside kClassic, NUL padding at the end of a field passes,
// and so do tabs and line breaks. A declared page's other bytes above 0x7F
// are judged as in kInferred.
enum class TextMode : uint8_t { kClassic, kDeclared, kInferred };

struct TextRules {
  TextMode mode = TextMode::kClassic;
  std::array<bool, 128> letters{};  // bytes 0x80..0xFF that pass as letters
  // The writer marks live records with 0x00, not a space: no record has a
  // space flag, and those with 0x00 hold data.
  bool nulLiveFlags = false;
  // The writer put its end-of-file mark over the last byte of the last
  // record, where a text field's padding was: that byte passes as padding.
  bool endMarkOverLastByte = false;
  // Numbers no reader parses that the writer put in one field of most
  // records alike ("0   . "): its way of writing an empty value, not damage.
  struct NumberForm {
    uint32_t offset = 0;  // the field's, as in FieldRule
    std::vector<uint8_t> bytes;
    bool operator==(const NumberForm&) const = default;
  };
  std::vector<NumberForm> numberForms;
  bool operator==(const TextRules&) const = default;
};

// The four record tests differ in a few rules.
enum class RuleSet { kFull, kValid, kSlice };

using ClassTable = std::array<uint8_t, 256>;

constexpr int kNoTable = -1;

struct FieldRule {
  uint32_t offset = 0;  // 0-based in the record; the deletion flag is at 0
  uint32_t width = 0;
  int body = kNoTable;                // index into RecordRules::tables; kNoTable: not tested
  int point = kNoTable;               // at the decimal point, when there is one
  uint32_t pointIndex = 0;            // 0-based within the field
  bool firstByteOnly = false;         // logical fields test only their first byte
  bool asteriskWhole = false;         // "*" first: the whole field must be "*"
  bool corrupt = false;               // a type letter outside the known ones
  uint8_t type = 0;                   // the descriptor's type letter
  uint8_t decimals = 0;
  // A field with a foreign byte is read as a reader would read it (numbers,
  // dates, block numbers) or as text (character fields) before it counts as bad.
  bool readWhole = false;
};

struct RecordRules {
  RuleSet set = RuleSet::kFull;
  TextRules text;
  uint32_t recordLength = 0;
  std::vector<FieldRule> fields;
  std::vector<ClassTable> tables;  // storage the rules point into

  // The quick pass: byte i is legal when (b - low[i]) mod 256 <= span[i], or
  // b is one of extra1[i], extra2[i]. Exact in the "all legal" direction only.
  std::vector<uint8_t> low, span, extra1, extra2;
  // Positions the quick pass tests by their exact table (logical fields).
  std::vector<std::pair<uint32_t, int>> exactPositions;
  bool quickUsable = false;  // false when only the walk can decide
};

// Compiled rules kept with the program, rebuilt when their inputs change.
class RecordRulesCache {
 public:
  const RecordRules& Get(const FieldTable& table, int fieldCount, uint32_t recordLength,
                         uint32_t optionFlags, uint32_t generation, RuleSet set, const TextRules& text = {},
                         uint32_t textGeneration = 0);

 private:
  struct Entry {
    bool built = false;
    int fieldCount = 0;
    uint32_t recordLength = 0, optionFlags = 0, generation = 0;
    uint32_t textGeneration = 0;
    RecordRules rules;
  };
  std::array<Entry, 3> entries_;
};

}  // namespace vornhelm
