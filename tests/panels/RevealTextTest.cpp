// The reveal-formatting page's text on small documents: its scopes, the lines of direct formatting,
// remembered details, unused styles, the comparison of two fragments, and what the links do.

#include "SectionTestSupport.h"
#include "tests/support/DialogRuns.h"

#include "dialogs/format/StylesForm.h"
#include "editing/Actions.h"
#include "editing/EditingServices.h"
#include "editing/Formatting.h"
#include "editing/EditingState.h"
#include "editing/Undo.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/tables/Tables.h"
#include "host/base/Utf.h"
#include "layout/PanelPreview.h"
#include "model/TCharFormat.h"
#include "model/TPar.h"
#include "model/ModelHelpers.h"
#include "model/TShape.h"
#include "model/TField.h"
#include "model/TStyle.h"
#include "panels/board/RevealText.h"
#include "panels/board/TRevealPanel.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/THyperBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace panels::board {
namespace {

using model::CharAttr::Bold;

// Builds small documents in memory, has ProduceRevealText write the page's marked-up text for
// them, and checks that text against French phrases, the links listed by RevealLinks and the
// effect of running a link. RevealLinks, RevealFragment and SecondOf refer to the text produced
// last, so a test first produces the text, then looks up a link's number in it, and only then
// passes that number to RunRevealLink. The fixture supplies the document, a recording host and
// helpers for styles and formatting. It also saves and restores the general options, which outlive
// a test.
bool Has(const std::u16string& text, std::u16string_view part)
{
    return text.find(part) != std::u16string::npos;
}

// The search resumes one character after each match, not after its end, so overlapping matches
// count too: "aa" is found twice in "aaa". A marker that closes one item and opens the next is
// therefore counted for both.
size_t CountOf(const std::u16string& text, std::u16string_view part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every test gets a document whose style 0 is "Normal" with the default character format, so plain
// text starts out without direct formatting. The state kept outside the fixture (options, dialog
// handler, reveal state of the document) is cleared or put back in the destructor.
class TRevealTextTest : public editing::TEditingFixture {
protected:
    TRevealTextTest()
    {
        Host.Doc = Doc;
        // Taken before a test can change anything: several tests write to Flags and CBCats, and
        // these would otherwise carry over into the next test.
        Saved = platform::GeneralOptions();
        // Has to come before the next statement, which relies on a style being present at index 0.
        model::StyleManager().EnsureNormalStyle(Doc->Styles());
        // Plain text of the fixture has the default format: so has "Normal" here.
        Doc->Styles().At(0).CharFormat = model::DefaultCharFormatRef();
    }
    ~TRevealTextTest() override
    {
        // A handler may capture locals of the test by reference, so it must not stay installed
        // once the test body has ended.
        dialogruns::AcceptRun<dialogs::TEditStyleForm>() = nullptr;
        // The remembered details and a running comparison are kept per document. They are dropped
        // here while Doc still exists, since the base fixture is destroyed only after this body.
        ForgetRevealState(*Doc);
        platform::GeneralOptions() = Saved;
    }

    /// A paragraph style based on "Normal".
    int32_t AddStyle(std::u16string name, int32_t basedOn = 0)
    {
        // The style is handed over to the collection by the move in Add. The number returned is
        // the one Add put into the style's own paragraph format, and it serves both as an index
        // for Styles().At and as the value for SetStyle.
        auto style = std::make_unique<model::TStyle>(&Doc->Styles());
        style->Name = style->DisplayName = std::move(name);
        style->BasedOn = basedOn;
        return Doc->Styles().Add(std::move(style)).ParFormat.Style;
    }
    void SetStyle(int32_t paragraph, int32_t style)
    {
        // Writes the number straight into the paragraph instead of going through an editing
        // action. The field is 16 bits wide, hence the cast.
        Doc->Paragraph(paragraph)->Format().Style = int16_t(style);
    }
    void Format(int32_t paragraph, int32_t start, int32_t end, int attribute, int32_t value)
    {
        // The range runs from start up to but not including end, so 0 to 2 in "un deux" is "un".
        // An end one past the last letter takes in the end of the paragraph as well.
        model::TDocRange range;
        model::MakeRangeInParagraph(paragraph, start, end, range);
        model::TCharFormat format;
        // Only the one attribute may be set in the format that is applied. That is how a second
        // call can add italic to text that is already bold without taking the bold away.
        model::ClearCharFormat(format);
        format[attribute] = value;
        // Goes through the editing action, so the formatting is an undo step of its own; tests
        // that count steps take their count after calling this.
        editing::actions::ApplyCharFormat(*Doc, {nullptr, &range}, {format});
    }
    TRevealOptions Choice(bool whole, bool direct) const
    {
        // Starts from default options and not from CurrentRevealOptions, so the result does not
        // depend on the general options of the process.
        TRevealOptions options;
        options.WholeDocument = whole;
        options.DirectOnly = direct;
        return options;
    }
    /// The fragment number of the first link with `key` in the last text.
    int32_t SecondOf(int32_t key)
    {
        for (const TRevealLink& link : RevealLinks(*Doc))
            if (link.Key == key)
                return link.Second;
        // Records the failure without leaving the test, which then goes on with -1. Tests that
        // depend on the number check it with an ASSERT or check the ranges it gives.
        ADD_FAILURE() << "no link " << key;
        return -1;
    }
    /// Every link the box finds in the text is one the builder wrote, in the same order.
    void ExpectLinksAreTheBuilders(const std::u16string& text)
    {
        // `text` must be the one produced last, because RevealLinks describes only that one.
        const std::vector<platform::THyperBoxHLink> parsed = platform::ParseHyperLinks(text);
        const std::vector<TRevealLink>& written = RevealLinks(*Doc);
        // The sizes have to agree before the loop indexes both lists. A failed ASSERT leaves this
        // helper only; the test that called it continues.
        ASSERT_EQ(parsed.size(), written.size());
        for (size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].Number1, written[i].Key) << i;
            EXPECT_EQ(parsed[i].Number2, written[i].Second) << i;
        }
    }

