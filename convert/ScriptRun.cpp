#include "ScriptRun.h"

#include "TessaronArray.h"
#include "TessaronU8.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

// The text of the run. When cInBuff is standard UTF-8 already, the text is
// a view into it; otherwise it is converted into `converted`.
std::string_view ScriptRunText(const RoutineRun& run, std::string_view cOutFont, std::string& converted) {
  Sys& s = run.sys();
  const int type = UNICODETYPETOUNITYPE(s.nInType);
  std::string_view text = s.cInBuff;
  if (type == tessaron::UNI_UTF8 && text.starts_with(tessaron::U8BOM())) {
    text.remove_prefix(tessaron::U8BOM().size());
  }
  // UTF-8 input comes from a file, which BringInputFileIntoForm found
  // standard or not.
  const bool standard = type == tessaron::UNI_UTF8 && s.lInStandardUtf8;
  if (!standard) {
    converted = tessaron::UNITOU8(s.cInBuff, type, true, nullptr, true);
    text = converted;
  }
  s.nInType = FILE_UTF8;
  run.SetOutput(FILE_UTF8, true, cOutFont);
  return text;
}

}  // namespace

std::string ConvertScriptRun(const RoutineRun& run, std::string_view cOutFont, std::size_t script, ScriptWays way) {
  Sys& s = run.sys();
  std::string converted;
  const std::string_view text = ScriptRunText(run, cOutFont, converted);
  BadCharacters bad(s, s.lKeyCType);
  run.InProgress();
  if (way == ScriptWays::kToScript) return DevanagariToScript(text, script, s.lKeyCType, bad, OutputDrain(s));
  return ScriptToDevanagari(text, script, s.lKeyCType, bad, OutputDrain(s));
}

}  // namespace veltrana
