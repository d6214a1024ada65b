/*
 * Builds the text of the sections page for small documents and looks for fragments of it, markup
 * included. SetText or ThreeSections makes the document, BuildSectionSummary turns one section and
 * a mask of open groups into text, and that text is searched directly or through its parsed links.
 * Most expected links are built from the named keys, so the tests hold the pairing of key and
 * words rather than the numbers. The hints shown for links are checked against the same keys.
 */
#include "panels/board/SectionSummary.h"

#include "SectionTestSupport.h"
#include "editing/sections/Sections.h"
#include "model/DocTypes.h"
#include "model/TSection.h"
#include "host/base/Utf.h"
#include "platform/controls/THyperBox.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace panels::board {
namespace {

// One bit for each group number from 0 to 6; a single group is opened with 1 shifted left by its
// number.
constexpr uint8_t AllGroups = 127;

class TSectionSummaryTest : public editing::TEditingFixture {
protected:
    /// Three sections: "un" ends the first with a new-page break, "deux" the second with a
    /// continuous one, "trois" is the last.
    void ThreeSections()
    {
        SetText({u"un", u"deux", u"trois"});
        // EndSectionAt empties the paragraph before writing, so the text is given again. The last
        // section has no break code: two calls make three sections.
        EndSectionAt(*Doc, 0, u"un", model::TBreakKind::NewPage);
        EndSectionAt(*Doc, 1, u"deux", model::TBreakKind::Continuous);
        ASSERT_EQ(Doc->Sections().Count(), 3);
    }
    static bool Has(const std::u16string& text, std::u16string_view part)
    {
        return text.find(part) != std::u16string::npos;
    }
};

TEST_F(TSectionSummaryTest, BreakLinesNameTheNeighbouringBreaks)
{
    ThreeSections();
    struct TCase {
        const char* Name;
        int32_t Section;
        bool Before;
        bool After;
        const char16_t* BreakText;
    };
    // A break belongs to the section it ends: the one after section 0 is its own new-page break,
    // while the one before section 2 is the continuous break of section 1.
    const TCase cases[] = {
        {"first: no break before", 0, false, true, u"Saut de section page suivante\x01 après."},
        {"middle: both", 1, true, true, u"Saut de section continu\x01 après."},
        {"last: no break after", 2, true, false, u"Saut de section continu\x01 avant."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::u16string text = BuildSectionSummary(*Doc, c.Section, AllGroups);
        EXPECT_TRUE(Has(text, u"Sauts de section"));
        EXPECT_EQ(Has(text, u" avant."), c.Before);
        EXPECT_EQ(Has(text, u" après."), c.After);
        EXPECT_TRUE(Has(text, c.BreakText));
    }
}

TEST_F(TSectionSummaryTest, OneSectionHasNoBreakGroupAndOffersEveryHeaderToCreate)
{
    SetText({u"seul"});
    const std::u16string text = BuildSectionSummary(*Doc, 0, AllGroups);
    EXPECT_FALSE(Has(text, u"Sauts de section"));
    EXPECT_EQ(text.substr(0, 1), u"\r") << "the first group needs no separator line";
    EXPECT_FALSE(Has(text.substr(0, 5), u"\x11"));
    // The link is built from slot 0 and the Create action, so the words and the key behind them
    // are checked together.
    EXPECT_TRUE(
        Has(text, u"Sans en-tête de page paire spécifique. " +
                      platform::FormatLink(HeaderFooterKey(0, THeaderFooterAction::Create), u"Créer")));
    EXPECT_TRUE(Has(text, u"Sans pied de première page spécifique. "));
    EXPECT_TRUE(Has(text, u"1 colonne. "));
    EXPECT_TRUE(Has(text, u"Aucun numéro de ligne. "));
    EXPECT_TRUE(Has(text, u"la numérotation suit celle de la section précédente"));
    EXPECT_TRUE(Has(text, u"Format de numérotation par défaut : 1, 2, 3, 4, 5, ...;"));
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\r");
}

TEST_F(TSectionSummaryTest, AfterAContinuousBreakThePagesAndHeadersOfTheSectionBeforeApply)
{
    ThreeSections();
    // Index 2 is the section the text calls 3. It follows a continuous break and so starts on a
    // page that section 2 opened after a new-page break, which is why the page setup is said to be
    // that of section 2.
    const std::u16string text = BuildSectionSummary(*Doc, 2, AllGroups);
    EXPECT_TRUE(Has(text, u"\x0cRemarque :\x0c Les caractéristiques ci-dessus sont celles de la section 3."));
    EXPECT_TRUE(Has(text, u"la mise en page de la " + platform::FormatLink(47, u"Section 2") + u"."))
        << "the second section started the page";
    EXPECT_TRUE(Has(text, u"Les pages de la Section 3 utilisent les en-têtes et pieds de page de la section "
                          u"précédente"));
    EXPECT_FALSE(Has(text, u"Sans en-tête")) << "only the text about the section before";
    EXPECT_FALSE(Has(text, u"Notez toutefois")) << "the section has no header of its own";

    const std::u16string second = BuildSectionSummary(*Doc, 1, AllGroups);
    EXPECT_FALSE(Has(second, u"Remarque")) << "a new-page break comes before the second section";
    EXPECT_TRUE(Has(second, u"Sans en-tête de page paire spécifique."));
}

TEST_F(TSectionSummaryTest, CollapsedGroupsShowOnlyTheirHeaders)
{
    ThreeSections();
    const std::u16string collapsed = BuildSectionSummary(*Doc, 1, 0);
    int32_t expanders = 0;
    // Group headers carry the group number as their link key, so a key of Count or more would be a
    // setting showing through a closed group. Just the entries of kind Link are counted, and there
    // must be one for each group.
    for (const platform::THyperBoxHLink& link : platform::ParseHyperLinks(collapsed)) {
        ASSERT_LT(link.Number1, sectiongroup::Count) << "no link but the group headers";
        expanders += link.Kind == platform::THyperLinkKind::Link ? 1 : 0;
    }
    EXPECT_EQ(expanders, sectiongroup::Count);
    // An open group's heading ends in a no-break space and a colon, as Colonnes does below; a
    // closed one has neither.
    EXPECT_FALSE(Has(collapsed, u"\xa0:"));
    EXPECT_FALSE(Has(collapsed, u"Format du papier"));

    // One bit opens one group: the columns are spelled out while the paper size stays hidden.
    const std::u16string onlyColumns = BuildSectionSummary(*Doc, 1, 1 << sectiongroup::Columns);
    EXPECT_TRUE(Has(onlyColumns, u"Colonnes\xa0:"));
    EXPECT_TRUE(Has(onlyColumns, u"1 colonne."));
    EXPECT_FALSE(Has(onlyColumns, u"Format du papier"));
}

TEST_F(TSectionSummaryTest, SettingsReadAsTheyStand)
{
    SetText({u"texte"});
    model::TSection& section = *Doc->Sections().At(0);
    section.Format.ColumnCount = 3;
    section.Format.EqualColumns = 0;
    section.Format.LineBetween = 1;
    section.PageParams.LineNumberCountBy = 5;
    section.PageParams.LineNumberStart = 2;
    // A distance of 0 reads as Auto, not as a length.
    section.PageParams.LineNumberDistance = 0;
    section.PageParams.LineNumberRestart = 1;
    section.PageNumberFormat = model::PageNumberFormat::UpperRoman;
    // The start is written in the section's own number format, so 4 must read IV.
    section.PageNumberStart = 4;
    section.PageParams.MirrorMargins = 1;
    // 5000 by 7000 is expected to match no named paper and so to read as personnalisé.
    section.PageParams.PaperWidth = 5000;
    section.PageParams.PaperHeight = 7000;
    // The value 2 marks the endnotes alone: their link shows 0x09, as the switched-on mirror
    // margins do, and the footnote link shows 0x08.
    Doc->Settings.NoteSeparators = 2;
    const std::u16string text = BuildSectionSummary(*Doc, 0, AllGroups);
    EXPECT_TRUE(Has(text,
                    u"3 colonnes; les colonnes peuvent avoir des largeurs différentes; lignes de séparation "
                    u"entre colonnes. "));
    EXPECT_TRUE(Has(text, u"\rCommencer à : 2; retrait : Auto; incrément\xa0: 5; section par section. "));
    EXPECT_TRUE(Has(text, u"I, II, III, IV, V, ...; la numérotation commence à IV."));
    EXPECT_TRUE(Has(text, u"Format du papier : personnalisé, "));
    EXPECT_TRUE(Has(text, platform::FormatLink(sectionlink::MirrorMargins, u"\x09") + u"Pages en vis-à-vis"));
    EXPECT_TRUE(Has(text, platform::FormatLink(sectionlink::FootnoteSeparators, u"\x08") + u"Séparateurs"));
    EXPECT_TRUE(Has(text, platform::FormatLink(sectionlink::EndnoteSeparators, u"\x09") + u"Séparateurs"));
}

TEST_F(TSectionSummaryTest, EveryLinkIsOneTheSummaryKnows)
{
    ThreeSections();
    for (int32_t section = 0; section < 3; ++section) {
        SCOPED_TRACE(section);
        const std::u16string text = BuildSectionSummary(*Doc, section, AllGroups);
        std::set<int32_t> keys;
        for (const platform::THyperBoxHLink& link : platform::ParseHyperLinks(text)) {
            const int32_t key = link.Number1;
            // Section links take the keys from FirstSection on, one per section, so with three
            // sections the first key out of range is FirstSection + 3.
            EXPECT_TRUE(key >= 0 && key < sectionlink::FirstSection + 3) << key;
            keys.insert(key);
        }
        // Without these two checks a summary that held no link at all would pass the range test.
        EXPECT_TRUE(keys.count(sectionlink::Margins));
        EXPECT_TRUE(keys.count(sectionlink::Endnotes));
    }
}

TEST_F(TSectionSummaryTest, HintsFollowTheLinkKeys)
{
    struct TCase {
        int32_t Key;
        const char16_t* Hint;
    };
    // The first argument of HeaderFooterKey is the slot: here 1 is a header, 2 and 5 are footers.
    // Section keys count from 0 and the hint from 1, so FirstSection + 2 speaks of section 3. Keys
    // that have no hint give an empty text, not an error.
    const TCase cases[] = {
        {sectionlink::BreakAfter, u"Cliquez pour changer le type de saut de section."},
        {sectionlink::Margins, u"Cliquez pour changer les marges de la section en surbrillance."},
        {HeaderFooterKey(2, THeaderFooterAction::Create),
         u"Cliquez pour créer le pied de page dans la section en surbrillance."},
        {HeaderFooterKey(1, THeaderFooterAction::Delete), u"Cliquez pour supprimer l'en-tête."},
        {HeaderFooterKey(5, THeaderFooterAction::CreateOwnCopy),
         u"Cliquez pour créer le pied de page spécifique de la section en surbrillance."},
        {sectionlink::FirstSection + 2, u"Cliquez pour mettre en surbrillance la section 3."},
        {sectionlink::MirrorMargins, u""},
        {3, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(SectionLinkHint(c.Key), c.Hint);
    }
}

} // namespace
} // namespace panels::board

namespace panels::board {

// In the page layout an even-page header that no page shows (odd and even pages are not told apart)
// is pointed out; the odd-page header, which every page shows, is not.
TEST_F(TSectionSummaryTest, AHeaderNoPageShowsIsPointedOut)
{
    SetText({u"seul"});
    model::TSection& section = *Doc->Sections().At(0);
    // The first section gets the six kinds at once.
    ASSERT_NE(editing::CreateSectionHeaderFooter(*Doc, section, model::HeaderFooterSlot::LeftHeader, false),
              nullptr);
    const std::u16string text = BuildSectionSummary(*Doc, 0, AllGroups);
    const std::u16string note = u"aucune des pages du document n'utilise ";
    std::vector<std::u16string> named;
    // Each remark is the note, a name, then " en question"; the loop cuts out the name between the
    // two. Searching on from at + 1 finds the next remark without meeting the same one again.
    for (size_t at = text.find(note); at != std::u16string::npos; at = text.find(note, at + 1))
        named.push_back(text.substr(at + note.size(), text.find(u" en question", at) - at - note.size()));
    // Even-page and first-page headers and footers: no page of one odd page shows them.
    EXPECT_EQ(named.size(), 4u) << host::Utf16ToUtf8(text);
    // The headers still exist in draft view. Changing the view mode alone removes the remark, so
    // the summary depends on the view as well as on the document's content.
    Doc->View().SetViewModeValue(model::TViewMode::Draft);
    EXPECT_FALSE(Has(BuildSectionSummary(*Doc, 0, AllGroups), note)) << "only in the page layout";
}

} // namespace panels::board
