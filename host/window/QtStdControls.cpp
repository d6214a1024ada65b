// The standard controls that show Qt widgets: what they share, and the BUTTON, SCROLLBAR,
// msctls_trackbar32 and msctls_progress32 classes.

#include "host/window/QtStdInternal.h"

#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace host {

// Puts the button, scroll bar, track bar and progress bar window classes on top of Qt widgets. A
// window procedure for each class answers the messages, and a state object stored in the window
// record's Extra links the window to its widget; WM_CREATE builds the pair, and AttachQtControl
// joins them and hands over their ownership. Buttons work out clicks and check marks themselves
// and use the widget as a display, while the two slider classes replay saved input events to Qt
// and turn its signals back into scroll notifications. A notification runs the owner's code, which
// may destroy the window, so the handlers look the state up again by its handle where they go on
// using it.
static QColor QtColorOf(TColorRef c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

TQtControl::~TQtControl() = default;

// Base step of a font change. A control whose contents depend on the font overrides this and calls
// it first, as the button does to lay its caption out again.
void TQtControl::SetFont(const QFont& font)
{
    if (Widget)
        Widget->setFont(font);
}

// Looks the state up by the common base type, so it serves any of the classes; ButtonOf and
// SliderOf ask for the exact type instead.
TQtControl* QtControlOf(THwnd hwnd)
{
    return ControlStateOf<TQtControl>(hwnd);
}

// Takes ownership of both objects: the widget becomes a child of the window's own widget, and the
// state moves into the record. `replaysInput` is true for the classes whose procedures pass saved
// events on to the widget, and false for those that handle or ignore input themselves.
void AttachQtControl(THwnd hwnd, std::unique_ptr<TQtControl> control, QWidget* widget, bool replaysInput)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || !window->Widget) {
        // The widget has no parent yet, so nothing else would free it. The state is kept if there
        // is a record, only without a widget, which is why the code using it tests the widget
        // first.
        delete widget;
        if (window)
            window->Extra = std::move(control);
        return;
    }
    widget->setParent(window->Widget);
    // The layer sets the focus; Qt must not move it on a click or a wheel turn.
    if (widget->focusPolicy() != Qt::NoFocus)
        widget->setFocusPolicy(Qt::TabFocus);
    control->Widget = widget;
    window->Widget->ReplaysInput = replaysInput;
    window->Widget->ReplayTarget = widget;
    // `control` is empty after this move. The steps below reach the state through the record, so
    // they can't come before it.
    window->Extra = std::move(control);
    if (window->Font)
        QtControlOf(hwnd)->SetFont(QtFontOf(window->Font));
    PlaceQtControl(*window);
    // A control made disabled shows so from the start, as one disabled later does.
    if (window->Style & WS_DISABLED)
        SetQtControlEnabled(*QtControlOf(hwnd), false);
    // Shown last, when the font, place and enabled state are set, so the widget doesn't first
    // appear with its defaults.
    widget->show();
}

// Does nothing for a window whose Extra holds some other kind of state or whose control has no
// widget, so it needs no check by the caller.
void PlaceQtControl(TWindowRecord& window)
{
    auto* control = dynamic_cast<TQtControl*>(window.Extra.get());
    if (!control || !control->Widget || !window.Widget)
        return;
    const TRect client = window.ClientRect();
    // The position is the insets and the size is the client area's: insets of 2 and 2 with a
    // client area of 96 by 20 give a rectangle at (2, 2), 96 wide and 20 high.
    const QRect area(window.Insets.Left, window.Insets.Top, client.Width(), client.Height());
    // PlaceIn lets a control take another part of the area than the whole of it.
    control->Widget->setGeometry(control->PlaceIn(area));
    // Comes after the geometry, because the button wraps its caption to the widget's new width.
    control->Placed();
}

// Turns a GDI font into the nearest Qt font. A null font gives Qt's default font, which is also
// what WM_SETFONT with a zero wParam ends in.
QFont QtFontOf(const TGdiFont* font)
{
    QFont qfont;
    if (!font)
        return qfont;
    const TLogFont& log = font->LogFont();
    qfont.setFamily(QString::fromUtf16(log.FaceName.data(), qsizetype(log.FaceName.size())));
    // A negative height is the character height itself, a positive one is the cell height with the
    // internal leading in it. So -13 gives 13 pixels, and 16 with a leading of 3 gives 13 as well.
    // The lower bound of 1 is there because Qt refuses a pixel size of zero or less.
    int32_t pixels = log.Height < 0 ? -log.Height : log.Height - font->TextMetrics().InternalLeading;
    qfont.setPixelSize(std::max(1, pixels));
    // Rounded down to a multiple of ten and held between 100 and 900: 455 becomes 450, and 50
    // becomes 100.
    qfont.setWeight(QFont::Weight(std::clamp(log.Weight / 10 * 10, 100, 900)));
    qfont.setItalic(log.Italic);
    qfont.setUnderline(log.Underline);
    qfont.setStrikeOut(log.StrikeOut);
    return qfont;
}

// Lets the common handler deal with the window's side of the font messages first, then gives a
// newly set font to the widget. Returns true when the message was one of these, with the answer in
// `result`, and the caller must then stop.
bool HandleQtFontMessage(TQtControl& control, uint32_t message, TWParam wParam, TLParam lParam,
                         TLResult& result)
{
    if (!HandleFontMessage(control.Hwnd, message, wParam, lParam, result))
        return false;
    if (message == WM_SETFONT)
        control.SetFont(QtFontOf(reinterpret_cast<TGdiFont*>(wParam)));
    return true;
}

