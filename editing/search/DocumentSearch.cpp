/*
 * Finds text or formats in a document, then selects, replaces or reformats the occurrences.
 * Prepare compiles the settings, and the searches do nothing until it has succeeded. They read the
 * document through TDocSearchText, whose cached paragraph goes stale with an edit and must be
 * forgotten before the next search. Replacing runs inside an undo operation and carries the
 * remaining positions along, with places after a paragraph mark written as the start of the next
 * paragraph. A map shared by all searches keeps, by document, where a run began, so that the caret
 * can return there.
 */
#include "editing/search/DocumentSearch.h"

#include "editing/EditActions.h"
#include "editing/Insertion.h"
#include "editing/EditingServices.h"
#include "editing/Formatting.h"
#include "editing/Services.h"
#include "editing/Statistics.h"
#include "editing/Undo.h"
#include "editing/sections/Sections.h"
#include "layout/Caret.h"
#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocTypes.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "model/TStyle.h"

#include <algorithm>
#include <map>

namespace editing::search {

using model::TDoc;
using model::TDocPosition;

const char16_t* const NotFoundMessage =
    u"Corvalen n'a trouvé aucune (autre) occurrence de l'élément recherché.";
// The %d in this message and the next two is filled in by WithNumber.
const char16_t* const ReplacedMessage = u"Recherche terminée. %d remplacement(s) effectué(s).";
const char16_t* const SelectedMessage =
    u"Recherche terminée. Corvalen a trouvé et sélectionné %d occurrence(s).";
const char16_t* const TooManySelectedMessage =
    u"Corvalen a trouvé trop d'éléments. Ils ne peuvent pas tous être sélectionnés ensemble.\rSeuls les %d "
    u"premiers éléments ont été effectivement sélectionnés.";

namespace {

const char16_t* const ProgressMessage = u"Recherche en cours... Appuyez sur Ech pour annuler.";
const char16_t* const BadFindMessage = u"Le schéma de recherche n'est pas valide.";
const char16_t* const BadReplaceMessage = u"Le schéma de remplacement n'est pas valide.";
const char16_t* const EmptyFindMessage = u"Veuillez préciser le texte à rechercher, s'il vous plaît.";
const char16_t* const NoteEndMessage =
    u"Désolé, mais cette action n'est pas possible quand la sélection comprend la "
    u"dernière marque de paragraphe d'une note de bas de page ou de fin.";
const char16_t* const LastMarkMessage =
    u"Désolé, mais les marques de paragraphe incluses dans la sélection ne peuvent pas être remplacées.";

TSearchPosition FromDoc(const TDocPosition& p)
{
    return {p.Paragraph, p.Offset};
}

TDocPosition ToDoc(const TSearchPosition& p)
{
    TDocPosition out;
    model::MakePosition(p.Paragraph, p.Offset, out);
    return out;
}

/// A position at the end of a paragraph, after its mark, written as the start of the next one.
TSearchPosition AfterMark(const TDoc& doc, TSearchPosition p)
{
    // A paragraph's length counts its mark. In a paragraph of length 5, {2, 5} becomes {3, 0}. The
    // last paragraph of the document has no successor, so its end stays as it is.
    if (p.Paragraph + 1 < doc.ParagraphCount() && p.Offset >= doc.ParagraphLength(p.Paragraph))
        p = {p.Paragraph + 1, 0};
    return p;
}

/// The last place of the caret in a scope: before the final paragraph mark.
TSearchPosition LastCaretPlace(const TSearchSpan& scope)
{
    // The lower bound of zero covers a scope that ends at the start of a paragraph.
    return {scope.End.Paragraph, std::max(0, scope.End.Offset - 1)};
}

/// Where a position lands once the span `from` became one ending at `newEnd` (both after marks
/// written as starts of paragraphs).
TSearchPosition Shifted(const TSearchPosition& p, const TSearchSpan& from, const TSearchPosition& newEnd)
{
    // Positions inside the span are returned unchanged too, so a caller that wants them elsewhere
    // must handle them first. With a span ending at {2, 3} and a new end of {3, 2}, {2, 10}
    // becomes {3, 9} and {5, 1} becomes {6, 1}.
    if (p < from.End)
        return p;
    if (p.Paragraph == from.End.Paragraph)
        return {newEnd.Paragraph, newEnd.Offset + p.Offset - from.End.Offset};
    return {p.Paragraph + newEnd.Paragraph - from.End.Paragraph, p.Offset};
}

/// The origins of the runs of searches under way, by document (its construction number).
std::map<uint32_t, TSearchPosition>& FindOrigins()
{
    // An entry stays until ResetFindOrigin or ResetAllFindOrigins removes it. The key is a number,
    // so no pointer to a closed document is kept.
    static std::map<uint32_t, TSearchPosition> origins;
    return origins;
}

/// Content inserted at a position: where it ends, from the paragraph count and the length of the
/// text that followed the position.
struct TInsertionWatch {
    // Must be built before the insertion, since it records the old counts. In a paragraph of
    // length 10, an insertion at offset 6 leaves a tail of 4.
    TInsertionWatch(TDoc& doc, const TSearchPosition& at)
        : Doc(doc), At(AfterMark(doc, at)), Count(doc.ParagraphCount()),
          Tail(doc.ParagraphLength(At.Paragraph) - At.Offset)
    {
    }
    // Valid after the insertion and before any other edit. If text with one mark and two
    // characters behind it went in at {4, 6} with a tail of 4, the count grew by one, paragraph 5
    // has length 6, and the end is {5, 2}.
    TSearchPosition End() const
    {
        const int32_t paragraph = At.Paragraph + Doc.ParagraphCount() - Count;
        return {paragraph, Doc.ParagraphLength(paragraph) - Tail};
    }
    // The order of the members matters: Tail is computed from At, and members are initialised in
    // the order of their declaration.
    TDoc& Doc;
    TSearchPosition At;
    int32_t Count;
    int32_t Tail;
};

/// A copy of the text of a span inside one paragraph as a run, with its character formats; objects
/// (fields, pictures) stay behind.
bool RunOfSpan(TDoc& doc, const TSearchSpan& span, host::TMemory& run)
{
    // False tells ReplaceText to insert the span as plain text instead, so nothing may have been
    // written to the run by then.
    if (span.Start.Paragraph != span.End.Paragraph || !(span.Start < span.End))
        return false;
    const model::TPar& par = *doc.Paragraph(span.Start.Paragraph);
    if (span.End.Offset >= par.Length())
        return false; // the end mark goes as text
    // The codes that set the format of the first character may lie before the span, so the run
    // opens with that format written out.
    model::TCharFormat format;
    par.CharFormatAt(span.Start.Offset, format);
    model::AppendCharFormatCodes(run, format, nullptr);
    // The content stream mixes characters with codes, so character offsets have to be turned into
    // stream offsets before walking it.
    const size_t from = par.StreamOffsetOf(span.Start.Offset);
    const size_t to = par.StreamOffsetOf(span.End.Offset);
    for (const model::TContentItem& item : model::TContentCursor(par.Content().Data(), from, to)) {
        if (item.IsText()) {
            for (size_t i = 0; i < item.CharCount(); ++i)
                run.AppendU16(item.CharAt(i));
        } else if (item.IsAttribute() || item.Kind == model::TContentKind::Special) {
            model::AppendRunCode(run, item.Type, item.Value);
        }
    }
    return true;
}

} // namespace

// Replaces the first %d alone, and returns a message without one unchanged.
std::u16string WithNumber(std::u16string_view message, int32_t number)
{
    std::u16string out(message);
    const size_t at = out.find(u"%d");
    if (at != std::u16string::npos) {
        // The digits and a minus sign are ASCII, so each char can be widened to UTF-16 by itself.
        const std::string digits = std::to_string(number);
        out.replace(at, 2, std::u16string(digits.begin(), digits.end()));
    }
    return out;
}

// ---- the document as text

int32_t TDocSearchText::ParagraphCount()
{
    return m_doc.ParagraphCount();
}

// The view points into m_text and holds until another paragraph is read. An edit to the cached
// paragraph is not noticed here, which is why the replace loops call Forget after each Execute.
std::u16string_view TDocSearchText::Paragraph(int32_t paragraph)
{
    if (paragraph != m_cached) {
        const model::TPar& par = *m_doc.Paragraph(paragraph);
        const model::TParText text(par);
        m_text.assign(text.Data(), size_t(par.Length()));
        m_cached = paragraph;
    }
    return m_text;
}

int32_t TDocSearchText::StoryOf(int32_t paragraph)
{
    return int32_t(m_doc.StoryOfParagraph(paragraph));
}

int32_t TDocSearchText::LastOfStory(int32_t paragraph)
{
    return m_doc.LastParagraphOfStory(m_doc.StoryOfParagraph(paragraph));
}

bool TDocSearchText::InTable(int32_t paragraph)
{
    return m_doc.IsInTable(paragraph);
}

// The offset is ignored and the story alone decides. The answer therefore does not tell whether a
// note mark stands at that place.
bool TDocSearchText::IsFootnoteMark(int32_t paragraph, int32_t)
{
    return m_doc.StoryOfParagraph(paragraph) != model::TStory::Endnotes;
}

// A new format has to start with its attributes unset, so that it counts as empty and tests
// nothing.
TFindFormat::TFindFormat()
{
    Clear();
}

void TFindFormat::Clear()
{
    model::ClearCharFormat(Char);
    model::ClearParFormat(Par);
    Style.clear();
}

bool TFindFormat::IsEmpty() const
{
    return model::IsCharFormatClear(Char) && model::IsParFormatClear(Par) && Style.empty();
}

bool SameFindFormat(const TFindFormat& a, const TFindFormat& b)
{
    return model::SameCharFormat(a.Char, b.Char) && model::SameParFormat(a.Par, b.Par) && a.Style == b.Style;
}

// A style counts as paragraph formatting because SetFormats turns it into a paragraph attribute.
bool TFindFormat::SearchesParagraphs() const
{
    return !model::IsParFormatClear(Par) || !Style.empty();
}

void TDocSearchText::SetFormats(const TFindFormat& format)
{
    m_formatsSet = true;
    // Drops the results cached by FormatAt, which belonged to the former formats.
    m_formatParagraph = -1;
    m_char = format.Char;
    m_par = format.Par;
    m_testsChar = !model::IsCharFormatClear(m_char);
    // The style name is looked up once here, so that the paragraphs can be compared by index.
    if (!format.Style.empty())
        model::SetParAttr(m_par, model::ParAttr::Style, m_doc.Styles().IndexOfDisplayName(format.Style));
    // Has to follow the style lookup: a search for a style alone sets its first paragraph
    // attribute there, and would otherwise test nothing.
    m_testsPar = !model::IsParFormatClear(m_par);
}

bool TDocSearchText::ParagraphPasses(int32_t paragraph) const
{
    if (!m_testsPar)
        return true;
    const model::TParFormat& own = m_doc.Paragraph(paragraph)->Format();
    // Attributes left unset in the searched format accept any value. The first set attribute that
    // differs settles the matter.
    for (int slot = model::ParAttr::Count - 1; slot >= 0; --slot)
        if (!model::IsParAttrUnset(m_par, slot) &&
            model::GetParAttr(m_par, slot) != model::GetParAttr(own, slot))
            return false;
    return true;
}

bool TDocSearchText::CharacterPasses(int32_t paragraph, int32_t offset) const
{
    model::TCharFormat format;
    m_doc.Paragraph(paragraph)->CharFormatAt(offset, format);
    for (int attribute = model::CharAttr::Count - 1; attribute >= 0; --attribute) {
        const int32_t wanted = m_char[attribute];
        if (wanted == model::Unset)
            continue;
        // AnyHighlight is a wildcard: it accepts every value but AutoColor. A specific highlight
        // falls through to the plain comparison.
        if (attribute == model::CharAttr::Highlight && wanted == AnyHighlight) {
            if (format[attribute] == model::AutoColor)
                return false;
        } else if (format[attribute] != wanted) {
            return false;
        }
    }
    return true;
}

// Says whether a character carries the searched formats. The paragraph is tested once, and a
// failure there rejects all its characters without reading their formats. Character results are
// worked out on demand and kept while the search stays in the same paragraph.
bool TDocSearchText::FormatAt(int32_t paragraph, int32_t offset)
{
    if (paragraph != m_formatParagraph) {
        m_formatParagraph = paragraph;
        m_paragraphPasses = ParagraphPasses(paragraph);
        // Here -1 means not yet tested, 0 failed and 1 passed. The extra slot covers the offset
        // just after the last character.
        m_charPasses.assign(size_t(m_doc.ParagraphLength(paragraph)) + 1, int8_t(-1));
    }
    if (!m_paragraphPasses)
        return false;
    if (!m_testsChar)
        return true;
    if (offset < 0 || size_t(offset) >= m_charPasses.size())
        return false;
    // A reference, so that the result is stored in the cache for the next question about this
    // character.
    int8_t& known = m_charPasses[size_t(offset)];
    if (known < 0)
        known = CharacterPasses(paragraph, offset) ? 1 : 0;
    return known == 1;
}

// ---- the searches

struct TDocumentSearch::TPrepared {
    TSearchSettings Settings;
    TFindPattern Pattern;
    TReplacement Replacement;
    // Declared after Pattern, so it is destroyed before the pattern it was built from.
    std::unique_ptr<TPatternMatcher> Matcher;
};

TDocumentSearch::TDocumentSearch(TSearchPrompts& prompts) : m_prompts(prompts) {}

// Defined here because TPrepared is complete only in this file, and deleting it through a
// unique_ptr needs the complete type.
TDocumentSearch::~TDocumentSearch() = default;

bool TDocumentSearch::Prepare(const TSearchSettings& settings, bool replacing)
{
    // The earlier preparation goes first, so that after a failure the searches refuse to run
    // instead of using old settings.
    m_prepared.reset();
    // An empty text is accepted when a format is given: the search is then for the format alone.
    if (settings.FindText.empty() && settings.FindFormat.IsEmpty()) {
        m_prompts.ShowInformation(EmptyFindMessage);
        return false;
    }
    auto prepared = std::make_unique<TPrepared>();
    prepared->Settings = settings;
    TPatternOptions options;
    options.Wildcards = settings.Flags & FindFlag::Wildcards;
    options.WholeWords = settings.Flags & FindFlag::WholeWords;
    options.AnsiCodePage = settings.AnsiCodePage;
    options.OemCodePage = settings.OemCodePage;
    options.ParagraphFormatSearched = settings.FindFormat.SearchesParagraphs();
    std::u16string detail;
    // Captures detail by reference, so it shows what the failing step has just written there. It
    // returns false so that each failure can leave Prepare in one statement.
    auto fault = [&](const char16_t* message) {
        m_prompts.ShowInformation(detail.empty() ? std::u16string(message)
                                                 : std::u16string(message) + u"\r\r" + detail);
        return false;
    };
    if (!CompileFindText(settings.FindText, options, prepared->Pattern, detail))
        return fault(BadFindMessage);
    // The matcher is built from the pattern in its final place on the heap, which does not move
    // when the unique_ptr is handed over.
    prepared->Matcher = std::make_unique<TPatternMatcher>(prepared->Pattern);
    if (!prepared->Matcher->IsValid()) {
        detail = PatternTooLongMessage;
        return fault(BadFindMessage);
    }
    // The replacement is checked against the compiled pattern, so this has to follow
    // CompileFindText.
    if (replacing && !CompileReplaceText(settings.ReplaceText, prepared->Pattern, options.Wildcards,
                                         prepared->Replacement, detail))
        return fault(BadReplaceMessage);
    // Stored only once each step has succeeded, so a preparation that exists is complete.
    m_prepared = std::move(prepared);
    return true;
}

TSearchSpan TDocumentSearch::Scope(TDoc& doc) const
{
    model::TDocRange range;
    doc.DocumentRange(range);
    TSearchSpan scope{FromDoc(range.Start), FromDoc(range.End)};
    // Extends the end to the full length of the last paragraph, so that its mark belongs to the
    // scope. LastCaretPlace takes that mark off again.
    scope.End.Offset = std::max(scope.End.Offset, doc.ParagraphLength(scope.End.Paragraph));
    return scope;
}

TMatchResult TDocumentSearch::Search(TDocSearchText& text, const TSearchPosition& at,
                                     const TSearchSpan& scope, bool upward)
{
    TMatchOptions options;
    options.MatchCase = m_prepared->Settings.Flags & FindFlag::MatchCase;
    // Escape reaches a long run that finds nothing too.
    options.Cancel = [this] {
        return m_prompts.Cancelled();
    };
    // The formats are set on the first search with this text. Setting them again each time would
    // throw away the cached results.
    if (!text.HasFormats())
        text.SetFormats(m_prepared->Settings.FindFormat);
    TMatchResult result = upward ? m_prepared->Matcher->FindBackward(text, at, scope, options)
                                 : m_prepared->Matcher->FindForward(text, at, scope, options);
    // The flag outlasts this result until the next command clears it. Callers must look at it when
    // nothing was found, since an interrupted search does not prove that no occurrence exists.
    if (result.Interrupted)
        m_interrupted = true;
    return result;
}

bool TDocumentSearch::FindNext(TDoc& doc)
{
    m_interrupted = false;
    if (!m_prepared)
        return false;
    m_prompts.InHeaderFooter = editing::IsEditingHeaderFooter(doc);
    // Keeps the origin of a run already under way, so repeated searches still lead back to where
    // the first one began.
    if (!m_browsing)
        SetFindOrigin(doc);
    if (InRanges())
        return FindNextInScope(doc);
    const bool upward = m_prepared->Settings.Flags & FindFlag::Upward;
    const TSearchSpan scope = Scope(doc);
    TSearchPosition start = FromDoc(doc.Select().Caret);
    // The search goes on from the far side of the selection: after the last range downward, before
    // the first one upward. Otherwise the occurrence selected by the previous call would be found
    // again.
    if (doc.Select().HasSelection()) {
        const model::TCompoundFragment& selection = doc.Select().Ranges();
        start = upward ? FromDoc(selection.GetRange(0).Start)
                       : FromDoc(selection.GetRange(selection.GetCount() - 1).End);
    }
    // From the scope's edge there is nothing to wrap to.
    const bool startedAtEdge = upward ? !(start < LastCaretPlace(scope)) : !(scope.Start < start);
    TDocSearchText text(doc);
    TMatchResult found = Search(text, start, scope, upward);
    // The second search covers the whole scope and does not stop at the starting point, so a sole
    // occurrence that is already selected is found again.
    if (!found.Found && !found.Cancelled && !m_interrupted && !startedAtEdge &&
        m_prompts.AskWrapAround(upward))
        found = Search(text, upward ? scope.End : scope.Start, scope, upward);
    // Comes before the test for a missing occurrence, because an interrupted search would
    // otherwise be reported as finding nothing.
    if (m_interrupted) {
        m_prompts.ShowInformation(PatternTooComplexMessage);
        return false;
    }
    if (!found.Found) {
        // The run is over: the caret goes back to where it began.
        if (!m_browsing)
            (void)ReturnToFindOrigin(doc);
        if (!m_prompts.Cancelled())
            m_prompts.ShowInformation(NotFoundMessage);
        return false;
    }
    const TSearchSpan& o = found.Occurrence;
    doc.Select().SetSelection(o.Start.Paragraph, o.Start.Offset, o.End.Paragraph, o.End.Offset, 0);
    // The caret goes to the end even when searching upward. The next upward search still moves on,
    // because it starts from the selection's start.
    doc.Select().Caret = ToDoc(o.End);
    return true;
}

bool TDocumentSearch::Refused(TDoc& doc, const TSearchSpan& occurrence, std::u16string* message) const
{
    // Formatting alone changes no paragraph mark.
    if (m_prepared->Replacement.Items.empty() && !m_prepared->Settings.ReplaceFormat.IsEmpty())
        return false;
    // A mark that closes a note, or the last mark of a story, must not be replaced. ReplaceNext
    // passes a message to show, while the loops pass null and skip the occurrence silently.
    model::TDocRange range;
    model::MakeRange(occurrence.Start.Paragraph, occurrence.Start.Offset, occurrence.End.Paragraph,
                     occurrence.End.Offset, range);
    if (doc.StoryOfParagraph(occurrence.End.Paragraph) != model::TStory::Main &&
        doc.RangeCrossesNoteEnd(range)) {
        if (message)
            *message = NoteEndMessage;
        return true;
    }
    const int32_t last = doc.LastParagraphOfStory(doc.StoryOfParagraph(occurrence.End.Paragraph));
    // True when the occurrence reaches past the final mark of its story. Stopping just before that
    // mark is allowed.
    if (occurrence.End.Paragraph >= last && occurrence.End.Offset >= doc.ParagraphLength(last)) {
        if (message)
            *message = LastMarkMessage;
        return true;
    }
    return false;
}

TSearchPosition TDocumentSearch::Execute(TDoc& doc, const TMatchResult& match)
{
    const TSearchSpan o = match.Occurrence;
    // The origin of the run moves with the text: after the occurrence by the change of its length,
    // inside it to its start.
    struct TOriginShift {
        // Built before the edit, because AfterMark needs the old paragraph lengths. Apply must
        // follow the edit, because it normalises the new end with the new lengths.
        TDoc& Doc;
        TSearchSpan Replaced;
        bool Kept = false;
        TSearchPosition Origin;
        TOriginShift(TDoc& doc, const TSearchSpan& occurrence)
            : Doc(doc), Replaced{occurrence.Start, AfterMark(doc, occurrence.End)}
        {
            Kept = GetFindOrigin(doc, Origin);
            if (Kept)
                Origin = AfterMark(doc, Origin);
        }
        void Apply(const TSearchPosition& end)
        {
            if (!Kept)
                return;
            // If {3, 4} to {3, 9} is replaced by two characters, the new end is {3, 6}. An origin
            // at {3, 2} stays, one at {3, 7} moves to {3, 4}, and one at {3, 12} moves to {3, 9}.
            FindOrigins()[Doc.ConstructionNumber()] = Origin < Replaced.Start ? Origin
                                                      : Origin < Replaced.End
                                                          ? Replaced.Start
                                                          : Shifted(Origin, Replaced, AfterMark(Doc, end));
        }
    } shift(doc, o);
    const TSearchPosition done = ExecuteInPlace(doc, match);
    shift.Apply(done);
    return done;
}

TSearchPosition TDocumentSearch::ExecuteInPlace(TDoc& doc, const TMatchResult& match)
{
    const TSearchSpan o = match.Occurrence;
    const TFindFormat& format = m_prepared->Settings.ReplaceFormat;
    // An empty replacement with a format keeps the found text and only formats it.
    const TSearchPosition end =
        m_prepared->Replacement.Items.empty() && !format.IsEmpty() ? o.End : ReplaceText(doc, match);
    // With no text left between the start and the new end there is nothing to format.
    if (format.IsEmpty() || !(o.Start < end))
        return end;
    model::TDocRange range;
    model::MakeRange(o.Start.Paragraph, o.Start.Offset, end.Paragraph, end.Offset, range);
    // The style is applied first, so that the explicit paragraph and character formats are laid
    // over it. A style name the document does not know is skipped.
    if (!format.Style.empty()) {
        const int32_t style = doc.Styles().IndexOfDisplayName(format.Style);
        if (style >= 0)
            editing::ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, style);
    }
    if (!model::IsParFormatClear(format.Par))
        editing::FormatParagraphs(doc, nullptr, &range, format.Par);
    if (!model::IsCharFormatClear(format.Char))
        editing::FormatCharactersCommand(doc, nullptr, &range, 0, format.Char);
    return end;
}

