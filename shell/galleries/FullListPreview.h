#pragma once

// Full-list previews: a list whose cells are too small for their entries registers with the main
// window; when the mouse rests over such an entry a small button shows in the entry's corner, and a
// click on it opens a borderless pop-up that the list's owner paints with the entry at full size.

#include "host/base/Geometry.h"
#include "platform/ui/TForm.h"

#include <array>
#include <cstdint>
#include <functional>

namespace dialogs {
class TListPreviewHost;
}
namespace platform {
class TControl;
}

namespace shell {

/// Seven values defined by the list's owner. The shell reads only the full preview's rectangle
/// relative to the entry's origin (values 2 to 5) and how far down it the visible part starts
/// (value 6); the others only travel back to the owner's paint.
struct TFullListEntry {
    std::array<int32_t, 7> Values{};
    host::TRect Rect() const { return {Values[1], Values[2], Values[3], Values[4]}; }
    int32_t VisibleTop() const { return Values[5]; }
};

/// A list's registration, owned by the list's owner (the shell keeps a pointer only).
struct TFullListPreview {
    /// The list whose entries can be previewed.
    platform::TControl* List = nullptr;
    /// Asked with the cursor's screen point: whether the entry there has a full preview and, when
    /// it has, the button's screen position, the entry's origin on the screen and its record.
    std::function<bool(host::TPoint cursor, host::TPoint& button, host::TPoint& origin,
                       TFullListEntry& entry)>
        Query;
    /// Paints the entry at full size on the pop-up's canvas.
    std::function<void(platform::TForm& window, const TFullListEntry& entry)> Paint;
};

/// Owners register a list when it is made and unregister it before it goes.
void RegisterFullListPreview(TFullListPreview& registration);
void UnregisterFullListPreview(TFullListPreview& registration);

/// The full preview as the dialogs' boxes and lists (the list dialog's preview and gallery, the list
/// manager) reach it; the program installs it in the dialogs' registry.
dialogs::TListPreviewHost& DialogListPreviews();

/// The pop-up's bounds: the entry's full rectangle at its origin less the visible part's offset,
/// one pixel of frame around it, kept inside the work area (moved left or up when it passes the
/// right or bottom edge, else right or down to its left or top).
host::TRect FullPreviewBounds(host::TPoint origin, const TFullListEntry& entry, const host::TRect& workArea);

/// The small "Agrandissement" button: never activates, one per program, made on first use.
class TFullListPreviewButtonForm final : public platform::TForm {
public:
    explicit TFullListPreviewButtonForm(platform::TComponent* owner);
    ~TFullListPreviewButtonForm() override;
    const char* ClassName() const override;

    /// Takes the entry it serves and shows at a screen point without activation (nothing when it
    /// already shows there).
    void ShowFor(TFullListPreview& registration, host::TPoint at, host::TPoint origin,
                 const TFullListEntry& entry);
    void HideButton();
    bool IsShowing() const;
    TFullListPreview* Registration() const { return m_registration; }
    /// Its click: opens the full preview of the entry it serves.
    void OpenPreview();
    void Dispatch(platform::TMessage& message) override;

protected:
    void Paint() override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void CreateParams(platform::TCreateParams& params) override;

private:
    TFullListPreview* m_registration = nullptr;
    host::TPoint m_origin{};
    TFullListEntry m_entry;
};

/// The full preview: closes on losing the focus, on any key and on a click.
class TFullListPreviewForm final : public platform::TForm {
public:
    TFullListPreviewForm(TFullListPreview& registration, const TFullListEntry& entry);
    ~TFullListPreviewForm() override;
    const char* ClassName() const override;
    void Dispatch(platform::TMessage& message) override;
    /// Released (freed once its messages are done); the program's reference goes at once.
    void ClosePreview();

protected:
    void Paint() override;
    void CreateParams(platform::TCreateParams& params) override;

private:
    TFullListPreview& m_registration;
    TFullListEntry m_entry;
};

/// The open full preview, nullptr when none is; the hover button once made, else nullptr.
TFullListPreviewForm* OpenFullListPreview();
TFullListPreviewButtonForm* FullListPreviewButton();

/// The idle step: from the last registration to the first, a list under the cursor whose owner
/// answers for the entry there shows the button; the button under the cursor stays; otherwise the
/// button hides. Nothing while the mouse is captured or a full preview is open.
void StepFullListPreviews(host::TPoint cursor);
/// Frees the button and the preview (the main window going).
void FreeFullListPreviews();

} // namespace shell
