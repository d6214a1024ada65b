// Page-number formats, envelopes and hyphenation settings, and the manual
// hyphenation pass.

#include "editing/Envelopes.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/Formatting.h"
#include "editing/Insertion.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "host/base/Numeric.h"
#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "layout/Hyphenation.h"
#include "layout/Caret.h"
#include "editing/LayoutView.h"
#include "editing/sections/Sections.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <algorithm>
#include <array>
#include <set>

namespace editing {

using namespace model;

// ---- page numbers and hyphenation settings

void SetPageNumberFormat(TDoc& doc, const TPageNumberSettings& settings)
{
    // The section lookups below go by paragraph number, so the ranges are brought up to date
    // first.
    doc.Sections().UpdateSectionRanges();
    std::vector<TSection*> sections;
    if (doc.Select().HasSelection())
        sections = doc.Sections().GetSectionsOfFragment(doc.Select().Ranges());
    else if (TSection* own = doc.Sections().SectionOfParagraph(doc.Select().Caret.Paragraph))
        sections.push_back(own);
    // Happens when the caret's paragraph belongs to no section; nothing is recorded then.
    if (sections.empty())
        return;
    // A format above UpperRoman is cut down to it, so a 9 is recorded as upper roman and does not
    // reach the operation.
    const uint8_t format = std::min<uint8_t>(settings.Format, PageNumberFormat::UpperRoman);
    // One identical pair per section: with a start of 5 and three selected sections, each of the
    // three starts again at 5. The count must be taken before `sections` is moved into the
    // operation.
    std::vector<std::pair<uint8_t, int32_t>> numbers(sections.size(), {format, settings.Start});
    RecordSubOperation(std::make_unique<TFormatSectOperation>(doc, std::move(sections), true,
                                                              std::vector<TSectionFormat>{}, numbers));
    // The change moves no text, so the caret and selection are handed on as they are now.
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
}

void SetHyphenationOptions(TDoc& doc, const THyphenationSettings& settings)
{
    RecordSubOperation(std::make_unique<TChangeHyphOptionsOperation>(doc, settings));
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
}

// ---- envelopes

static bool EndsWithCrLf(std::u16string_view text)
{
    return text.size() >= 2 && text[text.size() - 2] == u'\r' && text.back() == u'\n';
}

// Cuts line ends two characters at a time. An address loses them down to its last text:
// "A\r\n\r\n" becomes "A\r\n", then "A". For the return address one pair goes only if another
// stands before it, so "A\r\n\r\n" stops at "A\r\n", and a plain "A" gets its line end added after
// the loop. The loop needs three characters, so it never empties a text.
std::u16string TrimEnvelopeText(std::u16string_view given, bool address)
{
    std::u16string text(given);
    while (text.size() >= 3 && EndsWithCrLf(text)) {
        if (!address &&
            !(text.size() >= 5 && EndsWithCrLf(std::u16string_view(text).substr(0, text.size() - 2))))
            break;
        text.resize(text.size() - 2);
    }
    if (!address && (text.size() < 2 || !EndsWithCrLf(text)))
        text += u"\r\n";
    return text;
}

/// Six empty header and footer containers at the start of the header and
/// footer story, for the caret's section.
static void AddEmptyHeadersFooters(TDoc& doc)
{
    // Kept because the insertions below work on another story; the section lookup at the end
    // depends on the caret being back here.
    const TDocPosition caret = doc.Select().Caret;
    std::array<TField*, HeaderFooterSlot::Count> containers{};
    TParFormat format;
    DefaultParFormat(format);
    // Each pass inserts at the very start of the story, so the containers stand in the text in
    // reverse of the array. Their place in the array, not in the text, is what the section
    // operation receives.
    for (TField*& container : containers) {
        container = NewFieldOfKind(doc, ObjectKind::Container);
        const int32_t handle = int32_t(uint32_t(container->Handle()));
        host::TMemory run;
        // The open and close codes carry the same handle, which ties the text between them to the
        // container just made. They enclose a paragraph end, so the container holds one empty
        // paragraph.
        AppendRunCode(run, CodeType::ObjectOpen, handle);
        AppendRunCode(run, CharAttr::Size, 2);
        AppendRunCode(run, CodeType::Special, SpecialChar::ParagraphEnd);
        AppendRunCode(run, CodeType::ObjectClose, handle);
        AppendParagraphEnd(run, format);
        TDocPosition at;
        // Asked again on each pass, since the pass before has put paragraphs into the story. The
        // typing format is read from that position only when the story already has a paragraph
        // there.
        MakePosition(doc.FirstParagraphOfStory(TStory::HeadersFooters), 0, at);
        if (doc.StoryParagraphCount(TStory::HeadersFooters) > 0)
            doc.Select().UpdateTypingFormat(at, true);
        TStateFlagScope flag(doc, TStateFlag::InsertingAtStoryStart);
        InsertRun(doc, run, at, 0, TStory::HeadersFooters, 1);
    }
    doc.Select().Caret = caret;
    doc.SetStateFlag(TStateFlag::FormatPending, false);
    // The inserted paragraphs make the known section ranges stale. The six containers are then
    // given to the section in a single operation.
    doc.Sections().UpdateSectionRanges();
    if (TSection* section = doc.Sections().SectionOfParagraph(doc.Select().Caret.Paragraph))
        RecordSubOperation(std::make_unique<TChangeSectHeadersOperation>(doc, *section, containers));
}

/// The caret's section from its first paragraph to the end of its last.
static TDocRange CaretSectionRange(TDoc& doc)
{
    // Without a section the range falls back to the caret's own paragraph, so callers get a usable
    // range either way.
    doc.Sections().UpdateSectionRanges();
    TDocRange range;
    const TSection* section = doc.Sections().SectionOfParagraph(doc.Select().Caret.Paragraph);
    const int32_t first = section ? section->FirstParagraph : doc.Select().Caret.Paragraph;
    const int32_t last = section ? section->LastParagraph : doc.Select().Caret.Paragraph;
    MakeRange(first, 0, last, doc.ParagraphLength(last), range);
    return range;
}

namespace {
// LeftIndent and SpaceBefore are twips counted from the paper's edges, which works because the
// envelope page has no margins. BuiltIn is the id of the style, looked up separately in both
// documents.
struct TEnvelopeBlock {
    std::u16string_view Text;
    int32_t BuiltIn;
    int32_t LeftIndent;
    bool Address;
    int32_t SpaceBefore;
};
} // namespace

/// Inserts one block of an envelope at the caret; returns its height, twips.
static int32_t InsertEnvelopeBlock(TDoc& doc, TDoc& styleDoc, const TEnvelopeBlock& block)
{
    // Works in a fixed order: insert the text, give it the style, put the characters' format on
    // top, measure, then indent and space it. The height goes back to the caller so that the next
    // block can be placed below this one.
    const std::u16string text = TrimEnvelopeText(block.Text, block.Address);
    // Must be read before the insertion moves the caret. The block then runs from here to the end
    // of the paragraph the caret has reached.
    const int32_t first = doc.Select().Caret.Paragraph;
    {
        TStateFlagScope flag(doc, TStateFlag::KeepTypingLanguage);
        doc.Select().UpdateTypingFormat(doc.Select().Caret, true);
        InsertPlainText(doc, text, doc.Select().Caret, 0);
    }
    TDocRange range;
    TDocPosition end;
    doc.EndOfParagraph(end, doc.Select().Caret.Paragraph);
    MakeRange(first, 0, end.Paragraph, end.Offset, range);
    const int32_t style = doc.Styles().IndexOfBuiltIn(block.BuiltIn);
    if (style >= 0)
        ApplyStyle(doc, nullptr, &range, nullptr, nullptr, true, style);
    // The character format of the envelope document's style is also applied directly, with
    // defaults in place of unset attributes. The block so keeps that look even where the style in
    // `doc` says something else.
    const int32_t sourceStyle = styleDoc.Styles().IndexOfBuiltIn(block.BuiltIn);
    if (sourceStyle >= 0) {
        TCharFormat format = styleDoc.Styles().At(sourceStyle).CharFormat;
        FillUnsetCharAttrs(format, DefaultCharFormatRef());
        FormatCharactersCommand(doc, nullptr, &range, 0, format);
    }
    // The lines are counted for the paper's full width, so the paragraphs are laid out here with
    // that width instead of waiting for the next regular layout.
    const TSection* section = doc.Sections().PageSectionOfParagraph(range.Start.Paragraph);
    const int32_t width = section ? section->PageParams.PaperWidth : 0;
    int32_t lines = 0;
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p) {
        TPar& par = *doc.Paragraph(p);
        par.ResetLayout(true, width);
        lines += par.GetLineCount();
    }
    const TPar& head = *doc.Paragraph(range.Start.Paragraph);
    // Takes all lines to be as high as the first: a first line of 240 and four lines in the block
    // give 960.
    int32_t height = head.GetLineCount() > 0 ? head.GetLine(0)->Height * lines : 0;
    if (block.LeftIndent != 0) {
        TParFormat indent;
        ClearParFormat(indent);
        // The limit keeps the value within int16_t before the cast. ClearParFormat leaves the
        // other attributes unset, so the indent is the one thing changed.
        indent.LeftIndent = int16_t(std::clamp(block.LeftIndent, -31680, 31680));
        FormatParagraphs(doc, nullptr, &range, indent);
    }
    // Goes to the first paragraph alone; on the whole block it would push the lines of the address
    // apart. It counts into the height, because the next block starts below it.
    if (block.SpaceBefore != 0) {
        TParFormat space;
        ClearParFormat(space);
        space.SpaceBefore = int16_t(std::clamp(block.SpaceBefore, 0, 31680));
        TDocRange firstParagraph;
        doc.ParagraphRange(range.Start.Paragraph, firstParagraph);
        FormatParagraphs(doc, nullptr, &firstParagraph, space);
        height += block.SpaceBefore;
    }
    return height;
}

