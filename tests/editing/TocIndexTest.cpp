/*
 * Checks how tables of contents and indexes are built, rebuilt and undone by running the real
 * editing actions on small in-memory documents. A test fills the document through the fixture's
 * helpers, places the caret, runs the build, then compares paragraphs as "style: text" strings and
 * looks into fields, bookmarks, tab stops or sections where needed. Nearly all positions are
 * paragraph indexes counted from 0, and they shift as soon as a build inserts its lines in front
 * of them. Page numbers come from a fake layout and view whose members the tests set before
 * building, so the expected numbers follow from paragraph positions alone.
 */
#include "EditingTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/fields/TocIndex.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

using namespace editing;
using namespace model;

namespace {

/// A paragraph of the test documents: its text and heading level (0 body text).
struct THeading {
    std::u16string Text;
    // Level n stands for the built-in style with id n and for outline level n - 1; 0 stands for
    // "Normal".
    int Level = 0;
};

// Shared helpers for both halves of the tests. The ones that write a paragraph replace its whole
// content, so entries go in before any bookmark that must cover the same paragraph.
class TTocIndexTest : public TEditingFixture {
protected:
    // The document needs its "Normal" style before a helper assigns styles by index.
    TTocIndexTest() { StyleManager().EnsureNormalStyle(Doc->Styles()); }

    /// The style index of a built-in style, imported when missing.
    int32_t BuiltInStyle(int32_t id)
    {
        // A negative result means that the document has no such style yet; otherwise nothing is
        // imported, so repeated calls give the same index.
        int32_t index = Doc->Styles().IndexOfBuiltIn(id);
        if (index >= 0)
            return index;
        TImportStylesInfo info;
        info.Source = &StyleManager().BuiltIns();
        // The pending list holds indexes into the source sheet, not built-in ids. The document's
        // own index can differ, which is why it is looked up again after the import.
        info.Pending.push_back(StyleManager().BuiltIns().IndexOfBuiltIn(id));
        Doc->Styles().ImportStyles(info, nullptr, false);
        return Doc->Styles().IndexOfBuiltIn(id);
    }

    /// Paragraphs in "Normal", or in "Heading n" for level n.
    void SetHeadings(const std::vector<THeading>& paragraphs)
    {
        std::vector<std::u16string> texts;
        for (const THeading& p : paragraphs)
            texts.push_back(p.Text);
        // The paragraphs must exist before the loop below can format them, so all texts are
        // collected and set in one go first.
        SetText(texts);
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            TParFormat& format = Doc->Paragraph(int32_t(i))->Format();
            const int level = paragraphs[i].Level;
            format.Style = int16_t(BuiltInStyle(level));
            // Outline levels count from 0 and 9 means body text: "Heading 1" gets 0, "Heading 3"
            // gets 2, and level 0 gets 9.
            format.OutlineLevel = int8_t(level == 0 ? 9 : level - 1);
        }
    }

    /// Builds a table of contents at a paragraph's start.
    void BuildToc(int32_t paragraph, const TTOC_Options& options = {})
    {
        // The caret decides where the table goes, and also whether an existing one is replaced: a
        // caret in the paragraph right after a table rebuilds that table.
        SetCaret(paragraph, 0);
        actions::BuildTableOfContents(*Doc, options);
    }

    // The fields with a given code, in the order of the document's field list. Tests call it again
    // after each build instead of keeping pointers across a rebuild.
    std::vector<TField*> FieldsOf(uint8_t code)
    {
        std::vector<TField*> out;
        // Bookmarks are TField objects as well, so the kind is checked before the code is
        // compared.
        for (TField* field : FieldList(*Doc))
            if (field->Kind == ObjectKind::Field && field->Code == code)
                out.push_back(field);
        return out;
    }