    // Stands in for the board around the page and records what links ask of it, such as focus and
    // commands. Its Doc is set in the constructor.
    TRecordingBoardHost Host;
    platform::TGeneralOptions Saved;
};

TEST_F(TRevealTextTest, TheInsertionPointTakesTheCharacterBeforeAndAfterTheCaret)
{
    SetText({u"abcdef", u"gh"});
    struct TCase {
        int32_t Offset;
        int32_t Start, End;
    };
    // The scope is one character on each side of the caret, cut off at the ends: 0 gives 0 to 1,
    // since nothing comes before it; 3 gives 2 to 4; 7, past the six letters, gives 6 to 7.
    for (const TCase& c : {TCase{0, 0, 1}, TCase{3, 2, 4}, TCase{7, 6, 7}}) {
        SCOPED_TRACE(c.Offset);
        SetCaret(0, c.Offset);
        const TRanges scope = RevealScopeRanges(*Doc, TRevealScope::InsertionPoint);
        ASSERT_EQ(scope.size(), 1u);
        EXPECT_EQ(scope[0].Start.Offset, c.Start);
        EXPECT_EQ(scope[0].End.Offset, c.End);
    }
    // The selection spans two paragraphs. The flag for the whole document takes precedence over
    // it, as the second check shows.
    Select(0, 1, 1, 1);
    EXPECT_EQ(RevealScopeKind(*Doc, false), TRevealScope::Selection);
    EXPECT_EQ(RevealScopeKind(*Doc, true), TRevealScope::Document);
}

TEST_F(TRevealTextTest, OnRowEndsOnlyNothingIsAnalysed)
{
    SetText({u"abcdef"});
    SetCaret(0, 3);
    editing::TInsertTableArgs args{2, 3, 0};
    ASSERT_TRUE(editing::actions::InsertTable(*Doc, args));
    // The text before the caret stays as paragraph 0 and the three cells of the first row are
    // paragraphs 1 to 3, so that row's end marker is paragraph 4. The carets below count on this
    // numbering.
    ASSERT_TRUE(Doc->IsRowEndMarker(4));
    const std::u16string unavailable =
        u"\x0fL'information sur la mise en forme est indisponible : la portion de document sélectionnée dans "
        u"le document actif ne comprend que des caractères de type \"fin de ligne\".";
    SetCaret(4, 0);
    // Compared for equality, not searched: the message has to be the entire text, with no heading
    // or group around it.
    EXPECT_EQ(ProduceRevealText(*Doc, Choice(false, false)), unavailable);
    EXPECT_TRUE(RevealLinks(*Doc).empty());
    EXPECT_NE(ProduceRevealText(*Doc, Choice(true, false)), unavailable) << "the whole document can be";
    SetCaret(1, 0);
    EXPECT_NE(ProduceRevealText(*Doc, Choice(false, false)), unavailable) << "a cell is text";
}

TEST_F(TRevealTextTest, RunsOfTheDocumentAreListedWithTheirFragments)
{
    SetText({u"un deux", u"trois", u"quatre"});
    // Two separate pieces of text get the same formatting, "un" in the first paragraph and all of
    // "quatre" in the third. They must come out as one line with two fragments.
    Format(0, 0, 2, Bold, 1);
    Format(2, 0, 6, Bold, 1);
    SetCaret(1, 0);
    const std::u16string text = ProduceRevealText(*Doc, Choice(true, false));
    EXPECT_TRUE(Has(text, u"\rLe document comprend :\r"));
    // The literal is split after \x0c because a hex escape takes in every hex digit that follows:
    // "\x0c2" in one piece would be a single character. The other split literals here are split
    // for the same reason.
    EXPECT_TRUE(Has(text, u"\x0c"
                          u"2\x0c fragments\x01 mis en forme avec "));
    ExpectLinksAreTheBuilders(text);
    // The link's number leads back to the ranges behind the line, in document order, so the second
    // one is the bold of paragraph 2.
    const TRanges bold = RevealFragment(*Doc, SecondOf(reveallink::FontRun));
    ASSERT_EQ(bold.size(), 2u);
    EXPECT_EQ(bold[1].Start.Paragraph, 2);

    // Following the link selects all ranges of the fragment at once, which replaces the caret by a
    // selection of two ranges, and passes the focus on through the host.
    RunRevealLink(Host, *Doc, reveallink::Fragment, SecondOf(reveallink::FontRun), "");
    EXPECT_EQ(Doc->Select().Ranges().GetCount(), 2);
    EXPECT_EQ(Host.Focused, 1);
}

TEST_F(TRevealTextTest, PointingAtAFragmentPreviewsItWhileThePreviewsAreOn)
{
    SetText({u"un deux", u"trois"});
    Format(0, 0, 2, Bold, 1);
    SetCaret(1, 0);
    ProduceRevealText(*Doc, Choice(true, false));
    const int32_t fragment = SecondOf(reveallink::Fragment);
    // The last argument says whether previews are switched on. When they are off, pointing at a
    // fragment leaves the preview stage at 0.
    RevealHoverPreview(*Doc, reveallink::Fragment, fragment, false);
    EXPECT_EQ(layout::PanelPreviewStage(*Doc), 0) << "previews off";
    RevealHoverPreview(*Doc, reveallink::Fragment, fragment, true);
    EXPECT_NE(layout::PanelPreviewStage(*Doc), 0);
    RevealHoverPreview(*Doc, reveallink::DirectOnly, 0, true);
    EXPECT_EQ(layout::PanelPreviewStage(*Doc), 0) << "another link ends it";
    // The preview is started again so that the next call has something to end; there, -1 stands
    // for no link under the pointer.
    RevealHoverPreview(*Doc, reveallink::Fragment, fragment, true);
    RevealHoverPreview(*Doc, -1, 0, true);
    EXPECT_EQ(layout::PanelPreviewStage(*Doc), 0) << "so does leaving the links";
}

