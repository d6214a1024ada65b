/*
 * Runs the address book dialogs: an editor for one entry, a form that serves both as book editor
 * and as picker, and a manager for the book files. Books are known by their file names, and rows
 * of the combos and lists correspond by index to m_books or m_entries, so vector and control are
 * refilled together. The book form works on entries in memory, and only the editor writes them,
 * when it is accepted. The closing functions use these dialogs to remember an envelope's address
 * and to insert addresses into a document.
 */
#include "dialogs/tools/AddressBookDialogs.h"

#include "dialogs/tools/CsvAddresses.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/CsvImportDialog.h"
#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/tools/VCardAddresses.h"
#include "editing/Typing.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "host/shell/Desktop.h"
#include "model/TDoc.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace dialogs {

using platform::TButton;
using platform::TComboBox;
using platform::TComponent;
using platform::TEdit;
using platform::TListBox;
using platform::TMemo;

namespace {

constexpr std::string_view NoBook = "(pas de carnet d'adresses disponible)";

bool Run(platform::TStdDlgForm& form)
{
    return platform::RunModalAccepted(form);
}

// The books, sorted by their names as lists show them.
std::vector<std::u16string> SortedBooks(std::u16string_view leaveOut = {})
{
    std::vector<std::u16string> books = ListAddressBooks(AddressBookFolder());
    // The book to leave out is compared by its exact file name; an empty name leaves none out. The
    // stable sort below keeps the listing order of names that differ only in case.
    std::erase_if(books, [&](const std::u16string& book) { return !leaveOut.empty() && book == leaveOut; });
    std::stable_sort(books.begin(), books.end(), [](const std::u16string& a, const std::u16string& b) {
        return host::CompareLocaleText(AddressBookDisplayName(a), AddressBookDisplayName(b),
                                       host::TCaseRule::Ignore) < 0;
    });
    return books;
}

// Row i shows books[i], so a row index can be used as a book index. A current book that is not in
// the vector falls back to the first. Without books the combo is disabled and shows a placeholder
// as row 0, which stands for no book: readers must check the index against the vector's size.
void FillBookCombo(TComboBox* combo, const std::vector<std::u16string>& books, std::u16string_view current)
{
    if (!combo)
        return;
    combo->Items().Clear();
    int32_t selected = books.empty() ? -1 : 0;
    for (size_t i = 0; i < books.size(); ++i) {
        combo->Items().AddW(AddressBookDisplayName(books[i]));
        if (books[i] == current)
            selected = int32_t(i);
    }
    if (books.empty())
        combo->Items().Add(NoBook);
    combo->SetItemIndex(books.empty() ? 0 : selected);
    combo->SetEnabled(!books.empty());
}

bool HasContent(std::u16string_view address)
{
    // Only line breaks count as nothing, so an address made of a single space passes as content.
    return std::any_of(address.begin(), address.end(), [](char16_t c) { return c != u'\r' && c != u'\n'; });
}

} // namespace

// The function is handed out by reference, so a caller can put another one in place of the save
// dialog. An empty result means that the user cancelled.
std::function<std::u16string(std::u16string_view proposed)>& NewAddressBookNameAsker()
{
    static std::function<std::u16string(std::u16string_view)> asker = [](std::u16string_view proposed) {
        platform::TSaveDialog dialog(nullptr);
        dialog.Title = "Nouveau carnet d'adresses";
        dialog.Filter = "Fichiers texte (*.txt)|*.txt";
        dialog.FileName = std::u16string(proposed);
        dialog.Options |= platform::openoption::ofPathMustExist;
        return dialog.Execute() ? dialog.FileName : std::u16string();
    };
    return asker;
}

// Replaceable in the same way; the flag picks vCard or CSV, and an empty result means cancelled.
std::function<std::u16string(bool vcard)>& AddressImportFileAsker()
{
    static std::function<std::u16string(bool)> asker = [](bool vcard) {
        platform::TOpenDialog dialog(nullptr);
        dialog.Title = vcard ? "Ouvrir un fichier vCard" : "Ouvrir un fichier CSV";
        dialog.Filter =
            vcard ? "Fichiers vCard (*.vcf)|*.vcf" : "Fichiers de données de type CSV (*.csv)|*.csv";
        dialog.Options |= platform::openoption::ofFileMustExist;
        return dialog.Execute() ? dialog.FileName : std::u16string();
    };
    return asker;
}

