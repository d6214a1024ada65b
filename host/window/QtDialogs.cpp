// The common dialogs and the message-box icons, from Qt.

#include "host/window/CommonDialogs.h"

#include "host/gdi/QtDibSection.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/MessageQueue.h"
#include "host/window/QtWindowInternal.h"
#include "host/window/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace host {

static QString DlgQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

static std::u16string DlgU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

static QWidget* DlgParentWidget(THwnd owner)
{
    if (TWindowRecord* window = FindWindowRecord(GetAncestorTopLevel(owner)); window && window->Widget)
        return window->Widget;
    return nullptr;
}

/// A pattern that matches whatever the case of the letters: "*.rtf" becomes "*.[rR][tT][fF]". Qt's
/// file list follows the case rule of the file system, which on Linux tells "a.RTF" from "a.rtf".
static QString DlgAnyCasePattern(const QString& pattern)
{
    QString result;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower(), upper = c.toUpper();
        if (lower != upper)
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

static QStringList DlgPatterns(std::u16string_view patterns)
{
    QStringList list;
    for (const QString& pattern : DlgQString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        // "*.*" stands for every file, those without an extension too.
        if (trimmed == QLatin1String("*.*"))
            list << QStringLiteral("*");
        else if (!trimmed.isEmpty())
            list << DlgAnyCasePattern(trimmed);
    }
    return list;
}

bool FilterPatternMatches(std::u16string_view patterns, std::u16string_view name)
{
    return QDir::match(DlgPatterns(patterns), DlgQString(name));
}

std::u16string FilterDefaultExtension(std::u16string_view patterns)
{
    const QStringList list = DlgQString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (list.isEmpty())
        return {};
    const QString first = list.first().trimmed();
    if (!first.startsWith(QLatin1String("*.")))
        return {};
    const QString extension = first.mid(2);
    static const QRegularExpression wild(QStringLiteral("[*?\\[\\]. ]"));
    if (extension.isEmpty() || extension.contains(wild))
        return {};
    return DlgU16(extension);
}

/// The extension of a file name's last part, without its dot; empty when it has none.
static QString DlgNameSuffix(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1 || dot + 1 >= name.size())
        return {};
    return name.mid(dot + 1);
}

/// An extension made of a pattern's wildcards, which no one types.
static bool DlgIsPatternSuffix(const QString& suffix)
{
    return suffix.contains(QLatin1Char('[')) || suffix.contains(QLatin1Char('*')) ||
           suffix.contains(QLatin1Char('?'));
}

namespace {

/// Qt's own file dialog, which asks the request about a name the user accepts before it checks it.
class TDlgFileDialog final : public QFileDialog {
public:
    TDlgFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                   const TFileDialogRequest& request)
        : QFileDialog(parent, caption, folder), m_request(request)
    {
    }
    /// The type list and the name box of the dialog's own widgets; null when Qt names them otherwise.
    QComboBox* TypeCombo() const { return findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); }
    QLineEdit* NameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    int32_t ChosenIndex = 1;

    void accept() override
    {
        if (acceptMode() == AcceptSave && m_request.OnNameChosen) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty() && !QFileInfo(files.first()).isDir()) {
                std::u16string path = DlgU16(files.first());
                int32_t index = ChosenIndex;
                if (!m_request.OnNameChosen(path, index))
                    return;
                if (QLineEdit* edit = NameEdit(); edit && path != DlgU16(files.first()))
                    edit->setText(DlgQString(path));
                ChosenIndex = index;
            }
        }
        QFileDialog::accept();
    }

private:
    const TFileDialogRequest& m_request;
};

} // namespace

/// The class of the area a file dialog keeps for the program's own controls.
constexpr std::u16string_view DlgAreaClass = u"CorvalenDialogArea";

static TLResult DlgAreaProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

