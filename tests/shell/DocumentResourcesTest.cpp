/*
 * Checks how a word processor's shell finds and loads its list gallery, its document templates and
 * the template a document format uses. Most tests follow one pattern: they set an option or write
 * a file, call the shell or editing service, then inspect the resulting document and the message
 * boxes recorded in Boxes. Options, the gallery, the services and the file dialog runner are
 * shared by the whole process, so the fixtures and some tests put them back afterwards. Tests that
 * need template files use a second fixture, which adds a temporary folder to the first one's
 * setup.
 */
#include "dialogs/format/ListGallery.h"
#include "host/fonts/SymbolEncoding.h"
#include "shell/documents/DocumentResources.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "host/window/CommonDialogs.h"
#include "tests/shell/ShellTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditingServices.h"
#include "editing/lists/Lists.h"
#include "editing/Services.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using namespace model;

// Base fixture: each test starts with the services installed and the gallery reset, and its option
// changes are undone when it ends. Boxes is a member, so it is constructed before the constructor
// body runs and is still there while the destructor body runs.
class TDocumentResourcesTest : public ::testing::Test {
protected:
    TDocumentResourcesTest()
    {
        // The tests reach documents, files and templates through model::Services() and
        // editing::Services(), so the services are installed before any test body runs.
        app::InstallServices();
        dialogs::ListGallery().Reset();
    }
    ~TDocumentResourcesTest() override
    {
        // Both option records outlive the test. A gallery text or template name left in them would
        // change what the next test in the same process loads.
        dialogs::ListGallery().Reset();
        platform::GeneralOptions().ListGallery.clear();
        platform::LiveOptions().DefDocTemplates = platform::TDefDocTemplates();
    }

    // Ties a document to DestroyDocument, so it is released that way even when a failed ASSERT
    // leaves the test early. It must be given only documents the caller owns, not those lent by
    // the gallery or the template service.
    static std::unique_ptr<TDoc, void (*)(TDoc*)> Owned(TDoc* doc) { return {doc, &DestroyDocument}; }
    /// A two-paragraph document of list 1 of a one-level list numbered in `format`, read with or
    /// without a window.
    static std::unique_ptr<TDoc, void (*)(TDoc*)> TwoItemList(int format, bool window)
    {
        // The level text "\'02\'00." means two characters: the placeholder for the level 0 number,
        // then a period. "\levelnumbers\'01" says the placeholder is the first character. With
        // format 0 (decimal) the two paragraphs are therefore labelled "1." and "2."; format 1
        // gives upper-case Roman numbers.
        const std::string rtf =
            "{\\rtf1\\ansi{\\*\\listtable{\\list\\listsimple1{\\listlevel\\levelnfc" +
            std::to_string(format) +
            "\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
            "\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}"
            "\\pard\\ls1\\fi-360\\li720 un\\par\\pard\\ls1\\fi-360\\li720 deux\\par}";
        auto doc = Owned(window ? CreateDocWithWindow() : CreateDocWithoutWindow());
        TDocOpeningOptions options;
        // The options receive a pointer and a length for the local string, which stays alive until
        // the load below has returned.
        InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        EXPECT_TRUE(model::Services().Files().LoadDocument(*doc, options));
        return doc;
    }
    // Texts collects the wording of the message boxes raised during a test; Answers sets the
    // replies they get.
    shell::TBoxLog Boxes;
};

// ---- the list gallery

