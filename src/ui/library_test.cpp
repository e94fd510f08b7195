/*
 * Checks the embedded library and help texts against what the program relies on: menu codes and
 * hot letters, form procedure names, message and help coverage, and texts that fit inside form
 * borders. It also checks the parser's error messages, its escape and quote handling, and the
 * order in which library files are looked up. Most tests share one Library parsed once by Builtin,
 * and the lookup test builds drive C: in memory.
 */
#include "ui/library.h"

#include <gtest/gtest.h>

#include <set>

#include "dos/drive_table.h"
#include "dos/memory_drive.h"
#include "ui/embedded_texts.h"
#include "ui/kit.h"
#include "ui/scripted_terminal.h"

namespace vornhelm {
namespace {

// Parses the embedded library on the first call only. A parse failure is reported as a test
// failure and yields an empty Library, so the lookups that follow fail in the tests that make
// them.
const Library& Builtin() {
  static const Library library = [] {
    std::string error;
    auto parsed = Library::Parse(*EmbeddedText("vornlib"), error);
    EXPECT_TRUE(parsed) << error;
    return parsed.value_or(Library{});
  }();
  return library;
}

TEST(Library, MainMenuHasTheFixedCodesAndHotLetters) {
  struct Item {
    int code;
    char hot;
    std::string form;
  };
  struct PullDown {
    int code;
    char hot;
    std::vector<Item> items;
  };
  // The expected bar entries and their pull-down items, in order. Here only entries with code 0
  // name a form.
  const std::vector<PullDown> expected = {
      {1, 'F', {{10, 'S', ""}, {12, 'R', ""}, {0, 'O', "keep_back"}, {0, 'C', "change_dir"},
                {0, 'M', "input_filter"}, {0, 'D', "del_fil"}, {8, 'X', ""}}},
      {11, 'D', {{18, 'D', ""}, {28, 'R', ""}, {34, 'I', ""}}},
      {14, 'R', {{21, 'E', ""}, {23, 'R', ""}, {24, 'H', ""}, {26, 'M', ""}, {25, 'X', ""},
                 {27, 'U', ""}, {36, 'A', ""}, {37, 'N', ""}, {29, 'C', ""}}},
      {15, 'E', {{30, 'R', ""}, {32, 'B', ""}, {31, 'I', ""}, {33, 'H', ""}}},
      {40, 'M', {{39, 'P', ""}, {38, 'E', ""}}},
      {16, 'O', {}},
      {99, 'H', {{0, 'A', "about"}}},
  };
  // The main menu must be named MAIN.
  const Menu& main = Builtin().menus.at("MAIN");
  ASSERT_EQ(main.items.size(), expected.size());
  for (size_t p = 0; p < expected.size(); ++p) {
    const MenuItem& pull = main.items[p];
    EXPECT_EQ(pull.code, expected[p].code);
    EXPECT_EQ(pull.hot, expected[p].hot);
    // The pull-down sizes must match before their items are compared index by index.
    ASSERT_EQ(pull.items.size(), expected[p].items.size()) << pull.label;
    for (size_t i = 0; i < pull.items.size(); ++i) {
      EXPECT_EQ(pull.items[i].code, expected[p].items[i].code) << pull.items[i].label;
      EXPECT_EQ(pull.items[i].hot, expected[p].items[i].hot) << pull.items[i].label;
      EXPECT_EQ(pull.items[i].form, expected[p].items[i].form) << pull.items[i].label;
    }
  }
  // Entry 5 (code 16, hot O) has no pull-down items but names a form of its own.
  EXPECT_EQ(main.items[5].form, "option_data");
}

TEST(Library, FormsBindTheProceduresByName) {
  const auto& forms = Builtin().forms;
  // The first field of each of these forms must name its procedures NAME_entry and NAME_exit.
  for (const char* name : {"keep_back", "change_dir", "input_filter", "del_fil"}) {
    ASSERT_TRUE(forms.count(name)) << name;
    const FormField& field = forms.at(name).fields.at(0);
    EXPECT_EQ(field.entry, std::string(name) + "_entry");
    EXPECT_EQ(field.exit, std::string(name) + "_exit");
  }
  std::set<int> optionCodes;
  for (const FormField& f : forms.at("option_data").fields) {
    if (f.kind == FieldKind::kDisplay) continue;  // the lines of what is in force
    optionCodes.insert(f.code);
    EXPECT_EQ(f.exit, "option_data_exit");
    // Codes up to 42, plus 49, must be check boxes; the other option codes must be buttons.
    EXPECT_EQ(f.kind, f.code <= 42 || f.code == 49 ? FieldKind::kCheckBox : FieldKind::kButton);
  }
  // The non-display fields of option_data must cover exactly the codes 40 to 49.
  EXPECT_EQ(optionCodes, (std::set<int>{40, 41, 42, 43, 44, 45, 46, 47, 48, 49}));
  EXPECT_EQ(forms.at("about").fields.at(0).exit, "about_exit");
  std::set<int> panel;
  for (const FormField& f : forms.at("FILE_INFO").fields) panel.insert(f.code);
  // Counts distinct codes, so two fields that share a code count once.
  EXPECT_EQ(panel.size(), 13u);  // the date of last update is one field
}

TEST(Library, EveryMessageTheProgramUsesHasAText) {
  // Every message number the program uses must have a non-empty text.
  const int used[] = {0,   2,   4,   5,   8,   9,   10,  18,  21,  22,  24,  25,  26,  27,
                      28,  29,  30,  31,  33,  34,  35,  39,  40,  41,  42,  43,  44,  46,
                      47,  48,  49,  50,  51,  52,  355, 356, 357, 358, 359, 360, 361, 362,
                      363, 373, 399, 400, 402, 404, 405, 406, 407, 414, 415, 416, 417, 418,
                      419, 424, 425, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439,
                      442, 443, 450, 452};
  for (int n : used) {
    auto it = Builtin().messages.find(n);
    ASSERT_NE(it, Builtin().messages.end()) << n;
    EXPECT_FALSE(it->second.empty()) << n;
  }
  // The version names are told apart by their texts, and fit their list.
  std::set<std::string> versions;
  // These eleven version names must all differ and be at most 22 bytes each.
  for (int n : {357, 358, 359, 360, 362, 363, 414, 415, 416, 417, 418}) {
    versions.insert(Builtin().messages.at(n));
    EXPECT_LE(Builtin().messages.at(n).size(), 22u) << n;
  }
  // A repeated text would collapse in the set and give fewer than 11.
  EXPECT_EQ(versions.size(), 11u);
}

TEST(Library, EveryHelpContextHasAText) {
  const HelpFile help = HelpFile::Parse(*EmbeddedText("vornlib.hlp"));
  // Each listed context must have a title and a text longer than 40 bytes.
  for (int context : {0xC001, 0xC003, 0xC004, 0xC00B, 0xC00F, 0xC013, 0xC014, 0xC016, 0xC018,
                      0xC01B, 0xC01F, 0xC02A, 0xC02B, 0xC032, 0xC035, 0xC037, 0xC047, 0xC048,
                      0xC050}) {
    auto it = help.texts.find(context);
    ASSERT_NE(it, help.texts.end()) << std::hex << context;
    EXPECT_FALSE(it->second.title.empty());
    EXPECT_GT(it->second.text.size(), 40u);
  }
}

// A question asked with a message of the library, or built by the program
// around a fixed phrase, finds help of its own; no two share one.
TEST(Library, EveryQuestionHasHelpOfItsOwn) {
  const HelpFile help = HelpFile::Parse(*EmbeddedText("vornlib.hlp"));
  std::vector<std::string> questions;
  for (const auto& [number, text] : Builtin().messages)
    if (number != 22 && text.find('?') != std::string::npos) questions.push_back(text);
  questions.push_back(Builtin().systemMessages.at(3) + " " + Builtin().messages.at(22));
  // Built by the program with numbers in them.
  for (const char* built : {" Shall the record count be set to 12 in the file header ?",
                            " terminate file with EOF after record 12 ?", " Confirm to delete C:\\T.DBF",
                            "  Proceed?  ", " 7 records recovered. update header and directory",
                            "Record 6 overlaps the removed bytes\n ok to re-align past 5 characters of file?"})
    questions.push_back(built);
  // Maps each context to the first question that reached it. A second question reaching the same
  // context makes emplace fail.
  std::map<int, std::string> owners;
  for (const std::string& q : questions) {
    const int context = help.ContextOfQuestion(q);
    // A result of 0 means the question holds no bound phrase.
    ASSERT_NE(context, 0) << q;
    ASSERT_TRUE(help.texts.count(context)) << q;
    EXPECT_GT(help.texts.at(context).text.size(), 40u) << q;
    const auto [it, fresh] = owners.emplace(context, q);
    EXPECT_TRUE(fresh) << q << " shares help with " << it->second;
  }
  // Comments between the texts stay out of them.
  for (const auto& [context, entry] : help.texts)
    EXPECT_EQ(entry.text.find("\n#"), std::string::npos) << std::hex << context;
  // Text that is only part of a bound phrase, or none, keeps the help around it.
  EXPECT_EQ(help.ContextOfQuestion("Delete it"), 0);
  // This text holds no whole bound phrase, so the result is 0.
  EXPECT_EQ(help.ContextOfQuestion("Record count set to 2."), 0);
}

TEST(Library, EveryFormShowsItsTextsWhole) {
  for (const auto& [name, form] : Builtin().forms) {
    // The usable area is the form minus one border cell on each side; a 40-wide form leaves 38
    // columns.
    const int width = form.width - 2, height = form.height - 2;  // inside the border
    // A text fits when its row is inside the area and it ends at or before the right edge. With 38
    // columns, an 8-byte text may start no later than column 30.
    auto fits = [&](int row, int column, size_t size, const std::string& what) {
      EXPECT_TRUE(row >= 0 && row < height && column >= 0 && column + static_cast<int>(size) <= width)
          << "form " << name << ": \"" << what << "\" at " << row << "," << column;
    };
    for (const FormLabel& label : form.labels) fits(label.row, label.column, label.text.size(), label.text);
    for (const FormField& field : form.fields) {
      // Text and display fields take their width. Check boxes and buttons take their label plus 4
      // here, which is more than a button's stored width.
      const size_t shown = field.kind == FieldKind::kText || field.kind == FieldKind::kDisplay
                               ? static_cast<size_t>(field.width)
                               : field.label.size() + 4;  // "[X] " or the blanks round a button
      // Failures name the label, or the field's code when the field has no label.
      fits(field.row, field.column, shown, field.label.empty() ? std::to_string(field.code) : field.label);
    }
  }
}

TEST(Library, MalformedLinesAreReportedByNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"message ten words", "line 1"},            // no number
      {"menu M\n  item 1 A \"x\"\nend", "line 2"},  // item outside a pull-down
      {"form F row=1 col=1\nend", "line 1"},      // no size
      {"menu M\n  pull 1 F \"File\"", "missing `end`"},
      {"text 1 1 \"x\"", "line 1"},               // outside a form
      {"message 5 \"open", "line 1"},             // unterminated quote
      {"message :Name text", "line 1"},           // a name without its number
  };
  for (const Case& c : cases) {
    std::string error;
    // Each case must fail, and its error must hold the expected line number or phrase.
    EXPECT_FALSE(Library::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
  }
}

TEST(Library, TextsUnderstandEscapesAndQuotes) {
  std::string error;
  // Covers \n, a quoted text with a leading blank, a \xNN byte, and a number carrying a :Name.
  auto lib = Library::Parse(
      "message 1 two\\nlines\nmessage 2 \" leading space\"\nmessage 3 byte \\xB3 here\n"
      "message 4:Named the name is not part of the text\n",
      error);
  ASSERT_TRUE(lib) << error;
  EXPECT_EQ(lib->messages.at(1), "two\nlines");
  EXPECT_EQ(lib->messages.at(2), " leading space");
  EXPECT_EQ(lib->messages.at(3), "byte \xB3 here");
  // Only the number before ':' counts, and the name is not part of the text.
  EXPECT_EQ(lib->messages.at(4), "the name is not part of the text");
}

// The lookup order is current directory, then PATH entries, then the embedded copy; drive C: here
// is an in-memory drive.
TEST(Library, AFileInTheCurrentDirectoryOrOnThePathWins) {
  DriveTable dos;
  auto drive = std::make_unique<MemoryDrive>();
  MemoryDrive* memory = drive.get();
  dos.Map('C', std::move(drive));
  dos.SetCurrentDrive('C');
  auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };

  // With nothing on the drive, the embedded copy comes back.
  EXPECT_EQ(LoadLibraryFile(dos, "vornlib", "/opt/bin"), *EmbeddedText("vornlib"));
  memory->PutFile(DrivePath{"OPT", "BIN", "VORNLIB"}, bytes("message 1 from the path\n"));
  // /usr/bin has no file, so the second entry /opt/bin supplies it.
  EXPECT_EQ(LoadLibraryFile(dos, "vornlib", "/usr/bin:/opt/bin"), "message 1 from the path\n");
  memory->PutFile(DrivePath{"VORNLIB"}, bytes("message 1 from here\n"));
  // A file in the current directory wins over the one found through the path.
  EXPECT_EQ(LoadLibraryFile(dos, "vornlib", "/opt/bin"), "message 1 from here\n");

  ScriptedTerminal term;
  Kit kit{term};
  std::string error;
  // An empty searchPath still finds the current-directory library; the help file falls back to the
  // embedded copy.
  ASSERT_TRUE(OpenApplicationLibrary(kit, dos, "", error)) << error;
  // RestOfLine drops the first two words, `message 1`.
  EXPECT_EQ(kit.AppMessage(1), "from here");
}

}  // namespace
}  // namespace vornhelm
