#pragma once

// The styles page of the control board: the active document's styles as a list of samples or as a
// tree by based-on style, the one at the caret selected until the user picks another. A double
// click applies a style; a style dropped on another in the tree is based on it.

#include "dialogs/format/Styles.h"
#include "panels/board/TBoardPage.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace panels::styles {

/// Bits of the general options' flags the page reads and writes.
inline constexpr uint32_t ListViewFlag = 0x10000;
inline constexpr uint32_t StyleHintsFlag = 0x800;

/// What the page keeps of each document, so that switching documents restores it.
struct TStylePageMemory {
    /// The style the user picked (its name); empty: the caret's style is shown.
    std::u16string Picked;
    /// Where the caret stood at the pick: the pick lasts until the caret moves.
    int32_t CaretParagraph = -1;
    int32_t CaretOffset = -1;
    int32_t TopLine = 0;
    /// Styles whose tree nodes are collapsed; a style not named here shows expanded.
    std::set<std::u16string> Collapsed;
};

class TStylePanel final : public platform::TCustomControl, public board::TBoardPage {
public:
    struct TShownStyle;

    TStylePanel(platform::TComponent* owner, board::TBoardHost& host);
    ~TStylePanel() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override { Invalidate(); }
    void DocumentDestroyed(model::TDoc& doc) override;
    std::string DescribeForTests() override;

    bool ListView() const;
    /// The list (settings bit) or the tree; the page lays itself out again.
    void SetListView(bool list);
    bool HintsOn() const;
    void SetHintsOn(bool on);

    const std::vector<dialogs::TStyleLine>& Lines() const { return m_lines; }
    /// The document the page shows; nullptr for none.
    model::TDoc* Document() const { return m_doc; }
    /// The selected style's index in the document's list; -1 for none.
    int32_t SelectedStyle() const { return m_selectedStyle; }
    int32_t TopLine() const { return m_topLine; }
    /// The line under a client point; -1 off the lines.
    int32_t LineAt(int32_t y) const;
    /// The user picks a line: its style stays selected until the caret moves.
    void Pick(int32_t line);
    /// Collapses or expands a line's children in the tree.
    void ToggleCollapsed(int32_t line);

    /// "Appliquer le style à la sélection du document": one undo step, then the document has the focus.
    void ApplySelected();
    /// "Sélectionner les paragraphes associés à ce style": the number of paragraphs selected.
    int32_t SelectParagraphs();
    /// The selected style dropped on another: it becomes based on it (one undo step). False when that
    /// would make a loop, or changes nothing.
    bool Rebase(int32_t style, int32_t onto);
    /// After a change to a document's styles made for the page: `style` stays selected there until
    /// the caret moves (nothing is kept for a style the document no longer has), and the page is
    /// brought up to date.
    void KeepSelected(model::TDoc& doc, int32_t style);

    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void WheelNotch(int32_t direction, int32_t lines, bool page) override;
    /// The view buttons "Liste" and "Arbre" in the header, in the page's coordinates.
    host::TRect ListButtonRect() const;
    host::TRect TreeButtonRect() const;

protected:
    void Paint() override;

private:
    int32_t LineHeight() const;
    host::TRect LinesRect() const;
    host::TRect HintsBoxRect() const;
    int32_t VisibleRows() const;
    void PaintSample(graphics::TCanvas& canvas, const host::TRect& rect, int32_t style, bool selected);
    void PaintTreeLine(graphics::TCanvas& canvas, const host::TRect& rect, const dialogs::TStyleLine& line,
                       bool selected);

    board::TBoardHost& m_host;
    model::TDoc* m_doc = nullptr;
    uint32_t m_docNumber = 0;
    std::map<uint32_t, TStylePageMemory> m_memory;
    std::vector<dialogs::TStyleLine> m_lines;
    /// The styles as the last refresh saw them: any change repaints the page.
    std::vector<TShownStyle> m_shownStyles;
    bool m_shownListView = false;
    int32_t m_selectedStyle = -1;
    int32_t m_topLine = 0;
    /// The style pressed in the tree, dragged until the button comes up.
    int32_t m_dragStyle = -1;
};

/// The styles page when it has been made; nullptr otherwise.
TStylePanel* ShownStylePanel();

} // namespace panels::styles
