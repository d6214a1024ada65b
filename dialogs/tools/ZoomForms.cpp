// The forms of "Zoom" and "Options du spot": they show what their controllers say and hand each
// click and typed number to them.

#include "dialogs/tools/ZoomDialogs.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/tools/ToolDialogHost.h"
#include "dialogs/tools/ToolDialogRun.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/window/Caret.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/InterfaceLook.h"

#include <array>

namespace dialogs {

using namespace platform;

namespace {

// Null comes back both when the form has no component of that name and when the component is of
// another class than T. Callers test the result, so a layout without a control loses that
// control's behaviour but still opens.
template <typename T> T* Find(const TComponent& form, const char* name)
{
    return dynamic_cast<T*>(form.FindComponent(name));
}

// The position in this array is the number given to the controller's Choose and compared with
// State().Checked, and it also indexes State().Enabled. Reordering the names without the
// controller would tie buttons to the wrong zooms.
constexpr std::array<const char*, ZoomButtonCount> ZoomButtons{
    "Zoom200Rb", "Zoom100Rb", "Zoom75Rb", "PageWidthRb", "TextWidthRb", "WholePageRb", "TwoPagesRb"};

// A loop between controls and controller: an event goes through Act to m_controller, then Show
// writes the resulting state back into the controls. m_ready is down during that writing, so
// changes made by the form itself are not taken for the user's.
class TZoomForm final : public TStdDlgForm {
public:
    // The document and the host are captured by reference in the handlers, so both must outlive
    // the form. The zoom is applied to the document while the dialog is open, through the function
    // given to the controller.
    TZoomForm(model::TDoc& doc, TToolDialogHost& host)
        : TStdDlgForm(nullptr),
          m_controller({doc.View().Zoom(), doc.View().GetZoomMode()}, doc.View().GetViewMode(),
                       [&doc, &host](TZoomValue value) {
                           // The view is read again after the request, so the controller learns
                           // the zoom and mode the document really has, even where they differ
                           // from those asked for.
                           host.ZoomTo(doc, value.Percent, value.Kind);
                           return TZoomValue{doc.View().Zoom(), doc.View().GetZoomMode()};
                       })
    {
        // The layouts are registered before the stored one is loaded, and the load precedes the
        // first Find: a control looked up too early would give null and its handler would silently
        // be left out.
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        SetHelpContext(215100);
        m_edit = Find<TUpDownEdit>(*this, "ZoomEdt");
        if (m_edit) {
            m_edit->SetSepDigits(0);
            m_edit->Increment = 10;
            m_edit->SetMin(10);
            m_edit->SetMax(500);
            m_edit->SetTailString(u"%");
            // A text that IsValid refuses stays in the box without reaching the controller. The
            // false passed to Act keeps Show from rewriting the box while the user is still typing
            // in it.
            m_edit->OnChange = [this](TComponent*) {
                if (m_ready && m_edit->IsValid())
                    Act([this] { m_controller.Typed(m_edit->Value()); }, false);
            };
        }
        // The index is captured by value, since the loop variable is gone when a click comes. Here
        // Act gets true: the percentage that results from the chosen button has to appear in the
        // box.
        for (int32_t i = 0; i < ZoomButtonCount; ++i)
            if (auto* button = Find<TRadioButton>(*this, ZoomButtons[size_t(i)]))
                button->OnClick = [this, i](TComponent*) {
                    if (m_ready)
                        Act([this, i] { m_controller.Choose(i); }, true);
                };
        // This button goes straight to the host and leaves the controller's state and the other
        // controls as they are.
        if (auto* defaults = Find<TButton>(*this, "DefaultBtn"))
            defaults->OnClick = [&host](TComponent*) {
                host.EditDefaultZoom();
            };
        // Comes last because it raises m_ready; until then the handlers above ignore what the
        // set-up itself triggers.
        Show(true);
    }
    // Runs however the form ends, so Cancel is also called on a controller whose Accept has
    // already succeeded.
    ~TZoomForm() override { m_controller.Cancel(); }
    const char* ClassName() const override { return "TZoomForm"; }

    // The Cancel button sets no result here; the controller is told by the destructor. For another
    // button a missing edit box counts as valid input, and a refusal by Accept gives the result
    // None, which keeps the dialog open.
    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
            return;
        const bool valid = !m_edit || m_edit->Validate();
        SetModalResult(m_controller.Accept(valid) ? platform::ModalResult::Ok : platform::ModalResult::None);
    }

