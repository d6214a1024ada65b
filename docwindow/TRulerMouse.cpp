// The rulers' mouse: the parts under a point and their hints, the clicks that act at once (the
// tab-kind selector, a new tab stop), the drags of margins, indents, tabs and columns, and the one
// document operation each release commits.

#include "docwindow/TRuler.h"

#include "docwindow/RulerGrid.h"
#include "docwindow/RulerInternal.h"
#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "docwindow/input/MouseInternal.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "layout/PagePreview.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TabStops.h"
#include "model/Units.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/THintWindow.h"

#include <algorithm>
#include <cstdio>

namespace docwindow {

using host::TPoint;
using host::TRect;
using platform::TMessage;

/// The limits of the drags, twips.
static constexpr int32_t MinTextWidth = 180, MinColumnWidth = 720;
using namespace ruler;

/// The margin edge a margin drag moves.
enum class TMarginEdge : uint8_t { Left, Right, Top, Bottom };
/// The marker an indent drag moves, in the order of the ruler's parts.
enum class TIndentMarker : uint8_t { FirstLine, Hanging, LeftBox, Right };

/// The state of a drag, filled by the press.
struct TRuler::TDragState {
    // Pixels between the mouse and the grabbed edge or marker at the press, taken from the hit.
    // MoveMessage subtracts it from each mouse position, so the thing grabbed does not jump to the
    // pointer.
    int32_t Offset = 0;
    TMarginEdge Margin = TMarginEdge::Left;
    TIndentMarker Indent = TIndentMarker::FirstLine;
    // Twips of the dragged margin at the press. CommitMargin compares NewValue with it and changes
    // nothing in the document when the two are equal.
    int32_t OldValue = 0;
    int32_t NewValue = 0;
    // The margin's width on screen at the press. MarginStep adds only the movement since then to
    // OldValue, so pixel rounding does not creep into an edge that has not moved.
    int32_t OldPixels = 0;
    // The paragraph format as it was at the press. It stays fixed during the drag, because
    // IndentStep works out the hanging indent from these old values and not from the last step.
    model::TParFormat Format{};
    // The format with the dragged indents of the last step. CommitIndent reads its result from
    // here, and IndentStep compares against it to notice that nothing moved.
    model::TParFormat Working{};
    // Index of the dragged stop in the tab table that m_shown names. It is valid only for that
    // table, so CommitTab has to look it up before the snapshot is replaced.
    int32_t Tab = -1;
    int32_t OldTab = 0;
    int32_t NewTab = 0;
    // Set while the stop is dragged off the ruler and cleared when it comes back to a free
    // position. A release in this state deletes the stop.
    bool Removed = false;
    // Gap, Width and NextWidth keep the geometry at the press, and NewGap, NewWidth and
    // NewNextWidth hold the last step's. Every step is computed from the first three, so steps do
    // not add up their rounding.
    int32_t Gap = 0;
    int32_t Column = 0;
    int32_t Width = 0;
    int32_t NextWidth = 0;
    int32_t NewGap = 0;
    int32_t NewWidth = 0;
    int32_t NewNextWidth = 0;
    bool RightEdge = false;
    // The section as it was at the press. ColumnStep measures against this copy while it writes
    // the dragged widths into m_shown.Section, so the reference does not shift under the drag.
    model::TSectionFormat Section{};
    std::u16string Text;
    int32_t ShownAt = int32_t(0x80000000);
    // The guide lines now inverted on the window's back buffer, as ruler position and sparse flag.
    // The list must match what is drawn, since lines are removed by inverting exactly the same
    // ones again.
    std::vector<std::pair<int32_t, bool>> Lines;
    std::unique_ptr<platform::THintWindow> Hint;
};

// Made and destroyed where the drag state is complete: the ruler holds it by a unique pointer.
TRuler::TRuler(platform::TComponent* owner) : platform::TCustomControl(owner)
{
    SetBounds(0, 0, Thickness, Thickness);
}

TRuler::~TRuler() = default;

void RepaintHorizontalRulers()
{
    // Without an application or a main form there is nothing to repaint, but the sound still
    // plays. The dynamic_cast in the loop passes over MDI children that are not document windows.
    platform::TForm* main = platform::HasApp() ? platform::App().MainForm() : nullptr;
    if (main)
        for (int32_t i = 0; i < int32_t(main->GetMDIChildCount()); ++i)
            if (auto* form = dynamic_cast<TDocForm*>(main->GetMDIChild(i)))
                form->Ruler->Invalidate();
    Services().Shell().PlaySound(TSoundId::RulerTabButton, false);
}

// ---------------------------------------------------------------------------------------------
// Hit test and hints

TRulerHit TRuler::HitTest(TPoint point) const
{
    // The tests run from broad areas to small targets, and a later match overwrites an earlier
    // one. Margins and text area come first, then margin edges, cell boundaries, column gaps,
    // indent markers and finally tab stops. Changing the order changes which part wins where they
    // overlap. Only m_shown is read, so during a drag the answer follows the dragged values.
    TRulerHit hit;
    const TRulerSnapshot& s = m_shown;
    const TRect bar = PageBar(), text = TextArea();
    if (Orientation == RulerOrientation::Vertical) {
        // With the white space between pages hidden, the vertical ruler has no parts outside print
        // preview, so it offers no margin drag and no hint.
        if (s.WhiteSpaceHidden && !s.PrintPreview)
            return hit;
        const auto in = [&](int32_t top, int32_t bottom) {
            return point.Y >= top && point.Y < bottom;
        };
        if (in(bar.Top, text.Top))
            hit.Part = TRulerPart::TopMarginArea;
        if (in(text.Bottom, bar.Bottom))
            hit.Part = TRulerPart::BottomMarginArea;
        if (in(text.Top, text.Bottom))
            hit.Part = TRulerPart::TextArea;
        // The grab strips lie wholly on the margin side of each edge: above the text area's top
        // and below its bottom. They are tested after the areas because they overlap the margin
        // areas and have to win.
        if (in(text.Top - EdgeStrip, text.Top)) {
            hit.Part = TRulerPart::TopMarginEdge;
            hit.Offset = point.Y - text.Top;
        } else if (in(text.Bottom, text.Bottom + EdgeStrip)) {
            hit.Part = TRulerPart::BottomMarginEdge;
            hit.Offset = point.Y - text.Bottom;
        }
        return hit;
    }
    // The selector is a square at the ruler's origin and returns at once, so no margin or marker
    // that reaches under it can take the click.
    if (point.X < SelectorSize && point.Y < SelectorSize) {
        hit.Part = TRulerPart::Selector;
        return hit;
    }
    const bool pageLayout = s.ViewMode == model::TViewMode::PageLayout;
    if (point.X >= bar.Left && point.X < text.Left && pageLayout)
        hit.Part = TRulerPart::LeftMarginArea;
    if (point.X >= text.Right && point.X < bar.Right && pageLayout)
        hit.Part = TRulerPart::RightMarginArea;
    // Inside the text area's width the height decides: within the bar it is TextArea, where a
    // click sets a tab stop, and above or below the bar it is TabRow, which a press ignores.
    if (point.X >= text.Left && point.X < text.Right)
        hit.Part = point.Y >= bar.Top && point.Y < bar.Bottom ? TRulerPart::TextArea : TRulerPart::TabRow;
    if (pageLayout && point.X >= text.Left - EdgeStrip && point.X < text.Left) {
        hit.Part = TRulerPart::LeftMarginEdge;
        hit.Offset = point.X - text.Left;
    } else if (pageLayout && point.X >= text.Right && point.X < text.Right + EdgeStrip) {
        hit.Part = TRulerPart::RightMarginEdge;
        hit.Offset = point.X - text.Right;
    }
    int32_t columnLeft = 0, columnRight = 0, columnWidth = 0;
    ColumnOffsets(columnLeft, columnRight, columnWidth);
    const int32_t columnX = text.Left + columnLeft;
    for (int32_t i = 0; i + 1 < s.CellCount; ++i) {
        const int32_t l = columnX + Pixels(s.Cells[size_t(i)].second);
        // Where one cell's right side and the next cell's left side fall on the same pixel, the
        // boundary is still given one pixel, so it can be hit.
        const int32_t r = std::max(columnX + Pixels(s.Cells[size_t(i + 1)].first), l + 1);
        if (point.X >= l && point.X < r)
            hit.Part = TRulerPart::CellBoundary;
    }
    if (pageLayout && s.Column >= 0)
        for (int32_t i = 0; i + 1 < s.Section.ColumnCount; ++i) {
            model::TColumnGeometry a{}, b{};
            model::GetColumnGeometry(s.Section, s.Page, i, a);
            model::GetColumnGeometry(s.Section, s.Page, i + 1, b);
            const int32_t l = text.Left + Pixels(a.X + a.Width), r = text.Left + Pixels(b.X);
            if (point.X < l || point.X >= r)
                continue;
            // Stored for every kind of gap, since the hint of a plain gap needs the column too.
            // The value i means the gap between columns i and i + 1, so a hit here also guarantees
            // that the column after it exists.
            hit.Column = i;
            const int32_t middle = (l + r) / 2;
            if (point.X < l + 2) {
                hit.Part = TRulerPart::ColumnGapLeft;
                hit.Offset = point.X - l + 2;
            } else if (point.X >= r - 2) {
                hit.Part = TRulerPart::ColumnGapRight;
                hit.Offset = point.X - r - 2;
            } else if (!s.Section.EqualColumns && std::abs(point.X - middle) <= GripSize / 2 + 1 &&
                       point.Y >= bar.Top + 2 && point.Y < bar.Bottom - 2) {
                hit.Part = TRulerPart::ColumnGapGrip;
                hit.Offset = point.X - middle;
            } else {
                hit.Part = TRulerPart::ColumnGap;
            }
            break;
        }
    // From here on only indents and tab stops are tested. When they are not shown they must not be
    // hit either, so the margin or column result found so far stands.
    if (s.HideIndents)
        return hit;
    // The value int16_t(0x8000) marks an indent on which the selected paragraphs differ. If even
    // one of the three is unset, the whole caret format is used, because the marker value cannot
    // serve as a length.
    const bool mixed = s.Common.FirstIndent == int16_t(0x8000) || s.Common.LeftIndent == int16_t(0x8000) ||
                       s.Common.RightIndent == int16_t(0x8000);
    const model::TParFormat& f = mixed ? s.CaretFormat : s.Common;
    const int32_t origin = IndentOrigin();
    // FirstIndent counts from LeftIndent, so the first-line marker stands at their sum: a left
    // indent of 720 and a first indent of -360 put it at 360 twips. The sum is converted once,
    // which rounds once.
    const int32_t first = origin + Pixels(f.LeftIndent + f.FirstIndent), left = origin + Pixels(f.LeftIndent);
    const int32_t right = columnX + Pixels(columnWidth) - Pixels(s.CellRight) - Pixels(f.RightIndent);
    const auto near = [&](int32_t x) {
        return std::abs(point.X - x) <= MarkerHalf;
    };
    // With a first indent of 0 the first-line, hanging and left markers share one x, and only the
    // height tells them apart. The first-line marker hangs from the bar's top, the left box covers
    // the band from 6 pixels above the bar's bottom to 2 below it, and the hanging marker sits
    // just above that band.
    if (near(first) && point.Y >= bar.Top && point.Y < bar.Top + MarkerHeight) {
        hit.Part = TRulerPart::FirstLineIndent;
        hit.Offset = point.X - first;
    } else if (near(left) && point.Y >= bar.Bottom - 6 - MarkerHeight && point.Y < bar.Bottom - 6) {
        hit.Part = TRulerPart::HangingIndent;
        hit.Offset = point.X - left;
    } else if (near(left) && point.Y >= bar.Bottom - 6 && point.Y < bar.Bottom + 2) {
        hit.Part = TRulerPart::LeftIndent;
        hit.Offset = point.X - left;
    } else if (near(right) && point.Y >= bar.Bottom - MarkerHeight) {
        hit.Part = TRulerPart::RightIndent;
        hit.Offset = point.X - right;
    }
    const model::TTabTable& table = model::TabManager().Table(s.TabTable < 0 ? 0 : s.TabTable);
    for (size_t i = 0; i < table.size(); ++i) {
        const int32_t x = origin + Pixels(model::TabStopPosition(table[i]));
        // A stop is hit from 4 pixels left of its position to 5 right of it, in the same height
        // band as the left indent box. Since it is tested last, a stop standing on the left indent
        // is the one grabbed. The first match in table order wins.
        if (point.X >= x - 4 && point.X < x + 6 && point.Y >= bar.Bottom - 6 && point.Y < bar.Bottom + 2) {
            hit.Part = TRulerPart::TabStop;
            hit.Tab = int32_t(i);
            hit.Offset = point.X - x;
            break;
        }
    }
    return hit;
}

// Puts a UTF-16 value in place of the first %s of a UTF-8 pattern, by cutting the pattern in two
// and converting each half. For example "marge gauche (%s)" with the value 3 cm gives "marge
// gauche (3 cm)". A pattern without %s comes back converted and the value is dropped.
static std::u16string Format(const char* pattern, const std::u16string& value)
{
    std::string text(pattern);
    const size_t at = text.find("%s");
    if (at == std::string::npos)
        return host::Utf8ToUtf16(text);
    return host::Utf8ToUtf16(text.substr(0, at)) + value + host::Utf8ToUtf16(text.substr(at + 2));
}

// Turns the part found by HitTest into its text. The values come from the same snapshot, with the
// same fallback to the caret's format for mixed indents, so the number in the hint belongs to the
// marker drawn under the mouse.
std::u16string TRuler::HintAt(TPoint point) const
{
    const TRulerSnapshot& s = m_shown;
    const TRulerHit hit = HitTest(point);
    // Mirrored margins: the left side is the inner margin on an even page.
    const bool mirrored = s.Page.MirrorMargins != 0;
    const bool even = (s.Caret.Page & 1) == 0;
    const auto value = [](int32_t twips) {
        return model::TwipsToUnitText(twips);
    };
    const bool mixedFirst = s.Common.FirstIndent == int16_t(0x8000) || s.Common.LeftIndent == int16_t(0x8000);
    const bool mixedRight = s.Common.RightIndent == int16_t(0x8000);
    const model::TParFormat& f = mixedFirst || mixedRight ? s.CaretFormat : s.Common;
    switch (hit.Part) {
    case TRulerPart::Selector:
        return u"sélecteur de tabulations";
    case TRulerPart::LeftMarginArea:
        if (mirrored)
            return Format(even ? "marge intérieure de la page (%s)" : "marge extérieure de la page (%s)",
                          value(s.Page.LeftMargin));
        return Format("marge gauche (%s)", value(s.Page.LeftMargin));
    case TRulerPart::LeftMarginEdge:
        if (mirrored)
            return host::Utf8ToUtf16(even ? "modifie la marge intérieure de la page"
                                          : "modifie la marge extérieure de la page");
        return u"modifie la marge gauche";
    case TRulerPart::TextArea:
        // The preview position is already snapped and checked by UpdateNewTabPreview, so the hint
        // names the place where a click would put the stop. Without a preview the text area has no
        // hint.
        if (Orientation == RulerOrientation::Horizontal && m_previewTab != int32_t(0x80000000) &&
            !s.HideIndents)
            return Format("ajouter un nouveau taquet : %s", value(m_previewTab));
        return {};
    case TRulerPart::RightMarginEdge:
        if (mirrored)
            return host::Utf8ToUtf16(even ? "modifie la marge extérieure de la page"
                                          : "modifie la marge intérieure de la page");
        return u"modifie la marge droite";
    case TRulerPart::RightMarginArea:
        if (mirrored)
            return Format(even ? "marge extérieure de la page (%s)" : "marge intérieure de la page (%s)",
                          value(s.Page.RightMargin));
        return Format("marge droite (%s)", value(s.Page.RightMargin));
    case TRulerPart::FirstLineIndent: {
        std::u16string text = f.FirstIndent == 0 ? Format("retrait de 1ère ligne : %s", value(0))
                              : f.FirstIndent > 0
                                  ? Format("retrait de 1ère ligne positif (%s)", value(f.FirstIndent))
                                  : Format("retrait de 1ère ligne négatif (%s)", value(-f.FirstIndent));
        // The value shown is then the caret paragraph's alone, so the text says that the selected
        // paragraphs differ.
        if (mixedFirst)
            text += host::Utf8ToUtf16(" (les paragraphes sélectionnés ont des valeurs différentes pour les "
                                      "retraits de première ligne positif/négatif)");
        return text;
    }
    case TRulerPart::HangingIndent:
    case TRulerPart::LeftIndent: {
        std::u16string text = Format("retrait gauche (%s)", value(f.LeftIndent));
        if (mixedFirst)
            text += host::Utf8ToUtf16(
                "  (les paragraphes sélectionnés ont des valeurs différentes pour les retraits gauches)");
        return text;
    }
    case TRulerPart::RightIndent: {
        std::u16string text = Format("retrait droit (%s)", value(f.RightIndent));
        if (mixedRight)
            text += host::Utf8ToUtf16(
                " (les paragraphes sélectionnés ont des valeurs différentes pour les retraits droits)");
        return text;
    }
    case TRulerPart::TabStop: {
        const model::TTabTable& table = model::TabManager().Table(s.TabTable < 0 ? 0 : s.TabTable);
        // hit.Tab can index this table without a check because HitTest took it from the same table
        // of the same snapshot, and a TabStop part is set only together with its index.
        return Format("position du taquet (%s)", value(model::TabStopPosition(table[size_t(hit.Tab)])));
    }
    case TRulerPart::TopMarginArea:
        if (s.Editing == RulerStory::Footer)
            return {};
        // While a header is edited the area above the text is the header's distance from the paper
        // edge and not the page's top margin. The bottom area does the same for a footer.
        return Format("marge haute (%s)",
                      value(s.Editing == RulerStory::Header ? s.Page.HeaderDistance : s.Page.TopMargin));
    case TRulerPart::TopMarginEdge:
        return u"modifie la marge haute";
    case TRulerPart::BottomMarginArea:
        if (s.Editing == RulerStory::Header)
            return {};
        return Format("marge basse (%s)",
                      value(s.Editing == RulerStory::Footer ? s.Page.FooterDistance : s.Page.BottomMargin));
    case TRulerPart::BottomMarginEdge:
        return u"modifie la marge basse";
    case TRulerPart::ColumnGap: {
        model::TColumnGeometry a{};
        model::GetColumnGeometry(s.Section, s.Page, hit.Column, a);
        return Format("Espacement des colonnes : %s", value(a.Gap));
    }
    case TRulerPart::ColumnGapLeft:
    case TRulerPart::ColumnGapRight:
        return u"modifie l'espacement des colonnes";
    case TRulerPart::ColumnGapGrip:
        return u"modifie la largeur de la colonne";
    default:
        return {};
    }
}

// Answers the request for a hint. A result of 1 goes with an untouched record and means that there
// is nothing to show, while 0 goes with the filled one. While any window holds the mouse capture
// no hint is given, since a drag shows its value in a hint window of its own.
void TRuler::HintMessage(TMessage& message)
{
    auto* info = reinterpret_cast<platform::THintInfo*>(message.LParam);
    if (!info || host::GetCapture() != host::NullHwnd) {
        message.Result = 1;
        return;
    }
    const std::u16string text = HintAt(info->CursorInControl);
    if (text.empty()) {
        message.Result = 1;
        return;
    }
    info->Text = host::Utf16ToUtf8(text);
    // The new-tab text changes with each grid step of the mouse, so it is renewed sooner than the
    // fixed texts of the other parts.
    info->ReshowAfter = m_previewTab != int32_t(0x80000000) ? 250 : 500;
    info->MaxWidth += 5;
    message.Result = 0;
}

// ---------------------------------------------------------------------------------------------
// Messages

void TRuler::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case host::WM_ERASEBKGND:
        // Reports the background as erased, so Windows does not clear the ruler before each paint.
        // Drags and the tab preview repaint often and would flicker otherwise.
        message.Result = 1;
        return;
    case host::WM_LBUTTONDOWN:
        PressMessage(message);
        return;
    case host::WM_MOUSEMOVE:
        MoveMessage(message);
        return;
    case host::WM_LBUTTONUP:
        ReleaseMessage(message);
        return;
    case host::WM_LBUTTONDBLCLK:
        DoubleClickMessage(message);
        return;
    case host::WM_RBUTTONDOWN:
        // A right click ends whatever mouse mode the window is in, including a ruler drag, before
        // the base class handles the button.
        if (Window)
            Window->Perform(host::WM_CANCELMODE);
        platform::TCustomControl::Dispatch(message);
        return;
    case host::WM_CANCELMODE:
        CancelMessage(message);
        return;
    case host::XM_HINTSHOW:
        HintMessage(message);
        return;
    case host::XM_MOUSELEAVE:
        platform::TCustomControl::Dispatch(message);
        // The preview follows the mouse and no more moves arrive once it has left, so the mark has
        // to be removed here.
        if (m_previewTab != int32_t(0x80000000)) {
            m_previewTab = int32_t(0x80000000);
            Invalidate();
        }
        return;
    default:
        platform::TCustomControl::Dispatch(message);
    }
}

