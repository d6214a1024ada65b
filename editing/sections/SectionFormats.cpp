// Section formats, note settings, the note separator, break kinds, merging a
// section into its neighbour, the "same as previous" link of a header or
// footer and the document properties: the edit actions that change them and
// the section editing the rest of the program reaches through the registry.

#include "editing/sections/Sections.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/EditingInternal.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/InsDel.h"
#include "editing/Insertion.h"
#include "editing/lists/Lists.h"
#include "editing/paste/Paste.h"
#include "editing/sections/SectionsInternal.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/tables/Tables.h"
#include "editing/Undo.h"
#include "host/base/TMemory.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <algorithm>
#include <array>
#include <string>

namespace editing {

namespace {

constexpr int32_t SectionUnset = int32_t(0x80000000);

/// Which note stories show a separator line.
class TNoteSeparatorOperation final : public TSubOperation {
public:
    TNoteSeparatorOperation(TDoc& doc, uint8_t separators) : TSubOperation(doc), m_separators(separators) {}
    void Undo() override
    {
        std::swap(m_doc.Settings.NoteSeparators, m_separators);
        InvalidateFromParagraph(m_doc, 0);
    }

private:
    uint8_t m_separators;
};

} // namespace

/// The post-actions of a change that keeps caret and selection.
static void KeepCaretAndSelection(TDoc& doc)
{
    model::TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
}

void ChangeSectionHeaders(TDoc& doc, TSection& section, const std::array<TField*, 6>& containers)
{
    RecordSubOperation(std::make_unique<TChangeSectHeadersOperation>(doc, section, containers));
}

/// Column records of equal width over the text width of the section's page.
static void MakeEqualColumns(TDoc& doc, const TSection& section, model::TSectionFormat& format)
{
    const TSection* page = doc.Sections().PageSectionOfParagraph(section.FirstParagraph);
    const model::TPageParams& params = (page ? page : &section)->PageParams;
    model::TSectionFormat equal = format;
    equal.EqualColumns = 1;
    const int count = std::clamp(format.ColumnCount, 1, model::MaxColumns);
    for (int c = 0; c < count; ++c) {
        model::TColumnGeometry geometry;
        model::GetColumnGeometry(equal, params, c, geometry);
        format.Columns[size_t(c)].Width = geometry.Width;
        format.Columns[size_t(c)].SpaceAfter = c < count - 1 ? geometry.Gap : 0;
    }
}

/// The new format of one section for a format record whose unset parts keep
/// the section's own.
static model::TSectionFormat MergedSectionFormat(TDoc& doc, const TSection& section,
                                                 const model::TSectionFormat& given)
{
    const model::TSectionFormat& own = section.Format;
    const bool countUnset = given.ColumnCount == SectionUnset;
    model::TSectionFormat format = countUnset ? own : given;
    if (given.EqualColumns == SectionUnset)
        format.EqualColumns = own.EqualColumns;
    else if (given.EqualColumns == -1) {
        if (own.ColumnCount < 2 || !own.EqualColumns) {
            MakeEqualColumns(doc, section, format);
            format.EqualColumns = 0;
        } else
            format.EqualColumns = 1;
    } else {
        // Switching equal widths off starts from the equal columns shown.
        if (countUnset && given.EqualColumns == 0 && own.EqualColumns)
            MakeEqualColumns(doc, section, format);
        format.EqualColumns = given.EqualColumns;
    }
    format.LineBetween = given.LineBetween == SectionUnset ? own.LineBetween : given.LineBetween;
    if (int32_t(given.BreakKind) == -1 || int32_t(given.BreakKind) == SectionUnset)
        format.BreakKind = own.BreakKind;
    else
        format.BreakKind = given.BreakKind;
    format.ColumnCount = std::clamp(format.ColumnCount, 1, model::MaxColumns);
    return format;
}

void FormatSections(TDoc& doc, const TDocRange& range, const model::TSectionFormat& format)
{
    doc.Sections().UpdateSectionRanges();
    std::vector<TSection*> sections = doc.Sections().GetSectionsOfRange(range);
    if (sections.empty())
        return;
    std::vector<model::TSectionFormat> formats;
    formats.reserve(sections.size());
    for (const TSection* section : sections)
        formats.push_back(MergedSectionFormat(doc, *section, format));
    RecordSubOperation(std::make_unique<TFormatSectOperation>(
        doc, std::move(sections), false, std::move(formats), std::vector<std::pair<uint8_t, int32_t>>{}));
    KeepCaretAndSelection(doc);
}

static bool SameNotes(const model::TNoteSettings& a, const model::TNoteSettings& b)
{
    return a.Position == b.Position && a.Restart == b.Restart && a.NumberFormat == b.NumberFormat &&
           a.Start == b.Start;
}

/// The marks of one kind of note take a format: every note's own mark in the
/// note story and every reference mark, anywhere, of a note of that kind.
static void FormatNoteMarks(TDoc& doc, int32_t story, const model::TCharFormat& format)
{
    const TStory noteStory = story == 2 ? TStory::Endnotes : TStory::Footnotes;
    const uint8_t noteKind = story == 2 ? 1 : 0;
    std::vector<TField*> marks;
    for (const auto& field : doc.Fields().All()) {
        if (field->Kind == model::ObjectKind::NoteReference && field->NoteKind == noteKind)
            marks.push_back(field.get());
        else if (field->Kind == model::ObjectKind::NoteMark)
            marks.push_back(field.get());
    }
    model::TCompoundFragment fragment;
    for (TField* mark : marks) {
        const TDocRange range = GetFieldRange(doc, *mark);
        if (range.Start.Paragraph < 0 || range.End.Paragraph >= doc.ParagraphCount() ||
            (range.Start.Paragraph == range.End.Paragraph && range.Start.Offset >= range.End.Offset))
            continue;
        if (mark->Kind == model::ObjectKind::NoteMark &&
            doc.StoryOfParagraph(range.Start.Paragraph) != noteStory)
            continue;
        fragment.InsertRangeAt(fragment.GetCount(), range);
    }
    if (fragment.GetCount() > 0)
        FormatCharacters(doc, fragment, format);
}

void FormatNotes(TDoc& doc, const TDocRange& range, const TSection& notes,
                 const model::TNoteMarkFormats* marks)
{
    // A mark format that is all zero (none given) leaves that kind's marks alone.
    const model::TCharFormat none{};
    std::array<model::TCharFormat, 2> markFormats{doc.Settings.FootnoteReferenceFormat,
                                                  doc.Settings.EndnoteReferenceFormat};
    bool marksChange = false;
    if (marks) {
        const model::TCharFormat* given[2] = {&marks->Footnote, &marks->Endnote};
        for (int32_t story = 1; story <= 2; ++story) {
            const model::TCharFormat& format = *given[story - 1];
            if (model::SameCharFormat(format, none) ||
                model::SameCharFormat(format, markFormats[size_t(story - 1)]))
                continue;
            FormatNoteMarks(doc, story, format);
            markFormats[size_t(story - 1)] = format;
            marksChange = true;
        }
    }
    doc.Sections().UpdateSectionRanges();
    std::vector<TSection*> sections = doc.Sections().GetSectionsOfRange(range);
    bool changes = marksChange;
    std::vector<std::pair<model::TNoteSettings, model::TNoteSettings>> settings;
    for (const TSection* section : sections) {
        settings.emplace_back(notes.Footnotes, notes.Endnotes);
        changes = changes || !SameNotes(section->Footnotes, notes.Footnotes) ||
                  !SameNotes(section->Endnotes, notes.Endnotes);
    }
    if (!changes)
        return;
    RecordSubOperation(std::make_unique<TFormatNotesOperation>(doc, std::move(sections), std::move(settings),
                                                               marksChange ? &markFormats : nullptr));
    KeepCaretAndSelection(doc);
}

void SetNoteSeparator(TDoc& doc, uint8_t separators)
{
    if (doc.Settings.NoteSeparators == separators)
        return;
    RecordSubOperation(std::make_unique<TNoteSeparatorOperation>(doc, separators));
    KeepCaretAndSelection(doc);
}

void SetSectionBreakKind(TDoc& doc, int32_t paragraph, model::TBreakKind kind)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return;
    const TSection* section = doc.Paragraph(paragraph)->GetEndedSection();
    if (!section || section->Format.BreakKind == kind)
        return;
    RecordSubOperation(std::make_unique<TChangeSectBreakOperation>(doc, paragraph, kind));
    model::TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Reset();
}

