/*
 * Runs the document dispatcher against files on disk: opening, the limit of 100, projects,
 * recovery copies and saving. The fixture installs the services, creates the one dispatcher and a
 * scratch folder, and takes them down in turn. Tests write small files, pass their paths to the
 * dispatcher, then look at its list of documents, the files left behind and the message boxes
 * logged in Boxes. Answers to boxes and dialogs are set beforehand. The recovery tests first leave
 * a copy as a killed run would, then let the shell find and offer it.
 */
#include "dialogs/tools/TextEncodingDialog.h"
#include "shell/documents/DocProject.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/FileDialogs.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/sound/SoundManager.h"

#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "model/TCharFormat.h"
#include "host/locale/Language.h"
#include "editing/Typing.h"
#include "editing/Actions.h"
#include "host/shell/AtomicFile.h"
#include "host/shell/Files.h"
#include "host/window/CommonDialogs.h"
#include "host/sound/AudioOutput.h"
#include "model/TDoc.h"
#include "model/TShape.h"
#include "platform/Services.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TempFiles.h"

#include "tests/shell/ShellTestSupport.h"
#include "editing/SoundIds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using editing::TSoundId;

namespace fs = std::filesystem;
using shell::GetDocDispatcher;

class DocDispatcherTest : public ::testing::Test {
protected:
    // Boxes is a member, so it exists before this body installs the services. The dispatcher is
    // created last, once both sets of services are in place.
    DocDispatcherTest()
    {
        app::InstallServices();
        app::InstallShellServices();
        shell::CreateDocDispatcher();
        m_folder = fs::temp_directory_path() / "documents";
        fs::create_directories(m_folder);
    }
    // The dispatcher goes first, before the files its documents came from. The temporary folder's
    // path has to be asked for before ResetTempFolder, or the folder just used might not be the
    // one removed.
    ~DocDispatcherTest() override
    {
        shell::FreeDocDispatcher();
        fs::remove_all(m_folder);
        fs::remove_all(host::Utf16ToUtf8(platform::GetTempFolder()));
        platform::ResetTempFolder();
    }
    /// A small RTF file of the folder with one word.
    std::u16string MakeFile(const std::string& name, const std::string& word = "Bonjour")
    {
        const fs::path path = m_folder / name;
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is handed out.
        std::ofstream(path) << "{\\rtf1\\ansi " << word << "\\par}";
        return host::Utf8ToUtf16(path.string());
    }
    shell::TDocDispatcher& Dispatcher() { return *GetDocDispatcher(); }

    fs::path m_folder;
    shell::TBoxLog Boxes;
};

TEST_F(DocDispatcherTest, TheHundredAndFirstDocumentIsRefusedButAProjectIsNot)
{
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("d" + std::to_string(i) + ".rtf")));
    EXPECT_TRUE(Boxes.Texts.empty());
    // The limit is met by the 101st document: the call returns false, exactly one box appears and
    // the list stays at 100.
    EXPECT_FALSE(Dispatcher().OpenPath(MakeFile("extra.rtf")));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Corvalen n'ouvre qu'un maximum de 100 documents à la fois.");
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), 100u);

    const fs::path project = m_folder / "p.cvdp";
    // A project is plain text, here a single path. It opens although the list is full, because its
    // documents take the place of the open ones.
    std::ofstream(project) << host::Utf16ToUtf8(MakeFile("in-project.rtf"));
    EXPECT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(project.string())));
    EXPECT_EQ(Boxes.Texts.size(), 1u) << "no limit message for a project";
    ASSERT_EQ(Dispatcher().OpenDocuments().size(), 1u) << "the project's documents replace the others";
    // MakeFile gives the same path for the same name, so calling it again is a way to get the
    // expected one; it also writes the file anew.
    EXPECT_EQ(Dispatcher().OpenDocuments()[0]->FileName, MakeFile("in-project.rtf"));
}

