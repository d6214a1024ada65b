/*
 * Checks how fields (titles, dates, page numbers, bookmark, style and note references) get their
 * shown text, and how an update treats undo, the caret, the selection and the field registry. A
 * test writes a field around a placeholder, sets document properties or fake page positions, runs
 * an update and compares the text then standing between the field's codes. Main-text tests go
 * through an update action or call the range functions directly; header tests evaluate a container
 * for a given page index. The fake layout supplies the pages, so its map and page count must be
 * filled in before the update runs.
 */
#include "EditingTestSupport.h"

#include "editing/sections/Sections.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Undo.h"
#include "model/ContentStream.h"
#include "model/IsoDates.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <functional>
#include <map>

namespace editing {

using namespace model;

// Builds fields by writing their codes straight into paragraphs, without the insertion action. A
// test therefore controls the exact starting text, but each helper or test that does so must also
// mark the field positions stale before anything looks a field up.
class TFieldEvaluationTest : public TEditingFixture {
protected:
    /// Paragraph `paragraph` becomes `before`, a field showing `shown`, then `after`.
    TField* PutField(int32_t paragraph, uint8_t code, std::u16string_view instruction,
                     std::u16string_view shown, std::u16string_view before = u"",
                     std::u16string_view after = u"")
    {
        // The paragraph's old content is deleted first, so a second call on the same paragraph
        // replaces the earlier field and its surrounding text instead of adding to them. Tests
        // that need two fields from this helper put them in different paragraphs.
        TField* field = NewFieldOfCode(*Doc, code);
        field->Text.assign(instruction);
        TPar& par = *Doc->Paragraph(paragraph);
        (void)par.DeleteContent(0, par.Content().Size());
        TParBuilder(par).Text(before).Open(*field).Text(shown).Close(*field).Text(after).End();
        // The builder changes paragraph content directly, so positions recorded earlier no longer
        // match. Without this mark, Shown and the updates could work from ranges of the old
        // content.
        MarkFieldPositionsStale(*Doc);
        return field;
    }
    /// Action 41 over the main text for every evaluated code.
    void UpdateMainText(uint32_t flags = 0)
    {
        // The range covers the main text alone, so a field in a header or footer is not reached
        // from here; those tests call UpdateHeaderFooterFields instead. With flags at 0 the code
        // set holds all the evaluated codes, while another value narrows it.
        TDocRange range;
        Doc->MainTextRange(range);
        actions::UpdateFields(*Doc, {nullptr, &range}, FieldCodesOfUpdateFlags(flags));
    }
    // Reads the text between the field's own codes, so text placed before or after it is left out.
    // For a field that contains another one, the inner result is part of the returned text.
    std::u16string Shown(TField& field) { return Doc->GetRangeText(GetFieldRange(*Doc, field), 0); }
    // Both formats are cleared so that the new style carries no formatting of its own. The return
    // value is the index to store in a paragraph's Style; it is looked up by name because
    // ownership of the object has moved into the style list by then.
    int32_t AddStyle(std::u16string_view name)
    {
        auto style = std::make_unique<TStyle>(&Doc->Styles());
        style->Name = style->DisplayName = std::u16string(name);
        ClearCharFormat(style->CharFormat);
        ClearParFormat(style->ParFormat);
        Doc->Styles().Add(std::move(style));
        return Doc->Styles().Find(name);
    }
    /// Paragraphs 0..split-1 form a first section; the rest the document's last one.
    TSection* SplitSections(int32_t split)
    {
        // After this call the new section ends at paragraph split - 1. With split = 2, paragraphs
        // 0 and 1 belong to it and paragraph 2 is the first one of the returned section. split
        // must be at least 1, since paragraph split - 1 is rewritten.
        TSection* first = Doc->Sections().NewSection();
        Doc->Sections().AttachSection(Doc->Sections().DetachSection(first));
        TPar& par = *Doc->Paragraph(split - 1);
        // The text has to be copied before the content is deleted, because it is written back in
        // front of the section code.
        const std::u16string text = Text(split - 1);
        (void)par.DeleteContent(0, par.Content().Size());
        // The section end code takes the place of the usual paragraph end and carries the
        // section's handle, which ties this spot in the text to the section object.
        TParBuilder(par).Text(text).Code(CodeType::SectionEnd, int32_t(uint32_t(first->Handle())));
        // Section ranges are derived from the codes in the text, so they must be recomputed before
        // SectionOfParagraph is asked about the new split.
        Doc->Sections().UpdateSectionRanges();
        return Doc->Sections().SectionOfParagraph(split);
    }

