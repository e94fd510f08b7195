// BuildHeader: the construction loop with its menu `crea_hdr_menu`.
#include "screens/header_build.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dbf/data_file_access.h"
#include "program/program.h"
#include "repair/header_layout.h"
#include "repair/header_versions.h"
#include "screens/header_before.h"
#include "screens/version_list.h"
#include "ui/boxes.h"
#include "ui/kit.h"
#include "ui/message_numbers.h"
#include "viewer/record_form.h"

namespace vornhelm {

namespace {

constexpr uint32_t kBuildClears = CharView | ByteEditMode | UnzapRunning | RecordMode | HeaderBuildMode | MemoView;
constexpr uint8_t kPendingWidth = 255;
constexpr size_t kNameLength = 10;
constexpr int kInputRow = 18;  // where the program's input lines stand

enum BuildCommand : int {
  kNoCommand = 0,
  kBack = 1,
  kForward = 2,
  kStartField = 3,
  kTakeBack = 4,
  kFinish = 5,
  kShowScreen = 6,
  // Keys of the bar without items of their own: the record start moved by
  // the old header's record length, or by a field descriptor.
  kBackRecord = 7,
  kForwardRecord = 8,
  kBackDescriptor = 9,
  kForwardDescriptor = 10,
  kEscaped = -1,
};

constexpr int kMostFields = 1024;  // the widest dialect's field limit

// One more line under the guidance: the keys that slide the start (the
// window's inside is 72 columns wide).
const std::string kKeysLine = " Left/Right slide a byte, Ctrl+Left/Right a field, PgUp/PgDn a record.";

const std::vector<std::string> kGuidance{
    " The beginning of the file is displayed above.  To start building a",
    " header, execute the \"slide Left\" option until the first readable data",
    " is positioned just to the right of the \"FIELD1\" prompt. Then press",
    " Enter and select \"start Field\" to define field type and name. After",
    " you have defined all fields for a single record, select the \"Finish\"",
    " option.",
};

std::string FieldName(int n) { return "FIELD" + std::to_string(n); }

FieldDescriptor PendingField(int n) {
  FieldDescriptor d;
  d.SetName(FieldName(n));
  d.SetType('C');
  d.SetWidth(kPendingWidth);
  return d;
}

class Construction {
 public:
  explicit Construction(Program& p) : p_(p), kit_(*p.ui.ScreenKit()) {}

  int Run(Menu& menu) {
    for (;;) {
      Pass();
      const int command = RunOnce(menu);
      // The record start is fixed from the first field on.
      if (started_ && IsMove(command)) continue;
      switch (command) {
        case kBack: MoveStart(-1); continue;
        case kForward: MoveStart(1); continue;
        case kBackRecord: MoveStart(-static_cast<int64_t>(OldRecordLength())); continue;
        case kForwardRecord: MoveStart(OldRecordLength()); continue;
        case kBackDescriptor: MoveByDescriptors(-1); continue;
        case kForwardDescriptor: MoveByDescriptors(1); continue;
        case kShowScreen: ShowMainScreen(); continue;
        case kStartField:
          if (!started_) {
            menu.Enable(kBack, false);
            menu.Enable(kForward, false);
            started_ = true;
          }
          DefineField();
          break;
        case kTakeBack: TakeBack(); break;
        case kFinish: Finish(); return kBuildFinished;
        case kEscaped: {
          // The question stands alone on the screen, with help of its own.
          CloseGuidance();
          p_.ui.PushHelp(kHelpAbandon);
          const int answer = p_.ui.Confirm(msg::kAbandonBuildQuestion, kCentred, kCentred, 0);
          p_.ui.PopHelp();
          if (answer == kConfirmYes) return kBuildAbandoned;
          break;
        }
        default: break;
      }
      p_.file.workingHeader.headerLength = ConstructedHeaderLength(p_.file.fileKind, n_ - 1, p_.file.layout.dialect);
    }
  }

  void Close() {
    CloseGuidance();
    CloseRecordForm(p_);
  }

 private:
  ViewState& View() { return p_.view; }

  // Stores the pending field as entry n and shows the data cut into fields.
  void Pass() {
    p_.file.fields.Ensure(static_cast<size_t>(n_)) = PendingField(n_);
    p_.file.fieldCount = n_;
    ++p_.file.fieldGeneration;
    SetUpRecordStructures(p_);
    Display();
  }

  void Display() {
    if (!p_.view.recordForm) OpenRecordForm(p_);
    CloseGuidance();
    ViewState& v = View();
    if (v.recordForm) {
      const uint8_t* record = v.Holds(start_) ? &v.At(start_) : nullptr;
      ViewShowRecord(p_, *v.recordForm, record, record ? v.bufferEnd - start_ : 0);
    }
    if (!guidanceShown_) {
      std::vector<std::string> lines = kGuidance;
      lines.emplace_back();
      lines.push_back(kKeysLine);
      guidance_ = p_.ui.OpenTextWindow(13, 3, 10, 74, lines, true);
      guidanceShown_ = true;
    }
  }

