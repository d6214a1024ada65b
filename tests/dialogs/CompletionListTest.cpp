// The completion list, headless: where it goes around the caret's line, its order above the
// caret, the keys that move in it, and Entrée putting the chosen word in one undo step.

#include "dialogs/tools/CompletionList.h"

#include "tests/editing/EditingTestSupport.h"
#include "tests/language/AutocorrectTestSupport.h"

#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs;
namespace vk = host::vk;

namespace {

// Checks the completion list without a screen, first the placement function against fixed
// rectangles, then a list over a real document. The fixture points the program's source lookup at
// words it owns and turns word completion on for the run. A document test types a line, calls
// Refresh with the caret's place, and only then moves or accepts, because both act on the list
// that Refresh left shown. Shrinking m_work before Refresh is what sends the list above the caret.
TEST(CompletionListPlace, BelowTheLineUnlessItWouldPassTheWorkArea)
{
    const host::TRect work{0, 0, 1000, 700};
    struct TCase {
        const char* Name;
        TCaretPlace Caret;
        host::TSize Size;
        int32_t PrefixWidth;
        host::TRect Expected;
        bool Above;
    };
    // A caret place reads line top, line bottom, caret x. The left edge is x less the prefix width
    // less 5: 300 - 30 - 5 = 265. Then it is clamped: 20 - 30 - 5 = -15 becomes 0, and 985 would
    // end at 1065, so it becomes 1000 - 80 = 920. At the bottom, 660 + 60 passes 700, so the list
    // ends on the line's top, 640.
    const TCase cases[] = {
        {"below", {100, 120, 300}, {80, 60}, 30, {265, 120, 345, 180}, false},
        {"above at the bottom", {640, 660, 300}, {80, 60}, 30, {265, 580, 345, 640}, true},
        {"kept inside on the left", {100, 120, 20}, {80, 60}, 30, {0, 120, 80, 180}, false},
        {"kept inside on the right", {100, 120, 990}, {80, 60}, 0, {920, 120, 1000, 180}, false},
        // Too tall for either side: below, as much as shows.
        {"taller than both sides", {50, 70, 300}, {80, 690}, 0, {295, 70, 375, 760}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TListPlacement placement = PlaceCompletionList(c.Caret, c.Size, c.PrefixWidth, work);
        EXPECT_EQ(placement.Bounds.Left, c.Expected.Left);
        EXPECT_EQ(placement.Bounds.Top, c.Expected.Top);
        EXPECT_EQ(placement.Bounds.Right, c.Expected.Right);
        EXPECT_EQ(placement.Bounds.Bottom, c.Expected.Bottom);
        EXPECT_EQ(placement.Above, c.Above);
    }
}

class CompletionListTest : public editing::TEditingFixture {
protected:
    CompletionListTest() : m_source("/nonexistent/completion.cache")
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        m_savedFlags = platform::EditOptions().Flags;
        m_savedLength = platform::EditOptions().SuggAddedLength;
        platform::EditOptions().Flags |= platform::EditFlags::WordCompletion;
        platform::EditOptions().SuggAddedLength = 1;
        // The numbers rank the words: 5, 3, 1 gives chapeau, chaton, chameau, which is not
        // alphabetical order, so a list sorted by name would fail.
        m_source.Lists().Assign({{u"chapeau", 5}, {u"chaton", 3}, {u"chameau", 1}}, {{u"x y", 1}});
        language::SetCompletionSourceFinder([this](model::TLanguageId) { return &m_source; });
        // Reads m_work at each call, so a test may change the area after construction.
        m_list.WorkArea = [this] {
            return m_work;
        };
        m_list.OnAppear = [this] {
            ++m_appeared;
        };
    }
    ~CompletionListTest() override
    {
        m_list.Hide();
        // The finder captured this fixture; left in place, it would hand later lookups a pointer
        // to a destroyed source.
        language::SetCompletionSourceFinder({});
        platform::EditOptions().Flags = m_savedFlags;
        platform::EditOptions().SuggAddedLength = m_savedLength;
    }

    std::vector<std::string> Items() const
    {
        std::vector<std::string> out;
        for (const std::u16string& item : m_list.Items())
            out.push_back(host::Utf16ToUtf8(item));
        return out;
    }

    void TypedLine(std::u16string_view text)
    {
        SetText({u""});
        SetCaret(0, 0);
        Type(text);
    }

    language::TCompletionSource m_source;
    TCompletionList m_list;
    host::TRect m_work{0, 0, 1200, 800};
    int m_appeared = 0;
    language::test::TFakeAutocorrect Env;

private:
    uint32_t m_savedFlags = 0;
    int32_t m_savedLength = 2;
};

} // namespace

