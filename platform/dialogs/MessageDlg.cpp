/*
 * Shows modal message boxes and turns the user's choice into a ModalResult. The presenter's Run
 * pauses the spell checker, writes text, kind and button mask into the shared MessageDlgInfo
 * record and calls RunForm, whose TMessageDlgForm reads that record in its constructor. The form
 * measures the text, derives its size from it and then places the buttons; an optional message
 * also gets a check box that can unfold an explanation. A box can open while another is up, so
 * values in the record are copied early, reset after use or saved and restored. When the form
 * cannot run, a plain box of the window layer appears instead.
 */
#include "platform/dialogs/MessageDlg.h"
#include "platform/system/SystemHelpers.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/window/CommonDialogs.h"
#include "host/window/MessageBox.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/TDoc.h"
#include "model/Units.h"
#include "platform/Services.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TRichViewer.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/SpellCheckPause.h"
#include "platform/ui/TApp.h"

#include <algorithm>
#include <exception>

namespace platform {

int32_t ScaleByPercent(int32_t value, int32_t percent)
{
    return host::MulDiv(value, percent, 100);
}

// Turns the space before "?" or ":" into a no-break space, so that word wrap cannot put the mark
// alone on the next line. Each replacement is one byte longer, hence the small reserve.
std::string NoBreakBeforePunctuation(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && i + 1 < text.size() && (text[i + 1] == '?' || text[i + 1] == ':'))
            result += "\xC2\xA0";
        else
            result += text[i];
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The form

namespace {
/// Lengths of the box in pixels before scaling by the interface font.
constexpr int32_t BoxMargin = 15, BoxGap = 13, BoxButtonWidth = 83, BoxButtonHeight = 23, BoxSpacing = 6;
// BoxIconSize is the exception among these lengths: it is scaled by the screen's dots per inch,
// not by the interface font.
constexpr int32_t BoxTextWidth = 450, BoxIconSize = 32;
// Bit numbers in the button mask and also positions in m_byIndex: IndexOk = 2 is tested as mask
// value 4.
constexpr int32_t IndexOk = 2, IndexYes = 0, IndexNo = 1, IndexCancel = 3, IndexRetry = 5;
} // namespace

static int32_t BoxScaled(int32_t length)
{
    return model::ScaleByUIFont(length);
}

static bool BoxHas(uint16_t buttons, int index)
{
    return (buttons & (1u << index)) != 0;
}

/// The wrapped size of `text` in the form's font within `width` pixels.
static host::TSize BoxMeasure(TForm& form, std::string_view text, int32_t width, bool prefix)
{
    host::TDeviceContext* dc = form.Canvas().Handle();
    if (!dc)
        return {width, 0};
    host::TRect rect{0, 0, width, 0};
    // DT_CALCRECT draws nothing and changes the rectangle to the size the wrapped text needs. With
    // `prefix` a doubled "&" is measured as the single one that is shown.
    host::DrawText(*dc, host::Utf8ToUtf16(text), rect,
                   host::DT_CALCRECT | host::DT_WORDBREAK | host::DT_EXPANDTABS |
                       (prefix ? 0 : host::DT_NOPREFIX));
    return {rect.Width(), rect.Height()};
}

/// The explanation with the names of the answer buttons joined into both of its "%s".
static std::string BoxExplanation(const std::vector<std::string>& names)
{
    const std::string_view pattern = ButtonNameJoinPattern(int(names.size()));
    std::string joined;
    if (pattern.empty()) {
        joined = names.empty() ? std::string() : "^b" + names.front() + "^d";
    } else {
        joined = pattern;
        // Each name fills the first "%s" still open, so the names land in their order; names
        // beyond the last placeholder are left out.
        for (const std::string& name : names) {
            const size_t at = joined.find("%s");
            if (at == std::string::npos)
                break;
            joined.replace(at, 2, name);
        }
    }
    std::string text(OptionalMessageExplanation());
    for (int i = 0; i < 2; ++i) {
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, joined);
    }
    return text;
}

// Drops the accelerator marks and keeps a doubled one as a single character: "&Yes" becomes "Yes",
// "A && B" becomes "A & B".
static std::string BoxWithoutAmpersands(std::string_view caption)
{
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&')
                text += caption[++i];
            continue;
        }
        text += caption[i];
    }
    return text;
}

