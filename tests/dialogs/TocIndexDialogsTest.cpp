// The table-of-contents, entries and index dialogs: the instructions they build, the refusals of
// their OK, and the commands' single undo steps (the previews are tested with the program's services).

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"
#include "host/base/Utf.h"

#include "dialogs/format/TocIndexChoice.h"
#include "dialogs/format/TocIndexForms.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "editing/fields/FieldRegistry.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TStyle.h"
#include "model/TabStops.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include "DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace dialogs {
namespace {

// Gives back the list it was handed, so that a test can fill a document's styles and name them in
// one statement.
model::TStyleList& StylesWith(model::TStyleList& styles, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names) {
        auto style = std::make_unique<model::TStyle>(&styles);
        style->Name = name;
        styles.Add(std::move(style));
    }
    return styles;
}

// Returns -1 for an unknown name. The callers turn the result straight into an index, so they may
// only ask for names they have added.
int32_t RowNamed(const TTocEntriesChoice& choice, std::u16string_view name)
{
    for (size_t i = 0; i < choice.Rows.size(); ++i)
        if (choice.Rows[i].Name == name)
            return int32_t(i);
    return -1;
}

TEST(TocChoice, TheInstructionOfTheDefaultOptionsTheNumbersAndTheCustomStyles)
{
    model::TTOC_Options options;
    model::ParseTocInstruction(platform::TOptionsHolder::DefaultTocInstruction(), options);
    // Here \r2 stands for right-aligned numbers. The variants below replace it by \n when there
    // are no numbers, and by \p with a space when the numbers follow the text; without the title
    // flag the \e part goes too.
    EXPECT_EQ(model::BuildTocInstruction(options),
              u"TOC \\h \\o \"1-3\" \\u \\r2 \\e \"Table des matières\"");
    model::TTOC_Options noNumbers = options;
    noNumbers.PageNumbers = false;
    EXPECT_EQ(model::BuildTocInstruction(noNumbers),
              u"TOC \\h \\o \"1-3\" \\u \\n \\e \"Table des matières\"");
    model::TTOC_Options left = options;
    left.RightAlignedPageNumbers = false;
    left.TitleFlag = false;
    EXPECT_EQ(model::BuildTocInstruction(left), u"TOC \\h \\o \"1-3\" \\u \\p \" \"");

    std::unique_ptr<model::TDoc> doc = std::make_unique<model::TDoc>();
    model::TStyleList& styles = StylesWith(doc->Styles(), {u"Chapitre", u"Section", u"Note, importante"});
    TTocEntriesChoice choice(options, styles);
    EXPECT_FALSE(choice.Custom);
    // Custom mode starts with no style given a level, so OK has nothing to build from and is
    // refused.
    choice.Custom = true;
    int32_t focus = 0;
    EXPECT_EQ(choice.Refusal({}, focus),
              u"Veuillez spécifier les niveaux de table des matières pour les styles personnalisés.");
    // The levels are set in the opposite order on purpose: the instruction still lists Chapitre
    // before Section, so the order of the rows decides.
    choice.Rows[size_t(RowNamed(choice, u"Section"))].Level = 2;
    choice.Rows[size_t(RowNamed(choice, u"Chapitre"))].Level = 1;
    EXPECT_EQ(choice.Refusal({}, focus), u"");
    model::TTOC_Options custom = options;
    choice.Apply(custom);
    // rfind with position 0 can match only at the start, so this checks the beginning and leaves
    // the rest of the instruction open.
    EXPECT_EQ(model::BuildTocInstruction(custom).rfind(u"TOC \\h \\t \"Chapitre,1,Section,2\"", 0), 0u);

    // Read back: the styles named come back in custom mode with their levels.
    TTocEntriesChoice again(custom, styles);
    EXPECT_TRUE(again.Custom);
    EXPECT_EQ(again.Rows[size_t(RowNamed(again, u"Section"))].Level, 2);

    // A style whose name holds a comma cannot be written into the styles string.
    choice.Rows[size_t(RowNamed(choice, u"Note, importante"))].Level = 3;
    EXPECT_NE(choice.Refusal({}, focus).find(u"\"Note, importante\""), std::u16string::npos);
    EXPECT_EQ(focus, RowNamed(choice, u"Note, importante"));
}