// A stop of the current kind at a position of the text area, committed at once.
void TRuler::AddTabAt(int32_t x)
{
    // Builds a changed copy of the shown tab table, interns it and applies its index to the
    // document, then refreshes the snapshot so that the new stop is drawn and can be hit. The
    // table held by the manager is not edited in place.
    model::TDoc* doc = Window ? Window->Doc() : nullptr;
    if (!doc)
        return;
    const TRulerSnapshot& s = m_shown;
    const model::TTabTable& current = model::TabManager().Table(s.TabTable < 0 ? 0 : s.TabTable);
    if (int32_t(current.size()) >= model::MaxTabStops()) {
        // The preview is cleared before the message box opens, since the mark would otherwise
        // promise a stop that is refused.
        m_previewTab = int32_t(0x80000000);
        Invalidate();
        platform::ShowInformation("Taquets de tabulation trop nombreux.");
        return;
    }
    int32_t left = 0, right = 0, width = 0;
    ColumnOffsets(left, right, width);
    // Snaps with the same arguments as UpdateNewTabPreview, so the stop lands exactly where the
    // preview stood. If one call changes, the other must change with it.
    const int32_t position =
        SnapToRulerGridIn(s.Unit, Twips(x - IndentOrigin()), int32_t(0x80000000), {}, false);
    // A stop has to lie right of the indent origin, no further from it than the column's width,
    // and on a free position. For a column 4000 twips wide, 0 and 4010 are refused and 4000 is
    // accepted. A refused click does nothing.
    if (position <= 0 || position > width || model::HasTabStopAt(current, position))
        return;
    model::TTabTable table = current;
    model::AddTabStop(table, position, CurrentTabKind(), 0);
    model::SortTabStops(table);
    const int32_t index = model::TabManager().InternTable(table);
    editing::actions::FormatTabs(*doc, editing::TTabsRecord{doc->DefaultTabWidth(), index});
    Services().Shell().PlaySound(TSoundId::RulerSetTab, false);
    m_previewTab = int32_t(0x80000000);
    RefreshSnapshot();
}

