#include "CustomConversion.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "ConversionTypes.h"
#include "ErrorReport.h"
#include "FrontEnd.h"
#include "LongestMatch.h"
#include "RoutineKit.h"
#include "TessaronArray.h"
#include "TextFiles.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

// The reading of one control file: the error report starts afresh and
// speaks of control-file lines until the reading ends, however it ends.
class ControlFileScan {
 public:
  explicit ControlFileScan(Sys& sys) : sys_(sys) {
    sys_.lCustRead = true;
    sys_.cErrBuff.clear();
    sys_.nInv = sys_.nUnt = sys_.nOth = 0;
  }
  ~ControlFileScan() { sys_.lCustRead = false; }
  ControlFileScan(const ControlFileScan&) = delete;
  ControlFileScan& operator=(const ControlFileScan&) = delete;

 private:
  Sys& sys_;
};

std::string FileMessage(std::string_view what, std::string_view name) {
  return std::string(what) + "\r\n" + std::string(name) + ".";
}

// A text of the buffer type (1, 3, 5 or 9) as UTF-8; an RTF document gives
// the text it shows.
std::string AsUtf8(std::string_view text, int type) { return ConvertText(text, type, FILE_UTF8, false); }

bool IsEscapeOrHtml(int format) { return format == tessaron::UNI_ESC || format == tessaron::UNI_HTML; }

// The text that an escape-text or HTML control file stands for, as UTF-8.
// An HTML file that names no character set is read as ANSI unless its bytes
// are UTF-8 (`utf8`), as for a plain file; it is then read as if marked.
std::string EscapeOrHtmlAsUtf8(std::string_view bytes, int format, bool utf8) {
  if (format == tessaron::UNI_ESC) return tessaron::UNITOU8(bytes, format, true, nullptr, true);
  std::optional<int> subtype;
  tessaron::UNITYPE(bytes, &subtype);
  const bool asUtf8 = utf8 && subtype == tessaron::UNI_ANSI;  // subtype 1: ANSI
  const std::string marked = asUtf8 ? UNICODEBOF(FILE_UTF8) + std::string(bytes) : std::string();
  const tessaron::CodePageMap ansi = AnsiReadingCodePage();
  return tessaron::UNITOU8(asUtf8 ? std::string_view(marked) : bytes, format, true, &ansi, true);
}

// The control file's bytes as UTF-8 text, read by the kind of text they
// are: escape text and HTML through their readers, any other kind (marked,
// RTF, unmarked) by its file type. Sets the file type and the kind.
std::string ControlText(std::string bytes, CustomControl& control) {
  control.format = tessaron::UNITYPE(bytes);
  if (!IsEscapeOrHtml(control.format)) {
    control.fileType = UNICODETYPE(bytes);
    return AsUtf8(bytes, control.fileType);
  }
  std::string unmarked = bytes;  // the readers take the text with its mark
  control.fileType = UNICODETYPE(unmarked);
  return EscapeOrHtmlAsUtf8(bytes, control.format, control.fileType == FILE_UTF8);
}

// Reads, decodes and checks the control file; the message when it cannot be
// used or has bad lines. The name is resolved once, so the file found is
// the file read.
std::optional<std::string> ScanControlFile(Sys& sys, std::string_view name, CustomControl& control) {
  if (IsBlankText(name)) return "Control file must be specified.";
  const std::string path = FilePath(name, sys);
  std::error_code unknown;  // a path that cannot be looked at counts as missing
  if (!std::filesystem::exists(path, unknown)) return FileMessage("Cannot find control file", name);
  const std::string text = ControlText(FILEREAD(path, sys, false, kControlFileCap), control);
  if (IsBlankText(text)) return FileMessage("Cannot read control file", name);

  control.lines = ReadControlLines(text);
  sys.nCustLines = static_cast<int>(control.lines.lineCount);
  for (const BadControlLine& bad : control.lines.badLines) {
    ERRORCHAR(sys, ErrorText(std::string_view(text)), FILE_UTF8, std::nullopt, bad.line, bad.start, bad.start, true,
              bad.reason);
  }
  if (sys.nInv != 0) return ERRORFINISH(sys);
  return std::nullopt;
}

// CUSTREAD without its message: the message of a failure, or nothing.
std::optional<std::string> ReadControlFile(Sys& sys, const StatusFn& status, std::string_view name,
                                           CustomControl& control) {
  control = CustomControl{};
  const ControlFileScan scan(sys);
  status("Reading control file");
  std::optional<std::string> failure = ScanControlFile(sys, name, control);
  CURSORRESTORE();
  return failure;
}

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

int64_t CharCount(std::string_view text) {
  return static_cast<int64_t>(std::ranges::count_if(text, [](char byte) { return !IsContinuationByte(byte); }));
}

// The bytes of the character at `at` of a valid UTF-8 text.
size_t CharLength(std::string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && IsContinuationByte(text[end])) ++end;
  return end - at;
}

bool IsCopiedSpace(char byte) { return byte == '\t' || byte == '\f' || byte == '\r' || byte == ' '; }

