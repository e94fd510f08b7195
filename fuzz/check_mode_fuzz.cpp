// libFuzzer target: arbitrary bytes as a table and as its memo file, through
// check mode (header load and record pass), through the open-mode header load,
// and through the four record tests on the first record. The buffered record
// pass of check mode is also held against a plain record-at-a-time pass: the
// two must give the same result and print the same; and the stripe screen
// over the records, in runs of varying length, is held against the
// per-record quick test and the full test. The memo bytes are also
// put behind a sound table of each memo dialect whose memo fields point at
// every block of the memo file and past it, and read through the memo reader
// (by pointer, next, previous, search), the pointer scan, the export and
// memo repair, all in memory.
//
// Input layout:
//   byte 0     switches: bit 0 -c, 1 -4, 2 -p, 3 -k, 4 -a, 5 -e, 6 -g and -s,
//              7 -t and -i
//   byte 1     bit 0: no memo file at all; bits 1-7: skip for the slice test,
//              and the chunk size of the buffered record pass
//   bytes 2-3  table length (little-endian, clamped to what is left)
//   then the table, then the memo file (named .DBT or .FPT by the version byte)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/check_mode.h"
#include "app/console_ui.h"
#include "app/record_pass.h"
#include "program/flags.h"
#include "program/program.h"
#include "app/switches.h"
#include "dbf/data_file_access.h"
#include "program/table_header.h"
#include "diagnosis/record_rules.h"
#include "diagnosis/record_tests.h"
#include "diagnosis/records_past_count.h"
#include "diagnosis/stripe_screen.h"
#include "dos/drive_table.h"
#include "dos/memory_drive.h"
#include "memo/memo_export.h"
#include "dbf/memo_header.h"
#include "memo/memo_reader.h"
#include "memo/memo_repair.h"
#include "memo/memo_scan.h"
#include "screens/memo_editor.h"
#include "screens/memo_pointer_scan.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

constexpr const char* kSwitchBits[8] = {"-c", "-4", "-p", "-k", "-a", "-e", "-gs", "-ti"};

// Drive C: in memory with T.DBF and its memo file; the console is captured.
struct Tables {
  DriveTable dos;
  std::string console;
  Tables(const std::vector<uint8_t>& table, const std::vector<uint8_t>* memo) {
    auto memory = std::make_unique<MemoryDrive>();
    memory->PutFile({"T.DBF"}, table);
    if (memo) {
      const uint8_t version = table.empty() ? 0 : table[0];
      const MemoDialect dialect = MemoDialectFor(version);
      // A table without memo fields still gets a memo file beside it: it must be ignored.
      const std::string name = dialect == MemoDialect::kFoxPro ? "T.FPT" : "T.DBT";
      memory->PutFile({name}, *memo);
    }
    dos.Map('C', std::move(memory));
    dos.CaptureConsole(&console, "");
  }
};

std::vector<std::string> Switches(uint8_t bits) {
  std::vector<std::string> out;
  for (int i = 0; i < 8; ++i) {
    if (!(bits & (1u << i))) continue;
    const std::string s = kSwitchBits[i];
    for (size_t k = 1; k < s.size(); ++k) out.push_back(std::string("-") + s[k]);
  }
  return out;
}

void RunCheckMode(const std::vector<uint8_t>& table, const std::vector<uint8_t>* memo, uint8_t switchBits) {
  Tables drive(table, memo);
  ConsoleUi ui(drive.dos);
  Program p(drive.dos, ui);
  std::vector<std::string> arguments{"-d"};
  for (const std::string& s : Switches(switchBits)) arguments.push_back(s);
  arguments.push_back("T.DBF");
  size_t first = 0;
  p.OptionFlags = ReadSwitches(drive.dos, arguments, first);
  CheckMode(p, arguments);
}

