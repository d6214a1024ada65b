#include "layout/Hyphenation.h"

#include "host/base/Utf.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/locale/CaseMap.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/Units.h"
#include "model/Words.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace model;
using namespace layout;

namespace {

/// The tests' own hyphenation table: whole words (case folded) and their points.
class TTestHyphData : public TLangHyphData {
public:
    std::map<std::u16string, std::vector<int32_t>> Words;
    mutable std::vector<std::u16string> Asked;

    bool HasData() const override { return !Words.empty(); }
    void HyphenatePoints(std::u16string_view word, std::vector<int32_t>& points) const override
    {
        std::u16string folded;
        for (char16_t c : word)
            folded.push_back(host::ToLowerChar(c));
        Asked.push_back(folded);
        points.clear();
        const auto it = Words.find(folded);
        if (it != Words.end())
            points = it->second;
    }
};

class TTestHyphManager : public THyphManager {
public:
    TTestHyphData French, English, None;
    const TLangHyphData& LanguageData(model::TLanguageId language) override
    {
        switch (model::PrimaryLanguage(language)) {
        case 12:
            return French;
        case 9:
            return English;
        default:
            return None;
        }
    }
};

/// Paragraphs in the synthetic font at 15 points (characters 180 twips, spaces 90),
/// with automatic hyphenation on and no hyphenation zone.
struct THyphenationFixture : ::testing::Test {
    void SetUp() override
    {
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<TFontManager>();
        InstallDefaultServices();
        layout::Services().Install(&Hyph);
        Font = int32_t(uint32_t(Manager->FindFont(host::SyntheticFontName, 0)->Handle));
        Doc.Hyphenation.Automatic = true;
        SetApostrophesAsDelimiters(false); // as the options leave them
        Doc.Hyphenation.ZoneTwips = 0;
        Hyph.French.Words = {{u"exemple", {2, 4}},
                             {u"anticonstitutionnellement", {4, 6, 8, 13, 16, 20}},
                             {u"tapisserie", {2, 5, 7}}};
        Hyph.English.Words = {{u"teacher", {5}}, {u"running", {3}}};
    }
    void TearDown() override
    {
        layout::Services().Uninstall(&Hyph);
        SetApostrophesAsDelimiters(true);
        model::Services().Reset();
        Manager.reset();
    }

    TParBuilder Par(int32_t language = 1036)
    {
        TPar& par = AddParagraph(Doc);
        Last = &par;
        TParBuilder b(par);
        b.Attr(CharAttr::Font, Font).Attr(CharAttr::Size, 30).Attr(CharAttr::Language, language);
        return b;
    }

    /// Lays the last paragraph out `chars` characters wide.
    std::vector<std::u16string> Fit(int32_t chars)
    {
        Last->ResetLayout(true, chars * 180);
        std::vector<std::u16string> out;
        const TParText text(*Last);
        for (int32_t i = 0; i < Last->GetLineCount(); ++i) {
            const TLine* line = Last->GetLine(i);
            std::u16string s(text.Data() + line->First, size_t(line->Count));
            if (line->Flags & LineFlag::AutoHyphen)
                s += u"-";
            if (!s.empty() && s.back() == 2)
                s.back() = u'¶';
            out.push_back(s);
        }
        return out;
    }

    TTestHyphManager Hyph;
    TFakeOptions Options;
    TFakePlatform Platform;
    std::unique_ptr<TFontManager> Manager;
    TDoc Doc;
    int32_t Font = 0;
    TPar* Last = nullptr;
};

using TLines = std::vector<std::u16string>;

} // namespace

TEST_F(THyphenationFixture, TheOverflowingWordIsCutAtItsLastFittingPoint)
{
    Par().Text(u"un bel exemple").End();
    // "un bel exem-" takes 11 character widths (spaces are half as wide): the
    // hyphen must fit too.
    EXPECT_EQ(Fit(11), (TLines{u"un bel exem-", u"ple¶"}));
    // The hyphen is shown at the end of the line.
    const TLine& line = *Last->GetLine(0);
    EXPECT_EQ(line.XPositions.back() - line.XPositions.front(), 11 * 192);
    EXPECT_EQ(Fit(10), (TLines{u"un bel ex-", u"emple¶"}));
    // Off: the word goes to the next line whole.
    Doc.Hyphenation.Automatic = false;
    EXPECT_EQ(Fit(12), (TLines{u"un bel ", u"exemple¶"}));
}

TEST_F(THyphenationFixture, AZoneKeepsShortRemaindersWhole)
{
    Par().Text(u"un bel exemple").End();
    Doc.Hyphenation.ZoneTwips = 1100; // more than the 1080 twips left after "bel "
    EXPECT_EQ(Fit(12), (TLines{u"un bel ", u"exemple¶"}));
    // Within the zone, the first point fits; after it only 720 twips are left, so the
    // later points of the word are inside the zone.
    Doc.Hyphenation.ZoneTwips = 1000;
    EXPECT_EQ(Fit(12), (TLines{u"un bel ex-", u"emple¶"}));
}

TEST_F(THyphenationFixture, TheLimitOfConsecutiveHyphenatedLinesStopsTheNext)
{
    Hyph.French.Words[u"papapapapapapapapapa"] = {2, 4, 6, 8, 10, 12, 14, 16, 18};
    Par().Text(u"papapapapapapapapapa").End();
    Doc.Hyphenation.ConsecutiveLimit = 2;
    // The third line may not end with a hyphen: the word is cut at the edge.
    EXPECT_EQ(Fit(5), (TLines{u"papa-", u"papa-", u"papap", u"apa-", u"papa¶"}));
    Doc.Hyphenation.ConsecutiveLimit = 0;
    EXPECT_EQ(Fit(5), (TLines{u"papa-", u"papa-", u"papa-", u"papa-", u"papa¶"}));
}

