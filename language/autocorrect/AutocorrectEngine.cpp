/*
 * Corrects text around one position in a document: after a typed character through
 * AutocorrectTyped, or with one chosen rule through AutocorrectAt. Both open an edit action and
 * call AutocorrectAtCaret, which builds a TEngine that tries the requested rules in ascending
 * order. A rule reads the paragraph text, decides, then edits through a few shared helpers that
 * also move the caller's position, so the next rule starts from the right place. Settings,
 * spelling and Caps Lock come through a replaceable environment. Results go into one shared report
 * that later runs overwrite, so it has to be read before the next run.
 */
#include "language/autocorrect/AutocorrectEngine.h"

#include "language/autocorrect/AutocorrectData.h"
#include "language/autocorrect/PunctuationSpacing.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "editing/CaseChange.h"
#include "editing/EditActions.h"
#include "editing/Formatting.h"
#include "editing/Insertion.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/lists/Lists.h"
#include "editing/paste/Paste.h"
#include "editing/tables/Tables.h"
#include "host/locale/CaseMap.h"
#include "host/locale/KeyboardLayouts.h"
#include "host/locale/Language.h"
#include "host/window/Input.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/Handles.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TParFormat.h"
#include "model/TTableRow.h"
#include "model/TabStops.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/Words.h"
#include "platform/settings/TOptionsHolder.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace language {

TAutocorrectEnvironment::~TAutocorrectEnvironment() = default;

