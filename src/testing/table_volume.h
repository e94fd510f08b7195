#pragma once
// Tables on FAT volumes for the tests of the disk repairs: zapping a table
// the way xBASE does, cutting a chain, and reading back what the file
// services and the sectors hold after a repair.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/fat_image_builder.h"

namespace vornhelm {

struct Program;

namespace testing_fat {

// ZAP at the byte level: record count 0, 0x1A behind the header, the file
// cut to the header and the mark, its other clusters freed with their bytes
// left on the disk.
void ZapTable(FatImage& image, const std::string& path);

// Makes the FAT entry of the `index`-th cluster of a file's chain an end of
// chain: the rest becomes a lost chain, the directory size stays.
void CutChainAfter(FatImage& image, const std::string& path, size_t index);

// Every byte of the mounted volume of drive A:, read through the absolute
// sector services.
std::vector<uint8_t> VolumeBytes(Program& p);
// A file read whole through the file services; empty when it cannot be read.
std::vector<uint8_t> FileThroughDos(Program& p, const std::string& path);

// Opens the table `name` of A:\ as the working file, after the disk
// diagnosis has run (as the diagnosis command leaves it).
void OpenAfterDiskCheck(Program& p, const std::string& name);

// `count` records of `length` bytes (fields: a number, then characters),
// the table a python or shapelib writer would make, with its end mark.
std::vector<uint8_t> SampleTable(uint32_t count, uint16_t length);

}  // namespace testing_fat
}  // namespace vornhelm