TMessageDlgForm::TMessageDlgForm(TComponent* owner) : TForm(owner)
{
    TMessageDlgInfo& info = MessageDlgInfo();
    m_buttons = info.Buttons;
    m_messageNo = info.MessageNo;
    const int kind = info.Kind;
    const int32_t margin = BoxScaled(BoxMargin), gap = BoxScaled(BoxGap);
    const int32_t buttonWidth = BoxScaled(WideMessageButtons() ? 2 * BoxButtonWidth : BoxButtonWidth);
    const int32_t buttonHeight = BoxScaled(BoxButtonHeight), spacing = BoxScaled(BoxSpacing);

    SetBorderStyle(bsDialog);
    SetBorderIcons(bordericon::biSystemMenu);
    if (!info.CustomCaption.empty()) {
        SetCaption(info.CustomCaption);
        // A custom caption is good for one box only.
        info.CustomCaption.clear();
    } else {
        SetCaption(MessageKindCaption(kind));
    }
    const std::string text = NoBreakBeforePunctuation(info.Text);

    int buttonCount = 0;
    for (int i = 0; i < MessageButtonCount; ++i)
        buttonCount += BoxHas(m_buttons, i) ? 1 : 0;
    // At scale 1, three buttons take 3 * 83 + 2 * 6 = 261 pixels. BuildButtons repeats this sum,
    // and the two must agree or the row no longer fits the width.
    const int32_t rowWidth = buttonWidth * buttonCount + spacing * std::max(0, buttonCount - 1);

    // The window is made before measuring, because BoxMeasure reports a height of 0 when the
    // canvas has no device context.
    HandleNeeded();
    // On a narrow screen half its width is the limit: 400 on one 800 pixels wide. The inner max
    // keeps the limit positive when no screen width is known.
    const int32_t textLimit = std::min(BoxScaled(BoxTextWidth), std::max(1, graphics::ScreenWidth() / 2));
    host::TSize block = BoxMeasure(*this, text, textLimit, true);

    int32_t iconAllowance = 0;
    if (kind >= 0 && kind < 4) {
        static constexpr int32_t icons[] = {host::IDI_EXCLAMATION, host::IDI_HAND, host::IDI_ASTERISK,
                                            host::IDI_QUESTION};
        const int32_t iconSize = graphics::ScaleFrom96DPI(BoxIconSize);
        m_icon = new TPaintBox(this);
        m_icon->SetParent(this);
        m_icon->SetBounds(margin, gap, iconSize, iconSize);
        const int32_t iconId = icons[kind];
        TPaintBox* icon = m_icon;
        m_icon->OnPaint = [icon, iconId](TComponent*) {
            if (host::TDeviceContext* dc = icon->Canvas().Handle())
                host::DrawStandardIcon(*dc, host::TRect{0, 0, icon->Width(), icon->Height()}, iconId);
        };
        iconAllowance = iconSize + margin;
        block.Cy = std::max(block.Cy, iconSize);
    }
    // The three gaps lie above the text, between text and buttons, and below the buttons.
    int32_t clientHeight = block.Cy + buttonHeight + 3 * gap;

    const bool okOnly = m_buttons == MessageButtons::Ok;
    int32_t checkWidth = 0;
    if (m_messageNo != 255) {
        m_checkBox = new TCheckBox(this);
        m_checkBox->SetCaption(OptionalMessageCheckCaption(okOnly));
        m_checkBox->SetParent(this);
        m_checkBox->AdjustSize();
        checkWidth = m_checkBox->Width();
        // Lines the bottom of the check box up with the bottom of the button row.
        m_checkBox->SetBounds(margin / 2, block.Cy + 2 * gap + buttonHeight - m_checkBox->Height(),
                              checkWidth, m_checkBox->Height());
        if (!okOnly)
            m_checkBox->OnClick = [this](TComponent*) {
                CheckBoxClicked();
            };
    }

    // The wider of text block and bottom row decides. At scale 1, text 200 plus icon allowance 47
    // is 247; two buttons (172) and a check box of 150 need 172 + 150 + 30 = 352, so the client
    // width is 352 + 30 = 382.
    const int32_t clientWidth =
        std::max(block.Cx + iconAllowance, rowWidth + (m_checkBox ? checkWidth + 2 * margin : 0)) +
        2 * margin;
    SetClientWidth(clientWidth);
    SetClientHeight(clientHeight);

    m_label = new TLabel(this);
    m_label->SetAutoSize(false);
    m_label->SetParent(this);
    m_label->SetBounds(margin + iconAllowance, gap, block.Cx, block.Cy);
    m_label->SetCaption(text);

    BuildButtons(clientWidth, block.Cy + 2 * gap);

    // Needs BuildButtons to have run, as the names come from the captions in m_row. Cancel is left
    // out because ButtonClicked never keeps it as an answer.
    if (m_checkBox && !okOnly) {
        std::vector<std::string> names;
        for (TButton* button : m_row)
            if (button->ModalResult() != ModalResult::Cancel && names.size() < 5)
                names.push_back(BoxWithoutAmpersands(button->Caption()));
        m_explanationText = BoxExplanation(names);
        const int32_t viewerWidth = clientWidth - margin - 4;
        // The viewer starts at the lower edge of the client area, so it takes no room until
        // CheckBoxClicked makes the form taller.
        m_viewerTop = clientHeight;
        m_explanation = new TRichViewer(this);
        m_explanation->SetVisible(false);
        m_explanation->SetParent(this);
        m_explanation->SetBounds(margin / 2 + 2, m_viewerTop, viewerWidth, 0);
        m_explanation->SetText(host::Utf8ToUtf16(m_explanationText));
        // The viewer already has its final width here, with height 0, so that the needed height is
        // worked out for that width.
        const int32_t viewerHeight = m_explanation->NeededHeight();
        m_explanation->SetBounds(margin / 2 + 2, m_viewerTop, viewerWidth, viewerHeight);
        m_bevel = new TBevel(this);
        m_bevel->SetVisible(false);
        m_bevel->SetParent(this);
        m_bevel->SetBounds(margin / 2, m_viewerTop - 2, viewerWidth + 4, viewerHeight + 4);
    }
}

