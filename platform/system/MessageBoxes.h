#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// The kinds of message box: each has its caption, icon and sound.
enum class TMessageKind : uint8_t { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Plain = 4 };

/// Button sets: bit i asks for button i.
namespace MessageButtons {
constexpr uint16_t Yes = 1 << 0;
constexpr uint16_t No = 1 << 1;
constexpr uint16_t Ok = 1 << 2;
constexpr uint16_t Cancel = 1 << 3;
constexpr uint16_t Abort = 1 << 4;
constexpr uint16_t Retry = 1 << 5;
constexpr uint16_t Ignore = 1 << 6;
} // namespace MessageButtons

/// Modal results of the buttons.
namespace ModalResult {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace ModalResult

/// Shows message boxes to the user: the dialog layer's message box form,
/// installed in the platform layer's registry; tests install fakes that record
/// the texts.
class TMessageBoxPresenter {
public:
    virtual ~TMessageBoxPresenter();
    /// Shows `text` (UTF-8) and returns the modal result of the button chosen.
    virtual int ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons) = 0;
    /// Shows an optional message with its box "Ne plus poser la question";
    /// `dontAskAgain` tells whether the user ticked it. Presenters without the
    /// box show the plain message.
    virtual int ShowOptionalMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons, int messageNo,
                                       bool& dontAskAgain);
};

/// Shows a message through the installed presenter. Without one the text goes to
/// the standard error stream and the answer is the most cautious button of the
/// set: Annuler, else Non, else OK.
int ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons);
inline void ShowError(std::string_view text)
{
    ShowMessageBox(text, TMessageKind::Error, MessageButtons::Ok);
}
inline void ShowInformation(std::string_view text)
{
    ShowMessageBox(text, TMessageKind::Information, MessageButtons::Ok);
}

/// The number of optional messages, whose answers the user may keep.
constexpr int OptionalMessageTotal = 46;
/// The button set of an optional message (0 for a number out of range).
uint16_t OptionalMessageButtons(int messageNo);
/// The modal result of a button by its index in the button sets.
int ModalResultOfButton(int index);
/// Asks an optional message: returns the kept answer at once when the user
/// asked not to be asked again, else shows the box with the message's own
/// buttons and keeps the answer when the box was ticked.
int AskConfirmation(std::string_view text, TMessageKind kind, int messageNo);
/// The next confirmation is asked whatever answer was kept, without the box.
void ForceNextConfirmation();

/// The format with its first "%s" replaced by the argument.
std::string FormatMessageText(std::string_view format, std::string_view argument);

} // namespace platform
