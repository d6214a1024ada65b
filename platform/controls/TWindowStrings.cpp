/*
 * Offers the lines of a list control's window as a string list, using the message numbers in
 * m_messages. Calls go to the window when GetHandle gives one and otherwise to m_saved, a list in
 * memory. SaveItems copies texts and item data from the window into m_saved, and RestoreItems adds
 * them to a window again and empties it. Those two work on Handle directly, so the window must
 * exist when they are called.
 */
#include "platform/controls/TWindowStrings.h"

#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "platform/ui/TWinControl.h"

#include <algorithm>

namespace platform {
using namespace host;

TWindowStrings::~TWindowStrings() = default;

int32_t TWindowStrings::Count() const
{
    const THwnd hwnd = m_control.GetHandle();
    return hwnd != NullHwnd ? int32_t(SendMessage(hwnd, m_messages.GetCount, 0, 0)) : m_saved.Count();
}

std::u16string TWindowStrings::GetW(int32_t index) const
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd)
        return m_saved.GetW(index);
    const TLResult length = SendMessage(hwnd, m_messages.GetTextLength, TWParam(index), 0);
    if (length < 0)
        return {};
    // One extra character for the terminating zero the control writes.
    std::u16string text(size_t(length) + 1, u'\0');
    const TLResult copied =
        SendMessage(hwnd, m_messages.GetText, TWParam(index), reinterpret_cast<TLParam>(text.data()));
    // The reported length is only an upper bound; the copied count sets the real size, and an
    // error gives an empty text.
    text.resize(size_t(std::clamp<TLResult>(copied, 0, length)));
    return text;
}

void TWindowStrings::InsertW(int32_t index, std::u16string_view text)
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd) {
        m_saved.InsertW(index, text);
        return;
    }
    // The message needs a zero-terminated string, which a view doesn't guarantee.
    const std::u16string copy(text);
    SendMessage(hwnd, m_messages.InsertString, TWParam(index), reinterpret_cast<TLParam>(copy.c_str()));
}

int32_t TWindowStrings::AddW(std::u16string_view text)
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd)
        return m_saved.AddW(text);
    const std::u16string copy(text);
    return int32_t(SendMessage(hwnd, m_messages.AddString, 0, reinterpret_cast<TLParam>(copy.c_str())));
}

uintptr_t TWindowStrings::ItemData(int32_t index) const
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd)
        return m_saved.GetObject(index);
    // LB_ERR and CB_ERR alike.
    const TLResult data = SendMessage(hwnd, m_messages.GetItemData, TWParam(index), 0);
    return data == -1 ? 0 : uintptr_t(data);
}

void TWindowStrings::SetItemData(int32_t index, uintptr_t data)
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd)
        m_saved.PutObject(index, data);
    else
        SendMessage(hwnd, m_messages.SetItemData, TWParam(index), TLParam(data));
}

void TWindowStrings::DeleteItem(int32_t index)
{
    const THwnd hwnd = m_control.GetHandle();
    if (hwnd == NullHwnd)
        m_saved.Delete(index);
    else
        SendMessage(hwnd, m_messages.DeleteString, TWParam(index), 0);
}

int32_t TWindowStrings::SaveItems()
{
    const THwnd hwnd = m_control.Handle();
    const int32_t count = int32_t(SendMessage(hwnd, m_messages.GetCount, 0, 0));
    // Covers an empty control and a negative error result; m_saved is then left untouched.
    if (count <= 0)
        return 0;
    // Drops older lines, so they can't be restored along with the new ones.
    m_saved.Clear();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = m_saved.AddW(GetW(i));
        m_saved.PutObject(index, uintptr_t(SendMessage(hwnd, m_messages.GetItemData, TWParam(i), 0)));
    }
    return count;
}

void TWindowStrings::RestoreItems()
{
    const THwnd hwnd = m_control.Handle();
    for (int32_t i = 0; i < m_saved.Count(); ++i) {
        const std::u16string text = m_saved.GetW(i);
        // A sorted control may place the line elsewhere, so the data goes to the index it returns,
        // not to i.
        const TLResult index =
            SendMessage(hwnd, m_messages.AddString, 0, reinterpret_cast<TLParam>(text.c_str()));
        if (index >= 0)
            SendMessage(hwnd, m_messages.SetItemData, TWParam(index), TLParam(m_saved.GetObject(i)));
    }
    // From here on the window alone holds the lines.
    m_saved.Clear();
}

void TWindowStrings::SetUpdateState(bool updating)
{
    if (!m_control.HasWindow())
        return;
    // With redraw off, changes aren't painted, so the control has to be invalidated once it is on
    // again.
    SendMessage(m_control.Handle(), WM_SETREDRAW, updating ? 0 : 1, 0);
    if (!updating)
        m_control.Invalidate();
}

} // namespace platform
