#include "layout/Hyphenation.h"

#include "host/fonts/FontMetricsSource.h"
#include "host/locale/CaseMap.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/Units.h"
#include "model/Words.h"
#include "tests/layout/LayoutTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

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
    const TLangHyphData& LanguageData(uint16_t languageId) override
    {
        switch (languageId & 0x3FF) {
        case 12:
            return French;
        case 9:
            return English;
        default:
            return None;
        }
    }
};

/// Web addresses for the word functions: anything with "www." or "://".
class TTestWordFacts : public TWordFacts {
public:
    bool IsInternetAddress(std::u16string_view text) const override
    {
        return text.find(u"www.") != std::u16string_view::npos || text.find(u"://") != std::u16string_view::npos;
    }
    bool IsSupportedFileType(std::u16string_view extension) const override { return extension == u"rtf"; }
    bool WebAddressesAsWords() const override { return false; }
};

/// Paragraphs in the synthetic font at 15 points (characters 180 twips, spaces 90),
/// with automatic hyphenation on and no hyphenation zone.
struct THyphenationFixture : ::testing::Test {
    void SetUp() override
    {
        InitGraphicsForTests();
        Manager = std::make_unique<TFontManager>();
        InstallLineFittingService();
        InstallHyphManager(&Hyph);
        InstallWordFacts(&Facts);
        Font = int32_t(uint32_t(Manager->FindFont(host::SyntheticFontName, 0)->Handle));
        Doc.Hyphenation.Automatic = true;
        Doc.Hyphenation.ZoneTwips = 0;
        Hyph.French.Words = {{u"exemple", {2, 4}}, {u"anticonstitutionnellement", {4, 6, 8, 13, 16, 20}},
                             {u"tapisserie", {2, 5, 7}}};
        Hyph.English.Words = {{u"teacher", {5}}, {u"running", {3}}};
    }
    void TearDown() override
    {
        InstallWordFacts(nullptr);
        InstallHyphManager(nullptr);
        RemoveLineFittingService();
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
    TTestWordFacts Facts;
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
    // "un bel exem-" is 12 characters: the hyphen must fit too.
    EXPECT_EQ(Fit(12), (TLines{u"un bel exem-", u"ple¶"}));
    EXPECT_EQ(Fit(11), (TLines{u"un bel ex-", u"emple¶"}));
    // The hyphen is shown at the end of the line.
    const TLine& line = *Last->GetLine(0);
    EXPECT_EQ(line.XPositions.back() - line.XPositions.front(), 10 * 192);
    // Off: the word goes to the next line whole.
    Doc.Hyphenation.Automatic = false;
    EXPECT_EQ(Fit(12), (TLines{u"un bel ", u"exemple¶"}));
}

TEST_F(THyphenationFixture, AZoneKeepsShortRemaindersWhole)
{
    Par().Text(u"un bel exemple").End();
    Doc.Hyphenation.ZoneTwips = 5 * 180; // more than the space left after "bel "
    EXPECT_EQ(Fit(12), (TLines{u"un bel ", u"exemple¶"}));
}

TEST_F(THyphenationFixture, TheLimitOfConsecutiveHyphenatedLinesStopsTheNext)
{
    Par().Text(u"ab tapisserie tapisserie tapisserie").End();
    Doc.Hyphenation.ConsecutiveLimit = 2;
    const TLines lines = Fit(8);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"ab tapis-");
    EXPECT_EQ(lines[1], u"serie ta-");
    EXPECT_EQ(lines[2], u"pisserie "); // a third hyphenated line would pass the limit
    Doc.Hyphenation.ConsecutiveLimit = 0;
    EXPECT_EQ(Fit(8)[2], u"pisserie ta-");
}

TEST_F(THyphenationFixture, FrenchElisionsStayOutsideTheWord)
{
    Par().Text(u"voici l'exemple").End();
    EXPECT_EQ(Fit(11), (TLines{u"voici l'ex-", u"emple¶"}));
    EXPECT_EQ(Hyph.French.Asked.back(), u"exemple");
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
        std::u16string Word;
        bool Hyphenated;
    };
    std::u16string long48(48, u'a'), long49(49, u'a');
    Hyph.French.Words[long48] = {20};
    Hyph.French.Words[long49] = {20};
    const TCase cases[] = {
        {"48 characters", long48, true},
        {"49 characters", long49, false},
        {"a web address", u"www.exemple.fr", false},
        {"a word already holding an optional hyphen", u"exem\x0Fple", false},
    };
    Hyph.French.Words[u"www.exemple.fr"] = {3, 7};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Par().Text(u"ab ").Text(c.Word).End();
        if (c.Word.find(u'\x0F') != std::u16string::npos) {
            Last->ResetLayout(false, 0);
            Par().Text(u"ab exem").Special(SpecialChar::OptionalHyphen).Text(u"ple").End();
        }
        const TLines lines = Fit(24);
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
