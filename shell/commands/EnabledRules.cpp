// The enabled test of every command, as data: each command's row names a list of ordered
// conditions, each with the reason a refusal leaves.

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

/// What a condition tests. Conditions on side panels that do not exist yet answer as "nothing
/// selected" there.
enum class TCond : uint8_t {
    End = 0,
    Never,
    /// The styles page shows and its selected style allows the command.
    StylePage,
    /// The list manager shows and its selected list allows the command.
    ListPage,
    /// The format palette has templates; it is not the built-in one.
    PaletteHasTemplates,
    PaletteCustomised,
    /// The spell check marked a misspelt or repeated word in the selection, else at the caret.
    MarkedWord,
    HasDoc,
    NoShapes,
    NotPainter,
    HasSelection,
    /// With a selection, it is not row ends only.
    SelectionNotRowEnds,
    /// A selection or a selected shape.
    SelectionOrShapes,
    NotOnRowEnds,
    NotPreview,
    ViewMode0,
    NotViewMode2,
    NeedsSaving,
    AnyNeedsSaving,
    MainWindowEnabled,
    Deletable,
    CanUndo,
    CanRedo,
    NotHeaderFooter,
    HeaderFooter,
    NotInNotes,
    NotClipCollector,
    TwoDocuments,
    ProjectOpen,
    SomethingToPaste,
    InTable,
    NotInTable,
    ParFormatCopied,
    CharFormatCopied,
    AnyFormatCopied,
    SingleSelection,
    /// The program's site is a valid update host (the update check and the program's web pages).
    UpdateSite,
    /// (id - Document1) is below the number of open documents.
    DocumentOfNumber,
    SomeWindowNotMinimised,
    WindowsMinimisedByCommand,
    /// The target's window is not in the state id - WindowStateNormal.
    WindowStateDiffers,
    ClipCollectorOrProjectOrSaved,
    ShapesSelected,
    /// Shapes are selected, or the text selection holds an inline picture.
    PicturesSelected,
    /// Exactly one shape is selected.
    SingleShape,
    /// A selected shape is not inline (it has a wrapping mode).
    FloatingShapeSelected,
    /// A selected shape has a wrap polygon of its own.
    ShapeHasWrapPoints,
    NotFullScreenUnlessToolbars,
    Enabled6071,
    Enabled6500,
    ControlBoardShown,
    SpotlightOn,
    /// The target document's window is split.
    SplitOn,
    /// More than one document is selected on the document bar.
    SeveralSelected,
    SelectedDeletable,
    InsertSelected,
    /// A selected picture has more colours than the colour command (ReduceTo2Colours to ReduceTo256Colours)
    /// leaves.
    MoreColorsThanCommandKeeps,
    /// The document map is shown (a side panel: not shown until it exists).
    MapShown,
    /// The map lists headings: main-text paragraphs of an outline level it shows.
    MapListsHeadings,
    /// The map shows at least two heading levels.
    MapShowsTwoLevels,
    /// The map's selected headings can all move one level up (OutlinePromote) or down (OutlineDemote).
    MapSelectionCanMove,
    /// The document has more than one section.
    SeveralSections,
    /// A section is highlighted on the sections page; for MergeSectionWithPrevious not the first,
    /// MergeSectionWithNext not the last.
    SectionSelected,
    NotFirstSection,
    NotLastSection,
    /// The clip collector is loaded and holds content.
    CollectorHasContent,
    /// The current paragraph has a list whose level there is numbered.
    NumberedList,
    BulletLevel,
    PictureBullet,
    /// The find text of the find window and page compiles (or a format is searched without one).
    SearchCanBeSaved,
    /// At least one search is saved.
    SearchesSaved,
    /// The current list is not carried by a style.
    ListNotStyled,
    /// An earlier paragraph of the story has the current list (StartNewList), or another list
    /// numbered with the same formats (ContinuePreviousList).
    ListGoesBefore,
    /// A paragraph of the selection has a list and a level above 0 (LevelAbove) or below 8; with a
    /// style's list, a style stands for that level (StyleLevelAbove, StyleLevelBelow).
    LevelAbove,
    LevelBelow,
    StyleLevelAbove,
    StyleLevelBelow,
};

constexpr uint8_t NoReason = NoDisabledReason;

struct TCondition {
    TCond Test = TCond::End;
    uint8_t Reason = 0;
};

using C = TCond;

using TConditions = std::array<TCondition, 6>;

