// The pop-up string list's window: it paints the rows and the scroll buttons, hands keys, typed
// characters, the mouse, its 150-ms repeat timer and the wheel to `TStringListPopup`, and frees
// itself once a string is chosen, on Escape, or when it loses the activation.

#include "dialogs/tools/StringListPopup.h"

#include "editing/fields/FieldRegistry.h"
#include "graphics/Canvas.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Caret.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "model/TDoc.h"
#include "platform/Services.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/TApp.h"

#include <algorithm>
#include <array>

namespace dialogs {

using namespace platform;

namespace {

// Shows a list of strings in a window of its own and reports the choice through a callback.
// ShowStringListPopup destroys any open window and creates a new one, whose constructor measures
// the strings, computes the geometry and builds the TStringListPopup that holds the state. Window
// events go to that object; outcomes that can end the list pass through Act, which calls the
// callback and releases the form, or repaints and moves the caret. Two static values, set by the
// constructor and reset by the destructor, record the open window. ShowBookmarkList is a caller
// that supplies bookmark names.
constexpr uintptr_t RepeatTimer = 1;
// The list lets the first tick pass, so a held button starts to scroll after about 300 ms and then
// steps every 150 ms.
constexpr uint32_t RepeatMs = 150;

/// The six button glyphs ("NAVBTNS"), 9 x 10 pixels each in button order: bar over an up triangle,
/// two up triangles, one up triangle, one down triangle, two down triangles, down triangle over a bar.
constexpr int32_t GlyphWidth = 9, GlyphHeight = 10;
// Each string is one pixel row across all six glyphs. The bars count as characters, so a glyph
// starts every 10 columns: button 3 begins at column 30. PaintButtons indexes by this spacing, so
// every string must keep its length.
constexpr std::array<const char*, GlyphHeight> NavGlyphs{
    // 0        1        2        3        4        5
    ".........|.........|.........|.........|.........|.........",
    "#########|....#....|.........|.........|.#######.|.........",
    ".........|...###...|.........|.........|..#####..|....#....",
    "....#....|..#####..|....#....|.#######.|...###...|...###...",
    "...###...|.#######.|...###...|..#####..|....#....|..#####..",
    "..#####..|....#....|..#####..|...###...|.#######.|.#######.",
    ".#######.|...###...|.#######.|....#....|..#####..|.........",
    ".........|..#####..|.........|.........|...###...|#########",
    ".........|.#######.|.........|.........|....#....|.........",
    ".........|.........|.........|.........|.........|.........",
};

// Reset only by the form's destructor, so it stays true after a choice until the window is really
// destroyed.
bool& PopupOpenFlag()
{
    static bool open = false;
    return open;
}

class TBrowseStrListForm;
// Does not own the form; it lets CloseStringListPopup reach it, and the destructor empties it.
TBrowseStrListForm*& OpenPopup()
{
    static TBrowseStrListForm* popup = nullptr;
    return popup;
}

// Created with new and without an owner. It ends either through Finish, which releases it, or
// through CloseStringListPopup, which deletes it.
class TBrowseStrListForm final : public TPopupStayOnTopForm {
public:
    TBrowseStrListForm(const std::vector<std::u16string>& strings, host::TPoint point,
                       std::function<void(int32_t)> chosen)
        : TPopupStayOnTopForm(nullptr), m_chosen(std::move(chosen))
    {
        PopupOpenFlag() = true;
        OpenPopup() = this;
        SetBorderStyle(TBorderStyle::bsNone);
        graphics::TCanvas& canvas = Canvas();
        TPopupMetrics metrics;
        metrics.Count = int32_t(strings.size());
        // The 6 leaves 3 pixels above and below the text; Paint draws at +3 and the caret is
        // RowHeight - 6 high.
        metrics.RowHeight = canvas.TextHeight() + 6;
        for (const std::u16string& text : strings)
            metrics.Widest = std::max(metrics.Widest, canvas.TextWidthW(text));
        metrics.Monitor = host::GetScreenRect();
        // Without a main form, a centred list is centred on the screen.
        metrics.MainWindow = App().MainForm() ? App().MainForm()->BoundsRect() : metrics.Monitor;
        metrics.Point = point;
        // Painting, focus and input handlers use m_list without a check, so it must exist before
        // the form is sized and shown.
        m_list = std::make_unique<TStringListPopup>(strings, ComputePopupGeometry(metrics));
        OnMouseWheel = [this](TComponent*, TShiftState shift, int32_t count, int32_t direction,
                              int32_t lines) {
            // Any modifier or button in the shift state makes the wheel move by pages.
            m_list->Wheel(shift != 0, count, lines, direction);
            Repaint();
        };
        SetFormStyle(TFormStyle::fsStayOnTop);
        const host::TRect& bounds = m_list->Geometry().Bounds;
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    }
    // The place is remembered however the window ends, Escape included, so the next list can open
    // where this one stood.
    ~TBrowseStrListForm() override
    {
        m_list->Remember();
        if (HasWindow())
            StopTimer(RepeatTimer);
        PopupOpenFlag() = false;
        if (OpenPopup() == this)
            OpenPopup() = nullptr;
    }
    const char* ClassName() const override { return "TBrowseStrListForm"; }

