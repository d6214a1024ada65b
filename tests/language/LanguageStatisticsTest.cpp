// The check of a text's language after a pass with many misspelt words: when it begins, which
// checker it proposes, and the language given to the text in one undo step.

#include "LanguageTestSupport.h"

#include "tests/editing/EditingTestSupport.h"

#include "language/spell/LanguageStatistics.h"
#include "language/spell/SpellLexicon.h"
#include "language/spell/SpellPass.h"
#include "language/spell/SpellcheckManager.h"

#include "editing/Undo.h"
#include "model/Services.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace language;
using language::test::TTempFolder;

namespace {

// Fourteen words that only the second checker's dictionary holds, French has none of them.
const std::vector<std::u16string> EnglishWords = {u"zorblat", u"quenfit", u"drabmor",  u"wexling", u"flontic",
                                                  u"grivask", u"plimbot", u"strunkel", u"vaxomir", u"bleptor",
                                                  u"kwindle", u"trosket", u"mulgrav",  u"yestrik"};

class TLanguageStatisticsTest : public editing::TEditingFixture {
protected:
    void SetUp() override
    {
        if (!language::test::AddFrenchEngine(Folder))
            GTEST_SKIP() << "the French dictionary is not installed";
        std::string words;
        for (const std::u16string& word : EnglishWords)
            words += std::string(word.begin(), word.end()) + "\n";
        Folder.Write("mots.zlx", MakeLexiconFromLists({words}, model::LanguageIdOf(1033)));
        Folder.Write("Anglais.cvk",
                     "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=mots.zlx\r\n");
        Manager.PinOptions(0x1F0 | 0x20);
        Manager.EnumerateCheckers();
        model::Services().Install(static_cast<const model::TSpellcheckFacts*>(&Facts));
        Facts.Manager = &Manager;
    }
    void TearDown() override
    {
        model::Services().Uninstall(static_cast<const model::TSpellcheckFacts*>(&Facts));
    }

    /// A paragraph of the first `count` English words given the French language, checked by the
    /// background pass.
    void SetEnglishInFrench(size_t count)
    {
        std::u16string english;
        for (size_t i = 0; i < count; ++i)
            english += EnglishWords[i] + u" ";
        SetText({english});
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p) {
            model::TPar& par = *Doc->Paragraph(p);
            const std::u16string text = Text(p);
            (void)par.DeleteContent(0, par.Content().Size());
            model::TParBuilder(par).Attr(model::CharAttr::Language, 1036).Text(text).End();
        }
        RestartSpellcheck(*Doc);
        while (!CheckInBackground(Manager, *Doc, 1000))
            ;
    }

    struct TFacts final : model::TSpellcheckFacts {
        TSpellcheckManager* Manager = nullptr;
        uint32_t Generation() const override { return Manager->Generation(); }
        int32_t DictionaryCount() const override { return 0; }
    };

    TTempFolder Folder;
    TSpellcheckManager Manager{Folder.Path16()};
    TFacts Facts;
};

} // namespace

TEST_F(TLanguageStatisticsTest, TenMisspeltWordsStartTheCountAndTheBetterCheckerIsProposed)
{
    struct TCase {
        size_t Words;
        bool Wanted;
    };
    for (const TCase& c : {TCase{9, false}, TCase{10, true}, TCase{14, true}}) {
        SCOPED_TRACE(c.Words);
        SetEnglishInFrench(c.Words);
        EXPECT_EQ(SpellStateOf(*Doc).State, TSpellProgress::Misspelt);
        EXPECT_EQ(WantsLanguageStatistics(Manager, *Doc), c.Wanted);
    }
    // Fourteen misspelt words: English finds none of them and is proposed; French wins the tie of
    // two checkers that find the same.
    TLanguageStatistics stats;
    StartLanguageStatistics(Manager, stats);
    int steps = 0;
    while (!LanguageStatisticsStep(Manager, *Doc, stats, 1000))
        ASSERT_LT(++steps, 1000);
    ASSERT_EQ(stats.Misspelt.size(), 2u);
    EXPECT_EQ(model::Raw(ProposedLanguage(Manager, *Doc, stats, model::LanguageIdOf(1036))), 1033u);
    stats.Misspelt = {3, 3};
    EXPECT_EQ(model::Raw(ProposedLanguage(Manager, *Doc, stats, model::LanguageIdOf(1036))),
              0u); // too many for the length of the text
    // On a tie the interface's language wins, unless the text is in it already and no other
    // language is imposed for typing: a yes would then change nothing.
    stats.Misspelt = {0, 0};
    Doc->DefaultLanguage = model::LanguageIdOf(1033);
    EXPECT_EQ(model::Raw(ProposedLanguage(Manager, *Doc, stats, model::LanguageIdOf(1036))), 1036u);
    EXPECT_EQ(model::Raw(ProposedLanguage(Manager, *Doc, stats, model::LanguageIdOf(1033))), 1033u);
    for (const uint32_t imposed : {0u, 1036u}) {
        Doc->DefaultLanguage = model::LanguageIdOf(imposed);
        EXPECT_EQ(model::Raw(ProposedLanguage(Manager, *Doc, stats, model::LanguageIdOf(1036))), 0u)
            << imposed;
        EXPECT_EQ(model::Raw(ProposedLanguage(Manager, *Doc, stats, model::LanguageIdOf(1033))), 1033u)
            << imposed;
    }
    Doc->DefaultLanguage = model::TLanguageId{};

    // Asked once per document.
    SpellStateOf(*Doc).LanguageAsked = true;
    EXPECT_FALSE(WantsLanguageStatistics(Manager, *Doc));
    SpellStateOf(*Doc).LanguageAsked = false;
}

TEST_F(TLanguageStatisticsTest, TheProposedLanguageGoesToTheTextInOneUndoStep)
{
    SetEnglishInFrench(14);
    SetText({Text(0), u"Le chat dort. ", u"Sans langue. "});
    for (int32_t p = 0; p < Doc->ParagraphCount(); ++p) {
        model::TPar& par = *Doc->Paragraph(p);
        const std::u16string text = Text(p);
        (void)par.DeleteContent(0, par.Content().Size());
        model::TParBuilder(par).Attr(model::CharAttr::Language, p == 2 ? 1024 : 1036).Text(text).End();
    }
    Doc->DefaultLanguage = model::LanguageIdOf(1036);
    SetCaret(1, 4);
    ApplyProposedLanguage(*Doc, model::LanguageIdOf(1033));
    EXPECT_EQ(Doc->LanguageAt(0, 3), model::LanguageIdOf(1033));
    EXPECT_EQ(Doc->LanguageAt(1, 3), model::LanguageIdOf(1033));
    EXPECT_EQ(Doc->LanguageAt(2, 3), model::NoLanguage); // text of unspecified language stays so
    EXPECT_EQ(Doc->DefaultLanguage, model::LanguageIdOf(1033));
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1);
    EXPECT_EQ(Doc->Select().Caret.Offset, 4);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Doc->LanguageAt(0, 3), model::LanguageIdOf(1036));
    EXPECT_EQ(Doc->LanguageAt(1, 3), model::LanguageIdOf(1036));
    EXPECT_EQ(Doc->DefaultLanguage, model::LanguageIdOf(1036));
}