struct TRuleConditions {
    TEnableRule Rule;
    TConditions Conditions;
};

/// The condition lists of the enabled rules, in the order of TEnableRule (checked below).
constexpr TRuleConditions Rules[] = {
    {TEnableRule::Always, {}},
    {TEnableRule::AnyNeedsSaving, {{{C::AnyNeedsSaving, 2}}}},
    {TEnableRule::CollectorHasContent, {{{C::CollectorHasContent, 18}}}},
    {TEnableRule::ContinueList,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NumberedList, 88},
       {C::ListNotStyled, 42},
       {C::ListGoesBefore, 44}}}},
    {TEnableRule::ControlBoardShownEnabled6500,
     {{{C::ControlBoardShown, NoReason}, {C::Enabled6500, NoReason}}}},
    {TEnableRule::Deletable, {{{C::Deletable, 109}}}},
    {TEnableRule::Doc, {{{C::HasDoc, 0}}}},
    {TEnableRule::DocCanRedo, {{{C::HasDoc, 0}, {C::CanRedo, 6}}}},
    {TEnableRule::DocCanUndo, {{{C::HasDoc, 0}, {C::CanUndo, 5}}}},
    {TEnableRule::DocClipCollectorOrProjectOrSaved,
     {{{C::HasDoc, 0}, {C::ClipCollectorOrProjectOrSaved, NoReason}}}},
    {TEnableRule::DocHasSelectionSingleSelectionNoShapes,
     {{{C::HasDoc, 0}, {C::HasSelection, 7}, {C::SingleSelection, 11}, {C::NoShapes, 104}}}},
    {TEnableRule::DocHeaderFooter, {{{C::HasDoc, 0}, {C::HeaderFooter, 89}}}},
    {TEnableRule::DocNeedsSaving, {{{C::HasDoc, 0}, {C::NeedsSaving, 1}}}},
    {TEnableRule::DocStylePageR65, {{{C::HasDoc, 0}, {C::StylePage, 65}}}},
    {TEnableRule::DocListPageR67, {{{C::HasDoc, 0}, {C::ListPage, 67}}}},
    {TEnableRule::DocNoShapes, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {TEnableRule::DocNoShapesHasSelection, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::HasSelection, 7}}}},
    {TEnableRule::DocNoShapesHasSelectionSelectionNotRowEnds,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::HasSelection, 7}, {C::SelectionNotRowEnds, 8}}}},
    {TEnableRule::DocNoShapesInTable, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::InTable, 82}}}},
    {TEnableRule::DocNoShapesInsertSelected, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::InsertSelected, 72}}}},
    {TEnableRule::DocNoShapesMarkedWord, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::MarkedWord, 75}}}},
    {TEnableRule::DocNoShapesNotInTable, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotInTable, 13}}}},
    {TEnableRule::DocNoShapesNotOnRowEnds, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}}}},
    {TEnableRule::DocNoShapesNotOnRowEndsBulletLevel,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::BulletLevel, 87}}}},
    {TEnableRule::DocNoShapesNotOnRowEndsBulletLevelPictureBullet,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::BulletLevel, 87},
       {C::PictureBullet, 41}}}},
    {TEnableRule::DocNoShapesNotOnRowEndsLevelAbove,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::LevelAbove, 38},
       {C::StyleLevelAbove, 40}}}},
    {TEnableRule::DocNoShapesNotOnRowEndsLevelBelow,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::LevelBelow, 39},
       {C::StyleLevelBelow, 40}}}},
    {TEnableRule::DocNoShapesNotOnRowEndsNotPainter,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {TEnableRule::DocNoShapesNotOnRowEndsNotPainterCharFormatCopied,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NotPainter, 21},
       {C::CharFormatCopied, 19}}}},
    {TEnableRule::DocNoShapesNotOnRowEndsNotPainterParFormatCopied,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NotPainter, 21},
       {C::ParFormatCopied, 20}}}},
    {TEnableRule::DocNoShapesNotOnRowEndsViewMode0,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::ViewMode0, 3}}}},
    {TEnableRule::DocNoShapesNotPreview, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotPreview, 24}}}},
    {TEnableRule::DocNoShapesSearchCanBeSaved,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::SearchCanBeSaved, NoReason}}}},
    {TEnableRule::DocNoShapesSearchesSaved,
     {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::SearchesSaved, NoReason}}}},
    {TEnableRule::DocNotClipCollectorCollectorHasContentSelectionNotRowEndsNoShapes,
     {{{C::HasDoc, 0},
       {C::NotClipCollector, 17},
       {C::CollectorHasContent, 18},
       {C::SelectionNotRowEnds, 8},
       {C::NoShapes, 104}}}},
    {TEnableRule::DocNotClipCollectorSelectionNotRowEndsSelectionOrShapes,
     {{{C::HasDoc, 0}, {C::NotClipCollector, 17}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {TEnableRule::DocNotHeaderFooter, {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}}}},
    {TEnableRule::DocNotHeaderFooterNoShapes,
     {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NoShapes, 104}}}},
    {TEnableRule::DocNotHeaderFooterNotInNotesNoShapes,
     {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NotInNotes, 23}, {C::NoShapes, 104}}}},
    {TEnableRule::DocNotPainterAnyFormatCopiedNoShapes,
     {{{C::HasDoc, 0}, {C::NotPainter, 21}, {C::AnyFormatCopied, 74}, {C::NoShapes, 104}}}},
    {TEnableRule::DocNotPainterNoShapes, {{{C::HasDoc, 0}, {C::NotPainter, 21}, {C::NoShapes, 104}}}},
    {TEnableRule::DocNotPreview, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {TEnableRule::DocNotPreviewViewMode0, {{{C::HasDoc, 0}, {C::NotPreview, 24}, {C::ViewMode0, 3}}}},
    {TEnableRule::DocNotViewMode2, {{{C::HasDoc, 0}, {C::NotViewMode2, 26}}}},
    {TEnableRule::DocNotViewMode2ViewMode0, {{{C::HasDoc, 0}, {C::NotViewMode2, 26}, {C::ViewMode0, 3}}}},
    {TEnableRule::DocPicturesSelected, {{{C::HasDoc, 0}, {C::PicturesSelected, 83}}}},
    {TEnableRule::DocSectionSelected, {{{C::HasDoc, 0}, {C::SectionSelected, 62}}}},
    {TEnableRule::DocSelectionNotRowEndsSelectionOrShapes,
     {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {TEnableRule::DocSelectionNotRowEndsSomethingToPaste,
     {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SomethingToPaste, 9}}}},
    {TEnableRule::DocSelectionOrShapes, {{{C::HasDoc, 0}, {C::SelectionOrShapes, 7}}}},
    {TEnableRule::DocSeveralSectionsSectionSelected,
     {{{C::HasDoc, 0}, {C::SeveralSections, 61}, {C::SectionSelected, 62}}}},
    {TEnableRule::DocSeveralSectionsSectionSelectedNotFirstSection,
     {{{C::HasDoc, 0}, {C::SeveralSections, 61}, {C::SectionSelected, 62}, {C::NotFirstSection, 63}}}},
    {TEnableRule::DocSeveralSectionsSectionSelectedNotLastSection,
     {{{C::HasDoc, 0}, {C::SeveralSections, 61}, {C::SectionSelected, 62}, {C::NotLastSection, 64}}}},
    {TEnableRule::DocShapesSelected, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}}}},
    {TEnableRule::DocShapesSelectedFloatingShapeSelected,
     {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::FloatingShapeSelected, 84}}}},
    {TEnableRule::DocShapesSelectedMoreColorsThanCommandKeeps,
     {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::MoreColorsThanCommandKeeps, 85}}}},
    {TEnableRule::DocShapesSelectedShapeHasWrapPoints,
     {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::ShapeHasWrapPoints, 106}}}},
    {TEnableRule::DocShapesSelectedSingleShape,
     {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::SingleShape, 105}}}},
    {TEnableRule::DocSingleSelectionNoShapes,
     {{{C::HasDoc, 0}, {C::SingleSelection, 11}, {C::NoShapes, 104}}}},
    {TEnableRule::DocSomeWindowNotMinimised, {{{C::HasDoc, 0}, {C::SomeWindowNotMinimised, 80}}}},
    {TEnableRule::DocSplitOn, {{{C::HasDoc, 0}, {C::SplitOn, 102}}}},
    {TEnableRule::DocSpotlightOn, {{{C::HasDoc, 0}, {C::SpotlightOn, 100}}}},
    {TEnableRule::DocViewMode0, {{{C::HasDoc, 0}, {C::ViewMode0, 3}}}},
    {TEnableRule::DocWindowStateDiffers, {{{C::HasDoc, 0}, {C::WindowStateDiffers, NoReason}}}},
    {TEnableRule::DocWindowsMinimisedByCommand, {{{C::HasDoc, 0}, {C::WindowsMinimisedByCommand, 81}}}},
    {TEnableRule::DocumentOfNumber, {{{C::DocumentOfNumber, 101}}}},
    {TEnableRule::Enabled6071, {{{C::Enabled6071, NoReason}}}},
    {TEnableRule::InsertSelected, {{{C::InsertSelected, 72}}}},
    {TEnableRule::MainWindowEnabled, {{{C::MainWindowEnabled, NoReason}}}},
    {TEnableRule::MapDemote,
     {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}, {C::MapSelectionCanMove, 59}}}},
    {TEnableRule::MapExpandCollapse,
     {{{C::HasDoc, NoReason},
       {C::MapShown, NoReason},
       {C::MapListsHeadings, NoReason},
       {C::MapShowsTwoLevels, NoReason}}}},
    {TEnableRule::MapPromote,
     {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}, {C::MapSelectionCanMove, 58}}}},
    {TEnableRule::MapShownMapListsHeadings, {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}}}},
    {TEnableRule::Never, {{{C::Never, NoReason}}}},
    {TEnableRule::NeverR0, {{{C::Never, 0}}}},
    {TEnableRule::NotFullScreenUnlessToolbars, {{{C::NotFullScreenUnlessToolbars, 25}}}},
    {TEnableRule::NotPainter, {{{C::NotPainter, 21}}}},
    {TEnableRule::NotPainterPaletteCustomised, {{{C::NotPainter, 21}, {C::PaletteCustomised, 71}}}},
    {TEnableRule::NotPainterPaletteNoShapes,
     {{{C::NotPainter, 21}, {C::PaletteHasTemplates, 70}, {C::NoShapes, 104}}}},
    {TEnableRule::NotPainterPalette, {{{C::NotPainter, 21}, {C::PaletteHasTemplates, 70}}}},
    {TEnableRule::PaletteHasTemplates, {{{C::PaletteHasTemplates, 70}}}},
    {TEnableRule::ProjectOpen, {{{C::ProjectOpen, NoReason}}}},
    {TEnableRule::SelectedDeletable, {{{C::SelectedDeletable, 109}}}},
    {TEnableRule::SeveralSelected, {{{C::SeveralSelected, NoReason}}}},
    {TEnableRule::StartNewList,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NumberedList, 88},
       {C::ListNotStyled, 42},
       {C::ListGoesBefore, 43}}}},
    {TEnableRule::TwoDocuments, {{{C::TwoDocuments, NoReason}}}},
    {TEnableRule::TwoDocumentsR27, {{{C::TwoDocuments, 27}}}},
    {TEnableRule::UpdateSite, {{{C::UpdateSite, 0}}}},
};
constexpr bool InRuleOrder()
{
    for (size_t i = 0; i < std::size(Rules); ++i)
        if (size_t(Rules[i].Rule) != i)
            return false;
    return true;
}
static_assert(std::size(Rules) == size_t(TEnableRule::UpdateSite) + 1 && InRuleOrder(),
              "one condition list per enabled rule, in the order of TEnableRule");

} // namespace

