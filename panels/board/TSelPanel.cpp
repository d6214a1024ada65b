/*
 * Lists a document's protected fragments, or its selection when nothing is protected, as a
 * captioned column of numbered lines. Refresh stores what ListSelection returns in m_listing, and
 * painting, hit testing and the caret jump then work from that stored copy. Texts and Ranges, and
 * Fields when fragments are protected, share one index, which m_selectedLine holds too, with -1
 * for no line. The functions that act on picked fragments first filter them against the document's
 * current protections, since a field may have gone after it was listed.
 */
#include "panels/board/TSelPanel.h"

#include "editing/Actions.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/LayoutView.h"
#include "editing/sections/Sections.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "layout/Caret.h"
#include "layout/PanelPreview.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>
#include <cstdio>

namespace panels::board {

static constexpr int32_t SelMargin = 3;
static constexpr int32_t SelLineHeight = 18;
// Limits the range's offsets before the text is fetched, not the length of the string that comes
// back.
static constexpr int32_t SelMaxLineCharacters = 50;

TSelectionListing ListSelection(model::TDoc& doc)
{
    TSelectionListing listing;
    editing::RefreshFieldPositions(doc);
    std::vector<model::TDocRange> ranges;
    for (model::TField* field : editing::State(doc).FieldLists.Protections) {
        ranges.push_back(editing::GetFieldRange(doc, *field));
        // Pushed in step with the range, so Fields[i] belongs to ranges[i]. For a plain selection
        // Fields stays empty.
        listing.Fields.push_back(field);
    }
    listing.Protected = !ranges.empty();
    if (!listing.Protected && doc.Select().HasSelection()) {
        const model::TCompoundFragment& selection = doc.Select().Ranges();
        for (int32_t i = 0; i < selection.GetCount(); ++i)
            ranges.push_back(selection.GetRange(i));
    }
    // Empty keeps its default of true here, and the caption is filled in; Refresh needs both for
    // its early return.
    if (ranges.empty()) {
        listing.Caption = u"<Aucune sélection>";
        return listing;
    }
    listing.Empty = false;
    // The longer format takes 38 bytes with a ten-digit count, its accented letters being two
    // bytes each in UTF-8, so 64 leaves room.
    char caption[64];
    std::snprintf(
        caption, sizeof caption,
        listing.Protected ? "Fragments protégés (%d):" : "Fragments sélectionnés (%d):", int(ranges.size()));
    listing.Caption = host::Utf8ToUtf16(caption);
    for (model::TDocRange range : ranges) {
        // The full range is stored before the local copy is cut down for its text.
        listing.Ranges.push_back(range);
        // A start outside the document still adds an empty text, which keeps Texts as long as
        // Ranges.
        if (range.Start.Paragraph < 0 || range.Start.Paragraph >= doc.ParagraphCount()) {
            listing.Texts.emplace_back();
            continue;
        }
        // A range over paragraphs 2 to 5 is cut to end at the last character of paragraph 2. The
        // limit then applies: start offset 10 and end offset 200 give an end of 60.
        if (range.End.Paragraph > range.Start.Paragraph)
            doc.LastCharOfParagraph(range.End, range.Start.Paragraph);
        range.End.Paragraph = range.Start.Paragraph;
        range.End.Offset = std::min(range.End.Offset, range.Start.Offset + SelMaxLineCharacters);
        listing.Texts.push_back(doc.GetRangeText(range, 0x10));
    }
    return listing;
}

/// The fragments the document still protects, in the given order.
static std::vector<model::TField*> StillProtected(model::TDoc& doc,
                                                  const std::vector<model::TField*>& fragments)
{
    // The lists are refreshed before the search. The given pointers are compared but not followed,
    // so one whose field is gone does no harm here.
    editing::RefreshFieldPositions(doc);
    const std::vector<model::TField*>& protections = editing::State(doc).FieldLists.Protections;
    std::vector<model::TField*> kept;
    for (model::TField* field : fragments)
        if (std::find(protections.begin(), protections.end(), field) != protections.end())
            kept.push_back(field);
    return kept;
}

// Hands the surviving fields to ProtectSelection, which does the unprotecting; when none survive,
// the document is not edited.
void UnprotectFragments(model::TDoc& doc, const std::vector<model::TField*>& fragments)
{
    const std::vector<model::TField*> kept = StillProtected(doc, fragments);
    if (!kept.empty())
        editing::actions::ProtectSelection(doc, &kept);
}

bool SelectFragments(model::TDoc& doc, const std::vector<model::TField*>& fragments)
{
    const std::vector<model::TField*> kept = StillProtected(doc, fragments);
    if (kept.empty())
        return false;
    // Done after the check above, so that a false result leaves header or footer editing as it
    // was.
    if (editing::IsEditingHeaderFooter(doc))
        editing::LeaveHeaderFooterEditing(doc);
    for (size_t i = 0; i < kept.size(); ++i) {
        const model::TDocRange range = editing::GetFieldRange(doc, *kept[i]);
        // The first range starts a new selection with flag 0; later ones are added to it, which
        // takes both this call and flag 4.
        if (i > 0)
            doc.Select().KeepSelectionForMultiSelect();
        doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                  range.End.Offset, i > 0 ? 4u : 0u);
    }
    return true;
}

