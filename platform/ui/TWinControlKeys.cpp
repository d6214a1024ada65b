// The road of a key: the focused control's key notifications (its parents, its form's navigation and
// mnemonics, the hot-key manager), the key events with the form's preview first, Tab and arrow
// navigation, the keyboard cues, and what assistive technology is told about windowed controls.

#include "platform/ui/TWinControl.h"

#include "host/gdi/DrawText.h"
#include "host/locale/CaseMap.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/settings/OptionRecords.h"
#include "platform/Services.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "platform/ui/UiInternal.h"

namespace platform {
using namespace host;

namespace {
constexpr uint16_t VkExecute = 0x2B;
}

// Pairs are dropped from left to right, so in "&&&File" the first two characters go, the third
// stays as the mark, and F matches. "Save && E&xit" matches x or X. A caption without a mark, or
// with its first mark at the very end, matches nothing.
bool MatchesMnemonic(char16_t character, std::u16string_view caption)
{
    // "&&" is a plain ampersand and no mark.
    std::u16string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size() && caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        text.push_back(caption[i]);
    }
    const size_t mark = text.find(u'&');
    if (mark == std::u16string::npos || mark + 1 >= text.size())
        return false;
    return ToUpperChar(text[mark + 1]) == ToUpperChar(character);
}

// ---------------------------------------------------------------------------------------------
// Key notifications

static uint32_t DialogMaskOf(uint16_t key)
{
    // Maps a key to the WM_GETDLGCODE bit with which a control claims it. Zero means that the key
    // is no dialog key, so CNKeyDown does not offer it to the form; Escape also gives zero here
    // and is tested for separately by the callers.
    switch (key) {
    case vk::Cancel:
    case vk::Return:
    case VkExecute:
        return DLGC_WANTALLKEYS;
    case vk::Tab:
        return DLGC_WANTTAB;
    case vk::Left:
    case vk::Up:
    case vk::Right:
    case vk::Down:
        return DLGC_WANTARROWS;
    default:
        return 0;
    }
}

// The key is offered in a fixed order: the cues, the parents through XM_CHILDKEY, the form's
// XM_DIALOGKEY, then the hot-key manager. The result starts as 1, so each early return reports the
// key as used; only a key that passes every step unused ends with 0.
void TWinControl::CNKeyDown(TMessage& message)
{
    message.Result = 1;
    const uint16_t key = LowWordU(TLParam(message.WParam));
    // Handlers run by the calls below may destroy this control, so the watch is asked again before
    // members are touched. A control that is gone counts as having used the key.
    TControlWatch watch(this);
    ShowKeyboardCues(key);
    if (!watch.Alive() || Perform(XM_CHILDKEY, key, reinterpret_cast<TLParam>(this)) != 0 || !watch.Alive())
        return;
    // Escape goes to the form without asking the control. Other dialog keys go there only when the
    // control claims them neither through XM_WANTSPECIALKEY nor through its dialog code: Tab stays
    // with a control that answers DLGC_WANTTAB. A letter has mask 0 and skips the form.
    const uint32_t mask = DialogMaskOf(key);
    if (key == vk::Escape ||
        (mask != 0 && Perform(XM_WANTSPECIALKEY, key, 0) == 0 && !(Perform(WM_GETDLGCODE) & mask))) {
        TForm* form = GetParentForm();
        if (form && form->Perform(XM_DIALOGKEY, key, message.LParam) != 0)
            return;
        if (!watch.Alive())
            return;
    }
    // Return and Delete never reach the hot-key manager from here, even with hot keys enabled;
    // they end with 0 like other unused keys.
    if (HotKeysEnabled() && key != vk::Return && key != vk::Delete && HasApp())
        message.Result = Services().ShellHooks().KeyDownNotify(message) ? 1 : 0;
    else
        message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& message)
{
    const uint16_t key = LowWordU(TLParam(message.WParam));
    // Only the dialog keys and Escape are put to the control, whose answer becomes the result.
    // Unlike the key-down path, neither the parents nor the form are asked.
    if (DialogMaskOf(key) != 0 || key == vk::Escape)
        message.Result = Perform(XM_WANTSPECIALKEY, key, 0);
    else
        message.Result = 0;
}