    TZoomController& Controller() { return m_controller; }

private:
    // The action must run before Show, which reads the state the action leaves behind. showEdit
    // tells whether the percentage box may be overwritten.
    void Act(const std::function<void()>& action, bool showEdit)
    {
        action();
        Show(showEdit);
    }

    void Show(bool showEdit)
    {
        // Setting a value or a check mark can fire the same events as the user does. Without this
        // flag they would come back into Act, and from there into Show again.
        m_ready = false;
        const TZoomState& s = m_controller.State();
        if (m_edit && showEdit)
            m_edit->SetValue(s.Percent);
        for (int32_t i = 0; i < ZoomButtonCount; ++i)
            if (auto* button = Find<TRadioButton>(*this, ZoomButtons[size_t(i)])) {
                button->SetEnabled(s.Enabled[size_t(i)]);
                // State().Checked is an index into ZoomButtons: with 1, Zoom100Rb is checked and
                // the six others are cleared. A value outside 0 to 6 clears all seven.
                button->SetChecked(s.Checked == i);
            }
        m_ready = true;
    }

    TZoomController m_controller;
    // Null when the layout has no such box; each use tests it.
    TUpDownEdit* m_edit = nullptr;
    // True while control events come from the user; false during set-up and inside Show.
    bool m_ready = false;
};

// Identifies the preview's blink timer, both where Activate starts it and where Dispatch
// recognises its message.
constexpr uintptr_t BlinkTimer = 1;

// The user's choices are gathered in the controller and reach the caller's word and minimum height
// when OK is accepted. The form holds references to those variables, the live word and the host,
// so all of them must outlive it.
class TSpotlightForm final : public TStdDlgForm {
public:
    TSpotlightForm(uint16_t& word, int32_t& minHeight, int32_t& liveWord, TToolDialogHost& host)
        : TStdDlgForm(nullptr), m_controller({word, minHeight}, ScaledDefaultHeight()), m_word(word),
          m_minHeight(minHeight), m_liveWord(liveWord), m_host(host)
    {
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        SetHelpContext(37700);
        m_height = Find<TUpDownEdit>(*this, "HeightEdt");
        if (m_height) {
            m_height->SetSepDigits(0);
            m_height->Increment = 2;
            m_height->SetMin(16);
            m_height->SetMax(std::max(16, ScreenHeight()));
        }
        // The order of the entries is the dim level itself: the item index goes to SetDimLevel and
        // State().DimLevel comes back as the index. The list is filled before the first Show,
        // which selects an entry in it.
        if (auto* levels = Find<TComboBox>(*this, "DimCmbBx"))
            for (const char16_t* level : {u"légère", u"modérée", u"forte", u"très forte"})
                levels->Items().AddW(level);
        // The controls get their first values before the handlers are attached, so nothing of this
        // reaches the controller as a choice.
        Show();
        // The helper ends with the constructor, but each handler keeps its own copies of the box
        // pointer and the setter. The full Show after a click is needed because one option can
        // affect other controls: DimChk, for instance, enables or disables the level list.
        const auto onClick = [this](const char* name, std::function<void(bool)> set) {
            if (auto* box = Find<TCheckBox>(*this, name))
                box->OnClick = [this, box, set](TComponent*) {
                    if (m_ready) {
                        set(box->Checked());
                        Show();
                    }
                };
        };
        onClick("BlurChk", [this](bool on) { m_controller.SetBlur(on); });
        onClick("DimChk", [this](bool on) { m_controller.SetDim(on); });
        onClick("CentreChk", [this](bool on) { m_controller.SetCentred(on); });
        onClick("HideCaretChk", [this](bool on) { m_controller.SetHideCaret(on); });
        // The controller also gets the number in the box and whether it is valid, so that it can
        // judge a height typed before the option was ticked. With no box it is told invalid and 0.
        onClick("HeightChk", [this](bool on) {
            m_controller.SetHeightChecked(on, m_height && m_height->IsValid(),
                                          m_height ? m_height->Value() : 0);
        });
        // Both radio buttons share this handler, which reads ParRb instead of the sender; the
        // answer is therefore the same whichever of the two fired. Without ParRb the line is
        // chosen.
        for (const char* name : {"LineRb", "ParRb"})
            if (auto* button = Find<TRadioButton>(*this, name))
                button->OnClick = [this](TComponent*) {
                    if (m_ready) {
                        auto* paragraph = Find<TRadioButton>(*this, "ParRb");
                        m_controller.SetParagraph(paragraph && paragraph->Checked());
                        Show();
                    }
                };
        if (auto* levels = Find<TComboBox>(*this, "DimCmbBx"))
            levels->OnChange = [this, levels](TComponent*) {
                if (m_ready) {
                    m_controller.SetDimLevel(levels->ItemIndex());
                    Show();
                }
            };
        // Like the zoom box, this one is not rewritten during typing: the preview is repainted
        // directly instead of going through Show.
        if (m_height)
            m_height->OnChange = [this](TComponent*) {
                if (m_ready && m_height->IsValid()) {
                    m_controller.TypedHeight(m_height->Value());
                    RepaintPreview();
                }
            };
        if (auto* preview = Find<TPaintBox>(*this, "PreviewPb"))
            preview->OnPaint = [this, preview](TComponent*) {
                PaintPreview(*preview);
            };
        // The controller decides at each activation whether there is something to tell, and an
        // empty text shows nothing. Closing the message box can activate the form again, which
        // asks the controller once more.
        OnActivate = [this](TComponent*) {
            const std::u16string information = m_controller.Activated();
            if (!information.empty())
                ShowInformation(host::Utf16ToUtf8(information));
        };
        m_host.RefreshDocumentWindows();
    }
    // Clearing the flag here, after any write by DlgButtonClick, also covers an accepted word that
    // still carries it.
    ~TSpotlightForm() override
    {
        // Whatever the end, the options count as chosen from now on.
        m_word = uint16_t(m_word & ~spot::FirstUse);
        // Inverted at 32 bits, the mask clears the FirstUse flag and leaves the rest of the live
        // word as it was.
        m_liveWord &= ~int32_t(spot::FirstUse);
        // Comes after both flags are cleared, so the windows refreshed here already find the new
        // words.
        m_host.RefreshDocumentWindows();
    }
    const char* ClassName() const override { return "TSpotlightForm"; }

