// The workers of this layer's own edit actions: typing, deletion and
// replacement, moving, characters, languages, fields, bookmarks and links,
// section breaks, overtype marks and fast-navigation marks. Each reads the
// action's arguments as the callers pass them.

#include "editing/EditActions.h"
#include "editing/CaseChange.h"
#include "editing/EditPositions.h"
#include "editing/ShapeFormatting.h"
#include "editing/ShapePictures.h"
#include "editing/Paragraphs.h"
#include "editing/BuiltinStyles.h"
#include "editing/Notes.h"
#include "editing/Sections.h"
#include "editing/Tables.h"
#include "editing/TocIndex.h"

#include "editing/EditingInternal.h"
#include "editing/EditingState.h"
#include "editing/Envelopes.h"
#include "editing/Formatting.h"
#include "editing/Paste.h"
#include "editing/ClipCollector.h"
#include "editing/FieldEvaluation.h"
#include "editing/FieldRegistry.h"
#include "editing/Insertion.h"
#include "editing/Lists.h"
#include "editing/SubOperations.h"
#include "editing/Typing.h"
#include "host/base/TMemory.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <string>
#include <type_traits>

namespace editing {

using namespace model;

/// A record argument; an absent one reads as zeros.
template <typename T> static const T& Arg(void* p)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 256);
    return *static_cast<const T*>(p ? p : ZeroArgument());
}

/// A text argument; an absent one is empty.
static const std::u16string& Text(void* p)
{
    static const std::u16string empty;
    return p ? *static_cast<const std::u16string*>(p) : empty;
}

static int32_t TypeTextWorker(TDoc& doc, const TEditArgs& args)
{
    TypeText(doc, *static_cast<const host::TMemory*>(args.Target), args.RangeInt(),
             uint32_t(args.ValueInt()));
    return 0;
}

static int32_t InsertRunAtCaretWorker(TDoc& doc, const TEditArgs& args)
{
    InsertRunAtCaret(doc, Text(args.Target), uint32_t(args.RangeInt()));
    return 0;
}

static int32_t DeleteWorker(TDoc& doc, const TEditArgs& args)
{
    const auto* fragment = static_cast<const TCompoundFragment*>(args.Target);
    DeleteRange(doc, fragment, Arg<TDocPosition>(args.Range), Arg<uint32_t>(args.Mode),
                Arg<TDocPosition>(args.Value));
    return 0;
}

static int32_t ReplaceWithRunWorker(TDoc& doc, const TEditArgs& args)
{
    ReplaceSelectionWithRun(doc, Arg<TDocPosition>(args.Target), Arg<TDocPosition>(args.Range),
                            Arg<uint32_t>(args.Mode), Text(args.Value));
    return 0;
}

static int32_t MoveOrCopyWorker(TDoc& doc, const TEditArgs& args)
{
    MoveFragment(doc, static_cast<const TCompoundFragment*>(args.Target), Arg<TDocPosition>(args.Range),
                 Arg<uint32_t>(args.Mode), Arg<TDocPosition>(args.Second), Arg<TDocPosition>(args.Value));
    return 0;
}

static int32_t SetDefaultLanguageWorker(TDoc& doc, const TEditArgs& args)
{
    SetDefaultLanguage(doc, Arg<uint32_t>(args.Target));
    return 0;
}

static int32_t InsertBookmarkWorker(TDoc& doc, const TEditArgs& args)
{
    const std::u16string& name = Text(args.Target);
    if (TField* existing = FindBookmark(doc, name))
        DeleteField(doc, *existing);
    InsertBookmark(doc, name);
    return 0;
}

static int32_t DeleteBookmarkWorker(TDoc& doc, const TEditArgs& args)
{
    if (TField* mark = FindBookmark(doc, Text(args.Target)))
        DeleteField(doc, *mark);
    return 0;
}

static int32_t InsertIndexEntryWorker(TDoc& doc, const TEditArgs& args)
{
    InsertIndexEntry(doc, Text(args.Target));
    return 0;
}

static int32_t MarkIndexEntriesWorker(TDoc& doc, const TEditArgs& args)
{
    if (args.Target && args.Range)
        MarkAllIndexEntries(doc, *static_cast<const std::vector<std::u16string>*>(args.Target),
                            *static_cast<const std::vector<std::u16string>*>(args.Range));
    return 0;
}

static int32_t EditFieldTextWorker(TDoc& doc, const TEditArgs& args)
{
    TField& field = *static_cast<TField*>(args.Target);
    const std::u16string text = Text(args.Range);
    if (field.Kind == ObjectKind::Bookmark) {
        RefreshFieldPositions(doc);
        if (TField* other = FindBookmark(doc, text); other && other != &field)
            DeleteField(doc, *other);
    }
    EditFieldText(doc, field, text);
    return 0;
}

static int32_t RemoveHyperlinkWorker(TDoc& doc, const TEditArgs&)
{
    if (TField* link = HyperlinkAtCaret(doc, nullptr, FieldCode::Hyperlink))
        RemoveHyperlink(doc, *link);
    return 0;
}

static int32_t DeactivateHyperlinksWorker(TDoc& doc, const TEditArgs&)
{
    DeactivateHyperlinks(doc);
    return 0;
}

static int32_t InsertHyperlinkWorker(TDoc& doc, const TEditArgs& args)
{
    CollectSelectionObjects(doc);
    const std::vector<TField*> links = State(doc).FieldLists.Hyperlinks;
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        DeleteField(doc, **it);
    InsertHyperlink(doc, Text(args.Target), static_cast<const std::u16string*>(args.Range));
    return 0;
}

