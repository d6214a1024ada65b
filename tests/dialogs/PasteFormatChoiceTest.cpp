// "Collage spécial": which rows a clipboard's formats give and which is selected, the list following
// the clipboard while the dialog is open, OK only for what can be pasted, and the format remembered.

#include "dialogs/format/PasteFormatChoice.h"
#include "tests/support/DialogRuns.h"

#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "host/clipboard/Clipboard.h"
#include "platform/controls/TListBox.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace dialogs;
namespace ClipFormat = editing::ClipFormat;

// Keeps the row order, so a comparison checks the sequence as well as the content.
std::vector<std::u16string> Captions(const TPasteFormatChoice& choice)
{
    std::vector<std::u16string> captions;
    for (const TPasteFormatRow& row : choice.Rows)
        captions.emplace_back(row.Caption);
    return captions;
}

std::vector<int32_t> FormatsOf(const TPasteFormatChoice& choice)
{
    std::vector<int32_t> formats;
    for (const TPasteFormatRow& row : choice.Rows)
        formats.push_back(row.Format);
    return formats;
}

// The order in which the clipboard offers its formats must not matter; only the remembered format
// moves the selection away from the first row.
TEST(PasteSpecialTest, RowsFollowTheFixedOrderAndTheRememberedFormatIsSelected)
{
    struct TCase {
        const char* Name;
        std::vector<int32_t> Offered;
        // 0 means that no format is remembered yet.
        int32_t Remembered;
        std::vector<int32_t> Rows;
        // An index into Rows, or -1 when there is no row to select.
        int32_t Selected;
    };
    // HTML, RTF and text offered in that order still give text, RTF, HTML, and a remembered RTF
    // then selects row 1. The two image formats share one row: with both offered the Dib is used,
    // and a remembered Dib selects the row even when only a Bitmap is offered. A remembered format
    // that is not offered falls back to row 0.
    const TCase cases[] = {
        {"plain text alone", {ClipFormat::UnicodeText}, 0, {ClipFormat::UnicodeText}, 0},
        {"a copied selection, offered HTML first",
         {ClipFormat::Html, ClipFormat::RichText, ClipFormat::UnicodeText},
         0,
         {ClipFormat::UnicodeText, ClipFormat::RichText, ClipFormat::Html},
         0},
        {"remembered RTF offered",
         {ClipFormat::Html, ClipFormat::RichText, ClipFormat::UnicodeText},
         ClipFormat::RichText,
         {ClipFormat::UnicodeText, ClipFormat::RichText, ClipFormat::Html},
         1},
        {"remembered HTML not offered",
         {ClipFormat::UnicodeText},
         ClipFormat::Html,
         {ClipFormat::UnicodeText},
         0},
        {"a PNG alone", {ClipFormat::Bitmap}, 0, {ClipFormat::Bitmap}, 0},
        {"a BMP beside a PNG", {ClipFormat::Bitmap, ClipFormat::Dib}, 0, {ClipFormat::Dib}, 0},
        {"remembered BMP, a PNG offered",
         {ClipFormat::UnicodeText, ClipFormat::Bitmap},
         ClipFormat::Dib,
         {ClipFormat::UnicodeText, ClipFormat::Bitmap},
         1},
        {"files and their names",
         {ClipFormat::Files, ClipFormat::UnicodeText},
         ClipFormat::Files,
         {ClipFormat::UnicodeText, ClipFormat::Files},
         1},
        {"metafiles and private markers have no row",
         {ClipFormat::EnhMetafile, ClipFormat::MetafilePict, ClipFormat::ColumnBlock},
         0,
         {},
         -1},
        {"nothing", {}, ClipFormat::RichText, {}, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPasteFormatChoice choice = PasteFormatChoice(c.Offered, true, c.Remembered);
        EXPECT_EQ(FormatsOf(choice), c.Rows);
        EXPECT_EQ(choice.Selected, c.Selected);
    }
    // All five kinds are offered out of order, so the captions and the fixed order are checked
    // together.
    const TPasteFormatChoice all = PasteFormatChoice(
        {ClipFormat::Files, ClipFormat::Dib, ClipFormat::Html, ClipFormat::RichText, ClipFormat::UnicodeText},
        true, 0);
    EXPECT_EQ(Captions(all),
              (std::vector<std::u16string>{u"Texte sans mise en forme", u"Texte avec mise en forme (RTF)",
                                           u"HTML", u"Image Bitmap", u"Fichiers"}));
}

// Here the choice is made from clipboard content instead of a list of formats, so the recognition
// of the content types is covered too.
TEST(PasteSpecialTest, AClipboardIsReadForItsRowsAndWhetherItCanBePasted)
{
    struct TCase {
        const char* Name;
        std::vector<host::TClipboardItem> Items;
        std::vector<std::u16string> Rows;
        // False both for an empty clipboard and for one holding only types that give no row.
        bool CanPaste;
    };
    const TCase cases[] = {
        {"plain text", {{"text/plain;charset=utf-8", "abc"}}, {u"Texte sans mise en forme"}, true},
        {"a rich copy",
         {{"text/html", "<b>a</b>"}, {"text/rtf", "{\\rtf1 a}"}, {"text/plain;charset=utf-8", "a"}},
         {u"Texte sans mise en forme", u"Texte avec mise en forme (RTF)", u"HTML"},
         true},
        {"files", {{"text/uri-list", "file:///home/marie/a.txt\r\n"}}, {u"Fichiers"}, true},
        {"empty", {}, {}, false},
        {"nothing this program pastes", {{"application/x-other", "zz"}}, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        editing::TClipboardSnapshot clipboard(c.Items);
        // This overload finds out the offered formats from the clipboard itself; 0 again leaves
        // the first row selected.
        const TPasteFormatChoice choice = PasteFormatChoice(clipboard, 0);
        EXPECT_EQ(Captions(choice), c.Rows);
        EXPECT_EQ(choice.CanPaste, c.CanPaste);
    }
}

/// A clipboard whose content the test changes.
class TChangingClipboard final : public editing::TClipboardSnapshot {
public:
    // Counts successful opens only. Compared with Closed, it shows whether the dialog gives the
    // clipboard back after each reading.
    int32_t Opened = 0;
    int32_t Closed = 0;
    bool Unreadable = false;
    bool Open() override
    {
        // A refused open leaves the counter alone, since no Close() is expected for it.
        if (Unreadable)
            return false;
        ++Opened;
        return true;
    }
    void Close() override { ++Closed; }
};

/// The shell's side: keeps the listener the dialog sets, and tells it of a change on request.
class TFakeChanges final : public TClipboardChangeSource {
public:
    // An empty function removes the listener, which is how the test can see that the dialog has
    // let go.
    void SetClipboardListener(std::function<void()> listener) override { Listener = std::move(listener); }
    void Change(TChangingClipboard& clipboard, const std::vector<host::TClipboardItem>& items)
    {
        // The new content is put in place before the listener is called, because the listener
        // reads the clipboard at once.
        clipboard.Take(items);
        if (Listener)
            Listener();
    }
    std::function<void()> Listener;
};

// Installs the changing clipboard as the one the dialog reads and clears the remembered format
// around each test, as both are shared beyond a single dialog.
class PasteSpecialFormTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        editing::Services().Install(&Clipboard);
        RememberedPasteFormat() = 0;
    }
    void TearDown() override
    {
        dialogruns::AcceptRun<dialogs::TPasteSpecialForm>() = nullptr;
        RememberedPasteFormat() = 0;
        // Taken out before the fixture's member is destroyed, so the services do not keep a
        // pointer to it.
        editing::Services().Uninstall(&Clipboard);
        uitest::UiTest::TearDown();
    }
    static std::vector<std::u16string> ListRows(TPasteSpecialForm& form)
    {
        std::vector<std::u16string> rows;
        auto* list = form.Find<platform::TListBox>("LstBx");
        // A missing list gives no rows, and the comparison in the test then reports it.
        for (int32_t i = 0; list && i < list->Items().Count(); ++i)
            rows.push_back(list->Items().GetW(i));
        return rows;
    }
    // A missing OK button counts as disabled.
    static bool OkEnabled(TPasteSpecialForm& form)
    {
        auto* ok = form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok);
        return ok && ok->Enabled();
    }
    TChangingClipboard Clipboard;
    TFakeChanges Changes;
};

