/*
 * Sends messages to the user through the presenter held by the platform services, and remembers
 * answers the user wants kept. The text and format helpers end in ShowMessageBox, which tests the
 * mute flag before it reaches the presenter. AskConfirmation takes its buttons from a table by
 * message number and looks for a kept answer in the general options before it opens a box. Boxes
 * that must wait go into a queue, from which ShowQueuedMessageBox takes one per call. The mute
 * flag, the dialog record and the queue live in one shared state object.
 */
#include "platform/system/MessageBoxes.h"

#include "host/base/Utf.h"
#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"

#include <deque>
#include <string>

namespace platform {

TMessageBoxPresenter::~TMessageBoxPresenter() = default;

namespace {
struct TQueuedMessageBox {
    std::string Text;
    TMessageKind Kind;
    uint16_t Buttons;
    uint8_t MessageNo;
};
struct TMessageBoxState {
    TMessageDlgInfo Info;
    bool Muted = false;
    bool WideButtons = false;
    bool ShowingQueued = false;
    std::deque<TQueuedMessageBox> Queue;
};
} // namespace

static TMessageBoxState& MessageBoxState()
{
    // Allocated once and never deleted, so code that runs while other statics are being destroyed
    // can still use it.
    static auto* state = new TMessageBoxState;
    return *state;
}

TMessageDlgInfo& MessageDlgInfo()
{
    return MessageBoxState().Info;
}

void SetMessageBoxesMuted(bool muted)
{
    MessageBoxState().Muted = muted;
}

bool MessageBoxesMuted()
{
    return MessageBoxState().Muted;
}

void SetWideMessageButtons(bool wide)
{
    MessageBoxState().WideButtons = wide;
}

bool WideMessageButtons()
{
    return MessageBoxState().WideButtons;
}

ModalResult ShowMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons)
{
    // Tested first, so while muted the presenter isn't even looked up.
    if (MessageBoxesMuted())
        return ModalResult::Cancel;
    return Services().MessageBoxes().ShowMessageBox(text, kind, buttons);
}

ModalResult ShowMessageBoxFmt(std::string_view format, std::string_view argument, TMessageKind kind,
                              uint16_t buttons)
{
    return ShowMessageBox(FormatMessageText(format, argument), kind, buttons);
}

ModalResult ShowMessageBoxFmtW(std::string_view format, std::u16string_view argument, TMessageKind kind,
                               uint16_t buttons)
{
    return ShowMessageBox(FormatMessageText(format, host::Utf16ToUtf8(argument)), kind, buttons);
}

void ShowErrorFmtW(std::string_view format, std::u16string_view argument)
{
    ShowMessageBoxFmtW(format, argument, TMessageKind::Error, MessageButtons::Ok);
}

void ShowInformationFmt(std::string_view format, std::string_view argument)
{
    ShowMessageBoxFmt(format, argument, TMessageKind::Information, MessageButtons::Ok);
}

void ShowInformationFmtW(std::string_view format, std::u16string_view argument)
{
    ShowMessageBoxFmtW(format, argument, TMessageKind::Information, MessageButtons::Ok);
}

void ShowInformationFmtInt(std::string_view format, int64_t number)
{
    ShowMessageBox(FormatMessageInt(format, number), TMessageKind::Information, MessageButtons::Ok);
}

void ShowWarningFmt(std::string_view format, std::string_view argument)
{
    ShowMessageBoxFmt(format, argument, TMessageKind::Warning, MessageButtons::Ok);
}

void ShowWarningFmtW(std::string_view format, std::u16string_view argument)
{
    ShowMessageBoxFmtW(format, argument, TMessageKind::Warning, MessageButtons::Ok);
}

void QueueMessageBox(std::string_view text, TMessageKind kind, uint16_t buttons, uint8_t messageNo)
{
    if (MessageBoxesMuted())
        return;
    // The text is copied because the view may point to a string that is gone by the time the box
    // shows.
    MessageBoxState().Queue.push_back({std::string(text), kind, buttons, messageNo});
}

bool ShowQueuedMessageBox()
{
    TMessageBoxState& state = MessageBoxState();
    if (state.ShowingQueued || state.Queue.empty())
        return false;
    state.ShowingQueued = true;
    // The entry stays first while it shows, so that an idle pass inside the box
    // neither shows it again nor skips the next one.
    const TQueuedMessageBox entry = state.Queue.front();
    // 255 marks a plain box with its own buttons. For another number the queued Buttons go unused:
    // AskConfirmation takes the set from its table and may answer from the options without a box.
    if (entry.MessageNo == 255)
        ShowMessageBox(entry.Text, entry.Kind, entry.Buttons);
    else
        AskConfirmation(entry.Text, entry.Kind, entry.MessageNo);
    // ClearQueuedMessageBoxes may have emptied the queue while the box was up, and pop_front on an
    // empty deque is undefined.
    if (!state.Queue.empty())
        state.Queue.pop_front();
    state.ShowingQueued = false;
    return true;
}

size_t QueuedMessageBoxCount()
{
    return MessageBoxState().Queue.size();
}

void ClearQueuedMessageBoxes()
{
    MessageBoxState().Queue.clear();
}

