/*
 * Holds the fixed vocabularies of the program and the lookups over them: style names, field codes,
 * numbering words, special characters, byte classes for ANSI and RTF text, and shape properties.
 * Most tables are constant arrays whose index or stored number is the id; reverse lookups search a
 * sorted list built on first use, or the already sorted shape table. Two pieces of shared state
 * can change: the start-up state, filled by InitConstantTables, and the apostrophe entries of the
 * delimiter table.
 */
#include "model/Keywords.h"

#include "host/locale/Collation.h"
#include "host/locale/Language.h"
#include "model/CharSets.h"
#include "model/ContentStream.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace model {

// ---- start-up

static TStartupState& MutableStartupState()
{
    // Allocated once and never freed, so references from StartupState stay valid to the very end
    // of the program.
    static auto* state = new TStartupState;
    return *state;
}

const TStartupState& StartupState()
{
    // Until InitConstantTables has run, this shows the default member values.
    return MutableStartupState();
}

void InitConstantTables(const TScreenFacts& screen)
{
    TStartupState& state = MutableStartupState();
    // Starting from a fresh state lets a second call with another screen drop panel bits that no
    // longer apply.
    state = TStartupState{};
    // A missing or negative resolution counts as 96, which also avoids a division by zero.
    const int32_t ppi = screen.PixelsPerInch > 0 ? screen.PixelsPerInch : 96;
    // The width is restated at 96 pixels per inch, rounded to nearest, so the thresholds measure
    // usable room and not raw pixels. A 1920-pixel screen at 144 ppi gives 1280: it passes 1200
    // but not 1400.
    const int64_t width96 = (int64_t(screen.WidthPx) * 96 + ppi / 2) / ppi;
    if (width96 >= 1200)
        state.StatusBarPanelsWidening |= 0x20A;
    if (width96 >= 1400)
        state.StatusBarPanelsWidening |= 0x1800;
    auto scale = [ppi](int32_t v) {
        return int32_t(int64_t(v) * ppi / 96);
    };
    // Half the screen, held between 300 and 800 scaled units. At 144 ppi with 1920 pixels the
    // limits are 450 and 1200, so the result is 960. The lower limit is applied last and wins on
    // narrow screens: 500 pixels at 96 ppi gives 300, not 250.
    state.RecentPathWidth = std::max(scale(300), std::min(scale(800), screen.WidthPx / 2));
}

// ---- names

static const char16_t* const StyleNames[BuiltInStyleCount] = {
    u"Normal",
    u"Heading 1",
    u"Heading 2",
    u"Heading 3",
    u"Heading 4",
    u"Heading 5",
    u"Heading 6",
    u"Heading 7",
    u"Heading 8",
    u"Heading 9",
    u"Index 1",
    u"Index 2",
    u"Index 3",
    u"Index 4",
    u"Index 5",
    u"Index 6",
    u"Index 7",
    u"Index 8",
    u"Index 9",
    u"TOC 1",
    u"TOC 2",
    u"TOC 3",
    u"TOC 4",
    u"TOC 5",
    u"TOC 6",
    u"TOC 7",
    u"TOC 8",
    u"TOC 9",
    u"Normal Indent",
    u"Footnote Text",
    u"Annotation Text",
    u"Header",
    u"Footer",
    u"Index Heading",
    u"Caption",
    u"Table of Figures",
    u"Envelope Address",
    u"Envelope Return",
    u"Footnote Reference",
    u"Annotation Reference",
    u"Line Number",
    u"Page Number",
    u"Endnote Reference",
    u"Endnote Text",
    u"Table of Authorities",
    u"Macro Text",
    u"TOA Heading",
    u"List",
    u"List 2",
    u"List 3",
    u"List 4",
    u"List 5",
    u"List Bullet",
    u"List Bullet 2",
    u"List Bullet 3",
    u"List Bullet 4",
    u"List Bullet 5",
    u"List Number",
    u"List Number 2",
    u"List Number 3",
    u"List Number 4",
    u"List Number 5",
    u"Title",
    u"Closing",
    u"Signature",
    u"Default Paragraph Font",
    u"Body Text",
    u"Body Text Indent",
    u"List Continue",
    u"List Continue 2",
    u"List Continue 3",
    u"List Continue 4",
    u"List Continue 5",
    u"Message Header",
    u"Subtitle",
    u"Salutation",
    u"Date",
    u"Body Text First Indent",
    u"Body Text First Indent 2",
    u"Note Heading",
    u"Body Text 2",
    u"Body Text 3",
    u"Body Text Indent 2",
    u"Body Text Indent 3",
    u"Block Text",
    u"Hyperlink",
    u"Followed Hyperlink",
    u"Strong",
    u"Emphasis",
    u"Document Map",
    u"Plain Text",
    u"TOC Title",
};