TEST_F(TDocumentResourcesTest, TheBuiltInGalleryHoldsNineLevelListsOfBothKinds)
{
    // The fixture cleared the stored gallery text when the previous test ended, so this load
    // yields the built-in gallery. The pointer is not owned here and is not released.
    TDoc* gallery = shell::LoadListGalleryDocument();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(Boxes.Texts.empty());
    TDoc doc;
    for (bool bullets : {true, false}) {
        std::unique_ptr<TAutoList> list = editing::GalleryListFrom(*gallery, doc, bullets);
        ASSERT_NE(list, nullptr) << bullets;
        EXPECT_FALSE(list->IsSimple());
        for (int level = 0; level < 9; ++level) {
            EXPECT_EQ(list->IsBulletLevel(level), bullets) << level;
            // Each level moves 360 further right, from 720 at level 0 to 3600 at level 8, while
            // the first line hangs back by 360.
            EXPECT_EQ(list->Levels[size_t(level)].LevelParFormat.LeftIndent, 720 + 360 * level) << level;
            EXPECT_EQ(list->Levels[size_t(level)].LevelParFormat.FirstIndent, -360) << level;
        }
    }
    // Numbers run 1., a., i. and again; each level shows its own number only.
    std::unique_ptr<TAutoList> numbers = editing::GalleryListFrom(*gallery, doc, false);
    EXPECT_EQ(numbers->Levels[0].NumberFormat, NumberFormat::Decimal);
    EXPECT_EQ(numbers->Levels[1].NumberFormat, NumberFormat::LowerLetter);
    EXPECT_EQ(numbers->Levels[2].NumberFormat, NumberFormat::LowerRoman);
    // In a level text, a character whose code is a level index stands for that level's number.
    // Code 4 between parentheses is thus the number of the fifth level and of no other.
    EXPECT_EQ(numbers->Levels[4].LevelText, std::u16string(u"(\x04)"));
    // Bullets are codes of the symbol fonts: the Symbol font's bullet first.
    std::unique_ptr<TAutoList> bullets = editing::GalleryListFrom(*gallery, doc, true);
    ASSERT_EQ(bullets->Levels[0].LevelText.size(), 1u);
    // The level text holds a code of the symbol font, not a Unicode bullet, so it is converted
    // before the comparison.
    EXPECT_EQ(host::SymbolCharToUnicode(bullets->Levels[0].LevelText[0]), U'\u2022');
}

TEST_F(TDocumentResourcesTest, AStoredGalleryComesFirstAndABrokenOneGivesWayToTheBuiltIn)
{
    // Three lists are stored: a one-level bullet list (format 23), a one-level decimal list and a
    // nine-level list in upper-case letters (format 3). Only the last can serve as a gallery list.
    // The number request must therefore pass over the decimal list, and the bullet request finds
    // nothing.
    platform::GeneralOptions().ListGallery =
        "{\\rtf1\\ansi{\\*\\listtable"
        "{\\list\\listsimple{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}\\listid8}"
        "{\\list\\listsimple{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid9}"
        "{\\list\\listhybrid"
        "{\\listlevel\\levelnfc3{\\leveltext\\'02\\'00.;}}{\\listlevel\\levelnfc3{\\leveltext\\'02\\'01.;}}"
        "{\\listlevel\\levelnfc3{\\leveltext\\'02\\'02.;}}{\\listlevel\\levelnfc3{\\leveltext\\'02\\'03.;}}"
        "{\\listlevel\\levelnfc3{\\leveltext\\'02\\'04.;}}{\\listlevel\\levelnfc3{\\leveltext\\'02\\'05.;}}"
        "{\\listlevel\\levelnfc3{\\leveltext\\'02\\'06.;}}{\\listlevel\\levelnfc3{\\leveltext\\'02\\'07.;}}"
        "{\\listlevel\\levelnfc3{\\leveltext\\'02\\'08.;}}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid8\\listoverridecount0\\ls2}"
        "{\\listoverride\\listid9\\listoverridecount0\\ls3}"
        "{\\listoverride\\listid7\\listoverridecount0\\ls1}}\\pard\\par}";
    TDoc doc;
    {
        // The block ends the list's life, and the use of this gallery pointer, before the gallery
        // is reset below.
        TDoc* gallery = shell::LoadListGalleryDocument();
        ASSERT_NE(gallery, nullptr);
        std::unique_ptr<TAutoList> list = editing::GalleryListFrom(*gallery, doc, false);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Levels[1].NumberFormat, NumberFormat::UpperLetter);
        EXPECT_EQ(editing::GalleryListFrom(*gallery, doc, true), nullptr);
    }
    // The length is explicit because the text starts with a zero byte, at which a plain C string
    // would end. Eighteen characters and the closing zero make 19.
    platform::GeneralOptions().ListGallery = std::string("\0\1\2 not a document", 19);
    dialogs::ListGallery().Reset();
    TDoc* gallery = shell::LoadListGalleryDocument();
    ASSERT_NE(gallery, nullptr);
    // A bullet list proves that the built-in gallery was loaded, since the stored one above had
    // none to give.
    EXPECT_NE(editing::GalleryListFrom(*gallery, doc, true), nullptr);
}

