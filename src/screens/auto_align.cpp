#include "screens/auto_align.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "access/working_file.h"
#include "diagnosis/record_tests.h"
#include "program/program.h"
#include "repair/record_position.h"
#include "ui/keys.h"
#include "viewer/block_commands.h"
#include "viewer/record_form.h"
#include "viewer/view_mode.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

constexpr std::string_view kBeforeRecordsLine = "The bytes to remove lie in front of the first record.";
constexpr std::string_view kAborted = "Auto-align aborted, use arrow keys to align.";

// With ByteEditMode the viewer does not show the record form: the record at
// the current position is put into it here.
void ShowFormRecord(Program& p) {
  ViewState& v = p.view;
  if (!p.State(ByteEditMode) || !v.recordForm || !v.Holds(v.position)) return;
  const size_t at = v.position - v.bufferStart;
  ViewShowRecord(p, *v.recordForm, v.dataBuffer.data() + at, v.dataBuffer.size() - at);
}

void MoveToCurrentRecordStart(Program& p) {
  ViewMove(p, int64_t{RecordStartPosition(p, RecordOfPosition(p, p.view.position))} - p.view.position);
}

// Asks whether to remove the bytes of `block`, saying first which records
// go with them: as many as it holds whole record lengths, from the record
// (on the header's grid) where it begins.
bool ConfirmRealign(Program& p, const AlignBlock& block) {
  char question[80];
  std::snprintf(question, sizeof question, " ok to re-align past %ld characters of file?",
                static_cast<long>(block.Length()));
  const uint32_t length = p.file.workingHeader.recordLength;
  const uint32_t whole = length ? block.Length() / length : 0;
  // Bytes in front of the first record (a header repair placing its data)
  // take no record with them.
  const bool beforeRecords = block.start <= p.file.workingHeader.headerLength;
  p.ui.SetUserMessage(kSlotQuestion, (beforeRecords ? std::string(kBeforeRecordsLine)
                                                    : OverlapLine(RecordOfPosition(p, block.start), whole)) +
                                         "\n" + question);
  p.ui.PushHelp(kHelpRealign);
  const int answer = p.ui.Confirm(kSlotQuestion, kCentred, kCentred, 0);
  p.ui.PopHelp();
  return answer == kConfirmYes;
}

// The bytes the search may look at, from its origin on: every position it
// may stop at and a run of records behind the last, read through the
// working file from the file the view shows (unsaved changes included);
// zero past the end of the file, as the view shows it.
class SearchBytes {
 public:
  SearchBytes(Program& p, uint32_t origin) : origin_(origin) {
    const uint32_t length = p.file.workingHeader.recordLength;
    const uint64_t reach = uint64_t{kAlignSearchPositions} + uint64_t{length} * (kAlignRunRecords + 1);
    bytes_.assign(static_cast<size_t>(reach), 0);
    const Stream stream = p.file.windowOnInput ? Stream::kInput : Stream::kWork;
    const uint32_t wanted = static_cast<uint32_t>(
        std::min<uint64_t>(reach, p.file.fileSize >= origin ? p.file.fileSize - origin + 1u : 0u));
    if (origin == 0 || wanted == 0) return;
    const IoResult read = WorkingFile(p).Read(origin - 1, std::span(bytes_).first(wanted), stream);
    if (read.ok()) held_ = read.count;
  }
  // The bytes at file position `position` (1-based), at least a record long.
  const uint8_t* At(uint32_t position) const { return bytes_.data() + (position - origin_); }
  // Whether the bytes [position, last] were read from the file.
  bool Holds(uint64_t position, uint64_t last) const {
    return position >= origin_ && last < uint64_t{origin_} + held_;
  }

 private:
  uint32_t origin_;
  uint32_t held_ = 0;
  std::vector<uint8_t> bytes_;
};

// How many records in a row from `at` pass IsRecordValid, up to `wanted`.
// `ended` when the data ends first (the file's end or its end mark).
int ValidRun(Program& p, const SearchBytes& data, uint32_t at, int wanted, bool& ended) {
  const uint32_t length = p.file.workingHeader.recordLength;
  ended = false;
  for (int k = 0; k < wanted; ++k) {
    const uint64_t record = at + uint64_t{length} * static_cast<uint64_t>(k);
    const uint64_t last = record + length - 1;
    if (record > p.file.fileSize || !data.Holds(record, last) ||
        *data.At(static_cast<uint32_t>(record)) == kEofMark) {
      ended = true;
      return k;
    }
    if (IsRecordValid(p, data.At(static_cast<uint32_t>(record))) != 0) return k;
  }
  return wanted;
}

}  // namespace

std::string OverlapLine(uint32_t first, uint32_t records) {
  const std::string number = std::to_string(first);
  if (records == 0) return "The bytes to remove lie in record " + number + "; no record goes with them.";
  if (records == 1) return "The bytes to remove take record " + number + " with them.";
  return "The bytes to remove take records " + number + " to " + std::to_string(first + records - 1) + " with them.";
}

