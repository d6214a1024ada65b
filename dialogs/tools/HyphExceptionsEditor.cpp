/*
 * Keeps a sorted list of hyphenation exceptions and works out what its editing window may do with
 * the typed text. Two parallel lists hold each word without hyphens and its hyphenated line, so
 * every insertion or removal is made in both at the same index. Typed text is normalised first and
 * then compared by its bare word, which lets a new hyphenation replace the old one. `Add` and
 * `Delete` change the lists and finish in `Update`, which moves the selection and returns the
 * button states.
 */
#include "dialogs/tools/HyphExceptionsEditor.h"

#include "host/locale/Collation.h"
#include "language/hyphenation/HyphManager.h"

#include <algorithm>

namespace dialogs {

// The words sort as the pattern sets sort theirs: the English (United States)
// string sort, case ignored.
static int CompareWords(std::u16string_view a, std::u16string_view b)
{
    return host::CompareLanguageText(a, b, 1033, host::TCaseRule::Ignore);
}

// Strips the hyphens, so "ta-ble" and "tab-le" both give "table" and count as the same word.
static std::u16string WordOf(std::u16string_view pattern)
{
    std::u16string word;
    for (char16_t c : pattern)
        if (c != u'-')
            word.push_back(c);
    return word;
}

// Brings typed text to the stored form: " -ta--ble- " becomes "ta-ble". Blanks are dropped inside
// the text too, not only at its ends.
std::u16string NormaliseHyphPattern(std::u16string_view editText)
{
    std::u16string pattern;
    for (char16_t c : editText) {
        if (c == u' ' || c == u'\t' || c == 0x00A0)
            continue;
        // Soft hyphens are turned into plain ones before the next test, so the rule against
        // leading and doubled hyphens covers them as well.
        if (c == 0x00AD)
            c = u'-';
        if (c == u'-' && (pattern.empty() || pattern.back() == u'-'))
            continue;
        pattern.push_back(c);
    }
    while (!pattern.empty() && pattern.back() == u'-')
        pattern.pop_back();
    return pattern;
}

// Takes the words as already sorted, which `Add` relies on. The lines are cut or filled with empty
// ones to match the number of words.
void THyphExceptionsEditor::Load(std::vector<std::u16string> words, std::vector<std::u16string> lines)
{
    m_words = std::move(words);
    m_lines = std::move(lines);
    m_lines.resize(m_words.size());
    m_selected = -1;
}

void THyphExceptionsEditor::LoadLines(const std::vector<std::u16string>& lines)
{
    std::vector<size_t> order;
    std::vector<std::u16string> words;
    for (const std::u16string& line : lines) {
        order.push_back(order.size());
        words.push_back(WordOf(line));
    }
    // Indexes are sorted instead of the texts, so each word stays paired with its line. Lines with
    // the same word keep their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareWords(words[a], words[b]) < 0; });
    m_words.clear();
    m_lines.clear();
    for (size_t i : order) {
        m_words.push_back(words[i]);
        m_lines.push_back(lines[i]);
    }
    m_selected = -1;
}

THyphExceptionsEditor::TView THyphExceptionsEditor::Update(std::u16string_view editText, bool fromList)
{
    TView view;
    const std::u16string pattern = NormaliseHyphPattern(editText);
    const std::u16string word = WordOf(pattern);
    // With empty text, or when no word matches, the earlier selection stays.
    if (!pattern.empty()) {
        // The first word, in sorted order, that begins with the pattern's word.
        for (size_t i = 0; i < m_words.size(); ++i) {
            // The length test keeps shorter words from matching. Typing "tab" selects "table"
            // ahead of "tablet".
            if (m_words[i].size() >= word.size() &&
                CompareWords(std::u16string_view(m_words[i]).substr(0, word.size()), word) == 0) {
                m_selected = int32_t(i);
                view.ScrollToSelected = !fromList;
                break;
            }
        }
    }
    view.Selected = m_selected;
    // Adding needs a storable form that is not already in the list with exactly the same hyphens.
    view.AddEnabled = language::IsStorableHyphForm(pattern) &&
                      std::find(m_lines.begin(), m_lines.end(), pattern) == m_lines.end();
    view.AddReplaces = m_selected >= 0 && size_t(m_selected) < m_words.size() &&
                       CompareWords(m_words[size_t(m_selected)], word) == 0;
    view.DeleteEnabled = m_selected >= 0;
    return view;
}

THyphExceptionsEditor::TView THyphExceptionsEditor::Add(std::u16string_view editText)
{
    const std::u16string pattern = NormaliseHyphPattern(editText);
    const std::u16string word = WordOf(pattern);
    if (!language::IsStorableHyphForm(pattern))
        return Update(editText, false);
    // Relies on the selection left by `Update` for this same text: if the selected word is the
    // typed one, only its line is replaced and the order does not change.
    if (m_selected >= 0 && size_t(m_selected) < m_words.size() &&
        CompareWords(m_words[size_t(m_selected)], word) == 0) {
        m_lines[size_t(m_selected)] = pattern;
    } else {
        const auto at = std::upper_bound(
            m_words.begin(), m_words.end(), word,
            [](const std::u16string& a, const std::u16string& b) { return CompareWords(a, b) < 0; });
        // The index is taken before the insertion, which invalidates `at`.
        const size_t index = size_t(at - m_words.begin());
        m_words.insert(at, word);
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(index), pattern);
        m_selected = int32_t(index);
    }
    return Update(editText, false);
}

THyphExceptionsEditor::TView THyphExceptionsEditor::Delete(std::u16string& editText)
{
    if (m_selected >= 0 && size_t(m_selected) < m_lines.size()) {
        m_words.erase(m_words.begin() + m_selected);
        m_lines.erase(m_lines.begin() + m_selected);
        // After the last line is removed, the selection moves up: deleting index 2 of three
        // selects 1. Deleting the only line gives -1, and the edit text is emptied.
        if (size_t(m_selected) >= m_lines.size())
            m_selected = int32_t(m_lines.size()) - 1;
        editText = m_selected >= 0 ? m_lines[size_t(m_selected)] : std::u16string();
    }
    return Update(editText, false);
}

} // namespace dialogs
