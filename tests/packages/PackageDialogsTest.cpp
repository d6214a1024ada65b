// The e-book and web-page dialogs from their stored layouts, headless: what they accept, what
// Cancel puts back, what they remember and what the cover choice does to the document.

#include "tests/packages/DocxTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "packages/epub/EbookDialogs.h"
#include "packages/html/WebPageDialog.h"

#include "editing/Actions.h"
#include "editing/Services.h"
#include "editing/ShapePictures.h"
#include "editing/Undo.h"
#include "graphics/Bitmap.h"
#include "host/gdi/SystemMetrics.h"
#include "host/base/Utf.h"
#include "files/Loader.h"
#include "model/ContentStream.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/ui/TApp.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

using namespace packages;
using namespace model;

namespace {

// Drives the e-book and web export dialogs through their named controls and checks the options,
// documents and files that result. A test either builds a form itself and calls Init on it, or
// installs a runner through AcceptRun and calls the save command, which then hands its form to
// that runner; the bool the runner returns stands for OK or Cancel. Answers to the file dialog are
// queued in TFakeFileDialogs beforehand, and message texts pile up in Boxes.Texts, so tests clear
// that list before counting. Runners and option records outlive a single test, so the fixture
// saves or clears those it knows about. The RTF head below is left open: whoever appends a body
// must also append the closing brace.
const char* const DialogHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                               "{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}";

class PackageDialogsTest : public TDocxTest {
protected:
    // The base fixture comes first, then the services and the control framework, because the test
    // bodies create forms and documents straight away.
    void SetUp() override
    {
        TDocxTest::SetUp();
        editing::InstallDefaultServices();
        platform::InitControlFramework();
        // Makes the screen's text height equal to the one the layouts were drawn for, so sizes do
        // not depend on the machine that runs the tests.
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        // Remembered metadata would otherwise fill the fields of the next test's dialog, for
        // example publisher and rights.
        platform::GetOptionsHolder().EbookMeta.Clear();
        // AcceptRun gives a reference to a shared function object. The tests overwrite it with
        // lambdas that capture their locals by reference, so the earlier value is kept here and
        // put back in TearDown, once those locals are gone.
        m_savedEbookRunner = dialogruns::AcceptRun<packages::TEbookForm>();
        m_savedWebRunner = dialogruns::AcceptRun<packages::TSaveAsWebForm>();
    }
    void TearDown() override
    {
        // The documents go before the base fixture is torn down and while the window factory
        // member still exists.
        for (TDoc* doc : m_windowed)
            DestroyDocument(doc);
        m_windowed.clear();
        dialogruns::AcceptRun<packages::TEbookForm>() = m_savedEbookRunner;
        dialogruns::AcceptRun<packages::TSaveAsWebForm>() = m_savedWebRunner;
        platform::GetOptionsHolder().EbookMeta.Clear();
        TDocxTest::TearDown();
    }
    // Looks a control up by its layout name. T must be the control's class or a base of it: a
    // wrong type gives null just as an unknown name does, and the failure prints the name.
    template <typename T> static T& Item(platform::TForm& form, const char* name)
    {
        auto* control = dynamic_cast<T*>(form.FindComponent(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    static void SetText(platform::TForm& form, const char* name, std::u16string_view text)
    {
        Item<platform::TEdit>(form, name).SetWideCaption(text);
    }
    /// A document with a window (so that its edits can be undone) saved under a name of the
    /// test's folder.
    TDoc* Document(const std::string& body, const std::u16string& name)
    {
        // The loading options receive a raw pointer into this string, so the text is stored in the
        // fixture instead of in a local.
        const std::string& rtf = m_rtf.emplace_back(std::string(DialogHead) + body + "}");
        TDoc* doc = CreateDocWithWindow();
        // Registered before loading, so that a document whose RTF is refused is destroyed in
        // TearDown as well.
        m_windowed.push_back(doc);
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        if (!files::LoadDocument(*doc, options)) {
            ADD_FAILURE() << rtf;
            return nullptr;
        }
        // Loading from memory gives no file name. The dialogs derive defaults from it: "livre.cvd"
        // becomes the title "livre" when the RTF has no title of its own.
        doc->FileName = Folder() + name;
        return doc;
    }
    // Writes a black square PNG and returns its path. The string is built from an iterator pair,
    // so zero bytes inside the PNG do not cut it short.
    std::u16string PngFile(const std::string& name, int32_t size)
    {
        const std::vector<uint8_t> png = files::BlackPng(size, size);
        return WriteFile(name, std::string(png.begin(), png.end()));
    }
    // Finds the bookmark by kind and exact name. The pointer belongs to the document's field list
    // and must be looked up again after an undo or any other edit that may remove the field.
    static const TField* CoverBookmark(TDoc& doc)
    {
        for (const auto& field : doc.Fields().All())
            if (field->Kind == ObjectKind::Bookmark && field->Text == u"_ebook_cover")
                return field.get();
        return nullptr;
    }
    // Paragraph content mixes characters of varying byte length with codes of CodeBytes each. The
    // walk moves by whole items, because stepping byte by byte could take the middle of one for
    // the start of a code.
    static bool HasInlineShape(TDoc& doc, int32_t paragraph)
    {
        const host::TMemory& content = doc.Paragraph(paragraph)->Content();
        // A code needs CodeBytes bytes, so a shorter tail can hold none and the loop may stop
        // there. This bound also keeps the reads of a code inside the content.
        for (size_t at = 0; at + CodeBytes <= content.Size();) {
            if (!IsCodeAt(content.Data() + at)) {
                at += CharRunBytes(content.Data(), at, content.Size());
                continue;
            }
            if (CodeTypeAt(content.Data() + at) == CodeType::InlineShape)
                return true;
            at += CodeBytes;
        }
        return false;
    }

private:
    // Being a member, it is there before SetUp and until after TearDown, which covers the whole
    // life of the windowed documents.
    model::TFakeWindowFactory m_windows;
    std::vector<TDoc*> m_windowed;
    // A deque, because adding a string at the end leaves the earlier ones where they are. A vector
    // could move them and invalidate the pointers given to the loader.
    std::deque<std::string> m_rtf;
    std::function<bool(TEbookForm&)> m_savedEbookRunner;
    std::function<bool(TSaveAsWebForm&)> m_savedWebRunner;
};

} // namespace

TEST_F(PackageDialogsTest, TheEbookDialogChecksTitleAndDate)
{
    TDoc* doc = Document("\\pard texte\\par", u"livre.cvd");
    ASSERT_TRUE(doc);
    TEbookForm form(nullptr);
    ASSERT_TRUE(form.LayoutStatus.IsOk());
    form.Init(*doc);
    // The RTF has no title, so the field falls back on the file name without its extension.
    EXPECT_EQ(Item<platform::TEdit>(form, "TitleEdt").GetWideCaption(), u"livre");
    EXPECT_EQ(form.GetWideCaption(), u"Enregistrer comme eBook");
    ASSERT_NE(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok), nullptr);
    EXPECT_EQ(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok)->GetWideCaption(), u"Enregistrer");