// ---- The entry editor

TEditAddrForm::TEditAddrForm(TComponent* owner, const TEnvAddress& entry, bool offerBook) : TStdDlgForm(owner)
{
    // The controls come from the stored layout, so it is loaded before any of them is looked up.
    // Find gives null for a control the layout lacks, hence the test around each use.
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    SetCaption(entry.Name.empty() ? "Nouvelle adresse" : "Modifier l'adresse");
    Buttons().RebuildButtons();
    if (auto* edit = Find<TEdit>("AddrNameEdt"))
        edit->SetWideCaption(entry.Name);
    if (auto* memo = Find<TMemo>("AddrMemo"))
        memo->SetWideCaption(entry.Address);
    if (offerBook) {
        m_books = SortedBooks();
        std::u16string last = platform::EnvelopeOptions().LastAddrBook;
        FillBookCombo(Find<TComboBox>("BookCmbBx"), m_books, last);
        // Without a book there is nowhere to put the entry, so it cannot be accepted. The buttons
        // have to be built before this point for the OK button to be found.
        if (m_books.empty())
            if (auto* ok = Buttons().ButtonCtl(platform::TDlgButtonKind::Ok))
                ok->SetEnabled(false);
    } else {
        // Without the book's row, everything moves up by its height.
        const int32_t shift = Find<TEdit>("AddrNameEdt") ? Find<TEdit>("AddrNameEdt")->Top() - 18 - 10 : 0;
        for (const char* name : {"BookLbl", "BookCmbBx"})
            if (auto* control = Find<platform::TControl>(name))
                control->SetVisible(false);
        // The shift brings the top of the name box to 28 pixels: from 70, for instance, everything
        // moves up by 42 and the window loses the same 42.
        for (const char* name :
             {"AddrNameLbl", "AddrNameEdt", "ExampleLbl", "AddrLbl", "AddrMemo", "SampleLbl"})
            if (auto* control = Find<platform::TControl>(name))
                control->SetTop(control->Top() - shift);
        SetClientHeight(ClientHeight() - shift);
        // Built a second time because the window's height has just changed.
        Buttons().RebuildButtons();
    }
    SetActiveControl(Find<TEdit>("AddrNameEdt"));
}

void TEditAddrForm::DlgButtonClick(TComponent* sender)
{
    // The base handler sets the modal result, and putting an Ok back to None is what keeps the
    // dialog open. The name is tested before the address, so when both are empty the focus goes to
    // the name. A control missing from the layout is refused in the same way as an empty one.
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult() != platform::ModalResult::Ok)
        return;
    auto* name = Find<TEdit>("AddrNameEdt");
    auto* memo = Find<TMemo>("AddrMemo");
    TEdit* empty = nullptr;
    if (!name || name->GetWideCaption().empty())
        empty = name;
    else if (!memo || !HasContent(memo->GetWideCaption()))
        empty = memo;
    if (!empty && name && memo)
        return;
    SetModalResult(platform::ModalResult::None);
    platform::ShowInformation("Cette valeur ne peut pas être vide");
    if (empty && empty->CanTakeFocus())
        empty->SetFocus();
}

TEnvAddress TEditAddrForm::Entry() const
{
    TEnvAddress entry;
    if (auto* name = Find<TEdit>("AddrNameEdt"))
        entry.Name = name->GetWideCaption().substr(0, MaxAddressNameLength);
    // The cut comes after KeepEmptyAddressLines, so the length limit holds for the text that is
    // finally stored.
    if (auto* memo = Find<TMemo>("AddrMemo"))
        entry.Address = KeepEmptyAddressLines(memo->GetWideCaption()).substr(0, MaxAddressLength);
    return entry;
}

std::u16string TEditAddrForm::Book() const
{
    auto* combo = Find<TComboBox>("BookCmbBx");
    const int32_t index = combo ? combo->ItemIndex() : -1;
    // When no book was offered, m_books is empty and so is the result; the same check rejects the
    // placeholder row.
    return index >= 0 && size_t(index) < m_books.size() ? m_books[size_t(index)] : std::u16string();
}

bool EditAddressEntry(TEnvAddress& entry, std::u16string& book, bool offerBook)
{
    TEditAddrForm form(nullptr, entry, offerBook);
    // Cancelling leaves both `entry` and `book` as the caller passed them. When no book is
    // offered, accepting sets `book` to empty.
    if (!Run(form))
        return false;
    entry = form.Entry();
    book = form.Book();
    return true;
}