TEST_F(TRevealTextTest, CtrlOnAFragmentProtectsItAndKeepsTheSelection)
{
    SetText({u"un deux", u"trois"});
    Format(0, 0, 2, Bold, 1);
    // The selection is put in the other paragraph, away from the bold "un", so that a link which
    // moved it would be noticed.
    Select(1, 0, 1, 3);
    ProduceRevealText(*Doc, Choice(true, false));
    const int32_t steps = editing::UndoListCount(*Doc);
    const int32_t fragment = SecondOf(reveallink::FontRun);
    const TRanges ranges = RevealFragment(*Doc, fragment);
    ASSERT_EQ(ranges.size(), 1u);
    // The final true stands for the Ctrl key. Without it the same link would select the fragment,
    // as the test of the listed runs shows.
    RunRevealLink(Host, *Doc, reveallink::Fragment, fragment, "", true);
    EXPECT_EQ(editing::UndoListCount(*Doc), steps + 1) << "one protection step";
    // The protection has only just been added, so the field positions are brought up to date
    // before the list of protections and its range are read.
    editing::RefreshFieldPositions(*Doc);
    ASSERT_EQ(editing::State(*Doc).FieldLists.Protections.size(), 1u);
    const model::TDocRange protectedRange =
        editing::GetFieldRange(*Doc, *editing::State(*Doc).FieldLists.Protections[0]);
    EXPECT_EQ(protectedRange.Start.Paragraph, ranges[0].Start.Paragraph);
    EXPECT_EQ(protectedRange.Start.Offset, ranges[0].Start.Offset);
    ASSERT_EQ(Doc->Select().Ranges().GetCount(), 1);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 1) << "the selection stays";
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).End.Offset, 3);
}

TEST_F(TRevealTextTest, TheInsertionPointIsHeadedAndDescribedAtOffsetZero)
{
    SetText({u"abc"});
    Format(0, 0, 1, Bold, 1);
    SetCaret(0, 0);
    std::u16string text = ProduceRevealText(*Doc, Choice(false, false));
    EXPECT_TRUE(Has(text, u"Mise en forme au point d'insertion : ")) << "the character after the caret alone";
    EXPECT_TRUE(Has(text, u"\rLe texte au point d'insertion est mis en forme avec le style \x0c"));

    // The scope is now characters 0 and 1, the bold "a" and the plain "b". As they differ, the
    // page lists runs under a heading instead of describing one format.
    SetCaret(0, 1);
    text = ProduceRevealText(*Doc, Choice(false, false));
    EXPECT_TRUE(Has(text, u"\rAu point d'insertion :\r")) << "bold before the caret, not after";
}

TEST_F(TRevealTextTest, AStyleFormattedWhollyAndDirectlyHasOneLineAndNoRuns)
{
    SetText({u"titre", u"corps", u"second titre"});
    const int32_t heading = AddStyle(u"Titre perso");
    SetStyle(0, heading);
    SetStyle(2, heading);
    // The range goes one past the last letter to take in the paragraph's end: 6 for the five
    // letters of "titre", 13 for the twelve of "second titre". With both paragraphs of the style
    // covered like this, the formatting counts for the style as a whole.
    Format(0, 0, 6, Bold, 1);
    Format(2, 0, 13, Bold, 1);
    // Covers only two of the five letters of "corps", so this one cannot be summed up for its
    // style and has to stay a run.
    Format(1, 0, 2, model::CharAttr::Italic, 1);
    const std::u16string text = ProduceRevealText(*Doc, Choice(true, true));
    ExpectLinksAreTheBuilders(text);
    EXPECT_TRUE(Has(text, u"entièrement et directement mis en forme"));
    EXPECT_TRUE(Has(text, u"Titre perso"));
    EXPECT_TRUE(Has(text, u"incluent des fragments avec mise en forme directe :")) << "the italic in Normal";
    size_t boldRuns = 0;
    for (const TRevealLink& link : RevealLinks(*Doc))
        boldRuns += link.Key == reveallink::FontRun;
    EXPECT_EQ(boldRuns, 1u) << "the italic run only: the bold is the style's line";
    EXPECT_EQ(CountOf(text, u"\x12"
                            u"15\x12"),
              2u)
        << "eraser on the style's line and on the italic run";
    // One and the same character opens and closes an indented part, so an odd count would mean
    // that one was left open.
    EXPECT_EQ(CountOf(text, u"\x14") % 2, 0u) << "every indented part is closed";
}

TEST_F(TRevealTextTest, NoDirectFormattingSaysSoPerScope)
{
    SetText({u"simple"});
    // Character and paragraph formatting are judged separately, so the text has to contain both
    // sentences, each worded for a selection.
    Select(0, 0, 0, 3);
    const std::u16string text = ProduceRevealText(*Doc, Choice(false, true));
    EXPECT_TRUE(Has(text, u"\rPas de mise en forme directe. Le format de police de la sélection correspond "
                          u"totalement à la mise en forme prévue par les styles."));
    EXPECT_TRUE(Has(text, u"Le format de paragraphe de la sélection correspond"));
}

