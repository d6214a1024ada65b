#pragma once

// The program's door to the system clipboard beside what a paste reads: it
// notices changes of the clipboard, keeps the clipboard history, and tidies up
// when the program ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {
struct TClipboardItem;
}
namespace editing {
class TClipCollector;
}
namespace model {
class TDoc;
}

namespace shell {

class TClippyBank;

/// A history entry larger than this is not kept.
constexpr size_t MaxHistoryItemBytes = size_t(16) << 20;

/// The caption of a clipboard history entry: the first line of the text (at most
/// 75 characters, blanks trimmed, "..." added when the text took more than 151
/// bytes as UTF-16 with its final zero) in double quotes; without text, "Insert %d
/// (image)" for a picture or "Insert %d", `counter` raised first.
std::u16string HistoryCaption(std::u16string_view text, bool picture, int32_t& counter);

/// What a copy of the document's selection offers, in order: HTML (without the clipboard header),
/// RTF as "text/rtf" and "application/rtf", and UTF-8 text unless only shapes are selected. A format
/// whose writer gives nothing is left out; empty when nothing is selected.
std::vector<host::TClipboardItem> SelectionClipboardItems(model::TDoc& doc, uint8_t clipFormats);
/// What a drag of the document's selection offers of those formats, as the options allow, without
/// writing HTML or RTF yet; empty when nothing is selected.
std::vector<std::string> SelectionDragTypes(model::TDoc& doc, uint8_t clipFormats);
/// The selection in one format of a drag out, written when a target asks for it; false when the
/// format is not offered or its writer gives nothing.
bool RenderSelectionAs(model::TDoc& doc, std::string_view mimeType, uint8_t clipFormats, std::string& out);
/// The copy command: the selection on the system clipboard, with the formats the options allow.
/// False when nothing was copied.
bool CopySelectionToClipboard(model::TDoc& doc);

/// The clipboard manager, made at start-up before the main window.
class TClipboardManager {
public:
    /// History entries are kept as files in `folder` (made owner-only when needed).
    explicit TClipboardManager(std::u16string folder);
    ~TClipboardManager();
    TClipboardManager(const TClipboardManager&) = delete;
    TClipboardManager& operator=(const TClipboardManager&) = delete;

    /// The system clipboard changed: the idle work looks at it once commands have been idle 50 ms.
    void NoteClipboardChanged() { m_changed = true; }
    bool ChangePending() const { return m_changed; }
    /// Called after each change of the system clipboard (an open dialog following it); nullptr: none.
    void SetChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }
    /// The idle work's look at a changed clipboard: new content goes into the history.
    void IdleCheck();
    /// New content from the clipboard: into the collector while it takes everything copied (and the
    /// main window is enabled), else into the history.
    void TakeNewContent(const std::vector<host::TClipboardItem>& items);
    /// Looks at what the clipboard offers now; true when it is new content. Secret
    /// content is never kept (and forgets what was seen before).
    bool CheckContent(const std::vector<host::TClipboardItem>& items);

    /// The clipboard history, newest first.
    size_t HistoryCount() const { return m_captions.size(); }
    const std::u16string& HistoryCaptionAt(size_t index) const
    {
        return m_captions[m_captions.size() - 1 - index];
    }
    /// The file that holds a history entry's data.
    std::u16string HistoryFileAt(size_t index) const;
    /// Makes a history entry from the clipboard (read again through the editing layer's clipboard);
    /// nothing while the history is off or its length is 0. The oldest entries go past that length.
    void AddHistoryItem(const std::vector<host::TClipboardItem>& items);
    /// Pastes an entry into the document and moves it to the top; false when nothing was pasted.
    bool PasteHistoryItem(size_t index, model::TDoc& doc);
    /// Keeps at most `length` entries (0 empties the history).
    void TrimHistory(int32_t length);

    /// The clip collector, made and read from `GetClippyBankPath` on first use (never before the
    /// options are read: the user folder comes with them).
    TClippyBank& GetClippyBank();
    bool HasClippyBank() const { return m_collector != nullptr; }
    /// The collector when it was made, else nullptr.
    TClippyBank* ClippyBankIfMade() const { return m_collector.get(); }
    /// The collector's file (tests place it elsewhere); empty takes `GetClippyBankPath`.
    void SetClippyBankPath(std::u16string path) { m_collectorPath = std::move(path); }
    /// The run-time switch that makes the collector take everything copied (off at start, not stored).
    bool CollectsEverything() const { return m_collectsEverything; }
    void SetCollectsEverything(bool on) { m_collectsEverything = on; }
    /// Feeds new clipboard content into the collector at its caret (asking first, unless the caret
    /// stands at its end, whether to add it at the end): a paragraph mark first unless the
    /// collector is empty or has a selection, then the paste, undone together. False when
    /// nothing was fed (cancelled, refused, or secret content).
    bool FeedClipCollector(const std::vector<host::TClipboardItem>& items);
    /// The clip collector's document went with an error: a new empty one comes on next use.
    void DropCollector();
    /// When the main window may close: the clipboard emptied when the options ask for it.
    void Shutdown();

private:
    std::unique_ptr<editing::TClipCollector> m_history;
    std::unique_ptr<TClippyBank> m_collector;
    std::u16string m_collectorPath;
    bool m_collectsEverything = false;
    std::vector<std::u16string> m_captions;
    int32_t m_lastFormat = 0;
    std::string m_lastBytes;
    int32_t m_untitledCounter = 0;
    bool m_changed = false;
    std::function<void()> m_listener;
};

TClipboardManager* GetClipboardManager();
void CreateClipboardManager();
void FreeClipboardManager();

} // namespace shell
