/*
 * Gives the file tests a world without windows, network or user. Fakes for message boxes, the
 * shell and the dialogs install themselves as services when constructed, record what they are
 * asked and answer from queues or fields the test fills beforehand. TFilesTest builds the fonts,
 * the default services and a temporary folder before a test, and destroys the documents it loaded
 * afterwards. The free functions turn documents into plain text for comparison and make small
 * pictures and file bytes.
 */
#include "tests/files/FilesTestSupport.h"

#include "files/Loader.h"

#include "host/base/TSecret.h"

#include "layout/Services.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"

#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"
#include "graphics/Bitmap.h"
#include "graphics/PngImage.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace files {

using namespace model;

TRecordingBoxes::TRecordingBoxes()
{
    platform::Services().Install(this);
}

// Takes the object out of the services, which would otherwise keep pointing at it after its end.
TRecordingBoxes::~TRecordingBoxes()
{
    platform::Services().Uninstall(this);
}

// The text is recorded before an answer is looked for, so a box the test did not expect still
// shows up in Texts. Queued answers are used up in order, then DefaultAnswer serves.
platform::ModalResult TRecordingBoxes::ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t)
{
    Texts.emplace_back(text);
    if (Answers.empty())
        return DefaultAnswer;
    const platform::ModalResult answer = Answers.front();
    Answers.pop_front();
    return answer;
}

TFakeFileShell::TFakeFileShell()
{
    Services().Install(this);
}

TFakeFileShell::~TFakeFileShell()
{
    Services().Uninstall(this);
}

void TFakeFileShell::BeginProgress(uint64_t, std::u16string_view message)
{
    ProgressMessages.emplace_back(message);
}

// The address is recorded whether or not the download works; without a Downloader it fails.
bool TFakeFileShell::DownloadUrlToFile(std::u16string_view url, const std::string& path)
{
    Downloads.emplace_back(url);
    return Downloader && Downloader(url, path);
}

TFakeFileDialogs::TFakeFileDialogs()
{
    Services().Install(this);
}

TFakeFileDialogs::~TFakeFileDialogs()
{
    Services().Uninstall(this);
}

// Counts the question first, so a cancelled one counts too. An empty queue stands for the user
// cancelling; otherwise one password is used up, even when it could not be assigned.
bool TFakeFileDialogs::AskOpenPassword(std::u16string_view, host::TSecret& password, bool& rememberForAll)
{
    ++OpenQuestions;
    rememberForAll = RememberForAll;
    if (Passwords.empty())
        return false;
    const bool assigned = password.Assign(Passwords.front());
    Passwords.erase(Passwords.begin());
    return assigned;
}

bool TFakeFileDialogs::AskPasswordForSaving(model::TDoc&, host::TSecret& password)
{
    return !SavingPassword.empty() && password.Assign(SavingPassword);
}

// The request is copied as the command offered it, before the callback or the answer can touch it.
// The callback runs while the dialog would be showing, and with no answer queued the dialog is
// cancelled.
bool TFakeFileDialogs::AskSaveFileName(model::TDoc&, TSaveDialogRequest& request)
{
    SaveRequests.push_back(request);
    if (WhileSaveDialogShows)
        WhileSaveDialogShows(request);
    if (SaveAnswers.empty())
        return false;
    request.FileName = SaveAnswers.front().Name;
    // The queued code is a picture format or a document format according to what the request asked
    // for.
    if (request.PictureFormats)
        request.PictureFormat = SaveAnswers.front().Code;
    else
        request.Format = model::DocFormat(SaveAnswers.front().Code);
    // Move is answered yes only where the command offered it.
    request.Move = request.OfferMove && MoveAnswer;
    SaveAnswers.pop_front();
    return true;
}

// -1 cancels, 0 or more replaces the encoding, and any other negative number accepts the one
// proposed. A negative LineEndAnswer likewise leaves the line ends alone.
bool TFakeFileDialogs::ChooseTextEncoding(model::TDoc&, int32_t& encoding, uint8_t& lineEnds)
{
    if (EncodingAnswer == -1)
        return false;
    if (EncodingAnswer >= 0)
        encoding = EncodingAnswer;
    if (LineEndAnswer >= 0)
        lineEnds = uint8_t(LineEndAnswer);
    return true;
}

