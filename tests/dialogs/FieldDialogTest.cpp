// The field dialog: the switch part it builds for each kind of field, what it reads back from
// existing instructions (damaged ones included), when OK is possible, the locale placeholders of
// date pictures, and the note bookmark made with the field as one undo step.

#include "../editing/EditingTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/FieldChoice.h"
#include "dialogs/format/FieldForm.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Notes.h"
#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogs {
namespace {

// Finds a row by its French label, so the tests do not depend on the order of the dialog's
// entries. A label that no entry carries gives -1, and the callers use the result without checking
// it.
int32_t RowOf(std::u16string_view label)
{
    const auto entries = FieldDialogEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (label == entries[i].Label)
            return int32_t(i);
    return -1;
}

// The tests refer to these lists by position, so their order matters: bookmark 1 is "B", style 2
// is the name with a quote and a backslash, date 2 is the picture with a quoted word. Moving an
// item changes what the expected strings and indexes below mean.
TFieldDialogSources Sources()
{
    TFieldDialogSources sources;
    sources.Language = model::LanguageIdOf(0x040C);
    // The number beside a picture is its slot, which is not its position in the list. The default
    // date slot 4 therefore means "dd/MM/yyyy", the second item, and the default time slot 28
    // means "HH:mm", the first.
    sources.DateFormats = {{u"ddddd", 0}, {u"dd/MM/yyyy", 4}, {u"'le' d MMMM yyyy", 10}};
    sources.TimeFormats = {{u"HH:mm", 28}, {u"HH:mm:ss", 29}};
    sources.DefaultDateSlot = 4;
    sources.DefaultTimeSlot = 28;
    sources.Styles = {u"Normal", u"S", u"Ti\"tre\\"};
    sources.DefaultStyle = 0;
    sources.Bookmarks = {u"A", u"B", u"C"};
    return sources;
}

// Builds for a single field: one instruction goes in and the one string that comes out is
// returned. The empty default suits a new field; a test of an existing field passes the old
// instruction, because an argument with no selected item is taken from there.
std::u16string Built(const TFieldChoice& choice, std::u16string instruction = {})
{
    return choice.BuildInstructions({instruction}, nullptr).front();
}

// Each case starts from default choices and changes a few options, so the expected string shows
// which switch comes from the row and which from the options. The field's own name is not part of
// what is built.
TEST(FieldChoice, BuildsTheSwitchPartOfEachKindOfField)
{
    struct TCase {
        const char* Name;
        const char16_t* Row;
        // Runs after the row is chosen, so choosing the row cannot overwrite the options it sets.
        std::function<void(TFieldChoice&)> Set;
        const char16_t* Expected;
    };
    const TCase cases[] = {
        {"path in upper case", u"Nom du fichier avec son chemin", [](TFieldChoice& c) { c.Case = 1; },
         u"\\p \\* Upper \\* MERGEFORMAT"},
        {"page reference as a link, default numbering", u"Renvoi de page",
         [](TFieldChoice& c) {
             // Item 1 is "B". The numbering is left alone, and the default adds no \* switch of
             // its own: the expected text has \h and then MERGEFORMAT directly.
             c.Bookmark = 1;
             c.Hyperlink = true;
         },
         u"\"B\" \\h \\* MERGEFORMAT"},
        {"page reference in roman, relative", u"Renvoi de page",
         [](TFieldChoice& c) {
             // Number 3 gives "roman" in small letters. Item 4 is the capital form, as the reading
             // test below shows, so the case of the word carries meaning.
             c.Bookmark = 0;
             c.RelativePosition = true;
             c.Number = 3;
         },
         u"\"A\" \\p \\* roman \\* MERGEFORMAT"},
        {"style number from the bottom", u"Reprise de style (numérotation seule)",
         [](TFieldChoice& c) {
             // The \n in the expected text comes from the row, while FromBottom adds the \l after
             // the style name.
             c.Style = 1;
             c.FromBottom = true;
         },
         u"\\n \"S\" \\l \\* MERGEFORMAT"},
        {"style name with a quote and a backslash", u"Reprise de style (sans numérotation)",
         [](TFieldChoice& c) { c.Style = 2; }, u"\"Ti\\\"tre\\\\\" \\* MERGEFORMAT"},
        {"file size in kilobytes, upper letters", u"Taille du fichier en kilo-octets",
         [](TFieldChoice& c) { c.Number = 2; }, u"\\k \\* ALPHABETIC \\* MERGEFORMAT"},
        {"current date in a picture with quotes", u"Date courante", [](TFieldChoice& c) { c.Date = 2; },
         u"\\@ \"'le' d MMMM yyyy\" \\* MERGEFORMAT"},
        {"time", u"Heure actuelle", [](TFieldChoice& c) { c.Time = 1; }, u"\\@ \"HH:mm:ss\" \\* MERGEFORMAT"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFieldChoice choice(Sources());
        choice.ChooseEntry(RowOf(c.Row));
        c.Set(choice);
        EXPECT_EQ(Built(choice), c.Expected);
    }
}

// The opposite direction: a field code alone does not settle the row, since FILENAME, STYLEREF and
// FILESIZE serve several rows. The switch decides, for instance \p for the row with the path and
// \n for the row with the style's number.
TEST(FieldChoice, ReadsBackWhatItBuildsAndPicksTheRowBySwitches)
{
    struct TCase {
        const char* Name;
        uint8_t Code;
        const char16_t* Instruction;
        const char16_t* Row;
    };
    // The plain file name carries \* Upper to show that a format switch does not move the choice
    // to another row.
    const TCase cases[] = {
        {"file name with its path", model::FieldCode::FileName, u"FILENAME \\p \\* MERGEFORMAT",
         u"Nom du fichier avec son chemin"},
        {"file name alone", model::FieldCode::FileName, u"FILENAME \\* Upper", u"Nom du fichier"},
        {"style number", model::FieldCode::StyleRef, u"STYLEREF \\n \"S\"",
         u"Reprise de style (numérotation seule)"},
        {"style text", model::FieldCode::StyleRef, u"STYLEREF \"S\"",
         u"Reprise de style (sans numérotation)"},
        {"size in kilobytes", model::FieldCode::FileSize, u"FILESIZE \\k",
         u"Taille du fichier en kilo-octets"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFieldChoice choice(Sources());
        choice.LoadInstructions(c.Code, {c.Instruction});
        EXPECT_EQ(choice.Entry, RowOf(c.Row));
    }

    // The escaped style name comes back as the same style, and the options with it.
    TFieldChoice choice(Sources());
    // Once the escapes are taken out, the argument is Ti"tre\, which is style 2 in the list. The
    // \l sets FromBottom, and Lower is case item 2.
    choice.LoadInstructions(model::FieldCode::StyleRef, {u"STYLEREF \"Ti\\\"tre\\\\\" \\l \\* Lower"});
    EXPECT_EQ(choice.Style, 2);
    EXPECT_TRUE(choice.FromBottom);
    EXPECT_EQ(choice.Case, 2);

    TFieldChoice pageRef(Sources());
    // "C" is the third bookmark, hence 2. ROMAN in capitals selects item 4, where roman would be
    // 3, and the missing \p leaves the relative position off.
    pageRef.LoadInstructions(model::FieldCode::PageRef, {u"PAGEREF \"C\" \\h \\* ROMAN"});
    EXPECT_EQ(pageRef.Bookmark, 2);
    EXPECT_TRUE(pageRef.Hyperlink);
    EXPECT_FALSE(pageRef.RelativePosition);
    EXPECT_EQ(pageRef.Number, 4);
    // Without a \* switch the numbering falls on the default item instead of one of the named
    // formats.
    TFieldChoice defaultNumbers(Sources());
    defaultNumbers.LoadInstructions(model::FieldCode::PageRef, {u"PAGEREF \"C\""});
    EXPECT_EQ(defaultNumbers.Number, DefaultNumberingItem);

    TFieldChoice date(Sources());
    // The picture is compared with the list including its inner single quotes, and it matches the
    // third date.
    date.LoadInstructions(model::FieldCode::Date, {u"DATE \\@ \"'le' d MMMM yyyy\""});
    EXPECT_EQ(date.Date, 2);
}

// The options apply to all the fields together, but each field keeps its own bookmark as long as
// no common one is selected. "Z" is not in the bookmark list at all and must survive as well.
TEST(FieldChoice, SeveralFieldsKeepWhatTheyNameWhenTheyDiffer)
{
    TFieldChoice choice(Sources());
    const std::vector<std::u16string> instructions{u"PAGEREF \"A\" \\h", u"PAGEREF \"B\"", u"PAGEREF \"Z\""};
    choice.LoadInstructions(model::FieldCode::PageRef, instructions);
    EXPECT_EQ(choice.Bookmark, -1) << "no common bookmark: none selected";
    // Only the first field had \h. Turning the option off must drop it there, as the three
    // expected strings show.
    choice.Hyperlink = false;
    // The original instructions are handed in again because, with Bookmark at -1, they are the
    // source of the names that go back. The result has one string per instruction, in the same
    // order.
    const std::vector<std::u16string> built = choice.BuildInstructions(instructions, nullptr);
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0], u"\"A\" \\* MERGEFORMAT");
    EXPECT_EQ(built[1], u"\"B\" \\* MERGEFORMAT");
    EXPECT_EQ(built[2], u"\"Z\" \\* MERGEFORMAT");
}

// Reads instructions that are cut off or malformed, then builds from the same text. Two things
// must hold: nothing is selected by accident, and what is built can be split into tokens again.
TEST(FieldChoice, DamagedInstructionsSelectNothingAndBuildSafely)
{
    const std::u16string longName(10000, u'x');
    // In order: a quote that never closes, three backslashes before a quote, an unknown switch
    // followed by switches that lack their value, a name of 10000 characters, and a well-formed
    // name that contains a quote but is not in the list.
    const std::u16string cases[] = {
        u"PAGEREF \"unbalanced",          u"PAGEREF \\\\\\\"",       u"PAGEREF \\zz \\* \\@",
        u"PAGEREF \"" + longName + u"\"", u"PAGEREF \"a\\\"b\" \\h",
    };
    for (const std::u16string& instruction : cases) {
        // Cut to 30 characters so that the long name does not fill the failure message.
        SCOPED_TRACE(host::Utf16ToUtf8(instruction.substr(0, 30)));
        TFieldChoice choice(Sources());
        choice.LoadInstructions(model::FieldCode::PageRef, {instruction});
        // The row still follows from the field code, however damaged the rest of the instruction
        // is.
        EXPECT_EQ(choice.Entry, RowOf(u"Renvoi de page"));
        EXPECT_EQ(choice.Bookmark, -1);
        const std::u16string built = Built(choice, instruction);
        // Whatever was named goes back quoted and escaped: a quote inside never ends the argument.
        const std::vector<std::u16string> tokens = model::SplitFieldInstruction(u"PAGEREF " + built);
        ASSERT_FALSE(tokens.empty());
        // If a quote inside the name ended the argument early, or an opening quote had no partner,
        // the closing switch would be swallowed by another token and would no longer be the last
        // one.
        EXPECT_EQ(tokens.back(), u"MERGEFORMAT");
    }
    // The exact text for one case: the unlisted name a"b goes back with its escape, and \h is
    // kept.
    TFieldChoice quoted(Sources());
    quoted.LoadInstructions(model::FieldCode::PageRef, {u"PAGEREF \"a\\\"b\" \\h"});
    EXPECT_EQ(Built(quoted, u"PAGEREF \"a\\\"b\" \\h"), u"\"a\\\"b\" \\h \\* MERGEFORMAT");
}

// CanAccept receives the number of fields the dialog works on; 1 covers a new field, and 2 means
// several are being changed at once.
TEST(FieldChoice, OkNeedsABookmarkOrANote)
{
    TFieldDialogSources none = Sources();
    // With no bookmarks a page reference has nothing to point to, while a file name needs no
    // target. The same choice therefore switches from refused to accepted when the row changes.
    none.Bookmarks.clear();
    TFieldChoice choice(none);
    choice.ChooseEntry(RowOf(u"Renvoi de page"));
    EXPECT_FALSE(choice.CanAccept(1));
    choice.ChooseEntry(RowOf(u"Nom du fichier"));
    EXPECT_TRUE(choice.CanAccept(1));
    choice.ChooseEntry(RowOf(u"Appel de note"));
    EXPECT_FALSE(choice.CanAccept(1)) << "no note chosen for a new reference";
    EXPECT_TRUE(choice.CanAccept(2)) << "several fields keep their own notes";
}

TEST(FieldChoice, LocalePlaceholdersAreExpandedOutsideQuotesOnly)
{
    // The expected picture comes from the host's own locale functions, so the test follows the
    // locale data instead of fixing one spelling of the short date.
    const std::u16string shortDate = host::Utf8ToUtf16(host::ShortDatePicture(0x040C));
    EXPECT_EQ(ExpandLocaleDateFormat(u"ddddd", model::LanguageIdOf(0x040C)), shortDate);
    // Inside single quotes ddddd is literal text and stays. The dd outside is a shorter run and no
    // placeholder, so the picture comes back unchanged.
    EXPECT_EQ(ExpandLocaleDateFormat(u"'ddddd' dd", model::LanguageIdOf(0x040C)), u"'ddddd' dd");
    // Four letters d are an ordinary day name; the placeholder is exactly five.
    EXPECT_EQ(ExpandLocaleDateFormat(u"dddd d MMMM", model::LanguageIdOf(0x040C)), u"dddd d MMMM");
    // The colon is a placeholder too and becomes the locale's time separator.
    EXPECT_EQ(ExpandLocaleDateFormat(u"HH:mm", model::LanguageIdOf(0x040C)),
              u"HH" + host::Utf8ToUtf16(host::TimeSeparator(0x040C)) + u"mm");
    // The text is trimmed first, which leaves 35 characters; the first 24 are kept and "..."
    // follows. The page is appended after the cut, so a long note cannot push it out.
    EXPECT_EQ(FieldNoteItemText(u"  Une note bien plus longue que prévu ", u"", 3),
              u"Une note bien plus longu... (page 3)");
    // A custom mark goes in brackets before the text, and page 0 means that no page is shown.
    EXPECT_EQ(FieldNoteItemText(u"texte", u"*", 0), u"[*]texte");
}

class TFieldDialogTest : public editing::TEditingFixture {
protected:
    // The controls and the text height must be ready before a form is created, and the forms are
    // created later, inside the dialog calls.
    TFieldDialogTest()
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }
    // The run hook is shared beyond this object, and some of the functions stored in it capture
    // locals of a test. Clearing it here keeps them from being called after those locals are gone.
    ~TFieldDialogTest() override { dialogruns::AcceptRun<dialogs::TFieldForm>() = nullptr; }
    // Positions are refreshed first because the tests call this right after inserting or undoing.
    // The kind is checked as well as the code, so another kind of object in the list is not taken
    // for a field.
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

TEST_F(TFieldDialogTest, TheFormShowsTheListsOfItsEntryAndInsertsInOneStep)
{
    SetText({u"abc"});
    SetCaret(0, 3);
    // Plays the user's part while the dialog is open: returning true closes it as OK, returning
    // false as Cancel.
    dialogruns::AcceptRun<dialogs::TFieldForm>() = [](TFieldForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        auto* fields = form.Find<platform::TListBox>("FieldLstBx");
        fields->SetItemIndex(RowOf(u"Renvoi de page"));
        // The click handler is called by hand after the selection is set; it is what switches the
        // lists shown for the new row.
        form.FieldLstBxClick(fields);
        EXPECT_TRUE(form.Find<platform::TListBox>("BookmarkLstBx")->Visible());
        EXPECT_FALSE(form.Find<platform::TListBox>("CaseLstBx")->Visible());
        EXPECT_FALSE(form.OkEnabled()) << "no bookmark in the document";
        EXPECT_FALSE(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok)->Enabled());

        fields->SetItemIndex(RowOf(u"Nom du fichier avec son chemin"));
        form.FieldLstBxClick(fields);
        EXPECT_TRUE(form.Find<platform::TListBox>("CaseLstBx")->Visible());
        EXPECT_FALSE(form.Find<platform::TListBox>("BookmarkLstBx")->Visible());
        // Item 1 is the upper-case format. The handler then runs once more with the row unchanged,
        // and the item has to reach the inserted text as \* Upper.
        form.Find<platform::TListBox>("CaseLstBx")->SetItemIndex(1);
        form.FieldLstBxClick(fields);
        return true;
    };
    ASSERT_TRUE(ShowInsertFieldDialog(*Doc));
    const std::vector<model::TField*> inserted = FieldsOf(model::FieldCode::FileName);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0]->Text, u"FILENAME \\p \\* Upper \\* MERGEFORMAT");
    editing::UndoLast(*Doc);
    EXPECT_TRUE(FieldsOf(model::FieldCode::FileName).empty());

    dialogruns::AcceptRun<dialogs::TFieldForm>() = [](TFieldForm&) {
        return false;
    };
    // Read after the insertion and its undo, so that the comparison covers the cancelled run
    // alone.
    const int32_t undoIndex = Doc->UndoIndex;
    EXPECT_FALSE(ShowInsertFieldDialog(*Doc));
    EXPECT_EQ(Doc->UndoIndex, undoIndex) << "Cancel changes nothing";
}

