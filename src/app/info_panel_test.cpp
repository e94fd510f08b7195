// The texts of the information panel and what it shows without a file.
#include "app/info_panel.h"

#include <gtest/gtest.h>

#include "program/program.h"
#include "testing/shell_fixture.h"
#include "testing/table_builder.h"

namespace vornhelm {
namespace {

TEST(InfoPanel, CharacterSetText) {
  struct Case {
    uint32_t options;
    std::string text;
  } cases[] = {
      {kOptLanguages, "ALL LANGUAGES"},
      {kOptLanguages | kOptAllCharacters, "ALL LANGUAGES"},
      {kOptGerman, "GERMAN LANGUAGE"},
      {kOptGerman | kOptFrench, "GERMAN & FRENCH LANGUAGE"},
      {kOptFrench | kOptPortuguese, "FRENCH & PORTUGESE LANGUAGE"},
      {kOptSpanish, "SPANISH LANGUAGE"},
      {kOptGerman | kOptSpanish | kOptPortuguese, "GERMAN & SPANISH & PORTUGESE LANGUAGE"},
      {kOptFrench | kOptSpanish, "FRENCH & SPANISH LANGUAGE"},
      {kOptPortuguese, "PORTUGESE LANGUAGE"},
      {kOptAllCharacters | kOptTroGraphics | kOptAllGraphics, "ALL CHARACTERS"},
      {kOptTroGraphics | kOptAllGraphics, "TRO VERSION GRAPHICS"},
      {kOptAllGraphics, "ALL GRAPHICS"},
      {0, "NONE"},
      {kOptClipper | kOptRereadDisk, "NONE"},
  };
  for (const Case& c : cases) EXPECT_EQ(CharacterSetText(c.options), c.text) << c.options;
}

TEST(InfoPanel, LastRepairText) {
  const std::pair<uint16_t, std::string> cases[] = {
      {19, "EOF removal"}, {21, "Record repair"}, {22, "Header repair"}, {32, "Ext. repair"},
      {33, "Un-cross link"}, {34, "Memo repair"}, {35, "Count reset"}, {kLastRepairUnzap, "Unzap"}, {0, "None"}, {1, "None"}, {2, "None"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(LastRepairText(code), text) << code;
}

TEST(InfoPanel, FileTypeText) {
  ShellFixture f;
  f.Start();
  Program& p = f.p();
  struct Case {
    uint32_t options;
    int kind;
    int message;  // 0: "Invalid"
  } cases[] = {
      {kOptClipper | kOptFoxPro | kOptDbase4, 3, 361},
      {kOptFoxPro | kOptDbase4, 3, 30},
      {kOptDbase4, 2, 29},
      {0, 2, 18}, {0, 3, 26}, {0, 11, 29}, {0, 13, 28}, {0, 245, 30},
      {0, 0, 0},   // no file open
      {0, 12, 0},
  };
  for (const Case& c : cases) {
    p.OptionFlags = c.options;
    p.file.fileKind = c.kind;
    EXPECT_EQ(FileTypeText(p), c.message ? f.kit().AppMessage(c.message) : "Invalid")
        << c.options << " " << c.kind;
  }
  // A table of a later dialect names it, whatever the options say.
  p.OptionFlags = kOptClipper;
  p.file.layout.dialect = TableDialect::kVisualFoxPro;
  EXPECT_EQ(FileTypeText(p), "Visual FoxPro");
  p.file.layout.dialect = TableDialect::kDbase7;
  EXPECT_EQ(FileTypeText(p), "dBASE 7");
}

TEST(InfoPanel, WithoutAFileTheHeaderNumbersAreEmpty) {
  ShellFixture f;
  f.Start();
  Form form = *f.kit().LoadForm("FILE_INFO");
  f.p().file.workingHeader.recordCount = 77;  // left from a file closed earlier
  FillInformation(f.p(), form);
  EXPECT_EQ(form.Find(kInfoInputFile)->value, "none");
  EXPECT_EQ(form.Find(kInfoFileType)->value, "");  // no file, no type: not "Invalid"
  EXPECT_EQ(form.Find(kInfoRecordCount)->value, "");
  EXPECT_EQ(form.Find(kInfoUpdateDate)->value, "");
  EXPECT_EQ(form.Find(kInfoLastRepair)->value, "");
  EXPECT_EQ(form.Find(kInfoWorkingFile)->value, "none");
  EXPECT_EQ(form.Find(kInfoClusterSize)->value, "2048");
  EXPECT_EQ(form.Find(kInfoWorkingDirectory)->value, "C:\\");
  // With an output copy the working file is the output path.
  f.p().SetState(OutputCopy);
  f.p().shell.outputPath = "C:\\COPY.DBF";
  FillInformation(f.p(), form);
  EXPECT_EQ(form.Find(kInfoWorkingFile)->value, "C:\\COPY.DBF");
}

TEST(InfoPanel, AnOpenTableItsDateItsLastRepairAndWhatIsNotYetWritten) {
  ShellFixture f;
  f.Put("T.DBF", TableBuilder().Date(126, 12, 13).Field("NAME", 'C', 8).Row({"Ann"}).Row({"Bob"}).Build());
  f.Start();
  f.p().shell.inputFileName = "T.DBF";
  f.Command(12);
  ASSERT_TRUE(f.p().State(InputOpen));
  Form form = *f.kit().LoadForm("FILE_INFO");
  FillInformation(f.p(), form, kRepairRecordCount);
  EXPECT_EQ(form.Find(kInfoUpdateDate)->value, "2026-12-13");
  EXPECT_EQ(form.Find(kInfoRecordCount)->value, "2");
  EXPECT_EQ(form.Find(kInfoLastRepair)->value, "Count reset");
  // A count changed in memory is marked until the header is written; the
  // numbers that did not change are not.
  f.p().file.workingHeader.recordCount = 40;
  f.p().SetState(HeaderDirty);
  FillInformation(f.p(), form, 0);
  EXPECT_EQ(form.Find(kInfoRecordCount)->value, "40, not yet written");
  EXPECT_EQ(form.Find(kInfoRecordLength)->value, "9");
  EXPECT_EQ(form.Find(kInfoLastRepair)->value, "None");
}

// The panel's last repair is the last one made on this table in this run:
// none after a diagnosis that changed nothing, the reset after the reset,
// none again for the next table chosen.
TEST(InfoPanel, LastRepairFollowsWhatWasMadeOnThisTable) {
  ShellFixture f;
  std::vector<uint8_t> counted9 = TableBuilder().Field("NAME", 'C', 8).Row({"Ann"}).Row({"Bob"}).Build();
  counted9[4] = 9;
  f.Put("A.DBF", counted9);
  f.Put("B.DBF", TableBuilder().Field("NAME", 'C', 8).Row({"Cid"}).Build());
  f.Start();
  f.p().OptionFlags |= kOptNoDiskCheck;
  f.p().SetState(DiskChecked | DiskClean);
  f.term.Key(kKeyEnter);  // A.DBF, the first of the list
  f.Command(10);
  f.term.Key(kKeyEscape);  // the report, left
  f.Command(18);
  EXPECT_NE(f.Screen().find("Last repair         None"), std::string::npos) << f.Screen();
  f.term.Key(kKeyEnter).Key(kKeyEnter);  // the report's repair: the count reset, and its box
  f.Command(18);
  EXPECT_NE(f.Screen().find("Last repair         Count reset"), std::string::npos) << f.Screen();
  EXPECT_NE(f.Screen().find("Record count        2, not yet written"), std::string::npos) << f.Screen();
  // Esc on the question about the changed header keeps the table open.
  f.term.Key(kKeyEscape);
  f.Command(10);
  EXPECT_TRUE(f.p().State(InputOpen | HeaderDirty));
  EXPECT_EQ(f.p().shell.inputFileName, "A.DBF");
  // Answered Yes, the close writes it and B.DBF comes, with no repair of its own.
  f.term.Key(kKeyEnter).Key(kKeyDown).Key(kKeyEnter);
  f.Command(10);
  EXPECT_EQ(f.p().shell.inputFileName, "B.DBF");
  EXPECT_EQ(f.Bytes("A.DBF")[4], 2);
  EXPECT_NE(f.Screen().find("Last repair         None"), std::string::npos) << f.Screen();
  EXPECT_EQ(f.term.Remaining(), 0u);
}

}  // namespace
}  // namespace vornhelm
