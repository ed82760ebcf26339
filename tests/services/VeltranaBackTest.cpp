/*
 * Checks the text, path, hex, date, list and map helpers of VeltranaBack with table-driven gtest
 * cases, each pairing an input with the exact result, and each failure prints its input. The
 * helpers are called as free functions that share no state, so the tests may run in any order.
 * Inside the list tests, one list is edited step by step, so each expectation there depends on the
 * edits before it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "VeltranaBack.h"

namespace veltrana {
namespace {

using Texts = List<std::string>;

// One STR2ARRAY call: the text, the delimiter, the most items to make, whether to skip trimming,
// whether to strip double quotes, and the expected list. A maxCount of 0 sets no limit, and a
// limit above the number of items changes nothing.
struct SplitCase {
  const char* text;
  const char* delimiter;
  int maxCount;
  bool noTrim;
  bool unquote;
  Texts expected;
};

// A trailing delimiter gives one empty last item. Blanks are trimmed unless noTrim is set. An
// empty delimiter splits into single characters without trimming. A count limit leaves the rest,
// delimiters included, in the last item: "k = v = w" at "=" with 2 gives "k" and "v = w". With
// noTrim, the leading empty lines of "\n\nx\n\n" stay but the trailing ones give no items.
TEST(Str2Array, SplitsTrimsAndStopsAtABlankRest) {
  const SplitCase cases[] = {
      {"a,b,", ",", 0, false, false, {"a", "b", ""}},
      {" x , y ", ",", 0, false, false, {"x", "y"}},
      {"k = v = w", "=", 2, false, false, {"k", "v = w"}},
      {"ab", "", 0, false, false, {"a", "b"}},
      {" a", "", 0, false, false, {" ", "a"}},
      {"", ",", 0, false, false, {}},
      {"   ", ",", 0, false, false, {""}},  // only the empty text gives no item
      {"\n\nx\n\n", "\n", 0, true, false, {"", "", "x"}},
      {" a \n b ", "\n", 0, true, false, {" a ", " b "}},
      {"\t a\t", ";", 0, false, false, {"a\t"}},  // trailing TAB stays: only blanks go first
      {"a::b::c", "::", 0, false, false, {"a", "b", "c"}},
      {"a,b,c,d", ",", 3, false, false, {"a", "b", "c,d"}},
      {"a,b", ",", 5, false, false, {"a", "b"}},
      {"\"x\" , \"y z\",\"", ",", 0, false, true, {"x", "y z", ""}},
      {"\"x\"", ",", 0, false, false, {"\"x\""}},
  };
  for (const SplitCase& c : cases) {
    // The cases loop inside one test, so each failure names its text and delimiter to show which
    // row broke.
    EXPECT_EQ(STR2ARRAY(c.text, c.delimiter, c.maxCount, c.noTrim, c.unquote), c.expected)
        << "'" << c.text << "' at '" << c.delimiter << "'";
  }
}

// ARRAY2STR puts the separator only between items, so an empty item still sits between separators,
// and with no separator the items run together. ARRAY2TEXT joins with CRLF.
TEST(Str2Array, JoinsBackWithArray2Str) {
  EXPECT_EQ(ARRAY2STR({"a", "", "b"}, ", "), "a, , b");
  EXPECT_EQ(ARRAY2STR({"", "x"}, "-"), "-x");
  EXPECT_EQ(ARRAY2STR({"a", "b"}), "ab");
  EXPECT_EQ(ARRAY2STR({}), "");
  EXPECT_EQ(ARRAY2TEXT({"one", "two"}), "one\r\ntwo");
  // CRLF, a lone LF and a lone CR each end a line, and the two closing CRLFs add no empty line, so
  // four lines come back. The second call's true keeps the blanks around "  a  " and the leading
  // empty line.
  EXPECT_EQ(TEXT2ARRAY("one\r\ntwo\nthree\rfour\r\n\r\n"), Texts({"one", "two", "three", "four"}));
  EXPECT_EQ(TEXT2ARRAY("\r\n  a  \r\n", true), Texts({"", "  a  "}));
}

// Root and folder is the first two parts joined: "//srv/share/" and "dir/" give
// "//srv/share/dir/".
struct PathCase {
  const char* path;
  Texts expected;  // root, folder, root and folder, file, base, extension
};

// Surrounding blanks and double quotes are removed first. Only a path that starts with two slashes
// gets a root, made of the next two names. The extension starts at the last dot of the file name,
// so "archive.tar.gz" has base "archive.tar", and ".profile" has an empty base. A dot in a folder
// name does not count, and a path that ends in a slash has no file.
TEST(PathParse, SplitsRootFolderAndFileName) {
  // clang-format off
  const PathCase cases[] = {
      {"/home/ann/in.txt", {"", "/home/ann/", "/home/ann/", "in.txt", "in", ".txt"}},
      {"in.txt", {"", "", "", "in.txt", "in", ".txt"}},
      {"Texts/in.txt", {"", "Texts/", "Texts/", "in.txt", "in", ".txt"}},
      {" /dir/f.txt ", {"", "/dir/", "/dir/", "f.txt", "f", ".txt"}},
      {"\"/dir/my file.rtf\"", {"", "/dir/", "/dir/", "my file.rtf", "my file", ".rtf"}},
      {"//srv/share/dir/f.txt",
       {"//srv/share/", "dir/", "//srv/share/dir/", "f.txt", "f", ".txt"}},
      {"//srv/share/f.txt", {"//srv/share/", "", "//srv/share/", "f.txt", "f", ".txt"}},
      {"//srv", {"//srv", "", "//srv", "", "", ""}},
      {"/dir/", {"", "/dir/", "/dir/", "", "", ""}},
      {"a.b/file", {"", "a.b/", "a.b/", "file", "file", ""}},
      {"x/archive.tar.gz", {"", "x/", "x/", "archive.tar.gz", "archive.tar", ".gz"}},
      {".profile", {"", "", "", ".profile", "", ".profile"}},
      {"", {"", "", "", "", "", ""}},
  };
  // clang-format on
  for (const PathCase& c : cases) EXPECT_EQ(PATHPARSE(c.path), c.expected) << c.path;
}

// With the flag set, "/a/b/c/f.txt" loses its leading "/a/" against the one folder of "/x/f.txt".
// With the flag clear, or when the second path has more folders than the first, the first path
// comes back whole.
TEST(PathParse, PathTrimAndShave) {
  EXPECT_EQ(PATHTRIM("  \"/a b/c\"  "), "/a b/c");
  EXPECT_EQ(PATHSHAVE("/a/b/c/f.txt", "/x/f.txt", true), "b/c/f.txt");
  EXPECT_EQ(PATHSHAVE("/a/b/c/f.txt", "/x/f.txt", false), "/a/b/c/f.txt");
  EXPECT_EQ(PATHSHAVE("/a/f.txt", "/x/y/z/f.txt", true), "/a/f.txt");
}

// Only the text after the last dot is compared, ignoring case, so a later ".bak" or a trailing
// blank fails the match, and a name with no dot never matches.
TEST(HasExtension, ComparesFromTheLastDotCaseBlind) {
  EXPECT_TRUE(HasExtension("in.TXT", ".txt"));
  EXPECT_TRUE(HasExtension("dir.x/in.rtf", ".rtf"));
  EXPECT_TRUE(HasExtension(".rtf", ".rtf"));
  EXPECT_FALSE(HasExtension("in.txt.bak", ".txt"));
  EXPECT_FALSE(HasExtension("in.txt ", ".txt"));
  EXPECT_FALSE(HasExtension("txt", ".txt"));
}

// Hits may overlap, so "aa" is found three times in "aaaa". Counting stops once the rest of the
// text is blank: in "a  " the blank counts once, not twice. An empty search text or an empty text
// counts zero.
TEST(Occurs, CountsOverlappingHitsUntilTheRestIsBlank) {
  const std::tuple<const char*, const char*, int> cases[] = {
      {"aa", "aaaa", 3}, {"aa", "aaa", 2}, {"a", "banana", 3}, {"x", "banana", 0},
      {" ", "a  ", 1},   {" ", " a ", 2},  {"", "abc", 0},     {"ab", "", 0},
  };
  for (const auto& [find, text, count] : cases) {
    EXPECT_EQ(OCCURS(find, text), count) << "'" << find << "' in '" << text << "'";
  }
}

// STRSHAVE cuts the second text only when the first ends with it, and NUL bytes count like any
// other byte. RSHAVE drops the last character and leaves an empty text empty. PAIRTRAN steps
// through two-byte pairs from the start, so "BC" at an odd offset in "ABCD" is left alone. Its
// replacement may be longer than the pair, and an empty search text changes nothing.
TEST(SmallTexts, ShaveAndPairTranslate) {
  EXPECT_EQ(STRSHAVE("name.txt", ".txt"), "name");
  EXPECT_EQ(STRSHAVE("name.txt", ".rtf"), "name.txt");
  EXPECT_EQ(STRSHAVE("ab", ""), "ab");
  EXPECT_EQ(STRSHAVE(std::string("a\x1A\0", 3), std::string("\x1A\0", 2)), "a");
  EXPECT_EQ(RSHAVE("abc"), "ab");
  EXPECT_EQ(RSHAVE(""), "");
  EXPECT_EQ(PAIRTRAN("ABBC", "BC", "XY"), "ABXY");
  EXPECT_EQ(PAIRTRAN("ABCD", "BC", "XY"), "ABCD");
  EXPECT_EQ(PAIRTRAN(std::string("A\0B\0", 4), std::string("A\0", 2), std::string("A\0A\0", 4)),
            std::string("A\0A\0B\0", 6));
  EXPECT_EQ(PAIRTRAN("abab", "", "x"), "abab");
}

// The output is uppercase hex padded to 2, 4, 8 or 16 digits, whichever is the least that holds
// the value: 256 needs three digits, so it becomes 0100. A given width that is too small is filled
// with asterisks instead. A negative value gives zeros of the width.
TEST(DecToHex, PadsToTheStandardOrGivenWidth) {
  // clang-format off
  const std::tuple<int64_t, int, const char*> cases[] = {
      {0, 0, "00"},          {65, 0, "41"},         {255, 0, "FF"},
      {256, 0, "0100"},      {2381, 0, "094D"},     {65533, 0, "FFFD"},
      {65536, 0, "00010000"}, {70000, 0, "00011170"}, {1114111, 0, "0010FFFF"},
      {300, 2, "**"},        {65536, 4, "****"},    {10, 4, "000A"},
      {-5, 0, "00"},         {-5, 3, "000"},        {4294967296, 0, "0000000100000000"},
      {INT64_MAX, 0, "7FFFFFFFFFFFFFFF"},           {255, 1, "*"},
  };
  // clang-format on
  for (const auto& [value, width, hex] : cases) {
    EXPECT_EQ(DECTOHEX(value, width), hex) << value << " width " << width;
  }
}

// Surrounding blanks are trimmed, and lower case letters are read. Each non-hex byte counts as the
// digit minus one, so "1G" is 16 - 1 = 15 and "G1" is -16 + 1 = -15. A result beyond 64 bits
// clamps to INT64_MAX or INT64_MIN.
TEST(HexToDec, ReadsTrimmedHexAndCountsOtherBytesAsMinusOne) {
  const std::pair<const char*, int64_t> cases[] = {
      {"41", 65},
      {" ff ", 255},
      {"094D", 2381},
      {"10FFFF", 1114111},
      {"", 0},
      {"G", -1},
      {"1G", 15},
      {"G1", -15},
      {"7FFFFFFFFFFFFFFF", INT64_MAX},
      {"10000000000000000", INT64_MAX},  // beyond 64 bits saturates
      {"GGGGGGGGGGGGGGGGGGGG", INT64_MIN},
  };
  for (const auto& [hex, value] : cases) EXPECT_EQ(HEXTODEC(hex), value) << hex;
  // Whatever zero padding DECTOHEX adds must read back to the same value.
  for (int64_t value : {0, 1, 2381, 65533, 1114111}) EXPECT_EQ(HEXTODEC(DECTOHEX(value)), value);
}

// DISPDATE writes the day without padding, the full month name and a year padded to four digits.
// YMD2D gives an empty optional for a month or a day outside the calendar, including a day the
// month lacks.
TEST(Dates, DisplayAndBuild) {
  using namespace std::chrono;
  EXPECT_EQ(DISPDATE(year(2022) / March / 5), "5 March 2022");
  EXPECT_EQ(DISPDATE(year(999) / December / 31), "31 December 0999");
  ASSERT_TRUE(YMD2D(2024, 2, 29).has_value());
  EXPECT_EQ(DISPDATE(*YMD2D(2024, 2, 29)), "29 February 2024");
  for (const auto& [y, m, d] :
       {std::tuple{2023, 2, 29}, {2023, 13, 1}, {2023, 0, 1}, {2023, 4, 31}, {2023, 1, 0}, {2023, 257, 1}}) {
    EXPECT_FALSE(YMD2D(y, m, d).has_value()) << y << "-" << m << "-" << d;
  }
}

// Positions are one-based. AINSERT returns the list it edits, and inserting at one past the end
// appends, here an empty optional. ADELETE removes the item at a position, ASHAVE takes the last
// item off, and AAPPEND adds another list's items at the end. Position 0, or a position beyond the
// end, throws out_of_range, and so does indexing at 0.
TEST(ListEdits, EditInPlaceAndCheckPositions) {
  using Items = List<std::optional<int>>;
  Items list{1, 2, 3};
  EXPECT_EQ(&AINSERT(list, 1, 0), &list);
  EXPECT_EQ(list, Items({0, 1, 2, 3}));
  AINSERT(list, 5);
  EXPECT_EQ(list, Items({0, 1, 2, 3, std::nullopt}));
  ADELETE(list, 2);
  EXPECT_EQ(list, Items({0, 2, 3, std::nullopt}));
  ASHAVE(list);
  EXPECT_EQ(list, Items({0, 2, 3}));
  AAPPEND(list, Items{7, 8});
  EXPECT_EQ(list, Items({0, 2, 3, 7, 8}));
  // With five items, position 7 lies beyond the one-past-end slot, so the insert throws.
  EXPECT_THROW(AINSERT(list, 7, 1), std::out_of_range);
  EXPECT_THROW(ADELETE(list, 0), std::out_of_range);
  EXPECT_THROW(ADELETE(list, 6), std::out_of_range);
  EXPECT_THROW(list[0], std::out_of_range);

  Items empty;
  EXPECT_TRUE(ASHAVE(empty).empty());
}

// ASUBARRAY takes a one-based start and a count, and fills positions past the end with empty
// optionals: start 2 with count 3 on two items gives the second item and two empty optionals. A
// count of 0 gives an empty list, and start 0 throws.
TEST(ListEdits, SubArrayFillsWithNil) {
  using Items = List<std::optional<int>>;
  const Items source{1, 2};
  EXPECT_EQ(ASUBARRAY(source, 2, 3), Items({2, std::nullopt, std::nullopt}));
  EXPECT_EQ(ASUBARRAY(source, 1, 2), source);
  EXPECT_EQ(ASUBARRAY(source, 5, 1), Items({std::nullopt}));
  EXPECT_TRUE(ASUBARRAY(source, 1, 0).empty());
  EXPECT_THROW(ASUBARRAY(source, 0, 1), std::out_of_range);
}

// BLOCKVAL returns a plain value as it is and calls a std::function to get its value. ISIN finds a
// substring in a text, an equal item in a list or a key in an OrderedMap. It is false when the
// kinds do not fit, such as a number against a text or against a map with text keys.
TEST(Values, BlockValAndIsIn) {
  EXPECT_EQ(BLOCKVAL(7), 7);
  EXPECT_EQ(BLOCKVAL(std::function<int()>([] { return 9; })), 9);
  EXPECT_EQ(BLOCKVAL(std::string("x")), "x");

  EXPECT_TRUE(ISIN("an", "banana"));
  EXPECT_FALSE(ISIN("na ", "banana"));
  EXPECT_TRUE(ISIN(std::string("b"), List<std::string>{"a", "b"}));
  EXPECT_FALSE(ISIN("c", List<std::string>{"a", "b"}));
  EXPECT_TRUE(ISIN(2, List<int>{1, 2}));
  const OrderedMap<std::string, int> map{{"k", 1}};
  EXPECT_TRUE(ISIN("k", map));
  EXPECT_FALSE(ISIN("v", map));
  EXPECT_FALSE(ISIN(1, "1"));
  EXPECT_FALSE(ISIN("1", 1));
  EXPECT_FALSE(ISIN(1, map));
}

// A repeated key in the initializer keeps its first place and takes the later value. set does the
// same for an existing key and puts a new key at the end. at on a missing key throws.
TEST(OrderedMaps, KeepInsertionOrderAndReplaceInPlace) {
  OrderedMap<std::string, int> map{{"b", 1}, {"a", 2}, {"b", 3}};
  map.set("c", 4);
  map.set("a", 5);
  std::vector<std::pair<std::string, int>> seen(map.begin(), map.end());
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"b", 3}, {"a", 5}, {"c", 4}}));
  EXPECT_THROW(map.at("z"), std::out_of_range);
}

}  // namespace
}  // namespace veltrana
