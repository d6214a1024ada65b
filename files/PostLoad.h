#pragma once

// The passes the loader runs after a reader, in the order it runs them, and the
// style-chain pass that readers of complete style formats run themselves.

#include <string>
#include <vector>

namespace model {
class TDoc;
class TStyleList;
} // namespace model

namespace files {

class TLoadContext;

/// Names made unique, based-on cycles cut, toggle values (129, 127) resolved.
void NormaliseStyleChains(model::TStyleList& styles);

void ApplyPictureBullets(TLoadContext& context);
/// Word binary files only: the caret, writing target and folded headings kept in bookmarks.
void ReadStateBookmarks(TLoadContext& context);
void FixBookmarkNames(TLoadContext& context);
/// Deletes the objects the readers marked, from last to first.
void DeleteMarkedObjects(TLoadContext& context);
void NormaliseLoadedStyles(TLoadContext& context, bool keepLanguage);
void MergeLegacyLists(TLoadContext& context);
void ClearUnsetListIndents(TLoadContext& context);
void ResolveLinkedPictures(TLoadContext& context);
void ApplyNoteReferenceStyles(TLoadContext& context);
void NormaliseLoadedShapes(TLoadContext& context);
void NormaliseLoadedTables(TLoadContext& context);

/// Sets the start and end positions of every object from the codes of the
/// document's paragraphs (from `firstParagraph` on), and rebuilds the sorted list
/// of bookmark names.
void RefreshObjectPositions(model::TDoc& doc, int32_t firstParagraph = 0);

/// The renames of FixBookmarkNames, for its tests: (old, new).
using TBookmarkRenames = std::vector<std::pair<std::u16string, std::u16string>>;

} // namespace files