// Returns the end of the new text in positions valid after the edit. There are three ways:
// deletion for an empty replacement, one run for plain text, and piecewise building when groups,
// the occurrence or the clipboard are involved.
TSearchPosition TDocumentSearch::ReplaceText(TDoc& doc, const TMatchResult& match)
{
    const TSearchSpan o = match.Occurrence;
    const TReplacement& replacement = m_prepared->Replacement;
    doc.Select().Ranges().Reset();
    if (replacement.Items.empty()) {
        editing::DeleteRange(doc, nullptr, ToDoc(o.Start), 0, ToDoc(o.End));
        return o.Start;
    }
    const bool textOnly =
        std::all_of(replacement.Items.begin(), replacement.Items.end(),
                    [](const TReplaceItem& item) { return item.Kind == TReplaceItem::TKind::Text; });
    if (textOnly) {
        std::u16string text;
        for (const TReplaceItem& item : replacement.Items)
            text += item.Text;
        // Watching the end of the occurrence works although the text before it changes, since the
        // tail behind it does not. Replacing {3, 2} to {4, 1} by one character removes a
        // paragraph, so the end moves from paragraph 4 to 3 and is {3, 3}.
        TInsertionWatch watch(doc, o.End);
        editing::ReplaceSelectionWithRun(doc, ToDoc(o.Start), ToDoc(o.End), 0, text);
        return watch.End();
    }
    // The new text is built after the occurrence, the groups copied with their formats, and the
    // occurrence then goes.
    doc.Select().UpdateTypingFormat(ToDoc(o.Start), true);
    // Marks where the next piece goes, and moves on behind each one inserted.
    TSearchPosition at = o.End;
    for (const TReplaceItem& item : replacement.Items) {
        TInsertionWatch watch(doc, at);
        if (item.Kind == TReplaceItem::TKind::Text) {
            editing::InsertPlainText(doc, item.Text, ToDoc(at), 0);
        } else if (item.Kind == TReplaceItem::TKind::Clipboard) {
            continue; // the clipboard is pasted by the window's caller
        } else {
            // These positions, measured before any insertion, still hold because the pieces go in
            // behind the occurrence.
            const TSearchSpan span =
                item.Kind == TReplaceItem::TKind::WholeOccurrence ? o : match.Groups[size_t(item.Group)];
            // A group that matched no text contributes nothing.
            if (!(span.Start < span.End))
                continue;
            host::TMemory run;
            if (RunOfSpan(doc, span, run)) {
                editing::InsertRun(doc, run, ToDoc(at), editing::InsertFlag::NoObjects,
                                   doc.StoryOfParagraph(at.Paragraph), 0);
            } else {
                // The span crosses paragraphs or takes in an end mark, so its text goes in without
                // its character formats.
                model::TDocRange range;
                model::MakeRange(span.Start.Paragraph, span.Start.Offset, span.End.Paragraph, span.End.Offset,
                                 range);
                std::u16string text = doc.GetMultiParagraphText(range, 0);
                editing::InsertPlainText(doc, text, ToDoc(at), 0);
            }
        }
        at = watch.End();
    }
    // Normalised before the deletion, while the occurrence is still there to be measured.
    const TSearchPosition end = AfterMark(doc, o.End);
    editing::DeleteRange(doc, nullptr, ToDoc(o.Start), 0, ToDoc(o.End));
    // On the same paragraph the offset moves as well: for {3, 4} to {3, 9} with the new text
    // ending at {3, 11}, the result is {3, 6}. Otherwise only the removed paragraphs count: for
    // {3, 4} to {4, 2} with an end at {6, 5}, it is {5, 5}.
    if (at.Paragraph == end.Paragraph)
        return {o.Start.Paragraph, o.Start.Offset + at.Offset - end.Offset};
    return {at.Paragraph - (end.Paragraph - o.Start.Paragraph), at.Offset};
}

