#pragma once

// The address books' dialogs: the books' manager, the book editor (also the address picker of the
// envelopes and of the insertion command) and the entry editor.

#include "dialogs/tools/AddressBooks.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// The entry editor: "Nouvelle adresse" or "Modifier l'adresse", with the choice of a book when asked.
class TEditAddrForm : public platform::TStdDlgForm {
public:
    TEditAddrForm(platform::TComponent* owner, const TEnvAddress& entry, bool offerBook);
    const char* ClassName() const override { return "TEditAddrForm"; }
    void DlgButtonClick(platform::TComponent* sender) override;
    /// The name, the address with its empty lines kept as one space, and the book chosen.
    TEnvAddress Entry() const;
    std::u16string Book() const;
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::vector<std::u16string> m_books;
};

/// The book editor (`picker` false) or the address picker.
class TEditAddrBookFrm : public platform::TStdDlgForm {
public:
    /// The editor on `book`; the picker starting on `book`, leaving `leaveOut` out of its list.
    TEditAddrBookFrm(platform::TComponent* owner, std::u16string_view book, bool picker, bool several,
                     std::u16string_view leaveOut);
    const char* ClassName() const override { return "TEditAddrBookFrm"; }
    void DlgButtonClick(platform::TComponent* sender) override;
    const TEnvAddressList& Entries() const { return m_entries; }
    const std::u16string& Book() const { return m_book; }
    /// The entries selected, in list order.
    TEnvAddressList Chosen() const;
    /// What the buttons do, for the form and for tests.
    void NewEntry();
    void EditEntry();
    void DeleteEntries();
    void ImportFromBook();
    void ImportFromCsv(std::u16string_view fileName);
    void ImportFromVCard(std::u16string_view fileName);
    void SelectByName(std::u16string_view name);
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void LoadBook(std::u16string_view book);
    void Refill();
    void SyncControls();
    void AddEntries(TEnvAddressList added, bool reportCount);
    std::vector<std::u16string> m_books;
    std::u16string m_book;
    std::u16string m_leaveOut;
    TEnvAddressList m_entries;
    bool m_picker;
    bool m_several;
};

/// The books' manager: the folder, the books, creating, editing and deleting them.
class TManageAddrBookFrm : public platform::TStdDlgForm {
public:
    explicit TManageAddrBookFrm(platform::TComponent* owner);
    const char* ClassName() const override { return "TManageAddrBookFrm"; }
    /// Refills the list; the book of that path selected (else the same position, else the first).
    void Refresh(std::u16string_view select = {});
    /// Makes the book of that name in the folder (an existing one is kept as it is) and selects it;
    /// false, after saying why, when the name lies outside the folder.
    bool CreateBook(std::u16string fileName);
    void DeleteSelected();
    std::u16string SelectedBook() const;
    const std::vector<std::u16string>& Books() const { return m_books; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::vector<std::u16string> m_books;
};

/// The name a "C&réer..." asks for in the save dialog; empty when cancelled. Tests replace it.
/// Stays a global: the dialog's own file chooser, replaced only by tests; no layer above provides it.
std::function<std::u16string(std::u16string_view proposed)>& NewAddressBookNameAsker();
/// The file an import asks for ("CSV" or "vCard"); empty when cancelled. Tests replace it.
/// Stays a global: the dialog's own file chooser, replaced only by tests; no layer above provides it.
std::function<std::u16string(bool vcard)>& AddressImportFileAsker();

/// True when a book exists; else asks whether to open the manager (and opens it) and answers false.
bool EnsureAddressBooks();
void ManageAddressBooks();
/// The book editor on one book; OK saves it (a failure is said and the editor stays open).
bool EditAddressBook(std::u16string_view book);
/// The picker: true on OK with the chosen entries (in list order) in `chosen`.
bool ChooseAddresses(std::u16string_view leaveOut, TEnvAddressList& chosen, bool several);
/// The entry editor; with `offerBook`, `book` receives the chosen book.
bool EditAddressEntry(TEnvAddress& entry, std::u16string& book, bool offerBook);

/// After an envelope for one recipient: an address that no book holds (case ignored) may be added to
/// a book, through the entry editor with the address's first line for a name (optional message 9).
void RememberEnvelopeAddress(std::u16string_view address);

/// "Insérer une ou plusieurs adresses": the chosen addresses at the caret.
bool ShowInsertAddressesDialog(model::TDoc& doc);
/// "Gestion des carnets d'adresses".
bool ShowAddressBooksDialog(model::TDoc& doc);

} // namespace dialogs
