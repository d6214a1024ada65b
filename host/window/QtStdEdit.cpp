// The EDIT class: Qt's line edit, or its plain text edit for ES_MULTILINE. Keys other than the typing
// ones go back to the widget from the default handling; characters arrive as WM_CHAR and are typed
// by the class, so that the program can refuse them first. Every change of the text sends EN_CHANGE.

#include "host/window/QtStdInternal.h"
#include "host/window/StdListBoxInternal.h"

#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

namespace host {

namespace {

/// Asks the parent for the edit's colours before each painting.
class TQtLineEdit final : public QLineEdit {
public:
    explicit TQtLineEdit(THwnd hwnd) : m_hwnd(hwnd) {}
    /// Where the text shows, as the widget paints it: its contents less the text margins and the two
    /// pixels the widget keeps on each side, and less the caret's pixel after the last character.
    QRect TextRect() const
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        QRect rect = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        rect = rect.marginsRemoved(textMargins());
        constexpr int WidgetMargin = 2;
        // With contents from x = 0 to 99 and no text margins, this gives 2 to 96.
        return rect.adjusted(WidgetMargin, 0, -WidgetMargin - 1, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    THwnd m_hwnd;
};

// The multi-line counterpart of TQtLineEdit, with the same step before painting.
class TQtPlainEdit final : public QPlainTextEdit {
public:
    explicit TQtPlainEdit(THwnd hwnd) : m_hwnd(hwnd) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    THwnd m_hwnd;
};

// The state kept for one EDIT window. While the widget lives, exactly one of Line() and Plain() is
// non-null, and which one tells a single-line edit from a multi-line one. Once the widget is gone
// both are null, so the helpers below test each in turn.
class TQtEdit final : public TQtControl {
public:
    using TQtControl::TQtControl;
    QLineEdit* Line() const { return qobject_cast<QLineEdit*>(Widget.data()); }
    QPlainTextEdit* Plain() const { return qobject_cast<QPlainTextEdit*>(Widget.data()); }