namespace {

/// One undo operation of the search kind, chained to the one before after a wrap.
class TPassOperation {
public:
    TPassOperation(TDoc& doc, bool chained) : m_doc(doc)
    {
        m_operation = editing::BeginOperation(doc, model::TOperationKind::FindReplace);
        if (chained)
            m_operation->Flags |= editing::OperationFlag::Chained;
    }
    // Covers paths that leave without closing. After an explicit Close it does nothing, because
    // the operation has been given up.
    ~TPassOperation() { Close(m_doc.Select().Caret); }
    TPassOperation(const TPassOperation&) = delete;
    TPassOperation& operator=(const TPassOperation&) = delete;

    /// Pops and commits the operation when it recorded something; true then.
    bool Close(const TDocPosition& caret)
    {
        if (!m_operation)
            return false;
        // The operation is taken off the stack before it is judged, so one that recorded nothing
        // leaves the stack as well.
        editing::PopOperation(m_doc);
        std::unique_ptr<editing::TOperation> operation = std::move(m_operation);
        model::TPostActions& post = m_doc.CurrentPostActions();
        post.Caret = caret;
        post.Selection->Reset();
        // An operation without recorded steps, or in a document without a window, is dropped and
        // the pending post actions are cleared with it.
        if (operation->SubOperationCount() > 0 && m_doc.Window()) {
            operation->TakeEndSnapshot();
            editing::ApplyPostActions(m_doc);
            editing::CommitOperation(m_doc, std::move(operation));
            return true;
        }
        post.Reset();
        return false;
    }

private:
    TDoc& m_doc;
    std::unique_ptr<editing::TOperation> m_operation;
};

/// The status bar's progress of a replace all over more than 100 paragraphs, moved by the
/// paragraph of each occurrence.
class TSearchProgress {
public:
    explicit TSearchProgress(const TSearchSpan& scope)
        : m_first(scope.Start.Paragraph), m_count(scope.End.Paragraph - scope.Start.Paragraph + 1)
    {
    }
    ~TSearchProgress() { End(); }
    TSearchProgress(const TSearchProgress&) = delete;
    TSearchProgress& operator=(const TSearchProgress&) = delete;

