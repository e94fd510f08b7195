#include "diagnosis/stripe_screen.h"

#include <gtest/gtest.h>

#include <random>

#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Bytes that sit on the edges of the field rules, for sound-looking records
// with one byte changed.
constexpr uint8_t kEdgeBytes[] = {0x00, 0x09, 0x1A, 0x1F, ' ', '!', '*', '+', '-', '.', '/', '0', '9', ':', '?',
                                  '@', 'F', 'N', 'T', 'Y', 'Z', '[', 'f', 'n', 't', 'y', 'z', '{', 0x7F,
                                  0x80, 0x81, 0xA5, 0xE1, 0xFF};

// A record that each field's rule accepts, from `rng`, by the descriptor
// types of `table` in the order they were added.
std::string SoundRecord(const std::vector<FieldSpec>& fields, std::mt19937& rng) {
  std::string r(1, rng() % 8 ? ' ' : '*');
  auto pick = [&](std::string_view from) { return from[rng() % from.size()]; };
  for (const FieldSpec& f : fields) {
    for (int k = 0; k < f.width; ++k) {
      switch (f.type) {
        case 'C': r += static_cast<char>(0x20 + rng() % 0x5F); break;
        case 'N':
        case 'F':
          r += f.decimals && k == f.width - f.decimals - 1 ? '.' : pick(" -0123456789");
          break;
        case 'D': r += pick(" 0123456789"); break;
        case 'L': r += k == 0 ? pick("TFYNtfyn ?") : static_cast<char>(rng()); break;
      }
    }
  }
  return r;
}

struct Layout {
  const char* what;
  std::vector<FieldSpec> fields;
  uint32_t options;
};

// Field layouts whose records are 2, 8, 26, 33, 64, 97 and 1041 bytes long:
// stripes of one to many records, and records too long for a stripe.
std::vector<Layout> Layouts() {
  return {
      {"one character", {{"F", 'C', 1}}, 0},
      {"logical fields", {{"A", 'L', 1}, {"B", 'L', 1}, {"C", 'C', 5}}, 0},
      {"name and quantity", {{"NAME", 'C', 20}, {"QTY", 'N', 5}}, 0},
      {"numbers with decimals, asterisk option", {{"A", 'N', 8, 2}, {"B", 'F', 12, 4}, {"D", 'D', 8}, {"L", 'L', 1},
                                                 {"C", 'C', 3}}, kOptAsterisk},
      {"German and all graphics", {{"A", 'C', 40}, {"B", 'N', 10, 3}, {"C", 'L', 1}, {"D", 'D', 8}, {"E", 'C', 4}},
       kOptGerman | kOptAllGraphics},
      {"all characters, I-version", {{"A", 'C', 60}, {"L", 'L', 1}, {"B", 'N', 35, 5}}, kOptAllCharacters},
      {"I-version", {{"A", 'C', 60}, {"L", 'L', 1}, {"B", 'N', 35, 5}}, kOptIVersion},
      {"long records", {{"A", 'C', 255}, {"B", 'C', 255}, {"C", 'C', 255}, {"D", 'C', 255}, {"E", 'N', 20, 2}},
       0},
  };
}

class StripeScreenCase : public ::testing::Test {
 protected:
  // Opens an empty table of `layout` so that the record tests run under its rules.
  void Use(const Layout& layout) {
    TableBuilder b;
    for (const FieldSpec& f : layout.fields) b.Field(f.name, f.type, f.width, f.decimals);
    t.p.OptionFlags = layout.options;
    t.Put("T.DBF", b.RecordCount(0).Build());
    ASSERT_EQ(t.Open("T.DBF"), 0);
    ASSERT_TRUE(t.p.State(HeaderValid));
  }

  // Sound for the full test: no damage and no bit that a sound record
  // leaves behind.
  bool FullySound(const uint8_t* record) {
    t.p.DamageFlags = 0;
    return CheckRecord(t.p, record) == 0 && (t.p.DamageFlags & (DeletedSeen | EofInRecords)) == 0;
  }

  TestProgram t;
};

