/*
 * Checks how links, notes and bookmarks keep their place in the text while it is deleted, typed,
 * undone or swapped about, and how they are looked up by position, name, caret or history. Every
 * test starts from one paragraph with a hyperlink in it; several rebuild that text or add
 * paragraphs. Content written through a builder bypasses the commands, so such tests mark the
 * positions stale or register the field before asking for it. Lookups then walk the text again.
 */
#include "EditingTestSupport.h"

#include "editing/sections/Sections.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Undo.h"
#include "model/DocServices.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <array>
#include <vector>

using namespace editing;
using namespace model;

namespace {

/// "avant lien après": a hyperlink around "lien" (offsets 6..10).
class TFieldRegistryTest : public TEditingFixture {
protected:
    // The paragraph is emptied, its end included, because the builder writes a complete content
    // that closes with End(). The link's two codes take no offset of their own: "avant " fills 0
    // to 5 and "lien" 6 to 9, so the field runs from 6 to 10.
    TFieldRegistryTest()
    {
        SetText({u""});
        Link = NewFieldOfCode(*Doc, FieldCode::Hyperlink);
        Link->Text = u"HYPERLINK \"http://exemple.fr\"";
        TPar& par = *Doc->Paragraph(0);
        (void)par.DeleteContent(0, par.Content().Size());
        TParBuilder(par).Text(u"avant ").Open(*Link).Text(u"lien").Close(*Link).Text(u" après").End();
    }
    // Compares addresses without reading through Link, so it also works once a deletion has taken
    // the link out of the list.
    bool LinkAlive()
    {
        const std::vector<TField*>& fields = FieldList(*Doc);
        return std::find(fields.begin(), fields.end(), Link) != fields.end();
    }
    void Delete(int32_t from, int32_t to)
    {
        TDocPosition start;
        TDocPosition end;
        MakePosition(0, from, start);
        MakePosition(0, to, end);
        actions::DeleteRange(*Doc, TDocRange{start, end});
    }
    // Kept across deletion and undo: the tests expect Undo to bring back this very object, not an
    // equal one.
    TField* Link = nullptr;
};

} // namespace

