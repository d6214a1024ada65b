// The main window's work beside its messages: the interface refresh, the idle
// work, the timers, the exception handler and the message hook.

#include "shell/mainwindow/TMainForm.h"

#include "dialogs/tools/GoToDialog.h"
#include "docwindow/TDocForm.h"
#include "editing/Statistics.h"
#include "editing/fields/FieldEvaluation.h"
#include "files/SaveCommands.h"
#include "host/base/Exception.h"
#include "host/base/MemoryStatus.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "host/window/Caret.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/LanguageId.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/ProgramState.h"
#include "platform/system/TempFiles.h"
#include "graphics/Environment.h"
#include "language/data/OverusedWords.h"
#include "language/spell/Spelling.h"
#include "host/locale/Language.h"
#include "platform/settings/OptionFlags.h"
#include "model/TCharFormat.h"
#include "shell/documents/TDocDispatcher.h"
#include "layout/FontManager.h"
#include "layout/Painting.h"
#include "layout/MemoryRelief.h"
#include "shell/UiRefresh.h"
#include "shell/bars/CustomizeToolbarsForm.h"
#include "shell/documents/Backups.h"
#include "shell/statusbar/BackgroundCounts.h"
#include "shell/mainwindow/BackgroundPagination.h"
#include "shell/mainwindow/BoardHost.h"
#include "shell/statusbar/WritingGoal.h"
#include "model/DocSettings.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/documents/DeferredReports.h"
#include "shell/tabbar/DocBarDrops.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/Commands.h"
#include "shell/galleries/FullListPreview.h"
#include "shell/mainwindow/MainWindowBars.h"
#include "shell/tabbar/TDocBar.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/mainwindow/TestStateFile.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "panels/search/WordOccurrences.h"

#include <cstdlib>

