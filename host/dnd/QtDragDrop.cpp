// Drag and drop on Qt: drop targets served by an application-wide filter of Qt's drag events, and
// drags out through QDrag with data made when a target asks for it.

#include "host/dnd/DragDrop.h"

#include "host/window/QtWindowInternal.h"
#include "host/window/WindowInternal.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QWidget>

#include <unistd.h>

#include <map>

namespace host {

TDropData::~TDropData() = default;
TDropTarget::~TDropTarget() = default;
TDragSourceData::~TDragSourceData() = default;

namespace {

// The map is never freed, so it can still be used while other static objects are destroyed at
// exit. It does not own the targets: a target must be unregistered with nullptr before it goes
// away.
std::map<THwnd, TDropTarget*>& Targets()
{
    static auto* targets = new std::map<THwnd, TDropTarget*>;
    return *targets;
}

/// The registered window of a widget and its target: the widget's own window or the nearest
/// window above it that takes drops.
TDropTarget* TargetOf(QObject* object, THwnd& hwnd)
{
    // Qt may send the event to an inner widget that is no window of the host, so the search first
    // climbs Qt's parents to the nearest one that has a handle.
    for (QObject* o = object; o; o = o->parent()) {
        hwnd = HwndOfWidget(o);
        if (hwnd == NullHwnd)
            continue;
        // From there it follows the window records, and only from child windows to their parents:
        // a top-level window is the last one tried. For a button in a panel in a frame, with just
        // the panel registered, the result is the panel's target and `hwnd` is the panel.
        for (THwnd h = hwnd; h != NullHwnd;) {
            if (auto it = Targets().find(h); it != Targets().end()) {
                hwnd = h;
                return it->second;
            }
            TWindowRecord* record = FindWindowRecord(h);
            h = record && record->IsChild() ? record->Parent : NullHwnd;
        }
        // `hwnd` now holds the widget's own window, which has no target; it names a registered
        // window only when a target is returned.
        return nullptr;
    }
    return nullptr;
}

uint32_t KeyStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    uint32_t keys = 0;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    return keys;
}

uint32_t EffectsOf(Qt::DropActions actions)
{
    uint32_t effects = 0;
    if (actions & Qt::CopyAction)
        effects |= DropEffect::Copy;
    if (actions & Qt::MoveAction)
        effects |= DropEffect::Move;
    if (actions & Qt::LinkAction)
        effects |= DropEffect::Link;
    return effects;
}

// Qt carries out one action, so of several bits one wins, in the order move, copy, link: Copy |
// Link (5) gives CopyAction. No known bit gives IgnoreAction.
Qt::DropAction ActionOf(uint32_t effect)
{
    return effect & DropEffect::Move   ? Qt::MoveAction
           : effect & DropEffect::Copy ? Qt::CopyAction
           : effect & DropEffect::Link ? Qt::LinkAction
                                       : Qt::IgnoreAction;
}

TDragInfo InfoOf(QWidget* widget, const QDropEvent* event)
{
    TDragInfo info;
    if (const QMimeData* mime = event->mimeData())
        for (const QString& format : mime->formats())
            info.Types.push_back(format.toStdString());
    info.KeyState = KeyStateOf(event->modifiers(), event->buttons());
    info.Allowed = EffectsOf(event->possibleActions());
    // Qt gives the position relative to the widget that got the event, while targets expect screen
    // coordinates.
    const QPoint global = widget->mapToGlobal(event->position().toPoint());
    info.Point = {global.x(), global.y()};
    // Qt names a source only for a drag begun in this application; for one from another program it
    // is null.
    info.FromThisProgram = event->source() != nullptr;
    return info;
}

/// The data of a drop: Qt's data object, read at the drop.
class TQtDropData final : public TDropData {
public:
    // Borrows the event's data object, so it must not be used after the Drop call it is made for.
    explicit TQtDropData(const QMimeData* mime) : m_mime(mime) {}
    std::vector<std::string> Types() const override
    {
        std::vector<std::string> types;
        if (m_mime)
            for (const QString& format : m_mime->formats())
                types.push_back(format.toStdString());
        return types;
    }
    bool Read(std::string_view type, size_t limit, std::string& out) override
    {
        // Cleared first, so each false answer leaves `out` empty. Data of exactly `limit` bytes
        // are still accepted.
        out.clear();
        const QString format = QString::fromUtf8(type.data(), qsizetype(type.size()));
        if (!m_mime || !m_mime->hasFormat(format))
            return false;
        const QByteArray bytes = m_mime->data(format);
        if (size_t(bytes.size()) > limit)
            return false;
        out.assign(bytes.constData(), size_t(bytes.size()));
        return true;
    }

private:
    const QMimeData* m_mime;
};

/// Qt's drag events of registered windows go to their targets.
class TDropFilter final : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            // A window registered before its widget was made takes drops once it shows.
            THwnd hwnd = NullHwnd;
            if (auto* widget = qobject_cast<QWidget*>(object); widget && !widget->acceptDrops() &&
                                                               HwndOfWidget(object) != NullHwnd &&
                                                               TargetOf(object, hwnd))
                widget->setAcceptDrops(true);
            // The filter only looks on here: the widget must still get its Show event.
            return false;
        }
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave &&
            type != QEvent::Drop)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        THwnd hwnd = NullHwnd;
        TDropTarget* target = widget ? TargetOf(object, hwnd) : nullptr;
        // Drags over widgets without a target are left to Qt's own handling.
        if (!target)
            return false;
        // Has to come before the cast below: QDragLeaveEvent does not derive from QDropEvent and
        // carries neither data nor position.
        if (type == QEvent::DragLeave) {
            target->DragLeave();
            event->accept();
            return true;
        }
        auto* drop = static_cast<QDropEvent*>(event);
        const TDragInfo info = InfoOf(widget, drop);
        uint32_t effect = DropEffect::None;
        if (type == QEvent::DragEnter)
            effect = target->DragEnter(info);
        else if (type == QEvent::DragMove)
            effect = target->DragOver(info);
        else {
            TQtDropData data(drop->mimeData());
            effect = target->Drop(info, data);
        }
        if (effect == DropEffect::None) {
            drop->ignore();
        } else {
            // The target's choice replaces the action Qt proposed, and this is what the source of
            // the drag gets as the result. Accepting alone would keep the proposed one.
            drop->setDropAction(ActionOf(effect));
            drop->accept();
        }
        // The event ends here, so the widget's own drag handlers do not see it as well.
        return true;
    }
};

