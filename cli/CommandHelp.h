// The help pages of the console program: a general page with the command
// forms and the conversion type codes, and one page per type code.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Sys.h"

namespace veltrana {

// A row of a help table: its first column and its meaning.
using HelpRow = std::pair<std::string, std::string>;

// The 1-based position of a code in a code list (exact comparison), 0 when
// the code is not there.
int CodeIndex(const List<std::string>& codes, std::string_view code);

// Prints the page of the type code (the general page for an empty or unknown
// code), whether quiet or not, then waits for a key. The program ends after
// it with the exit code it has.
void COMMANDHELP(const Sys& oSys, std::string_view typeCode);

// A code table: an empty line, the header row, an empty line and one row per
// code with its caption.
std::string COMMANDHELPCODES(std::string_view header, const List<std::string>& codes,
                             const List<std::string>& captions);

// The parameter table (the extra rows, then infile, errfile and outfile as
// asked for) and the switch table.
std::string COMMANDHELPARGS(bool withErrFile, bool withOutFile, const std::vector<HelpRow>& extraRows = {});

}  // namespace veltrana
