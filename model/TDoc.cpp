#include "model/TDoc.h"

#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TCompoundFragment.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"

#include <algorithm>
#include <cassert>
#include <memory>

TDoc::TDoc()
{
    SetStateFlag(StateFlag::Constructing, true);
    m_postActions[0] = std::make_unique<TPostActions>();
    m_postActions[1] = std::make_unique<TPostActions>();
    std::unique_ptr<TPar> first = CreateParagraph();
    first->AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    InsertParagraph(0, Story::Main, std::move(first));
    NewSection();
    SetStateFlag(StateFlag::Constructing, false);
}

TDoc::~TDoc()
{
    // Lines may name boxes and objects: paragraphs go first, last to first.
    while (!m_paragraphs.empty())
        m_paragraphs.pop_back();
}

std::unique_ptr<TPar> TDoc::CreateParagraph()
{
    return std::make_unique<TPar>(this);
}

TPar* TDoc::InsertParagraph(int32_t index, int story, std::unique_ptr<TPar> paragraph)
{
    assert(index >= 0 && index <= ParagraphCount() && "paragraph inserted outside the list");
    TPar* par = paragraph.get();
    par->SetIndex(index);
    m_paragraphs.insert(m_paragraphs.begin() + index, std::move(paragraph));
    ++m_storyCounts[size_t(story)];
    return par;
}

std::unique_ptr<TPar> TDoc::RemoveParagraph(int32_t index)
{
    assert(index >= 0 && index < ParagraphCount() && "paragraph removed outside the list");
    const int story = StoryOfParagraph(index);
    std::unique_ptr<TPar> par = std::move(m_paragraphs[size_t(index)]);
    m_paragraphs.erase(m_paragraphs.begin() + index);
    --m_storyCounts[size_t(story)];
    return par;
}

int32_t TDoc::FirstParagraphOfStory(int story) const
{
    int32_t first = 0;
    for (int s = 0; s < story; ++s)
        first += m_storyCounts[size_t(s)];
    return first;
}

int TDoc::StoryOfParagraph(int32_t index) const
{
    int32_t first = 0;
    for (int s = 0; s < Story::Count; ++s) {
        if (index >= first && index < first + m_storyCounts[size_t(s)])
            return s;
        first += m_storyCounts[size_t(s)];
    }
    return Story::HeadersFooters;
}

int32_t TDoc::ParagraphLength(int32_t index) const
{
    return Paragraph(index)->Length();
}

void TDoc::GetInternedCharFormat(TCharFormat& out, int32_t index) const
{
    out = m_charFormats.At(index);
    auto fromSixteenths = [](int32_t v) { return (v + 8) / 16; };
    out[CharAttr::Size] = fromSixteenths(out[CharAttr::Size]);
    if (out[CharAttr::KerningThreshold] > 0)
        out[CharAttr::KerningThreshold] = fromSixteenths(out[CharAttr::KerningThreshold]);
}

TSection* TDoc::NewSection()
{
    m_sections.push_back(std::make_unique<TSection>(this));
    return m_sections.back().get();
}

TField* TDoc::NewField()
{
    m_fields.push_back(std::make_unique<TField>(this));
    return m_fields.back().get();
}

TShape* TDoc::NewShape()
{
    m_shapes.push_back(std::make_unique<TShape>(this));
    return m_shapes.back().get();
}

TAutoList* TDoc::NewList()
{
    m_lists.push_back(std::make_unique<TAutoList>(this));
    return m_lists.back().get();
}

bool TDoc::OwnsSection(TSectionHandle handle) const
{
    const TSection* section = TSection::FromHandle(handle);
    return section && section->Owner() == this;
}

bool TDoc::OwnsField(TFieldHandle handle) const
{
    const TField* field = TField::FromHandle(handle);
    return field && field->Owner() == this;
}

bool TDoc::OwnsShape(TShapeHandle handle) const
{
    const TShape* shape = TShape::FromHandle(handle);
    return shape && shape->Owner() == this;
}

bool TDoc::OwnsList(TListHandle handle) const
{
    const TAutoList* list = TAutoList::FromHandle(handle);
    return list && list->Owner() == this;
}

