// The result of each field code the program computes: document properties,
// dates, counts, file facts, page numbers, page references, style references
// and note references.

#include "editing/fields/FieldEvaluation.h"

#include "editing/EditingState.h"
#include "editing/Statistics.h"
#include "model/TAutoList.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/IsoDates.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <algorithm>
#include <string>

namespace editing {

namespace fieldeval_detail {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using model::TField;
using model::TPar;
using model::TSection;

// WithName puts the style name read from the instruction in place of %s; the text never goes
// through a printf-style call.
constexpr char16_t NoStyleMessage[] = u"Aucun paragraphe de style \"%s\" n'a pu être trouvé !";
constexpr char16_t NoNumberMessage[] =
    u"Le paragraphe le plus proche de style \"%s\" ne comporte pas de numérotation!";
constexpr char16_t NoNoteMessage[] = u"Impossible de trouver l'appel de note correspondant !";

// Replaces only the first %s and does not scan the inserted name, so a style name that itself
// holds %s comes out unchanged. A message without the mark is returned as it is.
std::u16string WithName(std::u16string_view message, std::u16string_view name)
{
    std::u16string text(message);
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, name);
    return text;
}

/// The section evaluation takes: the one a caller set, else the paragraph's.
TSection* SectionInForce(TDoc& doc, int32_t paragraph)
{
    // A section set in the evaluation state wins over the paragraph's own. PAGE, SECTION and
    // SECTIONPAGES take their section through here; PAGEREF does not.
    if (TSection* set = FieldEvaluationState(doc).SectionInForce)
        return set;
    return doc.Sections().SectionOfParagraph(paragraph);
}

// Finds the neighbour through the paragraph just before this section's first one. The first
// section gives nullptr, and so does a lookup that returns the same section, which keeps the
// backward walk from standing still.
TSection* PreviousSection(TDoc& doc, const TSection& section)
{
    if (section.FirstParagraph <= 0)
        return nullptr;
    TSection* previous = doc.Sections().SectionOfParagraph(section.FirstParagraph - 1);
    return previous == &section ? nullptr : previous;
}

/// A page count as a section starting its own numbering sees it: from the
/// section, earlier sections that continue their numbering are walked back
/// until one with a starting number, whose first page then counts as that
/// number. Returns the section where the walk stopped.
TSection* ApplyPageNumberStart(TDoc& doc, TSection* section, int64_t& n)
{
    TFieldLayoutFacts& facts = FieldLayoutFacts();
    // A section chain cannot be longer than the section count: guard against a
    // damaged chain looping.
    for (int32_t steps = 0; section && steps <= doc.Sections().Count(); ++steps) {
        // -1 means the section continues the numbering before it. Any other value, 0 included, is
        // a starting number and ends the walk.
        if (section->PageNumberStart != -1) {
            TDocPosition first;
            model::StartOfParagraph(section->FirstParagraph, first);
            // The page is an index from 0. A section start that is not on a page yet is taken to
            // fall on the page after the last one laid out.
            int32_t page = facts.PageOfPosition(doc, first);
            if (page < 0)
                page = facts.PagesLaidOut(doc);
            // n comes in counted from 1 and page from 0, hence the extra 1. For a position on the
            // seventh page (n = 7) in a section that starts on page index 4 with number 1: 7 + 1 -
            // 4 - 1 = 3, the third page of that section.
            n = n + section->PageNumberStart - page - 1;
            return section;
        }
        TSection* previous = PreviousSection(doc, *section);
        // The first section was reached without finding a starting number, so n stays the plain
        // count from the document's beginning.
        if (!previous)
            return section;
        section = previous;
    }
    return section;
}

// Page arithmetic runs in 64 bits and is narrowed only here. The lower limit leaves out INT32_MIN,
// whose negation does not fit in an int32_t.
int32_t ClampedNumber(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, INT32_MIN + 1, INT32_MAX));
}

uint8_t PageNumberKind(const TSection* section)
{
    return section ? section->PageNumberFormat : uint8_t(model::PageNumberFormat::Decimal);
}