// ---- The book editor and the picker

TEditAddrBookFrm::TEditAddrBookFrm(TComponent* owner, std::u16string_view book, bool picker, bool several,
                                   std::u16string_view leaveOut)
    : TStdDlgForm(owner), m_leaveOut(leaveOut), m_picker(picker), m_several(several)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    if (picker)
        SetCaption(several ? "Choisir des adresses" : "Choisir une adresse");
    else
        SetCaption(platform::FormatMessageText("Modifier le carnet d'adresses \"%s\"",
                                               host::Utf16ToUtf8(AddressBookDisplayName(book))));
    if (!picker) {
        // The editor works on its one book: no book bar.
        if (auto* panel = Find<platform::TControl>("BookPanel")) {
            const int32_t height = panel->Height();
            panel->SetVisible(false);
            // The form's other controls take up the room of the hidden panel, and the window
            // shrinks by the same height before the buttons are built below.
            for (size_t i = 0; i < ControlCount(); ++i)
                if (platform::TControl* control = Control(i); control != panel)
                    control->SetTop(control->Top() - height);
            SetClientHeight(ClientHeight() - height);
        }
    } else {
        for (const char* name : {"NewBtn", "EditBtn", "DelBtn", "AddBtn"})
            if (auto* button = Find<platform::TControl>(name))
                button->SetVisible(false);
        // The picker's memo is as tall as the list.
        if (auto* memo = Find<TMemo>("AddrMemo"); memo && Find<TListBox>("AddrLstBx"))
            memo->SetHeight(Find<TListBox>("AddrLstBx")->Height());
    }
    // The hint is hidden when only one address can be chosen, and the list grows by three rows in
    // its place.
    if (auto* hint = Find<platform::TControl>("HintLbl"); hint && !several) {
        hint->SetVisible(false);
        if (auto* list = Find<TListBox>("AddrLstBx"))
            list->SetHeight(list->Height() + 3 * list->ItemHeight());
    }
    Buttons().RebuildButtons();
    if (auto* memo = Find<TMemo>("AddrMemo"))
        memo->SetReadOnly(true);
    if (auto* list = Find<TListBox>("AddrLstBx")) {
        // This mode decides how the selection is read: Chosen looks at each row's selected state
        // when several are allowed, and at the item index otherwise.
        list->SetMultiSelect(several);
        list->OnClick = [this](TComponent*) {
            SyncControls();
        };
        // In the picker a double click accepts at once by setting the modal result itself,
        // provided a row is chosen. In the editor it opens the entry.
        list->OnDblClick = [this](TComponent*) {
            if (m_picker) {
                if (!Chosen().empty())
                    SetModalResult(platform::ModalResult::Ok);
            } else {
                EditEntry();
            }
        };
        SetActiveControl(list);
    }
    if (auto* combo = Find<TComboBox>("BookCmbBx"))
        combo->OnChange = [this, combo](TComponent*) {
            // The placeholder row of an empty combo has index 0 but no book behind it, so the size
            // check keeps it from being loaded.
            const int32_t index = combo->ItemIndex();
            if (index >= 0 && size_t(index) < m_books.size())
                LoadBook(m_books[size_t(index)]);
        };
    if (auto* button = Find<TButton>("ManageBtn"))
        button->OnClick = [this](TComponent*) {
            ManageAddressBooks();
            m_books = SortedBooks(m_leaveOut);
            LoadBook(std::find(m_books.begin(), m_books.end(), m_book) != m_books.end()
                         ? m_book
                         : (m_books.empty() ? std::u16string() : m_books[0]));
        };
    if (auto* button = Find<TButton>("NewBtn"))
        button->OnClick = [this](TComponent*) {
            NewEntry();
        };
    if (auto* button = Find<TButton>("EditBtn"))
        button->OnClick = [this](TComponent*) {
            EditEntry();
        };
    if (auto* button = Find<TButton>("DelBtn"))
        button->OnClick = [this](TComponent*) {
            DeleteEntries();
        };
    if (auto* button = Find<TButton>("AddBtn")) {
        // The menu is created with the form as its owner and each item with the menu as its owner,
        // so the raw pointers captured below need no delete here.
        auto* menu = new platform::TPopupMenu(this);
        auto item = [menu](std::u16string_view caption, std::function<void()> act) {
            auto* entry = new platform::TMenuItem(menu);
            entry->SetCaptionW(caption);
            entry->OnClick = [act](platform::TMenuItem*) {
                act();
            };
            menu->Items()->Add(entry);
        };
        item(u"D'un carnet d'adresses d'&Corvalen...", [this] { ImportFromBook(); });
        item(u"D'un fichier &CSV...", [this] {
            if (const std::u16string file = AddressImportFileAsker()(false); !file.empty())
                ImportFromCsv(file);
        });
        item(u"D'un fichier &vCard...", [this] {
            if (const std::u16string file = AddressImportFileAsker()(true); !file.empty())
                ImportFromVCard(file);
        });
        button->OnClick = [button, menu](TComponent*) {
            // The point just under the button's lower left corner, in screen coordinates, so the
            // menu drops down from the button.
            const host::TPoint below = button->ClientToScreen({0, button->Height()});
            menu->Popup(below.X, below.Y);
        };
    }
    m_books = SortedBooks(picker ? m_leaveOut : std::u16string_view());
    std::u16string start(book);
    // The remembered book may have been deleted since, or be the one left out; the picker then
    // starts on the first book, or on none. The editor keeps the book it was given.
    if (picker && std::find(m_books.begin(), m_books.end(), start) == m_books.end())
        start = m_books.empty() ? std::u16string() : m_books[0];
    LoadBook(start);
    if (picker && !m_entries.empty()) {
        // Starts on the address used last. When no entry bears that name, the first row is taken,
        // through both the item index and the selected state so that it counts in either selection
        // mode.
        SelectByName(platform::EnvelopeOptions().LastAddr);
        if (Chosen().empty())
            if (auto* list = Find<TListBox>("AddrLstBx"))
                list->SetItemIndex(0), list->SetSelected(0, true);
        // The row was selected directly, so the memo and buttons have to be brought in line by
        // hand.
        SyncControls();
    }
}

