#!/usr/bin/env python3
"""Writes tables/HtmlEntityChars.inc and tables/HtmlEntityPairs.inc: the
HTML5 named character references (Python's html.entities.html5, the 2125
names that end in ";"), grouped by the characters they stand for.

HtmlEntityChars.inc holds one row per code point that has a name of one
code point (1446 rows, 2032 names), HtmlEntityPairs.inc one row per pair of
code points (65 rows, 93 names); both in ascending code point order. The
first name of a row is the one the entity coder writes: for a code point
with several names the one chosen in FIRST_NAMES below, for a pair the first
in alphabetical order ignoring case. The other names follow in that order.

Usage: tools/gen_html_entities.py [output folder]
"""
import html.entities
import pathlib
import sys

# The name written for each code point that has more than one.
FIRST_NAMES = {
    0x0022: "quot", 0x0026: "amp", 0x002A: "ast", 0x003C: "lt", 0x003E: "gt",
    0x005B: "lsqb", 0x005D: "rsqb", 0x005F: "lowbar", 0x0060: "grave", 0x007B: "lcub",
    0x007C: "verbar", 0x007D: "rcub", 0x00A0: "nbsp", 0x00A8: "Dot", 0x00A9: "copy",
    0x00AE: "reg", 0x00AF: "macr", 0x00B1: "plusmn", 0x00B4: "acute", 0x00B7: "middot",
    0x00B8: "cedil", 0x00BD: "frac12", 0x00C5: "Aring", 0x00F7: "divide", 0x0131: "imath",
    0x02C7: "caron", 0x02D8: "breve", 0x02D9: "dot", 0x02DC: "tilde", 0x02DD: "dblac",
    0x03A9: "Omega", 0x03B5: "epsilon", 0x03C2: "sigmaf", 0x03C5: "upsilon", 0x03D1: "thetasym",
    0x03D2: "upsih", 0x03D5: "straightphi", 0x03D6: "piv", 0x03DD: "gammad", 0x03F0: "kappav",
    0x03F1: "rhov", 0x03F5: "epsiv", 0x03F6: "bepsi", 0x2009: "thinsp", 0x200A: "hairsp",
    0x200B: "ZeroWidthSpace", 0x2010: "hyphen", 0x2016: "Verbar", 0x2018: "lsquo", 0x2019: "rsquo",
    0x201A: "sbquo", 0x201C: "ldquo", 0x201D: "rdquo", 0x201E: "bdquo", 0x2021: "Dagger",
    0x2022: "bull", 0x2026: "hellip", 0x2035: "bprime", 0x203E: "oline", 0x2061: "af",
    0x2062: "it", 0x2063: "ic", 0x20DB: "tdot", 0x2102: "Copf", 0x210B: "Hscr",
    0x210C: "Hfr", 0x210D: "Hopf", 0x210F: "hbar", 0x2110: "Iscr", 0x2111: "Ifr",
    0x2112: "Lscr", 0x2115: "Nopf", 0x2118: "wp", 0x2119: "Popf", 0x211A: "Qopf",
    0x211B: "Rscr", 0x211C: "Rfr", 0x211D: "Ropf", 0x2122: "trade", 0x2124: "Zopf",
    0x2128: "Zfr", 0x212C: "Bscr", 0x212D: "Cfr", 0x2130: "Escr", 0x2131: "Fscr",
    0x2133: "Mscr", 0x2134: "oscr", 0x2135: "alefsym", 0x2145: "DD", 0x2146: "dd",
    0x2147: "ee", 0x2148: "ii", 0x2190: "larr", 0x2191: "uarr", 0x2192: "rarr",
    0x2193: "darr", 0x2194: "harr", 0x2195: "varr", 0x2196: "nwarr", 0x2197: "nearr",
    0x2198: "searr", 0x2199: "swarr", 0x219A: "nlarr", 0x219B: "nrarr", 0x219D: "rarrw",
    0x219E: "Larr", 0x21A0: "Rarr", 0x21A2: "larrtl", 0x21A3: "rarrtl", 0x21A4: "mapstoleft",
    0x21A5: "mapstoup", 0x21A6: "mapsto", 0x21A7: "mapstodown", 0x21A9: "larrhk", 0x21AA: "rarrhk",
    0x21AB: "larrlp", 0x21AC: "rarrlp", 0x21AD: "harrw", 0x21AE: "nharr", 0x21B0: "lsh",
    0x21B1: "rsh", 0x21B6: "cularr", 0x21B7: "curarr", 0x21BA: "olarr", 0x21BB: "orarr",
    0x21BC: "lharu", 0x21BD: "lhard", 0x21BE: "uharr", 0x21BF: "uharl", 0x21C0: "rharu",
    0x21C1: "rhard", 0x21C2: "dharr", 0x21C3: "dharl", 0x21C4: "rlarr", 0x21C5: "udarr",
    0x21C6: "lrarr", 0x21C7: "llarr", 0x21C8: "uuarr", 0x21C9: "rrarr", 0x21CA: "ddarr",
    0x21CB: "lrhar", 0x21CC: "rlhar", 0x21CD: "nlArr", 0x21CE: "nhArr", 0x21CF: "nrArr",
    0x21D0: "lArr", 0x21D1: "uArr", 0x21D2: "rArr", 0x21D3: "dArr", 0x21D4: "hArr",
    0x21D5: "vArr", 0x21DA: "lAarr", 0x21DB: "rAarr", 0x21E4: "larrb", 0x21E5: "rarrb",
    0x21F5: "duarr", 0x2200: "forall", 0x2201: "comp", 0x2202: "part", 0x2203: "exist",
    0x2204: "nexist", 0x2205: "empty", 0x2207: "nabla", 0x2208: "isin", 0x2209: "notin",
    0x220B: "ni", 0x220C: "notni", 0x220F: "prod", 0x2210: "coprod", 0x2211: "sum",
    0x2213: "mp", 0x2214: "plusdo", 0x2216: "setmn", 0x2218: "compfn", 0x221A: "radic",
    0x221D: "prop", 0x2220: "ang", 0x2221: "angmsd", 0x2223: "mid", 0x2224: "nmid",
    0x2225: "par", 0x2226: "npar", 0x2227: "and", 0x2228: "or", 0x222B: "int",
    0x222D: "tint", 0x222E: "conint", 0x222F: "Conint", 0x2232: "cwconint", 0x2233: "awconint",
    0x2234: "there4", 0x2235: "becaus", 0x2237: "Colon", 0x2238: "minusd", 0x223C: "sim",
    0x223D: "bsim", 0x223E: "ac", 0x2240: "wreath", 0x2241: "nsim", 0x2242: "esim",
    0x2243: "sime", 0x2244: "nsime", 0x2245: "cong", 0x2247: "ncong", 0x2248: "asymp",
    0x2249: "nap", 0x224A: "ape", 0x224C: "bcong", 0x224D: "asympeq", 0x224E: "bump",
    0x224F: "bumpe", 0x2250: "esdot", 0x2251: "eDot", 0x2252: "efDot", 0x2253: "erDot",
    0x2254: "colone", 0x2255: "ecolon", 0x2256: "ecir", 0x2257: "cire", 0x225C: "trie",
    0x225F: "equest", 0x2260: "ne", 0x2261: "equiv", 0x2262: "nequiv", 0x2264: "le",
    0x2265: "ge", 0x2266: "lE", 0x2267: "gE", 0x2268: "lnE", 0x2269: "gnE",
    0x226A: "Lt", 0x226B: "Gt", 0x226C: "twixt", 0x226E: "nlt", 0x226F: "ngt",
    0x2270: "nle", 0x2271: "nge", 0x2272: "lsim", 0x2273: "gsim", 0x2274: "nlsim",
    0x2275: "ngsim", 0x2276: "lg", 0x2277: "gl", 0x2278: "ntlg", 0x2279: "ntgl",
    0x227A: "pr", 0x227B: "sc", 0x227C: "prcue", 0x227D: "sccue", 0x227E: "prsim",
    0x227F: "scsim", 0x2280: "npr", 0x2281: "nsc", 0x2282: "sub", 0x2283: "sup",
    0x2286: "sube", 0x2287: "supe", 0x2288: "nsube", 0x2289: "nsupe", 0x228A: "subne",
    0x228B: "supne", 0x228E: "uplus", 0x228F: "sqsub", 0x2290: "sqsup", 0x2291: "sqsube",
    0x2292: "sqsupe", 0x2293: "sqcap", 0x2294: "sqcup", 0x2295: "oplus", 0x2296: "ominus",
    0x2297: "otimes", 0x2299: "odot", 0x229A: "ocir", 0x229B: "oast", 0x229D: "odash",
    0x229E: "plusb", 0x229F: "minusb", 0x22A0: "timesb", 0x22A1: "sdotb", 0x22A2: "vdash",
    0x22A3: "dashv", 0x22A4: "top", 0x22A5: "perp", 0x22A8: "vDash", 0x22B2: "vltri",
    0x22B3: "vrtri", 0x22B4: "ltrie", 0x22B5: "rtrie", 0x22B8: "mumap", 0x22BA: "intcal",
    0x22C0: "xwedge", 0x22C1: "xvee", 0x22C2: "xcap", 0x22C3: "xcup", 0x22C4: "diam",
    0x22C6: "sstarf", 0x22C7: "divonx", 0x22CB: "lthree", 0x22CC: "rthree", 0x22CD: "bsime",
    0x22CE: "cuvee", 0x22CF: "cuwed", 0x22D0: "Sub", 0x22D1: "Sup", 0x22D4: "fork",
    0x22D6: "ltdot", 0x22D7: "gtdot", 0x22D9: "Gg", 0x22DA: "leg", 0x22DB: "gel",
    0x22DE: "cuepr", 0x22DF: "cuesc", 0x22E0: "nprcue", 0x22E1: "nsccue", 0x22E2: "nsqsube",
    0x22E3: "nsqsupe", 0x22E8: "prnsim", 0x22E9: "scnsim", 0x22EA: "nltri", 0x22EB: "nrtri",
    0x22EC: "nltrie", 0x22ED: "nrtrie", 0x2305: "barwed", 0x2306: "Barwed", 0x2308: "lceil",
    0x2309: "rceil", 0x230A: "lfloor", 0x230B: "rfloor", 0x231C: "ulcorn", 0x231D: "urcorn",
    0x231E: "dlcorn", 0x231F: "drcorn", 0x2322: "frown", 0x2323: "smile", 0x23B0: "lmoust",
    0x23B1: "rmoust", 0x23B4: "tbrk", 0x23B5: "bbrk", 0x24C8: "oS", 0x2500: "boxh",
    0x25A1: "squ", 0x25AA: "squf", 0x25B3: "xutri", 0x25B4: "utrif", 0x25B5: "utri",
    0x25B8: "rtrif", 0x25B9: "rtri", 0x25BD: "xdtri", 0x25BE: "dtrif", 0x25BF: "dtri",
    0x25C2: "ltrif", 0x25C3: "ltri", 0x25CA: "loz", 0x25EF: "xcirc", 0x2605: "starf",
    0x2660: "spades", 0x2663: "clubs", 0x2665: "hearts", 0x2666: "diams", 0x266E: "natur",
    0x2713: "check", 0x2720: "malt", 0x27E6: "lobrk", 0x27E7: "robrk", 0x27E8: "lang",
    0x27E9: "rang", 0x27F5: "xlarr", 0x27F6: "xrarr", 0x27F7: "xharr", 0x27F8: "xlArr",
    0x27F9: "xrArr", 0x27FA: "xhArr", 0x27FC: "xmap", 0x290D: "rbarr", 0x290F: "rBarr",
    0x2910: "RBarr", 0x2925: "searhk", 0x2926: "swarhk", 0x2928: "nesear", 0x2929: "seswar",
    0x296E: "udhar", 0x296F: "duhar", 0x29EB: "lozf", 0x2A00: "xodot", 0x2A01: "xoplus",
    0x2A02: "xotime", 0x2A04: "xuplus", 0x2A06: "xsqcup", 0x2A0C: "qint", 0x2A3C: "iprod",
    0x2A77: "eDDot", 0x2A7D: "les", 0x2A7E: "ges", 0x2A85: "lap", 0x2A86: "gap",
    0x2A87: "lne", 0x2A88: "gne", 0x2A89: "lnap", 0x2A8A: "gnap", 0x2A8B: "lEg",
    0x2A8C: "gEl", 0x2A95: "els", 0x2A96: "egs", 0x2AAF: "pre", 0x2AB0: "sce",
    0x2AB5: "prnE", 0x2AB6: "scnE", 0x2AB7: "prap", 0x2AB8: "scap", 0x2AB9: "prnap",
    0x2ABA: "scnap", 0x2AC5: "subE", 0x2AC6: "supE", 0x2ACB: "subnE", 0x2ACC: "supnE",
    0x2AE4: "Dashv",
}

