// The Unicode romanizations back to Ostrival: IAST, its cyrillization and
// Kolkata, keyed by code point. A letter's follower map lists the combining
// marks (and in Kolkata a few letters) that may come after it and change its
// token, so that precomposed and decomposed text read alike.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RomanizationTables.h"

namespace veltrana {
namespace {

using Codes = std::vector<CodePoint>;
using FollowerMap = KeyedMap<ReverseRow>;

// Marks above: grave, acute, circumflex, tilde, macron, overline, caron,
// inverted breve.
const Codes kAbove = {0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x30C, 0x311};
// Marks below: dot below, cedilla.
const Codes kDotBelow = {0x323, 0x327};
// Lines below: macron below, low line.
const Codes kLineBelow = {0x331, 0x332};
const Codes kMacron = {0x304, 0x305};
const Codes kCircumflex = {0x302, 0x311};
constexpr CodePoint kBreve = 0x306, kDotAbove = 0x307, kCandrabindu = 0x310, kBreveBelow = 0x32E;
constexpr CodePoint kSmallH = 0x68, kCapitalH = 0x48;

Codes operator+(Codes first, const Codes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct Follow {
  Codes codes;
  ReverseRow row;
};

FollowerMap Followers(const std::vector<Follow>& follows) {
  FollowerMap map;
  for (const Follow& follow : follows) {
    for (const CodePoint code : follow.codes) map.set(code, follow.row);
  }
  return map;
}

ReverseRow RowOf(int action, std::optional<std::string> token = std::nullopt, FollowerMap followers = {}) {
  return {action, std::move(token), std::move(followers)};
}

// The capital form of a token: "+" before it.
std::string Capital(const std::string& token) {
  std::string capital = "+";
  return capital.append(token);
}

// Follower rows: the token replaces the base, or the base stays and the
// lookup goes on.
ReverseRow To(const std::string& token, FollowerMap then = {}) { return {kFollowerReplace, token, std::move(then)}; }
ReverseRow Keep(FollowerMap then) { return {kFollowerKeep, std::nullopt, std::move(then)}; }

// The followers of a capital letter: those of its small letter with "+"
// before every token.
FollowerMap Mirrored(FollowerMap map) {
  for (auto& [code, row] : map) {
    if (row.token) row.token = Capital(*row.token);
    row.followers = Mirrored(std::move(row.followers));
  }
  return map;
}

// Top-level rows.
ReverseRow TokenRow(const std::string& token, FollowerMap followers = {}) {
  return {kReverseToken, token, std::move(followers)};
}
const ReverseRow kUntransformable = RowOf(kReverseUntransformable);

void Put(ReverseTable& table, const Codes& codes, const ReverseRow& row) {
  for (const CodePoint code : codes) table.set(code, row);
}

// Tokens of precomposed letters without followers.
void PutTokens(ReverseTable& table, const std::vector<std::pair<std::string, Codes>>& tokens) {
  for (const auto& [token, codes] : tokens) Put(table, codes, TokenRow(token));
}

// Blanks, line breaks, digits and the danda signs; Kolkata has no row for
// "," and copies ".".
void PutCommonRows(ReverseTable& table, bool kolkata) {
  const ReverseRow lineBreak = RowOf(kReverseLineBreak, "\r\n");
  Put(table, {'\t', ' ', '-'}, RowOf(kReverseCopy));
  Put(table, {'\n', '\f'}, lineBreak);
  Put(table, {'\r'}, RowOf(kReverseLineBreak, "\r\n", Followers({{{'\n'}, RowOf(kFollowerAbsorb)}})));
  Put(table, Codes{'\''} + Codes{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}, RowOf(kReverseSelf));
  if (!kolkata) Put(table, {','}, TokenRow("."));
  Put(table, {'.'}, kolkata ? RowOf(kReverseCopy) : TokenRow(".."));
  Put(table, {';'}, TokenRow("."));
  Put(table, {'|'}, TokenRow(".", Followers({{{'|'}, To("..")}})));
}

// The ASCII letters: a small letter reads as itself, a capital as "+" and
// the small letter, unless it has a token of its own; a capital takes the
// mirrored followers of its small letter unless it has its own.
struct LatinLetters {
  std::map<char, FollowerMap> followers;
  std::map<char, std::string> tokens;          // small and capital letters with a token
  std::map<char, FollowerMap> capitalFollowers;  // capitals whose followers are not mirrored
  std::vector<char> withoutRow;                  // letters that have no row
};

FollowerMap FollowersOf(const std::map<char, FollowerMap>& followers, char letter) {
  const auto found = followers.find(letter);
  return found == followers.end() ? FollowerMap{} : found->second;
}

void PutLatinLetters(ReverseTable& table, const LatinLetters& letters) {
  const auto put = [&](char letter, int action, FollowerMap followers) {
    if (std::find(letters.withoutRow.begin(), letters.withoutRow.end(), letter) != letters.withoutRow.end()) return;
    const auto token = letters.tokens.find(letter);
    if (token != letters.tokens.end()) {
      table.set(CodePoint{letter}, TokenRow(token->second, std::move(followers)));
    } else {
      table.set(CodePoint{letter}, RowOf(action, std::nullopt, std::move(followers)));
    }
  };
  for (char small = 'a'; small <= 'z'; ++small) put(small, kReverseSelf, FollowersOf(letters.followers, small));
  for (char capital = 'A'; capital <= 'Z'; ++capital) {
    const char small = static_cast<char>(capital - 'A' + 'a');
    const auto own = letters.capitalFollowers.find(capital);
    put(capital, kReverseCapital,
        own != letters.capitalFollowers.end() ? own->second : Mirrored(FollowersOf(letters.followers, small)));
  }
}

// The followers that IAST and its cyrillization share (h, l, m, n, r).
FollowerMap IastH() { return Followers({{kDotBelow + Codes{kDotAbove}, To("H")}, {kLineBelow, To("Hj")}}); }
FollowerMap IastL() {
  return Followers({{kMacron, Keep(Followers({{kDotBelow, To("W")}}))},
                    {kDotBelow, To("w", Followers({{kMacron, To("W")}}))},
                    {kLineBelow, To("L")}});
}
// The candrabindu written as a breve and a dot above, in either order.
Follow BreveThenDot() { return {{kBreve}, Keep(Followers({{{kDotAbove}, To("MM")}}))}; }
Follow DotThenBreve(const std::string& dotToken) {
  return {{kDotAbove}, To(dotToken, Followers({{{kBreve}, To("MM")}}))};
}
FollowerMap IastM() {
  return Followers({{kAbove + kDotBelow, To("M")}, BreveThenDot(), DotThenBreve("%"), {{kCandrabindu}, To("MM")}});
}
// n with a line below reads as "&", like the precomposed U+1E49.
FollowerMap IastN() {
  return Followers({{{0x300, 0x301}, To("z")},
                    {{0x303}, To("x")},
                    {kMacron + Codes{kCandrabindu}, To("MM")},
                    BreveThenDot(),
                    DotThenBreve("z"),
                    {kDotBelow, To("N")},
                    {kLineBelow, To("&")}});
}
FollowerMap IastR() {
  return Followers({{kMacron, Keep(Followers({{kDotBelow, To("Q")}}))},
                    {kDotBelow, To("q", Followers({{kMacron, To("Q")}}))}});
}
// Capital H also takes the breve below of "+Hu".
FollowerMap CapitalH(const FollowerMap& smallH) {
  FollowerMap capital = Mirrored(smallH);
  capital.set(kBreveBelow, To("+Hu"));
  return capital;
}

// Letters that the three tables read alike: a dotless i and the r with
// cedilla, with a macron; the m with a dot above and a breve.
void PutMarkedIAndR(ReverseTable& table, const Codes& macron) {
  table.set(0x0131, TokenRow("i", Followers({{macron, To("I")}})));
  const FollowerMap rFollowers = Followers({{macron, To("Q")}});
  table.set(0x0157, TokenRow("q", rFollowers));
  table.set(0x0156, TokenRow("+q", Mirrored(rFollowers)));
}
void PutMWithDotAbove(ReverseTable& table, CodePoint small, CodePoint capital, const std::string& token) {
  const FollowerMap breve = Followers({{{kBreve}, To("MM")}});
  table.set(small, TokenRow(token, breve));
  table.set(capital, TokenRow(Capital(token), Mirrored(breve)));
}
// Kolkata's n; capital N has no macron rows.
FollowerMap KolkataN(bool withMacron) {
  return Followers({{{0x303}, To("x")},
                    {(withMacron ? kMacron : Codes{}) + Codes{kCandrabindu}, To("MM")},
                    BreveThenDot(),
                    DotThenBreve("z"),
                    {kDotBelow, To("N")},
                    {kLineBelow, To("n*")}});
}

// U+1E38 and U+1E39 (l with dot below and macron) are untransformable.
void PutUntransformableLongL(ReverseTable& table) { Put(table, {0x1E38, 0x1E39}, kUntransformable); }

}  // namespace

ReverseTable UNIIASTROMAN2OSTRIVAL() {
  ReverseTable table;
  PutCommonRows(table, false);
  LatinLetters letters;
  letters.followers = {{'a', Followers({{kAbove, To("A")}})},
                       {'i', Followers({{kAbove, To("I")}})},
                       {'u', Followers({{kAbove, To("U")}})},
                       {'d', Followers({{kDotBelow, To("D")}})},
                       {'t', Followers({{kDotBelow, To("T")}})},
                       {'h', IastH()},
                       {'l', IastL()},
                       {'m', IastM()},
                       {'n', IastN()},
                       {'r', IastR()},
                       {'s', Followers({{kDotBelow + kLineBelow, To("S")}, {kAbove, To("f")}})}};
  letters.tokens = {{'f', "ph*"}, {'q', "k*"},  {'w', "/w"}, {'x', "/x"},  {'z', "j*"},
                    {'F', "+ph*"}, {'Q', "+k*"}, {'W', "/W"}, {'Z', "+j*"}};
  letters.capitalFollowers = {{'H', CapitalH(IastH())}};
  letters.withoutRow = {'X'};
  PutLatinLetters(table, letters);
  PutTokens(table, {{"A", {0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x0101, 0x01CE, 0x0203}},
                    {"+A", {0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x0100, 0x01CD, 0x0202}},
                    {"I", {0x00EC, 0x00ED, 0x00EE, 0x0129, 0x012B, 0x01D0, 0x020B}},
                    {"+I", {0x00CC, 0x00CD, 0x00CE, 0x0128, 0x012A, 0x0130, 0x01CF, 0x020A}},
                    {"U", {0x00F9, 0x00FA, 0x00FB, 0x0169, 0x016B, 0x01D4, 0x0217}},
                    {"+U", {0x00D9, 0x00DA, 0x00DB, 0x0168, 0x016A, 0x01D3, 0x0216}},
                    {"x", {0x00F1}},
                    {"+x", {0x00D1}},
                    {"w", {0x013C, 0x1E37}},
                    {"+w", {0x013B, 0x1E36}},
                    {"z", {0x0144, 0x01F9, 0x1E45}},
                    {"+z", {0x0143, 0x01F8, 0x1E44}},
                    {"N", {0x0146, 0x1E47}},
                    {"+N", {0x0145, 0x1E46}},
                    {"MM", {0x0148}},
                    {"+MM", {0x0147}},
                    {"f", {0x015B, 0x015D, 0x1E61}},
                    {"+f", {0x015A, 0x015C, 0x1E60}},
                    {"S", {0x015F, 0x0161, 0x0219, 0x023F, 0x1E63}},
                    {"+S", {0x015E, 0x0160, 0x0218, 0x1E62, 0x2C7E}},
                    {"T", {0x0163, 0x021B, 0x1E6D, 0x1E6F}},
                    {"+T", {0x0162, 0x021A, 0x1E6C, 0x1E6E}},
                    {"D", {0x1E0D, 0x1E0F, 0x1E11}},
                    {"+D", {0x1E0C, 0x1E0E, 0x1E10}},
                    {"H", {0x1E23, 0x1E25, 0x1E29}},
                    {"+H", {0x1E22, 0x1E24, 0x1E28}},
                    {"L", {0x1E3B}},
                    {"+L", {0x1E3A}},
                    {"M", {0x1E43}},
                    {"+M", {0x1E42}},
                    {"&", {0x1E49}},
                    {"+&", {0x1E48}},
                    {"q", {0x1E59, 0x1E5B, 0x1E5F}},
                    {"+q", {0x1E58, 0x1E5A, 0x1E5E}},
                    {"Q", {0x1E5D}},
                    {"+Q", {0x1E5C}},
                    {"Hj", {0x1E96}}});
  PutMarkedIAndR(table, kAbove);
  Put(table, {0x0155, 0x0159}, RowOf(kReverseNoBase, std::nullopt, Followers({{kDotBelow, To("Q")}})));
  Put(table, {0x0154, 0x0158}, RowOf(kReverseNoBase, std::nullopt, Followers({{kDotBelow, To("+Q")}})));
  PutMWithDotAbove(table, 0x1E3F, 0x1E3E, "M");
  PutMWithDotAbove(table, 0x1E41, 0x1E40, "%");
  PutUntransformableLongL(table);
  return table;
}

ReverseTable UNIIASTCYRILLIC2OSTRIVAL() {
  ReverseTable table;
  PutCommonRows(table, false);
  // а to я, with nil where the letter is untransformable (ж, ы).
  const std::vector<std::optional<std::string>> tokens = {
      "a",  "b", "v", "g", "d", "e", std::nullopt, "j*", "i", "y", "k", "l",  "m", "n",          "o", "p",
      "r",  "s", "t", "u", "ph*", "h", "ts", "c",         "f", "fc", "", std::nullopt, "", "e", "yu", "ya"};
  const std::map<CodePoint, FollowerMap> followers = {
      {0x430, Followers({{kAbove, To("A")}})},
      // и with a breve is the decomposed й.
      {0x438, Followers({{kAbove, To("I")}, {{kBreve}, To("y")}})},
      {0x443, Followers({{kAbove, To("U")}})},
      {0x434, Followers({{kDotBelow, To("D")}, {{0x416, 0x436}, To("j")}})},
      {0x442, Followers({{kDotBelow, To("T")}})},
      {0x445, IastH()},
      {0x43B, IastL()},
      {0x43C, IastM()},
      {0x43D, IastN()},
      {0x440, IastR()},
      {0x448, Followers({{kDotBelow + kLineBelow, To("S")}})}};
  // Ц, Щ, Ю and Я read without the capital marker, Ъ and Ь as nothing.
  const std::vector<std::string> capitalWithoutMarker = {"ts", "fc", "yu", "ya"};
  const auto row = [](const std::optional<std::string>& token, FollowerMap next) {
    return token ? TokenRow(*token, std::move(next)) : kUntransformable;
  };
  for (CodePoint small = 0x430; small <= 0x44F; ++small) {
    const auto found = followers.find(small);
    table.set(small, row(tokens[static_cast<std::size_t>(small - 0x430)],
                         found == followers.end() ? FollowerMap{} : found->second));
  }
  for (CodePoint small = 0x430; small <= 0x44F; ++small) {
    std::optional<std::string> token = tokens[static_cast<std::size_t>(small - 0x430)];
    if (token && !token->empty() && std::find(capitalWithoutMarker.begin(), capitalWithoutMarker.end(), *token) == capitalWithoutMarker.end()) token = Capital(*token);
    const auto found = followers.find(small);
    FollowerMap next = found == followers.end() ? FollowerMap{} : Mirrored(found->second);
    if (small == 0x445) next = CapitalH(found->second);
    table.set(RomanCapitalOf(small).value(), row(token, std::move(next)));
  }
  PutTokens(table, {{"I", {0x045D, 0x04E3}}, {"+I", {0x040D, 0x04E2}}, {"U", {0x04EF}}, {"+U", {0x04EE}}});
  return table;
}

ReverseTable UNIKOLKATA2OSTRIVAL() {
  ReverseTable table;
  PutCommonRows(table, true);
  // The mark after g or k, the h between two such marks, and the h with a
  // line below of the precomposed U+1E96.
  const auto aspirateMarks = [](const Codes& between, const std::string& token) {
    return Followers({{{0x331}, Keep(Followers({{between, Keep(Followers({{{0x331}, To(token)}}))}}))},
                      {{0x332}, Keep(Followers({{between, Keep(Followers({{{0x332}, To(token)}}))}}))},
                      {{0x1E96}, To(token)}});
  };
  // Kolkata writes "g*" as g, a low line and U+1E96; its decomposed form
  // has a macron below under the h.
  FollowerMap g = aspirateMarks({kSmallH, kCapitalH}, "g*");
  g.at(0x332).followers.set(0x1E96, To("g*"));
  g.at(0x332).followers.at(kSmallH).followers.set(0x331, To("g*"));
  g.at(0x332).followers.at(kCapitalH).followers.set(0x331, To("g*"));
  LatinLetters letters;
  letters.followers = {
      {'a', Followers({{kMacron, To("A")}})},
      {'i', Followers({{kMacron, To("I")}})},
      {'u', Followers({{kMacron, To("U")}})},
      {'e', Followers({{kMacron, To("e")}, {kCircumflex, To("ea")}})},
      {'o', Followers({{kMacron, To("o")}, {kCircumflex, To("oa")}})},
      {'d', Followers({{kDotBelow, To("D")}, {kCircumflex, To("D*", Followers({{{kSmallH}, To("Dh*")}}))}})},
      {'g', g},
      {'k', aspirateMarks({kSmallH}, "kh*")},
      {'h', Followers({{kDotBelow + Codes{kDotAbove}, To("H")}, {kLineBelow, To("Hj")}})},
      {'l', Followers({{kMacron, Keep(Followers({{kLineBelow, To("W")}}))},
                       {kLineBelow, To("w", Followers({{kMacron, To("W")}}))},
                       {kDotBelow, To("L")}})},
      {'m', Followers({BreveThenDot(), DotThenBreve("%"), {{kCandrabindu}, To("MM")}, {kDotBelow, To("M")}})},
      {'n', KolkataN(true)},
      {'r', Followers({{kMacron, Keep(Followers({{kDotBelow, To("Q")}}))},
                       {kDotBelow, To("q", Followers({{kMacron, To("Q")}}))},
                       {kLineBelow, To("r*")}})},
      {'s', Followers({{kDotBelow, To("S")}, {{0x301}, To("f")}})},
      {'t', Followers({{kDotBelow, To("T")}})},
      {'y', Followers({{{kDotAbove}, To("y*")}})},
      {'z', Followers({{kDotBelow, To("L*")}})}};
  letters.tokens = {{'e', "eu"},   {'o', "ou"},  {'f', "ph*"}, {'q', "k*"},   {'w', "/w"},   {'x', "/x"},  {'z', "j*"},
                    {'E', "+eu"},  {'O', "+ou"}, {'F', "+ph*"}, {'Q', "+k*"}, {'W', "/W"},   {'X', "/X"},  {'Z', "+j*"}};
  letters.capitalFollowers = {
      {'D', Followers({{kDotBelow, To("+D")},
                       {kCircumflex, To("+D*", Followers({{{kSmallH, kCapitalH}, To("+Dh*")}}))}})},
      {'K', Mirrored(aspirateMarks({kSmallH, kCapitalH}, "kh*"))},
      {'H', Followers({{kDotBelow, To("+H")}, {kLineBelow, To("+Hj")}, {{kBreveBelow}, To("+Hu")}})},
      {'N', Mirrored(KolkataN(false))}};
  PutLatinLetters(table, letters);
  PutTokens(table, {{"ea", {0x00EA, 0x0207}},
                    {"+ea", {0x00CA, 0x0206}},
                    {"x", {0x00F1}},
                    {"+x", {0x00D1}},
                    {"oa", {0x00F4, 0x020F}},
                    {"+oa", {0x00D4, 0x020E}},
                    {"A", {0x0101}},
                    {"+A", {0x0100}},
                    {"e", {0x0113}},
                    {"+e", {0x0112}},
                    {"o", {0x014D}},
                    {"+o", {0x014C}},
                    {"I", {0x012B}},
                    {"+I", {0x012A}},
                    {"L", {0x013C, 0x1E37}},
                    {"+L", {0x013B, 0x1E36}},
                    {"z", {0x0144, 0x1E45}},
                    {"+z", {0x0143, 0x1E44}},
                    {"N", {0x0146, 0x1E47}},
                    {"+N", {0x0145, 0x1E46}},
                    {"f", {0x015B}},
                    {"+f", {0x015A}},
                    {"S", {0x015F, 0x0219, 0x1E63}},
                    {"+S", {0x015E, 0x0218, 0x1E62}},
                    {"T", {0x0163, 0x021B, 0x1E6D}},
                    {"+T", {0x0162, 0x021A, 0x1E6C}},
                    {"U", {0x016B}},
                    {"+U", {0x016A}},
                    {"D", {0x1E0D, 0x1E11}},
                    {"+D", {0x1E0C, 0x1E10}},
                    {"H", {0x1E23, 0x1E25, 0x1E29}},
                    {"+H", {0x1E22, 0x1E24, 0x1E28}},
                    {"w", {0x1E3B}},
                    {"+w", {0x1E3A}},
                    {"M", {0x1E43}},
                    {"+M", {0x1E42}},
                    {"n*", {0x1E49}},
                    {"+n*", {0x1E48}},
                    {"q", {0x1E5B}},
                    {"+q", {0x1E5A}},
                    {"Q", {0x1E5D}},
                    {"+Q", {0x1E5C}},
                    {"r*", {0x1E5F}},
                    {"+r*", {0x1E5E}},
                    {"y*", {0x1E8F}},
                    {"+y*", {0x1E8E}},
                    {"L*", {0x1E93}},
                    {"+L*", {0x1E92}},
                    {"Hj", {0x1E96}}});
  PutMarkedIAndR(table, kMacron);
  const auto underlinedK = [](const std::string& token) {
    return RowOf(kReverseNoBase, std::nullopt,
                      Followers({{{kCapitalH, kSmallH}, Keep(Followers({{{0x332}, To(token)}}))},
                                 {{0x1E96}, To(token)}}));
  };
  table.set(0x1E35, underlinedK("kh*"));
  table.set(0x1E34, underlinedK("+kh*"));
  PutMWithDotAbove(table, 0x1E41, 0x1E40, "%");
  PutUntransformableLongL(table);
  return table;
}

}  // namespace veltrana
