#pragma once

// Where a movement key takes the caret, and the move itself.

#include "model/TDocPosition.h"

#include <cstdint>

namespace model {
class TDoc;
class TLine;
} // namespace model

namespace docwindow {

class TDocForm;

/// How a key moves the caret: a plain move clears the selection, an extension selects from the
/// anchor.
enum class TMoveMode : uint8_t { Extend = 0, Move = 1 };

/// Lays pages out after the last laid-out one until the document reaches `bottom` (view pixels
/// from its top) or ends: the view scrolls no further than what is laid out.
void LayOutPagesDownTo(model::TDoc& doc, int64_t bottom);

/// Moves the caret to a position: the selection follows the mode, the caret's line is laid out,
/// the view scrolls to it and the window's caret follows. `line` is the line the caret stands on
/// when a position lies at the boundary of two (-1 chooses).
void MoveCaretByKey(TDocForm& form, model::TDoc& doc, model::TDocPosition target, TMoveMode mode,
                    int32_t line = -1, bool scroll = true);

/// One press of a movement key (PgUp, PgDn, End, Home, the arrows) in a document window.
struct TCaretMove {
    TDocForm& Form;
    model::TDoc& Doc;
    uint32_t Key;
    bool Shift;
    bool Ctrl;
    bool Alt;
    /// Set by PgDn at the bottom of the view: the caret goes to the end without scrolling.
    bool KeepView = false;
    /// Where an arrow moves from: the caret, or the moving end of the selection being extended.
    model::TDocPosition From{};

    void Run();

private:
    bool Extending() const { return Shift; }
    void TakeGoalColumn();
    /// False when the key leads nowhere (the caret stays).
    bool Horizontal(model::TDocPosition& target);
    bool Vertical(model::TDocPosition& target, int32_t& line);
    /// Where Shift+Up and Shift+Down go by the paragraphs' rows; the box search decides from the
    /// edge paragraph of a table cell that holds the whole selection.
    enum class TRowStep : uint8_t { Moved, Nowhere, BoxSearch };
    TRowStep ExtendByRows(model::TDocPosition& target, int32_t& line);
    bool Page(model::TDocPosition& target, int32_t& line);
    bool DocumentEnds(model::TDocPosition& target);
    bool ParagraphStep(model::TDocPosition& target);
    /// The line at the goal column below (or above) the caret's, nullptr when none.
    model::TLine* LineBelowOrAbove(bool down, bool extending);
};

/// The offset in a line nearest the goal x (view pixels); the line's last position only when
/// `extending` or the line neither ends its paragraph nor ends with a break.
int32_t OffsetAtGoal(model::TLine& line, int32_t goalX, bool extending);

} // namespace docwindow