TEST(TocChoice, TheBookmarkScopeIsTrimmedAndMustExist)
{
    model::TTOC_Options options;
    std::unique_ptr<model::TDoc> doc = std::make_unique<model::TDoc>();
    TTocEntriesChoice choice(options, doc->Styles());
    int32_t focus = 0;
    // The spaces are dropped both when the name is looked up and when it is applied.
    choice.Bookmark = u"  Partie1 ";
    EXPECT_EQ(choice.Refusal({u"Partie1"}, focus), u"");
    choice.Apply(options);
    EXPECT_EQ(options.Bookmark, u"Partie1");
    choice.Bookmark = u"Autre";
    EXPECT_EQ(choice.Refusal({u"Partie1"}, focus), u"Le signet \"Autre\" n'existe pas.");
    // No style row is at fault here, so the focus is -1 instead of a row index.
    EXPECT_EQ(focus, -1);
}

TEST(TocChoice, ATemplatesTocStylesDecideTheAlignmentAndTheLeader)
{
    std::unique_ptr<model::TDoc> doc = std::make_unique<model::TDoc>();
    model::TStyleList& styles = doc->Styles();
    // Adds one TOC style for a level, with 18 + level as its built-in number, so level 1 is 19. A
    // leader of 0 or more gives it a right tab at 9000 and stores the interned table's number; -1
    // leaves the style without tabs.
    auto tocStyle = [&styles](int32_t level, int leader) {
        auto style = std::make_unique<model::TStyle>(&styles);
        style->Name = u"toc " + std::u16string(1, char16_t(u'0' + level));
        style->BuiltInId = 18 + level;
        if (leader >= 0) {
            model::TTabTable tabs;
            model::AddTabStop(tabs, 9000, model::TabKind::Right, leader);
            style->ParFormat.TabTable = int16_t(model::TabManager().InternTable(tabs));
        }
        styles.Add(std::move(style));
    };
    // The styles pile up from here on, and each check looks at all those added so far. The
    // function returns false only while there is no TOC style, and otherwise fills in both values.
    bool every = false;
    int32_t leader = 0;
    EXPECT_FALSE(TocStylesLook(styles, every, leader)) << "no TOC style";
    tocStyle(1, 1);
    tocStyle(2, 1);
    ASSERT_TRUE(TocStylesLook(styles, every, leader));
    EXPECT_TRUE(every);
    EXPECT_EQ(leader, 1) << "dots";
    tocStyle(3, 2);
    ASSERT_TRUE(TocStylesLook(styles, every, leader));
    EXPECT_EQ(leader, -1) << "leaders that differ select none";
    tocStyle(4, -1);
    ASSERT_TRUE(TocStylesLook(styles, every, leader));
    EXPECT_FALSE(every) << "a style without tabs: numbers not right-aligned";
}