TEST_F(DocDispatcherTest, OpeningAnOpenUnmodifiedDocumentOnlyActivatesIt)
{
    const std::u16string first = MakeFile("un.rtf");
    ASSERT_TRUE(Dispatcher().OpenPath(first));
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("deux.rtf")));
    // False does not mean failure here: nothing new was opened, but the document came to the
    // front. The second file was active until now, so the check of ActiveDoc shows the switch.
    EXPECT_FALSE(Dispatcher().OpenPath(first));
    EXPECT_EQ(Dispatcher().OpenDocuments().size(), 2u);
    EXPECT_EQ(Dispatcher().ActiveDoc()->FileName, first);
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(DocDispatcherTest, APictureOpensAsAnUnmodifiedCentredDocumentNamedAfterIt)
{
    // An 8 x 8 red PNG.
    static constexpr char Png[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00"
        "\x08\x08\x02\x00\x00\x00\x4b\x6d\x29\xdc\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
        "\xc0\x80\x15\x61\x17\x1d\xb4\x12\x00\x28\xff\x3f\xc1\x6e\xec\xdf\x61\x00\x00\x00\x00\x49\x45"
        "\x4e\x44\xae\x42\x60\x82";
    const fs::path picture = m_folder / "photo.png";
    // One less than the array's size, to leave out the null that ends the string literal.
    std::ofstream(picture, std::ios::binary).write(Png, sizeof Png - 1);
    ASSERT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(picture.string())));
    model::TDoc* doc = Dispatcher().ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsModified());
    // Only the stem is compared, as the document takes the picture's name but need not keep its
    // extension.
    EXPECT_EQ(fs::path(host::Utf16ToUtf8(doc->FileName)).stem(), "photo");
    EXPECT_EQ(doc->Shapes().All().size(), 1u) << "the picture is in the document";
    model::TParFormat format{};
    doc->CommonParagraphFormat(nullptr, nullptr, format);
    EXPECT_EQ(format.Alignment, model::ParAlign::Center);
}

TEST_F(DocDispatcherTest, FileTypesAreKnownByTheirExtensionInAnyCase)
{
    // Only the last extension counts, so lettre.rtf.bak is no document. Case is ignored for file
    // names but not for short format names: "DOCX" is known and "docx" is not. 255 is the answer
    // for a file that is no picture.
    EXPECT_TRUE(shell::IsProjectFile(u"/a/B.CVDP"));
    EXPECT_TRUE(shell::IsDocumentFile(u"/a/lettre.Rtf"));
    EXPECT_FALSE(shell::IsDocumentFile(u"/a/lettre.rtf.bak"));
    EXPECT_EQ(shell::PictureTypeOfFile(u"/a/photo.JPEG"), 3);
    EXPECT_EQ(shell::PictureTypeOfFile(u"/a/notes.txt"), 255);
    EXPECT_EQ(shell::FormatCodeFromShortName("DOCX"), model::DocFormat::Docx);
    EXPECT_EQ(shell::FormatCodeFromShortName("docx"), std::nullopt);
    EXPECT_FALSE(shell::IsSaveableFormat(model::DocFormat::Odt));
    EXPECT_TRUE(shell::IsSaveableFormat(model::DocFormat::EncryptedRtf));
}

// ---- projects

TEST_F(DocDispatcherTest, AProjectIsMarkedUtf8OnlyWhenItNeedsToBe)
{
    // Lines are joined by CR LF with none after the last, and a star marks the active document.
    // The UTF-8 mark is written only when a path goes beyond ASCII, and an empty project gives
    // empty text without it.
    const std::string ascii = shell::BuildProjectText({{u"/srv/a.rtf", false}, {u"/srv/b.rtf", true}});
    EXPECT_EQ(ascii, "/srv/a.rtf\r\n*/srv/b.rtf");
    const std::string accented = shell::BuildProjectText({{u"/srv/\u00e9t\u00e9.rtf", false}});
    EXPECT_EQ(accented.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(shell::BuildProjectText({}), "");

    // The empty line is skipped. The byte E9 would begin a three-byte sequence in UTF-8, and the t
    // after it cannot continue one, so the text is read as code page 1252, where E9 is é.
    const auto entries = shell::ParseProjectText("*b.rtf\r\n\r\n/srv/\xE9t\xE9.rtf", u"/home/u/");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].Active);
    EXPECT_EQ(entries[0].Path, u"/home/u/b.rtf") << "a bare name lies beside the project";
    EXPECT_EQ(entries[1].Path, u"/srv/\u00e9t\u00e9.rtf") << "not UTF-8: read as code page 1252";
}