void TEditAddrBookFrm::LoadBook(std::u16string_view book)
{
    m_book = std::u16string(book);
    // The previous entries are dropped before reading, so they cannot linger under the new book's
    // name if loading fails.
    m_entries.clear();
    if (!m_book.empty())
        if (const host::TStatus loaded = LoadAddressBook(m_book, m_entries); !loaded)
            platform::ShowError(loaded.Error().Message);
    FillBookCombo(Find<TComboBox>("BookCmbBx"), m_books, m_book);
    Refill();
}

void TEditAddrBookFrm::Refill()
{
    auto* list = Find<TListBox>("AddrLstBx");
    if (!list)
        return;
    // Same number of entries: the selection stays by position.
    std::vector<bool> kept;
    if (list->Items().Count() == int32_t(m_entries.size()))
        for (int32_t i = 0; i < list->Items().Count(); ++i)
            kept.push_back(list->Selected(i));
    // The rows are rebuilt in the order of m_entries, since the other methods take row i for entry
    // i.
    list->Items().Clear();
    for (const TEnvAddress& entry : m_entries)
        list->Items().AddW(entry.Name);
    // The single row shown here is a message, not an entry. It tells a missing book from an empty
    // one; the list is disabled, and Chosen checks m_entries before looking at any row.
    if (m_entries.empty())
        list->Items().Add(
            m_books.empty() && m_book.empty() ? NoBook : "(ce carnet ne comprend encore aucune adresse)");
    list->SetEnabled(!m_entries.empty());
    for (size_t i = 0; i < kept.size(); ++i)
        list->SetSelected(int32_t(i), kept[i]);
    SyncControls();
}

TEnvAddressList TEditAddrBookFrm::Chosen() const
{
    TEnvAddressList chosen;
    auto* list = Find<TListBox>("AddrLstBx");
    if (!list || m_entries.empty())
        return chosen;
    // Gives copies, in list order, so the result stays usable after m_entries is sorted or
    // refilled.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_several ? list->Selected(int32_t(i)) : list->ItemIndex() == int32_t(i))
            chosen.push_back(m_entries[i]);
    return chosen;
}

