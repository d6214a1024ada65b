/*
 * Drives the document loader with small files and memory blocks and checks what comes back: the
 * document, the format and result written into the opening options, and the message boxes shown.
 * Most tests write their bytes into the test's folder, load them through LoadFile or LoadDocument,
 * then compare the text, state flags and recorded boxes. Answers to questions are queued before
 * the load, because the loader asks while it runs. Some tests change process-wide settings such as
 * option flags, the default zoom or the read window's capacity, and these have to be set before
 * the load that reads them.
 */
#include "tests/files/FilesTestSupport.h"

#include "files/Loader.h"
#include "files/ReadWindow.h"
#include "files/ZipProbe.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"

#include "platform/settings/OptionRecords.h"
#include "platform/system/TempFiles.h"

#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "model/ContentStream.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace files;
using namespace model;

namespace {

// Adds loading by path to the fixture. The documents it returns belong to the fixture and live
// until the test ends, so a loaded one goes on holding its file for the rest of the test.
class LoaderTest : public TFilesTest {
protected:
    /// Loads a file with a format code (detection by default).
    TDoc* LoadFile(const std::u16string& path, DocFormat format, bool& loaded,
                   TDocOpeningOptions* out = nullptr)
    {
        // The source is left at its default, which reads the file named by FileName.
        TDocOpeningOptions options;
        options.FileName = path;
        options.Format = format;
        TDoc* doc = Load(options, &loaded);
        // Copied after the load, because the loader writes its findings into the options: Detect
        // goes in, and Rtf, PlainText or None comes out in Format.
        if (out)
            *out = options;
        return doc;
    }
};

// Low byte first, as ZIP stores its numbers: 0x1234 is written as 34 12.
void PutU16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

// The low half goes first, so 0x04034B50 comes out as the bytes 50 4B 03 04, the "PK" signature of
// a ZIP entry.
void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, uint16_t(v & 0xFFFF));
    PutU16(out, uint16_t(v >> 16));
}

/// A ZIP archive of stored entries.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Entries go to one string and their directory records to another, because the format wants
    // all the records together after the last entry. One entry "a.txt" holding "a" gives 36 bytes
    // of entry, 51 of directory and 22 of end record, so cutting the archive to 40 bytes leaves
    // the entry and just the first signature of the directory.
    std::string zip, directory;
    for (const auto& [name, data] : entries) {
        // Taken before the entry's header is written: the directory record must point at the
        // header, not at the data behind it.
        const uint32_t offset = uint32_t(zip.size());
        const uint32_t crc = host::Crc32(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        PutU32(zip, 0x04034B50);
        PutU16(zip, 20);
        PutU16(zip, 0);
        PutU16(zip, 0);
        PutU32(zip, 0);
        PutU32(zip, crc);
        // Both sizes are the same because the entry is stored, not compressed (method 0 above).
        PutU32(zip, uint32_t(data.size()));
        PutU32(zip, uint32_t(data.size()));
        PutU16(zip, uint16_t(name.size()));
        PutU16(zip, 0);
        zip += name + data;
        PutU32(directory, 0x02014B50);
        PutU16(directory, 20);
        PutU16(directory, 20);
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU32(directory, 0);
        PutU32(directory, crc);
        PutU32(directory, uint32_t(data.size()));
        PutU32(directory, uint32_t(data.size()));
        PutU16(directory, uint16_t(name.size()));
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU16(directory, 0);
        PutU32(directory, 0);
        PutU32(directory, offset);
        directory += name;
    }
    // The directory's position must be read before the directory is appended, since the end record
    // needs the offset of its first byte.
    const uint32_t start = uint32_t(zip.size());
    zip += directory;
    PutU32(zip, 0x06054B50);
    PutU16(zip, 0);
    PutU16(zip, 0);
    PutU16(zip, uint16_t(entries.size()));
    PutU16(zip, uint16_t(entries.size()));
    PutU32(zip, uint32_t(directory.size()));
    PutU32(zip, start);
    PutU16(zip, 0);
    return zip;
}

} // namespace

