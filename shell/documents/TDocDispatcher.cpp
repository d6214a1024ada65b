// The open documents: opening, creating, activating and closing them.

#include "shell/documents/TDocDispatcher.h"

#include "shell/UiRefresh.h"
#include "shell/documents/DocumentsWindow.h"
#include "shell/documents/OpenSaveCommands.h"

#include "docwindow/TDocForm.h"
#include "docwindow/dnd/DragDrop.h"
#include "editing/Actions.h"
#include "editing/paste/Paste.h"
#include "editing/StructureServices.h"
#include "editing/Undo.h"
#include "files/Save.h"
#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "host/base/TMemory.h"
#include "host/locale/Collation.h"
#include "layout/FontManager.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/PortablePaths.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TControl.h"
#include "host/window/MessageQueue.h"
#include "shell/clipboard/ClipBanks.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/commands/Commands.h"
#include "shell/documents/DocProject.h"
#include "shell/documents/DocumentResources.h"
#include "shell/ShellState.h"
#include "shell/statusbar/BackgroundCounts.h"
#include "shell/statusbar/WritingGoal.h"
#include "shell/commands/TCommandManager.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>

namespace shell {

using model::TDoc;

// Keeps the ordered list of open documents and the active one, and turns paths, dropped files and
// requests for new documents into entries of that list. OpenPath sorts a path into picture,
// project or document. Loading and creating both make a document with its window first, fill it,
// then hand it to Append, or destroy it when filling fails. CloseDocument takes a document out of
// the lists that point to it before destroying it. Changes set state bits and flags and request a
// UI update. The single dispatcher lives between CreateDocDispatcher and FreeDocDispatcher;
// outside that span GetDocDispatcher returns null.
static TDocDispatcher*& DispatcherInstance()
{
    static TDocDispatcher* dispatcher = nullptr;
    return dispatcher;
}

TDocDispatcher* GetDocDispatcher()
{
    return DispatcherInstance();
}

// A second call keeps the existing dispatcher and its documents.
void CreateDocDispatcher()
{
    if (!DispatcherInstance())
        DispatcherInstance() = new TDocDispatcher;
}

void FreeDocDispatcher()
{
    // The pointer is cleared after the destructor has run, so code called while the remaining
    // documents close still gets this dispatcher from GetDocDispatcher.
    delete DispatcherInstance();
    DispatcherInstance() = nullptr;
}

TDoc* GetActiveDoc()
{
    // Null both without a dispatcher and with no document open, so callers test just the result.
    return DispatcherInstance() ? DispatcherInstance()->ActiveDoc() : nullptr;
}

// Does nothing for a document without a window or when there is no dispatcher. Must be called
// again whenever something DocumentCaption reads has changed, such as the file name.
void RefreshDocumentCaption(TDoc& doc)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (platform::TControl* window = docwindow::DocFormOf(doc); window && dispatcher)
        window->SetWideCaption(dispatcher->DocumentCaption(doc));
}

// Reads the clipboard items' file list, UTF-8 text with one path per line. Empty when the items
// carry no file list.
std::vector<std::u16string> DroppedPaths(const std::vector<host::TClipboardItem>& items)
{
    std::vector<std::u16string> paths;
    std::string list;
    if (!editing::TClipboardSnapshot(items).GetData(editing::ClipFormat::Files, list))
        return paths;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos)
            end = list.size();
        // Empty lines are dropped: "a\n\nb" gives (0,1), an empty piece at 2, then (3,4), so two
        // paths come out. The last line needs no newline, because its end falls back to the length
        // of the list.
        if (end > at)
            paths.push_back(host::Utf8ToUtf16(list.substr(at, end - at)));
        at = end + 1;
    }
    return paths;
}

void InsertPictureCentred(TDoc& doc, const std::u16string& path)
{
    // The alignment command runs before the paste, so the paragraph at the caret is already
    // centred when the picture arrives.
    ExecuteCommand(TCommandId::AlignCentre, &doc);
    editing::TPasteData data;
    data.Kind = editing::TPasteKind::File;
    data.Value = 7;
    data.Text = path;
    data.Command = editing::PasteMode::Ordinary;
    editing::actions::Paste(doc, data);
}

// ---------------------------------------------------------------------------------------------
// File types

