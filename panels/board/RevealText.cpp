/*
 * Builds the French hyperlinked text that describes the formatting of a document's current scope,
 * and answers the hints, hover previews and clicks of the links in it. RevealScopeRanges and
 * AnalyseReveal supply the ranges, TBuilder turns them into marked-up text, and the ranges that
 * links refer to are stored by number in a TRevealState kept per document. A click comes back
 * through RunRevealLink as a key and a second number, which often indexes those stored fragments.
 * Each build empties and refills them, so link numbers belong to the latest text only, while
 * expanded details and a running comparison survive from build to build.
 */
#include "panels/board/RevealText.h"

#include "dialogs/format/Styles.h"
#include "dialogs/format/StylesForm.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/Formatting.h"
#include "editing/LayoutView.h"
#include "editing/Services.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "layout/Caret.h"
#include "layout/PanelPreview.h"
#include "model/ContentStream.h"
#include "model/FormatDescription.h"
#include "model/Handles.h"
#include "model/Languages.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "panels/board/TBoardPage.h"
#include "platform/controls/THyperBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>

namespace panels::board {

using model::TDoc;
using model::TDocRange;
namespace link = reveallink;

namespace {

// What one document keeps between two builds of its text. Produce empties and refills the
// fragments, links, registry, object slots and shapes, so a fragment number or shape index means
// something only together with the latest text. The expanded names, the comparison and the top
// line live on across builds.
struct TRevealState {
    // Fragment numbers written into links are indexes into this list. A build only appends to it,
    // so a number stays right until the next build clears the list.
    std::vector<TRanges> Fragments;
    std::vector<TRevealLink> Links;
    std::vector<std::pair<int32_t, int32_t>> Registry; ///< (key, fragment number)
    // One slot for each row of ObjectKinds, holding a fragment number or -1. RevealFragmentOfKey
    // indexes it with `key - link::Object`, so the size and row order of the two tables must stay
    // in step.
    std::array<int32_t, 21> ObjectSlots{};
    // Names of the lines whose ranges are listed one by one, in UTF-8. A name must come out the
    // same in the next build, or the line falls shut again.
    std::vector<std::string> Expanded;
    TComparison CompareState = TComparison::None;
    // The ranges as they stood when the fragment was picked. They are kept here and not as
    // fragment numbers because each build clears the fragments.
    TRanges CompareFirst;
    TRanges CompareSecond;
    int32_t TopLine = 0;
    /// The fragment number of the scope the last text describes; -1 when it describes none.
    int32_t ScopeFragment = -1;
    /// The unused styles of the last text.
    std::vector<int32_t> Unused;
    /// The floating shapes of the last text's scope.
    std::vector<model::TShape*> Shapes;
};

// The map's nodes don't move, so a reference to one document's state stays good while states of
// other documents are added. RunRevealLink needs this, as it holds such a reference while it runs
// commands and dialogs.
std::map<uint32_t, TRevealState>& RevealStates()
{
    static std::map<uint32_t, TRevealState> states;
    return states;
}

// Creates an empty state on first use, so even a mere query, such as RevealLinks for a document
// never described, adds an entry. References handed out die with ForgetRevealState.
TRevealState& RevealStateOf(TDoc& doc)
{
    return RevealStates()[doc.ConstructionNumber()];
}

std::u16string Number(int64_t n)
{
    return host::Utf8ToUtf16(std::to_string(n));
}

// For text that comes from the document, its styles or the format descriptions, before it is
// joined with the control characters of the page's markup. The escaping has to happen on the bare
// text: a string that already holds links must not go through here.
std::u16string Safe(std::u16string_view text)
{
    return platform::EscapeHyperText(text);
}

// Falls back to "Style 12" for an index 12 that the style list doesn't have, and to the internal
// name when the display name is empty. The result is already escaped, so callers join it to the
// markup as it is.
std::u16string StyleName(const TDoc& doc, int32_t index)
{
    const model::TStyle* style = doc.Styles().Find(index);
    if (!style)
        return Safe(u"Style " + Number(index));
    return Safe(style->DisplayName.empty() ? style->Name : style->DisplayName);
}

const char16_t* Plural(size_t count)
{
    return count > 1 ? u"fragments" : u"fragment";
}

/// "du document", "de l'en-tête actif" ... for the scope.
const char16_t* ScopeWords(TRevealScope scope)
{
    switch (scope) {
    case TRevealScope::Document:
        return u"du document";
    case TRevealScope::Header:
        return u"de l'en-tête actif";
    case TRevealScope::Footer:
        return u"du pied de page actif";
    case TRevealScope::Selection:
        return u"de la sélection";
    case TRevealScope::InsertionPoint:
        break;
    }
    return u"au point d'insertion";
}

const char16_t* ScopeHeading(TRevealScope scope)
{
    switch (scope) {
    case TRevealScope::Document:
        return u"\rLe document comprend :\r";
    case TRevealScope::Header:
        return u"\rL'en-tête actif comprend :\r";
    case TRevealScope::Footer:
        return u"\rLe pied de page actif comprend :\r";
    case TRevealScope::Selection:
        return u"\rLa sélection comprend :\r";
    case TRevealScope::InsertionPoint:
        break;
    }
    return u"\rAu point d'insertion :\r";
}

// In dark mode a fixed grey; otherwise the panel colour with each of its three channels cut to 97
// percent, rounded down. A panel of 0xF0F0F0 has channels of 240, 240 * 97 / 100 gives 232, so the
// band is 0xE8E8E8. The channels are scaled apart so that none carries into the next.
uint32_t BandColour(const TRevealOptions& options)
{
    if (options.DarkMode)
        return 0x606060;
    const uint32_t c = options.PanelColour;
    const uint32_t r = (c & 0xFF) * 97 / 100;
    const uint32_t g = ((c >> 8) & 0xFF) * 97 / 100;
    const uint32_t b = ((c >> 16) & 0xFF) * 97 / 100;
    return r | (g << 8) | (b << 16);
}

// The blank to start from when a few attributes are to be described or applied: whatever stays
// Unset is left out of the description and asks for no change.
model::TCharFormat UnsetCharFormat()
{
    model::TCharFormat format;
    for (int a = 0; a < model::CharAttr::Count; ++a)
        format[a] = model::Unset;
    return format;
}

model::TParFormat UnsetParFormat()
{
    model::TParFormat format;
    model::ClearParFormat(format);
    return format;
}

// Lets ApplyComparedFormats skip the character step, when two fragments share no settled character
// attribute to hand over.
bool IsCharFormatEmpty(const model::TCharFormat& format)
{
    for (int a = 0; a < model::CharAttr::Count; ++a)
        if (format[a] != model::Unset)
            return false;
    return true;
}

/// The first paragraph of ranges that is not a row end marker.
int32_t FirstParagraph(TDoc& doc, const TRanges& ranges)
{
    if (ranges.empty())
        return -1;
    // Only the start of the first range counts. If it lies on row end markers the search goes
    // backwards: with paragraph 7 a marker and 6 ordinary text, a range starting in 7 yields 6.
    // Paragraph 0 ends the walk whatever it is, and a start outside the document yields -1.
    int32_t p = ranges.front().Start.Paragraph;
    while (p > 0 && p < doc.ParagraphCount() && doc.IsRowEndMarker(p))
        --p;
    return p >= 0 && p < doc.ParagraphCount() ? p : -1;
}

// Style 0 stands in when the ranges give no paragraph. A run is assigned to one style this way, by
// its first paragraph, even where its ranges go on into paragraphs of other styles.
int32_t StyleOfFirstParagraph(TDoc& doc, const TRanges& ranges)
{
    const int32_t p = FirstParagraph(doc, ranges);
    return p >= 0 ? doc.Paragraph(p)->Format().Style : 0;
}

/// Attributes 1 and 2 go with their partners 0 and 3, taken from the first paragraph.
void AddPartners(TDoc& doc, model::TParFormat& format, const TRanges& ranges)
{
    const int32_t p = FirstParagraph(doc, ranges);
    if (p < 0)
        return;
    const model::TParFormat& par = doc.Paragraph(p)->Format();
    // A partner is filled in only when its attribute is set, so a format without a left indent
    // doesn't suddenly claim a first-line indent. The value is that of the first paragraph, since
    // the runs carry no partner of their own.
    if (!model::IsParAttrUnset(format, model::ParAttr::LeftIndent))
        model::CopyParAttr(format, model::ParAttr::FirstIndent, par);
    if (!model::IsParAttrUnset(format, model::ParAttr::LineSpacing))
        model::CopyParAttr(format, model::ParAttr::LineSpacingMultiple, par);
}

std::u16string DescribeChar(const model::TCharFormat& format)
{
    return Safe(model::DescribeFormat(&format, nullptr, u", ", 0));
}

std::u16string DescribePar(const model::TParFormat& format)
{
    return Safe(model::DescribeFormat(nullptr, &format, u", ", 0));
}

// A font attribute's value is a font handle, not an index or a name, so it has to be looked up
// before it can be sorted or shown.
std::u16string FontNameOfValue(int32_t value)
{
    return model::FontNameOf(model::TFontHandle(uint32_t(value)));
}

// Folds A to Z only; accented capitals keep their code. It serves as a sort key, so "arial" and
// "Arial" land together while a name beginning with "É" sorts after all the unaccented ones.
std::u16string LowerCase(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    return text;
}

/// What differs between groups 0 and 1.
struct TFormatGroup {
    // Decides which of the two run lists of the analysis the group reads, and whether its runs are
    // gathered into a character or a paragraph format.
    bool Character = true;
    // The attribute left out of the group's lines because another group shows it: the language for
    // characters, the style for paragraphs.
    int32_t Excluded = 0;
    int32_t SummaryKey = 0;
    // Put before the names of the group's lines, so that a font line and a paragraph line can't
    // share one expanded state.
    const char* NamePrefix = "";
    int32_t RunKey = 0;
    int32_t StyleKey = 0;
    int32_t StyleDescriptionKey = 0;
    // The remove and include links act on a whole line with all its ranges; the pencil and eraser
    // links further down act on one listed range.
    int32_t RemoveKey = 0;
    int32_t IncludeKey = 0;
    int32_t PencilKey = 0;
    int32_t EraserKey = 0;
    const char16_t* NoDirectText = u"";
};

// Filled by position in the order of TFormatGroup's members. A member added in the middle must be
// added at the same place in both groups, since neighbouring keys have the same type and a shift
// would still compile.
const TFormatGroup FontGroup{
    true,
    model::CharAttr::Language,
    link::ScopeFont,
    "font/",
    link::FontRun,
    link::FontStyle,
    link::FontOfStyle,
    link::RemoveFont,
    link::IncludeFont,
    link::FontRange,
    link::RemoveFontRange,
    u"Le format de police %s correspond totalement à la mise en forme prévue par les "
    u"styles.\x0f"};
const TFormatGroup ParagraphGroup{
    false,
    model::ParAttr::Style,
    link::ScopeParagraph,
    "par/",
    link::ParagraphRun,
    link::ParagraphStyle,
    link::ParagraphOfStyle,
    link::RemoveParagraph,
    link::IncludeParagraph,
    link::ParagraphRange,
    link::RemoveParagraphRange,
    u"Le format de paragraphe %s correspond totalement à la mise en forme prévue par "
    u"les styles.\x0f"};

// Replaces the first "%s" only and leaves a text without one as it is. It is a plain text
// replacement, so the words put in may hold anything.
std::u16string ReplaceWords(std::u16string text, std::u16string_view words)
{
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, words);
    return text;
}

/// Object kinds of group 4 with the special character whose occurrences they count (0: none).
struct TObjectKind {
    const char16_t* Text;
    int32_t Code;
};
// The row number is the offset of the object's key from link::Object and its place in ObjectSlots,
// so rows can't be moved without changing the keys. Hyperlinks, row 19, take only their text from
// here: their link uses the field key.
const TObjectKind ObjectKinds[21] = {
    {u"sauts de section", 3},
    {u"sauts de colonne", 6},
    {u"sauts de page", 8},
    {u"sauts de ligne", 7},
    {u"caractères de tabulation", 9},
    {u"espaces insécables", 11},
    {u"traits d'union insécables", 12},
    {u"tirets cadratin", 0x2014},
    {u"tirets demi-cadratin", 0x2013},
    {u"espaces cadratin", 0x2003},
    {u"espaces 1/2 cadratin", 0x2002},
    {u"espaces 1/4 cadratin", 0x2005},
    {u"traits d'union conditionnels", 15},
    {u"images alignées sur le texte", 10},
    {u"images flottantes", 0},
    {u"lignes horizontales", 1000},
    {u"tableaux", 0},
    {u"appels de notes de bas de page", 0},
    {u"appels de notes de fin", 0},
    {u"hyperliens", 0},
    {u"lettrines", 0},
};

// Writes one text and is then spent: Produce moves the output away, and the uniform formats and
// analyses are filled once. It holds references to the document, the state and the options, which
// must outlive it.
class TBuilder {
public:
    TBuilder(TDoc& doc, TRevealState& state, const TRevealOptions& options)
        : m_doc(doc), m_state(state), m_options(options)
    {
    }

