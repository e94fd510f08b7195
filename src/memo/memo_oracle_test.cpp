// The memo layer against files and readers we did not write: memo tables
// made by python3-dbf (dBASE III .DBT, FoxPro .FPT) and dBASE IV .DBT files
// built here and checked with dbfread first. What our reader returns, what
// the export writes, what the pointer scan lists and what memo repair leaves
// behind are all held against dbfread (and python3-dbf, which must go on
// writing memos into a repaired file). A missing tool fails these tests.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "dbf/data_file_access.h"
#include "dos/drive_table.h"
#include "dos/host_drive.h"
#include "memo/memo_export.h"
#include "memo/memo_layout.h"
#include "memo/memo_reader.h"
#include "memo/memo_repair.h"
#include "memo/memo_scan.h"
#include "program/program.h"
#include "screens/memo_editor.h"
#include "screens/memo_pointer_scan.h"
#include "testing/fake_ui.h"
#include "testing/host_tools.h"
#include "testing/memo_builder.h"
#include "testing/table_builder.h"
#include "viewer/view_window.h"

namespace vornhelm {
namespace {

namespace fs = std::filesystem;

// SetUp asserts that this interpreter is executable, so a host without it fails the tests instead
// of skipping them.
const fs::path kPython = "/usr/bin/python3";

// Memo texts of 0 bytes, 1 byte, exactly one block, one block and a byte,
// and several blocks with CR LF inside; the block sizes are 512 (dBASE III)
// and 64 (FoxPro).
const char* kMakeTables = R"(
import dbf, sys
def texts(block):
    return ['', 'a', 'b' * block, 'c' * block + 'd', 'line one\r\nline two\r\n' * 30 + 'end']
for name, kind, block in (('D3.DBF', 'db3', 512), ('FP.DBF', 'fp', 64)):
    t = dbf.Table(name, 'NAME C(8); NOTES M', dbf_type=kind, memo_size=block)
    t.open(dbf.READ_WRITE)
    for i, text in enumerate(texts(block)):
        t.append(('r%d' % i, text))
    t.close()
)";

// dbfread's raw memo bytes of every record: "record pointer hex" lines. For
// dBASE IV dbfread assumes 512-byte blocks; the block size is taken from the
// header instead, with dbfread's own memo header parser.
const char* kReadMemos = R"(
import dbfread, sys
from dbfread import memo
class DB4(memo.DB4MemoFile):
    def __getitem__(self, index):
        self._seek(20)
        size = int.from_bytes(self._read(2), 'little')
        self._seek(index * size)
        header = memo.DB4MemoHeader.read(self.file)
        return self._read(header.length).split(b'\x1f', 1)[0]
name = sys.argv[1]
t = dbfread.DBF(name, raw=True)
path = memo.find_memofile(name)
m = DB4(path) if t.header.dbversion == 0x8B else memo.open_memofile(path, t.header.dbversion)
for i, r in enumerate(t):
    p = r['NOTES'].strip()
    n = int(p) if p else 0
    data = m[n] if n > 0 else b''
    print(i + 1, n, bytes(data).hex())
)";

// One line of the dbfread script's output: the block number from the NOTES pointer (0 when blank)
// and the raw memo bytes, decoded from hex.
struct OracleMemo {
  uint32_t block;
  std::string text;
};

