/*
 * Checks the bookmark list from its plain functions up to the panel that shows it. Helpers lay
 * bookmarks and links over the first two characters of a paragraph, then the tests list, rename,
 * link or preview them and compare names, link targets and the undo index. Questions put to the
 * user go to a presenter installed for a short scope, which answers with a preset button. The
 * panel tests build a form and a recording host, and need a refresh before the listing can be
 * read.
 */
#include "panels/lists/TBookmarkPanel.h"

#include "SectionTestSupport.h"
#include "host/window/Input.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "platform/ui/TForm.h"
#include "editing/Actions.h"
#include "editing/Undo.h"
#include "editing/fields/FieldRegistry.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "platform/system/MessageBoxes.h"
#include "platform/Services.h"
#include "host/base/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace panels::lists {
namespace {

// Stands in for the message boxes as long as it lives: the constructor installs it and the
// destructor takes it out again, so its scope must enclose the call that asks. It keeps the texts
// in the order shown and gives the same answer to each, No unless a test sets another.
class TAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    TAnsweringBoxes() { platform::Services().Install(this); }
    ~TAnsweringBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return Answer;
    }
    std::vector<std::string> Texts;
    platform::ModalResult Answer = platform::ModalResult::No;
};

class TBookmarkPanelTest : public editing::TEditingFixture {
protected:
    // Turns the first two characters of a paragraph into a link, so the paragraph needs at least
    // two. An empty target makes a link within the document, whose location is a bookmark's name.
    // The selection is dropped afterwards so that the next helper or command does not work on it.
    void Link(int32_t paragraph, std::u16string_view target, std::u16string_view location)
    {
        Select(paragraph, 0, paragraph, 2);
        editing::actions::InsertHyperlink(*Doc, model::BuildHyperlinkInstruction(target, location, nullptr));
        Doc->Select().ClearSelection(0);
    }
    std::vector<std::u16string> LinkLocations()
    {
        std::vector<std::u16string> locations;
        for (const auto& field : Doc->Fields().All())
            if (field->Kind == model::ObjectKind::Field && field->Code == model::FieldCode::Hyperlink) {
                std::u16string target;
                std::u16string location;
                model::ParseHyperlinkInstruction(field->Text, target, location, nullptr);
                locations.push_back(target + u"#" + location);
            }
        return locations;
    }
    // The bookmark covers two characters and so is not empty, which matters for the preview: an
    // empty one is shown with its neighbours, this one as it stands.
    void Mark(int32_t paragraph, std::u16string_view name)
    {
        Select(paragraph, 0, paragraph, 2);
        editing::actions::InsertBookmark(*Doc, name);
        Doc->Select().ClearSelection(0);
    }
};

