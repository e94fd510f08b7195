#pragma once
// The application library (menus, forms, numbered messages) and the help
// file, both readable text. The format is line based; '#' starts a comment
// line. Texts are either the rest of the line or a "quoted string"; both
// understand the escapes \n, \t, \\, \" and \xNN (a code page 437 byte).
//
//   message N TEXT                 application message N
//   system N TEXT                  the kit's own message N (labels, notices)
//   menu NAME                      a menu, up to `end`:
//     bar CODE HOT "Label" [form=F]       a bar item that acts at once
//     pull CODE HOT "Label"               a bar item with a pull-down
//     item CODE HOT "Label" [form=F] [disabled]   an item of the last pull-down
//   end
//   form NAME row=R col=C height=H width=W [title="T"] [help=0xC0nn] [record]
//     text R C "Text"
//     field CODE R C width=W length=L [entry=P] [exit=P] [flags=X] [help=X]
//           [value="V"] [display]
//     check CODE R C "Label" [entry=P] [exit=P] [help=X]
//     button CODE R C "Label" [entry=P] [exit=P] [help=X]
//   end
//
// The help file holds one text per help context:
//
//   @help 0xC018 Title
//   @asks TEXT      (any number: the questions that hold TEXT)
//   text lines, up to the next @help line; lines starting with '#' are comments
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/form.h"
#include "ui/menu.h"

namespace vornhelm {

class Dos;

struct Library {
  std::map<int, std::string> messages;
  std::map<int, std::string> systemMessages;
  std::map<std::string, Menu> menus;
  std::map<std::string, Form> forms;

  // Parses `text`; on a malformed line returns nullopt and says where in
  // `error`.
  static std::optional<Library> Parse(std::string_view text, std::string& error);
};

struct HelpText {
  std::string title;
  std::string text;
};

struct HelpFile {
  std::map<int, HelpText> texts;
  // "@asks TEXT" under a help text: a question holding TEXT is explained by
  // that text, so that every question has help of its own whoever asks it.
  std::vector<std::pair<std::string, int>> questions;
  static HelpFile Parse(std::string_view text);
  // The context of the longest bound text that `question` holds; 0 for none.
  int ContextOfQuestion(std::string_view question) const;
};

// The text of the library file `name` ("vornlib", "vornlib.hlp"): a file of
// that name in the current directory, else in a directory of `searchPath`
// (a PATH value, host directories separated by ':', read through drive C:),
// else the copy compiled into the program. Empty when there is none at all.
std::string LoadLibraryFile(Dos& dos, std::string_view name, std::string_view searchPath);

class Kit;
// Loads "vornlib" and "vornlib.hlp" as above into `kit`. False, with the
// reason in `error`, when the library is missing or malformed; a missing
// help file only leaves help empty.
bool OpenApplicationLibrary(Kit& kit, Dos& dos, std::string_view searchPath, std::string& error);

}  // namespace vornhelm