// Takes the page from one of three sources: the page a header or footer is being evaluated for,
// the page of the field's line, or the number of pages laid out so far when the field has no page.
// The section's starting number is applied afterwards in each case.
std::u16string PageResult(TDoc& doc, TField& field, const TDocRange& range)
{
    TFieldEvaluationState& state = FieldEvaluationState(doc);
    TFieldLayoutFacts& facts = FieldLayoutFacts();
    int64_t n = 0;
    if (state.HeaderFooterEvaluation)
        n = state.EvaluatedPage;
    else if (facts.IsParagraphLaidOut(doc, range.Start.Paragraph)) {
        const int32_t page = facts.PageOfPosition(doc, range.Start);
        n = page >= 0 ? page + 1 : facts.PagesLaidOut(doc);
    } else
        n = facts.PagesLaidOut(doc);
    TSection* section = SectionInForce(doc, range.Start.Paragraph);
    // The section where the walk stops is not used here: the number format comes from the section
    // in force, even when the starting number was found in an earlier one.
    ApplyPageNumberStart(doc, section, n);
    return field.FormatNumber(ClampedNumber(n), PageNumberKind(section));
}

// Gives "?" when the bookmark is missing or has no page yet, otherwise the page number or, for a
// relative reference, a wording that tells where the mark lies from the field.
std::u16string PageRefResult(TDoc& doc, TField& field, const TDocRange& range, TFieldUpdateContext& context)
{
    std::u16string bookmark;
    bool relative = false;
    model::ParsePageRefInstruction(field.Text, nullptr, &relative, bookmark);
    TField* mark = FindBookmark(doc, bookmark);
    if (!mark)
        return u"?";
    TFieldLayoutFacts& facts = FieldLayoutFacts();
    const TDocPosition markStart = GetFieldStart(doc, *mark);
    if (!facts.IsParagraphLaidOut(doc, markStart.Paragraph))
        return u"?";
    const int32_t markPage = facts.PageOfPosition(doc, markStart);
    if (markPage < 0) {
        // The mark has lines but none of them is on a page yet, so "?" is only provisional; the
        // flag records that page-dependent results are stale.
        doc.SetStateFlag(model::TStateFlag::PageFieldsStale, true);
        return u"?";
    }
    int64_t n = int64_t(markPage) + 1;
    // The number belongs to the mark's page, so the walk starts from the mark's own section, not
    // from the field's or the one in force. The format is then taken from the section where the
    // walk stopped.
    TSection* stop = ApplyPageNumberStart(doc, doc.Sections().SectionOfParagraph(markStart.Paragraph), n);
    std::u16string number = field.FormatNumber(ClampedNumber(n), PageNumberKind(stop));
    // Text in a header or footer has no fixed place relative to the mark, so it gets the bare
    // number. The field's own story is tested too because context.Story only tells that of the
    // first range updated.
    if (!relative || context.Story == model::TStory::HeadersFooters ||
        doc.StoryOfParagraph(range.Start.Paragraph) == model::TStory::HeadersFooters)
        return number;
    const int32_t fieldPage = facts.PageOfPosition(doc, range.Start);
    // markPage is at least 0 here, so a field that has no page (-1) also takes this branch.
    if (fieldPage != markPage)
        return u"en page " + number;
    const int32_t markTop = facts.LineTopOnPage(doc, markStart);
    const int32_t fieldTop = facts.LineTopOnPage(doc, range.Start);
    // A smaller top is higher on the page: a mark at 1440 and a field at 2880 give "ci-dessus". On
    // the same line the text order decides.
    const bool above =
        markTop < fieldTop || (markTop == fieldTop && model::ComparePositions(markStart, range.Start) < 0);
    return above ? u"ci-dessus" : u"ci-dessous";
}

