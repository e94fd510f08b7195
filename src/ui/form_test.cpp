/*
 * Tests RunForm and ShowForm by queuing keys in a ScriptedTerminal, running a form through a Kit,
 * then comparing field values and a log of procedure calls. The Fixture builds a form of two text
 * fields whose bound "entry" and "exit" procedures append the field code, the call code and, for
 * exits, the value to `log`. Each test queues its keys before RunForm, which reads them in order,
 * so the log shows exactly which keys led to which calls.
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include "ui/kit.h"
#include "ui/scripted_terminal.h"

namespace vornhelm {
namespace {

// A form of two text fields with logging procedures.
struct Fixture {
  ScriptedTerminal term;
  Kit kit{term};
  Form form;
  std::vector<std::string> log;
  bool rejectFirst = false;  // the first field's exit keeps the cursor once

  Fixture() {
    form.name = "test";
    form.height = 6;
    form.width = 40;
    for (int i = 1; i <= 2; ++i) {
      FormField f;
      f.code = i;
      f.row = i - 1;
      f.column = 10;
      f.width = f.length = 8;
      f.entry = "entry";
      f.exit = "exit";
      // Field 1 gets 0x100 (256) and field 2 gets 0x200 (512), so the entry lines in the log tell
      // which flag word arrived as the call code.
      f.flagWord = static_cast<uint16_t>(0x100 * i);
      f.value = i == 1 ? "one" : "two";
      form.fields.push_back(f);
    }
    kit.Bind("entry", [this](FieldCall& call) {
      log.push_back("entry " + std::to_string(call.field.code) + " code " +
                    std::to_string(call.callCode));
      return 1;
    });
    kit.Bind("exit", [this](FieldCall& call) {
      log.push_back("exit " + std::to_string(call.field.code) + " code " +
                    std::to_string(call.callCode) + " " + call.field.value);
      // An abandon call is never refused. The flag is cleared before returning -1, so the next
      // exit of field 1 accepts.
      if (rejectFirst && call.field.code == 1 && call.callCode != kCallAbandon) {
        rejectFirst = false;
        return -1;
      }
      return 1;
    });
  }
};

using Log = std::vector<std::string>;

// Tab leaves field 1 unedited, so no exit is logged for it. F3 keeps "two" and "s" is appended,
// giving "twos". F10 calls the exit with kCallSave | kCallModified = 0x10 | 0x01 = 17.
TEST(Form, BrowsingCallsEntriesAndEditingCallsExits) {
  Fixture f;
  // Tab through without editing, F3 edits the second field keeping its text,
  // F10 saves.
  f.term.Key(kKeyTab).Key(kKeyEditField).Type("s").Key(kKeyF10);
  EXPECT_EQ(RunForm(f.kit, f.form), FormResult::kSaved);
  EXPECT_EQ(f.log, (Log{"entry 1 code 256", "entry 2 code 512",
                        "exit 2 code " + std::to_string(kCallSave | kCallModified) + " twos"}));
  EXPECT_EQ(f.form.fields[1].value, "twos");
}

// Typing while browsing replaces "one" outright, and the exit gets kCallModified (1) alone. Field
// 2 is never edited, so the Enter that saves from it logs only its entry.
TEST(Form, TypingReplacesTheValueAndEnterMovesOn) {
  Fixture f;
  f.term.Type("new").Key(kKeyEnter).Key(kKeyEnter);
  EXPECT_EQ(RunForm(f.kit, f.form), FormResult::kSaved);  // Enter on the last field saves
  EXPECT_EQ(f.form.fields[0].value, "new");
  EXPECT_EQ(f.log, (Log{"entry 1 code 256", "exit 1 code 1 new", "entry 2 code 512"}));
}

// The first Tab is refused with "bad" still held. Backspace and "d" give "ba" and then "bad"
// again, so the second exit logs the same value and accepts.
TEST(Form, AnExitOfMinusOneKeepsTheCursorInTheField) {
  Fixture f;
  f.rejectFirst = true;
  f.term.Type("bad").Key(kKeyTab).Key(kKeyBackspace).Type("d").Key(kKeyTab).Key(kKeyF10);
  EXPECT_EQ(RunForm(f.kit, f.form), FormResult::kSaved);
  EXPECT_EQ(f.log, (Log{"entry 1 code 256", "exit 1 code 1 bad", "exit 1 code 1 bad",
                        "entry 2 code 512"}));
}

TEST(Form, EscapeAbandonsWithCallCodeMinusTwo) {
  Fixture f;
  f.term.Type("xyz").Key(kKeyEscape);
  EXPECT_EQ(RunForm(f.kit, f.form), FormResult::kAbandoned);
  // The exit sees "one": the typed "xyz" is dropped before the -2 call.
  EXPECT_EQ(f.log.back(), "exit 1 code -2 one");  // the edit was not kept
}

TEST(Form, RecordModeMakesFixedWidthByteFields) {
  Fixture f;
  bool recordMode = true;
  f.kit.SetRecordModeQuery([&] { return recordMode; });
  f.form.recordForm = true;
  // The explicit length of 8 keeps the embedded null byte; the plain literal would end at it.
  f.form.fields[0].value = std::string("A\0CDEFGH", 8);
  // Straight into editing: typing overwrites from the first byte; Backspace
  // only moves left.
  f.term.Type("xy").Key(kKeyBackspace).Type("z").Key(kKeyF10);
  EXPECT_EQ(RunForm(f.kit, f.form), FormResult::kSaved);
  EXPECT_EQ(f.form.fields[0].value, std::string("xzCDEFGH"));

  // While the form was read, the null byte showed in its own attribute.
  Fixture g;
  g.kit.SetRecordModeQuery([&] { return recordMode; });
  g.form.recordForm = true;
  g.form.fields[1].value = std::string("a\0b", 3);
  const int window = ShowForm(g.kit, g.form);
  const Window w = *g.kit.GetWindow(window);
  // Field 2 sits on row 1 at column 10, so "a\0b" puts the null byte at inner column 11.
  EXPECT_EQ(g.kit.screen().At(w.InnerRow() + 1, w.InnerColumn() + 11).attr,
            g.kit.Attr(kRoleNullByte));

  // Outside record mode the same form edits as ordinary text.
  recordMode = false;
  Fixture h;
  h.kit.SetRecordModeQuery([&] { return recordMode; });
  h.form.recordForm = true;
  h.term.Type("q").Key(kKeyF10);
  RunForm(h.kit, h.form);
  EXPECT_EQ(h.form.fields[0].value, "q");
}

TEST(Form, CheckBoxesPassTheirActionWord) {
  ScriptedTerminal term;
  Kit kit{term};
  Form form;
  form.height = 5;
  form.width = 30;
  FormField box;
  box.kind = FieldKind::kCheckBox;
  box.code = 40;
  box.label = "German";
  box.exit = "opt";
  form.fields.push_back(box);
  std::vector<int> actions;
  kit.Bind("opt", [&](FieldCall& call) {
    actions.push_back(call.action);
    return 1;
  });
  std::vector<int> acted;
  FormRunOptions options;
  options.onAction = [&](int code) { acted.push_back(code); };
  term.Key(' ').Key(kKeyEnter).Key(kKeyEscape);
  EXPECT_EQ(RunForm(kit, form, options), FormResult::kAbandoned);
  // Space ticks the box (1), Enter unticks it (0), and Escape closes with kActionClosing (2).
  // onAction runs only for the two accepted acts, not for the close.
  EXPECT_EQ(actions, (std::vector<int>{kActionTicked, 0, kActionClosing}));
  EXPECT_EQ(acted, (std::vector<int>{40, 40}));
  EXPECT_NE(term.ScreenAtEvent(1)[11].find("[X] German"), std::string::npos);
}

TEST(Form, FieldHelpIsCurrentWhileTheFieldHasFocus) {
  Fixture f;
  // Field 1 keeps help 0, so the form's context is the one current while field 1 has focus.
  f.form.help = 0xC01F;
  f.form.fields[1].help = 0xC047;
  std::vector<int> seen;
  f.kit.Bind("entry", [&](FieldCall& call) {
    seen.push_back(call.kit.CurrentHelp());
    return 1;
  });
  f.term.Key(kKeyTab).Key(kKeyF10);
  RunForm(f.kit, f.form);
  EXPECT_EQ(seen, (std::vector<int>{0xC01F, 0xC047}));
  // Every help context pushed during the run has been popped by the time it ends.
  EXPECT_EQ(f.kit.HelpDepth(), 0u);
}

}  // namespace
}  // namespace vornhelm
