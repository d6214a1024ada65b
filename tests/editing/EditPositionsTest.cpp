/*
 * Checks the shared list of recent editing places: edits and direct calls fill it, remapping and
 * document destruction change it, and going back walks through it. The entries belong to no single
 * document, so the tests filter them by document pointer and start from an empty list. The
 * browsing tests watch the fake main window and fake fast navigation to see where a step went. The
 * last test is separate and covers undo of the default language.
 */
#include "EditingTestSupport.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditPositions.h"
#include "editing/Undo.h"
#include "model/TPar.h"

using namespace editing;
using namespace model;

namespace {

class TEditPositionsTest : public TEditingFixture {
protected:
    // The entries outlive a fixture, so they are cleared on both sides. The destructor body runs
    // before the base fixture destroys Doc, so the list is emptied while its document still
    // exists.
    TEditPositionsTest() { ClearEditPositions(); }
    ~TEditPositionsTest() override { ClearEditPositions(); }

    // Sorted by paragraph, then offset, so expectations do not depend on the order in which the
    // entries are stored.
    std::vector<std::pair<int32_t, int32_t>> Kept(const TDoc& doc) const
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const TEditPositionEntry& entry : EditPositionEntries())
            if (entry.Doc == &doc)
                out.emplace_back(entry.Position.Paragraph, entry.Position.Offset);
        std::sort(out.begin(), out.end());
        return out;
    }
    static TDocPosition At(int32_t paragraph, int32_t offset)
    {
        TDocPosition p;
        MakePosition(paragraph, offset, p);
        return p;
    }
};

} // namespace

TEST_F(TEditPositionsTest, SixEditsKeepTheFiveMostRecentPlaces)
{
    SetText({u"un", u"deux", u"trois", u"quatre", u"cinq", u"six"});
    // Six different paragraphs give six distinct places, one more than the list holds.
    for (int32_t p = 0; p < 6; ++p) {
        SetCaret(p, 1);
        Type(u"x");
    }
    // Each typed character is recorded after it (offset 2); the first place is gone.
    EXPECT_EQ(Kept(*Doc), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
}

TEST_F(TEditPositionsTest, OnePlaceIsKeptOnceAndHeadersAndFootersNever)
{
    SetText({u"texte"});
    RecordEditPosition(*Doc, At(0, 3));
    RecordEditPosition(*Doc, At(0, 3));
    EXPECT_EQ(Kept(*Doc).size(), 1u);
    // The footer paragraph is addressed by index just like main text, so only its story can make
    // the call leave the count at 1.
    TPar& footer = AddTextParagraph(*Doc, u"pied", TStory::HeadersFooters);
    RecordEditPosition(*Doc, At(footer.GetIndex(), 1));
    EXPECT_EQ(Kept(*Doc).size(), 1u);
    ForgetEditPosition(*Doc, At(0, 3));
    EXPECT_TRUE(Kept(*Doc).empty());
}

TEST_F(TEditPositionsTest, EntriesFollowTheirTextAndLeaveWithTheirDocument)
{
    SetText({u"abcdef"});
    RecordEditPosition(*Doc, At(0, 4));
    // With true the range counts as inserted text: two characters before offset 4 move it to 6.
    // With false it counts as deleted, and 6 goes back to 4.
    RemapEditPositions(*Doc, At(0, 1), At(0, 3), true);
    EXPECT_EQ(Kept(*Doc), (std::vector<std::pair<int32_t, int32_t>>{{0, 6}}));
    RemapEditPositions(*Doc, At(0, 0), At(0, 2), false);
    EXPECT_EQ(Kept(*Doc), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}}));

    auto other = std::make_unique<TDoc>(TDocKind::WithWindow);
    RecordEditPosition(*other, At(0, 0));
    EXPECT_EQ(Kept(*other).size(), 1u);
    // The loop compares pointers without following them; an entry must be unused (Document 0) or
    // belong to Doc, so none still points to the destroyed document.
    other.reset();
    for (const TEditPositionEntry& entry : EditPositionEntries())
        EXPECT_TRUE(entry.Document == 0 || entry.Doc == Doc);
}

TEST_F(TEditPositionsTest, BrowsingVisitsDocumentsInCreationOrderThenWraps)
{
    SetText({u"premier document", u"suite"});
    auto second = std::make_unique<TDoc>(TDocKind::WithWindow);
    AddTextParagraph(*second, u"second");
    RecordEditPosition(*second, At(0, 2));
    RecordEditPosition(*Doc, At(1, 3));
    RecordEditPosition(*Doc, At(0, 5));
    SetCaret(0, 0);

    std::vector<std::pair<TDoc*, int32_t>> visits;
    TDoc* current = Doc;
    for (int i = 0; i < 4; ++i) {
        // Each step starts from the document the previous one asked to activate, as the window
        // would.
        GoToPreviousEditPosition(*current);
        current = MainWindow.Activated.back();
        // Packs the caret into one number: paragraph 1, offset 3 becomes 103.
        visits.emplace_back(current,
                            current->Select().Caret.Paragraph * 100 + current->Select().Caret.Offset);
    }
    // Three places and four steps, so the last visit repeats the first.
    const std::vector<std::pair<TDoc*, int32_t>> expected = {
        {Doc, 5}, {Doc, 103}, {second.get(), 2}, {Doc, 5}};
    EXPECT_EQ(visits, expected);
}

TEST_F(TEditPositionsTest, TheFirstStepAfterAJumpGoesBackToItsStart)
{
    SetText({u"texte"});
    RecordEditPosition(*Doc, At(0, 4));
    SetCaret(0, 1);
    // The fake reports one return, clears this flag and leaves the caret alone, so the caret stays
    // at 1 until the second step reaches the recorded 4.
    FastNavigation.HasJumpStart = true;
    GoToPreviousEditPosition(*Doc);
    EXPECT_EQ(FastNavigation.Returns, 1);
    EXPECT_EQ(Doc->Select().Caret.Offset, 1);
    GoToPreviousEditPosition(*Doc);
    EXPECT_EQ(Doc->Select().Caret.Offset, 4);
}

TEST_F(TEditPositionsTest, TheDefaultLanguageChangesUndoably)
{
    SetText({u"texte"});
    const model::TLanguageId german = model::LanguageIdOf(0x0407);
    const int32_t undo = Doc->UndoIndex;
    actions::SetDefaultLanguage(*Doc, german);
    EXPECT_EQ(Doc->DefaultLanguage, german);
    const int32_t afterFirst = Doc->UndoIndex;
    EXPECT_NE(afterFirst, undo);
    // Setting the language already in force records nothing, so a single undo is enough below.
    actions::SetDefaultLanguage(*Doc, german);
    EXPECT_EQ(Doc->UndoIndex, afterFirst);
    UndoLast(*Doc);
    EXPECT_EQ(Doc->DefaultLanguage, model::TLanguageId{});
}