/// The text a found paragraph gives: its text, or its list number with `\n`.
std::u16string StyleRefText(TDoc& doc, int32_t paragraph, bool listNumber)
{
    const TPar& par = *doc.Paragraph(paragraph);
    if (!listNumber) {
        TDocRange whole;
        // The last character of the paragraph is its end mark and is left out; the max keeps the
        // end from going negative.
        model::MakeRangeInParagraph(paragraph, 0, std::max(0, par.Length() - 1), whole);
        return doc.GetRangeText(whole, 1);
    }
    const TPar* label = par.ListLabel();
    // The empty text makes StyleRefResult show the message about missing numbering.
    if (!par.HasListNumber() || !label)
        return {};
    std::u16string text;
    {
        model::TParText plain(*label);
        text.assign(plain.Data(), size_t(std::max(0, label->Length())));
    }
    const model::TAutoList* list = model::TAutoList::FromHandle(model::ListOf(par.Format()));
    // The paragraph's level counts only in a list with several levels; otherwise level 0 is read.
    // The clamp keeps the index within the nine levels 0 to 8.
    const int level = list && list->LevelsInUse() > 1 ? std::clamp<int>(par.Format().ListLevel, 0, 8) : 0;
    const bool follower = !list || list->Level(level).Follower != model::ListFollower::Nothing;
    // The label ends with the character that separates it from the text, unless the level has
    // none. It is removed here because the loop below would leave a space standing.
    if (follower && !text.empty())
        text.pop_back();
    // Strips control characters and full stops from the end only: "2.1." becomes "2.1", while "a)"
    // stays as it is.
    while (!text.empty() && (text.back() < u' ' || text.back() == u'.'))
        text.pop_back();
    return text;
}

// An empty paragraph has length 1, its end mark, and matches only when a number is wanted and it
// has one. A paragraph with text matches even without a number, so the nearest one can end in the
// missing-number message.
bool StyleRefMatches(TDoc& doc, int32_t paragraph, int32_t style, bool listNumber)
{
    const TPar& par = *doc.Paragraph(paragraph);
    if (par.Format().Style != style)
        return false;
    if (par.Length() > 1)
        return true;
    return listNumber && par.HasListNumber();
}

/// The paragraph a STYLEREF finds, -1 when none.
int32_t FindStyleRefParagraph(TDoc& doc, const TDocRange& range, int32_t style, bool listNumber,
                              bool fromBottom)
{
    // Only main text is searched, wherever the field stands. A field in another story can have
    // paragraph numbers outside these limits, which is why both searches clamp their starting
    // point.
    const int32_t mainFirst = doc.FirstParagraphOfStory(model::TStory::Main);
    const int32_t mainLast = doc.LastParagraphOfStory(model::TStory::Main);
    auto match = [&](int32_t p) {
        return StyleRefMatches(doc, p, style, listNumber);
    };
    auto backwards = [&](int32_t from) {
        for (int32_t p = std::min(from, mainLast); p >= mainFirst; --p)
            if (match(p))
                return p;
        return -1;
    };
    auto forwards = [&](int32_t from) {
        for (int32_t p = std::max(from, mainFirst); p <= mainLast; ++p)
            if (match(p))
                return p;
        return -1;
    };
    TFieldEvaluationState& state = FieldEvaluationState(doc);
    if (state.HeaderFooterEvaluation) {
        TFieldLayoutFacts& facts = FieldLayoutFacts();
        // EvaluatedPage counts from 1 and the page index from 0. With three pages laid out,
        // evaluating page 5 gives min(4, 2) = 2, the last page there is.
        int32_t page = std::min(state.EvaluatedPage - 1, facts.PagesLaidOut(doc) - 1);
        int32_t first = -1;
        int32_t last = -1;
        // A page without main-text paragraphs hands the search to the nearest earlier page that
        // has some.
        while (page >= 0 && !facts.MainParagraphsOfPage(doc, page, first, last))
            --page;
        if (page < 0)
            return forwards(mainFirst);
        // The page itself comes first, read from the bottom or the top as the instruction asks.
        // Failing that, the nearest match before the page is taken, then the first one after it.
        if (fromBottom) {
            for (int32_t p = last; p >= first; --p)
                if (match(p))
                    return p;
        } else {
            for (int32_t p = first; p <= last; ++p)
                if (match(p))
                    return p;
        }
        if (int32_t p = backwards(first - 1); p >= 0)
            return p;
        return forwards(last + 1);
    }
    // The search starts outside the field's own paragraphs, so a STYLEREF cannot find the
    // paragraph it stands in. Earlier text is preferred to later text.
    if (int32_t p = backwards(range.Start.Paragraph - 1); p >= 0)
        return p;
    return forwards(range.End.Paragraph + 1);
}

