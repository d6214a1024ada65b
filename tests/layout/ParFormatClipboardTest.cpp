/*
 * Checks that a paragraph format stored on the clipboard keeps its look, here the left indent and
 * the style's name, while the attributes tying it to a style, outline, list or table come back
 * unset.
 */
#include "layout/ParFormatClipboard.h"

#include <gtest/gtest.h>

using namespace model;
using namespace layout;

TEST(ParFormatClipboardTest, KeepsTheLookButNotTheStructure)
{
    TParFormat format;
    DefaultParFormat(format);
    SetParAttr(format, ParAttr::LeftIndent, 720);
    SetParAttr(format, ParAttr::Style, 3);
    SetParAttr(format, ParAttr::OutlineLevel, 2);
    SetParAttr(format, ParAttr::InTable, 1);
    // A stop left from an earlier use, so the last check shows that storing drops it.
    ParFormatClipboard().TabStops = std::make_unique<host::TMemory>();
    ParFormatClipboard().TabStops->AppendI32(1440);
    SetParFormatClipboard(format, u"Titre 1");
    const TParFormatClipboard& clipboard = ParFormatClipboard();
    EXPECT_TRUE(clipboard.Filled);
    EXPECT_EQ(clipboard.StyleName, u"Titre 1");
    EXPECT_EQ(GetParAttr(clipboard.Format, ParAttr::LeftIndent), 720);
    for (int index : {ParAttr::Style, ParAttr::OutlineLevel, ParAttr::List, ParAttr::ListLevel,
                      ParAttr::InTable, ParAttr::Collapsed})
        EXPECT_TRUE(IsParAttrUnset(clipboard.Format, index)) << index;
    EXPECT_TRUE(clipboard.TabStops->IsEmpty());
}
