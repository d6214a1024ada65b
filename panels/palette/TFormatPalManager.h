#pragma once

// The format palette's page of the control board: the templates drawn as samples of their format,
// "Infobulles", and the buttons that move the selected template up and down.

#include "panels/board/TBoardPage.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <string>

namespace platform {
class TButton;
class TCheckBox;
} // namespace platform

namespace panels::palette {

class TFormatPalManager final : public platform::TCustomControl, public board::TBoardPage {
public:
    TFormatPalManager(platform::TComponent* owner, board::TBoardHost& host);
    ~TFormatPalManager() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override;
    std::string DescribeForTests() override;

    /// The list's row under a client point; -1 off the rows.
    int32_t ItemAt(int32_t y) const;
    int32_t TopIndex() const { return m_topIndex; }
    platform::TButton& UpButton() { return *m_up; }
    platform::TButton& DownButton() { return *m_down; }
    platform::TCheckBox& HintsBox() { return *m_hints; }

    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;

protected:
    void Paint() override;

private:
    void Arrange();
    host::TRect ListRect() const;
    int32_t ItemHeight() const;

    board::TBoardHost& m_host;
    platform::TCheckBox* m_hints = nullptr; ///< children, freed with the page
    platform::TButton* m_up = nullptr;
    platform::TButton* m_down = nullptr;
    int32_t m_topIndex = 0;
    int32_t m_arrangedWidth = -1;
    int32_t m_arrangedHeight = -1;
};

} // namespace panels::palette
