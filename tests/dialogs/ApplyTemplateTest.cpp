// "Appliquer un modèle": the page setup and the styles of the chosen source as one undo step; with the
// live preview only the last choice stays and Cancel leaves no redo step.

#include "dialogs/tools/ApplyTemplate.h"

#include "editing/Undo.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "tests/editing/EditingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dialogs;

namespace {

/// Three sources, each with a style of its own and a paper width of its own.
class ApplyTemplateTest : public editing::TEditingFixture {
protected:
    // Widths 10000, 11000 and 12000 and styles A, B and C tell the sources apart, so a test can
    // see from either which one was applied.
    ApplyTemplateTest()
    {
        SetText({u"Texte"});
        for (int32_t i = 0; i < 3; ++i) {
            model::TDoc* source = model::CreateDocWithoutWindow();
            auto style = std::make_unique<model::TStyle>(&source->Styles());
            style->Name = style->DisplayName = u"Style " + std::u16string(1, char16_t(u'A' + i));
            model::ClearCharFormat(style->CharFormat);
            model::ClearParFormat(style->ParFormat);
            source->Styles().Add(std::move(style));
            source->Sections().At(0)->PageParams.PaperWidth = 10000 + 1000 * i;
            Sources.push_back(source);
            Shell.Candidates.push_back(u"/modeles/source" + std::u16string(1, char16_t(u'1' + i)) + u".rtf");
        }
        Shell.Folder = u"/modeles/";
        Shell.OpenSource = [this](const std::u16string& path) {
            ++Opened;
            // The fifth character from the end is the digit before .rtf: source2.rtf gives '2' -
            // '1', index 1.
            return Sources[size_t(path[path.size() - 5] - u'1')];
        };
        // Giving a source back is just counted; the documents stay alive for the next opening and
        // are destroyed with the fixture.
        Shell.FreeSource = [this](model::TDoc*) {
            ++Freed;
        };
    }
    ~ApplyTemplateTest() override
    {
        // The live preview box is kept for the run: the next test starts with it off.
        TTemplateApplier(*Doc, Shell).SetLivePreview(false);
        for (model::TDoc* source : Sources)
            model::DestroyDocument(source);
    }
    bool HasStyle(std::u16string_view name)
    {
        for (int32_t i = 0; i < Doc->Styles().Count(); ++i)
            if (Doc->Styles().At(i).Name == name)
                return true;
        return false;
    }
    int32_t PaperWidth() { return Doc->Sections().At(0)->PageParams.PaperWidth; }

    std::vector<model::TDoc*> Sources;
    TTemplateShell Shell;
    int32_t Opened = 0, Freed = 0;
};

TEST_F(ApplyTemplateTest, WithTheLivePreviewOnlyTheLastChoiceStaysAsOneUndoStep)
{
    const int32_t widthBefore = PaperWidth();
    const int32_t undoBefore = editing::UndoListCount(*Doc);
    {
        TTemplateApplier applier(*Doc, Shell);
        // Switching the preview on applies the first candidate at once, so Style A is in the
        // document before Select(1) and Select(2) replace it in turn.
        applier.SetLivePreview(true);
        applier.Select(1);
        applier.Select(2);
        EXPECT_TRUE(HasStyle(u"Style C"));
        EXPECT_FALSE(HasStyle(u"Style A")) << "an earlier choice is taken back";
        applier.Accept();
        EXPECT_EQ(editing::UndoListCount(*Doc), undoBefore + 1);
        // Operations count from zero, so the old count is the index of the new step.
        EXPECT_EQ(editing::OperationAt(*Doc, undoBefore)->Kind, model::TOperationKind::ApplyTemplate);
        // Switching the box after Accept must not apply anything again: the single undo below has
        // to reach the starting state.
        applier.SetLivePreview(false);
        applier.SetLivePreview(true);
    }
    EXPECT_EQ(PaperWidth(), 12000);
    // Checked after the block, once the applier is gone, so a source given back on destruction
    // counts too.
    EXPECT_EQ(Freed, Opened) << "every source read is given back";
    editing::UndoLast(*Doc);
    EXPECT_EQ(PaperWidth(), widthBefore);
    EXPECT_FALSE(HasStyle(u"Style C"));
}

TEST_F(ApplyTemplateTest, CancelTakesThePreviewBackWithoutARedoStep)
{
    const int32_t widthBefore = PaperWidth();
    const int32_t undoBefore = editing::UndoListCount(*Doc);
    TTemplateApplier applier(*Doc, Shell);
    applier.SetLivePreview(true);
    EXPECT_TRUE(HasStyle(u"Style A"));
    applier.Cancel();
    EXPECT_FALSE(HasStyle(u"Style A"));
    EXPECT_EQ(PaperWidth(), widthBefore);
    EXPECT_EQ(editing::UndoListCount(*Doc), undoBefore);
    // Taking the preview back must not leave its changes to be redone, so this call has nothing to
    // bring back.
    editing::RedoNext(*Doc);
    EXPECT_FALSE(HasStyle(u"Style A")) << "no redo step left";
    applier.SetLivePreview(false);
}

TEST_F(ApplyTemplateTest, WithoutTheLivePreviewOkAppliesOnceAndCancelChangesNothing)
{
    const int32_t undoBefore = editing::UndoListCount(*Doc);
    {
        TTemplateApplier applier(*Doc, Shell);
        applier.Select(1);
        // Without the preview a choice is merely remembered; the document changes in Accept.
        EXPECT_FALSE(applier.Applied());
        applier.Cancel();
        EXPECT_EQ(editing::UndoListCount(*Doc), undoBefore);
    }
    // A fresh applier on the same shell; the cancelled one is gone and has left the undo count as
    // it was.
    TTemplateApplier applier(*Doc, Shell);
    applier.Select(1);
    applier.Accept();
    EXPECT_TRUE(HasStyle(u"Style B"));
    EXPECT_EQ(PaperWidth(), 11000);
    EXPECT_EQ(editing::UndoListCount(*Doc), undoBefore + 1);
}

TEST(TemplateCaptionTest, TemplatesAreNamedBelowTheirFolderAndOtherFilesByName)
{
    // The folder prefix is removed but the subfolder Lettres stays; a path outside the folder is
    // reduced to its file name.
    EXPECT_EQ(TemplateCandidateCaption(u"/m/Lettres/Normal.rtf", u"/m/"), u"Modèle \"Lettres/Normal.rtf\"");
    EXPECT_EQ(TemplateCandidateCaption(u"/docs/rapport.rtf", u"/m/"), u"rapport.rtf");
}

} // namespace
