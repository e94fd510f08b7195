#pragma once
// Tables for the header repair tests: the four-field layout (C 10, N 8.2,
// D 8, L 1) with its records, a copy whose header is wrecked, and the keys
// that build that layout again over the raw data.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/scripted_terminal.h"

namespace vornhelm {

// The header of the layout is 161 bytes (dBASE III, four descriptors).
constexpr uint32_t kLayoutHeaderLength = 161;
constexpr uint32_t kLayoutRecordLength = 28;

// `count` records of the layout; `first` is the number of the first one,
// so that a donor can hold other records than the damaged table.
std::vector<uint8_t> LayoutTable(int count, int first = 1, uint16_t headerLength = 0);
// The values of record `n` as the readers give them back.
std::string LayoutName(int n);
std::string LayoutAmount(int n);   // "12.50"
std::string LayoutDate(int n);     // "20240131"
bool LayoutFlag(int n);

// Overwrites the 32-byte header record and the first descriptor.
void WreckHeader(std::vector<uint8_t>& table);

// The keys of a construction of the layout from the view's first byte:
// dBASE III+ from the version list, the record start moved forward by
// `forward` bytes (Right, a byte a key), the four fields with their names, Finish. Each entry is
// one key.
std::vector<int> ConstructionKeys(uint32_t forward);

}  // namespace vornhelm