    std::u16string Produce()
    {
        // Emptied before anything is written, because every number handed out below is a position
        // in these lists. The slots go to -1, which RevealFragment answers with no ranges, so an
        // object key missing from this text selects nothing.
        m_state.Fragments.clear();
        m_state.Links.clear();
        m_state.Registry.clear();
        m_state.ObjectSlots.fill(-1);
        m_state.Shapes.clear();
        m_state.ScopeFragment = -1;
        switch (m_state.CompareState) {
        case TComparison::WaitingFirst:
        case TComparison::WaitingSecond:
            WaitingText();
            break;
        case TComparison::Done:
            ComparisonText();
            break;
        case TComparison::None:
            NormalText();
            break;
        }
        return std::move(m_out);
    }

private:
    // ---- pieces

    int32_t Fragment(const TRanges& ranges)
    {
        // Stores the ranges first and returns their index, which then goes into the link as its
        // second number. Equal ranges stored twice get two numbers; nothing is shared or looked
        // up.
        m_state.Fragments.push_back(ranges);
        return int32_t(m_state.Fragments.size() - 1);
    }

    int32_t RangeFragment(const TDocRange& range) { return Fragment({range}); }

    // Writes a link that needs no second number: \x01, \x02, the key, \x03, the text and a closing
    // \x01. The state's list gets the same link with a second number of 0, so it stays parallel to
    // the links in the text.
    void Link(int32_t key, std::u16string_view text)
    {
        m_out += u"\x01\x02" + Number(key) + u"\x03";
        m_out += text;
        m_out += u'\x01';
        m_state.Links.push_back({key, 0});
    }

    // The same markup with "key:second" between \x02 and \x03, so key 5 with fragment 12 reads
    // "5:12". A hint, if there is one, stands between two \x04 ahead of the visible text; an empty
    // hint leaves out both marks.
    void Link2(int32_t key, int32_t second, std::u16string_view text, std::u16string_view hint = {})
    {
        m_out += u"\x01\x02" + Number(key) + u":" + Number(second) + u"\x03";
        if (!hint.empty())
            m_out += u"\x04" + std::u16string(hint) + u"\x04";
        m_out += text;
        m_out += u'\x01';
        m_state.Links.push_back({key, second});
    }

    // A link whose visible part is a glyph number between two \x12. A non-breaking space goes
    // before it, to keep it on the line of the text it belongs to. Unlike Link2 it writes the \x04
    // pair even around an empty hint.
    void GlyphLink(int32_t key, int32_t second, std::u16string_view hint, int32_t glyph)
    {
        m_out += u"\xa0\x01\x02" + Number(key) + u":" + Number(second) + u"\x03\x04" + std::u16string(hint) +
                 u"\x04\x12" + Number(glyph) + u"\x12\x01";
        m_state.Links.push_back({key, second});
    }

    // Bit n of the options stands for group n: a value of 5, binary 101, has groups 0 and 2 open,
    // the fonts and the styles.
    bool GroupOpen(int32_t group) const { return (m_options.Groups >> group) & 1; }

    // Writes two links with the same key, the marker and the title, so a click on either opens or
    // closes the group. The title has its own markup with \x05 and doesn't go through Link, hence
    // the separate entry in the list of links. The table of titles is indexed by group number, so
    // its order must follow the revealgroup values.
    void GroupHeader(int32_t group)
    {
        static const char16_t* const Titles[8] = {
            u"Format de police",  u"Format de paragraphe",          u"Styles",
            u"Langues",           u"Objets et caractères spéciaux", u"Champs",
            u"Styles inutilisés", u"Hyperliens sans cible"};
        const bool open = GroupOpen(group);
        Link(group, open ? u"\x06" : u"\x07");
        m_out += u"\x0c\x05\x02" + Number(group) + u"\x03";
        m_out += Titles[group];
        if (open)
            m_out += u"\xa0:";
        m_out += u"\x0c\x05";
        m_state.Links.push_back({group, 0});
    }

    bool Expanded(const std::string& name) const
    {
        return std::find(m_state.Expanded.begin(), m_state.Expanded.end(), name) != m_state.Expanded.end();
    }

    /// The expand link of a line of several ranges and, expanded, each range with its actions.
    void Details(const std::u16string& name, const TRanges& ranges, int32_t pencilKey, int32_t eraserKey)
    {
        // A single range is already reached by the line's own link, so neither a list nor an
        // expand link is written for it.
        if (ranges.size() < 2)
            return;
        const bool open = Expanded(host::Utf16ToUtf8(name));
        // The name travels as the hint of the link. RunRevealLink hands its hint string to
        // ToggleDetails, and the next build compares the stored names with this one, so the same
        // name must be used for the link and for the test above.
        GlyphLink(open ? link::CollapseDetails : link::ExpandDetails, 0, name, open ? 20 : 19);
        if (!open)
            return;
        m_out += u":";
        for (size_t i = 0; i < ranges.size(); ++i) {
            // Every listed range becomes a fragment of its own, so that its links reach this range
            // and not the whole line.
            const int32_t range = RangeFragment(ranges[i]);
            m_out += u"\r      ";
            // Uses the key of broken links for any single range: that key selects one fragment on
            // a click and has a hint in the singular.
            Link2(link::BrokenLink, range, u"#\x0c" + Number(int64_t(i) + 1) + u"\x0c");
            // Callers pass 0 for an action the line doesn't offer, as the object lines do for
            // both.
            if (pencilKey)
                GlyphLink(pencilKey, range, {}, 16);
            if (eraserKey)
                GlyphLink(eraserKey, range, {}, 15);
        }
    }

    void ObjectLine(int32_t key, const char16_t* text, size_t count, int32_t fragment)
    {
        m_out += u"\r   ";
        Link2(key, fragment, std::u16string(text) + u" : \x0c" + Number(int64_t(count)) + u"\x0c");
    }

    // ---- the comparison

    bool SelectionUsable()
    {
        // A selection that lies on row end markers only has no text whose formatting could be
        // compared, so it counts as none.
        return m_doc.Select().HasSelection() && !ScopeOnRowEndsOnly(m_doc, TRevealScope::Selection);
    }

    // The page while the user still has to pick the first or the second fragment. In the second
    // step the recorded first fragment is a link, stored anew because Produce has just cleared the
    // fragments.
    void WaitingText()
    {
        if (m_state.CompareState == TComparison::WaitingFirst) {
            m_out +=
                u"\rVeuillez sélectionner le \x0cpremier fragment\x0c de document dont vous voulez comparer "
                u"la mise en forme, puis cliquez sur le \x0cOK\x0c bouton ci-dessous.";
        } else {
            m_out += u"\rLe ";
            Link2(link::Fragment, Fragment(m_state.CompareFirst), u"premier fragment");
            m_out +=
                u" est enregistré.\r\rVeuillez sélectionner le \x0csecond fragment\x0c de document dont vous "
                u"voulez comparer la mise en forme avec le fragment précédemment sélectionné, puis cliquez "
                u"sur le bouton \x0cOK\x0c ci-dessous.";
        }
        m_out += u"\r\rOu bien cliquez sur le bouton \x0c"
                 u"Annuler\x0c pour annuler la comparaison des mises en forme.\r\r\r\x16\r\x0c";
        // Without a usable selection the OK button is written as plain text, not as a link, so
        // there is nothing to click.
        if (SelectionUsable())
            Link(link::CompareOk, u"[    OK    ]");
        else
            m_out += u"\x0f[    OK    ]\x0f";
        m_out += u"       ";
        Link(link::CompareEnd, u"[  Annuler  ]");
        m_out += u"\x16\x0c\r\r";
    }

    // Takes out what the comparison doesn't look at: character style, language, list membership,
    // table membership and the collapsed state. The paragraph style stays in, because the text
    // reports a difference of style separately.
    static void UnsetCompared(model::TCharFormat& character, model::TParFormat& paragraph)
    {
        character[model::CharAttr::CharStyle] = model::Unset;
        character[model::CharAttr::Language] = model::Unset;
        for (const int slot : {model::ParAttr::List, model::ParAttr::ListLevel, model::ParAttr::InTable,
                               model::ParAttr::Collapsed})
            model::UnsetParAttr(paragraph, slot);
    }

