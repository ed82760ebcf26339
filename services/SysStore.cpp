// Sys::Read and Sys::Write: the persisted settings, the display fonts and
// the window geometry in the settings store.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <variant>

#include "FrontEnd.h"
#include "RegistryStore.h"
#include "Sys.h"

namespace veltrana {
namespace {

constexpr std::string_view kRootKey = "Software\\Veltrana";

// The numbers a stored value is clamped to when it is read: fixed bounds,
// or 1 to the size of the catalogue list that the number selects from, so a
// stale or hand-edited file cannot hand a selector to the label builder that
// indexes past its catalogue.
struct Range {
  int32_t min = std::numeric_limits<int32_t>::min();
  int32_t max = std::numeric_limits<int32_t>::max();
  const List<std::string> SysCatalogues::*catalogue = nullptr;

  int32_t Clamp(int32_t number, const Sys& sys) const {
    const int32_t top = catalogue ? (sys.*catalogue).size() : max;
    return std::clamp(number, min, top);
  }
};

constexpr Range kAny{};
constexpr Range AtLeast(int32_t min) { return {.min = min}; }
constexpr Range Between(int32_t min, int32_t max) { return {.min = min, .max = max}; }
constexpr Range IndexInto(const List<std::string> SysCatalogues::*catalogue) {
  return {.min = 1, .catalogue = catalogue};
}

// A stored value of a Sys, a Font or a Geometry: its name, the member it
// belongs to, and the range of a number.
template <class Owner>
struct StoredValue {
  const char* name;
  std::variant<std::string Owner::*, std::optional<std::string> Owner::*, int Owner::*, std::optional<int> Owner::*,
               bool Owner::*, std::optional<bool> Owner::*>
      member;
  Range range = kAny;
};

// The 30 root values; "cVersion" is written before them and never read.
const StoredValue<Sys> kRootValues[] = {
    {"cDefFolder", &Sys::cDefFolder},
    {"nConvType", &Sys::nConvType, IndexInto(&Sys::aConvTypes)},
    {"nKeyType", &Sys::nKeyType, IndexInto(&Sys::aKeyTypes)},
    {"lKeyCType", &Sys::lKeyCType},
    {"nRemType", &Sys::nRemType, IndexInto(&Sys::aRemTypes)},
    {"nUnitType", &Sys::nUnitType, IndexInto(&Sys::aUnitTypes)},
    {"nTuniType", &Sys::nTuniType, IndexInto(&Sys::aTuniTypes)},
    {"nTranType", &Sys::nTranType, IndexInto(&Sys::aTranTypes)},
    {"nScheType", &Sys::nScheType, IndexInto(&Sys::aScheTypes)},
    {"nCharType", &Sys::nCharType, IndexInto(&Sys::aCharCodes)},
    {"nUtf8Type", &Sys::nUtf8Type, IndexInto(&Sys::aUtf8Codes)},
    {"nAnunType", &Sys::nAnunType, IndexInto(&Sys::aAnunCodes)},
    {"nSylDType", &Sys::nSylDType, IndexInto(&Sys::aSylDCodes)},
    {"lSylCType", &Sys::lSylCType},
    {"nEntDType", &Sys::nEntDType, IndexInto(&Sys::aEntDCodes)},
    {"nEntHType", &Sys::nEntHType, IndexInto(&Sys::aEntHCodes)},
    {"lEntCType", &Sys::lEntCType},
    {"nEditType", &Sys::nEditType, IndexInto(&Sys::aEditCodes)},
    {"nMarkType", &Sys::nMarkType, IndexInto(&Sys::aMarkCodes)},
    {"cCustFile", &Sys::cCustFile},
    {"cCustTitle", &Sys::cCustTitle},
    {"nBegCol", &Sys::nBegCol, AtLeast(1)},
    {"nEndCol", &Sys::nEndCol, AtLeast(0)},  // 0: to the end of the line
    {"nHelpOpt", &Sys::nHelpOpt, Between(0, 3)},
    {"cInFile", &Sys::cInFile},
    {"nInMode", &Sys::nInMode, IndexInto(&Sys::aInTypes)},
    {"cErrFile", &Sys::cErrFile},
    {"nErrMode", &Sys::nErrMode, IndexInto(&Sys::aErrTypes)},
    {"cOutFile", &Sys::cOutFile},
    {"nOutMode", &Sys::nOutMode, IndexInto(&Sys::aOutTypes)},
};

const StoredValue<Font> kFontValues[] = {
    {"Name", &Font::Name},
    {"Size", &Font::Size, AtLeast(1)},
};

// A window stores the values its geometry keeps, in this order, after its
// "Name".
const StoredValue<Geometry> kGeometryValues[] = {
    {"Row", &Geometry::Row},
    {"Col", &Geometry::Col},
    {"Width", &Geometry::Width, AtLeast(1)},
    {"Height", &Geometry::Height, AtLeast(1)},
    {"Max", &Geometry::Max},
    {"Page", &Geometry::Page, AtLeast(1)},
};

// Where a value is read into and written from.
using Slot = std::variant<std::string*, std::optional<std::string>*, int*, bool*>;

template <class T>
std::optional<Slot> SlotOf(T& field) {
  return Slot(&field);
}
// A geometry value that the window does not keep is neither read nor written.
template <class T>
std::optional<Slot> SlotOf(std::optional<T>& field) {
  return field ? std::optional<Slot>(&*field) : std::nullopt;
}
// A font name that is still nil takes the stored text.
std::optional<Slot> SlotOf(std::optional<std::string>& name) { return Slot(&name); }

template <class Owner>
std::optional<Slot> SlotOf(Owner& owner, const StoredValue<Owner>& value) {
  return std::visit([&](auto member) { return SlotOf(owner.*member); }, value.member);
}

void ReadValue(TReg32& reg, const char* name, const Slot& slot, const Range& range, const Sys& sys) {
  std::visit(
      [&](auto* target) {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool>) {
          const int32_t number = reg.Get(name, int32_t{0});
          if (reg.nError != 0) return;
          if constexpr (std::is_same_v<T, bool>) {
            *target = number != 0;
          } else {
            *target = range.Clamp(number, sys);
          }
        } else {
          std::string text = reg.Get(name, "");
          if (reg.nError == 0) *target = std::move(text);
        }
      },
      slot);
}

void WriteValue(TReg32& reg, const char* name, const Slot& slot) {
  std::visit(
      [&](auto* source) {
        using T = std::remove_pointer_t<decltype(source)>;
        if constexpr (std::is_same_v<T, bool>) {
          reg.Set(name, int32_t{*source ? 1 : 0});
        } else if constexpr (std::is_same_v<T, int>) {
          reg.Set(name, int32_t{*source});
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
          if (*source) reg.Set(name, **source);
        } else {
          reg.Set(name, *source);
        }
      },
      slot);
}

// Reads the values of an existing key into the owner's members.
template <class Owner, size_t N>
void ReadKey(TReg32& reg, std::string_view key, Owner& owner, const StoredValue<Owner> (&values)[N], const Sys& sys) {
  reg.New(key);
  if (!reg.lError) {
    for (const StoredValue<Owner>& value : values) {
      if (const auto slot = SlotOf(owner, value)) {
        ReadValue(reg, value.name, *slot, value.range, sys);
      }
    }
  }
  reg.Close();
}

// Opens the key for writing, creating it when it does not exist yet.
void OpenOrCreate(TReg32& reg, std::string_view key) {
  if (reg.New(key).lError) {
    reg.Close();
    reg.Create(key);
  }
}

// Stores the owner's members after the key's leading text value (none when
// leadName is empty).
template <class Owner, size_t N>
void WriteKey(TReg32& reg, std::string_view key, std::string_view leadName, std::string_view leadText, Owner& owner,
              const StoredValue<Owner> (&values)[N]) {
  OpenOrCreate(reg, key);
  if (!leadName.empty()) reg.Set(leadName, leadText);
  for (const StoredValue<Owner>& value : values) {
    if (const auto slot = SlotOf(owner, value)) WriteValue(reg, value.name, *slot);
  }
  reg.Close();
}

std::string FontKey(const std::string& key) { return std::string(kRootKey) + "\\hFonts\\" + key; }

std::string WindowKey(const std::string& window) { return std::string(kRootKey) + "\\hWindows\\" + window; }

}  // namespace

