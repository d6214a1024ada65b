// Sections of a document: their records, paragraph ranges, lookups, page maxima and the
// "apply to" choices.

#include "model/TDocSections.h"

#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocSelection.h"
#include "model/TDocViewState.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/Units.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace model {

// Keeps a document's sections and finds the one a paragraph, a page or the selection belongs to.
// An owning list holds the records, with the section that no break ends at its back; a second list
// of plain pointers orders them by first paragraph for searching. Adding or removing a section
// just raises SectionRangesStale, and the next lookup by paragraph walks the main story, assigns
// ranges and numbers, rebuilds the order and recomputes the page maxima. Sections joined by
// continuous breaks share the page setup of the first of them, which the page lookups, the maxima
// and the range extension take into account.
TDocSections::TDocSections(TDoc& doc) : m_doc(doc) {}

TDocSections::~TDocSections() = default;

// The new section goes to the back of the list, so UpdateSectionRanges will treat it as the one
// that runs to the end of the main story. The list keeps ownership of the returned pointer.
TSection* TDocSections::NewSection()
{
    m_sections.push_back(std::make_unique<TSection>(&m_doc));
    m_sortedSections.push_back(m_sections.back().get());
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    return m_sections.back().get();
}

void TDocSections::DeleteSection(TSection* section)
{
    // The plain pointer has to leave the sorted list before the next line frees the record, or
    // that list would hold a dangling entry until the next update.
    std::erase(m_sortedSections, section);
    std::erase_if(m_sections, [section](const auto& s) { return s.get() == section; });
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
}

// Returns nullptr when the section is not in the list. The caller becomes the owner of the record,
// whose content is left as it was.
std::unique_ptr<TSection> TDocSections::DetachSection(TSection* section)
{
    std::unique_ptr<TSection> owned;
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (it->get() == section) {
            owned = std::move(*it);
            m_sections.erase(it);
            break;
        }
    }
    std::erase(m_sortedSections, section);
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    return owned;
}

void TDocSections::AttachSection(std::unique_ptr<TSection> section)
{
    // The raw pointer is read before the next line moves the record away. Both inserts go to the
    // front because the back of the list is reserved for the section that no break ends.
    m_sortedSections.insert(m_sortedSections.begin(), section.get());
    m_sections.insert(m_sections.begin(), std::move(section));
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
}

std::unique_ptr<TSection> TDocSections::HandOverSection(TSection* section, TDoc& target)
{
    std::unique_ptr<TSection> owned = DetachSection(section);
    // The owner changes only after a successful detach. From then on UpdateSectionRanges of this
    // document skips a break that still names the section, since it compares owners.
    if (owned)
        owned->ChangeOwner(&target);
    return owned;
}

// The test looks at the owner and not at the list, so a section that was detached but not handed
// over still counts as this document's.
bool TDocSections::OwnsSection(TSectionHandle handle) const
{
    const TSection* section = TSection::FromHandle(handle);
    return section && section->Owner() == &m_doc;
}