    /// The paragraphs of a field's range as "style: text".
    std::vector<std::u16string> Lines(TField& field)
    {
        // The range is asked for at each call, and its end paragraph is included, so a field that
        // begins and ends in one paragraph gives one line.
        const TDocRange range = GetFieldRange(*Doc, field);
        std::vector<std::u16string> out;
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p) {
            const TStyle* style = Doc->Paragraph(p)->GetStyle();
            out.push_back((style ? style->Name : u"?") + u": " + Text(p));
        }
        return out;
    }

    // The character format in force at an offset of a paragraph. Callers pick offsets by counting
    // characters in the expected line.
    TCharFormat FormatAt(int32_t paragraph, int32_t offset)
    {
        TCharFormat format;
        Doc->Paragraph(paragraph)->CharFormatAt(offset, format);
        return format;
    }

    /// Index-entry fields around nothing at the end of a paragraph of plain text.
    void AddEntries(int32_t paragraph, const std::vector<std::u16string>& instructions)
    {
        // The plain text is read before the content is deleted, then written back with the fields
        // behind it. Fields already in the paragraph are not written back, so several entries for
        // one paragraph go into a single call.
        TPar& par = *Doc->Paragraph(paragraph);
        const std::u16string text = Text(paragraph);
        (void)par.DeleteContent(0, par.Content().Size());
        TParBuilder builder(par);
        builder.Text(text);
        for (const std::u16string& instruction : instructions) {
            TField* field = NewFieldOfCode(*Doc, FieldCode::IndexEntry);
            field->Text = u"XE " + instruction;
            // The field is closed as soon as it is opened: the entry lives in the field's
            // instruction and adds no visible text to the paragraph.
            builder.Open(*field).Close(*field);
        }
        builder.End();
        // The builder writes straight into the paragraph, so the cached field positions have to be
        // marked as out of date by hand.
        MarkFieldPositionsStale(*Doc);
    }
    void AddEntry(int32_t paragraph, const std::u16string& instruction)
    {
        AddEntries(paragraph, {instruction});
    }

    /// Builds an index at the start of the last paragraph and returns its lines.
    std::vector<std::u16string> BuildIndexLines(std::u16string instruction)
    {
        // SetPages leaves an empty last paragraph for this caret, so the index lands behind the
        // entries and does not move their pages.
        SetCaret(Doc->ParagraphCount() - 1, 0);
        // One paragraph a page makes the printed page the paragraph index plus one: an entry in
        // paragraph 1 is expected as page 2.
        Layout.ParagraphsPerPage = 1;
        actions::BuildIndex(*Doc, instruction);
        const std::vector<TField*> indexes = FieldsOf(8);
        // A wrong number of index fields comes back as a line of text, so the caller's comparison
        // fails with the count in its message instead of indexing an empty vector.
        if (indexes.size() != 1)
            return {u"indexes: " + host::Utf8ToUtf16(std::to_string(indexes.size()))};
        return Lines(*indexes[0]);
    }

    /// Numbered body paragraphs "p0" ... so that paragraph n lies on page n.
    void SetPages(int count)
    {
        std::vector<std::u16string> texts;
        for (int i = 0; i < count; ++i)
            texts.push_back(u"p" + host::Utf8ToUtf16(std::to_string(i)));
        // The extra empty paragraph is where BuildIndexLines puts the index; SetPages(4) therefore
        // makes five paragraphs.
        texts.push_back(u"");
        SetText(texts);
    }

    /// The pages of the laid-out document; an index is built with each paragraph on a page of its own.
    TFakeFieldLayout Layout;
};

} // namespace

// ---- tables of contents

TEST_F(TTocIndexTest, TocTakesThreeLevelsOfHeadingsWithLinksAndPageReferences)
{
    // "Fin fine" at level 4 lies outside the "1-3" of the expected instruction and must not get a
    // line.
    SetHeadings({{u"", 0}, {u"Début", 1}, {u"texte", 0}, {u"Partie", 2}, {u"Détail", 3}, {u"Fin fine", 4}});
    BuildToc(0);

    const std::vector<TField*> tocs = FieldsOf(FieldCode::Toc);
    ASSERT_EQ(tocs.size(), 1u);
    EXPECT_EQ(tocs[0]->Text, u"TOC \\h \\o \"1-3\" \\u \\p \" \"");
    EXPECT_EQ(Lines(*tocs[0]),
              (std::vector<std::u16string>{u"TOC 1: Début ?", u"TOC 2: Partie ?", u"TOC 3: Détail ?"}));
    // The table, an empty paragraph after it, then the one it was built in front of.
    EXPECT_EQ(Text(), u"Début ?|Partie ?|Détail ?|||Début|texte|Partie|Détail|Fin fine");

    // Each entry links to a bookmark on its heading and ends with a PAGEREF to it.
    const std::vector<TField*> refs = FieldsOf(FieldCode::PageRef);
    const std::vector<TField*> links = FieldsOf(FieldCode::Hyperlink);
    ASSERT_EQ(refs.size(), 3u);
    ASSERT_EQ(links.size(), 3u);
    // The three entries, the empty paragraph and the original first paragraph now come first, so
    // "Début" moves from 1 to 5, "Partie" from 3 to 7 and "Détail" from 4 to 8.
    const int32_t headings[] = {5, 7, 8};
    for (int i = 0; i < 3; ++i) {
        std::u16string bookmark;
        // The bookmark name is read back from the instruction rather than spelled out, so the test
        // depends on the link between entry and heading and not on how names are generated.
        ParsePageRefInstruction(refs[size_t(i)]->Text, nullptr, nullptr, bookmark);
        TField* mark = FindBookmark(*Doc, bookmark);
        ASSERT_NE(mark, nullptr) << i;
        EXPECT_EQ(GetFieldStart(*Doc, *mark).Paragraph, headings[i]);
        std::u16string target;
        std::u16string location;
        ParseHyperlinkInstruction(links[size_t(i)]->Text, target, location, nullptr);
        // An empty target with a location set means a jump within the same document.
        EXPECT_EQ(target, u"");
        EXPECT_EQ(location, bookmark);
    }
    // The table as a whole also gets a bookmark, which covers exactly its three entry paragraphs,
    // 0 to 2.
    TField* table = FindBookmark(*Doc, u"_Table_des_matières");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GetFieldRange(*Doc, *table).Start.Paragraph, 0);
    EXPECT_EQ(GetFieldRange(*Doc, *table).End.Paragraph, 2);
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 2);

    // A single undo has to remove the table, the bookmarks put on the headings and the one on the
    // table.
    UndoLast(*Doc);
    EXPECT_EQ(Text(), u"|Début|texte|Partie|Détail|Fin fine");
    EXPECT_TRUE(GetBookmarkList(*Doc).empty());
    EXPECT_TRUE(FieldsOf(FieldCode::Toc).empty());
}