TEST_F(TDocumentResourcesTest, ADocumentReadWithoutAWindowHasItsListLabels)
{
    // Previews, printing and the render tool lay out windowless documents: their labels must be
    // there as soon as they are read, not only once something asks for a number.
    auto doc = TwoItemList(0, false);
    ASSERT_GE(doc->ParagraphCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        // The label is read directly, with no earlier call that asks for a number, so it has to
        // come from the load itself.
        const TPar* label = doc->Paragraph(i)->ListLabel();
        ASSERT_NE(label, nullptr) << "paragraph " << i;
        TParText text(*label);
        // Only the first two characters are compared; the label may hold more after the number.
        EXPECT_EQ(std::u16string(text.Data(), size_t(label->Length())).substr(0, 2), i == 0 ? u"1." : u"2.");
    }
}

TEST_F(TDocumentResourcesTest, ASimpleListGoingDownTakesTheGallerysLevels)
{
    // The list starts with upper-case Roman numbers, a format the built-in gallery does not use at
    // its first level. That makes it possible to tell below which levels came from where.
    auto doc = TwoItemList(1, true);
    ASSERT_GE(doc->ParagraphCount(), 2);
    const TListHandle handle = ListOf(doc->Paragraph(1)->Format());
    ASSERT_NE(handle, TListHandle::None);
    TAutoList* list = nullptr;
    // The document owns the list, and the raw pointer is kept across the command. The later checks
    // therefore prove that this same list was extended, not replaced by another.
    for (const auto& l : doc->Lists())
        if (l->Handle() == handle)
            list = l.get();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsSimple());

    // Puts a bare caret at the start of the second paragraph. The caret is written directly, so
    // SelectionChanged is called afterwards, before the command reads the selection.
    doc->Select().Ranges().Reset();
    MakePosition(1, 0, doc->Select().Caret);
    doc->Select().SelectionChanged();
    editing::actions::QuickParagraphFormat(*doc, {}, editing::TQuickParagraphStep::ListLevelDown);
    EXPECT_FALSE(list->IsSimple());
    // Level 0 keeps the list's own Roman format, where the gallery would have given decimal. Level
    // 1 is new and takes the gallery's lower-case letter.
    EXPECT_EQ(list->Levels[0].NumberFormat, NumberFormat::UpperRoman);
    EXPECT_EQ(list->Levels[1].NumberFormat, NumberFormat::LowerLetter);
    EXPECT_EQ(doc->Paragraph(1)->Format().ListLevel, 1);
}

// ---- templates

TEST_F(TDocumentResourcesTest, EachFormatHasItsTemplateSetting)
{
    // The slots stand in the order Rtf, Doc, Docx, EncryptedRtf, PlainText. Formats without a
    // slot, here Odt, Write and Html, use the first one.
    platform::LiveOptions().DefDocTemplates.Templates = {u"r.rtf", u"d.rtf", u"x.rtf", u"c.rtf", u"t.rtf"};
    const std::pair<DocFormat, std::u16string_view> cases[] = {
        {DocFormat::Rtf, u"r.rtf"},          {DocFormat::Doc, u"d.rtf"},       {DocFormat::Docx, u"x.rtf"},
        {DocFormat::EncryptedRtf, u"c.rtf"}, {DocFormat::PlainText, u"t.rtf"}, {DocFormat::Odt, u"r.rtf"},
        {DocFormat::Write, u"r.rtf"},        {DocFormat::Html, u"r.rtf"},
    };
    for (const auto& [format, name] : cases)
        EXPECT_EQ(shell::FormatTemplateName(format), name) << int32_t(format);
}

