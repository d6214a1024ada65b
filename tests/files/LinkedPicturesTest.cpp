// Pictures that documents link to: opening reads only local files that are pictures and fetches
// nothing from the network; web pictures come when the user asks, for that document; a save keeps
// the link, never the picture's bytes.

#include "tests/files/FilesTestSupport.h"
#include "tests/support/HttpsTestServer.h"

#include "files/LinkedPictures.h"
#include "files/Loader.h"
#include "files/Save.h"

#include "platform/settings/OptionRecords.h"

#include "host/base/Utf.h"
#include "host/net/Download.h"
#include "model/ContentStream.h"
#include "model/DocumentList.h"
#include "model/TContentCursor.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <arpa/inet.h>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace files;
using namespace model;

namespace {

/// A TCP port of the loopback interface that listens and never answers: a connection made to it
/// waits in its queue until it is counted.
class TLoopbackListener {
public:
    TLoopbackListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 16) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~TLoopbackListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TLoopbackListener(const TLoopbackListener&) = delete;
    TLoopbackListener& operator=(const TLoopbackListener&) = delete;

    int Port() const { return m_port; }
    /// The connections made to it since the last count.
    int Connections()
    {
        int count = 0;
        for (int client; (client = ::accept(m_fd, nullptr, nullptr)) >= 0; ++count)
            ::close(client);
        return count;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

/// Whether anything opened or read a file since it began to be watched.
class TFileWatch {
public:
    explicit TFileWatch(const std::string& path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watching = ::inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_ACCESS) >= 0;
    }
    ~TFileWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFileWatch(const TFileWatch&) = delete;
    TFileWatch& operator=(const TFileWatch&) = delete;

    bool Watching() const { return m_watching; }
    bool Touched()
    {
        alignas(inotify_event) char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd = -1;
    bool m_watching = false;
};

class LinkedPicturesTest : public TFilesTest {
protected:
    void TearDown() override
    {
        platform::LoadSaveOptions().Flags &= ~platform::LoadSaveFlags::PicturesFromInternet;
        TFilesTest::TearDown();
    }

    /// A document whose one paragraph links to a picture: "A", the field, "B".
    static std::string LinkingRtf(const std::string& address, const std::string& result = "")
    {
        return "{\\rtf1\\ansi A {\\field{\\*\\fldinst INCLUDEPICTURE \"" + address + "\"}{\\fldrslt " +
               result + "}} B\\par}";
    }
    std::string Path(const std::string& name) const { return host::Utf16ToUtf8(Folder()) + name; }

    /// The document's linked pictures' fields.
    static std::vector<TField*> Links(TDoc& doc)
    {
        std::vector<TField*> links;
        for (const auto& field : doc.Fields().All())
            if (field->IsLinkedPicture())
                links.push_back(field.get());
        return links;
    }
    /// The shapes the document's text shows.
    static std::vector<TShape*> ShownPictures(TDoc& doc)
    {
        std::vector<TShape*> shapes;
        for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
            for (const TContentItem& item : TContentCursor(*doc.Paragraph(p)))
                if (item.Kind == TContentKind::InlineShape)
                    shapes.push_back(TShape::FromHandle(item.Shape()));
        return shapes;
    }
    static std::string SaveAs(TDoc& doc, DocFormat format)
    {
        TDocSavingOptions options;
        InitFileSavingOptions(doc, options);
        host::TMemory memory;
        options.Target = TSaveTarget::Memory;
        options.Memory = &memory;
        options.Format = format;
        EXPECT_TRUE(SaveDocument(doc, options).IsOk());
        return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
    }
    TDoc* LoadFile(const std::u16string& path)
    {
        TDocOpeningOptions options;
        options.Source = TDocSource::File;
        options.Format = DocFormat::Detect;
        options.FileName = path;
        bool loaded = false;
        TDoc* doc = Load(options, &loaded);
        EXPECT_TRUE(loaded);
        return loaded ? doc : nullptr;
    }
};

} // namespace

// Addresses that would reach a listener of the test, with the option for pasted pages' pictures
// on: opening connects to none of them. Each picture shows a placeholder and waits.
TEST_F(LinkedPicturesTest, OpeningADocumentContactsNoAddress)
{
    TLoopbackListener listener;
    ASSERT_GT(listener.Port(), 0);
    FileShell.Downloader = [](std::u16string_view url, const std::string& path) {
        host::TDownloadRequest request;
        request.Url = host::Utf16ToUtf8(url);
        request.TargetPath = path;
        request.MaxBytes = 1 << 20;
        request.ConnectTimeoutSeconds = 2;
        request.StallSeconds = 2;
        host::TDownloadProgress progress;
        return bool(host::DownloadUrlToFile(request, progress)) && progress.Complete;
    };
    platform::LoadSaveOptions().Flags |= platform::LoadSaveFlags::PicturesFromInternet;
    const std::string site = "127.0.0.1:" + std::to_string(listener.Port());
    struct TCase {
        const char* Name;
        std::string Rtf;
        int32_t Waiting;
    };
    const TCase cases[] = {
        {"an https address", LinkingRtf("https://" + site + "/p.png"), 1},
        {"an http address", LinkingRtf("http://" + site + "/p.png"), 1},
        {"a result of text", LinkingRtf("https://" + site + "/p.png", "[image]"), 1},
        {"the same address twice",
         "{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"https://" + site +
             "/p.png\"}{\\fldrslt }}"
             "{\\field{\\*\\fldinst INCLUDEPICTURE \"https://" +
             site + "/p.png\"}{\\fldrslt }}\\par}",
         2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(FileShell.Downloads.empty());
        EXPECT_EQ(listener.Connections(), 0);
        EXPECT_EQ(WebPicturesWaiting(*doc).size(), size_t(c.Waiting));
        for (TShape* shape : ShownPictures(*doc))
            EXPECT_TRUE(shape->Flags & ShapeFlag::LinkPlaceholder) << "a frame stands for the picture";
    }
    TDoc* withText = LoadRtf(LinkingRtf("https://" + site + "/p.png", "[image]"));
    ASSERT_TRUE(withText);
    EXPECT_NE(StoryText(*withText, TStory::Main).find(u"[image]"), std::u16string::npos)
        << "the file's own result stays beside the frame";
}

// A field names a local file: only an ordinary file holding a picture is read and shown, as a link;
// other files are never shown, and those whose name is no picture's are never opened.
TEST_F(LinkedPicturesTest, ALinkedFileIsReadOnlyWhenItIsAPicture)
{
    const std::vector<uint8_t> png = BlackPng(3, 2);
    WriteFile("picture.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    const std::string secret = "secret canary words";
    struct TCase {
        const char* Name;
        std::function<std::string()> Make; // makes the file and gives the address the field names
        bool Shown;
        bool Opened; // whether reading the document may open the file at all
    };
    const TCase cases[] = {
        {"a picture file", [&] { return Path("picture.png"); }, true, true},
        {"a file address", [&] { return "file://" + Path("picture.png"); }, true, true},
        {"a text file",
         [&] {
             WriteFile("canary.txt", secret);
             return Path("canary.txt");
         },
         false, false},
        {"text under a picture's name",
         [&] {
             WriteFile("canary.png", secret);
             return Path("canary.png");
         },
         false, true},
        {"a folder under a picture's name",
         [&] {
             std::filesystem::create_directory(Path("folder.png"));
             return Path("folder.png");
         },
         false, true},
        {"a FIFO under a picture's name",
         [&] {
             ::mkfifo(Path("fifo.png").c_str(), 0600);
             return Path("fifo.png");
         },
         false, false},
        {"a link to a picture",
         [&] {
             std::filesystem::create_symlink(Path("picture.png"), Path("link.png"));
             return Path("link.png");
         },
         true, true},
        {"a link into a system folder",
         [&] {
             std::filesystem::create_symlink("/etc/passwd", Path("passwd.png"));
             return Path("passwd.png");
         },
         false, true},
        {"a name relative to no folder (a document from memory)", [] { return std::string("picture.png"); },
         false, false},
        {"a file that is not there", [&] { return Path("missing.png"); }, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string address = c.Make();
        std::error_code error;
        const bool canary = std::filesystem::is_regular_file(address, error) && !c.Opened;
        TFileWatch watch(canary ? address : Path("picture.png"));
        TDoc* doc = LoadRtf(LinkingRtf(address));
        ASSERT_TRUE(doc);
        ASSERT_EQ(Links(*doc).size(), 1u) << "the field stays a link";
        const std::vector<TShape*> shown = ShownPictures(*doc);
        ASSERT_EQ(shown.size(), c.Shown ? 1u : 0u);
        if (c.Shown) {
            EXPECT_EQ(shown[0]->Props().NaturalWidth, 3 * 15);
            EXPECT_FALSE(shown[0]->Flags & ShapeFlag::LinkPlaceholder);
        } else {
            EXPECT_EQ(StoryText(*doc, TStory::Main), u"A  B") << "an empty field, no blank picture";
        }
        if (canary) {
            ASSERT_TRUE(watch.Watching());
            EXPECT_FALSE(watch.Touched()) << "the file is never opened";
        }
        for (DocFormat format : {DocFormat::Rtf, DocFormat::PlainText})
            EXPECT_EQ(SaveAs(*doc, format).find(secret), std::string::npos);
    }
}

// A relative name lies beside the document that names it.
TEST_F(LinkedPicturesTest, ARelativeNameLiesBesideTheDocument)
{
    std::filesystem::create_directory(Path("images"));
    const std::vector<uint8_t> png = BlackPng(4, 4);
    WriteFile("images/picture.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    TDoc* doc = LoadFile(WriteFile("letter.rtf", LinkingRtf("images/picture.png")));
    ASSERT_TRUE(doc);
    ASSERT_EQ(ShownPictures(*doc).size(), 1u);
    EXPECT_EQ(ShownPictures(*doc)[0]->Props().NaturalWidth, 4 * 15);
}

// What a save writes of a linked picture: the link alone, unless the picture is the document's
// own (the file carried it in the field's result and the field does not ask for the link alone).
TEST_F(LinkedPicturesTest, SavingKeepsTheLinkNotThePicture)
{
    const std::vector<uint8_t> png = BlackPng(5, 3);
    WriteFile("picture.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    const std::string pict = "{\\pict\\pngblip\\picw5\\pich3 " + HexText(png) + "}";
    struct TCase {
        const char* Name;
        std::string Rtf;
        bool Linked;
    };
    const TCase cases[] = {
        {"a link to a local picture", LinkingRtf(Path("picture.png")), true},
        {"a link whose file carries the picture",
         "{\\rtf1 A {\\field{\\*\\fldinst INCLUDEPICTURE \"" + Path("picture.png") + "\"}{\\fldrslt " + pict +
             "}} B\\par}",
         false},
        {"a link whose file carries the picture but asks for the link alone",
         "{\\rtf1 A {\\field{\\*\\fldinst INCLUDEPICTURE \"" + Path("picture.png") + "\" \\\\d}{\\fldrslt " +
             pict + "}} B\\par}",
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        ASSERT_EQ(ShownPictures(*doc).size(), 1u);
        EXPECT_EQ(Links(*doc).size(), c.Linked ? 1u : 0u);
        const std::string saved = SaveAs(*doc, DocFormat::Rtf);
        EXPECT_EQ(saved.find("\\pict") == std::string::npos, c.Linked) << saved;
        EXPECT_EQ(saved.find("INCLUDEPICTURE") != std::string::npos, c.Linked);
        TDoc* again = LoadRtf(saved);
        ASSERT_TRUE(again);
        EXPECT_EQ(ShownPictures(*again).size(), 1u) << "the link shows the picture again";
        EXPECT_EQ(Links(*again).size(), c.Linked ? 1u : 0u);
    }
}

// The user asks for a document's web pictures: each address is fetched once from a loopback
// server, and what comes replaces the frames, the links staying what a save keeps. An address that
// gives no picture keeps its frame and may be asked for again.
TEST_F(LinkedPicturesTest, AskingForWebPicturesFetchesThemForThatDocument)
{
    const std::string served = Path("served");
    std::filesystem::create_directory(served);
    const std::vector<uint8_t> png = BlackPng(6, 2);
    WriteFile("served/p.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    WriteFile("served/page.png", "<html>not a picture</html>");
    THttpsTestServer server(served);
    ASSERT_TRUE(server.Ok());
    const std::string cert = server.CertificateFile();
    FileShell.Downloader = [cert](std::u16string_view url, const std::string& path) {
        host::TDownloadRequest request;
        request.Url = host::Utf16ToUtf8(url);
        request.TargetPath = path;
        request.MaxBytes = 1 << 20;
        request.ExtraCaFile = cert;
        host::TDownloadProgress progress;
        return bool(host::DownloadUrlToFile(request, progress)) && progress.Complete;
    };
    const std::string rtf = "{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"" + server.Url("/p.png") +
                            "\"}{\\fldrslt }} {\\field{\\*\\fldinst INCLUDEPICTURE \"" +
                            server.Url("/p.png") +
                            "\"}{\\fldrslt }} {\\field{\\*\\fldinst INCLUDEPICTURE \"" +
                            server.Url("/page.png") + "\"}{\\fldrslt }}\\par}";
    TDoc* doc = LoadRtf(rtf);
    TDoc* other = LoadRtf(rtf);
    ASSERT_TRUE(doc && other);
    EXPECT_TRUE(FileShell.Downloads.empty());

    const TFetchOutcome outcome = FetchWebPictures(*doc);
    EXPECT_EQ(outcome.Fetched, 2);
    EXPECT_EQ(outcome.Failed, 1);
    EXPECT_EQ(FileShell.Downloads.size(), 2u) << "each address once";
    const std::vector<TShape*> shown = ShownPictures(*doc);
    ASSERT_EQ(shown.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(shown[i]->Flags & ShapeFlag::LinkPlaceholder);
        EXPECT_EQ(shown[i]->Props().NaturalWidth, 6 * 15);
    }
    EXPECT_TRUE(shown[2]->Flags & ShapeFlag::LinkPlaceholder) << "no picture came: the frame stays";
    EXPECT_EQ(Links(*doc).size(), 3u);
    EXPECT_EQ(WebPicturesWaiting(*doc).size(), 1u);
    EXPECT_EQ(SaveAs(*doc, DocFormat::Rtf).find("\\pict"), std::string::npos) << "a save keeps the links";
    EXPECT_EQ(WebPicturesWaiting(*other).size(), 3u) << "for that document only";

    FileShell.Downloads.clear();
    EXPECT_EQ(FetchWebPictures(*doc).Failed, 1);
    EXPECT_EQ(FileShell.Downloads, std::vector<std::u16string>{host::Utf8ToUtf16(server.Url("/page.png"))});
}