TEST(IndexChoice, BuildsTheInstructionForTheIndexThePreviewAndTheNextIndex)
{
    // The arguments are an existing instruction, whether columns may be written, and the language,
    // which ends up as the \z number when the instruction has none.
    TIndexChoice choice(u"", true, model::FrenchFrance);
    choice.Columns = 2;
    choice.Headings = true;
    choice.RightAligned = true;
    choice.Leader = 1;
    EXPECT_EQ(choice.BuildInstruction(TIndexInstructionUse::Index),
              u"INDEX \\c \"2\" \\h \"A\" \\e \"\t\" \\y2 \\z \"1036\"");

    choice.Identifier = u" A ";
    choice.Bookmark = u" Partie ";
    // 0 columns means automatic, so the \c part disappears from the instruction.
    choice.Columns = 0;
    EXPECT_EQ(choice.BuildInstruction(TIndexInstructionUse::Index),
              u"INDEX \\h \"A\" \\e \"\t\" \\y2 \\f \"A\" \\b Partie \\z \"1036\"");
    // The preview takes its column count from the second argument and leaves out the identifier
    // and the bookmark, which limit the index to part of the document's entries.
    EXPECT_EQ(choice.BuildInstruction(TIndexInstructionUse::Preview, 3),
              u"INDEX \\c \"3\" \\h \"A\" \\e \"\t\" \\y2 \\z \"1036\"");
    // What is remembered for the next index also drops the identifier and the bookmark, but it
    // keeps the choice's own columns, which are automatic here.
    EXPECT_EQ(choice.BuildInstruction(TIndexInstructionUse::Remembered),
              u"INDEX \\h \"A\" \\e \"\t\" \\y2 \\z \"1036\"");
    // The bookmark is compared without regard to case: "partie" in the document satisfies "Partie"
    // in the box.
    EXPECT_EQ(choice.Refusal({u"partie"}), u"");
    EXPECT_EQ(choice.Refusal({u"Autre"}), u"Le signet \"Partie\" n'existe pas.");

    // Run-in leaves no number alignment; in a table no columns are written.
    TIndexChoice inTable(u"INDEX \\c \"2\" \\r \\z \"1033\"", false, model::FrenchFrance);
    EXPECT_TRUE(inTable.RunIn);
    EXPECT_FALSE(inTable.CanAlignNumbers());
    EXPECT_EQ(inTable.BuildInstruction(TIndexInstructionUse::Index), u"INDEX \\r \\z \"1033\"");

    struct TCase {
        const char16_t* Text;
        bool Valid;
        int32_t Columns;
    };
    // Auto is accepted in either case and with spaces around it, and means the same as 0. 4 is the
    // highest number taken, and an empty box is refused rather than read as automatic.
    const TCase cases[] = {{u"Auto", true, 0}, {u" auto ", true, 0}, {u"4", true, 4}, {u"0", true, 0},
                           {u"5", false, 0},   {u"x", false, 0},     {u"", false, 0}};
    for (const TCase& c : cases) {
        int32_t columns = -1;
        EXPECT_EQ(ParseIndexColumns(c.Text, columns), c.Valid) << host::Utf16ToUtf8(c.Text);
        // The value is checked only for accepted input; what a refusal leaves in `columns` is not
        // part of the contract tested here.
        if (c.Valid) {
            EXPECT_EQ(columns, c.Columns);
        }
    }
}

class TocIndexDialogsTest : public editing::TEditingFixture {
protected:
    TocIndexDialogsTest()
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    // Three kinds of form are driven by these tests, and each has its own slot to empty.
    ~TocIndexDialogsTest() override
    {
        dialogruns::AcceptRun<dialogs::TTOCForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TTOCEntryForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TIndexForm>() = nullptr;
    }
    // Refreshes the positions before reading the field list and keeps only true fields with the
    // given code. The pointers belong to the document, so the list is asked for again after each
    // insertion or undo.
    std::vector<model::TField*> FieldsOf(uint8_t code)
    {
        editing::RefreshFieldPositions(*Doc);
        std::vector<model::TField*> out;
        for (model::TField* field : editing::FieldList(*Doc))
            if (field->Kind == model::ObjectKind::Field && field->Code == code)
                out.push_back(field);
        return out;
    }
};