TEST_F(TDocumentResourcesTest, BuiltInTemplatesGetTheirFontAndAreKnownByTheirPath)
{
    // The raw template carries a "%" where the font name goes. Finding "Arial" and no "%" left
    // shows that it was filled in during loading.
    const std::string normal = shell::LoadBuiltinTemplate("NORMAL");
    EXPECT_NE(normal.find("\\fprq0 Arial;}"), std::string::npos);
    EXPECT_EQ(normal.find('%'), std::string::npos);
    EXPECT_NE(shell::LoadBuiltinTemplate("PLAIN").find("Courier New"), std::string::npos);
    // An unknown template name yields an empty text, not an error.
    EXPECT_TRUE(shell::LoadBuiltinTemplate("AUTRE").empty());
    // Only the first "%" is the placeholder.
    const std::pair<std::string_view, std::string_view> fonts[] = {
        {"{\\f0 %;}", "{\\f0 Arial;}"},
        {"{\\f0 %;}{\\f1 %;} 50 %", "{\\f0 Arial;}{\\f1 %;} 50 %"},
        {"{\\f0 Times;}", "{\\f0 Times;}"},
        {"", ""},
    };
    for (const auto& [text, filled] : fonts)
        EXPECT_EQ(shell::FillTemplateFont(std::string(text)), filled) << text;

    // The file name is compared without regard to case, but the file must lie directly in the
    // given folder: another folder or a subfolder does not count, even for "Normal.rtf".
    const std::pair<std::u16string_view, bool> paths[] = {
        {u"/m/Normal.rtf", true}, {u"/m/NORMAL.RTF", true},  {u"/m/brouillon.rtf", true},
        {u"/m/Autre.rtf", false}, {u"/x/Normal.rtf", false}, {u"/m/sous/Normal.rtf", false},
    };
    for (const auto& [path, builtin] : paths)
        EXPECT_EQ(shell::IsBuiltinTemplatePath(path, u"/m/"), builtin) << host::Utf16ToUtf8(path);
}

// Adds a temporary template folder to the base fixture, whose constructor has already installed
// the services. The folder starts out empty, so only built-in templates exist until a test calls
// Write.
class TTemplateFolderTest : public TDocumentResourcesTest {
protected:
    TTemplateFolderTest()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time out of each other's
        // folders.
        m_folder = std::filesystem::temp_directory_path() /
                   (std::string("corvalen-templates-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        // Folder ends with a slash because tests, and the paths they expect, append file names
        // straight to it.
        Folder = host::Utf8ToUtf16(m_folder.string() + "/");
    }
    ~TTemplateFolderTest() override
    {
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::filesystem::remove_all(m_folder, ignored);
    }
    void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when Write returns. A subfolder in the name must already exist.
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }

    std::u16string Folder;

private:
    std::filesystem::path m_folder;
};

TEST_F(TTemplateFolderTest, AMissingTemplateFallsBackToTheBuiltInNormalOne)
{
    struct TCase {
        std::u16string_view Name;
        std::u16string_view Path;
        bool Error;
        // The least number of styles expected. The value 4 also marks the built-in Normal
        // template, the one with a "Heading 1" style; the plain one has 1.
        int32_t Styles;
    };
    // The folder is empty, so each case ends in a built-in template. An empty name means Normal
    // without complaint, while "Absent.rtf" also ends in Normal but raises a box. The document's
    // path then names Normal.rtf, not the file that was asked for.
    const TCase cases[] = {
        {u"", u"Normal.rtf", false, 4},
        {u"Normal.rtf", u"Normal.rtf", false, 4},
        {u"Brouillon.rtf", u"Brouillon.rtf", false, 1},
        {u"Absent.rtf", u"Normal.rtf", true, 4},
    };
    for (const TCase& c : cases) {
        // The log is shared by all cases, so it is emptied before each one to keep the box count
        // below exact.
        Boxes.Texts.clear();
        auto doc = Owned(shell::OpenTemplateDocument(c.Name, Folder));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->FileName, Folder + std::u16string(c.Path));
        EXPECT_GE(doc->Styles().Count(), c.Styles);
        EXPECT_EQ(doc->Styles().IndexOfName(u"Heading 1") >= 0, c.Styles == 4);
        ASSERT_EQ(Boxes.Texts.size(), c.Error ? 1u : 0u);
        if (c.Error) {
            EXPECT_EQ(Boxes.Texts[0],
                      "Impossible d'ouvrir le fichier \"" + host::Utf16ToUtf8(Folder) + "Absent.rtf\".");
        }
    }
}