void TWinControl::CNChar(TMessage& message)
{
    message.Result = 1;
    // A control that wants characters keeps them, so typing a letter into it cannot trigger a
    // mnemonic elsewhere on the form. Otherwise the character counts as used only if the form
    // answers XM_DIALOGCHAR with nonzero.
    if (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) {
        message.Result = 0;
        return;
    }
    TForm* form = GetParentForm();
    if (!form || form->Perform(XM_DIALOGCHAR, message.WParam, message.LParam) == 0)
        message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& message)
{
    message.Result = 1;
    const uint16_t key = LowWordU(TLParam(message.WParam));
    TControlWatch watch(this);
    ShowKeyboardCues(key);
    if (!watch.Alive() || Perform(XM_CHILDKEY, key, reinterpret_cast<TLParam>(this)) != 0 || !watch.Alive())
        return;
    // With Alt down each key is offered to the form: there is no question to the control about
    // special keys and no dialog mask, as CNKeyDown has them.
    if (TForm* form = GetParentForm(); form && form->Perform(XM_DIALOGKEY, key, message.LParam) != 0)
        return;
    if (!watch.Alive())
        return;
    message.Result =
        HotKeysEnabled() && HasApp() && Services().ShellHooks().SysKeyDownNotify(message) ? 1 : 0;
}