// Runs parallel to StyleNames: the index is the built-in style id in both, so 1 is "Heading 1"
// there and "Titre 1" here. An entry added or moved in one must be added or moved in the other.
static const char16_t* const StyleDisplayNames[BuiltInStyleCount] = {
    u"Normal",
    u"Titre 1",
    u"Titre 2",
    u"Titre 3",
    u"Titre 4",
    u"Titre 5",
    u"Titre 6",
    u"Titre 7",
    u"Titre 8",
    u"Titre 9",
    u"Index 1",
    u"Index 2",
    u"Index 3",
    u"Index 4",
    u"Index 5",
    u"Index 6",
    u"Index 7",
    u"Index 8",
    u"Index 9",
    u"TM 1",
    u"TM 2",
    u"TM 3",
    u"TM 4",
    u"TM 5",
    u"TM 6",
    u"TM 7",
    u"TM 8",
    u"TM 9",
    u"Retrait normal",
    u"Note de bas de page",
    u"Annotation",
    u"En-tête",
    u"Pied de page",
    u"Titre d'index",
    u"Légende",
    u"Table des illustrations",
    u"Adresse destinataire",
    u"Adresse expéditeur",
    u"Appel de note de bas de page",
    u"Appel d'annotation",
    u"Numéro de ligne",
    u"Numéro de page",
    u"Appel de note de fin",
    u"Note de fin",
    u"Table de références juridiques",
    u"Texte de macro",
    u"Titre de table de références",
    u"Liste",
    u"Liste 2",
    u"Liste 3",
    u"Liste 4",
    u"Liste 5",
    u"Liste à puces",
    u"Liste à puces 2",
    u"Liste à puces 3",
    u"Liste à puces 4",
    u"Liste à puces 5",
    u"Liste à numéros",
    u"Liste à numéros 2",
    u"Liste à numéros 3",
    u"Liste à numéros 4",
    u"Liste à numéros 5",
    u"Titre",
    u"Salutations",
    u"Signature",
    u"Police par défaut",
    u"Corps de texte",
    u"Retrait corps de texte",
    u"Liste continue",
    u"Liste continue 2",
    u"Liste continue 3",
    u"Liste continue 4",
    u"Liste continue 5",
    u"En-tête de message",
    u"Sous-titre",
    u"Salutation",
    u"Date",
    u"Retrait corps et 1re ligne",
    u"Retrait corps et 1re ligne 2",
    u"Titre de note",
    u"Corps de texte 2",
    u"Corps de texte 3",
    u"Retrait corps de texte 2",
    u"Retrait corps de texte 3",
    u"Normal centré",
    u"Hyperlien",
    u"Hyperlien suivi",
    u"Gras",
    u"Italique",
    u"Plan de document",
    u"Texte brut",
    u"Titre TM",
};