    // Compares the formats that hold throughout each fragment. An attribute that varies within a
    // fragment is Unset in its format and only sets `mixed`, which leads to the closing note; the
    // rest is either reported as identical or listed side by side, with a link to carry one side
    // over to the other.
    void ComparisonText()
    {
        std::array<model::TCharFormat, 2> character;
        std::array<model::TParFormat, 2> paragraph;
        const std::array<const TRanges*, 2> ranges{&m_state.CompareFirst, &m_state.CompareSecond};
        std::array<int32_t, 2> fragments{};
        std::array<bool, 2> mixed{};
        for (size_t i = 0; i < 2; ++i) {
            CommonFormats(m_doc, *ranges[i], character[i], paragraph[i]);
            UnsetCompared(character[i], paragraph[i]);
            fragments[i] = Fragment(*ranges[i]);
            // An attribute still Unset here has no single value over the whole fragment. Character
            // style and language are skipped because UnsetCompared has just cleared them itself.
            for (int a = 0; a < model::CharAttr::Count; ++a)
                if (a != model::CharAttr::CharStyle && a != model::CharAttr::Language &&
                    character[i][a] == model::Unset)
                    mixed[i] = true;
            // Starts behind slot 0 and leaves out the slots from List to Collapsed, the line
            // spacing multiple and the tab table, so that none of these can mark a fragment as
            // mixed by being Unset.
            for (int slot = 1; slot < model::ParAttr::Count; ++slot)
                if ((slot < model::ParAttr::List || slot > model::ParAttr::Collapsed) &&
                    slot != model::ParAttr::LineSpacingMultiple && slot != model::ParAttr::TabTable &&
                    model::IsParAttrUnset(paragraph[i], slot))
                    mixed[i] = true;
        }
        const bool sameChar = std::equal(std::begin(character[0].Attr), std::end(character[0].Attr),
                                         std::begin(character[1].Attr));
        if (sameChar && model::SameParFormat(paragraph[0], paragraph[1])) {
            m_out += u"\rLe ";
            Link2(link::Fragment, fragments[0], u"fragment\xa0\x0c#1\x0c");
            m_out += u" et le ";
            Link2(link::Fragment, fragments[1], u"fragment\xa0\x0c#2\x0c");
            m_out += u" ont une mise en forme identique.";
        } else {
            m_out += u"\r\x0c"
                     u"Différences de mise en forme :\x0c";
            for (size_t i = 0; i < 2; ++i) {
                model::TCharFormat ownChar = character[i];
                model::TParFormat ownPar = paragraph[i];
                const size_t other = 1 - i;
                // Keeps only what sets this fragment apart. The test reads the untouched formats
                // of both sides and changes the copy, so the second turn of the loop still finds
                // the first fragment's full values.
                for (int a = 0; a < model::CharAttr::Count; ++a)
                    if (ownChar[a] == character[other][a])
                        ownChar[a] = model::Unset;
                model::UnsetEqualParAttrs(ownPar, paragraph[other]);
                // A style that varies within the fragment is Unset and can't be named, so it
                // doesn't count as a difference on this side. The other side may still report its
                // own style.
                const bool styleDiffers = paragraph[i].Style != paragraph[other].Style &&
                                          !model::IsParAttrUnset(paragraph[i], model::ParAttr::Style);
                // The style gets a part of its own with its own link, so it must not appear in the
                // paragraph description as well.
                model::UnsetParAttr(ownPar, model::ParAttr::Style);
                const std::u16string charText = DescribeChar(ownChar);
                const std::u16string parText = DescribePar(ownPar);
                if (charText.empty() && parText.empty() && !styleDiffers)
                    continue;
                m_out += u"\r\rLe ";
                Link2(link::Fragment, fragments[i], u"fragment \x0c#" + Number(int64_t(i) + 1) + u"\x0c");
                m_out += u" est mis en forme avec ";
                bool first = true;
                // Writes the character, paragraph and style parts with commas between those
                // present. The flag is needed because any of the three may be missing.
                auto part = [&](int32_t key, const std::u16string& text) {
                    if (!first)
                        m_out += u", ";
                    first = false;
                    Link2(key, fragments[i], text);
                };
                if (!charText.empty())
                    part(link::FontRun, charText);
                if (!parText.empty())
                    part(link::ParagraphRun, parText);
                if (styleDiffers)
                    part(link::StyleOfFragment,
                         u"le style \"" + StyleName(m_doc, paragraph[i].Style) + u"\"");
                m_out += u".\x15\r\r";
                // The number is the side the formats come from, counted from 1: 1 applies the
                // first fragment's formats to the second, 2 the reverse. ApplyComparedFormats
                // reads it the same way.
                Link2(link::CompareApply, int32_t(i) + 1,
                      u"\x0c"
                      u"Appliquer la mise en forme ci-dessus au fragment #" +
                          Number(int64_t(other) + 1) + u".\x0c");
                m_out += u"\x15";
            }
        }
        // Two mixed fragments share one sentence; a single mixed one is named and linked. When
        // neither is mixed nothing is added.
        if (mixed[0] && mixed[1]) {
            m_out += u"\r\rNotez que les deux fragments sélectionnés comportent des portions dont la mise en "
                     u"forme "
                     u"est différente.";
        } else if (mixed[0] || mixed[1]) {
            const size_t i = mixed[0] ? 0 : 1;
            m_out += u"\r\rNotez que ";
            Link2(link::Fragment, fragments[i],
                  u"le fragment sélectionné\xa0\x0c#" + Number(int64_t(i) + 1) + u"\x0c");
            m_out += u" comporte des portions dont la mise en forme est différente.";
        }
        m_out += u"\x16\r\r\r\r\x0c";
        Link(link::CompareEnd, u"[  Fermer  ]");
        m_out += u"\x0c\x16\r\r";
    }

    // ---- the formatting of the scope

    void NormalText()
    {
        m_scope = RevealScopeKind(m_doc, m_options.WholeDocument);
        // Leaves before a scope fragment is stored, so ScopeFragment stays -1 and the text has no
        // formatting links.
        if (ScopeOnRowEndsOnly(m_doc, m_scope)) {
            m_out += u"\x0fL'information sur la mise en forme est indisponible : la portion de document "
                     u"sélectionnée dans le document actif ne comprend que des caractères de type \"fin de "
                     u"ligne\".";
            return;
        }
        // Both analyses run over the same ranges. The full one is needed even when only direct
        // formatting is shown, for the uniform formats, styles, languages and objects.
        const TRanges scope = RevealScopeRanges(m_doc, m_scope);
        m_full = AnalyseReveal(m_doc, scope, false);
        if (m_options.DirectOnly)
            m_direct = AnalyseReveal(m_doc, scope, true);
        m_scopeFragment = Fragment(scope);
        // Remembered so that a later remove or include link can analyse exactly this scope again,
        // even if the selection has moved since the text was made.
        m_state.ScopeFragment = m_scopeFragment;
        m_out += u"\r";
        Link(link::DirectOnly, m_options.DirectOnly ? u"\x09" : u"\x08");
        m_out += u"N'afficher que la mise en forme directe (celle qui ne correspond pas aux propriétés des "
                 u"styles sous-jacents).";
        UniformFormats();
        // Only the first five groups are written from here. Unused styles come at the end of the
        // styles group, fields and broken links at the end of the objects group, each with a
        // header of its own.
        for (int32_t group = 0; group <= revealgroup::Objects; ++group) {
            if (!m_out.empty())
                m_out += u"\r";
            m_out += u"\r\x11\r";
            GroupHeader(group);
            if (!GroupOpen(group))
                continue;
            // A closed group has only its header; its fragments are not stored either, so no links
            // to them exist.
            m_out += u"\r";
            switch (group) {
            case revealgroup::Font:
                FormatGroup(FontGroup);
                break;
            case revealgroup::Paragraph:
                FormatGroup(ParagraphGroup);
                break;
            case revealgroup::Styles:
                StylesGroup();
                break;
            case revealgroup::Languages:
                LanguagesGroup();
                break;
            default:
                ObjectsGroup();
                break;
            }
        }
        m_out += u"\r\r";
    }

    void UniformFormats()
    {
        m_uniformChar = UnsetCharFormat();
        m_uniformPar = UnsetParFormat();
        // A run whose ranges equal the whole scope has one value everywhere. Attributes with
        // several values in the scope have several runs, none of which matches, and so stay Unset.
        for (const TRevealRun& run : m_full.Character)
            if (SameRanges(run.Ranges, m_full.Scope))
                m_uniformChar[run.Key] = run.Value;
        for (const TRevealRun& run : m_full.Paragraph)
            if (SameRanges(run.Ranges, m_full.Scope))
                model::SetParAttr(m_uniformPar, run.Key, run.Value);
        AddPartners(m_doc, m_uniformPar, m_full.Scope);
    }

    /// The runs of a pass sorted by attribute and value, fonts by name.
    static void SortRuns(std::vector<const TRevealRun*>& runs, bool character)
    {
        // Puts lines of the same attribute next to each other, which the bands in WriteLines
        // depend on. Fonts sort by name without regard to case, since their handles follow no
        // order a reader could use; other values sort by number.
        std::stable_sort(runs.begin(), runs.end(), [character](const TRevealRun* a, const TRevealRun* b) {
            if (a->Key != b->Key)
                return a->Key < b->Key;
            if (character && a->Key == model::CharAttr::Font)
                return LowerCase(FontNameOfValue(a->Value)) < LowerCase(FontNameOfValue(b->Value));
            return a->Value < b->Value;
        });
    }

    // Gathers the runs into a single format, so attributes with the same ranges are described in
    // one go. `runs` must not be empty: the paragraph branch reads the ranges of the first run for
    // the partners, and the runs of a line share those ranges.
    std::u16string LineDescription(const TFormatGroup& group, const std::vector<const TRevealRun*>& runs)
    {
        if (group.Character) {
            model::TCharFormat format = UnsetCharFormat();
            for (const TRevealRun* run : runs)
                format[run->Key] = run->Value;
            return DescribeChar(format);
        }
        model::TParFormat format = UnsetParFormat();
        for (const TRevealRun* run : runs)
            model::SetParAttr(format, run->Key, run->Value);
        AddPartners(m_doc, format, runs.front()->Ranges);
        return DescribePar(format);
    }

    // The name under which a line is expanded: prefix, description, a slash and the style of the
    // first paragraph. The style keeps apart two lines with the same description that belong to
    // paragraphs of different styles.
    std::u16string LineName(const TFormatGroup& group, const std::u16string& description,
                            const TRanges& ranges)
    {
        return host::Utf8ToUtf16(group.NamePrefix) + description + u"/" +
               StyleName(m_doc, StyleOfFirstParagraph(m_doc, ranges));
    }

    // One sentence with what holds over the whole scope and departs from the defaults. The copies
    // are trimmed, not m_uniformChar and m_uniformPar, because the language group still reads the
    // uniform character format later.
    void SummaryLine(const TFormatGroup& group)
    {
        std::u16string description;
        if (group.Character) {
            model::TCharFormat format = m_uniformChar;
            const model::TCharFormat& defaults = model::DefaultCharFormatRef();
            // Starts at 2, so attributes 0 and 1 are named even at their default value. The
            // language is dropped afterwards, as it has its own group.
            for (int a = 2; a < model::CharAttr::Count; ++a)
                if (format[a] == defaults[a])
                    format[a] = model::Unset;
            format[model::CharAttr::Language] = model::Unset;
            description = DescribeChar(format);
        } else {
            model::TParFormat format = m_uniformPar;
            model::TParFormat defaults;
            model::DefaultParFormat(defaults);
            for (int slot = 0; slot < model::ParAttr::Count; ++slot)
                if (!model::IsParAttrUnset(format, slot) &&
                    model::GetParAttr(format, slot) == model::GetParAttr(defaults, slot))
                    model::UnsetParAttr(format, slot);
            // Alignment and line spacing are put back from the uniform format even when they equal
            // the defaults, so the paragraph summary names them too.
            for (const int slot : {model::ParAttr::Alignment, model::ParAttr::LineSpacing,
                                   model::ParAttr::LineSpacingMultiple})
                model::CopyParAttr(format, slot, m_uniformPar);
            model::UnsetParAttr(format, model::ParAttr::Style);
            description = DescribePar(format);
        }
        if (description.empty())
            return;
        m_out += u"\rMise en forme ";
        m_out += ScopeWords(m_scope);
        m_out += u" : ";
        Link(group.SummaryKey, description);
        m_out += u".";
    }

    // Writes a group in one of two shapes. With all formatting shown, there is a summary of what
    // is uniform and one pass with the runs that cover only part of the scope. With direct
    // formatting only, there is one pass for each style of the scope, in order of name, holding
    // the runs whose first paragraph has that style.
    void FormatGroup(const TFormatGroup& group)
    {
        const bool direct = m_options.DirectOnly;
        const bool atCaret = m_scope == TRevealScope::InsertionPoint;
        // Remove and include links appear only with direct formatting shown and with more than the
        // caret as scope; at the caret the lines carry no links at all.
        const bool actions = direct && !atCaret;
        const TRevealAnalysis& analysis = direct ? m_direct : m_full;
        const std::vector<TRevealRun>& all = group.Character ? analysis.Character : analysis.Paragraph;
        if (!direct)
            SummaryLine(group);

        std::vector<std::pair<int32_t, std::vector<const TRevealRun*>>> passes;
        if (direct) {
            std::vector<int32_t> styles = analysis.Styles;
            std::stable_sort(styles.begin(), styles.end(), [this](int32_t a, int32_t b) {
                return LowerCase(StyleName(m_doc, a)) < LowerCase(StyleName(m_doc, b));
            });
            for (const int32_t style : styles) {
                std::vector<const TRevealRun*> runs;
                for (const TRevealRun& run : all)
                    if (run.Key != group.Excluded && StyleOfFirstParagraph(m_doc, run.Ranges) == style)
                        runs.push_back(&run);
                passes.emplace_back(style, std::move(runs));
            }
        } else {
            std::vector<const TRevealRun*> runs;
            // A run over the whole scope is left out here because SummaryLine has already dealt
            // with it.
            for (const TRevealRun& run : all)
                if (run.Key != group.Excluded && !SameRanges(run.Ranges, analysis.Scope))
                    runs.push_back(&run);
            passes.emplace_back(-1, std::move(runs));
        }

        bool written = false;
        for (auto& [style, runs] : passes) {
            if (runs.empty())
                continue;
            SortRuns(runs, group.Character);
            if (written)
                m_out += u"\r";
            written = true;
            if (direct && atCaret) {
                m_out += u"\rMise en forme directe au point d'insertion :\r\r";
            } else if (direct) {
                // StyleHeader may take runs out of `runs`, so what WriteLines gets afterwards is
                // only the formatting that covers part of the style.
                m_out += u"\r";
                StyleHeader(group, style, runs, analysis);
                // Every run of the style was its heading's own line, whose indent is closed.
                if (runs.empty())
                    continue;
            } else {
                m_out += ScopeHeading(m_scope);
            }
            WriteLines(group, runs, direct, atCaret, actions);
            if (actions)
                m_out += u"\x14";
        }
        // No pass had a run: the group says so, with the words for the scope put into the group's
        // sentence.
        if (direct && !written) {
            m_out += u"\x0f\rPas de mise en forme directe. ";
            m_out += ReplaceWords(group.NoDirectText, ScopeWords(m_scope));
        }
        m_out += u"\x10\x10";
    }