TEST_F(TRevealTextTest, ExpandedDetailsListEachRangeAndAreRememberedPerDocument)
{
    SetText({u"aa bb", u"cc", u"dd ee"});
    // Three bold pieces in three paragraphs make a single line with three ranges. The line starts
    // out collapsed, which is why no numbered range is found at first.
    Format(0, 0, 2, Bold, 1);
    Format(1, 0, 1, Bold, 1);
    Format(2, 3, 5, Bold, 1);
    SetCaret(1, 1);
    std::u16string text = ProduceRevealText(*Doc, Choice(true, false));
    EXPECT_FALSE(Has(text, u"#\x0c"
                           u"1\x0c"));
    std::string name;
    // The name of a detail travels in the hint of its link, so it is read from the parsed text.
    // rfind with position 0 tests for a prefix, here the one for character formatting.
    for (const platform::THyperBoxHLink& link : platform::ParseHyperLinks(text))
        if (link.Number1 == reveallink::ExpandDetails && link.Hint.rfind("font/", 0) == 0)
            name = link.Hint;
    ASSERT_FALSE(name.empty());

    // Running the link only remembers the name for this document. The list of ranges shows up when
    // the text is produced again.
    RunRevealLink(Host, *Doc, reveallink::ExpandDetails, 0, name);
    text = ProduceRevealText(*Doc, Choice(true, false));
    for (const char16_t* number : {u"#\x0c"
                                   u"1\x0c",
                                   u"#\x0c"
                                   u"2\x0c",
                                   u"#\x0c"
                                   u"3\x0c"})
        EXPECT_TRUE(Has(text, number));
    size_t pencils = 0;
    for (const TRevealLink& link : RevealLinks(*Doc))
        pencils += link.Key == reveallink::FontRange;
    // One pencil link for each listed range: "aa", the first "c" and "ee".
    EXPECT_EQ(pencils, 3u);
    EXPECT_EQ(ExpandedRevealDetails(*Doc), std::vector<std::string>{name});
    ExpectLinksAreTheBuilders(text);

    RunRevealLink(Host, *Doc, reveallink::CollapseDetails, 0, name);
    EXPECT_TRUE(ExpandedRevealDetails(*Doc).empty());
}

TEST_F(TRevealTextTest, UnusedStylesLeaveOutTheBasesOfUsedOnesAndNeverOfferToDeleteStyleZero)
{
    SetText({u"un"});
    const int32_t base = AddStyle(u"Base");
    const int32_t used = AddStyle(u"Dérivé", base);
    const int32_t spare = AddStyle(u"Libre");
    // Only "Dérivé" is used by a paragraph. "Base" is kept out of the list as its base and
    // "Normal" as the base of "Base", which leaves "Libre".
    SetStyle(0, used);
    SetCaret(0, 0);
    std::u16string text = ProduceRevealText(*Doc, Choice(true, false));
    std::vector<int32_t> listed;
    std::vector<int32_t> deletable;
    for (const TRevealLink& link : RevealLinks(*Doc)) {
        if (link.Key == reveallink::UnusedStyle)
            listed.push_back(link.Second);
        if (link.Key == reveallink::DeleteStyle)
            deletable.push_back(link.Second);
    }
    EXPECT_EQ(listed, std::vector<int32_t>{spare}) << "\"Normal\" and \"Base\" serve as bases";
    EXPECT_EQ(deletable, std::vector<int32_t>{spare});
    EXPECT_TRUE(Has(text, u"Ôter tous les styles inutilisés"));

    // A style on its own: "Normal" alone is unused, and cannot be deleted.
    SetText({u"un", u"deux", u"trois"});
    // "Base" and "Libre" lose their base while "Dérivé" keeps "Base", so nothing is based on
    // "Normal" any more. The three paragraphs then use the three other styles, and style 0 is the
    // only unused one.
    Doc->Styles().At(base).BasedOn = -1;
    Doc->Styles().At(spare).BasedOn = -1;
    SetStyle(0, spare);
    SetStyle(1, used);
    SetStyle(2, base);
    text = ProduceRevealText(*Doc, Choice(true, false));
    listed.clear();
    for (const TRevealLink& link : RevealLinks(*Doc)) {
        if (link.Key == reveallink::UnusedStyle)
            listed.push_back(link.Second);
        EXPECT_NE(link.Key, reveallink::DeleteStyle);
    }
    EXPECT_EQ(listed, std::vector<int32_t>{0});
    // With style 0 as the sole unused style there is nothing to delete, so the link for deleting
    // them all must be absent as well.
    EXPECT_FALSE(Has(text, u"Ôter tous les styles inutilisés"));
}

TEST_F(TRevealTextTest, UnusedStylesAreDeletedOneOrAllInOneUndoStepEach)
{
    SetText({u"un"});
    const int32_t first = AddStyle(u"Libre un");
    AddStyle(u"Libre deux");
    const int32_t count = Doc->Styles().Count();
    SetCaret(0, 0);
    ProduceRevealText(*Doc, Choice(true, false));
    // The number passed for this key is the index of the style itself.
    RunRevealLink(Host, *Doc, reveallink::DeleteStyle, first, "");
    EXPECT_EQ(Doc->Styles().Count(), count - 1);
    EXPECT_EQ(Doc->Styles().IndexOfName(u"Libre un"), -1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Styles().Count(), count);

    // Deleting and undoing changed the styles since the last text, so the text is produced anew
    // before another of its links is run.
    ProduceRevealText(*Doc, Choice(true, false));
    RunRevealLink(Host, *Doc, reveallink::DeleteUnusedStyles, 0, "");
    EXPECT_EQ(Doc->Styles().Count(), 1) << "\"Normal\" stays";
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Styles().Count(), count) << "one step";
}