    TStringListPopup& List() { return *m_list; }

    void Paint() override
    {
        graphics::TCanvas& canvas = Canvas();
        const TInterfaceColors& colors = InterfaceColors();
        const int32_t w = Width(), h = Height();
        // The raised frame: face and window colours at top and left, shadows at bottom and right.
        const auto line = [&](host::TColorRef colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            canvas.FillRectColor(colour, {x0, y0, x1, y1});
        };
        const host::TColorRef face = host::GetSysColor(host::syscolor::BtnFace);
        // Three one-pixel rings fill the 3-pixel margin that the geometry leaves around the rows.
        // They share corner pixels and the later line wins, so the bottom and right edges must be
        // drawn last.
        line(face, 0, 0, w, 1);
        line(face, 0, 0, 1, h);
        line(face, 2, 2, w - 2, 3);
        line(face, 2, 2, 3, h - 2);
        line(face, 2, h - 3, w - 2, h - 2);
        line(face, w - 3, 2, w - 2, h - 2);
        line(host::GetSysColor(host::syscolor::Window), 1, 1, w - 1, 2);
        line(host::GetSysColor(host::syscolor::Window), 1, 1, 2, h - 1);
        line(host::GetSysColor(host::syscolor::BtnShadow), 1, h - 2, w - 1, h - 1);
        line(host::GetSysColor(host::syscolor::BtnShadow), w - 2, 1, w - 1, h - 1);
        line(host::GetSysColor(host::syscolor::BtnText), 0, h - 1, w, h);
        line(host::GetSysColor(host::syscolor::BtnText), w - 1, 0, w, h);
        const TStringListPopup& list = *m_list;
        const TPopupGeometry& g = list.Geometry();
        if (g.HasButtons)
            PaintButtons(0, 3);
        const int32_t first = list.Top();
        // The view may reach past the last string, so the end is limited to the count.
        const int32_t last = std::min<int32_t>(first + g.VisibleRows, int32_t(list.Strings().size()));
        for (int32_t i = first; i < last; ++i) {
            // With buttons, the rows start one row lower, under the upper button row. At 20 pixels
            // per row, the third visible row is then at 3 + 3 * 20 = 63, which agrees with
            // List.Top.
            const int32_t y = 3 + (i - first + (g.HasButtons ? 1 : 0)) * g.RowHeight;
            const host::TRect rect{3, y, w - 3, y + g.RowHeight};
            const bool selected = i == list.Selected();
            canvas.Brush().SetColor(selected ? colors.Ui[3] : colors.Face);
            canvas.Font().SetColor(selected ? colors.Ui[2] : colors.Ui[0]);
            canvas.FillRect(rect);
            // Text is inset by 17 on the left and cut to leave 17 on the right. PlaceCaret uses
            // the same 17, and the window width allows for both.
            canvas.TextRect(rect, rect.Left + 17, rect.Top + 3,
                            canvas.TruncateText(list.Strings()[size_t(i)], rect.Width() - 34));
        }
        if (g.HasButtons)
            PaintButtons(3, 6);
    }