    // PageOfParagraph maps a paragraph index to a zero-based page index, with -1 for a paragraph
    // not yet on a page. Pages is the page count the fields see, and Paginations counts the
    // paginations requested. Values set in one loop pass stay until they are overwritten.
    TFakeFieldLayout Layout;
};

TEST_F(TFieldEvaluationTest, DocumentFactsAndSwitches)
{
    // Setup runs after the field is in place and before the update, so it can change properties,
    // settings or state flags that the evaluation reads.
    struct TCase {
        const char* Name;
        uint8_t Code;
        std::u16string Instruction;
        std::function<void(TDoc&)> Setup;
        std::u16string Expected;
    };
    // Sizes are cut, not rounded: 5000 / 1024 is about 4.9 and shows 4, while 3 << 20 is 3145728
    // bytes, exactly 3 megabytes. The creation date is a day number: 45000 gives 15 March 2023,
    // and 0 counts as no date, which gives the same Aucun(e) as an empty title. A result also ends
    // at the first carriage return, so "un\rdeux" shows "un".
    const TCase cases[] = {
        {"title", 15, u"TITLE", [](TDoc& d) { d.Properties.Title = u"Rapport annuel"; }, u"Rapport annuel"},
        {"title upper", 15, u"TITLE \\* Upper", [](TDoc& d) { d.Properties.Title = u"Rapport"; }, u"RAPPORT"},
        {"subject", 16, u"SUBJECT", [](TDoc& d) { d.Properties.Subject = u"Budget"; }, u"Budget"},
        {"author", 17, u"AUTHOR", [](TDoc& d) { d.Properties.Author = u"Marie"; }, u"Marie"},
        {"keywords", 18, u"KEYWORDS", [](TDoc& d) { d.Properties.Keywords = u"a b"; }, u"a b"},
        {"comments", 19, u"COMMENTS", [](TDoc& d) { d.Properties.Comments = u"ok"; }, u"ok"},
        {"last saved by, set", 20, u"LASTSAVEDBY",
         [](TDoc& d) {
             // Both names are set to different values, so the result shows that the last author
             // takes precedence over the author.
             d.Properties.Author = u"Marie";
             d.Properties.LastAuthor = u"Paul";
         },
         u"Paul"},
        {"last saved by falls back on the author", 20, u"LASTSAVEDBY",
         [](TDoc& d) {
             d.Properties.Author = u"Marie";
             d.Properties.LastAuthor.clear();
             // The fallback on the author is checked with this flag cleared and the last author
             // empty; both conditions belong to the case.
             d.SetStateFlag(TStateFlag::NeverSaved, false);
         },
         u"Marie"},
        {"empty becomes Aucun(e)", 15, u"TITLE", [](TDoc& d) { d.Properties.Title.clear(); }, u"Aucun(e)"},
        {"result cut before a carriage return", 15, u"TITLE",
         [](TDoc& d) { d.Properties.Title = u"un\rdeux"; }, u"un"},
        {"file name", 29, u"FILENAME", [](TDoc& d) { d.FileName = u"/home/marie/lettre.rtf"; },
         u"lettre.rtf"},
        {"file name with path", 29, u"FILENAME \\p", [](TDoc& d) { d.FileName = u"/home/marie/lettre.rtf"; },
         u"/home/marie/lettre.rtf"},
        {"file size", 69, u"FILESIZE", [](TDoc& d) { d.Settings.FileSize = 5000; }, u"5000"},
        {"file size in kilobytes", 69, u"FILESIZE \\k", [](TDoc& d) { d.Settings.FileSize = 5000; }, u"4"},
        {"file size in megabytes", 69, u"FILESIZE \\m", [](TDoc& d) { d.Settings.FileSize = 3u << 20; },
         u"3"},
        {"section", 65, u"SECTION", [](TDoc&) {}, u"1"},
        {"section roman", 65, u"SECTION \\* ROMAN", [](TDoc&) {}, u"I"},
        {"creation date", 21, u"CREATEDATE \\@ \"dd/MM/yyyy\"", [](TDoc& d) { d.Properties.Created = 45000; },
         u"15/03/2023"},
        {"no creation date", 21, u"CREATEDATE", [](TDoc& d) { d.Properties.Created = 0; }, u"Aucun(e)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"x"});
        // The placeholder differs from all the expected texts in the table, so a field left
        // untouched by the update fails its case.
        TField* field = PutField(0, c.Code, c.Instruction, u"?");
        c.Setup(*Doc);
        UpdateMainText();
        // On failure the message prints the paragraph's structure, which shows whether the text or
        // the codes around it went wrong.
        EXPECT_EQ(Shown(*field), c.Expected) << std::string(Describe(*Doc->Paragraph(0)));
    }
}

TEST_F(TFieldEvaluationTest, ResultsAreCutTo256UnitsWithoutSplittingAPair)
{
    // This character takes two UTF-16 units. After 255 letters it would fill units 256 and 257,
    // and a plain cut at 256 would leave half a pair, so the whole pair is dropped and 255 units
    // remain. After 254 letters it ends exactly at 256 and stays, and only the "b" behind it is
    // lost.
    const std::u16string pair = u"\U0001F600";
    struct TCase {
        const char* Name;
        std::u16string Title;
        std::u16string Expected;
    };
    const TCase cases[] = {
        {"long text", std::u16string(300, u'a'), std::u16string(256, u'a')},
        {"pair across the limit", std::u16string(255, u'a') + pair, std::u16string(255, u'a')},
        {"pair inside the limit", std::u16string(254, u'a') + pair + u"b", std::u16string(254, u'a') + pair},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"x"});
        TField* field = PutField(0, 15, u"TITLE", u"?");
        Doc->Properties.Title = c.Title;
        UpdateMainText();
        EXPECT_EQ(Shown(*field), c.Expected);
    }
}

