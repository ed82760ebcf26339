/*
 * Checks the script tables built around the base table. The base table has 238 Devanagari rows,
 * each with one cell per script. Per-script lists are indexed by script value from 0 up to
 * kScriptCount and hold the multi-character, normalisation and join rows. Each script's column is
 * given as parallel, same and none ranges, plus common rows and literal cells. The tests compare
 * per-script counts and show that building one script's cells alone matches that script's column
 * of the full table. They also check that a column covers each base row exactly once, and that a
 * cell has text exactly when it is not untransformable.
 */
#include "ScriptTables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace veltrana {
namespace {

TEST(ScriptTables, RowCountsPerScript) {
  EXPECT_EQ(UNIBASESCRIPT().size(), 238u);
  const std::vector<CodePoint> order = BaseScriptOrder();
  // The set is as large as the list, so BaseScriptOrder has no repeated code point.
  EXPECT_EQ(std::set<CodePoint>(order.begin(), order.end()).size(), 238u);

  // Tibetan has four back rows for the vowels that normalisation composes.
  // clang-format off
  const PerScriptList<std::size_t> multiRows = {0,  16, 7,  6,   5,   56,  6,   16,
                                               6,  36, 27, 33,  157, 147, 126, 59};
  // clang-format on
  const PerScriptList<std::size_t> normEntries = {11, 5, 6, 0, 5, 58, 2, 1, 6, 3, 5, 1, 19, 1, 35, 11};
  const auto multi = UNIMULTISCRIPT();
  const auto norm = UNINORMSCRIPT();
  const auto join = UNIJOINSCRIPT();
  std::size_t allRows = 0;
  for (std::size_t script = 0; script < kScriptCount; ++script) {
    EXPECT_EQ(multi[script].size(), multiRows[script]) << "script " << script;
    EXPECT_EQ(norm[script].size(), normEntries[script]) << "script " << script;
    // Only Tamil (36 entries) and Khmer (35 entries) have join entries; every other script must
    // have none.
    const std::size_t joinEntries = script == kTamil ? 36 : script == kKhmer ? 35 : 0;
    EXPECT_EQ(join[script].size(), joinEntries) << "script " << script;
    allRows += multi[script].size();
  }
  EXPECT_EQ(allRows, 703u);
}

// A run builds one script's cells alone: they are that script's cells of
// the whole base table, row for row.
TEST(ScriptTables, OneScriptsCellsAreItsCellsOfTheWholeTable) {
  const std::vector<BaseScriptRow> rows = UNIBASESCRIPT();
  // Starts at kBengali, so any script numbered below it is not checked here.
  for (std::size_t script = kBengali; script < kScriptCount; ++script) {
    const std::vector<BaseScriptCell> cells = UNIBASESCRIPT(script);
    ASSERT_EQ(cells.size(), rows.size()) << "script " << script;
    for (std::size_t n = 0; n < rows.size(); ++n) {
      EXPECT_EQ(cells[n].devanagari, rows[n].devanagari) << "script " << script << " row " << n;
      // Row n of the single-script build is compared with row n of the whole table, so the
      // single-script build must keep the same row order.
      EXPECT_EQ(cells[n].cell, rows[n].Cell(script)) << "script " << script << " row " << n;
    }
  }
}

TEST(ScriptTables, EveryScriptColumnCoversEveryBaseRowOnce) {
  const std::vector<CodePoint> order = BaseScriptOrder();
  const std::set<CodePoint> rows(order.begin(), order.end());
  const PerScriptList<ScriptColumn> columns = BaseScriptColumns();
  for (std::size_t script = kBengali; script < kScriptCount; ++script) {
    const ScriptColumn& column = columns[script];
    std::map<CodePoint, int> covered;
    // Expand turns each range list into code points; adding the common rows and the literal cells
    // counts every source that can claim a row.
    for (const auto* ranges : {&column.parallel, &column.same, &column.none}) {
      for (const CodePoint code : Expand({ranges->begin(), ranges->end()})) ++covered[code];
    }
    for (const CodePoint code : Expand(CommonScriptRows())) ++covered[code];
    for (const ScriptCellLiteral& cell : column.cells) ++covered[cell.devanagari];
    for (const CodePoint code : order) {
      // A count of exactly 1 catches a row that no source claims and a row that two sources claim.
      EXPECT_EQ(covered[code], 1) << "script " << script << " row U+" << std::hex << code;
    }
    for (const auto& [code, count] : covered) {
      // Catches code points that a column names but that are not base rows.
      EXPECT_TRUE(rows.contains(code)) << "script " << script << " names U+" << std::hex << code;
    }
  }
}

TEST(ScriptTables, CellsHoldATextExactlyWhenTheyTranslate) {
  for (const BaseScriptRow& row : UNIBASESCRIPT()) {
    for (std::size_t script = kBengali; script < kScriptCount; ++script) {
      const ScriptCell& cell = row.Cell(script);
      // A cell's text is set exactly when its type is not kUntransformable.
      EXPECT_EQ(cell.text.has_value(), cell.type != CellType::kUntransformable) << row.devanagari;
    }
  }
  for (const auto& rows : UNIMULTISCRIPT()) {
    for (const MultiScriptRow& row : rows) {
      // Multi-script rows are never of type kForward, and each row must name a script.
      EXPECT_NE(row.type, CellType::kForward) << row.script;
      EXPECT_EQ(row.devanagari.has_value(), row.type != CellType::kUntransformable) << row.script;
      EXPECT_FALSE(row.script.empty());
    }
  }
}

// Parallel blocks put the letter at the Devanagari code point plus the
// block's offset; the rows common to all scripts and the Vedic signs stay.
TEST(ScriptTables, ParallelAndCommonCells) {
  const std::vector<BaseScriptRow> rows = UNIBASESCRIPT();
  // Finds the row whose Devanagari text is the single code point; on a miss it records a failure
  // and returns a default cell, so the remaining checks still run.
  auto cell = [&rows](CodePoint devanagari, std::size_t script) {
    for (const BaseScriptRow& row : rows) {
      if (row.devanagari == ScriptText({devanagari})) return row.Cell(script);
    }
    ADD_FAILURE() << "no row for " << std::hex << devanagari;
    return ScriptCell{};
  };
  // A parallel block is offset from Devanagari, for example 0x0915 + 0x80 = 0x0995 in Bengali, and
  // 0x0915 + 0x10A00 = 0x11315 in Grantha.
  const ScriptCell bengaliKa{CellType::kBoth, ScriptText({0x0995})};
  EXPECT_EQ(cell(0x0915, kBengali), bengaliKa);
  const ScriptCell granthaKa{CellType::kBoth, ScriptText({0x11315})};
  EXPECT_EQ(cell(0x0915, kGrantha), granthaKa);
  // 0x1CD1 keeps its own code in each script from Bengali to Malayalam.
  for (std::size_t script = kBengali; script <= kMalayalam; ++script) {
    EXPECT_EQ(cell(0x1CD1, script), (ScriptCell{CellType::kBoth, ScriptText({0x1CD1})})) << script;
  }
  // 0x200D is a common row and is unchanged in every script.
  for (std::size_t script = kBengali; script < kScriptCount; ++script) {
    EXPECT_EQ(cell(0x200D, script), (ScriptCell{CellType::kBoth, ScriptText({0x200D})})) << script;
  }
  // The same row can be translated in some scripts and untransformable in others.
  EXPECT_EQ(cell(0x0979, kGujarati), (ScriptCell{CellType::kBoth, ScriptText({0x0AF9})}));
  EXPECT_EQ(cell(0x0979, kTibetan), (ScriptCell{CellType::kBoth, ScriptText({0x0F5E})}));
  EXPECT_EQ(cell(0x0979, kOriya).type, CellType::kUntransformable);
  EXPECT_EQ(cell(0x0979, kMyanmar).type, CellType::kUntransformable);
}

}  // namespace
}  // namespace veltrana