TEST_F(TocIndexDialogsTest, ModifyingATableAndCancellingKeepsTheRunsOptions)
{
    SetText({u"Intro", u"Suite"});
    // This is a reference to the options shared by the whole run, not a copy. `kept` holds their
    // first state and is put back at the end, so that later tests start from it.
    model::TTOC_Options& run = RunTocOptions();
    const model::TTOC_Options kept = run;
    SetCaret(0, 0);
    dialogruns::AcceptRun<dialogs::TTOCForm>() = [](TTOCForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        form.Options().Levels = 5;
        form.Options().PageNumbers = false;
        return true;
    };
    // An accepted insertion copies the form's options into those of the run, which the next check
    // sees as 5 levels.
    ASSERT_TRUE(ShowInsertContentsDialog(*Doc));
    ASSERT_EQ(FieldsOf(model::FieldCode::Toc).size(), 1u);
    EXPECT_EQ(RunTocOptions().Levels, 5) << "a new table's options are the run's";
    editing::UndoLast(*Doc);
    EXPECT_TRUE(FieldsOf(model::FieldCode::Toc).empty()) << "one undo step";
    // Restores the options by hand because undo only takes the field out of the document; the
    // second table must start from the original ones.
    run = kept;

    SetCaret(0, 0);
    dialogruns::AcceptRun<dialogs::TTOCForm>() = [](TTOCForm&) {
        return true;
    };
    ASSERT_TRUE(ShowInsertContentsDialog(*Doc));
    const std::vector<model::TField*> tables = FieldsOf(model::FieldCode::Toc);
    ASSERT_EQ(tables.size(), 1u);
    const model::TDocRange range = editing::GetFieldRange(*Doc, *tables.front());
    // The edit command works on the table at the caret, so the caret goes to the start of the
    // field just inserted.
    SetCaret(range.Start.Paragraph, range.Start.Offset);
    dialogruns::AcceptRun<dialogs::TTOCForm>() = [](TTOCForm& form) {
        form.Options().Levels = 7;
        return false;
    };
    EXPECT_FALSE(ShowEditContentsDialog(*Doc));
    // The form was changed to 7 levels before Cancel, so this fails if editing an existing table
    // writes into the run's options.
    EXPECT_EQ(RunTocOptions().Levels, kept.Levels);
    EXPECT_EQ(RunTocOptions().PageNumbers, kept.PageNumbers);
    run = kept;
}

TEST_F(TocIndexDialogsTest, TheIndexDialogRefusesAnUnknownBookmarkAndBuildsTheIndex)
{
    // Must exist before the dialog opens, so that the boxes of the two refusals land in its list
    // and can be counted.
    dialogstest::TRecordedBoxes boxes;
    SetText({u"ours", u"fin"});
    SetCaret(0, 0);
    // The index needs an entry to collect. It is put in the first paragraph, and the caret then
    // moves behind "fin", where the index is to go.
    editing::actions::InsertIndexEntry(*Doc, u"XE \"ours\"");
    SetCaret(1, 3);
    dialogruns::AcceptRun<dialogs::TIndexForm>() = [](TIndexForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        form.Find<platform::TComboBox>("BookmarkCmbBx")->SetWideCaption(u"absent");
        EXPECT_FALSE(form.Accept());
        // The bookmark is cleared before the columns are made wrong, so the second refusal can
        // only come from the columns.
        form.Find<platform::TComboBox>("BookmarkCmbBx")->SetWideCaption(u"");
        form.Find<platform::TEdit>("ColUpDnEdt")->SetWideCaption(u"9");
        EXPECT_FALSE(form.Accept()) << "columns out of range";
        // Puts back a valid value, since the function returns true and the index is then built
        // from the form.
        form.Find<platform::TEdit>("ColUpDnEdt")->SetWideCaption(u"Auto");
        form.Choice().Headings = true;
        return true;
    };
    ASSERT_TRUE(ShowIndexDialog(*Doc));
    ASSERT_EQ(boxes.Texts.size(), 2u);
    EXPECT_EQ(boxes.Texts[0], "Le signet \"absent\" n'existe pas.");
    const std::vector<model::TField*> indexes = FieldsOf(model::FieldCode::Index);
    ASSERT_EQ(indexes.size(), 1u);
    // The heading part follows INDEX directly, so no \c was written for the automatic columns.
    EXPECT_EQ(indexes[0]->Text.rfind(u"INDEX \\h \"A\"", 0), 0u);
    editing::UndoLast(*Doc);
    EXPECT_TRUE(FieldsOf(model::FieldCode::Index).empty()) << "one undo step";
}

} // namespace
} // namespace dialogs