NAME_COUNT = 2125
SINGLE_NAMES, SINGLE_ROWS = 2032, 1446
PAIR_NAMES, PAIR_ROWS = 93, 65
MAX_NAMES_PER_ROW = 6


def alphabetical(names):
    return sorted(names, key=lambda name: (name.lower(), name))


def grouped_names():
    """The names without their ";", by the tuple of code points they stand for."""
    names = {name[:-1]: value for name, value in html.entities.html5.items() if name.endswith(";")}
    if len(names) != NAME_COUNT:
        sys.exit(f"expected {NAME_COUNT} names with ';', found {len(names)}")
    groups = {}
    for name, value in names.items():
        if not name.isascii() or not name.isalnum():
            sys.exit(f"name {name!r} is not made of ASCII letters and digits")
        groups.setdefault(tuple(ord(c) for c in value), []).append(name)
    return groups


def ordered_row(codes, names):
    rest = alphabetical(names)
    if len(codes) == 2 or len(names) == 1:
        return rest
    first = FIRST_NAMES.get(codes[0])
    if first not in names:
        sys.exit(f"U+{codes[0]:04X}: the name to write, {first!r}, is not one of {rest}")
    return [first] + [name for name in rest if name != first]


def check_counts(rows, width, row_count, name_count):
    names = sum(len(row[1]) for row in rows)
    if len(rows) != row_count or names != name_count:
        sys.exit(f"{width}-code-point names: expected {row_count} rows and {name_count} names, "
                 f"found {len(rows)} and {names}")
    if max(len(row[1]) for row in rows) > MAX_NAMES_PER_ROW:
        sys.exit(f"a row holds more than {MAX_NAMES_PER_ROW} names")