namespace shell {

using model::TDoc;

static bool& UpdateRequested()
{
    static bool requested = false;
    return requested;
}

void RequestUIUpdate()
{
    UpdateRequested() = true;
}

void RebindMainMenu()
{
    if (TMainForm* main = GetMainForm(); main && main->Menu())
        BindMenu(GetCommandManager(), *main->Menu()->Items());
}

void RepaintCommandBars()
{
    if (TMainForm* main = GetMainForm(); main && main->Band())
        main->Band()->Invalidate();
}

void DropCommandBarRichHint()
{
    TMainForm* main = GetMainForm();
    TCommandBarBand* band = main ? main->Band() : nullptr;
    if (!band)
        return;
    // The bar forgets the item under the pointer as when the pointer leaves it: the hint goes,
    // and waits for the pointer to move onto an item again.
    for (int32_t i = 0; i < BarCount; ++i)
        for (TCommandBar* bar = band->Bar(i); bar; bar = bar->OverflowBar())
            if (bar->IsRichHintShown())
                bar->Perform(host::XM_MOUSELEAVE);
}

void UpdateUIIfRequested()
{
    if (UpdateRequested())
        UpdateUINow();
}

void UpdateUINow()
{
    if (TMainForm* main = GetMainForm())
        main->UpdateUI();
    else
        UpdateRequested() = false;
}

int64_t RecoveryIntervalMs()
{
    if (const char* value = std::getenv("CORVALEN_RECOVERY_INTERVAL_MS"); value && *value)
        return std::max<int64_t>(1, std::atoll(value));
    return int64_t(platform::LoadSaveOptions().AutoSave) * 60000;
}

// ---------------------------------------------------------------------------------------------
// Interface refresh

void TMainForm::UpdateUI()
{
    static bool running = false;
    if (running || IsTerminating() || IsHandlingEmergency())
        return;
    running = true;
    UpdateRequested() = false;
    try {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        if (dispatcher)
            for (TDoc* doc : dispatcher->OpenDocuments())
                RefreshDocumentCaption(*doc);
        if (m_statusBar) {
            m_statusBar->UpdateTexts(dispatcher ? dispatcher->ActiveDoc() : nullptr);
            ShowOccurrenceMessage(dispatcher ? dispatcher->ActiveDoc() : nullptr);
        }
        if (m_docBar && dispatcher) {
            m_docBar->Refresh(*dispatcher);
            dispatcher->ClearBarRequests();
        }
        ApplyMainWindowBars(*this);
        if (m_band)
            m_band->RefreshAllBars();
        UpdateBoards(*this);
        dialogs::RefreshToolWindows();
        UpdateMainCaption();
        WriteTestState(dispatcher, *this);
    } catch (...) {
        // A refresh failure never reaches the exception handler.
    }
    running = false;
}

void TMainForm::SaveStatusMessage()
{
    if (m_statusSaveCount++ == 0 && m_statusBar) {
        m_savedStatusText = m_statusBar->MessageText();
        m_savedStatusFlag = m_statusBar->MessageFlag();
    }
}

void TMainForm::RestoreStatusMessage()
{
    if (m_statusSaveCount > 0 && --m_statusSaveCount == 0 && m_statusBar)
        m_statusBar->SetMessage(m_savedStatusFlag, m_savedStatusText);
}

void TMainForm::BeginProgress(int32_t maximum, const std::u16string& text)
{
    if (!m_statusBar || !m_statusBar->Visible())
        return;
    m_statusBar->SetProgressRange(0, maximum);
    m_statusBar->SetProgress(0);
    m_statusBar->SetMessage(TStatusMessage::WithProgress, host::Utf16ToUtf8(text));
    m_statusBar->Repaint();
    m_progressShown = true;
}

void TMainForm::SetProgress(int32_t position)
{
    if (m_statusBar && m_progressShown)
        m_statusBar->SetProgress(position);
}

void TMainForm::EndProgress(bool fill)
{
    if (!m_statusBar || !m_statusBar->Visible())
        return;
    if (fill)
        m_statusBar->SetProgress(m_statusBar->ProgressMaximum());
    m_statusBar->SetMessage(TStatusMessage::None, "");
    m_statusBar->Invalidate();
    m_progressShown = false;
}

// ---------------------------------------------------------------------------------------------
// Idle work

void TMainForm::OnIdle()
{
    if (IsTerminating() || IsHandlingEmergency())
        return;
    // A dialog shown while the program starts (printing from the command line) is written as well.
    WriteTestStateOnDialogChange(GetDocDispatcher(), *this);
    if (!m_startupFinished)
        return;
    if (TClipboardManager* clipboard = GetClipboardManager())
        clipboard->IdleCheck();
    UpdateUIIfRequested();
    if (platform::QueuedMessageBoxCount() > 0)
        platform::ShowQueuedMessageBox();
    CountInBackground();
    MarkOccurrencesInBackground();
    if (m_docToActivate) {
        TDoc* doc = m_docToActivate;
        m_docToActivate = nullptr;
        if (TDocDispatcher* dispatcher = GetDocDispatcher(); dispatcher && dispatcher->IsOpen(*doc))
            dispatcher->Activate(*doc);
    }
    if (!Enabled())
        return;
    LoadWordGroupsWhenIdle();
    FollowDesktopColorMode();
    CustomizeToolbarsIdle();
    m_progressShown = false;
    ShowHiddenCaret();
    if (host::TPoint cursor; host::GetCursorPos(cursor)) {
        StepFullListPreviews(cursor);
        if (m_docBar)
            m_docBar->UpdateHover(cursor);
    }
    if (Visible())
        ReportStartupIdle();
}

/// The word groups that bring the forms of one word together in the completion list are loaded
/// once commands have rested five seconds, while typing assistance is on: loading them takes a
/// moment the user never waits for.
void TMainForm::LoadWordGroupsWhenIdle()
{
    if (language::OverusedWordsInUse() ||
        !(platform::EditOptions().Flags & platform::EditFlags::WordCompletion) || CommandIdleFor() < 5000)
        return;
    model::TLanguageId typingLanguage = model::LanguageIdOf(host::UserDefaultLanguageId());
    if (TDocDispatcher* dispatcher = GetDocDispatcher(); dispatcher && dispatcher->ActiveDoc()) {
        const int32_t typing = dispatcher->ActiveDoc()->Select().CurrentCharFormat[model::CharAttr::Language];
        if (typing != model::Unset && typing != model::AttributeOf(model::NoLanguage))
            typingLanguage = model::LanguageIdOf(uint32_t(typing));
    }
    (void)language::GetOverusedWords().GetLangData(int32_t(model::PrimaryLanguage(typingLanguage)));
    RequestUIUpdate();
}

/// The words and characters of the active document, then of the other document compared side by
/// side, are counted again after a change, a slice at a time, while the status bar shows a count or
/// the active document's writing goal waits to be reached.
void TMainForm::CountInBackground()
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    TDoc* active = dispatcher ? dispatcher->ActiveDoc() : nullptr;
    if (!active)
        return;
    const model::TWritingTarget& goal = active->Settings.WritingTarget;
    const bool goalOpen = goal.Value > 0 && !IsWritingGoalReached(active, goal);
    constexpr uint32_t CountFields = (1u << 7) | (1u << 8) | (1u << 9);
    const bool countShown =
        m_statusBar && m_statusBar->Visible() && (m_statusBar->ShownFields() & CountFields);
    if (!goalOpen && !countShown)
        return;
    for (TDoc* doc : dispatcher->DocumentsInView()) {
        if (doc->GetStateFlag(model::TStateFlag::BeingPrinted) || CountsUpToDate(*doc))
            continue;
        if (ShellTicks() - m_lastCountSlice <= CountSliceGapMs)
            return;
        if (CountSlice(*doc, CountSliceMs))
            RequestUIUpdate();
        m_lastCountSlice = ShellTicks();
        return;
    }
}

