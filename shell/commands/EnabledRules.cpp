// The enabled test of every command, as data: rows of an id range and ordered conditions, each
// with the reason a refusal leaves. The first row holding the id decides; a block's last row is its
// default.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandContext.h"
#include "shell/commands/CommandServices.h"

#include "editing/lists/Lists.h"
#include "layout/SplitView.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "shell/update/UpdateCheck.h"

#include <algorithm>
#include <array>
#include <span>

namespace shell {

namespace {

/// What a condition tests. Conditions on side panels that do not exist yet answer as "nothing
/// selected" there.
enum class TCond : uint8_t {
    End = 0,
    Never,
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
    /// (id - 90105) is below the number of open documents.
    DocumentOfNumber,
    SomeWindowNotMinimised,
    WindowsMinimisedByCommand,
    /// The target's window is not in the state id - 90160.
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
    /// A selected picture has more colours than the colour command (15050 to 15057) leaves.
    MoreColorsThanCommandKeeps,
    /// The document map is shown (a side panel: not shown until it exists).
    MapShown,
    /// The map lists headings: main-text paragraphs of an outline level it shows.
    MapListsHeadings,
    /// The map shows at least two heading levels.
    MapShowsTwoLevels,
    /// The map's selected headings can all move one level up (6582) or down (6583).
    MapSelectionCanMove,
    /// The document has more than one section.
    SeveralSections,
    /// A section is highlighted on the sections page; for 15662 not the first, 15663 not the last.
    SectionSelected,
    NotFirstSection,
    NotLastSection,
    /// The clip collector is loaded and holds content.
    CollectorHasContent,
    /// The current paragraph has a list whose level there is numbered.
    NumberedList,
    BulletLevel,
    PictureBullet,
    /// The current list is not carried by a style.
    ListNotStyled,
    /// An earlier paragraph of the story has the current list (9350), or another list numbered
    /// with the same formats (9351).
    ListGoesBefore,
};

constexpr uint8_t NoReason = NoDisabledReason;

struct TCondition {
    TCond Test = TCond::End;
    uint8_t Reason = 0;
};

struct TRule {
    int32_t First;
    int32_t Last;
    std::array<TCondition, 6> Conditions;
};

using C = TCond;

// ---- 100 to 2999: files, tools and customisation
constexpr TRule FileRules[] = {
    {100, 100, {}},
    {105, 105, {}},
    {120, 125, {}},
    {170, 170, {{{C::Deletable, 109}}}},
    {180, 180, {{{C::HasDoc, 0}, {C::NeedsSaving, 1}}}},
    {220, 220, {{{C::AnyNeedsSaving, 2}}}},
    {233, 233, {}},
    {340, 346, {}},
    {351, 352, {}},
    {355, 355, {}},
    {360, 360, {{{C::MainWindowEnabled, NoReason}}}},
    {620, 620, {}},
    {640, 647, {}},
    {660, 660, {}},
    {702, 702, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {704, 705, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {706, 706, {{{C::NotPainter, 21}}}},
    {800, 800, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {810, 811, {{{C::Never, NoReason}}}},
    {816, 816, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::Never, 75}}}},
    {845, 845, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotPreview, 24}}}},
    {850, 850, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {860, 863, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {864, 864, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::HasSelection, 7}}}},
    {870, 870, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {880, 880, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {890, 890, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {1000, 1099, {}},
    {1200, 1200, {}},
    {1245, 1250, {}},
    {1260, 1260, {{{C::HasDoc, 0}, {C::ClipCollectorOrProjectOrSaved, NoReason}}}},
    {1270, 1270, {}},
    {1310, 1312, {}},
    {1313, 1316, {{{C::ProjectOpen, NoReason}}}},
    {1420, 1420, {{{C::TwoDocuments, NoReason}}}},
    {1421, 1428, {{{C::SeveralSelected, NoReason}}}},
    {1429, 1429, {{{C::SelectedDeletable, 109}}}},
    {1500, 1506, {}},
    {100, 2999, {{{C::HasDoc, 0}}}},
};

// ---- 3000 to 5999: editing and insertion
constexpr TRule EditingRules[] = {
    {3002, 3002, {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NotInNotes, 23}, {C::NoShapes, 104}}}},
    {3022, 3022, {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NotInNotes, 23}, {C::NoShapes, 104}}}},
    {3080, 3083, {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NotInNotes, 23}, {C::NoShapes, 104}}}},
    {3200, 3200, {{{C::HasDoc, 0}}}},
    {3340, 3340, {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {3360, 3360, {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SomethingToPaste, 9}}}},
    {3370, 3370, {}},
    {3380, 3384, {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SomethingToPaste, 9}}}},
    {3400, 3400, {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SomethingToPaste, 9}}}},
    {3420, 3420, {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {3440,
     3445,
     {{{C::HasDoc, 0}, {C::NotClipCollector, 17}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {3460, 3460, {{{C::CollectorHasContent, 18}}}},
    {3480,
     3480,
     {{{C::HasDoc, 0},
       {C::NotClipCollector, 17},
       {C::CollectorHasContent, 18},
       {C::SelectionNotRowEnds, 8},
       {C::NoShapes, 104}}}},
    {3485, 3486, {}},
    {3500, 3500, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::HasSelection, 7}, {C::SelectionNotRowEnds, 8}}}},
    {3510, 3510, {{{C::HasDoc, 0}, {C::NotPainter, 21}, {C::NoShapes, 104}}}},
    {3511, 3511, {{{C::HasDoc, 0}, {C::NotPainter, 21}, {C::AnyFormatCopied, 74}, {C::NoShapes, 104}}}},
    {3640, 3641, {{{C::HasDoc, 0}}}},
    {3680, 3680, {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {3682, 3682, {}},
    {3700, 3700, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}}}},
    {3740, 3740, {{{C::HasDoc, 0}}}},
    {3840, 3840, {{{C::HasDoc, 0}, {C::CanUndo, 5}}}},
    {3860, 3860, {{{C::HasDoc, 0}, {C::CanRedo, 6}}}},
    {3880, 3880, {{{C::HasDoc, 0}, {C::CanUndo, 5}}}},
    {3900, 3900, {{{C::HasDoc, 0}, {C::CanRedo, 6}}}},
    {3920, 3920, {{{C::HasDoc, 0}, {C::HasSelection, 7}, {C::SingleSelection, 11}, {C::NoShapes, 104}}}},
    {3925, 3925, {{{C::HasDoc, 0}, {C::SingleSelection, 11}, {C::NoShapes, 104}}}},
    {4227, 4227, {}},
    {4230, 4242, {}},
    {4548, 4548, {}},
    {5250, 5250, {{{C::HasDoc, 0}, {C::SelectionNotRowEnds, 8}, {C::SelectionOrShapes, 7}}}},
    {5105, 5105, {}},
    {5200, 5200, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::InsertSelected, 72}}}},
    {5205, 5205, {{{C::InsertSelected, 72}}}},
    {5210, 5210, {{{C::InsertSelected, 72}}}},
    {5212, 5213, {{{C::InsertSelected, 72}}}},
    {5205, 5213, {{{C::Never, 72}}}},
    {5215, 5215, {}},
    {3000, 5999, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
};