    // Counted in the widget's text, where a line break is one character. TypeCharacter checks it
    // before inserting; a single-line widget also gets its own maximum, never above 32767.
    // EM_LIMITTEXT with zero or less puts this starting value back.
    int32_t Limit = 0x7FFFFFFE;
    // Answers EM_GETPASSWORDCHAR and tells WM_GETOBJECT to withhold the text. The widget is only
    // switched to its password mode and draws a mask of its own choosing.
    char16_t PasswordChar = 0;
    char16_t PendingHigh = 0; ///< the first half of a character typed as two WM_CHAR
    int32_t LeftMargin = 0, RightMargin = 0;
    // True from a left button press until its release or the loss of the capture, so that a
    // release only gives up a capture taken for that press.
    bool Tracking = false;
};

} // namespace

// Looks the state up by window each time. Notifications, focus changes and replayed events can run
// program code that destroys the edit, so callers ask again after them instead of keeping an old
// pointer.
static TQtEdit* EditOf(THwnd hwnd)
{
    return ControlStateOf<TQtEdit>(hwnd);
}
// Runs inside Qt's paint event, so an exception from the parent's handler is reported here rather
// than allowed to unwind through Qt. A read-only or disabled edit asks with the message for static
// text, as Windows does.
static void RefreshEditColors(THwnd hwnd, QWidget* widget)
{
    const uint32_t style = StyleOf(hwnd);
    const uint32_t kind = (style & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    try {
        ApplyParentColors(hwnd, kind, widget, true);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

void TQtLineEdit::paintEvent(QPaintEvent* event)
{
    RefreshEditColors(m_hwnd, this);
    QLineEdit::paintEvent(event);
}

void TQtPlainEdit::paintEvent(QPaintEvent* event)
{
    RefreshEditColors(m_hwnd, this);
    QPlainTextEdit::paintEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Text and positions: the window's text ends its lines with CR LF, the widget's with LF

static QString ToQt(std::u16string_view text)
{
    QString s = QString::fromUtf16(text.data(), qsizetype(text.size()));
    // The pairs must go first: replacing lone CRs first would turn each CR LF into two line
    // breaks. "a\r\nb\rc" becomes "a\nb\nc".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Reverses ToQt for a multi-line edit: "a\nb", three units, becomes "a\r\nb", four. Single-line
// text is copied unchanged.
static std::u16string FromQt(const QString& text, bool multiLine)
{
    QString s = text;
    if (multiLine)
        s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

static QString EditText(const TQtEdit& edit)
{
    if (QLineEdit* line = edit.Line())
        return line->text();
    if (QPlainTextEdit* plain = edit.Plain())
        return plain->toPlainText();
    return {};
}

/// A position of the window's text (CR LF counted as two) in the widget's text.
static int QtPosition(const QString& text, int32_t position, bool multiLine)
{
    // Without line breaks to widen, both texts have the same positions, so only the range needs
    // care.
    if (!multiLine)
        return std::clamp<int>(position, 0, int(text.size()));
    int32_t counted = 0;
    for (int i = 0; i < text.size(); ++i) {
        // Stops at the first widget position whose window position reaches the one asked for. In
        // "ab\ncd", window position 4 gives 3, the "c". Position 3, between CR and LF, also gives
        // 3, so a position never splits a line break. Negative input gives 0, and input past the
        // end gives the text's length.
        if (counted >= position)
            return i;
        counted += text[i] == QLatin1Char('\n') ? 2 : 1;
    }
    return int(text.size());
}

// The inverse of QtPosition: in "ab\ncd", widget position 3 gives 4, because the line break before
// it counts twice.
static int32_t WindowPosition(const QString& text, int position, bool multiLine)
{
    if (!multiLine)
        return position;
    int32_t counted = 0;
    for (int i = 0; i < position && i < text.size(); ++i)
        counted += text[i] == QLatin1Char('\n') ? 2 : 1;
    return counted;
}

// Gives widget positions with start no greater than end, whichever way the selection was made.
// With nothing selected both are the caret's position.
static void Selection(const TQtEdit& edit, int& start, int& end)
{
    if (QLineEdit* line = edit.Line()) {
        if (line->hasSelectedText()) {
            start = line->selectionStart();
            end = start + int(line->selectedText().size());
        } else {
            start = end = line->cursorPosition();
        }
    } else if (QPlainTextEdit* plain = edit.Plain()) {
        const QTextCursor cursor = plain->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    } else {
        start = end = 0;
    }
}

// Takes positions of the window's text. The direction is kept: the caret ends up at the end
// position, even when that lies before the start.
static void SetSelection(TQtEdit& edit, int32_t start, int32_t end)
{
    const QString text = EditText(edit);
    const bool multiLine = edit.Plain() != nullptr;
    const int length = int(text.size());
    // A start of -1 only drops the selection; the caret stays where it is and the end is ignored.
    if (start == -1) {
        if (QLineEdit* line = edit.Line())
            line->deselect();
        else if (QPlainTextEdit* plain = edit.Plain()) {
            QTextCursor cursor = plain->textCursor();
            cursor.clearSelection();
            plain->setTextCursor(cursor);
        }
        return;
    }
    // Other negative starts, and any negative end, mean the end of the text, so 0 and -1 select
    // everything.
    const int from = start < 0 ? length : QtPosition(text, start, multiLine);
    const int to = end < 0 ? length : QtPosition(text, end, multiLine);
    if (QLineEdit* line = edit.Line()) {
        // The length may be negative: from 5 to 2 passes -3, which selects backwards and leaves
        // the caret at 2.
        line->setSelection(from, to - from);
        // An empty range is a plain caret move, which also clears an earlier selection.
        if (from == to)
            line->setCursorPosition(to);
    } else if (QPlainTextEdit* plain = edit.Plain()) {
        QTextCursor cursor = plain->textCursor();
        // The first call drops the old anchor and sets a new one; the second moves only the caret.
        // Swapping them would lose the selection.
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    }
}

// Inserts at the caret when nothing is selected; empty text just deletes the selection. Neither
// ES_READONLY nor Limit is looked at here: TypeCharacter tests both before it types an ordinary
// character.
static void ReplaceSelection(TQtEdit& edit, const QString& text)
{
    if (QLineEdit* line = edit.Line()) {
        line->insert(text);
    } else if (QPlainTextEdit* plain = edit.Plain()) {
        // textCursor() returns a copy, but the edit goes into the shared document, which moves the
        // widget's own cursor along, so nothing has to be set back.
        plain->textCursor().insertText(text);
        plain->ensureCursorVisible();
    }
}

// ---------------------------------------------------------------------------------------------
// Typing

static void SendKeyToWidget(TQtEdit& edit, int key)
{
    if (!edit.Widget)
        return;
    // The press carries no text and no modifiers, so the widget acts on the key alone. The event
    // lives on the stack and is gone when this method returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    ReplayEvent(edit.Hwnd, press);
}

// Filters one UTF-16 unit in steps: read-only, editing keys, control codes, surrogate halves,
// ES_NUMBER, case, then length. Only what passes them all reaches ReplaceSelection, whose change
// signal leads to OnEditChanged.
static void TypeCharacter(THwnd hwnd, TQtEdit& edit, char16_t ch)
{
    const uint32_t style = StyleOf(hwnd);
    const bool multiLine = edit.Plain() != nullptr;
    if (style & ES_READONLY)
        return;
    // Backspace goes through the widget as a key, so the widget decides what to remove: the
    // selection or the character before the caret.
    if (ch == 8) {
        SendKeyToWidget(edit, Qt::Key_Backspace);
        return;
    }
    if (ch == u'\r' || ch == u'\n') {
        if (multiLine)
            ReplaceSelection(edit, QStringLiteral("\n"));
        return;
    }
    if (ch == u'\t') {
        if (multiLine)
            ReplaceSelection(edit, QStringLiteral("\t"));
        return;
    }
    // Control codes such as 3 from Ctrl+C are not text; the shortcut itself was already handled as
    // a key at WM_KEYDOWN.
    if (ch < 32 || ch == 0x7F)
        return;
    QString typed;
    // Nothing is inserted until the second half arrives, so the text and the program's
    // notifications never see half a character.
    if (IsHighSurrogate(ch)) {
        edit.PendingHigh = ch;
        return;
    }
    if (IsLowSurrogate(ch)) {
        // A second half without a first is dropped.
        if (!edit.PendingHigh)
            return;
        typed.append(QChar(edit.PendingHigh));
        typed.append(QChar(ch));
        edit.PendingHigh = 0;
    } else {
        // An ordinary character forgets a first half still waiting, so that it cannot join a
        // later, unrelated second half.
        edit.PendingHigh = 0;
        typed = QString(QChar(ch));
    }
    // A surrogate pair has size 2 and is refused here. isDigit() accepts every Unicode decimal
    // digit, not just 0 to 9.
    if ((style & ES_NUMBER) && !(typed.size() == 1 && typed[0].isDigit()))
        return;
    // Changing case can lengthen the text ("ß" becomes "SS"), so this comes before the length
    // test.
    if (style & ES_UPPERCASE)
        typed = typed.toUpper();
    else if (style & ES_LOWERCASE)
        typed = typed.toLower();
    int start = 0, end = 0;
    Selection(edit, start, end);
    const int length = int(EditText(edit).size());
    // The selection is about to be replaced, so it does not count: with a limit of 10, ten
    // characters and three of them selected, one more gives 10 - 3 + 1 = 8 and is accepted.
    if (length - (end - start) + typed.size() >
        std::min<int32_t>(edit.Limit, multiLine ? edit.Limit : 32767)) {
        NotifyCommand(hwnd, EN_MAXTEXT);
        return;
    }
    ReplaceSelection(edit, typed);
}

// Called from the widgets' change signals, and directly by WM_SETTEXT when the text stays the
// same. Exceptions from the program's handlers end here because the signal comes from within Qt.
static void OnEditChanged(THwnd hwnd)
{
    if (!EditOf(hwnd))
        return;
    try {
        NotifyCommand(hwnd, EN_UPDATE);
        // The EN_UPDATE handler may have destroyed the edit, so the state is looked up again
        // before the second notification.
        if (EditOf(hwnd))
            NotifyCommand(hwnd, EN_CHANGE);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

// ---------------------------------------------------------------------------------------------
// Creation

static void CreateEditWidget(THwnd hwnd, const TCreateStruct& create)
{
    // Owned here until AttachQtControl takes it at the end; anything set on it, such as
    // PasswordChar, must be set before that move.
    auto control = std::make_unique<TQtEdit>(hwnd);
    const uint32_t style = create.Style;
    QWidget* widget = nullptr;
    if (style & ES_MULTILINE) {
        auto* plain = new TQtPlainEdit(hwnd);
        plain->setFrameShape(QFrame::NoFrame);
        plain->setTabChangesFocus(true);
        // Text wraps at the widget's width only when neither horizontal style is set.
        const bool horizontal = (style & (WS_HSCROLL | ES_AUTOHSCROLL)) != 0;
        plain->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        plain->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
        plain->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
        // The first text is set before the signal is connected, so creation sends no EN_UPDATE or
        // EN_CHANGE.
        plain->setPlainText(ToQt(create.Name));
        plain->setReadOnly((style & ES_READONLY) != 0);
        plain->viewport()->setFocusPolicy(Qt::NoFocus);
        plain->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
        plain->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
        // The lambda keeps the window handle, not the state, and the connection ends with the
        // widget.
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain, [hwnd] { OnEditChanged(hwnd); });
        widget = plain;
    } else {
        auto* line = new TQtLineEdit(hwnd);
        line->setFrame(false);
        line->setMaxLength(32767);
        line->setText(ToQt(create.Name));
        // setText leaves the caret at the end; the edit starts with it at the front.
        line->setCursorPosition(0);
        line->setReadOnly((style & ES_READONLY) != 0);
        if (style & ES_PASSWORD) {
            line->setEchoMode(QLineEdit::Password);
            control->PasswordChar = u'*';
        }
        // ES_CENTER wins when both alignment styles are set.
        line->setAlignment((style & ES_CENTER)  ? Qt::AlignCenter
                           : (style & ES_RIGHT) ? Qt::AlignRight
                                                : Qt::AlignLeft);
        QObject::connect(line, &QLineEdit::textChanged, line, [hwnd] { OnEditChanged(hwnd); });
        widget = line;
    }
    // The widget opens no menu by itself; WM_CONTEXTMENU does, so the program can handle that
    // message first.
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    AttachQtControl(hwnd, std::move(control), widget, true);
}

static void ShowStandardMenu(THwnd hwnd, TQtEdit& edit, TPoint screen)
{
    QMenu* menu = nullptr;
    if (QLineEdit* line = edit.Line())
        menu = line->createStandardContextMenu();
    else if (QPlainTextEdit* plain = edit.Plain())
        menu = plain->createStandardContextMenu();
    if (!menu)
        return;
    // A position of (-1, -1) means the menu was asked for from the keyboard, so it opens just
    // inside the window's top left corner.
    if (screen.X == -1 && screen.Y == -1) {
        TRect window;
        GetWindowRect(hwnd, window);
        screen = {window.Left + 4, window.Top + 4};
    }
    // popup() returns at once, so the menu must delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QPoint(screen.X, screen.Y));
}

// ---------------------------------------------------------------------------------------------
// The procedure

static TLResult EditLineMessage(TQtEdit& edit, uint32_t message, TWParam wParam, TLParam lParam)
{
    const QString text = EditText(edit);
    QPlainTextEdit* plain = edit.Plain();
    if (!plain) {
        switch (message) {
        case EM_GETLINECOUNT:
            return 1;
        case EM_LINEINDEX:
        case EM_LINEFROMCHAR:
        case EM_GETFIRSTVISIBLELINE:
            return 0;
        case EM_LINELENGTH:
            return text.size();
        default:
            break;
        }
    }
    QTextDocument* document = plain ? plain->document() : nullptr;
    switch (message) {
    // A line here is a block of the document, the text between two line breaks; wrapping adds no
    // lines to the count.
    case EM_GETLINECOUNT:
        return document->blockCount();
    case EM_LINEINDEX: {
        int line = int(intptr_t(wParam));
        if (line < 0)
            line = plain->textCursor().blockNumber();
        const QTextBlock block = document->findBlockByNumber(line);
        return block.isValid() ? WindowPosition(text, block.position(), true) : -1;
    }
    case EM_LINEFROMCHAR: {
        const int32_t index = int32_t(intptr_t(wParam));
        const int position = index < 0 ? plain->textCursor().position() : QtPosition(text, index, true);
        return document->findBlock(position).blockNumber();
    }
    case EM_LINELENGTH: {
        const int32_t index = int32_t(intptr_t(wParam));
        const int position = index < 0 ? plain->textCursor().position() : QtPosition(text, index, true);
        // wParam is a character position, not a line number. A block's length includes its
        // separator, hence the - 1.
        return document->findBlock(position).length() - 1;
    }
    case EM_GETFIRSTVISIBLELINE:
        return plain->cursorForPosition(QPoint(0, 0)).blockNumber();
    case EM_GETLINE: {
        const QTextBlock block = document->findBlockByNumber(int(intptr_t(wParam)));
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        if (!block.isValid() || !buffer)
            return 0;
        uint16_t room = 0;
        // The buffer's first 16-bit unit holds its capacity in characters and must be read before
        // the copy overwrites it. With room for 3, "hello" yields "hel" and 3; no terminating null
        // is written.
        std::memcpy(&room, buffer, sizeof room);
        const QString line = block.text();
        const int n = std::min<int>(int(line.size()), room);
        std::memcpy(buffer, line.utf16(), size_t(n) * sizeof(char16_t));
        return n;
    }
    default:
        (void)lParam;
        return 0;
    }
}

TLResult EditProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    if (message == WM_NCCREATE) {
        // A multi-line edit shows its scroll bars inside the widget, not in the window's edge.
        if (const auto* create = reinterpret_cast<const TCreateStruct*>(lParam);
            create && (create->Style & ES_MULTILINE)) {
            // Only the window's style loses the bits. CreateEditWidget reads the creation data
            // instead, so it still learns which bars to show.
            const intptr_t style = GetWindowLongPtr(hwnd, GWL_STYLE);
            SetWindowLongPtr(hwnd, GWL_STYLE, style & ~intptr_t(WS_HSCROLL | WS_VSCROLL));
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (message == WM_CREATE) {
        if (const auto* create = reinterpret_cast<const TCreateStruct*>(lParam))
            CreateEditWidget(hwnd, *create);
        return 0;
    }
    TQtEdit* edit = EditOf(hwnd);
    // Covers messages that arrive before WM_CREATE has attached the widget or after the widget has
    // gone.
    if (!edit || !edit->Widget)
        return DefWindowProc(hwnd, message, wParam, lParam);
    QLineEdit* line = edit->Line();
    QPlainTextEdit* plain = edit->Plain();
    const bool multiLine = plain != nullptr;
    TLResult result = 0;
    if (HandleQtFontMessage(*edit, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        const QString value = ToQt(text ? std::u16string_view(text) : std::u16string_view());
        DefWindowProc(hwnd, message, wParam, lParam);
        if (line) {
            // Setting equal text makes the line edit emit no signal, so the notifications are sent
            // by hand.
            if (line->text() == value)
                OnEditChanged(hwnd);
            else
                line->setText(value);
            // The notifications may have destroyed the edit, so the earlier pointers are not used
            // again here.
            if (TQtEdit* e = EditOf(hwnd); e && e->Line())
                e->Line()->setCursorPosition(0);
        } else if (plain->toPlainText() == value) {
            OnEditChanged(hwnd);
        } else {
            plain->setPlainText(value);
        }
        return 1;
    }
    case WM_GETTEXT:
        return CopyTextToBuffer(FromQt(EditText(*edit), multiLine), wParam, lParam);
    case WM_GETTEXTLENGTH:
        // Must count the same converted text that WM_GETTEXT copies: "ab\ncd" in a multi-line edit
        // gives 6, not 5.
        return TLResult(FromQt(EditText(*edit), multiLine).size());
    case WM_ENABLE:
        SetQtControlEnabled(*edit, wParam != 0);
        return 0;
    case WM_SETFOCUS:
        NotifyCommand(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyCommand(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multiLine ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        if (ForwardComboKey(hwnd, message, wParam, lParam))
            return 0;
        if ((edit = EditOf(hwnd)) == nullptr)
            return 0;
        const uint32_t key = uint32_t(wParam);
        // The event belongs to this handler from here on; for the typing keys below it is simply
        // dropped.
        const std::unique_ptr<QEvent> saved = TakeSavedEvent(hwnd, message);
        // Typing keys type through WM_CHAR; the others go back to the widget.
        if (key == vk::Back || key == vk::Return || key == vk::Tab || key == vk::Escape)
            return 0;
        if (saved && (saved->type() == QEvent::KeyPress)) {
            // The text is stripped because the character arrives separately as WM_CHAR; otherwise
            // it would be typed twice.
            ReplayToControl(hwnd, KeyPressWithoutText(*static_cast<QKeyEvent*>(saved.get())));
        } else {
            // Without a saved key press, one is built from the virtual key and the current Shift
            // and Control state, where bit 0x8000 means held down. Keys with no Qt counterpart are
            // ignored.
            Qt::KeyboardModifiers mods;
            if (GetKeyState(vk::Shift) & 0x8000)
                mods |= Qt::ShiftModifier;
            if (GetKeyState(vk::Control) & 0x8000)
                mods |= Qt::ControlModifier;
            if (const int qtKey = QtKeyOfVirtualKey(key, {}); qtKey != 0)
                ReplayToControl(hwnd, std::make_unique<QKeyEvent>(QEvent::KeyPress, qtKey, mods));
        }
        return 0;
    }
    case WM_CHAR:
    case WM_IME_CHAR:
        if (ForwardComboKey(hwnd, WM_CHAR, wParam, lParam))
            return 0;
        if ((edit = EditOf(hwnd)) != nullptr) {
            // A character beyond U+FFFF comes whole: its two halves are typed in turn.
            if (wParam > 0xFFFF && wParam <= 0x10FFFF) {
                // For U+1F600, v is 0xF600: the upper part 0x3D gives 0xD83D and the lower ten
                // bits 0x200 give 0xDE00. The first call at most stores its half and notifies
                // nobody, so the state is still valid for the second.
                const uint32_t v = uint32_t(wParam) - 0x10000;
                TypeCharacter(hwnd, *edit, char16_t(0xD800 + (v >> 10)));
                TypeCharacter(hwnd, *edit, char16_t(0xDC00 + (v & 0x3FF)));
            } else {
                TypeCharacter(hwnd, *edit, char16_t(wParam));
            }
        }
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // SetFocus sends focus messages whose handlers may destroy the edit.
        if ((edit = EditOf(hwnd)) == nullptr)
            return 0;
        edit->Tracking = true;
        // With the capture, a drag that leaves the window still delivers its moves and its release
        // here, so the selection can follow.
        SetCapture(hwnd);
        ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
        return 0;
    case WM_MOUSEMOVE:
        ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
        return 0;
    case WM_LBUTTONUP:
        ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
        if ((edit = EditOf(hwnd)) != nullptr && edit->Tracking) {
            // Cleared before the release, so the flag is already down when WM_CAPTURECHANGED
            // arrives.
            edit->Tracking = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        edit->Tracking = false;
        return 0;
    case WM_RBUTTONDOWN:
        // The press is not passed to the widget, so the caret and selection stay as they are for
        // the menu.
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        return 0;
    case WM_MOUSEWHEEL:
        if (multiLine) {
            ReplayToControl(hwnd, TakeSavedEvent(hwnd, message));
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CONTEXTMENU:
        ShowStandardMenu(hwnd, *edit, PointFromLParam(lParam));
        return 0;
    case EM_GETSEL: {
        int start = 0, end = 0;
        Selection(*edit, start, end);
        const QString text = EditText(*edit);
        const int32_t from = WindowPosition(text, start, multiLine),
                      to = WindowPosition(text, end, multiLine);
        if (wParam)
            *reinterpret_cast<uint32_t*>(wParam) = uint32_t(from);
        if (lParam)
            *reinterpret_cast<uint32_t*>(lParam) = uint32_t(to);
        // The pointers receive full 32-bit positions, but the result has 16 bits for each, so
        // larger values stop at 0xFFFF. Positions 4 and 6 give 0x00060004.
        return TLResult(uint32_t(uint16_t(std::min(from, 0xFFFF))) |
                        (uint32_t(uint16_t(std::min(to, 0xFFFF))) << 16));
    }
    case EM_SETSEL:
        SetSelection(*edit, int32_t(intptr_t(wParam)), int32_t(lParam));
        return 0;
    case EM_SCROLLCARET:
        if (plain)
            plain->ensureCursorVisible();
        return 1;
    case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        ReplaceSelection(*edit, ToQt(text ? std::u16string_view(text) : std::u16string_view()));
        return 0;
    }
    case EM_LIMITTEXT: {
        const int32_t limit = int32_t(intptr_t(wParam));
        edit->Limit = limit <= 0 ? 0x7FFFFFFE : limit;
        if (line)
            line->setMaxLength(std::min<int32_t>(edit->Limit, 32767));
        return 0;
    }
    case EM_GETLIMITTEXT:
        return edit->Limit;
    case EM_SETPASSWORDCHAR:
        if (line) {
            edit->PasswordChar = char16_t(wParam);
            line->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
            // The style bit follows the widget's mode, so that reading the style gives the current
            // state.
            const intptr_t style = GetWindowLongPtr(hwnd, GWL_STYLE);
            SetWindowLongPtr(hwnd, GWL_STYLE,
                             wParam ? (style | ES_PASSWORD) : (style & ~intptr_t(ES_PASSWORD)));
        }
        return 0;
    case EM_GETPASSWORDCHAR:
        return edit->PasswordChar;
    case EM_SETREADONLY: {
        if (line)
            line->setReadOnly(wParam != 0);
        else
            plain->setReadOnly(wParam != 0);
        // TypeCharacter and RefreshEditColors go by the style bit, not the widget's flag, so both
        // must change together. The update repaints with the colours for the new state.
        const intptr_t style = GetWindowLongPtr(hwnd, GWL_STYLE);
        SetWindowLongPtr(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~intptr_t(ES_READONLY)));
        edit->Widget->update();
        return 1;
    }
    case EM_SETMARGINS:
        // The flags choose which margin changes; the other keeps its value. With both set,
        // 0x00050003 means 3 on the left and 5 on the right.
        if (wParam & EC_LEFTMARGIN)
            edit->LeftMargin = LowWordU(lParam);
        if (wParam & EC_RIGHTMARGIN)
            edit->RightMargin = HighWordU(lParam);
        if (line)
            line->setTextMargins(edit->LeftMargin, 0, edit->RightMargin, 0);
        return 0;
    case EM_GETMARGINS:
        return TLResult(uint32_t(uint16_t(edit->LeftMargin)) | (uint32_t(uint16_t(edit->RightMargin)) << 16));
    case EM_GETMODIFY:
        return line ? line->isModified() : plain->document()->isModified();
    case EM_SETMODIFY:
        if (line)
            line->setModified(wParam != 0);
        else
            plain->document()->setModified(wParam != 0);
        return 0;
    case EM_CANUNDO:
        return line ? line->isUndoAvailable() : plain->document()->isUndoAvailable();
    case EM_UNDO:
    case WM_UNDO:
        if (line)
            line->undo();
        else
            plain->undo();
        return 1;
    case EM_EMPTYUNDOBUFFER:
        if (plain)
            plain->document()->clearUndoRedoStacks();
        return 0;
    case EM_GETRECT:
        if (auto* rect = reinterpret_cast<TRect*>(lParam)) {
            GetClientRect(hwnd, *rect);
            if (const auto* typed = dynamic_cast<const TQtLineEdit*>(line)) {
                // QRect::right() is the last pixel inside, while TRect's right edge lies one past
                // it: text from 2 to 96 gives 2 and 97. A multi-line edit has no TQtLineEdit and
                // reports the whole client area.
                const QRect text = typed->TextRect();
                *rect = {text.left(), rect->Top, text.right() + 1, rect->Bottom};
            }
        }
        return 0;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETFIRSTVISIBLELINE:
    case EM_GETLINE:
        return EditLineMessage(*edit, message, wParam, lParam);
    case WM_CUT:
        if (line)
            line->cut();
        else
            plain->cut();
        return 0;
    case WM_COPY:
        if (line)
            line->copy();
        else
            plain->copy();
        return 0;
    case WM_PASTE:
        if (line)
            line->paste();
        else
            plain->paste();
        return 0;
    case WM_CLEAR:
        if (line)
            line->del();
        else
            plain->textCursor().removeSelectedText();
        return 0;
    case WM_GETOBJECT:
        if (TAccItem* item = DescribedItem(wParam, lParam, TAccRole::EditableText)) {
            // A password's text is never put in the description; the item is only marked as
            // protected.
            if (edit->PasswordChar)
                item->State |= accstate::Protected;
            else
                item->Value = FromQt(EditText(*edit), multiLine);
            if (StyleOf(hwnd) & ES_READONLY)
                item->State |= accstate::ReadOnly;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace host