// Writes each byte pattern to a file, loads it with detection on, and checks the format reported,
// whether the load succeeded and what the user was asked or told. A format can be recognised and
// the load still fail, so the two are checked apart.
TEST_F(LoaderTest, DetectsFormatsBySignature)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        // The value left in the options after the load. A recognised package keeps its format
        // although its load fails; refused bytes give None.
        DocFormat Format;
        bool Loads;
        /// Encrypted files ask for their password first; cancelling it shows nothing more.
        bool AsksPassword = false;
        /// The message when the file is refused ("%s" the file's name); the reader's failure without one.
        const char* Refusal = nullptr;
    };
    // Ten bytes long, so 49 more make 59, the shortest file taken as encrypted, and 48 more make
    // 58, which is reported as damaged.
    const std::string cod = "987D Ttcad";
    const char* damaged = "Le fichier \"%s\" est un document COD crypté endommagé : il est trop court pour "
                          "contenir un document.";
    const char* notAFormat = "Le fichier \"%s\" n'est pas dans un format que Corvalen sait lire.";
    // The lengths and cuts sit on the limits they test. The OpenDocument package loses 38 bytes,
    // the 30-byte header and the 8-byte name of its first entry, so it begins with the media type
    // itself while its directory is still whole. The refused bytes with NULs have them at even and
    // odd positions, which neither byte order of 16-bit text explains; "o", "u", "i" have them at
    // odd positions only and are read as text.
    const TCase cases[] = {
        {"five bytes of RTF are text", "{\\rtf", DocFormat::PlainText, true},
        {"six bytes are RTF", "{\\rtf}", DocFormat::Rtf, true},
        {"59 bytes with the signature are encrypted", cod + std::string(49, 'x'), DocFormat::EncryptedRtf,
         false, true},
        // Bytes that bear the signature are never shown as text.
        {"58 bytes are a damaged encrypted file", cod + std::string(48, 'x'), DocFormat::None, false, false,
         damaged},
        {"the signature alone", cod, DocFormat::None, false, false, damaged},
        {"a ZIP without either entry is refused", MakeZip({{"a.txt", "a"}}), DocFormat::Docx, false},
        {"a ZIP without a directory is refused", MakeZip({{"a.txt", "a"}}).substr(0, 40), DocFormat::Docx,
         false},
        {"a DOCX package", MakeZip({{"[Content_Types].xml", "<x document.main/>"}}), DocFormat::Docx, false},
        {"an OpenDocument package", MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"}}),
         DocFormat::Odt, false},
        {"a compound file is a Word document",
         std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'), DocFormat::Doc, false},
        // A damaged package whose directory reads is opened as its kind.
        {"a DOCX package whose first signature is zeroed",
         std::string(4, '\0') + MakeZip({{"[Content_Types].xml", "<x document.main/>"}}).substr(4),
         DocFormat::Docx, false},
        {"a DOCX package behind a web page",
         "<html>Erreur</html>\r\n" + MakeZip({{"[Content_Types].xml", "<x document.main/>"}}),
         DocFormat::Docx, false},
        {"an OpenDocument package whose start is cut",
         MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<x/>"}})
             .substr(38),
         DocFormat::Odt, false},
        // Bytes that are no text are refused, never shown.
        {"NULs on both sides of their pairs", std::string("ab\0\0cd\0e\0", 9), DocFormat::None, false, false,
         notAFormat},
        {"a ZIP record behind text", "texte PK\x01\x02 suite", DocFormat::None, false, false, notAFormat},
        {"16-bit text without its mark", std::string("o\0u\0i\0", 6), DocFormat::PlainText, true},
    };
    // Never passed to the loader, which reaches it once it is constructed. No password is queued,
    // so the password question is counted in OpenQuestions and then cancelled.
    TFakeFileDialogs dialogs;
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        dialogs.OpenQuestions = 0;
        bool loaded = false;
        // Fresh for each case, since a load changes them.
        TDocOpeningOptions options;
        // Each file has a name of its own: a loaded document holds its file.
        const std::string name = "detect" + std::to_string(++n);
        LoadFile(WriteFile(name, c.Bytes), DocFormat::Detect, loaded, &options);
        EXPECT_EQ(options.Format, c.Format);
        EXPECT_EQ(loaded, c.Loads);
        EXPECT_EQ(dialogs.OpenQuestions, c.AsksPassword ? 1 : 0);
        // Cancelling is the user's own choice, so no box may follow it.
        if (c.AsksPassword) {
            EXPECT_TRUE(Boxes.Texts.empty());
        } else if (!c.Loads) {
            // A reader that is not there fails with the loader's message; nothing is read as text.
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            std::string expected = c.Refusal ? c.Refusal
                                             : "Une erreur s'est produite lors de l'ouverture du "
                                               "document \"%s\".";
            // Relies on each message having a "%s": without one, find gives npos and replace
            // throws.
            expected.replace(expected.find("%s"), 2, name);
            EXPECT_EQ(Boxes.Texts[0], expected);
        }
    }
}

