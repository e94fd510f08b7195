// The texts of the information panel and what it shows without a file.
#include "app/info_panel.h"

#include <gtest/gtest.h>

#include "program/program.h"
#include "testing/shell_fixture.h"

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
      {33, "Un-cross link"}, {34, "Memo repair"}, {0, "None"}, {1, "None"}, {35, "None"}};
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
  EXPECT_EQ(form.Find(kInfoFileType)->value, "Invalid");
  EXPECT_EQ(form.Find(kInfoRecordCount)->value, "");
  EXPECT_EQ(form.Find(kInfoWorkingFile)->value, "none");
  EXPECT_EQ(form.Find(kInfoClusterSize)->value, "2048");
  EXPECT_EQ(form.Find(kInfoWorkingDirectory)->value, "C:\\");
  // With an output copy the working file is the output path.
  f.p().SetState(OutputCopy);
  f.p().shell.outputPath = "C:\\COPY.DBF";
  FillInformation(f.p(), form);
  EXPECT_EQ(form.Find(kInfoWorkingFile)->value, "C:\\COPY.DBF");
}

}  // namespace
}  // namespace vornhelm
