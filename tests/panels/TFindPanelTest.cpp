/*
 * Checks the find page of the panel together with the find and replace window, with which it
 * shares its text, options and formats. A test changes one of the two, refreshes the page, and
 * reads the status line, the results text or the document's selection. Results are not immediate:
 * they wait for a pause in typing, measured on a clock the fixture moves by hand, and then come
 * over several refreshes. Commands and focus requests end up in a recording host, and the window's
 * messages in a list.
 */
#include "../editing/EditingTestSupport.h"

#include "editing/Undo.h"
#include "host/window/Input.h"
#include "layout/PanelPreview.h"
#include "platform/controls/TButton.h"
#include "platform/controls/THyperBox.h"
#include "platform/settings/OptionRecords.h"
#include "model/TDoc.h"
#include "panels/FindWindow.h"
#include "panels/Services.h"
#include "panels/board/BoardLayout.h"
#include "panels/board/TBoardPage.h"
#include "panels/search/FindFormatBar.h"
#include "panels/search/FindPanelText.h"
#include "panels/search/FindReplaceForm.h"
#include "panels/search/TFindPanel.h"
#include "platform/controls/ControlClasses.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "tests/platform/ui/CaptionCheck.h"
#include "tests/support/RecordingBoardHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace panels;
using namespace panels::search;
using namespace editing::search;

namespace {

using TPanelBoardHost = testsupport::TRecordingBoardHost;

// Keeps the window's messages in a list instead of showing them, and declines to go on from the
// other end of the document, so a search ends where the text does.
class TQuietPrompts : public TSearchPrompts {
public:
    std::vector<std::u16string> Shown;
    bool AskWrapAround(bool) override { return false; }
    void ShowInformation(std::u16string_view text) override { Shown.emplace_back(text); }
};

class TFindPanelTest : public editing::TEditingFixture {
protected:
    TFindPanelTest()
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        Owner = std::make_unique<platform::TComponent>(nullptr);
        Window = new TFindReplaceForm(Owner.get());
        Window->Prompts = &Prompts;
        // Asked anew at each use, so the window works on the fixture's current document.
        Window->Document = [this] {
            return Doc;
        };
        Host.Doc = Doc;
        Main = new platform::TForm(Owner.get());
        Main->SetBounds(0, 0, 400, 600);
        Main->HandleNeeded();
        Panel = new TFindPanel(Owner.get(), Host, *Window, [this] { return std::vector<model::TDoc*>{Doc}; });
        Panel->SetParent(Main);
        Panel->SetBounds(0, 0, 250, 500);
        // The page reads this number instead of the real time, so a test passes the typing pause
        // by adding to Now, without waiting.
        Panel->Clock = [this] {
            return Now;
        };
        // "chat" occurs three times: at offset 3 of the first paragraph, and at offsets 3 and 25
        // of the second. The links number them 0, 1 and 2, and most expected counts and positions
        // below rest on this text.
        SetText({u"Le chat dort.", u"Un chat\tnoir et un autre chat."});
    }

    /// A heading "Titre" collapsed over "un chat caché", then a heading of the given text.
    void HideUnderHeading(std::u16string_view last)
    {
        SetText({u"Titre", u"un chat caché", std::u16string(last)});
        Doc->Paragraph(0)->Format().OutlineLevel = 0;
        Doc->Paragraph(1)->Format().OutlineLevel = 9;
        Doc->Paragraph(2)->Format().OutlineLevel = 0;
        Doc->Paragraph(0)->Format().Collapsed = 1;
        Doc->SetStateFlag(model::TStateFlag::CollapsedHeadingsStale, true);
    }

    /// The page's refreshes until the background search is done, the clock past the typing pause.
    void Settle()
    {
        Now += 2000;
        for (int i = 0; i < 5; ++i)
            Panel->Refresh(Doc);
    }

    uint64_t Now = 10000;
    TQuietPrompts Prompts;
    TPanelBoardHost Host;
    // Declared after the prompts and the host, and so destroyed before them: the window and the
    // page it owns refer to both.
    std::unique_ptr<platform::TComponent> Owner;
    TFindReplaceForm* Window = nullptr;
    platform::TForm* Main = nullptr;
    TFindPanel* Panel = nullptr;
};

} // namespace

