// What assistive technology sees of the program's windows: one accessible object per window, whose
// role, name, value and state the window itself gives (WM_GETOBJECT), with its child windows, its Qt
// control and the parts it lists without windows of their own (list items, windowless buttons).

#include "host/window/QtStdInternal.h"

#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace host {

// Maps the program's windows onto Qt's accessibility tree. HostAccessibleFactory makes a
// TWindowAccessible for a live host widget, and that object asks its window for a description or a
// part list by a synchronous WM_GETOBJECT message whenever Qt queries it. Calls that walk the tree
// first run Refresh, which rebuilds the cached child windows and parts; parts then answer from the
// data stored in them. A window holding a Qt control leaves role and text to that control, to
// which it passes its name. NotifyAccessibleChange and RefreshAccessibleName push changes the
// other way, and only while accessibility is active.
static QAccessible::Role QtRoleOf(TAccRole role)
{
    switch (role) {
    case TAccRole::Window:
        return QAccessible::Window;
    case TAccRole::Dialog:
        return QAccessible::Dialog;
    case TAccRole::Pane:
        return QAccessible::Pane;
    case TAccRole::Grouping:
        return QAccessible::Grouping;
    case TAccRole::StaticText:
        return QAccessible::StaticText;
    case TAccRole::PushButton:
        return QAccessible::Button;
    case TAccRole::CheckBox:
        return QAccessible::CheckBox;
    case TAccRole::RadioButton:
        return QAccessible::RadioButton;
    case TAccRole::EditableText:
        return QAccessible::EditableText;
    case TAccRole::List:
        return QAccessible::List;
    case TAccRole::ListItem:
        return QAccessible::ListItem;
    case TAccRole::ComboBox:
        return QAccessible::ComboBox;
    case TAccRole::ScrollBar:
        return QAccessible::ScrollBar;
    case TAccRole::Slider:
        return QAccessible::Slider;
    case TAccRole::ProgressBar:
        return QAccessible::ProgressBar;
    case TAccRole::PageTabList:
        return QAccessible::PageTabList;
    case TAccRole::PageTab:
        return QAccessible::PageTab;
    case TAccRole::SpinBox:
        return QAccessible::SpinBox;
    case TAccRole::Graphic:
        return QAccessible::Graphic;
    case TAccRole::Separator:
        return QAccessible::Separator;
    case TAccRole::ToolTip:
        return QAccessible::ToolTip;
    case TAccRole::HotkeyField:
        return QAccessible::HotkeyField;
    case TAccRole::Tree:
        return QAccessible::Tree;
    case TAccRole::TreeItem:
        return QAccessible::TreeItem;
    default:
        // A role with no case above is still exposed, as a plain client area.
        return QAccessible::Client;
    }
}

// Some Qt flags are implied by others, so a window need not report both: Checked alone yields
// checked and checkable, and Collapsed alone yields collapsed and expandable.
static QAccessible::State QtStateOf(uint32_t bits)
{
    QAccessible::State state;
    state.checked = (bits & accstate::Checked) != 0;
    state.checkStateMixed = (bits & accstate::Mixed) != 0;
    state.checkable = (bits & (accstate::Checkable | accstate::Checked | accstate::Mixed)) != 0;
    state.pressed = (bits & accstate::Pressed) != 0;
    state.selected = (bits & accstate::Selected) != 0;
    state.selectable = (bits & accstate::Selectable) != 0;
    state.focused = (bits & accstate::Focused) != 0;
    state.focusable = (bits & (accstate::Focusable | accstate::Focused)) != 0;
    state.readOnly = (bits & accstate::ReadOnly) != 0;
    state.disabled = (bits & accstate::Unavailable) != 0;
    state.invisible = (bits & accstate::Invisible) != 0;
    // Invisible sets two Qt flags, since an item that is not shown is not on the screen either.
    state.offscreen = (bits & accstate::Invisible) != 0;
    state.defaultButton = (bits & accstate::DefaultButton) != 0;
    state.expanded = (bits & accstate::Expanded) != 0;
    state.collapsed = (bits & accstate::Collapsed) != 0;
    state.expandable = (bits & (accstate::Expanded | accstate::Collapsed)) != 0;
    state.multiSelectable = (bits & accstate::MultiSelectable) != 0;
    state.passwordEdit = (bits & accstate::Protected) != 0;
    return state;
}

