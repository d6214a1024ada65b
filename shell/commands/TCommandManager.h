#pragma once

// The one command manager: every menu item, button, hot key and system command reaches the
// program as a command id through it. It runs the hooks every command shares, asks whether the
// command can run, hands the id to the handler group of its block and stamps the command time.

#include "platform/CommandIds.h"
#include "shell/commands/CheckedState.h"
#include "shell/commands/CommandArgs.h"
#include "shell/commands/DisabledReasons.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
}
namespace editing {
struct TFormatPainterState;
}

namespace shell {

using platform::TCommandId;

struct TCommandContext;

/// Bits of the shell state word (0xE1 at start).
namespace ShellState {
constexpr uint32_t ClipboardChanged = 0x1, BrowseByObject = 0x4, CopyingPlainInsert = 0x8,
                   CheckingSingleWord = 0x10, RebuildFavorites = 0x20, RebuildRecentFiles = 0x40,
                   RebuildWindowList = 0x80, FromPopupMenu = 0x100, GalleryPick = 0x200,
                   CopyingToClipboard = 0x2000, SavingSelection = 0x4000, KeepCaretAfterPainter = 0x20000,
                   SpotlightOptionsOpen = 0x80000, StyleRedefined = 0x100000, DefiningIndex = 0x200000;
constexpr uint32_t Initial = 0xE1;
} // namespace ShellState

/// The mouse tool shared by the document windows (commands MouseNormal to MouseCopyFormat set it).
enum class TMouseTool : uint8_t {
    Normal = 0,
    HandScrolling = 1,
    FormatPainter = 2,
    Magnifier = 3,
    Highlighting = 4,
    FontColour = 5,
    CopyingFormat = 6
};

/// Flags of GetCommandHint.
namespace HintFlag {
constexpr uint32_t HotKey = 1, EmptyWhenUnknown = 2, Category = 4;
}

/// Number of entries of the disabled-reason stack; tests nest at most two deep.
constexpr int32_t ReasonLevels = 4;

/// The command manager (one for the program, from GetCommandManager).
class TCommandManager {
public:
    TCommandManager();
    ~TCommandManager();
    TCommandManager(const TCommandManager&) = delete;
    TCommandManager& operator=(const TCommandManager&) = delete;

    /// Runs a command: hides the typing pop-ups, ends a panel's hover preview, asks IsEnabled,
    /// routes the id by its block and stamps the command time (also when refused). Ids outside
    /// the blocks, and 150000 to 199999, do nothing. True when the command was enabled and reached
    /// a handler group.
    bool Execute(TCommandId command);
    /// The same for the commands above 199999, each reading its own kind of argument.
    bool ExecuteParam(TCommandId command, const TCommandArg& argument);

    /// Whether the command can run now; a refusal leaves its reason at the current level.
    bool IsEnabled(TCommandId command);
    TChecked GetChecked(TCommandId command);
    /// The reason the last outermost IsEnabled left.
    TDisabledReason GetDisabledReason() const { return m_reasons[1]; }
    /// Its sentence part ("il n'y a pas de document actif"), with the heading levels of the
    /// document map filled in; empty for a refusal that names no reason.
    std::u16string GetDisabledReasonText() const;

    /// The name of a command (flags of HintFlag); "Commande inconnue" for an unknown id.
    std::u16string GetCommandHint(TCommandId command, uint32_t flags = 0);
    /// The text of the first hot key of the command; empty when none.
    std::u16string GetHotKeyText(TCommandId command);
    /// The rich hint with its markup, and the help topic (0 when none).
    std::u16string GetRichHint(int32_t id, uint32_t& helpTopic);
    /// The caption of the item that pastes by default, and the paste id it stands for.
    static std::u16string GetPasteCaption(int32_t id);
    int32_t GetDefaultPasteCommand();

    /// While the command bars are customised only ReducedButtonSpacing to BarPreviewsLast can run.
    bool IsCustomizing() const { return m_customizing; }
    void SetCustomizing(bool on) { m_customizing = on; }

    /// Full-screen mode.
    bool IsFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool on) { m_fullScreen = on; }

    /// Typing replaces the character after the caret (insert mode at start; InsertOverwrite switches).
    bool Overtype() const { return m_overtype; }
    void SetOvertype(bool on) { m_overtype = on; }
    /// The shell state word.
    uint32_t StateWord() const { return m_state; }
    void SetStateBits(uint32_t bits, bool on) { m_state = on ? m_state | bits : m_state & ~bits; }