TEST_F(TBookmarkPanelTest, TheCaretChoosesTheLastBookmarkAtOrBeforeIt)
{
    SetText({u"début", u"premier", u"milieu", u"second", u"fin"});
    Mark(1, u"zeta");
    Mark(3, u"alpha");
    // The names are given in the reverse of their document order, so the two sortings differ. The
    // caret is looked up in the listing by name, which proves that the choice goes by position and
    // not by line order.
    const TBookmarkListing byName = ListBookmarks(*Doc, true);
    EXPECT_EQ(byName.Names, (std::vector<std::u16string>{u"alpha", u"zeta"}));
    const TBookmarkListing byPosition = ListBookmarks(*Doc, false);
    EXPECT_EQ(byPosition.Names, (std::vector<std::u16string>{u"zeta", u"alpha"}));
    struct TCase {
        const char* Name;
        int32_t Paragraph;
        const char16_t* Chosen;
    };
    const TCase cases[] = {
        {"before them all: the first by position", 0, u"zeta"},
        {"on a bookmark's start", 1, u"zeta"},
        {"between two", 2, u"zeta"},
        {"after the last", 4, u"alpha"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetCaret(c.Paragraph, 0);
        const int32_t line = BookmarkAtCaret(*Doc, byName);
        // Must stop the test here: -1 means no bookmark, and cast to size_t it would index far
        // beyond the names.
        ASSERT_GE(line, 0);
        EXPECT_EQ(byName.Names[size_t(line)], c.Chosen);
    }
}

TEST_F(TBookmarkPanelTest, NoBookmarkChoosesNothing)
{
    SetText({u"rien"});
    const TBookmarkListing listing = ListBookmarks(*Doc, true);
    EXPECT_TRUE(listing.Names.empty());
    EXPECT_EQ(BookmarkAtCaret(*Doc, listing), -1);
}

TEST_F(TBookmarkPanelTest, TheRenameCheckRefusesBadNamesAndAsksBeforeTakingAnothersName)
{
    const TBookmarkListing listing{{u"alpha", u"Beta", u"gamma"}, {nullptr, nullptr, nullptr}};
    const std::string rules =
        "Le nom d'un signet ne peut pas commencer par un chiffre, et il ne peut contenir "
        "que des lettres, des chiffres, et des tirets de soulignement.";
    struct TCase {
        const char16_t* Name;
        platform::ModalResult Answer;
        bool Accepted;
        std::string Message;
    };
    // The refused names are given the answer Yes, so it is the rule that refuses them and not the
    // reply. Letter case is ignored for the reserved name and for duplicates: "_picturebullets" is
    // reported in its own spelling, and "GAMMA" meets "gamma". A leading underscore and a digit
    // further on are allowed.
    const TCase cases[] = {
        {u"", platform::ModalResult::Yes, false, "Cette valeur ne peut pas être vide"},
        {u"_picturebullets", platform::ModalResult::Yes, false,
         "\"_PictureBullets\" est un nom de signet réservé. Veuillez choisir un autre nom."},
        {u"1er", platform::ModalResult::Yes, false, rules},
        {u"un mot", platform::ModalResult::Yes, false, rules},
        {u"un-mot", platform::ModalResult::Yes, false, rules},
        {u"_Chapitre_2", platform::ModalResult::Yes, true, ""},
        {u"ALPHA", platform::ModalResult::Yes, true, "" /* its own name in other letters */},
        {u"beta", platform::ModalResult::No, false,
         "Le signet \"beta\" existe déjà.\rVoulez-vous supprimer au préalable le signet existant \"beta\" ?"},
        {u"GAMMA", platform::ModalResult::Yes, true,
         "Le signet \"GAMMA\" existe déjà.\rVoulez-vous supprimer au préalable le signet existant \"GAMMA\" "
         "?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Name));
        // A new presenter for each case, so the one text expected below can't come from an earlier
        // name.
        TAnsweringBoxes boxes;
        boxes.Answer = c.Answer;
        EXPECT_EQ(ValidateBookmarkRename(listing, 0, c.Name), c.Accepted);
        if (c.Message.empty()) {
            EXPECT_TRUE(boxes.Texts.empty());
        } else {
            ASSERT_EQ(boxes.Texts.size(), 1u);
            EXPECT_EQ(boxes.Texts[0], c.Message);
        }
    }
}

// Renaming "ancien" to a name already in use touches three things: the other bookmark, the renamed
// one and the links. They are undone in two steps, the links first and then both bookmarks
// together.
TEST_F(TBookmarkPanelTest, ARenamedBookmarkTakesItsLinksAlongOnOuiAndEachChangeUndoesInOneStep)
{
    SetText({u"cible", u"lien un", u"lien deux", u"dehors", u"autre"});
    Mark(0, u"ancien");
    Mark(4, u"nouveau");
    Link(1, u"", u"ancien");
    Link(2, u"", u"ANCIEN");
    Link(3, u"http://exemple.fr", u"ancien");
    ListBookmarks(*Doc, true);
    model::TField* bookmark = editing::FindBookmark(*Doc, u"ancien");
    ASSERT_NE(bookmark, nullptr);
    // Taken after the set-up, whose own insertions also count as steps, so that the comparison at
    // the end covers the rename alone.
    const int32_t undoBefore = Doc->UndoIndex;
    {
        TAnsweringBoxes boxes;
        boxes.Answer = platform::ModalResult::Yes;
        platform::ForceNextConfirmation();
        RenameBookmark(*Doc, *bookmark, u"nouveau");
        ASSERT_FALSE(boxes.Texts.empty());
        EXPECT_NE(boxes.Texts[0].find("mette à jour ces hyperliens"), std::string::npos);
    }
    EXPECT_EQ(ListBookmarks(*Doc, true).Names, std::vector<std::u16string>{u"nouveau"})
        << "the other bookmark of the new name is gone";
    // The old name is matched without regard to case, so the link to "ANCIEN" follows as well. The
    // third link has a target, so its "ancien" is a place in another file and must not change.
    EXPECT_EQ(LinkLocations(),
              (std::vector<std::u16string>{u"#nouveau", u"#nouveau", u"http://exemple.fr#ancien"}))
        << "links to another file keep their location";

    editing::UndoLast(*Doc);
    EXPECT_EQ(LinkLocations(),
              (std::vector<std::u16string>{u"#ancien", u"#ANCIEN", u"http://exemple.fr#ancien"}))
        << "one undo brings every link back";
    // Between the two undos the links name "ancien" again while the bookmark still has its new
    // name. This intermediate state shows that the links are a step of their own.
    EXPECT_EQ(ListBookmarks(*Doc, true).Names, std::vector<std::u16string>{u"nouveau"});
    editing::UndoLast(*Doc);
    EXPECT_EQ(ListBookmarks(*Doc, true).Names, (std::vector<std::u16string>{u"ancien", u"nouveau"}));
    EXPECT_EQ(Doc->UndoIndex, undoBefore);
}

TEST_F(TBookmarkPanelTest, OnNonTheLinksStayAndTheRenameIsOneUndoStep)
{
    SetText({u"cible", u"lien"});
    Mark(0, u"ancien");
    Link(1, u"", u"ancien");
    ListBookmarks(*Doc, true);
    model::TField* bookmark = editing::FindBookmark(*Doc, u"ancien");
    ASSERT_NE(bookmark, nullptr);
    const int32_t undoBefore = Doc->UndoIndex;
    {
        // The answer is left at its default, No, so the link keeps the old spelling.
        TAnsweringBoxes boxes;
        platform::ForceNextConfirmation();
        // The new name differs from the old in one capital letter. It must still be carried out as
        // a real change, with its undo step, and not be taken for the same name.
        RenameBookmark(*Doc, *bookmark, u"Ancien");
    }
    EXPECT_EQ(ListBookmarks(*Doc, true).Names, std::vector<std::u16string>{u"Ancien"});
    EXPECT_EQ(LinkLocations(), std::vector<std::u16string>{u"#ancien"});
    EXPECT_EQ(Doc->UndoIndex, undoBefore + 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(ListBookmarks(*Doc, true).Names, std::vector<std::u16string>{u"ancien"});
}

TEST_F(TBookmarkPanelTest, TheSelectionLinkedToABookmarkReplacesItsLinksInOneUndoStep)
{
    SetText({u"cible", u"voir ici et là"});
    Mark(0, u"cible");
    Link(1, u"http://exemple.fr", u"");
    const std::vector<std::u16string> before{u"http://exemple.fr#"};
    ASSERT_EQ(LinkLocations(), before);

    // The caret stands in the text without a selection, and the command must then leave the links
    // as they are.
    SetCaret(1, 3);
    LinkSelectionToBookmarkNamed(*Doc, u"cible");
    EXPECT_EQ(LinkLocations(), before) << "no selection, no link";

    // Characters 0 to 8 are "voir ici", which encloses the web link over the first two characters.
    // Removing that link and adding the new one must count as one step.
    Select(1, 0, 1, 8);
    const int32_t undoBefore = Doc->UndoIndex;
    LinkSelectionToBookmarkNamed(*Doc, u"cible");
    EXPECT_EQ(LinkLocations(), std::vector<std::u16string>{u"#cible"})
        << "the link within the selection is gone";
    EXPECT_EQ(Text(), u"cible|voir ici et là") << "the text stays";
    editing::UndoLast(*Doc);
    EXPECT_EQ(LinkLocations(), before) << "one undo brings the old link back";
    EXPECT_EQ(Doc->UndoIndex, undoBefore);

    // The undo has brought the web link back over characters 0 to 2. The range 9 to 14 is "et là",
    // beyond that link, so both links remain.
    Select(1, 9, 1, 14);
    LinkSelectionToBookmarkNamed(*Doc, u"cible");
    EXPECT_EQ(LinkLocations(), (std::vector<std::u16string>{u"http://exemple.fr#", u"#cible"}))
        << "links outside the selection stay";
}

TEST_F(TBookmarkPanelTest, AnEmptyBookmarkIsPreviewedWithTheCharactersAroundIt)
{
    SetText({u"abcd"});
    struct TCase {
        const char16_t* Name;
        int32_t Offset;
        int32_t Start;
        int32_t End;
    };
    // In "abcd" a caret at 2 takes one character from each side, giving 1 to 3. At 0 there is none
    // before, giving 0 to 1, and at 4 none after, giving 3 to 4. The range is cut at the
    // paragraph's ends.
    for (const TCase& c : {TCase{u"milieu", 2, 1, 3}, TCase{u"debut", 0, 0, 1}, TCase{u"fin", 4, 3, 4}}) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Name));
        SetCaret(0, c.Offset);
        editing::actions::InsertBookmark(*Doc, c.Name);
        const TBookmarkListing listing = ListBookmarks(*Doc, true);
        // The bookmarks of the earlier turns are still in the document, so the new one is looked
        // up by name. Names and Marks run in parallel: the index found in one serves for the
        // other.
        const auto found = std::find(listing.Names.begin(), listing.Names.end(), c.Name);
        ASSERT_NE(found, listing.Names.end());
        const model::TDocRange range =
            PreviewRangeOfBookmark(*Doc, *listing.Marks[size_t(found - listing.Names.begin())]);
        EXPECT_EQ(range.Start.Offset, c.Start);
        EXPECT_EQ(range.End.Offset, c.End);
    }
    Mark(0, u"plein");
    const TBookmarkListing listing = ListBookmarks(*Doc, true);
    const auto full = std::find(listing.Names.begin(), listing.Names.end(), u"plein");
    const model::TDocRange range =
        PreviewRangeOfBookmark(*Doc, *listing.Marks[size_t(full - listing.Names.begin())]);
    EXPECT_EQ(range.End.Offset - range.Start.Offset, 2) << "a bookmark with text shows as it stands";
}