// The index is the field code, so the order must not change. "?" holds the place of a code without
// a name.
static const char16_t* const FieldNames[FieldCodeCount] = {
    u"?",
    u"?",
    u"BOOKMARK",
    u"REF",
    u"XE",
    u"FTNREF",
    u"SET",
    u"IF",
    u"INDEX",
    u"TC",
    u"STYLEREF",
    u"RD",
    u"SEQ",
    u"TOC",
    u"INFO",
    u"TITLE",
    u"SUBJECT",
    u"AUTHOR",
    u"KEYWORDS",
    u"COMMENTS",
    u"LASTSAVEDBY",
    u"CREATEDATE",
    u"SAVEDATE",
    u"PRINTDATE",
    u"REVNUM",
    u"EDITTIME",
    u"NUMPAGES",
    u"NUMWORDS",
    u"NUMCHARS",
    u"FILENAME",
    u"TEMPLATE",
    u"DATE",
    u"TIME",
    u"PAGE",
    u"=",
    u"QUOTE",
    u"?",
    u"PAGEREF",
    u"ASK",
    u"FILLIN",
    u"?",
    u"NEXT",
    u"NEXTIF",
    u"SKIPIF",
    u"MERGEREC",
    u"DDE",
    u"DDEAUTO",
    u"?",
    u"PRINT",
    u"EQ",
    u"?",
    u"MACROBUTTON",
    u"AUTONUMOUT",
    u"AUTONUMLGL",
    u"AUTONUM",
    u"?",
    u"LINK",
    u"SYMBOL",
    u"EMBED",
    u"MERGEFIELD",
    u"USERNAME",
    u"USERINITIALS",
    u"USERADDRESS",
    u"BARCODE",
    u"DOCVARIABLE",
    u"SECTION",
    u"SECTIONPAGES",
    u"INCLUDEPICTURE",
    u"INCLUDETEXT",
    u"FILESIZE",
    u"FORMTEXT",
    u"FORMCHECKBOX",
    u"NOTEREF",
    u"TOA",
    u"TA",
    u"MERGESEQ",
    u"?",
    u"PRIVATE",
    u"DATABASE",
    u"AUTOTEXT",
    u"COMPARE",
    u"ADDIN",
    u"?",
    u"FORMDROPDOWN",
    u"ADVANCE",
    u"DOCPROPERTY",
    u"?",
    u"?",
    u"HYPERLINK",
    u"AUTOTEXTLIST",
    u"LISTNUM",
    u"?",
    u"?",
    u"?",
    u"?",
    u"SHAPE",
};

std::u16string_view BuiltInStyleName(int id)
{
    // An id out of range gives an empty name, so ids taken from elsewhere may be passed unchecked.
    return id >= 0 && id < BuiltInStyleCount ? StyleNames[id] : u"";
}

std::u16string_view BuiltInStyleDisplayName(int id)
{
    return id >= 0 && id < BuiltInStyleCount ? StyleDisplayNames[id] : u"";
}

std::u16string_view FieldCodeName(int code)
{
    // Codes out of range and codes without a name give the same "?", so a caller has one value to
    // test.
    return code >= 0 && code < FieldCodeCount ? FieldNames[code] : u"?";
}

namespace {
/// A list of names with the number each carries, sorted once under the user's
/// locale and searched by halves.
class TLookupList {
public:
    // Sorting and searching must use the same rule, which is why it is kept with the entries; a
    // search under another rule could miss names that are present.
    TLookupList(std::vector<std::pair<std::u16string, int>> entries, host::TCaseRule rule)
        : m_entries(std::move(entries)), m_rule(rule)
    {
        std::stable_sort(m_entries.begin(), m_entries.end(), [rule](const auto& a, const auto& b) {
            return host::CompareLocaleText(a.first, b.first, rule) < 0;
        });
    }

    // Returns the number stored with the name, or -1. The range from low up to but not including
    // high still holds every possible match, and the search ends when it is empty. Among names
    // that compare equal, whichever is met first by halving is returned, so a list should not give
    // equal names different numbers.
    int Find(std::u16string_view name) const
    {
        size_t low = 0;
        size_t high = m_entries.size();
        while (low < high) {
            const size_t mid = (low + high) / 2;
            const int r = host::CompareLocaleText(m_entries[mid].first, name, m_rule);
            if (r == 0)
                return m_entries[mid].second;
            if (r < 0)
                low = mid + 1;
            else
                high = mid;
        }
        return -1;
    }

private:
    std::vector<std::pair<std::u16string, int>> m_entries;
    host::TCaseRule m_rule;
};
} // namespace

static const TLookupList& StyleNameList()
{
    // Built by the first caller; the language guarantees that this happens once even with several
    // threads. The list is never freed.
    static const TLookupList* list = [] {
        std::vector<std::pair<std::u16string, int>> entries;
        for (int i = 0; i < BuiltInStyleCount; ++i)
            entries.emplace_back(StyleNames[i], i);
        return new TLookupList(std::move(entries), host::TCaseRule::Ignore);
    }();
    return *list;
}