ModalResult TMessageBoxPresenter::ShowOptionalMessageBox(std::string_view text, TMessageKind kind,
                                                         uint16_t buttons, int, bool& dontAskAgain)
{
    // Left false, so AskConfirmation keeps no answer from a presenter without the tick box.
    dontAskAgain = false;
    return ShowMessageBox(text, kind, buttons);
}

namespace {

constexpr uint16_t YN = MessageButtons::Yes | MessageButtons::No;
constexpr uint16_t YNC = YN | MessageButtons::Cancel;
constexpr uint16_t NI = MessageButtons::No | MessageButtons::Ignore;
constexpr uint16_t O = MessageButtons::Ok;

// Indexed by message number, so entries can't be reordered: entry 3 offers Yes, No and Cancel,
// entry 5 No and Ignore.
constexpr uint16_t OptionalButtons[OptionalMessageTotal] = {
    YN, YN, YN, YNC, YN,  NI, YN, YN, 0,  YN, YN, YN, YN, YN, YN, YN, YN, YN, YNC, YNC, YNC, O,  YN,
    YN, YN, YN, YNC, YNC, YN, O,  YN, YN, YN, YN, YN, YN, YN, YN, YN, O,  YN, YN,  YN,  O,   YN, O};

// Indexed by bit number in a button set, so the order must match the MessageButtons bits. Kept
// answers store these indexes too: reordering would change what they mean.
constexpr ModalResult ButtonResults[] = {ModalResult::Yes,      ModalResult::No,    ModalResult::Ok,
                                         ModalResult::Cancel,   ModalResult::Abort, ModalResult::Retry,
                                         ModalResult::Ignore,   ModalResult::All,   ModalResult::NoToAll,
                                         ModalResult::YesToAll, ModalResult::None};
constexpr int ButtonCount = int(sizeof(ButtonResults) / sizeof(ButtonResults[0]));

// A one-shot request, used up by the next AskConfirmation call whatever its message number.
bool g_forceNext = false;

} // namespace

uint16_t OptionalMessageButtons(int messageNo)
{
    return messageNo >= 0 && messageNo < OptionalMessageTotal ? OptionalButtons[messageNo] : 0;
}

ModalResult ModalResultOfButton(int index)
{
    return index >= 0 && index < ButtonCount ? ButtonResults[index] : ModalResult::None;
}

// Takes the cases in order: a forced or out-of-range message shows as a plain box, a valid kept
// answer returns without a box, muting answers Cancel, and only then does the optional box open.
// Since the kept answer comes before the mute test, muted code still gets the user's own choice.
ModalResult AskConfirmation(std::string_view text, TMessageKind kind, int messageNo)
{
    const uint16_t buttons = OptionalMessageButtons(messageNo);
    const bool forced = g_forceNext;
    g_forceNext = false;
    // This path neither reads nor changes the kept answer. An empty button set, as for an
    // out-of-range number, becomes a single OK.
    if (forced || messageNo < 0 || messageNo >= OptionalMessageTotal)
        return ShowMessageBox(text, kind, buttons ? buttons : MessageButtons::Ok);
    // A reference into the options, so the assignment further down changes them directly. Bit 7
    // marks a kept answer and the low seven bits hold the button index: 0x82 means index 2,
    // ModalResult::Ok, and counts only if bit 2 is in this message's set.
    uint8_t& kept = GeneralOptions().OptionalMessageAnswers[size_t(messageNo)];
    if ((kept & 0x80) != 0) {
        // A kept answer that names no button of the set counts as not kept.
        const int index = kept & 0x7F;
        if (index < ButtonCount && (buttons & (1u << index)) != 0)
            return ModalResultOfButton(index);
    }
    if (MessageBoxesMuted())
        return ModalResult::Cancel;
    bool dontAskAgain = false;
    TMessageDlgInfo& info = MessageDlgInfo();
    // Names the message for as long as the box is up; the reset to 255 keeps a later plain box
    // from passing for an optional one.
    info.MessageNo = uint8_t(messageNo);
    const ModalResult result =
        Services().MessageBoxes().ShowOptionalMessageBox(text, kind, buttons, messageNo, dontAskAgain);
    info.MessageNo = 255;
    if (dontAskAgain) {
        // Turns the result back into its button index. A result that matches no button of the set
        // leaves the earlier byte as it was.
        for (int index = 0; index < ButtonCount; ++index)
            if ((buttons & (1u << index)) != 0 && ButtonResults[index] == result)
                kept = uint8_t(0x80 | index);
    }
    return result;
}

ModalResult AskConfirmationFmtW(std::string_view format, std::u16string_view argument, TMessageKind kind,
                                int messageNo)
{
    return AskConfirmation(FormatMessageText(format, host::Utf16ToUtf8(argument)), kind, messageNo);
}

void ForceNextConfirmation()
{
    g_forceNext = true;
}

std::string FormatMessageText(std::string_view format, std::string_view argument)
{
    std::string text(format);
    // One search and one replacement, so a mark inside the argument survives: "Open %s?" with
    // "a%s.txt" gives "Open a%s.txt?". Without a mark the format comes back unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

std::string FormatMessageInt(std::string_view format, int64_t number)
{
    std::string text(format);
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

} // namespace platform
