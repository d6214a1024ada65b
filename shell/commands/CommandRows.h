#pragma once

// The facts of every command in one row: what enables it, what its checked state reads, what the
// refresh of its menu item changes and the function that carries it out. Adding a command adds its
// row to CommandRows.cpp (with its function and its texts), and its place in the categories that
// list it to CommandCategories.cpp.

#include "platform/CommandIds.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace shell {

using platform::TCommandId;

/// The conditions a command needs to be enabled, each list named by its conditions in order (Doc: a
/// target document); the first condition that fails gives the reason of the refusal. The lists are
/// in EnabledRules.cpp, in this order.
enum class TEnableRule : uint8_t {
    Always,
    AnyNeedsSaving,
    CollectorHasContent,
    ContinueList,
    ControlBoardShownEnabled6500,
    Deletable,
    Doc,
    DocCanRedo,
    DocCanUndo,
    DocClipCollectorOrProjectOrSaved,
    DocHasSelectionSingleSelectionNoShapes,
    DocHeaderFooter,
    DocNeedsSaving,
    DocStylePageR65,
    DocListPageR67,
    DocNoShapes,
    DocNoShapesHasSelection,
    DocNoShapesHasSelectionSelectionNotRowEnds,
    DocNoShapesInTable,
    DocNoShapesInsertSelected,
    DocNoShapesMarkedWord,
    DocNoShapesNotInTable,
    DocNoShapesNotOnRowEnds,
    DocNoShapesNotOnRowEndsBulletLevel,
    DocNoShapesNotOnRowEndsBulletLevelPictureBullet,
    /// A paragraph of the selection can go one list level up (towards 0) or down.
    DocNoShapesNotOnRowEndsLevelAbove,
    DocNoShapesNotOnRowEndsLevelBelow,
    DocNoShapesNotOnRowEndsNotPainter,
    DocNoShapesNotOnRowEndsNotPainterCharFormatCopied,
    DocNoShapesNotOnRowEndsNotPainterParFormatCopied,
    DocNoShapesNotOnRowEndsViewMode0,
    DocNoShapesNotPreview,
    DocNoShapesSearchCanBeSaved,
    DocNoShapesSearchesSaved,
    DocNotClipCollectorCollectorHasContentSelectionNotRowEndsNoShapes,
    DocNotClipCollectorSelectionNotRowEndsSelectionOrShapes,
    DocNotHeaderFooter,
    DocNotHeaderFooterNoShapes,
    DocNotHeaderFooterNotInNotesNoShapes,
    DocNotPainterAnyFormatCopiedNoShapes,
    DocNotPainterNoShapes,
    DocNotPreview,
    DocNotPreviewViewMode0,
    DocNotViewMode2,
    DocNotViewMode2ViewMode0,
    DocPicturesSelected,
    DocSectionSelected,
    DocSelectionNotRowEndsSelectionOrShapes,
    DocSelectionNotRowEndsSomethingToPaste,
    DocSelectionOrShapes,
    DocSeveralSectionsSectionSelected,
    DocSeveralSectionsSectionSelectedNotFirstSection,
    DocSeveralSectionsSectionSelectedNotLastSection,
    DocShapesSelected,
    DocShapesSelectedFloatingShapeSelected,
    DocShapesSelectedMoreColorsThanCommandKeeps,
    DocShapesSelectedShapeHasWrapPoints,
    DocShapesSelectedSingleShape,
    DocSingleSelectionNoShapes,
    DocSomeWindowNotMinimised,
    DocSplitOn,
    DocSpotlightOn,
    DocViewMode0,
    DocWindowStateDiffers,
    DocWindowsMinimisedByCommand,
    DocumentOfNumber,
    Enabled6071,
    InsertSelected,
    MainWindowEnabled,
    MapDemote,
    MapExpandCollapse,
    MapPromote,
    MapShownMapListsHeadings,
    Never,
    NeverR0,
    NotFullScreenUnlessToolbars,
    NotPainter,
    /// The palette is not the built-in one.
    NotPainterPaletteCustomised,
    /// The palette has templates and no shape is selected.
    NotPainterPaletteNoShapes,
    /// The palette has templates.
    NotPainterPalette,
    PaletteHasTemplates,
    ProjectOpen,
    SelectedDeletable,
    SeveralSelected,
    StartNewList,
    TwoDocuments,
    TwoDocumentsR27,
    UpdateSite,
};

/// What a command's checked state reads (CheckedRules.cpp); `CheckArg` is the flag's bit or the view
/// mode.
enum class TCheckRule : uint8_t {
    /// Never checked.
    None,
    /// The paragraph or character format of the selection, or of the armed painter.
    Format,
    /// The list button of the command's kind (Bullets to OutlineList).
    ListButton,
    /// The wrapping of the selected objects.
    Wrap,
    /// The mouse tool of the command.
    MouseTool,
    PrintPreview,
    CollectorTakesAll,
    /// A bit of the edit options set (`Clear`: not set).
    EditFlag,
    EditFlagClear,
    /// A bit of the general options set (`Clear`: not set).
    GeneralFlag,
    GeneralFlagClear,
    /// A bit of the view options set (`Clear`: not set).
    ViewFlag,
    ViewFlagClear,
    CollectorShown,
    ControlBoardShown,
    SideBySide,
    FullScreen,
    EditingHeaderFooter,
    /// The target's view mode is `CheckArg`.
    ViewMode,
    Spotlight,
    Split,
    /// The direction of the split, or of the next one (`CheckArg` 1: vertical).
    SplitDirection,
    HorizontalRuler,
    VerticalRuler,
    PainterArmed,
    /// The command bars, scroll bars, status bar and colour modes (ViewBarCommands.cpp).
    ViewBar,
    /// The document bar's place is the command's.
    DocBarPlace,
    /// The control board's page of the command is shown on the first board.
    BoardPage,
    /// The page of the command is shown on the second board.
    RightBoardPage,
    /// The document map shows the command's number of levels.
    MapLevels,
    /// The control boards' placement is the command's.
    BoardPlacement,
    /// The target's zoom fits the command's way.
    Zoom,
    /// The target hyphenates automatically.
    AutoHyphenation,
    /// A bit (`CheckArg`) of the spell-check options.
    SpellFlag,
};

