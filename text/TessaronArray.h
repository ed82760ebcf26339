// Tessaron conversion matrix: every format into every other one, with the
// CodePointArray as the pivot. ARRAYTOUNI and UNITOARRAY are the general
// case; the UTF-8, UTF-16 and escape converters step their source with the
// format's stepper and write with the target's one-character encoder.
//
// Argument order of every converter:
//   <fmt>TOUNI: value, target type, lAddBOM, hCP (writing map for an ANSI
//               target), lRepl, nRepl, lTitle, lEscPair, lU8Mod
//   UNITO<fmt>: value, source type (absent: UNITYPE), lDelBOM, hCP (reading
//               map for an ANSI source), lRepl, nRepl, then the format's own
// An unknown format type raises error 1 twice (the mark, then the dispatch)
// and gives the empty text or list; UNITORTF and UNITOHTML raise it once. Results and errors, in their order, are
// those of stepping and writing one character at a time; large texts are
// converted in slices that keep the code points in cache.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Tessaron.h"
#include "TessaronAnsi.h"
#include "TessaronValue.h"

namespace tessaron {

// A source type given for the wrong kind of value (UNI_ARRAY for a text, or a
// text type for a list) raises error 1 once and gives the empty result.

namespace detail {

// The source of UNITORTF and UNITOHTML: its code points and the replacement
// that the writer uses (the checked `nRepl` with `lRepl`, else none).
struct ConverterSource {
  CodePointArray codes;
  std::optional<int64_t> nRepl;
};

// Reads `value` as the format type `source` for the converter `operation`:
// `nRepl` is checked on entry by the code point rule and an unknown source
// type, or one that does not fit the kind of value, raises error 1, each once
// and under `operation`; the readers inside raise neither again.
ConverterSource ReadConverterSource(std::string_view operation, UniSource value, int source, bool lDelBOM,
                                    const CodePageMap* hCP, bool lRepl, std::optional<int64_t> nRepl);

}  // namespace detail

UniValue ARRAYTOUNI(const CodePointArray& list, int target, bool lAddBOM = false, const CodePageMap* hCP = nullptr,
                    bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, bool lTitle = false,
                    bool lEscPair = false, bool lU8Mod = false);

CodePointArray UNITOARRAY(UniSource value, std::optional<int> source = std::nullopt, bool lDelBOM = false,
                          const CodePageMap* hCP = nullptr, bool lRepl = false,
                          std::optional<int64_t> nRepl = std::nullopt, bool lTitle = false);

UniValue U8TOUNI(std::string_view value, int target, bool lAddBOM = false, const CodePageMap* hCP = nullptr,
                 bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, bool lTitle = false,
                 bool lEscPair = false, bool lU8Mod = false);
UniValue UL16TOUNI(std::string_view value, int target, bool lAddBOM = false, const CodePageMap* hCP = nullptr,
                   bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, bool lTitle = false,
                   bool lEscPair = false, bool lU8Mod = false);
UniValue UB16TOUNI(std::string_view value, int target, bool lAddBOM = false, const CodePageMap* hCP = nullptr,
                   bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, bool lTitle = false,
                   bool lEscPair = false, bool lU8Mod = false);
UniValue ESCTOUNI(std::string_view value, int target, bool lAddBOM = false, const CodePageMap* hCP = nullptr,
                  bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt, bool lTitle = false,
                  bool lEscPair = false, bool lU8Mod = false);

std::string UNITOU8(UniSource value, std::optional<int> source = std::nullopt, bool lDelBOM = false,
                    const CodePageMap* hCP = nullptr, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                    bool lTitle = false, bool lU8Mod = false);
std::string UNITOUL16(UniSource value, std::optional<int> source = std::nullopt, bool lDelBOM = false,
                      const CodePageMap* hCP = nullptr, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                      bool lTitle = false);
std::string UNITOUB16(UniSource value, std::optional<int> source = std::nullopt, bool lDelBOM = false,
                      const CodePageMap* hCP = nullptr, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                      bool lTitle = false);
std::string UNITOESC(UniSource value, std::optional<int> source = std::nullopt, bool lDelBOM = false,
                     const CodePageMap* hCP = nullptr, bool lRepl = false, std::optional<int64_t> nRepl = std::nullopt,
                     bool lEscPair = false);

}  // namespace tessaron
