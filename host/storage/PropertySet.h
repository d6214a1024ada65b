#pragma once

// Property set streams ("\x05SummaryInformation" and the like): typed values by
// property id, in a section named by its format id.

#include "host/base/TResult.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

/// Type tags of the values read and written.
namespace PropertyType {
enum : uint16_t { I2 = 2, I4 = 3, Bool = 11, UI4 = 19, LpStr = 30, LpWStr = 31, FileTime = 64 };
}

using TFormatId = std::array<uint8_t, 16>;

/// One property. Integers (I2 read unsigned, I4, UI4, Bool) are in Integer; an
/// 8-bit string's bytes (its final NUL left out) or a wide string's UTF-16LE
/// bytes in Bytes; a file time in Integer. Other types keep only their tag.
struct TProperty {
    uint32_t Id = 0;
    uint16_t Type = 0;
    int64_t Integer = 0;
    std::string Bytes;
};

/// The section whose format id is `formatId`; fails when the stream is damaged
/// or holds no such section. Values that do not fit their section are refused.
TResult<std::vector<TProperty>> ReadPropertySet(const std::vector<uint8_t>& stream,
                                                const TFormatId& formatId);

/// A stream of one section holding the properties in the order given (I2, I4,
/// UI4, Bool, LpStr; others are left out).
std::vector<uint8_t> WritePropertySet(const TFormatId& formatId, const std::vector<TProperty>& properties);

/// The format ids of the summary information and the document summary information.
const TFormatId& SummaryInformationId();
const TFormatId& DocumentSummaryInformationId();

} // namespace host
