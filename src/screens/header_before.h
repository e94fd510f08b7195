#pragma once
// The table's header as it stood before a header construction: an abandoned
// construction gives it back whole, so that nothing of the fields built or of
// the version chosen is left for the panel to show or a close to write.
#include <cstdint>
#include <utility>
#include <vector>

#include "program/program.h"

namespace vornhelm {

class HeaderBefore {
 public:
  explicit HeaderBefore(const Program& p);
  // The header, fields, dialect, validity and pending marks as they were;
  // the record buffer set up again when it was.
  void Restore(Program& p) const;

 private:
  static constexpr uint32_t kHeaderBits = HeaderDamageMask;  // BadRecordLength among them
  static constexpr uint32_t kStateBits = HeaderValid | HeaderDirty | RecordBuffersReady;

  DbfHeader header_;
  std::vector<std::pair<size_t, FieldDescriptor>> fields_;
  int fieldCount_;
  int fileKind_;
  DialectLimits limits_;
  TableLayout layout_;
  TableDialect dialect_;
  std::vector<uint8_t> headerImage_;
  uint8_t terminator_;
  uint32_t damage_;
  uint32_t state_;
};

}  // namespace vornhelm