static const TLookupList& StyleDisplayNameList()
{
    static const TLookupList* list = [] {
        std::vector<std::pair<std::u16string, int>> entries;
        for (int i = 0; i < BuiltInStyleCount; ++i)
            entries.emplace_back(StyleDisplayNames[i], i);
        return new TLookupList(std::move(entries), host::TCaseRule::Ignore);
    }();
    return *list;
}

int BuiltInStyleIdOfName(std::u16string_view name)
{
    // The spelling may differ in case: "heading 1" gives 1, and BuiltInStyleName(1) then gives the
    // table's own "Heading 1".
    return StyleNameList().Find(name);
}

int BuiltInStyleIdOfDisplayName(std::u16string_view name)
{
    return StyleDisplayNameList().Find(name);
}

int FieldCodeOfName(std::u16string_view name)
{
    static const TLookupList* list = [] {
        std::vector<std::pair<std::u16string, int>> entries;
        for (int i = 0; i < FieldCodeCount; ++i)
            if (std::u16string_view(FieldNames[i]) != u"?")
                entries.emplace_back(FieldNames[i], i);
        // "E" and "EX" are extra spellings of XE, code 4. They work in this direction only:
        // FieldCodeName(4) still gives "XE".
        entries.emplace_back(u"E", 4);
        entries.emplace_back(u"EX", 4);
        return new TLookupList(std::move(entries), host::TCaseRule::Ignore);
    }();
    return list->Find(name);
}

// English, French, German, Spanish.
static const char16_t* const NumberingWords[6][4] = {
    {u"alphabetic", u"alphabetique", u"alphabetisch", u"alfabético"},
    {u"ALPHABETIC", u"ALPHABETIQUE", u"ALPHABETISCH", u"ALFABÉTICO"},
    {u"Arabic", u"Arabe", u"Arabisch", u"Arábigo"},
    {u"Caps", u"Initialesmaj", u"Initial", u"Mayúsculas"},
    {u"FirstCap", u"PremiereMaj", u"SatzanfangGross", u"PrimeraMayús"},
    {u"MERGEFORMAT", u"FUSIONFORMAT", u"FORMATVERBINDEN", u"COMFORMATO"},
};

// Gives the row of a French, German or Spanish word. English words are left out, so "Arabisch"
// gives 2 while "Arabic" gives -1. NumberingWordEnglish turns the row back into English: 2 becomes
// "Arabic", and -1 becomes an empty text.
int NumberingWordGroup(std::u16string_view word)
{
    static const TLookupList* list = [] {
        std::vector<std::pair<std::u16string, int>> entries;
        for (int group = 0; group < 6; ++group)
            for (int language = 1; language < 4; ++language)
                entries.emplace_back(NumberingWords[group][language], group);
        // Case must count here because the first two rows differ in nothing else: "alphabetisch"
        // is row 0 and "ALPHABETISCH" is row 1.
        return new TLookupList(std::move(entries), host::TCaseRule::Significant);
    }();
    return list->Find(word);
}

std::u16string_view NumberingWordEnglish(int group)
{
    return group >= 0 && group < 6 ? NumberingWords[group][0] : u"";
}

// ---- short lists

static const char16_t* const WebSchemeList[] = {u"ftp", u"http", u"https", u"mailto", u"file"};
static const char16_t* const PictureExtensionList[] = {u".bmp", u".emf", u".wmf", u".jpg",
                                                       u".gif", u".png", u".svg"};
static const char16_t* const ReservedBookmarkNameList[] = {u"_PictureBullets"};

// This span and the two below view static arrays, so they stay valid for the whole run and need no
// copy.
std::span<const char16_t* const> WebSchemes()
{
    return WebSchemeList;
}

std::span<const char16_t* const> PictureExtensions()
{
    return PictureExtensionList;
}

std::span<const char16_t* const> ReservedBookmarkNames()
{
    return ReservedBookmarkNameList;
}

// ---- characters