TEST_F(TFieldEvaluationTest, PageCountsFollowTheSectionsNumbering)
{
    // Start is the section's first page number, with -1 meaning that numbering runs on from the
    // previous section.
    struct TCase {
        const char* Name;
        int32_t Start;
        uint8_t Format;
        std::u16string Expected;
    };
    // The field sits in paragraph 4 on page index 2, and its section begins in paragraph 2 on page
    // index 1. It is thus on the section's second page: a start at 5 gives 5 + (2 - 1) = 6, or VI.
    // With continued numbering the document's own count applies, so index 2 shows 3.
    const TCase cases[] = {
        {"second page of a section starting at 5", 5, PageNumberFormat::Decimal, u"6"},
        {"the same in upper roman", 5, PageNumberFormat::UpperRoman, u"VI"},
        {"numbering continued", -1, PageNumberFormat::Decimal, u"3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"a", u"b", u"c", u"d", u"e", u"f"});
        TSection* second = SplitSections(2);
        // If the split had failed, both paragraphs would share one section and the numbering set
        // below would apply to the whole document, making the results meaningless.
        ASSERT_NE(second, Doc->Sections().SectionOfParagraph(0));
        second->PageNumberStart = c.Start;
        second->PageNumberFormat = c.Format;
        Layout.PageOfParagraph = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
        Layout.Pages = 3;
        TField* page = PutField(4, FieldCode::Page, u"PAGE", u"?");
        // The section number depends on the order of the sections and not on their page numbering,
        // so it is 2 for all the start values and formats.
        TField* section = PutField(5, 65, u"SECTION", u"?");
        UpdateMainText();
        EXPECT_EQ(Shown(*page), c.Expected);
        EXPECT_EQ(Shown(*section), u"2");
        EXPECT_GE(Layout.Paginations, 1) << "page numbers need the document paginated";
    }
}

TEST_F(TFieldEvaluationTest, PageReferences)
{
    struct TCase {
        const char* Name;
        std::u16string Instruction;
        int32_t FieldParagraph;
        int32_t MarkParagraph;
        std::u16string Expected;
    };
    // The \p switch compares positions. On the same page the answer depends on whether the mark
    // stands before or after the field, and on different pages it names the target page, where
    // index 2 is shown as 3. An unknown bookmark gives "?" even with \p.
    const TCase cases[] = {
        {"higher on the same page", u"PAGEREF marque \\p", 3, 1, u"ci-dessus"},
        {"lower on the same page", u"PAGEREF marque \\p", 1, 3, u"ci-dessous"},
        {"on another page", u"PAGEREF marque \\p", 1, 5, u"en page 3"},
        {"page number alone", u"PAGEREF marque", 1, 5, u"3"},
        {"unknown bookmark", u"PAGEREF autre \\p", 1, 5, u"?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"a", u"b", u"c", u"d", u"e", u"f"});
        Layout.PageOfParagraph = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 2}, {5, 2}};
        Layout.Pages = 3;
        TField* mark = NewBookmark(*Doc, u"marque");
        TPar& par = *Doc->Paragraph(c.MarkParagraph);
        (void)par.DeleteContent(0, par.Content().Size());
        // The bookmark is written into its own paragraph before the field is placed. The two
        // paragraph indexes must differ in each case, or PutField would delete the mark.
        TParBuilder(par).Open(*mark).Text(u"cible").Close(*mark).End();
        // The placeholder is "x" here because "?" is itself an expected result, the one for an
        // unknown bookmark.
        TField* field = PutField(c.FieldParagraph, FieldCode::PageRef, c.Instruction, u"x");
        UpdateMainText();
        EXPECT_EQ(Shown(*field), c.Expected);
    }
}

TEST_F(TFieldEvaluationTest, AReferenceToALineNotYetOnAPageMarksResultsStale)
{
    SetText({u"a", u"b"});
    // The bookmark's paragraph is mapped to -1, so the reference has a valid target but no page
    // number to show yet.
    Layout.PageOfParagraph = {{0, 0}, {1, -1}};
    TField* mark = NewBookmark(*Doc, u"m");
    TPar& par = *Doc->Paragraph(1);
    (void)par.DeleteContent(0, par.Content().Size());
    TParBuilder(par).Open(*mark).Text(u"b").Close(*mark).End();
    TField* field = PutField(0, FieldCode::PageRef, u"PAGEREF m", u"1");
    // The flag is cleared after the setup, so finding it set at the end proves that the update
    // raised it. It records that page results must be computed again once the target has a page.
    Doc->SetStateFlag(TStateFlag::PageFieldsStale, false);
    UpdateMainText();
    EXPECT_EQ(Shown(*field), u"?");
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::PageFieldsStale));
}

TEST_F(TFieldEvaluationTest, StyleReferences)
{
    const std::u16string missing = u"Aucun paragraphe de style \"Inexistant\" n'a pu être trouvé !";
    struct TCase {
        const char* Name;
        std::u16string Instruction;
        std::u16string Expected;
    };
    // A case switch changes text found in the document but not a message, so the wording for a
    // missing style is the same with Upper, Lower, FirstCap and Caps. "Annexe" does exist as a
    // style, yet it gives the same message because no paragraph uses it.
    const TCase cases[] = {
        {"nearest before the field", u"STYLEREF Chapitre", u"Deuxième"},
        {"case switch on a found text", u"STYLEREF Chapitre \\* Upper", u"DEUXIÈME"},
        {"missing style", u"STYLEREF Inexistant", missing},
        {"missing style, upper", u"STYLEREF Inexistant \\* Upper", missing},
        {"missing style, lower", u"STYLEREF Inexistant \\* Lower", missing},
        {"missing style, first capital", u"STYLEREF Inexistant \\* FirstCap", missing},
        {"missing style, capitals", u"STYLEREF Inexistant \\* Caps", missing},
        {"style no paragraph carries", u"STYLEREF Annexe \\* Upper",
         u"Aucun paragraphe de style \"Annexe\" n'a pu être trouvé !"},
        {"no list number", u"STYLEREF Chapitre \\n",
         u"Le paragraphe le plus proche de style \"Chapitre\" ne comporte pas de numérotation!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Searching back from the field in paragraph 5, paragraph 4 has the wrong style and
        // paragraph 3 has the right one but is empty, so the search goes on to "Deuxième" in
        // paragraph 2. "Troisième" in paragraph 6 is just as near as paragraph 4, but it lies
        // after the field and is not taken.
        SetText({u"Premier", u"texte", u"Deuxième", u"", u"texte", u"x", u"Troisième"});
        const int32_t body = AddStyle(u"Corps");
        const int32_t chapter = AddStyle(u"Chapitre");
        AddStyle(u"Annexe");
        for (int32_t p = 0; p < 7; ++p)
            Doc->Paragraph(p)->Format().Style =
                int16_t(p == 0 || p == 2 || p == 3 || p == 6 ? chapter : body);
        TField* field = PutField(5, FieldCode::StyleRef, c.Instruction, u"?");
        UpdateMainText();
        EXPECT_EQ(Shown(*field), c.Expected);
    }
}

TEST_F(TFieldEvaluationTest, AStyleReferenceSearchesForwardWhenNothingComesBefore)
{
    // The field is in paragraph 0 and has nothing before it, so the one match, in paragraph 1, can
    // be reached only by looking forward.
    SetText({u"x", u"Annexe A"});
    const int32_t body = AddStyle(u"Corps");
    const int32_t style = AddStyle(u"Annexe");
    Doc->Paragraph(0)->Format().Style = int16_t(body);
    Doc->Paragraph(1)->Format().Style = int16_t(style);
    TField* field = PutField(0, FieldCode::StyleRef, u"STYLEREF Annexe", u"?");
    UpdateMainText();
    EXPECT_EQ(Shown(*field), u"Annexe A");
}

TEST_F(TFieldEvaluationTest, ASameLengthNumberIsExchangedInPlaceKeepingItsFormat)
{
    SetText({u"x"});
    TField* field = NewFieldOfCode(*Doc, 26);
    field->Text = u"NUMPAGES";
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    // Each digit has its own formatting. If the two-digit result were deleted and inserted again
    // as one run, at least one digit would lose its attribute.
    TParBuilder(par)
        .Text(u"p. ")
        .Open(*field)
        .Attr(CharAttr::Bold, 1)
        .Text(u"1")
        .Attr(CharAttr::Bold, 0)
        .Attr(CharAttr::Italic, 1)
        .Text(u"2")
        .Attr(CharAttr::Italic, 0)
        .Close(*field)
        .End();
    MarkFieldPositionsStale(*Doc);
    // 13 has as many digits as the old 12, which is the condition for exchanging the characters in
    // place.
    Layout.Pages = 13;
    UpdateMainText();
    EXPECT_EQ(Shown(*field), u"13");
    // Offsets count text and not field codes: "p. " takes 0 to 2, so the digits are at 3 and 4.
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Bold, 3), 1) << "the first digit stays bold";
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Italic, 4), 1) << "the second digit stays italic";
    UndoLast(*Doc);
    EXPECT_EQ(Shown(*field), u"12");
    RedoNext(*Doc);
    EXPECT_EQ(Shown(*field), u"13");
}