AlignSearchEnd AlignSearch(Program& p) {
  const bool wasFrozen = p.State(ViewerFrozen);
  p.SetState(ViewerFrozen);
  p.OptionFlags |= kOptAutoAlign;
  AlignSearchEnd end = AlignSearchEnd::kFound;
  // The positions are tested on bytes read through the working file; the
  // view moves once, to where the search stops.
  const SearchBytes data(p, p.view.position);
  uint32_t position = p.view.position;
  // A record that passes by chance (a numeric field of digits and blanks)
  // is no record start: a position counts where several records in a row
  // pass, the first lone one only when no such position is found.
  std::optional<uint32_t> lone;
  bool stopped = false;
  for (uint32_t steps = 0;;) {
    if (IsRecordValid(p, data.At(position)) == 0) {
      bool ended = false;
      if (ValidRun(p, data, position, kAlignRunRecords, ended) == kAlignRunRecords || ended) break;
      if (!lone) lone = position;
    }
    if (position >= p.file.fileSize) {
      end = AlignSearchEnd::kEndOfFile;
      break;
    }
    ++position;
    const bool key = p.ui.KeyWaiting();
    if (steps++ >= kAlignSearchPositions - 1 || key) {
      if (key) p.ui.ReadKey();
      stopped = key;
      end = AlignSearchEnd::kAborted;
      break;
    }
  }
  if (end != AlignSearchEnd::kFound && lone && !stopped) {
    position = *lone;
    end = AlignSearchEnd::kFound;
  }
  if (position != p.view.position) ViewMove(p, int64_t{position} - p.view.position);
  // The step past the end the search could not take, as the view tells it.
  if (end == AlignSearchEnd::kEndOfFile) ViewMove(p, 1);
  p.OptionFlags &= ~kOptAutoAlign;
  if (!wasFrozen) p.ClearState(ViewerFrozen);
  return end;
}

bool ManualSlide(Program& p) {
  p.ui.StatusLine("arrow keys to slide, CR to end");
  for (;;) {
    switch (p.ui.WaitEvent()) {  // F1 shows help, and the slide goes on
      case kKeyLeft:
        ViewMove(p, -1);
        ShowFormRecord(p);
        break;
      case kKeyRight:
        ViewMove(p, 1);
        ShowFormRecord(p);
        break;
      case kKeyEnter: return true;
      case kKeyEscape: return false;
      default: break;
    }
  }
}

AlignBlock RealignBlock(uint32_t origin, uint32_t accepted, uint32_t recordLength) {
  if (accepted >= origin) return {origin, accepted - 1};
  if (recordLength == 0) return {};
  const uint32_t back = (origin - accepted + recordLength - 1) / recordLength * recordLength;
  const uint32_t slot = back < origin ? origin - back : 1;
  return {slot, accepted - 1};
}

int RemoveAlignBlock(Program& p, uint32_t start, uint32_t end) {
  ViewState& v = p.view;
  const bool byteEdit = p.State(ByteEditMode);
  v.blockStart = start;
  v.blockEnd = end;
  p.SetState(BlockMarked);
  if (byteEdit && !BlockInBuffer(p)) {
    p.ClearState(BlockMarked);
    return 1;
  }
  if (DeleteBlock(p, kQuiet) != 0) return 1;
  // The user has agreed to the removal: the file follows at once, without
  // the write-back's own question.
  if (!byteEdit) ViewWriteBack(p, true);
  if (v.position != start) ViewMove(p, int64_t{start} - v.position);
  return 0;
}

int AutoAlign(Program& p) {
  const bool byteEdit = p.State(ByteEditMode);
  bool formBuilt = false;
  if (byteEdit) {
    formBuilt = OpenRecordForm(p);
    ViewMove(p, 0);
    ShowFormRecord(p);
  } else {
    MoveToCurrentRecordStart(p);
  }
  auto removeForm = [&] {
    if (formBuilt) CloseRecordForm(p);
  };

  p.ui.StatusLine("auto-align, any key to stop");
  const uint32_t origin = p.view.position;
  const AlignSearchEnd searched = AlignSearch(p);
  if (searched == AlignSearchEnd::kAborted) p.ui.MessageBox(kAborted);
  CheckRecord(p, CurrentRecordBytes(p));
  ViewMove(p, 0);
  ShowFormRecord(p);
  if (searched == AlignSearchEnd::kEndOfFile) p.ui.MessageBox(kAborted);

  if (!ManualSlide(p)) {
    ViewMove(p, 0);
    p.ui.StatusLine("");
    removeForm();
    return -1;
  }
  const AlignBlock block = RealignBlock(origin, p.view.position, p.file.workingHeader.recordLength);
  if (block.Length() == 0) {
    p.ui.StatusLine("no alignment made");
    p.ClearState(Realigned);
    removeForm();
    return 0;
  }
  p.SetState(Realigned);
  if (!ConfirmRealign(p, block)) {
    ViewMove(p, int64_t{origin} - p.view.position);
    p.ui.StatusLine("");
    removeForm();
    return -1;
  }
  RemoveAlignBlock(p, block.start, block.end);
  ViewMove(p, 0);
  p.ui.StatusLine("");
  removeForm();
  return static_cast<int>(block.Length());
}

}  // namespace vornhelm