TEST_F(TFieldDialogTest, ANoteReferenceGetsOneBookmarkChainedWithTheField)
{
    SetText({u"abc def"});
    SetCaret(0, 3);
    // The note sits after "abc" and the caret then returns to the start, so the reference is
    // inserted before the note it points to.
    editing::TInsertNote_Options note;
    note.Story = 1;
    editing::actions::InsertNote(*Doc, note);
    SetCaret(0, 0);
    // Counted after the note was inserted: the check at the end makes sure that the two undos do
    // not eat into the steps that were there before the references.
    const int32_t before = editing::UndoListCount(*Doc);
    dialogruns::AcceptRun<dialogs::TFieldForm>() = [](TFieldForm& form) {
        // Sets the choice directly instead of through the lists, so UpdateControls must run before
        // the OK state is read. If the chosen note did not enable OK, the run would end as Cancel
        // and the assertion after it would fail.
        form.Choice().ChooseEntry(RowOf(u"Appel de note"));
        form.Choice().Footnote = 0;
        form.UpdateControls();
        return form.OkEnabled();
    };
    ASSERT_TRUE(ShowInsertFieldDialog(*Doc));
    EXPECT_TRUE(editing::BookmarkExists(*Doc, u"_Ref1"));
    std::vector<model::TField*> refs = FieldsOf(model::FieldCode::NoteRef);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0]->Text, u"NOTEREF \"_Ref1\" \\f \\* MERGEFORMAT");

    // A second reference to the same note reuses the bookmark.
    SetCaret(0, 0);
    // The hook from the first run is still set, so the same note is chosen again.
    ASSERT_TRUE(ShowInsertFieldDialog(*Doc));
    EXPECT_FALSE(editing::BookmarkExists(*Doc, u"_Ref2"));
    EXPECT_EQ(FieldsOf(model::FieldCode::NoteRef).size(), 2u);

    // Undo takes the second field, then the first with its bookmark, each in one step.
    editing::UndoLast(*Doc);
    EXPECT_EQ(FieldsOf(model::FieldCode::NoteRef).size(), 1u);
    EXPECT_TRUE(editing::BookmarkExists(*Doc, u"_Ref1"));
    editing::UndoLast(*Doc);
    EXPECT_TRUE(FieldsOf(model::FieldCode::NoteRef).empty());
    EXPECT_FALSE(editing::BookmarkExists(*Doc, u"_Ref1"));
    EXPECT_GE(editing::UndoListCount(*Doc), before);
}

