#pragma once

#include "model/ContentStream.h"
#include "model/Handles.h"

#include <cstddef>
#include <cstdint>

namespace host {
class TMemory;
}

namespace model {

class TPar;

/// What one element group of a content stream is.
enum class TContentKind : uint8_t {
    Text,        // a run of characters, up to the next code or the end of the walk
    Attribute,   // a character attribute code: Attribute() and Value
    Special,     // a special character: SpecialKind()
    SectionEnd,  // Section()
    CellEnd,     // no payload
    RowEnd,      // Row()
    InlineShape, // Shape()
    ObjectOpen,  // Field()
    ObjectClose, // Field()
    OtherCode,   // a code of an unknown type; it takes a position
    Truncated,   // the walk ends inside an element: a lone byte or a code cut short
    End,         // past the end of the walk: no bytes
};

/// One item of a walk: a run of characters or one inline code. It points into the
/// stream and holds nothing else, so it is only good while the stream is unchanged.
struct TContentItem {
    TContentKind Kind = TContentKind::End;
    uint8_t Type = 0;  // the code's type byte; 0 when not a code
    int32_t Value = 0; // the code's 32-bit payload; 0 when not a code
    size_t Offset = 0; // byte offset of the item in the stream
    size_t Bytes = 0;  // bytes the item takes
    const uint8_t* Data = nullptr;

    size_t End() const { return Offset + Bytes; }
    bool IsText() const { return Kind == TContentKind::Text; }
    bool IsCode() const { return Kind < TContentKind::Truncated && Kind != TContentKind::Text; }
    bool IsAttribute() const { return Kind == TContentKind::Attribute; }
    bool IsObject() const { return Kind == TContentKind::ObjectOpen || Kind == TContentKind::ObjectClose; }
    /// A character, or one of the codes 23 to 27 and the unknown codes above 29.
    bool TakesPosition() const { return IsText() || (IsCode() && CodeTakesPosition(Type)); }

    // Text.
    size_t CharCount() const { return IsText() ? Bytes / CharBytes : 0; }
    char16_t CharAt(size_t index) const { return char16_t(ReadWord(Data + index * CharBytes)); }

    // Payloads, each meaningful for its kind only.
    int Attribute() const { return Type; }
    TFontHandle Font() const { return TFontHandle(uint32_t(Value)); }
    int32_t SpecialKind() const { return Value; }
    TSectionHandle Section() const { return TSectionHandle(uint32_t(Value)); }
    TRowHandle Row() const { return TRowHandle(uint32_t(Value)); }
    TShapeHandle Shape() const { return TShapeHandle(uint32_t(Value)); }
    TFieldHandle Field() const { return TFieldHandle(uint32_t(Value)); }
};

/// The kind of the code with this type byte.
inline TContentKind ContentKindOfCode(uint8_t type)
{
    if (IsAttributeCode(type))
        return TContentKind::Attribute;
    switch (type) {
    case CodeType::Special:
        return TContentKind::Special;
    case CodeType::SectionEnd:
        return TContentKind::SectionEnd;
    case CodeType::CellEnd:
        return TContentKind::CellEnd;
    case CodeType::RowEnd:
        return TContentKind::RowEnd;
    case CodeType::InlineShape:
        return TContentKind::InlineShape;
    case CodeType::ObjectOpen:
        return TContentKind::ObjectOpen;
    case CodeType::ObjectClose:
        return TContentKind::ObjectClose;
    default:
        return TContentKind::OtherCode;
    }
}

/// The item that starts at `offset` of a walk that stops at `end`; an End item
/// from `end` on. The closing word of a code is not checked: streams are checked when they enter
/// a paragraph (ValidateStream).
inline TContentItem ReadContentItem(const uint8_t* bytes, size_t offset, size_t end)
{
    TContentItem item;
    item.Offset = offset;
    item.Data = bytes + offset;
    if (offset >= end)
        return item;
    const size_t left = end - offset;
    if (left < CharBytes) {
        item.Kind = TContentKind::Truncated;
        item.Bytes = left;
    } else if (!IsCodeAt(item.Data)) {
        item.Kind = TContentKind::Text;
        item.Bytes = CharRunBytes(bytes, offset, end);
    } else if (left < CodeBytes) {
        item.Kind = TContentKind::Truncated;
        item.Bytes = left;
    } else {
        item.Type = CodeTypeAt(item.Data);
        item.Value = CodeValueAt(item.Data);
        item.Kind = ContentKindOfCode(item.Type);
        item.Bytes = CodeBytes;
    }
    return item;
}

/// A walk over a content stream, item by item: a run of characters or one code.
/// It allocates nothing and reads the stream in place.
///
///     for (const TContentItem& item : TContentCursor(paragraph))
///         switch (item.Kind) { ... }
///
/// A writer that looks ahead or takes several codes at once steps by hand with
/// Peek, Next and SetOffset.
class TContentCursor {
public:
    TContentCursor(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_end(size) {}
    /// The bytes from `from` to `to` of a stream; `from` lies on an element boundary.
    TContentCursor(const uint8_t* bytes, size_t from, size_t to) : m_bytes(bytes), m_offset(from), m_end(to)
    {
    }
    explicit TContentCursor(const host::TMemory& content);
    explicit TContentCursor(const TPar& paragraph);

    bool AtEnd() const { return m_offset >= m_end; }
    size_t Offset() const { return m_offset; }
    size_t EndOffset() const { return m_end; }
    const uint8_t* Bytes() const { return m_bytes; }
    /// Moves to another element boundary of the same walk.
    void SetOffset(size_t offset) { m_offset = offset; }

    /// The next item without moving; an End item at the end.
    TContentItem Peek() const { return ReadContentItem(m_bytes, m_offset, m_end); }
    /// The next item, moving past it; an End item at the end, where the cursor stays.
    TContentItem Next()
    {
        const TContentItem item = Peek();
        m_offset = item.End();
        return item;
    }
    /// True when the next item is of this kind.
    bool NextIs(TContentKind kind) const { return Peek().Kind == kind; }
    /// Moves past an item Peek gave.
    void Skip(const TContentItem& item) { m_offset = item.End(); }

    struct TSentinel {};
    class TIterator {
    public:
        TIterator(const uint8_t* bytes, size_t offset, size_t end)
            : m_bytes(bytes), m_end(end), m_item(ReadContentItem(bytes, offset, end))
        {
        }
        const TContentItem& operator*() const { return m_item; }
        const TContentItem* operator->() const { return &m_item; }
        TIterator& operator++()
        {
            m_item = ReadContentItem(m_bytes, m_item.End(), m_end);
            return *this;
        }
        bool operator==(TSentinel) const { return m_item.Kind == TContentKind::End; }

    private:
        const uint8_t* m_bytes;
        size_t m_end;
        TContentItem m_item;
    };
    TIterator begin() const { return TIterator(m_bytes, m_offset, m_end); }
    TSentinel end() const { return {}; }

private:
    const uint8_t* m_bytes;
    size_t m_offset = 0;
    size_t m_end;
};

} // namespace model
