// The bullets and numbering dialog and the picture size dialog on their stored layouts, and the
// list command that runs the first on a document.

#include "dialogs/format/BulletPictureSize.h"
#include "tests/support/DialogRuns.h"

#include "../editing/EditingTestSupport.h"
#include "dialogs/Services.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/LevelTextEdit.h"
#include "dialogs/format/ListForm.h"
#include "dialogs/format/ListGallery.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/StylesForm.h"
#include "editing/Undo.h"
#include "files/Services.h"
#include "graphics/ShapePictures.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Paint.h"
#include "layout/Services.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TValEdit.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace {

using namespace dialogs;
using platform::TCommandId;
namespace NF = model::NumberFormat;

// Builds the list dialog on an otherwise empty document and records its message boxes in Boxes.
// The gallery and the general options are global, so both are reset around each test.
class ListFormTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        layout::InstallDefaultServices();
        files::InstallDefaultServices();
        ListGallery().Reset();
        // Turns the writing of the gallery off, so commands that change it in a test leave no
        // stored gallery behind.
        platform::GeneralOptions().Flags &= ~platform::GeneralFlags::WriteListGallery;
    }
    void TearDown() override
    {
        ListGallery().Reset();
        // Replaces the whole record, which undoes the flag cleared in SetUp as well as a message
        // answer stored by a test.
        platform::GeneralOptions() = platform::TGeneralOptions();
        uitest::UiTest::TearDown();
    }
    TListForm* NewListForm(const TListChoice& choice, uint32_t flags, int32_t level = 0)
    {
        // The form gets m_owner as its owner, so the tests do not delete it. A form built with a
        // null owner, as in the cut preview test, has to be deleted by the test.
        auto* form = new TListForm(m_owner.get(), Doc, choice, level, u"Liste", Options, flags);
        EXPECT_TRUE(form->LayoutStatus.IsOk());
        return form;
    }
    /// With CORVALEN_SNAPSHOT_DIR set, the form as it shows is written there as a PNG.
    static void Snapshot(platform::TForm& form, const std::string& name)
    {
        const char* folder = std::getenv("CORVALEN_SNAPSHOT_DIR");
        if (!folder)
            return;
        // The window must be visible and painted before its pixels are grabbed. Without the
        // variable this point is not reached and the form is not shown here.
        form.Show();
        host::UpdateWindow(form.Handle());
        const auto shown = host::GrabWindow(form.Handle());
        if (!shown)
            return;
        const std::vector<uint8_t> png = graphics::EncodePngOfPixels(*shown);
        std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    // Adds a new list to the document at each call, so a test that needs the same list twice keeps
    // the reference.
    model::TAutoList& NumberedList()
    {
        model::TAutoList& list = *model::NewAutoList(Doc);
        list.SimpleList = 1;
        list.Levels[0].NumberFormat = NF::Decimal;
        // A character whose value is a level index stands for that level's number, so level 0 is
        // the null character. The string is built from single characters because a literal would
        // end at that null. With the full stop it shows as "1.".
        list.Levels[0].LevelText = std::u16string{u'\0', u'.'};
        list.Levels[0].LevelParFormat.LeftIndent = 720;
        list.Levels[0].LevelParFormat.FirstIndent = -360;
        return list;
    }
    model::TDoc Doc;
    TListPreviewOptions Options;
    dialogstest::TRecordedBoxes Boxes;
};

// A null list with Several set means that the selection mixes lists. The dialog then shows a text
// instead of the levels, and OK without a choice must return the same state.
TEST_F(ListFormTest, SeveralListsShowTheirTextAndComeBackUnchanged)
{
    TListForm* form = NewListForm({nullptr, true}, ListDialogFlag::Gallery | ListDialogFlag::NoListItem |
                                                       ListDialogFlag::Scope);
    Snapshot(*form, "list-several");
    EXPECT_TRUE(form->Find<platform::TPanel>("NoListPanel")->Visible());
    EXPECT_FALSE(form->Find<platform::TPanel>("NumLvlPanel")->Visible());
    // A find from the end limited to position 0 returns 0 only if the caption starts with this
    // text.
    EXPECT_EQ(form->Find<platform::TLabel>("NoListLbl")
                  ->GetWideCaption()
                  .rfind(u"La sélection actuelle contient", 0),
              0u);
    EXPECT_FALSE(form->Find<platform::TComboBox>("ApplyCmbBx")->Visible()) << "no scope for several lists";
    EXPECT_EQ(form->GalleryItems().front(), nullptr) << "the no-list item first";

    dialogruns::AcceptRun<dialogs::TListForm>() = [](TListForm&) {
        return true;
    };
    TListChoice choice{nullptr, true};
    int32_t level = 3;
    // Starts at the other value, so the check below proves that the dialog set it: with several
    // lists the scope falls back to the paragraphs.
    TListScope scope = TListScope::WholeList;
    ASSERT_TRUE(ShowListFormatDialog(choice, level, Doc, u"Liste", &scope, Options,
                                     ListDialogFlag::Gallery | ListDialogFlag::Scope));
    EXPECT_TRUE(choice.Several);
    EXPECT_EQ(choice.List, nullptr);
    EXPECT_EQ(scope, TListScope::Paragraphs);
    // The slot is global and this fixture's TearDown does not empty it, so the test does.
    dialogruns::AcceptRun<dialogs::TListForm>() = nullptr;
}