// The record pass one record per read, as plainly as its rule reads.
uint32_t PlainRecordPass(Program& p) {
  if (!p.State(HeaderValid)) return 0;
  p.dos.ClearCriticalError();
  p.DamageFlags &= ~(RecordDamageMask | EofInRecords);
  const DbfHeader& header = p.file.workingHeader;
  if (header.recordCount == 0) return 0;
  const DosHandle handle = p.file.inputHandle;
  uint32_t position = 0;
  p.dos.Seek(handle, header.headerLength, SeekFrom::kStart, position);
  // Never an empty vector: a dBASE II record may be 0 bytes long, and an
  // empty vector's data() is null, which the drives must not be handed.
  std::vector<uint8_t> storage(std::max<size_t>(header.recordLength, 1));
  const std::span<uint8_t> record(storage.data(), header.recordLength);
  bool allRead = true;
  for (uint32_t i = 0; i < header.recordCount; ++i) {
    uint32_t got = 0;
    if (p.dos.Read(handle, record, got) != kDosOk || got < record.size()) {
      p.DamageFlags |= DataAreaShort;
      allRead = false;
      break;
    }
    if (const uint32_t damage = CheckRecord(p, storage.data())) return damage;
  }
  if (allRead) {
    uint8_t mark = 0;
    uint32_t got = 0;
    if (p.dos.Read(handle, std::span(&mark, 1), got) != kDosOk || got != 1 || mark != kEofMark)
      p.dos.ConsoleWrite("Warning: No DBF end of file marker present in file,");
  }
  if (p.dos.CriticalError()) p.DamageFlags |= DataAreaShort;
  TestRecordsPastCount(p);
  p.dos.Seek(handle, 0, SeekFrom::kStart, position);
  return p.DamageFlags & ~(DeletedSeen | NoMemoFile);
}

// Every record of the table that the stripe screen calls sound, in runs of
// `run` records, must pass the per-record quick test and the full test; and
// every record those pass with a space as its deletion flag must be called
// sound.
void CompareScreens(Program& p, const std::vector<uint8_t>& table, uint32_t run) {
  const DbfHeader& header = p.file.workingHeader;
  const RecordRules& rules = CheckRecordRules(p);
  const uint32_t length = header.recordLength;
  if (!p.State(HeaderValid) || length == 0 || header.headerLength >= table.size()) return;
  const StripeScreen screen(rules);
  const uint32_t records = static_cast<uint32_t>(std::min<uint64_t>(header.recordCount,
                                                                    (table.size() - header.headerLength) / length));
  // A copy of its own, repeated so that stripes of many records are whole.
  std::vector<uint8_t> bytes;
  for (int copy = 0; copy < 8; ++copy)
    bytes.insert(bytes.end(), table.begin() + header.headerLength,
                 table.begin() + header.headerLength + size_t{records} * length);
  const uint32_t total = records * 8;
  run = std::max<uint32_t>(run, 1);
  for (uint32_t start = 0; start < total; start += run) {
    const uint32_t n = std::min(run, total - start);
    const uint8_t* at = bytes.data() + size_t{start} * length;
    std::vector<bool> doubtful(n, !screen.usable());
    for (uint32_t i = screen.NextDoubtful(at, n, 0); i < n; i = screen.NextDoubtful(at, n, i + 1)) doubtful[i] = true;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* record = at + size_t{i} * length;
      const bool quick = rules.quickUsable && record[0] == ' ' && QuickRecordPass(rules, record);
      const bool calledSound = !doubtful[i];
      p.DamageFlags = 0;
      const bool full = CheckRecord(p, record) == 0 && !(p.DamageFlags & (DeletedSeen | EofInRecords));
      if (calledSound != quick || (calledSound && !full)) {
        std::fprintf(stderr, "stripe screen differs at record %u: screen %d quick %d full %d\n", start + i,
                     calledSound, quick, full);
        std::abort();
      }
    }
  }
}