void AssignSectionFormat(TDoc& doc, TSection& target, TSection& source)
{
    if (&target == &source)
        return;
    doc.Sections().UpdateSectionRanges();
    // The two must be neighbours; the break that goes is the earlier one's, whichever of the
    // two takes the other's format.
    TSection& earlier = target.FirstParagraph <= source.FirstParagraph ? target : source;
    TSection& later = &earlier == &target ? source : target;
    const int32_t last = earlier.LastParagraph;
    if (last < 0 || last + 1 >= doc.ParagraphCount() || doc.Paragraph(last)->GetEndedSection() != &earlier ||
        doc.Sections().SectionOfParagraph(last + 1) != &later)
        return;
    RecordSubOperation(std::make_unique<TAssignSectOperation>(doc, target, source));
    model::TStateFlagScope flag(doc, TStateFlag::NoCaretScrolling);
    TDocPosition end;
    doc.LastCharOfParagraph(end, last);
    doc.Select().UpdateTypingFormat(end, true);
    InsertPlainText(doc, u"\r", end, 0);
    TDocPosition start;
    TDocPosition after;
    model::MakePosition(last + 1, 0, start);
    model::MakePosition(last + 1, 1, after);
    DeleteRange(doc, nullptr, start, DeleteFlag::NoNoteCleanup, after);
    model::TPostActions& post = doc.CurrentPostActions();
    model::MakePosition(last, doc.ParagraphLength(last) - 1, post.Caret);
    post.Selection->Reset();
}