// The kinds are 0 for bullets, 1 for numbers and 2 for multilevel lists. A simple decimal list
// opens on kind 1, and with OneKind that is the one tab left.
TEST_F(ListFormTest, FlagsChooseTheTabsAndTheLowerHalf)
{
    model::TAutoList& numbers = NumberedList();
    TListForm* full = NewListForm({&numbers, false}, ListDialogFlag::Gallery | ListDialogFlag::Scope);
    Snapshot(*full, "list-numbers");
    EXPECT_EQ(full->TabKinds(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(full->ShownKind(), 1);
    EXPECT_TRUE(full->Find<platform::TListBox>("LstBx")->Visible());
    EXPECT_TRUE(full->Find<platform::TComboBox>("ApplyCmbBx")->Visible());
    const int32_t fullHeight = full->ClientHeight();

    TListForm* one = NewListForm({&numbers, false}, ListDialogFlag::OneKind);
    EXPECT_EQ(one->TabKinds(), std::vector<int32_t>{1});
    EXPECT_FALSE(one->Find<platform::TListBox>("LstBx")->Visible());
    EXPECT_LT(one->ClientHeight(), fullHeight) << "the form shrinks without the gallery";

    // The kind tabs switch between the working lists.
    full->Editor().SetKind(2);
    full->Fill();
    Snapshot(*full, "list-multilevel");
    EXPECT_EQ(full->ShownKind(), 2);
    EXPECT_TRUE(full->Find<platform::TListBox>("LvlLstBx")->Visible());
    full->Editor().SetKind(0);
    full->Fill();
    Snapshot(*full, "list-bullets");
    EXPECT_TRUE(full->Find<platform::TPanel>("BulLvlPanel")->Visible());
}

// Deleting the only placeholder leaves "." as the level text. The level then has no number to
// show, so its format becomes None and the start value can no longer be edited.
TEST_F(ListFormTest, TypingTheLevelTextWithoutItsNumberSwitchesNumberingOff)
{
    model::TAutoList& numbers = NumberedList();
    TListForm* form = NewListForm({&numbers, false}, 0);
    TLevelTextEdit* editor = form->LevelText();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Tokens().Text(), (std::u16string{u'\0', u'.'}));
    EXPECT_EQ(editor->Tokens().Caret(), 0u) << "before the level's own number";
    EXPECT_TRUE(form->Find<platform::TUpDownEdit>("StartEdt")->Enabled());
    uint16_t key = 0x2E; // Delete
    editor->KeyDown(key, 0);
    EXPECT_EQ(form->Editor().EditedLevel().NumberFormat, NF::None);
    EXPECT_EQ(form->Find<platform::TComboBox>("FormatCmb")->ItemIndex(), 0) << "\"Aucun(e)\"";
    EXPECT_FALSE(form->Find<platform::TUpDownEdit>("StartEdt")->Enabled());
}

// The form opens on level index 2, whose text holds the placeholders of levels 1 and 2. Level 1 is
// upper roman and starts at 3, so its placeholder must read "III" although the form is editing
// another level.
TEST_F(ListFormTest, APlaceholderShowsItsLevelsFirstNumberOnItsLevelsColour)
{
    model::TAutoList& outline = *model::NewAutoList(Doc);
    for (int32_t l = 0; l < 9; ++l) {
        outline.Levels[size_t(l)].NumberFormat = l == 1 ? NF::UpperRoman : NF::Decimal;
        // Built with a count, so level 0 gives a real null character and not an empty string.
        outline.Levels[size_t(l)].LevelText = std::u16string(1, char16_t(l)) + u".";
    }
    outline.Levels[1].StartValue = 3;
    outline.Levels[2].LevelText = std::u16string{u'\1', u'.', u'\2', u'.'};
    TListForm* form = NewListForm({&outline, false}, 0, 2);
    TLevelTextEdit* editor = form->LevelText();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Tokens().Text(), (std::u16string{u'\1', u'.', u'\2', u'.'}));
    // The text is placeholder 1, full stop, placeholder 2, full stop, so this level's own number
    // is at index 2.
    EXPECT_EQ(editor->Tokens().Caret(), 2u) << "before this level's own number";
    std::u16string text;
    uint32_t color = 0;
    editor->Placeholder(u'\1', text, color);
    EXPECT_EQ(text, u"III");
    EXPECT_EQ(color, LevelPlaceholderColor(1));
    EXPECT_EQ(color, 0xFFFFu);
    // The level list offers the numbers of the levels up to this one.
    EXPECT_EQ(form->Find<platform::TComboBox>("InsertCmb")->Items().Count(), 3);
}

