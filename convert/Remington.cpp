/*
 * Converts between the Remington-layout font text and Unicode Devanagari in both directions. Each
 * routine sets the input font and output format on oSys, then builds the font's reader or writer.
 * It runs the input through RunCore, reporting bad characters, stores the text in cOutBuff and
 * marks the run completed.
 */
#include "Remington.h"

#include <string>

#include "RemingtonConversion.h"
#include "RoutineKit.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

// The fonts have no copy flag: every bad character is reported.
template <class Core, class Input>
std::string Convert(const RoutineRun& run, Core& core, const Input& input, BadCharacters& bad) {
  return RunCore(run, core, input, bad);
}

}  // namespace

void REM2UNIDEV(Sys& oSys) {
  const RoutineRun run(oSys);
  oSys.cInFont = oSys.cRemFont;
  run.SetOutput(FILE_UTF16LE, true, "UDev");
  RemingtonReader reader = RemingtonReader::OfFont(oSys.nRemType);
  BadCharacters bad(oSys, false);
  oSys.cOutBuff = Convert(run, reader, InputBytes(oSys), bad);
  run.Completed();
}

void UNIDEV2REM(Sys& oSys) {
  const RoutineRun run(oSys);
  oSys.cInFont = "UDev";
  run.SetOutput(FILE_ANSI, false, oSys.cRemFont);
  // The codes are read once, and both the bad-character reporter and the writer use this same
  // stream.
  const CodeStream codes = InputCodes(oSys);
  RemingtonWriter writer = RemingtonWriter::OfFont(oSys.nRemType);
  BadCharacters bad(oSys, codes, false);
  oSys.cOutBuff = Convert(run, writer, codes, bad);
  run.Completed();
}

}  // namespace veltrana
