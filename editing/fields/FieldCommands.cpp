// The commands on fields: bookmarks, hyperlinks, index entries and fields of
// a code, the following of links and their history.

#include "editing/fields/FieldRegistry.h"

#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/Insertion.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "layout/Caret.h"
#include "editing/LayoutView.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "model/CharSets.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/Keywords.h"
#include "model/ModelHelpers.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>
#include <filesystem>

namespace editing {

using namespace model;

// ---- character formats over ranges

void FormatCharacters(TDoc& doc, const TCompoundFragment& fragment, const TCharFormat& format)
{
    // Each non-empty range becomes its own sub-operation, recorded from the last range to the
    // first. RecordSubOperation executes it at once, so the new format is already in the document
    // when this returns, and a caller that wants to undo it needs an operation open beforehand.
    for (int32_t i = fragment.GetCount() - 1; i >= 0; --i) {
        const TDocRange& range = fragment.GetRange(i);
        if (!IsRangeEmpty(range))
            RecordSubOperation(std::make_unique<TFormatFontOperation>(doc, range, format));
    }
}

// ---- bookmarks

static std::u16string Numbered(std::u16string_view base, int n)
{
    return std::u16string(base) + u"_" + host::Utf8ToUtf16(std::to_string(n));
}

// Tests names against the document's own bookmarks. The overload below takes the test as a
// parameter, for a caller that has further names to avoid.
std::u16string ProposeBookmarkName(TDoc& doc, const TDocRange& givenRange)
{
    return ProposeBookmarkName(doc, givenRange,
                               [&doc](std::u16string_view name) { return BookmarkExists(doc, name); });
}

// Builds a name from the text of the range and keeps trying until taken refuses no more. "Prix :
// 12 €" turns into "Prix___12__", loses its trailing underscores and gives "Prix___12"; if that is
// taken, the next attempt is "Prix___12_1".
std::u16string ProposeBookmarkName(TDoc& doc, const TDocRange& givenRange,
                                   const std::function<bool(std::u16string_view)>& taken)
{
    TDocRange range = givenRange;
    // With nothing selected, the text comes from the caret up to the end of its sentence. The
    // clamp keeps the start inside the sentence, and it is applied just when the caret and the
    // sentence start share a paragraph, since offsets of different paragraphs can't be compared.
    if (IsRangeEmpty(range)) {
        TDocRange sentence;
        doc.GetSentenceAt(doc.Select().Caret, sentence);
        range = sentence;
        if (doc.Select().Caret.Paragraph == sentence.Start.Paragraph)
            range.Start.Offset =
                std::clamp(doc.Select().Caret.Offset, sentence.Start.Offset, sentence.End.Offset);
    }
    // At most 40 characters are used. A range without text falls back on the list number of its
    // first paragraph.
    std::u16string text = doc.GetRangeText(range, 1).substr(0, 40);
    if (text.empty())
        text = doc.Paragraph(range.Start.Paragraph)->GetListNumberText().substr(0, 40);
    for (char16_t& c : text)
        if (!host::IsAlphaNumericChar(c) || QuoteChars().Contains(c))
            c = u'_';
    // A leading digit gets an underscore in front: "2024 plan" has become "2024_plan" by now and
    // ends as "_2024_plan".
    if (!text.empty() && text[0] >= u'0' && text[0] <= u'9')
        text.insert(text.begin(), u'_');
    // Text made up of nothing but replaced characters is trimmed to empty here, which leads to the
    // "Signet" base below.
    while (!text.empty() && text.back() == u'_')
        text.pop_back();
    if (!text.empty() && !taken(text))
        return text;
    // The bare base "Signet" is not proposed by itself: an empty text starts at "Signet_1". The
    // loop ends at the first number that taken accepts, so a taken that refuses everything would
    // keep it running.
    const std::u16string base = text.empty() ? u"Signet" : text;
    for (int n = 1;; ++n)
        if (!taken(Numbered(base, n)))
            return Numbered(base, n);
}

// Puts one bookmark on each selected range, or an empty one at the caret. The ranges are copied
// first, so the loop doesn't depend on the live selection while field codes are inserted.
void InsertBookmark(TDoc& doc, std::u16string_view name)
{
    std::vector<TDocRange> ranges;
    if (doc.Select().HasSelection())
        for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
            ranges.push_back(doc.Select().Ranges().GetRange(i));
    else {
        TDocRange caret;
        MakeRangeFromPositions(doc.Select().Caret, doc.Select().Caret, caret);
        ranges.push_back(caret);
    }
    for (size_t i = 0; i < ranges.size(); ++i) {
        std::u16string text(name);
        // The first range gets the name as given, with no check for a duplicate here. Later ranges
        // search from 2 for a free number: three ranges named "Note" give "Note", "Note_2" and
        // "Note_3" when those are free, provided that BookmarkExists already finds the marks
        // inserted in earlier rounds.
        if (i > 0)
            for (int n = 2;; ++n)
                if (!BookmarkExists(doc, Numbered(name, n))) {
                    text = Numbered(name, n);
                    break;
                }
        TField* mark = NewBookmark(doc, text);
        InsertFieldCodes(doc, *mark, ranges[i].Start, ranges[i].End);
    }
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
}

// Moves to the bookmark, optionally selecting it. An unknown name changes nothing, not even header
// or footer editing. A caller that passes the hyperlink it came from gets the jump entered in the
// history; the others pass nullptr.
void GoToBookmark(TDoc& doc, std::u16string_view name, bool select, TField* hyperlink)
{
    TField* mark = FindBookmark(doc, name);
    if (!mark)
        return;
    if (IsEditingHeaderFooter(doc))
        LeaveHeaderFooterEditing(doc);
    const TDocRange range = GetFieldRange(doc, *mark);
    {
        // The caret goes to the end of the bookmark first, so that the scroll below aims at the
        // end; it is moved to the start afterwards. The flag covers just this block and is dropped
        // before the view scrolls.
        TStateFlagScope keep(doc, TStateFlag::NoSelectionRepaint);
        doc.Select().Caret = range.End;
        if (select)
            doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                      range.End.Offset, 0);
        else
            doc.Select().ClearSelection(0);
    }
    layout::ScrollCaretIntoView(doc, 0);
    if (doc.View().IsSpotlightOn())
        doc.View().RequestSpotlightRepaint();
    doc.Select().Caret = range.Start;
    PlaceCaret(doc);
    if (hyperlink)
        PushHyperlinkHistory(doc, *hyperlink);
    State(doc).FieldLists.LastBookmark = uint32_t(mark->Handle());
}

