// The widgets that show the program's windows, and the window layer's calls into Qt.

#include "host/window/QtWindowInternal.h"
#include "host/window/MenuInternal.h"
#include "host/window/QtStdInternal.h"

#include "host/gdi/QtDibSection.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDibSection.h"
#include "host/qt/QtApp.h"
#include "host/window/Caret.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QFont>
#include <QIcon>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {

// Connects the window records to the Qt widgets that show them: a host widget for the frame and,
// inside it, a client widget for the content. The Backend functions push a record's place, state,
// styles, order and focus to its widget, and the host's events carry changes made by the desktop
// back into the record and on to the program as messages. The Applying flag marks changes made
// from this side, so that the events they cause are not taken for the user's. Messages can run
// program code that destroys windows, so records are looked up again after them, and a busy count
// keeps a widget alive until its own event is over. BackendStart has to run before windows are
// created.
static QColor WindowColorForQt(TColorRef color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

/// The offscreen platform has no window stacking and no pointer grabs (and says so on each call).
static bool DesktopStacksWindows()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

static std::vector<THostWidget*>& DeadWidgets()
{
    // Widgets of destroyed windows that were still inside an event. The list owns them until
    // PurgeDeadWidgets finds them idle.
    static auto* list = new std::vector<THostWidget*>();
    return *list;
}

void PurgeDeadWidgets()
{
    auto& dead = DeadWidgets();
    // Counting down lets an entry be erased without skipping another, as only entries already
    // visited move. The widget leaves the list before it is deleted, so the list never holds a
    // dangling pointer. Widgets still busy wait for a later call.
    for (size_t i = dead.size(); i-- > 0;) {
        if (dead[i]->Busy == 0) {
            THostWidget* widget = dead[i];
            dead.erase(dead.begin() + ptrdiff_t(i));
            delete widget;
        }
    }
}

// Marks the time during which Qt is inside an event of this widget. While Busy is above zero,
// BackendDestroy puts the deletion off. Entries nest: an event raised within another brings Busy
// to 2, and each destructor restores the wait flag that its own constructor found.
TDesktopEntry::TDesktopEntry(THostWidget* widget) : m_widget(widget), m_savedOwnWait(OwnWaitFlag())
{
    if (m_widget)
        ++m_widget->Busy;
    OwnWaitFlag() = false;
}

TDesktopEntry::~TDesktopEntry()
{
    // Deletes nothing even when the count falls to zero, because the caller is still running in
    // one of the widget's methods.
    if (m_widget)
        --m_widget->Busy;
    OwnWaitFlag() = m_savedOwnWait;
}

// Knows only host and client widgets; another widget, such as a scroll bar, gives NullHwnd without
// a search through its parents. `client` is written only when one of the two kinds is found. A
// dead widget no longer stands for a window.
THwnd HwndOfWidget(const QObject* object, bool* client)
{
    if (!object || !object->isWidgetType())
        return NullHwnd;
    if (auto* host = dynamic_cast<const THostWidget*>(object)) {
        if (client)
            *client = false;
        return host->Dead ? NullHwnd : host->Hwnd();
    }
    if (auto* clientWidget = dynamic_cast<const TClientWidget*>(object)) {
        if (client)
            *client = true;
        return clientWidget->Host()->Dead ? NullHwnd : clientWidget->Host()->Hwnd();
    }
    return NullHwnd;
}

// ---------------------------------------------------------------------------------------------
// The widgets

THostWidget::THostWidget(THwnd hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_hwnd(hwnd)
{
    // Keeps Qt from moving the focus on clicks or Tab. BackendSetKeyboardFocus can still give it
    // with setFocus, which the policy does not prevent.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // The host owns the client widget as its Qt child, so the two go together.
    m_client = new TClientWidget(this);
}

THostWidget::~THostWidget() = default;

TClientWidget::TClientWidget(THostWidget* host) : QWidget(host), m_host(host)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Promises Qt that paintEvent covers all of the region it is given. Nothing is erased
    // beforehand, so a part left out would show old pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAutoFillBackground(false);
}

bool TClientWidget::event(QEvent* event)
{
    // Qt passes ignored input on to the parent widget; the desktop never does that to a window.
    bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        event->accept();
        return true;
    default:
        return handled;
    }
}

// Lets the program draw into the window's back image, then copies the exposed parts to the screen.
void TClientWidget::paintEvent(QPaintEvent* event)
{
    TDesktopEntry entry(m_host);
    THwnd hwnd = m_host->Hwnd();
    // While this is set, BackendRefresh ignores requests, so drawing cannot ask for another paint
    // of the same widget again and again.
    m_host->InQtPaint = true;
    // Program code can throw from here, and an exception must not travel through Qt's event
    // handling.
    try {
        PaintNow(hwnd);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    m_host->InQtPaint = false;
    // Looked up only now, because PaintNow may have destroyed the window; the host is still there
    // thanks to the entry above.
    TWindowRecord* window = FindWindowRecord(hwnd);
    QPainter painter(this);
    if (!window || !window->Back || window->Back->IsEmpty()) {
        // A window hidden under its children is asked only for the parts their frames leave: its
        // bounding box would be the whole window.
        const QColor color = WindowColorForQt(GetSysColor(syscolor::Window));
        for (const QRect& r : event->region())
            painter.fillRect(r, color);
        return;
    }
    const QImage& image = window->Back->Impl().Image;
    // Under the event's clip of many rectangles Qt copies through its general span functions,
    // handing tall areas to its thread pool and waiting for them; clipped to the one rectangle
    // copied, it copies row by row.
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        // Source and target are the same rectangle, as the back image uses the client widget's
        // coordinates.
        painter.drawImage(r, image, r);
    }
}