void InsertEnvelope(TDoc& doc, std::u16string_view address, const std::u16string* returnAddress,
                    uint8_t separate)
{
    doc.Sections().UpdateSectionRanges();
    const TSection* section = doc.Sections().SectionOfParagraph(doc.Select().Caret.Paragraph);
    // A new section is needed when the caret is not in the first paragraph of its section, when
    // its paragraph has more than one position, or when `separate` is 0 and the document has a
    // single section. Otherwise the caret's section itself becomes the envelope: with `separate` 1
    // an empty document turns into one without a break.
    const bool ownSection = (section && section->FirstParagraph != doc.Select().Caret.Paragraph) ||
                            doc.ParagraphLength(doc.Select().Caret.Paragraph) > 1 ||
                            (separate == 0 && doc.Sections().Count() == 1);
    if (ownSection) {
        // The text is empty, so the insertion consists of the page break at offset 0 alone. What
        // follows works on the caret's section and so relies on the caret standing behind the
        // break.
        const std::vector<TSectionBreak> breaks{{0, TBreakKind::NewPage}};
        doc.Select().UpdateTypingFormat(doc.Select().Caret, true);
        {
            TStateFlagScope flag(doc, TStateFlag::KeepTypingLanguage);
            InsertPlainText(doc, u"", doc.Select().Caret, 0, &breaks);
        }
        // Done for a new section only; one that was there before keeps the headers and footers it
        // has.
        AddEmptyHeadersFooters(doc);
    }

    const TEnvelopeSettings settings = Services().Tools().EnvelopeSettings();
    // The margins are zero so that a block's indent and space before equal its distance from the
    // paper's edges, which is how the settings give the positions.
    TPageParams page;
    DefaultPageParams(page);
    page.PaperWidth = settings.Width;
    page.PaperHeight = settings.Height;
    page.Orientation = 1;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    page.HeaderDistance = page.FooterDistance = 0;
    const TDocRange sectionRange = CaretSectionRange(doc);
    ChangePageSetup(doc, sectionRange, page);
    TSectionFormat format;
    DefaultSectionFormat(format);
    FormatSections(doc, sectionRange, format);

    // This function frees the document at its end. When there is none, the section and its page
    // are already set up and the blocks are not inserted.
    TDoc* styleDoc = Services().Tools().LoadEnvelopeStyleDocument();
    if (!styleDoc)
        return;
    // Pending holds indexes in the source's style list, not in this document's, and a style
    // missing there is left out. Id 36 is the style of the address, 37 that of the return address.
    TImportStylesInfo import;
    import.MayReplace = true;
    import.Source = &styleDoc->Styles();
    for (int32_t id : {36, 37}) {
        const int32_t index = styleDoc->Styles().IndexOfBuiltIn(id);
        if (index >= 0)
            import.Pending.push_back(index);
    }
    // The styles are imported into the list held by `info`. The document takes them over through
    // ModifyStyles, and only when the import reports success, before the blocks below look for the
    // styles by id.
    TFormatStyleListInfo info(doc);
    std::vector<int32_t> changed;
    if (info.Styles->ImportStyles(import, &changed, false)) {
        info.Changed = changed;
        info.Flags |= StyleListFlag::StylesChanged;
        ModifyStyles(doc, &doc.Select().Ranges(), nullptr, info);
    }

    // Stays 0 without a return address, and the address then gets its full distance from the top.
    int32_t returnHeight = 0;
    if (returnAddress)
        returnHeight =
            InsertEnvelopeBlock(doc, *styleDoc,
                                {*returnAddress, 37, host::MulDiv(settings.Width, settings.ReturnLeft, 10000),
                                 false, host::MulDiv(settings.Height, settings.ReturnTop, 10000)});
    // The return address already takes up room above, so its height comes off: a paper height of
    // 6000 and a top of 5000 give 3000, and a return block of 1200 leaves 1800. A taller return
    // block leaves 0.
    InsertEnvelopeBlock(
        doc, *styleDoc,
        {address, 36, host::MulDiv(settings.Width, settings.AddressLeft, 10000), true,
         std::max(0, host::MulDiv(settings.Height, settings.AddressTop, 10000) - returnHeight)});
    // Last, since both the import and the blocks read the styles of this document.
    FreeTempDoc(styleDoc);
    doc.SetStateFlag(TStateFlag::KeepCurrentFormat, false);
}

