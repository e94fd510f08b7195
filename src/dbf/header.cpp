/*
 * Converts between raw header bytes and DbfHeader and FieldDescriptor values, in both the
 * kHeaderRecordSize layout and the shorter Dbase2 layout. Each Decode and its Encode use the same
 * offsets, so a value read at one offset is written back at that offset. The Dbase2 pair maps its
 * fields onto the same in-memory form the longer layout uses, so later checks read one shape.
 * Descriptor names live in the first 11 bytes and end at the first zero.
 */
#include "program/table_header.h"

#include <algorithm>

namespace vornhelm {

DbfHeader DbfHeader::Decode(std::span<const uint8_t, kHeaderRecordSize> b) {
  DbfHeader h;
  h.version = b[0];
  h.year = b[1];
  h.month = b[2];
  h.day = b[3];
  h.recordCount = Le32(&b[4]);
  h.headerLength = Le16(&b[8]);
  h.recordLength = Le16(&b[10]);
  // The bytes from offset 12 on are kept as they were, so Encode writes them back unchanged.
  std::copy(b.begin() + 12, b.end(), h.reserved.begin());
  return h;
}

void DbfHeader::Encode(std::span<uint8_t, kHeaderRecordSize> b) const {
  b[0] = version;
  b[1] = year;
  b[2] = month;
  b[3] = day;
  PutLe32(&b[4], recordCount);
  PutLe16(&b[8], headerLength);
  PutLe16(&b[10], recordLength);
  std::copy(reserved.begin(), reserved.end(), b.begin() + 12);
}

DbfHeader DbfHeader::DecodeDbase2(std::span<const uint8_t, kDbase2HeaderSize> b) {
  DbfHeader h;
  h.version = b[0];
  h.recordCount = Le16(&b[1]);
  h.month = b[3];
  h.day = b[4];
  h.year = b[5];
  // This layout stores no header length, so the fixed kDbase2HeaderLength is set for code that
  // reads headerLength.
  h.headerLength = kDbase2HeaderLength;
  h.recordLength = Le16(&b[6]);
  return h;
}

void DbfHeader::EncodeDbase2(std::span<uint8_t, kDbase2HeaderSize> b) const {
  b[0] = kVersionDbase2;
  // Only the low 16 bits are kept: a count of 70000 is written as 4464.
  PutLe16(&b[1], static_cast<uint16_t>(recordCount));
  b[3] = month;
  b[4] = day;
  b[5] = year;
  PutLe16(&b[6], recordLength);
}

std::string FieldDescriptor::Name() const {
  // An 11-byte name with no zero in it is returned whole.
  const auto end = std::find(bytes.begin(), bytes.begin() + 11, 0);
  return std::string(bytes.begin(), end);
}

void FieldDescriptor::SetName(std::string_view name) {
  std::fill(bytes.begin(), bytes.begin() + 11, 0);
  // Clearing first means a shorter new name leaves no tail of the old one; a name longer than 11
  // bytes is cut.
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 11), bytes.begin());
}

FieldDescriptor FieldDescriptor::DeleteFlag() {
  FieldDescriptor d;
  d.SetName("DELETEFLAG");
  d.SetType('C');
  d.SetWidth(1);
  return d;
}

FieldDescriptor FieldDescriptor::FromDbase2(std::span<const uint8_t, kDbase2DescriptorSize> b) {
  FieldDescriptor d;
  std::copy_n(b.begin(), 10, d.bytes.begin());
  d.bytes[11] = b[11];
  // Bytes 12 and 15 of the short descriptor move to 16 and 17 of the full one; EncodeDbase2 maps
  // them back.
  d.bytes[16] = b[12];
  d.bytes[17] = b[15];
  return d;
}

void FieldDescriptor::EncodeDbase2(std::span<uint8_t, kDbase2DescriptorSize> out) const {
  // Zeroing first leaves each byte the mapping skips, such as 13 and 14, at zero.
  std::fill(out.begin(), out.end(), 0);
  std::copy_n(bytes.begin(), 10, out.begin());
  out[11] = bytes[11];
  out[12] = bytes[16];
  out[15] = bytes[17];
}

}  // namespace vornhelm
