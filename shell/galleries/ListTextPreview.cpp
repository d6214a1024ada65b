// A full-list preview for list boxes whose entries are cut by the list's width.

#include "shell/galleries/ListTextPreview.h"

#include "graphics/Canvas.h"
#include "host/gdi/SystemMetrics.h"
#include "platform/controls/TListBox.h"

#include <algorithm>

namespace shell {

// Ties one list box to the full-list previews for as long as the object lives. Query measures the
// entry under the cursor and answers only when its text does not fit the list; the record it fills
// comes back to Paint, which reads the text from the list again by its index. Both callbacks
// capture this object, and the shell keeps a pointer to the registration, so the object must stay
// at one address until the destructor unregisters it.
TListTextPreview::TListTextPreview(platform::TListBox& list) : m_list(list)
{
    m_registration.List = &list;
    m_registration.Query = [this](host::TPoint cursor, host::TPoint& button, host::TPoint& origin,
                                  TFullListEntry& entry) {
        return Query(cursor, button, origin, entry);
    };
    m_registration.Paint = [this](platform::TForm& window, const TFullListEntry& entry) {
        Paint(window, entry);
    };
    RegisterFullListPreview(m_registration);
}

TListTextPreview::~TListTextPreview()
{
    UnregisterFullListPreview(m_registration);
}

bool TListTextPreview::Query(host::TPoint cursor, host::TPoint& button, host::TPoint& origin,
                             TFullListEntry& entry)
{
    if (!m_list.HasWindow())
        return false;
    const host::TPoint local = m_list.ScreenToClient(cursor);
    const int32_t index = m_list.ItemAtPos(local);
    if (index < 0 || index >= m_list.Items().Count())
        return false;
    const host::TRect item = m_list.ItemRect(index);
    m_list.Canvas().SetFont(m_list.Font());
    // The font is set on the canvas first because the measure depends on it. With a margin of 2 on
    // each side, a text 200 wide needs 204: a client width of 204 gives no preview, 203 does.
    const int32_t width = m_list.Canvas().TextWidthW(m_list.Items().GetW(index)) + 2 * ListTextMargin;
    const host::TRect client = m_list.GetClientRect();
    if (width <= client.Width())
        return false;
    origin = m_list.ClientToScreen({item.Left, item.Top});
    // The button sits at the entry's right end, inside the list.
    const int32_t side = std::max(1, item.Height());
    const host::TPoint corner = m_list.ClientToScreen({client.Right, item.Top});
    // At least 16 pixels are kept for the button: a row 13 high puts it 16 left of the client's
    // right edge, a row 20 high puts it 20 left.
    button = {corner.X - std::max(side, 16), corner.Y};
    entry = {};
    entry.Values[0] = index;
    entry.Values[1] = 0;
    entry.Values[2] = 0;
    entry.Values[3] = width;
    entry.Values[4] = item.Height();
    return true;
}

void TListTextPreview::Paint(platform::TForm& window, const TFullListEntry& entry)
{
    graphics::TCanvas& canvas = window.Canvas();
    canvas.FillRectColor(host::GetSysColor(host::syscolor::Window), window.GetClientRect());
    const int32_t index = entry.Values[0];
    // The list may have changed since Query stored the index, so it is checked again; a stale one
    // leaves only the background.
    if (index < 0 || index >= m_list.Items().Count())
        return;
    canvas.SetFont(m_list.Font());
    canvas.Font().SetColor(host::GetSysColor(host::syscolor::WindowText));
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    canvas.TextOutW(1 + ListTextMargin, canvas.CenteredTextTop(window.GetClientRect()),
                    m_list.Items().GetW(index));
}

} // namespace shell
