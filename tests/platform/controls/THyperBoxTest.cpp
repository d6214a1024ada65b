/*
 * Checks a text box whose formatting and links are control characters embedded in the text. The
 * layout tests call the line breaker and the link parser directly, with a fixed-width measure, so
 * that line widths can be worked out by hand. The window tests build a box, lay it out, and then
 * turn a character index into a client point to move, click or ask for a hint there. Pointer tests
 * move the mouse first, because the move decides which link is hot.
 */
#include "platform/controls/THyperBox.h"
#include "platform/controls/TScrollBarEx.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "platform/ui/THintWindow.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <climits>

namespace uitest {
namespace {

/// Every character 7 pixels wide (8 in bold), as a box font would be.
const THyperMeasure FixedWidth = [](char16_t, bool bold) {
    return bold ? 8 : 7;
};

// Cuts the source text by each line's start and count, so the expected strings keep trailing
// spaces, line ends and codes.
std::vector<std::u16string> HyperLineTexts(std::u16string_view text, int32_t width)
{
    std::vector<std::u16string> texts;
    for (const THyperBoxLine& line : LayoutHyperText(text, width, THyperMetrics(), FixedWidth, 0, 0xFFFFFF))
        texts.emplace_back(text.substr(size_t(line.Start), size_t(line.Count)));
    return texts;
}

using TLines = std::vector<std::u16string>;

class THyperBoxTest : public UiTest {
protected:
    THyperBox* NewBox(std::u16string_view text, int32_t width = 300, int32_t height = 120)
    {
        auto* box = new THyperBox(m_owner.get());
        box->SetParent(NewForm());
        box->SetBounds(0, 0, width, height);
        box->Text = text;
        // The layout comes last, as it depends on the bounds and the text set above.
        box->LayoutText();
        return box;
    }
    /// A client point over the character at `pos` of the box's first line.
    static host::TPoint PointAt(THyperBox& box, int32_t pos)
    {
        // Adds up the widths of the characters before pos, starting from the left margin. Widths
        // is indexed from the start of the line, so pos must lie within the first line. The extra
        // pixel lands inside the character rather than on its edge.
        const THyperBoxLine& line = box.Lines()[0];
        int32_t x = box.Metrics().LeftMargin;
        for (int32_t k = 0; k < pos - line.Start; ++k)
            x += line.Widths[size_t(k)];
        return {x + 1, box.TopMargin() + box.GetLineHeight() / 2};
    }
};

} // namespace

TEST(THyperBoxLayoutTest, WrapsAtSpacesAndCutsWordsThatDoNotFit)
{
    const std::u16string nbsp(1, hyper::NoBreakSpace);
    struct TCase {
        const char* Name;
        // The literals below are split after a code because a hex escape swallows the hex digits
        // that follow it: written in one piece, the d and e of "deux" would become part of the
        // code before them.
        std::u16string Text;
        // May be negative, as happens when a box is narrower than its margins.
        int32_t Width;
        TLines Lines;
    };
    // At 7 pixels a character, "un deux " takes 56 of 60, and five letters fill 35 exactly. In the
    // no-break case "aa bb" and the no-break space would fill 42 exactly, so a break there would
    // fit; the line must still end after "aa ". At width -13 each line takes one character,
    // without which the layout could not advance. In the last case four bold letters and a plain
    // one make 32 + 7 = 39 of 40, which leaves no room for a code that had a width.
    const TCase cases[] = {
        {"fits", u"un deux", 100, {u"un deux"}},
        {"breaks after the space", u"un deux trois", 60, {u"un deux ", u"trois"}},
        {"a long word is cut where it stops fitting", u"abcdefghij", 35, {u"abcde", u"fghij"}},
        {"a no-break space keeps two words together",
         u"aa bb" + nbsp + u"cc",
         42,
         {u"aa ", u"bb" + nbsp + u"cc"}},
        {"a line end",
         u"un\x0d"
         u"deux",
         100,
         {u"un\x0d", u"deux"}},
        {"a rule stands on its own line",
         u"avant\x11"
         u"apres",
         100,
         {u"avant", u"\x11", u"apres"}},
        {"a line narrower than any character still ends", u"abc", -13, {u"a", u"b", u"c"}},
        {"codes take no width",
         u"\x0c"
         u"gras\x0c"
         u"x",
         40,
         {u"\x0c"
          u"gras\x0c"
          u"x"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(HyperLineTexts(c.Text, c.Width), c.Lines);
    }
}

TEST(THyperBoxLayoutTest, IndentationAppliesBeforeTheFirstVisibleCharacterOnly)
{
    const THyperMetrics metrics;
    const std::u16string text = u"\x14"
                                u"abc def\x15 ghi jkl";
    const std::vector<THyperBoxLine> lines = LayoutHyperText(text, 100, metrics, FixedWidth, 0, 0xFFFFFF);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].Style.Indent1);
    // The twelve characters of "abc def ghi " take 84 pixels, 96 with the indentation. "jkl" would
    // bring that to 117, past the 100 allowed, so it starts the second line.
    EXPECT_EQ(lines[0].Width, metrics.Indent1 + 12 * 7) << "starts 12 pixels in";
    // The second indentation toggled in the middle of the first line takes effect on the next one.
    EXPECT_FALSE(lines[0].Style.Indent2);
    EXPECT_TRUE(lines[1].Style.Indent2);

    // The second line already shows b when the empty colour code arrives, so the code comes too
    // late to change that line's background.
    const std::vector<THyperBoxLine> colours = LayoutHyperText(u"\x10"
                                                               u"255\x10"
                                                               u"a\x0d"
                                                               u"b\x10\x10"
                                                               u"c",
                                                               100, metrics, FixedWidth, 0, 0xFFFFFF);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].BackColour, 255u) << "before any visible character the line takes the background";
    EXPECT_EQ(colours[1].BackColour, 255u);
}