// Runs the gallery buttons through GalleryCommand, and their enabled state through
// IsGalleryCommandEnabled. The dialog was built without the no-list item, so item 0 is the first
// real format. The steps build on each other: the restore command is disabled at first and becomes
// available once the default has changed.
TEST_F(ListFormTest, GalleryCommandsKeepTheDefaultAskBeforeAddingADuplicateAndRelabelCancel)
{
    TListForm* form = NewListForm({&NumberedList(), false}, ListDialogFlag::Gallery);
    const std::vector<model::TAutoList*> items = form->GalleryItems();
    ASSERT_EQ(items.size(), 7u) << "the numbered lists";
    form->SelectItem(0);
    EXPECT_FALSE(form->IsGalleryCommandEnabled(TCommandId::ListGalleryMoveLeft)) << "first of its kind";
    EXPECT_TRUE(form->IsGalleryCommandEnabled(TCommandId::ListGalleryMoveRight));
    EXPECT_FALSE(form->IsGalleryCommandEnabled(TCommandId::ListGallerySetDefault)) << "already the default";
    EXPECT_FALSE(form->IsGalleryCommandEnabled(TCommandId::ListGalleryRestore)) << "the built-in gallery";

    // The selected format is the default, so deletion is refused with a message and the count
    // stays at 7.
    form->GalleryCommand(TCommandId::ListGalleryDelete);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("format de liste par défaut"), std::string::npos);
    EXPECT_EQ(form->GalleryItems().size(), 7u);

    // With the gallery's first numbered list loaded, adding it asks; the answer OK is no.
    form->GalleryCommand(TCommandId::ListGalleryLoad);
    EXPECT_TRUE(form->Editor().Current()->SameLevels(*items[0], 0));
    form->GalleryCommand(TCommandId::ListGalleryAdd);
    ASSERT_EQ(Boxes.Texts.size(), 2u);
    EXPECT_NE(Boxes.Texts[1].find("contient déjà un format de liste identique"), std::string::npos);
    EXPECT_EQ(form->GalleryItems().size(), 7u);

    form->SelectItem(1);
    form->GalleryCommand(TCommandId::ListGallerySetDefault);
    EXPECT_TRUE(ListGallery().IsDefault(*items[1]));
    // The new default is in the gallery already and closing the dialog will not take it back, so
    // the button no longer says that it cancels.
    EXPECT_EQ(form->Buttons().ButtonCtl(platform::TDlgButtonKind::Cancel)->GetWideCaption(), u"Fermer");
    EXPECT_TRUE(form->IsGalleryCommandEnabled(TCommandId::ListGalleryRestore));
}

// A preview box too small for the nine levels offers a larger preview through a host service. The
// test installs its own host, which notes the places that register and counts those that leave.
TEST_F(ListFormTest, ACutPreviewIsOfferedWholeToTheFullPreview)
{
    struct TPreviews final : TListPreviewHost {
        void Register(TListPreviewPlace& place) override { Registered.push_back(&place); }
        void Unregister(TListPreviewPlace&) override { ++Unregistered; }
        std::vector<TListPreviewPlace*> Registered;
        int32_t Unregistered = 0;
    } previews;
    // Must come before the form is built, because the form registers its two places with whatever
    // host is installed at that moment.
    dialogs::Services().Install(&previews);
    std::vector<TListPreviewPlace*>& registered = previews.Registered;
    const int32_t& unregistered = previews.Unregistered;
    model::TAutoList& outline = *model::NewAutoList(Doc);
    for (int32_t l = 0; l < 9; ++l) {
        outline.Levels[size_t(l)].LevelText = std::u16string(1, char16_t(l)) + u".";
        // The deepest level gets 720 * 9 = 6480, which still fits the 16-bit field.
        outline.Levels[size_t(l)].LevelParFormat.LeftIndent = int16_t(720 * (l + 1));
        outline.Levels[size_t(l)].LevelParFormat.FirstIndent = -360;
    }
    // The null owner leaves the form to the test, which deletes it below to see both places
    // unregister.
    auto* form =
        new TListForm(nullptr, Doc, {&outline, false}, 4, u"Liste", Options, ListDialogFlag::Gallery);
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[0], &form->PreviewPlace());
    EXPECT_EQ(registered[1], &form->GalleryPlace());
    form->Show();
    auto* box = form->Find<platform::TPaintBox>("PreviewPntBx");
    // The box is drawn before the query, so the place answers for a preview that has been painted.
    box->Repaint();
    host::TPoint button{}, origin{};
    std::array<int32_t, 7> entry{};
    // Query takes screen coordinates, so the middle of the box is converted first; the origin it
    // returns is on the screen too.
    const host::TPoint middle = box->ClientToScreen({box->Width() / 2, box->Height() / 2});
    ASSERT_TRUE(form->PreviewPlace().Query(middle, button, origin, entry)) << "fewer than nine levels show";
    EXPECT_EQ(origin, box->ClientToScreen({0, 0}));
    EXPECT_GT(entry[3], 20) << "the whole width, with room for the cut mark";
    EXPECT_GT(entry[4], box->Height()) << "all nine levels";
    EXPECT_GT(entry[5], 0) << "level 5 drawn first";
    // A point 5 pixels outside the box belongs to no preview, so the query fails.
    EXPECT_FALSE(form->PreviewPlace().Query(box->ClientToScreen({-5, -5}), button, origin, entry));
    // The order matters: the form still calls the host while it is destroyed, so it goes first and
    // the host, a local object, is uninstalled after it.
    delete form;
    EXPECT_EQ(unregistered, 2);
    dialogs::Services().Uninstall(&previews);
}

