#pragma once
// The text-mode kit: one object that owns the screen, the window stack, the
// palettes, the key queue, help contexts, messages and the bound procedures,
// and reads events from a terminal front. Dialogs (menus, forms, boxes, pick
// lists) are free functions over a Kit; each is modal and reads events until
// it is done.
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form.h"
#include "ui/keys.h"
#include "ui/library.h"
#include "ui/menu.h"
#include "ui/palette.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/terminal.h"

namespace vornhelm {

constexpr int kCentre = 255;  // row or column argument that centres a window

// The kit's own messages (the library may reword them with `system N`).
enum SystemMessage : int {
  kSysYes = 1,
  kSysNo = 2,
  kSysQuitQuestion = 3,
  kSysWorking = 4,
  kSysBusy = 5,
  kSysPressAnyKey = 6,
  kSysHelpTitle = 7,
  kSysNoHelp = 8,
  kSysHelpKeys = 9,
  kSysOk = 10,
};

struct WindowSpec {
  int row = kCentre, column = kCentre, height = 0, width = 0;
  std::string title;
  bool border = true;
  int role = kRoleNormal;  // fill attribute
  // Opens beneath every open window: a background such as an information
  // panel that dialogs must stay above.
  bool atBottom = false;
};

struct Window {
  int id = -1;
  int row = 0, column = 0, height = 0, width = 0;
  bool border = true;
  int role = kRoleNormal;
  std::string title;
  // The inside (within the border, if any).
  int InnerRow() const { return row + (border ? 1 : 0); }
  int InnerColumn() const { return column + (border ? 1 : 0); }
  int InnerHeight() const { return height - (border ? 2 : 0); }
  int InnerWidth() const { return width - (border ? 2 : 0); }
};

class Kit {
 public:
  static constexpr int kMaxWindows = 40;

  explicit Kit(Terminal& terminal);

  Screen& screen() { return screen_; }
  int Rows() const { return screen_.Rows(); }
  int Columns() const { return screen_.Columns(); }
  int StatusRow() const { return Rows() - 2; }
  int BottomRow() const { return Rows() - 1; }

  // --- Library and help ---------------------------------------------------
  void SetLibrary(Library library) { library_ = std::move(library); }
  void SetHelpFile(HelpFile help) { help_ = std::move(help); }
  std::optional<Menu> LoadMenu(std::string_view name) const;
  std::optional<Form> LoadForm(std::string_view name) const;
  // Application message `number`, or a user slot (-2 .. -11).
  std::string Message(int number) const;
  std::string AppMessage(int number) const;
  std::string SystemText(int number) const;
  void SetUserMessage(int slot, std::string text);

  // --- Bound procedures ---------------------------------------------------
  void Bind(std::string name, FieldProcedure procedure);
  const FieldProcedure* Procedure(std::string_view name) const;
  // Called with a library form each time a menu item is about to run it, so
  // the program can fill it from its state.
  void BindFormSetup(std::string formName, std::function<void(Form&)> setup);
  void SetUpForm(Form& form) const;

  // --- Palettes and attributes --------------------------------------------
  uint8_t Attr(int role) const { return palettes_.Attr(role); }
  int SelectPalette(int number) { return palettes_.Select(number); }
  int CurrentPalette() const { return palettes_.Current(); }
  void PushAttributeSet(int set) { palettes_.PushSet(set); }
  void PopAttributeSet() { palettes_.PopSet(); }

  // --- Windows -------------------------------------------------------------
  // Opens a window (row/column 255 centre it), a layer of the screen of its
  // own: closing it shows what the windows left draw. Returns its id, or -1
  // when it cannot open.
  int OpenWindow(const WindowSpec& spec);
  void CloseWindow(int id);
  // A blank borderless window from `firstRow` to the bottom of the screen,
  // across it: the ground of a screen of its own (an editor, a report)
  // that hides what lies beneath until it closes.
  int OpenBackdrop(int firstRow) {
    return OpenWindow({firstRow, 0, Rows() - firstRow, Columns(), "", false, kRoleNormal});
  }
  const Window* GetWindow(int id) const;
  int CurrentWindow() const { return current_; }
  // The current window is where writes by screen position go (see Screen).
  void SelectWindow(int id) {
    current_ = id;
    screen_.SetTarget(id);
  }
  // Writes inside window `id` (row and column count from its inside); text
  // is clipped at its right edge.
  void WriteIn(int id, int row, int column, std::string_view text, int role);
  void ClearWindow(int id);
  void DrawTitle(int id, std::string_view title);
  // Draws window `id`'s border and title again (a window redrawn whole
  // after outside writes marred it).
  void DrawFrame(int id);

