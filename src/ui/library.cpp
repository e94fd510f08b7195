/*
 * Reads the application library and its help file from line-based text into Library and HelpFile
 * values, and finds those files. SplitWords breaks a line into words; a quoted run stays inside
 * one word, with its escapes resolved by Unescape. RestOfLine recovers the free text after a given
 * number of words. Parser walks the lines in order and holds at most one open menu or form until
 * its `end` line moves it into the Library. It stops at the first bad line and reports that line's
 * number. LoadLibraryFile tries the current directory, then absolute PATH directories through
 * drive C:, then the embedded copy, and OpenApplicationLibrary feeds the results into a Kit.
 */
#include "ui/library.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "dos/dos.h"
#include "ui/embedded_texts.h"
#include "ui/kit.h"

namespace vornhelm {
namespace {

// Returns the value of one hex digit in either case, or -1. The \xNN branch checks both digits for
// -1 before it uses either value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Resolves the escapes of a library text.
std::string Unescape(std::string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\' || i + 1 == in.size()) {
      out += in[i];
      continue;
    }
    // The pre-increment moves i onto the escape letter, so the loop's own ++i then steps past it.
    const char e = in[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'x':
        // This branch needs two more bytes, both hex digits. For example, \xB3 gives 11*16+3 =
        // 179, and i skips both digits. Otherwise only the x is written and the backslash is
        // dropped, so \xZ1 becomes xZ1.
        if (i + 2 < in.size() && HexDigit(in[i + 1]) >= 0 && HexDigit(in[i + 2]) >= 0) {
          out += static_cast<char>(HexDigit(in[i + 1]) * 16 + HexDigit(in[i + 2]));
          i += 2;
        } else {
          out += 'x';
        }
        break;
      default: out += e;
    }
  }
  return out;
}

// Splits a line into words; a quoted string is one word (kept unescaped
// here, marked by `quoted`).
struct Word {
  // The word's bytes, with every quoted part unescaped and its quote marks removed.
  std::string text;
  // Set when any part of the word came from inside quotes.
  bool quoted = false;
};

// Appends each whitespace-separated word to `words`. A quote starts a run that may hold spaces and
// ends only at the next unescaped quote, so key="a b" becomes the single word key=a b. Returns
// false on an unterminated quote; the words found before it stay in `words`.
bool SplitWords(std::string_view line, std::vector<Word>& words) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size()) break;
    Word w;
    // A word may be key="quoted value".
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
      if (line[i] == '"') {
        std::string raw;
        ++i;
        while (i < line.size() && line[i] != '"') {
          // A backslash is copied together with the byte after it, so an escaped quote does not
          // end the run; Unescape resolves the pair afterwards.
          if (line[i] == '\\' && i + 1 < line.size()) raw += line[i++];
          raw += line[i++];
        }
        if (i == line.size()) return false;  // unterminated
        ++i;
        // Only the quoted run is unescaped; bytes outside quotes keep their backslashes.
        w.text += Unescape(raw);
        w.quoted = true;
      } else {
        w.text += line[i++];
      }
    }
    words.push_back(std::move(w));
  }
  return true;
}

