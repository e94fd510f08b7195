#include "diagnosis/stripe_screen.h"

#include <algorithm>
#include <numeric>

#include "diagnosis/record_rules.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORNHELM_X86 1
#endif

namespace vornhelm {

namespace {

constexpr uint32_t kVector = 32;
// Longer stripes would no longer stay in the first-level cache; beyond this
// a stripe is one record, tested in vectors with an overlapping last one.
constexpr uint32_t kLongestStripe = 16u << 10;
// Shorter ones are repeated up to this, so that one call tests many vectors.
constexpr uint32_t kShortestStripe = 1u << 10;
constexpr uint8_t kCaseBit = 0x20;
// How far ahead of the test the bytes are asked for.
constexpr uint32_t kPrefetchAhead = 4096;
constexpr uint8_t kActive = ' ';

// The per-position rule arrays a kernel reads, from one stripe position on.
struct Pattern {
  const uint8_t *low, *span, *extra1, *extra2, *fold;
  const uint8_t* foldSet;
  bool anyFold;
};

bool ScalarLegal(const Pattern& q, uint32_t i, uint8_t b) {
  if (static_cast<uint8_t>(b - q.low[i]) <= q.span[i] || b == q.extra1[i] || b == q.extra2[i]) return true;
  if (!q.fold[i]) return false;
  const uint8_t folded = b | kCaseBit;
  for (int k = 0; k < 4; ++k)
    if (folded == q.foldSet[k]) return true;
  return false;
}

uint32_t ScalarFirstIllegal(const Pattern& q, const uint8_t* data, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!ScalarLegal(q, i, data[i])) return i;
  return n;
}

#ifdef VORNHELM_X86

// The first illegal byte of data[0, n), or n; n >= the vector size. The
// last vector overlaps the one before when n is not a multiple of it: the
// bytes tested twice were legal the first time.
uint32_t Sse2FirstIllegal(const Pattern& q, const uint8_t* data, uint32_t n) {
  constexpr uint32_t kWidth = 16;
  const __m128i caseBit = _mm_set1_epi8(static_cast<char>(kCaseBit));
  const __m128i f0 = _mm_set1_epi8(static_cast<char>(q.foldSet[0]));
  const __m128i f1 = _mm_set1_epi8(static_cast<char>(q.foldSet[1]));
  const __m128i f2 = _mm_set1_epi8(static_cast<char>(q.foldSet[2]));
  const __m128i f3 = _mm_set1_epi8(static_cast<char>(q.foldSet[3]));
  for (uint32_t next = 0; next < n; next += kWidth) {
    const uint32_t i = next + kWidth <= n ? next : n - kWidth;
    if (i % 64 == 0) _mm_prefetch(reinterpret_cast<const char*>(data + i + kPrefetchAhead), _MM_HINT_T0);
#define LOAD(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
    const __m128i b = LOAD(data + i);
    const __m128i span = LOAD(q.span + i);
    __m128i legal = _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(b, LOAD(q.low + i)), span), span);
    legal = _mm_or_si128(legal, _mm_or_si128(_mm_cmpeq_epi8(b, LOAD(q.extra1 + i)), _mm_cmpeq_epi8(b, LOAD(q.extra2 + i))));
    if (q.anyFold) {
      const __m128i folded = _mm_or_si128(b, caseBit);
      const __m128i in = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(folded, f0), _mm_cmpeq_epi8(folded, f1)),
                                      _mm_or_si128(_mm_cmpeq_epi8(folded, f2), _mm_cmpeq_epi8(folded, f3)));
      legal = _mm_or_si128(legal, _mm_and_si128(in, LOAD(q.fold + i)));
    }
#undef LOAD
    const uint32_t lanes = static_cast<uint32_t>(_mm_movemask_epi8(legal));
    if (lanes != 0xFFFF) return i + static_cast<uint32_t>(__builtin_ctz(~lanes));
  }
  return n;
}

// The same over 32 bytes at a time, four vectors to a test while all is
// well. Nonzero lanes of Illegal() are the illegal bytes.
struct Avx2Rules {
  __m256i caseBit, f0, f1, f2, f3;
};