void TMainForm::MarkOccurrencesInBackground()
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (TDoc* active = dispatcher ? dispatcher->ActiveDoc() : nullptr)
        if (panels::ScanWordOccurrences(*active))
            RequestUIUpdate();
}

void TMainForm::ShowOccurrenceMessage(TDoc* doc)
{
    // A progress or a message put aside for one keeps the bar.
    if (m_progressShown || m_statusSaveCount > 0)
        return;
    const std::u16string text = doc ? panels::WordOccurrenceMessage(panels::WordOccurrenceStatus(*doc)) : u"";
    if (!text.empty()) {
        m_statusBar->SetMessage(OccurrenceMessage, host::Utf16ToUtf8(text));
        m_occurrenceMessage = true;
    } else if (m_occurrenceMessage) {
        m_statusBar->SetMessage(TStatusMessage::None, "");
        m_occurrenceMessage = false;
    }
}

/// A paint hides the caret of the window it paints; once it has stayed hidden for a blink, the
/// active window shows it again where it belongs.
void TMainForm::ShowHiddenCaret()
{
    docwindow::TDocForm* form = docwindow::GetActiveDocForm();
    const bool hidden =
        form && form->IsReady() && !(form->ModeWord & docwindow::mm::CaretShown) && form->Caret().CanShow();
    const int64_t now = int64_t(host::TickCount64());
    if (!hidden) {
        m_caretHiddenSince = 0;
        return;
    }
    if (m_caretHiddenSince == 0)
        m_caretHiddenSince = now;
    if (now - m_caretHiddenSince > int64_t(host::GetCaretBlinkTime())) {
        m_caretHiddenSince = 0;
        form->Caret().Update();
    }
}

// ---------------------------------------------------------------------------------------------
// Timers

constexpr uint64_t SpellingStartDelayMs = 2000;