/// The section highlighted on the sections page, when it is one of the document's; else -1.
static int32_t SelectedSectionOf(const model::TDoc& doc)
{
    const int32_t section = panels::SelectedSection();
    return section >= 0 && section < doc.SectionCount() ? section : -1;
}

/// A word the spell check marked (misspelt or repeated; not text without a checker) in the
/// selection, else at the caret. The marks answer at once: the state is asked after each key.
static bool HoldsMarkedWord(const model::TDoc& doc)
{
    constexpr int32_t NoCheckerKind = 0x800000;
    const auto marked = [&doc](int32_t paragraph, int32_t from, int32_t to, bool caret) {
        if (paragraph < 0 || paragraph >= doc.ParagraphCount())
            return false;
        for (const model::TSpellMark& mark : doc.Paragraph(paragraph)->SpellMarks())
            if (mark.Kind != NoCheckerKind &&
                (caret ? mark.Start <= from && from <= mark.End : mark.Start < to && mark.End > from))
                return true;
        return false;
    };
    if (!doc.Select().HasSelection())
        return marked(doc.Select().Caret.Paragraph, doc.Select().Caret.Offset, doc.Select().Caret.Offset,
                      true);
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const model::TDocRange range = selection.GetRange(i);
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p)
            if (marked(p, p == range.Start.Paragraph ? range.Start.Offset : 0,
                       p == range.End.Paragraph ? range.End.Offset : INT32_MAX, false))
                return true;
    }
    return false;
}

