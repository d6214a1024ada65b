#pragma once

#include "model/MessageResults.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// The kinds of message box: each has its caption, icon and sound.
enum class TMessageKind : uint8_t { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Plain = 4 };

/// Button sets and modal results are the model's (it asks questions through the platform layer).
namespace MessageButtons = model::MessageButtons;
using model::ModalResult;

/// Shows message boxes to the user: the dialog layer's message box form,
/// installed in the platform layer's registry; tests install fakes that record
/// the texts.
class TMessageBoxPresenter {
public:
    virtual ~TMessageBoxPresenter();
    /// Shows `text` (UTF-8) and returns the modal result of the button chosen.
    virtual ModalResult ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons) = 0;
    /// Shows an optional message with its box "Ne plus poser la question";
    /// `dontAskAgain` tells whether the user ticked it. Presenters without the
    /// box show the plain message.
    virtual ModalResult ShowOptionalMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons,
                                               int messageNo, bool& dontAskAgain);
};

/// What the next box is built from. Callers may set the optional fields just
/// before a call: each box consumes `CustomCaption`, `DefaultButton` and
/// `LastButton`; `MessageNo` is set and reset by the optional messages.
struct TMessageDlgInfo {
    std::string Text;
    uint8_t Kind = 0;
    uint16_t Buttons = 0;
    uint8_t DefaultButton = 255; ///< button index; 255 chooses by the set
    uint8_t LastButton = 255;    ///< button index put rightmost; 255 none
    std::string CustomCaption;   ///< replaces the kind's caption for one box
    uint8_t MessageNo = 255;     ///< the optional message being asked; 255 none
};
TMessageDlgInfo& MessageDlgInfo();

/// While muted no box shows (every one answers Annuler) and none is queued.
void SetMessageBoxesMuted(bool muted);
bool MessageBoxesMuted();
/// Buttons twice as wide, for callers that relabel them with long texts.
void SetWideMessageButtons(bool wide);
bool WideMessageButtons();

/// Shows a message through the installed presenter: the one way a message
/// reaches the user. While muted, answers Annuler unseen. Without a presenter the
/// text goes to the standard error stream and the answer is the most cautious
/// button of the set: Annuler, else Non, else OK.
ModalResult ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons);
/// The format with its "%s" replaced by the argument, then shown.
ModalResult ShowMessageBoxFmt(std::string_view format, std::string_view argument, TMessageKind kind,
                              uint16_t buttons);
ModalResult ShowMessageBoxFmtW(std::string_view format, std::u16string_view argument, TMessageKind kind,
                               uint16_t buttons);
inline void ShowError(std::string_view text)
{
    ShowMessageBox(text, TMessageKind::Error, MessageButtons::Ok);
}
void ShowErrorFmtW(std::string_view format, std::u16string_view argument);
inline void ShowInformation(std::string_view text)
{
    ShowMessageBox(text, TMessageKind::Information, MessageButtons::Ok);
}
void ShowInformationFmt(std::string_view format, std::string_view argument);
void ShowInformationFmtW(std::string_view format, std::u16string_view argument);
/// The format with its "%d" replaced by the number.
void ShowInformationFmtInt(std::string_view format, int64_t number);
inline void ShowWarning(std::string_view text)
{
    ShowMessageBox(text, TMessageKind::Warning, MessageButtons::Ok);
}
void ShowWarningFmt(std::string_view format, std::string_view argument);
void ShowWarningFmtW(std::string_view format, std::u16string_view argument);

/// Queues a box for code that must not open a window (layout, painting): the
/// shell's idle handler shows it later through ShowQueuedMessageBox. Nothing is
/// queued while boxes are muted. `messageNo` 255 is a plain box.
void QueueMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons, uint8_t messageNo = 255);
/// The idle step of the shell: shows the first queued box (never while another
/// queued box is up) and removes it; the answer is dropped. False when nothing
/// was shown.
bool ShowQueuedMessageBox();
size_t QueuedMessageBoxCount();
void ClearQueuedMessageBoxes();

/// The number of optional messages, whose answers the user may keep.
constexpr int OptionalMessageTotal = 46;
/// The button set of an optional message (0 for a number out of range).
uint16_t OptionalMessageButtons(int messageNo);
/// The modal result of a button by its index in the button sets.
ModalResult ModalResultOfButton(int index);
/// Asks an optional message: returns the kept answer at once when the user
/// asked not to be asked again, else shows the box with the message's own
/// buttons and keeps the answer when the box was ticked.
ModalResult AskConfirmation(std::string_view text, TMessageKind kind, int messageNo);
ModalResult AskConfirmationFmtW(std::string_view format, std::u16string_view argument, TMessageKind kind,
                                int messageNo);
/// The next confirmation is asked whatever answer was kept, without the box.
void ForceNextConfirmation();

/// The format with its first "%s" replaced by the argument; the argument is
/// never read as a format.
std::string FormatMessageText(std::string_view format, std::string_view argument);
/// The format with its first "%d" replaced by the number.
std::string FormatMessageInt(std::string_view format, int64_t number);

} // namespace platform