static QString QtText(const std::u16string& text)
{
    // The length is passed explicitly, so the text is not cut at an embedded null; the QString
    // holds its own copy.
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The window fills the item through the pointer in lParam while SendMessage runs, so the local
// must only live until the call returns. A window that leaves it untouched yields a default item.
static TAccItem Describe(THwnd hwnd)
{
    TAccItem item;
    try {
        SendMessage(hwnd, WM_GETOBJECT, AccDescribe, reinterpret_cast<TLParam>(&item));
    } catch (...) {
        // The callers are mostly Qt callbacks, which an exception must not cross. It is reported
        // here and the item goes back as far as it was filled.
        ReportUnhandledException(std::current_exception());
    }
    return item;
}

// Works as Describe does, but the window appends to a list. An empty list means that the window
// names no parts.
static std::vector<TAccItem> PartsOf(THwnd hwnd)
{
    std::vector<TAccItem> parts;
    try {
        SendMessage(hwnd, WM_GETOBJECT, AccParts, reinterpret_cast<TLParam>(&parts));
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    return parts;
}

/// Gives a window's Qt control the name its window gives (a label's caption, for instance).
static void RefreshControlName(THwnd hwnd, QWidget* control)
{
    if (!control)
        return;
    const QString name = QtText(Describe(hwnd).Name);
    // An empty name leaves the control's own name alone. The comparison matters because Refresh
    // comes here on each query, and an unchanged name should not be set again.
    if (!name.isEmpty() && control->accessibleName() != name)
        control->setAccessibleName(name);
}

namespace {

class TWindowAccessible;

/// A part of a window without a window of its own.
class TPartAccessible final : public QAccessibleInterface {
public:
    // The owner is held by a plain pointer. This relies on the owner dropping its parts in its
    // destructor, so that none outlives it.
    TPartAccessible(TWindowAccessible* owner, size_t index) : m_owner(owner), m_index(index) {}
    bool isValid() const override;
    // No QObject stands behind a part, so Qt knows it only by the id that Refresh gets when
    // registering it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // What the window said of this part at the owner's last Refresh. Text, role, state and
    // rectangle are read from here without asking the window again.
    TAccItem Item;
    TWindowAccessible* m_owner;
    size_t m_index;
};

class TWindowAccessible final : public QAccessibleInterface {
public:
    explicit TWindowAccessible(THostWidget* widget) : m_widget(widget), m_hwnd(widget->Hwnd()) {}
    ~TWindowAccessible() override { DropParts(0); }

    // The widget may be destroyed, be marked dead or have lost its window handle at different
    // moments, so all three are checked.
    bool isValid() const override { return m_widget && !m_widget->Dead && IsWindow(m_hwnd); }
    QObject* object() const override { return m_widget.data(); }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override
    {
        Refresh();
        // A part that reports the focus wins over the control.
        for (const auto& part : m_parts)
            if (part->Item.State & accstate::Focused)
                return part.get();
        // Focus is compared by window handle: the control counts as focused when the window around
        // it has the focus.
        if (QWidget* control = Control(); control && GetFocus() == m_hwnd)
            return QAccessible::queryAccessibleInterface(control);
        return nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Walks backwards, so where rectangles overlap a part is found before a child window, and
        // the control comes last. Both childCount and child refresh the lists, so child may return
        // null if they shrink during the walk.
        for (int i = childCount(); i-- > 0;) {
            QAccessibleInterface* c = child(i);
            if (c && c->rect().contains(x, y))
                return c;
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        if (!m_widget)
            return nullptr;
        // A child window hangs under its parent's widget. Other windows, and children whose parent
        // has no widget, hang under the application object.
        if (TWindowRecord* window = FindWindowRecord(m_hwnd); window && window->IsChild())
            if (TWindowRecord* parentWindow = FindWindowRecord(window->Parent);
                parentWindow && parentWindow->Widget)
                return QAccessible::queryAccessibleInterface(parentWindow->Widget);
        return QAccessible::queryAccessibleInterface(qApp);
    }
    QAccessibleInterface* child(int index) const override
    {
        Refresh();
        if (index < 0)
            return nullptr;
        // Indexes run over the control, then the child windows, then the parts. With a control,
        // two child windows and three parts, index 4 becomes 3 after the control and 1 after the
        // windows, which is the second part. childCount must count in the same way.
        size_t i = size_t(index);
        if (QWidget* control = Control()) {
            if (i == 0)
                return QAccessible::queryAccessibleInterface(control);
            --i;
        }
        if (i < m_children.size()) {
            TWindowRecord* window = FindWindowRecord(m_children[i]);
            return window && window->Widget ? QAccessible::queryAccessibleInterface(window->Widget) : nullptr;
        }
        i -= m_children.size();
        // The pointer stays good only until a later Refresh drops that part.
        return i < m_parts.size() ? m_parts[i].get() : nullptr;
    }
    int childCount() const override
    {
        Refresh();
        return int((Control() ? 1 : 0) + m_children.size() + m_parts.size());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares by address, which works because Qt keeps one interface per object and Refresh
        // reuses the part objects.
        for (int i = 0, n = childCount(); i < n; ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        // The control already carries the window's name, so the frame around it stays silent.
        if (Control())
            return {};
        const TAccItem item = Describe(m_hwnd);
        switch (t) {
        case QAccessible::Name:
            return QtText(item.Name);
        case QAccessible::Value:
            return QtText(item.Value);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!m_widget)
            return {};
        return QRect(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
    }
    QAccessible::Role role() const override
    {
        // A window that shows a Qt control is only its frame: the control speaks for it.
        if (Control())
            return QAccessible::Client;
        return QtRoleOf(Describe(m_hwnd).Role);
    }
    QAccessible::State state() const override
    {
        if (Control()) {
            QAccessible::State state;
            state.invisible = !IsWindowVisible(m_hwnd);
            return state;
        }
        return QtStateOf(Describe(m_hwnd).State);
    }

    /// Client coordinates of the window to the screen.
    QRect ToScreen(const TRect& r) const
    {
        // Shifts by the screen position of the client origin: a left edge of 10 in a window whose
        // client area starts at 200 gives 210. Width and height are unchanged.
        TPoint origin{0, 0};
        ClientToScreen(m_hwnd, origin);
        return QRect(r.Left + origin.X, r.Top + origin.Y, r.Width(), r.Height());
    }

private:
    QWidget* Control() const
    {
        if (!m_widget || m_widget->Dead)
            return nullptr;
        return m_widget->ReplayTarget;
    }
    // Const because Qt's query methods are, yet it updates the cached lists, hence the const_cast.
    // For an invalid window the lists stay as they were.
    void Refresh() const
    {
        if (!isValid())
            return;
        auto* self = const_cast<TWindowAccessible*>(this);
        RefreshControlName(m_hwnd, Control());
        self->m_children.clear();
        if (TWindowRecord* window = FindWindowRecord(m_hwnd)) {
            // Stored in reverse, so childAt, walking backwards, tests the first entry of Children
            // first. Windows without a widget are left out, as there is nothing to query for them.
            for (auto it = window->Children.rbegin(); it != window->Children.rend(); ++it)
                if (TWindowRecord* c = FindWindowRecord(*it); c && c->Widget)
                    self->m_children.push_back(*it);
        }
        std::vector<TAccItem> parts = PartsOf(m_hwnd);
        // Only the surplus is dropped; the remaining objects are refilled below and keep their
        // ids. Going from five parts to three drops the last two and overwrites the first three. A
        // part is thus identified by its position, not its content.
        self->DropParts(parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i >= m_parts.size()) {
                self->m_parts.push_back(std::make_unique<TPartAccessible>(self, i));
                // Each id is pushed right after its part, since DropParts pairs the two lists by
                // position.
                self->m_partIds.push_back(
                    QAccessible::registerAccessibleInterface(self->m_parts.back().get()));
            }
            m_parts[i]->Item = std::move(parts[i]);
        }
    }
    // Removes from the end, so the kept parts retain their indexes. The pointer must be released
    // before the registry deletes the object, or it would be freed twice.
    void DropParts(size_t keep)
    {
        while (m_parts.size() > keep) {
            // The registry owns what it registered: it frees the interface.
            m_parts.back().release();
            QAccessible::deleteAccessibleInterface(m_partIds.back());
            m_parts.pop_back();
            m_partIds.pop_back();
        }
    }

    // Becomes null by itself when Qt destroys the widget.
    QPointer<THostWidget> m_widget;
    THwnd m_hwnd;
    std::vector<THwnd> m_children;
    std::vector<std::unique_ptr<TPartAccessible>> m_parts;
    std::vector<QAccessible::Id> m_partIds;
};

// The part's methods are defined here because they need the complete TWindowAccessible.
bool TPartAccessible::isValid() const
{
    return m_owner && m_owner->isValid();
}
QWindow* TPartAccessible::window() const
{
    return m_owner ? m_owner->window() : nullptr;
}
QAccessibleInterface* TPartAccessible::parent() const
{
    return m_owner;
}
QString TPartAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return QtText(Item.Name);
    if (t == QAccessible::Value)
        return QtText(Item.Value);
    return {};
}
QRect TPartAccessible::rect() const
{
    return m_owner ? m_owner->ToScreen(Item.Rect) : QRect();
}
QAccessible::Role TPartAccessible::role() const
{
    return QtRoleOf(Item.Role);
}
QAccessible::State TPartAccessible::state() const
{
    return QtStateOf(Item.State);
}

} // namespace

// Returning null for other objects lets Qt try its other factories.
static QAccessibleInterface* HostAccessibleFactory(const QString&, QObject* object)
{
    if (auto* widget = dynamic_cast<THostWidget*>(object); widget && !widget->Dead)
        return new TWindowAccessible(widget);
    return nullptr;
}

void InstallAccessibleFactory()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&HostAccessibleFactory);
}

// Announces a possibly new name and a changed set of children. Qt then queries the window again,
// which brings in the new data.
void NotifyAccessibleChange(THwnd hwnd)
{
    if (!QAccessible::isActive())
        return;
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || !window->Widget)
        return;
    QAccessibleEvent nameChanged(window->Widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent reorder(window->Widget, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

// Raises no event of its own and does nothing for a window without a control, whose name is asked
// for afresh in text().
void RefreshAccessibleName(THwnd hwnd)
{
    if (!QAccessible::isActive())
        return;
    if (TWindowRecord* window = FindWindowRecord(hwnd);
        window && window->Widget && window->Widget->ReplayTarget)
        RefreshControlName(hwnd, window->Widget->ReplayTarget);
}

} // namespace host
