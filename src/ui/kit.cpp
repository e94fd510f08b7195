/*
 * Kit keeps the library of menus, forms and messages, the field procedures bound by name, a list
 * of windows drawn as screen layers, the status bar and a queue of pending keys. OpenWindow clamps
 * or centres a window, adds its layer, draws its frame and selects it. CloseWindow removes the
 * layer and, if the closed window was current, selects the last window in the list. ReadEvent
 * serves queued keys before asking the terminal. DialogEvent builds on ReadEvent by handling F1
 * help and the quit key itself and hiding the busy sign while it waits.
 */
#include "ui/kit.h"

#include <algorithm>

#include "ui/cp437.h"

namespace vornhelm {
namespace {

// These are fallbacks for system texts missing from the library; an unknown number gives an empty
// string.
std::string DefaultSystemText(int number) {
  switch (number) {
    case kSysYes: return "Yes";
    case kSysNo: return "No";
    case kSysQuitQuestion: return "Do you really want to leave";
    case kSysWorking: return "Working, please wait...";
    case kSysBusy: return " Busy ";
    case kSysPressAnyKey: return "Press any key to continue";
    case kSysHelpTitle: return "Help";
    case kSysNoHelp: return "There is no help for this screen.";
    case kSysHelpKeys: return "Up/Down/PgUp/PgDn scroll, Esc closes";
    case kSysOk: return "OK";
    default: return "";
  }
}

}  // namespace

Kit::Kit(Terminal& terminal) : terminal_(terminal) {}

std::optional<Menu> Kit::LoadMenu(std::string_view name) const {
  auto it = library_.menus.find(std::string(name));
  if (it == library_.menus.end()) return std::nullopt;
  return it->second;
}

std::optional<Form> Kit::LoadForm(std::string_view name) const {
  auto it = library_.forms.find(std::string(name));
  if (it == library_.forms.end()) return std::nullopt;
  return it->second;
}

std::string Kit::AppMessage(int number) const {
  auto it = library_.messages.find(number);
  if (it != library_.messages.end()) return it->second;
  return "Application message " + std::to_string(number) + " is missing from the library.";
}

std::string Kit::Message(int number) const {
  // Message numbers -2 to -11 are user slots 0 to 9 (-2 is 0, -11 is 9). Every other number is
  // looked up in the library.
  if (number <= -2 && number >= -11) return slots_[static_cast<size_t>(-number - 2)];
  return AppMessage(number);
}

std::string Kit::SystemText(int number) const {
  auto it = library_.systemMessages.find(number);
  if (it != library_.systemMessages.end()) return it->second;
  return DefaultSystemText(number);
}

void Kit::SetUserMessage(int slot, std::string text) {
  // A slot number outside -2 to -11 is ignored.
  if (slot <= -2 && slot >= -11) slots_[static_cast<size_t>(-slot - 2)] = std::move(text);
}

void Kit::Bind(std::string name, FieldProcedure procedure) {
  procedures_[std::move(name)] = std::move(procedure);
}

const FieldProcedure* Kit::Procedure(std::string_view name) const {
  // An empty name means no procedure is bound for that slot.
  if (name.empty()) return nullptr;
  auto it = procedures_.find(name);
  return it == procedures_.end() ? nullptr : &it->second;
}

void Kit::BindFormSetup(std::string formName, std::function<void(Form&)> setup) {
  formSetups_[std::move(formName)] = std::move(setup);
}

void Kit::SetUpForm(Form& form) const {
  auto it = formSetups_.find(form.name);
  if (it != formSetups_.end()) it->second(form);
}

int Kit::OpenWindow(const WindowSpec& spec) {
  // Past kMaxWindows no window opens and -1 is returned; callers such as ShowHelp test for it.
  if (static_cast<int>(windows_.size()) >= kMaxWindows) return -1;
  const int height = std::min(spec.height, Rows());
  const int width = std::min(spec.width, Columns());
  // A bordered window needs at least 2 rows and 2 columns, after being shrunk to fit the screen.
  if (height < (spec.border ? 2 : 1) || width < (spec.border ? 2 : 1)) return -1;
  Window w;
  w.id = nextWindowId_++;
  w.height = height;
  w.width = width;
  // On 25 rows a window of height 7 is centred at row 9. Explicit positions are clamped so the
  // whole window stays on screen.
  w.row = spec.row == kCentre ? (Rows() - height) / 2 : std::clamp(spec.row, 0, Rows() - height);
  w.column = spec.column == kCentre ? (Columns() - width) / 2
                                    : std::clamp(spec.column, 0, Columns() - width);
  w.border = spec.border;
  w.role = spec.role;
  w.title = spec.title;
  screen_.AddLayer(w.id, w.row, w.column, w.height, w.width, spec.atBottom);
  // Windows opened at the bottom go to the front of the list, so CloseWindow's choice of back()
  // lands on a window above them.
  if (spec.atBottom)
    windows_.insert(windows_.begin(), w);
  else
    windows_.push_back(w);
  screen_.FillIn(w.id, w.row, w.column, w.height, w.width, ' ', Attr(w.role));
  DrawFrame(w.id);
  // The new window becomes current; callers that want to keep drawing elsewhere must reselect, as
  // WorkingNotice does.
  SelectWindow(w.id);
  return w.id;
}

void Kit::DrawFrame(int id) {
  const Window* win = GetWindow(id);
  if (!win || !win->border) return;
  const uint8_t a = Attr(kRoleBorder);
  const int bottom = win->row + win->height - 1, right = win->column + win->width - 1;
  // Edges leave out their end cells (width - 2, height - 2), and the corners are drawn over those
  // cells afterwards.
  screen_.FillIn(id, win->row, win->column + 1, 1, win->width - 2, kBoxHorizontal, a);
  screen_.FillIn(id, bottom, win->column + 1, 1, win->width - 2, kBoxHorizontal, a);
  screen_.FillIn(id, win->row + 1, win->column, win->height - 2, 1, kBoxVertical, a);
  screen_.FillIn(id, win->row + 1, right, win->height - 2, 1, kBoxVertical, a);
  screen_.PutIn(id, win->row, win->column, kBoxTopLeft, a);
  screen_.PutIn(id, win->row, right, kBoxTopRight, a);
  screen_.PutIn(id, bottom, win->column, kBoxBottomLeft, a);
  screen_.PutIn(id, bottom, right, kBoxBottomRight, a);
  if (!win->title.empty()) WriteTitle(*win);
}

void Kit::CloseWindow(int id) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Window& w) { return w.id == id; });
  if (it == windows_.end()) return;
  screen_.RemoveLayer(id);
  windows_.erase(it);
  // The selection changes only when the closed window was the current one; -1 means no window is
  // left.
  if (current_ == id) SelectWindow(windows_.empty() ? -1 : windows_.back().id);
}

