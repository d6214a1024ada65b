#pragma once

// The format bar of one side of a search: four buttons that edit the format to find (or to put in
// place) in the font, paragraph, style and language dialogs, through the commands that open them.

#include "panels/search/CaretCodes.h"
#include "platform/CommandIds.h"
#include "platform/ui/TCustomControl.h"

#include <array>
#include <functional>
#include <string>

namespace platform {
class TSpeedButton;
}

namespace panels::board {
class TBoardHost;
}

namespace editing::search {
struct TFindFormat;
}

namespace panels::search {

/// The hints of a side's four buttons: what each part of the format holds, in words, or that it
/// holds nothing (the font's words leave out the language, which has its button; the paragraph's
/// leave out the style and the list and table attributes).
std::array<std::u16string, 4> FindFormatHints(TSearchBox side, const editing::search::TFindFormat& format);

class TFindFormatBar final : public platform::TCustomControl {
public:
    /// The commands run through `host` (none answering: the buttons do nothing).
    TFindFormatBar(platform::TComponent* owner, TSearchBox side, std::function<board::TBoardHost*()> host);
    const char* ClassName() const override { return "TFindFormatBar"; }

    /// The side's commands in the bar's order: font, paragraph, style, language.
    static std::array<platform::TCommandId, 4> Commands(TSearchBox side);
    /// The width of the four square buttons at a height.
    static int32_t WidthFor(int32_t height) { return 4 * height; }

    /// Runs the command of a button, as clicking it does.
    void Click(size_t button);
    /// The buttons' hints describe the side's format.
    void ShowFormat(const editing::search::TFindFormat& format);
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

private:
    TSearchBox m_side;
    std::function<board::TBoardHost*()> m_host;
    std::array<platform::TSpeedButton*, 4> m_buttons{};
};

} // namespace panels::search