const TDocFileType& DocFileType(model::DocFormat format)
{
    return model::FileFormatInfo(format);
}

std::optional<model::DocFormat> FormatCodeFromShortName(std::string_view name)
{
    return model::FormatOfShortName(name);
}

// `ending` must be in lower case, since only the path's characters are folded. The folding covers
// A to Z alone: in "Plan.CVDP" the 'C' (67) becomes 'c' (99) and the path matches ".cvdp", while
// accented capitals stay as they are.
static bool EndsWithIgnoringCase(std::u16string_view path, std::u16string_view ending)
{
    if (path.size() < ending.size())
        return false;
    const std::u16string_view tail = path.substr(path.size() - ending.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        char16_t c = tail[i];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        if (c != ending[i])
            return false;
    }
    return true;
}

// Goes by the name alone; the file need not exist.
bool IsDocumentFile(std::u16string_view path)
{
    return model::FormatOfFileName(path).has_value();
}

bool IsProjectFile(std::u16string_view path)
{
    return EndsWithIgnoringCase(path, u".cvdp");
}

// The picture type comes from the extension, not the contents; ".jpg" and ".jpeg" share one type.
// 255 means that the extension is not in the table.
uint8_t PictureTypeOfFile(std::u16string_view path)
{
    static const std::pair<const char16_t*, uint8_t> types[] = {
        {u".bmp", 0},  {u".emf", 1}, {u".wmf", 2}, {u".jpg", 3},
        {u".jpeg", 3}, {u".gif", 4}, {u".png", 5}, {u".svg", 6},
    };
    for (const auto& [extension, type] : types)
        if (EndsWithIgnoringCase(path, extension))
            return type;
    return 255;
}

// ---------------------------------------------------------------------------------------------
// The dispatcher

TDocDispatcher::TDocDispatcher() = default;

TDocDispatcher::~TDocDispatcher()
{
    // CloseDocument erases its document from m_open before anything else can end it early, the
    // clip collector's included, so each turn shortens the list and the loop ends.
    while (!m_open.empty())
        CloseDocument(m_open.back(), true);
}

static TDocumentsWindow*& DocumentsWindowSlot()
{
    // Handed out by reference so that DocumentsWindow and SetDocumentsWindow share one pointer. It
    // stays null until a window is set, which is why callers test it.
    static TDocumentsWindow* window = nullptr;
    return window;
}

TDocumentsWindow* DocumentsWindow()
{
    return DocumentsWindowSlot();
}

void SetDocumentsWindow(TDocumentsWindow* window)
{
    DocumentsWindowSlot() = window;
}

// Compares addresses with the list; the document's contents play no part.
bool TDocDispatcher::IsOpen(const TDoc& doc) const
{
    return std::find(m_open.begin(), m_open.end(), &doc) != m_open.end();
}

// The main window's active child decides first, then the remembered m_active, then the last
// document of the list. The result is null only when no document is open. A child form that
// belongs to no listed document falls through to the later choices.
TDoc* TDocDispatcher::ActiveDoc() const
{
    if (TDocumentsWindow* main = DocumentsWindow())
        if (platform::TForm* child = main->ActiveDocumentForm())
            for (TDoc* doc : m_open)
                if (docwindow::DocFormOf(*doc) == child)
                    return doc;
    if (m_active && IsOpen(*m_active))
        return m_active;
    return m_open.empty() ? nullptr : m_open.back();
}

/// The window list of the main menu names the open documents and checks the active one.
static void WindowListChanged()
{
    // Only marks the list as out of date, so several changes in a row cost one bit each.
    GetCommandManager().SetStateBits(ShellState::RebuildWindowList, true);
}

void TDocDispatcher::Activate(TDoc& doc)
{
    if (m_active != &doc)
        WindowListChanged();
    // Set before the window is activated, so a NoteActivated call for the same document meanwhile
    // finds nothing to change and returns.
    m_active = &doc;
    if (doc.Window())
        doc.Window()->Activate();
    m_revealTab = true;
    RequestUIUpdate();
}

// The counterpart of Activate for a window that is already active: it records the change without
// activating the window again. Documents outside the list, such as one still loading, are ignored.
void TDocDispatcher::NoteActivated(TDoc& doc)
{
    if (m_active == &doc || !IsOpen(doc))
        return;
    m_active = &doc;
    WindowListChanged();
    m_revealTab = true;
    RequestUIUpdate();
}

