// The list commands: applying, removing, copying and redefining lists,
// label sizes, labels turned into text, continuing a list nearby, the lists
// a paste brought in, and the list gallery.

#include "editing/lists/Lists.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/EditingServices.h"
#include "editing/Formatting.h"
#include "editing/FormattingInternal.h"
#include "editing/InsDel.h"
#include "editing/Insertion.h"
#include "editing/lists/ListsInternal.h"
#include "editing/paste/PasteInternal.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "editing/Undo.h"
#include "editing/ShapePictures.h"
#include "editing/sections/Sections.h"
#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <algorithm>
#include <set>

namespace editing {

namespace ListCommandsDetail {

using namespace model;

/// The document whose labels are being turned into text: its paragraphs keep
/// their indents when they leave the list.
const TDoc*& ConvertingDocument()
{
    // One pointer for the whole program, held in a function static and returned by reference so
    // callers can assign it. ConvertListNumbersToText sets it around its call to RemoveList and
    // puts the previous value back; RemoveListFromRanges compares it with its own document to
    // decide whether to rewrite indents.
    static const TDoc* doc = nullptr;
    return doc;
}

/// Exchanges a list's levels and simple flag with the ones it holds.
class TFormatAutoListOperation final : public TSubOperation {
public:
    // The definition's flag and levels are copied in here, so the caller may overwrite the
    // definition as soon as the operation exists. RedefineList relies on that when it hands the
    // old levels back through the same object.
    TFormatAutoListOperation(TDoc& doc, TAutoList& list, const TAutoList& definition)
        : TSubOperation(doc), m_list(list.Handle()), m_simple(definition.SimpleList),
          m_levels(definition.Levels)
    {
    }
    void Undo() override
    {
        // The list is looked up by handle at the time of the exchange, since it may no longer
        // exist or no longer belong to the document; in either case nothing is swapped.
        TAutoList* list = TAutoList::FromHandle(m_list);
        if (!list || !m_doc.OwnsList(m_list))
            return;
        // A swap is its own inverse: running this again brings back the state it just replaced, so
        // one method serves both directions and no second copy is needed.
        std::swap(list->SimpleList, m_simple);
        std::swap(list->Levels, m_levels);
        // Label texts depend on the levels, so the numbering is marked stale.
        // ConvertListNumbersToText checks this flag and renumbers before it reads any label.
        m_doc.SetStateFlag(TStateFlag::ListsStale, true);
    }
    size_t HeldBytes() const override { return sizeof(*this); }

private:
    TListHandle m_list;
    uint8_t m_simple;
    std::array<TListLevel, 9> m_levels;
};

/// Exchanges the number character format of one level.
class TFormatListLevelOperation final : public TSubOperation {
public:
    // The level indexes the list's nine level records without a check later on, so it must be 0 to
    // 8. StepListLabelSize passes indexes below the list's LevelsInUse.
    TFormatListLevelOperation(TDoc& doc, TAutoList& list, int32_t level, const TCharFormat& format)
        : TSubOperation(doc), m_list(list.Handle()), m_level(level), m_format(format)
    {
    }
    void Undo() override
    {
        TAutoList* list = TAutoList::FromHandle(m_list);
        if (!list || !m_doc.OwnsList(m_list))
            return;
        // The whole character format is exchanged, so the format passed in must be a full copy of
        // the current one with just the wanted attributes altered; anything left out would be lost
        // from the level.
        std::swap(list->Levels[size_t(m_level)].NumberCharFormat, m_format);
        m_doc.SetStateFlag(TStateFlag::ListsStale, true);
    }

private:
    TListHandle m_list;
    int32_t m_level;
    TCharFormat m_format;
};

// Guards the actions at the end of the file. The handle must be owned by the document and the
// pointer must be the very object in its collection, so a definition that merely has the same
// levels is refused.
bool IsDocumentList(const TDoc& doc, const TAutoList* list)
{
    if (!list || !doc.OwnsList(list->Handle()))
        return false;
    for (const auto& own : doc.Lists())
        if (own.get() == list)
            return true;
    return false;
}

// Returns null for a paragraph in no list and also for a handle the document doesn't own, so
// callers can use the result as a plain membership test.
TAutoList* OwnedListOf(const TDoc& doc, const TParFormat& format)
{
    const TListHandle handle = ListOf(format);
    return handle != TListHandle::None && doc.OwnsList(handle) ? TAutoList::FromHandle(handle) : nullptr;
}

// Tells whether the paragraph's style brings a list of its own. Applying and removing lists both
// pass over such paragraphs, because their list is governed by the style; a style that can't be
// found counts as having none.
bool StyleControlsList(const TDoc& doc, const TPar& par)
{
    const TStyle* style = doc.Styles().Find(par.Format().Style);
    return style && style->HasList();
}

// An unset level reads as 0 and others are forced into 0 to 8, so the result can index the nine
// level records directly.
int32_t ParLevel(const TParFormat& format)
{
    return format.ListLevel == UnsetByte ? 0 : std::clamp<int32_t>(format.ListLevel, 0, 8);
}

bool IsEmptyPar(const TDoc& doc, int32_t p)
{
    // The length includes the paragraph's mark, so a paragraph of length 1 has no text.
    return doc.ParagraphLength(p) <= 1;
}

// Widens the ranges to be formatted to whole paragraphs, marks included, and clamps them to the
// document. Callers must make sure there is at least one paragraph, because the upper clamp bound
// would otherwise be -1.
std::vector<TDocRange> WholeParagraphTargets(TDoc& doc)
{
    std::vector<TDocRange> out;
    for (const TDocRange& r : FormattingTargets(doc, nullptr, nullptr)) {
        const int32_t first = std::clamp(r.Start.Paragraph, 0, doc.ParagraphCount() - 1);
        int32_t last = std::clamp(r.End.Paragraph, first, doc.ParagraphCount() - 1);
        // A range that ends at the very start of a later paragraph covers none of its text, so
        // that paragraph is dropped: from paragraph 3 to offset 0 of paragraph 6 gives 3 to 5. A
        // range within one paragraph is kept even when it is empty.
        if (last > first && r.End.Offset == 0)
            --last;
        TDocRange whole;
        MakeRange(first, 0, last, doc.ParagraphLength(last), whole);
        out.push_back(whole);
    }
    return out;
}

// Replaces the document's selection so that commands working on the selection can be run on chosen
// paragraphs. The callers that do this hold a TSelectionKeeper, which brings the user's selection
// back.
void SetSelectionRanges(TDoc& doc, const std::vector<TDocRange>& ranges)
{
    TCompoundFragment& selection = doc.Select().Ranges();
    selection.SetCount(int32_t(ranges.size()));
    for (size_t k = 0; k < ranges.size(); ++k)
        selection.GetRange(int32_t(k)) = ranges[k];
    if (ranges.empty())
        selection.Reset();
}

/// Keeps the document's selection and the post-actions' selection, and puts them back.
class TSelectionKeeper {
public:
    explicit TSelectionKeeper(TDoc& doc) : m_doc(doc), m_caret(doc.Select().Caret)
    {
        m_selection.Assign(doc.Select().Ranges());
        m_post.Assign(*doc.CurrentPostActions().Selection);
    }
    // Runs at the end of the holder's scope. Whatever a caller wants to set for the post-actions'
    // selection must therefore come after that scope, or it is overwritten here.
    ~TSelectionKeeper()
    {
        m_doc.Select().Ranges().Assign(m_selection);
        m_doc.CurrentPostActions().Selection->Assign(m_post);
        m_doc.Select().Caret = m_caret;
    }
    TSelectionKeeper(const TSelectionKeeper&) = delete;
    TSelectionKeeper& operator=(const TSelectionKeeper&) = delete;

private:
    TDoc& m_doc;
    TDocPosition m_caret;
    TCompoundFragment m_selection;
    TCompoundFragment m_post;
};

// Returns the list's paragraphs in ascending order. Scope 3 keeps those in headers and footers,
// scope 0 keeps those outside them, and other values, such as the 1 used in this file, keep both.
std::vector<int32_t> ParagraphsOfList(const TDoc& doc, const TAutoList& list, int scope)
{
    std::vector<int32_t> out;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
        if (ListOf(doc.Paragraph(p)->Format()) != list.Handle())
            continue;
        const bool header = doc.StoryOfParagraph(p) == TStory::HeadersFooters;
        if ((scope == 3 && !header) || (scope == 0 && header))
            continue;
        out.push_back(p);
    }
    return out;
}

std::vector<TDocRange> RangesOfParagraphs(const TDoc& doc, const std::vector<int32_t>& paragraphs)
{
    std::vector<TDocRange> out;
    for (int32_t p : paragraphs) {
        TDocRange r;
        MakeRange(p, 0, p, doc.ParagraphLength(p), r);
        out.push_back(r);
    }
    return out;
}

// ---- typed numbers and bullets

bool IsTypedBulletChar(char16_t c)
{
    switch (c) {
    case u'*':
    case u'>':
    case u'-':
    case 0x2022:
    case 0x000C:
    case 0x000F:
    case 0x2010:
    case 0x2011:
    case 0x2013:
    case 0x2014:
    case 0x2015:
        return true;
    default:
        return false;
    }
}

/// How many characters a number or bullet typed at the paragraph's start takes, with its tab or space.
int32_t TypedLabelLength(const TPar& par)
{
    const int32_t length = par.Length();
    // A paragraph with just its mark has no text, so it can't hold a typed label.
    if (length < 2)
        return 0;
    std::u16string text;
    {
        TParText plain(par);
        text.assign(plain.Data(), size_t(length));
    }
    const bool symbol = IsSymbolFont(TFontHandle(uint32_t(par.CharAttrAt(CharAttr::Font, 0))));
    // In a symbol font the first character counts as a bullet whatever its code is, because the
    // glyph shown has little to do with the character's usual meaning.
    if (symbol || IsTypedBulletChar(text[0])) {
        // A bullet needs one tab or space and then a visible character. "- item" gives 2, the dash
        // and its space; "-5" gives 0 for want of a gap, and so does a dash followed by two
        // spaces, because the third character is not above a space.
        if (length >= 3 && (text[1] == u'\t' || text[1] == u' ') && text[2] > u' ')
            return 2;
        return 0;
    }
    const size_t gap = text.find_first_of(u"\t ");
    // The candidate number is the text before the first tab or space. It may have 1 to 12
    // characters, so text starting with a space and ordinary long first words are turned away
    // before the recogniser is asked.
    if (gap == std::u16string::npos || gap > 12 || gap == 0)
        return 0;
    std::u16string levelText;
    std::vector<int32_t> formats;
    std::vector<int32_t> starts;
    if (!RecogniseTypedListNumber(std::u16string_view(text).substr(0, gap), levelText, formats, starts))
        return 0;
    // The separator goes with the number: for "1. Item" the gap is at 2, so 3 characters are taken
    // if "1." is recognised.
    return int32_t(gap) + 1;
}

void RemoveTypedLabel(TDoc& doc, int32_t p)
{
    const int32_t count = TypedLabelLength(*doc.Paragraph(p));
    if (count == 0)
        return;
    // The caret and selection are saved before the deletion and put back adjusted afterwards, so
    // the user's place survives however the deletion moves them.
    const TDocPosition caret = doc.Select().Caret;
    TDocPosition start;
    TDocPosition end;
    MakePosition(p, 0, start);
    MakePosition(p, count, end);
    TCompoundFragment selection;
    selection.Assign(doc.Select().Ranges());
    DeleteRange(doc, nullptr, start, 0, end);
    doc.Select().Caret = caret;
    // Just a caret in this paragraph shifts, and it stops at the start: with a label of 3
    // characters, offset 7 becomes 4 and offset 1 becomes 0.
    if (doc.Select().Caret.Paragraph == p)
        doc.Select().Caret.Offset = std::max(0, doc.Select().Caret.Offset - count);
    selection.AdjustForInlineReplace(start, count, 0);
    doc.Select().Ranges().Assign(selection);
    KeepSelectionAndCaret(doc);
}

// ---- indents

bool SameIndentsOfListLevel(const TDoc& doc, const TDocRange& story, const TAutoList& list, int32_t level,
                            int16_t& first, int16_t& left)
{
    // Succeeds when the story has at least one paragraph of this list and level and they all share
    // the same two indents. The outputs may have been written even when the result is false, so
    // callers must use them only on success. In a simple list the paragraph's level is ignored.
    bool found = false;
    for (int32_t p = story.Start.Paragraph; p <= story.End.Paragraph && p < doc.ParagraphCount(); ++p) {
        const TParFormat& f = doc.Paragraph(p)->Format();
        if (ListOf(f) != list.Handle() || (!list.IsSimple() && ParLevel(f) != level))
            continue;
        if (!found) {
            first = f.FirstIndent;
            left = f.LeftIndent;
            found = true;
        } else if (f.FirstIndent != first || f.LeftIndent != left) {
            return false;
        }
    }
    return found;
}

/// Levels from indentation: 2 to 8 distinct first-line positions of paragraphs in no list.
void LevelsFromIndents(TDoc& doc, const std::vector<TDocRange>& targets)
{
    std::vector<std::pair<int32_t, int32_t>> positions; // paragraph, first-line position
    std::set<int32_t> distinct;
    for (const TDocRange& r : targets)
        for (int32_t p = r.Start.Paragraph; p <= r.End.Paragraph; ++p) {
            const TPar& par = *doc.Paragraph(p);
            // Paragraphs already in a list have a level that means something, and those under a
            // list style are governed by it, so neither kind is measured or changed.
            if (OwnedListOf(doc, par.Format()) || StyleControlsList(doc, par))
                continue;
            // The first-line indent is relative to the left indent, so their sum is where the
            // first line really starts. A hanging paragraph with left 720 and first -360 starts at
            // 360.
            const int32_t x = int32_t(par.Format().FirstIndent) + par.Format().LeftIndent;
            positions.emplace_back(p, x);
            distinct.insert(x);
        }
    // A single position says nothing about nesting, and more than 8 is not treated as an outline;
    // in both cases the levels stay as they are.
    if (distinct.size() < 2 || distinct.size() > 8)
        return;
    const std::vector<int32_t> sorted(distinct.begin(), distinct.end());
    for (const auto& [p, x] : positions) {
        // The level is the rank of the position among the distinct ones. With positions 0, 360 and
        // 720, a paragraph at 360 gets level 1 and one at 720 gets level 2.
        const int32_t level = int32_t(std::lower_bound(sorted.begin(), sorted.end(), x) - sorted.begin());
        // ParLevel reads an unset level as 0, so the second test is needed: a paragraph at the
        // lowest position still gets an explicit 0 when its level is unset.
        if (ParLevel(doc.Paragraph(p)->Format()) == level &&
            doc.Paragraph(p)->Format().ListLevel != UnsetByte)
            continue;
        TParFormat record;
        ClearParFormat(record);
        SetParAttr(record, ParAttr::ListLevel, level);
        TDocRange r;
        MakeRange(p, 0, p, doc.ParagraphLength(p), r);
        FormatParagraphs(doc, nullptr, &r, record);
    }
}

/// Indents of a paragraph of the style in no list, searched around the run.
bool NeighbourIndents(TDoc& doc, int32_t first, int32_t last, int16_t style, int16_t& firstIndent,
                      int16_t& leftIndent)
{
    // The search stays within the current story, so a run in one story doesn't pick up indents
    // from another. The style must match as well, since indents of a different style would not
    // fit.
    TDocRange story;
    doc.CurrentStoryRange(story);
    const int32_t storyFirst = story.Start.Paragraph;
    const int32_t storyLast = std::min(story.End.Paragraph, doc.ParagraphCount() - 1);
    auto plain = [&](int32_t p) {
        const TParFormat& f = doc.Paragraph(p)->Format();
        return ListOf(f) == TListHandle::None && f.Style == style;
    };
    auto take = [&](int32_t p) {
        firstIndent = doc.Paragraph(p)->Format().FirstIndent;
        leftIndent = doc.Paragraph(p)->Format().LeftIndent;
        return true;
    };
    for (int32_t p = first - 1; p >= storyFirst; --p) {
        if (!plain(p))
            continue;
        const int32_t after = last + 1;
        // The nearest plain paragraph above wins when it touches the run; otherwise one directly
        // below is preferred. For a run of 5 to 7, plain paragraphs at 4 and 8 give 4, those at 2
        // and 8 give 8, and those at 2 and 10 give 2.
        if (p == first - 1 || after > storyLast || !plain(after))
            return take(p);
        return take(after);
    }
    for (int32_t p = last + 1; p <= storyLast; ++p)
        if (plain(p))
            return take(p);
    return false;
}

// ---- continuing a list

bool ListIsNear(const TDoc& doc, const TAutoList& list, const std::vector<TDocRange>& targets)
{
    const std::vector<int32_t> paragraphs = ParagraphsOfList(doc, list, 0);
    if (paragraphs.empty())
        return false;
    // A list paragraph inside a target or directly beside it is near whatever the list's spacing
    // is.
    for (int32_t p : paragraphs)
        for (const TDocRange& r : targets)
            if (p >= r.Start.Paragraph - 1 && p <= r.End.Paragraph + 1)
                return true;
    auto within = [&](int32_t distance) {
        for (int32_t p : paragraphs)
            for (const TDocRange& r : targets)
                if (std::abs(p - r.Start.Paragraph) <= distance || std::abs(p - r.End.Paragraph) <= distance)
                    return true;
        return false;
    };
    // One paragraph has no spacing to measure, so a fixed distance of 10 paragraphs is used.
    if (paragraphs.size() == 1)
        return within(10);
    bool gap = false;
    for (size_t k = 1; k < paragraphs.size(); ++k)
        gap = gap || paragraphs[k] - paragraphs[k - 1] > 1;
    // A list whose paragraphs follow each other without a break shows no habit of being
    // interrupted, so it counts as near only by the touching test above.
    if (!gap)
        return false;
    const int64_t span = int64_t(paragraphs.back()) - paragraphs.front();
    const int64_t gaps = int64_t(paragraphs.size()) - 1;
    // The allowed distance is twice the average spacing, rounded. Paragraphs 10, 14 and 20 span 10
    // over 2 gaps, which gives (20 + 1) / 2 = 10. At least two paragraphs are present here, so the
    // divisor is not zero.
    const int32_t d = int32_t((2 * span + gaps / 2) / gaps);
    return within(d);
}

bool ListQualifies(const TDoc& doc, const TAutoList& candidate, const TAutoList& definition,
                   const std::vector<TDocRange>& targets, bool headerStory)
{
    // Continuing makes sense just for a different list object that looks the same at its levels.
    if (&candidate == &definition || !candidate.SameLevels(definition, 0))
        return false;
    const TStyleList& styles = doc.Styles();
    // A list used by a style is left to that style, so direct formatting doesn't add paragraphs to
    // it.
    for (int32_t s = 0; s < styles.Count(); ++s)
        if (ListOf(styles.Find(s)->ParFormat) == candidate.Handle())
            return false;
    // Bullets carry no count that could be continued wrongly, so distance doesn't matter for them;
    // in headers and footers it is not considered either.
    if (candidate.IsAllBullets() || headerStory)
        return true;
    return ListIsNear(doc, candidate, targets);
}

} // namespace ListCommandsDetail

