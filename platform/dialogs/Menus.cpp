// Menu items and menus: the tree, its system menus made on demand, command ids and the bar state.

#include "platform/dialogs/Menus.h"

#include "host/base/Utf.h"
#include "host/window/Menu.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "platform/ui/TApp.h"

#include <algorithm>

namespace platform {
using namespace host;

// ---------------------------------------------------------------------------------------------
// Command ids: 16-bit slots; a new item takes the first free one.

namespace {
// Used[id] is true while an id is taken, and each slot below FirstFree is taken. With ids 0 to 4
// in use, releasing 3 and then 1 leaves FirstFree at 1, so the next two items get 1 and 3.
struct TCommandSlots {
    std::vector<bool> Used;
    size_t FirstFree = 0;
};
} // namespace

static TCommandSlots& CommandSlots()
{
    static auto* slots = new TCommandSlots();
    return *slots;
}

static uint16_t TakeCommandId()
{
    TCommandSlots& slots = CommandSlots();
    for (size_t i = slots.FirstFree; i < slots.Used.size(); ++i)
        if (!slots.Used[i]) {
            slots.Used[i] = true;
            slots.FirstFree = i + 1;
            return uint16_t(i);
        }
    // At 65536 slots the 16-bit range is used up: the answer is 0 and the table stays as it is.
    if (slots.Used.size() > 0xFFFF)
        return 0;
    slots.Used.push_back(true);
    slots.FirstFree = slots.Used.size();
    return uint16_t(slots.Used.size() - 1);
}

static void ReleaseCommandId(uint16_t id)
{
    TCommandSlots& slots = CommandSlots();
    // Id 0 is never given back, because it is also the answer of a full table and an item may hold
    // it without owning the slot.
    if (id == 0 || id >= slots.Used.size())
        return;
    slots.Used[id] = false;
    slots.FirstFree = std::min<size_t>(slots.FirstFree, id);
}

// ---------------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), m_commandId(TakeCommandId()) {}

TMenuItem::~TMenuItem()
{
    if (m_parent)
        m_parent->Remove(this);
    if (m_handle != NullMenu) {
        // The window layer takes the sub-menus with it.
        DestroyMenu(m_handle);
        // Forgetting the handles of the whole subtree keeps the sub-items' destructors below from
        // destroying the same menus again.
        ClearHandles();
    }
    // The list is emptied first, and each sub-item loses its parent link and callback, so that no
    // destructor calls Remove on this half-destroyed item or reports a change to it.
    std::vector<TMenuItem*> items = std::move(m_items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        (*it)->m_parent = nullptr;
        (*it)->ChangeCallback = nullptr;
        delete *it;
    }
    if (m_ownsCommandId)
        ReleaseCommandId(m_commandId);
}

const char* TMenuItem::ClassName() const
{
    return "TMenuItem";
}

void TMenuItem::ClearHandles()
{
    m_handle = NullMenu;
    for (TMenuItem* item : m_items)
        item->ClearHandles();
}

// From here on the id is borrowed: the item's own id goes back to the table, and neither a second
// call nor the destructor releases the borrowed one.
void TMenuItem::SetCommandId(uint16_t id)
{
    if (m_ownsCommandId)
        ReleaseCommandId(m_commandId);
    m_ownsCommandId = false;
    m_commandId = id;
}

void TMenuItem::SetCaption(std::string_view utf8)
{
    if (m_caption == utf8)
        return;
    m_caption = std::string(utf8);
    MenuChanged(true);
}

std::u16string TMenuItem::CaptionW() const
{
    return Utf8ToUtf16(m_caption);
}

void TMenuItem::SetCaptionW(std::u16string_view caption)
{
    SetCaption(Utf16ToUtf8(caption));
}

/// The item's position among the entries of its parent's system menu (its visible siblings), -1 when
/// it has none there.
static int32_t EntryPosition(const TMenuItem* item)
{
    const TMenuItem* parent = item->Parent();
    if (!parent || !item->Visible())
        return -1;
    // Hidden siblings have no entry, so the position can be lower than the index: with A shown, B
    // hidden and C shown, C has index 2 but position 1.
    int32_t position = 0;
    for (int32_t i = 0; i < parent->GetCount(); ++i) {
        const TMenuItem* sibling = parent->GetItem(i);
        if (sibling == item)
            return position;
        if (sibling->Visible())
            ++position;
    }
    return -1;
}

void TMenuItem::SetChecked(bool value)
{
    m_checked = value;
    if (!m_parent)
        return;
    // GetHandle makes the parent's menu if there is none yet, so checking an item that already has
    // a parent builds that menu at once.
    const THMenu menu = m_parent->GetHandle();
    if (const int32_t position = EntryPosition(this); position >= 0)
        CheckMenuItem(menu, uint32_t(position), MF_BYPOSITION | (value ? MF_CHECKED : MF_UNCHECKED));
}

void TMenuItem::SetEnabled(bool value)
{
    m_enabled = value;
    // Unlike SetChecked, this leaves an unmade menu unmade; AppendEntry reads m_enabled later. A
    // made entry is changed in place, so the report below asks for no rebuild.
    if (m_parent && m_parent->m_handle != NullMenu)
        if (const int32_t position = EntryPosition(this); position >= 0)
            EnableMenuItem(m_parent->m_handle, uint32_t(position),
                           MF_BYPOSITION | (value ? MF_ENABLED : MF_GRAYED));
    MenuChanged(false);
}

void TMenuItem::SetDefault(bool value)
{
    if (value && m_parent)
        for (TMenuItem* sibling : m_parent->m_items)
            sibling->m_default = false;
    m_default = value;
    MenuChanged(true);
}

void TMenuItem::SetVisible(bool value)
{
    if (m_visible == value)
        return;
    m_visible = value;
    MenuChanged(true);
}

void TMenuItem::SetBreak(uint8_t kind)
{
    if (m_breakKind == kind)
        return;
    m_breakKind = kind;
    MenuChanged(true);
}

// The item leaves its old parent first, which may be this very item, so the index counts places
// after the removal. In [A, B, C], Insert(3, A) leaves [B, C], clamps 3 to 2 and gives [B, C, A].
void TMenuItem::Insert(int32_t index, TMenuItem* item)
{
    if (!item || item == this)
        return;
    if (item->m_parent)
        item->m_parent->Remove(item);
    index = std::clamp(index, 0, GetCount());
    m_items.insert(m_items.begin() + index, item);
    item->m_parent = this;
    // Changes climb the tree through these callbacks, up to the root, whose callback TMenu sets.
    // The lambda holds a plain pointer to this item, so it has to be cleared when the sub-item
    // leaves, as Delete and the destructor do.
    item->ChangeCallback = [this](TMenuItem*, bool rebuild) {
        SubItemChanged(rebuild);
    };
    if (m_handle != NullMenu)
        RebuildHandle();
    // The first sub-item turns this item from a command into a sub-menu, which AppendEntry settles
    // only when it makes the entry, so the parent must rebuild. Delete does the same when the last
    // one goes.
    MenuChanged(GetCount() == 1);
}

void TMenuItem::Delete(int32_t index)
{
    // This also catches the -1 that Remove passes on for an item that is not here.
    if (index < 0 || index >= GetCount())
        return;
    TMenuItem* item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    item->m_parent = nullptr;
    item->ChangeCallback = nullptr;
    if (m_handle != NullMenu)
        RebuildHandle();
    MenuChanged(GetCount() == 0);
}

int32_t TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : int32_t(it - m_items.begin());
}