// Ties the style "Citation" to the list carried by two other styles, unties it, then ties it again
// with the warning turned off. At the end OK must return that shared list and not a copy.
TEST_F(ListFormTest, AStyleIsTiedToAnotherStylesFormatWithAWarningThatCanBeTurnedOff)
{
    model::TStyleList& styles = Doc.Styles();
    model::TAutoList& titles = NumberedList();
    titles.Levels[0].NumberFormat = NF::UpperRoman;
    // Adds a style that carries the given list, or none for null. The style list takes ownership,
    // and the returned reference is to the stored style.
    auto add = [&styles](std::u16string name, const model::TAutoList* list) -> model::TStyle& {
        auto style = std::make_unique<model::TStyle>(&styles);
        style->Name = style->DisplayName = std::move(name);
        if (list)
            style->ParFormat.List = uint32_t(list->Handle());
        return styles.Add(std::move(style));
    };
    add(u"Titre", &titles);
    add(u"Sous-titre", &titles);
    model::TStyle& quote = add(u"Citation", nullptr);
    TListPreviewOptions options;
    // The dialog works for this style, so the second tab offers the lists that other styles carry.
    options.Style = &quote;
    auto* form = new TListForm(m_owner.get(), Doc, {}, 0, u"Liste", options,
                               ListDialogFlag::Gallery | ListDialogFlag::NoListItem);
    ASSERT_EQ(form->Editor().StyleLists(), std::vector<model::TAutoList*>{&titles}) << "each list once";
    EXPECT_EQ(form->Editor().ChosenStyleList(), nullptr);
    EXPECT_EQ(form->Find<platform::TLabel>("NoListLbl")
                  ->GetWideCaption()
                  .rfind(u"Aucun format de liste n'est associé", 0),
              0u)
        << "the text that names the three ways";
    // Setting the tab index in code does not refresh the form, so Fill is needed before the
    // gallery items are read.
    form->Find<platform::TTabControl>("TabCtrl2")->SetTabIndex(1);
    form->Fill();
    Snapshot(*form, "list-styles");
    ASSERT_TRUE(form->StyleTabShown());
    EXPECT_EQ(form->GalleryItems(), std::vector<model::TAutoList*>{&titles});
    EXPECT_TRUE(form->Find<platform::TButton>("AssociateBtn")->Visible());
    EXPECT_FALSE(form->Find<platform::TButton>("DeleteBtn")->Visible());

    form->SelectItem(0);
    form->AssociateStyle();
    EXPECT_EQ(form->Editor().ChosenStyleList(), &titles);
    ASSERT_NE(form->Editor().Current(), nullptr);
    // The working list has taken the levels of the chosen one, as the roman format shows.
    EXPECT_EQ(form->Editor().Current()->Levels[0].NumberFormat, NF::UpperRoman);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("associer le style \"Citation\""), std::string::npos);

    // Turned off, the warning stays off.
    const uint16_t buttons = platform::OptionalMessageButtons(29);
    // Looks for the lowest button the message offers and stores its index with bit 7 set as the
    // standing answer; index 1 would be stored as 0x81. An answer that names a button the message
    // lacks would not be a valid choice.
    for (int index = 0; index < 8; ++index)
        if (buttons & (1u << index)) {
            platform::GeneralOptions().OptionalMessageAnswers[29] = uint8_t(0x80 | index);
            break;
        }
    form->DissociateStyle();
    EXPECT_EQ(form->Editor().ChosenStyleList(), nullptr);
    EXPECT_FALSE(form->StyleTabShown()) << "back on the gallery";
    // Untying went back to the gallery tab, so the style tab has to be chosen again before item 0
    // means the style's list.
    form->Find<platform::TTabControl>("TabCtrl2")->SetTabIndex(1);
    form->Fill();
    form->SelectItem(0);
    form->AssociateStyle();
    // Still the single box from the first association.
    EXPECT_EQ(Boxes.Texts.size(), 1u);

    // OK gives the style-controlled list itself, with the levels edited.
    form->Editor().SetStartValue(3);
    int32_t level = 0;
    // TakeResult writes the edited levels into the list that the styles share, so the start value
    // shows in titles itself.
    const TListChoice result = form->Editor().TakeResult(level);
    EXPECT_EQ(result.List, &titles);
    EXPECT_EQ(titles.Levels[0].StartValue, 3);
}

