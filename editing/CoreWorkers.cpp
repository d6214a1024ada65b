// The entry points of this layer's own edit actions: typing, deletion and
// replacement, moving, characters, languages, fields, bookmarks and links,
// section breaks, overtype marks and fast-navigation marks.

#include "editing/Actions.h"

#include "editing/EditActions.h"
#include "editing/EditPositions.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Insertion.h"
#include "editing/sections/Sections.h"
#include "editing/Typing.h"
#include "host/base/TMemory.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TSection.h"

#include <string>

namespace editing {

using namespace model;

// The entry points here open a scope object tagged with their action before doing anything else.
// It lives to the closing brace, so the worker and any lookup or deletion ahead of it run inside
// that one action. The `editing::` qualifier is needed where the worker shares the entry point's
// name, because plain lookup would start in `actions` and find the function itself.
void actions::TypeRun(TDoc& doc, const host::TMemory& run, int32_t paragraphCount, uint32_t flags)
{
    TEditActionScope action(doc, TEditAction::TypeText);
    editing::TypeText(doc, run, paragraphCount, flags);
}

// Goes to InsertRunAtCaret, in both the tag and the worker; the TypeText tag and worker belong to
// TypeRun above.
void actions::TypeText(TDoc& doc, std::u16string_view text, uint32_t flags)
{
    TEditActionScope action(doc, TEditAction::InsertRunAtCaret);
    editing::InsertRunAtCaret(doc, text, flags);
}

void actions::DeleteRange(TDoc& doc, const TDocRange& range, TDeleteFlags flags)
{
    TEditActionScope action(doc, TEditAction::Delete);
    // The null fragment makes the worker use the explicit range, whose start and end go in as
    // separate arguments on either side of the flags.
    editing::DeleteRange(doc, nullptr, range.Start, flags, range.End);
}

void actions::DeleteRange(TDoc& doc, const TCompoundFragment& fragment, TDeleteFlags flags)
{
    TEditActionScope action(doc, TEditAction::Delete);
    // When a fragment is given, the worker reads its ranges from that alone and never looks at the
    // two positions, so an empty one fills both places.
    const TDocPosition none{};
    editing::DeleteRange(doc, &fragment, none, flags, none);
}

void actions::ReplaceText(TDoc& doc, const TDocRange& range, std::u16string_view text, TDeleteFlags flags)
{
    TEditActionScope action(doc, TEditAction::ReplaceWithRun);
    ReplaceSelectionWithRun(doc, range.Start, range.End, flags, text);
}

void actions::MoveOrCopy(TDoc& doc, const TDocRange& from, const TDocPosition& to, TMoveFlags flags)
{
    TEditActionScope action(doc, TEditAction::MoveOrCopy);
    // The target stands between the source's start and end. All three are TDocPosition, so a
    // swapped pair would still compile.
    MoveFragment(doc, nullptr, from.Start, flags, to, from.End);
}

void actions::MoveOrCopy(TDoc& doc, const TCompoundFragment& from, const TDocPosition& to, TMoveFlags flags)
{
    TEditActionScope action(doc, TEditAction::MoveOrCopy);
    const TDocPosition none{};
    MoveFragment(doc, &from, none, flags, to, none);
}

void actions::SetDefaultLanguage(TDoc& doc, model::TLanguageId language)
{
    TEditActionScope action(doc, TEditAction::SetDefaultLanguage);
    editing::SetDefaultLanguage(doc, language);
}

void actions::InsertBookmark(TDoc& doc, std::u16string_view name)
{
    TEditActionScope action(doc, TEditAction::InsertBookmark);
    // The old mark goes before the new one is made; the other way round, the lookup by name could
    // return the mark just inserted.
    if (TField* existing = FindBookmark(doc, name))
        DeleteField(doc, *existing);
    editing::InsertBookmark(doc, name);
}

void actions::DeleteBookmark(TDoc& doc, std::u16string_view name)
{
    // A name that isn't found deletes nothing, though the action is still opened and closed.
    TEditActionScope action(doc, TEditAction::DeleteBookmark);
    if (TField* mark = FindBookmark(doc, name))
        DeleteField(doc, *mark);
}

void actions::InsertIndexEntry(TDoc& doc, std::u16string_view instruction)
{
    TEditActionScope action(doc, TEditAction::InsertIndexEntry);
    editing::InsertIndexEntry(doc, instruction);
}

void actions::MarkIndexEntries(TDoc& doc, const std::vector<std::u16string>& texts,
                               const std::vector<std::u16string>& instructions)
{
    TEditActionScope action(doc, TEditAction::MarkIndexEntries);
    MarkAllIndexEntries(doc, texts, instructions);
}

void actions::EditFieldText(TDoc& doc, TField& field, std::u16string_view text)
{
    TEditActionScope action(doc, TEditAction::EditFieldText);
    // An own copy stays valid even if `text` views storage that the deletion below releases.
    const std::u16string newText(text);
    if (field.Kind == ObjectKind::Bookmark) {
        RefreshFieldPositions(doc);
        // Renaming to a name already in use removes the other holder first. When a bookmark is
        // given the name it already has, the lookup can return `field` itself, which must survive
        // for the edit below.
        if (TField* other = FindBookmark(doc, newText); other && other != &field)
            DeleteField(doc, *other);
    }
    editing::EditFieldText(doc, field, newText);
}

void actions::RemoveHyperlink(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::RemoveHyperlink);
    if (TField* link = HyperlinkAtCaret(doc, nullptr, FieldCode::Hyperlink))
        editing::RemoveHyperlink(doc, *link);
}