TMessageDlgForm::~TMessageDlgForm() = default;

const char* TMessageDlgForm::ClassName() const
{
    return "TMessageDlgForm";
}

TButton* TMessageDlgForm::Button(int index) const
{
    return index >= 0 && index < MessageButtonCount ? m_byIndex[size_t(index)] : nullptr;
}

void TMessageDlgForm::BuildButtons(int32_t clientWidth, int32_t top)
{
    TMessageDlgInfo& info = MessageDlgInfo();
    const int32_t margin = BoxScaled(BoxMargin);
    const int32_t buttonWidth = BoxScaled(WideMessageButtons() ? 2 * BoxButtonWidth : BoxButtonWidth);
    const int32_t buttonHeight = BoxScaled(BoxButtonHeight), spacing = BoxScaled(BoxSpacing);

    // The buttons stand in index order, except that LastButton moves to the end: Yes, No and
    // Cancel with LastButton = IndexYes give No, Cancel, Yes. The value 255 moves none.
    std::vector<int> order;
    for (int i = 0; i < MessageButtonCount; ++i)
        if (BoxHas(m_buttons, i) && i != info.LastButton)
            order.push_back(i);
    if (info.LastButton < MessageButtonCount && BoxHas(m_buttons, info.LastButton))
        order.push_back(info.LastButton);
    const int32_t count = int32_t(order.size());
    const int32_t rowWidth = buttonWidth * count + spacing * std::max(0, count - 1);
    int32_t left;
    if (m_checkBox) {
        const int32_t checkWidth = m_checkBox->Width();
        // A quarter of the spare width goes between check box and buttons, the rest to the right.
        // With the widths 382, 150 and 172 the spare is 30, so the row starts at 30 / 4 + 150 + 30
        // = 187.
        left = (clientWidth - checkWidth - 2 * margin - rowWidth) / 4 + checkWidth + 2 * margin;
    } else {
        left = (clientWidth - rowWidth) / 2;
    }

    // A requested default that the box does not show falls back to OK, Yes, Retry, then Cancel. If
    // Cancel is missing too, no button in the loop matches and none becomes the default.
    int defaultIndex = info.DefaultButton;
    if (defaultIndex >= MessageButtonCount || !BoxHas(m_buttons, defaultIndex))
        defaultIndex = BoxHas(m_buttons, IndexOk)      ? IndexOk
                       : BoxHas(m_buttons, IndexYes)   ? IndexYes
                       : BoxHas(m_buttons, IndexRetry) ? IndexRetry
                                                       : IndexCancel;
    // Without a Cancel button, No or else OK takes that role, in the same order RunForm uses for a
    // closed box.
    const int cancelIndex = BoxHas(m_buttons, IndexCancel) ? IndexCancel
                            : BoxHas(m_buttons, IndexNo)   ? IndexNo
                            : BoxHas(m_buttons, IndexOk)   ? IndexOk
                                                           : -1;
    for (const int index : order) {
        auto* button = new TButton(this);
        button->SetParent(this);
        button->SetBounds(left, top, buttonWidth, buttonHeight);
        button->SetCaption(MessageButtonCaption(index));
        button->SetModalResult(ModalResultOfButton(index));
        if (index == defaultIndex) {
            button->SetDefault(true);
            SetActiveControl(button);
        }
        if (index == cancelIndex) {
            button->SetCancel(true);
            m_cancelButton = button;
        }
        button->OnClick = [this](TComponent* sender) {
            ButtonClicked(sender);
        };
        m_byIndex[size_t(index)] = button;
        m_row.push_back(button);
        left += buttonWidth + spacing;
    }
    // Both wishes hold for one box; 255 stands for no wish, so the next box starts with the usual
    // order and default.
    info.DefaultButton = 255;
    info.LastButton = 255;
}

