#!/usr/bin/env python3
"""Extracts the built-in autocorrect lists (sentence-start exceptions and
replacements for German, English, Spanish and French) from the autocorrect
files of Debian's libreoffice-common package (MPL-2.0), adds the program's own
entries, and writes them as a C++ source of UTF-8 text, one entry a line.

Run once by hand when the lists are to be refreshed:
    language/tools/ExtractAutocorrectLists.py > language/autocorrect/AutocorrectBuiltInLists.cpp
"""
import sys
import xml.etree.ElementTree as ET
import zipfile

SOURCE = "/usr/lib/libreoffice/share/autocorr/acor_%s.dat"
LANGUAGES = [(7, "de"), (9, "en-US"), (10, "es"), (12, "fr")]
NS = "{http://openoffice.org/2001/block-list}"
NBSP = "\u00a0"

# Common French misspellings, ours: the extracted French list holds few. Each "from" is rejected
# by the French dictionary and each "to" accepted (the language tests check both).
FRENCH_TYPOS = [
    ("acceuil", "accueil"), ("acceuils", "accueils"), ("acceuillir", "accueillir"),
    ("acceuilli", "accueilli"), ("acceuillie", "accueillie"), ("acceuillant", "accueillant"),
    ("acceuillante", "accueillante"), ("addresse", "adresse"), ("addresses", "adresses"),
    ("aggréer", "agréer"), ("agreer", "agréer"), ("ajourd'hui", "aujourd’hui"),
    ("aujourdhui", "aujourd’hui"), ("aujour'dhui", "aujourd’hui"), ("ammener", "amener"),
    ("apparament", "apparemment"), ("apparement", "apparemment"), ("apparamment", "apparemment"),
    ("aprés", "après"), ("aréoport", "aéroport"), ("bizzare", "bizarre"),
    ("bibliothéque", "bibliothèque"), ("cauchemard", "cauchemar"), ("ceuillir", "cueillir"),
    ("comission", "commission"), ("commision", "commission"), ("connaisance", "connaissance"),
    ("connection", "connexion"), ("developpement", "développement"),
    ("dévelopement", "développement"), ("developement", "développement"),
    ("differement", "différemment"), ("différement", "différemment"),
    ("dorénavent", "dorénavant"), ("environement", "environnement"),
    ("evenement", "événement"), ("évenement", "événement"), ("evidemment", "évidemment"),
    ("evidement", "évidemment"), ("fesait", "faisait"), ("fesons", "faisons"),
    ("fréquement", "fréquemment"), ("gouvernment", "gouvernement"), ("hierarchie", "hiérarchie"),
    ("hopital", "hôpital"), ("infractus", "infarctus"), ("interessant", "intéressant"),
    ("interressant", "intéressant"), ("intéréssant", "intéressant"), ("malgrés", "malgré"),
    ("malgrè", "malgré"), ("necessaire", "nécessaire"), ("nécéssaire", "nécessaire"),
    ("néccessaire", "nécessaire"), ("neanmoins", "néanmoins"), ("néamoins", "néanmoins"),
    ("notament", "notamment"), ("occurence", "occurrence"), ("occurences", "occurrences"),
    ("orgeuil", "orgueil"), ("parmis", "parmi"), ("personel", "personnel"),
    ("personalité", "personnalité"), ("pluspart", "plupart"), ("précédement", "précédemment"),
    ("probleme", "problème"), ("problemme", "problème"), ("professionel", "professionnel"),
    ("profesionnel", "professionnel"), ("proffesionnel", "professionnel"),
    ("quelquechose", "quelque chose"), ("quelquun", "quelqu’un"), ("rapeller", "rappeler"),
    ("rappeller", "rappeler"), ("receuil", "recueil"), ("récement", "récemment"),
    ("recommendation", "recommandation"), ("remerciment", "remerciement"),
    ("remerciments", "remerciements"), ("rénumération", "rémunération"), ("resultat", "résultat"),
    ("réflection", "réflexion"), ("réponce", "réponse"), ("sincérement", "sincèrement"),
    ("soit-disant", "soi-disant"), ("succés", "succès"), ("systeme", "système"),
    ("sytème", "système"), ("trés", "très"), ("vraisemblament", "vraisemblablement"),
    # Two extracted entries that lead to a wrong word.
    ("atrapper", "attraper"), ("sera-t'on", "sera-t-on"),
]

# Entries of our own; they win over the extracted ones with the same "from".
OWN = {
    7: [],
    9: [("importnat", "important"), ("teh", "the"), ("m3", "m^^3"), ("m2", "m^^2")],
    10: [("la hambre", "el hambre"), ("m3", "m^^3"), ("m2", "m^^2")],
    12: [(" :", NBSP + ":"), (" ;", NBSP + ";"), (" !", NBSP + "!"), (" ?", NBSP + "?"),
         (" kg", NBSP + "kg"), (" km", NBSP + "km"), (" %", NBSP + "%"),
         ("1er ", "1^^er "), ("1re ", "1^^re "), ("exigeance", "exigence")] + FRENCH_TYPOS,
}


def usable(text):
    """False for what the lists cannot hold or the program does not use: patterns,
    emoji codes, tabs, line breaks, control characters and "||"."""
    if not text or ".*" in text or "||" in text:
        return False
    if any(ord(c) < 0x20 for c in text):
        return False
    return True


def read_list(code, part, with_value):
    with zipfile.ZipFile(SOURCE % code) as archive:
        root = ET.fromstring(archive.read(part))
    entries = []
    for block in root.iter(NS + "block"):
        short = block.get(NS + "abbreviated-name")
        if with_value:
            value = block.get(NS + "name")
            if not usable(short) or not usable(value):
                continue
            if len(short) > 2 and short.startswith(":") and short.endswith(":"):
                continue  # an emoji code
            entries.append((short, value))
        elif usable(short):
            entries.append(short)
    return entries


def from_text(text):
    return text.replace("\u2018", "'").replace("\u2019", "'").replace("`", "'")


def literal(lines):
    text = "\n".join(lines)
    assert ')list"' not in text
    return 'R"list(' + text + ')list"'


def main():
    out = []
    out.append("// Generated by language/tools/ExtractAutocorrectLists.py from the autocorrect lists of")
    out.append("// Debian's libreoffice-common (MPL-2.0, see LISTS-LICENCE.md); do not edit by hand.")
    out.append("")
    out.append('#include "language/autocorrect/AutocorrectInternal.h"')
    out.append("")
    out.append("#include <cstring>")
    out.append("")
    out.append("namespace language {")
    out.append("")
    out.append("const char* ExtractedListText(const char* name)")
    out.append("{")
    for lang, code in LANGUAGES:
        caps = sorted(set(read_list(code, "SentenceExceptList.xml", False)))
        # The engine reads typed apostrophes as "'" before it looks a "from" up.
        pairs = {from_text(k): v for k, v in read_list(code, "DocumentList.xml", True)}
        for short, value in OWN[lang]:
            pairs[short] = value
        replacements = sorted(k + "\t" + v for k, v in pairs.items())
        out.append('    if (std::strcmp(name, "CAPSENTEX_%d") == 0)' % lang)
        out.append("        return " + literal(caps) + ";")
        out.append('    if (std::strcmp(name, "RPLCTXT_%d") == 0)' % lang)
        out.append("        return " + literal(replacements) + ";")
    out.append("    return nullptr;")
    out.append("}")
    out.append("")
    out.append("} // namespace language")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
