/*
 * Converts HTML text to Unicode and back. HTMLTOUNI decodes the source bytes in the encoding
 * UNITYPE detects (DecodeSource) and feeds each code point to an HtmlMachine in reading mode. The
 * machine drops tags, comments and script bodies, resolves character references and turns some
 * tags into line breaks, indents, list markers, quotes and tabs; the collected codes are then
 * written in the target format. ISHTML runs the same machine in checking mode over plain steps and
 * reports whether anything malformed was met. UNITOHTML goes the other way, writing each line as a
 * paragraph, table row or break, with HTMLCHAR escaping characters through the entity map.
 */
#include "TessaronHtml.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "TessaronArray.h"
#include "TessaronBytes.h"
#include "TessaronRtf.h"
#include "TessaronU16.h"
#include "TessaronU8.h"

namespace tessaron {
namespace {

using detail::HexDigitValue;
using detail::IsDigit;
using detail::IsLetter;

// One row of the entity table: the full reference text, with its '&' and ';', and its code point.
struct EntityRow {
  std::string_view name;
  int64_t code;
};

// "&quot;", "&amp;", "&lt;", "&gt;", then "&nbsp;" to "&yuml;" (U+00A0 to
// U+00FF), then the other special and symbol references of HTML 4.01.
// clang-format off
constexpr EntityRow kEntities[] = {
    {"&quot;", 34},     {"&amp;", 38},      {"&lt;", 60},        {"&gt;", 62},
    {"&nbsp;", 160},    {"&iexcl;", 161},   {"&cent;", 162},     {"&pound;", 163},
    {"&curren;", 164},  {"&yen;", 165},     {"&brvbar;", 166},   {"&sect;", 167},
    {"&uml;", 168},     {"&copy;", 169},    {"&ordf;", 170},     {"&laquo;", 171},
    {"&not;", 172},     {"&shy;", 173},     {"&reg;", 174},      {"&macr;", 175},
    {"&deg;", 176},     {"&plusmn;", 177},  {"&sup2;", 178},     {"&sup3;", 179},
    {"&acute;", 180},   {"&micro;", 181},   {"&para;", 182},     {"&middot;", 183},
    {"&cedil;", 184},   {"&sup1;", 185},    {"&ordm;", 186},     {"&raquo;", 187},
    {"&frac14;", 188},  {"&frac12;", 189},  {"&frac34;", 190},   {"&iquest;", 191},
    {"&Agrave;", 192},  {"&Aacute;", 193},  {"&Acirc;", 194},    {"&Atilde;", 195},
    {"&Auml;", 196},    {"&Aring;", 197},   {"&AElig;", 198},    {"&Ccedil;", 199},
    {"&Egrave;", 200},  {"&Eacute;", 201},  {"&Ecirc;", 202},    {"&Euml;", 203},
    {"&Igrave;", 204},  {"&Iacute;", 205},  {"&Icirc;", 206},    {"&Iuml;", 207},
    {"&ETH;", 208},     {"&Ntilde;", 209},  {"&Ograve;", 210},   {"&Oacute;", 211},
    {"&Ocirc;", 212},   {"&Otilde;", 213},  {"&Ouml;", 214},     {"&times;", 215},
    {"&Oslash;", 216},  {"&Ugrave;", 217},  {"&Uacute;", 218},   {"&Ucirc;", 219},
    {"&Uuml;", 220},    {"&Yacute;", 221},  {"&THORN;", 222},    {"&szlig;", 223},
    {"&agrave;", 224},  {"&aacute;", 225},  {"&acirc;", 226},    {"&atilde;", 227},
    {"&auml;", 228},    {"&aring;", 229},   {"&aelig;", 230},    {"&ccedil;", 231},
    {"&egrave;", 232},  {"&eacute;", 233},  {"&ecirc;", 234},    {"&euml;", 235},
    {"&igrave;", 236},  {"&iacute;", 237},  {"&icirc;", 238},    {"&iuml;", 239},
    {"&eth;", 240},     {"&ntilde;", 241},  {"&ograve;", 242},   {"&oacute;", 243},
    {"&ocirc;", 244},   {"&otilde;", 245},  {"&ouml;", 246},     {"&divide;", 247},
    {"&oslash;", 248},  {"&ugrave;", 249},  {"&uacute;", 250},   {"&ucirc;", 251},
    {"&uuml;", 252},    {"&yacute;", 253},  {"&thorn;", 254},    {"&yuml;", 255},
    {"&OElig;", 338},   {"&oelig;", 339},   {"&Scaron;", 352},   {"&scaron;", 353},
    {"&Yuml;", 376},    {"&circ;", 710},    {"&tilde;", 732},    {"&ensp;", 8194},
    {"&emsp;", 8195},   {"&thinsp;", 8201}, {"&zwnj;", 8204},    {"&zwj;", 8205},
    {"&lrm;", 8206},    {"&rlm;", 8207},    {"&ndash;", 8211},   {"&mdash;", 8212},
    {"&lsquo;", 8216},  {"&rsquo;", 8217},  {"&sbquo;", 8218},   {"&ldquo;", 8220},
    {"&rdquo;", 8221},  {"&bdquo;", 8222},  {"&dagger;", 8224},  {"&Dagger;", 8225},
    {"&permil;", 8240}, {"&lsaquo;", 8249}, {"&rsaquo;", 8250},  {"&euro;", 8364},
    {"&fnof;", 402},    {"&Alpha;", 913},   {"&Beta;", 914},     {"&Gamma;", 915},
    {"&Delta;", 916},   {"&Epsilon;", 917}, {"&Zeta;", 918},     {"&Eta;", 919},
    {"&Theta;", 920},   {"&Iota;", 921},    {"&Kappa;", 922},    {"&Lambda;", 923},
    {"&Mu;", 924},      {"&Nu;", 925},      {"&Xi;", 926},       {"&Omicron;", 927},
    {"&Pi;", 928},      {"&Rho;", 929},     {"&Sigma;", 931},    {"&Tau;", 932},
    {"&Upsilon;", 933}, {"&Phi;", 934},     {"&Chi;", 935},      {"&Psi;", 936},
    {"&Omega;", 937},   {"&alpha;", 945},   {"&beta;", 946},     {"&gamma;", 947},
    {"&delta;", 948},   {"&epsilon;", 949}, {"&zeta;", 950},     {"&eta;", 951},
    {"&theta;", 952},   {"&iota;", 953},    {"&kappa;", 954},    {"&lambda;", 955},
    {"&mu;", 956},      {"&nu;", 957},      {"&xi;", 958},       {"&omicron;", 959},
    {"&pi;", 960},      {"&rho;", 961},     {"&sigmaf;", 962},   {"&sigma;", 963},
    {"&tau;", 964},     {"&upsilon;", 965}, {"&phi;", 966},      {"&chi;", 967},
    {"&psi;", 968},     {"&omega;", 969},   {"&thetasym;", 977}, {"&upsih;", 978},
    {"&piv;", 982},     {"&bull;", 8226},   {"&hellip;", 8230},  {"&prime;", 8242},
    {"&Prime;", 8243},  {"&oline;", 8254},  {"&frasl;", 8260},   {"&weierp;", 8472},
    {"&image;", 8465},  {"&real;", 8476},   {"&trade;", 8482},   {"&alefsym;", 8501},
    {"&larr;", 8592},   {"&uarr;", 8593},   {"&rarr;", 8594},    {"&darr;", 8595},
    {"&harr;", 8596},   {"&crarr;", 8629},  {"&lArr;", 8656},    {"&uArr;", 8657},
    {"&rArr;", 8658},   {"&dArr;", 8659},   {"&hArr;", 8660},    {"&forall;", 8704},
    {"&part;", 8706},   {"&exist;", 8707},  {"&empty;", 8709},   {"&nabla;", 8711},
    {"&isin;", 8712},   {"&notin;", 8713},  {"&ni;", 8715},      {"&prod;", 8719},
    {"&sum;", 8721},    {"&minus;", 8722},  {"&lowast;", 8727},  {"&radic;", 8730},
    {"&prop;", 8733},   {"&infin;", 8734},  {"&ang;", 8736},     {"&and;", 8743},
    {"&or;", 8744},     {"&cap;", 8745},    {"&cup;", 8746},     {"&int;", 8747},
    {"&there4;", 8756}, {"&sim;", 8764},    {"&cong;", 8773},    {"&asymp;", 8776},
    {"&ne;", 8800},     {"&equiv;", 8801},  {"&le;", 8804},      {"&ge;", 8805},
    {"&sub;", 8834},    {"&sup;", 8835},    {"&nsub;", 8836},    {"&sube;", 8838},
    {"&supe;", 8839},   {"&oplus;", 8853},  {"&otimes;", 8855},  {"&perp;", 8869},
    {"&sdot;", 8901},   {"&lceil;", 8968},  {"&rceil;", 8969},   {"&lfloor;", 8970},
    {"&rfloor;", 8971}, {"&lang;", 9001},   {"&rang;", 9002},    {"&loz;", 9674},
    {"&spades;", 9824}, {"&clubs;", 9827},  {"&hearts;", 9829},  {"&diams;", 9830},
};
// clang-format on

// The entries of an entity map, one per row of the table, in its order.
template <class Map, class MakeEntry>
std::vector<typename Map::Entry> EntityEntries(MakeEntry&& makeEntry) {
  // makeEntry decides which field of a row becomes the key, so the same table feeds both the
  // name-to-code and the code-to-name maps.
  std::vector<typename Map::Entry> entries;
  entries.reserve(std::size(kEntities));
  for (const EntityRow& row : kEntities) entries.push_back(makeEntry(row));
  return entries;
}

// Space, every C0 control, DEL and every C1 control count as white space, so a tab (9) or 0x85
// collapses like a space outside "pre".
bool IsWhitespace(int64_t b) { return (b >= 0x00 && b <= 0x20) || (b >= 0x7F && b <= 0x9F); }

// Only ASCII A to Z are folded; any other value is cast back unchanged.
char Lower(int64_t b) { return static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b); }

// ASCII lowering, used to match tag names and the script end tag whatever their case.
std::string Lowered(std::string_view text) {
  std::string out;
  for (const char c : text) out += Lower(c);
  return out;
}

// Numeric references saturate here.
constexpr int64_t kMaxReference = INT32_MAX;

// What Act does when a tag in kTags ends.
enum class TagAction {
  LineBreak,
  Indent,
  Rule,
  BulletList,
  NumberedList,
  EndList,
  ListItem,
  Preformatted,
  EndPreformatted,
  Quote,
  EndRow,
  Row,
  Cell,
  Title,
  EndTitle,
  Script,
};

struct TagRow {
  std::string_view name;
  TagAction action;
};

// Names are matched after ASCII lowering, and a closing tag keeps its '/'. "blockquote" indents
// while "/blockquote" only breaks the line, and "table" and "/table" only end a row. A tag not
// listed produces no output.
constexpr TagRow kTags[] = {
    {"br", TagAction::LineBreak},      {"p", TagAction::LineBreak},
    {"div", TagAction::LineBreak},     {"center", TagAction::LineBreak},
    {"dt", TagAction::LineBreak},      {"h1", TagAction::LineBreak},
    {"h2", TagAction::LineBreak},      {"h3", TagAction::LineBreak},
    {"h4", TagAction::LineBreak},      {"h5", TagAction::LineBreak},
    {"h6", TagAction::LineBreak},      {"/blockquote", TagAction::LineBreak},
    {"blockquote", TagAction::Indent}, {"dd", TagAction::Indent},
    {"hr", TagAction::Rule},           {"ul", TagAction::BulletList},
    {"ol", TagAction::NumberedList},   {"/ul", TagAction::EndList},
    {"/ol", TagAction::EndList},       {"li", TagAction::ListItem},
    {"pre", TagAction::Preformatted},  {"/pre", TagAction::EndPreformatted},
    {"q", TagAction::Quote},           {"/q", TagAction::Quote},
    {"table", TagAction::EndRow},      {"/tr", TagAction::EndRow},
    {"/table", TagAction::EndRow},     {"tr", TagAction::Row},
    {"td", TagAction::Cell},           {"th", TagAction::Cell},
    {"title", TagAction::Title},       {"/title", TagAction::EndTitle},
    {"script", TagAction::Script},
};

// Linear search; a name that is not listed gives nullopt and the tag is dropped.
std::optional<TagAction> FindTag(std::string_view name) {
  for (const TagRow& row : kTags) {
    if (row.name == name) return row.action;
  }
  return std::nullopt;
}

// The state machine of the HTML reader. In reading mode it collects the
// text's code points in `codes`; in checking mode it emits nothing and
// notes in `wellFormed` whether any malformed construct was met.
class HtmlMachine {
 public:
  enum class Mode { Read, Check };