    TSpotController& Controller() { return m_controller; }

    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
            return;
        // The height is validated only while its option is ticked; a bad number in a disabled box
        // must not block OK.
        const bool valid = !m_controller.State().HeightChecked || !m_height || m_height->Validate();
        if (!m_controller.CanAccept(valid)) {
            SetModalResult(platform::ModalResult::None);
            return;
        }
        // The one place where the choices reach the caller. After Cancel or a refused OK the two
        // variables keep their values, apart from the FirstUse flag that the destructor clears.
        m_word = m_controller.Copy().Word;
        m_minHeight = m_controller.Copy().MinHeight;
        SetModalResult(platform::ModalResult::Ok);
    }

    void Dispatch(TMessage& message) override
    {
        if (message.Msg == host::WM_TIMER && message.WParam == BlinkTimer) {
            // The phase flips even while the caret is hidden, but the repaint is then spared.
            // Returning keeps this tick from the base class, which gets all other messages.
            m_caretShown = !m_caretShown;
            if (!m_controller.State().HideCaret)
                RepaintPreview();
            return;
        }
        TStdDlgForm::Dispatch(message);
    }

    void Activate() override
    {
        TStdDlgForm::Activate();
        const uint32_t blink = host::GetCaretBlinkTime();
        // A blink time of 0 cannot serve as a period, so 500 milliseconds take its place.
        StartTimer(BlinkTimer, blink ? blink : 500);
    }

private:
    // Never below 16, the lower limit of the height box, so its range cannot turn upside down even
    // if the screen rectangle comes back empty.
    static int32_t ScreenHeight() { return std::max(16, host::GetScreenRect().Height()); }
    static int32_t ScaledDefaultHeight() { return graphics::ScaleFrom96DPI(72); }

    void Show()
    {
        m_ready = false;
        const TSpotState s = m_controller.State();
        // Only the chosen button is set; clearing the other is left to the radio buttons, which
        // exclude each other.
        if (auto* button = Find<TRadioButton>(*this, s.Paragraph ? "ParRb" : "LineRb"))
            button->SetChecked(true);
        const std::pair<const char*, bool> boxes[] = {{"BlurChk", s.Blur},
                                                      {"DimChk", s.Dim},
                                                      {"CentreChk", s.Centred},
                                                      {"HeightChk", s.HeightChecked},
                                                      {"HideCaretChk", s.HideCaret}};
        for (const auto& [name, on] : boxes)
            if (auto* box = Find<TCheckBox>(*this, name))
                box->SetChecked(on);
        if (auto* levels = Find<TComboBox>(*this, "DimCmbBx")) {
            levels->SetItemIndex(s.DimLevel);
            levels->SetEnabled(s.Dim);
        }
        if (m_height) {
            // The box is rewritten only if its text is invalid or its number differs from the
            // state, so a click on another option does not disturb a valid height.
            if (!m_height->IsValid() || m_height->Value() != s.Height)
                m_height->SetValue(s.Height);
            m_height->SetEnabled(s.HeightChecked);
        }
        m_ready = true;
        RepaintPreview();
    }

