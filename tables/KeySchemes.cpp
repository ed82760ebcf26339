/*
 * Holds the schemes that can be chosen, in one fixed array, and resolves a scheme number to its
 * entry. Each entry bundles a caption, a code, a font name, a chart path, a group and the tables
 * that convert it. The ASCII key schemes pair a key table with a UNIDEV2SCHEME column, ISCII pairs
 * its two byte tables, and every Unicode script scheme uses its script's tables both ways.
 * KeySchemeOf numbers entries from 1 in array order.
 */
#include "KeySchemes.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace veltrana {
namespace {

using enum KeySchemeGroup;

// A Unicode script scheme: the script tables of its script, both ways.
KeyScheme ScriptScheme(const char* caption, const char* code, const char* font, const char* chart,
                       KeySchemeGroup group, Script script) {
  // The same ScriptTablesOf value fills both the inward and the outward table slot.
  return {caption, code, font, chart, group, ScriptTablesOf{script}, ScriptTablesOf{script}};
}

// Array order fixes the numbers: Ostrival is 1, ISCII is 6 and Balinese, the 21st entry, is 21.
// The two Ostrival entries share their table, column and separator and differ only in the boolean.
const KeyScheme kKeySchemes[] = {
    {"Ostri&val", "OSTRIVAL", "Ansi", "Charts\\OstrivalRomanizationChart", kAscii, OSTRIVAL2UNIDEV,
     kOstrivalColumn, false, KeySeparator::kOstrival},
    {"Ostrival Hin&di", "OSTRIVALHINDI", "Ansi", "Charts\\OstrivalRomanizationChart", kAscii, OSTRIVAL2UNIDEV,
     kOstrivalColumn, true, KeySeparator::kOstrival},
    {"&WX", "WX", "Ansi", "Charts\\WxRomanizationChart", kAscii, WX2UNIDEV, kWxColumn},
    {"&Inscript", "INSCRIPT", "Ansi", "Charts\\InscriptRomanizationChart", kAscii, INSCRIPT2UNIDEV,
     kInscriptColumn},
    {"&Phonetic", "PHONETIC", "Ansi", "Charts\\PhoneticRomanizationChart", kAscii, PHONETIC2UNIDEV,
     kPhoneticColumn},
    {"I&SCII", "ISCII", "Ansi", "Charts\\IsciiChart", kAscii, ISCII2UNIDEV, UNIDEV2ISCII},
    ScriptScheme("Unicode &Bengali", "BENGALI", "UBen", "Charts\\UnicodeBengaliChart", kIndian, kBengali),
    ScriptScheme("Unicode Gur&mukhi", "GURMUKHI", "UGur", "Charts\\UnicodeGurmukhiChart", kIndian, kGurmukhi),
    ScriptScheme("Unicode Gu&jarati", "GUJARATI", "UGuj", "Charts\\UnicodeGujaratiChart", kIndian, kGujarati),
    ScriptScheme("Unicode &Oriya (Odia)", "ORIYA", "UOri", "Charts\\UnicodeOriyaChart", kIndian, kOriya),
    ScriptScheme("Unicode &Tamil", "TAMIL", "UTam", "Charts\\UnicodeTamilChart", kIndian, kTamil),
    ScriptScheme("Unicode &Grantha", "GRANTHA", "UGra", "Charts\\UnicodeGranthaChart", kIndian, kGrantha),
    ScriptScheme("Unicode Tel&ugu", "TELUGU", "UTel", "Charts\\UnicodeTeluguChart", kIndian, kTelugu),
    ScriptScheme("Unicode &Kannada", "KANNADA", "UKan", "Charts\\UnicodeKannadaChart", kIndian, kKannada),
    ScriptScheme("Unicode Ma&layalam", "MALAYALAM", "UMal", "Charts\\UnicodeMalayalamChart", kIndian, kMalayalam),
    ScriptScheme("Unicode Si&nhala", "SINHALA", "USin", "Charts\\UnicodeSinhalaChart", kAsian, kSinhala),
    ScriptScheme("Unicode T&hai", "THAI", "UTha", "Charts\\UnicodeThaiChart", kAsian, kThai),
    ScriptScheme("Unicode Tib&etan", "TIBETAN", "UTib", "Charts\\UnicodeTibetanChart", kAsian, kTibetan),
    ScriptScheme("Unicode M&yanmar", "MYANMAR", "UMya", "Charts\\UnicodeMyanmarChart", kAsian, kMyanmar),
    ScriptScheme("Unicode Khme&r", "KHMER", "UKhm", "Charts\\UnicodeKhmerChart", kAsian, kKhmer),
    ScriptScheme("Unicode B&alinese", "BALINESE", "UBal", "Charts\\UnicodeBalineseChart", kAsian, kBalinese),
};

}  // namespace

// The span covers the whole array, in the same order as the numbers.
std::span<const KeyScheme> KeySchemes() { return kKeySchemes; }

const KeyScheme& KeySchemeOf(int nKeyType) {
  // Accepts 1 to the entry count, 21, and anything else throws std::out_of_range, including 0.
  if (nKeyType < 1 || nKeyType > static_cast<int>(std::size(kKeySchemes))) {
    throw std::out_of_range("no key scheme " + std::to_string(nKeyType));
  }
  // Subtracts one to turn the 1-based number into an index, so number 1 returns the first entry.
  return kKeySchemes[nKeyType - 1];
}

}  // namespace veltrana