void TDoc::RelayoutParagraph(int32_t paragraphIndex)
{
    TPar* par = Paragraph(paragraphIndex);
    TPostActions& post = CurrentPostActions();
    TLayoutServices* layout = LayoutServices();
    TEditingServices* editing = EditingServices();
    auto resetWithoutRebuild = [&] {
        par->ClearFlag(ParFlag::Normalised);
        par->ResetLayout(false, 0);
    };
    if (post.FirstPage != TPostActions::NoPage) {
        if (editing)
            editing->InvalidateFromParagraph(*this, paragraphIndex);
        resetWithoutRebuild();
        return;
    }
    if (!par->IsLaidOut() || !layout) {
        resetWithoutRebuild();
        return;
    }
    const TDocRange remembered = post.RepaintRange;
    if (editing)
        editing->InvalidateFromParagraph(*this, paragraphIndex);

    const std::vector<TLine*>& lines = par->Lines();
    const int32_t width = lines.front()->Width;
    const bool quick =
        !par->HasFlag(ParFlag::WrapsShapes) && !par->HasBreakChar(false) && !par->HasAutoNoteNumber() &&
        IsRangeEmpty(remembered) &&
        std::all_of(lines.begin(), lines.end(), [width](const TLine* line) {
            return line->Width == width && !(line->Flags & (LineFlag::SectionEnd | LineFlag::ContinuesInNextBox |
                                                           LineFlag::ContinuesFromPreviousBox));
        });
    if (!quick) {
        resetWithoutRebuild();
        return;
    }

    std::vector<TPaginatedLineInfo> saved;
    saved.reserve(lines.size());
    for (const TLine* line : lines)
        saved.emplace_back(*line);
    par->ClearFlag(ParFlag::Normalised);
    const int32_t boxWidth = layout->LineWidthFromBox(*lines.front());
    for (TLine* line : par->Lines()) {
        layout->LeaveBox(*line); // the new lines take the slots back
        line->Box = nullptr;
    }
    par->NormaliseContent();
    BreakParagraphIntoLines(*par, 0, boxWidth, nullptr);

    const std::vector<TLine*>& fresh = par->Lines();
    bool same = fresh.size() == saved.size();
    for (size_t i = 0; same && i < fresh.size(); ++i)
        same = fresh[i]->Height == saved[i].Height && !(fresh[i]->Flags & LineFlag::ScaledPicture) &&
               !(saved[i].Flags & LineFlag::ScaledPicture);
    par->SetFlag(ParFlag::LaidOut);
    if (!same)
        return; // placed again by the pagination marked above
    for (size_t i = 0; i < fresh.size() && saved[i].Box; ++i) {
        RestoreLinePlacement(saved[i], *fresh[i]);
        layout->TakeBoxSlot(*fresh[i]);
    }
    post.FirstPage = TPostActions::NoPage;
    MakeRangeInParagraph(paragraphIndex, 0, par->Length(), post.RepaintRange);
    if (par->Format().InTable == 1 && editing)
        editing->RefreshCellRange(*this, paragraphIndex);
}

void TDoc::DiscardLineLayouts()
{
    for (int32_t i = ParagraphCount() - 1; i >= 0; --i)
        Paragraph(i)->ResetLayout(false, 0);
}

void TDoc::RenumberParagraphs(int32_t start)
{
    for (int32_t i = std::max(start, FirstParagraphOfStory(Story::Footnotes)); i < ParagraphCount(); ++i) {
        TPar* par = Paragraph(i);
        par->SetIndex(i);
        if (par->ListLabel() && !par->HasFlag(ParFlag::ListLabel))
            par->ListLabel()->SetIndex(i);
    }
}

void TDoc::GetPageViewRect(int32_t pageIndex, host::TRect& out)
{
    if (TLayoutServices* layout = LayoutServices())
        if (layout->LaidOutPageRect(*this, pageIndex, out))
            return;
    if (m_pageRects.empty()) {
        out = host::TRect{};
        return;
    }
    out = m_pageRects[size_t(std::clamp<int32_t>(pageIndex, 0, int32_t(m_pageRects.size()) - 1))];
}