    void Begin()
    {
        // Short scopes show no progress. A bar already shown is not started twice.
        if (m_count <= ProgressParagraphs || m_shown)
            return;
        m_shown = true;
        editing::Services().MainWindow().BeginProgress(ProgressMessage, m_count + 1);
    }
    void Move(const TSearchPosition& at)
    {
        // Replacements can add paragraphs beyond the count taken at the start, so the value is
        // held within the bar's range.
        if (m_shown)
            editing::Services().MainWindow().SetProgress(std::clamp(at.Paragraph - m_first, 0, m_count));
    }
    void End()
    {
        // Called by the replace loops and again by the destructor. The flag makes the second call
        // harmless.
        if (!m_shown)
            return;
        m_shown = false;
        editing::Services().MainWindow().EndProgress(false);
    }

private:
    static constexpr int32_t ProgressParagraphs = 100;
    int32_t m_first;
    int32_t m_count;
    bool m_shown = false;
};

} // namespace

// Replaces the selection if it is exactly an occurrence, then looks for the next one. Any other
// selection is left alone, so a first call may just find something.
bool TDocumentSearch::ReplaceNext(TDoc& doc, bool findAfter)
{
    m_interrupted = false;
    if (!m_prepared)
        return false;
    if (doc.Select().HasSelection() && doc.Select().Ranges().GetCount() == 1) {
        const model::TDocRange& range = doc.Select().Ranges().GetRange(0);
        const TSearchSpan selected{FromDoc(range.Start), FromDoc(range.End)};
        TSearchSpan scope = Scope(doc);
        // The search begins at the selection's start and has to return exactly the selected span.
        // A longer, shorter or later match does not count.
        scope.Start = selected.Start;
        TDocSearchText text(doc);
        const TMatchResult found = Search(text, selected.Start, scope, false);
        if (found.Found && found.Occurrence.Start == selected.Start && found.Occurrence.End == selected.End) {
            std::u16string refusal;
            // A refusal ends the command without going on to the next occurrence, so the user sees
            // which one was refused.
            if (Refused(doc, found.Occurrence, &refusal)) {
                m_prompts.ShowInformation(refusal);
                return false;
            }
            TSearchPosition end;
            {
                TPassOperation operation(doc, false);
                end = Execute(doc, found);
                doc.Select().Caret = ToDoc(end);
                operation.Close(doc.Select().Caret);
            }
            // Set again after the operation has applied its own caret and selection, so that
            // FindNext starts behind the new text.
            doc.Select().Ranges().Reset();
            doc.Select().Caret = ToDoc(end);
        }
    }
    return findAfter ? FindNext(doc) : true;
}