// Sets or clears the given bits and leaves the others alone, so nested states such as Startup and
// Loading can be on together.
void TDocDispatcher::SetState(uint16_t bits, bool on)
{
    m_state = on ? uint16_t(m_state | bits) : uint16_t(m_state & ~bits);
}

// Not a silent query: at the limit it shows a message. Callers ask just before opening and stop at
// the first false, which keeps the message from repeating.
bool TDocDispatcher::CanOpenMoreDocuments()
{
    if (m_open.size() < MaxOpenDocuments || (m_state & DispatcherState::LimitLifted))
        return true;
    platform::ShowInformationFmtInt("Corvalen n'ouvre qu'un maximum de %d documents à la fois.",
                                    int64_t(MaxOpenDocuments));
    return false;
}

// Compares whole paths exactly, upper and lower case included, from the newest entry back. With
// `normalise` false the caller must pass a path already in the form that FileName holds.
TDoc* TDocDispatcher::FindOpenDocument(std::u16string_view path, bool normalise) const
{
    const std::u16string wanted = normalise ? platform::NormalizeLongPath(path) : std::u16string(path);
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        if ((*it)->FileName == wanted)
            return *it;
    return nullptr;
}

bool TDocDispatcher::IsRecoveredCopy(const TDoc& doc) const
{
    return std::find(m_recovered.begin(), m_recovered.end(), &doc) != m_recovered.end();
}

std::u16string TDocDispatcher::DocumentCaption(const TDoc& doc) const
{
    const bool fullPaths = (platform::GeneralOptions().Flags & platform::GeneralFlags::ShowFullPaths) != 0;
    std::u16string caption = fullPaths ? doc.FileName : platform::ExtractFileName(doc.FileName);
    // At most one suffix is added, and the first match wins: a document opened from a copy that is
    // also read-only shows " (copie)".
    if (doc.GetStateFlag(model::TStateFlag::OpenedFromCopy))
        caption += u" (copie)";
    else if (doc.GetStateFlag(model::TStateFlag::ReadOnly))
        caption += u" (en lecture seule)";
    else if (IsRecoveredCopy(doc))
        caption += u" (récupéré)";
    return caption;
}

void TDocDispatcher::Append(TDoc* doc)
{
    // Must be read before the document joins the list; afterwards ActiveDoc would fall back to the
    // new document and the first window would not be recognised as the first.
    const bool noneActive = ActiveDoc() == nullptr;
    m_open.push_back(doc);
    m_active = doc;
    WindowListChanged();
    // The first window fills the main window's client when new windows open maximised; the next ones
    // take the state of the window active before them.
    if (docwindow::TDocForm* form = docwindow::DocFormOf(*doc);
        form && noneActive && platform::LiveOptions().NewDocMaximize)
        form->SetWindowState(platform::wsMaximized);
    if (doc->Window())
        doc->Window()->Activate();
    m_rebuildBar = true;
    m_revealTab = true;
    RefreshDocumentCaption(*doc);
    RequestUIUpdate();
}

bool TDocDispatcher::OpenPath(const std::u16string& path)
{
    // Projects pass without the limit check, as a project file does not itself become an entry of
    // the list.
    if (!IsProjectFile(path) && !CanOpenMoreDocuments())
        return false;
    if (IsPictureFile(path))
        return OpenPicture(path);
    if (IsProjectFile(path))
        return OpenProject(path);
    // While the previous session's documents are reopened both flags are passed, and NotRecent
    // wins in OpenDocument, so the recent list keeps its order.
    return OpenDocument(path, model::DocFormat::Detect,
                        (m_state & DispatcherState::Reopening) ? OpenFlag::AddToRecent | OpenFlag::NotRecent
                                                               : OpenFlag::AddToRecent);
}

void TDocDispatcher::MoveDocument(int32_t from, int32_t to)
{
    const int32_t count = int32_t(m_open.size());
    // Out-of-range positions and a move onto itself are ignored rather than clamped.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    TDoc* doc = m_open[size_t(from)];
    m_open.erase(m_open.begin() + from);
    // `to` is the position in the final list, counted after the removal: moving 0 to 2 in A B C
    // leaves B C, then inserts at 2 for B C A. The range check keeps `to` within the shortened
    // list.
    m_open.insert(m_open.begin() + to, doc);
    WindowListChanged();
    m_rebuildBar = true;
}

