#pragma once

// The working state of the editor of a language's hyphenated words: the list's
// lines (hyphenated forms) beside their words, kept in the same sorted order,
// and what the edited pattern makes of the buttons.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// The edited pattern: blanks removed, soft hyphens made hyphens, runs of hyphens
/// made one, hyphens at either end removed.
std::u16string NormaliseHyphPattern(std::u16string_view editText);

class THyphExceptionsEditor {
public:
    /// What the controls show after a change.
    struct TView {
        int32_t Selected = -1; ///< the line selected, -1 none
        bool ScrollToSelected = false;
        bool AddEnabled = false;
        bool AddReplaces = false; ///< "&Remplacer" rather than "&Ajouter"
        bool DeleteEnabled = false;
    };

    /// Starts from the words of a pattern set and their forms (same order).
    void Load(std::vector<std::u16string> words, std::vector<std::u16string> lines);
    /// Replaces both lists by text lines in any order (a file's lines).
    void LoadLines(const std::vector<std::u16string>& lines);
    const std::vector<std::u16string>& Words() const { return m_words; }
    const std::vector<std::u16string>& Lines() const { return m_lines; }

    /// The view for the edit's text; `fromList` when the list's click put it there.
    TView Update(std::u16string_view editText, bool fromList);
    /// "&Ajouter" or "&Remplacer" with the edit's text; the view after it.
    TView Add(std::u16string_view editText);
    /// Removes the selected line; the edit's new text goes to `editText`.
    TView Delete(std::u16string& editText);
    int32_t Selected() const { return m_selected; }
    void Select(int32_t line) { m_selected = line; }

private:
    std::vector<std::u16string> m_words; // sorted case-insensitively
    std::vector<std::u16string> m_lines;
    int32_t m_selected = -1;
};

} // namespace dialogs
