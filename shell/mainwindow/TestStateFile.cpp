#include "shell/mainwindow/TestStateFile.h"

#include "language/data/OverusedWords.h"

#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "host/window/Input.h"
#include "host/window/Menu.h"
#include "host/window/Window.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "docwindow/NoticeBar.h"
#include "docwindow/TDocForm.h"
#include "platform/controls/TButton.h"
#include "panels/board/ControlBoards.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/dialogs/MessageDlg.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TForm.h"
#include "shell/tabbar/DocBarSides.h"
#include "shell/tabbar/TDocBar.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarSettings.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace shell {

static const char* PlaceName(TDocBarPosition position)
{
    switch (position) {
    case dbpCommandBars:
        return "bars";
    case dbpBottom:
        return "bottom";
    case dbpLeft:
        return "left";
    case dbpRight:
        return "right";
    default:
        return "top";
    }
}

/// Where the document area lies between the bars, in screen pixels: the fault this shows is an area
/// that starts under the command bars.
static std::string LayoutLine(const TMainForm& main)
{
    if (!main.HasWindow() || main.ClientWindow() == host::NullHwnd)
        return {};
    int32_t barsBottom = 0;
    for (const platform::TControl* bar : {static_cast<const platform::TControl*>(main.Band()),
                                          static_cast<const platform::TControl*>(main.DocBar())})
        if (bar && bar->Visible() && bar->Align() == platform::alTop)
            barsBottom = std::max(barsBottom, bar->Top() + bar->Height());
    int32_t statusTop = main.ClientHeight();
    if (const TStatusBar* status = main.StatusBar(); status && status->Visible())
        statusTop = status->Top();
    const host::TPoint origin = main.ClientToScreen({0, 0});
    host::TRect area;
    host::GetWindowRect(main.ClientWindow(), area);
    return "layout\t" + std::to_string(origin.Y + barsBottom) + "\t" + std::to_string(area.Top) + "\t" +
           std::to_string(area.Bottom) + "\t" + std::to_string(origin.Y + statusTop) + "\n";
}

static std::string RectFields(const host::TRect& rect)
{
    return std::to_string(rect.Left) + "\t" + std::to_string(rect.Top) + "\t" + std::to_string(rect.Right) +
           "\t" + std::to_string(rect.Bottom);
}

/// The menu bar's entries, each with its caption (without the '&' of its letter) and its rectangle on
/// the screen: tests open a menu where it stands rather than at a place measured once.
static std::string MenuLines(const TMainForm& main)
{
    if (!main.HasWindow())
        return {};
    const host::THMenu menu = host::GetMenu(main.Handle());
    if (menu == host::NullMenu)
        return {};
    std::string text;
    const int32_t count = host::GetMenuItemCount(menu);
    for (int32_t position = 0; position < count; ++position) {
        host::TRect rect;
        if (!host::GetMenuItemRect(main.Handle(), menu, uint32_t(position), rect))
            continue;
        std::u16string caption = host::GetMenuString(menu, uint32_t(position), host::MF_BYPOSITION);
        std::erase(caption, u'&');
        text += "menu\t" + host::Utf16ToUtf8(caption) + "\t" + RectFields(rect) + "\n";
    }
    return text;
}

/// The items of the command bars shown in the band (not those in overflow windows): the bar's
/// number, the command, the part ("button", "arrow" for the arrow of a split button, "box" for a
/// combo box) and its rectangle on the screen.
static std::string ButtonLines(const TMainForm& main)
{
    const TCommandBarBand* band = main.Band();
    if (!band || !band->Visible() || !band->HasWindow())
        return {};
    std::string text;
    for (int32_t index = 0; index < BarCount; ++index) {
        const TCommandBar* bar = band->Bar(index);
        if (!bar || !bar->Visible() || !bar->HasWindow())
            continue;
        const host::TPoint origin = bar->ClientToScreen({0, 0});
        for (const TBarItemPlace& item : bar->Layout().Items) {
            if (item.Command == SeparatorCommand || item.Command == LineBreakCommand || item.Width <= 0)
                continue;
            const char* part = item.IsCombo ? "box" : item.IsArrowPart ? "arrow" : "button";
            const host::TRect rect{origin.X + item.Left, origin.Y + item.Top,
                                   origin.X + item.Left + item.Width, origin.Y + item.Top + item.Height};
            text += "button\t" + std::to_string(index) + "\t" + std::to_string(item.Command) + "\t" + part +
                    "\t" + RectFields(rect);
            // A box's text as it shows (the font at the caret in the font box).
            if (platform::TAdvComboBox* box = item.IsCombo ? bar->ComboBox(item.Command) : nullptr)
                text += "\t" + box->Caption();
            text += "\n";
        }
    }
    return text;
}