    /// The heading of a style's pass; the runs that cover every paragraph of the style leave the pass
    /// for the heading's own line.
    void StyleHeader(const TFormatGroup& group, int32_t style, std::vector<const TRevealRun*>& runs,
                     const TRevealAnalysis& analysis)
    {
        TRanges styleRanges;
        for (const TRevealRun& run : analysis.Paragraph)
            if (run.Key == model::ParAttr::Style && run.Value == style)
                styleRanges = run.Ranges;
        std::vector<const TRevealRun*> whole;
        // Splits the runs in two. If the style's paragraphs lie in ranges A and B, a bold run over
        // exactly A and B moves to `whole` and is told in the heading; an italic run over part of
        // A stays in `runs` for a line of its own.
        std::erase_if(runs, [&](const TRevealRun* run) {
            if (!SameRanges(run->Ranges, styleRanges))
                return false;
            whole.push_back(run);
            return true;
        });
        // One fragment for all paragraphs of the style. It serves the selecting link and the
        // description, remove and include links alike, which is right because the runs in `whole`
        // have exactly these ranges.
        const int32_t styleFragment = Fragment(styleRanges);
        const std::u16string name = StyleName(m_doc, style);
        m_out += u"\x10" + Number(BandColour(m_options)) + u"\x10\r";
        Link2(link::StyleParagraphs, styleFragment, u"Les paragraphes");
        m_out += u" de style \x0c";
        Link2(group.StyleKey, style, name);
        if (whole.empty()) {
            m_out += u"\x0c incluent des fragments avec mise en forme directe :\r\r\x10" +
                     Number(m_options.PanelColour) + u"\x10\x14";
            return;
        }
        m_out += u"\x0c sont \x0e" + Number(0x0000C0) +
                 u"\x0e"
                 u"entièrement et directement mis en forme\x0e\x0e avec :\r\r\x10" +
                 Number(m_options.PanelColour) + u"\x10\x14\r";
        Link2(group.StyleDescriptionKey, styleFragment, LineDescription(group, whole));
        GlyphLink(group.RemoveKey, styleFragment, {}, 15);
        GlyphLink(group.IncludeKey, styleFragment, {}, 18);
        m_out += u"\x14";
        // The second heading is needed only if partial runs are left. It opens the \x14 that
        // FormatGroup closes after WriteLines; with none left, the pair is already closed above.
        if (!runs.empty())
            m_out += u"\r\rLes paragraphes de style \x0c" + name +
                     u"\x0c incluent aussi une mise en forme directe partielle :\r\x14";
    }

    // Writes one line for each run or, with direct formatting, for each set of runs that share
    // their ranges: bold and italic over the same two ranges give one line with both. `runs` must
    // be sorted and contain no run already told in a heading.
    void WriteLines(const TFormatGroup& group, const std::vector<const TRevealRun*>& runs, bool direct,
                    bool atCaret, bool actions)
    {
        bool band = true;
        std::vector<bool> used(runs.size(), false);
        for (size_t i = 0; i < runs.size(); ++i) {
            if (used[i])
                continue;
            std::vector<const TRevealRun*> line{runs[i]};
            // Merging is limited to direct formatting. With all formatting shown each attribute
            // value keeps its own line, so the values of one attribute can be read one below the
            // other.
            if (direct)
                for (size_t j = i + 1; j < runs.size(); ++j)
                    if (!used[j] && SameRanges(runs[j]->Ranges, runs[i]->Ranges)) {
                        used[j] = true;
                        line.push_back(runs[j]);
                    }
            // The background switches between band and panel colour each time the attribute
            // changes, not on each line, so all lines of one attribute share a colour. The first
            // line always starts with the band.
            if (i > 0 && !direct && runs[i]->Key != runs[i - 1]->Key) {
                band = !band;
                m_out += u"\r\x10" + Number(band ? BandColour(m_options) : m_options.PanelColour) + u"\x10";
            } else if (i == 0 && !direct) {
                m_out += u"\x10" + Number(BandColour(m_options)) + u"\x10";
            }
            const TRanges& ranges = runs[i]->Ranges;
            const std::u16string description = LineDescription(group, line);
            // At the caret a line is just its description: there is no fragment to count, select
            // or expand.
            if (direct && atCaret) {
                m_out += description + u".";
                continue;
            }
            const int32_t fragment = Fragment(ranges);
            const std::u16string name = LineName(group, description, ranges);
            m_out += u"\r";
            Link2(link::Fragment, fragment,
                  u"\x0c" + Number(int64_t(ranges.size())) + u"\x0c " + Plural(ranges.size()), name);
            m_out += u" mis en forme avec ";
            // The run link shares the fragment of the selecting link, so changing the format
            // reaches all ranges of the line together.
            Link2(group.RunKey, fragment, description);
            if (actions) {
                GlyphLink(group.RemoveKey, fragment, {}, 15);
                GlyphLink(group.IncludeKey, fragment, {}, 18);
            }
            // The pencil is offered on every listed range, the eraser only where the line itself
            // has a remove link.
            Details(name, ranges, group.PencilKey, actions ? group.EraserKey : 0);
        }
    }

    // Reads the full analysis, so it works whichever formatting the page shows. A style without a
    // run gives no ranges, and the styles group then skips it.
    TRanges StyleRanges(int32_t style) const
    {
        for (const TRevealRun& run : m_full.Paragraph)
            if (run.Key == model::ParAttr::Style && run.Value == style)
                return run.Ranges;
        return {};
    }

    void StylesGroup()
    {
        if (m_scope == TRevealScope::InsertionPoint) {
            // The caret is clamped into the document before its paragraph is read; with no
            // paragraphs at all, style 0 is shown.
            const int32_t p =
                std::clamp(m_doc.Select().Caret.Paragraph, 0, std::max(0, m_doc.ParagraphCount() - 1));
            const int32_t style = m_doc.ParagraphCount() > 0 ? m_doc.Paragraph(p)->Format().Style : 0;
            m_out += u"\rLe texte au point d'insertion est mis en forme avec le style \x0c";
            Link2(link::StyleDefault, style, StyleName(m_doc, style));
            m_out += u"\x0c.";
        } else {
            m_out += ScopeHeading(m_scope);
            std::vector<int32_t> styles = m_full.Styles;
            std::stable_sort(styles.begin(), styles.end(), [this](int32_t a, int32_t b) {
                return LowerCase(StyleName(m_doc, a)) < LowerCase(StyleName(m_doc, b));
            });
            for (const int32_t style : styles) {
                const TRanges ranges = StyleRanges(style);
                if (ranges.empty())
                    continue;
                const int32_t fragment = Fragment(ranges);
                const std::u16string name = u"style/" + Number(style);
                m_out += u"\r";
                Link2(link::Fragment, fragment,
                      u"\x0c" + Number(int64_t(ranges.size())) + u"\x0c " + Plural(ranges.size()), name);
                m_out += u" mis en forme avec le style ";
                // Changing the style from this link applies another style to these paragraphs. The
                // style's own definition is edited through the StyleDefault link, used at the
                // caret.
                Link2(link::StyleOfFragment, fragment, u"\x0c" + StyleName(m_doc, style) + u"\x0c");
                Details(name, ranges, link::StyleOfRange, 0);
            }
        }
        UnusedStyles();
    }

    // Works in three steps: mark the styles of all paragraphs, mark the character styles found in
    // codes within the text, then drop from the rest those that a used style builds on. It looks
    // at the whole document whatever the scope, as a style may be in use outside it.
    std::vector<int32_t> UnusedStyleList()
    {
        const model::TStyleList& list = m_doc.Styles();
        std::vector<bool> used(size_t(std::max(0, list.Count())), false);
        for (int32_t p = 0; p < m_doc.ParagraphCount(); ++p) {
            const model::TPar& par = *m_doc.Paragraph(p);
            // Row end markers are not text, so a style found on them alone still counts as unused.
            if (par.Format().InTable > 0 && m_doc.IsRowEndMarker(p))
                continue;
            const int32_t style = par.Format().Style;
            if (style >= 0 && style < list.Count())
                used[size_t(style)] = true;
        }
        // Character styles are used inside the text: looked for only while one is not found yet.
        int32_t wanted = 0;
        // Counts the character styles not seen yet. At 0 the walk through the text below never
        // starts, and it stops as soon as the last one is found.
        for (int32_t i = 0; i < list.Count(); ++i)
            wanted += list.At(i).Kind == 1 && !used[size_t(i)];
        for (int32_t p = 0; p < m_doc.ParagraphCount() && wanted > 0; ++p) {
            const model::TPar& par = *m_doc.Paragraph(p);
            const uint8_t* bytes = par.Content().Data();
            const size_t size = par.Content().Size();
            // Content is a row of characters and attribute codes of different sizes. The step has
            // to match what stands at `at`, or all later positions would be misread; the loop
            // condition makes sure a full code fits before one is read.
            for (size_t at = 0; at + model::CodeBytes <= size && wanted > 0;) {
                if (!model::IsCodeAt(bytes + at)) {
                    at += model::CharBytes;
                    continue;
                }
                if (model::CodeTypeAt(bytes + at) == model::CharAttr::CharStyle) {
                    const int32_t value = model::CodeValueAt(bytes + at);
                    if (value >= 0 && value < list.Count() && !used[size_t(value)]) {
                        used[size_t(value)] = true;
                        // Only styles of kind 1 were counted in `wanted`, so only these may lower
                        // it. The test for a style already marked prevents a second occurrence
                        // from lowering it again.
                        wanted -= list.At(value).Kind == 1;
                    }
                }
                at += model::CodeBytes;
            }
        }
        std::vector<int32_t> unused;
        for (int32_t i = 0; i < list.Count(); ++i)
            if (!used[size_t(i)])
                unused.push_back(i);
        std::vector<int32_t> kept;
        // A style that no text uses still matters if a used one is based on it. With style 4
        // unused but style 9 based on it and in use, 4 is not listed; if 9 is unused too, both
        // are.
        for (const int32_t style : unused) {
            std::vector<int32_t> derived;
            list.StylesBasedOn(style, derived, true);
            const bool serves = std::any_of(derived.begin(), derived.end(), [&](int32_t d) {
                return std::find(unused.begin(), unused.end(), d) == unused.end();
            });
            if (!serves)
                kept.push_back(style);
        }
        std::stable_sort(kept.begin(), kept.end(), [this](int32_t a, int32_t b) {
            return LowerCase(StyleName(m_doc, a)) < LowerCase(StyleName(m_doc, b));
        });
        return kept;
    }

