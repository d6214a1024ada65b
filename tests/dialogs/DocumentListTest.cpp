// The list of open documents: its size on the screen, the documents it offers and the one it returns.

#include "dialogs/tools/DocumentList.h"
#include "tests/support/DialogRuns.h"
#include "model/TDoc.h"
#include "platform/controls/TListBox.h"
#include "tests/editing/EditingTestSupport.h"

#include <gtest/gtest.h>

namespace dialogs {
namespace {

// Checks the list of open documents in two parts: the size computed from plain numbers, then the
// dialog run through a handler in the `AcceptRun` slot. The expected height is 16 pixels per row
// plus 4, with at least 15 rows and at most 512 pixels, two thirds of the screen. The width is at
// least 300; a 500-pixel caption gives 524, and a 2000-pixel one stops at 819, about four fifths
// of 1024.
TEST(DocListSizeTest, TheListFitsItsCaptionsAndStaysWithinTheScreen)
{
    struct TCase {
        const char* what;
        int32_t widest;
        size_t count;
        TDocListSize size;
    };
    // 16-pixel items and scroll bar, 300 pixels at least, on a 1024 × 768 screen.
    const TCase cases[] = {
        {"a few short names", 100, 3, {300, 15 * 16 + 4}},
        {"a long path", 500, 3, {524, 15 * 16 + 4}},
        {"a path wider than the screen", 2000, 3, {819, 15 * 16 + 4}},
        {"twenty documents", 100, 20, {300, 20 * 16 + 4}},
        {"forty documents scroll", 100, 40, {300, 512}},
    };
    for (const TCase& c : cases) {
        const TDocListSize size = DocListSize(c.widest, c.count, 16, 300, 16, 1024, 768);
        EXPECT_EQ(size.Width, c.size.Width) << c.what;
        EXPECT_EQ(size.Height, c.size.Height) << c.what;
    }
}

class DocumentListTest : public editing::TEditingFixture {
protected:
    // Empties the shared slot, since its handlers may capture the fixture or a test's local
    // variable.
    ~DocumentListTest() override { dialogruns::AcceptRun<dialogs::TDocListForm>() = nullptr; }
    model::TDoc Second;
    model::TDoc Third;
    // The entries point to the fixture's own documents, so a chosen document can be compared by
    // address.
    std::vector<TOpenDocumentEntry> Entries()
    {
        return {{Doc, u"/docs/lettre.rtf"}, {&Second, u"/docs/rapport.docx"}, {&Third, u"/docs/notes.txt"}};
    }
};

TEST_F(DocumentListTest, TheActiveDocumentIsSelectedAndTheOneLeftOutIsNotOffered)
{
    dialogruns::AcceptRun<dialogs::TDocListForm>() = [this](TDocListForm& form) {
        EXPECT_TRUE(form.LayoutStatus);
        auto* list = form.Find<platform::TListBox>("LstBx");
        EXPECT_EQ(list->Items().Count(), 2);
        EXPECT_EQ(list->Items().GetW(0), u"rapport.docx");
        EXPECT_EQ(list->Items().GetW(1), u"notes.txt");
        // Checked before the selection moves: the active document starts selected, at row 1
        // because the one left out takes no row.
        EXPECT_EQ(form.Chosen(), &Third);
        // Row 0 is the second entry, since `Doc` is left out; the call must therefore return
        // `Second`, not the first entry passed in.
        list->SetItemIndex(0);
        return true;
    };
    EXPECT_EQ(ChooseOpenDocument(u"Côte à côte avec ...", Entries(), Doc, &Third, 0), &Second);

    dialogruns::AcceptRun<dialogs::TDocListForm>() = [](TDocListForm&) {
        return false;
    };
    // Cancelling returns null even though an active document was given and nothing was left out.
    EXPECT_EQ(ChooseOpenDocument(u"Fenêtre de document à activer", Entries(), nullptr, Doc, 35000), nullptr);
    // Nothing to offer: no list at all.
    bool shown = false;
    dialogruns::AcceptRun<dialogs::TDocListForm>() = [&shown](TDocListForm&) {
        // The assignment both records that the list appeared and accepts it.
        return shown = true;
    };
    // The single entry is also the one left out, so the list would be empty and null comes back
    // without the handler running.
    EXPECT_EQ(ChooseOpenDocument(u"Côte à côte avec ...", {{Doc, u"/docs/lettre.rtf"}}, Doc, Doc, 0),
              nullptr);
    EXPECT_FALSE(shown);
}

} // namespace
} // namespace dialogs