bool TFakeFileDialogs::ConfirmTextEncoding(std::u16string_view, std::string_view, int32_t& encoding)
{
    // Recorded before the answer overwrites it, so the test sees the program's own guess.
    ConfirmedGuesses.push_back(encoding);
    if (EncodingAnswer == -1)
        return false;
    if (EncodingAnswer >= 0)
        encoding = EncodingAnswer;
    return true;
}

void TFilesTest::SetUp()
{
    platform::ResetOptionRecords();
    graphics::InitGraphicsForTests();
    Fonts = std::make_unique<layout::TFontManager>();
    layout::InstallDefaultServices();
    // The view's answers come from the fake.
    model::Services().Install(&View);
    // An unset and an empty TMPDIR both mean /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/files-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so from here on pattern is the real folder.
    // The slash added below lets names be appended directly.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = host::Utf8ToUtf16(pattern) + u"/";
    // Pictures the readers make (placeholders, decoded pictures) live in files of their own.
    Platform.Temp = m_folder;
}

void TFilesTest::TearDown()
{
    // The documents go while the font manager is still there.
    for (TDoc* doc : m_docs)
        DestroyDocument(doc);
    m_docs.clear();
    Fonts.reset();
    m_pastFonts.clear();
    std::error_code error;
    // With an error code the removal cannot throw out of TearDown.
    std::filesystem::remove_all(host::Utf16ToUtf8(m_folder), error);
}

// The old manager is kept until TearDown, after the documents loaded under it are gone.
void TFilesTest::RenewFontManager()
{
    m_pastFonts.push_back(std::move(Fonts));
    Fonts = std::make_unique<layout::TFontManager>();
}

void TFilesTest::ExpectFacesAsDescribed()
{
    namespace pf = host::pitchfamily;
    struct TCase {
        const char16_t* Name;
        uint8_t PitchAndFamily;
        std::array<uint8_t, 10> Panose;
    };
    const TCase cases[] = {
        {u"Times New Roman", pf::Roman | pf::VariablePitch, {2, 2, 6, 3, 5, 4, 5, 2, 3, 4}},
        {u"Police Absente", pf::Modern | pf::FixedPitch, {2, 0x0B, 6, 9, 2, 2, 4, 3, 2, 4}},
        {u"Police Muette", 0, {}},
    };
    // The caller must already have loaded a document describing these three fonts. The last one
    // has no description, so its values must stay zero.
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Name));
        const layout::TRegFont* font = Fonts->FindFont(c.Name, 0);
        EXPECT_EQ(font->Said.PitchAndFamily, c.PitchAndFamily);
        EXPECT_EQ(font->Said.Panose, c.Panose);
        // The face shown in place of one not installed follows its description.
        if (!font->Installed) {
            EXPECT_EQ(font->Face.PitchAndFamily, c.PitchAndFamily);
        }
    }
}

// The document is listed before loading, so TearDown destroys it even after a failure. It is
// returned in both cases; `loaded` may be null.
TDoc* TFilesTest::Load(TDocOpeningOptions& options, bool* loaded)
{
    TDoc* doc = CreateDocWithoutWindow();
    m_docs.push_back(doc);
    const bool ok = LoadDocument(*doc, options).IsOk();
    if (loaded)
        *loaded = ok;
    return doc;
}

// Unlike Load, gives null when the load failed, after reporting the text that caused it.
TDoc* TFilesTest::LoadRtf(std::string_view rtf)
{
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    bool loaded = false;
    TDoc* doc = Load(options, &loaded);
    EXPECT_TRUE(loaded) << rtf;
    return loaded ? doc : nullptr;
}