void CompareRecordPasses(const std::vector<uint8_t>& table, const std::vector<uint8_t>* memo, uint8_t switchBits,
                         size_t chunkSize) {
  Tables drive(table, memo);
  ConsoleUi ui(drive.dos);
  Program p(drive.dos, ui);
  std::vector<std::string> arguments{"-d"};
  for (const std::string& s : Switches(switchBits)) arguments.push_back(s);
  size_t first = 0;
  p.OptionFlags = ReadSwitches(drive.dos, arguments, first);
  p.shell.workingDirectory = "";
  p.shell.inputFileName = "T.DBF";
  p.file.fileSize = static_cast<uint32_t>(table.size());
  p.memo.buffer.assign(2048, 0);
  if (drive.dos.Open("T.DBF", OpenMode::kRead, p.file.inputHandle) != kDosOk) return;
  p.file.workHandle = p.file.inputHandle;
  if (LoadHeader(p, LoadMode::kCheck) != 0) return;

  const uint32_t before = p.DamageFlags;
  CompareScreens(p, table, static_cast<uint32_t>(chunkSize / 7));
  p.DamageFlags = before;
  // Small chunks, so that chunk boundaries fall anywhere in the records.
  RecordPassBuffers buffers(chunkSize);
  drive.console.clear();
  const uint32_t buffered = CheckModeRecordPass(p, buffers);
  const std::string bufferedOut = drive.console;
  const uint32_t bufferedFlags = p.DamageFlags;

  p.DamageFlags = before;
  drive.console.clear();
  const uint32_t plain = PlainRecordPass(p);
  // A deleted record leaves DeletedSeen behind in one pass and not the other;
  // nothing reads it.
  if (buffered != plain || bufferedOut != drive.console ||
      ((bufferedFlags ^ p.DamageFlags) & ~DeletedSeen) != 0) {
    std::fprintf(stderr, "record passes differ: buffered %08x flags %08x \"%s\", plain %08x flags %08x \"%s\"\n",
                 buffered, bufferedFlags, bufferedOut.c_str(), plain, p.DamageFlags, drive.console.c_str());
    std::abort();
  }
}

void RunOpenMode(const std::vector<uint8_t>& table, const std::vector<uint8_t>* memo, uint8_t switchBits,
                 uint8_t sliceSkip) {
  Tables drive(table, memo);
  ConsoleUi ui(drive.dos);
  Program p(drive.dos, ui);
  size_t first = 0;
  p.OptionFlags = ReadSwitches(drive.dos, Switches(switchBits), first);
  p.shell.workingDirectory = "C:\\";
  p.shell.inputFileName = "T.DBF";
  p.memo.buffer.assign(kMemoBufferSize, 0);
  p.view.dataBuffer.assign(kDataBufferSize, 0);
  if (OpenDataFile(p) != 0) return;

  // The first record as the file holds it, zero-filled where the file ends.
  const DbfHeader& header = p.file.workingHeader;
  const size_t length = header.recordLength;
  std::vector<uint8_t> record(std::max<size_t>(length, 1), 0);
  if (header.headerLength < table.size()) {
    const size_t have = std::min(length, table.size() - header.headerLength);
    std::copy_n(table.begin() + header.headerLength, have, record.begin());
  }
  CheckRecord(p, record.data());
  IsRecordValid(p, record.data());
  FindBadBytePosition(p, record.data());
  CheckRecordSlice(p, record.data(), 0, static_cast<int>(length));
  const int skip = length == 0 ? 0 : static_cast<int>(sliceSkip % length);
  CheckRecordSlice(p, record.data() + skip, skip, static_cast<int>(length));
  CloseDataFile(p);
}

// Answers every question with Yes, every input line with `typed`, and never
// has a key waiting.
class QuietUi : public Ui {
 public:
  explicit QuietUi(std::string typed) : typed_(std::move(typed)) {}
  void MessageBox(std::string_view) override {}
  void MessageBoxApp(int) override {}
  std::string AppMessage(int) override { return {}; }
  int InputLine(int, std::string& buffer, int maxLength, uint16_t) override {
    buffer = typed_.substr(0, static_cast<size_t>(std::max(maxLength, 0)));
    return 0;
  }
  void StatusLine(std::string_view) override {}
  int Confirm(int, int, int, int) override { return kConfirmYes; }
  void SetUserMessage(int, std::string) override {}
  void Busy(bool) override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return 27; }

 private:
  std::string typed_;
};