/// What the refresh of a command's menu item changes from the documents, the options and the tools
/// (MenuItemRows.cpp); `None` leaves the item as its menu shows it.
enum class TMenuRule : uint8_t {
    None,
    /// Always shown.
    AlwaysShown,
    /// Checked while typing inserts.
    Overtype,
    /// Shown unless missing files leave the histories by themselves.
    DropMissing,
    /// Shown while the recent pictures list has entries.
    RecentPictures,
    /// Shown while the document bar is among the command bars.
    DocBarInToolbars,
    /// The caption names the language at the caret.
    SpellingLanguage,
    /// Shown while words are ignored.
    IgnoredWords,
    /// Shown while the find or replace history has entries.
    FindHistory,
    SavedSearches,
    BatchFindReplace,
    /// Shown while the target has bookmarks.
    Bookmarks,
    /// Shown when the selection's first field can be updated (FieldUpdate) or edited (FieldEdit).
    FieldCode,
    /// The caption follows the number of notes selected, or where the caret is.
    NoteCaption,
    /// "Afficher" or "Masquer".
    CollectorCaption,
    /// The caption follows the selection's spacing before and after.
    SpacingCaption,
    /// Shown while the language history has entries.
    LanguageHistory,
    /// The default item of a pop-up menu while the picture dialog is not shown.
    PictureDialogDefault,
    /// The caption follows what the table selection covers.
    TableDeletionCaption,
    /// The caption counts the selected pictures.
    PicturesCaption,
    /// The caption names what the selection holds and how many.
    SelectionObjectsCaption,
    /// The default item of a pop-up menu for the default kind of new document.
    NewDocumentDefault,
    /// Checked for the kind of the section break that ends the caret's paragraph.
    SectionBreakKind,
    /// Checked for the alignment of the selected table cells.
    CellAlignment,
};

class TCommandManager;

/// Carries out one command.
using TCommandRun = void (*)(TCommandManager& manager);
/// Carries out the member `index` of a family of ids (0 for the family's first id), or a command
/// whose work is one step parameterised by a value its row gives.
using TIndexedRun = void (*)(TCommandManager& manager, int32_t index);
/// Carries out a command of a group that still tells its commands apart by id.
using TGroupRun = void (*)(TCommandManager& manager, TCommandId id);

/// What a row runs: its command's own function; a family's function with the family's first id,
/// from which the manager counts the member's index; a function with the value the row gives it;
/// or nothing (the row leaves its command to its block).
class TRowRun {
public:
    enum class TKind : uint8_t { None, Command, Family, Valued, Group };

    constexpr TRowRun() = default;
    constexpr TRowRun(std::nullptr_t) {}
    constexpr TRowRun(TCommandRun run) : m_kind(run ? TKind::Command : TKind::None), m_command(run) {}
    constexpr TRowRun(TIndexedRun run, TCommandId first)
        : m_kind(TKind::Family), m_indexed(run), m_argument(int32_t(first))
    {
    }
    constexpr TRowRun(TIndexedRun run, int32_t value)
        : m_kind(TKind::Valued), m_indexed(run), m_argument(value)
    {
    }
    constexpr TRowRun(TGroupRun run) : m_kind(run ? TKind::Group : TKind::None), m_group(run) {}

    constexpr TKind Kind() const { return m_kind; }
    constexpr explicit operator bool() const { return m_kind != TKind::None; }
    /// Carries out `id`, an id of the row.
    void operator()(TCommandManager& manager, TCommandId id) const;

    friend constexpr bool operator==(const TRowRun& a, const TRowRun& b)
    {
        return a.m_kind == b.m_kind && a.m_command == b.m_command && a.m_indexed == b.m_indexed &&
               a.m_group == b.m_group && a.m_argument == b.m_argument;
    }

private:
    TKind m_kind = TKind::None;
    TCommandRun m_command = nullptr;
    TIndexedRun m_indexed = nullptr;
    TGroupRun m_group = nullptr;
    /// The family's first id, or the row's value.
    int32_t m_argument = 0;
};

struct TCommandRow {
    TCommandId Id{};
    TEnableRule Enabled = TEnableRule::Always;
    TCheckRule Checked = TCheckRule::None;
    uint8_t CheckArg = 0;
    TMenuRule Menu = TMenuRule::None;
    /// The row is a member of a family of ids, whose function gets the member's index; the ids
    /// after this one up to the next row are members too.
    bool Family = false;
    /// The ids after this one up to the next row are no command: they take this row's rules, and
    /// running one does nothing.
    bool Reserved = false;
    /// What carries out the command; none leaves it to its block.
    TRowRun Run;
};

/// The row of an id: its own, its family's, or for an id that is no command the default of its
/// block (with nothing checked and no menu rule).
TCommandRow CommandRowOf(int32_t id);
/// The rows, in id order.
std::span<const TCommandRow> CommandRows();
/// What carries out an id: its row's function, or its block's when the row leaves it to the block
/// (an id that is no command of a reserved run: accepted, and nothing done); none when nothing does
/// (a command outside every block, or one carried out only with its argument or through its command
/// bar control).
TRowRun CommandRunOf(int32_t id);
} // namespace shell
