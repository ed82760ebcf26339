#include "ConversionRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Environment.h"
#include "FakePrompts.h"
#include "FrontEnd.h"
#include "MainWindow.h"
#include "TempFolder.h"
#include "Tessaron.h"
#include "VeltranaConvert.h"
#include "WindowError.h"
#include "WindowKit.h"

namespace veltrana {
namespace {

constexpr int kFile = 1;
constexpr int kText = 2;
constexpr int kOstrival = 1;
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// One pane's choice: File with a name, or Text with the box's text (UTF-8).
struct Side {
  int choice;
  std::string value;
};
Side File(std::string name) { return {kFile, std::move(name)}; }
Side Text(std::string text = "") { return {kText, std::move(text)}; }

// The scratch folder and the settings file of a test, set up before the
// settings object reads its store.
struct Scratch {
  Scratch() { environment.Set("VELTRANA_SETTINGS", folder / "settings"); }
  TempFolder folder;
  Environment environment;
};

class ConversionRun : public testing::Test, protected Scratch {
 protected:
  ConversionRun() { sys_.cDefFolder = folder.Path(); }

  // Chooses the type (type 1: Ostrival, no copy) and returns its label, the
  // title of the run's messages.
  std::string UseType(int type) {
    sys_.nConvType = type;
    sys_.nKeyType = kOstrival;
    CONVTYPELABEL(sys_);
    window_.SETCONTROLS();
    return sys_.cConvType;
  }

  void SetPanes(const Side& input, const Side& errors, const Side& output) {
    SetPane(window_.rgInType, window_.tbInputFile, window_.ebInputText, input);
    SetPane(window_.rgErrType, window_.tbErrorFile, window_.ebErrorText, errors);
    SetPane(window_.rgOutType, window_.tbOutputFile, window_.ebOutputText, output);
  }

  void Run() { CONVERTSTART(window_, sys_); }

  std::string Status() const { return U8(window_.STATUSITEM->WholeText()); }
  static std::string BoxText(const RichTextBox* box) { return box->Value(BoxFormat::kUtf8); }

  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The window is idle again and the panes are enabled for their choices.
  void ExpectIdle() const {
    EXPECT_FALSE(window_.running);
    EXPECT_TRUE(window_.rgInType->isEnabled());
    EXPECT_TRUE(window_.btCycle->isEnabled());
  }

  FakePrompts prompts_;
  Sys sys_{true};
  MainWindow window_{sys_, ""};