TEST(THyperBoxLayoutTest, LinksCarryTheirNumbersAndHints)
{
    // The third link is written out by hand: \x05 opens and closes a silent link, \x02 starts its
    // number, \x03 ends that header, and a pair of \x04 encloses the hint.
    const std::u16string text = u"Voir " + FormatLink(12, u"la suite") + u" et " +
                                FormatLink2(3, 7, u"plus") +
                                u"\x05\x02"
                                u"99999999999\x03\x04"
                                u"Astuce\x04"
                                u"muet\x05";
    const std::vector<THyperBoxHLink> links = ParseHyperLinks(text);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].Kind, THyperLinkKind::Link);
    EXPECT_EQ(links[0].Number1, 12);
    EXPECT_EQ(links[0].Number2, 0);
    // The visible text starts just after the \x03 that closes the header. End is the index just
    // past the last visible character, so the difference is the length.
    const size_t visibleStart = text.find(u'\x03', size_t(links[0].Start)) + 1;
    EXPECT_EQ(text.substr(visibleStart, size_t(links[0].End) - visibleStart), u"la suite");
    EXPECT_EQ(links[1].Number1, 3);
    EXPECT_EQ(links[1].Number2, 7);
    EXPECT_EQ(links[2].Kind, THyperLinkKind::Silent);
    EXPECT_EQ(links[2].Number1, 0) << "a number past 32 bits counts as none";
    EXPECT_EQ(links[2].Hint, "Astuce");
    struct TNumber {
        const char16_t* Header;
        int32_t Number;
    };
    // The limits of 32 bits are accepted and one below the minimum is not. A minus counts once,
    // and in front of digits. Since malformed numbers give 0, a caller cannot tell them from a
    // real 0.
    const TNumber numbers[] = {{u"-3", -3},
                               {u"-2147483648", INT32_MIN},
                               {u"2147483647", INT32_MAX},
                               {u"-2147483649", 0},
                               {u"--3", 0},
                               {u"-", 0},
                               {u"3-", 0}};
    for (const TNumber& number : numbers) {
        SCOPED_TRACE(std::string(std::u16string_view(number.Header).begin(),
                                 std::u16string_view(number.Header).end()));
        const std::u16string link = u"\x01\x02" + std::u16string(number.Header) +
                                    u"\x03"
                                    u"x\x01";
        const std::vector<THyperBoxHLink> parsed = ParseHyperLinks(link);
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed[0].Number1, number.Number);
    }
    // Codes become spaces rather than vanishing, so the length stays the same. \x16 is still
    // replaced, while \x17 is kept as text.
    EXPECT_EQ(EscapeHyperText(u"a\x01"
                              u"b\x16"
                              u"c\x17"),
              u"a b c\x17");
}

