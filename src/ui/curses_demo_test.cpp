// A hand check of the ncurses front: runs the MAIN menu of the built-in
// library on the real terminal. Skipped unless VORNHELM_CURSES_DEMO is set:
//   VORNHELM_CURSES_DEMO=1 unit_tests --gtest_filter=CursesDemo.*
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ui/boxes.h"
#include "ui/curses_terminal.h"
#include "ui/embedded_texts.h"
#include "ui/kit.h"

namespace vornhelm {
namespace {

// Runs one session of the MAIN menu on the real terminal and prints the last command code it saw.
// The test fails if the embedded library does not parse or the menu does not load.
TEST(CursesDemo, MainMenu) {
  if (!std::getenv("VORNHELM_CURSES_DEMO")) GTEST_SKIP() << "set VORNHELM_CURSES_DEMO to run";
  int last = 0;
  {
    CursesTerminal terminal;
    Kit kit(terminal);
    std::string error;
    auto library = Library::Parse(*EmbeddedText("vornlib"), error);
    ASSERT_TRUE(library) << error;
    kit.SetLibrary(*library);
    kit.SetHelpFile(HelpFile::Parse(*EmbeddedText("vornlib.hlp")));
    kit.PushAttributeSet(Palettes::kColour);
    kit.SelectPalette(1);
    kit.SetDefaultHelp(0xC018);
    kit.SetStatusBar(kit.AppMessage(21), kit.AppMessage(5));
    kit.screen().Fill(1, 0, 23, 80, 0xB0, kit.Attr(kRoleNormal));
    auto menu = kit.LoadMenu("MAIN");
    ASSERT_TRUE(menu);
    kit.QueueKey('F');
    RunMenu(kit, *menu, [&](MenuCall& call) {
      last = call.code;
      // An escaped call keeps the menu open, so only command code 8 can end the demo.
      if (call.flags & kMenuEscaped) return static_cast<int>(kMenuStay);
      if (call.code == 8) {
        const std::string question = kit.SystemText(kSysQuitQuestion) + " " + kit.AppMessage(22);
        const int answer = ConfirmBox(kit, question, kCentre, kCentre, 1);
        // A Yes answer, or a confirm box that failed, ends the menu; any other answer keeps it
        // open.
        return answer == kAnswerYes || answer == kAnswerFailed ? static_cast<int>(kMenuEnd)
                                                                 : static_cast<int>(kMenuStay);
      }
      MessageWindow(kit, "Command " + std::to_string(call.code) + " was chosen.", "Demo");
      return static_cast<int>(kMenuStay);
    });
  }
  std::printf("demo ended after command %d (%s)\n", last,
              CursesTerminal::Wide() ? "wide" : "narrow");
}

}  // namespace
}  // namespace vornhelm