// ---- 6000 to 8999: view
constexpr TRule ViewRules[] = {
    {6000, 6000, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {6020, 6020, {{{C::HasDoc, 0}, {C::NotPreview, 24}, {C::ViewMode0, 3}}}},
    {6060, 6060, {{{C::HasDoc, 0}, {C::NotViewMode2, 26}}}},
    {6065, 6065, {{{C::HasDoc, 0}, {C::NotViewMode2, 26}, {C::ViewMode0, 3}}}},
    {6070, 6072, {{{C::NotFullScreenUnlessToolbars, 25}}}},
    {6075, 6079, {{{C::Enabled6071, NoReason}}}},
    {6140, 6140, {}},
    {6170, 6170, {{{C::HasDoc, 0}, {C::ViewMode0, 3}}}},
    {6171, 6171, {{{C::HasDoc, 0}, {C::NotViewMode2, 26}}}},
    {6172, 6173, {{{C::HasDoc, 0}, {C::ViewMode0, 3}}}},
    {6400, 6400, {}},
    {6420, 6479, {}},
    {6500, 6500, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {6501, 6502, {}},
    {6505, 6507, {{{C::ControlBoardShown, NoReason}, {C::Enabled6500, NoReason}}}},
    {6550,
     6551,
     {{{C::HasDoc, NoReason},
       {C::MapShown, NoReason},
       {C::MapListsHeadings, NoReason},
       {C::MapShowsTwoLevels, NoReason}}}},
    // The reason of a map without headings is chosen by the number of levels shown (55 to 57).
    {6570, 6571, {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}}}},
    {6575, 6575, {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}}}},
    {6580, 6581, {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}}}},
    {6582, 6582, {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}, {C::MapSelectionCanMove, 58}}}},
    {6583, 6583, {{{C::MapShown, NoReason}, {C::MapListsHeadings, 55}, {C::MapSelectionCanMove, 59}}}},
    {6550, 6583, {{{C::Never, NoReason}}}},
    {7000, 7000, {}},
    {7300, 8000, {{{C::HasDoc, 0}, {C::HeaderFooter, 89}}}},
    {8050, 8050, {{{C::HasDoc, 0}, {C::SelectionOrShapes, 7}}}},
    {8100, 8102, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {8110, 8110, {{{C::HasDoc, 0}, {C::NotPreview, 24}, {C::ViewMode0, 3}}}},
    {8120, 8120, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {8121, 8121, {}},
    {8122, 8122, {{{C::HasDoc, 0}, {C::SpotlightOn, 100}}}},
    {8126, 8133, {{{C::HasDoc, 0}, {C::SplitOn, 102}}}},
    {8139, 8143, {}},
    {6000, 8999, {{{C::HasDoc, 0}}}},
};

// ---- 9000 to 11999: paragraphs, lists and styles
constexpr TRule ParagraphRules[] = {
    {9020, 9020, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {9040,
     9040,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NotPainter, 21},
       {C::ParFormatCopied, 20}}}},
    {9100, 9170, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {9235, 9260, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {9280, 9280, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {9300, 9322, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {9330, 9335, {{{C::HasDoc, 0}, {C::Never, 67}}}},
    {9350,
     9350,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NumberedList, 88},
       {C::ListNotStyled, 42},
       {C::ListGoesBefore, 43}}}},
    {9351,
     9351,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NumberedList, 88},
       {C::ListNotStyled, 42},
       {C::ListGoesBefore, 44}}}},
    {9530, 9531, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::BulletLevel, 87}}}},
    {9532,
     9532,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::BulletLevel, 87},
       {C::PictureBullet, 41}}}},
    {9601, 9620, {{{C::HasDoc, 0}, {C::Never, 65}}}},
    {9000, 11999, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}}}},
};

