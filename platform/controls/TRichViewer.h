#pragma once

#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The running format of marked-up text: weight, italic, underline and the colour code ('A' the viewer's
/// text colour, 'R', 'B', 'G', 'C', 'D' the fixed colours).
struct TRichFormat {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    char16_t Colour = u'A';
    friend bool operator==(const TRichFormat&, const TRichFormat&) = default;
};

/// One laid-out line: the format at its start, its first character (0-based) and its length, markup
/// included.
struct TMessageLine {
    TRichFormat Format;
    int32_t Start = 0;
    int32_t Length = 0;
};

/// The width of a run of text without markup in a format.
using TRichMeasure = std::function<int32_t(std::u16string_view text, const TRichFormat& format)>;

/// Applies the markup code after a caret to a format; false for a code that is none.
bool ApplyRichCode(char16_t code, TRichFormat& format);
/// The COLORREF of a colour code; `textColour` for 'A'.
uint32_t RichCodeColour(char16_t code, uint32_t textColour);
/// Breaks marked-up text into lines no wider than `maxWidth` where it can: words break at spaces, "^p"
/// ends a line, a lone punctuation mark stays on a full line, and a word wider than the line stays whole
/// on a line of its own.
std::vector<TMessageLine> BreakRichText(std::u16string_view text, int32_t maxWidth,
                                        const TRichMeasure& measure);

/// Shows a short read-only text with "^" markup (bold, italic, underline, six colours, line ends),
/// word-wrapped to its width, in the status-bar font on the tooltip colours. Owners size it from its
/// lines: lines × `LineHeight` + 2 × `Margin`.
class TRichViewer : public TCustomControl {
public:
    explicit TRichViewer(TComponent* owner);
    ~TRichViewer() override;
    const char* ClassName() const override;

    const std::u16string& Text() const { return m_text; }
    void SetText(std::u16string_view text);
    const std::vector<TMessageLine>& Lines() const { return m_lines; }
    int32_t LineHeight() const { return m_lineHeight; }
    int32_t Margin() const { return m_margin; }
    graphics::TColor TextColor = graphics::SystemColor(23);
    graphics::TColor BackColor = graphics::SystemColor(24);
    /// The height that shows every line.
    int32_t NeededHeight() const { return int32_t(m_lines.size()) * m_lineHeight + 2 * m_margin; }

    void Dispatch(TMessage& message) override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

protected:
    void Paint() override;

private:
    void Relayout();
    int32_t MeasureRun(std::u16string_view text, const TRichFormat& format);
    void SelectFormat(graphics::TCanvas& canvas, const TRichFormat& format);

    std::u16string m_text;
    std::vector<TMessageLine> m_lines;
    int32_t m_margin;
    int32_t m_lineHeight = 0;
};

} // namespace platform