// The spelling timer: the wavy underlines follow the options, the active document's typed word is
// checked once it is old enough and its background pass goes on.
static void RunSpellingStep()
{
    // Loading a dictionary holds the program up for a moment: not while its window is being shown
    // and activated, but once it has been up for a little while.
    static const uint64_t started = host::TickCount64();
    if (host::TicksBetween(started, host::TickCount64()) < SpellingStartDelayMs)
        return;
    const bool waves = language::SpellingWavesShown();
    TDoc* doc = GetActiveDoc();
    // Turned on, the waves come as lines are painted: the view is painted again only for words
    // already marked.
    if (layout::PaintSettings().SpellingWaves != waves) {
        layout::PaintSettings().SpellingWaves = waves;
        if (doc && (!waves || language::HasSpellMarks(*doc)))
            model::Services().View().RepaintView(*doc);
    }
    if (doc && language::SpellTimerTick(*doc))
        model::Services().View().RepaintView(*doc);
    if (doc)
        language::LanguageCheckTick(*doc, CommandIdleFor());
}

void TMainForm::TimerTick(uintptr_t id)
{
    switch (id) {
    case MainTimer::Periodic:
        // Above 1 GiB the pools give their objects back and paragraphs their zoomed widths.
        if (TDocDispatcher* dispatcher = GetDocDispatcher())
            layout::RelieveMemory(host::ResidentBytes(), dispatcher->OpenDocuments());
        CheckProgramMedium();
        if (m_statusBar)
            m_statusBar->RepeatZoomStep();
        // A long operation changes the documents under the copies: they wait until it ends.
        if (!platform::HasProgramState(platform::ProgramState::LongOperation)) {
            if (TDocDispatcher* dispatcher = GetDocDispatcher())
                RunTimedBackups(std::vector<TDoc*>(dispatcher->OpenDocuments()), CommandIdleFor());
            RunRecoveryCopies();
        }
        ShowDeferredReports();
        break;
    case MainTimer::SpellCheck:
        if (m_statusBar)
            m_statusBar->BlinkGoal();
        RunSpellingStep();
        break;
    case MainTimer::Document:
        RefreshDocumentInBackground();
        break;
    case MainTimer::TabHover:
        // Another program's drag rested on a tab: its document comes to the front.
        if (m_docBar)
            m_docBar->Drops().HoverElapsed();
        else
            StopTimer(MainTimer::TabHover);
        break;
    case MainTimer::FontCache:
        // The screen fonts least used go, so that the cache keeps to its size.
        if (layout::TFontManager* fonts = layout::TFontManager::Instance())
            fonts->TrimCache();
        break;
    case MainTimer::SpellIndicator:
        if (m_statusBar)
            m_statusBar->AdvanceSpellAnimation();
        break;
    default:
        break;
    }
}

/// The pages of the active document, then of the other document compared side by side, are built
/// ahead while the user does nothing, and their page-dependent fields follow once the user has been
/// quiet a while.
void TMainForm::RefreshDocumentInBackground()
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    for (TDoc* doc : dispatcher->DocumentsInView()) {
        // A document being printed is left alone, and so is one whose window has the mouse.
        if (doc->GetStateFlag(model::TStateFlag::BeingPrinted) || editing::IsTrackingMouse(*doc))
            continue;
        if (PaginateInBackground(*doc))
            RequestUIUpdate();
        if (CommandIdleFor() >= 5000)
            editing::UpdatePageDependentFields(*doc, false);
    }
}

void TMainForm::RunRecoveryCopies()
{
    const int64_t interval = RecoveryIntervalMs();
    const int64_t now = int64_t(host::TickCount64());
    if (interval <= 0 || m_recoveryRunning || now - m_lastRecoveryTime < interval)
        return;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    m_recoveryRunning = true;
    for (TDoc* doc : std::vector<TDoc*>(dispatcher->OpenDocuments())) {
        // A document being printed is left alone: its pages are in use.
        if (doc->GetStateFlag(model::TStateFlag::BeingPrinted))
            continue;
        if (CommandIdleFor() >= 10000 || doc->ParagraphCount() < 16384)
            files::WriteRecoveryCopy(*doc);
    }
    m_lastRecoveryTime = int64_t(host::TickCount64());
    m_recoveryRunning = false;
}