// Accepts the whole string or nothing. strtol with base 0 reads 0x-prefixed hex (help=0xC018) and
// leading-zero octal as well as decimal, and any byte left after the number makes it fail.
bool ParseInt(const std::string& s, int& value) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 0);
  if (*end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

// Options of the form key=value after the positional words.
struct Options {
  // key=value pairs; a repeated key keeps the last value given.
  std::map<std::string, std::string> values;
  // Words without '=', in the order they appear.
  std::vector<std::string> flags;
  bool Has(const std::string& flag) const {
    for (const auto& f : flags)
      if (f == flag) return true;
    return false;
  }
  std::string Get(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  // Returns false when the key is absent or its value is not a whole number. `value` is then left
  // untouched, so the defaults callers set beforehand (gap, help) survive.
  bool GetInt(const std::string& key, int& value) const {
    auto it = values.find(key);
    return it != values.end() && ParseInt(it->second, value);
  }
};

// Sorts the words from index `from` on. A word holding '=' splits at its first '=', so title=a=b
// gives the value a=b; any other word is a flag.
Options ReadOptions(const std::vector<Word>& words, size_t from) {
  Options o;
  for (size_t i = from; i < words.size(); ++i) {
    const auto eq = words[i].text.find('=');
    if (eq == std::string::npos)
      o.flags.push_back(words[i].text);
    else
      o.values[words[i].text.substr(0, eq)] = words[i].text.substr(eq + 1);
  }
  return o;
}

// The text after the first `skip` words of a line: a quoted string, or the
// rest of the line as written.
std::string RestOfLine(std::string_view line, int skip) {
  // Skipping here counts plain whitespace runs, unlike SplitWords, so the skipped words must hold
  // no quoted spaces. With skip 2, `message 4:Named the name is not part of the text` yields `the
  // name is not part of the text`.
  size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::string_view rest = line.substr(i);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
    rest.remove_suffix(1);
  // Quotes are removed only when the text both starts and ends with one, which is how " leading
  // space" keeps its blank. Otherwise the whole rest is unescaped with any inner quotes kept.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
    return Unescape(rest.substr(1, rest.size() - 2));
  return Unescape(rest);
}

// Holds the state of one parse pass. menu_ and form_ are never set together, because menu and form
// headers are refused while either is open.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<Library> Run(std::string& error) {
    size_t pos = 0;
    // The `<=` test makes a text that ends in a newline yield one last empty line, which Line
    // accepts as blank. An empty text is a single blank line and gives an empty Library.
    while (pos <= text_.size()) {
      size_t end = text_.find('\n', pos);
      if (end == std::string_view::npos) end = text_.size();
      ++lineNumber_;
      std::string_view line = text_.substr(pos, end - pos);
      // Dropping a trailing CR lets files with CRLF line ends parse the same way.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!Line(line)) {
        error = "vornlib line " + std::to_string(lineNumber_) + ": " + problem_;
        return std::nullopt;
      }
      pos = end + 1;
    }
    // A menu or form still open here never reached its `end`, and the whole parse fails.
    if (menu_ || form_) {
      error = "vornlib: missing `end` at the end of the file";
      return std::nullopt;
    }
    return std::move(lib_);
  }

 private:
  // Stores the message and returns false, so each check can be written as `return Fail(...)`; Run
  // prefixes the line number.
  bool Fail(std::string what) {
    problem_ = std::move(what);
    return false;
  }

  bool Line(std::string_view line) {
    size_t first = 0;
    while (first < line.size() && std::isspace(static_cast<unsigned char>(line[first]))) ++first;
    // Blank lines and lines whose first non-blank byte is '#' are skipped.
    if (first == line.size() || line[first] == '#') return true;
    std::vector<Word> w;
    if (!SplitWords(line, w)) return Fail("unterminated quoted text");
    // w is non-empty here, because the line holds at least one non-blank byte.
    const std::string& verb = w[0].text;

    if (verb == "message" || verb == "system") {
      int n;
      // The number may carry the name the program knows it by (N:Name).
      const std::string number = w.size() < 2 ? std::string() : w[1].text.substr(0, w[1].text.find(':'));
      if (!ParseInt(number, n)) return Fail("message number expected");
      (verb == "message" ? lib_.messages : lib_.systemMessages)[n] = RestOfLine(line, 2);
      return true;
    }
    if (verb == "end") {
      // The finished block is stored under its name; a later block with the same name replaces it.
      if (menu_) lib_.menus[menu_->name] = std::move(*menu_);
      else if (form_) lib_.forms[form_->name] = std::move(*form_);
      else return Fail("`end` without menu or form");
      menu_.reset();
      form_.reset();
      return true;
    }
    if (verb == "menu") {
      // A menu header inside an open menu or form fails, so blocks cannot nest.
      if (menu_ || form_ || w.size() < 2) return Fail("`menu NAME` expected");
      menu_ = Menu{};
      menu_->name = w[1].text;
      // gap is optional; without it the Menu default stays.
      ReadOptions(w, 2).GetInt("gap", menu_->gap);
      return true;
    }
    if (verb == "form") return FormHeader(w);
    // Item, key, text and field lines are taken only while a block is open; outside one they are
    // unknown lines.
    if (menu_) return MenuLine(w);
    if (form_) return FormLine(w);
    return Fail("unknown line `" + verb + "`");
  }

  // Reads `VERB CODE HOT "Label" ...`. CODE must be a whole number and HOT exactly one byte,
  // stored upper-cased so a and A give the same letter. An item is enabled unless the `disabled`
  // flag appears, and a missing help= keeps MenuItem's default.
  bool MenuItemWords(const std::vector<Word>& w, MenuItem& item) {
    if (w.size() < 4 || !ParseInt(w[1].text, item.code) || w[2].text.size() != 1)
      return Fail("`" + w[0].text + " CODE HOT \"Label\"` expected");
    item.hot = static_cast<char>(std::toupper(static_cast<unsigned char>(w[2].text[0])));
    item.label = w[3].text;
    const Options o = ReadOptions(w, 4);
    item.form = o.Get("form");
    item.enabled = !o.Has("disabled");
    o.GetInt("help", item.help);
    return true;
  }

  // `key CODE NAME`: a key that chooses CODE without an item.
  bool MenuKeyLine(const std::vector<Word>& w) {
    // Maps the key names allowed in a `key` line to their key codes.
    static const std::map<std::string, int> kNames = {
        {"PgDn", kKeyPageDown}, {"PgUp", kKeyPageUp},   {"Left", kKeyLeft},
        {"Right", kKeyRight},   {"CtrlLeft", kKeyCtrlLeft}, {"CtrlRight", kKeyCtrlRight}};
    MenuKey bound;
    // Exactly three words are required; any other count gives end(), which fails the check below.
    const auto name = w.size() == 3 ? kNames.find(w[2].text) : kNames.end();
    if (name == kNames.end() || !ParseInt(w[1].text, bound.code)) return Fail("`key CODE PgDn|PgUp|Left|Right|CtrlLeft|CtrlRight` expected");
    bound.key = name->second;
    menu_->keys.push_back(bound);
    return true;
  }

  bool MenuLine(const std::vector<Word>& w) {
    if (w[0].text == "key") return MenuKeyLine(w);
    MenuItem item;
    if (!MenuItemWords(w, item)) return false;
    // A bar entry ends any pull-down, so a following `item` line is refused until the next `pull`.
    if (w[0].text == "bar") {
      menu_->items.push_back(std::move(item));
      inPull_ = false;
    } else if (w[0].text == "pull") {
      menu_->items.push_back(std::move(item));
      inPull_ = true;
    } else if (w[0].text == "item") {
      if (!inPull_) return Fail("`item` outside a pull-down");
      // The item goes under the last top-level entry, which inPull_ marks as a pull.
      menu_->items.back().items.push_back(std::move(item));
    } else {
      return Fail("unknown menu line `" + w[0].text + "`");
    }
    return true;
  }

  // All four of row=, col=, height= and width= must be present and whole numbers; title, help and
  // record are optional.
  bool FormHeader(const std::vector<Word>& w) {
    if (menu_ || form_ || w.size() < 2) return Fail("`form NAME ...` expected");
    Form f;
    f.name = w[1].text;
    const Options o = ReadOptions(w, 2);
    if (!o.GetInt("row", f.row) || !o.GetInt("col", f.column) || !o.GetInt("height", f.height) ||
        !o.GetInt("width", f.width))
      return Fail("form needs row=, col=, height= and width=");
    f.title = o.Get("title");
    o.GetInt("help", f.help);
    f.recordForm = o.Has("record");
    form_ = std::move(f);
    return true;
  }

  bool FormLine(const std::vector<Word>& w) {
    const std::string& verb = w[0].text;
    // A text line must have exactly four words: the verb, the row, the column and the text.
    if (verb == "text") {
      FormLabel l;
      if (w.size() != 4 || !ParseInt(w[1].text, l.row) || !ParseInt(w[2].text, l.column))
        return Fail("`text ROW COL \"Text\"` expected");
      l.text = w[3].text;
      form_->labels.push_back(std::move(l));
      return true;
    }
    FormField f;
    // Fields take their options from the fifth word on. Check boxes and buttons have their label
    // there, so their options start one word later.
    size_t optionsFrom = 4;
    if (verb == "field") {
      f.kind = FieldKind::kText;
      optionsFrom = 4;
    } else if (verb == "check" || verb == "button") {
      f.kind = verb == "check" ? FieldKind::kCheckBox : FieldKind::kButton;
      optionsFrom = 5;
    } else {
      return Fail("unknown form line `" + verb + "`");
    }
    // Below the minimum word count, or with a non-numeric CODE, ROW or COL, the line fails. This
    // check also guarantees that w[4] exists for the label below.
    if (w.size() < optionsFrom || !ParseInt(w[1].text, f.code) || !ParseInt(w[2].text, f.row) ||
        !ParseInt(w[3].text, f.column))
      return Fail("`" + verb + " CODE ROW COL ...` expected");
    const Options o = ReadOptions(w, optionsFrom);
    if (f.kind == FieldKind::kText) {
      if (!o.GetInt("width", f.width)) return Fail("field needs width=");
      // length defaults to width, so `field 1 2 3 width=8` allows 8 bytes.
      if (!o.GetInt("length", f.length)) f.length = f.width;
      int flags = 0;
      // flags may be given in hex, such as flags=0x3, and is stored as 16 bits.
      if (o.GetInt("flags", flags)) f.editFlags = static_cast<uint16_t>(flags);
      f.value = o.Get("value");
      // `display` changes the kind only after the text-field options have been read, so a display
      // field still needs width=.
      if (o.Has("display")) f.kind = FieldKind::kDisplay;
    } else {
      f.label = w[4].text;
      // A check box adds 4 columns to its label, so "Beep" becomes 8 wide; a button is just as
      // wide as its label.
      f.width = static_cast<int>(f.label.size()) + (f.kind == FieldKind::kCheckBox ? 4 : 0);
    }
    // The names of the entry and exit procedures; each is empty when its option is absent.
    f.entry = o.Get("entry");
    f.exit = o.Get("exit");
    o.GetInt("help", f.help);
    form_->fields.push_back(std::move(f));
    return true;
  }

  std::string_view text_;
  int lineNumber_ = 0;
  std::string problem_;
  Library lib_;
  // The menu being read, between its header and its `end`.
  std::optional<Menu> menu_;
  // The form being read, between its header and its `end`.
  std::optional<Form> form_;
  // Set by `pull`, cleared by `bar`. It decides whether an `item` line may attach to the last
  // top-level entry.
  bool inPull_ = false;
};