    void UnusedStyles()
    {
        const std::vector<int32_t> unused = UnusedStyleList();
        // Stored even when the list is empty or the group is closed, so that the link to delete
        // them all works on the list of this text and not on an older one.
        m_state.Unused = unused;
        if (unused.empty())
            return;
        m_out += u"\r\r   ";
        GroupHeader(revealgroup::UnusedStyles);
        if (!GroupOpen(revealgroup::UnusedStyles))
            return;
        m_out += u"\r\x15";
        for (const int32_t style : unused) {
            m_out += u"\r\x0c";
            Link2(link::UnusedStyle, style, StyleName(m_doc, style));
            m_out += u"\x0c";
            // Style 0 gets no delete glyph, as DeleteStyles passes over it.
            if (style > 0)
                GlyphLink(link::DeleteStyle, style, {}, 17);
        }
        // With style 0 as the only unused style there is nothing to delete, so the link is left
        // out. One other style, or any second one, brings it in.
        if (unused.size() > 1 || unused.front() != 0) {
            m_out += u"\r\r";
            Link(link::DeleteUnusedStyles, u"Ôter tous les styles inutilisés");
        }
        m_out += u"\x15";
    }

    /// The language's name, its spaces made non-breaking; names are looked up once.
    static const std::u16string& LanguageText(int32_t language)
    {
        // Lives as long as the program and is shared by all documents. The returned reference
        // stays good while more names are added, so the sort in LanguagesGroup can compare two of
        // them.
        static std::map<int32_t, std::u16string> names;
        auto [at, added] = names.try_emplace(language);
        if (added) {
            std::u16string name = Safe(model::LanguageName(model::LanguageIdOf(uint32_t(language))));
            // A language without a name is shown by its number, so the link never has an empty
            // text.
            if (name.empty())
                name = Number(language);
            for (char16_t& c : name)
                if (c == u' ')
                    c = u'\xa0';
            at->second = std::move(name);
        }
        return at->second;
    }

    void LanguagesGroup()
    {
        // One language over the whole scope gives one sentence and ends the group; several give a
        // line each. This is the only group that shows the language, as the font group leaves it
        // out.
        const int32_t single = m_uniformChar[model::CharAttr::Language];
        if (single != model::Unset) {
            m_out += u"\rLe texte ";
            m_out += ScopeWords(m_scope);
            m_out += u" est associé à la langue ";
            Link(link::ScopeLanguage, LanguageText(single));
            m_out += u".";
            return;
        }
        std::vector<const TRevealRun*> runs;
        for (const TRevealRun& run : m_full.Character)
            if (run.Key == model::CharAttr::Language)
                runs.push_back(&run);
        if (runs.empty())
            return;
        std::stable_sort(runs.begin(), runs.end(), [](const TRevealRun* a, const TRevealRun* b) {
            return LanguageText(a->Value) < LanguageText(b->Value);
        });
        m_out += ScopeHeading(m_scope);
        for (const TRevealRun* run : runs) {
            const int32_t fragment = Fragment(run->Ranges);
            const std::u16string name = u"lang/" + LanguageText(run->Value);
            m_out += u"\r";
            Link2(link::Fragment, fragment,
                  u"\x0c" + Number(int64_t(run->Ranges.size())) + u"\x0c " + Plural(run->Ranges.size()),
                  name);
            m_out += u" associé(s) à la langue ";
            Link2(link::LanguageRun, fragment, LanguageText(run->Value));
            Details(name, run->Ranges, link::LanguageRange, 0);
        }
    }

    // Stores the ranges and ties them to a key. Hints, previews and clicks on fields and notes
    // look them up by key through RevealFragmentOfKey, not by the fragment number in the link.
    void Register(int32_t key, const TRanges& ranges)
    {
        m_state.Registry.emplace_back(key, Fragment(ranges));
    }

    void ObjectsGroup()
    {
        bool any = false;
        // Kinds 0 to 16 find their ranges among the special characters or, for 16, the table rows.
        // Notes, hyperlinks and drop caps, 17 to 20, are fields and are counted further down.
        for (int32_t kind = 0; kind <= 16; ++kind) {
            TRanges ranges;
            if (ObjectKinds[kind].Code != 0) {
                for (const TRevealRun& run : m_full.Specials)
                    if (run.Key == ObjectKinds[kind].Code)
                        ranges = run.Ranges;
            } else if (kind == 16) {
                ranges = m_full.Tables;
            }
            if (!ranges.empty()) {
                const int32_t fragment = Fragment(ranges);
                // The kind's number is the slot. For tables, kind 16, the key is `link::Object +
                // 16` and the fragment goes to slot 16, where RevealFragmentOfKey finds it again.
                m_state.ObjectSlots[size_t(kind)] = fragment;
                ObjectLine(link::Object + kind, ObjectKinds[kind].Text, ranges.size(), fragment);
                Details(u"obj/" + Number(kind), ranges, 0, 0);
                any = true;
            }
            // Floating pictures are written right after the pictures in line with the text. They
            // are picked as shapes, not as ranges of text, so they use shape links and don't go
            // through ObjectLine.
            if (kind == 13 && !m_full.FloatingShapes.empty()) {
                const size_t count = m_full.FloatingShapes.size();
                // The order here is the index that the single shape links carry: "#1" has index 0
                // and leads to the first shape stored.
                for (const TRevealField& shape : m_full.FloatingShapes)
                    m_state.Shapes.push_back(shape.Field->Shape);
                m_out += u"\r   ";
                Link(link::ShapesAll, u"images flottantes : \x0c" + Number(int64_t(count)) + u"\x0c");
                any = true;
                if (count > 1) {
                    const bool open = Expanded("shapes");
                    GlyphLink(open ? link::CollapseDetails : link::ExpandDetails, 0, u"shapes",
                              open ? 20 : 19);
                    if (open) {
                        m_out += u":";
                        for (size_t i = 0; i < count; ++i) {
                            m_out += u"\r      ";
                            Link2(link::Shape, int32_t(i), u"#\x0c" + Number(int64_t(i) + 1) + u"\x0c");
                        }
                    }
                }
            }
        }
        TRanges footnotes;
        TRanges endnotes;
        TRanges dropCaps;
        TRanges hyperlinks;
        // Keyed by name and then by code, so the lines come out in order of name and two codes
        // with the same name still keep separate lines.
        std::map<std::pair<std::u16string, int32_t>, TRanges> fields;
        for (const TRevealField& entry : m_full.Fields) {
            const model::TField& field = *entry.Field;
            if (field.Kind == model::ObjectKind::NoteReference)
                (field.NoteKind == model::NoteType::Footnote ? footnotes : endnotes).push_back(entry.Range);
            else if (field.Kind == model::ObjectKind::DropCap)
                dropCaps.push_back(entry.Range);
            else if (field.Code == model::FieldCode::Hyperlink)
                hyperlinks.push_back(entry.Range);
            else
                fields[{Safe(host::Utf8ToUtf16(field.GetTypeName())), field.Code}].push_back(entry.Range);
        }
        // Each entry holds the link key, the row of ObjectKinds with the text, the ranges and the
        // name for expanding. Hyperlinks are the exception, with a field key in place of an object
        // key.
        const std::array<std::tuple<int32_t, int32_t, const TRanges*, std::u16string>, 4> counted{
            std::tuple{link::Object + 17, 17, &footnotes, std::u16string(u"obj/17")},
            std::tuple{link::Object + 18, 18, &endnotes, std::u16string(u"obj/18")},
            std::tuple{link::Object + 20, 20, &dropCaps, std::u16string(u"obj/20")},
            std::tuple{link::Field + int32_t(model::FieldCode::Hyperlink), 19, &hyperlinks,
                       std::u16string(u"hlinks")},
        };
        for (const auto& [key, kind, ranges, name] : counted) {
            if (ranges->empty())
                continue;
            Register(key, *ranges);
            // Register has just added the entry, so the last one holds the fragment number for
            // this line.
            ObjectLine(key, ObjectKinds[kind].Text, ranges->size(), m_state.Registry.back().second);
            Details(name, *ranges, 0, 0);
            any = true;
        }
        if (!fields.empty()) {
            if (any)
                m_out += u"\r";
            m_out += u"\r   ";
            GroupHeader(revealgroup::Fields);
            any = true;
            if (GroupOpen(revealgroup::Fields)) {
                m_out += u"\r\x15";
                for (const auto& [entry, ranges] : fields) {
                    const int32_t key = int32_t(link::Field) + entry.second;
                    Register(key, ranges);
                    m_out += u"\r";
                    Link2(key, m_state.Registry.back().second,
                          entry.first + u" : \x0c" + Number(int64_t(ranges.size())) + u"\x0c");
                    Details(u"fld/" + Number(entry.second), ranges, 0, 0);
                }
                m_out += u"\x15";
            }
        }
        if (any && !m_full.BrokenLinks.empty()) {
            m_out += u"\r\r   \x0e" + Number(0x0000C0) + u"\x0e";
            GroupHeader(revealgroup::BrokenLinks);
            m_out += u"\x0e\x0e";
            if (GroupOpen(revealgroup::BrokenLinks)) {
                m_out += u"\r\x15";
                for (size_t i = 0; i < m_full.BrokenLinks.size(); ++i) {
                    m_out += u"\r      ";
                    // Broken links are listed one by one, each with a fragment of its own, so a
                    // click leads to the very place.
                    Link2(link::BrokenLink, RangeFragment(m_full.BrokenLinks[i].Range),
                          u"#\x0c" + Number(int64_t(i) + 1) + u"\x0c");
                }
                m_out += u"\x15";
            }
        }
        if (!any) {
            m_out += u"\x0f\rLe texte ";
            m_out += ScopeWords(m_scope);
            m_out += u" ne comprend ni objet ni caractère spécial.\x0f";
        }
    }

    TDoc& m_doc;
    TRevealState& m_state;
    const TRevealOptions& m_options;
    std::u16string m_out;
    TRevealScope m_scope = TRevealScope::Document;
    TRevealAnalysis m_full;
    TRevealAnalysis m_direct;
    int32_t m_scopeFragment = -1;
    model::TCharFormat m_uniformChar{};
    model::TParFormat m_uniformPar{};
};

} // namespace

// Reads the options afresh on each call. The group bits come from the same byte that RunRevealLink
// toggles, and the colours from the present interface look.
TRevealOptions CurrentRevealOptions()
{
    const platform::TGeneralOptions& general = platform::GeneralOptions();
    TRevealOptions options;
    options.WholeDocument = (general.Flags & revealoption::WholeDocument) != 0;
    options.DirectOnly = (general.Flags & revealoption::DirectOnly) != 0;
    options.Groups = general.CBCats[1];
    options.DarkMode = platform::InterfaceColors().Dark;
    options.PanelColour = platform::InterfaceColors().Face;
    return options;
}

// Builds the text and, with it, the links and fragments of the document's state. Links of an
// earlier text must not be used after this call, as their numbers now point at new entries.
std::u16string ProduceRevealText(TDoc& doc, const TRevealOptions& options)
{
    return TBuilder(doc, RevealStateOf(doc), options).Produce();
}

// Tells whether the text made for `stamp` still fits the document, the options and the state. On a
// difference it also takes the new values into the stamp and returns false, so the caller must
// make the text anew at that point: asked again, it answers true.
bool RevealStampCurrent(TRevealStamp& stamp, TDoc& doc, const TRevealOptions& options)
{
    const TRevealState& state = RevealStateOf(doc);
    const int32_t caretParagraph = doc.Select().Caret.Paragraph;
    // The length of the caret's paragraph is part of the stamp beside the operation and undo
    // numbers. A caret outside the document gives -1.
    const int32_t caretLength = caretParagraph >= 0 && caretParagraph < doc.ParagraphCount()
                                    ? doc.ParagraphLength(caretParagraph)
                                    : -1;
    const int32_t ranges = doc.Select().HasSelection() ? doc.Select().Ranges().GetCount() : 0;
    bool same = stamp.Taken && stamp.Document == doc.ConstructionNumber() &&
                stamp.LastOperation == editing::LastOperationId(doc) && stamp.UndoIndex == doc.UndoIndex &&
                stamp.Paragraphs == doc.ParagraphCount() && stamp.CaretLength == caretLength &&
                model::ComparePositions(stamp.Caret, doc.Select().Caret) == 0 &&
                stamp.Scope == RevealScopeKind(doc, options.WholeDocument) && stamp.Options == options &&
                stamp.CompareState == state.CompareState && stamp.Details == state.Expanded.size() &&
                stamp.Selection.size() == size_t(ranges);
    // The sizes were compared above, and `same` guards the loop, so the stamp's list is never read
    // beyond its end.
    for (int32_t i = 0; same && i < ranges; ++i) {
        const TDocRange& range = doc.Select().Ranges().GetRange(i);
        same = model::ComparePositions(range.Start, stamp.Selection[size_t(i)].Start) == 0 &&
               model::ComparePositions(range.End, stamp.Selection[size_t(i)].End) == 0;
    }
    if (same)
        return true;
    stamp.Taken = true;
    stamp.Document = doc.ConstructionNumber();
    stamp.LastOperation = editing::LastOperationId(doc);
    stamp.UndoIndex = doc.UndoIndex;
    stamp.Paragraphs = doc.ParagraphCount();
    stamp.CaretLength = caretLength;
    stamp.Caret = doc.Select().Caret;
    stamp.Scope = RevealScopeKind(doc, options.WholeDocument);
    stamp.Options = options;
    stamp.CompareState = state.CompareState;
    stamp.Details = state.Expanded.size();
    stamp.Selection.clear();
    for (int32_t i = 0; i < ranges; ++i)
        stamp.Selection.push_back(doc.Select().Ranges().GetRange(i));
    return false;
}

