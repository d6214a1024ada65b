/*
 * Pins the encrypted document format from both ends: fixed byte strings for the cipher, the keyed
 * hash and a whole file, and round trips through the real save and load. SaveEncrypted writes a
 * document that already carries its password, and Open loads it back, the loader turning to the
 * fake dialogs when it has no password that fits. The tests steer this by queueing
 * Dialogs.Passwords and Boxes.Answers, then count the questions and the message boxes. Remembered
 * and preview passwords outlive a document, so the fixture forgets both around its tests.
 */
#include "tests/files/DocComparer.h"
#include "tests/files/FilesTestSupport.h"

#include "files/EncryptedFormat.h"
#include "files/Encryption.h"
#include "files/Save.h"
#include "files/SaveCommands.h"

#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "model/DocServices.h"
#include "model/TDoc.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace files;
using namespace model;

namespace {

// Two lower-case digits a byte, high half first: 0xA0 becomes "a0", and the result is twice as
// long as the input.
std::string Hex(const uint8_t* bytes, size_t count)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += Digits[bytes[i] >> 4];
        out += Digits[bytes[i] & 15];
    }
    return out;
}

std::string Hex(const TKey16& key)
{
    return Hex(key.data(), key.size());
}

TKey16 Hash(std::string_view text)
{
    return GetEncryptionManager().KeyedHash(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

class EncryptionTest : public TFilesTest {
protected:
    void SetUp() override
    {
        TFilesTest::SetUp();
        ForgetPreviewPassword();
        ForgetRememberedPassword();
    }
    void TearDown() override
    {
        // Forgotten again here so that a later test outside this fixture does not start with a
        // password left behind.
        ForgetPreviewPassword();
        ForgetRememberedPassword();
        TFilesTest::TearDown();
    }
    /// Saves a small document as an encrypted file under the password.
    std::string SaveEncrypted(const std::string& name, std::string_view password)
    {
        // The name, the password in the form EncipherForMemory gives it, and the format are all
        // set before SaveDocument, which is handed no password of its own. The document belongs to
        // the base fixture, which destroys it in TearDown.
        TDoc* doc = LoadRtf("{\\rtf1 secret text\\par}");
        EXPECT_TRUE(doc);
        doc->FileName = Folder() + host::Utf8ToUtf16(name);
        GetEncryptionManager().EncipherForMemory(password, doc->EncryptionKey);
        TDocSavingOptions options;
        InitFileSavingOptions(*doc, options);
        options.Format = DocFormat::EncryptedRtf;
        EXPECT_TRUE(SaveDocument(*doc, options).IsOk());
        return host::Utf16ToUtf8(doc->FileName);
    }
    // Returns the document even when the load failed, so a test must look at `loaded` before it
    // relies on the text.
    TDoc* Open(const std::string& path, bool* loaded)
    {
        TDocOpeningOptions options;
        options.FileName = host::Utf8ToUtf16(path);
        return Load(options, loaded);
    }
    TFakeFileDialogs Dialogs;
};

} // namespace

// A cipher that still reads its own files but produces other bytes would pass the round trips
// below; it fails here.
TEST_F(EncryptionTest, KnownAnswers)
{
    TCipherInstance cipher;
    TKey16 key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(i);
    cipher.SetKey(key);
    uint8_t stream[16];
    // The key is set once and sixteen zero bytes go in one at a time, so the row also pins how the
    // cipher's state moves on from byte to byte.
    for (uint8_t& byte : stream)
        byte = cipher.Encipher(0);
    EXPECT_EQ(Hex(stream, sizeof stream), "24b6260e0105d640efeaa41f49e32b35");
    EXPECT_EQ(Hex(Hash("")), "a66dca3fcef451ea1f2b7a3fb25dc98d");
    EXPECT_EQ(Hex(Hash("abc")), "f8ea063b080f065e75ec353c8e728338");
    EXPECT_EQ(Hex(GetEncryptionManager().PasswordKey("motdepasse")), "f076c7dce9997f7679224f4c1bdcae79");
    // The password is "été" in UTF-8, five bytes. The t is no hexadecimal digit, so it ends the
    // escape before it.
    EXPECT_EQ(Hex(GetEncryptionManager().PasswordKey("\xC3\xA9t\xC3\xA9")),
              "789b524b557882fd830364712b617582");
}

// The expected file is 71 bytes: a header of 42 (10 of signature in clear, then 32), the 13 bytes
// of payload and a trailer of 16.
TEST_F(EncryptionTest, AWholeSmallFileWithFixedSessionKeys)
{
    TEncryptionManager& cipher = GetEncryptionManager();
    TKey16 a, b;
    for (size_t i = 0; i < 16; ++i) {
        a[i] = uint8_t(0x10 + i);
        b[i] = uint8_t(0xA0 + i);
    }
    std::string file(EncryptedHeaderSize, '\0');
    // Fills the header in place, so the string must already have its full size, and keys the
    // manager for the EncryptBuffer calls that follow.
    cipher.BuildEncryptedHeaderWithKeys(reinterpret_cast<uint8_t*>(file.data()), "motdepasse", a, b);
    std::string payload = "{\\rtf1 a\\par}";
    cipher.EncryptBuffer(reinterpret_cast<uint8_t*>(payload.data()), payload.size());
    file += payload;
    // Taken after the last payload byte and before the trailer is itself enciphered: the value
    // covers the payload, and moving either call would change the last 16 bytes.
    TKey16 trailer = cipher.TrailerValue();
    cipher.EncryptBuffer(trailer.data(), trailer.size());
    file.append(reinterpret_cast<const char*>(trailer.data()), trailer.size());
    // The manager is shared, so the fixed keys are dropped before the loader uses it to open the
    // file.
    cipher.WipeKeys();
    EXPECT_EQ(file.substr(0, 10), "987D Ttcad");
    EXPECT_EQ(Hex(reinterpret_cast<const uint8_t*>(file.data()), file.size()),
              "3938374420547463616410e89a8bcc9caef27ba7f92875804065d87b5932df5ded8443c0f6192441f8d3b75f"
              "265332c4af98fe21bca71807858baa305249d247018039a7a8ede3");

    // The file opens with its password and reads the text.
    const std::u16string path = WriteFile("petit.cod", file);
    Dialogs.Passwords = {"motdepasse"};
    bool loaded = false;
    TDoc* doc = Open(host::Utf16ToUtf8(path), &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ParagraphText(*doc, 0), u"a");
}

TEST_F(EncryptionTest, OneCallAndManyCallsEncipherAlike)
{
    TEncryptionManager& cipher = GetEncryptionManager();
    TKey16 a{}, b{};
    a[0] = 1;
    b[0] = 2;
    uint8_t header[EncryptedHeaderSize];
    std::string whole(1000, 'x');
    // 7 has no common factor with 256, so the first 256 bytes already take every byte value once.
    for (size_t i = 0; i < whole.size(); ++i)
        whole[i] = char(i * 7);
    std::string pieces = whole;
    cipher.BuildEncryptedHeaderWithKeys(header, "k", a, b);
    cipher.EncryptBuffer(reinterpret_cast<uint8_t*>(whole.data()), whole.size());
    const TKey16 wholeTrailer = cipher.TrailerValue();
    // Building the header again with the same password and keys puts the cipher back to its start;
    // without it the second run would go on from the state the first one left.
    cipher.BuildEncryptedHeaderWithKeys(header, "k", a, b);
    // The pieces are 1, 2, ... 13 bytes long, then 1 again, 91 bytes a round. Ten rounds and the
    // pieces of 1 to 12 reach byte 988, so the last piece is cut from 13 to the 12 bytes left.
    for (size_t at = 0, step = 1; at < pieces.size(); at += step, step = step % 13 + 1)
        cipher.EncryptBuffer(reinterpret_cast<uint8_t*>(pieces.data()) + at,
                             std::min(step, pieces.size() - at));
    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(cipher.TrailerValue(), wholeTrailer);
    cipher.WipeKeys();
}

TEST_F(EncryptionTest, SavedFilesOpenAndEveryChangedByteIsFound)
{
    const std::string path = SaveEncrypted("doc.cod", "motdepasse");
    const std::string bytes = host::ReadFileString(path).value_or("");
    // 58 is the header of 42 and the trailer of 16: a longer file has some payload to damage.
    ASSERT_GT(bytes.size(), 58u);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The last number is the length of the password in bytes, 10 for "motdepasse" and 5 for
    // "autre".
    EXPECT_EQ(VerifyEncryptedFile(fd, bytes.size(), "motdepasse", 10), TEncryptedCheck::Valid);
    EXPECT_EQ(VerifyEncryptedFile(fd, bytes.size(), "autre", 5), TEncryptedCheck::WrongPassword);
    ::close(fd);
    // Bytes spread over the payload, and each byte of the check value (each check
    // derives the password key twice, so not every byte is tried).
    std::vector<size_t> places;
    // Starts at the first payload byte and stops before the trailer: 42, 139, 236 and so on.
    for (size_t at = EncryptedHeaderSize; at + EncryptedTrailerSize < bytes.size(); at += 97)
        places.push_back(at);
    for (size_t at = bytes.size() - EncryptedTrailerSize; at < bytes.size(); ++at)
        places.push_back(at);
    for (size_t at : places) {
        std::string changed = bytes;
        // Flipping the lowest bit makes the byte differ whatever its value was.
        changed[at] = char(changed[at] ^ 0x01);
        const std::u16string copy = WriteFile("changed.cod", changed);
        const int changedFd = ::open(host::Utf16ToUtf8(copy).c_str(), O_RDONLY);
        const TEncryptedCheck check = VerifyEncryptedFile(changedFd, changed.size(), "motdepasse", 10);
        ::close(changedFd);
        // Any result but Valid will do. The descriptor is closed by now, so leaving the test here
        // leaks nothing.
        ASSERT_NE(check, TEncryptedCheck::Valid) << "byte " << at;
    }
    Dialogs.Passwords = {"motdepasse"};
    bool loaded = false;
    TDoc* doc = Open(path, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ParagraphText(*doc, 0), u"secret text");
}

TEST_F(EncryptionTest, ADocumentSurvivesTheCompactFormOfEncryptedFiles)
{
    // One short text mixes what a compact writing could lose: a font, accented letters, bold
    // inside a word run, a centred paragraph, a character outside the Western code page (1046 is
    // U+0416, with ? as its fallback) and a tab.
    const char* rtf =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 le caf\\'e9 {\\b o\\'f9} on\\par\\qc \\u1046?\\tab x\\par}";
    TDoc* doc = LoadRtf(rtf);
    ASSERT_TRUE(doc);
    doc->FileName = Folder() + u"compact.cod";
    GetEncryptionManager().EncipherForMemory("pw", doc->EncryptionKey);
    TDocSavingOptions options;
    InitFileSavingOptions(*doc, options);
    options.Format = DocFormat::EncryptedRtf;
    ASSERT_TRUE(SaveDocument(*doc, options).IsOk());
    Dialogs.Passwords = {"pw"};
    bool loaded = false;
    TDoc* again = Open(host::Utf16ToUtf8(doc->FileName), &loaded);
    ASSERT_TRUE(loaded);
    // Failures are added without stopping, so one run lists all the differences.
    for (const std::string& difference : CompareDocuments(*doc, *again))
        ADD_FAILURE() << difference;
}

