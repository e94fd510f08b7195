/*
 * Moves the view by goto and searches it for text or a single byte, through ViewMove and ViewGoTo,
 * which load windows of the file into the view's buffer. During a command, ViewerFrozen and
 * RecordMode are set and the saved view-mode bits are put back afterwards. Goto reads a typed or
 * remembered text as an absolute or signed relative number, counted in bytes in the byte views and
 * in records in the record views. The text search scans buffer by buffer and wraps once to the
 * start of the data. The byte search scans forward for one byte value without wrapping. On a miss,
 * both searches reload the starting buffer and restore the window top and the cursor.
 */
#include "viewer/search.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "program/program.h"
#include "ui/message_numbers.h"
#include "viewer/editor_keys.h"
#include "viewer/view_window.h"

namespace vornhelm {

namespace {

// Input length for the goto prompt.
constexpr int kGotoLength = 16;
constexpr size_t kSearchAreaLength = 60;
constexpr uint32_t kBytePage = 256;
// The view-mode bits without ViewerFrozen, so clearing them leaves the freeze set.
constexpr uint32_t kLayoutBits = ViewModeBits & ~ViewerFrozen;

// The goto text as a signed decimal number (leading blanks skipped, reading
// stops at the first character that is not a digit).
int64_t GotoValue(std::string_view text, bool& relative) {
  // A sign makes the move relative, and no sign means an absolute position. " +16" gives 16,
  // relative. "-5" gives -5, relative. "abc" and an empty text give 0, which the callers treat as
  // nothing to do.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  relative = i < text.size() && (text[i] == '+' || text[i] == '-');
  bool negative = false;
  if (relative) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Reading stops once the value passes 32 bits, so the int64 cannot overflow on long digit
    // strings.
    if (value > 0xFFFFFFFFll) break;
  }
  return negative ? -value : value;
}

// A refused goto says so in a box.
int ReportMove(Program& p, int result) {
  // Only the two boundary codes get a box. Any other code is returned without a message.
  if (result == kViewAtEnd || result == kViewAtStart) {
    p.ui.StatusLine("");
    p.ui.MessageBox(result == kViewAtEnd ? "Attempt to move beyond end of file; No move made."
                                         : "Attempt to move beyond start of file; No move made.");
  }
  return result;
}

uint32_t RecordStart(const Program& p, uint32_t record) {
  const DbfHeader& h = p.file.workingHeader;
  // Positions are 1-based, so record 1 starts just after the header. With headerLength 65 and
  // recordLength 10, record 3 starts at 86.
  return h.headerLength + (record - 1) * uint32_t{h.recordLength} + 1;
}

// The record number of a position in the data area (1 in the header).
uint32_t RecordOf(const Program& p, uint32_t position) {
  const DbfHeader& h = p.file.workingHeader;
  // Positions in the header, and tables with a zero record length, count as record 1. With
  // headerLength 65 and length 10, position 90 gives (90 - 66) / 10 + 1 = 3.
  if (position <= h.headerLength || h.recordLength == 0) return 1;
  return (position - h.headerLength - 1) / h.recordLength + 1;
}

int MoveToRecordStart(Program& p, uint32_t record) {
  return ViewMove(p, int64_t{RecordStart(p, record)} - p.view.position);
}

int GotoInByteView(Program& p, bool again) {
  const bool charView = p.State(CharView);
  // The three bits are saved so that an empty or zero request can put them back exactly.
  const uint32_t saved = p.StateFlags & (CharView | ViewerFrozen | RecordMode);
  // The move runs in the record layout, so that the window top lands on a
  // 64-byte step; the again key only skips the question.
  p.SetState(ViewerFrozen | RecordMode);
  p.ClearState(CharView);
  if (!again) {
    std::string text;
    // Escape clears the remembered text, so a later again key does nothing either.
    if (p.ui.InputLine(msg::kGotoPositionPrompt, text, kGotoLength, 0) == kInputEscaped) text.clear();
    p.view.gotoText = text;
  }
  bool relative = false;
  const int64_t value = GotoValue(p.view.gotoText, relative);
  if (value == 0) {
    p.StateFlags = (p.StateFlags & ~(CharView | ViewerFrozen | RecordMode)) | saved;
    return 0;
  }
  // An absolute number becomes the difference from the cursor. From 1, "16" moves 15 to position
  // 16, and repeating it moves 0.
  const int result = ViewMove(p, relative ? value : value - int64_t{p.view.position});
  // After a move, RecordMode and ViewerFrozen are cleared rather than restored, and CharView is
  // set again only if it was set before.
  p.ClearState(RecordMode | ViewerFrozen);
  if (charView) p.SetState(CharView);
  ViewRedraw(p);
  ViewPositionLine(p);
  return ReportMove(p, result);
}

int GotoInRecordView(Program& p, bool again) {
  if (!again) {
    std::string text;
    // Here escape returns at once and keeps the remembered text, unlike in the byte views.
    if (p.ui.InputLine(msg::kGotoRecordPrompt, text, kGotoLength, 0) == kInputEscaped) return 0;
    p.view.gotoText = text;
  }
  bool relative = false;
  const int64_t value = GotoValue(p.view.gotoText, relative);
  if (value == 0) return 0;
  const uint32_t record = RecordOf(p, p.view.position);
  // Aligning first to the start of the current record makes relative moves count whole records:
  // from 90 inside record 3, "+2" goes to 86 and then 106.
  int result = MoveToRecordStart(p, record);
  if (result != 0) return ReportMove(p, result);
  const int64_t length = p.file.workingHeader.recordLength;
  if (relative) result = ViewMove(p, value * length);
  else result = ViewMove(p, length * (value - 1) + p.file.workingHeader.headerLength + 1 - p.view.position);
  return ReportMove(p, result);
}

// The first position in [from, limit] where `text` begins and lies wholly in
// the loaded bytes; 0 when there is none.
uint32_t FindInBuffer(Program& p, uint32_t from, uint32_t limit, std::string_view text) {
  ViewState& v = p.view;
  if (from < v.bufferStart) from = v.bufferStart;
  // The buffer holds bytes bufferStart up to bufferEnd, exclusive. A text longer than the buffer,
  // or an empty one, cannot match.
  if (text.empty() || v.bufferEnd - v.bufferStart < text.size()) return 0;
  // The last start is chosen so that the whole text lies inside the buffer and starts no later
  // than `limit`.
  const uint32_t lastStart = std::min<uint32_t>(limit, v.bufferEnd - static_cast<uint32_t>(text.size()));
  const uint8_t* base = v.dataBuffer.data();
  for (uint32_t pos = from; pos <= lastStart; ++pos) {
    const uint8_t* at = base + (pos - v.bufferStart);
    // The first byte is compared before std::equal as a quick filter. Because positions are
    // 1-based, 0 can mean no match.
    if (*at == static_cast<uint8_t>(text[0]) && std::equal(text.begin(), text.end(), at,
                                                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
      return pos;
  }
  return 0;
}

}  // namespace

int GotoCommand(Program& p, bool again) {
  if (p.State(CharView) || p.State(ByteEditMode)) return GotoInByteView(p, again);
  return GotoInRecordView(p, again);
}

int TextSearch(Program& p, bool again) {
  ViewState& v = p.view;
  const bool recordMode = p.State(RecordMode);
  // Record views need the record buffer for a search and refuse without it.
  if (recordMode && p.file.recordBuffer.empty()) {
    p.ui.MessageBox("Header invalid, operation aborted");
    return kSearchNoRecordBuffer;
  }
  const DbfHeader& h = p.file.workingHeader;
  const uint32_t startPosition = v.position, startBuffer = v.bufferStart, startTop = v.windowTop;
  const uint32_t startRecord = RecordOf(p, v.position);
  // In record mode the area ends at the last record byte, recordCount * recordLength +
  // headerLength. Otherwise it ends at the file size.
  uint32_t areaEnd = recordMode ? h.recordCount * uint32_t{h.recordLength} + h.headerLength : p.file.fileSize;
  const uint32_t saved = p.StateFlags & ViewModeBits;
  p.SetState(ViewerFrozen);
  auto restoreBits = [&p, saved] { p.StateFlags = (p.StateFlags & ~ViewModeBits) | saved; };

  uint32_t from = v.position;
  if (!again) {
    // With a record buffer, the text is limited to the record length as well as to 60 characters.
    const size_t limit = p.file.recordBuffer.empty() ? kSearchAreaLength
                                                     : std::min<size_t>(kSearchAreaLength, h.recordLength);
    std::string text;
    if (p.ui.InputLine(msg::kSearchTextPrompt, text, static_cast<int>(limit), 0) == kInputEscaped || text.empty()) {
      restoreBits();
      return 0;
    }
    v.searchText = text.substr(0, limit);
  } else if (v.searchText.empty()) {
    restoreBits();
    return 0;
  } else if (recordMode) {
    // Again in record mode first steps one record on, so the record just found is not found again.
    // In the byte views it starts one byte on.
    ViewMove(p, h.recordLength);
    from = v.position;
  } else {
    from = v.position + 1;
  }
  const std::string text = v.searchText;

  p.ui.StatusLine("searching...");
  p.ClearState(kLayoutBits);
  p.SetState(RecordMode);
  // The wrap goes back to the first data byte after a valid header, except in byte edit mode,
  // where it starts at position 1.
  const uint32_t first = (p.State(HeaderValid) && (saved & ByteEditMode) == 0) ? h.headerLength + 1u : 1u;
  bool wrapped = false;
  uint32_t found = 0;
  for (;;) {
    found = FindInBuffer(p, from, areaEnd, text);
    if (found) break;
    // Beyond the buffer there is still area to search, so the next window is loaded from
    // bufferEnd. An empty load or a failing ViewGoTo ends the search.
    if (v.bufferEnd <= areaEnd) {
      const uint32_t next = v.bufferEnd;
      p.ui.StatusLine("searching.....");
      if (ViewGoTo(p, next) != 0 || v.bufferEnd <= v.bufferStart) break;
      from = v.bufferStart;
      continue;
    }
    if (wrapped) break;
    wrapped = true;
    if (ViewGoTo(p, first) != 0) break;
    from = v.bufferStart;
    // The search wraps only once, and the second pass stops at the starting position.
    areaEnd = startPosition;
  }

  if (found) {
    restoreBits();
    if (recordMode) {
      // In record mode a match lands on the start of its record.
      MoveToRecordStart(p, RecordOf(p, found));
    } else {
      // The move to the match runs frozen in the record layout, and the bits are restored before
      // the redraw.
      p.SetState(ViewerFrozen | RecordMode);
      ViewMove(p, int64_t{found} - v.position);
      restoreBits();
      ViewRedraw(p);
      ViewPositionLine(p);
    }
    p.ui.StatusLine("Found");
    return 0;
  }
  // On a miss the starting buffer is reloaded, the window top is moved back, and the cursor is put
  // back only if it is still held and not above the window top.
  ViewGoTo(p, startBuffer);
  restoreBits();
  if (recordMode) {
    MoveToRecordStart(p, startRecord);
  } else {
    ViewMove(p, int64_t{startTop} - v.windowTop);
    if (v.Holds(startPosition) && startPosition >= v.windowTop) v.position = startPosition;
    ViewRedraw(p);
    ViewPositionLine(p);
  }
  p.ui.StatusLine("no match");
  return 0;
}

int ByteSearch(Program& p, bool again) {
  ViewState& v = p.view;
  const uint32_t startPosition = v.position, startBuffer = v.bufferStart, startTop = v.windowTop;
  const uint32_t size = p.file.fileSize;
  uint32_t from = v.position;
  if (!again) {
    std::string text;
    if (p.ui.InputLine(msg::kSearchBytesPrompt, text, static_cast<int>(kSearchAreaLength), 0) == kInputEscaped) return 0;
    v.byteSearchText = text;
  } else {
    from = v.position + 1;
  }
  const char* begin = v.byteSearchText.c_str();
  char* end = nullptr;
  // strtoul in base 16 also accepts a "0x" prefix. When no digit was read, end equals begin.
  const unsigned long number = std::strtoul(begin, &end, 16);
  if (end == begin) {
    p.ui.MessageBox("Invalid input.");
    return 0;
  }
  // Only the low byte counts: "1a2b" searches for 0x2B.
  const uint8_t wanted = static_cast<uint8_t>(number & 0xFF);

  const uint32_t saved = p.StateFlags & ViewModeBits;
  p.SetState(ViewerFrozen);
  p.ui.StatusLine("searching...");
  uint32_t found = 0;
  for (;;) {
    // The scan never goes past the file size, however far the loaded buffer reaches.
    for (uint32_t pos = std::max(from, v.bufferStart); pos < v.bufferEnd && pos <= size; ++pos)
      if (v.At(pos) == wanted) {
        found = pos;
        break;
      }
    // Every byte of the file has been held once the buffer reaches its end.
    if (found || v.bufferEnd > size) break;
    const uint32_t next = v.bufferEnd;
    p.ui.StatusLine("searching.....");
    if (ViewGoTo(p, next) != 0 || v.bufferEnd <= v.bufferStart) break;
    from = v.bufferStart;
  }
  if (found) {
    v.position = found;
    // The window top is put on a 256-byte step counted from bufferStart. With bufferStart 1 and a
    // match at 70001, the top is 1 + 256 * 273 = 69889.
    v.windowTop = v.bufferStart + kBytePage * ((found - v.bufferStart) / kBytePage);
    p.ui.StatusLine("Found");
  } else {
    ViewGoTo(p, startBuffer);
    ViewMove(p, int64_t{startTop} - v.windowTop);
    if (v.Holds(startPosition) && startPosition >= v.windowTop) v.position = startPosition;
    p.ui.StatusLine("no match through EOF");
  }
  // ViewerFrozen is cleared before the saved mode bits come back, so it ends clear even if it was
  // saved as set.
  p.ClearState(ViewerFrozen);
  p.StateFlags = (p.StateFlags & ~ViewModeBits) | saved;
  ViewRedraw(p);
  ViewPositionLine(p);
  return 0;
}

}  // namespace vornhelm
