/*
 * Carries the questions of a whole-document autocorrection to the user. AutocorrectDocument hands
 * the language run a TAutocorrectPopupQuestions, which keeps one form for the whole run and shows
 * it in two ways: modally in Ask, and without a loop of its own in Poll. Buttons only record an
 * answer in the form, which Ask or Poll then reads. While a question waits, a timer drives
 * TCorrectionBlink, which undoes and redoes the last operation; the blink has to be ended before
 * anything else touches the document.
 */
#include "dialogs/tools/AutocorrectPopup.h"

#include "dialogs/CommandPictures.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/AutocorrectOptions.h"
#include "dialogs/tools/HyphenationDialogs.h"
#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "editing/Undo.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "model/Languages.h"
#include "model/TDoc.h"
#include "host/window/Messages.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"

#include <algorithm>

namespace dialogs {

using namespace platform;
using language::TAutocorrectAnswer;

namespace {

constexpr uintptr_t BlinkTimer = 1;
constexpr uint32_t BlinkMs = 200;
constexpr int32_t BlinkTicks = 7;

// Ties a button's component name to its answer. The constructor wires the clicks from this table
// and EnableAnswers switches the same buttons, so a new answer needs just one more row.
struct TAnswerButton {
    const char* Name;
    TAutocorrectAnswer Answer;
};
constexpr TAnswerButton AnswerButtons[] = {
    {"AcceptBtn", TAutocorrectAnswer::Accept},       {"AcceptAllBtn", TAutocorrectAnswer::AcceptAll},
    {"AutoAllBtn", TAutocorrectAnswer::Automatic},   {"RejectBtn", TAutocorrectAnswer::Reject},
    {"RejectAllBtn", TAutocorrectAnswer::RejectAll}, {"CancelBtn", TAutocorrectAnswer::Cancel},
};

// Set for the length of a run. Both the modal loop and Poll handle messages, so a second request
// could otherwise arrive in the middle of the first.
bool g_running = false;

} // namespace

// Counting from 0, five ticks change nothing, the sixth undoes the correction and the seventh
// wraps to 0 and redoes it. The correction must be the latest operation of the document, as
// UndoLast knows nothing else about it.
void TCorrectionBlink::Tick()
{
    m_counter = (m_counter + 1) % BlinkTicks;
    if (m_counter == BlinkTicks - 1 && !m_undone) {
        editing::UndoLast(m_doc);
        m_undone = true;
    } else if (m_counter == 0 && m_undone) {
        editing::RedoNext(m_doc);
        m_undone = false;
    }
}

// Redoes only if the correction is undone at this moment, so repeated calls do no harm. The
// counter restarts so that a resumed blink begins with a full period of the corrected text.
void TCorrectionBlink::End()
{
    if (m_undone)
        editing::RedoNext(m_doc);
    m_undone = false;
    m_counter = 0;
}

TAutocorrectForm::TAutocorrectForm(TComponent* owner) : TFormEx(owner)
{
    RegisterToolLayouts();
    // The controls below are found by name in the loaded layout, so this has to come first. A
    // control that is missing or of another type is passed over, and the status is kept for the
    // caller.
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(20100);
    for (const TAnswerButton& button : AnswerButtons)
        if (auto* control = dynamic_cast<TButton*>(FindComponent(button.Name)))
            control->OnClick = [this, answer = button.Answer](TComponent*) {
                Answer(answer);
            };
    if (auto* control = dynamic_cast<TSpeedButton*>(FindComponent("ExceptBtn"))) {
        ShowPictureOnButton(*control, AutocorrectExceptionPicture);
        control->OnClick = [this](TComponent*) {
            if (OnException)
                OnException();
            Answer(TAutocorrectAnswer::Reject);
        };
    }
    PlacePictureButtons();
    if (auto* control = dynamic_cast<TSpeedButton*>(FindComponent("OptionsBtn"))) {
        ShowPictureOnButton(*control, AutocorrectOptionsPicture);
        control->SetHint("Options de correction automatique");
        control->OnClick = [this](TComponent*) {
            if (OnOptions)
                OnOptions();
        };
    }
}

TAutocorrectForm::~TAutocorrectForm() = default;

// Positions are derived from "AcceptBtn"; without it the buttons stay where the layout put them.
void TAutocorrectForm::PlacePictureButtons()
{
    auto* accept = dynamic_cast<TControl*>(FindComponent("AcceptBtn"));
    if (!accept)
        return;
    // Squares as tall as "D'accord" (20 pixels at least), of the parity of the 16-pixel pictures so
    // that a picture centres on whole pixels; the options button next to "D'accord", the exception
    // button before it.
    const int32_t picture = graphics::ScaleFrom96DPI(16);
    // At 96 DPI a height of 25 is odd while the picture's 16 is even, so the side becomes 26. With
    // "AcceptBtn" at left 200, the options button then starts at 170 and the exception button at
    // 140.
    int32_t side = std::max(accept->Height(), graphics::ScaleFrom96DPI(20));
    if ((side & 1) != (picture & 1))
        ++side;
    const int32_t gap = graphics::ScaleFrom96DPI(4);
    const int32_t top = accept->Top() + (accept->Height() - side) / 2;
    int32_t right = accept->Left() - gap;
    for (const char* name : {"OptionsBtn", "ExceptBtn"})
        if (auto* button = dynamic_cast<TControl*>(FindComponent(name))) {
            button->SetBounds(right - side, top, side, side);
            right -= side + gap;
        }
}

// Cancel stays enabled in both states. The exception button is hidden here but not shown again,
// since that depends on the word, which ShowSuggestion knows.
void TAutocorrectForm::EnableAnswers(bool questioning)
{
    for (const TAnswerButton& button : AnswerButtons)
        if (auto* control = dynamic_cast<TButton*>(FindComponent(button.Name)))
            control->SetEnabled(questioning || button.Answer == TAutocorrectAnswer::Cancel);
    if (!questioning)
        for (const char* name : {"ExceptBtn", "OptionsBtn"})
            if (auto* control = dynamic_cast<TControl*>(FindComponent(name)))
                control->SetVisible(false);
    if (auto* control = dynamic_cast<TControl*>(FindComponent("OptionsBtn")); control && questioning)
        control->SetVisible(true);
}

void TAutocorrectForm::ShowBusy()
{
    m_busy = true;
    // Clears the answer to the previous question, which Poll would otherwise read.
    m_answer = TAutocorrectAnswer::None;
    EnableAnswers(false);
    if (!Visible())
        Show();
}

// Prepares the form without showing it. Resetting the answer lets Ask recognise a form closed
// without a button, and leaving the busy state lets Answer end the modal loop again.
void TAutocorrectForm::ShowSuggestion(model::TLanguageId language, const std::u16string& question,
                                      const std::u16string& word)
{
    m_answer = TAutocorrectAnswer::None;
    m_busy = false;
    EnableAnswers(true);
    if (auto* control = dynamic_cast<TControl*>(FindComponent("ExceptBtn"))) {
        control->SetVisible(!word.empty());
        control->SetHint("Ajouter \"" + host::Utf16ToUtf8(word) + "\" aux exceptions");
    }
    SetCaption("Correction automatique : " + host::Utf16ToUtf8(model::LanguageName(language)));
    if (auto* label = dynamic_cast<TLabel*>(FindComponent("Lbl2")))
        label->SetCaption(host::Utf16ToUtf8(question));
}

// The modal result only tells Cancel from the rest; the caller gets the precise answer from
// Result().
void TAutocorrectForm::Answer(TAutocorrectAnswer answer)
{
    m_answer = answer;
    // Busy, the form is shown without a loop of its own: the answer waits for the next poll.
    if (!m_busy)
        SetModalResult(answer == TAutocorrectAnswer::Cancel ? ModalResult::Cancel : ModalResult::Ok);
}

void TAutocorrectForm::WndProc(TMessage& message)
{
    if (message.Msg == host::WM_TIMER && uintptr_t(message.WParam) == BlinkTimer) {
        if (OnBlink)
            OnBlink();
        return;
    }
    // Closing the window answers "Annuler".
    if (message.Msg == host::WM_CLOSE && m_busy) {
        // The message is not passed on, so the form stays shown until the poll has read the
        // answer.
        Answer(TAutocorrectAnswer::Cancel);
        return;
    }
    TFormEx::WndProc(message);
}

namespace {

/// Shows the popup modally, centred on the main window along its bottom edge, above the status bar,
/// away from the text being corrected; a test answering dialogs gets it as it is.
void RunPopup(TAutocorrectForm& form)
{
    if (platform::ModalRunSeam()) {
        platform::RunModal(form);
        return;
    }
    platform::Services().ShellHooks().PlaceFloatingForm(form, 1);
    // A modal form is centred on the screen as it shows unless it keeps the place it was given.
    form.SetKeepPosition(true);
    // Has to start before ShowModal, which returns only once the question is over.
    form.StartTimer(BlinkTimer, BlinkMs);
    (void)form.ShowModal();
    form.StopTimer(BlinkTimer);
}

} // namespace

std::function<void(TAutocorrectForm& form)>& AutocorrectPopupPump()
{
    static std::function<void(TAutocorrectForm&)> pump = [](TAutocorrectForm&) {
        platform::App().ProcessMessages();
    };
    return pump;
}

TAutocorrectPopupQuestions::TAutocorrectPopupQuestions(model::TDoc& doc) : m_doc(doc) {}
// Covers a run that is left without End, for instance by an exception: the program's windows would
// otherwise stay disabled.
TAutocorrectPopupQuestions::~TAutocorrectPopupQuestions()
{
    if (m_begun)
        End();
}

void TAutocorrectPopupQuestions::Begin()
{
    // A second call would overwrite the list of windows that End has to enable again.
    if (m_begun)
        return;
    m_begun = true;
    m_disabled = platform::App().DisableTaskWindows(host::NullHwnd);
}

// Fills the form, waits for the answer and returns it with the correction back in the document.
// The form is created at the first question and reused, whereas the blink belongs to a single
// question.
TAutocorrectAnswer TAutocorrectPopupQuestions::Ask(const std::u16string& question,
                                                   const std::u16string& exceptionWord,
                                                   model::TLanguageId language)
{
    if (!m_form)
        m_form = std::make_unique<TAutocorrectForm>(nullptr);
    TCorrectionBlink blink(m_doc);
    m_form->OnBlink = [&blink] {
        blink.Tick();
    };
    // The word joins the exceptions of the language the question is about, while the modal loop is
    // still running.
    m_form->OnException = [&exceptionWord, language] {
        (void)language::TAutocorrectLangOptions::AddException(
            language::AutocorrectEnvironment().LangOptions(language).OtherEx, exceptionWord);
    };
    m_form->OnOptions = [this, &blink, language] {
        // The correction stands while the options are open: the blink would undo whatever the
        // dialog did last.
        const bool timed = m_form->HasWindow();
        // The form has a window only if it was really shown; otherwise there is no timer to stop
        // or to start again.
        if (timed)
            m_form->StopTimer(BlinkTimer);
        blink.End();
        // The run's progress stays on the status bar whatever the dialog shows there meanwhile.
        struct TKeptStatus {
            TKeptStatus() { editing::Services().MainWindow().SaveStatusMessage(); }
            ~TKeptStatus() { editing::Services().MainWindow().RestoreStatusMessage(); }
        } kept;
        (void)ShowAutocorrectOptions(language, {});
        if (timed)
            m_form->StartTimer(BlinkTimer, BlinkMs);
    };
    // A form left shown busy goes before it is shown again for its answer.
    if (m_form->Busy() && m_form->Visible())
        m_form->Hide();
    m_form->ShowSuggestion(language, question, exceptionWord);
    RunPopup(*m_form);
    // The callbacks refer to locals of this call, while the form lives on and is shown again by
    // Poll.
    m_form->OnBlink = nullptr;
    m_form->OnException = nullptr;
    m_form->OnOptions = nullptr;
    // An answer given while the correction was blinked away acts on the correction, not on
    // the operation before it.
    blink.End();
    const TAutocorrectAnswer answer = m_form->Result();
    // A form that ended without any button counts as Cancel, so a correction is not accepted by
    // default.
    return answer == TAutocorrectAnswer::None ? TAutocorrectAnswer::Cancel : answer;
}

// Before the first question there is no form, hence nothing to press. Only Cancel is reported; any
// other state reads as None and lets the run go on.
TAutocorrectAnswer TAutocorrectPopupQuestions::Poll()
{
    if (!m_form)
        return TAutocorrectAnswer::None;
    // Done once after each question, not at each poll, because ShowBusy clears the recorded
    // answer.
    if (!m_form->Busy())
        m_form->ShowBusy();
    AutocorrectPopupPump()(*m_form);
    return m_form->Result() == TAutocorrectAnswer::Cancel ? TAutocorrectAnswer::Cancel
                                                          : TAutocorrectAnswer::None;
}

// Enables exactly the windows Begin disabled. With the flag cleared, the destructor does not
// repeat it.
void TAutocorrectPopupQuestions::End()
{
    if (m_form && m_form->Visible())
        m_form->Hide();
    if (m_begun)
        platform::App().EnableTaskWindows(m_disabled);
    m_disabled.clear();
    m_begun = false;
}

void TAutocorrectPopupQuestions::Finished(const std::u16string& message)
{
    ShowInformation(host::Utf16ToUtf8(message));
}

// Returns false only when a run is already going on; what the run itself reports does not change
// the result.
bool AutocorrectDocument(model::TDoc& doc)
{
    if (g_running)
        return false;
    g_running = true;
    // Declared before the questions and so destroyed after them: the flag falls only once their
    // destructor has enabled the windows again, even if the run throws.
    struct TReset {
        ~TReset() { g_running = false; }
    } reset;
    TAutocorrectPopupQuestions questions(doc);
    (void)language::AutocorrectDocument(doc, questions);
    return true;
}

} // namespace dialogs
