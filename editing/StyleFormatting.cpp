// Styles in formatting: resets to the style's format, quick paragraph steps,
// applying a style, changing and redefining styles, and the workers of the
// formatting actions.

#include "editing/Formatting.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/FormattingInternal.h"
#include "editing/lists/Lists.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "host/base/Numeric.h"
#include "model/CharSets.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <type_traits>

namespace editing {

using namespace model;

/// The style of a paragraph's format resolved through its based-on chain;
/// the defaults without a style.
static void StyleFormatsOf(TDoc& doc, int32_t paragraph, TCharFormat& charOut, TParFormat& parOut)
{
    const TStyle* style = doc.Styles().Find(doc.Paragraph(paragraph)->Format().Style);
    if (style) {
        style->ResolveFormat(&charOut, &parOut, 0);
        // Set after ResolveFormat, so that the record names the paragraph's own style whatever the
        // based-on chain left in that member.
        parOut.Style = int16_t(doc.Paragraph(paragraph)->Format().Style);
    } else {
        DefaultCharFormat(charOut);
        DefaultParFormat(parOut);
    }
    // These two attributes belong to the paragraph's place in the document, not to its style. Left
    // unset, they are not touched when the record is applied.
    UnsetParAttr(parOut, ParAttr::InTable);
    UnsetParAttr(parOut, ParAttr::Collapsed);
}

// `which` 0 resets paragraph attributes, other values character attributes. One paragraph supplies
// the style for the whole range, so the caller must pass ranges whose paragraphs share a style. An
// empty range still resets its paragraph but has no characters to reset.
static void ApplyStyleFormatTo(TDoc& doc, const TDocRange& range, int32_t styleParagraph, int which)
{
    TCharFormat charFormat;
    TParFormat parFormat;
    StyleFormatsOf(doc, styleParagraph, charFormat, parFormat);
    if (which == 0)
        FormatParagraphs(doc, nullptr, &range, parFormat);
    else if (!IsRangeEmpty(range))
        RecordSubOperation(std::make_unique<TFormatFontOperation>(doc, range, charFormat));
}

// Cuts a target into parts of one style and resets them one by one: the rest of the first
// paragraph, runs of like-styled paragraphs between, then the start of the last. With paragraphs 4
// to 9, where 5 and 6 have style 2 and 7 and 8 style 3, the parts are 4, 5-6, 7-8 and 9.
void ResetToStyleFormat(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range, int which)
{
    // Taken by value because an empty target is widened below without changing the list of
    // targets.
    for (TDocRange r : FormattingTargets(doc, fragment, range)) {
        // A bare caret has no characters to reset, so a character reset takes its whole paragraph.
        if (IsRangeEmpty(r) && which != 0)
            doc.ParagraphRange(r.Start.Paragraph, r);
        if (r.Start.Paragraph == r.End.Paragraph) {
            ApplyStyleFormatTo(doc, r, r.Start.Paragraph, which);
            continue;
        }
        TDocRange part;
        MakeRange(r.Start.Paragraph, r.Start.Offset, r.Start.Paragraph,
                  doc.ParagraphLength(r.Start.Paragraph), part);
        ApplyStyleFormatTo(doc, part, r.Start.Paragraph, which);
        int32_t p = r.Start.Paragraph + 1;
        while (p < r.End.Paragraph) {
            const int32_t style = doc.Paragraph(p)->Format().Style;
            int32_t q = p;
            // Looks one paragraph ahead and stops before the last one, which is handled after the
            // loop since it may be covered only in part.
            while (q + 1 < r.End.Paragraph && doc.Paragraph(q + 1)->Format().Style == style)
                ++q;
            MakeRange(p, 0, q, doc.ParagraphLength(q), part);
            ApplyStyleFormatTo(doc, part, p, which);
            p = q + 1;
        }
        // When the target ends at offset 0 this part is empty: a paragraph reset still reaches the
        // last paragraph, a character reset skips it.
        MakeRange(r.End.Paragraph, 0, r.End.Paragraph, r.End.Offset, part);
        ApplyStyleFormatTo(doc, part, r.End.Paragraph, which);
    }
    KeepSelectionAndCaret(doc);
}

// ---- quick paragraph steps

/// The attributes a sub-command works on.
static std::vector<int> QuickAttributes(int subCommand)
{
    // QuickParagraphFormat groups neighbouring paragraphs by these attributes, so the list must
    // name the values QuickRecord computes from. The left indent steps list FirstIndent too,
    // because a hanging first line limits or accompanies the move.
    switch (subCommand) {
    case 0:
    case 1:
        return {ParAttr::FirstIndent, ParAttr::LeftIndent};
    case 2:
    case 3:
        return {ParAttr::SpaceBefore};
    case 4:
    case 5:
        return {ParAttr::SpaceAfter};
    default:
        return {ParAttr::List, ParAttr::ListLevel};
    }
}

// Steps by 60. Automatic spacing has no number to step from, so it becomes 340 going up and 0
// going down. The cap is 40 percent of the page height: at 16838 it is 6735, so 6700 going up
// gives 6735 and not 6760.
static int32_t SteppedSpacing(int32_t value, bool up, int32_t pageHeight)
{
    int32_t v;
    if (up)
        v = value == AutoParagraphSpacing ? 340 : value + 60;
    else
        v = value == AutoParagraphSpacing ? 0 : std::max(0, value - 60);
    return std::min(v, host::MulDiv(pageHeight, 40, 100));
}

/// A one-level list going down becomes a multi-level list of the same kind
/// from the gallery: its level 0 stays, and every level n takes the first
/// paragraph's first-line indent and its left indent plus 360 twips times n.
/// Without a gallery the list stays as it is.
static void MakeMultiLevelFromGallery(TDoc& doc, TAutoList& list, const TParFormat& first)
{
    // Level 0 of the present list decides whether a bulleted or a numbered gallery list is
    // fetched.
    std::unique_ptr<TAutoList> gallery = GalleryList(doc, list.IsBulletLevel(0));
    if (!gallery)
        return;
    // Copied before the loop, so level 0 keeps its number or bullet settings while its indents
    // still come from `first`.
    gallery->Levels[0] = list.Levels[0];
    for (int32_t n = 0; n < 9; ++n) {
        TParFormat& levelFormat = gallery->Levels[size_t(n)].LevelParFormat;
        levelFormat.FirstIndent = first.FirstIndent;
        // Summed in 32 bits and clamped before narrowing, since a large left indent plus 2880 for
        // level 8 can exceed 16 bits. A left indent of 720 gives 1800 at level 3.
        levelFormat.LeftIndent = int16_t(std::clamp<int32_t>(first.LeftIndent + 360 * n, -32767, 32767));
    }
    // Cleared before RedefineList carries the definition over, so that the list stops being a
    // one-level list.
    gallery->SimpleList = 0;
    RedefineList(doc, list, *gallery);
}

/// The indents of paragraphs moving to a list level: those every paragraph
/// already at that level agrees on, else the level's own.
static void LevelIndents(const TDoc& doc, const TAutoList& list, int32_t level, TParFormat& record)
{
    // Scans the whole document, not just the selection, because other paragraphs of the list show
    // which indents are in use at the level.
    int16_t first = 0;
    int16_t left = 0;
    bool found = false;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        const TParFormat& f = doc.Paragraph(p)->Format();
        // A negative level counts as level 0, as it does in QuickRecord.
        if (ListOf(f) != list.Handle() || std::max<int32_t>(0, f.ListLevel) != level)
            continue;
        if (found && (f.FirstIndent != first || f.LeftIndent != left)) {
            // One disagreement settles the matter: `found` goes back to false and the level's own
            // indents are used. Left indents 720 and 720 give 720; 720 and 1080 give the level's
            // value.
            found = false;
            break;
        }
        first = f.FirstIndent;
        left = f.LeftIndent;
        found = true;
    }
    const TParFormat& levelFormat = list.Level(level).LevelParFormat;
    record.FirstIndent = found ? first : levelFormat.FirstIndent;
    record.LeftIndent = found ? left : levelFormat.LeftIndent;
}

