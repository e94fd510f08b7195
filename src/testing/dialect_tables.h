#pragma once
// Tables in the layouts of today's writers, for tests: Visual FoxPro with
// its backlink and binary fields, and dBASE 7 with its 68-byte header and
// 48-byte descriptors.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/table_builder.h"

namespace vornhelm {

constexpr size_t kTestBacklink = 263;

std::string BinaryText(std::initializer_list<uint8_t> bytes);

// A Visual FoxPro free table of five fields (C, I, T, Y, B) and one record
// whose binary values hold control bytes and 0x1A; the backlink follows the
// 0x0D inside the header length.
TableBuilder VfpTable(uint8_t version = 0x30);

// A dBASE 7 table: `properties` bytes (0x5A) behind the 0x0D inside the header.
std::vector<uint8_t> Dbase7Table(uint8_t version, const std::vector<FieldSpec>& fields,
                                 const std::vector<std::string>& records, size_t properties = 40);
// Four fields (C with a 15-byte name, +, @, O) and one record.
std::vector<uint8_t> SoundDbase7Table(uint8_t version = 0x04);

}  // namespace vornhelm