// Starts a drag or acts at once, depending on the part hit. A drag gets its kind in m_drag, its
// starting values in m_state and the mouse capture at the end; the document stays unchanged until
// the release. Clicks that act at once return before the capture is taken.
void TRuler::PressMessage(TMessage& message)
{
    const TPoint point = MessagePoint(message);
    if (!Window || !Window->IsReady())
        return;
    Window->Caret().Hide();
    m_previewTab = int32_t(0x80000000);
    const TRulerHit hit = HitTest(point);
    m_state = std::make_unique<TDragState>();
    TDragState& d = *m_state;
    d.Offset = hit.Offset;
    const TRulerSnapshot& s = m_shown;
    const TRect bar = PageBar(), text = TextArea();
    switch (hit.Part) {
    case TRulerPart::Selector:
        // Steps through the five kinds and from the last back to the first: code 3 becomes 4, and
        // 4 becomes (4 + 1) % 5 = 0. The kind is shared by all rulers, which is why the other
        // windows' rulers are repainted too.
        CurrentTabKind() = model::TabKindFromCode((int(CurrentTabKind()) + 1) % 5);
        RepaintHorizontalRulers();
        Invalidate();
        return;
    case TRulerPart::LeftMarginEdge:
    case TRulerPart::RightMarginEdge:
    case TRulerPart::TopMarginEdge:
    case TRulerPart::BottomMarginEdge: {
        m_drag = TRulerDrag::Margin;
        d.Margin = hit.Part == TRulerPart::LeftMarginEdge    ? TMarginEdge::Left
                   : hit.Part == TRulerPart::RightMarginEdge ? TMarginEdge::Right
                   : hit.Part == TRulerPart::TopMarginEdge   ? TMarginEdge::Top
                                                             : TMarginEdge::Bottom;
        switch (d.Margin) {
        case TMarginEdge::Left:
            d.OldValue = s.Page.LeftMargin;
            d.OldPixels = text.Left - bar.Left;
            break;
        case TMarginEdge::Right:
            d.OldValue = s.Page.RightMargin;
            d.OldPixels = bar.Right - text.Right;
            break;
        case TMarginEdge::Top:
            // The vertical edges mean different fields in each story. In a header the top edge is
            // HeaderDistance and the bottom edge TopMargin; in a footer the top edge is
            // BottomMargin and the bottom edge FooterDistance. MarginStep and CommitMargin repeat
            // this mapping, and the three have to agree.
            d.OldValue = s.Editing == RulerStory::Footer   ? s.Page.BottomMargin
                         : s.Editing == RulerStory::Header ? s.Page.HeaderDistance
                                                           : s.Page.TopMargin;
            d.OldPixels = text.Top - bar.Top;
            break;
        case TMarginEdge::Bottom:
            d.OldValue = s.Editing == RulerStory::Footer   ? s.Page.FooterDistance
                         : s.Editing == RulerStory::Header ? s.Page.TopMargin
                                                           : s.Page.BottomMargin;
            d.OldPixels = bar.Bottom - text.Bottom;
            break;
        }
        d.NewValue = d.OldValue;
        break;
    }
    case TRulerPart::TextArea:
        if (Orientation == RulerOrientation::Horizontal && !s.HideIndents)
            AddTabAt(point.X);
        m_state.reset();
        return;
    case TRulerPart::FirstLineIndent:
    case TRulerPart::HangingIndent:
    case TRulerPart::LeftIndent:
    case TRulerPart::RightIndent: {
        m_drag = TRulerDrag::Indent;
        // Relies on the four indent parts and the four markers being declared in the same order
        // without gaps: RightIndent is 10 and FirstLineIndent 7, so 10 - 7 = 3 is
        // TIndentMarker::Right. Inserting a value into either enumeration breaks the mapping.
        d.Indent = TIndentMarker(int32_t(hit.Part) - int32_t(TRulerPart::FirstLineIndent));
        // Only the indents this marker can change decide whether the caret's format is used.
        // Differing left indents do not matter when the right marker is dragged.
        const bool mixed = d.Indent == TIndentMarker::Right ? s.Common.RightIndent == int16_t(0x8000)
                                                            : s.Common.FirstIndent == int16_t(0x8000) ||
                                                                  s.Common.LeftIndent == int16_t(0x8000);
        d.Format = mixed ? s.CaretFormat : s.Common;
        d.Working = d.Format;
        break;
    }
    case TRulerPart::TabStop: {
        m_drag = TRulerDrag::Tab;
        const model::TTabTable& table = model::TabManager().Table(s.TabTable < 0 ? 0 : s.TabTable);
        d.Tab = hit.Tab;
        // Both start equal, so a press and release without movement leaves the table as it is.
        d.OldTab = d.NewTab = model::TabStopPosition(table[size_t(hit.Tab)]);
        break;
    }
    case TRulerPart::ColumnGapLeft:
    case TRulerPart::ColumnGapRight:
    case TRulerPart::ColumnGapGrip: {
        m_drag = hit.Part == TRulerPart::ColumnGapGrip ? TRulerDrag::ColumnWidth : TRulerDrag::ColumnEdge;
        d.RightEdge = hit.Part == TRulerPart::ColumnGapRight;
        d.Column = hit.Column;
        d.Section = s.Section;
        model::TColumnGeometry a{}, b{};
        model::GetColumnGeometry(s.Section, s.Page, d.Column, a);
        model::GetColumnGeometry(s.Section, s.Page, d.Column + 1, b);
        d.Gap = d.NewGap = a.Gap;
        d.Width = d.NewWidth = a.Width;
        d.NextWidth = d.NewNextWidth = b.Width;
        break;
    }
    default:
        m_state.reset();
        return;
    }
    // With the capture the ruler receives moves and the release even outside its 24 pixels.
    // Dragging a tab stop off the ruler to delete it depends on this.
    if (HasWindow())
        host::SetCapture(Handle());
}

