/*
 * Wraps the system's tab control as a tab strip and builds on it a book of sheets, one shown at a
 * time. Captions and item data live in the window while there is one and in m_savedTabs otherwise;
 * TTabStrings picks the store on each call, and CreateWnd and DestroyWnd carry the contents
 * across. The book lists its sheets in m_pages, but only those marked as showing have a tab, whose
 * item data is the sheet's pointer. When the user picks a tab, the strip's notification leads to
 * Change, which reads that pointer from the selected tab and swaps the sheets.
 */
#include "platform/controls/TPageControl.h"

#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TForm.h"

#include <algorithm>

namespace platform {
using namespace host;

// ---------------------------------------------------------------------------------------------
// The captions

int32_t TTabStrings::Count() const
{
    const THwnd hwnd = m_control.GetHandle();
    return hwnd != NullHwnd ? int32_t(SendMessage(hwnd, TCM_GETITEMCOUNT, 0, 0))
                            : m_control.m_savedTabs.Count();
}

/// The parts of a tab that `mask` names (TCIF_TEXT, TCIF_PARAM), as the window keeps them.
static TTabItem GetTabItem(THwnd hwnd, int32_t index, uint32_t mask)
{
    TTabItem item;
    item.Mask = mask;
    // SendMessage returns only after the window has handled the message, so it can fill this local
    // through the pointer. Parts outside the mask keep their defaults.
    SendMessage(hwnd, TCM_GETITEMW, TWParam(index), reinterpret_cast<TLParam>(&item));
    return item;
}

/// A tab's caption, to set or insert.
static TTabItem CaptionItem(std::u16string_view text)
{
    TTabItem item;
    item.Mask = TCIF_TEXT;
    item.WholeText = std::u16string(text);
    return item;
}

std::u16string TTabStrings::GetW(int32_t index) const
{
    const THwnd hwnd = m_control.GetHandle();
    return hwnd != NullHwnd ? GetTabItem(hwnd, index, TCIF_TEXT).WholeText
                            : m_control.m_savedTabs.GetW(index);
}

uintptr_t TTabStrings::GetObject(int32_t index) const
{
    const THwnd hwnd = m_control.GetHandle();
    return hwnd != NullHwnd ? uintptr_t(GetTabItem(hwnd, index, TCIF_PARAM).Param)
                            : m_control.m_savedTabs.GetObject(index);
}

void TTabStrings::PutW(int32_t index, std::u16string_view text)
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd) {
        m_control.m_savedTabs.PutW(index, text);
        return;
    }
    TTabItem item = CaptionItem(text);
    SendMessage(hwnd, TCM_SETITEMW, TWParam(index), reinterpret_cast<TLParam>(&item));
    // A new caption can change a tab's width and so the number of rows, which moves the top of the
    // page area.
    m_control.UpdateTabs();
}

void TTabStrings::PutObject(int32_t index, uintptr_t object)
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd) {
        m_control.m_savedTabs.PutObject(index, object);
        return;
    }
    TTabItem item;
    // With only TCIF_PARAM in the mask the caption stays as it is. Item data does not affect the
    // layout, so UpdateTabs is not needed.
    item.Mask = TCIF_PARAM;
    item.Param = intptr_t(object);
    SendMessage(hwnd, TCM_SETITEMW, TWParam(index), reinterpret_cast<TLParam>(&item));
}

void TTabStrings::InsertW(int32_t index, std::u16string_view text)
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd) {
        m_control.m_savedTabs.InsertW(index, text);
        return;
    }
    TTabItem item = CaptionItem(text);
    SendMessage(hwnd, TCM_INSERTITEMW, TWParam(index), reinterpret_cast<TLParam>(&item));
    m_control.UpdateTabs();
}

void TTabStrings::Delete(int32_t index)
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd) {
        m_control.m_savedTabs.Delete(index);
        return;
    }
    SendMessage(hwnd, TCM_DELETEITEM, TWParam(index), 0);
    m_control.UpdateTabs();
}

void TTabStrings::Clear()
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd) {
        m_control.m_savedTabs.Clear();
        return;
    }
    SendMessage(hwnd, TCM_DELETEALLITEMS, 0, 0);
    m_control.UpdateTabs();
}

