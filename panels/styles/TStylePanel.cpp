/*
 * Draws the styles of the current document, either as a flat list of samples or as a tree by base
 * style, and lets the user pick, apply or rebase them with the mouse. Refresh brings the page in
 * line with the document: it works out the selected style, rebuilds the lines and repaints only
 * when something differs from the last snapshot. Scroll position, collapsed branches and the
 * user's pick are kept per document in m_memory, under the document's construction number.
 * Painting and mouse handling take their positions from the same rectangle methods, so both must
 * change together. Changes to the document's styles go through editing::actions::ModifyStyles,
 * after which a later Refresh picks up the result.
 */
#include "panels/styles/TStylePanel.h"

#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "layout/Caret.h"
#include "layout/PanelPreview.h"
#include "model/DocServices.h"
#include "model/Handles.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "model/Services.h"
#include "model/Units.h"
#include "panels/board/BoardInternal.h"
#include "panels/board/BoardLayout.h"
#include "panels/styles/StylePanel.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>

namespace panels::styles {

// Fixed sizes in pixels, from which the rectangle methods derive both what is drawn and what
// reacts to a click.
static constexpr int32_t PanelMargin = 4;
static constexpr int32_t HeaderHeight = 20;
static constexpr int32_t PanelGap = 4;
static constexpr int32_t FooterHeight = 20;
// Row heights of the two views; LineHeight chooses between them, and scrolling and hit testing
// follow it.
static constexpr int32_t SampleHeight = 34;
static constexpr int32_t TreeLineHeight = 18;
static constexpr int32_t TreeIndent = 16;
static constexpr int32_t ExpanderSize = 9;
static constexpr int32_t RadioWidth = 52;
/// Blue as a colour reference (red in the low byte).
static constexpr uint32_t SelectedFrame = 0xFF0000;
static constexpr uint32_t PageColour = 0xFFFFFF;

// What a line's look depends on, kept from the last refresh so that an edit to a style can be
// noticed. The hot key is included because a sample's text shows it.
struct TStylePanel::TShownStyle {
    std::u16string Name;
    int32_t BasedOn = -1;
    uint32_t HotKey = 0;
    model::TCharFormat Char;
    model::TParFormat Par;
};

// Compares position by position, so a changed order counts as a difference. Names and formats are
// left to SameStyles.
static bool SameLines(const std::vector<dialogs::TStyleLine>& a, const std::vector<dialogs::TStyleLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Style != b[i].Style || a[i].Depth != b[i].Depth || a[i].HasChildren != b[i].HasChildren ||
            a[i].Collapsed != b[i].Collapsed)
            return false;
    return true;
}

// Takes the formats a style sets itself, not the resolved ones. A change in a base style is still
// noticed, because the base has its own entry in the snapshot.
static std::vector<TStylePanel::TShownStyle> ShownStyles(const model::TStyleList& styles)
{
    std::vector<TStylePanel::TShownStyle> shown;
    shown.reserve(size_t(styles.Count()));
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const model::TStyle& style = styles.At(i);
        shown.push_back({style.DisplayName, style.BasedOn, style.HotKey, style.CharFormat, style.ParFormat});
    }
    return shown;
}

static bool SameStyles(const std::vector<TStylePanel::TShownStyle>& a,
                       const std::vector<TStylePanel::TShownStyle>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Name != b[i].Name || a[i].BasedOn != b[i].BasedOn || a[i].HotKey != b[i].HotKey ||
            !model::SameCharFormat(a[i].Char, b[i].Char) || !model::SameParFormat(a[i].Par, b[i].Par))
            return false;
    return true;
}

TStylePanel::TStylePanel(platform::TComponent* owner, board::TBoardHost& host)
    : platform::TCustomControl(owner), m_host(host)
{
    // Paint fills the whole client area itself; erasing the background first would only add
    // flicker.
    SetNoEraseBackground(true);
    SetName("StylePanel");
}

TStylePanel::~TStylePanel() = default;

const char* TStylePanel::ClassName() const
{
    return "TStylePanel";
}

bool TStylePanel::ListView() const
{
    // The view mode is a flag in the general options, not a member, so it is not tied to one
    // document.
    return (platform::GeneralOptions().Flags & ListViewFlag) != 0;
}

