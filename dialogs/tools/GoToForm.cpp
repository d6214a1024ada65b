// The go-to window: one instance, made on first use and kept, floating over the main window; it
// shows what its controller says and hands every click and keystroke to it.

#include "dialogs/tools/GoToDialog.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "editing/sections/Sections.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"

namespace dialogs {

using namespace platform;

namespace {

// Reads the program's flag on each call. The window stores its sort choice there, so a change made
// elsewhere shows at the next refresh.
bool BookmarksSortedByName()
{
    return (GeneralOptions().Flags & GeneralFlags::SortBookmarksByName) != 0;
}

// Events go to the controller, and `UpdateControls` then copies the controller's refreshed state
// back into the controls. Filling a control can raise the same events as the user does, so the
// handlers do nothing while `m_ready` is off. A control absent from the layout is a null pointer,
// hence the tests before each use.
class TGoToForm final : public TFloatingNonModalForm {
public:
    TGoToForm() : TFloatingNonModalForm(nullptr), m_controller(BookmarksSortedByName())
    {
        // The layouts are registered before one is loaded, and the controls can be looked up only
        // once the loaded layout has created them.
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        SetHelpContext(6100);
        m_kinds = Find<TListBox>("KindLstBx");
        m_numberLabel = Find<TLabel>("NumberLbl");
        m_number = Find<TEdit>("NumberEdt");
        m_names = Find<TComboBox>("NameCmbBx");
        m_sortLabel = Find<TLabel>("SortLbl");
        m_byName = Find<TRadioButton>("NameRb");
        m_byPosition = Find<TRadioButton>("PositionRb");
        m_previous = Find<TButton>("PrevBtn");
        m_go = Find<TButton>("GoBtn");
        if (m_kinds)
            m_kinds->OnClick = [this](TComponent*) {
                if (m_ready && m_kinds->ItemIndex() >= 0 &&
                    m_kinds->ItemIndex() < int32_t(m_controller.State().Kinds.size())) {
                    // The row is translated through the list last shown, since it is not always
                    // the kind's number: in a draft view "Page" is missing, and row 0 is
                    // "Section".
                    m_controller.ChooseKind(m_controller.State().Kinds[size_t(m_kinds->ItemIndex())]);
                    UpdateControls();
                }
            };
        if (m_number)
            m_number->OnChange = [this](TComponent*) {
                if (m_ready) {
                    m_controller.SetText(m_number->GetWideCaption());
                    UpdateControls();
                }
            };
        if (m_names)
            m_names->OnChange = [this](TComponent*) {
                // The choice is only recorded here; the go button acts on it later.
                if (m_ready)
                    m_controller.ChooseName(m_names->ItemIndex());
            };
        // Both buttons share one handler, which reads the state of the "by name" button alone.
        for (TRadioButton* button : {m_byName, m_byPosition})
            if (button)
                button->OnClick = [this](TComponent*) {
                    SortClicked();
                };
        if (m_previous)
            m_previous->OnClick = [this](TComponent*) {
                Act(false);
            };
        if (m_go)
            m_go->OnClick = [this](TComponent*) {
                Act(true);
            };
        if (auto* close = Find<TButton>("CloseBtn"))
            close->OnClick = [this](TComponent*) {
                // The window is only hidden, so its kind and text are still there when it is shown
                // again.
                Hide();
            };
    }
    const char* ClassName() const override { return "TGoToForm"; }

    TGoToController& Controller() { return m_controller; }

    /// Shows what the controller says of the active document.
    void UpdateControls()
    {
        model::TDoc* doc = platform::Services().ShellHooks().ActiveDocument();
        // Without an active document the controls keep what they last showed.
        if (!doc)
            return;
        // The earlier value is put back at the end instead of a plain true, because a refresh can
        // arrive while `Act` has the handlers switched off, and they must stay off until it
        // finishes.
        const bool wasReady = m_ready;
        m_ready = false;
        m_controller.SetByName(BookmarksSortedByName());
        // Passing false avoids laying out the whole document at each refresh, so page and line
        // counts may still grow.
        const std::unique_ptr<TGoToSource> source = MakeDocGoToSource(*doc, false);
        const TGoToState& s = m_controller.Refresh(*source);
        if (m_kinds) {
            // Comparing counts is enough because only "Page" comes and goes, giving 8 or 7 items.
            // An unchanged list is not refilled.
            if (m_kinds->Items().Count() != int32_t(s.Kinds.size())) {
                m_kinds->Items().Clear();
                for (const TGoToKind kind : s.Kinds)
                    m_kinds->Items().AddW(GoToKindName(kind));
            }
            if (m_kinds->ItemIndex() != s.KindIndex)
                m_kinds->SetItemIndex(s.KindIndex);
        }
        if (m_numberLabel)
            m_numberLabel->SetWideCaption(s.NumberLabel);
        if (m_number)
            m_number->SetVisible(!s.ShowNames);
        if (m_names) {
            m_names->SetVisible(s.ShowNames);
            // The names are refilled only when they differ from those last put in the box.
            // Clearing the box can lose its selection, so the index is set afterwards.
            if (s.ShowNames && s.Names != m_shownNames) {
                m_shownNames = s.Names;
                m_names->Clear();
                for (const std::u16string& name : s.Names)
                    m_names->Items().AddW(name);
            }
            if (s.ShowNames && m_names->ItemIndex() != s.NameIndex)
                m_names->SetItemIndex(s.NameIndex);
        }
        for (TControl* control : std::initializer_list<TControl*>{m_sortLabel, m_byName, m_byPosition})
            if (control)
                control->SetVisible(s.ShowNames);
        if (m_byName)
            m_byName->SetChecked(s.ByName);
        if (m_byPosition)
            m_byPosition->SetChecked(!s.ByName);
        if (m_previous)
            m_previous->SetEnabled(s.PreviousEnabled);
        if (m_go) {
            m_go->SetWideCaption(s.GoCaption);
            m_go->SetEnabled(s.GoEnabled);
        }
        m_ready = wasReady;
    }

