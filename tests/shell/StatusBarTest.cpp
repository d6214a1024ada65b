/*
 * Pins down what the status bar and the document tab bar show and how the mouse acts on them, by
 * passing plain sizes, times and facts to functions and comparing the results. Field numbers tie
 * the status bar tests together: the same index selects a width, a hint, a text and whether a
 * click acts. In the tab bar tests, a computed layout also serves as input for working out where a
 * dragged tab lands.
 */
#include "shell/tabbar/TDocBar.h"
#include "shell/statusbar/TStatusBar.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using shell::StatusFieldCount;

std::array<int32_t, StatusFieldCount> Widths(int32_t each)
{
    std::array<int32_t, StatusFieldCount> widths;
    widths.fill(each);
    return widths;
}

TEST(StatusBarTest, ANarrowBarHidesFieldsFromThirteenDownAndNeverFourteenToNineteen)
{
    // One bit per field, bits 0 to 19 for 20 fields; the shift needs a count below 32.
    const uint32_t all = (1u << StatusFieldCount) - 1;
    struct TCase {
        const char* Name;
        int32_t BarWidth;
        uint32_t Hidden;
    };
    // 20 fields of 20 px with one unit after each of fields 0..14: 400 + 15 = 415.
    const TCase cases[] = {
        {"everything fits", 415, 0},
        {"one pixel short: 13 goes", 414, 1u << 13},
        {"two fields short: 13 and 12", 415 - 22, (1u << 13) | (1u << 12)},
        {"far too narrow: 0 to 13 all go, 14 to 19 stay", 10, (1u << 14) - 1},
    };
    // Hiding field 13 frees its 20 px and the unit after it, so 394 px are needed next. A bar of
    // 393 px is still one short and loses field 12 too.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(shell::RoomHiddenFields(Widths(20), all, c.BarWidth, 1, 0), c.Hidden);
    }
    // Fields the user does not show are skipped: with 13 not shown, 12 goes first.
    EXPECT_EQ(shell::RoomHiddenFields(Widths(20), all & ~(1u << 13), 394 - 1, 1, 0), 1u << 12);
}

TEST(StatusBarTest, TheZoomSliderGivesOneHundredInTheMiddleAndTenAndFiveHundredAtItsEnds)
{
    const shell::TZoomSlider slider = shell::MakeZoomSlider({0, 0, 150, 22}, 13, 6, 1);
    const int32_t left = slider.Track.Left;
    const int32_t middle = left + slider.Half();
    struct TCase {
        const char* Name;
        int32_t X;
        int32_t Zoom;
    };
    const TCase cases[] = {
        {"middle", middle, 100},
        {"within two units of the middle", middle - 2, 100},
        {"left end", left, 10},
        {"right end", left + 2 * slider.Half(), 500},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(slider.ZoomAt(c.X, 1), c.Zoom);
    }
    // Three units off the middle is the first position outside the snap to 100, so the step of
    // each side shows here.
    EXPECT_EQ(slider.ZoomAt(middle - 3, 1) % 5, 0) << "left of the middle: multiples of 5";
    EXPECT_EQ(slider.ZoomAt(middle + 3, 1) % 10, 0) << "right of the middle: multiples of 10";
    // The thumb sits where the zoom puts it.
    EXPECT_EQ(slider.Thumb(100, 1).Left + 2, middle);
    // The thumb's left edge plus 2 is the x that gave the same zoom above, so Thumb and ZoomAt
    // must change together.
    EXPECT_EQ(slider.Thumb(10, 1).Left + 2, left);
    EXPECT_EQ(slider.Thumb(500, 1).Left + 2, middle + slider.Half());
}

