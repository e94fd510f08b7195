/*
 * Seeks before every read, so each read starts at its own offset whatever earlier reads left;
 * ReadAll treats a short read as failure.
 */
#include "access/file_reader.h"

namespace vornhelm {

IoResult FileReader::Read(uint32_t at, std::span<uint8_t> into) const {
  IoResult result;
  uint32_t position = 0;
  result.error = dos_.Seek(handle_, at, SeekFrom::kStart, position);
  if (result.ok() && !into.empty()) result.error = dos_.Read(handle_, into, result.count);
  return result;
}

bool FileReader::ReadAll(uint32_t at, std::span<uint8_t> into) const {
  const IoResult r = Read(at, into);
  return r.ok() && r.count == into.size();
}

}  // namespace vornhelm