// A sound table with two memo fields per record: record r points at block
// r - 1 (so at 0, at every block of the memo file and a few past its end);
// the second field holds ten bytes of the input as they are.
std::vector<uint8_t> MemoTable(uint8_t version, uint32_t records, const std::vector<uint8_t>& odd) {
  const uint16_t recordLength = 21;
  const uint16_t headerLength = 32 + 2 * 32 + 1;
  std::vector<uint8_t> t(headerLength, 0);
  t[0] = version;
  t[1] = 125, t[2] = 12, t[3] = 12;
  for (int i = 0; i < 4; ++i) t[4 + i] = static_cast<uint8_t>(records >> (8 * i));
  t[8] = headerLength & 0xFF, t[9] = headerLength >> 8;
  t[10] = recordLength;
  const char* names[2] = {"NOTES", "MORE"};
  for (int f = 0; f < 2; ++f) {
    uint8_t* d = &t[32 + 32 * f];
    std::copy_n(names[f], std::strlen(names[f]), d);
    d[11] = 'M';
    d[16] = 10;
  }
  t[headerLength - 1] = 0x0D;
  for (uint32_t r = 1; r <= records; ++r) {
    char pointer[16];
    std::snprintf(pointer, sizeof pointer, "%10u", r - 1);
    t.push_back(' ');
    t.insert(t.end(), pointer, pointer + 10);
    for (size_t i = 0; i < 10; ++i) t.push_back(odd.empty() ? ' ' : odd[(r * 10 + i) % odd.size()]);
  }
  t.push_back(0x1A);
  return t;
}

void RunMemoAccess(const std::vector<uint8_t>& memo, uint8_t selector, const std::vector<uint8_t>& odd) {
  static constexpr uint8_t kVersions[3] = {0x83, 0x8B, 0xF5};
  const uint8_t version = kVersions[selector % 3];
  // Enough records to point at every block for small block sizes, bounded.
  const uint32_t records = static_cast<uint32_t>(std::min<size_t>(memo.size() / 16 + 4, 300));
  auto memory = std::make_unique<MemoryDrive>();
  memory->PutFile({"T.DBF"}, MemoTable(version, records, odd));
  memory->PutFile({version == 0xF5 ? "T.FPT" : "T.DBT"}, memo);
  DriveTable dos;
  dos.Map('C', std::move(memory));
  std::string console;
  dos.CaptureConsole(&console, "");
  QuietUi ui(std::string(odd.begin(), odd.begin() + static_cast<long>(std::min<size_t>(odd.size(), 6))));
  Program p(dos, ui);
  if (selector & 0x08) p.OptionFlags |= kOptClipper;
  p.shell.workingDirectory = "C:\\";
  p.shell.inputFileName = "T.DBF";
  p.memo.buffer.assign(kMemoBufferSize, 0);
  p.view.dataBuffer.assign(kDataBufferSize, 0);
  if (OpenDataFile(p) != 0) return;
  const DbfHeader& h = p.file.workingHeader;
  for (uint32_t r = 0; r < records; ++r) {
    const uint32_t at = h.headerLength + r * h.recordLength + 1u;
    ViewGoTo(p, at);
    const uint8_t* record = p.view.dataBuffer.data() + (p.view.position - p.view.bufferStart);
    OpenMemoFromPointer(p, std::span(record, 10));
    OpenMemoFromPointer(p, std::span(record + 10, 10));
    if (r % 4 == 0) NextMemo(p);
    if (r % 4 == 1) PreviousMemo(p);
  }
  p.SetState(ViewerFrozen);
  NextMemo(p);
  p.ClearState(ViewerFrozen);
  MemoSearch(p, false);
  MemoSearch(p, true);
  MemoPointerScan(p);
  MemoExport(p);
  MemoRepair(p);
  CloseDataFile(p);
}

}  // namespace
}  // namespace vornhelm

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t switchBits = data[0];
  const bool noMemo = data[1] & 1;
  const uint8_t sliceSkip = data[1] >> 1;
  const size_t tableLength = std::min<size_t>(data[2] | (size_t{data[3]} << 8), size - 4);
  const std::vector<uint8_t> table(data + 4, data + 4 + tableLength);
  const std::vector<uint8_t> memo(data + 4 + tableLength, data + size);
  const std::vector<uint8_t>* memoFile = noMemo ? nullptr : &memo;
  vornhelm::RunCheckMode(table, memoFile, switchBits);
  vornhelm::CompareRecordPasses(table, memoFile, switchBits, 16 + 7 * size_t{sliceSkip});
  vornhelm::RunOpenMode(table, memoFile, switchBits, sliceSkip);
  if (!noMemo) vornhelm::RunMemoAccess(memo, switchBits, table);
  return 0;
}