 private:
  static void SetPane(RadioGroup* choice, QLineEdit* name, RichTextBox* box, const Side& side) {
    choice->SetValue(side.choice);
    if (side.choice == kFile) {
      name->setText(Q(side.value));
    } else {
      box->SetValue(side.value, BoxFormat::kUtf8);
    }
  }
};

TEST_F(ConversionRun, ConvertsOstrivalInTheInputBoxToDevanagariInTheOutputBox) {
  const std::string title = UseType(1);
  SetPanes(Text("kama"), Text(), Text());
  Run();
  EXPECT_EQ(BoxText(window_.ebOutputText), "\u0915\u092E");
  EXPECT_EQ(BoxText(window_.ebErrorText), "");
  EXPECT_EQ(Status(), title + " completed");
  EXPECT_TRUE(prompts_.shown().empty());
  // The panes in Text mode are named in the members the settings keep.
  EXPECT_EQ(sys_.cInFile, "Text input");
  EXPECT_EQ(sys_.cErrFile, "Text errors");
  EXPECT_EQ(sys_.cOutFile, "Text output");
  ExpectIdle();
}

// A large text in the input box is converted whole, and shown in part.
TEST_F(ConversionRun, ConvertsALargeTextInTheInputBoxWhole) {
  UseType(1);
  SetPanes(Text(), Text(), Text());
  std::string input;
  std::string expected;
  while (input.size() <= kLargeTextBytes) {
    input += "kama\r\n";
    expected += "\u0915\u092E\r\n";
  }
  window_.ebInputText->SetValue(input, BoxFormat::kUtf8);
  Run();
  EXPECT_TRUE(prompts_.shown().empty());
  EXPECT_TRUE(window_.ebOutputText->HoldsLargeText());
  EXPECT_EQ(BoxText(window_.ebOutputText), expected);
}

// A report of some hundred kilobytes of RTF (the Ostrival example read
// with the Sinhala scheme: nearly every character is reported) holds far
// less text than markup, and the error pane shows it whole and editable.
TEST_F(ConversionRun, ShowsAReportOfHundredsOfKilobytesWhole) {
  UseType(1);
  for (int key = 1; key <= sys_.aKeyCodes.size(); ++key) {
    if (sys_.aKeyCodes[key] == "SINHALA") sys_.nKeyType = key;
  }
  std::ifstream example(VELTRANA_EXAMPLES_DIR "/ostrival.txt", std::ios::binary);
  std::ostringstream ostrival;
  ostrival << example.rdbuf();
  SetPanes(Text(ostrival.str()), Text(), Text());
  Run();
  ASSERT_GT(sys_.cErrBuff.size(), kLargeTextBytes);
  EXPECT_FALSE(window_.ebErrorText->HoldsLargeText());
  EXPECT_FALSE(window_.ebErrorText->isReadOnly());
  const QString report = window_.ebErrorText->toPlainText();
  EXPECT_TRUE(report.contains("Line 7: mA karmaphalaheturbhUrmA te sazgo'stvakarmaNi ..47.."));
  EXPECT_TRUE(report.contains("Out of 229 characters, 195 were invalid."));
}

// A text of kLargeTextBytes is shown whole, editable; one byte more and
// the pane shows its beginning, read-only, and keeps the whole.
TEST_F(ConversionRun, APaneShowsTextsUpToTheLargeSizeWhole) {
  UseType(1);
  for (const size_t bytes : {kLargeTextBytes, kLargeTextBytes + 1}) {
    std::string input;
    while (input.size() < bytes) input += "kama\r\n";
    input.resize(bytes - 1);
    input += "a";
    SetPanes(Text(input), Text(), Text());
    const bool large = bytes > kLargeTextBytes;
    EXPECT_EQ(window_.ebInputText->HoldsLargeText(), large);
    EXPECT_EQ(window_.ebInputText->isReadOnly(), large);
    EXPECT_EQ(window_.ebInputText->toPlainText().size() < static_cast<qsizetype>(bytes / 2), large);
    EXPECT_EQ(BoxText(window_.ebInputText), input);
  }
}

TEST_F(ConversionRun, ShowsAnsiEngineOutputAsUnicode) {
  // Unicode to unmarked UTF-8 gives the UTF-8 bytes as ANSI text, which the
  // box shows character by character.
  const std::string title = UseType(15);
  sys_.nUtf8Type = 1;
  SetPanes(Text("\u00E9"), Text("stale report"), Text());
  window_.tbErrorFile->setText("errors.txt");
  Run();
  EXPECT_EQ(BoxText(window_.ebOutputText), "\u00C3\u00A9");
  EXPECT_EQ(sys_.nOutType, 3);
  EXPECT_EQ(sys_.cOutBuff, "\u00C3\u00A9");
  // A type without a report empties the error pane and its file name.
  EXPECT_EQ(BoxText(window_.ebErrorText), "");
  EXPECT_EQ(window_.tbErrorFile->text(), "");
  EXPECT_EQ(sys_.cErrFile, "");
  EXPECT_EQ(Status(), title + " completed");
}

TEST_F(ConversionRun, WritesAnsiEngineOutputToATextFileAsMarkedUtf8) {
  const std::string title = UseType(16);
  sys_.nAnunType = 1;  // to ANSI
  WriteFile("in.txt", "caf\u00E9\r\n");
  SetPanes(File("in.txt"), File("errors.txt"), File("out.txt"));
  Run();
  EXPECT_EQ(ReadFile("out.txt"), kUtf8Mark + "caf\u00E9\r\n");
  EXPECT_FALSE(Exists("errors.txt"));
  // The input file is shown in the input box.
  EXPECT_EQ(BoxText(window_.ebInputText), "caf\u00E9\r\n");
  EXPECT_EQ(Status(), title + " completed");
  EXPECT_TRUE(prompts_.shown().empty());
}

TEST_F(ConversionRun, WritesAnRtfOutputFileFromTheOutputBox) {
  UseType(16);
  sys_.nAnunType = 2;  // to 8-bit Unicode
  WriteFile("in.txt", "caf\u00E9 \u0915");
  SetPanes(File("in.txt"), Text(), File("out.rtf"));
  Run();
  const std::string rtf = ReadFile("out.rtf");
  EXPECT_TRUE(rtf.starts_with("{\\rtf")) << rtf;
  RichTextBox reread;
  reread.SetValue(rtf, BoxFormat::kRtf);
  EXPECT_EQ(BoxText(&reread), "caf\u00E9 \u0915");
}

TEST_F(ConversionRun, CodesEntitiesBothWaysBesideDevanagari) {
  // The way back takes the box's text as Unicode: the Devanagari beside the
  // references stays, and is not made "?" on the way.
  struct Case {
    int direction;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {1, "\u0915&fj", "&#x0915;&amp;&fjlig;"},
      {2, "\u0915&amp;&#x100000041;", "\u0915&\uFFFD"},
  };
  const std::string title = UseType(14);
  for (const Case& c : cases) {
    sys_.nEntDType = c.direction;
    CONVTYPELABEL(sys_);
    SetPanes(Text(c.input), Text(), Text());
    Run();
    EXPECT_EQ(BoxText(window_.ebOutputText), c.output) << c.direction;
    EXPECT_EQ(Status(), title + " completed");
  }
  EXPECT_EQ(prompts_.Texts(), std::vector<std::string>{});
}

TEST_F(ConversionRun, ShowsUnmarkedUnicodeOutputAsUnicode) {
  // Removing the mark gives unmarked UTF-8 or UTF-16 output; the box shows
  // its characters (as ANSI bytes they would be garbled) and the text file
  // keeps the buffer without a mark.
  struct Case {
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {kUtf8Mark + "\u0915\u093E", "\u0915\u093E"},
      {std::string("\xFF\xFE\x15\x09\x3E\x09", 6), std::string("\x15\x09\x3E\x09", 4)},
      // UTF-16BE keeps its byte order.
      {std::string("\xFE\xFF\x09\x15\x09\x3E", 6), std::string("\x09\x15\x09\x3E", 4)},
  };
  UseType(17);
  sys_.nEditType = 2;  // remove the mark
  for (const Case& c : cases) {
    WriteFile("in.txt", c.input);
    std::remove((folder / "out.txt").c_str());
    SetPanes(File("in.txt"), Text(), File("out.txt"));
    Run();
    EXPECT_EQ(BoxText(window_.ebOutputText), "\u0915\u093E");
    EXPECT_EQ(ReadFile("out.txt"), c.output);
  }
  EXPECT_EQ(prompts_.Texts(), std::vector<std::string>{});
}

// The mark changes and nothing else, whatever form the input file has: an
// unmarked file gets the mark before its bytes, a marked one loses it and
// keeps its encoding and byte order, and a file that has the mark (or is
// RTF) takes no other, as in the console.
TEST_F(ConversionRun, AddsOrRemovesOnlyTheMark) {
  struct Form {
    std::string name;
    std::string input;
    bool marked;          // has a mark, or is RTF: nothing to add
    std::string removed;  // the output of removing the mark; empty: it stops
  };
  const std::vector<Form> forms = {
      {"ANSI", "t\xE9xt", false, ""},
      {"unmarked UTF-8", "\xC3\xA9", false, ""},
      {"UTF-8", kUtf8Mark + "\xC3\xA9", true, "\xC3\xA9"},
      {"UTF-16LE", std::string("\xFF\xFE\x1C\x20\x48\x00", 6), true, std::string("\x1C\x20\x48\x00", 4)},
      {"UTF-16BE", std::string("\xFE\xFF\x20\x1C\x00\x48", 6), true, std::string("\x20\x1C\x00\x48", 4)},
      {"RTF", "{\\rtf1 x}", true, ""},
  };
  const std::string title = UseType(17);
  sys_.nMarkType = 3;  // UTF-16BE
  for (const Form& form : forms) {
    for (const int edit : {1, 2}) {
      SCOPED_TRACE(form.name + (edit == 1 ? ", add" : ", remove"));
      sys_.nEditType = edit;
      WriteFile("in.txt", form.input);
      std::remove((folder / "out.txt").c_str());
      const size_t shown = prompts_.shown().size();
      SetPanes(File("in.txt"), Text(), File("out.txt"));
      Run();
      const std::string output = edit == 1 ? (form.marked ? "" : "\xFE\xFF" + form.input) : form.removed;
      if (output.empty()) {
        ASSERT_EQ(prompts_.shown().size(), shown + 1);
        EXPECT_EQ(prompts_.shown().back().text,
                  edit == 1 ? "in.txt is already marked as a Unicode file." : "in.txt is not marked as a Unicode file.");
        EXPECT_EQ(Status(), "Conversion cancelled.");
        EXPECT_FALSE(Exists("out.txt"));
      } else {
        EXPECT_EQ(prompts_.shown().size(), shown);
        EXPECT_EQ(ReadFile("out.txt"), output);
        EXPECT_EQ(Status(), title + " completed");
      }
    }
  }
}

// Unmarked UTF-8 to Unicode reads the bytes of an input file as they stand,
// with or without a mark, as the console does; text from the input box is
// taken as its ANSI text.
TEST_F(ConversionRun, ReadsTheBytesOfAUtf8FileAsUtf8) {
  const std::string rama = "\u0930\u093E\u092E \u00E9\r\n";
  const std::pair<std::string, std::string> cases[] = {
      {rama, rama},
      {kUtf8Mark + rama, rama},
      {"\xC3\xA9", "\u00E9"},
      {"\xC3\x83\xC2\xA9", "\u00C3\u00A9"},
  };
  const std::string title = UseType(15);
  sys_.nUtf8Type = 2;
  for (const auto& [input, output] : cases) {
    SCOPED_TRACE(input);
    WriteFile("in.txt", input);
    SetPanes(File("in.txt"), Text(), Text());
    Run();
    EXPECT_EQ(BoxText(window_.ebOutputText), output);
    EXPECT_EQ(Status(), title + " completed");
  }
  SetPanes(Text("\u00C3\u00A9"), Text(), Text());
  Run();
  EXPECT_EQ(BoxText(window_.ebOutputText), "\u00E9");
  EXPECT_EQ(prompts_.Texts(), std::vector<std::string>{});
}

TEST_F(ConversionRun, ReportsBadCharactersAndCompletes) {
  const std::string title = UseType(16);
  sys_.nAnunType = 1;
  WriteFile("in.txt", "caf\u00E9 \u0939");
  SetPanes(File("in.txt"), File("errors.txt"), File("out.txt"));
  Run();
  ASSERT_EQ(prompts_.shown().size(), 1u);
  const FakePrompts::Shown& box = prompts_.shown()[0];
  EXPECT_EQ(box.icon, Prompts::Icon::kInformation);
  EXPECT_EQ(box.title, title);
  EXPECT_EQ(box.text, "Input file in.txt:\r\nOut of 6 characters, 1 was untransformable.");
  // The whole report, without a mark, in the file; the same in the box.
  const std::string report = ReadFile("errors.txt");
  EXPECT_EQ(report, sys_.cErrBuff);
  EXPECT_EQ(sys_.nErrType, 3);
  EXPECT_THAT(report, testing::HasSubstr("Out of 6 characters, 1 was untransformable."));
  EXPECT_FALSE(report.starts_with(kUtf8Mark));
  EXPECT_EQ(BoxText(window_.ebErrorText), report);
  EXPECT_EQ(ReadFile("out.txt"), kUtf8Mark + "caf\u00E9 ?");
  EXPECT_EQ(Status(), title + " completed");
}

TEST_F(ConversionRun, AnEmptyReportDeletesAnOldErrorFile) {
  UseType(16);
  sys_.nAnunType = 1;
  WriteFile("in.txt", "plain");
  WriteFile("errors.txt", "an old report");
  SetPanes(File("in.txt"), File("errors.txt"), File("out.txt"));
  Run();
  EXPECT_FALSE(Exists("errors.txt"));
  EXPECT_EQ(ReadFile("out.txt"), kUtf8Mark + "plain");
}

// A read-only target is refused with its reason. An output file stops the
// run unwritten; an error file that cannot be written or deleted still lets
// the output be shown and written, and the run then stops with its reason.
TEST_F(ConversionRun, ReadOnlyTargetsAreRefusedWithTheirReason) {
  const std::string title = UseType(1);
  struct Case {
    std::string name;
    std::string input;
    std::string readOnly;
    std::string output;  // the output file written, UTF-16LE without its mark; empty: none
    std::string stop;
  };
  const std::string ka("\x15\x09", 2);
  const std::vector<Case> cases = {
      {"output file", "ka", "out.txt", "", "Cannot write output file\r\nout.txt: Permission denied."},
      {"error file of a run with a report", "ka%", "err.txt", ka + std::string("?\0", 2),
       "Cannot write error file\r\nerr.txt: Permission denied."},
      {"error file of a clean run", "ka", "err.txt", ka, "Cannot delete error file\r\nerr.txt: Permission denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder / "out.txt");
    WriteFile(c.readOnly, "keep me");
    std::filesystem::permissions(folder / c.readOnly, std::filesystem::perms::owner_read);
    SetPanes(Text(c.input), File("err.txt"), File("out.txt"));
    window_.ebOutputText->SetValue("before", BoxFormat::kUtf8);
    FakePrompts prompts;
    prompts.AnswerMessages({1});  // replace out.txt
    Run();
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().icon, Prompts::Icon::kStop);
    EXPECT_EQ(prompts.shown().back().title, title);
    EXPECT_EQ(prompts.shown().back().text, c.stop);
    EXPECT_EQ(Status(), "Conversion cancelled.");
    EXPECT_EQ(ReadFile(c.readOnly), "keep me");
    EXPECT_EQ(Exists("out.txt"), !c.output.empty() || c.readOnly == "out.txt");
    if (!c.output.empty()) {
      EXPECT_EQ(ReadFile("out.txt"), "\xFF\xFE" + c.output);
    }
    std::filesystem::permissions(folder / c.readOnly, std::filesystem::perms::owner_all);
    std::filesystem::remove(folder / c.readOnly);
    ExpectIdle();
  }
}

// An RTF input file whose groups do not match (here the last brace is
// lost) is read all the same, never in silence: a warning box says what
// was wrong, and the text is converted as it stands.
TEST_F(ConversionRun, WarnsOfAnRtfInputFileWhoseGroupsDoNotMatch) {
  const std::string title = UseType(15);
  sys_.nUtf8Type = 1;
  WriteFile("in.rtf", "{\\rtf1\\ansi {kept} too");
  SetPanes(File("in.rtf"), Text(), File("out.txt"));
  Run();
  ASSERT_EQ(prompts_.shown().size(), 1u);
  EXPECT_EQ(prompts_.shown()[0].icon, Prompts::Icon::kInformation);
  EXPECT_EQ(prompts_.shown()[0].title, title);
  EXPECT_EQ(prompts_.shown()[0].text,
            "Input file in.rtf is malformed RTF (1 group left open); its text was read as it stands.");
  EXPECT_EQ(Status(), title + " completed");
  EXPECT_EQ(BoxText(window_.ebOutputText), "kept too");
  EXPECT_EQ(ReadFile("out.txt"), "\xEF\xBB\xBFkept too");
  ExpectIdle();
}

// Names that differ only in letter case are two files on this file system.
TEST_F(ConversionRun, TakesNamesThatDifferInCaseForTwoFiles) {
  const std::string title = UseType(1);
  WriteFile("SAME.txt", "kama");
  SetPanes(File("SAME.txt"), File("Same.txt"), File("same.txt"));
  Run();
  EXPECT_TRUE(prompts_.shown().empty());
  EXPECT_EQ(Status(), title + " completed");
  EXPECT_EQ(ReadFile("SAME.txt"), "kama");
  EXPECT_EQ(ReadFile("same.txt"), std::string("\xFF\xFE\x15\x09\x2E\x09", 6));
  ExpectIdle();
}

TEST_F(ConversionRun, BringsTheInputIntoTheFormOfTheType) {
  WriteFile("be.txt", std::string("\xFE\xFF\0a\0b", 6));
  WriteFile("in.rtf", "{\\rtf1\\ansi ab}");
  const std::string utf16ab("a\0b\0", 4);
  struct Case {
    int type;  // 1 wants ANSI, 15 UTF-16LE, 18 the input as it is
    Side input, errors;
    std::string buffer;
    int inType;
    std::optional<int> typeFound;
    int errType;
  };
  const std::vector<Case> cases = {
      // A character outside the ANSI map becomes "?" before the conversion
      // (which then reports the "?" as no Ostrival key).
      {1, Text("k\u0915"), File("e.txt"), "k?", 1, std::nullopt, 1},
      {18, File("be.txt"), Text(), utf16ab, 5, 7, 9},
      {15, File("in.rtf"), File("e.RTF"), utf16ab, 5, 9, 9},
      {18, Text("ab"), File("e.txt"), utf16ab, 5, std::nullopt, 3},
  };
  sys_.nUtf8Type = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string title = UseType(c.type);
    SetPanes(c.input, c.errors, Text());
    Run();
    EXPECT_EQ(Status(), title + " completed");
    EXPECT_EQ(sys_.cInBuff, c.buffer);
    EXPECT_EQ(sys_.nInType, c.inType);
    EXPECT_EQ(sys_.nInTypeF, c.typeFound);
    EXPECT_EQ(sys_.nErrType, c.errType);
  }
  // A UTF-16BE file is shown in the input box.
  EXPECT_EQ(BoxText(window_.ebInputText), "ab");
}

TEST_F(ConversionRun, StopsAtTheFirstFailedCheck) {
  WriteFile("a.txt", "kama");
  WriteFile("blank.txt", " \r\n\t ");
  std::filesystem::create_symlink(folder / "a.txt", folder / "link.txt");
  std::filesystem::create_hard_link(folder / "a.txt", folder / "hard.txt");
  std::filesystem::create_symlink("e.txt", folder / "dangling.txt");  // e.txt does not exist yet
  const std::string full = folder / "a.txt";
  const std::string textOutputMessage = "Text output cannot be used for " + UseType(16) + ".";
  const std::string fileType = " file type must be either Text (*.txt) or Rich Text (*.rtf).";
  struct Case {
    int type;
    Side input, errors, output;
    std::string message;
  };
  const std::vector<Case> cases = {
      {1, File(""), Text(), Text(), "Input file must be specified."},
      {1, File("in.doc"), File(""), File(""), "Input" + fileType},
      {1, File("in"), Text(), Text(), "Input" + fileType},
      {1, File(".txt"), Text(), Text(), "Cannot find input file\r\n.txt."},
      {1, Text(" \r\n\t "), Text(), Text(), "Input text must be specified."},
      {1, File("a.txt"), File(""), Text(), "Error file must be specified."},
      {1, File("a.txt"), Text(), File(" "), "Output file must be specified."},
      {1, File("a.txt"), File(folder / "./a.txt"), Text(), "Input and error files must be different."},
      {1, File("a.txt"), Text(), File("hard.txt"), "Input and output files must be different."},
      {1, File("a.txt"), Text(), File(full), "Input and output files must be different."},
      {1, File("a.txt"), File("link.txt"), Text(), "Input and error files must be different."},
      {1, File("missing.txt"), File("a.txt"), Text(), "Cannot find input file\r\nmissing.txt."},
      {1, File("a.txt"), File("e.txt"), File(folder / "sub/../e.txt"), "Error and output files must be different."},
      {1, File("a.txt"), File("e.txt"), File("dangling.txt"), "Error and output files must be different."},
      {1, File("a.txt"), File("e.doc"), File("o.txt"), "Error" + fileType},
      {1, File("a.txt"), Text(), File("o"), "Output" + fileType},
      {16, File("a.txt"), File("e.doc"), Text(), "Error" + fileType},
      {16, File("a.txt"), Text(), Text(), textOutputMessage},
      {1, File("blank.txt"), Text(), Text(), "Cannot read input file\r\nblank.txt."},
      {11, File("a.txt"), File("rules.txt"), Text(), "Control file and output/error files must be different."},
      {11, File("a.txt"), Text(), File(folder / "rules.txt"), "Control file and output/error files must be different."},
  };
  sys_.cCustFile = "rules.txt";
  const std::vector<std::string> before = FolderNames();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string title = UseType(c.type);
    SetPanes(c.input, c.errors, c.output);
    window_.ebOutputText->SetValue("before", BoxFormat::kUtf8);
    FakePrompts prompts;
    Run();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::kStop);
    EXPECT_EQ(prompts.shown()[0].title, title);
    EXPECT_EQ(prompts.shown()[0].text, c.message);
    EXPECT_EQ(Status(), "Conversion cancelled.");
    EXPECT_EQ(BoxText(window_.ebOutputText), "before");
    ExpectIdle();
  }
  EXPECT_EQ(FolderNames(), before);
}

