// The conversion types, one row each: code, caption, help topic, charts,
// subtype label parts, input form, report and output-file rules, console
// subcodes and the console help page. The settings object's conversion
// catalogues, the engine's labels and formats, the console program and the
// type window all read these rows; the engine binds each row's routine by
// its code.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "Sys.h"

namespace veltrana {

// Where a chart topic comes from: a fixed topic, or a catalogue list read
// at the conversion's selector.
struct ChartRef {
  const char* topic = nullptr;
  List<std::string> SysCatalogues::*list = nullptr;
  int Sys::*selector = nullptr;
};

// Up to three subtype label parts; unused ones are empty.
using SubtypeParts = std::array<std::string, 3>;

using CodeList = List<std::string> SysCatalogues::*;

// One console subcode of a type. `header` names it in the help page
// ("subcode", "subcode2", ...) and gives its switch (/S, /S2, ...). A
// subcode with codes is looked up in them (its help table shows the
// captions, or for a flag the option caption and its negation); one
// without is taken as it is and shown as a parameter with `meaning`.
struct Subcode {
  using Setter = void (*)(Sys& s, int index, const std::string& subcode);

  std::string_view header;
  CodeList codes = nullptr;
  CodeList captions = nullptr;
  std::string SysCatalogues::*option = nullptr;
  std::string_view meaning;
  Setter set = nullptr;  // index: the position in `codes`, 0 when not looked up
};

struct ConversionType {
  const char* code;     // aConvCodes: the routine's name
  const char* caption;  // aConvTypes
  const char* page;     // aConvPages
  ChartRef inChart;
  ChartRef outChart;
  SubtypeParts (*subtypeParts)(const Sys& s);
  // Sets lInUni and cInFont; a selector outside its values leaves them.
  void (*inputForm)(Sys& s);
  bool lErrGen = true;
  bool lOutFileR = false;
  // The routine takes UTF-8 input as read, whether or not it decodes: it
  // reads the bytes as they stand and reports those that do not decode.
  bool keepsUtf8Input = false;
  // The type reports on its input instead of converting it (the query): it
  // judges an RTF input itself, and the console prints its report where no
  // output file is given.
  bool describesInput = false;
  std::array<Subcode, 3> subcodes;  // the required ones first; unused ones have no header
  // The console help page: whether it lists the output file (the error file
  // is listed where the type makes a report), and whether its command form
  // fits on one line.
  bool helpOutFile = true;
  bool helpOneLine = false;
  const char* subtypeLabel;  // the type window's label of the subtype text; nullptr: none

  int RequiredSubcodes() const;
};

// The rows in type order: row n describes nConvType n + 1.
std::span<const ConversionType> ConversionTypes();

// The row of nConvType; nullptr outside the types.
const ConversionType* ConversionTypeOf(int nConvType);

// The nConvType of a row.
int ConversionTypeNumber(const ConversionType& type);

}  // namespace veltrana
