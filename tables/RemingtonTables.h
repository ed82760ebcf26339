// The tables of the thirteen Remington-layout Hindi fonts (DevLys 010, the
// Kruti Dev family, Krishna, Agra): one reading table per font, from glyph
// bytes to Unicode Devanagari, and one writing table per font, from Unicode
// Devanagari to glyph bytes. Each font's table is the DevLys 010 table with
// the font's delta laid over it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "TableModel.h"

namespace veltrana {

// Fonts, numbered like the selector nRemType.
inline constexpr int kRemFontCount = 13;

// ---- Reading tables: glyph bytes to Unicode ---------------------------------
//
// The reader sorts code points into five buckets, written out in this
// order when a syllable closes: reph, cluster, sign, mark, final. "v" below
// is the virama; a conditional flush is held back while a short-i sign waits
// for its consonant or the cluster ends in a virama.
enum RemReadAction : int {
  kReadInvalid = 0,              // the key is reported invalid
  kReadCopy = 1,                 // flush; the key's first byte as a code point
  kReadCluster = 2,              // flush; a to cluster
  kReadSign = 3,                 // a to signs
  kReadSignMark = 4,             // a to signs; b to marks
  kReadSignReph = 5,             // a to signs; b, v to reph
  kReadSignRephMark = 6,         // a to signs; b, v to reph; c to marks
  kReadPreSign = 7,              // flush; a to signs
  kReadPreSignMark = 8,          // flush; a to signs; b to marks
  kReadPreSignReph = 9,          // flush; a to signs; b, v to reph
  kReadPreSignRephMark = 10,     // flush; a to signs; b, v to reph; c to marks
  kReadStem = 11,                // cluster ends in v: drop it; else a to signs
  kReadStemMark = 12,            // as kReadStem, then b to marks
  kReadMark = 13,                // a to marks
  kReadConsonant = 14,           // conditional flush; a to cluster
  kReadHalf = 15,                // conditional flush; a, v to cluster
  kReadHalfMark = 16,            // conditional flush; a, v to cluster; b to marks
  kReadLigature = 17,            // conditional flush; a, v, b to cluster
  kReadHalfLigature = 18,        // conditional flush; a, v, b, v to cluster
  kReadTripleLigature = 19,      // conditional flush; a, v, b, v, c to cluster
  kReadConsonantSign = 20,       // conditional flush; a to cluster; b to signs
  kReadSubscript = 21,           // v, a to cluster
  kReadVirama = 22,              // v to cluster
  kReadReph = 23,                // a, v to reph
  kReadRephMark = 24,            // a, v to reph; b to marks
  kReadEyelashReph = 25,         // conditional flush; a, v, b to reph
  kReadNukta = 26,               // a before the cluster's last v, else to cluster
  kReadPunctuation = 27,         // flush; a to the output
  kReadFinal = 28,               // a to final
  kReadNothing = 29,             // nothing
  kReadLineBreak = 30,           // flush; a, b to the output; ends a line
};

struct RemReadRow {
  int action = kReadInvalid;
  std::optional<CodePoint> a;
  std::optional<CodePoint> b;
  std::optional<CodePoint> c;
  bool operator==(const RemReadRow&) const = default;
};

// Keyed by glyph byte texts of one to three bytes.
using RemReadTable = KeyedMap<RemReadRow>;

RemReadTable DEVLYS0102UNIDEV();
RemReadTable KRUTIDEV0102UNIDEV();
RemReadTable KRUTIDEV0402UNIDEV();
RemReadTable KRUTIDEV0552UNIDEV();
RemReadTable KRUTIDEV0602UNIDEV();
RemReadTable KRUTIDEV0702UNIDEV();
RemReadTable KRUTIDEV0802UNIDEV();
RemReadTable KRUTIDEV0902UNIDEV();
RemReadTable KRUTIDEV1002UNIDEV();
RemReadTable KRUTIDEV1202UNIDEV();
RemReadTable KRUTIDEV1302UNIDEV();
RemReadTable KRISHNA2UNIDEV();
RemReadTable AGRA2UNIDEV();

// The reading table of font nRemType (1 DevLys 010 ... 13 Agra).
RemReadTable RemingtonReadingTable(int nRemType);

// ---- Writing tables: Unicode to glyph bytes ---------------------------------
//
// The writer collects glyphs in six slots, written out in this order when a
// syllable closes: pre-base, cluster, sign, reph, anusvara, final. Its flags:
// half (the cluster is open), reph (a reph glyph waits and may fuse with a
// sign) and cluster start (the last consonant began an empty cluster).
enum RemWriteAction : int {
  kWriteUntransformable = 0,   // the code is reported untransformable
  kWriteCopy = 1,              // flush; the code itself as one byte
  kWriteCluster = 2,           // flush; g to cluster
  kWriteSign = 3,              // g to sign (choice by the cluster)
  kWriteSignAnusvara = 4,      // g to sign; consume the anusvara
  kWriteSignReph = 5,          // reph slot := g; reph off
  kWriteSignRephAnusvara = 6,  // as 5; consume the anusvara
  kWritePreBase = 7,           // g to pre-base
  kWritePreBaseAnusvara = 8,   // g to pre-base; consume the anusvara
  kWritePreBaseReph = 9,       // g to pre-base; reph slot emptied; reph off
  kWritePreBaseRephAnusvara = 10,  // as 9; consume the anusvara
  kWriteStem = 11,             // g to sign
  kWriteStemAnusvara = 12,     // g to sign; consume the anusvara
  kWriteAnusvara = 13,         // g to anusvara
  kWriteConsonant = 14,        // flush unless half; g to cluster; half off
  kWriteHalf = 15,             // flush unless half; g to cluster; half on; consume a virama
  kWriteNone = 16,             // nothing (in no table)
  kWriteLigature = 17,         // as 14; consume virama and consonant
  kWriteHalfLigature = 18,     // flush unless half; g to cluster; half on; consume 3
  kWriteTripleLigature = 19,   // as 14; consume virama, consonant, virama, ra
  kWriteFused = 20,            // flush unless half; g to cluster; half off; consume 1
  kWriteSubscript = 21,        // g to cluster (choice by the cluster); consume 1
  kWriteVirama = 22,           // g to cluster; half on
  kWriteReph = 23,             // flush unless half; g to reph; half, reph on; consume 1
  kWriteRephAnusvara = 24,     // reph slot emptied; g to anusvara; reph off
  kWriteEyelash = 25,          // flush unless half; g to cluster; half on; consume 1
  kWriteNukta = 26,            // g to cluster
  kWritePunctuation = 27,      // flush; g to the output
  kWriteFinal = 28,            // g to final (choice by the sign, then the reph slot)
  kWriteNothing = 29,          // nothing
  kWriteLineBreak = 30,        // flush; g to the output; ends a line
};

// A glyph, or a choice of glyphs made against the last byte of a slot: the
// second alternative after one of its triggers, else the alternative after
// one of its triggers, else the default. Triggers are single bytes.
struct RemGlyph {
  std::string glyph;
  std::string alternative = {};
  std::string triggers = {};
  std::string second = {};
  std::string secondTriggers = {};