  void CloseGuidance() {
    if (guidance_ >= 0) p_.ui.CloseTextWindow(guidance_);
    guidance_ = -1;
  }

  int RunOnce(Menu& menu) {
    int chosen = kNoCommand;
    RunMenu(kit_, menu, [&](MenuCall& call) {
      chosen = (call.flags & kMenuEscaped) ? kEscaped : call.code;
      return kMenuLeave;
    });
    return chosen;
  }

  static bool IsMove(int command) {
    return command == kBack || command == kForward || (command >= kBackRecord && command <= kForwardDescriptor);
  }

  // A step the data loaded cannot take stops at its edge, with the edge's
  // status; a step of 0 (no record length known) says so.
  void MoveStart(int64_t step) {
    ViewState& v = View();
    if (step == 0) {
      p_.ui.StatusLine("no record length in the old header");
    } else if (step < 0 && start_ <= v.bufferStart) {
      p_.ui.StatusLine("at beginning of file");
    } else if (step > 0 && start_ + 1 >= v.bufferEnd) {
      p_.ui.StatusLine("at end of header");
    } else {
      start_ = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{start_} + step, v.bufferStart, v.bufferEnd - 1));
    }
  }

  // To the next (or the previous) place where a header of whole field
  // descriptors of the kind chosen would end, whose byte can begin a record
  // (a blank or an asterisk): over an old header in a key or two.
  void MoveByDescriptors(int direction) {
    const ViewState& v = View();
    std::optional<uint32_t> found;
    for (int fields = 0; fields < kMostFields; ++fields) {
      const uint32_t at = ConstructedHeaderLength(p_.file.fileKind, fields) + 1u;  // after the header
      if (at >= v.bufferEnd || (direction < 0 && at >= start_)) break;
      if (at < v.bufferStart || (direction > 0 && at <= start_)) continue;
      const uint8_t byte = v.dataBuffer[at - v.bufferStart];
      if (byte != ' ' && byte != '*') continue;
      found = at;
      if (direction > 0) break;  // backwards the last one before the start wins
    }
    if (found) start_ = *found;
    else p_.ui.StatusLine(direction < 0 ? "at beginning of file" : "at end of header");
  }

  // The record length the header held before construction, when it can be one.
  uint32_t OldRecordLength() {
    const uint32_t length = p_.file.fileHeader.recordLength;
    return length >= 2 && length < View().bufferEnd - View().bufferStart ? length : 0;
  }

  void ShowMainScreen() {
    Close();
    kit_.ClearBottomRow();
    kit_.Write(kit_.BottomRow(), 0, " Press Enter to continue ", kRoleStatus);
    while (kit_.ReadEvent().key != kKeyEnter) {
    }
    kit_.ClearBottomRow();
  }

  FieldDescriptor& Pending() { return p_.file.fields.Ensure(static_cast<size_t>(n_)); }

  void DefineField() {
    std::vector<std::string> types{"C - Character", "N - Numeric  ", "L - Logical  ", "F - Float    ",
                                   "M - Memo     ", "D - Date     "};
    if (p_.file.workingHeader.version == kVersionFoxProMemo) types.emplace_back("G - General  ");
    // The binary types of today's dialects, each of its fixed width.
    if (p_.file.layout.dialect == TableDialect::kVisualFoxPro)
      types.insert(types.end(), {"G - General  ", "I - Integer  ", "B - Double   ", "Y - Currency ", "T - DateTime "});
    if (p_.file.layout.dialect == TableDialect::kDbase7)
      types.insert(types.end(), {"I - Integer  ", "+ - Autoinc  ", "O - Double   ", "@ - Timestamp"});
    p_.ui.StatusLine("Select field type with mouse, or highlight and press Enter");
    PickListSpec spec;
    spec.width = 19;
    spec.height = static_cast<int>(types.size()) + 2;
    const int chosen = RunPickList(kit_, types, spec);
    p_.ui.StatusLine("");
    if (chosen >= 0) SetType(types[static_cast<size_t>(chosen)][0]);
    NameField();
    ReleaseRecordStructures(p_, false);
    CloseRecordForm(p_);
    SetRecordLength(recordLength_ + Pending().WidthByte());
    ++n_;
  }

  void SetType(char letter) {
    FieldDescriptor& d = Pending();
    switch (letter) {
      case 'D': Fixed(d, 'D', 8); break;
      case 'L': Fixed(d, 'L', 1); break;
      case 'M': Fixed(d, 'M', p_.file.layout.dialect == TableDialect::kVisualFoxPro ? 4 : 10); break;
      case 'G': Fixed(d, 'G', p_.file.layout.dialect == TableDialect::kVisualFoxPro ? 4 : 10); break;
      case 'I':
      case '+': Fixed(d, letter, 4); break;
      case 'B':
      case 'Y':
      case 'T':
      case 'O':
      case '@': Fixed(d, letter, 8); break;
      case 'N':
      case 'F':
        d.SetType(static_cast<uint8_t>(letter));
        d.SetWidth(static_cast<uint8_t>(ChooseFieldWidth(p_, start_, 'N', n_)));
        EnterDecimals(p_, n_);
        break;
      default:
        d.SetType('C');
        d.SetWidth(static_cast<uint8_t>(ChooseFieldWidth(p_, start_, 'C', n_)));
        break;
    }
  }

