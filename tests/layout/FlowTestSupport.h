#pragma once

// What the box tree, flow and pagination tests share: a document laid out by
// the real view services with the model's fake line fitting (lines of a fixed
// number of positions, 240 twips high), fakes of the layers above, a recorder
// of what layout asks of painting, and the layout checker after every test.

#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "model/TDoc.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace layout {

/// The model's fake line fitting as the flow needs it: x positions of 10
/// pixels per position, the paragraph's applied spacing in the first and last
/// lines' heights, and the note references a line closes.
class TFlowFitting : public model::TFakeLayout {
public:
    void FitLine(model::TLine& line, model::TStreamCursor& cursor, const char16_t* text,
                 model::TWrapRecord* wrap) override;
    void FinishLine(model::TLine& line, const char16_t* text) override;
};

/// Lines are 240 twips high; a page's body holds a given number of them.
struct TLayoutFixture : ::testing::Test {
    static constexpr int32_t LineHeight = 240;
    static constexpr int32_t Margin = 1000;

    model::TFakeOptions Options;
    model::TFakeShell Shell;
    model::TFakeDocEditing Editing;
    TFlowFitting Fitting;
    std::unique_ptr<model::TFakeWindowFactory> Windows; // made by UseWindow
    std::unique_ptr<model::TDoc> Doc;
    /// Set by tests that leave layout states on purpose.
    bool CheckPools = true;

    void SetUp() override;
    void TearDown() override;

    /// A document with a window (view tests); call before anything else.
    void UseWindow(int32_t width = 800, int32_t height = 600);
    /// Every section's pages: paper 12000 twips wide, 1000-twip margins and a
    /// body of `lines` lines.
    void SetBodyLines(int32_t lines);
    /// A paragraph of `lines` lines (five positions each, the mark included).
    model::TPar& Lines(int32_t lines, model::TStory story = model::TStory::Main);
    /// A paragraph of text and a mark.
    model::TPar& Text(std::u16string_view text, model::TStory story = model::TStory::Main);

    /// Paragraph indices brought up to date after paragraphs were added.
    void Renumber();
    /// A table of rows x columns cells, each of `paragraphsPerCell` one-line paragraphs.
    std::vector<model::TTableRow*> Table(int rows, int columns, int paragraphsPerCell = 1);

    TDocLayout& Layout();
    int32_t PageCount();
    TPage& Page(int32_t index);
    /// Paragraph index of each line placed on a page's main text, "p.l" each.
    std::string MainLinesOf(int32_t page);
    /// The page that holds a paragraph's line; -1 when it is not placed.
    int32_t PageOfLine(int32_t paragraph, int32_t line);
};

/// Every invariant of the document's layout holds.
void ExpectLayoutValid(model::TDoc& doc, bool onlyDocument = true);

} // namespace layout