TEST_F(EncryptionTest, TwoSavesWithoutInputTakeDifferentKeys)
{
    const std::string first = host::ReadFileString(SaveEncrypted("a.cod", "pw")).value_or("");
    const std::string second = host::ReadFileString(SaveEncrypted("b.cod", "pw")).value_or("");
    ASSERT_GT(first.size(), 42u);
    // Text and password are the same in both files, so the 32 bytes after the signature can differ
    // only through the keys drawn for each save.
    EXPECT_NE(first.substr(10, 32), second.substr(10, 32));
}

TEST_F(EncryptionTest, AWrongPasswordAsksAndNoEndsSilently)
{
    const std::string path = SaveEncrypted("doc.cod", "juste");
    Dialogs.Passwords = {"faux"};
    Boxes.Answers = {platform::ModalResult::No};
    // Starts as true so that the false below must come from the load.
    bool loaded = true;
    Open(path, &loaded);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "Mot de passe incorrect. Voulez-vous essayer d'ouvrir ce document crypté avec un autre "
              "mot de passe ?");

    // Yes asks again, and the right password opens it.
    Dialogs.Passwords = {"faux", "juste"};
    Boxes.Texts.clear();
    Boxes.Answers = {platform::ModalResult::Yes};
    TDoc* doc = Open(path, &loaded);
    EXPECT_TRUE(loaded);
    // The count runs on from the first part: one question there, two here.
    EXPECT_EQ(Dialogs.OpenQuestions, 3);
    if (doc) {
        EXPECT_EQ(ParagraphText(*doc, 0), u"secret text");
    }
}

