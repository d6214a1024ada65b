/*
 * Builds small documents whose line breaks can be worked out by hand, so that page and box tests
 * can state exact results. A fake line fitting gives every position the same width and adds what
 * the flow reads from a line: x positions, paragraph spacing and closed note references. The
 * fixture installs that fitting, makes a document without its initial paragraph and renumbers the
 * paragraphs after each addition. When the document is replaced or the test ends, its layout is
 * checked first and the document released afterwards.
 */
#include "FlowTestSupport.h"

#include "layout/DocLayout.h"
#include "layout/LayoutCheck.h"
#include "layout/LayoutState.h"
#include "layout/Services.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/ContentStream.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <string>

using namespace model;

namespace layout {

void TFlowFitting::FitLine(TLine& line, TStreamCursor& cursor, const char16_t* text, TWrapRecord* wrap)
{
    // Kept before the base call moves the cursor: the bytes from here to the new pointer are the
    // ones this line consumed.
    const uint8_t* start = cursor.Pointer;
    TFakeLayout::FitLine(line, cursor, text, wrap);
    line.XPositions.assign(size_t(line.Count) + 1, 0);
    for (int32_t i = 0; i <= line.Count; ++i)
        line.XPositions[size_t(i)] = i * 160;
    // Characters and codes have their own sizes, so the scan steps by the kind it finds. A later
    // reference overwrites an earlier one, which leaves the last of the line.
    for (const uint8_t* p = start; p + CodeBytes <= cursor.Pointer;) {
        if (!IsCodeAt(p)) {
            p += CharBytes;
            continue;
        }
        if (CodeTypeAt(p) == CodeType::ObjectClose) {
            TField* mark = TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(p))));
            if (mark && mark->Kind == ObjectKind::NoteReference && mark->Partner) {
                if (mark->Partner->NoteKind == 0)
                    line.LastFootnoteReference = mark;
                else
                    line.LastEndnoteReference = mark;
            }
        }
        p += CodeBytes;
    }
}

void TFlowFitting::FinishLine(TLine& line, const char16_t* text)
{
    TFakeLayout::FinishLine(line, text);
    const TPar* par = line.Paragraph;
    if (!par)
        return;
    // A one-line paragraph passes this test and the one at the end, so its height takes both the
    // space before and the space after.
    if (line.LineIndex == 0)
        line.Height += par->AppliedSpaceBefore;
    // As line fitting does: a page break just before the mark stays with it.
    if (line.Count >= 2 && line.First + line.Count >= par->Length() &&
        par->GetCharAt(line.First + line.Count - 2) == SpecialChar::PageBreak)
        line.Flags |= LineFlag::PageBreakWithMark;
    if (line.First + line.Count >= par->Length())
        line.Height += par->AppliedSpaceAfter;
}

void ExpectLayoutValid(TDoc& doc, bool onlyDocument)
{
    const std::vector<std::string> problems = CheckLayout(doc, onlyDocument);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

void TLayoutFixture::SetUp()
{
    InstallDefaultServices();
    // Lines come from the fake fitting.
    model::Services().Install(&Fitting);
    Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
    // Tests build their own paragraphs.
    Doc->RemoveParagraph(0);
    SetBodyLines(10);
}

void TLayoutFixture::UseWindow(int32_t width, int32_t height)
{
    if (Doc) {
        ExpectLayoutValid(*Doc, CheckPools);
        Doc.reset();
    }
    // The factory has to exist before a document with a window is made; the previous document is
    // already gone by then.
    Windows = std::make_unique<TFakeWindowFactory>();
    Windows->Width = width;
    Windows->Height = height;
    Doc = std::make_unique<TDoc>(TDocKind::WithWindow);
    Doc->RemoveParagraph(0);
    SetBodyLines(10);
}

void TLayoutFixture::TearDown()
{
    if (Doc) {
        ExpectLayoutValid(*Doc, CheckPools);
        Doc.reset();
    }
    // Counted after the document is released, because a live document still holds its boxes and
    // layout states.
    if (CheckPools) {
        EXPECT_EQ(LiveBoxCount(), 0u) << "boxes left in use";
        EXPECT_EQ(LiveLayoutStateCount(), 0u) << "layout states left in use";
    }
}

void TLayoutFixture::SetBodyLines(int32_t lines)
{
    for (int32_t i = 0; i < Doc->Sections().Count(); ++i) {
        TPageParams& p = Doc->Sections().At(i)->PageParams;
        p.PaperWidth = 12000;
        p.LeftMargin = p.RightMargin = Margin;
        p.TopMargin = p.BottomMargin = Margin;
        p.HeaderDistance = p.FooterDistance = 500;
        // Ten lines give 2 x 1000 + 10 x 240 = 4400 twips of paper height; the text is 12000 -
        // 2000 = 10000 twips wide.
        p.PaperHeight = 2 * Margin + lines * LineHeight;
        p.TextWidth = p.PaperWidth - p.LeftMargin - p.RightMargin;
    }
    Doc->View().UpdatePageGeometry();
    Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
    Doc->Sections().UpdateSectionRanges();
}

TPar& TLayoutFixture::Lines(int32_t lines, TStory story)
{
    // At 5 positions a line, 3 lines are 15 positions: 14 letters and the mark. Zero lines still
    // give an empty paragraph with its mark.
    const int32_t positions = lines * Fitting.PositionsPerLine;
    return Text(std::u16string(size_t(std::max(0, positions - 1)), u'x'), story);
}

TPar& TLayoutFixture::Text(std::u16string_view text, TStory story)
{
    TPar& par = AddTextParagraph(*Doc, text, story);
    Renumber();
    return par;
}

void TLayoutFixture::Renumber()
{
    for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
        Doc->Paragraph(i)->SetIndex(i);
    Doc->ClearTableCaches();
    Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
}

std::vector<TTableRow*> TLayoutFixture::Table(int rows, int columns, int paragraphsPerCell)
{
    std::vector<TTableRow*> records = AddTable(*Doc, rows, columns, paragraphsPerCell);
    Renumber();
    return records;
}

TDocLayout& TLayoutFixture::Layout()
{
    return DocLayout(*Doc);
}

int32_t TLayoutFixture::PageCount()
{
    return Layout().PageCount();
}

TPage& TLayoutFixture::Page(int32_t index)
{
    return *Layout().Page(index);
}

// Entries are joined by a space, such as "0.0 0.1 1.0"; a page without main text gives an empty
// string.
std::string TLayoutFixture::MainLinesOf(int32_t page)
{
    std::string out;
    for (const TLine* line : Page(page).CollectLines(RoleBit(BoxRole::Main))) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(line->Paragraph->GetIndex()) + "." + std::to_string(line->LineIndex);
    }
    return out;
}

int32_t TLayoutFixture::PageOfLine(int32_t paragraph, int32_t line)
{
    const TPar* par = Doc->Paragraph(paragraph);
    // Reads the boxes as they stand and starts no layout, so the document must have been laid out
    // before.
    if (line >= par->GetLineCount() || !par->GetLine(line)->Box)
        return -1;
    return TBox::From(par->GetLine(line)->Box)->Page->PageIndex;
}

} // namespace layout