// Chooses the last bookmark that ends before the reference, which is the start of the selection or
// else the caret. For marks ending at 5, 20 and 40, a reference of 30 chooses the one ending at
// 20. The positions must be refreshed before the list is read.
void GoToPreviousBookmark(TDoc& doc)
{
    RefreshFieldPositions(doc);
    const auto& marks = State(doc).FieldLists.BookmarksByPosition;
    if (marks.empty())
        return;
    const TDocPosition reference =
        doc.Select().HasSelection() ? doc.Select().Ranges().GetRange(0).Start : doc.Select().Caret;
    const TField* chosen = marks.back().second;
    for (const auto& entry : marks)
        if (ComparePositions(entry.second->End, reference) < 0)
            chosen = entry.second;
    // When the first mark does not end before the reference, the search wraps round to the last
    // one. With the same ends 5, 20 and 40, a reference of 5 leads to the mark ending at 40.
    if (ComparePositions(marks.front().second->End, reference) >= 0)
        chosen = marks.back().second;
    GoToBookmark(doc, chosen->Text, false, nullptr);
}

void GoToNextBookmark(TDoc& doc)
{
    RefreshFieldPositions(doc);
    const auto& marks = State(doc).FieldLists.BookmarksByPosition;
    if (marks.empty())
        return;
    const TDocPosition reference =
        doc.Select().HasSelection() ? doc.Select().Ranges().GetRange(0).End : doc.Select().Caret;
    // The first mark is the default, so the search wraps round when nothing starts after the
    // reference. The comparison is strict: a caret standing exactly on the start of a mark moves
    // on to the next one instead of staying there.
    const TField* chosen = marks.front().second;
    for (const auto& entry : marks)
        if (ComparePositions(entry.second->Start, reference) > 0) {
            chosen = entry.second;
            break;
        }
    GoToBookmark(doc, chosen->Text, false, nullptr);
}

