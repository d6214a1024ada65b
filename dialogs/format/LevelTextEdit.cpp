/*
 * Implements a one-line edit box over a row of tokens: codes 0 to 8 appear as shaded placeholders,
 * other characters as themselves. TLevelTokens holds the text and the caret index and refuses what
 * does not fit, while the control turns keys, clicks and pastes into calls on it. After an edit,
 * Rescroll picks the first visible token, repaints and moves the system caret, then Changed
 * notifies the listener. Painting, caret placement and hit testing all start at m_first and must
 * measure tokens alike.
 */
#include "dialogs/format/LevelTextEdit.h"

#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Caret.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/StdControls.h"
#include "graphics/DrawHelpers.h"
#include "platform/system/SystemHelpers.h"

#include <algorithm>

namespace dialogs {

namespace {

constexpr int32_t TextLeft = 3;

} // namespace

// ---- tokens

void TLevelTokens::SetText(std::u16string_view text, size_t caret)
{
    // Excess text is cut and the caret clamped, so the caret stays between 0 and the text's
    // length, as inserting and erasing require.
    m_text.assign(text.substr(0, MaxTokens));
    m_caret = std::min(caret, m_text.size());
}

bool TLevelTokens::Insert(char16_t c)
{
    if (m_text.size() >= MaxTokens)
        return false;
    m_text.insert(m_caret++, 1, c);
    return true;
}

bool TLevelTokens::Backspace()
{
    if (m_caret == 0)
        return false;
    m_text.erase(--m_caret, 1);
    return true;
}

bool TLevelTokens::Delete()
{
    if (m_caret >= m_text.size())
        return false;
    m_text.erase(m_caret, 1);
    return true;
}

void TLevelTokens::Left()
{
    if (m_caret > 0)
        --m_caret;
}

void TLevelTokens::Right()
{
    if (m_caret < m_text.size())
        ++m_caret;
}

// Stops at the first control character or when the text is full, keeping what went in before:
// "ab", a line break and "cd" insert "ab". The limit of 32 also keeps pasted text from producing
// placeholder codes.
bool TLevelTokens::Paste(std::u16string_view text)
{
    bool any = false;
    for (const char16_t c : text.substr(0, MaxTokens)) {
        if (c < 32 || !Insert(c))
            break;
        any = true;
    }
    return any;
}

// ---- the control

TLevelTextEdit::TLevelTextEdit(platform::TComponent* owner) : TCustomControl(owner)
{
    SetTabStop(true);
}

const char* TLevelTextEdit::ClassName() const
{
    return "TLevelTextEdit";
}

// Code 0 shows "1" and code 8 shows "9" unless the Placeholder callback changes the text or shade.
// For an ordinary character, color is left untouched.
std::u16string TLevelTextEdit::Shown(char16_t token, uint32_t* color)
{
    if (token > 8)
        return std::u16string(1, token);
    std::u16string text = std::u16string(1, char16_t(u'1' + token));
    uint32_t shade = 0x00C0C0C0;
    if (Placeholder)
        Placeholder(token, text, shade);
    if (color)
        *color = shade;
    return text;
}

int32_t TLevelTextEdit::TokenWidth(size_t index)
{
    if (index >= m_tokens.Text().size())
        return 0;
    Canvas().SetFont(Font());
    return Canvas().TextWidthW(Shown(m_tokens.Text()[index], nullptr));
}

int32_t TLevelTextEdit::CaretX()
{
    int32_t x = TextLeft;
    for (size_t i = m_first; i < m_tokens.Caret() && i < m_tokens.Text().size(); ++i)
        x += TokenWidth(i);
    return x;
}

// Returns the caret index nearest to x. With a first visible token 10 wide starting at 3, x = 7
// gives the place before it and x = 8 moves on to the next token; past the last one the result is
// the text's length.
size_t TLevelTextEdit::TokenAt(int32_t x)
{
    int32_t left = TextLeft;
    for (size_t i = m_first; i < m_tokens.Text().size(); ++i) {
        const int32_t width = TokenWidth(i);
        if (left + width / 2 > x)
            return i;
        left += width;
    }
    return m_tokens.Text().size();
}

// Clamps the requested start, pulls it back so that no room is wasted at the end, then makes the
// caret visible. With ten tokens 10 wide and a Width of 56, room is 50 and start is 5: a request
// for 7 becomes 5, and a caret at 3 then makes it 3.
void TLevelTextEdit::Rescroll(size_t firstVisible)
{
    const size_t count = m_tokens.Text().size();
    const int32_t room = std::max(0, Width() - 2 * TextLeft);
    m_first = std::min(firstVisible, count);
    // As many tokens as fit end at the last one when possible.
    int32_t fromEnd = 0;
    size_t start = count;
    while (start > 0 && fromEnd + TokenWidth(start - 1) <= room) {
        fromEnd += TokenWidth(start - 1);
        --start;
    }
    m_first = std::min(m_first, start);
    // The caret lies among the visible tokens.
    const size_t caret = m_tokens.Caret();
    if (caret < m_first)
        m_first = caret;
    // Scrolls right one token at a time until those before the caret fit; at the latest it ends
    // when m_first reaches the caret.
    while (m_first < caret) {
        int32_t width = 0;
        for (size_t i = m_first; i < caret; ++i)
            width += TokenWidth(i);
        if (width <= room)
            break;
        ++m_first;
    }
    Invalidate();
    PlaceCaret();
}

void TLevelTextEdit::Changed()
{
    if (OnTokensChange)
        OnTokensChange();
}

void TLevelTextEdit::Beep()
{
    if (OnBeep)
        OnBeep();
    else
        platform::PlaySystemBeep(0);
}

void TLevelTextEdit::PlaceCaret()
{
    // The system caret belongs to this control only while it has the focus, so it must not be
    // moved at other times.
    if (m_focused && HasWindow()) {
        Canvas().SetFont(Font());
        host::SetCaretPos(CaretX(), (Height() - Canvas().TextHeight()) / 2);
    }
}

// Backspace or Delete with nothing to erase beeps but still counts as handled, since moved stays
// true; Changed is then not called. V and Insert without their modifier go to the inherited
// handler. Zeroing key marks it as consumed.
void TLevelTextEdit::KeyDown(uint16_t& key, platform::TShiftState shift)
{
    bool changed = false, moved = true;
    switch (key) {
    case host::vk::Back:
        changed = m_tokens.Backspace();
        if (!changed)
            Beep();
        break;
    case host::vk::Delete:
        changed = m_tokens.Delete();
        if (!changed)
            Beep();
        break;
    case host::vk::Home:
        m_tokens.Home();
        break;
    case host::vk::End:
        m_tokens.End();
        break;
    case host::vk::Left:
        m_tokens.Left();
        break;
    case host::vk::Right:
        m_tokens.Right();
        break;
    case 'V':
        moved = false;
        if (shift & platform::shift::Ctrl) {
            PasteClipboard();
            key = 0;
            return;
        }
        break;
    case host::vk::Insert:
        moved = false;
        if (shift & platform::shift::Shift) {
            PasteClipboard();
            key = 0;
            return;
        }
        break;
    default:
        moved = false;
        break;
    }
    if (!moved && !changed) {
        TCustomControl::KeyDown(key, shift);
        return;
    }
    key = 0;
    Rescroll(m_first);
    if (changed)
        Changed();
}

void TLevelTextEdit::KeyPress(char16_t& key)
{
    // Backspace and Ctrl+V also arrive here as characters 8 and 22, after KeyDown has acted on
    // them.
    if (key < 32)
        return;
    if (!m_tokens.Insert(key)) {
        Beep();
    } else {
        Rescroll(m_first);
        Changed();
    }
    key = 0;
}

void TLevelTextEdit::PasteClipboard()
{
    for (const host::TClipboardItem& item : host::ReadSystemClipboard()) {
        // The prefix match also accepts a type with parameters, such as text/plain;charset=utf-8.
        // The first text item decides, even if nothing from it can be inserted.
        if (item.MimeType.rfind("text/plain", 0) != 0)
            continue;
        // A UTF-16 unit takes at most three UTF-8 bytes, so this prefix can fill the box without
        // converting a large clipboard.
        const std::u16string text = host::Utf8ToUtf16(item.Data.substr(0, 4 * TLevelTokens::MaxTokens));
        if (!m_tokens.Paste(text)) {
            Beep();
            return;
        }
        Rescroll(m_first);
        Changed();
        return;
    }
}

void TLevelTextEdit::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x,
                               int32_t y)
{
    if (button == platform::TMouseButton::Left) {
        // The text is passed back unchanged to move the caret to the click.
        m_tokens.SetText(m_tokens.Text(), TokenAt(x));
        if (CanTakeFocus())
            SetFocus();
        PlaceCaret();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TLevelTextEdit::Dispatch(platform::TMessage& message)
{
    switch (message.Msg) {
    case host::WM_GETDLGCODE:
        // Without these flags a dialog would use the arrow keys to move between controls.
        message.Result = host::DLGC_WANTARROWS | host::DLGC_WANTCHARS;
        return;
    case host::WM_SETFOCUS:
        TCustomControl::Dispatch(message);
        // Must be set before PlaceCaret, which tests it. The new caret stays hidden until
        // ShowCaret.
        m_focused = true;
        Canvas().SetFont(Font());
        host::CreateCaret(Handle(), nullptr, 1, Canvas().TextHeight());
        PlaceCaret();
        host::ShowCaret(Handle());
        return;
    case host::WM_KILLFOCUS:
        TCustomControl::Dispatch(message);
        m_focused = false;
        host::DestroyCaret();
        return;
    default:
        TCustomControl::Dispatch(message);
    }
}

void TLevelTextEdit::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const int32_t width = Width(), height = Height();
    const uint32_t window = host::GetSysColor(host::syscolor::Window);
    canvas.FillRectColor(graphics::TColor(window), {0, 0, width, height});
    // A sunken two-line border.
    canvas.FillRectColor(0x808080, {0, 0, width, 1});
    canvas.FillRectColor(0x808080, {0, 0, 1, height});
    canvas.FillRectColor(graphics::TColor(window), {0, height - 1, width, height});
    canvas.FillRectColor(graphics::TColor(window), {width - 1, 0, width, height});
    canvas.FillRectColor(0x404040, {1, 1, width - 1, 2});
    canvas.FillRectColor(0x404040, {1, 1, 2, height - 1});
    canvas.FillRectColor(0xC0C0C0, {1, height - 2, width - 1, height - 1});
    canvas.FillRectColor(0xC0C0C0, {width - 2, 1, width - 1, height - 1});
    canvas.SetFont(Font());
    canvas.Font().SetColor(graphics::TColor(host::GetSysColor(host::syscolor::WindowText)));
    const int32_t top = (height - canvas.TextHeight()) / 2;
    int32_t x = TextLeft;
    for (size_t i = m_first; i < m_tokens.Text().size(); ++i) {
        uint32_t color = 0;
        const std::u16string text = Shown(m_tokens.Text()[i], &color);
        const int32_t w = canvas.TextWidthW(text);
        // A token that would cross the right margin is left out whole, and drawing stops there.
        if (x + w > width - TextLeft)
            break;
        if (m_tokens.Text()[i] <= 8) {
            canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
            canvas.FillRectColor(graphics::TColor(graphics::AdaptColorToBackground(color, window)),
                                 {x, top, x + w, top + canvas.TextHeight()});
        }
        // The clear brush keeps the text output from painting over the shade just filled.
        canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
        canvas.TextOutW(x, top, text);
        x += w;
    }
}

} // namespace dialogs
