// The conversion tables. Every provider builds its table anew on each call.
#pragma once

#include "TableModel.h"

namespace veltrana {

// ---- Key-scheme and ISCII tables -------------------------------------------
//
// Key types: 1 Ostrival, 2 Ostrival Hindi, 3 WX, 4 Inscript, 5 Phonetic,
// 6 ISCII.

// Actions of the four key tables (rows {action, cp1, cp2}).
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
enum KeySlot : int { kKeyCp1 = 1, kKeyCp2 };

// Actions of ISCII2UNIDEV (rows {action, cp1, cp2, cp3, ext1, ext2}).
enum IsciiInAction : int {
  kIsciiInInvalid = 0,
  kIsciiInCopy = 1,
  kIsciiInCharacter = 2,
  kIsciiInNuktaForm = 3,
  kIsciiInHalant = 4,
  kIsciiInExt = 5,
  kIsciiInLineBreak = 6,
};
enum IsciiInSlot : int { kIsciiCp1 = 1, kIsciiCp2, kIsciiCp3, kIsciiExt1, kIsciiExt2 };

// Actions of the UNIDEV2SCHEME pairs ({action, token or nil}).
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
// Slots of an UNIDEV2SCHEME row: one pair per column, then the follower map
// (keyed by the next code; each entry a list of four pairs, nil where a
// column has no special form).
enum SchemeSlot : int {
  kOstrivalColumn = 0,
  kWxColumn = 1,
  kInscriptColumn = 2,
  kPhoneticColumn = 3,
  kFollowerSlot = 4,
};
inline constexpr int kSchemeColumns = 4;

// The UNIDEV2SCHEME column read for key types 1 to 5.
constexpr int SchemeColumnOf(int keyType) { return keyType <= 2 ? kOstrivalColumn : keyType - 2; }

// Actions of UNIDEV2ISCII (rows {action, b1, b2, b3, e1, e2}).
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
enum IsciiOutSlot : int { kIsciiB1 = 1, kIsciiB2, kIsciiB3, kIsciiE1, kIsciiE2 };

Table OSTRIVAL2UNIDEV();
Table WX2UNIDEV();
Table INSCRIPT2UNIDEV();
Table PHONETIC2UNIDEV();
ByteTable ISCII2UNIDEV();
Table UNIDEV2SCHEME();
Table UNIDEV2ISCII();

// The Ostrival letter pairs that would read as one key where two tokens
// meet; the separator rule puts "\" between them.
TextList OSTRIVALDISJOIN();

// ---- ANSI character maps ----------------------------------------------------
//
// Maps between a byte and a code point that hold only the pairs that differ
// from identity; every byte or code point from 0 to 255 that a map does not
// list stands for itself.
using CodeMap = KeyedMap<CodePoint>;

// Byte to code point, for reading ANSI text (31 rows).
CodeMap ANSI2UNICHARS();
// Code point to byte, for writing ANSI text (32 rows).
CodeMap UNI2ANSICHARS();

// ---- Unicode block table ----------------------------------------------------

// The blocks of Unicode 15.0 in code point order (327 rows), each
// {first, last, name, font key or nil}: the hFonts key of the font that
// shows the block's characters.
enum UniBlockSlot : int { kBlockFirst = 0, kBlockLast, kBlockName, kBlockFont };
RowList UNIBLOCKS();

}  // namespace veltrana