TEST_F(TTocIndexTest, TocEntryTextOfNumberedAndTabbedHeadings)
{
    // Label only decides whether the heading gets a list; the number itself comes from the list
    // levels set up below.
    struct TCase {
        const char* Name;
        const char16_t* Label; // list number, nullptr for none
        const char16_t* Heading;
        const char16_t* Entry;
    };
    const TCase cases[] = {
        {"a list number goes first", u"2.3\t", u"Méthode", u"2.3 Méthode ?"},
        {"a tab becomes a space", nullptr, u"Un\tdeux", u"Un deux ?"},
        {"a leading tab goes", nullptr, u"\tTrois", u"Trois ?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The heading starts out empty to get its style and outline level; its content is then
        // rebuilt by hand, which leaves the paragraph format in place.
        SetHeadings({{u"", 0}, {u"", 1}});
        TPar& heading = *Doc->Paragraph(1);
        (void)heading.DeleteContent(0, heading.Content().Size());
        TParBuilder builder(heading);
        // Tabs are special characters in a paragraph and not part of its text runs, so the string
        // is fed in one character at a time.
        for (const char16_t* p = c.Heading; *p; ++p)
            if (*p == u'\t')
                builder.Special(SpecialChar::Tab);
            else
                builder.Text(std::u16string_view(p, 1));
        builder.End();
        if (c.Label) {
            // A list numbering its second level "2.3".
            TAutoList& list = *Doc->NewList();
            // With start values 2 and 3, the first paragraph on the second level is numbered "2.3"
            // without any first-level paragraph before it.
            for (int n = 0; n < 2; ++n) {
                TListLevel& level = list.Levels[size_t(n)];
                level.NumberFormat = NumberFormat::Decimal;
                level.Follower = ListFollower::Tab;
                level.StartValue = 2 + n;
                // In a level text the characters 0 and 1 stand for the numbers of the first and
                // second level. The explicit length of 3 is needed because the string begins with
                // a zero character, which would otherwise end it at once.
                level.LevelText = n == 0 ? std::u16string(1, u'\0') : std::u16string(u"\0.\1", 3);
            }
            heading.Format().List = uint32_t(list.Handle());
            // List levels count from 0, so this is the second level.
            heading.Format().ListLevel = 1;
            // The list was attached directly to the paragraph format, so the numbering must be
            // marked for recalculation or the entry would lack its number.
            Doc->SetStateFlag(TStateFlag::ListsStale, true);
        }
        BuildToc(0);
        EXPECT_EQ(Text(0), c.Entry);
    }
}

TEST_F(TTocIndexTest, TocRebuiltFromTheStartOfTheParagraphAfterIt)
{
    SetHeadings({{u"", 0}, {u"Un", 1}, {u"Deux", 1}});
    BuildToc(0);
    // The table, the empty paragraph after it, then the paragraph it was built in front of.
    ASSERT_EQ(Text(), u"Un ?|Deux ?|||Un|Deux");
    // A heading changes level, then a rebuild from the paragraph right after the table.
    Doc->Paragraph(5)->Format().OutlineLevel = 1;
    Doc->Paragraph(5)->Format().Style = int16_t(BuiltInStyle(2));
    // Paragraph 2 is the empty one after the two entries. The caret is outside the table there,
    // yet the table has to be replaced and not doubled.
    BuildToc(2);
    EXPECT_EQ(Text(), u"Un ?|Deux ?|||Un|Deux");
    ASSERT_EQ(FieldsOf(FieldCode::Toc).size(), 1u);
    EXPECT_EQ(Lines(*FieldsOf(FieldCode::Toc)[0]),
              (std::vector<std::u16string>{u"TOC 1: Un ?", u"TOC 2: Deux ?"}));
    // The headings keep the bookmarks of the first build; the table keeps its name.
    EXPECT_EQ(GetBookmarkList(*Doc).size(), 3u);
    EXPECT_NE(FindBookmark(*Doc, u"_Table_des_matières"), nullptr);

    // A second table elsewhere gets the next free name.
    BuildToc(5);
    EXPECT_EQ(FieldsOf(FieldCode::Toc).size(), 2u);
    EXPECT_NE(FindBookmark(*Doc, u"_Table_des_matières_2"), nullptr);
}

TEST_F(TTocIndexTest, TocWithoutHeadingsHoldsABoldDarkRedMessage)
{
    struct TCase {
        const char* Name;
        const char16_t* Bookmark;
        const char16_t* Message;
    };
    const TCase cases[] = {
        {"no heading", u"",
         u"Aucun paragraphe de titre ne se trouve dans ce document. Veuillez créer des titres en appliquant "
         u"des "
         u"styles de niveau hiérarchique (comme \"Titre 1\", \"Titre 2\", etc.)."},
        {"a missing bookmark", u"absent", u"Le signet \"absent\" n'existe pas."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The level 4 heading is deeper than the three levels taken by default, so the first case
        // still counts as having no headings.
        SetHeadings({{u"", 0}, {u"texte", 0}, {u"Titre caché", 4}});
        TTOC_Options options;
        options.Bookmark = c.Bookmark;
        BuildToc(0, options);
        EXPECT_EQ(Text(0), c.Message);
        const TCharFormat look = FormatAt(0, 3);
        EXPECT_EQ(look[CharAttr::Bold], 1);
        EXPECT_EQ(look[CharAttr::Color], 0xC0);
        // The message sits inside a real table field with its usual bookmark, so it can be found
        // and rebuilt later like a filled table.
        EXPECT_EQ(FieldsOf(FieldCode::Toc).size(), 1u);
        EXPECT_TRUE(FieldsOf(FieldCode::PageRef).empty());
        EXPECT_NE(FindBookmark(*Doc, u"_Table_des_matières"), nullptr);
    }
}

TEST_F(TTocIndexTest, TocRightAlignedPageNumbersAndTheirLookKeptOnRebuild)
{
    SetHeadings({{u"", 0}, {u"Un", 1}, {u"Deux", 2}});
    TTOC_Options options;
    options.RightAlignedPageNumbers = true;
    options.Leader = 1;
    BuildToc(0, options);
    ASSERT_EQ(Text(0), u"Un<tabulation>?");
    TPageParams params{};
    Doc->Sections().GetPageParamsAtCaret(params);
    const TTabTable& tabs = TabManager().Table(Doc->Paragraph(0)->Format().TabTable);
    ASSERT_EQ(tabs.size(), 1u);
    // The tab stop has to lie at the full text width of the page, so the numbers end at the right
    // margin.
    EXPECT_EQ(UnpackTabStop(tabs[0]).Position, params.TextWidth);
    EXPECT_EQ(UnpackTabStop(tabs[0]).Kind, TabKind::Right);
    EXPECT_EQ(UnpackTabStop(tabs[0]).Leader, 1);

    TTOC_Options read;
    TDocRange range;
    // From the start of the first entry to offset 3 in the second, so both lines of the table are
    // looked at.
    MakeRange(0, 0, 1, 3, range);
    InspectTocLook(*Doc, range, read);
    EXPECT_TRUE(read.RightAlignedPageNumbers);
    EXPECT_TRUE(read.PageNumbers);
    EXPECT_EQ(read.Leader, 1);

    // Keeping the settings, a rebuild with plain options keeps the tab.
    TTOC_Options keep;
    keep.KeepExistingSettings = true;
    BuildToc(2, keep);
    EXPECT_EQ(Text(0), u"Un<tabulation>?");
    EXPECT_EQ(Text(1), u"Deux<tabulation>?");
}

TEST_F(TTocIndexTest, TocFromAStyleListAndWithATitle)
{
    SetHeadings({{u"", 0}, {u"Chapitre", 1}, {u"Section", 2}, {u"Annexe", 3}});
    TTOC_Options options;
    // Pairs of style name and table level: "Heading 3" goes to level 1. Since 1 is the deepest
    // level listed, "Heading 1" stays and "Heading 2" drops out, which leaves "Chapitre" and
    // "Annexe".
    options.StyleList = u"Heading 3,1";
    options.TitleFlag = true;
    options.TitleText = u"Sommaire";
    // Without page numbers the entries end after their text, so the expected lines have no "?".
    options.PageNumbers = false;
    BuildToc(0, options);
    const std::vector<TField*> tocs = FieldsOf(FieldCode::Toc);
    ASSERT_EQ(tocs.size(), 1u);
    // The listed style gives its level; the styles with an outline level above
    // the deepest listed level keep theirs.
    EXPECT_EQ(Lines(*tocs[0]),
              (std::vector<std::u16string>{u"TOC Title: Sommaire", u"TOC 1: Chapitre", u"TOC 1: Annexe"}));
}

namespace {
/// A named template whose "TOC 1" is indented 500 twips; the format template
/// has none.
class TNamedTocTemplate : public TDocumentTemplates {
public:
    TNamedTocTemplate()
    {
        editing::Services().Install(this);
        auto toc = std::make_unique<TStyle>(&Template.Styles());
        // The same id by which the test later finds "TOC 1" in the document; the style is matched
        // by it on import.
        toc->BuiltInId = 19;
        toc->Name = toc->DisplayName = u"TOC 1";
        // Both formats are cleared first, so the indent is the only property the style sets
        // itself.
        ClearCharFormat(toc->CharFormat);
        ClearParFormat(toc->ParFormat);
        toc->ParFormat.LeftIndent = 500;
        Template.Styles().Add(std::move(toc));
    }
    ~TNamedTocTemplate() override { editing::Services().Uninstall(this); }
    TDoc* OpenFormatTemplate(TDoc&) override { return nullptr; }
    TDoc* OpenTemplate(TDoc&, std::u16string_view name) override
    {
        Asked.emplace_back(name);
        // The template is a member of this object, so the caller gets a borrowed pointer; any
        // other name gives null, which means not found.
        return name == u"rapport.dot" ? &Template : nullptr;
    }
    // Counts only releases of this template; a release of anything else leaves the count at 0.
    void ReleaseTemplate(TDoc* doc) override { Released += doc == &Template; }
    TDoc Template;
    std::vector<std::u16string> Asked;
    int Released = 0;
};
} // namespace

TEST_F(TTocIndexTest, TocStylesComeFromTheNamedTemplateUnlessTheSettingsAreKept)
{
    struct TCase {
        const char* Name;
        std::u16string TemplateName;
        bool KeepExisting;
        int32_t Indent; // of the document's "TOC 1" afterwards
    };
    const TCase cases[] = {
        {"named template", u"rapport.dot", false, 500},
        {"template not found: the built-in style", u"absent.dot", false, -1},
        {"settings kept: the template is not opened", u"rapport.dot", true, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh document for each case, since a "TOC 1" imported by one case would stay in the
        // style sheet and hide what the next one does.
        DocPtr = std::make_unique<TDoc>(TDocKind::WithWindow);
        Doc = DocPtr.get();
        StyleManager().EnsureNormalStyle(Doc->Styles());
        TNamedTocTemplate templates;
        SetHeadings({{u"", 0}, {u"Chapitre", 1}});
        TTOC_Options options;
        options.TemplateName = c.TemplateName;
        options.KeepExistingSettings = c.KeepExisting;
        BuildToc(0, options);
        ASSERT_EQ(FieldsOf(FieldCode::Toc).size(), 1u);
        const int32_t index = Doc->Styles().IndexOfBuiltIn(19);
        ASSERT_GE(index, 0);
        // An indent of -1 marks the cases where the template must not be used; there it is enough
        // that the indent is not the template's 500.
        if (c.Indent >= 0)
            EXPECT_EQ(Doc->Styles().At(index).ParFormat.LeftIndent, c.Indent);
        else
            EXPECT_NE(Doc->Styles().At(index).ParFormat.LeftIndent, 500);
        // Even a template that cannot be found is asked for once, while keeping the settings must
        // not ask at all.
        EXPECT_EQ(templates.Asked.size(), c.KeepExisting ? 0u : 1u);
        EXPECT_EQ(templates.Released, c.Indent == 500 ? 1 : 0) << "what was opened is released";
    }
}

TEST_F(TTocIndexTest, TocFieldsAreUpdatedOverTheNewTableOnly)
{
    SetHeadings({{u"", 0}, {u"Un", 1}, {u"texte", 0}, {u"Deux", 1}});
    // A page reference outside the table, to a bookmark on the heading "Deux".
    TField* mark = NewBookmark(*Doc, u"ailleurs");
    TPar& heading = *Doc->Paragraph(3);
    (void)heading.DeleteContent(0, heading.Content().Size());
    // The bookmark is opened and closed around the heading's text, so the heading already carries
    // one before the table is built.
    TParBuilder(heading).Open(*mark).Text(u"Deux").Close(*mark).End();
    TField* outside = NewFieldOfCode(*Doc, FieldCode::PageRef);
    outside->Text = u"PAGEREF ailleurs";
    TPar& text = *Doc->Paragraph(2);
    (void)text.DeleteContent(0, text.Content().Size());
    TParBuilder(text).Text(u"texte ").Open(*outside).Text(u"?").Close(*outside).End();
    MarkFieldPositionsStale(*Doc);
    // With pages available, references resolve to numbers. After the build "Un" is paragraph 4 and
    // "Deux" paragraph 6, hence pages 5 and 7.
    Layout.Pages = 20;
    Layout.ParagraphsPerPage = 1;
    BuildToc(0);
    ASSERT_EQ(FieldsOf(FieldCode::Toc).size(), 1u);
    const TDocRange toc = GetFieldRange(*Doc, *FieldsOf(FieldCode::Toc)[0]);
    // The page references of the new table show their pages; the one after it keeps its text.
    EXPECT_EQ(Lines(*FieldsOf(FieldCode::Toc)[0]),
              (std::vector<std::u16string>{u"TOC 1: Un 5", u"TOC 1: Deux 7"}));
    // The outside reference must really lie behind the table, otherwise its unchanged "?" would
    // prove nothing.
    EXPECT_GT(ComparePositions(GetFieldStart(*Doc, *outside), toc.End), 0);
    EXPECT_EQ(Text(GetFieldStart(*Doc, *outside).Paragraph), u"texte ?");
    // The build and the field update are separate operations; the chained flag ties them together,
    // so one undo takes back both.
    EXPECT_TRUE(OperationAt(*Doc, Doc->UndoIndex)->Flags & OperationFlag::Chained) << "one undo step";
}

TEST_F(TTocIndexTest, TocOfTheHeadingsInsideABookmark)
{
    SetHeadings({{u"", 0}, {u"Hors", 1}, {u"Dedans", 1}, {u"Aussi", 2}, {u"Après", 1}});
    // The selection ends after two characters of "Aussi", and that heading is still expected in
    // the table.
    Doc->Select().SetSelection(2, 0, 3, 2, 0);
    std::u16string name = u"partie";
    actions::InsertBookmark(*Doc, name);
    Doc->Select().ClearSelection(0);
    TTOC_Options options;
    options.Bookmark = u"partie";
    BuildToc(0, options);
    ASSERT_EQ(FieldsOf(FieldCode::Toc).size(), 1u);
    EXPECT_EQ(Lines(*FieldsOf(FieldCode::Toc)[0]),
              (std::vector<std::u16string>{u"TOC 1: Dedans ?", u"TOC 2: Aussi ?"}));
    // The headings in the bookmark keep it as theirs.
    std::u16string bookmark;
    ParsePageRefInstruction(FieldsOf(FieldCode::PageRef)[0]->Text, nullptr, nullptr, bookmark);
    EXPECT_EQ(bookmark, u"partie");
}

// ---- indexes

TEST_F(TTocIndexTest, CompareIndexEntryNamesLevelByLevel)
{
    struct TCase {
        const char16_t* A;
        const char16_t* B;
        int Sign;
    };
    // The expected order puts a parent before its sub-entries, lower case before upper case, and a
    // plain letter before its accented form: "e", "E", "é".
    const TCase cases[] = {
        {u"pomme", u"poire", 1},
        {u"fruit", u"fruit:pomme", -1},
        {u"fruit:a", u"fruits", -1},
        {u"e", u"E", -1},
        {u"E", u"é", -1},
        {u"été", u"étés", -1},
        {u"fruit:b", u"fruit:b", 0},
        {u"Zèbre", u"zèbre", 1},
    };
    for (const TCase& c : cases) {
        const int r = CompareIndexEntryNames(c.A, c.B, model::FrenchFrance);
        // Only the sign matters, so the result is reduced to -1, 0 or 1: 7 gives 1 - 0 = 1 and -3
        // gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.Sign) << host::Utf16ToUtf8(c.A) << " / " << host::Utf16ToUtf8(c.B);
    }
}

TEST_F(TTocIndexTest, IndexSubEntriesAsParagraphsOrRunIn)
{
    SetPages(4);
    AddEntry(1, u"\"Fruit:Pomme\"");
    AddEntry(2, u"\"Fruit:Poire\"");
    AddEntry(3, u"\"Arbre\"");
    // No entry names "Fruit" alone, so its line has no page and only heads its sub-entries.
    EXPECT_EQ(BuildIndexLines(u"INDEX \\z \"1036\""),
              (std::vector<std::u16string>{u"Index 1: Arbre, 4", u"Index 1: Fruit", u"Index 2: Poire, 3",
                                           u"Index 2: Pomme, 2"}));
    UndoLast(*Doc);
    EXPECT_TRUE(FieldsOf(8).empty());
    // With \r the sub-entries share their parent's line, separated by semicolons. The entries
    // themselves survive the undo, so the same document serves for both forms.
    EXPECT_EQ(BuildIndexLines(u"INDEX \\r \\z \"1036\""),
              (std::vector<std::u16string>{u"Index 1: Arbre, 4", u"Index 1: Fruit : Poire, 3; Pomme, 2"}));
}

TEST_F(TTocIndexTest, IndexPagesOnceAndRanges)
{
    SetPages(8);
    // Two equal entries on one page must give the page once; the \b on page 7 makes only that
    // number bold.
    AddEntries(2, {u"\"Mot\"", u"\"Mot\""});
    AddEntry(6, u"\"Mot\" \\b");
    AddEntries(1, {u"\"Plage\" \\r \"passage\"", u"\"Perdu\" \\r \"nulle_part\""});
    // A bookmark from page 3 to page 5.
    Doc->Select().SetSelection(3, 0, 5, 1, 0);
    std::u16string name = u"passage";
    actions::InsertBookmark(*Doc, name);
    Doc->Select().ClearSelection(0);
    const std::vector<std::u16string> lines = BuildIndexLines(u"INDEX \\z \"1036\"");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"Index 1: Mot, 3, 7");
    EXPECT_EQ(lines[1],
              u"Index 1: Perdu, Erreur: signet invalide (\"nulle_part\") pour l'entrée d'index à la page 2!");
    EXPECT_EQ(lines[2], u"Index 1: Plage, 4-6");
    // The bold page and the error text.
    const std::vector<TField*> indexes = FieldsOf(8);
    const int32_t first = GetFieldRange(*Doc, *indexes[0]).Start.Paragraph;
    // In "Mot, 3, 7" offset 5 is the 3 and offset 8 the 7. In the next line offset 10 falls inside
    // "Erreur".
    EXPECT_EQ(FormatAt(first, 5)[CharAttr::Bold], 0);
    EXPECT_EQ(FormatAt(first, 8)[CharAttr::Bold], 1);
    EXPECT_EQ(FormatAt(first + 1, 10)[CharAttr::Color], 0xC0);
}

TEST_F(TTocIndexTest, IndexPageNumbersFollowEachSection)
{
    SetPages(6);
    AddEntry(1, u"\"Avant\"");
    AddEntry(4, u"\"Après\"");
    TSection& roman = *Doc->Sections().At(0);
    // The first section numbers in small Roman numerals and the second restarts at 1. "Avant" on
    // the second page gives "ii"; "Après" in paragraph 4, the second page of its section, gives
    // "2".
    roman.PageNumberFormat = PageNumberFormat::LowerRoman;
    TSection& arabic = *Doc->Sections().NewSection();
    arabic.PageNumberStart = 1;
    // The first section ends with paragraph 2.
    TPar& end = *Doc->Paragraph(2);
    (void)end.DeleteContent(0, end.Content().Size());
    // The section end code carries the handle of the section it closes and is the last thing in
    // the paragraph, so this chain has no End() call.
    TParBuilder(end).Text(u"p2").Code(CodeType::SectionEnd, int32_t(uint32_t(roman.Handle())));
    Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
    // The break was written directly into the content, so the ranges are recalculated here; the
    // check below makes sure that the second section really starts at paragraph 3.
    Doc->Sections().UpdateSectionRanges();
    ASSERT_EQ(arabic.FirstParagraph, 3);
    ModelView.Pages = 7;
    // The view must agree with the sections: pages 0 to 2 belong to the first, 3 to 6 to the
    // second.
    for (int page = 0; page < 7; ++page)
        ModelView.PageSections[page] = page < 3 ? &roman : &arabic;
    EXPECT_EQ(BuildIndexLines(u"INDEX \\z \"1036\""),
              (std::vector<std::u16string>{u"Index 1: Après, 2", u"Index 1: Avant, ii"}));
}

TEST_F(TTocIndexTest, IndexCrossReferenceWordInItalics)
{
    struct TCase {
        const char16_t* Instruction;
        const char16_t* Entry;
        const char16_t* Line;
    };
    // The third case pairs the French word with the other language, so "Voir" is ordinary text
    // there and gets no italics.
    const TCase cases[] = {
        {u"INDEX \\z \"1036\"", u"\"Chat\" \\t \"Voir Félin\"", u"Index 1: Chat, Voir Félin"},
        {u"INDEX \\z \"1033\"", u"\"Chat\" \\t \"See Feline\"", u"Index 1: Chat, See Feline"},
        {u"INDEX \\z \"1033\"", u"\"Chat\" \\t \"Voir Félin\"", u"Index 1: Chat, Voir Félin"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Line));
        SetPages(2);
        AddEntry(1, c.Entry);
        const std::vector<std::u16string> lines = BuildIndexLines(c.Instruction);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.Line);
        // The word is in italics only in the index's own language, the rest never.
        const bool italic = std::u16string_view(c.Line).find(u"See") != std::u16string_view::npos ||
                            std::u16string_view(c.Instruction).find(u"1036") != std::u16string_view::npos;
        const int32_t first = GetFieldRange(*Doc, *FieldsOf(8)[0]).Start.Paragraph;
        // After "Chat, " the word begins at offset 6, so 7 lies within "Voir" or "See", while 12
        // lies within the name it refers to.
        EXPECT_EQ(FormatAt(first, 7)[CharAttr::Italic] == 1, italic);
        EXPECT_NE(FormatAt(first, 12)[CharAttr::Italic], 1);
    }
}