// A control file that cannot be used cancels the run: the reader's message
// in a stop box, the output untouched, and only bad lines reported.
TEST_F(ConversionRun, AnUnusableControlFileCancelsTheRun) {
  const std::string title = UseType(11);
  WriteFile("bad.ini", "[SUBSTITUTIONS]\n\"a\"\n");
  WriteFile("good.ini", "[SUBSTITUTIONS]\na \xE0\xA4\x95\n");
  WriteFile("out.txt", "old output");
  const struct {
    std::string control;
    Side errors;
    std::string message;
    std::string report;  // the beginning of the error box afterwards
  } cases[] = {
      {"missing.ini", Text("old report"), "Cannot find control file\r\nmissing.ini.", "old report"},
      {"bad.ini", Text("old report"), "Custom conversion control file bad.ini:\r\nOut of 3 lines, 1 was invalid.",
       "Veltrana \u2014 Custom conversion\r\nErrors in custom conversion control file bad.ini"},
      {"bad.ini", File("err.rtf"), "Custom conversion control file bad.ini:\r\nOut of 3 lines, 1 was invalid.",
       "Veltrana \u2014 Custom conversion\r\nErrors in custom conversion control file bad.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    sys_.cCustFile = c.control;
    SetPanes(Text("abc"), c.errors, File("out.txt"));
    window_.ebErrorText->SetValue("old report", BoxFormat::kUtf8);
    window_.ebOutputText->SetValue("before", BoxFormat::kUtf8);
    FakePrompts prompts;
    prompts.AnswerMessages({1});  // replace out.txt
    Run();
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].icon, Prompts::Icon::kStop);
    EXPECT_EQ(prompts.shown()[1].title, title);
    EXPECT_EQ(prompts.shown()[1].text, c.message);
    EXPECT_EQ(Status(), "Conversion cancelled.");
    EXPECT_TRUE(BoxText(window_.ebErrorText).starts_with(c.report)) << BoxText(window_.ebErrorText);
    EXPECT_EQ(BoxText(window_.ebOutputText), "before");
    EXPECT_EQ(ReadFile("out.txt"), "old output");
    EXPECT_FALSE(sys_.lCustRead);
    ExpectIdle();
  }
  EXPECT_TRUE(ReadFile("err.rtf").starts_with("{\\rtf1")) << ReadFile("err.rtf");

  sys_.cCustFile = "good.ini";
  SetPanes(Text("abc"), Text(), Text());
  Run();
  EXPECT_EQ(BoxText(window_.ebOutputText), "\u0915bc");
  EXPECT_EQ(Status(), title + " completed");
}

