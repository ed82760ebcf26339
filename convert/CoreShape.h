// The two ways of every conversion core (part of the routine kit). A core's
// rules take the text one step at a time, each step by its table row: they
// are the reference. Its scan takes the common runs at once from tables
// compiled for it and hands every case it declines back to the rules; it is
// what the routines run, and the tests hold it to the rules (output, counts
// and report) on random and adversarial texts.
#pragma once

namespace veltrana {

enum class CoreShape {
  kRules,  // every step by the rules
  kScan,   // the scan, with the rules for what it hands back
};

}  // namespace veltrana