TEST_F(EncryptionTest, ADamagedFileIsReportedOnceNotAsAWrongPassword)
{
    const std::string path = SaveEncrypted("doc.cod", "juste");
    std::string bytes = host::ReadFileString(path).value_or("");
    ASSERT_GT(bytes.size(), 80u);
    // The trailer is the last 16 bytes, so this is the fourth byte from the end of the payload.
    // The header stays intact and the password still fits; only the contents disagree with the
    // check value.
    bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x40);
    const std::u16string damaged = WriteFile("abime.cod", bytes);
    Dialogs.Passwords = {"juste"};
    bool loaded = true;
    Open(host::Utf16ToUtf8(damaged), &loaded);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("est endommagé et ne peut pas être ouvert."), std::string::npos)
        << Boxes.Texts[0];
    // The file being opened is named, though the document has no name yet.
    EXPECT_NE(Boxes.Texts[0].find("abime.cod\""), std::string::npos) << Boxes.Texts[0];
    // Asking again would be no help, as the password was right.
    EXPECT_EQ(Dialogs.OpenQuestions, 1);
}

TEST_F(EncryptionTest, ARememberedPasswordIsTriedOnEveryEncryptedDocument)
{
    const std::string first = SaveEncrypted("un.cod", "commun");
    const std::string second = SaveEncrypted("deux.cod", "commun");
    const std::string other = SaveEncrypted("trois.cod", "autre");
    Dialogs.Passwords = {"commun"};
    Dialogs.RememberForAll = true;
    bool loaded = false;
    Open(first, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(TriesRememberedPassword());
    // The queue is empty after the first file, so a question for the second would be answered as a
    // cancel and the load would fail.
    Dialogs.RememberForAll = false;
    TDoc* doc = Open(second, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Dialogs.OpenQuestions, 1);
    if (doc) {
        EXPECT_EQ(ParagraphText(*doc, 0), u"secret text");
    }
    // A remembered password that does not fit asks, without the wrong-password question.
    Dialogs.Passwords = {"autre"};
    // "commun" is still remembered and tried first on this file.
    Open(other, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Dialogs.OpenQuestions, 2);
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(EncryptionTest, ThePreviewsPasswordOpensOnlyItsOwnFile)
{
    const std::string path = SaveEncrypted("vu.cod", "apercu");
    const std::string other = SaveEncrypted("autre.cod", "apercu");
    // Both files have the same password, so only the path can tell them apart. No password is
    // queued: a question counts and then cancels the load.
    SetPreviewPassword(host::Utf8ToUtf16(path), "apercu");
    bool loaded = false;
    Open(path, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Dialogs.OpenQuestions, 0);
    Open(other, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Dialogs.OpenQuestions, 1);
    ForgetPreviewPassword();
    Open(path, &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Dialogs.OpenQuestions, 2);
}

TEST_F(EncryptionTest, TheSaveDialogsPreviewOpensTheEncryptedDocumentWithoutAsking)
{
    const std::string path = SaveEncrypted("apercu.cod", "motdepasse");
    bool loaded = false;
    Dialogs.Passwords = {"motdepasse"};
    TDoc* doc = Open(path, &loaded);
    ASSERT_TRUE(loaded);
    Dialogs.OpenQuestions = 0;
    bool previewLoaded = false;
    // Runs inside the fake's AskSaveFileName, while the command is still waiting for its answer,
    // which is when a real dialog would show its preview. The assertion leaves only the lambda.
    Dialogs.WhileSaveDialogShows = [&](const TSaveDialogRequest& request) {
        ASSERT_EQ(host::Utf16ToUtf8(request.PreviewFile), path);
        Open(path, &previewLoaded);
    };
    // No save answer is queued, so the fake dialog ends as cancelled and nothing is written.
    EXPECT_EQ(SaveAsCommand(*doc, doc->FileName, true), CommandResult::Cancelled);
    EXPECT_TRUE(previewLoaded);
    EXPECT_EQ(Dialogs.OpenQuestions, 0);
    // Once the dialog is gone the password is not kept for the preview.
    Dialogs.WhileSaveDialogShows = nullptr;
    // The callback held references to locals of this test, so it is cleared before they go.
    bool reopened = true;
    Open(path, &reopened);
    EXPECT_FALSE(reopened);
    EXPECT_EQ(Dialogs.OpenQuestions, 1);
}