void TStylePanel::SetListView(bool list)
{
    uint32_t& flags = platform::GeneralOptions().Flags;
    flags = list ? flags | ListViewFlag : flags & ~ListViewFlag;
    // Rebuilds the lines for the new mode and limits the scroll position to its row count; Refresh
    // sees the switch through m_shownListView.
    Refresh(m_doc);
    // Needed even after Refresh, which may return without repainting, for instance with no
    // document, while the radio buttons must still change.
    Invalidate();
    m_host.RequestInterfaceUpdate();
}

bool TStylePanel::HintsOn() const
{
    return (platform::GeneralOptions().Flags & StyleHintsFlag) != 0;
}

void TStylePanel::SetHintsOn(bool on)
{
    uint32_t& flags = platform::GeneralOptions().Flags;
    flags = on ? flags | StyleHintsFlag : flags & ~StyleHintsFlag;
    // MouseMove does nothing once hints are off, so the last hint would stay if it were not
    // emptied here.
    if (!on)
        SetHint("");
    Invalidate();
}

int32_t TStylePanel::LineHeight() const
{
    return ListView() ? SampleHeight : TreeLineHeight;
}

host::TRect TStylePanel::LinesRect() const
{
    // With a client height of 300 the lines run from 28 to 276. The two max calls keep the
    // rectangle from turning inside out on a very small page.
    const int32_t top = PanelMargin + HeaderHeight + PanelGap;
    return {PanelMargin, top, std::max(PanelMargin, ClientWidth() - PanelMargin),
            std::max(top, ClientHeight() - FooterHeight - PanelMargin)};
}

host::TRect TStylePanel::ListButtonRect() const
{
    // Anchored to the right edge: in a client width of 200 this button spans 144 to 196, and the
    // tree button beside it 88 to 140.
    const int32_t right = ClientWidth() - PanelMargin;
    return {right - RadioWidth, PanelMargin, right, PanelMargin + HeaderHeight};
}

host::TRect TStylePanel::TreeButtonRect() const
{
    const host::TRect list = ListButtonRect();
    return {list.Left - PanelMargin - RadioWidth, list.Top, list.Left - PanelMargin, list.Bottom};
}

host::TRect TStylePanel::HintsBoxRect() const
{
    // Hangs below the lines, so it follows their bottom edge; in a client height of 300 it spans
    // 280 to 296.
    const int32_t top = LinesRect().Bottom + PanelGap;
    return {PanelMargin, top, PanelMargin + 100, top + FooterHeight - PanelGap};
}

int32_t TStylePanel::VisibleRows() const
{
    // Counts whole rows: 248 pixels hold 7 samples or 13 tree lines. The minimum of one keeps
    // scrolling usable on a page too low for a single row.
    return std::max(1, LinesRect().Height() / LineHeight());
}