/// Makes the area window, already inside its container widget; none when it cannot be made.
static THwnd DlgCreateArea(QWidget* container, int32_t width)
{
    TWndClass known;
    if (!GetClassInfo(DlgAreaClass, known)) {
        TWndClass areaClass;
        areaClass.Proc = {&DlgAreaProc, nullptr};
        areaClass.BackgroundColorIndex = 15; // the button face, as dialogs are
        areaClass.ClassName = std::u16string(DlgAreaClass);
        RegisterClass(areaClass);
    }
    // Made hidden, so that it never shows as a window of its own before it lies in the dialog.
    const THwnd area = CreateWindowEx(WS_EX_CONTROLPARENT, DlgAreaClass, u"", WS_POPUP | WS_CLIPCHILDREN, 0,
                                      0, width, std::max(1, container->height()), NullHwnd, 0, nullptr);
    if (area == NullHwnd)
        return NullHwnd;
    if (!EmbedWindowIn(area, container)) {
        DestroyWindow(area);
        return NullHwnd;
    }
    ShowWindow(area, SW_SHOWNA);
    return area;
}

/// Keeps the area's rectangle on the dialog's place and tells the request's owner, once the dialog
/// shows and after every move or change of size of the dialog or the area.
class TDlgAreaFollower final : public QObject {
public:
    TDlgAreaFollower(QWidget* dialog, QWidget* container, THwnd area, const TFileDialogRequest& request)
        : m_dialog(dialog), m_area(area), m_request(request)
    {
        dialog->installEventFilter(this);
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
            Follow(type == QEvent::Show);
        return false;
    }

private:
    void Follow(bool shown)
    {
        if (m_busy || !m_dialog->isVisible() || !IsWindow(m_area))
            return;
        m_busy = true;
        try {
            const bool changed = FollowEmbeddingContainer(m_area);
            if ((changed || shown || !m_told) && m_request.OnLayout) {
                m_told = true;
                m_request.OnLayout(m_area);
            }
        } catch (...) {
            ReportUnhandledException(std::current_exception());
        }
        m_busy = false;
    }

    QWidget* m_dialog;
    THwnd m_area;
    const TFileDialogRequest& m_request;
    bool m_busy = false;
    bool m_told = false;
};

/// The file dialogs running now, innermost last.
static std::vector<QPointer<QFileDialog>>& DlgRunningFileDialogs()
{
    static auto* running = new std::vector<QPointer<QFileDialog>>();
    return *running;
}

bool MoveFileDialogTo(std::u16string_view folder)
{
    std::vector<QPointer<QFileDialog>>& running = DlgRunningFileDialogs();
    if (running.empty() || !running.back())
        return false;
    const QString path = DlgQString(folder);
    if (!QFileInfo(path).isDir())
        return false;
    running.back()->setDirectory(path);
    return true;
}

static std::function<TFileDialogResult(const TFileDialogRequest&)>& DlgFileRunner()
{
    static auto* runner = new std::function<TFileDialogResult(const TFileDialogRequest&)>();
    return *runner;
}

void SetFileDialogRunner(std::function<TFileDialogResult(const TFileDialogRequest&)> runner)
{
    DlgFileRunner() = std::move(runner);
}