__attribute__((target("avx2"), always_inline)) inline __m256i Illegal(const Pattern& q, const Avx2Rules& r,
                                                                       const uint8_t* data, uint32_t i) {
#define LOAD(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
  const __m256i b = LOAD(data + i);
  // Outside the range: what is left of b - low after taking span away.
  const __m256i outside = _mm256_subs_epu8(_mm256_sub_epi8(b, LOAD(q.low + i)), LOAD(q.span + i));
  __m256i extra = _mm256_or_si256(_mm256_cmpeq_epi8(b, LOAD(q.extra1 + i)), _mm256_cmpeq_epi8(b, LOAD(q.extra2 + i)));
  if (q.anyFold) {
    const __m256i folded = _mm256_or_si256(b, r.caseBit);
    const __m256i in = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(folded, r.f0), _mm256_cmpeq_epi8(folded, r.f1)),
                                       _mm256_or_si256(_mm256_cmpeq_epi8(folded, r.f2), _mm256_cmpeq_epi8(folded, r.f3)));
    extra = _mm256_or_si256(extra, _mm256_and_si256(in, LOAD(q.fold + i)));
  }
#undef LOAD
  return _mm256_andnot_si256(extra, outside);
}

__attribute__((target("avx2"))) uint32_t Avx2FirstIllegal(const Pattern& q, const uint8_t* data, uint32_t n) {
  const Avx2Rules r{_mm256_set1_epi8(static_cast<char>(kCaseBit)), _mm256_set1_epi8(static_cast<char>(q.foldSet[0])),
                    _mm256_set1_epi8(static_cast<char>(q.foldSet[1])), _mm256_set1_epi8(static_cast<char>(q.foldSet[2])),
                    _mm256_set1_epi8(static_cast<char>(q.foldSet[3]))};
  uint32_t next = 0;
  for (; next + 4 * kVector <= n; next += 4 * kVector) {
    // The hardware does not fetch ahead across a page boundary; this does.
    _mm_prefetch(reinterpret_cast<const char*>(data + next + kPrefetchAhead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(data + next + kPrefetchAhead + 2 * kVector), _MM_HINT_T0);
    const __m256i bad = _mm256_or_si256(
        _mm256_or_si256(Illegal(q, r, data, next), Illegal(q, r, data, next + kVector)),
        _mm256_or_si256(Illegal(q, r, data, next + 2 * kVector), Illegal(q, r, data, next + 3 * kVector)));
    if (!_mm256_testz_si256(bad, bad)) break;
  }
  for (; next < n; next += kVector) {
    const uint32_t i = next + kVector <= n ? next : n - kVector;
    const __m256i bad = Illegal(q, r, data, i);
    const __m256i good = _mm256_cmpeq_epi8(bad, _mm256_setzero_si256());
    const uint32_t lanes = static_cast<uint32_t>(_mm256_movemask_epi8(good));
    if (lanes != 0xFFFFFFFFu) return i + static_cast<uint32_t>(__builtin_ctz(~lanes));
  }
  return n;
}

using Kernel = uint32_t (*)(const Pattern&, const uint8_t*, uint32_t);

Kernel PickKernel() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? Avx2FirstIllegal : Sse2FirstIllegal;
}

const Kernel kWidest = PickKernel();

uint32_t FirstIllegal(const Pattern& q, const uint8_t* data, uint32_t n, bool widest) {
  if (n >= kVector && widest) return kWidest(q, data, n);
  if (n >= 16) return Sse2FirstIllegal(q, data, n);
  return ScalarFirstIllegal(q, data, n);
}

#else

uint32_t FirstIllegal(const Pattern& q, const uint8_t* data, uint32_t n, bool) {
  return ScalarFirstIllegal(q, data, n);
}

#endif