  // keepTitle decides whether text read between "title" and "/title" reaches `codes`.
  HtmlMachine(Mode mode, bool keepTitle) : mode_(mode), keepTitle_(keepTitle) {}

  // Filled only in reading mode, and only once Finish has flushed a pending reference or '<'.
  CodePointArray codes;
  // Starts true and is cleared by any Flag; nothing sets it back.
  bool wellFormed = true;

  // One decoded code point of the source.
  void Code(int64_t code) {
    // In reading mode a held high surrogate is joined with whatever code follows. In checking mode
    // it is joined only with a low surrogate; otherwise the text is flagged and the following code
    // is handled on its own.
    if (heldHigh_) {
      const int64_t high = *std::exchange(heldHigh_, std::nullopt);
      if (mode_ == Mode::Read) {
        code = SURRTOUPCODE(high, code);
      } else if (IsLowSurrogate(code)) {
        code = SURRTOUPCODE(high, code);
      } else {
        Flag();
      }
    }
    // A high surrogate waits for the next code. All markup characters and white space lie at or
    // below 0x9F and go through the byte states; higher codes go to Wide. A negative code matches
    // neither branch and is ignored.
    if (IsHighSurrogate(code)) {
      heldHigh_ = code;
    } else if (code >= 0 && code <= 0x9F) {
      Byte(code);
    } else if (code > 0x9F) {
      Wide(code);
    }
  }