TEST_F(TRevealTextTest, StyleLinksEditTheirStyleInOneUndoStepAndCancelChangesNothing)
{
    SetText({u"titre", u"corps"});
    const int32_t heading = AddStyle(u"Titre perso");
    const int32_t spare = AddStyle(u"Libre");
    SetStyle(0, heading);
    Format(0, 0, 2, Bold, 1);
    struct TCase {
        const char* Name;
        int32_t Key;
        bool Whole;
        bool Direct;
        int32_t Style;
    };
    // Three different links lead to the same style editor. They appear under different settings of
    // the page, so each case names the scope and the filter under which its link is written.
    for (const TCase& c :
         {TCase{"the caret's style", reveallink::StyleDefault, false, false, heading},
          TCase{"an unused style", reveallink::UnusedStyle, true, false, spare},
          TCase{"a style with direct formatting", reveallink::FontStyle, true, true, heading}}) {
        SCOPED_TRACE(c.Name);
        // Set again for every case, because the first one takes its style from the paragraph at
        // the caret.
        SetCaret(0, 1);
        ProduceRevealText(*Doc, Choice(c.Whole, c.Direct));
        const int32_t style = SecondOf(c.Key);
        ASSERT_EQ(style, c.Style);
        const int32_t steps = Doc->UndoIndex;
        std::u16string edited;
        // Takes the user's place while the dialog runs: it notes the name of the style being
        // edited, then returns false, which counts as cancelling.
        dialogruns::AcceptRun<dialogs::TEditStyleForm>() = [&edited](dialogs::TEditStyleForm& form) {
            edited = form.Editor().Style().Name;
            return false;
        };
        RunRevealLink(Host, *Doc, c.Key, style, "");
        EXPECT_EQ(edited, Doc->Styles().At(c.Style).Name) << "the editor opens on the link's style";
        EXPECT_EQ(Doc->UndoIndex, steps) << "Annuler changes nothing";

        // Replaces the previous handler, which refers to a local of this loop. The result comes
        // from the form's own Accept, so the change takes the same path as a confirmed dialog.
        dialogruns::AcceptRun<dialogs::TEditStyleForm>() = [](dialogs::TEditStyleForm& form) {
            form.Editor().Style().CharFormat[model::CharAttr::Italic] = 1;
            return form.Accept();
        };
        RunRevealLink(Host, *Doc, c.Key, style, "");
        EXPECT_EQ(Doc->Styles().At(c.Style).CharFormat[model::CharAttr::Italic], 1);
        EXPECT_EQ(Doc->UndoIndex, steps + 1);
        // No paragraph uses "Libre", so only the heading's cases can be seen in the text. Offset 3
        // is outside the direct bold on 0 to 2.
        if (c.Style == heading) {
            EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(model::CharAttr::Italic, 3), 1)
                << "the style's paragraphs follow";
        }
        // Puts the style back for the next round; two of the cases edit the same one.
        editing::UndoLast(*Doc);
        EXPECT_NE(Doc->Styles().At(c.Style).CharFormat[model::CharAttr::Italic], 1);
        EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(model::CharAttr::Italic, 3), 0);
    }
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(Bold, 0), 1) << "the direct bold stays through it all";
}

TEST_F(TRevealTextTest, DirectFormattingGoesIntoTheStyleOfItsParagraphsInOneStep)
{
    SetText({u"titre", u"corps", u"second titre", u"autre"});
    const int32_t heading = AddStyle(u"Titre perso");
    SetStyle(0, heading);
    SetStyle(2, heading);
    Format(0, 0, 6, Bold, 1);
    Format(2, 0, 13, Bold, 1);
    // The indent is written into the paragraphs themselves, not into their style, so it is direct
    // formatting just like the bold above.
    for (const int32_t p : {0, 2})
        Doc->Paragraph(p)->Format().LeftIndent = 720;
    SetCaret(1, 0);

    struct TCase {
        const char* Name;
        int32_t Key;
        std::function<bool()> InStyle;
    };
    // Each case pairs a link with a test of whether its formatting has arrived in the style. The
    // lambdas look the style up at every call, so the same test serves before and after the undo.
    const TCase cases[] = {
        {"character", reveallink::IncludeFont,
         [&] {
             return Doc->Styles().At(heading).CharFormat[Bold] == 1;
         }},
        {"paragraph", reveallink::IncludeParagraph,
         [&] {
             return model::GetParAttr(Doc->Styles().At(heading).ParFormat, model::ParAttr::LeftIndent) == 720;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ProduceRevealText(*Doc, Choice(true, true));
        const int32_t steps = Doc->UndoIndex;
        RunRevealLink(Host, *Doc, c.Key, SecondOf(c.Key), "");
        EXPECT_TRUE(c.InStyle());
        EXPECT_EQ(Doc->UndoIndex, steps + 1);
        // The undo gives the paragraphs their direct formatting back, so the second case starts
        // from the same document as the first.
        editing::UndoLast(*Doc);
        EXPECT_FALSE(c.InStyle());
    }

    // Both in turn: the style's paragraphs have no direct formatting left.
    for (const TCase& c : cases) {
        // The text is produced inside the loop because the first link changes the document, and
        // the number for the second has to come from a current text.
        ProduceRevealText(*Doc, Choice(true, true));
        RunRevealLink(Host, *Doc, c.Key, SecondOf(c.Key), "");
    }
    const std::u16string text = ProduceRevealText(*Doc, Choice(true, true));
    EXPECT_FALSE(Has(text, u"entièrement et directement mis en forme"));
    // The look is unchanged although the direct formatting is gone: the bold and the indent are
    // still in effect, now through the style.
    EXPECT_EQ(Doc->Paragraph(2)->CharAttrAt(Bold, 4), 1);
    EXPECT_EQ(Doc->Paragraph(2)->Format().LeftIndent, 720);
    EXPECT_EQ(Doc->Paragraph(3)->CharAttrAt(Bold, 1), 0) << "paragraphs of another style keep theirs";
}

TEST_F(TRevealTextTest, ErasersRemoveDirectFormattingWithinASelectionAndOnOneListedRange)
{
    SetText({u"aa bb", u"cc dd", u"ee"});
    Format(0, 0, 5, Bold, 1);
    Format(1, 0, 2, Bold, 1);
    Format(1, 0, 2, model::CharAttr::Italic, 1);

    // The selection cuts the bold run at its edge: the eraser of the line still finds it, and acts
    // within the selection only.
    Select(0, 3, 1, 5);
    ProduceRevealText(*Doc, Choice(false, true));
    int32_t boldLine = -1;
    // Within the selection the bold covers "bb" and "cc", two ranges, and the italic covers "cc"
    // alone. The number of ranges therefore tells the two lines apart.
    for (const TRevealLink& link : RevealLinks(*Doc))
        if (link.Key == reveallink::RemoveFont && RevealFragment(*Doc, link.Second).size() == 2)
            boldLine = link.Second;
    ASSERT_GE(boldLine, 0);
    RunRevealLink(Host, *Doc, reveallink::RemoveFont, boldLine, "");
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(Bold, 4), 0);
    EXPECT_EQ(Doc->Paragraph(1)->CharAttrAt(Bold, 1), 0);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(Bold, 1), 1) << "outside the selection";
    EXPECT_EQ(Doc->Paragraph(1)->CharAttrAt(model::CharAttr::Italic, 1), 1) << "another line";
    editing::UndoLast(*Doc);
    ASSERT_EQ(Doc->Paragraph(0)->CharAttrAt(Bold, 4), 1);

    // The bold line lists its two ranges; the eraser of the second clears that range only, of all
    // its direct formatting.
    SetCaret(2, 1);
    // The selection is gone and the scope is the whole document, so the first bold range is now
    // all of "aa bb" and not just the part that was selected.
    std::u16string text = ProduceRevealText(*Doc, Choice(true, true));
    std::string name;
    for (const platform::THyperBoxHLink& link : platform::ParseHyperLinks(text))
        if (link.Number1 == reveallink::ExpandDetails && link.Hint.rfind("font/", 0) == 0)
            name = link.Hint;
    ASSERT_FALSE(name.empty());
    RunRevealLink(Host, *Doc, reveallink::ExpandDetails, 0, name);
    ProduceRevealText(*Doc, Choice(true, true));
    std::vector<int32_t> erasers;
    for (const TRevealLink& link : RevealLinks(*Doc))
        if (link.Key == reveallink::RemoveFontRange)
            erasers.push_back(link.Second);
    // One eraser for each range of the bold line. The italic line was not expanded and so adds
    // none. They follow the order of the document, which makes the second one "cc".
    ASSERT_EQ(erasers.size(), 2u);
    const int32_t steps = Doc->UndoIndex;
    RunRevealLink(Host, *Doc, reveallink::RemoveFontRange, erasers[1], "");
    EXPECT_EQ(Doc->UndoIndex, steps + 1);
    EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(Bold, 4), 1) << "the first range keeps its bold";
    EXPECT_EQ(Doc->Paragraph(1)->CharAttrAt(Bold, 1), 0);
    EXPECT_EQ(Doc->Paragraph(1)->CharAttrAt(model::CharAttr::Italic, 1), 0);
}

