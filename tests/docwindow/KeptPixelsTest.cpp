// After typing that wraps or unwraps a line, the window keeps the pixels of what did not change
// and moves the lines pushed down or pulled up: what it shows must equal the whole view painted
// anew, key after key.

#include "DocWindowTestSupport.h"

#include "editing/Actions.h"
#include "editing/Insertion.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Caret.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Painting.h"
#include "layout/ViewPainter.h"
#include "layout/FontManager.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace dwtest {
namespace {

class KeptPixelsTest : public TDocWindowTest {
protected:
    void TearDown() override
    {
        layout::PaintSettings().SpellingWaves = false;
        TDocWindowTest::TearDown();
    }

    /// Paragraphs of three or four lines each.
    static std::vector<std::string> Paragraphs(int count)
    {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            std::string text;
            for (int w = 0; w < 40 + i % 7; ++w)
                text += (w % 5 == 0 ? "maison " : w % 3 == 0 ? "le " : "jardin ") + std::to_string(i) + " ";
            out.push_back(text);
        }
        return out;
    }

    /// Puts the caret at the end of a paragraph's text and shows it.
    void CaretAtEnd(model::TDoc& doc, int32_t paragraph)
    {
        doc.Select().ClearSelection(1);
        doc.Select().Caret = {paragraph, doc.ParagraphLength(paragraph) - 1, 0, 0};
        model::Services().View().EnsureLayoutAtCaret(doc);
        Form(doc).Caret().Update();
        Pump();
    }

    /// The window's pixels as shown, the caret left out.
    std::unique_ptr<host::TDibSection> Shown(model::TDoc& doc)
    {
        const host::THwnd hwnd = Form(doc).Handle();
        const bool hidden = host::HideCaret(hwnd);
        auto image = host::GrabWindow(hwnd);
        if (hidden)
            host::ShowCaret(hwnd);
        return image;
    }

    /// Empty when the window's view shows what the whole view painted anew shows; else where it
    /// differs. (The scroll bars and rulers around it follow at idle time.)
    std::string DifferenceFromWholeRepaint(model::TDoc& doc)
    {
        Pump();
        const auto shown = Shown(doc);
        layout::ProgramViewPainter().RepaintView(doc);
        Pump();
        const auto whole = Shown(doc);
        const host::TRect view = Form(doc).ViewRect;
        if (!shown || !whole || shown->Width() < view.Right || shown->Height() < view.Bottom ||
            whole->Width() < view.Right || whole->Height() < view.Bottom)
            return "no image";
        for (int32_t y = view.Top; y < view.Bottom; ++y)
            for (int32_t x = view.Left; x < view.Right; ++x)
                if (shown->Row(y)[x] != whole->Row(y)[x]) {
                    std::ostringstream out;
                    out << "pixel (" << x << ", " << y << ") " << std::hex << shown->Row(y)[x]
                        << " instead of " << whole->Row(y)[x];
                    return out.str();
                }
        return {};
    }

    /// Makes `count` edits (`edit` makes one and names it), each one's result (with `everyKey`
    /// false, only those of the edits that change the paragraph's count of lines and of the edit
    /// after) compared with the whole view painted anew; returns how many edits changed the count of
    /// lines.
    int EditsComparing(model::TDoc& doc, size_t count, int32_t paragraph, bool everyKey,
                       const std::function<std::string(size_t)>& edit)
    {
        int changes = 0;
        bool changed = false;
        for (size_t i = 0; i < count; ++i) {
            const int32_t lines = doc.Paragraph(paragraph)->GetLineCount();
            const std::string name = edit(i);
            const bool changesNow = doc.Paragraph(paragraph)->GetLineCount() != lines;
            changes += changesNow;
            if (!everyKey && !changesNow && !changed)
                continue;
            changed = changesNow;
            const std::string difference = DifferenceFromWholeRepaint(doc);
            if (!difference.empty()) {
                ADD_FAILURE() << "after " << name << ": " << difference;
                return changes;
            }
        }
        return changes;
    }

    /// Types the text key by key, compared as above; returns how many keys wrapped or unwrapped.
    int TypeComparing(model::TDoc& doc, std::u16string_view text, int32_t paragraph, bool everyKey = true)
    {
        return EditsComparing(doc, text.size(), paragraph, everyKey, [&](size_t i) {
            Type(std::u16string(1, text[i]));
            return "typing '" + std::string(1, char(text[i])) + "'";
        });
    }