    struct TCase {
        std::u16string Title, Date;
        bool Accepted;
        const char* Message;
    };
    // A year, a year with month and an empty date pass. "2005-13" has the right shape but no such
    // month, and "31-07-2012" puts the day first. Message is the expected beginning of the text,
    // or null where no message may appear.
    const TCase cases[] = {
        {u"Livre", u"1995", true, nullptr},
        {u"Livre", u"2005-05", true, nullptr},
        {u"Livre", u"", true, nullptr},
        {u"Livre", u"2005-13", false, "La date de publication doit suivre"},
        {u"Livre", u"31-07-2012", false, "La date de publication doit suivre"},
        {u"", u"1995", false, "Cette valeur ne peut pas être vide"},
    };
    for (const TCase& test : cases) {
        Boxes.Texts.clear();
        SetText(form, "TitleEdt", test.Title);
        SetText(form, "DateEdt", test.Date);
        EXPECT_EQ(form.CheckValues(), test.Accepted) << host::Utf16ToUtf8(test.Date);
        if (test.Message) {
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            // rfind with position 0 can match only at the start, so this is a prefix test; the
            // rest of the message is left open.
            EXPECT_EQ(Boxes.Texts[0].rfind(test.Message, 0), 0u) << Boxes.Texts[0];
        } else {
            EXPECT_TRUE(Boxes.Texts.empty());
        }
    }
    // OK keeps the dialog open on a refused value.
    SetText(form, "DateEdt", u"2005-13");
    // The result is set to Ok first, so that None afterwards proves the click handler took it
    // back. The last case also left the title empty, so two values are refusable at this point.
    form.SetModalResult(platform::ModalResult::Ok);
    form.DlgButtonClick(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok));
    EXPECT_EQ(form.ModalResult(), platform::ModalResult::None);
}