  // The end of the text.
  void Finish() {
    // Ending in any state but Text, or with a high surrogate still held, counts as malformed. An
    // open reference is resolved and a lone trailing '<' is written as text; a tag, comment or
    // script cut off by the end yields nothing.
    if (state_ != State::Text || heldHigh_) Flag();
    if (state_ == State::Reference) Resolve();
    if (state_ == State::AfterLt) Emit('<');
  }

 private:
  enum class State {
    Text,
    AfterLt,
    TagName,
    InTag,
    AttributeName,
    AfterEquals,
    AttributeValue,
    Comment,
    Script,
    ScriptEnd,
    Reference,
  };
  // What has been read after '&': nothing special yet, "#", or "#x" / "#X".
  enum class Prefix { Amp, Hash, HashX };

  void Flag() { wellFormed = false; }

  // visible_ follows the last code passed here, even one held back by title mode: true for a
  // printable character, false for space and controls. InText relies on it to turn a run of white
  // space into one space, so "a \t b" becomes "a b" and leading white space is dropped.
  void Emit(int64_t code) {
    if (mode_ == Mode::Check) return;
    if (ISUNICHAR(code) && (!titleMode_ || keepTitle_)) codes.push_back(static_cast<int32_t>(code));
    visible_ = code > 32 && !(code >= 127 && code <= 159);
  }

