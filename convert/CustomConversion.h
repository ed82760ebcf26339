// Conversion type 11: a conversion that the user writes down in a control
// file. CUSTREAD reads and checks the file (the subtype window calls it to
// show the file's title and errors), CUSTCONV reads it at the start of
// every run and rewrites the input by greedy longest match over its keys.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ControlFile.h"
#include "Sys.h"
#include "Tessaron.h"

namespace veltrana {

// The largest control file that is read: a bigger one is refused unread.
inline constexpr size_t kControlFileCap = 16 * 1024 * 1024;

inline constexpr std::string_view kControlFileClash = "Control file and output/error files must be different.";

// A control file as read: what its lines give, its file type (1 ANSI,
// 3 UTF-8, 5 UTF-16, 9 RTF) and the kind of text it was found to be (a
// format type of the text library: escape text and HTML are read as such).
struct CustomControl {
  ControlFile lines;
  int fileType = 1;
  int format = tessaron::UNI_ANSI;
};

using StatusFn = std::function<void(std::string_view)>;

// Reads the control file `name` (a bare name in cDefFolder). Shows "Reading
// control file" and "Control file read" through `status`; resets the error
// report and reports each bad line into it. A file that cannot be used is
// shown in an information box titled cConvType, and the result is false;
// bad lines also make it false. lCustRead is true only while the file is
// read, however the reading ends; a stop or runtime error breaks through.
bool CUSTREAD(Sys& oSys, const StatusFn& status, std::string_view name, CustomControl& control);

// The routine of conversion type 11. A control file that cannot be used or
// has bad lines stops the run with the reader's message; its bad lines stay
// in cErrBuff and lErrCust tells the front end so.
void CUSTCONV(Sys& oSys);

// True when the current type reads a control file and cCustFile names the
// error file (when one is written) or the output file.
bool ControlFileClashes(const Sys& oSys);

}  // namespace veltrana