void ChangeDocumentProperties(TDoc& doc, const model::TDocProperties& properties)
{
    RecordSubOperation(std::make_unique<TChangeDocPropsOperation>(doc, properties));
    KeepCaretAndSelection(doc);
}

// ---- "same as previous"

/// The section whose pages the edited header or footer is shown on.
static TSection* EditedPageSection(TDoc& doc)
{
    TEditingState& state = State(doc);
    if (!state.EditedContainer)
        return nullptr;
    if (const layout::TDocLayout* laidOut = layout::FindDocLayout(doc))
        if (state.EditedPage >= 0 && state.EditedPage < laidOut->PageCount())
            if (TSection* section = laidOut->Page(state.EditedPage)->Section)
                return section;
    doc.Sections().UpdateSectionRanges();
    const int32_t last = doc.LastParagraphOfStory(TStory::Main);
    return doc.Sections().PageSectionOfParagraph(
        std::clamp(state.SavedCaret.Paragraph, 0, std::max(0, last)));
}

/// The slot of the edited container: in the edited page's section, else in the
/// nearest earlier page-governing section that has it. `owner` is the section
/// that holds it; -1 when none does.
static int EditedSlot(TDoc& doc, TSection*& owner)
{
    TField* edited = State(doc).EditedContainer;
    owner = EditedPageSection(doc);
    for (int32_t steps = 0; owner && steps <= doc.Sections().Count(); ++steps) {
        for (int slot = 0; slot < model::HeaderFooterSlot::Count; ++slot)
            if (owner->HeadersFooters[size_t(slot)] == edited)
                return slot;
        if (owner->FirstParagraph <= 0)
            break;
        owner = doc.Sections().PageSectionOfParagraph(owner->FirstParagraph - 1);
    }
    owner = nullptr;
    return -1;
}

bool IsSameAsPrevious(TDoc& doc)
{
    TSection* owner = nullptr;
    const int slot = EditedSlot(doc, owner);
    return slot >= 0 && owner != EditedPageSection(doc);
}

/// The offset of the run's last paragraph mark (the run's size when none).
static size_t LastParagraphMark(const host::TMemory& run)
{
    const uint8_t* d = run.Data();
    size_t mark = run.Size();
    for (size_t at = 0; at + model::CharBytes <= run.Size();) {
        if (model::IsCodeAt(d + at)) {
            at += model::CodeBytes;
            continue;
        }
        const uint16_t c = model::ReadWord(d + at);
        if (c == model::RunFormatMark) {
            at += model::CharBytes + sizeof(model::TParFormat);
            continue;
        }
        if (c == model::RunParagraphMark)
            mark = at;
        at += model::CharBytes;
    }
    return mark;
}

/// A copy of the edited header or footer in a new container at the start of
/// the header and footer story; nullptr when it could not be made.
static TField* CopyEditedContainer(TDoc& doc, TField& edited)
{
    const TDocRange range = GetFieldRange(doc, edited);
    model::TCompoundFragment fragment;
    fragment.SetSingleRange(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph, range.End.Offset);
    std::string rich;
    if (!Services().Writer().WriteRichText(doc, fragment, 0x400, 0, rich))
        return nullptr;
    TDoc scratch(model::TDocKind::WithoutWindow);
    scratch.Fields().BookmarkNames() = doc.Fields().BookmarkNames();
    scratch.SetStateFlag(TStateFlag::ContentForHeaderFooter, true);
    scratch.SetStateFlag(TStateFlag::LoadingForInsertion, true);
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rich.data(), rich.size());
    if (!model::Services().Files().LoadDocument(scratch, options))
        return nullptr;
    const int32_t count = scratch.StoryParagraphCount(TStory::Main);
    host::TMemory run;
    TRunObjects objects;
    InsertDocumentContent(doc, scratch, count, run, objects);
    if (run.Size() == 0)
        return nullptr;
    TField* container = model::NewFieldOfKind(doc, model::ObjectKind::Container);
    const int32_t handle = int32_t(uint32_t(container->Handle()));
    model::InsertRunCode(run, LastParagraphMark(run), model::CodeType::ObjectClose, handle);
    model::InsertRunCode(run, 0, model::CodeType::ObjectOpen, handle);
    TDocPosition at;
    model::MakePosition(doc.FirstParagraphOfStory(TStory::HeadersFooters), 0, at);
    model::TStateFlagScope flag(doc, TStateFlag::InsertingAtStoryStart);
    if (doc.StoryParagraphCount(TStory::HeadersFooters) > 0)
        doc.Select().UpdateTypingFormat(at, true);
    InsertRun(doc, run, at, 0, TStory::HeadersFooters, count, &objects);
    return container;
}