/// The changed attributes of one run of paragraphs, as a record (clear when nothing changes).
static TParFormat QuickRecord(TDoc& doc, const TParFormat& common, int32_t firstParagraph, int32_t step,
                              int subCommand, bool& applyStyle, int32_t& styleToApply)
{
    // Cleared first, because FormatParagraphs applies the set attributes and leaves the others
    // alone.
    TParFormat record;
    ClearParFormat(record);
    const TSection* section = doc.Sections().PageSectionOfParagraph(firstParagraph);
    // Without a page section the limits fall back to 9000 for the text width and 16838 for the
    // page height.
    const int32_t textWidth = section ? section->PageParams.TextWidth : 9000;
    const int32_t pageHeight = section ? section->PageParams.PaperHeight : 16838;
    switch (subCommand) {
    // Moves the left indent alone. A hanging first line must not pass the margin: with left 500,
    // first -360 and step -200, the sum 300 is raised to 360. The result is then held between 0
    // and the text width.
    case 0: {
        int32_t left = common.LeftIndent + step;
        if (common.FirstIndent < 0)
            left = std::max(left, -int32_t(common.FirstIndent));
        left = std::clamp(left, 0, std::max(0, textWidth));
        // An unchanged value leaves the record clear, and the caller then applies nothing to the
        // run.
        if (left != common.LeftIndent)
            SetParAttr(record, ParAttr::LeftIndent, left);
        break;
    }
    // Moves the left indent and shifts the first-line indent the other way, so the first line
    // stays where it is. Left 360, first 0 and step 360 give left 720 and first -360, which still
    // starts at 360.
    case 1: {
        const int32_t left = std::clamp(common.LeftIndent + step, 0, std::max(0, textWidth));
        // Measured after clamping, so the first line is compensated for the real move: left 200
        // with step -360 moves by -200, not -360.
        const int32_t moved = left - common.LeftIndent;
        if (moved != 0) {
            SetParAttr(record, ParAttr::LeftIndent, left);
            SetParAttr(record, ParAttr::FirstIndent, common.FirstIndent - moved);
        }
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        const int attribute = subCommand < 4 ? ParAttr::SpaceBefore : ParAttr::SpaceAfter;
        const int32_t value = GetParAttr(common, attribute);
        // The odd sub-commands 3 and 5 step up, 2 and 4 step down.
        const int32_t v = SteppedSpacing(value, subCommand == 3 || subCommand == 5, pageHeight);
        if (v != value)
            SetParAttr(record, attribute, v);
        break;
    }
    default: {
        if (ListOf(common) == TListHandle::None)
            break;
        const int32_t level = std::max<int32_t>(0, common.ListLevel);
        // 6 moves towards level 0 and any other value reaching this branch moves deeper; at level
        // 0 or 8 the respective step does nothing.
        const bool up = subCommand == 6;
        if ((up && level == 0) || (!up && level >= 8))
            break;
        const int32_t newLevel = level + (up ? -1 : 1);
        const TStyle* style = doc.Styles().Find(common.Style);
        // A style with its own list ties the level to the style, so the step switches to the style
        // linked to the new level. If no style has that level, the paragraphs stay as they are.
        if (style && style->HasList()) {
            const int32_t other = doc.Styles().FindByListLevel(ListOf(common), int8_t(newLevel));
            if (other >= 0) {
                applyStyle = true;
                styleToApply = other;
            }
            break;
        }
        // The handle is turned into a pointer only once the document is known to own the list; a
        // handle it does not own ends the step.
        TAutoList* list = doc.OwnsList(ListOf(common)) ? TAutoList::FromHandle(ListOf(common)) : nullptr;
        if (!list)
            break;
        // A one-level list needs its deeper levels before a paragraph can move to one. This
        // redefines the list itself, so its other paragraphs are concerned too.
        if (!up && list->IsSimple())
            MakeMultiLevelFromGallery(doc, *list, doc.Paragraph(firstParagraph)->Format());
        SetParAttr(record, ParAttr::ListLevel, newLevel);
        LevelIndents(doc, *list, newLevel, record);
        break;
    }
    }
    return record;
}