TEST_F(DocDispatcherTest, AProjectWithAControlByteIsRefusedSilently)
{
    // The length 7 takes in the control byte after the six characters of the path. CR and LF are
    // control bytes too, but they are allowed as line ends. One byte over the size limit is enough
    // to refuse a text.
    EXPECT_FALSE(shell::IsProjectText(std::string("/a.rtf\x01", 7)));
    EXPECT_TRUE(shell::IsProjectText("/a.rtf\r\n/b.rtf"));
    EXPECT_FALSE(shell::IsProjectText(std::string(shell::MaxProjectFileSize + 1, 'a')));
    const fs::path project = m_folder / "bad.cvdp";
    // The path before the bad byte names a file that exists, so an empty list shows that the text
    // is checked before any document opens.
    std::ofstream(project) << host::Utf16ToUtf8(MakeFile("x.rtf")) << '\x02';
    EXPECT_FALSE(Dispatcher().OpenPath(host::Utf8ToUtf16(project.string())));
    EXPECT_TRUE(Dispatcher().OpenDocuments().empty());
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(DocDispatcherTest, AnUnchangedProjectIsNotRewrittenAndAFailedWriteKeepsTheOldOne)
{
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("a.rtf")));
    const std::u16string path = host::Utf8ToUtf16((m_folder / "p.cvdp").string());
    shell::TDocProject project(path);
    ASSERT_TRUE(project.WriteFile(Dispatcher()));
    const std::string written = host::Utf16ToUtf8(path);
    struct stat before {};
    ASSERT_EQ(::stat(written.c_str(), &before), 0);
    // Push the time back so that a rewrite would show.
    const timespec old[2] = {{1000000, 0}, {1000000, 0}};
    // The time is set to a fixed moment long past. If it is still 1000000 after the second
    // WriteFile, the file was left alone; comparing two fresh times could miss a quick rewrite.
    ASSERT_EQ(::utimensat(AT_FDCWD, written.c_str(), old, 0), 0);
    ASSERT_TRUE(project.WriteFile(Dispatcher()));
    struct stat after {};
    ASSERT_EQ(::stat(written.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000);

    const std::string content = *host::ReadFileString(written);
    // Opening another document changes the project's text, so the next WriteFile cannot skip the
    // write and has to meet the full disk.
    ASSERT_TRUE(Dispatcher().OpenPath(MakeFile("b.rtf")));
    host::InjectWriteFault(host::TWriteFault::DiskFull, 0);
    // The failed write raises one box. Cancel gives up, and WriteFile returns false.
    Boxes.Answers = {platform::ModalResult::Cancel};
    EXPECT_FALSE(project.WriteFile(Dispatcher()));
    EXPECT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(*host::ReadFileString(written), content) << "the old project is whole";
}

// ---- recovery copies

class RecoveryTest : public DocDispatcherTest {
protected:
    /// A recovery copy of a modified document, written as the timers write it; the document goes
    /// away without deleting it, as when the program is killed.
    std::u16string LeaveRecoveryCopy(const std::string& word)
    {
        const std::u16string file = MakeFile(word + ".rtf", word);
        EXPECT_TRUE(Dispatcher().OpenPath(file));
        // The document just opened is the last in the list.
        model::TDoc* doc = Dispatcher().OpenDocuments().back();
        doc->SetModified(true);
        EXPECT_TRUE(files::WriteRecoveryCopy(*doc));
        const std::u16string copy = files::RecoveryFileOf(*doc);
        // Keep the copy: forget it before the document goes, as a killed run would.
        const std::string bytes = *host::ReadFileString(host::Utf16ToUtf8(copy));
        // Closing deletes the recovery copy, so its bytes are read beforehand and written back
        // under the same name afterwards. Without that, nothing would be left to find.
        Dispatcher().CloseDocument(doc, true);
        std::ofstream(host::Utf16ToUtf8(copy), std::ios::binary) << bytes;
        return copy;
    }
};