void TEditAddrBookFrm::SyncControls()
{
    // To be called after each change of selection or entries. The memo and the edit button need
    // exactly one choice, the delete button at least one. OK is disabled only in a picker whose
    // book is empty, so a picker can still be accepted with nothing selected, which
    // ChooseAddresses reports as false.
    const TEnvAddressList chosen = Chosen();
    if (auto* memo = Find<TMemo>("AddrMemo")) {
        memo->SetWideCaption(chosen.size() == 1 ? chosen[0].Address : std::u16string());
        memo->SetEnabled(chosen.size() == 1);
    }
    if (auto* button = Find<platform::TControl>("EditBtn"))
        button->SetEnabled(chosen.size() == 1);
    if (auto* button = Find<platform::TControl>("DelBtn"))
        button->SetEnabled(!chosen.empty());
    if (auto* ok = Buttons().ButtonCtl(platform::TDlgButtonKind::Ok))
        ok->SetEnabled(!m_picker || !m_entries.empty());
}

void TEditAddrBookFrm::SelectByName(std::u16string_view name)
{
    auto* list = Find<TListBox>("AddrLstBx");
    if (!list)
        return;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const bool match = m_entries[i].Name == name;
        // With several allowed, each row is set, so the earlier selection disappears and all
        // entries of that name are selected. In single mode an unknown name leaves the selection
        // where it was. When names repeat, the item index ends on the last of them.
        if (m_several)
            list->SetSelected(int32_t(i), match);
        if (match)
            list->SetItemIndex(int32_t(i));
    }
    SyncControls();
}

void TEditAddrBookFrm::AddEntries(TEnvAddressList added, bool reportCount)
{
    const size_t count = added.size();
    for (TEnvAddress& entry : added)
        m_entries.push_back(std::move(entry));
    // Sorting has to come before Refill, because the rows are filled from m_entries by position.
    SortAddressEntries(m_entries);
    Refill();
    if (!m_entries.empty())
        SelectByName(m_entries.back().Name);
    // The count is the number of entries received, not the size of the book. The two file imports
    // ask for this message; the import from another book does not.
    if (reportCount)
        platform::ShowInformationFmtInt("%d adresse(s) importée(s).", int64_t(count));
}

void TEditAddrBookFrm::NewEntry()
{
    TEnvAddress entry;
    std::u16string book;
    // The entry belongs in the book being edited, so no book is offered and `book` stays unused.
    if (!EditAddressEntry(entry, book, false))
        return;
    // Copied first because the entry is moved into the vector on the next line.
    const std::u16string name = entry.Name;
    m_entries.push_back(std::move(entry));
    SortAddressEntries(m_entries);
    Refill();
    // The rules may have renamed it: the last entry of that base name is the new one.
    for (const TEnvAddress& kept : m_entries)
        if (kept.Name.starts_with(name))
            SelectByName(kept.Name);
}

void TEditAddrBookFrm::EditEntry()
{
    const TEnvAddressList chosen = Chosen();
    if (chosen.size() != 1)
        return;
    // Chosen gives copies, so the entry is found again by value; of two identical entries the
    // first is edited, which makes no difference to the content. The dialog works on another copy,
    // and cancelling leaves the list as it was. The iterator is used before sorting, which would
    // put another entry at its place.
    auto at = std::find(m_entries.begin(), m_entries.end(), chosen[0]);
    TEnvAddress entry = *at;
    std::u16string book;
    if (!EditAddressEntry(entry, book, false))
        return;
    const std::u16string name = entry.Name;
    *at = std::move(entry);
    SortAddressEntries(m_entries);
    Refill();
    SelectByName(name);
}

void TEditAddrBookFrm::DeleteEntries()
{
    const TEnvAddressList chosen = Chosen();
    if (chosen.empty() ||
        platform::AskConfirmation("Êtes-vous sûr(e) de vouloir supprimer la ou les adresses sélectionnées ?",
                                  platform::TMessageKind::Confirmation, 16) != platform::ModalResult::Yes)
        return;
    size_t last = 0;
    for (const TEnvAddress& entry : chosen) {
        auto at = std::find(m_entries.begin(), m_entries.end(), entry);
        // The position counts the rows already removed. Deleting rows 1 and 3 of five erases at 1,
        // then at 2, and row 2 now holds the old row 4, which gets selected. If the end of the
        // list was deleted, the bound below picks the new last entry.
        last = size_t(at - m_entries.begin());
        m_entries.erase(at);
    }
    Refill();
    if (!m_entries.empty())
        SelectByName(m_entries[std::min(last, m_entries.size() - 1)].Name);
}

