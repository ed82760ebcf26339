// The rules of the key-scheme decoder of type 1: key text to code points by
// greedy longest match over the table's rows, each row carried out by its
// action. They are the reference that the decoder's scan (KeyToUnicode.cpp)
// is held to, and the scan hands them the rows it does not carry out itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "KeySchemeTables.h"

namespace veltrana {

// What the rules write to. The code points written since the last flush
// are pending: the virama of the syllable's last consonant can be taken back.
class KeySyllableWriter {
 public:
  virtual void Add(CodePoint code) = 0;
  // Nothing is pending: the syllable is closed.
  virtual bool NothingPending() const = 0;
  // The last pending code point is the virama.
  virtual bool EndsWithVirama() const = 0;
  virtual void DropVirama() = 0;
  // Closes the syllable: what it wrote can no longer change.
  virtual void Flush() = 0;
  // A byte that starts no key, or a key without meaning, at its 0-based
  // offset.
  virtual void Unmatched(std::string_view token, std::size_t offset) = 0;
  // A line of the text ends before `offset`.
  virtual void EndLineAt(std::size_t offset) = 0;

 protected:
  ~KeySyllableWriter() = default;
};

class KeyDecoderRules {
 public:
  KeyDecoderRules(const KeyTable& table, bool hindi);

  // Reads the whole text, key by key.
  void Decode(std::string_view input, KeySyllableWriter& out) const;
  // Carries out the row of the key `token` read at `offset`.
  // `afterConsonant`: the key read before it was a consonant.
  void Apply(const KeyRow& row, std::string_view token, std::size_t offset, bool afterConsonant,
             KeySyllableWriter& out) const;

 private:
  std::size_t LongestKeyAt(std::string_view input, std::size_t offset) const;
  void HindiFix(bool afterConsonant, KeySyllableWriter& out) const;

  const KeyTable& table_;
  const bool hindi_;
  std::size_t longest_ = 0;
};

}  // namespace veltrana