TEST_F(TTocIndexTest, IndexLetterHeadingsJoinAccentsAndCase)
{
    SetPages(5);
    AddEntry(1, u"\"été\"");
    AddEntry(2, u"\"Élan\"");
    AddEntry(3, u"\"eau\"");
    AddEntries(4, {u"\"Est\"", u"\"zinc\""});
    // Upper case and accents do not open a heading of their own: all four words stand under "E",
    // ordered by their base letters a, l, s, t. "Est" and "zinc" share a paragraph and therefore
    // page 5.
    EXPECT_EQ(BuildIndexLines(u"INDEX \\h \"A\" \\z \"1036\""),
              (std::vector<std::u16string>{u"Index Heading: E", u"Index 1: eau, 4", u"Index 1: Élan, 3",
                                           u"Index 1: Est, 5", u"Index 1: été, 2", u"Index Heading: Z",
                                           u"Index 1: zinc, 5"}));
}

TEST_F(TTocIndexTest, IndexWithoutEntriesAndWithTabsInEntries)
{
    SetPages(2);
    std::vector<std::u16string> lines = BuildIndexLines(u"INDEX");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], u"Normal: Aucune entrée d'index n'a été trouvée.");
    const int32_t first = GetFieldRange(*Doc, *FieldsOf(8)[0]).Start.Paragraph;
    EXPECT_EQ(FormatAt(first, 2)[CharAttr::Bold], 1);
    EXPECT_EQ(FormatAt(first, 2)[CharAttr::Color], 0xC0);
    // Takes the message away again, so the document holds a single index after the second build.
    UndoLast(*Doc);

    // A tab and a digit in an entry are text, never a switch of formatting.
    AddEntry(1, u"\"a\t0b\"");
    lines = BuildIndexLines(u"INDEX \\z \"1036\"");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], u"Index 1: a 0b, 2");
    // Offset 3 is the "b" behind the digit, where a switch to bold would show.
    EXPECT_NE(FormatAt(GetFieldRange(*Doc, *FieldsOf(8)[0]).Start.Paragraph, 3)[CharAttr::Bold], 1);
}