// An index outside the document gives false, so the page search need not check its paragraph
// numbers.
static bool IsEnvelopeParagraph(TDoc& doc, int32_t paragraph)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return false;
    const TStyle* style = doc.Paragraph(paragraph)->GetStyle();
    return style && (style->BuiltInId == 36 || style->BuiltInId == 37);
}

// Goes backwards from the last page and stops at the first one without an envelope paragraph, so
// only an unbroken run at the end counts. With text on pages 0 and 1 and envelopes on 2 and 3 the
// count is 2 and the paragraph is where page 2 starts. If text follows an envelope, the count is
// 0.
TEnvelopePages FindEnvelopePages(TDoc& doc)
{
    const int32_t pages = model::Services().View().LaidOutPageCount(doc);
    const std::vector<TPageLineBox> boxes = model::Services().View().PageLineBoxes(doc);
    // The paragraphs of a page: from the first its boxes start with to the
    // one before the first of the next page. That one may have begun on this
    // page, but an envelope always starts a page of its own, so a page is
    // never taken for an envelope for the start of the next one.
    std::vector<int32_t> firstOfPage(size_t(std::max(0, pages)) + 1, -1);
    // Takes the smallest paragraph of a page's boxes, so their order does not matter. A page
    // without boxes keeps -1 and cannot be an envelope.
    for (const TPageLineBox& box : boxes)
        if (box.Page >= 0 && box.Page < pages &&
            (firstOfPage[size_t(box.Page)] < 0 || box.FirstParagraph < firstOfPage[size_t(box.Page)]))
            firstOfPage[size_t(box.Page)] = box.FirstParagraph;
    TEnvelopePages found;
    for (int32_t page = pages - 1; page >= 1; --page) {
        const int32_t from = firstOfPage[size_t(page)];
        bool holds = false;
        if (from >= 0) {
            // Pages without boxes are passed over in looking for the next start. If this page
            // starts at paragraph 12 and the next at 15, 12 to 14 are examined; if both start at
            // 12, paragraph 12 alone.
            int32_t nextFirst = from;
            for (int32_t next = page + 1; next < pages; ++next)
                if (firstOfPage[size_t(next)] >= 0) {
                    nextFirst = firstOfPage[size_t(next)];
                    break;
                }
            int32_t to = std::max(from, nextFirst - 1);
            if (page == pages - 1 || nextFirst < from)
                to = doc.LastParagraphOfStory(TStory::Main);
            for (int32_t p = to; p >= from && !holds; --p)
                holds = IsEnvelopeParagraph(doc, p);
        }
        if (!holds)
            break;
        ++found.Count;
        found.FirstParagraph = from;
    }
    return found;
}