TEST(StatusBarTest, HeldZoomButtonsRepeatAfter350MsThenEvery50AndStopAtTheLimits)
{
    // The arguments are the time of the press, the time of the last repeat, the repeats so far and
    // the present time. A wait must be exceeded, not just reached: 1000 + 350 = 1350 is too early,
    // 1351 is due. After that repeat the wait is 50, so 1401 is too early and 1402 is due.
    EXPECT_FALSE(shell::ZoomRepeatDue(1000, 0, 0, 1350));
    EXPECT_TRUE(shell::ZoomRepeatDue(1000, 0, 0, 1351));
    EXPECT_FALSE(shell::ZoomRepeatDue(1000, 1351, 1, 1401));
    EXPECT_TRUE(shell::ZoomRepeatDue(1000, 1351, 1, 1402));
    EXPECT_EQ(shell::SteppedZoom(480, true), 490);
    EXPECT_EQ(shell::SteppedZoom(490, true), 500);
    EXPECT_EQ(shell::SteppedZoom(500, true), 500);
    // A full step of 10 would give 5, below the lower limit, so the result is held at 10.
    EXPECT_EQ(shell::SteppedZoom(15, false), 10);
}

TEST(StatusBarTest, TheGaugeGainsItsFirstBlockAtThreeHundredths)
{
    // A full range gives 20 blocks, so one block stands for 5 of these 100. The expected values
    // fit rounding to the nearest: 2 / 5 = 0.4 gives none, 3 / 5 = 0.6 gives one.
    EXPECT_EQ(shell::GaugeBlocks(1, 0, 100), 0);
    EXPECT_EQ(shell::GaugeBlocks(2, 0, 100), 0);
    EXPECT_EQ(shell::GaugeBlocks(3, 0, 100), 1);
    EXPECT_EQ(shell::GaugeBlocks(100, 0, 100), 20);
    // An empty range has a width of zero, which cannot be divided by; it gives no blocks.
    EXPECT_EQ(shell::GaugeBlocks(5, 7, 7), 0);
}