void TStylePanel::Refresh(model::TDoc* doc)
{
    // While a panel preview is under way in the document, the page keeps what it shows.
    if (doc && layout::PanelPreviewStage(*doc) != 0)
        return;
    const uint32_t number = doc ? doc->ConstructionNumber() : 0;
    bool changed = false;
    // The number is compared along with the pointer, since a new document may be created at the
    // address of a destroyed one.
    if (doc != m_doc || number != m_docNumber) {
        // The old scroll position must be stored before m_docNumber is overwritten. Only the
        // number is used here; the old document itself is not touched.
        if (m_doc)
            m_memory[m_docNumber].TopLine = m_topLine;
        m_doc = doc;
        m_docNumber = number;
        m_topLine = doc ? m_memory[number].TopLine : 0;
        // Makes the document's selected style count as newly selected below, so its line is
        // brought into view from the restored scroll position.
        m_selectedStyle = -1;
        changed = true;
    }
    if (!doc) {
        if (!m_lines.empty() || changed) {
            m_lines.clear();
            m_shownStyles.clear();
            Invalidate();
        }
        return;
    }
    TStylePageMemory& memory = m_memory[number];
    const model::TStyleList& styles = doc->Styles();
    // The user's pick lasts until the caret moves; then the caret's style shows.
    int32_t selected = -1;
    // The pick is remembered by display name, so it survives a change of style indices. If no
    // style has that name any more, the caret's style takes over.
    if (!memory.Picked.empty() && memory.CaretParagraph == doc->Select().Caret.Paragraph &&
        memory.CaretOffset == doc->Select().Caret.Offset)
        selected = styles.IndexOfDisplayName(memory.Picked);
    if (selected < 0) {
        memory.Picked.clear();
        // Nothing is selected when the current paragraph format has no style set or the caret
        // stands on a row-end marker.
        const int32_t current = model::GetParAttr(doc->Select().CurrentParFormat, model::ParAttr::Style);
        const int32_t caret = doc->Select().Caret.Paragraph;
        if (current != model::Unset && styles.Find(current) &&
            !(caret >= 0 && caret < doc->ParagraphCount() && doc->IsRowEndMarker(caret)))
            selected = current;
    }
    // A newly selected style's ancestors open in the tree.
    const bool selectionMoved = selected != m_selectedStyle;
    // Runs only when the selection moved, so a branch the user collapses around the selected style
    // stays closed at later refreshes. The guard stops after as many steps as there are styles,
    // even if the base styles formed a loop.
    if (selectionMoved)
        for (int32_t s = selected >= 0 ? styles.At(selected).BasedOn : -1, guard = 0;
             s >= 0 && s < styles.Count() && guard < styles.Count(); s = styles.At(s).BasedOn, ++guard)
            memory.Collapsed.erase(styles.At(s).Name);
    // Built after the ancestors were opened, so that the selected style has a line to scroll to.
    std::vector<dialogs::TStyleLine> lines = dialogs::StyleLines(styles, ListView(), memory.Collapsed);
    std::vector<TShownStyle> shown = ShownStyles(styles);
    // The comparison has to come before the moves below, which replace the old snapshot.
    changed = changed || selectionMoved || m_shownListView != ListView() || !SameLines(lines, m_lines) ||
              !SameStyles(shown, m_shownStyles);
    m_lines = std::move(lines);
    m_shownStyles = std::move(shown);
    m_shownListView = ListView();
    m_selectedStyle = selected;
    if (!changed)
        return;
    if (selectionMoved) {
        // Stays at -1 when no style is selected, and the scroll position is then left alone.
        int32_t line = -1;
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].Style == selected)
                line = int32_t(i);
        if (line >= 0)
            m_topLine = board::KeepInView(line, m_topLine, VisibleRows());
    }
    // The list may have shrunk: with 20 lines and 7 visible rows, the top line can be at most 13.
    m_topLine = std::clamp(m_topLine, 0, std::max(0, int32_t(m_lines.size()) - VisibleRows()));
    memory.TopLine = m_topLine;
    Invalidate();
}

void TStylePanel::DocumentDestroyed(model::TDoc& doc)
{
    // Done for any document, shown or not, while its number can still be read.
    m_memory.erase(doc.ConstructionNumber());
    // The page lets go of the pointer and of everything derived from it, so that painting or a
    // click before the next Refresh does not reach the destroyed document.
    if (m_doc == &doc) {
        m_doc = nullptr;
        m_docNumber = 0;
        m_lines.clear();
        m_selectedStyle = -1;
        m_topLine = 0;
        m_shownStyles.clear();
    }
}

int32_t TStylePanel::LineAt(int32_t y) const
{
    const host::TRect rect = LinesRect();
    if (y < rect.Top || y >= rect.Bottom)
        return -1;
    const int32_t line = (y - rect.Top) / LineHeight() + m_topLine;
    return line < int32_t(m_lines.size()) ? line : -1;
}

// Selects a style on the page without touching the document. The caret's position is stored with
// the pick, and Refresh honours the pick for as long as the caret stays there.
void TStylePanel::Pick(int32_t line)
{
    if (!m_doc || line < 0 || line >= int32_t(m_lines.size()))
        return;
    const model::TStyle* style = m_doc->Styles().Find(m_lines[size_t(line)].Style);
    if (!style)
        return;
    TStylePageMemory& memory = m_memory[m_docNumber];
    memory.Picked = style->DisplayName;
    memory.CaretParagraph = m_doc->Select().Caret.Paragraph;
    memory.CaretOffset = m_doc->Select().Caret.Offset;
    m_selectedStyle = m_lines[size_t(line)].Style;
    Invalidate();
    m_host.RequestInterfaceUpdate();
}

