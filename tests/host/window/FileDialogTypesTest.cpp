// The file dialog's types as the user picks them in Qt's own dialog: the type read back is the one
// shown, a name takes its type's extension, and the read-only box says what the user ticked.

#include "host/window/CommonDialogs.h"

#include "host/window/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace host::testing {
namespace {

std::u16string U16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

/// What the user does in the dialog once it shows, with its type list and name box.
struct TUser {
    std::function<void(QFileDialog&, QComboBox&, QLineEdit&)> Act;
    QString ShownName;
    int ShownType = -1;
    bool Found = false;
};

/// What the dialog's Enregistrer or Ouvrir button does.
void Accept(QFileDialog& dialog)
{
    static_cast<QDialog&>(dialog).accept();
}

void RejectOpenFileDialog()
{
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
}

class FileDialogTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        ASSERT_TRUE(m_folder.isValid());
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, &RejectOpenFileDialog);
        m_guard.start(20000);
    }
    void TearDown() override { m_guard.stop(); }

    TFileDialogRequest SaveRequest(int32_t filterIndex) const
    {
        TFileDialogRequest request;
        request.Save = true;
        request.Title = u"Enregistrer sous";
        request.Folder = U16(m_folder.path());
        request.Filter = u"Document RTF (*.rtf)|*.rtf|Document MS Word DOC (*.doc)|*.doc|Document MS Word "
                         u"DOCX (*.docx)|*.docx|Tous les fichiers (*.*)|*.*";
        request.FilterIndex = filterIndex;
        return request;
    }

    /// Runs the dialog; the user acts once it shows.
    TFileDialogResult Run(const TFileDialogRequest& request, TUser& user)
    {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* combo = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
            auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!dialog || !combo || !edit) {
                RejectOpenFileDialog();
                return;
            }
            user.Found = true;
            user.ShownType = combo->currentIndex();
            user.ShownName = edit->text();
            user.Act(*dialog, *combo, *edit);
        });
        return RunFileDialog(request);
    }

    /// Picks a type in the list as a click in its drop-down does.
    static void PickType(QComboBox& combo, int index)
    {
        combo.setCurrentIndex(index);
        Q_EMIT combo.activated(index);
        Q_EMIT combo.textActivated(combo.itemText(index));
    }

    std::u16string InFolder(const char* name) const
    {
        return U16(m_folder.filePath(QString::fromUtf8(name)));
    }

    QTemporaryDir m_folder;
    QTimer m_guard;
};