// Each test gets its own TempDir. SetUp fills it with D3 and FP from python3-dbf and with D4 and
// D4K (512- and 1024-byte blocks) built by hand, so tests that damage files never affect one
// another.
class MemoOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(IsExecutable(kPython));
    // The command runs inside the test directory, so the tables and memo files the script writes
    // land there.
    const CommandResult made = RunCommand({kPython.string(), "-c", kMakeTables}, dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    TrimFoxProHeader("FP.DBF");
    MakeDbase4("D4.DBF", 512);
    MakeDbase4("D4K.DBF", 1024);
  }

  // python3-dbf ends a FoxPro header with 263 bytes behind the terminator,
  // which our header test counts as damage; the memo tests need a sound header.
  void TrimFoxProHeader(const std::string& name) {
    // The header length sits little-endian in bytes 8–9. Descriptors follow in 32-byte steps from
    // offset 32 until the 0x0D terminator, and the assert makes sure it lies inside the stated
    // header.
    const std::vector<uint8_t> t = ReadBytes(dir / name);
    const uint32_t headerLength = Le16(&t[8]);
    uint32_t terminator = 32;
    while (terminator < t.size() && t[terminator] != 0x0D) terminator += 32;
    ASSERT_LT(terminator, headerLength);
    // Everything up to and including the terminator is kept, the padding up to the old header
    // length is dropped, and the records follow. With two descriptors the terminator is at 96, so
    // the new header length is 97.
    std::vector<uint8_t> trimmed(t.begin(), t.begin() + terminator + 1);
    trimmed.insert(trimmed.end(), t.begin() + headerLength, t.end());
    PutLe16(&trimmed[8], static_cast<uint16_t>(terminator + 1));
    WriteBytes(dir / name, trimmed);
  }

  // dBASE IV tables built by hand, in the layout python3-dbf cannot write.
  void MakeDbase4(const std::string& name, uint16_t blockSize) {
    // Together with the 8-byte block header, blockSize - 8 characters fill one block exactly and
    // blockSize - 9 fall one byte short. The last text spans several blocks.
    const std::vector<std::string> texts = {"", "a", std::string(blockSize - 9, 'b'), std::string(blockSize - 8, 'c'),
                                            std::string("line one\r\nline two\r\n") + std::string(1500, 'x')};
    const BuiltMemoFile memo = BuildMemoFile(MemoDialect::kDbase4, blockSize, texts);
    TableBuilder table;
    // The kReadMemos script picks its own dBASE IV reader for version byte 0x8B.
    table.Version(0x8B).Field("NAME", 'C', 8).Field("NOTES", 'M', 10);
    // The deletion flag, "rN" padded to the 8-byte NAME field, then the ten pointer characters.
    for (size_t i = 0; i < texts.size(); ++i) table.Record(" r" + std::to_string(i) + "      " + MemoPointerText(memo.blocks[i]));
    WriteBytes(dir / name, table.Build());
    WriteBytes(dir / (name.substr(0, name.size() - 4) + ".DBT"), memo.bytes);
    // dbfread must read them as they were written.
    const std::vector<OracleMemo> read = Dbfread(name);
    ASSERT_EQ(read.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(read[i].text, texts[i]) << name << " " << i;
  }

  std::vector<OracleMemo> Dbfread(const std::string& name) {
    const CommandResult r = RunCommand({kPython.string(), "-c", kReadMemos, name}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<OracleMemo> memos;
    std::istringstream lines(r.out);
    // Each line holds the record number, the block, then the hex. getline takes the rest of the
    // line, so an empty memo yields an empty text.
    for (std::string record, hex; lines >> record;) {
      OracleMemo m;
      lines >> m.block;
      std::getline(lines, hex);
      // Only the single separating space is dropped before the hex is decoded two digits at a
      // time.
      if (!hex.empty() && hex[0] == ' ') hex.erase(0, 1);
      for (size_t i = 0; i + 1 < hex.size(); i += 2) m.text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
      memos.push_back(m);
    }
    return memos;
  }

  // A program on drive C: = the test directory, with `name` open.
  struct Session {
    // The buffers are sized before OpenDataFile runs. `opened` keeps its result, which the tests
    // expect to be 0.
    explicit Session(const fs::path& root, const std::string& name) : p(dos, ui) {
      dos.Map('C', std::make_unique<HostDrive>(root.string()));
      dos.CaptureConsole(&console, "");
      p.shell.workingDirectory = "C:\\";
      p.shell.inputFileName = name;
      p.memo.buffer.assign(kMemoBufferSize, 0);
      p.view.dataBuffer.assign(kDataBufferSize, 0);
      opened = OpenDataFile(p);
    }
    // Closing in the destructor means that stamps taken after a Session's scope see the files as
    // the program left them.
    ~Session() { CloseDataFile(p); }
    std::string Read(uint32_t block) {
      uint32_t text = 0;
      // On success, `text` is the offset of the memo text inside the buffer, and textLength is its
      // length. "<failed>" never equals any memo's text.
      if (!TryReadMemoBlock(p, static_cast<int32_t>(block), text)) return "<failed>";
      return std::string(reinterpret_cast<const char*>(p.memo.buffer.data() + text), size_t(p.memo.textLength));
    }
    DriveTable dos;
    FakeUi ui;
    std::string console;
    Program p;
    int opened = -1;
  };

  std::string MemoName(const std::string& table) const {
    // Only the FoxPro table has an .FPT memo file; the others use .DBT.
    return table.substr(0, table.size() - 4) + (table == "FP.DBF" ? ".FPT" : ".DBT");
  }

  TempDir dir;
  const std::vector<std::string> tables = {"D3.DBF", "FP.DBF", "D4.DBF", "D4K.DBF"};
};

// Equality compares the content and the modification time in nanoseconds, so even rewriting
// identical bytes counts as a change.
struct FileStamp {
  std::vector<uint8_t> bytes;
  int64_t modified = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp Stamp(const fs::path& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  // Seconds times 10^9, plus the nanosecond part.
  return {ReadBytes(path), int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

// Each memo is read at the block dbfread found for it. The export of the whole table must be
// exactly those texts, concatenated in record order.
TEST_F(MemoOracle, ReadingAndExportAgreeWithDbfread) {
  for (const std::string& table : tables) {
    const std::vector<OracleMemo> expected = Dbfread(table);
    ASSERT_EQ(expected.size(), 5u) << table;
    const FileStamp before = Stamp(dir / table);
    {
      Session s(dir.path(), table);
      ASSERT_EQ(s.opened, 0) << table;
      ASSERT_TRUE(s.p.State(MemoOpen)) << table;
      // While ViewerFrozen is set, reads return the stored bytes. It is cleared again before the
      // export.
      s.p.SetState(ViewerFrozen);  // the text as stored
      std::string all;
      for (const OracleMemo& m : expected) {
        ASSERT_GT(m.block, 0u);
        EXPECT_EQ(s.Read(m.block), m.text) << table << " block " << m.block;
        all += m.text;
      }
      s.p.ClearState(ViewerFrozen);
      // This answers the export's prompt for a file name.
      s.ui.inputAnswers = {"EXPORT.TXT"};
      EXPECT_EQ(MemoExport(s.p), 0);
      const std::vector<uint8_t> exported = ReadBytes(dir / "EXPORT.TXT");
      EXPECT_EQ(std::string(exported.begin(), exported.end()), all) << table;
    }
    // The stamp is taken after the Session is destroyed, so reading and exporting must not have
    // written the table at all.
    EXPECT_EQ(Stamp(dir / table), before) << table;
  }
}

TEST_F(MemoOracle, PointerScanNamesExactlyTheDamagedRecords) {
  for (const std::string& table : tables) {
    // The memo file's stamp is taken before both scans, so neither scan may touch it.
    const FileStamp memoBefore = Stamp(dir / MemoName(table));
    {
      Session clean(dir.path(), table);
      MemoPointerScan(clean.p);
    }
    const std::vector<uint8_t> report = ReadBytes(dir / "MEMOSCAN.TXT");
    EXPECT_EQ(std::string(report.begin(), report.end()),
              ScanReportHeading(table) + "    No problems found.\r\n")
        << table;

    // Damage three pointers at the byte level.
    std::vector<uint8_t> bytes = ReadBytes(dir / table);
    // The header length is in bytes 8–9 and the record length in bytes 10–11, both little-endian.
    const uint32_t header = Le16(&bytes[8]), length = Le16(&bytes[10]);
    const auto put = [&](uint32_t record, const std::string& pointer) {
      // The NOTES pointer sits behind the deletion flag and the 8-byte NAME field. For 19-byte
      // records behind a 97-byte header, record 2's pointer starts at 97 + 19 + 9 = 125.
      std::copy(pointer.begin(), pointer.end(), bytes.begin() + header + (record - 1) * length + 1 + 8);
    };
    put(2, "  99999999");
    put(3, "    12AB  ");
    const bool fox = table == "FP.DBF";
    // With 64-byte blocks the lowest valid block is 8, so block 3 lies inside the memo header. The
    // tables with 512-byte blocks get no such damage.
    if (fox) put(5, "         3");  // a block inside the memo header
    WriteBytes(dir / table, bytes);
    const FileStamp before = Stamp(dir / table);
    {
      Session s(dir.path(), table);
      MemoPointerScan(s.p);
    }
    std::string expected = ScanReportHeading(table) +
                           ProblemLine(2, "NOTES", PointerProblem::kBeyondEnd) + "\r\n" +
                           ProblemLine(3, "NOTES", PointerProblem::kIllegalCharacter) + "\r\n";
    if (fox) expected += ProblemLine(5, "NOTES", PointerProblem::kIllegalValue) + "\r\n";
    const std::vector<uint8_t> damaged = ReadBytes(dir / "MEMOSCAN.TXT");
    EXPECT_EQ(std::string(damaged.begin(), damaged.end()), expected) << table;
    EXPECT_EQ(Stamp(dir / table), before) << table;
    // The report must name exactly the three damaged records, and neither the table nor the memo
    // file may change.
    EXPECT_EQ(Stamp(dir / MemoName(table)), memoBefore) << table;
  }
}

TEST_F(MemoOracle, RepairedHeadersServeDbfreadAndPython3Dbf) {
  for (const std::string& table : {std::string("D3.DBF"), std::string("FP.DBF"), std::string("D4.DBF")}) {
    const std::vector<OracleMemo> expected = Dbfread(table);
    const fs::path memoPath = dir / MemoName(table);
    std::vector<uint8_t> memo = ReadBytes(memoPath);
    // Bytes 0–3 of the memo header hold the next free block. FoxPro's block size in bytes 6–7 is
    // zeroed too, so repair has to rebuild both.
    std::fill(memo.begin(), memo.begin() + 4, 0);
    if (table == "FP.DBF") memo[6] = memo[7] = 0;
    WriteBytes(memoPath, memo);
    const FileStamp before = Stamp(dir / table);
    {
      Session s(dir.path(), table);
      // Opening the table must already flag the header as damaged before repair runs.
      ASSERT_TRUE(s.p.Damage(MemoDamaged)) << table;
      EXPECT_EQ(MemoRepair(s.p), 0) << table;
      EXPECT_EQ(s.ui.Dialogs().back(), "box: Memo repair completed sucessfully.");
    }
    // Repair rewrites only the memo file; the table's bytes and time must stay as they were.
    EXPECT_EQ(Stamp(dir / table), before) << table;
    const std::vector<OracleMemo> after = Dbfread(table);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].text, expected[i].text) << table << " " << i;
    if (table == "D4.DBF") continue;  // python3-dbf writes no dBASE IV memos
    // python3-dbf appends a memo and lists all memos joined with '|', with CR LF shown as '/'. If
    // the repaired next free block pointed inside an existing memo, the append would overwrite
    // that memo and the list would differ.
    const CommandResult appended = RunCommand({kPython.string(), "-c", R"(
import dbf, sys
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_WRITE)
t.append(('new', 'a new memo\r\nafter repair'))
t.close()
t.open()
print('|'.join(r['notes'].replace('\r\n', '/') for r in t))
t.close()
)", table},
                                              dir.path());
    ASSERT_EQ(appended.exitCode, 0) << appended.err;
    std::string joined;
    // The expected line is built from the texts dbfread read before the damage, each followed by
    // '|', then the new memo and the newline that print adds.
    for (const OracleMemo& m : expected) {
      std::string text = m.text;
      for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "/");
      joined += text + "|";
    }
    EXPECT_EQ(appended.out, joined + "a new memo/after repair\n") << table;
  }
}

