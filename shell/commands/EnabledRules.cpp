// The enabled test of every command, as data: each command's row lists its conditions in order,
// and each condition owns the reason its refusal leaves.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/CommandRows.h"
#include "shell/commands/TCommandContext.h"

#include "editing/lists/Lists.h"
#include "layout/SplitView.h"
#include "model/TAutoList.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "platform/ui/TForm.h"
#include "panels/BoardPages.h"
#include "panels/board/ControlBoards.h"
#include "panels/FindWindow.h"
#include "shell/update/UpdateCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace shell {

namespace {

using C = TEnableCondition;
namespace R = DisabledReason;

// Pairs a condition with the reason its refusal leaves. TestEnabled walks the conditions of a
// command's row, asks Holds about each one, and on the first failure ConditionReason reads the
// reason from the table below by using the condition's value as an index. A new condition
// therefore needs three things that agree: its enumerator, a row at the same position in the
// table, and a case in Holds.
struct TConditionReason {
    // Not read when a reason is looked up. It is there so that InConditionOrder can prove at
    // compile time that the row stands at the index equal to its condition.
    TEnableCondition Condition;
    // R::None marks a condition that refuses without a reason of its own. This is how HasDoc and
    // HasDocSilent can share one test and still differ in what they leave behind.
    TDisabledReason Reason;
};

/// The reason each condition gives when it fails, in the order of TEnableCondition (checked below).
constexpr TConditionReason Reasons[] = {
    {C::HasDoc, R::NoActiveDocument},
    {C::HasDocSilent, R::None},
    {C::Never, R::None},
    {C::NeverNoDocument, R::NoActiveDocument},
    {C::NoShapes, R::ShapesSelected},
    {C::ShapesSelected, R::NoPictureSelected},
    {C::PicturesSelected, R::NoPictureSelected},
    {C::SingleShape, R::SeveralPictures},
    {C::FloatingShapeSelected, R::PicturesInline},
    {C::ShapeHasWrapPoints, R::NoWrapPoints},
    {C::MoreColorsThanCommandKeeps, R::TooFewColours},
    {C::NotPainter, R::PainterArmed},
    {C::HasSelection, R::NoSelection},
    {C::SelectionNotRowEnds, R::RowEndsOnly},
    {C::SelectionOrShapes, R::NoSelection},
    {C::NotOnRowEnds, R::RowEndsOnly},
    {C::SingleSelection, R::MultipleSelection},
    {C::NotPreview, R::PrintPreviewActive},
    {C::PageLayoutView, R::NotPageLayoutView},
    {C::NotDraftView, R::DraftViewActive},
    {C::NeedsSaving, R::DocumentNeedsNoSaving},
    {C::AnyNeedsSaving, R::NoDocumentNeedsSaving},
    {C::CanUndo, R::NothingToUndo},
    {C::CanRedo, R::NothingToRedo},
    {C::NotHeaderFooter, R::EditingHeaderFooter},
    {C::HeaderFooter, R::NoHeaderFooterSelected},
    {C::NotInNotes, R::HeadersFootersSelected},
    {C::InTable, R::NoTableSelected},
    {C::NotInTable, R::SelectionHasTables},
    {C::SomethingToPaste, R::NoUsableClipboardFormat},
    {C::ParFormatCopied, R::NoParagraphFormatCopied},
    {C::CharFormatCopied, R::NoFontFormatCopied},
    {C::AnyFormatCopied, R::NoFormatCopied},
    {C::MarkedWord, R::NoMisspeltWord},
    {C::NotClipCollector, R::ActiveIsClipCollector},
    {C::CollectorHasContent, R::ClipCollectorEmpty},
    {C::ClipCollectorOrProjectOrSaved, R::None},
    {C::ProjectOpen, R::None},
    {C::TwoDocuments, R::FewerThanTwoDocuments},
    {C::TwoDocumentsSilent, R::None},
    {C::DocumentOfNumber, R::NoDocumentOfNumber},
    {C::SomeWindowNotMinimised, R::NoWindowToMinimise},
    {C::WindowsMinimisedByCommand, R::NoWindowMinimisedByCommand},
    {C::WindowStateDiffers, R::None},
    {C::MainWindowEnabled, R::None},
    {C::Deletable, R::NoDeletableDocument},
    {C::SelectedDeletable, R::NoDeletableDocument},
    {C::SeveralSelected, R::None},
    {C::NotFullScreen, R::UnavailableInFullScreen},
    {C::ShowToolbarsEnabled, R::None},
    {C::ControlBoardShown, R::None},
    {C::ControlBoardEnabled, R::None},
    {C::SpotlightOn, R::SpotlightOff},
    {C::SplitOn, R::SplitOff},
    {C::UpdateSite, R::NoActiveDocument},
    {C::StylePage, R::NoParagraphOfStyle},
    {C::ListPage, R::NoListSelected},
    {C::PaletteHasTemplates, R::PaletteEmpty},
    {C::PaletteCustomised, R::DefaultPaletteLoaded},
    {C::InsertSelected, R::NoInsertSelected},
    {C::MapShown, R::None},
    // Which heading styles are missing follows the number of levels the map shows (TestEnabled).
    {C::MapListsHeadings, R::NoHeading1},
    {C::MapListsHeadingsSilent, R::None},
    {C::MapShowsTwoLevels, R::None},
    {C::MapCanPromote, R::HeadingAtLevel1},
    {C::MapCanDemote, R::HeadingAtDeepestLevel},
    {C::SeveralSections, R::SingleSection},
    {C::SectionSelected, R::NoSectionSelected},
    {C::NotFirstSection, R::FirstSectionSelected},
    {C::NotLastSection, R::LastSectionSelected},
    {C::NumberedList, R::NoAutomaticList},
    {C::BulletLevel, R::NoBulletList},
    {C::PictureBullet, R::NoPictureBullets},
    {C::ListNotStyled, R::ListStyled},
    {C::ListUsedBefore, R::FirstItemsOfList},
    {C::ListToContinue, R::NoListToContinue},
    {C::LevelAbove, R::NoListItemBelowLevel2},
    {C::LevelBelow, R::NoListItemAboveLevel8},
    {C::StyleLevelAbove, R::NoStyleForListLevel},
    {C::StyleLevelBelow, R::NoStyleForListLevel},
    {C::SearchCanBeSaved, R::None},
    {C::SearchesSaved, R::None},
};
// Compares each row's condition with the row's index. If the rows at 3 and 4 were swapped, row 3
// would hold condition 4 and the result would be false, which stops the build instead of letting
// two commands report each other's reasons.
constexpr bool InConditionOrder()
{
    for (size_t i = 0; i < std::size(Reasons); ++i)
        if (size_t(Reasons[i].Condition) != i)
            return false;
    return true;
}
// Both halves are needed: the order check sees only rows that exist, while the count catches a row
// missing at the end. SearchesSaved has to stay the last enumerator for the count to mean
// anything, so a condition added after it must also replace it here.
static_assert(std::size(Reasons) == size_t(TEnableCondition::SearchesSaved) + 1 && InConditionOrder(),
              "one reason per condition, in the order of TEnableCondition");

} // namespace