// Walks the targets in runs of paragraphs that agree on the attributes concerned, so a record
// computed from the first paragraph suits the whole run. Sub-commands outside 0 to 7 are ignored.
void QuickParagraphFormat(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range, int32_t step,
                          int subCommand)
{
    if (subCommand < 0 || subCommand > 7)
        return;
    const std::vector<int> attributes = QuickAttributes(subCommand);
    for (const TDocRange& r : FormattingTargets(doc, fragment, range)) {
        int32_t p = r.Start.Paragraph;
        const int32_t last = std::min(r.End.Paragraph, doc.ParagraphCount() - 1);
        while (p <= last) {
            // A copy, since formatting the run changes the paragraph it was read from.
            const TParFormat common = doc.Paragraph(p)->Format();
            int32_t q = p;
            while (q + 1 <= last) {
                const TParFormat& next = doc.Paragraph(q + 1)->Format();
                bool same = true;
                for (int a : attributes)
                    same = same && GetParAttr(next, a) == GetParAttr(common, a);
                // Indents and spacing are limited by the section's text width and page height, so
                // a run must not cross into a section starting at the next paragraph. List levels
                // have no such limit.
                if (subCommand <= 5) {
                    const TSection* section = doc.Sections().SectionOfParagraph(q + 1);
                    same = same && !(section && section->FirstParagraph == q + 1);
                }
                if (!same)
                    break;
                ++q;
            }
            bool applyStyle = false;
            int32_t style = -1;
            const TParFormat record = QuickRecord(doc, common, p, step, subCommand, applyStyle, style);
            TDocRange run;
            // Runs cover whole paragraphs, even where the target starts or ends inside one.
            MakeRange(p, 0, q, doc.ParagraphLength(q), run);
            // Tested first because QuickRecord leaves the record clear when it asks for a style.
            if (applyStyle)
                ApplyStyle(doc, nullptr, &run, nullptr, nullptr, true, style);
            else if (!IsParFormatClear(record))
                FormatParagraphs(doc, nullptr, &run, record);
            p = q + 1;
        }
    }
    KeepSelectionAndCaret(doc);
}

// ---- applying a style

/// The character attributes that change within a paragraph's text (spaces and
/// tabs do not count).
static std::vector<bool> VaryingAttributes(const TPar& par, int32_t from)
{
    // Compares each counted character with the counted one before it; an attribute that changes
    // anywhere must differ at some such pair. In "ab cd" with only "cd" bold, b and c differ and
    // bold is marked. A lone bold space between plain words marks nothing.
    std::vector<bool> varying(CharAttr::Count, false);
    const std::u16string text(par.GetText(), size_t(par.Length()));
    bool seen = false;
    TCharFormat previous{};
    // Stops one short of the length, leaving the paragraph's last character out of the comparison.
    for (int32_t o = from; o < par.Length() - 1; ++o) {
        if (SpaceOrTabChars().Contains(text[size_t(o)]))
            continue;
        TCharFormat f;
        par.CharFormatAt(o, f);
        // The first counted character has nothing to be compared with, and `previous` still holds
        // no real format.
        if (seen)
            for (int a = 0; a < CharAttr::Count; ++a)
                if (f[a] != previous[a])
                    varying[size_t(a)] = true;
        previous = f;
        seen = true;
    }
    return varying;
}

namespace {
/// A part of a paragraph and what lies around it.
struct TStyleRun {
    // Offsets within the paragraph; the run includes From and ends before To.
    int32_t From;
    int32_t To;
    bool InLink;
    bool InNoteReference;
};
} // namespace

/// Splits a paragraph part at hyperlinks (not inside a table of contents) and note references.
static std::vector<TStyleRun> StyleRuns(TDoc& doc, int32_t paragraph, int32_t from, int32_t to)
{
    std::vector<std::pair<TDocRange, int>> marks; // 1 link, 2 note reference
    std::vector<TDocRange> tocs;
    // The tables of contents are gathered in a pass of their own, because a link can come before
    // its enclosing table in the field list.
    for (TField* field : FieldList(doc)) {
        if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Toc)
            tocs.push_back(GetFieldRange(doc, *field));
    }
    for (TField* field : FieldList(doc)) {
        int kind = 0;
        if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Hyperlink)
            kind = 1;
        else if (field->Kind == ObjectKind::NoteReference || field->Kind == ObjectKind::NoteMark)
            kind = 2;
        if (!kind)
            continue;
        const TDocRange range = GetFieldRange(doc, *field);
        // A link starting inside a table of contents is dropped, so its text takes the style's
        // underline and colour like plain text.
        if (kind == 1 && std::any_of(tocs.begin(), tocs.end(), [&](const TDocRange& toc) {
                return PositionInRangeInclusive(range.Start, toc);
            }))
            continue;
        marks.emplace_back(range, kind);
    }
    // With bounds 0 and 20 and a link from 5 to 12, the cuts are 0, 5, 12 and 20, giving three
    // runs of which the middle one is in the link.
    std::vector<int32_t> cuts = {from, to};
    for (const auto& [range, kind] : marks) {
        if (range.Start.Paragraph == paragraph && range.Start.Offset > from && range.Start.Offset < to)
            cuts.push_back(range.Start.Offset);
        if (range.End.Paragraph == paragraph && range.End.Offset > from && range.End.Offset < to)
            cuts.push_back(range.End.Offset);
    }
    std::sort(cuts.begin(), cuts.end());
    // Marks that share a boundary would otherwise make empty runs. When `from` equals `to` a
    // single cut remains and no run results.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<TStyleRun> runs;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        TStyleRun run{cuts[i], cuts[i + 1], false, false};
        TDocPosition at;
        MakePosition(paragraph, run.From, at);
        for (const auto& [range, kind] : marks) {
            // Testing the start of the run is enough, since no mark begins or ends inside a run.
            // Comparing full positions also catches a mark that began in an earlier paragraph.
            if (ComparePositions(at, range.Start) >= 0 && ComparePositions(at, range.End) < 0) {
                run.InLink = run.InLink || kind == 1;
                run.InNoteReference = run.InNoteReference || kind == 2;
            }
        }
        runs.push_back(run);
    }
    return runs;
}

