// The formatting actions: page setup, paragraph and character formats,
// stepped attributes, shrinking by a page and tab settings.

#include "editing/Formatting.h"

#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/EditingServices.h"
#include "editing/FormattingInternal.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "host/base/Numeric.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <algorithm>

namespace editing {

using namespace model;

// ---- targets

std::vector<TDocRange> FormattingTargets(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range)
{
    // An explicit range wins over the fragment, and the fragment over the selection. It is
    // returned even when empty, so callers that need text filter the result with IsRangeEmpty
    // themselves.
    std::vector<TDocRange> ranges;
    if (range) {
        TDocRange r = *range;
        doc.OrderRangeEnds(r, false);
        ranges.push_back(r);
        return ranges;
    }
    // Normalising works on a clone, so neither the caller's fragment nor the live selection is
    // altered by it.
    TFragmentPtr copy = CloneFragment(fragment ? *fragment : doc.Select().Ranges());
    doc.NormaliseFragment(*copy);
    for (int32_t i = 0; i < copy->GetCount(); ++i)
        if (!IsRangeEmpty(copy->GetRange(i)))
            ranges.push_back(copy->GetRange(i));
    // The result always holds at least one range. The empty range at the caret lets
    // FormatParagraphs reach the caret's paragraph, while the character commands drop it and take
    // their own path for a bare caret.
    if (ranges.empty()) {
        TDocRange caret;
        MakeRangeFromPositions(doc.Select().Caret, doc.Select().Caret, caret);
        ranges.push_back(caret);
    }
    return ranges;
}

// Reads the selection and caret at the moment of the call, so callers run it after recording their
// sub-operations.
void KeepSelectionAndCaret(TDoc& doc)
{
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
}

// ---- page setup

static bool PageWordSet(int32_t value)
{
    return value != Unset;
}

// Byte fields mark "leave as it is" with 0x80, where word fields use Unset. Zero is therefore a
// real setting in both.
static bool PageByteSet(uint8_t value)
{
    return value != 0x80;
}

/// One axis of the merge: paper length and its two margins.
static void MergePageAxis(int32_t& length, int32_t& first, int32_t& second, int32_t newLength,
                          int32_t newFirst, int32_t newSecond)
{
    // Three given values replace the axis as they stand, with no clamping here; ValidatePageParams
    // at the end of the merge deals with impossible combinations.
    if (PageWordSet(newLength) && PageWordSet(newFirst) && PageWordSet(newSecond)) {
        length = newLength;
        first = newFirst;
        second = newSecond;
        return;
    }
    // The length must be settled before the margins, because their limits are computed from it.
    // Each margin is held so that at least 180 remains beside the other one: with length 12240 and
    // second margin 1440, a requested first margin of 12000 becomes 12240 - 1440 - 180 = 10620.
    if (PageWordSet(newLength))
        length = newLength;
    if (PageWordSet(newFirst))
        first = std::clamp(newFirst, 0, std::max(0, length - second - 180));
    // Limited against the first margin as just updated, so when both margins are given without a
    // length, the first takes its room before the second.
    if (PageWordSet(newSecond))
        second = std::clamp(newSecond, 0, std::max(0, length - first - 180));
}

// Overlays on `p` the fields that `r` sets and leaves the others alone. The order counts: paper
// size first, then the distances that depend on the height, then the orientation, and validation
// last.
void MergePageParams(TPageParams& p, const TPageParams& r)
{
    MergePageAxis(p.PaperWidth, p.LeftMargin, p.RightMargin, r.PaperWidth, r.LeftMargin, r.RightMargin);
    MergePageAxis(p.PaperHeight, p.TopMargin, p.BottomMargin, r.PaperHeight, r.TopMargin, r.BottomMargin);
    // Header and footer distances may take up to 40 percent of the height just merged: 6336 for a
    // height of 15840.
    const int32_t distanceLimit = host::MulDiv(p.PaperHeight, 40, 100);
    if (PageWordSet(r.HeaderDistance))
        p.HeaderDistance = std::clamp(r.HeaderDistance, 0, std::max(0, distanceLimit));
    if (PageWordSet(r.FooterDistance))
        p.FooterDistance = std::clamp(r.FooterDistance, 0, std::max(0, distanceLimit));
    if (PageByteSet(r.MirrorMargins))
        p.MirrorMargins = r.MirrorMargins;
    if (PageByteSet(r.OddEvenHeaders))
        p.OddEvenHeaders = r.OddEvenHeaders;
    if (PageByteSet(r.TitlePage))
        p.TitlePage = r.TitlePage;
    if (PageByteSet(r.EndnotesNotAtEnd))
        p.EndnotesNotAtEnd = r.EndnotesNotAtEnd;
    if (PageWordSet(r.LineNumberCountBy))
        p.LineNumberCountBy = r.LineNumberCountBy;
    if (PageWordSet(r.LineNumberDistance))
        p.LineNumberDistance = r.LineNumberDistance;
    if (PageWordSet(r.LineNumberStart))
        p.LineNumberStart = r.LineNumberStart;
    if (PageByteSet(r.LineNumberRestart))
        p.LineNumberRestart = r.LineNumberRestart;
    if (PageByteSet(r.Orientation)) {
        p.Orientation = r.Orientation;
        // A record giving both width and height decides the shape itself. Otherwise the sides are
        // swapped when they contradict the orientation: 0 needs height at least equal to width, 1
        // the reverse. A 12240 by 15840 page given orientation 1 becomes 15840 by 12240, and a
        // square page stays as it is.
        if (!PageWordSet(r.PaperWidth) || !PageWordSet(r.PaperHeight)) {
            if ((p.Orientation == 0 && p.PaperHeight < p.PaperWidth) ||
                (p.Orientation == 1 && p.PaperWidth < p.PaperHeight))
                std::swap(p.PaperWidth, p.PaperHeight);
        }
    }
    // Width and both margins set together are taken as given; a pasted
    // document's setup can then leave a negative text width. Valid values stay.
    ValidatePageParams(p);
}

// Each section's new parameters start from its own current ones, so sections that differ in fields
// the record leaves unset go on differing. When the range yields no section, nothing is recorded
// and the post actions stay untouched.
void ChangePageSetup(TDoc& doc, const TDocRange& scope, const TPageParams& record)
{
    TDocRange range = scope;
    doc.OrderRangeEnds(range, false);
    std::vector<TSection*> sections = doc.Sections().GetSectionsOfRange(range);
    if (sections.empty())
        return;
    std::vector<TPageParams> merged;
    merged.reserve(sections.size());
    for (TSection* section : sections) {
        TPageParams p = section->PageParams;
        MergePageParams(p, record);
        merged.push_back(p);
    }
    // `sections` and `merged` run in parallel, entry i of one belonging to entry i of the other. A
    // single sub-operation covers them all, and both vectors are moved from here on.
    RecordSubOperation(
        std::make_unique<TChangePageParamsOperation>(doc, std::move(sections), std::move(merged)));
    doc.CurrentPostActions().Caret = doc.Select().Caret;
}

// ---- paragraphs

/// The changes a record makes to one paragraph, appended to `changes`.
static void ParagraphChanges(const TParFormat& current, const TParFormat& record, int32_t paragraph,
                             std::vector<TParChange>& changes)
{
    // Only real differences are noted, so a paragraph that already has the value adds no change,
    // and a range without changes records no sub-operation.
    auto note = [&](int attribute, int32_t value) {
        if (GetParAttr(current, attribute) != value)
            changes.push_back({paragraph, attribute, value});
    };
    const bool firstSet = !IsParAttrUnset(record, ParAttr::FirstIndent);
    const bool leftSet = !IsParAttrUnset(record, ParAttr::LeftIndent);
    // The two indents are resolved together because a negative first-line indent is offset by a
    // larger left indent. The left indent a user sees is then the sum of both, and changing one
    // value may require rewriting the other.
    if (firstSet || leftSet) {
        const int32_t b = record.FirstIndent;
        const int32_t l = record.LeftIndent;
        const int32_t c = current.FirstIndent;
        int32_t d = current.LeftIndent;
        int32_t newFirst = c;
        int32_t newLeft = d;
        if (firstSet && leftSet) {
            newFirst = b;
            newLeft = l;
        } else if (leftSet) {
            // With a hanging first line the given left indent is where that first line starts. For
            // a current first indent of -360 and a requested left of 720, the stored left becomes
            // 1080, and 1080 - 360 = 720.
            newLeft = c < 0 ? l - c : l;
        } else {
            // The old hang is taken out of the left indent before the new one is put in, so the
            // visible left edge stays put. From first -360 and left 1080, the base is 720; a new
            // first of -200 gives left 920, and a new first of 100 gives left 720.
            if (c < 0)
                d += c;
            newFirst = b;
            newLeft = b < 0 ? d - b : d;
        }
        note(ParAttr::FirstIndent, newFirst);
        note(ParAttr::LeftIndent, newLeft);
    }
    // Collapsed is skipped even when the record sets it; the other attributes are copied one for
    // one where set.
    for (int a = ParAttr::LineSpacing; a < ParAttr::Count; ++a) {
        if (a == ParAttr::Collapsed || IsParAttrUnset(record, a))
            continue;
        note(a, GetParAttr(record, a));
    }
}

// Records at most one sub-operation per target range, holding the changes of all its paragraphs. A
// record with nothing set returns at once, without touching the post actions.
void FormatParagraphs(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range,
                      const TParFormat& record)
{
    if (IsParFormatClear(record))
        return;
    TParFormat clear;
    ClearParFormat(clear);
    for (const TDocRange& r : FormattingTargets(doc, fragment, range)) {
        std::vector<TParChange> changes;
        // Ranges may reach past the document's paragraphs, so both ends are clamped before
        // paragraphs are looked up.
        const int32_t last = std::min(r.End.Paragraph, doc.ParagraphCount() - 1);
        for (int32_t p = std::max(0, r.Start.Paragraph); p <= last; ++p) {
            // An empty row-end paragraph takes no paragraph format except
            // while a table becomes text.
            const bool rowEnd = doc.ParagraphLength(p) == 1 && doc.IsRowEndMarker(p) &&
                                !doc.GetStateFlag(TStateFlag::ConvertingTableToText);
            // A cleared record has every attribute unset, so a row-end paragraph passes through
            // the same call and yields no change.
            ParagraphChanges(doc.Paragraph(p)->Format(), rowEnd ? clear : record, p, changes);
        }
        if (!changes.empty())
            RecordSubOperation(std::make_unique<TFormatParsOperation>(doc, std::move(changes)));
    }
    KeepSelectionAndCaret(doc);
}

// ---- characters

void ApplyExclusiveCharAttrs(TCharFormat& f)
{
    // Of two conflicting attributes the one with the higher index wins: it is met first and zeroes
    // its rival, which is then skipped when its turn comes. The zero is also written where the
    // rival was unset, so applying the record switches the rival off in text that has it.
    for (int a = CharAttr::Count - 1; a >= 0; --a) {
        if (f[a] <= 0)
            continue;
        switch (a) {
        case CharAttr::Strike:
            f[CharAttr::DoubleStrike] = 0;
            break;
        case CharAttr::DoubleStrike:
            f[CharAttr::Strike] = 0;
            break;
        case CharAttr::SmallCaps:
            f[CharAttr::AllCaps] = 0;
            break;
        case CharAttr::AllCaps:
            f[CharAttr::SmallCaps] = 0;
            break;
        // Shadow and Outline may stand together; each excludes Emboss and Engrave, which also
        // exclude each other.
        case CharAttr::Shadow:
        case CharAttr::Outline:
            f[CharAttr::Emboss] = 0;
            f[CharAttr::Engrave] = 0;
            break;
        case CharAttr::Emboss:
            f[CharAttr::Engrave] = 0;
            f[CharAttr::Shadow] = 0;
            f[CharAttr::Outline] = 0;
            break;
        case CharAttr::Engrave:
            f[CharAttr::Emboss] = 0;
            f[CharAttr::Shadow] = 0;
            f[CharAttr::Outline] = 0;
            break;
        default:
            break;
        }
    }
}

// Formats the non-empty targets if there are any. Failing that, it may take the word around the
// caret or the single character of a one-character paragraph, and otherwise it changes only the
// current character format.
void FormatCharactersCommand(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range,
                             uint8_t mode, const TCharFormat& given)
{
    TCharFormat record = given;
    // This highlight value counts as not set. The replacement comes before the emptiness test, so
    // a record holding nothing else ends there.
    if (record[CharAttr::Highlight] == int32_t(0xFE000000))
        record[CharAttr::Highlight] = Unset;
    if (IsCharFormatClear(record))
        return;
    ApplyExclusiveCharAttrs(record);

    std::vector<TDocRange> targets;
    for (const TDocRange& r : FormattingTargets(doc, fragment, range))
        if (!IsRangeEmpty(r))
            targets.push_back(r);
    if (targets.empty() && ((Services().Options().EditingBits() & EditingBit::FormatWithoutSelection) ||
                            doc.GetStateFlag(TStateFlag::FormatWordAtCaret))) {
        const TDocPosition caret = doc.Select().Caret;
        const TDocSpan word = doc.GetWordAt(caret);
        const int32_t start = word.Position.Offset;
        const int32_t end = start + word.Length;
        // A language change under FormatWordAtCaret also accepts a caret at either edge of the
        // word; other cases need it strictly inside. For a word from offset 3 to 8, that is 3 to 8
        // against 4 to 7.
        const bool anywhere =
            doc.GetStateFlag(TStateFlag::FormatWordAtCaret) && record[CharAttr::Language] != Unset;
        const bool inside = word.Length > 0 && word.Position.Paragraph == caret.Paragraph &&
                            (anywhere ? caret.Offset >= start && caret.Offset <= end
                                      : caret.Offset > start && caret.Offset < end);
        TDocRange target;
        if (inside) {
            MakeRangeInParagraph(caret.Paragraph, start, end, target);
            targets.push_back(target);
        } else if (doc.ParagraphLength(caret.Paragraph) == 1) {
            MakeRangeInParagraph(caret.Paragraph, 0, 1, target);
            targets.push_back(target);
        }
    }
    if (targets.empty()) {
        // Nothing to format: the next typed text takes the format.
        OverlayCharFormat(doc.Select().CurrentCharFormat, record);
        if (doc.GetStateFlag(TStateFlag::CaretFollows))
            doc.SetStateFlag(TStateFlag::FormatPending, true);
        // FIXME: the control board's reveal-formatting fragment is not reset yet.
        return;
    }
    // A format set earlier with no target is still waiting, so it is applied along with this one.
    // Only unset attributes are filled, so the values given now win.
    if (doc.GetStateFlag(TStateFlag::FormatPending))
        FillUnsetCharAttrs(record, doc.Select().CurrentCharFormat);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        RecordSubOperation(std::make_unique<TFormatFontOperation>(doc, *it, record));
    TPostActions& post = doc.CurrentPostActions();
    // Bit 0 of `mode` asks for the selection to be dropped afterwards; no other bit is looked at.
    // The caret is kept either way.
    if (mode & 1)
        post.Selection->Reset();
    else
        post.Selection->Assign(doc.Select().Ranges());
    post.Caret = doc.Select().Caret;
}

// ---- stepping

int32_t SteppedCharAttr(int attribute, int32_t value, int32_t step, const std::vector<int32_t>& presets)
{
    // For Size, `step` is coded: 2000 means the next larger preset, -2000 the next smaller, above
    // 2000 a percentage plus 2000, and anything else is added. A step of 2150 turns 24 into 36.
    switch (attribute) {
    case CharAttr::Size: {
        int32_t v = value;
        if (step == 2000) {
            // The first match is the nearest size only if the presets are in ascending order. When
            // none is larger, the value stays as it is.
            for (int32_t size : presets)
                if (size > value) {
                    v = size;
                    break;
                }
        } else if (step == -2000) {
            for (auto it = presets.rbegin(); it != presets.rend(); ++it)
                if (*it < value) {
                    v = *it;
                    break;
                }
        } else if (step > 2000)
            v = host::MulDiv(value, step - 2000, 100);
        else
            v = value + step;
        // The lower bound of 2 is also what ShrinkOnePage checks to see that sizes cannot go
        // further down.
        return std::clamp(v, 2, 2000);
    }
    case CharAttr::Spacing:
        // An odd value is first brought to the even one nearer zero: 7 with step 2 gives 8, and -7
        // with step 2 gives -4.
        return std::clamp(value - value % 2 + step, -20000, 20000);
    case CharAttr::Raise:
        return std::clamp(value + step, -1000, 1000);
    default:
        return value + step;
    }
}

/// The runs of equal value of an attribute inside a range, each stepped from its own value.
static void StepRuns(TDoc& doc, const TDocRange& r, int32_t step, int attribute,
                     const std::vector<int32_t>& presets)
{
    // Runs are gathered in full before any is recorded, so the scan reads only values from before
    // the step.
    std::vector<std::pair<TDocRange, int32_t>> runs;
    for (int32_t p = r.Start.Paragraph; p <= r.End.Paragraph && p < doc.ParagraphCount(); ++p) {
        const TPar& par = *doc.Paragraph(p);
        const int32_t from = p == r.Start.Paragraph ? r.Start.Offset : 0;
        const int32_t to = p == r.End.Paragraph ? std::min(r.End.Offset, par.Length()) : par.Length();
        int32_t runStart = from;
        int32_t runValue = from < to ? par.CharAttrAt(attribute, from) : 0;
        for (int32_t o = from + 1; o <= to; ++o) {
            // At the end of the span a value different from the run's is made up, which forces the
            // last run out. Values 20, 20, 24 over offsets 0 to 3 give a run 0 to 2 of 20 and a
            // run 2 to 3 of 24. An empty span never enters the loop and adds nothing.
            const int32_t v = o < to ? par.CharAttrAt(attribute, o) : runValue + 1;
            if (o < to && v == runValue)
                continue;
            TDocRange run;
            MakeRangeInParagraph(p, runStart, o, run);
            runs.emplace_back(run, runValue);
            runStart = o;
            runValue = v;
        }
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        TCharFormat record;
        ClearCharFormat(record);
        record[attribute] = SteppedCharAttr(attribute, it->second, step, presets);
        // A run already at its limit comes back unchanged and needs no sub-operation.
        if (record[attribute] != it->second)
            RecordSubOperation(std::make_unique<TFormatFontOperation>(doc, it->first, record));
    }
}

void StepCharAttribute(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range, int32_t step,
                       int attribute)
{
    if (attribute < 0 || attribute >= CharAttr::Count)
        return;
    const std::vector<int32_t> presets = Services().Options().PresetFontSizes();
    std::vector<TDocRange> targets;
    for (const TDocRange& r : FormattingTargets(doc, fragment, range))
        if (!IsRangeEmpty(r))
            targets.push_back(r);
    // With no text to step, the new value is worked out from the current character format, or from
    // the default where that is unset. FormatCharactersCommand then decides whether it goes to the
    // word at the caret or to the next typed text.
    if (targets.empty()) {
        TCharFormat record;
        ClearCharFormat(record);
        const int32_t current = doc.Select().CurrentCharFormat[attribute];
        record[attribute] = SteppedCharAttr(
            attribute, current == Unset ? DefaultCharFormatRef()[attribute] : current, step, presets);
        FormatCharactersCommand(doc, nullptr, nullptr, 0, record);
        return;
    }
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        TCharFormat common;
        doc.CommonCharacterFormat(nullptr, &*it, common);
        // A common value lets the whole range take one sub-operation. Mixed values go run by run,
        // so differences survive: 20 and 24 stepped by 2 become 22 and 26.
        if (common[attribute] != Unset) {
            TCharFormat record;
            ClearCharFormat(record);
            const int32_t v = SteppedCharAttr(attribute, common[attribute], step, presets);
            if (v != common[attribute]) {
                record[attribute] = v;
                RecordSubOperation(std::make_unique<TFormatFontOperation>(doc, *it, record));
            }
        } else
            StepRuns(doc, *it, step, attribute, presets);
    }
    KeepSelectionAndCaret(doc);
}