// A single open dialog sees its clipboard change four times: richer content, nothing, unreadable,
// readable again. The rows and the OK button must follow each time without reopening.
TEST_F(PasteSpecialFormTest, TheListFollowsTheClipboardAndOkPastesTheChosenFormat)
{
    Clipboard.Take({{"text/plain;charset=utf-8", "abc"}});
    dialogruns::AcceptRun<dialogs::TPasteSpecialForm>() = [this](TPasteSpecialForm& form) {
        EXPECT_TRUE(form.LayoutStatus.IsOk());
        auto* list = form.Find<platform::TListBox>("LstBx");
        EXPECT_NE(list, nullptr);
        if (!list)
            return false;
        EXPECT_EQ(form.GetWideCaption(), u"Collage spécial");
        EXPECT_EQ(ListRows(form), std::vector<std::u16string>{u"Texte sans mise en forme"});
        EXPECT_EQ(list->ItemIndex(), 0);
        EXPECT_TRUE(OkEnabled(form));

        // Something else copied while the dialog is open: the list follows at once.
        Changes.Change(
            Clipboard,
            {{"text/html", "<i>b</i>"}, {"text/rtf", "{\\rtf1 b}"}, {"text/plain;charset=utf-8", "b"}});
        EXPECT_EQ(ListRows(form), (std::vector<std::u16string>{u"Texte sans mise en forme",
                                                               u"Texte avec mise en forme (RTF)", u"HTML"}));
        // The plain text row was selected before the change and is still the first one.
        EXPECT_EQ(list->ItemIndex(), 0);
        // Each reading that opened the clipboard has closed it; one left open would keep other
        // programs from using it.
        EXPECT_EQ(Clipboard.Opened, Clipboard.Closed);

        // The clipboard emptied by another program: no rows, and OK refuses.
        Changes.Change(Clipboard, {});
        EXPECT_TRUE(ListRows(form).empty());
        EXPECT_FALSE(OkEnabled(form));
        // The handler is called directly although the button is disabled. A double-click on the
        // list is a second way to accept, so it has to refuse as well.
        form.DlgButtonClick(form.Buttons().ButtonCtl(platform::TDlgButtonKind::Ok));
        EXPECT_NE(form.ModalResult(), platform::ModalResult::Ok);
        form.LstBxDblClick(list);
        EXPECT_NE(form.ModalResult(), platform::ModalResult::Ok);

        // A clipboard that cannot be read offers nothing.
        Clipboard.Unreadable = true;
        Changes.Change(Clipboard, {{"text/plain;charset=utf-8", "d"}});
        // The content alone would give a text row; it is the failed open that leaves the list
        // empty.
        EXPECT_TRUE(ListRows(form).empty());
        EXPECT_FALSE(OkEnabled(form));
        Clipboard.Unreadable = false;

        Changes.Change(Clipboard, {{"text/rtf", "{\\rtf1 c}"}, {"text/plain;charset=utf-8", "c"}});
        EXPECT_TRUE(OkEnabled(form));
        // The rows are text and then RTF, so index 1 chooses RTF, and the double-click accepts it
        // as OK would.
        list->SetItemIndex(1);
        form.LstBxDblClick(list);
        return form.ModalResult() == platform::ModalResult::Ok;
    };
    int32_t format = 0;
    EXPECT_TRUE(ShowPasteSpecialDialog(format, &Changes));
    EXPECT_EQ(format, ClipFormat::RichText);
    // An accepted choice is both handed to the caller and remembered for the next time.
    EXPECT_EQ(RememberedPasteFormat(), ClipFormat::RichText);
    // The dialog stops listening once it is gone.
    EXPECT_FALSE(Changes.Listener);
}