TEST_F(TFieldEvaluationTest, ALongerResultIsReplacedAndTheCodesGoBackAroundIt)
{
    SetText({u"x"});
    TField* field = PutField(0, 26, u"NUMPAGES", u"9", u"sur ", u" pages");
    Layout.Pages = 10;
    UpdateMainText();
    EXPECT_EQ(Text(0), u"sur 10 pages");
    EXPECT_EQ(Shown(*field), u"10");
    // In "sur 10 pages", offset 5 is the second digit, which did not exist in the old result.
    // Finding the field there shows that its closing code was put back behind the new text and not
    // after the first digit.
    EXPECT_EQ(FieldOfKindAt(*Doc, At(0, 5), ObjectKind::Field), field);
    // Undo and redo must restore the codes together with the text, so the field's own range is
    // checked beside the paragraph text each time.
    UndoLast(*Doc);
    EXPECT_EQ(Text(0), u"sur 9 pages");
    EXPECT_EQ(Shown(*field), u"9");
    RedoNext(*Doc);
    EXPECT_EQ(Text(0), u"sur 10 pages");
    EXPECT_EQ(Shown(*field), u"10");
}

TEST_F(TFieldEvaluationTest, AnUnchangedResultRecordsNothing)
{
    SetText({u"x"});
    PutField(0, 26, u"NUMPAGES", u"4");
    Layout.Pages = 4;
    // Taken after the field is built, so the comparison covers the update alone. The page count
    // equals the text already shown, so there is nothing to write.
    const int32_t before = UndoListCount(*Doc);
    UpdateMainText();
    EXPECT_EQ(UndoListCount(*Doc), before);
}

TEST_F(TFieldEvaluationTest, AnInnerFieldIsNotUpdatedBesideItsOuterField)
{
    // The same outer field around an inner field of an evaluated code and around
    // one of a code that is never evaluated: one update must record the same.
    auto subOperations = [&](uint8_t innerCode) {
        SetText({u"x"});
        // The history is emptied so that the operation read at the end belongs to this pass and
        // not to an earlier one.
        ClearUndoHistory(*Doc);
        TField* outer = NewFieldOfCode(*Doc, 15);
        outer->Text = u"TITLE";
        TField* inner = NewFieldOfCode(*Doc, innerCode);
        inner->Text = innerCode == 26 ? u"NUMPAGES" : u"HYPERLINK \"a\"";
        TPar& par = *Doc->Paragraph(0);
        (void)par.DeleteContent(0, par.Content().Size());
        TParBuilder(par)
            .Open(*outer)
            .Text(u"ancien ")
            .Open(*inner)
            .Text(u"1")
            .Close(*inner)
            .Close(*outer)
            .End();
        MarkFieldPositionsStale(*Doc);
        Doc->Properties.Title = u"Nouveau titre";
        // Differs from the "1" shown by the inner field. If the inner field were updated on its
        // own, it would have a change to make, and that would add to the recorded operations.
        Layout.Pages = 7;
        UpdateMainText();
        // The outer result is replaced as a whole, including the inner field that was part of it.
        // That is why a separate update of the inner field would be wasted work.
        EXPECT_EQ(Shown(*outer), u"Nouveau titre");
        TOperation* last = OperationAt(*Doc, Doc->UndoIndex);
        return last ? last->SubOperationCount() : -1;
    };
    // Code 88 gives the reference count, the cost of replacing the outer result alone. Code 26
    // must then cost the same.
    const int32_t alone = subOperations(88);
    EXPECT_EQ(subOperations(26), alone);
}

TEST_F(TFieldEvaluationTest, OnlyTheRequestedCodesAreUpdated)
{
    SetText({u"a", u"b"});
    Doc->Properties.Title = u"Titre";
    TField* title = PutField(0, 15, u"TITLE", u"?");
    TField* page = PutField(1, FieldCode::Page, u"PAGE", u"?");
    Layout.PageOfParagraph = {{0, 0}, {1, 1}};
    Layout.Pages = 2;
    UpdateMainText(34); // pages and page references
    EXPECT_EQ(Shown(*title), u"?");
    EXPECT_EQ(Shown(*page), u"2");
}

