#pragma once
// Builds xBASE tables byte by byte for tests, sound or with chosen damage.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vornhelm {

struct FieldSpec {
  std::string name;
  char type = 'C';
  uint8_t width = 1;
  uint8_t decimals = 0;
};

class TableBuilder {
 public:
  TableBuilder& Version(uint8_t version);
  TableBuilder& Date(uint8_t year, uint8_t month, uint8_t day);
  TableBuilder& Field(std::string name, char type, uint8_t width, uint8_t decimals = 0);
  // A record given whole, deletion flag included.
  TableBuilder& Record(std::string bytes);
  // A record from field values: text left-aligned, numbers right-aligned,
  // each padded to its width; `flag` is the deletion flag.
  TableBuilder& Row(std::initializer_list<std::string> values, char flag = ' ');
  // The header terminator followed by one more byte (header length remainder 2).
  TableBuilder& TwoByteTerminator();
  TableBuilder& NoEofMark();
  TableBuilder& RecordCount(uint32_t count);  // overrides the number of records
  TableBuilder& RecordLength(uint16_t length);  // overrides the sum of the widths
  TableBuilder& HeaderLength(uint16_t length);  // overrides the computed length

  uint16_t ComputedRecordLength() const;
  uint16_t ComputedHeaderLength() const;
  std::vector<uint8_t> Build() const;
  // The dBASE II layout (version 0x02): 8-byte header, 16-byte descriptors,
  // records at offset 521.
  std::vector<uint8_t> BuildDbase2() const;

 private:
  uint8_t version_ = 0x03;
  uint8_t year_ = 125, month_ = 12, day_ = 12;
  std::vector<FieldSpec> fields_;
  std::vector<std::string> records_;
  bool twoByteEnd_ = false;
  bool eofMark_ = true;
  int64_t recordCount_ = -1;
  int32_t recordLength_ = -1;
  int32_t headerLength_ = -1;
};

std::vector<uint8_t> Bytes(const std::string& text);

}  // namespace vornhelm