void TStylePanel::ToggleCollapsed(int32_t line)
{
    // Lines without children have nothing to fold, so they are refused along with invalid indices.
    if (!m_doc || line < 0 || line >= int32_t(m_lines.size()) || !m_lines[size_t(line)].HasChildren)
        return;
    const model::TStyle* style = m_doc->Styles().Find(m_lines[size_t(line)].Style);
    if (!style)
        return;
    std::set<std::u16string>& collapsed = m_memory[m_docNumber].Collapsed;
    // A toggle in one step: erase returns 0 when the name was not in the set, and the name is then
    // added. The key is Name, as in Refresh, not the display name.
    if (!collapsed.erase(style->Name))
        collapsed.insert(style->Name);
    m_lines = dialogs::StyleLines(m_doc->Styles(), ListView(), collapsed);
    // Collapsing can leave fewer lines than were scrolled past.
    m_topLine = std::clamp(m_topLine, 0, std::max(0, int32_t(m_lines.size()) - VisibleRows()));
    Invalidate();
}

void TStylePanel::ApplySelected()
{
    // The index may date from an earlier refresh, so it is looked up again before use.
    if (!m_doc || !m_doc->Styles().Find(m_selectedStyle))
        return;
    editing::TFormatStyleListInfo info(*m_doc);
    info.ApplyStyleIndex = m_selectedStyle;
    editing::actions::ModifyStyles(*m_doc, info);
    // Gives the keyboard back to the document, so the user can go on typing after the click.
    m_host.FocusDocument();
    m_host.RequestInterfaceUpdate();
}

int32_t TStylePanel::SelectParagraphs()
{
    if (!m_doc || !m_doc->Styles().Find(m_selectedStyle))
        return 0;
    const std::vector<model::TDocRange> ranges = StyleParagraphRanges(*m_doc, m_selectedStyle);
    if (ranges.empty())
        return 0;
    // The paragraphs become one fragment with a range for each, which is normalised before it is
    // made the selection.
    model::TFragmentPtr fragment = model::AcquireFragment();
    fragment->SetCount(0);
    for (const model::TDocRange& range : ranges)
        fragment->InsertRangeAt(fragment->GetCount(), range);
    m_doc->NormaliseFragment(*fragment);
    layout::SelectSavedFragment(*m_doc, *fragment, false);
    layout::ScrollCaretIntoView(*m_doc, 1);
    m_host.FocusDocument();
    m_host.RequestInterfaceUpdate();
    // The number of paragraphs found, taken from the ranges gathered and not from the normalised
    // fragment.
    return int32_t(ranges.size());
}

// Bases one style on another, as a drag in the tree asks. False, with nothing changed, for an
// invalid index, the first style, a base it already has or one that CanBeBasedOn refuses.
bool TStylePanel::Rebase(int32_t style, int32_t onto)
{
    if (!m_doc)
        return false;
    const model::TStyleList& styles = m_doc->Styles();
    // The first style is the root of every chain: it is based on nothing.
    if (style <= 0 || style >= styles.Count() || onto < 0 || onto >= styles.Count() || style == onto ||
        styles.At(style).BasedOn == onto || !styles.CanBeBasedOn(style, onto))
        return false;
    editing::TFormatStyleListInfo info(*m_doc);
    // The new base is set through info, and the mark and flags tell ModifyStyles which style
    // changed and that styles are to be reapplied.
    info.Styles->At(style).BasedOn = onto;
    info.MarkStyleChanged(style);
    info.Flags |= editing::StyleListFlag::StylesChanged | editing::StyleListFlag::ReapplyStyles;
    editing::actions::ModifyStyles(*m_doc, info);
    // Without this the next Refresh could fall back to the caret's style and the dragged one would
    // lose its selection.
    KeepSelected(*m_doc, style);
    return true;
}

