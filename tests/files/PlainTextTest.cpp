/*
 * Opens byte strings as plain text and checks the encoding chosen, whether the user was asked to
 * confirm it, and the text or bytes that come out. OpenText writes the bytes to a file and loads
 * it, while SaveText writes the document back over that file and returns the new bytes. The fake
 * dialogs note each guess offered for confirmation, and the fake message boxes keep their texts
 * and give prepared answers. Both records pile up within a test, so loops clear them before each
 * case. Other tests cover the letter statistics behind the code page guess, the questions before a
 * lossy save, and text read from memory.
 */
#include "tests/files/FilesTestSupport.h"

#include "files/LetterStatistics.h"
#include "files/Save.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "host/locale/CodePage.h"
#include "host/shell/Files.h"
#include "model/DocServices.h"
#include "model/TDoc.h"

using namespace files;
using namespace model;

namespace {

class PlainTextTest : public TFilesTest {
protected:
    /// Opens a text file of those bytes.
    TDoc* OpenText(std::string_view bytes, bool* loaded = nullptr)
    {
        TDocOpeningOptions options;
        options.FileName = WriteFile("texte.txt", bytes);
        options.Format = DocFormat::PlainText;
        return Load(options, loaded);
    }
    /// Saves a document as text over its file and returns the bytes.
    std::string SaveText(TDoc& doc)
    {
        TDocSavingOptions options;
        InitFileSavingOptions(doc, options);
        // Set after the initialisation, so that nothing filled in there from the document can
        // replace the plain text format.
        options.Format = DocFormat::PlainText;
        EXPECT_TRUE(SaveDocument(doc, options).IsOk());
        return host::ReadFileString(host::Utf16ToUtf8(doc.FileName)).value_or("<none>");
    }
    // GoogleTest builds a new fixture for each test, so the answers set and the guesses noted here
    // do not reach the next test.
    TFakeFileDialogs Dialogs;
};

} // namespace