TEST_F(PackageDialogsTest, CancelPutsTheOptionsBackAndOkKeepsThem)
{
    TDoc* doc = Document("\\pard texte\\par", u"livre.cvd");
    ASSERT_TRUE(doc);
    files::TFakeFileDialogs dialogs;
    // The dialog writes into these shared records while it is open, so Cancel is judged against
    // copies taken before the command runs.
    const uint32_t loadSave = platform::LoadSaveOptions().Flags;
    const uint32_t on = platform::GeneralOptions().FlagsDOn;
    // Both runs make the same changes, one ending in Cancel and one in OK, so any difference
    // afterwards comes from the answer alone. The combo box handler is called by hand after the
    // index is set, and the buttons are checked only then. Entry 2 is the one that ends up as
    // TEbookFonts::Embedded.
    auto change = [](TEbookForm& form) {
        Item<platform::TCheckBox>(form, "MargChkBx").SetChecked(true);
        Item<platform::TCheckBox>(form, "Limit300ChkBx").SetChecked(false);
        auto& fonts = Item<platform::TComboBox>(form, "FntCmbBx");
        fonts.SetItemIndex(2);
        form.ControlChange(&fonts);
        EXPECT_TRUE(Item<platform::TButton>(form, "EmbedExBtn").Visible());
        EXPECT_TRUE(Item<platform::TButton>(form, "MargSetupBtn").Enabled());
    };
    dialogruns::AcceptRun<packages::TEbookForm>() = [&](TEbookForm& form) {
        EXPECT_FALSE(Item<platform::TButton>(form, "EmbedExBtn").Visible());
        EXPECT_FALSE(Item<platform::TButton>(form, "MargSetupBtn").Enabled());
        change(form);
        // The dialog changes the live options at once.
        EXPECT_TRUE(EbookOptionsFromRecords().PageMargins);
        return false;
    };
    dialogs.SaveAnswers.emplace_back(Folder() + u"livre.epub", 0);
    EXPECT_FALSE(SaveDocumentAsEbook(*doc));
    EXPECT_EQ(platform::LoadSaveOptions().Flags, loadSave);
    EXPECT_EQ(platform::GeneralOptions().FlagsDOn, on);
    // Compared with a fixed 1 and not with a saved copy, so the test relies on the font setting
    // being 1 when it starts. The dialog had moved the choice to entry 2.
    EXPECT_EQ(platform::LoadSaveOptions().EbookFntSave, 1);
    EXPECT_FALSE(std::filesystem::exists(host::Utf16ToUtf8(Folder() + u"livre.epub")));

    dialogruns::AcceptRun<packages::TEbookForm>() = [&](TEbookForm& form) {
        change(form);
        return true;
    };
    dialogs.SaveAnswers.emplace_back(Folder() + u"livre.epub", 0);
    EXPECT_TRUE(SaveDocumentAsEbook(*doc));
    // Read from the records after the command has returned, which shows that OK left the dialog's
    // changes in place.
    const TEbookOptions kept = EbookOptionsFromRecords();
    EXPECT_TRUE(kept.PageMargins);
    EXPECT_FALSE(kept.Limit300);
    EXPECT_EQ(kept.FontMode, packages::TEbookFonts::Embedded);
    EXPECT_TRUE(std::filesystem::exists(host::Utf16ToUtf8(Folder() + u"livre.epub")));
}

TEST_F(PackageDialogsTest, ANewBookTakesPublisherAndRightsOfTheLastOne)
{
    TDoc* first = Document("{\\info{\\title Premier}{\\subject Sujet}}\\pard texte\\par", u"premier.cvd");
    TDoc* second = Document("\\pard autre\\par", u"second.cvd");
    ASSERT_TRUE(first && second);
    files::TFakeFileDialogs dialogs;
    // The second document must have no metadata of its own. Only then does a filled publisher
    // field show that the value came from the book saved last.
    dialogs.SaveAnswers.emplace_back(Folder() + u"premier.epub", 0);
    dialogruns::AcceptRun<packages::TEbookForm>() = [&](TEbookForm& form) {
        EXPECT_EQ(Item<platform::TEdit>(form, "SubjectEdt").GetWideCaption(), u"Sujet");
        SetText(form, "PubEdt", u"Éditions du Lac");
        SetText(form, "RightsEdt", u"Tous droits réservés");
        SetText(form, "PriceEdt", u"2,99 euros");
        return true;
    };
    ASSERT_TRUE(SaveDocumentAsEbook(*first));
    // The last saved book is remembered by its file name, which is how the next new book finds the
    // publisher and rights to take over.
    EXPECT_EQ(platform::LoadSaveOptions().EbookLastSavedDoc, first->FileName);

    TEbookForm form(nullptr);
    form.Init(*second);
    EXPECT_EQ(Item<platform::TEdit>(form, "TitleEdt").GetWideCaption(), u"second");
    EXPECT_EQ(Item<platform::TEdit>(form, "PubEdt").GetWideCaption(), u"Éditions du Lac");
    EXPECT_EQ(Item<platform::TEdit>(form, "RightsEdt").GetWideCaption(), u"Tous droits réservés");
    // Price and subject describe one book and are not carried over, although the first book has
    // both: the price was typed, the subject came from its RTF.
    EXPECT_EQ(Item<platform::TEdit>(form, "PriceEdt").GetWideCaption(), u"");
    EXPECT_EQ(Item<platform::TEdit>(form, "SubjectEdt").GetWideCaption(), u"");

    // The first document finds its own metadata again, every field of it.
    TEbookForm again(nullptr);
    again.Init(*first);
    EXPECT_EQ(Item<platform::TEdit>(again, "PriceEdt").GetWideCaption(), u"2,99 euros");
    EXPECT_EQ(Item<platform::TEdit>(again, "TitleEdt").GetWideCaption(), u"Premier");
}