void TEditAddrBookFrm::ImportFromBook()
{
    // The current book is left out, as it cannot be a source for itself; with no other book the
    // picker would open empty, so a message is shown instead.
    if (SortedBooks(m_book).empty()) {
        platform::ShowInformation(
            "Désolé, mais aucun autre carnet d'adresses n'est disponible. Notez que vous ne "
            "pouvez importer d'adresses qu'à partir des carnets d'adresses spécifiques à "
            "Corvalen.");
        return;
    }
    TEnvAddressList chosen;
    // Opens a second form of this same class as a picker. The chosen entries are only added in
    // memory and reach the file when this editor is accepted.
    if (ChooseAddresses(m_book, chosen, true))
        AddEntries(std::move(chosen), false);
}

void TEditAddrBookFrm::ImportFromCsv(std::u16string_view fileName)
{
    std::optional<TEnvAddressList> imported = ImportCsvAddresses(fileName);
    // An empty optional changes nothing and shows no message from here.
    if (imported)
        AddEntries(std::move(*imported), true);
}

void TEditAddrBookFrm::ImportFromVCard(std::u16string_view fileName)
{
    host::TResult<TEnvAddressList> imported = ReadVCardAddressFile(fileName);
    // A failed read carries its own message, which is shown to the user; the entries stay as they
    // were.
    if (!imported) {
        platform::ShowInformation(imported.Error().Message);
        return;
    }
    AddEntries(imported.TakeValue(), true);
}

void TEditAddrBookFrm::DlgButtonClick(TComponent* sender)
{
    TStdDlgForm::DlgButtonClick(sender);
    // The picker has nothing to save and closes at once. In the editor the book is written before
    // the dialog closes, and a failed save cancels the closing, so the edits are still there for
    // another try.
    if (ModalResult() != platform::ModalResult::Ok || m_picker)
        return;
    if (const host::TStatus saved = SaveAddressBook(m_book, m_entries); !saved) {
        platform::ShowError(saved.Error().Message);
        SetModalResult(platform::ModalResult::None);
    }
}

bool EditAddressBook(std::u16string_view book)
{
    TEditAddrBookFrm form(nullptr, book, false, true, {});
    // True only when the dialog was accepted, which for the editor means that the book was also
    // saved.
    return Run(form);
}

bool ChooseAddresses(std::u16string_view leaveOut, TEnvAddressList& chosen, bool several)
{
    // The picker opens on the book used last, and leaves out the one named by the caller, if any.
    TEditAddrBookFrm form(nullptr, platform::EnvelopeOptions().LastAddrBook, true, several, leaveOut);
    if (!Run(form))
        return false;
    // On cancel neither `chosen` nor the remembered options change. On acceptance the book is
    // remembered in any case, but the address only when exactly one was chosen. Accepting with
    // nothing selected empties `chosen` and returns false.
    chosen = form.Chosen();
    platform::EnvelopeOptions().LastAddrBook = form.Book();
    if (chosen.size() == 1)
        platform::EnvelopeOptions().LastAddr = chosen[0].Name;
    return !chosen.empty();
}

// ---- The manager

TManageAddrBookFrm::TManageAddrBookFrm(TComponent* owner) : TStdDlgForm(owner)
{
    RegisterToolLayouts();
    LayoutStatus = LoadStoredLayout();
    // What is done in this dialog takes effect at once, so there is nothing to accept: the one
    // button is Cancel, captioned as a close button.
    Buttons().ButtonSet = platform::dlgbuttons::Cancel;
    Buttons().RebuildButtons();
    if (auto* close = Buttons().ButtonCtl(platform::TDlgButtonKind::Cancel))
        close->SetCaption("Fermer");
    if (auto* edit = Find<TEdit>("FldrEdt"))
        edit->SetWideCaption(platform::RemoveTrailingBackslash(AddressBookFolder()));
    if (auto* button = Find<TButton>("OpenBtn"))
        button->OnClick = [](TComponent*) {
            const std::u16string folder = AddressBookFolder();
            // Makes sure the folder exists before the desktop is asked to open it.
            platform::ForceFolders(folder);
            host::OpenUrlOnDesktop("file://" + platform::ToNativePath(folder));
        };
    if (auto* button = Find<TButton>("NewBtn"))
        button->OnClick = [this](TComponent*) {
            platform::ForceFolders(AddressBookFolder());
            // Asks again until the user cancels or CreateBook returns true; false means that the
            // name lay in another folder.
            for (;;) {
                std::u16string name =
                    NewAddressBookNameAsker()(FirstFreeAddressBookName(AddressBookFolder()));
                if (name.empty() || CreateBook(std::move(name)))
                    return;
            }
        };
    if (auto* button = Find<TButton>("EditBtn"))
        button->OnClick = [this](TComponent*) {
            if (const std::u16string book = SelectedBook(); !book.empty()) {
                EditAddressBook(book);
                Refresh(book);
            }
        };
    if (auto* button = Find<TButton>("DelBtn"))
        button->OnClick = [this](TComponent*) {
            DeleteSelected();
        };
    if (auto* list = Find<TListBox>("AvailLstBx"))
        list->OnDblClick = [this](TComponent*) {
            // Goes through the edit button's own handler, so both ways behave alike. With no book
            // selected that handler does nothing.
            if (auto* edit = Find<TButton>("EditBtn"); edit && edit->OnClick)
                edit->OnClick(edit);
        };
    Refresh();
}

