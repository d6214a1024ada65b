/*
 * Lets the user pick a bookmark by typing a name or clicking in a list, and accepts only a name
 * the list holds. FillList reads the names from the document into m_names and the list box in the
 * same order, so an index in one is an index in the other. The handlers do nothing while
 * m_initialised is false, which keeps the form's own changes from coming back as user input. It
 * starts false, so FillList must run once before the form reacts. The sort buttons store their
 * choice in the general options and fill the list again.
 */
#include "dialogs/tools/BookmarkForm.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "platform/ui/ModalRun.h"
#include "editing/fields/FieldRegistry.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "model/TDoc.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <memory>

namespace dialogs {

using namespace platform;

namespace {

/// "Trier les signets par nom": bit 17 of the general flags, for the whole program.
constexpr uint32_t BookmarksByName = 1u << 17;

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix)
{
    return prefix.size() <= text.size() && host::SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

int32_t BookmarkToSelect(const std::vector<std::u16string>& names, std::u16string_view wanted)
{
    if (names.empty())
        return -1;
    // With "Intro" and "Plan" listed, "plan" gives 1 and an unknown "Fin" falls through to 0.
    for (size_t i = 0; i < names.size(); ++i)
        if (host::SameTextIgnoringCase(names[i], wanted))
            return int32_t(i);
    return 0;
}

int32_t FirstBookmarkStartingWith(const std::vector<std::u16string>& names, std::u16string_view typed)
{
    if (typed.empty())
        return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (StartsWithIgnoringCase(names[i], typed))
            return int32_t(i);
    return -1;
}

std::u16string BookmarkChoiceRefusal(const std::vector<std::u16string>& names, std::u16string_view typed)
{
    if (typed.empty())
        return u"Cette valeur ne peut pas être vide";
    // The whole name has to match, case aside; a beginning that merely scrolls the list is
    // refused.
    for (const std::u16string& name : names)
        if (host::SameTextIgnoringCase(name, typed))
            return {};
    return u"Le signet \"" + std::u16string(typed) + u"\" n'existe pas.";
}

TBookmarkForm::TBookmarkForm(TComponent* owner, model::TDoc& doc) : TStdDlgForm(owner), m_doc(doc)
{
    RegisterToolLayouts();
    (void)LoadStoredLayout();
    Buttons().RebuildButtons();
    // A control that is absent or of another type leaves its pointer null, so later uses test the
    // pointer first.
    m_edit = dynamic_cast<TEdit*>(FindComponent("NameEdt"));
    m_list = dynamic_cast<TListBox*>(FindComponent("NameLstBx"));
    m_byName = dynamic_cast<TRadioButton*>(FindComponent("NameRb"));
    m_byPosition = dynamic_cast<TRadioButton*>(FindComponent("PositionRb"));
    if (m_edit) {
        m_edit->SetMaxLength(40);
        m_edit->OnChange = [this](TComponent*) {
            NameChanged();
        };
    }
    if (m_list) {
        m_list->OnClick = [this](TComponent*) {
            ListClicked();
        };
        m_list->OnDblClick = [this](TComponent*) {
            if (m_initialised && Accept())
                SetModalResult(ModalResult::Ok);
        };
    }
    const bool byName = (GeneralOptions().Flags & BookmarksByName) != 0;
    // The handler is attached after the button's first state is set, so that setting it cannot
    // rewrite the option.
    if (m_byName) {
        m_byName->SetChecked(byName);
        m_byName->OnClick = [this](TComponent*) {
            SortClicked();
        };
    }
    if (m_byPosition) {
        m_byPosition->SetChecked(!byName);
        m_byPosition->OnClick = [this](TComponent*) {
            SortClicked();
        };
    }
}

void TBookmarkForm::FillList(std::u16string_view name)
{
    m_initialised = false;
    m_names = editing::GetBookmarkList(m_doc);
    if (m_list) {
        m_list->Items().Clear();
        for (const std::u16string& bookmark : m_names)
            m_list->Items().AddW(bookmark);
        const int32_t selected = BookmarkToSelect(m_names, name);
        m_list->SetItemIndex(selected);
        // The box takes the listed spelling, or the first name when the wanted one is not found;
        // an empty list leaves it as it was.
        if (selected >= 0 && m_edit)
            m_edit->SetWideCaption(m_names[size_t(selected)]);
    }
    if (TDlgButton* ok = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        ok->SetEnabled(!m_names.empty());
    m_initialised = true;
}

std::u16string TBookmarkForm::Name() const
{
    return m_edit ? m_edit->GetWideCaption() : std::u16string();
}

void TBookmarkForm::NameChanged()
{
    if (!m_initialised || !m_list)
        return;
    // Typing only scrolls the list to the first match; the selected item stays, and no match
    // leaves the scroll position alone.
    if (const int32_t first = FirstBookmarkStartingWith(m_names, Name()); first >= 0)
        m_list->SetTopIndex(first);
}

void TBookmarkForm::ListClicked()
{
    if (!m_initialised || !m_list || !m_edit)
        return;
    const int32_t index = m_list->ItemIndex();
    if (index < 0 || index >= int32_t(m_names.size()))
        return;
    // Without this pause the change of text would count as typing and scroll the list under the
    // click.
    m_initialised = false;
    m_edit->SetWideCaption(m_names[size_t(index)]);
    m_initialised = true;
}

void TBookmarkForm::SortClicked()
{
    if (!m_initialised)
        return;
    GeneralOptions().Flags = m_byName && m_byName->Checked() ? GeneralOptions().Flags | BookmarksByName
                                                             : GeneralOptions().Flags & ~BookmarksByName;
    editing::RefreshFieldPositions(m_doc);
    const int32_t index = m_list ? m_list->ItemIndex() : -1;
    // Copied before FillList replaces m_names, because an index taken in the old order means
    // nothing in the new one.
    const std::u16string selected =
        index >= 0 && index < int32_t(m_names.size()) ? m_names[size_t(index)] : Name();
    const std::u16string typed = Name();
    FillList(selected);
    // FillList has put the selected name in the box, so the text typed before the sort is
    // restored.
    if (m_edit)
        m_edit->SetWideCaption(typed);
    NameChanged();
}

bool TBookmarkForm::Accept()
{
    const std::u16string refusal = BookmarkChoiceRefusal(m_names, Name());
    if (refusal.empty())
        return true;
    ShowInformation(host::Utf16ToUtf8(refusal));
    if (m_edit && m_edit->CanTakeFocus())
        m_edit->SetFocus();
    return false;
}

void TBookmarkForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // A refused name gives None, which leaves the dialog open for another try.
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool ShowBookmarkChooser(model::TDoc& doc, std::u16string& name)
{
    auto form = std::make_unique<TBookmarkForm>(nullptr, doc);
    form->FillList(name);
    const bool accepted = platform::RunModalAccepted(*form);
    // On Cancel the caller's name is left untouched; on OK it becomes the text of the box, in the
    // case it was typed.
    if (accepted)
        name = form->Name();
    return accepted;
}

} // namespace dialogs
