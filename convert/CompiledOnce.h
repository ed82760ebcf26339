// The tables a conversion core compiles from its rows (part of the routine
// kit). They never change once built, so a long-lived process (the window,
// the in-process fuzz targets) builds them the first time a run asks for
// them and every later run reads the same ones; a run keeps its own state
// (output, reporter, counts) apart. A run of the console builds only the
// tables it asks for, as it always did.
#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace veltrana {

// The tables that `build()` makes for `key`, built on the first call with
// that key and kept for the process's life. `key` holds everything the
// tables depend on. Each place that calls it (each `Build`) keeps tables of
// its own. Safe on any thread: the engine of the window runs on a thread of
// its own, and a stopped run may still read tables while the next one asks.
template <class Tables, class Key, class Build>
const Tables& CompiledOnce(const Key& key, Build build) {
  static std::mutex mutex;
  // Never destroyed: a stopped run of the window may still read its tables
  // while the program exits, and the console need not free them at its end.
  static auto* const compiled = new std::map<Key, std::unique_ptr<const Tables>>();
  const std::lock_guard lock(mutex);
  std::unique_ptr<const Tables>& tables = (*compiled)[key];
  if (!tables) tables.reset(new const Tables(build()));
  return *tables;
}

}  // namespace veltrana