TField* CreateSectionHeaderFooter(TDoc& doc, TSection& section, int slot, bool copyEarlier)
{
    if (slot < 0 || slot >= model::HeaderFooterSlot::Count || section.HeadersFooters[size_t(slot)])
        return nullptr;
    TEditActionScope action(doc, TEditAction::FormatSections);
    doc.Sections().UpdateSectionRanges();
    TField* made = nullptr;
    // Sections in document order by their number.
    auto numbered = [&doc](int32_t number) -> TSection* {
        for (int32_t i = 0; i < doc.Sections().Count(); ++i)
            if (doc.Sections().At(i)->Number == number)
                return doc.Sections().At(i);
        return nullptr;
    };
    if (copyEarlier)
        for (int32_t number = section.Number - 1; number >= 0 && !made; --number)
            if (TSection* earlier = numbered(number))
                if (TField* field = earlier->HeadersFooters[size_t(slot)])
                    made = CopyEditedContainer(doc, *field);
    if (!made)
        made = InsertEmptyContainer(doc, slot);
    std::array<TField*, 6> containers = section.HeadersFooters;
    containers[size_t(slot)] = made;
    ChangeSectionHeaders(doc, section, containers);
    if (TSection* first = numbered(0)) {
        std::array<TField*, 6> firsts = first->HeadersFooters;
        bool missing = false;
        for (int s = model::HeaderFooterSlot::Count - 1; s >= 0; --s)
            if (!firsts[size_t(s)]) {
                firsts[size_t(s)] = InsertEmptyContainer(doc, s);
                missing = true;
            }
        if (missing)
            ChangeSectionHeaders(doc, *first, firsts);
    }
    return made;
}

void DeleteSectionHeaderFooter(TDoc& doc, TSection& section, int slot)
{
    if (slot < 0 || slot >= model::HeaderFooterSlot::Count)
        return;
    TField* field = section.HeadersFooters[size_t(slot)];
    if (!field)
        return;
    TEditActionScope action(doc, TEditAction::FormatSections);
    const TDocRange range = GetFieldRange(doc, *field);
    std::array<TField*, 6> containers = section.HeadersFooters;
    containers[size_t(slot)] = nullptr;
    ChangeSectionHeaders(doc, section, containers);
    DeleteRange(doc, nullptr, range.Start, 0, range.End);
}

void ToggleSameAsPrevious(TDoc& doc)
{
    TEditingState& state = State(doc);
    TField* edited = state.EditedContainer;
    if (!edited)
        return;
    TSection* owner = nullptr;
    const int slot = EditedSlot(doc, owner);
    TSection* current = EditedPageSection(doc);
    if (slot < 0 || !current)
        return;
    if (owner != current) {
        TField* copy = CopyEditedContainer(doc, *edited);
        if (!copy)
            return;
        std::array<TField*, 6> containers = current->HeadersFooters;
        containers[size_t(slot)] = copy;
        ChangeSectionHeaders(doc, *current, containers);
        state.EditedContainer = copy;
    } else {
        std::array<TField*, 6> containers = current->HeadersFooters;
        containers[size_t(slot)] = nullptr;
        ChangeSectionHeaders(doc, *current, containers);
        const TDocRange range = GetFieldRange(doc, *edited);
        // The next section in charge shows its container while the old one goes.
        TField* previous = nullptr;
        if (current->FirstParagraph > 0)
            for (TSection* s = doc.Sections().PageSectionOfParagraph(current->FirstParagraph - 1);
                 s && !previous;) {
                previous = s->HeadersFooters[size_t(slot)];
                if (previous || s->FirstParagraph <= 0)
                    break;
                s = doc.Sections().PageSectionOfParagraph(s->FirstParagraph - 1);
            }
        state.EditedContainer = previous;
        DeleteRange(doc, nullptr, range.Start, 0, range.End);
        if (!previous) {
            state.EditedPage = -1;
            return;
        }
    }
    model::TPostActions& post = doc.CurrentPostActions();
    post.Caret = GetFieldRange(doc, *state.EditedContainer).Start;
    post.Caret.Offset = 0;
    post.Selection->Reset();
}

// ---- page setups, section formats and note settings applied to a scope

