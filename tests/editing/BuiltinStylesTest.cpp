/*
 * Checks how built-in styles get into a document and how outline levels, which choose among them,
 * are set. Most tests first remove the styles concerned, so that the import has to supply them,
 * from a template if it has them and otherwise from the built-in set. Changes to the document that
 * should be undoable run inside InOperation, and several tests then undo one step to see that the
 * whole import goes with it. One further test covers protecting a selection, which adds a field
 * instead of a style.
 */
#include "EditingTestSupport.h"

#include "editing/Actions.h"
#include "editing/BuiltinStyles.h"
#include "editing/EditActions.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/Undo.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

using namespace editing;
using namespace model;

namespace {

/// A format template whose "Header" is indented 77 twips, counting its releases.
class TFakeTemplates : public TDocumentTemplates {
public:
    TFakeTemplates()
    {
        // Registers the object as the template source for the editing code; the destructor takes
        // it out again, so it must outlive the imports of its test.
        editing::Services().Install(this);
        auto header = std::make_unique<TStyle>(&Template.Styles());
        header->BuiltInId = BuiltinStyleId::Header;
        header->Name = header->DisplayName = u"Header";
        ClearCharFormat(header->CharFormat);
        ClearParFormat(header->ParFormat);
        // An unusual indent that marks the style as the template's own when it turns up in a
        // document.
        header->ParFormat.LeftIndent = 77;
        Template.Styles().Add(std::move(header));
    }
    ~TFakeTemplates() override { editing::Services().Uninstall(this); }
    TDoc Template;
    int Opened = 0;
    int Released = 0;
    TDoc* OpenFormatTemplate(TDoc&) override
    {
        ++Opened;
        return &Template;
    }
    TDoc* OpenTemplate(TDoc&, std::u16string_view) override { return nullptr; }
    // Counts a release only for the document that OpenFormatTemplate handed out.
    void ReleaseTemplate(TDoc* doc) override { Released += doc == &Template; }
};

class TBuiltinStylesTest : public TEditingFixture {
protected:
    /// Runs a change inside one undoable operation, as an action's worker does.
    template <typename F> void InOperation(F change)
    {
        // The operation is open while the change runs, then popped and committed, so that one
        // UndoLast takes back everything the change did.
        std::unique_ptr<TOperation> operation = BeginOperation(*Doc, TOperationKind::ApplyStyleToDocument);
        change();
        PopOperation(*Doc);
        CommitOperation(*Doc, std::move(operation));
    }
    void RemoveBuiltIn(int32_t id)
    {
        // Repeats until the id is gone, in case several styles carry it, and looks the index up
        // again each time because a deletion can shift it.
        while (Doc->Styles().IndexOfBuiltIn(id) >= 0)
            Doc->Styles().Delete(Doc->Styles().IndexOfBuiltIn(id));
    }
    int32_t ResolvedLeftIndent(int32_t id)
    {
        const int32_t index = Doc->Styles().IndexOfBuiltIn(id);
        if (index < 0)
            return -1;
        TParFormat format;
        // Gives the indent that results from the style, not just the value stored in it; a missing
        // style gives -1 above.
        Doc->Styles().At(index).ResolveFormat(nullptr, &format, 0);
        return format.LeftIndent;
    }
    int32_t Protections()
    {
        // Brings the field lists up to date with the document before counting, as an action or an
        // undo may have just changed it.
        RefreshFieldPositions(*Doc);
        return int32_t(State(*Doc).FieldLists.Protections.size());
    }
};

} // namespace

TEST_F(TBuiltinStylesTest, AnImportedHeaderGetsTabsAtHalfAndFullTextWidth)
{
    SetText({u"texte"});
    RemoveBuiltIn(BuiltinStyleId::Header);
    RemoveBuiltIn(BuiltinStyleId::Footer);
    // The text was just replaced, so the section ranges are updated before a paragraph's section
    // is asked for.
    Doc->Sections().UpdateSectionRanges();
    const int32_t width = Doc->Sections().PageSectionOfParagraph(0)->PageParams.TextWidth;
    // With a width of 0 the half-width and full-width tabs could not be told apart.
    ASSERT_GT(width, 0);

    InOperation([&] { ImportHeaderFooterStyles(*Doc); });
    for (int32_t id : {int32_t(BuiltinStyleId::Header), int32_t(BuiltinStyleId::Footer)}) {
        SCOPED_TRACE(id);
        const int32_t index = Doc->Styles().IndexOfBuiltIn(id);
        ASSERT_GE(index, 0);
        const TTabTable& tabs = TabManager().Table(Doc->Styles().At(index).ParFormat.TabTable);
        ASSERT_EQ(tabs.size(), 2u);
        // Integer division, as for an odd width: 9071 gives a centre tab at 4535.
        EXPECT_EQ(UnpackTabStop(tabs[0]).Position, width / 2);
        EXPECT_EQ(UnpackTabStop(tabs[0]).Kind, TabKind::Center);
        EXPECT_EQ(UnpackTabStop(tabs[1]).Position, width);
        EXPECT_EQ(UnpackTabStop(tabs[1]).Kind, TabKind::Right);
    }
    // Header and Footer came in one operation, so one undo is enough.
    UndoLast(*Doc);
    EXPECT_LT(Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::Header), 0);
}

