/*
 * Builds test tables in two header layouts. VfpTable gives a TableBuilder five typed fields, a
 * header length that leaves kTestBacklink bytes after the terminator, and one record of raw bytes.
 * Dbase7Table lays out by hand a 68-byte main header with 48-byte field descriptors, then property
 * bytes and the records. BinaryText lets record bytes hold zeros and control values.
 */
#include "testing/dialect_tables.h"

#include <algorithm>

#include "program/table_header.h"

namespace vornhelm {

// The string is built from the iterator range, so zero bytes stay in it instead of ending the
// text.
std::string BinaryText(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

TableBuilder VfpTable(uint8_t version) {
  TableBuilder t;
  t.Version(version).Field("NAME", 'C', 4).Field("N", 'I', 4).Field("WHEN", 'T', 8).Field("PRICE", 'Y', 8);
  // The header holds 32 header bytes, 32 bytes for each of the five descriptors, one terminator
  // byte, then the backlink.
  t.Field("RATE", 'B', 8).HeaderLength(static_cast<uint16_t>(32 + 5 * 32 + 1 + kTestBacklink));
  // The record starts with a blank delete flag and NAME's four bytes, followed by the I, T, Y and
  // B values in field order, 4 + 8 + 8 + 8 bytes.
  t.Record(" bolt" + BinaryText({0x01, 0x00, 0x1A, 0xFF}) +
           BinaryText({0x8C, 0x25, 0x25, 0x00, 0x00, 0x5C, 0x26, 0x05}) + BinaryText({0x10, 0x27, 0, 0, 0, 0, 0, 0}) +
           BinaryText({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  return t;
}

std::vector<uint8_t> Dbase7Table(uint8_t version, const std::vector<FieldSpec>& fields,
                                 const std::vector<std::string>& records, size_t properties) {
  // The length is 68 header bytes, 48 per descriptor, the terminator, then the properties. For
  // SoundDbase7Table that is 68 + 4 * 48 + 1 + 40 = 301.
  const size_t headerLength = 68 + 48 * fields.size() + 1 + properties;
  std::vector<uint8_t> out(headerLength, 0);
  uint16_t recordLength = 1;
  // The length starts at 1 for the delete-flag byte, so SoundDbase7Table's record length is 1 + 3
  // + 4 + 8 + 8 = 24.
  for (const FieldSpec& f : fields) recordLength = static_cast<uint16_t>(recordLength + f.width);
  DbfHeader h;
  h.version = version;
  h.year = 121;
  h.month = 3;
  h.day = 4;
  h.recordCount = static_cast<uint32_t>(records.size());
  h.headerLength = static_cast<uint16_t>(headerLength);
  h.recordLength = recordLength;
  // Only the first 32 bytes take the common header. The driver text goes at 32, and the rest up to
  // 68 stays zero.
  h.Encode(std::span(out).first<32>());
  const std::string driver = "DBWINUS0";
  std::copy(driver.begin(), driver.end(), out.begin() + 32);
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* d = &out[68 + 48 * i];
    std::copy(fields[i].name.begin(), fields[i].name.end(), d);
    d[32] = static_cast<uint8_t>(fields[i].type);
    d[33] = fields[i].width;
    d[34] = fields[i].decimals;
  }
  const size_t end = 68 + 48 * fields.size();
  out[end] = kHeaderTerminator;
  // Every byte after the terminator, up to headerLength, becomes 0x5A.
  std::fill(out.begin() + static_cast<ptrdiff_t>(end) + 1, out.end(), 0x5A);
  for (const std::string& r : records) out.insert(out.end(), r.begin(), r.end());
  out.push_back(kEofMark);
  return out;
}

std::vector<uint8_t> SoundDbase7Table(uint8_t version) {
  return Dbase7Table(version, {{"LONGER_THAN_TEN", 'C', 3}, {"ID", '+', 4}, {"AT", '@', 8}, {"V", 'O', 8}},
                     {" abc" + BinaryText({0x80, 0, 0, 1}) + BinaryText({0x42, 0xCC, 0x41, 0x8B, 0xA9, 0x9A, 0, 0}) +
                      BinaryText({0xBF, 0xF0, 0, 0, 0, 0, 0, 0})});
}

}  // namespace vornhelm
