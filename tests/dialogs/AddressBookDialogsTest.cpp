// The address books' dialogs, answered by runners: the entry editor's checks, the book editor with
// its rules and its save, the picker, the manager's books, the insertion command and the CSV import.

#include "tests/dialogs/AddressTestSupport.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/AddressBookDialogs.h"
#include "dialogs/tools/CsvImportDialog.h"
#include "host/base/Utf.h"
#include "platform/Services.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "tests/editing/EditingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace dialogs {
namespace {

// Records the boxes and answers every question with one button.
class TAddressBookAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    // Fills the message box slot for exactly the life of this object; the destructor empties it
    // again so that the slot does not keep a pointer to a destroyed presenter.
    TAddressBookAnsweringBoxes() { platform::Services().Install(this); }
    ~TAddressBookAnsweringBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return Answer;
    }
    platform::ModalResult Answer = platform::ModalResult::Yes;
    std::vector<std::string> Texts;
};

class AddressBookDialogsTest : public editing::TEditingFixture {
protected:
    AddressBookDialogsTest()
    {
        // TMPDIR must be set in the environment, since a std::string cannot be built from the null
        // pointer that getenv returns otherwise.
        Folder = std::string(std::getenv("TMPDIR")) + "/Carnets d'adresses/";
        // An existing folder is accepted, so books written by earlier tests of the same run may
        // still be in it.
        std::filesystem::create_directories(Folder);
        platform::EnvelopeOptions().AddressBookFolder = host::Utf8ToUtf16(Folder);
    }
    ~AddressBookDialogsTest() override
    {
        // Runners belong to the process, not to the fixture, and some of them capture a test's
        // locals by reference, so they must not outlive the test.
        dialogruns::AcceptRun<platform::TStdDlgForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TImportCSVForm>() = nullptr;
    }
    std::u16string Book(std::string_view name, std::string_view bytes)
    {
        // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end
        // of this statement, so the file is complete before its path is returned.
        std::ofstream(Folder + std::string(name), std::ios::binary) << bytes;
        return host::Utf8ToUtf16(Folder + std::string(name));
    }
    // Answers the entry editor with a name and an address; any other form with `other`.
    void AnswerEntries(std::vector<TEnvAddress> entries,
                       std::function<bool(platform::TStdDlgForm&)> other = {})
    {
        // The lambda is mutable because next moves on with each entry editor opened. The list must
        // hold at least one entry for each editor the test opens, as the index is not checked.
        dialogruns::AcceptRun<platform::TStdDlgForm>() =
            [entries, other, next = size_t(0)](platform::TStdDlgForm& form) mutable {
                if (auto* editor = dynamic_cast<TEditAddrForm*>(&form)) {
                    EXPECT_TRUE(editor->LayoutStatus);
                    editor->Find<platform::TEdit>("AddrNameEdt")->SetWideCaption(entries[next].Name);
                    editor->Find<platform::TMemo>("AddrMemo")->SetWideCaption(entries[next].Address);
                    ++next;
                    // Ok is set first, then the form's own button handler runs its checks. A
                    // refused entry takes the Ok back, so the result has to be read again
                    // afterwards instead of returning true.
                    form.SetModalResult(platform::ModalResult::Ok);
                    form.DlgButtonClick(&form);
                    return form.ModalResult() == platform::ModalResult::Ok;
                }
                // Without a second runner, any other form is answered with false.
                return other ? other(form) : false;
            };
    }
    std::string Folder;
    TAddressBookAnsweringBoxes Boxes;
};

TEST_F(AddressBookDialogsTest, TheEntryEditorRefusesAnEmptyNameOrAddressAndKeepsEmptyLines)
{
    struct TCase {
        std::u16string name;
        std::u16string address;
        bool accepted;
    };
    // An address made only of line ends counts as empty, like a missing name. The third case has
    // an empty line in its middle, which is accepted.
    const TCase cases[] = {
        {u"", u"1 rue", false},
        {u"Marie", u"\r\n\r\n", false},
        {u"Marie", u"Marie Dupont\r\n\r\n12, rue des Lilas", true},
    };
    for (const TCase& c : cases) {
        Boxes.Texts.clear();
        TEnvAddress entry;
        std::u16string book;
        AnswerEntries({{c.name, c.address}});
        EXPECT_EQ(EditAddressEntry(entry, book, false), c.accepted);
        if (c.accepted) {
            // The inner empty line comes back holding one space. In a book file an empty line
            // separates two entries, so a truly empty one would cut this address in two.
            EXPECT_EQ(entry.Address, u"Marie Dupont\r\n \r\n12, rue des Lilas");
            EXPECT_TRUE(Boxes.Texts.empty());
        } else {
            EXPECT_EQ(Boxes.Texts, std::vector<std::string>{"Cette valeur ne peut pas être vide"});
        }
    }
}