TEST_F(TRevealTextTest, NamesFromTheDocumentCannotForgeLinks)
{
    SetText({u"un", u"deux"});
    // The name contains control characters like those of the page's own markup, with digits
    // between them. Copied into the text as they are, they would be read as links.
    const int32_t forged = AddStyle(u"x\x01\x02"
                                    u"66\x03piège\x01\x04\x12"
                                    u"17\x12");
    // A paragraph uses the style, so its name has to appear in the text, and no style is left
    // unused that could bring up the link for deleting them all.
    SetStyle(1, forged);
    Select(0, 0, 1, 2);
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct);
        const std::u16string text = ProduceRevealText(*Doc, Choice(true, direct));
        // A link read out of the name would make the box find more links than the builder wrote,
        // and the comparison of sizes would fail.
        ExpectLinksAreTheBuilders(text);
        for (const TRevealLink& link : RevealLinks(*Doc))
            EXPECT_NE(link.Key, reveallink::DeleteUnusedStyles) << "all styles are used";
    }
}

TEST_F(TRevealTextTest, GroupLinksToggleTheirBitAndTheDirectOnlyBoxItsOption)
{
    SetText({u"un"});
    // Sets all eight low bits, so every group with a bit among them starts open.
    platform::GeneralOptions().CBCats[1] = 0xFF;
    const uint32_t flags = platform::GeneralOptions().Flags;
    RunRevealLink(Host, *Doc, revealgroup::Languages, 0, "");
    // The key of a group's link is also the number of its bit, and running the link flips that bit
    // while the others stay as they are.
    EXPECT_EQ(platform::GeneralOptions().CBCats[1], 0xFF & ~(1 << revealgroup::Languages));
    RunRevealLink(Host, *Doc, reveallink::DirectOnly, 0, "");
    EXPECT_EQ(platform::GeneralOptions().Flags, flags ^ revealoption::DirectOnly);
    // Read after both links have run, so that these options reflect what they changed.
    TRevealOptions options = CurrentRevealOptions();
    const std::u16string text = ProduceRevealText(*Doc, options);
    EXPECT_FALSE(Has(text, u"Langues\xa0:")) << "a closed group has no colon";
    EXPECT_TRUE(Has(text, u"Format de police\xa0:"));
}

TEST_F(TRevealTextTest, ALinkPutsBackOnlyTheFormattingWithoutSelectionBit)
{
    SetText({u"un"});
    struct TCase {
        const char* Name;
        uint32_t Before;
    };
    // Traced for the first case: 0x84 before, 0x04 while the host runs, 0x204 after the change
    // made there, 0x284 at the end. The second goes from 0x04 to 0x204, and 0x80 is not added.
    for (const TCase& c : {TCase{"bit on", 0x80 | 0x4}, TCase{"bit off", 0x4}}) {
        SCOPED_TRACE(c.Name);
        Options.Bits = c.Before;
        // Starts with every bit set, so the check on 0x80 also fails if the host never runs its
        // callback.
        uint32_t during = 0xFFFFFFFF;
        TRecordingBoardHost host;
        host.Doc = Doc;
        host.OnRun = [&] {
            during = Options.Bits;
            Options.Bits |= 0x200; // another option changed while the dialog runs
        };
        SetCaret(0, 0);
        ProduceRevealText(*Doc, Choice(false, false));
        RunRevealLink(host, *Doc, reveallink::ScopeFont, 0, "");
        EXPECT_EQ(during & 0x80, 0u);
        EXPECT_EQ(Options.Bits, c.Before | 0x200);
    }
}

