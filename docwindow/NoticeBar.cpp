// The notice strip of a document window: its text, its action and its close button.

#include "docwindow/NoticeBar.h"

#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "platform/controls/TButton.h"

#include <algorithm>

namespace docwindow {

/// Sizes at 96 dots per inch.
static constexpr int32_t StripHeight = 30;
static constexpr int32_t ButtonHeight = 22;
static constexpr int32_t Gap = 6;

/// The colours of an information strip: a pale yellow ground under black text, a grey rule below.
static constexpr graphics::TColor Ground = 0x00E1FFFF;
static constexpr graphics::TColor Rule = 0x00A0A0A0;

// The strip owns both buttons and starts hidden until ShowNotice is given a notice. The handlers
// read m_notice at the moment of the click and pass it by value, so a callback may itself call
// ShowNotice.
TNoticeBar::TNoticeBar(platform::TComponent* owner) : platform::TCustomControl(owner)
{
    ActionButton = new platform::TButton(this);
    ActionButton->SetParent(this);
    ActionButton->OnClick = [this](platform::TComponent*) {
        if (OnAction)
            OnAction(m_notice);
    };
    CloseButton = new platform::TButton(this);
    CloseButton->SetParent(this);
    CloseButton->SetCaption(NoticeText::Close);
    // The click only reports to OnClose; hiding the strip is left to that callback.
    CloseButton->OnClick = [this](platform::TComponent*) {
        if (OnClose)
            OnClose(m_notice);
    };
    SetVisible(false);
}

TNoticeBar::~TNoticeBar() = default;

const char* TNoticeBar::ClassName() const
{
    return "TNoticeBar";
}

int32_t TNoticeBar::BarHeight() const
{
    return graphics::ScaleFrom96DPI(StripHeight);
}

// The order matters: captions and visibility are set first because ArrangeButtons measures the
// captions and skips hidden buttons.
void TNoticeBar::ShowNotice(TNotice notice, std::string text, std::string action)
{
    m_notice = notice;
    m_text = std::move(text);
    ActionButton->SetCaption(action);
    ActionButton->SetVisible(!action.empty());
    SetVisible(notice != TNotice::None);
    ArrangeButtons();
    Invalidate();
}

// Works from the right edge inwards, the close button first. At 96 DPI, in a strip 400 wide, a
// 40-pixel caption gives a button of 64 from 330 to 394, and the action button then ends at 324.
void TNoticeBar::ArrangeButtons()
{
    const int32_t height = graphics::ScaleFrom96DPI(ButtonHeight);
    const int32_t gap = graphics::ScaleFrom96DPI(Gap);
    const int32_t top = std::max(0, (BarHeight() - height) / 2);
    int32_t right = Width() - gap;
    for (platform::TButton* button : {CloseButton, ActionButton}) {
        if (!button->Visible())
            continue;
        const int32_t width = Canvas().TextWidth(button->Caption()) + graphics::ScaleFrom96DPI(24);
        // In a strip too narrow for its buttons the left edge stops at 0 instead of going
        // negative.
        button->SetBounds(std::max(0, right - width), top, width, height);
        right -= width + gap;
    }
}

void TNoticeBar::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(Ground, client);
    canvas.FillRectColor(Rule, {client.Left, client.Bottom - 1, client.Right, client.Bottom});
    // The text runs up to the first button.
    int32_t textRight = client.Right;
    // The leftmost visible button bounds the text, so this relies on ArrangeButtons having placed
    // them.
    for (platform::TButton* button : {CloseButton, ActionButton})
        if (button->Visible())
            textRight = std::min(textRight, button->Left());
    host::TRect rect{client.Left + graphics::ScaleFrom96DPI(Gap), client.Top,
                     textRight - graphics::ScaleFrom96DPI(Gap), client.Bottom - 1};
    canvas.SetFont(Font());
    host::TDeviceContext* dc = canvas.Handle();
    // Without a device context the ground and the rule are already drawn and only the text is left
    // out.
    if (!dc)
        return;
    dc->SetBkMode(host::TBkMode::Transparent);
    dc->SetTextColor(0);
    // DT_NOPREFIX shows an ampersand as it is, and a text too long for the rectangle ends in an
    // ellipsis.
    host::DrawText(*dc, host::Utf8ToUtf16(m_text), rect,
                   host::DT_SINGLELINE | host::DT_VCENTER | host::DT_NOPREFIX | host::DT_END_ELLIPSIS);
}

} // namespace docwindow