// Compares a fragment of the returned status, not the box shown to the user. LoadDocument is
// called directly because the status is what is being tested.
TEST_F(LoaderTest, AFailedLoadSaysWhy)
{
    // Each case fails the load; the status says why in a few words while the user sees the
    // loader's message (or none after a refusal of their own).
    struct TCase {
        const char* Name;
        std::string Bytes;
        DocFormat Format;
        /// Where the status's reason must say why.
        const char* Reason;
        // Hands the bytes over as a memory block instead of writing a file.
        bool FromMemory = false;
        // Names a file in the test's folder without creating it.
        bool WriteNoFile = false;
    };
    const std::string cod = "987D Ttcad";
    const TCase cases[] = {
        {"a missing file", "", DocFormat::Detect, "could not be opened", false, true},
        {"RTF opened as DOC, detection declined", "{\\rtf1 texte\\par}", DocFormat::Doc, "not in the format"},
        {"encrypted bytes from memory", cod + std::string(60, 'x'), DocFormat::EncryptedRtf,
         "only from a file", true},
        {"an encrypted file cut before its check value", cod + std::string(48, 'x'), DocFormat::Detect,
         "too short"},
        {"an encrypted file whose password is wrong", cod + std::string(200, 'x'), DocFormat::Detect,
         "password is wrong"},
        {"an encrypted file whose password is not given", cod + std::string(200, 'y'), DocFormat::Detect,
         "no password"},
        {"text whose encoding the user refuses", "caf\xE9 cr\xE8me", DocFormat::Detect, "encoding"},
        {"a ZIP cut before its directory", MakeZip({{"a.txt", "a"}}).substr(0, 40), DocFormat::Detect,
         "reader"},
    };
    TFakeFileDialogs dialogs;
    // Cancels the question about the text's encoding, which makes the load of the accented text
    // fail.
    dialogs.EncodingAnswer = -1;
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The password is picked by the case's name: the one containing "wrong" gets "pw", the
        // others get an empty queue, which cancels. Renaming a case can therefore change what it
        // tests.
        dialogs.Passwords = std::string_view(c.Name).find("wrong") != std::string_view::npos
                                ? std::vector<std::string>{"pw"}
                                : std::vector<std::string>{};
        // Assigned, not appended, so that an answer left over from one case can't reach the next.
        // No is what declines detection in the case of RTF opened as DOC.
        Boxes.Answers = {platform::ModalResult::No};
        TDocOpeningOptions options;
        if (c.FromMemory) {
            InitMemoryOpeningOptions(options, c.Bytes.data(), c.Bytes.size());
        } else {
            const std::string name = "why" + std::to_string(++n);
            options.FileName = c.WriteNoFile ? Folder() + host::Utf8ToUtf16(name) : WriteFile(name, c.Bytes);
        }
        // Must come after InitMemoryOpeningOptions, which sets the options up for reading RTF and
        // would otherwise replace the case's format.
        options.Format = c.Format;
        TDoc* doc = CreateDocWithoutWindow();
        const host::TStatus status = LoadDocument(*doc, options);
        // Destroyed before the assertions: a failing ASSERT leaves the function at once, and this
        // document is not one the fixture keeps.
        DestroyDocument(doc);
        ASSERT_FALSE(status.IsOk());
        EXPECT_FALSE(status.Error().Message.empty());
        EXPECT_NE(status.Error().Message.find(c.Reason), std::string::npos) << status.Error().Message;
    }
}