TEST_F(TRevealTextTest, ComparingRefusesTheSameFragmentAndAppliesInOneStep)
{
    SetText({u"premier", u"second"});
    Format(0, 0, 7, Bold, 1);
    Select(0, 0, 0, 7);
    // With a single range selected, that range is stored as the first fragment and the comparison
    // waits for the second.
    StartFormatComparison(*Doc);
    EXPECT_EQ(FormatComparisonState(*Doc), TComparison::WaitingSecond);
    std::u16string text = ProduceRevealText(*Doc, Choice(true, false));
    EXPECT_TRUE(Has(text, u"premier fragment\x01 est enregistré."));
    EXPECT_TRUE(Has(text, u"\x0f[    OK    ]\x0f")) << "nothing selected: OK is grey";

    // Selected again because nothing is selected once the comparison has started. It is the same
    // range as the first fragment, which OK must turn down with a message while it keeps on
    // waiting.
    Select(0, 0, 0, 7);
    ProduceRevealText(*Doc, Choice(true, false));
    RunRevealLink(Host, *Doc, reveallink::CompareOk, 0, "");
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0],
              u"Veuillez, s'il vous plaît, faire une sélection différente de la première.");
    EXPECT_EQ(FormatComparisonState(*Doc), TComparison::WaitingSecond);

    Select(1, 0, 1, 6);
    RunRevealLink(Host, *Doc, reveallink::CompareOk, 0, "");
    EXPECT_EQ(FormatComparisonState(*Doc), TComparison::Done);
    text = ProduceRevealText(*Doc, Choice(true, false));
    EXPECT_TRUE(Has(text, u"Différences de mise en forme :"));
    ExpectLinksAreTheBuilders(text);

    const int32_t steps = editing::UndoListCount(*Doc);
    const int32_t index = Doc->UndoIndex;
    // With the number 1 the formatting of the first fragment is applied to the second, so "second"
    // becomes bold.
    RunRevealLink(Host, *Doc, reveallink::CompareApply, 1, "");
    EXPECT_EQ(Doc->Paragraph(1)->CharAttrAt(Bold, 2), 1);
    // The list of operations may grow by more than one entry. What matters is that the last one
    // bears the right name and that a single undo brings UndoIndex back to where it was.
    ASSERT_GT(editing::UndoListCount(*Doc), steps);
    EXPECT_STREQ(editing::OperationName(editing::OperationAt(*Doc, editing::UndoListCount(*Doc) - 1)->Kind),
                 "la commande Coller tout le format");
    text = ProduceRevealText(*Doc, Choice(true, false));
    EXPECT_TRUE(Has(text, u"ont une mise en forme identique."));

    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->Paragraph(1)->CharAttrAt(Bold, 2), 0);
    EXPECT_EQ(Doc->UndoIndex, index) << "one undo takes the whole application back";

    RunRevealLink(Host, *Doc, reveallink::CompareEnd, 0, "");
    EXPECT_EQ(FormatComparisonState(*Doc), TComparison::None);
}

TEST_F(TRevealTextTest, TwoSelectedRangesAreComparedAtOnce)
{
    SetText({u"un", u"deux"});
    Select(0, 0, 0, 2);
    // Keeps the first range when the second is set, so that both are selected, as the check of the
    // count confirms.
    Doc->Select().KeepSelectionForMultiSelect();
    Doc->Select().SetSelection(1, 0, 1, 4, 4);
    ASSERT_EQ(Doc->Select().Ranges().GetCount(), 2);
    StartFormatComparison(*Doc);
    // Both fragments are known from the start, so the waiting state is skipped.
    EXPECT_EQ(FormatComparisonState(*Doc), TComparison::Done);
    const std::u16string text = ProduceRevealText(*Doc, Choice(true, false));
    EXPECT_TRUE(Has(text, u"ont une mise en forme identique."));
}

TEST_F(TRevealTextTest, SpecialCharactersAreCountedAsObjects)
{
    SetText({u"a\u2014b\u2014c", u"d"});
    SetCaret(0, 0);
    std::u16string text = ProduceRevealText(*Doc, Choice(true, false));
    EXPECT_TRUE(Has(text, u"tirets cadratin : \x0c"
                          u"2\x0c"));
    ExpectLinksAreTheBuilders(text);
    // Each kind of object has its own key, counted up from reveallink::Object. This one belongs to
    // the em dashes and selects both of them.
    RunRevealLink(Host, *Doc, reveallink::Object + 7, 0, "");
    EXPECT_EQ(Doc->Select().Ranges().GetCount(), 2);

    SetText({u"rien"});
    SetCaret(0, 1);
    text = ProduceRevealText(*Doc, Choice(false, false));
    EXPECT_TRUE(Has(text, u"\rLe texte au point d'insertion ne comprend ni objet ni caractère spécial."));
}

TEST_F(TRevealTextTest, ThePageFollowsTheScopeChoiceAndRunsItsLinks)
{
    SetText({u"un deux"});
    // The page reads its choices from the general options, so they are set before it is created:
    // the selection as scope, no filter, and the groups open.
    platform::GeneralOptions().Flags &= ~(revealoption::WholeDocument | revealoption::DirectOnly);
    platform::GeneralOptions().CBCats[1] = 0xFF;
    platform::InitControlFramework();
    // The form and the panel are created with this owner and are not deleted in the test. The
    // smart pointer holds the owner until the end of the scope.
    auto owner = std::make_unique<platform::TComponent>(nullptr);
    auto* form = new platform::TForm(owner.get());
    form->SetBounds(0, 0, 400, 500);
    form->HandleNeeded();
    auto* panel = new TRevealPanel(owner.get(), Host);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 240, 400);

    Select(0, 0, 0, 2);
    panel->Refresh(Doc);
    EXPECT_EQ(panel->ScopeBox().Items().GetW(0), u"de la sélection courante");
    EXPECT_EQ(panel->ScopeBox().ItemIndex(), 0);
    EXPECT_TRUE(Has(panel->Text(), u"La sélection comprend :"));
    EXPECT_FALSE(panel->Box().Links().empty());

    panel->ScopeBox().SetItemIndex(1);
    // The handler is called by hand, as a user's choice would do. It stores the scope in the
    // general options, and the new text is read after the next Refresh.
    panel->ScopeBox().OnChange(&panel->ScopeBox());
    EXPECT_NE(platform::GeneralOptions().Flags & revealoption::WholeDocument, 0u);
    panel->Refresh(Doc);
    EXPECT_TRUE(Has(panel->Text(), u"Le document comprend :"));

    // An edit shows at the next refresh; a refresh with nothing changed keeps the text.
    const std::u16string before = panel->Text();
    panel->Refresh(Doc);
    EXPECT_EQ(panel->Text(), before);
    Format(0, 0, 7, model::CharAttr::Italic, 1);
    panel->Refresh(Doc);
    EXPECT_NE(panel->Text(), before);
    EXPECT_TRUE(Has(panel->Text(), u"italique"));

    panel->ClickLink(revealgroup::Styles, 0);
    EXPECT_EQ(platform::GeneralOptions().CBCats[1], 0xFF & ~(1 << revealgroup::Styles));
    panel->Refresh(Doc);
    EXPECT_FALSE(Has(panel->Text(), u"Styles\xa0:"));

    StartFormatComparison(*Doc);
    panel->Refresh(Doc);
    EXPECT_FALSE(panel->ScopeBox().Visible()) << "the comparison's label takes its place";
    EXPECT_TRUE(Has(panel->Text(), u"[  Annuler  ]"));

    // Empties the page and forgets the document's state, so the running comparison ends with it.
    // The fixture's destructor asks for the same once more, so forgetting twice has to work.
    panel->DocumentDestroyed(*Doc);
    EXPECT_TRUE(panel->Text().empty());
    EXPECT_EQ(FormatComparisonState(*Doc), TComparison::None) << "the document's state is gone";
}

