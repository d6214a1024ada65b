// The clipboard manager: changes of the clipboard and its history.

#include "shell/clipboard/ClipboardManager.h"

#include "editing/paste/ClipCollector.h"
#include "editing/StructureServices.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/TempFiles.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/paste/Paste.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"
#include "shell/clipboard/ClipBanks.h"
#include "editing/EditingServices.h"
#include "editing/Formatting.h"
#include "editing/Services.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TStyle.h"
#include "shell/documents/DocumentResources.h"
#include "shell/ShellState.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/sound/SoundManager.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>
#include <functional>

namespace shell {

// Holds the one clipboard manager and what it does when the system clipboard changes. The change
// handler only marks the change, tells a listener and asks for a refresh; the idle check reads the
// clipboard later, and content that differs from the last goes to the history or, while that takes
// everything, to the clip collector. The history is two parallel lists, the clips and their
// captions, both oldest first, while callers count from the newest. Each change to one list must
// be made to the other at the same position.
static TClipboardManager*& ClipboardInstance()
{
    static TClipboardManager* manager = nullptr;
    return manager;
}

TClipboardManager* GetClipboardManager()
{
    return ClipboardInstance();
}

void CreateClipboardManager()
{
    // A second call keeps the existing manager. The constructor sets the change handler before
    // this pointer is assigned; the handler tests for null, so a change arriving in between is
    // ignored.
    if (!ClipboardInstance())
        ClipboardInstance() = new TClipboardManager(platform::GetTempFolder() + u"~CrvHistory/");
}

void FreeClipboardManager()
{
    // The handler goes first: the pointer is cleared only after the delete, so a change noticed
    // during destruction would otherwise reach a manager half gone.
    host::SetClipboardChangeHandler(nullptr);
    delete ClipboardInstance();
    ClipboardInstance() = nullptr;
}

std::u16string HistoryCaption(std::u16string_view text, bool picture, int32_t& counter)
{
    // Counts the whole text with its final zero, before any cutting: 74 characters make 150 bytes
    // and get no dots, 75 make 152 and do. A short first line of a long text gets them too.
    const size_t blockBytes = (text.size() + 1) * 2;
    std::u16string caption(text.substr(0, 75));
    if (const size_t zero = caption.find(u'\0'); zero != std::u16string::npos)
        caption.resize(zero);
    // Leading line breaks count as blanks here and must go before the line end is looked for, or a
    // text starting with a break would give an empty caption.
    const size_t first =
        std::find_if(caption.begin(), caption.end(), [](char16_t c) { return c > 32; }) - caption.begin();
    caption.erase(0, first);
    size_t end = caption.find(u'\r');
    if (end == std::u16string::npos)
        end = caption.find(u'\n');
    if (end != std::u16string::npos)
        caption.resize(end);
    while (!caption.empty() && caption.back() <= 32)
        caption.pop_back();
    if (!caption.empty())
        return u"\"" + caption + (blockBytes > 151 ? u"..." : u"") + u"\"";
    // Reached for missing or all-blank text. The counter rises only here, so captions taken from
    // text leave no gaps in the numbers.
    const std::string number = std::to_string(++counter);
    return u"Insert " + host::Utf8ToUtf16(number) + (picture ? u" (image)" : u"");
}

TClipboardManager::TClipboardManager(std::u16string folder)
    : m_history(std::make_unique<editing::TClipCollector>(std::move(folder)))
{
    host::SetClipboardChangeHandler([] {
        if (TClipboardManager* manager = GetClipboardManager()) {
            manager->NoteClipboardChanged();
            // Called through a copy, so a listener that replaces or removes itself does not
            // destroy the function that is still running.
            if (const std::function<void()> listener = manager->m_listener)
                listener();
            GetCommandManager().SetStateBits(ShellState::ClipboardChanged, true);
            StampCommandTime();
            RequestUIUpdate();
        }
    });
}

TClipboardManager::~TClipboardManager()
{
    // The document is closed while the collector still exists, since the member is destroyed only
    // after this body. A dispatcher that is gone, or no longer has the document open, is left out.
    if (m_collector) {
        if (TDocDispatcher* dispatcher = GetDocDispatcher();
            dispatcher && dispatcher->IsOpen(m_collector->Doc()))
            dispatcher->CloseDocument(&m_collector->Doc(), true);
    }
}

void TClipboardManager::IdleCheck()
{
    // The mark stays set until the pause is long enough, so several quick changes lead to one read
    // of the last content.
    if (!m_changed || CommandIdleFor() < 50)
        return;
    // Cleared before the read, so that a change noted meanwhile stays pending for the next check.
    m_changed = false;
    const std::vector<host::TClipboardItem> items = host::ReadSystemClipboard();
    if (CheckContent(items))
        TakeNewContent(items);
    RequestUIUpdate();
}

void TClipboardManager::TakeNewContent(const std::vector<host::TClipboardItem>& items)
{
    // Does nothing while the collector takes everything, so content never lands in both places.
    AddHistoryItem(items);
    if (!m_collectsEverything)
        return;
    TMainForm* main = GetMainForm();
    if (main && !main->Enabled())
        return;
    // What the program copied from the collector itself does not go back into it.
    if (host::ProgramOwnsClipboard() && m_collector && GetActiveDoc() == &m_collector->Doc())
        return;
    FeedClipCollector(items);
}

TClippyBank& TClipboardManager::GetClippyBank()
{
    // The path matters only here: setting another one later has no effect until the collector is
    // dropped and made again.
    if (!m_collector)
        m_collector =
            TClippyBank::CreateCollector(m_collectorPath.empty() ? GetClippyBankPath() : m_collectorPath);
    return *m_collector;
}

/// What the collector's new text starts with: the formats of the default style of the template
/// of plain text (for text) or of RTF (for anything else).
static void ApplyTemplateDefaultFormats(model::TDoc& doc, bool text, const std::function<void()>& between)
{
    editing::TDocumentTemplates& templates = editing::Services().Templates();
    model::TDoc* source = templates.OpenTemplate(
        doc, FormatTemplateName(text ? model::DocFormat::PlainText : model::DocFormat::Rtf));
    if (!source)
        return;
    if (source->Styles().Count() > 0) {
        editing::TCharFormatChange change;
        model::TParFormat paragraph{};
        source->Styles().At(0).ResolveFormat(&change.Format, &paragraph, 0);
        editing::actions::FormatParagraphs(doc, {}, paragraph);
        // Lets the caller chain the character formats to the paragraph formats just recorded,
        // before the second action starts.
        between();
        editing::actions::ApplyCharFormat(doc, {}, change);
    }
    templates.ReleaseTemplate(source);
}

bool TClipboardManager::FeedClipCollector(const std::vector<host::TClipboardItem>& items)
{
    // Tested before the collector is fetched, so secret content does not even cause it to be made.
    if (host::IsSecretClipboard(items))
        return false;
    TClippyBank& collector = GetClippyBank();
    model::TDoc& doc = collector.Doc();
    if (model::Services().Editing().IsEditingHeaderFooter(doc))
        model::Services().Editing().LeaveHeaderFooterEditing(doc);
    if (!collector.CaretAtEnd()) {
        const platform::ModalResult answer = platform::AskConfirmation(
            "Corvalen se prépare à coller dans le darir-azave des éléments en provenance du Presse-papiers."
            "\r\rAppuyez sur \"Oui\" si vous voulez que ces éléments soient placés à la suite du contenu "
            "actuel du darir-azave de Corvalen.\r\rAppuyez sur \"Non\" si vous voulez que ces éléments "
            "soient "
            "insérés dans le darir-azave à la position qu'y occupe actuellement le curseur d'insertion.",
            platform::TMessageKind::Confirmation, 27);
        // Yes moves the caret, No leaves it where it is, and closing or cancelling gives up before
        // anything is typed or pasted.
        if (answer == platform::ModalResult::Yes)
            collector.MoveCaretToEnd();
        else if (answer != platform::ModalResult::No)
            return false;
    }
    bool fed = false;
    {
        // Lasts for this block only, so the collector's own sound below is played after it has
        // ended.
        TQuietSounds quiet;
        // Tells later steps whether anything was recorded. If the index is 10 here and the
        // paragraph mark makes it 11, the next step is chained; if it is still 10, the next step
        // begins the group.
        const int32_t start = doc.UndoIndex;
        const bool markFirst = !collector.IsEmpty() && !doc.Select().HasSelection();
        if (markFirst)
            editing::actions::TypeText(doc, u"\r");
        // The option that keeps the collector's text plain pastes in the collector's own format.
        const bool plain = platform::EditOptions().Flags & platform::EditFlags::CollectorPlainText;
        editing::TPasteData data;
        data.Kind = editing::TPasteKind::Clipboard;
        data.Command = plain ? editing::PasteMode::PlainText : editing::PasteMode::Ordinary;
        // Everything the feed changes is undone at once: each step after the first that recorded
        // something is chained to the one before.
        const auto chainToFeed = [&doc, start](std::unique_ptr<editing::TChainedAction>& chain) {
            // The old chain must end before the next begins; plain assignment would build the new
            // one while the old still lives.
            chain.reset();
            if (doc.UndoIndex != start)
                chain = std::make_unique<editing::TChainedAction>(doc, model::TOperationKind::Paste);
        };
        std::unique_ptr<editing::TChainedAction> chain;
        if (!plain) {
            chainToFeed(chain);
            editing::TClipboardSnapshot snapshot(items);
            ApplyTemplateDefaultFormats(
                doc, editing::BestClipboardFormat(snapshot) == editing::ClipFormat::UnicodeText,
                [&] { chainToFeed(chain); });
        }
        chainToFeed(chain);
        // The paste data names the clipboard as its source and carries none of `items`; these only
        // chose the template.
        fed = editing::actions::Paste(doc, data);
        chain.reset();
    }
    if (fed)
        PlaySoundEvent(TSoundId::CollectorCopy);
    return fed;
}

bool TClipboardManager::CheckContent(const std::vector<host::TClipboardItem>& items)
{
    // Forgetting the last content makes it count as new again: text copied, then a secret, then
    // the same text gives true for the second copy of the text.
    if (host::IsSecretClipboard(items)) {
        m_lastFormat = 0;
        m_lastBytes.clear();
        return false;
    }
    editing::TClipboardSnapshot snapshot(items);
    // Returns without touching what is remembered, so the same content coming back after an empty
    // clipboard is not new.
    if (editing::ClassifyClipboard(snapshot) == editing::TClipboardClass::Nothing)
        return false;
    const int32_t format = editing::BestClipboardFormat(snapshot);
    std::string bytes;
    snapshot.GetData(format, bytes);
    // Copied files are new each time, even with equal bytes. Otherwise only the best format is
    // compared, and a difference in another format alone does not count.
    const bool changed =
        format == editing::ClipFormat::Files || format != m_lastFormat || bytes != m_lastBytes;
    m_lastFormat = format;
    m_lastBytes = std::move(bytes);
    return changed;
}

std::u16string TClipboardManager::HistoryFileAt(size_t index) const
{
    // Turns newest first into oldest first: of 5 clips, index 0 is position 4 and index 4 is
    // position 0. The index must be below the count, or the unsigned subtraction wraps.
    return m_history->Clip(m_history->Count() - 1 - index).File;
}

void TClipboardManager::AddHistoryItem(const std::vector<host::TClipboardItem>& items)
{
    const int32_t length = platform::GeneralOptions().Histories;
    if (!(platform::EditOptions().Flags & platform::EditFlags::ClipboardHistory) || length <= 0 ||
        m_collectsEverything || host::IsSecretClipboard(items))
        return;
    editing::TClipboardSnapshot snapshot(items);
    const int32_t format = editing::BestClipboardFormat(snapshot);
    std::string bytes;
    // The limit applies to the best format alone; exactly 16 MiB still passes.
    if (!snapshot.GetData(format, bytes) || bytes.size() > MaxHistoryItemBytes)
        return;
    // Collected before the caption is made, so a refused clip leaves no caption behind and the
    // lists stay equally long.
    if (!m_history->Collect(snapshot))
        return;
    std::string text;
    snapshot.GetData(editing::ClipFormat::UnicodeText, text);
    std::u16string unicode;
    // Joins byte pairs, low byte first: E9 00 becomes 0x00E9. The unsigned casts keep bytes above
    // 7F from spreading their sign, and an odd last byte is dropped.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        unicode.push_back(char16_t(uint8_t(text[i]) | uint8_t(text[i + 1]) << 8));
    const bool picture = format == editing::ClipFormat::Bitmap || format == editing::ClipFormat::Dib;
    m_captions.push_back(HistoryCaption(unicode, picture, m_untitledCounter));
    TrimHistory(length);
}

void TClipboardManager::TrimHistory(int32_t length)
{
    // Drops from the front of both lists, where the oldest are: 5 entries with length 3 lose two.
    // A negative length counts as 0.
    while (!m_captions.empty() && int32_t(m_captions.size()) > std::max(0, length)) {
        m_history->Remove(0);
        m_captions.erase(m_captions.begin());
    }
}

bool TClipboardManager::PasteHistoryItem(size_t index, model::TDoc& doc)
{
    if (index >= m_captions.size())
        return false;
    const size_t position = m_captions.size() - 1 - index;
    const bool pasted = m_history->PasteInto(doc, {position});
    m_history->MoveToEnd(position);
    // Repeats the clip's move on the captions: A B C D with position 1 becomes A C D B. This
    // happens whether or not the paste worked.
    std::rotate(m_captions.begin() + std::ptrdiff_t(position),
                m_captions.begin() + std::ptrdiff_t(position) + 1, m_captions.end());
    return pasted;
}

void TClipboardManager::DropCollector()
{
    if (!m_collector)
        return;
    // Closed before the reset, which destroys the object that leads to the document.
    if (TDocDispatcher* dispatcher = GetDocDispatcher(); dispatcher && dispatcher->IsOpen(m_collector->Doc()))
        dispatcher->CloseDocument(&m_collector->Doc(), true);
    m_collector.reset();
}

void TClipboardManager::Shutdown()
{
    if (m_collector)
        m_collector->SaveIfModified();
    // Content that another program has put on the clipboard stays, even with the option on.
    if ((platform::GeneralOptions().FlagsDOff & platform::FlagsDOff::EmptyClipboardAtExit) &&
        host::ProgramOwnsClipboard())
        host::WriteSystemClipboard({});
}

} // namespace shell