TEST_F(TTocIndexTest, IndexRebuiltInPlace)
{
    SetPages(3);
    AddEntry(1, u"\"Un\"");
    ASSERT_EQ(BuildIndexLines(u"INDEX \\z \"1036\""), (std::vector<std::u16string>{u"Index 1: Un, 2"}));
    const int32_t paragraphs = Doc->ParagraphCount();
    AddEntry(2, u"\"Deux\"");
    std::u16string instruction = u"INDEX \\z \"1036\"";
    // The caret goes inside the existing index so that it is replaced. BuildIndexLines would move
    // it to the last paragraph, so the action is called directly.
    SetCaret(GetFieldRange(*Doc, *FieldsOf(8)[0]).Start.Paragraph, 1);
    Layout.ParagraphsPerPage = 1;
    actions::BuildIndex(*Doc, instruction);
    ASSERT_EQ(FieldsOf(8).size(), 1u);
    EXPECT_EQ(Lines(*FieldsOf(8)[0]), (std::vector<std::u16string>{u"Index 1: Deux, 3", u"Index 1: Un, 2"}));
    // Only the line for "Deux" is new; one more paragraph shows that the old line was replaced and
    // not kept.
    EXPECT_EQ(Doc->ParagraphCount(), paragraphs + 1);
}

