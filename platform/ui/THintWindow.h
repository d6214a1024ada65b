#pragma once

#include "host/base/Geometry.h"
#include "platform/ui/TCustomControl.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class THintWindow;

/// Makes the hint window of a class (a control's XM_HINTSHOW handler may ask for another one).
using THintWindowClass = std::unique_ptr<THintWindow> (*)(TComponent* owner);

/// What a hint will be, passed by address with XM_HINTSHOW: the control may change any of it, or refuse
/// the hint by setting the message's Result.
struct THintInfo {
    TControl* Control = nullptr;
    bool AboveControl = false;
    bool BesideControl = false;
    bool BesideAtCursor = false;
    bool SelfPlaced = false;
    THintWindowClass WindowClass = nullptr; ///< null: THintWindow
    host::TPoint Position;                  ///< below the cursor, screen coordinates
    int32_t MaxWidth = 0;
    host::TPoint CursorInControl;
    int32_t ReshowAfter = 0; ///< above 0: hide and look again after this many milliseconds
    int32_t HideAfter = 0;
    std::string Text; ///< UTF-8
    int32_t HintId = 0;
};

/// The pop-up that shows a hint: it measures the text (cutting words wider than the width), keeps the
/// rectangle on the screen and paints the text in the system's tooltip colours. Owned by the application.
class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* owner);
    ~THintWindow() override;
    const char* ClassName() const override;

    /// Shows `text` at `rect` (screen coordinates), kept on the screen; nothing when it already shows so.
    virtual void ActivateHint(host::TRect rect, std::string_view text);
    /// The rectangle the text needs at most `maxWidth` pixels wide, from (0, 0), padding included. A word
    /// wider than that is cut into pieces (a space is put after each piece, at least one character each).
    virtual host::TRect CalcHintRect(int32_t maxWidth, std::string& text);
    /// Whether a message ends the hint.
    virtual bool IsHintMsg(const TMessage& message);
    /// Destroys the window (it is made again when a hint next shows).
    void ReleaseHandle();
    bool IsShowing() const;
    void Dispatch(TMessage& message) override;
    /// The identity of the hint shown (0 for none).
    int32_t Tag = 0;

    /// The hint window class of the framework.
    static std::unique_ptr<THintWindow> Make(TComponent* owner);

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};

/// Every " :" (space, colon) becomes a no-break space and a colon: a French colon never goes alone to
/// the next line.
std::string BindFrenchColons(std::string_view text);

} // namespace platform