// After an envelope for one recipient: an address that a book holds already (case and line ends
// aside) asks nothing; a new one is offered, and on Oui the entry editor opens on it, named by its
// first line, and the entry goes into the book chosen.
TEST_F(AddressBookDialogsTest, ANewEnvelopeAddressIsOfferedToABook)
{
    // The first line is the entry's name and the following ones its address, so "Marc" plays no
    // part in the comparison of addresses.
    const std::u16string book = Book("Amis.txt", "Marc\r\nM. MARTIN\r\n1 rue Basse\r\n");
    struct TCase {
        const char* Name;
        std::u16string Address;
        platform::ModalResult Answer;
        bool Asked;
        bool Added;
    };
    // The order matters, because all cases work on the same book: the last one adds Mme Durand,
    // after which the declined case could no longer find her missing.
    const TCase cases[] = {
        {"held already", u"M. Martin\n1 rue basse\n\n", platform::ModalResult::Yes, false, false},
        {"new, declined", u"Mme Durand\n3 rue Haute", platform::ModalResult::No, true, false},
        {"new, taken", u"Mme Durand\n3 rue Haute\n", platform::ModalResult::Yes, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        Boxes.Answer = c.Answer;
        bool edited = false;
        dialogruns::AcceptRun<platform::TStdDlgForm>() = [&edited](platform::TStdDlgForm& form) {
            auto* editor = dynamic_cast<TEditAddrForm*>(&form);
            EXPECT_NE(editor, nullptr);
            if (!editor)
                return false;
            edited = true;
            EXPECT_EQ(editor->Find<platform::TEdit>("AddrNameEdt")->GetWideCaption(), u"Mme Durand");
            // Other tests of the run may have left books in the folder: this one is chosen.
            auto* books = editor->Find<platform::TComboBox>("BookCmbBx");
            EXPECT_NE(books, nullptr);
            if (books)
                books->SetItemIndex(books->Items().IndexOfW(u"Amis"));
            form.SetModalResult(platform::ModalResult::Ok);
            form.DlgButtonClick(&form);
            return form.ModalResult() == platform::ModalResult::Ok;
        };
        RememberEnvelopeAddress(c.Address);
        EXPECT_EQ(!Boxes.Texts.empty(), c.Asked);
        if (c.Asked) {
            // Searching backwards from position 0 can only match at the very start, so this tests
            // how the question begins.
            EXPECT_EQ(Boxes.Texts.front().rfind("Vous venez de créer une enveloppe à destination de :", 0),
                      0u);
            // The address was given with plain \n, but the question shows its lines parted by
            // \r\n, without the final line end.
            EXPECT_NE(Boxes.Texts.front().find("Mme Durand\r\n3 rue Haute\r\rCette adresse"),
                      std::string::npos);
        }
        EXPECT_EQ(edited, c.Added);
        TEnvAddressList saved;
        // Read again from the disk, so the check covers what was saved and not what the editor
        // held.
        ASSERT_TRUE(LoadAddressBook(book, saved));
        EXPECT_EQ(HoldsAddress(saved, u"Mme Durand\r\n3 rue Haute"), c.Added);
    }
}

TEST_F(AddressBookDialogsTest, TheBookEditorAppliesTheRulesAndSavesOnOk)
{
    const std::u16string book = Book("Amis.txt", "Marc\r\n1 rue A\r\n");
    // One runner serves both levels. It receives the book editor, and each NewEntry() then opens
    // an entry editor that takes the next pair from the list: Marc first, Anne second.
    AnswerEntries({{u"Marc", u"2 rue B"}, {u"Anne", u"3 rue C"}}, [](platform::TStdDlgForm& form) {
        auto& editor = dynamic_cast<TEditAddrBookFrm&>(form);
        EXPECT_TRUE(editor.LayoutStatus);
        EXPECT_EQ(editor.Entries().size(), 1u);
        editor.NewEntry();
        editor.NewEntry();
        // Sorted, the second Marc renamed; the last one added selected.
        const TEnvAddressList expected{
            {u"Anne", u"3 rue C"}, {u"Marc", u"1 rue A"}, {u"Marc (2)", u"2 rue B"}};
        EXPECT_EQ(editor.Entries(), expected);
        EXPECT_EQ(editor.Chosen(), (TEnvAddressList{{u"Anne", u"3 rue C"}}));
        // Deletes the chosen entries, which are Anne alone since she was added last. The saved
        // book therefore holds Marc and Marc (2).
        editor.DeleteEntries();
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return form.ModalResult() == platform::ModalResult::Ok;
    });
    ASSERT_TRUE(EditAddressBook(book));
    TEnvAddressList saved;
    ASSERT_TRUE(LoadAddressBook(book, saved));
    EXPECT_EQ(saved, (TEnvAddressList{{u"Marc", u"1 rue A"}, {u"Marc (2)", u"2 rue B"}}));
}

TEST_F(AddressBookDialogsTest, ThePickerReturnsTheChosenEntriesInListOrderAndRemembersTheBook)
{
    // The file lists Zoé, Alain, Marc, but the list shows them sorted: Alain at 0, Marc at 1 and
    // Zoé at 2.
    Book("A.txt", "Zoé\r\nz\r\n\r\nAlain\r\na\r\n\r\nMarc\r\nm\r\n");
    const std::u16string second = Book("B.txt", "Paul\r\np\r\n");
    platform::EnvelopeOptions().LastAddrBook = second;
    platform::EnvelopeOptions().LastAddr = u"Paul";
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        auto& picker = dynamic_cast<TEditAddrBookFrm&>(form);
        // Opens on the last book, on the last entry.
        EXPECT_EQ(picker.Chosen(), (TEnvAddressList{{u"Paul", u"p"}}));
        // Another book chosen in the combo.
        auto* combo = picker.Find<platform::TComboBox>("BookCmbBx");
        combo->SetItemIndex(0);
        // The runner calls the change handler itself after setting the index, so that the list
        // shows the entries of the newly chosen book.
        combo->OnChange(combo);
        auto* list = picker.Find<platform::TListBox>("AddrLstBx");
        // Entry 0 is deselected first, then 2 and 0 are selected in that order. The result must
        // still be Alain, Zoé: the order of the list, not that of the clicks.
        list->SetSelected(0, false);
        list->SetSelected(2, true);
        list->SetSelected(0, true);
        return true;
    };
    TEnvAddressList chosen;
    ASSERT_TRUE(ChooseAddresses({}, chosen, true));
    EXPECT_EQ(chosen, (TEnvAddressList{{u"Alain", u"a"}, {u"Zoé", u"z"}}));
    EXPECT_EQ(platform::EnvelopeOptions().LastAddrBook, host::Utf8ToUtf16(Folder + "A.txt"));
    // The book remembered has changed to A.txt, while the entry remembered is still the one set
    // before the dialog.
    EXPECT_EQ(platform::EnvelopeOptions().LastAddr, u"Paul");
}

