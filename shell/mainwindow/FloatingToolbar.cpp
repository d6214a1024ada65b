// The floating toolbar of the browse buttons' object kinds.

#include "shell/mainwindow/FloatingToolbar.h"

#include "docwindow/TDocForm.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "host/window/WindowTypes.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/TApp.h"
#include "shell/commands/Commands.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TToolbarSettings.h"

#include <algorithm>
#include <vector>

namespace shell {

namespace {

/// Answer of WM_MOUSEACTIVATE: no activation, the click goes through.
constexpr int32_t MouseActivateNoActivate = 3;
/// The browse button among the document window's vertical bar's parts.
constexpr uint8_t BrowseButtonPart = 5;

// Button order is table order. The single break gives two rows: six commands from BrowseFind to
// BrowsePage, then five from BrowsePicture to BrowseSection.
constexpr int32_t BrowseObjectCommands[] = {Id(TCommandId::BrowseFind),
                                            Id(TCommandId::BrowseHeading),
                                            Id(TCommandId::BrowseHyperlink),
                                            Id(TCommandId::BrowseFootnote),
                                            Id(TCommandId::BrowseTable),
                                            Id(TCommandId::BrowsePage),
                                            FloatingRowBreak,
                                            Id(TCommandId::BrowsePicture),
                                            Id(TCommandId::BrowseField),
                                            Id(TCommandId::BrowseBookmark),
                                            Id(TCommandId::BrowseEndnote),
                                            Id(TCommandId::BrowseSection)};
// Each entry's Commands is a span over a static array, not a copy, so a table added here needs an
// array that lives as long as the program.
const TFloatingToolbarKind Kinds[] = {{"Type d'objet", 37900, BrowseObjectCommands}};

// Returns the slot by reference so that the opener can fill it and the destructor can empty it.
TFloatingToolbar*& BrowseToolbar()
{
    static TFloatingToolbar* toolbar = nullptr;
    return toolbar;
}

TButtonMetrics FloatingMetrics()
{
    return GetButtonMetrics(TButtonSize::Normal, false, host::SystemMetrics().PixelsPerInch());
}

/// The browse button of a document window drawn pressed, or back to normal.
void PressBrowseButton(model::TDoc* doc, bool pressed)
{
    docwindow::TDocForm* form = doc ? docwindow::DocFormOf(*doc) : nullptr;
    if (!form || !form->VerticalBar)
        return;
    platform::TScrollBarEx& bar = *form->VerticalBar;
    bar.PressedPart = pressed ? BrowseButtonPart : platform::TScrollBarEx::NoPart;
    // Releasing also clears the hot part, so the button does not stay marked as under the pointer.
    if (!pressed)
        bar.HotPart = platform::TScrollBarEx::NoPart;
    bar.Invalidate();
}

} // namespace

// The kind is ignored while the table has a single entry; a second entry needs the argument used
// as an index here.
const TFloatingToolbarKind& FloatingToolbarKind(uint8_t)
{
    return Kinds[0];
}

// With buttons of 20 and a spacing of 3, the browse table gives a first row of 3 + 2 + 6 × 23 =
// 143 and a second of 3 + 5 × 23 = 118, so the width is 143 and the height 2 × 23 + 3 + 2 = 51.
host::TSize FloatingToolbarClientSize(std::span<const int32_t> commands, int32_t buttonWidth, int32_t spacing)
{
    int32_t rows = 1, widest = 0;
    int32_t row = spacing + 2;
    for (const int32_t command : commands) {
        // A zero ends the list before the end of the span.
        if (command == 0)
            break;
        if (command == FloatingRowBreak) {
            widest = std::max(widest, row);
            row = spacing;
            ++rows;
            continue;
        }
        row += buttonWidth + spacing;
    }
    // The last row has no break after it and is compared here; without this a list of one row
    // would have width 0.
    widest = std::max(widest, row);
    return {widest, rows * (buttonWidth + spacing) + spacing + 2};
}

host::TPoint FloatingToolbarPlace(const host::TRect& button, host::TSize size, const host::TRect& workArea,
                                  int32_t paddedBorder)
{
    // With a work area ending at 1040, a height of 80 and a border of 4, the limit is 951: a
    // button ending at 600 gives 600, one ending at 1000 gives 951, and the window then covers
    // part of the button.
    const int32_t top = std::min(button.Bottom, workArea.Bottom - size.Cy - paddedBorder - 5);
    return {button.Right - size.Cx, top};
}

TFloatingToolbar::TFloatingToolbar(platform::TComponent* owner, uint8_t kind)
    : platform::TFormEx(owner), m_kind(kind), m_bar(new TCommandBar(this, 0))
{
    const TFloatingToolbarKind& table = FloatingToolbarKind(kind);
    SetHelpContext(table.HelpContext);
    SetCaption(table.Caption);
    SetBorderStyle(platform::bsDialog);
    SetFormStyle(platform::fsStayOnTop);
    const TButtonMetrics metrics = FloatingMetrics();
    const host::TSize client = FloatingToolbarClientSize(table.Commands, metrics.ButtonWidth, metrics.Margin);
    SetClientWidth(client.Cx);
    SetClientHeight(client.Cy);
    // The bar wraps the commands by its width: the rows come out as the table breaks them.
    std::vector<int32_t> commands;
    // Breaks count towards the client size but are no commands, so they are left out of what the
    // bar receives.
    for (const int32_t command : table.Commands)
        if (command != FloatingRowBreak)
            commands.push_back(command);
    m_bar->SetParent(this);
    m_bar->FillCommands(commands, metrics, UnlimitedRows, client.Cx, false);
    m_bar->SetBounds(0, 0, client.Cx, client.Cy);
}

TFloatingToolbar::~TFloatingToolbar()
{
    // Whoever deletes the shared toolbar, the slot is emptied and the next opening makes a new
    // one. Another instance leaves the slot alone.
    if (BrowseToolbar() == this)
        BrowseToolbar() = nullptr;
}

const char* TFloatingToolbar::ClassName() const
{
    return "TFloatingToolbar";
}

void TFloatingToolbar::CreateParams(platform::TCreateParams& params)
{
    platform::TFormEx::CreateParams(params);
    params.ExStyle |= host::WS_EX_TOOLWINDOW | host::WS_EX_TOPMOST;
}

void TFloatingToolbar::ShowAt(host::TPoint place)
{
    // Stored before the move: the WM_WINDOWPOSCHANGING case writes m_place into any move of a
    // showing toolbar, so a reopening under another button would otherwise be held at the old
    // place.
    m_place = place;
    HandleNeeded();
    if (!HasWindow())
        return;
    host::SetWindowPos(Handle(), host::HWND_TOPMOST, place.X, place.Y, 0, 0,
                       host::SWP_SHOWWINDOW | host::SWP_NOACTIVATE | host::SWP_NOSIZE);
    // The toolbar is kept between openings, so its buttons may show an outdated state until this
    // call.
    m_bar->RefreshState();
}

// Does not call OnHidden; the Dispatch cases that hide the window do so themselves.
void TFloatingToolbar::HideToolbar()
{
    if (HasWindow() && host::IsWindowVisible(Handle()))
        host::ShowWindow(Handle(), host::SW_HIDE);
}

bool TFloatingToolbar::IsShowing() const
{
    return HasWindow() && host::IsWindowVisible(Handle());
}

void TFloatingToolbar::Dispatch(platform::TMessage& message)
{
    switch (message.Msg) {
    case host::WM_NCACTIVATE:
        // The caption always looks active.
        message.WParam = 1;
        platform::TFormEx::Dispatch(message);
        return;
    case host::WM_MOUSEACTIVATE:
        // A click runs a command and leaves the focus in the document.
        message.Result = MouseActivateNoActivate;
        // Returns without the base form, which could otherwise replace the answer.
        return;
    case host::WM_KILLFOCUS:
        platform::TFormEx::Dispatch(message);
        HideToolbar();
        // Empty unless an opener has set it, as ShowBrowseObjectToolbar does.
        if (OnHidden)
            OnHidden();
        return;
    case host::WM_WINDOWPOSCHANGING: {
        platform::TFormEx::Dispatch(message);
        // It cannot be dragged away from the button it belongs to.
        auto* pos = reinterpret_cast<host::TWindowPos*>(message.LParam);
        const TDocDispatcher* dispatcher = GetDocDispatcher();
        // Only real moves of a showing window are overridden. The move that first shows it passes
        // untouched, as IsShowing is still false then.
        if (pos && !(pos->Flags & host::SWP_NOMOVE) && dispatcher && dispatcher->ActiveDoc() && IsShowing()) {
            pos->X = m_place.X;
            pos->Y = m_place.Y;
        }
        return;
    }
    // Any key or a close request hides the window and stops here, so the object stays available
    // for the next opening.
    case host::WM_KEYDOWN:
    case host::WM_SYSKEYDOWN:
    case host::WM_CLOSE:
        HideToolbar();
        if (OnHidden)
            OnHidden();
        return;
    default:
        platform::TFormEx::Dispatch(message);
    }
}

void ShowBrowseObjectToolbar(model::TDoc& doc)
{
    docwindow::TDocForm* form = docwindow::DocFormOf(doc);
    if (!form || !form->VerticalBar || !form->VerticalBar->HasWindow())
        return;
    TFloatingToolbar*& toolbar = BrowseToolbar();
    if (!toolbar) {
        toolbar = new TFloatingToolbar(platform::HasApp() ? platform::App().MainForm() : nullptr, 0);
        // Captures no document: the toolbar can outlive the one it was opened for, so the active
        // document is looked up when the window hides.
        toolbar->OnHidden = [] {
            const TDocDispatcher* dispatcher = GetDocDispatcher();
            PressBrowseButton(dispatcher ? dispatcher->ActiveDoc() : nullptr, false);
        };
    }
    platform::TScrollBarEx& bar = *form->VerticalBar;
    host::TRect button = bar.PartRects[BrowseButtonPart];
    // ClientToScreen converts one point in place, so the part's rectangle goes through as two
    // corners and is rebuilt in screen coordinates.
    host::TPoint topLeft{button.Left, button.Top}, bottomRight{button.Right, button.Bottom};
    host::ClientToScreen(bar.Handle(), topLeft);
    host::ClientToScreen(bar.Handle(), bottomRight);
    button = {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    toolbar->HandleNeeded();
    const host::TSize size{toolbar->Width(), toolbar->Height()};
    toolbar->ShowAt(
        FloatingToolbarPlace(button, size, platform::GetWorkArea(), platform::ThemePaddedBorder()));
    PressBrowseButton(&doc, true);
}

TFloatingToolbar* BrowseObjectToolbar()
{
    return BrowseToolbar();
}

void FreeBrowseObjectToolbar()
{
    // The destructor empties the slot, so a second call deletes a null pointer and does nothing.
    delete BrowseToolbar();
}

} // namespace shell