/// Fills the result; returns false for the failure messages, which take no case switch.
bool StyleRefResult(TDoc& doc, TField& field, TField_UpdatedValue_Info& result)
{
    // A style still negative after parsing counts as not found, and the message then shows the
    // name that was parsed. result.Range must already be filled, since the search starts from it.
    int32_t style = -1;
    bool listNumber = false;
    std::u16string name;
    const bool fromBottom =
        model::ParseStyleRefInstruction(doc.Styles(), field.Text, style, listNumber, name);
    const int32_t found =
        style < 0 ? -1 : FindStyleRefParagraph(doc, result.Range, style, listNumber, fromBottom);
    if (found < 0) {
        result.Text = WithName(NoStyleMessage, name);
        return false;
    }
    result.Text = StyleRefText(doc, found, listNumber);
    if (result.Text.empty()) {
        result.Text = WithName(listNumber ? NoNumberMessage : NoStyleMessage, name);
        return false;
    }
    // The result carries the language at the start of the found paragraph, as its text comes from
    // there and not from around the field.
    result.Format[model::CharAttr::Language] = model::AttributeOf(doc.LanguageAt(found, 0));
    return true;
}

std::u16string NoteRefResult(TDoc& doc, TField& field, const TDocRange& range,
                             TField_UpdatedValue_Info& result)
{
    TField* mark = field.GetReferencedNote(doc);
    if (!mark)
        return NoNoteMessage;
    bool noteFormat = false;
    std::u16string bookmark;
    model::ParseNoteRefInstruction(field.Text, nullptr, &noteFormat, bookmark);
    const TDocRange markRange = GetFieldRange(doc, *mark);
    std::u16string text;
    {
        // The flag is held for this block only, covering the reading of both the mark's text and
        // its formatting.
        model::TStateFlagScope flags(doc, model::TStateFlag::NoFieldEdgeRule);
        if (mark->Flags & model::FieldFlag::AutoNumbered)
            text = mark->NumberText;
        else {
            // A mark that is not numbered automatically is represented by its first character
            // alone; the min keeps the range inside the paragraph.
            TDocRange first = markRange;
            first.End = first.Start;
            first.End.Offset = std::min(first.Start.Offset + 1, doc.ParagraphLength(first.Start.Paragraph));
            text = doc.GetRangeText(first, 0);
        }
        // The formatting is read one character past the start of the note mark when the
        // instruction asks for the note's format, otherwise one past the start of this field, but
        // never beyond the paragraph's length.
        TDocPosition at = noteFormat ? markRange.Start : range.Start;
        at.Offset = std::min(at.Offset + 1, doc.ParagraphLength(at.Paragraph));
        doc.CharFormatAtPosition(at, result.Format);
    }
    return text;
}

/// Words and characters of the main text and notes, counted once per run.
void EnsureStatistics(TDoc& doc, TFieldUpdateContext& context)
{
    // The counts live in the run's context, so later fields of the same run reuse them and a new
    // run needs a new context to count again.
    if (context.StatisticsComputed)
        return;
    const TDocStatistics statistics = StatisticsOf(doc, nullptr);
    context.Words = statistics.Words;
    context.Characters = statistics.CharactersWithoutSpaces;
    context.StatisticsComputed = true;
}