// Records the style as if the user had just picked it at the present caret position. It writes to
// the memory of the document given, which need not be the one shown; the next Refresh turns the
// pick into m_selectedStyle. An index that no longer exists clears the pick.
void TStylePanel::KeepSelected(model::TDoc& doc, int32_t style)
{
    TStylePageMemory& memory = m_memory[doc.ConstructionNumber()];
    if (const model::TStyle* kept = doc.Styles().Find(style)) {
        memory.Picked = kept->DisplayName;
        memory.CaretParagraph = doc.Select().Caret.Paragraph;
        memory.CaretOffset = doc.Select().Caret.Offset;
    } else {
        memory.Picked.clear();
    }
    Invalidate();
    m_host.RequestInterfaceUpdate();
}

void TStylePanel::MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseDown(button, shift, x, y);
    // Any new press drops an earlier drag, whichever button it is.
    m_dragStyle = -1;
    if (button != platform::TMouseButton::Left)
        return;
    const host::TPoint point{x, y};
    // The buttons and the hints box are tested before the lines, because LineAt looks at the
    // height alone.
    if (ListButtonRect().Contains(point)) {
        SetListView(true);
        return;
    }
    if (TreeButtonRect().Contains(point)) {
        SetListView(false);
        return;
    }
    if (HintsBoxRect().Contains(point)) {
        SetHintsOn(!HintsOn());
        return;
    }
    const int32_t line = LineAt(y);
    if (line < 0)
        return;
    if (!ListView()) {
        // At depth 2 the sensitive strip runs from x = 38 to 48. The box is drawn from 39 to 47,
        // so a click one pixel beside it still counts. PaintTreeLine uses the same formula and
        // must stay in step.
        const int32_t expanderLeft = LinesRect().Left + 2 + m_lines[size_t(line)].Depth * TreeIndent;
        if (m_lines[size_t(line)].HasChildren && x >= expanderLeft && x < expanderLeft + ExpanderSize + 2) {
            // Returns before Pick, so folding a branch does not change the selected style.
            ToggleCollapsed(line);
            return;
        }
    }
    Pick(line);
    // Pick has already selected the line, so a double click applies that style. A drag is armed
    // only by a single click in the tree, where dropping on another line has a meaning.
    if (shift & platform::shift::Double)
        m_host.RunCommand(platform::TCommandId::ApplyStyle);
    else if (!ListView())
        m_dragStyle = m_selectedStyle;
}

void TStylePanel::MouseMove(platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseMove(shift, x, y);
    if (!HintsOn() || !m_doc)
        return;
    const int32_t line = LineAt(y);
    const model::TStyle* style = line >= 0 ? m_doc->Styles().Find(m_lines[size_t(line)].Style) : nullptr;
    // Off the lines the hint is emptied, so that the previous style's description does not linger.
    SetHint(style ? host::Utf16ToUtf8(style->Describe(true)) : std::string());
}

void TStylePanel::MouseUp(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y)
{
    platform::TCustomControl::MouseUp(button, shift, x, y);
    // The drag is read and cleared before the checks, so it ends whatever button was released and
    // wherever.
    const int32_t dragged = m_dragStyle;
    m_dragStyle = -1;
    if (button != platform::TMouseButton::Left || dragged < 0 || ListView())
        return;
    const int32_t line = LineAt(y);
    // Releasing on the line that was pressed is an ordinary click. Otherwise the line under the
    // pointer becomes the base of the dragged style; the horizontal position plays no part.
    if (line >= 0 && m_lines[size_t(line)].Style != dragged)
        Rebase(dragged, m_lines[size_t(line)].Style);
}

void TStylePanel::WheelNotch(int32_t direction, int32_t lines, bool page)
{
    const int32_t rows = VisibleRows();
    const int32_t top = std::clamp(m_topLine + direction * (page ? rows : std::max(1, lines)), 0,
                                   std::max(0, int32_t(m_lines.size()) - rows));
    // At either end of the list there is nothing to repaint.
    if (top == m_topLine)
        return;
    m_topLine = top;
    if (m_doc)
        m_memory[m_docNumber].TopLine = top;
    Invalidate();
}

