// Keys of the document window: caret movement and selection by characters, words, lines,
// paragraphs and pages; Enter, Tab and Backspace in special places; the lock keys; held arrows
// on selected shapes; Escape; and the releases that open fast navigation.

#include "docwindow/TDocForm.h"

#include "docwindow/Services.h"
#include "docwindow/Ticks.h"
#include "docwindow/input/CaretMoves.h"
#include "docwindow/input/EditCalls.h"
#include "docwindow/input/FastNavigation.h"
#include "editing/EditPositions.h"
#include "editing/lists/Lists.h"
#include "editing/Typing.h"
#include "files/Encryption.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/StdControls.h"
#include "layout/Caret.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "platform/Services.h"
#include "platform/ui/TApp.h"

#include <algorithm>
#include <cmath>

namespace docwindow {

using host::TLParam;
using model::TDoc;
using model::TDocPosition;
using platform::TMessage;
namespace vk = host::vk;

static bool IsMovementKey(uint32_t key)
{
    return key >= vk::Prior && key <= vk::Down;
}

static bool IsModifierKey(uint32_t key)
{
    return key == vk::Shift || key == vk::Control || key == vk::Menu;
}

static bool IsKeyHeld(int32_t key)
{
    return (host::GetKeyState(key) & 0x8000) != 0;
}

// The step of a held arrow on selected shapes: 20 twips, 160 once held for more than 2 seconds.
static int32_t NudgeStep(TDocForm& form)
{
    const uint64_t now = Ticks();
    if (form.Keys().NudgeStartTick == 0)
        form.Keys().NudgeStartTick = int64_t(now);
    return now - uint64_t(form.Keys().NudgeStartTick) > 2000 ? 160 : 20;
}

// Arrows on selected floating shapes move them (resize them with Shift) by the step.
static void NudgeShapes(TDocForm& form, TDoc& doc, uint32_t key, bool shift)
{
    const int32_t step = NudgeStep(form);
    std::vector<model::TShape*> shapes = doc.Select().SelectedShapes();
    std::vector<model::TShapeProps> values;
    values.reserve(shapes.size());
    const bool pageLayout = doc.View().GetViewMode() == model::TViewMode::PageLayout;
    for (model::TShape* shape : shapes) {
        model::TShapeProps props = shape->Props();
        host::TRect& r = props.Rect;
        if (shift) {
            const int32_t width = r.Right - r.Left, height = r.Bottom - r.Top;
            // A line has no height: its ratio is not defined and it keeps its size.
            if (height <= 0)
                continue;
            const int32_t sign = key == vk::Left || key == vk::Down ? -1 : 1;
            const int32_t dy = sign * step;
            const int32_t dx = int32_t(std::lround(double(dy) * width / height));
            const int32_t newWidth = width + 2 * dx, newHeight = height + 2 * dy;
            if (newWidth < 360 || newWidth > 31680 || newHeight < 360 || newHeight > 31680)
                continue;
            r = {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
        } else if (!pageLayout && (key == vk::Left || key == vk::Right)) {
            const int32_t alignment = props.GetProp(911);
            int32_t next = alignment;
            if (alignment == 2)
                next = key == vk::Left ? 1 : 3;
            else if (alignment == 3 && key == vk::Left)
                next = 2;
            else if (alignment == 1 && key == vk::Right)
                next = 2;
            props.SetProp(911, next);
        } else {
            const int32_t dx = key == vk::Left ? -step : key == vk::Right ? step : 0;
            const int32_t dy = key == vk::Up ? -step : key == vk::Down ? step : 0;
            r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
            if (dx != 0)
                props.SetProp(911, 0);
            if (dy != 0)
                props.SetProp(913, 0);
        }
        values.push_back(props);
    }
    if (values.size() != shapes.size()) {
        // Shapes that kept their size drop out of the change.
        std::vector<model::TShape*> changed;
        std::vector<model::TShapeProps> kept;
        size_t v = 0;
        for (model::TShape* shape : shapes) {
            if (v < values.size() && !values[v].SameAs(shape->Props())) {
                changed.push_back(shape);
                kept.push_back(values[v]);
            }
            ++v;
        }
        shapes = changed;
        values = kept;
    }
    if (!shapes.empty())
        edits::FormatShapes(doc, shapes, values);
}

void TDocForm::KeyDownNotify(TMessage& message)
{
    TDocWindowShell& shell = Services().Shell();
    if (!IsReady() || shell.IsCustomizingToolbars()) {
        platform::TCommandForm::Dispatch(message);
        return;
    }
    TDoc& doc = *m_doc;
    const uint32_t key = host::LowWordU(TLParam(message.WParam));
    const bool shift = IsKeyHeld(vk::Shift);
    const bool ctrl = IsKeyHeld(vk::Control);
    const bool alt = (uint32_t(message.LParam) & (1u << 29)) != 0 || IsKeyHeld(vk::Menu);

    // Before any key.
    if (IsMovementKey(key))
        editing::EndMultiSelectionOvertype(doc);
    if (!IsModifierKey(key))
        ++Keys().KeyRepeatCount;
    files::TEncryptionManager& entropy = files::GetEncryptionManager();
    static uint64_t previousKey = 0;
    const uint64_t now = Ticks();
    entropy.AddEntropy(uint8_t(key));
    entropy.AddEntropy(uint8_t(now - previousKey));
    entropy.AddEntropy(uint8_t((now - previousKey) >> 8));
    previousKey = now;
    model::Services().ControlBoard().ResetFindOrigin(doc);
    if (!alt && (key == vk::Prior || key == vk::Next || (key >= vk::Left && key <= vk::Down)))
        editing::ForgetEditPosition(doc, doc.Select().Caret);
    Keys().KeyCode = int32_t(key);
    message.Result = 1;

    // Special keys.
    const bool noSelection = !doc.Select().HasSelection();
    const int32_t paragraph = doc.Select().Caret.Paragraph;
    const TDocFormOptions options = shell.Options();
    if (key == vk::Return && shell.IsPopupShown(TTypingPopup::ClipName) &&
        shell.PopupEnter(doc, TTypingPopup::ClipName))
        return;
    if (key == vk::Return && shell.IsPopupShown(TTypingPopup::WordCompletion) &&
        shell.PopupEnter(doc, TTypingPopup::WordCompletion)) {
        shell.PlaySound(TSoundId::AutoCorrect, false);
        shell.HideTypingPopups();
        return;
    }
    // With the option, Enter makes the marked occurrences of the selected text the selection.
    if (key == vk::Return && !shift && !ctrl && !alt && options.EnterSelectsOccurrences &&
        model::Services().ControlBoard().SelectWordOccurrences(doc)) {
        message.Result = 1;
        return;
    }
    if (key == vk::Return && noSelection && doc.IsRowEndMarker(paragraph)) {
        edits::InsertRowBelowCaret(doc);
        return;
    }
    const bool shapesOnly = noSelection && !doc.Select().SelectedShapes().empty();
    if ((key >= vk::Left && key <= vk::Down) && !ctrl && !alt && shapesOnly) {
        NudgeShapes(*this, doc, key, shift);
        return;
    }
    if (key == vk::Tab && !ctrl && !alt && doc.IsInTable(paragraph)) {
        edits::TableTab(doc, shift);
        return;
    }
    if ((key == vk::Back || key == vk::Tab) && noSelection && doc.Select().Caret.Offset == 0 &&
        options.TabChangesListLevels) {
        if (key == vk::Back && shell.IsCommandEnabled(TCommandId::IncreaseListLevel)) {
            shell.ExecuteCommand(TCommandId::IncreaseListLevel);
            return;
        }
        if (key == vk::Tab && (shell.IsCommandEnabled(TCommandId::IncreaseListLevel) ||
                               shell.IsCommandEnabled(TCommandId::DecreaseListLevel))) {
            shell.ExecuteCommand(TCommandId::DecreaseListLevel);
            return;
        }
    }
    if (key == vk::Back && noSelection && doc.Select().Caret.Offset == 0 &&
        paragraph < doc.ParagraphCount() && doc.Paragraph(paragraph)->Format().List != 0) {
        // A list its style controls is not taken away by hand: the style's list format is offered.
        if (editing::CheckStyleListControl(doc))
            edits::RemoveListFromParagraph(doc);
        return;
    }
    if (Keys().DeadKeyCode != 0) {
        // A dead key waits for its letter: Enter's release goes to the hot-key manager.
        if (key == vk::Return) {
            Keys().HotKeyCapturePending = true;
            Keys().HotKeyCaptureShift = uint8_t((shift ? 1 : 0) | (alt ? 2 : 0) | (ctrl ? 4 : 0));
        }
        message.Result = 0;
    } else {
        // The hot-key manager and the form's dialog keys. Controls keep Enter and Delete from the
        // hot-key manager; the document window hands them on itself, since they are its commands
        // (a new paragraph, deleting the next character).
        message.Result = 0;
        platform::TCommandForm::Dispatch(message);
        if (message.Result == 0 && (key == vk::Return || key == vk::Delete) && HotKeysEnabled() &&
            platform::HasApp())
            message.Result = platform::Services().ShellHooks().KeyDownNotify(message) ? 1 : 0;
        if (message.Result != 0 || !IsReady())
            return;
    }

    // The pop-up lists take the movement keys.
    if (!shift && !ctrl && !alt && IsMovementKey(key) && key != vk::Left && key != vk::Right) {
        for (TTypingPopup popup : {TTypingPopup::ClipName, TTypingPopup::WordCompletion})
            if (shell.IsPopupShown(popup) && shell.PopupListKey(popup, uint16_t(key))) {
                message.Result = 1;
                return;
            }
    }
    if (key == vk::Capital || key == vk::NumLock) {
        if (Keys().KeyRepeatCount <= 1) {
            if (options.KeySounds)
                shell.PlaySound(key == vk::Capital ? TSoundId::CapsLockKey : TSoundId::NumLockKey, true);
            ModeWord |= key == vk::Capital ? mm::CapsLockToggled : mm::NumLockToggled;
        }
        message.Result = 1;
        return;
    }
    if (!IsMovementKey(key)) {
        if (!IsModifierKey(key))
            Keys().PageKeyRect = {};
        return;
    }
    message.Result = 1;
    TCaretMove move{*this, doc, key, shift, ctrl, alt};
    move.Run();
    if (key != vk::Prior && key != vk::Next)
        Keys().PageKeyRect = {};
    ModeWord &= ~mm::KeyExtending;
    shell.HideTypingPopups();
}

void TDocForm::KeyDownMessage(TMessage& message)
{
    const uint32_t key = host::LowWordU(TLParam(message.WParam));
    if (key != vk::Control)
        Keys().CtrlReleaseCount = 0;
    platform::TCommandForm::Dispatch(message);
    if (!IsReady())
        return;
    TDoc& doc = *m_doc;
    TDocWindowShell& shell = Services().Shell();
    if (key == vk::Control) {
        if (!doc.Select().SelectedShapes().empty() || doc.Select().Ranges().GetCount() > 1)
            shell.RequestCursorRefresh();
        return;
    }
    if (key != vk::Escape)
        return;
    if (!(ModeWord & mm::EscapeConsumed)) {
        // Escape on the clip pop-up also takes back the typed marker.
        if (shell.IsPopupShown(TTypingPopup::ClipName)) {
            if (!shell.PopupListKey(TTypingPopup::ClipName, uint16_t(vk::Escape)))
                shell.HidePopup(TTypingPopup::ClipName);
        } else if (shell.IsPopupShown(TTypingPopup::WordCompletion))
            shell.HidePopup(TTypingPopup::WordCompletion);
        else if (IsTracking(true))
            Perform(host::WM_CANCELMODE);
        else if (doc.View().IsPrintPreview())
            shell.ExecuteCommand(TCommandId::PrintPreview);
    }
    editing::EndMultiSelectionOvertype(doc);
    Caret().NoteVisibility();
    ModeWord &= ~mm::EscapeConsumed;
}

void TDocForm::KeyUpMessage(TMessage& message)
{
    const uint32_t key = host::LowWordU(TLParam(message.WParam));
    Keys().KeyRepeatCount = 0;
    Keys().NudgeStartTick = 0;
    if (key != vk::Control)
        Keys().CtrlReleaseCount = 0;
    platform::TCommandForm::Dispatch(message);
    if (!IsReady())
        return;
    if (Keys().HotKeyCapturePending) {
        Keys().HotKeyCapturePending = false;
        TMessage enter{host::XN_KEYDOWN, vk::Return, TLParam(Keys().HotKeyCaptureShift & 2 ? (1u << 29) : 0),
                       0};
        platform::Services().ShellHooks().KeyDownNotify(enter);
    }
    // Selection keys are done with once released: the marking of identical text follows the new
    // selection (a held key tracks once).
    if (!IsModifierKey(key) || key == vk::Shift)
        model::Services().ControlBoard().UserSelectionMoved(*m_doc);
    if (key != vk::Control)
        return;
    Services().Shell().RequestCursorRefresh();
    // Three quick releases of Ctrl alone open fast navigation.
    const TDocFormOptions options = Services().Shell().Options();
    const bool quiet = !model::Services().Editing().IsEditingHeaderFooter(*m_doc) && options.FastNavigation &&
                       !IsKeyHeld(vk::Shift) && !IsKeyHeld(vk::Menu) && host::GetCapture() == host::NullHwnd;
    if (!quiet) {
        Keys().CtrlReleaseTick = 0;
        Keys().CtrlReleaseCount = 0;
        return;
    }
    const uint64_t now = Ticks();
    if (Keys().CtrlReleaseTick == 0 || now - uint64_t(Keys().CtrlReleaseTick) > host::GetDoubleClickTime()) {
        Keys().CtrlReleaseTick = int64_t(now);
        Keys().CtrlReleaseCount = 1;
    } else if (Keys().CtrlReleaseCount > 1) {
        Keys().CtrlReleaseTick = 0;
        Keys().CtrlReleaseCount = 0;
        RunFastNavigation(*m_doc);
    } else {
        Keys().CtrlReleaseTick = int64_t(now);
        ++Keys().CtrlReleaseCount;
    }
}

void TDocForm::SysKeyMessage(TMessage& message)
{
    // The reflected notification that came first has offered the key-down to the hot-key manager;
    // the key-up goes to it here (Alt released after keypad digits).
    if (message.Msg == host::WM_SYSKEYUP && platform::Services().ShellHooks().SysKeyUpNotify(message)) {
        message.Result = 0;
        return;
    }
    platform::TCommandForm::Dispatch(message);
}

} // namespace docwindow