// Returns nullopt when the open or any read fails; the handle is closed in both read outcomes.
// Reading stops at the first read that reports zero bytes, so an existing empty file gives an
// empty string rather than nullopt.
std::optional<std::string> ReadWholeFile(Dos& dos, const std::string& path) {
  DosHandle handle = 0;
  if (dos.Open(path, OpenMode::kRead, handle) != kDosOk) return std::nullopt;
  std::string text;
  uint8_t buffer[4096];
  for (;;) {
    uint32_t count = 0;
    if (dos.Read(handle, buffer, count) != kDosOk) {
      (void)dos.Close(handle);  // read only; the read's failure is what counts
      return std::nullopt;
    }
    if (count == 0) break;
    text.append(reinterpret_cast<const char*>(buffer), count);
  }
  (void)dos.Close(handle);  // read only: all of it was read
  return text;
}

}  // namespace

// Each call uses a fresh Parser, so no state carries over between parses.
std::optional<Library> Library::Parse(std::string_view text, std::string& error) {
  return Parser(text).Run(error);
}

// Splits the text into per-context help entries. Each valid @help line makes its context current,
// and the text lines after it are appended there with '\n' ends. Each @asks line binds a phrase to
// the current context.
HelpFile HelpFile::Parse(std::string_view text) {
  HelpFile help;
  HelpText* current = nullptr;
  int currentContext = 0;
  size_t pos = 0;
  // Unlike Parser::Run this uses `<`, so a final newline does not add an empty line.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A header with a missing or non-numeric context clears current, and lines are then dropped
    // until the next valid header.
    if (line.rfind("@help", 0) == 0) {
      std::vector<Word> w;
      SplitWords(line, w);
      int context = 0;
      if (w.size() < 2 || !ParseInt(w[1].text, context)) {
        current = nullptr;
        continue;
      }
      // operator[] creates the entry on first use. A repeated context reuses the same entry: its
      // title is replaced and its text is appended to.
      current = &help.texts[context];
      currentContext = context;
      current->title = RestOfLine(line, 2);
      continue;
    }
    if (!current) continue;  // comments and blank lines before the first text
    // This skip applies only to lines whose first byte is '#'; an indented '#' line is kept as
    // text.
    if (!line.empty() && line.front() == '#') continue;  // a comment between texts
    if (line.rfind("@asks ", 0) == 0) {
      // Skips the 6 bytes of "@asks " and binds the rest of the line, unchanged, to the current
      // context.
      help.questions.emplace_back(std::string(line.substr(6)), currentContext);
      continue;
    }
    current->text += std::string(line) + "\n";
  }
  // Trims trailing newlines and blanks, including the '\n' added after each line.
  for (auto& [context, entry] : help.texts)
    while (!entry.text.empty() && (entry.text.back() == '\n' || entry.text.back() == ' '))
      entry.text.pop_back();
  return help;
}