TEST_F(ConversionRun, ATypeWithoutReportIgnoresTheErrorFileName) {
  const std::string title = UseType(15);
  sys_.nUtf8Type = 1;
  WriteFile("IN.TXT", "kama");
  SetPanes(File("IN.TXT"), File("IN.TXT"), Text());
  Run();
  EXPECT_TRUE(prompts_.shown().empty());
  EXPECT_EQ(BoxText(window_.ebOutputText), "kama");
  EXPECT_EQ(window_.tbErrorFile->text(), "");
  EXPECT_EQ(Status(), title + " completed");
}

// Type 15 takes a UTF-8 file as read: the bytes that do not decode are
// counted, as the console counts them.
TEST_F(ConversionRun, CountsTheBytesOfAUtf8FileThatDoNotDecode) {
  const std::string title = UseType(15);
  sys_.nUtf8Type = 1;
  WriteFile("in.txt", kUtf8Mark +
                          "a\xFF"
                          "b");
  SetPanes(File("in.txt"), Text(), Text());
  Run();
  ASSERT_EQ(prompts_.shown().size(), 1u);
  EXPECT_EQ(prompts_.shown()[0].icon, Prompts::Icon::kInformation);
  EXPECT_EQ(prompts_.shown()[0].text, "Input file in.txt:\r\nOut of 3 characters, 1 was invalid.");
  EXPECT_EQ(sys_.nInType, 3);
  // The UTF-8 bytes of U+FFFD, shown as the ANSI text they are handed on as.
  EXPECT_EQ(BoxText(window_.ebOutputText),
            "a\u00EF\u00BF\u00BD"
            "b");
  EXPECT_EQ(Status(), title + " completed");
}

