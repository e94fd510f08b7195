// Host files read in small pieces: answered from one read of their block,
// and never from bytes older than the program's own last write.
#include "dos/host_drive.h"

#include <gtest/gtest.h>

#include "dos/drive_table.h"
#include "testing/host_tools.h"

namespace vornhelm {
namespace {

std::string ReadAt(DriveTable& dos, DosHandle h, uint32_t offset, uint32_t size) {
  uint32_t position = 0, got = 0;
  std::string bytes(size, '\0');
  EXPECT_EQ(dos.Seek(h, offset, SeekFrom::kStart, position), kDosOk);
  EXPECT_EQ(dos.Read(h, std::span(reinterpret_cast<uint8_t*>(bytes.data()), size), got), kDosOk);
  bytes.resize(got);
  return bytes;
}

TEST(HostFileReads, SmallReadsSeeEveryWriteOfTheProgram) {
  TempDir dir;
  std::vector<uint8_t> bytes(6000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>('a' + i % 26);
  WriteBytes(dir / "T.DBF", bytes);
  DriveTable dos;
  dos.Map('C', std::make_unique<HostDrive>(dir.path().string()));
  DosHandle reader = 0, writer = 0;
  ASSERT_EQ(dos.Open("C:\\T.DBF", OpenMode::kRead, reader), kDosOk);
  EXPECT_EQ(ReadAt(dos, reader, 0, 3), "abc");
  EXPECT_EQ(ReadAt(dos, reader, 4094, 4), "mnop");  // across the block read first
  EXPECT_EQ(ReadAt(dos, reader, 5998, 10), "st");   // short at the end

  // Another handle writes and cuts the file: the reader sees both at once.
  ASSERT_EQ(dos.Open("C:\\T.DBF", OpenMode::kReadWrite, writer), kDosOk);
  uint32_t position = 0, put = 0;
  const uint8_t z[] = {'Z', 'Z'};
  ASSERT_EQ(dos.Seek(writer, 1, SeekFrom::kStart, position), kDosOk);
  ASSERT_EQ(dos.Write(writer, z, put), kDosOk);
  EXPECT_EQ(ReadAt(dos, reader, 0, 4), "aZZd");
  ASSERT_EQ(dos.Seek(writer, 2, SeekFrom::kStart, position), kDosOk);
  ASSERT_EQ(dos.Write(writer, {}, put), kDosOk);
  EXPECT_EQ(ReadAt(dos, reader, 0, 4), "aZ");
  EXPECT_EQ(dos.Close(writer), kDosOk);
  EXPECT_EQ(dos.Close(reader), kDosOk);
}

}  // namespace
}  // namespace vornhelm