TEST_F(TBuiltinStylesTest, FiveTocLevelsFromOnlyTheFirstAddTheOthers240TwipsApart)
{
    SetText({u"texte"});
    for (int32_t id = BuiltinStyleId::Toc1; id < BuiltinStyleId::Toc1 + 9; ++id)
        RemoveBuiltIn(id);
    RemoveBuiltIn(BuiltinStyleId::TocTitle);
    InOperation([&] { EnsureBuiltinStyle(*Doc, BuiltinStyleId::Toc1); });
    const int32_t toc1 = Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::Toc1);
    ASSERT_GE(toc1, 0);
    // Gives the first level an indent other than 0, so the others must step from it: 100, 340,
    // 580, 820, 1060.
    Doc->Styles().At(toc1).ParFormat.LeftIndent = 100;

    InOperation([&] { ImportTocStyles(*Doc, nullptr, nullptr, 5, true); });
    EXPECT_GE(Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::TocTitle), 0);
    for (int32_t level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(ResolvedLeftIndent(BuiltinStyleId::Toc1 + level - 1), 100 + (level - 1) * 240);
    }
    // Five levels were asked for, so the sixth must not appear.
    EXPECT_LT(Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::Toc1 + 5), 0);
    EXPECT_EQ(Doc->Styles().At(Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::Toc1 + 1)).Name, u"TOC 2");

    // Undoes the import alone: the first level was added by an earlier operation and stays.
    UndoLast(*Doc);
    EXPECT_LT(Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::Toc1 + 1), 0);
    EXPECT_GE(Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::Toc1), 0);
}

TEST_F(TBuiltinStylesTest, TocLevelsWithoutAFirstLevelStepFromTheNormalIndent)
{
    SetText({u"texte"});
    for (int32_t id = BuiltinStyleId::Toc1; id < BuiltinStyleId::Toc1 + 9; ++id)
        RemoveBuiltIn(id);
    // With no first level to start from, the expected indents are 0, 240 and 480.
    InOperation([&] { ImportTocStyles(*Doc, nullptr, nullptr, 3, true); });
    for (int32_t level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(ResolvedLeftIndent(BuiltinStyleId::Toc1 + level - 1), (level - 1) * 240);
    }
}

TEST_F(TBuiltinStylesTest, AnExplicitTemplateReplacesTheTocStylesUnlessTheyAreKept)
{
    // A template whose "TOC 1" is indented 500 twips.
    TStyleList templateStyles(nullptr);
    auto tocStyle = std::make_unique<TStyle>(&templateStyles);
    tocStyle->BuiltInId = BuiltinStyleId::Toc1;
    tocStyle->Name = tocStyle->DisplayName = u"TOC 1";
    ClearCharFormat(tocStyle->CharFormat);
    ClearParFormat(tocStyle->ParFormat);
    tocStyle->ParFormat.LeftIndent = 500;
    templateStyles.Add(std::move(tocStyle));

    // The template has no second level, so that one is expected 240 twips beyond whichever first
    // level results: 740 when replaced, 240 when kept.
    struct TCase {
        const char* Name;
        bool KeepExisting;
        int32_t Indent;
    } cases[] = {
        {"replaced", false, 500},
        {"kept", true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"texte"});
        // Removes what the previous case left, or its 500 twips indent would carry over into this
        // one.
        for (int32_t id = BuiltinStyleId::Toc1; id < BuiltinStyleId::Toc1 + 9; ++id)
            RemoveBuiltIn(id);
        InOperation([&] { EnsureBuiltinStyle(*Doc, BuiltinStyleId::Toc1); });
        ASSERT_EQ(ResolvedLeftIndent(BuiltinStyleId::Toc1), 0);
        InOperation([&] { ImportTocStyles(*Doc, &templateStyles, nullptr, 2, c.KeepExisting); });
        EXPECT_EQ(ResolvedLeftIndent(BuiltinStyleId::Toc1), c.Indent);
        EXPECT_EQ(ResolvedLeftIndent(BuiltinStyleId::Toc1 + 1), c.Indent + 240);
    }
}