// Before the application object exists this does nothing and leaves `installed` false, so a later
// registration tries again. A single filter then serves all windows until the program ends.
void InstallDropFilter()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(new TDropFilter);
}

/// The data of a drag out, made when a target asks for a type.
class TSourceMimeData final : public QMimeData {
public:
    // The types are asked for once and kept, so the list stays the same during the drag and after
    // it. The program's own marker comes last.
    explicit TSourceMimeData(TDragSourceData& data) : m_data(&data)
    {
        for (const std::string& type : data.Types())
            m_formats << QString::fromStdString(type);
        m_formats << QString::fromUtf8(OwnDragMime);
    }
    QStringList formats() const override { return m_formats; }
    bool hasFormat(const QString& mimeType) const override { return m_formats.contains(mimeType); }
    /// The drag ended: the target may still read the data (it does so after the drop), so every
    /// type is made now, while the source still holds it.
    void Detach()
    {
        if (m_data)
            for (auto& [type, bytes] : SnapshotDragData(*m_data))
                m_made.insert(QString::fromStdString(type),
                              QByteArray(bytes.data(), qsizetype(bytes.size())));
        // From now on retrieveData answers from m_made. A second call finds null here and changes
        // nothing.
        m_data = nullptr;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        // The marker holds the process id as decimal text and needs no source, so it can be read
        // after Detach too.
        if (mimeType == QString::fromUtf8(OwnDragMime))
            return QByteArray::number(qlonglong(getpid()));
        if (!m_formats.contains(mimeType))
            return {};
        // After Detach, a type that could not be made is still listed but gives empty bytes.
        if (!m_data)
            return m_made.value(mimeType);
        std::string bytes;
        if (!m_data->Render(mimeType.toStdString(), bytes))
            return {};
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }

private:
    // Not owned, and null once the drag has ended. The source must outlive the drag up to Detach,
    // since each request before it calls Render.
    TDragSourceData* m_data;
    QStringList m_formats;
    QHash<QString, QByteArray> m_made;
};

} // namespace

