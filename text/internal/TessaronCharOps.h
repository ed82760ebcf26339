// The character-indexed string operations of the text library, written once
// for any format with a plain (non-validating) stepper: UTF-8, escape text.
// A character is one plain step; indexes count characters from 1 and
// positions are 1-based byte positions (0 before the first byte).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaron.h"
#include "TessaronStep.h"

namespace tessaron::detail {

// The bookkeeping of the AT searches: matches are added in order; the search
// is done at the `occurrence`-th. Its result is the character index of that
// match, of the last match for an occurrence of 0 or below, and 0 when an
// occurrence above 0 was not reached.
class MatchCount {
 public:
  explicit MatchCount(int64_t occurrence) : occurrence_(occurrence) {}

  // Records a match at character index `index`; true when the search is done.
  bool Add(int64_t index) {
    last_ = index;
    return ++found_ == occurrence_;
  }

  int64_t Result() const { return occurrence_ > 0 && found_ < occurrence_ ? 0 : last_; }

 private:
  int64_t occurrence_;
  int64_t found_ = 0;
  int64_t last_ = 0;
};

// `Format` gives the byte lengths of one plain step forward and backward:
//   static int64_t Forward(std::string_view text, int64_t p);
//   static int64_t Backward(std::string_view text, int64_t p);
template <class Format>
class CharOps {
 public:
  // Where `count` plain steps from `pos` end.
  static int64_t Move(std::string_view text, int64_t pos, int64_t count) {
    return RunSteps(
               pos, count, [&](int64_t p) { return Format::Forward(text, p); },
               [&](int64_t p) { return Format::Backward(text, p); })
        .position;
  }

  // The byte position of character index `index`, or `index` itself taken
  // as a byte position with the flag.
  static int64_t Position(std::string_view text, int64_t index, bool bytePosition) {
    return bytePosition ? index : Move(text, 0, index);
  }

  // Number of steps from byte 1 until the position passes the last byte.
  static int64_t Len(std::string_view text) {
    int64_t count = 0;
    ForEachCharacter(text, [&](int64_t, int64_t) {
      ++count;
      return true;
    });
    return count;
  }

  static std::string Left(std::string_view text, int64_t n) {
    if (n <= 0) return "";
    // No text has more characters than bytes, so the count is bounded
    // before the step that enters the text is added.
    const int64_t characters = std::min<int64_t>(n, static_cast<int64_t>(text.size()));
    return Between(text, 1, Move(text, 0, characters + 1));
  }

  static std::string Right(std::string_view text, int64_t n) {
    if (n <= 0) return "";
    return Between(text, FromEnd(text, -n), End(text));
  }

  static std::string Substr(std::string_view text, std::optional<int64_t> start, std::optional<int64_t> count,
                            bool bytePosition) {
    int64_t from = 0;
    if (start.value_or(0) >= 0) {
      from = Start(text, start, bytePosition);
    } else {
      from = bytePosition ? End(text) + *start : FromEnd(text, *start);
    }
    if (count.value_or(0) == 0) return NSUBSTR(text, from);
    return NSUBSTR(text, from, Move(text, from, *count) - from);
  }

  static std::string Stuff(std::string_view text, std::optional<int64_t> start, int64_t deleteCount,
                           std::string_view insert, bool bytePosition) {
    const int64_t from = Start(text, start, bytePosition);
    const int64_t rest = deleteCount > 0 ? Move(text, from, deleteCount) : from;
    return Between(text, 1, from) + std::string(insert) + Between(text, rest, End(text));
  }

  // Character index of the given occurrence (0: the last) of `find`,
  // compared byte for byte at each character start, overlaps included; 0
  // when there is none, and for an empty or longer find text or an
  // occurrence below 0.
  static int64_t AtNum(std::string_view find, std::string_view text, int64_t occurrence) {
    if (find.empty() || find.size() > text.size() || occurrence < 0) return 0;
    MatchCount matches(occurrence);
    int64_t index = 0;
    ForEachCharacter(text, [&](int64_t p, int64_t) {
      ++index;
      const std::string_view rest = text.substr(static_cast<size_t>(p - 1));
      if (rest.size() < find.size()) return false;
      return !(rest.starts_with(find) && matches.Add(index));
    });
    return matches.Result();
  }