// ---- 12000 to 14999: character formats
constexpr TRule CharacterRules[] = {
    {12600, 12600, {}},
    {12020, 12020, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {12040,
     12040,
     {{{C::HasDoc, 0},
       {C::NoShapes, 104},
       {C::NotOnRowEnds, 8},
       {C::NotPainter, 21},
       {C::CharFormatCopied, 19}}}},
    {12220, 12220, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {12240, 12240, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {12260, 12260, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {12280, 12280, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {12300, 12300, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {12310, 12310, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::ViewMode0, 3}}}},
    {12320, 12400, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {12000, 14999, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}}}},
};

// ---- 15000 to 17999: pictures, shapes, sections, tables and the format palette
constexpr TRule ObjectRules[] = {
    {15000, 15000, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}}}},
    {15045, 15049, {{{C::HasDoc, 0}, {C::PicturesSelected, 83}}}},
    {15050, 15057, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::MoreColorsThanCommandKeeps, 85}}}},
    {15088, 15088, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::SingleShape, 105}}}},
    {15089, 15089, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::ShapeHasWrapPoints, 106}}}},
    {15090, 15093, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::FloatingShapeSelected, 84}}}},
    {15095, 15096, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}, {C::FloatingShapeSelected, 84}}}},
    {15081, 15105, {{{C::HasDoc, 0}, {C::ShapesSelected, 83}}}},
    {15500, 15500, {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}}}},
    {15600, 15600, {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NoShapes, 104}}}},
    {15660, 15661, {{{C::HasDoc, 0}, {C::SectionSelected, 62}}}},
    {15662,
     15662,
     {{{C::HasDoc, 0}, {C::SeveralSections, 61}, {C::SectionSelected, 62}, {C::NotFirstSection, 63}}}},
    {15663,
     15663,
     {{{C::HasDoc, 0}, {C::SeveralSections, 61}, {C::SectionSelected, 62}, {C::NotLastSection, 64}}}},
    {15664, 15664, {{{C::HasDoc, 0}, {C::SeveralSections, 61}, {C::SectionSelected, 62}}}},
    {15675, 15675, {{{C::HasDoc, 0}, {C::SectionSelected, 62}}}},
    {15670, 15670, {{{C::HasDoc, 0}, {C::NotHeaderFooter, 22}, {C::NoShapes, 104}}}},
    {15800, 15800, {{{C::NotPainter, 21}}}},
    // The format palette is the default one, which holds templates.
    {15810, 15820, {{{C::NotPainter, 21}}}},
    {15825, 15825, {{{C::NotPainter, 21}, {C::Never, 71}}}},
    {15830, 15830, {}},
    {15835, 15835, {{{C::NotPainter, 21}, {C::NoShapes, 104}}}},
    {15900, 15900, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotInTable, 13}}}},
    {15910, 16000, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::InTable, 82}}}},
    {16100, 16100, {{{C::HasDoc, 0}, {C::NotPreview, 24}}}},
    {16110, 16190, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::InTable, 82}}}},
    {17000, 17002, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}}}},
    {15000, 17999, {{{C::HasDoc, 0}}}},
};