const Window* Kit::GetWindow(int id) const {
  for (const Window& w : windows_)
    if (w.id == id) return &w;
  return nullptr;
}

void Kit::WriteIn(int id, int row, int column, std::string_view text, int role) {
  const Window* w = GetWindow(id);
  // Coordinates are inside the border. Rows outside the inner area are ignored, and text is cut to
  // the room left in the row.
  if (!w || row < 0 || row >= w->InnerHeight() || column < 0) return;
  const int room = w->InnerWidth() - column;
  if (room <= 0) return;
  if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<size_t>(room));
  screen_.WriteIn(id, w->InnerRow() + row, w->InnerColumn() + column, text, Attr(role));
}

void Kit::ClearWindow(int id) {
  const Window* w = GetWindow(id);
  if (!w) return;
  screen_.FillIn(id, w->InnerRow(), w->InnerColumn(), w->InnerHeight(), w->InnerWidth(), ' ',
                 Attr(w->role));
}

void Kit::DrawTitle(int id, std::string_view title) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Window& w) { return w.id == id; });
  if (it == windows_.end()) return;
  it->title = title;
  WriteTitle(*it);
}

void Kit::WriteTitle(const Window& w) {
  // The title is padded with a space on each side, cut to width - 4 and centred. For example,
  // "Help" in a 20-wide window becomes " Help " (6 cells) at column + 7.
  if (!w.border || w.width < 6) return;
  std::string t(1, ' ');
  t.append(w.title).push_back(' ');
  if (static_cast<int>(t.size()) > w.width - 4) t.resize(static_cast<size_t>(w.width - 4));
  screen_.WriteIn(w.id, w.row, w.column + (w.width - static_cast<int>(t.size())) / 2, t,
                  Attr(kRoleTitle));
}

