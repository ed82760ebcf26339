/*
 * Turns the settings store to and from its line-based text form and gives TReg32 its reads and
 * writes. Parse hands each line to ParseLines, which decodes the "%" escapes and fills an ordered
 * map of keys. Format walks that map back out, escaping the bytes that the parser decodes.
 * SettingsPath chooses the file, and LoadStore and SaveStore move the whole store in one piece.
 * TReg32 objects work in between, each holding a pointer to one key's values inside the store they
 * were given.
 */
#include "RegistryStore.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "VeltranaBack.h"

namespace veltrana {
namespace {

namespace fs = std::filesystem;

// Separates parent and child in key paths. CreateKey splits on it, while the file text keeps it as
// an ordinary, unescaped byte.
constexpr char kKeySep = '\\';
constexpr std::string_view kTextKind = "sz:";
constexpr std::string_view kNumberKind = "dword:";
constexpr std::string_view kHeader = "; Veltrana settings\n";

// Bytes that names escape besides those that every text escapes: they would
// read as a section header, a comment or the end of the name.
constexpr std::string_view kNameSpecials = "=[];";

// Each escaped byte becomes "%" and two hex digits from DECTOHEX, so the name "a=b" is written
// "a%3Db". "%" itself is always escaped, so the decoder can treat every "%" as the start of an
// escape.
std::string Escaped(std::string_view text, std::string_view specials) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '%' || specials.find(c) != std::string_view::npos) {
      out += '%';
      out += DECTOHEX(byte, 2);
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The text with its "%" escapes decoded; nullopt for a broken escape.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // An escape needs two more bytes, so "%4" at the end of a text fails here. HexDigit takes only
    // upper-case digits, so "%3d" counts as broken too.
    if (i + 2 >= text.size()) return std::nullopt;
    const auto high = HexDigit(text[i + 1]);
    const auto low = HexDigit(text[i + 2]);
    if (!high || !low) return std::nullopt;
    out += static_cast<char>(*high * 16 + *low);
    i += 2;
  }
  return out;
}

// A whole signed decimal 32-bit number, nothing before or after it.
std::optional<int32_t> WholeNumber(std::string_view text) {
  int32_t number = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return number;
}

// Any other prefix, or a broken escape or number after a known one, makes the value invalid and
// with it the whole file.
std::optional<RegValue> ParsedValue(std::string_view text) {
  if (text.starts_with(kTextKind)) {
    if (auto value = Unescaped(text.substr(kTextKind.size()))) return RegValue(*value);
  } else if (text.starts_with(kNumberKind)) {
    if (auto number = WholeNumber(text.substr(kNumberKind.size()))) return RegValue(*number);
  }
  return std::nullopt;
}

std::string FormattedValue(const RegValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    // Values escape no name specials. ParseLines splits at the first "=", which always ends the
    // escaped name, so "=" or ";" inside a value reads back unchanged.
    return std::string(kTextKind) + Escaped(*text, "");
  }
  return std::string(kNumberKind) + std::to_string(std::get<int32_t>(value));
}

// Reads the lines into the keys; false at the first line that does not
// follow the file's form.
bool ParseLines(std::string_view text, OrderedMap<std::string, RegValues>& keys) {
  // Values go to the key of the most recent header; a value line before any header fails the
  // parse.
  RegValues* current = nullptr;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Files with CRLF line ends read the same as those with LF.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with(';')) continue;
    if (line.starts_with('[')) {
      if (line.size() < 2 || !line.ends_with(']')) return false;
      const auto key = Unescaped(line.substr(1, line.size() - 2));
      if (!key) return false;
      // A header repeated later in the file reopens the same key instead of failing, so the values
      // of both sections merge.
      if (!keys.contains(*key)) keys.set(*key, RegValues());
      current = &keys.at(*key);
      continue;
    }
    const size_t equals = line.find('=');
    if (!current || equals == std::string_view::npos) return false;
    const auto name = Unescaped(line.substr(0, equals));
    const auto value = ParsedValue(line.substr(equals + 1));
    if (!name || !value) return false;
    current->set(*name, *value);
  }
  return true;
}

std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

// ---- The store --------------------------------------------------------------

RegistryStore RegistryStore::Parse(std::string_view text) {
  RegistryStore store;
  // A file damaged anywhere yields a fresh empty store, dropping even the keys read before the
  // damaged line.
  if (!ParseLines(text, store.keys_)) return RegistryStore();
  return store;
}

