// The document window as the documents make it: its controls and view, the cascade of new windows,
// the caret and the question on closing.

#include "DocWindowTestSupport.h"

#include <algorithm>

#include "docwindow/NoticeBar.h"
#include "docwindow/TRuler.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Caret.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "layout/DocLayout.h"
#include "layout/Caret.h"
#include "layout/ViewGeometry.h"
#include "platform/controls/TButton.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/settings/TOptionsHolder.h"

#include <algorithm>

namespace dwtest {
namespace {

using docwindow::TDocForm;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class TDocFormTest : public TDocWindowTest {};

TEST_F(TDocFormTest, EveryDocumentWithAWindowShowsInTheClientOfTheFrame)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    TDocForm& form = Form(doc);
    ASSERT_TRUE(form.HasWindow());
    // The document's window is a child of the frame's MDI client area, not of the frame itself.
    EXPECT_EQ(host::GetParent(form.Handle()), Frame->ClientWindow());
    EXPECT_EQ(Frame->GetActiveMDIChild(), &form);
    // The view lies right of the vertical ruler and below the horizontal one.
    EXPECT_EQ(form.ViewRect.Left, docwindow::TRuler::Thickness);
    EXPECT_EQ(form.ViewRect.Top, docwindow::TRuler::Thickness);
    EXPECT_GT(form.ViewWidth, 0);
    EXPECT_GT(form.ViewHeight, 0);
    host::THwnd owner{};
    host::TRect caret;
    // Gives both the window that owns the caret and the caret's rectangle. Neither means anything
    // if the call fails, hence the assertion before they are compared.
    ASSERT_TRUE(host::CaretRectangle(owner, caret));
    EXPECT_EQ(owner, form.Handle());
    EXPECT_TRUE(form.ViewRect.Contains({caret.Left, caret.Top}));
}

TEST_F(TDocFormTest, TheOptionsAndTheViewDecideWhichBarsAndRulersShow)
{
    struct TCase {
        const char* Name;
        uint8_t ScrollBars;
        model::TViewMode View;
        model::TZoomMode ZoomMode;
        bool Horizontal, Vertical, HorizontalRuler, VerticalRuler;
    };
    // One document serves all the cases, so each case has to set the options, the view and the
    // zoom anew; whatever it left out would carry over from the case before.
    model::TDoc& doc = Open(Rtf({"Un", "deux", "trois"}));
    TDocForm& form = Form(doc);
    // The table is built once the form exists because the last row reads the horizontal bar's
    // present state. That value only fills the field: the loop does not check the horizontal bar
    // in the draft view.
    const TCase cases[] = {
        {"both bars, a page wider than the view", 3, model::TViewMode::PageLayout, model::TZoomMode::None,
         true, true, true, true},
        {"vertical bar only", 2, model::TViewMode::PageLayout, model::TZoomMode::None, false, true, true,
         true},
        {"page width zoom", 3, model::TViewMode::PageLayout, model::TZoomMode::PageWidth, false, true, true,
         true},
        {"draft with partial layout", 3, model::TViewMode::DraftPartial, model::TZoomMode::None, true, true,
         true, false},
        {"draft wrapped to the window", 3, model::TViewMode::Draft, model::TZoomMode::None,
         form.HorizontalBar->Visible(), true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // As the rows show, 3 allows both bars and 2 the vertical one alone. Even an allowed
        // horizontal bar stays hidden when the page is zoomed to the width of the view.
        platform::GetOptionsHolder().ViewControls[0].ScrollBars = c.ScrollBars;
        doc.View().SetViewMode(c.View);
        // Without a zoom mode the zoom is fixed at 400, which makes the page wider than the view.
        // The mode is cleared first, so that the page width chosen by an earlier case no longer
        // applies.
        if (c.ZoomMode == model::TZoomMode::None) {
            doc.View().SetZoomMode(model::TZoomMode::None);
            doc.View().SetZoom(400);
        } else {
            layout::SetZoomMode(doc, c.ZoomMode);
        }
        // The pages are arranged in the new view and zoom before the controls are laid out, since
        // whether the horizontal bar is needed depends on how wide the pages have become.
        model::Services().View().ArrangePages(doc);
        form.LayoutControls();
        if (c.View != model::TViewMode::Draft) {
            EXPECT_EQ(form.HorizontalBar->Visible(), c.Horizontal);
        }
        EXPECT_EQ(form.VerticalBar->Visible(), c.Vertical);
        EXPECT_EQ(form.Ruler->Visible(), c.HorizontalRuler);
        EXPECT_EQ(form.VerRuler->Visible(), c.VerticalRuler);
        // The view is what the rulers and bars leave of the client area.
        const host::TRect client = form.GetClientRect();
        // The expected edges follow from the bars. With the vertical bar shown, the view ends one
        // bar thickness before the client's right edge; hidden, it reaches the edge. The bottom
        // uses the bar's actual state, so it holds for the draft view too.
        EXPECT_EQ(form.ViewRect.Right, client.Right - (c.Vertical ? form.VerticalBar->Thickness() : 0));
        EXPECT_EQ(form.ViewRect.Bottom,
                  client.Bottom - (form.HorizontalBar->Visible() ? form.HorizontalBar->Thickness() : 0));
    }
}

// The strip above the view tells once that the document links to web pictures, with its button
// to fetch them and one to close it; it takes its height from the view and gives it back. A
// layout that stopped short of the end is told the same way.
TEST_F(TDocFormTest, TheNoticeStripTellsOnceOfWebPicturesAndOfAStoppedLayout)
{
    // A port that refuses at once: the fetch fails without waiting for a network.
    const std::string web = Rtf({"Avant {\\field{\\*\\fldinst INCLUDEPICTURE \"https://127.0.0.1:1/p.png\"}"
                                 "{\\fldrslt }} Fin"});
    // An empty After means that the click takes the strip away. Otherwise it is the message that
    // replaces the first one, so the same field also gives the expected visibility.
    struct TCase {
        const char* Name;
        bool Fetch; // the strip's action, else its close button
        std::string After;
    };
    const TCase cases[] = {
        {"closed", false, ""},
        {"fetched, nothing came", true, "1 image(s) liée(s) n'ont pas pu être récupérée(s)."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open(web);
        TDocForm& form = Form(doc);
        // The strip shows up while messages are handled, so the queue is emptied before it is
        // looked at.
        Pump();
        docwindow::TNoticeBar& strip = *form.NoticeBar;
        ASSERT_TRUE(strip.Visible());
        EXPECT_EQ(strip.Notice(), docwindow::TNotice::WebPictures);
        EXPECT_EQ(strip.Message(), "Ce document contient des images liées à des adresses Internet.");
        EXPECT_TRUE(strip.ActionButton->Visible());
        EXPECT_EQ(strip.ActionButton->Caption(), "Récupérer les images");
        // The strip sits above the horizontal ruler, so the view starts below the height of both.
        EXPECT_EQ(form.ViewRect.Top, strip.BarHeight() + docwindow::TRuler::Thickness);
        (c.Fetch ? strip.ActionButton : strip.CloseButton)->Click();
        Pump();
        EXPECT_EQ(strip.Visible(), !c.After.empty());
        EXPECT_EQ(strip.Visible() ? strip.Message() : "", c.After);
        // After a failed fetch the strip stays to report the outcome. There is nothing more to
        // fetch, so the action button is gone and the close button is the one way out.
        if (strip.Visible()) {
            EXPECT_FALSE(strip.ActionButton->Visible());
            strip.CloseButton->Click();
            Pump();
        }
        EXPECT_FALSE(strip.Visible());
        EXPECT_EQ(form.ViewRect.Top, docwindow::TRuler::Thickness) << "the view has its height back";
        // Another paint gives the form a fresh occasion to tell the notice; the strip has to stay
        // closed although the document still holds its links.
        form.Invalidate();
        Pump();
        EXPECT_FALSE(strip.Visible()) << "told once";
    }

    model::TDoc& doc = Open(Rtf({"Un", "deux"}));
    TDocForm& form = Form(doc);
    Pump();
    EXPECT_FALSE(form.NoticeBar->Visible()) << "nothing to tell";
    // The stop is written straight into the layout, which spares the test a document that really
    // breaks off. The 3 comes back as the page number in the message.
    layout::DocLayout(doc).StoppedWithPages = 3;
    form.Invalidate();
    Pump();
    ASSERT_TRUE(form.NoticeBar->Visible());
    EXPECT_EQ(
        form.NoticeBar->Message(),
        "La mise en page de ce document s'arrête à la page 3 : la suite ne peut pas être mise en page.");
    EXPECT_FALSE(form.NoticeBar->ActionButton->Visible());
    form.NoticeBar->CloseButton->Click();
    // The layout still says that it stopped at 3 pages when this repaint comes, so a strip that
    // stays closed shows that the notice was remembered as told.
    form.Invalidate();
    Pump();
    EXPECT_FALSE(form.NoticeBar->Visible());
}

TEST_F(TDocFormTest, NewWindowsCascadeInsideTheClientAndStartOverAtItsEdge)
{
    host::TRect client;
    host::GetClientRect(Frame->ClientWindow(), client);
    const host::TNonClientMetrics metrics = host::SystemMetrics().NonClient();
    // Each window is shifted by one border and one caption height, which leaves the title of the
    // window beneath it in view.
    const int32_t step = metrics.BorderWidth + metrics.CaptionHeight;
    int32_t expected = 0;
    // The limit of 40 windows ends the test with a failure if the cascade does not wrap, instead
    // of opening windows for ever.
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        model::TDoc& doc = Open(Rtf({"x"}));
        host::TWindowPlacement placement;
        ASSERT_TRUE(host::GetWindowPlacement(Form(doc).Handle(), placement));
        // The first window takes offset 0, so the step is added from the second one on.
        if (i > 0)
            expected += step;
        // The offset starts over when fewer than about 200 pixels would remain in either
        // direction. With a step of 30 and a client 600 high and wider than that, the window at
        // 390 still fits (590), while the next at 420 gives 620 and goes back to 0.
        if (200 + expected >= client.Width() || 200 + expected >= client.Height())
            expected = 0;
        EXPECT_EQ(placement.NormalPosition.Left, expected + 6);
        EXPECT_EQ(placement.NormalPosition.Top, expected + 6);
        // Right and bottom do not move with the offset: the windows share these edges and get
        // smaller as the cascade goes on.
        EXPECT_EQ(placement.NormalPosition.Right, client.Width() - 12);
        EXPECT_EQ(placement.NormalPosition.Bottom, client.Height() - 12);
        // The first return to offset 0 is what the test waits for, and its position has been
        // checked by now.
        if (i > 0 && expected == 0)
            return;
    }
    ADD_FAILURE() << "the cascade never started over";
}

TEST_F(TDocFormTest, ClosingAModifiedDocumentKeepsItsWindowUnlessTheAnswerLetsItGo)
{
    struct TCase {
        const char* Name;
        platform::ModalResult Answer;
        bool Closes;
    };
    // Cancel keeps the window and No gives up the changes. Yes closes only if the save succeeds;
    // here it fails, and the window has to stay or the text would be lost.
    const TCase cases[] = {
        {"Annuler", platform::ModalResult::Cancel, false},
        {"Non", platform::ModalResult::No, true},
        {"Oui with a save that fails", platform::ModalResult::Yes, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        model::TDoc& doc = Open(Rtf({"Bonjour"}));
        // No ordinary file can be created under /proc, so the save fails whatever rights the test
        // runs with.
        doc.FileName = u"/proc/corvalen-cannot-write-here.rtf";
        // With the flag off, the document counts as one that already has its file, and the
        // modified flag is then what makes closing ask.
        doc.SetStateFlag(model::TStateFlag::NeverSaved, false);
        doc.SetModified(true);
        // The answer is set ahead because the question is asked and answered inside
        // FormCloseQuery.
        SetAnswer(c.Answer);
        // Cleared for each case, so that front() is this case's question. The save that fails may
        // add a message of its own after it, which is why the first entry is compared and not the
        // number of entries.
        MessageBoxes.clear();
        // Starts as true, so a refusal has to be written by the query itself.
        bool canClose = true;
        Form(doc).FormCloseQuery(canClose);
        EXPECT_EQ(canClose, c.Closes);
        ASSERT_FALSE(MessageBoxes.empty());
        EXPECT_EQ(MessageBoxes.front(),
                  "Le document \"/proc/corvalen-cannot-write-here.rtf\" a changé. Voulez-vous "
                  "enregistrer les modifications ?");
    }
}

TEST_F(TDocFormTest, TheWindowsIconIsTheDesktopThemesIconOfItsFileType)
{
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    TDocForm& form = Form(doc);
    struct TCase {
        std::u16string FileName;
        std::string Icon;
    };
    // The document and its window stay the same; only the file name changes between the cases, so
    // the icon is seen to follow the name's extension and not the content.
    const TCase cases[] = {{u"/tmp/lettre.rtf", "application-rtf"}, {u"/tmp/notes.txt", "text-plain"}};
    for (const TCase& c : cases) {
        doc.FileName = c.FileName;
        form.UpdateIcon();
        EXPECT_EQ(host::GetWindowIconName(form.Handle()), c.Icon);
    }
}

TEST_F(TDocFormTest, LosingTheFocusEndsTheMouseModesAndTheirTimerAsCancellingDoes)
{
    using namespace docwindow::mm;
    struct TCase {
        const char* Name;
        uint32_t Before;
        uint32_t After;
        bool TimerStays;
    };
    // Losing the focus clears the selecting and scrolling modes but leaves the Caps Lock bit,
    // which is no mouse mode. During an OLE drag the word and the timer are both left as they are,
    // even with a block selection bit set.
    const TCase cases[] = {
        {"a block selection", BlockSelecting | Selecting | CapsLockToggled, CapsLockToggled, false},
        {"hand scrolling", HandScroll, 0, false},
        {"a selection drag scrolling at the edge", Selecting | AutoScroll, 0, false},
        {"an OLE drag keeps its state", OleDragging | BlockSelecting, OleDragging | BlockSelecting, true},
    };
    model::TDoc& doc = Open(Rtf({"Bonjour"}));
    TDocForm& form = Form(doc);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The form must hold the focus first, or giving it to the frame would take nothing away.
        // Pumping lets the arrival of the focus finish before the mode word is overwritten.
        host::SetFocus(form.Handle());
        Pump();
        form.ModeWord = c.Before;
        host::SetTimer(form.Handle(), docwindow::AutoScrollTimer, 50);
        host::SetFocus(Frame->Handle());
        Pump();
        // The caret bits are masked out because they change with the focus itself and say nothing
        // about the mouse modes.
        EXPECT_EQ(form.ModeWord & ~(CaretShown | CaretWanted), c.After);
        // KillTimer reports whether the timer was still running. It serves as the check and also
        // removes the timer that the OLE case leaves behind, so that no case hands one on.
        EXPECT_EQ(host::KillTimer(form.Handle(), docwindow::AutoScrollTimer), c.TimerStays);
    }
}

// Escape in print preview asks for the preview to close (the command that switches it); out of
// the preview it asks for nothing.
TEST_F(TDocFormTest, EscapeInPrintPreviewClosesThePreview)
{
    model::TDoc& doc = Open(Rtf({"Aper\\'e7u"}));
    // The document view comes first, then the preview, with the same key in both; only the flag on
    // the view differs.
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "in print preview" : "in the document");
        doc.View().SetPrintPreview(preview);
        Shell.Commands.clear();
        Key(host::vk::Escape);
        // Counting the command, not looking at the last one, tolerates other commands from the key
        // and catches a preview command sent twice.
        const int32_t closes = int32_t(std::count(Shell.Commands.begin(), Shell.Commands.end(),
                                                  platform::Id(platform::TCommandId::PrintPreview)));
        EXPECT_EQ(closes, preview ? 1 : 0);
    }
    // The loop ends with the preview on, so it is switched off before the document is torn down.
    doc.View().SetPrintPreview(false);
}