void TDocDispatcher::SortByFileName()
{
    std::stable_sort(m_open.begin(), m_open.end(), [](const TDoc* a, const TDoc* b) {
        const int order =
            host::CompareLocaleText(platform::ExtractFileName(a->FileName),
                                    platform::ExtractFileName(b->FileName), host::TCaseRule::Ignore);
        // Files of the same name in different folders are ordered by full path, so the result does
        // not depend on their earlier order.
        return order != 0 ? order < 0 : a->FileName < b->FileName;
    });
}

std::u16string CollectorPseudoPath()
{
    // The leading NUL keeps this from matching a real file's path. It is built separately because
    // a string made from a literal starting with NUL would end there and be empty.
    return std::u16string(1, u'\0') + u"clippybank";
}

bool TDocDispatcher::OpenCollector()
{
    TClipboardManager* clipboard = GetClipboardManager();
    if (!clipboard)
        return false;
    // The bit covers just the call that fetches the document, so code run by that call can tell
    // that the collector is being loaded.
    SetState(DispatcherState::CollectorLoading, true);
    TDoc& doc = clipboard->GetClippyBank().Doc();
    SetState(DispatcherState::CollectorLoading, false);
    // CloseDocument merely hides the collector's window, so reopening has to show it before the
    // document is activated or listed again.
    if (docwindow::TDocForm* form = docwindow::DocFormOf(doc))
        form->SetVisible(true);
    if (IsOpen(doc))
        Activate(doc);
    else
        Append(&doc);
    return true;
}

