#pragma once

// The selection page of the control board: the ranges of the active document's multiple
// selection, a numbered line each with the start of its text, or its protected fragments while it
// has any. A double click puts the caret at the start of a line's range.

#include "model/TDocPosition.h"
#include "panels/board/TBoardPage.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace model {
class TField;
}

namespace panels::board {

/// What the page lists of a document.
struct TSelectionListing {
    bool Empty = true;      ///< nothing selected and nothing protected
    bool Protected = false; ///< the protected fragments are listed
    std::u16string Caption;
    std::vector<std::u16string> Texts;
    std::vector<model::TDocRange> Ranges;
    std::vector<model::TField*> Fields; ///< the protected fragments' fields, beside their ranges
};

/// The listing of a document: its protected fragments when it has any, else its selection; each
/// range's text in its first paragraph, at most 50 characters, breaks by their visible names.
TSelectionListing ListSelection(model::TDoc& doc);

/// Operations on protected fragments picked on the page; each leaves fields the document no
/// longer protects alone.
/// Unprotects them in one undo step.
void UnprotectFragments(model::TDoc& doc, const std::vector<model::TField*>& fragments);
/// Makes them the document's selection, one range each; false when none is left.
bool SelectFragments(model::TDoc& doc, const std::vector<model::TField*>& fragments);
/// Runs `run` on them selected, then puts the selection and the caret back.
void WithFragmentsSelected(model::TDoc& doc, const std::vector<model::TField*>& fragments,
                           const std::function<void()>& run);

class TSelPanel final : public platform::TCustomControl, public TBoardPage {
public:
    TSelPanel(platform::TComponent* owner, TBoardHost& host);
    ~TSelPanel() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override { Invalidate(); }
    const TSelectionListing& Listing() const { return m_listing; }
    /// The line under a client point; -1 off the lines.
    int32_t LineAt(int32_t y) const;
    /// The protected fragment the user picked on the list; empty when none.
    std::vector<model::TField*> PickedFragments() const;
    /// Puts the caret at the start of a line's range (protected fragments: the selection goes).
    void GoToLine(int32_t line);

    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;

protected:
    void Paint() override;

private:
    TBoardHost& m_host;
    TSelectionListing m_listing;
    int32_t m_selectedLine = -1;
};

} // namespace panels::board