// ---- 90000 to 92999: windows
constexpr TRule WindowRules[] = {
    {90060, 90060, {{{C::HasDoc, 0}, {C::SomeWindowNotMinimised, 80}}}},
    {90080, 90080, {{{C::HasDoc, 0}, {C::WindowsMinimisedByCommand, 81}}}},
    {90105, 90113, {{{C::DocumentOfNumber, 101}}}},
    {90160, 90162, {{{C::HasDoc, 0}, {C::WindowStateDiffers, NoReason}}}},
    {90400, 90400, {{{C::TwoDocuments, 27}}}},
    {90000, 92999, {{{C::HasDoc, 0}}}},
};

// ---- 200000 and up: commands with an argument
constexpr TRule ParamRules[] = {
    {203000, 205999, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
    {206000, 208999, {{{C::HasDoc, 0}}}},
    {209150, 209150, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}, {C::NotPainter, 21}}}},
    {209000, 214999, {{{C::HasDoc, 0}, {C::NoShapes, 104}, {C::NotOnRowEnds, 8}}}},
    {215000, 217999, {{{C::HasDoc, 0}, {C::NoShapes, 104}}}},
};

} // namespace

/// The section highlighted on the sections page, when it is one of the document's; else -1.
static int32_t SelectedSectionOf(const model::TDoc& doc)
{
    const int32_t section = CommandServices().Panels().SelectedSection();
    return section >= 0 && section < doc.SectionCount() ? section : -1;
}

static bool Holds(TCommandManager& manager, const TCommandContext& c, TCond test, int32_t id)
{
    switch (test) {
    case C::End:
        return true;
    case C::Never:
        return false;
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
        return manager.CanPasteCached();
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
        return WindowStateDiffers(c.Target, id - 90160);
    case C::ClipCollectorOrProjectOrSaved:
        return c.ProjectOpen || (!c.IsClipCollector && c.HasFile);
    case C::ShapesSelected:
        return c.SelectedShapes > 0;
    case C::SingleShape:
        return c.SelectedShapes == 1;
    case C::FloatingShapeSelected:
        return c.Target &&
               std::any_of(c.Target->SelectedShapes().begin(), c.Target->SelectedShapes().end(),
                           [](const model::TShape* shape) { return shape->Props().WrapType != 0; });
    case C::ShapeHasWrapPoints:
        return c.Target &&
               std::any_of(c.Target->SelectedShapes().begin(), c.Target->SelectedShapes().end(),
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
        return c.Target && c.Target->IsSpotlightActive();
    case C::SplitOn:
        return c.Target && layout::IsSplitOn(*c.Target);
    case C::MapShown:
        return CommandServices().Panels().DocumentMapShown();
    case C::MapListsHeadings:
        return c.Target && DocumentHasMapHeadings(*c.Target, c.DocMapLevels + 1);
    case C::MapShowsTwoLevels:
        return c.DocMapLevels >= 1;
    case C::MapSelectionCanMove:
        return CommandServices().Panels().MapSelectionCanMove(id == TCommandId::OutlinePromote ? -1 : 1);
    case C::BulletLevel:
    case C::PictureBullet: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        const int level = c.Target ? c.Target->CurrentParFormat.ListLevel : -1;
        if (!list || level < 0 || level >= list->LevelsInUse() || !list->IsBulletLevel(level))
            return false;
        return test == C::BulletLevel || list->Level(level).PictureBullet != nullptr;
    }
    case C::NumberedList: {
        const model::TAutoList* list = c.Target ? CurrentListOf(*c.Target) : nullptr;
        return list && list->IsNumberLevel(c.Target->CurrentParFormat.ListLevel);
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

static std::span<const TRule> RulesOfBlock(int32_t id)
{
    if (id >= TCommandId::FileNew && id <= 2999)
        return FileRules;
    if (id >= TCommandId::InsertParagraphMark && id <= 5999)
        return EditingRules;
    if (id >= TCommandId::ShowFormattingMarks && id <= 8999)
        return ViewRules;
    if (id >= TCommandId::ParagraphFormat && id <= 11999)
        return ParagraphRules;
    if (id >= TCommandId::FontFormat && id <= 14999)
        return CharacterRules;
    if (id >= TCommandId::PictureFormat && id <= 17999)
        return ObjectRules;
    if (id >= TCommandId::Cascade && id <= 92999)
        return WindowRules;
    if (id >= 200000)
        return ParamRules;
    return {};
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
    if (id >= TCommandId::Help && id <= 102999)
        // The update check and the program's web pages need the program's site; no social page is set.
        return (id != TCommandId::CheckForUpdates && (id < TCommandId::WebSite || id > 101122)) ||
               (id != 101122 && IsValidUpdateHost(UpdateHost()));
    for (const TRule& rule : RulesOfBlock(id)) {
        if (id < rule.First || id > rule.Last)
            continue;
        for (const TCondition& condition : rule.Conditions) {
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
    return true;
}

} // namespace shell