TEST_F(TFindPanelTest, TypingSearchesButTheResultsWaitForAPause)
{
    Panel->SetFindText(u"chat");
    Panel->Refresh(Doc);
    EXPECT_EQ(Window->FindBoxText(), u"chat") << "the window takes the panel's text";
    Now += 500;
    Panel->Refresh(Doc);
    EXPECT_TRUE(Panel->PatternValid());
    EXPECT_TRUE(Panel->ResultsText().empty()) << "no results text before 1001 ms";
    EXPECT_EQ(Panel->StatusText(), u"Résultats:") << "no total while typing";
    // 500 and 501 make 1001 ms since the text was set, the first moment at which the results may
    // show.
    Now += 501;
    Panel->Refresh(Doc);
    EXPECT_TRUE(Panel->ResultsComplete());
    EXPECT_EQ(Panel->StatusText(), u"Résultats (3):");
    // The occurrences count from 0, so the link of the third one ends in 2.
    EXPECT_NE(Panel->ResultsText().find(u"1000:2"), std::u16string::npos);
}

TEST_F(TFindPanelTest, TheInstructionShowsForAnEmptyOrFaultyTextAndWhileTheWindowSearches)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        uint8_t Flags;
        std::u16string StatusStart;
    };
    // An open bracket is at fault only as a wildcard pattern, so the flag belongs to the case.
    // Only the beginning of the status is compared, as more text may follow it.
    const TCase cases[] = {
        {"empty", u"", 0, u"Veuillez préciser le texte à rechercher"},
        {"faulty wildcards", u"[a", FindFlag::Wildcards, u"Le schéma de recherche n'est pas valide."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Window->State().Flags = c.Flags;
        Panel->SetFindText(c.Text);
        Settle();
        EXPECT_FALSE(Panel->PatternValid());
        EXPECT_EQ(Panel->StatusText().substr(0, c.StatusStart.size()), c.StatusStart);
        EXPECT_TRUE(Panel->ResultsText().empty());
    }
    // The last case left wildcards on, and the search for "chat" is meant to be a plain one.
    Window->State().Flags = 0;
    Panel->SetFindText(u"chat");
    Settle();
    ASSERT_TRUE(Panel->ResultsComplete());
    // While the window is open the page gives way: it shows its notice and treats the pattern as
    // not valid, although the results were complete just before.
    Window->Show();
    Panel->Refresh(Doc);
    EXPECT_EQ(Panel->StatusText(), PanelUnavailableText);
    EXPECT_FALSE(Panel->PatternValid());
    Window->Hide();
}

TEST_F(TFindPanelTest, ATabBecomesItsCodeInBothBoxes)
{
    Panel->SetFindText(u"chat\tnoir");
    Settle();
    // The code stands for the character in the search as well, so the one place with a real tab
    // between the two words is still found.
    EXPECT_EQ(Panel->FindText(), u"chat^tnoir");
    EXPECT_EQ(Window->FindBoxText(), u"chat^tnoir");
    EXPECT_EQ(Panel->StatusText(), u"Résultats (1):");
}

TEST_F(TFindPanelTest, AnOptionChangedInTheWindowSearchesAgain)
{
    Panel->SetFindText(u"Chat");
    Settle();
    EXPECT_EQ(Panel->StatusText(), u"Résultats (3):");
    // Written straight into the window's state, without telling the page, which must notice the
    // change at its next refresh. The text has "chat" in small letters alone, so "Chat" with
    // matching case finds nothing.
    Window->State().Flags = FindFlag::MatchCase;
    Settle();
    EXPECT_EQ(Panel->StatusText(), u"Résultats:");
    EXPECT_NE(Panel->ResultsText().find(NoResultsText), std::u16string::npos);
}

TEST_F(TFindPanelTest, ClickingAnOccurrenceSelectsItAndAnEditIgnoresClicksTillItsResults)
{
    Panel->SetFindText(u"chat");
    Settle();
    // Number 2 is the last occurrence, in the second paragraph at 25; four letters on, the
    // selection ends at 29. The click also counts as a search, so the text enters the history.
    Panel->LinkClick(FindLink::Occurrence, 2);
    ASSERT_TRUE(Doc->Select().HasSelection());
    const model::TDocRange range = Doc->Select().Ranges().GetRange(0);
    EXPECT_EQ(range.Start.Paragraph, 1);
    EXPECT_EQ(range.Start.Offset, 25);
    EXPECT_EQ(range.End.Offset, 29);
    EXPECT_GE(Host.Focused, 1);
    ASSERT_FALSE(Window->State().FindHistory.empty());
    EXPECT_EQ(Window->State().FindHistory.front(), u"chat");

    Doc->Select().ClearSelection(0);
    Panel->SetFindText(u"noir");
    // One refresh with the clock standing still leaves the search for "noir" waiting. The links on
    // the page still belong to "chat", so a click on one must do nothing.
    Panel->Refresh(Doc);
    Panel->LinkClick(FindLink::Occurrence, 0);
    EXPECT_FALSE(Doc->Select().HasSelection()) << "the results do not show the last edit yet";
}