void TMenuItem::Remove(TMenuItem* item)
{
    Delete(IndexOf(item));
}

TMenu* TMenuItem::GetParentMenu() const
{
    // TMenu sets the menu link on its root item, so the link is read there; a tree outside a menu
    // gives null.
    const TMenuItem* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root->m_menu;
}

void TMenuItem::AppendEntry(TMenuItem* item)
{
    TMenuItemInfo info;
    info.Mask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
    info.Type = MFT_OWNERDRAW | (item->IsSeparator() ? MFT_SEPARATOR : 0) |
                (item->m_breakKind == menubreak::Column      ? MFT_MENUBREAK
                 : item->m_breakKind == menubreak::BarColumn ? MFT_MENUBARBREAK
                                                             : 0);
    info.State = (item->m_enabled ? 0 : MFS_GRAYED) | (item->m_checked ? MFS_CHECKED : 0) |
                 (item->m_default ? MFS_DEFAULT : 0);
    info.Id = item->m_commandId;
    // Asking for the sub-item's handle recurses through GetHandle, so one call on the root builds
    // the system menus of the visible tree below it.
    info.SubMenu = item->GetCount() > 0 ? item->GetHandle() : NullMenu;
    info.Text = item->CaptionW();
    InsertMenuItem(m_handle, uint32_t(GetMenuItemCount(m_handle)), true, info);
}

THMenu TMenuItem::GetHandle()
{
    if (m_handle == NullMenu) {
        // The handle is stored before the loop because AppendEntry inserts into m_handle.
        m_handle = dynamic_cast<TPopupMenu*>(GetParentMenu()) ? CreatePopupMenu() : CreateMenu();
        for (TMenuItem* item : m_items)
            if (item->m_visible)
                AppendEntry(item);
    }
    return m_handle;
}

