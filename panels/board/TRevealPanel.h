#pragma once

// The reveal-formatting page of the control board: a choice between the caret's surroundings (or
// the selection) and the whole document, and below it the formatting as hyper-box text whose links
// act on the document (RevealText.h builds it and runs them).

#include "panels/board/RevealText.h"
#include "panels/board/TBoardPage.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <string>

namespace platform {
class TComboBox;
class THyperBox;
} // namespace platform

namespace panels::board {

class TRevealPanel final : public platform::TCustomControl, public TBoardPage {
public:
    TRevealPanel(platform::TComponent* owner, TBoardHost& host);
    ~TRevealPanel() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override;
    void DocumentDestroyed(model::TDoc& doc) override;
    /// "reveal", the number of links and of characters of the text shown.
    std::string DescribeForTests() override;

    const std::u16string& Text() const;
    platform::TComboBox& ScopeBox() { return *m_scopeBox; }
    platform::THyperBox& Box() { return *m_box; }
    /// Clicks a link of the text by its numbers (as the box does).
    void ClickLink(int32_t key, int32_t second);

protected:
    void Paint() override;

private:
    void Arrange();

    TBoardHost& m_host;
    platform::TComboBox* m_scopeBox = nullptr; ///< a child, freed with the page
    platform::THyperBox* m_box = nullptr;      ///< a child, freed with the page
    bool m_ready = false;
    bool m_comparing = false;
    int32_t m_topLine = 0;
    uint32_t m_document = 0;
    int32_t m_arrangedWidth = -1;
    int32_t m_arrangedHeight = -1;
    /// What the shown text was made of; an idle refresh with nothing changed stops there.
    TRevealStamp m_stamp;
};

} // namespace panels::board
