// The sub-operations that exchange formats, sections, shapes, paragraphs and
// row records with the document.

#include "editing/SubOperations.h"

#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Services.h"
#include "host/locale/Collation.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstring>

namespace editing {

using namespace model;

// Carries out undoable changes to a document by trading the state an operation holds for the state
// the document has. Undo typically swaps the two, so running it a second time brings back the
// first state and one body serves both directions. Character formatting and section assignment
// instead have a Redo of their own, which records what it overwrites for Undo to put back. Sorting
// and moving paragraphs rewrite their own parameters after each run, so that the next run goes the
// other way. Around the exchange, the methods mark what has become outdated: layout from some
// paragraph on, state flags, table caches or the current post-actions.
void TNullOperation::Undo()
{
    TPostActions& post = m_doc.CurrentPostActions();
    // Nothing is exchanged here, so m_page stays as constructed and each execution asks for the
    // same page.
    post.FirstPage = m_page;
    ClearRange(post.RepaintRange);
    post.EditedText.Add(-1, nullptr);
}

// Works one way: the flag is cleared on each execution and its earlier value is not kept.
void TDeactivate_OvertypeMulSelection_Operation::Undo()
{
    m_doc.SetStateFlag(TStateFlag::TypingOverMultipleSelection, false);
}

void TChangeDocPropsOperation::Undo()
{
    TDocProperties& current = m_doc.Properties;
    // The automatic properties (dates) stay as they are.
    const double created = current.Created;
    const double saved = current.LastSaved;
    const double printed = current.Printed;
    // The swap moves the whole structure, dates included, which is why the three dates are read
    // before it and written back after it.
    std::swap(current, m_properties);
    current.Created = created;
    current.LastSaved = saved;
    current.Printed = printed;
    m_doc.SetStateFlag(TStateFlag::PageFieldsStale, true);
}

void TChangePageParamsOperation::Undo()
{
    TStateFlagScope flags(m_doc);
    flags.PushCleared(TStateFlag::CaretFollows);
    flags.Push(TStateFlag::NoRepaintOnZoom);
    flags.Push(TStateFlag::WindowNotReady);
    // Both flags are read before the loop below, because the swap puts the sections' old setups
    // into m_params. Read afterwards, they would be the values being replaced. An empty list gives
    // 0 for both.
    const uint8_t mirror = m_params.empty() ? 0 : m_params.front().MirrorMargins;
    const uint8_t oddEven = m_params.empty() ? 0 : m_params.front().OddEvenHeaders;
    for (size_t i = 0; i < m_sections.size() && i < m_params.size(); ++i)
        std::swap(m_sections[i]->PageParams, m_params[i]);
    model::Services().View().ResetPageGeometry(m_doc);
    m_doc.View().UpdatePageGeometry();
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    m_doc.SetStateFlag(TStateFlag::SectionPageSettingsStale, true);
    // Covers all sections of the document, also those not in m_sections. Their earlier flags are
    // not held anywhere, so going back restores them only if the sections agreed on both flags
    // beforehand.
    for (int32_t i = 0; i < m_doc.Sections().Count(); ++i) {
        m_doc.Sections().At(i)->PageParams.MirrorMargins = mirror;
        m_doc.Sections().At(i)->PageParams.OddEvenHeaders = oddEven;
    }
    TPostActions& post = m_doc.CurrentPostActions();
    post.FirstPage = 0;
    post.Selection->Assign(m_doc.Select().Ranges());
    post.EditedText.Add(-1, nullptr);
}

// Works in two passes: the first exchanges the values and learns which kinds of attribute changed,
// the second resets layout with that knowledge. The changes run in the same order in both
// directions, so a paragraph and attribute pair should occur only once. With 5 and then 7 held for
// a value of 1, the first run ends at 7 holding 1 and 5, and the second would end at 5, not 1.
void TFormatParsOperation::Undo()
{
    std::vector<int32_t> touched;
    bool borders = false;
    bool indents = false;
    for (TParChange& change : m_changes) {
        // An entry outside the document is passed over and keeps its held value.
        if (change.Paragraph < 0 || change.Paragraph >= m_doc.ParagraphCount())
            continue;
        TPar& par = *m_doc.Paragraph(change.Paragraph);
        TParFormat& format = par.Format();
        const int32_t old = GetParAttr(format, change.Attribute);
        SetParAttr(format, change.Attribute, change.Value);
        change.Value = old;
        switch (change.Attribute) {
        case ParAttr::FirstIndent:
        case ParAttr::LeftIndent:
        case ParAttr::RightIndent:
            indents = true;
            m_doc.SetStateFlag(TStateFlag::ListsStale, true);
            break;
        case ParAttr::TabTable:
        case ParAttr::List:
        case ParAttr::ListLevel:
            m_doc.SetStateFlag(TStateFlag::ListsStale, true);
            break;
        case ParAttr::OutlineLevel:
            // Tested after the new value is in place, so it is the level just set that counts: a
            // collapsed paragraph that arrives at level 9 is expanded.
            if (format.Collapsed && format.OutlineLevel == 9) {
                format.Collapsed = 0;
                m_doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
            }
            break;
        case ParAttr::Style:
            m_doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
            break;
        case ParAttr::BorderSet:
            borders = true;
            break;
        default:
            break;
        }
        // Compares with the last entry only, which is enough when the changes of one paragraph
        // stand together. Otherwise a paragraph is listed twice and its layout is merely reset
        // again.
        if (touched.empty() || touched.back() != change.Paragraph)
            touched.push_back(change.Paragraph);
    }
    for (int32_t p : touched) {
        // Border changes also reset the paragraphs on either side, and so do indent changes where
        // the paragraph has borders. In a document of 10 paragraphs, p = 5 resets 4 to 6, p = 0
        // resets 0 and 1, and p = 9 resets 8 and 9. The borders and indents flags stand for the
        // whole operation, not for one paragraph.
        const bool neighbours = borders || (indents && m_doc.Paragraph(p)->Format().BorderSet != 0);
        const int32_t first = neighbours ? std::max(0, p - 1) : p;
        const int32_t last = neighbours ? std::min(m_doc.ParagraphCount() - 1, p + 1) : p;
        InvalidateFromParagraph(m_doc, first);
        for (int32_t i = first; i <= last; ++i) {
            m_doc.Paragraph(i)->ClearFlag(ParFlag::Normalised);
            m_doc.Paragraph(i)->ResetLayout(false, 0);
        }
    }
    m_doc.SetStateFlag(TStateFlag::DocumentMapStale, true);
    m_doc.ClearTableCaches();
}

// ---- character attributes over a span

TFormatFontOperation::TFormatFontOperation(TDoc& doc, const TDocRange& span, const TCharFormat& format)
    : TSubOperation(doc), m_span(span), m_format(format)
{
}

// For a span from paragraph 2, offset 3 to paragraph 4, offset 5, this gives [3, length) in 2, [0,
// length) in 3 and [0, 5) in 4. Offsets beyond the text are cut to its length. The result is false
// for an empty part or a row end marker, but from and to are set even then.
bool TFormatFontOperation::PartOf(int32_t p, int32_t& from, int32_t& to) const
{
    const int32_t length = m_doc.ParagraphLength(p);
    from = p == m_span.Start.Paragraph ? std::min(m_span.Start.Offset, length) : 0;
    to = p == m_span.End.Paragraph ? std::min(m_span.End.Offset, length) : length;
    return to > from && !m_doc.IsRowEndMarker(p);
}

// Runs first in both Redo and Undo, because normalising may change the content and they read code
// offsets from it. The Normalised flag is cleared again at once, since the caller goes on to edit
// the codes.
void TFormatFontOperation::Prepare()
{
    InvalidateFromParagraph(m_doc, m_span.Start.Paragraph);
    for (int32_t p = m_span.Start.Paragraph; p <= m_span.End.Paragraph && p < m_doc.ParagraphCount(); ++p) {
        TPar& par = *m_doc.Paragraph(p);
        par.ResetLayout(false, 0);
        par.NormaliseContent();
        par.ClearFlag(ParFlag::Normalised);
    }
}

/// Calls visit(byteOffset, counter, type, value) for every attribute code of a paragraph.
template <typename F> static void ForEachAttributeCode(const TPar& par, F visit)
{
    // The data pointer is taken once, so visit must not change the paragraph; callers collect
    // offsets first and edit afterwards. The counter advances for characters and for codes that
    // take a position, but not for attribute codes. With an attribute code between "a" and "b",
    // the code is reported with counter 1, the position of the "b" it stands before.
    const uint8_t* d = par.Content().Data();
    int32_t counter = 0;
    for (size_t at = 0; at + CharBytes <= par.Content().Size();) {
        if (!IsCodeAt(d + at)) {
            ++counter;
            at += CharBytes;
            continue;
        }
        const uint8_t type = CodeTypeAt(d + at);
        if (IsAttributeCode(type))
            visit(at, counter, type, CodeValueAt(d + at));
        else if (CodeTakesPosition(type))
            ++counter;
        at += CodeBytes;
    }
}

// The mask selects the attributes and format supplies their values; one that is Unset in either is
// left out. The codes are gathered in a buffer and inserted together, so the offset given stays
// right for all of them.
static void InsertCodes(TPar& par, size_t at, const TCharFormat& format, const TCharFormat& mask)
{
    host::TMemory codes;
    for (int i = 0; i < CharAttr::Count; ++i)
        if (mask[i] != Unset && format[i] != Unset)
            AppendRunCode(codes, uint8_t(i), format[i]);
    if (!codes.IsEmpty())
        (void)par.InsertContent(at, codes.Data(), codes.Size());
}

static size_t OffsetAtPosition(const TPar& par, int32_t position)
{
    return position >= par.Length() ? par.Content().Size() : par.StreamOffsetOf(position);
}

// In each paragraph, codes for the attributes being set are taken out of the covered part, the new
// values are written at its start and the former values at its end. For a part [2, 5) with a
// matching code before position 3, that code is recorded and deleted, the new codes go in at 2 and
// the old end values at 5.
void TFormatFontOperation::Redo()
{
    Prepare();
    // The end formats are gathered on the first run only. Later runs reuse them in the same
    // paragraph order, so the span has to cover the same paragraphs each time.
    const bool first = m_endFormats.empty();
    m_removed.clear();
    size_t index = 0;
    for (int32_t p = m_span.Start.Paragraph; p <= m_span.End.Paragraph && p < m_doc.ParagraphCount(); ++p) {
        int32_t from = 0;
        int32_t to = 0;
        if (!PartOf(p, from, to))
            continue;
        TPar& par = *m_doc.Paragraph(p);
        // Has to be read before any code of this paragraph is deleted: a code inside the part may
        // be what gives the text after it its formatting.
        if (first) {
            TCharFormat end;
            par.CharFormatAt(to, end);
            m_endFormats.push_back(end);
        }
        TParagraphCodes removed{p, {}};
        std::vector<size_t> offsets;
        ForEachAttributeCode(par, [&](size_t at, int32_t counter, uint8_t type, int32_t value) {
            if (counter >= from && counter < to && m_format[type] != Unset) {
                removed.Codes.push_back({counter, type, value});
                offsets.push_back(at);
            }
        });
        // Deletes from the back so that the offsets still to come stay valid. With offsets 4 and
        // 20, deleting at 4 first would move the second code away from 20.
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            (void)par.DeleteContent(*it, CodeBytes);
        InsertCodes(par, par.StreamOffsetOf(from), m_format, m_format);
        // A part that reaches the end of the paragraph has no following text whose formatting
        // would need restoring.
        if (to < par.Length())
            InsertCodes(par, OffsetAtPosition(par, to), m_endFormats[index], m_format);
        m_removed.push_back(std::move(removed));
        ++index;
    }
    m_doc.SetStateFlag(TStateFlag::ListsStale, true);
    m_doc.SetStateFlag(TStateFlag::DocumentMapStale, true);
}

// Redo cleared the covered part of codes for the set attributes before writing its own at the
// start, so deleting the matching codes at from is enough to remove the new formatting. The
// recorded codes are then put back at their positions.
void TFormatFontOperation::Undo()
{
    Prepare();
    size_t index = 0;
    for (const TParagraphCodes& entry : m_removed) {
        TPar& par = *m_doc.Paragraph(entry.Paragraph);
        int32_t from = 0;
        int32_t to = 0;
        // The result can be ignored, because Redo made entries only for paragraphs where it was
        // true.
        PartOf(entry.Paragraph, from, to);
        std::vector<size_t> offsets;
        ForEachAttributeCode(par, [&](size_t at, int32_t counter, uint8_t type, int32_t) {
            if (counter == from && m_format[type] != Unset)
                offsets.push_back(at);
        });
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            (void)par.DeleteContent(*it, CodeBytes);
        // Attribute codes take no position, so putting one back does not shift the recorded
        // positions of the others.
        for (auto it = entry.Codes.rbegin(); it != entry.Codes.rend(); ++it) {
            uint8_t code[CodeBytes];
            WriteCode(code, it->Type, it->Value);
            (void)par.InsertContentAtPosition(it->Position, code, CodeBytes);
        }
        // Redo adds to m_removed and m_endFormats in step, so the same index finds the values that
        // applied after this paragraph's part.
        if (to < par.Length() && index < m_endFormats.size())
            InsertCodes(par, OffsetAtPosition(par, to), m_endFormats[index], m_format);
        ++index;
    }
    m_doc.SetStateFlag(TStateFlag::ListsStale, true);
    m_doc.SetStateFlag(TStateFlag::DocumentMapStale, true);
}

// ---- text in place

void TFastReplaceTextOperation::Undo()
{
    TPar& par = *m_doc.Paragraph(m_paragraph);
    // Each turn trades one character, so m_text holds the replaced text afterwards. A position
    // occupied by a code is skipped along with its character in m_text, which keeps the two lined
    // up, and the same positions are skipped on the way back. The loop stops at the end of the
    // paragraph.
    for (size_t i = 0; i < m_text.size(); ++i) {
        const int32_t position = m_offset + int32_t(i);
        if (position >= par.Length())
            break;
        // Offset and pointer are looked up anew in each turn, because the edits below change the
        // content they refer to.
        const size_t at = par.StreamOffsetOf(position);
        const uint8_t* d = par.Content().Data() + at;
        if (IsCodeAt(d))
            continue;
        const char16_t old = char16_t(ReadWord(d));
        // The new character takes the old one's bytes: inserting it as text
        // would put it after the codes that end the old one's formatting.
        uint8_t bytes[CharBytes];
        WriteSafeText(bytes, std::u16string_view(&m_text[i], 1));
        (void)par.DeleteContent(at, CharBytes);
        (void)par.InsertContent(at, bytes, CharBytes);
        m_text[i] = old;
    }
    // Characters are replaced one for one, so both counts are the same.
    const TTextChange change{m_offset, int32_t(m_text.size()), int32_t(m_text.size())};
    m_doc.RelayoutParagraph(m_paragraph, &change);
}

void TFastReplaceTextOperation2::Undo()
{
    TPar& par = *m_doc.Paragraph(m_paragraph);
    const size_t at = par.StreamOffsetOf(m_offset);
    const uint8_t* d = par.Content().Data() + at;
    const bool code = IsCodeAt(d);
    // Read before the deletion, since d points into the content about to change. The old element
    // may be a code or a character, which differ in size, so the stream can grow although the
    // paragraph keeps its number of positions.
    const int32_t old = code ? int32_t(PlainCharOfCode(CodeTypeAt(d), CodeValueAt(d))) : int32_t(ReadWord(d));
    (void)par.DeleteContent(at, code ? CodeBytes : CharBytes);
    uint8_t bytes[CodeBytes];
    if (m_kind == PlainChar::CellEnd)
        WriteCode(bytes, CodeType::CellEnd, 0);
    else
        WriteCode(bytes, CodeType::Special, m_kind);
    (void)par.InsertContent(at, bytes, CodeBytes);
    m_kind = old;
    // One position replaces one position, however many bytes each takes.
    const TTextChange change{m_offset, 1, 1};
    m_doc.RelayoutParagraph(m_paragraph, &change);
    // The exchange can add or take away a cell end, so cached table data no longer holds.
    m_doc.ClearTableCaches();
}

// ---- paragraphs in order

void TSortParsOperation::Exchange(int32_t a, int32_t b)
{
    if (a == b)
        return;
    // The order matters for the indices. With a = 2 and b = 5, taking out 5 first leaves 2 where
    // it was, and putting 2 back first makes 5 the right place again for the other. Both go back
    // into the story of the lower paragraph, so the two should belong to the same one.
    if (a > b)
        std::swap(a, b);
    const TStory story = m_doc.StoryOfParagraph(a);
    std::unique_ptr<TPar> second = m_doc.RemoveParagraph(b);
    std::unique_ptr<TPar> first = m_doc.RemoveParagraph(a);
    // Cell ends stay where they were: the two paragraphs' end codes change places.
    const auto endCode = [](const TPar& par) {
        const size_t size = par.Content().Size();
        return size >= CodeBytes ? CodeTypeAt(par.Content().Data() + size - CodeBytes) : uint8_t(0);
    };
    if (endCode(*first) == CodeType::CellEnd || endCode(*second) == CodeType::CellEnd) {
        // Both end codes are copied out before either is deleted, as each is then appended to the
        // other paragraph.
        uint8_t endA[CodeBytes];
        uint8_t endB[CodeBytes];
        std::memcpy(endA, first->Content().Data() + first->Content().Size() - CodeBytes, CodeBytes);
        std::memcpy(endB, second->Content().Data() + second->Content().Size() - CodeBytes, CodeBytes);
        (void)first->DeleteContent(first->Content().Size() - CodeBytes, CodeBytes);
        (void)second->DeleteContent(second->Content().Size() - CodeBytes, CodeBytes);
        (void)first->InsertContent(first->Content().Size(), endB, CodeBytes);
        (void)second->InsertContent(second->Content().Size(), endA, CodeBytes);
    }
    first->ResetLayout(false, 0);
    second->ResetLayout(false, 0);
    m_doc.InsertParagraph(a, story, std::move(second));
    m_doc.InsertParagraph(b, story, std::move(first));
    // Recorded during a replay as well, so that the list always describes the run just made.
    m_exchanges.emplace_back(a, b);
}

// The first run sorts and records its exchanges; later runs replay them. Paragraphs C, A, B are
// sorted by exchanging (0, 1) and then (1, 2). The list is kept reversed, so the next run does (1,
// 2) and then (0, 1), which leads from A, B, C back to C, A, B.
void TSortParsOperation::Undo()
{
    if (!m_done) {
        m_done = true;
        // The texts are read once and swapped along with the paragraphs, so texts[k] stays the
        // text of paragraph m_first + k.
        std::vector<std::u16string> texts;
        for (int32_t p = m_first; p <= m_last; ++p) {
            TDocRange range;
            m_doc.ParagraphRange(p, range);
            texts.push_back(m_doc.GetRangeText(range, 0));
        }
        // An insertion sort whose every exchange is recorded, so that it can be replayed.
        const int32_t count = int32_t(texts.size());
        for (int32_t i = 1; i < count; ++i) {
            for (int32_t j = i; j > 0; --j) {
                int c =
                    host::CompareLocaleText(texts[size_t(j - 1)], texts[size_t(j)], host::TCaseRule::Ignore);
                // Texts that compare equal are ordered by length, the shorter first, or the longer
                // first when descending. With equal lengths c stays 0 in either direction, the
                // loop below stops, and the paragraphs keep their order.
                if (c == 0)
                    c = int(texts[size_t(j - 1)].size()) - int(texts[size_t(j)].size());
                if (m_descending)
                    c = -c;
                if (c <= 0)
                    break;
                std::swap(texts[size_t(j - 1)], texts[size_t(j)]);
                Exchange(m_first + j - 1, m_first + j);
            }
        }
    } else {
        // Exchange appends to m_exchanges, so the replay has to walk a list that has been moved
        // out of it.
        const std::vector<std::pair<int32_t, int32_t>> exchanges = std::move(m_exchanges);
        m_exchanges.clear();
        for (const auto& exchange : exchanges)
            Exchange(exchange.first, exchange.second);
    }
    // The paragraphs were in order already: nothing moved and nothing is outdated. Sorted()
    // reports false in this case.
    if (m_exchanges.empty())
        return;
    // Turned round after sorting and after each replay, so that the next run starts by reversing
    // the latest exchange.
    std::reverse(m_exchanges.begin(), m_exchanges.end());
    InvalidateFromParagraph(m_doc, m_first);
    for (TStateFlag flag : {TStateFlag::ListsStale, TStateFlag::DocumentMapStale,
                            TStateFlag::SectionRangesStale, TStateFlag::FieldPositionsStale})
        m_doc.SetStateFlag(flag, true);
    m_doc.ClearTableCaches();
}

void TMoveParsOperation::Undo()
{
    InvalidateFromParagraph(m_doc, std::min(m_first, m_target));
    if (m_target != m_first) {
        if (FixFields) {
            // The fields are lifted while the block still stands at its old place, since the range
            // is given in the old paragraph numbers.
            TStateFlagScope moving(m_doc, TStateFlag::MovingParagraphs);
            TDocRange range;
            MakeRange(m_first, 0, m_first + m_count - 1, m_doc.ParagraphLength(m_first + m_count - 1), range);
            LiftFieldsBeforeRemoval(m_doc, range, false);
        }
        std::vector<std::unique_ptr<TPar>> block;
        // The index stays m_first throughout, because the next paragraph of the block moves up
        // when one is removed.
        for (int32_t i = 0; i < m_count; ++i)
            block.push_back(m_doc.RemoveParagraph(m_first));
        // m_target counts paragraphs with the block still in place, so a move downwards loses
        // m_count. Moving 3 paragraphs from 2 to target 8 inserts them at 5.
        const int32_t target = m_target > m_first ? m_target - m_count : m_target;
        // Without a change of story, the block joins the story of the paragraph now at the target,
        // or of the last paragraph when the target is the end of the document.
        const TStory story =
            ChangeStory ? ToStory : m_doc.StoryOfParagraph(std::min(target, m_doc.ParagraphCount() - 1));
        for (int32_t i = 0; i < m_count; ++i)
            m_doc.InsertParagraph(target + i, story, std::move(block[size_t(i)]));
        const int32_t oldFirst = m_first;
        m_first = target;
        // Sets up the way back, again counted with the block in place. After moving 3 paragraphs
        // from 2 to 5, m_first is 5 and m_target is 2; running that gives m_first 2 and m_target 5
        // + 3 = 8, the values at the start.
        m_target = target < oldFirst ? oldFirst + m_count : oldFirst;
        if (FixFields) {
            TDocPosition at;
            MakePosition(m_first, 0, at);
            RestoreFieldsAfterRemoval(m_doc, at, at);
        }
        m_doc.RenumberParagraphs(std::min(m_first, oldFirst));
        // This swap is the only use of FromStory here, so it must be set before the first run for
        // the way back to reach the old story.
        if (ChangeStory)
            std::swap(FromStory, ToStory);
    }
    for (TStateFlag flag :
         {TStateFlag::ListsStale, TStateFlag::DocumentMapStale, TStateFlag::CollapsedHeadingsStale,
          TStateFlag::SectionRangesStale, TStateFlag::FieldPositionsStale})
        m_doc.SetStateFlag(flag, true);
    m_doc.ClearTableCaches();
}

// ---- shapes

void TSelShapesOperation::Undo()
{
    std::swap(m_doc.Select().SelectedShapes(), m_shapes);
    m_doc.SetStateFlag(TStateFlag::KeepSelectedShapes, true);
}

void TFormatShapeOperation::Undo()
{
    std::swap(m_shape.Props(), m_props);
    m_shape.Flags &= uint8_t(~8u);
    // Undone, the properties say where the shape was: a place the view left for the next layout
    // (a move not laid out yet) must not win over them.
    if (m_doc.GetStateFlag(model::TStateFlag::Undoing))
        m_shape.StoredRect = host::TRect{};
    // An anchor outside the document skips the layout reset only; the properties have been
    // exchanged by then.
    if (m_anchor >= 0 && m_anchor < m_doc.ParagraphCount()) {
        InvalidateFromParagraph(m_doc, m_anchor);
        m_doc.Paragraph(m_anchor)->ResetLayout(false, 0);
    }
}

void TChangeDefLangOperation::Undo()
{
    std::swap(m_doc.DefaultLanguage, m_language);
}

// ---- sections

TFormatSectOperation::TFormatSectOperation(TDoc& doc, std::vector<TSection*> sections, bool pageNumbersOnly,
                                           std::vector<TSectionFormat> formats,
                                           std::vector<std::pair<uint8_t, int32_t>> numbers)
    : TSubOperation(doc), m_sections(std::move(sections)), m_pageNumbersOnly(pageNumbersOnly),
      m_formats(std::move(formats)), m_numbers(std::move(numbers))
{
}

void TFormatSectOperation::Undo()
{
    // Brings the section ranges up to date before FirstParagraph is read below.
    m_doc.Sections().UpdateSectionRanges();
    for (size_t i = 0; i < m_sections.size(); ++i) {
        TSection& section = *m_sections[i];
        // A section without an entry in m_numbers falls through to the whole format, if one is
        // held for it.
        if (m_pageNumbersOnly && i < m_numbers.size()) {
            std::swap(section.PageNumberFormat, m_numbers[i].first);
            std::swap(section.PageNumberStart, m_numbers[i].second);
        } else if (i < m_formats.size())
            std::swap(section.Format, m_formats[i]);
    }
    // Layout restarts at the first listed section, so the sections need to be in document order
    // for the later ones to be covered.
    if (!m_sections.empty())
        InvalidateFromParagraph(m_doc, m_sections.front()->FirstParagraph);
    m_doc.SetStateFlag(TStateFlag::SectionPageSettingsStale, true);
}

// Swapping is its own inverse, so the operation holds no state besides the two sections. Both must
// outlive it, as they are held by reference.
void TExchangeSectFormattingOperation::Undo()
{
    std::swap(m_a.Format, m_b.Format);
    std::swap(m_a.PageParams, m_b.PageParams);
    std::swap(m_a.HeadersFooters, m_b.HeadersFooters);
    std::swap(m_a.PageNumberFormat, m_b.PageNumberFormat);
    std::swap(m_a.PageNumberStart, m_b.PageNumberStart);
    std::swap(m_a.Footnotes, m_b.Footnotes);
    std::swap(m_a.Endnotes, m_b.Endnotes);
    InvalidateFromParagraph(m_doc, 0);
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
}

// A copy of a section's appearance. Take and Give have to name the same members, and Take must
// come first, since the plain members have no initial values. For headers and footers only the
// field pointers are copied, not the fields.
struct TAssignSectOperation::TLook {
    TSectionFormat Format;
    TPageParams Params;
    std::array<TField*, HeaderFooterSlot::Count> HeadersFooters;
    uint8_t NumberFormat;
    int32_t NumberStart;
    TNoteSettings Footnotes;
    TNoteSettings Endnotes;

