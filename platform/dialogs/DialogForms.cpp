/*
 * Gives the program's forms their shared behaviour: help on F1, a close that passes through
 * Annuler, the button row, self-releasing pop-ups and edit messages turned into commands. A click
 * in the row is recorded in LastClicked, then handed to OnButtonClick, which TStdDlgForm routes to
 * DlgButtonClick, where a descendant may still change the modal result. The close query reads
 * LastClicked and the modal result to tell whether Annuler has already run, and presses it if not.
 * The row's sizes and the form's client size must be set before RebuildButtons, which lays the
 * buttons out once and does not follow later changes.
 */
#include "platform/dialogs/DialogForms.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "graphics/Environment.h"
#include "model/Units.h"
#include "platform/Services.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/ui/TApp.h"

namespace platform {

TValidatedControl::~TValidatedControl() = default;

// ---------------------------------------------------------------------------------------------
// TFormEx

TFormEx::TFormEx(TComponent* owner) : TForm(owner)
{
    // This takes the form's OnCloseQuery slot: a dialog that assigns its own handler replaces the
    // Annuler path below.
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        CloseQueryHandler(canClose);
    };
}

TFormEx::~TFormEx() = default;

const char* TFormEx::ClassName() const
{
    return "TFormEx";
}

// The bit is added to the icons already set, so the others stay. With topic 0 the icons are left
// as they are and WM_HELP shows nothing.
void TFormEx::SetHelpContext(uint32_t topic)
{
    m_helpContext = topic;
    if (topic != 0)
        SetBorderIcons(uint8_t(BorderIcons() | bordericon::biHelp));
}

// Walks the components this form owns, in their order, and stops at the first that refuses, so a
// single warning appears and the later ones are not checked. The cast finds controls that also
// derive from TValidatedControl; the rest are skipped.
bool TFormEx::ValidateValues()
{
    for (size_t i = 0; i < ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TValidatedControl*>(Component(i));
            control && !control->ValidateAllowUndefined())
            return false;
    return true;
}

// Catches F1 while a child control has the key; the WM_KEYDOWN case of Dispatch serves a key sent
// to the form itself. Both end in WM_HELP, so a descendant changes help in one place.
bool TFormEx::WantChildKey(TControl* control, TMessage& message)
{
    if (message.Msg == host::WM_KEYDOWN && message.WParam == host::vk::F1) {
        Perform(host::WM_HELP, 0, 0);
        return true;
    }
    return TForm::WantChildKey(control, message);
}

void TFormEx::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case host::WM_HELP:
        if (m_helpContext != 0)
            Services().ShellHooks().ShowHelpTopic(m_helpContext);
        // The message counts as handled even when the form has no topic.
        message.Result = 1;
        return;
    case host::WM_KEYDOWN:
        if (message.WParam == host::vk::F1) {
            Perform(host::WM_HELP, 0, 0);
            return;
        }
        break;
    // The low four bits of this message's parameter are reserved for the system, so they are
    // masked off before the command is compared.
    case host::WM_SYSCOMMAND:
        // The caption's help button opens the topic at once: this desktop has no help mode.
        if ((message.WParam & 0xFFF0) == host::SC_CONTEXTHELP) {
            Perform(host::WM_HELP, 0, 0);
            return;
        }
        break;
    case host::XM_SHOWINGCHANGED:
        // The base goes first so that the window is in its new state when the cues are reset. The
        // parameter holds the action in its low word and the cues concerned in its high word.
        TForm::Dispatch(message);
        // Focus rectangles and underlined letters show only once the keyboard is used.
        if (Handle() != host::NullHwnd)
            Perform(host::WM_CHANGEUISTATE,
                    host::UIS_INITIALIZE | ((host::UISF_HIDEFOCUS | host::UISF_HIDEACCEL) << 16), 0);
        return;
    default:
        break;
    }
    TForm::Dispatch(message);
}