void TTabStrings::SetUpdateState(bool updating)
{
    // Set before the window check, so that a batch begun without a window also holds back
    // UpdateTabs if one appears meanwhile.
    m_control.m_updating = updating;
    if (!m_control.HasWindow())
        return;
    SendMessage(m_control.Handle(), WM_SETREDRAW, updating ? 0 : 1, 0);
    // Makes up in one go for the repaints and layouts held back during the batch.
    if (!updating) {
        m_control.Invalidate();
        m_control.UpdateTabs();
    }
}

// ---------------------------------------------------------------------------------------------
// The tab strip

TTabControl::TTabControl(TComponent* owner) : TWinControl(owner), m_tabs(std::make_unique<TTabStrings>(*this))
{
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetControlStyle(cstyle::AcceptsControls | cstyle::DoubleClicks);
    m_canvas.SetControl(this);
}

TTabControl::~TTabControl()
{
    // The canvas draws on this control, so it gives up its handle while the window still exists.
    m_canvas.FreeHandle();
    DestroyWindowTree();
}

const char* TTabControl::ClassName() const
{
    return "TTabControl";
}

void TTabControl::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    BaseOnSystemClass(params, TabControlClass);
    // TCS_MULTILINE wraps the tabs into rows, so the strip's height depends on the captions;
    // TCS_FOCUSNEVER keeps a click on a tab from taking the focus. WS_CLIPCHILDREN stops the strip
    // from painting over the sheets.
    params.Style |= WS_CLIPCHILDREN | TCS_MULTILINE | TCS_HOTTRACK | TCS_FOCUSNEVER;
    // Without the two redraw styles a resize repaints only what was uncovered; the WM_SIZE case in
    // Dispatch invalidates the whole strip instead.
    params.WindowClass.Style = (params.WindowClass.Style & ~(CS_HREDRAW | CS_VREDRAW)) | CS_DBLCLKS;
}

void TTabControl::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!HasWindow() || m_savedTabs.Count() == 0)
        return;
    // Sends the items directly rather than through Tabs(), so caption and data go in one message
    // and the layout runs once, after the last tab.
    for (int32_t i = 0; i < m_savedTabs.Count(); ++i) {
        TTabItem item = CaptionItem(m_savedTabs.GetW(i));
        item.Mask |= TCIF_PARAM;
        item.Param = intptr_t(m_savedTabs.GetObject(i));
        SendMessage(Handle(), TCM_INSERTITEMW, TWParam(i), reinterpret_cast<TLParam>(&item));
    }
    // From here on the window holds the tabs; a copy left behind would go stale.
    m_savedTabs.Clear();
    UpdateTabs();
}

void TTabControl::DestroyWnd()
{
    // The tabs must be read back before the base destroys the window, since Tabs() reads them from
    // it. Clearing the saved list first prevents duplicates.
    const int32_t count = int32_t(SendMessage(Handle(), TCM_GETITEMCOUNT, 0, 0));
    if (count > 0) {
        m_savedTabs.Clear();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t index = m_savedTabs.AddW(Tabs().GetW(i));
            m_savedTabs.PutObject(index, Tabs().GetObject(i));
        }
    }
    TWinControl::DestroyWnd();
}

int32_t TTabControl::TabIndex()
{
    return HasWindow() ? int32_t(SendMessage(Handle(), TCM_GETCURSEL, 0, 0)) : -1;
}

// TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, so Change does not run by
// itself. Callers that need the page to follow must see to it, as SetActivePage and the Ctrl+Tab
// code do.
void TTabControl::SetTabIndex(int32_t index)
{
    if (GetHandle() != NullHwnd)
        SendMessage(Handle(), TCM_SETCURSEL, TWParam(index), 0);
}

void TTabControl::UpdateTabs()
{
    if (m_updating || !HasWindow())
        return;
    // A WM_SIZE with the unchanged size makes the tab control arrange its rows again. Realign has
    // to follow it, because AlignControls asks the strip for the resulting page area.
    SendMessage(Handle(), WM_SIZE, SIZE_RESTORED, MakeLParam(Width(), Height()));
    Realign();
}

