#pragma once
// The matching test of the disk repairs: whether one cluster of data can
// continue a table whose last record is cut `phase` bytes into a record.
#include <cstdint>
#include <span>

namespace vornhelm {

struct Program;

// The cluster tested as positions phase + 1 .. phase + size of a record must
// be a good slice, and the first whole record after that remainder, when the
// cluster holds more than one, must show no damage but bad character data.
// `phase` runs from 0 to the record length.
bool ClusterContinuesRecords(Program& p, std::span<const uint8_t> cluster, uint32_t phase);

// The cluster size the disk repairs count in: what DOS reports for the
// drive, or the boot sector's when the 16-bit report cannot hold it.
uint32_t RepairClusterSize(const Program& p);

}  // namespace vornhelm