// Concerns only a close that ends in Cancel; an accepted form passes at once. Without a row that
// has an Annuler button the close goes ahead unasked.
void TFormEx::CloseQueryHandler(bool& canClose)
{
    if (ModalResult() != ModalResult::Cancel)
        return;
    for (size_t i = ComponentCount(); i-- > 0;) {
        auto* row = dynamic_cast<TDlgButtons*>(Component(i));
        if (!row)
            continue;
        TDlgButton* cancel = row->ButtonCtl(TDlgButtonKind::Cancel);
        if (!cancel)
            continue;
        // Annuler was pressed and not refused, so its handlers have run; clicking again here would
        // run them twice.
        if (row->LastClicked == uint8_t(TDlgButtonKind::Cancel))
            return;
        // The close button cancels as the Annuler button would, so that the dialog sees it alike.
        cancel->Click();
        // A handler that put the modal result back to None has refused the cancel, and the form
        // stays open.
        if (ModalResult() == ModalResult::None)
            canClose = false;
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The button row

TDlgButton::TDlgButton(TComponent* owner, TDlgButtonKind kind) : TButton(owner), m_kind(kind) {}

const char* TDlgButton::ClassName() const
{
    return "TDlgButton";
}

TDlgButtons::TDlgButtons(TComponent* owner) : TComponent(owner) {}

TDlgButtons::~TDlgButtons() = default;

const char* TDlgButtons::ClassName() const
{
    return "TDlgButtons";
}

// Must run again after a change to the button set, the sizes or the form's client size. Pointers
// taken from ButtonCtl before the call are dead after it.
void TDlgButtons::RebuildButtons()
{
    auto* form = dynamic_cast<TForm*>(Owner());
    for (TDlgButton*& button : m_buttons) {
        delete button;
        button = nullptr;
    }
    if (!form)
        return;
    static constexpr const char* applyCaption = "Appliquer";
    // The count is needed before the first button is placed, because each position depends on how
    // many buttons stand to its right.
    int count = 0;
    for (int kind = 0; kind < 3; ++kind)
        count += (ButtonSet >> kind) & 1;
    const int32_t clientWidth = form->ClientWidth(), clientHeight = form->ClientHeight();
    int k = 0;
    for (int kind = 0; kind < 3; ++kind) {
        if (!((ButtonSet >> kind) & 1))
            continue;
        ++k;
        auto* button = new TDlgButton(form, TDlgButtonKind(kind));
        // With a client width of 316, the default sizes, and OK and Annuler in the set, OK starts
        // at 316 - 148 - 6 - 8 = 154 and Annuler at 316 - 74 - 8 = 234.
        const int32_t left =
            clientWidth - (count - k + 1) * ButtonWidth - (count - k) * Spacing - RightMargin;
        button->SetBounds(left, clientHeight - BottomMargin - ButtonHeight, ButtonWidth, ButtonHeight);
        switch (TDlgButtonKind(kind)) {
        case TDlgButtonKind::Ok:
            button->SetCaption(MessageButtonCaption(2));
            button->SetModalResult(ModalResult::Ok);
            button->SetDefault(true);
            break;
        case TDlgButtonKind::Apply:
            button->SetCaption(applyCaption);
            // Appliquer accepts just as OK does; LastClicked is what tells them apart.
            button->SetModalResult(ModalResult::Ok);
            break;
        case TDlgButtonKind::Cancel:
            button->SetCaption(MessageButtonCaption(3));
            button->SetModalResult(ModalResult::Cancel);
            button->SetCancel(true);
            break;
        }
        button->OnClick = [this, button, form](TComponent*) {
            // Recorded before the handler runs, so that the handler can already read it.
            LastClicked = uint8_t(button->ButtonKind());
            if (OnButtonClick)
                OnButtonClick(button, button->ButtonKind());
            // An Annuler the dialog refused is no cancel: closing later must ask the dialog again.
            if (button->ButtonKind() == TDlgButtonKind::Cancel && form->ModalResult() == ModalResult::None)
                LastClicked = 255;
        };
        button->SetParent(form);
        m_buttons[size_t(kind)] = button;
    }
}

// ---------------------------------------------------------------------------------------------
// TStdDlgForm

TStdDlgForm::TStdDlgForm(TComponent* owner) : TFormEx(owner)
{
    // The form owns the row, hence the plain pointer without a delete. The sizes are scaled before
    // the buttons are built from them.
    m_buttons = new TDlgButtons(this);
    m_buttons->OnButtonClick = [this](TComponent* sender, TDlgButtonKind) {
        DlgButtonClick(sender);
    };
    m_buttons->ButtonWidth = model::ScaleByUIFont(m_buttons->ButtonWidth);
    m_buttons->ButtonHeight = model::ScaleByUIFont(m_buttons->ButtonHeight);
    m_buttons->RightMargin = model::ScaleByUIFont(m_buttons->RightMargin);
    m_buttons->BottomMargin = model::ScaleByUIFont(m_buttons->BottomMargin);
    m_buttons->Spacing = model::ScaleByUIFont(m_buttons->Spacing);
    m_buttons->RebuildButtons();
}

TStdDlgForm::~TStdDlgForm() = default;

const char* TStdDlgForm::ClassName() const
{
    return "TStdDlgForm";
}

// A row button brings its own modal result and is left alone here. Another sender, such as a
// list's double-click, or a null one, accepts the dialog.
void TStdDlgForm::DlgButtonClick(TComponent* sender)
{
    if (!dynamic_cast<TDlgButton*>(sender))
        SetModalResult(ModalResult::Ok);
}

bool TStdDlgForm::CloseIfValuesHold(TComponent* sender, const std::function<bool()>& valuesHold)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return false;
    const bool hold = valuesHold();
    // None overrides the Ok that the pressed button carries, which is what keeps the dialog open
    // after a failed check.
    SetModalResult(hold ? ModalResult::Ok : ModalResult::None);
    return hold;
}

// A null form answers false. The form is destroyed on return, so results must be stored elsewhere
// before it closes.
bool ExecuteModalForm(std::unique_ptr<TForm> form)
{
    return form && form->ShowModal() == ModalResult::Ok;
}

// ---------------------------------------------------------------------------------------------
// Floating and pop-up forms

TFloatingNonModalForm::TFloatingNonModalForm(TComponent* owner) : TFormEx(owner) {}

const char* TFloatingNonModalForm::ClassName() const
{
    return "TFloatingNonModalForm";
}

void TFloatingNonModalForm::ShowFloating(bool activate)
{
    if (Visible())
        return;
    // BottomOffset matters only here, at the first placing. Without `activate` the form is placed
    // but stays hidden.
    if (!Placed) {
        Services().ShellHooks().PlaceFloatingForm(*this, BottomOffset);
        Placed = true;
    }
    if (activate)
        Show();
}

TShadowedForm::TShadowedForm(TComponent* owner) : TForm(owner) {}

const char* TShadowedForm::ClassName() const
{
    return "TShadowedForm";
}

void TShadowedForm::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    // The shadow is a style of the window class, so it has to be set before the window is created.
    params.WindowClass.Style |= host::CS_DROPSHADOW | host::CS_SAVEBITS;
}