bool TDocDispatcher::OpenDocument(const std::u16string& givenPath, model::DocFormat format, uint32_t flags)
{
    // Tested before normalising, since the pseudo path names no file.
    if (givenPath == CollectorPseudoPath())
        return OpenCollector();
    const std::u16string path = givenPath.empty() ? givenPath : platform::NormalizeLongPath(givenPath);
    // A document already open is brought forward, not loaded twice. False is then returned even
    // though it is active, unless the user agrees to go back to the saved version.
    if (TDoc* open = FindOpenDocument(path, false)) {
        Activate(*open);
        const bool changed =
            open->IsModified() || open->GetStateFlag(model::TStateFlag::NeverSaved) || IsRecoveredCopy(*open);
        // The question appears only for a document with something to lose, and not during
        // start-up, where the open document is simply kept. Yes closes it and goes on to load the
        // file afresh.
        if ((m_state & DispatcherState::Startup) || !changed ||
            platform::AskConfirmationFmtW(
                "Vous essayez d'ouvrir \"%s\". Ce document est déjà en cours d'édition dans Corvalen.\r"
                "Voulez-vous ignorer tout changement éventuellement introduit dans le document actuellement "
                "ouvert, et revenir à la dernière version enregistrée de \"%0:s\" ?",
                path, platform::TMessageKind::Confirmation, 1) != platform::ModalResult::Yes) {
            if (!(flags & OpenFlag::NotRecent))
                AddRecentDocument(path);
            return false;
        }
        CloseDocument(open, true);
    }
    // Recovery copies are exempt from the limit, so that a full list does not keep rescued work
    // from being opened.
    if (!(flags & OpenFlag::RecoveryCopy) && !CanOpenMoreDocuments())
        return false;

    TDoc* doc = model::CreateDocWithWindow();
    const std::optional<model::DocFormat> fileFormat = model::FormatOfFileName(path);
    // A name whose extension is not recognised counts as plain text when the remembered view mode
    // is chosen.
    const bool plain = !fileFormat || *fileFormat == model::DocFormat::PlainText;
    if (model::Services().Options().RemembersViewModes())
        doc->View().SetViewModeValue(model::Services().Options().RememberedViewMode(plain));
    if (flags & OpenFlag::RecoveryCopy)
        doc->SetStateFlag(model::TStateFlag::RestoringRecoveryCopy, true);

    SetState(DispatcherState::Loading, true);
    bool loaded = false;
    // A file on disk takes precedence over the built-in template of the same path. A missing file
    // that is no built-in template also goes to the loader, which then reports the failure through
    // its result.
    if (platform::FileExists(path) || !IsBuiltinTemplatePath(path, TemplatesFolder())) {
        model::TDocOpeningOptions options;
        options.Source = model::TDocSource::File;
        options.Format = format;
        options.FileName = path;
        if (flags & OpenFlag::ReadOnly)
            options.Flags |= model::OpeningFlag::ReadOnly;
        loaded = model::Services().Files().LoadDocument(*doc, options).IsOk();
    } else {
        const std::string text =
            LoadBuiltinTemplate(EndsWithIgnoringCase(path, u"brouillon.rtf") ? std::string_view("PLAIN")
                                                                             : std::string_view("NORMAL"));
        model::TDocOpeningOptions options;
        model::InitMemoryOpeningOptions(options, text.data(), text.size());
        loaded = model::Services().Files().LoadDocument(*doc, options).IsOk();
        // The text came from memory, which gives the document no file name, so it takes the
        // requested path here.
        if (loaded)
            doc->FileName = path;
    }
    SetState(DispatcherState::Loading, false);
    if (!loaded) {
        // The document has not reached Append yet, so no list points to it and it is destroyed
        // directly, without CloseDocument.
        model::DestroyDocument(doc);
        return false;
    }
    if (flags & OpenFlag::RecoveryCopy) {
        doc->SetStateFlag(model::TStateFlag::RestoringRecoveryCopy, false);
        m_recovered.push_back(doc);
        files::AdoptRecoveryFile(*doc, path);
        // A recovered document must not keep the recovery file's own path as its name, or saving
        // would go there; it gets an untitled name instead.
        if (doc->FileName.empty() || doc->FileName == path)
            doc->FileName = doc->UntitledDocumentName();
    } else if (!(flags & OpenFlag::NotRecent)) {
        AddRecentDocument(doc->FileName);
    }
    RestoreWritingData(*doc);

    // The untouched document made at start gives way to the first one opened.
    const bool replaceStartDocument =
        m_openCount == 1 && m_open.size() == 1 &&
        (platform::GeneralOptions().Flags & platform::GeneralFlags::StartWithNewDocument) &&
        m_open.front()->GetStateFlag(model::TStateFlag::NeverSaved) && !m_open.front()->IsModified() &&
        editing::UndoListCount(*m_open.front()) == 0;
    // The start document is closed after the new one is appended. The list therefore does not run
    // empty in between, which would empty the font cache and overwrite the remembered maximised
    // state.
    TDoc* startDocument = replaceStartDocument ? m_open.front() : nullptr;
    Append(doc);
    if (startDocument)
        CloseDocument(startDocument, true);
    ++m_openCount;
    return true;
}

// Fills `doc` by saving the template to memory as RTF and loading that back, so the new document
// has its own contents and the template stays unchanged. Without `fromTemplate` the template is
// chosen by `format`.
static bool LoadFromTemplate(TDoc& doc, const std::u16string& templateName, model::DocFormat format,
                             bool fromTemplate)
{
    const std::u16string folder = TemplatesFolder();
    const std::u16string name = fromTemplate ? templateName : FormatTemplateName(format);
    TDoc* templateDoc = OpenTemplateDocument(name, folder);
    if (!templateDoc)
        return false;
    // Noted because the template may be a document the user has open; that one must survive, while
    // one opened just for this is destroyed after the copy.
    const bool templateOpen = GetDocDispatcher() && GetDocDispatcher()->IsOpen(*templateDoc);
    host::TMemory memory;
    files::TDocSavingOptions saving;
    files::InitFileSavingOptions(*templateDoc, saving);
    saving.Target = files::TSaveTarget::Memory;
    saving.Format = model::DocFormat::Rtf;
    saving.Memory = &memory;
    bool ok = files::SaveDocument(*templateDoc, saving).IsOk();
    // Format and path are copied out now, since the template may be destroyed before they are
    // used.
    const model::DocFormat templateFormat = templateDoc->FormatCode;
    const std::u16string templatePath = templateDoc->FileName;
    if (!templateOpen)
        model::DestroyDocument(templateDoc);
    if (!ok)
        return false;
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, memory.Data(), memory.Size());
    if (!model::Services().Files().LoadDocument(doc, options))
        return false;
    // The RTF used for the copy must not decide the new document's format. A template's format is
    // taken over when it can be saved to, otherwise the default format from the options applies.
    if (fromTemplate)
        doc.FormatCode = IsSaveableFormat(templateFormat)
                             ? templateFormat
                             : model::DocFormatFromCode(platform::LiveOptions().DefDocTemplates.DefDocFmt);
    else
        doc.FormatCode = format;
    doc.FileName = doc.UntitledDocumentName();
    if (fromTemplate) {
        const std::u16string extension = platform::ExtractFileExt(templatePath);
        if (!extension.empty() && doc.FileName.size() >= 4) {
            const size_t dot = doc.FileName.rfind(u'.');
            // The untitled name takes the template's extension: "Doc1.rtf" from a template ending
            // in ".odt" is cut at position 4 and becomes "Doc1.odt".
            doc.FileName = doc.FileName.substr(0, dot) + extension;
        }
    }
    return true;
}