namespace {

/// What one of the three commands does to each target range, and the kind of
/// its operation.
struct TSectionChange {
    explicit TSectionChange(model::TOperationKind kind) : Kind(kind) {}
    virtual ~TSectionChange() = default;
    /// Applies the change to a target range; `touched` are the sections it covers.
    virtual void Apply(TDoc& doc, const TDocRange& target, const std::vector<TSection*>& touched) = 0;
    /// Runs once every target range is done; `touched` holds every section covered.
    virtual void Finish(TDoc&, std::vector<TSection*>&) {}
    const model::TOperationKind Kind;
};

/// The critical change and the undo operation of one application. Closed, the
/// operation is committed (with its post-actions when the document has a
/// window) when it holds changes, else discarded; while an exception passes
/// it comes off the stack uncommitted. The critical change ends on every path.
class TSectionOperation {
public:
    TSectionOperation(TDoc& doc, model::TOperationKind kind)
        : m_doc(doc), m_critical(doc), m_kind(kind),
          m_operation(BeginOperation(doc, model::TOperationKind::Command))
    {
    }
    ~TSectionOperation()
    {
        if (m_operation)
            PopOperation(m_doc);
    }
    TSectionOperation(const TSectionOperation&) = delete;
    TSectionOperation& operator=(const TSectionOperation&) = delete;
    /// True when the operation held changes.
    bool Close()
    {
        std::unique_ptr<TOperation> operation = std::move(m_operation);
        PopOperation(m_doc);
        operation->Kind = m_kind;
        const bool changed = operation->SubOperationCount() > 0;
        if (changed && m_doc.Window()) {
            operation->TakeEndSnapshot();
            ApplyPostActions(m_doc);
            CommitOperation(m_doc, std::move(operation));
        } else if (!m_doc.Window())
            m_doc.CurrentPostActions().Reset();
        return changed;
    }

private:
    TDoc& m_doc;
    model::TCriticalChangeScope m_critical;
    model::TOperationKind m_kind;
    std::unique_ptr<TOperation> m_operation;
};

} // namespace

static bool IsTableParagraph(const TDoc& doc, int32_t index)
{
    return index < doc.ParagraphCount() && doc.Paragraph(index)->Format().InTable == 1;
}

static TDocRange WholeMainText(const TDoc& doc)
{
    const int32_t last = doc.StoryParagraphCount(TStory::Main) - 1;
    TDocRange range;
    model::MakeRange(0, 0, last, doc.ParagraphLength(last), range);
    return range;
}

/// Inserts a continuous section break before a position (a page setup that differs
/// starts a page afterwards). Returns the range it inserted: from the position to
/// where the text that followed it starts now.
static TDocRange InsertSectionBreak(TDoc& doc, const TDocPosition& position)
{
    const std::vector<TSectionBreak> breaks{{0, model::TBreakKind::Continuous}};
    doc.Select().UpdateTypingFormat(position, true);
    InsertPlainText(doc, u"", position, 0, &breaks);
    TDocRange inserted;
    model::MakeRangeFromPositions(position, doc.Select().Caret, inserted);
    // A paragraph without text beside the break (the break's own at an item's start, or an item's
    // mark left alone after it) is no list item: the item's number or bullet stays with its text.
    const int32_t empty = position.Offset == 0 ? position.Paragraph : position.Paragraph + 1;
    if (empty < doc.ParagraphCount() && doc.ParagraphLength(empty) <= 1 &&
        model::ListOf(doc.Paragraph(empty)->Format()) != model::TListHandle::None)
        RemoveListFromParagraphs(doc, empty, empty);
    return inserted;
}

/// Widens the ends of a range that lie in tables to whole rows.
static void WidenToWholeRows(TDoc& doc, TDocRange& range)
{
    if (doc.IsInTable(range.Start.Paragraph)) {
        TDocRange row;
        doc.RowRange(range.Start.Paragraph, row);
        range.Start = row.Start;
    }
    if (doc.IsInTable(range.End.Paragraph)) {
        TDocRange row;
        doc.RowRange(range.End.Paragraph, row);
        range.End = row.End;
    }
}

/// Splits the table above a paragraph's row. Returns the range it inserted:
/// from the start of the new paragraph to the row's start, empty when the
/// table needed no split.
static TDocRange SplitTableBefore(TDoc& doc, int32_t paragraph)
{
    const TDocRange split = SplitTableAt(doc, paragraph);
    if (model::IsRangeEmpty(split))
        return split;
    TDocRange inserted;
    model::MakeRange(split.Start.Paragraph, 0, split.Start.Paragraph + 1, 0, inserted);
    return inserted;
}