TEST_F(PackageDialogsTest, ACoverFileGoesCentredIntoANewFirstParagraphAsOneUndoStep)
{
    // The first paragraph is a right-aligned heading on purpose. If the inserted paragraph took
    // over its format, the checks for centring and style 0 below would fail.
    TDoc* doc = Document("\\pard\\qr\\s1 Titre\\par\\pard texte\\par", u"livre.cvd");
    ASSERT_TRUE(doc);
    const std::u16string cover = PngFile("couverture.png", 300);
    const int32_t paragraphs = doc->ParagraphCount();
    TEbookForm form(nullptr);
    form.Init(*doc);
    // Stands in for the picture file dialog: SelectCover gets this path when the asking item is
    // picked.
    form.AskPictureFile = [&] {
        return cover;
    };
    // No candidates: "Aucun(e)", then the item that asks for a file.
    ASSERT_EQ(form.CoverEntries().size(), 1u);
    // The asking item has the index that equals the number of entries, here 1 with "Aucun(e)"
    // alone at 0. The picked file then becomes entry 1 itself and is selected.
    form.SelectCover(1);
    ASSERT_EQ(form.CoverEntries().size(), 2u);
    EXPECT_EQ(Item<platform::TComboBox>(form, "CoverCmbBx").ItemIndex(), 1);
    EXPECT_TRUE(form.CheckValues());
    // The result tells whether the document was changed: true here, false when the same choice is
    // applied again below.
    EXPECT_TRUE(form.ApplyCoverChoice());

    ASSERT_EQ(doc->ParagraphCount(), paragraphs + 1);
    EXPECT_TRUE(HasInlineShape(*doc, 0));
    EXPECT_EQ(doc->Paragraph(0)->Format().Alignment, ParAlign::Center);
    EXPECT_EQ(doc->Paragraph(0)->Format().Style, 0);
    EXPECT_EQ(files::ParagraphText(*doc, 1), u"Titre");
    EXPECT_EQ(doc->Paragraph(1)->Format().Alignment, ParAlign::Right);
    const TField* bookmark = CoverBookmark(*doc);
    ASSERT_NE(bookmark, nullptr);
    // The export takes the inserted picture as the cover.
    const std::vector<TAvailableCover> candidates = CollectCoverCandidates(*doc);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_TRUE(candidates[0].Chosen);
    EXPECT_EQ(candidates[0].Paragraph, 0);
    // The same choice again changes nothing.
    EXPECT_FALSE(form.ApplyCoverChoice());

    // A single undo has to remove paragraph, picture and bookmark together. Had they been recorded
    // as separate steps, one of the three checks below would fail.
    editing::UndoLast(*doc);
    EXPECT_EQ(doc->ParagraphCount(), paragraphs);
    EXPECT_EQ(files::ParagraphText(*doc, 0), u"Titre");
    EXPECT_EQ(CoverBookmark(*doc), nullptr);
}