// Without a drag this chooses the cursor and updates the new-tab preview. During one it corrects
// the mouse position by the grab offset and hands it to the step method of the drag's kind.
void TRuler::MoveMessage(TMessage& message)
{
    TPoint point = MessagePoint(message);
    platform::TCustomControl::Dispatch(message);
    if (m_drag == TRulerDrag::None || !m_state) {
        const TRulerPart part = HitTest(point).Part;
        const int32_t cursor = (part == TRulerPart::LeftMarginEdge || part == TRulerPart::RightMarginEdge ||
                                part == TRulerPart::ColumnGapLeft || part == TRulerPart::ColumnGapGrip ||
                                part == TRulerPart::ColumnGapRight)
                                   ? 5
                               : (part == TRulerPart::TopMarginEdge || part == TRulerPart::BottomMarginEdge)
                                   ? 3
                                   : 1;
        // While a window holds the capture, the cursor belongs to that window's operation and is
        // left alone.
        if (platform::HasApp() && host::GetCapture() == host::NullHwnd)
            host::SetCursor(platform::App().GetCursor(cursor));
        UpdateNewTabPreview(point);
        return;
    }
    // Auto-scroll gets the true mouse position, while the steps get the corrected one. A marker
    // grabbed 3 pixels to its right has an offset of 3, so the mouse at 103 puts the marker at
    // 100.
    const TPoint real = point;
    if (Orientation == RulerOrientation::Horizontal)
        point.X -= m_state->Offset;
    else
        point.Y -= m_state->Offset;
    switch (m_drag) {
    case TRulerDrag::Margin:
        MarginStep(Orientation == RulerOrientation::Horizontal ? point.X : point.Y);
        break;
    case TRulerDrag::Indent:
        IndentStep(point.X);
        break;
    case TRulerDrag::Tab:
        TabStep(point);
        break;
    default:
        ColumnStep(point.X);
        break;
    }
    if (Window)
        Window->Drag().StartAutoScroll(real, uint32_t(message.WParam), this);
}