TEST_F(TFieldEvaluationTest, ListedFieldsTakeTheNewCodeAndAreUpdated)
{
    SetText({u"x"});
    Doc->Properties.Author = u"Marie";
    Doc->Properties.Title = u"Titre";
    TField* field = PutField(0, 15, u"TITLE", u"Titre");
    // Fields and arguments are parallel lists: the argument at an index belongs to the field at
    // the same index.
    std::vector<TField*> fields{field};
    std::vector<std::u16string> arguments{u"\\* Upper"};
    actions::UpdateListedFields(*Doc, fields, 17, arguments);
    EXPECT_EQ(field->Code, 17);
    // The instruction is rebuilt from the new code's keyword followed by the given argument, so
    // nothing of the old TITLE instruction remains.
    EXPECT_EQ(field->Text, u"AUTHOR \\* Upper");
    EXPECT_EQ(Shown(*field), u"MARIE");
    // A single undo brings back the code, the instruction and the shown result together. Were one
    // of them left out, the field's type and its text would contradict each other.
    UndoLast(*Doc);
    EXPECT_EQ(field->Code, 15);
    EXPECT_EQ(field->Text, u"TITLE");
    EXPECT_EQ(Shown(*field), u"Titre");
}

TEST_F(TFieldEvaluationTest, AHeaderIsEvaluatedForEachPageWithoutUndo)
{
    SetText({u"a", u"b"});
    TSection* section = Doc->Sections().SectionOfParagraph(0);
    // The document's only section starts at 3, so page index 0 shows 3 and page index 1 shows 4.
    section->PageNumberStart = 3;
    Layout.PageOfParagraph = {{0, 0}, {1, 1}};
    Layout.Pages = 2;
    TField* container = NewFieldOfKind(*Doc, ObjectKind::Container);
    TField* page = NewFieldOfCode(*Doc, FieldCode::Page);
    page->Text = u"PAGE";
    TPar& header = AddParagraph(*Doc, TStory::HeadersFooters);
    // The container encloses the header's content, and its range is what gets evaluated. The page
    // field lies inside it, so one stored field takes a different text for each page.
    TParBuilder(header)
        .Open(*container)
        .Text(u"Page ")
        .Open(*page)
        .Text(u"?")
        .Close(*page)
        .Close(*container)
        .End();
    MarkFieldPositionsStale(*Doc);
    const int32_t before = UndoListCount(*Doc);
    // One range serves both passes. This works because "?", "3" and "4" are each one character
    // long, so the container's end does not move.
    const TDocRange range = GetFieldRange(*Doc, *container);
    for (int32_t pageIndex : {0, 1}) {
        UpdateHeaderFooterFields(*Doc, *container, pageIndex, range);
        EXPECT_EQ(Shown(*page), pageIndex == 0 ? u"3" : u"4");
    }
    // Header results change with each page shown, so they must leave no undo steps behind. The
    // evaluation mode must also be off again afterwards, which the next check covers.
    EXPECT_EQ(UndoListCount(*Doc), before);
    EXPECT_FALSE(FieldEvaluationState(*Doc).HeaderFooterEvaluation);
}

TEST_F(TFieldEvaluationTest, ReplayShowsTheStoredResult)
{
    SetText({u"x"});
    TField* field = PutField(0, 26, u"NUMPAGES", u"3");
    // Three different numbers tell the sources apart: 3 is the old text, 5 the layout's page count
    // and 8 the stored result. Only the stored one may appear.
    field->NumberText = u"8";
    Layout.Pages = 5;
    TDocRange range = GetFieldRange(*Doc, *field);
    // The flag holds while this object lives and makes the update show stored results instead of
    // evaluating, so it must be created before the update.
    TStateFlagScope flags(*Doc, TStateFlag::RefreshingHeaderFooterFields);
    // UpdateFieldsInRange is called directly here, so the test opens the enclosing operation
    // itself and must close it with the matching PopOperation.
    PushOperation(*Doc, nullptr);
    UpdateFieldsInRange(*Doc, nullptr, &range, FieldCodesOfUpdateFlags(0));
    PopOperation(*Doc);
    EXPECT_EQ(Shown(*field), u"8");
    EXPECT_EQ(Layout.Paginations, 0) << "replaying results paginates nothing";
}

TEST_F(TFieldEvaluationTest, UpdateAllFieldsPaginatesAroundOneUndoStep)
{
    SetText({u"a", u"b"});
    Doc->Properties.Title = u"Titre";
    TField* title = PutField(0, 15, u"TITLE", u"?");
    TField* pages = PutField(1, 26, u"NUMPAGES", u"1");
    Layout.Pages = 12;
    const int32_t before = UndoListCount(*Doc);
    UpdateAllFields(*Doc, nullptr, nullptr);
    EXPECT_EQ(Shown(*title), u"Titre");
    EXPECT_EQ(Shown(*pages), u"12");
    // Two fields change, yet the undo list grows by one entry, and the single UndoLast below
    // restores both.
    EXPECT_EQ(UndoListCount(*Doc), before + 1);
    // At least two paginations are expected: page counts need the layout before evaluation, and
    // new results can move text afterwards.
    EXPECT_GE(Layout.Paginations, 2);
    UndoLast(*Doc);
    EXPECT_EQ(Shown(*title), u"?");
    EXPECT_EQ(Shown(*pages), u"1");
}

TEST_F(TFieldEvaluationTest, NoteReferencesShowTheMarkOrAMessage)
{
    struct TCase {
        const char* Name;
        std::u16string Instruction;
        bool AutoNumbered;
        std::u16string Expected;
    };
    const TCase cases[] = {
        {"numbered mark", u"NOTEREF note", true, u"3"},
        {"custom mark", u"NOTEREF note", false, u"*"},
        {"unknown bookmark", u"NOTEREF autre", true,
         u"Impossible de trouver l'appel de note correspondant !"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"a", u"b"});
        TField* reference = NewFieldOfKind(*Doc, ObjectKind::NoteReference);
        // The flag decides the source of the mark: with it the reference gives its NumberText "3",
        // without it the text between its codes, "*". Both are present in each case, so a mix-up
        // would show.
        reference->Flags = c.AutoNumbered ? FieldFlag::AutoNumbered : 0;
        reference->NumberText = u"3";
        TField* mark = NewBookmark(*Doc, u"note");
        TPar& par = *Doc->Paragraph(0);
        (void)par.DeleteContent(0, par.Content().Size());
        // The bookmark encloses the whole note reference, which is how a NOTEREF naming the
        // bookmark finds the note.
        TParBuilder(par)
            .Text(u"a")
            .Open(*mark)
            .Open(*reference)
            .Text(u"*")
            .Close(*reference)
            .Close(*mark)
            .End();
        TField* field = PutField(1, FieldCode::NoteRef, c.Instruction, u"?");
        UpdateMainText();
        EXPECT_EQ(Shown(*field), c.Expected);
    }
}

