// One conversion of the windowed program. The run takes everything it needs
// from the window before it starts, so that nothing done in the window while
// the conversion processes events (inside STAT) can change what it works
// on; the window's panes are disabled meanwhile as well. Only a stop
// request acts on a running conversion: it ends it at its next STAT.
#include "ConversionRun.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "CustomConversion.h"
#include "ErrorReport.h"
#include "FileChecks.h"
#include "FrontEnd.h"
#include "Tessaron.h"
#include "TessaronU16.h"
#include "TextFiles.h"
#include "VeltranaBack.h"
#include "VeltranaConvert.h"
#include "WindowError.h"
#include "WindowKit.h"
#include "WindowServices.h"

namespace veltrana {
namespace {

using tessaron::kCrLf;
// U+001A as UTF-16LE: the end-of-file character a pasted text may end with.
const std::string kEndOfFileChar("\x1A\0", 2);

// What a run holds beside oSys: the values it took from the window at its
// start, and the texts it takes back from the boxes it filled itself.
struct RunState {
  std::string title;       // the type label, the title of every message of the run
  bool errorRtf = false;   // the error file name ends in ".rtf"
  bool outputRtf = false;  // the output file name ends in ".rtf"
  bool inputBlank = true;  // the input box holds only blanks, TABs, CR and LF
  // The input box's text: UTF-16LE less a trailing U+001A, or a large text
  // as the box was given it.
  std::string inputText;
  int inputType = FILE_UTF16LE;
  std::string outputRtfText;  // the output box as RTF, for an .rtf output file
};

// The type label and the per-conversion members, reset from the window.
RunState TakeWindow(MainWindow& wMain, Sys& s) {
  RunState state;
  state.title = s.cConvType;
  s.cInBuff.clear();
  s.cErrBuff.clear();
  s.cOutBuff.clear();
  s.cInFile = U8(wMain.tbInputFile->text());
  s.cErrFile = U8(wMain.tbErrorFile->text());
  s.cOutFile = U8(wMain.tbOutputFile->text());
  s.nInMode = wMain.rgInType->Value();
  s.nErrMode = wMain.rgErrType->Value();
  s.nOutMode = wMain.rgOutType->Value();
  wMain.TakeChoices();
  s.nInType = FILE_ANSI;
  s.nInTypeF.reset();
  s.nOutType = FILE_ANSI;
  s.cOutFont = "Ansi";
  s.cKeyFont = s.aKeyFonts[s.nKeyType];
  s.cRemFont = s.aRemFonts[s.nRemType];
  s.cCharFont = s.aCharFonts[s.nCharType];
  s.lErrCust = false;
  s.lCustRead = false;
  s.nInLen = s.nInLenC = s.nInv = s.nUnt = s.nOth = 0;
  state.errorRtf = HasExtension(s.cErrFile, ".rtf");
  state.outputRtf = HasExtension(s.cOutFile, ".rtf");
  return state;
}

// The input box's text, taken for a run from the Text pane only: a stop
// request does not read it (a large text takes a while to read whole).
void TakeInputText(MainWindow& wMain, const Sys& s, RunState& state) {
  if (s.lInFile) return;
  RichTextBox::Text text = wMain.ebInputText->PlainText();
  state.inputType = FileTypeOf(text.format);
  if (state.inputType == FILE_UTF16LE) {
    state.inputText = STRSHAVE(text.bytes, kEndOfFileChar);
    state.inputBlank = IsBlankUtf16Le(state.inputText);
  } else {
    // A large text, converted from the bytes the box was given.
    state.inputText = std::move(text.bytes);
    state.inputBlank = state.inputType != FILE_RTF && IsBlankText(state.inputText);
  }
}

// A failed step: the stop box with the message, then the break.
[[noreturn]] void StopRun(const std::string& message, const RunState& state) {
  CURSORRESTORE();
  MSGSTOP(message, state.title);
  RUNBREAK();
}

// The names that stand for the panes in Text mode in the error report.
void NameTextPanes(Sys& s) {
  if (!s.lInFile) s.cInFile = "Text input";
  if (!s.lErrGen) {
    s.cErrFile.clear();
  } else if (!s.lErrFile) {
    s.cErrFile = "Text errors";
  }
  if (!s.lOutFile) s.cOutFile = "Text output";
}

void CheckRun(Sys& s, const RunState& state) {
  if (const std::optional<std::string> message = FailedFileCheck(s, state.inputBlank)) StopRun(*message, state);
  if (ControlFileClashes(s)) StopRun(std::string(kControlFileClash), state);
  if (s.lOutFile && ISFILE(s.cOutFile, s) &&
      !MSGOKCANCEL(s.cOutFile + " already exists." + kCrLf + kCrLf + "Replace it?", state.title)) {
    RUNBREAK();
  }
  if (!s.lOutFile && s.lOutFileR) StopRun("Text output cannot be used for " + state.title + ".", state);
}

// Reads the input file and shows it in the input box. An RTF document that
// is not well formed is read all the same, after a warning.
void ReadInputFile(MainWindow& wMain, Sys& s, const RunState& state) {
  STAT("Reading input file");
  s.cInBuff = FILEREAD(s.cInFile, s);
  if (IsBlankText(s.cInBuff)) StopRun("Cannot read input file" + kCrLf + s.cInFile + ".", state);
  int typeFound = FILE_ANSI;
  s.nInType = UNICODETYPE(s.cInBuff, &typeFound);
  s.nInTypeF = typeFound;
  if (const std::optional<std::string> warning = MalformedRtfInput(s)) MSGINFO(*warning, state.title);
  wMain.ebInputText->SetValue(s.cInBuff, BoxFormatOf(s.nInType), s.cInFile);
  wMain.ebInputText->SetFileForm(ReadFileForm(s.nInType, typeFound));
}

// Brings the input into the form the type asked for (lInUni): as read (nil),
// UTF-16LE (true) or ANSI (false). A file's text is brought into form from
// the run's own buffer as the console brings it, never taken back from the
// box that shows it; text from the box is never taken as read: it becomes
// UTF-16LE or ANSI.
void TakeInput(Sys& s, RunState& state) {
  STAT("Reading input");
  if (s.lInFile) {
    BringInputFileIntoForm(s);
    return;
  }
  const int wanted = s.lInUni.value_or(true) ? FILE_UTF16LE : FILE_ANSI;
  s.cInBuff = std::move(state.inputText);
  s.nInType = state.inputType;
  if (s.nInType != wanted) s.cInBuff = ConvertText(s.cInBuff, s.nInType, wanted, true);
  s.nInType = wanted;
}

void SetLengthsAndReportType(Sys& s, const RunState& state) {
  s.nInLen = static_cast<int64_t>(s.cInBuff.size());
  s.nInLenC = UNICODELEN(s.cInBuff, s.nInType);
  s.nErrType = ErrorReportType(state.errorRtf, s.lErrFile, s.nInType);
}

// The summary of bad characters and the report in the error box, whatever
// the error choice.
void ShowErrors(MainWindow& wMain, Sys& s, const RunState& state) {
  STAT("Writing errors");
  if ((s.nInv != 0 || s.nUnt != 0) && !s.lErrCust) MSGINFO(ERRORFINISH(s), state.title);
  if (s.cErrBuff.empty()) {
    wMain.ebErrorText->clear();
  } else {
    wMain.ebErrorText->SetValue(s.cErrBuff, BoxFormatOf(s.nErrType), s.lErrFile ? s.cErrFile : "");
  }
}

// Writes the report unchanged; an empty report deletes an existing file.
// Returns the stop message of a failure, with its reason.
std::optional<std::string> WriteErrorFile(Sys& s) {
  STAT("Writing error file");
  if (const std::optional<std::string_view> failed = PutErrorFile(s)) return FileFailure(*failed, kCrLf, s.cErrFile);
  return std::nullopt;
}

// The report in the error box and, when it goes to a file, in the file.
// Returns the stop message of an error file that could not be put in place.
std::optional<std::string> ReportErrors(MainWindow& wMain, Sys& s, const RunState& state) {
  ShowErrors(wMain, s, state);
  if (s.lErrGen && s.lErrFile) return WriteErrorFile(s);
  return std::nullopt;
}

// The conversion itself, off the window's thread (RunOffWindowThread) on a
// copy of the settings object that the window never touches. What the
// engine made comes back into `s` when it ends, with the settings that the
// window may change meanwhile (fonts and geometry in the fonts and expanded
// windows, the default folder in an expanded window) kept as the window
// left them. A stopped conversion's copy is dropped when its thread ends.
void RunEngine(Sys& s) {
  std::string input = std::move(s.cInBuff);
  auto engine = std::make_shared<Sys>(s);
  engine->cInBuff = std::move(input);
  const auto bringBack = [&s, &engine] {
    engine->hFonts = s.hFonts;
    engine->hWindows = s.hWindows;
    engine->cDefFolder = s.cDefFolder;
    s = std::move(*engine);
  };
  bool ended = false;
  try {
    ended = RunOffWindowThread([engine] { CONVERTPROC(*engine); });
  } catch (const RunBreak&) {
    bringBack();  // the engine's own break: a control file's report, a stop message
    throw;
  }
  if (!ended) RUNBREAK();  // stopped
  bringBack();
}

// The conversion itself. A control file with bad lines stops the run, and
// its report is still shown and written.
void ConvertKeepingControlFileReport(MainWindow& wMain, Sys& s, const RunState& state) {
  try {
    RunEngine(s);
  } catch (const RunBreak&) {
    if (!s.lErrCust) throw;
    if (const std::optional<std::string> failure = ReportErrors(wMain, s, state)) StopRun(*failure, state);
    throw;
  }
}

// The marked file type of an unmarked UTF-8 or UTF-16 output: the box shows
// both alike (showing unmarked Unicode output as ANSI would garble it).
int MarkedForm(int fileType) {
  switch (fileType) {
    case FILE_UTF8_NOMARK: return FILE_UTF8;
    case FILE_UTF16LE_NOMARK: return FILE_UTF16LE;
    case FILE_UTF16BE_NOMARK: return FILE_UTF16BE;
    default: return fileType;
  }
}

// Shows the output; ANSI output becomes UTF-8 first, for the box and for the
// output file alike. The box keeps the form of the engine's output, in
// which the expanded window writes it as the console does.
void ShowOutput(MainWindow& wMain, Sys& s, RunState& state) {
  STAT("Writing output");
  if (!s.lErrGen) {
    wMain.ebErrorText->clear();
    wMain.tbErrorFile->clear();
  }
  const int engineForm = s.nOutType;
  if (s.nOutType == FILE_ANSI) {
    s.cOutBuff = ConvertText(s.cOutBuff, FILE_ANSI, FILE_UTF8, true);
    s.nOutType = FILE_UTF8;
  }
  const int shownType = MarkedForm(s.nOutType);
  const std::string wholeAt = s.lOutFile ? s.cOutFile : "";
  if (shownType == FILE_UTF16BE) {
    wMain.ebOutputText->SetValue(tessaron::U16SWAP(s.cOutBuff), BoxFormat::kUtf16Le, wholeAt);
  } else {
    wMain.ebOutputText->SetValue(s.cOutBuff, BoxFormatOf(shownType), wholeAt);
  }
  wMain.ebOutputText->SetFileForm(engineForm);
  if (s.lOutFile && state.outputRtf) state.outputRtfText = wMain.ebOutputText->Value(BoxFormat::kRtf);
}

// An .rtf file holds the output box's rich text; any other the buffer, with
// the byte order mark of a marked type.
void WriteOutputFile(Sys& s, const RunState& state) {
  STAT("Writing output file");
  const bool written =
      state.outputRtf ? FILEWRITE(s.cOutFile, state.outputRtfText, s)
                      : FILEWRITE(s.cOutFile, IsMarkedType(s.nOutType) ? UNICODEBOF(s.nOutType) : "", s.cOutBuff, s);
  if (!written) StopRun(FileFailure("Cannot write output file", kCrLf, s.cOutFile), state);
}

// The part of a run from the checks to the written output: everything a
// failed check, a failed read or write or a stop request breaks off.
void Convert(MainWindow& wMain, Sys& s, RunState& state) {
  CallFrame frame;
  NameTextPanes(s);
  CheckRun(s, state);
  CURSORBUSY();
  if (s.lInFile) ReadInputFile(wMain, s, state);
  TakeInput(s, state);
  SetLengthsAndReportType(s, state);
  ConvertKeepingControlFileReport(wMain, s, state);
  wMain.SetBoxFonts();
  // A report that cannot be put in place still lets the output be shown and
  // written; the run then stops with the report's failure.
  const std::optional<std::string> reportFailure = ReportErrors(wMain, s, state);
  ShowOutput(wMain, s, state);
  if (s.lOutFile) WriteOutputFile(s, state);
  if (reportFailure) StopRun(*reportFailure, state);
  STATEND(state.title + " completed");
}

// A whole run of a conversion with its recovery, or a stop request when one
// is running.
void StartOrStop(MainWindow& wMain, Sys& oSys) {
  RunState state = TakeWindow(wMain, oSys);
  if (wMain.running) {
    // The running conversion's STAT raises the break once this handler has
    // returned to it, so no exception crosses Qt's event dispatch.
    RequestRunBreak();
    return;
  }
  TakeInputText(wMain, oSys, state);
  wMain.running = true;
  wMain.MAINSWITCH(false);
  CONVERTFORMAT(oSys);
  try {
    Convert(wMain, oSys, state);
  } catch (const RunBreak&) {
    // A window released during the run is saved and gone: the abandoned
    // conversion shows and writes nothing more.
    if (!wMain.closing) STATEND("Conversion cancelled.");
  }
  ClearRunBreak();
  wMain.running = false;
  if (!wMain.closing) wMain.MAINSWITCH(true);
}

}  // namespace

void CONVERTSTART(MainWindow& wMain, Sys& oSys) {
  CallFrame frame;
  try {
    StartOrStop(wMain, oSys);
  } catch (...) {
    WINDOWERROR(FromException(std::current_exception()));
  }
}

// The panes exchange their texts, not their fonts: each box shows the text
// it takes in the font of its own font key.
void CONVERTCYCLE(MainWindow& wMain) {
  CallFrame frame;
  const int inChoice = wMain.rgInType->Value();
  const QString inName = wMain.tbInputFile->text();
  const RichTextBox::Text inContent = wMain.ebInputText->PlainText();
  const std::optional<int> inForm = wMain.ebInputText->FileForm();
  STAT("Swapping input and output");
  wMain.rgInType->SetValue(wMain.rgOutType->Value());
  wMain.tbInputFile->setText(wMain.tbOutputFile->text());
  const RichTextBox::Text outContent = wMain.ebOutputText->PlainText();
  wMain.ebInputText->SetValue(outContent.bytes, outContent.format);
  wMain.ebInputText->SetFileForm(wMain.ebOutputText->FileForm());
  wMain.rgOutType->SetValue(inChoice);
  wMain.tbOutputFile->setText(inName);
  wMain.ebOutputText->SetValue(inContent.bytes, inContent.format);
  wMain.ebOutputText->SetFileForm(inForm);
  STATEND("Input and output swapped.");
}

}  // namespace veltrana
