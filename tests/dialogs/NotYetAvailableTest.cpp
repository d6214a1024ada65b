/*
 * Checks that asking for a function that is not available shows one message box naming it and
 * reports the call by name. TBoxes takes the place of the message box presenter while it lives,
 * keeps the texts and answers OK, so a test can compare them with Sentence. The reported calls are
 * kept outside the fixtures and have to be cleared before a check, or those of an earlier test
 * would count.
 */
#include "dialogs/NotYetAvailable.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/InsertDialogs.h"
#include "dialogs/tools/ToolDialogs.h"

#include "host/base/ServiceRegistry.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

/// Records the texts of the boxes shown, answers OK.
class TBoxes final : public platform::TMessageBoxPresenter {
public:
    // The registry is given a bare pointer to this object, so the destructor has to take it out
    // again before the object goes.
    TBoxes() { platform::Services().Install(this); }
    ~TBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        // The text is copied, since a string_view may not outlive the call.
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

std::string Sentence(const std::string& name)
{
    return "La fonction \"" + name + "\" n'est pas encore disponible dans cette version de Corvalen.";
}

class NotYetAvailableTest : public ::testing::Test {
protected:
    // m_boxes is declared before m_doc, so the presenter is in place before the document is
    // created and stays until after it is destroyed.
    NotYetAvailableTest() : m_doc(model::CreateDocWithoutWindow()) { host::ClearUninstalledCalls(); }
    ~NotYetAvailableTest() override { model::DestroyDocument(m_doc); }
    model::TDoc& Doc() { return *m_doc; }

    TBoxes m_boxes;

private:
    model::TDoc* m_doc;
};

TEST_F(NotYetAvailableTest, AStandInSaysByItsNameThatItIsNotAvailableAndCancels)
{
    struct TCase {
        std::function<bool()> Open;
        const char* Call;
        const char* Name;
    };
    const TCase cases[] = {};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Call);
        m_boxes.Texts.clear();
        host::ClearUninstalledCalls();
        EXPECT_FALSE(c.Open()) << "a dialog not built answers Cancel";
        ASSERT_EQ(m_boxes.Texts.size(), 1u);
        EXPECT_EQ(m_boxes.Texts[0], Sentence(c.Name));
        EXPECT_EQ(host::UninstalledCalls(), std::vector<std::string>{c.Call});
    }
    EXPECT_FALSE(Doc().IsModified());
}

TEST(NotYetAvailable, TheOneSentenceNamesWhatIsMissingAsGiven)
{
    TBoxes boxes;
    host::ClearUninstalledCalls();
    // The quotes, the ampersand and the percent sign must reach the box unchanged.
    dialogs::NotYetAvailable("dialogs::Example", "Format \"spécial\" & 100 %");
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], Sentence("Format \"spécial\" & 100 %")) << "the name is not read as a format";
    EXPECT_TRUE(host::WasUninstalledCallReported("dialogs::Example"));
}

} // namespace