namespace {

// The Windows virtual-key code of Caps Lock, as GetKeyState expects it.
constexpr int32_t CapitalVirtualKey = 0x14;

// The environment used when no other is set: switches and language options come from the options
// holder's storage, spelling from the spellcheck manager and key states from the host.
class TProgramEnvironment final : public TAutocorrectEnvironment {
public:
    TAutocorrectLangOptions& LangOptions(model::TLanguageId language) override
    {
        return Manager().GetLangOptions(int32_t(model::Raw(language)));
    }
    TAutocorrectManager& Manager()
    {
        // Made on first use, so the settings storage is not asked for until a language's options
        // are needed or saved. The manager keeps the languages it has loaded, so it has to last as
        // long as the references LangOptions gives out.
        if (!m_manager)
            m_manager = std::make_unique<TAutocorrectManager>(platform::GetOptionsHolder().GetStorage());
        return *m_manager;
    }
    uint32_t Switches() override { return uint32_t(platform::GetOptionsHolder().Autocorrect.Flags); }
    bool IsSpelledCorrectly(std::u16string_view word, model::TLanguageId language) override
    {
        TSpellchecker* checker = GetSpellcheckManager().GetChecker(language, true);
        // With no checker for the language the answer is false. The rules that spare correctly
        // spelled words then go ahead as if the word were misspelled.
        return checker && checker->CheckWord(word, true, nullptr, language) == CheckResult::Correct;
    }
    bool CapsLockOn() override
    {
        // Either source is enough. The low bit of GetKeyState is the key's toggle state, not
        // whether it is held down.
        return host::CapsLockOn() || (host::GetKeyState(CapitalVirtualKey) & 1) != 0;
    }
    void ClearCapsLock() override { (void)host::ClearCapsLock(); }

private:
    std::unique_ptr<TAutocorrectManager> m_manager;
};

// Null means the program's own environment. The pointer is borrowed: nothing here deletes it.
TAutocorrectEnvironment* g_environment = nullptr;

TProgramEnvironment& ProgramEnvironment()
{
    // Created once and not deleted, so no static destructor runs for it and it still works while
    // other statics are being torn down, for instance for a save at exit.
    static auto* environment = new TProgramEnvironment;
    return *environment;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLower(char16_t c)
{
    // A character is small when upper-casing changes it. Digits, signs and letters the mapping
    // leaves alone are therefore neither small nor capital, and callers that need a real letter
    // must test that separately.
    return host::ToUpperChar(c) != c;
}

bool IsUpper(char16_t c)
{
    return host::ToLowerChar(c) != c;
}

/// Has a capital and no small letter.
bool IsAllUpper(std::u16string_view text)
{
    // "AB1" passes because the digit is neutral, "12" fails because it has no capital, and a
    // single capital such as "I" passes too. Callers thus treat a one-letter capital as a word in
    // capitals.
    bool upper = false;
    for (char16_t c : text) {
        if (IsLower(c))
            return false;
        upper = upper || IsUpper(c);
    }
    return upper;
}

// True for an empty text and for one of digits or signs. In the exception and replacement lists it
// marks an entry written without capitals, which then matches any casing.
bool HasNoCapital(std::u16string_view text)
{
    return std::none_of(text.begin(), text.end(), IsUpper);
}

std::u16string UpperCased(std::u16string_view text)
{
    // Maps one UTF-16 unit to one, so the length stays the same. ApplyReplacement depends on this:
    // the offset of the raised part is taken before the text is put in capitals.
    std::u16string out(text);
    for (char16_t& c : out)
        c = host::ToUpperChar(c);
    return out;
}

bool IsDash(char16_t c)
{
    // Covers two control codes, the hyphen-minus, U+2010, U+2011, the en and em dashes and U+2015.
    // The figure dash U+2012 and the minus sign U+2212 do not count.
    return c == 12 || c == 15 || c == u'-' || c == 0x2010 || c == 0x2011 || c == 0x2013 || c == 0x2014 ||
           c == 0x2015;
}

/// The user's decimal separator stands between digits like "," "." and "/".
bool IsNumberSign(char16_t c)
{
    // Just these three fixed signs. The user's own decimal and time separators are tested beside
    // this call in MissingSpace.
    return c == u',' || c == u'.' || c == u'/';
}

bool HasScheme(std::u16string_view text)
{
    // A prefix test that ignores case. The schemes need their colon, so "http" alone fails, while
    // "www" passes without a dot.
    const std::u16string upper = UpperCased(text);
    for (std::u16string_view scheme : {u"FTP:", u"HTTP:", u"HTTPS:", u"MAILTO:", u"FILE:", u"WWW"})
        if (upper.starts_with(scheme))
            return true;
    return false;
}

/// Restores a character's delimiter bit when it goes.
class TDelimiterScope {
public:
    // The old bit is read in the initializer list, before the body overwrites it. The bit belongs
    // to the model's shared delimiter table, so everything that splits words sees the change while
    // the object lives; nested scopes on one character must end in reverse order.
    TDelimiterScope(char16_t c, bool delimiter) : m_char(c), m_was(model::IsWordDelimiter(c))
    {
        model::SetDelimiterBit(c, delimiter);
    }
    ~TDelimiterScope() { model::SetDelimiterBit(m_char, m_was); }
    TDelimiterScope(const TDelimiterScope&) = delete;
    TDelimiterScope& operator=(const TDelimiterScope&) = delete;

private:
    char16_t m_char;
    bool m_was;
};

/// The apostrophes count as delimiters while it lives.
class TApostropheScope {
public:
    // One flag, read from the straight apostrophe, stands for the whole group: the destructor
    // hands that state back for all the characters the setter covers.
    TApostropheScope() : m_was(model::IsWordDelimiter(u'\'')) { model::SetApostrophesAsDelimiters(true); }
    ~TApostropheScope() { model::SetApostrophesAsDelimiters(m_was); }
    TApostropheScope(const TApostropheScope&) = delete;
    TApostropheScope& operator=(const TApostropheScope&) = delete;

private:
    bool m_was;
};

// Holds references to the document, the caller's position, the language options and the report, so
// it must not outlive them. An edit has to go through the helpers below, or call MarkChanged
// itself, or the cached text and the report go wrong.
class TEngine {
public:
    TEngine(model::TDoc& doc, model::TDocPosition& position, model::TLanguageId language, int32_t mode)
        : m_doc(doc), m_pos(position), m_language(language), m_mode(mode), m_env(AutocorrectEnvironment()),
          m_options(m_env.LangOptions(language)), m_report(AutocorrectReport())
    {
    }

    // Gives true when a rule edited the document, with bit n of ChangedRules standing for rule n.
    // Just these three report fields are cleared here; others, such as the match offsets, may
    // still hold values of an earlier run, so ChangedRules has to be looked at first.
    bool Run(uint32_t rules)
    {
        m_report.ExceptionWord.clear();
        m_report.CaretAtParagraphStart = false;
        m_report.ChangedRules = 0;
        if (m_pos.Paragraph < 0 || m_pos.Paragraph >= m_doc.ParagraphCount())
            return false;
        const uint32_t switches = m_env.Switches();
        // The order matters, since a later rule works on what an earlier one left: the replacement
        // runs before the capitals rules look at the word, and quotes are set before the spacing
        // rules look at the signs around them.
        for (int32_t n = 0; n < AutocorrectRuleCount; ++n) {
            if (!(rules & (1u << n)) || RuleDecisions()[size_t(n)] == TRunDecision::Never)
                continue;
            if (!Enabled(TAutocorrectRule(n), switches))
                continue;
            // Cleared for each rule and set by MarkChanged, so the bit goes to the rule that
            // really edited and not to one that looked and declined.
            m_changed = false;
            RunRule(TAutocorrectRule(n));
            if (m_changed)
                m_report.ChangedRules |= 1u << n;
        }
        return m_report.ChangedRules != 0;
    }

private:
    bool Enabled(TAutocorrectRule rule, uint32_t switches) const
    {
        namespace S = AutocorrectSwitch;
        switch (rule) {
        case TAutocorrectRule::Replacement:
            return switches & S::Rplc;
        case TAutocorrectRule::TwoInitialCapitals:
            return switches & S::InitCaps;
        case TAutocorrectRule::CapsLock:
            // While typing, the rule needs the key to be on now. At a given position the state of
            // the keyboard says nothing about text written earlier, so just the switch counts.
            return (switches & S::CapsLock) && (!(m_mode & AutocorrectMode::Typing) || m_env.CapsLockOn());
        case TAutocorrectRule::SentenceCapital:
            return switches & S::CapSent;
        case TAutocorrectRule::Quotes:
            // Quotes follow the language's own option instead of the global switches the other
            // general rules use.
            return m_options.AllowQuotes;
        case TAutocorrectRule::ExtraSpaces:
        case TAutocorrectRule::MissingSpace:
            return switches & S::RmvSpaces;
        case TAutocorrectRule::NoBreakSpace:
            return (switches & S::RmvSpaces) && m_options.NonbrSpcs;
        case TAutocorrectRule::Ordinal:
            return switches & S::Ordinal;
        case TAutocorrectRule::Fraction:
            return switches & S::Fract;
        case TAutocorrectRule::WebAddress:
            return switches & S::FmtUrl;
        case TAutocorrectRule::AutomaticList:
            return switches & S::Numbering;
        case TAutocorrectRule::LanguageFirst:
        case TAutocorrectRule::LanguageSecond:
        case TAutocorrectRule::LanguageThird: {
            // The rule's place among the three language rules is also its bit in the language's
            // Flags. Index 0 has three switches and index 1 has two, so the third rule is off for
            // index 1 whatever its flags hold; other languages have none.
            const int32_t bit = int32_t(rule) - int32_t(TAutocorrectRule::LanguageFirst);
            const int32_t switchCount = m_options.SpecificIndex == 0   ? 3
                                        : m_options.SpecificIndex == 1 ? 2
                                                                       : 0;
            return bit < switchCount && (m_options.Flags & (1 << bit));
        }
        case TAutocorrectRule::TypedTable:
            return (m_mode & AutocorrectMode::Typing) && (switches & S::AlignTables);
        case TAutocorrectRule::HorizontalRule:
            return switches & S::HR;
        }
        return false;
    }

    void RunRule(TAutocorrectRule rule)
    {
        switch (rule) {
        case TAutocorrectRule::Replacement:
            Replacement();
            break;
        case TAutocorrectRule::TwoInitialCapitals:
            TwoInitialCapitals();
            break;
        case TAutocorrectRule::CapsLock:
            CapsLock();
            break;
        case TAutocorrectRule::SentenceCapital:
            SentenceCapital();
            break;
        case TAutocorrectRule::Quotes:
            Quotes();
            break;
        case TAutocorrectRule::ExtraSpaces:
            ExtraSpaces();
            break;
        case TAutocorrectRule::MissingSpace:
            MissingSpace();
            break;
        case TAutocorrectRule::NoBreakSpace:
            NoBreakSpace();
            break;
        case TAutocorrectRule::Ordinal:
            Ordinal();
            break;
        case TAutocorrectRule::Fraction:
            Fraction();
            break;
        case TAutocorrectRule::WebAddress:
            WebAddress();
            break;
        case TAutocorrectRule::AutomaticList:
            AutomaticList();
            break;
        case TAutocorrectRule::LanguageFirst:
        case TAutocorrectRule::LanguageSecond:
            LanguageSpecific(int32_t(rule) - int32_t(TAutocorrectRule::LanguageFirst));
            break;
        case TAutocorrectRule::TypedTable:
            TypedTable();
            break;
        case TAutocorrectRule::HorizontalRule:
            HorizontalRule();
            break;
        default:
            break;
        }
    }

    // ---- the paragraph and its words

    /// The paragraph's text, read once and again only after a change.
    const std::u16string& Text() const
    {
        // The cache is keyed by paragraph, and -1 means nothing valid is held. The text includes
        // the closing paragraph mark, which the whole-paragraph rules cut off. The reference
        // points into the cache, so a rule that needs the old text after an edit must work on a
        // copy.
        if (m_textParagraph != m_pos.Paragraph) {
            model::TPar& par = *m_doc.Paragraph(m_pos.Paragraph);
            const model::TParText text(par);
            m_text.assign(text.Data(), size_t(m_doc.ParagraphLength(m_pos.Paragraph)));
            m_textParagraph = m_pos.Paragraph;
        }
        return m_text;
    }

    /// A rule changed the document: what was read of it is read again.
    void MarkChanged()
    {
        // Has to follow each edit: without it the next Text() would give offsets into text that is
        // gone, and Run would not report the rule.
        m_changed = true;
        m_textParagraph = -1;
    }

    int32_t Length() const { return m_doc.ParagraphLength(m_pos.Paragraph); }

    model::TDocPosition At(int32_t offset) const
    {
        model::TDocPosition p;
        model::MakePosition(m_pos.Paragraph, offset, p);
        return p;
    }

    /// The word before the position in its paragraph; length 0 when none.
    model::TDocSpan WordBeforeCaret() const
    {
        // The search may step back into an earlier paragraph or land on a word that starts after
        // the position; both become length 0. The word need not end at the position, since signs
        // or spaces may lie between, so rules that care check the distance themselves.
        model::TDocSpan span = m_doc.GetWordAt(m_doc.PrevWordStart(m_pos));
        if (span.Position.Paragraph != m_pos.Paragraph || span.Position.Offset > m_pos.Offset)
            span.Length = 0;
        return span;
    }

    std::u16string SpanText(const model::TDocSpan& span) const
    {
        // The offsets are read against the current paragraph's text, so a span from another
        // paragraph must not be passed in. A span of length 0 gives an empty word, which the rules
        // take as nothing to do.
        if (span.Length <= 0)
            return {};
        return Text().substr(size_t(span.Position.Offset), size_t(span.Length));
    }

    bool IsOtherException(std::u16string_view word) const
    {
        const int32_t index = m_options.OtherEx.Find(word);
        if (index < 0)
            return false;
        // Find ignores case, so the casing is judged here. A stored "pH" covers "pH" and "PH" but
        // not "ph", while an entry stored without capitals covers any casing.
        const std::u16string& stored = m_options.OtherEx.Items()[size_t(index)];
        return stored == word || HasNoCapital(stored) || IsAllUpper(word);
    }

    /// Text in a symbol face is glyph codes, not words: nothing corrects it.
    bool IsSymbolFontAt(int32_t offset) const
    {
        const model::TPar& par = *m_doc.Paragraph(m_pos.Paragraph);
        // The offset is raised to 0 at least. An unset or missing font counts as an ordinary face,
        // so the text stays open to correction.
        const int32_t font = par.CharAttrAt(model::CharAttr::Font, std::max(0, offset));
        return font > 0 && font != model::Unset && model::IsSymbolFont(model::TFontHandle(uint32_t(font)));
    }

    /// The text of a field (its instruction or its result) is the field's to change.
    bool InsideField(const model::TDocSpan& span) const
    {
        model::TDocPosition at;
        model::MakePosition(m_pos.Paragraph, span.Position.Offset, at);
        return editing::FieldAtPosition(m_doc, at, nullptr, nullptr, 255, model::ObjectKind::Field) !=
               nullptr;
    }

    /// The word is left as it is: in a symbol face or inside a field.
    bool Untouchable(const model::TDocSpan& span) const
    {
        return IsSymbolFontAt(span.Position.Offset) || InsideField(span);
    }

    bool IsSpelledCorrectly(std::u16string_view word) const
    {
        return m_env.IsSpelledCorrectly(word, m_language);
    }

    // ---- changes

    void BeginChange(int32_t start, int32_t end)
    {
        // The typing format is taken just behind the first character of the range, or at the
        // insertion point when the range is empty. This must come before the edit, while that
        // character is still there; AutocorrectTyped puts the user's typing format back at the
        // end.
        m_doc.Select().UpdateTypingFormat(At(end > start ? start + 1 : start), true);
    }

    void Replace(int32_t start, int32_t end, std::u16string_view text)
    {
        BeginChange(start, end);
        editing::ReplaceSelectionWithRun(m_doc, At(start), At(end), 0, text);
        // A position at or behind the end moves with the text: replacing 4 to 7 by one character
        // takes position 8 to 6. A position inside the range stays where it was.
        if (m_pos.Offset >= end)
            m_pos.Offset += int32_t(text.size()) - (end - start);
        MarkChanged();
    }

    void Delete(int32_t start, int32_t end)
    {
        editing::DeleteRange(m_doc, nullptr, At(start), 0, At(end));
        // Behind the deleted range the position shifts left by its length; inside it falls back to
        // the start, since its own place no longer exists.
        if (m_pos.Offset >= end)
            m_pos.Offset -= end - start;
        else if (m_pos.Offset > start)
            m_pos.Offset = start;
        MarkChanged();
    }

    void Insert(int32_t offset, std::u16string_view text)
    {
        BeginChange(offset, offset);
        editing::InsertPlainText(m_doc, text, At(offset), 0);
        // A position exactly at the insertion point ends up behind the new text. MissingSpace
        // relies on this, so that the position lies after the space it adds.
        if (m_pos.Offset >= offset)
            m_pos.Offset += int32_t(text.size());
        MarkChanged();
    }

    void ChangeCase(int32_t start, int32_t end, editing::CaseMode mode)
    {
        // The length does not change, so the position needs no correction. BeginChange is left to
        // the callers, who may want a wider range for it than the one whose case changes.
        model::TDocRange range;
        model::MakeRangeInParagraph(m_pos.Paragraph, start, end, range);
        editing::ChangeCase(m_doc, nullptr, &range, {}, 0, mode);
        MarkChanged();
    }

    /// False when the text already has every attribute the format sets.
    bool ApplyCharFormat(int32_t start, int32_t end, const model::TCharFormat& format)
    {
        if (end <= start)
            return false;
        model::TDocRange range;
        model::MakeRangeInParagraph(m_pos.Paragraph, start, end, range);
        model::TCharFormat common;
        // Compares what the range has in common with what is asked, attribute by attribute, and
        // skips those the format leaves unset. Text that already looks right is then not edited,
        // so Run does not report a change for an ordinal that is raised already.
        m_doc.CommonCharacterFormat(nullptr, &range, common);
        bool missing = false;
        for (int i = 0; i < model::CharAttr::Count; ++i)
            if (format[i] != model::Unset && common[i] != format[i])
                missing = true;
        if (!missing)
            return false;
        editing::FormatCharactersCommand(m_doc, nullptr, &range, 0, format);
        MarkChanged();
        return true;
    }

    static model::TCharFormat Vertical(int32_t position, int32_t italic = model::Unset)
    {
        // Everything but these two attributes stays unset, so the text keeps its font, size and
        // the rest. Position 1 is used for ordinals and the digit before a fraction's slash, 2 for
        // the digit behind it, 0 for the slash.
        model::TCharFormat format;
        model::ClearCharFormat(format);
        format[model::CharAttr::VerticalPosition] = position;
        format[model::CharAttr::Italic] = italic;
        return format;
    }

    // ---- rule 0: replacements

    void Replacement()
    {
        // Run does not clear this field, so it is reset here; -1 tells a caller that no entry was
        // applied.
        m_report.FoundIndex = -1;
        std::optional<TApostropheScope> apostrophes(std::in_place);
        const std::u16string text = Text();
        const int32_t pos = std::min(m_pos.Offset, int32_t(text.size()));
        // The two extra characters keep out false matches at the cut. If the window starts inside
        // a longer word, a candidate from its first character is MaxReplaceLen + 2 long, or one
        // less without the closing sign, and so longer than the longest entry. With 5 and position
        // 20 the window is 13 to 20.
        const int32_t windowStart = std::max(0, pos - (m_options.MaxReplaceLen + 2));
        std::u16string window = text.substr(size_t(windowStart), size_t(pos - windowStart));
        // Typographic apostrophes and the grave accent are compared as the straight one. Each
        // change is one unit for one, so window offsets still translate into paragraph offsets.
        for (char16_t& c : window) {
            if (c == u'`' || c == u'‘' || c == u'’')
                c = u'\'';
            else if (c == 11)
                c = 0x00A0; // the no-break space as the lists write it
        }
        if (window.empty())
            return;
        const auto alnum = [](char16_t c) {
            return host::IsAlphaNumericChar(c);
        };
        // A sign or space at the end may belong to the entry or merely end the word, so each
        // candidate is then tried with it and without it.
        const bool endsWithSign = !alnum(window.back());
        int32_t i = int32_t(window.size());
        // Candidates grow to the left, so the shortest matching one wins. Each starts at the head
        // of a run of letters and digits, or at a sign, and not in the middle of a word.
        while (i > 0) {
            --i;
            // The step back also stops where a digit is followed by something else, so a unit or
            // suffix written onto a number can match alone: for "10km" the candidate "km" is tried
            // before "10km".
            if (alnum(window[size_t(i)]))
                while (i > 0 && alnum(window[size_t(i - 1)]) &&
                       !(IsDigit(window[size_t(i - 1)]) && !IsDigit(window[size_t(i)])))
                    --i;
            const std::u16string candidate = window.substr(size_t(i));
            for (int attempt = 0; attempt < (endsWithSign ? 2 : 1); ++attempt) {
                const std::u16string tried =
                    attempt == 0 ? candidate : candidate.substr(0, candidate.size() - 1);
                if (tried.empty())
                    continue;
                // An exception ends the whole rule, not just this candidate: a longer entry that
                // contains the word is not tried either.
                if (IsOtherException(tried))
                    return;
                // Without its last character the text must end in a letter or digit. An entry such
                // as ":-)" is thus replaced as its own last sign is typed, not when a space
                // follows later.
                if (attempt == 1 && !alnum(tried.back()))
                    continue;
                const int32_t found = m_options.FindReplacement(tried);
                if (found < 0)
                    continue;
                const TReplaceTextPair pair = m_options.GetReplacement(size_t(found));
                // The lookup ignores case, so the casing is judged here: an exact match, an entry
                // written without capitals, or a word typed all in capitals. Otherwise the search
                // goes on with the next candidate.
                if (!(tried == pair.From || HasNoCapital(pair.From) || IsAllUpper(tried)))
                    continue;
                // The end leaves out the closing sign if the second attempt matched. For "teh " at
                // position 4 the match ends at 3, and the space stays untouched.
                ApplyReplacement(found, pair, tried, windowStart + int32_t(window.size()) - attempt);
                return;
            }
        }
    }

    void ApplyReplacement(int32_t found, const TReplaceTextPair& pair, const std::u16string& matched,
                          int32_t matchEnd)
    {
        std::u16string replacement = pair.To;
        // "^^" marks where the raised part begins and is not inserted itself: "1^^st" becomes
        // "1st" with the raise starting at offset 1.
        const size_t raise = replacement.find(u"^^");
        if (raise != std::u16string::npos)
            replacement.erase(raise, 2);
        const std::u16string plainTo = replacement;
        // The result follows the casing of what was typed: with an entry "teh" to "the", "TEH"
        // gives "THE" and "Teh" gives "The". Otherwise the entry's own casing is kept.
        if (IsAllUpper(matched))
            replacement = UpperCased(replacement);
        else if (!matched.empty() && IsUpper(matched[0]) && !replacement.empty())
            replacement[0] = host::ToUpperChar(replacement[0]);
        if (m_options.AllowQuotes)
            std::replace(replacement.begin(), replacement.end(), u'\'', u'’');
        const int32_t matchStart = matchEnd - int32_t(matched.size());
        int32_t raiseStart = -1, raiseEnd = -1;
        // A closing space or no-break space is left out of the raised part. With the match at 4, a
        // raise at 1 and the text "1st ", the raised range is 5 to 7. A range that becomes empty
        // is dropped.
        if (raise != std::u16string::npos && raise < replacement.size()) {
            raiseStart = matchStart + int32_t(raise);
            raiseEnd = matchStart + int32_t(replacement.size());
            const char16_t last = replacement.back();
            if (last == u' ' || last == 0x00A0)
                --raiseEnd;
            if (raiseEnd <= raiseStart)
                raiseStart = raiseEnd = -1;
        }
        // Nothing would change, so the rule stops before it fills in the report. With a raised
        // part it goes on, since the formatting may still be missing even where the text is right.
        if (raiseStart < 0 && (plainTo == matched || pair.From == pair.To))
            return;
        // An entry without a decision is applied. The check comes after the search, so a refused
        // entry ends the rule instead of letting a longer one take over.
        const auto decided = RunDecisions().find({m_options.LangId, pair.From});
        if (decided != RunDecisions().end() && decided->second != TRunDecision::Apply)
            return;
        if (IsSymbolFontAt(matchStart))
            return;
        // Filled in before the edit. The match offsets refer to the text as it was, while the
        // raise offsets refer to the text once the replacement stands in it.
        m_report.FoundIndex = found;
        m_report.From = pair.From;
        m_report.To = pair.To;
        m_report.Replacement = replacement;
        m_report.Matched = matched;
        m_report.MatchStart = matchStart;
        m_report.MatchEnd = matchEnd;
        m_report.RaiseStart = raiseStart;
        m_report.RaiseEnd = raiseEnd;
        // Compared with the document itself, because the matched text had its apostrophes and
        // spaces normalized. When the text is already the replacement no edit is made, and just
        // the raise below may remain.
        const std::u16string now = Text().substr(size_t(matchStart), size_t(matchEnd - matchStart));
        if (now != replacement)
            Replace(matchStart, matchEnd, replacement);
        if (raiseStart >= 0)
            (void)ApplyCharFormat(raiseStart, raiseEnd, Vertical(1));
    }

    // ---- rules 1 to 3: capitals

    void TwoInitialCapitals()
    {
        // Turns "THe" into "The": exactly two capitals followed by small letters. Just the second
        // character is lowered.
        const model::TDocSpan span = WordBeforeCaret();
        const std::u16string word = SpanText(span);
        const std::u16string normal = NormalizeWordW(word);
        if (normal.size() <= 2 || !IsUpper(normal[0]) || !IsUpper(normal[1]))
            return;
        int32_t suffixStart = 0, suffixLength = 0;
        if (m_options.MatchOrdinal(normal, suffixStart, suffixLength))
            return;
        // A third capital, a digit or a caseless letter stops the rule, so abbreviations such as
        // "USA" are left alone.
        for (size_t i = 2; i < normal.size(); ++i)
            if (!IsLower(normal[i]))
                return;
        // The word is looked up as typed, so a dictionary or list that knows this very form keeps
        // it.
        if (IsOtherException(word) || IsSpelledCorrectly(word) || Untouchable(span))
            return;
        m_report.ExceptionWord = word;
        BeginChange(span.Position.Offset, span.Position.Offset + 2);
        ChangeCase(span.Position.Offset + 1, span.Position.Offset + 2, editing::CaseMode::Lower);
    }

    void CapsLock()
    {
        const model::TDocSpan span = WordBeforeCaret();
        const std::u16string word = SpanText(span);
        std::u16string letters = word;
        // Straight apostrophes are left out of the test, so "dON'T" counts as typed with Caps Lock
        // on. The change of case below still covers the whole word as it stands.
        std::erase(letters, u'\'');
        if (letters.size() < 2 || !host::IsAlphaChar(letters[0]) || !IsLower(letters[0]))
            return;
        // From the second character on there may be no small letter and no letter without case;
        // digits and other signs pass. "hELLO" goes on, "hELlo" does not.
        for (size_t i = 1; i < letters.size(); ++i)
            if (IsLower(letters[i]) || (!IsUpper(letters[i]) && host::IsAlphaChar(letters[i])))
                return;
        if (IsOtherException(word) || IsSpelledCorrectly(word) || Untouchable(span))
            return;
        m_report.ExceptionWord = word;
        BeginChange(span.Position.Offset, span.Position.Offset + span.Length);
        // Inverting repairs both halves at once: "hELLO" becomes "Hello".
        ChangeCase(span.Position.Offset, span.Position.Offset + span.Length, editing::CaseMode::Invert);
        // The key is released just when the user is typing, so the next letters come out right.
        // Correcting older text must not touch the keyboard.
        if (m_mode & AutocorrectMode::Typing)
            m_env.ClearCapsLock();
    }

    void SentenceCapital()
    {
        const model::TDocSpan span = WordBeforeCaret();
        const std::u16string word = SpanText(span);
        // One capital anywhere keeps the word as it is, so "eBook" at the start of a sentence is
        // not changed. The word must also begin with a letter.
        if (word.empty() || !host::IsAlphaChar(word[0]) || !HasNoCapital(word))
            return;
        // Enumerators, such as the letter of a typed list, and words of the exception list keep
        // their small letter.
        if (m_doc.IsEnumerator(span) || IsOtherException(word))
            return;
        // Addresses and words in fields or symbol faces are ruled out before the sentence test.
        // Without the address test, the first part of an address at a sentence start would get a
        // capital.
        if (m_doc.GetWebAddressAt(span.Position).Length > 0 || Untouchable(span) ||
            !m_doc.IsSentenceStart(span.Position))
            return;
        m_report.ExceptionWord = word;
        BeginChange(span.Position.Offset, span.Position.Offset + 1);
        ChangeCase(span.Position.Offset, span.Position.Offset + 1, editing::CaseMode::Upper);
    }

    // ---- rule 4: quotes

    bool IsClosingStraightQuote(int32_t index, const std::u16string& text) const
    {
        const char16_t quote = text[size_t(index)];
        const char16_t before = index > 0 ? text[size_t(index - 1)] : 0;
        // In French a quote right after an elision opens: in l'"ami" the text before the quote
        // ends in an apostrophe, which would otherwise look like the end of a word.
        if (m_options.LangId == 12 && (before == u'\'' || before == u'‘' || before == u'’'))
            return false;
        const TSpacingAround around = ClassifyAroundPosition(text, index, m_options, UserTimeSeparator());
        // What stands before the quote decides first: after text or a sign that belongs to it the
        // quote closes. A second identical quote right after the first closes as well.
        if (around.Before == TSpacingClass::NoSpaceBefore || around.Before == TSpacingClass::Other ||
            around.Before == TSpacingClass::Spaced || before == quote)
            return true;
        // For a single quote the nearest curly one to the left decides: after ‘ it closes, after ’
        // or with none in the paragraph it opens. Straight ones still in the text are passed over.
        if (quote == u'\'') {
            for (int32_t k = index - 1; k >= 0; --k) {
                if (text[size_t(k)] == u'’')
                    return false;
                if (text[size_t(k)] == u'‘')
                    return true;
            }
            return false;
        }
        // For a double quote behind something other than a space or bracket, the nearest mark the
        // language knows decides: an opening one is now closed, after a closing one a new one
        // opens. The sign ‘ does not count as opening here. With none found the quote opens.
        if (index > 0 && !IsSpacingSpace(before) && before != u'(' && before != u'[' && before != u'{') {
            static constexpr std::u16string_view QuoteMarks = u"\"'`«»‘’“”„";
            for (int32_t k = index - 1; k >= 0; --k) {
                const char16_t c = text[size_t(k)];
                if (QuoteMarks.find(c) == std::u16string_view::npos)
                    continue;
                if (c != u'‘' && m_options.IsOpeningQuote(c))
                    return true;
                if (m_options.IsClosingQuote(c))
                    return false;
            }
        }
        return false;
    }

    void Quotes()
    {
        const std::u16string text = Text();
        const int32_t pos = m_pos.Offset;
        // An elision: '90, 'em.
        {
            // With the apostrophe as a delimiter, "'90" splits into the sign and the word "90", so
            // the character before the word can be tested. The scope ends with this block, before
            // the ordinary quote handling.
            TApostropheScope apostrophes;
            model::TDocSpan span = WordBeforeCaret();
            if (span.Length == 0)
                span = m_doc.GetWordAt(m_pos);
            const int32_t start = span.Position.Offset, end = start + span.Length;
            // The word has to reach the position or end one character before it, and have an
            // apostrophe in front but none behind; '90' in full quotes is not an elision. In "'90
            // " at position 4 the word is 1 to 3, and the sign at 0 is replaced.
            if (span.Length > 0 && span.Position.Paragraph == m_pos.Paragraph && end >= pos - 1 &&
                start > 0 && (text[size_t(start - 1)] == u'\'' || text[size_t(start - 1)] == u'‘') &&
                (size_t(end) >= text.size() || (text[size_t(end)] != u'\'' && text[size_t(end)] != u'’'))) {
                const std::u16string word = text.substr(size_t(start), size_t(span.Length));
                const bool number = std::all_of(word.begin(), word.end(), IsDigit);
                if (number || (m_options.LangId == 9 && UpperCased(word) == u"EM")) {
                    Replace(start - 1, start, u"’");
                    return;
                }
            }
        }
        if (pos <= 0 || pos > int32_t(text.size()))
            return;
        const char16_t typed = text[size_t(pos - 1)];
        if (typed != u'"' && typed != u'\'')
            return;
        // One row for each quote style; the columns are double opening, double closing, single
        // opening, single closing. All styles share the same single quotes.
        static constexpr char16_t Table[4][4] = {{u'“', u'”', u'‘', u'’'},
                                                 {u'«', u'»', u'‘', u'’'},
                                                 {u'„', u'“', u'‘', u'’'},
                                                 {u'»', u'«', u'‘', u'’'}};
        const bool single = typed == u'\'';
        const bool closing = IsClosingStraightQuote(pos - 1, text);
        // The mask keeps the row within the table. Style 1 with a closing double quote gives row
        // 1, column 1, which is ».
        const char16_t quote = Table[m_options.Quotes & 3][(single ? 2 : 0) + (closing ? 1 : 0)];
        m_report.TypedQuote = typed;
        m_report.NewQuote = quote;
        std::u16string replacement(1, quote);
        if (AutocorrectEnvironment().Switches() & AutocorrectSwitch::RmvSpaces) {
            const char16_t space = m_options.NonbrSpcs ? char16_t(0x00A0) : u' ';
            // Style 3 opens with » and closes with «, the reverse of style 1. The sets of marks
            // that take no inner space are looked up under the mirrored sign, so one setting
            // serves both directions.
            auto swapped = [&](char16_t c) {
                if (m_options.Quotes == 3 && (c == u'«' || c == u'»'))
                    return c == u'«' ? u'»' : u'«';
                return c;
            };
            const auto inSet = [](const TCharSetW& set, char16_t c) {
                return std::find(set.begin(), set.end(), c) != set.end();
            };
            const char16_t before = pos >= 2 ? text[size_t(pos - 2)] : 0;
            // A mark missing from its set gets an inner space: behind an opening mark, before a
            // closing one unless a space is there already. Style 2 closes with “, which is looked
            // up as ”.
            if (m_options.IsOpeningMark(quote) && !inSet(m_options.SL, swapped(quote))) {
                replacement.push_back(space);
            } else if (m_options.IsClosingMark(quote) &&
                       !inSet(m_options.SR, m_options.Quotes == 2 && quote == u'“' ? u'”' : swapped(quote)) &&
                       pos >= 2 && !IsSpacingSpace(before)) {
                replacement.insert(replacement.begin(), space);
            }
        }
        // The position is the end of the replaced range, so it moves behind the whole replacement,
        // including a space added after an opening quote.
        Replace(pos - 1, pos, replacement);
    }

    // ---- rules 5 to 7: spaces

    void ExtraSpaces()
    {
        const std::u16string text = Text();
        const int32_t n = int32_t(text.size());
        int32_t left = std::min(m_pos.Offset, n), right = left;
        const auto objectCode = [&](int32_t i) {
            return i < n && text[size_t(i)] >= 2 && text[size_t(i)] <= 8;
        };
        if (objectCode(left)) {
            // Before an object code the spaces, tabs and codes 15 to the left all go, and the
            // search does not run to the right.
            while (left > 0 && (IsSpacingSpace(text[size_t(left - 1)]) || text[size_t(left - 1)] == u'\t' ||
                                text[size_t(left - 1)] == 15))
                --left;
        } else {
            while (left > 0 && IsSpacingSpace(text[size_t(left - 1)]))
                --left;
            while (right < n && IsSpacingSpace(text[size_t(right)]))
                ++right;
            // Exactly two spaces after a sentence's closing sign are kept when the language allows
            // them; three or more are still reduced.
            if (m_options.TwoSentSpcs && right - left == 2 && left > 0 &&
                (text[size_t(left - 1)] == u'!' || text[size_t(left - 1)] == u'.' ||
                 text[size_t(left - 1)] == u'?'))
                return;
            // Decides whether one space of the run survives. With three spaces at 4 to 7 between
            // two words left becomes 5 and two are deleted; a single wanted space makes left equal
            // right, and nothing is done. Before a sign that takes no space the whole run goes.
            if (left < right) {
                const char16_t separator = UserTimeSeparator();
                const TSpacingAround atLeft = ClassifyAroundPosition(text, left, m_options, separator);
                if (atLeft.Before == TSpacingClass::NoSpaceBefore || atLeft.Before == TSpacingClass::Other ||
                    atLeft.Before == TSpacingClass::Spaced) {
                    const TSpacingAround atRight = ClassifyAroundPosition(text, right, m_options, separator);
                    if (atRight.After != TSpacingClass::Space &&
                        atRight.After != TSpacingClass::NoSpaceBefore)
                        ++left;
                }
            }
        }
        if (left < right) {
            BeginChange(left, right);
            // These offsets refer to the text before the deletion.
            m_report.RemovedStart = left;
            m_report.RemovedEnd = right;
            Delete(left, right);
        }
    }

    bool IsKnownAroundPunctuation(const std::u16string& text, int32_t signIndex) const
    {
        // The run around the sign bounded by spaces: an exception such as "etc." or "M.".
        int32_t start = signIndex, end = signIndex + 1;
        const int32_t n = int32_t(text.size());
        // A space, an object code or one of the break codes ends the run, so it is the whole
        // unbroken piece of text with the sign in it.
        const auto bound = [](char16_t c) {
            return IsSpacingSpace(c) || c == 2 || c == 3 || (c >= 6 && c <= 10) || c == 13;
        };
        while (start > 0 && !bound(text[size_t(start - 1)]))
            --start;
        while (end < n && !bound(text[size_t(end)]))
            ++end;
        std::u16string run = text.substr(size_t(start), size_t(end - start));
        if (run.empty())
            return false;
        if (IsSpelledCorrectly(run))
            return true;
        // Peels delimiters off one at a time, at the end first and then at the front, and asks the
        // exception list after each step: "etc.," is tried as it is and then as "etc.". It stops
        // when neither end is a delimiter or nothing is left, so it always ends.
        for (;;) {
            if (IsOtherException(run))
                return true;
            const std::u16string before = run;
            if (!run.empty() && model::IsWordDelimiter(run.back()))
                run.pop_back();
            else if (!run.empty() && model::IsWordDelimiter(run.front()))
                run.erase(0, 1);
            if (run == before || run.empty())
                return false;
        }
    }

    void MissingSpace()
    {
        const std::u16string text = Text();
        const int32_t pos = m_pos.Offset;
        if (pos <= 0 || pos > int32_t(text.size()))
            return;
        const char16_t sign = text[size_t(pos - 1)];
        // Just real punctuation goes on. The apostrophe belongs to words, and spaces and control
        // codes are not signs that could lack a space.
        if (!model::IsWordDelimiter(sign) || sign == u'\'' || IsSpacingSpace(sign) || sign < 0x20)
            return;
        const bool typing = m_mode & AutocorrectMode::Typing;
        const char16_t before = pos >= 2 ? text[size_t(pos - 2)] : 0;
        const char16_t after = pos < int32_t(text.size()) ? text[size_t(pos)] : 0;
        const char16_t separator = UserTimeSeparator();
        // A number such as "3,5" or a time written with the user's separator stays whole. While
        // typing, the digit before the sign is enough, because the next digit may not have been
        // typed yet.
        if (IsDigit(before) &&
            (IsNumberSign(sign) || sign == host::DecimalSeparator() || sign == separator) &&
            (IsDigit(after) || typing))
            return;
        // While typing, a sign after another sign ("?!", "...") or inside an address is left alone.
        if (typing && !(host::IsAlphaNumericChar(before) || m_options.IsClosingMark(before)))
            return;
        if (typing && TypedAddressBefore(text, pos))
            return;
        if (IsKnownAroundPunctuation(text, pos - 1))
            return;
        // Classifies the place before the sign; the place behind it is classified separately
        // below. Both are taken from the text before any insertion.
        const TSpacingAround left = ClassifyAroundPosition(text, pos - 1, m_options, separator);
        bool spaceBefore = SpaceWanted(left);
        if (sign == u'(' && spaceBefore && ParenthesizedSuffixFollows(text, pos))
            spaceBefore = false;
        const bool neither = left.AfterNeither;
        const TSpacingAround right = ClassifyAroundPosition(text, pos, m_options, separator);
        // While typing, the space after the sign is the user's next key: a sign typed before the
        // text that follows it (inside a paragraph) would otherwise end with two.
        const bool spaceAfter = !typing && host::IsAlphaNumericChar(after) && SpaceWanted(right);
        if (!spaceBefore && !spaceAfter)
            return;
        const bool opening = m_options.IsOpeningMark(sign);
        // The space behind the sign goes in first: it lies further right, so the offset pos - 1 of
        // the second insertion is still correct. Done the other way round, pos would point one
        // character too early.
        if (spaceAfter)
            Insert(pos, std::u16string(1, m_options.NonbrSpcs && opening ? char16_t(0x00A0) : u' '));
        // The no-break space is used here for signs that are classed as neither and do not open,
        // and above for the text side of an opening mark, so a line cannot end between sign and
        // text.
        if (spaceBefore)
            Insert(pos - 1,
                   std::u16string(1, m_options.NonbrSpcs && neither && !opening ? char16_t(0x00A0) : u' '));
        m_report.SpaceBefore = spaceBefore;
        m_report.SpaceAfter = spaceAfter;
    }

    bool ParenthesizedSuffixFollows(const std::u16string& text, int32_t pos) const
    {
        // "(s)", "(es)" in English, "(e)", "(s)" in French: no space before the bracket.
        const size_t close = text.find(u')', size_t(pos));
        if (close == std::u16string::npos)
            return false;
        const std::u16string inside = text.substr(size_t(pos), close - size_t(pos));
        if (m_options.LangId == 9)
            return inside == u"s" || inside == u"es";
        if (m_options.LangId == 12)
            return inside == u"e" || inside == u"s" || inside == u"es";
        return false;
    }

    static bool TypedAddressBefore(const std::u16string& text, int32_t pos)
    {
        // Takes the unbroken run up to the position, bounded by a space or control code, and tests
        // how it begins. A bracket typed in front of the address is part of the run, so the scheme
        // is then not recognized.
        int32_t start = pos;
        while (start > 0 && !IsSpacingSpace(text[size_t(start - 1)]) && text[size_t(start - 1)] >= 0x20)
            --start;
        return start < pos && HasScheme(std::u16string_view(text).substr(size_t(start), size_t(pos - start)));
    }

    void NoBreakSpace()
    {
        const std::u16string text = Text();
        const int32_t pos = m_pos.Offset;
        // The space before the position, or the one before the sign just typed.
        int32_t i = -1;
        // Two places are possible: the space was just typed, or a sign was typed right after it,
        // as in "mot !". A dash behind the space is excepted, so a line may still break before it.
        if (pos >= 1 && text[size_t(pos - 1)] == u' ')
            i = pos - 1;
        else if ((m_mode & AutocorrectMode::Typing) && pos >= 2 && text[size_t(pos - 2)] == u' ' &&
                 !IsDash(text[size_t(pos - 1)]))
            i = pos - 2;
        if (i < 0 || TypedAddressBefore(text, i))
            return;
        const char16_t before = i > 0 ? text[size_t(i - 1)] : 0;
        const char16_t after = i + 1 < int32_t(text.size()) ? text[size_t(i + 1)] : 0;
        // A space inside quotation marks, after « or before », becomes a no-break space. Brackets
        // are left out although they count as opening and closing marks.
        bool change = m_options.IsOpeningMark(before) && before != u'(' && before != u'[' && before != u'{';
        change =
            change || (m_options.IsClosingMark(after) && after != u')' && after != u']' && after != u'}');
        // For other signs the classification decides: the sign must be one that is separated from
        // the text before it and must not open anything. A following space or control code is
        // skipped.
        if (!change && model::IsWordDelimiter(after) && after >= 0x20 && !IsSpacingSpace(after)) {
            const TSpacingAround around = ClassifyAroundPosition(text, i + 1, m_options, UserTimeSeparator());
            const TSpacingAround atSpace = ClassifyAroundPosition(text, i, m_options, UserTimeSeparator());
            change = around.After != TSpacingClass::Space && around.AfterNeither &&
                     atSpace.Before != TSpacingClass::Space && !m_options.IsOpeningMark(after);
            // A straight quote does not show its direction, so it is worked out: before an opening
            // one the ordinary space must stay, or the line could not break there.
            if (change && (after == u'"' || after == u'\''))
                change = IsClosingStraightQuote(i + 1, text);
        }
        if (!change)
            return;
        // One character replaces one, so the position and the other offsets stay valid.
        Replace(i, i + 1, u"\u00A0");
    }

    // ---- rules 8, 9: ordinals and fractions

    void Ordinal()
    {
        const model::TDocSpan span = WordBeforeCaret();
        const std::u16string word = SpanText(span);
        int32_t suffixStart = 0, suffixLength = 0;
        if (word.empty() || !m_options.MatchOrdinal(word, suffixStart, suffixLength) || suffixLength <= 0)
            return;
        // Just the suffix is raised. For "21st" at offset 10 the suffix starts at 2 and is 2 long,
        // so the range is 12 to 14.
        const int32_t start = span.Position.Offset + suffixStart;
        if (IsSymbolFontAt(start))
            return;
        m_report.ExceptionWord = word;
        (void)ApplyCharFormat(start, start + suffixLength, Vertical(1));
    }

    void Fraction()
    {
        std::u16string word;
        model::TDocSpan span;
        {
            // With the slash no longer a delimiter "1/2" is found as a single word. The scope
            // closes right after the lookup, so the formatting below runs with the usual word
            // rules.
            TDelimiterScope slash(u'/', false);
            span = WordBeforeCaret();
            word = SpanText(span);
        }
        const auto digit19 = [](char16_t c) {
            return c >= u'1' && c <= u'9';
        };
        // Just one digit from 1 to 9 on each side: "3/4" passes, "1/10" and "0/5" do not. The word
        // must also end at the position or one character before it, so an older fraction further
        // left is not picked up.
        if (word.size() != 3 || span.Position.Offset + 3 < m_pos.Offset - 1 || !digit19(word[0]) ||
            word[1] != u'/' || !digit19(word[2]) || IsOtherException(word))
            return;
        m_report.ExceptionWord = word;
        // The digit before the slash is raised, the slash set in italics and the digit behind it
        // lowered. The text itself stays, so the three ranges cannot shift one another.
        const int32_t start = span.Position.Offset;
        (void)ApplyCharFormat(start, start + 1, Vertical(1));
        (void)ApplyCharFormat(start + 1, start + 2, Vertical(0, 1));
        (void)ApplyCharFormat(start + 2, start + 3, Vertical(2));
    }

    // ---- rule 10: web addresses

    void WebAddress()
    {
        const model::TDocSpan word = WordBeforeCaret();
        if (word.Length == 0)
            return;
        // The last word is just a part of the address; the model finds the whole of it around that
        // word. One that begins in another paragraph is not taken.
        const model::TDocSpan address = m_doc.GetWebAddressAt(word.Position);
        if (address.Length == 0 || address.Position.Paragraph != m_pos.Paragraph)
            return;
        const std::u16string text = SpanText(address);
        if (IsOtherException(text) || IsSymbolFontAt(address.Position.Offset))
            return;
        const int32_t start = address.Position.Offset, end = start + address.Length;
        model::TDocRange range;
        model::MakeRangeInParagraph(m_pos.Paragraph, start, end, range);
        // An address that is a hyperlink already must not be wrapped in a second one.
        if (editing::HyperlinkAtCaret(m_doc, &range) != nullptr)
            return;
        m_report.ExceptionWord = text;
        const std::u16string upper = UpperCased(text);
        bool prefix = upper.starts_with(u"WWW.");
        if (!prefix && !HasScheme(text) && text.find(u'@') == std::u16string::npos) {
            prefix = true;
            for (std::u16string_view start : {u"FTP.", u"HTTP.", u"HTTPS.", u"MAILTO.", u"FILE."})
                if (upper.starts_with(start))
                    prefix = false;
        }
        const std::u16string target = prefix ? u"http://" + text : text;
        // InsertHyperlink is given no range, so the address is selected for it and the selection
        // dropped afterwards.
        m_doc.Select().SetSelection(m_pos.Paragraph, start, m_pos.Paragraph, end, 1);
        m_doc.Select().Caret = At(end);
        editing::InsertHyperlink(m_doc, model::BuildHyperlinkInstruction(target, u"", nullptr), nullptr);
        m_doc.Select().ClearSelection(1);
        MarkChanged();
    }

    // ---- rule 11: automatic lists

    /// The paragraph starts with the same two characters again after a line break: a
    /// list typed by hand on one paragraph, which stays as it is.
    static bool HasRepeatedListStart(std::u16string_view text)
    {
        // The shortest case has six characters: a label and a space, one character of text, the
        // break, and the label and space again.
        if (text.size() <= 5)
            return false;
        for (size_t i = 0; i + 2 < text.size(); ++i) {
            const char16_t c = text[i];
            if ((c == 3 || c == 6 || c == 7 || c == 8 || c == 11) && text[i + 1] == text[0] &&
                text[i + 2] == text[1])
                return true;
        }
        return false;
    }

    /// A simple list of one level: a bullet, or a number in a format with its start value and
    /// its label text (U+0000 stands for the number).
    model::TAutoList* NewSimpleList(int32_t format, int32_t start, std::u16string_view levelText,
                                    bool bullets)
    {
        std::unique_ptr<model::TAutoList> gallery = editing::GalleryList(m_doc, bullets);
        // The gallery list is cloned, so the changes below touch the document's copy and not the
        // gallery entry, which is freed at the end. The caller has to expect null.
        model::TAutoList* list = gallery ? model::CloneAutoList(m_doc, *gallery) : model::NewAutoList(m_doc);
        if (!list)
            return nullptr;
        list->SimpleList = 1;
        model::TListLevel& level = list->Level(0);
        // Without a gallery list there are no indents to take over. The negative first-line indent
        // cancels the left one, so the label stands at the margin and the text hangs beside it.
        if (!gallery) {
            level.LevelParFormat.LeftIndent = 360;
            level.LevelParFormat.FirstIndent = -360;
        }
        // A bullet list cloned from the gallery keeps the gallery's own bullet; AutomaticList then
        // overrides it for dashes, ">" and symbol characters. Numbered lists take the typed
        // format, start and label in any case.
        if (!bullets || !gallery) {
            level.NumberFormat = format;
            level.StartValue = start;
            level.LevelText = std::u16string(levelText);
        }
        return list;
    }

    /// A list the typed number continues: one of the paragraphs above uses it, it is simple
    /// and no style names it, its format and label are the typed ones and the typed value
    /// is its next number.
    model::TAutoList* ListToContinue(const std::vector<int32_t>& formats, const std::vector<int32_t>& starts,
                                     std::u16string_view levelText, int32_t& format)
    {
        const int32_t first = m_doc.FirstParagraphOfStory(m_doc.StoryOfParagraph(m_pos.Paragraph));
        std::vector<model::TListHandle> seen;
        // Goes upwards, so the nearest fitting list wins, and stays within the same story. A list
        // already judged through another paragraph is not judged again.
        for (int32_t p = m_pos.Paragraph - 1; p >= first; --p) {
            const model::TListHandle handle = model::ListOf(m_doc.Paragraph(p)->Format());
            if (handle == model::TListHandle::None ||
                std::find(seen.begin(), seen.end(), handle) != seen.end())
                continue;
            seen.push_back(handle);
            model::TAutoList* list = model::TAutoList::FromHandle(handle);
            // A list that belongs to a style is left out, since joining it would tie typed text to
            // that style. Lists the document does not own and lists of several levels are passed
            // over as well.
            if (!list || !m_doc.OwnsList(handle) || !list->IsSimple() ||
                editing::ListUsedByStyle(m_doc, *list))
                continue;
            const model::TListLevel& level = list->Level(0);
            if (level.LevelText != levelText)
                continue;
            // Each paragraph of the list above this one has used up a number. With start value 1
            // and two such paragraphs the next number is 3, so a typed "3." joins the list and
            // "5." does not.
            int32_t used = 0;
            for (int32_t k = first; k < m_pos.Paragraph; ++k)
                used += model::ListOf(m_doc.Paragraph(k)->Format()) == handle ? 1 : 0;
            // The two vectors run in parallel: a typed label can be read in several ways, each
            // with its format and value. The sum is taken in 64 bits, so a large start value
            // cannot overflow.
            for (size_t i = 0; i < formats.size(); ++i)
                if (formats[i] == level.NumberFormat && int64_t(level.StartValue) + used == starts[i]) {
                    format = formats[i];
                    return list;
                }
        }
        return nullptr;
    }

    void AutomaticList()
    {
        const std::u16string full = Text();
        // The position must be right before the paragraph mark, so a paragraph split in the middle
        // or corrected from inside does not become a list.
        if (full.empty() || m_pos.Offset != int32_t(full.size()) - 1)
            return;
        // A paragraph that already has a list keeps it, and in a table no list is started.
        if (model::ListOf(m_doc.Paragraph(m_pos.Paragraph)->Format()) != model::TListHandle::None ||
            m_doc.IsInTable(m_pos.Paragraph))
            return;
        const std::u16string_view text = std::u16string_view(full).substr(0, full.size() - 1);
        if (text.size() < 3)
            return;
        model::TAutoList* list = nullptr;
        const char16_t first = text[0];
        const bool symbol = IsSymbolFontAt(0);
        if (symbol || first == u'*' || first == u'>' || first == 0x2022 || IsDash(first)) {
            // After the sign there must be one tab or space and then visible text. A line with
            // just a dash and spaces, or with two spaces after the sign, stays as it is.
            if ((text[1] != u'\t' && text[1] != u' ') || text[2] <= u' ' || HasRepeatedListStart(text))
                return;
            std::u16string bullet(1, first == u'*' ? char16_t(0x2022) : first);
            list = NewSimpleList(model::NumberFormat::Bullet, 1, bullet, true);
            if (!list)
                return;
            model::TListLevel& level = list->Level(0);
            if (symbol || IsDash(first)) {
                level.LevelText = std::u16string(1, first);
                // The character is a glyph code of its face, so the label needs that font too; in
                // another font the same code would show a different sign.
                if (symbol) {
                    model::ClearCharFormat(level.NumberCharFormat);
                    level.NumberCharFormat[model::CharAttr::Font] =
                        m_doc.Paragraph(m_pos.Paragraph)->CharAttrAt(model::CharAttr::Font, 0);
                }
            } else if (first == u'>') {
                // An arrow head: the Unicode character, since no symbol face of arrows is installed.
                level.LevelText = u"\u27A2";
            }
        } else {
            // The label is all that stands before the first tab or space: 1 to 12 characters, with
            // something behind the gap.
            const size_t gap = text.find_first_of(u"\t ");
            if (gap == std::u16string_view::npos || gap == 0 || gap > 12 || gap + 1 >= text.size())
                return;
            std::u16string levelText;
            std::vector<int32_t> formats, starts;
            if (!model::RecogniseTypedListNumber(text.substr(0, gap), levelText, formats, starts) ||
                formats.empty())
                return;
            int32_t format = 0;
            list = ListToContinue(formats, starts, levelText, format);
            if (!list) {
                // When the label can be read in several ways and no list above settles it, the
                // second reading is taken; the same index picks its start value.
                const size_t pick = formats.size() > 1 ? 1 : 0;
                list = NewSimpleList(formats[pick], starts[pick], levelText, false);
                if (!list)
                    return;
                // A list equal to one no style uses is that one.
                for (auto it = m_doc.Lists().rbegin(); it != m_doc.Lists().rend(); ++it) {
                    // The new list is among the document's lists already, hence the test that it
                    // is not compared with itself. The search runs from the newest to the oldest.
                    model::TAutoList* other = it->get();
                    if (other != list && other->SameLevels(*list, 0) &&
                        !editing::ListUsedByStyle(m_doc, *other)) {
                        list = other;
                        break;
                    }
                }
            }
        }
        BeginChange(0, 0);
        const int32_t before = Length();
        // ApplyList works at the caret, so the user's caret is kept, moved into this paragraph for
        // the call and put back below.
        const model::TDocPosition caret = m_doc.Select().Caret;
        m_doc.Select().ClearSelection(1);
        m_doc.Select().Caret = At(m_pos.Offset);
        editing::ApplyList(m_doc, *list);
        // Applying the list takes the typed label out of the text. If "1. " goes from "1. Milk",
        // the paragraph is 3 shorter and position 7 becomes 4.
        const int32_t removed = before - Length();
        m_pos.Offset = std::max(0, m_pos.Offset - removed);
        // Enter made the next paragraph: it goes on with the list.
        const int32_t next = m_pos.Paragraph + 1;
        // Just a following paragraph of the same story that has no list yet is taken in. It gets
        // the list and the two indents, and the rest of its format stays unset in the record and
        // so unchanged.
        if ((m_mode & AutocorrectMode::Typing) && next < m_doc.ParagraphCount() &&
            model::ListOf(m_doc.Paragraph(next)->Format()) == model::TListHandle::None &&
            m_doc.StoryOfParagraph(next) == m_doc.StoryOfParagraph(m_pos.Paragraph)) {
            const model::TParFormat& listed = m_doc.Paragraph(m_pos.Paragraph)->Format();
            model::TParFormat record;
            model::ClearParFormat(record);
            model::SetParAttr(record, model::ParAttr::List, int32_t(listed.List));
            record.FirstIndent = listed.FirstIndent;
            record.LeftIndent = listed.LeftIndent;
            model::TDocRange range;
            model::MakeRangeInParagraph(next, 0, m_doc.ParagraphLength(next), range);
            editing::FormatParagraphs(m_doc, nullptr, &range, record);
        }
        m_doc.Select().Caret = caret;
        // A caret in the corrected paragraph moves left with its text, but not before the start.
        // In the next paragraph, after Enter, its offset still holds.
        if (caret.Paragraph == m_pos.Paragraph)
            m_doc.Select().Caret.Offset = std::max(0, caret.Offset - removed);
        MarkChanged();
    }

    // ---- rule 15: tables typed as "|" and tabs

    void TypedTable()
    {
        const std::u16string full = Text();
        // The shortest table line is a sign, a tab and a sign, which with the paragraph mark makes
        // four characters. Tables are not nested this way.
        if (m_doc.IsInTable(m_pos.Paragraph) || full.size() <= 3 || (full[0] != u'+' && full[0] != u'|'))
            return;
        const std::u16string_view text = std::u16string_view(full).substr(0, full.size() - 1);
        // The tabs of each column, each group closed by "+" or "|".
        std::vector<int32_t> columns;
        // Each column is one or more tabs closed by "+" or "|"; anything else means this is not a
        // table line. A sign, two tabs, a sign, one tab and a sign give two columns, with 2 and 1
        // tabs.
        size_t i = 1;
        while (i < text.size()) {
            int32_t tabs = 0;
            while (i < text.size() && text[i] == u'\t')
                ++tabs, ++i;
            if (tabs == 0 || i >= text.size() || (text[i] != u'+' && text[i] != u'|'))
                return;
            ++i;
            // Columns beyond the 63rd are still checked for their form but not added to the table.
            if (columns.size() < 63)
                columns.push_back(tabs);
        }
        if (columns.empty())
            return;
        const model::TPar& par = *m_doc.Paragraph(m_pos.Paragraph);
        const model::TParFormat& format = par.Format();
        model::TabManager().PrepareParagraphTabs(par);
        // Copied out of the tab manager's shared scratch table, so later use of the manager cannot
        // change the stops while the edges are worked out.
        const model::TTabTable stops = model::TabManager().Scratch();
        const int32_t start = format.LeftIndent + format.FirstIndent;
        model::TTableRowRecord row = editing::DefaultTableRow(int32_t(columns.size()));
        row.PreferredWidth = 0;
        row.Left = start;
        row.Height = 0;
        row.Padding[1] = row.Padding[3] = 0;
        int32_t edge = start;
        for (size_t c = 0; c < columns.size(); ++c) {
            for (int32_t t = 0; t < columns[c]; ++t) {
                // Follows the tabs as they looked on the line, so the columns end where the typed
                // signs stood. Where the stops run out each further tab adds 180.
                const int32_t next = model::TabStopPosition(model::NextTabStop(stops, edge));
                edge = next == model::NoTabStopPosition ? edge + 180 : next;
            }
            row.Cells[c].Right = edge;
        }
        // The first gallery entry supplies height, padding, alignment, borders and shading. The
        // widths worked out above stay, as the cells' right edges are not copied.
        const std::vector<model::TTableRowRecord> gallery = model::LoadTableGallery(nullptr);
        if (!gallery.empty() && gallery.front().CellCount > 0) {
            const model::TTableRowRecord& model = gallery.front();
            row.Height = model.Height;
            std::copy(std::begin(model.Padding), std::end(model.Padding), std::begin(row.Padding));
            const size_t count = columns.size(), cells = size_t(model.CellCount);
            for (size_t c = 0; c < count; ++c) {
                // The outer columns take the outer cells, and the inner ones take the cell of the
                // same index up to the last but one. Five columns over three cells use cells 0, 1,
                // 1, 1, 2.
                size_t from = c == 0           ? 0
                              : c == count - 1 ? cells - 1
                                               : std::clamp<size_t>(c, 0, cells >= 2 ? cells - 2 : 0);
                from = std::min(from, cells - 1);
                const model::TTableCell& cell = model.Cells[from];
                std::copy(std::begin(cell.Padding), std::end(cell.Padding), std::begin(row.Cells[c].Padding));
                row.Cells[c].VerticalAlignment = cell.VerticalAlignment;
                std::copy(std::begin(cell.Borders), std::end(cell.Borders), std::begin(row.Cells[c].Borders));
                row.Cells[c].Shading = cell.Shading;
            }
        }
        BeginChange(0, int32_t(text.size()));
        // The line goes with its paragraph mark; the table takes its place.
        const int32_t paragraph = m_pos.Paragraph;
        // Where a next paragraph exists in the story, deleting up to its start takes the mark
        // along. The last paragraph of a story has no such neighbour, so just its text goes and
        // the mark stays.
        const bool last = paragraph + 1 >= m_doc.ParagraphCount() ||
                          m_doc.StoryOfParagraph(paragraph + 1) != m_doc.StoryOfParagraph(paragraph);
        if (last)
            editing::DeleteRange(m_doc, nullptr, At(0), 0, At(int32_t(text.size())));
        else {
            model::TDocPosition next;
            model::MakePosition(paragraph + 1, 0, next);
            editing::DeleteRange(m_doc, nullptr, At(0), 0, next);
        }
        // Marked now, because the line is gone already: if the insertion below fails, the run
        // still has to report a change.
        MarkChanged();
        m_doc.Select().ClearSelection(1);
        m_doc.Select().Caret = At(0);
        const std::vector<model::TTableRowRecord> records{row};
        if (!editing::InsertTable(m_doc, 1, int32_t(columns.size()), false, &records))
            return;
        // The indents and alignment of the typed line are taken off the cell paragraphs. The
        // line's indent is already in the row's left edge and would otherwise count twice.
        model::TParFormat flat;
        model::ClearParFormat(flat);
        model::SetParAttr(flat, model::ParAttr::FirstIndent, 0);
        model::SetParAttr(flat, model::ParAttr::LeftIndent, 0);
        model::SetParAttr(flat, model::ParAttr::RightIndent, 0);
        model::SetParAttr(flat, model::ParAttr::Alignment, 0);
        model::TDocRange table;
        model::MakeRange(paragraph, 0, paragraph + int32_t(columns.size()), 0, table);
        editing::FormatParagraphs(m_doc, nullptr, &table, flat);
        // Back to the start of what is now the table's first cell. The flag makes AutocorrectTyped
        // put the caret there instead of in the paragraph that Enter opened.
        m_pos = At(0);
        m_report.CaretAtParagraphStart = true;
        MarkChanged();
    }

    // ---- rule 16: three dashes make a horizontal rule

    void HorizontalRule()
    {
        const std::u16string full = Text();
        if (full.size() < 3)
            return;
        const std::u16string_view text = std::u16string_view(full).substr(0, full.size() - 1);
        // Three or more dashes and nothing else; the kinds may be mixed. One other character, even
        // a closing space, keeps the line as text.
        const bool three = text.size() >= 3 && IsDash(text[0]) && IsDash(text[1]) && IsDash(text[2]) &&
                           std::all_of(text.begin(), text.end(), IsDash);
        // "--" already became a dash while typing: a dash and a hyphen are what is left.
        const bool joined = text.size() == 2 && IsDash(text[0]) && IsDash(text[1]) && text[0] != u'-';
        if (!three && !joined)
            return;
        BeginChange(0, int32_t(text.size()));
        editing::DeleteRange(m_doc, nullptr, At(0), 0, At(int32_t(text.size())));
        m_pos = At(0);
        // The paste goes in at the caret, so the user's caret is set aside, moved to the emptied
        // paragraph and restored after it.
        const model::TDocPosition caret = m_doc.Select().Caret;
        m_doc.Select().ClearSelection(1);
        m_doc.Select().Caret = m_pos;
        editing::TPasteData data;
        data.Kind = editing::TPasteKind::RichText;
        data.Command = editing::PasteMode::Ordinary;
        // A standard rule across the text width, centred.
        data.Bytes =
            "{\\rtf1\\ansi{\\pict{\\*\\picprop{\\sp{\\sn fStandardHR}{\\sv 1}}{\\sp{\\sn pctHR}{\\sv 1000}}"
            "{\\sp{\\sn alignHR}{\\sv 1}}{\\sp{\\sn fHorizRule}{\\sv 1}}}}}";
        // These flags are shared with the other paste code. They are changed through a reference
        // for this one paste and must be put back, or later pastes would run with the flag still
        // set.
        uint32_t& flags = editing::PasteModeFlags();
        const uint32_t saved = flags;
        flags |= editing::PasteModeFlag::InsertMode;
        (void)editing::PasteData(m_doc, data);
        flags = saved;
        m_doc.Select().Caret = caret;
        MarkChanged();
    }

    // ---- rules 12 to 14: the language's own

    void LanguageSpecific(int32_t which)
    {
        const model::TDocSpan span = WordBeforeCaret();
        const std::u16string word = SpanText(span);
        const int32_t start = span.Position.Offset;
        if (m_options.SpecificIndex == 0 && which == 0) {
            // An address keeps its letters, since a ligature would change where it leads.
            if (word.empty() || m_doc.GetAddressAt(span.Position).Length > 0 || IsOtherException(word))
                return;
            const std::u16string ligatures = ApplyLigatures(m_options, word);
            if (ligatures != word)
                Replace(start, start + span.Length, ligatures);
        } else if (m_options.SpecificIndex == 0 && which == 1) {
            // Five to nine digits are grouped. Four-digit numbers, among them years, stay as
            // typed.
            if (word.size() <= 4 || !std::all_of(word.begin(), word.end(), IsDigit) || word.size() > 9 ||
                IsOtherException(word))
                return;
            m_report.ExceptionWord = word;
            std::u16string grouped;
            for (size_t i = 0; i < word.size(); ++i) {
                // A separator goes in where the number of remaining digits is a multiple of three:
                // for "1234567" before index 1 (6 left) and index 4 (3 left), which gives 1 234
                // 567 with no-break spaces.
                if (i > 0 && (word.size() - i) % 3 == 0)
                    grouped.push_back(0x00A0);
                grouped.push_back(word[i]);
            }
            Replace(start, start + span.Length, grouped);
        } else if (m_options.SpecificIndex == 1 && which == 0) {
            std::u16string number, suffix;
            bool roman = false;
            if (word.empty() || IsOtherException(word) || !ParseOrdinal(word, false, number, roman, suffix) ||
                (suffix != u"a" && suffix != u"o"))
                return;
            m_report.ExceptionWord = word;
            // The suffix is exactly one character here, so just the last one of the word is
            // replaced: "2o" becomes "2º" and "1a" becomes "1ª".
            Replace(start + span.Length - 1, start + span.Length, suffix == u"o" ? u"º" : u"ª");
        } else if (m_options.SpecificIndex == 1 && which == 1) {
            const std::u16string text = Text();
            const int32_t pos = m_pos.Offset;
            if (pos < 1 || (text[size_t(pos - 1)] != u'!' && text[size_t(pos - 1)] != u'?'))
                return;
            // The start of the paragraph counts as a space. A "?" there or after a space opens a
            // question and becomes "¿"; right after a word it closes one and stays.
            const char16_t before = pos >= 2 ? text[size_t(pos - 2)] : u' ';
            if (!(IsSpacingSpace(before) || (before >= 2 && before <= 9)))
                return;
            Replace(pos - 1, pos, text[size_t(pos - 1)] == u'!' ? u"¡" : u"¿");
        }
    }

    model::TDoc& m_doc;
    // The caller's own object: what the rules do to it is how AutocorrectAtCaret gives the
    // corrected position back.
    model::TDocPosition& m_pos;
    model::TLanguageId m_language;
    int32_t m_mode;
    // Must stay declared before the options, whose initializer calls it: members are initialized
    // in the order of their declaration.
    TAutocorrectEnvironment& m_env;
    TAutocorrectLangOptions& m_options;
    TAutocorrectReport& m_report;
    bool m_changed = false;
    // Mutable because Text() fills this cache from const methods; the paragraph number next to it
    // tells whether it is valid.
    mutable std::u16string m_text;
    mutable int32_t m_textParagraph = -1;
};

model::TLanguageId LanguageOfTyping(model::TDoc& doc, const model::TDocPosition& position)
{
    // A language set for the typing wins over that of the text. Otherwise the character before the
    // position decides, or the first one at the start of the paragraph.
    const int32_t language = doc.Select().TypingFormat[model::CharAttr::Language];
    if (language > 0 && language != model::Unset)
        return model::LanguageIdOf(uint32_t(language));
    return doc.LanguageAt(position.Paragraph, std::max(0, position.Offset - 1));
}

} // namespace

TAutocorrectEnvironment& AutocorrectEnvironment()
{
    return g_environment ? *g_environment : ProgramEnvironment();
}

void SetAutocorrectEnvironment(TAutocorrectEnvironment* environment)
{
    // Ownership stays with the caller: the object must live until another one or null is set. An
    // engine that is already running keeps the environment it started with.
    g_environment = environment;
}

void SaveAutocorrectLanguages(platform::TSettingsStorage& target)
{
    // Saves the program's own languages even while another environment is set, so options held by
    // a substitute are not written to the settings.
    ProgramEnvironment().Manager().SaveAll(target);
}

// Lets the model ask for sentence-end exceptions without depending on this module's option types.
model::TLanguageFacts& AutocorrectLanguageFacts()
{
    class TFacts final : public model::TLanguageFacts {
    public:
        bool IsAutocorrectException(model::TLanguageId language, std::u16string_view word) override
        {
            // Looks in the list for sentence capitals, not in the general one the other rules use.
            // The environment is asked on each call, so one set later is respected.
            return AutocorrectEnvironment().LangOptions(language).CapSentEx.Find(word) >= 0;
        }
    };
    static auto* facts = new TFacts;
    return *facts;
}

TAutocorrectReport& AutocorrectReport()
{
    // One report for the whole program. Engines hold a reference to it, so a nested or later run
    // writes over the same fields.
    static TAutocorrectReport report;
    return report;
}

std::map<std::pair<int32_t, std::u16string>, TRunDecision>& RunDecisions()
{
    // Keyed by language and the entry's "from" text. The decisions live in memory for the run of
    // the program; a replacement without an entry is applied.
    static std::map<std::pair<int32_t, std::u16string>, TRunDecision> decisions;
    return decisions;
}

std::array<TRunDecision, AutocorrectRuleCount>& RuleDecisions()
{
    // Indexed by rule number, with each element starting at the enum's zero value. Run skips a
    // rule just for Never.
    static std::array<TRunDecision, AutocorrectRuleCount> decisions{};
    return decisions;
}

// The two masks differ in bit 10 alone: web addresses are looked for when the typed character can
// end one. Both leave out bit 3, because AutocorrectTyped runs the sentence capital separately
// afterwards, and bit 5, so extra spaces are not removed while the user types.
uint32_t TypedRuleSet(char16_t typed)
{
    const bool wordEnd = typed == u'\t' || typed == 11 || typed == 12 || typed == 13 || typed == 15 ||
                         typed == u' ' || IsDash(typed);
    // The spacing rules 6 and 7 run while typing too, so that French signs get their
    // no-break spaces as they are typed.
    uint32_t rules = (wordEnd ? 0x1FF17u : 0x1FB17u) | RuleBit(TAutocorrectRule::MissingSpace) |
                     RuleBit(TAutocorrectRule::NoBreakSpace);
    // The mask covers bits 11, 15 and 16: automatic lists, typed tables and horizontal rules judge
    // a finished line, so they wait for Enter.
    if (typed != 13)
        rules &= ~0x18800u;
    return rules;
}

// The position goes in and comes back moved by the edits. Opening an edit action and setting the
// caret are left to the callers.
bool AutocorrectAtCaret(model::TDoc& doc, model::TDocPosition& position, uint32_t rules,
                        model::TLanguageId language, int32_t mode)
{
    TEngine engine(doc, position, language, mode);
    return engine.Run(rules);
}

// Expects the character to be in the document already, with the caret behind it. Gives true when
// the text was changed, and in that case has also set the caret.
bool AutocorrectTyped(model::TDoc& doc, char16_t typed)
{
    model::TDocPosition position = doc.Select().Caret;
    if (position.Paragraph < 0 || position.Paragraph >= doc.ParagraphCount())
        return false;
    // Enter: the rules look at the end of the paragraph it closed.
    const bool enter = typed == 13 && position.Offset == 0 && position.Paragraph > 0;
    // The new position is right before the closed paragraph's mark, which is where the list rule
    // demands it to be.
    if (enter)
        model::MakePosition(position.Paragraph - 1, doc.ParagraphLength(position.Paragraph - 1) - 1,
                            position);
    // Caret, paragraph count and typing format are taken before the first edit, since the rules
    // move all three.
    const model::TDocPosition caretBefore = doc.Select().Caret;
    const int32_t paragraphsBefore = doc.ParagraphCount();
    const uint32_t rules = TypedRuleSet(typed);
    const model::TCharFormat typingFormat = doc.Select().TypingFormat;
    const model::TLanguageId language = LanguageOfTyping(doc, position);
    bool changed = false;
    {
        editing::TEditActionScope action(doc, editing::TEditAction::AutocorrectTyped);
        // The word the sentence-start rule looks at again once the others have run.
        std::u16string text;
        {
            const model::TParText scratch(*doc.Paragraph(position.Paragraph));
            text.assign(scratch.Data(), size_t(doc.ParagraphLength(position.Paragraph)));
        }
        // Goes back over the signs and spaces before the position to the last character of the
        // word in front of them.
        int32_t back = std::min(position.Offset, int32_t(text.size()));
        while (back > 0 && model::IsWordDelimiter(text[size_t(back - 1)]))
            --back;
        // The start of the word is kept instead of its text, because the first run may replace the
        // word while its start usually stays. It is empty when just delimiters lie before the
        // position.
        std::optional<model::TDocPosition> wordStart;
        if (back > 0) {
            model::TDocPosition at;
            model::MakePosition(position.Paragraph, back - 1, at);
            const model::TDocSpan word = doc.GetWordAt(at);
            if (word.Length > 0)
                wordStart = word.Position;
        }
        int32_t addressStart = std::min(position.Offset, int32_t(text.size()));
        while (addressStart > 0 && !IsSpacingSpace(text[size_t(addressStart - 1)]))
            --addressStart;
        const bool typedAddress = HasScheme(
            std::u16string_view(text).substr(size_t(addressStart), size_t(position.Offset - addressStart)));

        changed = AutocorrectAtCaret(doc, position, rules, language, AutocorrectMode::Typing);
        // Text that is, or with "@" is becoming, an address gets no sentence capital. The others
        // run first, so the capital is judged on the corrected word.
        if (wordStart && !typedAddress && typed != u'@') {
            const model::TDocSpan word = doc.GetWordAt(*wordStart);
            if (word.Length > 0 && word.Position.Paragraph == position.Paragraph) {
                model::TDocPosition after;
                model::MakePosition(position.Paragraph, word.Position.Offset + word.Length + 1, after);
                // The word must be finished, with one character behind it inside the typed text.
                // For "hello " the place is 6 and the position 6, so it runs; for "hell" it would
                // be 5 against 4, so the rule waits. The call stands left of the "||", so it runs
                // even when something has changed already.
                if (after.Offset <= position.Offset)
                    changed = AutocorrectAtCaret(doc, after, RuleBit(TAutocorrectRule::SentenceCapital),
                                                 language, AutocorrectMode::Typing) ||
                              changed;
            }
        }
        if (changed) {
            // The edits set the typing format from the text they touched; putting it back lets the
            // user go on typing in the format chosen before.
            doc.Select().TypingFormat = typingFormat;
            model::TDocPosition caret = position;
            // After Enter a table or a rule may have added or removed paragraphs before the caret,
            // so its paragraph is shifted by the change in the count while its offset stays.
            if (AutocorrectReport().CaretAtParagraphStart)
                caret.Offset = 0;
            else if (enter)
                // Every change lies before the caret: it keeps its place in the text.
                model::MakePosition(caretBefore.Paragraph + doc.ParagraphCount() - paragraphsBefore,
                                    caretBefore.Offset, caret);
            // Otherwise the caret stays after the typed character: the corrected position is
            // already past it (a line or page break included).
            doc.CurrentPostActions().Caret = caret;
            // Set in two places: here for the code that follows, and above in the action's record
            // of what to restore after it.
            doc.Select().Caret = caret;
        }
    }
    return changed;
}

bool AutocorrectAt(model::TDoc& doc, const model::TDocPosition& position, TAutocorrectRule rule)
{
    if (position.Paragraph < 0 || position.Paragraph >= doc.ParagraphCount())
        return false;
    // A working copy, as the engine moves the position it is given while the caller's is const.
    model::TDocPosition at = position;
    TAutocorrectReport& report = AutocorrectReport();
    bool changed = false;
    {
        editing::TEditActionScope action(doc, editing::TEditAction::AutocorrectAt);
        // The language comes from the text at the position, not from the typing format, since
        // nothing is being typed. The mode also keeps the rules from testing or clearing Caps
        // Lock.
        changed = AutocorrectAtCaret(doc, at, RuleBit(rule), doc.LanguageAt(at.Paragraph, at.Offset),
                                     AutocorrectMode::AtPosition);
        // Without a change the caret stays where the user had it; the call then leaves just the
        // report behind.
        if (changed) {
            doc.CurrentPostActions().Caret = at;
            doc.Select().Caret = at;
        }
    }
    (void)report;
    return changed;
}

} // namespace language