TEST_F(TTemplateFolderTest, ATemplateFileInTheFolderIsLoaded)
{
    // The file has a style of its own and no "Heading 1", so the two style checks tell it apart
    // from the built-in template of the same name.
    Write("Normal.rtf",
          "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s5 Corps maison;}}\\pard\\plain mod\\'e8le\\par}");
    auto doc = Owned(shell::OpenTemplateDocument(u"Normal.rtf", Folder));
    ASSERT_NE(doc, nullptr);
    EXPECT_GE(doc->Styles().IndexOfName(u"Corps maison"), 0);
    EXPECT_LT(doc->Styles().IndexOfName(u"Heading 1"), 0);
    EXPECT_TRUE(Boxes.Texts.empty());
}

// Opening a text file takes the text template the options name, "Brouillon.rtf" of the templates
// folder or the built-in one, with no box about a file it could not open.
TEST_F(TDocumentResourcesTest, ATextFileTakesThePlainTemplateWithoutABox)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("corvalen-texte-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << "Bonjour\r\n";
    auto doc = Owned(CreateDocWithoutWindow());
    TDocOpeningOptions options;
    options.FileName = host::Utf8ToUtf16(path.string());
    const bool loaded = Services().Files().LoadDocument(*doc, options).IsOk();
    // The file is removed before the first assertion, so a failed load does not leave it behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(doc->FormatCode, DocFormat::PlainText);
    // The streamed message is evaluated only when the check fails, that is when Texts has an
    // entry, so front() is never called on an empty list.
    EXPECT_TRUE(Boxes.Texts.empty()) << Boxes.Texts.front();
    // The plain template has its one style and no headings.
    EXPECT_LT(doc->Styles().IndexOfName(u"Heading 1"), 0);
}

TEST_F(TDocumentResourcesTest, TheFormatTemplateIsReleasedOnceAndOnlyWhenItWasLoadedForTheCaller)
{
    // Slot 0 is the RTF template. The path names no existing file, so the service raises one box
    // and hands out the built-in Normal template.
    platform::LiveOptions().DefDocTemplates.Templates[0] = u"/nulle-part/Normal.rtf";
    TDoc doc;
    doc.FormatCode = DocFormat::Rtf;
    editing::TDocumentTemplates& templates = editing::Services().Templates();
    // The editing layer's template service is the shell's own object, so the calls below exercise
    // the shell through the editing interface.
    ASSERT_EQ(&templates, &shell::ShellDocumentTemplates());
    TDoc* templateDoc = templates.OpenFormatTemplate(doc);
    ASSERT_NE(templateDoc, nullptr);
    EXPECT_GE(templateDoc->Styles().IndexOfName(u"Heading 1"), 0);
    templates.ReleaseTemplate(templateDoc);
    // A second release of the same pointer, or one of a document it never gave, is ignored.
    templates.ReleaseTemplate(templateDoc);
    TDoc other;
    templates.ReleaseTemplate(&other);
    // The document lives on the stack and would be destroyed twice if the service released it. Its
    // paragraph shows that it was left alone.
    EXPECT_GE(other.ParagraphCount(), 1);
    // The configured path names no file outside the templates folder.
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("/nulle-part/Normal.rtf"), std::string::npos);
}

} // namespace