void WithFragmentsSelected(model::TDoc& doc, const std::vector<model::TField*>& fragments,
                           const std::function<void()>& run)
{
    // A copy is needed because SelectFragments changes the live ranges. If it returns false, `run`
    // is not called and there is nothing to restore.
    const model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
    const model::TDocPosition caret = doc.Select().Caret;
    const model::TDocPosition anchor = doc.Select().SelectionAnchor;
    if (!SelectFragments(doc, fragments))
        return;
    run();
    // Ranges, caret and anchor are put back unadjusted, so `run` must leave those positions
    // meaningful. SelectionChanged comes last, once the three agree again.
    doc.Select().Ranges().Assign(*selection);
    doc.Select().Caret = caret;
    doc.Select().SelectionAnchor = anchor;
    doc.Select().SelectionChanged();
}

TSelPanel::TSelPanel(platform::TComponent* owner, TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    // Paint fills the whole client area itself, so a separate erase would just add flicker.
    SetNoEraseBackground(true);
    SetName("SelPanel");
}

TSelPanel::~TSelPanel() = default;

const char* TSelPanel::ClassName() const
{
    return "TSelPanel";
}

void TSelPanel::Refresh(model::TDoc* doc)
{
    if (doc && layout::PanelPreviewStage(*doc) != 0)
        return;
    // Still nothing selected nor protected: the listing stands as it is.
    if (doc && m_listing.Empty && !m_listing.Caption.empty() && !doc->Select().HasSelection() &&
        editing::State(*doc).FieldLists.Protections.empty())
        return;
    TSelectionListing listing = doc ? ListSelection(*doc) : TSelectionListing{};
    if (!doc)
        listing.Caption = u"<Aucune sélection>";
    // Ranges and Fields are replaced even when this is false; they are not drawn, so no repaint is
    // needed.
    const bool changed = listing.Caption != m_listing.Caption || listing.Texts != m_listing.Texts;
    m_listing = std::move(listing);
    if (changed) {
        m_selectedLine = std::min(m_selectedLine, int32_t(m_listing.Texts.size()) - 1);
        Invalidate();
    }
}

int32_t TSelPanel::LineAt(int32_t y) const
{
    const int32_t top = SelMargin + SelLineHeight;
    if (y < top)
        return -1;
    const int32_t line = (y - top) / SelLineHeight;
    return line < int32_t(m_listing.Texts.size()) ? line : -1;
}

std::vector<model::TField*> TSelPanel::PickedFragments() const
{
    if (!m_listing.Protected || m_selectedLine < 0 || m_selectedLine >= int32_t(m_listing.Fields.size()))
        return {};
    return {m_listing.Fields[size_t(m_selectedLine)]};
}

void TSelPanel::GoToLine(int32_t line)
{
    model::TDoc* doc = m_host.ActiveDocument();
    if (!doc || line < 0 || line >= int32_t(m_listing.Ranges.size()))
        return;
    const model::TDocPosition start = m_listing.Ranges[size_t(line)].Start;
    // The listing can be older than the document, so the paragraph is checked again and the offset
    // clamped below: 80 in a paragraph of length 30 becomes 30.
    if (start.Paragraph < 0 || start.Paragraph >= doc->ParagraphCount())
        return;
    // For a plain selection the ranges are left in place and just the caret moves, so the list
    // keeps its lines.
    if (m_listing.Protected) {
        if (editing::IsEditingHeaderFooter(*doc))
            editing::LeaveHeaderFooterEditing(*doc);
        doc->Select().ClearSelection(0);
    }
    doc->Select().Caret.Paragraph = start.Paragraph;
    doc->Select().Caret.Offset = std::clamp(start.Offset, 0, doc->ParagraphLength(start.Paragraph));
    layout::ScrollCaretIntoView(*doc, 1);
    editing::PlaceCaret(*doc);
    m_host.FocusDocument();
    m_host.RequestInterfaceUpdate();
}

void TSelPanel::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    if (button != platform::TMouseButton::Left)
        return;
    // A click off the lines gives -1, which drops the picked line; GoToLine ignores that value.
    const int32_t line = LineAt(y);
    if (line != m_selectedLine) {
        m_selectedLine = line;
        Invalidate();
    }
    if (shift & platform::shift::Double)
        GoToLine(line);
    else
        m_host.RequestInterfaceUpdate();
}

void TSelPanel::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(graphics::TColor(colours.Face), client);
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.Font().SetStyle(m_listing.Empty ? 0 : graphics::fontstyle::Bold);
    canvas.Font().SetColor(graphics::TColor(m_listing.Empty ? colours.Ui[1] : colours.Ui[0]));
    canvas.TextOutW(SelMargin, SelMargin, m_listing.Caption);
    for (size_t i = 0; i < m_listing.Texts.size(); ++i) {
        const int32_t top = SelMargin + SelLineHeight * int32_t(i + 1);
        // Lines further down would start lower still, so drawing can stop here.
        if (top >= client.Bottom)
            break;
        const host::TRect line{SelMargin, top, client.Right - SelMargin, top + SelLineHeight};
        const bool selected = int32_t(i) == m_selectedLine;
        canvas.FillRectColor(graphics::TColor(selected ? colours.Ui[3] : colours.Face), line);
        canvas.Font().SetColor(graphics::TColor(selected ? colours.Ui[2] : colours.Ui[0]));
        canvas.Font().SetStyle(0);
        const std::u16string number = host::Utf8ToUtf16(std::to_string(i + 1) + ". ");
        const int32_t textTop = canvas.CenteredTextTop(line);
        canvas.TextOutW(line.Left + 3, textTop, number);
        // Measured while the font is still regular, as the number was drawn; switching to bold
        // first would misplace the text.
        const int32_t left = line.Left + 3 + canvas.TextWidthW(number);
        canvas.Font().SetStyle(graphics::fontstyle::Bold);
        canvas.TextOutW(left, textTop,
                        canvas.TruncateText(m_listing.Texts[i], std::max(0, line.Right - left - 3)));
    }
}

} // namespace panels::board