// Works out where a click would set a stop and stores that for the paint and the hint. The
// conditions on the position are those of AddTabAt, so no preview appears where a click would be
// refused for its position. It repaints only when the snapped position changes, not on every mouse
// move.
void TRuler::UpdateNewTabPreview(TPoint point)
{
    if (Orientation != RulerOrientation::Horizontal || !Window || !Window->Doc() ||
        Window->IsTracking(true) || m_shown.HideIndents)
        return;
    const TRulerHit hit = HitTest(point);
    int32_t preview = int32_t(0x80000000);
    if (hit.Part == TRulerPart::TextArea) {
        int32_t left = 0, right = 0, width = 0;
        ColumnOffsets(left, right, width);
        const int32_t position =
            SnapToRulerGridIn(m_shown.Unit, Twips(point.X - IndentOrigin()), int32_t(0x80000000), {}, false);
        const model::TTabTable& table =
            model::TabManager().Table(m_shown.TabTable < 0 ? 0 : m_shown.TabTable);
        if (position > 0 && position <= width && !model::HasTabStopAt(table, position))
            preview = position;
    }
    if (preview != m_previewTab) {
        m_previewTab = preview;
        Invalidate();
    }
}

// ---------------------------------------------------------------------------------------------
// Drag steps

void TRuler::MarginStep(int32_t coordinate)
{
    // Measures the new margin from its paper edge, snaps and limits it, then writes it into the
    // shown snapshot. The ruler thus paints the dragged margin while the document keeps the old
    // one until CommitMargin.
    TDragState& d = *m_state;
    TRulerSnapshot& s = m_shown;
    const TRect bar = PageBar();
    int32_t c = 0;
    switch (d.Margin) {
    case TMarginEdge::Left:
        c = coordinate - bar.Left;
        break;
    case TMarginEdge::Right:
        c = bar.Right - coordinate;
        break;
    case TMarginEdge::Top:
        c = coordinate - bar.Top;
        break;
    case TMarginEdge::Bottom:
        c = bar.Bottom - coordinate;
        break;
    }
    // A footer edited measures its top edge from the bottom; a header its bottom edge from the top.
    if (d.Margin == TMarginEdge::Top && s.Editing == RulerStory::Footer)
        c = bar.Bottom - coordinate;
    if (d.Margin == TMarginEdge::Bottom && s.Editing == RulerStory::Header)
        c = coordinate - bar.Top;
    c = std::max(c, 0);
    // Adds the movement to the exact old value: with an old margin of 1440 twips at 96 pixels and
    // the edge now at 100, the result is 1440 + Twips(4). A margin that was 0 pixels wide is
    // converted directly from its new width.
    int32_t value = d.OldPixels == 0 ? Twips(c) : d.OldValue + Twips(c - d.OldPixels);
    value = SnapToRulerGrid(value, d.OldValue, {}, true);
    int32_t limit = 0;
    const model::TPageParams& p = s.Page;
    switch (d.Margin) {
    case TMarginEdge::Left:
        // At least 180 twips of text must remain between the margins. On paper 11906 wide with a
        // right margin of 1134, the left margin can reach 11906 - 1134 - 180 = 10592.
        limit = p.PaperWidth - p.RightMargin - MinTextWidth;
        break;
    case TMarginEdge::Right:
        limit = p.PaperWidth - p.LeftMargin - MinTextWidth;
        break;
    case TMarginEdge::Top:
        // A header may start no lower than 40 percent of the paper's height: on paper 16838 high
        // that is 6735 twips after integer division. The footer's distance has the same limit from
        // below.
        limit = s.Editing == RulerStory::Header   ? p.PaperHeight * 40 / 100
                : s.Editing == RulerStory::Footer ? p.PaperHeight - p.TopMargin - MinTextWidth
                                                  : p.PaperHeight - p.BottomMargin - MinTextWidth;
        break;
    case TMarginEdge::Bottom:
        limit = s.Editing == RulerStory::Footer   ? p.PaperHeight * 40 / 100
                : s.Editing == RulerStory::Header ? p.PaperHeight - p.BottomMargin - MinTextWidth
                                                  : p.PaperHeight - p.TopMargin - MinTextWidth;
        break;
    }
    // On very small paper the limit can fall below 0, and std::clamp needs an upper bound that is
    // not less than the lower one, hence the inner max.
    value = std::clamp(value, 0, std::max(limit, 0));
    // Several mouse moves can give the same snapped value. Leaving here keeps the sound and the
    // repaint to real changes.
    if (value == d.NewValue)
        return;
    d.NewValue = value;
    Services().Shell().PlaySound(TSoundId::RulerMargins, false);
    switch (d.Margin) {
    case TMarginEdge::Left:
        s.Page.LeftMargin = value;
        break;
    case TMarginEdge::Right:
        s.Page.RightMargin = value;
        break;
    case TMarginEdge::Top:
        (s.Editing == RulerStory::Footer   ? s.Page.BottomMargin
         : s.Editing == RulerStory::Header ? s.Page.HeaderDistance
                                           : s.Page.TopMargin) = value;
        break;
    case TMarginEdge::Bottom:
        (s.Editing == RulerStory::Footer   ? s.Page.FooterDistance
         : s.Editing == RulerStory::Header ? s.Page.TopMargin
                                           : s.Page.BottomMargin) = value;
        break;
    }
    // The text width has just changed, so the columns in the snapshot are fitted to it; otherwise
    // the ruler would draw them for the old width.
    layout::FitColumnWidths(s.Section, s.Page.PaperWidth - s.Page.LeftMargin - s.Page.RightMargin);
    Invalidate();
    // Read after the margin has been written to the snapshot, so the guide line stands at the
    // snapped edge and not at the mouse.
    const TRect text = TextArea();
    const int32_t at = d.Margin == TMarginEdge::Left    ? text.Left
                       : d.Margin == TMarginEdge::Right ? text.Right
                       : d.Margin == TMarginEdge::Top   ? text.Top
                                                        : text.Bottom;
    ShowDragValue(at, model::TwipsToUnitText(value));
}

// Turns the mouse position into twips from the indent origin and changes the indents that belong
// to the grabbed marker. The result goes to d.Working for the commit and to m_shown.Common for the
// paint.
void TRuler::IndentStep(int32_t x)
{
    TDragState& d = *m_state;
    TRulerSnapshot& s = m_shown;
    int32_t left = 0, right = 0, width = 0;
    ColumnOffsets(left, right, width);
    const int32_t twips = Twips(x - IndentOrigin());
    const int32_t margin = s.Page.LeftMargin;
    model::TParFormat w = d.Working;
    const int32_t oldLeft = d.Format.LeftIndent, oldFirst = d.Format.FirstIndent;
    switch (d.Indent) {
    case TIndentMarker::FirstLine: {
        // The marker may go left into the page margin but no further than the paper's edge, and
        // right as far as the column's width. The stored indent is relative: a marker at 1080 with
        // a left indent of 720 gives 360.
        const int32_t position =
            std::clamp(SnapToRulerGrid(twips, oldLeft + oldFirst, {}, true), -margin, width);
        w.FirstIndent = int16_t(position - w.LeftIndent);
        break;
    }
    case TIndentMarker::Hanging:
    case TIndentMarker::LeftBox: {
        const int32_t newLeft = std::clamp(SnapToRulerGrid(twips, oldLeft, {}, true), -margin, width);
        w.LeftIndent = int16_t(newLeft);
        // The hanging marker moves the other lines only, so the first indent takes up the
        // difference and the first line stays put: with old values of 720 left and 360 first, a
        // new left indent of 1440 gives 360 + 720 - 1440 = -360, and the first line is still at
        // 1080. For the left box the first indent is kept, and both markers move together.
        if (d.Indent == TIndentMarker::Hanging)
            w.FirstIndent = int16_t(oldFirst + oldLeft - newLeft);
        break;
    }
    case TIndentMarker::Right: {
        const int32_t value = SnapToRulerGrid(width - twips - s.CellRight, d.Format.RightIndent, {}, true);
        // A negative right indent runs into the right margin, at most by the margin's whole width.
        w.RightIndent = int16_t(std::clamp(value, -s.Page.RightMargin, width));
        break;
    }
    }
    if (model::SameParFormat(w, d.Working))
        return;
    d.Working = w;
    // Written even when the selection was mixed, so from the first step on the markers have
    // definite values and HitTest no longer falls back to the caret's format for them.
    s.Common.FirstIndent = w.FirstIndent;
    s.Common.LeftIndent = w.LeftIndent;
    s.Common.RightIndent = w.RightIndent;
    Services().Shell().PlaySound(TSoundId::RulerSlider, false);
    Invalidate();
    const int32_t origin = IndentOrigin();
    const int32_t shownValue = d.Indent == TIndentMarker::FirstLine ? w.FirstIndent
                               : d.Indent == TIndentMarker::Right   ? w.RightIndent
                                                                    : w.LeftIndent;
    const int32_t at = d.Indent == TIndentMarker::FirstLine ? origin + Pixels(w.LeftIndent + w.FirstIndent)
                       : d.Indent == TIndentMarker::Right
                           ? origin - Pixels(s.CellLeft) + Pixels(width) - Pixels(s.CellRight + w.RightIndent)
                           : origin + Pixels(w.LeftIndent);
    ShowDragValue(at, model::TwipsToUnitText(shownValue));
}

