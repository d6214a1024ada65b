#pragma once

// The steps through which every reader builds a document in the load context,
// and the small conversions readers share.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace model {
class TField;
class TDoc;
class TPar;
class TStyleList;
struct TTableCell;
} // namespace model

namespace files {

class TLoadContext;
struct TRandomSource;

/// The whole of what a load reads: the open file or the memory block, read by offset.
TRandomSource WholeSourceOf(const TLoadContext& context);

/// Appends characters to the paragraph being built; each takes one position.
void LoaderAppendChar(TLoadContext& context, char16_t c);
void LoaderAppendText(TLoadContext& context, std::u16string_view text);
/// Appends a special character of that kind (a paragraph, cell, row or section
/// end, a break, a tab ...).
void LoaderAppendParEnd(TLoadContext& context, int32_t kind);

/// Appends the close code of every object still open, in the paragraph being built.
void CloseOpenObjects(TLoadContext& context);
/// Empties a paragraph that is to become a row end: the codes of objects opened
/// or closed there stay, in their order.
void KeepOnlyObjectCodes(model::TPar& par);
/// True when the leading codes of the paragraph being built (those before its
/// first character or first position code) open that object.
bool ObjectOpenedAtParStart(const TLoadContext& context, const model::TField& field);

/// Why a field is made.
enum class TFieldPlace : uint8_t {
    Body,
    /// Content read for the header and footer story: no index entries or tables of contents.
    HeaderFooter,
};

/// Trims an instruction and removes the control characters other than the tab;
/// with code 255 the code comes from the first word (none: no field). Then
/// AddImportedField. Returns the field made, nullptr when none was.
model::TField* AddImportedFieldInstruction(TLoadContext& context, std::u16string_view instruction, int code,
                                           TFieldPlace place);
/// Makes a field of that code with its instruction spelled canonically, opens it
/// at the end of the paragraph being built and adds it to the open objects.
model::TField* AddImportedField(TLoadContext& context, int code, std::u16string_view instruction,
                                TFieldPlace place);

/// Adds an override number to the document list whose id matches; false when none does.
bool AddListOverride(model::TDoc& doc, int32_t listId, int32_t overrideNumber);

/// A language of a file as the model keeps it: 0 the default language of the
/// settings, 1..255 that primary language with the default sublanguage, other
/// values below `model::NoLanguage` none (`model::NoLanguage`).
int32_t NormaliseImportedLanguage(int32_t language);
/// The base text of a ruby written as an equation field (EQ with an overstrike "\\o" of a reading
/// raised by "\\s\\up" over a base, as "\\o\\ad(\\s\\up 9(reading),base)"); empty when the
/// instruction is no such ruby. The model has no place for the reading.
std::u16string RubyBaseOfEquation(std::u16string_view instruction);
/// A path of a file: doubled backslashes become one, backslashes become "/".
std::u16string NormaliseImportedPath(std::u16string_view path);
/// The number of leading bytes that a 256-entry byte-class table accepts (1).
size_t CountAsciiPrefix(const uint8_t* bytes, size_t count, const uint8_t* table);
/// A cell before its words are read: zero, width and padding unset (the row's
/// padding applies), borders made, colours automatic, shading unset.
void InitImportedCell(model::TTableCell& cell);
/// The index of the style whose file number is `id`, searched from the last; 0 when none.
int32_t StyleIndexOfId(const model::TStyleList& styles, int32_t id);
/// The styles' indexes by file number, for the many lookups of one file: each answer is
/// StyleIndexOfId's (the last style of a number wins), found without a walk over the list.
class TStyleIdIndex {
public:
    explicit TStyleIdIndex(const model::TStyleList& styles);
    /// The index of the last style of that number; 0 when none.
    int32_t IndexOf(int32_t id) const;
    /// The index of the last character style of that number; -1 when none.
    int32_t CharacterStyleOf(int32_t id) const;
    /// The list it was made for has that many styles still.
    bool Fits(const model::TStyleList& styles) const;

private:
    /// (file number, index) sorted by number, one entry a number: the last style's.
    std::vector<std::pair<int32_t, int32_t>> m_styles;
    std::vector<std::pair<int32_t, int32_t>> m_characterStyles;
    int32_t m_count = 0;
};
/// Each style's next style, read as a file number, becomes an index.
void ResolveNextStyleIds(model::TStyleList& styles);
/// The toggle value of a character attribute (129) as one-byte paragraph
/// attributes hold it (127).
int32_t ToggleValueForByte(int32_t value);
/// The special-character kind of a character of imported text (tab, breaks,
/// hyphens, no-break space); 0 for an ordinary character.
int32_t SpecialKindOfChar(char16_t c);

} // namespace files
