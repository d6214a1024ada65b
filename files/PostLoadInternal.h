#pragma once

// Shared by the passes after loading only: a paragraph's content as a list of
// elements that a pass can change and write back.

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TField;
class TPar;
} // namespace model

namespace files {

/// One element of a content stream: a character, or a code with its type and value.
struct TElement {
    bool IsCode = false;
    uint8_t Type = 0;
    int32_t Value = 0;
    char16_t Char = 0;

    static TElement Code(uint8_t type, int32_t value) { return TElement{true, type, value, 0}; }
    bool TakesPosition() const;
};

std::vector<TElement> ReadElements(const model::TPar& par);
/// Whether the paragraph's content holds a code of that type (no list is built).
bool HasCodeOfType(const model::TPar& par, uint8_t type);
/// Writes the elements back as the paragraph's content; false when the stream
/// was refused (the paragraph is then left as it was).
bool WriteElements(model::TPar& par, const std::vector<TElement>& elements);

/// The field a code names.
model::TField* FieldOfValue(int32_t value);
int32_t ValueOfField(const model::TField& field);

/// Removes an object's two codes wherever they stand and frees the object; its
/// content stays.
void UnlinkLoadedField(model::TDoc& doc, model::TField& field);

/// Where an override number stands in a style's list reference until the
/// styles are normalised (a handle never reaches this bit).
constexpr uint32_t OverrideNumberMark = 0x40000000u;
/// A paragraph's list reference that takes its style's list away (RTF's \ls0) until the
/// styles are normalised.
constexpr uint32_t ListTakenAwayMark = OverrideNumberMark;

} // namespace files