bool RegisterDropTarget(THwnd hwnd, TDropTarget* target)
{
    InstallDropFilter();
    if (!target) {
        // The widgets keep accepting drops in Qt's sense, but with no entry in the map the filter
        // finds no target for this window.
        Targets().erase(hwnd);
        return true;
    }
    // A second registration of the same window replaces the first.
    Targets()[hwnd] = target;
    // Both the outer widget and its client area are marked, since Qt offers drags only to widgets
    // that accept drops. Without a widget yet, the filter does this when it is shown.
    if (TWindowRecord* record = FindWindowRecord(hwnd); record && record->Widget) {
        record->Widget->setAcceptDrops(true);
        if (QWidget* client = record->Widget->Client())
            client->setAcceptDrops(true);
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> SnapshotDragData(TDragSourceData& data)
{
    std::vector<std::pair<std::string, std::string>> made;
    for (const std::string& type : data.Types()) {
        std::string bytes;
        if (data.Render(type, bytes))
            made.emplace_back(type, std::move(bytes));
    }
    return made;
}

// The first effect in the order move, copy, link: 5 (Copy | Link) gives 1, 4 gives 4. The last
// step masks with Link, so a value with none of the three bits gives None.
uint32_t DefaultDragEffect(uint32_t allowed)
{
    return allowed & DropEffect::Move   ? DropEffect::Move
           : allowed & DropEffect::Copy ? DropEffect::Copy
                                        : allowed & DropEffect::Link;
}

TDropTarget* DropTargetOf(THwnd hwnd)
{
    auto it = Targets().find(hwnd);
    return it == Targets().end() ? nullptr : it->second;
}

uint32_t DoDragDrop(THwnd source, TDragSourceData& data, uint32_t allowed)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return DropEffect::None;
    TWindowRecord* record = FindWindowRecord(source);
    if (!record || !record->Widget)
        return DropEffect::None;
    // The drag starts from the client area when the window has one, else from the outer widget.
    QWidget* widget = record->Widget->Client() ? record->Widget->Client() : record->Widget;
    auto* drag = new QDrag(widget);
    auto* mime = new TSourceMimeData(data);
    // The drag takes ownership of the data object, so it is not deleted here; the pointer is kept
    // for Detach.
    drag->setMimeData(mime);
    Qt::DropActions actions;
    if (allowed & DropEffect::Copy)
        actions |= Qt::CopyAction;
    if (allowed & DropEffect::Move)
        actions |= Qt::MoveAction;
    if (allowed & DropEffect::Link)
        actions |= Qt::LinkAction;
    // Without a key held the drag moves when it may, as a drag of a selection does.
    const Qt::DropAction result = drag->exec(actions, ActionOf(DefaultDragEffect(allowed)));
    // Qt frees the drag later, and the target reads the data after the drop: the data object keeps
    // what it offers and never calls back into a source that may have changed.
    mime->Detach();
    // An ignored or cancelled drag falls through to None. Nothing is removed from the source after
    // a move: that is left to the caller, who learns of it from this result.
    return result == Qt::MoveAction   ? DropEffect::Move
           : result == Qt::CopyAction ? DropEffect::Copy
           : result == Qt::LinkAction ? DropEffect::Link
                                      : DropEffect::None;
}

} // namespace host