// A picture bullet takes its size from the level's character format, stored in half-points. An
// unset size means variable, for which 24 is proposed with the size box disabled.
TEST_F(ListFormTest, ThePictureSizeDialogProposesStoresAndGivesTheSizeBack)
{
    model::TAutoList& list = *model::NewAutoList(Doc);
    list.SimpleList = 1;
    list.Levels[0].NumberFormat = NF::Bullet;
    list.Levels[0].LevelText = u"o";
    model::TShape* picture = Doc.Shapes().NewShape();
    picture->Props().NaturalHeight = 400;
    picture->Props().NaturalWidth = 400;
    list.Levels[0].PictureBullet = picture;
    // A reference into the list, so each case below changes the level that the dialog reads.
    model::TCharFormat& label = list.Levels[0].NumberCharFormat;

    // 14 and 15 half-points both show as 7, since the half is dropped.
    const struct {
        int32_t Stored;
        bool Variable;
        int32_t Shown;
    } cases[] = {{model::Unset, true, 24}, {14, false, 7}, {15, false, 7}};
    for (const auto& c : cases) {
        label[model::CharAttr::Size] = c.Stored;
        auto* form = new TBulPicSizeFrm(m_owner.get(), list, 0, Doc, Options, ListPreviewFlag::OneBullet);
        ASSERT_TRUE(form->LayoutStatus.IsOk());
        EXPECT_EQ(form->Variable(), c.Variable) << c.Stored;
        EXPECT_EQ(form->Size(), c.Shown) << c.Stored;
        EXPECT_EQ(form->Find<platform::TUpDownEdit>("SizeEdt")->Enabled(), !c.Variable);
        // Painting borrows the size and gives it back.
        form->PaintBoxPaint();
        // Reading the label again after painting shows that the stored size is back, the unset
        // value included.
        EXPECT_EQ(label[model::CharAttr::Size], c.Stored);
    }
    Snapshot(*new TBulPicSizeFrm(m_owner.get(), list, 0, Doc, Options, ListPreviewFlag::OneBullet),
             "picture-size");

    // A fixed 7 points is stored as 14 half-points; 2001 is refused.
    label[model::CharAttr::Size] = model::Unset;
    dialogruns::AcceptRun<dialogs::TBulPicSizeFrm>() = [](TBulPicSizeFrm& form) {
        form.Find<platform::TRadioButton>("FixedBtn")->SetChecked(true);
        // The handler is called directly, so the form takes up the radio button's new state before
        // the size is entered.
        form.ControlChange(form.Find<platform::TRadioButton>("FixedBtn"));
        form.Find<platform::TUpDownEdit>("SizeEdt")->SetWideCaption(u"2001");
        // A refused size leaves the form open, and the same run can correct it to 7, which is
        // stored as 14.
        EXPECT_FALSE(form.Accept());
        form.Find<platform::TUpDownEdit>("SizeEdt")->SetWideCaption(u"7");
        return form.Accept();
    };
    ASSERT_TRUE(ShowBulletPictureSizeDialog(list, 0, Doc, Options, ListPreviewFlag::OneBullet));
    EXPECT_EQ(label[model::CharAttr::Size], 14);
    // Cancel leaves the level as it was.
    dialogruns::AcceptRun<dialogs::TBulPicSizeFrm>() = [](TBulPicSizeFrm& form) {
        form.Find<platform::TRadioButton>("VarBtn")->SetChecked(true);
        form.ControlChange(form.Find<platform::TRadioButton>("VarBtn"));
        // Painting here, with the variable size chosen, must not leave a change behind when the
        // dialog is cancelled.
        form.PaintBoxPaint();
        return false;
    };
    EXPECT_FALSE(ShowBulletPictureSizeDialog(list, 0, Doc, Options, ListPreviewFlag::OneBullet));
    EXPECT_EQ(label[model::CharAttr::Size], 14);
    dialogruns::AcceptRun<dialogs::TBulPicSizeFrm>() = nullptr;
}

} // namespace

