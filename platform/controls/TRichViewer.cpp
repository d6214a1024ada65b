/*
 * Turns text with caret codes into word-wrapped lines and draws them run by run. SetText stores
 * the text, measures one line height and calls Relayout, which has BreakRichText cut the text to
 * the width between the margins. A line holds only a range of the stored text and the format in
 * force at its start, so text and lines must change together, and Paint can draw a line without
 * reading those above it. Layout and painting both use ApplyRichCode and SelectFormat, which keeps
 * measured and drawn widths alike.
 */
#include "platform/controls/TRichViewer.h"

#include "host/gdi/TDeviceContext.h"
#include "host/window/Messages.h"
#include "graphics/Canvas.h"
#include "model/Units.h"
#include "model/Words.h"
#include "platform/ui/ControlHelpers.h"

namespace platform {

using namespace graphics;

// The style codes toggle, so a second 'b' ends bold, while a colour code replaces the colour
// before it. An unknown code leaves the format as it was.
bool ApplyRichCode(char16_t code, TRichFormat& format)
{
    switch (code) {
    case u'd':
        format = TRichFormat();
        return true;
    case u'b':
        format.Bold = !format.Bold;
        return true;
    case u'i':
        format.Italic = !format.Italic;
        return true;
    case u'u':
        format.Underline = !format.Underline;
        return true;
    case u'A':
    case u'R':
    case u'B':
    case u'G':
    case u'C':
    case u'D':
        format.Colour = code;
        return true;
    // A line end is a valid code but changes no format; BreakRichText acts on it separately.
    case u'p':
        return true;
    default:
        return false;
    }
}

// Red sits in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
uint32_t RichCodeColour(char16_t code, uint32_t textColour)
{
    switch (code) {
    case u'R':
        return 0x0000FF;
    case u'B':
        return 0xFF0000;
    case u'G':
        return 0x008000;
    case u'C':
        return 0xED9564;
    case u'D':
        return 0x3C14DC;
    default:
        return textColour;
    }
}

/// A chunk that is one word delimiter, alone or with the spaces after it: a punctuation mark that stays
/// on its line even when it overflows.
static bool RichIsLonePunctuation(std::u16string_view chunk)
{
    // ", " qualifies, but ",a" does not, because something other than a space follows the mark.
    if (chunk.empty() || chunk[0] == u' ' || !model::IsWordDelimiter(chunk[0]))
        return false;
    for (size_t i = 1; i < chunk.size(); ++i)
        if (chunk[i] != u' ')
            return false;
    return true;
}

// Fills lines chunk by chunk, a chunk being a word with the spaces after it. At 10 units a
// character and a width of 40, "ab cd ef" becomes "ab ", "cd " and "ef": after "ab " (30) the next
// chunk would reach 60. Empty text gives no lines, and a final "^p" adds no empty line after it.
std::vector<TMessageLine> BreakRichText(std::u16string_view text, int32_t maxWidth,
                                        const TRichMeasure& measure)
{
    std::vector<TMessageLine> lines;
    const size_t length = text.size();
    TRichFormat format;
    size_t pos = 0;
    // The width of the next visible character after `from`, markup skipped, in the running format.
    auto nextVisibleWidth = [&](size_t from) {
        // Codes are applied to a copy, so looking ahead does not advance the running format.
        TRichFormat ahead = format;
        while (from < length) {
            if (text[from] == u'^') {
                if (from + 1 < length && text[from + 1] == u'p')
                    return 0;
                if (from + 1 < length)
                    ApplyRichCode(text[from + 1], ahead);
                from += 2;
                continue;
            }
            return text[from] == u' ' ? 0 : measure(text.substr(from, 1), ahead);
        }
        return 0;
    };
    while (pos < length) {
        TMessageLine line;
        // Codes consumed at the end of the line before are already part of this format.
        line.Format = format;
        line.Start = int32_t(pos);
        int32_t width = 0;
        bool placedAny = false;
        bool ended = false;
        while (pos < length && !ended) {
            if (text[pos] == u'^') {
                const char16_t code = pos + 1 < length ? text[pos + 1] : u'\0';
                // A caret that ends the text is skipped alone; its code of 0 changes nothing.
                pos = pos + 1 < length ? pos + 2 : pos + 1;
                ApplyRichCode(code, format);
                ended = code == u'p';
                continue;
            }
            size_t end = pos;
            bool inSpaces = false;
            // The scan also stops at a caret, since a chunk is measured in a single format. It
            // takes at least one character, which chunk.back() below relies on.
            while (end < length && text[end] != u'^') {
                if (text[end] == u' ')
                    inSpaces = true;
                else if (inSpaces)
                    break;
                ++end;
            }
            const std::u16string_view chunk = text.substr(pos, end - pos);
            const int32_t chunkWidth = measure(chunk, format);
            // A word cut by a code must leave room for its next visible character: in "ab^bcd" the
            // chunk "ab" is tested together with a bold "c".
            const int32_t extra = chunk.back() == u' ' ? 0 : nextVisibleWidth(end);
            // The first chunk is placed whatever its width, so each line consumes something and
            // the outer loop comes to an end.
            if (placedAny && width + chunkWidth + extra > maxWidth && !RichIsLonePunctuation(chunk))
                break;
            width += chunkWidth;
            pos = end;
            placedAny = true;
            // Without this test a full line would close before its "^p", and that code would then
            // form an empty line of its own.
            const bool lineEndFollows = text.substr(pos, 2) == u"^p";
            if (width >= maxWidth && !lineEndFollows)
                ended = true;
        }
        line.Length = int32_t(pos) - line.Start;
        lines.push_back(line);
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// TRichViewer

TRichViewer::TRichViewer(TComponent* owner) : TCustomControl(owner), m_margin(model::ScaleByUIFont(7))
{
    const host::TLogFont status = StatusFont();
    Font().SetNameW(status.FaceName);
    Font().SetHeight(status.Height);
}

TRichViewer::~TRichViewer() = default;

const char* TRichViewer::ClassName() const
{
    return "TRichViewer";
}

void TRichViewer::SelectFormat(TCanvas& canvas, const TRichFormat& format)
{
    canvas.SetFont(Font());
    uint8_t style = 0;
    if (format.Bold)
        style |= fontstyle::Bold;
    if (format.Italic)
        style |= fontstyle::Italic;
    if (format.Underline)
        style |= fontstyle::Underline;
    canvas.Font().SetStyle(style);
    canvas.Font().SetColor(TColor(RichCodeColour(format.Colour, ResolveColor(TextColor))));
}

int32_t TRichViewer::MeasureRun(std::u16string_view text, const TRichFormat& format)
{
    // Measuring on the screen's device context lets the layout be made outside Paint.
    TCanvas canvas;
    canvas.SetHandle(&ScreenDC());
    SelectFormat(canvas, format);
    const int32_t width = canvas.TextWidthW(text);
    canvas.SetHandle(nullptr);
    return width;
}

void TRichViewer::SetText(std::u16string_view text)
{
    m_text = text;
    TCanvas canvas;
    canvas.SetHandle(&ScreenDC());
    SelectFormat(canvas, TRichFormat());
    // Taken in the plain format and used for all lines, whatever their styles.
    m_lineHeight = canvas.TextHeight();
    canvas.SetHandle(nullptr);
    Relayout();
}

void TRichViewer::Relayout()
{
    // A control 200 wide with a margin of 7 leaves 186 for the text. A result of zero or less puts
    // each chunk on its own line.
    const int32_t maxWidth = Width() - 2 * m_margin;
    m_lines = BreakRichText(m_text, maxWidth, [this](std::u16string_view run, const TRichFormat& format) {
        return MeasureRun(run, format);
    });
    Invalidate();
}

void TRichViewer::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Compared before the base call changes Width(). Line breaks depend on the width alone, so a
    // new height needs no layout.
    const bool widthChanged = width != Width();
    TCustomControl::SetBounds(left, top, width, height);
    if (widthChanged && !m_text.empty())
        Relayout();
}

void TRichViewer::Dispatch(TMessage& message)
{
    TCustomControl::Dispatch(message);
    if (message.Msg == host::WM_WINDOWPOSCHANGED && !m_text.empty())
        Relayout();
}

void TRichViewer::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.FillRectColor(BackColor, GetClientRect());
    host::TDeviceContext* dc = canvas.Handle();
    dc->SetBkMode(host::TBkMode::Transparent);
    for (size_t index = 0; index < m_lines.size(); ++index) {
        const TMessageLine& line = m_lines[index];
        TRichFormat format = line.Format;
        const std::u16string_view text =
            std::u16string_view(m_text).substr(size_t(line.Start), size_t(line.Length));
        const int32_t y = int32_t(index) * m_lineHeight + m_margin;
        int32_t x = m_margin;
        size_t runStart = 0;
        // The format is captured by reference, so a run has to be drawn before the code behind it
        // is applied. In "a^bc" the "a" is drawn plain, runStart becomes 3 and "c" comes out bold.
        auto drawRun = [&](size_t end) {
            if (end > runStart) {
                SelectFormat(canvas, format);
                const std::u16string_view run = text.substr(runStart, end - runStart);
                canvas.TextOutW(x, y, run);
                x += canvas.TextWidthW(run);
            }
        };
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u'^')
                continue;
            drawRun(i);
            if (i + 1 < text.size())
                ApplyRichCode(text[i + 1], format);
            // After a caret at the very end runStart lies past the text, and the final drawRun
            // draws nothing.
            ++i;
            runStart = i + 1;
        }
        drawRun(text.size());
    }
}

} // namespace platform
