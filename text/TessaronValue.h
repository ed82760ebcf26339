// Tessaron: the two kinds of value a converter takes and gives, a byte text
// or a CodePointArray.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "Tessaron.h"

namespace tessaron {

// A converter's result: a text, or a CodePointArray for the target UNI_ARRAY.
using UniValue = std::variant<std::string, CodePointArray>;

// A value handed to a converter: a byte text or a code point list. It only
// views its value, so it must not outlive it (pass it straight to the call).
class UniSource {
 public:
  UniSource(std::string_view text) : text_(text) {}
  UniSource(const std::string& text) : text_(text) {}
  UniSource(const char* text) : text_(text) {}
  UniSource(const CodePointArray& list) : list_(&list) {}
  UniSource(const UniValue& value) {
    if (const auto* list = std::get_if<CodePointArray>(&value)) {
      list_ = list;
    } else {
      text_ = std::get<std::string>(value);
    }
  }

  // The list, or nullptr for a text.
  const CodePointArray* List() const { return list_; }
  // The text (empty for a list).
  std::string_view Text() const { return text_; }
  // The type that UNITYPE detects for the value.
  int DetectType() const { return list_ ? UNITYPE(*list_) : UNITYPE(text_); }

 private:
  std::string_view text_;
  const CodePointArray* list_ = nullptr;
};

// A bounded preview of a converter's value for the library error.
inline std::string SourcePreview(const UniSource& value) {
  return value.List() ? ArgPreview(*value.List()) : ArgPreview(value.Text());
}

}  // namespace tessaron