TEST_F(TFindPanelTest, SelectAllMakesTheOccurrencesTheSelection)
{
    Panel->SetFindText(u"chat");
    Settle();
    Panel->SelectAllClick();
    ASSERT_TRUE(Doc->Select().HasSelection());
    EXPECT_EQ(Doc->Select().Ranges().GetCount(), 3);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(1).Start.Paragraph, 1);
}

// The page on a board of the width it first has with the normal buttons (seven of 32 pixels with
// their gaps, and the default room beyond), its replacement side shown: the scopes, the labels and
// the "Format" boxes show whole.
TEST_F(TFindPanelTest, ThePageShowsWholeCaptionsOnTheBoardAsItFirstShows)
{
    Window->State().OptionsShown = true;
    platform::TViewOptions view;
    Panel->SetBounds(0, 0, board::LeastBoardWidth(32, 2) + board::BoardExtraWidth(view, 0), 500);
    Panel->Refresh(Doc);
    // Gathers the faults into one text, so a failure names each caption that is cut and not just
    // the first.
    std::string report;
    for (const std::string& fault : uitest::CaptionFaults(*Panel, "TFindPanel", 96))
        report += "  " + fault + "\n";
    EXPECT_TRUE(report.empty()) << report;
}

TEST_F(TFindPanelTest, ReplaceAllReplacesEveryResultInOneUndoStepAndSearchesAgain)
{
    Window->State().OptionsShown = true;
    Window->SetReplaceBoxText(u"chien");
    Panel->SetFindText(u"chat");
    Settle();
    // Three replacements have to add a single step, which the comparison with this index shows.
    const int32_t stepsBefore = Doc->UndoIndex;
    Panel->ReplaceAllClick();
    // Text() joins the paragraphs with '|' and writes a tab as "<tabulation>", so the tab itself
    // has not changed.
    EXPECT_EQ(Text(), u"Le chien dort.|Un chien<tabulation>noir et un autre chien.");
    EXPECT_EQ(Doc->UndoIndex, stepsBefore + 1);
    EXPECT_TRUE(Prompts.Shown.empty()) << "a quiet run";
    Settle();
    EXPECT_EQ(Panel->StatusText(), u"Résultats:");
}

TEST_F(TFindPanelTest, AReplaceLinkReplacesThatOccurrenceOnly)
{
    Window->State().OptionsShown = true;
    Window->SetReplaceBoxText(u"chien");
    Panel->SetFindText(u"chat");
    Settle();
    EXPECT_NE(Panel->ResultsText().find(u"10000:1"), std::u16string::npos);
    // Number 1 is the first occurrence of the second paragraph. The ones before and after it stay,
    // and the new search counts two.
    Panel->LinkClick(FindLink::Replace, 1);
    EXPECT_EQ(Text(), u"Le chat dort.|Un chien<tabulation>noir et un autre chat.");
    Settle();
    EXPECT_EQ(Panel->StatusText(), u"Résultats (2):");
}

TEST_F(TFindPanelTest, TheReplacementBoxShowsWithTheOptionsAndMirrorsTheWindows)
{
    Panel->Refresh(Doc);
    EXPECT_FALSE(Window->State().OptionsShown);
    Panel->MoreLessClick();
    Panel->Refresh(Doc);
    EXPECT_TRUE(Window->State().OptionsShown) << "the page's button is the window's";
    // A refresh carries the text over from the side that changed: first from the page to the
    // window, with the tab turned into its code, then from the window to the page.
    Panel->SetReplaceText(u"un\tchien");
    Panel->Refresh(Doc);
    EXPECT_EQ(Window->ReplaceBoxText(), u"un^tchien") << "typed in the page, kept by the window";
    EXPECT_EQ(Panel->ReplaceText(), u"un^tchien");
    Window->SetReplaceBoxText(u"loup");
    Panel->Refresh(Doc);
    EXPECT_EQ(Panel->ReplaceText(), u"loup") << "typed in the window, shown by the page";
    Panel->MoreLessClick();
    EXPECT_FALSE(Window->State().OptionsShown);
}