TEST_F(ConversionRun, AsksBeforeReplacingAnOutputFile) {
  const std::string title = UseType(1);
  WriteFile("out.txt", "keep me");
  SetPanes(Text("kama"), File("errors.txt"), File("out.txt"));
  prompts_.AnswerMessages({2});  // Cancel
  Run();
  ASSERT_EQ(prompts_.shown().size(), 1u);
  EXPECT_EQ(prompts_.shown()[0].buttons, Prompts::Buttons::kOkCancel);
  EXPECT_EQ(prompts_.shown()[0].title, title);
  EXPECT_EQ(prompts_.shown()[0].text, "out.txt already exists.\r\n\r\nReplace it?");
  EXPECT_EQ(Status(), "Conversion cancelled.");
  EXPECT_EQ(ReadFile("out.txt"), "keep me");
  EXPECT_FALSE(Exists("errors.txt"));

  prompts_.AnswerMessages({1});  // OK
  Run();
  EXPECT_EQ(ReadFile("out.txt"), "\xFF\xFE" + std::string("\x15\x09\x2E\x09", 4));
  EXPECT_EQ(Status(), title + " completed");
}

TEST_F(ConversionRun, StopButtonDuringARunCancelsIt) {
  UseType(1);
  WriteFile("in.txt", "kama");
  SetPanes(File("in.txt"), Text(), File("out.txt"));
  window_.ebOutputText->SetValue("before", BoxFormat::kUtf8);
  // The click waits in the event queue until the run's first STAT processes
  // the window's events.
  QTimer::singleShot(0, window_.btConvert, [this] {
    EXPECT_TRUE(window_.running);
    EXPECT_FALSE(window_.rgInType->isEnabled());
    window_.btConvert->click();
  });
  Run();
  EXPECT_EQ(Status(), "Conversion cancelled.");
  EXPECT_EQ(BoxText(window_.ebOutputText), "before");
  EXPECT_FALSE(Exists("out.txt"));
  EXPECT_TRUE(prompts_.shown().empty());
  ExpectIdle();

  // The stop is used up: the next run completes.
  Run();
  EXPECT_EQ(BoxText(window_.ebOutputText), "\u0915\u092E");
}