    /// The character before the caret deleted `count` times as the Backspace key's command deletes
    /// it, compared as above; returns the deletions that changed the paragraph's count of lines.
    int BackspaceComparing(model::TDoc& doc, int count, int32_t paragraph, bool everyKey = true)
    {
        return EditsComparing(doc, size_t(count), paragraph, everyKey, [&](size_t i) {
            model::TDocRange range{doc.Select().Caret, doc.Select().Caret};
            --range.Start.Offset;
            editing::actions::DeleteRange(doc, range, editing::DeleteFlag::BackspaceKey);
            Pump();
            return "Backspace " + std::to_string(i + 1);
        });
    }
};

const std::u16string Typed = u"une phrase de plus dans le jardin de la maison, puis encore une autre phrase "
                             u"qui passe la ligne suivante et la suivante encore ";

/// Where the typing happens and what the view shows around it.
struct TTypingCase {
    /// The case's name in the test's name.
    const char* Name;
    int32_t Paragraph;
    /// Sets the view up once the caret is placed.
    void (*Prepare)(KeptPixelsTest& test, model::TDoc& doc);
    /// Every key typed, or every Backspace, compared, not only those that wrap or unwrap and the next.
    bool EveryKeyTyped = false;
    bool EveryBackspace = false;
};

void PrintTo(const TTypingCase& c, std::ostream* out)
{
    *out << c.Name;
}

class KeptPixelsTypingTest : public KeptPixelsTest, public testing::WithParamInterface<TTypingCase> {
public:
    static std::vector<TTypingCase> Cases();
};

std::vector<TTypingCase> KeptPixelsTypingTest::Cases()
{
    // Each case is its own test: every key of the paragraph is compared with a whole repaint, which
    // takes a while on a loaded machine.
    return {
        {"EveryKeyTypedInTheMiddleOfTheView", 3, nullptr, true, false},
        {"EveryBackspaceInTheMiddleOfTheView", 3, nullptr, false, true},
        {"AtTheWindowsBottomEdge", 3,
         [](KeptPixelsTest& test, model::TDoc& doc) {
             // The caret's last line a few rows above the bottom of the view.
             auto& self = static_cast<KeptPixelsTypingTest&>(test);
             const model::TLine& last = *doc.Paragraph(3)->GetLine(doc.Paragraph(3)->GetLineCount() - 1);
             const layout::TBox* box = layout::TBox::From(last.Box);
             const int32_t y =
                 box->PixelPointToView({0, box->PixelPadding.Top}).Y + doc.View().TwipsToPixelsY(last.Top);
             doc.View().ScrollToY(y - self.Form(doc).ViewHeight + 2 * last.PixelHeight());
             self.Pump();
         }},
        {"APageBreakInTheViewLinesPushedToTheNextPage", 9,
         [](KeptPixelsTest& test, model::TDoc& doc) {
             auto& self = static_cast<KeptPixelsTypingTest&>(test);
             const host::TRect first = layout::DocLayout(doc).Page(0)->PixelBounds;
             doc.View().ScrollToY(first.Bottom - self.Form(doc).ViewHeight / 2);
             self.Pump();
         }},
        {"RedWavesUnderWordsOfTheLinesBelow", 3,
         [](KeptPixelsTest& test, model::TDoc& doc) {
             auto& self = static_cast<KeptPixelsTypingTest&>(test);
             layout::PaintSettings().SpellingWaves = true;
             for (int32_t p = 4; p < 8; ++p)
                 doc.Paragraph(p)->AddSpellMark(7, 13, 0);
             layout::ProgramViewPainter().RepaintView(doc);
             self.Pump();
         }},
        {"TheMiddleOfAParagraphItsOwnLinesBelowTheCaret", 3,
         [](KeptPixelsTest& test, model::TDoc& doc) {
             auto& self = static_cast<KeptPixelsTypingTest&>(test);
             doc.Select().Caret = {3, 40, 0, 0};
             self.Form(doc).Caret().Update();
             self.Pump();
         }},
        {"RedWavesUnderWordsOfTheEditedParagraphsOwnLines", 3,
         [](KeptPixelsTest& test, model::TDoc& doc) {
             auto& self = static_cast<KeptPixelsTypingTest&>(test);
             layout::PaintSettings().SpellingWaves = true;
             const int32_t length = doc.ParagraphLength(3);
             for (int32_t at : {20, 100, length - 60, length - 20})
                 doc.Paragraph(3)->AddSpellMark(at, at + 6, 0);
             doc.Select().Caret = {3, 60, 0, 0};
             self.Form(doc).Caret().Update();
             layout::ProgramViewPainter().RepaintView(doc);
             self.Pump();
         }},
        {"ASelectionReplacedByTheTyping", 3,
         [](KeptPixelsTest& test, model::TDoc&) {
             auto& self = static_cast<KeptPixelsTypingTest&>(test);
             for (int i = 0; i < 6; ++i)
                 self.Key(host::vk::Left, host::MOD_SHIFT);
         }},
    };
}

