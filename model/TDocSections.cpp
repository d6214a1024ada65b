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
    if (!GetStateFlag(StateFlag::SectionRangesStale))
        return;
    SetStateFlag(StateFlag::SectionRangesStale, false);
    const int32_t mainCount = StoryParagraphCount(Story::Main);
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
    std::stable_sort(m_sortedSections.begin(), m_sortedSections.end(),
                     [](const TSection* a, const TSection* b) { return a->FirstParagraph < b->FirstParagraph; });
    UpdatePageMaxima();
}

TSection* TDoc::SectionOfParagraph(int32_t index)
{
    UpdateSectionRanges();
    if (GetStateFlag(StateFlag::SectionPageSettingsStale)) {
        SetStateFlag(StateFlag::SectionPageSettingsStale, false);
        for (const auto& s : m_sections)
            if (!s->Format.EqualColumns) {
                const TSection* page = PageSectionOfParagraph(s->FirstParagraph);
                Services().View().FitColumnWidths(s->Format, (page ? page : s.get())->PageParams.TextWidth);
            }
    }
    const int story = StoryOfParagraph(index);
    const int32_t lastMain = StoryParagraphCount(Story::Main) - 1;
    if (story == Story::Footnotes || story == Story::Endnotes) {
        const bool endnotesAtEnd = story == Story::Endnotes && !m_sections.empty() &&
                                   m_sections.front()->Endnotes.Position == 3;
        if (IsDraftView() || endnotesAtEnd)
            index = lastMain;
        else
            index = std::clamp(Services().Editing().NoteReferenceParagraph(*this, index), 0, std::max(0, lastMain));
    } else if (story == Story::HeadersFooters) {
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
        if (!previous || previous->Format.BreakKind != BreakKind::Continuous)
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
        const bool startsPage = !previous || previous->Format.BreakKind != BreakKind::Continuous;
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
    const int32_t mainEnd = StoryParagraphCount(Story::Main);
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

static const char16_t* const ApplyToTexts[] = {u"à tout le document", u"à partir de ce point", u"à la sélection",
                                               u"à cette section", u"aux sections sélectionnées"};

int TDoc::FillApplyToList(std::vector<TApplyToChoice>* choices, uint32_t allowed)
{
    int defaultChoice = -1;
    auto add = [&](int index) {
        if (choices)
            choices->push_back(TApplyToChoice{ApplyToTexts[index], index});
        if (defaultChoice < 0 && (allowed & (1u << index)))
            defaultChoice = index;
    };
    const int32_t mainCount = StoryParagraphCount(Story::Main);
    if (!IsFragmentEmpty(&Selection())) {
        const std::vector<TSection*> touched = GetSectionsOfFragment(Selection());
        if (touched.size() > 1)
            allowed &= ~(1u << ApplyTo::Selection);
        const TDocRange& last = Selection().GetRange(Selection().GetCount() - 1);
        if (last.End.Paragraph < mainCount) {
            const TDocRange& first = Selection().GetRange(0);
            const bool wholeMain = Selection().GetCount() == 1 && first.Start.Paragraph == 0 &&
                                   first.Start.Offset == 0 && last.End.Paragraph == mainCount - 1 &&
                                   last.End.Offset >= ParagraphLength(mainCount - 1);
            if (!wholeMain)
                add(ApplyTo::Selection);
        }
        if (m_sections.size() > 1)
            add(touched.size() == 1 ? ApplyTo::ThisSection : ApplyTo::SelectedSections);
    } else {
        if (m_sections.size() > 1)
            add(ApplyTo::ThisSection);
        if (StoryOfParagraph(Caret.Paragraph) == Story::Main && (Caret.Paragraph > 0 || Caret.Offset > 0))
            add(ApplyTo::FromHere);
    }
    add(ApplyTo::WholeDocument);
    return defaultChoice;
}

void TDoc::ExtendRangeToSections(const TDocRange& range, TDocRange& out)
{
    out = range;
    const TSection* first = PageSectionOfParagraph(range.Start.Paragraph);
    MakePosition(first->FirstParagraph, 0, out.Start);
    TSection* section = SectionOfParagraph(range.End.Paragraph);
    auto it = std::find(m_sortedSections.begin(), m_sortedSections.end(), section);
    while (it != m_sortedSections.end() && (*it)->Format.BreakKind == BreakKind::Continuous &&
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

bool TDoc::ApplySectionFormat(int scope, const TDocRange* explicitRange, const TSection* notes, int32_t noteExtra,
                              const TPageParams* params, const TSectionFormat* format, int mode)
{
    TDocEditingServices* editing = &Services().Editing();
    // Every path out, an exception included, ends the critical change and the
    // operation.
    TCriticalChangeScope critical(*this);
    static const int kinds[] = {1, 41, 59};
    const int kind = kinds[std::clamp(mode, 0, 2)];
    struct TOperationScope {
        TDocEditingServices& Editing;
        TDoc& Doc;
        int Kind;
        bool Open = true;
        ~TOperationScope()
        {
            if (Open)
                Editing.EndOperation(Doc, Kind);
        }
    } operation{*editing, *this, kind};
    editing->BeginOperation(*this);

    // The ranges still to be formatted follow their text while breaks and table
    // splits go into the document.
    TFragmentPtr ranges = AcquireFragment();
    if (scope == ApplyTo::Selection && !explicitRange) {
        ranges = CloneFragment(Selection());
        for (int32_t i = 0; i < ranges->GetCount(); ++i)
            editing->WidenToWholeRows(*this, ranges->GetRange(i));
        ranges->Normalise();
        Selection().Reset();
    }
    auto shift = [](TCompoundFragment& fragment, const TDocRange& inserted) {
        TDocRange nothing;
        MakeRangeFromPositions(inserted.Start, inserted.Start, nothing);
        fragment.AdjustForReplace(nothing, inserted);
    };
    auto inTable = [this](int32_t index) {
        return index < ParagraphCount() && Paragraph(index)->Format().InTable == 1;
    };

    auto wholeMain = [this](TDocRange& r) {
        const int32_t last = StoryParagraphCount(Story::Main) - 1;
        MakeRange(0, 0, last, ParagraphLength(last), r);
    };
    bool pageSetupChanged = false;
    std::vector<TSection*> allTouched;
    for (int32_t i = 0; i < ranges->GetCount(); ++i) {
        TDocRange target;
        if (explicitRange) {
            target = *explicitRange;
        } else {
            switch (scope) {
            case ApplyTo::WholeDocument:
                wholeMain(target);
                break;
            case ApplyTo::FromHere: {
                // The caret as an empty range whose end follows its paragraph.
                TFragmentPtr caret = AcquireFragmentOfRange(TDocRange{Caret, Caret});
                TDocPosition& at = caret->GetRange(0).End;
                if (inTable(at.Paragraph))
                    shift(*caret, editing->SplitTableAt(*this, at.Paragraph));
                const TSection* section = SectionOfParagraph(at.Paragraph);
                if (at.Paragraph != section->FirstParagraph || at.Offset != 0)
                    at = editing->InsertSectionBreak(*this, at).End;
                wholeMain(target);
                target.Start = at;
                break;
            }
            case ApplyTo::Selection: {
                TDocRange& range = ranges->GetRange(i);
                if (inTable(range.Start.Paragraph)) {
                    const TDocRange inserted = editing->SplitTableAt(*this, range.Start.Paragraph);
                    shift(*ranges, inserted);
                    if (SamePosition(range.Start, inserted.Start))
                        range.Start = inserted.End;
                }
                const TSection* startSection = SectionOfParagraph(range.Start.Paragraph);
                if (range.Start.Paragraph != startSection->FirstParagraph || range.Start.Offset != 0) {
                    const TDocRange inserted = editing->InsertSectionBreak(*this, range.Start);
                    shift(*ranges, inserted);
                    range.Start = inserted.End;
                }
                if (inTable(range.End.Paragraph))
                    shift(*ranges, editing->SplitTableAt(*this, range.End.Paragraph));
                const TSection* endSection = SectionOfParagraph(range.End.Paragraph);
                if (!endSection->RangeReachesEnd(range)) {
                    // The range ends where its break goes in.
                    const TDocPosition end = range.End;
                    shift(*ranges, editing->InsertSectionBreak(*this, end));
                    range.End = end;
                }
                target = range;
                Caret = range.Start;
                break;
            }
            case ApplyTo::ThisSection: {
                const TSection* section = SectionOfParagraph(Caret.Paragraph);
                MakeRange(section->FirstParagraph, 0, section->FirstParagraph, 0, target);
                break;
            }
            default:
                target = ranges->GetRange(i);
                break;
            }
        }
        const std::vector<TSection*> touched = GetSectionsOfRange(target);
        for (TSection* s : touched)
            if (std::find(allTouched.begin(), allTouched.end(), s) == allTouched.end())
                allTouched.push_back(s);
        if (mode == 1 && format) {
            editing->FormatSections(*this, target, *format);
        } else if (mode == 2 && notes) {
            editing->FormatNotes(*this, target, *notes, noteExtra);
        } else if (mode == 0 && params) {
            for (const TSection* s : touched)
                pageSetupChanged = pageSetupChanged || PageSetupChanges(s->PageParams, *params);
            editing->ChangePageSetup(*this, target, *params);
        }
    }
    if (mode == 0 && pageSetupChanged && !allTouched.empty()) {
        UpdateSectionRanges();
        std::sort(allTouched.begin(), allTouched.end(),
                  [](const TSection* a, const TSection* b) { return a->FirstParagraph < b->FirstParagraph; });
        // A different page needs a page of its own: continuous breaks around the
        // touched sections become new-page breaks.
        if (TSection* before = PreviousSection(m_sortedSections, allTouched.front()))
            if (before->Format.BreakKind == BreakKind::Continuous)
                editing->SetSectionBreakKind(*this, *before, BreakKind::NewPage);
        TSection* lastTouched = allTouched.back();
        if (lastTouched != m_sortedSections.back() && lastTouched->Format.BreakKind == BreakKind::Continuous)
            editing->SetSectionBreakKind(*this, *lastTouched, BreakKind::NewPage);
    }
    operation.Open = false;
    return editing->EndOperation(*this, kind);
}

} // namespace model