int32_t CountEnvelopePages(TDoc& doc)
{
    return FindEnvelopePages(doc).Count;
}

// ---- manual hyphenation

/// The operation just committed joins the hyphenation step before it.
static void ChainToHyphenation(TDoc& doc)
{
    // When the last action recorded nothing, the operation at the undo index is an older one, and
    // marking it would chain an unrelated step to the hyphenation.
    if (!doc.GetStateFlag(TStateFlag::LastActionRecorded))
        return;
    if (TOperation* operation = OperationAt(doc, doc.UndoIndex)) {
        operation->Kind = TOperationKind::Hyphenation;
        operation->Flags |= OperationFlag::Chained;
    }
}

// Counts in [from, to), cut to the paragraph, so callers may pass an end beyond it.
static int32_t CountOptionalHyphens(const TPar& par, int32_t from, int32_t to)
{
    int32_t n = 0;
    for (int32_t o = std::max(0, from); o < to && o < par.Length(); ++o)
        if (par.GetCharAt(o) == SpecialChar::OptionalHyphen)
            ++n;
    return n;
}

namespace {
// GoOn is also the answer for a paragraph that was passed over; Cancel ends the pass for the whole
// document.
enum class TPassStep { GoOn, Cancel };
}

// Takes [s, e) line by line: a relayout with the shared run set to one line yields the word to
// cut, the user answers, the hyphens change, and `s` moves into the next line. `skipped` counts
// the visible paragraphs that forbid hyphenation.
static TPassStep HyphenateParagraphManually(TDoc& doc, int32_t paragraph, int32_t s, int32_t e,
                                            int32_t& skipped)
{
    if (doc.IsParagraphHidden(paragraph))
        return TPassStep::GoOn;
    layout::THyphenationRun& run = layout::HyphenationRun();
    run.TargetParagraph = paragraph;
    if (doc.Paragraph(paragraph)->Format().NoHyphenation > 0) {
        ++skipped;
        return TPassStep::GoOn;
    }
    const std::u16string hyphen(1, u'\u00AD');
    const int32_t length = doc.ParagraphLength(paragraph);
    s = std::clamp(s, 0, length);
    e = std::clamp(e, 0, length);
    while (s < e) {
        // The line index asked for below is of use only if the paragraph is laid out up to the end
        // of the stretch, which shifts as hyphens come and go.
        TDocPosition at;
        MakePosition(paragraph, e, at);
        EnsureLayoutAtPosition(doc, at);
        TPar& par = *doc.Paragraph(paragraph);
        const int32_t target = std::max(0, par.LineIndexAt(s, 0, false));
        run.Document = &doc;
        run.TargetLine = target;
        run.ProposalPossible = false;
        // On for this one relayout alone. The edits further down lay the text out too and must not
        // overwrite the proposal.
        run.Active = true;
        doc.BeginCriticalChange();
        doc.RelayoutParagraph(paragraph);
        // No text changes here, so the present caret and selection are passed on and stay where
        // they are.
        doc.CurrentPostActions().Caret = doc.Select().Caret;
        doc.CurrentPostActions().Selection->Assign(doc.Select().Ranges());
        doc.SetStateFlag(TStateFlag::KeepCurrentFormat, true);
        ApplyPostActions(doc);
        doc.EndCriticalChange();
        run.Active = false;
        // The new layout can have fewer lines than the one the index came from.
        if (target >= par.GetLineCount())
            break;
        if (run.ProposalPossible) {
            const TLine& line = *par.GetLine(target);
            const int32_t lineStart = line.First;
            const int32_t lineEnd = line.First + line.Count;
            const int32_t w = run.WordStart;
            const int32_t k = run.WordLength;
            const std::vector<int32_t>& points = layout::LastHyphenationPoints();
            // Marks in the text what is being asked: the last character of the line if break
            // points are known and the word starts before the line's end, otherwise the whole
            // word.
            if (!points.empty() && lineEnd > w)
                doc.Select().SetSelection(paragraph, lineEnd - 1, paragraph, lineEnd, 0);
            else
                doc.Select().SetSelection(paragraph, w, paragraph, w + k, 0);
            // The letters of the word that stand on earlier lines, without optional hyphens: a
            // word at 40, a line starting at 46 and one such hyphen between them give 5.
            run.CharsBeforeLine = lineStart > w ? lineStart - w - CountOptionalHyphens(par, w, lineStart) : 0;
            // Noted before the question but deleted only after it. Hyphens of the word on earlier
            // lines are not in the list and stay.
            std::vector<int32_t> hyphens;
            for (int32_t o = std::max(w, lineStart); o <= w + k - 1; ++o)
                if (par.GetCharAt(o) == SpecialChar::OptionalHyphen)
                    hyphens.push_back(o);
            MakePosition(paragraph, std::max(0, w), doc.Select().Caret);
            layout::ScrollCaretIntoView(doc, 1);
            const int32_t answer = Services().Tools().ShowManualHyphenation(
                run.WordText, run.WordLanguage, points, int32_t(run.WordText.size()) - run.ProposedBreak,
                run.CharsBeforeLine);
            // Comes before any deletion, so cancelling leaves this word as it was. Another answer
            // below 0 removes the old hyphens and sets none.
            if (answer == ManualHyphenation::Cancel)
                return TPassStep::Cancel;
            // From the last to the first, so that the offsets still to be deleted stay right: with
            // 12 and 17, removing 12 first would move the other to 16. The end of the stretch
            // shrinks with each.
            for (auto it = hyphens.rbegin(); it != hyphens.rend(); ++it) {
                TDocPosition from;
                TDocPosition to;
                MakePosition(paragraph, *it, from);
                MakePosition(paragraph, *it + 1, to);
                doc.Select().Ranges().Reset();
                actions::DeleteRange(doc, TDocRange{from, to});
                ChainToHyphenation(doc);
                --e;
            }
            if (answer >= 0) {
                // The answer counts letters without optional hyphens, so those left in the word
                // are added: a word at 40, an answer of 6 and one hyphen within 40 to 46 put the
                // new one at 47. The limit keeps it before the paragraph's last position.
                int32_t c = answer;
                c += CountOptionalHyphens(*doc.Paragraph(paragraph), w, w + answer + 1);
                MakePosition(paragraph, std::min(w + c, doc.ParagraphLength(paragraph) - 1),
                             doc.Select().Caret);
                // The selection marked the word for the question; it is dropped so that the hyphen
                // is inserted and does not replace it.
                doc.Select().Ranges().Reset();
                actions::TypeText(doc, hyphen);
                ChainToHyphenation(doc);
                ++e;
            }
        }
        // Fetched anew, because the edits may have changed the lines since `par` was read.
        const TPar& after = *doc.Paragraph(paragraph);
        if (target >= after.GetLineCount())
            break;
        const TLine& line = *after.GetLine(target);
        // One past the start of the next line, so that the lookup cannot land on this line again:
        // a line of 25 positions from 30 gives 56. The pass ends if this brings no progress, which
        // keeps the loop finite.
        const int32_t next = line.First + line.Count + 1;
        if (next <= s)
            break;
        s = next;
    }
    return TPassStep::GoOn;
}