// An existing file of that name is replaced. The stream closes on return, so the bytes are on disk
// when the caller opens the path.
std::u16string TFilesTest::WriteFile(std::string_view name, std::string_view bytes)
{
    const std::u16string path = m_folder + host::Utf8ToUtf16(name);
    std::ofstream out(host::Utf16ToUtf8(path), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::u16string ParagraphText(const TDoc& doc, int32_t index)
{
    const TPar& par = *doc.Paragraph(index);
    std::u16string text;
    {
        TParText plain(par);
        text.assign(plain.Data(), size_t(par.Length()));
    }
    // One final character of code 2, 3 or 5 is taken off; the same codes further inside the text
    // stay, and an empty text is left alone.
    if (!text.empty() && (text.back() == 2 || text.back() == 3 || text.back() == 5))
        text.pop_back();
    return text;
}

// Paragraphs are joined by a bar: "a", an empty one and "b" give "a||b".
std::u16string StoryText(const TDoc& doc, TStory story)
{
    std::u16string text;
    const int32_t first = doc.FirstParagraphOfStory(story);
    for (int32_t i = 0; i < doc.StoryParagraphCount(story); ++i) {
        if (i)
            text += u"|";
        text += ParagraphText(doc, first + i);
    }
    return text;
}

TCharFormat FormatAt(const TDoc& doc, int32_t paragraph, int32_t offset)
{
    TCharFormat format;
    doc.Paragraph(paragraph)->CharFormatAt(offset, format);
    return format;
}

std::u16string FontNameAt(const TDoc& doc, int32_t paragraph, int32_t offset)
{
    return FontNameOf(TFontHandle(uint32_t(FormatAt(doc, paragraph, offset)[CharAttr::Font])));
}

std::string HexText(std::string_view bytes, size_t lineLength)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // lineLength counts bytes, not digits, and 0 means no breaks. A break goes before a byte,
        // never after the last: five bytes at two a line give lines of two, two and one.
        if (lineLength && i && i % lineLength == 0)
            text += "\r\n";
        // Without the cast a char above 127 could be negative and index before the digits.
        text += digits[uint8_t(bytes[i]) >> 4];
        text += digits[uint8_t(bytes[i]) & 15];
    }
    return text;
}

std::string HexText(const std::vector<uint8_t>& bytes, size_t lineLength)
{
    return HexText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), lineLength);
}

std::vector<uint8_t> BlackPng(int32_t width, int32_t height)
{
    auto bitmap = graphics::NewBitmap24OfSize(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = 0;
    graphics::TPNGImage png;
    png.Assign(bitmap.get());
    std::vector<uint8_t> bytes;
    png.SaveToBytes(bytes);
    return bytes;
}

std::vector<uint8_t> RedLineEmf()
{
    // Declared before the device context, so it outlives the context that draws into it.
    host::TEmfRecorder recorder({0, 0, 2540, 1270});
    host::TDeviceContext dc;
    dc.AttachRecorder(&recorder);
    // Forty pixels side by side on row 20; the colour has red in its lowest byte, as in GDI.
    for (int32_t x = 10; x < 50; ++x)
        dc.SetPixel(x, 20, 0x0000FF);
    return recorder.Finish()->Bytes();
}

// The environment variable wins and is not checked. The built-in folder is returned only if it
// exists, otherwise the result is empty.
std::string CorpusFolder()
{
    if (const char* override = std::getenv("CORVALEN_CORPUS"); override && *override)
        return override;
    std::error_code error;
    const std::string folder = CORVALEN_CORPUS_DIR;
    return std::filesystem::is_directory(folder, error) ? folder : std::string();
}

// Empty when the path exists, else a message saying what is missing. The folder is worked out
// again here because CorpusFolder returns nothing when it is absent.
std::string MissingCorpus(const std::string& path)
{
    std::error_code error;
    if (!path.empty() && std::filesystem::exists(path, error))
        return {};
    const char* override = std::getenv("CORVALEN_CORPUS");
    const std::string folder = override && *override ? override : CORVALEN_CORPUS_DIR;
    return "the corpus of real documents is missing: " +
           (path.empty() ? "no folder " + folder : "no " + path) +
           " (it is kept in the repository under tests/corpus; CORVALEN_CORPUS names another folder)";
}

// A file that cannot be opened reads as empty, without an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace files
