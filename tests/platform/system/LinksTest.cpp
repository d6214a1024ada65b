/*
 * Follows a link from its text to what finally happens: an address handed to the desktop, a
 * document shown in the program, a question, or a refusal. OpenLinkTarget is the centre, and the
 * address helpers it may need are tested on their own first. A recording host stands in for the
 * desktop and a recording message box for the user, so a test scripts their answers beforehand and
 * then reads what was asked. Shortcut files are tested apart from this. The last test uses the
 * real desktop host with a changed environment.
 */
#include "tests/platform/PlatformTestSupport.h"

#include "host/base/Utf.h"
#include "platform/Services.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/Links.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

/// Records what a link asks of the desktop and the shell, and answers as scripted.
class TRecordingLinkHost final : public TLinkHost {
public:
    // Registers itself for as long as it lives, and the destructor takes the pointer out again
    // before it goes stale.
    TRecordingLinkHost() { Services().Install(this); }
    ~TRecordingLinkHost() override { Services().Uninstall(this); }
    TLinkOpenResult OpenUrl(std::u16string_view url) override
    {
        Opened.emplace_back(url);
        // The address is recorded before the scripted answer is given, so a refused or failed
        // attempt shows in the list as well.
        return OpenAnswer;
    }
    bool ActivateOpenDocument(std::u16string_view path) override
    {
        Activated.emplace_back(path);
        // True means that the document was already open and has been brought forward, which ends
        // the handling of the link.
        return OpenDocuments;
    }
    bool OpenInProgram(std::u16string_view path) override
    {
        InProgram.emplace_back(path);
        return true;
    }
    void PutTextOnClipboard(std::u16string_view text) override { Clipboard = text; }

    std::vector<std::u16string> Opened, Activated, InProgram;
    std::u16string Clipboard;
    // By default the desktop opens everything and no document is open in the program. Tests change
    // only what they need.
    TLinkOpenResult OpenAnswer = TLinkOpenResult::Opened;
    bool OpenDocuments = false;
};

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
    // Both recorders are members and so are installed before SetUp runs. The reset there has to
    // leave installed services in place, or the tests would record nothing.
    TRecordingLinkHost m_links;
    TRecordingMessageBoxes m_boxes;
};

// The two message pieces surround the path, so tests can tell the question from the refusal by its
// start or its end.
constexpr const char* QuestionStart = "Ouverture de ";
constexpr const char* RefusedEnd = "\" : un lien n'ouvre pas de programme.";

} // namespace

TEST_F(LinksTest, TellsInternetAddressesFromFileNames)
{
    struct TCase {
        const char16_t* Text;
        bool Internet;
    };
    const TCase cases[] = {
        {u"www.corvalen.fr", true},
        {u"http://exemple.org/page", true},
        {u"jean.dupont@poste.fr", true},
        {u"corvalen.com", true},
        {u"rapport.txt", false},
        {u"lettre.rtf", false},
        {u"", false},
        {u"www.sansdomaine", true},
        {u"version 1.5", false},
        {u"sans point", false},
        {u"a@b", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Text));
        EXPECT_EQ(IsInternetAddress(c.Text), c.Internet);
    }
    EXPECT_EQ(AddHttpPrefix(u"exemple.org"), u"http://exemple.org");
    // A text that already starts with www or a scheme stays as it is, whatever its case.
    EXPECT_EQ(AddHttpPrefix(u"WWW.exemple.org"), u"WWW.exemple.org");
    EXPECT_EQ(AddHttpPrefix(u"HTTPS://exemple.org"), u"HTTPS://exemple.org");
}

