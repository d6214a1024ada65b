/*
 * Turns command ids into calls of the functions registered for them, and answers beforehand
 * whether a command is enabled or checked and which paste is the default. Execute and ExecuteParam
 * follow one path: hide the pop-ups, ask IsEnabled, route the id, stamp the time. The tests read
 * the context, which a TCommandRefreshScope lets them share and which is otherwise rebuilt for
 * each question. What the clipboard holds is cached in the manager and read again only after the
 * state word marks it as changed.
 */
#include "shell/commands/TCommandManager.h"

#include "dialogs/tools/CompletionList.h"
#include "editing/Formatting.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "panels/cliplib/ClipPopup.h"
#include "shell/ShellState.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/commands/CommandRows.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandContext.h"

#include <cassert>

namespace shell {

// Null means that nothing is pushed, and GetTargetDoc then falls back to the active document. The
// reference lets the scopes and the reset assign the same variable that GetTargetDoc reads.
static model::TDoc*& TargetOverride()
{
    static model::TDoc* target = nullptr;
    return target;
}

static std::unique_ptr<TCommandManager>& ManagerSlot()
{
    static std::unique_ptr<TCommandManager> manager;
    return manager;
}

TCommandManager& GetCommandManager()
{
    if (!ManagerSlot())
        ManagerSlot() = std::make_unique<TCommandManager>();
    return *ManagerSlot();
}

// A reference from GetCommandManager is dead after this; the next call makes a new manager with
// its initial state. The pushed target is cleared as well, so it does not carry over to the new
// manager.
void ResetCommandManager()
{
    ManagerSlot().reset();
    TargetOverride() = nullptr;
}

model::TDoc* GetTargetDoc()
{
    if (model::TDoc* target = TargetOverride())
        return target;
    return GetActiveDoc();
}

// The earlier target is saved before it is replaced, so an inner scope hands back the outer
// scope's document when it ends.
TTargetDocScope::TTargetDocScope(model::TDoc* doc) : m_previous(TargetOverride())
{
    TargetOverride() = doc;
}

TTargetDocScope::~TTargetDocScope()
{
    TargetOverride() = m_previous;
}

// Only the outermost scope rebuilds the context, and only when one was allocated before; the very
// first build is left to Context(). A nested scope keeps the outer snapshot, so changes made
// during the refresh do not show in it.
TCommandRefreshScope::TCommandRefreshScope(TCommandManager& manager) : m_manager(manager)
{
    if (m_manager.m_refreshDepth++ == 0 && m_manager.m_context)
        BuildCommandContext(m_manager, *m_manager.m_context);
}

// The context stays allocated for the next refresh. At depth 0 it is no longer read, so its old
// values do no harm.
TCommandRefreshScope::~TCommandRefreshScope()
{
    --m_manager.m_refreshDepth;
}

TCommandManager::TCommandManager() : m_painter(std::make_unique<editing::TFormatPainterState>())
{
    model::ClearCharFormat(m_painter->CharFormat);
    model::ClearParFormat(m_painter->ParFormat);
}

// Defaulted here rather than in the header, where the types held by the unique_ptr members are
// only declared and could not be deleted.
TCommandManager::~TCommandManager() = default;

const TCommandContext& TCommandManager::Context()
{
    // Inside a refresh the context is built once (on entering it, or on the first question);
    // outside one every question sees the state of that moment.
    if (m_refreshDepth > 0) {
        if (!m_context) {
            m_context = std::make_unique<TCommandContext>();
            BuildCommandContext(*this, *m_context);
        }
        return *m_context;
    }
    // One scratch object is refilled for every question, so a reference kept from an earlier call
    // changes with the next one.
    if (!m_scratchContext)
        m_scratchContext = std::make_unique<TCommandContext>();
    BuildCommandContext(*this, *m_scratchContext);
    return *m_scratchContext;
}

void TCommandManager::SetMouseTool(TMouseTool tool)
{
    m_mouseTool = tool;
}

// A refusal during customising returns before a reason level is opened, so GetDisabledReason still
// gives what an earlier question left.
bool TCommandManager::IsEnabled(TCommandId command)
{
    const int32_t id = Id(command);
    // While the bars are customised only their own settings can change, and no reason is written.
    if (m_customizing && (id < TCommandId::ReducedButtonSpacing || id > TCommandId::BarPreviewsLast))
        return false;
    TReasonLevel level(*this);
    // The ids of interface elements are answered from the id alone, without building a context.
    if (id >= TCommandId::InterfaceElementsFirst && id <= TCommandId::InterfaceElementsLast)
        return id != TCommandId::BarSeparator && id != TCommandId::BarLineBreak;
    // While reading is deferred the bit stays set, so the first question after start-up does the
    // reading. The initial state word 0xE1 includes bit 0x1, which makes a new manager read the
    // clipboard once.
    if ((m_state & ShellState::ClipboardChanged) && !m_clipboardDeferred)
        RefreshClipboardBytes();
    return TestEnabled(*this, Context(), id, level);
}

// The clipboard changed since the paste commands last asked: whether it holds anything to paste.
void TCommandManager::RefreshClipboardBytes()
{
    SetStateBits(ShellState::ClipboardChanged, false);
    editing::TClipboardManager& clipboard = editing::Services().ClipboardManager();
    // The kind of the previous clip must not outlive it; 255 stands until the new clip names its
    // own.
    m_tableKind = 255;
    // A clipboard that cannot be opened counts as holding nothing to paste, and that answer stands
    // until the changed bit is set again.
    m_canPaste =
        clipboard.Open() && editing::ClassifyClipboard(clipboard) != editing::TClipboardClass::Nothing;
    // A clip copied from a table says which cells it holds.
    if (std::string kind;
        m_canPaste && clipboard.GetData(editing::ClipFormat::TableSelectionType, kind) && !kind.empty())
        m_tableKind = uint8_t(kind[0]);
    clipboard.Close();
}

// Ids other than the four table pastes pass at once, so the caller can ask about any command.
bool TCommandManager::TableClipFits(int32_t id)
{
    const TCommandId command = TCommandId(id);
    if (command != TCommandId::PasteAsNewRows && command != TCommandId::PasteAsNewColumns &&
        command != TCommandId::PasteCells && command != TCommandId::PasteAsCellContents)
        return true;
    model::TDoc* doc = GetActiveDoc();
    if (m_tableKind == 255 || !doc || doc->Select().HasSelection() ||
        !doc->IsInTable(doc->Select().Caret.Paragraph))
        return false;
    if (command != TCommandId::PasteAsNewColumns)
        return true;
    if (m_tableKind != 1 && m_tableKind != 3)
        return false;
    // The caret is in the first row when its row and the table start at the same paragraph. In a
    // table starting at paragraph 10 with a second row starting at 14, a caret in 12 passes and
    // one in 15 does not.
    model::TDocRange row, table;
    doc->RowRange(doc->Select().Caret.Paragraph, row);
    doc->TableRange(doc->Select().Caret.Paragraph, table);
    return row.Start.Paragraph == table.Start.Paragraph;
}

TChecked TCommandManager::GetChecked(TCommandId command)
{
    const int32_t id = Id(command);
    return TestChecked(*this, Context(), id);
}

void HideTypingPopups()
{
    panels::cliplib::ClipPopup().Hide();
    dialogs::CompletionList().Hide();
}

bool TCommandManager::Execute(TCommandId command)
{
    const int32_t id = Id(command);
    HideTypingPopups();
    const bool ran = IsEnabled(command) && RouteCommand(id);
    StampCommandTime();
    return ran;
}

bool TCommandManager::ExecuteParam(TCommandId command, const TCommandArg& argument)
{
    const int32_t id = Id(command);
    HideTypingPopups();
    const bool ran = IsEnabled(command) && RouteParam(id, argument);
    StampCommandTime();
    return ran;
}

// Bar commands are tried first and leave the follow-up flag alone. For the others the flag is
// cleared during the run and then put back, so a command run from inside another starts without it
// and the outer one finds its own value again. An id without a function gives false.
bool TCommandManager::RouteCommand(int32_t id)
{
    if (ExecuteBarCommand(*this, id))
        return true;
    const bool followUp = m_followUp;
    m_followUp = false;
    const TRowRun run = CommandRunOf(id);
    if (run)
        run(*this, TCommandId(id));
    m_followUp = followUp;
    return bool(run);
}

bool TCommandManager::RouteParam(int32_t id, const TCommandArg& argument)
{
    // The range is checked before the row is looked up; 218000 is already refused.
    if (id < 200000 || id > 217999)
        return false;
    // An id of the range without a function of its own is accepted, and nothing is done.
    if (const TArgumentRun run = CommandRowOf(id).RunWithArgument)
        run(*this, argument);
    return true;
}

// The default case also serves EditPaste, so every id that GetDefaultPasteCommand returns has a
// caption.
std::u16string TCommandManager::GetPasteCaption(int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::EditClear:
        return u"&Effacer";
    case TCommandId::EditCopy:
        return u"Co&pier";
    case TCommandId::PasteAsNewRows:
        return u"Coller comme nouvelles lignes";
    case TCommandId::PasteAsNewColumns:
        return u"Coller comme nouvelles colonnes";
    case TCommandId::PasteCells:
        return u"Coller les cellules";
    case TCommandId::EditCut:
        return u"&Couper";
    default:
        return u"Co&ller";
    }
}

// PasteCells is asked first because IsEnabled also brings the cached table kind up to date. Kind 1
// gives new columns where they are enabled and cells otherwise. Kinds 2 and 3 give new rows,
// except with a bare caret on a row-end mark, where they give cells.
int32_t TCommandManager::GetDefaultPasteCommand()
{
    if (!IsEnabled(TCommandId::PasteCells))
        return Id(TCommandId::EditPaste);
    if (m_tableKind == 1 && IsEnabled(TCommandId::PasteAsNewColumns))
        return Id(TCommandId::PasteAsNewColumns);
    const TCommandContext& context = Context();
    if ((m_tableKind != 2 && m_tableKind != 3) || (!context.HasSelection && context.OnRowEnds))
        return Id(TCommandId::PasteCells);
    return Id(TCommandId::PasteAsNewRows);
}

} // namespace shell
