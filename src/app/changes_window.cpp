/*
 * Lists and counts the fields of the open table that this run changed, using the session undo
 * journal. OpenTableChanges reads the table's current bytes through the program's work handle and
 * passes them, with the journal entries and the table's absolute path, to ChangedFields.
 * ChangeLines formats each change as record, field and before/after text, then names each undo
 * file. ChangeSummary counts the same changes for a box after a repair, and ShowChangesWindow
 * trims the lines to fit and waits for one event. A table counts as open only while InputOpen is
 * set.
 */
#include "app/changes_window.h"

#include "app/field_changes.h"
#include "app/session_undo.h"
#include "program/program.h"

namespace vornhelm {

namespace {

constexpr int kRow = 4, kColumn = 1, kRows = 18, kColumns = 78;

std::vector<FieldChange> OpenTableChanges(Program& p, const SessionUndo& undo) {
  if (!p.State(InputOpen)) return {};
  // With OutputCopy set, the work handle refers to the copy at outputPath, so journal entries are
  // matched against that file rather than the input in the working directory.
  const std::string table = AbsoluteDosPath(
      p.dos, p.State(OutputCopy) ? p.shell.outputPath : p.shell.workingDirectory + p.shell.inputFileName);
  const DosHandle h = p.file.workHandle;
  // Fills `bytes` with exactly `length` bytes from `offset`; a failed seek, a failed read or a
  // short read gives false.
  const auto read = [&](uint64_t offset, uint32_t length, std::string& bytes) {
    bytes.assign(length, '\0');
    uint32_t at = 0, got = 0;
    return p.dos.Seek(h, static_cast<int64_t>(offset), SeekFrom::kStart, at) == kDosOk &&
           p.dos.Read(h, {reinterpret_cast<uint8_t*>(bytes.data()), length}, got) == kDosOk && got == length;
  };
  return ChangedFields(LayoutOf(p), undo.Entries(), table, read);
}

}  // namespace

std::vector<std::string> ChangeLines(Program& p, const SessionUndo* undo) {
  std::vector<std::string> lines;
  if (undo) {
    for (const FieldChange& c : OpenTableChanges(p, *undo))
      lines.push_back(" record " + std::to_string(c.record) + ", " + c.field + ": \"" + Printable(c.before) +
                      "\" -> \"" + Printable(c.after) + "\"");
  }
  if (lines.empty()) lines.push_back(" No field of this table has been changed in this run.");
  if (undo)
    for (const std::string& file : undo->Files()) lines.push_back(" Undo file: " + file);
  return lines;
}

std::string ChangeSummary(Program& p, const SessionUndo* undo, size_t entriesBefore) {
  // Empty when there is no journal, the repair added no entries, or no undo file has been written
  // yet.
  if (!undo || undo->Entries().size() == entriesBefore || undo->Files().empty()) return {};
  return "Fields of this table changed in this run: " + std::to_string(OpenTableChanges(p, *undo).size()) +
         " (Repair / Changes lists them).\nThe bytes replaced are kept in " + undo->Files().back() + ".";
}

void ShowChangesWindow(Program& p, const SessionUndo* undo) {
  std::vector<std::string> lines = ChangeLines(p, undo);
  // Past 16 lines, the first 15 are kept and the last row says how many were dropped: 20 lines
  // show 15 plus " and 5 more".
  if (lines.size() > kRows - 2) {
    const size_t more = lines.size() - (kRows - 3);
    lines.resize(kRows - 3);
    lines.push_back(" and " + std::to_string(more) + " more");
  }
  const int window = p.ui.OpenTextWindow(kRow, kColumn, kRows, kColumns, lines, true);
  p.ui.WaitEvent();
  p.ui.CloseTextWindow(window);
}

}  // namespace vornhelm
