/*
 * Turns a control file's text into a ControlFile. ReadControlLines cuts the text at each LF or FF,
 * counts every piece as a line and hands it to a Reader. The Reader keeps the current section and
 * the quote and comment delimiters that earlier lines have set. Line trims the line, skips blank
 * lines and comments, and switches section on a header; any other line goes to Entry, which picks
 * Setting, RejectedKey or Substitution by section. Keys reach the table through Enter, and each
 * refused line is recorded with its reason while reading goes on.
 */
#include "ControlFile.h"

#include <algorithm>
#include <array>
#include <optional>

#include "TessaronU8.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

enum class Section { kSettings, kInvalid, kUntransformable, kSubstitutions };

constexpr std::array<std::pair<std::string_view, Section>, 4> kHeaders = {{
    {"[SETTINGS]", Section::kSettings},
    {"[INVALID]", Section::kInvalid},
    {"[UNTRANSFORMABLE]", Section::kUntransformable},
    {"[SUBSTITUTIONS]", Section::kSubstitutions},
}};

constexpr std::string_view kUnknownKeyword = "Unknown keyword";
constexpr std::string_view kQuoteError = "Quote error";

// Also true for empty text, so an empty quoted piece counts as blank.
bool OnlyBlanksAndTabs(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// A line split at every quote delimiter: the pieces before, between and
// after them.
std::vector<std::string_view> SplitAtQuotes(std::string_view line, std::string_view quote) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // With quote `"`, the line `"a" b` gives the pieces "", "a" and " b".
  for (size_t at = line.find(quote); at != std::string_view::npos; at = line.find(quote, start)) {
    pieces.push_back(line.substr(start, at - start));
    start = at + quote.size();
  }
  pieces.push_back(line.substr(start));
  return pieces;
}

struct KeyAndTarget {
  std::string key;
  std::string target;
};

// The settings as far as the lines have set them.
struct Reader {
  ControlFile file;
  Section section = Section::kSettings;
  // These defaults hold until a QUOTEDELIMITER or COMMENTDELIMITER line, and a new value applies
  // only to the lines after it.
  std::string quote = "\"";
  std::string comment = ";";

  void Enter(std::string key, CustomRow row) {
    // Measured in characters, and it never shrinks, even when a key is given again and replaces
    // its row.
    file.longestKey = std::max(file.longestKey, tessaron::U8LEN(key));
    file.table.set(key, std::move(row));
  }

  // A setting line; the reason when it is bad.
  std::optional<std::string_view> Setting(std::string_view line) {
    const size_t equals = line.find('=');
    // A settings line without "=" is neither used nor refused.
    if (equals == std::string_view::npos) return std::nullopt;
    std::string name = UpperCase(TrimItem(line.substr(0, equals)));
    // Removing the blanks lets "Quote Delimiter" match QUOTEDELIMITER.
    std::erase(name, ' ');
    std::string value = TrimItem(line.substr(equals + 1));
    if (name == "TITLE") {
      file.title = std::move(value);
    } else if (name == "EXCLUSIVE") {
      // Any Y in the value counts, so "yes" gives true and "No" gives false.
      file.exclusive = UpperCase(value).find('Y') != std::string::npos;
    } else if (name == "QUOTEDELIMITER") {
      // An empty value turns quoting off, because Quoted needs a non-empty delimiter.
      quote = std::move(value);
    } else if (name == "COMMENTDELIMITER") {
      comment = std::move(value);
    } else if (name == "ERRORMARK") {
      file.errorMark = std::move(value);
    } else {
      return kUnknownKeyword;
    }
    return std::nullopt;
  }

  bool Quoted(std::string_view line) const { return !quote.empty() && line.find(quote) != std::string_view::npos; }

  // The key of an [INVALID] or [UNTRANSFORMABLE] line; nothing for a quote
  // error.
  std::optional<std::string> RejectedKey(std::string_view line) const {
    // Without quotes, the whole trimmed line is the key, inner blanks included.
    if (!Quoted(line)) return std::string(line);
    const auto pieces = SplitAtQuotes(line, quote);
    // Exactly one quoted piece is required, with only blanks or tabs around it and something other
    // than blanks inside it.
    if (pieces.size() != 3 || !OnlyBlanksAndTabs(pieces[0]) || !OnlyBlanksAndTabs(pieces[2]) ||
        OnlyBlanksAndTabs(pieces[1])) {
      return std::nullopt;
    }
    return std::string(pieces[1]);
  }