/// A shown top-level window with a caption keeps the frame the window manager drew around it on the
/// work area: the frame's widths are known only once the manager has framed the window, so the
/// program's own placement may leave a border (a dialog placed low, under the caret or at the main
/// window's bottom) off the screen. The window moves, never shrinks; `attempts` waits for the frame.
static void KeepFrameOnWorkArea(const QPointer<THostWidget>& widget, int32_t attempts)
{
    if (!widget || widget->Dead || !widget->isWindow() || !widget->isVisible() ||
        (widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const TWindowRecord* window = FindWindowRecord(widget->Hwnd());
    if (!window || window->Embedded || (window->Style & WS_CAPTION) != WS_CAPTION)
        return;
    const QRect frame = widget->frameGeometry(), client = widget->geometry();
    // Equal rectangles mean there is no frame yet. The check is repeated every 100 ms, and with
    // the 20 attempts given at the first show it stops after about two seconds.
    if (frame == client) {
        if (attempts > 0)
            QTimer::singleShot(100, widget,
                               [widget, attempts] { KeepFrameOnWorkArea(widget, attempts - 1); });
        return;
    }
    QScreen* screen = widget->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    int32_t dx = 0, dy = 0;
    // The right edge is corrected first and the left edge after it, so the left one wins when the
    // frame is too wide. On an area from 0 to 1920, a frame 200 wide at 1800 moves by -80; one
    // 2000 wide at 100 would get -180, which the next test changes to -100, so that it starts at
    // 0. Height works the same way.
    if (frame.x() + frame.width() > area.x() + area.width())
        dx = area.x() + area.width() - frame.x() - frame.width();
    if (frame.x() + dx < area.x())
        dx = area.x() - frame.x();
    if (frame.y() + frame.height() > area.y() + area.height())
        dy = area.y() + area.height() - frame.y() - frame.height();
    if (frame.y() + dy < area.y())
        dy = area.y() - frame.y();
    // For a top-level widget move() places the frame, not the content. Applying is not set here,
    // so moveEvent writes the new place into the record.
    if (dx != 0 || dy != 0)
        widget->move(frame.x() + dx, frame.y() + dy);
}

bool THostWidget::event(QEvent* event)
{
    // Keeps the widget alive if the handling of the event destroys the window.
    TDesktopEntry entry(this);
    bool handled = QWidget::event(event);
    // Without a display there is no window manager, and no frame to wait for.
    if (event->type() == QEvent::Show && isWindow() && QGuiApplication::platformName() != u"offscreen")
        QTimer::singleShot(0, this,
                           [widget = QPointer<THostWidget>(this)] { KeepFrameOnWorkArea(widget, 20); });
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        event->accept();
        return true;
    default:
        return handled;
    }
}

// Tells the input method where the caret is and which font to use. The font applies once a family
// has been set; otherwise Qt's own answer stands.
QVariant THostWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImFont:
        if (!ImeFontFamily.empty()) {
            QFont font(QString::fromUtf16(ImeFontFamily.data(), qsizetype(ImeFontFamily.size())));
            if (ImeFontPixels > 0)
                font.setPixelSize(ImeFontPixels);
            return font;
        }
        return QWidget::inputMethodQuery(query);
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
        THwnd owner{};
        TRect caret;
        // A caret in another window, or none at all, gives an empty rectangle.
        if (!CaretRectangle(owner, caret) || owner != m_hwnd)
            return QRect();
        // The caret is in client coordinates and the answer in the host's: with the client at (2,
        // 24), a caret at left 10 is reported at 12.
        const QPoint origin = m_client ? m_client->pos() : QPoint();
        return QRect(origin.x() + caret.Left, origin.y() + caret.Top, caret.Width(), caret.Height());
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void BackendCaretMoved(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    // The input method follows the focused widget, so a caret moved in another window is not
    // reported.
    if (window && window->Widget && window->Widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

bool QueryInputMethodCursor(THwnd hwnd, TRect& rect)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || !window->Widget)
        return false;
    // As the platform's input context asks: a query event sent to the widget.
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(window->Widget, &query);
    const QRect r = query.value(Qt::ImCursorRectangle).toRect();
    // An empty rectangle is how inputMethodQuery says that the caret is not in this window.
    if (!query.value(Qt::ImEnabled).toBool() || r.isNull())
        return false;
    // Undoes the shift made by inputMethodQuery, so the caller gets client coordinates back.
    const QPoint origin = window->Widget->Client()->pos();
    rect = {r.x() - origin.x(), r.y() - origin.y(), r.x() - origin.x() + r.width(),
            r.y() - origin.y() + r.height()};
    return true;
}

// Draws what lies outside the client area: the corner between the scroll bars, the menu bar of a
// top-level window and the borders of a child window. A top-level window draws no border here, as
// the window manager frames it.
void THostWidget::paintEvent(QPaintEvent*)
{
    TWindowRecord* window = FindWindowRecord(m_hwnd);
    if (!window)
        return;
    QPainter painter(this);
    const TRect& in = window->Insets;
    const int w = width(), h = height();
    const QColor face = WindowColorForQt(GetSysColor(syscolor::BtnFace));
    // The corner between two scroll bars.
    if ((window->Style & WS_VSCROLL) && (window->Style & WS_HSCROLL)) {
        // The corner starts where the client area ends. In a widget 300 wide with a right inset of
        // 19 and a bar 17 thick, it covers 281 to 298 and leaves the last 2 pixels to the border.
        int32_t vw = ScrollBarThickness(SB_VERT), hh = ScrollBarThickness(SB_HORZ);
        painter.fillRect(QRect(w - in.Right, h - in.Bottom, vw, hh), face);
    }
    if (!window->IsChild()) {
        if (window->Menu != 0 && in.Top > 0) {
            if (!window->MenuBarImage || window->MenuBarImage->Width() != w ||
                window->MenuBarImage->Height() != in.Top) {
                // The bar follows the window's width: it is laid out and drawn again first.
                InQtPaint = true;
                try {
                    PaintMenuBar(m_hwnd);
                } catch (...) {
                    ReportUnhandledException(std::current_exception());
                }
                InQtPaint = false;
                // Painting the menu bar may destroy the window. `in` refers into the old record,
                // so it must not be used after this call.
                window = FindWindowRecord(m_hwnd);
            }
            if (window && window->MenuBarImage)
                painter.drawImage(0, 0, window->MenuBarImage->Impl().Image);
        }
        return;
    }
    const QColor shadow = WindowColorForQt(GetSysColor(syscolor::BtnShadow));
    const QColor light = WindowColorForQt(GetSysColor(syscolor::BtnHighlight));
    const QColor dark = WindowColorForQt(GetSysColor(21)); // the 3D dark shadow
    const QColor frame = WindowColorForQt(GetSysColor(6)); // the window frame
    int inset = 0;
    // Draws a ring one pixel wide and moves the inset inwards, so the calls below go from the
    // outermost ring to the innermost. The bottom and right lines come last and take the corners
    // they share with the others.
    auto edge = [&](const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(QRect(inset, inset, w - 2 * inset, 1), topLeft);
        painter.fillRect(QRect(inset, inset, 1, h - 2 * inset), topLeft);
        painter.fillRect(QRect(inset, h - inset - 1, w - 2 * inset, 1), bottomRight);
        painter.fillRect(QRect(w - inset - 1, inset, 1, h - 2 * inset), bottomRight);
        ++inset;
    };
    if (window->ExStyle & WS_EX_CLIENTEDGE) {
        edge(shadow, light);
        edge(dark, face);
    }
    if (window->ExStyle & WS_EX_STATICEDGE)
        edge(shadow, light);
    if (window->Style & WS_BORDER)
        edge(frame, frame);
}

// Takes a move made by the desktop into the record. Moves made by the window layer itself arrive
// with Applying set and are left out, as are those of child, embedded and minimised windows.
void THostWidget::moveEvent(QMoveEvent*)
{
    if (Applying || Dead || !isWindow())
        return;
    TDesktopEntry entry(this);
    TWindowRecord* window = FindWindowRecord(m_hwnd);
    if (!window || window->ShowState == TShowState::Minimized)
        return;
    // The window's place is where the desktop put it, in every state: a window manager puts a
    // maximised window's client area under its own title bar, not at the work area's top that the
    // window asked for, and every mapping between the screen and the window's client area starts
    // from this place.
    QRect g = geometry();
    // The record already has this place, so the program is not told again.
    if (g.x() == window->Rect.Left && g.y() == window->Rect.Top)
        return;
    const TRect oldRect = window->Rect, oldClient = window->ClientRect();
    window->Rect = {g.x(), g.y(), g.x() + window->Rect.Width(), g.y() + window->Rect.Height()};
    // Only the normal state updates the place to restore to; otherwise a maximised window would
    // come back at its maximised position.
    if (window->ShowState == TShowState::Normal)
        window->NormalRect = window->Rect;
    try {
        NotifyBoundsChanged(m_hwnd, oldRect, oldClient, SWP_NOZORDER | SWP_NOACTIVATE);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

// Takes a new size from the desktop. The record changes first, then the insets that depend on it,
// then the client widget and scroll bars, and the program is told last, when everything it may ask
// for is up to date.
void THostWidget::resizeEvent(QResizeEvent*)
{
    if (Applying || Dead || !isWindow())
        return;
    TDesktopEntry entry(this);
    TWindowRecord* window = FindWindowRecord(m_hwnd);
    if (!window)
        return;
    QRect g = geometry();
    if (g.width() == window->Rect.Width() && g.height() == window->Rect.Height())
        return;
    const TRect oldRect = window->Rect, oldClient = window->ClientRect();
    window->Rect = {window->Rect.Left, window->Rect.Top, window->Rect.Left + g.width(),
                    window->Rect.Top + g.height()};
    if (window->ShowState == TShowState::Normal)
        window->NormalRect = window->Rect;
    try {
        RecalcInsets(*window);
        // The recalculation can reach program code, so the window may be gone by now.
        if ((window = FindWindowRecord(m_hwnd)) == nullptr)
            return;
        FollowClientSize(*window);
        BackendApplyGeometry(*window);
        InvalidateRect(m_hwnd, nullptr, true);
        NotifyBoundsChanged(m_hwnd, oldRect, oldClient, SWP_NOZORDER | SWP_NOACTIVATE);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

void THostWidget::closeEvent(QCloseEvent* event)
{
    // The desktop's close button: the window decides through its system command.
    event->ignore();
    // Posted rather than sent, so the window closes after this Qt event is over and not inside it.
    // The ignored event leaves the widget open until then.
    if (!Dead)
        PostMessage(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void THostWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (Dead || Applying || !isWindow() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    TDesktopEntry entry(this);
    try {
        // Only gaining the activation is handled here; losing it passes without action.
        if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
            OnDesktopActivated(m_hwnd);
        } else if (event->type() == QEvent::WindowStateChange) {
            TWindowRecord* window = FindWindowRecord(m_hwnd);
            if (!window)
                return;
            Qt::WindowStates states = windowState();
            // The full-screen state is the window's own doing (it covers the screen).
            if (states & Qt::WindowFullScreen)
                return;
            // Qt can report a window as minimised and maximised at once, and the minimised state
            // then counts.
            TShowState wanted = (states & Qt::WindowMinimized)   ? TShowState::Minimized
                                : (states & Qt::WindowMaximized) ? TShowState::Maximized
                                                                 : TShowState::Normal;
            if (wanted != window->ShowState) {
                uint32_t command = wanted == TShowState::Minimized   ? SC_MINIMIZE
                                   : wanted == TShowState::Maximized ? SC_MAXIMIZE
                                                                     : SC_RESTORE;
                // The change goes through the same system command as one from the window's menu,
                // so the program can refuse it or act on it.
                SendMessage(m_hwnd, WM_SYSCOMMAND, command, 0);
                // If the program did not follow, Qt is brought back to the record's state.
                // BackendApplyShowState sets Applying, so this does not come back here as another
                // change.
                if ((window = FindWindowRecord(m_hwnd)) != nullptr && window->ShowState != wanted)
                    BackendApplyShowState(*window);
            }
        }
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

// ---------------------------------------------------------------------------------------------
// Start and end

void StartQueue();
void StopQueue();

namespace {
/// Turns the desktop's input for the program's windows into queued messages.
class TInputFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
} // namespace

bool FilterDesktopEvent(QObject* watched, QEvent* event);

bool TInputFilter::eventFilter(QObject* watched, QEvent* event)
{
    return FilterDesktopEvent(watched, event);
}

static TInputFilter*& Filter()
{
    static TInputFilter* filter = nullptr;
    return filter;
}

// The application has to exist before the style, translations and accessibility are set up, and
// the queue starts before the filter that feeds it is installed.
void BackendStart()
{
    EnsureGuiApplication();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        qFatal("the window layer needs a QApplication");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Without this, closing the last widget would end Qt's event loop, though the program may go
    // on without a visible window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    LoadQtTranslations();
    InstallAccessibleFactory();
    StartQueue();
    // The filter stays installed after BackendStop, so a second start does not filter events or
    // connect the signals twice.
    if (!Filter()) {
        Filter() = new TInputFilter();
        app->installEventFilter(Filter());
        ConnectSessionSignals();
        ConnectDesktopSettingSignals();
    }
}

namespace {

/// The words of Qt's file dialogs that Debian's French translation of Qt lacks: the kinds of entries
/// its file list names ("Folder" in the type column).
class TMissingQtWords final : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class counts as empty until a file is loaded; this translator has its words in the
    // code.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        // An empty result tells Qt to go on to the next translator, so words of other contexts
        // keep their usual translation.
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static constexpr std::pair<const char*, const char*> Words[] = {
            {"Folder", "Dossier"},     {"Drive", "Lecteur"},   {"Alias", "Alias"},
            {"Shortcut", "Raccourci"}, {"Unknown", "Inconnu"},
        };
        for (const auto& [english, french] : Words)
            if (std::strcmp(sourceText, english) == 0)
                return QString::fromUtf8(french);
        return {};
    }
};

} // namespace

void LoadQtTranslations()
{
    // Set before loading, so the loading is tried only once even if it fails. Without an
    // application nothing is recorded, and a later call can still do the work.
    static QTranslator* translator = nullptr;
    if (translator || !QCoreApplication::instance())
        return;
    // The interface speaks French: Qt's own words (its edit menus, its dialogs) too.
    translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    // Qt asks the translator installed last first, so these few words are answered here before the
    // loaded file is searched. The application owns both translators.
    QCoreApplication::installTranslator(new TMissingQtWords(QCoreApplication::instance()));
}

void BackendStop()
{
    // The queue stops before the dead widgets are purged. A widget still busy at this point stays
    // in the list.
    StopQueue();
    PurgeDeadWidgets();
}

// ---------------------------------------------------------------------------------------------
// Windows

static Qt::WindowFlags TopLevelFlags(const TWindowRecord& window)
{
    const uint32_t style = window.Style, ex = window.ExStyle;
    // WS_CAPTION consists of two bits, one of which is WS_BORDER, so the whole mask is compared; a
    // plain bit test would take a border for a caption.
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    Qt::WindowFlags flags = (ex & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    if (!caption && (style & WS_POPUP)) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint drops Qt's default buttons, so only those asked for below appear: a
        // window with WS_SYSMENU and WS_MINIMIZEBOX gets the menu, close and minimise buttons but
        // no maximise button.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
        if (ex & WS_EX_CONTEXTHELP)
            flags |= Qt::WindowContextHelpButtonHint;
    }
    // A topmost window that has an owner stays above its owner only, as the owner's transient
    // window (see TransientParentOf): other programs' windows may cover both.
    if ((ex & WS_EX_TOPMOST) && window.Owner == NullHwnd)
        flags |= Qt::WindowStaysOnTopHint;
    if (ex & WS_EX_NOACTIVATE)
        flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

// Child widgets live in the parent's client widget, so their rectangles count from the parent's
// client area and are clipped to it. Null means a top-level window or a parent without a widget.
static QWidget* ParentClient(const TWindowRecord& window)
{
    if (!window.IsChild())
        return nullptr;
    TWindowRecord* parent = FindWindowRecord(window.Parent);
    return parent && parent->Widget ? parent->Widget->Client() : nullptr;
}

void BackendCreate(TWindowRecord& window)
{
    QWidget* parent = ParentClient(window);
    Qt::WindowFlags flags = window.IsChild() ? Qt::Widget : TopLevelFlags(window);
    if (window.IsChild() && !parent)
        return; // the parent has no widget: neither has the child
    auto* widget = new THostWidget(window.Handle, parent, flags);
    // Created hidden; showing is left to BackendSetVisible, once place and state are known.
    widget->hide();
    window.Widget = widget;
    if (!window.IsChild()) {
        const std::u16string title = ShownWindowTitle(window);
        widget->setWindowTitle(QString::fromUtf16(title.data(), qsizetype(title.size())));
    }
    BackendApplyGeometry(window);
}

void BackendDestroy(TWindowRecord& window)
{
    THostWidget* widget = window.Widget;
    // The record lets go of the widget first, so nothing that runs during the deletion can reach
    // it through the window.
    window.Widget = nullptr;
    if (!widget)
        return;
    widget->Dead = true;
    // A grab left on the client would keep all mouse input on a window that no longer exists.
    if (QWidget::mouseGrabber() == widget->Client())
        widget->Client()->releaseMouse();
    if (widget->Busy == 0) {
        delete widget;
        return;
    }
    // An event of the widget is in progress: it goes once that event is over.
    widget->hide();
    // Taken out of its parent, because the parent's deletion would delete it too, while the list
    // of dead widgets still holds it.
    widget->setParent(nullptr);
    DeadWidgets().push_back(widget);
}

/// A top-level window without caption or frame that covers a whole screen asks for the screen to
/// itself: it gets the desktop's full-screen state, since a window manager keeps an ordinary
/// window's place and size to its own rules (its work area, its title bar).
static bool CoversScreen(const TWindowRecord& window)
{
    if (window.IsChild() || window.Embedded || window.ShowState == TShowState::Minimized ||
        (window.Style & (WS_CAPTION | WS_THICKFRAME)) != 0)
        return false;
    // The screen is the one at the window's top left corner, and the match must be exact: {0, 0,
    // 1920, 1080} on a screen of that size counts, one pixel less does not.
    return window.Rect == BackendScreenRect(false, {window.Rect.Left, window.Rect.Top});
}

/// The desktop's states for the window's state.
static Qt::WindowStates DesktopStates(const TWindowRecord& window)
{
    if (CoversScreen(window))
        return Qt::WindowFullScreen;
    return window.ShowState == TShowState::Minimized   ? Qt::WindowMinimized
           : window.ShowState == TShowState::Maximized ? Qt::WindowMaximized
                                                       : Qt::WindowNoState;
}

void BackendApplyGeometry(TWindowRecord& window)
{
    THostWidget* widget = window.Widget;
    if (!widget)
        return;
    // The old value is restored at the end instead of false, because this function also runs
    // inside others that have the flag set. While it is set, moveEvent and resizeEvent ignore what
    // setGeometry causes.
    const bool saved = widget->Applying;
    widget->Applying = true;
    const TRect& r = window.Rect;
    if (window.Embedded) {
        // An embedded window fills its container from the corner; its record keeps screen
        // coordinates, which would be wrong as a place inside the parent.
        widget->setGeometry(0, 0, r.Width(), r.Height());
    } else if (!window.IsChild()) {
        BackendApplyMinimumSize(window);
        const bool fullScreen = CoversScreen(window);
        // A maximised or minimised window that shows keeps the geometry the desktop gave it.
        // Before the first show the rectangle is set in any state. The size is at least 1 by 1,
        // even for an empty rectangle.
        if (window.ShowState == TShowState::Normal || !widget->isVisible() || fullScreen)
            widget->setGeometry(r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height()));
        // Into the full-screen state or out of it, on a window that shows.
        if (widget->isVisible() && fullScreen != widget->windowState().testFlag(Qt::WindowFullScreen))
            widget->setWindowState(DesktopStates(window));
    } else {
        widget->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    }
    TRect client = window.ClientRect();
    // Follows the host's own geometry, because the scroll bars placed below are measured from the
    // host's size.
    widget->Client()->setGeometry(window.Insets.Left, window.Insets.Top, client.Width(), client.Height());
    PlaceQtControl(window);
    BackendShowScrollBars(window);
    widget->Applying = saved;
}

void BackendApplyMinimumSize(TWindowRecord& window)
{
    if (window.Widget && !window.IsChild() && !window.Embedded)
        window.Widget->setMinimumSize(window.MinimumSize.X, window.MinimumSize.Y);
}

/// The desktop window that an owned top-level window belongs to: its owner's when the owner shows,
/// else (an owner that never shows, as the program's own hidden window) the program's active
/// window. A window manager keeps a transient window above that window and with it.
static QWindow* TransientParentOf(const TWindowRecord& window)
{
    if (window.IsChild() || window.Embedded || window.Owner == NullHwnd)
        return nullptr;
    auto shown = [&window](THwnd hwnd) -> QWindow* {
        // The active window may be the very window being shown, and a window cannot be its own
        // transient parent.
        const TWindowRecord* other = hwnd != window.Handle ? FindWindowRecord(hwnd) : nullptr;
        if (!other || !other->Widget || other->Embedded || !other->Widget->isVisible())
            return nullptr;
        return other->Widget->window()->windowHandle();
    };
    if (QWindow* owner = shown(window.Owner))
        return owner;
    return shown(GetActiveWindow());
}

void BackendSetVisible(TWindowRecord& window, bool visible, bool activate)
{
    THostWidget* widget = window.Widget;
    if (!widget)
        return;
    const bool saved = widget->Applying;
    widget->Applying = true;
    // Tells Qt to show the window without making it active unless that was asked for; the calls to
    // activateWindow below cover the other case.
    if (!window.IsChild() && !window.Embedded)
        widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    if (visible && !window.IsChild() && !window.Embedded && window.Owner != NullHwnd) {
        // Set before the window maps, when the window manager reads it.
        widget->winId();
        // The winId() call makes Qt create the native window, without which a widget not shown
        // before has no handle.
        if (QWindow* handle = widget->windowHandle()) {
            QWindow* parent = TransientParentOf(window);
            if (handle->transientParent() != parent && parent != handle)
                handle->setTransientParent(parent);
        }
    }
    if (visible && !window.IsChild() && !window.Embedded && CoversScreen(window)) {
        widget->showFullScreen();
        if (activate) {
            if (DesktopStacksWindows())
                widget->raise();
            widget->activateWindow();
        }
    } else if (visible && !window.IsChild() && !window.Embedded) {
        switch (window.ShowState) {
        case TShowState::Minimized:
            widget->showMinimized();
            break;
        case TShowState::Maximized:
            widget->showMaximized();
            break;
        default:
            widget->show();
            break;
        }
        if (activate) {
            if (DesktopStacksWindows())
                widget->raise();
            widget->activateWindow();
        }
    } else {
        // Child and embedded windows have no state of their own on the desktop, and hiding is the
        // same for all kinds.
        widget->setVisible(visible);
    }
    widget->Applying = saved;
}

void BackendApplyShowState(TWindowRecord& window)
{
    THostWidget* widget = window.Widget;
    if (!widget || window.IsChild() || window.Embedded)
        return;
    const bool saved = widget->Applying;
    widget->Applying = true;
    const Qt::WindowStates states = DesktopStates(window);
    // Setting equal states again is left out. BackendApplyGeometry handles only the full-screen
    // state, so minimising and maximising a visible window depend on this function.
    if (widget->windowState() != states)
        widget->setWindowState(states);
    widget->Applying = saved;
}

void BackendApplyStyles(TWindowRecord& window)
{
    THostWidget* widget = window.Widget;
    if (!widget || window.IsChild() || window.Embedded)
        return;
    Qt::WindowFlags flags = TopLevelFlags(window);
    // Equal flags need no work, and setWindowFlags would hide the window for nothing.
    if (widget->windowFlags() == flags)
        return;
    const bool visible = widget->isVisible();
    if (visible && widget->windowHandle() &&
        (widget->windowFlags() & Qt::WindowType_Mask) == (flags & Qt::WindowType_Mask)) {
        // The same kind of window with other hints (a frame, buttons): told to the desktop on the
        // window that shows. Made again, it would be hidden and shown, and the window manager
        // would report the states it clears on the way (a maximised window as a normal one).
        widget->overrideWindowFlags(flags);
        widget->windowHandle()->setFlags(flags);
        BackendApplyGeometry(window);
        return;
    }
    // Setting flags this way hides the widget, so its visibility was read beforehand and it is
    // shown again without taking the activation.
    widget->setWindowFlags(flags);
    BackendApplyGeometry(window);
    if (visible)
        BackendSetVisible(window, true, false);
}

void BackendSetParent(TWindowRecord& window)
{
    THostWidget* widget = window.Widget;
    if (!widget || window.Embedded)
        return;
    // Taken from the style and not from the widget: a child in a hidden parent counts as invisible
    // in Qt, though it is meant to show with the parent. It is needed below because setParent
    // hides the widget.
    const bool visible = (window.Style & WS_VISIBLE) != 0;
    widget->setParent(ParentClient(window), window.IsChild() ? Qt::Widget : TopLevelFlags(window));
    BackendApplyGeometry(window);
    widget->setVisible(visible);
}

void BackendApplyZOrder(TWindowRecord& window)
{
    THostWidget* widget = window.Widget;
    if (!widget)
        return;
    if (window.Embedded)
        return;
    if (!window.IsChild()) {
        // Only the first top-level window of the list is raised; the order of the others is left
        // to the desktop.
        if (!Windowing().TopLevels.empty() && Windowing().TopLevels.front() == window.Handle &&
            DesktopStacksWindows())
            widget->raise();
        return;
    }
    TWindowRecord* parent = FindWindowRecord(window.Parent);
    if (!parent)
        return;
    auto& list = parent->Children;
    // The list runs from the top sibling to the bottom one. With A, B and C, where B has no
    // widget, placing C skips B and puts it just under A.
    auto it = std::find(list.begin(), list.end(), window.Handle);
    if (it == list.end())
        return;
    // The first sibling above that has a widget: this one goes just under it.
    while (it != list.begin()) {
        --it;
        if (TWindowRecord* above = FindWindowRecord(*it); above && above->Widget) {
            widget->stackUnder(above->Widget);
            return;
        }
    }
    // No sibling above has a widget, so this one goes to the top.
    widget->raise();
}

// Makes a live top-level window part of a Qt container. False means that the window does not
// qualify or was destroyed on the way.
bool EmbedWindowIn(THwnd hwnd, QWidget* container)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window || !window->Widget || window->IsChild() || !container)
        return false;
    THostWidget* widget = window->Widget;
    const bool visible = (window->Style & WS_VISIBLE) != 0;
    const bool saved = widget->Applying;
    widget->Applying = true;
    // Marked as embedded before the widget gets its new parent, so later calls treat it as part of
    // the container and no longer as a desktop window.
    window->Embedded = true;
    window->ShowState = TShowState::Normal;
    widget->setParent(container, Qt::Widget);
    widget->Applying = saved;
    // Brings the record to the container's rectangle and tells the program, which may destroy the
    // window; hence the new lookup below. The result is not needed, since false also means that
    // the rectangle was already right.
    FollowEmbeddingContainer(hwnd);
    if ((window = LiveWindowRecord(hwnd)) == nullptr)
        return false;
    // Needed in any case, as FollowEmbeddingContainer applies no geometry when the rectangle has
    // not changed.
    BackendApplyGeometry(*window);
    widget->setVisible(visible);
    return true;
}

// Returns true when the container had moved or changed size, even if the window was destroyed
// while adapting to it.
bool FollowEmbeddingContainer(THwnd hwnd)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window || !window->Embedded || !window->Widget || !window->Widget->parentWidget())
        return false;
    const QWidget* container = window->Widget->parentWidget();
    const QPoint origin = container->mapToGlobal(QPoint(0, 0));
    // The record is kept in screen coordinates: a container of 640 by 480 at (300, 200) on the
    // screen gives {300, 200, 940, 680}.
    const TRect rect{origin.x(), origin.y(), origin.x() + container->width(),
                     origin.y() + container->height()};
    if (rect == window->Rect)
        return false;
    const TRect oldRect = window->Rect, oldClient = window->ClientRect();
    window->Rect = rect;
    window->NormalRect = rect;
    RecalcInsets(*window);
    if ((window = LiveWindowRecord(hwnd)) == nullptr)
        return true;
    FollowClientSize(*window);
    BackendApplyGeometry(*window);
    // A mere move of the container keeps the drawn content, so it is drawn again only when the
    // client rectangle differs.
    if (!(window->ClientRect() == oldClient))
        InvalidateRect(hwnd, nullptr, true);
    NotifyBoundsChanged(hwnd, oldRect, oldClient, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void BackendSetTitle(TWindowRecord& window)
{
    if (!window.Widget)
        return;
    const std::u16string title = ShownWindowTitle(window);
    window.Widget->setWindowTitle(QString::fromUtf16(title.data(), qsizetype(title.size())));
}

void BackendSetIcon(TWindowRecord& window)
{
    // The name is looked up in the desktop's icon theme; an empty name takes the window's own icon
    // away.
    if (window.Widget)
        window.Widget->setWindowIcon(
            window.IconName.empty() ? QIcon() : QIcon::fromTheme(QString::fromStdString(window.IconName)));
}

void BackendRefresh(TWindowRecord& window, const TRect* clientRect)
{
    THostWidget* widget = window.Widget;
    // During a paint event nothing is lost by this: TClientWidget::paintEvent copies the back
    // image after the program has drawn into it.
    if (!widget || widget->InQtPaint)
        return;
    if (clientRect)
        widget->Client()->update(
            QRect(clientRect->Left, clientRect->Top, clientRect->Width(), clientRect->Height()));
    else
        widget->Client()->update();
}

// True while the native window is shown but the desktop has not exposed it yet. The offscreen
// platform and a paint in progress give false, so nobody waits for an exposure there.
bool BackendWaitsForExposure(const TWindowRecord& window)
{
    const THostWidget* widget = window.Widget;
    if (!widget || widget->InQtPaint || !DesktopStacksWindows())
        return false;
    const QWindow* top = widget->window()->windowHandle();
    return top && top->isVisible() && !top->isExposed();
}

void BackendRefreshNonClient(TWindowRecord& window)
{
    // Only the band above the client area, which holds the menu bar, is drawn again; without such
    // a band there is nothing to do.
    if (THostWidget* widget = window.Widget; widget && !widget->InQtPaint && window.Insets.Top > 0)
        widget->update(QRect(0, 0, widget->width(), window.Insets.Top));
}

void BackendSetKeyboardFocus(TWindowRecord* window)
{
    if (window && window->Widget) {
        // The window's control takes Qt's focus, else the window's own widget, which assistive
        // technology knows as the window.
        if (QWidget* control = window->Widget->ReplayTarget) {
            RefreshAccessibleName(window->Handle);
            control->setFocus(Qt::OtherFocusReason);
        } else
            window->Widget->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With no window to focus, the focus is cleared only on a host or client widget. Other Qt
    // widgets, such as those of a Qt dialog, keep theirs.
    if (QWidget* focused = QApplication::focusWidget(); focused && HwndOfWidget(focused) != NullHwnd)
        focused->clearFocus();
}

void BackendActivate(TWindowRecord& window)
{
    if (!window.Widget || !window.Widget->isVisible())
        return;
    if (DesktopStacksWindows())
        window.Widget->raise();
    window.Widget->activateWindow();
}

void BackendGrabMouse(TWindowRecord* window)
{
    if (!DesktopStacksWindows())
        return;
    // A grab held by a host or client widget is dropped first; one held by another Qt widget, such
    // as an open popup, is left alone.
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && HwndOfWidget(grabber) != NullHwnd)
        grabber->releaseMouse();
    // A null window only releases the grab, and a hidden client widget does not receive one.
    if (window && window->Widget && window->Widget->Client()->isVisible())
        window->Widget->Client()->grabMouse();
}

TRect BackendScreenRect(bool workArea, TPoint near)
{
    // A point outside every screen falls back to the primary screen, and without an application or
    // screen a fixed size is returned, so callers always get a rectangle that is not empty.
    QScreen* screen =
        QGuiApplication::instance() ? QGuiApplication::screenAt(QPoint(near.X, near.Y)) : nullptr;
    if (!screen && QGuiApplication::instance())
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 1920, 1080};
    QRect g = workArea ? screen->availableGeometry() : screen->geometry();
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

/// The widths of the frame the window manager put around a shown top-level widget; none when it
/// put none (or has not said yet).
static TRect FrameOf(const QWidget& widget)
{
    if (!widget.isWindow() || !widget.isVisible())
        return {};
    const QRect frame = widget.frameGeometry(), client = widget.geometry();
    // A frame at (100, 100) of 808 by 632 around content at (104, 128) of 800 by 600 gives left 4,
    // top 28, right 908 - 104 - 800 = 4 and bottom 732 - 128 - 600 = 4.
    const TRect margins{client.x() - frame.x(), client.y() - frame.y(),
                        frame.x() + frame.width() - client.x() - client.width(),
                        frame.y() + frame.height() - client.y() - client.height()};
    // A negative width cannot belong to a frame around the content, so the whole answer is
    // dropped.
    if (margins.Left < 0 || margins.Top < 0 || margins.Right < 0 || margins.Bottom < 0)
        return {};
    return margins;
}

static bool AnyMargin(const TRect& margins)
{
    return margins.Left > 0 || margins.Top > 0 || margins.Right > 0 || margins.Bottom > 0;
}

TRect BackendFrameMargins(const TWindowRecord& window)
{
    if (window.Widget)
        if (const TRect own = FrameOf(*window.Widget); AnyMargin(own))
            return own;
    // Not shown yet: the manager decorates the program's windows alike, so one that shows with a
    // caption tells the widths.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* host = dynamic_cast<THostWidget*>(widget);
        const TWindowRecord* other = host ? FindWindowRecord(host->Hwnd()) : nullptr;
        // The window itself was tried above, and one without a full caption may have a different
        // frame, so neither serves as a model.
        if (!other || other == &window || (other->Style & WS_CAPTION) != WS_CAPTION)
            continue;
        const TRect margins = FrameOf(*widget);
        if (AnyMargin(margins))
            return margins;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

static void SendScroll(THwnd hwnd, int32_t bar, uint32_t code, int32_t position)
{
    uint32_t message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The code goes into the low word and the position into the high word: SB_THUMBTRACK, which is
    // 5, at 300 gives 0x012C0005. Only 16 bits of the position fit, so 70000 arrives as 4464;
    // OnBarAction therefore stores the full value in TrackPos first.
    SendMessageFromDesktop(hwnd, message, TWParam(code) | (TWParam(uint16_t(position)) << 16), 0);
}

// Turns an action of the Qt bar into a scroll message and lets the window decide where the bar
// ends up.
static void OnBarAction(THostWidget* host, int32_t bar, int action)
{
    if (host->Dead)
        return;
    TDesktopEntry entry(host);
    THwnd hwnd = host->Hwnd();
    QScrollBar* scrollBar = host->Bar(bar);
    uint32_t code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    // Qt emits this signal after moving the slider position but before the value follows. Setting
    // the position again at the end therefore replaces Qt's step with the window's choice.
    int32_t position = scrollBar->sliderPosition();
    if (TWindowRecord* window = FindWindowRecord(hwnd))
        window->Bars[bar].Info.TrackPos = position;
    SendScroll(hwnd, bar, code, position);
    // Dragging sends no end yet; that follows in OnBarReleased when the button goes up.
    if (code != SB_THUMBTRACK)
        SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
    // The bar shows what the window set, not what Qt would have done on its own.
    if (TWindowRecord* window = FindWindowRecord(hwnd); window && !host->Dead && code != SB_THUMBTRACK)
        scrollBar->setSliderPosition(window->Bars[bar].Info.Pos);
}

// Ends a drag: the final position first, then the end of scrolling. A window that ignores both
// sees the thumb go back to its own position.
static void OnBarReleased(THostWidget* host, int32_t bar)
{
    if (host->Dead)
        return;
    TDesktopEntry entry(host);
    THwnd hwnd = host->Hwnd();
    int32_t position = host->Bar(bar)->sliderPosition();
    SendScroll(hwnd, bar, SB_THUMBPOSITION, position);
    SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
    if (TWindowRecord* window = FindWindowRecord(hwnd); window && !host->Dead) {
        // Correcting the bar must not send signals that would look like another scroll.
        QSignalBlocker block(host->Bar(bar));
        host->Bar(bar)->setValue(window->Bars[bar].Info.Pos);
    }
}

// Brings both bars in line with the window's styles, scroll data and insets. A bar is created when
// its style first appears and only hidden when the style goes, so its connections are made once.
void BackendShowScrollBars(TWindowRecord& window)
{
    THostWidget* host = window.Widget;
    if (!host)
        return;
    const int w = host->width(), h = host->height();
    const TRect& in = window.Insets;
    const TRect client = window.ClientRect();
    for (int32_t bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        uint32_t bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        QScrollBar* scrollBar = host->Bar(bar);
        if (!(window.Style & bit)) {
            if (scrollBar)
                scrollBar->hide();
            continue;
        }
        if (!scrollBar) {
            scrollBar = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, host);
            scrollBar->setFocusPolicy(Qt::NoFocus);
            host->SetBar(bar, scrollBar);
            // The host is the context object of both connections, so they end with it and the
            // captured pointer is never used after its deletion.
            QObject::connect(scrollBar, &QAbstractSlider::actionTriggered, host,
                             [host, bar](int action) { OnBarAction(host, bar, action); });
            QObject::connect(scrollBar, &QAbstractSlider::sliderReleased, host,
                             [host, bar] { OnBarReleased(host, bar); });
        }
        const TScrollBarState& state = window.Bars[bar];
        const TScrollInfo& info = state.Info;
        int32_t page = info.Page > 0 ? int32_t(info.Page) : 1;
        // The last position leaves the final page in view: a range of 0 to 99 with a page of 10
        // ends at 99 - 9 = 90. A page larger than the range gives the minimum, so the range never
        // turns over.
        int32_t maxPosition = std::max(info.Min, info.Max - (info.Page > 0 ? int32_t(info.Page) - 1 : 0));
        {
            QSignalBlocker block(scrollBar);
            scrollBar->setRange(info.Min, maxPosition);
            scrollBar->setPageStep(page);
            // The thumb stays under the pointer while the user drags it, even if the window sets
            // another position meanwhile.
            if (!scrollBar->isSliderDown())
                scrollBar->setValue(info.Pos);
        }
        // The bar is greyed when everything fits: for 0 to 99 a page of 100 disables it, while 99
        // still leaves one step. The difference is taken in 64 bits because it can exceed 32 for
        // extreme ranges.
        scrollBar->setEnabled(info.Max > info.Min && int64_t(info.Page) <= int64_t(info.Max) - info.Min);
        int32_t thickness = ScrollBarThickness(bar);
        if (bar == SB_VERT)
            scrollBar->setGeometry(w - in.Right, in.Top, thickness, client.Height());
        else
            scrollBar->setGeometry(in.Left, h - in.Bottom, client.Width(), thickness);
        scrollBar->show();
    }
}

// Asks about the top-level ancestor, so a child counts as on screen whenever its top-level window
// is exposed, whether or not the child itself shows.
bool IsWindowOnScreen(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(GetAncestorTopLevel(hwnd));
    if (!window || !window->Widget || !window->Widget->isVisible())
        return false;
    QWindow* handle = window->Widget->window()->windowHandle();
    return handle && handle->isExposed();
}

// ---------------------------------------------------------------------------------------------
// Grabbing what shows

static std::unique_ptr<TDibSection> FromImage(const QImage& source)
{
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    auto dib = std::make_unique<TDibSection>(image.width(), image.height());
    if (dib->IsEmpty())
        return dib;
    // Copied row by row, since the two images may pad their rows differently. The conversion above
    // makes every pixel 4 bytes, as the copied length assumes.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(dib->Row(y), image.constScanLine(y), size_t(image.width()) * 4);
    return dib;
}

std::unique_ptr<TDibSection> GrabWindow(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || !window->Widget)
        return std::make_unique<TDibSection>(0, 0);
    // Takes the client area with the widgets inside it, such as a Qt control, but without borders,
    // menu bar or scroll bars.
    return FromImage(window->Widget->Client()->grab().toImage());
}

// Copies a part of the primary screen, whatever windows show there. Without a screen the result is
// an empty section, not null, as in GrabWindow.
std::unique_ptr<TDibSection> GrabScreen(const TRect& screenRect)
{
    QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return std::make_unique<TDibSection>(0, 0);
    QPixmap pixmap =
        screen->grabWindow(0, screenRect.Left, screenRect.Top, screenRect.Width(), screenRect.Height());
    return FromImage(pixmap.toImage());
}

} // namespace host