    void Take(const TSection& section)
    {
        Format = section.Format;
        Params = section.PageParams;
        HeadersFooters = section.HeadersFooters;
        NumberFormat = section.PageNumberFormat;
        NumberStart = section.PageNumberStart;
        Footnotes = section.Footnotes;
        Endnotes = section.Endnotes;
    }
    void Give(TSection& section) const
    {
        section.Format = Format;
        section.PageParams = Params;
        section.HeadersFooters = HeadersFooters;
        section.PageNumberFormat = NumberFormat;
        section.PageNumberStart = NumberStart;
        section.Footnotes = Footnotes;
        section.Endnotes = Endnotes;
    }
};

TAssignSectOperation::TAssignSectOperation(TDoc& doc, TSection& target, TSection& source)
    : TSubOperation(doc), m_target(target), m_source(source)
{
}

// Defined here, where TLook is complete, because destroying the unique_ptr to it needs the full
// type.
TAssignSectOperation::~TAssignSectOperation() = default;

// Keeps the target's appearance before overwriting it, afresh on each run. The source is only
// read, so Undo needs to restore the target alone.
void TAssignSectOperation::Redo()
{
    m_doc.Sections().UpdateSectionRanges();
    InvalidateFromParagraph(m_doc, std::min(m_target.FirstParagraph, m_source.FirstParagraph));
    m_saved = std::make_unique<TLook>();
    m_saved->Take(m_target);
    TLook source;
    source.Take(m_source);
    source.Give(m_target);
}

void TAssignSectOperation::Undo()
{
    m_doc.Sections().UpdateSectionRanges();
    InvalidateFromParagraph(m_doc, std::min(m_target.FirstParagraph, m_source.FirstParagraph));
    // Without an earlier Redo there is nothing saved, and the target's appearance stays as it is.
    if (m_saved)
        m_saved->Give(m_target);
}

void TChangeSectHeadersOperation::Undo()
{
    std::swap(m_section.HeadersFooters, m_containers);
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    // FirstParagraph is used only for a section that this document holds at the moment. Otherwise
    // the containers are exchanged without resetting any layout.
    if (m_section.Owner() == &m_doc && m_doc.Sections().OwnsSection(m_section.Handle())) {
        m_doc.Sections().UpdateSectionRanges();
        InvalidateFromParagraph(m_doc, m_section.FirstParagraph);
    }
}

// Decides whether TFormatNotesOperation exchanges a section at all: a difference outside these
// four members counts as no change, and the section is skipped.
static bool SameNoteSettings(const TNoteSettings& a, const TNoteSettings& b)
{
    return a.Position == b.Position && a.Restart == b.Restart && a.NumberFormat == b.NumberFormat &&
           a.Start == b.Start;
}

void TFormatNotesOperation::Undo()
{
    bool changed = false;
    uint8_t endnotePosition = 0;
    for (size_t i = 0; i < m_sections.size() && i < m_settings.size(); ++i) {
        TSection& section = *m_sections[i];
        auto& held = m_settings[i];
        if (SameNoteSettings(held.first, section.Footnotes) &&
            SameNoteSettings(held.second, section.Endnotes))
            continue;
        std::swap(section.Footnotes, held.first);
        std::swap(section.Endnotes, held.second);
        // Read after the swap, so it is the new position; when several sections change, the last
        // one decides for the document.
        endnotePosition = section.Endnotes.Position;
        changed = true;
    }
    // The mark formats are exchanged even when no section's settings differ, in which case the
    // method returns below without invalidating layout.
    if (m_hasMarks) {
        std::swap(m_doc.Settings.FootnoteReferenceFormat, m_marks[0]);
        std::swap(m_doc.Settings.EndnoteReferenceFormat, m_marks[1]);
    }
    if (!changed)
        return;
    InvalidateFromParagraph(m_doc, 0);
    // Where endnotes go is one choice for the whole document.
    for (int32_t i = 0; i < m_doc.Sections().Count(); ++i)
        m_doc.Sections().At(i)->Endnotes.Position = endnotePosition;
}

// Each run flips the kind, so a reference must be listed once: listed twice, it would end up as it
// began.
void TConvertNotesOperation::Undo()
{
    for (TField* reference : m_references) {
        TField* note = reference->Partner;
        reference->NoteKind = reference->NoteKind == model::NoteType::Footnote ? model::NoteType::Endnote
                                                                               : model::NoteType::Footnote;
        if (note) {
            // The note takes the reference's new kind rather than flipping its own, so the two
            // agree afterwards whatever the note held before.
            note->NoteKind = reference->NoteKind;
            const TDocPosition start = GetFieldStart(m_doc, *note);
            if (start.Paragraph >= 0 && start.Paragraph < m_doc.ParagraphCount())
                m_doc.Paragraph(start.Paragraph)->ResetLayout(false, 0);
        }
    }
    InvalidateFromParagraph(m_doc, 0);
}

void TChangeHyphOptionsOperation::Undo()
{
    InvalidateFromParagraph(m_doc, 0);
    std::swap(m_doc.Hyphenation, m_settings);
    // Hyphenation affects where lines break, so line layouts made under the former options cannot
    // be kept.
    m_doc.DiscardLineLayouts();
}

void TChangeSectBreakOperation::Undo()
{
    TSection* section = m_doc.Paragraph(m_paragraph)->GetEndedSection();
    if (!section)
        return;
    // The test treats the old and new kind alike, so both directions take the same branch. When
    // neither kind is Continuous, layout restarts at the paragraph that ends the section; when one
    // is, it restarts at the start of that paragraph's section, or at 0 if none is found.
    const bool bothSet =
        section->Format.BreakKind != TBreakKind::Continuous && m_kind != TBreakKind::Continuous;
    std::swap(section->Format.BreakKind, m_kind);
    m_doc.SetStateFlag(TStateFlag::SectionRangesStale, true);
    if (bothSet)
        InvalidateFromParagraph(m_doc, m_paragraph);
    else {
        const TSection* own = m_doc.Sections().SectionOfParagraph(m_paragraph);
        InvalidateFromParagraph(m_doc, own ? own->FirstParagraph : 0);
    }
}

// ---- table rows

TFormatRowsOperation::TFormatRowsOperation(TDoc& doc, const std::vector<TTableRow*>& rows,
                                           const std::vector<TTableRowRecord>& records,
                                           int32_t firstParagraph, host::TPoint before, host::TPoint after,
                                           const TDocPosition& anchor)
    : TSubOperation(doc), m_firstParagraph(doc.VisibleCellParagraph(firstParagraph)), m_before(before),
      m_after(after), m_anchor(anchor)
{
    // The constructor compares each row's present record with its new one in 4-byte steps and
    // keeps the new value and offset of the words that differ. The comparison is made now, so the
    // records should not change in those words before the first run.
    static_assert(sizeof(TTableRowRecord) % 4 == 0, "row records are compared word by word");
    // Fills m_rows from the last row to the first, and Undo reads it backwards, which gives the
    // original order. Rows without a matching record are left out.
    for (size_t i = rows.size(); i-- > 0;) {
        if (i >= records.size())
            continue;
        TRowWords entry{rows[i], {}};
        const auto* now = reinterpret_cast<const uint8_t*>(&rows[i]->Record);
        const auto* next = reinterpret_cast<const uint8_t*>(&records[i]);
        for (uint32_t offset = 0; offset < sizeof(TTableRowRecord); offset += 4) {
            int32_t a;
            int32_t b;
            std::memcpy(&a, now + offset, 4);
            std::memcpy(&b, next + offset, 4);
            if (a != b)
                entry.Words.push_back({b, offset});
        }
        m_rows.push_back(std::move(entry));
    }
}

void TFormatRowsOperation::Undo()
{
    InvalidateFromParagraph(m_doc, m_firstParagraph);
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        auto* bytes = reinterpret_cast<uint8_t*>(&it->Row->Record);
        // After this loop, Words holds the values just replaced at the same offsets, ready for the
        // opposite direction.
        for (TWord& word : it->Words) {
            int32_t current;
            std::memcpy(&current, bytes + word.Offset, 4);
            std::memcpy(bytes + word.Offset, &word.Value, 4);
            word.Value = current;
        }
    }
    std::vector<TTableRow*> rows;
    TDocRange table;
    if (m_doc.IsInTable(m_firstParagraph)) {
        // Cleared before the rows are fetched, so that they are not taken from caches made before
        // the exchange.
        m_doc.ClearTableCaches();
        m_doc.TableRows(m_firstParagraph, rows, table);
        int32_t minLeft = INT32_MAX;
        int32_t widest = 0;
        for (TTableRow* row : rows)
            minLeft = std::min(minLeft, row->Record.Left);
        for (TTableRow* row : rows) {
            // The count is limited to the size of the cell array before it serves as an index, and
            // a row without cells does not add to the width.
            const int32_t count = std::clamp(row->Record.CellCount, 0, MaxTableCells);
            if (count > 0)
                widest = std::max(widest, row->Record.Cells[size_t(count - 1)].Right - minLeft);
        }
        // Widths are written as parts of 5000 of the first row's fitted width: a widest extent of
        // 4500 with a fitted width of 9000 gives 2500. The condition also rules out a division by
        // zero. The product is taken in 64 bits, since 500000 * 5000 already exceeds an int32_t.
        // Rows with a preferred width of 0 keep it.
        if (!rows.empty() && rows.front()->Record.FittedWidth > 0)
            for (TTableRow* row : rows)
                if (row->Record.PreferredWidth != 0)
                    row->Record.PreferredWidth =
                        int32_t(int64_t(widest) * 5000 / rows.front()->Record.FittedWidth);
    }
    // Set after the exchange, as the exchanged words may include this member.
    for (TRowWords& entry : m_rows)
        entry.Row->Record.Changed = 1;
    TPostActions& post = m_doc.CurrentPostActions();
    // The held points do not change; the Undoing flag chooses which of them is shown.
    const host::TPoint point = m_doc.GetStateFlag(TStateFlag::Undoing) ? m_before : m_after;
    post.PointX = point.X;
    post.PointY = point.Y;
    post.Anchor = m_anchor;
    // Cleared a second time because the records were written to after the rows were fetched.
    m_doc.ClearTableCaches();
    m_doc.SetStateFlag(TStateFlag::ListsStale, true);
}

} // namespace editing
