/*
 * Checks two texts of the find panel: the instruction given when the find text cannot be searched
 * for, and the results caption, which shows a count and, during a search, moving dots.
 */
#include "panels/search/FindPanelText.h"

#include <gtest/gtest.h>

#include <string>

using namespace panels::search;

TEST(FindPanelTextTest, TheInstructionSaysWhatTheFindTextLacks)
{
    struct TCase {
        const char* Name;
        TFindPanelCheck Check;
        bool Valid;
        std::u16string Starts;
    };
    // Judging by the cases, the flags after the text say in turn that options are shown, the
    // format box is ticked, no format is set, and the text is a pattern.
    const TCase cases[] = {
        {"a plain word", {u"chat", false, false, true, false}, true, u""},
        {"empty, options hidden",
         {u"", false, false, true, false},
         false,
         u"Veuillez préciser le texte à rechercher, s'il vous plaît."},
        {"empty, format box ticked but no format",
         {u"", true, true, true, false},
         false,
         u"Veuillez préciser le texte à rechercher, ou alors utilisez les boutons"},
        {"empty, format box unticked",
         {u"", true, false, true, false},
         false,
         u"Veuillez préciser le texte à rechercher, ou alors activez l'option \"Format\""},
        {"empty with a format to find", {u"", true, true, false, false}, true, u""},
        {"a faulty pattern names its fault",
         {u"[z-a]", false, false, true, true},
         false,
         u"Le schéma de recherche n'est pas valide.\r\r\"[...z-a...\" n'est pas autorisé."},
        {"a count past the bound",
         {u"x{1001}", false, false, true, true},
         false,
         u"Le schéma de recherche n'est pas valide.\r\r"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts as the wrong answer, so the check fails unless the function sets it.
        bool valid = !c.Valid;
        const std::u16string text = FindPanelInstruction(c.Check, valid);
        EXPECT_EQ(valid, c.Valid);
        EXPECT_EQ(text.substr(0, c.Starts.size()), c.Starts);
        // An empty Starts matches any text, so this is what proves that valid input gets no
        // instruction.
        EXPECT_EQ(text.empty(), c.Valid);
    }
}

TEST(FindPanelTextTest, TheCaptionCountsWhatWasFoundAndMovesWhileSearching)
{
    EXPECT_EQ(FindResultsCaption(true, true, 7, 0), u"Résultats (7):");
    EXPECT_EQ(FindResultsCaption(true, true, 12345, 0), u"Résultats (12 345):");
    EXPECT_EQ(FindResultsCaption(true, true, 0, 0), u"Résultats:");
    EXPECT_EQ(FindResultsCaption(false, true, 7, 0), u"Résultats:");
    // The dots and spaces always fill five places, and the last argument shifts the dots: none at
    // 0, one at 300, two at 600.
    EXPECT_EQ(FindResultsCaption(true, false, 0, 0), u"Résultats (...  ):");
    EXPECT_EQ(FindResultsCaption(true, false, 3, 300), u"Résultats (3 ... ):");
    EXPECT_EQ(FindResultsCaption(true, false, 3, 600), u"Résultats (3  ...):");
}