// Applies a style's resolved formats to the targets while keeping mixed character formatting,
// links, note references and drop caps. Without `apply` only the style index is recorded. An
// unknown style index changes nothing.
void ApplyStyle(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range,
                const TParFormat* parOverride, const TCharFormat* charOverride, bool apply,
                int32_t styleIndex)
{
    const TStyle* style = doc.Styles().Find(styleIndex);
    if (!style)
        return;
    const std::vector<TDocRange> targets = FormattingTargets(doc, fragment, range);
    if (!apply) {
        TParFormat record;
        ClearParFormat(record);
        // The other members stay unset, so the paragraphs take the new style index without the
        // style's attributes being written to them.
        record.Style = int16_t(styleIndex);
        for (const TDocRange& r : targets)
            FormatParagraphs(doc, nullptr, &r, record);
        return;
    }
    TCharFormat styleChar;
    TParFormat stylePar;
    style->ResolveFormat(&styleChar, &stylePar, 0);
    // An override replaces the resolved format as a whole. ReapplyStyles passes its differences
    // this way, leaving unset what did not change.
    if (charOverride)
        styleChar = *charOverride;
    if (parOverride)
        stylePar = *parOverride;
    // Set after the override, which may carry another index or none.
    stylePar.Style = int16_t(styleIndex);
    UnsetParAttr(stylePar, ParAttr::InTable);
    UnsetParAttr(stylePar, ParAttr::Collapsed);
    // ModifyStyles looks at this flag again at its end and clears KeepCurrentFormat while it is
    // down.
    doc.SetStateFlag(TStateFlag::FormatPending, false);
    // Must precede the loop: the drop cap lookup and StyleRuns rely on field ranges that match the
    // present text.
    RefreshFieldPositions(doc);
    // Targets, paragraphs and runs are all taken from the end backwards, so what is still to come
    // lies before the part being changed.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        const TDocRange& r = *it;
        for (int32_t p = std::min(r.End.Paragraph, doc.ParagraphCount() - 1); p >= r.Start.Paragraph; --p) {
            const TPar& par = *doc.Paragraph(p);
            int32_t from = 0;
            // Text up to the end of a drop cap is left out, both of the comparison and of the
            // formatting, so the cap keeps its look.
            if (TField* dropCap = doc.Fields().GetDropCap(p)) {
                const TDocRange capRange = GetFieldRange(doc, *dropCap);
                if (capRange.End.Paragraph == p)
                    from = capRange.End.Offset;
            }
            // Measured once before the runs are formatted; later, the changes made here would
            // distort the comparison.
            const std::vector<bool> varying = VaryingAttributes(par, from);
            const std::vector<TStyleRun> runs = StyleRuns(doc, p, from, par.Length());
            for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
                TCharFormat record = styleChar;
                for (int a = 0; a < CharAttr::Count; ++a)
                    if (varying[size_t(a)] && style->CharFormat[a] == Unset)
                        record[a] = Unset;
                // The link's own underline and colour stay, while its font and the rest follow the
                // style.
                if (run->InLink) {
                    record[CharAttr::Underline] = Unset;
                    record[CharAttr::Color] = Unset;
                }
                // Keeps a raised note reference raised.
                if (run->InNoteReference)
                    record[CharAttr::VerticalPosition] = Unset;
                // Avoids recording an operation that would change nothing.
                if (IsCharFormatClear(record))
                    continue;
                TDocRange part;
                MakeRangeInParagraph(p, run->From, run->To, part);
                RecordSubOperation(std::make_unique<TFormatFontOperation>(doc, part, record));
            }
        }
        // This call carries the style index and the paragraph attributes; the character records
        // above do not set the style.
        FormatParagraphs(doc, nullptr, &r, stylePar);
    }
    KeepSelectionAndCaret(doc);
}

// ---- the style list

namespace {
/// The whole style list of a document, exchanged with a held copy.
class TFormatStyleListOperation final : public TSubOperation {
public:
    // Takes a copy of the new list, so the caller's list can change or go away afterwards.
    TFormatStyleListOperation(TDoc& doc, const TStyleList& styles)
        : TSubOperation(doc), m_styles(std::make_unique<TStyleList>(&doc))
    {
        m_styles->Assign(styles);
    }
    // Exchanges the document's list with the held one, so calling it again brings back the former
    // state. The present list must be copied before Assign overwrites it.
    void Undo() override
    {
        auto current = std::make_unique<TStyleList>(&m_doc);
        current->Assign(m_doc.Styles());
        m_doc.Styles().Assign(*m_styles);
        m_styles = std::move(current);
        // List numbering and line layouts were worked out from the old styles, so both are made to
        // be redone from the first paragraph on.
        m_doc.SetStateFlag(TStateFlag::ListsStale, true);
        InvalidateFromParagraph(m_doc, 0);
        m_doc.DiscardLineLayouts();
    }

private:
    std::unique_ptr<TStyleList> m_styles;
};
} // namespace