const std::vector<TRevealLink>& RevealLinks(TDoc& doc)
{
    return RevealStateOf(doc).Links;
}

// Gives a copy, so a caller can go on using the ranges while a command leads to a new text and the
// stored fragments are replaced. An unknown number, -1 included, gives no ranges.
TRanges RevealFragment(TDoc& doc, int32_t number)
{
    const TRevealState& state = RevealStateOf(doc);
    if (number < 0 || size_t(number) >= state.Fragments.size())
        return {};
    TRanges ranges = state.Fragments[size_t(number)];
    const int32_t count = doc.ParagraphCount();
    // The document may have shrunk since the text was made. Ranges that reach paragraphs it no
    // longer has are dropped: with 10 paragraphs left, a range ending in paragraph 10 goes and one
    // ending in 9 stays.
    std::erase_if(ranges, [count](const TDocRange& range) {
        return range.Start.Paragraph < 0 || range.End.Paragraph >= count ||
               model::ComparePositions(range.Start, range.End) > 0;
    });
    return ranges;
}

// Looks among the registered keys first, which are the notes, drop caps, hyperlinks and other
// fields. Only then does it try the object slots, for special characters and tables.
TRanges RevealFragmentOfKey(TDoc& doc, int32_t key)
{
    const TRevealState& state = RevealStateOf(doc);
    for (const auto& [registered, fragment] : state.Registry)
        if (registered == key)
            return RevealFragment(doc, fragment);
    if (key >= link::Object && key < link::Object + 21)
        return RevealFragment(doc, state.ObjectSlots[size_t(key - link::Object)]);
    return {};
}

TComparison FormatComparisonState(TDoc& doc)
{
    return RevealStateOf(doc).CompareState;
}

const std::vector<std::string>& ExpandedRevealDetails(TDoc& doc)
{
    return RevealStateOf(doc).Expanded;
}

// Returns the stored value itself, so the caller can write the line back through it. It isn't
// touched by a build.
int32_t& RevealTopLine(TDoc& doc)
{
    return RevealStateOf(doc).TopLine;
}

// After this the document's comparison, expanded lines and fragments are gone; a later request
// starts with an empty state. No reference to the old state may be in use any more.
void ForgetRevealState(TDoc& doc)
{
    RevealStates().erase(doc.ConstructionNumber());
}

// ---- hints and pointers

static std::u16string FirstStyleName(TDoc& doc, int32_t second)
{
    return StyleName(doc, StyleOfFirstParagraph(doc, RevealFragment(doc, second)));
}

// Says what the style sets apart from the defaults, followed by what a click does. An unused style
// shows its own description instead, and an unknown style or one with nothing to tell gives just
// the sentence on clicking.
static std::u16string StyleDefaultHint(TDoc& doc, int32_t key, int32_t style)
{
    const std::u16string click = u"Cliquez pour modifier le format par défaut de ce style";
    const model::TStyle* found = doc.Styles().Find(style);
    if (!found)
        return click;
    if (key == link::UnusedStyle)
        return Safe(found->Describe(true)) + u"\r\r" + click + u".";
    // Filled with the defaults before the style is resolved into them, so that every attribute has
    // a value that can be compared with the defaults below.
    model::TCharFormat character;
    model::TParFormat paragraph;
    model::DefaultCharFormat(character);
    model::DefaultParFormat(paragraph);
    found->ResolveFormat(&character, &paragraph, 0);
    const model::TCharFormat& charDefaults = model::DefaultCharFormatRef();
    for (int a = 2; a < model::CharAttr::Count; ++a)
        if (character[a] == charDefaults[a])
            character[a] = model::Unset;
    model::TParFormat parDefaults;
    model::DefaultParFormat(parDefaults);
    for (int slot = 0; slot < model::ParAttr::Count; ++slot)
        if (model::GetParAttr(paragraph, slot) == model::GetParAttr(parDefaults, slot) ||
            slot == model::ParAttr::Style)
            model::UnsetParAttr(paragraph, slot);
    // A link in the font group shows only the character part, one in the paragraph group only the
    // paragraph part. The StyleDefault link shows both.
    const bool withChar = key != link::ParagraphStyle;
    const bool withPar = key != link::FontStyle;
    const std::u16string description = Safe(
        model::DescribeFormat(withChar ? &character : nullptr, withPar ? &paragraph : nullptr, u", ", 0));
    if (description.empty())
        return click;
    return u"Format par défaut du style \"" + StyleName(doc, style) + u"\" :\r\r" + description + u".\r\r" +
           click + u".";
}

// The hint depends on the key and, for many keys, on how many ranges the link reaches. `second` is
// a fragment number for some keys and a style index for others; the count taken from it is used
// only where it is a fragment.
std::u16string RevealLinkHint(TDoc& doc, int32_t key, int32_t second)
{
    const auto byCount = [](size_t count, const char16_t* one, const char16_t* many) {
        return std::u16string(count > 1 ? many : one);
    };
    const size_t ranges = RevealFragment(doc, second).size();
    if (key == link::Fragment)
        return byCount(ranges, u"Cliquez pour sélectionner le fragment dans le document",
                       u"Cliquez pour sélectionner les fragments dans le document");
    // Object and field keys come in two blocks, and a key's offset within its block tells the
    // kind. The ranges are found by key here, so `second` plays no part.
    if ((key >= link::Object && key <= 2000) || (key >= link::Field && key <= 4000))
        return byCount(RevealFragmentOfKey(doc, key).size(),
                       u"Cliquez pour sélectionner l'objet dans le document",
                       u"Cliquez pour sélectionner les objets dans le document");
    switch (key) {
    case link::ShapesAll:
    case link::Shape:
        return u"Cliquez pour sélectionner l'objet dans le document";
    case link::BrokenLink:
        return u"Cliquez pour sélectionner le fragment dans le document";
    case link::ScopeFont:
        return u"Cliquez pour changer le format de police";
    case link::FontRun:
        return byCount(ranges, u"Cliquez pour changer le format de police du fragment",
                       u"Cliquez pour changer le format de police des fragments");
    case link::FontRange:
        return u"Cliquez pour changer le format de police du fragment";
    case link::FontOfStyle:
        return u"Cliquez pour changer le format de police des paragraphes de style \"" +
               FirstStyleName(doc, second) + u"\"";
    case link::ParagraphOfStyle:
        return u"Cliquez pour changer le format de paragraphe des paragraphes de style \"" +
               FirstStyleName(doc, second) + u"\"";
    case link::IncludeFont:
    case link::IncludeParagraph:
        return u"Cliquez pour inclure cette mise en forme directe dans le format par défaut du style \"" +
               FirstStyleName(doc, second) + u"\"";
    case link::StyleParagraphs:
        return u"Cliquez pour sélectionner les paragraphes de style \"" + FirstStyleName(doc, second) + u"\"";
    case link::RemoveFont:
    case link::RemoveParagraph:
    case link::RemoveFontRange:
    case link::RemoveParagraphRange:
        return u"Cliquez pour ôter toute mise en forme directe";
    case link::ScopeParagraph:
        return u"Cliquez pour changer le format de paragraphe";
    case link::ParagraphRun:
        return byCount(ranges, u"Cliquez pour changer le format de paragraphe du fragment",
                       u"Cliquez pour changer le format de paragraphe des fragments");
    case link::ParagraphRange:
        return u"Cliquez pour changer le format de paragraphe du fragment";
    case link::ExpandDetails:
        return u"Cliquez pour afficher le détail des fragments";
    case link::CollapseDetails:
        return u"Cliquez pour masquer le détail des fragments";
    case link::ScopeLanguage:
        return u"Cliquez pour changer la langue";
    case link::LanguageRun:
        return byCount(ranges, u"Cliquez pour changer la langue du fragment",
                       u"Cliquez pour changer la langue des fragments");
    case link::LanguageRange:
        return u"Cliquez pour changer la langue du fragment";
    case link::DeleteStyle:
        return u"Cliquez pour supprimer le style";
    case link::StyleOfFragment:
    case link::StyleOfRange:
        return u"Cliquez pour choisir un style différent";
    case link::StyleDefault:
    case link::UnusedStyle:
    case link::FontStyle:
    case link::ParagraphStyle:
        return StyleDefaultHint(doc, key, second);
    default:
        return {};
    }
}

// Keys 0 to 7 are the group headers, which open and close; every other link gets the second cursor
// number.
int32_t RevealLinkCursor(int32_t key)
{
    return key >= 0 && key <= 7 ? 1 : 20;
}

// ---- clicks