TEST_F(PackageDialogsTest, CoverThumbnailsAreThePicturesScaledIntoSquaresOfTheItemHeight)
{
    const std::string png = files::HexText(files::BlackPng(300, 300));
    TDoc* doc = Document("\\pard {\\pict\\pngblip\\picw300\\pich300 " + png + "}\\par\\pard texte\\par",
                         u"livre.cvd");
    ASSERT_TRUE(doc);
    const host::TColorRef window = host::GetSysColor(host::syscolor::Window);
    // A system colour holds red in its low byte, a bitmap pixel holds blue there, so the two are
    // swapped: 0x112233 becomes 0x332211.
    const uint32_t background = (window & 0xFF) << 16 | (window & 0xFF00) | (window >> 16 & 0xFF);
    // The test pictures are black. With a black window colour the pixel checks could not tell
    // picture from border.
    ASSERT_NE(background, 0u);

    // A wide picture: 58 × 29 in the middle of a 62 × 62 square of the window colour.
    const std::vector<uint8_t> wide = files::BlackPng(300, 150);
    const std::u16string wideFile = WriteFile("large.png", std::string(wide.begin(), wide.end()));
    TShape* shape = editing::CreateShapeFromPictureFile(*doc, wideFile, editing::DetectPictureKind,
                                                        editing::PictureFileOption::NoMessage);
    ASSERT_NE(shape, nullptr);
    const std::shared_ptr<graphics::TBitmap> thumbnail = MakeCoverThumbnail(*shape, 62);
    // Removed again so that the dialog below finds only the document's own picture as a candidate.
    // The pixels are read after this, so the thumbnail must not depend on the shape.
    doc->Shapes().DeleteShape(shape);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->Width(), 62);
    EXPECT_EQ(thumbnail->Height(), 62);
    auto pixel = [&](int32_t x, int32_t y) {
        // The mask drops the top byte, leaving only the three colour bytes to compare.
        return thumbnail->ScanLine(y)[x] & 0xFFFFFF;
    };
    // With 58 × 29 in 62 × 62 the side margins are 2 and those above and below about 16. So x = 4
    // and 57 and y = 20 lie in the picture, while x = 0 and y = 8 and 54 lie in the border.
    EXPECT_EQ(pixel(31, 31), 0u);
    EXPECT_EQ(pixel(4, 31), 0u);
    EXPECT_EQ(pixel(57, 20), 0u);
    EXPECT_EQ(pixel(0, 31), background);
    EXPECT_EQ(pixel(31, 8), background);
    EXPECT_EQ(pixel(31, 54), background);

    // The dialog's entries: none for "Aucun(e)", a square for the document's picture and for a file.
    TEbookForm form(nullptr);
    form.Init(*doc);
    ASSERT_EQ(form.CoverEntries().size(), 2u);
    EXPECT_FALSE(form.CoverEntries()[0].Thumbnail);
    ASSERT_TRUE(form.CoverEntries()[1].Thumbnail);
    const int32_t side = form.CoverEntries()[1].Thumbnail->Width();
    EXPECT_EQ(form.CoverEntries()[1].Thumbnail->Height(), side);
    EXPECT_EQ(Item<platform::TComboBox>(form, "CoverCmbBx").ItemHeight(), side);
    form.AskPictureFile = [&] {
        return wideFile;
    };
    // "Aucun(e)" is entry 0 and the document's picture entry 1, so 2 is the item that asks for a
    // file.
    form.SelectCover(2);
    ASSERT_EQ(form.CoverEntries().size(), 3u);
    ASSERT_TRUE(form.CoverEntries()[2].Thumbnail);
    EXPECT_EQ(form.CoverEntries()[2].Thumbnail->Width(), side);
}

TEST_F(PackageDialogsTest, NoCoverStoresAnEmptyBookmarkAndAMissingFileIsRefused)
{
    const std::string png = files::HexText(files::BlackPng(300, 300));
    TDoc* doc = Document("\\pard {\\pict\\pngblip\\picw300\\pich300 " + png + "}\\par\\pard texte\\par",
                         u"livre.cvd");
    ASSERT_TRUE(doc);
    TEbookForm form(nullptr);
    form.Init(*doc);
    // A large first picture is the cover unless told otherwise.
    ASSERT_EQ(form.CoverEntries().size(), 2u);
    EXPECT_EQ(form.ChosenEntry(), 1);
    form.SelectCover(0);
    EXPECT_TRUE(form.ApplyCoverChoice());
    const TField* bookmark = CoverBookmark(*doc);
    ASSERT_NE(bookmark, nullptr);
    // Start and end coincide, so the bookmark covers no picture. It is still stored, because a
    // document with no bookmark at all gets its large first picture as the cover.
    EXPECT_EQ(bookmark->Start.Paragraph, bookmark->End.Paragraph);
    EXPECT_EQ(bookmark->Start.Offset, bookmark->End.Offset);
    for (const TAvailableCover& candidate : CollectCoverCandidates(*doc))
        EXPECT_FALSE(candidate.Chosen);

    // A picture file that went away before OK.
    const std::u16string cover = PngFile("parti.png", 300);
    form.AskPictureFile = [&] {
        return cover;
    };
    form.SelectCover(int32_t(form.CoverEntries().size()));
    // Deleted after it was picked, so the entry exists and only a fresh look at the disk in
    // CheckValues can notice the loss.
    std::filesystem::remove(host::Utf16ToUtf8(cover));
    Boxes.Texts.clear();
    EXPECT_FALSE(form.CheckValues());
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("parti.png"), std::string::npos);
}

