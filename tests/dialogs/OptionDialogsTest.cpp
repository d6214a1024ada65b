// The small option dialogs without their forms: font sizes, optional messages, plain-text saving, the
// caret and the default zoom.

#include "dialogs/tools/OptionDialogs.h"

#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs;

namespace {

class TInfoBoxes final : public platform::TMessageBoxPresenter {
public:
    TInfoBoxes() { platform::Services().Install(this); }
    ~TInfoBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

} // namespace

// Sizes are rounded to the half point and kept sorted; a listed size is only selected; the upper limit
// is the one the settings keep at the next start.
TEST(OptionDialogsTest, FontSizes)
{
    TFontSizesEditor editor(platform::DefaultFontSizes());
    EXPECT_FALSE(editor.CanReset());
    struct TCase {
        const char* Name;
        int32_t Tenths;
        bool Added;
        int32_t HalfPoints;
        std::string Text;
    };
    const TCase cases[] = {
        {"10,3 rounds to 10,5", 103, true, 21, "10,5"}, {"10,2 rounds to 10", 102, true, 20, "10"},
        {"a listed size", 120, true, 24, "12"},         {"the smallest", 20, true, 4, "2"},
        {"below the smallest", 19, false, 0, ""},       {"1000 points", 10000, true, 2000, "1000"},
        {"1000,5 points", 10005, false, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const size_t count = editor.Sizes().size();
        EXPECT_EQ(editor.Add(c.Tenths), c.Added);
        if (!c.Added) {
            EXPECT_EQ(editor.Sizes().size(), count);
            continue;
        }
        EXPECT_EQ(editor.Sizes()[size_t(editor.Selected())], c.HalfPoints);
        EXPECT_EQ(TFontSizesEditor::SizeText(c.HalfPoints), c.Text);
        EXPECT_TRUE(std::is_sorted(editor.Sizes().begin(), editor.Sizes().end()));
    }
    EXPECT_EQ(editor.Sizes().size(), 16u + 3u) << "10,5, 2 and 1000 were new";
    EXPECT_TRUE(editor.CanReset());
    editor.Reset();
    EXPECT_FALSE(editor.CanReset());
    EXPECT_EQ(editor.Selected(), 0);

    // The last size stays, with a word.
    TInfoBoxes boxes;
    TFontSizesEditor one({24});
    EXPECT_FALSE(one.Remove());
    EXPECT_EQ(one.Sizes(), std::vector<int32_t>{24});
    EXPECT_EQ(boxes.Texts,
              (std::vector<std::string>{"Les tailles de police doivent inclure au moins un élément."}));
    TFontSizesEditor two({20, 24, 28});
    two.Select(2);
    EXPECT_TRUE(two.Remove());
    EXPECT_EQ(two.Selected(), 1) << "the last is selected when the removed one was last";
}

// The optional messages: the list's order, the texts with their markers, the answers offered and what
// unchecking stores.
TEST(OptionDialogsTest, OptionalMessages)
{
    const std::vector<int>& order = TOptionalMessagesEditor::Order();
    EXPECT_EQ(order.size(), 45u);
    EXPECT_EQ(std::count(order.begin(), order.end(), 8), 0) << "entry 8 is empty";
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());

    EXPECT_EQ(
        TOptionalMessagesEditor::ItemText(4),
        "Corvalen a trouvé des copies de secours de documents (#). Voulez-vous récupérer ces documents ?");
    EXPECT_EQ(TOptionalMessagesEditor::ItemText(1).find('\r'), std::string::npos);
    EXPECT_NE(TOptionalMessagesEditor::HintText(1).find('\r'), std::string::npos);
    EXPECT_NE(TOptionalMessagesEditor::ItemText(1).find("\"###\""), std::string::npos);

    EXPECT_EQ(TOptionalMessagesEditor::AnswerButtons(3), (std::vector<int>{0, 1})) << "Annuler left out";
    EXPECT_EQ(TOptionalMessagesEditor::AnswerButtons(21), (std::vector<int>{2})) << "OK only";
    EXPECT_EQ(TOptionalMessagesEditor::ButtonCaption(2), "OK");

    std::array<uint8_t, 46> answers{};
    answers[10] = 0x81; // kept "Non"
    TOptionalMessagesEditor editor(answers);
    EXPECT_TRUE(editor.Checked(0));
    EXPECT_FALSE(editor.Checked(10));
    EXPECT_EQ(editor.Answer(10), 1);
    struct TCase {
        const char* Name;
        int Message;
        uint8_t Stored;
    };
    const TCase cases[] = {
        {"Oui and Non: Oui", 0, 0x80},
        {"Non and Ignorer: the first of them", 5, 0x81},
        {"OK only", 21, 0x82},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        editor.SetChecked(c.Message, false);
        EXPECT_EQ(editor.Answers()[size_t(c.Message)], c.Stored);
        editor.SetChecked(c.Message, true);
        EXPECT_EQ(editor.Answers()[size_t(c.Message)], 0);
    }
    editor.SetAnswer(10, 0);
    EXPECT_EQ(editor.Answers()[10], 0x80);
}

// Plain-text saving, the caret and the default zoom.
TEST(OptionDialogsTest, PlainTextCaretAndZoom)
{
    TPlainTextSettings conversion{-1, 2};
    EXPECT_FALSE(conversion.Fixed());
    EXPECT_EQ(conversion.ListIndex(), 1);
    EXPECT_EQ(PlainTextEncodingNames().size(), 12u);
    EXPECT_EQ(LineEndNames().size(), 4u);

    platform::TEditOptions options;
    TCaretOptionsEditor caret(options);
    caret.SetInsertColor(0xFFFFFF);
    caret.SetOvertypeColor(0x0000FF);
    caret.SetInsertWidth(25);
    caret.SetIndicatorSize(0);
    caret.SetIndicatorShown(true);
    caret.CopyTo(options);
    EXPECT_EQ(options.CaretCol, 0) << "white is the inverting caret";
    EXPECT_EQ(options.CaretOvrCol, 255);
    EXPECT_EQ(options.CaretFlags, (std::array<uint8_t, 4>{1, 20, 5, 1}));

    TDefaultZoomEditor zoom(0);
    EXPECT_FALSE(zoom.Enabled());
    zoom.Choose(200);
    EXPECT_EQ(zoom.Zoom(), 0) << "nothing while unchecked";
    zoom.SetEnabled(true);
    EXPECT_EQ(zoom.Zoom(), 100);
    zoom.Choose(-4);
    EXPECT_FALSE(zoom.ShowsPercent()) << "two pages shows an empty edit";
    zoom.SetPercent(9);
    EXPECT_EQ(zoom.Zoom(), -4);
    zoom.SetPercent(75);
    EXPECT_EQ(zoom.Zoom(), 75);
    zoom.SetEnabled(false);
    EXPECT_EQ(zoom.Zoom(), 0);
}