// Moves the ranges of a fragment past what was inserted at the start of `inserted`.
static void ShiftPastInsertion(model::TCompoundFragment& fragment, const TDocRange& inserted)
{
    TDocRange nothing;
    model::MakeRangeFromPositions(inserted.Start, inserted.Start, nothing);
    fragment.AdjustForReplace(nothing, inserted);
}

/// The ranges to walk: the prepared selection for the selection scopes, else one pass.
static model::TFragmentPtr RangesOfScope(TDoc& doc, model::TApplyTo scope, const TDocRange* explicitRange)
{
    if (explicitRange)
        return model::AcquireFragment();
    if (scope == model::TApplyTo::SelectedSections)
        return model::CloneFragment(doc.Select().Ranges());
    if (scope != model::TApplyTo::Selection)
        return model::AcquireFragment();
    // The selection as whole table rows; it is cleared, since breaks go into its text.
    model::TFragmentPtr ranges = model::CloneFragment(doc.Select().Ranges());
    for (int32_t i = 0; i < ranges->GetCount(); ++i)
        WidenToWholeRows(doc, ranges->GetRange(i));
    ranges->Normalise();
    doc.Select().Ranges().Reset();
    return ranges;
}

/// From the caret to the end of the main text, after a break at the caret.
static TDocRange TargetFromCaret(TDoc& doc)
{
    // The caret as an empty range whose end follows its paragraph.
    model::TFragmentPtr caret =
        model::AcquireFragmentOfRange(TDocRange{doc.Select().Caret, doc.Select().Caret});
    TDocPosition& at = caret->GetRange(0).End;
    if (IsTableParagraph(doc, at.Paragraph))
        ShiftPastInsertion(*caret, SplitTableBefore(doc, at.Paragraph));
    const TSection* section = doc.Sections().SectionOfParagraph(at.Paragraph);
    if (at.Paragraph != section->FirstParagraph || at.Offset != 0)
        at = InsertSectionBreak(doc, at).End;
    TDocRange target = WholeMainText(doc);
    target.Start = at;
    return target;
}

/// A selected range with breaks around it; the other ranges follow their text. A range in a table
/// takes whole rows: the table splits above and below them and the breaks go into the paragraphs
/// between the pieces, since a section cannot end in a cell.
static TDocRange TargetOfSelectedRange(TDoc& doc, model::TCompoundFragment& ranges, int32_t index)
{
    // The ranges still to be formatted follow their text while breaks and table
    // splits go into the document.
    TDocRange& range = ranges.GetRange(index);
    TDocPosition startBreak = range.Start;
    if (IsTableParagraph(doc, range.Start.Paragraph)) {
        const TDocRange inserted = SplitTableBefore(doc, range.Start.Paragraph);
        ShiftPastInsertion(ranges, inserted);
        if (model::SamePosition(range.Start, inserted.Start))
            range.Start = inserted.End;
        startBreak = inserted.Start;
    }
    const TSection* startSection = doc.Sections().SectionOfParagraph(range.Start.Paragraph);
    if (!IsTableParagraph(doc, startBreak.Paragraph) &&
        (startBreak.Paragraph != startSection->FirstParagraph || startBreak.Offset != 0)) {
        const TDocRange inserted = InsertSectionBreak(doc, startBreak);
        ShiftPastInsertion(ranges, inserted);
        if (model::SamePosition(range.Start, startBreak))
            range.Start = inserted.End;
    }
    TDocPosition endBreak = range.End;
    if (IsTableParagraph(doc, range.End.Paragraph) &&
        range.End.Paragraph + 1 < doc.StoryParagraphCount(TStory::Main)) {
        // The break goes below the last selected row: between two pieces of the table, or
        // before the paragraph that follows it.
        const int32_t below = range.End.Paragraph + 1;
        model::MakePosition(below, 0, endBreak);
        if (IsTableParagraph(doc, below)) {
            const TDocRange inserted = SplitTableBefore(doc, below);
            ShiftPastInsertion(ranges, inserted);
            endBreak = inserted.Start;
        }
    }
    const TSection* endSection = doc.Sections().SectionOfParagraph(range.End.Paragraph);
    bool reachesEnd = endSection->RangeReachesEnd(range);
    if (!reachesEnd && model::SamePosition(endBreak, range.End) &&
        !IsTableParagraph(doc, endBreak.Paragraph) &&
        endBreak.Offset >= doc.ParagraphLength(endBreak.Paragraph) - 1) {
        // A range that ends with its paragraph's text ends after the paragraph: the break goes in
        // before the next paragraph, which keeps its text whole, or (ahead of a table, where no
        // break can go) before the paragraph's mark.
        if (endBreak.Paragraph >= endSection->LastParagraph)
            reachesEnd = true;
        else if (!IsTableParagraph(doc, endBreak.Paragraph + 1))
            model::MakePosition(endBreak.Paragraph + 1, 0, endBreak);
        else
            endBreak.Offset = doc.ParagraphLength(endBreak.Paragraph) - 1;
    }
    if (!reachesEnd && !IsTableParagraph(doc, endBreak.Paragraph)) {
        // The range ends where its break goes in.
        const TDocPosition end = range.End;
        ShiftPastInsertion(ranges, InsertSectionBreak(doc, endBreak));
        range.End = end;
    }
    doc.Select().Caret = range.Start;
    return range;
}