Sys& Sys::Read() {
  try {
    RegistryStore store = LoadStore(SettingsPath(), *this);
    TReg32 reg(store);
    ReadKey(reg, kRootKey, *this, kRootValues, *this);
    for (auto& [key, font] : hFonts) ReadKey(reg, FontKey(key), font, kFontValues, *this);
    for (auto& [window, geometry] : hWindows) {
      ReadKey(reg, WindowKey(window), geometry, kGeometryValues, *this);
    }
  } catch (const RunBreak&) {
    // A break ends the load with the values read so far.
  }
  return *this;
}

Sys& Sys::Write() {
  STAT("Saving settings");
  bool saved = false;
  try {
    const std::string path = SettingsPath();
    RegistryStore store = LoadStore(path, *this);
    TReg32 reg(store);
    WriteKey(reg, kRootKey, "cVersion", cVersion, *this, kRootValues);
    for (auto& [key, font] : hFonts) WriteKey(reg, FontKey(key), "", "", font, kFontValues);
    for (auto& [window, geometry] : hWindows) {
      WriteKey(reg, WindowKey(window), "Name", window, geometry, kGeometryValues);
    }
    saved = SaveStore(store, path, *this);
  } catch (const RunBreak&) {
    // A break ends the save and leaves the file as it was.
  }
  // A failed save must not report success: the status text is cleared, as
  // after a break.
  STATEND(saved ? "Settings saved" : "");
  return *this;
}

}  // namespace veltrana
