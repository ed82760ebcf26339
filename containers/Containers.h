// The containers shared by the settings object and the conversion tables.
//
//  - List<T> is a 1-BASED growable list: l[1] is the first element and
//    l[l.size()] the last. Every access through operator[] is checked and
//    throws std::out_of_range outside 1..size(). Range-for iterates in order.
//    A selector such as nKeyType indexes its catalogue directly:
//    sys.aKeyCodes[sys.nKeyType].
//  - OrderedMap<K, V> keeps its keys in the order in which they were first
//    written. set() replaces the value of an existing key in place or appends
//    a new key at the end, so the size is the number of distinct keys.
//    erase() removes a key and keeps the order of the others.
//    find() gives nullptr for a missing key; at() throws std::out_of_range.
//    Lookups are hashed into a flat index of positions, so a probe costs no
//    scan of the entries and a key is held once.
//  - ZeroedArray<T> is a fixed number of plain values that start as zero
//    bytes, taken zeroed from the allocator: a large one costs only the
//    pages that are written, not a clearing of all of them.
//  - GrowingArray<T> is a buffer of plain values that grows through
//    realloc: a large one is moved by remapping its pages, never copied, and
//    what it adds stays unset and untouched until written.
//  - "nil" is std::nullopt: values that may be nil are std::optional.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltrana {

template <class T>
class List {
 public:
  using value_type = T;

  List() = default;
  List(std::initializer_list<T> items) : items_(items) {}
  explicit List(std::vector<T> items) : items_(std::move(items)) {}

  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }

  // 1-based, checked.
  T& operator[](int n) { return items_[Offset(n)]; }
  const T& operator[](int n) const { return items_[Offset(n)]; }

  void push_back(T value) { items_.push_back(std::move(value)); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // The elements as a 0-based vector, for the list edits and for algorithms.
  std::vector<T>& vec() { return items_; }
  const std::vector<T>& vec() const { return items_; }

  bool operator==(const List&) const = default;

 private:
  size_t Offset(int n) const {
    if (n < 1 || n > size()) {
      throw std::out_of_range("list position " + std::to_string(n) + " outside 1.." + std::to_string(size()));
    }
    return static_cast<size_t>(n - 1);
  }

  std::vector<T> items_;
};

template <class T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T>, "zero bytes must make a value");

 public:
  ZeroedArray() = default;
  explicit ZeroedArray(std::size_t size) : items_(static_cast<T*>(std::calloc(size, sizeof(T)))), size_(size) {
    if (items_ == nullptr && size > 0) throw std::bad_alloc();
  }

  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return items_.get()[i]; }
  const T& operator[](std::size_t i) const { return items_.get()[i]; }
  T* begin() { return items_.get(); }
  T* end() { return items_.get() + size_; }
  const T* begin() const { return items_.get(); }
  const T* end() const { return items_.get() + size_; }

 private:
  struct Free {
    void operator()(T* items) const { std::free(items); }
  };
  std::unique_ptr<T, Free> items_;
  std::size_t size_ = 0;
};

// An array of trivially copyable items that grows where it stands: through
// realloc, which moves a large block by remapping its pages instead of
// copying them, so that growing never holds the old items and the new ones
// at once. The items that growing adds are left unset, and their pages
// untouched until they are written.
template <class T>
class GrowingArray {
  static_assert(std::is_trivially_copyable_v<T>, "the items are moved as bytes");

 public:
  std::size_t size() const { return size_; }
  T* data() { return items_.get(); }
  T& operator[](std::size_t i) { return items_.get()[i]; }

  // Keeps the first min(size, size()) items.
  void Resize(std::size_t size) {
    T* const items = static_cast<T*>(std::realloc(items_.get(), std::max<std::size_t>(size, 1) * sizeof(T)));
    if (items == nullptr) throw std::bad_alloc();
    static_cast<void>(items_.release());
    items_.reset(items);
    size_ = size;
  }

