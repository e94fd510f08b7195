/*
 * Builds a `Program` over an in-memory drive C:, with the console captured, the root as working
 * directory and the memo and data buffers sized. `Put`, `FileBytes` and `Exists` address files in
 * the root by a one-part path, and `Open` opens one as the input file.
 */
#include "testing/test_program.h"
#include "dbf/data_file_access.h"

namespace vornhelm {

// `p` is declared after `dos` and `ui`, so both exist when it is built from them.
TestProgram::TestProgram() : p(dos, ui) {
  auto memory = std::make_unique<MemoryDrive>();
  drive = memory.get();
  dos.Map('C', std::move(memory));
  dos.CaptureConsole(&console, "");
  p.shell.workingDirectory = "C:\\";
  p.memo.buffer.assign(kMemoBufferSize, 0);
  p.view.dataBuffer.assign(kDataBufferSize, 0);
}

void TestProgram::Put(const std::string& name, std::vector<uint8_t> bytes) {
  drive->PutFile({name}, std::move(bytes));
}

std::vector<uint8_t> TestProgram::FileBytes(const std::string& name) const {
  const std::vector<uint8_t>* bytes = drive->FileBytes({name});
  return bytes ? *bytes : std::vector<uint8_t>{};
}

bool TestProgram::Exists(const std::string& name) const { return drive->FileBytes({name}) != nullptr; }

int TestProgram::Open(const std::string& name) {
  p.shell.inputFileName = name;
  return OpenDataFile(p);
}

}  // namespace vornhelm