void actions::DeactivateHyperlinks(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::DeactivateHyperlinks);
    editing::DeactivateHyperlinks(doc);
}

void actions::InsertHyperlink(TDoc& doc, std::u16string_view instruction, const std::u16string* displayText)
{
    TEditActionScope action(doc, TEditAction::InsertHyperlink);
    CollectSelectionObjects(doc);
    // Taken by value, because DeleteField in the loop may change the document's list and
    // invalidate iterators into it. The collecting call has to come first, so that the list is
    // read for the current selection.
    const std::vector<TField*> links = State(doc).FieldLists.Hyperlinks;
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        DeleteField(doc, **it);
    editing::InsertHyperlink(doc, instruction, displayText);
}

void actions::HyperlinksToUrlText(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::HyperlinksToUrlText);
    editing::HyperlinksToUrlText(doc);
}

void actions::DeleteTocFields(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::DeleteTocFields);
    CollectSelectionObjects(doc);
    // A reference is enough here, unlike in InsertHyperlink: one element is read before the
    // deletion and the list isn't touched afterwards. Only the first table of contents in the
    // selection is handed on.
    const std::vector<TField*>& tocs = State(doc).FieldLists.TocFields;
    if (!tocs.empty())
        editing::DeleteTocFields(doc, *tocs.front());
}

void actions::InsertFieldObject(TDoc& doc, TField& field)
{
    TEditActionScope action(doc, TEditAction::InsertFieldObject);
    editing::InsertFieldObject(doc, field);
}

TField* actions::InsertFieldOfCode(TDoc& doc, uint8_t code, const std::u16string* argument)
{
    TEditActionScope action(doc, TEditAction::InsertFieldOfCode);
    TField* field = editing::InsertFieldOfCode(doc, code, argument);
    // The handle becomes a signed 32-bit result by way of uint32_t, so a large one turns negative:
    // 0x80000001 is reported as -2147483647. Zero means that no field was made.
    action.Result(field ? int32_t(uint32_t(field->Handle())) : 0);
    return field;
}

void actions::DeleteListedFields(TDoc& doc, const std::vector<TField*>& fields)
{
    TEditActionScope action(doc, TEditAction::DeleteListedFields);
    // The list may be the document's own, which deleting changes.
    const std::vector<TField*> listed = fields;
    // Entries are dereferenced without a test, so the list must hold no null pointers. Going from
    // the back leaves earlier fields in place until their turn when the list is in document order.
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
        DeleteField(doc, **it);
}

void actions::SetSectionBreakKind(TDoc& doc, int32_t paragraph, TBreakKind kind)
{
    TEditActionScope action(doc, TEditAction::SetSectionBreakKind);
    editing::SetSectionBreakKind(doc, paragraph, kind);
}

void actions::InsertCharacter(TDoc& doc, char16_t character, std::u16string_view fontName)
{
    TEditActionScope action(doc, TEditAction::InsertCharacter);
    // An empty name means that no font was asked for. Otherwise the action is told before the
    // insertion that the character's font is to stay.
    if (!fontName.empty())
        action.KeepInsertedFont();
    editing::InsertCharacter(doc, character, fontName);
}

void actions::BeginMultiSelectionOvertype(TDoc& doc)
{
    TEditActionScope action(doc, TEditAction::OvertypeMultiSelection);
    editing::BeginMultiSelectionOvertype(doc);
}

void actions::SetFastNavigationMark(TDoc& doc, int slot)
{
    TEditActionScope action(doc, TEditAction::FastNavigationMark);
    editing::SetFastNavigationMark(doc, slot);
}

} // namespace editing
