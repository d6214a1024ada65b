// The clipboard manager: changes of the clipboard and its history.

#include "shell/ClipboardManager.h"

#include "editing/paste/ClipCollector.h"
#include "editing/StructureServices.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/TempFiles.h"
#include "shell/ShellState.h"
#include "shell/TMainForm.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>

namespace shell {

// Keeps a history of what was put on the clipboard and lets its entries be pasted again. A
// clipboard notification leaves the reading to IdleCheck, which filters the content through
// CheckContent and hands what is new to AddHistoryItem. Clips lie in m_history and their captions
// in m_captions, both oldest first, so adding, trimming and moving must change the two in step.
// Callers count from the newest entry instead.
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
    if (!ClipboardInstance())
        ClipboardInstance() = new TClipboardManager(platform::GetTempFolder() + u"~CrvHistory/");
}

void FreeClipboardManager()
{
    // The handler goes first, so that no notification reaches a manager being deleted; the null
    // pointer afterwards lets CreateClipboardManager build a new one.
    host::SetClipboardChangeHandler(nullptr);
    delete ClipboardInstance();
    ClipboardInstance() = nullptr;
}

std::u16string HistoryCaption(std::u16string_view text, bool picture, int32_t& counter)
{
    // Measured before any cutting: 80 characters make (80 + 1) * 2 = 162 bytes, above 151, so the
    // caption gets dots even when its first line is short.
    const size_t blockBytes = (text.size() + 1) * 2;
    std::u16string caption(text.substr(0, 75));
    if (const size_t zero = caption.find(u'\0'); zero != std::u16string::npos)
        caption.resize(zero);
    // Leading blanks and control characters go before the line break is looked for, or text
    // starting with an empty line would lose its caption.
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
    // The counter advances only when no printable text is left: from 0, a picture becomes "Insert
    // 1 (image)".
    const std::string number = std::to_string(++counter);
    return u"Insert " + host::Utf8ToUtf16(number) + (picture ? u" (image)" : u"");
}

TClipboardManager::TClipboardManager(std::u16string folder)
    : m_history(std::make_unique<editing::TClipCollector>(std::move(folder)))
{
    // Looks the manager up instead of capturing it, so a call without a manager does nothing.
    host::SetClipboardChangeHandler([] {
        if (TClipboardManager* manager = GetClipboardManager()) {
            manager->NoteClipboardChanged();
            GetCommandManager().SetStateBits(ShellState::ClipboardChanged, true);
            StampCommandTime();
            RequestUIUpdate();
        }
    });
}

TClipboardManager::~TClipboardManager() = default;

void TClipboardManager::IdleCheck()
{
    // Too soon after a command, m_changed stays set and a later call does the reading.
    if (!m_changed || CommandIdleFor() < 50)
        return;
    m_changed = false;
    const std::vector<host::TClipboardItem> items = host::ReadSystemClipboard();
    if (CheckContent(items))
        AddHistoryItem(items);
    RequestUIUpdate();
}

bool TClipboardManager::CheckContent(const std::vector<host::TClipboardItem>& items)
{
    // Forgetting the last content makes the same text count as new when it is copied again after a
    // secret.
    if (host::IsSecretClipboard(items)) {
        m_lastFormat = 0;
        m_lastBytes.clear();
        return false;
    }
    editing::TClipboardSnapshot snapshot(items);
    if (editing::ClassifyClipboard(snapshot) == 0)
        return false;
    const int32_t format = editing::BestClipboardFormat(snapshot);
    std::string bytes;
    snapshot.GetData(format, bytes);
    // Files count as changed even when their bytes are equal to the last ones.
    const bool changed =
        format == editing::ClipFormat::Files || format != m_lastFormat || bytes != m_lastBytes;
    m_lastFormat = format;
    m_lastBytes = std::move(bytes);
    return changed;
}

std::u16string TClipboardManager::HistoryFileAt(size_t index) const
{
    return m_history->Clip(m_history->Count() - 1 - index).File;
}

void TClipboardManager::AddHistoryItem(const std::vector<host::TClipboardItem>& items)
{
    const int32_t length = platform::GeneralOptions().Histories;
    if (!(platform::EditOptions().Flags & platform::EditFlags::ClipboardHistory) || length <= 0 ||
        host::IsSecretClipboard(items))
        return;
    editing::TClipboardSnapshot snapshot(items);
    const int32_t format = editing::BestClipboardFormat(snapshot);
    std::string bytes;
    if (!snapshot.GetData(format, bytes) || bytes.size() > MaxHistoryItemBytes)
        return;
    // The caption is added only once the clip is collected, which keeps positions in both lists
    // equal.
    if (!m_history->Collect(snapshot))
        return;
    std::string text;
    snapshot.GetData(editing::ClipFormat::UnicodeText, text);
    std::u16string unicode;
    // Low byte first: 0x41 0x00 gives "A". The casts prevent sign extension, and an odd last byte
    // is dropped.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        unicode.push_back(char16_t(uint8_t(text[i]) | uint8_t(text[i + 1]) << 8));
    const bool picture = format == editing::ClipFormat::Bitmap || format == editing::ClipFormat::Dib;
    m_captions.push_back(HistoryCaption(unicode, picture, m_untitledCounter));
    TrimHistory(length);
}

void TClipboardManager::TrimHistory(int32_t length)
{
    while (!m_captions.empty() && int32_t(m_captions.size()) > std::max(0, length)) {
        m_history->Remove(0);
        m_captions.erase(m_captions.begin());
    }
}

bool TClipboardManager::PasteHistoryItem(size_t index, model::TDoc& doc)
{
    if (index >= m_captions.size())
        return false;
    // With 5 entries, index 1 is position 3.
    const size_t position = m_captions.size() - 1 - index;
    const bool pasted = m_history->PasteInto(doc, {position});
    m_history->MoveToEnd(position);
    // Mirrors MoveToEnd, whether or not the paste succeeded: A B C D E with position 3 becomes A B
    // C E D.
    std::rotate(m_captions.begin() + std::ptrdiff_t(position),
                m_captions.begin() + std::ptrdiff_t(position) + 1, m_captions.end());
    return pasted;
}

void TClipboardManager::DropCollector() {}

void TClipboardManager::Shutdown()
{
    // Content that another program put on the clipboard stays there.
    if ((platform::GeneralOptions().FlagsDOff & platform::FlagsDOff::EmptyClipboardAtExit) &&
        host::ProgramOwnsClipboard())
        host::WriteSystemClipboard({});
}

} // namespace shell