TEST_F(PackageDialogsTest, TheCoverBookmarkIsReadWhereItIsNow)
{
    const std::string png = files::HexText(files::BlackPng(300, 300));
    TDoc* doc = Document("\\pard un\\par\\pard deux\\par\\pard {\\*\\bkmkstart _ebook_cover}{\\pict\\pngblip"
                         "\\picw300\\pich300 " +
                             png + "}{\\*\\bkmkend _ebook_cover}\\par",
                         u"livre.cvd");
    ASSERT_TRUE(doc);
    ASSERT_EQ(CollectCoverCandidates(*doc).size(), 1u);
    EXPECT_TRUE(CollectCoverCandidates(*doc)[0].Chosen);
    // Two paragraphs joined before the picture: the bookmark moves with it.
    doc->Select().SetSelection(0, 2, 0, 2, 0);
    editing::actions::JoinParagraphs(*doc, {0, 1});
    // Collected afresh, since a list from before the edit would still hold the old index: the
    // picture was in paragraph 2, and joining 0 and 1 moves it to 1.
    const std::vector<TAvailableCover> candidates = CollectCoverCandidates(*doc);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].Paragraph, 1);
    EXPECT_TRUE(candidates[0].Chosen);
}

TEST_F(PackageDialogsTest, MarginsAndEmbeddingExceptions)
{
    TEbookOptions options;
    // The order is left, right, top, bottom: the third value shows up in TopEdt, and edits to left
    // and right come back in the first two. Values are stored with a decimal point but shown and
    // typed with a comma.
    options.Margins = {"0.5", "1", "2.25", "0"};
    options.MarginUnit = 3;
    TEbookPgMargForm margins(nullptr);
    ASSERT_TRUE(margins.LayoutStatus.IsOk());
    margins.Init(options);
    EXPECT_EQ(Item<platform::TComboBox>(margins, "UnitCmbBx").Items().Count(), 6);
    EXPECT_EQ(Item<platform::TComboBox>(margins, "UnitCmbBx").ItemIndex(), 3);
    EXPECT_EQ(Item<platform::TEdit>(margins, "TopEdt").GetWideCaption(), u"2,25");
    SetText(margins, "LeftEdt", u"1,5");
    // A negative margin is refused with the same check as text that is no number. LeftEdt is valid
    // by now, so the refusal is due to RightEdt.
    SetText(margins, "RightEdt", u"-1");
    Boxes.Texts.clear();
    EXPECT_FALSE(margins.CheckMargins());
    EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{"Le nombre spécifié n'est pas valide."}));
    SetText(margins, "RightEdt", u"abc");
    EXPECT_FALSE(margins.CheckMargins());
    SetText(margins, "RightEdt", u"3");
    EXPECT_TRUE(margins.CheckMargins());
    margins.Store(options);
    EXPECT_EQ(options.Margins, (std::array<std::string, 4>{"1.5", "3", "2.25", "0"}));

    TEbookEmbedForm embed(nullptr);
    ASSERT_TRUE(embed.LayoutStatus.IsOk());
    // The list joins the document's fonts with the earlier exceptions, which are separated by
    // "||". DejaVu Sans is in both and appears once, giving three sorted rows: Ancienne, DejaVu
    // Sans, Liberation Serif. An exception whose font is no longer used stays listed and checked.
    embed.Init({u"Liberation Serif", u"DejaVu Sans"}, u"Ancienne||DejaVu Sans");
    auto& list = Item<platform::TCheckListBox>(embed, "LstBx");
    ASSERT_EQ(list.Items().Count(), 3);
    EXPECT_EQ(list.Items().GetW(0), u"Ancienne");
    EXPECT_EQ(embed.Exceptions(), u"Ancienne||DejaVu Sans");
    // Checking row 2 and unchecking row 0 leaves rows 1 and 2, and the result follows the order of
    // the list.
    list.SetChecked(2, platform::TCheckListBox::Checked);
    list.SetChecked(0, platform::TCheckListBox::Unchecked);
    EXPECT_EQ(embed.Exceptions(), u"DejaVu Sans||Liberation Serif");
}