TEST_F(TFieldRegistryTest, DeletionsAroundAHyperlink)
{
    struct TCase {
        const char* Name;
        int32_t From;
        int32_t To;
        bool Kept;
        const char16_t* Text;
    };
    // A link goes when the whole of its text goes and stays while a letter of it is left. For
    // example 3 to 10 removes "nt lien" and joins "ava" to " après", while 7 to 9 leaves "ln" as
    // the link's text.
    const TCase cases[] = {
        {"exactly its text", 6, 10, false, u"avant  après"},
        {"from before it to its end", 3, 10, false, u"ava après"},
        {"only its beginning", 6, 8, true, u"avant en après"},
        {"strictly inside", 7, 9, true, u"avant ln après"},
        {"from its start past its end", 6, 12, false, u"avant près"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Delete(c.From, c.To);
        EXPECT_EQ(Text(), c.Text);
        EXPECT_EQ(LinkAlive(), c.Kept);
        // All cases share one document, so each must hand the next the same text, link and
        // offsets; the checks below also confirm that precondition.
        UndoLast(*Doc);
        EXPECT_EQ(Text(), u"avant lien après");
        EXPECT_TRUE(LinkAlive());
        const TDocRange range = GetFieldRange(*Doc, *Link);
        EXPECT_EQ(range.Start.Offset, 6);
        EXPECT_EQ(range.End.Offset, 10);
    }
    // Deleting only its beginning moves its begin code to the point of deletion.
    Delete(5, 8);
    // The space and "li" are gone, so the remaining "en" follows "avant" at once and fills 5 to 7.
    const TDocRange range = GetFieldRange(*Doc, *Link);
    EXPECT_EQ(range.Start.Offset, 5);
    EXPECT_EQ(range.End.Offset, 7);
}

// A link's range is half open: 9, before the "n", is still in it and 10 is not. A note holding
// four letters is also found at offset 4, behind the last of them, when the search asks for notes.
TEST_F(TFieldRegistryTest, FieldAtPositionExcludesTheEndButANoteIncludesIt)
{
    EXPECT_EQ(FieldAtPosition(*Doc, At(0, 6), nullptr, nullptr), Link);
    EXPECT_EQ(FieldAtPosition(*Doc, At(0, 9), nullptr, nullptr), Link);
    EXPECT_EQ(FieldAtPosition(*Doc, At(0, 10), nullptr, nullptr), nullptr);
    TField* note = NewFieldOfKind(*Doc, ObjectKind::Note);
    TPar& text = AddParagraph(*Doc, TStory::Footnotes);
    TParBuilder(text).Open(*note).Text(u"note").Close(*note).End();
    MarkFieldPositionsStale(*Doc);
    EXPECT_EQ(FieldAtPosition(*Doc, At(1, 4), nullptr, nullptr, 255, ObjectKind::Note), note);
}

TEST_F(TFieldRegistryTest, TypingAtTheStartOfAFieldGoesBeforeIt)
{
    // Offset 6 is both the end of "avant " and the link's start. The letter goes to the outer
    // side, so the link keeps its four letters and moves by one, from 6..10 to 7..11.
    SetCaret(0, 6);
    Type(u"x");
    EXPECT_EQ(Text(), u"avant xlien après");
    const TDocRange range = GetFieldRange(*Doc, *Link);
    EXPECT_EQ(range.Start.Offset, 7);
    EXPECT_EQ(range.End.Offset, 11);
}

TEST_F(TFieldRegistryTest, TheTypingFormatAfterAHyperlinkLacksItsLook)
{
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    // Underline and colour are reset after the link is closed, so the paragraph's end has the
    // plain look. Offset 10 then has formatted letters before it and plain format behind.
    TParBuilder(par)
        .Text(u"avant ")
        .Open(*Link)
        .Attr(CharAttr::Underline, 1)
        .Attr(CharAttr::Color, 0x00FF0000)
        .Text(u"lien")
        .Close(*Link)
        .Attr(CharAttr::Underline, 0)
        .Attr(CharAttr::Color, AutoColor)
        .End();
    MarkFieldPositionsStale(*Doc);
    SetCaret(0, 10);
    Doc->Select().UpdateTypingFormat(Doc->Select().Caret, false);
    EXPECT_EQ(Doc->Select().TypingFormat[CharAttr::Underline], 0);
    EXPECT_EQ(Doc->Select().TypingFormat[CharAttr::Color], AutoColor);
    // Without the rule at field ends the format is the link's.
    TCharFormat plain;
    {
        TStateFlagScope noRule(*Doc, TStateFlag::NoFieldEdgeRule);
        Doc->CharFormatAtPosition(Doc->Select().Caret, plain);
    }
    EXPECT_EQ(plain[CharAttr::Underline], 1);
}

TEST_F(TFieldRegistryTest, ProposedBookmarkNames)
{
    struct TCase {
        const char* Name;
        const char16_t* Text;
        const char16_t* Proposal;
    };
    // A character that does not fit a name becomes an underscore, those at the end are dropped,
    // and a leading digit gets an underscore in front. "hello, world!  " turns its comma and space
    // into two underscores and loses "!  ".
    const TCase cases[] = {
        {"punctuation and trailing spaces", u"hello, world!  ", u"hello__world"},
        {"a leading digit", u"2024 bilan", u"_2024_bilan"},
        {"quotes", u"«mot»", u"_mot"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText({c.Text});
        TDocRange range;
        MakeRange(0, 0, 0, Doc->ParagraphLength(0) - 1, range);
        EXPECT_EQ(ProposeBookmarkName(*Doc, range), c.Proposal);
    }
    SetText({u"hello, world!"});
    TDocRange range;
    MakeRange(0, 0, 0, 13, range);
    std::u16string name = u"hello__world";
    actions::InsertBookmark(*Doc, name);
    // Names are compared without case, so this one is taken, and the next proposal for the same
    // text gets a number.
    EXPECT_TRUE(BookmarkExists(*Doc, u"Hello__World"));
    EXPECT_EQ(ProposeBookmarkName(*Doc, range), u"hello__world_1");

    SetText({u""});
    TDocRange empty;
    MakeRange(0, 0, 0, 0, empty);
    // An empty range gives no letters to build on, so a stock name with a number is proposed.
    EXPECT_EQ(ProposeBookmarkName(*Doc, empty), u"Signet_1");
}

TEST_F(TFieldRegistryTest, BookmarksOverSeveralRangesAreNumbered)
{
    SetText({u"un deux trois"});
    Doc->Select().SetSelection(0, 0, 0, 2, 0);
    // The first range, "un", has to be put aside before "trois" is selected, so that the command
    // finds both.
    Doc->Select().KeepSelectionForMultiSelect();
    Doc->Select().SetSelection(0, 8, 0, 13, 4);
    ASSERT_EQ(Doc->Select().Ranges().GetCount(), 2);
    std::u16string name = u"marque";
    actions::InsertBookmark(*Doc, name);
    // The first range gets the name as given and the second the name with _2. One Undo takes both
    // away, and deleting "marque" after Redo leaves its numbered neighbour.
    EXPECT_EQ(GetBookmarkList(*Doc), (std::vector<std::u16string>{u"marque", u"marque_2"}));
    UndoLast(*Doc);
    EXPECT_TRUE(GetBookmarkList(*Doc).empty());
    RedoNext(*Doc);
    actions::DeleteBookmark(*Doc, name);
    EXPECT_EQ(GetBookmarkList(*Doc), (std::vector<std::u16string>{u"marque_2"}));
}

// Names are found in the sorted list with case ignored and accents kept; of two names equal but
// for case, the first in the text is found.
TEST_F(TFieldRegistryTest, BookmarksAreFoundByNameAmongMany)
{
    const std::u16string names[] = {u"Été", u"zèbre", u"chapitre_10", u"Chapitre_2", u"_Toc7",     u"ete",
                                    u"b",   u"ZEBRE", u"Zebre",       u"Œuvre",      u"chapitre_1"};
    TPar& par = AddParagraph(*Doc);
    TParBuilder builder(par);
    std::vector<TField*> marks;
    // Each mark encloses one "x", so the order in the array is the order in the text. That settles
    // "zebre": "ZEBRE" at index 7 comes before "Zebre" at 8, while "zèbre" at 1 differs by its
    // accent.
    for (const std::u16string& name : names) {
        TField* mark = NewFieldOfKind(*Doc, ObjectKind::Bookmark);
        mark->Text = name;
        builder.Open(*mark).Text(u"x").Close(*mark);
        AddToFieldList(*Doc, mark);
        marks.push_back(mark);
    }
    builder.End();
    struct TCase {
        const char* Name;
        std::u16string Looked;
        int Found; // index into names, -1 for none
    };
    // The misses aim at the edges of a search in a sorted list: "_" sorts before "_Toc7", "zzz"
    // after the last name, "c" between "b" and the "chapitre" names, and "chapitre_" is a mere
    // beginning of three names.
    const TCase cases[] = {
        {"same spelling", u"chapitre_10", 2},
        {"other case", u"CHAPITRE_2", 3},
        {"accents and case", u"éTÉ", 0},
        {"accent missing", u"Ete", 5},
        {"first of two equal but for case", u"zebre", 7},
        {"ligature", u"œuvre", 9},
        {"shorter than a name", u"chapitre_", -1},
        {"before every name", u"_", -1},
        {"after every name", u"zzz", -1},
        {"between names", u"c", -1},
        {"empty", u"", -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FindBookmark(*Doc, c.Looked), c.Found < 0 ? nullptr : marks[size_t(c.Found)]);
    }
}

TEST_F(TFieldRegistryTest, InsertedAndRemovedHyperlinks)
{
    SetText({u"voir ici"});
    Doc->Select().SetSelection(0, 5, 0, 8, 0);
    std::u16string instruction = u"HYPERLINK \"http://exemple.fr\"";
    actions::InsertHyperlink(*Doc, instruction);
    // HyperlinkAtCaret and RemoveHyperlink both work from the caret, so it is placed inside "ici",
    // which covers 5 to 8.
    SetCaret(0, 6);
    TDocRange range;
    TField* link = HyperlinkAtCaret(*Doc, &range);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(range.Start.Offset, 5);
    EXPECT_EQ(range.End.Offset, 8);
    TCharFormat format;
    Doc->Paragraph(0)->CharFormatAt(6, format);
    EXPECT_EQ(format[CharAttr::Underline], 1);
    EXPECT_EQ(format[CharAttr::Color], 0x00FF0000);

    actions::RemoveHyperlink(*Doc);
    EXPECT_EQ(HyperlinkAtCaret(*Doc, nullptr), nullptr);
    Doc->Paragraph(0)->CharFormatAt(6, format);
    EXPECT_EQ(format[CharAttr::Underline], 0);
    EXPECT_EQ(Text(), u"voir ici");
    UndoLast(*Doc);
    EXPECT_NE(HyperlinkAtCaret(*Doc, nullptr), nullptr);
}

TEST_F(TFieldRegistryTest, ALinkWhoseTextIsItsAddressFollowsIt)
{
    SetText({u""});
    TField* link = NewFieldOfCode(*Doc, FieldCode::Hyperlink);
    link->Text = u"HYPERLINK \"http://a.fr\"";
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    TParBuilder(par).Text(u"x ").Open(*link).Text(u"http://a.fr").Close(*link).End();
    MarkFieldPositionsStale(*Doc);
    // "x " takes two offsets and the address eleven, so 12 lies between "f" and "r". A letter
    // typed there changes the link's instruction along with its text, and one Undo returns the old
    // address.
    SetCaret(0, 12);
    Type(u"x");
    EXPECT_EQ(HyperlinkAddress(link->Text), u"http://a.fxr");
    UndoLast(*Doc);
    EXPECT_EQ(HyperlinkAddress(link->Text), u"http://a.fr");
}

TEST_F(TFieldRegistryTest, HyperlinkHistorySkipsDeletedLinks)
{
    PushHyperlinkHistory(*Doc, *Link);
    PushHyperlinkHistory(*Doc, *Link);
    const TFieldLists& lists = State(*Doc).FieldLists;
    EXPECT_EQ(lists.HyperlinkHistory.size(), 1u);
    Delete(6, 10);
    // Undo could bring the link back, so its step has to go before the link is really gone. The
    // history entry stays in the list, but its handle then yields null, and going back leaves the
    // caret alone.
    ClearUndoHistory(*Doc);
    EXPECT_EQ(TField::FromHandle(TFieldHandle(lists.HyperlinkHistory[0])), nullptr);
    SetCaret(0, 0);
    HyperlinkHistoryBack(*Doc);
    EXPECT_EQ(Doc->Select().Caret.Offset, 0);
}

// Pagination puts back the stored content of an edited header's paragraphs
// and has the positions of their fields refreshed.
TEST_F(TFieldRegistryTest, ContentPutBackRefreshesThePositionsOfItsParagraphs)
{
    // This call brings the positions up to date. The edit below does not set the stale flag, so
    // the refresh has to be asked for.
    ASSERT_EQ(GetFieldRange(*Doc, *Link).Start.Offset, 6);
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    TParBuilder(par).Text(u"avant tout ").Open(*Link).Text(u"lien").Close(*Link).End();
    ASSERT_FALSE(Doc->GetStateFlag(TStateFlag::FieldPositionsStale));
    TDocRange range;
    MakeRangeFromPositions(At(0, 0), At(0, 15), range);

    model::Services().Editing().RefreshFieldPositionsIn(*Doc, range);
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::FieldPositionsStale));
    // Read from the field itself, because GetFieldRange can refresh stale positions on its own and
    // would hide a failure. "avant tout " has 11 characters, hence 11 to 15.
    EXPECT_EQ(Link->Start.Offset, 11);
    EXPECT_EQ(Link->End.Offset, 15);
}

