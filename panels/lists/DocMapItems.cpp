/*
 * Lists the headings of a document's main text as a flat sequence and applies the map's clicks,
 * drags and commands to that document. Build reads the paragraphs in order; no tree is stored, so
 * parents and branches are worked out by scanning levels backward or forward. Items hold paragraph
 * indices, while the marks are flags on the paragraphs, reached through those indices, so after an
 * edit UpdateHeadingList has to run before the list is used again. The commands that change or
 * select text start from AffectedHeadings and turn its result into blocks, ranges or new levels.
 */
#include "panels/lists/DocMapItems.h"

#include "editing/Actions.h"
#include "editing/BuiltinStyles.h"
#include "editing/EditActions.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/LayoutView.h"
#include "editing/Paragraphs.h"
#include "editing/sections/Sections.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "layout/Caret.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>
#include <map>
#include <memory>

namespace panels::lists {

// The map's marks on a heading paragraph: two bits of the paragraph's flag word that the model
// leaves free (its own flags end at 0x0800) and never recomputes.
static constexpr uint16_t MapCollapsed = 0x1000;
static constexpr uint16_t MapSelected = 0x2000;
// Fails the build if a mark ever shares a bit with ContentFlags, since setting or clearing the
// mark would then change a flag that belongs to the model.
static_assert((model::ParFlag::ContentFlags & (MapCollapsed | MapSelected)) == 0);

const char16_t* const UntitledHeading = u"_titre sans texte_";
const char16_t* const NoHeadings = u"<Aucun titre dans ce document>";

/// The heading as listed: its list number, then its text, without control characters, trimmed.
static std::u16string HeadingText(model::TDoc& doc, int32_t paragraph)
{
    model::TPar& par = *doc.Paragraph(paragraph);
    // The number comes first, so a numbered heading without text of its own is listed by its
    // number and not as untitled.
    std::u16string text = par.GetListNumberText();
    model::TDocRange range;
    doc.ParagraphRange(paragraph, range);
    // Each control character and each object placeholder (U+FFFC) becomes one space, so a line
    // break inside a heading does not glue two words together.
    for (char16_t c : doc.GetRangeText(range, 1))
        text += c < 32 || c == 0xFFFC ? u' ' : c;
    // No-break spaces are trimmed along with blanks and tabs. Text made of these alone has no
    // first character and falls back to UntitledHeading, so a listed text is never empty.
    const size_t first = text.find_first_not_of(u" \t\u00A0");
    if (first == std::u16string::npos)
        return UntitledHeading;
    const size_t last = text.find_last_not_of(u" \t\u00A0");
    return text.substr(first, last - first + 1);
}

TDocMapItems TDocMapItems::Build(model::TDoc& doc)
{
    TDocMapItems list;
    list.Doc = &doc;
    const int32_t first = doc.FirstParagraphOfStory(model::TStory::Main);
    const int32_t count = doc.StoryParagraphCount(model::TStory::Main);
    // The second test stops at the document's end should the story's count reach further. Items
    // come out in rising paragraph order, which FindHeadingAt and the branch scans rely on.
    for (int32_t p = first; p < first + count && p < doc.ParagraphCount(); ++p) {
        const int32_t level = doc.Paragraph(p)->Format().OutlineLevel;
        if (level >= 0 && level <= 8)
            list.Items.push_back(TDocMapItem{HeadingText(doc, p), p, level});
    }
    return list;
}

bool TDocMapItems::SameHeadings(const TDocMapItems& other) const
{
    // The four-iterator form compares the lengths too, so a list that is merely the beginning of
    // the other is not equal. Current, the scroll state and the marks play no part.
    return std::equal(Items.begin(), Items.end(), other.Items.begin(), other.Items.end(),
                      [](const TDocMapItem& a, const TDocMapItem& b) {
                          return a.Paragraph == b.Paragraph && a.Level == b.Level && a.Text == b.Text;
                      });
}

int32_t TDocMapItems::FindHeadingAt(int32_t paragraph, int32_t levelFilter) const
{
    if (Items.empty())
        return -1;
    // The first heading is the starting answer even when it lies after the paragraph. With
    // headings at paragraphs 3, 7 and 12 of levels 0, 2 and 1, paragraph 9 and filter 1 give
    // heading 0: the second is too deep, and the third ends the scan.
    int32_t result = Items[0].Level <= levelFilter ? 0 : -1;
    for (size_t i = 1; i < Items.size(); ++i) {
        if (Items[i].Paragraph > paragraph)
            break;
        if (Items[i].Level <= levelFilter)
            result = int32_t(i);
    }
    return result;
}

int32_t TDocMapItems::ShownHeading(int32_t heading) const
{
    if (heading < 0 || Items.empty())
        return -1;
    // An index past the end, as one kept from a longer list would be, is taken as the last
    // heading.
    heading = std::min(heading, int32_t(Items.size()) - 1);
    int32_t shown = heading;
    int32_t sought = Items[size_t(heading)].Level - 1;
    // Walks back from ancestor to ancestor: the nearest earlier heading of level `sought` or less
    // is the parent, and `sought` then drops below it. For levels 0, 1, 1, 2, heading 3 has
    // ancestors 2 and 0; heading 1 is a sibling branch and is passed over. The walk ends once a
    // level 0 ancestor is reached.
    for (int32_t i = heading - 1; i >= 0 && sought >= 0; --i) {
        if (Items[size_t(i)].Level > sought)
            continue;
        // Later hits overwrite earlier ones, so the outermost collapsed ancestor wins even if
        // inner ones are collapsed too.
        if (IsCollapsed(i))
            shown = i;
        sought = Items[size_t(i)].Level - 1;
    }
    return shown;
}

std::vector<int32_t> TDocMapItems::ListedRows(int32_t levelFilter) const
{
    std::vector<int32_t> rows;
    int32_t collapsedLevel = -1; // the level of the collapsed heading whose branch is skipped
    // One forward pass. With levels 0, 1, 2, 1 and heading 1 collapsed, heading 2 is skipped as
    // deeper, and heading 3, back at level 1, ends the skipping: the rows are 0, 1 and 3.
    for (size_t i = 0; i < Items.size(); ++i) {
        const int32_t level = Items[i].Level;
        if (collapsedLevel >= 0) {
            if (level > collapsedLevel)
                continue;
            collapsedLevel = -1;
        }
        // A collapsed heading beyond the filter never starts a skipped branch. Nothing is lost by
        // that, as whatever lies under it is deeper still and fails this test too.
        if (level > levelFilter)
            continue;
        rows.push_back(int32_t(i));
        if (IsCollapsed(int32_t(i)))
            collapsedLevel = level;
    }
    return rows;
}

bool TDocMapItems::HasListedChild(int32_t heading, int32_t levelFilter) const
{
    // `heading` must be a valid index; it is not checked here. A deeper heading beyond the filter
    // does not end the search: for levels 0, 2, 1 and filter 1, heading 0 passes over the second
    // and finds the third.
    const int32_t level = Items[size_t(heading)].Level;
    for (size_t i = size_t(heading) + 1; i < Items.size(); ++i) {
        if (Items[i].Level <= level)
            return false;
        if (Items[i].Level <= levelFilter)
            return true;
    }
    return false;
}

/// The paragraph of a heading when the list still matches the document, else nullptr.
static model::TPar* ParOf(const TDocMapItems& list, int32_t heading)
{
    // The marks are read and written through this one lookup, so these bounds keep a lagging list
    // from reaching past the document's paragraphs.
    if (!list.Doc || heading < 0 || size_t(heading) >= list.Items.size())
        return nullptr;
    const int32_t p = list.Items[size_t(heading)].Paragraph;
    return p < list.Doc->ParagraphCount() ? list.Doc->Paragraph(p) : nullptr;
}

bool TDocMapItems::IsCollapsed(int32_t heading) const
{
    // A heading whose paragraph cannot be found counts as expanded, and likewise as not selected
    // below.
    const model::TPar* par = ParOf(*this, heading);
    return par && par->HasFlag(MapCollapsed);
}

bool TDocMapItems::IsSelected(int32_t heading) const
{
    const model::TPar* par = ParOf(*this, heading);
    return par && par->HasFlag(MapSelected);
}

// The list can be const because the mark is stored on the paragraph and not in the item. A heading
// without a paragraph is ignored silently.
static void SetMark(const TDocMapItems& list, int32_t heading, uint16_t flag, bool on)
{
    if (model::TPar* par = ParOf(list, heading))
        on ? par->SetFlag(flag) : par->ClearFlag(flag);
}

void TDocMapItems::SetCollapsed(int32_t heading, bool on)
{
    SetMark(*this, heading, MapCollapsed, on);
}

void TDocMapItems::SetSelected(int32_t heading, bool on)
{
    SetMark(*this, heading, MapSelected, on);
}

int32_t TDocMapItems::CountSelected() const
{
    int32_t count = 0;
    for (size_t i = 0; i < Items.size(); ++i)
        count += IsSelected(int32_t(i)) ? 1 : 0;
    return count;
}

void TDocMapItems::ClearSelection()
{
    for (size_t i = 0; i < Items.size(); ++i)
        SetSelected(int32_t(i), false);
}

void TDocMapItems::ApplyClick(int32_t heading, TClickKind kind, const std::vector<int32_t>& rows)
{
    switch (kind) {
    case TClickKind::Toggle:
        SetSelected(heading, !IsSelected(heading));
        break;
    case TClickKind::Range: {
        // Both ends are looked up in the listed rows and not in Items, so headings that are not
        // listed stay unmarked. With rows 0, 2, 5, 6, Current 5 and a click on 0, headings 0, 2
        // and 5 are added to what was already selected.
        const auto from = std::find(rows.begin(), rows.end(), Current);
        const auto to = std::find(rows.begin(), rows.end(), heading);
        if (from == rows.end() || to == rows.end()) {
            // Without a current heading on a row the range has no start: the row alone is selected.
            SetSelected(heading, true);
            break;
        }
        for (auto it = std::min(from, to); it <= std::max(from, to); ++it)
            SetSelected(*it, true);
        break;
    }
    case TClickKind::Plain:
        // Leaves nothing selected and does not mark the clicked heading; with an empty selection,
        // FollowCurrent then selects whatever Current is at that time.
        ClearSelection();
        break;
    }
}

void TDocMapItems::FollowCurrent(bool refreshing)
{
    if (Current < 0)
        return;
    // A selection of two or more headings is never touched here, so it survives the caret moving
    // to another heading. A single one moves along only when refreshing.
    const int32_t selected = CountSelected();
    if (selected == 0) {
        SetSelected(Current, true);
    } else if (selected == 1 && refreshing) {
        ClearSelection();
        SetSelected(Current, true);
    }
}

std::vector<int32_t> TDocMapItems::AffectedHeadings() const
{
    std::vector<int32_t> affected;
    int32_t branchLevel = -1;
    for (size_t i = 0; i < Items.size(); ++i) {
        const int32_t heading = int32_t(i);
        // Headings inside a collapsed selected branch are taken whatever their own marks, and only
        // once. With levels 0, 1, 2, 0 and heading 0 selected and collapsed, the result is 0, 1,
        // 2; were heading 0 expanded, it would be 0 alone. The result stays in document order.
        if (branchLevel >= 0 && Items[i].Level > branchLevel) {
            affected.push_back(heading);
            continue;
        }
        branchLevel = -1;
        if (IsSelected(heading)) {
            affected.push_back(heading);
            if (IsCollapsed(heading))
                branchLevel = Items[i].Level;
        }
    }
    return affected;
}

std::u16string TDocMapItems::OutlineText(int32_t levelFilter) const
{
    const std::vector<int32_t> rows = ListedRows(levelFilter);
    if (rows.empty())
        return NoHeadings;
    std::u16string text;
    for (int32_t row : rows) {
        if (!text.empty())
            text += u"\r\n";
        // A level 0 heading "A" followed by a level 1 heading "B" gives "A", CR LF, tab, "B".
        text.append(size_t(Items[size_t(row)].Level), u'\t');
        text += Items[size_t(row)].Text;
    }
    return text;
}

// ---- per-document lists

/// The lists by the documents' construction numbers, which are never reused: a list left behind by
/// a document that went can never be taken for another document's.
static std::map<uint32_t, std::unique_ptr<TDocMapItems>>& Lists()
{
    static std::map<uint32_t, std::unique_ptr<TDocMapItems>> lists;
    return lists;
}

int32_t MapParagraphOfCaret(model::TDoc& doc)
{
    // While a header or footer is edited the caret is not in the main text, so the edited page
    // decides; if the layout knows no main paragraphs for it, the caret position saved in the
    // editing state serves.
    if (editing::IsEditingHeaderFooter(doc)) {
        const editing::TEditingState& state = editing::State(doc);
        int32_t first = -1;
        int32_t last = -1;
        if (editing::FieldLayoutFacts().MainParagraphsOfPage(doc, state.EditedPage, first, last))
            return first;
        return state.SavedCaret.Paragraph;
    }
    const int32_t paragraph = doc.Select().CurrentParagraphIndex();
    // An index outside the document goes back unchanged, before it could be used to ask for a
    // story.
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return paragraph;
    const model::TStory story = doc.StoryOfParagraph(paragraph);
    if (story != model::TStory::Footnotes && story != model::TStory::Endnotes)
        return paragraph;
    // Finds the note whose range covers the caret's paragraph; its partner field is the mark in
    // the text. A note without a partner is passed over, and when none fits the caret's own
    // paragraph is returned.
    for (const std::unique_ptr<model::TField>& field : doc.Fields().All()) {
        if (field->Kind != model::ObjectKind::Note || !field->Partner)
            continue;
        const model::TDocRange range = editing::GetFieldRange(doc, *field);
        if (range.Start.Paragraph <= paragraph && paragraph <= range.End.Paragraph)
            return editing::GetFieldStart(doc, *field->Partner).Paragraph;
    }
    return paragraph;
}

TDocMapItems& HeadingListOf(model::TDoc& doc)
{
    // Builds only when there is no list yet and does not look at the stale flag; refreshing is
    // UpdateHeadingList's task. The returned reference ends when that function replaces the list
    // or ForgetHeadingList erases it.
    std::unique_ptr<TDocMapItems>& list = Lists()[doc.ConstructionNumber()];
    if (!list) {
        list = std::make_unique<TDocMapItems>(TDocMapItems::Build(doc));
        doc.SetStateFlag(model::TStateFlag::DocumentMapStale, false);
    }
    return *list;
}

bool UpdateHeadingList(model::TDoc& doc)
{
    std::unique_ptr<TDocMapItems>& list = Lists()[doc.ConstructionNumber()];
    if (list && !doc.GetStateFlag(model::TStateFlag::DocumentMapStale))
        return false;
    // Cleared before the comparison, so a change that leaves the headings alone, such as typing in
    // body text, costs one rebuild and not one at each call.
    doc.SetStateFlag(model::TStateFlag::DocumentMapStale, false);
    TDocMapItems fresh = TDocMapItems::Build(doc);
    if (list && list->SameHeadings(fresh))
        return false;
    // The scroll position carries over, but Current does not: it is an index into the old items
    // and could name another heading in the new ones. The caller has to set it again.
    if (list) {
        fresh.HorizontalScroll = list->HorizontalScroll;
        fresh.TopRow = list->TopRow;
        fresh.Current = -1;
    }
    list = std::make_unique<TDocMapItems>(std::move(fresh));
    return true;
}

void ForgetHeadingList(model::TDoc& doc)
{
    // Has to run while the document still exists: its number is read here, and a list left in the
    // map would keep a pointer that ClearAllMapSelections follows.
    Lists().erase(doc.ConstructionNumber());
}

void ClearAllMapSelections()
{
    for (auto& [number, list] : Lists())
        if (list)
            list->ClearSelection();
}

// ---- what the map does to the document

void GoToHeading(model::TDoc& doc, const TDocMapItem& item)
{
    if (item.Paragraph < 0 || item.Paragraph >= doc.ParagraphCount())
        return;
    if (editing::IsEditingHeaderFooter(doc))
        editing::LeaveHeaderFooterEditing(doc);
    {
        // The flag holds only for the caret move; the closing brace ends it before the view
        // scrolls to the new place.
        model::TStateFlagScope keep(doc, model::TStateFlag::NoSelectionRepaint);
        model::MakePosition(item.Paragraph, 0, doc.Select().Caret);
        doc.Select().ClearSelection(0);
    }
    layout::ScrollCaretIntoView(doc, 1);
    editing::PlaceCaret(doc);
}

/// A paragraph that ends a heading's block: one with a heading style, or one the map lists.
static bool EndsBlock(model::TDoc& doc, int32_t paragraph, int32_t levelFilter)
{
    // A heading style ends the block at any level, while a level set directly on a paragraph
    // counts only within the filter: with filter 2, an unstyled level 3 paragraph travels with the
    // block above it.
    const model::TPar& par = *doc.Paragraph(paragraph);
    if (const model::TStyle* style = par.GetStyle(); style && style->IsHeading())
        return true;
    return par.Format().OutlineLevel <= levelFilter;
}

bool MoveHeadingBlocks(model::TDoc& doc, const TDocMapItems& list, const std::vector<int32_t>& rows,
                       int32_t dropRow, int32_t levelFilter)
{
    const std::vector<int32_t> affected = list.AffectedHeadings();
    if (affected.empty() || dropRow < 0 || dropRow > int32_t(rows.size()))
        return false;
    const int32_t storyFirst = doc.FirstParagraphOfStory(model::TStory::Main);
    const int32_t storyEnd = storyFirst + doc.StoryParagraphCount(model::TStory::Main);
    // The blocks are kept as their paragraphs, not their indices: every move shifts indices, a
    // paragraph object stays itself.
    struct TBlock {
        model::TPar* First;
        int32_t Count;
    };
    std::vector<TBlock> blocks;
    for (int32_t heading : affected) {
        const int32_t start = list.Items[size_t(heading)].Paragraph;
        // Checked before the undo step opens, so one heading outside the main text refuses the
        // whole move with the document untouched.
        if (start < storyFirst || start >= storyEnd)
            return false;
        int32_t end = start + 1;
        while (end < storyEnd && !EndsBlock(doc, end, levelFilter))
            ++end;
        if (!blocks.empty()) {
            // A nested affected heading already travels inside the block before it.
            const int32_t previous = blocks.back().First->GetIndex();
            if (start < previous + blocks.back().Count)
                continue;
        }
        blocks.push_back(TBlock{doc.Paragraph(start), end - start});
    }
    // Null stands for the end of the main text. Like the blocks, the target is held as a paragraph
    // so that earlier moves cannot shift it.
    model::TPar* target = dropRow < int32_t(rows.size())
                              ? doc.Paragraph(list.Items[size_t(rows[size_t(dropRow)])].Paragraph)
                              : nullptr;
    // The last paragraph of the main text ends its last section: blocks never go after it.
    model::TPar* storyLast = doc.Paragraph(storyEnd - 1);
    const bool lastEndsSection = storyLast->GetEndedSection() != nullptr;

    editing::TEditActionScope action(doc, editing::TEditAction::MoveParagraphs);
    model::TPar* firstMoved = nullptr;
    for (const TBlock& block : blocks) {
        // Indices are read anew for each block because the previous move changed them. Inserting
        // each block before the same target keeps the blocks in their order.
        const int32_t start = block.First->GetIndex();
        const int32_t storyEndNow =
            doc.FirstParagraphOfStory(model::TStory::Main) + doc.StoryParagraphCount(model::TStory::Main);
        int32_t targetIndex = target ? target->GetIndex() : storyEndNow;
        // A block of 2 paragraphs at index 5 stays put for targets 5, 6 and 7.
        if (start <= targetIndex && targetIndex <= start + block.Count) {
            // On its own place or right after it: the block stays and the next goes after it.
            target = start + block.Count < storyEndNow ? doc.Paragraph(start + block.Count) : nullptr;
            continue;
        }
        if (!target && lastEndsSection) {
            // After the last row: the section-ending last paragraph stays last.
            if (start + block.Count == storyEndNow)
                continue;
            // Aims just before the last paragraph: if the text ends with paragraph 9, the block is
            // inserted at 9 and that paragraph still closes the section.
            targetIndex = storyEndNow - 1;
            if (start <= targetIndex && targetIndex <= start + block.Count)
                continue;
        }
        auto move = std::make_unique<editing::TMoveParsOperation>(doc, start, block.Count, targetIndex);
        move->ChangeStory = true; // the block stays in the main text, also at its very end
        editing::RecordSubOperation(std::move(move));
        if (!firstMoved)
            firstMoved = block.First;
    }
    // The caret goes to the first block that really moved, found by its paragraph because its
    // index is new.
    if (firstMoved) {
        model::MakePosition(firstMoved->GetIndex(), 0, doc.Select().Caret);
        doc.Select().ClearSelection(0);
    }
    action.Close();
    return firstMoved != nullptr;
}

model::TFragmentPtr HeadingsFragment(model::TDoc& doc, const TDocMapItems& list, bool withBody,
                                     int32_t levelFilter)
{
    model::TFragmentPtr fragment = model::AcquireFragment();
    fragment->SetCount(0);
    const int32_t storyEnd =
        doc.FirstParagraphOfStory(model::TStory::Main) + doc.StoryParagraphCount(model::TStory::Main);
    for (int32_t heading : list.AffectedHeadings()) {
        const int32_t first = list.Items[size_t(heading)].Paragraph;
        // A heading that the document no longer reaches is skipped; the others are still
        // collected.
        if (first >= storyEnd || first >= doc.ParagraphCount())
            continue;
        int32_t last = first;
        if (withBody)
            while (last + 1 < storyEnd && !EndsBlock(doc, last + 1, levelFilter))
                ++last;
        model::TDocRange range;
        model::MakeRange(first, 0, last, doc.ParagraphLength(last), range);
        // Nested headings are not filtered out as they are in MoveHeadingBlocks, so ranges may
        // overlap until NormaliseFragment has run.
        fragment->InsertRangeAt(fragment->GetCount(), range);
    }
    doc.NormaliseFragment(*fragment);
    return fragment;
}

bool DeleteHeadings(model::TDoc& doc, const TDocMapItems& list, bool withBody, int32_t levelFilter)
{
    const model::TFragmentPtr fragment = HeadingsFragment(doc, list, withBody, levelFilter);
    if (fragment->GetCount() == 0 || model::IsFragmentEmpty(fragment.get()))
        return false;
    editing::actions::DeleteRange(doc, *fragment);
    return true;
}

bool SelectHeadings(model::TDoc& doc, const TDocMapItems& list, bool withBody, int32_t levelFilter)
{
    const model::TFragmentPtr fragment = HeadingsFragment(doc, list, withBody, levelFilter);
    if (fragment->GetCount() == 0 || model::IsFragmentEmpty(fragment.get()))
        return false;
    layout::SelectSavedFragment(doc, *fragment, false);
    return true;
}

/// Gives each heading its level, as one paragraph-format undo step.
static bool SetHeadingLevels(model::TDoc& doc, const TDocMapItems& list, const std::vector<int32_t>& headings,
                             const std::vector<int32_t>& levels)
{
    // Returns before the scope opens, so a command on nothing records no undo step. `levels` runs
    // parallel to `headings` and must be as long.
    if (headings.empty())
        return false;
    editing::TEditActionScope action(doc, editing::TEditAction::FormatParagraphs);
    for (size_t i = 0; i < headings.size(); ++i) {
        const int32_t paragraph = list.Items[size_t(headings[i])].Paragraph;
        if (paragraph >= doc.ParagraphCount())
            continue;
        model::TDocRange range;
        doc.ParagraphRange(paragraph, range);
        editing::SetOutlineLevel(doc, range, levels[i]);
    }
    action.Close();
    return true;
}

int32_t ClampLevelSteps(const TDocMapItems& list, int32_t steps, int32_t levelFilter)
{
    const std::vector<int32_t> affected = list.AffectedHeadings();
    if (affected.empty())
        return 0;
    // The tightest heading sets both limits. With filter 3 and levels 1 and 3, up is 1 and down is
    // 0, so -2 becomes -1 and +1 becomes 0. A level 5 heading beyond that filter could go down 3,
    // to level 8.
    int32_t up = 8, down = 8;
    for (int32_t heading : affected) {
        const int32_t level = list.Items[size_t(heading)].Level;
        up = std::min(up, level);
        down = std::min(down, level <= levelFilter ? levelFilter - level : 8 - level);
    }
    return std::clamp(steps, -up, std::max(0, down));
}

bool ShiftHeadingLevels(model::TDoc& doc, const TDocMapItems& list, int32_t step, int32_t levelFilter)
{
    const std::vector<int32_t> affected = list.AffectedHeadings();
    std::vector<int32_t> levels;
    // All or nothing: a step that would have to be shortened for even one heading is refused. An
    // empty selection is refused here too, as its clamped step is 0.
    if (step == 0 || ClampLevelSteps(list, step, levelFilter) != step)
        return false;
    for (int32_t heading : affected)
        levels.push_back(list.Items[size_t(heading)].Level + step);
    return SetHeadingLevels(doc, list, affected, levels);
}

bool HeadingsToBodyText(model::TDoc& doc, const TDocMapItems& list)
{
    const std::vector<int32_t> affected = list.AffectedHeadings();
    // Level 9 lies just past the 0 to 8 that Build collects, so these paragraphs leave the map at
    // the next rebuild.
    return SetHeadingLevels(doc, list, affected, std::vector<int32_t>(affected.size(), 9));
}

} // namespace panels::lists