void TTabControl::Change()
{
    if (OnChange)
        OnChange(this);
}

void TTabControl::AlignControls(TControl* changed, TRect& rect)
{
    if (HasWindow()) {
        // With a WPARAM of 0, TCM_ADJUSTRECT turns the window rectangle into the display area
        // below the tabs, in place. The base then aligns the children inside it, with two more
        // pixels left free at the top: a display area starting at 24 begins at 26.
        SendMessage(Handle(), TCM_ADJUSTRECT, 0, reinterpret_cast<TLParam>(&rect));
        rect.Top += 2;
    }
    TWinControl::AlignControls(changed, rect);
}

void TTabControl::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_NOTIFY:
        // The code is compared as a signed number because the TCN_ codes are negative. Other
        // notifications end here too, without reaching the base.
        if (const auto* header = reinterpret_cast<const TNotifyHeader*>(message.LParam);
            header && int32_t(header->Code) == TCN_SELCHANGE)
            Change();
        return;
    case WM_DESTROY:
        // Takes the focus off the strip or a window inside it before they are destroyed, then lets
        // the base go on with the message.
        if (const THwnd focus = GetFocus();
            focus != NullHwnd && HasWindow() && (focus == Handle() || IsChild(Handle(), focus)))
            host::SetFocus(NullHwnd);
        break;
    case WM_SIZE:
        TWinControl::Dispatch(message);
        if (HasWindow())
            InvalidateRect(Handle(), nullptr, true);
        return;
    case XM_FONTCHANGED:
        // The base handles the new font first, and only then are the tabs measured again.
        TWinControl::Dispatch(message);
        UpdateTabs();
        return;
    case XM_SYSCOLORCHANGE:
        if (!FormIsLoading(this) && HasWindow())
            SendMessage(Handle(), WM_SYSCOLORCHANGE, 0, 0);
        return;
    default:
        break;
    }
    TWinControl::Dispatch(message);
}

bool TTabControl::SetProperty(std::string_view name, const TLayoutValue& value)
{
    if (name == "Tabs.Strings" && value.Kind == TLayoutValue::TKind::List) {
        // Appends to the tabs already there; it does not replace them.
        for (const std::string& item : value.Items)
            Tabs().Add(item);
        return true;
    }
    if (name == "OnChange")
        return BindLayoutEvent(this, name, value);
    return TWinControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// Sheets

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner)
{
    // Sheets all fill the same page area on top of one another, so each starts hidden until
    // ChangeActivePage shows it.
    SetAlign(alClient);
    SetControlStyle(cstyle::AcceptsControls | cstyle::ParentBackground);
    SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    // Leaves the book while the sheet is still whole, so neither m_pages nor a tab's item data
    // keeps a dead pointer. A book freed earlier has already cleared m_pageControl.
    if (m_pageControl)
        m_pageControl->RemovePage(this);
}

const char* TTabSheet::ClassName() const
{
    return "TTabSheet";
}

// The order matters: the old book drops the tab and the page first, then the parent changes, and
// InsertPage comes last because it places the sheet by its rank among the new parent's children. A
// null book leaves the sheet with neither parent nor book.
void TTabSheet::SetPageControl(TPageControl* book)
{
    if (book == m_pageControl)
        return;
    if (m_pageControl)
        m_pageControl->RemovePage(this);
    SetParent(book);
    if (book)
        book->InsertPage(this);
}

int32_t TTabSheet::PageIndex() const
{
    if (!m_pageControl)
        return -1;
    const auto& pages = m_pageControl->Pages();
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : int32_t(it - pages.begin());
}

// Counts only the sheets that have a tab, unlike PageIndex. With pages A, B and C and B's tab
// hidden, C has page index 2 but tab index 1, and B has tab index -1.
int32_t TTabSheet::TabIndex() const
{
    if (!m_tabShowing || !m_pageControl)
        return -1;
    int32_t index = 0;
    for (TTabSheet* page : m_pageControl->Pages()) {
        if (page == this)
            return index;
        if (page->m_tabShowing)
            ++index;
    }
    return -1;
}