bool TDocDispatcher::NewDocument(const std::u16string& templatePath, model::DocFormat format,
                                 bool fromTemplate)
{
    if (!CanOpenMoreDocuments())
        return false;
    TDoc* doc = model::CreateDocWithWindow();
    if (model::Services().Options().RemembersViewModes())
        doc->View().SetViewModeValue(
            model::Services().Options().RememberedViewMode(format == model::DocFormat::PlainText));
    bool ok = false;
    // An exception counts as a failed load, so the half-filled document is destroyed below instead
    // of being left behind with its window.
    try {
        ok = LoadFromTemplate(*doc, templatePath, format, fromTemplate);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        model::DestroyDocument(doc);
        return false;
    }
    // FIXME: a new encrypted document asks for its password once the dialogs provide it.
    doc->InitNewDocument();
    files::MarkUntitled(*doc, true);
    // Filling from the template must not look like the user's work: the undo list is emptied and
    // the modified mark removed. OpenDocument relies on both to recognise an untouched start
    // document.
    editing::ClearUndoHistory(*doc);
    doc->SavedUndoIndex = -1;
    doc->SetModified(false);
    Append(doc);
    ++m_openCount;
    return true;
}

TDoc* TDocDispatcher::CreatePlainNewDocument()
{
    if (!NewDocument(u"", model::DocFormatFromCode(platform::LiveOptions().DefDocTemplates.DefDocFmt), false))
        return nullptr;
    // NewDocument appends at the end, so the last entry is the one just made.
    return m_open.back();
}

// After the call `doc` must not be used, except for the clip collector, which is hidden and lives
// on. Asks nothing about unsaved changes; the caller has to settle that first.
void TDocDispatcher::CloseDocument(TDoc* doc, bool freeWindow)
{
    // A document compared side by side ends the comparison.
    if (IsSideBySide() && (doc == m_pair.First || doc == m_pair.Second)) {
        // The closing document is not activated again: its partner is.
        if (m_pair.WasActive == doc)
            m_pair.WasActive = doc == m_pair.First ? m_pair.Second : m_pair.First;
        // A failure to end the comparison must not keep the document from closing.
        try {
            SideBySide(nullptr, nullptr);
        } catch (...) {
        }
    }
    // The next document opens the way the last one was left.
    if (docwindow::TDocForm* form = docwindow::DocFormOf(*doc);
        form && m_open.size() == 1 && m_open.front() == doc && !IsTerminating())
        platform::LiveOptions().NewDocMaximize = form->WindowState() == platform::wsMaximized;
    // Runs while the document is still whole and listed; its counterpart is RestoreWritingData in
    // OpenDocument.
    StoreWritingData(*doc);
    auto it = std::find(m_open.begin(), m_open.end(), doc);
    if (it != m_open.end())
        m_open.erase(it);
    // These lists and m_active hold plain pointers, so the document has to leave them all before
    // it is destroyed. IsOpen and IsRecoveredCopy would otherwise match a dead address.
    std::erase(m_recovered, doc);
    ForgetWritingGoal(doc);
    ForgetCounts(doc);
    std::erase(GetCommandManager().SelectedDocuments(), doc);
    if (m_active == doc)
        m_active = nullptr;
    WindowListChanged();
    m_rebuildBar = true;
    // With no document left the screen fonts they used are let go.
    if (m_open.empty())
        if (layout::TFontManager* fonts = layout::TFontManager::Instance())
            fonts->EmptyCache();
    if (doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument)) {
        // The collector lives on: closing its window only hides it.
        if (docwindow::TDocForm* form = docwindow::DocFormOf(*doc))
            form->SetVisible(false);
        RequestUIUpdate();
        // Leaves before the recovery file is released and the document destroyed.
        return;
    }
    // The lists are already in order here, so an exception while releasing or destroying leaves
    // the dispatcher consistent and the UI update still follows.
    try {
        // After the program's medium went away the recovery copies stay for the next start.
        files::ReleaseRecoveryFile(*doc, DriveRemoved());
        if (!freeWindow)
            doc->SetStateFlag(model::TStateFlag::FreeWindowOutright, false);
        model::DestroyDocument(doc);
    } catch (...) {
    }
    // The keyboard focus went with the last window, so the main window takes it, except while the
    // program is ending.
    if (m_open.empty() && !IsTerminating())
        if (TDocumentsWindow* main = DocumentsWindow())
            main->TakeKeyboardWithoutDocuments();
    m_revealTab = true;
    RequestUIUpdate();
}