    void FocusEntry()
    {
        // Bookmarks are chosen in the name list and the other kinds in the number box. The casts
        // give both pointers one common type.
        TWinControl* entry = m_controller.Kind() == TGoToKind::Bookmark ? static_cast<TWinControl*>(m_names)
                                                                        : static_cast<TWinControl*>(m_number);
        if (entry && entry->CanTakeFocus())
            entry->SetFocus();
    }

    void SelectKind(int32_t kind)
    {
        // The caller has checked that the number is in 0..7, and it calls `UpdateControls`
        // afterwards.
        m_controller.ChooseKind(TGoToKind(kind));
        if (m_number) {
            // `ChooseKind` has already emptied the controller's text. The handlers are off so that
            // emptying the box to match does not start a refresh halfway.
            m_ready = false;
            m_number->SetWideCaption(u"");
            m_ready = true;
        }
    }

private:
    // Null when no component has that name or when it is of another type.
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

    void SortClicked()
    {
        // Also ends the clicks that `UpdateControls` may raise itself when it sets the buttons.
        if (!m_ready || !m_byName)
            return;
        // A reference, so the assignment below changes the program's own flags and touches only
        // the sort bit. `UpdateControls` then reads the bit back into the controller.
        uint32_t& flags = GeneralOptions().Flags;
        flags = m_byName->Checked() ? flags | GeneralFlags::SortBookmarksByName
                                    : flags & ~GeneralFlags::SortBookmarksByName;
        platform::Services().ShellHooks().RequestUIUpdate();
        UpdateControls();
    }

    void Act(bool go)
    {
        model::TDoc* doc = platform::Services().ShellHooks().ActiveDocument();
        if (!m_ready || !doc)
            return;
        // Off during the action, so a second click or a control event raised by the caret's move
        // does not reach the controller.
        m_ready = false;
        // Paginates by default, so a page or line number is checked against the whole document and
        // not just the part laid out so far.
        const std::unique_ptr<TGoToSource> source = MakeDocGoToSource(*doc);
        std::u16string warning;
        if (go)
            m_controller.Go(*source, warning);
        else
            m_controller.Previous(*source);
        m_ready = true;
        // The status bar and the bars follow the caret.
        platform::Services().ShellHooks().RequestUIUpdate();
        // A refused number puts the focus back in the box and leaves the typed text there to be
        // corrected. `Go` signals it through the text, so its result is not read.
        if (!warning.empty()) {
            if (m_number && m_number->CanTakeFocus())
                m_number->SetFocus();
            ShowWarning(host::Utf16ToUtf8(warning));
            return;
        }
        UpdateControls();
        FocusEntry();
    }

    TGoToController m_controller;
    bool m_ready = true; ///< off while the controls are filled and while an action runs
    // A copy of the names last put in the list, compared at each refresh.
    std::vector<std::u16string> m_shownNames;
    // The controls belong to the form; these pointers are only looked up once, in the constructor.
    TListBox* m_kinds = nullptr;
    TLabel* m_numberLabel = nullptr;
    TEdit* m_number = nullptr;
    TComboBox* m_names = nullptr;
    TLabel* m_sortLabel = nullptr;
    TRadioButton* m_byName = nullptr;
    TRadioButton* m_byPosition = nullptr;
    TButton* m_previous = nullptr;
    TButton* m_go = nullptr;
};

// Returns the pointer itself by reference, so that `ShowGoTo` can set it and `FreeToolWindows` can
// clear it. It is null before the first showing and after freeing.
TGoToForm*& GoToWindow()
{
    static TGoToForm* window = nullptr;
    return window;
}

} // namespace

bool ShowGoTo(int32_t kind)
{
    model::TDoc* doc = platform::Services().ShellHooks().ActiveDocument();
    if (!doc)
        return false;
    // Header or footer editing is left first, as the lines, pages and tables are sought in the
    // main text.
    if (editing::IsEditingHeaderFooter(*doc))
        editing::LeaveHeaderFooterEditing(*doc);
    TGoToForm*& window = GoToWindow();
    if (!window)
        window = new TGoToForm();
    // Any other number, such as -1, keeps the kind and the text from the last use.
    if (kind >= 0 && kind < GoToKindCount)
        window->SelectKind(kind);
    // Filled before it is shown, because a hidden window is not refreshed and may hold old values.
    // The focus is set last, once the window is on screen.
    window->UpdateControls();
    if (window->Visible())
        window->BringToFront();
    else
        window->ShowFloating(true);
    window->FocusEntry();
    return true;
}

void RefreshToolWindows()
{
    // A hidden window is skipped, which spares the counting; `ShowGoTo` brings it up to date.
    if (TGoToForm* window = GoToWindow(); window && window->Visible())
        window->UpdateControls();
}

bool IsGoToWindowShown()
{
    return GoToWindow() && GoToWindow()->Visible();
}

void FreeToolWindows()
{
    delete GoToWindow();
    // Cleared after the delete, so later refreshes find no window and the next `ShowGoTo` makes a
    // new one.
    GoToWindow() = nullptr;
}

} // namespace dialogs
