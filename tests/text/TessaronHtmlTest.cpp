/*
 * Tests the HTML functions against fixed expected output: the entity-name tables in both
 * directions, the one-character writer HTMLCHAR, the reader HTMLTOUNI with its rules for tags,
 * whitespace, references and source encodings, the writer UNITOHTML, and the detector ISHTML. Text
 * and List unwrap the UniValue result into the string or code-point array that the chosen target
 * type gives. Utf8Of fixes the reader's options, so most cases compare plain UTF-8. Error cases
 * construct a RecordingHandler before the calls and read its SubCodes after them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RecordingHandler.h"
#include "TessaronHtml.h"

namespace tessaron {
namespace {

// std::get throws std::bad_variant_access when the value holds the other alternative, so asking
// for the wrong target type fails the test with an exception rather than a mismatch.
std::string Text(const UniValue& value) { return std::get<std::string>(value); }
CodePointArray List(const UniValue& value) { return std::get<CodePointArray>(value); }

// The document's text as UTF-8.
std::string Utf8Of(std::string_view html, bool lTitle = false) {
  // With the fifth argument true, bad input comes out as U+FFFD instead of raising an error, as
  // the malformed UTF-8 pair in TargetsAndErrors shows; lTitle is passed through so that the title
  // text is kept.
  return Text(HTMLTOUNI(html, UNI_UTF8, false, nullptr, true, std::nullopt, lTitle));
}

// The fixed prologue UNITOHTML writes when no title line is asked for; expected pages are built as
// kPage, then the body, then kPageEnd, with every line ending in CR LF.
const std::string kPage = "<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n";
const std::string kPageEnd = "</body>\r\n</html>\r\n";

TEST(HtmlEntityNames, TableInBothDirections) {
  const HtmlNameToCode& byName = HTMLENTNAMES<true>();
  const HtmlCodeToName& byCode = HTMLENTNAMES<false>();
  // Both maps having 252 entries means no code point in the table carries two names.
  ASSERT_EQ(byName.size(), 252u);
  ASSERT_EQ(byCode.size(), 252u);
  const struct {
    std::string name;
    int64_t code;
  } samples[] = {
      {"&quot;", 34},    {"&amp;", 38},         {"&lt;", 60},        {"&gt;", 62},
      {"&nbsp;", 0xA0},  {"&yuml;", 0xFF},      {"&OElig;", 0x152},  {"&euro;", 0x20AC},
      {"&fnof;", 0x192}, {"&thetasym;", 0x3D1}, {"&image;", 0x2111}, {"&diams;", 0x2666},
  };
  // Each sample is looked up both ways; the ASSERT before each dereference ends the test instead
  // of dereferencing a null result.
  for (const auto& s : samples) {
    ASSERT_NE(byName.Find(s.name), nullptr) << s.name;
    EXPECT_EQ(*byName.Find(s.name), s.code) << s.name;
    ASSERT_NE(byCode.Find(s.code), nullptr) << s.name;
    EXPECT_EQ(*byCode.Find(s.code), s.name) << s.name;
  }
  EXPECT_EQ(byName.Find("&foo;"), nullptr);
  // 'a' converts to 97; an ordinary letter has no entity name.
  EXPECT_EQ(byCode.Find('a'), nullptr);
  // Every name is read back as its code point and written again as itself.
  for (const auto& [name, code] : byName) {
    // Reading a name alone gives exactly one code point, and HTMLCHAR given the code-keyed map
    // returns the same name.
    EXPECT_EQ(List(HTMLTOUNI(name, UNI_ARRAY)), CodePointArray{static_cast<int32_t>(code)}) << name;
    EXPECT_EQ(HTMLCHAR(code, false, std::nullopt, &byCode), name);
  }
}

// Both maps list the references in the table's order: the four markup
// characters, the Latin-1 range in code point order, then the others.
TEST(HtmlEntityNames, KeepTheTableOrder) {
  // Names are gathered in iteration order, which is the table's order and not alphabetical.
  std::vector<std::string_view> names;
  for (const auto& [name, code] : HTMLENTNAMES<true>()) names.push_back(name);
  std::vector<std::string_view> namesByCode;
  std::vector<int64_t> codes;
  for (const auto& [code, name] : HTMLENTNAMES<false>()) {
    codes.push_back(code);
    namesByCode.push_back(name);
  }
  ASSERT_EQ(names.size(), 252u);
  // Equal sequences show that the code-keyed map iterates in the same order as the name-keyed one.
  EXPECT_EQ(namesByCode, names);
  // clang-format off
  const struct {
    size_t index;
    std::string_view name;
  } positions[] = {
      {0, "&quot;"},    {1, "&amp;"},    {2, "&lt;"},     {3, "&gt;"},      {4, "&nbsp;"},
      {99, "&yuml;"},   {100, "&OElig;"}, {127, "&euro;"}, {128, "&fnof;"}, {251, "&diams;"},
  };
  // clang-format on
  for (const auto& p : positions) EXPECT_EQ(names[p.index], p.name) << p.index;
  // Indices 4 through 99 hold 96 consecutive codes: index 4 gives 0xA0 and index 99 gives 0xA0 +
  // 95 = 0xFF, matching &nbsp; and &yuml; above.
  for (size_t i = 4; i < 100; ++i) EXPECT_EQ(codes[i], static_cast<int64_t>(0xA0 + i - 4)) << i;
}

// A name is written only when the map is passed, so a bare 38 stays a literal ampersand. Tab and
// DEL become references with two hex digits and other code points with four or eight: 0x0915 gives
// &#x0915; and 0x1F600 gives &#x0001F600;. With the second argument true, a surrogate becomes
// &#xFFFD;, or the given replacement, 0x41, which is written as A.
TEST(HtmlChar, NamesBytesAndNumericReferences) {
  const HtmlCodeToName& names = HTMLENTNAMES<false>();
  EXPECT_EQ(HTMLCHAR(38, false, std::nullopt, &names), "&amp;");
  EXPECT_EQ(HTMLCHAR(38), "&");
  EXPECT_EQ(HTMLCHAR(9), "&#x09;");
  EXPECT_EQ(HTMLCHAR(9, false, std::nullopt, &names), "&#x09;");
  EXPECT_EQ(HTMLCHAR('\r'), "\r");
  EXPECT_EQ(HTMLCHAR('\n'), "\n");
  EXPECT_EQ(HTMLCHAR(0x7F), "&#x7F;");
  EXPECT_EQ(HTMLCHAR(0x0915), "&#x0915;");
  EXPECT_EQ(HTMLCHAR(0x1F600), "&#x0001F600;");
  EXPECT_EQ(HTMLCHAR(0xD800, true), "&#xFFFD;");
  EXPECT_EQ(HTMLCHAR(0xD800, true, 0x41), "A");
  RecordingHandler errors;
  // Without replacement the noncharacter is still written as a reference, but UNIERR_CODEPOINT is
  // reported through the handler.
  EXPECT_EQ(HTMLCHAR(0xFFFE), "&#xFFFE;");
  EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_CODEPOINT});
}

// Block tags start a CR LF and runs of whitespace fold to one blank, with leading blanks dropped
// except inside pre. Ordered items are numbered per list and unordered ones starred. Comments and
// script bodies vanish. References are decoded only when the name or number is valid, and a < that
// starts no tag stays as text.
TEST(HtmlReader, TagsWhitespaceAndReferences) {
  const struct {
    std::string html;
    std::string text;
  } cases[] = {
      {"<P>a<BR>b", "\r\na\r\nb"},
      {"a  \r\n  b", "a b"},
      {"   a", "a"},
      {"<pre>a  \r\n  b</pre> c", "\r\na  \r\n  b c"},
      {"<ol><li>x<li>y</ol><ul><li>z</ul>", "\r\n1. x\r\n2. y\r\n*z"},
      {"<ul><ol><li>a</ol><li>b</ul><li>c</ul>", "\r\n1. a\r\n*b\r\n*c"},
      {"<!-- a > b -->c", "c"},
      {"<script>if (a<b) x();</script>d", "d"},
      {"<SCRIPT>x</Script >y</script>z", "z"},
      {"&frac12;", "\xC2\xBD"},
      {"&foo;", "&foo;"},
      {"&#65;&#x41;", "AA"},
      {"&#X41 b", "A b"},
      {"&#;", "&#;"},
      {"&amp", "&"},
      {"a&ampb", "a&ampb"},  // an unknown name stays as it was read
      {"&amp;lt;", "&lt;"},
      {"&&amp;", "&&"},
      {"<td width=5>cell</td>", "cell"},
      {"<table><tr><td>a<td>b<tr><th>c</table>", "\r\na\tb\r\nc"},
      {"a<hr>b", "a\r\n" + std::string(40, '-') + "b"},
      {"<blockquote>q</blockquote>", "\r\n q\r\n"},
      {"<q>x</q>", "\"x\""},
      {"<dd>x<dt>y<h3>z<div>w<center>v", "\r\n x\r\ny\r\nz\r\nw\r\nv"},
      {"a < b", "a < b"},
      {"a<5", "a<5"},
      {"a<>b", "ab"},
      {"a<", "a<"},
      {"<a href=\"x > y\" title='it''s'>link</a>", "link"},
      {"<br/>x<p/>y", "\r\nx\r\ny"},
      {"<p\n class=x\n>t", "\r\nt"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Of(c.html), c.text) << c.html;
}

TEST(HtmlReader, PartExampleAsCodePoints) {
  // The p tag becomes CR LF, &nbsp; becomes 0xA0, and the b tags leave nothing behind.
  EXPECT_EQ(List(HTMLTOUNI("<p>Hello,&nbsp;<b>World</b></p>", UNI_ARRAY)),
            (CodePointArray{'\r', '\n', 'H', 'e', 'l', 'l', 'o', ',', 0xA0, 'W', 'o', 'r', 'l', 'd'}));
}

TEST(HtmlReader, TitleIsKeptOnlyWhenAsked) {
  EXPECT_EQ(Utf8Of("<title>T</title>x"), "x");
  // With lTitle the title text comes first, followed by CR LF.
  EXPECT_EQ(Utf8Of("<title>T</title>x", true), "T\r\nx");
}

TEST(HtmlReader, NumericReferencesSaturate) {
  // Numbers past U+10FFFF, even ones too long for 64 bits, give U+FFFD without overflowing, and
  // the text after them is still read.
  EXPECT_EQ(List(HTMLTOUNI("&#99999999999999999999999;x", UNI_ARRAY)), (CodePointArray{0xFFFD, 'x'}));
  EXPECT_EQ(List(HTMLTOUNI("&#x110000;&#xFFFFFFFFFFFFFFFFFFFF;", UNI_ARRAY)), (CodePointArray{0xFFFD, 0xFFFD}));
  // A value inside Unicode that is no character is dropped.
  EXPECT_EQ(List(HTMLTOUNI("a&#xD800;&#xFFFE;b", UNI_ARRAY)), (CodePointArray{'a', 'b'}));
}

TEST(HtmlReader, WideCodeInAQuotedValueBelongsToIt) {
  // A non-ASCII byte inside or at the start of an attribute value belongs to the value, so the >
  // inside the quotes does not end the tag.
  EXPECT_EQ(Utf8Of("<img alt=\"\xE9 > x\">y"), "y");
  EXPECT_EQ(Utf8Of("<img alt=\xE9x>y"), "y");
}

TEST(HtmlReader, SourceEncodings) {
  // The length is given explicitly because the bytes contain NULs. The FF FE mark selects UTF-16LE
  // even though the content is not recognised as HTML.
  const std::string le("\xFF\xFE<\0p\0>\0\x15\x09", 10);
  EXPECT_EQ(Utf8Of(le), "\r\n\xE0\xA4\x95");  // not taken for HTML, read as UTF-16LE all the same
  const std::string leHtml("\xFF\xFE<\0h\0t\0m\0l\0>\0\x15\x09", 16);
  EXPECT_EQ(Utf8Of(leHtml), "\xE0\xA4\x95");
  const std::string beHtml("\xFE\xFF\0<\0H\0T\0M\0L\0>\x09\x15", 16);
  EXPECT_EQ(Utf8Of(beHtml), "\xE0\xA4\x95");
  EXPECT_EQ(Utf8Of("\xEF\xBB\xBF<!DOCTYPE html>\xE0\xA4\x95"), "\xE0\xA4\x95");
  EXPECT_EQ(Utf8Of("<html><meta charset=\"utf-8\">\xC3\xA9"), "\xC3\xA9");
  // Without a mark or a charset the bytes are read as Windows-1252, so each byte of the two-byte
  // UTF-8 sequence becomes its own character.
  EXPECT_EQ(Utf8Of("<html>\xC3\xA9"), "\xC3\x83\xC2\xA9");  // ANSI: two Windows-1252 bytes
  EXPECT_EQ(Utf8Of("<html>\x80"), "\xE2\x82\xAC");
}

TEST(HtmlReader, AnsiTargetAndCodePage) {
  EXPECT_EQ(Text(HTMLTOUNI("<html>&euro;\x80", UNI_ANSI)), "\x80\x80");
  EXPECT_EQ(Text(HTMLTOUNI("&#x0915;", UNI_ANSI, false, nullptr, true)), "?");
  // Passing the code page 437 map changes how byte 0x82 reads: it becomes 0xE9.
  const CodePageMap oem = ANSICODEPAGE(true, 437);
  EXPECT_EQ(List(HTMLTOUNI("<html>\x82", UNI_ARRAY, false, &oem)), CodePointArray{0xE9});
}

TEST(HtmlReader, TargetsAndErrors) {
  // Each target writes the same text in its own syntax: RTF escapes the brace and writes \'E9,
  // HTML keeps the reference, and ESC writes \xE9. The third argument true adds the UTF-8 mark.
  EXPECT_EQ(Text(HTMLTOUNI("<p>a{&eacute;", UNI_RTF)), "\\par\r\na\\{\\'E9");
  EXPECT_EQ(Text(HTMLTOUNI("a&lt;", UNI_HTML)), "a&lt;");
  EXPECT_EQ(Text(HTMLTOUNI("&eacute;", UNI_ESC)), "\\xE9");
  EXPECT_EQ(Text(HTMLTOUNI("x", UNI_UTF8, true)),
            "\xEF\xBB\xBF"
            "x");
  {
    RecordingHandler errors;
    // An RTF document is refused: only the mark is written and UNIERR_SUBTYPE is raised.
    EXPECT_EQ(Text(HTMLTOUNI("{\\rtf1 x}", UNI_UTF8, true)), "\xEF\xBB\xBF");
    EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_SUBTYPE});
  }
  {
    RecordingHandler errors;
    HTMLTOUNI("\xEF\xBB\xBF<html>\xC3(", UNI_UTF8);
    EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_UTF8BYTE});
  }
  EXPECT_EQ(Utf8Of("\xEF\xBB\xBF<html>\xC3("), "\xEF\xBF\xBD(");
  RecordingHandler errors;
  // Target type 0 is invalid, so the result is empty and UNIERR_FORMATTYPE is raised.
  EXPECT_EQ(Text(HTMLTOUNI("x", 0)), "");
  EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_FORMATTYPE});
}

TEST(UniToHtml, LinesParagraphsAndTables) {
  // With the last argument true the first line becomes the title. Tab-separated lines become table
  // rows, and a leading blank becomes &nbsp;.
  EXPECT_EQ(UNITOHTML("T\na\tb\n c", UNI_UTF8, false, nullptr, false, std::nullopt, true),
            "<html>\r\n<head>\r\n<title>T</title>\r\n</head>\r\n<body>\r\n"
            "<table>\r\n<tr><td>a</td><td>b</td></tr>\r\n</table>\r\n"
            "<p>&nbsp;c</p>\r\n" +
                kPageEnd);
  EXPECT_EQ(UNITOHTML("", UNI_UTF8), kPage + "<br>\r\n" + kPageEnd);
  // A blank line gives <br>, each leading blank gives &nbsp;, < is escaped, and a final CR LF adds
  // no empty paragraph.
  EXPECT_EQ(UNITOHTML("a\r\n\r\n  b <\r\n", UNI_UTF8),
            kPage + "<p>a</p>\r\n<br>\r\n<p>&nbsp;&nbsp;b &lt;</p>\r\n" + kPageEnd);
  // A blank line between tab-separated lines splits them into two tables.
  EXPECT_EQ(UNITOHTML("x\ty\n\nz\tw", UNI_UTF8), kPage +
                                                     "<table>\r\n<tr><td>x</td><td>y</td></tr>\r\n</table>\r\n<br>\r\n"
                                                     "<table>\r\n<tr><td>z</td><td>w</td></tr>\r\n</table>\r\n" +
                                                     kPageEnd);
  EXPECT_EQ(UNITOHTML(CodePointArray{0x0915, 0x1F600}, UNI_ARRAY),
            kPage + "<p>&#x0915;&#x0001F600;</p>\r\n" + kPageEnd);
  EXPECT_EQ(UNITOHTML("\xE9", UNI_ANSI), kPage + "<p>&eacute;</p>\r\n" + kPageEnd);
}

TEST(UniToHtml, ReadsBackItsOwnText) {
  const std::string html = UNITOHTML("Title\nA & B\nx\ty", UNI_UTF8, false, nullptr, false, std::nullopt, true);
  EXPECT_TRUE(ISHTML(html));
  // The line breaks between the tags collapse into single blanks.
  EXPECT_EQ(Utf8Of(html, true), "Title\r\n\r\nA & B \r\nx\ty ");
}

TEST(UniToHtml, BadSources) {
  RecordingHandler errors;
  // An unknown source type still yields the empty page, with a single <br>.
  EXPECT_EQ(UNITOHTML("a", 9), kPage + "<br>\r\n" + kPageEnd);
  EXPECT_EQ(errors.SubCodes(), std::vector<int>{UNIERR_FORMATTYPE});
  // Clearing the recorded errors lets the same handler check the next call alone.
  errors.errors.clear();
  EXPECT_EQ(UNITOHTML(CodePointArray{0xD800}, UNI_ARRAY, false, nullptr, true),
            kPage + "<p>&#xFFFD;</p>\r\n" + kPageEnd);
  EXPECT_TRUE(errors.errors.empty());
}

// Empty text counts as HTML. A stray &, an unterminated reference, an empty or spaced attribute
// value, a blank after <, an unclosed tag or quote, RTF, a bad byte in a tag name, or a lone high
// surrogate each make the text fail.
TEST(IsHtml, TagsAttributesAndReferences) {
  const struct {
    std::string text;
    bool html;
  } cases[] = {
      {"<a href=\"x\">y</a>", true},
      {"", true},
      {"<!-- c > d -->x", true},
      {"<script>a<b && c>d</script>e", true},
      {"a &amp; b &#65; &#x41;", true},
      {"<br/><p class=x>", true},
      {"<img alt='a > b'>", true},
      {"<1>", true},  // any byte but < > / and whitespace starts a tag name
      {"a > b", false},
      {"AT&T", false},
      {"a &amp b", false},
      {"&a&b;", false},
      {"<a href=>", false},
      {"<a b =c>", false},
      {"<a b/>", true},
      {"< p>", false},
      {"<<p>", false},
      {"<p", false},
      {"<p x=\"y>", false},
      {"{\\rtf1 x}", false},
      {"\xEF\xBB\xBF<html><p\xC3\xA9>", false},
      {"\xEF\xBB\xBF<html><p>\xC3\xA9", true},
      {std::string("\xFF\xFE<\0p\0>\0x\0", 8), true},
      {std::string("\xFF\xFE=\xD8x\0", 6), false},  // a high surrogate without its low half
  };
  for (const auto& c : cases) EXPECT_EQ(ISHTML(c.text), c.html) << c.text;
}

}  // namespace
}  // namespace tessaron