// Moves the stop along the ruler or marks it for removal when it leaves. The shown tab table is
// not changed during the drag; the new position lives only in the drag state.
void TRuler::TabStep(TPoint point)
{
    TDragState& d = *m_state;
    const TRect text = TextArea();
    int32_t left = 0, right = 0, width = 0;
    ColumnOffsets(left, right, width);
    // Four pixels above and below the ruler still count as on it, so a slightly unsteady hand does
    // not delete the stop. Sideways the range runs from the caret column's left to the end of the
    // page bar.
    const bool inside =
        point.Y >= -4 && point.Y < Height() + 4 && point.X >= text.Left + left && point.X < PageBar().Right;
    const int32_t position = SnapToRulerGrid(Twips(point.X - IndentOrigin()), d.OldTab, {}, true);
    const model::TTabTable& table = model::TabManager().Table(m_shown.TabTable < 0 ? 0 : m_shown.TabTable);
    if (inside && position > 0) {
        const int found = model::FindTabStopAt(table, position);
        // A position held by another stop is skipped, and the dragged stop stays at its last free
        // place. Finding the stop itself is allowed, so it can go back to where it came from.
        if (found < 0 || found == d.Tab) {
            if (position != d.NewTab)
                Services().Shell().PlaySound(TSoundId::RulerMoveTab, false);
            d.NewTab = position;
            d.Removed = false;
            ShowDragValue(IndentOrigin() + Pixels(position), model::TwipsToUnitText(position));
        }
    } else {
        d.Removed = true;
        EraseDragLines();
        if (d.Hint)
            d.Hint->ReleaseHandle();
    }
    Invalidate();
}

// Handles two drags: the edge of a gap, which changes the spacing, and the grip in its middle,
// which shifts width between two columns. Each step starts from the press geometry in the drag
// state and writes its result into the shown section.
void TRuler::ColumnStep(int32_t x)
{
    TDragState& d = *m_state;
    TRulerSnapshot& s = m_shown;
    const TRect text = TextArea();
    model::TColumnGeometry a{};
    model::GetColumnGeometry(d.Section, s.Page, d.Column, a);
    const int32_t twips = Twips(x - text.Left);
    const int32_t textWidth = s.Page.PaperWidth - s.Page.LeftMargin - s.Page.RightMargin;
    if (m_drag == TRulerDrag::ColumnEdge) {
        if (d.Section.EqualColumns) {
            // Gaps are steps of a quarter subdivision; the nearest one to the mouse wins.
            const TRulerScaleRow& row = RulerScaleRow(s.Unit);
            // At least one twip, because the step divides the text width below.
            const int32_t step =
                std::max(model::UnitsOfToTwips(s.Unit, row.Step / (2 * row.Subdivisions)), 1);
            int32_t best = d.NewGap;
            int64_t bestDistance = INT64_MAX;
            // With equal columns a new gap also moves the edge that is being dragged, so the gap
            // cannot be read off the mouse position. A trial section is laid out for each
            // candidate gap, and its edge is compared with the mouse.
            const auto edgeFor = [&](int32_t gap) {
                model::TSectionFormat trial = d.Section;
                trial.Spacing = gap;
                model::TColumnGeometry g{};
                model::GetColumnGeometry(trial, s.Page, d.Column, g);
                return d.RightEdge ? g.X + g.Width + gap : g.X + g.Width;
            };
            // Tries the multiples of the step from the full text width down to 0, and at n = -1
            // the gap shown now. Only a strictly smaller distance replaces the best one, so on a
            // tie the larger gap wins, and the current gap wins only if it is nearer than every
            // multiple.
            for (int32_t n = textWidth / step; n >= -1; --n) {
                const int32_t gap = n < 0 ? d.NewGap : n * step;
                const int64_t distance = std::llabs(int64_t(edgeFor(gap)) - twips);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = gap;
                }
            }
            if (best == d.NewGap)
                return;
            d.NewGap = best;
            s.Section.Spacing = best;
        } else {
            int32_t gap = 0;
            if (d.RightEdge)
                gap = std::max(0, std::min((d.Gap + d.NextWidth) * 4 / 5, twips - a.X - d.Width));
            else
                gap = std::max(0, std::min((d.Width + d.Gap) * 4 / 5, a.X + d.Width + d.Gap - twips));
            gap = SnapToRulerGrid(gap, d.Gap, {}, true);
            if (gap == d.NewGap)
                return;
            d.NewGap = gap;
            s.Section.Columns[size_t(d.Column)].SpaceAfter = gap;
            // Gap and column together keep their old total, so nothing beyond them moves: 720 +
            // 4280 = 5000, and a gap of 1000 leaves a column of 4000.
            if (d.RightEdge)
                s.Section.Columns[size_t(d.Column + 1)].Width = d.NextWidth + d.Gap - gap;
            else
                s.Section.Columns[size_t(d.Column)].Width = d.Width + d.Gap - gap;
        }
        Services().Shell().PlaySound(TSoundId::RulerMargins, false);
        Invalidate();
        ShowDragValue(x, model::TwipsToUnitText(d.NewGap));
        return;
    }
    // The grip stands in the middle of the gap, so half the gap is taken off to get the column's
    // right side. The floor is 720 twips, or the column's own width if it was already narrower, so
    // grabbing a narrow column does not widen it by itself.
    int32_t width = std::max(std::min(MinColumnWidth, d.Width), twips - d.Gap / 2 - a.X);
    width = SnapToRulerGrid(width, d.Width, {}, true);
    // The neighbour keeps 720 twips too: from widths of 3000 and 2000 the first can grow to 5000 -
    // 720 = 4280. Both limits are applied after the snap because the snapped value may differ from
    // the one limited above.
    width = std::min(width, std::max(d.Width + d.NextWidth - MinColumnWidth, d.Width));
    width = std::max(width, std::min(MinColumnWidth, d.Width));
    if (width == d.NewWidth)
        return;
    d.NewWidth = width;
    d.NewNextWidth = d.Width + d.NextWidth - width;
    s.Section.Columns[size_t(d.Column)].Width = d.NewWidth;
    s.Section.Columns[size_t(d.Column + 1)].Width = d.NewNextWidth;
    Services().Shell().PlaySound(TSoundId::RulerMargins, false);
    Invalidate();
    ShowDragValue(x, model::TwipsToUnitText(d.NewWidth) + u"     " + model::TwipsToUnitText(d.NewNextWidth));
}

