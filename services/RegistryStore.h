// The settings store of the windowed program: a small key/value store in
// one text file of the current user, and the registry key class TReg32 that
// Sys::Read and Sys::Write work through.
//
// The store holds keys named by backslash paths
// ("Software\Veltrana\hFonts\UDev"); each key holds named values, a text
// or a 32-bit number. Names are matched exactly.
//
// File access stays out of the per-value path: Sys::Read loads the file once
// at its start and Sys::Write loads it once at its start and saves it once
// at its end; every TReg32 in between works on that loaded store.
//
// The file is text, one section per key, in the order the keys were made:
//
//   [Software\Veltrana]
//   cVersion=sz:6.4
//   nConvType=dword:1
//
// A text value follows "sz:", a number "dword:" (signed decimal). Bytes below
// 0x20, 0x7F and "%" are written as "%" and two upper-case hex digits, so a
// value holds any bytes and still takes one line; key and value names also
// escape "=", "[", "]" and ";". Lines starting with ";" are comments. A file
// that does not follow this form reads as the empty store, as on a first
// start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Containers.h"

namespace veltrana {

class Sys;

// A stored value: a text (REG_SZ) or a 32-bit number (REG_DWORD).
using RegValue = std::variant<std::string, int32_t>;
// The values of one key, in the order they were first stored.
using RegValues = OrderedMap<std::string, RegValue>;

class RegistryStore {
 public:
  // The store that the file text describes; the empty store when the text
  // is damaged.
  static RegistryStore Parse(std::string_view text);
  // The file text of the store.
  std::string Format() const;

  // The values of an existing key; nullptr when the key does not exist.
  RegValues* FindKey(const std::string& key);
  // The values of the key, created with the missing keys above it.
  RegValues& CreateKey(std::string_view key);

  // Every key with its values, in the order the keys were made.
  const OrderedMap<std::string, RegValues>& Keys() const { return keys_; }

  bool operator==(const RegistryStore&) const = default;

 private:
  OrderedMap<std::string, RegValues> keys_;
};

// The settings file: $VELTRANA_SETTINGS when set, else
// $XDG_CONFIG_HOME/veltrana/settings, with $HOME/.config when
// XDG_CONFIG_HOME is unset or not absolute; "" when neither gives a folder.
std::string SettingsPath();

// The store in the file; the empty store when the file is missing,
// unreadable or damaged.
RegistryStore LoadStore(const std::string& path, Sys& oSys);
// Writes the store to the file, creating its folder, through a temporary
// file renamed over it, so a failed save leaves the previous file whole;
// true when the file was replaced.
bool SaveStore(const RegistryStore& store, const std::string& path, Sys& oSys);

// A key of a loaded store, opened for reading and writing. A failed New
// sets lError; Get and Set on a key that is not open do nothing but report
// the failure.
class TReg32 {
 public:
  explicit TReg32(RegistryStore& store) : store_(store) {}

  // Opens an existing key; lError when it does not exist.
  TReg32& New(std::string_view key);
  // Opens the key, creating it and the missing keys above it.
  TReg32& Create(std::string_view key);
  // The stored value in the default's kind: a text as stored (a number as
  // its decimal text), a number as stored (a text only when it is a whole
  // 32-bit number). nError is 0 when the value was read; otherwise the
  // result is the default.
  std::string Get(std::string_view name, std::string_view def);
  int32_t Get(std::string_view name, int32_t def);
  // Stores a text or a number; skipped when no key is open.
  void Set(std::string_view name, std::string_view value);
  void Set(std::string_view name, int32_t value);
  // Releases the key.
  void Close();

  bool lError = false;
  int nError = 0;

 private:
  const RegValue* Find(std::string_view name);

  RegistryStore& store_;
  RegValues* key_ = nullptr;
};

}  // namespace veltrana
