// The Unicode script tables: letter-by-letter conversion between Unicode
// Devanagari and fifteen other Unicode scripts.
//
// A conversion builds one rewrite map per direction from the base table and
// the multi-character rows of its script, frames it with the normalisation
// map (before) and the join map (after), and runs it with hash translation.
// All texts are UTF-8.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TableBuilders.h"
#include "TableModel.h"

namespace veltrana {

// Script positions, the index of every per-script list (0-based here).
enum Script : std::size_t {
  kDevanagari,
  kBengali,
  kGurmukhi,
  kGujarati,
  kOriya,
  kTamil,
  kGrantha,
  kTelugu,
  kKannada,
  kMalayalam,
  kSinhala,
  kThai,
  kTibetan,
  kMyanmar,
  kKhmer,
  kBalinese,
};

// How a cell reads in each direction. Forward is Devanagari to the script,
// back the script to Devanagari.
enum class CellType : uint8_t {
  kUntransformable = 0,  // forward: known, without counterpart; back: no entry
  kForward = 1,          // forward only
  kBack = 2,             // back only
  kBoth = 3,             // both ways
};

inline bool ReadsForward(CellType type) { return type == CellType::kForward || type == CellType::kBoth; }
inline bool ReadsBack(CellType type) { return type == CellType::kBack || type == CellType::kBoth; }

// One script's cell of a base row: nil text only in an untransformable cell;
// an empty text drops the character.
struct ScriptCell {
  CellType type = CellType::kUntransformable;
  std::optional<std::string> text;

  bool operator==(const ScriptCell&) const = default;
};

// A base row: one Devanagari character and its cell in every other script.
struct BaseScriptRow {
  std::string devanagari;
  std::array<ScriptCell, kScriptCount - 1> cells;

  const ScriptCell& Cell(std::size_t script) const { return cells.at(script - 1); }
};

// 238 rows in a fixed order of Devanagari characters.
inline constexpr std::size_t kBaseScriptRows = 238;
std::vector<BaseScriptRow> UNIBASESCRIPT();

// One script's cell of each base row, in the same order.
struct BaseScriptCell {
  std::string devanagari;
  ScriptCell cell;
};
std::vector<BaseScriptCell> UNIBASESCRIPT(std::size_t script);

// A row of one script as a run reads it from the literal, its texts UTF-8
// and valid for the call only. Nil texts as in BaseScriptRow (the script
// text) and MultiScriptRow (the Devanagari text).
struct ScriptRowText {
  CellType type;
  std::optional<std::string_view> devanagari;
  std::optional<std::string_view> script;
};
using ScriptRowVisitor = std::function<void(const ScriptRowText&)>;

// The base rows of one script, in order; then its multi-character rows. A
// run builds its maps from them without copying the table first.
void ForEachBaseRow(std::size_t script, const ScriptRowVisitor& visit);
void ForEachMultiRow(std::size_t script, const ScriptRowVisitor& visit);

// A multi-character row: script characters without a Devanagari counterpart
// (untransformable: nil Devanagari text, an entry of the back map with a nil
// value), back-only readings and clusters. No row reads forward only.
struct MultiScriptRow {
  CellType type = CellType::kUntransformable;
  std::optional<std::string> devanagari;
  std::string script;
};

// Per script, read after the base table so that its rows replace the base
// rows with the same key. Devanagari's list is empty.
PerScriptList<std::vector<MultiScriptRow>> UNIMULTISCRIPT();
std::vector<MultiScriptRow> UNIMULTISCRIPT(std::size_t script);

// Rewrites that bring a text into the forms the translation maps expect:
// element k before reading script k, the Devanagari one before every
// forward translation.
PerScriptList<RewriteMap> UNINORMSCRIPT();
RewriteMap UNINORMSCRIPT(std::size_t script);

// Rewrites after the forward translation into script k (Tamil's superscripts
// after the vowel sign, Khmer's robat after its consonant).
PerScriptList<RewriteMap> UNIJOINSCRIPT();
RewriteMap UNIJOINSCRIPT(std::size_t script);

// Vowel signs that a script stores before the consonant cluster they follow
// in speech (Thai): written before the cluster, read back after it. A
// cluster is a consonant, and more consonants each bound by the joiner.
struct PreposedVowels {
  std::vector<CodeRange> vowels;
  CodeRange consonants;
  CodePoint joiner;
};
std::optional<PreposedVowels> PreposedVowelsOf(std::size_t script);

// ---- The base table as it is written ------------------------------------

// The few code points of a literal cell, held in place.
class ScriptCodes {
 public:
  constexpr ScriptCodes() = default;
  constexpr ScriptCodes(std::initializer_list<CodePoint> codes) : size_(codes.size()) {
    if (codes.size() > codes_.size()) throw std::length_error("a script cell of more code points than it holds");
    std::copy(codes.begin(), codes.end(), codes_.begin());
  }
  constexpr const CodePoint* begin() const { return codes_.data(); }
  constexpr const CodePoint* end() const { return codes_.data() + size_; }

 private:
  std::array<CodePoint, 4> codes_{};
  std::size_t size_ = 0;
};

// A literal cell of a script column.
struct ScriptCellLiteral {
  CodePoint devanagari;
  CellType type;
  ScriptCodes script;
};

// One script's column of the base table, read where it lies: the rows of a
// parallel block (the script letter at the Devanagari code point plus the
// offset), the rows that stay themselves, the rows without counterpart, and
// literal cells. The rows common to every script (controls, blanks,
// joiners) stay themselves.
struct ScriptColumn {
  CodePoint offset = 0;
  std::span<const CodeRange> parallel;
  std::span<const CodeRange> same;
  std::span<const CodeRange> none;
  std::span<const ScriptCellLiteral> cells;
};

// The Devanagari characters of the base rows, in order.
std::vector<CodePoint> BaseScriptOrder();
// The rows that every script keeps as they are.
std::vector<CodeRange> CommonScriptRows();
// Per script; Devanagari's column is empty.
PerScriptList<ScriptColumn> BaseScriptColumns();
ScriptColumn BaseScriptColumn(std::size_t script);

// The tables of every script, from the provider of one script's.
template <class Table>
PerScriptList<Table> EveryScript(Table (*provider)(std::size_t script)) {
  PerScriptList<Table> tables;
  for (std::size_t script = 0; script < kScriptCount; ++script) tables[script] = provider(script);
  return tables;
}

// The UTF-8 text of code points.
void AppendScriptText(std::string& text, CodePoint code);
std::string ScriptText(std::span<const CodePoint> codes);
inline std::string ScriptText(std::initializer_list<CodePoint> codes) { return ScriptText(std::span(codes)); }
inline std::string ScriptText(const ScriptCodes& codes) { return ScriptText(std::span(codes.begin(), codes.end())); }

}  // namespace veltrana