TEST_F(TTocIndexTest, IndexInColumnsOfItsOwnSectionWithRightAlignedPages)
{
    SetPages(3);
    AddEntry(1, u"\"Un\"");
    AddEntry(2, u"\"Deux\"");
    const int32_t sections = Doc->Sections().Count();
    // \c asks for two columns and \e makes a tab the separator before the page. The field's range
    // begins in the paragraph of the break, hence the empty "Normal" line first.
    EXPECT_EQ(BuildIndexLines(u"INDEX \\c \"2\" \\e \"\t\" \\z \"1036\""),
              (std::vector<std::u16string>{u"Normal: ", u"Index 1: Deux<tabulation>3",
                                           u"Index 1: Un<tabulation>2"}));
    // A continuous break before the index, and the index's own section of two columns.
    ASSERT_EQ(Doc->Sections().Count(), sections + 2);
    const TDocRange index = GetFieldRange(*Doc, *FieldsOf(8)[0]);
    Doc->Sections().UpdateSectionRanges();
    // The section is looked up from the end of the range, because the start still lies in the
    // paragraph before the index's own section.
    const TSection* own = Doc->Sections().SectionOfParagraph(index.End.Paragraph);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Format.ColumnCount, 2);
    EXPECT_EQ(own->Format.BreakKind, TBreakKind::Continuous);
    // "Index 1" aligns the pages at the first column's right edge.
    TColumnGeometry column{};
    own->GetColumnGeometry(0, column);
    // The tab stop is read from the style and not from the paragraph, since it is the style that
    // the build adapts to the column width.
    const TTabTable& tabs =
        TabManager().Table(Doc->Paragraph(index.End.Paragraph)->GetStyle()->ParFormat.TabTable);
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(UnpackTabStop(tabs[0]).Position, column.Width);
    EXPECT_EQ(UnpackTabStop(tabs[0]).Kind, TabKind::Right);

    UndoLast(*Doc);
    // The undo has to take back both section breaks together with the index.
    EXPECT_EQ(Doc->Sections().Count(), sections);
    EXPECT_TRUE(FieldsOf(8).empty());
}