static int32_t HyperlinksToUrlTextWorker(TDoc& doc, const TEditArgs&)
{
    HyperlinksToUrlText(doc);
    return 0;
}

static int32_t DeleteTocFieldsWorker(TDoc& doc, const TEditArgs&)
{
    CollectSelectionObjects(doc);
    const std::vector<TField*>& tocs = State(doc).FieldLists.TocFields;
    if (!tocs.empty())
        DeleteTocFields(doc, *tocs.front());
    return 0;
}

static int32_t InsertFieldObjectWorker(TDoc& doc, const TEditArgs& args)
{
    InsertFieldObject(doc, *static_cast<TField*>(args.Target));
    return 0;
}

static int32_t InsertFieldOfCodeWorker(TDoc& doc, const TEditArgs& args)
{
    const auto* argument = static_cast<const std::u16string*>(args.Range);
    TField* field = InsertFieldOfCode(doc, Arg<uint8_t>(args.Target), argument);
    return field ? int32_t(uint32_t(field->Handle())) : 0;
}

static int32_t DeleteListedFieldsWorker(TDoc& doc, const TEditArgs& args)
{
    if (!args.Target)
        return 0;
    const std::vector<TField*> fields = *static_cast<const std::vector<TField*>*>(args.Target);
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        DeleteField(doc, **it);
    return 0;
}

static int32_t SetSectionBreakKindWorker(TDoc& doc, const TEditArgs& args)
{
    SetSectionBreakKind(doc, Arg<int32_t>(args.Target), TBreakKind(args.RangeByte()));
    return 0;
}

static int32_t InsertCharacterWorker(TDoc& doc, const TEditArgs& args)
{
    const auto* font = args.Range ? static_cast<const std::u16string*>(args.Range) : nullptr;
    InsertCharacter(doc, Arg<char16_t>(args.Target),
                    font ? std::u16string_view(*font) : std::u16string_view());
    return 0;
}

static int32_t OvertypeMultiSelectionWorker(TDoc& doc, const TEditArgs&)
{
    BeginMultiSelectionOvertype(doc);
    return 0;
}

static int32_t FastNavigationMarkWorker(TDoc& doc, const TEditArgs& args)
{
    SetFastNavigationMark(doc, Arg<int32_t>(args.Target));
    return 0;
}

void RegisterCoreWorkers()
{
    RegisterEditWorker(TEditAction::TypeText, TypeTextWorker);
    RegisterEditWorker(TEditAction::InsertRunAtCaret, InsertRunAtCaretWorker);
    RegisterEditWorker(TEditAction::Delete, DeleteWorker);
    RegisterEditWorker(TEditAction::ReplaceWithRun, ReplaceWithRunWorker);
    RegisterEditWorker(TEditAction::MoveOrCopy, MoveOrCopyWorker);
    RegisterEditWorker(TEditAction::SetDefaultLanguage, SetDefaultLanguageWorker);
    RegisterEditWorker(TEditAction::InsertBookmark, InsertBookmarkWorker);
    RegisterEditWorker(TEditAction::DeleteBookmark, DeleteBookmarkWorker);
    RegisterEditWorker(TEditAction::InsertIndexEntry, InsertIndexEntryWorker);
    RegisterEditWorker(TEditAction::MarkIndexEntries, MarkIndexEntriesWorker);
    RegisterEditWorker(TEditAction::EditFieldText, EditFieldTextWorker);
    RegisterEditWorker(TEditAction::RemoveHyperlink, RemoveHyperlinkWorker);
    RegisterEditWorker(TEditAction::DeactivateHyperlinks, DeactivateHyperlinksWorker);
    RegisterEditWorker(TEditAction::InsertHyperlink, InsertHyperlinkWorker);
    RegisterEditWorker(TEditAction::HyperlinksToUrlText, HyperlinksToUrlTextWorker);
    RegisterEditWorker(TEditAction::DeleteTocFields, DeleteTocFieldsWorker);
    RegisterEditWorker(TEditAction::InsertFieldObject, InsertFieldObjectWorker);
    RegisterEditWorker(TEditAction::InsertFieldOfCode, InsertFieldOfCodeWorker);
    RegisterEditWorker(TEditAction::DeleteListedFields, DeleteListedFieldsWorker);
    RegisterFieldUpdateWorkers();
    RegisterEditWorker(TEditAction::SetSectionBreakKind, SetSectionBreakKindWorker);
    RegisterEditWorker(TEditAction::InsertCharacter, InsertCharacterWorker);
    RegisterEditWorker(TEditAction::OvertypeMultiSelection, OvertypeMultiSelectionWorker);
    RegisterEditWorker(TEditAction::FastNavigationMark, FastNavigationMarkWorker);
    RegisterEditWorker(TEditAction::FormatShape, FormatShapeWorker);
    RegisterEditWorker(TEditAction::ProcessPictures, ProcessPicturesWorker);
    RegisterParagraphWorkers();
    RegisterTableWorkers();
    RegisterCaseChangeWorker();
    RegisterFormattingWorkers();
    RegisterEnvelopeWorkers();
    RegisterPasteWorkers();
    RegisterClipCollectionWorker();
    RegisterNoteWorkers();
    RegisterBuiltinStyleWorkers();
    RegisterListWorkers();
    RegisterTocIndexWorkers();
    RegisterSectionWorkers();
}

} // namespace editing