namespace {

/// "Liste" (9315) on a document: what the dialog returns is applied to the selection.
class ListCommandTest : public editing::TEditingFixture {
protected:
    ListCommandTest()
    {
        platform::InitControlFramework();
        layout::InstallDefaultServices();
        files::InstallDefaultServices();
        ListGallery().Reset();
        // Three paragraphs, so a test can select two and check that the third stays out.
        SetText({u"un", u"deux", u"trois"});
    }
    ~ListCommandTest() override
    {
        // Emptied here for all tests of this class; a test that fills another dialog's slot has to
        // empty that one itself.
        dialogruns::AcceptRun<dialogs::TListForm>() = nullptr;
        ListGallery().Reset();
    }
    // The tests reach the new style as Styles().At(0), which holds as long as the document has no
    // other style.
    void AddStyle(std::u16string_view name)
    {
        auto style = std::make_unique<model::TStyle>(&Doc->Styles());
        style->Name = style->DisplayName = name;
        Doc->Styles().Add(std::move(style));
    }
    // Null stands for a paragraph without a list; the handle is resolved only when there is one.
    model::TAutoList* ListOfParagraph(int32_t paragraph)
    {
        const model::TListHandle handle = model::ListOf(Doc->Paragraph(paragraph)->Format());
        return handle == model::TListHandle::None ? nullptr : model::TAutoList::FromHandle(handle);
    }
};

// Runs the command twice on the same two paragraphs, first to give them a list and then to take it
// away. The second run depends on the first, since the dialog must open with a current list.
TEST_F(ListCommandTest, AFormatChosenInTheDialogNumbersTheSelectionAndNoListRemovesIt)
{
    // The gallery was reset for the test, so it is loaded before a format is taken from it. The
    // pointer is to the gallery's own list, the fourth of the numbered kind.
    ListGallery().Load();
    const model::TAutoList* format = ListGallery().KindList(1)[3];
    dialogruns::AcceptRun<dialogs::TListForm>() = [format](TListForm& form) {
        EXPECT_EQ(form.Editor().Current(), nullptr) << "no list at the selection";
        form.Editor().LoadFormat(format);
        return true;
    };
    // From the start of the first paragraph to character 2 of the second, so the third lies
    // outside.
    Select(0, 0, 1, 2);
    ASSERT_TRUE(ShowListDialog(*Doc));
    model::TAutoList* list = ListOfParagraph(0);
    ASSERT_NE(list, nullptr);
    // Both paragraphs must share one list, otherwise each would count from the start.
    EXPECT_EQ(ListOfParagraph(1), list);
    EXPECT_EQ(ListOfParagraph(2), nullptr);
    EXPECT_TRUE(list->SameLevels(*format, 0));
    EXPECT_EQ(list->Owner(), Doc) << "a list of the document, not the gallery's";

    // "Aucun(e)" from the gallery takes the paragraphs out of the list.
    dialogruns::AcceptRun<dialogs::TListForm>() = [](TListForm& form) {
        EXPECT_NE(form.Editor().Current(), nullptr);
        // A null format is how the editor expresses "no list".
        form.Editor().LoadFormat(nullptr);
        return true;
    };
    Select(0, 0, 1, 2);
    ASSERT_TRUE(ShowListDialog(*Doc));
    EXPECT_EQ(ListOfParagraph(0), nullptr);
    EXPECT_EQ(ListOfParagraph(1), nullptr);
}

} // namespace