// ---- applying a list

void ApplyList(model::TDoc& doc, model::TAutoList& list)
{
    using namespace model;
    using namespace ListCommandsDetail;
    if (doc.ParagraphCount() == 0 || !doc.OwnsList(list.Handle()))
        return;
    const std::vector<TDocRange> targets = WholeParagraphTargets(doc);
    // Empty paragraphs are normally passed over, so blank lines between items stay unnumbered.
    // When the targets hold nothing but empty paragraphs they are all numbered, as otherwise the
    // command would do nothing.
    bool allEmpty = true;
    for (const TDocRange& r : targets)
        for (int32_t p = r.Start.Paragraph; p <= r.End.Paragraph; ++p)
            allEmpty = allEmpty && IsEmptyPar(doc, p);
    // Must come before the loop: the runs below are split by level, and applying the list
    // overwrites the indents from which the levels are derived.
    if (!list.IsSimple())
        LevelsFromIndents(doc, targets);
    TDocRange story;
    doc.CurrentStoryRange(story);
    for (const TDocRange& r : targets) {
        int32_t p = r.Start.Paragraph;
        while (p <= r.End.Paragraph) {
            const TPar& par = *doc.Paragraph(p);
            auto joins = [&](int32_t k) {
                // An empty paragraph that is already in a list also joins, so changing from one
                // list to another doesn't leave it behind.
                return !IsEmptyPar(doc, k) || allEmpty || OwnedListOf(doc, doc.Paragraph(k)->Format());
            };
            if (StyleControlsList(doc, par) || !joins(p)) {
                ++p;
                continue;
            }
            const int32_t level = ParLevel(par.Format());
            int32_t q = p;
            // A run grows while style and level stay the same, because one record with one pair of
            // indents is applied to the whole of it. A simple list has one set of indents, so
            // levels don't split its runs.
            while (q + 1 <= r.End.Paragraph) {
                const TPar& next = *doc.Paragraph(q + 1);
                if (next.Format().Style != par.Format().Style || StyleControlsList(doc, next) ||
                    !joins(q + 1) || (!list.IsSimple() && ParLevel(next.Format()) != level))
                    break;
                ++q;
            }
            TParFormat record;
            ClearParFormat(record);
            SetParAttr(record, ParAttr::List, int32_t(list.Handle()));
            int16_t first = 0;
            int16_t left = 0;
            // Indents shared by the list's present paragraphs take precedence over those of the
            // level, so new items line up with existing ones even if these were moved by hand.
            if (SameIndentsOfListLevel(doc, story, list, level, first, left)) {
                record.FirstIndent = first;
                record.LeftIndent = left;
            } else {
                const TParFormat& levelFormat = list.Level(level).LevelParFormat;
                record.FirstIndent = levelFormat.FirstIndent;
                record.LeftIndent = levelFormat.LeftIndent;
            }
            // Typed numbers go before the list brings its own label, or an item would show both.
            // The paragraph count is unchanged, so p and q stay valid, but the lengths shrink;
            // that is why the run's range is made afterwards.
            for (int32_t k = p; k <= q; ++k)
                RemoveTypedLabel(doc, k);
            TDocRange run;
            MakeRange(p, 0, q, doc.ParagraphLength(q), run);
            FormatParagraphs(doc, nullptr, &run, record);
            p = q + 1;
        }
    }
    KeepSelectionAndCaret(doc);
}