void TManageAddrBookFrm::Refresh(std::u16string_view select)
{
    auto* list = Find<TListBox>("AvailLstBx");
    if (!list)
        return;
    // Read before the list is cleared, since it decides the row when no book is asked for by name.
    // After deleting row 2 of three, the clamp to 0..1 selects row 1; on the first fill, -1
    // becomes row 0.
    const int32_t oldIndex = list->ItemIndex();
    m_books = SortedBooks();
    // The list is sorted by display name, as the books are.
    list->SetSorted(false);
    list->Items().Clear();
    int32_t selected = -1;
    for (size_t i = 0; i < m_books.size(); ++i) {
        list->Items().AddW(AddressBookDisplayName(m_books[i]));
        if (!select.empty() && m_books[i] == select)
            selected = int32_t(i);
    }
    if (m_books.empty())
        list->Items().Add(NoBook);
    else if (selected < 0)
        selected = std::clamp(oldIndex, 0, int32_t(m_books.size()) - 1);
    // Stays -1 when there are no books, so the placeholder row is not selected, and the list and
    // both buttons are disabled.
    list->SetItemIndex(selected);
    list->SetEnabled(!m_books.empty());
    for (const char* name : {"EditBtn", "DelBtn"})
        if (auto* button = Find<platform::TControl>(name))
            button->SetEnabled(!m_books.empty());
}

std::u16string TManageAddrBookFrm::SelectedBook() const
{
    auto* list = Find<TListBox>("AvailLstBx");
    const int32_t index = list ? list->ItemIndex() : -1;
    return index >= 0 && size_t(index) < m_books.size() ? m_books[size_t(index)] : std::u16string();
}

// The result tells the caller whether it is done, not whether a book was made: false asks for
// another name, while true also follows a write error that has already been shown.
bool TManageAddrBookFrm::CreateBook(std::u16string fileName)
{
    if (!fileName.ends_with(u".txt") && !fileName.ends_with(u".TXT"))
        fileName += u".txt";
    const std::u16string folder = AddressBookFolder();
    // The folder is taken with its final slash, to compare with AddressBookFolder as plain text: a
    // file "/a/b/Amis.txt" gives "/a/b/". A bare file name gives an empty folder and is refused
    // unless the book folder is empty too.
    const size_t slash = fileName.find_last_of(u'/');
    const std::u16string chosenFolder = slash == std::u16string::npos ? u"" : fileName.substr(0, slash + 1);
    if (chosenFolder != folder) {
        platform::ShowInformation(platform::FormatMessageText(
            "Tous les carnets d'adresses doivent être regroupés dans leur dossier hôte :\r\"%s\"",
            host::Utf16ToUtf8(platform::RemoveTrailingBackslash(folder))));
        return false;
    }
    // A book of that name is kept as it is: choosing it only selects it.
    if (!platform::FileExists(fileName))
        if (const host::TStatus made = platform::WriteFileAtomically(fileName, ""); !made) {
            platform::ShowError(
                platform::FormatMessageText("Impossible d'enregistrer le carnet d'adresses \"%s\".",
                                            host::Utf16ToUtf8(AddressBookDisplayName(fileName))));
            return true;
        }
    Refresh(fileName);
    return true;
}

void TManageAddrBookFrm::DeleteSelected()
{
    const std::u16string book = SelectedBook();
    if (book.empty() ||
        platform::ShowMessageBox("Êtes-vous sûr(e) de vouloir supprimer le carnet d'adresses sélectionné ?",
                                 platform::TMessageKind::Confirmation,
                                 platform::MessageButtons::Yes | platform::MessageButtons::No) !=
            platform::ModalResult::Yes)
        return;
    platform::DeleteToRecycleBin(book);
    // Without a name to select, Refresh keeps the same row, which now shows the next book, or
    // moves to the new last row.
    Refresh();
}