/// A round option button with its caption.
static void PaintRadio(graphics::TCanvas& canvas, const host::TRect& rect, std::u16string_view caption,
                       bool checked, uint32_t ink)
{
    // The circle is 10 pixels wide, centred in height: in a row of 20 it starts 5 pixels down.
    const int32_t top = rect.Top + (rect.Height() - 10) / 2;
    const host::TRect box{rect.Left, top, rect.Left + 10, top + 10};
    // Four edges stopping two pixels short of the corners, joined by one diagonal pixel at each
    // corner, give the round outline.
    canvas.FillRectColor(graphics::TColor(ink), {box.Left + 2, box.Top, box.Right - 2, box.Top + 1});
    canvas.FillRectColor(graphics::TColor(ink), {box.Left + 2, box.Bottom - 1, box.Right - 2, box.Bottom});
    canvas.FillRectColor(graphics::TColor(ink), {box.Left, box.Top + 2, box.Left + 1, box.Bottom - 2});
    canvas.FillRectColor(graphics::TColor(ink), {box.Right - 1, box.Top + 2, box.Right, box.Bottom - 2});
    canvas.SetPixel(box.Left + 1, box.Top + 1, graphics::TColor(ink));
    canvas.SetPixel(box.Right - 2, box.Top + 1, graphics::TColor(ink));
    canvas.SetPixel(box.Left + 1, box.Bottom - 2, graphics::TColor(ink));
    canvas.SetPixel(box.Right - 2, box.Bottom - 2, graphics::TColor(ink));
    if (checked)
        canvas.FillRectColor(graphics::TColor(ink),
                             {box.Left + 3, box.Top + 3, box.Right - 3, box.Bottom - 3});
    // The fills above leave a solid brush in the ink's colour: the caption goes on the page's face.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW(box.Right + 4, canvas.CenteredTextTop(rect), caption);
}

// Draws one item of the list view: a double frame, then the style's name in its own formats. It
// needs a document, and Paint calls it only when there is one.
void TStylePanel::PaintSample(graphics::TCanvas& canvas, const host::TRect& rect, int32_t style,
                              bool selected)
{
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    const model::TStyle* found = m_doc ? m_doc->Styles().Find(style) : nullptr;
    const std::u16string keyText =
        found && found->HotKey ? model::Services().Shell().HotKeyToText(found->HotKey) : std::u16string();
    const TStyleSample sample = StyleSample(m_doc->Styles(), style, keyText);
    canvas.FillRectColor(graphics::TColor(PageColour),
                         {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2});
    // FrameRect draws with the brush colour. The outer frame has the page's colour, which keeps
    // the visible frames of neighbouring samples apart.
    canvas.Brush().SetColor(graphics::TColor(PageColour));
    canvas.FrameRect(rect);
    canvas.Brush().SetColor(graphics::TColor(selected ? SelectedFrame : colours.Ui[6]));
    canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);

    // The document engine lays out the sample when it can; the rest of the method is a simpler
    // drawing for when it cannot.
    if (PaintStyleSample(canvas, {rect.Left + 3, rect.Top + 2, rect.Right - 3, rect.Bottom - 2}, sample)) {
        canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
        return;
    }
    const model::TCharFormat& f = sample.Char;
    graphics::TFont font;
    const int32_t handle = f[model::CharAttr::Font];
    // An unset or zero handle names no font, and the default name below is used.
    std::u16string name = handle == model::Unset || handle == 0
                              ? std::u16string()
                              : model::FontNameOf(model::TFontHandle(uint32_t(handle)));
    font.SetNameW(name.empty() ? u"Times New Roman" : name);
    // Sizes are in half points, so the default of 24 means 12 points.
    const int32_t halfPoints = f[model::CharAttr::Size] == model::Unset ? 24 : f[model::CharAttr::Size];
    // Dividing by 144, two half points times 72, turns half points into pixels: 24 at 96 dpi gives
    // 16. The negative sign asks for the height of the characters, not of the whole line cell.
    font.SetHeight(-std::max(1, host::MulDiv(halfPoints, model::ScreenDpi(), 144)));
    uint8_t style8 = 0;
    // Compared with 1 and not just tested for non-zero, because an unset attribute must not read
    // as on.
    style8 |= f[model::CharAttr::Bold] == 1 ? graphics::fontstyle::Bold : 0;
    style8 |= f[model::CharAttr::Italic] == 1 ? graphics::fontstyle::Italic : 0;
    const int32_t underline = f[model::CharAttr::Underline];
    style8 |= underline != 0 && underline != model::Unset ? graphics::fontstyle::Underline : 0;
    style8 |= f[model::CharAttr::Strike] == 1 ? graphics::fontstyle::StrikeOut : 0;
    font.SetStyle(style8);
    const int32_t colour = f[model::CharAttr::Color];
    // Unset and automatic colours are drawn black; other values keep their low 24 bits.
    font.SetColor(
        graphics::TColor(colour == model::Unset || colour == model::AutoColor ? 0 : colour & 0xFFFFFF));
    canvas.SetFont(font);
    // The text starts where the style's indents put it, but within the first 80 % of the item so
    // that a large indent still shows the name.
    int32_t indent = 0;
    for (int attribute : {model::ParAttr::LeftIndent, model::ParAttr::FirstIndent})
        if (const int32_t value = model::GetParAttr(sample.Par, attribute); value != model::Unset)
            indent += value;
    // There are 1440 units to the inch: a left indent of 720 with a first-line indent of -360
    // leaves 360, or 24 pixels at 96 dpi. A negative total counts as zero.
    const int32_t indentPx = host::MulDiv(std::max(0, indent), model::ScreenDpi(), 1440);
    const int32_t left = std::min(rect.Left + 10 + indentPx, rect.Left + rect.Width() * 8 / 10);
    // Keeps a long name or a tall font from painting over the two frames.
    const host::TRect clip{rect.Left + 3, rect.Top + 2, rect.Right - 3, rect.Bottom - 2};
    canvas.TextRect(clip, left, canvas.CenteredTextTop(rect), sample.Text);
}

