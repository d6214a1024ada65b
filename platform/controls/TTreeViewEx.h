#pragma once

#include "host/base/Geometry.h"
#include "platform/controls/TListBoxEx.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class THyperBox;
class TScrollBarEx;
struct THyperBoxHLink;

/// A small tree view in the interface colours: its visible nodes are the lines of a hyper box (an
/// expander link and a node link on each), scrolled by two of the program's own bars. Owners build the
/// nodes under Root, set SelectedId and call RefreshContent; the view keeps whole lines by setting its
/// own height from MaxHeight.
class TTreeViewEx : public TCustomControl {
public:
    explicit TTreeViewEx(TComponent* owner);
    ~TTreeViewEx() override;
    const char* ClassName() const override;

    /// The invisible root; its children are the top-level nodes. Owned by the view.
    TTreeNodeEx& Root() { return *m_root; }
    int32_t SelectedId = -1;
    /// The owner's horizontal offset (the text box's XOffset, 0 or negative); null: kept by the box alone.
    int32_t* LeftOffsetVar = nullptr;
    /// The owner's first visible line; null: the view never scrolls vertically.
    int32_t* TopLineVar = nullptr;
    /// The height the owner allows, in pixels; the view takes the whole lines that fit in it.
    int32_t MaxHeight = 0;

    /// The selection changed by a click at the given point of the text box.
    std::function<void(TComponent* sender, host::TPoint point)> OnChange;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnExpand;

    TScrollBarEx* HorzBar() const { return m_horzBar; }
    TScrollBarEx* VertBar() const { return m_vertBar; }
    THyperBox* TextBox() const { return m_textBox; }

    /// The index of the node's line among the visible lines; -1 when absent or under a collapsed node.
    int32_t LineOfNode(int32_t id) const;
    /// Rebuilds the text box's lines from the nodes, sizes the box and the view, and sets up the bars.
    void RefreshContent();
    /// Scrolls the node's line into view (only with TopLineVar and at least one visible line).
    void ScrollIntoView(int32_t id);

protected:
    void Paint() override;

private:
    void LinkClicked(const THyperBoxHLink* link, host::TPoint point, bool doubleClick);
    void HorzBarChanged();
    void VertBarChanged();

    std::unique_ptr<TTreeNodeEx> m_root;
    TScrollBarEx* m_horzBar = nullptr; ///< a child, freed with the view
    TScrollBarEx* m_vertBar = nullptr; ///< a child, freed with the view
    THyperBox* m_textBox = nullptr;    ///< a child, freed with the view
};

} // namespace platform