int32_t TDocumentSearch::ReplaceAll(TDoc& doc, bool quiet)
{
    m_interrupted = false;
    if (!m_prepared)
        return 0;
    m_prompts.InHeaderFooter = editing::IsEditingHeaderFooter(doc);
    if (!quiet)
        SetFindOrigin(doc);
    if (InRanges())
        return ReplaceAllInScope(doc, quiet);
    const bool upward = m_prepared->Settings.Flags & FindFlag::Upward;
    const TSearchSpan scope = Scope(doc);
    TSearchPosition origin = FromDoc(doc.Select().Caret);
    if (doc.Select().HasSelection()) {
        const model::TCompoundFragment& selection = doc.Select().Ranges();
        // Unlike FindNext, this starts from the near side of the selection, so that the selected
        // text is itself subject to replacement.
        origin = upward ? FromDoc(selection.GetRange(selection.GetCount() - 1).End)
                        : FromDoc(selection.GetRange(0).Start);
    }
    const bool startedAtEdge = upward ? !(origin < LastCaretPlace(scope)) : !(scope.Start < origin);
    TDocSearchText text(doc);
    int32_t total = 0;
    bool wrapped = false;
    TSearchPosition at = origin;
    bool cancelled = false;
    TSearchProgress progress(scope);
    while (true) {
        // Each pass is an undo operation of its own. The second is chained only if the first
        // replaced something, since an empty operation is dropped and leaves nothing to chain to.
        TPassOperation operation(doc, wrapped && total > 0);
        progress.Begin();
        while (true) {
            if (m_prompts.Cancelled()) {
                cancelled = true;
                break;
            }
            // After the wrap the pass stops where the run began, so that nothing it wrote is replaced again.
            TSearchSpan within = Scope(doc); // replacements change where the document ends
            if (wrapped)
                (upward ? within.Start : within.End) = origin;
            const TMatchResult found = Search(text, at, within, upward);
            if (!found.Found)
                break;
            if (Refused(doc, found.Occurrence, nullptr)) {
                at = upward ? found.Occurrence.Start : found.Occurrence.End;
                // An empty occurrence would leave the position where it is, and the loop would
                // find it forever.
                if (!upward && at == found.Occurrence.Start)
                    break;
                continue;
            }
            // This span and the origin below are normalised before Execute, because the edit
            // changes the paragraph lengths they depend on.
            const TSearchSpan replaced{found.Occurrence.Start, AfterMark(doc, found.Occurrence.End)};
            const TSearchPosition originBefore = AfterMark(doc, origin);
            const TSearchPosition end = Execute(doc, found);
            text.Forget();
            // After a downward wrap the replacements lie before the origin and move it. If the new
            // text is two characters shorter in the same paragraph, {0, 20} becomes {0, 18}, and
            // the pass still stops at the same text.
            if (wrapped && !upward)
                origin = Shifted(originBefore, replaced, AfterMark(doc, end));
            // Downward the search goes on behind the new text, so replacing "a" by "aa" does not
            // find its own result again.
            at = upward ? found.Occurrence.Start : end;
            doc.Select().Caret = ToDoc(at);
            ++total;
            progress.Move(at);
        }
        progress.End();
        operation.Close(doc.Select().Caret);
        // A quiet run makes one pass without asking. Starting from the edge of the scope, the
        // first pass has already covered everything.
        if (cancelled || m_interrupted || wrapped || quiet || startedAtEdge)
            break;
        if (!m_prompts.AskWrapAround(upward))
            break;
        wrapped = true;
        // The end is read anew because the first pass may have moved it. The start of the document
        // is not affected by edits behind it.
        at = upward ? Scope(doc).End : scope.Start;
    }
    doc.Select().Ranges().Reset();
    // What was replaced before the interruption stays replaced, and the count says how much that
    // was.
    if (m_interrupted) {
        m_prompts.ShowInformation(PatternTooComplexMessage);
        return total;
    }
    if (total > 0) {
        if (!quiet) {
            // The kept origin has been moved along by Execute. The local one serves when no origin
            // is on record.
            if (!ReturnToFindOrigin(doc))
                doc.Select().Caret = ToDoc(origin);
            if (!cancelled)
                m_prompts.ShowInformation(WithNumber(ReplacedMessage, total));
        }
    } else if (!cancelled && !quiet) {
        m_prompts.ShowInformation(NotFoundMessage);
    }
    return total;
}