static TDocRange TargetOfScope(TDoc& doc, model::TApplyTo scope, model::TCompoundFragment& ranges,
                               int32_t index)
{
    switch (scope) {
    case model::TApplyTo::WholeDocument:
        return WholeMainText(doc);
    case model::TApplyTo::FromHere:
        return TargetFromCaret(doc);
    case model::TApplyTo::Selection:
        return TargetOfSelectedRange(doc, ranges, index);
    case model::TApplyTo::ThisSection: {
        const TSection* section = doc.Sections().SectionOfParagraph(doc.Select().Caret.Paragraph);
        TDocRange target;
        model::MakeRange(section->FirstParagraph, 0, section->FirstParagraph, 0, target);
        return target;
    }
    case model::TApplyTo::SelectedSections:
    default:
        return ranges.GetRange(index);
    }
}

static bool ApplySectionChange(TDoc& doc, model::TApplyTo scope, const TDocRange* explicitRange,
                               TSectionChange& change)
{
    TSectionOperation operation(doc, change.Kind);
    model::TFragmentPtr ranges = RangesOfScope(doc, scope, explicitRange);
    std::vector<TSection*> allTouched;
    for (int32_t i = 0; i < ranges->GetCount(); ++i) {
        const TDocRange target = explicitRange ? *explicitRange : TargetOfScope(doc, scope, *ranges, i);
        const std::vector<TSection*> touched = doc.Sections().GetSectionsOfRange(target);
        for (TSection* s : touched)
            if (std::find(allTouched.begin(), allTouched.end(), s) == allTouched.end())
                allTouched.push_back(s);
        change.Apply(doc, target, touched);
    }
    change.Finish(doc, allTouched);
    return operation.Close();
}

/// The break that ends a section becomes a new-page break.
static void BreakToNewPage(TDoc& doc, TSection& section)
{
    const int32_t paragraph = section.LastParagraph;
    if (paragraph >= 0 && paragraph < doc.ParagraphCount() &&
        doc.Paragraph(paragraph)->GetEndedSection() == &section &&
        section.Format.BreakKind != model::TBreakKind::NewPage)
        RecordSubOperation(
            std::make_unique<TChangeSectBreakOperation>(doc, paragraph, model::TBreakKind::NewPage));
}

/// Sections whose pages change start pages of their own: the continuous breaks
/// before the first of them and after the last become new-page breaks.
static void StartPagesAroundSections(TDoc& doc, std::vector<TSection*>& touched)
{
    if (touched.empty())
        return;
    doc.Sections().UpdateSectionRanges();
    std::sort(touched.begin(), touched.end(),
              [](const TSection* a, const TSection* b) { return a->FirstParagraph < b->FirstParagraph; });
    const TSection* first = touched.front();
    if (first->FirstParagraph > 0) {
        TSection* before = doc.Sections().SectionOfParagraph(first->FirstParagraph - 1);
        if (before != first && before->Format.BreakKind == model::TBreakKind::Continuous)
            BreakToNewPage(doc, *before);
    }
    TSection* last = touched.back();
    const int32_t lastOfText = doc.StoryParagraphCount(TStory::Main) - 1;
    if (doc.Sections().SectionOfParagraph(lastOfText) != last &&
        last->Format.BreakKind == model::TBreakKind::Continuous)
        BreakToNewPage(doc, *last);
}

static bool PageSetupChanges(const model::TPageParams& a, const model::TPageParams& b)
{
    return a.PaperWidth != b.PaperWidth || a.PaperHeight != b.PaperHeight || a.Orientation != b.Orientation ||
           a.LeftMargin != b.LeftMargin || a.RightMargin != b.RightMargin || a.TopMargin != b.TopMargin ||
           a.BottomMargin != b.BottomMargin || a.HeaderDistance != b.HeaderDistance ||
           a.FooterDistance != b.FooterDistance || a.TitlePage != b.TitlePage;
}