// A picture opens as a new document in the default format with the picture in it; the picture file
// itself is not the document's file.
bool TDocDispatcher::OpenPicture(const std::u16string& path)
{
    TDoc* doc = CreatePlainNewDocument();
    if (!doc)
        return false;
    InsertPictureCentred(*doc, path);
    // The inserted picture counts as the starting state: it cannot be undone and closing does not
    // see a change.
    editing::ClearUndoHistory(*doc);
    doc->SetModified(false);
    const std::u16string untitled = doc->FileName;
    const size_t slash = untitled.rfind(u'/');
    const std::u16string folder = slash == std::u16string::npos ? u"" : untitled.substr(0, slash + 1);
    std::u16string name = platform::ExtractFileName(path);
    // The picture's name takes the new document's extension and folder: "/b/photo.png" with an
    // untitled "/a/Doc1.rtf" becomes "/a/photo.rtf".
    name = name.substr(0, name.rfind(u'.')) + platform::ExtractFileExt(untitled);
    // If another open document already has that name, the untitled name stays, so FindOpenDocument
    // keeps giving one answer per path.
    if (!FindOpenDocument(folder + name, false)) {
        doc->FileName = folder + name;
        RefreshDocumentCaption(*doc);
        m_rebuildBar = true;
        RequestUIUpdate();
    }
    return true;
}

void TDocDispatcher::SetProject(std::unique_ptr<TDocProject> project)
{
    // Takes ownership and destroys the previous project. The caption is refreshed afterwards so
    // that it reflects the new one.
    m_project = std::move(project);
    if (TDocumentsWindow* main = DocumentsWindow())
        main->UpdateMainCaption();
}

