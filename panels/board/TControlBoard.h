#pragma once

// One control board: a side panel docked beside the document windows with a caption row, a page
// selector (a button a page), the current page and the page's command buttons. The shell makes at
// most two (left and right) through `panels::UpdateControlBoards`.

#include "panels/board/TBoardPage.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace panels::board {

class TControlBoard final : public platform::TCustomControl {
public:
    TControlBoard(platform::TComponent* owner, TBoardHost& host, int32_t index);
    ~TControlBoard() override;
    const char* ClassName() const override;

    /// 0 for the first board, 1 for the second.
    int32_t Index() const { return m_index; }
    /// The page shown; -1 before the first.
    int32_t CurrentPage() const { return m_page; }
    /// Lays the board out from the settings and shows its current page.
    void Arrange();
    /// Switches to a page of this board; nothing for a page it does not show.
    void ShowPage(int32_t page);
    /// Brings the current page in line with the active document.
    void RefreshPage();
    /// The board's parts on the screen, a line each, for the end-to-end tests.
    std::string DescribeForTests();

    /// What a click at a client point hits.
    enum class TPart : uint8_t { None, Close, Options, Page, Command };
    struct THit {
        TPart Part = TPart::None;
        int32_t Value = 0; ///< the page, or the command's id
    };
    THit HitTest(host::TPoint point) const;
    /// Acts as a click on a part.
    void Press(const THit& hit);

    /// A new size lays the board out again (not while it lays itself out).
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;

protected:
    void Paint() override;

private:
    struct TButton {
        host::TRect Rect;
        TPart Part;
        int32_t Value;
    };
    void PlacePage();
    const char* MenuName() const;

    TBoardHost& m_host;
    int32_t m_index;
    int32_t m_page = -1;
    bool m_ready = true;
    std::vector<TButton> m_buttons;
    host::TRect m_caption;
    host::TRect m_pageArea;
    THit m_pressed;
};

} // namespace panels::board
