/*
 * Four routines, each converting the input text of oSys between Ostrival and a romanization and
 * leaving the result in cOutBuff. Each one opens a RoutineRun, sets the input font and the
 * output's format and font, and gets its tables through CompiledOnce. It then marks the run in
 * progress, converts and marks it completed. Unicode romanizations are picked from two arrays by
 * 1-based selectors, and ASCII ones by a scheme index one below nTranType or nScheType.
 */
#include "Romanization.h"

#include <array>
#include <string>

#include "CompiledOnce.h"
#include "KeyAppend.h"
#include "RomanizationConversion.h"
#include "RoutineKit.h"
#include "TextFiles.h"

namespace veltrana {
namespace {

// A Unicode romanization: its table and the font key of its text.
template <class Table>
struct UnicodeRomanization {
  // Called only from the builder lambdas handed to CompiledOnce, not on every run.
  Table (*table)();
  const char* font;
};

// In the order of nUnitType.
constexpr std::array<UnicodeRomanization<RomanTable>, 5> kToRomanizations = {{
    {OSTRIVAL2UNIIASTROMAN, "UTra"},
    {OSTRIVAL2UNIIASTCYRILLIC, "UCyr"},
    {OSTRIVAL2UNIKOLKATA, "UTra"},
    {OSTRIVAL2UNIHUNT, "Ansi"},
    {OSTRIVAL2UNIIRPT, "UCyr"},
}};

// In the order of nTuniType.
constexpr std::array<UnicodeRomanization<ReverseTable>, 3> kFromRomanizations = {{
    {UNIIASTROMAN2OSTRIVAL, "UTra"},
    {UNIIASTCYRILLIC2OSTRIVAL, "UCyr"},
    {UNIKOLKATA2OSTRIVAL, "UTra"},
}};

// The row of a 1-based selector.
template <class Row, std::size_t N>
const Row& Selected(const std::array<Row, N>& rows, int selector) {
  // at() throws std::out_of_range for a selector of 0 or one past N; e.g. nUnitType 3 gives index
  // 2, the Kolkata row with font "UTra".
  return rows.at(static_cast<std::size_t>(selector - 1));
}

// A run over cInBuff's bytes, Ostrival or ASCII romanization: `convert`
// takes the bytes and the reporter.
template <class Convert>
std::string ConvertBytes(const RoutineRun& run, Convert convert) {
  Sys& s = run.sys();
  BadCharacters bad(s, s.lKeyCType);
  // The reporter is built first, so the conversion that follows has it ready.
  run.InProgress();
  return convert(InputBytes(s), bad);
}

}  // namespace

void KEY2UNITRANS(Sys& oSys) {
  const RoutineRun run(oSys);
  const auto& romanization = Selected(kToRomanizations, oSys.nUnitType);
  oSys.cInFont = "Ansi";
  run.SetOutput(FILE_UTF16LE, true, romanization.font);
  // The table and the scan share the key nUnitType, one pair per romanization; the scan is built
  // from this table by reference, so the table must be fetched first.
  const auto& table = CompiledOnce<RomanTable>(oSys.nUnitType, [&romanization] { return romanization.table(); });
  const auto& scan =
      CompiledOnce<CompiledTokenScan>(oSys.nUnitType, [&table] { return UnicodeRomanizationScan(table); });
  oSys.cOutBuff = ConvertBytes(run, [&](std::string_view bytes, BadCharacterReporter& reporter) {
    // lKeyCType is the copy flag: when set, bytes with no writing are copied instead of reported.
    return OstrivalToUnicodeRomanization(bytes, table, oSys.lKeyCType, reporter, OutputDrain(oSys), CoreShape::kScan,
                                         &scan);
  });
  run.Completed();
}

void UNITRANS2KEY(Sys& oSys) {
  const RoutineRun run(oSys);
  const auto& romanization = Selected(kFromRomanizations, oSys.nTuniType);
  oSys.cInFont = romanization.font;
  run.SetOutput(FILE_ASCII, false, "Ansi");
  // The codes are read before the reporter, which takes them.
  const CodeStream codes = InputCodes(oSys);
  const auto& table = CompiledOnce<ReverseTable>(oSys.nTuniType, [&romanization] { return romanization.table(); });
  BadCharacters bad(oSys, codes, oSys.lKeyCType);
  run.InProgress();
  oSys.cOutBuff = UnicodeRomanizationToOstrival(codes, table, oSys.lKeyCType, bad, OutputDrain(oSys));
  run.Completed();
}

void KEY2ASCII(Sys& oSys) {
  const RoutineRun run(oSys);
  oSys.cInFont = "Ansi";
  run.SetOutput(FILE_ASCII, false, "Ansi");
  // nTranType is 1-based; e.g. 2 gives scheme 1, the second form of each AsciiForms row.
  const int scheme = oSys.nTranType - 1;
  // One form table serves every scheme, so its key is a fixed 0; only the scan differs by scheme.
  const auto& table = CompiledOnce<AsciiFormTable>(0, [] { return KEY2ASCIICHARS(); });
  const auto& scan =
      CompiledOnce<CompiledTokenScan>(scheme, [&table, scheme] { return AsciiRomanizationScan(table, scheme); });
  oSys.cOutBuff = ConvertBytes(run, [&](std::string_view bytes, BadCharacterReporter& reporter) {
    return OstrivalToAsciiRomanization(bytes, table, scheme, oSys.lKeyCType, reporter, OutputDrain(oSys),
                                       CoreShape::kScan, &scan);
  });
  run.Completed();
}

void ASCII2KEY(Sys& oSys) {
  const RoutineRun run(oSys);
  oSys.cInFont = "Ansi";
  run.SetOutput(FILE_ASCII, false, "Ansi");
  const int scheme = oSys.nScheType - 1;
  // Each scheme gets its own map, and its read scan is keyed by the same scheme.
  const auto& map =
      CompiledOnce<AsciiSchemeMap>(scheme, [scheme] { return AsciiSchemeMapOf(ASCII2KEYCHARS(), scheme); });
  const auto& scan = CompiledOnce<CompiledTokenScan>(scheme, [&map] { return AsciiRomanizationReadScan(map); });
  oSys.cOutBuff = ConvertBytes(run, [&](std::string_view bytes, BadCharacterReporter& reporter) {
    return AsciiRomanizationToOstrival(bytes, map, oSys.lKeyCType, reporter, OutputDrain(oSys), CoreShape::kScan,
                                       &scan);
  });
  run.Completed();
}

}  // namespace veltrana