// Loads files that are whole, cut, carrying tracked changes or misnamed, and checks the text kept,
// the OpenedWithLosses flag and the message. The flag and the message are separate: text named as
// RTF is marked without a word to the user.
TEST_F(LoaderTest, AFileReadWithLossesIsMarkedAndTheUserToldOnce)
{
    // A file read with parts left out, with its tracked changes accepted, or named as another format
    // and read as plain text is marked: Save does not write over it. The user hears of the losses once.
    struct TCase {
        const char* Name;
        // The extension matters here: the same five bytes are marked as "court.rtf" and not as
        // "court.txt". The names also differ because a loaded document holds its file.
        const char* FileName;
        std::string Bytes;
        // Paragraphs joined by "|", so "debut|fin" means the text after the last complete
        // paragraph was kept as a paragraph of its own.
        std::u16string Text;
        bool Marked;
        /// The message, "%s" the file's name; nullptr for none.
        const char* Told = nullptr;
    };
    const char* accepted = "Les modifications suivies de ce document ont été acceptées à l'ouverture.";
    const TCase cases[] = {
        {"a sound RTF file", "sain.rtf", "{\\rtf1 texte\\par}", u"texte", false},
        {"an RTF file cut inside a group", "coupe.rtf", "{\\rtf1 debut\\par {\\b fin", u"debut|fin", true,
         "Le document \"%s\" a été ouvert, mais une partie de son contenu a été laissée de côté : la fin du "
         "document, qui manque dans le fichier coupé."},
        {"a tracked deletion", "efface.rtf", "{\\rtf1 garde{\\deleted  efface}\\par}", u"garde", true,
         accepted},
        {"a tracked insertion", "ajout.rtf", "{\\rtf1 garde{\\revised  ajout}\\par}", u"garde ajout", true,
         accepted},
        {"a deletion undone", "rien.rtf", "{\\rtf1 garde{\\deleted0  tout}\\par}", u"garde tout", false},
        {"a cut file with tracked changes", "les-deux.rtf", "{\\rtf1 garde{\\deleted  efface}\\par {\\b fin",
         u"garde|fin", true,
         "Le document \"%s\" a été ouvert, mais une partie de son contenu a été laissée de côté : la fin du "
         "document, qui manque dans le fichier coupé.\r\rLes modifications suivies de ce document ont été "
         "acceptées à l'ouverture."},
        {"text named as RTF", "court.rtf", "{\\rtf", u"{\\rtf", true},
        {"text named as text", "court.txt", "{\\rtf", u"{\\rtf", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        bool loaded = false;
        TDoc* doc = LoadFile(WriteFile(c.FileName, c.Bytes), DocFormat::Detect, loaded);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(StoryText(*doc, TStory::Main), c.Text);
        EXPECT_EQ(doc->GetStateFlag(TStateFlag::OpenedWithLosses), c.Marked);
        if (!c.Told) {
            // Reading the first text is harmless when there is none: the part after << runs only
            // when the check has failed, and then there is at least one.
            EXPECT_TRUE(Boxes.Texts.empty()) << Boxes.Texts[0];
            continue;
        }
        std::string expected = c.Told;
        // The message about tracked changes names no file, so the replacement has to be skipped
        // when there is no "%s".
        if (const size_t name = expected.find("%s"); name != std::string::npos)
            expected.replace(name, 2, c.FileName);
        // Compares the whole list, so a second box fails the test. A cut file with tracked changes
        // gets both messages in one box, separated by two carriage returns.
        EXPECT_EQ(Boxes.Texts, std::vector<std::string>{expected});
    }
    // Content from memory (a paste) has no file to keep: its tracked changes are accepted silently.
    Boxes.Texts.clear();
    TDoc* pasted = LoadRtf("{\\rtf1 garde{\\deleted  efface}\\par}");
    ASSERT_TRUE(pasted);
    EXPECT_EQ(StoryText(*pasted, TStory::Main), u"garde");
    EXPECT_FALSE(pasted->GetStateFlag(TStateFlag::OpenedWithLosses));
    EXPECT_TRUE(Boxes.Texts.empty());
}

// Looks entries up by name in an archive held in memory, with a size cap and with the archive cut
// short.
TEST_F(LoaderTest, ZipEntriesAreReadAloneAndCapped)
{
    const std::string zip = MakeZip({{"a", "premier"}, {"mimetype", "xyz"}});
    TRandomSource source;
    // The source points into the string and keeps no copy here, so the string must stay unchanged
    // while the source is used.
    source.Block = reinterpret_cast<const uint8_t*>(zip.data());
    source.Size = zip.size();
    EXPECT_EQ(ReadZipEntry(source, "mimetype"), "xyz");
    // "premier" has 7 bytes and the cap is 3: an entry over the cap gives nothing, not its first 3
    // bytes.
    EXPECT_EQ(ReadZipEntry(source, "a", 3), std::nullopt);
    EXPECT_EQ(ReadZipEntry(source, "b"), std::nullopt);
    // The archive has 202 bytes, with the directory at 79 and the end record at 180. The cuts run
    // from 0 to 196, so each one damages the end record. From 84 on, the bytes of "mimetype" are
    // all present and the entry must still not be found.
    for (size_t cut = 0; cut < zip.size(); cut += 7) {
        source.Size = cut;
        EXPECT_EQ(ReadZipEntry(source, "mimetype"), std::nullopt);
    }
}

// Opens an RTF file as DOC three times: the user declines detection, then accepts it, then the
// document itself forbids the question.
TEST_F(LoaderTest, AskedFormatThatDoesNotMatchAsksFirst)
{
    const std::u16string path = WriteFile("a.rtf", "{\\rtf1 texte\\par}");
    Boxes.Answers = {platform::ModalResult::No};
    // Starts as true so that the check below proves the load reported its failure.
    bool loaded = true;
    TDocOpeningOptions options;
    LoadFile(path, DocFormat::Doc, loaded, &options);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(options.Format, DocFormat::None);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "Le fichier \"a.rtf\" n'est pas un fichier valide de format \"Document MS Word DOC\". "
              "Voulez-vous que Corvalen essaie de détecter le format réel de ce fichier ?");

    // The same path can be used again, because the refused load left no document holding it.
    Boxes.Answers = {platform::ModalResult::Yes};
    TDoc* doc = LoadFile(path, DocFormat::Doc, loaded, &options);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(options.Format, DocFormat::Rtf);
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"texte");

    // A document that asks no questions abandons at once.
    TDoc* quiet = CreateDocWithoutWindow();
    // Set before the load, which looks at it instead of showing the question. The outcome is that
    // of a declined question, format None, but with no box.
    quiet->SetStateFlag(TStateFlag::NoFormatQuestions, true);
    Boxes.Texts.clear();
    TDocOpeningOptions again;
    again.FileName = WriteFile("b.rtf", "{\\rtf1 texte\\par}");
    again.Format = DocFormat::Doc;
    EXPECT_FALSE(LoadDocument(*quiet, again));
    EXPECT_EQ(again.Format, DocFormat::None);
    EXPECT_TRUE(Boxes.Texts.empty());
    // The fixture tracks only the documents made by its own loading methods, so one created here
    // has to be destroyed here.
    DestroyDocument(quiet);
}