TEST_F(TRevealTextTest, TheStampSeesEveryChangeTheTextDependsOn)
{
    SetText({u"un deux", u"trois"});
    SetCaret(0, 2);
    const TRevealOptions options = Choice(false, false);
    TRevealStamp stamp;
    // The call compares and also takes the stamp: the first answer is false, and the same question
    // asked again at once is answered with true. Each case below relies on this pair.
    EXPECT_FALSE(RevealStampCurrent(stamp, *Doc, options)) << "never taken";
    EXPECT_TRUE(RevealStampCurrent(stamp, *Doc, options)) << "nothing changed";
    struct TCase {
        const char* Name;
        std::function<void()> Change;
        TRevealOptions Options;
    };
    TRevealOptions whole = options;
    whole.WholeDocument = true;
    TRevealOptions grey = options;
    grey.PanelColour = 0x202020;
    // The order matters, since each case continues from the document the previous one left:
    // "undone" takes back "formatted", and the second typing has to follow the first directly to
    // join its step.
    const TCase cases[] = {
        {"caret moved", [&] { SetCaret(0, 3); }, options},
        {"selected", [&] { Select(0, 0, 0, 2); }, options},
        {"selection widened", [&] { Select(0, 0, 0, 3); }, options},
        {"formatted", [&] { Format(0, 0, 2, Bold, 1); }, options},
        {"undone", [&] { editing::UndoLast(*Doc); }, options},
        {"typed", [&] { editing::actions::TypeText(*Doc, u"x"); }, options},
        {"typed on in the same step", [&] { editing::actions::TypeText(*Doc, u"y"); }, options},
        {"whole document", [] {}, whole},
        {"colours", [] {}, grey},
        {"details listed", [&] { RunRevealLink(Host, *Doc, reveallink::ExpandDetails, 0, "font/x"); },
         options},
        {"comparison started", [&] { StartFormatComparison(*Doc); }, options},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A change has to be noticed once and only once. The second check shows that the stamp was
        // renewed and that the text would not be produced again for nothing.
        c.Change();
        EXPECT_FALSE(RevealStampCurrent(stamp, *Doc, c.Options));
        EXPECT_TRUE(RevealStampCurrent(stamp, *Doc, c.Options));
    }
}

TEST_F(TRevealTextTest, FloatingShapesAreCountedAndTheirLinkSelectsThem)
{
    SetText({u"", u"de"});
    // Keeps the shapes in the order they are made, for comparison with the selection later. They
    // come from the document's own collection, so these are plain pointers.
    std::vector<model::TShape*> shapes;
    model::TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    // Writes the paragraph as "a", an anchor, "b", an anchor, "b". Each anchor is opened and
    // closed with nothing inside and refers to its shape through the field.
    model::TParBuilder builder(par);
    builder.Text(u"a");
    for (int32_t i = 0; i < 2; ++i) {
        model::TShape& shape = *Doc->Shapes().NewShape();
        shape.Props().WrapType = 2;
        shape.Props().ZOrder = i;
        model::TField* anchor = model::NewFieldOfKind(*Doc, model::ObjectKind::ShapeAnchor);
        anchor->Shape = &shape;
        builder.Open(*anchor).Close(*anchor).Text(u"b");
        shapes.push_back(&shape);
    }
    builder.End();
    par.NormaliseContent();
    // The paragraph was built directly and not by an editing action, so the document has to be
    // told that its field positions are out of date.
    Doc->SetStateFlag(model::TStateFlag::FieldPositionsStale, true);
    SetCaret(1, 0);
    const std::u16string text = ProduceRevealText(*Doc, Choice(true, false));
    EXPECT_TRUE(Has(text, u"images flottantes : \x0c"
                          u"2\x0c"))
        << host::Utf16ToUtf8(text);
    ExpectLinksAreTheBuilders(text);
    // The number of the link counts the shapes from 0, so 1 selects the second. The host is asked
    // to run the command for selecting pictures as well.
    RunRevealLink(Host, *Doc, reveallink::Shape, 1, "");
    EXPECT_EQ(Host.Ran, std::vector<platform::TCommandId>{platform::TCommandId::SelectPicture});
    EXPECT_EQ(Doc->Select().SelectedShapes(), std::vector<model::TShape*>{shapes[1]});
    RunRevealLink(Host, *Doc, reveallink::ShapesAll, 0, "");
    EXPECT_EQ(Doc->Select().SelectedShapes().size(), 2u);
}

} // namespace
} // namespace panels::board
