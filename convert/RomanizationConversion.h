// The conversion cores between Ostrival and the romanizations: Ostrival to
// and from a Unicode romanization (types 5 and 6) and to and from an ASCII
// romanization (types 9 and 10). Each takes its input, its table and the
// copy flag, reports bad characters to a reporter and returns the output
// text; the routines around them own the settings and the status texts.
// Each runs its scan, or with CoreShape::kRules its rules, which keep the
// whole text (no drain): a line of code points, a token, a character with
// its follower maps at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BadCharacter.h"
#include "CodeStream.h"
#include "CoreShape.h"
#include "RomanizationTables.h"
#include "Tessaron.h"

namespace veltrana {

class TokenScanTables;

// The scan that a byte core (Ostrival to a romanization, an ASCII
// romanization to Ostrival) compiles from its table and scheme. No run
// changes it, so a process may compile it once (CompiledOnce) and hand it to
// every run of the core with that table and scheme.
class CompiledTokenScan {
 public:
  explicit CompiledTokenScan(std::unique_ptr<const TokenScanTables> tables);
  CompiledTokenScan(CompiledTokenScan&&) noexcept;
  ~CompiledTokenScan();
  const TokenScanTables& tables() const { return *tables_; }

 private:
  std::unique_ptr<const TokenScanTables> tables_;
};

// The scans of OstrivalToUnicodeRomanization, OstrivalToAsciiRomanization
// and AsciiRomanizationToOstrival for a table (and scheme).
CompiledTokenScan UnicodeRomanizationScan(const RomanTable& table);
CompiledTokenScan AsciiRomanizationScan(const AsciiFormTable& table, int scheme);
CompiledTokenScan AsciiRomanizationReadScan(const AsciiSchemeMap& map);

// Ostrival bytes to a Unicode romanization, as UTF-16LE text without mark.
// A key that the table cannot write is untransformable, a byte that starts
// no key invalid; with `copy` on both are copied as code points of their
// byte values instead of reported. The error mark enters as the code of its
// first byte. With `drain`, the text goes there as it grows and only its
// rest is returned. `scan`, where given, is the table's compiled scan
// (UnicodeRomanizationScan); without it the run compiles its own.
std::string OstrivalToUnicodeRomanization(std::string_view ostrival, const RomanTable& table, bool copy,
                                          BadCharacterReporter& reporter, const tessaron::TextDrain* drain = nullptr,
                                          CoreShape shape = CoreShape::kScan, const CompiledTokenScan* scan = nullptr);

// A Unicode romanization, as codes (negative entries are units that
// did not decode), to Ostrival ASCII text. A character with its following
// marks is read as one token through its follower map; a code without a
// token is untransformable, a negative one invalid. With `copy` on an
// untransformable character up to 127 is copied as itself; one above, which
// Ostrival cannot hold, and negative codes are reported all the same. With `drain`, the
// text goes there as it grows and only its rest is returned.
std::string UnicodeRomanizationToOstrival(const CodeStream& codes, const ReverseTable& table, bool copy,
                                          BadCharacterReporter& reporter, const tessaron::TextDrain* drain = nullptr,
                                          CoreShape shape = CoreShape::kScan);

// Ostrival bytes to the ASCII romanization `scheme` (an AsciiScheme). A key
// without a form in the scheme and a byte that starts no key are invalid;
// with `copy` on their bytes are copied. With `drain`, the text goes there as
// it grows and only its rest is returned. `scan` as above
// (AsciiRomanizationScan of the table and scheme).
std::string OstrivalToAsciiRomanization(std::string_view ostrival, const AsciiFormTable& table, int scheme, bool copy,
                                        BadCharacterReporter& reporter, const tessaron::TextDrain* drain = nullptr,
                                        CoreShape shape = CoreShape::kScan, const CompiledTokenScan* scan = nullptr);

// ASCII romanization bytes to Ostrival, read through the scheme's map
// (AsciiSchemeMapOf). The tokens are joined by the Ostrival separator rule,
// so that two that meet never read back as a third. A form without a token
// is untransformable, a byte that starts no form invalid; with `copy` on
// their bytes are copied. With `drain` and `scan` (AsciiRomanizationReadScan
// of the map), as above.
std::string AsciiRomanizationToOstrival(std::string_view text, const AsciiSchemeMap& map, bool copy,
                                        BadCharacterReporter& reporter, const tessaron::TextDrain* drain = nullptr,
                                        CoreShape shape = CoreShape::kScan, const CompiledTokenScan* scan = nullptr);

}  // namespace veltrana
