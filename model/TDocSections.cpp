// Sections of a document: their paragraph ranges, lookups, page maxima, the
// "apply to" choices and the application of page setups and section formats.

#include "model/TDoc.h"

#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/Units.h"

#include <algorithm>

namespace model {

void TDoc::UpdateSectionRanges()
{
    if (!GetStateFlag(TStateFlag::SectionRangesStale))
        return;
    SetStateFlag(TStateFlag::SectionRangesStale, false);
    const int32_t mainCount = StoryParagraphCount(TStory::Main);
    if (m_sections.size() == 1) {
        TSection& only = *m_sections.front();
        only.FirstParagraph = 0;
        only.LastParagraph = mainCount - 1;
        only.Number = 0;
    } else if (m_sections.size() > 1) {
        int32_t first = 0;
        int32_t number = 0;
        TSection* last = m_sections.back().get();
        for (int32_t i = 0; i < mainCount; ++i) {
            TSection* ended = Paragraph(i)->GetEndedSection();
            if (!ended || ended->Owner() != this)
                continue;
            ended->FirstParagraph = first;
            ended->LastParagraph = i;
            ended->Number = number++;
            first = i + 1;
        }
        last->FirstParagraph = first;
        last->LastParagraph = mainCount - 1;
        last->Number = number;
    }
    m_sortedSections.clear();
    for (const auto& s : m_sections)
        m_sortedSections.push_back(s.get());
    std::stable_sort(
        m_sortedSections.begin(), m_sortedSections.end(),
        [](const TSection* a, const TSection* b) { return a->FirstParagraph < b->FirstParagraph; });
    UpdatePageMaxima();
}

TSection* TDoc::SectionOfParagraph(int32_t index)
{
    UpdateSectionRanges();
    if (GetStateFlag(TStateFlag::SectionPageSettingsStale)) {
        SetStateFlag(TStateFlag::SectionPageSettingsStale, false);
        for (const auto& s : m_sections)
            if (!s->Format.EqualColumns) {
                const TSection* page = PageSectionOfParagraph(s->FirstParagraph);
                Services().View().FitColumnWidths(s->Format, (page ? page : s.get())->PageParams.TextWidth);
            }
    }
    const TStory story = StoryOfParagraph(index);
    const int32_t lastMain = StoryParagraphCount(TStory::Main) - 1;
    if (story == TStory::Footnotes || story == TStory::Endnotes) {
        const bool endnotesAtEnd =
            story == TStory::Endnotes && !m_sections.empty() && m_sections.front()->Endnotes.Position == 3;
        if (IsDraftView() || endnotesAtEnd)
            index = lastMain;
        else
            index = std::clamp(Services().Editing().NoteReferenceParagraph(*this, index), 0,
                               std::max(0, lastMain));
    } else if (story == TStory::HeadersFooters) {
        TDocEditingServices& editing = Services().Editing();
        if (editing.IsEditingHeaderFooter(*this))
            if (TSection* edited = editing.EditedHeaderFooterSection(*this))
                return edited;
        return m_sections.back().get();
    }
    // The last section with first <= index; it must also reach the index.
    auto it = std::upper_bound(m_sortedSections.begin(), m_sortedSections.end(), index,
                               [](int32_t i, const TSection* s) { return i < s->FirstParagraph; });
    if (it != m_sortedSections.begin()) {
        TSection* s = *(it - 1);
        if (index <= s->LastParagraph)
            return s;
    }
    return m_sections.back().get();
}

// The section that comes before another in the text.
static TSection* PreviousSection(const std::vector<TSection*>& sorted, const TSection* section)
{
    auto it = std::find(sorted.begin(), sorted.end(), section);
    return it == sorted.end() || it == sorted.begin() ? nullptr : *(it - 1);
}

TSection* TDoc::PageSectionOfParagraph(int32_t index)
{
    TSection* section = SectionOfParagraph(index);
    for (size_t steps = 0; section && steps < m_sortedSections.size(); ++steps) {
        TSection* previous = PreviousSection(m_sortedSections, section);
        if (!previous || previous->Format.BreakKind != TBreakKind::Continuous)
            break;
        section = previous;
    }
    return section;
}

TSection* TDoc::SectionOfPage(int32_t pageIndex)
{
    const TViewServices& view = Services().View();
    const int32_t pages = view.LaidOutPageCount(*this);
    if (pages <= 0)
        return m_sections.front().get();
    TSection* section = view.SectionOfLaidOutPage(*this, std::clamp(pageIndex, 0, pages - 1));
    return section ? section : m_sections.front().get();
}

void TDoc::GetPageParamsAtCaret(TPageParams& out)
{
    out = PageSectionOfParagraph(Caret.Paragraph)->PageParams;
}

void TDoc::UpdatePageMaxima()
{
    TPageMaxima m;
    TSection* previous = nullptr;
    for (TSection* s : m_sortedSections) {
        const bool startsPage = !previous || previous->Format.BreakKind != TBreakKind::Continuous;
        previous = s;
        if (!startsPage)
            continue;
        const TPageParams& p = s->PageParams;
        m.Width = std::max(m.Width, p.PaperWidth);
        m.TextWidth = std::max(m.TextWidth, p.PaperWidth - p.LeftMargin - p.RightMargin);
        m.Height = std::max(m.Height, p.PaperHeight);
    }
    m.WidthPx100 = model::TwipsToPixels(m.Width);
    m.HeightPx100 = model::TwipsToPixels(m.Height);
    m.WidthPxZoom = TwipsToPixelsX(m.Width);
    m.HeightPxZoom = TwipsToPixelsY(m.Height);
    m.TextWidthAgain = m.TextWidth;
    m_maxima = m;
}

void TDoc::GetMaxPageExtents(TPageMaxima& out)
{
    UpdateSectionRanges();
    out = m_maxima;
}

void TDoc::RefreshSectionPageRanges(TSection* section)
{
    UpdateSectionRanges();
    for (const auto& s : m_sections)
        if (!section || s.get() == section) {
            s->FirstPage = 0x7FFFFFFF;
            s->LastPage = int32_t(0x80000000);
        }
    for (const TPageLineBox& box : Services().View().PageLineBoxes(*this))
        for (const auto& s : m_sections) {
            if ((section && s.get() != section) || box.FirstParagraph < s->FirstParagraph ||
                box.FirstParagraph > s->LastParagraph)
                continue;
            s->FirstPage = std::min(s->FirstPage, box.Page);
            s->LastPage = std::max(s->LastPage, box.Page);
        }
}

std::vector<TSection*> TDoc::GetSectionsOfRange(const TDocRange& range)
{
    std::vector<TSection*> out;
    TSection* section = SectionOfParagraph(range.Start.Paragraph);
    auto it = std::find(m_sortedSections.begin(), m_sortedSections.end(), section);
    const int32_t mainEnd = StoryParagraphCount(TStory::Main);
    for (; it != m_sortedSections.end(); ++it) {
        if (it != m_sortedSections.end() && *it != section &&
            ((*it)->FirstParagraph > range.End.Paragraph || (*it)->FirstParagraph >= mainEnd))
            break;
        out.push_back(*it);
    }
    if (out.empty())
        out.push_back(section);
    return out;
}

std::vector<TSection*> TDoc::GetSectionsOfFragment(const TCompoundFragment& fragment)
{
    std::vector<TSection*> out;
    for (int32_t i = 0; i < fragment.GetCount(); ++i)
        for (TSection* s : GetSectionsOfRange(fragment.GetRange(i)))
            if (std::find(out.begin(), out.end(), s) == out.end())
                out.push_back(s);
    return out;
}

static bool SameColumns(const TSectionFormat& a, const TSectionFormat& b)
{
    if (a.ColumnCount != b.ColumnCount || a.EqualColumns != b.EqualColumns || a.Spacing != b.Spacing)
        return false;
    if (a.EqualColumns)
        return true;
    for (int i = 0; i < std::clamp(a.ColumnCount, 0, MaxColumns); ++i)
        if (a.Columns[size_t(i)].Width != b.Columns[size_t(i)].Width ||
            a.Columns[size_t(i)].SpaceAfter != b.Columns[size_t(i)].SpaceAfter)
            return false;
    return true;
}

void TDoc::GetCommonSectionFormat(TSectionFormat& out)
{
    if (IsFragmentEmpty(&Selection())) {
        out = SectionOfParagraph(Caret.Paragraph)->Format;
        return;
    }
    const std::vector<TSection*> sections = GetSectionsOfFragment(Selection());
    out = sections.front()->Format;
    const int32_t unset = int32_t(0x80000000);
    for (size_t i = 1; i < sections.size(); ++i) {
        const TSectionFormat& other = sections[i]->Format;
        if (out.ColumnCount != unset && !SameColumns(out, other))
            out.ColumnCount = unset;
        if (out.LineBetween != other.LineBetween)
            out.LineBetween = unset;
        if (out.EqualColumns != other.EqualColumns)
            out.EqualColumns = unset;
    }
}

static const char16_t* const ApplyToTexts[] = {u"à tout le document", u"à partir de ce point",
                                               u"à la sélection", u"à cette section",
                                               u"aux sections sélectionnées"};

std::optional<TApplyTo> TDoc::FillApplyToList(std::vector<TApplyToChoice>* choices, uint32_t allowed)
{
    std::optional<TApplyTo> defaultChoice;
    auto add = [&](TApplyTo scope) {
        if (choices)
            choices->push_back(TApplyToChoice{ApplyToTexts[size_t(scope)], scope});
        if (!defaultChoice && (allowed & ApplyToBit(scope)))
            defaultChoice = scope;
    };
    const int32_t mainCount = StoryParagraphCount(TStory::Main);
    if (!IsFragmentEmpty(&Selection())) {
        const std::vector<TSection*> touched = GetSectionsOfFragment(Selection());
        if (touched.size() > 1)
            allowed &= ~ApplyToBit(TApplyTo::Selection);
        const TDocRange& last = Selection().GetRange(Selection().GetCount() - 1);
        if (last.End.Paragraph < mainCount) {
            const TDocRange& first = Selection().GetRange(0);
            const bool wholeMain = Selection().GetCount() == 1 && first.Start.Paragraph == 0 &&
                                   first.Start.Offset == 0 && last.End.Paragraph == mainCount - 1 &&
                                   last.End.Offset >= ParagraphLength(mainCount - 1);
            if (!wholeMain)
                add(TApplyTo::Selection);
        }
        if (m_sections.size() > 1)
            add(touched.size() == 1 ? TApplyTo::ThisSection : TApplyTo::SelectedSections);
    } else {
        if (m_sections.size() > 1)
            add(TApplyTo::ThisSection);
        if (StoryOfParagraph(Caret.Paragraph) == TStory::Main && (Caret.Paragraph > 0 || Caret.Offset > 0))
            add(TApplyTo::FromHere);
    }
    add(TApplyTo::WholeDocument);
    return defaultChoice;
}

void TDoc::ExtendRangeToSections(const TDocRange& range, TDocRange& out)
{
    out = range;
    const TSection* first = PageSectionOfParagraph(range.Start.Paragraph);
    MakePosition(first->FirstParagraph, 0, out.Start);
    TSection* section = SectionOfParagraph(range.End.Paragraph);
    auto it = std::find(m_sortedSections.begin(), m_sortedSections.end(), section);
    while (it != m_sortedSections.end() && (*it)->Format.BreakKind == TBreakKind::Continuous &&
           it + 1 != m_sortedSections.end())
        ++it;
    const TSection* last = it != m_sortedSections.end() ? *it : section;
    MakePosition(last->LastParagraph, ParagraphLength(last->LastParagraph), out.End);
}

static bool PageSetupChanges(const TPageParams& a, const TPageParams& b)
{
    return a.PaperWidth != b.PaperWidth || a.PaperHeight != b.PaperHeight || a.Orientation != b.Orientation ||
           a.LeftMargin != b.LeftMargin || a.RightMargin != b.RightMargin || a.TopMargin != b.TopMargin ||
           a.BottomMargin != b.BottomMargin || a.HeaderDistance != b.HeaderDistance ||
           a.FooterDistance != b.FooterDistance || a.TitlePage != b.TitlePage;
}

// ---- applying page setups, section formats and note settings to a scope

/// What one of the three commands does to each target range, and the kind of
/// its operation.
struct TDoc::TSectionChange {
    explicit TSectionChange(TOperationKind kind) : Kind(kind) {}
    virtual ~TSectionChange() = default;
    /// Applies the change to a target range; `touched` are the sections it covers.
    virtual void Apply(TDoc& doc, const TDocRange& target, const std::vector<TSection*>& touched) = 0;
    /// Runs once every target range is done; `touched` holds every section covered.
    virtual void Finish(TDoc&, std::vector<TSection*>&) {}
    const TOperationKind Kind;
};

namespace {
/// The critical change and the undo operation of one application, ended on
/// every path out, an exception included.
class TSectionOperation {
public:
    TSectionOperation(TDoc& doc, TOperationKind kind) : m_doc(doc), m_critical(doc), m_kind(kind)
    {
        Services().Editing().BeginOperation(m_doc);
    }
    ~TSectionOperation()
    {
        if (m_open)
            Services().Editing().EndOperation(m_doc, m_kind);
    }
    TSectionOperation(const TSectionOperation&) = delete;
    TSectionOperation& operator=(const TSectionOperation&) = delete;
    /// Commits or discards the operation; true when it held changes.
    bool Close()
    {
        m_open = false;
        return Services().Editing().EndOperation(m_doc, m_kind);
    }

private:
    TDoc& m_doc;
    TCriticalChangeScope m_critical;
    TOperationKind m_kind;
    bool m_open = true;
};
} // namespace

// Moves the ranges of a fragment past what was inserted at the start of `inserted`.
static void ShiftPastInsertion(TCompoundFragment& fragment, const TDocRange& inserted)
{
    TDocRange nothing;
    MakeRangeFromPositions(inserted.Start, inserted.Start, nothing);
    fragment.AdjustForReplace(nothing, inserted);
}

bool TDoc::IsTableParagraph(int32_t index) const
{
    return index < ParagraphCount() && Paragraph(index)->Format().InTable == 1;
}

void TDoc::WholeMainText(TDocRange& out) const
{
    const int32_t last = StoryParagraphCount(TStory::Main) - 1;
    MakeRange(0, 0, last, ParagraphLength(last), out);
}

TFragmentPtr TDoc::RangesOfScope(TApplyTo scope, const TDocRange* explicitRange)
{
    if (explicitRange)
        return AcquireFragment();
    if (scope == TApplyTo::SelectedSections)
        return CloneFragment(Selection());
    if (scope != TApplyTo::Selection)
        return AcquireFragment();
    // The selection as whole table rows; it is cleared, since breaks go into its text.
    TFragmentPtr ranges = CloneFragment(Selection());
    for (int32_t i = 0; i < ranges->GetCount(); ++i)
        Services().Editing().WidenToWholeRows(*this, ranges->GetRange(i));
    ranges->Normalise();
    Selection().Reset();
    return ranges;
}

TDocRange TDoc::TargetFromCaret()
{
    // The caret as an empty range whose end follows its paragraph.
    TFragmentPtr caret = AcquireFragmentOfRange(TDocRange{Caret, Caret});
    TDocPosition& at = caret->GetRange(0).End;
    if (IsTableParagraph(at.Paragraph))
        ShiftPastInsertion(*caret, Services().Editing().SplitTableAt(*this, at.Paragraph));
    const TSection* section = SectionOfParagraph(at.Paragraph);
    if (at.Paragraph != section->FirstParagraph || at.Offset != 0)
        at = Services().Editing().InsertSectionBreak(*this, at).End;
    TDocRange target;
    WholeMainText(target);
    target.Start = at;
    return target;
}

TDocRange TDoc::TargetOfSelectedRange(TCompoundFragment& ranges, int32_t index)
{
    // The ranges still to be formatted follow their text while breaks and table
    // splits go into the document.
    TDocEditingServices& editing = Services().Editing();
    TDocRange& range = ranges.GetRange(index);
    if (IsTableParagraph(range.Start.Paragraph)) {
        const TDocRange inserted = editing.SplitTableAt(*this, range.Start.Paragraph);
        ShiftPastInsertion(ranges, inserted);
        if (SamePosition(range.Start, inserted.Start))
            range.Start = inserted.End;
    }
    const TSection* startSection = SectionOfParagraph(range.Start.Paragraph);
    if (range.Start.Paragraph != startSection->FirstParagraph || range.Start.Offset != 0) {
        const TDocRange inserted = editing.InsertSectionBreak(*this, range.Start);
        ShiftPastInsertion(ranges, inserted);
        range.Start = inserted.End;
    }
    if (IsTableParagraph(range.End.Paragraph))
        ShiftPastInsertion(ranges, editing.SplitTableAt(*this, range.End.Paragraph));
    const TSection* endSection = SectionOfParagraph(range.End.Paragraph);
    if (!endSection->RangeReachesEnd(range)) {
        // The range ends where its break goes in.
        const TDocPosition end = range.End;
        ShiftPastInsertion(ranges, editing.InsertSectionBreak(*this, end));
        range.End = end;
    }
    Caret = range.Start;
    return range;
}

TDocRange TDoc::TargetOfScope(TApplyTo scope, TCompoundFragment& ranges, int32_t index)
{
    TDocRange target;
    switch (scope) {
    case TApplyTo::WholeDocument:
        WholeMainText(target);
        break;
    case TApplyTo::FromHere:
        target = TargetFromCaret();
        break;
    case TApplyTo::Selection:
        target = TargetOfSelectedRange(ranges, index);
        break;
    case TApplyTo::ThisSection: {
        const TSection* section = SectionOfParagraph(Caret.Paragraph);
        MakeRange(section->FirstParagraph, 0, section->FirstParagraph, 0, target);
        break;
    }
    case TApplyTo::SelectedSections:
    default:
        target = ranges.GetRange(index);
        break;
    }
    return target;
}

bool TDoc::ApplySectionChange(TApplyTo scope, const TDocRange* explicitRange, TSectionChange& change)
{
    TSectionOperation operation(*this, change.Kind);
    TFragmentPtr ranges = RangesOfScope(scope, explicitRange);
    std::vector<TSection*> allTouched;
    for (int32_t i = 0; i < ranges->GetCount(); ++i) {
        const TDocRange target = explicitRange ? *explicitRange : TargetOfScope(scope, *ranges, i);
        const std::vector<TSection*> touched = GetSectionsOfRange(target);
        for (TSection* s : touched)
            if (std::find(allTouched.begin(), allTouched.end(), s) == allTouched.end())
                allTouched.push_back(s);
        change.Apply(*this, target, touched);
    }
    change.Finish(*this, allTouched);
    return operation.Close();
}

void TDoc::StartPagesAroundSections(std::vector<TSection*>& touched)
{
    if (touched.empty())
        return;
    UpdateSectionRanges();
    std::sort(touched.begin(), touched.end(),
              [](const TSection* a, const TSection* b) { return a->FirstParagraph < b->FirstParagraph; });
    TDocEditingServices& editing = Services().Editing();
    if (TSection* before = PreviousSection(m_sortedSections, touched.front()))
        if (before->Format.BreakKind == TBreakKind::Continuous)
            editing.SetSectionBreakKind(*this, *before, TBreakKind::NewPage);
    TSection* last = touched.back();
    if (last != m_sortedSections.back() && last->Format.BreakKind == TBreakKind::Continuous)
        editing.SetSectionBreakKind(*this, *last, TBreakKind::NewPage);
}

bool TDoc::ApplyPageSetup(TApplyTo scope, const TPageParams& params, const TDocRange* explicitRange)
{
    struct TPageSetupChange final : TSectionChange {
        explicit TPageSetupChange(const TPageParams& params)
            : TSectionChange(TOperationKind::PageSetup), Params(params)
        {
        }
        void Apply(TDoc& doc, const TDocRange& target, const std::vector<TSection*>& touched) override
        {
            for (const TSection* s : touched)
                PageChanged = PageChanged || PageSetupChanges(s->PageParams, Params);
            Services().Editing().ChangePageSetup(doc, target, Params);
        }
        // A different page needs a page of its own.
        void Finish(TDoc& doc, std::vector<TSection*>& touched) override
        {
            if (PageChanged)
                doc.StartPagesAroundSections(touched);
        }
        const TPageParams& Params;
        bool PageChanged = false;
    } change(params);
    return ApplySectionChange(scope, explicitRange, change);
}

bool TDoc::ApplySectionFormat(TApplyTo scope, const TSectionFormat& format, const TDocRange* explicitRange)
{
    struct TFormatChange final : TSectionChange {
        explicit TFormatChange(const TSectionFormat& format)
            : TSectionChange(TOperationKind::SectionFormat), Format(format)
        {
        }
        void Apply(TDoc& doc, const TDocRange& target, const std::vector<TSection*>&) override
        {
            Services().Editing().FormatSections(doc, target, Format);
        }
        const TSectionFormat& Format;
    } change(format);
    return ApplySectionChange(scope, explicitRange, change);
}

bool TDoc::ApplyNoteSettings(TApplyTo scope, const TSection& notes, const TNoteMarkFormats* marks,
                             const TDocRange* explicitRange)
{
    struct TNotesChange final : TSectionChange {
        TNotesChange(const TSection& notes, const TNoteMarkFormats* marks)
            : TSectionChange(TOperationKind::NoteSettings), Notes(notes), Marks(marks)
        {
        }
        void Apply(TDoc& doc, const TDocRange& target, const std::vector<TSection*>&) override
        {
            Services().Editing().FormatNotes(doc, target, Notes, Marks);
        }
        const TSection& Notes;
        const TNoteMarkFormats* Marks;
    } change(notes, marks);
    return ApplySectionChange(scope, explicitRange, change);
}

} // namespace model
