#pragma once

// Address entries printed readably when a comparison fails.

#include "dialogs/tools/AddressBooks.h"
#include "host/base/Utf.h"

#include <ostream>

namespace dialogs {

inline void PrintTo(const TEnvAddress& entry, std::ostream* out)
{
    *out << '{' << host::Utf16ToUtf8(entry.Name) << " | " << host::Utf16ToUtf8(entry.Address) << '}';
}

} // namespace dialogs
