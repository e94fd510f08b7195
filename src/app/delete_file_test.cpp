// Deleting a file after confirmation.
#include "app/delete_file.h"

#include <gtest/gtest.h>

#include "testing/test_program.h"

namespace vornhelm {
namespace {

// Each case gets a fresh drive with OLD.DBF in the root and X.DBF inside SUB, so one case's delete
// cannot affect the next.
struct Files : TestProgram {
  Files() {
    drive->MakeDirectory({"SUB"});
    Put("OLD.DBF", {1});
    drive->PutFile({"SUB", "X.DBF"}, {2});
  }
};

// The log must hold exactly the question in slot -3 and one confirm with default 0. The path keeps
// the typed case, so "old.dbf" shows as "C:\old.dbf".
TEST(DeleteFile, AsksInSlotMinus3AndDeletesOnYes) {
  struct Case {
    std::string typed, path;
    int answer;
    bool deleted;
  } cases[] = {
      {"OLD.DBF", "C:\\OLD.DBF", kConfirmYes, true},
      {"old.dbf", "C:\\old.dbf", kConfirmYes, true},
      {"OLD.DBF", "C:\\OLD.DBF", kConfirmNo, false},
      {"OLD.DBF", "C:\\OLD.DBF", kConfirmEscape, false},
      {"C:\\SUB\\X.DBF", "C:\\SUB\\X.DBF", kConfirmYes, true},
  };
  for (const Case& c : cases) {
    Files t;
    t.ui.confirmAnswers = {c.answer};
    DeleteFileConfirmed(t.p, c.typed);
    EXPECT_EQ(t.ui.log, (std::vector<std::string>{
                            "slot -3:  Confirm to delete " + c.path,
                            "confirm #-3 default 0 -> " + std::to_string(c.answer)}))
        << c.typed;
    // A typed name with no backslash targets the root's OLD.DBF; the one full path targets
    // SUB\X.DBF.
    const bool inRoot = c.typed.find('\\') == std::string::npos;
    EXPECT_EQ(inRoot ? !t.Exists("OLD.DBF") : t.drive->FileBytes({"SUB", "X.DBF"}) == nullptr,
              c.deleted)
        << c.typed;
  }
}

TEST(DeleteFile, MissingFilesAndEmptyText) {
  // "SUB" is a directory and "*.DBF" holds a wildcard, yet each gets the same not-found box as an
  // absent file.
  for (std::string typed : {"NONE.DBF", "SUB", "C:\\NOPE\\X.DBF", "*.DBF"}) {
    Files t;
    DeleteFileConfirmed(t.p, typed);
    const std::string path = typed.find('\\') == std::string::npos ? "C:\\" + typed : typed;
    EXPECT_EQ(t.ui.Dialogs(),
              (std::vector<std::string>{"box: File " + path + " is not in the current directory."}))
        << typed;
    EXPECT_TRUE(t.Exists("OLD.DBF"));
  }
  // Empty text must open no dialog and log nothing at all.
  Files t;
  DeleteFileConfirmed(t.p, "");
  EXPECT_TRUE(t.ui.log.empty());
}

TEST(DeleteFile, TheOpenFilesAreNotDeleted) {
  Files t;
  t.Put("CUST.DBF", std::vector<uint8_t>(64, 0x03));
  t.Open("CUST.DBF");
  t.p.SetState(InputOpen);
  // Typed in lower case, the open file is still matched, because the comparison goes through
  // SameFile.
  DeleteFileConfirmed(t.p, "cust.dbf");
  EXPECT_EQ(t.ui.Dialogs(), (std::vector<std::string>{
                                "box: ERROR: C:\\cust.dbf is open; choose another input file first."}));
  EXPECT_TRUE(t.Exists("CUST.DBF"));
}

}  // namespace
}  // namespace vornhelm