// ---- removing lists

void RemoveListFromRanges(model::TDoc& doc, const std::vector<model::TDocRange>& ranges)
{
    using namespace model;
    using namespace ListCommandsDetail;
    for (const TDocRange& r : ranges) {
        // The ranges may come from any caller, so both ends are clamped to the document; in an
        // empty document the end is -1 and the loop doesn't run.
        const int32_t end = std::min(r.End.Paragraph, doc.ParagraphCount() - 1);
        int32_t p = std::max(0, r.Start.Paragraph);
        while (p <= end) {
            const TPar& par = *doc.Paragraph(p);
            if (ListOf(par.Format()) == TListHandle::None || StyleControlsList(doc, par)) {
                ++p;
                continue;
            }
            int32_t q = p;
            // Runs share list and style, since the replacement indents depend on the style. The
            // style test also means that no later paragraph in the run needs its own check for a
            // list style.
            while (q + 1 <= end && ListOf(doc.Paragraph(q + 1)->Format()) == ListOf(par.Format()) &&
                   doc.Paragraph(q + 1)->Format().Style == par.Format().Style)
                ++q;
            TParFormat record;
            ClearParFormat(record);
            // List and level are set to explicit zeros instead of being left clear, because a
            // clear attribute in the record leaves the paragraph's value as it is.
            SetParAttr(record, ParAttr::List, 0);
            SetParAttr(record, ParAttr::ListLevel, 0);
            // When labels are being turned into text the record has no indents, so the paragraphs
            // keep their look. Otherwise the list's indents are replaced with those of a nearby
            // plain paragraph of the same style, or failing that with the style's own, resolved
            // over the defaults.
            if (ConvertingDocument() != &doc) {
                int16_t first = 0;
                int16_t left = 0;
                if (!NeighbourIndents(doc, p, q, par.Format().Style, first, left)) {
                    TParFormat resolved;
                    DefaultParFormat(resolved);
                    if (const TStyle* style = doc.Styles().Find(par.Format().Style))
                        style->ResolveFormat(nullptr, &resolved, 0);
                    first = resolved.FirstIndent;
                    left = resolved.LeftIndent;
                }
                record.FirstIndent = first;
                record.LeftIndent = left;
            }
            TDocRange run;
            MakeRange(p, 0, q, doc.ParagraphLength(q), run);
            FormatParagraphs(doc, nullptr, &run, record);
            p = q + 1;
        }
    }
    KeepSelectionAndCaret(doc);
}