  // Each byte is emitted as a code from 0 to 255; used for fixed markup such as "\r\n" and for
  // references written back as they were read.
  void EmitText(std::string_view text) {
    for (const char c : text) Emit(static_cast<unsigned char>(c));
  }

  // A code above U+009F.
  void Wide(int64_t code) {
    // A code above U+009F is never markup. In a tag name it is flagged and ends the name; right
    // after '=' it starts an unquoted value; in a value, comment or script it is swallowed; in a
    // script end candidate it breaks the match; and it ends an open reference as malformed before
    // being emitted as text.
    switch (state_) {
      case State::Text: return Emit(code);
      case State::AfterLt:
        Flag();
        Emit('<');
        Emit(code);
        state_ = State::Text;
        return;
      case State::TagName:
      case State::AttributeName:
        Flag();
        state_ = State::InTag;
        return;
      case State::InTag: return Flag();
      case State::AfterEquals:
        quote_ = 0;
        state_ = State::AttributeValue;
        return;
      case State::ScriptEnd:
        endText_.clear();
        state_ = State::Script;
        return;
      case State::Reference:
        Flag();
        Resolve();
        state_ = State::Text;
        return Emit(code);
      case State::AttributeValue:  // the code belongs to the value
      case State::Comment:
      case State::Script: return;
    }
  }

  void Byte(int64_t b) {
    switch (state_) {
      case State::Text: return InText(b);
      case State::AfterLt: return AfterLt(b);
      case State::TagName: return InTagName(b);
      case State::InTag: return InTag(b);
      case State::AttributeName: return InAttributeName(b);
      case State::AfterEquals: return AfterEquals(b);
      case State::AttributeValue: return InAttributeValue(b);
      case State::Comment: return InComment(b);
      case State::Script: return InScript(b);
      case State::ScriptEnd: return InScriptEnd(b);
      case State::Reference: return InReference(b);
    }
  }

  // Outside "pre" white space is collapsed through visible_. A stray '>' is flagged but still kept
  // as text.
  void InText(int64_t b) {
    if (b == '<') return EnterTag();
    if (b == '&') return StartReference();
    if (IsWhitespace(b)) {
      if (preformatted_) return Emit(b);
      if (visible_) Emit(' ');
      return;
    }
    if (b == '>') Flag();
    Emit(b);
  }

  void EnterTag() {
    state_ = State::AfterLt;
    tagName_.clear();
  }

  // In reading mode a name must start with a letter or '!'; in checking mode any byte that is not
  // special may start one. '/' is kept as the first character of the name, so closing tags match
  // "/ul" and the like. Otherwise the '<' was text: "<<" is flagged, the first '<' is not emitted
  // and the second may still open a tag; "<>" is flagged and yields nothing; "< " keeps '<' and
  // collapses the space.
  void AfterLt(int64_t b) {
    const bool special = b == '<' || b == '>' || b == '/' || IsWhitespace(b);
    const bool startsName = mode_ == Mode::Read ? IsLetter(b) || b == '!' : !special;
    if (startsName || b == '/') {
      tagName_ = static_cast<char>(b);
      state_ = State::TagName;
      return;
    }
    if (special) Flag();
    if (b == '<') return;
    state_ = State::Text;
    if (b == '>') return;
    Emit('<');
    if (IsWhitespace(b)) return InText(b);
    Emit(b);
  }

  // '/' or white space ends the name. Once the name reads exactly "!--" the comment state takes
  // over; other names beginning with '!' simply match no tag.
  void InTagName(int64_t b) {
    if (b == '>') return EndTag();
    if (b == '<') return UnexpectedLt();
    if (b == '/' || IsWhitespace(b)) {
      state_ = State::InTag;
      return;
    }
    tagName_ += static_cast<char>(b);
    if (tagName_ == "!--") {
      state_ = State::Comment;
      dashSeen_ = false;
    }
  }