namespace {

// A format picked in the gallery with a click is what OK applies, without "Charger" first; a
// cancelled dialog applies nothing.
TEST_F(ListCommandTest, AFormatPickedInTheGalleryIsAppliedByOk)
{
    struct TCase {
        const char* Name;
        platform::TDlgButtonKind Button;
        bool Applied;
    };
    // The cancelled case comes first, while the paragraphs have no list; after the OK case a null
    // list could no longer be expected.
    const TCase cases[] = {
        {"Annuler", platform::TDlgButtonKind::Cancel, false},
        {"OK", platform::TDlgButtonKind::Ok, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const model::TAutoList* picked = nullptr;
        dialogruns::AcceptRun<dialogs::TListForm>() = [&picked, &c](TListForm& form) {
            auto* box = form.Find<platform::TListBox>("LstBx");
            // An ASSERT cannot be used in a callback that returns a value, so the check is an
            // EXPECT followed by a return.
            EXPECT_NE(box, nullptr);
            if (!box)
                return false;
            // The third item: after the no-list item, the second format of the gallery.
            box->SetItemIndex(2);
            // Setting the index in code does not raise the click event, so the handler is called
            // as a real click would.
            if (box->OnClick)
                box->OnClick(box);
            picked = form.GalleryItems()[2];
            auto* button = form.Buttons().ButtonCtl(c.Button);
            // Goes through the real button, because the button's own handling must turn the picked
            // item into the result; the callback only reports what the form decided.
            button->Click();
            return form.ModalResult() == platform::ModalResult::Ok;
        };
        Select(0, 0, 1, 2);
        EXPECT_EQ(ShowListDialog(*Doc), c.Applied);
        model::TAutoList* list = ListOfParagraph(0);
        if (!c.Applied) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        ASSERT_NE(picked, nullptr);
        EXPECT_TRUE(list->SameLevels(*picked, 0));
        EXPECT_EQ(ListOfParagraph(1), list);
    }
}

// CopyWithIndentsInUse returns a copy whose levels take the indents of the first paragraph found
// at each level. Level 1 has paragraphs at 2000 and 3000, so 2000 wins. The left indent of the
// level 2 paragraph is unset, so the list's own 720 * 3 = 2160 stays.
TEST_F(ListCommandTest, TheDialogShowsTheIndentsTheParagraphsUse)
{
    model::TAutoList& list = *model::NewAutoList(*Doc);
    for (int32_t l = 0; l < 9; ++l) {
        list.Levels[size_t(l)].LevelText = std::u16string(1, char16_t(l));
        list.Levels[size_t(l)].LevelParFormat.LeftIndent = int16_t(720 * (l + 1));
        list.Levels[size_t(l)].LevelParFormat.FirstIndent = -360;
    }
    const struct {
        int32_t Paragraph, Level;
        int16_t Left, First;
    } paragraphs[] = {{0, 1, 2000, -500}, {1, 1, 3000, -600}, {2, 2, model::UnsetWord, -100}};
    for (const auto& p : paragraphs) {
        model::TParFormat& format = Doc->Paragraph(p.Paragraph)->Format();
        format.List = uint32_t(list.Handle());
        format.ListLevel = int8_t(p.Level);
        format.LeftIndent = p.Left;
        format.FirstIndent = p.First;
    }
    const std::unique_ptr<model::TAutoList> copy = CopyWithIndentsInUse(*Doc, list);
    EXPECT_EQ(copy->Levels[1].LevelParFormat.LeftIndent, 2000) << "the first paragraph of the level";
    EXPECT_EQ(copy->Levels[1].LevelParFormat.FirstIndent, -500);
    EXPECT_EQ(copy->Levels[2].LevelParFormat.LeftIndent, 2160) << "an indent not known there";
    EXPECT_EQ(copy->Levels[0].LevelParFormat.LeftIndent, 720) << "no paragraph at that level";
    EXPECT_EQ(list.Levels[1].LevelParFormat.LeftIndent, 1440) << "the list itself stays";
}

} // namespace

namespace {

// "Modifier le format de liste" from a list's context menu: the list dialog on the caret's list, unless
// a style carries that list, when the question comes first and No leaves everything.
TEST_F(ListCommandTest, EditingTheListFormatRunsTheListDialogUnlessAStyleCarriesTheList)
{
    model::TAutoList& list = *model::NewAutoList(*Doc);
    Doc->Paragraph(0)->Format().List = uint32_t(list.Handle());
    // The commands look at the format of the selection, which does not follow when a paragraph's
    // format is written directly, so it is set as well.
    Doc->Select().CurrentParFormat.List = uint32_t(list.Handle());
    int32_t runs = 0;
    dialogruns::AcceptRun<dialogs::TListForm>() = [&runs](TListForm&) {
        ++runs;
        return false;
    };
    // Both commands open the same dialog, so two runs are expected, with no question while no
    // style carries the list.
    for (auto show : {&ShowEditListFormatDialog, &ShowBulletsDialog}) {
        EXPECT_FALSE(show(*Doc)) << "cancelled";
    }
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(Messages.Shown.empty());

    AddStyle(u"Corps");
    // From here on the list belongs to a style, and changing it would change each paragraph of
    // that style; this is why the commands must ask first.
    Doc->Styles().At(0).ParFormat.List = uint32_t(list.Handle());
    Messages.Answer = model::ModalResult::No;
    EXPECT_FALSE(ShowEditListFormatDialog(*Doc));
    // Unchanged, so answering No kept the dialog from opening.
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].find(u"La commande \"Modifier le format de liste\""), 0u);
    EXPECT_FALSE(ShowBulletSymbolDialog(*Doc)) << "the bullet choosers ask too";
    ASSERT_EQ(Messages.Shown.size(), 2u);
    EXPECT_EQ(Messages.Shown[1].find(u"La commande \"Choisir le symbole à utiliser comme puce\""), 0u);
}