void TStylePanel::PaintTreeLine(graphics::TCanvas& canvas, const host::TRect& rect,
                                const dialogs::TStyleLine& line, bool selected)
{
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    // Same offset as in MouseDown, except that the rectangle passed by Paint starts one pixel
    // inside the frame.
    const int32_t expanderLeft = rect.Left + 2 + line.Depth * TreeIndent;
    if (line.HasChildren) {
        const int32_t top = rect.Top + (rect.Height() - ExpanderSize) / 2;
        const host::TRect box{expanderLeft, top, expanderLeft + ExpanderSize, top + ExpanderSize};
        canvas.Brush().SetColor(graphics::TColor(colours.Ui[1]));
        canvas.FrameRect(box);
        const int32_t middle = top + ExpanderSize / 2;
        // The horizontal bar alone reads as a minus for an open branch; the vertical one added
        // below makes it a plus for a collapsed one.
        canvas.FillRectColor(graphics::TColor(colours.Ui[0]),
                             {box.Left + 2, middle, box.Right - 2, middle + 1});
        if (line.Collapsed) {
            const int32_t centre = box.Left + ExpanderSize / 2;
            canvas.FillRectColor(graphics::TColor(colours.Ui[0]),
                                 {centre, box.Top + 2, centre + 1, box.Bottom - 2});
        }
    }
    const model::TStyle* style = m_doc ? m_doc->Styles().Find(line.Style) : nullptr;
    const std::u16string text = style ? style->DisplayName : std::u16string();
    // Starts from the control's own font, as the line drawn before may have left the selection's
    // colour in it.
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // Room for the expander is kept even when there is none, so styles of the same depth line up.
    const int32_t textLeft = expanderLeft + ExpanderSize + 4;
    // The highlight covers the name with two pixels on each side, not the whole row, and is cut at
    // the row's right edge.
    const host::TRect textRect{textLeft - 2, rect.Top,
                               std::min(rect.Right, textLeft + canvas.TextWidthW(text) + 2), rect.Bottom};
    if (selected)
        canvas.FillRectColor(graphics::TColor(colours.Ui[3]), textRect);
    canvas.Font().SetColor(graphics::TColor(selected ? colours.Ui[2] : colours.Ui[0]));
    canvas.TextOutW(textLeft, canvas.CenteredTextTop(rect),
                    canvas.TruncateText(text, std::max(0, rect.Right - textLeft - 2)));
}

