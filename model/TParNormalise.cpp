// Putting a paragraph's content stream in canonical form.

#include "model/TPar.h"

#include "model/ContentStream.h"
#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TField.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstring>

namespace model {

// The result can be null when the handle names no field, so callers test it before use.
static const TField* FieldOfCode(const uint8_t* code)
{
    return TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(code))));
}

static bool IsNoteKind(ObjectKind kind)
{
    return kind == ObjectKind::Note || kind == ObjectKind::NoteReference || kind == ObjectKind::NoteMark;
}

static bool IsIndexEntry(const TField& field)
{
    return field.Kind == ObjectKind::Field && field.Code == FieldCode::IndexEntry;
}

// Whether the object code x moves before the code p that directly precedes it.
// At one point, object marks come before attribute codes, notes and their marks
// open and close outermost, and an index entry's two codes stay together.
static bool MovesBefore(const uint8_t* x, const uint8_t* p)
{
    // Tested before the field is looked up, so an object code whose field is not found still moves
    // ahead of attribute codes, but keeps its place among object codes.
    const uint8_t previousType = CodeTypeAt(p);
    if (IsAttributeCode(previousType))
        return true;
    const TField* moving = FieldOfCode(x);
    if (!moving)
        return false;
    // An opening note code goes ahead of another object's opening code, so the note encloses that
    // object.
    const bool opens = CodeTypeAt(x) == CodeType::ObjectOpen;
    const TField* previous = IsObjectCode(previousType) ? FieldOfCode(p) : nullptr;
    if (opens && IsNoteKind(moving->Kind) && previousType == CodeType::ObjectOpen && previous &&
        !IsNoteKind(previous->Kind))
        return true;
    // A note opening right after a bookmark or index entry has closed moves in front of that
    // closing code. This holds for the Note kind only, not for note references or marks.
    if (opens && moving->Kind == ObjectKind::Note && previousType == CodeType::ObjectClose && previous &&
        (previous->Kind == ObjectKind::Bookmark || IsIndexEntry(*previous)))
        return true;
    // The counterpart for closing: another object's closing code goes ahead of a note's closing
    // code, so the note closes last.
    if (!opens && !IsNoteKind(moving->Kind) && previousType == CodeType::ObjectClose && previous &&
        IsNoteKind(previous->Kind))
        return true;
    // The closing code of an index entry moves back over any code until it stands right behind its
    // own opening code.
    if (!opens && IsIndexEntry(*moving) &&
        !(previousType == CodeType::ObjectOpen && CodeValueAt(p) == CodeValueAt(x)))
        return true;
    return false;
}

// Sorts by insertion, in place and without changing the size: each object code is swapped
// backwards while MovesBefore allows. Two attribute codes A and B followed by an opening code O
// become O, A, B. Text stops the movement, because only a directly preceding code is considered.
static void OrderObjectCodes(uint8_t* d, size_t size)
{
    for (size_t p = 0; p + CharBytes <= size;) {
        if (!IsCodeAt(d + p)) {
            p += CharBytes;
            continue;
        }
        if (IsObjectCode(CodeTypeAt(d + p))) {
            size_t x = p;
            // Looking backwards, a code is recognised by its last word being 1; the size test
            // keeps the first code of the stream from reading before its start.
            while (x >= CodeBytes && ReadWord(d + x - CharBytes) == 1 &&
                   MovesBefore(d + x, d + x - CodeBytes)) {
                uint8_t moving[CodeBytes];
                std::memcpy(moving, d + x, CodeBytes);
                std::memcpy(d + x, d + x - CodeBytes, CodeBytes);
                std::memcpy(d + x - CodeBytes, moving, CodeBytes);
                x -= CodeBytes;
            }
        }
        p += CodeBytes;
    }
}

