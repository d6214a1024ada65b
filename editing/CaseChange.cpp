// The case change: each range is rebuilt as a run with its characters
// converted and put back in place of the old text, so that formatting codes,
// fields and objects come back exactly where they were.

#include "editing/CaseChange.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/EditingServices.h"
#include "editing/Insertion.h"
#include "editing/Services.h"
#include "host/base/TMemory.h"
#include "host/locale/CaseMap.h"
#include "host/locale/Language.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/Languages.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/Words.h"

#include <algorithm>
#include <vector>

namespace editing {

using namespace model;

namespace case_detail {

// Compares a character with its own uppercase form, so digits, spaces and punctuation count as not
// lower. A word such as A4 therefore has no lowercase letter.
bool IsLowerCase(char16_t c)
{
    return host::ToUpperChar(c) != c;
}

/// What the conversion of one paragraph's part follows: the sentence and the
/// word around the position, and the language in effect.
struct TCaseState {
    // Aggregate initialisation sets only the document and the mode, so the caller must fill the
    // paragraph, range, text and language before the first conversion. Positions must then be
    // passed in ascending order, because the cached sentence and word are looked up again only
    // once their end is reached.
    TDoc& Doc;
    CaseMode Mode;
    uint32_t SourceLayout = 0;
    uint32_t TargetLayout = 0;
    int32_t Paragraph = 0;
    int32_t RangeStart = 0;
    // Exclusive, one past the last position to convert.
    int32_t RangeEnd = 0;
    int32_t LastPosition = 0;
    // A snapshot of the whole paragraph before conversion, indexed by position. Decisions about a
    // word or sentence thus rest on its original letters, not on those already converted.
    std::u16string Text;
    model::TLanguageId Language{};

    int32_t SentenceStart = 0;
    // An end of -1 makes the first position trigger a lookup; the word's end starts the same way.
    int32_t SentenceEnd = -1;
    int32_t SentenceDelimiters = 0;
    bool SentenceNoLower = false;
    bool SentenceFirstDone = false;

    int32_t WordStart = 0;
    int32_t WordEnd = -1;
    bool WordNoLower = false;
    bool WordFirstDone = false;

    void UpdateSentence(int32_t i)
    {
        if (i < SentenceEnd || i >= LastPosition)
            return;
        TDocPosition at;
        MakePosition(Paragraph, i, at);
        TDocRange sentence;
        Doc.GetSentenceAt(at, sentence);
        // The sentence is clipped to the range, so the first letter selected counts as a sentence
        // start. With offsets 6 to 11 selected in "hello world", the start becomes 6 and the w is
        // capitalised.
        SentenceStart = std::max(sentence.Start.Offset, RangeStart);
        SentenceEnd = std::min(sentence.End.Offset, RangeEnd);
        // The end must lie past the current position, or the same sentence would be looked up
        // again for every character.
        if (SentenceEnd <= i)
            SentenceEnd = i + 1;
        // Leading delimiters, such as an opening quote, are counted so that the capital falls on
        // the first character after them, and so that the test for lowercase letters starts there
        // too.
        SentenceDelimiters = 0;
        for (int32_t k = SentenceStart;
             k < SentenceEnd && k < LastPosition && IsWordDelimiter(Text[size_t(k)]); ++k)
            ++SentenceDelimiters;
        SentenceFirstDone = false;
        SentenceNoLower = true;
        for (int32_t k = SentenceStart + SentenceDelimiters; k < SentenceEnd; ++k)
            if (IsLowerCase(Text[size_t(k)]))
                SentenceNoLower = false;
    }

    void UpdateWord(int32_t i)
    {
        if (i < WordEnd || i >= LastPosition)
            return;
        TDocPosition at;
        MakePosition(Paragraph, i, at);
        // The apostrophe setting outlives this call, so its present value is read first and put
        // back right after the lookup. In a language with elision, "l'avion" is split at the
        // apostrophe and avion starts a word of its own.
        const bool apostrophes = IsWordDelimiter(u'\'');
        const bool elision = host::IsElisionLanguage(uint16_t(model::Raw(Language)));
        if (elision)
            SetApostrophesAsDelimiters(true);
        const TDocSpan word = Doc.GetWordAt(at);
        if (elision)
            SetApostrophesAsDelimiters(apostrophes);
        // Unlike the sentence, the word is not clipped to the range: its start may lie before the
        // first position converted, and its letters outside the range still count in the lowercase
        // test.
        WordStart = word.Position.Offset;
        WordEnd = std::max(word.Position.Offset + word.Length, i + 1);
        WordFirstDone = false;
        WordNoLower = true;
        for (int32_t k = WordStart; k < word.Position.Offset + word.Length; ++k)
            if (IsLowerCase(Text[size_t(k)]))
                WordNoLower = false;
    }