void TStylePanel::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    const platform::TInterfaceColors& colours = platform::InterfaceColors();
    // Covers the whole client area, since the background is not erased beforehand.
    canvas.FillRectColor(graphics::TColor(colours.Face), GetClientRect());
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.Font().SetColor(graphics::TColor(colours.Ui[0]));
    canvas.Font().SetStyle(graphics::fontstyle::Bold);
    const host::TRect header{PanelMargin, PanelMargin, ClientWidth() - PanelMargin,
                             PanelMargin + HeaderHeight};
    canvas.TextOutW(PanelMargin, canvas.CenteredTextTop(header), u"Styles :");
    // The heading alone is bold; the captions that follow use the same canvas font.
    canvas.Font().SetStyle(0);
    const bool list = ListView();
    PaintRadio(canvas, TreeButtonRect(), u"Arbre", !list, colours.Ui[0]);
    PaintRadio(canvas, ListButtonRect(), u"Liste", list, colours.Ui[0]);

    const host::TRect lines = LinesRect();
    canvas.Brush().SetColor(graphics::TColor(colours.FrameBrush));
    canvas.FrameRect(lines);
    if (m_doc) {
        const int32_t height = LineHeight();
        for (int32_t i = m_topLine; i < int32_t(m_lines.size()); ++i) {
            const int32_t top = lines.Top + (i - m_topLine) * height;
            // The list stops before a sample that would not fit whole, while the tree also draws a
            // last line cut at the bottom. With lines from 28 to 276, an eighth sample would end
            // at 300 and is skipped, but a fourteenth tree line starts at 262 and is drawn 14
            // pixels high.
            if (top + (list ? height : 0) > lines.Bottom)
                break;
            const host::TRect rect{lines.Left + 1, top, lines.Right - 1,
                                   std::min(top + height, lines.Bottom)};
            const bool selected = m_lines[size_t(i)].Style == m_selectedStyle;
            // The line painted before may have left the brush clear, and the frames need a solid
            // one.
            canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
            if (list)
                PaintSample(canvas, rect, m_lines[size_t(i)].Style, selected);
            else
                PaintTreeLine(canvas, rect, m_lines[size_t(i)], selected);
        }
    }

    const host::TRect hints = HintsBoxRect();
    // A sample may have put its own font on the canvas, so the control's font is set again for the
    // caption.
    canvas.Font().Assign(Font());
    canvas.Font().SetColor(graphics::TColor(colours.Ui[0]));
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    const int32_t boxTop = hints.Top + (hints.Height() - 11) / 2;
    const host::TRect box{hints.Left, boxTop, hints.Left + 11, boxTop + 11};
    canvas.Brush().SetColor(graphics::TColor(colours.Ui[0]));
    canvas.FrameRect(box);
    if (HintsOn()) {
        // A tick: two pixels down, then four up.
        static constexpr int32_t TickRows[] = {4, 5, 6, 5, 4, 3, 2};
        // Seven columns, each two pixels high, placed from left to right by TickRows.
        for (int32_t i = 0; i < 7; ++i)
            canvas.FillRectColor(
                graphics::TColor(colours.Ui[0]),
                {box.Left + 2 + i, box.Top + TickRows[i], box.Left + 3 + i, box.Top + TickRows[i] + 2});
    }
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW(box.Right + 4, canvas.CenteredTextTop(hints), u"Infobulles");
}

// Goes through all the lines of the page, including those scrolled out of view, one text line per
// style.
std::string TStylePanel::DescribeForTests()
{
    std::string text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const model::TStyle* style = m_doc ? m_doc->Styles().Find(m_lines[i].Style) : nullptr;
        if (style)
            text += "style " + host::Utf16ToUtf8(style->DisplayName) +
                    (m_lines[i].Style == m_selectedStyle ? " selected\n" : "\n");
    }
    return text;
}

TStylePanel* ShownStylePanel()
{
    // Gives nullptr while the page has not been made, as a dynamic_cast of a null pointer stays
    // null.
    return dynamic_cast<TStylePanel*>(board::PageIfMade(platform::TBoardPageId::Styles));
}

} // namespace panels::styles
