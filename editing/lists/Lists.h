#pragma once

// Lists and numbering: the number of every list paragraph and its label,
// the commands that apply, remove, redefine and copy lists, the search for a
// list that new numbering continues, and the list gallery. Every command
// records into the open operation.

#include "model/LanguageId.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TAutoList;
class TDoc;
class TCompoundFragment;
class TStyle;
struct TDocRange;
} // namespace model

namespace editing {

class TListEditing;
struct TFormatStyleListInfo;

/// A number in a list number format (0 arabic, 1 and 2 roman, 3 and 4
/// letters, 5 ordinal figures, 6 cardinal words, 7 ordinal words, 22 at
/// least two digits) in a language (its primary language counts); empty for formats that show
/// no number and for roman numerals and letters of 0 or less.
std::u16string ListNumberToText(int64_t number, int32_t format, model::TLanguageId language);

/// The scale of a picture bullet, percent: 85 % of the label font's height
/// over the picture's height, both in pixels. A picture without a height
/// (one that failed to load) keeps its own size, 100 %.
int32_t PictureBulletScale(int32_t fontPixelHeight, int32_t picturePixelHeight);

/// Numbers every list paragraph of all stories and rebuilds the labels that changed.
void RenumberLists(model::TDoc& doc);

/// The list label text of one level before its paragraphs are numbered (the
/// dialogs' previews): placeholders show their levels' start values, a simple
/// list's level 0 its start value plus `item`.
std::u16string ListLabelSample(const model::TAutoList& list, int32_t level, int32_t item,
                               model::TLanguageId language);

/// The size step of a list label in half-points, as the label-size command takes it.
int32_t SteppedLabelSize(int32_t halfPoints, bool larger);

// ---- commands (each records into the open operation)

/// The selection's paragraphs join the list; levels follow their indents,
/// and numbers or bullets typed at their starts are removed.
void ApplyList(model::TDoc& doc, model::TAutoList& list);
/// The paragraphs of the ranges leave their lists and take the indents of
/// neighbours of their style that are in no list.
void RemoveListFromRanges(model::TDoc& doc, const std::vector<model::TDocRange>& ranges);
void RemoveListFromParagraphs(model::TDoc& doc);
/// Every paragraph and style leaves the list.
void RemoveList(model::TDoc& doc, model::TAutoList& list);
/// A copy of the list, with the formats its paragraphs share per level, is
/// applied to the selection.
void ApplyListAsNew(model::TDoc& doc, model::TAutoList& list);
/// The list's labels become text at the start of their paragraphs, which
/// leave the list keeping their indents.
void ConvertListNumbersToText(model::TDoc& doc, model::TAutoList& list);
/// Steps the label size of the levels the selection uses (direction 0
/// smaller, 1 larger); true when a level's size would change.
bool StepListLabelSize(model::TDoc& doc, int direction, bool apply);
/// The list takes the levels and the simple flag of `definition`, which gets
/// the old ones; its paragraphs are formatted again.
void RedefineList(model::TDoc& doc, model::TAutoList& list, model::TAutoList& definition);

/// An existing list with the same levels that paragraphs near the target
/// (the fragment, or the selection's paragraphs) belong to; nullptr when none.
model::TAutoList* FindListToContinue(model::TDoc& doc, const model::TAutoList& definition,
                                     const model::TCompoundFragment* target);
/// Lists brought in by the last insertion join the matching lists around them.
void MergePastedLists(model::TDoc& doc);

// ---- queries

/// Copies of every list definition of the document, in order.
std::vector<std::unique_ptr<model::TAutoList>> SnapshotLists(model::TDoc& doc);
/// Each definition takes back the content of its copy (the last first).
void RestoreLists(model::TDoc& doc, std::vector<std::unique_ptr<model::TAutoList>>& snapshot);
/// Some style's format names the list.
bool ListUsedByStyle(const model::TDoc& doc, const model::TAutoList& list);
/// The list has paragraphs and every one at the level (every one for a
/// simple list or for level AnyListLevel) lies in a paragraph of the selection.
constexpr int32_t AnyListLevel = int32_t(0x80000000);
bool ListLevelFullySelected(model::TDoc& doc, const model::TAutoList& list, int32_t level);
/// Why the list-level step (up: towards level 0, down: towards level 8) would move no paragraph
/// of the selection (or of the caret): none has a list with a level that way, or those that have
/// one take their list from a style, and no style stands for that level of it.
enum class TListStepRefusal : uint8_t { None, NoLevel, NoStyleForLevel };
TListStepRefusal ListLevelStepRefusal(model::TDoc& doc, bool up);
/// Both paragraphs exist and name the same list.
bool SameListParagraphs(const model::TDoc& doc, int32_t first, int32_t second);

/// Direct list formatting is allowed: false when the selection's style
/// controls a list, after offering to edit that style's list format.
bool CheckStyleListControl(model::TDoc& doc);
/// The list-format dialog for a style's list; on OK one undoable style change
/// gives the style the chosen list and level and records the definitions
/// the dialog changed.
void EditStyleListFormat(model::TDoc& doc, int32_t style);
/// Commands that change the current list directly: false when a style carries that list, after
/// asking (naming the command by its hint and the style) whether to edit the style's list format
/// instead, which Yes does.
bool CheckListGovernedByStyle(model::TDoc& doc, std::u16string_view command);
/// The level a style's list format is edited at: its list level when set, else a heading's own
/// level, else its outline level, else 0.
int32_t StyleListLevel(const model::TStyle& style);
/// `dialog` on a style's list and level (`style` is a working copy, say of `info`'s list). On OK the
/// style takes the list that comes back (added to the document's definitions when it is not one of
/// them) with the level, or loses its list for none; definitions the dialog changed in place are put
/// back and go into `info`, to change with the styles as one step. Cancel puts every definition back.
bool EditStyleList(model::TDoc& doc, model::TStyle& style, TFormatStyleListInfo& info,
                   const std::function<bool(model::TAutoList*& list, int32_t& level)>& dialog);

/// The formats a list's paragraphs share, per level: the paragraph format
/// (style, list and level unset) and the character attributes their marks
/// set apart from their text. All unset for a level without paragraphs.
struct TListLevelFormats {
    std::array<model::TParFormat, 9> Paragraphs;
    std::array<model::TCharFormat, 9> Characters;
};
TListLevelFormats CommonLevelFormats(model::TDoc& doc, const model::TAutoList& list);

/// A copy (not in the document's list) of the gallery's first multi-level list
/// whose levels are all bullets, or all numbered; nullptr without a gallery.
std::unique_ptr<model::TAutoList> GalleryList(model::TDoc& doc, bool bullets);
/// The same choice among the list definitions of a gallery document.
std::unique_ptr<model::TAutoList> GalleryListFrom(const model::TDoc& gallery, model::TDoc& doc, bool bullets);

/// The paragraphs from first to last leave their list (recorded).
void RemoveListFromParagraphs(model::TDoc& doc, int32_t first, int32_t last);

/// The arguments of the label-size action (57).
struct TStepLabelArgs {
    int32_t Direction = 1; // 0 smaller, 1 larger
    bool Apply = true;
    bool Changed = false; // out
};

} // namespace editing