    void KeyDown(uint16_t& key, TShiftState shift) override
    {
        TPopupStayOnTopForm::KeyDown(key, shift);
        Act(m_list->Key(key));
    }

    // The base class receives the key by reference, so the test sees the value it left. Control
    // characters such as that of Enter stop here, since KeyDown has already handled the key.
    void KeyPress(char16_t& key) override
    {
        TPopupStayOnTopForm::KeyPress(key);
        if (key >= 32)
            Act(m_list->Type(key));
    }

    void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override
    {
        TPopupStayOnTopForm::MouseDown(button, shift, x, y);
        if (button != TMouseButton::Left)
            return;
        m_list->MouseDown({x, y});
        if (m_list->PressedButton() != NoPopupButton) {
            // Capture brings the release here even when it happens outside the window; without it
            // the button would stay pressed and the timer would go on.
            host::SetCapture(Handle());
            StartTimer(RepeatTimer, RepeatMs);
        }
        Repaint();
        PlaceCaret();
    }

    void MouseMove(TShiftState shift, int32_t x, int32_t y) override
    {
        TPopupStayOnTopForm::MouseMove(shift, x, y);
        const int32_t selected = m_list->Selected();
        m_list->MouseMove({x, y});
        // Moves within the same row are frequent and change nothing, so they cost no repaint.
        if (selected != m_list->Selected()) {
            Repaint();
            PlaceCaret();
        }
    }

    void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override
    {
        TPopupStayOnTopForm::MouseUp(button, shift, x, y);
        if (button != TMouseButton::Left)
            return;
        // Must be read before the list handles the release, which resets the pressed button.
        const bool pressed = m_list->PressedButton() != NoPopupButton;
        const TPopupOutcome outcome = m_list->MouseUp({x, y});
        if (pressed) {
            // Capture and timer are given up before Act, which may release the form.
            host::ReleaseCapture();
            StopTimer(RepeatTimer);
        }
        Repaint();
        Act(outcome);
    }

    void Dispatch(TMessage& message) override
    {
        switch (message.Msg) {
        case host::WM_TIMER:
            if (message.WParam == RepeatTimer) {
                // A timer message does not carry the pointer's position, so it is asked for and
                // converted to the window coordinates that the button rectangles use.
                host::TPoint pointer;
                if (host::GetCursorPos(pointer) && m_list->Tick(ScreenToClient(pointer)))
                    Repaint();
                return;
            }
            break;
        case host::WM_SETFOCUS:
            // The system caret is shared, so it is created on gaining the focus and destroyed on
            // losing it. A new caret is hidden until shown, which allows it to be placed first.
            host::CreateCaret(Handle(), nullptr, 1, std::max(1, m_list->Geometry().RowHeight - 6));
            PlaceCaret();
            host::ShowCaret(Handle());
            break;
        case host::WM_KILLFOCUS:
            host::HideCaret(Handle());
            host::DestroyCaret();
            break;
        default:
            break;
        }
        TPopupStayOnTopForm::Dispatch(message);
    }

private:
    // Choose and Close return without repainting because the form is on its way out. None still
    // repaints, since a key may have moved the selection.
    void Act(TPopupOutcome outcome)
    {
        switch (outcome) {
        case TPopupOutcome::Choose:
            // An input arriving after the first choice, while the form still exists, must not call
            // the callback again.
            if (m_chosen && !m_done)
                m_chosen(m_list->Selected());
            Finish();
            return;
        case TPopupOutcome::Close:
            Finish();
            return;
        case TPopupOutcome::Beep:
            PlaySystemBeep(0);
            break;
        case TPopupOutcome::None:
            break;
        }
        Repaint();
        PlaceCaret();
    }

    // Marking the form done first makes a second outcome harmless: Release is called once.
    void Finish()
    {
        if (m_done)
            return;
        m_done = true;
        Release();
    }