  // Writing on the screen by role.
  void Write(int row, int column, std::string_view text, int role) {
    screen_.Write(row, column, text, Attr(role));
  }
  void ClearRow(int row, int column, int width, int role = kRoleStatus) {
    screen_.Fill(row, column, 1, width, ' ', Attr(role));
  }
  void ClearBottomRow() { ClearRow(BottomRow(), 0, Columns()); }

  // --- Status bar, busy indicator, working notice --------------------------
  void SetStatusBar(std::string left, std::string right);
  void DrawStatusBar();
  void SetBusy(bool shown);
  bool Busy() const { return busy_; }
  void WorkingNotice(bool shown);

  // --- Events ---------------------------------------------------------------
  void QueueKey(int key) { queue_.push_back(key); }
  size_t QueuedKeys() const { return queue_.size(); }
  // The next event: a queued key first, else one from the terminal (after
  // showing the screen).
  Event ReadEvent();
  // Like ReadEvent, but F1 shows help and the quit key asks to leave; dialogs
  // read through this.
  Event DialogEvent();
  bool KeyWaiting();
  // Shows the screen without waiting.
  void Refresh() { terminal_.Show(screen_); }

  // The quit key's handler (the program decides what leaving means).
  void SetQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

  // --- Help --------------------------------------------------------------
  void PushHelp(int context) { helpStack_.push_back(context); }
  void PopHelp() {
    if (!helpStack_.empty()) helpStack_.pop_back();
  }
  void SetDefaultHelp(int context) { defaultHelp_ = context; }
  int CurrentHelp() const { return helpStack_.empty() ? defaultHelp_ : helpStack_.back(); }
  size_t HelpDepth() const { return helpStack_.size(); }
  const HelpText* HelpFor(int context) const;
  int HelpOfQuestion(std::string_view question) const { return help_.ContextOfQuestion(question); }
  void ShowHelp();

  // --- Lists and the record form -------------------------------------------
  ListContexts& Lists() { return lists_; }
  // Whether the record form's fields are fixed-width byte fields now.
  void SetRecordModeQuery(std::function<bool()> query) { recordMode_ = std::move(query); }
  bool RecordMode() const { return recordMode_ && recordMode_(); }

 private:
  void WriteTitle(const Window& w);

  Screen screen_;
  Terminal& terminal_;
  Palettes palettes_;
  Library library_;
  HelpFile help_;
  std::map<std::string, FieldProcedure, std::less<>> procedures_;
  std::map<std::string, std::function<void(Form&)>, std::less<>> formSetups_;
  std::array<std::string, 10> slots_;
  std::vector<Window> windows_;
  int nextWindowId_ = 0;
  int current_ = -1;
  std::deque<int> queue_;
  std::vector<int> helpStack_;
  int defaultHelp_ = 0;
  bool inHelp_ = false;
  bool inQuit_ = false;
  std::function<void()> quitHandler_;
  std::string statusLeft_, statusRight_;
  bool busy_ = false;
  int workingWindow_ = -1;
  ListContexts lists_;
  std::function<bool()> recordMode_;
};

// A backdrop (Kit::OpenBackdrop) for the life of a scope.
class Backdrop {
 public:
  Backdrop(Kit& kit, int firstRow) : kit_(kit), id_(kit.OpenBackdrop(firstRow)) {}
  ~Backdrop() { kit_.CloseWindow(id_); }
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

 private:
  Kit& kit_;
  int id_;
};

}  // namespace vornhelm
