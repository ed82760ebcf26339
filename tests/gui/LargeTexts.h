// Texts and conversion settings of the programs that work the windows with
// large texts on a real X screen (not tests of the suite).
#pragma once

#include <QFile>
#include <QString>
#include <string>

#include "Sys.h"

namespace veltrana {

// Devanagari lines, CR LF each, numbered, of at least `bytes` bytes of UTF-8.
inline std::string LargeDevanagari(size_t bytes) {
  const std::string line =
      "\u0927\u0930\u094D\u092E\u0915\u094D\u0937\u0947\u0924\u094D\u0930\u0947 "
      "\u0915\u0941\u0930\u0941\u0915\u094D\u0937\u0947\u0924\u094D\u0930\u0947 "
      "\u0938\u092E\u0935\u0947\u0924\u093E \u092F\u0941\u092F\u0941\u0924\u094D\u0938\u0935\u0903 \u0964 ";
  std::string text;
  for (int number = 1; text.size() < bytes; ++number) text += line + std::to_string(number) + "\r\n";
  return text;
}

// The Ostrival example of examples/ostrival.txt (229 bytes), empty when it
// cannot be read.
inline std::string OstrivalExample() {
  QFile example(VELTRANA_EXAMPLES_DIR "/ostrival.txt");
  return example.open(QIODevice::ReadOnly) ? example.readAll().toStdString() : std::string();
}

// Type 1 with the key scheme `scheme` (its code, such as "OSTRIVAL") and no
// copying of characters the scheme does not know. Ostrival converts the
// example to Devanagari without a bad character; Sinhala reports nearly
// every character of it, in a report of about 334 KB of RTF.
inline void ConvertByScheme(Sys& oSys, const std::string& scheme) {
  oSys.nConvType = 1;
  for (int key = 1; key <= oSys.aKeyCodes.size(); ++key) {
    if (oSys.aKeyCodes[key] == scheme) oSys.nKeyType = key;
  }
  oSys.lKeyCType = false;
}

}  // namespace veltrana
