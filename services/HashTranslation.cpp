#include "HashTranslation.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "ErrorReport.h"
#include "LongestMatch.h"
#include "TessaronU8.h"
#include "VeltranaBack.h"

namespace veltrana {

namespace {

constexpr int kUtf8Text = 3;
constexpr int kByteText = 1;

bool NothingToDo(std::string_view text, const RewriteMap& map) {
  return map.empty() || IsBlankText(text);
}

// Points bErrMark at a result text while a translation runs, and back at the
// caller's callback afterwards.
class MarkInto {
 public:
  MarkInto(Sys& oSys, std::string& result) : sys_(oSys), saved_(std::move(oSys.bErrMark)) {
    sys_.bErrMark = [&result](const std::string& mark) { result += mark; };
  }
  ~MarkInto() { sys_.bErrMark = std::move(saved_); }
  MarkInto(const MarkInto&) = delete;
  MarkInto& operator=(const MarkInto&) = delete;

 private:
  Sys& sys_;
  ErrMarkFn saved_;
};

// Bytes of the character at `offset`, as the error report's stepper counts
// them.
std::size_t CharacterLength(std::string_view text, std::size_t offset) {
  if (static_cast<uint8_t>(text[offset]) < 0x80) return 1;
  const int64_t next = tessaron::U8INC(text, static_cast<int64_t>(offset) + 1);
  return std::clamp<std::size_t>(static_cast<std::size_t>(next - 1) - offset, 1,
                                 text.size() - offset);
}

// Characters in a key made of whole UTF-8 characters: its lead bytes.
int64_t CharacterCount(std::string_view key) {
  return std::count_if(key.begin(), key.end(),
                       [](char byte) { return (static_cast<uint8_t>(byte) & 0xC0) != 0x80; });
}

// The lines of the text split at LF, without the blank lines at its end.
std::vector<std::string_view> LinesToTranslate(std::string_view text) {
  std::vector<std::string_view> lines;
  const std::size_t lastSeen = text.find_last_not_of(" \t\r\n");
  if (lastSeen == std::string_view::npos) return lines;
  const std::size_t end = std::min(text.find('\n', lastSeen), text.size());
  const std::string_view kept = text.substr(0, end);
  for (std::size_t start = 0;;) {
    const std::size_t lf = std::min(kept.find('\n', start), kept.size());
    lines.push_back(kept.substr(start, lf - start));
    if (lf == kept.size()) break;
    start = lf + 1;
  }
  return lines;
}

// One translation run: the map with its matcher, the result and the copy
// flag. Report() hands a bad piece to the error report, or copies it.
class Translation {
 public:
  Translation(Sys& oSys, const RewriteMap& map, bool lCopy)
      : sys_(oSys), map_(map), match_(map), copy_(lCopy), mark_(oSys, result_) {}

  LongestMatch::Hit Find(std::string_view text, std::size_t offset) const {
    return match_.Find(text, offset);
  }
  const std::optional<std::string>& ValueAt(std::size_t position) const {
    return map_.valueAt(position);
  }

  // A hit: its value, or its piece copied or reported untransformable.
  template <class ReportFn>
  void Take(std::string_view piece, const std::optional<std::string>& value, ReportFn report) {
    if (value) {
      result_ += *value;
    } else {
      Bad(piece, false, report);
    }
  }

  template <class ReportFn>
  void Bad(std::string_view piece, bool invalid, ReportFn report) {
    if (copy_) {
      result_ += piece;
    } else {
      report(piece, invalid);
    }
  }

  std::string& Result() { return result_; }
  Sys& System() { return sys_; }

 private:
  Sys& sys_;
  const RewriteMap& map_;
  const LongestMatch match_;
  const bool copy_;
  std::string result_;
  const MarkInto mark_;
};

}  // namespace

std::string HASHTRAN(std::string_view text, const RewriteMap& map) {
  if (NothingToDo(text, map)) return std::string(text);
  const LongestMatch match(map);
  std::string result;
  result.reserve(text.size());
  for (std::size_t p = 0; p < text.size();) {
    const LongestMatch::Hit hit = match.Find(text, p);
    if (!hit) {
      result += text[p++];
      continue;
    }
    const std::optional<std::string>& value = map.valueAt(hit.position);
    result += value ? std::string_view(*value) : text.substr(p, hit.length);
    p += hit.length;
  }
  return result;
}

std::string HASHTRANEXUNI(Sys& oSys, std::string_view text, const RewriteMap& map, bool lCopy) {
  if (NothingToDo(text, map)) return std::string(text);
  Translation run(oSys, map, lCopy);
  run.Result().reserve(text.size() + text.size() / 4);
  int64_t lineNumber = 0;
  for (const std::string_view line : LinesToTranslate(text)) {
    ++lineNumber;
    int64_t c = 1;
    auto report = [&](std::string_view piece, bool invalid) {
      ERRORCHAR(run.System(), ErrorText{line}, kUtf8Text, ErrorChar{piece}, lineNumber, 1, c,
                invalid);
    };
    for (std::size_t p = 0; p < line.size();) {
      const LongestMatch::Hit hit = run.Find(line, p);
      if (hit) {
        const std::string_view piece = line.substr(p, hit.length);
        run.Take(piece, run.ValueAt(hit.position), report);
        c += CharacterCount(piece);
        p += hit.length;
      } else {
        const std::size_t length = CharacterLength(line, p);
        run.Bad(line.substr(p, length), true, report);
        ++c;
        p += length;
      }
    }
    run.Result() += '\n';
  }
  return std::move(run.Result());
}

std::string HASHTRANEXBYTE(Sys& oSys, std::string_view text, const RewriteMap& map, bool lCopy) {
  if (NothingToDo(text, map)) return std::string(text);
  Translation run(oSys, map, lCopy);
  run.Result().reserve(text.size());
  int64_t line = 1;
  int64_t lineStart = 1;
  bool afterCr = false;
  std::size_t p = 0;
  auto report = [&](std::string_view piece, bool invalid) {
    ERRORCHAR(run.System(), ErrorText{text}, kByteText, ErrorChar{piece}, line, lineStart,
              static_cast<int64_t>(p) + 1, invalid);
  };
  while (p < text.size()) {
    const LongestMatch::Hit hit = run.Find(text, p);
    if (!hit) {
      run.Bad(text.substr(p, 1), true, report);
      ++p;
      continue;
    }
    const std::string_view piece = text.substr(p, hit.length);
    run.Take(piece, run.ValueAt(hit.position), report);
    p += hit.length;
    if (piece == "\r" || piece == "\n" || piece == "\f") {
      if (!(piece == "\n" && afterCr)) ++line;
      lineStart = static_cast<int64_t>(p) + 1;
    }
    afterCr = piece == "\r";
  }
  return std::move(run.Result());
}

}  // namespace veltrana