  // A '<' inside a tag abandons that tag without acting on it and starts a new one.
  void UnexpectedLt() {
    Flag();
    EnterTag();
  }

  void InTag(int64_t b) {
    if (b == '>') return EndTag();
    if (b == '<') return UnexpectedLt();
    // Any other byte begins an attribute name; '/' and white space between attributes are skipped.
    if (b != '/' && !IsWhitespace(b)) state_ = State::AttributeName;
  }

  // White space after an attribute name is flagged, so only an attribute with no value placed just
  // before '>' or '/' passes unflagged.
  void InAttributeName(int64_t b) {
    if (b == '>') return EndTag();
    if (b == '<') return UnexpectedLt();
    if (IsWhitespace(b)) Flag();
    if (b == '/' || IsWhitespace(b)) state_ = State::InTag;
    if (b == '=') state_ = State::AfterEquals;
  }

  // A missing value ('>', '/' or white space right after '=') is flagged. The opening quote is
  // remembered; any other byte is the first byte of an unquoted value.
  void AfterEquals(int64_t b) {
    if (b == '>' || b == '/' || IsWhitespace(b)) Flag();
    if (b == '>') return EndTag();
    if (b == '<') return UnexpectedLt();
    if (b == '/') {
      state_ = State::InTag;
    } else if (!IsWhitespace(b)) {
      quote_ = b == '"' || b == '\'' ? static_cast<char>(b) : 0;
      state_ = State::AttributeValue;
    }
  }

  // A quoted value ends only at its own quote, so '>' and '<' inside it belong to the value. An
  // unquoted value ends at white space or at '>', which also ends the whole tag.
  void InAttributeValue(int64_t b) {
    if (quote_ != 0) {
      if (b == quote_) state_ = State::InTag;
      return;
    }
    if (IsWhitespace(b)) state_ = State::InTag;
    if (b == '>') EndTag();
  }

  // Two dashes leave the comment for the tag state, where the following '>' ends it through EndTag
  // with the name "!--", which matches no tag. '<', '>', '/' and white space do not reset
  // dashSeen_, so "- -" also closes the comment. Trace "<!-- x -->": after "x" the first '-' sets
  // dashSeen_, the second leaves the comment, and '>' ends it.
  void InComment(int64_t b) {
    if (b == '-') {
      if (dashSeen_) state_ = State::InTag;
      dashSeen_ = !dashSeen_;
    } else if (b != '<' && b != '>' && b != '/' && !IsWhitespace(b)) {
      dashSeen_ = false;
    }
  }

  // A script body is skipped; only '<' is looked at, as the possible start of the end tag.
  void InScript(int64_t b) {
    if (b != '<') return;
    endText_.assign(1, '<');
    state_ = State::ScriptEnd;
  }

  // Bytes from '<' to '>' are gathered and compared, lowered, with "</script>". White space or '<'
  // drops the candidate, so "</script >" does not end the script.
  void InScriptEnd(int64_t b) {
    if (b == '>') {
      endText_ += '>';
      state_ = Lowered(endText_) == "</script>" ? State::Text : State::Script;
    } else if (b == '<' || IsWhitespace(b)) {
      endText_.clear();
      state_ = State::Script;
    } else {
      endText_ += static_cast<char>(b);
    }
  }

  // read_ keeps every byte from the '&' on, so a reference that cannot be resolved is written back
  // exactly as it was read.
  void StartReference() {
    state_ = State::Reference;
    prefix_ = Prefix::Amp;
    body_.clear();
    read_.assign(1, '&');
  }

  // A named reference takes letters, and digits after its first character; '#' is accepted only
  // first. A decimal reference takes an 'x' or 'X' first and then digits; a hex reference takes
  // only hex digits.
  bool ContinuesReference(int64_t b) const {
    switch (prefix_) {
      case Prefix::Amp: return (body_.empty() && b == '#') || IsLetter(b) || (!body_.empty() && IsDigit(b));
      case Prefix::Hash: return (body_.empty() && (b == 'x' || b == 'X')) || IsDigit(b);
      case Prefix::HashX: return HexDigitValue(b) >= 0;
    }
    return false;
  }

  // Hex digits are lowered while names keep their case, so "&Alpha;" and "&alpha;" stay distinct.
  // Trace "&#x41;": '#' sets Hash, 'x' sets HashX, body_ becomes "41", and ';' resolves it to 65,
  // 'A'.
  void InReference(int64_t b) {
    if (ContinuesReference(b)) {
      read_ += static_cast<char>(b);
      if (prefix_ == Prefix::Amp && body_.empty() && b == '#') {
        prefix_ = Prefix::Hash;
      } else if (prefix_ == Prefix::Hash && body_.empty() && (b == 'x' || b == 'X')) {
        prefix_ = Prefix::HashX;
      } else {
        body_ += prefix_ == Prefix::HashX ? Lower(b) : static_cast<char>(b);  // names keep their case
      }
      return;
    }
    if (b == ';') {
      read_ += ';';
      Resolve();
      state_ = State::Text;
      return;
    }
    // Without ';' the reference is flagged but what was read is still resolved, so "&amp " still
    // gives '&'. A new '&' opens the next reference; any other byte is handled as text.
    Flag();
    Resolve();
    if (b == '&') return StartReference();
    state_ = State::Text;
    InText(b);
  }