// Does nothing unless a change has raised the stale flag, so lookups can call it freely. Sections
// get consecutive paragraph ranges that together cover the main story.
void TDocSections::UpdateSectionRanges()
{
    if (!m_doc.GetStateFlag(TStateFlag::SectionRangesStale))
        return;
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, false);
    const int32_t mainCount = m_doc.StoryParagraphCount(TStory::Main);
    if (m_sections.size() == 1) {
        TSection& only = *m_sections.front();
        only.FirstParagraph = 0;
        only.LastParagraph = mainCount - 1;
        only.Number = 0;
    } else if (m_sections.size() > 1) {
        int32_t first = 0;
        int32_t number = 0;
        // No paragraph ends this section, so the loop below cannot find it; its range is set
        // afterwards from whatever follows the last break.
        TSection* last = m_sections.back().get();
        std::vector<TSection*> order;
        order.reserve(m_sections.size());
        for (int32_t i = 0; i < mainCount; ++i) {
            TSection* ended = m_doc.Paragraph(i)->GetEndedSection();
            // Breaks that name a section of another document, or the last section, do not cut the
            // text. Their paragraphs simply fall into the section that the next accepted break
            // ends.
            if (!ended || ended->Owner() != &m_doc || ended == last)
                continue;
            // The paragraph that carries the break is the last one of its section. With 10 main
            // paragraphs and breaks in 3 and 6, the ranges are 0 to 3, 4 to 6 and 7 to 9, numbered
            // 0, 1 and 2.
            ended->FirstParagraph = first;
            ended->LastParagraph = i;
            ended->Number = number++;
            order.push_back(ended);
            first = i + 1;
        }
        last->FirstParagraph = first;
        last->LastParagraph = mainCount - 1;
        last->Number = number;
        // The list follows the text: a section's index is its number (breaks put in by an edit
        // bring their sections in at the front). Sections no break ends keep their order before
        // the last one, which stays last.
        std::unordered_map<const TSection*, size_t> ranks;
        ranks.reserve(order.size() + 1);
        for (size_t k = 0; k < order.size(); ++k)
            ranks.emplace(order[k], k);
        // One rank is left free for sections without a break. With two ended sections the ranks
        // are 0 and 1, sections without a break get 2 and the last one gets 3.
        ranks[last] = order.size() + 1;
        const auto rank = [&ranks, &order](const std::unique_ptr<TSection>& section) {
            const auto it = ranks.find(section.get());
            return it == ranks.end() ? order.size() : it->second;
        };
        std::stable_sort(m_sections.begin(), m_sections.end(),
                         [&rank](const auto& a, const auto& b) { return rank(a) < rank(b); });
    }
    m_sortedSections.clear();
    for (const auto& s : m_sections)
        m_sortedSections.push_back(s.get());
    std::stable_sort(
        m_sortedSections.begin(), m_sortedSections.end(),
        [](const TSection* a, const TSection* b) { return a->FirstParagraph < b->FirstParagraph; });
    // The maxima are computed from the sorted list, so this must come after it has been rebuilt.
    UpdatePageMaxima();
}

