/*
 * Builds the French text that describes one section of a document as hyper-box text, plus the
 * hints of its links. BuildSectionSummary refreshes the section ranges, then walks the groups in
 * order; each group gets a header, and its body only when its bit is set in the expanded-groups
 * byte. The Append functions add to one shared output string, so their line breaks depend on what
 * is already there. Sentences are patterns whose marks Fill replaces, with links made by
 * FormatLink passed in as arguments. SectionLinkHint works from the key alone, so its arithmetic
 * has to agree with the keys written into the text.
 */
#include "panels/board/SectionSummary.h"

#include "editing/fields/FieldRegistry.h"
#include "host/base/Utf.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "model/FieldInstructions.h"
#include "model/DocTypes.h"
#include "model/NumberText.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "platform/controls/THyperBox.h"
#include "platform/dialogs/UiTexts.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace panels::board {

using platform::FormatLink;

/// The slots in the order the summary lists them: odd pages, then even, then the first page.
static constexpr std::array<int32_t, 6> ListingOrder = {1, 3, 0, 2, 4, 5};

// Searches by the section's Number, not by its place in the list, and gives null when no section
// has it. Numbers count from zero here, while the text shows them plus one. The helpers below
// dereference the result unchecked, so they need a valid index and numbering without gaps.
model::TSection* SectionAt(model::TDoc& doc, int32_t number)
{
    for (int32_t i = 0; i < doc.Sections().Count(); ++i)
        if (doc.Sections().At(i)->Number == number)
            return doc.Sections().At(i);
    return nullptr;
}

/// Whether some page of the paginated document shows the header or footer.
static bool AnyPageShows(model::TDoc& doc, const model::TField* field)
{
    // Pages must be laid out before they are searched, or the answer would describe an earlier
    // state. In page layout view this runs once for each header or footer the section owns, so up
    // to six times per summary.
    layout::PaginateAll(doc);
    // Without a layout the answer is true, which suppresses the remark about an unused header or
    // footer instead of asserting something unverified.
    const layout::TDocLayout* pages = layout::FindDocLayout(doc);
    if (!pages)
        return true;
    // Fields are compared by address. A null argument would match a page that has no header or
    // footer, so callers pass only slots that are filled.
    for (int32_t i = 0; i < pages->PageCount(); ++i)
        if (const layout::TPage* page = pages->Page(i);
            page && (page->HeaderField == field || page->FooterField == field))
            return true;
    return false;
}

// The word carries its article so that it fits in the middle of a sentence, both in the remark
// about unused headers and in the link hints.
const char16_t* HeaderFooterWord(int32_t slot)
{
    // Slots 2, 3 and 5 are the even, odd and first-page footers; 0, 1 and 4 are the matching
    // headers. TextsOf uses the same numbering.
    return slot == 2 || slot == 3 || slot == 5 ? u"le pied de page" : u"l'en-tête";
}