TEST_F(TFindPanelTest, TheSelectedDocumentsAreAScopeOnlyWhileSeveralAreSelected)
{
    std::vector<model::TDoc*> selected{Doc};
    // Takes the list by reference, so the test can change which documents are selected without
    // setting the function again.
    Panel->SelectedDocuments = [&] {
        return selected;
    };
    Panel->SetScope(TFindPanelScope::SelectedDocuments);
    Panel->SetFindText(u"chat");
    Settle();
    EXPECT_EQ(Panel->Scope(), TFindPanelScope::CurrentDocument) << "one selected document falls back";
    EXPECT_EQ(Panel->StatusText(), u"Résultats (3):");

    model::TDoc other(model::TDocKind::WithWindow);
    selected = {Doc, &other};
    // Lets the page see that two documents are selected before the scope is asked for a second
    // time.
    Panel->Refresh(Doc);
    Panel->SetScope(TFindPanelScope::SelectedDocuments);
    Settle();
    EXPECT_EQ(Panel->Scope(), TFindPanelScope::SelectedDocuments);
    ASSERT_NE(Panel->ResultsOf(other), nullptr) << "both selected documents are searched";
    // The page holds results for this document, which ends with the test while the page lives on
    // in the fixture. It must be told first, and the list of selected documents cut back.
    Panel->DocumentDestroyed(other);
    selected = {Doc};
}

TEST_F(TFindPanelTest, EnterFindsDownwardsAndEscapeGoesBackToTheDocument)
{
    Panel->SetFindText(u"chat");
    Settle();
    // From here an upward search would reach the occurrence in the first paragraph. The one at
    // offset 3 of the second paragraph shows that Enter ignores the window's direction without
    // clearing its flag.
    SetCaret(1, 0);
    Window->State().Flags |= FindFlag::Upward;
    EXPECT_TRUE(Panel->BoxKey(false, uint16_t(host::vk::Return)));
    ASSERT_TRUE(Doc->Select().HasSelection());
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 1) << "downwards from the caret";
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Offset, 3);
    EXPECT_TRUE(Window->State().Flags & FindFlag::Upward) << "the window keeps its direction";
    // Noted after Enter, so the increase by one is due to Escape alone.
    const int focused = Host.Focused;
    EXPECT_TRUE(Panel->BoxKey(true, uint16_t(host::vk::Escape)));
    EXPECT_EQ(Host.Focused, focused + 1);
    // False leaves an ordinary letter to the box, which has to type it.
    EXPECT_FALSE(Panel->BoxKey(false, uint16_t('a')));
}

namespace {

/// The shell's preference for the find page, as a test sets it.
struct TFindPreference final : panels::TFindWindowShell {
    std::function<bool()> Instead;
    bool FindPageInstead() override { return Instead(); }
    panels::board::TBoardHost* CommandHost() override { return nullptr; }
};

} // namespace

TEST_F(TFindPanelTest, TheFindCommandsOpenThePageInsteadWhenTheUserPrefersIt)
{
    TFindPreference preference;
    preference.Instead = [] {
        return true;
    };
    panels::Services().Install(&preference);
    // The page takes the place of the window, which stays hidden. What is left of the command is
    // the wish to replace, carried by the shown options.
    Window->OpenOnPage(TSearchPage::Replace, false);
    panels::Services().Uninstall(&preference);
    EXPECT_FALSE(Window->Visible());
    EXPECT_TRUE(Window->State().OptionsShown) << "the replace page shows the page's replacement box";
    Window->OpenOnPage(TSearchPage::Find, false);
    EXPECT_TRUE(Window->Visible()) << "without the preference the window opens";
    Window->Hide();
}