TEST_F(TTemplateFolderTest, ANamedTemplateOpensOrGivesNothingWithoutFallingBack)
{
    Write("Rapport.rtf", "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s5 TOC 1;}}\\pard\\plain rapport\\par}");
    TDoc doc;
    editing::TDocumentTemplates& templates = editing::Services().Templates();
    // OpenTemplate takes a full path, unlike OpenTemplateDocument, which takes a name and a
    // folder. The result must go back through ReleaseTemplate.
    TDoc* named = templates.OpenTemplate(doc, Folder + u"Rapport.rtf");
    ASSERT_NE(named, nullptr);
    EXPECT_GE(named->Styles().IndexOfName(u"TOC 1"), 0);
    templates.ReleaseTemplate(named);
    EXPECT_TRUE(Boxes.Texts.empty());

    // The missing file gives null and one box, where OpenTemplateDocument would have fallen back
    // to Normal.
    EXPECT_EQ(templates.OpenTemplate(doc, Folder + u"Absent.rtf"), nullptr);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("Absent.rtf"), std::string::npos);
    EXPECT_EQ(templates.OpenTemplate(doc, u""), nullptr);
}

TEST_F(TTemplateFolderTest, TheTemplateListHoldsEveryTemplateFileAndTheTwoBuiltInOnes)
{
    std::filesystem::create_directories(host::Utf16ToUtf8(Folder) + "sous");
    Write("Lettre.RTF", "{\\rtf1 x\\par}");
    // Two letters are no readable document, so the listing cannot depend on opening the file.
    // "Lettre.RTF" checks that the extension's case does not matter, and "notes.md" that other
    // files are left out.
    Write("sous/Fax.docx", "PK");
    Write("notes.md", "# pas un modèle");
    Write("Normal.rtf", "{\\rtf1 x\\par}");
    // Normal.rtf is both a file and a built-in template, yet it appears once.
    const std::vector<std::u16string> expected = {Folder + u"Brouillon.rtf", Folder + u"Lettre.RTF",
                                                  Folder + u"Normal.rtf", Folder + u"sous/Fax.docx"};
    EXPECT_EQ(shell::ListTemplates(Folder), expected) << "Brouillon.rtf is listed before it is written";

    // Open documents join the list once, after the templates.
    app::InstallShellServices();
    // The dispatcher is reached through a global accessor: it must be created before
    // GetDocDispatcher is used and is freed again at the end of the test.
    shell::CreateDocDispatcher();
    // Dropping the final slash gives a sibling of the folder: "/tmp/a/" becomes
    // "/tmp/a-dehors.rtf". The path begins like the folder's but lies outside it.
    const std::u16string outside = Folder.substr(0, Folder.size() - 1) + u"-dehors.rtf";
    std::ofstream(host::Utf16ToUtf8(outside)) << "{\\rtf1\\ansi Dehors\\par}";
    ASSERT_TRUE(shell::GetDocDispatcher()->OpenPath(outside));
    ASSERT_TRUE(shell::GetDocDispatcher()->OpenPath(Folder + u"Lettre.RTF"));
    std::vector<std::u16string> withDocuments = expected;
    // Two documents are open, but Lettre.RTF is already among the four templates, so only the
    // outside one is added, as the fifth entry.
    withDocuments.push_back(outside);
    EXPECT_EQ(shell::ListTemplatesAndOpenDocuments(Folder), withDocuments);
    shell::FreeDocDispatcher();
    // This file lies beside the folder, so the fixture's destructor would not remove it.
    std::filesystem::remove(host::Utf16ToUtf8(outside));
}