// Up to four letters whose two cases are both legal in `table` (compared
// as lower case), and up to two other legal bytes, none of them guessed:
// every byte the pair accepts is legal in the table.
void SplitExactSet(const ClassTable& table, uint8_t foldSet[4], uint8_t raw[2], int& rawCount) {
  int folds = 0;
  rawCount = 0;
  for (int b = 0; b < 256; ++b) {
    if (table[b] != kByteLegal) continue;
    const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    if (letter && table[b ^ kCaseBit] == kByteLegal) {
      // Both cases legal: one compare of the lower case covers the pair.
      if ((b & kCaseBit) && folds < 4) foldSet[folds++] = static_cast<uint8_t>(b);
      continue;
    }
    if (rawCount < 2) raw[rawCount++] = static_cast<uint8_t>(b);
  }
  // Unused entries repeat a used one, so that they accept nothing new; with
  // none at all, no position uses the set.
  for (int k = folds; k < 4; ++k) foldSet[k] = folds ? foldSet[0] : 0;
}

}  // namespace

StripeScreen::StripeScreen(const RecordRules& rules, bool widestVectors)
    : widest_(widestVectors), length_(rules.recordLength) {
  if (!rules.quickUsable || length_ == 0) return;
  const uint32_t lcm = std::lcm(length_, kVector);
  stripeBytes_ = lcm > kLongestStripe ? length_ : lcm * ((kShortestStripe + lcm - 1) / lcm);
  perStripe_ = stripeBytes_ / length_;
  low_.resize(stripeBytes_);
  span_.resize(stripeBytes_);
  extra1_.resize(stripeBytes_);
  extra2_.resize(stripeBytes_);
  fold_.assign(stripeBytes_, 0);

  // Exact positions (logical fields) share one table in practice; a position
  // with another table keeps only its raw values.
  std::vector<uint8_t> exactLow(length_), exactExtra(length_);
  std::vector<bool> exact(length_, false), exactFolds(length_, false);
  const int firstTable = rules.exactPositions.empty() ? -1 : rules.exactPositions.front().second;
  if (firstTable >= 0) {
    uint8_t raw[2] = {};
    int rawCount = 0;
    SplitExactSet(rules.tables[static_cast<size_t>(firstTable)], foldSet_, raw, rawCount);
    for (const auto& [at, table] : rules.exactPositions) {
      uint8_t r[2] = {raw[0], raw[1]};
      int n = rawCount;
      uint8_t ignored[4];
      if (table != firstTable) SplitExactSet(rules.tables[static_cast<size_t>(table)], ignored, r, n);
      if (n == 0 && (table != firstTable || foldSet_[0] == 0)) return;  // the full test decides
      if (n == 0) r[0] = r[1] = foldSet_[0];
      exact[at] = true;
      exactFolds[at] = table == firstTable;
      exactLow[at] = r[0];
      exactExtra[at] = n > 1 ? r[1] : r[0];
    }
  }
  for (uint32_t i = 0; i < stripeBytes_; ++i) {
    const uint32_t at = i % length_;
    if (at == 0) {
      low_[i] = extra1_[i] = extra2_[i] = kActive;
      span_[i] = 0;
    } else if (exact[at]) {
      low_[i] = extra1_[i] = exactLow[at];
      extra2_[i] = exactExtra[at];
      span_[i] = 0;
      fold_[i] = exactFolds[at] ? 0xFF : 0;
      anyFold_ = anyFold_ || exactFolds[at];
    } else {
      low_[i] = rules.low[at];
      span_[i] = rules.span[at];
      extra1_[i] = rules.extra1[at];
      extra2_[i] = rules.extra2[at];
    }
  }
  usable_ = true;
}

uint32_t StripeScreen::NextDoubtful(const uint8_t* bytes, uint32_t records, uint32_t from) const {
  if (!usable_) return from;
  const uint64_t end = uint64_t{records} * length_;
  uint64_t at = uint64_t{from} * length_;
  while (at < end) {
    // From where the run stands to the end of its stripe, in one call.
    const uint32_t inStripe = static_cast<uint32_t>(at % stripeBytes_);
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(stripeBytes_ - inStripe, end - at));
    const Pattern q{&low_[inStripe], &span_[inStripe], &extra1_[inStripe], &extra2_[inStripe], &fold_[inStripe],
                    foldSet_, anyFold_};
    const uint32_t bad = FirstIllegal(q, bytes + at, n, widest_);
    if (bad < n) return static_cast<uint32_t>((at + bad) / length_);
    at += n;
  }
  return records;
}

}  // namespace vornhelm
