#pragma once

// The completion list under the caret: the words that complete the one being typed, best
// first, moved through with the arrow keys and inserted with Entrée or a double click.

#include "host/base/Geometry.h"
#include "language/spell/CompletionSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// Where the caret's line is on the screen.
struct TCaretPlace {
    /// The caret's line: its top and bottom on the screen, the caret's left.
    int32_t LineTop = 0;
    int32_t LineBottom = 0;
    int32_t CaretX = 0;
};

/// Where the list goes: below the caret's line when it fits in the work area, else above it
/// with the best candidate nearest the caret.
struct TListPlacement {
    host::TRect Bounds;
    bool Above = false;
};
/// `size` is the list's width and height; `prefixWidth` the typed text's width on the screen.
TListPlacement PlaceCompletionList(const TCaretPlace& caret, host::TSize size, int32_t prefixWidth,
                                   const host::TRect& workArea);

class TCompletionListForm;

/// The program's one completion list.
class TCompletionList {
public:
    TCompletionList();
    ~TCompletionList();

    bool IsShown() const { return m_shown; }
    void Hide();
    /// After a typed character: the candidates at the caret shown, or the list hidden when there
    /// are none. Plays the list's sound when it appears. `place` says where the caret is.
    void Refresh(model::TDoc& doc, bool overtype, const TCaretPlace& place);
    /// A movement key (up, down, page up and down, home, end) moves the selection; true when
    /// the list took it.
    bool MoveSelection(uint32_t key);
    /// Puts the selected candidate in place of the typed text (one undo step); the list hides.
    bool Accept(model::TDoc& doc);

    /// The items as shown, top first, and the selected one.
    const std::vector<std::u16string>& Items() const { return m_items; }
    int32_t Selected() const { return m_selected; }
    bool Above() const { return m_above; }
    const host::TRect& Bounds() const { return m_bounds; }
    /// The list's character height (negative, in pixels): the text's at the caret.
    int32_t FontHeight() const { return m_fontHeight; }

    /// The work area the list stays in (tests pin it); the sound played when it appears.
    std::function<host::TRect()> WorkArea;
    std::function<void()> OnAppear;

private:
    void ShowForm(model::TDoc& doc, const TCaretPlace& place);

    std::unique_ptr<TCompletionListForm> m_form;
    /// The document the shown list completes in (a double click inserts there).
    model::TDoc* m_doc = nullptr;
    language::TDocCompletion m_found;
    std::vector<std::u16string> m_items;
    host::TRect m_bounds{};
    int32_t m_selected = -1;
    int32_t m_fontHeight = 0;
    bool m_shown = false;
    bool m_above = false;
};

TCompletionList& CompletionList();

} // namespace dialogs
