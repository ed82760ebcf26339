#include "KeySchemes.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace veltrana {
namespace {

using enum KeySchemeGroup;

// A Unicode script scheme: its script's position, no tables yet.
KeyScheme Script(const char* caption, const char* code, const char* font, const char* chart, KeySchemeGroup group,
                 int scriptPosition) {
  return {caption, code, font, chart, group, {}, {}, false, KeySeparator::kNone, scriptPosition};
}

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
    Script("Unicode &Bengali", "BENGALI", "UBen", "Charts\\UnicodeBengaliChart", kIndian, 2),
    Script("Unicode Gur&mukhi", "GURMUKHI", "UGur", "Charts\\UnicodeGurmukhiChart", kIndian, 3),
    Script("Unicode Gu&jarati", "GUJARATI", "UGuj", "Charts\\UnicodeGujaratiChart", kIndian, 4),
    Script("Unicode &Oriya (Odia)", "ORIYA", "UOri", "Charts\\UnicodeOriyaChart", kIndian, 5),
    Script("Unicode &Tamil", "TAMIL", "UTam", "Charts\\UnicodeTamilChart", kIndian, 6),
    Script("Unicode &Grantha", "GRANTHA", "UGra", "Charts\\UnicodeGranthaChart", kIndian, 7),
    Script("Unicode Tel&ugu", "TELUGU", "UTel", "Charts\\UnicodeTeluguChart", kIndian, 8),
    Script("Unicode &Kannada", "KANNADA", "UKan", "Charts\\UnicodeKannadaChart", kIndian, 9),
    Script("Unicode Ma&layalam", "MALAYALAM", "UMal", "Charts\\UnicodeMalayalamChart", kIndian, 10),
    Script("Unicode Si&nhala", "SINHALA", "USin", "Charts\\UnicodeSinhalaChart", kAsian, 11),
    Script("Unicode T&hai", "THAI", "UTha", "Charts\\UnicodeThaiChart", kAsian, 12),
    Script("Unicode Tib&etan", "TIBETAN", "UTib", "Charts\\UnicodeTibetanChart", kAsian, 13),
    Script("Unicode M&yanmar", "MYANMAR", "UMya", "Charts\\UnicodeMyanmarChart", kAsian, 14),
    Script("Unicode Khme&r", "KHMER", "UKhm", "Charts\\UnicodeKhmerChart", kAsian, 15),
    Script("Unicode B&alinese", "BALINESE", "UBal", "Charts\\UnicodeBalineseChart", kAsian, 16),
};

}  // namespace

std::span<const KeyScheme> KeySchemes() { return kKeySchemes; }

const KeyScheme& KeySchemeOf(int nKeyType) {
  if (nKeyType < 1 || nKeyType > static_cast<int>(std::size(kKeySchemes))) {
    throw std::out_of_range("no key scheme " + std::to_string(nKeyType));
  }
  return kKeySchemes[nKeyType - 1];
}

}  // namespace veltrana