TEST_F(TFieldEvaluationTest, WordAndCharacterCountsOfTheMainText)
{
    SetText({u"un deux trois", u"x"});
    TField* words = PutField(1, 27, u"NUMWORDS", u"?", u"mots : ");
    UpdateMainText();
    // "un deux trois", "mots", ":" and the field's own placeholder before the update.
    const std::u16string counted = Shown(*words);
    EXPECT_NE(counted, u"?");
    EXPECT_EQ(counted.find_first_not_of(u"0123456789"), std::u16string::npos);
    // This call replaces paragraph 1 completely, so the word count field and "mots : " are gone
    // before the characters are counted.
    TField* characters = PutField(1, 28, u"NUMCHARS", u"?");
    UpdateMainText();
    // Spaces are not counted: 2 + 4 + 5 letters make 11, and the "?" still standing in the field
    // while the count is taken makes 12.
    EXPECT_EQ(Shown(*characters), u"12") << "eleven letters of the first paragraph and the placeholder";
}

TEST_F(TFieldEvaluationTest, PageDependentFieldsWaitForAFullPagination)
{
    SetText({u"x"});
    Layout.Pages = 3;
    Doc->SetStateFlag(TStateFlag::PageFieldsStale, true);
    Doc->SetStateFlag(TStateFlag::FullyPaginated, false);
    // With the layout incomplete the call must change nothing: the stale flag stays set for a
    // later attempt, and the cached page count remains 0 instead of taking the 3 already
    // available.
    UpdatePageDependentFields(*Doc, false);
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::PageFieldsStale)) << "not paginated to the end yet";
    EXPECT_EQ(FieldEvaluationState(*Doc).CachedPages, 0);

    Doc->SetStateFlag(TStateFlag::FullyPaginated, true);
    UpdatePageDependentFields(*Doc, false);
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::PageFieldsStale));
    EXPECT_EQ(FieldEvaluationState(*Doc).CachedPages, 3);
    // The cached counts remain stored after the update, but their use is switched off again, so
    // later evaluations do not rely on old numbers.
    EXPECT_FALSE(FieldEvaluationState(*Doc).UseCachedCounts) << "the counts serve the re-pagination only";
}

TEST_F(TFieldEvaluationTest, ResultsReplacedWithTheirCodesLeaveTheRegistryAsAFullWalkWould)
{
    SetText({u"a", u"b", u"c"});
    Doc->Properties.Title = u"Rapport annuel";
    Doc->Properties.Author = u"Marie";
    Doc->Properties.Subject = u"Budget";
    TField* mark = NewBookmark(*Doc, u"tout");
    TField* title = NewFieldOfCode(*Doc, 15);
    title->Text = u"TITLE";
    TField* author = NewFieldOfCode(*Doc, 17);
    author->Text = u"AUTHOR";
    TPar& par = *Doc->Paragraph(1);
    (void)par.DeleteContent(0, par.Content().Size());
    // The layout covers the awkward cases: one result grows from 1 to 14 characters, the next
    // shrinks from 6 to 5, and the bookmark opens and closes directly against the fields inside
    // it, with no text between their codes.
    TParBuilder(par)
        .Text(u"x ")
        .Open(*mark)
        .Open(*title)
        .Text(u"?")
        .Close(*title)
        .Text(u" et ")
        .Open(*author)
        .Text(u"??????")
        .Close(*author)
        .Close(*mark)
        .Text(u" y")
        .End();
    TField* subject = PutField(2, 16, u"SUBJECT", u"?", u"z ");
    MarkFieldPositionsStale(*Doc);
    UpdateMainText();
    EXPECT_EQ(Shown(*title), u"Rapport annuel");
    EXPECT_EQ(Shown(*author), u"Marie");
    EXPECT_EQ(Shown(*subject), u"Budget");

    // Positions are copied by value because the field objects are updated in place; comparing
    // through the pointers would compare the second state with itself.
    struct TEntry {
        TField* Field;
        TDocPosition Start;
        TDocPosition End;
    };
    auto snapshot = [this] {
        std::vector<TEntry> out;
        for (TField* field : FieldList(*Doc))
            out.push_back({field, field->Start, field->End});
        return out;
    };
    // This snapshot must come before the positions are marked stale, since it captures what the
    // update itself maintained. The mark then forces a fresh walk through the document, whose
    // result is the reference.
    const std::vector<TEntry> kept = snapshot();
    MarkFieldPositionsStale(*Doc);
    const std::vector<TEntry> walked = snapshot();
    // The sizes must match before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(kept.size(), walked.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept[i].Field, walked[i].Field) << "start order";
        EXPECT_TRUE(SamePosition(kept[i].Start, walked[i].Start));
        EXPECT_TRUE(SamePosition(kept[i].End, walked[i].End));
    }
    // The replaced results must still lie inside the bookmark: neither may have slipped out past
    // its opening or closing code.
    EXPECT_EQ(Doc->GetRangeText(GetFieldRange(*Doc, *mark), 0), u"Rapport annuel et Marie");
}

TEST_F(TFieldEvaluationTest, AnUpdateOfACodeSetLeavesOtherCodesAlone)
{
    SetText({u"a", u"b"});
    Doc->Properties.Title = u"Rapport";
    Doc->Properties.Author = u"Marie";
    TField* title = PutField(0, 15, u"TITLE", u"?");
    TField* author = PutField(1, 17, u"AUTHOR", u"?");
    TDocRange range;
    Doc->MainTextRange(range);
    // The set is filled by hand instead of from update flags, so it holds exactly one code. The
    // author field lies in the same range and has a new value waiting, which leaves the set as the
    // only reason for it to stay "?".
    TFieldCodeSet codes;
    codes.set(15);
    PushOperation(*Doc, nullptr);
    UpdateFieldsInRange(*Doc, nullptr, &range, codes);
    PopOperation(*Doc);
    EXPECT_EQ(Shown(*title), u"Rapport");
    EXPECT_EQ(Shown(*author), u"?") << "a code the set does not hold";
}