namespace {

/// Formatting with nothing selected is off while a link runs; only that bit is put back after,
/// whatever the link changed in the other options meanwhile.
class TNoFormattingWithoutSelection {
public:
    // Remembers only whether the bit was on, not the whole set of bits, so the destructor can
    // leave other changes alone.
    TNoFormattingWithoutSelection()
    {
        editing::TEditingOptions& options = editing::Services().Options();
        m_wasOn = (options.EditingBits() & editing::EditingBit::FormatWithoutSelection) != 0;
        options.SetEditingBits(options.EditingBits() &
                               ~uint32_t(editing::EditingBit::FormatWithoutSelection));
    }
    ~TNoFormattingWithoutSelection()
    {
        editing::TEditingOptions& options = editing::Services().Options();
        // Reads the bits again at the end, since a command run by the link may have changed
        // others. The bit is cleared first and then set only if it was on before, which also
        // undoes a change made to it in between.
        const uint32_t bits = options.EditingBits() & ~uint32_t(editing::EditingBit::FormatWithoutSelection);
        options.SetEditingBits(bits | (m_wasOn ? uint32_t(editing::EditingBit::FormatWithoutSelection) : 0u));
    }
    TNoFormattingWithoutSelection(const TNoFormattingWithoutSelection&) = delete;
    TNoFormattingWithoutSelection& operator=(const TNoFormattingWithoutSelection&) = delete;

private:
    bool m_wasOn = false;
};

// The count is set to 0 before the ranges are appended in their order, so the result holds these
// ranges and nothing else. The callers keep the pointer for as long as an edit or a preview uses
// the fragment.
model::TFragmentPtr FragmentOf(const TRanges& ranges)
{
    model::TFragmentPtr fragment = model::AcquireFragment();
    fragment->SetCount(0);
    for (const TDocRange& range : ranges)
        fragment->InsertRangeAt(fragment->GetCount(), range);
    return fragment;
}

/// The ranges become the selection, the caret goes to the first and into view.
void SelectRanges(TDoc& doc, const TRanges& ranges)
{
    if (ranges.empty())
        return;
    // SetSelection takes one range and replaces the old selection, so the first goes through it
    // and the others are added behind it. SelectionChanged comes once, after the last, when the
    // selection is complete.
    doc.Select().SetSelection(ranges[0].Start.Paragraph, ranges[0].Start.Offset, ranges[0].End.Paragraph,
                              ranges[0].End.Offset, 8);
    for (size_t i = 1; i < ranges.size(); ++i)
        doc.Select().Ranges().InsertRangeAt(doc.Select().Ranges().GetCount(), ranges[i]);
    doc.Select().SelectionChanged();
    {
        // The flag covers only the moving of the caret. It is off again before
        // ScrollCaretIntoView, so the view scrolls once, on purpose, and not as a side effect.
        model::TStateFlagScope flag(doc, model::TStateFlag::NoCaretScrolling);
        doc.Select().Caret = ranges[0].Start;
    }
    layout::ScrollCaretIntoView(doc, 4);
    editing::PaintView(doc, TDocRange{});
}

// Gives the ranges in the form the scope functions use, so they can be compared with a stored
// fragment by SameRanges. Without a selection there are none.
TRanges SelectionRanges(TDoc& doc)
{
    return doc.Select().HasSelection() ? RevealScopeRanges(doc, TRevealScope::Selection) : TRanges{};
}

void PutCaretAt(TDoc& doc, const TRanges& ranges)
{
    if (ranges.empty())
        return;
    doc.Select().ClearSelection(0);
    doc.Select().Caret = ranges.front().Start;
    editing::PlaceCaret(doc);
}

/// Runs a command on the ranges selected for its duration; the selection and caret come back.
void RunOnRanges(TBoardHost& host, TDoc& doc, const TRanges& ranges, platform::TCommandId command)
{
    if (ranges.empty())
        return;
    // The selection is copied before SelectRanges replaces it. Caret and anchor are kept as well,
    // as restoring the ranges alone would not bring them back.
    const model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
    const model::TDocPosition caret = doc.Select().Caret;
    const model::TDocPosition anchor = doc.Select().SelectionAnchor;
    SelectRanges(doc, ranges);
    host.RunCommand(command);
    // Everything is put back before SelectionChanged is called, so whatever it updates sees the
    // old selection whole again.
    doc.Select().Ranges().Assign(*selection);
    doc.Select().Caret = caret;
    doc.Select().SelectionAnchor = anchor;
    doc.Select().SelectionChanged();
    editing::PaintView(doc, TDocRange{});
}

/// Runs a dialog command on the ranges; the caret goes to their start afterwards.
void DialogOnRanges(TBoardHost& host, TDoc& doc, const TRanges& ranges, platform::TCommandId command)
{
    if (ranges.empty())
        return;
    SelectRanges(doc, ranges);
    // A new operation number shows that the dialog changed the document. If it was cancelled the
    // number stays and the ranges stay selected; after a change the selection is dropped and the
    // caret goes to their start.
    const int32_t before = editing::LastOperationId(doc);
    host.RunCommand(command);
    if (editing::LastOperationId(doc) != before)
        PutCaretAt(doc, ranges);
}

/// The direct formatting of the scope the last text described: its lines' runs, as the remove and
/// include links saw them (within a selection, a run stops at the selection's edges).
TRevealAnalysis DirectFormattingOfLastScope(TDoc& doc, const TRevealState& state)
{
    // The runs must be cut at the same edges as in the text, or SameRanges wouldn't find the
    // clicked line. With -1 as scope there are no ranges and hence no runs.
    return AnalyseReveal(doc, RevealFragment(doc, state.ScopeFragment), true);
}

/// One of the run's ranges holds `range`.
bool RunHolds(const TRevealRun& run, const TDocRange& range)
{
    // Equal ends count as held, so a run holds each of its own ranges.
    return std::any_of(run.Ranges.begin(), run.Ranges.end(), [&range](const TDocRange& held) {
        return model::ComparePositions(held.Start, range.Start) <= 0 &&
               model::ComparePositions(range.End, held.End) <= 0;
    });
}

/// The attributes whose run covers exactly `ranges` go back to the value of the paragraphs' style.
/// With `oneRange` (a listed range of a line), every direct attribute over that range goes back, on
/// that range only.
void RemoveDirectFormatting(TDoc& doc, const TRevealState& state, const TRanges& ranges, bool character,
                            bool oneRange)
{
    if (ranges.empty())
        return;
    const TRevealAnalysis analysis = DirectFormattingOfLastScope(doc, state);
    // For a line "bold, A and B", the line's remove link takes the runs whose ranges are exactly A
    // and B. The eraser on A passes only A, so it takes every run with a range around A; the
    // change is then confined to A by the target fragment.
    const auto matches = [&](const TRevealRun& run) {
        return oneRange ? RunHolds(run, ranges.front()) : SameRanges(run.Ranges, ranges);
    };
    const int32_t style = StyleOfFirstParagraph(doc, ranges);
    model::TCharFormat styleChar;
    model::TParFormat stylePar;
    model::DefaultCharFormat(styleChar);
    model::DefaultParFormat(stylePar);
    // The defaults stay in place where the style sets nothing or isn't found, so each attribute
    // has a value to go back to.
    if (const model::TStyle* found = doc.Styles().Find(style))
        found->ResolveFormat(&styleChar, &stylePar, model::ResolveFlag::ListIndents);
    const model::TFragmentPtr fragment = FragmentOf(ranges);
    const editing::TEditTarget target{fragment.get(), nullptr};
    if (character) {
        editing::TCharFormatChange change;
        change.Format = UnsetCharFormat();
        bool any = false;
        // Only attributes with a matching run are set in the change; the others stay Unset and
        // keep their formatting. The language is passed over, as the font lines don't show it.
        for (const TRevealRun& run : analysis.Character)
            if (run.Key != model::CharAttr::Language && matches(run)) {
                change.Format[run.Key] = styleChar[run.Key];
                any = true;
            }
        if (any)
            editing::actions::ApplyCharFormat(doc, target, change);
        return;
    }
    model::TParFormat record = UnsetParFormat();
    bool any = false;
    for (const TRevealRun& run : analysis.Paragraph)
        if (run.Key != model::ParAttr::Style && matches(run)) {
            model::CopyParAttr(record, run.Key, stylePar);
            any = true;
        }
    // The left indent and the line spacing never go back without their partners. These come from
    // the style too, since the first paragraph still has the direct values that are being removed.
    if (!model::IsParAttrUnset(record, model::ParAttr::LeftIndent))
        model::CopyParAttr(record, model::ParAttr::FirstIndent, stylePar);
    if (!model::IsParAttrUnset(record, model::ParAttr::LineSpacing))
        model::CopyParAttr(record, model::ParAttr::LineSpacingMultiple, stylePar);
    // Without a match nothing is applied, so a link whose runs no longer exist leaves no empty
    // step.
    if (any)
        editing::actions::FormatParagraphs(doc, target, record);
}

/// The direct formatting whose run covers exactly `ranges` goes into the style of their first
/// paragraph, as one change of the style sheet: every paragraph of that style takes it.
void IncludeDirectFormatting(TDoc& doc, const TRevealState& state, const TRanges& ranges, bool character)
{
    const int32_t p = FirstParagraph(doc, ranges);
    if (p < 0)
        return;
    const TRevealAnalysis analysis = DirectFormattingOfLastScope(doc, state);
    const int32_t style = doc.Paragraph(p)->Format().Style;
    editing::TFormatStyleListInfo info(doc);
    // Checked against the list that is about to be changed, before At is called with the index.
    if (style < 0 || style >= info.Styles->Count())
        return;
    model::TStyle& target = info.Styles->At(style);
    bool any = false;
    if (character) {
        for (const TRevealRun& run : analysis.Character)
            if (run.Key != model::CharAttr::Language && SameRanges(run.Ranges, ranges)) {
                target.CharFormat[run.Key] = run.Value;
                any = true;
            }
    } else {
        const model::TParFormat& par = doc.Paragraph(p)->Format();
        model::TParFormat record = UnsetParFormat();
        for (const TRevealRun& run : analysis.Paragraph)
            if (run.Key != model::ParAttr::Style && SameRanges(run.Ranges, ranges)) {
                // The values come from the first paragraph's own format, not from the runs, and
                // AddPartners then takes the partners from that same paragraph, so an indent and
                // its partner fit together.
                model::CopyParAttr(record, run.Key, par);
                any = true;
            }
        AddPartners(doc, record, ranges);
        // Copies only what the record has set, so the style's other attributes keep their values.
        for (int attribute = 0; attribute < model::ParAttr::Count; ++attribute)
            if (attribute != model::ParAttr::Style && !model::IsParAttrUnset(record, attribute))
                model::CopyParAttr(target.ParFormat, attribute, record);
    }
    // Stops here if no run fits the ranges, before the style is marked as changed, so that
    // ModifyStyles isn't called for nothing.
    if (!any)
        return;
    info.MarkStyleChanged(style);
    info.Flags |= editing::StyleListFlag::StylesChanged | editing::StyleListFlag::ReapplyStyles;
    const model::TStateFlagScope noScrolling(doc, model::TStateFlag::NoCaretScrolling);
    editing::actions::ModifyStyles(doc, info);
}

/// The style editor on a style of the document; on OK the style sheet changes as one step.
void EditStyleOfLink(TBoardHost& host, TDoc& doc, int32_t style)
{
    if (!doc.Styles().Find(style))
        return;
    const model::TStateFlagScope noScrolling(doc, model::TStateFlag::NoCaretScrolling);
    (void)dialogs::EditStyleInDocument(doc, style, host.FormatDialogs(), host.StyleHotKeys());
}

/// Protects the ranges; the selection and the caret stay as they were.
void ProtectRanges(TDoc& doc, const TRanges& ranges)
{
    if (ranges.empty())
        return;
    // Works like RunOnRanges but sets the selection itself, since SelectRanges would scroll the
    // document to the ranges and paint the selection.
    const model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
    const model::TDocPosition caret = doc.Select().Caret;
    const model::TDocPosition anchor = doc.Select().SelectionAnchor;
    doc.Select().SetSelection(ranges[0].Start.Paragraph, ranges[0].Start.Offset, ranges[0].End.Paragraph,
                              ranges[0].End.Offset, 8);
    for (size_t i = 1; i < ranges.size(); ++i)
        doc.Select().Ranges().InsertRangeAt(doc.Select().Ranges().GetCount(), ranges[i]);
    doc.Select().SelectionChanged();
    editing::actions::ProtectSelection(doc);
    doc.Select().Ranges().Assign(*selection);
    doc.Select().Caret = caret;
    doc.Select().SelectionAnchor = anchor;
    doc.Select().SelectionChanged();
}

/// Deletes styles (the later first, so that the others keep their places) as one change of the
/// style sheet; "Normal" stays.
void DeleteStyles(TDoc& doc, std::vector<int32_t> styles)
{
    // From the highest index down: with styles 3 and 7 to delete, 7 goes first and 3 is still
    // number 3 afterwards. The list is a copy, so sorting it doesn't disturb the state's list of
    // unused styles.
    std::sort(styles.begin(), styles.end(), std::greater<>());
    editing::TFormatStyleListInfo info(doc);
    bool deleted = false;
    for (int32_t style : styles) {
        // The count is read anew on each turn, because a deletion may already have shortened the
        // list. An index now beyond its end is skipped.
        if (style <= 0 || style >= info.Styles->Count())
            continue;
        int32_t selected = style;
        // The call stands to the left of `||`, so it runs for every style even after one has been
        // deleted. Turned round, the first success would stop all further deletions.
        deleted = dialogs::DeleteStyleWithDependents(info, selected, true, dialogs::MessageBoxStyleAsker()) ||
                  deleted;
    }
    if (deleted)
        editing::actions::ModifyStyles(doc, info);
}

void ToggleDetails(TRevealState& state, const std::string& name, bool show)
{
    // Taken out first in any case, so a name shown twice is stored only once. An empty name can't
    // be stored.
    std::erase(state.Expanded, name);
    if (show && !name.empty())
        state.Expanded.push_back(name);
}

/// Applies the formats of one compared fragment to the other as one undo step.
void ApplyComparedFormats(TDoc& doc, TRevealState& state, int32_t from)
{
    // 1 takes the first fragment as the source; any other number takes the second.
    const TRanges& source = from == 1 ? state.CompareFirst : state.CompareSecond;
    const TRanges& target = from == 1 ? state.CompareSecond : state.CompareFirst;
    if (source.empty() || target.empty())
        return;
    model::TCharFormat character;
    model::TParFormat paragraph;
    CommonFormats(doc, source, character, paragraph);
    // Character style, list and table membership and the collapsed state belong to the place and
    // not to the look, so they are not carried over.
    character[model::CharAttr::CharStyle] = model::Unset;
    for (const int slot : {model::ParAttr::List, model::ParAttr::ListLevel, model::ParAttr::InTable,
                           model::ParAttr::Collapsed})
        model::UnsetParAttr(paragraph, slot);
    const model::TFragmentPtr fragment = FragmentOf(target);
    const editing::TEditTarget where{fragment.get(), nullptr};
    const int32_t before = editing::LastOperationId(doc);
    editing::TCharFormatChange change;
    change.Format = character;
    if (!IsCharFormatEmpty(character))
        editing::actions::ApplyCharFormat(doc, where, change);
    // Tells whether the character change made an operation. Only then is there something for the
    // paragraph change to be chained to; otherwise that change stands by itself.
    const bool first = editing::LastOperationId(doc) != before;
    if (!model::IsParFormatClear(paragraph)) {
        if (first) {
            editing::TChainedAction chained(doc, model::TOperationKind::PasteAllFormatting);
            editing::actions::FormatParagraphs(doc, where, paragraph);
        } else {
            editing::actions::FormatParagraphs(doc, where, paragraph);
        }
    }
    if (editing::LastOperationId(doc) != before) {
        // Goes from the newest operation back to the last one that was there before, and gives all
        // the new ones the same kind, so the undo list names the paste and not its parts. With 20
        // as the number before, 22 and 21 are renamed and 20 ends the loop.
        for (int32_t i = editing::UndoListCount(doc) - 1; i >= 0; --i) {
            editing::TOperation* operation = editing::OperationAt(doc, i);
            if (!operation || operation->Id <= before)
                break;
            operation->Kind = model::TOperationKind::PasteAllFormatting;
        }
        PutCaretAt(doc, target);
    }
}

} // namespace