/// The style editor's "&Liste..." on a style of the document: OK in both gives the style the list
/// chosen in one step; Annuler in the style editor leaves the document's lists as they were.
TEST_F(ListCommandTest, TheStyleEditorsListButtonGivesTheStyleTheListChosen)
{
    ListGallery().Load();
    const model::TAutoList* format = ListGallery().KindList(1)[3];
    // Stands in for the inner list dialog, which the style editor opens from its button; both
    // slots are filled in this test.
    dialogruns::AcceptRun<dialogs::TListForm>() = [format](TListForm& form) {
        form.Editor().LoadFormat(format);
        return true;
    };
    AddStyle(u"Corps");
    // Taken before either run, to show that the list made while editing is dropped again on
    // Cancel.
    const size_t lists = Doc->Lists().size();
    // Cancel runs first, because the style must still be without a list when that case is checked.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        dialogruns::AcceptRun<dialogs::TEditStyleForm>() = [ok](TEditStyleForm& form) {
            form.Find<platform::TButton>("ListBtn")->OnClick(nullptr);
            // With ok false Accept is not called, so the inner dialog was confirmed but the style
            // editor was cancelled.
            return ok && form.Accept();
        };
        EXPECT_EQ(EditStyleInDocument(*Doc, 0, LocalFormatDialogHost(), nullptr), ok);
        const model::TListHandle handle = model::ListOf(Doc->Styles().At(0).ParFormat);
        if (!ok) {
            EXPECT_EQ(handle, model::TListHandle::None);
            EXPECT_EQ(Doc->Lists().size(), lists) << "no list left behind";
            continue;
        }
        ASSERT_NE(handle, model::TListHandle::None);
        // The style must refer to a list that the document owns and not to the one in the gallery.
        ASSERT_TRUE(Doc->OwnsList(handle));
        EXPECT_TRUE(model::TAutoList::FromHandle(handle)->SameLevels(*format, 0));
    }
    dialogruns::AcceptRun<dialogs::TEditStyleForm>() = nullptr;
    // One undo has to remove the list from the style, although two dialogs took part in the
    // change.
    editing::UndoLast(*Doc);
    EXPECT_EQ(model::ListOf(Doc->Styles().At(0).ParFormat), model::TListHandle::None) << "one step";
}

} // namespace

namespace {

// A bullet chosen for the caret's paragraph alone gives it a list of its own; chosen with every
// paragraph of the list selected, it changes the list itself.
TEST_F(ListCommandTest, ABulletChosenForPartOfAListMakesAListOfItsOwn)
{
    model::TAutoList& list = *model::NewAutoList(*Doc);
    list.SimpleList = 1;
    list.Levels[0].NumberFormat = model::NumberFormat::Bullet;
    list.Levels[0].LevelText = u"\u2022";
    for (int32_t p = 0; p < 3; ++p)
        Doc->Paragraph(p)->Format().List = uint32_t(list.Handle());
    // Replaces the symbol chooser, so the command gets "*" in Arial without opening a window.
    BulletSymbolAsker() = [](std::u16string& font, char16_t& code) {
        font = u"Arial";
        code = u'*';
        return true;
    };
    // Only the second paragraph is selected, so the command must split it off: it gets a new list
    // with "*" and the other two stay on the old one.
    Select(1, 0, 1, 2);
    Doc->Select().CurrentParFormat.List = uint32_t(list.Handle());
    ASSERT_TRUE(ShowBulletSymbolDialog(*Doc));
    model::TAutoList* own = ListOfParagraph(1);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &list);
    EXPECT_EQ(own->Levels[0].LevelText, u"*");
    EXPECT_EQ(ListOfParagraph(0), &list);
    EXPECT_EQ(ListOfParagraph(2), &list);
    EXPECT_EQ(list.Levels[0].LevelText, u"\u2022") << "the others keep their bullet";

    // Puts the second paragraph back, so that the selection from the first to the third covers the
    // whole list again.
    Doc->Paragraph(1)->Format().List = uint32_t(list.Handle());
    Select(0, 0, 2, 1);
    Doc->Select().CurrentParFormat.List = uint32_t(list.Handle());
    ASSERT_TRUE(ShowBulletSymbolDialog(*Doc));
    // No new list this time: the three paragraphs keep theirs, and its level text changes in
    // place.
    for (int32_t p = 0; p < 3; ++p)
        EXPECT_EQ(ListOfParagraph(p), &list);
    EXPECT_EQ(list.Levels[0].LevelText, u"*") << "the whole list changed";
    // The chooser slot is global and the fixture does not empty it.
    BulletSymbolAsker() = nullptr;
}

} // namespace