uint8_t SpecialCharKind(char16_t c)
{
    // Some kinds have two spellings, a control code and a Unicode character: 0x1F and 0xAD are
    // both the optional hyphen. Ordinary characters give 0.
    switch (c) {
    case 0x0009:
        return SpecialChar::Tab;
    case 0x000B:
        return SpecialChar::LineBreak;
    case 0x000C:
        return SpecialChar::PageBreak;
    case 0x000F:
        return SpecialChar::ColumnBreak;
    case 0x0010:
    case 0x2011:
        return SpecialChar::NoBreakHyphen;
    case 0x001F:
    case 0x00AD:
        return SpecialChar::OptionalHyphen;
    case 0x00A0:
        return SpecialChar::NoBreakSpace;
    default:
        return 0;
    }
}

// Judges a single UTF-16 unit, so ideographs stored as surrogate pairs give false. The second
// range also takes in kana such as U+3042, while Hangul syllables (U+AC00) and full-width letters
// (U+FF21) lie outside all four.
bool IsCjkChar(char16_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x2FF0 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F);
}

uint8_t FormattingMarkGlyph(char16_t c)
{
    // One glyph per member of FormattingMarkChars, in its order (2, 4, 5, 11, 12,
    // 15, 32, 160): pilcrow, currency sign twice, degree sign, hyphen twice,
    // space, degree sign.
    static const uint8_t glyphs[] = {0xB6, 0xA4, 0xA4, 0xB0, 0x2D, 0x2D, 0x20, 0xB0};
    const std::vector<char16_t>& marks = FormattingMarkChars().Members();
    // Glyphs are matched by position, so a mark added to FormattingMarkChars needs its glyph
    // inserted at the same place here. Builds that disable assertions do not check this.
    assert(marks.size() == std::size(glyphs) && "a glyph for every formatting mark");
    // The halving search relies on the members being in ascending order. Code 5 is found at index
    // 2 and gives 0xA4; a character that is no mark gives a space, 0x20.
    const auto it = std::lower_bound(marks.begin(), marks.end(), c);
    if (it == marks.end() || *it != c)
        return 0x20;
    return glyphs[size_t(it - marks.begin())];
}

namespace {
// Three tables indexed by a byte value from 0 to 255. Convert a plain char to unsigned before
// indexing: where char is signed, bytes above 127 would turn into negative indexes.
struct TAnsiTables {
    std::array<uint8_t, 256> Delimiters{};
    std::array<uint8_t, 256> RtfPlain{};
    std::array<uint8_t, 256> RtfLetters{};

    TAnsiTables()
    {
        struct TRange {
            int First, Last;
        };
        // Both ends of a range are included. The apostrophes 39, 96, 145 and 146 fall in none of
        // them, so they start as non-delimiters until SetAnsiApostrophesAsDelimiters says
        // otherwise.
        static const TRange delimiters[] = {{2, 12},    {16, 16},   {32, 37},   {40, 47},   {58, 64},
                                            {91, 95},   {123, 126}, {128, 128}, {130, 130}, {132, 133},
                                            {147, 148}, {150, 151}, {153, 153}, {169, 169}, {171, 171},
                                            {174, 174}, {187, 187}};
        for (const TRange& r : delimiters)
            for (int c = r.First; c <= r.Last; ++c)
                Delimiters[size_t(c)] = 1;
        // The language is read once, when the tables are first used; a later change of the user's
        // language does not alter them.
        if (host::PrimaryLanguage(host::UserDefaultLanguageId()) == 10)
            Delimiters[161] = Delimiters[191] = 1; // the inverted marks of Spanish
        for (int c = 0; c < 256; ++c) {
            // Backslash and braces are RTF syntax, and the no-break space has a control symbol of
            // its own, so they get 0 along with the control codes. Other bytes above 127 count as
            // plain.
            RtfPlain[size_t(c)] = (c < 32 || c == 92 || c == 123 || c == 125 || c == 160) ? 0 : 1;
            // One lookup both tests for a letter and folds its case: 'B' (66) gives 98, 'b' gives
            // itself, and a digit gives 0.
            if (c >= 'A' && c <= 'Z')
                RtfLetters[size_t(c)] = uint8_t(c + 32);
            else if (c >= 'a' && c <= 'z')
                RtfLetters[size_t(c)] = uint8_t(c);
        }
    }
};
} // namespace