void HyphenateManually(TDoc& doc, const THyphenationSettings& settings)
{
    TStructureTools& tools = Services().Tools();
    // Off while the pass edits the text; the former value is put back after the loop, which a
    // cancel reaches too.
    const bool spelling = tools.ChecksSpellingWhileTyping();
    tools.SetChecksSpellingWhileTyping(false);
    // Recorded first, as the step that the hyphens' operations are chained to.
    actions::SetHyphenationOptions(doc, settings);
    int32_t skipped = 0;
    // A copy, because the pass resets and moves the selection for every word. If it is empty, the
    // whole current story is taken.
    TFragmentPtr ranges = CloneFragment(doc.Select().Ranges());
    if (IsFragmentEmpty(ranges.get())) {
        TDocRange story;
        doc.CurrentStoryRange(story);
        ranges->SetCount(0);
        ranges->InsertRangeAt(0, story);
    }
    bool cancelled = false;
    for (int32_t i = 0; i < ranges->GetCount() && !cancelled; ++i) {
        const TDocRange range = ranges->GetRange(i);
        // The hyphens change offsets within a paragraph but not the paragraph numbers, so the
        // bounds of this loop stay valid.
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && !cancelled; ++p) {
            const int32_t s = p == range.Start.Paragraph ? range.Start.Offset : 0;
            const int32_t e = p == range.End.Paragraph ? range.End.Offset : doc.ParagraphLength(p);
            cancelled = HyphenateParagraphManually(doc, p, s, e, skipped) == TPassStep::Cancel;
        }
    }
    ranges.reset();
    tools.SetChecksSpellingWhileTyping(spelling);
    // Done after a cancel as well, since hyphens accepted before it remain in the text; only the
    // closing message is left out.
    model::Services().View().RelayoutAll(doc);
    if (doc.Window())
        doc.Window()->UpdateCaret();
    if (cancelled)
        return;
    if (skipped > 0) {
        std::u16string text = u"La coupe de mots est terminée.\r\rCorvalen a sauté les %d paragraphes qui "
                              u"avaient l'attribut \"Pas de "
                              u"coupe de mots\". Si vous voulez maintenant y opérer une coupe de mots "
                              u"automatique ou manuelle, vous "
                              u"devez tout d'abord désactiver l'attribut \"Pas de coupe de mots\" pour ces "
                              u"paragraphes (commande "
                              u"\"Format | Paragraphe...\", onglet \"Enchaînements\").";
        // The number is put in by hand, so the text must keep its %d: without it `find` returns
        // npos and `replace` throws.
        const size_t at = text.find(u"%d");
        text.replace(at, 2, host::Utf8ToUtf16(std::to_string(skipped)));
        Services().Messages().ShowInformation(text);
    } else
        Services().Messages().ShowInformation(u"La coupe de mots est terminée.");
}

// ---- the actions

void actions::SetPageNumberFormat(TDoc& doc, const TPageNumberSettings& settings)
{
    // The scope is opened before anything is recorded. The editing:: in the call is needed, as the
    // plain name would find this action again and recurse without end.
    TEditActionScope action(doc, TEditAction::InsertPageNumber);
    editing::SetPageNumberFormat(doc, settings);
}

void actions::InsertEnvelope(TDoc& doc, std::u16string_view address, const std::u16string* returnAddress,
                             uint8_t separate)
{
    // The break, the headers, the page, the styles and both blocks are recorded within this one
    // scope.
    TEditActionScope action(doc, TEditAction::Envelopes);
    editing::InsertEnvelope(doc, address, returnAddress, separate);
}

void actions::SetHyphenationOptions(TDoc& doc, const THyphenationSettings& settings)
{
    // HyphenateManually also comes through here, so its pass has an action of its own to start
    // from.
    TEditActionScope action(doc, TEditAction::HyphenationOptions);
    editing::SetHyphenationOptions(doc, settings);
}

} // namespace editing
