#pragma once

#include "host/base/Geometry.h"
#include "model/DocTypes.h"
#include "model/TDocPosition.h"
#include "model/TParFormat.h"
#include "model/Units.h"
#include "model/TSection.h"
#include "model/TabStops.h"
#include "platform/ui/TCustomControl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class THintWindow;
}

namespace docwindow {

class TDocForm;

/// The two rulers: along the top of the page and down its side.
namespace RulerOrientation {
enum : uint8_t { Horizontal = 0, Vertical = 1 };
} // namespace RulerOrientation

/// The story whose margins the rulers show.
namespace RulerStory {
enum : uint8_t { Body = 0, Header = 1, Footer = 2 };
} // namespace RulerStory

/// Every value a ruler shows, taken from the document when it or the view changes; the ruler
/// paints from it alone. Lengths are twips unless said otherwise.
struct TRulerSnapshot {
    /// The paragraph format common to the selection (an unset indent: the paragraphs differ) and
    /// the caret paragraph's.
    model::TParFormat Common{};
    model::TParFormat CaretFormat{};
    /// The page setup of the caret's page (left and right margins exchanged on an odd mirrored page).
    model::TPageParams Page{};
    model::TDocPosition Caret{};
    /// The caret page's rectangle, view pixels.
    host::TRect PageRect{};
    int32_t Zoom = 0;
    host::TRect ViewRect{};
    int32_t DefaultTab = 720;
    int32_t TabTable = 0;
    /// A `model::MeasureUnit`.
    uint8_t Unit = model::MeasureUnit::Centimetre;
    bool PrintPreview = false;
    bool WhiteSpaceHidden = false;
    model::TViewMode ViewMode = model::TViewMode::PageLayout;
    model::TSectionFormat Section{};
    /// The column of the caret's line, -1 while a header or footer is edited.
    int32_t Column = 0;
    /// What is edited: a `RulerStory`.
    uint8_t Editing = 0;
    /// Indents and tabs are not shown (the caret or selection is on row-end marks only).
    bool HideIndents = false;
    /// The cell boundaries of the caret's row from the column's left, paddings excluded.
    int32_t CellCount = 0;
    std::array<std::pair<int32_t, int32_t>, 64> Cells{};
    /// The current cell's text area from the column's left and right edges.
    int32_t CellLeft = 0;
    int32_t CellRight = 0;
    host::TPoint ScrollOrigin{};
};

/// Whether two snapshots show the same ruler of an orientation (a `RulerOrientation`).
bool SameRuler(const TRulerSnapshot& a, const TRulerSnapshot& b, uint8_t orientation);

/// The parts of a ruler under a point.
enum class TRulerPart : uint8_t {
    None = 0,
    Selector = 1,
    LeftMarginArea = 2,
    LeftMarginEdge = 3,
    TextArea = 4,
    RightMarginEdge = 5,
    RightMarginArea = 6,
    FirstLineIndent = 7,
    HangingIndent = 8,
    LeftIndent = 9,
    RightIndent = 10,
    TabStop = 11,
    TabRow = 12,
    TopMarginArea = 13,
    TopMarginEdge = 14,
    BottomMarginArea = 15,
    BottomMarginEdge = 16,
    ColumnGap = 17,
    ColumnGapLeft = 18,
    ColumnGapGrip = 19,
    ColumnGapRight = 20,
    CellBoundary = 21
};

/// What lies under a point of a ruler.
struct TRulerHit {
    TRulerPart Part = TRulerPart::None;
    /// From the mouse to the grabbed edge or the marker's centre, pixels.
    int32_t Offset = 0;
    /// The gap (parts 17 to 20) and the tab stop (part 11, else 0x80000000).
    int32_t Column = 0;
    int32_t Tab = int32_t(0x80000000);
};

/// The kinds of a ruler drag.
enum class TRulerDrag : uint8_t {
    None = 0,
    Margin = 1,
    Indent = 2,
    Tab = 3,
    ColumnEdge = 4,
    ColumnWidth = 5
};

/// The tab kind a click on the horizontal ruler adds (0 left … 4 bar), one for every ruler.
model::TabKind& CurrentTabKind();

/// One of the two rulers of a document window, 24 pixels along the top or the left edge of the
/// view: it paints from its snapshot, and its mouse changes indents, margins, columns and tabs.
class TRuler : public platform::TCustomControl {
public:
    explicit TRuler(platform::TComponent* owner);
    ~TRuler() override;
    const char* ClassName() const override;

    static constexpr int32_t Thickness = 24;

    /// A `RulerOrientation`.
    uint8_t Orientation = RulerOrientation::Horizontal;
    TDocForm* Window = nullptr;
    /// What the ruler shows; painted at least once.
    const TRulerSnapshot& Shown() const { return m_shown; }
    bool Painted() const { return m_painted; }
    /// Takes a new snapshot from the document and the window; repaints only when it shows
    /// differently. True when it changed.
    bool RefreshSnapshot();
    /// Takes a snapshot as it is; repaints only when it shows differently. True when it changed.
    bool Refresh(const TRulerSnapshot& snapshot);
    /// The page bar, ruler pixels: the page's extent along the ruler.
    host::TRect PageBar() const;
    /// The text area between the margins, ruler pixels.
    host::TRect TextArea() const;
    /// Twips of the shown zoom as pixels (halves up).
    int32_t Pixels(int32_t twips) const;
    int32_t Twips(int32_t pixels) const;
    /// The caret's column: its offset from the text area's left and right (pixels) and its width.
    void ColumnOffsets(int32_t& left, int32_t& right, int32_t& width) const;
    /// Where indents and tabs count from (the column's left plus the cell offset), ruler pixels.
    int32_t IndentOrigin() const;
    TRulerHit HitTest(host::TPoint point) const;
    /// The hint of a part under a point; empty when it shows none.
    std::u16string HintAt(host::TPoint point) const;
    /// The kind of drag running.
    TRulerDrag DragKind() const { return m_drag; }
    /// The new-tab preview's position, 0x80000000 none.
    int32_t PreviewTab() const { return m_previewTab; }

    bool SetProperty(std::string_view name, const platform::TLayoutValue& value) override;
    void Dispatch(platform::TMessage& message) override;

protected:
    void Paint() override;

private:
    struct TDragState;
    void PaintSnapshot();
    void PressMessage(platform::TMessage& message);
    void MoveMessage(platform::TMessage& message);
    void ReleaseMessage(platform::TMessage& message);
    void DoubleClickMessage(platform::TMessage& message);
    void CancelMessage(platform::TMessage& message);
    void HintMessage(platform::TMessage& message);
    void UpdateNewTabPreview(host::TPoint point);
    void AddTabAt(int32_t x);
    void ShowDragValue(int32_t position, const std::u16string& text);
    void EraseDragLines();
    void InvertGuideLine(int32_t position, bool sparse);
    void MarginStep(int32_t coordinate);
    void IndentStep(int32_t x);
    void TabStep(host::TPoint point);
    void ColumnStep(int32_t x);
    void CommitMargin();
    void CommitIndent();
    void CommitTab();
    void CommitColumns();
    /// The ruler's own snapshot: the shown one, or the dragged values while a drag runs.
    TRulerSnapshot m_shown{};
    bool m_painted = false;
    TRulerDrag m_drag = TRulerDrag::None;
    std::unique_ptr<TDragState> m_state;
    int32_t m_previewTab = int32_t(0x80000000);
    bool m_committing = false;
};

/// Repaints the horizontal ruler of every document window and plays the selector's sound.
void RepaintHorizontalRulers();

} // namespace docwindow