def row_line(codes, names):
    points = ", ".join(f"0x{code:04X}" for code in codes)
    quoted = ", ".join(f'"{name}"' for name in names)
    return f"{{{points}, {{{quoted}}}}},"


def write(path, what, rows):
    lines = [
        "// Generated by tools/gen_html_entities.py from Python's html.entities.html5;",
        "// do not edit.",
        f"// {len(rows)} rows, {sum(len(row[1]) for row in rows)} names: {what}, then its names,",
        "// the one written first.",
    ]
    lines += [row_line(codes, names) for codes, names in rows]
    path.write_text("\n".join(lines) + "\n", encoding="ascii")


def main():
    here = pathlib.Path(__file__).resolve().parent.parent
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here / "tables"
    groups = grouped_names()
    if any(len(codes) not in (1, 2) for codes in groups):
        sys.exit("a name stands for more than two code points")
    rows = [(codes, ordered_row(codes, names)) for codes, names in sorted(groups.items())]
    singles = [row for row in rows if len(row[0]) == 1]
    pairs = [row for row in rows if len(row[0]) == 2]
    check_counts(singles, 1, SINGLE_ROWS, SINGLE_NAMES)
    check_counts(pairs, 2, PAIR_ROWS, PAIR_NAMES)
    unused = set(FIRST_NAMES) - {codes[0] for codes, names in singles if len(names) > 1}
    if unused:
        sys.exit("names chosen for code points with a single name: " + ", ".join(f"U+{c:04X}" for c in sorted(unused)))
    write(target / "HtmlEntityChars.inc", "code point", singles)
    write(target / "HtmlEntityPairs.inc", "first and second code point", pairs)


if __name__ == "__main__":
    main()
