#pragma once

// The clip pop-up: typing a star and the start of an insert's name lists the matching inserts under
// the caret, and Entrée puts the chosen one in place of what was typed. Two stars list the
// collections by name, three the inserts of the current collection.

#include "dialogs/tools/CompletionList.h"
#include "panels/cliplib/ClipLibrary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace panels::cliplib {

/// How far back from the caret a marker is looked for.
constexpr int32_t MaxMarkerReach = 260;

/// The marker typed before the caret.
struct TClipMarker {
    bool Found = false;
    TClipMatchKind Kind = TClipMatchKind::Clips;
    /// The stars and the text after them.
    int32_t Stars = 0;
    std::u16string Text;
};
/// The marker at the end of `before` (the caret's paragraph up to the caret, at most the last
/// `MaxMarkerReach` characters): the last star and the stars right before it (four or more are no
/// marker); one or two stars need three characters after them.
TClipMarker FindClipMarker(std::u16string_view before);

class TReplaceClipFileNameForm;

/// The program's one clip pop-up.
class TClipPopup {
public:
    TClipPopup();
    ~TClipPopup();

    bool IsShown() const { return m_shown; }
    /// After a typed character: lists what the marker before the caret names, or hides.
    void ShowForTyping(model::TDoc& doc, const dialogs::TCaretPlace& place);
    /// Lists every clip of a folder (Entrée on a folder item); an empty folder says so and hides.
    void ShowFolder(TClipLibFolder& folder);
    /// Hides unless the full-size view opened from it is on screen.
    void Hide();
    /// A movement key moves the selection; true when taken.
    bool MoveSelection(uint32_t key);
    /// Entrée: a folder lists its clips; a clip replaces the marker (one undo step). True when taken.
    bool Enter(model::TDoc& doc);
    /// Échap: the marker goes (chained to the typing) and the pop-up hides.
    void Escape(model::TDoc& doc);
    /// Échap in the document the marker was typed in; false when the pop-up does not show.
    bool EscapeKey();
    /// Shows the selected clip at full size, the pop-up held meanwhile.
    void PreviewSelected();

    const std::vector<TClipMatch>& Items() const { return m_items; }
    int32_t Selected() const { return m_selected; }
    bool FolderList() const { return m_folderList; }
    bool ThumbnailMode() const { return m_thumbnails; }
    /// The marker's range in its paragraph: [start, end).
    int32_t MarkerParagraph() const { return m_paragraph; }
    int32_t MarkerStart() const { return m_start; }
    int32_t MarkerEnd() const { return m_end; }
    /// How many times typing rescanned the library.
    int32_t Rescans() const { return m_rescans; }

    /// Runs the command that places `RecentClip` at the selection (the shell's).
    std::function<void()> PlaceRecentClip;
    /// The inserts page shows (then the library is kept current by it).
    std::function<bool()> InsertsPageShowing;
    /// The folder the inserts page shows; nullptr without a page.
    std::function<TClipLibFolder*()> PageFolder;
    /// The work area the pop-up stays in (tests pin it).
    std::function<host::TRect()> WorkArea;

private:
    void ShowList(std::vector<TClipMatch> items);
    void Place();
    void DrawItem(int32_t index, const host::TRect& rect, uint32_t state);

    std::unique_ptr<TReplaceClipFileNameForm> m_form;
    std::vector<TClipMatch> m_items;
    model::TDoc* m_doc = nullptr;
    dialogs::TCaretPlace m_place;
    int32_t m_selected = -1;
    int32_t m_paragraph = -1;
    int32_t m_start = 0;
    int32_t m_end = 0;
    bool m_shown = false;
    bool m_held = false;
    bool m_folderList = false;
    bool m_thumbnails = false;
    /// The marker the library was last rescanned for (document, paragraph, start).
    const model::TDoc* m_scannedDoc = nullptr;
    int32_t m_scannedParagraph = -1;
    int32_t m_scannedStart = -1;
    int32_t m_rescans = 0;
};

TClipPopup& ClipPopup();
/// The pop-up with what it asks of the inserts page and of the shell (`placeRecentClip`) installed.
TClipPopup& InstalledClipPopup(std::function<void()> placeRecentClip);

} // namespace panels::cliplib
