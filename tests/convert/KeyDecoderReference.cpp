/*
 * Decodes key-scheme text into code points by greedy longest match against a KeyTable, and carries
 * out each matched row's action. Decode walks the input, LongestKeyAt picks the token and Apply
 * dispatches on the row's action. previous_ records the last matched action so that HindiFix can
 * drop the virama left by a consonant. Code points from pendingFrom_ to the end belong to the open
 * syllable, and Flush closes it, so only a virama in that pending part can be taken back. A byte
 * that starts no key adds the mark '?' without closing the syllable.
 */
#include "KeyDecoderReference.h"

#include <algorithm>
#include <optional>
#include <string>

#include "DevanagariCodes.h"

namespace veltrana {
namespace {

constexpr CodePoint kMark = '?';

// The code points of a syllable stay pending until it closes: the virama of
// its last consonant can be taken back.
class Decoder {
 public:
  // longest_ is the byte length of the longest key in the table, and it bounds the lengths that
  // LongestKeyAt tries.
  Decoder(const KeyTable& table, bool hindi) : table_(table), hindi_(hindi) {
    for (const Key& key : KeysOf(table)) longest_ = std::max(longest_, std::get<std::string>(key).size());
  }

  std::vector<CodePoint> Decode(std::string_view input) {
    for (std::size_t offset = 0; offset < input.size();) {
      const std::string token = LongestKeyAt(input, offset);
      // An unmatched byte skips the update of previous_, so the action before the byte still
      // counts for HindiFix.
      if (token.empty()) {
        Add(kMark);
        ++offset;
        continue;
      }
      // The lookup cannot miss, because LongestKeyAt returns only a key the table contains.
      const KeyRow& row = *table_.find(token);
      Apply(row, token);
      previous_ = row.action;
      offset += token.size();
    }
    // In Hindi mode this drops the virama of a consonant at the very end of the text, so "kam"
    // ends on m without a virama.
    HindiFix();
    return out_;
  }

 private:
  std::string LongestKeyAt(std::string_view input, std::size_t offset) const {
    // Lengths run from min(longest_, bytes left) down to 1. For example, with longest_ 6 and 3
    // bytes left, it tries 3, then 2, then 1.
    for (std::size_t length = std::min(longest_, input.size() - offset); length > 0; --length) {
      const std::string token(input.substr(offset, length));
      if (table_.contains(token)) return token;
    }
    return {};
  }

  void Apply(const KeyRow& row, const std::string& token) {
    switch (row.action) {
      // A copied byte closes the syllable. The byte is read as unsigned char, so bytes above 127
      // give code points 128 to 255 rather than negative values.
      case kKeyCopy: HindiFix(), Add(static_cast<unsigned char>(token[0])), Flush(); break;
      case kKeyVowel:
        // With nothing pending, the vowel's cp1 is written. After a pending consonant, its virama
        // is dropped first and cp2 follows.
        if (out_.size() == pendingFrom_) {
          Add(row.cp1);
        } else {
          DropVirama(), Add(row.cp2);
        }
        Flush();
        break;
      case kKeyModifier: Add(row.cp1), Flush(); break;
      // A consonant leaves the syllable open with a virama that a later vowel, nukta or Hindi fix
      // can remove.
      case kKeyConsonant: Add(row.cp1), Add(kVirama); break;
      case kKeySign: HindiFix(), Add(row.cp1), Flush(); break;
      case kKeyIgnore: break;
      case kKeyLineBreak: HindiFix(), Add(row.cp1), Add(row.cp2), Flush(); break;
      case kKeyTwoMarks: TwoMarks(row); break;
      case kKeyConjunct:
        // A kVirama in cp1 or cp2 means no extra code point on that side, so the virama is written
        // once: either virama then cp2, or cp1 then virama.
        if (row.cp1 != kVirama) Add(row.cp1);
        Add(kVirama);
        if (row.cp2 != kVirama) Add(row.cp2);
        Flush();
        break;
      // An unknown action leaves the mark, just like an unmatched byte.
      default: Add(kMark); break;
    }
  }

  // Virama and joiner: the joiner after the one virama. Nukta and virama:
  // the nukta before a pending virama.
  void TwoMarks(const KeyRow& row) {
    // A pending virama is reused, so "k:" gives one virama followed by the joiner.
    if (row.cp1 == kVirama) {
      if (!EndsWithVirama()) Add(kVirama);
      Add(row.cp2);
    } else if (row.cp2 == kVirama) {
      // The nukta goes before a pending virama, and the virama is restored only if one was there.
      // So "c*" gives c, nukta, virama, and "a*" gives a, nukta.
      const bool virama = EndsWithVirama();
      DropVirama();
      Add(row.cp1);
      if (virama) Add(kVirama);
    } else {
      Add(row.cp1);
      Add(row.cp2);
    }
  }

  void HindiFix() {
    // This acts only in Hindi mode and only right after a consonant token; after any other action
    // the pending virama stays.
    if (hindi_ && previous_ == kKeyConsonant) DropVirama();
  }
  // Only the pending part counts, so a virama that has already been flushed is never taken back.
  bool EndsWithVirama() const { return out_.size() > pendingFrom_ && out_.back() == kVirama; }
  void DropVirama() {
    if (EndsWithVirama()) out_.pop_back();
  }
  // Rows leave cp1 or cp2 empty where they have no code point, and empty values add nothing.
  void Add(std::optional<CodePoint> code) {
    if (code) out_.push_back(*code);
  }
  void Flush() { pendingFrom_ = out_.size(); }

  const KeyTable& table_;
  const bool hindi_;
  std::size_t longest_ = 0;
  std::vector<CodePoint> out_;
  std::size_t pendingFrom_ = 0;
  // This stays kKeyInvalid until the first matched token, so HindiFix does nothing at the start or
  // after unmatched bytes alone.
  int previous_ = kKeyInvalid;
};

}  // namespace

std::vector<CodePoint> ReferenceKeyDecoding(const KeyTable& table, bool hindi, std::string_view input) {
  return Decoder(table, hindi).Decode(input);
}

}  // namespace veltrana
