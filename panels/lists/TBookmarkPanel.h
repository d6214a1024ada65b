#pragma once

// The bookmarks page of the control board: the active document's bookmarks by name or by position,
// the one at the caret selected until the user picks another; a double click (or "Afficher le
// signet") selects a bookmark in the document, Delete removes it.

#include "panels/board/TBoardPage.h"
#include "panels/board/TIndexPanel.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TField;
struct TDocRange;
} // namespace model

namespace platform {
class THintWindow;
}

namespace panels::lists {

/// What the list shows when the document has no bookmark.
extern const char16_t* const NoBookmarks;

/// The bookmarks of a document in the order the list shows them.
struct TBookmarkListing {
    std::vector<std::u16string> Names;
    std::vector<model::TField*> Marks;
};
TBookmarkListing ListBookmarks(model::TDoc& doc, bool byName);
/// The listed bookmark the caret stands for: the last one, in position order, that starts at or
/// before the caret; the first in position order when the caret precedes them all; -1 for none.
int32_t BookmarkAtCaret(model::TDoc& doc, const TBookmarkListing& listing);

/// What pointing at a bookmark shows: its range, an empty one widened to the character before it
/// (not at the paragraph's start) and the one after it (not at the paragraph's end).
model::TDocRange PreviewRangeOfBookmark(model::TDoc& doc, model::TField& bookmark);
/// Deletes the named bookmarks as one undo step.
void DeleteBookmarks(model::TDoc& doc, const std::vector<std::u16string>& names);

/// The check of "Renommer le signet" for the listed bookmark `selected`: a name that is not empty, not
/// reserved and valid as it stands; when another listed bookmark has it (case ignored), the user
/// agrees to delete that one first. Each refusal says why.
bool ValidateBookmarkRename(const TBookmarkListing& listing, int32_t selected, const std::u16string& name);
/// The bookmark takes the new name (one undo step; another bookmark of that name goes). When
/// hyperlinks of the document pointed at the old name, the user is offered to point them at the new
/// one (one more undo step); then to select those still pointing at a missing bookmark.
void RenameBookmark(model::TDoc& doc, model::TField& bookmark, std::u16string_view newName);
/// The document's selection becomes a hyperlink to the bookmark, the links it held undone first: one
/// undo step for both. Nothing without a selection.
void LinkSelectionToBookmarkNamed(model::TDoc& doc, std::u16string_view name);

class TBookmarkPanel final : public platform::TCustomControl, public board::TBoardPage {
public:
    TBookmarkPanel(platform::TComponent* owner, board::TBoardHost& host);
    ~TBookmarkPanel() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override { Invalidate(); }
    void DocumentDestroyed(model::TDoc& doc) override;

    const TBookmarkListing& Listing() const { return m_listing; }
    /// The highlighted line, -1 for none.
    int32_t Selected() const { return m_selected; }
    /// The highlighted lines, the current one among them, in list order.
    std::vector<int32_t> SelectedLines() const;
    /// The user picks a line: it stays highlighted until the caret moves. With `extend` (Shift) the
    /// lines from the current one to it are highlighted, with `toggle` (Ctrl) it is added or taken
    /// away; otherwise it alone is.
    void Pick(int32_t line, bool extend = false, bool toggle = false);
    int32_t LineAt(int32_t y) const;
    /// The name a line shows in a tooltip over it: only a name whose width plus 6 pixels reaches the
    /// list's width; empty otherwise.
    std::u16string HintTextAt(int32_t y);
    /// Selects the highlighted bookmark in the document ("Afficher le signet").
    void ShowSelected();
    /// Deletes the highlighted bookmarks (one undo step); the line after them (or before them, at the
    /// list's end) is highlighted.
    void DeleteSelected();
    /// "Renommer le signet" on the highlighted bookmark; it stays highlighted under its new name.
    void RenameSelected();
    /// "Convertir la sélection du document en hyperlien menant au signet mis en surbrillance
    /// ci-dessus"; the bookmark stays highlighted.
    void LinkSelectionToSelected();

    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void KeyDown(uint16_t& key, platform::TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void MouseMove(platform::TShiftState shift, int32_t x, int32_t y) override;
    void Dispatch(platform::TMessage& message) override;
    /// What the user typed to find a name; empty between searches.
    const std::u16string& TypedText() const { return m_typeAhead.Text(); }

protected:
    void Paint() override;

private:
    board::TBoardHost& m_host;
    model::TDoc* m_doc = nullptr;
    TBookmarkListing m_listing;
    int32_t m_selected = -1;
    /// The user's pick lasts while the caret stays where it was when the pick was made.
    model::TField* m_picked = nullptr;
    uint32_t m_pickedDocument = 0;
    int32_t m_pickedCaretParagraph = -1;
    int32_t m_pickedCaretOffset = -1;
    int32_t m_topLine = 0;
    /// The other highlighted bookmarks, held with the pick.
    std::vector<model::TField*> m_marked;
    board::TIndexTypeAhead m_typeAhead;
    std::unique_ptr<platform::THintWindow> m_hint;
    int32_t m_hintLine = -1;

    void HoldPick(model::TField* bookmark);
    void PreviewAt(int32_t y);
    void HintAt(int32_t y);
    void HideHint();
};

/// The bookmarks page when it has been made; nullptr otherwise.
TBookmarkPanel* ShownBookmarkPanel();

} // namespace panels::lists