  // Numeric digits give their value, which Emit drops if ISUNICHAR rejects it. A name is looked up
  // as "&" + body_ + ";". An unknown name or an empty body ("&", "&#", "&#x") is written back as
  // read, ';' included, so "&foo;" stays "&foo;".
  void Resolve() {
    if (!body_.empty() && prefix_ != Prefix::Amp) {
      return Emit(HtmlReferenceValue(body_, prefix_ == Prefix::HashX ? 16 : 10));
    }
    if (!body_.empty()) {
      if (const int64_t* code = HTMLENTNAMES<true>().Find("&" + body_ + ";")) return Emit(*code);
    }
    EmitText(read_);
  }

  // Only the lowered tag name chooses the action; attributes have no effect.
  void EndTag() {
    state_ = State::Text;
    if (const auto action = FindTag(Lowered(tagName_))) Act(*action);
  }

  // In a numbered list each item writes its number and advances it: "<ol><li>a<li>b" gives "\r\n1.
  // a\r\n2. b". An item in a bulleted list or in no list writes "\r\n*". Both "q" and "/q" write
  // '"'. A cell after the first in a row is preceded by a tab. EndTitle writes its "\r\n" while
  // title mode is still on, so that break is dropped unless keepTitle_ is set. Script overrides
  // the Text state EndTag has just set.
  void Act(TagAction action) {
    switch (action) {
      case TagAction::LineBreak: return EmitText("\r\n");
      case TagAction::Indent: return EmitText("\r\n ");
      case TagAction::Rule: return EmitText("\r\n" + std::string(40, '-'));
      case TagAction::BulletList: return lists_.push_back(0);
      case TagAction::NumberedList: return lists_.push_back(1);
      case TagAction::EndList:
        if (!lists_.empty()) lists_.pop_back();
        return;
      case TagAction::ListItem:
        if (!lists_.empty() && lists_.back() != 0) {
          return EmitText("\r\n" + std::to_string(lists_.back()++) + ". ");
        }
        return EmitText("\r\n*");
      case TagAction::Preformatted:
        EmitText("\r\n");
        preformatted_ = true;
        return;
      case TagAction::EndPreformatted: preformatted_ = false; return;
      case TagAction::Quote: return Emit('"');
      case TagAction::EndRow: rowHasCell_ = false; return;
      case TagAction::Row:
        EmitText("\r\n");
        rowHasCell_ = false;
        return;
      case TagAction::Cell:
        if (rowHasCell_) Emit('\t');
        rowHasCell_ = true;
        return;
      case TagAction::Title: titleMode_ = true; return;
      case TagAction::EndTitle:
        EmitText("\r\n");
        titleMode_ = false;
        return;
      case TagAction::Script: state_ = State::Script; return;
    }
  }

