// ChooseFieldWidth and EnterDecimals: the width and decimals of a field
// being defined over the raw data.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/program.h"
#include "screens/header_build.h"
#include "repair/header_layout.h"
#include "ui/boxes.h"
#include "ui/kit.h"

namespace vornhelm {

namespace {

constexpr int kWidthWindowRows = 8;
constexpr int kWidthWindowColumns = 66;
// With 64 bytes a row, 255 bytes take four rows: 0 to 63 on the first, 192 to 254 on the last.
constexpr int kBytesPerRow = 64;
// The cursor is the width itself and the bytes before it are highlighted, so cursor 255 highlights
// all 255 bytes shown.
constexpr int kShownBytes = 255;
// A descriptor holds the width in one byte.
constexpr int kWidestField = 255;

const std::vector<std::string> kSuggestionText{
    " The suggested field width is indicated by the highlighted region in",
    " the above window.  Press Enter to accept or the right/left arrow keys ",
    " to change",
};
const std::vector<std::string> kNoSuggestionText{"Use cursor keys to set field width, press Enter when done"};

class WidthWindow {
 public:
  WidthWindow(Kit& kit, int window, std::vector<uint8_t> data) : kit_(kit), window_(window), data_(std::move(data)) {}

  // Each byte is drawn raw at row i / 64, column i % 64; cursor 70, for example, highlights the
  // whole first row and six bytes of the second, and puts the screen cursor at row 1, column 6.
  void Draw(int cursor) {
    kit_.ClearWindow(window_);
    for (int i = 0; i < static_cast<int>(data_.size()); ++i) {
      const char byte = static_cast<char>(data_[static_cast<size_t>(i)]);
      kit_.WriteIn(window_, i / kBytesPerRow, i % kBytesPerRow, std::string_view(&byte, 1),
                   i < cursor ? kRoleMenuSelected : kRoleNormal);
    }
    const Window* w = kit_.GetWindow(window_);
    if (w) kit_.screen().SetCursor(w->InnerRow() + cursor / kBytesPerRow, w->InnerColumn() + cursor % kBytesPerRow);
  }

  // The cursor after one event; Enter ends with `done`.
  int Step(const Event& e, int cursor, bool& done) {
    // A press inside the inner area moves the cursor to the clicked byte's index, clamped to 255;
    // any other mouse event leaves it where it is.
    if (e.IsMouse()) {
      const Window* w = kit_.GetWindow(window_);
      if (e.type == Event::Type::kMousePress && w) {
        const int row = e.row - w->InnerRow(), column = e.column - w->InnerColumn();
        if (row >= 0 && row < w->InnerHeight() && column >= 0 && column < kBytesPerRow)
          return Clamp(row * kBytesPerRow + column);
      }
      return cursor;
    }
    switch (e.key) {
      // Up needs a whole row above; Down must stay within 255, so from 200 (200 + 64 = 264) it
      // does nothing; Left and Right stop at 0 and 255.
      case kKeyUp: return cursor >= kBytesPerRow ? cursor - kBytesPerRow : cursor;
      case kKeyDown: return cursor + kBytesPerRow <= kWidestField ? cursor + kBytesPerRow : cursor;
      case kKeyLeft: return Clamp(cursor - 1);
      case kKeyRight: return Clamp(cursor + 1);
      case kKeyEnter: done = true; return cursor;
      default: return cursor;
    }
  }

 private:
  static int Clamp(int cursor) { return std::clamp(cursor, 0, kWidestField); }

  Kit& kit_;
  int window_;
  std::vector<uint8_t> data_;
};

}  // namespace

int ChooseFieldWidth(Program& p, uint32_t recordStart, char letter, int field) {
  if (!p.ui.ScreenKit()) return 0;
  Kit& kit = *p.ui.ScreenKit();
  const FieldDescriptor* d = p.file.fields[static_cast<size_t>(field)];
  const int saved = kit.CurrentWindow();
  const int window = kit.OpenWindow({kCentre, kCentre, kWidthWindowRows, kWidthWindowColumns,
                                     d ? d->Name() : std::string(), true, kRoleNormal});
  // Here the result is 0, while the loop's result below is raised to at least 1.
  if (window < 0) {
    p.ui.MessageBox("Memory Allocation Error, exit VORNHELM and retry");
    return 0;
  }
  const ViewState& v = p.view;
  // During construction the record length is that of the fields defined so far.
  const uint32_t fieldStart = recordStart + p.file.workingHeader.recordLength;
  std::vector<uint8_t> loaded;
  // Bytes are taken only when the view buffer holds the field's start, from there to the buffer's
  // end; otherwise the suggestion is made from an empty span.
  if (v.Holds(fieldStart))
    loaded.assign(v.dataBuffer.begin() + (fieldStart - v.bufferStart), v.dataBuffer.begin() + (v.bufferEnd - v.bufferStart));
  std::optional<uint32_t> suggestion = SuggestFieldWidth(loaded, letter);
  // The suggestion is passed with the record's bytes from recordStart and the current record
  // length, and the call may replace it.
  if (suggestion && v.Holds(recordStart)) {
    const std::span<const uint8_t> record(v.dataBuffer.data() + (recordStart - v.bufferStart), v.bufferEnd - recordStart);
    suggestion = WidthBeforeNextRecord(record, p.file.workingHeader.recordLength, *suggestion);
  }
  // A suggestion above 255 cannot be stored in the width byte, so the cursor starts at 0 and the
  // text without a suggestion is shown.
  const bool suggested = suggestion && *suggestion <= static_cast<uint32_t>(kWidestField);
  // The trim comes after the suggestion, so the suggestion still sees every loaded byte.
  loaded.resize(std::min<size_t>(loaded.size(), kShownBytes));
  WidthWindow width(kit, window, loaded);
  const int help = p.ui.OpenTextWindow(18, 3, 5, 74, suggested ? kSuggestionText : kNoSuggestionText, true);
  int cursor = suggested ? static_cast<int>(*suggestion) : 0;
  for (bool done = false; !done;) {
    width.Draw(cursor);
    cursor = width.Step(kit.DialogEvent(), cursor, done);
  }
  p.ui.CloseTextWindow(help);
  kit.CloseWindow(window);
  kit.SelectWindow(saved);
  // A field of no width would make the header invalid.
  return std::max(cursor, 1);
}

// The prompt repeats until an accepted number passes ConstructionDecimalsError against the width
// byte; text without digits gives 0 through atoi, and a prompt that is not accepted returns
// without a change. With width 3, for example, 2 is refused and 1 is taken.
void EnterDecimals(Program& p, int field) {
  if (!p.ui.ScreenKit()) return;
  FieldDescriptor& d = p.file.fields.Ensure(static_cast<size_t>(field));
  for (;;) {
    std::string text;
    PromptSpec spec;
    spec.row = 18;
    spec.prompt = "Enter new number of decimal places: ";
    spec.maxLength = 2;
    const int result = PromptInput(*p.ui.ScreenKit(), spec, text);
    if (!(result & kPromptAccepted)) return;
    const int decimals = std::atoi(text.c_str());
    const std::string error = ConstructionDecimalsError(decimals, d.WidthByte());
    if (error.empty()) {
      d.SetDecimals(static_cast<uint8_t>(decimals));
      p.SetState(HeaderDirty);
      return;
    }
    p.ui.MessageBox(error);
  }
}

}  // namespace vornhelm
