// The forms of the small option dialogs, each on its stored layout over its editor.

#include "dialogs/tools/OptionDialogs.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/OptionsShell.h"

#include "dialogs/format/FontFormatForm.h"
#include "dialogs/tools/HyphenationDialogs.h"

#include "host/base/Utf.h"
#include "model/TCharFormat.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TColorPal.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TTrackBar.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TControlCanvas.h"

#include "host/window/Caret.h"
#include "host/window/MessageQueue.h"

#include <algorithm>
#include <cmath>

namespace dialogs {

using namespace platform;

namespace {

/// The base of the six forms: its layout read, its controls found by name.
class TOptionDlgForm : public TStdDlgForm {
public:
    // Leaves the layout unread: the derived constructor calls Load from its own body, where
    // virtual calls such as ClassName() already reach the derived class.
    explicit TOptionDlgForm(TComponent* owner) : TStdDlgForm(owner) {}
    // Gives null when the layout has no component of that name and also when its class is not T,
    // so callers test the pointer before using it. A control missing from the layout is then
    // passed over instead of crashing the form.
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
    // Replaces the control's OnClick with a wrapper that drops clicks raised while the form itself
    // fills its controls. The action is moved into the handler and lives as long as the control
    // keeps it, so what it captures must live as long too; the forms here capture `this` and
    // copied values.
    void OnClick(const char* name, std::function<void()> action)
    {
        if (auto* control = Find<TControl>(name))
            control->OnClick = [this, action = std::move(action)](TComponent*) {
                // Tested at each click, not when the handler is set, so one flag silences every
                // handler installed here for the duration of a fill.
                if (!m_filling)
                    action();
            };
    }

protected:
    // The first call in each form's constructor: Find has nothing to return until the layout has
    // created the controls, so filling them and setting handlers come after it.
    void Load(int32_t helpContext)
    {
        // Both sets of layouts are registered before LoadStoredLayout runs, so that the form's own
        // layout can be found whichever set holds it.
        RegisterFormatLayouts();
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        SetHelpContext(helpContext);
    }
    // True while a form writes its editor's values into its controls. OnClick's wrapper tests it;
    // handlers assigned directly to OnChange or OnValChange have to test it themselves, or a fill
    // could be taken for the user's input and written back to the editor.
    bool m_filling = false;
};

// Edits the list of font sizes through the editor: each button changes the editor first, then Show
// rebuilds the list from it, so the list box is never the source of the sizes.
class TFontSizesForm final : public TOptionDlgForm {
public:
    TFontSizesForm(TComponent* owner, TFontSizesEditor& editor) : TOptionDlgForm(owner), m_editor(editor)
    {
        Load(0);
        // The edit works in whole tenths with one digit after the separator: 100 stands for 10.0
        // and a step of 5 for half a unit. The limits come from the editor in the same tenths, and
        // Value() goes to Add without conversion.
        if (auto* edit = Find<TUpDownEdit>("SizeEdt")) {
            edit->SetSepDigits(1);
            edit->SetMin(TFontSizesEditor::MinTenths);
            edit->SetMax(TFontSizesEditor::MaxTenths);
            edit->Increment = 5;
            edit->SetValue(100);
        }
        OnClick("AddBtn", [this] {
            auto* edit = Find<TUpDownEdit>("SizeEdt");
            // A value that fails Validate is not added; Show still runs and puts the unchanged
            // list back.
            if (edit && edit->Validate())
                m_editor.Add(edit->Value());
            Show();
        });
        // Removes the editor's own selection, which the click handler of SizesLst keeps in step
        // with the highlighted row.
        OnClick("RemoveBtn", [this] {
            m_editor.Remove();
            Show();
        });
        OnClick("ResetBtn", [this] {
            m_editor.Reset();
            Show();
        });
        // Passes the row to the editor without calling Show, as a selection changes neither the
        // sizes nor their order here.
        OnClick("SizesLst", [this] {
            if (auto* list = Find<TListBox>("SizesLst"))
                m_editor.Select(list->ItemIndex());
        });
        Show();
    }
    const char* ClassName() const override { return "TFontSizesForm"; }

private:
    // Rebuilds the whole list from the editor after each change. The selected row is restored
    // last, since clearing the items loses it, and it comes from the editor because Add, Remove or
    // Reset may have moved it.
    void Show()
    {
        m_filling = true;
        if (auto* list = Find<TListBox>("SizesLst")) {
            list->Items().Clear();
            for (int32_t size : m_editor.Sizes())
                list->Items().Add(TFontSizesEditor::SizeText(size));
            list->SetItemIndex(m_editor.Selected());
        }
        if (auto* reset = Find<TControl>("ResetBtn"))
            reset->SetEnabled(m_editor.CanReset());
        m_filling = false;
    }
    TFontSizesEditor& m_editor;
};

// Lists the optional messages with a check box each. A checked message needs no answer; for an
// unchecked one that is selected, the combo offers the buttons whose answer is to be used. Rows
// follow TOptionalMessagesEditor::Order(), and the editor is addressed by message number, not by
// row.
class TOptionalMsgForm final : public TOptionDlgForm {
public:
    TOptionalMsgForm(TComponent* owner, TOptionalMessagesEditor& editor)
        : TOptionDlgForm(owner), m_editor(editor)
    {
        Load(0);
        if (auto* list = Find<TCheckListBox>("MsgLst")) {
            // A text cut by the list's width shows whole as the item's hint.
            list->ItemHints = true;
            for (int number : TOptionalMessagesEditor::Order())
                list->Items().Add(TOptionalMessagesEditor::ItemText(number));
            // The handler is not told which row was ticked, so it copies the state of every row to
            // the editor, then calls Show: unticking the selected message makes its answer combo
            // appear, ticking it hides the combo again.
            list->OnClickCheck = [this, list](TComponent*) {
                for (size_t index = 0; index < TOptionalMessagesEditor::Order().size(); ++index) {
                    const int number = TOptionalMessagesEditor::Order()[index];
                    m_editor.SetChecked(number, list->GetChecked(int32_t(index)) == TCheckListBox::Checked);
                }
                Show();
            };
            // Another selected row means another message, so the answer combo has to be filled
            // again with that message's buttons.
            list->OnClick = [this](TComponent*) {
                Show();
            };
            list->SetItemIndex(0);
        }
        if (auto* combo = Find<TComboBox>("AnswerCmb"))
            combo->OnChange = [this, combo](TComponent*) {
                const int number = Selected();
                const std::vector<int> buttons = TOptionalMessagesEditor::AnswerButtons(number);
                // The combo's rows stand in the order of AnswerButtons(number), as Show adds them,
                // so row 1 means buttons[1]. The button's value is stored, not the row.
                const int index = combo->ItemIndex();
                if (!m_filling && number >= 0 && index >= 0 && index < int(buttons.size()))
                    m_editor.SetAnswer(number, buttons[size_t(index)]);
            };
        Show();
    }
    const char* ClassName() const override { return "TOptionalMsgForm"; }

private:
    // Translates the selected row into its message number, or -1 when the list is absent, no row
    // is selected or the row lies outside Order(). Callers treat a negative number as no message.
    int Selected()
    {
        auto* list = Find<TCheckListBox>("MsgLst");
        const int index = list ? list->ItemIndex() : -1;
        const auto& order = TOptionalMessagesEditor::Order();
        return index >= 0 && index < int(order.size()) ? order[size_t(index)] : -1;
    }
    void Show()
    {
        m_filling = true;
        if (auto* list = Find<TCheckListBox>("MsgLst"))
            for (size_t index = 0; index < TOptionalMessagesEditor::Order().size(); ++index)
                list->SetChecked(int32_t(index), m_editor.Checked(TOptionalMessagesEditor::Order()[index])
                                                     ? TCheckListBox::Checked
                                                     : TCheckListBox::Unchecked);
        // The selection decides what the lower part shows: with no message selected, or a checked
        // one, the label and the combo are hidden and the combo is left empty.
        const int number = Selected();
        const bool answered = number >= 0 && !m_editor.Checked(number);
        if (auto* label = Find<TControl>("AnswerLbl"))
            label->SetVisible(answered);
        if (auto* combo = Find<TComboBox>("AnswerCmb")) {
            combo->SetVisible(answered);
            combo->Items().Clear();
            if (answered) {
                const std::vector<int> buttons = TOptionalMessagesEditor::AnswerButtons(number);
                // Row 0 is the fallback when the stored answer matches none of the message's
                // buttons. For buttons {A, B, C} and the answer C, the loop ends with 2 and the
                // third row is selected.
                int shown = 0;
                for (size_t index = 0; index < buttons.size(); ++index) {
                    combo->Items().Add(TOptionalMessagesEditor::ButtonCaption(buttons[index]));
                    if (buttons[index] == m_editor.Answer(number))
                        shown = int(index);
                }
                combo->SetItemIndex(shown);
            }
        }
        m_filling = false;
    }
    TOptionalMessagesEditor& m_editor;
};

// Chooses between the conversion window (ConvRb) and a fixed encoding with its line end (FixedRb).
// Unlike the forms with an editor, its handlers change no settings: the controls hold the user's
// choice until Collect reads them after OK.
class TTxtSettingsForm final : public TOptionDlgForm {
public:
    TTxtSettingsForm(TComponent* owner, TPlainTextSettings& settings)
        : TOptionDlgForm(owner), m_settings(settings)
    {
        Load(0);
        if (auto* list = Find<TListBox>("EncLst"))
            for (const std::string& name : PlainTextEncodingNames())
                list->Items().Add(name);
        if (auto* combo = Find<TComboBox>("LineEndCmb"))
            for (const std::string& name : LineEndNames())
                combo->Items().Add(name);
        OnClick("ConvRb", [this] { Enable(); });
        OnClick("FixedRb", [this] { Enable(); });
        // The flag keeps the radio buttons' click handlers quiet while the stored values are
        // placed; Enable then runs once, when the right radio button is checked.
        m_filling = true;
        if (auto* radio = Find<TRadioButton>(m_settings.Fixed() ? "FixedRb" : "ConvRb"))
            radio->SetChecked(true);
        if (auto* list = Find<TListBox>("EncLst"))
            list->SetItemIndex(m_settings.ListIndex());
        if (auto* combo = Find<TComboBox>("LineEndCmb"))
            combo->SetItemIndex(m_settings.LineEnd);
        m_filling = false;
        Enable();
    }
    const char* ClassName() const override { return "TTxtSettingsForm"; }
    /// OK: the conversion window keeps the stored line end.
    void Collect()
    {
        // Without the fixed choice the encoding becomes -1 and the method returns before touching
        // LineEnd, so a disabled line end combo does not overwrite the stored value.
        auto* fixed = Find<TRadioButton>("FixedRb");
        if (!fixed || !fixed->Checked()) {
            m_settings.Encoding = -1;
            return;
        }
        // With the fixed choice the encoding must not be negative, as -1 stands for the conversion
        // window; a list with no selected row (-1) therefore gives 0.
        if (auto* list = Find<TListBox>("EncLst"))
            m_settings.Encoding = std::max(0, list->ItemIndex());
        // The clamp comes before the narrowing cast: no selected row gives 0, where a bare cast of
        // -1 to uint8_t would give 255.
        if (auto* combo = Find<TComboBox>("LineEndCmb"))
            m_settings.LineEnd = uint8_t(std::clamp(combo->ItemIndex(), 0, 3));
    }

private:
    // The encoding and line end controls follow the FixedRb button alone; their values stay in
    // place while they are disabled and return when it is checked again.
    void Enable()
    {
        auto* fixed = Find<TRadioButton>("FixedRb");
        const bool on = fixed && fixed->Checked();
        for (const char* name : {"EncLbl", "EncLst", "LineEndLbl", "LineEndCmb"})
            if (auto* control = Find<TControl>(name))
                control->SetEnabled(on);
    }
    TPlainTextSettings& m_settings;
};

// Edits the width and colour of the insert and overtype carets and the indicator's dots, with a
// blinking preview. Handlers write to the editor and call Show, which refreshes the controls and
// invalidates PreviewBox; PaintPreview then reads the editor, not the controls.
class TCaretOptForm final : public TOptionDlgForm {
public:
    TCaretOptForm(TComponent* owner, TCaretOptionsEditor& editor) : TOptionDlgForm(owner), m_editor(editor)
    {
        Load(0);
        // "Auto" takes row 0, so the row number is the width itself: row 1 is width 1 and row 20
        // is width 20. The handlers and Show pass ItemIndex to and from the editor unchanged and
        // rely on this order.
        for (const char* name : {"InsWidthCmb", "OvrWidthCmb"})
            if (auto* combo = Find<TComboBox>(name)) {
                combo->Items().Add("Auto");
                for (int width = 1; width <= 20; ++width)
                    combo->Items().Add(std::to_string(width));
                combo->OnChange = [this, combo, name](TComponent*) {
                    if (m_filling)
                        return;
                    // The captured name is a pointer to a string literal, which outlives the loop
                    // and the form. It is compared as text because equal literals need not share
                    // one address.
                    if (std::string_view(name) == "InsWidthCmb")
                        m_editor.SetInsertWidth(combo->ItemIndex());
                    else
                        m_editor.SetOvertypeWidth(combo->ItemIndex());
                    Show();
                };
            }
        for (const char* name : {"InsColorCmb", "OvrColorCmb", "IndColorCmb"})
            if (auto* combo = Find<TColorPalComboBox>(name))
                combo->OnChange = [this, combo, name](TComponent*) {
                    if (m_filling)
                        return;
                    const std::string_view which(name);
                    const uint32_t colour = combo->Palette().Color;
                    if (which == "InsColorCmb")
                        m_editor.SetInsertColor(colour);
                    else if (which == "OvrColorCmb")
                        m_editor.SetOvertypeColor(colour);
                    else
                        m_editor.SetIndicatorColor(colour);
                    Show();
                };
        // The range 1 to 9 matches the floor of 1 that Show and PaintPreview put under the stored
        // size, so a stored 0 stands at the first position.
        if (auto* track = Find<TTrackBar>("IndSizeTrk")) {
            track->SetMin(1);
            track->SetMax(9);
            track->OnChange = [this, track](TComponent*) {
                if (!m_filling)
                    m_editor.SetIndicatorSize(track->Position());
                Show();
            };
        }
        OnClick("IndicatorBx", [this] {
            if (auto* box = Find<TCheckBox>("IndicatorBx"))
                m_editor.SetIndicatorShown(box->Checked());
            Show();
        });
        if (auto* preview = Find<TPaintBox>("PreviewBox"))
            preview->OnPaint = [this, preview](TComponent*) {
                PaintPreview(*preview);
            };
        Show();
        // The carets of the preview blink as the document's does.
        const uint32_t blink = host::GetCaretBlinkTime();
        // The timer belongs to no window and reaches the form through the raw `this`, so the
        // destructor has to stop it. A blink time of 0 is replaced by 500 milliseconds. It starts
        // last, when the controls are filled.
        m_timer = host::SetTimer(host::NullHwnd, 0, blink > 0 ? blink : 500, &Blink, this);
    }
    // Stops the timer before the base class and its controls are destroyed; a later tick would
    // call Blink with a dead form. An m_timer of 0 means there is no timer to stop.
    ~TCaretOptForm() override
    {
        if (m_timer)
            host::KillTimer(host::NullHwnd, m_timer);
    }
    const char* ClassName() const override { return "TCaretOptForm"; }
    /// Whether the preview's carets show now (they blink).
    bool CaretsShown() const { return m_blinkOn; }

private:
    // Copies the editor into the controls, disables the indicator's size and colour while the
    // indicator is off, and asks for a repaint, so a handler needs no painting of its own.
    void Show()
    {
        m_filling = true;
        if (auto* combo = Find<TComboBox>("InsWidthCmb"))
            combo->SetItemIndex(m_editor.InsertWidth());
        if (auto* combo = Find<TComboBox>("OvrWidthCmb"))
            combo->SetItemIndex(m_editor.OvertypeWidth());
        if (auto* combo = Find<TColorPalComboBox>("InsColorCmb"))
            combo->Palette().Color = uint32_t(m_editor.InsertColor());
        if (auto* combo = Find<TColorPalComboBox>("OvrColorCmb"))
            combo->Palette().Color = uint32_t(m_editor.OvertypeColor());
        if (auto* combo = Find<TColorPalComboBox>("IndColorCmb"))
            combo->Palette().Color = uint32_t(m_editor.IndicatorColor());
        if (auto* box = Find<TCheckBox>("IndicatorBx"))
            box->SetChecked(m_editor.IndicatorShown());
        if (auto* track = Find<TTrackBar>("IndSizeTrk"))
            track->SetPosition(std::max(1, m_editor.IndicatorSize()));
        for (const char* name : {"IndSizeLbl", "IndSizeTrk", "IndColorLbl", "IndColorCmb"})
            if (auto* control = Find<TControl>(name))
                control->SetEnabled(m_editor.IndicatorShown());
        if (auto* preview = Find<TControl>("PreviewBox"))
            preview->Invalidate();
        m_filling = false;
    }
    // The timer's callback is static, so the form comes back as the object pointer given to
    // SetTimer. It flips the phase and invalidates the preview; the drawing is left to OnPaint.
    static void Blink(void* object, host::THwnd, uintptr_t, uint32_t)
    {
        auto& form = *static_cast<TCaretOptForm*>(object);
        form.m_blinkOn = !form.m_blinkOn;
        if (auto* preview = form.Find<TControl>("PreviewBox"))
            preview->Invalidate();
    }
    /// The two captions on grey, each followed by its caret as the options draw it (0: the inverting caret,
    /// shown black here), with its dots when the indicator is on; the carets blink.
    void PaintPreview(TPaintBox& box)
    {
        graphics::TCanvas& canvas = box.Canvas();
        const host::TRect rect = box.GetClientRect();
        canvas.FillRectColor(0x808080, rect);
        // Each caption gets half the height. In a box 80 high a line takes 40: the captions start
        // at 4 and 44 from the top, and the carets run from 4 to 36 and from 44 to 76.
        const int32_t lineHeight = rect.Height() / 2;
        const struct {
            const char* Caption;
            int Width;
            int32_t Color;
        } lines[] = {{"Curseur de texte standard", m_editor.InsertWidth(), m_editor.InsertColor()},
                     {"Curseur de refrappe", m_editor.OvertypeWidth(), m_editor.OvertypeColor()}};
        // The captions first: a fill leaves its colour in the brush that text is drawn over.
        for (int line = 0; line < 2; ++line)
            canvas.TextOut(rect.Left + 8, rect.Top + line * lineHeight + 4, lines[line].Caption);
        // In the dark phase of the blink the captions are already drawn, and only the carets and
        // dots are left out.
        if (!m_blinkOn)
            return;
        // The dots: as the caret draws them, the size's diameter (size x 2 + 5) at both ends.
        const int32_t dot = m_editor.IndicatorShown() ? std::max(1, m_editor.IndicatorSize()) * 2 + 5 : 0;
        for (int line = 0; line < 2; ++line) {
            const int32_t top = rect.Top + line * lineHeight + 4;
            const int32_t x = rect.Left + 8 + canvas.TextWidth(lines[line].Caption) + 2;
            // Width 0 is the "Auto" row and has no size of its own, so the preview draws it 2
            // pixels wide.
            const int width = lines[line].Width == 0 ? 2 : lines[line].Width;
            const int32_t bottom = top + lineHeight - 8;
            canvas.FillRectColor(uint32_t(lines[line].Color), host::TRect{x, top, x + width, bottom});
            if (dot == 0)
                continue;
            // Centres the dot on the caret: with width 2 and a dot of 7, left is x + 1 - 3, and cx
            // below comes back to x + 1.
            const int32_t left = x + width / 2 - dot / 2;
            for (const int32_t centreY : {top, bottom}) {
                // A disc, row by row.
                for (int32_t dy = 0; dy < dot; ++dy) {
                    const double y = dy - (dot - 1) / 2.0;
                    const double r = dot / 2.0;
                    // Half the chord of the circle at this row, rounded to the nearest pixel. For
                    // size 1 the dot is 7, r is 3.5 and y runs from -3 to 3, which gives the
                    // halves 2, 3, 3, 4, 3, 3, 2. The max keeps a negative number out of the
                    // square root.
                    const int32_t half = int32_t(std::sqrt(std::max(0.0, r * r - y * y)) + 0.5);
                    const int32_t cx = left + dot / 2;
                    canvas.FillRectColor(uint32_t(m_editor.IndicatorColor()),
                                         host::TRect{cx - half, centreY - dot / 2 + dy, cx + half,
                                                     centreY - dot / 2 + dy + 1});
                }
            }
        }
    }
    TCaretOptionsEditor& m_editor;
    uintptr_t m_timer = 0;
    bool m_blinkOn = true;
};

/// The zoom of each radio button.
struct TZoomButton {
    const char* Name;
    // A percentage when positive; the negative values -1 to -4 name the zooms that follow the page
    // or the text, so one integer holds either kind.
    int32_t Zoom;
};
// The constructor sets a click handler for each entry and Show finds the button to check by
// comparing Zoom, so the values must stay distinct.
constexpr TZoomButton ZoomButtons[] = {{"Zoom200Rb", 200},  {"Zoom100Rb", 100},  {"Zoom75Rb", 75},
                                       {"PageWidthRb", -1}, {"TextWidthRb", -2}, {"WholePagesRb", -3},
                                       {"TwoPagesRb", -4}};

// Edits the default zoom, given either by a radio button or by a typed percentage. Both write to
// the one zoom in the editor, and Show checks the button whose value equals it: 75 checks
// Zoom75Rb, 80 leaves all of them clear.
class TDefZoomForm final : public TOptionDlgForm {
public:
    TDefZoomForm(TComponent* owner, TDefaultZoomEditor& editor) : TOptionDlgForm(owner), m_editor(editor)
    {
        Load(215100);
        if (auto* edit = Find<TUpDownEdit>("PercentEdt")) {
            edit->SetSepDigits(0);
            edit->SetMin(10);
            edit->SetMax(500);
            edit->SetTailString(u"%");
            // A half-typed or out-of-range number is ignored until it is valid. Show(false) then
            // updates the radio buttons but leaves the edit alone, so the text is not rewritten
            // under the user's cursor.
            edit->OnValChange = [this, edit](TComponent*) {
                if (m_filling || !edit->IsValid())
                    return;
                m_editor.SetPercent(edit->Value());
                Show(false);
            };
        }
        OnClick("ZoomBx", [this] {
            if (auto* box = Find<TCheckBox>("ZoomBx"))
                m_editor.SetEnabled(box->Checked());
            Show(true);
        });
        for (const TZoomButton& button : ZoomButtons)
            OnClick(button.Name, [this, zoom = button.Zoom] {
                m_editor.Choose(zoom);
                Show(true);
            });
        Show(true);
    }
    const char* ClassName() const override { return "TDefZoomForm"; }
    /// OK only with the box clear, or a valid or empty percentage.
    void DlgButtonClick(TComponent* sender) override
    {
        // The base class goes first because the test below reads the modal result it leaves.
        TStdDlgForm::DlgButtonClick(sender);
        // Inside the class the plain name ModalResult finds the method, so the constants need the
        // platform:: prefix.
        if (ModalResult() != platform::ModalResult::Ok || !m_editor.Enabled())
            return;
        auto* edit = Find<TUpDownEdit>("PercentEdt");
        // Resetting the result to None withdraws the OK. An empty percentage passes, since Show
        // itself empties the edit when a zoom without a percentage is chosen.
        if (edit && !edit->ValidateAllowUndefined())
            SetModalResult(platform::ModalResult::None);
    }

private:
    // Fills the controls from the editor; withEdit is false when the change came from the
    // percentage edit itself.
    void Show(bool withEdit)
    {
        m_filling = true;
        const bool enabled = m_editor.Enabled();
        if (auto* box = Find<TCheckBox>("ZoomBx"))
            box->SetChecked(enabled);
        auto* edit = Find<TUpDownEdit>("PercentEdt");
        if (edit && withEdit) {
            // A zoom such as -1 has no percentage to show, so the edit is made undefined instead
            // of receiving a value below its minimum of 10.
            if (m_editor.ShowsPercent())
                edit->SetValue(m_editor.Zoom());
            else
                edit->SetUndefined(true);
        }
        if (edit)
            edit->SetEnabled(enabled);
        for (const TZoomButton& button : ZoomButtons)
            if (auto* radio = Find<TRadioButton>(button.Name)) {
                radio->SetChecked(m_editor.Zoom() == button.Zoom);
                radio->SetEnabled(enabled);
            }
        m_filling = false;
    }
    TDefaultZoomEditor& m_editor;
};

// Assigns a template file to each document format and picks the default format. It writes straight
// into the structure it was given, so the caller passes a copy and keeps or drops it according to
// the modal result.
class TDocFmtAssocForm final : public TOptionDlgForm {
public:
    TDocFmtAssocForm(TComponent* owner, TDefDocTemplates& templates, TOptionsShell& shell)
        : TOptionDlgForm(owner), m_templates(templates), m_shell(shell)
    {
        Load(2500);
        // Both controls get the same names in the order of TemplateFormats(). Find gives null for
        // the wrong class, so each name is filled through the branch that fits its control. The
        // row serves as index into TemplateFormats() and, for FormatsLst, into Templates.
        for (const char* name : {"FormatsLst", "DefaultCmb"}) {
            for (uint8_t format : TemplateFormats()) {
                if (auto* list = Find<TListBox>(name))
                    list->Items().Add(TemplateFormatName(format));
                if (auto* combo = Find<TComboBox>(name))
                    combo->Items().Add(TemplateFormatName(format));
            }
        }
        if (auto* edit = Find<TEdit>("TemplateEdt"))
            edit->SetReadOnly(true);
        OnClick("FormatsLst", [this] { ShowTemplate(true); });
        OnClick("ChangeBtn", [this] {
            const int index = SelectedFormat();
            // The shell works on a local copy of the name, which is stored only when
            // ChooseTemplateFile returns true; a cancelled choice leaves the template as it was.
            std::u16string name = m_templates.Templates[size_t(index)];
            if (m_shell.ChooseTemplateFile(name))
                m_templates.Templates[size_t(index)] = name;
            ShowTemplate(false);
        });
        if (auto* combo = Find<TComboBox>("DefaultCmb")) {
            const auto& formats = TemplateFormats();
            const auto it = std::find(formats.begin(), formats.end(), m_templates.DefDocFmt);
            // A default format that is not in the list shows as row 0. OnChange is assigned after
            // this, so placing the row does not write DefDocFmt; it keeps its value until the user
            // picks another row.
            combo->SetItemIndex(it == formats.end() ? 0 : int(it - formats.begin()));
            combo->OnChange = [this, combo](TComponent*) {
                const int index = combo->ItemIndex();
                if (index >= 0 && index < int(TemplateFormats().size()))
                    m_templates.DefDocFmt = TemplateFormats()[size_t(index)];
            };
        }
        if (auto* list = Find<TListBox>("FormatsLst"))
            list->SetItemIndex(0);
        ShowTemplate(false);
    }
    const char* ClassName() const override { return "TDocFmtAssocForm"; }

private:
    int SelectedFormat()
    {
        auto* list = Find<TListBox>("FormatsLst");
        const int index = list ? list->ItemIndex() : 0;
        // No selected row (-1) becomes 0, so the result can index Templates directly. This
        // requires at least one template entry, as std::clamp needs a high bound not below the low
        // one.
        return std::clamp(index, 0, int(m_templates.Templates.size()) - 1);
    }
    /// The selected format's template; a file missing from the templates folder is reported, and stays.
    void ShowTemplate(bool report)
    {
        const std::u16string& name = m_templates.Templates[size_t(SelectedFormat())];
        if (auto* edit = Find<TEdit>("TemplateEdt"))
            edit->SetWideCaption(name);
        const std::u16string folder = m_shell.TemplatesFolder();
        // The folder and the name are joined as they are, so TemplatesFolder() has to end with a
        // separator. With an empty folder there is no place to look in, and nothing is reported.
        if (report && !folder.empty() && !FileExists(folder + name))
            ShowErrorFmtW("Impossible d'ouvrir le fichier \"%s\".", folder + name);
    }
    TDefDocTemplates& m_templates;
    TOptionsShell& m_shell;
};

} // namespace

bool ShowFontSizesDialog(std::vector<int32_t>& sizes)
{
    TFontSizesEditor editor(sizes);
    // The form keeps a reference to the editor, so the editor is declared first and is destroyed
    // last. The other dialogs below keep the same order.
    TFontSizesForm form(nullptr, editor);
    if (!platform::RunModalAccepted(form))
        return false;
    sizes = editor.Sizes();
    return true;
}

bool ShowOptionalMessages(std::array<uint8_t, 46>& answers)
{
    TOptionalMessagesEditor editor(answers);
    TOptionalMsgForm form(nullptr, editor);
    if (!platform::RunModalAccepted(form))
        return false;
    answers = editor.Answers();
    return true;
}

bool ShowPlainTextSettings(int32_t& encoding, uint8_t& lineEnd)
{
    TPlainTextSettings settings{encoding, lineEnd};
    TTxtSettingsForm form(nullptr, settings);
    if (!platform::RunModalAccepted(form))
        return false;
    // Collect has to run before the two values are read, since the form leaves settings unchanged
    // until then; the form still exists here, so its controls can be read after the modal run.
    form.Collect();
    encoding = settings.Encoding;
    lineEnd = settings.LineEnd;
    return true;
}

bool ShowCaretOptions(TEditOptions& options)
{
    TCaretOptionsEditor editor(options);
    TCaretOptForm form(nullptr, editor);
    if (!platform::RunModalAccepted(form))
        return false;
    editor.CopyTo(options);
    return true;
}

bool ShowDefaultZoomDialog(int32_t& zoom)
{
    TDefaultZoomEditor editor(zoom);
    TDefZoomForm form(nullptr, editor);
    if (!platform::RunModalAccepted(form))
        return false;
    zoom = editor.Zoom();
    return true;
}

bool ShowFormatsAndTemplates(TDefDocTemplates& templates, TOptionsShell& shell)
{
    // The form edits this copy directly. Cancelling returns before the assignment below, so the
    // caller's templates and default format stay as they were.
    TDefDocTemplates copy = templates;
    TDocFmtAssocForm form(nullptr, copy, shell);
    if (!platform::RunModalAccepted(form))
        return false;
    templates = copy;
    return true;
}

} // namespace dialogs
