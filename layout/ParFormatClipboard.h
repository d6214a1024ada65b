#pragma once

#include "host/base/TMemory.h"
#include "model/TParFormat.h"

#include <memory>
#include <string>
#include <string_view>

namespace layout {

/// The paragraph-format clipboard of the copy-paragraph-format commands.
struct TParFormatClipboard {
    model::TParFormat Format{};
    std::u16string StyleName;
    std::unique_ptr<host::TMemory> TabStops; ///< made on first use
    bool Filled = false;
};

TParFormatClipboard& ParFormatClipboard();

/// Copies a paragraph format and a style name into the clipboard; the copy's style, outline level,
/// list, list level, in-a-table and collapsed attributes are left not set, and its tab stops emptied.
void SetParFormatClipboard(const model::TParFormat& format, std::u16string_view styleName);

} // namespace layout
