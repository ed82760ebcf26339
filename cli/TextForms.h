// The steps of a run that move text between a file's bytes and the forms a
// conversion works on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Sys.h"
#include "VeltranaBack.h"

namespace veltrana {

// Detects the type of the bytes read into cInBuff, strips their byte order
// mark, brings them into the form lInUni asks for (showing the conversion's
// status texts) and sets nInType, nInTypeF, lInStandardUtf8, nInLen and
// nInLenC. An RTF document that is not well formed is read all the same,
// with a warning on standard error and the exit code of bad input.
void BringInputIntoForm(Sys& oSys);

// Writes the output file cOutFile with FILEWRITE and returns its result: with
// `rtf` an RTF document holding the text of cOutBuff in the font of
// cOutFont, else cOutBuff behind the byte order mark of its type. cOutBuff
// is the same afterwards.
bool WriteOutputText(Sys& oSys, bool rtf);

// The output of one run on its way to cOutFile, written as the routine makes
// it. While it lives, bOutDrain takes the pieces of a routine that hands its
// output over as it grows: for a text output file they go straight to the
// file's replacement, behind the byte order mark of nOutType; without an
// output file they are dropped. An RTF output file gets no drain: its text
// stays whole in cOutBuff.
class OutputStream {
 public:
  explicit OutputStream(Sys& oSys);
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // WriteOutputText, after what went ahead: the rest in cOutBuff is
  // appended and the file put in place; true only when every step
  // succeeded.
  bool Write(bool rtf);

 private:
  void Take(std::string_view piece);

  Sys& sys_;
  std::optional<FileReplacement> file_;  // from the first piece on
};

}  // namespace veltrana