void RemoveListFromParagraphs(model::TDoc& doc)
{
    if (doc.ParagraphCount() > 0)
        RemoveListFromRanges(doc, ListCommandsDetail::WholeParagraphTargets(doc));
}

void RemoveList(model::TDoc& doc, model::TAutoList& list)
{
    using namespace model;
    using namespace ListCommandsDetail;
    // Styles come first: RemoveListFromRanges passes over paragraphs whose style has a list, so
    // paragraphs of a style still tied to this one would keep it.
    TFormatStyleListInfo info(doc);
    bool changed = false;
    for (int32_t s = 0; s < info.Styles->Count(); ++s) {
        TStyle& style = info.Styles->At(s);
        if (ListOf(style.ParFormat) != list.Handle())
            continue;
        SetParAttr(style.ParFormat, ParAttr::List, 0);
        UnsetParAttr(style.ParFormat, ParAttr::ListLevel);
        info.MarkStyleChanged(s);
        changed = true;
    }
    if (changed) {
        info.Flags |= StyleListFlag::StylesChanged;
        ModifyStyles(doc, nullptr, nullptr, info);
    }
    TDocPosition firstMain;
    bool hasMain = false;
    // Headers and footers are handled first and the other stories second. Each pass swaps in its
    // own selection and restores the user's before the next begins.
    for (int scope : {3, 0}) {
        const std::vector<int32_t> paragraphs = ParagraphsOfList(doc, list, scope);
        if (paragraphs.empty())
            continue;
        if (scope == 0) {
            MakePosition(paragraphs.front(), 0, firstMain);
            hasMain = true;
        }
        TSelectionKeeper keep(doc);
        SetSelectionRanges(doc, RangesOfParagraphs(doc, paragraphs));
        RemoveListFromParagraphs(doc);
    }
    if (hasMain) {
        // Set after the loop, when the last keeper is gone, because its destructor would put the
        // earlier post-action selection back. The caret goes to the list's first paragraph outside
        // headers and footers; with none there, it is left alone.
        doc.CurrentPostActions().Caret = firstMain;
        doc.CurrentPostActions().Selection->Reset();
    }
}