// Returns the context of the longest bound phrase that `question` contains; on a tie the earlier
// phrase wins, and 0 means no phrase matched. For example, with bound "Proceed" and "Proceed?",
// the question "  Proceed?  " holds both, and the 8-byte phrase wins. An empty bound phrase can
// never win, because its size is never greater than 0.
int HelpFile::ContextOfQuestion(std::string_view question) const {
  int context = 0;
  size_t longest = 0;
  for (const auto& [text, bound] : questions)
    if (text.size() > longest && question.find(text) != std::string_view::npos) {
      context = bound;
      longest = text.size();
    }
  return context;
}

std::string LoadLibraryFile(Dos& dos, std::string_view name, std::string_view searchPath) {
  if (auto text = ReadWholeFile(dos, std::string(name))) return *text;
  size_t pos = 0;
  // Splitting on ':' with `<=` also visits the last entry. "/usr/bin:/opt/bin" tries
  // C:/usr/bin/vornlib, then C:/opt/bin/vornlib.
  while (pos <= searchPath.size()) {
    size_t end = searchPath.find(':', pos);
    if (end == std::string_view::npos) end = searchPath.size();
    const std::string_view dir = searchPath.substr(pos, end - pos);
    pos = end + 1;
    // Empty and relative entries are skipped; an empty searchPath is one empty entry and adds no
    // tries.
    if (dir.empty() || dir.front() != '/') continue;  // only absolute host directories
    std::string path = "C:" + std::string(dir);
    // Adds a '/' only when the entry lacks one, so /opt/bin/ and /opt/bin give the same path.
    if (path.back() != '/') path += '/';
    path += name;
    if (auto text = ReadWholeFile(dos, path)) return *text;
  }
  // The embedded copy is used only when no file was found on the drive.
  if (auto embedded = EmbeddedText(name)) return std::string(*embedded);
  return {};
}

// An empty result, whether from no file at all or from an existing empty file, counts as a missing
// library.
bool OpenApplicationLibrary(Kit& kit, Dos& dos, std::string_view searchPath, std::string& error) {
  const std::string text = LoadLibraryFile(dos, "vornlib", searchPath);
  if (text.empty()) {
    error = "the application library vornlib cannot be found";
    return false;
  }
  auto library = Library::Parse(text, error);
  // Parse has already written the line and the problem into `error`.
  if (!library) return false;
  kit.SetLibrary(std::move(*library));
  // The help file is loaded after the library is set. An empty help text parses to an empty
  // HelpFile, so a missing help file does not fail this call.
  kit.SetHelpFile(HelpFile::Parse(LoadLibraryFile(dos, "vornlib.hlp", searchPath)));
  return true;
}

}  // namespace vornhelm