TEST_F(PackageDialogsTest, TheWebDialogKeepsOrPutsBackTheDocumentsInformation)
{
    TDoc* doc =
        Document("{\\info{\\title Mon titre}{\\author Victor Hugo}{\\keywords cl\\'e}}\\pard texte\\par",
                 u"rapport.cvd");
    ASSERT_TRUE(doc);
    files::TFakeFileDialogs dialogs;
    // A copy of the whole record, because the dialog may change the live one before Cancel.
    const platform::TSaveAsWebOptions before = platform::SaveAsWebOptions();
    dialogruns::AcceptRun<packages::TSaveAsWebForm>() = [&](TSaveAsWebForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        EXPECT_EQ(Item<platform::TEdit>(form, "TitleEdt").GetWideCaption(), u"Mon titre");
        EXPECT_EQ(Item<platform::TEdit>(form, "AuthorEdt").GetWideCaption(), u"Victor Hugo");
        EXPECT_EQ(Item<platform::TEdit>(form, "PictEdit").GetWideCaption(), u"Aucun(e)");
        EXPECT_FALSE(Item<platform::TButton>(form, "ClearPictBtn").Enabled());
        SetText(form, "TitleEdt", u"Autre titre");
        Item<platform::TCheckBox>(form, "SepFldrChkBx").SetChecked(false);
        auto& colors = Item<platform::TComboBox>(form, "BkColorCmbBx");
        colors.SetItemIndex(2);
        form.BkColorCmbBxChange();
        // The values are valid, so what is put back below is due to Cancel and not to a refusal.
        EXPECT_TRUE(form.Validate());
        return false;
    };
    dialogs.SaveAnswers.emplace_back(Folder() + u"page.htm", 0);
    EXPECT_FALSE(SaveAsWebPageCommand(*doc));
    EXPECT_FALSE(doc->WebInfo.IsSet());
    EXPECT_EQ(platform::SaveAsWebOptions().SepFldr, before.SepFldr);
    EXPECT_EQ(platform::SaveAsWebOptions().BkClr, before.BkClr);
    EXPECT_FALSE(std::filesystem::exists(host::Utf16ToUtf8(Folder() + u"page.htm")));

    // No file is ever written under this name, which is what makes Validate refuse the background
    // picture.
    const std::u16string missing = Folder() + u"fond.png";
    dialogruns::AcceptRun<packages::TSaveAsWebForm>() = [&](TSaveAsWebForm& form) {
        SetText(form, "TitleEdt", u"Autre titre");
        form.Options.BackgroundPicture = missing;
        form.RefreshControls();
        EXPECT_TRUE(Item<platform::TButton>(form, "ClearPictBtn").Enabled());
        Boxes.Texts.clear();
        EXPECT_FALSE(form.Validate());
        EXPECT_EQ(Boxes.Texts.size(), 1u);
        // Clearing the picture removes the reason for the refusal, so the save button can now
        // close the form. Its own modal result is returned, which lets the form decide between OK
        // and Cancel.
        form.ClearPictBtnClick();
        Item<platform::TCheckBox>(form, "SepFldrChkBx").SetChecked(false);
        form.SaveBtnClick();
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    dialogs.SaveAnswers.emplace_back(Folder() + u"page.htm", 0);
    EXPECT_TRUE(SaveAsWebPageCommand(*doc));
    EXPECT_EQ(doc->WebInfo.Title, u"Autre titre");
    EXPECT_FALSE(platform::SaveAsWebOptions().SepFldr);
    const std::string page = files::ReadBytes(host::Utf16ToUtf8(Folder() + u"page.htm"));
    EXPECT_NE(page.find("<title>Autre titre</title>"), std::string::npos);
    EXPECT_NE(page.find("texte"), std::string::npos);
}

TEST_F(PackageDialogsTest, TheCommandsAskForTheFileAndWriteThere)
{
    TDoc* doc = LoadRtf(std::string(DialogHead) +
                        "{\\info{\\title Mon titre}{\\author Victor Hugo}}\\pard texte\\par}");
    ASSERT_TRUE(doc);
    doc->FileName = Folder() + u"/rapport.cvd";
    files::TFakeFileDialogs dialogs;
    dialogruns::AcceptRun<packages::TEbookForm>() = [](TEbookForm&) {
        return true;
    };
    dialogruns::AcceptRun<packages::TSaveAsWebForm>() = [](TSaveAsWebForm&) {
        return true;
    };
    // Cancelled: nothing is written, nothing is started.
    EXPECT_FALSE(SaveDocumentAsEbook(*doc));
    // No answer has been queued yet, and the fake file dialog treats that as Cancel. Both runners
    // would accept, so the file dialog alone stops the commands.
    EXPECT_FALSE(SaveAsWebPageCommand(*doc));

    // PATH is pointed at the test's folder so that no installed converter can be found. The old
    // value is copied first, because setenv may invalidate the pointer from getenv, and it is put
    // back before the first ASSERT that could leave the test early.
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    ::setenv("PATH", host::Utf16ToUtf8(Folder()).c_str(), 1);
    dialogs.SaveAnswers.emplace_back(Folder() + u"/livre.epub", 0);
    dialogs.SaveAnswers.emplace_back(Folder() + u"/page.htm", 0);
    Boxes.Texts.clear();
    EXPECT_TRUE(SaveDocumentAsEbook(*doc));
    EXPECT_TRUE(SaveAsWebPageCommand(*doc));
    ::setenv("PATH", saved.c_str(), 1);
    // Two cancelled requests and two answered ones, alternating between e-book and web page. The
    // e-book command proposes a full path beside the document, the web command only a bare file
    // name.
    ASSERT_EQ(dialogs.SaveRequests.size(), 4u);
    EXPECT_EQ(dialogs.SaveRequests[0].FileName, Folder() + u"/rapport.epub");
    EXPECT_EQ(dialogs.SaveRequests[1].FileName, u"rapport.htm");
    // Without the converter the user learns which package provides it.
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("calibre"), std::string::npos);
    const auto parts = PartsOf(files::ReadBytes(host::Utf16ToUtf8(Folder() + u"/livre.epub")));
    EXPECT_NE(parts.at("Ops/content.opf").find("<dc:title>Mon titre</dc:title>"), std::string::npos);
    // The sorting form of the author puts the last name first: "Victor Hugo" becomes "Hugo,
    // Victor".
    EXPECT_NE(parts.at("Ops/content.opf").find("opf:file-as=\"Hugo, Victor\""), std::string::npos);
    EXPECT_NE(files::ReadBytes(host::Utf16ToUtf8(Folder() + u"/page.htm")).find("texte"), std::string::npos);

    const TSaveDocAsEbookOptions metadata = DefaultEbookMetadata(*doc);
    // Only the length is checked: ten characters, as a date with year, month and day takes.
    EXPECT_EQ(metadata[TSaveDocAsEbookOptions::Date].size(), 10u);
    doc->Properties.Title.clear();
    EXPECT_EQ(DefaultEbookMetadata(*doc)[TSaveDocAsEbookOptions::Title], u"rapport");
}

