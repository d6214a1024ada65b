#!/usr/bin/env python3
"""Writes the built-in English word groups as a C++ source:

- INFLECTEDFORMS_9: each word of SCOWL's American and common English lists up to size 50
  (Debian package `scowl`) with its plural or third-person, past and "-ing" forms, as the
  American dictionary of Debian's `hunspell-en-us` derives them from its stems (suffix flags
  S, D and G); a group is kept when at least two of its words are in the SCOWL lists.
- HOMOPHONES_9: our own groups of English words that sound alike.

Each list has one group a line, words separated by ','.

Run once by hand when the lists are to be refreshed:
    language/tools/MakeEnglishWordGroups.py > language/data/EnglishWordGroups.cpp
"""
import re

SCOWL = "/usr/share/dict/scowl/%s-words.%d"
SIZES = [10, 20, 35, 40, 50]
DIC = "/usr/share/hunspell/en_US.dic"
AFF = "/usr/share/hunspell/en_US.aff"
FLAGS = "SDG"

HOMOPHONES = [
    "accept,except", "affect,effect", "aisle,isle,I'll", "allowed,aloud", "altar,alter", "ate,eight",
    "bare,bear", "be,bee", "beach,beech", "berth,birth", "blew,blue", "board,bored", "brake,break",
    "bread,bred", "buy,by,bye", "cell,sell", "cent,scent,sent", "cereal,serial", "cite,sight,site",
    "coarse,course", "complement,compliment", "council,counsel", "dear,deer", "die,dye", "dew,due",
    "fair,fare", "flour,flower", "for,four,fore", "hair,hare", "heal,heel", "hear,here", "heard,herd",
    "hole,whole", "hour,our", "it's,its", "knew,new", "knight,night", "knot,not", "know,no",
    "lead,led", "made,maid", "mail,male", "meat,meet", "one,won", "pail,pale", "pain,pane",
    "pair,pear,pare", "passed,past", "peace,piece", "plain,plane", "poor,pour,pore", "principal,principle",
    "rain,reign,rein", "right,write,rite", "road,rode", "role,roll", "sail,sale", "sea,see", "seam,seem",
    "sew,so,sow", "son,sun", "stair,stare", "stationary,stationery", "steal,steel", "suite,sweet",
    "tail,tale", "their,there,they're", "threw,through", "to,too,two", "wait,weight", "waist,waste",
    "way,weigh", "weak,week", "wear,where", "weather,whether", "which,witch", "who's,whose",
    "wood,would", "your,you're",
]


def read_scowl():
    words = set()
    for kind in ("english", "american"):
        for size in SIZES:
            try:
                with open(SCOWL % (kind, size), encoding="utf-8") as f:
                    words.update(w.strip() for w in f if w.strip())
            except FileNotFoundError:
                pass
    return words


def read_rules():
    rules = {}
    with open(AFF, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 5 and parts[0] == "SFX" and parts[1] in FLAGS:
                strip = "" if parts[2] == "0" else parts[2]
                rules.setdefault(parts[1], []).append((strip, parts[3], re.compile(parts[4] + "$")))
    return rules


def main():
    known = read_scowl()
    rules = read_rules()
    groups = []
    with open(DIC, encoding="utf-8") as f:
        next(f)
        for line in f:
            word, _, flags = line.strip().partition("/")
            if word not in known or "'" in word:
                continue
            group = [word]
            for flag in FLAGS:
                if flag not in flags:
                    continue
                for strip, add, condition in rules.get(flag, []):
                    if condition.search(word) and word.endswith(strip):
                        form = word[: len(word) - len(strip)] + add
                        if form in known and form not in group:
                            group.append(form)
            if len(group) >= 2:
                groups.append(",".join(group))
    groups.sort(key=lambda g: (g.lower(), g))
    print("// Made by language/tools/MakeEnglishWordGroups.py; do not edit. See")
    print("// language/data/WORD-GROUPS-LICENCE.md.")
    print()
    print('#include "language/data/EnglishWordGroups.h"')
    print()
    print("namespace language {")
    print()
    print("std::string_view EnglishInflectedFormsText()")
    print("{")
    print('    return R"(' + "\n".join(groups) + ')";')
    print("}")
    print()
    print("std::string_view EnglishHomophonesText()")
    print("{")
    print('    return R"(' + "\n".join(HOMOPHONES) + ')";')
    print("}")
    print()
    print("} // namespace language")


if __name__ == "__main__":
    main()