// Gives the section whose text holds the paragraph, and for notes and headers the section they are
// attached to. The document must have at least one section, because the fallbacks return the back
// of the list.
TSection* TDocSections::SectionOfParagraph(int32_t index)
{
    UpdateSectionRanges();
    if (m_doc.GetStateFlag(TStateFlag::SectionPageSettingsStale)) {
        // The flag is lowered before the loop because PageSectionOfParagraph calls back into this
        // method; with the flag still up the two would recurse without end.
        m_doc.SetStateFlag(TStateFlag::SectionPageSettingsStale, false);
        for (const auto& s : m_sections)
            if (!s->Format.EqualColumns) {
                // Unequal columns are fitted to the text width of the section that starts the
                // page, which may be an earlier one than the section that has the columns.
                const TSection* page = PageSectionOfParagraph(s->FirstParagraph);
                Services().View().FitColumnWidths(s->Format, (page ? page : s.get())->PageParams.TextWidth);
            }
    }
    const TStory story = m_doc.StoryOfParagraph(index);
    const int32_t lastMain = m_doc.StoryParagraphCount(TStory::Main) - 1;
    if (story == TStory::Footnotes || story == TStory::Endnotes) {
        // The Endnotes.Position of the first section decides for the whole document. When this
        // holds, an endnote belongs to the section of the last main paragraph, wherever its
        // reference is.
        const bool endnotesAtEnd =
            story == TStory::Endnotes && !m_sections.empty() && m_sections.front()->Endnotes.Position == 3;
        if (m_doc.View().IsDraftView() || endnotesAtEnd)
            index = lastMain;
        else
            index = std::clamp(Services().Editing().NoteReferenceParagraph(m_doc, index), 0,
                               std::max(0, lastMain));
    } else if (story == TStory::HeadersFooters) {
        TDocEditingServices& editing = Services().Editing();
        if (editing.IsEditingHeaderFooter(m_doc))
            if (TSection* edited = editing.EditedHeaderFooterSection(m_doc))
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
    // A section that is missing from the list is treated like the first one: nothing comes before
    // it.
    return it == sorted.end() || it == sorted.begin() ? nullptr : *(it - 1);
}

// BreakKind describes the break at the end of a section, so the walk back looks at the previous
// section's kind. If A ends with a continuous break and B with another kind, a paragraph in B
// gives A and one in the following C gives C. The step count bounds the walk by the number of
// sections.
TSection* TDocSections::PageSectionOfParagraph(int32_t index)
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

// Before anything is laid out, or when the view names no section for the page, the first section
// answers. Page numbers outside the layout are clamped to its first or last page.
TSection* TDocSections::SectionOfPage(int32_t pageIndex)
{
    const TViewServices& view = Services().View();
    const int32_t pages = view.LaidOutPageCount(m_doc);
    if (pages <= 0)
        return m_sections.front().get();
    TSection* section = view.SectionOfLaidOutPage(m_doc, std::clamp(pageIndex, 0, pages - 1));
    return section ? section : m_sections.front().get();
}

// The parameters come from the section that starts the caret's page, which after a continuous
// break is not the section the caret is in.
void TDocSections::GetPageParamsAtCaret(TPageParams& out)
{
    out = PageSectionOfParagraph(m_doc.Select().Caret.Paragraph)->PageParams;
}

// Works on the sorted list as it stands and does not refresh the ranges. Each maximum is taken
// separately, so the result may match no single section: pages of 12240 by 15840 and 15840 by
// 12240 give 15840 by 15840.
void TDocSections::UpdatePageMaxima()
{
    TPageMaxima m;
    TSection* previous = nullptr;
    for (TSection* s : m_sortedSections) {
        // A section after a continuous break starts on its predecessor's page, so its own paper
        // size does not count.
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
    m.WidthPxZoom = m_doc.View().TwipsToPixelsX(m.Width);
    m.HeightPxZoom = m_doc.View().TwipsToPixelsY(m.Height);
    m.TextWidthAgain = m.TextWidth;
    m_maxima = m;
}

void TDocSections::GetMaxPageExtents(TPageMaxima& out)
{
    UpdateSectionRanges();
    out = m_maxima;
}

// A null section refreshes all of them. A section in which no line box begins is left with
// FirstPage greater than LastPage, which marks it as having no pages.
void TDocSections::RefreshSectionPageRanges(TSection* section)
{
    UpdateSectionRanges();
    for (const auto& s : m_sections)
        if (!section || s.get() == section) {
            s->FirstPage = 0x7FFFFFFF;
            s->LastPage = int32_t(0x80000000);
        }
    for (const TPageLineBox& box : Services().View().PageLineBoxes(m_doc))
        for (const auto& s : m_sections) {
            // A box counts for the section that holds its first paragraph, even if the box reaches
            // further.
            if ((section && s.get() != section) || box.FirstParagraph < s->FirstParagraph ||
                box.FirstParagraph > s->LastParagraph)
                continue;
            s->FirstPage = std::min(s->FirstPage, box.Page);
            s->LastPage = std::max(s->LastPage, box.Page);
        }
}

std::vector<TSection*> TDocSections::GetSectionsOfRange(const TDocRange& range)
{
    std::vector<TSection*> out;
    TSection* section = SectionOfParagraph(range.Start.Paragraph);
    auto it = std::find(m_sortedSections.begin(), m_sortedSections.end(), section);
    const int32_t mainEnd = m_doc.StoryParagraphCount(TStory::Main);
    for (; it != m_sortedSections.end(); ++it) {
        // The section of the range's start is accepted untested, since for notes and headers it
        // was not found by position. Later ones must start at or before the range's end: with
        // starts 0, 4 and 7, a range from 5 to 7 gives the last two.
        if (it != m_sortedSections.end() && *it != section &&
            ((*it)->FirstParagraph > range.End.Paragraph || (*it)->FirstParagraph >= mainEnd))
            break;
        out.push_back(*it);
    }
    if (out.empty())
        out.push_back(section);
    return out;
}

std::vector<TSection*> TDocSections::GetSectionsOfFragment(const TCompoundFragment& fragment)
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
    // With equal columns the count and spacing settle the layout, so the stored widths are not
    // compared.
    if (a.EqualColumns)
        return true;
    for (int i = 0; i < std::clamp(a.ColumnCount, 0, MaxColumns); ++i)
        if (a.Columns[size_t(i)].Width != b.Columns[size_t(i)].Width ||
            a.Columns[size_t(i)].SpaceAfter != b.Columns[size_t(i)].SpaceAfter)
            return false;
    return true;
}

// Starts from the first section's format and marks differences in the column count, separator line
// and equal-width setting with the lowest 32-bit value. Other fields keep the first section's
// values even when the sections differ.
void TDocSections::GetCommonSectionFormat(TSectionFormat& out)
{
    if (IsFragmentEmpty(&m_doc.Select().Ranges())) {
        out = SectionOfParagraph(m_doc.Select().Caret.Paragraph)->Format;
        return;
    }
    const std::vector<TSection*> sections = GetSectionsOfFragment(m_doc.Select().Ranges());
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

// Indexed by the numeric value of TApplyTo, so the texts must stay in the order of that
// enumeration.
static const char16_t* const ApplyToTexts[] = {u"à tout le document", u"à partir de ce point",
                                               u"à la sélection", u"à cette section",
                                               u"aux sections sélectionnées"};

std::optional<TApplyTo> TDocSections::FillApplyToList(std::vector<TApplyToChoice>* choices, uint32_t allowed)
{
    std::optional<TApplyTo> defaultChoice;
    auto add = [&](TApplyTo scope) {
        if (choices)
            choices->push_back(TApplyToChoice{ApplyToTexts[size_t(scope)], scope});
        // The first scope added whose bit is allowed becomes the default, so the order of the add
        // calls below sets the preference. A null list can be passed to get the default alone.
        if (!defaultChoice && (allowed & ApplyToBit(scope)))
            defaultChoice = scope;
    };
    const int32_t mainCount = m_doc.StoryParagraphCount(TStory::Main);
    if (!IsFragmentEmpty(&m_doc.Select().Ranges())) {
        const std::vector<TSection*> touched = GetSectionsOfFragment(m_doc.Select().Ranges());
        if (touched.size() > 1)
            allowed &= ~ApplyToBit(TApplyTo::Selection);
        const TDocRange& last = m_doc.Select().Ranges().GetRange(m_doc.Select().Ranges().GetCount() - 1);
        if (last.End.Paragraph < mainCount) {
            const TDocRange& first = m_doc.Select().Ranges().GetRange(0);
            // A single range over the whole main story would mean the same as the whole document,
            // so the selection is not offered for it.
            const bool wholeMain = m_doc.Select().Ranges().GetCount() == 1 && first.Start.Paragraph == 0 &&
                                   first.Start.Offset == 0 && last.End.Paragraph == mainCount - 1 &&
                                   last.End.Offset >= m_doc.ParagraphLength(mainCount - 1);
            if (!wholeMain)
                add(TApplyTo::Selection);
        }
        if (m_sections.size() > 1)
            add(touched.size() == 1 ? TApplyTo::ThisSection : TApplyTo::SelectedSections);
    } else {
        if (m_sections.size() > 1)
            add(TApplyTo::ThisSection);
        // At the very start of the text this choice would equal the whole document. With two
        // sections and a caret further on in the main story, the order is this section, from here,
        // whole document.
        if (m_doc.StoryOfParagraph(m_doc.Select().Caret.Paragraph) == TStory::Main &&
            (m_doc.Select().Caret.Paragraph > 0 || m_doc.Select().Caret.Offset > 0))
            add(TApplyTo::FromHere);
    }
    add(TApplyTo::WholeDocument);
    return defaultChoice;
}

// Widens a range to whole sections in both directions across continuous breaks, so that it covers
// complete page setups. If A ends with a continuous break and B does not, a range inside A grows
// to the end of B.
void TDocSections::ExtendRangeToSections(const TDocRange& range, TDocRange& out)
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
    MakePosition(last->LastParagraph, m_doc.ParagraphLength(last->LastParagraph), out.End);
}

} // namespace model