TEST_F(CompletionListTest, ShowsTheCandidatesBestFirstAndMovesWithTheKeys)
{
    TypedLine(u"Un cha");
    m_list.Refresh(*Doc, false, {100, 120, 300});
    ASSERT_TRUE(m_list.IsShown());
    EXPECT_EQ(Items(), (std::vector<std::string>{"chapeau", "chaton", "chameau"}));
    EXPECT_EQ(m_list.Selected(), 0);
    EXPECT_EQ(m_appeared, 1);
    // The list speaks in the size of the text it completes.
    model::TCharFormat format;
    Doc->CharFormatAtPosition(Doc->Select().Caret, format);
    // Heights are negative here, so the smaller value is the larger text: -16 stays -16, while -7
    // becomes -10.
    EXPECT_EQ(m_list.FontHeight(),
              std::min(Doc->View().FontHeightToPixels(format[model::CharAttr::Size]), -10));
    // Selection stops at both ends without wrapping, yet the key still counts as taken there: the
    // third Down stays on 2 and Up from 0 stays on 0.
    const std::pair<uint32_t, int32_t> keys[] = {{vk::Down, 1}, {vk::Down, 2}, {vk::Down, 2}, {vk::Up, 1},
                                                 {vk::Home, 0}, {vk::Up, 0},   {vk::End, 2}};
    for (const auto& [key, selected] : keys) {
        EXPECT_TRUE(m_list.MoveSelection(key));
        EXPECT_EQ(m_list.Selected(), selected);
    }
    EXPECT_FALSE(m_list.MoveSelection(vk::Left));

    // Typing on keeps the list without sounding it again; a word no candidate starts hides it.
    Type(u"p");
    m_list.Refresh(*Doc, false, {100, 120, 300});
    EXPECT_EQ(Items(), (std::vector<std::string>{"chapeau"}));
    EXPECT_EQ(m_appeared, 1);
    Type(u"x");
    m_list.Refresh(*Doc, false, {100, 120, 300});
    EXPECT_FALSE(m_list.IsShown());
    EXPECT_FALSE(m_list.MoveSelection(vk::Down));
}

TEST_F(CompletionListTest, AboveTheCaretTheBestCandidateIsNearestIt)
{
    // Only 20 pixels remain under the line's bottom at 120, too few for three rows of text at
    // least 10 high.
    m_work = {0, 0, 1200, 140};
    TypedLine(u"Un cha");
    m_list.Refresh(*Doc, false, {100, 120, 300});
    ASSERT_TRUE(m_list.IsShown());
    EXPECT_TRUE(m_list.Above());
    EXPECT_LE(m_list.Bounds().Bottom, 100);
    EXPECT_EQ(Items(), (std::vector<std::string>{"chameau", "chaton", "chapeau"}));
    // The order is reversed, so the best word is now the last index, and accepting without a key
    // press still puts in chapeau.
    EXPECT_EQ(m_list.Selected(), 2);
    EXPECT_TRUE(m_list.Accept(*Doc));
    EXPECT_EQ(Text(), u"Un chapeau");
}

TEST_F(CompletionListTest, EnterPutsTheChosenWordInOneUndoStep)
{
    TypedLine(u"Le cha");
    m_list.Refresh(*Doc, false, {100, 120, 300});
    ASSERT_TRUE(m_list.MoveSelection(vk::Down));
    ASSERT_TRUE(m_list.Accept(*Doc));
    EXPECT_EQ(Text(), u"Le chaton");
    EXPECT_FALSE(m_list.IsShown());
    EXPECT_FALSE(m_list.Accept(*Doc)) << "nothing left to accept";
    // A single undo must bring back the typed prefix exactly: neither a half-replaced word nor the
    // loss of the typing before it.
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), u"Le cha");
}