TEST_F(LinksTest, ParsesAddressesIntoTheirParts)
{
    TURLComponents url;
    // Surrounding blanks are dropped, and the parts are stored without their separators. The path
    // therefore loses its leading slash, and PathAbsolute remembers that there was one.
    ParseURL(u"  http://www.exemple.fr/docs/a.html;v=2?q=1&r=2#haut ", url);
    EXPECT_EQ(url.Scheme, u"http");
    EXPECT_EQ(url.Host, u"www.exemple.fr");
    EXPECT_EQ(url.Path, u"docs/a.html");
    EXPECT_EQ(url.Params, u"v=2");
    EXPECT_EQ(url.Query, u"q=1&r=2");
    EXPECT_EQ(url.Fragment, u"haut");
    EXPECT_EQ(url.PathAbsolute, 1);
    EXPECT_EQ(url.IsFile, 0);

    // The same structure is used again, so parts left from the previous address must not show
    // through. A drive letter reads as a scheme, and the backslash after it does not make the path
    // absolute.
    ParseURL(u"C:\\Docs\\lettre.rtf", url);
    EXPECT_EQ(url.Scheme, u"C");
    EXPECT_EQ(url.Path, u"\\Docs\\lettre.rtf");
    EXPECT_EQ(url.PathAbsolute, 0);

    ParseURL(u"FILE:///home/u/a.html", url);
    EXPECT_EQ(url.Scheme, u"file");
    EXPECT_EQ(url.IsFile, 1);
    EXPECT_TRUE(url.HasHost);
    EXPECT_EQ(url.Host, u"");
    EXPECT_EQ(url.Path, u"home/u/a.html");
    EXPECT_EQ(url.PathAbsolute, 1);

    // An address that starts with two slashes names a host but no scheme, and http is assumed.
    ParseURL(u"//cdn.exemple.fr/x.png", url);
    EXPECT_EQ(url.Scheme, u"http");
    EXPECT_EQ(url.Host, u"cdn.exemple.fr");
}

TEST_F(LinksTest, CombinesRelativeAddressesWithTheirBase)
{
    struct TCase {
        const char16_t* Base;
        const char16_t* Relative;
        const char16_t* Result;
    };
    // The base loses its last component first: from /a/b/c.html, "../img/p.png" starts in /a/b/,
    // climbs to /a/ and gives /a/img/p.png. Steps above the root are ignored. A fragment keeps the
    // base's query, while a new query replaces it. A reference with its own host or scheme is
    // returned as it stands, a blank one gives the base, and a base without a path gets the
    // missing slash.
    const TCase cases[] = {
        {u"http://h.fr/a/b/c.html", u"../img/p.png", u"http://h.fr/a/img/p.png"},
        {u"http://h.fr/a/b/c.html", u"/img/p.png", u"http://h.fr/img/p.png"},
        {u"http://h.fr/a/b/c.html", u"./x/./y.png", u"http://h.fr/a/b/x/y.png"},
        {u"http://h.fr/a/b/c.html", u"../../../../p.png", u"http://h.fr/p.png"},
        {u"http://h.fr/a/b/c.html", u"..", u"http://h.fr/a/"},
        {u"http://h.fr/a/b.html?x=1", u"#haut", u"http://h.fr/a/b.html?x=1#haut"},
        {u"http://h.fr/a/b.html?x=1", u"?y=2", u"http://h.fr/a/b.html?y=2"},
        {u"http://h.fr/a/b.html", u"//autre.fr/p.png", u"//autre.fr/p.png"},
        {u"http://h.fr/a/b.html", u"https://s.fr/p.png", u"https://s.fr/p.png"},
        {u"a/b/c.html", u"../img/p.png", u"a/img/p.png"},
        {u"file:///home/u/a.html", u"img/p.png", u"file:///home/u/img/p.png"},
        {u"", u"img/p.png", u"img/p.png"},
        {u"http://h.fr/a.html", u"  ", u"http://h.fr/a.html"},
        {u"http://h.fr", u"p.png", u"http://h.fr/p.png"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Base) + " + " + host::Utf16ToUtf8(c.Relative));
        EXPECT_EQ(CombineURL(c.Base, c.Relative), c.Result);
    }
}