void SetQtControlEnabled(TQtControl& control, bool enabled)
{
    if (!control.Widget)
        return;
    control.Widget->setEnabled(enabled);
    // A disabled widget is also taken out of Qt's mouse delivery, so mouse events over it reach
    // the window's widget beneath.
    control.Widget->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

// Asks for the colours with the given WM_CTLCOLOR message and carries them into the widget's
// palette. `field` chooses the roles: Text and Base for a control that shows a field of content,
// WindowText, ButtonText and Window for the others.
void ApplyParentColors(THwnd hwnd, uint32_t ctlColorMessage, QWidget* widget, bool field)
{
    if (!widget)
        return;
    // Serves only to receive the colours; nothing is drawn on it.
    TDeviceContext dc;
    const TGdiBrush* brush = ControlColors(hwnd, ctlColorMessage, dc);
    QPalette palette = widget->palette();
    const QColor text = QtColorOf(dc.TextColor());
    bool changed = false;
    // Sets the active and inactive groups alike, so the colours don't change with the window's
    // activation. The disabled group is left alone, so a disabled control keeps its greyed look.
    auto set = [&](QPalette::ColorRole role, const QColor& color) {
        if (palette.color(QPalette::Active, role) != color ||
            palette.color(QPalette::Inactive, role) != color) {
            palette.setColor(QPalette::Active, role, color);
            palette.setColor(QPalette::Inactive, role, color);
            changed = true;
        }
    };
    set(field ? QPalette::Text : QPalette::WindowText, text);
    if (!field)
        set(QPalette::ButtonText, text);
    // With no brush, or a hollow one, there is no colour to take and the background role stays as
    // it is.
    if (brush && !brush->Hollow)
        set(field ? QPalette::Base : QPalette::Window, QtColorOf(brush->Color));
    // Setting a palette sends a change event and repaints the widget, so it is done only for a
    // real difference.
    if (changed)
        widget->setPalette(palette);
}

// Makes the text a Qt widget is given from a window text. Qt marks a mnemonic with an ampersand
// just as window texts do, so with accelerators shown the text needs only its line breaks changed.
QString QtCaption(THwnd hwnd, std::u16string_view text)
{
    std::u16string shown;
    if (HidesAccelerators(hwnd)) {
        // After stripping, an ampersand still in the text is a plain character, and Qt would take
        // it for a mnemonic mark. It is doubled: a stripped "Save & exit" becomes "Save && exit",
        // which Qt draws with one ampersand.
        for (char16_t c : StripMnemonics(text)) {
            shown.push_back(c);
            if (c == u'&')
                shown.push_back(u'&');
        }
    } else {
        shown = std::u16string(text);
    }
    QString caption = QString::fromUtf16(shown.data(), qsizetype(shown.size()));
    // The pairs go first. If lone carriage returns were replaced before them, each pair would turn
    // into two line breaks.
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    caption.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return caption;
}

// Copies the key, modifiers, native codes, repeat flag and count, and keeps the event's type. The
// empty text is what stops a widget that inserts typed characters from inserting this one.
std::unique_ptr<QKeyEvent> KeyPressWithoutText(const QKeyEvent& key)
{
    return std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                                       key.nativeVirtualKey(), key.nativeModifiers(), QString(),
                                       key.isAutoRepeat(), ushort(key.count()));
}

// Owns the event for the length of the replay and frees it afterwards. A null event, when nothing
// was saved for the message, is ignored.
void ReplayToControl(THwnd hwnd, std::unique_ptr<QEvent> event)
{
    if (event)
        ReplayEvent(hwnd, *event);
}

// ---------------------------------------------------------------------------------------------
// BUTTON

namespace {
// State of a button of any kind. Check and Pushed are the true values and the widget merely shows
// them; group boxes and owner-drawn buttons have this state but no widget.
class TQtButton final : public TQtControl {
public:
    using TQtControl::TQtControl;
    // The base sets the widget's font first, since ShowCaption measures with the font the widget
    // has.
    void SetFont(const QFont& font) override
    {
        TQtControl::SetFont(font);
        ShowCaption();
    }
    void Placed() override { ShowCaption(); }
    /// Shows the caption, wrapped at word ends to the widget's width for a multi-line check box or
    /// radio button (a line break of the caption always starts a line).
    void ShowCaption();

    // Holds one of the three BST_ check values, which BM_GETSTATE combines with the pushed and
    // focus bits.
    uint32_t Check = BST_UNCHECKED;
    // While the mouse is held this follows the pointer, true over the button and false outside,
    // and its value at release decides whether there is a click.
    bool Pushed = false;
    bool Tracking = false; ///< the mouse or the space bar holds it down
    // The space bar's own hold, kept apart from the mouse's: it needs no capture and ends with the
    // key's release or the loss of the focus.
    bool SpaceDown = false;
    // The text as QtCaption made it, before any wrapping, so each new width is wrapped from the
    // whole caption and not from lines broken earlier.
    QString Caption;

private:
    /// What the caption was last shown for: measuring it again (the words one by one) is needed only
    /// when the caption, the font or the size changed, not each time the control is placed.
    QString m_shownCaption;
    QFont m_shownFont;
    QSize m_shownSize;
    bool m_shownWrapped = false;
};
} // namespace

/// The room beside a check box's or radio button's mark for its text: its width less what the style
/// adds to the text (the mark, the spacing and the focus frame).
static int32_t TextRoomOf(const QAbstractButton& button)
{
    // The size hint less the text's width is what the style adds. A button 100 wide with a hint of
    // 74 and a text of 50 has 24 beside the text, which leaves a room of 76. A button narrower
    // than the mark gives a negative room, and then each word gets its own line.
    const int32_t text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    return button.width() - (button.sizeHint().width() - text);
}