  const std::string& After(std::optional<char> last) const {
    if (!last) return glyph;
    if (secondTriggers.find(*last) != std::string::npos) return second;
    if (triggers.find(*last) != std::string::npos) return alternative;
    return glyph;
  }
  bool operator==(const RemGlyph&) const = default;
};

struct RemStep {
  int action = kWriteUntransformable;
  RemGlyph glyph;
  bool operator==(const RemStep&) const = default;
};

// A row for a code that may follow: first when it follows directly (or after
// the virama), second when a further virama follows it, third when a further
// virama and ra follow. In the rows of the vowel signs, the row keyed by ra
// holds the forms fused with a waiting reph. All three empty: no action.
struct RemFollowerRow {
  std::optional<RemStep> first;
  std::optional<RemStep> second;
  std::optional<RemStep> third;
  bool operator==(const RemFollowerRow&) const = default;
};

using RemFollowers = KeyedMap<RemFollowerRow>;

// first: the default; second: before the virama (half form, reph), or for
// the anusvara while a reph waits; third: before the anusvara, or before
// virama and ZWJ (eyelash ra).
struct RemWriteRow {
  std::optional<RemStep> first;
  std::optional<RemStep> second;
  std::optional<RemStep> third;
  RemFollowers followers = {};
  bool operator==(const RemWriteRow&) const = default;
};

// Keyed by code point.
using RemWriteTable = KeyedMap<RemWriteRow>;

RemWriteTable UNIDEV2DEVLYS010();
RemWriteTable UNIDEV2KRUTIDEV010();
RemWriteTable UNIDEV2KRUTIDEV040();
RemWriteTable UNIDEV2KRUTIDEV055();
RemWriteTable UNIDEV2KRUTIDEV060();
RemWriteTable UNIDEV2KRUTIDEV070();
RemWriteTable UNIDEV2KRUTIDEV080();
RemWriteTable UNIDEV2KRUTIDEV090();
RemWriteTable UNIDEV2KRUTIDEV100();
RemWriteTable UNIDEV2KRUTIDEV120();
RemWriteTable UNIDEV2KRUTIDEV130();
RemWriteTable UNIDEV2KRISHNA();
RemWriteTable UNIDEV2AGRA();

// The writing table of font nRemType (1 DevLys 010 ... 13 Agra).
RemWriteTable RemingtonWritingTable(int nRemType);

}  // namespace veltrana