// Detection applies to files only. A memory block given as Detect is read as plain text, so the
// RTF source itself becomes the document's text.
TEST_F(LoaderTest, MemoryBlocksAreReadInTheFormatGiven)
{
    const std::string rtf = "{\\rtf1 x}";
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    options.Format = DocFormat::Detect;
    bool loaded = false;
    TDoc* doc = Load(options, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"{\\rtf1 x}");

    // Ciphertext never comes from memory.
    InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    // The previous load has changed these options, so they are set up anew before the format is
    // put in.
    options.Format = DocFormat::EncryptedRtf;
    Load(options, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(options.Format, DocFormat::None);
}

// Puts a lock on the file as another program would, then loads it twice: declining the copy fails
// the load, and accepting it reads the text from a temporary copy.
TEST_F(LoaderTest, AFileInUseIsCopiedWhenTheUserAgrees)
{
    const std::u16string path = WriteFile("verrou.rtf", "{\\rtf1 pris\\par}");
    // Opened for writing because a write lock needs a descriptor that can write.
    const int holder = ::open(host::Utf16ToUtf8(path).c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    // Zeroed fields mean start 0 and length 0 from the beginning of the file, which locks all of
    // it. The process field must also be 0 for this kind of lock.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    // An open-file-description lock belongs to this descriptor, not to the process. An ordinary
    // process lock would not conflict with the loader's own open, since both run in the same
    // process.
    ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);

    Boxes.Answers = {platform::ModalResult::No};
    bool loaded = true;
    LoadFile(path, DocFormat::Detect, loaded);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(
        Boxes.Texts[0],
        "Le fichier \"verrou.rtf\" est en cours d'utilisation par une autre application. Faire une copie ?");

    Boxes.Answers = {platform::ModalResult::Yes};
    TDoc* doc = LoadFile(path, DocFormat::Detect, loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"pris");
    EXPECT_TRUE(doc->GetStateFlag(TStateFlag::OpenedFromCopy));
    // The document was read from the copy, so it holds no handle, neither on the locked file nor
    // on the copy.
    EXPECT_EQ(doc->FileHandle, -1);
    // The copy is gone once the load is over.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(host::Utf16ToUtf8(platform::GetTempFolder()), error))
        EXPECT_FALSE(entry.path().filename().string().starts_with("~Crv")) << entry.path();
    ::close(holder);
}

// The counterpart of the locked file above: once loaded normally, the document keeps its file open
// and locked while it lives.
TEST_F(LoaderTest, AnEditedDocumentHoldsItsFile)
{
    const std::u16string path = WriteFile("garde.rtf", "{\\rtf1 a\\par}");
    bool loaded = false;
    TDoc* doc = LoadFile(path, DocFormat::Detect, loaded);
    ASSERT_TRUE(loaded);
    ASSERT_GE(doc->FileHandle, 0);
    EXPECT_EQ(doc->FileName, path);
    const int other = ::open(host::Utf16ToUtf8(path).c_str(), O_RDWR);
    struct flock lock {};
    // A write lock conflicts with a read lock as well as with a write lock, so the attempt below
    // is refused whichever of them the document holds.
    lock.l_type = F_WRLCK;
    EXPECT_NE(::fcntl(other, F_OFD_SETLK, &lock), 0);
    ::close(other);
}

TEST_F(LoaderTest, OnlyRegularFilesAreOpened)
{
    // Opening a FIFO for reading normally waits until something opens it for writing. Nothing does
    // here, so a loader that opened it that way would hang instead of failing.
    const std::string fifo = host::Utf16ToUtf8(Folder()) + "tube.rtf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Boxes.Answers = {platform::ModalResult::Cancel};
    bool loaded = true;
    LoadFile(host::Utf8ToUtf16(fifo), DocFormat::Detect, loaded);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], "Impossible d'ouvrir le fichier \"tube.rtf\".");
}