TEST_F(StripeScreenCase, AgreesWithTheRecordTestsOverRandomAndDamagedRecords) {
  std::mt19937 rng(20261213);
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.what);
    Use(layout);
    const RecordRules& rules = CheckRecordRules(t.p);
    const uint32_t length = rules.recordLength;
    const StripeScreen widest(rules), sse2(rules, false);
    ASSERT_TRUE(widest.usable());
    EXPECT_EQ(widest.stripeBytes() % length, 0u);
    const uint32_t perStripe = widest.recordsPerStripe();

    // A few stripes' worth, one record in eight damaged in one byte; one
    // byte in front so that no load is aligned.
    const uint32_t records = 5 * perStripe + 7;
    std::vector<uint8_t> storage(1 + size_t{records} * length);
    uint8_t* bytes = storage.data() + 1;
    std::vector<bool> quick(records);
    for (uint32_t i = 0; i < records; ++i) {
      std::string r = SoundRecord(layout.fields, rng);
      ASSERT_EQ(r.size(), length);
      if (rng() % 8 == 0) r[rng() % r.size()] = static_cast<char>(kEdgeBytes[rng() % sizeof kEdgeBytes]);
      std::copy(r.begin(), r.end(), bytes + size_t{i} * length);
      quick[i] = bytes[size_t{i} * length] == ' ' && QuickRecordPass(rules, bytes + size_t{i} * length);
    }

    // Whole runs of records, cut at varying records as chunks of a pass
    // are, through either vector width.
    for (const uint32_t chunk : {records, 1u, 3u, perStripe + 1, 2 * perStripe, 2 * perStripe + 1})
    for (const StripeScreen* stripes : {&widest, &sse2}) {
      std::vector<bool> doubtful(records, false);
      for (uint32_t start = 0; start < records; start += chunk) {
        const uint32_t n = std::min(chunk, records - start);
        for (uint32_t i = stripes->NextDoubtful(bytes + size_t{start} * length, n, 0); i < n;
             i = stripes->NextDoubtful(bytes + size_t{start} * length, n, i + 1))
          doubtful[start + i] = true;
      }
      for (uint32_t i = 0; i < records; ++i) {
        const uint8_t* record = bytes + size_t{i} * length;
        // Exactly the per-record quick test, and sound only where the full test finds it sound.
        EXPECT_EQ(!doubtful[i], static_cast<bool>(quick[i])) << "record " << i << " of chunks of " << chunk;
        if (!doubtful[i]) {
          EXPECT_TRUE(FullySound(record)) << "record " << i;
        }
      }
    }
  }
}

TEST_F(StripeScreenCase, EveryByteValueAtEveryPositionIsSoundOnlyWhereTheFullTestPasses) {
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.what);
    Use(layout);
    const RecordRules& rules = CheckRecordRules(t.p);
    const uint32_t length = rules.recordLength;
    const StripeScreen widest(rules), sse2(rules, false);
    std::mt19937 rng(7);
    std::string record = SoundRecord(layout.fields, rng);
    ASSERT_EQ(record.size(), length);
    record[0] = ' ';
    for (uint32_t at = 0; at < length && at < 200; ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string r = record;
        r[at] = static_cast<char>(b);
        const auto* p = reinterpret_cast<const uint8_t*>(r.data());
        const bool sound = widest.NextDoubtful(p, 1, 0) == 1;
        ASSERT_EQ(sse2.NextDoubtful(p, 1, 0) == 1, sound) << "byte " << b << " at " << at;
        if (!sound) continue;
        ASSERT_TRUE(FullySound(p)) << "byte " << b << " at " << at;
      }
    }
  }
}

TEST(StripeScreen, LeavesEverythingToTheFullTestWhenTheRulesCannotBeScreened) {
  TestProgram t;
  // An unknown type letter makes the quick ranges unusable.
  t.Put("T.DBF", TableBuilder().Field("A", 'C', 3).RecordCount(0).Build());
  ASSERT_EQ(t.Open("T.DBF"), 0);
  RecordRules rules = CheckRecordRules(t.p);
  rules.quickUsable = false;
  const StripeScreen stripes(rules);
  EXPECT_FALSE(stripes.usable());
  const uint8_t sound[] = "    ";
  EXPECT_EQ(stripes.NextDoubtful(sound, 1, 0), 0u);
}

}  // namespace
}  // namespace vornhelm