/// The section highlighted on the sections page, when it is one of the document's; else -1.
static int32_t SelectedSectionOf(const model::TDoc& doc)
{
    // The sections page keeps its own index and knows nothing of the document passed in, so the
    // index is checked against this document's count. With three sections, 0 to 2 pass through and
    // 3 becomes -1, which the section conditions read as no section selected.
    const int32_t section = panels::SelectedSection();
    return section >= 0 && section < doc.Sections().Count() ? section : -1;
}

/// A word the spell check marked (misspelt or repeated; not text without a checker) in the
/// selection, else at the caret. The marks answer at once: the state is asked after each key.
static bool HoldsMarkedWord(const model::TDoc& doc)
{
    // Marks of this kind are stretches of text without a checker, so they are left out below and
    // do not count as marked words.
    constexpr int32_t NoCheckerKind = 0x800000;
    // Tests one paragraph in two ways. For a caret both ends of the mark count, so a mark from 5
    // to 9 is hit by a caret at 5 or at 9. For a stretch the two must really overlap: a selection
    // from 0 to 5 only touches that mark and misses it, while 0 to 6 hits it.
    const auto marked = [&doc](int32_t paragraph, int32_t from, int32_t to, bool caret) {
        // A paragraph index outside the document counts as holding no mark, so a position that no
        // longer fits the text does not reach doc.Paragraph.
        if (paragraph < 0 || paragraph >= doc.ParagraphCount())
            return false;
        for (const model::TSpellMark& mark : doc.Paragraph(paragraph)->SpellMarks())
            if (mark.Kind != NoCheckerKind &&
                (caret ? mark.Start <= from && from <= mark.End : mark.Start < to && mark.End > from))
                return true;
        return false;
    };
    // Without a selection the caret offset is passed as both ends. The overlap test would miss a
    // caret standing at the edge of a word, hence the separate caret mode.
    if (!doc.Select().HasSelection())
        return marked(doc.Select().Caret.Paragraph, doc.Select().Caret.Offset, doc.Select().Caret.Offset,
                      true);
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange range = selection.GetRange(i);
        // Only the first and last paragraphs of a range are cut by its offsets. A range from
        // paragraph 2, offset 4 to paragraph 4, offset 3 tests 4 to the end, then the whole of
        // paragraph 3, then 0 to 3; INT32_MAX stands for the end of a paragraph, so its length
        // need not be known.
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p)
            if (marked(p, p == range.Start.Paragraph ? range.Start.Offset : 0,
                       p == range.End.Paragraph ? range.End.Offset : INT32_MAX, false))
                return true;
    }
    return false;
}