TEST_F(MemoOracle, BlankedPointerIsReattachedThroughTheMemoPullDown) {
  for (const std::string& table : {std::string("D3.DBF"), std::string("FP.DBF")}) {
    const std::vector<OracleMemo> expected = Dbfread(table);
    std::vector<uint8_t> bytes = ReadBytes(dir / table);
    const uint32_t header = Le16(&bytes[8]), length = Le16(&bytes[10]);
    const uint32_t record = 4;
    // Record 4 holds a memo of one block plus one character; blanking its ten pointer characters
    // makes dbfread read it as having no memo.
    std::fill_n(bytes.begin() + header + (record - 1) * length + 1 + 8, 10, ' ');
    WriteBytes(dir / table, bytes);
    ASSERT_EQ(Dbfread(table)[record - 1].text, "");
    {
      Session s(dir.path(), table);
      // This moves the view to record 4's first field byte, just behind its deletion flag.
      ViewGoTo(s.p, header + 1 + (record - 1) * length);
      MemoMenuAction(s.p, false, kMemoShowFieldNames);
      // The blank pointer makes the pull-down report a bad pointer.
      EXPECT_EQ(s.ui.Dialogs().back(), std::string("box: ") + kMemoBadPointer);
      // Previous then Next walk the memo file. The walk is bounded at 10 steps, so a walk that
      // never reaches the block ends at the assert instead of looping.
      MemoMenuAction(s.p, false, kMemoPrevious);
      for (int steps = 0; s.p.memo.currentBlock < int32_t(expected[record - 1].block) && steps < 10; ++steps)
        MemoMenuAction(s.p, false, kMemoNext);
      ASSERT_EQ(s.p.memo.currentBlock, int32_t(expected[record - 1].block)) << table;
      // Storing the current block writes its number back into the blanked pointer, which dbfread
      // must then read as the original memo at its original block.
      MemoMenuAction(s.p, false, kMemoStoreBlock);
      MemoMenuAction(s.p, false, kMemoClose);
    }
    const std::vector<OracleMemo> after = Dbfread(table);
    EXPECT_EQ(after[record - 1].text, expected[record - 1].text) << table;
    EXPECT_EQ(after[record - 1].block, expected[record - 1].block) << table;
  }
}

}  // namespace
}  // namespace vornhelm
