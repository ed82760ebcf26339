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
  // The input file as read, for the input box, and the type it was read as.
  std::shared_ptr<const std::string> fileRead;
  int fileReadType = FILE_ANSI;
  bool fileStandardUtf8 = false;  // the file was found to be standard UTF-8
  std::string outputRtfText;  // the output box as RTF, for an .rtf output file
  // The output as the output box shows it, and the form the engine made it in.
  std::shared_ptr<const std::string> outputShown;
  BoxFormat outputShownFormat = BoxFormat::kUtf8;
  int outputForm = FILE_ANSI;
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
  const RichTextBox::Text text = wMain.ebInputText->PlainText();
  state.inputType = FileTypeOf(text.format);
  if (state.inputType == FILE_UTF16LE) {
    state.inputText = STRSHAVE(*text.bytes, kEndOfFileChar);
    state.inputBlank = IsBlankUtf16Le(state.inputText);
  } else {
    // A large text, converted from the bytes the box was given.
    state.inputText = *text.bytes;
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

// Reads the input file and keeps it as read for the input box. An RTF
// document that is not well formed is read all the same, after a warning.
void ReadInputFile(Sys& s, RunState& state) {
  STAT("Reading input file");
  s.cInBuff = FILEREAD(s.cInFile, s);
  if (IsBlankText(s.cInBuff)) StopRun("Cannot read input file" + kCrLf + s.cInFile + ".", state);
  int typeFound = FILE_ANSI;
  s.nInType = UNICODETYPE(s.cInBuff, &typeFound, &state.fileStandardUtf8);
  s.nInTypeF = typeFound;
  if (const std::optional<std::string> warning = MalformedRtfInput(s)) MSGINFO(*warning, state.title);
  state.fileRead = std::make_shared<const std::string>(s.cInBuff);
  state.fileReadType = s.nInType;
}

// Shows the input file in the input box as it was read.
void ShowInputFile(MainWindow& wMain, const Sys& s, const RunState& state) {
  wMain.ebInputText->SetValue(state.fileRead, BoxFormatOf(state.fileReadType), s.cInFile);
  wMain.ebInputText->SetFileForm(ReadFileForm(state.fileReadType, s.nInTypeF.value_or(FILE_ANSI)));
}

// Brings the input into the form the type asked for (lInUni): as read (nil),
// UTF-16LE (true) or ANSI (false). A file's text is brought into form from
// the run's own buffer as the console brings it, never taken back from the
// box that shows it; text from the box is never taken as read: it becomes
// UTF-16LE or ANSI. Sets the input's lengths.
void TakeInput(Sys& s, RunState& state) {
  STAT("Reading input");
  if (s.lInFile) {
    BringInputFileIntoForm(s, state.fileStandardUtf8);
    return;
  }
  const int wanted = InputFormType(s.lInUni.value_or(true));
  s.cInBuff = std::move(state.inputText);
  s.nInType = state.inputType;
  if (s.nInType != wanted) s.cInBuff = ConvertText(s.cInBuff, s.nInType, wanted, true);
  s.nInType = wanted;
  s.nInLen = static_cast<int64_t>(s.cInBuff.size());
  s.nInLenC = UNICODELEN(s.cInBuff, s.nInType);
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

// Makes the output ready as the output box shows it, off the window's
// thread with the conversion: ANSI output becomes UTF-8 first, for the box and for the
// output file alike; UTF-16BE shows as UTF-16LE. The box keeps the form of
// the engine's output, in which the expanded window writes it as the
// console does.
void PrepareShownOutput(Sys& s, RunState& state) {
  state.outputForm = s.nOutType;
  if (s.nOutType == FILE_ANSI) {
    s.cOutBuff = ConvertText(s.cOutBuff, FILE_ANSI, FILE_UTF8, true);
    s.nOutType = FILE_UTF8;
  }
  const int shownType = MarkedForm(s.nOutType);
  const bool swapped = shownType == FILE_UTF16BE;
  state.outputShown = std::make_shared<const std::string>(swapped ? tessaron::U16SWAP(s.cOutBuff) : s.cOutBuff);
  state.outputShownFormat = swapped ? BoxFormat::kUtf16Le : BoxFormatOf(shownType);
}

// A step of the run off the window's thread (RunOffWindowThread) on copies
// of the settings object and the run's state that the window never
// touches. What the step made comes back into `s` and `state` when it
// ends, with the settings that the window may change meanwhile (fonts and
// geometry in the fonts and expanded windows, the default folder in an
// expanded window) kept as the window left them. A stopped step's copies
// are dropped when its thread ends.
void OffWindowThread(Sys& s, RunState& state, void (*step)(Sys&, RunState&)) {
  struct Copies {
    Sys sys;
    RunState state;
  };
  std::string input = std::move(s.cInBuff);
  std::string inputText = std::move(state.inputText);
  auto copies = std::make_shared<Copies>(Copies{s, state});
  copies->sys.cInBuff = std::move(input);
  copies->state.inputText = std::move(inputText);
  const auto bringBack = [&s, &state, &copies] {
    copies->sys.hFonts = s.hFonts;
    copies->sys.hWindows = s.hWindows;
    copies->sys.cDefFolder = s.cDefFolder;
    s = std::move(copies->sys);
    state = std::move(copies->state);
  };
  bool ended = false;
  try {
    ended = RunOffWindowThread([copies, step] { step(copies->sys, copies->state); });
  } catch (const RunBreak&) {
    bringBack();  // the step's own break: a failed read, a control file's report, a stop message
    throw;
  }
  if (!ended) RUNBREAK();  // stopped
  bringBack();
}

// The input in the type's form: read from the file, its type found and
// brought into the form, or taken from the text the box gave, with its
// lengths; off the window's thread, where a stop ends it at once.
void PrepareInput(Sys& s, RunState& state) {
  OffWindowThread(s, state, [](Sys& input, RunState& run) {
    if (input.lInFile) ReadInputFile(input, run);
    TakeInput(input, run);
    input.nErrType = ErrorReportType(run.errorRtf, input.lErrFile, input.nInType);
  });
}

// The conversion itself. A control file with bad lines stops the run, and
// its report is still shown and written.
void ConvertKeepingControlFileReport(MainWindow& wMain, Sys& s, RunState& state) {
  try {
    OffWindowThread(s, state, [](Sys& engine, RunState& run) {
      CONVERTPROC(engine);
      PrepareShownOutput(engine, run);
    });
  } catch (const RunBreak&) {
    if (!s.lErrCust) throw;
    if (const std::optional<std::string> failure = ReportErrors(wMain, s, state)) StopRun(*failure, state);
    throw;
  }
}

// Shows the output made ready; a run without an error report clears the error pane.
void ShowOutput(MainWindow& wMain, const Sys& s, RunState& state) {
  STAT("Writing output");
  if (!s.lErrGen) {
    wMain.ebErrorText->clear();
    wMain.tbErrorFile->clear();
  }
  wMain.ebOutputText->SetValue(state.outputShown, state.outputShownFormat, s.lOutFile ? s.cOutFile : "");
  wMain.ebOutputText->SetFileForm(state.outputForm);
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
  PrepareInput(s, state);
  if (s.lInFile) ShowInputFile(wMain, s, state);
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