// A list with no owner: StyleDeleted then finds no document to start a map from.
TFormatStyleListInfo::TFormatStyleListInfo() : Styles(std::make_unique<TStyleList>(nullptr)) {}

TFormatStyleListInfo::TFormatStyleListInfo(TDoc& doc) : Styles(std::make_unique<TStyleList>(&doc))
{
    Styles->Assign(doc.Styles());
}

TFormatStyleListInfo::~TFormatStyleListInfo() = default;

// Styles based on a changed style inherit the change, so they are marked along with it. With 2
// already marked, marking 1 with dependants 2 and 3 leaves 2, 1, 3, without duplicates.
void TFormatStyleListInfo::MarkStyleChanged(int32_t style)
{
    std::vector<int32_t> based;
    Styles->StylesBasedOn(style, based, true);
    based.insert(based.begin(), style);
    for (int32_t s : based)
        if (std::find(Changed.begin(), Changed.end(), s) == Changed.end())
            Changed.push_back(s);
}

// Keeps the map from the document's style indexes to those of the edited list. Of five styles,
// deleting 2 with heir 4 gives 0, 1, 3, 2, 3. `index` and `heir` count in the list as it stands
// before this deletion, so later calls must use the shifted numbers.
void TFormatStyleListInfo::StyleDeleted(int32_t index, int32_t heir)
{
    // The map starts as the identity, sized by the document's own list, which still holds the old
    // styles.
    if (StyleMap.empty() && Styles && Styles->Owner()) {
        StyleMap.resize(size_t(Styles->Owner()->Styles().Count()));
        for (size_t i = 0; i < StyleMap.size(); ++i)
            StyleMap[i] = int32_t(i);
    }
    // Without a usable heir the paragraphs go to style 0.
    if (heir == index || heir < 0)
        heir = 0;
    // The removal moves every style after `index` down by one, the heir included.
    const int32_t target = heir > index ? heir - 1 : heir;
    for (int32_t& mapped : StyleMap) {
        if (mapped == index)
            mapped = target;
        else if (mapped > index)
            --mapped;
    }
}

/// The paragraphs of the document follow a new style list: a paragraph whose style was deleted takes
/// its heir, and one whose style changed takes what changed (the attributes where the new style's
/// resolved format differs from the old one's).
static void ReapplyStyles(TDoc& doc, const TStyleList& before, const TFormatStyleListInfo& info)
{
    const TStyleList& after = doc.Styles();
    std::vector<int32_t> map(size_t(before.Count()));
    std::vector<bool> touched(size_t(before.Count()), false);
    std::vector<TCharFormat> charDiff(size_t(before.Count()));
    std::vector<TParFormat> parDiff(size_t(before.Count()));
    for (int32_t s = 0; s < before.Count(); ++s) {
        // With no deletions the map is empty and a style keeps its index; a mapped index outside
        // the new list falls back to 0.
        int32_t mapped = size_t(s) < info.StyleMap.size() ? info.StyleMap[size_t(s)] : s;
        if (mapped < 0 || mapped >= after.Count())
            mapped = 0;
        map[size_t(s)] = mapped;
        const bool changed =
            std::find(info.Changed.begin(), info.Changed.end(), mapped) != info.Changed.end();
        // Skips a style that neither changed nor moved. A style that merely moved is still
        // processed, since its paragraphs need the new index.
        if (after.Count() == 0 || (!changed && mapped == s))
            continue;
        TCharFormat oldChar, newChar;
        TParFormat oldPar, newPar;
        before.At(s).ResolveFormat(&oldChar, &oldPar, 0);
        after.At(mapped).ResolveFormat(&newChar, &newPar, 0);
        // What is equal in both formats is unset, so attributes the style change did not affect
        // keep their local formatting. If only the size went from 12 to 14, the difference holds
        // only the size.
        UnsetEqualCharAttrs(newChar, oldChar);
        UnsetEqualParAttrs(newPar, oldPar);
        // The language of the text survives a change of style.
        newChar[CharAttr::Language] = Unset;
        UnsetParAttr(newPar, ParAttr::InTable);
        UnsetParAttr(newPar, ParAttr::Collapsed);
        charDiff[size_t(s)] = newChar;
        parDiff[size_t(s)] = newPar;
        touched[size_t(s)] = true;
    }
    // Runs of paragraphs of one style are changed together, from the end so that indexes stay valid.
    int32_t p = doc.ParagraphCount() - 1;
    while (p >= 0) {
        const int32_t style = doc.Paragraph(p)->Format().Style;
        // Row-end markers and paragraphs whose style is unknown or untouched keep their format.
        if (style < 0 || style >= before.Count() || !touched[size_t(style)] || doc.IsRowEndMarker(p)) {
            --p;
            continue;
        }
        // Extends the run backwards while the style is the same, stopping at a row-end marker so
        // that ApplyStyle does not format it.
        int32_t first = p;
        while (first > 0 && doc.Paragraph(first - 1)->Format().Style == style &&
               !doc.IsRowEndMarker(first - 1))
            --first;
        TDocRange range;
        MakePosition(first, 0, range.Start);
        MakePosition(p, doc.Paragraph(p)->Length(), range.End);
        // `style` indexes the old list and selects the differences; the map gives the index to
        // apply in the new one.
        ApplyStyle(doc, nullptr, &range, &parDiff[size_t(style)], &charDiff[size_t(style)], true,
                   map[size_t(style)]);
        p = first - 1;
    }
}

