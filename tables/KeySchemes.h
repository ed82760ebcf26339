// The key schemes of conversion types 1 and 2, one row each in key type
// order: the scheme's catalogue entries and the tables and rules that
// convert it. The settings object's key catalogues are columns of these
// rows, and the routines take their tables and rules from the row of the
// chosen scheme, so a new scheme is one row here plus its tables.
#pragma once

#include <span>
#include <variant>

#include "KeySchemeTables.h"
#include "ScriptTables.h"

namespace veltrana {

// The group of the scheme choice that a scheme is shown in.
enum class KeySchemeGroup {
  kAscii,   // ASCII key schemes and ISCII
  kIndian,  // Unicode scripts of India
  kAsian,   // Unicode scripts of South and South-East Asia beyond
};

// What goes between two pieces of key text that would read as one key.
enum class KeySeparator {
  kNone,
  kOstrival,  // "\" between the letter pairs of OSTRIVALDISJOIN
};

using KeyTableProvider = KeyTable (*)();
using IsciiDecodingProvider = IsciiDecodingTable (*)();
using IsciiEncodingProvider = IsciiEncodingTable (*)();

// The script tables, read for the scheme's script.
struct ScriptTablesOf {
  Script script;
  bool operator==(const ScriptTablesOf&) const = default;
};

// Decoding towards Unicode Devanagari: a key table read by longest match, the
// ISCII byte table, or the script tables.
using KeyDecoding = std::variant<KeyTableProvider, IsciiDecodingProvider, ScriptTablesOf>;

// Encoding from Unicode Devanagari: a column of UNIDEV2SCHEME, the ISCII
// encoding table, or the script tables.
using KeyEncoding = std::variant<SchemeColumnNumber, IsciiEncodingProvider, ScriptTablesOf>;

struct KeyScheme {
  const char* caption;  // aKeyTypes
  const char* code;     // aKeyCodes
  const char* font;     // aKeyFonts: the hFonts key of the scheme's text
  const char* chart;    // aKeyCharts: the help topic of its chart
  KeySchemeGroup group;
  KeyDecoding decoding;
  KeyEncoding encoding;
  // The Hindi rules: a word's last consonant has no virama when decoded and
  // no "a" when encoded.
  bool hindi = false;
  KeySeparator separator = KeySeparator::kNone;
};

// Every key scheme, in key type order.
std::span<const KeyScheme> KeySchemes();

// The scheme of key type n (1-based, like nKeyType); std::out_of_range for a
// number outside the schemes.
const KeyScheme& KeySchemeOf(int nKeyType);

}  // namespace veltrana