std::u16string LastSavedBy(TDoc& doc)
{
    if (doc.GetStateFlag(model::TStateFlag::PreviewDocument))
        return model::Services().Options().UserName();
    // An empty last author is returned as it is for a document never saved; a saved one falls back
    // to its author.
    if (!doc.Properties.LastAuthor.empty() || doc.GetStateFlag(model::TStateFlag::NeverSaved))
        return doc.Properties.LastAuthor;
    return doc.Properties.Author;
}

std::u16string FileNameResult(TDoc& doc, const TField& field)
{
    // With \p the whole stored name is shown. Otherwise what follows the last slash is kept, so
    // "reports/a.doc" gives "a.doc".
    if (field.Text.find(u"\\p") != std::u16string::npos)
        return doc.FileName;
    const size_t slash = doc.FileName.find_last_of(u'/');
    return slash == std::u16string::npos ? doc.FileName : doc.FileName.substr(slash + 1);
}

// Headers, footers and runs on cached counts look the section up by handle first, which avoids
// refreshing page ranges when the count is known.
int32_t SectionPages(TDoc& doc, TSection* section, const TFieldUpdateContext& context)
{
    if (!section)
        return 0;
    TFieldEvaluationState& state = FieldEvaluationState(doc);
    if (state.UseCachedCounts || context.Story == model::TStory::HeadersFooters) {
        for (const auto& [handle, pages] : state.CachedSectionPages)
            if (handle == uint32_t(section->Handle()))
                return pages;
        // Not cached yet: the laid-out range is the best answer there is.
    }
    doc.Sections().RefreshSectionPageRanges(section);
    // The page range is inclusive: pages 3 to 5 make 3. A last page before the first means the
    // section has no pages.
    if (section->LastPage < section->FirstPage)
        return 0;
    return section->LastPage - section->FirstPage + 1;
}

/// Cuts a result to the longest a field shows, never between the halves of a surrogate pair.
void CutResult(std::u16string& text)
{
    if (text.size() <= MaxFieldResultLength)
        return;
    size_t length = MaxFieldResultLength;
    // A high surrogate as the last unit kept has its other half beyond the cut, so the text is cut
    // one unit shorter, to 255.
    const char16_t last = text[length - 1];
    if (last >= 0xD800 && last <= 0xDBFF)
        --length;
    text.resize(length);
}

} // namespace fieldeval_detail

