// The plain reference of the key-scheme decoder of type 1: key text to code
// points by greedy longest match over the table's rows, each row carried out
// by its action. A bad byte leaves the error mark "?" in the pending syllable.
#pragma once

#include <string_view>
#include <vector>

#include "KeySchemeTables.h"

namespace veltrana {

std::vector<CodePoint> ReferenceKeyDecoding(const KeyTable& table, bool hindi, std::string_view input);

}  // namespace veltrana
