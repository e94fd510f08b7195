#pragma once
// The quick record test laid out for whole runs of records: the legal bytes
// of every position of a record, repeated over a stripe of a multiple of
// lcm(record length, 32) bytes, so that a stripe is tested in whole vectors
// without regard to where records begin; the first illegal byte names the
// first doubtful record. A record the stripe screen calls
// sound passes the full test (CheckRecord) with no damage and no bit set;
// every other record is doubtful and goes to the full test, which decides.
#include <cstdint>
#include <vector>

namespace vornhelm {

struct RecordRules;

class StripeScreen {
 public:
  // Built from the quick ranges of compiled rules (a subset of what the full
  // test accepts); a record is sound only with a space as its deletion flag.
  // The widest vectors the processor has are used (AVX2), unless
  // `widestVectors` is false (SSE2, which every x86-64 processor has).
  explicit StripeScreen(const RecordRules& rules, bool widestVectors = true);

  // False when the rules leave everything to the full test.
  bool usable() const { return usable_; }
  uint32_t stripeBytes() const { return stripeBytes_; }
  uint32_t recordsPerStripe() const { return perStripe_; }

  // The index of the first record at or after `from`, among the `records`
  // whole records that `bytes` holds, that is not surely sound; `records`
  // when there is none.
  uint32_t NextDoubtful(const uint8_t* bytes, uint32_t records, uint32_t from) const;

 private:
  bool widest_ = true;
  bool usable_ = false;
  uint32_t length_ = 0;
  uint32_t stripeBytes_ = 0;  // a multiple of 32 and of the record length, or one record
  uint32_t perStripe_ = 0;
  // Per stripe position: legal when (b - low) mod 256 <= span, or b is
  // extra1 or extra2, or (where fold is 0xFF) b | 0x20 is one of foldSet.
  std::vector<uint8_t> low_, span_, extra1_, extra2_, fold_;
  uint8_t foldSet_[4] = {};
  bool anyFold_ = false;
};

}  // namespace vornhelm
