#!/usr/bin/env python3
"""Writes the English frequent-word list that ranks spelling suggestions: the words of
SCOWL's size-10 English list (Debian package `scowl`), without possessive forms, as a
C++ source of one word a line.

Run once by hand when the list is to be refreshed:
    language/tools/MakePriorityWords.py > language/spell/PriorityWordsEnglish.cpp
"""
SOURCE = "/usr/share/dict/scowl/english-words.10"


def main():
    with open(SOURCE, encoding="utf-8") as f:
        words = sorted({w.strip() for w in f if w.strip() and "'" not in w}, key=lambda w: (w.lower(), w))
    print("// Made by language/tools/MakePriorityWords.py from SCOWL's size-10 English words; do not edit.")
    print("// See language/spell/PRIORITY-WORDS-LICENCE.md.")
    print()
    print('#include "language/spell/PriorityWords.h"')
    print()
    print("namespace language {")
    print()
    print("std::string_view PriorityWordsEnglishText()")
    print("{")
    print('    return R"(' + "\n".join(words) + ')";')
    print("}")
    print()
    print("} // namespace language")


if __name__ == "__main__":
    main()