// ---- hyperlinks

void RemoveHyperlink(TDoc& doc, TField& hyperlink)
{
    // The range has to be read while the field still exists; the formatting below needs it after
    // the deletion.
    const TDocRange range = GetFieldRange(doc, hyperlink);
    DeleteField(doc, hyperlink);
    // Finds the look the former link text should take: that of the character before it, else of
    // the one after it, else of the paragraph style, else the default. In a paragraph of length
    // 10, a link over 0 to 4 uses the character at 4; a link over 0 to 9 has no neighbour, because
    // the last position is not counted, and uses the style.
    TCharFormat around;
    if (range.Start.Offset > 0)
        doc.Paragraph(range.Start.Paragraph)->CharFormatAt(range.Start.Offset - 1, around);
    else if (range.End.Offset < doc.ParagraphLength(range.End.Paragraph) - 1)
        doc.Paragraph(range.End.Paragraph)->CharFormatAt(range.End.Offset, around);
    else {
        const int32_t style = doc.Paragraph(range.Start.Paragraph)->Format().Style;
        if (style >= 0 && style < doc.Styles().Count())
            doc.Styles().At(style).ResolveFormat(&around, nullptr, 0);
        else
            DefaultCharFormat(around);
    }
    // Underline and colour are the two attributes InsertHyperlink sets, so these are the two
    // replaced here.
    TCharFormat format;
    ClearCharFormat(format);
    format[CharAttr::Underline] = around[CharAttr::Underline];
    format[CharAttr::Color] = around[CharAttr::Color];
    TFragmentPtr fragment = AcquireFragmentOfRange(range);
    FormatCharacters(doc, *fragment, format);
    doc.CurrentPostActions().Selection->Reset();
}

void DeactivateHyperlinks(TDoc& doc)
{
    // Caret and selection are saved as copies because RemoveHyperlink resets the selection of the
    // post-actions on each call. They are put back once the loop is over.
    const TDocPosition caret = doc.Select().Caret;
    TFragmentPtr selection = CloneFragment(doc.Select().Ranges());
    CollectSelectionObjects(doc);
    // CollectSelectionObjects has to run first to fill this list. The loop works on a copy, so
    // deleting fields can't disturb the iteration.
    const std::vector<TField*> links = State(doc).FieldLists.Hyperlinks;
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        RemoveHyperlink(doc, **it);
    doc.Select().Caret = caret;
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = caret;
    post.Selection->Assign(*selection);
}

// Turns each selected range into a link, or inserts a new text at the caret and links that.
// Without a display text, the instruction itself becomes the visible text.
void InsertHyperlink(TDoc& doc, std::u16string_view instruction, const std::u16string* displayText)
{
    std::vector<TDocRange> ranges;
    if (doc.Select().HasSelection())
        for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
            ranges.push_back(doc.Select().Ranges().GetRange(i));
    else {
        TDocRange caret;
        MakeRangeFromPositions(doc.Select().Caret, doc.Select().Caret, caret);
        ranges.push_back(caret);
    }
    TEditingOptions& options = Services().Options();
    // Works from the last range to the first, because inserted text shifts what follows it. With
    // ranges at 10 and 30 of one paragraph, inserting 5 characters at 10 first would push the
    // second to 35; in this order both stored positions stay valid.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        TDocRange range = *it;
        if (IsRangeEmpty(range) || displayText) {
            const std::u16string text = displayText ? *displayText : std::u16string(instruction);
            TStateFlagScope keep(doc, TStateFlag::KeepCoveringHyperlink);
            doc.Select().UpdateTypingFormat(range.Start, true);
            InsertPlainText(doc, text, range.Start, 0);
            // The link must cover the text just inserted. Its end is read from the caret, which
            // InsertPlainText is relied on to leave behind the new text.
            MakeRangeFromPositions(range.Start, doc.Select().Caret, range);
        }
        TField* link = NewFieldOfCode(doc, FieldCode::Hyperlink);
        link->Text.assign(instruction);
        InsertFieldCodes(doc, *link, range.Start, range.End, AfterAllCodes, AfterAllCodes);
        TCharFormat format;
        ClearCharFormat(format);
        format[CharAttr::Underline] = options.HyperlinkUnderline();
        format[CharAttr::Color] = options.HyperlinkColor();
        TFragmentPtr fragment = AcquireFragmentOfRange(range);
        FormatCharacters(doc, *fragment, format);
    }
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Reset();
}

