/*
 * Lays out text in a rectangle by the DT_ flags, then measures or paints it. ShownText takes out
 * the mnemonic marks, TMeasure stores an advance for each unit of the result, LayOut cuts it into
 * lines, and Ellipsize shortens those that are too wide. Line ranges, underline places and
 * advances all index the shown text, not the caller's string, so these steps must share one shown
 * text. StripMnemonics and MnemonicOf apply the same "&" rule for callers that need only the label
 * or its key.
 */
#include "host/gdi/DrawText.h"

#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"

#include <algorithm>
#include <vector>

namespace host {

// Each "&" is dropped and the unit after it kept as it is, so a doubled mark leaves one: "Save &&
// E&xit" becomes "Save & Exit". A mark at the very end vanishes.
std::u16string StripMnemonics(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 >= text.size())
                break;
            ++i;
        }
        out.push_back(text[i]);
    }
    return out;
}

char16_t MnemonicOf(std::u16string_view text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1];
        // Steps over the second half of "&&", which would otherwise look like the start of a new
        // mark. For "A&&B&c" the result is 'c'.
        ++i;
    }
    return 0;
}

namespace {

/// One line of the laid-out text: a range of the shown characters and its width.
struct TTextLine {
    size_t Start = 0;
    size_t End = 0;
    int32_t Width = 0;
    std::u16string Replaced; ///< the text shown instead (an ellipsis was put in), else empty
    bool UsesReplaced = false;
};

/// The text as shown: mnemonic marks taken out, with the places of the underlined characters.
struct TShownText {
    std::u16string Text;
    // Offsets into Text, in rising order, and not into the string that still had its marks.
    std::vector<size_t> Underlined;
};

/// Measures runs of one text on one device context, tabs included.
class TMeasure {
public:
    TMeasure(TDeviceContext& dc, std::u16string_view text, uint32_t flags) : m_text(text)
    {
        // Starting from zeros matters for surrogate pairs: the pair's whole advance is stored at
        // its first unit and the second keeps 0, so summing over units gives the right width.
        m_advances.assign(text.size(), 0);
        for (size_t i = 0, units = 1; i < text.size(); i += units) {
            const char32_t c = CodePointAt(text, i, &units);
            m_advances[i] = c == u'\t' && (flags & DT_EXPANDTABS) ? 0 : dc.CharAdvance(c);
        }
        const TTextMetrics tm = dc.TextMetrics();
        // With DT_TABSTOP the second byte of the flags holds the tab distance in average
        // characters; zero falls back to 8. A distance of 4 and an average width of 6 put a stop
        // every 24 pixels.
        int32_t stops = (flags & DT_TABSTOP) ? int32_t((flags >> 8) & 0xFF) : 8;
        if (stops <= 0)
            stops = 8;
        // Zero means that tabs are not expanded and count as ordinary characters. Otherwise the
        // width is at least 1, so Width can divide by it.
        m_tabWidth = (flags & DT_EXPANDTABS) ? std::max(1, stops * std::max(1, tm.AveCharWidth)) : 0;
    }

    /// The width of [start, end) laid out from x = 0 of its line.
    int32_t Width(size_t start, size_t end) const
    {
        int64_t x = 0;
        for (size_t i = start; i < end; ++i) {
            // A tab moves to the next stop even when x is already on one: with stops every 48
            // pixels, both 48 and 50 go to 96. The result thus depends on where the line starts,
            // so pieces of a line cannot be measured alone and added up.
            if (m_tabWidth > 0 && m_text[i] == u'\t')
                x = (x / m_tabWidth + 1) * m_tabWidth;
            else
                x += m_advances[i];
        }
        // The sum is kept in 64 bits and capped at half the int32_t range, which leaves callers
        // room to add coordinates.
        return int32_t(std::min<int64_t>(x, INT32_MAX / 2));
    }
    int32_t Advance(size_t i) const { return m_advances[i]; }
    int32_t TabWidth() const { return m_tabWidth; }
    const std::vector<int32_t>& Advances() const { return m_advances; }

private:
    std::u16string_view m_text;
    std::vector<int32_t> m_advances;
    int32_t m_tabWidth = 0;
};

} // namespace

static TShownText ShownText(std::u16string_view text, uint32_t flags)
{
    TShownText shown;
    if (flags & DT_NOPREFIX) {
        shown.Text = std::u16string(text);
        return shown;
    }
    shown.Text.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 >= text.size())
                break; // a lone "&" at the end shows nothing
            ++i;
            // Noted before the character is appended, so the current length is the place it will
            // take.
            if (text[i] != u'&')
                shown.Underlined.push_back(shown.Text.size());
        }
        shown.Text.push_back(text[i]);
    }
    return shown;
}

static bool IsBreakSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