// ---- the scope

namespace {

/// Selections inside one paragraph at least this long (or of this many words) are searched in.
constexpr int32_t ScopeLength = 128;
constexpr int64_t ScopeWords = 6;

/// The parts of the document outside the ranges, in document order.
std::vector<TSearchSpan> Outside(const TSearchSpan& whole, const std::vector<TSearchSpan>& ranges)
{
    std::vector<TSearchSpan> rest;
    TSearchPosition at = whole.Start;
    // The ranges must be in document order. Touching ranges leave no empty part between them.
    for (const TSearchSpan& range : ranges) {
        if (at < range.Start)
            rest.push_back({at, range.Start});
        // Taking the larger position keeps overlapping ranges from moving backwards. Within 0 to
        // 100, the ranges 10 to 20 and 15 to 30 leave 0 to 10 and 30 to 100.
        at = std::max(at, range.End);
    }
    if (at < whole.End)
        rest.push_back({at, whole.End});
    return rest;
}

} // namespace

TScopeState DetermineSearchScope(TDoc& doc, std::u16string_view findText, bool wildcards)
{
    if (!doc.Select().HasSelection())
        return TScopeState::Document;
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    if (selection.GetCount() > 1)
        return TScopeState::Selection;
    const model::TDocRange range = selection.GetRange(0);
    model::TDocRange whole;
    doc.DocumentRange(whole);
    // Having everything selected is the same as searching the document, so no question about the
    // rest will arise.
    if (FromDoc(range.Start) == FromDoc(whole.Start) && FromDoc(range.End) == FromDoc(whole.End))
        return TScopeState::Document;
    if (range.Start.Paragraph != range.End.Paragraph)
        return TScopeState::Selection;
    model::TDocSpan span;
    span.Position = range.Start;
    span.Length = range.End.Offset - range.Start.Offset;
    // Both limits must be missed for a selection to be ignored: 40 characters in three words do
    // not make a scope, 40 characters in seven words can. The words are counted only for short
    // selections.
    if (span.Length < ScopeLength && editing::StatisticsOf(doc, &range).Words < ScopeWords)
        return TScopeState::Document;
    std::u16string text = doc.GetPlainText(span, 2);
    // In wildcard mode the search text is compared in its escaped form, so the selected text has
    // to be escaped in the same way.
    if (wildcards)
        text = EscapeForWildcards(text);
    // A selection equal to the searched text is taken as an example of what to find, not as the
    // place to look in.
    return text == findText ? TScopeState::Document : TScopeState::Selection;
}