// Rewrites a UTF-8 text by the control file: at each character the longest
// key that starts there, where line ends, TABs, FFs, CRs and blanks come
// before a key of one character; a character that starts no key is copied,
// or reported invalid when the file is exclusive or it is a control code.
class CustomRewrite {
 public:
  CustomRewrite(const RoutineRun& run, const ControlFile& file, std::string_view text)
      : sys_(run.sys()), file_(file), match_(file.table), text_(text) {
    out_.reserve(text.size());
  }

  std::string Convert() && {
    while (at_ < text_.size()) Step();
    return std::move(out_);
  }

 private:
  void Step() {
    const LongestMatch::Hit hit = match_.Find(text_, at_);
    const int64_t hitChars = hit ? CharCount(text_.substr(at_, hit.length)) : 0;
    if (hitChars >= 2) return Apply(hit, hitChars);
    if (text_.compare(at_, 2, "\r\n") == 0) return LineEnd(2);
    const char byte = text_[at_];
    if (byte == '\n') return LineEnd(1);
    if (IsCopiedSpace(byte)) return Copy(1);
    if (hit) return Apply(hit, 1);
    const size_t length = CharLength(text_, at_);
    if (file_.exclusive || static_cast<unsigned char>(byte) <= 31) return Report(length, 1, true);
    Copy(length);
  }

  void Apply(const LongestMatch::Hit& hit, int64_t chars) {
    const CustomRow& row = file_.table.valueAt(hit.position);
    switch (row.action) {
      case CustomAction::kInvalid: return Report(hit.length, chars, true);
      case CustomAction::kUntransformable: return Report(hit.length, chars, false);
      case CustomAction::kSubstitute: out_ += row.target; return Move(hit.length, chars);
    }
  }

  void Report(size_t bytes, int64_t chars, bool invalid) {
    ERRORCHAR(sys_, ErrorText(text_), FILE_UTF8, ErrorChar(text_.substr(at_, bytes)), line_, lineStart_, position_,
              invalid, {}, &cursor_);
    out_ += file_.errorMark;
    Move(bytes, chars);
  }

  void Copy(size_t bytes) {
    out_.append(text_.substr(at_, bytes));
    Move(bytes, 1);
  }

  // CR LF or LF: each byte is a character.
  void LineEnd(size_t bytes) {
    out_.append(text_.substr(at_, bytes));
    Move(bytes, static_cast<int64_t>(bytes));
    ++line_;
    lineStart_ = position_;
  }

  void Move(size_t bytes, int64_t chars) {
    at_ += bytes;
    position_ += chars;
  }

  Sys& sys_;
  const ControlFile& file_;
  const LongestMatch match_;
  const std::string_view text_;
  std::string out_;
  ErrorCursor cursor_;
  size_t at_ = 0;
  int64_t position_ = 1;  // of the character at at_, from 1
  int64_t line_ = 1;
  int64_t lineStart_ = 1;
};

// The output's file type: the input's, or the control file's for ANSI
// input; UTF-8 where the input is RTF or the control file RTF, escape text
// or HTML, so that no character is lost to ANSI.
int OutputType(int inType, const CustomControl& control) {
  const bool beyondAnsi = control.fileType == FILE_RTF || IsEscapeOrHtml(control.format);
  if (inType == FILE_RTF || (inType == FILE_ANSI && beyondAnsi)) return FILE_UTF8;
  return inType == FILE_ANSI ? control.fileType : inType;
}

}  // namespace

bool CUSTREAD(Sys& oSys, const StatusFn& status, std::string_view name, CustomControl& control) {
  CallFrame frame;
  const std::optional<std::string> failure = ReadControlFile(oSys, status, name, control);
  if (failure) MSGINFO(*failure, oSys.cConvType);
  status("Control file read");
  return !failure;
}

void CUSTCONV(Sys& oSys) {
  const RoutineRun run(oSys);
  CustomControl control;
  const std::optional<std::string> failure = ReadControlFile(oSys, STAT, oSys.cCustFile, control);
  STAT("Control file read");
  if (failure) run.Stop(*failure);

  run.InProgress();
  oSys.cInFont = oSys.nInType == FILE_ANSI ? "Ansi" : "UDev";
  const int outType = OutputType(oSys.nInType, control);
  run.SetOutput(outType, true, outType == FILE_ANSI ? "Ansi" : "UDev");
  const std::string input = AsUtf8(InputBytes(oSys), oSys.nInType);
  std::string output = CustomRewrite(run, control.lines, input).Convert();
  oSys.cOutBuff = outType == FILE_UTF8 ? std::move(output) : ConvertText(output, FILE_UTF8, outType, false);
  run.Completed();
}

bool ControlFileClashes(const Sys& oSys) {
  const ConversionType* type = ConversionTypeOf(oSys.nConvType);
  if (!type || std::string_view(type->code) != "CUSTCONV" || IsBlankText(oSys.cCustFile)) return false;
  const bool errorFile = oSys.lErrGen && oSys.lErrFile;
  return (errorFile && ISSAMEFILE(oSys.cCustFile, oSys.cErrFile, oSys)) ||
         (oSys.lOutFile && ISSAMEFILE(oSys.cCustFile, oSys.cOutFile, oSys));
}

}  // namespace veltrana