/// Breaks one hard line [start, end) into lines no wider than `width` where possible.
static void BreakWords(const TMeasure& measure, std::u16string_view text, size_t start, size_t end,
                       int32_t width, bool breakWords, std::vector<TTextLine>& lines)
{
    size_t lineStart = start;
    while (true) {
        // An empty hard line also ends here and still adds one line, which keeps blank lines in
        // the output.
        if (measure.Width(lineStart, end) <= width || lineStart >= end) {
            lines.push_back({lineStart, end, measure.Width(lineStart, end), {}, false});
            return;
        }
        // The last word boundary that keeps the line within the width.
        size_t cut = lineStart, i = lineStart;
        // Takes whole words while they fit and measures only up to the word's end, so trailing
        // spaces never force a break. With 10 pixel characters and a width of 55, "aa bb cc" gets
        // `cut` 3, then 6, and stops at "cc". The line is "aa bb", 50 wide, and the next starts at
        // 6.
        while (i < end) {
            size_t wordEnd = i;
            while (wordEnd < end && !IsBreakSpace(text[wordEnd]))
                ++wordEnd;
            if (measure.Width(lineStart, wordEnd) > width)
                break;
            size_t next = wordEnd;
            while (next < end && IsBreakSpace(text[next]))
                ++next;
            cut = next;
            i = next;
            if (next == wordEnd)
                break;
        }
        size_t lineEnd = cut;
        if (cut == lineStart) {
            // The first word alone is too wide: it stays whole, or breaks between characters.
            size_t wordEnd = lineStart;
            while (wordEnd < end && !IsBreakSpace(text[wordEnd]))
                ++wordEnd;
            if (breakWords) {
                // Takes at least one unit even if it is wider than the rectangle; without that the
                // outer loop would never move on.
                lineEnd = lineStart + 1;
                while (lineEnd < wordEnd && measure.Width(lineStart, lineEnd + 1) <= width)
                    ++lineEnd;
                // Keeps a surrogate pair together when its character alone is already too wide and
                // the loop above stopped after the first half.
                if (lineEnd < end && IsHighSurrogate(text[lineEnd - 1]))
                    ++lineEnd;
            } else {
                lineEnd = wordEnd;
            }
            cut = lineEnd;
            while (cut < end && IsBreakSpace(text[cut]))
                ++cut;
        }
        // Spaces at a break belong to no line.
        size_t shownEnd = lineEnd;
        while (shownEnd > lineStart && IsBreakSpace(text[shownEnd - 1]))
            --shownEnd;
        lines.push_back({lineStart, shownEnd, measure.Width(lineStart, shownEnd), {}, false});
        lineStart = cut;
        if (lineStart >= end)
            return;
    }
}

static std::vector<TTextLine> LayOut(const TMeasure& measure, std::u16string_view text, int32_t width,
                                     uint32_t flags)
{
    std::vector<TTextLine> lines;
    if (flags & DT_SINGLELINE) {
        // Carriage returns and line feeds are not looked for here, so they stay in the single line
        // as characters.
        lines.push_back({0, text.size(), measure.Width(0, text.size()), {}, false});
        return lines;
    }
    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (flags & DT_WORDBREAK)
            BreakWords(measure, text, start, end, width, (flags & DT_EDITCONTROL) != 0, lines);
        else
            lines.push_back({start, end, measure.Width(start, end), {}, false});
        if (end >= text.size())
            break;
        start = end + 1;
        // A CR LF pair counts as one break, while either alone also breaks.
        if (text[end] == u'\r' && start < text.size() && text[start] == u'\n')
            ++start;
        // A break at the very end adds no empty line: "a\r\n" is one line, but "a\n\nb" is three.
        // Empty text still yields one line.
        if (start >= text.size())
            break;
    }
    return lines;
}

/// Shortens a line that is too wide with "...": at its end, at a word's end, or in the middle of a
/// path (the last component kept).
static void Ellipsize(TDeviceContext& dc, const TMeasure& measure, std::u16string_view text, TTextLine& line,
                      int32_t width, uint32_t flags)
{
    if (line.Width <= width)
        return;
    const std::u16string_view dots = u"...";
    const int32_t dotsWidth = dc.TextExtent(dots).Cx;
    std::u16string_view content = text.substr(line.Start, line.End - line.Start);
    if (flags & DT_PATH_ELLIPSIS) {
        // The tail keeps its separator. A path with none, or with its only one at the very start,
        // is shortened at the end instead.
        size_t slash = content.find_last_of(u"/\\");
        if (slash != std::u16string_view::npos && slash > 0) {
            const std::u16string_view tail = content.substr(slash);
            const int32_t tailWidth = measure.Width(line.Start + slash, line.End);
            size_t keep = slash;
            // May go down to zero and still not fit; the dots and the last component are then
            // shown anyway and run past the width.
            while (keep > 0 && measure.Width(line.Start, line.Start + keep) + dotsWidth + tailWidth > width)
                --keep;
            line.Replaced =
                std::u16string(content.substr(0, keep)) + std::u16string(dots) + std::u16string(tail);
            line.UsesReplaced = true;
            line.Width = dc.TextExtent(line.Replaced).Cx;
            return;
        }
    }
    size_t keep = content.size();
    while (keep > 0 && measure.Width(line.Start, line.Start + keep) + dotsWidth > width)
        --keep;
    if (flags & DT_WORD_ELLIPSIS) {
        // Moves back to the start of the word that was cut: "alpha beta" with room for 8 units
        // becomes "alpha ...". If the cut falls in the first word there is no earlier boundary,
        // and it stays between characters.
        size_t word = keep;
        while (word > 0 && !IsBreakSpace(content[word - 1]))
            --word;
        if (word > 0)
            keep = word;
    }
    // A first half whose second half was cut off would not be a valid character.
    while (keep > 0 && IsHighSurrogate(content[keep - 1]))
        --keep;
    line.Replaced = std::u16string(content.substr(0, keep)) + std::u16string(dots);
    line.UsesReplaced = true;
    // Measured again because alignment uses this width, which no longer matches the line's
    // original range.
    line.Width = dc.TextExtent(line.Replaced).Cx;
}

