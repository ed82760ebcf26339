// Writes the conversion targets' libFuzzer dictionary on standard output:
// every key of the reading tables, and every character the writing tables
// take, in UTF-8. Run by hand when a table changes; its output is committed
// as fuzz/tables.dict.
#include <cstdio>
#include <set>
#include <string>

#include "KeySchemeTables.h"
#include "Sys.h"
#include "TableKeys.h"

using namespace veltrana;
using namespace veltrana::fuzz;

namespace {

// One entry of a libFuzzer dictionary: the bytes in double quotes, with
// the quote, the backslash and every byte outside printable ASCII escaped.
std::string Entry(const std::string& bytes) {
  std::string entry = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      entry += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      entry += escaped;
    }
  }
  return entry + "\"";
}

}  // namespace

int main() {
  const Sys sys(false);
  std::set<std::string> keys;
  const auto add = [&keys](const KeyTexts& texts) {
    for (const std::string& text : texts) {
      if (text.size() > 1) keys.insert(text);  // single bytes the fuzzer finds by itself
    }
  };
  for (int n = 1; n <= sys.aKeyCodes.size(); ++n) add(KeySchemeKeys(n));
  for (int n = 1; n <= sys.aRemCodes.size(); ++n) add(RemingtonKeys(n));
  for (int n = 1; n <= sys.aUnitCodes.size(); ++n) add(OstrivalRomanKeys(n));
  for (int n = 1; n <= sys.aTuniCodes.size(); ++n) add(UnicodeRomanKeys(n));
  for (int n = 1; n <= sys.aScheCodes.size(); ++n) add(AsciiSchemeKeys(n));
  add(TextsOfKeys(UNIDEV2SCHEME(), CodeKey::kUtf8));
  add(TextsOfKeys(RemingtonWritingTable(1), CodeKey::kUtf8));
  add(EntityKeys());
  for (const std::string& key : keys) std::printf("%s\n", Entry(key).c_str());
  return 0;
}