TEST_F(LoaderTest, AFileThatMayNotBeReadIsNotSaidToBeMissing)
{
    // Loads a path that must fail and returns the single message shown. With no message or several
    // it returns a fixed text that matches neither expected sentence, so the comparison fails
    // readably.
    const auto loadFails = [&](const std::u16string& path) {
        Boxes.Texts.clear();
        Boxes.Answers = {platform::ModalResult::Cancel};
        bool loaded = true;
        LoadFile(path, DocFormat::Detect, loaded);
        EXPECT_FALSE(loaded);
        return Boxes.Texts.size() == 1 ? Boxes.Texts[0] : std::string("(not one message)");
    };
    EXPECT_EQ(loadFails(Folder() + u"absent.rtf"), "Impossible d'ouvrir le fichier \"absent.rtf\".");

    const std::u16string path = WriteFile("interdit.rtf", "{\\rtf1 secret\\par}");
    ASSERT_EQ(::chmod(host::Utf16ToUtf8(path).c_str(), 0), 0);
    // The superuser reads every file: the test reads as nobody for its time.
    const uid_t user = ::geteuid();
    if (user == 0 && ::seteuid(65534) != 0)
        GTEST_SKIP() << "cannot read as another user";
    // Its destructor runs on each way out of the test, including the returns made by GTEST_SKIP,
    // so the superuser's rights are back before TearDown and the tests that follow. For any other
    // user it does nothing.
    const struct TRestoreUser {
        uid_t User;
        ~TRestoreUser()
        {
            if (User == 0)
                (void)::seteuid(0);
        }
    } restore{user};
    if (::access(host::Utf16ToUtf8(path).c_str(), R_OK) == 0)
        GTEST_SKIP() << "the file can be read all the same";
    EXPECT_EQ(loadFails(path),
              "Impossible de lire le fichier \"interdit.rtf\" : vous n'avez pas l'autorisation d'y accéder.");
}

// Reads the same RTF from memory and through a file window of only 64 bytes, and expects the same
// document. The memory load is the reference.
TEST_F(LoaderTest, ASmallWindowReadsWhatMemoryReads)
{
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red1\\green2\\blue3;}";
    // Each repeat is 98 or 99 bytes long, which is no multiple of 64, so the window's edges fall
    // at a different place in successive repeats: inside control words, escapes, groups or plain
    // text.
    for (int i = 0; i < 40; ++i)
        rtf += "\\pard\\qj{\\b gras}\\'e9t\\'e9 {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}} \\u8364? "
               "{\\*\\bkmkstart m" +
               std::to_string(i) + "}mot\\par ";
    rtf += "}";
    TDoc* memory = LoadRtf(rtf);
    ASSERT_TRUE(memory);
    TReadWindow::SetCapacityForTests(64);
    bool loaded = false;
    TDoc* file = LoadFile(WriteFile("fenetre.rtf", rtf), DocFormat::Detect, loaded);
    // Reset before the assertions, because a failing one would leave the function and the capacity
    // of 64 would stay for later tests.
    TReadWindow::SetCapacityForTests(0);
    ASSERT_TRUE(loaded);
    // Has to stop the test on a difference, since the loop uses the same index in both documents.
    ASSERT_EQ(file->ParagraphCount(), memory->ParagraphCount());
    for (int32_t p = 0; p < memory->ParagraphCount(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(ParagraphText(*file, p), ParagraphText(*memory, p));
        // Content sizes are compared too, as content that the plain text does not show could
        // differ while the texts agree.
        EXPECT_EQ(file->Paragraph(p)->Content().Size(), memory->Paragraph(p)->Content().Size());
    }
}

