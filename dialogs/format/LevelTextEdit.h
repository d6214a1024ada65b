#pragma once

// The label text editor of a list level: the text as a row of tokens, one a character, where the
// characters 0..8 stand for the numbers of levels 1..9 and show as that level's example number on
// its colour.

#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dialogs {

/// The editor's tokens and caret, without the window.
class TLevelTokens {
public:
    static constexpr size_t MaxTokens = 255;

    const std::u16string& Text() const { return m_text; }
    /// Clear, then one token per character (at most 255); the caret goes to `caret`.
    void SetText(std::u16string_view text, size_t caret);
    size_t Caret() const { return m_caret; }
    /// Each returns false (a beep) when nothing could change.
    bool Insert(char16_t c);
    bool Backspace();
    bool Delete();
    void Home() { m_caret = 0; }
    void End() { m_caret = m_text.size(); }
    void Left();
    void Right();
    /// Characters up to the first below 32, while there is room; false when nothing went in.
    bool Paste(std::u16string_view text);

private:
    std::u16string m_text;
    size_t m_caret = 0;
};

/// The control: tokens drawn from 3 pixels in, scrolled so that the caret shows.
class TLevelTextEdit : public platform::TCustomControl {
public:
    explicit TLevelTextEdit(platform::TComponent* owner);
    const char* ClassName() const override;

    TLevelTokens& Tokens() { return m_tokens; }
    /// Given a placeholder (0..8): its display text and colour.
    std::function<void(char16_t placeholder, std::u16string& text, uint32_t& color)> Placeholder;
    /// After every change of the tokens.
    std::function<void()> OnTokensChange;
    /// A beep (deleting at an edge, typing into a full editor).
    std::function<void()> OnBeep;

    /// The widths again, the first visible token moved so that the caret shows, repainted.
    void Rescroll(size_t firstVisible);
    size_t FirstVisible() const { return m_first; }
    /// The drawn width of a token.
    int32_t TokenWidth(size_t index);
    /// The caret's x within the control.
    int32_t CaretX();
    /// The token before which a click at x puts the caret.
    size_t TokenAt(int32_t x);

    void KeyDown(uint16_t& key, platform::TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void Dispatch(platform::TMessage& message) override;
    /// Ctrl+V and Shift+Insert: the clipboard's text.
    void PasteClipboard();

protected:
    void Paint() override;

private:
    void Changed();
    void Beep();
    void PlaceCaret();
    std::u16string Shown(char16_t token, uint32_t* color);
    TLevelTokens m_tokens;
    size_t m_first = 0;
    bool m_focused = false;
};

} // namespace dialogs
