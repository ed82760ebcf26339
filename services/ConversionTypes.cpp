/*
 * Holds the table of conversion types, one row per type in type order, and the lookups between a
 * type number and its row. Each row points at small functions defined here. Subtype-part builders
 * read the chosen caption from the settings object. Input-form setters write lInUni and cInFont.
 * Subcode setters store a console subcode's looked-up index or its text into Sys. Several rows
 * reuse the same subcode descriptions. Type numbers count from 1, so moving or inserting a row
 * renumbers every type after it.
 */
#include "ConversionTypes.h"

#include <algorithm>
#include <optional>

#include "VeltranaBack.h"

namespace veltrana {
namespace {

// ---- Charts -----------------------------------------------------------------

constexpr const char* kDevChart = "Charts\\UnicodeDevanagariChart";
constexpr const char* kRemChart = "Charts\\RemingtonRomanizationChart";
constexpr const char* kOstChart = "Charts\\OstrivalRomanizationChart";
constexpr const char* kAnsiChart = "Charts\\AnsiChart";
constexpr const char* kSortChart = "Charts\\SortOrderChart";
// The general charts topic, used by the rows whose conversion has no chart of its own.
constexpr const char* kCharts = "Charts";

// A fixed topic: list and selector stay null, so a reader of the ChartRef takes the topic as it
// stands.
constexpr ChartRef Topic(const char* topic) { return {topic, nullptr, nullptr}; }
// A topic read from a catalogue list at the index held in a Sys selector field, so the chart
// follows the subtype currently chosen; the topic stays null.
constexpr ChartRef Listed(CodeList list, int Sys::*selector) { return {nullptr, list, selector}; }

// ---- Subtype label parts ----------------------------------------------------

std::string CopyWord(bool copy) { return copy ? "Copy" : "No copy"; }

// The lists and selectors are template arguments, so each row gets a plain function that fits the
// subtypeParts pointer without capturing anything.
template <CodeList captions, int Sys::*selector>
SubtypeParts ChosenPart(const Sys& s) {
  // s.*captions applies a SysCatalogues member pointer to a Sys, so the catalogue lists are
  // reached through the settings object itself. Only the first part is filled; the other two stay
  // empty.
  return {LessAmpersand((s.*captions)[s.*selector])};
}

template <CodeList captions, int Sys::*selector, bool Sys::*copy>
SubtypeParts ChosenAndCopyParts(const Sys& s) {
  // The second part follows the row's copy flag. For example, with lKeyCType true the parts are
  // {caption, "Copy", ""}.
  return {LessAmpersand((s.*captions)[s.*selector]), CopyWord(s.*copy)};
}

// Used by the query row, which has no subcodes and so nothing to label.
SubtypeParts NoParts(const Sys& /*s*/) { return {}; }

// The custom conversion's title, as its only part.
SubtypeParts CustomTitlePart(const Sys& s) { return {s.cCustTitle}; }

SubtypeParts ColumnParts(const Sys& s) {
  // For example, nBegCol 5 and nEndCol 20 give {"Begin column 5", "End column 20", ""}.
  return {"Begin column " + std::to_string(s.nBegCol), "End column " + std::to_string(s.nEndCol)};
}

SubtypeParts EntityParts(const Sys& s) {
  // Only direction 1 adds the entity type and the char flag; any other direction shows its caption
  // alone.
  if (s.nEntDType != 1) return {LessAmpersand(s.aEntDTypesS[s.nEntDType])};
  // The entity caption is cut to its first three characters, and a shorter caption is kept whole.
  // The third part is "Char" or "No char" from lEntCType.
  return {LessAmpersand(s.aEntDTypesS[s.nEntDType]), LessAmpersand(s.aEntHTypes[s.nEntHType]).substr(0, 3),
          s.lEntCType ? "Char" : "No char"};
}

SubtypeParts MarkParts(const Sys& s) {
  // Only edit type 1 names a mark type; every other edit type shows its caption alone.
  if (s.nEditType != 1) return {LessAmpersand(s.aEditTypes[s.nEditType])};
  return {LessAmpersand(s.aEditTypes[s.nEditType]), LessAmpersand(s.aMarkTypesS[s.nMarkType])};
}

// ---- Input forms ------------------------------------------------------------

void SetInput(Sys& s, std::optional<bool> inUni, std::string_view font) {
  // lInUni is optional: nullopt leaves the input form undecided by the type, which the as-read
  // forms below use.
  s.lInUni = inUni;
  s.cInFont = font;
}

// The input is Unicode exactly when the scheme index lies past the ASCII schemes. With
// nKeyAscTypes 4, nKeyType 5 reads Unicode and 4 reads ANSI. The font is the key font that
// SetKeyScheme chose with the index.
void KeySchemeInput(Sys& s) { SetInput(s, s.nKeyType > s.nKeyAscTypes, s.cKeyFont); }
void UnicodeDevanagariInput(Sys& s) { SetInput(s, true, "UDev"); }
void RemingtonInput(Sys& s) { SetInput(s, false, s.cRemFont); }
void AnsiInput(Sys& s) { SetInput(s, false, "Ansi"); }
void GlyphFontInput(Sys& s) { SetInput(s, false, s.cCharFont); }
// The form stays open. The custom conversion shows its input in the Unicode Devanagari font.
void AsReadDevanagariInput(Sys& s) { SetInput(s, std::nullopt, "UDev"); }
// The form stays open, with the ANSI font. The file-format, mark and query rows use it.
void AsReadInput(Sys& s) { SetInput(s, std::nullopt, "Ansi"); }

// The input is always Unicode. The font follows nTuniType: 1 and 3 give UTra, 2 gives UCyr, and
// any other value leaves cInFont as it was.
void RomanizationInput(Sys& s) {
  s.lInUni = true;
  if (s.nTuniType == 1 || s.nTuniType == 3) s.cInFont = "UTra";
  if (s.nTuniType == 2) s.cInFont = "UCyr";
}

// A selector that picks Unicode (1) or ANSI (2) input; any other value
// keeps the current form.
template <int Sys::*direction>
void InputByDirection(Sys& s) {
  // The two tests are separate, so any value other than 1 or 2 changes neither lInUni nor cInFont.
  if (s.*direction == 1) SetInput(s, true, "UDev");
  if (s.*direction == 2) SetInput(s, false, "Ansi");
}

// Both directions of the entity coder read Unicode text (entity codes may
// stand beside any character); the font shows the side the input is on.
void EntityInput(Sys& s) {
  // Both directions set lInUni true; only the font differs. Any nEntDType other than 1 or 2 leaves
  // both fields as they were.
  if (s.nEntDType == 1) SetInput(s, true, "UDev");
  if (s.nEntDType == 2) SetInput(s, true, "Ansi");
}

// ---- Subcodes ---------------------------------------------------------------

template <int Sys::*selector>
void SetSelector(Sys& s, int index, const std::string& /*subcode*/) {
  // The index is the subcode's position in its codes list. The unused parameter keeps every setter
  // of the one Setter type.
  s.*selector = index;
}

// The selectors that also choose the font key of their side.
void SetKeyScheme(Sys& s, int index, const std::string& /*subcode*/) {
  // The index and the font key are set together, so cKeyFont always matches nKeyType when
  // KeySchemeInput reads it. aKeyFonts is indexed like the key codes.
  s.nKeyType = index;
  s.cKeyFont = s.aKeyFonts[index];
}

// As SetKeyScheme, for the Remington selector and the font that RemingtonInput reads.
void SetRemingtonFont(Sys& s, int index, const std::string& /*subcode*/) {
  s.nRemType = index;
  s.cRemFont = s.aRemFonts[index];
}

// As SetKeyScheme, for the glyph font selector and the font that GlyphFontInput reads.
void SetGlyphFont(Sys& s, int index, const std::string& /*subcode*/) {
  s.nCharType = index;
  s.cCharFont = s.aCharFonts[index];
}

// Flags with codes: the first code sets the flag.
template <bool Sys::*flag>
void SetFlag(Sys& s, int index, const std::string& /*subcode*/) {
  // Only index 1 sets the flag. Any other index, 0 included, clears it.
  s.*flag = index == 1;
}

template <int Sys::*number>
void SetNumber(Sys& s, int /*index*/, const std::string& subcode) {
  // The index is ignored. The subcode's text is parsed by NumericValue into the chosen field.
  s.*number = NumericValue(subcode);
}

// The subcode is kept as given, as the file name that CustomTitlePart's row converts with.
void SetCustFile(Sys& s, int /*index*/, const std::string& subcode) { s.cCustFile = subcode; }

// A subcode that is looked up in `codes`. The help page shows `captions`, and no option or meaning
// is set.
constexpr Subcode Choice(std::string_view header, CodeList codes, CodeList captions, Subcode::Setter set) {
  return {header, codes, captions, nullptr, {}, set};
}

// A flag looked up in `codes`. The help page shows the option caption and its negation, so no
// captions list is given.
constexpr Subcode Flag(std::string_view header, CodeList codes, std::string SysCatalogues::*option,
                       Subcode::Setter set) {
  return {header, codes, nullptr, option, {}, set};
}

// A subcode with no codes, taken as it is. The help page shows it as a parameter described by
// `meaning`.
constexpr Subcode Text(std::string_view header, std::string_view meaning, Subcode::Setter set) {
  return {header, nullptr, nullptr, nullptr, meaning, set};
}

// Shared by KEY2UNIDEV and UNIDEV2KEY. It sets both the key scheme and its font.
constexpr Subcode kKeyScheme = Choice("subcode", &SysCatalogues::aKeyCodes, &SysCatalogues::aKeyTypes, SetKeyScheme);
// Shared by every row whose parts include the key copy word. It sets lKeyCType, which
// ChosenAndCopyParts reads.
constexpr Subcode kKeyCopy =
    Flag("subcode2", &SysCatalogues::aKeyCCodes, &SysCatalogues::cKeyCType, SetFlag<&Sys::lKeyCType>);
// Shared by the two Remington rows.
constexpr Subcode kRemingtonFont =
    Choice("subcode", &SysCatalogues::aRemCodes, &SysCatalogues::aRemTypes, SetRemingtonFont);

// ---- The rows ---------------------------------------------------------------

constexpr ConversionType kConversionTypes[] = {
    {.code = "KEY2UNIDEV",
     .caption = "Roman/Indic/Asian script to &Unicode Devanagari",
     .page = "ConversionTypes\\RomanIndicAsianScriptToUnicodeDevanagari",
     .inChart = Listed(&SysCatalogues::aKeyCharts, &Sys::nKeyType),
     .outChart = Topic(kDevChart),
     .subtypeParts = ChosenAndCopyParts<&SysCatalogues::aKeyTypes, &Sys::nKeyType, &Sys::lKeyCType>,
     .inputForm = KeySchemeInput,
     .subcodes = {kKeyScheme, kKeyCopy},
     .subtypeLabel = "laKey2UniDev"},
    {.code = "UNIDEV2KEY",
     .caption = "Unicode Devanagari to Roman/Indic/Asian scri&pt",
     .page = "ConversionTypes\\UnicodeDevanagariToRomanIndicAsianScript",
     .inChart = Topic(kDevChart),
     .outChart = Listed(&SysCatalogues::aKeyCharts, &Sys::nKeyType),
     .subtypeParts = ChosenAndCopyParts<&SysCatalogues::aKeyTypes, &Sys::nKeyType, &Sys::lKeyCType>,
     .inputForm = UnicodeDevanagariInput,
     .subcodes = {kKeyScheme, kKeyCopy},
     .subtypeLabel = "laUniDev2Key"},
    {.code = "REM2UNIDEV",
     .caption = "R&emington font text to Unicode Devanagari",
     .page = "ConversionTypes\\RemingtonFontTextToUnicodeDevanagari",
     .inChart = Topic(kRemChart),
     .outChart = Topic(kDevChart),
     .subtypeParts = ChosenPart<&SysCatalogues::aRemTypes, &Sys::nRemType>,
     .inputForm = RemingtonInput,
     .subcodes = {kRemingtonFont},
     .subtypeLabel = "laRem2UniDev"},
    {.code = "UNIDEV2REM",
     .caption = "Unicode Devana&gari to Remington font text",
     .page = "ConversionTypes\\UnicodeDevanagariToRemingtonFontText",
     .inChart = Topic(kDevChart),
     .outChart = Topic(kRemChart),
     .subtypeParts = ChosenPart<&SysCatalogues::aRemTypes, &Sys::nRemType>,
     .inputForm = UnicodeDevanagariInput,
     .subcodes = {kRemingtonFont},
     .subtypeLabel = "laUniDev2Rem"},
    {.code = "KEY2UNITRANS",
     .caption = "Ostrival to Unicode Roman/Cyri&llic script",
     .page = "ConversionTypes\\OstrivalToUnicodeRomanCyrillicScript",
     .inChart = Topic(kOstChart),
     .outChart = Listed(&SysCatalogues::aUnitCharts, &Sys::nUnitType),
     .subtypeParts = ChosenAndCopyParts<&SysCatalogues::aUnitTypes, &Sys::nUnitType, &Sys::lKeyCType>,
     .inputForm = AnsiInput,
     .subcodes = {Choice("subcode", &SysCatalogues::aUnitCodes, &SysCatalogues::aUnitTypes,
                         SetSelector<&Sys::nUnitType>),
                  kKeyCopy},
     .subtypeLabel = "laKey2UniTrans"},
    {.code = "UNITRANS2KEY",
     .caption = "Un&icode Roman/Cyrillic script to Ostrival",
     .page = "ConversionTypes\\UnicodeRomanCyrillicScriptToOstrival",
     .inChart = Listed(&SysCatalogues::aTuniCharts, &Sys::nTuniType),
     .outChart = Topic(kOstChart),
     .subtypeParts = ChosenAndCopyParts<&SysCatalogues::aTuniTypes, &Sys::nTuniType, &Sys::lKeyCType>,
     .inputForm = RomanizationInput,
     .subcodes = {Choice("subcode", &SysCatalogues::aTuniCodes, &SysCatalogues::aTuniTypes,
                         SetSelector<&Sys::nTuniType>),
                  kKeyCopy},
     .subtypeLabel = "laUniTrans2Key"},
    {.code = "KEY2ENCODE",
     .caption = "Romaniza&tion to non-Unicode font text",
     .page = "ConversionTypes\\RomanizationToNonUnicodeFontText",
     .inChart = Listed(&SysCatalogues::aCharCharts, &Sys::nCharType),
     .outChart = Topic(kAnsiChart),
     .subtypeParts = ChosenPart<&SysCatalogues::aCharTypesE, &Sys::nCharType>,
     .inputForm = AnsiInput,
     .subcodes = {Choice("subcode", &SysCatalogues::aCharCodes, &SysCatalogues::aCharTypesE, SetGlyphFont)},
     .subtypeLabel = "laKey2Encode"},
    {.code = "ENCODE2KEY",
     .caption = "&Non-Unicode font text to Romanization",
     .page = "ConversionTypes\\NonUnicodeFontTextToRomanization",
     .inChart = Topic(kAnsiChart),
     .outChart = Listed(&SysCatalogues::aCharCharts, &Sys::nCharType),
     .subtypeParts = ChosenPart<&SysCatalogues::aCharTypesD, &Sys::nCharType>,
     .inputForm = GlyphFontInput,
     .subcodes = {Choice("subcode", &SysCatalogues::aCharCodes, &SysCatalogues::aCharTypesD, SetGlyphFont)},
     .subtypeLabel = "laEncode2Key"},
    {.code = "KEY2ASCII",
     .caption = "Ostrival to other &ASCII romanization",
     .page = "ConversionTypes\\OstrivalToOtherAsciiRomanization",
     .inChart = Topic(kOstChart),
     .outChart = Listed(&SysCatalogues::aTranCharts, &Sys::nTranType),
     .subtypeParts = ChosenAndCopyParts<&SysCatalogues::aTranTypes, &Sys::nTranType, &Sys::lKeyCType>,
     .inputForm = AnsiInput,
     .subcodes = {Choice("subcode", &SysCatalogues::aTranCodes, &SysCatalogues::aTranTypes,
                         SetSelector<&Sys::nTranType>),
                  kKeyCopy},
     .subtypeLabel = "laKey2Ascii"},
    {.code = "ASCII2KEY",
     .caption = "Other ASCII romanization to &Ostrival",
     .page = "ConversionTypes\\OtherAsciiRomanizationToOstrival",
     .inChart = Listed(&SysCatalogues::aScheCharts, &Sys::nScheType),
     .outChart = Topic(kOstChart),
     .subtypeParts = ChosenAndCopyParts<&SysCatalogues::aScheTypes, &Sys::nScheType, &Sys::lKeyCType>,
     .inputForm = AnsiInput,
     .subcodes = {Choice("subcode", &SysCatalogues::aScheCodes, &SysCatalogues::aScheTypes,
                         SetSelector<&Sys::nScheType>),
                  kKeyCopy},
     .subtypeLabel = "laAscii2Key"},
    {.code = "CUSTCONV",
     .caption = "Custom con&version",
     .page = "ConversionTypes\\CustomConversion",
     .inChart = Topic(kCharts),
     .outChart = Topic(kCharts),
     .subtypeParts = CustomTitlePart,
     .inputForm = AsReadDevanagariInput,
     .subcodes = {Text("subcode", "Name of custom conversion control file", SetCustFile)},
     .subtypeLabel = "laCustConv"},
    {.code = "SORTUNIASC",
     .caption = "So&rt Unicode Devanagari and Roman lines",
     .page = "ConversionTypes\\SortUnicodeDevanagariAndRomanLines",
     .inChart = Topic(kSortChart),
     .outChart = Topic(kSortChart),
     .subtypeParts = ColumnParts,
     .inputForm = UnicodeDevanagariInput,
     .lErrGen = false,
     .subcodes = {Text("subcode1", "Beginning column number", SetNumber<&Sys::nBegCol>),
                  Text("subcode2", "Ending column number", SetNumber<&Sys::nEndCol>)},
     .subtypeLabel = "laSortUniAsc"},
    {.code = "SYLCOUNT",
     .caption = "Count s&yllables in Unicode Devanagari text",
     .page = "ConversionTypes\\CountSyllablesInUnicodeDevanagariText",
     .inChart = Topic(kDevChart),
     .outChart = Topic(kDevChart),
     .subtypeParts = ChosenAndCopyParts<&SysCatalogues::aSylDTypes, &Sys::nSylDType, &Sys::lSylCType>,
     .inputForm = UnicodeDevanagariInput,
     .subcodes = {Choice("subcode1", &SysCatalogues::aSylDCodes, &SysCatalogues::aSylDTypes,
                         SetSelector<&Sys::nSylDType>),
                  Flag("subcode2", &SysCatalogues::aSylCCodes, &SysCatalogues::cSylCType, SetFlag<&Sys::lSylCType>)},
     .subtypeLabel = "laSylCount"},
    {.code = "ENTITYCODE",
     .caption = "Convert &between Unicode and HTML entity codes",
     .page = "ConversionTypes\\ConvertBetweenUnicodeAndHtmlEntityCodes",
     .inChart = Topic(kCharts),
     .outChart = Topic(kCharts),
     .subtypeParts = EntityParts,
     .inputForm = EntityInput,
     .lErrGen = false,
     .subcodes = {Choice("subcode1", &SysCatalogues::aEntDCodes, &SysCatalogues::aEntDTypesL,
                         SetSelector<&Sys::nEntDType>),
                  Choice("subcode2", &SysCatalogues::aEntHCodes, &SysCatalogues::aEntHTypes,
                         SetSelector<&Sys::nEntHType>),
                  Flag("subcode3", &SysCatalogues::aEntCCodes, &SysCatalogues::cEntCType, SetFlag<&Sys::lEntCType>)},
     .subtypeLabel = "laEntityCode"},
    {.code = "UNIUTF8",
     .caption = "Convert bet&ween Unicode and unmarked UTF-8",
     .page = "ConversionTypes\\ConvertBetweenUnicodeAndUnmarkedUtf8",
     .inChart = Topic(kCharts),
     .outChart = Topic(kCharts),
     .subtypeParts = ChosenPart<&SysCatalogues::aUtf8TypesL, &Sys::nUtf8Type>,
     .inputForm = InputByDirection<&Sys::nUtf8Type>,
     .lErrGen = false,
     .keepsUtf8Input = true,
     .subcodes = {Choice("subcode", &SysCatalogues::aUtf8Codes, &SysCatalogues::aUtf8TypesL,
                         SetSelector<&Sys::nUtf8Type>)},
     .helpOneLine = true,
     .subtypeLabel = "laUniUtf8"},
    {.code = "UNIANSICONV",
     .caption = "Convert &file between Unicode and ANSI formats",
     .page = "ConversionTypes\\ConvertFileBetweenUnicodeAndAnsiFormats",
     .inChart = Topic(kCharts),
     .outChart = Topic(kCharts),
     .subtypeParts = ChosenPart<&SysCatalogues::aAnunTypes, &Sys::nAnunType>,
     .inputForm = AsReadInput,
     .lOutFileR = true,
     .subcodes = {Choice("subcode", &SysCatalogues::aAnunCodes, &SysCatalogues::aAnunTypes,
                         SetSelector<&Sys::nAnunType>)},
     .subtypeLabel = "laUniAnsiConv"},
    {.code = "UNICODEMARK",
     .caption = "Add or remove Unicode file &mark",
     .page = "ConversionTypes\\AddOrRemoveUnicodeFileMark",
     .inChart = Topic(kCharts),
     .outChart = Topic(kCharts),
     .subtypeParts = MarkParts,
     .inputForm = AsReadInput,
     .lErrGen = false,
     .lOutFileR = true,
     .subcodes = {Choice("subcode1", &SysCatalogues::aEditCodes, &SysCatalogues::aEditTypes,
                         SetSelector<&Sys::nEditType>),
                  Choice("subcode2", &SysCatalogues::aMarkCodes, &SysCatalogues::aMarkTypesL,
                         SetSelector<&Sys::nMarkType>)},
     .subtypeLabel = "laUnicodeMark"},
    {.code = "UNICODEQUERY",
     .caption = "Unicode &query",
     .page = "ConversionTypes\\UnicodeQuery",
     .inChart = Topic(kCharts),
     .outChart = Topic(kCharts),
     .subtypeParts = NoParts,
     .inputForm = AsReadInput,
     .lErrGen = false,
     .describesInput = true,
     .subcodes = {},
     .helpOutFile = false,
     .helpOneLine = true,
     .subtypeLabel = nullptr},
};

}  // namespace

// Counts the subcodes that have a header. Unused entries have none, so for example ENTITYCODE
// gives 3 and UNICODEQUERY gives 0.
int ConversionType::RequiredSubcodes() const {
  return static_cast<int>(
      std::ranges::count_if(subcodes, [](const Subcode& subcode) { return !subcode.header.empty(); }));
}

// A view over the static table, valid for the whole run.
std::span<const ConversionType> ConversionTypes() { return kConversionTypes; }

// Type numbers count from 1. Of the 18 rows, 1 gives KEY2UNIDEV and 18 gives UNICODEQUERY. 0,
// negatives and 19 or more give nullptr.
const ConversionType* ConversionTypeOf(int nConvType) {
  const int count = static_cast<int>(std::size(kConversionTypes));
  return nConvType >= 1 && nConvType <= count ? &kConversionTypes[nConvType - 1] : nullptr;
}

// The number comes from the row's address within the table, so `type` must be a row of the table,
// as ConversionTypes and ConversionTypeOf hand out. This is the inverse of ConversionTypeOf.
int ConversionTypeNumber(const ConversionType& type) { return static_cast<int>(&type - kConversionTypes) + 1; }

}  // namespace veltrana