/// Replaces the "%s" marks of a pattern by the arguments in turn.
static std::u16string Fill(std::u16string_view pattern, std::initializer_list<std::u16string_view> args)
{
    // The pattern is read once from left to right and inserted text is not scanned again, so a
    // "%s" inside an argument stays as it is. Nothing checks the counts: marks without an argument
    // are copied literally and surplus arguments are dropped.
    std::u16string out;
    auto arg = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The bound test lets a lone '%' at the end of the pattern be copied without reading past
        // it.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

static std::u16string Num(int64_t n)
{
    return model::IntegerText(n);
}

/// Hundredths of a unit as the shortest decimal with a comma: 250 → "2,5".
static std::u16string Hundredths(int32_t hundredths)
{
    // Widening first keeps the negation below defined even for the smallest 32-bit value.
    const int64_t value = hundredths;
    const int64_t magnitude = value < 0 ? -value : value;
    // The sign is written apart from the digits because the whole part may be zero: -50 gives "-",
    // "0" and ",5", where -50 / 100 alone would lose the minus.
    std::u16string text = value < 0 ? u"-" : u"";
    text += Num(magnitude / 100);
    const int64_t fraction = magnitude % 100;
    if (fraction != 0) {
        text += u',';
        // The tens digit is written even when it is zero, and the last digit only when it is not:
        // 205 leaves 5 and gives "2,05", while 250 leaves 50 and gives "2,5".
        text += char16_t(u'0' + fraction / 10);
        if (fraction % 10 != 0)
            text += char16_t(u'0' + fraction % 10);
    }
    return text;
}

// TwipsToUnits yields hundredths of the unit, which is why its result goes through Hundredths. The
// suffix is joined directly, so any space before it has to come from UnitSuffix.
static std::u16string Length(int32_t twips)
{
    return Hundredths(model::TwipsToUnits(twips)) + model::UnitSuffix();
}

// Only the box glyph is the link, \x09 when on and \x08 when off; the label follows as ordinary
// text and does not react to clicks.
static std::u16string Check(int32_t key, bool on, std::u16string_view label)
{
    return FormatLink(key, on ? u"\x09" : u"\x08") + std::u16string(label);
}

// The key holds the zero-based index and the caption the number shown to the user: index 2 gives
// FirstSection + 2 and "Section 3". The caption already contains the word, so patterns taking this
// link say "la %s" and not "la section %s".
static std::u16string SectionLink(int32_t index)
{
    return FormatLink(sectionlink::FirstSection + index, u"Section " + Num(index + 1));
}

// Changes only an unaccented a to z; an empty text or an accented first letter passes through
// unchanged. That is enough for the break names, which begin with "s".
static std::u16string UpperFirst(std::u16string text)
{
    if (!text.empty() && text[0] >= u'a' && text[0] <= u'z')
        text[0] = char16_t(text[0] - u'a' + u'A');
    return text;
}

static const char16_t* BreakName(model::TBreakKind kind)
{
    switch (kind) {
    case model::TBreakKind::Continuous:
        return u"saut de section continu";
    case model::TBreakKind::NewPage:
        return u"saut de section page suivante";
    case model::TBreakKind::EvenPage:
        return u"saut de section page paire";
    case model::TBreakKind::OddPage:
        return u"saut de section page impaire";
    }
    // A kind outside the four cases reads as a next-page break.
    return u"saut de section page suivante";
}

// Writes the separator, the expand or collapse link and the title of one group. The link's key is
// the group number itself, so the titles must stay in the order of the group numbers.
static void AppendGroupHeader(std::u16string& out, int32_t group, uint8_t expandedGroups)
{
    static constexpr std::array<const char16_t*, sectiongroup::Count> Titles = {
        u"Sauts de section",
        u"Mise en page",
        u"Colonnes",
        u"Numérotation des pages",
        u"Numérotation des lignes",
        u"En-têtes/Pieds de page",
        u"Notes de bas de page/de fin"};
    // Each group owns the bit of its own number, so the group count cannot exceed the eight bits
    // of the byte.
    const bool expanded = (expandedGroups >> group) & 1;
    // The first header in the text gets a single break; later ones also get the \x11 separator
    // between breaks. The size test recognises the first by the string being empty before this
    // line, so it also works when the breaks group is skipped.
    out += u"\r";
    if (out.size() > 1)
        out += u"\r\x11\r";
    out += FormatLink(group, expanded ? u"\x06" : u"\x07");
    out += u"\x0c\x05\x02" + Num(group) + u"\x03" + Titles[size_t(group)];
    if (expanded)
        out += u"\xa0:";
    out += u"\x0c\x05";
}

// A break is stored with the section it ends: the break before section i is read from section i -
// 1, the break after it from section i. The first section therefore has no "avant" line and the
// last no "après" line.
static void AppendBreaks(std::u16string& out, model::TDoc& doc, int32_t i)
{
    const model::TSection& section = *SectionAt(doc, i);
    if (i > 0) {
        const model::TSection& previous = *SectionAt(doc, i - 1);
        out += u"\r" + Fill(u"%s avant.", {FormatLink(sectionlink::BreakBefore,
                                                      UpperFirst(BreakName(previous.Format.BreakKind)))});
        // The sections are named relative to the one displayed: the neighbour appears as a link
        // and the displayed section as a plain number. The second note below does the same with
        // the roles exchanged, hence its different argument order.
        if (previous.FootnotesEndPage)
            out += u"\r\r" +
                   Fill(u"\x0cNote :\x0c la %s comprend des notes de bas de page tout en bas de sa dernière "
                        u"page. Pour ne pas inclure sur la même page des notes de bas de page appartenant à "
                        u"des sections différentes, la section %s commencera sur une nouvelle page en dépit "
                        u"du fait qu'un saut de section continu la précède.",
                        {SectionLink(i - 1), Num(i + 1)});
    }
    if (i < doc.Sections().Count() - 1) {
        out += u"\r" + Fill(u"%s après.", {FormatLink(sectionlink::BreakAfter,
                                                      UpperFirst(BreakName(section.Format.BreakKind)))});
        if (section.FootnotesEndPage)
            out += u"\r\r" +
                   Fill(u"\x0cNote :\x0c la section %s comprend des notes de bas de page tout en bas de sa "
                        u"dernière page. Pour ne pas inclure sur la même page des notes de bas de page "
                        u"appartenant à des sections différentes, la %s commencera sur une nouvelle page en "
                        u"dépit du fait qu'un saut de section continu la précède.",
                        {Num(i + 1), SectionLink(i + 1)});
    }
}

static void AppendPageSetup(std::u16string& out, model::TDoc& doc, int32_t i)
{
    const model::TSection& section = *SectionAt(doc, i);
    const model::TPageParams& page = section.PageParams;
    // A custom size is spelled out as width and height with one suffix at the end. A known size
    // uses its name, converted from UTF-8 and escaped so that characters in it are not taken for
    // hyper-box codes.
    std::u16string paper;
    if (model::PaperSizeIndex(page.PaperWidth, page.PaperHeight) == model::CustomPaperSize)
        paper = u"personnalisé, " + Hundredths(model::TwipsToUnits(page.PaperWidth)) + u" x " +
                Hundredths(model::TwipsToUnits(page.PaperHeight)) + model::UnitSuffix();
    else
        paper = platform::EscapeHyperText(
            host::Utf8ToUtf16(platform::PaperSizeName(page.PaperWidth, page.PaperHeight)));
    out += u"\r" + Fill(u"Format du papier : %s, %s. %s",
                        {paper, page.Orientation ? u"orientation paysage" : u"orientation portrait",
                         FormatLink(sectionlink::Paper, u"Changer...")});
    out +=
        u"\r\r" + Fill(u"Marges : gauche %s, haute %s, droite %s, basse %s, en-tête %s, pied de page %s. %s",
                       {Length(page.LeftMargin), Length(page.TopMargin), Length(page.RightMargin),
                        Length(page.BottomMargin), Length(page.HeaderDistance), Length(page.FooterDistance),
                        FormatLink(sectionlink::Margins, u"Changer...")});
    // After a continuous break the section may share a page begun by another one, whose margins
    // then apply. The remark names the section that governs the page of this section's first
    // paragraph.
    if (i > 0 && SectionAt(doc, i - 1)->Format.BreakKind == model::TBreakKind::Continuous) {
        const model::TSection* governing = doc.Sections().PageSectionOfParagraph(section.FirstParagraph);
        // If no governing section is found, the displayed section is named instead.
        const int32_t g = governing ? governing->Number : i;
        const std::u16string number = Num(i + 1);
        const std::u16string previous = SectionLink(i - 1);
        // The literal is split after \x0c before "continu" because a hexadecimal escape takes
        // every hex digit that follows, and "c" is one; joined, the two would form a different
        // character. Keep the split when rewording.
        out +=
            u"\r\r" +
            Fill(
                u"\x0cRemarque :\x0c Les caractéristiques ci-dessus sont celles de la section %s. Néanmoins, "
                u"les pages de la section %s s'affichent actuellement avec les marges et la mise en page de "
                u"la %s. Cela est dû au fait que la section %s est séparée de la %s par de sauts de section "
                u"\x0c"
                u"continu\x0c. Si vous voulez que les pages de la section %s s'affichent avec leurs propres "
                u"caractéristiques, vous devez changer le type de saut de section séparant la section %s de "
                u"la %s.\r%s",
                {number, number, SectionLink(g), number, previous, number, number, previous,
                 FormatLink(sectionlink::BreakBefore,
                            u"Cliquez ici pour changer le type du saut de section")});
    }
    // The label speaks for the whole document but the tick is read from this section, so it holds
    // for the document only while the sections carry the same value.
    out += u"\r\r" + Check(sectionlink::MirrorMargins, page.MirrorMargins != 0,
                           u"Pages en vis-à-vis pour toutes les sections de ce document");
}

static void AppendColumns(std::u16string& out, const model::TSection& section)
{
    const model::TSectionFormat& format = section.Format;
    const std::u16string change = FormatLink(sectionlink::Columns, u"Changer...");
    // A count of zero is reported as one column too. The width and separator-line settings are
    // left out, since they mean nothing with a single column.
    if (format.ColumnCount <= 1) {
        out += u"\r" + Fill(u"1 colonne. %s", {change});
        return;
    }
    // The separator-line argument brings its own "; " so that an empty one leaves no stray
    // punctuation. Three equal columns with a line give "3 colonnes; largeurs de colonne
    // identiques; lignes de séparation entre colonnes."
    out += u"\r" + Fill(u"%s colonnes; %s%s. %s",
                        {Num(format.ColumnCount),
                         format.EqualColumns ? u"largeurs de colonne identiques"
                                             : u"les colonnes peuvent avoir des largeurs différentes",
                         format.LineBetween ? u"; lignes de séparation entre colonnes" : u"", change});
}

static void AppendPageNumbers(std::u16string& out, const model::TSection& section)
{
    // The first five numbers in the section's format, each followed by a comma, then the dots:
    // plain digits give "1, 2, 3, 4, 5, ...". The generated numbers are escaped before they join
    // the hyper-box text.
    std::u16string sample;
    for (int32_t n = 1; n <= 5; ++n)
        sample += platform::EscapeHyperText(model::NumberToTextByKind(n, section.PageNumberFormat)) + u", ";
    sample += u"...";
    // -1 marks numbering that continues from the previous section. Any other value, zero included,
    // is shown as an explicit start in the section's own format.
    const std::u16string start =
        section.PageNumberStart == -1
            ? std::u16string(u"la numérotation suit celle de la section précédente")
            : u"la numérotation commence à " + platform::EscapeHyperText(model::NumberToTextByKind(
                                                   section.PageNumberStart, section.PageNumberFormat));
    out += u"\r" + Fill(u"Format de numérotation par défaut : %s; %s. %s",
                        {sample, start, FormatLink(sectionlink::PageNumbers, u"Changer...")});
}

static void AppendLineNumbers(std::u16string& out, const model::TSection& section)
{
    const model::TPageParams& page = section.PageParams;
    // An increment of zero means that lines are not numbered, so the remaining settings are not
    // shown. Both branches end with a space because the same link follows them.
    if (page.LineNumberCountBy == 0) {
        out += u"\rAucun numéro de ligne. ";
    } else {
        // The order follows the values of LineNumberRestart. The clamp below turns values above 2
        // into "continue", so the index stays inside the table.
        static constexpr std::array<const char16_t*, 3> Restarts = {u"page par page", u"section par section",
                                                                    u"continue"};
        // A distance of zero is shown as "Auto". Start 1, distance 0, increment 5 and restart 0
        // read "Commencer à : 1; retrait : Auto; incrément : 5; page par page."
        out += Fill(u"\rCommencer à : %s; retrait : %s; incrément\xa0: %s; %s. ",
                    {Num(page.LineNumberStart),
                     page.LineNumberDistance == 0 ? std::u16string(u"Auto")
                                                  : model::TwipsToUnitText(page.LineNumberDistance),
                     Num(page.LineNumberCountBy), Restarts[std::min<size_t>(page.LineNumberRestart, 2)]});
    }
    out += FormatLink(sectionlink::LineNumbers, u"Changer...");
}

namespace {
// Patterns for one slot, with marks in a fixed order that Fill does not check. Empty and Own take
// the show and delete links, None the create link, CreateOwn the section number. Inherited takes
// the section number twice, then the link to the section it comes from, then the link that creates
// a separate one. A reworded text must keep the number and order of its marks.
struct THeaderFooterTexts {
    const char16_t* Empty;
    const char16_t* None;
    const char16_t* Own;
    const char16_t* Inherited;
    const char16_t* CreateOwn;
};
} // namespace

static const THeaderFooterTexts& TextsOf(int32_t slot)
{
    // Indexed by slot: even header, odd header, even footer, odd footer, first-page header,
    // first-page footer. The slot is not checked, so it must lie between 0 and 5.
    static const std::array<THeaderFooterTexts, 6> texts = {{
        {u"En-tête de page paire vide. %s ou %s", u"Sans en-tête de page paire spécifique. %s",
         u"En-tête de page paire. %s ou %s",
         u"Aucun en-tête de page paire spécifique n'est associé à la section %s. Les pages paires de la "
         u"section "
         u"%s utilisent actuellement l'en-tête de page paire de la %s. %s.",
         u"Créer un en-tête de page paire spécifique de la section %s"},
        {u"En-tête de page impaire vide. %s ou %s", u"Sans en-tête de page impaire spécifique. %s",
         u"En-tête de page impaire. %s ou %s",
         u"Aucun en-tête de page impaire spécifique n'est associé à la section %s. Les pages impaires de la "
         u"section %s utilisent actuellement l'en-tête de page impaire de la %s. %s.",
         u"Créer un en-tête de page impaire spécifique de la section %s"},
        {u"Pied de page paire vide. %s ou %s", u"Sans pied de page paire spécifique. %s",
         u"Pied de page paire. %s ou %s",
         u"Aucun pied de page paire spécifique n'est associé à la section %s. Les pages paires de la section "
         u"%s "
         u"utilisent actuellement le pied de page paire de la %s. %s.",
         u"Créer un pied de page paire spécifique de la section %s"},
        {u"Pied de page impaire vide. %s ou %s", u"Sans pied de page impaire spécifique. %s",
         u"Pied de page impaire. %s ou %s",
         u"Aucun pied de page impaire spécifique n'est associé à la section %s. Les pages impaires de la "
         u"section %s utilisent actuellement le pied de page impaire de la %s. %s.",
         u"Créer un pied de page impaire spécifique de la section %s"},
        {u"En-tête de première page vide. %s ou %s", u"Sans en-tête de première page spécifique. %s",
         u"En-tête de première page. %s ou %s",
         u"Aucun en-tête de première page spécifique n'est associé à la section %s. La première page de la "
         u"section %s utilise actuellement l'en-tête de première page de la %s. %s.",
         u"Créer un en-tête de première page spécifique de la section %s"},
        {u"Pied de première page vide. %s ou %s", u"Sans pied de première page spécifique. %s",
         u"Pied de première page. %s ou %s",
         u"Aucun pied de première page spécifique n'est associé à la section %s. La première page de la "
         u"section %s utilise actuellement le pied de première page de la %s. %s.",
         u"Créer un pied de première page spécifique de la section %s"},
    }};
    return texts[size_t(slot)];
}

// A missing header or footer counts as empty, and so does one holding only blanks and codes. The
// section must exist, since the lookup is dereferenced directly.
bool IsEmptyHeaderFooter(model::TDoc& doc, int32_t section, int32_t slot)
{
    model::TField* field = SectionAt(doc, section)->HeadersFooters[size_t(slot)];
    if (!field)
        return true;
    const model::TDocRange range = editing::GetFieldRange(doc, *field);
    // A range reaching two or more paragraphs past its start is taken as content without reading
    // it, even if those paragraphs are blank.
    if (range.End.Paragraph - range.Start.Paragraph > 1)
        return false;
    // An empty container holds its codes and one paragraph end.
    for (char16_t c : doc.GetRangeText(range, 0))
        if (c > u' ' && c != 0xFFFC)
            return false;
    // Reached when the text held nothing but characters up to the space and U+FFFC. A no-break
    // space lies above the space, so it would have counted as content.
    return true;
}

static void AppendHeadersFooters(std::u16string& out, model::TDoc& doc, int32_t i)
{
    const model::TSection& section = *SectionAt(doc, i);
    const std::u16string number = Num(i + 1);
    // Prepared before the branch because both ways out of the function end with this box.
    const std::u16string oddEven =
        u"\r\r" +
        Check(sectionlink::OddEvenHeaders, section.PageParams.OddEvenHeaders != 0,
              u"En-têtes et pieds de pages spécifiques des pages paires et impaires pour toutes les "
              u"sections du document");
    auto key = [](int32_t slot, THeaderFooterAction action) {
        return HeaderFooterKey(slot, action);
    };
    // A section after a continuous break uses the headers and footers of the section before it.
    // Its own are listed only as currently unused, with links to show or delete them, and the
    // first-page box is left out by the early return.
    if (i > 0 && SectionAt(doc, i - 1)->Format.BreakKind == model::TBreakKind::Continuous) {
        out += Fill(u"\rLes pages de la Section %s utilisent les en-têtes et pieds de page de la section "
                    u"précédente car la Section %s n'est séparée de la section qui la précède que par un "
                    u"\x0cSaut de section\x0c continu.",
                    {number, number});
        bool ownAny = false;
        for (model::TField* field : section.HeadersFooters)
            ownAny = ownAny || field;
        if (ownAny) {
            out += Fill(
                u" Notez toutefois que la Section %s a des en-têtes et pieds de page spécifiques. Ceux-ci "
                u"ne sont cependant pas utilisés actuellement dans le document :\r",
                {number});
            for (int32_t slot : ListingOrder)
                if (section.HeadersFooters[size_t(slot)])
                    out += u"\r" + Fill(TextsOf(slot).Own,
                                        {FormatLink(key(slot, THeaderFooterAction::Show), u"Afficher"),
                                         FormatLink(key(slot, THeaderFooterAction::Delete), u"Supprimer")});
        }
        out += oddEven;
        return;
    }
    bool first = true;
    // Each slot ends in one of four texts: its own content, its own but empty, nothing at all, or
    // inherited from an earlier section.
    for (int32_t slot : ListingOrder) {
        if (!first)
            out += u"\r";
        first = false;
        const THeaderFooterTexts& texts = TextsOf(slot);
        const std::u16string create = FormatLink(key(slot, THeaderFooterAction::Create), u"Créer");
        // An empty field matters from the second section on, because it stops the search for an
        // inherited one, so it is listed with show and delete links. In the first section there is
        // nothing to inherit, so an empty field reads like a missing one and only creation is
        // offered.
        if (section.HeadersFooters[size_t(slot)]) {
            const std::u16string show =
                FormatLink(key(slot, THeaderFooterAction::Show), u"Afficher\xa0/\xa0Modifier");
            const std::u16string remove = FormatLink(key(slot, THeaderFooterAction::Delete), u"Supprimer");
            out += u"\r";
            if (!IsEmptyHeaderFooter(doc, i, slot))
                out += Fill(texts.Own, {show, remove});
            else if (i > 0)
                out += Fill(texts.Empty, {show, remove});
            else
                out += Fill(texts.None, {create});
            // In the page layout, a header or footer no laid-out page shows is pointed out.
            if (doc.View().GetViewMode() == model::TViewMode::PageLayout &&
                !AnyPageShows(doc, section.HeadersFooters[size_t(slot)]))
                out += u"\r\x0f\x0cRemarque :\x0c actuellement, aucune des pages du document n'utilise " +
                       std::u16string(HeaderFooterWord(slot)) + u" en question.\x0f";
            continue;
        }
        // Walks back to the nearest earlier section that fills the slot. For i = 3 with the slot
        // filled only in section 1, the walk stops at from = 1 and the text links to "Section 2".
        int32_t from = i - 1;
        while (from >= 0 && !SectionAt(doc, from)->HeadersFooters[size_t(slot)])
            --from;
        // An empty field in the first section again counts as none. In a later section it is still
        // reported as the source, matching how that section describes it itself.
        if (from < 0 || (from == 0 && IsEmptyHeaderFooter(doc, 0, slot))) {
            out += u"\r" + Fill(texts.None, {create});
            continue;
        }
        // The inner Fill completes the link caption first; the outer one would not replace a mark
        // inside an argument.
        out += u"\r" + Fill(texts.Inherited, {number, number, SectionLink(from),
                                              FormatLink(key(slot, THeaderFooterAction::CreateOwnCopy),
                                                         Fill(texts.CreateOwn, {number}))});
    }
    out += u"\r\r" + Check(sectionlink::FirstPageHeaders, section.PageParams.TitlePage != 0,
                           Fill(u"En-tête et pied de page spécifiques de la première page pour la section %s",
                                {number}));
    out += oddEven;
}

// Note formats are codes for NumberToTextByFormat, whereas page numbers go through
// NumberToTextByKind; the two calls are not interchangeable.
static std::u16string NoteSample(int32_t format, int32_t count)
{
    std::u16string sample;
    for (int32_t n = 1; n <= count; ++n)
        sample += platform::EscapeHyperText(model::NumberToTextByFormat(n, format)) + u", ";
    return sample + u"...";
}

static void AppendNotes(std::u16string& out, model::TDoc& doc, const model::TSection& section)
{
    // Indexed by the footnote Restart value, with larger values clamped to the last text. Endnotes
    // borrow the first two entries only, so a per-page restart is not reported for them.
    static constexpr std::array<const char16_t*, 3> FootnoteRestarts = {
        u"numéroter à la suite de la section précédente",
        u"recommencer la numérotation à chaque nouvelle section",
        u"recommencer la numérotation à chaque nouvelle page"};
    const model::TNoteSettings& foot = section.Footnotes;
    out +=
        u"\r" +
        Fill(
            u"Position des notes de bas de page : %s; format de numérotation : %s; commencer la numérotation "
            u"à : %s; %s. %s",
            {foot.Position == 1 ? u"en bas de page" : u"sous le texte", NoteSample(foot.NumberFormat, 4),
             platform::EscapeHyperText(model::NumberToTextByFormat(foot.Start, foot.NumberFormat)),
             FootnoteRestarts[std::min<size_t>(foot.Restart, 2)],
             FormatLink(sectionlink::Footnotes, u"Changer...")});
    // Position is tested against a different value for each kind of note: 1 puts footnotes at the
    // bottom of the page, 3 puts endnotes at the end of the document, and other values fall to the
    // alternative text.
    const model::TNoteSettings& end = section.Endnotes;
    out +=
        u"\r\r" +
        Fill(
            u"Position des notes de fin : %s; format de numérotation : %s; commencer la numérotation à : %s; "
            u"%s. %s",
            {end.Position == 3 ? u"fin de document" : u"fin de section", NoteSample(end.NumberFormat, 4),
             platform::EscapeHyperText(model::NumberToTextByFormat(end.Start, end.NumberFormat)),
             end.Restart == 1 ? FootnoteRestarts[1] : FootnoteRestarts[0],
             FormatLink(sectionlink::Endnotes, u"Changer...")});
    // The separators are document settings, bit 0 for footnotes and bit 1 for endnotes, while the
    // box for hiding endnotes reads a flag of this section.
    const uint8_t separators = doc.Settings.NoteSeparators;
    out += u"\r\r" + Check(sectionlink::HiddenEndnotes, section.PageParams.EndnotesNotAtEnd != 0,
                           u"Masquer les notes de fin");
    out += u"\r\r" + Check(sectionlink::FootnoteSeparators, separators & 1,
                           u"Séparateurs de notes de bas de page dans toutes les sections");
    out += u"\r\r" + Check(sectionlink::EndnoteSeparators, separators & 2,
                           u"Séparateurs de notes de fin dans toutes les sections");
}

// Returns an empty text when no section has this index; otherwise the text ends with two breaks,
// even if every group is collapsed.
std::u16string BuildSectionSummary(model::TDoc& doc, int32_t index, uint8_t expandedGroups)
{
    std::u16string out;
    // Has to come before the groups are written, since the page setup remark looks up the
    // governing section by this section's first paragraph.
    doc.Sections().UpdateSectionRanges();
    if (!SectionAt(doc, index))
        return out;
    // The reference is used up to the last group, past the pagination that the headers group may
    // start, so nothing called in the loop may replace the section object.
    const model::TSection& section = *SectionAt(doc, index);
    for (int32_t group = 0; group < sectiongroup::Count; ++group) {
        // With a single section there are no breaks to describe, so the header is dropped along
        // with the body.
        if (group == sectiongroup::Breaks && doc.Sections().Count() <= 1)
            continue;
        AppendGroupHeader(out, group, expandedGroups);
        // A collapsed group keeps its header, whose link is the way to expand it again.
        if (!((expandedGroups >> group) & 1))
            continue;
        switch (group) {
        case sectiongroup::Breaks:
            AppendBreaks(out, doc, index);
            break;
        case sectiongroup::PageSetup:
            AppendPageSetup(out, doc, index);
            break;
        case sectiongroup::Columns:
            AppendColumns(out, section);
            break;
        case sectiongroup::PageNumbers:
            AppendPageNumbers(out, section);
            break;
        case sectiongroup::LineNumbers:
            AppendLineNumbers(out, section);
            break;
        case sectiongroup::HeadersFooters:
            AppendHeadersFooters(out, doc, index);
            break;
        case sectiongroup::Notes:
            AppendNotes(out, doc, section);
            break;
        }
    }
    out += u"\r\r";
    return out;
}

// Named keys are matched first, then section links, then the header and footer range. A key that
// fits none of them gets an empty hint.
std::u16string SectionLinkHint(int32_t key)
{
    switch (key) {
    case sectionlink::BreakBefore:
    case sectionlink::BreakAfter:
        return u"Cliquez pour changer le type de saut de section.";
    case sectionlink::Columns:
        return u"Cliquez pour changer les paramètres de colonne de la section en surbrillance.";
    case sectionlink::Paper:
        return u"Cliquez pour changer le format de page de la section en surbrillance.";
    case sectionlink::Margins:
        return u"Cliquez pour changer les marges de la section en surbrillance.";
    case sectionlink::PageNumbers:
        return u"Cliquez pour changer le format de numérotation des pages de la section en surbrillance.";
    case sectionlink::LineNumbers:
        return u"Cliquez pour changer la numérotation des lignes de la section en surbrillance.";
    case sectionlink::Footnotes:
    case sectionlink::Endnotes:
        return u"Cliquez pour changer les options des notes de bas de page/de fin.";
    default:
        break;
    }
    // 45 must stay one below FirstSection, so that the result is the number shown in the link's
    // caption. The test runs before the range below, so FirstSection also has to lie above 41.
    if (key >= sectionlink::FirstSection)
        return Fill(u"Cliquez pour mettre en surbrillance la section %s.", {Num(key - 45)});
    // The 24 keys are six slots of four actions: the remainder gives the action, the quotient the
    // slot. Key 31 gives 13, so action 1 and slot 3: "Cliquez pour afficher le pied de page." The
    // order of Actions must match the action part of HeaderFooterKey.
    if (key >= 18 && key <= 41) {
        static constexpr std::array<const char16_t*, 4> Actions = {
            u"Cliquez pour créer %s dans la section en surbrillance.", u"Cliquez pour afficher %s.",
            u"Cliquez pour créer %s spécifique de la section en surbrillance.",
            u"Cliquez pour supprimer %s."};
        return Fill(Actions[size_t((key - 18) % 4)], {HeaderFooterWord((key - 18) / 4)});
    }
    return {};
}

} // namespace panels::board