// "Lancer la recherche standard" opens the window even while the find page has the priority, and
// the priority stays for the other commands.
TEST_F(TFindPanelTest, TheStandardFindOpensTheWindowWhateverThePriority)
{
    // Counts the questions, since opening the window is not proof enough: the standard search must
    // not ask for the preference at all.
    int asked = 0;
    TFindPreference preference;
    preference.Instead = [&asked] {
        ++asked;
        return true;
    };
    panels::Services().Install(&preference);
    // The program's shared window, not the fixture's own, because StartStandardFind works on that
    // one. It is created on demand here and freed at the end of the test.
    TFindReplaceForm& window = GetFindReplaceForm();
    StartStandardFind();
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(&panels::Services().FindWindow(), &preference);
    window.Hide();
    window.OpenOnPage(TSearchPage::Find, false);
    EXPECT_EQ(asked, 1) << "the preference is asked again by the other commands";
    EXPECT_FALSE(window.Visible());
    // The preference lives on this test's stack, so it has to be taken out before the test
    // returns.
    panels::Services().Uninstall(&preference);
    FreeFindReplaceForm();
}

TEST_F(TFindPanelTest, PointingAtAnOccurrencePreviewsItWhenPreviewsAreOn)
{
    Panel->SetFindText(u"chat");
    Settle();
    platform::THyperBoxHLink link;
    link.Number1 = FindLink::Occurrence;
    link.Number2 = 1;
    // The options are global, so the flags are kept and put back at the end. The bit 0x200 decides
    // between the two halves: without it pointing at the link leaves the preview stage at 0, with
    // it the stage leaves 0.
    const uint32_t flags = platform::ViewOptions().Flags;
    platform::ViewOptions().Flags = flags & ~0x200u;
    Panel->HoverPreview(&link);
    EXPECT_EQ(layout::PanelPreviewStage(*Doc), 0) << "no previews without the option";
    platform::ViewOptions().Flags = flags | 0x200u;
    Panel->HoverPreview(&link);
    EXPECT_NE(layout::PanelPreviewStage(*Doc), 0);
    Panel->HoverPreview(nullptr);
    EXPECT_EQ(layout::PanelPreviewStage(*Doc), 0) << "off the links the preview ends";
    platform::ViewOptions().Flags = flags;
}

TEST_F(TFindPanelTest, ThePagesFormatBoxesAreTheWindows)
{
    Window->State().OptionsShown = true;
    Window->State().FindFormat.Style = u"Titre 1";
    // The format was written straight into the state; laying the window out again ticks the box
    // for the side that has one.
    Window->Relayout();
    ASSERT_TRUE(Window->FormatTicked(TSearchBox::Find)) << "a side with a format shows its box ticked";
    Panel->Refresh(Doc);
    auto& findBox = dynamic_cast<platform::TCheckBox&>(*Panel->FindComponent("FindFormatBox"));
    auto& replaceBox = dynamic_cast<platform::TCheckBox&>(*Panel->FindComponent("ReplaceFormatBox"));
    EXPECT_TRUE(findBox.Visible());
    EXPECT_TRUE(findBox.Checked());
    EXPECT_FALSE(replaceBox.Checked());
    // Unticking the page's box reaches the window at once, without a refresh, and empties the
    // format, so no hidden style limits the next search.
    findBox.SetChecked(false);
    EXPECT_FALSE(Window->FormatTicked(TSearchBox::Find));
    EXPECT_TRUE(Window->State().FindFormat.IsEmpty()) << "unticked, the side searches no format";
    Window->State().OptionsShown = false;
}

TEST_F(TFindPanelTest, CollapsedPartsLeftOutAreOfferedSelectedAndExpanded)
{
    HideUnderHeading(u"Fin du chat");
    Panel->SetFindText(u"chat");
    Settle();
    // Of the two "chat" the one under the collapsed heading is left out, and the link for the
    // collapsed parts appears in its place.
    EXPECT_EQ(Panel->StatusText(), u"Résultats (1):");
    EXPECT_NE(Panel->ResultsText().find(u"12000:0"), std::u16string::npos);

    platform::THyperBoxHLink link;
    link.Number1 = FindLink::SelectCollapsed;
    link.Number2 = 0;
    const uint32_t flags = platform::ViewOptions().Flags;
    platform::ViewOptions().Flags = flags | 0x200u;
    Panel->HoverPreview(&link);
    EXPECT_NE(layout::PanelPreviewStage(*Doc), 0) << "pointing at the link previews the parts";
    Panel->HoverPreview(nullptr);
    platform::ViewOptions().Flags = flags;

    Panel->LinkClick(FindLink::SelectCollapsed, 0);
    ASSERT_EQ(Doc->Select().Ranges().GetCount(), 1);
    const model::TDocRange part = Doc->Select().Ranges().GetRange(0);
    EXPECT_EQ(part.Start.Paragraph, 1);
    EXPECT_EQ(part.Start.Offset, 0);
    EXPECT_EQ(part.End.Paragraph, 1);
    // "un chat caché" has 13 characters and the paragraph mark makes 14. Selecting the part does
    // not unfold it, so the paragraph is still hidden.
    EXPECT_EQ(part.End.Offset, 14) << "the hidden paragraph itself, its mark included";
    EXPECT_TRUE(Doc->IsParagraphHidden(1));

    // Expanding also drops the selection made above. The hidden occurrence then counts with the
    // other, which makes two, and the offer disappears because nothing is left out.
    Panel->LinkClick(FindLink::ExpandCollapsed, 0);
    EXPECT_FALSE(Doc->IsParagraphHidden(1));
    EXPECT_FALSE(Doc->Select().HasSelection());
    Settle();
    EXPECT_EQ(Panel->StatusText(), u"Résultats (2):");
    EXPECT_EQ(Panel->ResultsText().find(u"12000:0"), std::u16string::npos);
}

