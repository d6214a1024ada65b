// Drag and drop through Qt's drag and drop events and QDrag.

#include "host/dnd/DragDrop.h"

#include "host/qt/QtApp.h"
#include "host/window/QtWindowInternal.h"
#include "host/window/WindowInternal.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <map>

namespace host {

TDropTarget::~TDropTarget() = default;

namespace {

uint32_t EffectsOf(Qt::DropActions actions)
{
    uint32_t effects = DropEffect::None;
    if (actions & Qt::CopyAction)
        effects |= DropEffect::Copy;
    if (actions & Qt::MoveAction)
        effects |= DropEffect::Move;
    if (actions & Qt::LinkAction)
        effects |= DropEffect::Link;
    return effects;
}

Qt::DropAction ActionOf(uint32_t effect)
{
    if (effect & DropEffect::Move)
        return Qt::MoveAction;
    if (effect & DropEffect::Copy)
        return Qt::CopyAction;
    if (effect & DropEffect::Link)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

std::vector<TClipboardItem> ItemsOf(const QMimeData* data)
{
    std::vector<TClipboardItem> items;
    if (!data)
        return items;
    for (const QString& format : data->formats()) {
        const QByteArray bytes = data->data(format);
        if (size_t(bytes.size()) <= MaxClipboardItemBytes)
            items.push_back({format.toStdString(), std::string(bytes.constData(), size_t(bytes.size()))});
    }
    return items;
}

uint32_t KeysOf(Qt::KeyboardModifiers modifiers)
{
    uint32_t keys = 0;
    if (modifiers & Qt::ShiftModifier)
        keys |= 0x0004; // MK_SHIFT
    if (modifiers & Qt::ControlModifier)
        keys |= 0x0008; // MK_CONTROL
    return keys;
}

/// Hands a widget's drag and drop events to its window's target.
class TDropFilter final : public QObject {
public:
    explicit TDropFilter(TDropTarget* target) : m_target(target) {}
    void SetTarget(TDropTarget* target) { m_target = target; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            const QPoint screen = QCursor::pos();
            const uint32_t effect =
                m_target->DragEnter(ItemsOf(drag->mimeData()), {screen.x(), screen.y()},
                                    KeysOf(drag->modifiers()), EffectsOf(drag->possibleActions()));
            Answer(drag, effect);
            return true;
        }
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const QPoint screen = QCursor::pos();
            Answer(drag, m_target->DragOver({screen.x(), screen.y()}, KeysOf(drag->modifiers()),
                                            EffectsOf(drag->possibleActions())));
            return true;
        }
        case QEvent::DragLeave:
            m_target->DragLeave();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QPoint screen = QCursor::pos();
            Answer(drop, m_target->Drop(ItemsOf(drop->mimeData()), {screen.x(), screen.y()},
                                        KeysOf(drop->modifiers()), EffectsOf(drop->possibleActions())));
            return true;
        }
        default:
            return false;
        }
    }

private:
    static void Answer(QDropEvent* event, uint32_t effect)
    {
        if (effect == DropEffect::None) {
            event->ignore();
            return;
        }
        event->setDropAction(ActionOf(effect));
        event->accept();
    }

    TDropTarget* m_target;
};

std::map<uint32_t, QPointer<TDropFilter>>& Filters()
{
    static std::map<uint32_t, QPointer<TDropFilter>> filters;
    return filters;
}

} // namespace

bool RegisterDropTarget(THwnd window, TDropTarget* target)
{
    TWindowRecord* record = FindWindowRecord(window);
    if (!record || !record->Widget)
        return false;
    QWidget* widgets[] = {record->Widget, record->Widget->Client()};
    auto& filters = Filters();
    QPointer<TDropFilter>& filter = filters[uint32_t(window)];
    if (!target) {
        for (QWidget* widget : widgets)
            if (widget) {
                widget->setAcceptDrops(false);
                if (filter)
                    widget->removeEventFilter(filter);
            }
        delete filter.data();
        filters.erase(uint32_t(window));
        return true;
    }
    if (!filter)
        filter = new TDropFilter(target);
    filter->SetTarget(target);
    for (QWidget* widget : widgets)
        if (widget) {
            widget->setAcceptDrops(true);
            widget->installEventFilter(filter);
        }
    return true;
}

uint32_t DoDragDrop(const std::vector<TClipboardItem>& items, uint32_t allowed)
{
    EnsureGuiApplication();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return DropEffect::None;
    auto* data = new QMimeData;
    for (const TClipboardItem& item : items)
        data->setData(QString::fromStdString(item.MimeType),
                      QByteArray(item.Data.data(), qsizetype(item.Data.size())));
    QObject owner;
    auto* drag = new QDrag(&owner);
    drag->setMimeData(data);
    Qt::DropActions actions;
    if (allowed & DropEffect::Copy)
        actions |= Qt::CopyAction;
    if (allowed & DropEffect::Move)
        actions |= Qt::MoveAction;
    if (allowed & DropEffect::Link)
        actions |= Qt::LinkAction;
    return EffectsOf(drag->exec(actions));
}

} // namespace host