TEST_F(LinksTest, WebAndMailAddressesGoToTheDesktop)
{
    OpenLinkTarget(u"  www.corvalen.fr ");
    OpenLinkTarget(u"jean@corvalen.fr");
    OpenLinkTarget(u"MailTo:jean@corvalen.fr");
    OpenLinkTarget(u"https://corvalen.fr/aide");
    const std::vector<std::u16string> expected = {u"http://www.corvalen.fr", u"MAILTO:jean@corvalen.fr",
                                                  u"MailTo:jean@corvalen.fr", u"https://corvalen.fr/aide"};
    EXPECT_EQ(m_links.Opened, expected);
    EXPECT_TRUE(m_boxes.Texts.empty());
}

TEST_F(LinksTest, ABrowserThatFailsLeavesTheAddressOnTheClipboard)
{
    m_links.OpenAnswer = TLinkOpenResult::Failed;
    OpenLinkTarget(u"www.corvalen.fr");
    // The clipboard gets the completed address, not the text of the link, so the user can paste it
    // into a browser.
    EXPECT_EQ(m_links.Clipboard, u"http://www.corvalen.fr");
    ASSERT_EQ(m_boxes.Texts.size(), 1u);
    // Messages use a carriage return as line break, which puts the address in a paragraph of its
    // own.
    EXPECT_NE(m_boxes.Texts[0].find("\r\rhttp://www.corvalen.fr\r\r"), std::string::npos);

    m_boxes.Texts.clear();
    OpenLinkTarget(u"jean@corvalen.fr");
    ASSERT_EQ(m_boxes.Texts.size(), 1u);
    // A failed mail address has its own message, compared here as a whole.
    EXPECT_EQ(m_boxes.Texts[0], "Impossible de lancer votre gestionnaire de courrier électronique.");
}

TEST_F(LinksTest, OnlyWebMailAndLocalFilesReachTheDesktop)
{
    OpenLinkTarget(u"ftp://ftp.exemple.fr/fichier.zip");
    // The refusal comes before the desktop is asked, so nothing is recorded.
    EXPECT_TRUE(m_links.Opened.empty());
    ASSERT_EQ(m_boxes.Texts.size(), 1u);
    EXPECT_TRUE(m_boxes.Texts[0].starts_with("Impossible d'ouvrir \"ftp://ftp.exemple.fr/fichier.zip\"."));

    m_boxes.Texts.clear();
    // The text is 3003 characters long and ends like a web address, so only its length can be the
    // reason for the refusal.
    OpenLinkTarget(std::u16string(3000, u'a') + u".fr");
    EXPECT_TRUE(m_links.Opened.empty());
    EXPECT_EQ(m_boxes.Texts.size(), 1u) << "an overlong target is refused";
}

TEST_F(LinksTest, ALocalFileAsksNamingItsPathAndOpensOnYes)
{
    TScratchFolder folder;
    const std::u16string pdf = folder.Write(u"relevé 2024.pdf", "%PDF-1.4\n");
    // The answer must be set before the link is opened, because the question is asked during the
    // call.
    m_boxes.Answer = ModalResult::No;
    OpenLinkTarget(pdf);
    ASSERT_EQ(m_boxes.Texts.size(), 1u);
    // Only the first line of the question is compared. It has to name the full path, so the user
    // sees what would be opened.
    EXPECT_EQ(m_boxes.Texts[0].substr(0, m_boxes.Texts[0].find('\r')),
              QuestionStart + folder.NativePath() + "relevé 2024.pdf");
    EXPECT_TRUE(m_links.Opened.empty());

    m_boxes.Answer = ModalResult::Yes;
    m_boxes.Texts.clear();
    // The same file as an address: %C3%A9 is é in UTF-8 and %20 the blank. The question shows the
    // decoded name, while the desktop receives the encoded form.
    OpenLinkTarget(u"file://" + folder.Path() + u"relev%C3%A9%202024.pdf");
    ASSERT_EQ(m_boxes.Texts.size(), 1u) << "a file address takes the local road and its question";
    EXPECT_TRUE(m_boxes.Texts[0].starts_with(QuestionStart + folder.NativePath() + "relevé 2024.pdf\r"));
    ASSERT_EQ(m_links.Opened.size(), 1u);
    EXPECT_EQ(m_links.Opened[0], u"file://" + folder.Path() + u"relev%C3%A9%202024.pdf");
}

