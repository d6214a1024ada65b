#pragma once

// Another program's drag over the document tab bar: a tab held under the pointer for a second
// brings its document to the front, so that the drag can go on into that document's window; a
// drop on a tab does nothing.

#include "host/dnd/DragDrop.h"

#include <cstdint>
#include <string_view>

namespace model {
class TDoc;
}

namespace shell {

class TDocBar;

/// The information shown after something other than files was dropped on a tab.
std::string_view TabDropRefusedText();

/// The effect a drag over a tab offers: none unless drag and drop is on and the source allows a
/// copy or a move; then a copy with Ctrl (without Shift), else a move when allowed, else a copy.
uint32_t TabDragEffect(bool dragAndDropOn, uint32_t keyState, uint32_t allowed);

/// The bar's drop target, registered for its window while the window exists.
class TDocBarDrops final : public host::TDropTarget {
public:
    explicit TDocBarDrops(TDocBar& bar);
    ~TDocBarDrops() override;
    uint32_t DragEnter(const host::TDragInfo& drag) override;
    uint32_t DragOver(const host::TDragInfo& drag) override;
    void DragLeave() override;
    /// Never takes anything; without a file list it queues `TabDropRefusedText` for the idle work.
    uint32_t Drop(const host::TDragInfo& drag, host::TDropData& data) override;
    /// The main window's hover timer ran out: the document under the pointer comes to the front
    /// without a sound, and the timer stops.
    void HoverElapsed();
    /// The document of the tab under the pointer during a drag, nullptr when none.
    model::TDoc* HoveredDocument() const { return m_hovered; }

private:
    /// Remembers the tab's document under the pointer; a new inactive one starts the timer again.
    void Hover(model::TDoc* doc);
    TDocBar& m_bar;
    model::TDoc* m_hovered = nullptr;
};

} // namespace shell