TFileDialogResult RunFileDialog(const TFileDialogRequest& request)
{
    if (DlgFileRunner())
        return DlgFileRunner()(request);
    InitWindowing();
    TFileDialogResult result;
    result.FilterIndex = request.FilterIndex;
    // The name as the user left it last (never one with Qt's pattern for an extension); made before
    // the dialog, so that it outlives the dialog's widgets.
    QString lastName;
    TDlgFileDialog dialog(DlgParentWidget(request.Owner), DlgQString(request.Title),
                          DlgQString(request.Folder), request);
    // Qt's own dialog, not the desktop's: only it lets the program follow and place it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The descriptions name their patterns already; the list shows the any-case forms otherwise.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // The detail columns (size, type, date) take the width of what they show, never cut in the
    // middle of a French type name or date; the name column takes the rest.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < 4; ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.PickFolder) {
        // The folder shown when the user accepts is the answer, unless a folder of it is selected.
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else if (request.Save) {
        dialog.setFileMode(QFileDialog::AnyFile);
    } else if (request.MultiSelect) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode(request.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);

    QStringList filters;
    std::vector<std::u16string> patterns;
    const QStringList parts = DlgQString(request.Filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << parts[i] + QStringLiteral(" (") +
                       DlgPatterns(DlgU16(parts[i + 1])).join(QLatin1Char(' ')) + QLatin1Char(')');
        patterns.push_back(DlgU16(parts[i + 1]));
    }
    QComboBox* typeCombo = dialog.TypeCombo();
    // A type's extension: the one a name typed without any takes, and the one that replaces a
    // name's own when the user picks the type.
    auto useTypeExtension = [&](qsizetype index, bool replaceName) {
        const QString extension = index >= 0 && size_t(index) < patterns.size()
                                      ? DlgQString(FilterDefaultExtension(patterns[size_t(index)]))
                                      : QString();
        if (request.Save)
            dialog.setDefaultSuffix(extension);
        QLineEdit* edit = dialog.NameEdit();
        if (!replaceName || !request.Save || !edit)
            return;
        // Qt has put the last part of the type's any-case pattern in place of the name's extension
        // ("lettre.[dD][oO][cC]", "lettre.*"): the type's plain extension goes there, and a type
        // without one gives the name back as it was.
        QString name = edit->text();
        const QString suffix = DlgNameSuffix(name);
        if (extension.isEmpty()) {
            if (DlgIsPatternSuffix(suffix))
                edit->setText(lastName);
            return;
        }
        if (suffix.isEmpty() || suffix == extension)
            return;
        name.replace(name.size() - suffix.size(), suffix.size(), extension);
        edit->setText(name);
    };
    if (QLineEdit* edit = dialog.NameEdit())
        QObject::connect(edit, &QLineEdit::textChanged, &dialog, [&](const QString& text) {
            if (!DlgIsPatternSuffix(DlgNameSuffix(text)))
                lastName = text;
            // A name typed that names a file of the folder shown is the file the user means: the
            // program's column follows it as it follows a click in the list.
            const QString typed = text.trimmed();
            if (typed.isEmpty() || typed.contains(QLatin1Char('"')) || !request.OnSelectionChange)
                return;
            const QFileInfo info(QDir(dialog.directory()).filePath(typed));
            if (info.isFile())
                request.OnSelectionChange(DlgU16(info.absoluteFilePath()));
        });
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const qsizetype index = std::clamp<qsizetype>(request.FilterIndex - 1, 0, filters.size() - 1);
        // The type list is chosen by its index: Qt finds a type by its text, which it no longer
        // knows once the patterns are hidden.
        if (typeCombo && index < typeCombo->count()) {
            typeCombo->setCurrentIndex(int(index));
            Q_EMIT typeCombo->activated(int(index));
        } else {
            dialog.selectNameFilter(filters[index]);
        }
        result.FilterIndex = int32_t(index + 1);
        useTypeExtension(index, false);
    }
    dialog.ChosenIndex = result.FilterIndex;
    if (!request.FileName.empty())
        dialog.selectFile(DlgQString(request.FileName));
    if (!request.Bounds.IsEmpty())
        dialog.setGeometry(request.Bounds.Left, request.Bounds.Top, request.Bounds.Width(),
                           request.Bounds.Height());

    auto typeChosen = [&](qsizetype index) {
        if (index < 0 || index >= filters.size())
            return;
        useTypeExtension(index, true);
        dialog.ChosenIndex = int32_t(index + 1);
        if (index + 1 != result.FilterIndex) {
            result.FilterIndex = int32_t(index + 1);
            if (request.OnTypeChange)
                request.OnTypeChange(result.FilterIndex);
        }
    };
    if (typeCombo)
        QObject::connect(typeCombo, &QComboBox::activated, &dialog, [&](int index) { typeChosen(index); });
    else
        QObject::connect(&dialog, &QFileDialog::filterSelected,
                         [&](const QString& filter) { typeChosen(filters.indexOf(filter)); });
    QObject::connect(&dialog, &QFileDialog::directoryEntered, [&](const QString& folder) {
        if (request.OnFolderChange)
            request.OnFolderChange(DlgU16(folder));
    });
    QObject::connect(&dialog, &QFileDialog::currentChanged, [&](const QString& path) {
        if (request.OnSelectionChange)
            request.OnSelectionChange(DlgU16(path));
    });

    // The read-only box goes in a row of its own under the standard controls.
    QCheckBox* readOnly = nullptr;
    if (!request.Save && !request.ReadOnlyCaption.empty()) {
        readOnly = new QCheckBox(DlgQString(request.ReadOnlyCaption), &dialog);
        readOnly->setObjectName(QStringLiteral("readOnlyBox"));
        readOnly->setChecked(request.ReadOnly);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        else if (dialog.layout())
            dialog.layout()->addWidget(readOnly);
    }

    // The area takes a column of its own at the right of the standard controls' grid.
    THwnd area = NullHwnd;
    std::unique_ptr<TDlgAreaFollower> follower;
    if (request.ExtraAreaWidth > 0) {
        auto* container = new QWidget(&dialog);
        container->setMinimumWidth(request.ExtraAreaWidth);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(container, 0, grid->columnCount(), std::max(1, grid->rowCount()), 1);
        else if (dialog.layout())
            dialog.layout()->addWidget(container);
        container->resize(request.ExtraAreaWidth, std::max(1, dialog.height()));
        area = DlgCreateArea(container, request.ExtraAreaWidth);
        if (area != NullHwnd)
            follower = std::make_unique<TDlgAreaFollower>(&dialog, container, area, request);
    }

    DlgRunningFileDialogs().emplace_back(&dialog);
    struct TDlgRunningGuard {
        ~TDlgRunningGuard() { DlgRunningFileDialogs().pop_back(); }
    } running;
    result.Accepted = dialog.exec() == QDialog::Accepted;
    result.FinalSize = {dialog.width(), dialog.height()};
    follower.reset();
    // The area and the program's windows in it go with the dialog.
    if (area != NullHwnd && IsWindow(area))
        DestroyWindow(area);
    if (result.Accepted) {
        for (const QString& path : dialog.selectedFiles())
            result.Files.push_back(DlgU16(QDir::toNativeSeparators(path)));
        if (!filters.isEmpty())
            result.FilterIndex = dialog.ChosenIndex;
        result.ReadOnly = readOnly && readOnly->isChecked();
        result.Accepted = !result.Files.empty();
    }
    return result;
}