    // Puts the caret after the typed part of the selected string. The width is measured on the
    // string's own letters, whose case may differ: for the prefix "br" on Bravo it is that of
    // "Br".
    void PlaceCaret()
    {
        const TStringListPopup& list = *m_list;
        if (list.Selected() < 0 || list.Selected() >= int32_t(list.Strings().size()))
            return;
        const std::u16string& text = list.Strings()[size_t(list.Selected())];
        const std::u16string_view typed = std::u16string_view(text).substr(0, list.Prefix().size());
        const TPopupGeometry& g = list.Geometry();
        host::SetCaretPos(g.List.Left + 17 + Canvas().TextWidthW(typed),
                          g.List.Top + (list.Selected() - list.Top()) * g.RowHeight + 3);
    }

    // Draws the buttons from `from` up to but not including `to`: 0 to 3 is the upper row, 3 to 6
    // the lower.
    void PaintButtons(int32_t from, int32_t to)
    {
        graphics::TCanvas& canvas = Canvas();
        const TInterfaceColors& colors = InterfaceColors();
        const TPopupGeometry& g = m_list->Geometry();
        // Glyphs grow only by whole factors, so their pixels stay square: a scaled width of 18
        // gives 2, while 14 still gives 1.
        const int32_t scale = std::max(1, graphics::ScaleFrom96DPI(GlyphWidth) / GlyphWidth);
        for (int32_t b = from; b < to; ++b) {
            const host::TRect& rect = g.Buttons[size_t(b)];
            canvas.FillRectColor(colors.Face, rect);
            // The ink shows whether the button can move the list at the moment.
            const host::TColorRef ink = m_list->CanScroll(b) ? colors.Ui[0] : colors.Ui[1];
            const int32_t left = rect.Left + (rect.Width() - GlyphWidth * scale) / 2;
            const int32_t top = rect.Top + (rect.Height() - GlyphHeight * scale) / 2;
            for (int32_t y = 0; y < GlyphHeight; ++y)
                for (int32_t x = 0; x < GlyphWidth; ++x)
                    if (NavGlyphs[size_t(y)][size_t(b * (GlyphWidth + 1) + x)] == '#')
                        canvas.FillRectColor(ink, {left + x * scale, top + y * scale, left + (x + 1) * scale,
                                                   top + (y + 1) * scale});
        }
    }

    // Held by pointer because its geometry needs the form's canvas, which is available only in the
    // constructor's body.
    std::unique_ptr<TStringListPopup> m_list;
    std::function<void(int32_t)> m_chosen;
    bool m_done = false;
};

} // namespace

void ShowStringListPopup(const std::vector<std::u16string>& strings, host::TPoint point,
                         std::function<void(int32_t index)> chosen)
{
    if (strings.empty())
        return;
    // The old form must go first: its destructor stores the place that the new list reads, and the
    // new constructor overwrites the pointer to the open form.
    CloseStringListPopup();
    auto* form = new TBrowseStrListForm(strings, point, std::move(chosen));
    form->Show();
}

bool StringListPopupOpen()
{
    return PopupOpenFlag();
}

// Deleting null does nothing, so this may be called with no list open. The callback is not called.
void CloseStringListPopup()
{
    delete OpenPopup();
}

void ShowBookmarkList(model::TDoc& doc, host::TPoint point)
{
    editing::RefreshFieldPositions(doc);
    const std::vector<std::u16string> names = editing::GetBookmarkList(doc);
    // The callback runs later, when another document may be active. The pointer is therefore
    // compared with the active document before it is used, and if they differ the choice has no
    // effect.
    model::TDoc* target = &doc;
    ShowStringListPopup(names, point, [target, names](int32_t index) {
        // The list as it was shown: the document's own list may have changed meanwhile.
        if (index >= 0 && index < int32_t(names.size()) &&
            platform::Services().ShellHooks().ActiveDocument() == target)
            editing::GoToBookmark(*target, names[size_t(index)], false, nullptr);
    });
}

} // namespace dialogs
