// The tables of interface texts.

#include "platform/dialogs/UiTexts.h"

#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/Colors.h"
#include "model/DocTypes.h"
#include "model/FileExtensions.h"
#include "model/Keywords.h"
#include "model/Units.h"

#include <array>
#include <iterator>

namespace platform {

// Position is the key here: MessageKindCaption turns its argument straight into a subscript, so 0
// gives "Avertissement" and 3 gives "Confirmation". Reordering rows, or inserting one before the
// end, silently changes what existing numbers mean. The same holds for the other tables below that
// are reached by an index. Accented letters take several bytes in UTF-8, so the length of a
// caption in bytes is not its length in characters.
static const char* const UiMessageKindCaptions[] = {"Avertissement", "Erreur", "Information", "Confirmation"};

// The array is sized by MessageButtonCount, not by its rows: one row too many does not compile,
// but a missing row leaves a null pointer at the end, which the copies into std::string below must
// never meet. Raise the constant and add the text together. The "&" marks the access key, for
// example "N" in "&Non", while "OK" and "Annuler" have none.
static const char* const UiMessageButtonDefaults[MessageButtonCount] = {
    "&Oui",     "&Non",  "OK",          "Annuler",     "A&bandonner", "&Réessayer",
    "I&gnorer", "To&ut", "Non à &tous", "Ou&i à tous", "&Aide"};

// Holds the captions that can be changed at run time, apart from the constant defaults.
// MessageButtonCaption hands out references into this array and ResetMessageButtonCaptions writes
// the defaults back, so both must go through here to see the same strings.
static std::array<std::string, MessageButtonCount>& UiMessageButtons()
{
    // The lambda runs once, on the first call, and fills the table before anyone can read it. The
    // array is allocated and never deleted, so references to its strings stay valid even while
    // other static objects are being destroyed at program exit.
    static auto* captions = [] {
        auto* table = new std::array<std::string, MessageButtonCount>();
        for (int i = 0; i < MessageButtonCount; ++i)
            (*table)[size_t(i)] = UiMessageButtonDefaults[i];
        return table;
    }();
    return *captions;
}

std::string_view MessageKindCaption(int kind)
{
    // The lower bound is tested before the subscript, and the size is cast to int so that both
    // sides of the comparison are signed. Kinds 0 to 3 have a caption; -1 or 4 gives an empty
    // text.
    return kind >= 0 && kind < int(std::size(UiMessageKindCaptions)) ? UiMessageKindCaptions[kind] : "";
}

// Returns a reference that can be written to: assigning to the result changes the caption for
// later callers, until ResetMessageButtonCaptions is called. Take a copy of the string if the text
// must survive such a change.
std::string& MessageButtonCaption(int index)
{
    // One string shared by all calls with a bad index. It lets the function return a real
    // reference instead of failing.
    static std::string none;
    if (index < 0 || index >= MessageButtonCount) {
        // A caller may have written into this string through an earlier bad index, so it is
        // emptied each time. Without this, text stored under index -1 would come back as the
        // caption of another invalid button.
        none.clear();
        return none;
    }
    return UiMessageButtons()[size_t(index)];
}

// Assigns into the existing strings instead of replacing the array, so a reference obtained
// earlier from MessageButtonCaption remains valid and shows the default again. A raw character
// pointer or a view taken from one of the strings may not outlive the assignment.
void ResetMessageButtonCaptions()
{
    for (int i = 0; i < MessageButtonCount; ++i)
        UiMessageButtons()[size_t(i)] = UiMessageButtonDefaults[i];
}

std::string_view OptionalMessageCheckCaption(bool okOnly)
{
    // With a lone OK button there is nothing to answer, so the wording speaks of showing the
    // message; otherwise it speaks of asking the question. The access keys differ too, "a" in the
    // first and "p" in the second. The second text is quoted, without its "&", in
    // OptionalMessageExplanation, so change both together.
    return okOnly ? "Ne plus &afficher ce message à l'avenir" : "Ne &plus poser la question";
}

// Row n joins n + 2 names, and each pattern holds exactly that many %s. The "^b" and "^d" around
// each placeholder are formatting codes inside the text, the same that OptionalMessageExplanation
// uses, and must stay paired around the name.
static const char* const UiJoinPatterns[] = {
    "^b%s^d ou ^b%s^d",
    "^b%s^d, ^b%s^d, ou ^b%s^d",
    "^b%s^d, ^b%s^d, ^b%s^d, ou ^b%s^d",
    "^b%s^d, ^b%s^d, ^b%s^d, ^b%s^d, ou ^b%s^d",
    "^b%s^d, ^b%s^d, ^b%s^d, ^b%s^d, ^b%s^d, ou ^b%s^d",
};

std::string_view ButtonNameJoinPattern(int count)
{
    // Subtracting 2 maps the count to its row: 2 names use row 0 and 6 names use row 4, the last.
    // A count of 0, 1 or 7 gives an empty pattern, so a single name has to be shown without one.
    // Supporting 7 needs a new row and a higher limit here.
    return count >= 2 && count <= 6 ? UiJoinPatterns[count - 2] : "";
}

std::string_view OptionalMessageExplanation()
{
    // The text has two %s, the first in the parentheses after the request to press a button and
    // the second after "avant d'appuyer sur", so a formatter must be given two strings in that
    // order. The caret codes, such as "^p^p" before "Important !", are part of the text and must
    // be kept when it is reworded. The adjacent literals join into one string, so each piece needs
    // its own trailing space where a word ends.
    return "En cochant la case \"Ne plus poser la question\", vous avez demandé à Corvalen de ne plus vous "
           "poser la "
           "présente question à l'avenir. Corvalen a malgré tout besoin de savoir quelle conduite il doit "
           "adopter. "
           "Veuillez appuyer sur le bouton qui vous convient (%s) et Corvalen enregistrera votre choix "
           "d'action. Par "
           "la suite, cette boîte de dialogue n'apparaîtra plus. Corvalen choisira automatiquement "
           "l'opération qui "
           "correspond au choix que vous aurez fait ici. Faites attention, la réponse que vous allez donner "
           "à cette "
           "question sera par la suite considérée comme votre réponse par défaut. Cette question ne vous "
           "sera plus "
           "posée.^p^p^b^RImportant !^d Si vous avez changé d'avis, ^Bet si vous voulez que Corvalen vous "
           "pose cette "
           "question chaque fois que ce sera nécessaire^A, il est absolument indispensable que vous "
           "désactiviez "
           "l'option \"Ne plus poser la question\" avant d'appuyer sur %s dans cette boîte de "
           "dialogue.^p^pIl se "
           "pourrait que vous vouliez réactiver l'affichage de la présente boîte de dialogue plus tard. Vous "
           "pourrez "
           "le faire à partir de la boîte de dialogue \"Outils | Options > Général > Messages facultatifs\". "
           "Notez "
           "que la boîte de dialogue \"Messages facultatifs\" vous permet aussi de modifier les choix "
           "d'action "
           "associés par défaut aux messages facultatifs de Corvalen.";
}

std::string_view OptionalMessageOffNotice()
{
    // Uses "\r" for line breaks, where OptionalMessageExplanation uses "^p", so the two texts
    // cannot be treated alike by the code that displays them. There is no placeholder to fill.
    return "Vous venez de désactiver un message facultatif.\r\rPour le réactiver, lancez la commande "
           "\"Outils | "
           "Options...\", et appuyez sur le bouton \"Messages facultatifs...\" sous l'onglet \"Général\".";
}

static const char* const UiMarkLetters[] = {"R", "V", "B"};
TTextTable ColorMarkLetters()
{
    return UiMarkLetters;
}

std::string_view ProgramTitle()
{
    return "Traitement de texte Corvalen";
}

static const char* const UiFileTypeNames[] = {"Document Corvalen", "Document Corvalen crypté",
                                              "Projet de documents Corvalen"};
TTextTable FileTypeNames()
{
    return UiFileTypeNames;
}

static const char* const UiMakerAddresses[] = {"https://www.corvalen.invalid/",
                                               "https://news.corvalen.invalid/",
                                               "https://social.corvalen.invalid/corvalen"};
TTextTable MakerWebAddresses()
{
    return UiMakerAddresses;
}

// ---- documents and files

TTextTable DocumentFormatNames()
{
    // Built on the first call from the model's list, so the names are kept in one place only. Each
    // name is stored under its Format value, not in the order in which FileFormats lists it: a
    // caller can index the result by format even if that list is rearranged. A Format value must
    // be below FileFormatCount, because the subscript is not checked.
    static const std::array<const char*, model::FileFormatCount> names = [] {
        // The empty braces set all pointers to null first. A format that the model's list leaves
        // out therefore has a null name rather than an undefined one.
        std::array<const char*, model::FileFormatCount> table{};
        for (const model::TFileFormatInfo& info : model::FileFormats())
            table[size_t(info.Format)] = info.DisplayName;
        return table;
    }();
    return names;
}
TTextTable DocumentFormatExtensions()
{
    // The extensions without their dot, kept in 8 bits for the interface.
    static const std::array<std::string, model::FileFormatCount> extensions = [] {
        // These strings start out empty, so a format absent from the list ends up with an empty
        // extension, where DocumentFormatNames would have a null pointer. substr(1) turns ".abc"
        // into "abc" and throws on an empty text, so each Extension must contain at least its dot.
        std::array<std::string, model::FileFormatCount> table;
        for (const model::TFileFormatInfo& info : model::FileFormats())
            table[size_t(info.Format)] = host::Utf16ToUtf8(info.Extension.substr(1));
        return table;
    }();
    // The pointers are taken in a second step, from the static strings and not from the lambda's
    // local table. Short strings usually keep their characters inside the string object, so a
    // pointer taken before the strings reach their final place could dangle. For the same reason
    // the strings are const: changing one later would break the pointer stored here. This
    // declaration must stay after the one for the strings.
    static const std::array<const char*, model::FileFormatCount> pointers = [] {
        std::array<const char*, model::FileFormatCount> table{};
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = extensions[i].c_str();
        return table;
    }();
    return pointers;
}

// Both UTF-8 rows come first and differ only by the byte order mark, followed by the two 16-bit
// forms and then the Windows code pages in rising order, 1250 to 1257. The rows carry no code page
// number that a program could read, so whoever uses a selection has to rely on its position.
static const char* const UiEncodings[] = {"UTF-8 (sans BOM)",
                                          "UTF-8 (avec BOM)",
                                          "Unicode",
                                          "Unicode (Big-Endian)",
                                          "Windows-1250 (Europe centrale)",
                                          "Windows-1251 (Cyrillique)",
                                          "Windows-1252 (Europe de l'Ouest)",
                                          "Windows-1253 (Grec)",
                                          "Windows-1254 (Turc)",
                                          "Windows-1255 (Hébreu)",
                                          "Windows-1256 (Arabe)",
                                          "Windows-1257 (Baltique)"};
TTextTable TextEncodingNames()
{
    return UiEncodings;
}
std::string_view OpenEncodingPrompt()
{
    return "Sélectionnez l'&encodage du texte :";
}
std::string_view SaveEncodingPrompt()
{
    return "Sélectionnez l'&encodage à utiliser pour l'enregistrement :";
}

static const char* const UiTemplateNames[] = {"Normal.rtf", "Brouillon.rtf"};
TTextTable DefaultTemplateNames()
{
    return UiTemplateNames;
}
// The "\r" splits each caption over two lines, for example "Ouvrir en" above "lecture seule".
static const char* const UiConflictButtons[] = {"Ouvrir en\rlecture seule", "Déplacer\rle fichier"};
TTextTable FileConflictButtons()
{
    return UiConflictButtons;
}
static const char* const UiClipboardFormats[] = {"Texte sans mise en forme",
                                                 "Texte avec mise en forme (RTF)",
                                                 "HTML",
                                                 "Métafichier",
                                                 "Image Bitmap",
                                                 "Fichiers"};
TTextTable ClipboardFormatNames()
{
    return UiClipboardFormats;
}
// Runs in step with UiPictureExtensions: row n of one describes row n of the other, for example
// "Images PNG" and "png" at position 5. Nothing in the code checks that the two have the same
// length, so a format must be added to both at the same position.
static const char* const UiPictureFormats[] = {"Bitmaps",     "Métafichiers étendus", "Métafichiers",
                                               "Images JPEG", "Images GIF",           "Images PNG",
                                               "Images SVG"};
// No row has a leading "*.", and the JPEG row relies on that: with "*." put in front, "jpg;*.jpeg"
// becomes the file filter "*.jpg;*.jpeg". That row is therefore not a plain extension and cannot
// be compared with the end of a file name as it stands.
static const char* const UiPictureExtensions[] = {"bmp", "emf", "wmf", "jpg;*.jpeg", "gif", "png", "svg"};
TTextTable PictureFormatNames()
{
    return UiPictureFormats;
}
TTextTable PictureFormatExtensions()
{
    return UiPictureExtensions;
}

// ---- measurement and layout

static const char* const UiUnits[] = {"Centimètres", "Pouces", "Points", "Picas", "Millimètres"};
TTextTable UnitNames()
{
    return UiUnits;
}
static const char* const UiZoomPresets[] = {"Largeur de page", "Largeur du texte", "Pages entières",
                                            "Deux pages"};
TTextTable ZoomPresetNames()
{
    return UiZoomPresets;
}
// The page and column breaks come first, then the four kinds of section break at positions 2 to 5.
// A new kind in the middle would shift the section rows.
static const char* const UiBreaks[] = {"Saut de page",
                                       "Saut de colonne",
                                       "Saut de section (Continu)",
                                       "Saut de section (Page suivante)",
                                       "Saut de section (Page paire)",
                                       "Saut de section (Page impaire)"};
TTextTable BreakNames()
{
    return UiBreaks;
}
// The order is not one simple pattern: both headers (even, then odd) precede both footers, but the
// first-page header and footer follow each other at the end. A header therefore sits at 0, 1 and
// 4, and a footer at 2, 3 and 5.
static const char* const UiHeaderFooters[] = {"En-tête de page paire",    "En-tête de page impaire",
                                              "Pied de page paire",       "Pied de page impaire",
                                              "En-tête de première page", "Pied de première page"};
TTextTable HeaderFooterNames()
{
    return UiHeaderFooters;
}
static const char* const UiMarginLabels[] = {"&Haut :", "&Bas :", "&Gauche :", "&Droite :"};
TTextTable MarginLabels()
{
    return UiMarginLabels;
}
// Sorted from thinnest to thickest. The texts are for display and use fraction signs such as "¼",
// so a width cannot be obtained by parsing them as numbers.
static const char* const UiBorderWidths[] = {"¼ pt",   "½ pt", "¾ pt",   "1 pt", "1 ½ pt",
                                             "2 ¼ pt", "3 pt", "4 ½ pt", "6 pt"};
TTextTable BorderWidthNames()
{
    return UiBorderWidths;
}
static const char* const UiPagesPerSheet[] = {"1 page",  "2 pages", "4 pages",
                                              "6 pages", "8 pages", "16 pages"};
TTextTable PagesPerSheetNames()
{
    return UiPagesPerSheet;
}

// ---- paper sizes and colours

std::string PaperSizeName(int32_t widthTw, int32_t heightTw)
{
    // Orientation comes from the sides alone: a sheet counts as landscape only if it is strictly
    // wider than high, so a square one is named as portrait. The sides go to PaperSizeIndex in the
    // order given. If the index it returns is out of range, PaperSizeNameAt turns it into an empty
    // name.
    return PaperSizeNameAt(model::PaperSizeIndex(widthTw, heightTw), widthTw > heightTw);
}

// Finds the two measures by their caret marks and exchanges them for landscape, so the model needs
// to store just one name for each size. The carets never reach the caller.
std::string PaperSizeNameAt(int32_t index, bool landscape)
{
    // This must come before the lookup below, which is then called with valid indexes only. An
    // unknown size gives an empty string.
    if (index < 0 || index >= model::PaperSizeCount)
        return {};
    const std::string name = host::Utf16ToUtf8(model::PaperSize(index).Name);
    // The name brackets the portrait width and height with "^": "A4 (^210^ x ^297^ mm)".
    size_t marks[4];
    // Counts the marks stored so far. The array starts uninitialised, so its elements may be read
    // only once this has reached 4.
    size_t found = 0;
    // Stops after four marks, which keeps the writes inside the array even if a name has more.
    // Searching bytes is correct for UTF-8, as "^" is ASCII and never occurs inside a longer
    // character. In "A4 (^210^ x ^297^ mm)" the marks are at 4, 8, 12 and 16.
    for (size_t at = name.find('^'); at != std::string::npos && found < 4; at = name.find('^', at + 1))
        marks[found++] = at;
    std::string text = name;
    // The measures are exchanged only if all four marks were found. A name with fewer keeps its
    // order even in landscape.
    if (found == 4 && landscape) {
        // The length leaves out both marks: with marks at 4 and 8 this takes 8 - 4 - 1 = 3
        // characters from position 5, "210". The next line finds "297" the same way between 12 and
        // 16.
        const std::string first = name.substr(marks[0] + 1, marks[1] - marks[0] - 1);
        const std::string second = name.substr(marks[2] + 1, marks[3] - marks[2] - 1);
        // Rebuilds the name from five pieces: "A4 (^", then "297", then "^ x ^", then "210", then
        // "^ mm)". The pieces between the measures are copied from the name, so a different
        // separator or unit is kept.
        text = name.substr(0, marks[0] + 1) + second + name.substr(marks[1], marks[2] - marks[1] + 1) +
               first + name.substr(marks[3]);
    }
    // Done for both orientations and after the exchange, which needs the marks. The landscape
    // example ends as "A4 (297 x 210 mm)" and the portrait one as "A4 (210 x 297 mm)".
    std::erase(text, '^');
    return text;
}

std::string NamedColorName(uint32_t color)
{
    // The model:: qualifier is needed: without it the name would refer to this function, not to
    // the one in the model that supplies the UTF-16 text.
    return host::Utf16ToUtf8(model::NamedColorName(color));
}

static const char* const UiColorItems[] = {"Texte Auto",
                                           "Sélection",
                                           "Marques de mise en forme",
                                           "Arrière-plan de page",
                                           "Limite de marge de page",
                                           "Espace intercalaire entre 2 pages",
                                           "Contour des pages",
                                           "Arrière-plan de la règle",
                                           "Marges de la règle",
                                           "Centre de la règle",
                                           "Texte de la règle",
                                           "Taquets de tabulation",
                                           "Taquets de tabulation grisés",
                                           "Nouveaux taquets de tabulation",
                                           "Marge de page"};
TTextTable InterfaceColorItems()
{
    return UiColorItems;
}

// ---- document model vocabulary

std::string BuiltInStyleDisplayName(int id)
{
    // As with NamedColorName, the qualifier selects the model's function of the same name, and
    // only the conversion to 8-bit text is done here. The id is passed on unchecked.
    return host::Utf16ToUtf8(model::BuiltInStyleDisplayName(id));
}

static const char* const UiUndoRedo[] = {"&Annuler", "&Rétablir"};
TTextTable UndoRedoCaptions()
{
    return UiUndoRedo;
}

std::string UndoOperationName(int kind)
{
    // The range is tested while the value is still an int, so that only numbers within the
    // enumeration's count are cast to TOperationKind.
    if (kind < 0 || kind >= model::OperationKindCount)
        return {};
    const char* name = editing::OperationName(model::TOperationKind(kind));
    // OperationName may yield a null pointer, and building a std::string from null is undefined,
    // so null becomes an empty text. A caller cannot tell this case from an invalid kind.
    return name ? name : "";
}

// Each row has one %s for the same value, and the first row is nothing else: a tab stop without a
// special alignment is described by that value alone.
static const char* const UiTabStops[] = {"%s", "%s centré", "%s aligné à droite", "%s alignement décimal",
                                         "%s barre d'alignement"};
TTextTable TabStopDescriptions()
{
    return UiTabStops;
}

// The rows follow the code point order of the Unicode blocks, from Basic Latin to the half and
// full width forms. Some blocks are left out, N'Ko between Thaana and Devanagari for instance, so
// a row number is not the block's rank in the standard. "Éthiopien étendu" occurs twice, once
// after "Éthiopien" and once after "Tifinaghe", so searching by text cannot identify a row; use
// the position.
static const char* const UiUnicodeBlocks[] = {
    "Latin de base",
    "Latin-1",
    "Latin étendu-A",
    "Latin étendu-B",
    "Extensions API",
    "Modificateurs d'espacement",
    "Diacritiques combinatoires",
    "Grec et copte",
    "Cyrillique",
    "Cyrillique complémentaire",
    "Arménien",
    "Hébreu",
    "Arabe",
    "Syriaque",
    "Supplément Arabe",
    "Thâna",
    "Dévanâgarî",
    "Bengali",
    "Gourmoukhî",
    "Goudjarati",
    "Oriya",
    "Tamoul",
    "Télougou",
    "Kannada",
    "Malayalam",
    "Singhalais",
    "Thaï",
    "Lao",
    "Tibétain",
    "Birman",
    "Géorgien",
    "Jamos hangûl",
    "Éthiopien",
    "Éthiopien étendu",
    "Chérokî",
    "Syllabaires autochtones canadiens",
    "Ogam",
    "Runes",
    "Tagalog ou tagal",
    "Hanounóo",
    "Bouhid",
    "Tagbanoua",
    "Khmer",
    "Mongol",
    "Limbu",
    "Taï-le",
    "Nouveau taï lü",
    "Symboles Khmer",
    "Buginais",
    "Extensions phonétiques",
    "Supplément à l'alphabet phonétique",
    "Supplément aux diacritiques combinatoires",
    "Latin étendu complémentaire",
    "Grec étendu",
    "Ponctuation générale",
    "Exposants et indices",
    "Symboles monétaires",
    "Diacritiques combinatoires pour symboles",
    "Symboles alphabétiques",
    "Symboles numéraux",
    "Flèches",
    "Opérateurs mathématiques",
    "Symboles techniques divers",
    "Pictogrammes de commandes",
    "Reconnaissance optique de caractères",
    "Symboles alphanumériques encadrés",
    "Éléments d'encadrement",
    "Pavés",
    "Formes géométriques",
    "Symboles divers",
    "Symboles \"Dingbats\"",
    "Symboles mathématiques divers - A",
    "Flèches - Supplément A",
    "Alphabet Braille",
    "Flèches - Supplément B",
    "Symboles mathématiques divers - B",
    "Opérateurs mathématiques complémentaires",
    "Symboles et flèches (divers)",
    "Glagolitique",
    "Copte",
    "Supplément géorgien",
    "Tifinaghe",
    "Éthiopien étendu",
    "Ponctuation supplémentaire",
    "Radicaux CJC complémentaires",
    "Radicaux Kangxi",
    "Idéogrammes descriptifs",
    "Symboles et Ponctuation CJC",
    "Hiragana",
    "Katakana",
    "Bopomofo",
    "Jamos compatible Hangûl",
    "Kanboun",
    "Bopomofo étendu",
    "Traits CJC",
    "Extensions phonétiques Katakana",
    "Lettres et mois CJC encadrés",
    "Caractères de compatibilité CJC",
    "Idéogrammes CJC unifiés - Supplément A",
    "Hexagrammes Yi-king",
    "Idéogrammes CJC unifiés",
    "Syllabaire Yi",
    "Radicaux Yi",
    "Lettres modificatives des tons",
    "Sylotî nâgrî",
    "Syllabaire Hangûl",
    "Codes substitutifs - zone haute",
    "Codes substitutifs - zone haute (usage privé)",
    "Codes substitutifs - zone basse",
    "Zone à usage privé",
    "Idéogrammes compatibles CJC",
    "Formes de présentation alphabétiques",
    "Formes de présentation arabes - A",
    "Sélecteurs de variantes",
    "Formes verticales",
    "Demi-signes combinatoires",
    "Formes de compatibilité CJC",
    "Petites variantes de formes",
    "Formes de présentation arabes - B",
    "Formes de demi et pleine chasse",
};
TTextTable UnicodeBlockNames()
{
    return UiUnicodeBlocks;
}
std::string_view SpecialCharactersSubsetName()
{
    // Kept outside the table of blocks, so that adding this choice to a list does not shift the
    // positions of the Unicode rows.
    return "Caractères spéciaux";
}

// ---- commands and the shell

static const char* const UiUnavailableReasons[] = {
    "il n'y a pas de document actif",
    "le document actif n'a pas besoin d'être enregistré",
    "aucun des documents ouverts n'a besoin d'être enregistré",
    "le mode d'affichage actuel n'est pas le mode avec \"mise en page complète\"",
    "le document actif n'a qu'une seule page",
    "il n'y a aucune action à annuler",
    "il n'y a aucune action à rétablir",
    "il n'y a aucune sélection dans le document actif",
    "la portion de document sélectionnée dans le document actif ne comprend que des caractères de type \"fin "
    "de ligne\"",
    "le darir-azave ne contient aucun format de données utilisable",
    "tous les éléments de la sélection actuelle sont visibles dans la fenêtre de document",
    "le document actif contient une sélection multiple",
    "un seul paragraphe est sélectionné",
    "la sélection contient des tableaux",
    "la sélection contient la dernière marque de fin de paragraphe d'une note de bas de page et/ou de fin",
    "la sélection contient des champs et des signets complexes",
    "la sélection contient des sauts de colonne, de page, ou de section",
    "le document actif est le darir-azave",
    "le darir-azave est vide ou n'a pas été chargé",
    "aucune mise en forme de police de caractères n'a été copiée",
    "aucune mise en forme de paragraphe n'a été copiée",
    "le mode Pinceau à formats est actif",
    "un en-tête ou un pied de page est en cours d'édition",
    "des en-têtes ou des pieds de page sont sélectionnés",
    "le mode Aperçu avant impression est actif",
    "cet élément de fenêtre n'est pas disponible sous le mode Plein écran",
    "le mode d'affichage \"Brouillon sans mise en page\" est actif",
    "il faut qu'il y ait au moins deux documents ouverts",
    "l'historique de navigation des hyperliens ne comprend plus aucune cible où vous ne vous soyez déjà "
    "rendu(e)",
    "l'en-tête ou pied de page actif est le premier en-tête ou pied de page de ce document",
    "la sélection comprend plusieurs hyperliens",
    "les hyperliens sélectionnés affichent déjà tous l'URL qui leur est associée",
    "la sélection comprend plusieurs notes",
    "la sélection comprend des éléments de liste appartenant à différents niveaux",
    "la taille de puce actuelle est trop petite",
    "la taille de numéro actuelle est trop petite",
    "la taille de puce actuelle est trop grande",
    "la taille de numéro actuelle est trop grande",
    "la sélection ne comprend aucun élément de liste de niveau 2 ou supérieur",
    "la sélection ne comprend aucun élément de liste de niveau 8 ou inférieur",
    "la liste actuelle est sous le contrôle des styles et le niveau de liste visé n'est associé à aucun "
    "style",
    "les éléments de liste sélectionnés n'utilisent pas d'images comme puces",
    "la liste actuelle est contrôlée par les styles",
    "les éléments de liste sélectionnés sont les premiers éléments de cette liste",
    "il n'y a pas ci-dessus de liste numérotée que l'on puisse continuer",
    "la présente sélection ne comprend pas de cellules multiples",
    "il n'est pas possible de fusionner les cellules sélectionnées",
    "la sélection comprend des lignes non contiguës",
    "il n'y a qu'une seule ligne de sélectionnée",
    "le tableau ne contient qu'une seule ligne",
    "les colonnes de tableau sélectionnées ne peuvent pas être égalisées",
    "ce tableau contient des cellules fusionnées verticalement, et des lignes qui n'ont pas le même nombre "
    "de cellules",
    "ce tableau contient des cellules fusionnées verticalement, et les bordures des cellules ne sont pas "
    "identiques sur toutes les lignes",
    "il n'y a qu'une seule cellule par ligne dans ce tableau",
    "cette table des matières ne contient aucun renvoi de page automatique",
    "ce document ne contient aucun paragraphe associé au style \"Titre 1\"",
    "ce document ne contient aucun paragraphe associé au style \"Titre 1\" ou \"Titre 2\"",
    "ce document ne contient aucun paragraphe associé aux styles \"Titre 1\" à \"Titre %d\"",
    "certains des titres sélectionnés sont de niveau 1 et ne peuvent pas être promus à un niveau plus élevé",
    "certains des titres sélectionnés sont de niveau %d et ne peuvent pas être rétrogradés à un niveau "
    "inférieur",
    "il n'y a aucun signet dans ce document",
    "il n'y a qu'une section dans ce document",
    "aucune section n'est sélectionnée sur le pupitre de commande ci-dessus",
    "la première section du document est sélectionnée sur le pupitre de commande ci-dessus",
    "la dernière section du document est sélectionnée sur le pupitre de commande ci-dessus",
    "il n'y a pas de paragraphe associé avec le style \"%s\", ou alors de tels paragraphes ne se trouvent "
    "que dans des portions de document actuellement hors-limites",
    "le style \"%s\" est le style par défaut, et en tant que tel ne peut pas être supprimé",
    "aucune liste n'est sélectionnée sur le pupitre de commande ci-dessus",
    "tous les éléments de liste sélectionnés sur le pupitre de commande ci-dessus le sont aussi dans la "
    "fenêtre de document",
    "la sélection faite dans le document fait déjà partie de la liste sélectionnée sur le pupitre de "
    "commande ci-dessus",
    "la palette de formats est vide",
    "la palette de formats par défaut est déjà chargée",
    "aucun insert n'est sélectionné sur le pupitre de commande ci-dessus",
    "le document actif vient d'être créé et il n'existe pas encore de fichier correspondant sur un support "
    "permanent",
    "aucun format de police ou de paragraphe n'a encore été copié",
    "aucun mot mal orthographié n'est présent dans la sélection",
    "la sélection contient des fragments associés à des langues différentes",
    "aucune note de bas de page n'est sélectionnée",
    "aucune note de fin n'est sélectionnée",
    "aucune note n'est sélectionnée",
    "il n'y a pas de fenêtre de document susceptible d'être minimisée",
    "il n'y a pas de fenêtre de document qui aurait été auparavant minimisée avec la commande \"Tout "
    "réduire\"",
    "aucun tableau n'est sélectionné",
    "aucune image n'est sélectionnée",
    "les images sélectionnées s'affichent alignées sur le texte",
    "les images sélectionnées contiennent trop peu de couleurs différentes",
    "aucun saut de section n'est sélectionné",
    "aucune liste à puces n'est sélectionnée",
    "aucune liste automatique n'est sélectionnée",
    "aucun en-tête ou pied de page n'est sélectionné",
    "on ne peut répéter comme ligne(s) d'en-tête d'un tableau que sa première ligne ou une séquence continue "
    "de plusieurs de ses premières lignes",
    "plusieurs signets sont sélectionnés sur le volet \"Signets\" du pupitre de commande",
    "il n'y a pas de marque d'index dans le document",
    "plusieurs marques d'index sont sélectionnées sur le volet \"Index\"",
    "aucun sommaire n'est sélectionné",
    "aucun index n'est sélectionné",
    "aucun fragment n'est protégé",
    "aucun fragment n'est sélectionné dans le pupitre de commande ci-dessus",
    "ce fragment est déjà protégé dans le document actif",
    "aucun signet n'est sélectionné dans le pupitre de commande ci-dessus",
    "le spot est éteint",
    "ce nombre n'est associé à aucun des documents ouverts",
    "le fractionnement est désactivé",
    "la sélection contient des titres associés à du texte masqué",
    "ça ne peut pas s'appliquer aux objets sélectionnés",
    "la sélection comprend plusieurs images",
    "l'image sélectionnée n'a pas de point d'habillage",
    "le premier paragraphe sélectionné est vide ou commence par un blanc ou un caractère spécial",
    "la sélection contient des paragraphes associés à des styles différents",
    "aucun des documents sélectionnés ne peut être supprimé",
};
// The reasons start in lower case and have no final full stop, so they can complete a sentence.
// Two of them contain %d and two contain %s; these need a matching argument, while the rest can be
// shown as they are. Long reasons are written as several adjacent literals: a comma added between
// the pieces would split one reason into two and shift all those after it.
TTextTable CommandUnavailableReasons()
{
    return UiUnavailableReasons;
}

// ---- search, panels and language tools

static const char* const UiFindSpecials[] = {"Marque de &paragraphe",
                                             "Saut de lig&ne",
                                             "Saut de c&olonne",
                                             "Saut de pa&ge",
                                             "Saut de sec&tion",
                                             "Ta&bulation",
                                             "&Image",
                                             "Appel de note &de bas de page",
                                             "Appel de note de &fin",
                                             "Espace blanc",
                                             "&Espace insécable",
                                             "Trait d'&union insécable",
                                             "Trait d'union &conditionnel",
                                             "Tiret c&adratin (long)",
                                             "Tiret de&mi-cadratin (court)",
                                             "&Signe ^",
                                             "Tout ca&ractère",
                                             "Tout c&hiffre",
                                             "Toute &lettre",
                                             "Toute lettre majuscule",
                                             "Toute lettre minuscule",
                                             "Texte trouvé",
                                             "Contenu du presse-papiers"};
TTextTable FindSpecialCharacterNames()
{
    return UiFindSpecials;
}

// Unlike UiFindSpecials, these rows have no access keys and a different order, so a position in
// one table means nothing in the other. From position 14 on, the quotation marks come in pairs,
// the opening one at an even position and the closing one at the odd position after it.
static const char* const UiInsertSpecials[] = {"Tiret cadratin (long)",
                                               "Tiret demi-cadratin (court)",
                                               "Trait d'union insécable",
                                               "Trait d'union conditionnel",
                                               "Espace insécable",
                                               "Espace cadratin",
                                               "Espace 1/2 cadratin",
                                               "Espace 1/4 cadratin",
                                               "Copyright",
                                               "Marque déposée",
                                               "Marque",
                                               "Section",
                                               "Paragraphe",
                                               "Points de suspension",
                                               "Guillemet français ouvrant",
                                               "Guillemet français fermant",
                                               "Guillemet anglais ouvrant",
                                               "Guillemet anglais fermant",
                                               "Guillemet américain ouvrant",
                                               "Guillemet américain fermant",
                                               "Guillemet allemand ouvrant",
                                               "Guillemet allemand fermant"};
TTextTable InsertSpecialCharacterNames()
{
    return UiInsertSpecials;
}

// The four empty rows are places without a text. They keep "Remplacer 3 tirets par une ligne
// horizontale" at position 16, so removing them would move it to 12. Code that lists the rules has
// to allow for empty names. Row 0 takes two strings, the text to replace and its replacement, row
// 4 takes one, and the others take none.
static const char* const UiAutocorrectRules[] = {"Remplacer\r\"%s\" par\r\"%s\"",
                                                 "Deux majuscules initiales - Corriger",
                                                 "Utilisation erronée de la touche vERR.mAJ. - Corriger",
                                                 "Caractère en début de phrase - Mettre en majuscule",
                                                 "Remplacer les guillemets \"droits\"\rpar des guillemets %s",
                                                 "Espace(s) ou tabulation(s) superflue(s) - Supprimer",
                                                 "Espace manquante - Insérer une espace",
                                                 "Remplacer l'espace ordinaire\rpar une espace insécable",
                                                 "Ordinal - Mettre l'abréviation en exposant",
                                                 "Fraction - Mettre en indice et exposant (½)",
                                                 "Adresse Internet - la convertir en hyperlien",
                                                 "Le listage automatique remplace le listage manuel",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "Remplacer 3 tirets par une ligne horizontale"};
TTextTable AutocorrectRuleNames()
{
    return UiAutocorrectRules;
}

// Each name is written inside the marks it describes, so the user sees a sample. The two German
// rows differ in shape and are told apart by a digit.
static const char* const UiQuoteStyles[] = {"“curvilignes”", "«français»", "„allemands 1“", "»allemands 2«"};
TTextTable QuoteStyleNames()
{
    return UiQuoteStyles;
}

static const char* const UiFrenchCorrections[] = {"Ligatures æ et œ",
                                                  "Utiliser l'espace comme séparateur dans les nombres",
                                                  "Accepter les MAJUSCULES sans accent (EDITION)"};
static const char* const UiSpanishCorrections[] = {"Ordinaux : mettre a et o en exposant",
                                                   "Ajouter ¡ et ¿ en début de phrase"};

// Selects the extra options by language, with an empty table for a language that has none, so a
// caller can loop over the result without a special case. The argument must be the primary
// language alone: a full Windows identifier such as 1036 (0x040C) has to be reduced to its low ten
// bits, 12, or it would match nothing.
TTextTable LanguageCorrectionOptions(int32_t primaryLanguage)
{
    if (primaryLanguage == 12)
        return UiFrenchCorrections;
    if (primaryLanguage == 10)
        return UiSpanishCorrections;
    return {};
}

// These begin in lower case because they read as the end of a phrase such as "apply to", not as
// separate titles.
static const char* const UiApplyTo[] = {"à tout le document", "à partir de ce point", "à la sélection",
                                        "à cette section", "aux sections sélectionnées"};
TTextTable ApplyToNames()
{
    return UiApplyTo;
}
static const char* const UiDropCapPositions[] = {"&Aucune", "&Dans le texte", "Dans la &marge"};
TTextTable DropCapPositionNames()
{
    return UiDropCapPositions;
}

// ---- menus and links

std::string_view ShortcutKeyNameText(uint32_t key)
{
    // The cases are Windows virtual key codes, for example 13 for Enter and 37 to 40 for the
    // arrows in the order left, up, right, down. The run is not continuous: 41 to 44 have no name
    // here and fall to the default.
    switch (key) {
    case 8:
        return "Ret.arr.";
    case 9:
        return "Tab";
    case 13:
        return "Entrée";
    case 27:
        return "Esc";
    case 32:
        return "Espace";
    case 33:
        return "Page préc.";
    case 34:
        return "Page suiv.";
    case 35:
        return "Fin";
    case 36:
        return "Debut";
    case 37:
        return "Gauche";
    case 38:
        return "Haut";
    case 39:
        return "Droite";
    case 40:
        return "Bas";
    case 45:
        return "Inser";
    case 46:
        return "Suppr";
    // Letters, digits and function keys arrive here, such as 65 for "A". The empty view means that
    // there is no special name, so the caller must find the text another way. Test it with
    // empty(), since its data pointer is null.
    default:
        return {};
    }
}

// The "+" belongs to each prefix, so a shortcut is made by plain joining: "Ctrl+" and "Maj+" can
// precede "Tab" without any separator being added, and a key without modifiers needs no cleaning
// up.
static const char* const UiShortcutPrefixes[] = {"Maj+", "Ctrl+", "Alt+"};
TTextTable ShortcutPrefixes()
{
    return UiShortcutPrefixes;
}
std::string_view KeypadKeyPattern()
{
    return "%s (pavé num.)";
}

// The order of the rows must match the numeric values of TLinkMessage, which LinkMessageText uses
// as the subscript. The first four rows take one %s, the file or address concerned, and the last
// takes none.
static const char* const UiLinkMessages[] = {
    "Impossible d'ouvrir \"%s\".\rIl est possible que cet hyperlien soit associé à un fichier qui n'est plus "
    "présent sur votre système.",
    "Impossible d'ouvrir \"%s\" : un lien n'ouvre pas de programme.",
    "Ouverture de %s\r\rCertains fichiers peuvent contenir des virus ou bien provoquer des dégâts \rsur "
    "votre PC. "
    "Assurez-vous que ce fichier provient d'une source fiable.\r\rVoulez-vous toujours ouvrir ce fichier ?",
    "Impossible de lancer votre navigateur Internet.\rVous devez le lancer vous-même manuellement et vous "
    "rendre à "
    "l'adresse voulue :\r\r%s\r\rCorvalen a placé cette adresse URL dans votre Presse-papiers.",
    "Impossible de lancer votre gestionnaire de courrier électronique."};

std::string_view LinkMessageText(TLinkMessage message)
{
    // Converting to an unsigned type lets the single comparison below cover both ends: a negative
    // value becomes a very large one and is refused like one that is too high. Values 0 to 4 have
    // a text, and anything else gives an empty view. If an enumerator is added without a row, its
    // message is therefore empty.
    const size_t index = size_t(message);
    return index < std::size(UiLinkMessages) ? UiLinkMessages[index] : std::string_view();
}

} // namespace platform
