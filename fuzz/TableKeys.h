// The keys of the conversion tables as the texts a file holds: the pieces
// that the round-trip target builds its texts from, and the entries of the
// conversion targets' dictionary. Every list comes from the tables'
// providers, so a row added to a table is fuzzed without a change here.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "GlyphFontTables.h"
#include "GlyphFonts.h"
#include "HtmlEntityTables.h"
#include "KeySchemeTables.h"
#include "KeySchemes.h"
#include "RemingtonTables.h"
#include "RomanizationTables.h"
#include "ScriptTables.h"

namespace veltrana::fuzz {

using KeyTexts = std::vector<std::string>;

// How a key of one code point is written: as the byte of that value (a key
// of an ANSI text), or in UTF-8.
enum class CodeKey { kByte, kUtf8 };

inline std::string TextOfKey(const Key& key, CodeKey form) {
  if (const auto* text = std::get_if<std::string>(&key)) return *text;
  const CodePoint code = std::get<CodePoint>(key);
  if (form == CodeKey::kByte) return std::string(1, static_cast<char>(code));
  return ScriptText({code});
}

template <class Row>
KeyTexts TextsOfKeys(const KeyedMap<Row>& table, CodeKey form) {
  KeyTexts texts;
  for (const Key& key : KeysOf(table)) texts.push_back(TextOfKey(key, form));
  return texts;
}

// The bytes whose row of a byte table passes `used`.
template <class Row, class Used>
KeyTexts UsedBytes(const ByteTable<Row>& table, Used used) {
  KeyTexts texts;
  for (size_t byte = 0; byte < table.size(); ++byte) {
    if (used(table[byte])) texts.emplace_back(1, static_cast<char>(byte));
  }
  return texts;
}

// Which script texts: all that read back to Devanagari, or only those that
// are also written from it.
enum ScriptReading { kReadingBack, kBothWays };

// The texts of a script's base cells and multi-character rows.
inline KeyTexts ScriptKeys(Script script, ScriptReading reading) {
  const auto wanted = [reading](CellType type) {
    return reading == kBothWays ? type == CellType::kBoth : ReadsBack(type);
  };
  KeyTexts texts;
  for (const BaseScriptRow& row : UNIBASESCRIPT()) {
    const ScriptCell& cell = row.Cell(script);
    if (wanted(cell.type) && cell.text && !cell.text->empty()) texts.push_back(*cell.text);
  }
  const auto multi = UNIMULTISCRIPT();
  for (const MultiScriptRow& row : multi[script]) {
    if (wanted(row.type)) texts.push_back(row.script);
  }
  return texts;
}

// The key texts of a key scheme (nKeyType): ANSI keys, ISCII bytes or the
// UTF-8 texts of a script.
inline KeyTexts KeySchemeKeys(int keyType, ScriptReading reading = kReadingBack) {
  struct Keys {
    ScriptReading reading;
    KeyTexts operator()(KeyTableProvider table) const { return TextsOfKeys(table(), CodeKey::kByte); }
    KeyTexts operator()(IsciiDecodingProvider table) const {
      return UsedBytes(table(), [](const IsciiInRow& row) { return row.action != kIsciiInInvalid; });
    }
    KeyTexts operator()(ScriptTablesOf tables) const { return ScriptKeys(tables.script, reading); }
  };
  return std::visit(Keys{reading}, KeySchemeOf(keyType).decoding);
}

// The glyph bytes of a Remington font (nRemType).
inline KeyTexts RemingtonKeys(int remType) { return TextsOfKeys(RemingtonReadingTable(remType), CodeKey::kByte); }

// The Ostrival tokens that a Unicode romanization (nUnitType) writes; the
// tokens it knows as untransformable are left out.
inline KeyTexts OstrivalRomanKeys(int unitType) {
  using Provider = RomanTable (*)();
  static constexpr Provider kTables[] = {OSTRIVAL2UNIIASTROMAN, OSTRIVAL2UNIIASTCYRILLIC, OSTRIVAL2UNIKOLKATA,
                                         OSTRIVAL2UNIHUNT, OSTRIVAL2UNIIRPT};
  KeyTexts texts;
  for (const auto& [key, row] : kTables[unitType - 1]()) {
    if (row.action != kRomanUntransformable) texts.push_back(TextOfKey(key, CodeKey::kByte));
  }
  return texts;
}

// The Unicode romanization texts read back to Ostrival (nTuniType).
inline KeyTexts UnicodeRomanKeys(int tuniType) {
  using Provider = ReverseTable (*)();
  static constexpr Provider kTables[] = {UNIIASTROMAN2OSTRIVAL, UNIIASTCYRILLIC2OSTRIVAL, UNIKOLKATA2OSTRIVAL};
  return TextsOfKeys(kTables[tuniType - 1](), CodeKey::kUtf8);
}

// The bytes of a glyph font (nCharType) that its decoding table reads.
inline KeyTexts GlyphKeys(int charType) {
  const GlyphDecoding& decoding = GlyphFontOf(charType).decoding;
  if (const auto* syllabic = std::get_if<SyllabicDecoding>(&decoding)) {
    return UsedBytes(syllabic->rows(), [](const GlyphRow& row) { return row.cls != kGlyphInvalid; });
  }
  return UsedBytes(std::get<TransPairsProvider>(decoding)(),
                   [](const TransPair& pair) { return pair.action != kTransInvalid; });
}

// The forms of an ASCII romanization (nScheType) that read as Ostrival.
inline KeyTexts AsciiSchemeKeys(int scheType) {
  return TextsOfKeys(AsciiSchemeMapOf(ASCII2KEYCHARS(), scheType - 1), CodeKey::kByte);
}

// The named character references and the characters they name, in UTF-8.
inline KeyTexts EntityKeys() {
  KeyTexts texts;
  for (const EntityCharRow& row : ENTITYCODECHARS()) {
    texts.push_back(ScriptText({row.code}));
    for (const std::string& name : row.names) texts.push_back("&" + name + ";");
  }
  for (const EntityPairRow& row : ENTITYCODECHARS2()) {
    for (const std::string& name : row.names) texts.push_back("&" + name + ";");
  }
  return texts;
}

}  // namespace veltrana::fuzz