// Fills the whole record anew, so the caller may reuse one. The shown text is not replaced here;
// QueueFieldResult compares it with the result afterwards.
void EvaluateField(model::TField& field, TField_UpdatedValue_Info& result, TFieldUpdateContext& context)
{
    using namespace fieldeval_detail;
    TDoc& doc = context.Doc;
    // Only STYLEREF and NOTEREF set attributes below; clearing keeps those of a previously
    // evaluated field from leaking into this one.
    model::ClearCharFormat(result.Format);
    result.Field = &field;
    result.InPlace = false;
    result.Range = GetFieldRange(doc, field);
    // During this refresh the text stored in the field is the result, and nothing is evaluated,
    // cased or cut.
    if (doc.GetStateFlag(model::TStateFlag::RefreshingHeaderFooterFields)) {
        result.Text = field.NumberText;
        return;
    }
    const TDocRange& range = result.Range;
    TFieldEvaluationState& state = FieldEvaluationState(doc);
    TFieldLayoutFacts& facts = FieldLayoutFacts();
    const model::TDocProperties& properties = doc.Properties;
    const bool headerStory = context.Story == model::TStory::HeadersFooters;
    // Passes 0 as the format, so counts do not take the section's page number format as PAGE and
    // PAGEREF do.
    auto number = [&](int64_t n) {
        return field.FormatNumber(ClampedNumber(n), 0);
    };
    auto date = [&](double value) {
        return field.FormatDateTime(doc.LanguageAt(range.Start.Paragraph, range.Start.Offset), value);
    };
    // Numbers and dates come with the case switch applied already.
    bool caseSwitch = true;
    std::u16string& text = result.Text;
    text.clear();
    switch (field.Code) {
    case model::FieldCode::StyleRef:
        caseSwitch = StyleRefResult(doc, field, result);
        break;
    case model::FieldCode::Title:
        text = properties.Title;
        break;
    case model::FieldCode::Subject:
        text = properties.Subject;
        break;
    case model::FieldCode::Author:
        text = doc.GetStateFlag(model::TStateFlag::PreviewDocument) ? model::Services().Options().UserName()
                                                                    : properties.Author;
        break;
    case model::FieldCode::Keywords:
        text = properties.Keywords;
        break;
    case model::FieldCode::Comments:
        text = properties.Comments;
        break;
    case model::FieldCode::LastSavedBy:
        text = LastSavedBy(doc);
        break;
    case model::FieldCode::CreateDate:
        text = date(properties.Created);
        caseSwitch = false;
        break;
    case model::FieldCode::SaveDate:
        text = date(properties.LastSaved);
        caseSwitch = false;
        break;
    case model::FieldCode::PrintDate:
        text = date(properties.Printed);
        caseSwitch = false;
        break;
    case model::FieldCode::NumPages: {
        int64_t pages = facts.PagesLaidOut(doc);
        // A cached count of 0 means nothing was cached, and the pages laid out are used instead.
        if ((state.UseCachedCounts || headerStory) && state.CachedPages > 0)
            pages = state.CachedPages;
        text = number(pages);
        caseSwitch = false;
        break;
    }
    case model::FieldCode::NumWords:
    case model::FieldCode::NumChars: {
        int64_t count = 0;
        // Headers and footers show the cached counts and do not start a count of the document
        // themselves.
        if (headerStory)
            count = field.Code == model::FieldCode::NumWords ? state.CachedWords : state.CachedCharacters;
        else {
            EnsureStatistics(doc, context);
            count = field.Code == model::FieldCode::NumWords ? context.Words : context.Characters;
        }
        text = number(count);
        caseSwitch = false;
        break;
    }
    case model::FieldCode::FileName:
        text = FileNameResult(doc, field);
        break;
    case model::FieldCode::Date:
    case model::FieldCode::Time:
        text = date(model::NowAsDays());
        caseSwitch = false;
        break;
    case model::FieldCode::Page:
        text = PageResult(doc, field, range);
        caseSwitch = false;
        break;
    case model::FieldCode::PageRef:
        // The case switch stays on because the result can be words, such as "ci-dessus".
        text = PageRefResult(doc, field, range, context);
        break;
    case model::FieldCode::Section: {
        TSection* section = SectionInForce(doc, range.Start.Paragraph);
        // Sections are numbered from 0 internally and from 1 in the result; without a section the
        // result is 1.
        text = number(section ? int64_t(section->Number) + 1 : 1);
        caseSwitch = false;
        break;
    }
    case model::FieldCode::SectionPages:
        text = number(SectionPages(doc, SectionInForce(doc, range.Start.Paragraph), context));
        caseSwitch = false;
        break;
    case model::FieldCode::FileSize: {
        uint64_t size = doc.Settings.FileSize;
        // Division rounds down: 1500000 bytes give 1464 with \k and 1 with \m. If both switches
        // are present, \k wins.
        if (field.Text.find(u"\\k") != std::u16string::npos)
            size /= 1024;
        else if (field.Text.find(u"\\m") != std::u16string::npos)
            size /= 1048576;
        // The cap comes before the conversion to a signed type, so a huge size shows as the
        // largest 32-bit number and not as a negative one.
        text = number(int64_t(std::min<uint64_t>(size, INT32_MAX)));
        caseSwitch = false;
        break;
    }
    case model::FieldCode::NoteRef:
        text = NoteRefResult(doc, field, range, result);
        break;
    // Other codes keep their shown text. The case switch is left off so that updating does not
    // alter it.
    default:
        text = doc.GetRangeText(range, 1);
        caseSwitch = false;
        break;
    }
    if (caseSwitch)
        text = field.ApplyCaseSwitch(text);
    // The cut comes last so that the length limit holds for the text after any case change.
    CutResult(text);
}

} // namespace editing