static void AddControlLines(const std::string& caption, const platform::TWinControl& parent,
                            std::string& text)
{
    for (size_t i = 0; i < parent.ControlCount(); ++i) {
        const platform::TControl* control = parent.Control(i);
        if (!control || !control->Visible())
            continue;
        if (!control->Name().empty()) {
            const host::TPoint origin = control->ClientToScreen({0, 0});
            text +=
                "control\t" + caption + "\t" + control->Name() + "\t" + control->ClassName() + "\t" +
                RectFields({origin.X, origin.Y, origin.X + control->Width(), origin.Y + control->Height()}) +
                "\n";
        }
        if (auto* windowed = dynamic_cast<const platform::TWinControl*>(control))
            AddControlLines(caption, *windowed, text);
    }
}

/// The other windows of the program that show, with their named controls.
static std::string DialogLines(const TMainForm& main)
{
    if (!platform::HasApp())
        return {};
    std::string text;
    for (platform::TForm* form : platform::App().Forms()) {
        if (form == &main || !form->HasWindow() || !form->Visible() ||
            form->FormStyle() == platform::fsMDIChild || form->Parent())
            continue;
        std::string caption = form->Caption();
        std::erase(caption, '\t');
        const host::TPoint origin = form->ClientToScreen({0, 0});
        text += "dialog\t" + caption + "\t" +
                RectFields(
                    {origin.X, origin.Y, origin.X + form->ClientWidth(), origin.Y + form->ClientHeight()}) +
                "\n";
        AddControlLines(caption, *form, text);
        // A message box's text as it shows, its lines joined by "|".
        if (const auto* box = dynamic_cast<const platform::TMessageDlgForm*>(form); box && box->TextLabel()) {
            std::string message = box->TextLabel()->Caption();
            std::replace(message.begin(), message.end(), '\t', ' ');
            std::string joined;
            for (size_t i = 0; i < message.size(); ++i) {
                if (message[i] == '\r' || message[i] == '\n') {
                    if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
                        ++i;
                    joined += '|';
                } else {
                    joined += message[i];
                }
            }
            text += "dialogtext\t" + caption + "\t" + joined + "\n";
        }
        // The dialog's named control that holds the keyboard (a box's edit field stands for its box):
        // a test waits for it before it types.
        const host::THwnd focus = host::GetFocus();
        for (const host::THwnd window : {focus, host::GetParent(focus)}) {
            const platform::TControl* control =
                focus == host::NullHwnd ? nullptr : platform::ControlOfWindow(window);
            if (control && control->GetParentForm() == form && !control->Name().empty()) {
                text += "dialogfocus\t" + caption + "\t" + control->Name() + "\n";
                break;
            }
        }
    }
    return text;
}

/// Where the keyboard is: "document" in the active document's window, "box" in a combo box of the
/// bars, "main" in the main window itself or its document area, else "elsewhere".
static const char* FocusPlace(const model::TDoc* active, const TMainForm& main)
{
    const host::THwnd focus = host::GetFocus();
    if (focus == host::NullHwnd)
        return "elsewhere";
    const docwindow::TDocForm* form = active ? docwindow::DocFormOf(*active) : nullptr;
    if (form && form->HasWindow() && (focus == form->Handle() || host::IsChild(form->Handle(), focus)))
        return "document";
    // A box's edit field is a window of the box's own.
    for (const host::THwnd window : {focus, host::GetParent(focus)})
        if (dynamic_cast<platform::TComboBox*>(platform::ControlOfWindow(window)))
            return "box";
    if (main.HasWindow() && (focus == main.Handle() || focus == main.ClientWindow()))
        return "main";
    return "elsewhere";
}

/// The active document: the start of its text (tests that type read what the document holds).
static std::string ActiveDocumentLines(model::TDoc& doc)
{
    const int32_t first = doc.FirstParagraphOfStory(model::TStory::Main);
    model::TDocRange range;
    // Without the paragraph's end.
    model::MakeRangeInParagraph(first, 0, std::clamp(doc.ParagraphLength(first) - 1, 0, 200), range);
    std::string text = host::Utf16ToUtf8(doc.GetRangeText(range, 1));
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    // Where the caret stands and whether text is selected: a test knows from them that keys which
    // move the caret have been handled.
    return "text\t" + text + "\n" + "caret\t" + std::to_string(doc.Select().Caret.Paragraph) + "\t" +
           std::to_string(doc.Select().Caret.Offset) + "\t" +
           (doc.Select().HasSelection() ? "selection" : "none") + "\n";
}

/// The active document's notice strip: "notice", its text and, for each of its buttons that shows
/// ("action", "close"), the button's rectangle on the screen; "notice" and "none" while it is hidden.
static std::string NoticeLine(model::TDoc& doc)
{
    const docwindow::TDocForm* form = docwindow::DocFormOf(doc);
    const docwindow::TNoticeBar* bar = form ? form->NoticeBar : nullptr;
    if (!bar || !bar->Visible() || !bar->HasWindow())
        return "notice\tnone\n";
    std::string line = "notice\t" + bar->Message();
    const std::pair<const char*, platform::TButton*> buttons[] = {{"action", bar->ActionButton},
                                                                  {"close", bar->CloseButton}};
    for (const auto& [name, button] : buttons) {
        if (!button->Visible() || !button->HasWindow())
            continue;
        const host::TPoint origin = button->ClientToScreen({0, 0});
        line += std::string("\t") + name + "\t" +
                RectFields({origin.X, origin.Y, origin.X + button->Width(), origin.Y + button->Height()});
    }
    return line + "\n";
}