TEST_F(TTocIndexTest, IndexTakesTheEntriesOfItsTypeAndBookmark)
{
    struct TCase {
        const char16_t* Instruction;
        std::vector<std::u16string> Lines;
    };
    // An entry marked "i." counts like one without a type. Types ignore case, so \f "A" finds the
    // entry marked "a" and leaves out the others.
    const TCase cases[] = {
        {u"INDEX \\z \"1036\"", {u"Index 1: Commun, 2", u"Index 1: Marqué, 3"}},
        {u"INDEX \\f \"A\" \\z \"1036\"", {u"Index 1: Typé, 4"}},
        {u"INDEX \\b \"zone\" \\z \"1036\"", {u"Index 1: Marqué, 3"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Instruction));
        SetPages(4);
        AddEntry(1, u"\"Commun\"");
        AddEntry(2, u"\"Marqué\" \\f \"i.\"");
        AddEntry(3, u"\"Typé\" \\f \"a\"");
        // The bookmark stops at the very start of paragraph 3, so it covers "Marqué" but not the
        // entry at the end of that paragraph.
        Doc->Select().SetSelection(2, 0, 3, 0, 0);
        std::u16string name = u"zone";
        actions::InsertBookmark(*Doc, name);
        Doc->Select().ClearSelection(0);
        EXPECT_EQ(BuildIndexLines(c.Instruction), c.Lines);
    }
}