TEST_F(PackageDialogsTest, AWebPageNumbersNotesOnAndShowsCollapsedTextLeavingTheDocumentAlone)
{
    // Both sections ask for their footnotes to restart and each has one note, so following the
    // document's own numbering would give 1 twice.
    TDoc* doc = Document(
        "\\sftnrestart\\pard\\s1\\outlinelevel0 Titre\\par\\pard cach\\'e9"
        "{\\super\\chftn{\\footnote\\pard {\\super\\chftn} premi\\'e8re}}\\par"
        "\\sect\\sftnrestart\\pard suite{\\super\\chftn{\\footnote\\pard {\\super\\chftn} seconde}}\\par",
        u"notes.cvd");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->Sections().Count(), 2);
    // The flag is set directly on the format, not through an editing command, so the collapsed
    // ranges have to be marked stale before they are asked for.
    doc->Paragraph(0)->Format().Collapsed = 1;
    doc->SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
    // Makes sure that text really is hidden before the export; otherwise finding it in the page
    // would prove nothing.
    ASSERT_GT(doc->CollapsedRanges(), 0);
    TSaveAsWebOptions options;
    options.SeparateFolder = false;
    ASSERT_TRUE(SaveWebPage(*doc, Folder() + u"notes.htm", options).IsOk());
    const std::string page = files::ReadBytes(host::Utf16ToUtf8(Folder() + u"notes.htm"));
    // The text under the collapsed heading is written.
    EXPECT_NE(page.find("cach\xc3\xa9"), std::string::npos);
    // The second section's note goes on from the first: 1, then 2.
    const size_t first = page.find("premi\xc3\xa8re"), second = page.find("seconde");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    // Looks for a 2 standing alone as the text of an element, which appears only if the second
    // note was numbered on from the first.
    EXPECT_NE(page.find(">2<"), std::string::npos) << page;
    // The document keeps its restarts and its collapsed heading.
    EXPECT_EQ(doc->Sections().At(0)->Footnotes.Restart, 1);
    EXPECT_EQ(doc->Sections().At(1)->Footnotes.Restart, 1);
    EXPECT_GT(doc->CollapsedRanges(), 0);
    EXPECT_TRUE(doc->IsParagraphHidden(1));
}