bool ApplyPageSetup(TDoc& doc, model::TApplyTo scope, const model::TPageParams& params,
                    const TDocRange* explicitRange)
{
    struct TPageSetupChange final : TSectionChange {
        explicit TPageSetupChange(const model::TPageParams& params)
            : TSectionChange(model::TOperationKind::PageSetup), Params(params)
        {
        }
        void Apply(TDoc& doc, const TDocRange& target, const std::vector<TSection*>& touched) override
        {
            for (const TSection* s : touched)
                PageChanged = PageChanged || PageSetupChanges(s->PageParams, Params);
            ChangePageSetup(doc, target, Params);
        }
        // A different page needs a page of its own.
        void Finish(TDoc& doc, std::vector<TSection*>& touched) override
        {
            if (PageChanged)
                StartPagesAroundSections(doc, touched);
        }
        const model::TPageParams& Params;
        bool PageChanged = false;
    } change(params);
    return ApplySectionChange(doc, scope, explicitRange, change);
}

bool ApplySectionFormat(TDoc& doc, model::TApplyTo scope, const model::TSectionFormat& format,
                        const TDocRange* explicitRange)
{
    struct TFormatChange final : TSectionChange {
        explicit TFormatChange(const model::TSectionFormat& format)
            : TSectionChange(model::TOperationKind::SectionFormat), Format(format)
        {
        }
        void Apply(TDoc& doc, const TDocRange& target, const std::vector<TSection*>&) override
        {
            FormatSections(doc, target, Format);
        }
        const model::TSectionFormat& Format;
    } change(format);
    return ApplySectionChange(doc, scope, explicitRange, change);
}

bool ApplyNoteSettings(TDoc& doc, model::TApplyTo scope, const TSection& notes,
                       const model::TNoteMarkFormats* marks, const TDocRange* explicitRange)
{
    struct TNotesChange final : TSectionChange {
        TNotesChange(const TSection& notes, const model::TNoteMarkFormats* marks)
            : TSectionChange(model::TOperationKind::NoteSettings), Notes(notes), Marks(marks)
        {
        }
        void Apply(TDoc& doc, const TDocRange& target, const std::vector<TSection*>&) override
        {
            FormatNotes(doc, target, Notes, Marks);
        }
        const TSection& Notes;
        const model::TNoteMarkFormats* Marks;
    } change(notes, marks);
    return ApplySectionChange(doc, scope, explicitRange, change);
}

// ---- the actions

void actions::FormatSections(TDoc& doc, const model::TSectionFormat& format, const TDocRange* given)
{
    TEditActionScope action(doc, TEditAction::FormatSections);
    TDocRange range;
    if (given)
        range = *given;
    else if (doc.Select().HasSelection())
        model::MakeRangeFromPositions(doc.Select().Ranges().GetRange(0).Start,
                                      doc.Select().Ranges().LastRange().End, range);
    else
        model::MakeRangeFromPositions(doc.Select().Caret, doc.Select().Caret, range);
    editing::FormatSections(doc, range, format);
}

void actions::ToggleSameAsPrevious(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::HeaderFooterSameAsPrevious);
    editing::ToggleSameAsPrevious(doc);
}

void actions::AssignSectionFormat(TDoc& doc, TSection& target, TSection& source)
{
    TEditActionScope action(doc, TEditAction::AssignSectionFormat);
    if (doc.Sections().OwnsSection(target.Handle()) && doc.Sections().OwnsSection(source.Handle()))
        editing::AssignSectionFormat(doc, target, source);
}

void actions::ChangeDocumentProperties(TDoc& doc, const model::TDocProperties& properties)
{
    TEditActionScope action(doc, TEditAction::DocumentProperties);
    editing::ChangeDocumentProperties(doc, properties);
}

void actions::SetNoteSeparator(TDoc& doc, uint8_t separators)
{
    TEditActionScope action(doc, TEditAction::NoteSeparator);
    editing::SetNoteSeparator(doc, separators);
}

// ---- the header or footer being edited

bool IsEditingHeaderFooter(const TDoc& doc)
{
    return State(const_cast<TDoc&>(doc)).EditedContainer != nullptr;
}

TField* EditedContainer(TDoc& doc)
{
    return State(doc).EditedContainer;
}

int32_t EditedContainerPage(TDoc& doc)
{
    const TEditingState& state = State(doc);
    return state.EditedContainer ? state.EditedPage : -1;
}

void SetEditedContainer(TDoc& doc, TField* container)
{
    State(doc).EditedContainer = container;
}

TSection* EditedHeaderFooterSection(TDoc& doc)
{
    return EditedPageSection(doc);
}

void LeaveHeaderFooterEditing(TDoc& doc)
{
    TEditingState& state = State(doc);
    if (const layout::TDocLayout* laidOut = layout::FindDocLayout(doc))
        if (state.EditedContainer && state.EditedPage >= 0 && state.EditedPage < laidOut->PageCount())
            laidOut->Page(state.EditedPage)->ClearHeaderFooterBox();
    state.EditedContainer = nullptr;
    state.EditedPage = -1;
}

} // namespace editing