    /// The mouse tool and the format painter it may arm.
    TMouseTool MouseTool() const { return m_mouseTool; }
    void SetMouseTool(TMouseTool tool);
    editing::TFormatPainterState& Painter() { return *m_painter; }
    /// A font format was copied (CopyFontFormat); the paragraph clipboard tells about paragraph formats.
    bool HasCopiedCharFormat() const { return m_hasCopiedCharFormat; }
    void SetCopiedCharFormat(bool copied) { m_hasCopiedCharFormat = copied; }

    /// The cached answers of the clipboard: can paste, and the table selection kind (255 none).
    bool CanPasteCached() const { return m_canPaste; }
    /// The table pastes (as new rows or columns, over cells, into a cell) need a clip of cells from a
    /// table, no selection and the caret in a table; as new columns, a clip of whole columns (or a
    /// whole table) and the caret in the table's first row.
    bool TableClipFits(int32_t id);
    /// While the program starts, the clipboard is not read (asking the desktop for it costs time
    /// before the window shows): the paste commands read it once start-up has ended.
    void SetClipboardDeferred(bool deferred) { m_clipboardDeferred = deferred; }
    uint8_t ClipboardTableKind() const { return m_tableKind; }

    /// The documents chosen on the document bar for the commands on several documents.
    std::vector<model::TDoc*>& SelectedDocuments() { return m_selectedDocuments; }

    /// The context the enabled and checked tests read: the one of the refresh in progress, else
    /// one built for this question.
    const TCommandContext& Context();

    // Used by the handler groups and the refresh.
    void SetFollowUp(bool on) { m_followUp = on; }
    bool FollowUp() const { return m_followUp; }

private:
    friend class TCommandRefreshScope;
    friend class TReasonLevel;
    void RefreshClipboardBytes();
    bool RouteCommand(int32_t id);
    bool RouteParam(int32_t id, const TCommandArg& argument);

    std::array<TDisabledReason, ReasonLevels> m_reasons{};
    int32_t m_level = 0;
    uint32_t m_state = ShellState::Initial;
    bool m_customizing = false;
    bool m_fullScreen = false;
    bool m_overtype = false;
    bool m_canPaste = false;
    bool m_clipboardDeferred = false;
    uint8_t m_tableKind = 255;
    bool m_followUp = false;
    bool m_hasCopiedCharFormat = false;
    TMouseTool m_mouseTool = TMouseTool::Normal;
    std::unique_ptr<editing::TFormatPainterState> m_painter;
    std::vector<model::TDoc*> m_selectedDocuments;
    std::unique_ptr<TCommandContext> m_context;
    std::unique_ptr<TCommandContext> m_scratchContext;
    int32_t m_refreshDepth = 0;
};

/// Hides the typing pop-ups (the clip-name pop-up and the completion list), as every command does first.
void HideTypingPopups();

/// The manager of the program, made on first use.
TCommandManager& GetCommandManager();
/// Frees it (tests start afresh; the program at its end).
void ResetCommandManager();

/// The document commands act on: the pushed one, else the active one; nullptr when neither.
model::TDoc* GetTargetDoc();

/// Makes a document (nullptr: none) the target of commands until the scope ends, on every path;
/// scopes nest.
class TTargetDocScope {
public:
    explicit TTargetDocScope(model::TDoc* doc);
    ~TTargetDocScope();
    TTargetDocScope(const TTargetDocScope&) = delete;
    TTargetDocScope& operator=(const TTargetDocScope&) = delete;

private:
    model::TDoc* m_previous;
};

/// One refresh of the interface: the enabled and checked tests inside it share one context, built
/// on the first question and dropped when the scope ends.
class TCommandRefreshScope {
public:
    explicit TCommandRefreshScope(TCommandManager& manager);
    ~TCommandRefreshScope();
    TCommandRefreshScope(const TCommandRefreshScope&) = delete;
    TCommandRefreshScope& operator=(const TCommandRefreshScope&) = delete;

private:
    TCommandManager& m_manager;
};

/// The category of a stored bar number; 255 for a number of no category.
uint8_t CommandBarCategory(int32_t bar);
/// The underline kind an underline command applies (Underline to UnderlineHeavyWave; 27 for any other id).
int32_t UnderlineKindOfCommand(int32_t id);
/// The command is one whose effect the armed format painter records instead of applying.
bool IsFormatPainterCommand(int32_t id);

} // namespace shell
