#pragma once

// The dialog "Bordures & arrière-plan de paragraphe" on its stored layout: the five borders chosen by
// clicks in a sample, the line's width and colour, the background, and the four buttons.

#include "dialogs/format/Borders.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <array>
#include <functional>
#include <string>

namespace graphics {
class TCanvas;
}
namespace model {
class TDoc;
}
namespace platform {
class TPopupMenu;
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
    /// The sample: a two-row table laid out and painted by the document engine (lines drawn when it
    /// has no fonts), the border under the mouse tinted toward the highlight colour.
    void PaintSample(graphics::TCanvas& canvas, int32_t width, int32_t height);
    /// The mouse over the sample: the border under it (it stays while the mouse is within a pixel of
    /// its strip) is repainted tinted and gives the sample its hint. -1 for none.
    void HoverSample(int32_t x, int32_t y);
    int32_t HotBorder() const { return m_hot; }
    /// The hint over a border: "Sans bordure", the width and colour of its line, or for a border not
    /// set "Mélange de différentes bordures" ("Pas de bordure" where values may stay unset).
    std::u16string BorderHint(int32_t side) const;
    /// The sample's context menu over a border (-1 for none): copying and pasting one border or all.
    platform::TPopupMenu* MakeSampleMenu(int32_t side);

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void WireEvents();
    TBordersEditor m_editor;
    bool m_refreshing = false;
    uint64_t m_pressedAt = 0;
    int32_t m_hot = -1;
};

/// Runs the dialog on a border set index (model::Unset allowed) and a background colour; true on OK
/// when a border or the background is set, with both written back.
bool ShowBordersDialog(int32_t& borderSet, int32_t& background, bool mayStayUnset);
/// The borders dialog on the selection's paragraphs, applied on OK.
bool ShowParagraphBordersDialog(model::TDoc& doc);
/// The selection's paragraphs take the border set (model::Unset: kept) and the background (-1: none)
/// that differ from theirs, one undo step.
void FormatParagraphBorders(model::TDoc& doc, int32_t borderSet, int32_t background);
/// The selection's paragraphs take `colour` as their background (model::AutoColor: none), their borders
/// kept.
void ShadeSelectedParagraphs(model::TDoc& doc, int32_t colour);

/// The dialog "Espacement des bordures": the spacings left, top, right and bottom, in twips, shown in
/// points with two decimals from 0 to 31.
class TBorderSpacingForm : public platform::TStdDlgForm {
public:
    TBorderSpacingForm(platform::TComponent* owner, const std::array<int32_t, 4>& spacings);
    const char* ClassName() const override { return "TBorderSpacingForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// OK's check, left to bottom: the first invalid box says why and keeps the dialog open.
    bool Accept();
    /// The spacings as OK leaves them; a box left as shown keeps its twips.
    const std::array<int32_t, 4>& Spacings() const { return m_spacings; }
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::array<int32_t, 4> m_spacings;
};

/// Asks the four spacings; true on OK with them written back.
bool ShowBorderSpacingDialog(std::array<int32_t, 4>& spacings);

} // namespace dialogs