// ---------------------------------------------------------------------------------------------
// Drag feedback: the value in a hint window and a guide line across the document window

void TRuler::InvertGuideLine(int32_t position, bool sparse)
{
    // Draws by inverting pixels, so a second call with the same arguments restores what was there.
    // The position is in ruler pixels and is shifted by the ruler's own place to reach the
    // window's coordinates.
    if (!Window)
        return;
    host::TDeviceContext* dc = Window->BackBufferContext();
    if (!dc)
        return;
    const TRect client = Window->GetClientRect();
    const int32_t length = Orientation == RulerOrientation::Horizontal ? client.Height() : client.Width();
    const int32_t at = Orientation == RulerOrientation::Horizontal ? position + Left() : position + Top();
    for (int32_t i = 0; i < length; ++i) {
        // The pattern repeats every 8 pixels. A normal line inverts pixels 0 to 2 of each group
        // and a sparse one only pixel 0, which sets the side lines of a column drag apart from the
        // main line.
        const int32_t phase = i & 7;
        if (sparse ? phase != 0 : phase > 2)
            continue;
        if (Orientation == RulerOrientation::Horizontal)
            dc->InvertRect({at, i, at + 1, i + 1});
        else
            dc->InvertRect({i, at, i + 1, at + 1});
    }
}

// Inverts every listed line a second time, which removes it, and empties the list so that another
// call cannot bring the lines back. It must run before the drag state is dropped, since the list
// goes with it.
void TRuler::EraseDragLines()
{
    if (!m_state)
        return;
    for (const auto& line : m_state->Lines)
        InvertGuideLine(line.first, line.second);
    m_state->Lines.clear();
}

void TRuler::ShowDragValue(int32_t position, const std::u16string& text)
{
    TDragState& d = *m_state;
    if (text == d.Text && position == d.ShownAt)
        return;
    // The old lines have to go while the list still describes them; the new positions are added
    // only afterwards.
    EraseDragLines();
    d.Text = text;
    d.ShownAt = position;
    if (!d.Hint)
        d.Hint = platform::THintWindow::Make(nullptr);
    std::string utf8 = host::Utf16ToUtf8(text);
    const TRect size = d.Hint->CalcHintRect(400, utf8);
    TPoint at = Orientation == RulerOrientation::Horizontal ? ClientToScreen({position + 1, Height() + 20})
                                                            : ClientToScreen({Width() + 20, position + 1});
    // A column width drag shows two widths in one text, so the hint is centred on the line with
    // one value to each side.
    if (m_drag == TRulerDrag::ColumnWidth)
        at.X -= size.Width() / 2;
    if (HasWindow())
        d.Hint->ActivateHint({at.X, at.Y, at.X + size.Width(), at.Y + size.Height()}, utf8);
    d.Lines.push_back({position, false});
    // The main line marks the middle of the gap, and two sparse lines mark its edges. They are
    // left out when half the gap is 3 pixels or less, where the three would run together.
    if (m_drag == TRulerDrag::ColumnWidth && Pixels(d.Gap) / 2 > 3) {
        d.Lines.push_back({position - Pixels(d.Gap) / 2, true});
        d.Lines.push_back({position + Pixels(d.Gap) / 2, true});
    }
    for (const auto& line : d.Lines)
        InvertGuideLine(line.first, line.second);
}

// ---------------------------------------------------------------------------------------------
// Release: the commits

void TRuler::ReleaseMessage(TMessage& message)
{
    platform::TCustomControl::Dispatch(message);
    // The case of a click that acted at once. The selector leaves a drag state without a drag
    // kind, which is dropped here, and the caret hidden by the press is brought up to date.
    if (!m_state || m_drag == TRulerDrag::None) {
        m_state.reset();
        m_drag = TRulerDrag::None;
        if (Window)
            Window->Caret().NoteVisibility();
        return;
    }
    // Guide lines and hint are removed before the commit, because each commit moves the drag state
    // out of m_state and the list of drawn lines would go with it.
    EraseDragLines();
    if (m_state->Hint)
        m_state->Hint->ReleaseHandle();
    if (HasWindow() && host::GetCapture() == Handle())
        host::ReleaseCapture();
    switch (m_drag) {
    case TRulerDrag::Margin:
        CommitMargin();
        break;
    case TRulerDrag::Indent:
        CommitIndent();
        break;
    case TRulerDrag::Tab:
        CommitTab();
        break;
    default:
        CommitColumns();
        break;
    }
}

// The window's mouse mode ends; with `committing` the ruler keeps its snapshot meanwhile.
static void CancelWindowMode(TDocForm* window, bool& flag, bool committing)
{
    // The flag is read by CancelMessage if the window's cancel comes back to this ruler. When
    // true, the shown snapshot with the dragged values stays until the commit refreshes it; when
    // false, it is thrown away and read again.
    flag = committing;
    if (window)
        window->Perform(host::WM_CANCELMODE);
    flag = false;
}

void TRuler::CommitMargin()
{
    // Taken out of the member first, since ending the window's mouse mode can reach CancelMessage,
    // which destroys m_state.
    TDragState d = std::move(*m_state);
    model::TDoc* doc = Window ? Window->Doc() : nullptr;
    // A copy for the same reason: the page values and the story are still needed after m_shown may
    // have been replaced.
    const TRulerSnapshot s = m_shown;
    if (!doc || d.NewValue == d.OldValue) {
        CancelWindowMode(Window, m_committing, false);
        RefreshSnapshot();
        return;
    }
    // Starts from a cleared record and fills in just the dragged field, so the other page settings
    // are not carried over from the caret's page to every section in the range.
    model::TPageParams record;
    model::ClearPageParams(record);
    // The snapshot holds the margins already exchanged on an odd mirrored page, so the exchange is
    // undone for the document. On page 1 with mirrored margins, dragging the left edge stores
    // RightMargin.
    const bool swap = s.Page.MirrorMargins && (s.Caret.Page & 1);
    switch (d.Margin) {
    case TMarginEdge::Left:
        (swap ? record.RightMargin : record.LeftMargin) = d.NewValue;
        break;
    case TMarginEdge::Right:
        (swap ? record.LeftMargin : record.RightMargin) = d.NewValue;
        break;
    case TMarginEdge::Top:
        if (s.Editing == RulerStory::Footer)
            record.BottomMargin = d.NewValue < s.Page.FooterDistance ? d.OldValue : d.NewValue;
        else if (s.Editing == RulerStory::Header)
            record.HeaderDistance = d.NewValue;
        else
            record.TopMargin = d.NewValue;
        break;
    case TMarginEdge::Bottom:
        if (s.Editing == RulerStory::Header)
            record.TopMargin = d.NewValue < s.Page.HeaderDistance ? d.OldValue : d.NewValue;
        else if (s.Editing == RulerStory::Footer)
            record.FooterDistance = d.NewValue;
        else
            record.BottomMargin = d.NewValue;
        break;
    }
    CancelWindowMode(Window, m_committing, true);
    model::TDocRange range;
    // A single selection counts only if the caret lies in it or at its ends; otherwise the caret's
    // paragraph is used. The range is then widened to whole sections, because margins belong to
    // sections.
    if (doc->Select().HasSingleSelection() &&
        model::PositionInRangeInclusive(doc->Select().Caret, doc->Select().Ranges().GetRange(0)))
        range = doc->Select().Ranges().GetRange(0);
    else
        doc->ParagraphRange(doc->Select().Caret.Paragraph, range);
    model::TDocRange sections;
    doc->Sections().ExtendRangeToSections(range, sections);
    editing::actions::PageSetup(*doc, record, &sections);
    m_drag = TRulerDrag::None;
    m_state.reset();
    RefreshSnapshot();
}