TEST_F(TTemplateFolderTest, ATemplateIsChosenInsideTheFolderOnlyAndNamedRelativeToIt)
{
    std::filesystem::create_directories(host::Utf16ToUtf8(Folder) + "sous");
    Write("sous/Fax.rtf", "{\\rtf1 x\\par}");
    std::vector<host::TFileDialogRequest> shown;
    std::vector<std::u16string> answers;
    // Stands in for the real file dialog: it records each request and plays back one prepared
    // answer. An empty answer, or none left, counts as a cancelled dialog. The lambda refers to
    // the locals above, so it must be uninstalled before they go out of scope.
    host::SetFileDialogRunner([&](const host::TFileDialogRequest& request) {
        shown.push_back(request);
        host::TFileDialogResult result;
        result.Accepted = !answers.empty() && !answers.front().empty();
        if (result.Accepted)
            result.Files = {answers.front()};
        // Each dialog uses up one answer, so a dialog shown again after a refusal gets the next
        // one.
        if (!answers.empty())
            answers.erase(answers.begin());
        return result;
    });
    const std::string refused =
        "Les modèles de document doivent être placés dans le dossier suivant (ou l'un de "
        "ses sous-dossiers) :\r\r" +
        host::Utf16ToUtf8(Folder);
    struct TCase {
        const char* Name;
        std::u16string Given;
        std::vector<std::u16string> Answers;
        bool Chosen;
        // The name expected after the call. ChooseTemplateFile changes its argument in place, and
        // may do so even when it returns false.
        std::u16string Name16;
        size_t Dialogs;
        std::vector<std::string> Boxes;
    };
    // In the second case the first answer lies outside the folder: the refusal box appears, the
    // dialog is shown again and the second answer is accepted, hence two dialogs and one box. In
    // the last case the missing name is cleared although the dialog was cancelled.
    const TCase cases[] = {
        {"inside", u"", {Folder + u"sous/Fax.rtf"}, true, u"sous/Fax.rtf", 1, {}},
        {"outside, then inside",
         u"",
         {u"/tmp/ailleurs.rtf", Folder + u"sous/Fax.rtf"},
         true,
         u"sous/Fax.rtf",
         2,
         {refused}},
        {"cancelled", u"sous/Fax.rtf", {u""}, false, u"sous/Fax.rtf", 1, {}},
        {"a missing name is cleared", u"Absent.rtf", {u""}, false, u"", 1, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        shown.clear();
        Boxes.Texts.clear();
        answers = c.Answers;
        std::u16string name = c.Given;
        EXPECT_EQ(shell::ChooseTemplateFile(name, Folder), c.Chosen);
        EXPECT_EQ(name, c.Name16);
        // An ASSERT, because the checks below read shown[0].
        ASSERT_EQ(shown.size(), c.Dialogs);
        EXPECT_EQ(host::Utf16ToUtf8(shown[0].Title), "Choisir un modèle de document");
        EXPECT_EQ(shown[0].FilterIndex, 2) << "the templates' entry, the last";
        if (c.Given == u"sous/Fax.rtf") {
            EXPECT_EQ(shown[0].FileName, Folder + u"sous/Fax.rtf") << "starts on the given template";
        }
        EXPECT_EQ(Boxes.Texts, c.Boxes);
    }
    // Removes the runner while the locals it captured by reference still exist.
    host::SetFileDialogRunner(nullptr);
}

TEST_F(TTemplateFolderTest, AChangeGoesIntoTheDefaultTemplateOnlyOnOui)
{
    Write("Normal.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain Modèle\\par}");
    // The saved bytes are kept so that a refusal can be shown to leave the file untouched.
    const std::string before = shell::ReadFileText(host::Utf16ToUtf8(Folder) + "Normal.rtf");
    const std::string question =
        "Appliquer ce format.\r\rCes changements affecteront tout nouveau document créé "
        "à partir du modèle de document \"Normal.rtf\".";
    int applied = 0;
    // Counts its calls and makes a change that can be searched for in the saved file.
    const auto apply = [&applied](model::TDoc& doc) {
        ++applied;
        editing::actions::TypeText(doc, u"Ajout ");
    };
    Boxes.Answers = {platform::ModalResult::No};
    EXPECT_FALSE(shell::ApplyToDefaultTemplate("Appliquer ce format.", apply, Folder));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], question);
    // After a No the callback has not run at all, so there is no altered document that could be
    // saved.
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(shell::ReadFileText(host::Utf16ToUtf8(Folder) + "Normal.rtf"), before);

    Boxes.Answers = {platform::ModalResult::Yes};
    EXPECT_TRUE(shell::ApplyToDefaultTemplate("Appliquer ce format.", apply, Folder));
    EXPECT_EQ(applied, 1);
    // The file is read back from disk, which shows that the change was saved and not merely made
    // in memory.
    EXPECT_NE(shell::ReadFileText(host::Utf16ToUtf8(Folder) + "Normal.rtf").find("Ajout"), std::string::npos)
        << "the template is saved with the change";
}