void TMessageDlgForm::ButtonClicked(TComponent* sender)
{
    auto* button = static_cast<TButton*>(sender);
    const int index = int(std::find(m_byIndex.begin(), m_byIndex.end(), button) - m_byIndex.begin());
    // The answer is kept only with the box ticked, and never for Cancel. In a Yes/No box, No is
    // the cancel button: a plain click on it is kept, but not a press during which InDialogKey()
    // is true.
    if (!m_checkBox || !m_checkBox->Checked() || index == IndexCancel ||
        (button == m_cancelButton && button->InDialogKey()))
        return;
    m_keepsAnswer = true;
    if (m_buttons == MessageButtons::Ok) {
        TMessageDlgInfo& info = MessageDlgInfo();
        const uint8_t messageNo = info.MessageNo;
        // The notice is a message box too. With the number still set, its constructor would give
        // it a check box of its own, so the number is taken away for the call and put back after
        // it.
        info.MessageNo = 255;
        ShowInformation(OptionalMessageOffNotice());
        info.MessageNo = messageNo;
    }
}

void TMessageDlgForm::CheckBoxClicked()
{
    if (!m_explanation)
        return;
    const bool ticked = m_checkBox->Checked();
    // Unticking returns to the height the constructor set, since m_viewerTop is that client
    // height.
    SetClientHeight(ticked ? m_viewerTop + m_explanation->Height() + BoxScaled(8) : m_viewerTop);
    m_explanation->SetVisible(ticked);
    m_bevel->SetVisible(ticked);
    const int32_t screenHeight = graphics::ScreenHeight();
    // Moves the grown form up when it would reach below the screen: top 500 and height 400 on a
    // screen of 768 give top 368. The top never goes above 0.
    if (screenHeight > 0 && Top() + Height() > screenHeight)
        SetTop(std::max(0, screenHeight - Height()));
}

// ---------------------------------------------------------------------------------------------
// The presenter

namespace {
/// Boxes up at once: only the outermost one pauses the checker and gives it back.
struct TBoxPauseState {
    // Counts the boxes now up; the other two fields are written by the outermost box alone.
    int Depth = 0;
    bool WasChecking = false;
    bool Paused = false;
};
} // namespace

static TBoxPauseState& BoxPause()
{
    static TBoxPauseState state;
    return state;
}

/// The general option "check spelling as you type".
constexpr int32_t BoxCheckAsYouType = int32_t(SpellFlags::AsYouType);

static void BoxPauseChecker()
{
    TBoxPauseState& state = BoxPause();
    if (state.Depth++ > 0)
        return;
    TSpellCheckPause& pause = Services().SpellCheckPause();
    state.Paused = pause.CheckerExists();
    if (!state.Paused)
        return;
    int32_t& flags = GeneralOptions().SCFlags;
    // Has to be read before the bit is cleared below, or the resume could not tell whether to set
    // it again.
    state.WasChecking = (flags & BoxCheckAsYouType) != 0;
    pause.SetPaused(state.WasChecking);
    flags &= ~BoxCheckAsYouType;
}

static void BoxResumeChecker()
{
    TBoxPauseState& state = BoxPause();
    // With two boxes up, closing the inner one brings Depth from 2 to 1 and returns; the outer one
    // reaches 0 and restores the checker.
    if (--state.Depth > 0 || !state.Paused)
        return;
    state.Paused = false;
    // Only the one bit goes back: an option the user changed while the box was up stays changed.
    if (state.WasChecking)
        GeneralOptions().SCFlags |= BoxCheckAsYouType;
    Services().SpellCheckPause().SetPaused(false);
}

