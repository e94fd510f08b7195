/*
 * Builds xBASE table images from chained calls. Fields and records are gathered in call order.
 * `Build` or `BuildDbase2` then lays out the header, the field descriptors, the terminator, zero
 * padding, the records and the end mark. A record count, record length or header length set by its
 * override replaces the value computed from the fields and records, so a test can write a header
 * that disagrees with its data. `Row` takes widths from the fields by position, so the fields must
 * be added first.
 */
#include "testing/table_builder.h"

#include <algorithm>

#include "program/table_header.h"

namespace vornhelm {

// Each character becomes one byte; no terminator is added.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TableBuilder& TableBuilder::Version(uint8_t version) {
  version_ = version;
  return *this;
}
TableBuilder& TableBuilder::Date(uint8_t year, uint8_t month, uint8_t day) {
  year_ = year;
  month_ = month;
  day_ = day;
  return *this;
}
TableBuilder& TableBuilder::Field(std::string name, char type, uint8_t width, uint8_t decimals) {
  fields_.push_back({std::move(name), type, width, decimals});
  return *this;
}
TableBuilder& TableBuilder::Record(std::string bytes) {
  records_.push_back(std::move(bytes));
  return *this;
}
TableBuilder& TableBuilder::Row(std::initializer_list<std::string> values, char flag) {
  std::string record(1, flag);
  size_t i = 0;
  for (const std::string& value : values) {
    // More values than fields throws std::out_of_range from `at`.
    const FieldSpec& f = fields_.at(i++);
    // A value longer than its width is cut. With width 5, "123" becomes "  123" for types N, F and
    // M, and "123  " for any other type.
    std::string cell = value.substr(0, f.width);
    const std::string pad(f.width - cell.size(), ' ');
    const bool right = f.type == 'N' || f.type == 'F' || f.type == 'M';
    record += right ? pad + cell : cell + pad;
  }
  records_.push_back(record);
  return *this;
}
TableBuilder& TableBuilder::TwoByteTerminator() {
  twoByteEnd_ = true;
  return *this;
}
TableBuilder& TableBuilder::NoEofMark() {
  eofMark_ = false;
  return *this;
}
TableBuilder& TableBuilder::RecordCount(uint32_t count) {
  recordCount_ = count;
  return *this;
}
TableBuilder& TableBuilder::RecordLength(uint16_t length) {
  recordLength_ = length;
  return *this;
}
TableBuilder& TableBuilder::HeaderLength(uint16_t length) {
  headerLength_ = length;
  return *this;
}

uint16_t TableBuilder::ComputedRecordLength() const {
  // The default of -1 means no override; an override is used as given.
  if (recordLength_ >= 0) return static_cast<uint16_t>(recordLength_);
  // One byte for the deletion flag plus each width: fields 8 and 20 wide give 29. The cast keeps
  // only the low 16 bits of a larger sum.
  uint32_t length = 1;
  for (const FieldSpec& f : fields_) length += f.width;
  return static_cast<uint16_t>(length);
}

uint16_t TableBuilder::ComputedHeaderLength() const {
  if (headerLength_ >= 0) return static_cast<uint16_t>(headerLength_);
  // A 32-byte header, 32 bytes per field, then the terminator: two fields give 32+64+1 = 97, or 98
  // with `TwoByteTerminator`.
  return static_cast<uint16_t>(32 + 32 * fields_.size() + (twoByteEnd_ ? 2 : 1));
}

std::vector<uint8_t> TableBuilder::Build() const {
  DbfHeader header;
  header.version = version_;
  header.year = year_;
  header.month = month_;
  header.day = day_;
  // Without an override the header counts the records actually added.
  header.recordCount = recordCount_ >= 0 ? static_cast<uint32_t>(recordCount_)
                                         : static_cast<uint32_t>(records_.size());
  header.headerLength = ComputedHeaderLength();
  header.recordLength = ComputedRecordLength();
  std::vector<uint8_t> out(32);
  header.Encode(std::span(out).first<32>());
  for (const FieldSpec& f : fields_) {
    FieldDescriptor d;
    d.SetName(f.name);
    d.SetType(static_cast<uint8_t>(f.type));
    d.SetWidth(f.width);
    d.SetDecimals(f.decimals);
    out.insert(out.end(), d.bytes.begin(), d.bytes.end());
  }
  out.push_back(kHeaderTerminator);
  if (twoByteEnd_) out.push_back(0x00);
  // Pads with zeros up to the header length, or cuts the descriptors short when an overridden
  // length is smaller.
  out.resize(header.headerLength, 0);
  // Records are appended as given; their length is not checked against the header's record length.
  for (const std::string& record : records_) out.insert(out.end(), record.begin(), record.end());
  if (eofMark_) out.push_back(kEofMark);
  return out;
}

std::vector<uint8_t> TableBuilder::BuildDbase2() const {
  DbfHeader header;
  header.recordCount = recordCount_ >= 0 ? static_cast<uint32_t>(recordCount_)
                                         : static_cast<uint32_t>(records_.size());
  header.month = month_;
  header.day = day_;
  header.year = year_;
  header.recordLength = ComputedRecordLength();
  std::vector<uint8_t> out(8);
  header.EncodeDbase2(std::span(out).first<8>());
  // Written after encoding: the default version 0x03 becomes 0x02, and any other chosen version is
  // kept as it is.
  out[0] = version_ == 0x03 ? 0x02 : version_;
  for (const FieldSpec& f : fields_) {
    FieldDescriptor d;
    d.SetName(f.name);
    d.SetType(static_cast<uint8_t>(f.type));
    d.SetWidth(f.width);
    d.SetDecimals(f.decimals);
    uint8_t raw[16];
    d.EncodeDbase2(std::span<uint8_t, 16>(raw, 16));
    out.insert(out.end(), raw, raw + 16);
  }
  out.push_back(kHeaderTerminator);
  // Pads with zeros to the fixed dBASE II header length but never cuts; the header-length override
  // plays no part in this layout.
  out.resize(std::max<size_t>(out.size(), kDbase2HeaderLength), 0);
  for (const std::string& record : records_) out.insert(out.end(), record.begin(), record.end());
  if (eofMark_) out.push_back(kEofMark);
  return out;
}

}  // namespace vornhelm