static TAnsiTables& AnsiTables()
{
    static auto* tables = new TAnsiTables;
    return *tables;
}

const uint8_t* AnsiDelimiterTable()
{
    return AnsiTables().Delimiters.data();
}

// Writes into the same array that AnsiDelimiterTable hands out, so pointers obtained earlier see
// the change at once, and it applies to the whole program.
void SetAnsiApostrophesAsDelimiters(bool delimiters)
{
    for (int c : {39, 96, 145, 146})
        AnsiTables().Delimiters[size_t(c)] = delimiters ? 1 : 0;
}

const uint8_t* RtfPlainCharTable()
{
    return AnsiTables().RtfPlain.data();
}

const uint8_t* RtfKeywordLetterTable()
{
    return AnsiTables().RtfLetters.data();
}

// ---- shape properties, sorted by name with ASCII case ignored

namespace {
struct TShapeProp {
    const char* Name;
    int Id;
    int32_t Default;
};
} // namespace

// The lowest 32-bit value marks a property without a default. Zero could not serve, since it is
// the real default of properties such as alignHR.
constexpr int32_t NoDefault = int32_t(0x80000000);

// ShapePropIdOfName halves this table, so a new entry must go in at its sorted place. Upper case
// counts as lower case: "fillColor" follows "fHorizRule" and precedes "fLayoutInCell".
static const TShapeProp ShapeProps[] = {
    {"alignHR", 916, 0},
    {"dxHeightHR", 917, NoDefault},
    {"dxWidthHR", 918, NoDefault},
    {"dxWrapDistLeft", 900, 114305},
    {"dxWrapDistRight", 902, 114305},
    {"dyWrapDistBottom", 903, 0},
    {"dyWrapDistTop", 901, 0},
    {"fBehindDocument", 954, 0},
    {"fFilled", 443, NoDefault},
    {"fHorizRule", 948, NoDefault},
    {"fillColor", 385, 0xFFFFFF},
    {"fLayoutInCell", 944, 1},
    {"fLine", 508, NoDefault},
    {"fLockAspectRatio", 120, 0},
    {"fNoshadeHR", 947, NoDefault},
    {"fStandardHR", 946, NoDefault},
    {"pctHR", 915, NoDefault},
    {"pib", 260, NoDefault},
    {"posh", 911, 0},
    {"posrelh", 912, 2},
    {"posrelv", 914, 2},
    {"posv", 913, 0},
    {"pWrapPolygonVertices", 899, NoDefault},
    {"shapeType", 1, NoDefault},
};

// Folds only A to Z and ignores the locale, so the fixed order of ShapeProps holds under every
// user setting. When one name begins the other, the shorter sorts first.
static int CompareAsciiIgnoringCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
        const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int ShapePropIdOfName(std::string_view name)
{
    // Looking for "PIB" among the 24 entries visits fLine (12), posh (18), fStandardHR (15) and
    // pib (17), and returns 260. An unknown name gives -1.
    size_t low = 0;
    size_t high = std::size(ShapeProps);
    while (low < high) {
        const size_t mid = (low + high) / 2;
        const int r = CompareAsciiIgnoringCase(ShapeProps[mid].Name, name);
        if (r == 0)
            return ShapeProps[mid].Id;
        if (r < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return -1;
}

std::string_view ShapePropNameOfId(int id)
{
    // The order by name is no help in finding an id, so the entries are walked one by one. Ids are
    // unique, which makes the direction of the walk irrelevant; an unknown id gives an empty view.
    for (size_t i = std::size(ShapeProps); i-- > 0;)
        if (ShapeProps[i].Id == id)
            return ShapeProps[i].Name;
    return {};
}

int32_t ShapePropDefault(int id)
{
    for (const TShapeProp& p : ShapeProps)
        if (p.Id == id)
            return p.Default;
    // An unknown id gives the same answer as a known property without a default. Where the
    // difference matters, ask ShapePropNameOfId, which is empty only for unknown ids.
    return NoDefault;
}

} // namespace model
