// Tessaron HTML reader and writer: HTMLTOUNI reads the text of an HTML
// document into any format type, UNITOHTML writes a text of any format type
// as a simple HTML document, HTMLCHAR writes one code point as HTML text,
// HTMLENTNAMES gives the named character references and ISHTML tests
// whether a text's tags and references are well formed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Tessaron.h"
#include "TessaronAnsi.h"
#include "TessaronValue.h"

namespace tessaron {

// A read-only map that keeps its entries in the order they were given and
// finds a key through a hash index built from them.
template <class Key, class Value>
class OrderedLookup {
 public:
  using Entry = std::pair<Key, Value>;

  explicit OrderedLookup(std::vector<Entry> entries) : entries_(std::move(entries)) {
    index_.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
  }

  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // The value of the key, or nullptr when the map does not hold it.
  const Value* Find(const Key& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<Key, size_t> index_;
};

// The 252 named character references of HTML 4.01, stored with their
// ampersand and semicolon ("&amp;"), in the order "&quot;", "&amp;", "&lt;",
// "&gt;", "&nbsp;" to "&yuml;" (U+00A0 to U+00FF), then the other special
// and symbol references.
using HtmlNameToCode = OrderedLookup<std::string_view, int64_t>;
using HtmlCodeToName = OrderedLookup<int64_t, std::string_view>;
template <bool byName>
using HtmlEntityMap = std::conditional_t<byName, HtmlNameToCode, HtmlCodeToName>;

// HTMLENTNAMES<true>(): reference text to code point; HTMLENTNAMES<false>():
// code point to reference text. Both keep the order above. Built once.
template <bool byName>
const HtmlEntityMap<byName>& HTMLENTNAMES();
template <>
const HtmlNameToCode& HTMLENTNAMES<true>();
template <>
const HtmlCodeToName& HTMLENTNAMES<false>();

// The HTML text of one code point: its reference from `names` when the map
// holds it, else the byte for 32 to 126, CR and LF, else "&#x" and its upper-
// case hexadecimal digits padded to 2, 4 or 8 and ";". A code point that is
// no character follows the encoder rule (EncoderCodePoint).
std::string HTMLCHAR(int64_t code, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                     const HtmlCodeToName* names = nullptr);

// The value of the digits of a numeric character reference in base 10 or
// 16. The number saturates on the way, so no run of digits overflows, and
// anything above U+10FFFF is U+FFFD.
int64_t HtmlReferenceValue(std::string_view digits, int base);

// The text of an HTML document in the target format type (a text, or a list
// for UNI_ARRAY): tags dropped, a few of them turned into line breaks, tabs,
// list marks and rules, whitespace collapsed outside <pre>, scripts and
// comments dropped, character references resolved. The source encoding is
// the HTML subtype that UNITYPE finds (ANSI read through `hCP`, absent:
// Windows-1252; UTF-8 and UTF-16 with their validating steppers); `hCP` also
// writes an ANSI target. With `lTitle` the title's text is kept.
UniValue HTMLTOUNI(std::string_view text, int target, bool lAddBOM = false, const CodePageMap* hCP = nullptr,
                   bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, bool lTitle = false,
                   bool lEscPair = false, bool lU8Mod = false);

// A simple HTML document holding the characters of `value`: one paragraph
// per line, "<br>" for an empty line, tab-separated lines as table rows;
// with `lTitle` the first line becomes the title.
std::string UNITOHTML(UniSource value, std::optional<int> sourceType = std::nullopt, bool lDelBOM = false,
                      const CodePageMap* hCP = nullptr, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                      bool lTitle = false);

// True when the text's tags, attribute values and character references are
// well formed.
bool ISHTML(std::string_view text);

}  // namespace tessaron
