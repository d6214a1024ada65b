// The lines of the small tree view as hyper-box markup, and its expander clicks.

#include "platform/controls/TListBoxEx.h"

#include "host/base/Utf.h"
#include "platform/ui/InterfaceLook.h"

#include <string>

namespace platform {
using namespace host;

namespace {
/// The hyper box's markup codes the tree uses.
constexpr char16_t LinkCode = 1, HeaderStart = 2, HeaderEnd = 3, BoxExpanded = 6, BoxCollapsed = 7,
                   BlankBox = 11, BoldToggle = 12, LineEnd = 13, TextColourCode = 14, BackColourCode = 16;
} // namespace

// Digits are plain ASCII, so widening each char to char16_t is a valid conversion; a negative
// value brings its minus sign along.
static void AppendNumber(std::u16string& text, int64_t value)
{
    const std::string digits = std::to_string(value);
    text.append(digits.begin(), digits.end());
}

static void AppendColour(std::u16string& text, char16_t code, TColorRef colour)
{
    text += code;
    AppendNumber(text, int64_t(colour));
    text += code;
}

// The number sits between the header codes and the visible text follows, closed by a second link
// code: number 7 with "A" gives the units 1, 2, '7', 3, 'A', 1.
static void AppendLink(std::u16string& text, int64_t number, std::u16string_view visible)
{
    text += LinkCode;
    text += HeaderStart;
    AppendNumber(text, number);
    text += HeaderEnd;
    text += visible;
    text += LinkCode;
}

// Looks at the descendants only, never at `node` itself, and goes into collapsed branches too.
static bool HoldsNode(const TTreeNodeEx& node, int32_t id)
{
    for (int32_t i = 0; i < node.Count(); ++i)
        if (node.Child(i)->Id == id || HoldsNode(*node.Child(i), id))
            return true;
    return false;
}

// Appends one line per node, depth first, each parent before its children. All levels of the
// recursion write to the same `text`.
static void AppendTreeLines(std::u16string& text, const TTreeNodeEx& parent, int32_t depth,
                            int32_t selectedId)
{
    const TInterfaceColors& colours = InterfaceColors();
    for (int32_t i = 0; i < parent.Count(); ++i) {
        const TTreeNodeEx& node = *parent.Child(i);
        // The separator goes before each line but the very first, so the markup has no trailing
        // line end.
        if (!text.empty())
            text += LineEnd;
        const bool selected = node.Id == selectedId;
        if (selected) {
            AppendColour(text, BackColourCode, colours.Ui[3]);
            AppendColour(text, TextColourCode, colours.Ui[2]);
        }
        for (int32_t level = 0; level < depth; ++level) {
            text += u' ';
            text += BlankBox;
            text += u' ';
        }
        text += u' ';
        // An expander's link number is -Id - 1, which keeps it apart from the caption links that
        // carry the id itself: id 0 gives -1, id 5 gives -6. Widening before the negation avoids
        // overflow.
        if (node.Count() > 0)
            AppendLink(text, -int64_t(node.Id) - 1,
                       std::u16string(1, node.Collapsed ? BoxCollapsed : BoxExpanded));
        else
            text += BlankBox;
        text += u' ';
        // Bold marks the ancestors of the selected node, so the way to it shows even when a
        // collapsed branch hides it.
        const bool marked = HoldsNode(node, selectedId);
        if (marked) {
            text += BoldToggle;
            AppendColour(text, TextColourCode, colours.Mark);
        }
        std::u16string caption = Utf8ToUtf16(node.Text);
        // Markup codes inside a caption would change the line; they show as blanks.
        for (char16_t& unit : caption)
            if (unit < 0x20)
                unit = u' ';
        AppendLink(text, node.Id, caption);
        if (marked) {
            text += BoldToggle;
            AppendColour(text, TextColourCode, colours.Ui[0]);
        }
        // The colour codes stay in force until replaced, so the normal colours must be set again
        // before the children's lines.
        if (selected) {
            AppendColour(text, BackColourCode, colours.Face);
            AppendColour(text, TextColourCode, colours.Ui[0]);
        }
        // A collapsed node's whole subtree gets no lines.
        if (!node.Collapsed)
            AppendTreeLines(text, node, depth + 1, selectedId);
    }
}

std::u16string TreeViewMarkup(const TTreeNodeEx& root, int32_t selectedId)
{
    std::u16string text;
    AppendTreeLines(text, root, 0, selectedId);
    return text;
}

// Returns true only when a node was toggled; 0 and above are caption links, left to the caller.
bool ToggleTreeExpander(TTreeNodeEx& root, int32_t linkNumber, int32_t& selectedId)
{
    if (linkNumber >= 0)
        return false;
    // Undoes the expander numbering of `AppendTreeLines`: -1 is id 0, -6 is id 5.
    TTreeNodeEx* node = root.FindById(-(linkNumber + 1));
    if (!node)
        return false;
    node->Collapsed = !node->Collapsed;
    // When the selected node no longer has a line after the toggle, the selection moves to the
    // toggled node.
    if (selectedId >= 0 && LineOfNode(root, selectedId) < 0)
        selectedId = node->Id;
    return true;
}

} // namespace platform