TEST_F(THyphenationFixture, FrenchElisionsStayOutsideTheWord)
{
    Par().Text(u"voici l'exemple").End();
    EXPECT_EQ(Fit(11), (TLines{u"voici l'ex-", u"emple¶"}));
    EXPECT_EQ(Hyph.French.Asked.back(), u"exemple");
}

TEST_F(THyphenationFixture, AWordTakesTheLanguageOfItsSecondCharacter)
{
    // Only the French table knows the words; "{xxxx}" switches to language xxxx.
    struct TCase {
        const char* Text;
        int32_t Width;
        TLines Lines;
    };
    const TCase cases[] = {
        {"un bel {1033}exemple", 11, {u"un bel ", u"exemple¶"}},
        {"un bel e{1033}xemple", 11, {u"un bel ", u"exemple¶"}},
        {"un bel ex{1033}emple", 11, {u"un bel exem-", u"ple¶"}},
        {"{1033}un bel {1036}exemple", 11, {u"un bel exem-", u"ple¶"}},
        // Lines that start inside the word: its language is still that of its second character.
        {"an{1033}ticonstitutionnellement", 6, {u"anti-", u"cons-", u"titut-", u"ion-", u"nell-", u"ement¶"}},
        {"a{1033}nticonstitutionnellement", 6, {u"antico", u"nstitu", u"tionne", u"llemen", u"t¶"}},
        {"anti{1033}constitutionnellement{1036} un bel exemple",
         6,
         {u"anti-", u"cons-", u"titut-", u"ion-", u"nell-", u"ement ", u"un bel ", u"exem-", u"ple¶"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Par().Marked(host::Utf8ToUtf16(c.Text)).End();
        EXPECT_EQ(Fit(c.Width), c.Lines);
    }
}

TEST_F(THyphenationFixture, EnglishPossessivesAreDropped)
{
    Par(1033).Text(u"my teacher's book").End();
    EXPECT_EQ(Fit(10), (TLines{u"my teach-", u"er's book¶"}));
    EXPECT_EQ(Hyph.English.Asked.back(), u"teacher");
    // A final apostrophe after n stands for a g.
    Par(1033).Text(u"go runnin'").End();
    Fit(8);
    EXPECT_EQ(Hyph.English.Asked.back(), u"running");
}

TEST_F(THyphenationFixture, SomeWordsAreNeverHyphenated)
{
    struct TCase {
        const char* Name;
        std::u16string Text; // "~" stands for an optional hyphen
        int32_t Width;
        bool Hyphenated;
    };
    const std::u16string long48(48, u'a'), long49(49, u'a');
    Hyph.French.Words[long48] = {20};
    Hyph.French.Words[long49] = {20};
    const TCase cases[] = {
        {"48 characters", u"ab " + long48, 24, true},
        {"49 characters", u"ab " + long49, 24, false},
        {"a plain word", u"ab exemple", 8, true},
        {"a web address", u"ab www.exemple.fr", 10, false},
        {"a word already holding an optional hyphen", u"ab ex~emple", 8, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TParBuilder b = Par();
        for (char16_t ch : c.Text) {
            if (ch == u'~')
                b.Special(SpecialChar::OptionalHyphen);
            else
                b.Text(std::u16string(1, ch));
        }
        b.End();
        Fit(c.Width);
        EXPECT_EQ((Last->GetLine(0)->Flags & LineFlag::AutoHyphen) != 0, c.Hyphenated);
    }
}

TEST_F(THyphenationFixture, CapitalsAreHyphenatedOnlyWhenAllowed)
{
    Par().Text(u"un bel EXEMPLE").End();
    EXPECT_EQ(Fit(12), (TLines{u"un bel EXEM-", u"PLE¶"}));
    Doc.Hyphenation.Capitals = false;
    EXPECT_EQ(Fit(12), (TLines{u"un bel ", u"EXEMPLE¶"}));
}

TEST_F(THyphenationFixture, AParagraphMarkedNotToBeHyphenatedIsLeftAlone)
{
    Par().Text(u"un bel exemple").End();
    Last->Format().NoHyphenation = 1;
    EXPECT_EQ(Fit(12), (TLines{u"un bel ", u"exemple¶"}));
}

TEST_F(THyphenationFixture, AManualRunProposesABreakOnItsLine)
{
    Doc.Hyphenation.Automatic = false;
    Par().Text(u"un bel exemple").End();
    THyphenationRun& run = HyphenationRun();
    run = THyphenationRun{};
    run.Active = true;
    run.Document = &Doc;
    run.TargetParagraph = Last->GetIndex();
    run.TargetLine = 0;
    Fit(11);
    run.Active = false;
    EXPECT_TRUE(run.ProposalPossible);
    EXPECT_EQ(run.WordStart, 7);
    EXPECT_EQ(run.WordLength, 7);
    EXPECT_EQ(run.WordText, u"exemple");
    EXPECT_EQ(run.WordLanguage, model::LanguageIdOf(1036));
    // In a manual run every position of the word needs room for a hyphen; "exem"
    // and its hyphen fill the line.
    EXPECT_EQ(run.ProposedBreak, 4);
    // Outside the run the line is not hyphenated.
    EXPECT_EQ(Fit(11), (TLines{u"un bel ", u"exemple¶"}));
}
