// Conversion type 12: sorting the lines of a Unicode Devanagari or Roman
// text by a range of their columns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SortOrderTable.h"
#include "Sys.h"

namespace veltrana {

// Sorts the lines of the input by the weights (SORTUNIASCCHARS) of the
// characters in the columns nBegCol to nEndCol (0: to the end of the line),
// lines with equal keys in reverse input order. Lines that begin with "//"
// come first, unsorted and unchanged. Every output line ends with CR LF. A
// character the table lacks is reported as invalid and stays in its line
// without weight. Columns that cannot be used stop the run.
void SORTUNIASC(Sys& oSys);

// The message that refuses the sort key columns: a negative one, or an end
// column (other than 0, the end of the line) below the begin column; nothing
// when they can be used.
std::optional<std::string> SortColumnsProblem(int nBegCol, int nEndCol);

// The sort-order table as one look-up by code point: the class or weight of
// each code in one byte.
class SortWeights {
 public:
  static constexpr uint8_t kInvalid = 0;  // no row
  static constexpr uint8_t kIgnored = 1;
  static constexpr uint8_t kLineBreak = 2;
  // Every other value is the weight itself (33 and above).

  explicit SortWeights(const SortTable& table);

  uint8_t Of(int64_t code) const {
    return code >= 0 && static_cast<uint64_t>(code) < bytes_.size() ? bytes_[static_cast<size_t>(code)] : kInvalid;
  }

 private:
  std::vector<uint8_t> bytes_;  // by code point, up to the highest one of the table
};

}  // namespace veltrana
