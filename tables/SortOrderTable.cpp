// The sort-order table: the line breaks, the characters that are ignored,
// then the weighted characters from the lowest weight to the highest.
#include "SortOrderTable.h"

#include <stdexcept>
#include <vector>

#include "TableBuilders.h"

namespace veltrana {
namespace {

// The rows are made when the table is, not as every run of the program
// starts.
std::vector<CodeRange> LineBreaks() { return {0x000A, 0x000C, 0x000D}; }

// Gets class kSortIgnored: the tab, the ASCII blank and punctuation runs around the letters and
// digits, combining accents and the other listed signs. These stay in their line but add nothing
// to its key. The ASCII letters and digits lie outside these ranges and are weighted below.
std::vector<CodeRange> Ignored() {
  return {
      0x0009,           {0x0020, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x007E},
      {0x0300, 0x0307}, 0x030C,           {0x0310, 0x0311}, 0x0323,           0x0327,
      0x032E,           {0x0331, 0x0332}, {0x0951, 0x0954}, {0x0964, 0x0965}, {0x0970, 0x0971},
      {0x0FD5, 0x0FD8}, {0x1CD0, 0x1CFA}, {0x200C, 0x200D}, 0x20A8,           0x20B9,
      {0xA837, 0xA839}, {0xA8E0, 0xA8FC}, {0x11B00, 0x11B09},
  };
}

// From weight `first` to weight `last`: when they differ, the codes are one
// range whose code points rise with the weight; else every code listed has
// the one weight.
struct Weights {
  // The weight of the first code; in a rising run it belongs to the range's first code point.
  int first;
  // Equal to first for a flat group, where every code listed gets that one weight.
  int last;
  std::vector<CodeRange> codes;
};

// Rows in ascending weight; the gaps between groups, such as 119 to 127 or 154 to 159, are weights
// that no code gets. Latin capitals and small letters, with or without accents, share one weight
// per letter, so 0x0041 and 0x0061 both weigh 192. The ASCII digits end the scale, from 224 for
// 0x0030 to 233 for 0x0039. The signs 0x0900 to 0x0903 open it at 33 to 36.
std::vector<Weights> WeightRows() {
  return {
      {33, 36, {{0x0900, 0x0903}}},
      {37, 37, {0x0950, 0xA8FD}},
      {38, 38, {0x0972}},
      {39, 40, {{0x0904, 0x0905}}},
      // The avagraha stands for an elided a: it sorts right after the letter a.
      {41, 41, {0x093D}},
      {42, 42, {0x0906}},
      {43, 47, {{0x0973, 0x0977}}},
      {48, 52, {{0x0907, 0x090B}}},
      {53, 53, {0x0960}},
      {54, 54, {0x090C}},
      {55, 55, {0x0961}},
      {56, 59, {{0x090D, 0x0910}}},
      {60, 60, {0xA8FE}},
      {61, 65, {{0x0911, 0x0915}}},
      {66, 66, {0x0958}},
      {67, 67, {0x0916}},
      {68, 68, {0x0959}},
      {69, 69, {0x0917}},
      {70, 70, {0x095A}},
      {71, 71, {0x097B}},
      {72, 76, {{0x0918, 0x091C}}},
      {77, 77, {0x095B}},
      {78, 78, {0x097C}},
      {79, 79, {0x0979}},
      {80, 83, {{0x091D, 0x0920}}},
      {84, 84, {0x0978}},
      {85, 85, {0x0921}},
      {86, 86, {0x095C}},
      {87, 87, {0x097E}},
      {88, 88, {0x0922}},
      {89, 89, {0x095D}},
      {90, 98, {{0x0923, 0x092B}}},
      {99, 99, {0x095E}},
      {100, 100, {0x092C}},
      {101, 101, {0x097F}},
      {102, 104, {{0x092D, 0x092F}}},
      {105, 105, {0x095F}},
      {106, 106, {0x097A}},
      {107, 116, {{0x0930, 0x0939}}},
      {117, 117, {0x097D}},
      {118, 118, {0x093C}},
      {128, 128, {0x094D}},
      {129, 129, {0x093E}},
      {130, 131, {{0x093A, 0x093B}}},
      {132, 132, {0x094F}},
      {133, 134, {{0x0956, 0x0957}}},
      {135, 140, {{0x093F, 0x0944}}},
      {141, 142, {{0x0962, 0x0963}}},
      {143, 145, {{0x0945, 0x0947}}},
      {146, 146, {0x094E}},
      {147, 147, {0x0955}},
      {148, 148, {0x0948}},
      {149, 149, {0xA8FF}},
      {150, 153, {{0x0949, 0x094C}}},
      {160, 169, {{0x0966, 0x096F}}},
      {176, 182, {{0xA830, 0xA836}}},
      {192, 192, {0x0041, 0x0061, {0x00C0, 0x00C3}, {0x00E0, 0x00E3}, {0x0100, 0x0101}, {0x01CD, 0x01CE},
                  {0x0202, 0x0203}}},
      {193, 193, {0x0042, 0x0062}},
      {194, 194, {0x0043, 0x0063}},
      {195, 195, {0x0044, 0x0064, {0x1E0C, 0x1E11}}},
      // With the e and o of the romanizations: circumflex, macron and inverted
      // breve.
      {196, 196, {0x0045, 0x0065, 0x00CA, 0x00EA, {0x0112, 0x0113}, {0x0206, 0x0207}}},
      {197, 197, {0x0046, 0x0066}},
      {198, 198, {0x0047, 0x0067}},
      {199, 199, {0x0048, 0x0068, {0x1E22, 0x1E25}, {0x1E28, 0x1E29}, 0x1E96}},
      {200, 200, {0x0049, 0x0069, {0x00CC, 0x00CE}, {0x00EC, 0x00EE}, {0x0128, 0x012B}, {0x0130, 0x0131},
                  {0x01CF, 0x01D0}, {0x020A, 0x020B}}},
      {201, 201, {0x004A, 0x006A}},
      {202, 202, {0x004B, 0x006B}},
      {203, 203, {0x004C, 0x006C, {0x013B, 0x013C}, {0x1E36, 0x1E3B}}},
      {204, 204, {0x004D, 0x006D, {0x1E3E, 0x1E43}}},
      {205, 205, {0x004E, 0x006E, 0x00D1, 0x00F1, {0x0143, 0x0148}, {0x01F8, 0x01F9}, {0x1E44, 0x1E49}}},
      {206, 206, {0x004F, 0x006F, 0x00D4, 0x00F4, {0x014C, 0x014D}, {0x020E, 0x020F}}},
      {207, 207, {0x0050, 0x0070}},
      {208, 208, {0x0051, 0x0071}},
      {209, 209, {0x0052, 0x0072, {0x0154, 0x0159}, {0x1E58, 0x1E5F}}},
      {210, 210, {0x0053, 0x0073, {0x015A, 0x0161}, {0x0218, 0x0219}, 0x023F, {0x1E60, 0x1E63}, 0x2C7E}},
      {211, 211, {0x0054, 0x0074, {0x0162, 0x0163}, {0x021A, 0x021B}, {0x1E6C, 0x1E6F}}},
      {212, 212, {0x0055, 0x0075, {0x00D9, 0x00DB}, {0x00F9, 0x00FB}, {0x0168, 0x016B}, {0x01D3, 0x01D4},
                  {0x0216, 0x0217}}},
      {213, 213, {0x0056, 0x0076}},
      {214, 214, {0x0057, 0x0077}},
      {215, 215, {0x0058, 0x0078}},
      {216, 216, {0x0059, 0x0079}},
      {217, 217, {0x005A, 0x007A}},
      {224, 233, {{0x0030, 0x0039}}},
  };
}

// Gives each code of the ranges the class with no weight, in the order Expand lists them.
void AddClass(SortTable& table, const std::vector<CodeRange>& codes, int sortClass) {
  for (const CodePoint code : Expand(codes)) table.set(code, SortRow{sortClass});
}

void AddWeights(SortTable& table, const Weights& weights) {
  const std::vector<CodePoint> codes = Expand(weights.codes);
  const bool rising = weights.first != weights.last;
  // A rising row must be a single range exactly as long as its span of weights: {48, 52, {0x0907,
  // 0x090B}} holds five codes, and 52 - 48 + 1 = 5. Any other shape throws std::logic_error each
  // time the table is built.
  if (rising && (weights.codes.size() != 1 || static_cast<int>(codes.size()) != weights.last - weights.first + 1)) {
    throw std::logic_error("a rising run of weights needs one range of as many code points");
  }
  for (size_t n = 0; n < codes.size(); ++n) {
    // In a rising run the n-th code gets first + n: 0x0909 is n = 2 in the row that starts at 48,
    // so it weighs 50.
    const int weight = rising ? weights.first + static_cast<int>(n) : weights.first;
    // Every weight in the rows lies between 33 and 233, so the cast to a byte keeps its value.
    table.set(codes[n], SortRow{kSortWeighted, static_cast<uint8_t>(weight)});
  }
}

}  // namespace

// Builds a fresh table on each call: line breaks first, then ignored codes, then weights from the
// lowest to the highest, so the keys appear in that order. A code point in none of these groups
// gets no row, and the line sorter counts it as invalid.
SortTable SORTUNIASCCHARS() {
  SortTable table;
  AddClass(table, LineBreaks(), kSortLineBreak);
  AddClass(table, Ignored(), kSortIgnored);
  for (const Weights& weights : WeightRows()) AddWeights(table, weights);
  return table;
}

}  // namespace veltrana