TEST_F(TFindPanelTest, NothingFoundOutsideCollapsedPartsStillOffersThem)
{
    // "Fin" holds no "chat", so the one occurrence is hidden. The message that nothing was found
    // and the offer of the collapsed parts must then appear together.
    HideUnderHeading(u"Fin");
    Panel->SetFindText(u"chat");
    Settle();
    EXPECT_EQ(Panel->StatusText(), u"Résultats:");
    EXPECT_NE(Panel->ResultsText().find(NoResultsText), std::u16string::npos);
    EXPECT_NE(Panel->ResultsText().find(u"12001:0"), std::u16string::npos);
}

TEST_F(TFindPanelTest, TheFormatBarsShowWithTheOptionsAndRunTheirSidesCommands)
{
    auto* findBar = dynamic_cast<TFindFormatBar*>(Panel->FindComponent("FindFormatBar"));
    auto* replaceBar = dynamic_cast<TFindFormatBar*>(Panel->FindComponent("ReplaceFormatBar"));
    ASSERT_TRUE(findBar && replaceBar);
    Panel->Refresh(Doc);
    EXPECT_FALSE(findBar->Visible());
    Panel->MoreLessClick();
    // The options alone do not bring up the bars: each side's box must be ticked too, and the page
    // follows at the next refresh.
    Window->SetFormatTicked(TSearchBox::Find, true);
    Window->SetFormatTicked(TSearchBox::Replace, true);
    Panel->Refresh(Doc);
    EXPECT_TRUE(findBar->Visible()) << "with the options, while the side's box is ticked";
    EXPECT_TRUE(replaceBar->Visible());
    EXPECT_LT(findBar->Top(), replaceBar->Top());
    // The number picks the button and the bar picks the side: button 2 of the upper bar runs the
    // style command for the search, button 3 of the lower one the language command for the
    // replacement.
    findBar->Click(2);
    replaceBar->Click(3);
    EXPECT_EQ(Host.Ran, (std::vector<platform::TCommandId>{platform::TCommandId::FindStyle,
                                                           platform::TCommandId::ReplaceLanguage}));
}

TEST_F(TFindPanelTest, LinkHintsNameTheOccurrencesPageAndWaitForTheResults)
{
    Panel->SetFindText(u"chat");
    // No refresh has run since the text was set, so there is no occurrence yet that the hint could
    // describe.
    EXPECT_EQ(Panel->LinkHint(FindLink::Occurrence, 0), u"") << "no hint while the results are not in";
    Settle();
    const std::u16string hint = Panel->LinkHint(FindLink::Occurrence, 1);
    EXPECT_TRUE(hint.ends_with(u"Cliquez pour sélectionner cet élément dans le document")) << "hint";
    // The page number is expected for the page view, so the test first makes sure that the
    // document is not in draft view.
    ASSERT_FALSE(Doc->View().IsDraftView());
    EXPECT_TRUE(hint.starts_with(u"Page 1\r\r")) << "the page view names the page";
    EXPECT_EQ(Panel->LinkHint(FindLink::Replace, 1), u"Remplacer");
    EXPECT_EQ(Panel->LinkHint(FindLink::SelectCollapsed, 0),
              u"Cliquez pour sélectionner les parties de document réduites");
    EXPECT_EQ(Panel->LinkHint(FindLink::Fold, 0), u"");
}
