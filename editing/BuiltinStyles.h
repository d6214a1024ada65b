#pragma once

// Built-in styles a command needs and the document may lack (imported into
// the document's style list through the undoable style change), outline
// levels set from the document map, and protected ranges.

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TField;
class TStyleList;
struct TDocRange;
} // namespace model

namespace editing {

/// Built-in style ids of the styles these commands import.
namespace BuiltinStyleId {
enum : int32_t {
    Normal = 0,
    Heading1 = 1,
    Index1 = 10,
    Toc1 = 19,
    FootnoteText = 29,
    Header = 31,
    Footer = 32,
    IndexHeading = 33,
    EndnoteText = 43,
    TocTitle = 91,
};
}

/// The index of the style with the built-in id, imported when the document
/// lacks it: from the template's styles (those given, else the document's
/// format template) when they hold it, else from the program's built-in set.
/// -1 when neither has it.
int32_t EnsureBuiltinStyle(model::TDoc& doc, int32_t id, const model::TStyleList* templateStyles = nullptr);
/// "Header" and "Footer" when missing, from the template's styles (those
/// given, else the format template's); those taken from the built-in set get a
/// centred tab at half the text width and a right tab at the text width of
/// the first section.
void ImportHeaderFooterStyles(model::TDoc& doc, const model::TStyleList* templateStyles = nullptr);
/// "TOC Title" and the TOC styles of levels 1 to `levels` (at most 9): imported
/// from the explicit template (replacing the document's own unless
/// `keepExisting`) and the document's template, else made in the document,
/// each level 240 twips further right than the one above.
void ImportTocStyles(model::TDoc& doc, const model::TStyleList* explicitTemplate,
                     const model::TStyleList* documentTemplate, int32_t levels, bool keepExisting);
/// Sets the outline level of a range's paragraphs: 0 to 8, or 9 for body text.
void SetOutlineLevel(model::TDoc& doc, const model::TDocRange& range, int32_t level,
                     const model::TStyleList* templateStyles = nullptr);
/// With protection fields: removes them. Otherwise protects each range of the
/// selection that no protected range equals already.
void ProtectSelection(model::TDoc& doc, const std::vector<model::TField*>* protections);

} // namespace editing