// The page in a note's row appears once the note row is chosen in page layout, and not merely
// because the dialog is open. Both runs return false, so they look at the list and insert nothing.
TEST_F(TFieldDialogTest, NotesNameTheirPagesOnceANoteReferenceIsChosen)
{
    SetText({u"abc def"});
    SetCaret(0, 3);
    editing::TInsertNote_Options note;
    note.Story = 1;
    editing::actions::InsertNote(*Doc, note);
    SetCaret(0, 0);
    Doc->View().SetViewModeValue(model::TViewMode::PageLayout);
    // Reads the row afresh at each call, because the same item gains its page text while the
    // dialog stays open.
    auto footnoteRow = [](TFieldForm& form) {
        return form.Find<platform::TListBox>("FootnoteLstBx")->Items().GetW(0);
    };
    dialogruns::AcceptRun<dialogs::TFieldForm>() = [&](TFieldForm& form) {
        // Opened on another entry, the pages are not laid out for the notes' rows.
        EXPECT_EQ(footnoteRow(form).find(u"(page"), std::u16string::npos)
            << host::Utf16ToUtf8(footnoteRow(form));
        auto* fields = form.Find<platform::TListBox>("FieldLstBx");
        fields->SetItemIndex(RowOf(u"Appel de note"));
        form.FieldLstBxClick(fields);
        EXPECT_TRUE(footnoteRow(form).ends_with(u" (page 1)")) << host::Utf16ToUtf8(footnoteRow(form));
        return false;
    };
    ShowInsertFieldDialog(*Doc);

    // In a draft view the rows show no page at all.
    Doc->View().SetViewModeValue(model::TViewMode::Draft);
    dialogruns::AcceptRun<dialogs::TFieldForm>() = [&](TFieldForm& form) {
        auto* fields = form.Find<platform::TListBox>("FieldLstBx");
        fields->SetItemIndex(RowOf(u"Appel de note"));
        form.FieldLstBxClick(fields);
        EXPECT_EQ(footnoteRow(form).find(u"(page"), std::u16string::npos)
            << host::Utf16ToUtf8(footnoteRow(form));
        return false;
    };
    ShowInsertFieldDialog(*Doc);
}