TEST_F(TBookmarkPanelTest, ThreeHighlightedBookmarksGoInOneUndoStepAndTheNextOneIsHighlighted)
{
    SetText({u"un", u"deux", u"trois", u"quatre", u"cinq"});
    const char16_t* const names[] = {u"a1", u"b2", u"c3", u"d4", u"e5"};
    for (int32_t p = 0; p < 5; ++p)
        Mark(p, names[p]);
    SetCaret(0, 0);
    platform::InitControlFramework();
    // Form and panel are created with new but belong to this component, which frees them at the
    // end of the test.
    auto owner = std::make_unique<platform::TComponent>(nullptr);
    auto* form = new platform::TForm(owner.get());
    form->SetBounds(0, 0, 300, 400);
    form->HandleNeeded();
    board::TRecordingBoardHost host;
    host.Doc = Doc;
    auto* panel = new TBookmarkPanel(owner.get(), host);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 240, 300);
    panel->Refresh(Doc);
    ASSERT_EQ(panel->Listing().Names.size(), 5u);

    // Keys move the highlight; Ctrl adds a line, Shift takes the lines between.
    uint16_t down = host::vk::Down;
    panel->KeyDown(down, 0);
    EXPECT_EQ(panel->Selected(), 1);
    panel->Pick(3, false, true);
    EXPECT_EQ(panel->SelectedLines(), (std::vector<int32_t>{1, 3}));
    panel->Pick(1);
    panel->Pick(3, true);
    EXPECT_EQ(panel->SelectedLines(), (std::vector<int32_t>{1, 2, 3}));
    panel->Refresh(Doc);
    EXPECT_EQ(panel->SelectedLines(), (std::vector<int32_t>{1, 2, 3})) << "held while the caret stays";

    const int32_t index = Doc->UndoIndex;
    uint16_t del = host::vk::Delete;
    panel->KeyDown(del, 0);
    EXPECT_EQ(panel->Listing().Names, (std::vector<std::u16string>{u"a1", u"e5"}));
    EXPECT_EQ(panel->Selected(), 1) << "the line after the deleted ones";
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->UndoIndex, index) << "one step";
    panel->Refresh(Doc);
    EXPECT_EQ(panel->Listing().Names.size(), 5u);

    // At the list's end the line before the deleted ones is highlighted; typing finds a name.
    panel->Pick(4);
    // Set again so that the test does not depend on what the first KeyDown left in the variable.
    del = host::vk::Delete;
    panel->KeyDown(del, 0);
    EXPECT_EQ(panel->Listing().Names[size_t(panel->Selected())], u"d4");
    // The search ignores case, so 'B' finds "b2", while the typed text is kept as it was typed.
    // The next 'a' would make "Ba", which begins no name, so the search starts over with "a"
    // alone.
    char16_t key = u'B';
    panel->KeyPress(key);
    EXPECT_EQ(panel->Listing().Names[size_t(panel->Selected())], u"b2");
    EXPECT_EQ(panel->TypedText(), u"B");
    key = u'a';
    panel->KeyPress(key);
    EXPECT_EQ(panel->Listing().Names[size_t(panel->Selected())], u"a1") << "no \"ba\": the search restarts";
    EXPECT_EQ(panel->TypedText(), u"a");
}