TEST_P(KeptPixelsTypingTest, TypingThroughWrapsAndBackShowsWhatAWholeRepaintShows)
{
    const TTypingCase& c = GetParam();
    model::TDoc& doc = Open(Rtf(Paragraphs(24)));
    CaretAtEnd(doc, c.Paragraph);
    if (c.Prepare)
        c.Prepare(*this, doc);
    ASSERT_EQ(DifferenceFromWholeRepaint(doc), "");
    EXPECT_GE(TypeComparing(doc, Typed, c.Paragraph, c.EveryKeyTyped), 2);
    EXPECT_GE(BackspaceComparing(doc, int(Typed.size()), c.Paragraph, c.EveryBackspace), 2);
}

INSTANTIATE_TEST_SUITE_P(Places, KeptPixelsTypingTest, testing::ValuesIn(KeptPixelsTypingTest::Cases()),
                         [](const testing::TestParamInfo<TTypingCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(KeptPixelsTest, TypingInsideAParagraphPaintsOnlyTheLinesItChanges)
{
    // Lines ended by line breaks: typing in one moves no word into or out of another.
    std::vector<std::string> paragraphs = Paragraphs(24);
    paragraphs[3] = "ligne un\\line ligne deux\\line ligne trois\\line ligne quatre";
    model::TDoc& doc = Open(Rtf(paragraphs));
    CaretAtEnd(doc, 3);
    const model::TPar& par = *doc.Paragraph(3);
    ASSERT_EQ(par.GetLineCount(), 4);
    // The caret at the end of the second line; marks the painter would not draw in the page's
    // margin beside the first and the last line: each stays as long as its rows are not painted
    // again. One more in the gap beside the page on the caret's line: the page's rows are painted,
    // not the gap's.
    doc.Select().Caret = {3, par.GetLine(2)->First - 1, 0, 0};
    Form(doc).Caret().Update();
    Pump();
    ASSERT_EQ(DifferenceFromWholeRepaint(doc), "");
    docwindow::TDocForm& form = Form(doc);
    const int32_t x = PointOf(doc, 3, 0).X - 12;
    const int32_t gapX = form.ViewRect.Left + 2;
    const int32_t caretY = PointOf(doc, 3, par.GetLine(1)->First).Y - 1;
    const int32_t aboveY = PointOf(doc, 3, 0).Y - 1;
    // Rows next to a painted or moved line may be painted too: the lower mark is in the middle of
    // the last line.
    auto lastLineMiddle = [&] {
        return PointOf(doc, 3, par.GetLine(par.GetLineCount() - 1)->First).Y - 1;
    };
    const int32_t belowY = lastLineMiddle();
    host::TDeviceContext* dc = host::GetDC(form.Handle());
    const host::TGdiBrush brush{0x00FF00, false};
    for (const int32_t y : {aboveY, belowY, caretY})
        dc->FillRect({x, y, x + 3, y + 3}, &brush);
    dc->FillRect({gapX, caretY, gapX + 3, caretY + 3}, &brush);
    host::ReleaseDC(form.Handle(), dc);
    auto marked = [&](int32_t y, int32_t at = -1) {
        at = at < 0 ? x : at;
        return (Shown(doc)->Row(y + 1)[at + 1] & 0xFFFFFF) == 0x00FF00u;
    };

    const int32_t lines = par.GetLineCount();
    Type(u"abc");
    ASSERT_EQ(par.GetLineCount(), lines);
    EXPECT_TRUE(marked(aboveY));
    EXPECT_TRUE(marked(belowY));
    EXPECT_FALSE(marked(caretY));
    EXPECT_TRUE(marked(caretY, gapX));
    // Until a line wraps: the lines above the caret's stay, those below move down.
    for (char16_t c : Typed) {
        Type(std::u16string(1, c));
        if (par.GetLineCount() != lines)
            break;
    }
    ASSERT_NE(par.GetLineCount(), lines);
    EXPECT_TRUE(marked(aboveY));
    EXPECT_TRUE(marked(lastLineMiddle()));
}

TEST_F(KeptPixelsTest, TypingWithTheCaretOffScreenScrollsAndShowsWhatAWholeRepaintShows)
{
    model::TDoc& doc = Open(Rtf(Paragraphs(60)));
    CaretAtEnd(doc, 58);
    doc.View().ScrollToY(PointOf(doc, 58, 0).Y + doc.View().ScrollOrigin().Y - 100);
    Pump();
    ASSERT_GT(doc.View().ScrollOrigin().Y, 1000);
    ASSERT_EQ(DifferenceFromWholeRepaint(doc), "");
    // The caret moved far above what the window shows, as a program or a dialog moves it.
    doc.Select().Caret = {3, 5, 0, 0};
    model::Services().View().EnsureLayoutAtCaret(doc);
    Form(doc).Caret().Update();
    Pump();
    const int32_t scrolled = doc.View().ScrollOrigin().Y;
    Type(u"x");
    ASSERT_NE(doc.View().ScrollOrigin().Y, scrolled);
    EXPECT_EQ(DifferenceFromWholeRepaint(doc), "");
    Type(u"y");
    EXPECT_EQ(DifferenceFromWholeRepaint(doc), "");
    // A short scroll moves the pixels: the next keys keep what they do not change.
    doc.View().ScrollToY(doc.View().ScrollOrigin().Y + 40);
    Pump();
    for (char16_t c : std::u16string_view(u"zw")) {
        Type(std::u16string(1, c));
        EXPECT_EQ(DifferenceFromWholeRepaint(doc), "");
    }
}

TEST_F(KeptPixelsTest, TypingInATableCellThatWrapsShowsWhatAWholeRepaintShows)
{
    const std::string table =
        "\\trowd\\trleft0\\cellx3000\\cellx9000\\pard\\intbl Un\\cell Deux mots\\cell\\row\\pard ";
    std::vector<std::string> paragraphs = Paragraphs(10);
    paragraphs[0] = table + paragraphs[0];
    model::TDoc& doc = Open(Rtf(paragraphs));
    // The first cell's text: "Un".
    doc.Select().ClearSelection(1);
    doc.Select().Caret = {0, 2, 0, 0};
    Form(doc).Caret().Update();
    Pump();
    ASSERT_EQ(Text(doc, 0), u"Un");
    EXPECT_GE(TypeComparing(doc, u" deux trois quatre cinq six sept huit neuf dix onze douze treize", 0), 2);
}

TEST_F(KeptPixelsTest, ANewItemOfANumberedListShowsTheNumbersBelowItRenumbered)
{
    std::vector<std::string> items;
    for (int i = 0; i < 16; ++i)
        items.push_back("\\ls1 article " + std::to_string(i));
    model::TDoc& doc = Open(Rtf(items, NumberedListTable()));
    CaretAtEnd(doc, 2);
    ASSERT_EQ(DifferenceFromWholeRepaint(doc), "");
    // A new item after the third: every number below it goes up by one.
    editing::actions::TypeText(doc, u"\r");
    Pump();
    ASSERT_EQ(doc.ParagraphCount(), 17);
    EXPECT_EQ(DifferenceFromWholeRepaint(doc), "");
}

TEST_F(KeptPixelsTest, AWrapLeavesTheRowsAboveTheEditedParagraphAsTheyWere)
{
    model::TDoc& doc = Open(Rtf(Paragraphs(24)));
    CaretAtEnd(doc, 3);
    ASSERT_EQ(DifferenceFromWholeRepaint(doc), "");
    // A mark the painter would not draw, in the page's margin beside its first line: it stays as
    // long as those rows are not painted again.
    docwindow::TDocForm& form = Form(doc);
    const host::TPoint mark{PointOf(doc, 0, 0).X - 12, PointOf(doc, 0, 0).Y};
    host::TDeviceContext* dc = host::GetDC(form.Handle());
    const host::TGdiBrush brush{0x00FF00, false};
    dc->FillRect({mark.X, mark.Y, mark.X + 3, mark.Y + 3}, &brush);
    host::ReleaseDC(form.Handle(), dc);
    const int32_t lines = doc.Paragraph(3)->GetLineCount();
    for (char16_t c : Typed) {
        Type(std::u16string(1, c));
        if (doc.Paragraph(3)->GetLineCount() != lines)
            break;
    }
    ASSERT_NE(doc.Paragraph(3)->GetLineCount(), lines);
    EXPECT_EQ(Shown(doc)->Row(mark.Y + 1)[mark.X + 1] & 0xFFFFFF, 0x00FF00u);
}

} // namespace
} // namespace dwtest
