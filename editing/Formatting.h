#pragma once

// The formatting actions: page setup of sections, paragraph and character
// formats in which unset attributes leave the text alone, stepping a
// character attribute, shrinking by a page, tab settings, resets to the
// style, quick paragraph steps, styles applied, changed and redefined. Each
// records into the open operation.

#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TAutoList;
class TDoc;
class TCompoundFragment;
class TStyleList;
struct TDocRange;
struct TPageParams;
struct TTableRowRecord;
} // namespace model

namespace editing {

/// Merges a page-setup record (unset fields leave the section's value) into a
/// section's copy. Margins are kept at least 180 twips apart; the result is
/// validated as a whole, since a record that sets width and both margins may
/// leave no text width.
void MergePageParams(model::TPageParams& section, const model::TPageParams& record);
/// Every section from the scope's first paragraph to its last takes the record
/// merged into its own page setup (one sub-operation).
void ChangePageSetup(model::TDoc& doc, const model::TDocRange& scope, const model::TPageParams& record);

/// Sets the set attributes of a record on the paragraphs of the range (or of
/// the fragment, or the caret's paragraph); indents keep the first line where
/// the record leaves it out.
void FormatParagraphs(model::TDoc& doc, const model::TCompoundFragment* fragment,
                      const model::TDocRange* range, const model::TParFormat& record);

/// Of two exclusive attributes set in one record, the higher-numbered wins
/// (caps over small caps, emboss over shadow...).
void ApplyExclusiveCharAttrs(model::TCharFormat& record);
/// Character formatting as the command does it: with nothing selected the
/// word at the caret, an empty paragraph's end, or the format of the next
/// typed text. Mode bit 1 resets the selection of the post-actions.
void FormatCharactersCommand(model::TDoc& doc, const model::TCompoundFragment* fragment,
                             const model::TDocRange* range, uint8_t mode, const model::TCharFormat& record);

/// A size in half-points stepped as the size command does: 2000 the next
/// preset, -2000 the previous, above 2000 a percentage, else added; clamped.
int32_t SteppedCharAttr(int attribute, int32_t value, int32_t step, const std::vector<int32_t>& presets);
void StepCharAttribute(model::TDoc& doc, const model::TCompoundFragment* fragment,
                       const model::TDocRange* range, int32_t step, int attribute);

/// Makes the document one page shorter by stepping the size of the whole main
/// text down; false (and nothing changed) when it reaches 1 point first.
bool ShrinkOnePage(model::TDoc& doc);

/// The default tab width and the tab table of the selection's paragraphs.
void FormatTabs(model::TDoc& doc, int32_t defaultTabWidth, int32_t tabTable);

/// The paragraphs' style formats are applied again: `which` 0 the paragraph
/// format, otherwise the character format.
void ResetToStyleFormat(model::TDoc& doc, const model::TCompoundFragment* fragment,
                        const model::TDocRange* range, int which);

/// Quick paragraph steps: 0 left indent, 1 hanging indent, 2/3 space before
/// down/up, 4/5 space after down/up, 6/7 list level up/down.
void QuickParagraphFormat(model::TDoc& doc, const model::TCompoundFragment* fragment,
                          const model::TDocRange* range, int32_t step, int subCommand);

/// Applies a style; without `apply` only the style index is set. Hyperlinks
/// keep their underline and colour, note references their position, and
/// attributes that vary in a paragraph keep their values where the style
/// does not set them.
void ApplyStyle(model::TDoc& doc, const model::TCompoundFragment* fragment, const model::TDocRange* range,
                const model::TParFormat* parOverride, const model::TCharFormat* charOverride, bool apply,
                int32_t style);

/// Bits of TFormatStyleListInfo::Flags.
namespace StyleListFlag {
enum : uint32_t {
    StylesChanged = 2,
    NumberingSet = 4, // the numbering byte is set too
    /// The document's paragraphs follow the new list: what changed in their style is applied to them,
    /// and the paragraphs of a deleted style take the style StyleMap gives them.
    ReapplyStyles = 8,
};
}

/// A change of the document's style list: the list it becomes, which styles
/// changed and a style to apply afterwards.
struct TFormatStyleListInfo {
    TFormatStyleListInfo();
    explicit TFormatStyleListInfo(model::TDoc& doc);
    ~TFormatStyleListInfo();
    /// The style and every style based on it are changed.
    void MarkStyleChanged(int32_t style);

    std::unique_ptr<model::TStyleList> Styles;
    std::vector<int32_t> Changed;
    /// List definitions of the document that change with the styles: each
    /// list (by handle) and the definition it takes.
    struct TListChange {
        model::TListHandle List = model::TListHandle::None;
        std::unique_ptr<model::TAutoList> Definition;
    };
    std::vector<TListChange> Lists;
    /// Bits of StyleListFlag.
    uint32_t Flags = 0;
    int32_t ApplyStyleIndex = -1;
    /// For each style of the document, its index in the new list; empty while no style was deleted
    /// (every style keeps its index).
    std::vector<int32_t> StyleMap;
    /// A style of the new list is deleted: the map follows (its paragraphs go to `heir`, an index of
    /// the list before the deletion).
    void StyleDeleted(int32_t index, int32_t heir);
};

/// Exchanges the document's style list for another (the whole list).
void ModifyStyles(model::TDoc& doc, const model::TCompoundFragment* fragment, const model::TDocRange* range,
                  TFormatStyleListInfo& info);
/// A style (the current paragraph's when -1) takes the selection's formats.
void RedefineStyleFromSelection(model::TDoc& doc, int32_t style, uint8_t numbering);

/// What the format painter holds: a style's display name, or a character
/// and a paragraph format, and the row records of the table it was taken in
/// (modes 2 and 3 also carry the rows' own fields).
struct TFormatPainterState {
    TFormatPainterState();
    ~TFormatPainterState();
    std::u16string StyleName;
    model::TCharFormat CharFormat;
    model::TParFormat ParFormat;
    std::vector<model::TTableRowRecord> Rows;
    uint8_t Mode = 0;
};
/// Applies the painter to the selection (its paragraph format to the
/// caret's paragraph when nothing is selected).
void ApplyFormatPainter(model::TDoc& doc, const TFormatPainterState& painter);

/// The arguments of the actions, as callers pass them.
struct TStepRecord {
    int32_t Attribute;
    int32_t Step;
};
struct TTabsRecord {
    int32_t DefaultTabWidth;
    int32_t TabTable; // 0x80000000 leaves the paragraphs' tables
};
struct TApplyStyleArgs {
    const model::TParFormat* ParOverride = nullptr;
    const model::TCharFormat* CharOverride = nullptr;
    bool Apply = true;
    int32_t Style = 0;
};

/// A character format to apply (unset attributes leave the text alone) and
/// whether the post-actions drop the selection instead of keeping it.
struct TCharFormatChange {
    model::TCharFormat Format{};
    bool ClearSelection = false;
};

} // namespace editing
