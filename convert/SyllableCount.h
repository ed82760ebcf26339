// Conversion type 13: counting the syllables of a Unicode Devanagari text.
#pragma once

#include "Sys.h"

namespace veltrana {

// Counts the syllables of the input (an independent vowel or a consonant
// that keeps its vowel is one syllable) and writes the counts into the
// output where nSylDType says: before each danda, with a count per verse
// before each double danda (1), before each Devanagari numeral (2) or
// before each line break (3), and a grand total at the end. With lSylCType
// the input is copied around the counts; without it the output holds only
// the counts and the line breaks. Characters that are not Devanagari text
// are reported as invalid and get no mark.
void SYLCOUNT(Sys& oSys);

}  // namespace veltrana
