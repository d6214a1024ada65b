#pragma once

// The label joined below a bar's open overflow window that shows the bar's name, with counts of what
// the selection holds for some bars. One window serves every bar; a click never activates it.

#include "platform/ui/TCustomControl.h"

#include <string>

namespace shell {

class TCommandBar;

class TCommandBarCatHintWindow final : public platform::TCustomControl {
public:
    /// The label, made on first use, owned by `owner` (the band).
    static TCommandBarCatHintWindow& Get(platform::TComponent* owner);
    /// The label when it exists, else nullptr.
    static TCommandBarCatHintWindow* Existing();
    ~TCommandBarCatHintWindow() override;
    const char* ClassName() const override;

    /// Shows `text` for `bar` below the overflow window at `overflow` (screen coordinates): at its
    /// left edge, at least as wide, kept on the screen.
    /// `topLine`: a line on its top edge too (at a side, when no bar items stand above it).
    void ShowFor(const TCommandBar& bar, const std::u16string& text, const host::TRect& overflow,
                 bool topLine = false);
    /// The width the label needs for `text` on its own, its lines broken only at carriage returns.
    int32_t NaturalWidth(const std::u16string& text);
    bool HasTopLine() const { return m_topLine; }
    /// Hides the label when it shows `bar`.
    void HideFor(const TCommandBar& bar);
    bool IsShowingFor(const TCommandBar& bar) const;
    const std::u16string& Text() const { return m_text; }
    host::TRect ScreenRect() const;

protected:
    void CreateParams(platform::TCreateParams& params) override;
    void Dispatch(platform::TMessage& message) override;
    void Paint() override;

private:
    explicit TCommandBarCatHintWindow(platform::TComponent* owner);
    const TCommandBar* m_bar = nullptr;
    std::u16string m_text;
    bool m_topLine = false;
};

} // namespace shell