TEST_F(AddressBookDialogsTest, CreatingABookNeverEmptiesAnExistingOneAndStaysInTheFolder)
{
    const std::u16string existing = Book("Amis.txt", "Marc\r\n1 rue A\r\n");
    TManageAddrBookFrm manager(nullptr);
    EXPECT_TRUE(manager.LayoutStatus);
    ASSERT_EQ(manager.Books().size(), 1u);
    // The existing book chosen again (without its extension): kept whole and selected.
    EXPECT_TRUE(manager.CreateBook(host::Utf8ToUtf16(Folder + "Amis")));
    EXPECT_EQ(manager.SelectedBook(), existing);
    TEnvAddressList entries;
    ASSERT_TRUE(LoadAddressBook(existing, entries));
    // A book made anew over the old file would hold no entry here; Marc's shows that the file was
    // left alone.
    EXPECT_EQ(entries.size(), 1u);
    // Elsewhere: refused with the folder named.
    EXPECT_FALSE(manager.CreateBook(host::Utf8ToUtf16(std::string(std::getenv("TMPDIR")) + "/ailleurs.txt")));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("regroupés dans leur dossier hôte"), std::string::npos);
    // A new one made empty and selected, then deleted.
    EXPECT_TRUE(manager.CreateBook(host::Utf8ToUtf16(Folder + "Travail.txt")));
    EXPECT_EQ(manager.Books().size(), 2u);
    EXPECT_EQ(manager.SelectedBook(), host::Utf8ToUtf16(Folder + "Travail.txt"));
    manager.DeleteSelected();
    EXPECT_FALSE(std::filesystem::exists(Folder + "Travail.txt"));
    EXPECT_EQ(manager.Books(), std::vector<std::u16string>{existing});
}