/// `text` broken into lines no wider than `room` at spaces; a word wider than the room stands alone.
static QString WrappedCaption(const QString& text, const QFontMetrics& metrics, int32_t room)
{
    QStringList lines;
    // The caption's own line breaks are kept: each paragraph is wrapped by itself.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            // Two spaces between words survive, as the empty word between them adds its space.
            // Spaces at the start of a paragraph are dropped, because an empty line takes the next
            // word alone.
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // With a room of 50, "Show all" measuring 48 stays together; "Show all files"
            // measuring 75 is too wide, so "Show all" is finished and "files" starts the next
            // line. The test for an empty line keeps a too wide first word from leaving a blank
            // line before it.
            if (!line.isEmpty() && metrics.size(Qt::TextShowMnemonic, candidate).width() > room) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        // Done even when the line is empty, so blank lines in the caption stay.
        lines.push_back(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// Read from the window style each time, so a change by BM_SETSTYLE counts from the next message
// on.
static uint32_t ButtonType(THwnd hwnd)
{
    return StyleOf(hwnd) & BS_TYPEMASK;
}

// The kinds that get no Qt widget and are painted by PaintDrawnButton.
static bool IsDrawnButton(uint32_t type)
{
    return type == BS_GROUPBOX || type == BS_OWNERDRAW;
}
static bool IsCheckBox(uint32_t type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
static bool IsRadio(uint32_t type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

static TQtButton* ButtonOf(THwnd hwnd)
{
    return ControlStateOf<TQtButton>(hwnd);
}

// Brings the display in line with Check and Pushed; call it after changing either.
static void ShowButtonState(TQtButton& button)
{
    auto* widget = qobject_cast<QAbstractButton*>(button.Widget.data());
    if (!widget) {
        // A kind without a widget shows its state by being painted again.
        InvalidateRect(button.Hwnd, nullptr, false);
        return;
    }
    // The state was decided by the caller, so the widget must not report it as a change of its
    // own.
    QSignalBlocker block(widget);
    widget->setDown(button.Pushed);
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        check->setCheckState(button.Check == BST_CHECKED         ? Qt::Checked
                             : button.Check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                 : Qt::Unchecked);
    else if (auto* radio = qobject_cast<QRadioButton*>(widget))
        radio->setChecked(button.Check == BST_CHECKED);
}

// Reads the caption back from the window, so a new text must be stored there before this is
// called. With no widget there is nothing to do.
static void SetButtonText(THwnd hwnd)
{
    TQtButton* button = ButtonOf(hwnd);
    auto* widget = button ? qobject_cast<QAbstractButton*>(button->Widget.data()) : nullptr;
    if (!widget)
        return;
    button->Caption = QtCaption(hwnd, GetWindowText(hwnd));
    button->ShowCaption();
}

void TQtButton::ShowCaption()
{
    auto* widget = qobject_cast<QAbstractButton*>(Widget.data());
    if (!widget)
        return;
    // Wrapping is for check boxes and radio buttons; a push button breaks its caption only where
    // the text itself does.
    const bool multiLine = (StyleOf(Hwnd) & BS_MULTILINE) && !qobject_cast<QPushButton*>(widget);
    // A one-line caption is only compared; a wrapped one is measured again only when what it was
    // wrapped for changed.
    if (multiLine && m_shownWrapped && m_shownCaption == Caption && m_shownSize == widget->size() &&
        m_shownFont == widget->font())
        return;
    QString shown = Caption;
    if (multiLine) {
        // The room beside the mark is measured on the widget's text: an empty text has no spacing
        // before it, so the caption is put in first.
        if (widget->text().isEmpty() && !Caption.isEmpty())
            widget->setText(Caption);
        // Broken into lines only where the control is tall enough for them: a control one line
        // high keeps its caption on one line (its width is what must hold it).
        const QString wrapped = WrappedCaption(Caption, widget->fontMetrics(), TextRoomOf(*widget));
        if (wrapped != Caption &&
            widget->fontMetrics().size(Qt::TextShowMnemonic, wrapped).height() <= widget->height())
            shown = wrapped;
    }
    // Qt makes a shortcut from the mnemonic whenever the text is set, so the shortcut is cleared
    // after this and not before.
    if (widget->text() != shown)
        widget->setText(shown);
    // Mnemonics are the framework's business: Qt must not answer Alt+letter on its own.
    widget->setShortcut(QKeySequence());
    m_shownCaption = Caption;
    m_shownSize = widget->size();
    m_shownFont = widget->font();
    // Also true when a multi-line caption ended up on one line, so that result is reused too. It
    // starts as false, which makes the first call measure whatever the other saved values are.
    m_shownWrapped = multiLine;
}

// Returns early on no change, so mouse moves and repeated keys don't redraw the button each time.
static void SetPushed(TQtButton& button, bool pushed)
{
    if (button.Pushed == pushed)
        return;
    button.Pushed = pushed;
    ShowButtonState(button);
}

/// A click by the user: automatic kinds change their check first, then the parent hears BN_CLICKED.
static void ButtonClicked(THwnd hwnd)
{
    // Reached from the mouse, the space bar and BM_CLICK. The kinds that aren't automatic keep
    // their check here, and the parent changes it if it wants to.
    const uint32_t type = ButtonType(hwnd);
    TQtButton* button = ButtonOf(hwnd);
    if (!button)
        return;
    if (type == BS_AUTOCHECKBOX) {
        // An indeterminate mark also becomes checked, as only a checked box is cleared.
        button->Check = button->Check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        ShowButtonState(*button);
    } else if (type == BS_AUTO3STATE) {
        // Goes round the values 0, 1, 2: unchecked, checked, indeterminate, then unchecked again.
        button->Check = (button->Check + 1) % 3;
        ShowButtonState(*button);
    } else if (type == BS_AUTORADIOBUTTON && button->Check != BST_CHECKED) {
        // The other automatic radio buttons of its group lose their mark.
        const THwnd parent = GetParent(hwnd);
        // The siblings are told by message, so each one's own procedure updates its state, widget
        // and accessible description.
        for (THwnd sibling : GetChildWindows(parent)) {
            if (sibling != hwnd && ButtonType(sibling) == BS_AUTORADIOBUTTON)
                SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        button->Check = BST_CHECKED;
        ShowButtonState(*button);
    }
    NotifyAccessibleChange(hwnd);
    // Comes last because the parent's handler may destroy the button; nothing of it is used
    // afterwards.
    NotifyCommand(hwnd, BN_CLICKED);
}

static void CreateButtonWidget(THwnd hwnd, const TCreateStruct& create)
{
    const uint32_t type = create.Style & BS_TYPEMASK;
    auto control = std::make_unique<TQtButton>(hwnd);
    // These kinds store their state directly, as AttachQtControl has no widget to place for them.
    if (IsDrawnButton(type)) {
        if (TWindowRecord* window = FindWindowRecord(hwnd))
            window->Extra = std::move(control);
        return;
    }
    QAbstractButton* widget = nullptr;
    if (IsCheckBox(type)) {
        auto* check = new QCheckBox();
        check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        widget = check;
    } else if (IsRadio(type)) {
        auto* radio = new QRadioButton();
        // Exclusion is done by ButtonClicked with messages, so Qt's own handling among sibling
        // radio buttons is turned off.
        radio->setAutoExclusive(false);
        widget = radio;
    } else {
        auto* push = new QPushButton();
        // Otherwise Qt could make a focused push button the default one; here the window style
        // alone decides that.
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        widget = push;
    }
    // No replay: ButtonProc works out presses and clicks from the messages itself.
    AttachQtControl(hwnd, std::move(control), widget, false);
    // Needs the attached state, since it finds the button by its handle.
    SetButtonText(hwnd);
}

int32_t CheckMarkRoom(bool radio)
{
    // What the style adds to a caption beside the mark, measured on a widget of the kind (none
    // without the widgets' application).
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    std::unique_ptr<QAbstractButton> button;
    if (radio)
        button = std::make_unique<QRadioButton>();
    else
        button = std::make_unique<QCheckBox>();
    // Some text is needed, because a style leaves out the spacing beside the mark when there is
    // none. The letter's own width is taken off again below.
    button->setText(QStringLiteral("x"));
    return button->sizeHint().width() -
           button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
}

// Gives the size the caption asks for, or an empty size for a button without a widget.
TSize ButtonSizeNeeded(THwnd hwnd)
{
    const TQtControl* control = QtControlOf(hwnd);
    auto* button = control ? qobject_cast<QAbstractButton*>(control->Widget.data()) : nullptr;
    if (!button)
        return {};
    if (!qobject_cast<QPushButton*>(button)) {
        // As shown: a multi-line caption wrapped to the width; its height is the text's.
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        return {button->sizeHint().width(), text.height()};
    }
    // Not the push button's size hint: the style gives it a smallest width whatever its text.
    QStyleOptionButton option;
    option.initFrom(button);
    QStyle* style = button->style();
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    // Both sides of the frame. With a text of 40 by 16, a margin of 6 and a frame width of 2, this
    // is 4 and the result is 56 by 20: the margin is added to the width only.
    const int32_t frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    return {text.width() + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) + frame,
            text.height() + frame};
}

static uint32_t ButtonDialogCode(uint32_t type)
{
    switch (type) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    // The check box kinds end here: buttons, but neither candidates for the default button nor
    // radio buttons.
    default:
        return DLGC_BUTTON;
    }
}

static void DescribeButton(THwnd hwnd, const TQtButton& button, TAccItem& item)
{
    const uint32_t type = ButtonType(hwnd);
    // A role that was already filled in stands; the state bits below are added in either case.
    if (item.Role == TAccRole::None)
        item.Role = IsCheckBox(type)      ? TAccRole::CheckBox
                    : IsRadio(type)       ? TAccRole::RadioButton
                    : type == BS_GROUPBOX ? TAccRole::Grouping
                                          : TAccRole::PushButton;
    if (button.Check == BST_CHECKED)
        item.State |= accstate::Checked;
    else if (button.Check == BST_INDETERMINATE)
        item.State |= accstate::Mixed;
    if (IsCheckBox(type) || IsRadio(type))
        item.State |= accstate::Checkable;
    if (button.Pushed)
        item.State |= accstate::Pressed;
    if (type == BS_DEFPUSHBUTTON)
        item.State |= accstate::DefaultButton;
}

// Handles a press in three steps: the button going down sets Tracking and the capture, moves
// switch the pushed look, and the release ends the hold and clicks if the pointer was still
// inside. The space bar does the same without the moves.
TLResult ButtonProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    // Comes before the lookup, because the state doesn't exist until this message has made it.
    if (message == WM_CREATE) {
        if (const auto* create = reinterpret_cast<const TCreateStruct*>(lParam))
            CreateButtonWidget(hwnd, *create);
        return 0;
    }
    TQtButton* button = ButtonOf(hwnd);
    if (!button)
        return DefWindowProc(hwnd, message, wParam, lParam);
    const uint32_t type = ButtonType(hwnd);
    TLResult result = 0;
    if (HandleQtFontMessage(*button, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as done; WM_PAINT fills it, which avoids a flicker between the
        // two.
        return 1;
    case WM_PAINT: {
        TPaintStruct paint;
        if (TDeviceContext* dc = BeginPaint(hwnd, paint)) {
            if (IsDrawnButton(type)) {
                PaintDrawnButton(hwnd, *dc, StyleOf(hwnd),
                                 button->Check | (button->Pushed ? BST_PUSHED : 0) |
                                     (GetFocus() == hwnd ? BST_FOCUS : 0));
            } else {
                // Under the widget: the background the parent asks for (its own, for a themed look).
                const uint32_t kind = type <= BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
                FillWithControlColors(hwnd, kind, *dc);
                // The parent's answer has left its text colour in the device context, and the
                // caption takes it from there. The palette is set only when the colour differs, as
                // setting it during each paint would call for another paint.
                if (kind == WM_CTLCOLORSTATIC && button->Widget) {
                    QPalette palette = button->Widget->palette();
                    const QColor text = QtColorOf(dc->TextColor());
                    if (palette.color(QPalette::WindowText) != text) {
                        palette.setColor(QPalette::WindowText, text);
                        button->Widget->setPalette(palette);
                    }
                }
            }
            EndPaint(hwnd, paint);
        }
        return 0;
    }
    case WM_PRINTCLIENT:
        // Printing shows the check mark but neither the pushed nor the focused look.
        if (auto* dc = reinterpret_cast<TDeviceContext*>(wParam); dc && IsDrawnButton(type))
            PaintDrawnButton(hwnd, *dc, StyleOf(hwnd), button->Check);
        return 0;
    case WM_SETTEXT:
        // Stores the text first, because SetButtonText reads it back from the window.
        DefWindowProc(hwnd, message, wParam, lParam);
        SetButtonText(hwnd);
        if (IsDrawnButton(type))
            InvalidateRect(hwnd, nullptr, true);
        NotifyAccessibleChange(hwnd);
        return 1;
    case WM_UPDATEUISTATE:
        DefWindowProc(hwnd, message, wParam, lParam);
        // Whether accelerators are shown may have changed, and the caption is built differently
        // for each case.
        SetButtonText(hwnd);
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_ENABLE:
        SetQtControlEnabled(*button, wParam != 0);
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_SETFOCUS:
        if (IsDrawnButton(type))
            InvalidateRect(hwnd, nullptr, false);
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyCommand(hwnd, BN_SETFOCUS);
        // A radio button reached by the keyboard is chosen, as if clicked.
        if (IsRadio(type) && !button->Tracking && (button = ButtonOf(hwnd)) != nullptr)
            NotifyCommand(hwnd, BN_CLICKED);
        return 0;
    case WM_KILLFOCUS:
        // The key's release will go to another window, so the hold ends here, without a click.
        if (button->SpaceDown) {
            button->SpaceDown = false;
            SetPushed(*button, false);
        }
        if (IsDrawnButton(type))
            InvalidateRect(hwnd, nullptr, false);
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyCommand(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
            return 0;
        // Set before the focus moves, so WM_SETFOCUS can tell a mouse press from the keyboard.
        // Without it a clicked radio button would send BN_CLICKED on gaining the focus and again
        // on release.
        button->Tracking = true;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // Moving the focus runs handlers that may destroy the button, so the pointer is fetched
        // again.
        if ((button = ButtonOf(hwnd)) == nullptr)
            return 0;
        // The capture brings the moves and the release here even when the pointer has left the
        // button.
        SetCapture(hwnd);
        SetPushed(*button, true);
        // A second press is a normal press as well, so its release still clicks; these kinds
        // report the double click in addition.
        if (message == WM_LBUTTONDBLCLK &&
            (IsRadio(type) || type == BS_OWNERDRAW || (StyleOf(hwnd) & BS_NOTIFY)))
            NotifyCommand(hwnd, BN_DOUBLECLICKED);
        return 0;
    case WM_MOUSEMOVE:
        if (button->Tracking && GetCapture() == hwnd) {
            TRect client;
            GetClientRect(hwnd, client);
            SetPushed(*button, client.Contains(PointFromLParam(lParam)));
        }
        return 0;
    case WM_LBUTTONUP:
        if (button->Tracking) {
            // Read before SetPushed clears it.
            const bool clicked = button->Pushed;
            // Cleared before the capture is released, so the WM_CAPTURECHANGED that follows finds
            // no press to cancel.
            button->Tracking = false;
            SetPushed(*button, false);
            if (GetCapture() == hwnd)
                ReleaseCapture();
            // Releasing the capture may have run code that destroyed the window.
            if (clicked && IsWindow(hwnd))
                ButtonClicked(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // The press is dropped without a click. Only WM_CANCELMODE has to release the capture,
        // since with the other message it is already gone.
        if (button->Tracking) {
            button->Tracking = false;
            SetPushed(*button, false);
            if (message == WM_CANCELMODE && GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == vk::Space && type != BS_GROUPBOX) {
            button->SpaceDown = true;
            SetPushed(*button, true);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYUP:
        // A release counts only if the key went down here; one whose press belonged to another
        // window doesn't click.
        if (wParam == vk::Space && button->SpaceDown) {
            button->SpaceDown = false;
            SetPushed(*button, false);
            ButtonClicked(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return ButtonDialogCode(type);
    case BM_GETCHECK:
        return button->Check;
    case BM_SETCHECK:
        if (IsCheckBox(type) || IsRadio(type)) {
            // Values above indeterminate count as checked, so 7 becomes 1. A 2 stays indeterminate
            // on the three-state kinds and becomes checked on the others. The parent hears nothing
            // of a check set this way.
            const uint32_t check = uint32_t(wParam) > BST_INDETERMINATE ? BST_CHECKED : uint32_t(wParam);
            if (check != button->Check) {
                button->Check = (type == BS_3STATE || type == BS_AUTO3STATE || check != BST_INDETERMINATE)
                                    ? check
                                    : BST_CHECKED;
                ShowButtonState(*button);
                NotifyAccessibleChange(hwnd);
            }
        }
        return 0;
    case BM_GETSTATE:
        return button->Check | (button->Pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Changes the look only: no click follows when it is cleared.
        SetPushed(*button, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // Replaces the low 16 bits, which hold the button's own styles, and keeps the window
        // styles above them: 0x50010000 with a wParam of 1 becomes 0x50010001.
        const uint32_t style = StyleOf(hwnd);
        SetWindowLongPtr(hwnd, GWL_STYLE,
                         intptr_t((style & ~uint32_t(0xFFFF)) | (uint32_t(wParam) & 0xFFFF)));
        if (auto* push = qobject_cast<QPushButton*>(button->Widget.data()))
            push->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        if (lParam)
            InvalidateRect(hwnd, nullptr, true);
        return 0;
    }
    case BM_CLICK:
        // Clicks at once, without the pushed look, the focus or the capture of a real press.
        if (type != BS_GROUPBOX)
            ButtonClicked(hwnd);
        return 0;
    case WM_GETOBJECT:
        // Adds the button's part to the description; the default procedure still handles the
        // message afterwards.
        if (wParam == AccDescribe && lParam)
            DescribeButton(hwnd, *button, *reinterpret_cast<TAccItem*>(lParam));
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// Scroll bars and track bars: Qt's sliders

namespace {
class TQtSlider final : public TQtControl {
public:
    using TQtControl::TQtControl;
    TScrollInfo Info;
    bool Vertical = false;
    bool Dragging = false;
    uint32_t PendingCode = 0xFFFF; ///< a track bar's action waiting for its new position
};
} // namespace

static TQtSlider* SliderOf(THwnd hwnd)
{
    return ControlStateOf<TQtSlider>(hwnd);
}

// The highest position that still shows a full page: with a range of 0 to 99 and a page of 10 it
// is 90, and with a page of 0 or 1 it is 99. A page larger than the range gives Min. The sum is
// done in 64 bits so that extreme limits don't overflow.
static int32_t MaxScrollPosition(const TScrollInfo& info)
{
    const int64_t top = int64_t(info.Max) - (info.Page > 0 ? int64_t(info.Page) - 1 : 0);
    return int32_t(std::max<int64_t>(info.Min, top));
}

/// The scroll bar shows what its owner set, not what Qt would have done on its own.
static void ShowScrollInfo(TQtSlider& bar)
{
    auto* widget = qobject_cast<QScrollBar*>(bar.Widget.data());
    if (!widget)
        return;
    // What the program sets must not come back as if the user had done it.
    QSignalBlocker block(widget);
    widget->setRange(bar.Info.Min, MaxScrollPosition(bar.Info));
    widget->setPageStep(std::max<int32_t>(1, int32_t(bar.Info.Page)));
    // A thumb being dragged isn't moved from under the pointer; OnScrollReleased calls this again
    // when it is let go.
    if (!widget->isSliderDown())
        widget->setValue(bar.Info.Pos);
}

// Translates Qt's slider action for both kinds of bar; 0xFFFF means there is nothing to report.
// The "down" codes also stand for right on a horizontal bar.
static uint32_t ScrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    default:
        return 0xFFFF;
    }
}

static void OnScrollAction(THwnd hwnd, int action)
{
    TQtSlider* bar = SliderOf(hwnd);
    auto* widget = bar ? qobject_cast<QScrollBar*>(bar->Widget.data()) : nullptr;
    if (!widget)
        return;
    const uint32_t code = ScrollCodeOf(action);
    if (code == 0xFFFF)
        return;
    // Qt signals the action before it takes the new value, so the slider position is already the
    // proposed one: at 40 with a step of 1 it reads 41 while the value is still 40.
    bar->Info.TrackPos = widget->sliderPosition();
    // An exception of the owner's handler is reported here, as it must not pass through Qt's
    // signal code.
    try {
        NotifyScroll(hwnd, bar->Vertical, code, bar->Info.TrackPos);
        // A step or page is over at once, so its end is reported too, if the window still exists.
        // A drag gets its end from OnScrollReleased.
        if (code != SB_THUMBTRACK && SliderOf(hwnd))
            NotifyScroll(hwnd, bar->Vertical, SB_ENDSCROLL, 0);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    // Replaces Qt's proposal with the position the owner has set. An owner that ignored the step
    // from 40 to 41 leaves the bar at 40. The widget is touched only if the state is still there.
    if ((bar = SliderOf(hwnd)) != nullptr && code != SB_THUMBTRACK)
        widget->setSliderPosition(bar->Info.Pos);
}

static void OnScrollReleased(THwnd hwnd)
{
    TQtSlider* bar = SliderOf(hwnd);
    auto* widget = bar ? qobject_cast<QScrollBar*>(bar->Widget.data()) : nullptr;
    if (!widget)
        return;
    bar->Info.TrackPos = widget->sliderPosition();
    try {
        // Tells the final position of the drag first, then its end.
        NotifyScroll(hwnd, bar->Vertical, SB_THUMBPOSITION, bar->Info.TrackPos);
        if (SliderOf(hwnd))
            NotifyScroll(hwnd, bar->Vertical, SB_ENDSCROLL, 0);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    // The thumb is free now, so it goes to the owner's position, back to where it was if the owner
    // didn't take the new one.
    if ((bar = SliderOf(hwnd)) != nullptr)
        ShowScrollInfo(*bar);
}

static void CreateScrollBarWidget(THwnd hwnd, const TCreateStruct& create)
{
    auto control = std::make_unique<TQtSlider>(hwnd);
    control->Vertical = (create.Style & SBS_VERT) != 0;
    control->Info.Min = 0;
    control->Info.Max = 100;
    auto* widget = new QScrollBar(control->Vertical ? Qt::Vertical : Qt::Horizontal);
    // Must come before AttachQtControl, which turns any policy other than NoFocus into focus by
    // Tab.
    if (!(create.Style & WS_TABSTOP))
        widget->setFocusPolicy(Qt::NoFocus);
    // The handlers take the window handle and not the state, so they can find out that it is gone.
    // The connection ends with the widget.
    QObject::connect(widget, &QAbstractSlider::actionTriggered, widget,
                     [hwnd](int action) { OnScrollAction(hwnd, action); });
    QObject::connect(widget, &QAbstractSlider::sliderReleased, widget, [hwnd] { OnScrollReleased(hwnd); });
    TQtSlider* raw = control.get();
    AttachQtControl(hwnd, std::move(control), widget, true);
    ShowScrollInfo(*raw);
}

// Takes the fields named in the mask and then makes all values fit each other. The order matters:
// the page is limited by the new range, and the position by both.
static void SetScrollValues(TQtSlider& bar, const TScrollInfo& info)
{
    if (info.Mask & SIF_RANGE) {
        bar.Info.Min = info.Min;
        // An upper limit below the lower one is raised to it, which leaves a single position.
        bar.Info.Max = std::max(info.Min, info.Max);
    }
    if (info.Mask & SIF_PAGE)
        bar.Info.Page = info.Page;
    // A page can't exceed the range: 0 to 9 has a span of 10, so a page of 25 becomes 10 and the
    // only position is 0.
    const int64_t span = int64_t(bar.Info.Max) - bar.Info.Min + 1;
    if (int64_t(bar.Info.Page) > span)
        bar.Info.Page = uint32_t(span);
    if (info.Mask & SIF_POS)
        bar.Info.Pos = info.Pos;
    // Applies even when the position wasn't given. At 80 in a range of 0 to 100, setting the page
    // to 30 lowers the highest position to 71 and moves the bar there.
    bar.Info.Pos = std::clamp(bar.Info.Pos, bar.Info.Min, MaxScrollPosition(bar.Info));
    // During a drag TrackPos belongs to the thumb and is left alone.
    if (!bar.Widget || !qobject_cast<QScrollBar*>(bar.Widget.data())->isSliderDown())
        bar.Info.TrackPos = bar.Info.Pos;
    ShowScrollInfo(bar);
}

TLResult ScrollBarProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    if (message == WM_CREATE) {
        if (const auto* create = reinterpret_cast<const TCreateStruct*>(lParam))
            CreateScrollBarWidget(hwnd, *create);
        return 0;
    }
    TQtSlider* bar = SliderOf(hwnd);
    if (!bar)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_ENABLE:
        SetQtControlEnabled(*bar, wParam != 0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Only a bar that is a tab stop takes the focus on a click, and does so before the widget
        // sees the press.
        if ((StyleOf(hwnd) & WS_TABSTOP) && GetFocus() != hwnd)
            SetFocus(hwnd);
        // The widget acts on the event behind this message, and its signals lead to OnScrollAction
        // and OnScrollReleased.
        ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
        return 0;
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
        ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
        return 0;
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move the focus, so they reach the bar.
        return DLGC_WANTARROWS;
    case SBM_SETPOS: {
        // Saved first, as the answer is the position before the change.
        const int32_t old = bar->Info.Pos;
        TScrollInfo info;
        info.Mask = SIF_POS;
        info.Pos = int32_t(intptr_t(wParam));
        SetScrollValues(*bar, info);
        return old;
    }
    case SBM_GETPOS:
        return bar->Info.Pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        TScrollInfo info;
        info.Mask = SIF_RANGE;
        info.Min = int32_t(intptr_t(wParam));
        info.Max = int32_t(lParam);
        SetScrollValues(*bar, info);
        return bar->Info.Pos;
    }
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int32_t*>(wParam) = bar->Info.Min;
        if (lParam)
            *reinterpret_cast<int32_t*>(lParam) = bar->Info.Max;
        return 0;
    case SBM_SETSCROLLINFO:
        if (const auto* info = reinterpret_cast<const TScrollInfo*>(lParam))
            SetScrollValues(*bar, *info);
        // The position after clamping, which may not be the one asked for.
        return bar->Info.Pos;
    case SBM_GETSCROLLINFO:
        if (auto* info = reinterpret_cast<TScrollInfo*>(lParam)) {
            // Writes only the fields the caller's mask asks for and leaves the others as they
            // were.
            if (info->Mask & SIF_RANGE) {
                info->Min = bar->Info.Min;
                info->Max = bar->Info.Max;
            }
            if (info->Mask & SIF_PAGE)
                info->Page = bar->Info.Page;
            if (info->Mask & SIF_POS)
                info->Pos = bar->Info.Pos;
            if (info->Mask & SIF_TRACKPOS)
                info->TrackPos = bar->Info.TrackPos;
            return 1;
        }
        return 0;
    case WM_GETOBJECT:
        return DescribeNumberControl(hwnd, wParam, lParam, TAccRole::ScrollBar, bar->Info.Pos);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// --- the track bar -----------------------------------------------------------------------------

static void OnTrackAction(THwnd hwnd, int action)
{
    // First half of a user's action: Qt gives the action before the value changes, so the code
    // waits in PendingCode until OnTrackValue has the new value to send with it.
    if (TQtSlider* bar = SliderOf(hwnd)) {
        const uint32_t code = ScrollCodeOf(action);
        bar->PendingCode = code == SB_THUMBTRACK ? TB_THUMBTRACK : code;
    }
}

static void OnTrackValue(THwnd hwnd, int value)
{
    TQtSlider* bar = SliderOf(hwnd);
    if (!bar)
        return;
    bar->Info.Pos = value;
    const uint32_t code = bar->PendingCode;
    // Cleared before the notification, so that a change of value made by the owner's handler isn't
    // reported under the same code.
    bar->PendingCode = 0xFFFF;
    // A value that changed without a user's action is stored but not notified.
    if (code == 0xFFFF)
        return;
    try {
        NotifyScroll(hwnd, bar->Vertical, code, value);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

static void OnTrackReleased(THwnd hwnd)
{
    TQtSlider* bar = SliderOf(hwnd);
    if (!bar)
        return;
    try {
        // The position needs no fetching, since OnTrackValue kept it up to date during the drag.
        // The state is looked up again between the two notifications.
        NotifyScroll(hwnd, bar->Vertical, TB_THUMBPOSITION, bar->Info.Pos);
        if ((bar = SliderOf(hwnd)) != nullptr)
            NotifyScroll(hwnd, bar->Vertical, TB_ENDTRACK, bar->Info.Pos);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

static QSlider* SliderWidget(TQtSlider& bar)
{
    return qobject_cast<QSlider*>(bar.Widget.data());
}

static void CreateTrackBarWidget(THwnd hwnd, const TCreateStruct& create)
{
    auto control = std::make_unique<TQtSlider>(hwnd);
    control->Vertical = (create.Style & TBS_VERT) != 0;
    control->Info.Min = 0;
    control->Info.Max = 100;
    auto* widget = new QSlider(control->Vertical ? Qt::Vertical : Qt::Horizontal);
    // A vertical bar has its minimum at the top, and Up moves towards it, as on this desktop's model.
    widget->setInvertedAppearance(control->Vertical);
    widget->setInvertedControls(control->Vertical);
    widget->setRange(0, 100);
    widget->setPageStep(20);
    // Ticks need the automatic style and are suppressed by the style for none, even when both are
    // given.
    if (!(create.Style & TBS_NOTICKS) && (create.Style & TBS_AUTOTICKS))
        widget->setTickPosition(control->Vertical ? QSlider::TicksRight : QSlider::TicksBelow);
    QObject::connect(widget, &QAbstractSlider::actionTriggered, widget,
                     [hwnd](int action) { OnTrackAction(hwnd, action); });
    QObject::connect(widget, &QAbstractSlider::valueChanged, widget,
                     [hwnd](int value) { OnTrackValue(hwnd, value); });
    QObject::connect(widget, &QAbstractSlider::sliderReleased, widget, [hwnd] { OnTrackReleased(hwnd); });
    AttachQtControl(hwnd, std::move(control), widget, true);
}

TLResult TrackBarProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    if (message == WM_CREATE) {
        if (const auto* create = reinterpret_cast<const TCreateStruct*>(lParam))
            CreateTrackBarWidget(hwnd, *create);
        return 0;
    }
    TQtSlider* bar = SliderOf(hwnd);
    QSlider* slider = bar ? SliderWidget(*bar) : nullptr;
    if (!bar || !slider)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Runs a change made by the program with the signals held, so no scroll notification goes out.
    // The position is read back from the widget because Qt keeps it in range: setting 150 in 0 to
    // 100 gives 100, and a smaller range may move it too.
    auto setQuietly = [&](auto apply) {
        QSignalBlocker block(slider);
        apply();
        bar->Info.Pos = slider->value();
    };
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintControl(hwnd, message, wParam,
                     [&](TDeviceContext& dc) { FillWithControlColors(hwnd, WM_CTLCOLORSTATIC, dc); });
        return 0;
    case WM_ENABLE:
        SetQtControlEnabled(*bar, wParam != 0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
        return 0;
    case WM_LBUTTONUP: {
        // Read before the replay, which lets the thumb go. If it was held, OnTrackReleased reports
        // the end of the action; after a press elsewhere on the bar nothing else would, so it is
        // reported below.
        const bool wasDown = slider->isSliderDown();
        ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
        if (!wasDown && (bar = SliderOf(hwnd)) != nullptr)
            NotifyScroll(hwnd, bar->Vertical, TB_ENDTRACK, bar->Info.Pos);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
        ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
        return 0;
    case WM_KEYUP:
        // The keys that move the thumb acted on their press, so their release marks the end of the
        // action.
        if (wParam == vk::Left || wParam == vk::Right || wParam == vk::Up || wParam == vk::Down ||
            wParam == vk::Prior || wParam == vk::Next || wParam == vk::Home || wParam == vk::End)
            NotifyScroll(hwnd, bar->Vertical, TB_ENDTRACK, bar->Info.Pos);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case TBM_GETPOS:
        return slider->value();
    case TBM_GETRANGEMIN:
        return slider->minimum();
    case TBM_GETRANGEMAX:
        return slider->maximum();
    case TBM_SETPOS:
        setQuietly([&] { slider->setValue(int(lParam)); });
        return 0;
    case TBM_SETRANGE:
        // Both limits are signed 16-bit words, the lower one in the low word: 0x0064FFF6 means -10
        // to 100.
        setQuietly([&] { slider->setRange(int16_t(LowWordU(lParam)), int16_t(HighWordU(lParam))); });
        return 0;
    case TBM_SETRANGEMIN:
        setQuietly([&] { slider->setMinimum(int(lParam)); });
        return 0;
    case TBM_SETRANGEMAX:
        setQuietly([&] { slider->setMaximum(int(lParam)); });
        return 0;
    case TBM_SETPAGESIZE: {
        const int old = slider->pageStep();
        slider->setPageStep(int(lParam));
        return old;
    }
    case TBM_GETPAGESIZE:
        return slider->pageStep();
    case TBM_SETLINESIZE: {
        const int old = slider->singleStep();
        slider->setSingleStep(int(lParam));
        return old;
    }
    case TBM_GETLINESIZE:
        return slider->singleStep();
    case TBM_SETTICFREQ:
        slider->setTickInterval(int(intptr_t(wParam)));
        return 0;
    case WM_GETOBJECT:
        return DescribeNumberControl(hwnd, wParam, lParam, TAccRole::Slider, slider->value());
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// msctls_progress32

namespace {
// Adds only the step; the range and the position live in the widget.
class TQtProgress final : public TQtControl {
public:
    using TQtControl::TQtControl;
    int32_t Step = 10;
};
} // namespace

// The bar takes neither focus nor input, so the messages below only set and read values. Without
// the widget they go to the default procedure.
TLResult ProgressProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const TCreateStruct*>(lParam);
        auto* widget = new QProgressBar();
        widget->setTextVisible(false);
        widget->setRange(0, 100);
        widget->setValue(0);
        widget->setFocusPolicy(Qt::NoFocus);
        if (create && (create->Style & 0x4))
            widget->setOrientation(Qt::Vertical);
        AttachQtControl(hwnd, std::make_unique<TQtProgress>(hwnd), widget, false);
        return 0;
    }
    auto* control = ControlStateOf<TQtProgress>(hwnd);
    auto* bar = control ? qobject_cast<QProgressBar*>(control->Widget.data()) : nullptr;
    if (!bar)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Moves the bar and returns the position it had before. Qt ignores a value outside the range,
    // so it is clamped first: at 95 of 100, a delta of 10 ends at 100 and returns 95.
    auto setPosition = [&](int64_t value) {
        const int old = bar->value();
        bar->setValue(int(std::clamp<int64_t>(value, bar->minimum(), bar->maximum())));
        NotifyAccessibleChange(hwnd);
        return TLResult(old);
    };
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case PBM_SETRANGE: {
        // The old limits are packed as two words, the minimum in the low one: 0 to 100 gives
        // 0x00640000.
        const TLResult old =
            TLResult(uint32_t(uint16_t(bar->minimum())) | (uint32_t(uint16_t(bar->maximum())) << 16));
        bar->setRange(int16_t(LowWordU(lParam)), int16_t(HighWordU(lParam)));
        return old;
    }
    case PBM_SETRANGE32: {
        // The new limits are full 32-bit values, but the answer still has room for only the low 16
        // bits of each old one.
        const TLResult old =
            TLResult(uint32_t(uint16_t(bar->minimum())) | (uint32_t(uint16_t(bar->maximum())) << 16));
        bar->setRange(int(intptr_t(wParam)), int(lParam));
        return old;
    }
    case PBM_GETRANGE:
        return wParam ? bar->minimum() : bar->maximum();
    case PBM_SETPOS:
        return setPosition(int32_t(intptr_t(wParam)));
    case PBM_DELTAPOS:
        // Added in 64 bits, so a large delta reaches the clamp without overflowing.
        return setPosition(int64_t(bar->value()) + int32_t(intptr_t(wParam)));
    case PBM_SETSTEP: {
        const int32_t old = control->Step;
        control->Step = int32_t(intptr_t(wParam));
        return old;
    }
    case PBM_STEPIT: {
        int64_t next = int64_t(bar->value()) + control->Step;
        // Going past the end starts again with what is left over: at 95 in 0 to 100, a step of 10
        // makes 105 and ends at 5. Reaching 100 exactly stays there until the next step.
        if (next > bar->maximum())
            next = bar->minimum() + (next - bar->maximum());
        return setPosition(next);
    }
    case PBM_GETPOS:
        return bar->value();
    case WM_GETOBJECT:
        return DescribeNumberControl(hwnd, wParam, lParam, TAccRole::ProgressBar, bar->value());
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace host