void ManageAddressBooks()
{
    TManageAddrBookFrm form(nullptr);
    Run(form);
}

bool EnsureAddressBooks()
{
    // True only if a book exists at the moment of the call. After the question the result is
    // false, even when the manager was opened and a book created there, so the calling command
    // ends and has to be started again.
    if (!ListAddressBooks(AddressBookFolder()).empty())
        return true;
    if (platform::ShowMessageBox(
            "Aucun carnet d'adresses n'est disponible.\rVous pouvez en créer à l'aide de "
            "l'éditeur de carnets d'adresses.\rVoulez-vous lancer l'éditeur de carnets "
            "d'adresses tout de suite ?",
            platform::TMessageKind::Confirmation,
            platform::MessageButtons::Yes | platform::MessageButtons::No) == platform::ModalResult::Yes)
        ManageAddressBooks();
    return false;
}

/// An address as books keep it: lines separated by CR LF, no line break at its end.
static std::u16string BookAddressForm(std::u16string_view text)
{
    std::u16string address;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            // A CR LF pair counts as one break, so its LF is skipped. Lone CRs and LFs each become
            // a full pair: "a\rb\n\nc\n" turns into "a\r\nb\r\n\r\nc", the blank line inside kept
            // and the final break dropped.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            address += u"\r\n";
        } else {
            address += text[i];
        }
    }
    while (address.size() >= 2 && address.ends_with(u"\r\n"))
        address.resize(address.size() - 2);
    return address;
}

void RememberEnvelopeAddress(std::u16string_view text)
{
    // Put into the books' form before the comparison, because the same address with other line
    // breaks would otherwise seem absent. An address of nothing but blanks is not worth asking
    // about.
    const std::u16string address = BookAddressForm(text);
    if (address.find_first_not_of(u" \t\r\n") == std::u16string::npos)
        return;
    for (const std::u16string& book : ListAddressBooks(AddressBookFolder())) {
        TEnvAddressList entries;
        // A book that cannot be read is passed over and the search goes on in the others. The
        // first book that holds the address ends it all without a question.
        if (LoadAddressBook(book, entries).IsOk() && HoldsAddress(entries, address))
            return;
    }
    if (platform::AskConfirmationFmtW(
            "Vous venez de créer une enveloppe à destination de :\r\r%s\r\rCette adresse "
            "est absente de vos carnets d'adresses. Voulez-vous l'ajouter à l'un de "
            "vos carnets d'adresses ?",
            address, platform::TMessageKind::Confirmation, 9) != platform::ModalResult::Yes)
        return;
    if (!EnsureAddressBooks())
        return;
    TEnvAddress entry;
    // The first line is proposed as the name: "Mairie\r\n12 place Haute" gives "Mairie". For a
    // single line, find returns npos and the minimum is the length limit, which substr cuts to the
    // text's end.
    entry.Name = address.substr(0, std::min(address.find(u'\r'), MaxAddressNameLength));
    entry.Address = address;
    std::u16string book;
    // The user can still change the name, the address and the book here, so only what comes back
    // from the editor is stored.
    if (!EditAddressEntry(entry, book, true) || book.empty())
        return;
    TEnvAddressList entries;
    // The whole file is rewritten below; going on after a failed read would replace the book's
    // content with the new entry alone.
    if (!LoadAddressBook(book, entries).IsOk())
        return;
    entries.push_back(entry);
    SortAddressEntries(entries);
    (void)SaveAddressBook(book, entries);
}

bool ShowInsertAddressesDialog(model::TDoc& doc)
{
    if (!EnsureAddressBooks())
        return false;
    TEnvAddressList chosen;
    // No book is left out, and several addresses may be chosen. The document is touched only after
    // a non-empty choice, so true means that text was inserted.
    if (!ChooseAddresses({}, chosen, true))
        return false;
    editing::InsertRunAtCaret(doc, AddressesInsertionText(chosen), 0);
    return true;
}

bool ShowAddressBooksDialog(model::TDoc&)
{
    // The manager works on the book files and needs no document; the result is true however it was
    // closed.
    ManageAddressBooks();
    return true;
}

} // namespace dialogs
