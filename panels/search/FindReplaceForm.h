#pragma once

// The find and replace window: a floating tool window with the find text, the replacement text,
// the options, and the buttons that run the searches on the active document.

#include "host/base/TResult.h"
#include "editing/search/DocumentSearch.h"
#include "panels/search/FindReplaceState.h"
#include "panels/search/CaretCodes.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace model {
class TDoc;
}
namespace platform {
class TControl;
class TPopupMenu;
} // namespace platform

namespace panels::search {

struct TBatchRun;
struct TSavedSearch;

class TFindReplaceForm : public platform::TFloatingNonModalForm {
public:
    explicit TFindReplaceForm(platform::TComponent* owner);
    ~TFindReplaceForm() override;
    const char* ClassName() const override { return "TFindReplaceForm"; }

    host::TStatus LayoutStatus;
    /// The document the buttons act on (the application's active one unless replaced).
    std::function<model::TDoc*()> Document;
    /// The wrap question and the messages (message boxes unless replaced).
    editing::search::TSearchPrompts* Prompts = nullptr;

    TFindReplaceState& State() { return m_state; }

    /// Opens the window on a page, its find box filled from the document when the option asks it;
    /// the board's find page opens in its place when the user prefers it, unless `pageMayServe` is
    /// false (the command that asks for the window itself).
    void OpenOnPage(TSearchPage page, bool textFromDocument = true, bool pageMayServe = true);
    /// A search command: the search, or the window on the page that asks for its texts.
    void RunSearchCommand(TSearchCommand command);

    // What the buttons and boxes do.
    void FindNextClick();
    void FindAllClick();
    void ReplaceClick();
    void ReplaceAllClick();
    void MoreLessClick();
    void CloseClick();
    /// The boxes and options were changed by the user.
    void ControlChange();
    /// Shows what the page and the options mode call for.
    void Relayout();

    /// The texts of the boxes, as the search reads them.
    std::u16string FindBoxText();
    std::u16string ReplaceBoxText();
    void SetFindBoxText(std::u16string_view text);
    void SetReplaceBoxText(std::u16string_view text);

    /// The "&Format" (find) or "Forma&t" (replace) box is ticked.
    bool FormatTicked(TSearchBox side);
    /// Ticks or unticks it as the user would (an unticked side searches or applies no format).
    void SetFormatTicked(TSearchBox side, bool ticked);
    /// Puts "^" and the code's letter into a box at its caret, in place of its selection.
    void InsertSpecialCode(TSearchBox box, char16_t letter);
    /// The special-character menu of a box, made on first use.
    platform::TPopupMenu& SpecialMenu(TSearchBox box);

    /// The search as the boxes and options show it, without a name.
    TSavedSearch CaptureSearch();
    /// Makes a saved search the current one: boxes, options mode and the flags it keeps.
    void ApplySearch(const TSavedSearch& search);
    /// Runs a batch over documents with the window's prompts; the boxes stay as they were.
    TBatchRun RunBatch(std::u16string_view batch, const std::vector<TSavedSearch>& searches,
                       const std::vector<model::TDoc*>& documents);
    editing::search::TSearchPrompts& SearchPrompts();
    /// Selects the next occurrence of the last search in a direction, asking nothing and saying
    /// nothing when there is none (browsing by the last search); the window opens when no search
    /// was made yet. False when nothing was selected.
    bool BrowseBySearch(bool upward);
    /// A search or a batch runs.
    bool Busy() const { return m_busy; }

protected:
    /// Hiding the window ends every run of searches: the origins are forgotten.
    void VisibleChanging() override;

private:
    template <typename T> T* Find(const char* name) const;
    /// The boxes into the state; false when a search is running.
    void ReadBoxes();
    void ShowState();
    /// The scope label, or the choice between the selection and the document when it is offered.
    void ShowScope();
    /// The scope the radio buttons choose while they show.
    std::optional<editing::search::TScopeState> ChosenScope();
    void Run(TSearchAction action);
    /// After the window grew (or shrank) by `growth` pixels: kept above the work area's bottom, or
    /// against it when it stood there.
    void KeepOnWorkArea(int32_t growth);

    class TBoxPrompts;
    std::unique_ptr<TBoxPrompts> m_boxPrompts;
    platform::TPopupMenu* m_specialMenus[2] = {};
    TFindReplaceState m_state;
    /// The tops of the controls that move with the options, as the layout placed them.
    std::vector<std::pair<platform::TControl*, int32_t>> m_baseTops;
    int32_t m_basePageHeight = 0;
    bool m_ready = false;
    bool m_busy = false;
};

/// The program's one window, made on first use.
TFindReplaceForm& GetFindReplaceForm();
/// Frees it at exit (its state goes to the settings first).
void FreeFindReplaceForm();
/// The window exists and shows.
bool IsFindReplaceFormShown();
/// A search of the window runs.
bool IsSearchRunning();

} // namespace panels::search
