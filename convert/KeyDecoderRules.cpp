#include "KeyDecoderRules.h"

#include <algorithm>
#include <optional>
#include <string>

#include "DevanagariCodes.h"

namespace veltrana {
namespace {

// An absent code point of a row adds nothing.
void Add(KeySyllableWriter& out, std::optional<CodePoint> code) {
  if (code) out.Add(*code);
}

// Virama and joiner: the joiner after the one virama. Nukta and virama:
// the nukta before a pending virama. Otherwise both in their order. The
// syllable stays open.
void AddTwoMarks(const KeyRow& row, KeySyllableWriter& out) {
  if (row.cp1 == kVirama) {
    if (!out.EndsWithVirama()) out.Add(kVirama);
    Add(out, row.cp2);
  } else if (row.cp2 == kVirama) {
    const bool virama = out.EndsWithVirama();
    out.DropVirama();
    Add(out, row.cp1);
    if (virama) out.Add(kVirama);
  } else {
    Add(out, row.cp1);
    Add(out, row.cp2);
  }
}

void AddConjunct(const KeyRow& row, KeySyllableWriter& out) {
  if (row.cp1 != kVirama) Add(out, row.cp1);
  out.Add(kVirama);
  if (row.cp2 != kVirama) Add(out, row.cp2);
  out.Flush();
}

}  // namespace

KeyDecoderRules::KeyDecoderRules(const KeyTable& table, bool hindi) : table_(table), hindi_(hindi) {
  for (const Key& key : KeysOf(table)) longest_ = std::max(longest_, std::get<std::string>(key).size());
}

void KeyDecoderRules::Decode(std::string_view input, KeySyllableWriter& out) const {
  bool afterConsonant = false;
  for (std::size_t offset = 0; offset < input.size();) {
    const std::size_t length = LongestKeyAt(input, offset);
    if (length == 0) {
      out.Unmatched(input.substr(offset, 1), offset);
      ++offset;
      continue;
    }
    const std::string_view token = input.substr(offset, length);
    const KeyRow& row = *table_.find(std::string(token));
    Apply(row, token, offset, afterConsonant, out);
    afterConsonant = row.action == kKeyConsonant;
    offset += length;
  }
  HindiFix(afterConsonant, out);
}

std::size_t KeyDecoderRules::LongestKeyAt(std::string_view input, std::size_t offset) const {
  for (std::size_t length = std::min(longest_, input.size() - offset); length > 0; --length) {
    if (table_.contains(std::string(input.substr(offset, length)))) return length;
  }
  return 0;
}

void KeyDecoderRules::Apply(const KeyRow& row, std::string_view token, std::size_t offset, bool afterConsonant,
                            KeySyllableWriter& out) const {
  switch (row.action) {
    case kKeyCopy:
      HindiFix(afterConsonant, out);
      out.Add(static_cast<unsigned char>(token[0]));
      out.Flush();
      break;
    case kKeyVowel:
      // The independent vowel at the start of a syllable, else the vowel
      // sign in place of the consonant's virama (none: the inherent vowel).
      if (out.NothingPending()) {
        Add(out, row.cp1);
      } else {
        out.DropVirama();
        Add(out, row.cp2);
      }
      out.Flush();
      break;
    case kKeyModifier:
      Add(out, row.cp1);
      out.Flush();
      break;
    case kKeyConsonant:
      Add(out, row.cp1);
      out.Add(kVirama);
      break;
    case kKeySign:
      HindiFix(afterConsonant, out);
      Add(out, row.cp1);
      out.Flush();
      break;
    case kKeyIgnore: break;
    case kKeyLineBreak:
      HindiFix(afterConsonant, out);
      Add(out, row.cp1);
      Add(out, row.cp2);
      out.Flush();
      out.EndLineAt(offset + token.size());
      break;
    case kKeyTwoMarks: AddTwoMarks(row, out); break;
    case kKeyConjunct: AddConjunct(row, out); break;
    default: out.Unmatched(token, offset); break;
  }
}

// The Hindi rule: a word's last consonant loses its virama.
void KeyDecoderRules::HindiFix(bool afterConsonant, KeySyllableWriter& out) const {
  if (hindi_ && afterConsonant) out.DropVirama();
}

}  // namespace veltrana