// The text ends without "\par", so the loader has to end the last paragraph itself. For content to
// be inserted elsewhere it must leave that paragraph open.
TEST_F(LoaderTest, TheLastParagraphIsClosedUnlessContentIsInserted)
{
    TDoc* doc = LoadRtf("{\\rtf1 un\\par deux}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->StoryParagraphCount(TStory::Main), 2);
    EXPECT_EQ(doc->Paragraph(1)->GetEndChar(), SpecialChar::ParagraphEnd);

    const std::string rtf = "{\\rtf1 un\\par deux}";
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    TDoc* insertion = CreateDocWithoutWindow();
    // Set before LoadDocument, which decides at the end of the load whether to close the last
    // paragraph.
    insertion->SetStateFlag(TStateFlag::LoadingForInsertion, true);
    ASSERT_TRUE(LoadDocument(*insertion, options));
    EXPECT_EQ(options.Result, 1);
    EXPECT_NE(insertion->Paragraph(1)->GetEndChar(), SpecialChar::ParagraphEnd);
    DestroyDocument(insertion);
}

TEST_F(LoaderTest, ASectionBreakEndingTheTextOpensNoEmptySection)
{
    struct TCase {
        const char* Name;
        std::string Rtf;
        int32_t Sections;
        // A trailing "|" stands for an empty last paragraph. "un|deux|" is three paragraphs in one
        // section; "un|deux||" has a fourth, the empty one in the section that was kept.
        std::u16string Text;
    };
    const TCase cases[] = {
        // The paragraph "\\par \\sect" makes stays, without its section end.
        {"a break after the last paragraph", "{\\rtf1 un\\par deux\\par \\sect}", 1, u"un|deux|"},
        {"character words after it", "{\\rtf1 un\\par deux\\par \\sect\\b\\i}", 1, u"un|deux|"},
        // Section words after the break mean the section (another program lays out its page).
        {"the new section's words after it", "{\\rtf1 un\\par deux\\par \\sect\\sectd\\sbkodd\\b}", 2,
         u"un|deux||"},
        {"text after the break", "{\\rtf1 un\\par \\sect deux\\par}", 2, u"un||deux"},
        {"a header of the new section keeps it", "{\\rtf1 un\\par \\sect\\sectd{\\header en-t\\'eate\\par}}",
         2, u"un||"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Sections().Count(), c.Sections);
        EXPECT_EQ(StoryText(*doc, TStory::Main), c.Text);
        // Whether or not the last section was dropped, the story must still end in a closed
        // paragraph.
        const int32_t last = doc->LastParagraphOfStory(TStory::Main);
        EXPECT_EQ(doc->Paragraph(last)->GetEndChar(), SpecialChar::ParagraphEnd);
    }
}

TEST_F(LoaderTest, CaretPositionRecordedInTheFile)
{
    const std::string rtf = "{\\rtf1{\\info\\dskparnr1\\dskcharnr50}un\\par deux\\par}";
    // The option is shared by the whole process and read during the load, so it is set first and
    // cleared by hand before the second load, which must then ignore the recorded place.
    platform::LoadSaveOptions().Flags |= platform::LoadSaveFlags::RememberCaretPlace;
    TDoc* doc = LoadRtf(rtf);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Settings.StoredCaretParagraph, 1);
    EXPECT_EQ(doc->Settings.StoredCaretOffset, 4); // clamped before the paragraph mark
    platform::LoadSaveOptions().Flags &= ~platform::LoadSaveFlags::RememberCaretPlace;
    doc = LoadRtf(rtf);
    EXPECT_EQ(doc->Settings.StoredCaretParagraph, 0);
}

// Loads the same RTF, with a zoom of 120 and a recorded caret, into documents that have a window,
// while the default zoom of the options varies.
TEST_F(LoaderTest, ADocumentWithAWindowTakesTheDefaultZoomAndItsCaret)
{
    // Must exist before CreateDocWithWindow, so that the documents can be given windows.
    TFakeWindowFactory windows;
    const std::string rtf = "{\\rtf1\\viewscale120{\\info\\dskparnr1\\dskcharnr2}un\\par deux\\par}";
    struct TCase {
        const char* Name;
        // 0 and 5 leave the file's 120 in place, 150 replaces it, and -2 selects the text-width
        // mode instead of a percentage.
        int32_t DefZoom;
        int32_t Zoom;
        TZoomMode Mode;
    };
    const TCase cases[] = {
        {"the file's zoom", 0, 120, TZoomMode::None},
        {"values 1 to 9 are none", 5, 120, TZoomMode::None},
        {"a zoom of the options", 150, 150, TZoomMode::None},
        {"a zoom mode of the options", -2, 0, TZoomMode::TextWidth},
    };
    platform::LoadSaveOptions().Flags |= platform::LoadSaveFlags::RememberCaretPlace;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        platform::ViewOptions().DefZoom = c.DefZoom;
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        TDoc* doc = CreateDocWithWindow();
        ASSERT_TRUE(doc->Window());
        ASSERT_TRUE(LoadDocument(*doc, options));
        EXPECT_EQ(doc->View().GetZoomMode(), c.Mode);
        // In a zoom mode the percentage is not checked, so the 0 in the last case's Zoom column is
        // only a filler.
        if (c.Mode == TZoomMode::None) {
            EXPECT_EQ(doc->View().Zoom(), c.Zoom);
        }
        // The file records paragraph 1, character 2, which puts the caret in the middle of "deux".
        EXPECT_EQ(doc->Select().Caret.Paragraph, 1);
        EXPECT_EQ(doc->Select().Caret.Offset, 2);
        EXPECT_GE(Editing.Renumbered, 1);
        DestroyDocument(doc);
    }
    // The default zoom is process-wide and would otherwise carry over into the next tests.
    platform::ViewOptions().DefZoom = 0;
}