// A change of view lays the document out again and puts the caret where its text now shows: each
// view places the text elsewhere in the window.
TEST_F(TDocFormTest, TheCaretFollowsItsTextIntoAnotherView)
{
    model::TDoc& doc = Open(Rtf({"Bonjour tout le monde", "Suite"}));
    TDocForm& form = Form(doc);
    host::SetFocus(form.Handle());
    Pump();
    // The caret goes into the second paragraph, after three characters. Writing the position moves
    // nothing by itself, so the point is computed and the window's caret updated by hand.
    doc.Select().Caret = {1, 3, 0, 0};
    layout::ComputeCaretPoint(doc);
    form.Caret().Update();
    for (const model::TViewMode mode :
         {model::TViewMode::DraftPartial, model::TViewMode::Draft, model::TViewMode::PageLayout}) {
        SCOPED_TRACE(int(mode));
        const host::TPoint before = layout::CaretPoint(doc);
        doc.View().SetViewMode(mode);
        Pump();
        // Read before ComputeCaretPoint runs, as that call renews the stored point. If both agree,
        // the change of view had already brought the point up to date.
        const host::TPoint shown = layout::CaretPoint(doc);
        ASSERT_TRUE(layout::ComputeCaretPoint(doc));
        EXPECT_EQ(shown, layout::CaretPoint(doc)) << "the point of the new layout";
        // The draft view follows the partial draft view, and those two may place the text alike,
        // so only the other changes are required to move it.
        if (mode != model::TViewMode::Draft) {
            EXPECT_NE(shown, before) << "the views place the text apart";
        }
        host::TPoint window;
        ASSERT_TRUE(host::GetCaretPos(window));
        // The window's caret is in window coordinates and the layout's point in view coordinates,
        // so the point is converted before comparing.
        EXPECT_EQ(window, form.ViewToWindow(shown)) << "the window's caret goes along";
    }
}