ModalResult TMessageDlgPresenter::ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons)
{
    bool keepsAnswer = false;
    return Run(text, kind, buttons, keepsAnswer);
}

ModalResult TMessageDlgPresenter::ShowOptionalMessageBox(std::string_view text, TMessageKind kind,
                                                         uint16_t buttons, int messageNo, bool& dontAskAgain)
{
    TMessageDlgInfo& info = MessageDlgInfo();
    const uint8_t saved = info.MessageNo;
    // A number out of range becomes 255, which gives a box without a check box.
    info.MessageNo = messageNo >= 0 && messageNo < OptionalMessageTotal ? uint8_t(messageNo) : 255;
    const ModalResult result = Run(text, kind, buttons, dontAskAgain);
    // Put back so that a box opened from inside another leaves the outer number as it was.
    info.MessageNo = saved;
    return result;
}

static ModalResult BoxDesktopFallback(std::string_view text)
{
    host::MessageBox(host::NullHwnd, host::Utf8ToUtf16(text), u"", host::MB_ICONERROR | host::MB_TASKMODAL);
    return ModalResult::Cancel;
}

ModalResult TMessageDlgPresenter::Run(std::string_view text, TMessageKind kind, uint16_t buttons,
                                      bool& keepsAnswer)
{
    keepsAnswer = false;
    if (MessageBoxesMuted())
        return ModalResult::Cancel;
    // Must be matched by BoxResumeChecker below. The muted case returns before this point; a
    // return added in between would leave Depth raised and checking as you type switched off.
    BoxPauseChecker();
    TShellHooks& shell = Services().ShellHooks();
    const bool quitting = !HasApp() || App().QuitReceived();
    if (!quitting) {
        // The box comes up over the window the user last worked in, not behind it.
        const host::THwnd popup = host::GetLastActivePopup(App().Handle());
        if (popup != host::NullHwnd && host::IsWindowVisible(popup) && host::IsWindowEnabled(popup))
            host::BringWindowToTop(popup);
    }
    // The sounds of the four kinds follow each other from AlertMessage, in the order of the kind's
    // value.
    if (uint8_t(kind) < 4)
        shell.PlaySoundEvent(editing::Id(TSoundId::AlertMessage) + int32_t(kind));
    ModalResult result = ModalResult::Cancel;
    if (quitting) {
        // No modal form can run once the loop has ended.
        result = BoxDesktopFallback(text);
    } else {
        TMessageDlgInfo& info = MessageDlgInfo();
        // The text is escaped for the label, which is why the form measures it with prefixes on.
        // The fallback box gets the unescaped `text`.
        info.Text = EscapeMenuCaption(text);
        info.Kind = uint8_t(kind);
        info.Buttons = buttons;
        try {
            result = RunForm(keepsAnswer);
        } catch (...) {
            // A failure while building or running the form still shows the message, and the
            // checker is resumed afterwards.
            result = BoxDesktopFallback(text);
        }
    }
    BoxResumeChecker();
    if (HasApp() && App().MainForm())
        shell.RequestUIUpdate();
    // The box took the focus and with it the caret of a document in the middle of an edit action.
    if (HasApp() && App().MainForm()) {
        if (model::TDoc* doc = shell.ActiveDocument();
            doc && doc->GetStateFlag(model::TStateFlag::InEditAction))
            doc->SetStateFlag(model::TStateFlag::CaretRefreshRequested, true);
    }
    return result;
}

ModalResult TMessageDlgPresenter::RunForm(bool& keepsAnswer)
{
    // Copied before the form runs, because a box opened meanwhile writes its own buttons into the
    // shared record.
    const uint16_t buttons = MessageDlgInfo().Buttons;
    auto form = std::make_unique<TMessageDlgForm>(nullptr);
    // The form is fully built at this point but not yet shown, so the handler can still reach and
    // change its controls.
    if (OnShowing)
        OnShowing(*form);
    ModalResult result = form->ShowModal();
    keepsAnswer = form->KeepsAnswer();
    // The close button cancels: without Annuler it answers Non, else OK.
    if (result == ModalResult::Cancel && !BoxHas(buttons, IndexCancel))
        result = BoxHas(buttons, IndexNo) ? ModalResult::No : ModalResult::Ok;
    return result;
}

TMessageDlgPresenter& MessageDlgPresenter()
{
    static auto* presenter = new TMessageDlgPresenter;
    return *presenter;
}

} // namespace platform