TEST_F(TFieldEvaluationTest, AnEditedHeaderIsRefreshedAfterPageDependentFields)
{
    SetText({u"x"});
    Layout.Pages = 2;
    // The container is never written into a paragraph, so no page can show it. That is what makes
    // the refresh leave the editing mode.
    TField* container = NewFieldOfKind(*Doc, ObjectKind::Container);
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "a header is edited" : "no header is edited");
        SetEditedContainer(*Doc, editing ? container : nullptr);
        // Content changed since the last page-dependent update.
        FieldEvaluationState(*Doc).OperationAtPageUpdate = -1;
        // Both flags are needed for the page-dependent update to run: results must be out of date
        // and the pagination complete. They are set on each pass because the update clears the
        // stale flag.
        Doc->SetStateFlag(TStateFlag::PageFieldsStale, true);
        Doc->SetStateFlag(TStateFlag::FullyPaginated, true);
        UpdatePageDependentFields(*Doc, true);
        // The refresh finds no laid-out page showing the container: the mode ends.
        EXPECT_FALSE(IsEditingHeaderFooter(*Doc));
    }
}

TEST_F(TFieldEvaluationTest, AHeaderStyleReferenceLooksAtItsPageFirst)
{
    struct TCase {
        const char* Name;
        std::u16string Instruction;
        int32_t PageIndex;
        std::u16string Expected;
    };
    // "Chapitre" is used by paragraphs 0, 2 and 4. Page index 1 holds paragraphs 2 to 4, so the
    // first match is "Deux" and, with \l, the last is "Trois". Page index 2 holds paragraphs 5 and
    // 6 without a match, so the search goes back to "Trois" on the page before.
    const TCase cases[] = {
        {"first on the page", u"STYLEREF Chapitre", 1, u"Deux"},
        {"last on the page", u"STYLEREF Chapitre \\l", 1, u"Trois"},
        {"none on the page: the nearest before it", u"STYLEREF Chapitre", 2, u"Trois"},
        {"first page", u"STYLEREF Chapitre", 0, u"Un"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"Un", u"texte", u"Deux", u"texte", u"Trois", u"texte", u"texte"});
        const int32_t body = AddStyle(u"Corps");
        const int32_t chapter = AddStyle(u"Chapitre");
        for (int32_t p = 0; p < 7; ++p)
            Doc->Paragraph(p)->Format().Style = int16_t(p % 2 == 0 && p < 6 ? chapter : body);
        Layout.PageOfParagraph = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}};
        Layout.Pages = 3;
        TField* container = NewFieldOfKind(*Doc, ObjectKind::Container);
        TField* field = NewFieldOfCode(*Doc, FieldCode::StyleRef);
        field->Text = c.Instruction;
        TPar& header = AddParagraph(*Doc, TStory::HeadersFooters);
        TParBuilder(header).Open(*container).Open(*field).Text(u"?").Close(*field).Close(*container).End();
        MarkFieldPositionsStale(*Doc);
        UpdateHeaderFooterFields(*Doc, *container, c.PageIndex, GetFieldRange(*Doc, *container));
        EXPECT_EQ(Shown(*field), c.Expected);
        // The header paragraph added by this case is the last one of its story. It is taken out so
        // that the next case starts without it, and the positions are marked stale because its
        // field codes go with it.
        Doc->RemoveParagraph(Doc->LastParagraphOfStory(TStory::HeadersFooters));
        MarkFieldPositionsStale(*Doc);
    }
}

TEST_F(TFieldEvaluationTest, AnInsertedFieldShowsItsResultInTheSameUndoStep)
{
    SetText({u"Titre : "});
    SetCaret(0, 8);
    Doc->Properties.Title = u"Rapport";
    Doc->Properties.Author = u"Marie";
    TField* author = PutField(0, 17, u"AUTHOR", u"?", u"Titre : ");
    // The caret is set again because PutField has replaced the paragraph's content. Offset 8 is
    // right behind "Titre : " and before the author field's text, so the new field lands between
    // them.
    SetCaret(0, 8);
    const int32_t before = UndoListCount(*Doc);
    TField* inserted = actions::InsertFieldOfCode(*Doc, 15);
    const int32_t handle = inserted ? int32_t(uint32_t(inserted->Handle())) : 0;
    TField* title = TField::FromHandle(TFieldHandle(uint32_t(handle)));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Shown(*title), u"Rapport");
    EXPECT_EQ(Shown(*author), u"?") << "only the inserted field's code is updated";
    EXPECT_EQ(Text(0), u"Titre : Rapport?");
    UndoLast(*Doc);
    // The list still holds the undone entries for redo, so it stays two longer than before
    // although one UndoLast took back both the insertion and the update.
    EXPECT_EQ(UndoListCount(*Doc) - before, 2) << "insertion and update, undone together";
    EXPECT_EQ(Text(0), u"Titre : ?");
}

TEST_F(TFieldEvaluationTest, TheCaretAndSelectionFollowALongerResult)
{
    struct TCase {
        const char* Name;
        int32_t Caret;
        int32_t Expected;
    };
    // The result "9" occupies offset 4 and grows to "100", two units more. A caret at 10, behind
    // the field, moves to 12, while one at 2 stays. A caret at 5, at the end of the old result,
    // keeps its offset and then stands after the first digit.
    const TCase cases[] = {
        {"after the field", 10, 12},
        {"before the field", 2, 2},
        {"inside the old result", 5, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"x"});
        PutField(0, 26, u"NUMPAGES", u"9", u"sur ", u" pages");
        Layout.Pages = 100;
        SetCaret(0, c.Caret);
        UpdateMainText();
        EXPECT_EQ(Text(0), u"sur 100 pages");
        EXPECT_EQ(Doc->Select().Caret.Offset, c.Expected);
    }
    SetText({u"x"});
    // The page count of 100 is still set from the loop above, so this update lengthens the result
    // by two units as well.
    PutField(0, 26, u"NUMPAGES", u"9", u"sur ", u" pages");
    Select(0, 6, 0, 11); // "pages"
    UpdateMainText();
    ASSERT_EQ(Doc->Select().Ranges().GetCount(), 1);
    // The selection was 6 to 11 and has to become 8 to 13. Comparing the selected text checks both
    // ends at once.
    EXPECT_EQ(Doc->GetRangeText(Doc->Select().Ranges().GetRange(0), 0), u"pages");
}

