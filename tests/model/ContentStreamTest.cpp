/*
 * Exercises the byte streams that carry document content: 16-bit characters mixed with fixed-size
 * codes, in a run form and a paragraph form. The tests build streams with the append helpers or by
 * hand, then pass them to the validator together with a document. Validation covers both the byte
 * layout and the references, since fonts, fields, sections, rows, shapes and lists are named by
 * number and must resolve before the stream can be accepted.
 */
#include "model/ContentStream.h"

#include "ModelTestSupport.h"
#include "host/base/TMemory.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TParFormat.h"
#include "model/TSection.h"

#include <gtest/gtest.h>

#include <vector>

using namespace model;

static void Char(host::TMemory& m, char16_t c)
{
    m.AppendU16(c);
}

TEST(ContentStreamTest, IncomingTextLosesTheMarkerCharacters)
{
    // 0, 1, 29 and 30 would be read as stream markers, so each is replaced by U+FFFD and the
    // length stays the same; 31 and 2 pass through.
    std::u16string text = {u'a', 0, 1, 29, 30, u'b', 31, 2};
    SanitiseIncomingText(text);
    EXPECT_EQ(text, (std::u16string{u'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, u'b', 31, 2}));
}

TEST(ContentStreamTest, RunHelpersWriteCodesAndParagraphMarks)
{
    host::TMemory run;
    AppendRunText(run, u"ab");
    // The position is a byte offset, not a character index: 2 puts the code between the two
    // letters.
    InsertRunCode(run, 2, CharAttr::Italic, 1);
    TParFormat format;
    DefaultParFormat(format);
    AppendParagraphEnd(run, format);
    // An assertion, because the reads below use fixed offsets and would run past a shorter buffer.
    ASSERT_EQ(run.Size(), 2 + CodeBytes + 2 + 4 + sizeof(TParFormat));
    EXPECT_EQ(ReadWord(run.Data()), u'a');
    EXPECT_TRUE(IsCodeAt(run.Data() + 2));
    EXPECT_EQ(CodeTypeAt(run.Data() + 2), CharAttr::Italic);
    // A code takes 9 bytes, so the second letter moves from byte 2 to 11, the paragraph mark
    // follows at 13 and the format mark at 15, with the raw TParFormat after it.
    EXPECT_EQ(ReadWord(run.Data() + 11), u'b');
    EXPECT_EQ(ReadWord(run.Data() + 13), RunParagraphMark);
    EXPECT_EQ(ReadWord(run.Data() + 15), RunFormatMark);
    TDoc doc;
    EXPECT_TRUE(ValidateStream(run.Data(), run.Size(), doc, TStreamKind::Run).IsOk());
    // The same bytes fail as paragraph content, where run marks are not allowed.
    EXPECT_FALSE(ValidateStream(run.Data(), run.Size(), doc, TStreamKind::ParagraphContent).IsOk());
}

TEST(ContentStreamTest, StreamsThatDoNotMatchTheDocumentAreRefused)
{
    TDoc doc;
    TDoc other;
    TFakeFonts fonts;
    const TFontHandle font = fonts.Add(false);
    // Both fields are real, but one belongs to the other document, so a valid handle alone is not
    // enough to pass.
    TField* mine = doc.Fields().NewField();
    TField* foreign = other.Fields().NewField();
    TSection* foreignSection = other.Sections().NewSection();

    struct TCase {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool Ok;
    };
    auto code = [](uint8_t type, int32_t value) {
        host::TMemory m;
        AppendRunCode(m, type, value);
        // The bytes are copied out because the memory object ends with the lambda.
        return std::vector<uint8_t>(m.Data(), m.Data() + m.Size());
    };
    auto join = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    std::vector<uint8_t> badTrailer = code(CodeType::Special, SpecialChar::Tab);
    // Bytes 7 and 8 of the 9-byte code hold its closing word; changing one breaks the frame while
    // the length stays right.
    badTrailer[7] = 2;
    std::vector<uint8_t> cutCode = code(CodeType::Special, SpecialChar::Tab);
    // Leaves 6 of the 9 bytes, so the validator must check the remaining length before reading the
    // whole code.
    cutCode.resize(6);
    // Font 0 is accepted without being registered, whereas other font numbers must be known.
    // Hand-written characters have their low byte first, so 'a', 0 is one letter and a lone
    // trailing byte is an error.
    const TCase cases[] = {
        {"text and a paragraph end", join({{'a', 0, 'b', 0}, code(CodeType::Special, 2)}), true},
        {"registered font", code(CharAttr::Font, int32_t(font)), true},
        {"default font", code(CharAttr::Font, 0), true},
        {"own field",
         join({code(CodeType::ObjectOpen, int32_t(mine->Handle())),
               code(CodeType::ObjectClose, int32_t(mine->Handle()))}),
         true},
        {"odd byte at the end", {'a', 0, 'b'}, false},
        {"code cut short", cutCode, false},
        {"code without its closing word", badTrailer, false},
        {"character 1", {1, 0}, false},
        {"unknown code type", code(30, 0), false},
        {"unknown special kind", code(CodeType::Special, 3), false},
        {"unregistered font", code(CharAttr::Font, 0x7FFFFF), false},
        {"field of another document", code(CodeType::ObjectOpen, int32_t(foreign->Handle())), false},
        {"field that never existed", code(CodeType::ObjectClose, 0x7FFFFFF0), false},
        {"section of another document", code(CodeType::SectionEnd, int32_t(foreignSection->Handle())), false},
        {"row that does not exist", code(CodeType::RowEnd, 12345678), false},
        {"shape that does not exist", code(CodeType::InlineShape, 5), false},
        {"run paragraph mark inside a paragraph", {29, 0}, false},
    };
    // The trace adds the case name to a failure, as all the cases share these checks.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const host::TStatus status =
            ValidateStream(c.Bytes.data(), c.Bytes.size(), doc, TStreamKind::ParagraphContent);
        EXPECT_EQ(status.IsOk(), c.Ok) << status.Error().Message;
        if (!c.Ok) {
            // A refusal must also say where in the stream it happened, so the message has to
            // contain a byte position.
            EXPECT_NE(status.Error().Message.find("at byte"), std::string::npos);
        }
    }
}

TEST(ContentStreamTest, RunFormatsMustNameListsOfTheDocument)
{
    TDoc doc;
    TDoc other;
    TParFormat format;
    DefaultParFormat(format);
    // The format stores a list handle, which must resolve in the document passed to the validator;
    // this one comes from the other document.
    format.List = uint32_t(other.NewList()->Handle());
    host::TMemory run;
    Char(run, u'x');
    AppendParagraphEnd(run, format);
    EXPECT_FALSE(ValidateStream(run.Data(), run.Size(), doc, TStreamKind::Run).IsOk());
    format.List = uint32_t(doc.NewList()->Handle());
    host::TMemory good;
    AppendParagraphEnd(good, format);
    EXPECT_TRUE(ValidateStream(good.Data(), good.Size(), doc, TStreamKind::Run).IsOk());
    host::TMemory cut;
    Char(cut, RunFormatMark);
    // Three bytes are fewer than a TParFormat needs, so the stream ends inside the format and must
    // be refused before the format is read.
    cut.Append("abc", 3);
    EXPECT_FALSE(ValidateStream(cut.Data(), cut.Size(), doc, TStreamKind::Run).IsOk());
}