/// The format template the shell gives: a file read as a template, each one given released once.
class TFileTemplates : public editing::TDocumentTemplates {
public:
    // Installed for the object's lifetime: the loader finds it through the editing services, so it
    // has to be created before the load and outlive it.
    explicit TFileTemplates(std::u16string path) : m_path(std::move(path))
    {
        editing::Services().Install(this);
    }
    ~TFileTemplates() override { editing::Services().Uninstall(this); }
    TDoc* OpenFormatTemplate(TDoc&) override
    {
        TDoc* doc = CreateDocWithoutWindow();
        // Must be set before the load. It keeps a text file that serves as the template from
        // asking for a template in turn, which would call this method again without end.
        doc->SetStateFlag(TStateFlag::LoadingTemplate, true);
        TDocOpeningOptions options;
        options.FileName = m_path;
        if (!LoadDocument(*doc, options).IsOk()) {
            // On failure the caller gets nullptr and will never release the document, so it is
            // destroyed here.
            DestroyDocument(doc);
            return nullptr;
        }
        // Counts only the documents handed out, so that Opened and Released are equal when each
        // one was given back.
        ++Opened;
        return doc;
    }
    TDoc* OpenTemplate(TDoc&, std::u16string_view) override { return nullptr; }
    // Ends the life of a document given by OpenFormatTemplate; the caller must not use it
    // afterwards.
    void ReleaseTemplate(TDoc* doc) override
    {
        ++Released;
        DestroyDocument(doc);
    }
    int Opened = 0;
    int Released = 0;

private:
    std::u16string m_path;
};

// Loads a text file while a template is installed: the style names and the zoom must come from the
// template, the text from the file alone.
TEST_F(LoaderTest, PlainTextTakesItsTemplatesStyles)
{
    TFileTemplates templates(WriteFile(
        "Brouillon.rtf", "{\\rtf1\\viewscale90{\\stylesheet{\\s0\\f0 Normal;}{\\s1 Mod\\'e8le;}}\\par}"));
    bool loaded = false;
    TDocOpeningOptions options;
    // Mixes "\r\n" and "\n", both of which end a paragraph, with a tab and a form feed, which stay
    // inside theirs. The form feed becomes the special character 8 in the expected text.
    TDoc* doc = LoadFile(WriteFile("notes.txt", "premi\xC3\xA8re ligne\r\n\tseconde\fpage\n"),
                         DocFormat::Detect, loaded, &options);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(options.Format, DocFormat::PlainText);
    EXPECT_GE(doc->Styles().IndexOfName(u"Modèle"), 0);
    // Plain text records no zoom, so 90 can only be the template's.
    EXPECT_EQ(doc->View().Zoom(), 90);
    // The empty line after the last line end stays, so that a save writes it back.
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"première ligne|\u0009seconde\u0008page|");
    EXPECT_EQ(doc->PlainTextEncoding, 0);
    // One load asks for one template and gives it back, so its styles must have been taken over
    // before the release.
    EXPECT_EQ(templates.Opened, 1);
    EXPECT_EQ(templates.Released, 1);
}

// A text file used as the text template is read without a template of its own: no endless
// reading of the template into itself.
TEST_F(LoaderTest, ATextTemplateIsReadWithoutATemplate)
{
    TFileTemplates templates(WriteFile("Modele.txt", "mod\xC3\xA8le\r\n"));
    bool loaded = false;
    LoadFile(WriteFile("notes.txt", "texte\r\n"), DocFormat::Detect, loaded);
    ASSERT_TRUE(loaded);
    // Exactly one: a template that asked for its own template would raise the count or never
    // finish loading.
    EXPECT_EQ(templates.Opened, 1);
    EXPECT_EQ(templates.Released, 1);
}