TEST_F(LinksTest, PicturesAndSafeTypesOpenWithoutQuestion)
{
    TScratchFolder folder;
    // Capital letters in the extension make no difference. The content is just the word "jpeg", so
    // nothing here depends on a real picture.
    OpenLinkTarget(folder.Write(u"photo.JPG", "jpeg"));
    OpenLinkTarget(folder.Write(u"page.html", "<p>"));
    EXPECT_TRUE(m_boxes.Texts.empty());
    EXPECT_EQ(m_links.Opened.size(), 2u);
}

TEST_F(LinksTest, ProgramsAreNeverOpenedWhateverAnswerWasKept)
{
    TScratchFolder folder;
    const std::u16string script = folder.Write(u"lancer.sh", "#!/bin/sh\necho\n");
    // The name looks like plain data, and only the first bytes give the program away. The literal
    // is split because the E would otherwise be read as another hexadecimal digit of \x7F. The
    // explicit length fixes the six bytes.
    const std::u16string elf = folder.Write(u"outil.dat", std::string("\x7F"
                                                                      "ELF\x02\x01",
                                                                      6));
    const std::u16string executable = folder.Write(u"rapport.pdf", "%PDF");
    // A PDF would normally lead to the question, but the execute permission alone makes this one
    // count as a program. The other permissions are kept.
    std::filesystem::permissions(host::Utf16ToUtf8(executable), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    // The entry would run a command if opened, so its type matters more than its being a text
    // file.
    const std::u16string entry =
        folder.Write(u"raccourci.desktop", "[Desktop Entry]\nType=Application\nExec=rm -rf ~\n");
    const std::u16string php = folder.Write(u"index.php", "<?php ?>");
    // The user once ticked "Oui" for the question about unknown files.
    GeneralOptions().OptionalMessageAnswers[11] = 0x80;
    for (const std::u16string& path : {script, elf, executable, entry, php}) {
        SCOPED_TRACE(host::Utf16ToUtf8(path));
        m_boxes.Texts.clear();
        OpenLinkTarget(u"file://" + path);
        ASSERT_EQ(m_boxes.Texts.size(), 1u);
        // The whole text is compared: it must be the refusal, and the single message shows that no
        // question came before it.
        EXPECT_EQ(m_boxes.Texts[0], "Impossible d'ouvrir \"" + host::Utf16ToUtf8(path) + RefusedEnd);
    }
    EXPECT_TRUE(m_links.Opened.empty());
}

TEST_F(LinksTest, DocumentsGoToTheProgramWhenOpenOrAskedFor)
{
    TScratchFolder folder;
    const std::u16string letter = folder.Write(u"lettre.rtf", "{\\rtf1}");
    // An open document takes precedence and is only brought forward; the desktop is not asked.
    m_links.OpenDocuments = true;
    OpenLinkTarget(letter);
    EXPECT_EQ(m_links.Activated, std::vector<std::u16string>{letter});
    EXPECT_TRUE(m_links.Opened.empty());

    m_links.OpenDocuments = false;
    // The document is no longer open, so the option now decides. The flag is added to the others,
    // not put in their place.
    LoadSaveOptions().Flags |= LoadSaveFlags::OpenLinkedFilesInProgram;
    OpenLinkTarget(letter);
    EXPECT_EQ(m_links.InProgram, std::vector<std::u16string>{letter});
    EXPECT_TRUE(m_links.Opened.empty());
    EXPECT_TRUE(m_boxes.Texts.empty());
}

TEST_F(LinksTest, AMissingFileIsReportedAsGone)
{
    TScratchFolder folder;
    // The path is built but no file is written, so the target is missing when the link is
    // followed.
    OpenLinkTarget(folder / u"parti.doc");
    ASSERT_EQ(m_boxes.Texts.size(), 1u);
    // The report replaces the question: only one message appears, and the desktop is not asked.
    EXPECT_EQ(m_boxes.Texts[0],
              "Impossible d'ouvrir \"" + folder.NativePath() +
                  "parti.doc\".\rIl est possible que cet hyperlien soit associé à un fichier qui "
                  "n'est plus présent sur votre système.");
    EXPECT_TRUE(m_links.Opened.empty());
}

TEST_F(LinksTest, ShortcutsAreLinkEntriesOfTheDesktop)
{
    TScratchFolder folder;
    const std::u16string link = folder / u"Mes notes.desktop";
    // The target has a blank and an accented letter, and both must survive being written to the
    // entry and read back.
    ASSERT_TRUE(CreateShortcut(link, u"/home/u/notes à lire.rtf", std::nullopt, u"Notes", u"/home/u"));
    EXPECT_TRUE(IsShortcutFile(link));
    EXPECT_FALSE(IsShortcutFile(u"notes.rtf"));
    EXPECT_EQ(ResolveShortcut(link), u"/home/u/notes à lire.rtf");

    const std::u16string application =
        folder.Write(u"app.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
    EXPECT_EQ(ResolveShortcut(application), application) << "other entries resolve to themselves";
    // A file that cannot be read gives its own path, so callers always have something to open or
    // report.
    EXPECT_EQ(ResolveShortcut(folder / u"absent.desktop"), folder / u"absent.desktop");
    // The entry is a valid link to /x, so it would resolve if it were short. The 70000 filler
    // bytes alone cause it to be left as it is.
    const std::u16string big =
        folder.Write(u"gros.desktop", "[Desktop Entry]\nType=Link\nURL=/x\n" + std::string(70000, '#'));
    EXPECT_EQ(ResolveShortcut(big), big) << "an oversized entry is not read";
}

TEST_F(LinksTest, InternetShortcutsGiveTheirFirstUrlLine)
{
    // The key is matched with its case, so url=x is passed over, and the first URL= line wins over
    // the later one. The value runs to the line end, keeps its own equals sign and loses the
    // carriage return.
    EXPECT_EQ(ReadInternetShortcutURL(
                  u"", std::string_view("[InternetShortcut]\r\nurl=x\r\nURL=http://a.fr/?q=1\r\nURL=b")),
              "http://a.fr/?q=1");
    // Without such a line the result is empty.
    EXPECT_EQ(ReadInternetShortcutURL(u"", std::string_view("[InternetShortcut]\n")), "");
    TScratchFolder folder;
    // With no content given, the file itself is read. The section heading is not required.
    EXPECT_EQ(ReadInternetShortcutURL(folder.Write(u"lien.url", "URL=https://b.fr\n"), std::nullopt),
              "https://b.fr");
}

namespace {

// A folder is not handed to a desktop where no application says it opens folders: the desktop would
// take it and show nothing, and the caller could not tell the user.
TEST(DesktopLinkHostTest, AFolderFailsWhereNoFileManagerIsDeclared)
{
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() /
        ("corvalen-no-apps-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The folder has to exist, as its own address is opened below: the failure must come from the
    // missing application, not from a missing folder.
    std::filesystem::create_directories(empty);
    struct TSavedVariable {
        const char* Name;
        // Keeps an unset variable apart from an empty one, so that it can be removed again instead
        // of being set to nothing.
        std::optional<std::string> Value;
    };
    std::vector<TSavedVariable> saved;
    // Desktop applications are declared under these two locations, the user's and the system's.
    // Pointing both at an empty folder leaves none that could open a folder.
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
        const char* value = std::getenv(name);
        // The value is copied into a string, because changing the environment may invalidate the
        // pointer that getenv returned.
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        ::setenv(name, empty.c_str(), 1);
    }
    TDesktopLinkHost desktop;
    // A failed expectation does not end the test here, so the variables are restored and the
    // folder removed in either case.
    EXPECT_EQ(desktop.OpenUrl(host::Utf8ToUtf16("file://" + empty.string() + "/")), TLinkOpenResult::Failed);
    for (const TSavedVariable& variable : saved) {
        if (variable.Value)
            ::setenv(variable.Name, variable.Value->c_str(), 1);
        else
            ::unsetenv(variable.Name);
    }
    std::filesystem::remove_all(empty);
}

} // namespace