TEST_F(PlainTextTest, TheEncodingIsFoundAndConfirmedWhenNotCertain)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        int32_t Encoding;
        bool Asked;
        std::u16string Text;
    };
    // Strings with zero bytes need an explicit length, or they would end at the first zero. The
    // mark FF FE is a literal of its own because a hex escape takes every hex digit after it:
    // "\xFEa" would be read as one escape. In "caf\xE9 ab", E9 announces a three-byte UTF-8
    // sequence but a space follows, so that byte alone becomes "?" and reading goes on at the
    // space. E2 82 at the end lacks its third byte and gives two question marks.
    const TCase cases[] = {
        {"ASCII", "abc", 0, false, u"abc"},
        {"mark of UTF-8", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", 1, false, u"\u00E9t\u00E9"},
        {"mark of UTF-16",
         std::string("\xFF\xFE"
                     "a\0b\0",
                     6),
         2, true, u"ab"},
        {"UTF-16 without mark", std::string("a\0b\0c\0", 6), 2, true, u"abc"},
        {"UTF-16 big-endian without mark", std::string("\0a\0b", 4), 3, true, u"ab"},
        {"code page byte taken for a lead", "caf\xE9 ab", 0, true, u"caf? ab"},
        {"character beyond U+FFFF", "\xF0\x9F\x98\x80", 0, true, u"\U0001F600"},
        {"one question mark per bad byte", "a\xF8\xF9z", 2 - 2 + 6, true, u""},
        {"cut sequence at the end", "ab\xE2\x82", 0, true, u"ab??"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs.ConfirmedGuesses.clear();
        TDoc* doc = OpenText(c.Bytes);
        ASSERT_TRUE(doc);
        EXPECT_EQ(Dialogs.ConfirmedGuesses.empty(), !c.Asked);
        // Cases with encoding 6 check only that the question was asked; for the others the
        // encoding and the text are compared too.
        if (c.Encoding != 6) {
            EXPECT_EQ(doc->PlainTextEncoding, c.Encoding);
            EXPECT_EQ(ParagraphText(*doc, 0), c.Text);
        }
    }
}

// A load that asks no question (a file dialog's preview) takes the guessed encoding: a save as text
// then asks for the encoding once, for the file it writes.
TEST_F(PlainTextTest, AQuietLoadTakesTheGuessWithoutAQuestion)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        int32_t Encoding; ///< -1: not text, refused
    };
    const TCase cases[] = {
        {"UTF-8 with letters beyond ASCII", "\xC3\xA9t\xC3\xA9", 0},
        {"a compound file's header", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", -1},
        {"mark of UTF-16",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs.ConfirmedGuesses.clear();
        TDocOpeningOptions options;
        options.FileName = WriteFile("apercu.txt", c.Bytes);
        options.Format = DocFormat::PlainText;
        TDoc* doc = CreateDocWithoutWindow();
        // The flag has to be set before the load, since it is during the load that the question
        // would come up.
        doc->SetStateFlag(TStateFlag::NoFormatQuestions, true);
        // The value -1 stands for a refusal: the load must fail, and no encoding is checked
        // afterwards.
        EXPECT_EQ(LoadDocument(*doc, options).IsOk(), c.Encoding >= 0);
        EXPECT_TRUE(Dialogs.ConfirmedGuesses.empty());
        if (c.Encoding >= 0) {
            EXPECT_EQ(doc->PlainTextEncoding, c.Encoding);
        }
        // The test destroys this document itself. The checks above are EXPECTs, so a failed one
        // still reaches this line.
        DestroyDocument(doc);
    }
}

TEST_F(PlainTextTest, EightBitTextIsGuessedByItsLetters)
{
    // Ordinary prose of each code page's language; each fails the UTF-8 scan (the guillemets of the
    // French and Arabic lines stand where a lead byte would). The guess is offered to the
    // conversion dialog and the text reads back as written.
    struct TCase {
        uint16_t CodePage;
        std::u16string Text;
    };
    const TCase cases[] = {
        {1250, u"Zażółć gęślą jaźń. Wszyscy ludzie rodzą się wolni i równi pod względem swej godności i "
               u"swych praw."},
        {1251,
         u"Все люди рождаются свободными и равными в своём достоинстве и правах. Они наделены разумом."},
        {1252, u"« Tous les êtres humains naissent libres et égaux en dignité et en droits. Ils sont doués "
               u"de raison. »"},
        {1253, u"Όλοι οι άνθρωποι γεννιούνται ελεύθεροι και ίσοι στην αξιοπρέπεια και τα δικαιώματα."},
        {1254,
         u"Bütün insanlar hür, haysiyet ve haklar bakımından eşit doğarlar. Akıl ve vicdana sahiptirler."},
        {1255, u"כל בני האדם נולדו בני חורין ושווים בערכם ובזכויותיהם. כולם חוננו בתבונה ובמצפון."},
        {1256, u"« يولد جميع الناس أحرارًا متساوين في الكرامة والحقوق. وقد وهبوا عقلاً وضميرًا. »"},
        {1257,
         u"Visi žmonės gimsta laisvi ir lygūs savo orumu ir teisėmis. Jiems suteiktas protas ir sąžinė."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.CodePage);
        bool lossy = false;
        const std::string bytes = host::EncodeCodePage(c.Text, c.CodePage, &lossy);
        // A character missing from the code page would already be lost in the bytes, and the
        // comparison with the original text below would fail for that reason alone.
        ASSERT_FALSE(lossy);
        // The default passed is 1252 each time, so in the seven other cases the letters have to
        // outweigh it.
        EXPECT_EQ(GuessCodePage(bytes, 1252), c.CodePage);
        Dialogs.ConfirmedGuesses.clear();
        TDoc* doc = OpenText(bytes);
        ASSERT_TRUE(doc);
        ASSERT_EQ(Dialogs.ConfirmedGuesses.size(), 1u);
        // Code pages follow each other from encoding 4: 1250 gives 4, 1252 gives 4 + 2 = 6 and
        // 1257 gives 4 + 7 = 11.
        EXPECT_EQ(Dialogs.ConfirmedGuesses[0], 4 + (c.CodePage - 1250));
        EXPECT_EQ(doc->PlainTextEncoding, 4 + (c.CodePage - 1250));
        EXPECT_EQ(ParagraphText(*doc, 0), c.Text);
    }
}

TEST_F(PlainTextTest, EqualLetterScoresGoToTheDefaultCodePageThen1252)
{
    // No byte above 64: every code page scores 0.
    EXPECT_EQ(CodePageScore("12 + 34", 1251), 0);
    // With all scores equal the second argument decides, so the same text gives three different
    // answers.
    EXPECT_EQ(GuessCodePage("12 + 34", 1257), 1257);
    EXPECT_EQ(GuessCodePage("12 + 34", 1250), 1250);
    EXPECT_EQ(GuessCodePage("12 + 34", 1252), 1252);
    // Letters count in the code pages whose threshold they reach; bytes below it weigh nothing.
    EXPECT_GT(LetterWeight(1252, 'e'), LetterWeight(1252, 'k'));
    // In 1251 the Latin "o" weighs nothing, so Latin words inside a Cyrillic text do not add to
    // its score.
    EXPECT_EQ(LetterWeight(1251, 'o'), 0);
    EXPECT_EQ(LetterWeight(1251, 0xEE), LetterWeight(1251, 0xCE)); // о and О weigh the same
    EXPECT_GT(LetterWeight(1251, 0xEE), 10000);
    EXPECT_EQ(LetterWeight(1256, 0xE9), 0); // é, no Arabic letter
    // Two letters score what a single "a" weighs; a sum that counted both alike would give twice
    // that.
    EXPECT_EQ(CodePageScore("Aa", 1252), LetterWeight(1252, 'a'));
}

TEST_F(PlainTextTest, CancellingTheEncodingOpensNothing)
{
    // An answer of -1 cancels the encoding dialog. The lone E9 at the end of the text is what
    // makes the dialog come up.
    Dialogs.EncodingAnswer = -1;
    // Starts as true, so the check passes only if the load really writes false.
    bool loaded = true;
    OpenText("caf\xE9", &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(PlainTextTest, TextIsWrittenBackAsItWasRead)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    // The kind of line end and the mark at the start have to survive in the document, as the saved
    // bytes must equal the source. The UTF-16 case has 10 bytes: 2 for the mark and 2 for each of
    // a, CR, LF and b.
    const TCase cases[] = {
        {"CR LF", "one\r\ntwo\r\nthree"},
        {"lone LF", "one\ntwo\nthree"},
        {"lone CR", "one\rtwo"},
        {"emoji", "\xF0\x9F\x98\x80 ok"},
        {"UTF-8 with mark", "\xEF\xBB\xBFun \xC3\xA9t\xC3\xA9\r\n"},
        {"UTF-16", std::string("\xFF\xFE"
                               "a\0\r\0\n\0b\0",
                               10)},
        {"tabs", "a\tb\r\nc"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = OpenText(c.Bytes);
        ASSERT_TRUE(doc);
        EXPECT_EQ(SaveText(*doc), c.Bytes);
    }
}

TEST_F(PlainTextTest, TabsAskTheFormatLossQuestion)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\tab b\\par}");
    ASSERT_TRUE(doc);
    // The No given here makes CheckFormatLoss return true. The second call below shows no box and
    // returns false.
    Boxes.Answers = {platform::ModalResult::No};
    EXPECT_TRUE(CheckFormatLoss(*doc, nullptr, DocFormat::PlainText));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("contient des attributs de mise en forme"), std::string::npos);
    // A document warned once is not asked again.
    EXPECT_FALSE(CheckFormatLoss(*doc, nullptr, DocFormat::PlainText));
    EXPECT_EQ(Boxes.Texts.size(), 1u);

    // Plain paragraphs hold nothing that text would lose, so the count of boxes stays at the 1 of
    // the first document.
    TDoc* plain = LoadRtf("{\\rtf1 a b\\par c\\par}");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(CheckFormatLoss(*plain, nullptr, DocFormat::PlainText));
    EXPECT_EQ(Boxes.Texts.size(), 1u);
}