// Refills the menu in place, so the handle stays valid for the window or parent entry that shows
// it. RemoveMenu takes entries out without destroying their sub-menus, which matters here:
// AppendEntry puts the same sub-menu handles back.
void TMenuItem::RebuildHandle()
{
    while (GetMenuItemCount(m_handle) > 0)
        RemoveMenu(m_handle, 0, MF_BYPOSITION);
    for (TMenuItem* item : m_items)
        if (item->m_visible)
            AppendEntry(item);
}

void TMenuItem::Click()
{
    if (m_enabled && OnClick)
        OnClick(this);
}

void TMenuItem::MenuChanged(bool rebuild)
{
    if (ChangeCallback)
        ChangeCallback(this, rebuild);
}

void TMenuItem::SubItemChanged(bool rebuild)
{
    if (rebuild && m_handle != NullMenu)
        RebuildHandle();
    // Passes on false, since this item's own entry in the parent's menu is unchanged; the news
    // still reaches the menu at the root.
    MenuChanged(false);
}

// ---------------------------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), m_items(new TMenuItem(this))
{
    m_items->SetMenu(this);
    m_items->ChangeCallback = [this](TMenuItem* sender, bool rebuild) {
        MenuChanged(sender, rebuild);
    };
}

TMenu::~TMenu()
{
    PopupList().Remove(this);
    delete m_items;
}

const char* TMenu::ClassName() const
{
    return "TMenu";
}

void TMenu::SetWindowHandle(THwnd handle)
{
    m_windowHandle = handle;
    // This text is the base that TMainMenu::MenuChanged compares with later.
    m_barStateText = ReadBarState(handle);
}

void TMenu::MenuChanged(TMenuItem*, bool) {}

THMenu TMenu::GetHandle()
{
    return m_items->GetHandle();
}

void TMenu::AddSeparator()
{
    auto* item = new TMenuItem(this);
    item->SetCaption("-");
    m_items->Add(item);
}

static TMenuItem* FindInTree(const TMenuItem* parent, uint32_t value, bool byHandle)
{
    for (int32_t i = 0; i < parent->GetCount(); ++i) {
        TMenuItem* item = parent->GetItem(i);
        // The search by handle looks at menus already made and makes none itself.
        if (byHandle ? (item->HandleIfMade() != NullMenu && uint32_t(item->HandleIfMade()) == value)
                     : item->CommandId() == value)
            return item;
        if (TMenuItem* found = FindInTree(item, value, byHandle))
            return found;
    }
    return nullptr;
}

TMenuItem* TMenu::FindItem(uint32_t value, bool byHandle) const
{
    return FindInTree(m_items, value, byHandle);
}

// True means that an item has this id, not that anything ran: Click does nothing for a disabled
// item or one without a handler.
bool TMenu::DispatchCommand(uint32_t id)
{
    TMenuItem* item = FindItem(id, false);
    if (!item)
        return false;
    item->Click();
    return true;
}

bool TMenu::DispatchPopup(THMenu handle)
{
    TMenuItem* item = FindItem(uint32_t(handle), true);
    if (!item)
        return false;
    item->Click();
    return true;
}

std::string TMenu::ReadBarState(THwnd window)
{
    std::string text;
    const THMenu bar = GetMenu(window);
    const int32_t count = GetMenuItemCount(bar);
    // An entry "Edit" with only MF_GRAYED set adds "Edit#;". The loop stops at 507 bytes, and the
    // resize below cuts off what the last entry added beyond that.
    for (int32_t i = 0; i < count && text.size() < 507; ++i) {
        const uint32_t state = GetMenuState(bar, uint32_t(i), MF_BYPOSITION);
        text += Utf16ToUtf8(GetMenuString(bar, uint32_t(i), MF_BYPOSITION));
        if (state & MF_DISABLED)
            text += '$';
        if (state & MF_MENUBREAK)
            text += '@';
        if (state & MF_GRAYED)
            text += '#';
        text += ';';
    }
    if (text.size() > 507)
        text.resize(507);
    return text;
}

// ---------------------------------------------------------------------------------------------
// TMainMenu

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TMainMenu::~TMainMenu()
{
    // The window must let go of the bar before the base destructor destroys the system menu. A
    // window that shows another bar by now is left alone.
    if (WindowHandle() != NullHwnd && GetMenu(WindowHandle()) == Items()->HandleIfMade())
        SetMenu(WindowHandle(), NullMenu);
}

