#pragma once

// Footnotes and endnotes: inserting a note, converting notes between the two
// note stories, keeping each note story in the order of the reference marks;
// and drop caps: making, changing, removing and checking them. The note
// editing service answers the layer's own calls for both.

#include "model/TCharFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace model {
class TDoc;
class TField;
struct TDocRange;
} // namespace model

namespace editing {

/// What inserting a note takes.
struct TInsertNote_Options {
    /// The custom mark; nullptr numbers the note automatically.
    const std::u16string* MarkText = nullptr;
    /// The custom mark's font; nullptr keeps the current font.
    const std::u16string* FontName = nullptr;
    /// 1 footnote, 2 endnote.
    int32_t Story = 1;
    /// The format of the reference mark of each kind of note; all zero
    /// takes the document's (see NoteMarkFormat).
    model::TCharFormat FootnoteMarkFormat{};
    model::TCharFormat EndnoteMarkFormat{};
};

/// Inserts a note at the start of the selection (deleted first) or at the
/// caret; the caret goes into the note after its mark and the space.
void InsertNote(model::TDoc& doc, const TInsertNote_Options& options);
/// Footnotes among the notes (or their reference marks) become endnotes and
/// endnotes footnotes.
void ConvertNotes(model::TDoc& doc, const std::vector<model::TField*>& notes);
/// Puts the paragraphs of each note story in the order of the reference marks.
void ReorderNoteParagraphs(model::TDoc& doc);
/// The format the marks of a note story take (1 footnotes, 2 endnotes): the
/// document's, superscript when the document has none.
model::TCharFormat NoteMarkFormat(const model::TDoc& doc, int32_t story);

/// The drop-cap settings of the drop-cap action: kind, lines and distance
/// (0x80, 0x80 and 0x8000 leave a drop cap's own value), the height word and a font.
struct TDropCapSettings {
    uint8_t Kind = 1;
    uint8_t Lines = 3;
    uint16_t Distance = 0;
    uint16_t Height = 0;
    const std::u16string* FontName = nullptr;
};

/// Makes (or remakes) a drop cap at the start of a paragraph, sized so that
/// its letters span the given number of lines.
void CreateDropCap(model::TDoc& doc, int32_t paragraph, const TDropCapSettings& settings);
void RemoveDropCap(model::TDoc& doc, model::TField& dropCap);
/// Each drop cap of the selection, last first; selection and caret are kept.
void RemoveDropCaps(model::TDoc& doc);
/// The drop-cap action: without settings removes the selection's drop caps;
/// otherwise makes one at each listed drop cap's paragraph, else at each
/// selected range's first paragraph, else at the caret's.
void SetDropCap(model::TDoc& doc, const std::vector<model::TField*>* dropCaps,
                const TDropCapSettings* settings);
/// Removes the drop caps touching the paragraph that edits left invalid.
void ValidateDropCaps(model::TDoc& doc, int32_t paragraph);
/// Around a replacement of a range: the drop cap it starts in is taken off and
/// made again over as many letters of the new text.
void SaveDropCapBeforeReplace(model::TDoc& doc, const model::TDocRange& range);
void RestoreDropCapAfterReplace(model::TDoc& doc);

} // namespace editing
