// Round trips of the conversion pairs that undo each other. A text made of
// the keys of a reading table (key scheme, script, Remington font, Ostrival
// for a Unicode romanization, glyph font, ASCII romanization, entity codes,
// UTF-8 bytes, ANSI bytes) is read into its pivot form (Unicode, Ostrival or
// ITRANS); written back by the opposite type and read again, it gives the
// same pivot text. A text that reads with reports is no round trip's start;
// one that reads cleanly must go there and back without a report. Where the
// tables are not one-to-one the data below says so: the keys read one way
// only, the texts written in a form that reads back otherwise, and the
// trips whose texts come back only once written in form.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandHelp.h"
#include "ConversionRun.h"
#include "ConversionTypes.h"
#include "FuzzSupport.h"
#include "TableKeys.h"

using namespace veltrana;
using veltrana::fuzz::FuzzInput;
using veltrana::fuzz::KeyTexts;
using veltrana::fuzz::Outcome;

namespace {

// One direction: a conversion type and its console subcodes.
struct Direction {
  int convType;
  std::array<std::string, 3> subcodes;
};

// A pair of directions and the keys of the reading one's table.
struct Trip {
  std::string name;
  Direction reading;
  Direction writing;
  KeyTexts keys;
  int keyType;  // the file type of the key texts
};

// Trips that need not come back as they went. The key scheme and font
// readers take keys and glyphs in the order they come and report no order
// that makes no syllable (a reph glyph before anything it can stand on, two
// vowel signs, a sign after a virama or after a lone nukta), so they read
// texts that are no written form; and the writers of Ostrival, of the ASCII
// romanizations and of the romanization fonts put no separator between the
// tokens they write, so that neighbours may read back as one token ("M" and
// "M" as "MM"). Each leg without reports brings such a text nearer its
// written form, and within a few legs it must come back unchanged.
const std::vector<std::string> kFormingTrips = {"KEY ", "REM ", "GLYPH ", "ROMAN ", "ASCII "};
constexpr int kFormingLegs = 4;

// Texts that come nearer their written form by one sign a leg, so that a
// text of many such places comes back only after as many legs: a text that
// holds one, or comes to on a leg, is no start of the trips named.
// - The Remington writers put the short-i sign's glyph before its cluster,
//   and every such sign of a syllable there; the readers give a short-i
//   glyph to the cluster after it and close the syllable before at a
//   second one. A syllable that holds the sign after another vowel sign, a
//   modifier, the virama or an independent vowel (no written form) gives
//   the sign before to the syllable before it on each leg.
// - The Remington writers join a reph and the ii sign of its syllable in
//   one glyph, written after every other sign of the syllable: a syllable
//   that holds a sign after its ii sign (no written form) moves one such
//   sign before the ii sign on each leg.
// - The key scheme writers write a run of viramas with one key fewer than
//   the readers take for it: a virama after a virama (no written form)
//   loses one a leg. So do the ASCII romanization writers (ITRANS writes
//   Ostrival's "Apr;;;" as "Apr++", which reads back as "Apr;;"): in their
//   trips' Ostrival, ";" after ";".
// - The Remington writers put a reph's glyph after the cluster it stands
//   on, and a virama after a virama (no written form) ends that cluster
//   early: the reph reads back on the cluster after it, one a leg.
constexpr CodePoint kShortI = 0x093F;
constexpr CodePoint kLongI = 0x0940;
constexpr CodePoint kVirama = 0x094D;

bool IsSign(CodePoint code) {
  return (code >= 0x0900 && code <= 0x0903) || (code >= 0x093A && code <= 0x094D && code != 0x093C) ||
         (code >= 0x094E && code <= 0x094F) || (code >= 0x0955 && code <= 0x0957) || code == 0x0962 || code == 0x0963;
}

bool IsIndependentVowel(CodePoint code) {
  return (code >= 0x0904 && code <= 0x0914) || code == 0x0960 || code == 0x0961 || (code >= 0x0972 && code <= 0x0977);
}

// A virama after a virama, written as `virama`: U+094D in Devanagari, ";"
// in Ostrival.
template <CodePoint virama>
bool TwoViramas(CodePoint before, CodePoint after) {
  return before == virama && after == virama;
}

struct SignByLeg {
  std::string trips;  // the start of their names
  bool (*pair)(CodePoint before, CodePoint after);
};

const SignByLeg kSignsByLeg[] = {
    {"REM ", [](CodePoint before,
                CodePoint after) { return after == kShortI && (IsSign(before) || IsIndependentVowel(before)); }},
    {"REM ", [](CodePoint before, CodePoint after) { return before == kLongI && IsSign(after); }},
    {"KEY ", TwoViramas<kVirama>},
    {"ASCII ", TwoViramas<';'>},
    {"REM ", TwoViramas<kVirama>},
};

bool FormsBySignAndLeg(const std::string& tripName, const Outcome& start) {
  const tessaron::CodePointArray codes = UNICODE2ARRAY(start.output, start.outType, false);
  for (const SignByLeg& rule : kSignsByLeg) {
    if (!tripName.starts_with(rule.trips)) continue;
    for (size_t n = 1; n < codes.size(); ++n) {
      if (rule.pair(codes[n - 1], codes[n])) return true;
    }
  }
  return false;
}

// Pivot texts that the writing table writes in a form its reading table
// reads otherwise; they start no round trip of the trips named.
// - The Sanskrit fonts write a syllable's reph after every other glyph of
//   it; where the syllable holds the glyph of the halant (it has no vowel,
//   or a consonant without a half form stands before another), their
//   decoding closes the syllable there and reads the reph as a ra of the
//   syllable after it ("rk" comes back "kr", "rrL^i" "rL^ir"). The trips
//   take a reph only on one consonant with a half form and a vowel after
//   it, in ITRANS "r", one of these letters, then a vowel.
constexpr std::string_view kItransVowelStarts = "aAiIuUeo";
constexpr std::string_view kSanskritHalfFormLetters = "kgcjtnpbmylvs";

bool RephOverHalant(std::string_view itrans) {
  const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  const auto isVowelStart = [](char c) { return kItransVowelStarts.find(c) != std::string_view::npos; };
  for (size_t at = itrans.find('r'); at != std::string_view::npos; at = itrans.find('r', at + 1)) {
    if (at + 1 == itrans.size() || !isLetter(itrans[at + 1]) || isVowelStart(itrans[at + 1])) continue;
    const bool plain = at + 2 < itrans.size() &&
                       kSanskritHalfFormLetters.find(itrans[at + 1]) != std::string_view::npos &&
                       isVowelStart(itrans[at + 2]);
    if (!plain) return true;
  }
  return false;
}

struct OneWayTexts {
  std::string trips;  // the start of their names
  bool (*holds)(std::string_view pivot);
};

const OneWayTexts kOneWayTexts[] = {
    {"GLYPH SANSKRIT9", RephOverHalant},
};

bool WrittenOtherwise(const std::string& tripName, const Outcome& start) {
  return std::ranges::any_of(kOneWayTexts, [&](const OneWayTexts& rule) {
    return tripName.starts_with(rule.trips) && rule.holds(start.output);
  });
}

// Keys that the reading table reads into a pivot text that the writing
// table has no way back for; they make no texts of the trips named.
struct OneWayKeys {
  std::string trip;
  KeyTexts keys;
};

const std::vector<OneWayKeys> kOneWayKeys = {
    // "[dm]" reads as a modifier, but U+094E is written as a vowel sign,
    // which needs a consonant; ":" and ";" read as the explicit and soft
    // halant, which are written with their joiner only after a consonant.
    {"KEY OSTRIVAL", {"[dm]", ":", ";"}},
    {"KEY OSTRIVALHINDI", {"[dm]", ":", ";"}},
    // The font reads nya from a glyph that its writing table does not have.
    {"REM KRUTIDEV090", {"\xB4"}},
    // Ostrival's escaped letters read as the Latin letters q, z and f, which
    // the reverse table reads as the nukta consonants; long vocalic L has
    // no reverse row.
    {"ROMAN IAST", {"/q", "/Q", "/z", "/f", "W", "+W"}},
    // Forms that read as Ostrival tokens without a form in the scheme.
    {"ASCII ITRANS", {"Y"}},
    {"ASCII HARVARD", {"."}},
    // Glyphs that the fonts' decoding copies or reads as tokens that their
    // encoding does not take.
    {"GLYPH SARVELTRANS97", {","}},
    {"GLYPH SANSKRIT99", {"\xA0"}},
    {"GLYPH SANSKRIT98", {"\xA0"}},
    // The fonts read the glyph of R as a half form, which joins the cluster
    // after it, where their encoding writes R as a syllable of its own: a
    // reph written after that cluster reads back before the R.
    {"GLYPH SANSKRIT99", {"\x95"}},
    {"GLYPH SANSKRIT98", {"\x9D"}},
    {"GLYPH PALLADIO", {",", ".", "\xDD", "\xFD"}},
    {"GLYPH TRANSLIT98",
     {"'", ",", ".", "B", "C", "E", "F", "G", "J", "K", "L", "M", "O", "P", "Q", "R", "S", "V", "W", "X", "Y", "Z"}},
};

// The keys of a trip that go both ways, with blanks and line breaks to
// stand between them.
KeyTexts TripKeys(const std::string& trip, KeyTexts keys) {
  for (const OneWayKeys& oneWay : kOneWayKeys) {
    if (oneWay.trip == trip)
      std::erase_if(keys, [&](const std::string& key) { return std::ranges::count(oneWay.keys, key) > 0; });
  }
  keys.insert(keys.end(), {" ", "\r\n"});
  return keys;
}

// The settings of a direction, chosen as the console chooses them from
// subcodes (until the next call).
const Sys& SettingsOf(const Direction& direction) {
  Sys& sys = fuzz::FreshSettings();
  sys.nConvType = direction.convType;
  const ConversionType& type = *ConversionTypeOf(direction.convType);
  for (int n = 0; n < type.RequiredSubcodes(); ++n) {
    const Subcode& rule = type.subcodes[static_cast<size_t>(n)];
    const std::string& code = direction.subcodes[static_cast<size_t>(n)];
    rule.set(sys, rule.codes ? CodeIndex(sys.*rule.codes, code) : 0, code);
  }
  return sys;
}

Outcome Convert(const Direction& direction, std::string_view text, int textType) {
  return fuzz::ConvertInProcess(SettingsOf(direction), text, fuzz::InForm(textType), true);
}

std::vector<Trip> MakeTrips() {
  const Sys& sys = fuzz::StartingSettings();
  std::vector<Trip> trips;
  const auto add = [&](std::string name, Direction reading, Direction writing, KeyTexts keys, int keyType) {
    KeyTexts tripKeys = TripKeys(name, std::move(keys));
    trips.push_back({std::move(name), std::move(reading), std::move(writing), std::move(tripKeys), keyType});
  };
  for (int n = 1; n <= sys.aKeyCodes.size(); ++n) {
    const std::string& code = sys.aKeyCodes[n];
    const int keyType = n > sys.nKeyAscTypes ? FILE_UTF8 : FILE_ANSI;
    add("KEY " + code, {1, {code, "NOCOPY"}}, {2, {code, "NOCOPY"}}, fuzz::KeySchemeKeys(n, fuzz::kBothWays), keyType);
  }
  for (int n = 1; n <= sys.aRemCodes.size(); ++n) {
    const std::string& code = sys.aRemCodes[n];
    add("REM " + code, {3, {code}}, {4, {code}}, fuzz::RemingtonKeys(n), FILE_ANSI);
  }
  for (int n = 1; n <= sys.aTuniCodes.size(); ++n) {
    const std::string& code = sys.aTuniCodes[n];
    add("ROMAN " + code, {5, {code, "NOCOPY"}}, {6, {code, "NOCOPY"}}, fuzz::OstrivalRomanKeys(n), FILE_ANSI);
  }
  for (int n = 1; n <= sys.aCharCodes.size(); ++n) {
    const std::string& code = sys.aCharCodes[n];
    add("GLYPH " + code, {8, {code}}, {7, {code}}, fuzz::GlyphKeys(n), FILE_ANSI);
  }
  for (int n = 1; n <= sys.aScheCodes.size(); ++n) {
    const std::string& code = sys.aScheCodes[n];
    add("ASCII " + code, {10, {code, "NOCOPY"}}, {9, {code, "NOCOPY"}}, fuzz::AsciiSchemeKeys(n), FILE_ANSI);
  }
  for (const char* base : {"HEXADECIMAL", "DECIMAL"}) {
    for (const char* names : {"CHAR", "NOCHAR"}) {
      add(std::string("ENTITY ") + base + " " + names, {14, {"FROMENTITY", base, names}},
          {14, {"TOENTITY", base, names}}, fuzz::EntityKeys(), FILE_UTF8);
    }
  }
  KeyTexts bytes;
  for (int byte = 0; byte < 256; ++byte) bytes.emplace_back(1, static_cast<char>(byte));
  add("UTF8", {15, {"TOUNICODE"}}, {15, {"FROMUNICODE"}}, bytes, FILE_ANSI);
  for (const char* unicode : {"8BIT", "16BIT"}) {
    add(std::string("ANSI ") + unicode, {16, {unicode}}, {16, {"ANSI"}}, bytes, FILE_ANSI);
  }
  return trips;
}

const std::vector<Trip>& Trips() {
  static const std::vector<Trip> trips = MakeTrips();
  return trips;
}

// The text of keys that the input chooses, two bytes a key.
std::string KeyText(const KeyTexts& keys, FuzzInput& input) {
  std::string text;
  while (!input.Rest().empty()) {
    const size_t choice = input.Byte() | static_cast<size_t>(input.Byte()) << 8;
    text += keys[choice % keys.size()];
  }
  return text;
}

// What a failing trip went through, for the report of a finding.
void Show(const Trip& trip, const std::vector<std::pair<const char*, const Outcome*>>& steps) {
  std::fprintf(stderr, "trip %s\n", trip.name.c_str());
  for (const auto& [label, run] : steps) {
    std::fprintf(stderr, "%s (type %d, %lld reported%s):", label, run->outType, static_cast<long long>(run->Reported()),
                 run->stopped ? ", stopped" : "");
    for (const int32_t code : UNICODE2ARRAY(run->output.substr(0, 400), run->outType, false))
      std::fprintf(stderr, " %X", code);
    std::fprintf(stderr, "\n%s\n", run->report.substr(0, 2000).c_str());
  }
}

bool NamedIn(const std::vector<std::string>& prefixes, const Trip& trip) {
  return std::ranges::any_of(prefixes, [&](const std::string& prefix) { return trip.name.starts_with(prefix); });
}

// The text written and read back, and whether both went without a report.
struct Leg {
  Outcome written;
  Outcome back;
  bool Clean() const { return !written.stopped && written.Reported() == 0 && !back.stopped && back.Reported() == 0; }
};

Leg ThereAndBack(const Trip& trip, const Outcome& start) {
  Outcome written = Convert(trip.writing, start.output, start.outType);
  Outcome back = Convert(trip.reading, written.output, written.outType);
  return {std::move(written), std::move(back)};
}

// Whether the text goes there and back, with what failing trips went
// through on standard error; nullopt when the text is no start: it reads
// with reports, it comes to its written form by one sign a leg, or
// a leg of a forming trip reports before the text has come back unchanged.
std::optional<bool> TripHolds(const Trip& trip, const std::string& text) {
  Outcome start = Convert(trip.reading, text, trip.keyType);
  if (start.stopped || start.Reported() != 0) return std::nullopt;
  const int legs = NamedIn(kFormingTrips, trip) ? kFormingLegs : 1;
  for (int n = 1; n <= legs; ++n) {
    if (FormsBySignAndLeg(trip.name, start) || WrittenOtherwise(trip.name, start)) return std::nullopt;
    Leg leg = ThereAndBack(trip, start);
    const bool same = leg.Clean() && leg.back.output == start.output && leg.back.outType == start.outType;
    if (same) return true;
    if (n == legs) {
      Show(trip, {{"start", &start}, {"written", &leg.written}, {"back", &leg.back}});
      return false;
    }
    if (!leg.Clean()) return std::nullopt;
    start = std::move(leg.back);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const Trip& trip = Trips()[input.Choice(Trips().size())];
  FUZZ_CHECK(TripHolds(trip, KeyText(trip.keys, input)).value_or(true));
  return 0;
}
