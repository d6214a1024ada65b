#pragma once

// Shared by the table-of-contents and index builders only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
class TField;
struct TDocPosition;
struct TDocRange;
struct TCharFormat;
struct TParFormat;
} // namespace model

namespace editing {

/// Adds the built-in styles of the ids the document lacks, each from the
/// format template when it has it, else from the program's built-in set.
void EnsureTocIndexStyles(model::TDoc& doc, const std::vector<int32_t>& ids);
/// The formats a paragraph in the built-in style takes (its index set); the
/// defaults when the document has no such style.
void TocIndexStyleFormats(model::TDoc& doc, int32_t builtInId, model::TCharFormat& charOut,
                          model::TParFormat& parOut);

/// The innermost field of a code whose range holds the position, its end
/// included (a table's end code stands before its last paragraph's mark).
model::TField* FieldOfCodeAround(model::TDoc& doc, uint8_t code, const model::TDocPosition& position,
                                 model::TDocRange& range);
/// Each character lower-cased on its own (bookmark names and entry types
/// compared with case ignored).
std::u16string LowerCharsOf(std::u16string_view text);
/// The position one character before another, across a paragraph's start.
model::TDocPosition PositionOneBack(model::TDoc& doc, const model::TDocPosition& position);

} // namespace editing
