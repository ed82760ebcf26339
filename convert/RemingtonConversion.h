// The two conversion cores of the Remington fonts: glyph text of a font to
// Unicode Devanagari, and back. Each takes one font's table and reports the
// bad characters it meets through a reporter; the error mark that the
// reporter hands back goes where the syllable's consonants go.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "BadCharacter.h"
#include "CodeStream.h"
#include "CoreShape.h"
#include "LongestMatch.h"
#include "RemingtonTables.h"
#include "TessaronMemory.h"

namespace veltrana {

// Reads a font's glyph bytes by greedy longest match over the keys of its
// reading table and sorts the UTF-16 units of each key's code points into
// the parts of a syllable, which are written out in Unicode order. The scan
// takes the common keys from rows compiled for it and hands the others back
// to the rules (the longest-match walk, the action of the row), which a
// reader made with CoreShape::kRules runs on the whole text.
class RemingtonReader {
 public:
  explicit RemingtonReader(RemReadTable table, CoreShape shape = CoreShape::kScan);
  // Reads with the scan by the tables of the font of `nRemType`, compiled
  // the first time a run of the process asks for them (CompiledOnce.h).
  static RemingtonReader OfFont(int nRemType);
  RemingtonReader(RemingtonReader&&) noexcept;
  ~RemingtonReader();

  // The input's glyph bytes as UTF-16LE text. Bytes that are no key and
  // keys without meaning are reported invalid.
  std::string Convert(std::string_view input, BadCharacterReporter& reporter);

  // Convert hands its text to `drain` as it grows (null: it returns it whole).
  void DrainOutputTo(const tessaron::TextDrain* drain);

  // The longest key at an offset: found in the flat tables of the keys
  // where they hold all of them, else (and for the rules) by the
  // longest-match walk.
  LongestMatch::Hit KeyAt(std::string_view input, std::size_t offset) const;

 private:
  class Workings;  // RemingtonScan.h
  explicit RemingtonReader(std::unique_ptr<Workings> workings);
  std::unique_ptr<Workings> workings_;
};

// Writes Unicode Devanagari code points as a font's glyph bytes, choosing
// each glyph by the codes that follow and the glyphs already in the
// syllable, and writes the syllable's slots in the font's visual order when
// it closes. The scan takes the common codes by steps compiled from their
// rows and hands every other code back to the rules (the choice by the row
// and the codes after it, the action applied by a switch), which a writer
// made with CoreShape::kRules runs on the whole text.
class RemingtonWriter {
 public:
  explicit RemingtonWriter(RemWriteTable table, CoreShape shape = CoreShape::kScan);
  // Writes with the scan by the tables of the font of `nRemType`, compiled
  // the first time a run of the process asks for them (CompiledOnce.h).
  static RemingtonWriter OfFont(int nRemType);
  RemingtonWriter(RemingtonWriter&&) noexcept;
  ~RemingtonWriter();

  // The codes (a negative code marks an undecodable unit, reported invalid)
  // as glyph bytes. Codes the font cannot show are reported untransformable.
  std::string Convert(const CodeStream& codes, BadCharacterReporter& reporter);
  std::string Convert(const tessaron::CodePointArray& codes, BadCharacterReporter& reporter) {
    return Convert(CodeStream(codes), reporter);
  }

  // Convert hands its text to `drain` as it grows (null: it returns it whole).
  void DrainOutputTo(const tessaron::TextDrain* drain);

  // The table position of a code's row. Codes below the Bengali block
  // (ASCII, Devanagari) are found by direct index, the rest through the
  // table's index.
  std::optional<std::size_t> PositionOf(CodePoint code) const;
  // The follower row for `code` in the row at `position`; null if none.
  const RemFollowerRow* FollowerAt(std::size_t position, CodePoint code) const;

 private:
  class Workings;  // RemingtonScan.h
  explicit RemingtonWriter(std::unique_ptr<Workings> workings);
  std::unique_ptr<Workings> workings_;
};

}  // namespace veltrana