std::string RegistryStore::Format() const {
  std::string text(kHeader);
  // A key with no values still gets its header line, so it survives a save and a later load.
  for (const auto& [key, values] : keys_) {
    text += '[' + Escaped(key, kNameSpecials) + "]\n";
    for (const auto& [name, value] : values) {
      text += Escaped(name, kNameSpecials) + '=' + FormattedValue(value) + '\n';
    }
  }
  return text;
}

RegValues* RegistryStore::FindKey(const std::string& key) { return keys_.find(key); }

RegValues& RegistryStore::CreateKey(std::string_view key) {
  // Every key above it first, so that parents come before their subkeys.
  for (size_t sep = key.find(kKeySep); sep != std::string_view::npos; sep = key.find(kKeySep, sep + 1)) {
    const std::string parent(key.substr(0, sep));
    if (!keys_.contains(parent)) keys_.set(parent, RegValues());
  }
  const std::string whole(key);
  if (!keys_.contains(whole)) keys_.set(whole, RegValues());
  return keys_.at(whole);
}

// ---- The file -----------------------------------------------------------------

std::string SettingsPath() {
  // A relative VELTRANA_SETTINGS is resolved against the current folder; if that fails, the text
  // is used as given.
  if (const std::string file = EnvText("VELTRANA_SETTINGS"); !file.empty()) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    return ec ? file : absolute.string();
  }
  std::string config = EnvText("XDG_CONFIG_HOME");
  // An unset, empty or relative XDG_CONFIG_HOME all fall back to $HOME/.config.
  if (!config.starts_with('/')) {
    const std::string home = EnvText("HOME");
    // With no HOME either, the path is "", which SaveStore refuses.
    if (home.empty()) return "";
    config = home + "/.config";
  }
  return config + "/veltrana/settings";
}

RegistryStore LoadStore(const std::string& path, Sys& oSys) { return RegistryStore::Parse(FILEREAD(path, oSys)); }

bool SaveStore(const RegistryStore& store, const std::string& path, Sys& oSys) {
  if (path.empty()) return false;
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  // create_directories reports no error for a folder that already exists. Any other error stops
  // the save before FILEWRITE is called.
  if (!folder.empty()) fs::create_directories(folder, ec);
  return !ec && FILEWRITE(path, store.Format(), oSys);
}

// ---- Registry keys --------------------------------------------------------------

TReg32& TReg32::New(std::string_view key) {
  key_ = store_.FindKey(std::string(key));
  // A missing key leaves key_ null, so later Get calls return their defaults and Set calls are
  // dropped.
  lError = key_ == nullptr;
  return *this;
}

TReg32& TReg32::Create(std::string_view key) {
  key_ = &store_.CreateKey(key);
  lError = false;
  return *this;
}

const RegValue* TReg32::Find(std::string_view name) { return key_ ? key_->find(std::string(name)) : nullptr; }

std::string TReg32::Get(std::string_view name, std::string_view def) {
  const RegValue* value = Find(name);
  // Only a missing value sets nError. A stored number is returned as its decimal text, e.g. 7 as
  // "7".
  nError = value ? 0 : 1;
  if (!value) return std::string(def);
  if (const auto* text = std::get_if<std::string>(value)) return *text;
  return std::to_string(std::get<int32_t>(*value));
}

int32_t TReg32::Get(std::string_view name, int32_t def) {
  const RegValue* value = Find(name);
  std::optional<int32_t> number;
  if (value) {
    const auto* text = std::get_if<std::string>(value);
    // A stored text counts only when it is itself a whole number. "7" reads as 7, but " 7" or
    // "7.0" gives the default with nError 1.
    number = text ? WholeNumber(*text) : std::get<int32_t>(*value);
  }
  nError = number ? 0 : 1;
  return number.value_or(def);
}

void TReg32::Set(std::string_view name, std::string_view value) {
  if (key_) key_->set(std::string(name), std::string(value));
}

void TReg32::Set(std::string_view name, int32_t value) {
  if (key_) key_->set(std::string(name), value);
}

// Only the pointer is dropped; the store keeps every value set through this key.
void TReg32::Close() { key_ = nullptr; }

}  // namespace veltrana