  const Mode mode_;
  const bool keepTitle_;
  State state_ = State::Text;
  // The raw name as read, with a leading '/' for a closing tag.
  std::string tagName_;
  // The quote that opened the value, or 0 for an unquoted value.
  char quote_ = 0;
  bool dashSeen_ = false;
  std::string endText_;
  Prefix prefix_ = Prefix::Amp;
  // The digits or the entity name, without '&', '#' or 'x'.
  std::string body_;
  std::string read_;            // the reference as it was read
  // One entry per open list, so lists nest and a closing tag pops the innermost.
  std::vector<int64_t> lists_;  // 0 for a bulleted list, else the next number
  bool rowHasCell_ = false;
  bool titleMode_ = false;
  bool preformatted_ = false;
  bool visible_ = false;
  std::optional<int64_t> heldHigh_;
};

// The byte encoding of an HTML text: its HTML subtype, or the format type
// that UNITYPE finds for a text that is not recognised as HTML.
int SourceEncoding(std::string_view text) {
  std::optional<int> subtype;
  const int type = UNITYPE(text, &subtype);
  return type == UNI_HTML ? subtype.value_or(UNI_ANSI) : type;
}

// Where the characters begin: after the encoding's byte order mark.
int64_t FirstCharacter(std::string_view text, int encoding) {
  // A 1-based byte position: a mark of n bytes gives n + 1, and no mark gives 1.
  return text.starts_with(UNIBOM(encoding)) ? static_cast<int64_t>(UNIBOM(encoding).size()) + 1 : 1;
}

// The encodings from UNI_ANSI to UNI_UTF16BE, the ones PlainStep and DecodeSource know how to
// read.
bool IsByteEncoding(int encoding) { return encoding >= UNI_ANSI && encoding <= UNI_UTF16BE; }

// One plain step of the encoding's stepper from byte position p, which sets
// `code`; in ANSI text each byte is its own code.
int64_t PlainStep(int encoding, std::string_view text, int64_t p, int64_t* code) {
  // Positions are 1-based, hence the p - 1 when a byte is indexed. The steps do not validate, so
  // malformed bytes alone never fail ISHTML.
  switch (encoding) {
    case UNI_UTF8: return U8INC(text, p, 1, false, false, std::nullopt, code);
    case UNI_UTF16LE: return UL16INC(text, p, 1, false, false, std::nullopt, code);
    case UNI_UTF16BE: return UB16INC(text, p, 1, false, false, std::nullopt, code);
    default: *code = static_cast<unsigned char>(text[static_cast<size_t>(p - 1)]); return p + 1;
  }
}

// The code points of an HTML text, read in its byte encoding after the
// encoding's mark; an encoding that is none of the four raises error 13 and
// gives none.
template <class MakeArgs>
CodePointArray DecodeSource(std::string_view text, const CodePageMap* hCP, bool lRepl, int64_t replacement,
                            MakeArgs&& makeArgs) {
  // makeArgs is called only when the error is raised. In ANSI each byte is mapped through `hCP`;
  // the UTF decoders apply lRepl and `replacement`.
  CodePointArray source;
  const int encoding = SourceEncoding(text);
  if (!IsByteEncoding(encoding)) {
    UNIRAISEERROR("HTMLTOUNI", UNIERR_SUBTYPE, std::nullopt, makeArgs());
    return source;
  }
  const int64_t from = FirstCharacter(text, encoding);
  switch (encoding) {
    case UNI_ANSI:
      for (const char c : text) source.push_back(ANSITOUNICODE(static_cast<unsigned char>(c), hCP));
      break;
    case UNI_UTF8: U8DecodeAppend(text, from, lRepl, replacement, source); break;
    default:
      U16DecodeAppend(encoding == UNI_UTF16LE ? ByteOrder::Little : ByteOrder::Big, text, from, lRepl, replacement,
                      source);
  }
  return source;
}

}  // namespace

// Each digit is added with saturation at kMaxReference, so a long run of digits cannot overflow;
// any value past kMaxCodePoint becomes kReplacementChar. Trace "1F600" in base 16: 1, 31, 502,
// 8032, 128512.
int64_t HtmlReferenceValue(std::string_view digits, int base) {
  int64_t value = 0;
  for (const char c : digits) value = std::min(value * base + HexDigitValue(c), kMaxReference);
  return value > kMaxCodePoint ? kReplacementChar : value;
}

// Built once, on the first call, as a function-local static; its keys are the full reference texts
// with '&' and ';'.
template <>
const HtmlNameToCode& HTMLENTNAMES<true>() {
  static const HtmlNameToCode names(EntityEntries<HtmlNameToCode>([](const EntityRow& row) {
    return HtmlNameToCode::Entry{row.name, row.code};
  }));
  return names;
}

// The reverse map, also built once, from code point to reference text.
template <>
const HtmlCodeToName& HTMLENTNAMES<false>() {
  static const HtmlCodeToName codes(EntityEntries<HtmlCodeToName>([](const EntityRow& row) {
    return HtmlCodeToName::Entry{row.code, row.name};
  }));
  return codes;
}

// The code first passes through EncoderCodePoint. A named entity wins over the plain character, so
// 34, 38, 60 and 62 become "&quot;", "&amp;", "&lt;" and "&gt;" whenever `names` is given. Other
// printable ASCII, CR and LF stay as they are; anything else becomes a hexadecimal reference built
// with DECTOHEX.
std::string HTMLCHAR(int64_t code, bool lRepl, std::optional<int64_t> nRepl, const HtmlCodeToName* names) {
  code = EncoderCodePoint("HTMLCHAR", code, lRepl, nRepl, [&] {
    return std::vector<std::string>{ArgPreview(code), ArgPreview(lRepl), ArgPreview(nRepl)};
  });
  if (names) {
    if (const std::string_view* name = names->Find(code)) return std::string(*name);
  }
  if ((code >= 32 && code <= 126) || code == '\r' || code == '\n') {
    return std::string(1, static_cast<char>(code));
  }
  return "&#x" + DECTOHEX(code) + ";";
}

