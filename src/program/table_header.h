#pragma once
// The xBASE header record and field descriptor, decoded and encoded with
// explicit little-endian helpers.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vornhelm {

constexpr size_t kHeaderRecordSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kDbase2HeaderSize = 8;
constexpr size_t kDbase2DescriptorSize = 16;
constexpr uint16_t kDbase2HeaderLength = 521;
constexpr uint8_t kHeaderTerminator = 0x0D;
constexpr uint8_t kEofMark = 0x1A;

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Version bytes the program knows.
enum VersionByte : uint8_t {
  kVersionDbase2 = 0x02,
  kVersionDbase3 = 0x03,
  kVersionDbase3Memo = 0x83,
  kVersionDbase4Memo = 0x8B,
  kVersionFoxProMemo = 0xF5,
};
constexpr uint8_t kVersionMemoBit = 0x80;

// The 32-byte header record, field by field.
struct DbfHeader {
  uint8_t version = 0;
  uint8_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  std::array<uint8_t, 20> reserved{};

  static DbfHeader Decode(std::span<const uint8_t, kHeaderRecordSize> bytes);
  void Encode(std::span<uint8_t, kHeaderRecordSize> bytes) const;
  // The dBASE II 8-byte header, converted.
  static DbfHeader DecodeDbase2(std::span<const uint8_t, kDbase2HeaderSize> bytes);
  void EncodeDbase2(std::span<uint8_t, kDbase2HeaderSize> bytes) const;

  bool operator==(const DbfHeader&) const = default;
};

// The 32-byte field descriptor, kept as its bytes so that reserved bytes and
// the unused data address travel unchanged.
struct FieldDescriptor {
  std::array<uint8_t, kDescriptorSize> bytes{};

  // The name up to its first 0x00, at most 11 characters.
  std::string Name() const;
  uint8_t Type() const { return bytes[11]; }
  uint8_t WidthByte() const { return bytes[16]; }
  uint8_t Decimals() const { return bytes[17]; }
  // Width in a record: bytes 16-17 for a character field under the Clipper
  // option, byte 16 otherwise.
  uint32_t Width(bool clipper) const {
    return clipper && Type() == 'C' ? Le16(&bytes[16]) : bytes[16];
  }

  void SetName(std::string_view name);
  void SetType(uint8_t type) { bytes[11] = type; }
  void SetWidth(uint8_t width) { bytes[16] = width; }
  void SetDecimals(uint8_t decimals) { bytes[17] = decimals; }

  // The DELETEFLAG pseudo-field that stands for the deletion flag byte.
  static FieldDescriptor DeleteFlag();
  // A dBASE II 16-byte descriptor, converted.
  static FieldDescriptor FromDbase2(std::span<const uint8_t, kDbase2DescriptorSize> bytes);
  void EncodeDbase2(std::span<uint8_t, kDbase2DescriptorSize> out) const;
};

}  // namespace vornhelm