// A closed document's window goes when its release message comes, in the message loop as opening
// another document does to the blank one; the form reads nothing of itself once deleted (a memory
// checker sees it), and the other window keeps working.
TEST_F(TDocFormTest, AClosedDocumentsWindowGoesWithItsReleaseMessage)
{
    model::TDoc& kept = Open(Rtf({"Garder"}));
    model::TDoc& closed = Open(Rtf({"Fermer"}));
    // Kept from before the deletion, since the form cannot be asked for its handle afterwards.
    const host::THwnd handle = Form(closed).Handle();
    ASSERT_TRUE(host::IsWindow(handle));
    // The document leaves the fixture's list before it is deleted, so that no dangling pointer
    // stays there.
    Docs.erase(std::find(Docs.begin(), Docs.end(), &closed));
    delete &closed;
    EXPECT_TRUE(host::IsWindow(handle)) << "released later, in the message loop";
    Pump();
    EXPECT_FALSE(host::IsWindow(handle));
    // Laying out and painting the remaining document in three views shows that nothing it uses
    // went away with the other window.
    for (const model::TViewMode mode :
         {model::TViewMode::DraftPartial, model::TViewMode::Draft, model::TViewMode::PageLayout}) {
        kept.View().SetViewMode(mode);
        Pump();
    }
    EXPECT_TRUE(Form(kept).HasWindow());
}

} // namespace
} // namespace dwtest
