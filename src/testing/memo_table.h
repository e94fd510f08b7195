#pragma once
// For the memo tests: a table with memo fields and its memo file on the
// in-memory drive, opened as the working file.
#include <string>
#include <vector>

#include "dbf/memo_header.h"
#include "program/flags.h"
#include "testing/memo_builder.h"
#include "testing/table_builder.h"
#include "testing/test_program.h"

namespace vornhelm {

struct MemoTable {
  // One record per pointer; each record holds NAME (C 4) and NOTES (M 10).
  MemoTable(uint8_t version, std::vector<uint8_t> memo, const std::vector<std::string>& pointers) {
    TableBuilder table;
    table.Version(version).Field("NAME", 'C', 4).Field("NOTES", 'M', 10);
    for (const std::string& pointer : pointers) table.Record(" abcd" + pointer);
    t.Put("T.DBF", table.Build());
    const MemoDialect dialect = MemoDialectFor(version);
    t.Put(dialect == MemoDialect::kFoxPro ? "T.FPT" : "T.DBT", std::move(memo));
  }
  int Open() { return t.Open("T.DBF"); }
  std::string Text(uint32_t offset) const {
    const auto* b = t.p.memo.buffer.data() + offset;
    return std::string(reinterpret_cast<const char*>(b), static_cast<size_t>(t.p.memo.textLength));
  }

  TestProgram t;
};

// Makes `p`, a program of its own over the drive of a MemoTable (through a
// fault-injecting wrapper, say), ready to open its table with OpenDataFile.
inline void ReadyForMemoTable(Program& p) {
  p.shell.workingDirectory = "C:\\";
  p.shell.inputFileName = "T.DBF";
  p.memo.buffer.assign(kMemoBufferSize, 0);
  p.view.dataBuffer.assign(kDataBufferSize, 0);
}

inline uint8_t VersionFor(MemoDialect dialect) {
  return dialect == MemoDialect::kFoxPro ? 0xF5 : dialect == MemoDialect::kDbase4 ? 0x8B : 0x83;
}

}  // namespace vornhelm
