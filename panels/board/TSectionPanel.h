#pragma once

// The sections page of the control board: the active document's sections, "Section n" each, and
// below them the properties of the highlighted one as hyper-box text whose links change them.

#include "panels/board/TBoardPage.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <string>

namespace platform {
class THyperBox;
}

namespace panels::board {

/// The section the page highlights: the one the user picked until the caret moves, else the only
/// section the caret, the selection or the edited header's page is in; -1 when that is not one.
int32_t CurrentSectionIndex(model::TDoc& doc);
/// The user picks a section; it stays highlighted until the caret moves.
void HighlightSection(model::TDoc& doc, int32_t index);
/// The text under the list: the summary of the current section, or a grey line without one.
std::u16string SectionPageText(model::TDoc& doc);
/// Runs a link of the summary on the current section (key as SectionSummary.h numbers them).
void RunSectionLink(TBoardHost& host, model::TDoc& doc, int32_t key);
/// Puts the caret at the start of the current section unless it is already inside it; leaves
/// header and footer editing first. False when no section is current.
bool GoToCurrentSection(model::TDoc& doc);
/// Selects the whole current section.
void SelectCurrentSection(model::TDoc& doc);
/// Drops what the page keeps of a document.
void ForgetSectionState(model::TDoc& doc);

class TSectionPanel final : public platform::TCustomControl, public TBoardPage {
public:
    TSectionPanel(platform::TComponent* owner, TBoardHost& host);
    ~TSectionPanel() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override;
    void DocumentDestroyed(model::TDoc& doc) override;
    std::string DescribeForTests() override;

    int32_t ItemCount() const { return m_itemCount; }
    int32_t SelectedItem() const { return m_selected; }
    const std::u16string& Text() const;
    /// The list row under a client point; -1 off the rows.
    int32_t ItemAt(int32_t y) const;

    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;

protected:
    void Paint() override;

private:
    void Arrange();
    host::TRect ListRect() const;

    TBoardHost& m_host;
    platform::THyperBox* m_box = nullptr; ///< a child, freed with the page
    int32_t m_itemCount = 0;
    int32_t m_selected = -1;
    int32_t m_topIndex = 0;
    int32_t m_topLine = 0;
    uint32_t m_document = 0;
    int32_t m_arrangedWidth = -1;
    int32_t m_arrangedHeight = -1;
    /// What the shown summary was made of: an idle refresh with nothing changed keeps it.
    struct TSummaryStamp {
        uint32_t Document = 0;
        int32_t LastOperation = -1;
        int32_t UndoIndex = 0;
        int32_t Paragraphs = 0;
        int32_t Sections = 0;
        int32_t Selected = -1;
        uint8_t Groups = 0;
        uint32_t Face = 0;
        friend bool operator==(const TSummaryStamp&, const TSummaryStamp&) = default;
    };
    TSummaryStamp m_stamp;
};

} // namespace panels::board