void WriteTestState(TDocDispatcher* dispatcher, const TMainForm& main)
{
    const char* file = std::getenv("CORVALEN_TEST_STATE_FILE");
    if (!file || !*file)
        return;
    std::string text;
    if (dispatcher) {
        model::TDoc* active = dispatcher->ActiveDoc();
        for (model::TDoc* doc : dispatcher->OpenDocuments()) {
            const std::string path = host::Utf16ToUtf8(doc->FileName);
            text += "document\t" + path + "\t" + host::Utf16ToUtf8(dispatcher->DocumentCaption(*doc)) + "\t" +
                    (doc->IsModified() ? "modified" : "saved") + (doc == active ? "\tactive\n" : "\n");
            const char* built = doc->GetStateFlag(model::TStateFlag::FullyPaginated)      ? "complete"
                                : doc->GetStateFlag(model::TStateFlag::PaginationAtLimit) ? "limit"
                                                                                          : "building";
            text += "pages\t" + path + "\t" +
                    std::to_string(model::Services().View().LaidOutPageCount(*doc)) + "\t" + built + "\n";
        }
        if (active)
            text += ActiveDocumentLines(*active) + NoticeLine(*active);
    }
    text += std::string("focus\t") + FocusPlace(dispatcher ? dispatcher->ActiveDoc() : nullptr, main) + "\n";
    // The main window's title as the desktop shows it.
    if (main.HasWindow())
        text += "title\t" + host::Utf16ToUtf8(host::GetShownTitle(main.Handle())) + "\n";
    // Whether the tab bar shows, how thick it is and where: what lies below a top bar moves up by
    // its thickness while it is hidden.
    // Then, while it has a window, its rectangle on the screen.
    if (const TDocBar* bar = main.DocBar()) {
        text += std::string("docbar\t") + (bar->Visible() ? "shown" : "hidden") + "\t" +
                std::to_string(bar->Height()) + "\t" + PlaceName(GetDocBarPosition());
        if (bar->HasWindow()) {
            host::TRect rect;
            host::GetWindowRect(bar->Handle(), rect);
            for (const int32_t value : {rect.Left, rect.Top, rect.Right, rect.Bottom})
                text += "\t" + std::to_string(value);
        }
        text += "\n";
    }
    if (const TStatusBar* status = main.StatusBar(); status && status->Visible()) {
        text += "statusbar\t" + status->FieldText(0) + "\n";
        // The language of the text at the caret, as the field beside the page numbers shows it.
        text += "language\t" + status->FieldText(5) + "\n";
        // The spelling field's rectangle on the screen: tests click it.
        if (status->HasWindow()) {
            host::TRect field = status->FieldRect(6);
            host::TPoint corner{field.Left, field.Top};
            host::ClientToScreen(status->Handle(), corner);
            text += "spellfield\t" + std::to_string(corner.X) + "\t" + std::to_string(corner.Y) + "\t" +
                    std::to_string(corner.X + field.Right - field.Left) + "\t" +
                    std::to_string(corner.Y + field.Bottom - field.Top) + "\n";
            // Every field that shows: its number, its rectangle on the screen and its text.
            for (int number = 0; number < StatusFieldCount; ++number) {
                const host::TRect rect = status->FieldRect(number);
                if (rect.Right <= rect.Left)
                    continue;
                host::TPoint origin{rect.Left, rect.Top};
                host::ClientToScreen(status->Handle(), origin);
                text += "statusfield\t" + std::to_string(number) + "\t" +
                        RectFields({origin.X, origin.Y, origin.X + rect.Width(), origin.Y + rect.Height()}) +
                        "\t" + status->FieldText(number) + "\n";
            }
        }
    }
    // The word groups completion draws on, once loaded.
    if (language::OverusedWordsInUse())
        text += "wordgroups\tloaded\n";
    // The control boards: "board", its index, its rectangle and "page" with its page; then a line
    // per button ("close", "options", "pagebutton" with the page, "pagecommand" with the command)
    // and the rows of the document map ("maprow", row, level, rectangle).
    text += panels::DescribeControlBoards();
    // The recent documents as the "Fichier" menu lists them, most recent first.
    for (const std::u16string& path : platform::GetOptionsHolder().RecentDocs.Entries())
        text += "recent\t" + host::Utf16ToUtf8(path) + "\n";
    text += LayoutLine(main);
    text += MenuLines(main);
    text += ButtonLines(main);
    text += DialogLines(main);
    (void)host::ReplaceFileContents(file, text);
}

static std::string& LastDialogLines()
{
    static auto* lines = new std::string;
    return *lines;
}

void WriteTestStateOnDialogChange(TDocDispatcher* dispatcher, const TMainForm& main)
{
    const char* file = std::getenv("CORVALEN_TEST_STATE_FILE");
    if (!file || !*file)
        return;
    std::string lines = DialogLines(main);
    if (lines == LastDialogLines())
        return;
    LastDialogLines() = std::move(lines);
    WriteTestState(dispatcher, main);
}

} // namespace shell