// ---- labels as text

void ConvertListNumbersToText(model::TDoc& doc, model::TAutoList& list)
{
    using namespace model;
    using namespace ListCommandsDetail;
    // The labels are about to become permanent text, so they must be current.
    if (doc.GetStateFlag(TStateFlag::ListsStale))
        RenumberLists(doc);
    TDocPosition caret = doc.Select().Caret;
    const std::vector<int32_t> paragraphs = ParagraphsOfList(doc, list, 1);
    const TCharFormat& defaults = DefaultCharFormatRef();
    // Works from the last paragraph to the first, so an insertion can't shift the paragraphs still
    // to be visited.
    for (size_t k = paragraphs.size(); k-- > 0;) {
        const int32_t p = paragraphs[k];
        if (doc.Paragraph(p)->Format().InTable == 1 && doc.IsHiddenCellParagraph(p))
            continue;
        const TPar& par = *doc.Paragraph(p);
        const TPar* label = par.HasListNumber() ? par.ListLabel() : nullptr;
        if (!label || label->Length() == 0)
            continue;
        host::TMemory run;
        // Every character attribute is first set to its default, so the label starts from a known
        // state and the codes that follow need to carry just what differs.
        for (int a = 0; a < CharAttr::Count; ++a)
            AppendRunCode(run, uint8_t(a), defaults[a]);
        // The label's elements; a picture bullet becomes a picture of its own.
        const uint8_t* data = label->Content().Data();
        const size_t size = label->Content().Size();
        for (size_t at = 0; at < size;) {
            if (at + CodeBytes <= size && IsCodeAt(data + at)) {
                const uint8_t type = CodeTypeAt(data + at);
                int32_t value = CodeValueAt(data + at);
                if (type == CodeType::InlineShape) {
                    // The inserted text gets its own copy of the picture, so the label and the
                    // text don't share one shape. A picture that can't be found or copied is
                    // skipped and the rest of the label is still inserted.
                    const TShape* bullet = TShape::FromHandle(TShapeHandle(uint32_t(value)));
                    TShape* copy = bullet ? CopyShape(doc, *bullet) : nullptr;
                    if (!copy) {
                        at += CodeBytes;
                        continue;
                    }
                    copy->Props().HorizontalScale = label->LabelPictureScale;
                    copy->Props().VerticalScale = label->LabelPictureScale;
                    value = int32_t(copy->Handle());
                }
                AppendRunCode(run, type, value);
                at += CodeBytes;
                continue;
            }
            const size_t chars = CharRunBytes(data, at, size);
            // A text run of no bytes would leave the position unchanged and the loop would not
            // end.
            if (chars == 0)
                break;
            AppendRunText(run, std::u16string_view(reinterpret_cast<const char16_t*>(data + at), chars / 2));
            at += chars;
        }
        TDocPosition start;
        MakePosition(p, 0, start);
        InsertRun(doc, run, start, 0, doc.StoryOfParagraph(p), 0);
        // The caret was saved before the insertions, so it is moved here by the positions the run
        // takes, which is not its size in bytes.
        if (caret.Paragraph == p)
            caret.Offset += CountRunPositions(run.Data(), run.Size());
    }
    {
        // The list is removed after all its labels have been read and inserted. The previous
        // pointer is restored instead of cleared, so a surrounding conversion keeps its setting.
        const TDoc* before = ConvertingDocument();
        ConvertingDocument() = &doc;
        RemoveList(doc, list);
        ConvertingDocument() = before;
    }
    doc.Select().Caret = caret;
    doc.CurrentPostActions().Caret = caret;
    doc.CurrentPostActions().Selection->Reset();
}