TEST_F(TBuiltinStylesTest, ProtectingTwiceAddsOneFieldAndUnprotectingRemovesIt)
{
    SetText({u"un texte protégé"});
    // Characters 3 to 8, the end excluded, are the word "texte".
    Select(0, 3, 0, 8);
    actions::ProtectSelection(*Doc);
    ASSERT_EQ(Protections(), 1);
    EXPECT_FALSE(Doc->Select().HasSelection());
    // Protecting cleared the selection, so the same word is selected again to try a second
    // protection.
    Select(0, 3, 0, 8);
    actions::ProtectSelection(*Doc);
    EXPECT_EQ(Protections(), 1);

    // A copy of the list, since removing the fields changes the document's own list. Passing it
    // makes ProtectSelection remove these fields instead of adding one.
    std::vector<TField*> protections = State(*Doc).FieldLists.Protections;
    actions::ProtectSelection(*Doc, &protections);
    EXPECT_EQ(Protections(), 0);
    UndoLast(*Doc);
    EXPECT_EQ(Protections(), 1);
    EXPECT_EQ(Text(), u"un texte protégé");
}

TEST_F(TBuiltinStylesTest, OutlineLevelsFromTheDocumentMap)
{
    SetText({u"titre", u"corps"});
    // Takes "Heading 3" away so that the first case below has to import it.
    RemoveBuiltIn(3);
    // The paragraphs' style 0 is "Normal", as in every document.
    InOperation([&] { EnsureBuiltinStyle(*Doc, BuiltinStyleId::Normal); });
    // The paragraphs refer to their style by index, so "Normal" has to be at 0 for them to be in
    // it.
    ASSERT_EQ(Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::Normal), 0);
    const int32_t heading2 = [&] {
        int32_t index = -1;
        InOperation([&] { index = EnsureBuiltinStyle(*Doc, 2); });
        return index;
    }();
    ASSERT_GE(heading2, 0);
    TDocRange first;
    Doc->ParagraphRange(0, first);
    InOperation([&] { ApplyStyle(*Doc, nullptr, &first, nullptr, nullptr, true, heading2); });

    // Levels count from 0, so level 2 belongs to "Heading 3", and 9 stands for body text. The
    // cases build on each other: the second starts with the paragraph in the "Heading 3" that the
    // first gave it.
    struct TCase {
        const char* Name;
        int32_t Paragraph;
        int32_t Level;
        const char16_t* Style;
        int32_t OwnLevel;
    } cases[] = {
        {"a heading moves to the heading of the level, imported", 0, 2, u"Heading 3", 2},
        {"a heading becomes body text in Normal", 0, 9, u"Normal", 9},
        {"body text takes the level directly", 1, 4, u"Normal", 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocRange range;
        Doc->ParagraphRange(c.Paragraph, range);
        InOperation([&] { SetOutlineLevel(*Doc, range, c.Level); });
        const TStyle* style = Doc->Paragraph(c.Paragraph)->GetStyle();
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->Name, c.Style);
        TParFormat resolved = Doc->Paragraph(c.Paragraph)->Format();
        EXPECT_EQ(resolved.OutlineLevel, c.OwnLevel);
    }
}

TEST_F(TBuiltinStylesTest, ANumberedUserStyleMovesToItsSiblingOfTheNewLevel)
{
    SetText({u"chapitre"});
    InOperation([&] { EnsureBuiltinStyle(*Doc, BuiltinStyleId::Normal); });
    int32_t indexes[2] = {};
    for (int32_t level = 0; level < 2; ++level) {
        auto style = std::make_unique<TStyle>(&Doc->Styles());
        // Makes "Chapitre 1" with outline level 0 and "Chapitre 2" with level 1: the number in the
        // name is one more than the level.
        style->Name = style->DisplayName = u"Chapitre " + std::u16string(1, char16_t(u'1' + level));
        ClearCharFormat(style->CharFormat);
        ClearParFormat(style->ParFormat);
        style->BasedOn = 0;
        style->ParFormat.OutlineLevel = int8_t(level);
        // The added style's own format holds its index in the list, which is what ApplyStyle takes
        // and a paragraph's format stores.
        indexes[level] = Doc->Styles().Add(std::move(style)).ParFormat.Style;
    }
    TDocRange range;
    Doc->ParagraphRange(0, range);
    InOperation([&] { ApplyStyle(*Doc, nullptr, &range, nullptr, nullptr, true, indexes[0]); });
    ASSERT_EQ(Doc->Paragraph(0)->Format().OutlineLevel, 0);

    // Level 1 calls for the number 2, so the paragraph moves from "Chapitre 1" to "Chapitre 2".
    InOperation([&] { SetOutlineLevel(*Doc, range, 1); });
    EXPECT_EQ(Doc->Paragraph(0)->Format().Style, indexes[1]);
    // No "Chapitre 5": the level is set on the paragraph itself.
    InOperation([&] { SetOutlineLevel(*Doc, range, 4); });
    EXPECT_EQ(Doc->Paragraph(0)->Format().Style, indexes[1]);
    EXPECT_EQ(Doc->Paragraph(0)->Format().OutlineLevel, 4);
}