// Works in a fixed order: list definitions, the style list, the paragraphs that follow it, then
// the style to apply. ApplyStyleIndex counts in the new list, so it can be used only after the
// exchange.
void ModifyStyles(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range,
                  TFormatStyleListInfo& info)
{
    for (TFormatStyleListInfo::TListChange& change : info.Lists) {
        const TListHandle handle = change.List;
        if (!change.Definition || !doc.OwnsList(handle))
            continue;
        TAutoList& list = *TAutoList::FromHandle(handle);
        // A definition that is the list itself or has the same levels is skipped, so no
        // redefinition is made for nothing.
        if (&list != change.Definition.get() &&
            (list.SimpleList != change.Definition->SimpleList || !list.SameLevels(*change.Definition, 0)))
            RedefineList(doc, list, *change.Definition);
    }
    if (info.Flags & (StyleListFlag::StylesChanged | StyleListFlag::NumberingSet) || !info.Changed.empty()) {
        std::unique_ptr<TStyleList> before;
        // The old list has to be copied before the operation replaces it; ReapplyStyles compares
        // against this copy.
        if (info.Flags & StyleListFlag::ReapplyStyles) {
            before = std::make_unique<TStyleList>(&doc);
            before->Assign(doc.Styles());
        }
        RecordSubOperation(std::make_unique<TFormatStyleListOperation>(doc, *info.Styles));
        if (before)
            ReapplyStyles(doc, *before, info);
    }
    if (info.ApplyStyleIndex >= 0)
        ApplyStyle(doc, fragment, range, nullptr, nullptr, true, info.ApplyStyleIndex);
    KeepSelectionAndCaret(doc);
    if (!doc.GetStateFlag(TStateFlag::FormatPending))
        doc.SetStateFlag(TStateFlag::KeepCurrentFormat, false);
}

/// The list level of the current paragraph format takes the format's indents
/// (the based-on style's, or the defaults, where unset). A list that a
/// paragraph of another style without a list also uses is left alone: the
/// style gets a copy of its own. Returns the new definition of a list to be
/// redefined, nullptr when none.
static std::unique_ptr<TAutoList> StyleListLevelIndents(TDoc& doc, int32_t styleIndex,
                                                        const TParFormat& basePar, TParFormat& parFormat)
{
    // Reads the current format of the selection, not `parFormat`, from which the caller has
    // already removed what equals the base style.
    const TParFormat& current = doc.Select().CurrentParFormat;
    const TListHandle handle = ListOf(current);
    if (handle == TListHandle::None || !doc.OwnsList(handle))
        return nullptr;
    TAutoList& list = *TAutoList::FromHandle(handle);
    // A one-level list and an unset level both use level 0; other levels are held to 0 to 8 before
    // they index the array.
    const size_t level = list.IsSimple() || current.ListLevel == UnsetByte
                             ? 0
                             : size_t(std::clamp<int>(current.ListLevel, 0, 8));
    const int16_t first = current.FirstIndent != UnsetWord ? current.FirstIndent : basePar.FirstIndent;
    const int16_t left = current.LeftIndent != UnsetWord ? current.LeftIndent : basePar.LeftIndent;
    const TParFormat& levelFormat = list.Levels[level].LevelParFormat;
    const bool differ = levelFormat.FirstIndent != first || levelFormat.LeftIndent != left;
    bool sharedWithPlainStyle = false;
    // Looks for a paragraph of this list whose style is another one and has no list of its own;
    // the first one found ends the scan.
    for (int32_t p = 0; p < doc.ParagraphCount() && !sharedWithPlainStyle; ++p) {
        const TParFormat& f = doc.Paragraph(p)->Format();
        if (ListOf(f) != handle || f.Style == styleIndex)
            continue;
        const TStyle* other = doc.Styles().Find(f.Style);
        sharedWithPlainStyle = !other || !other->HasList();
    }
    // The level already has these indents and nobody else depends on the list, so there is nothing
    // to do.
    if (!differ && !sharedWithPlainStyle)
        return nullptr;
    if (sharedWithPlainStyle) {
        // The original stays untouched for the other paragraphs. The style is pointed to the copy
        // through `parFormat`, and null tells the caller that no existing list needs redefining.
        TAutoList* copy = CloneAutoList(doc, list);
        copy->Levels[level].LevelParFormat.FirstIndent = first;
        copy->Levels[level].LevelParFormat.LeftIndent = left;
        parFormat.List = uint32_t(copy->Handle());
        return nullptr;
    }
    // Only a changed copy: the caller queues it in the info's Lists and ModifyStyles hands it to
    // RedefineList. A level at 360/720 under a format of 0/1440 gives a definition with 0/1440.
    auto definition = std::make_unique<TAutoList>(&doc);
    definition->Assign(list);
    definition->Levels[level].LevelParFormat.FirstIndent = first;
    definition->Levels[level].LevelParFormat.LeftIndent = left;
    return definition;
}

// Makes the style look like the current selection. It stores what differs from the based-on style,
// edits a copy of the style list and lets ModifyStyles put it into the document. A negative index
// stands for the current paragraph's style.
void RedefineStyleFromSelection(TDoc& doc, int32_t styleIndex, uint8_t numbering)
{
    if (styleIndex < 0)
        styleIndex = doc.Select().CurrentParFormat.Style;
    const TStyle* style = doc.Styles().Find(styleIndex);
    if (!style)
        return;
    TCharFormat baseChar;
    TParFormat basePar;
    if (const TStyle* base = doc.Styles().Find(style->BasedOn))
        base->ResolveFormat(&baseChar, &basePar, 0);
    else {
        DefaultCharFormat(baseChar);
        DefaultParFormat(basePar);
    }
    TCharFormat charFormat = doc.Select().CurrentCharFormat;
    TParFormat parFormat = doc.Select().CurrentParFormat;
    // Attributes equal to the base are unset, so the style goes on inheriting them when the base
    // changes later.
    UnsetEqualCharAttrs(charFormat, baseChar);
    UnsetEqualParAttrs(parFormat, basePar);
    // Derived from the built-in number and not from the selection: built-in style 3 gets outline
    // level 2.
    if (style->IsHeading())
        parFormat.OutlineLevel = int8_t(style->BuiltInId - 1);
    // Restored after the comparison above, which can unset members equal to the base.
    parFormat.Style = int16_t(styleIndex);
    // Runs after the unsetting, because it may write the handle of a copied list into `parFormat`,
    // and that must stay set.
    std::unique_ptr<TAutoList> redefined = StyleListLevelIndents(doc, styleIndex, basePar, parFormat);
    charFormat[CharAttr::Language] = Unset;
    UnsetParAttr(parFormat, ParAttr::InTable);
    UnsetParAttr(parFormat, ParAttr::Collapsed);
    TFormatStyleListInfo info(doc);
    if (redefined)
        info.Lists.push_back({ListOf(parFormat), std::move(redefined)});
    // The info holds a copy, so the document's own style is unchanged until ModifyStyles exchanges
    // the lists.
    TStyle& target = info.Styles->At(styleIndex);
    target.CharFormat = charFormat;
    target.ParFormat = parFormat;
    info.MarkStyleChanged(styleIndex);
    // Either flag makes ModifyStyles exchange the style list; `numbering` decides which one it is.
    info.Flags |= numbering ? StyleListFlag::NumberingSet : StyleListFlag::StylesChanged;
    ModifyStyles(doc, &doc.Select().Ranges(), nullptr, info);
}