void TDocDispatcher::OpenDroppedFiles(const std::vector<std::u16string>& paths, int mode)
{
    if (mode != 0) {
        // Each file pasted at the caret (1) or a link to each (2), in a new document when none is open.
        if (!GetActiveDoc())
            ExecuteCommand(TCommandId::FileNew);
        // Asked again, because the command for a new document may have failed, for example at the
        // document limit.
        if (model::TDoc* doc = GetActiveDoc())
            docwindow::InsertDroppedFiles(*doc, paths, mode);
        return;
    }
    for (const std::u16string& path : paths) {
        if (path.empty())
            continue;
        // Checked per file, so the limit message appears once and the remaining files are dropped.
        if (!CanOpenMoreDocuments())
            break;
        // The result is ignored: one file that fails does not stop the others, unlike the files of
        // the command line.
        OpenPath(path);
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up

/// Shows or hides the clip collector's window.
constexpr int32_t CollectorCommand = Id(TCommandId::ToggleClipCollector);

/// The six stored folders of the open and save dialogs, decoded from their portable form: a
/// folder that exists ends in '/', a missing one gives way to its default.
static void CheckDialogFolders()
{
    std::vector<std::u16string>& paths = platform::LoadSaveOptions().Paths;
    // Grows a short list to six entries so that the loop can index it, and keeps extra entries of
    // a longer one.
    paths.resize(std::max<size_t>(paths.size(), 6));
    for (size_t purpose = 0; purpose < 6; ++purpose) {
        std::u16string folder = paths[purpose].empty() ? u"" : platform::DecodePortablePath(paths[purpose]);
        if (!folder.empty() && platform::FolderExists(folder))
            paths[purpose] = platform::AddTrailingBackslash(folder);
        else
            paths[purpose] = platform::DefaultFolderFor(int(purpose));
    }
}

/// The clip collector shown at the previous exit is shown again; the document that was to be
/// active stays so. Sounds stay quiet meanwhile.
static void ShowCollectorAgain()
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    TQuietSounds quiet;
    // Taken before the command, as showing the collector makes another document active.
    model::TDoc* active = dispatcher ? dispatcher->ActiveDoc() : nullptr;
    ExecuteCommand(TCommandId(CollectorCommand));
    if (dispatcher && active && dispatcher->IsOpen(*active))
        dispatcher->Activate(*active);
}

// The start-up sequence: recovery copies first, then the previous session's documents, then the
// command line's files, so that a file asked for explicitly is appended last and ends up active.
// When started to print, the previous session is left out.
void TDocDispatcher::OfferRecoveryCopies(const std::vector<std::u16string>& files,
                                         platform::TStartupOpenMode openMode)
{
    // While this is on, OpenDocument keeps a document that is already open without asking.
    SetState(DispatcherState::Startup, true);
    SeedTemplatesFolder();
    OfferFoundRecoveryCopies(*this);
    const bool printing = openMode == platform::TStartupOpenMode::Print;
    if (!printing)
        ReopenPreviousDocuments();
    // The first path that does not open ends the loop; when printing it also marks the run as
    // failed.
    for (const std::u16string& file : files)
        if (!OpenPath(file)) {
            if (printing)
                SetCommandLinePrintFailed();
            break;
        }
    if (printing) {
        // Goes through a copy of the list, so that a change to m_open during a print command
        // cannot disturb the loop.
        for (TDoc* doc : std::vector<TDoc*>(m_open)) {
            Activate(*doc);
            ExecuteCommand(TCommandId::FilePrint, doc);
        }
        // Posted once all print commands have returned; the message loop ends when it reaches this
        // message.
        host::PostQuitMessage(0);
    }
    CheckDialogFolders();
    if (m_open.empty() && !printing &&
        (platform::GeneralOptions().Flags & platform::GeneralFlags::StartWithNewDocument) &&
        !platform::HasCommandLineSwitch(platform::TSwitch::DontCreateNewDoc))
        CreatePlainNewDocument();
    // With no document opened, nothing after this point is sure to ask for the first refresh of
    // the UI.
    if (m_open.empty())
        RequestUIUpdate();
    SetState(DispatcherState::Startup, false);
    if (!printing && (platform::ViewOptions().Flags & CollectorShownViewFlag))
        ShowCollectorAgain();
}

void TDocDispatcher::ReopenPreviousDocuments()
{
    platform::TLoadSaveOptions& options = platform::LoadSaveOptions();
    if (!(options.Flags & platform::LoadSaveFlags::ReopenDocuments))
        return;
    // Makes OpenPath leave the recent list alone for these documents.
    SetState(DispatcherState::Reopening, true);
    // A copy, so that changes to the options while documents open cannot alter the text being
    // scanned.
    std::u16string list = options.DocsToReload;
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(u';', at);
        if (end == std::u16string::npos)
            end = list.size();
        const std::u16string entry = list.substr(at, end - at);
        // Entries are stored in portable form and must be decoded before normalising. A file that
        // does not open is skipped and the rest still follow.
        if (!entry.empty())
            OpenPath(platform::NormalizeLongPath(platform::DecodePortablePath(entry)));
        // Stepping past the separator also ends the loop: for "a;b" the pieces are (0,1) and
        // (2,3), then 4 exceeds the length 3. An empty list gives one empty piece, which is
        // skipped.
        at = end + 1;
    }
    // Placements are restored once all documents are open, from the last to the first.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        RestorePlacement(**it);
    // Comes after the placements so that the stored document ends up active. A stored name that
    // matches no open document is cleared, so it is not looked for again.
    if (TDoc* activate = FindOpenDocument(options.ReloadDocToActivate, true))
        Activate(*activate);
    else
        options.ReloadDocToActivate.clear();
    SetState(DispatcherState::Reopening, false);
}

} // namespace shell
