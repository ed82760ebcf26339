// Key-scheme and ISCII tables: the four ASCII key tables and the ISCII byte
// table decode towards Unicode Devanagari; UNIDEV2SCHEME and UNIDEV2ISCII
// encode from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TableModel.h"

namespace veltrana {

// ---- The four key tables: keyed by token text ----------------------------------

enum KeyAction : int {
  kKeyInvalid = 0,
  kKeyCopy = 1,
  kKeyVowel = 2,
  kKeyModifier = 3,
  kKeyConsonant = 4,
  kKeySign = 5,
  kKeyIgnore = 6,
  kKeyLineBreak = 7,
  kKeyTwoMarks = 8,
  kKeyConjunct = 9,
};

struct KeyRow {
  KeyAction action = kKeyInvalid;
  std::optional<CodePoint> cp1 = {};
  std::optional<CodePoint> cp2 = {};

  bool operator==(const KeyRow&) const = default;
};
using KeyTable = KeyedMap<KeyRow>;

KeyTable OSTRIVAL2UNIDEV();
KeyTable WX2UNIDEV();
KeyTable INSCRIPT2UNIDEV();
KeyTable PHONETIC2UNIDEV();

// ---- ISCII2UNIDEV: byte-indexed --------------------------------------------------

enum IsciiInAction : int {
  kIsciiInInvalid = 0,
  kIsciiInCopy = 1,
  kIsciiInCharacter = 2,
  kIsciiInNuktaForm = 3,
  kIsciiInHalant = 4,
  kIsciiInExt = 5,
  kIsciiInLineBreak = 6,
};

// The codes that a byte decodes to, and the EXT values that it yields after
// the EXT byte 0xF0.
struct IsciiInRow {
  IsciiInAction action = kIsciiInInvalid;
  std::optional<CodePoint> cp1 = {};
  std::optional<CodePoint> cp2 = {};
  std::optional<CodePoint> cp3 = {};
  std::optional<CodePoint> ext1 = {};
  std::optional<CodePoint> ext2 = {};

  bool operator==(const IsciiInRow&) const = default;
};
using IsciiDecodingTable = ByteTable<IsciiInRow>;

IsciiDecodingTable ISCII2UNIDEV();

// ---- UNIDEV2SCHEME: keyed by code point, one pair per column --------------------

enum SchemeAction : int {
  kSchemeUntransformable = 0,
  kSchemeCopy = 1,
  kSchemeIndependentVowel = 2,
  kSchemeVowelSign = 3,
  kSchemeModifier = 4,
  kSchemeConsonant = 5,
  kSchemeLiteral = 6,
  kSchemeViramaOrNukta = 7,
  kSchemeLineBreak = 8,
  kSchemeLineCountOnly = 9,
  kSchemeIgnore = 10,
};

enum SchemeColumnNumber : int {
  kOstrivalColumn = 0,
  kWxColumn = 1,
  kInscriptColumn = 2,
  kPhoneticColumn = 3,
};
inline constexpr int kSchemeColumns = 4;

struct SchemePair {
  SchemeAction action = kSchemeUntransformable;
  std::optional<std::string> token = {};

  bool operator==(const SchemePair&) const = default;
};

// The special forms of a code before one next code: a pair per column, nil
// where the column has none.
using FollowerPairs = std::array<std::optional<SchemePair>, kSchemeColumns>;
// Keyed by the next code.
using FollowerMap = OrderedMap<CodePoint, FollowerPairs>;

struct SchemeRow {
  std::array<SchemePair, kSchemeColumns> columns;
  std::optional<FollowerMap> followers = {};

  bool operator==(const SchemeRow&) const = default;
};
using SchemeTable = KeyedMap<SchemeRow>;

SchemeTable UNIDEV2SCHEME();

// One column of UNIDEV2SCHEME, made from that column's key table alone: what
// a run that writes one scheme builds. The rows are keyed by code point, in
// the order of UNIDEV2SCHEME.
struct SchemeColumnRow {
  SchemePair pair;
  // The column's special forms before given next codes, in the order of the
  // row's followers.
  std::vector<std::pair<CodePoint, SchemePair>> followers = {};

  bool operator==(const SchemeColumnRow&) const = default;
};
using SchemeColumnTable = KeyedMap<SchemeColumnRow>;

SchemeColumnTable UNIDEV2SCHEME(SchemeColumnNumber column);

// ---- UNIDEV2ISCII: keyed by code point -------------------------------------------

enum IsciiOutAction : int {
  kIsciiOutUntransformable = 0,
  kIsciiOutCopy = 1,
  kIsciiOutOneByte = 2,
  kIsciiOutTwoBytes = 3,
  kIsciiOutVirama = 4,
  kIsciiOutVisarga = 5,
  kIsciiOutVedic = 6,
  kIsciiOutLineBreak = 7,
  kIsciiOutLineCountOnly = 8,
  kIsciiOutIgnore = 9,
};

// The bytes that a code is written as (b1 to b3) and its EXT values (e1
// alone, e2 after the visarga or a Vedic sign).
struct IsciiOutRow {
  IsciiOutAction action = kIsciiOutUntransformable;
  std::optional<uint8_t> b1 = {};
  std::optional<uint8_t> b2 = {};
  std::optional<uint8_t> b3 = {};
  std::optional<uint8_t> e1 = {};
  std::optional<uint8_t> e2 = {};

  bool operator==(const IsciiOutRow&) const = default;
};
using IsciiEncodingTable = KeyedMap<IsciiOutRow>;

IsciiEncodingTable UNIDEV2ISCII();

// ---- OSTRIVALDISJOIN ----------------------------------------------------------------

// The Ostrival letter pairs that would read as one key where two tokens
// meet; the separator rule puts "\" between them.
TextList OSTRIVALDISJOIN();

}  // namespace veltrana
