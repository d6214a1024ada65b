#pragma once

// "Atteindre": the floating window that moves the caret of the active document to a page, section,
// paragraph, line, bookmark, note or table chosen by number or, for bookmarks, by name. The
// controller holds what the window shows and does, without a widget; the document answers through
// `TGoToSource`, so that the rules can be tried on a small fake.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// The targets, in list order; the number is the list item's object and the go-to command's argument.
enum class TGoToKind : int32_t {
    Page = 0,
    Section = 1,
    Paragraph = 2,
    Line = 3,
    Bookmark = 4,
    Footnote = 5,
    Endnote = 6,
    Table = 7
};
constexpr int32_t GoToKindCount = 8;

/// The list item of a kind, and the label above its number box.
std::u16string_view GoToKindName(TGoToKind kind);
std::u16string_view GoToNumberLabel(TGoToKind kind);

/// What the window asks of the document it works on.
class TGoToSource {
public:
    virtual ~TGoToSource();
    /// The document is shown in full page layout (pages exist only there).
    virtual bool PageLayout() = 0;
    /// The number of items of a kind (after paginating fully for pages and lines).
    virtual int32_t Maximum(TGoToKind kind) = 0;
    /// The 0-based item of a kind where the caret stands; -1 when none (notes).
    virtual int32_t Current(TGoToKind kind) = 0;
    /// Moves the caret to the 0-based item of a kind and scrolls it into view.
    virtual void GoTo(TGoToKind kind, int32_t index) = 0;
    /// Moves the caret to the item before the caret's own.
    virtual void GoToPrevious(TGoToKind kind) = 0;
    /// The bookmark names, by name or by position.
    virtual std::vector<std::u16string> Bookmarks(bool byName) = 0;
    /// Moves to a bookmark, its range selected.
    virtual void GoToBookmark(std::u16string_view name) = 0;
};

/// What the window shows after a refresh.
struct TGoToState {
    std::vector<TGoToKind> Kinds; ///< the target list: no "Page" in a draft view
    int32_t KindIndex = 0;        ///< the selected item of that list
    std::u16string NumberLabel;
    bool ShowNames = false; ///< the name list and the sort buttons stand for the number box
    std::vector<std::u16string> Names;
    int32_t NameIndex = -1;
    bool ByName = false;
    int32_t Current = 0;
    int32_t Maximum = 0;
    bool PreviousEnabled = false;
    bool GoEnabled = false;
    std::u16string GoCaption; ///< "A&tteindre" or "&Suivant"
};

/// How a typed number is read: nothing, back or forward by n, or the item n.
struct TGoToRequest {
    enum class TMode : uint8_t { Next, Back, Forward, Absolute } Mode = TMode::Next;
    int32_t Number = 0;
    bool Valid = true;       ///< false: not a number, or outside 1..maximum
    bool NotANumber = false; ///< the text holds no whole number at all
};
/// The number box's warning for an invalid request.
std::u16string GoToWarning(const TGoToRequest& request, int32_t maximum);
TGoToRequest ReadGoToText(std::u16string_view text, int32_t maximum);
/// The 0-based item a request leads to from the current one.
int32_t GoToTargetIndex(const TGoToRequest& request, int32_t current, int32_t maximum);

/// The window's rules: one call per action; `Refresh` after each.
class TGoToController {
public:
    /// The bookmark order follows the program's "sort bookmarks by name" flag.
    explicit TGoToController(bool byName) : m_byName(byName) {}

    const TGoToState& Refresh(TGoToSource& source);
    const TGoToState& State() const { return m_state; }
    const std::u16string& Text() const { return m_text; }

    /// A click on the target list: the number box is emptied.
    void ChooseKind(TGoToKind kind);
    TGoToKind Kind() const { return m_kind; }
    /// What is typed in the number box.
    void SetText(std::u16string_view text) { m_text = text; }
    void ChooseName(int32_t index);
    /// The sort buttons; the caller keeps the program's flag in step.
    void SetByName(bool byName) { m_byName = byName; }
    /// The go button. False, with the number box's warning in `warning`, for an invalid number.
    bool Go(TGoToSource& source, std::u16string& warning);
    /// "Précé&dent".
    void Previous(TGoToSource& source);

private:
    TGoToKind m_kind = TGoToKind::Page;
    std::u16string m_text;
    bool m_byName = false;
    std::u16string m_name; ///< the chosen bookmark
    TGoToState m_state;
};

/// The window's document source over a real document; `paginate` lays the document out to its end
/// before pages and lines are counted (the actions do; a refresh counts what is laid out).
std::unique_ptr<TGoToSource> MakeDocGoToSource(model::TDoc& doc, bool paginate = true);

/// Shows the window on the active document (made on first use, kept), a target kind selected
/// when `kind` is 0..7; false without a document.
bool ShowGoTo(int32_t kind);
/// Refreshes the tool windows that follow the active document (the go-to window); every refresh
/// of the main window's interface calls it.
void RefreshToolWindows();
/// The go-to window is shown.
bool IsGoToWindowShown();
/// Frees the kept windows (at exit, and between tests).
void FreeToolWindows();

} // namespace dialogs
