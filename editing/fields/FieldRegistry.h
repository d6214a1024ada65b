#pragma once

// The document's registry of fields, bookmarks, notes, containers,
// protection marks, shape anchors and drop caps: positions recomputed from
// their codes, lookups by position and range, the fix-ups that keep them
// sound around edits, and the commands on bookmarks, hyperlinks and fields.

#include "model/TDocPosition.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
class TField;
enum class ObjectKind : uint8_t;
class TCompoundFragment;
} // namespace model

namespace editing {

/// A set of field-type codes 0..95; codes above 95 are never in it.
using TFieldCodeSet = std::bitset<96>;
/// The code is in the set (a code above 95 never is).
inline bool HasCode(const TFieldCodeSet& codes, uint8_t code)
{
    return code < codes.size() && codes.test(code);
}

/// Which codes of a field: 1 begin, 2 end, 3 both.
namespace FieldCodes {
enum : uint8_t { Begin = 1, End = 2, Both = 3 };
}
/// An order that places a code after every object code already at its position.
constexpr int32_t AfterAllCodes = INT32_MAX;

// ---- positions and lists
/// Recomputes positions from the codes (and the lists, when all is stale);
/// cheap when nothing is stale.
void RefreshFieldPositions(model::TDoc& doc);
/// Positions of the codes of one paragraph only (an edit inside it that left
/// the number of fields alone).
void RefreshFieldPositionsOfParagraph(model::TDoc& doc, int32_t paragraph);
/// The same for paragraphs first to last, both included.
void RefreshFieldPositionsOfParagraphs(model::TDoc& doc, int32_t first, int32_t last);
/// After the content of a range's paragraphs was put back: their positions
/// are refreshed now, the lists kept. Positions that are stale already stay
/// so, for the next query to refresh everything.
void RefreshFieldPositionsIn(model::TDoc& doc, const model::TDocRange& range);
/// After a field's codes were taken out and put back around a new text in
/// one paragraph (the field went to the end of the list, fields inside the
/// old text left it): the field goes back after `previous`, the field before
/// it in start order (nullptr when first), and only that paragraph's
/// positions are refreshed. When the list is not as such a change leaves it,
/// the positions stay stale for the next full walk.
void RefreshFieldPositionsAfterCodesPutBack(model::TDoc& doc, model::TField& field, model::TField* previous,
                                            int32_t paragraph);
void MarkFieldPositionsStale(model::TDoc& doc);
/// The list in start order; a field that arrives or leaves is put in order by
/// the next full refresh.
const std::vector<model::TField*>& FieldList(model::TDoc& doc);
void AddToFieldList(model::TDoc& doc, model::TField* field);
void RemoveFromFieldList(model::TDoc& doc, model::TField* field);

model::TDocPosition GetFieldStart(model::TDoc& doc, model::TField& field);
model::TDocRange GetFieldRange(model::TDoc& doc, model::TField& field);
/// Candidates of a range: a small superset of the fields that touch it.
void FieldsNearRange(model::TDoc& doc, const model::TDocRange& range, std::vector<model::TField*>& out);
/// The innermost field holding the position (start <= position < end; the end
/// included for notes and containers); no kind means any object that sits in
/// the text: a typed field, a note reference or mark, or a shape anchor.
model::TField* FieldAtPosition(model::TDoc& doc, const model::TDocPosition& position, model::TDocRange* range,
                               const TFieldCodeSet* excluded, uint8_t code = 255,
                               std::optional<model::ObjectKind> kind = std::nullopt);
model::TField* FieldWithCodeAt(model::TDoc& doc, const model::TDocPosition& position, uint8_t code);
model::TField* FieldOfKindAt(model::TDoc& doc, const model::TDocPosition& position, model::ObjectKind kind);
/// Appends each field of a kind (no kind: any) and code (255 any) whose range
/// overlaps a range of the fragment, once.
void CollectFieldsInFragment(model::TDoc& doc, const model::TCompoundFragment& fragment,
                             std::vector<model::TField*>& out, uint8_t code = 255,
                             std::optional<model::ObjectKind> kind = std::nullopt);
/// A typed field of one of the codes lies in the header/footer story.
bool HasFieldOfCodes(model::TDoc& doc, const TFieldCodeSet& codes);
/// Fills the lists of objects in the selection (or at the caret).
void CollectSelectionObjects(model::TDoc& doc, uint8_t requestedCode = 255);
const std::vector<model::TField*>& GetIndexEntryFields(model::TDoc& doc);
/// Note reference paragraph of a note's paragraph (for layout's note placement).
int32_t NoteReferenceParagraph(model::TDoc& doc, int32_t paragraph);

// ---- bookmarks
/// Names by position, or by name when the options sort them so.
std::vector<std::u16string> GetBookmarkList(model::TDoc& doc);
bool BookmarkExists(model::TDoc& doc, std::u16string_view name);
/// The bookmark of a name, case ignored; nullptr when none.
model::TField* FindBookmark(model::TDoc& doc, std::u16string_view name);
std::u16string ProposeBookmarkName(model::TDoc& doc, const model::TDocRange& range);
/// The same, with the names taken given by the caller (one that names many
/// bookmarks in a row keeps its own list instead of a lookup per name).
std::u16string ProposeBookmarkName(model::TDoc& doc, const model::TDocRange& range,
                                   const std::function<bool(std::u16string_view)>& taken);
void GoToBookmark(model::TDoc& doc, std::u16string_view name, bool select, model::TField* hyperlink);
void GoToPreviousBookmark(model::TDoc& doc);
void GoToNextBookmark(model::TDoc& doc);

// ---- codes of fields, as sub-operations
/// Inserts (remove false) or removes one or both codes of a field.
void InsDelFieldCode(model::TDoc& doc, model::TField& field, const model::TDocPosition& position,
                     int32_t order, bool remove, uint8_t which);
/// Both codes: by default the begin before the codes at the start, the end after those at the
/// end. `options` as the sub-operation's: 1 the field stays owned elsewhere meanwhile (a move), 2 it
/// anchors a floating shape.
void InsertFieldCodes(model::TDoc& doc, model::TField& field, const model::TDocPosition& start,
                      const model::TDocPosition& end, int32_t beginOrder = 0,
                      int32_t endOrder = AfterAllCodes, uint8_t options = 0);
/// Takes both codes of a field out of the text; `range` is the field's range.
void RemoveFieldCodes(model::TDoc& doc, model::TField& field, const model::TDocRange& range,
                      uint8_t options = 0);
/// Removes both codes of a field; its text stays.
void DeleteField(model::TDoc& doc, model::TField& field);
/// Lifts the codes at the edges of a range before its text goes (or before a
/// run is inserted at a point) and deletes fields the change would break.
void LiftFieldsBeforeRemoval(model::TDoc& doc, const model::TDocRange& range, bool insertion);
/// Puts lifted codes back: those that stood at the start at `start`, the
/// others at `end`.
void RestoreFieldsAfterRemoval(model::TDoc& doc, const model::TDocPosition& start,
                               const model::TDocPosition& end);
/// The hyperlink (or typed field of the code) at the caret.
model::TField* HyperlinkAtCaret(model::TDoc& doc, model::TDocRange* range, uint8_t code = 88);

// ---- commands (the workers of the field actions)
void RemoveHyperlink(model::TDoc& doc, model::TField& hyperlink);
void DeactivateHyperlinks(model::TDoc& doc);
void InsertHyperlink(model::TDoc& doc, std::u16string_view instruction, const std::u16string* displayText);
void HyperlinksToUrlText(model::TDoc& doc);
void CheckBrokenHyperlinks(model::TDoc& doc);
void DeleteTocFields(model::TDoc& doc, model::TField& toc);
void EditFieldText(model::TDoc& doc, model::TField& field, std::u16string_view text);
void InsertBookmark(model::TDoc& doc, std::u16string_view name);
void InsertIndexEntry(model::TDoc& doc, std::u16string_view instruction);
void MarkAllIndexEntries(model::TDoc& doc, const std::vector<std::u16string>& texts,
                         const std::vector<std::u16string>& instructions);
void InsertFieldObject(model::TDoc& doc, model::TField& field);
model::TField* InsertFieldOfCode(model::TDoc& doc, uint8_t code, const std::u16string* argument);
/// The address text of a hyperlink: target, then "#" and the location.
std::u16string HyperlinkAddress(std::u16string_view instruction);

// ---- following links
void FollowHyperlink(model::TDoc& doc, model::TField& hyperlink);
void PushHyperlinkHistory(model::TDoc& doc, model::TField& hyperlink);
void HyperlinkHistoryBack(model::TDoc& doc);
void HyperlinkHistoryForward(model::TDoc& doc);

} // namespace editing