// ---- the format painter

TFormatPainterState::TFormatPainterState() = default;
TFormatPainterState::~TFormatPainterState() = default;

/// The caret, or every range of the selection, stands on row-end markers only.
static bool OnRowEndsOnly(TDoc& doc)
{
    if (!doc.Select().HasSelection())
        return doc.IsRowEndMarker(doc.Select().Caret.Paragraph);
    for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i) {
        const TDocRange& range = doc.Select().Ranges().GetRange(i);
        // A range that ends at offset 0 of a later paragraph does not really include it. From
        // marker 7 to paragraph 8 at offset 0, only paragraph 7 is tested.
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p)
            if (!doc.IsRowEndMarker(p) &&
                !(p == range.End.Paragraph && range.End.Offset == 0 && p > range.Start.Paragraph))
                return false;
    }
    return true;
}

/// The painter's rows and cells laid over the rows of the target.
static void PaintTableRows(TDoc& doc, const TFormatPainterState& painter, const TDocRange& target)
{
    // A copy, so splitting it by cells leaves the user's selection alone.
    TFragmentPtr cells = CloneFragment(doc.Select().Ranges());
    // With a bare caret the target range takes the place of the selection.
    if (!doc.Select().HasSelection()) {
        cells->SetCount(0);
        cells->InsertRangeAt(0, target);
    }
    doc.SplitFragmentByCells(*cells);
    std::vector<TTableRow*> rows;
    std::vector<TTableRowRecord> records;
    std::vector<std::vector<TDocRange>> rangesOfRow;
    for (int32_t i = 0; i < cells->GetCount(); ++i) {
        const TDocRange& range = cells->GetRange(i);
        TTableRow* row = doc.TableRowOf(range.End.Paragraph);
        if (!row)
            continue;
        // `rows`, `records` and `rangesOfRow` run in parallel, one entry a row, and neighbouring
        // ranges of a row share an entry. A row met again after another one is skipped.
        if (rows.empty() || rows.back() != row) {
            if (std::find(rows.begin(), rows.end(), row) != rows.end())
                continue;
            rows.push_back(row);
            // The records are copies; the rows themselves change through the operation recorded at
            // the end.
            records.push_back(row->Record);
            rangesOfRow.emplace_back();
        }
        rangesOfRow.back().push_back(range);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows beyond the painter's take its last one: with two source rows and four targets the
        // sources are 0, 1, 1, 1. The painter must have at least one row, which ApplyFormatPainter
        // checks.
        const TTableRowRecord& source = painter.Rows[std::min(i, painter.Rows.size() - 1)];
        TTableRowRecord& record = records[i];
        // Modes 2 and 3 also transfer the settings of the row as a whole; otherwise only its cells
        // are painted.
        if (painter.Mode == 2 || painter.Mode == 3) {
            record.Alignment = source.Alignment;
            record.Left = source.Left;
            std::copy(std::begin(source.Padding), std::end(source.Padding), std::begin(record.Padding));
            record.KeepTogether = source.KeepTogether;
            record.HeaderRow = source.HeaderRow;
        }
        const int32_t sourceCells = std::clamp(source.CellCount, 0, MaxTableCells);
        if (sourceCells == 0)
            continue;
        int32_t j = 0;
        for (const TDocRange& range : rangesOfRow[i]) {
            // `j` counts the ranges of the row, not its columns, so the first selected cell takes
            // the first source cell wherever it stands. Past the end, the last source cell is
            // repeated.
            const TTableCell& from = source.Cells[size_t(std::min(j, sourceCells - 1))];
            // Counted before the merged test, so a merged source cell uses up its target, which
            // stays unpainted.
            ++j;
            if (from.Merged)
                continue;
            const int32_t cell = doc.CellIndexOfParagraph(range.Start.Paragraph);
            // A paragraph that is in no cell, or lies beyond the cells the record counts, has
            // nothing to paint.
            if (cell < 0 || cell >= std::clamp(record.CellCount, 0, MaxTableCells))
                continue;
            TTableCell& to = record.Cells[size_t(cell)];
            std::copy(std::begin(from.Padding), std::end(from.Padding), std::begin(to.Padding));
            to.VerticalAlignment = from.VerticalAlignment;
            CopyCellBorders(from, to);
            to.Shading = from.Shading;
        }
    }
    if (rows.empty())
        return;
    TDocRange table;
    doc.TableRange(target.Start.Paragraph, table);
    // All rows go into one operation, so they change together.
    RecordSubOperation(std::make_unique<TFormatRowsOperation>(
        doc, rows, records, table.Start.Paragraph, host::TPoint{}, host::TPoint{}, doc.Select().Caret));
    doc.ClearTableCaches();
}