TEST_F(TFieldRegistryTest, PositionsStaleEverywhereStaySoForAFullRefresh)
{
    (void)FieldList(*Doc);
    TField* mark = NewFieldOfKind(*Doc, ObjectKind::Bookmark);
    mark->Text = u"signet";
    TParBuilder(AddParagraph(*Doc)).Open(*mark).Text(u"ici").Close(*mark).End();
    AddToFieldList(*Doc, mark);
    TDocRange range;
    // The range covers just the first paragraph, and the bookmark sits in the second. Refreshing
    // that part must leave the flag set, or the lookup below would rely on positions not yet read.
    MakeRangeFromPositions(At(0, 0), At(0, 16), range);

    model::Services().Editing().RefreshFieldPositionsIn(*Doc, range);
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::FieldPositionsStale));
    EXPECT_EQ(FindBookmark(*Doc, u"SIGNET"), mark);
    EXPECT_EQ(mark->Start.Paragraph, 1);
}

// A full walk passes over the paragraphs that held no object when they were last read; an
// object put into one of them afterwards, by any route, is still found at its place.
TEST_F(TFieldRegistryTest, ObjectsPutIntoParagraphsThatHadNoneAreFound)
{
    for (const char16_t* text : {u"un deux", u"trois quatre", u"cinq six"})
        TParBuilder(AddParagraph(*Doc)).Text(text).End();
    // This walk reads the three new paragraphs while they are without objects; the later steps
    // depend on that having happened.
    ASSERT_EQ(FieldList(*Doc).size(), 1u);
    // Declares the positions stale first, so that each measurement comes from a new walk and not
    // from stored offsets.
    auto place = [&](TField& field) {
        MarkFieldPositionsStale(*Doc);
        const TDocRange range = GetFieldRange(*Doc, field);
        return std::array<int32_t, 4>{range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                      range.End.Offset};
    };

    // Made by the command in the second paragraph, taken away by Undo and brought back by Redo.
    Select(2, 6, 2, 12);
    actions::InsertBookmark(*Doc, u"quatre");
    TField* mark = FindBookmark(*Doc, u"quatre");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(place(*mark), (std::array<int32_t, 4>{2, 6, 2, 12}));
    UndoLast(*Doc);
    MarkFieldPositionsStale(*Doc);
    EXPECT_EQ(FindBookmark(*Doc, u"quatre"), nullptr);
    RedoNext(*Doc);
    MarkFieldPositionsStale(*Doc);
    ASSERT_EQ(FindBookmark(*Doc, u"quatre"), mark);
    EXPECT_EQ(place(*mark), (std::array<int32_t, 4>{2, 6, 2, 12}));

    // The paragraph's whole content given to the next one, whose old content it takes.
    TPar& second = *Doc->Paragraph(2);
    TPar& third = *Doc->Paragraph(3);
    // Both contents are copied before either paragraph changes, because setting the third
    // overwrites the bytes that the second is to get.
    const std::vector<uint8_t> marked(second.Content().Data(),
                                      second.Content().Data() + second.Content().Size());
    const std::vector<uint8_t> plain(third.Content().Data(), third.Content().Data() + third.Content().Size());
    ASSERT_TRUE(third.SetContent(marked.data(), marked.size()));
    ASSERT_TRUE(second.SetContent(plain.data(), plain.size()));
    EXPECT_EQ(place(*mark), (std::array<int32_t, 4>{3, 6, 3, 12}));
    EXPECT_EQ(place(*Link), (std::array<int32_t, 4>{0, 6, 0, 10}));
}

// What layout asks of the model about the edited header reaches the part of
// editing that keeps it; rebuilt hidden ranges restart the spelling check.
TEST_F(TFieldRegistryTest, HeaderEditingAndHiddenRangesAskedThroughTheModel)
{
    model::TDocEditingServices& editing = model::Services().Editing();
    SetEditedContainer(*Doc, Link);
    State(*Doc).EditedPage = 3;
    // Starts at a value that differs from the edited page, so the check below shows that the call
    // wrote it.
    int32_t page = -1;
    EXPECT_EQ(editing.EditedHeaderFooter(*Doc, page), Link);
    EXPECT_EQ(page, 3);
    editing.SetEditedHeaderFooter(*Doc, nullptr);
    EXPECT_EQ(editing.EditedHeaderFooter(*Doc, page), nullptr);

    editing.HiddenRangesRebuilt(*Doc);
    EXPECT_EQ(Language.Restarts, 1);
}