TEST_F(TFieldDialogTest, ModifyingGivesEveryListedFieldItsNewInstruction)
{
    SetText({u"abc"});
    SetCaret(0, 3);
    // This first field is inserted at the end of "abc" with the Lower format. The second goes in
    // at the start without an argument, so it comes first in the document.
    const std::u16string argument = u"\\* Lower";
    editing::actions::InsertFieldOfCode(*Doc, model::FieldCode::FileName, &argument);
    SetCaret(0, 0);
    editing::actions::InsertFieldOfCode(*Doc, model::FieldCode::FileName, nullptr);
    const std::vector<model::TField*> fields = FieldsOf(model::FieldCode::FileName);
    ASSERT_EQ(fields.size(), 2u);
    dialogruns::AcceptRun<dialogs::TFieldForm>() = [](TFieldForm& form) {
        EXPECT_EQ(form.Choice().Entry, RowOf(u"Nom du fichier"));
        EXPECT_EQ(form.Choice().Case, 2) << "the first field's case";
        form.Choice().ChooseEntry(RowOf(u"Nom du fichier avec son chemin"));
        // Case 0 writes no case switch, so the Lower of the one field has to disappear from the
        // new instruction.
        form.Choice().Case = 0;
        return true;
    };
    // The order is reversed on purpose: fields[1], the one with Lower, leads the list, and the
    // dialog opens on Case 2. The first field passed decides what is shown, not the first in the
    // document.
    ASSERT_TRUE(ShowEditFieldDialog(*Doc, {fields[1], fields[0]}));
    for (model::TField* field : FieldsOf(model::FieldCode::FileName))
        EXPECT_EQ(field->Text, u"FILENAME \\p \\* MERGEFORMAT");
    // One undo must take the change back from both fields, since they were changed as one step.
    editing::UndoLast(*Doc);
    for (model::TField* field : FieldsOf(model::FieldCode::FileName))
        EXPECT_NE(field->Text, u"FILENAME \\p \\* MERGEFORMAT");
}

} // namespace
} // namespace dialogs