static bool Holds(TCommandManager& manager, const TCommandContext& c, TCond test, int32_t id)
{
    switch (test) {
    case C::End:
        return true;
    case C::Never:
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
    case C::ViewMode0:
        return c.ViewMode == 0;
    case C::NotViewMode2:
        return c.ViewMode != 2;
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
        return c.OpenDocuments >= 2;
    case C::ProjectOpen:
        return c.ProjectOpen;
    case C::SomethingToPaste:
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
        return id - TCommandId::Document1 < c.OpenDocuments;
    case C::SomeWindowNotMinimised:
        return SomeWindowNotMinimised();
    case C::WindowsMinimisedByCommand:
        return WindowsMinimisedByCommand();
    case C::WindowStateDiffers:
        return WindowStateDiffers(c.Target, id - TCommandId::WindowStateNormal);
    case C::ClipCollectorOrProjectOrSaved:
        return c.ProjectOpen || (!c.IsClipCollector && c.HasFile);
    case C::ShapesSelected:
        return c.SelectedShapes > 0;
    case C::SingleShape:
        return c.SelectedShapes == 1;
    case C::FloatingShapeSelected:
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
        return c.SelectedShapes > 0 || (c.Target && SelectionHoldsInlineObjects(*c.Target, false));
    case C::NotFullScreenUnlessToolbars:
        return !c.FullScreen;
    case C::Enabled6071:
        return manager.IsEnabled(TCommandId::ShowToolbars);
    case C::Enabled6500:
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
        return c.Target && DocumentHasMapHeadings(*c.Target, c.DocMapLevels + 1);
    case C::MapShowsTwoLevels:
        return c.DocMapLevels >= 1;
    case C::MapSelectionCanMove:
        return panels::MapSelectionCanMove(id == TCommandId::OutlinePromote ? -1 : 1);
    case C::BulletLevel:
    case C::PictureBullet: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        const int level = c.Target ? c.Target->Select().CurrentParFormat.ListLevel : -1;
        if (!list || level < 0 || level >= list->LevelsInUse() || !list->IsBulletLevel(level))
            return false;
        return test == C::BulletLevel || list->Level(level).PictureBullet != nullptr;
    }
    case C::NumberedList: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        return list && list->IsNumberLevel(c.Target->Select().CurrentParFormat.ListLevel);
    }
    case C::ListNotStyled:
        return c.Target && !editing::ListUsedByStyle(*c.Target, *CurrentListOf(*c.Target));
    case C::ListGoesBefore: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        if (!list)
            return false;
        return id == TCommandId::StartNewList ? ListUsedBefore(*c.Target, *list)
                                              : ListToContinue(*c.Target, *list) != nullptr;
    }
    case C::LevelAbove:
    case C::LevelBelow:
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
        return c.Target && c.Target->SectionCount() > 1;
    case C::SectionSelected:
        return c.Target && SelectedSectionOf(*c.Target) >= 0;
    case C::NotFirstSection:
        return c.Target && SelectedSectionOf(*c.Target) > 0;
    case C::NotLastSection:
        return c.Target && SelectedSectionOf(*c.Target) < c.Target->SectionCount() - 1;
    }
    return false;
}

bool DocumentHasMapHeadings(model::TDoc& doc, int32_t levels)
{
    model::TDocRange main;
    doc.DocumentRange(main);
    for (int32_t i = main.Start.Paragraph; i <= main.End.Paragraph && i < doc.ParagraphCount(); ++i)
        if (doc.Paragraph(i)->Format().OutlineLevel < levels)
            return true;
    return false;
}

bool TestEnabled(TCommandManager& manager, const TCommandContext& context, int32_t id, TReasonLevel& level)
{
    for (const TCondition& condition : Rules[size_t(CommandRowOf(id).Enabled)].Conditions) {
        if (condition.Test == C::End)
            break;
        if (!Holds(manager, context, condition.Test, id)) {
            uint8_t reason = condition.Reason;
            // Which heading styles are missing: one level shown, two, or more.
            if (condition.Test == C::MapListsHeadings && reason == 55)
                reason = uint8_t(55 + std::min(context.DocMapLevels, 2));
            level.Set(reason);
            return false;
        }
    }
    return true;
}

} // namespace shell