void TWinControl::CNSysChar(TMessage& message)
{
    message.Result = 0;
    // Alt+Space is left unused with result 0, so neither a mnemonic nor a hot key can take the key
    // that opens the system menu.
    if (message.WParam == u' ')
        return;
    TControlWatch watch(this);
    if (TForm* form = GetParentForm())
        message.Result = form->Perform(XM_DIALOGCHAR, message.WParam, message.LParam);
    if (watch.Alive() && message.Result == 0 && HotKeysEnabled() && HasApp())
        message.Result = Services().ShellHooks().SysCharNotify(message) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Key events

bool TWinControl::RunKeyDown(TMessage& message)
{
    // The form runs its own events first when it previews keys. The test against this ends the
    // recursion when the form itself is the control. Form and control share one message, so a key
    // that the form's handler replaces is the key the control then reads.
    TForm* form = GetParentForm();
    if (form && form != this && form->KeyPreview() && form->RunKeyDown(message))
        return true;
    uint16_t key = LowWordU(TLParam(message.WParam));
    const TShiftState shift = ShiftStateFromKeyData(message.LParam);
    TControlWatch watch(this);
    KeyDown(key, shift);
    if (!watch.Alive())
        return true;
    // The handler gets the key by reference. Writing it back makes DefaultHandler see a replaced
    // key, and 0 means that the handler used it up.
    message.WParam = key;
    if (key == 0)
        return true;
    // The context-menu key opens the menu only without Shift, Alt or Ctrl. The key still counts as
    // unused afterwards, and since the menu may have destroyed the control, the caller needs a
    // watch of its own, as DispatchInput has.
    if (key == vk::Apps && (shift & (shift::Shift | shift::Alt | shift::Ctrl)) == 0)
        ShowContextMenu({0, 0});
    return false;
}

bool TWinControl::RunKeyUp(TMessage& message)
{
    TForm* form = GetParentForm();
    if (form && form != this && form->KeyPreview() && form->RunKeyUp(message))
        return true;
    uint16_t key = LowWordU(TLParam(message.WParam));
    TControlWatch watch(this);
    KeyUp(key, ShiftStateFromKeyData(message.LParam));
    if (!watch.Alive())
        return true;
    message.WParam = key;
    return key == 0;
}

// Works like RunKeyDown, but on a UTF-16 character instead of a virtual key; a handler that sets
// the character to 0 keeps it from DefaultHandler.
bool TWinControl::RunKeyPress(TMessage& message)
{
    TForm* form = GetParentForm();
    if (form && form != this && form->KeyPreview() && form->RunKeyPress(message))
        return true;
    char16_t key = char16_t(message.WParam);
    TControlWatch watch(this);
    KeyPress(key);
    if (!watch.Alive())
        return true;
    message.WParam = key;
    return key == 0;
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

// ---------------------------------------------------------------------------------------------
// Tab order and navigation

TWinControl* TWinControl::FindNextFocusable(TWinControl* current, bool forward, bool checkTabStop,
                                            bool checkParent, bool editableOnly)
{
    std::vector<TWinControl*> list;
    CollectTabOrder(list);
    if (list.empty())
        return nullptr;
    const auto found = std::find(list.begin(), list.end(), current);
    const size_t count = list.size();
    // When current is not in the list, the search starts one step outside it, so the first step
    // lands on the proper end. With three controls, going forward starts at 2 and tries 0, 1, 2;
    // going backward starts at 0 and tries 2, 1, 0.
    size_t start = found != list.end() ? size_t(found - list.begin()) : (forward ? count - 1 : 0);
    size_t i = start;
    do {
        // Both directions wrap around. Adding count before subtracting keeps the unsigned index
        // from running below zero: from 0 of 3, backward gives (0 + 3 - 1) % 3 = 2.
        i = forward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* c = list[i];
        // A continue in this loop goes to the test at its end, so one full round is the limit. The
        // current control is skipped even when it is the only candidate; the result is then null.
        if (c == current && found != list.end())
            continue;
        if (!c->CanTakeFocus() || (c->ControlStyle() & cstyle::NoTabSelect))
            continue;
        if (checkTabStop && !c->TabStop())
            continue;
        if (checkParent && c->Parent() != this)
            continue;
        if (editableOnly && !c->IsEditableField())
            continue;
        return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::FocusNext(TWinControl* current, bool forward, bool checkTabStop)
{
    // The two filters exclude each other. Tab passes true and stops at tab stops at any depth; the
    // arrow keys pass false and move among the direct children of this control, tab stop or not.
    if (TWinControl* next = FindNextFocusable(current, forward, checkTabStop, !checkTabStop, false))
        next->SetFocus();
}

void TForm::FocusFirstField()
{
    // An editable field is preferred; the second search accepts any focusable tab stop. Passing
    // null as the current control makes both begin at the head of the tab order. If both fail, the
    // active control is left as it is.
    TWinControl* first = FindNextFocusable(nullptr, true, true, false, true);
    if (!first)
        first = FindNextFocusable(nullptr, true, true, false, false);
    if (first)
        SetActiveControl(first);
}

bool TForm::NavigationKey(TMessage& message)
{
    if (uint32_t(message.LParam) & 0x20000000)
        return false; // Alt held
    const uint16_t key = LowWordU(TLParam(message.WParam));
    // Ctrl+Tab is not taken and falls through to false. Tab reports itself used even when no other
    // control can take the focus.
    if (key == vk::Tab && !(GetKeyState(vk::Control) & 0x8000)) {
        FocusNext(ActiveControl(), !(GetKeyState(vk::Shift) & 0x8000), true);
        return true;
    }
    // Arrows move within the active control's own parent, Right and Down forward, Left and Up
    // backward. Without an active control they stay unused.
    if ((key == vk::Left || key == vk::Up || key == vk::Right || key == vk::Down) && ActiveControl()) {
        if (TWinControl* parent = ActiveControl()->Parent())
            parent->FocusNext(ActiveControl(), key == vk::Right || key == vk::Down, false);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Keyboard cues

void TWinControl::ShowKeyboardCues(uint16_t key)
{
    // Without a form window there is no state to query. The state's bits name what is hidden, so a
    // cue already shown causes neither a state change nor a repaint.
    TForm* form = GetParentForm();
    if (!form || !form->HasWindow())
        return;
    // Visual styles are always on here: a cue hidden so far is shown and the form repaints.
    const TLResult state = form->Perform(WM_QUERYUISTATE);
    if (key == vk::Tab || key == vk::Left || key == vk::Up || key == vk::Right || key == vk::Down) {
        if (state & UISF_HIDEFOCUS) {
            form->Perform(WM_CHANGEUISTATE, UIS_CLEAR | (UISF_HIDEFOCUS << 16));
            form->Invalidate();
        }
    } else if (key == vk::Menu) {
        if (state & UISF_HIDEACCEL) {
            // The low word carries the action and the high word the flags. Alt clears both bits,
            // so the focus rectangles appear together with the underlines; Tab and the arrows
            // clear only the focus bit.
            form->Perform(WM_CHANGEUISTATE, UIS_CLEAR | ((UISF_HIDEFOCUS | UISF_HIDEACCEL) << 16));
            form->Invalidate();
        }
    }
}

/// The accelerator-underline option decides whether mnemonics ever show (1 always, 2 never).
static bool AdjustUiStateChange(TWinControl& control, TMessage& message)
{
    const uint8_t option = GeneralOptions().KAccels;
    const uint32_t flags = HighWordU(TLParam(message.WParam));
    if ((option != 1 && option != 2) || !(flags & UISF_HIDEACCEL))
        return false;
    const uint32_t action = option == 1 ? UIS_CLEAR : UIS_SET;
    // A change of the underlines alone keeps its flag, but its action is replaced by the one the
    // option dictates.
    if (flags == UISF_HIDEACCEL) {
        message.WParam = action | (UISF_HIDEACCEL << 16);
        return false;
    }
    // A mixed change is split. With option 2, a request to clear both flags goes on as a clear of
    // the focus flag, and a set of the underline flag is posted. The posted message carries one
    // flag, so on its return it takes the branch above and is not split again.
    message.WParam = LowWordU(TLParam(message.WParam)) | ((flags & ~UISF_HIDEACCEL) << 16);
    if (control.HasWindow())
        PostMessage(control.Handle(), WM_CHANGEUISTATE, action | (UISF_HIDEACCEL << 16), 0);
    return false;
}

// ---------------------------------------------------------------------------------------------
// What assistive technology is told

/// The caption of a label whose mnemonic hands the focus to `control`, searched in its form.
static std::u16string LabelOf(const TWinControl* control)
{
    TForm* form = control->GetParentForm();
    if (!form)
        return {};
    // The tree is walked with an explicit stack, windowless and windowed children alike. The last
    // child pushed is looked at first, so of several labels for one control, a later sibling wins.
    std::vector<TControl*> pending{form};
    while (!pending.empty()) {
        TControl* c = pending.back();
        pending.pop_back();
        if (auto* label = dynamic_cast<TFocusLabel*>(c); label && label->FocusControl() == control)
            return StripMnemonics(c->GetWideCaption());
        if (auto* windowed = dynamic_cast<TWinControl*>(c))
            for (size_t i = 0; i < windowed->ControlCount(); ++i)
                pending.push_back(windowed->Control(i));
    }
    return {};
}

void TWinControl::Accessible(TMessage& message)
{
    // The default handling answers first, so that the name and role tested below are those it has
    // filled in.
    DefaultHandler(message);
    if (message.WParam == AccDescribe && message.LParam) {
        auto& item = *reinterpret_cast<TAccItem*>(message.LParam);
        // A label replaces even an existing name for edits, combo boxes and lists, because their
        // own text is content and not a name. Other roles keep a name they have.
        if (item.Name.empty() || item.Role == TAccRole::EditableText || item.Role == TAccRole::ComboBox ||
            item.Role == TAccRole::List) {
            if (std::u16string label = LabelOf(this); !label.empty())
                item.Name = label;
        }
        message.Result = 1;
    } else if (message.WParam == AccParts && message.LParam) {
        auto& parts = *reinterpret_cast<std::vector<TAccItem>*>(message.LParam);
        // Windowless children have no window through which they could be found, so their container
        // lists them. Invisible ones and those that decline to describe themselves are left out.
        for (TControl* child : m_windowless) {
            TAccItem item;
            if (!child->Visible() || !child->DescribeAccessible(item))
                continue;
            item.Rect = child->BoundsRect();
            if (!child->Enabled())
                item.State |= accstate::Unavailable;
            parts.push_back(std::move(item));
        }
        message.Result = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// The messages of this file

bool TWinControl::DispatchInput(TMessage& message)
{
    // Each message that Dispatch forwards here needs a case: Dispatch ignores the return value, so
    // a message without one would get no default handling.
    switch (message.Msg) {
    case XN_KEYDOWN:
        CNKeyDown(message);
        return true;
    case XN_KEYUP:
        CNKeyUp(message);
        return true;
    case XN_CHAR:
        CNChar(message);
        return true;
    case XN_SYSKEYDOWN:
        CNSysKeyDown(message);
        return true;
    case XN_SYSCHAR:
        CNSysChar(message);
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        TControlWatch watch(this);
        // The key is saved first because RunKeyDown overwrites WParam, with 0 when a handler used
        // the key, and the cues below need the key that was pressed.
        const uint16_t key = LowWordU(TLParam(message.WParam));
        if (!RunKeyDown(message) && watch.Alive())
            DefaultHandler(message);
        if (watch.Alive() && message.Msg == WM_SYSKEYDOWN)
            ShowKeyboardCues(key);
        return true;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        TControlWatch watch(this);
        if (!RunKeyUp(message) && watch.Alive())
            DefaultHandler(message);
        return true;
    }
    case WM_CHAR: {
        TControlWatch watch(this);
        if (!RunKeyPress(message) && watch.Alive())
            DefaultHandler(message);
        return true;
    }
    case WM_SYSCOMMAND:
        // The low four bits of the command are used by the system and must be masked off before
        // comparing.
        if ((message.WParam & 0xFFF0) == SC_KEYMENU) {
            const uint16_t key = LowWordU(message.LParam);
            TForm* form = GetParentForm();
            // Space and "-" are kept for the window menus. Other menu keys go to the form only
            // while it is not minimized, nobody holds the mouse capture and this is not the main
            // form itself. The message is passed by address, so the receiver can set its result.
            if (key != u' ' && key != u'-' && form && form->HasWindow() && !IsIconic(form->Handle()) &&
                GetCapture() == NullHwnd && !(HasApp() && App().MainForm() == this) &&
                form->Perform(XM_APPSYSCOMMAND, 0, reinterpret_cast<TLParam>(&message)) != 0)
                return true;
        }
        DefaultHandler(message);
        return true;
    case WM_GETOBJECT:
        Accessible(message);
        return true;
    default:
        return false;
    }
}

bool AdjustUiStateMessage(TWinControl& control, TMessage& message)
{
    return AdjustUiStateChange(control, message);
}

// Brings a form with an existing window in line with the option; for values other than 1 and 2 its
// cue state is left alone.
void ApplyAcceleratorOption(TWinControl& form)
{
    const uint8_t option = GeneralOptions().KAccels;
    if ((option == 1 || option == 2) && form.HasWindow())
        form.Perform(WM_CHANGEUISTATE, (option == 1 ? UIS_CLEAR : UIS_SET) | (UISF_HIDEACCEL << 16));
}

} // namespace platform