// Replaces the visible text of each selected link by its address. The list is copied because the
// replacements edit the document, and each range is read just before use.
void HyperlinksToUrlText(TDoc& doc)
{
    CollectSelectionObjects(doc);
    const std::vector<TField*> links = State(doc).FieldLists.Hyperlinks;
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        const std::u16string address = HyperlinkAddress((*it)->Text);
        const TDocRange range = GetFieldRange(doc, **it);
        // A link that crosses the end of a note is reported and skipped; the loop goes on with the
        // others, so the message can appear several times.
        if (doc.RangeCrossesNoteEnd(range)) {
            Services().Messages().ShowInformation(u"Désolé, mais cette action n'est pas possible quand la "
                                                  u"sélection comprend la dernière marque de "
                                                  u"paragraphe d'une note de bas de page ou de fin.");
            continue;
        }
        // Text that already equals the address is left alone, which avoids recording a replacement
        // that changes nothing.
        if (doc.GetRangeText(range, 0) == address)
            continue;
        TStateFlagScope keep(doc, TStateFlag::KeepCoveringHyperlink);
        ReplaceSelectionWithRun(doc, range.Start, range.End, 0, address);
    }
}

// Looks for links into this document whose bookmark is gone and offers to select them together.
// Links with a target of their own are not tested, nor are those that start in the header and
// footer story or beyond.
void CheckBrokenHyperlinks(TDoc& doc)
{
    if (doc.Fields().All().empty())
        return;
    const int32_t headerStory = doc.FirstParagraphOfStory(TStory::HeadersFooters);
    std::vector<TDocRange> broken;
    for (TField* field : FieldList(doc)) {
        if (field->Kind != ObjectKind::Field || field->Code != FieldCode::Hyperlink ||
            field->Start.Paragraph >= headerStory)
            continue;
        std::u16string target;
        std::u16string location;
        ParseHyperlinkInstruction(field->Text, target, location, nullptr);
        if (target.empty() && !location.empty() && !BookmarkExists(doc, location)) {
            TDocRange range;
            MakeRangeFromPositions(field->Start, field->End, range);
            broken.push_back(range);
        }
    }
    // The question is asked just when something was found. From here on the list is known to hold
    // at least one range, which the access to range 0 below depends on.
    if (broken.empty() ||
        Services().Messages().Confirm(
            31,
            u"Un ou plusieurs hyperliens de ce document font référence à des signets qui n'existent plus. "
            u"Voulez-vous que Corvalen sélectionne ces hyperliens ?\r\rUne fois sélectionnés, vous pouvez "
            u"les "
            u"désactiver ou les supprimer tous d'un coup.\r\rSi vous décidez de traiter ces hyperliens un "
            u"par un, "
            u"n'oubliez pas dans un premier temps de mettre en forme la présente sélection multiple de façon "
            u"à "
            u"garder trace de ces hyperliens.") != model::ModalResult::Yes)
        return;
    if (IsEditingHeaderFooter(doc))
        LeaveHeaderFooterEditing(doc);
    // The selection's own fragment is rewritten in place, so it has to be normalised and
    // SelectionChanged called before the caret is derived from it.
    TCompoundFragment& selection = doc.Select().Ranges();
    selection.SetCount(0);
    for (const TDocRange& range : broken)
        selection.InsertRangeAt(selection.GetCount(), range);
    doc.NormaliseFragment(selection);
    doc.Select().SelectionChanged();
    doc.Select().Caret = selection.GetRange(0).Start;
    layout::ScrollCaretIntoView(doc, 0);
    PaintView(doc, TDocRange{});
    model::Services().Shell().RequestUIUpdate();
}

