/*
 * Checks how a cursor cuts a paragraph's byte stream into items. Build makes a stream from short
 * element lists, TContentCursor walks it, and Walk turns the items into one string that a test
 * compares with a literal. In these streams a character takes 2 bytes and a code 9, so the
 * expected offsets can be added up by hand. The same streams are also stepped with Peek and Next,
 * which must agree with the range loop. Later tests cover long text runs, partial ranges and a
 * real paragraph.
 */
#include "model/TContentCursor.h"

#include "host/base/TMemory.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace model;

namespace {

// One element of a test stream: characters, or a code when Text is empty.
struct TElement {
    std::u16string Text;
    uint8_t Type = 0;
    int32_t Value = 0;
};

// T and C keep the case tables short. T must get a non-empty text, because Build takes an element
// with empty Text for a code.
TElement T(const char16_t* text)
{
    return {text, 0, 0};
}
TElement C(uint8_t type, int32_t value)
{
    return {u"", type, value};
}

struct TCursorCase {
    const char* Name;
    std::vector<TElement> Elements;
    size_t CutBytes; // bytes taken off the end of the built stream
    const char* Items;
};

} // namespace

// Writes the elements back to back without padding, so a code after an odd number of codes starts
// at an odd offset. cutBytes must not exceed the built size, since the subtraction has no check.
static host::TMemory Build(const std::vector<TElement>& elements, size_t cutBytes)
{
    host::TMemory m;
    for (const TElement& element : elements) {
        if (element.Text.empty())
            AppendRunCode(m, element.Type, element.Value);
        else
            for (char16_t c : element.Text)
                m.AppendU16(c);
    }
    // Shortening the finished stream leaves a partial last element: "ab" plus a code is 13 bytes,
    // and cutting 3 leaves 6 of the code's 9 bytes.
    m.SetSize(m.Size() - cutBytes);
    return m;
}

static const char* KindName(TContentKind kind)
{
    // The switch has no default label, so a compiler with switch warnings on can point out a kind
    // that was added without a name here. The "?" is reached by a value that matches no case.
    switch (kind) {
    case TContentKind::Text:
        return "text";
    case TContentKind::Attribute:
        return "attr";
    case TContentKind::Special:
        return "special";
    case TContentKind::SectionEnd:
        return "section";
    case TContentKind::CellEnd:
        return "cell";
    case TContentKind::RowEnd:
        return "row";
    case TContentKind::InlineShape:
        return "shape";
    case TContentKind::ObjectOpen:
        return "open";
    case TContentKind::ObjectClose:
        return "close";
    case TContentKind::OtherCode:
        return "other";
    case TContentKind::Truncated:
        return "cut";
    case TContentKind::End:
        return "end";
    }
    return "?";
}

// The items as "kind(payload)@offset+bytes", one after another.
static std::string Describe(const TContentItem& item)
{
    std::string out = KindName(item.Kind);
    out += '(';
    // An item that is neither text nor code prints empty parentheses, as in "cut()@4+6", because a
    // partial code has no value to show.
    if (item.IsText()) {
        // Characters are narrowed to one byte each, so texts in these tests must stay within
        // ASCII.
        for (size_t i = 0; i < item.CharCount(); ++i)
            out += char(item.CharAt(i));
    } else if (item.IsCode()) {
        // The type is printed where the kind alone doesn't tell it: "attr(2=1)" needs the 2, while
        // "cell(0)" says enough with its value.
        if (item.IsAttribute() || item.Kind == TContentKind::OtherCode)
            out += std::to_string(item.Attribute()) + '=';
        out += std::to_string(item.Value);
    }
    out += ")@" + std::to_string(item.Offset) + '+' + std::to_string(item.Bytes);
    return out;
}

static std::string Walk(const TContentCursor& cursor)
{
    std::string out;
    for (const TContentItem& item : cursor) {
        if (!out.empty())
            out += ' ';
        out += Describe(item);
    }
    return out;
}