// ---- shrinking by a page

bool ShrinkOnePage(TDoc& doc)
{
    TViewServices& view = model::Services().View();
    // Layout has to reach the end before pages are counted, here and after each round, or the
    // counts could not be compared.
    view.PaginateToEnd(doc);
    TStateFlagScope flags(doc);
    flags.Push(TStateFlag::NoSelectionRepaint);
    flags.Push(TStateFlag::NoArrangement);
    flags.PushCleared(TStateFlag::CaretFollows);
    TFragmentPtr kept = CloneFragment(doc.Select().Ranges());
    TDocRange main;
    doc.MainTextRange(main);
    // Left empty because a step of -1 never consults the presets.
    const std::vector<int32_t> presets;
    // Each round takes 1 off every run of the main text until the page count changes. The loop
    // must end, since sizes stop at 2: with runs of 24 and 20, all are at 2 after at most 22
    // rounds.
    for (;;) {
        const int32_t pagesBefore = view.LaidOutPageCount(doc);
        TCharFormat common;
        doc.CommonCharacterFormat(nullptr, &main, common);
        // All text is at the smallest size and the page count has not changed, so the attempt is
        // given up and the action reports false.
        if (common[CharAttr::Size] == 2) {
            if (TOperation* operation = CurrentOperation(doc)) {
                operation->Undo();
                // The sub-operations are taken back: dropping them leaves the
                // document as it was before the action.
                operation->DiscardSubOperations();
            }
            // The layout still reflects the shrunken text, so it is redone for the restored sizes.
            view.PaginateToEnd(doc);
            doc.Select().Ranges().Assign(*kept);
            return false;
        }
        StepRuns(doc, main, -1, CharAttr::Size, presets);
        view.PaginateToEnd(doc);
        if (view.LaidOutPageCount(doc) != pagesBefore)
            break;
    }
    // The kept selection must be back in place before the post actions take it over.
    doc.Select().Ranges().Assign(*kept);
    doc.Select().SelectionChanged();
    doc.CurrentPostActions().Selection->Assign(doc.Select().Ranges());
    return true;
}