TEST_F(PasteSpecialFormTest, TheRememberedFormatIsSelectedAndCancelKeepsIt)
{
    RememberedPasteFormat() = ClipFormat::Html;
    Clipboard.Take({{"text/html", "<i>b</i>"}, {"text/plain;charset=utf-8", "b"}});
    dialogruns::AcceptRun<dialogs::TPasteSpecialForm>() = [](TPasteSpecialForm& form) {
        // No RTF is offered here, so the rows are text and HTML, and the remembered HTML is at
        // index 1.
        EXPECT_EQ(form.Find<platform::TListBox>("LstBx")->ItemIndex(), 1);
        EXPECT_EQ(form.SelectedFormat(), ClipFormat::Html);
        // The selection is moved before cancelling, so the checks below show that neither the
        // caller's format nor the remembered one takes it over.
        form.Find<platform::TListBox>("LstBx")->SetItemIndex(0);
        return false;
    };
    int32_t format = 0;
    EXPECT_FALSE(ShowPasteSpecialDialog(format, &Changes));
    EXPECT_EQ(format, 0);
    EXPECT_EQ(RememberedPasteFormat(), ClipFormat::Html);
    EXPECT_FALSE(Changes.Listener);

    // Without a change source the dialog still runs on what the clipboard held when it opened.
    dialogruns::AcceptRun<dialogs::TPasteSpecialForm>() = [](TPasteSpecialForm& form) {
        form.Find<platform::TListBox>("LstBx")->SetItemIndex(0);
        return true;
    };
    // The format is still 0 from the cancelled run, so the value read next can only come from this
    // one. It also replaces the remembered HTML.
    EXPECT_TRUE(ShowPasteSpecialDialog(format, nullptr));
    EXPECT_EQ(format, ClipFormat::UnicodeText);
    EXPECT_EQ(RememberedPasteFormat(), ClipFormat::UnicodeText);
}

} // namespace
