/*
 * Connects the editor's TLanguageTools interface to the spelling and autocorrect engines, and
 * turns their results into marks, repaints and edits of the document. A typed word is noted first
 * and checked later by CheckPendingWord, which repaints only if the paragraph's marks changed.
 * WordAtCaret remembers the word it found and its language, and UserDictionaries and
 * SetWordLanguage work from that memory, so they depend on it having been called before.
 * Replacements and language changes go through the editing actions.
 */
#include "docwindow/spelling/SpellingTools.h"

#include "docwindow/Services.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/Formatting.h"
#include "editing/LayoutView.h"
#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "language/spell/Spelling.h"
#include "model/DocServices.h"
#include "model/Languages.h"
#include "model/TCharFormat.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"

#include "host/locale/Language.h"

#include <algorithm>
#include <vector>

namespace docwindow {

namespace {

bool IsMarked(model::TDoc& doc, int32_t paragraph, int32_t offset, int32_t length)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return false;
    // The mark must cover the word exactly: offset 10 and length 4 match a mark from 10 to 14, but
    // not one from 10 to 15. Marks of kind 0x800000 are passed over.
    for (const model::TSpellMark& mark : doc.Paragraph(paragraph)->SpellMarks())
        if (mark.Start == offset && mark.End == offset + length && mark.Kind != 0x800000)
            return true;
    return false;
}

language::TSpellingWord ToSpellingWord(const TCheckedWord& word)
{
    // Suggestions are not carried over; the two dictionary calls that use this conversion get the
    // word without them.
    language::TSpellingWord out;
    out.Paragraph = word.Paragraph;
    out.Offset = word.Offset;
    out.Length = word.Length;
    out.Text = word.Text;
    out.Language = word.Language;
    out.HasChecker = word.HasChecker;
    out.Misspelt = word.Misspelled;
    out.Doubled = word.Doubled;
    return out;
}

bool SameMarks(const std::vector<model::TSpellMark>& a, const std::vector<model::TSpellMark>& b)
{
    // The four-iterator form also compares the lengths, so a list that merely begins like the
    // other is not equal. Order matters too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const model::TSpellMark& x, const model::TSpellMark& y) {
                          return x.Start == y.Start && x.End == y.End && x.Kind == y.Kind;
                      });
}

class TSpellingTools final : public TLanguageTools {
public:
    void CheckWordAtCaret(model::TDoc& doc, bool) override { language::NoteTypedWord(doc); }

    bool CheckPendingWord(model::TDoc& doc) override
    {
        int32_t paragraph = 0, offset = 0, length = 0;
        // With no word waiting there is nothing to report, and the result is the same as for a
        // word without a mark.
        if (!language::PendingWord(doc, paragraph, offset, length))
            return true;
        const bool known = paragraph < doc.ParagraphCount();
        // A copy, not a reference, because the check below may change the paragraph's marks and
        // the old ones are needed for comparison. The index is tested first, as the pending word
        // may name a paragraph past the end.
        const std::vector<model::TSpellMark> before =
            known ? doc.Paragraph(paragraph)->SpellMarks() : std::vector<model::TSpellMark>();
        (void)language::CheckPendingWord(doc);
        // Only the word's marks can have changed, and a doubled word's with the word before it: the
        // lines from the one before the word's are painted again, and only when the paragraph's
        // marks changed (a whole view painted on every word typed costs milliseconds; lines painted
        // check their own words).
        if (known && !SameMarks(before, doc.Paragraph(paragraph)->SpellMarks())) {
            const model::TPar& par = *doc.Paragraph(paragraph);
            const int32_t line = par.LineIndexAt(offset, -1, false);
            const int32_t from = line > 0 ? par.GetLine(line - 1)->First : 0;
            model::TDocRange range;
            // The end is kept at least one character past the start so that the range is never
            // empty. For a word at 120 of length 5 whose previous line starts at 60, the range is
            // 60 to 125; on the first line it starts at 0.
            model::MakeRangeInParagraph(paragraph, from, std::max(offset + length, from + 1), range);
            editing::PaintView(doc, range);
        }
        return !IsMarked(doc, paragraph, offset, length);
    }

    bool PendingMisspelledWord(model::TDoc& doc, model::TDocRange& range) override
    {
        int32_t paragraph = 0, offset = 0, length = 0;
        if (!language::PendingWord(doc, paragraph, offset, length))
            return false;
        model::MakeRangeInParagraph(paragraph, offset, offset + length, range);
        return true;
    }

    TCheckedWord WordAtCaret(model::TDoc& doc) override
    {
        const language::TSpellingWord found = language::CheckWordAtCaret(doc);
        TCheckedWord word;
        word.Paragraph = found.Paragraph;
        word.Offset = found.Offset;
        word.Length = found.Length;
        word.Text = found.Text;
        word.Misspelled = found.Misspelt;
        word.Doubled = found.Doubled;
        word.HasChecker = found.HasChecker;
        word.Language = found.Language;
        word.Suggestions = found.Suggestions;
        // Kept for UserDictionaries, which takes no word and so has no other way to know the
        // language. It is updated whatever the check found.
        m_lastLanguage = found.Language;
        m_lastWord = word;
        return word;
    }

