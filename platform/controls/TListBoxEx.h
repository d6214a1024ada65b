#pragma once

#include "graphics/GraphicsObjects.h"
#include "platform/controls/TListBox.h"

#include <string>
#include <vector>

namespace platform {

class TScrollBarEx;

/// True when the list holds more items than its height shows (Height div ItemHeight < Count).
bool ListBoxHasHiddenItems(TListBox& list);

/// A list box whose vertical scroll bar is the program's own bar, in the interface colours: the bar
/// lies over the list's right edge, a sibling of the list, shown only while items are hidden; the
/// wheel over the list moves the bar.
class TListBoxEx : public TListBox {
public:
    explicit TListBoxEx(TComponent* owner);
    ~TListBoxEx() override;
    const char* ClassName() const override;
    TScrollBarEx& ScrollBar() { return *m_bar; }
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    /// After the list painted: lays the bar out over the list, or hides it.
    void UpdateBar();
    TScrollBarEx* m_bar; ///< owned by the list as a component
};

/// A TListBoxEx that erases only the area below its last item, so the items do not flicker.
class TNonFlickListBox : public TListBoxEx {
public:
    static constexpr graphics::TColor SystemWindowColor = graphics::TColor(0x80000000u);
    static constexpr graphics::TColor InterfaceBackground = graphics::TColor(0xFF000000u);

    explicit TNonFlickListBox(TComponent* owner);
    const char* ClassName() const override;
    /// SystemWindowColor: the desktop's window colour; InterfaceBackground: the page background of the
    /// colour manager's active interface palette; otherwise the colour itself.
    graphics::TColor BackgroundColor = SystemWindowColor;
    void Dispatch(TMessage& message) override;
};

/// A node of a small tree: its children in order, a caption, a collapsed mark and the caller's id
/// (non-negative, unique within the tree). Freeing a node frees its children.
class TTreeNodeEx {
public:
    TTreeNodeEx() = default;
    ~TTreeNodeEx();
    TTreeNodeEx(const TTreeNodeEx&) = delete;
    TTreeNodeEx& operator=(const TTreeNodeEx&) = delete;

    TTreeNodeEx* Parent = nullptr;
    std::string Text;
    bool Collapsed = false;
    int32_t Id = 0;

    int32_t Count() const { return int32_t(m_children.size()); }
    TTreeNodeEx* Child(int32_t index) const { return m_children[size_t(index)]; }
    /// Adds a new node at the end of the children; the tree owns it.
    TTreeNodeEx* AddChild();
    /// Frees every child.
    void Clear();
    /// Searches the children from the last to the first, each child then its subtree.
    TTreeNodeEx* FindById(int32_t id);
    /// Clears Collapsed on every ancestor.
    void ExpandParents();

private:
    std::vector<TTreeNodeEx*> m_children;
};

/// The index of a node's line among the visible lines under `root` (a node, then its children unless
/// it is collapsed); −1 when the node is absent or hidden under a collapsed ancestor.
int32_t LineOfNode(const TTreeNodeEx& root, int32_t id);

/// The hyper-box text of a tree's visible lines, one line per node (character 13 between lines): the
/// indentation, an expander link (number −Id − 1) or a blank box, and the node's link (number Id)
/// around its text; the selected node is drawn in the highlight colours, and the ancestors of the
/// selected node bold in the mark colour, so a selection inside a collapsed branch still shows.
std::u16string TreeViewMarkup(const TTreeNodeEx& root, int32_t selectedId);
/// A click on an expander link (a negative number) toggles its node; when the selected node's line is
/// hidden by that, the toggled node becomes the selection. False for a number that names no node.
bool ToggleTreeExpander(TTreeNodeEx& root, int32_t linkNumber, int32_t& selectedId);

} // namespace platform
