// help_charts: writes the character charts of the help pages from the
// table providers, and the resource list of every help page.
//
//   help_charts SOURCE_HELP_FOLDER OUTPUT_FOLDER
//
// Each chart topic the settings catalogues and the conversion types name
// gets a page Charts/<Name>.html listing its scheme's keys and the
// characters they stand for; "Charts.html" lists the charts. A topic
// without a chart page, written here or by hand in the source folder,
// stops the build. OUTPUT_FOLDER/help.qrc lists the hand-written pages of
// the source folder and the generated ones under the prefix /help.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "AnsiMaps.h"
#include "ConversionTypes.h"
#include "KeySchemes.h"
#include "RemingtonTables.h"
#include "RomanizationTables.h"
#include "SortOrderTable.h"
#include "Sys.h"
#include "TessaronArray.h"
#include "VeltranaBack.h"

namespace veltrana {
namespace {

namespace fs = std::filesystem;

// One line of a chart: what is typed or stored, and the characters it
// stands for.
struct ChartLine {
  std::string key;
  std::vector<CodePoint> characters;
  // The characters are forms to choose from (a vowel and its sign), not
  // one sequence.
  bool alternatives = false;
};

struct Chart {
  std::string title;
  std::string keyHeader;
  std::string intro;
  // A long chart comes in sections, each with a heading; one unnamed
  // section otherwise.
  std::vector<std::pair<std::string, std::vector<ChartLine>>> sections;
};

// Escapes the four characters that would break element text or a double-quoted attribute; single
// quotes pass unchanged, so callers put its output only inside double quotes. Bytes are copied one
// by one, so UTF-8 sequences pass intact. Example: "a<b" becomes "a&lt;b".
std::string Html(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Gives space-separated U+ names of at least four hex digits, such as {0x915, 0x94D} giving
// "U+0915 U+094D". An empty list gives an empty text. The 16-byte buffer holds a space, "U+", up
// to eight hex digits and the terminator.
std::string CodeNames(const std::vector<CodePoint>& codes) {
  std::string names;
  for (const CodePoint code : codes) {
    char name[16];
    std::snprintf(name, sizeof name, "%sU+%04X", names.empty() ? "" : " ", static_cast<unsigned>(code));
    names += name;
  }
  return names;
}

// A key as text: a code point key as its character, a text key as it is.
std::string KeyText(const Key& key) {
  if (const auto* code = std::get_if<CodePoint>(&key)) return ScriptText({*code});
  return std::get<std::string>(key);
}

// Glyph bytes of an 8-bit font: each byte as its Latin-1 character and
// its number, since the font draws them otherwise.
std::string GlyphBytes(const Key& key) {
  std::string shown;
  std::string numbers;
  // Each byte of the key text is taken as the code point of the same number, 0 to 255, and its hex
  // number is listed after it. For example, the key text "A" gives "A (41)".
  for (const unsigned char byte : KeyText(key)) {
    shown += ScriptText({byte});
    char number[8];
    std::snprintf(number, sizeof number, "%s%02X", numbers.empty() ? "" : " ", byte);
    numbers += number;
  }
  return shown + " (" + numbers + ")";
}

// Appends only the parts that hold a value, in the order given, so a row with cp1 set and cp2
// empty gives a single character.
void AddPresent(std::vector<CodePoint>& codes, std::initializer_list<std::optional<CodePoint>> parts) {
  for (const auto& part : parts) {
    if (part) codes.push_back(*part);
  }
}

// Asks U8TOUNI for the array form and takes the CodePointArray alternative of its result.
std::vector<CodePoint> Codes(const std::string& text) {
  return std::get<tessaron::CodePointArray>(tessaron::U8TOUNI(text, tessaron::UNI_ARRAY, false, nullptr, true));
}

// ---- Charts of each kind of table ------------------------------------------------

std::vector<ChartLine> KeyTableLines(const KeyTable& table) {
  std::vector<ChartLine> lines;
  for (const auto& [key, row] : table) {
    // Vowel rows are marked as alternatives, so their two characters are shown as separate forms
    // rather than as one sequence.
    ChartLine line{KeyText(key), {}, row.action == kKeyVowel};
    AddPresent(line.characters, {row.cp1, row.cp2});
    // Rows that give no character are dropped, and so are line-break rows even when they have one.
    if (!line.characters.empty() && row.action != kKeyLineBreak) lines.push_back(line);
  }
  return lines;
}

std::vector<ChartLine> IsciiLines(const IsciiDecodingTable& table) {
  std::vector<ChartLine> lines;
  // Starts at 0x80 because, as the chart's intro says, the bytes below it are ASCII; the table's
  // size bounds the top. Each key is the byte in two hex digits.
  for (size_t byte = 0x80; byte < table.size(); ++byte) {
    const IsciiInRow& row = table[byte];
    char key[8];
    std::snprintf(key, sizeof key, "%02X", static_cast<unsigned>(byte));
    ChartLine line{key, {}};
    AddPresent(line.characters, {row.cp1, row.cp2, row.cp3});
    if (!line.characters.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<ChartLine> ScriptLines(Script script) {
  std::vector<ChartLine> lines;
  for (const BaseScriptRow& row : UNIBASESCRIPT()) {
    const ScriptCell& cell = row.Cell(script);
    // Cells that cannot be transformed, and cells with a missing or empty text, give no line.
    if (cell.type == CellType::kUntransformable || !cell.text || cell.text->empty()) continue;
    const std::vector<CodePoint> dev = Codes(row.devanagari);
    if (dev.empty() || dev.front() < 0x0900) continue;  // the rows every script keeps
    // The key column shows the row's Devanagari text followed by its code names, such as "X
    // (U+0915)", where X is that character.
    lines.push_back({row.devanagari + " (" + CodeNames(dev) + ")", Codes(*cell.text)});
  }
  return lines;
}

std::vector<ChartLine> RomanLines(const RomanTable& table) {
  std::vector<ChartLine> lines;
  for (const auto& [key, row] : table) {
    // Keeps only actions from kRomanOneCode through kRomanWordStart, which relies on their order
    // in the enum. Word-start rows are shown as alternatives.
    if (row.action < kRomanOneCode || row.action > kRomanWordStart) continue;
    ChartLine line{KeyText(key), {}, row.action == kRomanWordStart};
    AddPresent(line.characters, {row.c1, row.c2, row.c3});
    lines.push_back(line);
  }
  return lines;
}

std::vector<ChartLine> AsciiLines(int scheme) {
  std::vector<ChartLine> lines;
  for (const auto& [key, forms] : KEY2ASCIICHARS()) {
    // The scheme is a 0-based index into each key's forms. A key whose form is missing or empty in
    // this scheme gets no line.
    const auto& form = forms[static_cast<size_t>(scheme)];
    if (form && !form->empty()) lines.push_back({KeyText(key), Codes(*form)});
  }
  return lines;
}

// nRemType is the 1-based position in sys.aRemTypes, as AddRemingtonChart passes it.
std::vector<ChartLine> RemingtonLines(int nRemType) {
  std::vector<ChartLine> lines;
  for (const auto& [key, row] : RemingtonReadingTable(nRemType)) {
    ChartLine line{GlyphBytes(key), {}};
    AddPresent(line.characters, {row.a, row.b, row.c});
    // Only readings whose first character is at or above U+0900 are listed.
    if (!line.characters.empty() && line.characters.front() >= 0x0900) lines.push_back(line);
  }
  return lines;
}

std::vector<ChartLine> DevanagariLines() {
  std::vector<ChartLine> lines;
  for (const CodePoint code : BaseScriptOrder()) {
    // Follows BaseScriptOrder but keeps only the Unicode Devanagari block, U+0900 to U+097F. Each
    // line is keyed by its own code name.
    if (code >= 0x0900 && code <= 0x097F) lines.push_back({CodeNames({code}), {code}});
  }
  return lines;
}

std::vector<ChartLine> AnsiLines() {
  // The map holds only bytes that are read as some other code point. Every other byte stands for
  // the code point of its own number. From 0x20 through 0xFF, less 0x7F, that makes 223 lines.
  const CodeMap differing = ANSI2UNICHARS();
  std::vector<ChartLine> lines;
  for (CodePoint byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    const CodePoint* code = differing.find(Key{byte});
    char key[8];
    std::snprintf(key, sizeof key, "%02X", static_cast<unsigned>(byte));
    lines.push_back({key, {code ? *code : byte}});
  }
  return lines;
}

// The weighted characters in their sort order, those of one weight on one
// line.
std::vector<ChartLine> SortOrderLines() {
  // The std::map keeps the weights in ascending order, so the lines run from first to last in the
  // sort. Keys that are texts, and rows without a weight, are left out.
  std::map<int, std::vector<CodePoint>> byWeight;
  for (const auto& [key, row] : SORTUNIASCCHARS()) {
    const auto* code = std::get_if<CodePoint>(&key);
    if (code && row.sortClass == kSortWeighted && row.weight) byWeight[*row.weight].push_back(*code);
  }
  std::vector<ChartLine> lines;
  for (auto& [weight, codes] : byWeight) {
    std::sort(codes.begin(), codes.end());
    // The first column is the 1-based place, not the weight: weights 10, 20 and 35 give places 1,
    // 2 and 3. The characters of one weight are sorted by code point and shown as alternatives.
    lines.push_back({std::to_string(lines.size() + 1), codes, true});
  }
  return lines;
}

// Holds one section with an empty heading, so ChartPage writes no h2 for it.
Chart Single(std::string title, std::string keyHeader, std::string intro, std::vector<ChartLine> lines) {
  return {std::move(title), std::move(keyHeader), std::move(intro), {{"", std::move(lines)}}};
}

// ---- The charts by topic ------------------------------------------------------------

using Charts = std::map<std::string, Chart>;

// Charts are keyed by topic. The visit picks the page text by the kind of decoding: a key table,
// an ISCII table, or otherwise a script whose cells give the chart.
void AddKeySchemeCharts(Charts& charts) {
  for (const KeyScheme& scheme : KeySchemes()) {
    if (charts.count(scheme.chart)) continue;  // schemes may share a chart
    const std::string name = LessAmpersand(scheme.caption);
    Chart chart = std::visit(
        [&](const auto& decoding) -> Chart {
          using Decoding = std::decay_t<decltype(decoding)>;
          if constexpr (std::is_same_v<Decoding, KeyTableProvider>) {
            return Single(name + " chart", name + " key",
                          "The keys of the " + name +
                              " scheme and the Unicode Devanagari characters they stand for. "
                              "A vowel key shows two forms: the vowel, and its sign after a consonant.",
                          KeyTableLines(decoding()));
          } else if constexpr (std::is_same_v<Decoding, IsciiDecodingProvider>) {
            return Single("ISCII chart", "ISCII byte",
                          "The bytes of ISCII text above 7F and the Unicode Devanagari characters they stand for; the "
                          "bytes below 80 are ASCII.",
                          IsciiLines(decoding()));
          } else {
            return Single(name + " chart", "Unicode Devanagari",
                          "Each Unicode Devanagari character and the " + name +
                              " characters it is converted to and read back from.",
                          ScriptLines(decoding.script));
          }
        },
        scheme.decoding);
    charts.emplace(scheme.chart, std::move(chart));
  }
}

// forward.at throws std::out_of_range for a unit code that is missing from this map.
void AddRomanizationCharts(Charts& charts, const Sys& sys) {
  // clang-format off
  const std::map<std::string, RomanTable (*)()> forward = {
      {"IAST", OSTRIVAL2UNIIASTROMAN}, {"IASTCYR", OSTRIVAL2UNIIASTCYRILLIC},
      {"KOLKATA", OSTRIVAL2UNIKOLKATA}, {"HUNTER", OSTRIVAL2UNIHUNT}, {"IRPT", OSTRIVAL2UNIIRPT}};
  // clang-format on
  for (int i = 1; i <= sys.aUnitCodes.size(); ++i) {
    // The Sys lists are walked from 1 through their size. The same index picks a unit's code, type
    // and chart topic.
    const std::string name = LessAmpersand(sys.aUnitTypes[i]);
    // emplace leaves an existing entry in place, so a topic that a key scheme has already filled
    // keeps that chart.
    charts.emplace(sys.aUnitCharts[i],
                   Single(name + " chart", "Ostrival key",
                          "The Ostrival keys and the Unicode characters of the " + name + " they are written as.",
                          RomanLines(forward.at(sys.aUnitCodes[i])())));
  }
  for (int i = 1; i <= sys.aTranCodes.size(); ++i) {
    const std::string name = LessAmpersand(sys.aTranTypes[i]);
    // i - 1 turns the 1-based list position into the 0-based index of the forms in KEY2ASCIICHARS.
    charts.emplace(sys.aTranCharts[i], Single(name + " romanization chart", "Ostrival key",
                                              "The Ostrival keys and their " + name + " forms.", AsciiLines(i - 1)));
  }
}

void AddRemingtonChart(Charts& charts, const std::string& topic, const Sys& sys) {
  // All the Remington types go on one page, one section each, in the order of sys.aRemTypes.
  Chart chart{"Remington chart",
              "Glyph bytes",
              "The glyph bytes of the Remington (typewriter layout) fonts and the Unicode Devanagari characters they "
              "are read as. "
              "The bytes are shown as their Latin-1 characters and their numbers, since each font draws them as its "
              "own glyphs.",
              {}};
  for (int i = 1; i <= sys.aRemTypes.size(); ++i) {
    chart.sections.emplace_back(LessAmpersand(sys.aRemTypes[i]), RemingtonLines(i));
  }
  charts.emplace(topic, std::move(chart));
}

// The fixed chart topic of a conversion type's side.
std::string TopicOf(std::string_view code, ChartRef ConversionType::*side) {
  // The member pointer selects which side is searched, inChart or outChart. The first type with
  // the code and a fixed topic gives it.
  for (const ConversionType& type : ConversionTypes()) {
    if (type.code == code && (type.*side).topic) return (type.*side).topic;
  }
  std::fprintf(stderr, "help_charts: no fixed chart topic for %s\n", std::string(code).c_str());
  // Exits with status 1, which stops the build.
  std::exit(1);
}

// Every chart topic the program can open.
std::set<std::string> ChartTopics(const Sys& sys) {
  // A side with a fixed topic adds it. Otherwise every topic in the Sys list that its member
  // pointer names is added. The set drops duplicates.
  std::set<std::string> topics;
  for (const ConversionType& type : ConversionTypes()) {
    for (const ChartRef* ref : {&type.inChart, &type.outChart}) {
      if (ref->topic) {
        topics.insert(ref->topic);
      } else {
        for (const std::string& topic : sys.*ref->list) topics.insert(topic);
      }
    }
  }
  // cChartHelp is the topic of the index page itself, which Run skips when it checks topics for
  // pages.
  topics.insert(sys.cChartHelp);
  return topics;
}

// ---- Writing ------------------------------------------------------------------------

std::string PagePath(const std::string& topic) {
  // Backslashes become slashes, so the topic "Charts\X" gives "Charts/X.html". That text serves
  // both as the file path under the output folder and as the resource alias.
  std::string path = topic;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path + ".html";
}

// The title is escaped, but the body is inserted as it stands, so callers pass finished HTML.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Html(title) +
         "</title></head>\n<body>\n<h1>" + Html(title) + "</h1>\n" + body + "</body></html>\n";
}

// The characters of a line: a sequence as one text, forms to choose from
// one by one.
std::string CharactersText(const ChartLine& line) {
  // Alternatives are joined by " / ", so two forms A and B give "A / B". A sequence is joined into
  // one text.
  if (!line.alternatives) return ScriptText(line.characters);
  std::string text;
  for (const CodePoint code : line.characters) text += (text.empty() ? "" : " / ") + ScriptText({code});
  return text;
}

std::string ChartPage(const Chart& chart) {
  std::ostringstream body;
  body << "<p>" << Html(chart.intro) << "</p>\n";
  for (const auto& [heading, lines] : chart.sections) {
    if (!heading.empty()) body << "<h2>" << Html(heading) << "</h2>\n";
    body << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr><th>" << Html(chart.keyHeader)
         << "</th><th>Characters</th><th>Code points</th></tr>\n";
    for (const ChartLine& line : lines) {
      body << "<tr><td>" << Html(line.key) << "</td><td>" << Html(CharactersText(line)) << "</td><td>"
           << CodeNames(line.characters) << "</td></tr>\n";
    }
    body << "</table>\n";
  }
  // The links go one folder up, which fits a chart page that lies one folder below the index and
  // the contents page.
  body << "<p><a href=\"../Charts.html\">All charts</a> &middot; <a href=\"../Contents.html\">Contents</a></p>\n";
  return Page(chart.title, body.str());
}

// The title of a hand-written page, as it stands in the page's HTML, which
// its chart link shows.
std::string PageTitle(const fs::path& page) {
  // Reads the whole file as bytes.
  std::ifstream file(page, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t start = text.find("<title>");
  const size_t end = text.find("</title>");
  // A page without both tags, or with "</title>" before "<title>", ends the run with status 1.
  if (start == std::string::npos || end == std::string::npos || end < start) {
    std::fprintf(stderr, "help_charts: %s has no title\n", page.string().c_str());
    std::exit(1);
  }
  // 7 is the length of "<title>". The title is returned as raw HTML and is not escaped again where
  // the index shows it.
  return text.substr(start + 7, end - start - 7);
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The stream state is checked only after writing, so a failure to open or to write both end the
  // run with status 1.
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) {
    std::fprintf(stderr, "help_charts: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
}

int Run(const fs::path& source, const fs::path& output) {
  const Sys sys(false);
  Charts charts;
  // The order matters because emplace keeps the first chart of a topic: key schemes come first,
  // then the romanizations, then the fixed topics.
  AddKeySchemeCharts(charts);
  AddRomanizationCharts(charts, sys);
  AddRemingtonChart(charts, TopicOf("REM2UNIDEV", &ConversionType::inChart), sys);
  charts.emplace(TopicOf("KEY2UNIDEV", &ConversionType::outChart),
                 Single("Unicode Devanagari chart", "Code point",
                        "The Unicode Devanagari characters the conversions know.", DevanagariLines()));
  charts.emplace(TopicOf("SORTUNIASC", &ConversionType::inChart),
                 Single("Sort order chart", "Place",
                        "The order in which the line sort compares characters, from first to last; the characters of "
                        "one line count as equal. Blanks, punctuation, accents, dandas and the joiners are passed "
                        "over; any character not listed is replaced by \"?\".",
                        SortOrderLines()));
  charts.emplace(
      TopicOf("ENCODE2KEY", &ConversionType::inChart),
      Single("ANSI chart", "Byte", "The bytes of ANSI (Windows-1252) text and the Unicode characters they are read as.",
             AnsiLines()));

  // Aliases are paths relative to the source folder with forward slashes. A generated page with
  // the same path later replaces the hand-written one here.
  std::map<std::string, fs::path> pages;  // resource path -> file
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (entry.path().extension() == ".html") pages[fs::relative(entry.path(), source).generic_string()] = entry.path();
  }
  std::ostringstream index;
  index << "<p>Each chart lists the keys or characters of a scheme and the characters they stand for.</p>\n<ul>\n";
  for (const auto& [topic, chart] : charts) {
    // Every generated chart is written and registered under its alias, including charts that no
    // topic refers to.
    const fs::path file = output / PagePath(topic);
    Write(file, ChartPage(chart));
    pages[PagePath(topic)] = file;
  }
  // The index lists the charts by their captions, in the order of the captions.
  std::map<std::string, std::string> links;  // caption -> page
  for (const std::string& topic : ChartTopics(sys)) {
    if (topic == sys.cChartHelp) continue;
    // The run stops with status 1 before the index and help.qrc are written. Chart pages written
    // above stay on disk.
    if (!pages.count(PagePath(topic))) {
      std::fprintf(stderr, "help_charts: the chart topic %s has no page\n", topic.c_str());
      return 1;
    }
    const auto chart = charts.find(topic);
    // A generated chart's title is escaped here. A hand-written page's title is already HTML. Two
    // topics with the same caption keep only the later link in set order.
    links[chart != charts.end() ? Html(chart->second.title) : PageTitle(pages.at(PagePath(topic)))] = PagePath(topic);
  }
  for (const auto& [caption, page] : links) {
    // The caption is written as it stands, since it was escaped or taken as HTML above.
    index << "<li><a href=\"" << Html(page) << "\">" << caption << "</a></li>\n";
  }
  index << "</ul>\n<p><a href=\"Contents.html\">Contents</a></p>\n";
  const fs::path indexFile = output / PagePath(sys.cChartHelp);
  Write(indexFile, Page("Character charts", index.str()));
  // The index is registered so that help.qrc lists it too.
  pages[PagePath(sys.cChartHelp)] = indexFile;

  std::ostringstream qrc;
  qrc << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/help\">\n";
  // Entries come out sorted by alias. Absolute file paths let the resource compiler find the files
  // wherever help.qrc lies.
  for (const auto& [alias, file] : pages) {
    qrc << "<file alias=\"" << Html(alias) << "\">" << Html(fs::absolute(file).string()) << "</file>\n";
  }
  qrc << "</qresource>\n</RCC>\n";
  Write(output / "help.qrc", qrc.str());
  return 0;
}

}  // namespace
}  // namespace veltrana

int main(int argc, char** argv) {
  // A wrong argument count returns 2, apart from the status 1 that a failed build step gives.
  if (argc != 3) {
    std::fprintf(stderr, "usage: help_charts SOURCE_HELP_FOLDER OUTPUT_FOLDER\n");
    return 2;
  }
  return veltrana::Run(argv[1], argv[2]);
}