TEST(StatusBarTest, FieldHintsFollowTheDocumentAndTheScopeOfTheCounts)
{
    struct TCase {
        const char* Name;
        int Field;
        shell::TStatusHintFacts Facts;
        std::string Hint;
    };
    shell::TStatusHintFacts modified;
    modified.Modified = true;
    shell::TStatusHintFacts bookmarks;
    bookmarks.Bookmarks = true;
    shell::TStatusHintFacts selection;
    selection.Selection = true;
    shell::TStatusHintFacts severalDocs;
    severalDocs.SelectedDocuments = 2;
    shell::TStatusHintFacts severalDocsAndSelection = severalDocs;
    severalDocsAndSelection.Selection = true;
    shell::TStatusHintFacts speedReady;
    speedReady.SpeedReady = true;
    // Starts with the full stop so that it can follow the name of the scope directly. The joined
    // text is a temporary, which is why Hint is a std::string: a const char* into it would dangle.
    const std::string statistics = ".\r\rCliquez pour voir les statistiques détaillées.";
    const TCase cases[] = {
        {"position",
         0,
         {},
         "Position actuelle du curseur d'insertion.\r\rCliquez pour atteindre un autre emplacement."},
        {"position with bookmarks", 1, bookmarks,
         "Position actuelle du curseur d'insertion.\r\rCliquez pour atteindre un autre emplacement.\r\rClic "
         "droit "
         "pour atteindre un signet."},
        {"unmodified", 2, {}, "Modifié/Non modifié"},
        {"modified", 2, modified, "Modifié/Non modifié.\r\rCliquez pour enregistrer les modifications."},
        {"spell checking off",
         6,
         {},
         "La vérification automatique de l'orthographe est désactivée.\r\rClic droit pour voir les options."},
        {"words of the document", 9, {}, "Nombre de mots dans le document" + statistics},
        {"words of the selection", 9, selection, "Nombre de mots dans la sélection" + statistics},
        {"words of the selected documents", 9, severalDocs,
         "Nombre de mots dans les documents sélectionnés" + statistics},
        {"a selection wins over the selected documents", 7, severalDocsAndSelection,
         "Nombre de caractères dans la sélection (sans les espaces)" + statistics},
        {"file sizes ignore the selection", 10, severalDocsAndSelection,
         "Taille combinée des fichiers sélectionnés" + statistics},
        {"speed not measured yet",
         12,
         {},
         "Vitesse d'écriture.\r\rIl vous faut taper plus de texte pour que cette information soit "
         "disponible.\r\rClic droit pour voir les options."},
        {"speed measured", 12, speedReady, "Vitesse d'écriture.\r\rClic droit pour voir les options."},
        {"zoom", 18, {}, "Facteur de zoom.\r\rCliquez pour afficher les options du zoom."},
        {"status icons without an icon", 4, {}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(shell::StatusFieldHint(c.Field, c.Facts), c.Hint);
    }
}

TEST(StatusBarTest, TheIconsHintNamesTheIconUnderTheMouseOnlyWhereOneShows)
{
    using namespace shell::StatusIcon;
    struct TCase {
        int32_t Offset;
        uint8_t Icons;
        const char* Hint;
    };
    // An icon keeps its own slot of 15 whether or not the others show: 20 / 15 = 1 is the Restored
    // slot, 31 / 15 = 2 the Encrypted one. An offset of -1 needs its own check, since -1 / 15 is 0
    // in C++ and would name the first icon.
    const TCase cases[] = {
        {0, RecoveryCopy, "Copie de secours disponible"},
        {14, RecoveryCopy | Encrypted, "Copie de secours disponible"},
        {15, RecoveryCopy, ""},
        {20, Restored, "Document restauré (copie de secours)"},
        {31, Encrypted, "Document COD crypté"},
        {52, Encrypted, "Document COD crypté"}, // the last slot reaches to the field's end
        {-1, RecoveryCopy, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(shell::StatusIconHint(c.Offset, 15, c.Icons), c.Hint) << c.Offset;
}

TEST(StatusBarTest, TheLanguageFieldShowsTheTagOfTheLanguageAtTheCaret)
{
    // 0x040C and 0x0C0C share the primary language in their low ten bits and differ above them, so
    // the region has to come from the whole identifier.
    const std::pair<uint32_t, std::string> cases[] = {
        {0x040C, "fr-FR"}, {0x0409, "en-US"}, {0x0C0C, "fr-CA"}, {0x80000000u, ""}, {1024, "<aucune>"},
    };
    for (const auto& [language, text] : cases)
        EXPECT_EQ(shell::LanguageFieldText(model::LanguageIdOf(language)), text) << std::hex << language;
}

TEST(StatusBarTest, ModifiedActsOnlyWhileSaveCanRunAndIconsTimesAndTheSliderNever)
{
    for (int field = 0; field < StatusFieldCount; ++field) {
        SCOPED_TRACE(field);
        // Each index is covered, so a field that stops or starts reacting to clicks must be
        // changed here too. Field 2 alone depends on the second argument.
        const bool never = field == 4 || field == 11 || field == 12 || field == shell::SliderField;
        EXPECT_EQ(shell::IsClickableField(field, true), !never);
        EXPECT_EQ(shell::IsClickableField(field, false), !never && field != 2);
    }
}

TEST(StatusBarTest, FieldTextsFollowTheCaretTheCountsTheFileAndTheTyping)
{
    // One object serves the three rounds below. Facts that a round does not set carry over, so the
    // draft round still has PagesOpen and Modified set.
    shell::TStatusFacts facts;
    facts.Page = 2;
    facts.Pages = 5;
    facts.Section = 1;
    facts.Sections = 2;
    facts.LineTop = 1440;
    facts.Line = 7;
    facts.Column = 12;
    facts.Overtype = true;
    facts.CharactersWithoutSpaces = 12345;
    facts.CharactersWithSpaces = 14000;
    facts.Words = 2100;
    facts.FileSize = 65534;
    facts.TypingTimeMs = 14999;
    facts.TypedCharacters = 100;
    facts.Zoom = 120;
    auto texts = shell::StatusFieldTexts(facts);
    // Page and Section count from 0 and are shown plus 1, while Line and Column are shown as
    // given.
    EXPECT_EQ(texts[0], "Page 3/5   Sec 2/2");
    EXPECT_EQ(texts[1], "à 2,5 cm  Li. 7  Col. 12");
    EXPECT_EQ(texts[2], "");
    EXPECT_EQ(texts[3], "Refrappe");
    EXPECT_EQ(texts[7], "Car. : 12 345");
    EXPECT_EQ(texts[9], "Mots : 2 100");
    EXPECT_EQ(texts[10], "65 534 octets");
    // Milliseconds are cut off, not rounded: 14999 shows 14 s.
    EXPECT_EQ(texts[11], "00:00:14");
    EXPECT_EQ(texts[12], "") << "no speed before 15 s of writing";
    EXPECT_EQ(texts[18], "120%");

    facts.TypingTimeMs = 30000;
    facts.PagesOpen = true;
    facts.Modified = true;
    facts.Overtype = false;
    facts.FileSize = -1;
    texts = shell::StatusFieldTexts(facts);
    // 100 characters in 30000 ms make 100 * 60000 / 30000 = 200 a minute.
    EXPECT_EQ(texts[12], "200 chars/min");
    EXPECT_EQ(texts[0], "Page 3/1000+   Sec 2/2") << "a document not yet paginated to its end";
    EXPECT_EQ(texts[2], "Modifié");
    EXPECT_EQ(texts[3], "Insertion");
    EXPECT_EQ(texts[10], "") << "no file, no size";

    facts.DraftView = true;
    texts = shell::StatusFieldTexts(facts);
    // Draft view leaves out the page and the height on it, even with PagesOpen still set.
    EXPECT_EQ(texts[0], "Sec 2/2");
    EXPECT_EQ(texts[1], "Li. 7   Col. 12");
}

TEST(StatusBarTest, TheWritingGoalFieldShowsWhatWasAddedOfItsTargetOnlyWhileOneIsSet)
{
    struct TCase {
        const char* Name;
        int32_t Target;
        int32_t Kind;
        int64_t Progress;
        const char* Text;
    };
    // A target of 0 means no goal, whatever the progress. Progress is capped at the target, 731 to
    // 500, but not at 0 from below. Numbers have no thousands space here, unlike the counts in the
    // other fields.
    const TCase cases[] = {
        {"no goal", 0, 2, 40, ""},
        {"words under way", 500, 2, 120, "   120 mots sur 500   "},
        {"characters without spaces", 1000, 0, 3, "   3 caractères sur 1000   "},
        {"characters with spaces", 1000, 1, 999, "   999 caractères sur 1000   "},
        {"reached: the target, not more", 500, 2, 731, "   500 mots sur 500   "},
        {"more removed than added", 500, 2, -12, "   -12 mots sur 500   "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        shell::TStatusFacts facts;
        facts.GoalTarget = c.Target;
        facts.GoalKind = c.Kind;
        facts.GoalProgress = c.Progress;
        EXPECT_EQ(shell::StatusFieldTexts(facts)[13], c.Text);
    }
}

TEST(DocBarTest, TabsOfATopBarShrinkThenScroll)
{
    struct TCase {
        const char* Name;
        int32_t Rows;
        int32_t Count;
        int32_t TabWidth;
        int32_t PerRow;
        bool Scrolls;
    };
    // The widths agree with 496 usable pixels, 2 being kept at either end: 496 / 5 = 99 and, for
    // three per row in two rows, 496 / 3 = 165. Three in a single row stop at 160. Ten would get
    // 49 each, so they keep 86 and scroll, five in view.
    const TCase cases[] = {
        {"three documents", 1, 3, 160, 3, false},
        {"five documents", 1, 5, 99, 5, false},
        {"ten documents scroll", 1, 10, 86, 5, true},
        {"five in two rows", 2, 5, 165, 3, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const shell::TTabLayout layout = shell::LayoutTopTabs(500, c.Count, c.Rows, 0, false);
        EXPECT_EQ(layout.TabWidth, c.TabWidth);
        EXPECT_EQ(layout.PerRow, c.PerRow);
        EXPECT_EQ(layout.Scrolls, c.Scrolls);
    }
    const shell::TTabLayout scrolling = shell::LayoutTopTabs(500, 10, 1, 0, false);
    EXPECT_EQ(scrolling.Step, 4);
    EXPECT_EQ(scrolling.Tabs.size(), 5u);
    // Starting at 9 would leave one tab in view; the largest start is 10 - 5 = 5, which shows tabs
    // 5 to 9.
    EXPECT_EQ(shell::LayoutTopTabs(500, 10, 1, 9, false).First, 5) << "the first visible tab stays in range";

    const shell::TTabLayout twoRows = shell::LayoutTopTabs(500, 5, 2, 0, false);
    // ASSERT ends the test on a wrong size, since the lines below index Tabs and could read past
    // its end.
    ASSERT_EQ(twoRows.Tabs.size(), 5u);
    EXPECT_EQ(twoRows.Tabs[2].Top, twoRows.Tabs[0].Top) << "three in the upper row";
    EXPECT_GT(twoRows.Tabs[3].Top, twoRows.Tabs[2].Top) << "two in the lower";

    const shell::TTabLayout two = shell::LayoutTopTabs(500, 2, 2, 0, false);
    ASSERT_EQ(two.Tabs.size(), 2u);
    EXPECT_EQ(two.Tabs[0].Top, two.Tabs[1].Top);
    EXPECT_EQ(two.Tabs[0].Top, shell::DocBarMetric::RowHeight + 3) << "both in the lower row";

    // Three tabs take 480 of the 496 usable pixels; half of the 16 left over is 8, added to the
    // margin of 2.
    EXPECT_EQ(shell::LayoutTopTabs(500, 3, 1, 0, true).Tabs[0].Left, 2 + 8) << "a centred row";
}

TEST(DocBarTest, ShiftAndCtrlClicksPickTheDocumentsTheMenuActsOn)
{
    // Each pointer is the address of a char with no TDoc behind it, so PickDocuments may compare
    // the pointers but must not read through them.
    std::array<char, 4> storage{};
    std::vector<model::TDoc*> open;
    for (char& c : storage)
        open.push_back(reinterpret_cast<model::TDoc*>(&c));
    std::vector<model::TDoc*> selected;
    shell::PickDocuments(selected, open, open[0], open[2], true, false);
    EXPECT_EQ(selected, (std::vector<model::TDoc*>{open[0], open[1], open[2]})) << "Shift: the first three";
    // The selection carries over from call to call, so the order of these calls matters.
    shell::PickDocuments(selected, open, open[0], open[1], false, true);
    EXPECT_EQ(selected, (std::vector<model::TDoc*>{open[0], open[2]})) << "Ctrl on one of them: two left";
    shell::PickDocuments(selected, open, open[0], open[2], false, true);
    EXPECT_TRUE(selected.empty()) << "a selection of one is none";
    shell::PickDocuments(selected, open, open[1], open[3], false, true);
    EXPECT_EQ(selected, (std::vector<model::TDoc*>{open[1], open[3]})) << "Ctrl adds the active one first";
}

TEST(DocBarTest, ADraggedTabMovesUnlessDroppedOnItsOwnPlaceAndClosesFarAway)
{
    const shell::TTabLayout layout = shell::LayoutTopTabs(500, 3, 1, 0, false);
    const host::TRect bar{0, 0, 500, 31};
    struct TCase {
        const char* Name;
        int32_t From;
        host::TPoint At;
        int32_t Place;
    };
    // Place is the index after the move, -1 for none. Dropped past the end, the first tab lands at
    // 2, not 3, because taking it out shifts the other two left.
    const TCase cases[] = {
        {"onto its own left half", 0, {20, 10}, -1},
        {"just after itself", 0, {200, 10}, -1},
        {"first tab past the last", 0, {490, 10}, 2},
        {"last tab before the first", 2, {10, 10}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const shell::TTabDrop drop = shell::TabDropAt(layout, 3, c.At, bar, 4);
        EXPECT_FALSE(drop.Away);
        EXPECT_EQ(shell::MovedTabPlace(c.From, drop.Index), c.Place);
    }
    // Index -1 with Away false is a third outcome, neither a move nor a close: y = 36 is just 5
    // below the bar's edge at 31.
    const shell::TTabDrop near = shell::TabDropAt(layout, 3, {100, 36}, bar, 4);
    EXPECT_EQ(near.Index, -1);
    EXPECT_FALSE(near.Away) << "just below the bar: nothing happens";
    EXPECT_TRUE(shell::TabDropAt(layout, 3, {100, 200}, bar, 4).Away) << "far below: the document closes";
}

} // namespace