TEST(TContentCursorTest, ItemsOfSmallParagraphs)
{
    // Offsets add up from the element sizes. In "adjacent codes", "a" takes bytes 0 to 1, the
    // codes start at 2, 11 and 20, "b" at 29 and the last code at 31. A cut item takes all bytes
    // that are left, even a single one.
    const std::vector<TCursorCase> cases = {
        {"empty", {}, 0, ""},
        {"plain text", {T(u"abc")}, 0, "text(abc)@0+6"},
        {"text and its end",
         {T(u"ab"), C(CodeType::Special, SpecialChar::ParagraphEnd)},
         0,
         "text(ab)@0+4 special(2)@4+9"},
        {"attribute at the start", {C(CharAttr::Font, 7), T(u"x")}, 0, "attr(0=7)@0+9 text(x)@9+2"},
        {"adjacent codes",
         {T(u"a"), C(CharAttr::Bold, 1), C(CharAttr::Italic, 1), C(CodeType::ObjectOpen, 42), T(u"b"),
          C(CodeType::ObjectClose, 42)},
         0,
         "text(a)@0+2 attr(2=1)@2+9 attr(3=1)@11+9 open(42)@20+9 text(b)@29+2 close(42)@31+9"},
        {"every position code",
         {C(CodeType::Special, SpecialChar::Tab), C(CodeType::InlineShape, 5), C(CodeType::CellEnd, 0),
          C(CodeType::RowEnd, 6), C(CodeType::SectionEnd, 8)},
         0,
         "special(9)@0+9 shape(5)@9+9 cell(0)@18+9 row(6)@27+9 section(8)@36+9"},
        {"unknown code type", {C(31, -1), T(u"z")}, 0, "other(31=-1)@0+9 text(z)@9+2"},
        {"code cut short at the end", {T(u"ab"), C(CharAttr::Bold, 1)}, 3, "text(ab)@0+4 cut()@4+6"},
        {"only a code cut short", {C(CodeType::Special, 2)}, 8, "cut()@0+1"},
        {"lone byte after text", {T(u"ab")}, 1, "text(a)@0+2 cut()@2+1"},
    };
    for (const TCursorCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const host::TMemory m = Build(c.Elements, c.CutBytes);
        EXPECT_EQ(Walk(TContentCursor(m)), c.Items);

        // Stepping by hand meets the same items and ends exactly at the end.
        TContentCursor cursor(m);
        std::string stepped;
        while (!cursor.AtEnd()) {
            // Peek must leave the cursor where it is. If it moved, Next would return the following
            // item and the two descriptions would differ.
            const TContentItem peeked = cursor.Peek();
            const TContentItem item = cursor.Next();
            EXPECT_EQ(Describe(peeked), Describe(item));
            EXPECT_EQ(cursor.Offset(), item.End());
            stepped += (stepped.empty() ? "" : " ") + Describe(item);
        }
        EXPECT_EQ(stepped, c.Items);
        // This holds for cut streams too, since the cut item reaches to the last byte.
        EXPECT_EQ(cursor.Offset(), m.Size());
        // Past the end the cursor gives End items and stays where it is.
        EXPECT_EQ(cursor.Next().Kind, TContentKind::End);
        EXPECT_EQ(cursor.Offset(), m.Size());
    }
}

// The text is followed by a code and one more character, so a scan that runs too far swallows the
// code and one that stops early splits the text. Either changes the string.
TEST(TContentCursorTest, LongRunsEndAtTheFirstCode)
{
    // Longer than the block the run scan takes at once, with the code at odd places.
    for (size_t length : {15u, 16u, 17u, 31u, 32u, 33u, 100u}) {
        SCOPED_TRACE(length);
        const std::u16string text(length, u'q');
        const host::TMemory m = Build({T(text.c_str()), C(CharAttr::Size, 24), T(u"r")}, 0);
        // With length 17 the code starts at byte 34 and "r" at 43. The 9-byte code puts "r" at an
        // odd offset for each length.
        const std::string expected =
            "text(" + std::string(length, 'q') + ")@0+" + std::to_string(2 * length) + " attr(1=24)@" +
            std::to_string(2 * length) + "+9 text(r)@" + std::to_string(2 * length + 9) + "+2";
        EXPECT_EQ(Walk(TContentCursor(m)), expected);
    }
}

TEST(TContentCursorTest, ARangeStopsInsideATextRun)
{
    // The stream is the bold code in bytes 0 to 8, "abcd" in 9 to 16 and the special code in 17 to
    // 25.
    const host::TMemory m = Build({C(CharAttr::Bold, 1), T(u"abcd"), C(CodeType::Special, 2)}, 0);
    // The last argument is an end offset, not a length: 9 to 13 holds two characters. Item offsets
    // still count from the start of the data, not from the start of the range.
    EXPECT_EQ(Walk(TContentCursor(m.Data(), 9, 13)), "text(ab)@9+4");
    EXPECT_EQ(Walk(TContentCursor(m.Data(), 13, m.Size())), "text(cd)@13+4 special(2)@17+9");
    // An empty range gives no items, even though offset 4 lies inside a code.
    EXPECT_EQ(Walk(TContentCursor(m.Data(), 4, 4)), "");

    TContentCursor cursor(m);
    EXPECT_TRUE(cursor.NextIs(TContentKind::Attribute));
    // 17 is the start of the special code: 9 bytes of code and four characters of 2 bytes.
    cursor.SetOffset(17);
    EXPECT_TRUE(cursor.NextIs(TContentKind::Special));
    cursor.Next();
    EXPECT_TRUE(cursor.AtEnd());
    // At the end NextIs must not go on reporting the kind of the last item.
    EXPECT_FALSE(cursor.NextIs(TContentKind::Special));
}

TEST(TContentCursorTest, WalksAParagraphAndCountsItsPositions)
{
    TDoc doc;
    TPar paragraph(&doc);
    paragraph.AppendText(u"ab");
    paragraph.AppendCode(CharAttr::Italic, 1);
    paragraph.AppendCode(CodeType::Special, SpecialChar::Tab);
    paragraph.AppendText(u"c");
    paragraph.AppendCode(CodeType::Special, SpecialChar::ParagraphEnd);
    EXPECT_EQ(Walk(TContentCursor(paragraph)),
              "text(ab)@0+4 attr(3=1)@4+9 special(9)@13+9 text(c)@22+2 special(2)@24+9");
    // A text item counts its characters, and a code counts one or nothing as TakesPosition says.
    // The sum must equal the length the paragraph reports, so both count positions by the same
    // rule.
    int32_t positions = 0;
    for (const TContentItem& item : TContentCursor(paragraph))
        positions += item.IsText() ? int32_t(item.CharCount()) : item.TakesPosition() ? 1 : 0;
    EXPECT_EQ(positions, paragraph.Length());
}
