// What line fitting reads of the model and of the options: tab stops, document
// settings, borders, page space for pictures, SYMBOL fields.

#include "layout/LineFitterInternal.h"

#include "layout/FontManager.h"
#include "model/BorderSets.h"
#include "model/CharSets.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/Keywords.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TTableRow.h"
#include "model/TabStops.h"

#include <algorithm>
#include <array>
#include <string>

namespace layout {

using namespace model;

// --- character classes --------------------------------------------------------------------------

static const std::array<uint8_t, 65536>& ClassTable()
{
    // Built once, on the first call, and never freed, so the pointer CharClassTable hands out
    // stays valid until the program ends. Characters that belong to no set keep the value 0.
    static const auto* table = [] {
        auto* t = new std::array<uint8_t, 65536>{};
        (*t)[0] = CharClass::CodeStart;
        // Classes are combined with OR because a character may belong to several sets; members of
        // this set carry both Space and Blank, while the tab is given Blank separately below.
        for (char16_t c : SpaceChars().Members())
            (*t)[c] |= CharClass::Space | CharClass::Blank;
        (*t)[9] |= CharClass::Blank;
        for (char16_t c : NonBreakingSpaceChars().Members())
            (*t)[c] |= CharClass::NoBreakBlank;
        for (char16_t c : DashChars().Members())
            (*t)[c] |= CharClass::Hyphen;
        for (char16_t c : QuoteChars().Members())
            (*t)[c] |= CharClass::Quote;
        // The counter is wider than 16 bits: a char16_t would wrap from 0xFFFF to 0 and the loop
        // would never end.
        for (unsigned c = 0; c <= 0xFFFF; ++c)
            if (IsCjkChar(char16_t(c)))
                (*t)[c] |= CharClass::Ideographic;
        return t;
    }();
    return *table;
}

uint8_t CharClassOf(char16_t c)
{
    return ClassTable()[c];
}

const uint8_t* CharClassTable()
{
    return ClassTable().data();
}

// --- tab stops -----------------------------------------------------------------------------------

void PrepareParagraphTabs(const TPar& paragraph)
{
    TabManager().PrepareParagraphTabs(paragraph);
}

// The paragraph argument is not read: the stop comes from the tab manager's scratch table, so
// PrepareParagraphTabs must have run for the paragraph being fitted before this is asked.
TResolvedStop NextTabStopAfter(const TPar&, int32_t twips)
{
    const TTabStop stop = UnpackTabStop(NextTabStop(TabManager().Scratch(), twips));
    return TResolvedStop{stop.Position, stop.Kind, stop.Leader, stop.Position >= NoTabStopPosition};
}

bool OwnTableHasStopAt(const TPar& paragraph, int32_t twips)
{
    // An index of 0 or below means the paragraph has no table of its own; the answer is then false
    // without a table being fetched.
    const int16_t index = paragraph.Format().TabTable;
    return index > 0 && HasTabStopAt(TabManager().Table(index), twips);
}

// --- settings ----------------------------------------------------------------------------------

void ReadHyphenationSettings(const TDoc& doc, bool& automatic, bool& capitals, int32_t& zone, int32_t& limit)
{
    automatic = doc.Hyphenation.Automatic;
    capitals = doc.Hyphenation.Capitals;
    zone = doc.Hyphenation.ZoneTwips;
    limit = doc.Hyphenation.ConsecutiveLimit;
}

bool JustifyLinesEndingWithLineBreak()
{
    return model::Services().Options().JustifiesLineBreakLines();
}

bool JustifyNoBreakSpaces()
{
    return model::Services().Options().JustifiesNoBreakSpaces();
}

int32_t TopBorderAllowance(const TPar& paragraph)
{
    return paragraph.TopBorderSpace();
}

// The bottom border, or the border between paragraphs when the next one shares the group.
int32_t BottomBorderAllowance(const TPar& paragraph)
{
    const int16_t index = paragraph.Format().BorderSet;
    if (paragraph.HasFlag(ParFlag::ListLabel) || index == 0 || index == UnsetWord)
        return 0;
    const TBorderSet& set = BorderSetAt(index);
    TDoc* doc = paragraph.Owner();
    const int32_t next = paragraph.GetIndex() + 1;
    // The next paragraph must exist, lie in the same story and not open a new border group. The
    // bounds test comes first because the later tests look that paragraph up.
    const bool shared = doc && next < doc->ParagraphCount() &&
                        doc->StoryOfParagraph(next) == doc->StoryOfParagraph(next - 1) &&
                        !model::Services().Editing().IsFirstOfBorderGroup(*doc, next);
    const TBorder& border = shared ? set.Between : set.Bottom;
    return border.Style == NoBorderStyle ? 0 : border.Width + border.Spacing;
}

// The cell of a table paragraph: its row record and the index of its cell.
static const TTableRowRecord* RowOfParagraph(const TDoc& doc, int32_t index, int32_t& cell)
{
    // Counts the cell ends between the paragraph and the row's start, which is the previous row
    // end or a paragraph outside a table. With one paragraph per cell, the row's third paragraph
    // passes two cell ends and gets cell 2.
    cell = 0;
    for (int32_t i = index - 1; i >= 0; --i) {
        const char16_t end = doc.Paragraph(i)->GetEndChar();
        if (end == PlainChar::RowEnd || doc.Paragraph(i)->Format().InTable != 1)
            break;
        if (end == PlainChar::CellEnd)
            ++cell;
    }
    // Searches forward, starting with the paragraph itself, for the one that ends the row, since
    // the row's record is reached through a code in that paragraph's content.
    for (int32_t i = index; i < doc.ParagraphCount() && doc.Paragraph(i)->Format().InTable == 1; ++i) {
        const TPar& par = *doc.Paragraph(i);
        if (par.GetEndChar() != PlainChar::RowEnd)
            continue;
        const uint8_t* d = par.Content().Data();
        // Steps back one code at a time from the end of the content and gives up at the first
        // element that is not a code. Testing p against CodeBytes before subtracting keeps the
        // unsigned offset from wrapping below zero.
        for (size_t p = par.Content().Size(); p >= CodeBytes;) {
            p -= CodeBytes;
            if (IsCodeAt(d + p) && CodeTypeAt(d + p) == CodeType::RowEnd) {
                const TTableRow* row = TTableRow::FromHandle(TRowHandle(uint32_t(CodeValueAt(d + p))));
                return row ? &row->Record : nullptr;
            }
            if (!IsCodeAt(d + p))
                break;
        }
        return nullptr;
    }
    return nullptr;
}

int32_t PictureHeightLimit(const TPar& paragraph)
{
    TDoc* doc = paragraph.Owner();
    if (!doc)
        return 0;
    const int32_t index = paragraph.GetIndex();
    const TSection* section = doc->Sections().PageSectionOfParagraph(index);
    if (!section)
        return 0;
    const TPageParams& page = section->PageParams;
    int32_t height = page.PaperHeight - page.TopMargin - page.BottomMargin;
    if (paragraph.Format().InTable == 1) {
        int32_t cell = 0;
        // Only a negative row height replaces the page's height; its magnitude is the height used.
        // A row of zero or positive height, or one whose record is not found, leaves the page
        // limit in force.
        if (const TTableRowRecord* row = RowOfParagraph(*doc, index, cell); row && row->Height < 0) {
            auto padding = [&](int side) {
                // The cell's own padding wins, then the row's, then 0. The index is checked
                // against CellCount because the count of cell ends may reach past the cells
                // recorded.
                const int32_t own = cell < row->CellCount ? row->Cells[size_t(cell)].Padding[side] : Unset;
                const int32_t value = own == Unset ? row->Padding[side] : own;
                return value == Unset ? 0 : value;
            };
            // A height of -600 with paddings of 100 and 100 leaves 400 for the picture.
            height = -row->Height - padding(1) - padding(3);
        }
    }
    // In headers and footers a picture gets at most a third of the paper left between the two
    // distances: paper 15840 with distances of 720 each gives (15840 - 1440) / 3 = 4800. A smaller
    // height found above still holds.
    if (doc->StoryOfParagraph(index) == TStory::HeadersFooters)
        height = std::min(height, (page.PaperHeight - page.HeaderDistance - page.FooterDistance) / 3);
    return height;
}

int32_t SymbolFieldFont(const TField& field)
{
    std::u16string name;
    ParseSymbolInstruction(field.Text, name);
    TFontManager* manager = TFontManager::Instance();
    if (name.empty() || !manager)
        return 0;
    return int32_t(uint32_t(manager->FindFont(name, 0)->Handle));
}

bool UsesFractionalPositions(const TDoc& doc)
{
    // A document painted straight onto a device (a print job) shows its glyphs where layout put
    // them, at the device's resolution: no line is fitted again at the device's zoom.
    return doc.View().UsesDirectWrite() || doc.GetStateFlag(TStateFlag::DirectPainting);
}

} // namespace layout