const char* TMainMenu::ClassName() const
{
    return "TMainMenu";
}

void TMainMenu::MenuChanged(TMenuItem*, bool)
{
    const THwnd window = WindowHandle();
    if (window == NullHwnd || !IsWindow(window))
        return;
    std::string state = ReadBarState(window);
    // A change inside a drop-down leaves the bar's text as it was and costs no redraw; the message
    // below goes out either way.
    if (state != m_barStateText) {
        m_barStateText = std::move(state);
        DrawMenuBar(window);
    }
    SendMessage(window, XM_MENUCHANGED, 0, 0);
}

void TMainMenu::AttachTo(THwnd window)
{
    if (WindowHandle() != NullHwnd && WindowHandle() != window &&
        GetMenu(WindowHandle()) == Items()->HandleIfMade())
        SetMenu(WindowHandle(), NullMenu);
    if (window != NullHwnd) {
        SetMenu(window, GetHandle());
        SetBackground();
    }
    // Comes last because it reads the bar's state text, which has to describe the bar just set.
    SetWindowHandle(window);
}

void TMainMenu::SetBackground()
{
    SetMenuBackground(GetHandle(), MenuHooks().Colors().Background);
    if (WindowHandle() != NullHwnd)
        DrawMenuBar(WindowHandle());
}

// ---------------------------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner)
{
    Items()->OnClick = [this](TMenuItem*) {
        if (OnBeforePopup)
            OnBeforePopup(this);
    };
    if (HasApp())
        SetWindowHandle(App().Handle());
    PopupList().Add(this);
}

TPopupMenu::~TPopupMenu()
{
    PopupList().Remove(this);
}

const char* TPopupMenu::ClassName() const
{
    return "TPopupMenu";
}

// ---------------------------------------------------------------------------------------------
// Copies of items and combined pop-ups

void CopyMenuItemInto(TMenuItem* menu, const TMenuItem* item)
{
    if (!menu || !item)
        return;
    // The copy gets its settings before Add: without parent and callback the setters touch no
    // system menu, whereas SetChecked after Add would make the target's menu at once.
    auto* copy = new TMenuItem(menu);
    copy->SetCaption(item->Caption());
    copy->SetChecked(item->Checked());
    copy->SetEnabled(item->Enabled());
    copy->SetRadioItem(item->RadioItem());
    copy->SetDefault(item->Default());
    copy->OnClick = item->OnClick;
    copy->OnCustomDraw = item->OnCustomDraw;
    copy->OnCustomMeasure = item->OnCustomMeasure;
    // Also gives back the id the constructor took, so repeated copying does not use up the table.
    copy->SetCommandId(item->CommandId());
    copy->SetTag(item->Tag());
    copy->SetToolbarImage(item->ToolbarImage());
    copy->SetSharedGlyph(item->SharedGlyph());
    copy->SetBreak(item->BreakKind());
    copy->SetVisible(item->Visible());
    menu->Add(copy);
    for (int32_t i = 0; i < item->GetCount(); ++i)
        CopyMenuItemInto(copy, item->GetItem(i));
}

int32_t TrackCombinedPopup(int32_t x, int32_t y, TPopupMenu* const* sources, int32_t count,
                           const TRect& exclusion)
{
    // Made anew for every showing and gone once the choice is known: the caller runs the command by
    // its id, and the copies answer to their originals' ids.
    TPopupMenu shared(nullptr);
    // Sources {A, null, B, null} shrink to three: the items of A, a separator, the items of B.
    while (count > 0 && !sources[count - 1])
        --count;
    for (int32_t i = 0; i < count; ++i) {
        TPopupMenu* source = sources[i];
        if (!source) {
            shared.AddSeparator();
            continue;
        }
        // Runs before the copying, so items the handler adds or changes are in the copy.
        if (source->OnBeforePopup)
            source->OnBeforePopup(source);
        for (int32_t k = 0; k < source->Items()->GetCount(); ++k)
            CopyMenuItemInto(shared.Items(), source->Items()->GetItem(k));
    }
    MenuHooks().RefreshCommandStates();
    if (shared.Items()->GetCount() == 0)
        return 0;
    TTpmParams params{exclusion};
    // TPM_RETURNCMD makes the call return the chosen id, or 0 for no choice, instead of sending
    // WM_COMMAND. The number is fetched before `shared` and its menus are destroyed.
    return TrackPopupMenuEx(shared.GetHandle(), TPM_VERTICAL | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y,
                            PopupList().Window(), &params);
}

} // namespace platform