TEST_F(AddressBookDialogsTest, InsertingAddressesPutsEachAtTheCaretWithAnEmptyLineBetween)
{
    // No book yet: the question, answered No, ends the command.
    Boxes.Answer = platform::ModalResult::No;
    // The command must stop before changing the document when there is no book to choose from.
    EXPECT_FALSE(ShowInsertAddressesDialog(*Doc));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_TRUE(Boxes.Texts[0].starts_with("Aucun carnet d'adresses n'est disponible."));

    Book("A.txt", "Un\r\nRue 1\r\nVille 1\r\n\r\nDeux\r\nRue 2\r\n");
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        auto* list = dynamic_cast<TEditAddrBookFrm&>(form).Find<platform::TListBox>("AddrLstBx");
        list->SetSelected(0, true);
        list->SetSelected(1, true);
        return true;
    };
    SetText({u""});
    ASSERT_TRUE(ShowInsertAddressesDialog(*Doc));
    // Only the address lines are inserted, not the names Un and Deux. The first address goes in as
    // "Rue 1|Ville 1|"; the second goes in before it, followed by an empty line, so the later
    // entry ends up on top.
    EXPECT_EQ(Text(), u"Rue 2||Rue 1|Ville 1|");
}

TEST_F(AddressBookDialogsTest, ACsvFileIsImportedAsTheUserArrangesItsColumns)
{
    const std::string csv = std::string(std::getenv("TMPDIR")) + "/contacts.csv";
    std::ofstream(csv, std::ios::binary)
        << "Nom;Rue;Ville\r\nDupont;1 rue A;Paris\r\nMartin;2 rue B;Lyon\r\n";
    dialogruns::AcceptRun<dialogs::TImportCSVForm>() = [](TImportCSVForm& form) {
        EXPECT_TRUE(form.LayoutStatus);
        EXPECT_TRUE(form.Arrangement().Names.empty());
        form.TickColumn(0, true);
        form.TickColumn(2, true);
        EXPECT_EQ(form.Arrangement(), (TCsvArrangement{{u"Nom", u"Ville"}, u"01"}));
        EXPECT_EQ(form.Sample(), u"Dupont\r\nParis");
        // The town dragged onto the first line, after the name.
        form.DragColumn(1, 400, 12);
        EXPECT_EQ(form.Arrangement(), (TCsvArrangement{{u"Nom", u"Ville"}, u"00"}));
        form.SetModalResult(platform::ModalResult::Ok);
        form.DlgButtonClick(&form);
        return true;
    };
    const std::optional<TEnvAddressList> entries = ImportCsvAddresses(host::Utf8ToUtf16(csv));
    ASSERT_TRUE(entries);
    // The heading row gives no entry. Columns sharing a line are joined by a space, and the entry
    // is named like that line, so the name and the address are both "Dupont Paris".
    EXPECT_EQ(*entries,
              (TEnvAddressList{{u"Dupont Paris", u"Dupont Paris"}, {u"Martin Lyon", u"Martin Lyon"}}));
    // The arrangement accepted with Ok is kept in the envelope options, names and template
    // together, since each digit of the template belongs to the name at the same position.
    EXPECT_EQ(platform::EnvelopeOptions().CsvNames, (std::vector<std::u16string>{u"Nom", u"Ville"}));
    EXPECT_EQ(platform::EnvelopeOptions().CsvTemplate, "00");
}

} // namespace
} // namespace dialogs