// A named style takes precedence and is applied alone; otherwise characters, paragraphs and table
// rows follow in turn. Without a selection, styles and paragraph attributes go to the caret's
// paragraph.
void ApplyFormatPainter(TDoc& doc, const TFormatPainterState& painter)
{
    TDocRange target;
    if (doc.Select().HasSelection())
        doc.Select().Ranges().GetSpan(target);
    else
        doc.ParagraphRange(doc.Select().Caret.Paragraph, target);
    if (!painter.StyleName.empty()) {
        const int32_t style = doc.Styles().IndexOfDisplayName(painter.StyleName);
        if (style >= 0)
            ApplyStyle(doc, doc.Select().HasSelection() ? &doc.Select().Ranges() : nullptr,
                       doc.Select().HasSelection() ? nullptr : &target, nullptr, nullptr, true, style);
        // Returns even when the document has no style of that name, so the captured formats are
        // not used in its place.
        return;
    }
    FormatCharactersCommand(doc, &doc.Select().Ranges(), nullptr, 0, painter.CharFormat);
    if (!IsParFormatClear(painter.ParFormat))
        FormatParagraphs(doc, doc.Select().HasSelection() ? &doc.Select().Ranges() : nullptr,
                         doc.Select().HasSelection() ? nullptr : &target, painter.ParFormat);
    // Painting rows needs captured rows and a selection in a table. Outside modes 2 and 3 it also
    // needs more than row-end markers, which have no cell content.
    if (!painter.Rows.empty() && doc.Select().IsSelectionInTable() &&
        (painter.Mode == 2 || painter.Mode == 3 || !OnRowEndsOnly(doc)))
        PaintTableRows(doc, painter, target);
}

// ---- the actions

void actions::PageSetup(TDoc& doc, const TPageParams& record, const TDocRange* scope)
{
    // The scope object lives until the function returns, so what the editing call records falls
    // within this action.
    TEditActionScope action(doc, TEditAction::PageSetup);
    TDocRange caret;
    // Without a scope, an empty range at the caret tells ChangePageSetup where to work.
    if (!scope)
        MakeRangeFromPositions(doc.Select().Caret, doc.Select().Caret, caret);
    editing::ChangePageSetup(doc, scope ? *scope : caret, record);
}

void actions::FormatParagraphs(TDoc& doc, const TEditTarget& where, const TParFormat& record)
{
    TEditActionScope action(doc, TEditAction::FormatParagraphs);
    // The qualification is needed: an unqualified name would find the action itself first.
    editing::FormatParagraphs(doc, where.Fragment, where.Range, record);
}

void actions::ApplyCharFormat(TDoc& doc, const TEditTarget& where, const TCharFormatChange& change)
{
    TEditActionScope action(doc, TEditAction::FormatCharacters);
    // ClearSelection becomes the command's numeric argument 1; the format painter passes 0 there.
    FormatCharactersCommand(doc, where.Fragment, where.Range, change.ClearSelection ? 1 : 0, change.Format);
}

void actions::StepCharAttribute(TDoc& doc, const TEditTarget& where, const TStepRecord& step)
{
    TEditActionScope action(doc, TEditAction::StepCharAttribute);
    editing::StepCharAttribute(doc, where.Fragment, where.Range, step.Step, step.Attribute);
}

void actions::ApplyFormatPainter(TDoc& doc, const TFormatPainterState& painter)
{
    TEditActionScope action(doc, TEditAction::ApplyFormatPainter);
    editing::ApplyFormatPainter(doc, painter);
}

bool actions::ShrinkOnePage(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::ShrinkOnePage);
    // The outcome passes through the scope as 1 or 0, so the action learns whether the pages were
    // reduced.
    return action.Result(editing::ShrinkOnePage(doc) ? 1 : 0) != 0;
}

void actions::FormatTabs(TDoc& doc, const TTabsRecord& tabs)
{
    TEditActionScope action(doc, TEditAction::FormatTabs);
    editing::FormatTabs(doc, tabs.DefaultTabWidth, tabs.TabTable);
}

void actions::ResetToStyleFormat(TDoc& doc, const TEditTarget& where, TStyleReset what)
{
    TEditActionScope action(doc, TEditAction::ResetToStyleFormat, uint8_t(what));
    // The enumerator's number becomes `which`, where 0 means the paragraph attributes.
    editing::ResetToStyleFormat(doc, where.Fragment, where.Range, int(what));
}

void actions::QuickParagraphFormat(TDoc& doc, const TEditTarget& where, TQuickParagraphStep step,
                                   int32_t amount)
{
    TEditActionScope action(doc, TEditAction::QuickParagraphFormat, uint8_t(step));
    // The step's number is the sub-command, so the enumerators must keep the meaning of 0 to 7
    // used by QuickAttributes and QuickRecord.
    editing::QuickParagraphFormat(doc, where.Fragment, where.Range, amount, int(step));
}

void actions::ApplyStyle(TDoc& doc, const TEditTarget& where, const TApplyStyleArgs& style)
{
    TEditActionScope action(doc, TEditAction::ApplyStyle);
    // Null overrides make the worker use the formats resolved from the style.
    editing::ApplyStyle(doc, where.Fragment, where.Range, style.ParOverride, style.CharOverride, style.Apply,
                        style.Style);
}

void actions::ModifyStyles(TDoc& doc, TFormatStyleListInfo& info, const TEditTarget& where)
{
    TEditActionScope action(doc, TEditAction::ModifyStyles);
    // The target matters only when the info names a style to apply; the exchange of styles
    // concerns the whole document.
    editing::ModifyStyles(doc, where.Fragment, where.Range, info);
}

void actions::RedefineStyleFromSelection(TDoc& doc, int32_t style, uint8_t numbering)
{
    TEditActionScope action(doc, TEditAction::UpdateStylesFromTemplate);
    editing::RedefineStyleFromSelection(doc, style, numbering);
}

} // namespace editing