TEST_F(RecoveryTest, ALockedCopyIsNeitherOfferedNorDeletedAndAnEmptyOneIsDeleted)
{
    const std::u16string kept = LeaveRecoveryCopy("libre");
    const std::u16string held = LeaveRecoveryCopy("tenue");
    const std::string empty = host::Utf16ToUtf8(platform::GetTempFolder()) + "~Crv999.cvb";
    // Opening the stream is enough to create a file of no length.
    std::ofstream(empty).flush();
    // Another running copy holds its lock.
    const int other = ::open(host::Utf16ToUtf8(held).c_str(), O_RDWR);
    // Zeroed fields make the lock start at 0 with length 0, which means the whole file, and leave
    // l_pid at 0 as this kind of lock requires.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    // An open file description lock conflicts with any other opening of the file, even within one
    // process. An ordinary F_SETLK lock belongs to the process and would not stop the search
    // running in this same test.
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);

    const std::vector<std::u16string> found = shell::FindRecoveryCopies();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], kept);
    EXPECT_TRUE(fs::exists(host::Utf16ToUtf8(held)));
    EXPECT_FALSE(fs::exists(empty));
    ::close(other);
}

TEST_F(RecoveryTest, OuiRecoversNonDeletesAndClosingTheQuestionKeepsTheCopies)
{
    struct TCase {
        const char* Name;
        platform::ModalResult Answer;
        size_t Opened;
        bool CopyLeft;
    };
    // Opened is the number of documents after the answer, CopyLeft whether the file is still on
    // disk right then. After Yes it stays, because the recovered document goes on using it.
    const TCase cases[] = {
        {"oui", platform::ModalResult::Yes, 1, true},
        {"non", platform::ModalResult::No, 0, false},
        {"escape", platform::ModalResult::Cancel, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::u16string copy = LeaveRecoveryCopy(std::string("texte") + c.Name);
        ASSERT_TRUE(Dispatcher().HasRecoveryCopies());
        // Cleared in each round so that the count of one box and its text belong to this offer
        // alone.
        Boxes.Texts.clear();
        Boxes.Answers = {c.Answer};
        platform::ForceNextConfirmation();
        shell::OfferFoundRecoveryCopies(Dispatcher());
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        EXPECT_EQ(Boxes.Texts[0], "Corvalen a trouvé des copies de secours de documents (1). Voulez-vous "
                                  "récupérer ces documents ?");
        ASSERT_EQ(Dispatcher().OpenDocuments().size(), c.Opened);
        EXPECT_EQ(fs::exists(host::Utf16ToUtf8(copy)), c.CopyLeft);
        if (c.Opened) {
            model::TDoc& doc = *Dispatcher().OpenDocuments()[0];
            EXPECT_TRUE(doc.IsModified());
            EXPECT_EQ(Dispatcher().DocumentCaption(doc), u"texteoui.rtf (récupéré)");
            EXPECT_TRUE(shell::FindRecoveryCopies().empty()) << "the recovered document holds its copy";
            // The open document kept the copy in use, so it was not offered again; closing it
            // deletes the file for good.
            Dispatcher().CloseDocument(&doc, true);
            EXPECT_FALSE(fs::exists(host::Utf16ToUtf8(copy))) << "the copy goes with the document";
        } else if (c.CopyLeft) {
            ::unlink(host::Utf16ToUtf8(copy).c_str());
        }
    }
}

/// Answers the recovery question after raising a sound of its own, as a message box does.
class TSoundingQuestion final : public platform::TMessageBoxPresenter {
public:
    // Installs itself for as long as it lives, so a local object answers the boxes of one round
    // and is gone before the next.
    TSoundingQuestion() { platform::Services().Install(this); }
    ~TSoundingQuestion() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view, platform::TMessageKind, uint16_t) override
    {
        // The sound is raised while the question is being shown, the moment at which the offer has
        // to keep it quiet.
        shell::PlaySoundEvent(TSoundId::InformationMessage);
        return Answer;
    }
    platform::ModalResult Answer = platform::ModalResult::Yes;
};