TEST_F(ConversionRun, AWindowReleasedDuringARunEndsItSilently) {
  UseType(1);
  WriteFile("in.txt", "kama");
  SetPanes(File("in.txt"), Text(), File("out.txt"));
  QTimer::singleShot(0, &window_, [this] { window_.close(); });
  Run();
  EXPECT_TRUE(window_.closing);
  EXPECT_FALSE(window_.running);
  EXPECT_NE(Status(), "Conversion cancelled.");
  EXPECT_FALSE(Exists("out.txt"));
  EXPECT_TRUE(prompts_.shown().empty());
}

TEST_F(ConversionRun, CycleSwapsInputAndOutput) {
  SetPanes(File("a.txt"), Text(), Text("converted"));
  window_.ebInputText->SetValue("earlier", BoxFormat::kUtf8);
  window_.tbOutputFile->setText("o.txt");
  CONVERTCYCLE(window_);
  EXPECT_EQ(window_.rgInType->Value(), kText);
  EXPECT_EQ(U8(window_.tbInputFile->text()), "o.txt");
  EXPECT_EQ(BoxText(window_.ebInputText), "converted");
  EXPECT_EQ(window_.rgOutType->Value(), kFile);
  EXPECT_EQ(U8(window_.tbOutputFile->text()), "a.txt");
  EXPECT_EQ(BoxText(window_.ebOutputText), "earlier");
  EXPECT_EQ(Status(), "Input and output swapped.");
  // Each box shows its new text in its own font: no run of it has a font.
  for (const RichTextBox* box : {window_.ebInputText, window_.ebOutputText}) {
    QTextCursor first(box->document());
    first.movePosition(QTextCursor::NextCharacter);
    EXPECT_FALSE(first.charFormat().hasProperty(QTextFormat::FontFamilies)) << box->objectName().toStdString();
  }
  // The panes follow their new choices.
  EXPECT_TRUE(window_.ebInputText->isEnabled());
  EXPECT_FALSE(window_.tbInputFile->isEnabled());
  EXPECT_TRUE(window_.tbOutputFile->isEnabled());
}

