/*
 * Runs a glyph-font conversion for each routine: it names the input font, sets the output's file
 * kind and font, converts the input bytes with the encoder or decoder for the font of nCharType,
 * puts the text in cOutBuff, then marks the run completed.
 */
#include "GlyphFont.h"

#include <string>

#include "GlyphFontConversion.h"
#include "RoutineKit.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

// The glyph fonts have no copy flag: every bad character is reported.
template <class Core>
std::string Convert(const RoutineRun& run) {
  Core core(GlyphFontOf(run.sys().nCharType));
  BadCharacters bad(run.sys(), false);
  return RunCore(run, core, InputBytes(run.sys()), bad);
}

}  // namespace

void KEY2ENCODE(Sys& oSys) {
  const RoutineRun run(oSys);
  oSys.cInFont = "Ansi";
  run.SetOutput(FILE_ANSI, false, oSys.cCharFont);
  oSys.cOutBuff = Convert<GlyphEncoder>(run);
  run.Completed();
}

void ENCODE2KEY(Sys& oSys) {
  const RoutineRun run(oSys);
  // The decoder turns this around: the glyph font is read and the output is named as the Ansi
  // font.
  oSys.cInFont = oSys.cCharFont;
  run.SetOutput(FILE_ASCII, false, "Ansi");
  oSys.cOutBuff = Convert<GlyphDecoder>(run);
  run.Completed();
}

}  // namespace veltrana