 private:
  struct Free {
    void operator()(T* items) const { std::free(items); }
  };
  std::unique_ptr<T, Free> items_;
  std::size_t size_ = 0;
};

template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;

  // The constructor and destructor are written out, not defaulted: Clang 14
  // would check defaulted ones while a value type that holds maps of itself
  // (a tree's row) is still incomplete. Copies and moves stay as they were.
  OrderedMap() {}
  ~OrderedMap() {}
  OrderedMap(const OrderedMap&) = default;
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(const OrderedMap&) = default;
  OrderedMap& operator=(OrderedMap&&) noexcept = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    reserve(entries.size());
    for (const Entry& entry : entries) set(entry.first, entry.second);
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Room for `count` keys, so that a map built to a known size is not moved
  // as it grows.
  void reserve(std::size_t count) {
    entries_.reserve(count);
    if (SlotsFor(count) > slots_.size()) Index(SlotsFor(count));
  }

  bool contains(const K& key) const { return find(key) != nullptr; }

  const V* find(const K& key) const {
    if (slots_.empty()) return nullptr;
    const uint32_t slot = slots_[SlotOf(key)];
    return slot == kEmpty ? nullptr : &entries_[slot - 1].second;
  }
  V* find(const K& key) { return const_cast<V*>(std::as_const(*this).find(key)); }

  const V& at(const K& key) const {
    if (const V* value = find(key)) return *value;
    throw std::out_of_range("map key not found");
  }
  V& at(const K& key) { return const_cast<V&>(std::as_const(*this).at(key)); }

  // Replaces in place, or appends a new key at the end.
  void set(const K& key, V value) {
    if (SlotsFor(entries_.size() + 1) > slots_.size()) Index(SlotsFor(entries_.size() + 1));
    uint32_t& slot = slots_[SlotOf(key)];
    if (slot != kEmpty) {
      entries_[slot - 1].second = std::move(value);
      return;
    }
    entries_.emplace_back(key, std::move(value));
    slot = static_cast<uint32_t>(entries_.size());
  }

  // Removes the key and its value; the keys after it move up one place.
  // Returns whether the key was there.
  bool erase(const K& key) {
    if (slots_.empty()) return false;
    const uint32_t slot = slots_[SlotOf(key)];
    if (slot == kEmpty) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(slot - 1));
    Index(slots_.size());
    return true;
  }

  // The entry at a 0-based position in insertion order.
  const K& keyAt(std::size_t position) const { return entries_[position].first; }
  const V& valueAt(std::size_t position) const { return entries_[position].second; }

  // Iteration over (key, value) pairs in insertion order; values may be
  // changed through it, keys never.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

  bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

 private:
  // The index is a table of slots with open addressing: each holds the
  // position of an entry plus one, or kEmpty. It is a power of two in size
  // and kept at most half full, so that a probe meets an empty slot soon.
  static constexpr uint32_t kEmpty = 0;
  static std::size_t SlotsFor(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    return size;
  }

  // The slot that holds the key, or the empty slot where it would go.
  std::size_t SlotOf(const K& key) const {
    const std::size_t mask = slots_.size() - 1;
    // Fibonacci hashing spreads keys that the hash leaves close together,
    // such as code points.
    const std::size_t hash = std::hash<K>{}(key);
    std::size_t at = (hash * std::size_t{0x9E3779B97F4A7C15}) >> 16 & mask;
    while (slots_[at] != kEmpty && !(entries_[slots_[at] - 1].first == key)) at = (at + 1) & mask;
    return at;
  }

  // Makes the index anew with `size` slots (Qt takes the word "slots").
  void Index(std::size_t size) {
    slots_.assign(size, kEmpty);
    for (std::size_t position = 0; position < entries_.size(); ++position) {
      slots_[SlotOf(entries_[position].first)] = static_cast<uint32_t>(position + 1);
    }
  }

  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;
};

}  // namespace veltrana