/// In portable mode, once a second: the program's own file still being there tells that its medium is.
void TMainForm::CheckProgramMedium()
{
    const int64_t now = int64_t(host::TickCount64());
    if (!platform::IsPortableMode() || ClosingForDriveRemoval() || now - m_lastMediumCheck < 1000)
        return;
    m_lastMediumCheck = now;
    const std::u16string program = graphics::ProgramFileName();
    if (!program.empty() && !platform::FileExists(program))
        ProgramMediumGone();
}

void TMainForm::ProgramMediumGone()
{
    // Linux cannot refuse the removal: nothing is asked, and what was not saved is kept on this computer.
    SetDriveRemoval(true, true);
    platform::UseLocalTempFolder();
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        for (TDoc* doc : dispatcher->OpenDocuments())
            if (doc->IsModified())
                files::WriteRecoveryCopy(*doc);
    CloseMainWindow();
}

// ---------------------------------------------------------------------------------------------
// Exceptions and the message hook

void TMainForm::HandleException(const host::Exception& error)
{
    if (IsHandlingEmergency() || model::CriticalChangeDepth() <= 0) {
        platform::ShowError(error.Message());
        return;
    }
    TDoc* doc = model::CriticalChangeDocument();
    SetHandlingEmergency(true);
    const platform::TWindowState state = WindowState();
    SetWindowState(platform::wsMinimized);
    try {
        if (doc) {
            platform::ShowErrorFmtW(error.Message() + ". Le document \"%s\" doit être fermé.", doc->FileName);
            if (doc->IsModified() && !doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument) &&
                platform::ShowMessageBoxFmtW(
                    "Le document \"%s\" a été modifié. Corvalen pourrait essayer d'enregistrer le présent "
                    "document sous un autre nom. Voulez-vous enregistrer ce document sous un autre nom ?",
                    doc->FileName, platform::TMessageKind::Error,
                    platform::MessageButtons::Yes | platform::MessageButtons::No) ==
                    platform::ModalResult::Yes) {
                const std::u16string folder = doc->FileName.substr(0, doc->FileName.rfind(u'/') + 1);
                try {
                    files::SaveAsCommand(
                        *doc, folder + u"Sauvegarde d'urgence " + platform::ExtractFileName(doc->FileName),
                        true);
                } catch (...) {
                }
            }
        }
    } catch (...) {
    }
    try {
        if (doc) {
            if (TDocDispatcher* dispatcher = GetDocDispatcher(); dispatcher && dispatcher->IsOpen(*doc))
                dispatcher->CloseDocument(doc, true);
            else if (doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument))
                if (TClipboardManager* clipboard = GetClipboardManager())
                    clipboard->DropCollector();
        }
    } catch (...) {
    }
    model::ResetCriticalChanges();
    SetHandlingEmergency(false);
    m_statusSaveCount = 0;
    SetWindowState(state);
}

bool TMainForm::HandleAppMessage(host::TMsg& msg)
{
    switch (msg.Message) {
    case host::WM_CUT:
        return ExecuteCommand(TCommandId::EditCut), true;
    case host::WM_COPY:
        return ExecuteCommand(TCommandId::EditCopy), true;
    case host::WM_PASTE:
        return ExecuteCommand(TCommandId::EditPaste), true;
    case host::WM_CLEAR:
        return ExecuteCommand(TCommandId::EditClear), true;
    default:
        break;
    }
    const bool input = (msg.Message >= host::WM_KEYFIRST && msg.Message <= host::WM_KEYLAST) ||
                       (msg.Message >= host::WM_MOUSEFIRST && msg.Message <= host::WM_MOUSELAST);
    if (input)
        StampCommandTime();
    return false;
}

} // namespace shell
