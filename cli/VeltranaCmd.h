// The console program's driver: reads the switches, checks them, runs one
// conversion from an input file to an error file and an output file, and
// leaves the result in the exit code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Sys.h"
#include "TextForms.h"

namespace veltrana {

// The program entry: parses up to nine arguments (a further one that is
// not blank is a stop) and runs; CurrentExitCode() carries the result.
void MAIN(const std::vector<std::string>& args);

// Writes the error report to cErrFile ("written" only then), or deletes an
// existing file of that name when the report is empty. Returns the stop
// message of a failure, which the driver gives once the output is written;
// the empty text on success.
std::string WriteErrorFile(Sys& oSys);

// Writes the output buffer to cOutFile in the form its name and type ask
// for, after what `output` has written of it already; a failure is a stop
// message.
void WriteOutputFile(Sys& oSys, OutputStream* output = nullptr);

}  // namespace veltrana
