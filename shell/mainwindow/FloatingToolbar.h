#pragma once

// The floating toolbar: a small stay-on-top window of one fixed set of commands, opened beside a
// button of the document window (the kinds of object the browse buttons go to). It never takes the
// focus from the document, keeps its place, and hides when the focus goes elsewhere.

#include "host/base/Geometry.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace model {
class TDoc;
}

namespace shell {

class TCommandBar;

/// In a floating toolbar's command list: starts a new row.
constexpr int32_t FloatingRowBreak = int32_t(0x80000000u);

struct TFloatingToolbarKind {
    std::string_view Caption;
    uint32_t HelpContext = 0;
    /// Commands, `FloatingRowBreak` between rows.
    std::span<const int32_t> Commands;
};
/// Kind 0, the only one: the kinds of object the browse buttons go to.
const TFloatingToolbarKind& FloatingToolbarKind(uint8_t kind);

/// The client size that shows the rows of square buttons: the widest row is the bar spacing (2 more
/// for the first row) and a button and a spacing per command; the height a button and a spacing per
/// row, one spacing and 2.
host::TSize FloatingToolbarClientSize(std::span<const int32_t> commands, int32_t buttonWidth,
                                      int32_t spacing);
/// Where a window of `size` opens under a button (screen coordinates): its right edge at the button's,
/// its top under the button, moved up so that it stays `paddedBorder` + 5 pixels above the work area's
/// bottom.
host::TPoint FloatingToolbarPlace(const host::TRect& button, host::TSize size, const host::TRect& workArea,
                                  int32_t paddedBorder);

class TFloatingToolbar final : public platform::TFormEx {
public:
    TFloatingToolbar(platform::TComponent* owner, uint8_t kind);
    ~TFloatingToolbar() override;
    const char* ClassName() const override;

    uint8_t Kind() const { return m_kind; }
    TCommandBar& Bar() const { return *m_bar; }
    /// Shows the window at a screen point, without activating it; the point is the place it keeps.
    void ShowAt(host::TPoint place);
    void HideToolbar();
    bool IsShowing() const;
    host::TPoint KeptPlace() const { return m_place; }
    /// Told when the window hides after losing the focus (the opener resets its button).
    std::function<void()> OnHidden;

    void Dispatch(platform::TMessage& message) override;

protected:
    void CreateParams(platform::TCreateParams& params) override;

private:
    uint8_t m_kind;
    TCommandBar* m_bar;
    host::TPoint m_place{};
};

/// The browse buttons' toolbar (made on first use and kept): opened under the document window's
/// browse button with its state refreshed. Nothing without a document window.
void ShowBrowseObjectToolbar(model::TDoc& doc);
/// The toolbar once it has been made, else nullptr.
TFloatingToolbar* BrowseObjectToolbar();
/// Frees the toolbar (the main window going).
void FreeBrowseObjectToolbar();

} // namespace shell