TEST_F(PlainTextTest, FormatsThatCannotBeWrittenAreRefused)
{
    TDoc* doc = LoadRtf("{\\rtf1 a\\par}");
    ASSERT_TRUE(doc);
    // The same document is refused for both formats with a box each time, unlike the format loss
    // question, which comes once per document.
    for (DocFormat format : {DocFormat::Odt, DocFormat::Write}) {
        SCOPED_TRACE(int32_t(format));
        Boxes.Texts.clear();
        EXPECT_TRUE(CheckFormatLoss(*doc, nullptr, format));
        ASSERT_EQ(Boxes.Texts.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with this text.
        EXPECT_EQ(
            Boxes.Texts[0].rfind("Corvalen ne peut pas pour le moment enregistrer de document au format", 0),
            0u);
    }
    // Drops the refusal left by the last turn of the loop, so the final check sees only boxes from
    // the three calls below.
    Boxes.Texts.clear();
    // RTF, DOC and DOCX keep every format.
    EXPECT_FALSE(CheckFormatLoss(*doc, nullptr, DocFormat::Rtf));
    EXPECT_FALSE(CheckFormatLoss(*doc, nullptr, DocFormat::Docx));
    EXPECT_FALSE(CheckFormatLoss(*doc, nullptr, DocFormat::Doc));
    EXPECT_TRUE(Boxes.Texts.empty());
}

namespace {

TEST_F(PlainTextTest, AMemoryBlockOfUtf16WithItsMarkEndsAtItsFirstZeroUnit)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::u16string Text;
    };
    // In the first case every second byte is zero: a search for a zero byte would stop right after
    // "c", so the end has to be sought in whole 16-bit units. The second case has a zero unit
    // after "ab", and the "c" behind it is dropped. Without a mark a single zero byte ends the
    // text, as in "abc".
    const TCase cases[] = {
        {"little-endian, every other byte zero",
         std::string("\xFF\xFE"
                     "c\0h\0\xE9\0r\0",
                     10),
         u"ch\u00E9r"},
        {"ending at a zero unit",
         std::string("\xFF\xFE"
                     "a\0b\0\0\0c\0",
                     10),
         u"ab"},
        {"big-endian", std::string("\xFE\xFF\0o\0k", 6), u"ok"},
        {"eight bits: at the first zero", std::string("abc\0def", 7), u"abc"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, c.Bytes.data(), c.Bytes.size());
        options.Format = DocFormat::PlainText;
        TDoc* doc = Load(options, nullptr);
        ASSERT_NE(doc, nullptr);
        TDocRange range;
        doc->ParagraphRange(0, range);
        std::u16string text = doc->GetRangeText(range, 0);
        // Removes the paragraph end and other control characters from the tail, as the expected
        // texts hold only the letters.
        while (!text.empty() && text.back() < 32)
            text.pop_back();
        EXPECT_EQ(text, c.Text);
    }
}

} // namespace