// ---- label sizes

int32_t SteppedLabelSize(int32_t halfPoints, bool larger)
{
    // The step is 15 percent, rounded, but at least 4 half points, and the result is held to 8 to
    // 144. From 60 the step is (900 + 50) / 100 = 9, giving 69 or 51; from 22 it is raised from 3
    // to 4, giving 26 or 18.
    const int32_t step = std::max<int32_t>(4, int32_t((int64_t(halfPoints) * 15 + 50) / 100));
    return larger ? std::min<int32_t>(144, halfPoints + step) : std::max<int32_t>(8, halfPoints - step);
}

bool StepListLabelSize(model::TDoc& doc, int direction, bool apply)
{
    using namespace model;
    using namespace ListCommandsDetail;
    // The marks are scratch space kept in the levels themselves, so those of an earlier call are
    // cleared before the levels of the selected paragraphs are marked.
    for (const auto& list : doc.Lists())
        for (TListLevel& level : list->Levels)
            level.InUseMark = 0;
    std::vector<TAutoList*> noted;
    for (const TDocRange& r : WholeParagraphTargets(doc))
        for (int32_t p = r.Start.Paragraph; p <= r.End.Paragraph; ++p) {
            const TParFormat& f = doc.Paragraph(p)->Format();
            TAutoList* list = OwnedListOf(doc, f);
            if (!list)
                continue;
            if (std::find(noted.begin(), noted.end(), list) == noted.end())
                noted.push_back(list);
            list->Levels[size_t(list->IsSimple() ? 0 : ParLevel(f))].InUseMark = 1;
        }
    bool changed = false;
    for (TAutoList* list : noted) {
        // The paragraphs come from the whole document, not from the selection, because a level's
        // number format applies to all its items.
        const std::vector<int32_t> paragraphs = ParagraphsOfList(doc, *list, 1);
        for (int32_t level = 0; level < list->LevelsInUse(); ++level) {
            TListLevel& record = list->Levels[size_t(level)];
            if (!record.InUseMark)
                continue;
            int32_t size = record.NumberCharFormat[CharAttr::Size];
            if (size == Unset) {
                for (int32_t p : paragraphs) {
                    if (!list->IsSimple() && ParLevel(doc.Paragraph(p)->Format()) != level)
                        continue;
                    const int32_t atMark =
                        doc.Paragraph(p)->CharAttrAt(CharAttr::Size, doc.ParagraphLength(p) - 1);
                    // When the level sets no size, its labels take theirs from the paragraph
                    // marks, which may differ. Stepping down starts from the smallest and stepping
                    // up from the largest, so no label moves the wrong way: with marks at 20 and
                    // 28, up starts at 28.
                    if (size == Unset || (direction == 0 ? atMark < size : atMark > size))
                        size = atMark;
                }
            }
            if (size == Unset)
                continue;
            const int32_t stepped = SteppedLabelSize(size, direction != 0);
            // A size already at the limit doesn't change, so it neither counts as a change nor
            // records an operation.
            if (stepped == size)
                continue;
            changed = true;
            // Without apply this is a trial run: the result tells whether a step is possible, and
            // no list format is touched.
            if (apply) {
                TCharFormat format = record.NumberCharFormat;
                format[CharAttr::Size] = stepped;
                RecordSubOperation(std::make_unique<TFormatListLevelOperation>(doc, *list, level, format));
            }
        }
    }
    KeepSelectionAndCaret(doc);
    return changed;
}

// ---- redefining and copying

