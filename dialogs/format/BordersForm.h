#pragma once

// The dialog "Bordures & arrière-plan de paragraphe" on its stored layout: the five borders chosen by
// clicks in a sample, the line's width and colour, the background, and the four buttons.

#include "dialogs/format/Borders.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>

namespace graphics {
class TCanvas;
}
namespace model {
class TDoc;
}

namespace dialogs {

/// The borders dialog; owned by whoever runs it (ShowBordersDialog).
class TBorderForm : public platform::TStdDlgForm {
public:
    TBorderForm(platform::TComponent* owner, int32_t borderSet, int32_t background, bool mayStayUnset);
    const char* ClassName() const override { return "TBorderForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TBordersEditor& Editor() { return m_editor; }
    void Refresh();
    /// The border whose strip holds a point of the sample, -1 for none.
    int32_t BorderAt(int32_t x, int32_t y) const;
    /// A click on the sample: held longer than a second, it picks the border's line up.
    void ClickSample(int32_t x, int32_t y, uint64_t heldMs);
    void PaintSample(graphics::TCanvas& canvas, int32_t width, int32_t height);

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void WireEvents();
    TBordersEditor m_editor;
    bool m_refreshing = false;
    uint64_t m_pressedAt = 0;
};

/// Runs the dialog on a border set index (model::Unset allowed) and a background colour; true on OK
/// when a border or the background is set, with both written back.
bool ShowBordersDialog(int32_t& borderSet, int32_t& background, bool mayStayUnset);
/// The borders dialog on the selection's paragraphs, applied on OK.
bool ShowParagraphBordersDialog(model::TDoc& doc);

/// What runs the dialog once it is filled: by default it shows modally. Tests replace it.
std::function<bool(TBorderForm& form)>& BordersDialogRunner();

} // namespace dialogs
