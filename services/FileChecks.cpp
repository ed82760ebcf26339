/*
 * Checks the file names of a run's input, error and output panes and returns the message of the
 * first check that fails. It also picks the error report's file type, and builds the warning for
 * an RTF input whose groups do not balance. Every message comes back as a string, and the caller
 * shows it.
 */
#include "FileChecks.h"

#include "ConversionTypes.h"
#include "TessaronRtf.h"
#include "TextFiles.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

// Starts with a blank so that "Input", "Error" or "Output" can be put in front of it.
const std::string kFileTypes = " file type must be either Text (*.txt) or Rich Text (*.rtf).";

// "1 group left open", "2 groups closed too often".
std::string GroupCount(int64_t count, std::string_view what) {
  // For example, a count of 1 gives "1 group left open".
  return std::to_string(count) + (count == 1 ? " group " : " groups ") + std::string(what);
}

}  // namespace

std::optional<std::string> FailedFileCheck(Sys& s, bool inputTextBlank) {
  const bool input = s.lInFile;
  // The error file is checked only when a report is made and it goes to a file.
  const bool error = s.lErrGen && s.lErrFile;
  const bool output = s.lOutFile;
  // Checks run in this order and the first failure wins. A blank input name gives "must be
  // specified", never the file-type message.
  if (input && IsBlankText(s.cInFile)) return "Input file must be specified.";
  if (input && !IsTextOrRtfName(s.cInFile)) return "Input" + kFileTypes;
  if (!input && inputTextBlank) return "Input text must be specified.";
  if (error && IsBlankText(s.cErrFile)) return "Error file must be specified.";
  if (output && IsBlankText(s.cOutFile)) return "Output file must be specified.";
  if (input && error && ISSAMEFILE(s.cInFile, s.cErrFile, s)) return "Input and error files must be different.";
  if (input && output && ISSAMEFILE(s.cInFile, s.cOutFile, s)) return "Input and output files must be different.";
  if (input && !ISFILE(s.cInFile, s)) return "Cannot find input file\r\n" + s.cInFile + ".";
  if (error && output && ISSAMEFILE(s.cErrFile, s.cOutFile, s)) return "Error and output files must be different.";
  if (error && !IsTextOrRtfName(s.cErrFile)) return "Error" + kFileTypes;
  if (output && !IsTextOrRtfName(s.cOutFile)) return "Output" + kFileTypes;
  return std::nullopt;
}

int ErrorReportType(bool rtfName, bool toFile, int inputType) {
  if (rtfName || !toFile) return FILE_RTF;
  // For example, a non-RTF name sent to a file gives FILE_ANSI for ANSI input and FILE_UTF8 for
  // any other input.
  return inputType == FILE_ANSI ? FILE_ANSI : FILE_UTF8;
}

std::optional<std::string> MalformedRtfInput(const Sys& s) {
  const ConversionType* type = ConversionTypeOf(s.nConvType);
  if (s.nInType != FILE_RTF || (type && type->describesInput)) return std::nullopt;
  const tessaron::RtfGroups groups = tessaron::CountRtfGroups(s.cInBuff);
  if (groups.WellFormed()) return std::nullopt;
  std::string faults;
  // Joins the faults with ", ", for example "1 group left open, 2 groups closed too often".
  const auto add = [&faults](const std::string& fault) { faults += (faults.empty() ? "" : ", ") + fault; };
  if (!groups.marked) add("no \\rtf1 in a group");
  if (groups.leftOpen > 0) add(GroupCount(groups.leftOpen, "left open"));
  if (groups.closedTooOften > 0) add(GroupCount(groups.closedTooOften, "closed too often"));
  return "Input file " + s.cInFile + " is malformed RTF (" + faults + "); its text was read as it stands.";
}

}  // namespace veltrana