TEST_F(RecoveryTest, TheOfferIsAnnouncedTheRecoverySoundedAndTheQuestionKeptQuiet)
{
    auto output = std::make_unique<host::TRecordingAudioOutput>();
    // The manager takes over the output, so this reference is the way to go on reading its voices.
    // It is used only while the manager is installed.
    host::TRecordingAudioOutput& voices = *output;
    auto sounds = std::make_unique<shell::TSoundManager>(std::move(output), [](int32_t) {});
    // The two events of the offer, and the sound the question raises, each have a wave.
    for (const int32_t event :
         {Id(TSoundId::BackupsFound), Id(TSoundId::BackupsRestored), Id(TSoundId::InformationMessage)}) {
        const fs::path wave = m_folder / ("son" + std::to_string(event) + ".wav");
        std::ofstream(wave, std::ios::binary) << shell::SilentWave(1000);
        // Every event, the question's too, gets a wave of its own. Otherwise the question's
        // silence could come from a missing file and would prove nothing.
        sounds->Settings().Overrides.emplace_back(event, host::Utf8ToUtf16(wave.string()));
    }
    shell::SetSoundManager(std::move(sounds));
    struct TCase {
        const char* Name;
        platform::ModalResult Answer;
        size_t Played;
    };
    // Oui: the offer's event and the recovery's; Non: the offer's alone. The question's never.
    const TCase cases[] = {
        {"oui", platform::ModalResult::Yes, 2},
        {"non", platform::ModalResult::No, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LeaveRecoveryCopy(std::string("son") + c.Name);
        ASSERT_TRUE(Dispatcher().HasRecoveryCopies());
        TSoundingQuestion question;
        question.Answer = c.Answer;
        platform::ForceNextConfirmation();
        // Counted after the copy was made, so sounds from opening and closing that document do not
        // enter the difference.
        const size_t before = voices.Voices().size();
        shell::OfferFoundRecoveryCopies(Dispatcher());
        // Yes gives the found and the restored event, 2 in all, and No gives 1. A question that
        // was heard would add one to either.
        EXPECT_EQ(voices.Voices().size() - before, c.Played);
        // The loop runs over a copy of the list, because closing a document takes it out of the
        // dispatcher's own.
        for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
            Dispatcher().CloseDocument(doc, true);
    }
    // The manager is taken out so that later tests do not play through this one's recording
    // output.
    shell::SetSoundManager(nullptr);
}

TEST(SaveDialogFilterTest, TheFilterListsTheWritableFormatsAndItsIndexesMapToTheirCodes)
{
    EXPECT_EQ(dialogs::SaveDocumentFilter(),
              "Document RTF (*.rtf)|*.rtf|Document MS Word DOC (*.doc)|*.doc|Document MS Word DOCX (*.docx)|"
              "*.docx|Document COD crypté (*.cod)|*.cod|Texte pur (*.txt)|*.txt");
    struct TCase {
        int32_t Format;
        int32_t Index;
    };
    // ODT (3) and Write (5) cannot be written: their index is RTF's.
    const TCase cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 1}, {6, 5}};
    // Filter indexes count from 1 in the order of the filter text. DOCX is format 2 and third in
    // the list, so its index is 3; plain text is format 6 but index 5, because two formats are
    // left out.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        EXPECT_EQ(dialogs::FormatToSaveFilterIndex(model::DocFormat(c.Format)), c.Index);
    }
    // The way back: index 4 gives format 4 and index 5 gives 6. Index 0 and index 6, which lie
    // outside the list, fall back to RTF.
    const int32_t formats[] = {0, 0, 1, 2, 4, 6, 0};
    for (int32_t index = 0; index <= 6; ++index)
        EXPECT_EQ(int32_t(dialogs::SaveFilterToFormat(index)), formats[index]) << index;
    EXPECT_EQ(dialogs::BuildPictureFilter(false, false),
              "Bitmaps (*.bmp)|*.bmp|Métafichiers étendus (*.emf)|*.emf|Métafichiers (*.wmf)|*.wmf|"
              "Images JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Images GIF (*.gif)|*.gif|Images PNG (*.png)|*.png");
}