UniValue HTMLTOUNI(std::string_view text, int target, bool lAddBOM, const CodePageMap* hCP, bool lRepl,
                   std::optional<int64_t> nRepl, bool lTitle, bool lEscPair, bool lU8Mod) {
  auto args = [&] {
    return std::vector<std::string>{ArgPreview(text),     ArgPreview(int64_t{target}), ArgPreview(lAddBOM),
                                    ArgPreview(lRepl),    ArgPreview(nRepl),           ArgPreview(lTitle),
                                    ArgPreview(lEscPair), ArgPreview(lU8Mod)};
  };
  // A target outside UNI_ANSI to UNI_ESC is handed to UNIBOM for its handling, and the result is
  // an empty string.
  if (target < UNI_ANSI || target > UNI_ESC) {
    UNIBOM(target);
    return std::string();
  }
  // An ANSI target takes a replacement byte, any other target a code point; the replacement is
  // passed on only when lRepl is set.
  const auto kind = target == UNI_ANSI ? ReplacementKind::Byte : ReplacementKind::CodePoint;
  const int64_t replacement = ResolveReplacement("HTMLTOUNI", lRepl, nRepl, kind, args);
  const std::optional<int64_t> usedRepl = lRepl ? std::optional(replacement) : std::nullopt;

  const CodePointArray source = DecodeSource(text, hCP, lRepl, replacement, args);
  HtmlMachine machine(HtmlMachine::Mode::Read, lTitle);
  // Codes are fed in order, and Finish must run before `codes` is read, since it flushes a pending
  // reference or '<'.
  for (const int32_t code : source) machine.Code(code);
  machine.Finish();
  return WriteReaderCodes(machine.codes, target, lAddBOM, hCP, lRepl, usedRepl, lEscPair, lU8Mod);
}

// A text whose encoding is none of the four is not HTML. Checking mode keeps no codes and only
// clears wellFormed.
bool ISHTML(std::string_view text) {
  const int encoding = SourceEncoding(text);
  if (!IsByteEncoding(encoding)) return false;
  HtmlMachine machine(HtmlMachine::Mode::Check, false);
  for (int64_t p = FirstCharacter(text, encoding); p <= static_cast<int64_t>(text.size());) {
    int64_t code = 0;
    p = PlainStep(encoding, text, p, &code);
    machine.Code(code);
  }
  machine.Finish();
  return machine.wellFormed;
}

std::string UNITOHTML(UniSource value, std::optional<int> sourceType, bool lDelBOM, const CodePageMap* hCP, bool lRepl,
                      std::optional<int64_t> nRepl, bool lTitle) {
  const detail::ConverterSource read = detail::ReadConverterSource(
      "UNITOHTML", value, sourceType ? *sourceType : value.DetectType(), lDelBOM, hCP, lRepl, nRepl);
  const CodePointArray& codes = read.codes;
  const HtmlCodeToName& names = HTMLENTNAMES<false>();
  auto write = [&](int64_t code) { return HTMLCHAR(code, lRepl, read.nRepl, &names); };

  // Lines are split at LF, and CR is dropped wherever it appears. A final LF adds no empty line,
  // while empty input still gives one empty line, so lines[0] always exists.
  std::vector<CodePointArray> lines(1);
  for (const int32_t code : codes) {
    if (code == '\n') {
      lines.emplace_back();
    } else if (code != '\r') {
      lines.back().push_back(code);
    }
  }
  if (!codes.empty() && codes.back() == '\n') lines.pop_back();

  std::string document = "<html>\r\n<head>\r\n";
  size_t first = 0;
  // With lTitle the first line becomes the title and is left out of the body.
  if (lTitle) {
    document += "<title>";
    for (const int32_t code : lines[0]) document += write(code);
    document += "</title>\r\n";
    first = 1;
  } else {
    document += "<title></title>\r\n";
  }
  document += "</head>\r\n<body>\r\n";
  // Consecutive lines that contain a tab share one table, opened and closed whenever this changes;
  // an empty line has no tab, so it closes the table.
  bool inTable = false;
  for (size_t i = first; i < lines.size(); ++i) {
    const CodePointArray& line = lines[i];
    const bool tableLine = std::find(line.begin(), line.end(), '\t') != line.end();
    if (tableLine != inTable) document += tableLine ? "<table>\r\n" : "</table>\r\n";
    inTable = tableLine;
    if (line.empty()) {
      document += "<br>\r\n";
    } else if (tableLine) {
      document += "<tr><td>";
      for (const int32_t code : line) document += code == '\t' ? "</td><td>" : write(code);
      document += "</td></tr>\r\n";
    } else {
      document += "<p>";
      // Only the leading spaces become U+00A0, written "&nbsp;", so they survive the collapsing of
      // white space on reading: "  ab" gives "&nbsp;&nbsp;ab". Spaces inside the line stay as they
      // are.
      bool leading = true;
      for (const int32_t code : line) {
        leading = leading && code == ' ';
        document += write(leading ? 0xA0 : code);
      }
      document += "</p>\r\n";
    }
  }
  if (inTable) document += "</table>\r\n";
  return document + "</body>\r\n</html>\r\n";
}

}  // namespace tessaron