// The type the dialog starts on is the one asked for, and the one the user picks is read back, with
// its extension on a name typed without one; a name with an extension gets the new type's in its
// place, and the type's own extension rather than the any-case pattern the list filters with.
TEST_F(FileDialogTypesTest, ThePickedTypeIsReadBackAndGivesTheNameItsExtension)
{
    struct TCase {
        const char* Name;
        int32_t Start;
        int Picked;             // -1: the user leaves the type alone
        const char* Typed;      // nullptr: the user keeps the proposed name
        const char* ShownAfter; // the name box after the pick
        int32_t Index;
        const char* File;
    };
    const TCase cases[] = {
        {"kept type, bare name", 3, -1, "lettre", "lettre", 3, "lettre.docx"},
        {"picked DOCX, bare name", 1, 2, "lettre", "lettre", 3, "lettre.docx"},
        {"picked DOC over a proposed RTF name", 1, 1, nullptr, "Doc01.doc", 2, "Doc01.doc"},
        {"picked DOCX over a typed DOC name", 2, 2, "lettre.doc", "lettre.docx", 3, "lettre.docx"},
        {"every file keeps a bare name", 1, 3, "notes", "notes", 4, "notes"},
        {"every file keeps the extension", 1, 3, "notes.perso", "notes.perso", 4, "notes.perso"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFileDialogRequest request = SaveRequest(c.Start);
        request.FileName = InFolder("Doc01.rtf");
        std::vector<int32_t> told;
        request.OnTypeChange = [&](int32_t index) {
            told.push_back(index);
        };
        QString shownAfter;
        TUser user;
        user.Act = [&](QFileDialog& dialog, QComboBox& combo, QLineEdit& edit) {
            if (c.Typed)
                edit.setText(QString::fromUtf8(c.Typed));
            if (c.Picked >= 0)
                PickType(combo, c.Picked);
            shownAfter = edit.text();
            Accept(dialog);
        };
        const TFileDialogResult result = Run(request, user);
        ASSERT_TRUE(user.Found);
        EXPECT_EQ(user.ShownType, c.Start - 1);
        EXPECT_EQ(shownAfter.toStdString(), c.ShownAfter);
        ASSERT_TRUE(result.Accepted);
        EXPECT_EQ(result.FilterIndex, c.Index);
        ASSERT_EQ(result.Files.size(), 1u);
        EXPECT_EQ(result.Files[0], InFolder(c.File));
        EXPECT_EQ(told, (c.Picked >= 0 && c.Picked + 1 != c.Start ? std::vector<int32_t>{c.Picked + 1}
                                                                  : std::vector<int32_t>{}));
    }
}

// The request may change the accepted name and type before the dialog asks about an existing file;
// refusing keeps the dialog open.
TEST_F(FileDialogTypesTest, TheNameChosenMayBeChangedOrRefusedBeforeTheDialogCloses)
{
    TFileDialogRequest request = SaveRequest(1);
    std::vector<std::u16string> asked;
    request.OnNameChosen = [&](std::u16string& path, int32_t& index) {
        asked.push_back(path);
        if (path.ends_with(u".odt"))
            return false;
        path += u".doc";
        index = 2;
        return true;
    };
    TUser user;
    bool stayedOpen = false;
    user.Act = [&](QFileDialog& dialog, QComboBox&, QLineEdit& edit) {
        edit.setText(QStringLiteral("refus.odt"));
        Accept(dialog);
        stayedOpen = dialog.isVisible();
        edit.setText(QStringLiteral("M. Dupont"));
        Accept(dialog);
    };
    const TFileDialogResult result = Run(request, user);
    EXPECT_TRUE(stayedOpen);
    ASSERT_TRUE(result.Accepted);
    EXPECT_EQ(asked, (std::vector<std::u16string>{InFolder("refus.odt"), InFolder("M. Dupont")}));
    ASSERT_EQ(result.Files.size(), 1u);
    EXPECT_EQ(result.Files[0], InFolder("M. Dupont.doc"));
    EXPECT_EQ(result.FilterIndex, 2);
}

// An open dialog with a read-only box says whether the user ticked it; one without has no box.
TEST_F(FileDialogTypesTest, TheReadOnlyBoxIsReadBack)
{
    QFile file(m_folder.filePath(QStringLiteral("lettre.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 x}");
    file.close();
    for (const bool withBox : {true, false}) {
        SCOPED_TRACE(withBox);
        TFileDialogRequest request;
        request.Folder = U16(m_folder.path());
        request.Filter = u"Document RTF (*.rtf)|*.rtf";
        request.MultiSelect = true;
        request.FileMustExist = true;
        if (withBox)
            request.ReadOnlyCaption = u"Ouvrir en lecture seule";
        bool hadBox = false;
        TUser user;
        user.Act = [&](QFileDialog& dialog, QComboBox&, QLineEdit& edit) {
            auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
            hadBox = box != nullptr;
            if (box)
                box->setChecked(true);
            edit.setText(QStringLiteral("lettre.rtf"));
            Accept(dialog);
        };
        const TFileDialogResult result = Run(request, user);
        EXPECT_EQ(hadBox, withBox);
        ASSERT_TRUE(result.Accepted);
        EXPECT_EQ(result.ReadOnly, withBox);
        ASSERT_EQ(result.Files.size(), 1u);
        EXPECT_EQ(result.Files[0], InFolder("lettre.rtf"));
    }
}

// Qt's own words in its dialogs are French: those of Debian's translation of Qt, and the kinds of
// entries its file list names, which that translation lacks.
TEST(QtWordsTest, QtsDialogsSpeakFrench)
{
    InitWindowing();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save").toStdString(), "&Enregistrer");
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder").toStdString(), "Dossier");
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Unknown").toStdString(), "Inconnu");
    // Words of other contexts are left to Qt's translation.
    EXPECT_EQ(QCoreApplication::translate("QNoSuchContext", "Folder").toStdString(), "Folder");
}

TEST(FilterDefaultExtensionTest, OnlyAPlainFirstPatternGivesAnExtension)
{
    EXPECT_EQ(FilterDefaultExtension(u"*.docx"), u"docx");
    EXPECT_EQ(FilterDefaultExtension(u"*.jpg;*.jpeg"), u"jpg");
    EXPECT_EQ(FilterDefaultExtension(u" *.htm; *.html"), u"htm");
    EXPECT_EQ(FilterDefaultExtension(u"*.*"), u"");
    EXPECT_EQ(FilterDefaultExtension(u"*"), u"");
    EXPECT_EQ(FilterDefaultExtension(u"a*.txt"), u"");
    EXPECT_EQ(FilterDefaultExtension(u"*.t?t"), u"");
    EXPECT_EQ(FilterDefaultExtension(u""), u"");
}

} // namespace
} // namespace host::testing
