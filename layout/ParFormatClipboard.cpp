/*
 * Keeps one copied paragraph format with its style name in a single object shared by the whole
 * program.
 */
#include "layout/ParFormatClipboard.h"

namespace layout {

using namespace model;

TParFormatClipboard& ParFormatClipboard()
{
    // Never deleted, so it can still be used while static objects are destroyed.
    static TParFormatClipboard* clipboard = new TParFormatClipboard;
    return *clipboard;
}

void SetParFormatClipboard(const TParFormat& format, std::u16string_view styleName)
{
    TParFormatClipboard& clipboard = ParFormatClipboard();
    clipboard.Format = format;
    for (int index : {ParAttr::Style, ParAttr::OutlineLevel, ParAttr::List, ParAttr::ListLevel,
                      ParAttr::InTable, ParAttr::Collapsed})
        UnsetParAttr(clipboard.Format, index);
    clipboard.StyleName = std::u16string(styleName);
    if (!clipboard.TabStops)
        clipboard.TabStops = std::make_unique<host::TMemory>();
    // The memory is reused between copies, so earlier tab stops must go.
    clipboard.TabStops->Clear();
    clipboard.Filled = true;
}

} // namespace layout
