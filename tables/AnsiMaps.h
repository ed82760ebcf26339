// The ANSI character maps: maps between a byte and a code point that hold
// only the pairs that differ from identity; every byte or code point from 0
// to 255 that a map does not list stands for itself.
#pragma once

#include "TableModel.h"

namespace veltrana {

using CodeMap = KeyedMap<CodePoint>;

// Byte to code point, for reading ANSI text (31 rows).
CodeMap ANSI2UNICHARS();
// Code point to byte, for writing ANSI text (32 rows).
CodeMap UNI2ANSICHARS();

}  // namespace veltrana