    void RepaintPreview()
    {
        if (auto* preview = Find<TPaintBox>(*this, "PreviewPb"))
            preview->Invalidate();
    }

    /// The sample text as the spot shows it: the spot's line or paragraph in the text colour, the
    /// rest dimmed to grey when the light is lowered.
    void PaintPreview(TPaintBox& box)
    {
        auto& canvas = box.Canvas();
        const host::TRect all{0, 0, box.Width(), box.Height()};
        canvas.FillRectColor(0xFFFFFF, all);
        canvas.FillRectColor(0x808080, {0, 0, all.Right, 1});
        canvas.FillRectColor(0x808080, {0, all.Bottom - 1, all.Right, all.Bottom});
        canvas.FillRectColor(0x808080, {0, 0, 1, all.Bottom});
        canvas.FillRectColor(0x808080, {all.Right - 1, 0, all.Right, all.Bottom});
        const TSpotState s = m_controller.State();
        // The blink phase counts only while the caret option leaves the caret visible.
        const bool caret = m_caretShown && !s.HideCaret;
        const std::u16string text = SpotPreviewText(caret);
        const int32_t lineHeight = canvas.TextHeight() + 2;
        int32_t y = 7;
        int32_t paragraph = 0, line = 0;
        size_t start = 0;
        // The loop runs one step past the end, because the last segment has no separator after it.
        // In "ab\rc" the segment "ab" is cut at i = 2 and "c" at i = 4, the size of the text.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != u'\r' && text[i] != u'\v')
                continue;
            const std::u16string segment = text.substr(start, i - start);
            // The third paragraph is the current one; its second line holds the caret.
            const bool inSpot = paragraph == 2 && (s.Paragraph || line == 1);
            canvas.Brush().SetColor(0xFFFFFF);
            canvas.Font().SetColor(inSpot || !s.Dim ? 0x000000 : 0xB0B0B0);
            // Words go on while they fit the page's width, as the text would be laid out.
            const int32_t width = all.Right - 14;
            std::u16string row;
            size_t at = 0;
            // A do loop, so that an empty segment still makes one pass and takes up a blank row.
            do {
                const size_t space = segment.find(u' ', at);
                // A word keeps the space that follows it: "le spot" gives "le " with the next
                // search at 3, then "spot", which ends the segment at 7.
                const std::u16string word =
                    segment.substr(at, space == std::u16string::npos ? space : space - at + 1);
                // An empty row is never broken, so a word wider than the page gets a row to itself
                // without a blank one before it.
                if (!row.empty() && canvas.TextWidthW(row + word) > width) {
                    canvas.TextRect({7, y, all.Right - 7, y + lineHeight}, 7, y, row);
                    y += lineHeight;
                    row.clear();
                }
                row += word;
                at = space == std::u16string::npos ? segment.size() : space + 1;
            } while (at < segment.size());
            // The loop draws a row only when the next word overflows it, so the segment's last row
            // is drawn here, shortened if a single long word is too wide.
            canvas.TextRect({7, y, all.Right - 7, y + lineHeight}, 7, y, canvas.TruncateText(row, width));
            y += lineHeight;
            if (i < text.size() && text[i] == u'\r') {
                ++paragraph;
                line = 0;
            } else {
                ++line;
            }
            start = i + 1;
        }
    }

    TSpotController m_controller;
    uint16_t& m_word;
    int32_t& m_minHeight;
    int32_t& m_liveWord;
    TToolDialogHost& m_host;
    TUpDownEdit* m_height = nullptr;
    bool m_ready = false;
    // The phase of the sample's caret, flipped by the blink timer.
    bool m_caretShown = true;
};

} // namespace

// The form is handed over with its ownership. Zooms tried in it act on the document at once, so
// the result tells how the dialog ended, not whether a zoom was applied.
bool ShowZoom(model::TDoc& doc, TToolDialogHost& host)
{
    return RunToolDialog(std::make_unique<TZoomForm>(doc, host));
}

// Even when the dialog is cancelled, word and liveWord come back without the FirstUse flag.
bool ShowSpotOptions(uint16_t& word, int32_t& minHeight, int32_t& liveWord, TToolDialogHost& host)
{
    return RunToolDialog(std::make_unique<TSpotlightForm>(word, minHeight, liveWord, host));
}

} // namespace dialogs