TEST_F(TFieldEvaluationTest, PrintPreviewUpdatesTheMainTextWhenThePrintOptionsAsk)
{
    // Replaces one answer of the fake options, so the test can switch updating before printing on
    // and off.
    class TPrintingOptions : public TFakeEditingOptions {
    public:
        bool Updates = false;
        bool UpdatesFieldsBeforePrinting() const override { return Updates; }
    };
    for (bool updates : {false, true}) {
        SCOPED_TRACE(updates ? "option on" : "option off");
        // The object is not passed to any call, so it must be created before the preview refresh
        // and stay alive until that is done.
        TPrintingOptions options;
        options.Updates = updates;
        SetText({u"x"});
        Doc->Properties.Title = u"Titre";
        TField* title = PutField(0, 15, u"TITLE", u"?");
        // Page-dependent fields are refreshed only after a complete pagination, and the last check
        // of the loop relies on that refresh. It expects the same outcome with the option on or
        // off, since the option governs the main text alone.
        Doc->SetStateFlag(TStateFlag::FullyPaginated, true);
        RefreshFieldsForPreview(*Doc);
        EXPECT_EQ(Shown(*title), updates ? u"Titre" : u"?");
        EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::PageFieldsStale)) << "page-dependent fields are refreshed";
    }
}

TEST_F(TFieldEvaluationTest, AStyleReferenceWithNReadsTheListNumber)
{
    struct TCase {
        const char* Name;
        std::u16string Instruction;
        uint8_t Follower;
        std::u16string Expected;
    };
    // With \n the nearest paragraph of the style counts even when it has no text: paragraph 1 is
    // labelled "3.\t", which shows as "3" once the tab and the final point are gone. Without \n an
    // empty paragraph has nothing to show, so the search continues to "Intro".
    const TCase cases[] = {
        {"number without its tab and final point", u"STYLEREF Chapitre \\n", ListFollower::Tab, u"3"},
        {"no follower to remove", u"STYLEREF Chapitre \\n", ListFollower::Nothing, u"3"},
        {"text skips the empty numbered paragraph", u"STYLEREF Chapitre", ListFollower::Tab, u"Intro"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"Intro", u"", u"texte"});
        const int32_t body = AddStyle(u"Corps");
        const int32_t chapter = AddStyle(u"Chapitre");
        TAutoList& list = *Doc->NewList();
        // The follower is set on level 1 because the paragraphs below use ListLevel 1; a change to
        // another level would have no effect on them.
        list.Levels[1].Follower = c.Follower;
        const std::u16string labels[2] = {u"2.1.\t", u"3.\t"};
        for (int32_t p = 0; p < 2; ++p) {
            TPar& par = *Doc->Paragraph(p);
            par.Format().Style = int16_t(chapter);
            par.Format().List = uint32_t(list.Handle());
            par.Format().ListLevel = 1;
            // A list label is a small paragraph of its own, marked by a flag. Here it is filled by
            // hand, and the numbered paragraph takes ownership of it through the move.
            auto label = Doc->CreateParagraph();
            label->SetFlag(ParFlag::ListLabel);
            label->AppendText(labels[p]);
            par.SetListLabel(std::move(label));
        }
        Doc->Paragraph(2)->Format().Style = int16_t(body);
        TField* field = PutField(2, FieldCode::StyleRef, c.Instruction, u"?");
        UpdateMainText();
        EXPECT_EQ(Shown(*field), c.Expected);
    }
}

TEST_F(TFieldEvaluationTest, HeaderCountsComeFromTheCachedCounts)
{
    struct TCase {
        const char* Name;
        uint8_t Code;
        std::u16string Instruction;
        std::u16string Expected;
    };
    // The expected counts cannot come from the document, which has one page and a single letter of
    // text, so they must come from the cache. The section number has no cached value and is worked
    // out from the document: 1, shown as "i".
    const TCase cases[] = {
        {"pages", 26, u"NUMPAGES", u"9"},
        {"section pages", 66, u"SECTIONPAGES", u"4"},
        {"words", 27, u"NUMWORDS", u"120"},
        {"characters", 28, u"NUMCHARS", u"700"},
        {"section", 65, u"SECTION \\* roman", u"i"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({u"a"});
        Layout.PageOfParagraph = {{0, 0}};
        Layout.Pages = 1;
        // This is a reference to the document's own state, so the values written through it are
        // what the evaluation reads. They must be in place before UpdateHeaderFooterFields is
        // called.
        TFieldEvaluationState& state = FieldEvaluationState(*Doc);
        state.CachedPages = 9;
        state.CachedWords = 120;
        state.CachedCharacters = 700;
        // Section page counts are stored by section handle, so the key must be that of the section
        // to which page index 0 belongs.
        state.CachedSectionPages = {{uint32_t(Doc->Sections().SectionOfParagraph(0)->Handle()), 4}};
        TField* container = NewFieldOfKind(*Doc, ObjectKind::Container);
        TField* field = NewFieldOfCode(*Doc, c.Code);
        field->Text = c.Instruction;
        TPar& header = AddParagraph(*Doc, TStory::HeadersFooters);
        TParBuilder(header).Open(*container).Open(*field).Text(u"?").Close(*field).Close(*container).End();
        MarkFieldPositionsStale(*Doc);
        UpdateHeaderFooterFields(*Doc, *container, 0, GetFieldRange(*Doc, *container));
        EXPECT_EQ(Shown(*field), c.Expected);
        Doc->RemoveParagraph(Doc->LastParagraphOfStory(TStory::HeadersFooters));
        MarkFieldPositionsStale(*Doc);
    }
}

} // namespace editing