const char* ScopeLabel(TScopeState state)
{
    switch (state) {
    case TScopeState::Selection:
        return "Recherche dans la sélection";
    case TScopeState::Rest:
        return "Recherche dans le reste du document";
    case TScopeState::Document:
        break;
    }
    return "";
}

bool TDocumentSearch::GoOnToRest(TDoc& doc)
{
    // The question can come up once per scope: after the change to Rest, the next call ends the
    // scope here. The caller must make sure that m_scope exists.
    if (m_scope->State != TScopeState::Selection || m_prompts.Cancelled() || !m_prompts.AskRestOfDocument()) {
        m_scope->State = TScopeState::Document;
        return false;
    }
    // Uses the ranges as they stand now, so replacements made in the selection have already moved
    // them.
    m_scope->Ranges = Outside(Scope(doc), m_scope->Ranges);
    m_scope->State = TScopeState::Rest;
    return true;
}

// Replaces downward inside each range, whatever direction the settings give. The ranges are
// updated in place, because GoOnToRest later computes the rest of the document from them.
int32_t TDocumentSearch::ReplaceInRanges(TDoc& doc, std::vector<TSearchSpan>& ranges, bool chained,
                                         bool& cancelled)
{
    TDocSearchText text(doc);
    int32_t total = 0;
    TPassOperation operation(doc, chained);
    TSearchProgress progress(ranges.empty() ? Scope(doc)
                                            : TSearchSpan{ranges.front().Start, ranges.back().End});
    progress.Begin();
    // From the last range to the first, so that an edit moves only the ranges already done.
    for (size_t r = ranges.size(); r-- > 0 && !cancelled && !m_interrupted;) {
        TSearchPosition at = ranges[r].Start;
        while (true) {
            if (m_prompts.Cancelled()) {
                cancelled = true;
                break;
            }
            const TMatchResult found = Search(text, at, ranges[r], false);
            if (!found.Found)
                break;
            if (Refused(doc, found.Occurrence, nullptr)) {
                at = found.Occurrence.End;
                if (at == found.Occurrence.Start)
                    break;
                continue;
            }
            const TSearchSpan replaced{found.Occurrence.Start, AfterMark(doc, found.Occurrence.End)};
            // Copies of this range and those behind it, normalised with the old paragraph lengths.
            // Entry j - r of the copy belongs to range j.
            std::vector<TSearchSpan> after(ranges.begin() + std::ptrdiff_t(r), ranges.end());
            for (TSearchSpan& span : after)
                span = {AfterMark(doc, span.Start), AfterMark(doc, span.End)};
            const TSearchPosition end = Execute(doc, found);
            text.Forget();
            const TSearchPosition newEnd = AfterMark(doc, end);
            // The current range changes too, so its search neither stops early nor runs out of it.
            // If {2, 5} to {2, 8} gets five characters in a range ending at {2, 20}, the new end
            // is {2, 10} and the range ends at {2, 22}.
            for (size_t j = r; j < ranges.size(); ++j) {
                ranges[j].Start = Shifted(after[j - r].Start, replaced, newEnd);
                ranges[j].End = Shifted(after[j - r].End, replaced, newEnd);
            }
            at = end;
            doc.Select().Caret = ToDoc(at);
            ++total;
            progress.Move(at);
        }
    }
    progress.End();
    operation.Close(doc.Select().Caret);
    return total;
}

int32_t TDocumentSearch::ReplaceAllInScope(TDoc& doc, bool quiet)
{
    bool cancelled = false;
    int32_t total = ReplaceInRanges(doc, m_scope->Ranges, false, cancelled);
    // The rest of the document is offered after the selection is done, except in a quiet run. Its
    // operation is chained if the selection had replacements.
    if (!cancelled && !m_interrupted && !quiet && GoOnToRest(doc))
        total += ReplaceInRanges(doc, m_scope->Ranges, total > 0, cancelled);
    // The scope ends with this command, even after a cancellation or an interruption.
    m_scope->State = TScopeState::Document;
    doc.Select().Ranges().Reset();
    if (m_interrupted) {
        m_prompts.ShowInformation(PatternTooComplexMessage);
    } else if (!cancelled && !quiet) {
        m_prompts.ShowInformation(total > 0 ? WithNumber(ReplacedMessage, total)
                                            : std::u16string(NotFoundMessage));
    }
    return total;
}