  // The text padded to n characters on the left / right / both sides (the
  // integer half of the shortfall on the left); a longer text is cut to its
  // first n characters. The fill is a blank when empty, else its first
  // character.
  static std::string PadLeft(std::string_view text, int64_t n, std::string_view fill) {
    return Pad(text, n, fill, [](int64_t shortfall) { return shortfall; });
  }
  static std::string PadRight(std::string_view text, int64_t n, std::string_view fill) {
    return Pad(text, n, fill, [](int64_t) { return int64_t{0}; });
  }
  static std::string PadCenter(std::string_view text, int64_t n, std::string_view fill) {
    return Pad(text, n, fill, [](int64_t shortfall) { return shortfall / 2; });
  }

  // Byte position of character index n (n > 0), or of n back-steps from the
  // end (n < 0); 0 for n = 0 and when the text is too short.
  static int64_t CharByte(std::string_view text, int64_t n) {
    if (n > 0) {
      const int64_t pos = Move(text, 0, n);
      return pos >= End(text) ? 0 : pos;
    }
    if (n < 0) return FromEnd(text, n);
    return 0;
  }

  // Each distinct character once, in order of first appearance: the bytes of
  // every step, appended unless the list already holds them.
  static std::string CharList(std::string_view text) {
    std::string list;
    ForEachCharacter(text, [&](int64_t p, int64_t next) {
      const std::string_view character = View(text, p, next);
      if (list.find(character) == std::string::npos) list += character;
      return true;
    });
    return list;
  }

 private:
  // The place after the last byte.
  static int64_t End(std::string_view text) { return static_cast<int64_t>(text.size()) + 1; }

  // Calls `visit(p, next)` for each character from byte 1 on, p its first
  // byte and next where its step ends, until `visit` returns false.
  template <class Visit>
  static void ForEachCharacter(std::string_view text, Visit&& visit) {
    for (int64_t p = 1; p < End(text);) {
      const int64_t next = p + Format::Forward(text, p);
      if (!visit(p, next)) return;
      p = next;
    }
  }

  // Where `count` (0 or below) steps from the place after the last byte
  // end: at position 0 at the earliest, since no step leaves the text.
  static int64_t FromEnd(std::string_view text, int64_t count) { return Move(text, End(text), count); }

  // Start 0 or absent is byte 1; else character index start, or the byte
  // position with the flag.
  static int64_t Start(std::string_view text, std::optional<int64_t> start, bool bytePosition) {
    if (start.value_or(0) == 0) return 1;
    return Position(text, *start, bytePosition);
  }

  // The bytes from position `from` up to, not including, position `to`,
  // within the text.
  static std::string_view View(std::string_view text, int64_t from, int64_t to) {
    from = std::clamp<int64_t>(from, 1, End(text));
    to = std::clamp<int64_t>(to, from, End(text));
    return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
  }

  static std::string Between(std::string_view text, int64_t from, int64_t to) {
    return std::string(View(text, from, to));
  }

  // Pads to n characters, `leftShare(shortfall)` of them on the left.
  template <class LeftShare>
  static std::string Pad(std::string_view text, int64_t n, std::string_view fill, LeftShare leftShare) {
    const int64_t count = Len(text);
    if (count >= n) return Left(text, n);
    const std::string_view piece = fill.empty() ? " " : View(fill, 1, Move(fill, 0, 2));
    const int64_t shortfall = n - count;
    if (!FitsPadding(text.size(), piece.size(), shortfall)) return std::string(text);
    const int64_t left = leftShare(shortfall);
    std::string out;
    out.reserve(text.size() + piece.size() * static_cast<size_t>(shortfall));
    AppendRepeated(out, piece, left);
    out += text;
    AppendRepeated(out, piece, shortfall - left);
    return out;
  }

  static void AppendRepeated(std::string& out, std::string_view piece, int64_t times) {
    for (int64_t i = 0; i < times; ++i) out += piece;
  }
};

}  // namespace tessaron::detail