TEST_F(THyperBoxTest, ClickingALinkReportsIt)
{
    THyperBox* box = NewBox(u"Voir " + FormatLink(12, u"la suite"));
    ASSERT_EQ(box->Links().size(), 1u);
    std::vector<std::pair<int32_t, bool>> clicks;
    box->OnLinkClick = [&](const THyperBoxHLink* link, host::TPoint, bool doubleClick) {
        clicks.emplace_back(link ? link->Number1 : -1, doubleClick);
    };
    // End is the index of the closing code, so End - 2 is the last visible character but one, the
    // t of "suite".
    const host::TPoint onLink = PointAt(*box, box->Links()[0].End - 2);
    box->MouseMove(0, onLink.X, onLink.Y);
    // Compared by address: the hot link is an element of the box's own list, not a copy.
    EXPECT_EQ(box->HotLink(), &box->Links()[0]);
    // One press and one release make a single report, with the double-click flag off.
    box->MouseDown(TMouseButton::Left, shift::Left, onLink.X, onLink.Y);
    box->MouseUp(TMouseButton::Left, 0, onLink.X, onLink.Y);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(12, false));

    const host::TPoint onText = PointAt(*box, 1);
    box->MouseMove(0, onText.X, onText.Y);
    box->MouseDown(TMouseButton::Left, shift::Left, onText.X, onText.Y);
    box->MouseUp(TMouseButton::Left, 0, onText.X, onText.Y);
    // The count is still the 1 from the link above, so the second press and release added nothing.
    EXPECT_EQ(clicks.size(), 1u) << "plain text is no link";
}

TEST_F(THyperBoxTest, ASilentLinkIgnoresSingleClicksHintsAndCursors)
{
    THyperBox* box = NewBox(u"\x05\x02"
                            u"4\x03"
                            u"muet\x05");
    int clicks = 0, doubleClicks = 0, cursorAsks = 0, hintAsks = 0;
    box->OnLinkClick = [&](const THyperBoxHLink*, host::TPoint, bool doubleClick) {
        ++(doubleClick ? doubleClicks : clicks);
    };
    box->OnLinkCursor = [&](int32_t) {
        // The comma counts the call and then returns a cursor number, so a cursor request would
        // show up in cursorAsks.
        return ++cursorAsks, 5;
    };
    box->OnLinkHint = [&](THintInfo& info, int32_t, int32_t) {
        ++hintAsks, info.Text = "x";
    };
    // Index 5 is the u of "muet": the opening code, the \x02, the digit and the \x03 occupy
    // indices 0 to 3.
    const host::TPoint point = PointAt(*box, 5);
    box->MouseMove(0, point.X, point.Y);
    // The link still becomes hot, so the zero counts below come from its being silent and not from
    // a point that missed it.
    ASSERT_NE(box->HotLink(), nullptr);
    box->MouseDown(TMouseButton::Left, shift::Left, point.X, point.Y);
    box->MouseUp(TMouseButton::Left, 0, point.X, point.Y);
    EXPECT_EQ(clicks, 0);
    box->MouseMove(0, point.X, point.Y);
    EXPECT_EQ(cursorAsks, 0);
    THintInfo info;
    info.CursorInControl = point;
    // The result 1 turns the hint down before the handler is asked; the ordinary link in the next
    // test gets 0 for the same message.
    EXPECT_EQ(box->Perform(host::XM_HINTSHOW, 0, reinterpret_cast<host::TLParam>(&info)), 1);
    EXPECT_EQ(hintAsks, 0);
    // The double click is reported on the press itself, with no release needed.
    box->MouseDown(TMouseButton::Left, shift::Left | shift::Double, point.X, point.Y);
    EXPECT_EQ(doubleClicks, 1) << "a double click still reports it";
}