// A large text changes panes as it is, whole.
TEST_F(ConversionRun, CycleMovesALargeTextWhole) {
  SetPanes(Text("small"), Text(), Text());
  std::string large;
  while (large.size() <= kLargeTextBytes) large += "a line of text\r\n";
  window_.ebOutputText->SetValue(large, BoxFormat::kUtf8);
  CONVERTCYCLE(window_);
  EXPECT_TRUE(window_.ebInputText->HoldsLargeText());
  EXPECT_EQ(window_.ebInputText->Value(BoxFormat::kUtf8), large);
  EXPECT_EQ(BoxText(window_.ebOutputText), "small");
}

// ---- Runtime errors: the stop box, then the process ends with code 1 -------

// Prompts that print every box to standard error, where a death test reads
// what the dying process showed.
void PrintBoxes(FakePrompts& prompts) {
  prompts.whileShown = [&prompts] {
    const FakePrompts::Shown& box = prompts.shown().back();
    std::fprintf(stderr, "[%s] %s\n", box.title.c_str(), box.text.c_str());
  };
}

void RaiseLibraryError() {
  CallFrame frame;
  tessaron::UNIRAISEERROR("U8INC", tessaron::UNIERR_UTF8BYTE, 255);
}

using WindowErrorDeathTest = ConversionRun;