TEST_F(TTocIndexTest, TocRebuiltWithItsSettingsKeepsTheLookGivenToItsEntries)
{
    SetHeadings({{u"", 0}, {u"Un", 1}});
    BuildToc(0);
    const int32_t style = Doc->Paragraph(0)->Format().Style;
    // An indent set directly on the entry, as a user would do; the style itself does not have it
    // yet.
    Doc->Paragraph(0)->Format().LeftIndent = 567;
    TTOC_Options keep;
    keep.KeepExistingSettings = true;
    BuildToc(1, keep);
    ASSERT_EQ(FieldsOf(FieldCode::Toc).size(), 1u);
    TParFormat resolved;
    // The rebuild replaces the entry's paragraph, so its look has to move into the style to last.
    // Both the resolved style and the new paragraph must show 567.
    Doc->Styles().At(style).ResolveFormat(nullptr, &resolved, 0);
    EXPECT_EQ(resolved.LeftIndent, 567);
    EXPECT_EQ(Doc->Paragraph(0)->Format().LeftIndent, 567);
    EXPECT_EQ(Text(0), u"Un ?");
}

TEST_F(TTocIndexTest, IndexBuiltBeforeItsEntriesIsBuiltAgainWithTheirNewPages)
{
    SetPages(3);
    AddEntry(2, u"\"Un\"");
    // Here the index goes in front of its entry, unlike in BuildIndexLines, so its own length
    // changes the page it has to print.
    SetCaret(0, 0);
    std::u16string instruction = u"INDEX \\z \"1036\"";
    Layout.ParagraphsPerPage = 1;
    actions::BuildIndex(*Doc, instruction);
    // The index's own paragraph moves the entry from page 3 to page 4.
    ASSERT_EQ(FieldsOf(8).size(), 1u);
    EXPECT_EQ(Lines(*FieldsOf(8)[0]), (std::vector<std::u16string>{u"Index 1: Un, 4"}));
    EXPECT_EQ(Text(), u"Un, 4|p0|p1|p2|");
}