// Answers one condition, mostly from values already gathered in the context and otherwise by
// asking the panels, the manager or the document. The command id matters only for conditions
// shared by a run of commands, where its distance from the first one is the parameter. Cases that
// read the document test c.Target first, because the context may carry none.
static bool Holds(TCommandManager& manager, const TCommandContext& c, TEnableCondition test, int32_t id)
{
    switch (test) {
    case C::Never:
    // Both refuse unconditionally and differ only in the reason the table gives them.
    case C::NeverNoDocument:
        return false;
    case C::StylePage:
        return panels::StylePageCommandAllowed(TCommandId(id));
    case C::ListPage:
        return panels::ListPageCommandAllowed(TCommandId(id));
    case C::PaletteHasTemplates:
        return panels::FormatPaletteHasTemplates();
    case C::PaletteCustomised:
        return panels::FormatPaletteCustomised();
    case C::MarkedWord:
        return c.Target && HoldsMarkedWord(*c.Target);
    case C::UpdateSite:
        return IsValidUpdateHost(UpdateHost());
    case C::HasDoc:
    case C::HasDocSilent:
        return c.Target != nullptr;
    case C::NoShapes:
        return c.SelectedShapes == 0;
    case C::NotPainter:
        return !c.PainterArmed;
    case C::HasSelection:
        return c.HasSelection;
    case C::SelectionNotRowEnds:
        return !c.RowEndsOnly;
    case C::SelectionOrShapes:
        return c.HasSelection || c.SelectedShapes > 0;
    case C::NotOnRowEnds:
        return !c.OnRowEnds;
    case C::NotPreview:
        return !c.PrintPreview;
    case C::PageLayoutView:
        return c.ViewMode == uint8_t(model::TViewMode::PageLayout);
    case C::NotDraftView:
        return c.ViewMode != uint8_t(model::TViewMode::Draft);
    case C::NeedsSaving:
        return c.NeedsSaving;
    case C::AnyNeedsSaving:
        return c.AnyNeedsSaving;
    case C::MainWindowEnabled:
        return c.MainWindowEnabled;
    case C::Deletable:
        return c.HasDeletable;
    case C::SeveralSelected:
        return c.SelectedDocuments > 1;
    case C::SelectedDeletable:
        return c.SelectedDeletable;
    case C::InsertSelected:
        return c.InsertSelected;
    case C::MoreColorsThanCommandKeeps:
        // The distance from ReduceColours is the power of two the command keeps: an id four above
        // it keeps 1 << 4 = 16 colours, so a picture with 17 passes and one with 16 has nothing to
        // lose. The range test comes first because it keeps the shift within bounds for ids of
        // other commands.
        return id >= TCommandId::ReduceTo2Colours && id <= TCommandId::ReduceTo256Colours &&
               c.MostPictureColors > (1 << (id - TCommandId::ReduceColours));
    case C::CanUndo:
        return c.CanUndo;
    case C::CanRedo:
        return c.CanRedo;
    case C::NotHeaderFooter:
        return !c.EditingHeaderFooter;
    case C::HeaderFooter:
        return c.EditingHeaderFooter;
    case C::NotInNotes:
        return !c.SelectionInNotes;
    case C::NotClipCollector:
        return !c.IsClipCollector;
    case C::TwoDocuments:
    case C::TwoDocumentsSilent:
        return c.OpenDocuments >= 2;
    case C::ProjectOpen:
        return c.ProjectOpen;
    case C::SomethingToPaste:
        // The first test asks whether there is anything to paste at all; the second depends on the
        // command, so the same clipboard can enable one paste command and refuse another.
        return manager.CanPasteCached() && manager.TableClipFits(id);
    case C::InTable:
        return c.SelectionInTable;
    case C::NotInTable:
        return !c.SelectionInTable;
    case C::ParFormatCopied:
        return c.ParFormatCopied;
    case C::CharFormatCopied:
        return c.CharFormatCopied;
    case C::AnyFormatCopied:
        return c.ParFormatCopied || c.CharFormatCopied;
    case C::SingleSelection:
        return !c.MultipleSelection;
    case C::DocumentOfNumber:
        // The distance from Document1 is a zero-based document index. With three documents open,
        // distances 0 to 2 pass and 3 is refused.
        return id - TCommandId::Document1 < c.OpenDocuments;
    case C::SomeWindowNotMinimised:
        return SomeWindowNotMinimised();
    case C::WindowsMinimisedByCommand:
        return WindowsMinimisedByCommand();
    case C::WindowStateDiffers:
        // The commands follow the order of the window states.
        return WindowStateDiffers(c.Target, platform::TWindowState(id - TCommandId::WindowStateNormal));
    case C::ClipCollectorOrProjectOrSaved:
        return c.ProjectOpen || (!c.IsClipCollector && c.HasFile);
    case C::ShapesSelected:
        return c.SelectedShapes > 0;
    case C::SingleShape:
        return c.SelectedShapes == 1;
    case C::FloatingShapeSelected:
        // One shape that is not inline is enough, even when inline ones are selected with it. With
        // no shapes selected any_of is false, so the condition fails.
        return c.Target &&
               std::any_of(c.Target->Select().SelectedShapes().begin(),
                           c.Target->Select().SelectedShapes().end(), [](const model::TShape* shape) {
                               return shape->Props().WrapType != model::ShapeWrap::Inline;
                           });
    case C::ShapeHasWrapPoints:
        return c.Target &&
               std::any_of(c.Target->Select().SelectedShapes().begin(),
                           c.Target->Select().SelectedShapes().end(),
                           [](const model::TShape* shape) { return shape->Props().HasWrapPolygon(); });
    case C::PicturesSelected:
        // The shape count is tried first because it is already in the context; the selected text
        // is searched for inline objects only when no shape is selected.
        return c.SelectedShapes > 0 || (c.Target && SelectionHoldsInlineObjects(*c.Target, false));
    case C::NotFullScreen:
        return !c.FullScreen;
    case C::ShowToolbarsEnabled:
        // The answer is the enabled state of another command, ShowToolbars, so a change to that
        // command's conditions carries over to the commands that list this one.
        return manager.IsEnabled(TCommandId::ShowToolbars);
    case C::ControlBoardEnabled:
        return manager.IsEnabled(TCommandId::ControlBoard);
    case C::ControlBoardShown:
        return c.ControlBoardShown;
    case C::CollectorHasContent:
        return c.CollectorHasContent;
    case C::SpotlightOn:
        return c.Target && c.Target->View().IsSpotlightActive();
    case C::SplitOn:
        return c.Target && layout::IsSplitOn(*c.Target);
    case C::MapShown:
        return panels::DocumentMapShown();
    case C::MapListsHeadings:
    case C::MapListsHeadingsSilent:
        // DocMapLevels counts from zero: 0 means one level shown. Adding one turns it into the
        // number of levels DocumentHasMapHeadings expects.
        return c.Target && DocumentHasMapHeadings(*c.Target, c.DocMapLevels + 1);
    case C::MapShowsTwoLevels:
        return c.DocMapLevels >= 1;
    case C::MapCanPromote:
    case C::MapCanDemote:
        // The argument is the direction of the move in levels, -1 for promoting and 1 for
        // demoting.
        return panels::MapSelectionCanMove(test == C::MapCanPromote ? -1 : 1);
    case C::BulletLevel:
    case C::PictureBullet: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        const int level = c.Target ? c.Target->Select().CurrentParFormat.ListLevel : -1;
        // The level must lie within the levels the list uses before it may be asked about. Without
        // a document the level is -1 and the list null, so both commands are refused here.
        if (!list || level < 0 || level >= list->LevelsInUse() || !list->IsBulletLevel(level))
            return false;
        // The current level is known to be a bullet by now. That settles BulletLevel, while
        // PictureBullet also needs a picture set on that same level.
        return test == C::BulletLevel || list->Level(level).PictureBullet != nullptr;
    }
    case C::NumberedList: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        return list && list->IsNumberLevel(c.Target->Select().CurrentParFormat.ListLevel);
    }
    case C::ListNotStyled:
        return c.Target && !editing::ListUsedByStyle(*c.Target, *CurrentListOf(*c.Target));
    case C::ListUsedBefore:
    case C::ListToContinue: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        if (!list)
            return false;
        return test == C::ListUsedBefore ? ListUsedBefore(*c.Target, *list)
                                         : ListToContinue(*c.Target, *list) != nullptr;
    }
    case C::LevelAbove:
    case C::LevelBelow:
        // Only a missing level fails this condition; a step refused for some other cause still
        // passes. StyleLevelAbove and StyleLevelBelow below accept nothing but a clear step, so a
        // row that lists this condition before its style twin can tell the two reasons apart.
        return c.Target && editing::ListLevelStepRefusal(*c.Target, test == C::LevelAbove) !=
                               editing::TListStepRefusal::NoLevel;
    case C::StyleLevelAbove:
    case C::StyleLevelBelow:
        return c.Target && editing::ListLevelStepRefusal(*c.Target, test == C::StyleLevelAbove) ==
                               editing::TListStepRefusal::None;
    case C::SearchCanBeSaved:
        return panels::CanSaveFind();
    case C::SearchesSaved:
        return panels::HasSavedFinds();
    case C::SeveralSections:
        return c.Target && c.Target->Sections().Count() > 1;
    case C::SectionSelected:
        return c.Target && SelectedSectionOf(*c.Target) >= 0;
    case C::NotFirstSection:
        return c.Target && SelectedSectionOf(*c.Target) > 0;
    case C::NotLastSection:
        return c.Target && SelectedSectionOf(*c.Target) < c.Target->Sections().Count() - 1;
    }
    // A condition that has no case above ends here and refuses its command.
    return false;
}