TEST_F(TBookmarkPanelTest, OnlyANameThatDoesNotFitGetsATooltip)
{
    SetText({u"un", u"deux"});
    const std::u16string name = u"un_nom_de_signet_assez_long";
    Mark(0, u"court");
    Mark(1, name);
    SetCaret(0, 0);
    platform::InitControlFramework();
    auto owner = std::make_unique<platform::TComponent>(nullptr);
    auto* form = new platform::TForm(owner.get());
    form->SetBounds(0, 0, 600, 400);
    form->HandleNeeded();
    board::TRecordingBoardHost host;
    host.Doc = Doc;
    auto* panel = new TBookmarkPanel(owner.get(), host);
    panel->SetParent(form);
    panel->Refresh(Doc);
    ASSERT_EQ(panel->Listing().Names, (std::vector<std::u16string>{u"court", name}));
    // A one-pixel bitmap is enough to measure with. It takes the panel's own font, so the width is
    // the one the panel gets for this name.
    graphics::TBitmap measure;
    measure.SetSize(1, 1);
    measure.Canvas().Font().Assign(panel->Font());
    const int32_t width = measure.Canvas().TextWidthW(name);
    // A margin of 3, one line of 18 and 2 more pixels give 23, a point inside the second line.
    const int32_t second = 3 + 18 + 2;
    // The list is the page less a margin of 3 pixels each side.
    panel->SetBounds(0, 0, width + 7 + 6, 300);
    EXPECT_EQ(panel->HintTextAt(second), u"") << "the name and 6 pixels fit";
    panel->SetBounds(0, 0, width + 6 + 6, 300);
    EXPECT_EQ(panel->HintTextAt(second), name) << "one pixel less";
    EXPECT_EQ(panel->HintTextAt(3 + 2), u"") << "a short name";
    EXPECT_EQ(panel->HintTextAt(3 + 3 * 18), u"") << "below the lines";
}

} // namespace
} // namespace panels::lists