// The flag is set before InsertTab and cleared after DeleteTab, because both ask TabIndex for the
// position and it gives -1 while the flag is false.
void TTabSheet::SetTabShowing(bool value)
{
    if (value == m_tabShowing)
        return;
    if (value) {
        m_tabShowing = true;
        if (m_pageControl)
            m_pageControl->InsertTab(this);
    } else {
        if (m_pageControl)
            m_pageControl->DeleteTab(this);
        m_tabShowing = false;
    }
}

void TTabSheet::SetTabVisible(bool value)
{
    if (value == m_tabVisible)
        return;
    // Without a book only the wish is stored; InsertPage applies it when the sheet joins one.
    m_tabVisible = value;
    if (m_pageControl)
        SetTabShowing(value);
}

void TTabSheet::Dispatch(TMessage& message)
{
    if (message.Msg == XM_TEXTCHANGED) {
        TWinControl::Dispatch(message);
        if (m_tabShowing && m_pageControl)
            m_pageControl->Tabs().PutW(TabIndex(), GetWideCaption());
        return;
    }
    TWinControl::Dispatch(message);
}

void TTabSheet::Loaded()
{
    TWinControl::Loaded();
    // A sheet read from a layout joins the book it was read into.
    if (!m_pageControl)
        if (auto* book = dynamic_cast<TPageControl*>(Parent()))
            book->InsertPage(this);
}

bool TTabSheet::SetProperty(std::string_view name, const TLayoutValue& value)
{
    bool flag = false;
    if (name == "TabVisible" && value.AsBool(flag)) {
        SetTabVisible(flag);
        return true;
    }
    return TWinControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// The book

TPageControl::TPageControl(TComponent* owner) : TTabControl(owner)
{
    SetControlStyle(cstyle::AcceptsControls | cstyle::Opaque | cstyle::DoubleClicks);
}

TPageControl::~TPageControl()
{
    // Sheets can outlive this destructor, and with a null book they do not call RemovePage on an
    // object that is going away.
    for (TTabSheet* page : m_pages)
        page->m_pageControl = nullptr;
    m_pages.clear();
}

const char* TPageControl::ClassName() const
{
    return "TPageControl";
}

void TPageControl::InsertPage(TTabSheet* sheet)
{
    if (std::find(m_pages.begin(), m_pages.end(), sheet) != m_pages.end())
        return;
    if (sheet->Parent() != this)
        sheet->SetParent(this);
    // Pages keep the order of the book's children: a form calls its layout's components' Loaded last
    // first, so the sheets of a layout join their book in reverse.
    const std::vector<TWinControl*>& children = WindowedChildren();
    auto rank = [&children](const TTabSheet* page) {
        return std::find(children.begin(), children.end(), page) - children.begin();
    };
    // Inserts before the first page that ranks higher among the children. With children A, B, C
    // joining as C, B, A, the list grows from C to B, C to A, B, C.
    m_pages.insert(std::find_if(m_pages.begin(), m_pages.end(),
                                [&](const TTabSheet* page) { return rank(page) > rank(sheet); }),
                   sheet);
    // The sheet must be in m_pages and know its book before its tab is made, since TabIndex relies
    // on both.
    sheet->m_pageControl = this;
    sheet->SetTabShowing(sheet->TabVisible());
}

void TPageControl::RemovePage(TTabSheet* sheet)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), sheet);
    if (it == m_pages.end())
        return;
    sheet->SetTabShowing(false);
    // Searched again instead of reusing `it`: removing the tab can switch pages and move the
    // focus, and so run other code in between.
    m_pages.erase(std::find(m_pages.begin(), m_pages.end(), sheet));
    sheet->m_pageControl = nullptr;
    if (m_activePage == sheet) {
        // Cleared first, so that ChangeActivePage no longer treats the leaving sheet as the old
        // page.
        m_activePage = nullptr;
        UpdateActivePage();
    }
}

void TPageControl::InsertTab(TTabSheet* sheet)
{
    const int32_t index = sheet->TabIndex();
    Tabs().Insert(index, sheet->Caption());
    // The pointer must be stored before UpdateActivePage, which reads the sheet from the selected
    // tab.
    Tabs().PutObject(index, reinterpret_cast<uintptr_t>(sheet));
    UpdateActivePage();
}