// Applies the indents of the last step to the selected paragraphs, or to the caret's paragraph
// when nothing is selected. The snapshot is kept during the cancel, so the markers do not jump
// back before the new format is in place.
void TRuler::CommitIndent()
{
    TDragState d = std::move(*m_state);
    model::TDoc* doc = Window ? Window->Doc() : nullptr;
    CancelWindowMode(Window, m_committing, true);
    m_drag = TRulerDrag::None;
    m_state.reset();
    if (!doc)
        return;
    model::TParFormat record;
    model::ClearParFormat(record);
    // The right indent is stored alone, so the left indents of the selected paragraphs stay as
    // they are. The other markers store first and left indent together, because the hanging marker
    // changes both.
    if (d.Indent == TIndentMarker::Right) {
        record.RightIndent = d.Working.RightIndent;
    } else {
        record.FirstIndent = d.Working.FirstIndent;
        record.LeftIndent = d.Working.LeftIndent;
    }
    // Keeps the view from scrolling to the caret while the format is applied. The scope lasts to
    // the end of the method and so covers the refresh as well.
    model::TStateFlagScope flags(*doc, model::TStateFlag::NoCaretScrolling);
    if (doc->Select().HasSelection())
        editing::actions::FormatParagraphs(*doc, {}, record);
    else {
        model::TDocRange paragraph;
        doc->ParagraphRange(doc->Select().Caret.Paragraph, paragraph);
        editing::actions::FormatParagraphs(*doc, {nullptr, &paragraph}, record);
    }
    RefreshSnapshot();
}

// Replaces the dragged stop in a copy of the shown table. Unlike the other commits it changes the
// document before ending the mouse mode, because d.Tab is an index into the table m_shown names,
// and the cancel may replace m_shown.
void TRuler::CommitTab()
{
    TDragState d = std::move(*m_state);
    model::TDoc* doc = Window ? Window->Doc() : nullptr;
    if (doc && (d.Removed || d.NewTab != d.OldTab)) {
        const model::TTabTable& current =
            model::TabManager().Table(m_shown.TabTable < 0 ? 0 : m_shown.TabTable);
        model::TTabTable table = current;
        // Kind and leader are read before the erase and given to the stop at its new position, so
        // a move changes nothing but the place. A removed stop is only erased.
        const uint32_t packed = table[size_t(d.Tab)];
        table.erase(table.begin() + d.Tab);
        if (!d.Removed)
            model::AddTabStop(table, d.NewTab, model::TabStopKind(packed),
                              model::UnpackTabStop(packed).Leader);
        model::SortTabStops(table);
        const int32_t index = model::TabManager().InternTable(table);
        editing::actions::FormatTabs(*doc, editing::TTabsRecord{doc->DefaultTabWidth(), index});
        Services().Shell().PlaySound(TSoundId::RulerSetTab, false);
    }
    CancelWindowMode(Window, m_committing, false);
    m_drag = TRulerDrag::None;
    m_state.reset();
    RefreshSnapshot();
}

void TRuler::CommitColumns()
{
    TDragState d = std::move(*m_state);
    model::TDoc* doc = Window ? Window->Doc() : nullptr;
    // Has to be worked out while m_drag still tells the two column drags apart; it is reset
    // further down.
    const bool changed = m_drag == TRulerDrag::ColumnEdge ? d.NewGap != d.Gap : d.NewWidth != d.Width;
    if (!doc || !changed) {
        CancelWindowMode(Window, m_committing, false);
        m_drag = TRulerDrag::None;
        m_state.reset();
        RefreshSnapshot();
        return;
    }
    model::TSectionFormat format = m_shown.Section;
    // The break kind shown belongs to the caret's section, so it is overwritten with -1 before the
    // format goes to all sections in the range.
    format.BreakKind = model::TBreakKind(-1);
    CancelWindowMode(Window, m_committing, true);
    m_drag = TRulerDrag::None;
    m_state.reset();
    // The sections of the selection when they share a column count and the caret lies in it, else
    // the caret's section.
    model::TDocRange range;
    // This is the default range, replaced below when the selection qualifies. The count comparison
    // matters because the format carries one set of columns, which fits only sections with the
    // same number of them.
    doc->ParagraphRange(doc->Select().Caret.Paragraph, range);
    if (doc->Select().HasSelection() &&
        model::PositionInRangeInclusive(doc->Select().Caret, doc->Select().Ranges().GetRange(0)) &&
        doc->StoryOfParagraph(doc->Select().Ranges().LastRange().End.Paragraph) == model::TStory::Main) {
        model::TSectionFormat common;
        doc->Sections().GetCommonSectionFormat(common);
        if (common.ColumnCount == format.ColumnCount)
            doc->Select().Ranges().GetSpan(range);
    }
    editing::actions::FormatSections(*doc, format, &range);
    RefreshSnapshot();
}

// Ends the preview and a running drag without touching the document. It can also be reached from
// within a commit; the drag state has then been moved out, and its list of lines and its hint are
// empty.
void TRuler::CancelMessage(TMessage& message)
{
    if (m_previewTab != int32_t(0x80000000)) {
        m_previewTab = int32_t(0x80000000);
        Invalidate();
    }
    if (m_drag != TRulerDrag::None || m_state) {
        EraseDragLines();
        if (m_state && m_state->Hint)
            m_state->Hint->ReleaseHandle();
        m_state.reset();
        m_drag = TRulerDrag::None;
        if (!m_committing) {
            // The snapshot holds dragged values that never reached the document. Emptying it and
            // clearing m_painted makes the refresh start afresh and not compare against them.
            m_shown = {};
            m_painted = false;
            RefreshSnapshot();
        }
        // Done after the state is cleared, so anything that follows from losing the capture finds
        // no drag running. The capture is given up only if this ruler holds it.
        if (HasWindow() && host::GetCapture() == Handle())
            host::ReleaseCapture();
    }
    platform::TCustomControl::Dispatch(message);
}

// Opens the dialog that belongs to the part under the mouse; on the vertical ruler that is page
// setup for every part. The hit is taken after the first click has already gone through
// PressMessage, so in the text area it may be the stop that click has just set.
void TRuler::DoubleClickMessage(TMessage& message)
{
    const TRulerHit hit = HitTest(MessagePoint(message));
    TDocWindowShell& shell = Services().Shell();
    if (Orientation == RulerOrientation::Vertical) {
        shell.ExecuteCommand(TCommandId::PageSetup);
        return;
    }
    switch (hit.Part) {
    case TRulerPart::Selector:
        // Windows sends a double-click message in place of the second press, so it is treated as a
        // press here; otherwise quick clicks on the selector would skip every other step.
        PressMessage(message);
        return;
    case TRulerPart::TextArea:
    case TRulerPart::TabStop:
    case TRulerPart::TabRow: {
        TCommandParam param;
        // The dialog receives the index of the stop under the mouse, or 0x80000000 when the click
        // was not on one.
        param.Value = hit.Part == TRulerPart::TabStop ? hit.Tab : int32_t(0x80000000);
        Services().Mouse().ExecuteCommandParam(TCommandId::TabStopsDialog, param);
        return;
    }
    case TRulerPart::FirstLineIndent:
    case TRulerPart::HangingIndent:
    case TRulerPart::LeftIndent:
    case TRulerPart::RightIndent:
        shell.ExecuteCommand(TCommandId::ParagraphFormat);
        return;
    case TRulerPart::ColumnGap:
    case TRulerPart::ColumnGapLeft:
    case TRulerPart::ColumnGapGrip:
    case TRulerPart::ColumnGapRight:
        shell.ExecuteCommand(TCommandId::Columns);
        return;
    case TRulerPart::CellBoundary:
        shell.ExecuteCommand(TCommandId::TableProperties);
        return;
    default:
        shell.ExecuteCommand(TCommandId::PageSetup);
        return;
    }
}

} // namespace docwindow