TEST_F(WindowErrorDeathTest, ALibraryErrorShowsTheReportAndEndsTheProgram) {
  EXPECT_EXIT(
      {
        PrintBoxes(prompts_);
        WINDOWERRORSYS();
        RaiseLibraryError();
      },
      testing::ExitedWithCode(1),
      testing::HasSubstr("[Error] Error TESSARON/3   U8INC: Invalid byte in UTF-8 string: Byte position 255 "
                         "(0xFF)\nCalled from RaiseLibraryError ("));
}

TEST_F(WindowErrorDeathTest, AnExceptionInARunShowsTheReportAndEndsTheProgram) {
  UseType(1);
  sys_.nKeyType = 9999;  // no such key scheme: the run's lookup throws
  SetPanes(Text("kama"), Text(), Text());
  EXPECT_EXIT(
      {
        PrintBoxes(prompts_);
        Run();
      },
      testing::ExitedWithCode(1), testing::HasSubstr("[Error] Error ?\?\?/?\?\?   "));
}

TEST_F(WindowErrorDeathTest, AnExceptionLeavingAnyHandlerShowsTheReportAndEndsTheProgram) {
  EXPECT_EXIT(
      {
        PrintBoxes(prompts_);
        QTimer::singleShot(0, [] { throw std::runtime_error("no such window"); });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
      },
      testing::ExitedWithCode(1), testing::HasSubstr("no such window"));
}

}  // namespace
}  // namespace veltrana
