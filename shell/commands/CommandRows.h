#pragma once

// The facts of every command in one row: the conditions that enable it, what its checked state reads, what
// the refresh of its menu item changes and the function that carries it out. Adding a command adds its row to
// CommandRows.cpp (with its function and its texts), and its place in the categories that list it to
// CommandCategories.cpp.

#include "platform/CommandIds.h"
#include "shell/commands/CommandArgs.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace shell {

using platform::TCommandId;

/// A condition a command needs to be enabled. Each owns the reason a refusal on it gives
/// (EnabledRules.cpp); a row lists its conditions in order and the first that fails gives the
/// reason. A test that refuses with different reasons for different commands is one condition
/// per reason; `Silent` conditions refuse without naming a reason.
enum class TEnableCondition : uint8_t {
    /// There is a target document.
    HasDoc,
    HasDocSilent,
    Never,
    /// Never enabled, saying there is no active document.
    NeverNoDocument,
    /// No shape (picture, drawing) is selected.
    NoShapes,
    ShapesSelected,
    /// Shapes are selected, or the text selection holds an inline picture.
    PicturesSelected,
    /// Exactly one shape is selected.
    SingleShape,
    /// A selected shape is not inline (it has a wrapping mode).
    FloatingShapeSelected,
    /// A selected shape has a wrap polygon of its own.
    ShapeHasWrapPoints,
    /// A selected picture has more colours than the colour command (ReduceTo2Colours to
    /// ReduceTo256Colours) leaves.
    MoreColorsThanCommandKeeps,
    /// The format painter is not armed.
    NotPainter,
    HasSelection,
    /// With a selection, it is not row ends only.
    SelectionNotRowEnds,
    /// A selection or a selected shape.
    SelectionOrShapes,
    /// The caret or the selection is not on row ends only.
    NotOnRowEnds,
    SingleSelection,
    NotPreview,
    /// The target's view is the full page layout.
    PageLayoutView,
    /// The target's view is not the draft without layout.
    NotDraftView,
    NeedsSaving,
    AnyNeedsSaving,
    CanUndo,
    CanRedo,
    NotHeaderFooter,
    HeaderFooter,
    NotInNotes,
    InTable,
    NotInTable,
    /// The clipboard holds something the command pastes.
    SomethingToPaste,
    ParFormatCopied,
    CharFormatCopied,
    AnyFormatCopied,
    /// The spell check marked a misspelt or repeated word in the selection, else at the caret.
    MarkedWord,
    NotClipCollector,
    /// The clip collector is loaded and holds content.
    CollectorHasContent,
    ClipCollectorOrProjectOrSaved,
    ProjectOpen,
    /// At least two documents are open (TwoDocuments says so when it refuses).
    TwoDocuments,
    TwoDocumentsSilent,
    /// (id - Document1) is below the number of open documents.
    DocumentOfNumber,
    SomeWindowNotMinimised,
    WindowsMinimisedByCommand,
    /// The target's window is not in the state id - WindowStateNormal.
    WindowStateDiffers,
    MainWindowEnabled,
    /// The document can be deleted; on the document bar, one of the selected ones can.
    Deletable,
    SelectedDeletable,
    /// More than one document is selected on the document bar.
    SeveralSelected,
    NotFullScreen,
    /// The command bars can be shown (ShowToolbars is enabled).
    ShowToolbarsEnabled,
    ControlBoardShown,
    /// The control board can be shown (ControlBoard is enabled).
    ControlBoardEnabled,
    SpotlightOn,
    /// The target document's window is split.
    SplitOn,
    /// The program's site is a valid update host (the update check and the program's web pages).
    UpdateSite,
    /// The styles page shows and its selected style allows the command.
    StylePage,
    /// The list manager shows and its selected list allows the command.
    ListPage,
    /// The format palette has templates.
    PaletteHasTemplates,
    /// The format palette is not the built-in one.
    PaletteCustomised,
    /// An insert is selected on the inserts page.
    InsertSelected,
    /// The document map is shown (a side panel: not shown until it exists).
    MapShown,
    /// The map lists headings: main-text paragraphs of an outline level it shows.
    MapListsHeadings,
    MapListsHeadingsSilent,
    /// The map shows at least two heading levels.
    MapShowsTwoLevels,
    /// The map's selected headings can all move one level up, or down.
    MapCanPromote,
    MapCanDemote,
    /// The document has more than one section.
    SeveralSections,
    /// A section is highlighted on the sections page; it is not the first, not the last.
    SectionSelected,
    NotFirstSection,
    NotLastSection,
    /// The current paragraph has a list whose level there is numbered.
    NumberedList,
    BulletLevel,
    PictureBullet,
    /// The current list is not carried by a style.
    ListNotStyled,
    /// An earlier paragraph of the story has the current list.
    ListUsedBefore,
    /// An earlier list numbered with the same formats can be continued.
    ListToContinue,
    /// A paragraph of the selection has a list and a level above 0 (LevelAbove) or below 8; with a
    /// style's list, a style stands for that level (StyleLevelAbove, StyleLevelBelow).
    LevelAbove,
    LevelBelow,
    StyleLevelAbove,
    StyleLevelBelow,
    /// The find text of the find window and page compiles (or a format is searched without one).
    SearchCanBeSaved,
    /// At least one search is saved.
    SearchesSaved,
};

/// The conditions of a command, in the order they are tested.
using TEnableConditions = std::span<const TEnableCondition>;

/// A row's conditions: `.Enabled = Needs<HasDoc, NoShapes>`.
template <TEnableCondition... Conditions> inline constexpr TEnableCondition ConditionList[] = {Conditions...};
template <TEnableCondition... Conditions>
inline constexpr TEnableConditions Needs{ConditionList<Conditions...>};
/// No condition: always enabled.
inline constexpr TEnableConditions AlwaysEnabled{};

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
/// Carries out a command with its argument; the command reads the argument of its own kind and does
/// nothing with another.
using TArgumentRun = void (*)(TCommandManager& manager, const TCommandArg& argument);

/// What a row runs: its command's own function; a family's function with the family's first id,
/// from which the manager counts the member's index; a function with the value the row gives it;
/// or nothing (the row leaves its command to its block).
class TRowRun {
public:
    enum class TKind : uint8_t { None, Command, Family, Valued };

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

    constexpr TKind Kind() const { return m_kind; }
    constexpr explicit operator bool() const { return m_kind != TKind::None; }
    /// Carries out `id`, an id of the row.
    void operator()(TCommandManager& manager, TCommandId id) const;

    friend constexpr bool operator==(const TRowRun& a, const TRowRun& b)
    {
        return a.m_kind == b.m_kind && a.m_command == b.m_command && a.m_indexed == b.m_indexed &&
               a.m_argument == b.m_argument;
    }

private:
    TKind m_kind = TKind::None;
    TCommandRun m_command = nullptr;
    TIndexedRun m_indexed = nullptr;
    /// The family's first id, or the row's value.
    int32_t m_argument = 0;
};

struct TCommandRow {
    TCommandId Id{};
    TEnableConditions Enabled = AlwaysEnabled;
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
    /// What carries out the command with its argument (the commands above 199999, which run only
    /// with one).
    TArgumentRun RunWithArgument = nullptr;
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