// ---- tabs

namespace {
/// The document's default tab width.
class TDefaultTabOperation final : public TSubOperation {
public:
    TDefaultTabOperation(TDoc& doc, int32_t width) : TSubOperation(doc), m_width(width) {}
    // Exchanges the document's width with the stored one, so each call reverses the one before.
    // With 720 in the document and 360 stored, the first call sets 360 and keeps 720, and the
    // second puts 720 back.
    void Undo() override
    {
        const int32_t old = m_doc.DefaultTabWidth();
        m_doc.SetDefaultTabWidth(m_width);
        m_width = old;
        // The default width can affect tabs in any paragraph, so invalidation starts from the
        // first one.
        InvalidateFromParagraph(m_doc, 0);
        m_doc.DiscardLineLayouts();
    }

private:
    int32_t m_width;
};
} // namespace

// The two settings are independent: a width below 1 or equal to the present one leaves the default
// alone, and an Unset `tabTable` leaves the paragraphs alone.
void FormatTabs(TDoc& doc, int32_t defaultTabWidth, int32_t tabTable)
{
    if (defaultTabWidth >= 1 && defaultTabWidth != doc.DefaultTabWidth())
        RecordSubOperation(std::make_unique<TDefaultTabOperation>(doc, defaultTabWidth));
    TParFormat record;
    ClearParFormat(record);
    SetParAttr(record, ParAttr::TabTable, tabTable);
    if (tabTable != Unset) {
        // The caret alone stands for its paragraph.
        TDocRange caret;
        MakeRangeFromPositions(doc.Select().Caret, doc.Select().Caret, caret);
        FormatParagraphs(doc, doc.Select().HasSelection() ? &doc.Select().Ranges() : nullptr,
                         doc.Select().HasSelection() ? nullptr : &caret, record);
    }
    // Needed even after FormatParagraphs, which is skipped when only the default width changes.
    KeepSelectionAndCaret(doc);
}

} // namespace editing
