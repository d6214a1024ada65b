#pragma once

// The index page of the control board: the active document's index marks (XE fields) in the order
// the host gives them, each with its details; several rows can be selected; typing looks a row up
// by its beginning. The actions go to an entry, modify it in the index entry dialog or delete the
// selected entries, each change one undo step.

#include "panels/board/TBoardPage.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class THintWindow;
}
namespace model {
class TField;
struct TXEOptions;
} // namespace model

namespace panels::board {

/// What the list shows when the document has no index mark.
extern const char16_t* const NoIndexMarks;

/// A row's display text: the entry text, a carriage return and its details in brackets ("id : A",
/// "renvoi : \"Voir x\"" or "série de pages - signet \"b\"", "gras", "italique" or "gras et
/// italique", joined by ", "); the entry text alone without details.
std::u16string IndexEntryDisplayText(const model::TXEOptions& options);

/// The incremental search of the list.
class TIndexTypeAhead {
public:
    /// A typed character: the row to select, -1 when no row starts with the text (the search then
    /// restarts from that character), or `current` when it already starts with it.
    int32_t Type(char16_t c, const std::vector<std::u16string>& rows, int32_t current);
    void Clear() { m_text.clear(); }
    const std::u16string& Text() const { return m_text; }

private:
    std::u16string m_text;
};

/// The row that becomes current once the selected rows are deleted: the first unselected row from
/// `focused` down, else the last unselected row; -1 when every row is selected. The result is an
/// index into the rows before the deletion.
int32_t RowAfterDeletion(const std::vector<bool>& selected, int32_t focused);

class TIndexPanel final : public platform::TCustomControl, public TBoardPage {
public:
    TIndexPanel(platform::TComponent* owner, TBoardHost& host);
    ~TIndexPanel() override;
    const char* ClassName() const override;

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override { Invalidate(); }
    void DocumentDestroyed(model::TDoc& doc) override;

    /// The entries' fields and display texts as listed.
    const std::vector<model::TField*>& Entries() const { return m_entries; }
    const std::vector<std::u16string>& Texts() const { return m_texts; }
    /// The focused row, -1 for none; the selected rows.
    int32_t Current() const { return m_current; }
    bool IsSelected(int32_t row) const;
    /// A click on a row: it alone is selected (with Ctrl it is added or taken off).
    void Click(int32_t row, bool add);
    int32_t RowAt(int32_t y) const;
    void TypeCharacter(char16_t c);
    const TIndexTypeAhead& TypeAhead() const { return m_typeAhead; }

    /// The caret to the start of the current entry, the document window focused.
    void GoToEntry();
    /// The current entry in the index entry dialog; OK gives it the new instruction.
    void EditEntry();
    /// The selected entries deleted as one step named "index".
    void DeleteEntries();

    /// The mouse over a row previews its entry in the document (while the panels' previews are on)
    /// and shows a truncated row's whole text over it.
    void PreviewAt(int32_t x, int32_t y);
    /// The full text a row shows in its in-place hint; empty when the row fits.
    std::u16string HintTextAt(int32_t y);

    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int32_t x, int32_t y) override;
    void MouseMove(platform::TShiftState shift, int32_t x, int32_t y) override;
    void Dispatch(platform::TMessage& message) override;
    void KeyDown(uint16_t& key, platform::TShiftState shift) override;
    void KeyPress(char16_t& key) override;

protected:
    void Paint() override;

private:
    friend void RefreshIndexPage(TIndexPanel& panel, model::TDoc* doc);
    void Select(int32_t row, bool add);
    TBoardHost& m_host;
    model::TDoc* m_doc = nullptr;
    std::vector<model::TField*> m_entries;
    std::vector<std::u16string> m_texts;
    std::vector<bool> m_selected;
    int32_t m_current = -1;
    int32_t m_topRow = 0;
    /// The current entry the document last showed, kept across refreshes.
    model::TField* m_currentField = nullptr;
    TIndexTypeAhead m_typeAhead;
    std::unique_ptr<platform::THintWindow> m_hint;
    int32_t m_hintRow = -1;
};

/// Fills the index page from the document's index marks; nothing changes when they did not.
void RefreshIndexPage(TIndexPanel& panel, model::TDoc* doc);
/// The index page when it has been made; nullptr otherwise.
TIndexPanel* ShownIndexPanel();

} // namespace panels::board
