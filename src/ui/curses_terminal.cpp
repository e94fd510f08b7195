#include "ui/curses_terminal.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <curses.h>

#include "ui/cp437.h"
#include "ui/key_sequences.h"

// The wide-character calls exist only in the wide ncurses library; with the
// narrow one linked they stay null and the front draws with stand-ins.
#pragma weak setcchar
#pragma weak wadd_wch
#pragma weak wget_wch

namespace vornhelm {
namespace {

// How long the bytes of one key sequence may lie apart: short, so that Esc
// answers at once, and ample for a local or remote terminal, which sends a
// sequence in one write.
constexpr int kEscapeDelayMs = 25;

// PC colour numbers (blue = 1, red = 4) to curses colour numbers.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

chtype NarrowGlyph(uint8_t ch) {
  switch (ch) {
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xDA: case 0xC9: return ACS_ULCORNER;
    case 0xBF: case 0xBB: return ACS_URCORNER;
    case 0xC0: case 0xC8: return ACS_LLCORNER;
    case 0xD9: case 0xBC: return ACS_LRCORNER;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: return ACS_BLOCK;
    default: return static_cast<chtype>(static_cast<unsigned char>(Cp437ToAscii(ch)));
  }
}

// The bytes after an Escape, each waited for no longer than the Escape delay.
class CursesBytes : public KeyByteSource {
 public:
  int Next() override {
    timeout(kEscapeDelayMs);
    if (&wget_wch != nullptr) {
      wint_t ch = 0;
      const int got = wget_wch(stdscr, &ch);
      if (got == ERR) return -1;
      if (got == KEY_CODE_YES) {  // a key the library decoded: it is read next
        ungetch(static_cast<int>(ch));
        return -1;
      }
      return static_cast<int>(ch);
    }
    const int ch = getch();
    if (ch == ERR) return -1;
    if (ch >= KEY_MIN) {
      ungetch(ch);
      return -1;
    }
    return ch;
  }
  void PushBack(int byte) override { ungetch(byte); }
};

}  // namespace

bool CursesTerminal::Wide() { return &setcchar != nullptr && &wadd_wch != nullptr; }

CursesTerminal::CursesTerminal() {
  std::setlocale(LC_ALL, "");
  set_escdelay(kEscapeDelayMs);
  initscr();
  cbreak();  // Ctrl-C stays a signal: the program treats it as Ctrl-Break
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED, nullptr);
  mouseinterval(0);  // press and release arrive as events of their own
  // NO_COLOR (set and not empty) asks for no colours: bright and reverse
  // video still tell the roles apart.
  const char* noColour = std::getenv("NO_COLOR");
  if (has_colors() && !(noColour && *noColour)) {
    start_color();
    colour_ = COLOR_PAIRS > 64;
    if (colour_)
      for (short bg = 0; bg < 8; ++bg)
        for (short fg = 0; fg < 8; ++fg)
          init_pair(static_cast<short>(1 + bg * 8 + fg), kCursesColour[fg], kCursesColour[bg]);
  }
  for (int b = 1; b < 256; ++b) fromUnicode_[Cp437ToUnicode(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
}

CursesTerminal::~CursesTerminal() { endwin(); }

bool CursesTerminal::TooSmall(const Screen& screen) const {
  return LINES < screen.Rows() || COLS < screen.Columns();
}

void CursesTerminal::ShowTooSmall(const Screen& screen) {
  erase();
  curs_set(0);
  const std::string lines[] = {
      "VORNHELM needs a terminal of at least " + std::to_string(screen.Columns()) + " x " +
          std::to_string(screen.Rows()) + ".",
      "This one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
      "Please enlarge the window."};
  for (int i = 0; i < 3; ++i) mvaddnstr(i, 0, lines[i].c_str(), COLS);
  refresh();
}

void CursesTerminal::Show(const Screen& screen) {
  shown_ = &screen;
  if (TooSmall(screen)) {
    ShowTooSmall(screen);
    return;
  }
  // A larger terminal shows the screen in its middle.
  const int top = (LINES - screen.Rows()) / 2, left = (COLS - screen.Columns()) / 2;
  if (top != top_ || left != left_) {
    erase();
    top_ = top;
    left_ = left;
  }
  const bool wide = Wide();
  for (int r = 0; r < screen.Rows(); ++r) {
    for (int c = 0; c < screen.Columns(); ++c) {
      const Cell& cell = screen.At(r, c);
      attr_t attrs = (cell.attr & 0x08) ? A_BOLD : A_NORMAL;
      short pair = 0;
      if (colour_)
        pair = static_cast<short>(1 + ((cell.attr >> 4) & 7) * 8 + (cell.attr & 7));
      else if (cell.attr & 0x70)
        attrs |= A_REVERSE;
      if (wide) {
        wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
        cchar_t glyph;
        setcchar(&glyph, text, attrs, pair, nullptr);
        move(top_ + r, left_ + c);
        wadd_wch(stdscr, &glyph);
      } else {
        mvaddch(top_ + r, left_ + c, NarrowGlyph(cell.ch) | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
      }
    }
  }
  if (screen.CursorShown()) {
    curs_set(1);
    move(top_ + screen.CursorRow(), left_ + screen.CursorColumn());
  } else {
    curs_set(0);
  }
  refresh();
}

void CursesTerminal::Translate(int code, bool isKeyCode) {
  if (!isKeyCode) {
    if (code == 27) {
      CursesBytes bytes;
      if (const std::optional<int> key = ReadEscapeSequence(bytes)) pending_.push_back(Event::KeyEvent(*key));
      return;
    }
    if (code == '\r' || code == '\n') code = kKeyEnter;
    else if (code == 127) code = kKeyBackspace;
    else if (code >= 0x80) {
      auto it = fromUnicode_.find(static_cast<char32_t>(code));
      if (it == fromUnicode_.end()) return;  // nothing on the PC keyboard types it
      code = it->second;
    }
    pending_.push_back(Event::KeyEvent(code));
    return;
  }
  int key = 0;
  switch (code) {
    case KEY_UP: key = kKeyUp; break;
    case KEY_DOWN: key = kKeyDown; break;
    case KEY_LEFT: key = kKeyLeft; break;
    case KEY_RIGHT: key = kKeyRight; break;
    case KEY_HOME: case KEY_FIND: case KEY_A1: key = kKeyHome; break;  // vt220 names ESC [ 1 ~ Find
    case KEY_END: case KEY_SELECT: case KEY_LL: case KEY_C1: key = kKeyEnd; break;
    case KEY_PPAGE: case KEY_A3: key = kKeyPageUp; break;
    case KEY_NPAGE: case KEY_C3: key = kKeyPageDown; break;
    case KEY_IC: key = kKeyInsert; break;
    case KEY_DC: key = kKeyDelete; break;
    case KEY_BACKSPACE: key = kKeyBackspace; break;
    case KEY_ENTER: key = kKeyEnter; break;
    case KEY_BTAB: key = kKeyShiftTab; break;
    case KEY_RESIZE:
      if (shown_) Show(*shown_);
      return;
    case KEY_MOUSE: {
      MEVENT m;
      if (getmouse(&m) != OK) return;
      const int row = m.y - top_, column = m.x - left_;
      if (m.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) pending_.push_back(Event::Press(row, column));
      if (m.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED))
        pending_.push_back(Event::Release(row, column));
      return;
    }
    default:
      if (code >= KEY_F(1) && code <= KEY_F(10)) key = kKeyF1 + (code - KEY_F(1));
      else if (code == KEY_F(11) || code == KEY_F(12)) key = kKeyF11 + (code - KEY_F(11));
      else if (const char* name = keyname(code)) key = ModifiedKeyByName(name);
      break;
  }
  if (key) pending_.push_back(Event::KeyEvent(key));
}

void CursesTerminal::Poll(bool wait) {
  do {
    timeout(wait ? -1 : 0);
    if (&wget_wch != nullptr) {
      wint_t ch = 0;
      const int got = wget_wch(stdscr, &ch);
      if (got == ERR) return;
      Translate(static_cast<int>(ch), got == KEY_CODE_YES);
    } else {
      const int ch = getch();
      if (ch == ERR) return;
      Translate(ch, ch >= KEY_MIN);
    }
    // While the terminal is too small, input only waits for a resize.
    if (shown_ && TooSmall(*shown_)) {
      pending_.clear();
      ShowTooSmall(*shown_);
      continue;
    }
  } while (wait && pending_.empty());
}

Event CursesTerminal::WaitEvent() {
  if (pending_.empty()) Poll(true);
  // A blocking read that brought nothing: end of file or a hung-up terminal.
  if (pending_.empty()) throw InputEnded();
  const Event e = pending_.front();
  pending_.pop_front();
  return e;
}

bool CursesTerminal::EventWaiting() {
  if (pending_.empty()) Poll(false);
  return !pending_.empty();
}

}  // namespace vornhelm