int32_t DrawText(TDeviceContext& dc, std::u16string_view text, TRect& rect, uint32_t flags)
{
    const TShownText shown = ShownText(text, flags);
    const TMeasure measure(dc, shown.Text, flags);
    const int32_t width = rect.Width();
    std::vector<TTextLine> lines = LayOut(measure, shown.Text, width, flags);
    if (flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (TTextLine& line : lines)
            Ellipsize(dc, measure, shown.Text, line, width, flags);

    const TTextMetrics tm = dc.TextMetrics();
    const int32_t lineHeight = tm.Height + ((flags & DT_EXTERNALLEADING) ? tm.ExternalLeading : 0);
    const int32_t total = int32_t(lines.size()) * lineHeight;
    // Only the right and bottom sides change and nothing is painted. The incoming width has
    // already served for wrapping and ellipses, so the caller must set it beforehand.
    if (flags & DT_CALCRECT) {
        int32_t widest = 0;
        for (const TTextLine& line : lines)
            widest = std::max(widest, line.Width);
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + total;
        return total;
    }

    int32_t top = rect.Top;
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            top = rect.Top + (rect.Height() - lineHeight) / 2;
        else if (flags & DT_BOTTOM)
            top = rect.Bottom - lineHeight;
    }
    const bool clip = !(flags & DT_NOCLIP);
    const int32_t saved = clip ? dc.SaveState() : 0;
    if (clip)
        dc.IntersectClipRect(rect);
    // The positions below are the top left corner of each line, so the alignment has to match. It
    // is put back by hand at the end, since with DT_NOCLIP no state is saved that could restore
    // it.
    const uint32_t oldAlign = dc.SetTextAlign(textalign::Left | textalign::Top);
    TGdiBrush underline{dc.TextColor(), false};

    int32_t y = top;
    for (const TTextLine& line : lines) {
        int32_t x = rect.Left;
        // A line wider than the rectangle gets a negative offset when centred and sticks out
        // evenly on both sides.
        if (flags & DT_CENTER)
            x = rect.Left + (width - line.Width) / 2;
        else if (flags & DT_RIGHT)
            x = rect.Right - line.Width;
        // A shortened line no longer matches the stored offsets and advances, so it is drawn in
        // one piece without tab stops or underlines.
        if (line.UsesReplaced) {
            if (!(flags & DT_PREFIXONLY))
                dc.TextOut(x, y, line.Replaced);
        } else {
            // Runs between tabs, each at its tab stop.
            size_t runStart = line.Start;
            int32_t runX = 0;
            // Runs one step past the last character so that the final run is also drawn. For "ab",
            // a tab and "c", the tab draws "ab" at 0 and sets runX to the next stop, and the extra
            // step draws "c" there.
            for (size_t i = line.Start; i <= line.End; ++i) {
                const bool tab = i < line.End && measure.TabWidth() > 0 && shown.Text[i] == u'\t';
                if (i < line.End && !tab)
                    continue;
                if (i > runStart && !(flags & DT_PREFIXONLY))
                    dc.ExtTextOut(x + runX, y, 0, nullptr,
                                  std::u16string_view(shown.Text).substr(runStart, i - runStart),
                                  measure.Advances().data() + runStart);
                runX = measure.Width(line.Start, i + (tab ? 1 : 0));
                runStart = i + 1;
            }
            if (!(flags & DT_HIDEPREFIX)) {
                for (size_t u : shown.Underlined) {
                    // The list covers the whole text, so each line picks out its own marks.
                    if (u < line.Start || u >= line.End)
                        continue;
                    const int32_t ux = x + measure.Width(line.Start, u);
                    const int32_t uy = y + tm.Ascent + 1;
                    dc.FillRect({ux, uy, ux + measure.Advance(u), uy + 1}, &underline);
                }
            }
        }
        y += lineHeight;
    }
    dc.SetTextAlign(oldAlign);
    if (clip)
        dc.RestoreState(saved);
    // For a line placed vertically the result is the distance from the top of the rectangle to the
    // bottom of the line: a height of 40 and a centred line of 16 give 12 + 16 = 28.
    if (flags & DT_SINGLELINE && (flags & (DT_VCENTER | DT_BOTTOM)))
        return top - rect.Top + lineHeight;
    return total;
}

} // namespace host