void TPageControl::DeleteTab(TTabSheet* sheet)
{
    const int32_t index = sheet->TabIndex();
    if (index >= 0)
        Tabs().Delete(index);
    UpdateActivePage();
}

// Makes the active page follow the strip's selection. With no tab selected the active page stays
// as it is.
void TPageControl::UpdateActivePage()
{
    const int32_t index = TabIndex();
    if (index >= 0)
        SetActivePage(reinterpret_cast<TTabSheet*>(Tabs().GetObject(index)));
}

// Ignores a sheet of another book; null hides the current page. A sheet whose tab is hidden can
// still be shown, and then no tab is selected.
void TPageControl::SetActivePage(TTabSheet* sheet)
{
    if (sheet && sheet->PageControl() != this)
        return;
    ChangeActivePage(sheet);
    SetTabIndex(sheet ? sheet->TabIndex() : -1);
}

void TPageControl::ChangeActivePage(TTabSheet* sheet)
{
    if (sheet == m_activePage)
        return;
    TForm* form = GetParentForm();
    TTabSheet* old = m_activePage;
    // Pulls the focus from a control inside the old page up to the page itself, which marks for
    // the steps below that the focus has to move along.
    if (form && old && old->Contains(form->ActiveControl()))
        form->SetActiveControl(old);
    // The new sheet is shown on top before the old one is hidden, so the book's background does
    // not flash between them.
    if (sheet) {
        sheet->BringToFront();
        sheet->SetVisible(true);
    }
    // The focus leaves the old page before it is hidden, going to the new sheet if that can take
    // it and otherwise to the book.
    if (form && old && form->ActiveControl() == old) {
        if (sheet && sheet->CanTakeFocus())
            form->SetActiveControl(sheet);
        else
            form->SetActiveControl(this);
    }
    if (old)
        old->SetVisible(false);
    m_activePage = sheet;
    // Passes the focus on from the sheet to its first focusable control; if there is none, it
    // stays on the sheet.
    if (form && sheet && form->ActiveControl() == sheet)
        if (TWinControl* first = sheet->FindNextFocusable(nullptr, true, true, false, false))
            first->SetFocus();
}

void TPageControl::Change()
{
    // The page switches before OnChange fires, so handlers already see the new active page.
    UpdateActivePage();
    TTabControl::Change();
}

void TPageControl::Dispatch(TMessage& message)
{
    if (message.Msg == XM_DIALOGKEY && LowWordU(TLParam(message.WParam)) == vk::Tab &&
        (GetKeyState(vk::Control) & 0x8000)) {
        if (!m_pages.empty()) {
            const bool forward = !(GetKeyState(vk::Shift) & 0x8000);
            const int32_t count = int32_t(m_pages.size());
            // With no active page the start is chosen so that the first step lands on an end: of 3
            // pages, forward goes from 2 to 0 and backward from 0 to 2.
            int32_t start = m_activePage ? m_activePage->PageIndex() : (forward ? count - 1 : 0);
            int32_t i = start;
            // At most one full round, so the loop ends even if all the tabs are hidden. When no
            // other page is visible it comes back to the active one and changes nothing.
            for (int32_t n = 0; n < count; ++n) {
                i = forward ? (i + 1) % count : (i + count - 1) % count;
                TTabSheet* page = m_pages[size_t(i)];
                if (!page->TabVisible())
                    continue;
                if (page != m_activePage) {
                    SetTabIndex(page->TabIndex());
                    Change();
                }
                break;
            }
        }
        // The key counts as handled even when the page did not change.
        message.Result = 1;
        return;
    }
    TTabControl::Dispatch(message);
}

// Climbs from the control to the nearest sheet, stopping at the form, and activates that sheet
// first, because a control on a hidden page cannot take the focus.
void SetFocusShowingPage(TWinControl* control)
{
    if (!control)
        return;
    for (TWinControl* c = control; c && !dynamic_cast<TForm*>(c); c = c->Parent()) {
        if (auto* sheet = dynamic_cast<TTabSheet*>(c)) {
            if (sheet->PageControl())
                sheet->PageControl()->SetActivePage(sheet);
            break;
        }
    }
    control->SetFocus();
}

} // namespace platform