// Looks for a main text paragraph whose outline level the map would show. Outline levels count
// from zero, so levels = 3 accepts 0, 1 and 2. The search stops at the first match, but a document
// without such headings is read to its end.
bool DocumentHasMapHeadings(model::TDoc& doc, int32_t levels)
{
    model::TDocRange main;
    doc.DocumentRange(main);
    // The range's last paragraph is included, hence the <=, and the paragraph count bounds the
    // loop as well.
    for (int32_t i = main.Start.Paragraph; i <= main.End.Paragraph && i < doc.ParagraphCount(); ++i)
        if (doc.Paragraph(i)->Format().OutlineLevel < levels)
            return true;
    return false;
}

// Indexes the table directly, without a search or a range check; the static_assert above is what
// makes the index match the condition.
TDisabledReason ConditionReason(TEnableCondition condition)
{
    return Reasons[size_t(condition)].Reason;
}

// The order of a row is part of its meaning: testing stops at the first condition that fails, and
// that one alone supplies the reason. General conditions therefore belong before those that rely
// on them. A row with no conditions enables its command, and level is left untouched when the
// result is true.
bool TestEnabled(TCommandManager& manager, const TCommandContext& context, int32_t id, TReasonLevel& level)
{
    for (const TEnableCondition condition : CommandRowOf(id).Enabled) {
        if (!Holds(manager, context, condition, id)) {
            TDisabledReason reason = ConditionReason(condition);
            // Which heading styles are missing: one level shown, two, or more.
            if (condition == C::MapListsHeadings)
                reason = TDisabledReason(R::NoHeading1 + std::min(context.DocMapLevels, 2));
            level.Set(reason);
            return false;
        }
    }
    return true;
}

} // namespace shell