// Deletes a table of contents field together with the page references and hyperlinks that start
// inside its range. The range is read before the first deletion, and the field list is copied
// after it, so the copy is taken without relying on the deleted field.
void DeleteTocFields(TDoc& doc, TField& toc)
{
    const TDocRange range = GetFieldRange(doc, toc);
    DeleteField(doc, toc);
    const std::vector<TField*> fields = FieldList(doc);
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        TField& field = **it;
        if (field.Kind == ObjectKind::Field &&
            (field.Code == FieldCode::PageRef || field.Code == FieldCode::Hyperlink) &&
            PositionInRange(field.Start, range))
            DeleteField(doc, field);
    }
}

void EditFieldText(TDoc& doc, TField& field, std::u16string_view text)
{
    // The sub-operation is made with the new text and exchanges it with the field's when recorded.
    // Assigning field.Text directly would leave undo without the old text.
    RecordSubOperation(std::make_unique<TEditFieldOperation>(doc, field, std::u16string(text)));
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
}

// Inserts one entry at the start of each selected range, or at the caret. The entries cover no
// text, as both ends are the same position, and they are inserted from the last to the first.
void InsertIndexEntry(TDoc& doc, std::u16string_view instruction)
{
    std::vector<TDocPosition> starts;
    if (doc.Select().HasSelection())
        for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
            starts.push_back(doc.Select().Ranges().GetRange(i).Start);
    else
        starts.push_back(doc.Select().Caret);
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        TField* entry = NewFieldOfCode(doc, FieldCode::IndexEntry);
        entry->Text.assign(instruction);
        InsertFieldCodes(doc, *entry, *it, *it);
    }
}

// Marks, for each text, its first whole-word occurrence in each paragraph of the document range.
// Texts and instructions are paired by index; surplus items of the longer list are ignored, as are
// empty texts.
void MarkAllIndexEntries(TDoc& doc, const std::vector<std::u16string>& texts,
                         const std::vector<std::u16string>& instructions)
{
    TDocRange scope;
    doc.DocumentRange(scope);
    for (size_t t = 0; t < texts.size() && t < instructions.size(); ++t) {
        const std::u16string& text = texts[t];
        if (text.empty())
            continue;
        for (int32_t p = scope.Start.Paragraph; p <= scope.End.Paragraph; ++p) {
            TDocRange paragraph;
            doc.ParagraphRange(p, paragraph);
            const std::u16string plain = doc.GetRangeText(paragraph, 0);
            size_t at = 0;
            while ((at = plain.find(text, at)) != std::u16string::npos) {
                // A boundary is checked just where the text itself begins or ends with a letter or
                // digit. Searching "art" in "part art" rejects the match at 1, because "p" stands
                // before it, goes on from 2 and accepts the one at 5.
                const bool startOk = !host::IsAlphaNumericChar(text.front()) || at == 0 ||
                                     !host::IsAlphaNumericChar(plain[at - 1]);
                const size_t after = at + text.size();
                const bool endOk = !host::IsAlphaNumericChar(text.back()) || after >= plain.size() ||
                                   !host::IsAlphaNumericChar(plain[after]);
                if (startOk && endOk)
                    break;
                ++at;
            }
            if (at == std::u16string::npos)
                continue;
            TDocPosition match;
            MakePosition(p, int32_t(at), match);
            // A paragraph is passed over when its match already carries an entry with the same
            // instruction, so running the command again adds no duplicates there. An entry with
            // another instruction does not prevent the insertion.
            TField* existing = FieldWithCodeAt(doc, match, FieldCode::IndexEntry);
            const bool same = existing && existing->Text == instructions[t];
            if (same || FieldWithCodeAt(doc, match, 8) || FieldWithCodeAt(doc, match, FieldCode::Toc))
                continue;
            TField* entry = NewFieldOfCode(doc, FieldCode::IndexEntry);
            entry->Text = instructions[t];
            InsertFieldCodes(doc, *entry, match, match);
        }
    }
}