static std::function<bool(TColorRef&, std::array<TColorRef, 16>&)>& DlgColorRunner()
{
    static auto* runner = new std::function<bool(TColorRef&, std::array<TColorRef, 16>&)>();
    return *runner;
}

void SetColorDialogRunner(
    std::function<bool(TColorRef& color, std::array<TColorRef, 16>& customColors)> runner)
{
    DlgColorRunner() = std::move(runner);
}

static QColor DlgColor(TColorRef color)
{
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

static TColorRef DlgColorRef(const QColor& color)
{
    return Rgb(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

bool RunColorDialog(THwnd owner, TColorRef& color, std::array<TColorRef, 16>& customColors)
{
    if (DlgColorRunner())
        return DlgColorRunner()(color, customColors);
    InitWindowing();
    // Qt keeps 16 custom colours for all its colour dialogs: they are the program's while one runs.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, DlgColor(customColors[size_t(i)]));
    QColorDialog dialog(DlgColor(color), DlgParentWidget(owner));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < 16; ++i)
        customColors[size_t(i)] = DlgColorRef(QColorDialog::customColor(i));
    if (chosen)
        color = DlgColorRef(dialog.selectedColor());
    return chosen;
}

bool DrawStandardIcon(TDeviceContext& dc, const TRect& rect, int32_t iconId)
{
    QStyle::StandardPixmap pixmap;
    switch (iconId) {
    case IDI_HAND:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case IDI_QUESTION:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case IDI_EXCLAMATION:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case IDI_ASTERISK:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    default:
        return false;
    }
    if (!dc.Surface() || dc.Surface()->IsEmpty() || rect.IsEmpty())
        return false;
    const QIcon icon = QApplication::style()->standardIcon(pixmap);
    QPainter painter(&dc.Surface()->Impl().Image);
    const TPoint origin = dc.ViewportOrigin();
    icon.paint(&painter, QRect(rect.Left + origin.X, rect.Top + origin.Y, rect.Width(), rect.Height()));
    return true;
}

} // namespace host
