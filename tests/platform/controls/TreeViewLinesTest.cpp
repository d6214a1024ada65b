/*
 * Checks the text form of a tree without any window. TreeViewMarkup turns the nodes into lines
 * joined by carriage returns, and ToggleTreeExpander applies an expander's number to the nodes and
 * to the selected id. SetUp builds the same five nodes anew for each test, and Link and Colour
 * build the pieces of markup to expect.
 */
#include "platform/controls/TListBoxEx.h"

#include "platform/ui/InterfaceLook.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

/// Documents (0) holding Chapitre 1 (1, holding Section (3)) and Chapitre 2 (2); Annexe (4) beside.
class TreeViewLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TTreeNodeEx* documents = Add(&m_root, "Documents", 0);
        TTreeNodeEx* first = Add(documents, "Chapitre 1", 1);
        Add(first, "Section", 3);
        Add(documents, "Chapitre 2", 2);
        Add(&m_root, "Annexe", 4);
    }
    static TTreeNodeEx* Add(TTreeNodeEx* parent, const char* text, int32_t id)
    {
        TTreeNodeEx* node = parent->AddChild();
        node->Text = text;
        node->Id = id;
        return node;
    }
    static std::u16string Link(int64_t number, std::u16string_view text)
    {
        const std::string digits = std::to_string(number);
        return u"\x01\x02" + std::u16string(digits.begin(), digits.end()) + u"\x03" + std::u16string(text) +
               u"\x01";
    }
    static std::u16string Colour(char16_t code, uint32_t colour)
    {
        const std::string digits = std::to_string(colour);
        return code + std::u16string(digits.begin(), digits.end()) + code;
    }
    TTreeNodeEx m_root;
};

TEST_F(TreeViewLinesTest, LinesIndentExpandersAndNodeLinks)
{
    // No node has the id -1, so nothing is selected and the text holds no colour codes.
    const std::u16string text = TreeViewMarkup(m_root, -1);
    // Each level of depth adds a space, \x0b and a space. A node with children then has its
    // expander link between two spaces, while a leaf has one more such unit instead. The
    // expander's number is -1 - id, which makes it negative even for node 0. The last line has no
    // carriage return.
    const std::u16string expected = u" " + Link(-1, u"\x06") + u" " + Link(0, u"Documents") + u"\r" +
                                    u" \x0b  " + Link(-2, u"\x06") + u" " + Link(1, u"Chapitre 1") + u"\r" +
                                    u" \x0b  \x0b  \x0b " + Link(3, u"Section") + u"\r" + u" \x0b  \x0b " +
                                    Link(2, u"Chapitre 2") + u"\r" + u" \x0b " + Link(4, u"Annexe");
    EXPECT_EQ(text, expected);
}

TEST_F(TreeViewLinesTest, ASelectionInACollapsedBranchMarksItsAncestors)
{
    const TInterfaceColors& colours = InterfaceColors();
    m_root.FindById(1)->Collapsed = true;
    const std::u16string text = TreeViewMarkup(m_root, 3);
    EXPECT_EQ(text.find(Link(3, u"Section")), std::u16string::npos) << "the selected node is hidden";
    // Node 3 is hidden, so both of its visible ancestors carry the mark, node 1 and node 0 above
    // it; node 4 is on another branch and stays plain.
    const std::u16string marked =
        u"\x0c" + Colour(14, colours.Mark) + Link(1, u"Chapitre 1") + u"\x0c" + Colour(14, colours.Ui[0]);
    EXPECT_NE(text.find(marked), std::u16string::npos);
    EXPECT_NE(text.find(u"\x0c" + Colour(14, colours.Mark) + Link(0, u"Documents")), std::u16string::npos);
    EXPECT_EQ(text.find(u"\x0c" + Colour(14, colours.Mark) + Link(4, u"Annexe")), std::u16string::npos);
}

TEST_F(TreeViewLinesTest, TheSelectedLineTakesTheHighlightColours)
{
    const TInterfaceColors& colours = InterfaceColors();
    const std::u16string text = TreeViewMarkup(m_root, 4);
    const std::u16string line = Colour(16, colours.Ui[3]) + Colour(14, colours.Ui[2]) + u" \x0b " +
                                Link(4, u"Annexe") + Colour(16, colours.Face) + Colour(14, colours.Ui[0]);
    // Annexe is the last line, so what follows the last carriage return is that line in full. The
    // colours start before the indent and are set back at its end.
    EXPECT_EQ(text.substr(text.rfind(u'\r') + 1), line);
}

TEST_F(TreeViewLinesTest, CollapsingTheSelectionsAncestorSelectsIt)
{
    int32_t selected = 3;
    // -2 stands for node 1, since -1 - 1 = -2. The selected node 3 lies below it and would be
    // hidden.
    EXPECT_TRUE(ToggleTreeExpander(m_root, -2, selected));
    EXPECT_TRUE(m_root.FindById(1)->Collapsed);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(ToggleTreeExpander(m_root, -2, selected));
    EXPECT_EQ(selected, 1) << "expanding leaves the selection";
    EXPECT_FALSE(ToggleTreeExpander(m_root, -100, selected)) << "no such node";
    EXPECT_FALSE(ToggleTreeExpander(m_root, 4, selected)) << "a node link is no expander";
}

TEST_F(TreeViewLinesTest, MarkupCodesInACaptionShowAsBlanks)
{
    // The literal is in two parts because B is a hexadecimal digit: written in one piece, \x01B
    // would be read as a single escape.
    m_root.FindById(4)->Text = "A\x01"
                               "B\x0d";
    EXPECT_NE(TreeViewMarkup(m_root, -1).find(Link(4, u"A B ")), std::u16string::npos);
}

} // namespace
} // namespace platform