void InsertFieldObject(TDoc& doc, TField& field)
{
    InsertFieldCodes(doc, field, doc.Select().Caret, doc.Select().Caret, AfterAllCodes, 0);
    doc.CurrentPostActions().Caret = doc.Select().Caret;
}

TField* InsertFieldOfCode(TDoc& doc, uint8_t code, const std::u16string* argument)
{
    // The start is kept because inserting the placeholder moves the caret. The field codes then go
    // around that one character, from the saved start to the new caret.
    const TDocPosition start = doc.Select().Caret;
    doc.Select().UpdateTypingFormat(start, true);
    InsertPlainText(doc, code == 27 ? u"a" : u"?", start, 0);
    doc.Select().Ranges().Reset();
    TField* field = NewFieldOfCode(doc, code);
    // The instruction is the code's name, followed by a space and the argument if there is a
    // non-empty one.
    field->Text.assign(FieldCodeName(code));
    if (argument && !argument->empty())
        field->Text += u" " + *argument;
    InsertFieldCodes(doc, *field, start, doc.Select().Caret, AfterAllCodes, 0);
    TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Reset();
    return field;
}

// ---- following links

/// "file://" targets are decoded (%xx escapes) before they are looked up among open documents.
static std::u16string DecodeFileUrl(std::u16string_view target)
{
    std::string bytes = host::Utf16ToUtf8(target.substr(7));
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && std::isxdigit(uint8_t(bytes[i + 1])) &&
            std::isxdigit(uint8_t(bytes[i + 2]))) {
            out += char(std::stoi(bytes.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += bytes[i];
    }
    return host::Utf8ToUtf16(out);
}

void FollowHyperlink(TDoc& doc, TField& hyperlink)
{
    std::u16string target;
    std::u16string location;
    ParseHyperlinkInstruction(hyperlink.Text, target, location, nullptr);
    // A link with just a location stays in this document. The hyperlink is passed along so that
    // GoToBookmark enters it in the history.
    if (target.empty() && !location.empty()) {
        GoToBookmark(doc, location, false, &hyperlink);
        return;
    }
    Services().Sounds().PlaySoundEvent(TSoundId::LinkClick);
    // File URLs are tested separately so that they take the file branch even if the platform
    // counts them as internet addresses.
    const bool fileUrl = target.find(u"file://") != std::u16string::npos;
    if (!model::Services().Platform().IsInternetAddress(target) || fileUrl) {
        // Relative targets resolve against the document's folder; the process's folder stays.
        std::u16string resolved =
            fileUrl && target.rfind(u"file://", 0) == 0 ? DecodeFileUrl(target) : target;
        // For a document "/docs/a/report", the target "../b/notes" resolves to "/docs/b/notes". A
        // document without a file name has no folder to start from, so its relative targets are
        // passed on unchanged.
        if (!resolved.empty() && resolved.front() != u'/' && !doc.FileName.empty()) {
            const std::filesystem::path folder =
                std::filesystem::path(host::Utf16ToUtf8(doc.FileName)).parent_path();
            resolved = host::Utf8ToUtf16((folder / host::Utf16ToUtf8(resolved)).lexically_normal().string());
        }
        // The target is opened before it is looked up, so that a document opened by this call can
        // be found and moved to the location. That jump passes no hyperlink and adds nothing to
        // the other document's history.
        Services().Links().OpenLinkTarget(resolved);
        if (!location.empty())
            if (TDoc* other = model::Services().Shell().FindOpenDocument(resolved))
                GoToBookmark(*other, location, false, nullptr);
        return;
    }
    Services().Links().OpenLinkTarget(location.empty() ? target : target + u"#" + location);
}

// HistoryIndex is the entry last followed, -1 when there is none before the current place. Nothing
// is added while HyperlinkHistoryForward replays an entry, or when the link is already the current
// entry.
void PushHyperlinkHistory(TDoc& doc, TField& hyperlink)
{
    TFieldLists& lists = State(doc).FieldLists;
    if (lists.NavigatingHistory)
        return;
    const uint32_t handle = uint32_t(hyperlink.Handle());
    if (lists.HistoryIndex >= 0 && lists.HyperlinkHistory[size_t(lists.HistoryIndex)] == handle)
        return;
    ++lists.HistoryIndex;
    // Resizing to the new index cuts off the entries that were ahead. With A, B, C and index 0,
    // following D leaves A, D and index 1.
    lists.HyperlinkHistory.resize(size_t(lists.HistoryIndex));
    lists.HyperlinkHistory.push_back(handle);
}

static TField* HistoryField(uint32_t handle)
{
    // The history stores handles rather than pointers, because a field may be deleted while its
    // entry remains. Callers treat a null result as an entry to pass over.
    return TField::FromHandle(TFieldHandle(handle));
}

void HyperlinkHistoryBack(TDoc& doc)
{
    TFieldLists& lists = State(doc).FieldLists;
    if (IsEditingHeaderFooter(doc))
        LeaveHeaderFooterEditing(doc);
    // Entries whose field no longer exists are stepped over but stay in the list.
    while (lists.HistoryIndex >= 0 && !HistoryField(lists.HyperlinkHistory[size_t(lists.HistoryIndex)]))
        --lists.HistoryIndex;
    if (lists.HistoryIndex < 0)
        return;
    TField* link = HistoryField(lists.HyperlinkHistory[size_t(lists.HistoryIndex)]);
    // Goes to the start of the link that was followed, then steps the index below it. With A, B, C
    // and index 2, one call puts the caret at C and leaves index 1. A link in a header or footer
    // does not move the caret, yet the index still steps back.
    const TDocPosition start = GetFieldStart(doc, *link);
    if (doc.StoryOfParagraph(start.Paragraph) != TStory::HeadersFooters) {
        doc.Select().Caret = start;
        PlaceCaret(doc);
    }
    --lists.HistoryIndex;
    model::Services().Shell().RequestUIUpdate();
}

void HyperlinkHistoryForward(TDoc& doc)
{
    TFieldLists& lists = State(doc).FieldLists;
    int32_t next = lists.HistoryIndex + 1;
    while (next < int32_t(lists.HyperlinkHistory.size()) &&
           !HistoryField(lists.HyperlinkHistory[size_t(next)]))
        ++next;
    if (next >= int32_t(lists.HyperlinkHistory.size()))
        return;
    TField* link = HistoryField(lists.HyperlinkHistory[size_t(next)]);
    // Following the link again leads through GoToBookmark to PushHyperlinkHistory, which would cut
    // off the entries ahead. The flag prevents that, so it has to be cleared after the jump and
    // the index set by hand.
    lists.NavigatingHistory = true;
    bool hyperlinked = false;
    std::u16string bookmark;
    // Page and note references are jumped to directly, and just when they are hyperlinked; other
    // entries are followed like a clicked link. The index advances even if no jump took place.
    if (link->Code == FieldCode::PageRef) {
        ParsePageRefInstruction(link->Text, &hyperlinked, nullptr, bookmark);
        if (hyperlinked)
            GoToBookmark(doc, bookmark, false, nullptr);
    } else if (link->Code == FieldCode::NoteRef && link->IsHyperlinkedRef()) {
        if (TField* note = link->GetReferencedNote(doc)) {
            doc.Select().Caret = GetFieldStart(doc, *note);
            layout::ScrollCaretIntoView(doc, 0);
        }
    } else
        FollowHyperlink(doc, *link);
    lists.NavigatingHistory = false;
    lists.HistoryIndex = next;
    model::Services().Shell().RequestUIUpdate();
}

} // namespace editing