// Called with the link under the pointer. A key that stands for no ranges, or previews being off,
// ends a running preview, so the same call also serves to take it away.
void RevealHoverPreview(TDoc& doc, int32_t key, int32_t second, bool previews)
{
    TRanges ranges;
    bool marks = false;
    if (previews) {
        if (key == link::Fragment || key == link::StyleParagraphs || key == link::BrokenLink) {
            ranges = RevealFragment(doc, second);
        } else if ((key >= link::Object && key <= 2000) || (key >= link::Field && key <= 4000)) {
            ranges = RevealFragmentOfKey(doc, key);
            // True for kinds 0 to 12 of the objects table, the breaks, spaces, dashes and other
            // special characters. Pictures, rules, tables, notes and fields are shown without it.
            marks = key >= link::Object && key <= link::Object + 12;
        }
    }
    if (ranges.empty()) {
        layout::EndPanelPreview(doc);
        return;
    }
    const model::TFragmentPtr fragment = FragmentOf(ranges);
    layout::StartPanelPreview(doc, fragment.get(), ranges.front(), marks);
}

// What is selected decides where the comparison begins. Two ranges are compared at once, one range
// becomes the first fragment and the second is awaited, and anything else starts with both still
// to pick. Called while a fragment is awaited, it clears both and starts over.
void StartFormatComparison(TDoc& doc)
{
    TRevealState& state = RevealStateOf(doc);
    const int32_t count = doc.Select().HasSelection() ? doc.Select().Ranges().GetCount() : 0;
    if ((state.CompareState == TComparison::None || state.CompareState == TComparison::Done) &&
        (count == 1 || count == 2)) {
        const TRanges selected = RevealScopeRanges(doc, TRevealScope::Selection);
        if (count == 2) {
            state.CompareFirst = {doc.Select().Ranges().GetRange(0)};
            state.CompareSecond = {doc.Select().Ranges().GetRange(1)};
            state.CompareState = TComparison::Done;
            return;
        }
        state.CompareFirst = selected;
        state.CompareSecond.clear();
        // The selection is dropped so that the same ranges are not offered again as the second
        // fragment.
        PutCaretAt(doc, selected);
        state.CompareState = TComparison::WaitingSecond;
        return;
    }
    state.CompareFirst.clear();
    state.CompareSecond.clear();
    state.CompareState = TComparison::WaitingFirst;
}

// Carries out a click. With ctrl held, a link that would select protects its ranges instead; group
// keys toggle their bit, object and field keys select by key, and the rest go through the switch.
// `second` is a fragment number, style index, shape index or side of the comparison, depending on
// the key.
void RunRevealLink(TBoardHost& host, TDoc& doc, int32_t key, int32_t second, const std::string& hint,
                   bool ctrl)
{
    TRevealState& state = RevealStateOf(doc);
    // Held until the function returns, so it covers every command and dialog started below.
    const TNoFormattingWithoutSelection noFormatting;
    using platform::TCommandId;
    platform::TGeneralOptions& general = platform::GeneralOptions();
    // Copied out before any command runs, since a command may lead to a new text and so to new
    // fragments. For keys whose second number is no fragment the copy isn't used.
    const TRanges fragment = RevealFragment(doc, second);
    const bool selects = key == link::Fragment || key == link::BrokenLink || key == link::StyleParagraphs ||
                         (key >= link::Object && key <= 2000) || (key >= link::Field && key <= 4000);
    if (ctrl && selects) {
        const TRanges ranges =
            key == link::Fragment || key == link::BrokenLink || key == link::StyleParagraphs
                ? fragment
                : RevealFragmentOfKey(doc, key);
        ProtectRanges(doc, ranges);
    } else if (key >= 0 && key <= 7) {
        // The key is the bit's number: key 2 flips the value 4, the styles group. The next text
        // reads it through CurrentRevealOptions.
        general.CBCats[1] = uint8_t(general.CBCats[1] ^ (1u << key));
    } else if ((key >= link::Object && key <= 2000) || (key >= link::Field && key <= 4000)) {
        SelectRanges(doc, RevealFragmentOfKey(doc, key));
    } else {
        switch (key) {
        case link::DirectOnly:
            general.Flags ^= revealoption::DirectOnly;
            break;
        case link::Fragment:
        case link::BrokenLink:
        case link::StyleParagraphs:
            // Ranges that are already selected are not selected again, which spares the scrolling
            // and painting and leaves the caret where it is.
            if (!fragment.empty() && !SameRanges(fragment, SelectionRanges(doc)))
                SelectRanges(doc, fragment);
            break;
        case link::ExpandDetails:
        case link::CollapseDetails:
            ToggleDetails(state, hint, key == link::ExpandDetails);
            break;
        case link::StyleOfFragment:
        case link::StyleOfRange:
            // Uses RunOnRanges, so the user's selection returns after a style has been chosen. The
            // links that change fonts, paragraphs or languages of a fragment go through
            // DialogOnRanges instead, which leaves the caret at the fragment.
            RunOnRanges(host, doc, fragment, TCommandId::DocumentStyles);
            break;
        case link::ScopeFont:
            // The scope is worked out anew at the click and not taken from the stored fragment, as
            // these links stand for whatever the scope is now.
            RunOnRanges(host, doc,
                        RevealScopeRanges(doc, RevealScopeKind(doc, CurrentRevealOptions().WholeDocument)),
                        TCommandId::FontFormat);
            break;
        case link::FontRun:
        case link::FontOfStyle:
        case link::FontRange:
            DialogOnRanges(host, doc, fragment, TCommandId::FontFormat);
            break;
        case link::ScopeParagraph:
            RunOnRanges(host, doc,
                        RevealScopeRanges(doc, RevealScopeKind(doc, CurrentRevealOptions().WholeDocument)),
                        TCommandId::ParagraphFormat);
            break;
        case link::ParagraphRun:
        case link::ParagraphOfStyle:
        case link::ParagraphRange:
            DialogOnRanges(host, doc, fragment, TCommandId::ParagraphFormat);
            break;
        case link::ScopeLanguage:
            RunOnRanges(host, doc,
                        RevealScopeRanges(doc, RevealScopeKind(doc, CurrentRevealOptions().WholeDocument)),
                        TCommandId::TextLanguage);
            break;
        case link::LanguageRun:
        case link::LanguageRange:
            DialogOnRanges(host, doc, fragment, TCommandId::TextLanguage);
            break;
        case link::DeleteStyle:
            DeleteStyles(doc, {second});
            break;
        case link::ShapesAll:
        case link::Shape: {
            // A copy, because a text made while the command runs clears the list in the state. A
            // single shape is picked by its index in it, and an index outside gives no shapes and
            // no command.
            std::vector<model::TShape*> shapes = state.Shapes;
            if (key == link::Shape)
                shapes = second >= 0 && size_t(second) < shapes.size()
                             ? std::vector<model::TShape*>{shapes[size_t(second)]}
                             : std::vector<model::TShape*>{};
            if (shapes.empty())
                break;
            // The flag is pushed before the shapes are set and holds until the command has
            // returned.
            model::TStateFlagScope flags(doc);
            flags.Push(model::TStateFlag::KeepSelectedShapes);
            doc.Select().SelectedShapes() = shapes;
            host.RunCommand(TCommandId::SelectPicture);
            break;
        }
        case link::DeleteUnusedStyles:
            DeleteStyles(doc, state.Unused);
            break;
        case link::RemoveFont:
        case link::RemoveFontRange:
            // The last argument tells the eraser of one listed range from the remove link of a
            // whole line; the two match runs differently.
            RemoveDirectFormatting(doc, state, fragment, true, key == link::RemoveFontRange);
            break;
        case link::RemoveParagraph:
        case link::RemoveParagraphRange:
            RemoveDirectFormatting(doc, state, fragment, false, key == link::RemoveParagraphRange);
            break;
        case link::IncludeFont:
        case link::IncludeParagraph:
            IncludeDirectFormatting(doc, state, fragment, key == link::IncludeFont);
            break;
        case link::StyleDefault:
        case link::UnusedStyle:
        case link::FontStyle:
        case link::ParagraphStyle:
            EditStyleOfLink(host, doc, second);
            break;
        case link::CompareOk: {
            const TRanges selected = SelectionRanges(doc);
            if (selected.empty() || (state.CompareState != TComparison::WaitingFirst &&
                                     state.CompareState != TComparison::WaitingSecond))
                break;
            // The second fragment must differ from the first. The state stays as it is after the
            // message, so the user can select again and click OK once more.
            if (state.CompareState == TComparison::WaitingSecond &&
                SameRanges(selected, state.CompareFirst)) {
                editing::Services().Messages().ShowInformation(
                    u"Veuillez, s'il vous plaît, faire une sélection différente de la première.");
                break;
            }
            // Read before the state changes, since it decides both where the ranges are stored and
            // which state follows: the second fragment is awaited after the first, and the
            // comparison is shown after the second.
            const bool first = state.CompareState == TComparison::WaitingFirst;
            (first ? state.CompareFirst : state.CompareSecond) = selected;
            PutCaretAt(doc, selected);
            state.CompareState = first ? TComparison::WaitingSecond : TComparison::Done;
            break;
        }
        case link::CompareEnd:
            // The recorded ranges are kept; only the state decides what the page shows, and the
            // next comparison overwrites them.
            state.CompareState = TComparison::None;
            break;
        case link::CompareApply:
            ApplyComparedFormats(doc, state, second);
            break;
        default:
            break;
        }
    }
    // Done after every link, even one that changed nothing, so the page can catch up with new
    // options or state and typing goes on in the document.
    host.RequestInterfaceUpdate();
    host.FocusDocument();
}

} // namespace panels::board