TEST_F(THyperBoxTest, ANormalLinkAsksForItsHintAndCursor)
{
    THyperBox* box = NewBox(FormatLink2(3, 7, u"lien"));
    std::pair<int32_t, int32_t> asked{};
    // The hint handler receives both numbers of the link, whereas the cursor handler below
    // receives the first alone.
    box->OnLinkHint = [&](THintInfo& info, int32_t first, int32_t second) {
        asked = {first, second};
        info.Text = "Ouvre le lien";
    };
    int32_t cursorFor = -1;
    box->OnLinkCursor = [&](int32_t number) {
        return cursorFor = number, 5;
    };
    const host::TPoint point = PointAt(*box, box->Links()[0].End - 1);
    box->MouseMove(0, point.X, point.Y);
    EXPECT_EQ(cursorFor, 3);
    EXPECT_EQ(box->Cursor(), 5);
    THintInfo info;
    info.CursorInControl = point;
    EXPECT_EQ(box->Perform(host::XM_HINTSHOW, 0, reinterpret_cast<host::TLParam>(&info)), 0);
    EXPECT_EQ(asked, std::make_pair(3, 7));
    EXPECT_EQ(info.MaxWidth, 300);
}

TEST_F(THyperBoxTest, ScrollsOnlyWhenTheLinesDoNotFit)
{
    // Each line ends with \x0d, the last included, and that final one opens no further line: the
    // text counts as 20 lines.
    std::u16string text;
    for (int i = 0; i < 20; ++i)
        text += u"ligne\x0d";
    THyperBox* box = NewBox(text);
    EXPECT_FALSE(box->ScrollBar()->Visible()) << "VisibleLines = MaxInt never scrolls";
    EXPECT_EQ(box->TopLine(), 0);

    int32_t ownerTop = 50;
    box->VisibleLines = 5;
    box->LayoutText(0, &ownerTop);
    EXPECT_TRUE(box->ScrollBar()->Visible());
    // 20 lines less the 5 visible leave 15 as the last useful top line, so the 50 passed in is
    // reduced through the pointer. Max is the index of the last line, 19, and a large step moves
    // one line less than a page.
    EXPECT_EQ(ownerTop, 15) << "clamped to lines − VisibleLines";
    EXPECT_EQ(box->ScrollBar()->Max, 19);
    EXPECT_EQ(box->ScrollBar()->PageSize, 5);
    EXPECT_EQ(box->ScrollBar()->LargeChange, 4);
    // A visible scroll bar takes its own width from the text, on top of the 16 pixels already
    // taken from the box's 300.
    EXPECT_EQ(box->LayoutWidth(), 300 - 16 - box->ScrollBar()->Width());

    // A text that fits must both hide the bar and bring the caller's top line back to 0, or the
    // single line would stay scrolled out of view.
    box->Text = u"court";
    box->LayoutText(0, &ownerTop);
    EXPECT_FALSE(box->ScrollBar()->Visible());
    EXPECT_EQ(ownerTop, 0);
}

TEST_F(THyperBoxTest, ATinyBoxStillLaysOut)
{
    // A width of 3 less the same 16 pixels leaves -13, the negative width of the layout test
    // above. The total shows that no character is lost on the way, spaces included.
    THyperBox* box = NewBox(u"Une phrase assez longue", 3, 40);
    int32_t total = 0;
    for (const THyperBoxLine& line : box->Lines()) {
        EXPECT_EQ(line.Count, 1) << "one character a line";
        total += line.Count;
    }
    EXPECT_EQ(total, int32_t(box->Text.size()));
}

TEST_F(THyperBoxTest, PaintsItsSunkenFrameAndEveryKindOfCode)
{
    THyperBox* box = NewBox(u"\x06" + FormatLink(1, u"Plier") +
                                u"\x0d\x09 Coché \x13"
                                u"255\x13\x0c"
                                u"gras\x0c\x11" +
                                u"\x14"
                                u"retrait\x0f gris",
                            200, 100);
    ASSERT_TRUE(box->HasWindow());
    // Forces the pending paint through, so that the pixels grabbed next are the finished ones.
    host::UpdateWindow(box->Handle());
    const auto shown = host::GrabWindow(box->Handle());
    ASSERT_NE(shown, nullptr);
    // Column 5 keeps clear of the corners. Rows 0 and 1 are the two shades of the top edge; row 98
    // is the last but one of the 100 and belongs to the bottom edge.
    EXPECT_EQ(host::PixelToColor(shown->Row(0)[5]), 0x808080u);
    EXPECT_EQ(host::PixelToColor(shown->Row(1)[5]), 0x404040u);
    EXPECT_EQ(host::PixelToColor(shown->Row(98)[5]), 0xC0C0C0u);
    EXPECT_EQ(host::PixelToColor(shown->Row(90)[190]), 0xFFFFFFu) << "the box's background inside the frame";
}

} // namespace uitest