  // The key and target of a [SUBSTITUTIONS] line; nothing for a quote error.
  std::optional<KeyAndTarget> Substitution(std::string_view line) const {
    if (!Quoted(line)) {
      // The key ends at the first blank, so "ab x y" gives the key "ab" and the target "x y". A
      // line with no blank gives an empty target, which deletes the key.
      const size_t blank = line.find(' ');
      if (blank == std::string_view::npos) return KeyAndTarget{std::string(line), ""};
      return KeyAndTarget{TrimItem(line.substr(0, blank)), TrimItem(line.substr(blank + 1))};
    }
    const auto pieces = SplitAtQuotes(line, quote);
    // Five pieces mean both key and target are quoted.
    if (pieces.size() == 5) {
      if (!OnlyBlanksAndTabs(pieces[0]) || !OnlyBlanksAndTabs(pieces[2]) || !OnlyBlanksAndTabs(pieces[4])) {
        return std::nullopt;
      }
      return KeyAndTarget{std::string(pieces[1]), std::string(pieces[3])};
    }
    if (pieces.size() != 3) return std::nullopt;
    if (OnlyBlanksAndTabs(pieces[0])) {  // "source" target
      std::string target = TrimItem(pieces[2]);
      if (target.empty()) return std::nullopt;
      return KeyAndTarget{std::string(pieces[1]), std::move(target)};
    }
    // source "target"
    if (!pieces[2].empty()) return std::nullopt;
    return KeyAndTarget{TrimItem(pieces[0]), std::string(pieces[1])};
  }

  // One trimmed line that is no comment and no header; the reason when it
  // is bad.
  std::optional<std::string_view> Entry(std::string_view line) {
    switch (section) {
      case Section::kSettings: return Setting(line);
      case Section::kInvalid:
      case Section::kUntransformable: {
        std::optional<std::string> key = RejectedKey(line);
        if (!key) return kQuoteError;
        const CustomAction action = section == Section::kInvalid ? CustomAction::kInvalid
                                                                 : CustomAction::kUntransformable;
        Enter(std::move(*key), {action, ""});
        return std::nullopt;
      }
      case Section::kSubstitutions: {
        std::optional<KeyAndTarget> pair = Substitution(line);
        if (!pair) return kQuoteError;
        Enter(std::move(pair->key), {CustomAction::kSubstitute, std::move(pair->target)});
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // One line as it stands in the file, without its line end; the reason
  // when it is bad.
  std::optional<std::string_view> Line(std::string_view raw) {
    std::string line(raw);
    // CRs are removed anywhere in the line, so files with CR LF line ends read like files with LF
    // ends.
    std::erase(line, '\r');
    line = TrimItem(line);
    if (IsBlankText(line)) return std::nullopt;
    // The comment test comes after trimming, so indented comments are skipped too.
    if (!comment.empty() && line.starts_with(comment)) return std::nullopt;
    const std::string upper = UpperCase(line);
    // Headers match the whole trimmed line, ignoring case.
    const auto header =
        std::ranges::find(kHeaders, std::string_view(upper), &std::pair<std::string_view, Section>::first);
    if (header != kHeaders.end()) {
      section = header->second;
      return std::nullopt;
    }
    // A bracketed line that is no header is refused and leaves the section as it was.
    if (line.starts_with('[')) return kUnknownKeyword;
    return Entry(line);
  }
};

}  // namespace

ControlFile ReadControlLines(std::string_view text) {
  Reader reader;
  int64_t start = 1;  // character position of the line's start
  for (size_t from = 0;;) {
    // When no LF or FF follows, find gives npos, and min clamps it to the text's end.
    const size_t end = std::min(text.find_first_of("\n\f", from), text.size());
    const std::string_view raw = text.substr(from, end - from);
    ++reader.file.lineCount;
    if (const auto reason = reader.Line(raw)) {
      reader.file.badLines.push_back({reader.file.lineCount, start, std::string(*reason)});
    }
    // A text ending in a line end still gives a last, empty line: "a\n" counts two lines.
    if (end == text.size()) break;
    // The CRs in raw count as characters too. In "ab\ncd" the second line starts at 4.
    start += tessaron::U8LEN(raw) + 1;
    from = end + 1;
  }
  return std::move(reader.file);
}

}  // namespace veltrana
