#pragma once

// The find page of the control board: a find box that mirrors the find window's, searched in the
// background in every document of the chosen scope while the user types, the occurrences listed as
// links in context (clicking one selects it, its replace link replaces it) and two buttons that
// select or replace them all.

#include "panels/board/TBoardPage.h"
#include "editing/search/DocumentSearch.h"
#include "panels/search/FindPanelResults.h"
#include "model/TCompoundFragment.h"
#include "platform/ui/TCustomControl.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {
struct THyperBoxHLink;
class TButton;
class TCheckBox;
class TComboBox;
class THyperBox;
class TSpeedButton;
} // namespace platform

namespace panels::search {

class TFindFormatBar;
class TFindReplaceForm;

/// The pictures of the buttons of the search options and of the special characters.
constexpr int32_t OptionsPicture = 1000000026;
constexpr int32_t SpecialCharactersPicture = 1000000019;

/// Which documents the page searches.
enum class TFindPanelScope : uint8_t { CurrentDocument = 0, SelectedDocuments = 1, AllDocuments = 2 };

class TFindPanel final : public platform::TCustomControl, public board::TBoardPage {
public:
    using TDocumentList = std::function<std::vector<model::TDoc*>()>;
    /// The documents selected in the document bar (the selected-documents scope is offered when
    /// there are several).
    TDocumentList SelectedDocuments;
    /// `openDocuments` lists the open documents in the document bar's order; `window` is the find
    /// window whose texts and options the page shares.
    TFindPanel(platform::TComponent* owner, board::TBoardHost& host, TFindReplaceForm& window,
               TDocumentList openDocuments);
    ~TFindPanel() override;
    const char* ClassName() const override { return "TFindPanel"; }

    platform::TWinControl& Control() override { return *this; }
    void Refresh(model::TDoc* doc) override;
    void ApplyColours() override;
    void DocumentDestroyed(model::TDoc& doc) override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    /// "findpage", the find box's text and the status text, tab-separated.
    std::string DescribeForTests() override;

    TFindPanelScope Scope() const { return m_scope; }
    void SetScope(TFindPanelScope scope);
    /// The page's find box; setting it acts as typing (applied to the window at the next refresh).
    std::u16string FindText();
    void SetFindText(std::u16string_view text);
    /// The page's replacement box, shown with the options; setting it acts as typing.
    std::u16string ReplaceText();
    void SetReplaceText(std::u16string_view text);
    /// Shows or hides the options and the replacement box, as the window's "Plus"/"Moins" does.
    void MoreLessClick();
    /// Pops up the options menu under its button.
    void OptionsClick();
    /// Pops up the special-character menu of a box under its button; the code chosen goes into the
    /// box (through the window's box, which the page mirrors).
    void SpecialClick(bool replaceBox);
    /// Enter in the find box finds the next occurrence downwards, in the replacement box keeps the
    /// replacement in its history; Escape gives the keyboard back to the document. True when used.
    bool BoxKey(bool replaceBox, uint16_t key);
    /// The find box takes the keyboard, its text selected.
    void FocusFindBox();
    bool PatternValid() const { return m_patternValid; }
    bool ResultsComplete() const { return m_resultsComplete; }
    /// The instruction or the caption over the results.
    const std::u16string& StatusText() const { return m_status; }
    /// The results text as the box shows it.
    const std::u16string& ResultsText() const;
    /// The document's results, nullptr when it was never searched.
    const TPanelResults* ResultsOf(const model::TDoc& doc) const;

    /// Every document's results stop belonging to the current search.
    void InvalidateResults();
    /// The document's results as the view highlights them: the page shows, its find text is valid,
    /// the document is searched and has results. nullptr otherwise.
    const model::TCompoundFragment* Highlight(model::TDoc& doc);
    /// The hint of a link of the results text: an occurrence's page, what a link does; none while
    /// the results do not show the last edit.
    std::u16string LinkHint(int32_t number1, int32_t number2);
    /// A link of the results text was clicked.
    void LinkClick(int32_t number1, int32_t number2);
    /// The pointer rests on a link of the results text (nullptr: on none): with the panel previews
    /// on, an occurrence is shown in its document, brought to the front; elsewhere the preview ends.
    void HoverPreview(const platform::THyperBoxHLink* link);
    /// Selects the collapsed parts the search left out in a document (by its place among the open
    /// documents), or expands those parts and searches again.
    void SelectCollapsedParts(int32_t documentIndex, bool expand);
    void SelectAllClick();
    void ReplaceAllClick();

    /// Milliseconds of the tick clock (replaced by tests).
    std::function<uint64_t()> Clock;
    /// The longest background slice, milliseconds.
    uint64_t SliceMs = 100;

protected:
    void Paint() override;

private:
    std::vector<model::TDoc*> TargetDocuments();
    /// One slice of background search for the first target document not done; true when one ran.
    bool SearchSlice();
    void Layout();
    /// A button showing a command picture, `picture` (one of the page's own), with its hint.
    platform::TSpeedButton* PictureButton(int32_t picture, const char* hint);
    void ApplyPendingEdit();
    model::TDoc* DocumentAt(int32_t index);
    /// Selects an occurrence in its document; nullptr when it no longer stands.
    model::TDoc* SelectOccurrence(int32_t documentIndex, int32_t occurrence);

    board::TBoardHost& m_host;
    TFindReplaceForm& m_window;
    TDocumentList m_openDocuments;
    platform::TComboBox* m_scopeBox = nullptr;
    platform::TComboBox* m_findBox = nullptr;
    platform::TSpeedButton* m_optionsButton = nullptr;
    platform::TSpeedButton* m_moreLessButton = nullptr;
    platform::TSpeedButton* m_findSpecialButton = nullptr;
    /// The "Format" boxes of the find and replace sides, the window's own.
    platform::TCheckBox* m_formatBoxes[2] = {};
    /// Their format bars.
    TFindFormatBar* m_formatBars[2] = {};
    platform::TSpeedButton* m_replaceSpecialButton = nullptr;
    platform::TComboBox* m_replaceBox = nullptr;
    bool m_pendingReplaceEdit = false;
    /// Whether the scope box offers the selected documents.
    bool m_selectedOffered = false;
    platform::THyperBox* m_statusBox = nullptr;
    platform::THyperBox* m_resultsBox = nullptr;
    platform::TButton* m_selectAllButton = nullptr;
    platform::TButton* m_replaceAllButton = nullptr;
    std::map<const model::TDoc*, TPanelResults> m_results;
    /// The highlighted ranges of each document, and how many results they were made from.
    struct THighlight {
        model::TFragmentPtr Ranges;
        size_t Count = 0;
    };
    std::map<const model::TDoc*, THighlight> m_highlights;
    TFindPanelScope m_scope = TFindPanelScope::CurrentDocument;
    /// The find text the results belong to, as compiled.
    std::u16string m_searchedText;
    uint8_t m_searchedFlags = 0;
    editing::search::TFindFormat m_searchedFormat;
    std::u16string m_status;
    int32_t m_topLine = 0;
    uint64_t m_lastEdit = 0;
    bool m_pendingEdit = false;
    bool m_patternValid = false;
    bool m_resultsComplete = false;
    bool m_ready = false;
    bool m_busy = false;
};

/// The find page, nullptr before the board first shows it.
TFindPanel* GetFindPanel();

/// The find page's highlight of its results in a document (nullptr when none, or the page was
/// never made).
const model::TCompoundFragment* FindPanelHighlight(model::TDoc& doc);

} // namespace panels::search