void Kit::SetStatusBar(std::string left, std::string right) {
  statusLeft_ = std::move(left);
  statusRight_ = std::move(right);
}

void Kit::DrawStatusBar() {
  ClearBottomRow();
  Write(BottomRow(), 1, statusLeft_, kRoleStatus);
  // The right-hand text ends one column before the last column, and it is skipped when it would
  // start at column 0 or before.
  const int at = Columns() - 1 - static_cast<int>(statusRight_.size());
  if (!statusRight_.empty() && at > 0) Write(BottomRow(), at, statusRight_, kRoleStatus);
  // ClearBottomRow also wiped the busy sign, so it is drawn again.
  if (busy_) SetBusy(true);
}

void Kit::SetBusy(bool shown) {
  busy_ = shown;
  const std::string text = SystemText(kSysBusy);
  // The busy text is right-aligned against the last column, inside the area that the status text's
  // right part avoids.
  const int at = Columns() - static_cast<int>(text.size());
  if (shown)
    Write(BottomRow(), at, text, kRoleBusy);
  else
    ClearRow(BottomRow(), at, static_cast<int>(text.size()));
  Refresh();
}

void Kit::WorkingNotice(bool shown) {
  // The notice is opened only once; workingWindow_ is -1 while none is shown. The previous
  // selection is restored so later writes go to the caller's window.
  if (shown && workingWindow_ < 0) {
    const int previous = current_;
    const std::string text = SystemText(kSysWorking);
    workingWindow_ = OpenWindow({kCentre, kCentre, 3, static_cast<int>(text.size()) + 6, "", true,
                                 kRoleNormal});
    WriteIn(workingWindow_, 0, 2, text, kRoleNormal);
    SelectWindow(previous);
    Refresh();
  } else if (!shown && workingWindow_ >= 0) {
    const int previous = current_;
    CloseWindow(workingWindow_);
    workingWindow_ = -1;
    // The previous window may have been closed meanwhile, so it is reselected only if it still
    // exists.
    if (GetWindow(previous)) SelectWindow(previous);
  }
}

Event Kit::ReadEvent() {
  // Queued keys return at once, without showing the screen or waiting.
  if (!queue_.empty()) {
    const int key = queue_.front();
    queue_.pop_front();
    return Event::KeyEvent(key);
  }
  terminal_.Show(screen_);
  return terminal_.WaitEvent();
}

Event Kit::DialogEvent() {
  // A dialog waits for the user, not the program: the busy sign goes while
  // it waits and comes back for the work that follows.
  const bool wasBusy = busy_;
  // The busy sign is cleared only when a real wait follows. With a queued key the read returns
  // immediately, and hiding the sign would only flicker.
  if (wasBusy && queue_.empty()) SetBusy(false);
  struct Restore {
    Kit& kit;
    bool busy;
    ~Restore() {
      // The destructor runs on every return, and it leaves the sign alone if something has already
      // set it again.
      if (busy && !kit.busy_) kit.SetBusy(true);
    }
  } restore{*this, wasBusy};
  for (;;) {
    const Event e = ReadEvent();
    // F1 and the quit key are consumed here and never reach the caller. The inHelp_ and inQuit_
    // flags keep either one from nesting inside itself.
    if (e.IsKey() && e.key == kKeyF1 && !inHelp_) {
      ShowHelp();
      continue;
    }
    if (e.IsKey() && e.key == kKeyQuit && quitHandler_ && !inQuit_) {
      inQuit_ = true;
      quitHandler_();
      inQuit_ = false;
      continue;
    }
    return e;
  }
}

bool Kit::KeyWaiting() { return !queue_.empty() || terminal_.EventWaiting(); }

const HelpText* Kit::HelpFor(int context) const {
  auto it = help_.texts.find(context);
  return it == help_.texts.end() ? nullptr : &it->second;
}

}  // namespace vornhelm