void RedefineList(model::TDoc& doc, model::TAutoList& list, model::TAutoList& definition)
{
    using namespace model;
    using namespace ListCommandsDetail;
    if (!doc.OwnsList(list.Handle()))
        return;
    const uint8_t oldSimple = list.SimpleList;
    const std::array<TListLevel, 9> oldLevels = list.Levels;
    // Nothing here assigns the new levels to the list directly; they reach it through the recorded
    // operation's exchange, which is also what undo uses. The old values are copied beforehand for
    // the comparison below.
    RecordSubOperation(std::make_unique<TFormatAutoListOperation>(doc, list, definition));
    // The definition gets the list's former state, which makes the call an exchange from the
    // caller's side: calling it again with the same two objects swaps them back.
    definition.SimpleList = oldSimple;
    definition.Levels = oldLevels;
    const std::vector<int32_t> paragraphs = ParagraphsOfList(doc, list, 1);
    if (paragraphs.empty())
        return;
    {
        TSelectionKeeper keep(doc);
        SetSelectionRanges(doc, RangesOfParagraphs(doc, paragraphs));
        // ApplyList prefers indents the list's paragraphs already share, so this call alone can
        // leave the former indents in place. The loop below then writes the new level's formats
        // where they changed.
        ApplyList(doc, list);
    }
    // The top bit of the flag is left out of the comparison, so a difference in that bit alone
    // doesn't count as a change between simple and multilevel.
    const bool simpleChanged = (oldSimple & 0x7F) != (list.SimpleList & 0x7F);
    for (int32_t level = 0; level < list.LevelsInUse(); ++level) {
        const TParFormat& now = list.Levels[size_t(level)].LevelParFormat;
        const TParFormat& before = oldLevels[size_t(level)].LevelParFormat;
        if (!simpleChanged && now.FirstIndent == before.FirstIndent && now.LeftIndent == before.LeftIndent)
            continue;
        TParFormat record = now;
        // These attributes belong to the paragraph and not to the look of the level. Applying them
        // could change its style, take it out of the list or alter its table state.
        for (int a :
             {ParAttr::Style, ParAttr::List, ParAttr::ListLevel, ParAttr::InTable, ParAttr::Collapsed})
            UnsetParAttr(record, a);
        if (IsParFormatClear(record))
            continue;
        for (int32_t p : paragraphs) {
            if (!list.IsSimple() && ParLevel(doc.Paragraph(p)->Format()) != level)
                continue;
            TDocRange r;
            MakeRange(p, 0, p, doc.ParagraphLength(p), r);
            FormatParagraphs(doc, nullptr, &r, record);
        }
    }
}

TListLevelFormats CommonLevelFormats(model::TDoc& doc, const model::TAutoList& list)
{
    using namespace model;
    using namespace ListCommandsDetail;
    TListLevelFormats out;
    for (size_t level = 0; level < 9; ++level) {
        ClearParFormat(out.Paragraphs[level]);
        ClearCharFormat(out.Characters[level]);
    }
    std::array<bool, 9> seen{};
    for (int32_t p : ParagraphsOfList(doc, list, 1)) {
        const TPar& par = *doc.Paragraph(p);
        const size_t level = size_t(list.IsSimple() ? 0 : ParLevel(par.Format()));
        TCharFormat text;
        TDocRange r;
        // The range stops before the mark, so the text's format can be compared with the mark's.
        MakeRange(p, 0, p, std::max(0, par.Length() - 1), r);
        doc.CommonCharacterFormat(nullptr, &r, text);
        // Only the mark's own formatting: what its text shares and the mark does not.
        TCharFormat mark;
        par.CharFormatAt(par.Length() - 1, mark);
        // The mark keeps an attribute when the text has one common value that differs from it.
        // With text at 24 and the mark at 32, the 32 stays; with equal sizes or text of mixed
        // sizes it is dropped.
        for (int a = 0; a < CharAttr::Count; ++a)
            if (text[a] == Unset || text[a] == mark[a])
                mark[a] = Unset;
        TParFormat own = par.Format();
        // The result is later applied to paragraphs of a new list, and a list attribute left in it
        // would pull them back into the old one.
        for (int a : {ParAttr::Style, ParAttr::List, ParAttr::ListLevel})
            UnsetParAttr(own, a);
        // The first paragraph of a level supplies the formats and each later one removes what
        // differs, so what remains is common to all. A level with no paragraphs stays clear.
        if (!seen[level]) {
            out.Paragraphs[level] = own;
            out.Characters[level] = mark;
            seen[level] = true;
        } else {
            UnsetDifferentParAttrs(out.Paragraphs[level], own);
            UnsetDifferentCharAttrs(out.Characters[level], mark);
        }
    }
    return out;
}

void ApplyListAsNew(model::TDoc& doc, model::TAutoList& list)
{
    using namespace model;
    using namespace ListCommandsDetail;
    if (!doc.OwnsList(list.Handle()))
        return;
    // Read before the new list is applied, because the selected paragraphs leave the original list
    // then and would no longer be counted.
    const TListLevelFormats common = CommonLevelFormats(doc, list);
    TAutoList* copy = CloneAutoList(doc, list);
    if (!copy)
        return;
    ApplyList(doc, *copy);
    for (int32_t level = 0; level < copy->LevelsInUse(); ++level) {
        for (int32_t p : ParagraphsOfList(doc, *copy, 0)) {
            if (!copy->IsSimple() && ParLevel(doc.Paragraph(p)->Format()) != level)
                continue;
            TDocRange r;
            MakeRange(p, 0, p, doc.ParagraphLength(p), r);
            // Comes after ApplyList so that the formats the original items shared replace the
            // indents it chose, and the new list looks like the old one on the page.
            FormatParagraphs(doc, nullptr, &r, common.Paragraphs[size_t(level)]);
            if (!IsCharFormatClear(common.Characters[size_t(level)])) {
                TCompoundFragment mark;
                // Covers the last character alone, which is the paragraph's mark, so the text
                // keeps its formatting.
                mark.SetSingleRange(p, doc.ParagraphLength(p) - 1, p, doc.ParagraphLength(p));
                FormatCharacters(doc, mark, common.Characters[size_t(level)]);
            }
        }
    }
}

// ---- continuing lists

