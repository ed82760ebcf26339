#include "LongestMatch.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace veltrana {

namespace {

constexpr CodePoint kMaxCodePoint = 0x10FFFF;
constexpr std::size_t kPageSize = 256;

const std::string* TextKey(const Key& key) { return std::get_if<std::string>(&key); }

// A text key and its position in the table.
struct TextAt {
  std::string_view text;
  std::size_t position;
};

// The text keys, sorted.
std::vector<TextAt> SortedTexts(const std::vector<Key>& keys) {
  std::vector<TextAt> texts;
  for (std::size_t position = 0; position < keys.size(); ++position) {
    if (const std::string* text = TextKey(keys[position])) texts.push_back({*text, position});
  }
  std::sort(texts.begin(), texts.end(), [](const TextAt& a, const TextAt& b) { return a.text < b.text; });
  return texts;
}

// At most the nodes of the trie of the sorted texts: the root and one for
// each prefix that some key starts with.
std::size_t MostNodesOf(const std::vector<TextAt>& texts) {
  std::size_t nodes = 1;
  std::string_view before;
  for (const TextAt& at : texts) {
    const auto shared = std::mismatch(at.text.begin(), at.text.end(), before.begin(), before.end()).first;
    nodes += static_cast<std::size_t>(at.text.end() - shared);
    before = at.text;
  }
  return nodes;
}

// By table position: whether a longer key starts with the key there. In
// sorted order such a key is the next one that differs.
std::vector<bool> LongerKeysGoOn(const std::vector<TextAt>& texts, std::size_t positions) {
  std::vector<bool> goesOn(positions);
  std::size_t next = texts.size();  // the first text after the current one that differs from it
  for (std::size_t i = texts.size(); i-- > 0;) {
    if (i + 1 < texts.size() && texts[i + 1].text != texts[i].text) next = i + 1;
    goesOn[texts[i].position] = next < texts.size() && texts[next].text.starts_with(texts[i].text);
  }
  return goesOn;
}

}  // namespace

LongestMatch::LongestMatch(const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    const std::string* text = TextKey(key);
    if (text == nullptr) continue;
    for (const char byte : *text) {
      uint16_t& byteClass = classOf_[static_cast<uint8_t>(byte)];
      if (byteClass == 0) byteClass = static_cast<uint16_t>(classCount_++);
    }
  }
  const std::vector<TextAt> texts = SortedTexts(keys);
  const std::vector<bool> goesOn = LongerKeysGoOn(texts, keys.size());
  // The rows are made in room for all of them, never moved as they grow.
  rows_.reserve(MostNodesOf(texts) * classCount_);
  AddNode();  // the root
  for (std::size_t position = 0; position < keys.size(); ++position) {
    const std::string* text = TextKey(keys[position]);
    if (text == nullptr || text->empty()) continue;
    const bool leaf = !goesOn[position];
    int32_t row = 0;
    for (std::size_t i = 0; i < text->size(); ++i) {
      const std::size_t edge = static_cast<std::size_t>(row) + classOf_[static_cast<uint8_t>((*text)[i])];
      if (leaf && i + 1 == text->size()) {
        rows_[edge] = ~static_cast<int32_t>(position);
        break;
      }
      if (rows_[edge] == kNoRow) {
        const int32_t child = AddNode();
        rows_[edge] = child;
      }
      row = rows_[edge];
    }
    if (!leaf) rows_[static_cast<std::size_t>(row) + kKeySlot] = static_cast<int32_t>(position);
    longestKey_ = std::max(longestKey_, text->size());
  }
  // The first step of every probe goes straight from the byte to its row.
  for (std::size_t byte = 0; byte < classOf_.size(); ++byte) {
    const uint16_t byteClass = classOf_[byte];
    rootChild_[byte] = byteClass == 0 ? kNoRow : rows_[byteClass];
  }
}

LongestMatch::PairTable::PairTable(const LongestMatch& matcher) : classOf_(matcher.classOf_) {
  const std::size_t classCount = matcher.classCount_;
  const auto starts = static_cast<std::size_t>(std::count_if(
      matcher.rootChild_.begin(), matcher.rootChild_.end(), [](int32_t child) { return child != kNoRow; }));
  pairHits_.assign((1 + starts) * classCount, 0);  // the row of no hits first
  std::size_t pairRow = 0;
  for (std::size_t byte = 0; byte < matcher.rootChild_.size(); ++byte) {
    const int32_t first = matcher.rootChild_[byte];
    if (first == kNoRow) continue;
    pairRow += classCount;
    pairRowOf_[byte] = static_cast<uint32_t>(pairRow);
    uint32_t* const hits = pairHits_.data() + pairRow;
    hits[0] = matcher.KeyHit(first, 1);  // the next byte is in no key, or there is none
    for (std::size_t byteClass = 1; byteClass < classCount; ++byteClass) {
      // A leaf has no children; a node with a row has some.
      const int32_t second = first < 0 ? kNoRow : matcher.rows_[static_cast<std::size_t>(first) + byteClass];
      hits[byteClass] = second == kNoRow ? matcher.KeyHit(first, 1)
                        : second > 0     ? kLongerKey
                                         : matcher.KeyHit(second, 2);
    }
  }
}

// The hit of the key ending at the node that `edge` leads to, `length`
// bytes below the root; no hit when none ends there.
uint32_t LongestMatch::KeyHit(int32_t edge, uint32_t length) const {
  const int32_t position =
      edge < 0 ? static_cast<int32_t>(LeafPosition(edge)) : rows_[static_cast<std::size_t>(edge) + kKeySlot];
  return position < 0 ? 0 : static_cast<uint32_t>(position) << kLengthBits | length;
}

int32_t LongestMatch::AddNode() {
  const auto row = static_cast<int32_t>(rows_.size());
  rows_.resize(rows_.size() + classCount_, kNoRow);
  rows_[static_cast<std::size_t>(row) + kKeySlot] = -1;
  return row;
}

CodePointIndex::CodePointIndex(const std::vector<Key>& keys)
    : pageOf_((kMaxCodePoint + 1) / kPageSize, -1) {
  for (std::size_t position = 0; position < keys.size(); ++position) {
    const CodePoint* code = std::get_if<CodePoint>(&keys[position]);
    if (code == nullptr) continue;
    if (*code < 0 || *code > kMaxCodePoint) throw std::out_of_range("table key is not a code point");
    int32_t& page = pageOf_[*code / kPageSize];
    if (page < 0) {
      page = static_cast<int32_t>(slots_.size() / kPageSize);
      slots_.resize(slots_.size() + kPageSize, -1);
    }
    slots_[page * kPageSize + *code % kPageSize] = static_cast<int32_t>(position);
  }
}

std::optional<std::size_t> CodePointIndex::Find(CodePoint code) const {
  if (code < 0 || code > kMaxCodePoint) return std::nullopt;
  const int32_t page = pageOf_[code / kPageSize];
  if (page < 0) return std::nullopt;
  const int32_t position = slots_[page * kPageSize + code % kPageSize];
  if (position < 0) return std::nullopt;
  return static_cast<std::size_t>(position);
}

}  // namespace veltrana
