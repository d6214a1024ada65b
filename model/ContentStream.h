#pragma once

#include "host/base/TResult.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace host {
class TMemory;
}

namespace model {

class TDoc;
struct TCharFormat;
struct TParFormat;

// A content stream is a little-endian sequence of elements: a 16-bit character
// (never 0 or 1), or a 9-byte inline code: word 0, type byte, 32-bit value, word 1.
// The trailing 1 lets a scan that walks backwards tell a code from a character.

constexpr size_t CharBytes = 2;
constexpr size_t CodeBytes = 9;

/// Type bytes of inline codes. Types 0 to 22 are the character attributes.
namespace CodeType {
enum : uint8_t {
    LastAttribute = 22,
    Special = 23,     // a special character; the value is its kind
    SectionEnd = 24,  // TSectionHandle
    CellEnd = 25,     // 0
    RowEnd = 26,      // TRowHandle
    InlineShape = 27, // TShapeHandle
    ObjectOpen = 28,  // TFieldHandle
    ObjectClose = 29, // TFieldHandle
};
}

/// Kinds of special characters; also the character plain text shows for them.
namespace SpecialChar {
enum : int32_t {
    ParagraphEnd = 2,
    ColumnBreak = 6,
    LineBreak = 7,
    PageBreak = 8,
    Tab = 9,
    NoBreakSpace = 11,
    NoBreakHyphen = 12,
    OptionalHyphen = 15,
    AutoNoteNumber = 16,
};
}

/// Plain-text characters of the other position codes.
namespace PlainChar {
enum : char16_t { SectionEnd = 3, CellEnd = 4, RowEnd = 5, InlineShape = 10 };
}

/// In runs (not in paragraphs): character 29 ends a paragraph and character 30
/// is followed by the paragraph's 40-byte format.
constexpr char16_t RunParagraphMark = 29;
constexpr char16_t RunFormatMark = 30;

inline bool IsAttributeCode(uint8_t type)
{
    return type <= CodeType::LastAttribute;
}
inline bool IsObjectCode(uint8_t type)
{
    return type == CodeType::ObjectOpen || type == CodeType::ObjectClose;
}
/// Codes 23 to 27 take a position; so does any unknown type above 29.
inline bool CodeTakesPosition(uint8_t type)
{
    return type >= CodeType::Special && !IsObjectCode(type);
}
/// One of the four elements a paragraph can end with.
inline bool IsEndCode(uint8_t type, int32_t value)
{
    return (type == CodeType::Special && value == SpecialChar::ParagraphEnd) ||
           (type >= CodeType::SectionEnd && type <= CodeType::RowEnd);
}

inline uint16_t ReadWord(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline bool IsCodeAt(const uint8_t* p)
{
    return p[0] == 0 && p[1] == 0;
}
inline uint8_t CodeTypeAt(const uint8_t* p)
{
    return p[2];
}
inline int32_t CodeValueAt(const uint8_t* p)
{
    int32_t value;
    std::memcpy(&value, p + 3, 4);
    return value;
}
void WriteCode(uint8_t* p, uint8_t type, int32_t value);

/// The plain-text character of a position code.
char16_t PlainCharOfCode(uint8_t type, int32_t value);

/// A character that text from outside (typing, readers, paste, field results)
/// may not bring into a stream is replaced: 0 and 1 would read as code markers,
/// 29 and 30 as run marks. They become U+FFFD.
inline char16_t SafeTextChar(char16_t c)
{
    return (c <= 1 || c == RunParagraphMark || c == RunFormatMark) ? char16_t(0xFFFD) : c;
}
void SanitiseIncomingText(std::u16string& text);
/// Writes the characters of a text, each made safe, as text.size() * CharBytes bytes at p.
void WriteSafeText(uint8_t* p, std::u16string_view text);

/// Bytes of the run of characters that starts at `offset`: up to the next code,
/// or to `size`.
size_t CharRunBytes(const uint8_t* bytes, size_t offset, size_t size);
/// Gives `format` the value of every attribute code in the first `end` bytes of
/// a stream, in order.
void ApplyAttributeCodes(TCharFormat& format, const uint8_t* bytes, size_t end);

// Runs: buffers in the stream format that are not paragraphs.
void AppendRunCode(host::TMemory& memory, uint8_t type, int32_t value);
void InsertRunCode(host::TMemory& memory, size_t byteOffset, uint8_t type, int32_t value);
/// One code per set attribute, 0 to 22, skipping those equal to the base's.
void AppendCharFormatCodes(host::TMemory& memory, const TCharFormat& format, const TCharFormat* base);
/// The run's paragraph mark: character 29, character 30, the 40-byte format.
void AppendParagraphEnd(host::TMemory& memory, const TParFormat& format);
/// Appends characters, each made safe.
void AppendRunText(host::TMemory& memory, std::u16string_view text);

/// What kind of bytes a stream check expects.
enum class TStreamKind {
    ParagraphContent, // one paragraph's elements; no run marks
    Run,              // a run: paragraph marks 29 with their formats allowed
};

/// Checks bytes that are about to enter a document: element structure, code
/// types and kinds, and that every object the codes name is alive and, for
/// sections, shapes and fields, belongs to `doc`. Fonts must be registered.
host::TStatus ValidateStream(const uint8_t* bytes, size_t size, const TDoc& doc, TStreamKind kind);

/// Clamps the value of every attribute code of a well-formed stream into its range
/// (ClampCharAttr): what enters a paragraph from outside may hold any 32-bit value.
void ClampAttributeCodes(uint8_t* bytes, size_t size);

/// Positions taken by the elements of a well-formed stream.
int32_t CountPositions(const uint8_t* bytes, size_t size);

} // namespace model
