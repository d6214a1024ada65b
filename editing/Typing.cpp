// Typing at the caret, over a multiple selection, fast-navigation marks and
// moving fragments.

#include "editing/Typing.h"

#include "editing/EditActions.h"
#include "editing/EditingInternal.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Insertion.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/LayoutView.h"
#include "editing/paste/Paste.h"
#include "editing/lists/Lists.h"
#include "host/base/Utf.h"
#include "host/locale/Language.h"
#include "model/ModelHelpers.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <algorithm>
#include <string>

namespace editing {

using namespace model;

// Picks the language in order of precedence: KeepTypingLanguage returns the argument untouched;
// otherwise the clipboard's language, then the command's, then the current format or the keyboard,
// and at the end a set DefaultLanguage overrides whichever of these was found.
TLanguageId LanguageForNewText(TDoc& doc, TLanguageId language)
{
    if (doc.GetStateFlag(TStateFlag::KeepTypingLanguage))
        return language;
    // A value-initialised id stands for "no language" throughout this function.
    TLanguageId clipboard{};
    if (doc.GetStateFlag(TStateFlag::ClipboardLanguage))
        clipboard = Services().Clipboard().ClipboardLocale();
    // The clipboard wins when both sources are present; CommandLanguage is used only if the
    // clipboard gave none.
    if (clipboard != TLanguageId{} || doc.GetStateFlag(TStateFlag::CommandLanguage))
        language = clipboard != TLanguageId{} ? clipboard : doc.CommandLanguage;
    else {
        language = LanguageIdOf(uint32_t(doc.Select().CurrentCharFormat[CharAttr::Language]));
        const TLanguageId keyboard = Services().Language().KeyboardLanguage();
        // With mixed languages the format holds Unset, so the id computed above names no real
        // language and any known keyboard language replaces it.
        const bool mixed = doc.Select().CurrentCharFormat[CharAttr::Language] == Unset;
        // Two languages of code page 1252 are not told apart by the keyboard: French text typed on
        // an English layout stays French. A Russian keyboard has code page 1251, so it switches
        // the language.
        if (keyboard != TLanguageId{} && (mixed || doc.GetStateFlag(TStateFlag::FreshDocument) ||
                                          host::AnsiCodePageOf(uint16_t(Raw(language))) != 1252 ||
                                          host::AnsiCodePageOf(uint16_t(Raw(keyboard))) != 1252))
            language = keyboard;
    }
    if (doc.DefaultLanguage != TLanguageId{})
        language = doc.DefaultLanguage;
    return language;
}

TLanguageId LanguageAtCaret(TDoc& doc)
{
    const int32_t language = doc.Select().CurrentCharFormat[CharAttr::Language];
    if (language != Unset)
        return LanguageIdOf(uint32_t(language));
    // The ranges are read only when something is selected, as GetRange(0) needs a range to exist.
    const TDocPosition first =
        doc.Select().HasSelection() ? doc.Select().Ranges().GetRange(0).Start : doc.Select().Caret;
    return doc.LanguageAt(first.Paragraph, first.Offset + 1);
}

/// The caret to the end of the selection's first range, nothing selected.
static void CaretToFirstRangeEnd(TDoc& doc)
{
    doc.Select().Caret = doc.Select().Ranges().GetRange(0).End;
    doc.Select().Ranges().Reset();
    doc.Select().SelectionChanged();
}

// Leaves either one range that may be replaced or a bare caret. TypeText and InsertRunAtCaret rely
// on this when they look at range 0 alone.
void FixSelectionBeforeTyping(TDoc& doc)
{
    // A reference to the live selection, so writing to its range 0 further down changes what is
    // selected.
    TCompoundFragment& selection = doc.Select().Ranges();
    if (selection.GetCount() > 1 || (doc.Select().HasSelection() && doc.Select().SelectionCrossesNoteEnd())) {
        CaretToFirstRangeEnd(doc);
        return;
    }
    // During a table repair deletion a range that cuts a row is left as it is.
    if (doc.GetStateFlag(TStateFlag::TableRepairDeletion) || !doc.Select().HasSingleSelection())
        return;
    TDocRange range = selection.GetRange(0);
    if (!doc.RangeCutsTableRow(range))
        return;
    TDocRange cell;
    doc.CellRange(range.Start.Paragraph, cell);
    if (SameRange(cell, range)) {
        // Typing over a whole cell keeps its end mark.
        range.End.Offset = std::max(0, range.End.Offset - 1);
        // When the end mark was alone in its paragraph, the end falls to offset 0 and is moved
        // back to the paragraph before. An end at paragraph 7, offset 1 becomes paragraph 6 at its
        // full length.
        if (range.End.Offset == 0 && range.End.Paragraph > range.Start.Paragraph)
            MakePosition(range.End.Paragraph - 1, doc.ParagraphLength(range.End.Paragraph - 1), range.End);
        // The cell held nothing but its end mark, so no text is left to replace and the caret at
        // its start is enough.
        if (IsRangeEmpty(range)) {
            doc.Select().Caret = range.Start;
            selection.Reset();
        } else
            selection.GetRange(0) = range;
        doc.Select().SelectionChanged();
        return;
    }
    // The range cuts a row without being exactly one cell; typing then replaces nothing and goes
    // in at the end of the range.
    CaretToFirstRangeEnd(doc);
}

// Works on a copy of the selection in a fixed order: old marks go, each range gets a new bookmark,
// the text is deleted, and a sub-operation is added to the open operation.
void BeginMultiSelectionOvertype(TDoc& doc)
{
    TFragmentPtr copy;
    // Declared outside the branches so that the flag either one sets still holds at the
    // DeleteRange call below.
    TStateFlagScope cellByCell(doc);
    if (doc.IsCellSelection(doc.Select().Ranges())) {
        copy = doc.SplitFragmentByRows(doc.Select().Ranges());
        doc.SplitFragmentByCells(*copy);
        cellByCell.Push(TStateFlag::DeleteCellByCell);
    } else {
        copy = CloneFragment(doc.Select().Ranges());
        // Forces the flag off for ordinary text, even if an outer scope had set it.
        cellByCell.PushCleared(TStateFlag::DeleteCellByCell);
    }
    // Leaves before the old marks are touched, so an empty selection changes nothing.
    if (IsFragmentEmpty(copy.get()))
        return;
    RefreshFieldPositions(doc);
    // Held by value, so that DeleteField can change the document's fields without upsetting the
    // loop.
    const std::vector<TField*> fields = FieldList(doc);
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if ((*it)->Flags & FieldFlag::OvertypeMark)
            DeleteField(doc, **it);
    // From the last range to the first: with ranges in document order, the codes inserted for
    // range 2 stand behind ranges 1 and 0 and do not shift them.
    for (int32_t i = copy->GetCount() - 1; i >= 0; --i) {
        const TDocRange& range = copy->GetRange(i);
        TField* mark = NewBookmark(doc, u"\u0001" + host::Utf8ToUtf16(std::to_string(i)));
        // OvertypeMark is what the loop above looks for when the next overtype clears away these
        // bookmarks.
        mark->Flags = FieldFlag::HiddenBookmark | FieldFlag::OvertypeMark;
        InsertFieldCodes(doc, *mark, range.Start, range.End);
    }
    {
        // The marks cover exactly the text that goes: as when a link's text is
        // replaced from within, they stay, empty, for the typed text.
        TStateFlagScope fromWithin(doc, TStateFlag::KeepCoveringHyperlink);
        DeleteRange(doc, copy.get(), TDocPosition{}, 0, TDocPosition{});
    }
    // AddSubOperation only appends; unlike RecordSubOperation it does not call Redo first.
    AddSubOperation(doc, std::make_unique<TDeactivate_OvertypeMulSelection_Operation>(doc));
}

void EndMultiSelectionOvertype(TDoc& doc)
{
    // Makes a second call harmless, and avoids a redraw when no overtype is active.
    if (!doc.GetStateFlag(TStateFlag::TypingOverMultipleSelection))
        return;
    doc.SetStateFlag(TStateFlag::TypingOverMultipleSelection, false);
    ScheduleRedraw(doc, 0);
}

void SetFastNavigationMark(TDoc& doc, int slot)
{
    TStateFlagScope quiet(doc, TStateFlag::NoSpellRestart);
    // Handles are collected rather than pointers, and SetSlot receives them all at once.
    std::vector<uint32_t> marks;
    auto freeName = [&doc] {
        // Takes the lowest free number, so gaps are reused: with __fastnav1 and __fastnav3 present
        // the result is __fastnav2. The number of bookmarks is finite, so the search ends.
        for (int n = 1;; ++n) {
            const std::u16string name = u"__fastnav" + host::Utf8ToUtf16(std::to_string(n));
            bool used = false;
            for (const auto& field : doc.Fields().All())
                used = used || (field->Kind == ObjectKind::Bookmark && field->Text == name);
            if (!used)
                return name;
        }
    };
    auto mark = [&](const TDocPosition& start, const TDocPosition& end) {
        TField* field = NewBookmark(doc, freeName());
        field->Flags = FieldFlag::HiddenBookmark | FieldFlag::FastNavigationMark;
        InsertFieldCodes(doc, *field, start, end);
        marks.push_back(uint32_t(field->Handle()));
    };
    if (doc.Select().HasSelection())
        for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
            mark(doc.Select().Ranges().GetRange(i).Start, doc.Select().Ranges().GetRange(i).End);
    else
        mark(doc.Select().Caret, doc.Select().Caret);
    Services().FastNavigation().SetSlot(slot, doc, marks);
    TPostActions& post = doc.CurrentPostActions();
    // Copied after the marks went in, so the post-actions hold the selection as it stands now,
    // with the field codes in the text.
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
}

void TypeText(TDoc& doc, const host::TMemory& run, int32_t paragraphCount, uint32_t flags)
{
    FixSelectionBeforeTyping(doc);
    if (doc.Select().HasSelection()) {
        const TDocRange range = doc.Select().Ranges().GetRange(0);
        ReplaceRange(doc, range.Start, range.End, flags, paragraphCount, run);
        return;
    }
    // Called before the caret is read, so the run goes in at the position this call leaves.
    doc.Select().CaretOffRowEnd();
    InsertRun(doc, run, doc.Select().Caret, flags, doc.StoryOfParagraph(doc.Select().Caret.Paragraph),
              paragraphCount);
}

// With a selection the text simply replaces it and the function returns. The overtype and Enter
// rules below therefore apply only to text inserted at a bare caret.
void InsertRunAtCaret(TDoc& doc, std::u16string_view text, uint32_t flags)
{
    FixSelectionBeforeTyping(doc);
    if (doc.Select().HasSelection()) {
        const TDocRange range = doc.Select().Ranges().GetRange(0);
        ReplaceSelectionWithRun(doc, range.Start, range.End, flags, text);
        return;
    }
    doc.Select().CaretOffRowEnd();
    doc.Select().UpdateTypingFormat(doc.Select().Caret, false);
    // The language passed in survives only under KeepTypingLanguage; otherwise LanguageForNewText
    // works from CurrentCharFormat and its other sources. This must follow UpdateTypingFormat,
    // which prepares the format being corrected here.
    doc.Select().TypingFormat[CharAttr::Language] = AttributeOf(
        LanguageForNewText(doc, LanguageIdOf(uint32_t(doc.Select().TypingFormat[CharAttr::Language]))));
    const TDocPosition at = doc.Select().Caret;
    // Character 12, a zero and the kind (0 to 3) stand for a section break of that kind.
    if (text.size() == 3 && text[0] == 0x0C && text[1] == 0 && text[2] <= 3) {
        // The third character is used as a number: the sequence 12, 0, 2 gives a break of kind 2,
        // inserted with empty text.
        const std::vector<TSectionBreak> breaks{{0, model::TBreakKind(text[2])}};
        InsertPlainText(doc, u"", at, flags, &breaks);
        return;
    }
    InsertPlainText(doc, text, at, flags);

    // Overtype replaces the next character, never a paragraph end.
    if (Services().Window().IsOvertypeOn(doc) && text.size() == 1 && (text[0] == u'\t' || text[0] >= 0x20) &&
        !doc.GetStateFlag(TStateFlag::PastedText) &&
        doc.Select().Caret.Offset < doc.ParagraphLength(doc.Select().Caret.Paragraph) - 1) {
        // The range is the one character after the caret. In "abc" the length is 4 with the end
        // mark, so a caret at 3 fails the test above and the mark stays.
        TDocPosition next = doc.Select().Caret;
        ++next.Offset;
        const TDocPosition caret = doc.Select().Caret;
        DeleteRange(doc, nullptr, caret, flags, next);
        // Set again after the deletion, here and in the post-actions, so that both agree on the
        // place just behind the typed character.
        doc.Select().Caret = caret;
        doc.CurrentPostActions().Caret = caret;
    }

    // Enter at the end of a paragraph.
    if (text == u"\r" && doc.ParagraphLength(doc.Select().Caret.Paragraph) == 1) {
        // The caret is now in the paragraph Enter created; a length of 1 means that it holds only
        // its end mark.
        const int32_t p = doc.Select().Caret.Paragraph;
        const TParFormat& format = doc.Paragraph(p)->Format();
        if (format.Style >= 0 && format.Style < doc.Styles().Count()) {
            // The following style applies only if it differs from the current one and its index
            // exists.
            const int32_t next = doc.Styles().At(format.Style).Next;
            if (next != format.Style && next >= 0 && next < doc.Styles().Count()) {
                TParFormat styled;
                doc.Styles().At(next).ResolveFormat(nullptr, &styled, 0);
                styled.Style = int16_t(next);
                std::vector<TParChange> changes;
                // Collects only attributes the new style sets and the paragraph has otherwise, so
                // the undo data holds real changes and unset attributes stay as they are.
                for (int a = 0; a < ParAttr::Count; ++a)
                    if (!IsParAttrUnset(styled, a) && GetParAttr(format, a) != GetParAttr(styled, a))
                        changes.push_back({p, a, GetParAttr(styled, a)});
                // Applies the changes and adds them to the open operation, so that undoing Enter
                // also takes the style back.
                if (!changes.empty())
                    RecordSubOperation(std::make_unique<TFormatParsOperation>(doc, std::move(changes)));
                doc.SetStateFlag(TStateFlag::KeepCurrentFormat, false);
            }
        }
        // The paragraph left behind is empty too and belongs to a list: Enter in an empty item
        // ends the list, for that paragraph and the new one.
        if (p > 0 && doc.ParagraphLength(p - 1) == 1 &&
            ListOf(doc.Paragraph(p - 1)->Format()) != TListHandle::None) {
            RemoveListFromParagraphs(doc, p - 1, p);
            doc.Select().Ranges().Reset();
            doc.CurrentPostActions().Selection->Reset();
            doc.SetStateFlag(TStateFlag::KeepCurrentFormat, true);
        }
    }
}

// The order matters: the fragment is written out while its text still exists, a move then deletes
// it, and the paste goes to the caret, which by then stands at the target.
void MoveFragment(TDoc& doc, const TCompoundFragment* fragment, const TDocPosition& start, uint32_t flags,
                  const TDocPosition& target, const TDocPosition& end)
{
    TFragmentPtr source;
    if (fragment)
        source = CloneFragment(*fragment);
    else {
        TDocRange range;
        MakeRangeFromPositions(start, end, range);
        source = AcquireFragmentOfRange(range);
    }
    const bool move = flags & MoveFlag::Move;
    // A move into the fragment itself would delete its own target, so nothing happens. A copy may
    // go there.
    if (move && PositionInFragment(target, *source))
        return;

    uint8_t tableKind = 255;
    std::string rich;
    // A switch without a document argument, so it has to be turned off again below on either
    // outcome of the writing.
    SetWritingForTransfer(true);
    const bool written = Services().Writer().WriteRichText(
        doc, *source, 16 | (flags & MoveFlag::WithoutInformation), tableKind, rich);
    TCompoundFragment oneRange;
    // Asked before the deletion, while the source positions still describe the text being moved.
    const bool wholeWords = source->GetCount() == 1 && doc.IsWholeWordsFragment(*source);
    const uint8_t pasteOptions = wholeWords ? 1 : 3;

    TPostActions& post = doc.CurrentPostActions();
    if (move) {
        // The bookmark carries the target through the deletion. If four characters before it in
        // the same paragraph go, the target lies four positions earlier, and the field's start
        // still gives the right place.
        TField* mark = NewBookmark(doc, u"\u0001");
        mark->Flags = FieldFlag::HiddenBookmark | FieldFlag::OvertypeMark;
        TDocPosition markEnd;
        // The mark ends before the paragraph's end mark; the max keeps the offset from going below
        // zero.
        MakePosition(target.Paragraph, std::max(0, doc.ParagraphLength(target.Paragraph) - 1), markEnd);
        InsertFieldCodes(doc, *mark, target, markEnd);
        {
            TStateFlagScope cells(doc, TStateFlag::DeleteCellByCell);
            // Move and SelectCopy mean something only to this function and are removed before the
            // flags are passed on.
            DeleteRange(doc, source.get(), TDocPosition{}, flags & ~(MoveFlag::Move | MoveFlag::SelectCopy),
                        TDocPosition{});
        }
        const std::vector<TField*>& fields = FieldList(doc);
        // The deletion may have taken the mark with it, so the pointer is compared with the list
        // before it is used. If it is gone, the caret stays where the deletion left it.
        if (std::find(fields.begin(), fields.end(), mark) != fields.end()) {
            doc.Select().Caret = GetFieldStart(doc, *mark);
            DeleteField(doc, *mark);
        }
    } else
        doc.Select().Caret = target;
    post.Caret = doc.Select().Caret;
    SetWritingForTransfer(false);
    if (!written)
        return;
    TPasteData data;
    data.Kind = TPasteKind::RichText;
    data.Command = PasteMode::Ordinary;
    data.Options = pasteOptions;
    data.Bytes = std::move(rich);
    data.SelectInserted = flags & MoveFlag::SelectCopy;
    // The data names no position; the caret set above decides where the text goes.
    PasteData(doc, data);
}

} // namespace editing
