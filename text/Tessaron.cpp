#include "Tessaron.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tessaron {
namespace {

ErrorHandler& CurrentHandler() {
  static ErrorHandler handler;
  return handler;
}

constexpr size_t kPreviewBytes = 48;
constexpr size_t kPreviewElements = 16;

}  // namespace

ErrorHandler SetErrorHandler(ErrorHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

std::string_view UNIERRORMESSAGE(int subCode) {
  static constexpr std::string_view kMessages[] = {
      "Invalid Unicode format type",
      "Invalid Unicode code point",
      "Invalid byte in UTF-8 string",
      "Invalid byte in UTF-16LE string",
      "Invalid byte in UTF-16BE string",
      "Unknown code page number",
      "Invalid escape sequence",
      "Invalid supplemental plane code point",
      "Invalid surrogate code point",
      "Untranslatable Unicode code point",
      "Invalid ANSI code point",
      "Invalid replacement code point",
      "Unknown subtype",
      "Invalid RTF format",
  };
  if (subCode < 1 || subCode > static_cast<int>(std::size(kMessages))) return "Unknown";
  return kMessages[subCode - 1];
}

std::string ArgPreview(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes.substr(0, kPreviewBytes)) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  out += '"';
  if (bytes.size() > kPreviewBytes) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

std::string ArgPreview(const CodePointArray& list) {
  std::string out = "{";
  const size_t shown = std::min(list.size(), kPreviewElements);
  for (size_t i = 0; i < shown; ++i) {
    if (i) out += ", ";
    out += std::to_string(list[i]);
  }
  if (list.size() > shown) out += ", ... (" + std::to_string(list.size()) + " elements)";
  return out + "}";
}

std::string ArgPreview(int64_t number) { return std::to_string(number); }

std::string ArgPreview(bool flag) { return flag ? ".T." : ".F."; }

void UNIRAISEERROR(std::string_view operation, int subCode, std::optional<int64_t> bytePos,
                   std::vector<std::string> args) {
  LibraryError error;
  error.subCode = subCode;
  error.description = std::string(operation) + ": " + std::string(UNIERRORMESSAGE(subCode));
  if (bytePos) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(*bytePos));
    error.operation = "Byte position " + std::to_string(*bytePos) + " (0x" + hex + ")";
  }
  error.args = std::move(args);
  const ErrorHandler& handler = CurrentHandler();
  if (handler) {
    handler(error);
  } else {
    throw LibraryException(std::move(error));
  }
}

}  // namespace tessaron