model::TAutoList* FindListToContinue(model::TDoc& doc, const model::TAutoList& definition,
                                     const model::TCompoundFragment* target)
{
    using namespace model;
    using namespace ListCommandsDetail;
    if (doc.ParagraphCount() == 0)
        return nullptr;
    std::vector<TDocRange> targets;
    if (target) {
        for (int32_t k = 0; k < target->GetCount(); ++k) {
            TDocRange r = target->GetRange(k);
            // Clamped because a caller's target may reach beyond the document; the end is also
            // kept from falling before the start.
            r.Start.Paragraph = std::clamp(r.Start.Paragraph, 0, doc.ParagraphCount() - 1);
            r.End.Paragraph = std::clamp(r.End.Paragraph, r.Start.Paragraph, doc.ParagraphCount() - 1);
            targets.push_back(r);
        }
    } else {
        targets = WholeParagraphTargets(doc);
    }
    if (targets.empty())
        return nullptr;
    // Sorted by start, because ranges need not come in document order. The last paragraph needs
    // its own pass, since the range that starts last need not be the one that ends last.
    std::sort(targets.begin(), targets.end(),
              [](const TDocRange& a, const TDocRange& b) { return a.Start.Paragraph < b.Start.Paragraph; });
    const int32_t first = targets.front().Start.Paragraph;
    int32_t last = 0;
    for (const TDocRange& r : targets)
        last = std::max(last, r.End.Paragraph);
    const TStory story = doc.StoryOfParagraph(first);
    const bool header = story == TStory::HeadersFooters;
    const int32_t storyFirst = doc.FirstParagraphOfStory(story);
    const int32_t storyLast = doc.LastParagraphOfStory(story);
    auto inTarget = [&](int32_t p) {
        for (const TDocRange& r : targets)
            if (p >= r.Start.Paragraph && p <= r.End.Paragraph)
                return true;
        return false;
    };
    auto qualifying = [&](int32_t p) -> TAutoList* {
        if (inTarget(p))
            return nullptr;
        TAutoList* list = OwnedListOf(doc, doc.Paragraph(p)->Format());
        return list && ListQualifies(doc, *list, definition, targets, header) ? list : nullptr;
    };
    // Lists before the targets are searched first, nearest to farthest, so one above wins even
    // when one below is closer. The search stays in the story of the first target and doesn't look
    // at paragraphs between the ranges.
    for (int32_t p = first - 1; p >= storyFirst; --p)
        if (TAutoList* list = qualifying(p))
            return list;
    for (int32_t p = last + 1; p <= storyLast; ++p)
        if (TAutoList* list = qualifying(p))
            return list;
    return nullptr;
}

void MergePastedLists(model::TDoc& doc)
{
    using namespace model;
    using namespace ListCommandsDetail;
    std::vector<TAutoList*>& pending = AddedLists(doc);
    // The pending lists are copied and cleared before any work starts, so each paste's lists are
    // handled once and later additions don't disturb this loop.
    const std::vector<TAutoList*> lists = pending;
    pending.clear();
    const bool header = IsEditingHeaderFooter(doc);
    for (TAutoList* list : lists) {
        if (!doc.OwnsList(list->Handle()))
            continue;
        const std::vector<int32_t> paragraphs = ParagraphsOfList(doc, *list, header ? 3 : 0);
        std::vector<int32_t> inStory;
        // Scope 0 also returns paragraphs of stories such as notes, so outside headers and footers
        // the set is narrowed to the main text.
        for (int32_t p : paragraphs)
            if (header || doc.StoryOfParagraph(p) == TStory::Main)
                inStory.push_back(p);
        if (inStory.empty())
            continue;
        TCompoundFragment target;
        const std::vector<TDocRange> ranges = RangesOfParagraphs(doc, inStory);
        target.SetCount(int32_t(ranges.size()));
        for (size_t k = 0; k < ranges.size(); ++k)
            target.GetRange(int32_t(k)) = ranges[k];
        TAutoList* found = FindListToContinue(doc, *list, &target);
        // Lists brought in by the same paste are not merged with each other; the pasted paragraphs
        // join just a list that was there before.
        if (!found || std::find(lists.begin(), lists.end(), found) != lists.end())
            continue;
        TSelectionKeeper keep(doc);
        SetSelectionRanges(doc, ranges);
        ApplyList(doc, *found);
    }
}

// ---- the actions

void actions::ApplyList(TDoc& doc, TAutoList& list)
{
    TEditActionScope action(doc, TEditAction::ApplyList);
    // The check comes before any work because the caller's list might belong to another document.
    // The action scope is already open at this point, so a refused call still passes through it
    // with no changes made.
    if (ListCommandsDetail::IsDocumentList(doc, &list))
        editing::ApplyList(doc, list);
}

void actions::RemoveListFromParagraphs(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::RemoveListFromParagraphs);
    editing::RemoveListFromParagraphs(doc);
}

void actions::RemoveList(TDoc& doc, TAutoList& list)
{
    TEditActionScope action(doc, TEditAction::RemoveList);
    if (ListCommandsDetail::IsDocumentList(doc, &list))
        editing::RemoveList(doc, list);
}

void actions::ApplyListAsNew(TDoc& doc, TAutoList& list)
{
    TEditActionScope action(doc, TEditAction::ApplyListAsNew);
    if (ListCommandsDetail::IsDocumentList(doc, &list))
        editing::ApplyListAsNew(doc, list);
}

void actions::ListNumbersToText(TDoc& doc, TAutoList& list)
{
    TEditActionScope action(doc, TEditAction::ListNumbersToText);
    if (ListCommandsDetail::IsDocumentList(doc, &list))
        ConvertListNumbersToText(doc, list);
}

bool actions::FormatListLevel(TDoc& doc, TStepLabelArgs& step)
{
    TEditActionScope action(doc, TEditAction::FormatListLevel);
    // The answer goes back twice, in the arguments and as the action's result, for callers that
    // use either one.
    step.Changed = StepListLabelSize(doc, step.Direction, step.Apply);
    return action.Result(step.Changed) != 0;
}

void actions::RedefineList(TDoc& doc, TAutoList& list, TAutoList& definition)
{
    TEditActionScope action(doc, TEditAction::RedefineList);
    // A list can't be its own definition: the exchange needs two separate objects, one to take the
    // new levels from and one to receive the old.
    if (ListCommandsDetail::IsDocumentList(doc, &list) && &definition != &list)
        editing::RedefineList(doc, list, definition);
}

} // namespace editing