    char16_t Convert(char16_t c, int32_t i)
    {
        switch (Mode) {
        case CaseMode::Layout:
            return GetLayoutManager().TranslateChar(c, SourceLayout, TargetLayout);
        case CaseMode::Upper:
            return host::ToUpperChar(c);
        case CaseMode::Lower:
            return host::ToLowerChar(c);
        case CaseMode::Invert:
            // A character equal to its lowercase form is either lowercase or has no case; raising
            // it inverts the first and leaves the second alone.
            return host::ToLowerChar(c) == c ? host::ToUpperChar(c) : host::ToLowerChar(c);
        case CaseMode::Sentence: {
            UpdateSentence(i);
            const int32_t first = SentenceStart + SentenceDelimiters;
            // The search for the capital goes on past characters that are neither letters nor
            // digits. A digit also ends it, so a sentence starting with 3 gets no capital on the
            // letters that follow.
            if (i == first || (i > first && !SentenceFirstDone)) {
                if (host::IsAlphaNumericChar(c)) {
                    SentenceFirstDone = true;
                    return host::ToUpperChar(c);
                }
                return c;
            }
            UpdateWord(i);
            // A sentence wholly in capitals says nothing about names or acronyms, so everything
            // after its first letter is lowered: "IL VIT" becomes "Il vit".
            if (SentenceNoLower)
                return host::ToLowerChar(c);
            // In a mixed sentence, a word's initial and words without lowercase letters stay as
            // typed. Thus "il voit PAul et ABC" becomes "Il voit Paul et ABC".
            if (i <= WordStart || WordNoLower)
                return c;
            return host::ToLowerChar(c);
        }
        case CaseMode::Words: {
            UpdateSentence(i);
            UpdateWord(i);
            // A word in capitals is kept only when its sentence has lowercase letters elsewhere:
            // "le CHAT noir" gives "Le CHAT Noir", whereas "LE CHAT" gives "Le Chat".
            if (WordNoLower && !SentenceNoLower)
                return c;
            // When the range begins inside a word, the first letter or digit met there takes the
            // capital: from offset 3 of "bonjour", the j becomes J.
            if (i == WordStart || (i > WordStart && !WordFirstDone)) {
                if (host::IsAlphaNumericChar(c)) {
                    WordFirstDone = true;
                    return host::ToUpperChar(c);
                }
                return c;
            }
            return host::ToLowerChar(c);
        }
        default:
            return c;
        }
    }
};

} // namespace case_detail

/// Appends to the run the paragraph's elements from the first to the last
/// position (and the object codes right after), converted; true when a
/// character changed.
static bool ConvertParagraphCase(TDoc& doc, int32_t paragraph, int32_t first, int32_t last, CaseMode mode,
                                 uint32_t source, uint32_t target, host::TMemory& run)
{
    TPar& par = *doc.Paragraph(paragraph);
    const uint8_t* bytes = par.Content().Data();
    const size_t size = par.Content().Size();
    const size_t from = par.StreamOffsetOf(first);
    size_t to = par.StreamOffsetAfter(last);
    // The object codes right after the last character go with it.
    for (TContentCursor after(bytes, to, size); after.Peek().IsObject();)
        to = after.Next().End();

    // The codes before the first position are not copied, so the format they add up to is rebuilt
    // and written at the head of the run. The same format supplies the starting language.
    TCharFormat format;
    DefaultCharFormat(format);
    ApplyAttributeCodes(format, bytes, from);
    AppendCharFormatCodes(run, format, nullptr);

    case_detail::TCaseState state{doc, mode};
    state.SourceLayout = source;
    state.TargetLayout = target;
    state.Paragraph = paragraph;
    state.RangeStart = first;
    state.RangeEnd = last + 1;
    state.LastPosition = par.Length() - 1;
    {
        const TParText text(par);
        state.Text.assign(text.Data(), size_t(par.Length()));
    }
    state.Language = LanguageIdOf(uint32_t(format[CharAttr::Language]));

    // The run may already hold earlier paragraphs, so the walk starts where this copy begins. Only
    // the copy is altered; the paragraph stays intact for the sentence and word lookups.
    const size_t base = run.Size();
    run.Append(bytes + from, to - from);
    bool changed = false;
    int32_t position = first;
    size_t at = base;
    while (at < run.Size()) {
        uint8_t* element = run.Data() + at;
        if (IsCodeAt(element)) {
            const uint8_t type = CodeTypeAt(element);
            if (mode != CaseMode::Layout) {
                if (type == CharAttr::Language)
                    state.Language = LanguageIdOf(uint32_t(CodeValueAt(element)));
                // Codes that occupy a position must advance the counter, or later characters would
                // be matched with the wrong offsets in the snapshot. Layout conversion uses
                // neither the position nor the language, so it skips both updates.
                if (CodeTakesPosition(type))
                    ++position;
            }
            at += CodeBytes;
            continue;
        }
        const char16_t c = ReadWord(element);
        const char16_t converted = state.Convert(c, position);
        // Results of 0 and 1 are discarded and the original character stays. Others are written
        // low byte first over the same two bytes, so é (E9 00) becomes É (C9 00) and the run keeps
        // its size.
        if (converted != c && converted > 1) {
            element[0] = uint8_t(converted & 0xFF);
            element[1] = uint8_t(converted >> 8);
            changed = true;
        }
        ++position;
        at += CharBytes;
    }
    return changed;
}

/// The end of a range moved back off paragraph marks.
static void TrimRangeEnd(TDoc& doc, TDocRange& range)
{
    // Repeats until the end rests on a position inside a paragraph or meets the start. From offset
    // 0 of paragraph 2, with paragraph 1 of length 6, the end moves to offset 6 of paragraph 1,
    // then to 5. The range can end up empty, which the caller tests.
    while (ComparePositions(range.Start, range.End) < 0) {
        if (range.End.Offset >= doc.ParagraphLength(range.End.Paragraph)) {
            --range.End.Offset;
        } else if (range.End.Offset == 0 && range.End.Paragraph > 0) {
            const int32_t previous = range.End.Paragraph - 1;
            MakePosition(previous, doc.ParagraphLength(previous), range.End);
        } else {
            break;
        }
    }
}

/// Converts one range in place; nothing when no character changes.
static void ConvertRange(TDoc& doc, const TDocRange& range, CaseMode mode, uint32_t source, uint32_t target)
{
    host::TMemory run;
    bool changed = false;
    const int32_t firstPar = range.Start.Paragraph;
    const int32_t lastPar = range.End.Paragraph;
    if (firstPar == lastPar) {
        changed = ConvertParagraphCase(doc, firstPar, range.Start.Offset, range.End.Offset - 1, mode, source,
                                       target, run);
    } else {
        for (int32_t p = firstPar; p <= lastPar; ++p) {
            const int32_t first = p == firstPar ? range.Start.Offset : 0;
            // A run carries each paragraph's own end before its mark.
            const int32_t last = p == lastPar ? range.End.Offset - 1 : doc.ParagraphLength(p) - 1;
            // The call stands before the "or" so that it always runs; the other way round,
            // paragraphs after the first change would be missing from the run.
            if (last >= first)
                changed = ConvertParagraphCase(doc, p, first, last, mode, source, target, run) || changed;
            if (p < lastPar)
                AppendParagraphEnd(run, doc.Paragraph(p)->Format());
        }
    }
    if (!changed)
        return;
    // The flag must be set before the replacement and lasts until the function returns. The count
    // passed on equals the paragraph ends appended: a range over paragraphs 4 to 6 has two.
    TStateFlagScope fields(doc, TStateFlag::NoFieldCodeLifting);
    ReplaceRange(doc, range.Start, range.End,
                 DeleteFlag::KeepObjects | DeleteFlag::KeepOwnFormat | DeleteFlag::NoNoteCleanup,
                 lastPar - firstPar, run);
}

// Turns the word's start and length into a range with an exclusive end, using the delimiters in
// force without the elision adjustment made during conversion.
static TDocRange WordRangeAt(TDoc& doc, const TDocPosition& at)
{
    const TDocSpan word = doc.GetWordAt(at);
    TDocRange range;
    MakeRangeInParagraph(at.Paragraph, word.Position.Offset, word.Position.Offset + word.Length, range);
    return range;
}

void ChangeCase(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* explicitRange,
                const TLayoutChoice& choice, uint32_t flags, CaseMode mode)
{
    // Both stay 0 for the modes other than Layout, which do not read them.
    uint32_t source = 0;
    uint32_t target = 0;
    if (mode == CaseMode::Layout) {
        TLayoutManager& layouts = GetLayoutManager();
        layouts.Refresh();
        if (layouts.Count() < 2) {
            Services().Messages().ShowInformation(u"Cette action (\"la conversion entre configurations "
                                                  u"clavier\") n'est possible que si au moins "
                                                  u"deux configurations clavier sont installées.");
            return;
        }
        int32_t from = layouts.CurrentIndex();
        if (choice.Kind == 2) {
            from = choice.Source;
        } else if (choice.Kind == 1) {
            const TLanguageId language =
                LanguageIdOf(uint32_t(doc.Select().CurrentCharFormat[CharAttr::Language]));
            if (language != UnsetLanguage)
                from = layouts.IndexOfLanguage(language);
        }
        // Brings the index into bounds, whatever the choice or the language lookup gave. The
        // default target is the preceding layout, wrapping round: with three layouts, 0 leads to 2
        // and 2 leads to 1.
        from = std::clamp(from, 0, layouts.Count() - 1);
        int32_t to = choice.Kind == 2 ? choice.Target : (from == 0 ? layouts.Count() - 1 : from - 1);
        if (choice.Kind == 1 && !Services().LayoutDialog().ChooseLayouts(doc, from, to))
            return;
        // The target from the caller and both indices from the dialog have not been checked yet,
        // so they are tested before their handles are fetched.
        if (from < 0 || from >= layouts.Count() || to < 0 || to >= layouts.Count())
            return;
        source = layouts.Handle(from);
        target = layouts.Handle(to);
    }

    // Ranges are copied before any edit, so the loop does not walk the live selection while the
    // text is being replaced. An explicit range comes first, then a non-empty fragment or
    // selection, then the sentence or word at the caret.
    std::vector<TDocRange> ranges;
    if (explicitRange) {
        ranges.push_back(*explicitRange);
    } else {
        const TCompoundFragment& selection = fragment ? *fragment : doc.Select().Ranges();
        if (!IsFragmentEmpty(&selection)) {
            for (int32_t i = 0; i < selection.GetCount(); ++i)
                ranges.push_back(selection.GetRange(i));
        } else if (mode == CaseMode::Sentence) {
            TDocRange sentence;
            doc.GetSentenceAt(doc.Select().Caret, sentence);
            ranges.push_back(sentence);
        } else {
            ranges.push_back(WordRangeAt(doc, doc.Select().Caret));
        }
    }
    const TDocPosition caret = doc.Select().Caret;
    // The selection must be cloned before the first replacement, as it is assigned back at the
    // end.
    const TFragmentPtr before = CloneFragment(doc.Select().Ranges());

    const bool formatWithoutSelection =
        (Services().Options().EditingBits() & EditingBit::FormatWithoutSelection) != 0;
    for (TDocRange range : ranges) {
        if (formatWithoutSelection && ComparePositions(range.Start, range.End) >= 0) {
            if (mode == CaseMode::Sentence) {
                TDocPosition at = caret;
                // Looks one position back, so a caret at offset 12 takes the sentence containing
                // 11; at offset 0 it stays there.
                at.Offset = std::max(0, at.Offset - 1);
                doc.GetSentenceAt(at, range);
            } else if (const TDocRange word = WordRangeAt(doc, caret);
                       ComparePositions(word.Start, word.End) < 0) {
                range = word;
                // Clears the flag for the whole command, so the earlier selection is not assigned
                // back at the end.
                flags &= ~CaseKeepsSelection;
            }
        }
        TrimRangeEnd(doc, range);
        if (ComparePositions(range.Start, range.End) < 0)
            ConvertRange(doc, range, mode, source, target);
        if (mode == CaseMode::Layout) {
            TCharFormat language;
            ClearCharFormat(language);
            // The low 16 bits of a keyboard layout handle hold its language identifier: 0x040C040C
            // gives 0x040C, French. The text is marked with that language even when no character
            // changed.
            language[CharAttr::Language] = int32_t(target & 0xFFFF);
            if (ComparePositions(range.Start, range.End) < 0)
                FormatCharacters(doc, *AcquireFragmentOfRange(range), language);
            GetLayoutManager().Activate(target);
        }
    }

    // The caret is restored both in the selection and in the pending post actions, whereas the
    // selected ranges are restored only if the flag is still set.
    doc.Select().Caret = caret;
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = caret;
    if (flags & CaseKeepsSelection)
        post.Selection->Assign(*before);
}

void actions::ChangeCase(TDoc& doc, CaseMode mode, const TLayoutChoice& choice, bool keepSelection,
                         const TDocRange* range)
{
    // The scope must open before the conversion so that the edits fall within one action. The call
    // below is qualified because the plain name would find this function first.
    TEditActionScope action(doc, TEditAction::ChangeCase, uint8_t(mode));
    editing::ChangeCase(doc, nullptr, range, choice, keepSelection ? CaseKeepsSelection : 0, mode);
}

} // namespace editing