TPopupStayOnTopForm::TPopupStayOnTopForm(TComponent* owner) : TShadowedForm(owner) {}

const char* TPopupStayOnTopForm::ClassName() const
{
    return "TPopupStayOnTopForm";
}

void TPopupStayOnTopForm::Deactivate()
{
    TShadowedForm::Deactivate();
    // Release comes last, so nothing here touches the form after it has been given up.
    Release();
}

void TPopupStayOnTopForm::Dispatch(TMessage& message)
{
    TShadowedForm::Dispatch(message);
    if (message.Msg == host::WM_CANCELMODE)
        Release();
}

TCommandForm::TCommandForm(TComponent* owner) : TForm(owner) {}

const char* TCommandForm::ClassName() const
{
    return "TCommandForm";
}

void TCommandForm::WndProc(TMessage& message)
{
    int32_t command = 0;
    switch (message.Msg) {
    case host::WM_CUT:
        command = Id(TCommandId::EditCut);
        break;
    case host::WM_COPY:
        command = Id(TCommandId::EditCopy);
        break;
    case host::WM_PASTE:
        command = Id(TCommandId::EditPaste);
        break;
    case host::WM_CLEAR:
        command = Id(TCommandId::EditClear);
        break;
    default:
        break;
    }
    // 0 means that the message is no edit message. After the command the message still goes on to
    // the base.
    if (command != 0) {
        Services().ShellHooks().ExecuteCommand(command);
        message.Result = 1;
    }
    TForm::WndProc(message);
}

} // namespace platform