bool TDocumentSearch::FindNextInScope(TDoc& doc)
{
    const bool upward = m_prepared->Settings.Flags & FindFlag::Upward;
    TSearchPosition start = FromDoc(doc.Select().Caret);
    if (doc.Select().HasSelection()) {
        const model::TCompoundFragment& selection = doc.Select().Ranges();
        start = upward ? FromDoc(selection.GetRange(0).Start)
                       : FromDoc(selection.GetRange(selection.GetCount() - 1).End);
    }
    TDocSearchText text(doc);
    TMatchResult found;
    // The first pass searches the current ranges, the second what GoOnToRest has put in their
    // place. If the ranges are already the rest, GoOnToRest refuses and there is no second pass.
    for (int pass = 0; pass < 2 && !found.Found; ++pass) {
        const std::vector<TSearchSpan>& ranges = m_scope->Ranges;
        for (size_t i = 0; i < ranges.size() && !found.Found && !m_interrupted; ++i) {
            const TSearchSpan& range = ranges[upward ? ranges.size() - 1 - i : i];
            // Skips ranges that lie wholly behind the starting point in the direction of the
            // search.
            if (upward ? !(range.Start < start) : !(start < range.End))
                continue;
            // A start between two ranges is moved to the edge of the next one. With ranges 0 to 10
            // and 50 to 80 and a start at 30, the first is skipped and the second is searched from
            // 50.
            found = Search(text, upward ? std::min(start, range.End) : std::max(start, range.Start), range,
                           upward);
        }
        if (found.Found || m_interrupted || !GoOnToRest(doc))
            break;
        // The rest is searched from the edge of the document, not from the old selection, so no
        // wrap is needed.
        start = upward ? Scope(doc).End : Scope(doc).Start;
    }
    if (m_interrupted) {
        m_prompts.ShowInformation(PatternTooComplexMessage);
        return false;
    }
    if (!found.Found) {
        // The run is over, so the next search covers the whole document.
        m_scope->State = TScopeState::Document;
        if (!m_browsing)
            (void)ReturnToFindOrigin(doc);
        if (!m_prompts.Cancelled())
            m_prompts.ShowInformation(NotFoundMessage);
        return false;
    }
    const TSearchSpan& o = found.Occurrence;
    doc.Select().SetSelection(o.Start.Paragraph, o.Start.Offset, o.End.Paragraph, o.End.Offset, 0);
    doc.Select().Caret = ToDoc(o.End);
    return true;
}

int32_t TDocumentSearch::SelectAll(TDoc& doc)
{
    m_interrupted = false;
    if (!m_prepared)
        return 0;
    const TSearchSpan scope = Scope(doc);
    TDocSearchText text(doc);
    model::TCompoundFragment& selection = doc.Select().Ranges();
    selection.Reset();
    selection.SetCount(0);
    int32_t count = 0;
    bool tooMany = false;
    // Inside the selection its ranges are searched one after the other; the run ends the scope.
    std::vector<TSearchSpan> ranges{scope};
    if (InRanges())
        ranges = m_scope->Ranges;
    // The ranges have been copied by now, so the scope can end here whatever the search brings.
    if (m_scope)
        m_scope->State = TScopeState::Document;
    size_t current = 0;
    TSearchPosition at = ranges.empty() ? scope.Start : ranges[0].Start;
    // A cancellation leaves the loop but keeps the occurrences found so far, which are then
    // selected and counted.
    while (!m_prompts.Cancelled() && current < ranges.size()) {
        // The position may still stand in the previous range, so it is raised to the start of this
        // one.
        const TMatchResult found = Search(text, std::max(at, ranges[current].Start), ranges[current], false);
        if (!found.Found) {
            ++current;
            continue;
        }
        // Tested when a further occurrence turns up, so a document with exactly the maximum number
        // is not reported as having too many.
        if (count == MaxSelectedOccurrences) {
            tooMany = true;
            break;
        }
        model::TDocRange range;
        model::MakeRange(found.Occurrence.Start.Paragraph, found.Occurrence.Start.Offset,
                         found.Occurrence.End.Paragraph, found.Occurrence.End.Offset, range);
        selection.InsertRangeAt(count++, range);
        at = found.Occurrence.End;
    }
    // A partial selection would look like a full result, so it is emptied.
    if (m_interrupted) {
        m_prompts.ShowInformation(PatternTooComplexMessage);
        selection.Reset();
        return 0;
    }
    if (count == 0) {
        m_prompts.ShowInformation(NotFoundMessage);
        return 0;
    }
    // The caret goes to the start of the first occurrence, although the search ended at the last.
    doc.Select().Caret = selection.GetRange(0).Start;
    doc.Select().SelectionChanged();
    m_prompts.ShowInformation(tooMany ? WithNumber(TooManySelectedMessage, MaxSelectedOccurrences)
                                      : WithNumber(SelectedMessage, count));
    return count;
}

void SetFindOrigin(TDoc& doc)
{
    // try_emplace leaves an existing entry alone, so the first search of a run fixes the origin
    // until it is reset.
    FindOrigins().try_emplace(doc.ConstructionNumber(), FromDoc(doc.Select().Caret));
}

void ResetFindOrigin(const TDoc& doc)
{
    FindOrigins().erase(doc.ConstructionNumber());
}

void ResetAllFindOrigins()
{
    FindOrigins().clear();
}

bool GetFindOrigin(const TDoc& doc, TSearchPosition& origin)
{
    const auto it = FindOrigins().find(doc.ConstructionNumber());
    // Without an entry the caller's variable keeps its value, so the result has to be checked
    // before it is used.
    if (it == FindOrigins().end())
        return false;
    origin = it->second;
    return true;
}

// Moves the caret to the kept origin and drops the selection. The entry itself is not removed.
bool ReturnToFindOrigin(TDoc& doc)
{
    TSearchPosition origin;
    if (!GetFindOrigin(doc, origin) || doc.ParagraphCount() == 0)
        return false;
    model::TDocRange whole;
    doc.DocumentRange(whole);
    // The document may have shrunk since the origin was kept. The paragraph is limited first,
    // because the highest offset depends on it, and the offset then stays before the paragraph
    // mark.
    origin.Paragraph = std::clamp(origin.Paragraph, whole.Start.Paragraph, whole.End.Paragraph);
    origin.Offset = std::clamp(origin.Offset, 0, std::max(0, doc.ParagraphLength(origin.Paragraph) - 1));
    doc.Select().Ranges().Reset();
    doc.Select().Caret = ToDoc(origin);
    doc.Select().SelectionChanged();
    layout::ScrollCaretIntoView(doc, 1);
    return true;
}

} // namespace editing::search