TEST_F(TBuiltinStylesTest, TheFormatTemplateComesBeforeTheBuiltInSet)
{
    TFakeTemplates templates;
    SetText({u"texte"});
    RemoveBuiltIn(BuiltinStyleId::Header);
    RemoveBuiltIn(BuiltinStyleId::Footer);
    InOperation([&] { ImportHeaderFooterStyles(*Doc); });
    // Two styles were missing, yet the template is opened once for both and released once.
    EXPECT_EQ(templates.Opened, 1);
    EXPECT_EQ(templates.Released, 1);

    // "Header" comes from the template as it is; "Footer", which it lacks, from the built-in set with its
    // tabs.
    const TStyle& header = Doc->Styles().At(Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::Header));
    EXPECT_EQ(header.ParFormat.LeftIndent, 77);
    // The half and full width tabs are not added to a style that the template supplies.
    EXPECT_TRUE(TabManager().Table(header.ParFormat.TabTable).empty());
    const TStyle& footer = Doc->Styles().At(Doc->Styles().IndexOfBuiltIn(BuiltinStyleId::Footer));
    EXPECT_EQ(TabManager().Table(footer.ParFormat.TabTable).size(), 2u);

    // Nothing is missing any more: the template is not opened again.
    InOperation([&] { ImportHeaderFooterStyles(*Doc); });
    EXPECT_EQ(templates.Opened, 1);
}

TEST_F(TBuiltinStylesTest, AHeadingTakenFromTheTemplateForAnOutlineLevelComesWithoutItsList)
{
    SetText({u"titre"});
    InOperation([&] { EnsureBuiltinStyle(*Doc, BuiltinStyleId::Normal); });
    // Both headings go: the second is made again from the built-in set for the paragraph to start
    // in, the third stays missing so that the outline level has to fetch it.
    RemoveBuiltIn(2);
    RemoveBuiltIn(3);
    const int32_t heading2 = [&] {
        int32_t index = -1;
        InOperation([&] { index = EnsureBuiltinStyle(*Doc, 2); });
        return index;
    }();
    TDocRange range;
    Doc->ParagraphRange(0, range);
    InOperation([&] { ApplyStyle(*Doc, nullptr, &range, nullptr, nullptr, true, heading2); });

    // The template numbers its headings with a list the document has too.
    const TListHandle list = NewAutoList(*Doc)->Handle();
    TDoc templateDoc;
    auto heading3 = std::make_unique<TStyle>(&templateDoc.Styles());
    heading3->BuiltInId = 3;
    heading3->Name = heading3->DisplayName = u"Heading 3";
    ClearCharFormat(heading3->CharFormat);
    ClearParFormat(heading3->ParFormat);
    heading3->ParFormat.LeftIndent = 77;
    heading3->ParFormat.OutlineLevel = 2;
    // The handle is that of a list in the document itself, so it would be valid there; finding
    // None at the end shows that the list was taken off on purpose, not that it could not be
    // found.
    heading3->ParFormat.List = uint32_t(list);
    templateDoc.Styles().Add(std::move(heading3));

    // Level 2 needs "Heading 3", which is looked for in the template styles passed here.
    InOperation([&] { SetOutlineLevel(*Doc, range, 2, &templateDoc.Styles()); });
    const TStyle* style = Doc->Paragraph(0)->GetStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Name, u"Heading 3");
    EXPECT_EQ(style->ParFormat.LeftIndent, 77) << "the template's style";
    // Only the numbering is dropped: the indent of 77 checked above came along with the style.
    EXPECT_EQ(ListOf(style->ParFormat), TListHandle::None);
}