  void Fixed(FieldDescriptor& d, char type, uint8_t width) {
    d.SetType(static_cast<uint8_t>(type));
    d.SetWidth(width);
    p_.ui.StatusLine("Width set to " + std::to_string(width));
  }

  // The name is edited in place, starting from FIELDn; an empty answer
  // keeps FIELDn, since a field without a name makes the header invalid.
  void NameField() {
    FieldDescriptor& d = Pending();
    std::string name = d.Name();
    PromptSpec spec;
    spec.row = kInputRow;
    spec.prompt = kit_.AppMessage(msg::kFieldNamePrompt);
    spec.maxLength = static_cast<int>(kNameLength);
    spec.editFlags = kEditUpperCase | kEditSpaceToUnderscore;
    p_.ui.PushHelp(kHelpFieldName);
    const int result = PromptInput(kit_, spec, name);
    p_.ui.PopHelp();
    if ((result & kPromptAccepted) && !name.empty()) d.SetName(name.substr(0, kNameLength));
  }

  void TakeBack() {
    if (n_ <= 1) return;
    p_.file.fields.Clear(static_cast<size_t>(n_));
    --n_;
    SetRecordLength(recordLength_ - Pending().WidthByte());
    ReleaseRecordStructures(p_, false);
  }

  void SetRecordLength(uint32_t length) {
    recordLength_ = length;
    p_.file.workingHeader.recordLength = static_cast<uint16_t>(length);
  }

  void Finish() {
    p_.file.fields.Clear(static_cast<size_t>(n_));
    --n_;
    DbfHeader& h = p_.file.workingHeader;
    const uint8_t version = h.version;
    h = DbfHeader{};
    h.version = version;
    SetToday(h);
    h.headerLength = ConstructedHeaderLength(p_.file.fileKind, n_, p_.file.layout.dialect);
    h.recordLength = static_cast<uint16_t>(recordLength_);
    p_.file.fieldCount = n_;
    ++p_.file.fieldGeneration;
    ReleaseRecordStructures(p_, false);
    p_.file.terminatorByte = kHeaderTerminator;
    p_.DamageFlags &= ~BadRecordLength;
    p_.SetState(HeaderValid);
  }

  Program& p_;
  Kit& kit_;
  uint32_t start_ = p_.view.position;
  int n_ = 1;
  uint32_t recordLength_ = 1;
  bool started_ = false;
  bool guidanceShown_ = false;
  int guidance_ = -1;
};

// Step 5: the header emptied but for its version byte, dated today, with
// the deletion flag as its only entry.
void StartHeader(Program& p) {
  DbfHeader& h = p.file.workingHeader;
  const uint8_t version = h.version;
  h = DbfHeader{};
  h.version = version;
  SetToday(h);
  h.recordLength = 1;
  p.file.fields.Ensure(0) = FieldDescriptor::DeleteFlag();
  p.file.fieldCount = 1;
}

}  // namespace

int BuildHeader(Program& p) {
  p.ui.PushHelp(kHelpChooseVersion);
  p.ClearState(kBuildClears);
  p.SetState(HeaderBuildMode);
  const bool frozen = p.State(ViewerFrozen);
  p.ClearState(ViewerFrozen);
  const int saved = p.ui.ScreenKit() ? p.ui.ScreenKit()->CurrentWindow() : -1;
  const HeaderBefore before(p);
  auto leave = [&](int result) {
    if (result != kBuildFinished) before.Restore(p);
    p.ClearState(kBuildClears);
    if (frozen) p.SetState(ViewerFrozen);
    if (p.ui.ScreenKit()) p.ui.ScreenKit()->SelectWindow(saved);
    return result;
  };

  const int chosen = ChooseVersion(p);
  p.ui.PopHelp();
  if (chosen != 0) return leave(kBuildAbandoned);
  if (p.file.fileKind == kKindDbase2) {
    p.ui.MessageBox("Function not Yet Implemented,Sorry");
    return leave(kBuildAbandoned);
  }

  p.ui.PushHelp(kHelpConstruction);
  p.DamageFlags = (p.DamageFlags & ~HeaderDamageMask) | BadRecordLength;
  p.ClearState(HeaderValid);  // valid again only when finished
  ReleaseRecordStructures(p, true);
  StartHeader(p);
  std::optional<Menu> menu = p.ui.ScreenKit() ? p.ui.ScreenKit()->LoadMenu("crea_hdr_menu") : std::nullopt;
  if (!menu) {
    p.ui.MessageBox("ERROR: Unable to read menu.");
    p.ui.PopHelp();
    return leave(kBuildMenuMissing);
  }
  Construction construction(p);
  const int result = construction.Run(*menu);
  construction.Close();
  p.ui.PopHelp();
  return leave(result);
}

}  // namespace vornhelm