// An untitled document is saved where the save dialog says, in the type chosen there; a name typed
// without extension takes that type's.
TEST_F(DocDispatcherTest, AnUntitledDocumentIsSavedThroughTheSaveDialog)
{
    struct TCase {
        const char* Name;
        std::string Typed;
        int32_t FilterIndex;
        std::string Saved;
        int32_t Format;
    };
    // The extension comes from the chosen filter only when the typed name has none: index 5 turns
    // "notes" into notes.txt. A final dot counts as no extension and is not doubled, so "memo."
    // becomes memo.rtf.
    const TCase cases[] = {
        {"name and extension", "lettre.rtf", 1, "lettre.rtf", 0},
        {"no extension, plain text", "notes", 5, "notes.txt", 6},
        {"a final dot", "memo.", 1, "memo.rtf", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc* doc = Dispatcher().CreatePlainNewDocument();
        ASSERT_NE(doc, nullptr);
        std::vector<host::TFileDialogRequest> requests;
        // Stands in for the system's dialog. It records the request and answers with the typed
        // name; as it refers to locals of this round, it is removed again right after the save.
        host::SetFileDialogRunner([&](const host::TFileDialogRequest& request) {
            requests.push_back(request);
            host::TFileDialogResult result;
            result.Accepted = true;
            result.Files = {host::Utf8ToUtf16((m_folder / c.Typed).string())};
            result.FilterIndex = c.FilterIndex;
            return result;
        });
        // Plain text asks for its encoding: the proposed one is taken.
        dialogruns::AcceptRun<dialogs::TTextConvForm>() = [](dialogs::TTextConvForm&) {
            return true;
        };
        const files::CommandResult result = files::SaveCommand(*doc);
        dialogruns::AcceptRun<dialogs::TTextConvForm>() = nullptr;
        host::SetFileDialogRunner(nullptr);
        EXPECT_EQ(result, files::CommandResult::Saved);
        // Exactly one request also guarantees that reading requests[0] below is valid.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].Save);
        EXPECT_TRUE(requests[0].OverwritePrompt);
        EXPECT_EQ(requests[0].Title, u"Enregistrer sous");
        EXPECT_EQ(doc->FileName, host::Utf8ToUtf16((m_folder / c.Saved).string()));
        EXPECT_EQ(int32_t(doc->FormatCode), c.Format);
        EXPECT_TRUE(fs::exists(m_folder / c.Saved));
        EXPECT_FALSE(doc->IsModified());
        Dispatcher().CloseDocument(doc, true);
    }

    // Cancelled, the document stays untitled and nothing is written.
    model::TDoc* doc = Dispatcher().CreatePlainNewDocument();
    ASSERT_NE(doc, nullptr);
    const std::u16string untitled = doc->FileName;
    // A result left at its defaults is not accepted, which is how a cancelled dialog looks to the
    // caller.
    host::SetFileDialogRunner([](const host::TFileDialogRequest&) { return host::TFileDialogResult{}; });
    EXPECT_EQ(files::SaveCommand(*doc), files::CommandResult::Cancelled);
    host::SetFileDialogRunner(nullptr);
    EXPECT_EQ(doc->FileName, untitled);
}

// A new document is written in the user's language (French here) and in its template's Normal
// style: the empty page, its first letters and the next new document.
TEST_F(DocDispatcherTest, ANewDocumentTypesInTheUsersLanguageAndTheNormalStyle)
{
    // The expected values below assume French as the user's language, so the test stops here on
    // any other setting.
    ASSERT_EQ(host::UserDefaultLanguageId(), 0x040C);
    // The second round shows that typing in the first document did not change what the next new
    // one starts with.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        model::TDoc* doc = Dispatcher().CreatePlainNewDocument();
        ASSERT_NE(doc, nullptr);
        // As its window shows it.
        doc->Select().SelectionChanged();
        EXPECT_EQ(editing::LanguageAtCaret(*doc), model::LanguageIdOf(0x040C)) << "the empty page";
        // The first letter is typed on its own because it goes into an empty paragraph, while the
        // later ones follow text that already has a language.
        editing::actions::TypeText(*doc, u"B");
        editing::actions::TypeText(*doc, u"onjour");
        EXPECT_EQ(doc->LanguageAt(0, 1), model::LanguageIdOf(0x040C)) << "the first letter";
        EXPECT_EQ(doc->LanguageAt(0, 5), model::LanguageIdOf(0x040C)) << "the next ones";
        EXPECT_EQ(editing::LanguageAtCaret(*doc), model::LanguageIdOf(0x040C)) << "after them";
        // The Normal style of the template is 11 points; its paragraph mark keeps the size too.
        model::TCharFormat typed, mark;
        doc->Paragraph(0)->CharFormatAt(1, typed);
        // The paragraph's length includes its mark, so the last position is the mark itself.
        doc->Paragraph(0)->CharFormatAt(doc->ParagraphLength(0) - 1, mark);
        // Sizes are kept in half points: 11 points are 22.
        EXPECT_EQ(typed[model::CharAttr::Size], 22);
        EXPECT_EQ(mark[model::CharAttr::Size], 22);
        EXPECT_EQ(mark[model::CharAttr::Font], typed[model::CharAttr::Font]);
    }
}

} // namespace