    bool AutocorrectTyped(model::TDoc& doc, char16_t typed) override
    {
        if (!(language::AutocorrectEnvironment().Switches() & language::AutocorrectSwitch::AsYouType))
            return false;
        return language::AutocorrectTyped(doc, typed);
    }

    std::vector<std::u16string> UserDictionaries() override
    {
        return language::PersonalDictionaries(m_lastLanguage);
    }

    std::vector<model::TLanguageId> LanguageHistory() override { return model::GetLangManager().History(); }

    std::u16string LanguageName(model::TLanguageId language) override
    {
        return host::LanguageDisplayName(uint16_t(model::Raw(language)));
    }

    void ReplaceWord(model::TDoc& doc, const TCheckedWord& word, std::u16string_view replacement) override
    {
        if (word.Length <= 0 || word.Paragraph < 0 || word.Paragraph >= doc.ParagraphCount())
            return;
        model::TDocRange range;
        model::MakeRangeInParagraph(word.Paragraph, word.Offset, word.Offset + word.Length, range);
        if (word.Doubled) {
            // The repeated word goes with the spaces before it.
            int32_t start = word.Offset;
            model::TParText text(*doc.Paragraph(word.Paragraph));
            // Here the replacement text is ignored and the repeat is deleted. In "the the" the
            // word is at offset 4 with length 3; the loop moves start back to 3, and removing 3 to
            // 7 leaves "the". Without this step a trailing space would remain. Only plain spaces
            // are taken.
            while (start > 0 && text[start - 1] == u' ')
                --start;
            model::MakeRangeInParagraph(word.Paragraph, start, word.Offset + word.Length, range);
            editing::actions::ReplaceText(doc, range, u"");
            return;
        }
        editing::actions::ReplaceText(doc, range, replacement);
    }

    void AddToDictionary(const TCheckedWord& word, int32_t dictionary) override
    {
        (void)language::AddToDictionary(ToSpellingWord(word), dictionary);
    }

    void EditDictionary(const TCheckedWord& word, int32_t dictionary) override
    {
        (void)language::EditDictionary(ToSpellingWord(word), dictionary);
    }
    void AddAutocorrectEntry(const TCheckedWord& word, std::u16string_view replacement) override
    {
        (void)language::AutocorrectEnvironment()
            .LangOptions(word.Language)
            .SetReplacement(word.Text, replacement);
    }
    /// The spelling menu's word takes the language unless text is selected.
    void SetWordLanguage(model::TDoc& doc, model::TLanguageId language) override
    {
        model::TDocRange range;
        // The remembered position is tested against the document as it is now, since paragraphs
        // may have been removed or shortened after WordAtCaret ran. If it no longer fits, null is
        // passed and the language goes to the default target.
        const bool word = m_lastWord.Length > 0 && m_lastWord.Paragraph >= 0 &&
                          m_lastWord.Paragraph < doc.ParagraphCount() &&
                          m_lastWord.Offset + m_lastWord.Length < doc.ParagraphLength(m_lastWord.Paragraph);
        if (word)
            model::MakeRangeInParagraph(m_lastWord.Paragraph, m_lastWord.Offset,
                                        m_lastWord.Offset + m_lastWord.Length, range);
        SetTextLanguage(doc, language, word ? &range : nullptr);
    }

private:
    // Applies until WordAtCaret is first called.
    model::TLanguageId m_lastLanguage = model::FrenchFrance;
    TCheckedWord m_lastWord;
};

} // namespace

void SetTextLanguage(model::TDoc& doc, model::TLanguageId language, const model::TDocRange* word)
{
    editing::TCharFormatChange change;
    // Starts from a cleared format so that the language is the one attribute this change sets.
    model::ClearCharFormat(change.Format);
    change.Format[model::CharAttr::Language] = model::AttributeOf(language);
    editing::TEditTarget where;
    // A selection takes precedence over the word, whose range is then dropped.
    if (!doc.Select().HasSelection())
        where.Range = word;
    // Set before the format is applied, so that the override is already in place when the
    // operation takes place.
    editing::SetKindOverride(doc, model::TOperationKind::LanguageChange);
    editing::actions::ApplyCharFormat(doc, where, change);
    model::GetLangManager().AddToHistory(language);
}

TLanguageTools& SpellingTools()
{
    // Created on the first call and never deleted, so the reference stays valid until the program
    // ends. All callers share the one object and therefore the last word it remembers.
    static auto* tools = new TSpellingTools;
    return *tools;
}

} // namespace docwindow
