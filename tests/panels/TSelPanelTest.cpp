/*
 * Drives ListSelection and the functions that act on its result, on a document filled with known
 * French paragraphs. A listing describes either the protected fragments or, without any, the
 * current selection. Its Fields are what WithFragmentsSelected, SelectFragments and
 * UnprotectFragments take back to say which fragments to work on.
 */
#include "panels/board/TSelPanel.h"

#include "../editing/EditingTestSupport.h"
#include "editing/BuiltinStyles.h"
#include "editing/Undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panels::board {
namespace {

using TSelPanelTest = editing::TEditingFixture;

TEST_F(TSelPanelTest, NothingSelectedReadsAsNoSelection)
{
    SetText({u"un", u"deux"});
    const TSelectionListing listing = ListSelection(*Doc);
    EXPECT_TRUE(listing.Empty);
    EXPECT_EQ(listing.Caption, u"<Aucune sélection>");
    EXPECT_TRUE(listing.Texts.empty());
}

TEST_F(TSelPanelTest, EachRangeShowsTheStartOfItsFirstParagraph)
{
    const std::u16string longText(60, u'x');
    SetText({u"alpha beta", u"gamma", longText, u"fin"});
    // KeepSelectionForMultiSelect banks the current range so that the next SetSelection adds to it
    // instead of replacing it. The last range needs no such call, which gives three ranges from
    // two calls.
    Doc->Select().SetSelection(0, 0, 0, 5, 0);
    Doc->Select().KeepSelectionForMultiSelect();
    Doc->Select().SetSelection(0, 6, 1, 3, 4);
    Doc->Select().KeepSelectionForMultiSelect();
    Doc->Select().SetSelection(2, 0, 2, 60, 4);
    const TSelectionListing listing = ListSelection(*Doc);
    EXPECT_FALSE(listing.Empty);
    EXPECT_FALSE(listing.Protected);
    EXPECT_EQ(listing.Caption, u"Fragments sélectionnés (3):");
    ASSERT_EQ(listing.Texts.size(), 3u);
    // The text of the range that starts at a place.
    auto textAt = [&listing](int32_t paragraph, int32_t offset) {
        // Ranges and Texts are parallel, so one index serves both. Looking up by start place keeps
        // the expectations independent of the order in which the ranges are listed.
        for (size_t i = 0; i < listing.Ranges.size(); ++i)
            if (listing.Ranges[i].Start.Paragraph == paragraph && listing.Ranges[i].Start.Offset == offset)
                return listing.Texts[i];
        return std::u16string(u"(none)");
    };
    EXPECT_EQ(textAt(0, 0), u"alpha");
    // The range runs from 0:6 into paragraph 1. Comparing four characters leaves room for
    // something after "beta", such as a paragraph end.
    EXPECT_EQ(textAt(0, 6).substr(0, 4), u"beta") << "only the range's first paragraph";
    EXPECT_EQ(textAt(0, 6).find(u"gamma"), std::u16string::npos);
    EXPECT_EQ(textAt(2, 0), std::u16string(50, u'x')) << "at most 50 characters";
}

TEST_F(TSelPanelTest, ProtectedFragmentsAreListedBeforeTheSelection)
{
    SetText({u"protégé ici", u"ailleurs"});
    Select(0, 0, 0, 7);
    editing::ProtectSelection(*Doc, nullptr);
    // An ordinary selection exists as well, so the listing has two candidates and must take the
    // protected one.
    Select(1, 0, 1, 8);
    const TSelectionListing listing = ListSelection(*Doc);
    EXPECT_TRUE(listing.Protected);
    EXPECT_EQ(listing.Caption, u"Fragments protégés (1):");
    ASSERT_EQ(listing.Texts.size(), 1u);
    EXPECT_EQ(listing.Texts[0], u"protégé");
}

TEST_F(TSelPanelTest, PickedFragmentsAreUnprotectedSelectedOrWorkedOnWithTheSelectionKept)
{
    SetText({u"premier fragment", u"second fragment", u"libre"});
    Select(0, 0, 0, 7);
    editing::ProtectSelection(*Doc, nullptr);
    Select(1, 0, 1, 6);
    editing::ProtectSelection(*Doc, nullptr);
    const TSelectionListing listing = ListSelection(*Doc);
    ASSERT_EQ(listing.Fields.size(), 2u);
    model::TField* first = listing.Fields[0];

    // The selection starts on "libre", outside both fragments, so a later read of "premier" can
    // come from nowhere but the picked field.
    Select(2, 0, 2, 5);
    std::u16string selectedWhileRunning;
    // The text is captured inside the callback because the fragment is selected just while it
    // runs; afterwards the range 2:0-5 must be back.
    WithFragmentsSelected(*Doc, {first}, [&] {
        selectedWhileRunning = Doc->GetRangeText(Doc->Select().Ranges().GetRange(0), 0x10);
    });
    EXPECT_EQ(selectedWhileRunning, u"premier");
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 2) << "the selection comes back";
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).End.Offset, 5);

    ASSERT_TRUE(SelectFragments(*Doc, {first}));
    EXPECT_EQ(Doc->GetRangeText(Doc->Select().Ranges().GetRange(0), 0x10), u"premier");

    UnprotectFragments(*Doc, {first});
    const TSelectionListing after = ListSelection(*Doc);
    ASSERT_EQ(after.Texts.size(), 1u);
    EXPECT_EQ(after.Texts[0], u"second");
    EXPECT_FALSE(SelectFragments(*Doc, {first})) << "a fragment no longer protected is left alone";
    // Undoing once must bring back the removed protection, so the listing returns from one field
    // to two.
    editing::UndoLast(*Doc);
    EXPECT_EQ(ListSelection(*Doc).Fields.size(), 2u) << "one undo step";
}

} // namespace
} // namespace panels::board