void TPar::NormaliseContent()
{
    // Whatever changes the content has to clear this flag, or the call returns without doing
    // anything. Lines store offsets into the stream, so ResetLayout drops them before it calls
    // this.
    if (HasFlag(ParFlag::Normalised))
        return;
    // The pass below only sets flags and appends shapes, so both start empty; otherwise a second
    // run would list each anchored shape twice.
    ClearFlag(ParFlag::ContentFlags);
    m_anchoredShapes.clear();

    uint8_t* d = m_content.Data();
    const size_t size = m_content.Size();
    OrderObjectCodes(d, size);

    // Drop attribute codes that change nothing: the values at the last position
    // element decide whether a pair of codes between two positions cancels out.
    const TCharFormat& defaults = DefaultCharFormatRef();
    // The first holds the values at the reading point, the second those in force at the last
    // position element passed. They differ only while attribute codes since that element have not
    // yet applied to anything.
    TCharFormat current = defaults;
    TCharFormat atLastPosition = defaults;
    // For each attribute, the offset in the output of its code written since the last position
    // element, or -1. Only such a code can still be replaced, as nothing has used its value yet.
    int64_t codeOffset[CharAttr::Count];
    std::fill(std::begin(codeOffset), std::end(codeOffset), -1);
    auto forgetOffsets = [&] {
        std::fill(std::begin(codeOffset), std::end(codeOffset), -1);
    };
    int32_t position = 0;
    auto passPosition = [&] {
        atLastPosition = current;
        forgetOffsets();
        ++position;
    };

    host::TMemory out;
    out.Reserve(size);
    auto deleteCode = [&](int64_t offset) {
        out.Delete(size_t(offset), CodeBytes);
        // Codes written after the deleted one have moved down; without this a later deletion would
        // cut at the wrong place.
        for (int64_t& o : codeOffset)
            if (o > offset)
                o -= CodeBytes;
    };

    for (size_t p = 0; p + CharBytes <= size;) {
        if (!IsCodeAt(d + p)) {
            const size_t run = CharRunBytes(d, p, size);
            out.Append(d + p, run);
            atLastPosition = current;
            forgetOffsets();
            position += int32_t(run / CharBytes);
            p += run;
            continue;
        }
        const uint8_t* code = d + p;
        const uint8_t type = CodeTypeAt(code);
        const int32_t value = CodeValueAt(code);
        p += CodeBytes;
        if (IsAttributeCode(type)) {
            if (value == current[type])
                continue;
            // Updated before the code is kept or dropped, so the next comparison sees the right
            // value even if this code is never written.
            current[type] = value;
            if (type == CharAttr::Font && IsSymbolFont(TFontHandle(uint32_t(value))))
                SetFlag(ParFlag::SymbolText);
            if (type == CharAttr::Raise && value != 0)
                SetFlag(ParFlag::Raised);
            // An earlier code for the same attribute at this point is overridden, so it goes. If
            // the new value is also the one the last position had, neither is needed: for size 20,
            // the codes 24 then 20 both vanish, while 24 then 28 leaves only 28.
            if (codeOffset[type] >= 0) {
                deleteCode(codeOffset[type]);
                if (atLastPosition[type] == value) {
                    codeOffset[type] = -1;
                    continue;
                }
            }
            codeOffset[type] = int64_t(out.Size());
            out.Append(code, CodeBytes);
            continue;
        }
        out.Append(code, CodeBytes);
        if (type == CodeType::InlineShape) {
            if (TShape* shape = TShape::FromHandle(TShapeHandle(uint32_t(value)))) {
                SetFlag(shape->IsHorizontalRule() ? ParFlag::HorizontalRule : ParFlag::InlineShape);
                // Anchored before the position advances, so the shape gets its own position and
                // not the one after it.
                shape->SetAnchor(this, position, nullptr);
            }
            passPosition();
        } else if (type == CodeType::ObjectOpen) {
            if (TField* field = TField::FromHandle(TFieldHandle(uint32_t(value)))) {
                if (field->Kind == ObjectKind::Field && field->Code == FieldCode::Symbol)
                    SetFlag(ParFlag::SymbolText);
                if (field->Kind == ObjectKind::ShapeAnchor) {
                    SetFlag(ParFlag::FloatingShapes);
                    if (field->Shape) {
                        m_anchoredShapes.push_back(field->Shape);
                        // An opening code takes no position, so the shape is anchored at the
                        // position of the element that follows the code.
                        field->Shape->SetAnchor(this, position, field);
                    }
                }
                // Only a drop cap that opens ahead of the first position element counts; codes
                // that take no position may stand before it.
                if (field->Kind == ObjectKind::DropCap && position == 0)
                    SetFlag(ParFlag::DropCap);
            }
        } else if (CodeTakesPosition(type)) {
            passPosition();
        }
    }

    // Attribute codes at the very end change nothing.
    while (out.Size() >= 2 * CodeBytes && ReadWord(out.Data() + out.Size() - CharBytes) == 1 &&
           IsAttributeCode(CodeTypeAt(out.Data() + out.Size() - CodeBytes)))
        out.SetSize(out.Size() - CodeBytes);

    // Replaced only now, because the loop was reading from the old buffer through d. The trimming
    // above stops at a single code, so a paragraph holding nothing but one attribute code keeps
    // it.
    m_content = std::move(out);
    m_screenPositions.Free();
    SetFlag(ParFlag::Normalised);
}

std::vector<int32_t> TPar::SymbolCharPositions()
{
    std::vector<int32_t> positions;
    // Has to come before the flag test, since SymbolText is worked out during normalisation.
    NormaliseContent();
    if (!HasFlag(ParFlag::SymbolText))
        return positions;
    const uint8_t* d = m_content.Data();
    const size_t size = m_content.Size();
    bool symbol = false;
    bool saved = false;
    int insideSymbolField = 0;
    int32_t position = 0;
    for (size_t p = 0; p + CharBytes <= size;) {
        if (!IsCodeAt(d + p)) {
            if (symbol)
                positions.push_back(position);
            ++position;
            p += CharBytes;
            continue;
        }
        const uint8_t type = CodeTypeAt(d + p);
        const int32_t value = CodeValueAt(d + p);
        if (type == CharAttr::Font) {
            const bool isSymbol = IsSymbolFont(TFontHandle(uint32_t(value)));
            // Inside a symbol field all text counts as symbol text, so a font code there only
            // changes what will apply after the field closes.
            if (insideSymbolField > 0)
                saved = isSymbol;
            else
                symbol = isSymbol;
        } else if (IsObjectCode(type)) {
            const TField* field = TField::FromHandle(TFieldHandle(uint32_t(value)));
            if (field && field->Kind == ObjectKind::Field && field->Code == FieldCode::Symbol) {
                if (type == CodeType::ObjectOpen) {
                    // Only the outermost field saves and restores the state; nested ones just
                    // change the depth. If ordinary text precedes the field and a symbol font is
                    // set inside it, saved goes from false to true, and the text after the field
                    // is reported too.
                    if (insideSymbolField++ == 0) {
                        saved = symbol;
                        symbol = true;
                    }
                } else if (insideSymbolField > 0 && --insideSymbolField == 0) {
                    symbol = saved;
                }
            }
        } else if (CodeTakesPosition(type)) {
            // Elements such as inline shapes are counted, to keep later positions right, but never
            // reported.
            ++position;
        }
        p += CodeBytes;
    }
    return positions;
}

} // namespace model
