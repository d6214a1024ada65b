/*
 * Connects menu items with commands and keeps their look up to date. Each item carries a number in
 * its tag: BindMenu gives items with a command their click handler and hot-key text, and a click
 * goes through MenuItemClick to the command manager. RefreshMenu and RefreshMainMenuHead then
 * bring enabling, check marks, visibility and captions in line with the current state. The lists
 * of favorites, recent files and windows are generated between hidden start and end placeholders,
 * and are rebuilt only when their bit in the manager's state word is set. Item captions are menu
 * text, so names taken from files or documents pass through LiteralCaption before they are shown.
 */
#include "shell/commands/CommandMenus.h"

#include "shell/commands/CommandsInternal.h"

#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/Collation.h"
#include "model/TDoc.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/Links.h"
#include "platform/system/SystemHelpers.h"
#include "shell/bars/ToolbarImages.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/sound/SoundManager.h"
#include "shell/documents/TDocDispatcher.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace shell {

using platform::TMenuItem;

// The tag is the item's whole link to its command. 0 means no command, 1 marks a folder in the
// favorites, and generated file entries use zero or negative numbers, so none of these can be
// taken for a real command by AddItem.
int32_t MenuItemCommand(const TMenuItem& item)
{
    return int32_t(item.Tag());
}

void SetMenuItemCommand(TMenuItem& item, int32_t id)
{
    item.SetTag(id);
}

// Placeholders mark where generated lists begin and end. They stay hidden, so separator clean-up
// looks through them as if they were not there.
static bool IsPlaceholder(const TMenuItem& item)
{
    using namespace MenuPlaceholder;
    switch (MenuItemCommand(item)) {
    case FavoritesStart:
    case FavoritesEnd:
    case RecentStart:
    case RecentEnd:
    case WindowsStart:
    case WindowsEnd:
        return true;
    default:
        return false;
    }
}

// Escapes text that comes from outside the menus, so that an "&" in a file name is displayed and
// does not become an accelerator. The detour through UTF-8 is there because the escaping function
// works on that encoding.
std::u16string LiteralCaption(std::u16string_view text)
{
    return host::Utf8ToUtf16(platform::EscapeMenuCaption(host::Utf16ToUtf8(text)));
}

/// Appends the command's hot-key text after a tab.
static std::u16string WithHotKey(TCommandManager& manager, std::u16string caption, int32_t id)
{
    const std::u16string key = manager.GetHotKeyText(TCommandId(id));
    if (!key.empty())
        caption += u"\t" + key;
    return caption;
}

/// A new item in `parent`, freed with `owner` (the parent when none is given) or when taken out.
static TMenuItem* AddItem(TMenuItem& parent, std::u16string_view caption, int32_t id, int32_t at = -1,
                          TMenuItem* owner = nullptr)
{
    auto* item = new TMenuItem(owner ? owner : &parent);
    item->SetCaptionW(caption);
    SetMenuItemCommand(*item, id);
    // Only numbers above 1 are run as commands. Separators, folders and file entries get no
    // handler here; file entries receive their own from the code that creates them.
    if (id > 1)
        item->OnClick = [](TMenuItem* sender) {
            MenuItemClick(GetCommandManager(), *sender);
        };
    parent.Insert(at < 0 ? parent.GetCount() : at, item);
    return item;
}

// ---- binding and clicks

void MenuItemClick(TCommandManager& manager, TMenuItem& sender)
{
    // Notes whether the click came from a popup menu for as long as the command runs, so that code
    // called by Execute can ask for it through the state word.
    const bool popup = dynamic_cast<platform::TPopupMenu*>(sender.GetParentMenu()) != nullptr;
    // The former value is saved and not simply cleared afterwards, because a command can open a
    // menu and lead to a nested click. The catch block restores it too, otherwise a throwing
    // command would leave the bit wrong for all later commands.
    const bool wasPopup = manager.StateWord() & ShellState::FromPopupMenu;
    manager.SetStateBits(ShellState::FromPopupMenu, popup);
    try {
        manager.Execute(TCommandId(MenuItemCommand(sender)));
    } catch (...) {
        manager.SetStateBits(ShellState::FromPopupMenu, wasPopup);
        throw;
    }
    manager.SetStateBits(ShellState::FromPopupMenu, wasPopup);
}

// Children are bound before the item's own number is looked at, so a submenu head without a
// command still has its contents bound.
void BindMenu(TCommandManager& manager, TMenuItem& root)
{
    for (int32_t i = 0; i < root.GetCount(); ++i)
        BindMenu(manager, *root.GetItem(i));
    const int32_t id = MenuItemCommand(root);
    if (id == 0)
        return;
    // A handler that is already set wins, which lets special items keep their own action.
    if (!root.OnClick)
        root.OnClick = [](TMenuItem* sender) {
            MenuItemClick(GetCommandManager(), *sender);
        };
    std::u16string caption = root.CaptionW();
    // Drops any key text from an earlier binding, which makes it possible to bind the same menu
    // again after the hot keys change: "Imprimer\tCtrl+P" is first cut to "Imprimer" and then gets
    // the current key. Without a tab, find gives npos and the whole caption stays.
    caption = caption.substr(0, caption.find(u'\t'));
    // Picture grids: each cell shows its command's picture alone, three cells to a column.
    const bool pictureGrid = (id >= TCommandId::PlaceTopLeft && id <= TCommandId::PlaceBottomRight) ||
                             (id >= TCommandId::AlignCellsTopLeft && id <= TCommandId::AlignCellsBottomRight);
    if (pictureGrid)
        caption.clear();
    else if (id < TCommandId::Document1 || id > TCommandId::Document9)
        caption = WithHotKey(manager, caption, id);
    root.SetCaptionW(caption);
    if (pictureGrid || (id >= TCommandId::WrapInline && id <= TCommandId::WrapThrough) ||
        id == TCommandId::PictureGridItem)
        root.SetToolbarImage(std::max(0, CommandImageIndex(id)));
    // Two breaks per grid open the second and third columns; the first column needs none.
    if (id == TCommandId::PlaceMiddleLeft || id == TCommandId::PlaceBottomLeft ||
        id == TCommandId::AlignCellsMiddleLeft || id == TCommandId::AlignCellsBottomLeft)
        root.SetBreak(platform::menubreak::BarColumn);
}

// ---- refresh

/// The ids whose item is checked when the command's state is 1.
static bool ChecksByState(int32_t id)
{
    // Both ends are inclusive, and a single command is written as a range with equal ends. The
    // test is purely numeric, so a command id added inside one of these ranges becomes checkable
    // without any change here.
    static constexpr std::pair<TCommandId, TCommandId> ranges[] = {
        {TCommandId::PrintPreview, TCommandId::ClosePrintPreview},
        {TCommandId::MouseNormal, TCommandId::MouseCopyFormat},
        {TCommandId::SpellAsYouType, TCommandId::SpellAsYouType},
        {TCommandId::UnderlineMisspellings, TCommandId::UnderlineMisspellings},
        {TCommandId::AutoHyphenation, TCommandId::AutoHyphenation},
        {TCommandId::ReducedButtonSpacing, TCommandId::BarPreviewsLast},
        {TCommandId::CollectorStoresEverything, TCommandId::CollectorStoresPlainText},
        {TCommandId::FindWholeWord, TCommandId::FindWildcards},
        {TCommandId::FindPriority, TCommandId::FindPriority},
        {TCommandId::SortBookmarksByName, TCommandId::SortBookmarksByPosition},
        {TCommandId::SortIndexMarksByName, TCommandId::SortIndexMarksByPosition},
        {TCommandId::HighlightMatches, TCommandId::HoverPreviews},
        {TCommandId::ShowFormattingMarks, TCommandId::ShowFormattingMarks},
        {TCommandId::ShowMarginBounds, TCommandId::ShowMarginBounds},
        {TCommandId::ShowHorizontalRuler, TCommandId::ShowHorizontalRuler},
        {TCommandId::ShowVerticalRuler, TCommandId::ShowVerticalRuler},
        {TCommandId::HideToolbars, TCommandId::AutoHideToolbars},
        {TCommandId::ToolbarsTop, TCommandId::VerticalScrollBar},
        {TCommandId::DocumentBar, TCommandId::DocumentBar},
        {TCommandId::DocBarInToolbars, TCommandId::DocBarMultiRow},
        {TCommandId::DocBarExtensions, TCommandId::DocBarMaxWidth},
        {TCommandId::StatusBar, TCommandId::StatusBarMaxWidth},
        {TCommandId::ZoomPageWidth, TCommandId::ZoomFitLast},
        {TCommandId::ToggleBoardPage1, TCommandId::BoardPageLast},
        {TCommandId::ControlBoard, TCommandId::ControlBoard},
        {TCommandId::BoardsLeft, TCommandId::BoardsBoth},
        {TCommandId::Previews, TCommandId::Previews},
        {TCommandId::OutlineLevels1, TCommandId::OutlineLevelsAll},
        {TCommandId::FullScreen, TCommandId::FullScreen},
        {TCommandId::HeaderFooter, TCommandId::HeaderFooter},
        {TCommandId::ToggleDocumentText, TCommandId::ToggleDocumentText},
        {TCommandId::SameAsPrevious, TCommandId::SameAsPrevious},
        {TCommandId::DraftPartialView, TCommandId::DraftView},
        {TCommandId::ToggleWhiteSpace, TCommandId::ToggleWhiteSpace},
        {TCommandId::Spot, TCommandId::Spot},
        {TCommandId::Split, TCommandId::Split},
        {TCommandId::SplitHorizontal, TCommandId::FollowLinksInOtherPane},
        {TCommandId::ColourModeAuto, TCommandId::ColourModeCustom},
        {TCommandId::Bullets, TCommandId::OutlineList},
        {TCommandId::EditWrapPoints, TCommandId::EditWrapPoints},
        {TCommandId::MoveWithText, TCommandId::FixOnPage},
        {TCommandId::Gridlines, TCommandId::Gridlines},
    };
    for (const auto& [first, last] : ranges)
        if (id >= first && id <= last)
            return true;
    return false;
}

/// View switches that show their state in the main menu only.
static bool ChecksInMainMenuOnly(int32_t id)
{
    // Has an effect only for ids that ChecksByState accepts as well. In a popup menu RefreshItem
    // then sets their check mark to off, whatever the state.
    return id == TCommandId::ShowHorizontalRuler || id == TCommandId::ShowVerticalRuler ||
           id == TCommandId::HorizontalScrollBar || id == TCommandId::VerticalScrollBar ||
           id == TCommandId::DocumentBar || id == TCommandId::StatusBar;
}

std::u16string PendingOperationName(int32_t id)
{
    model::TDoc* doc = GetTargetDoc();
    if ((id != TCommandId::Undo && id != TCommandId::Redo) || !doc)
        return {};
    // UndoIndex points at the operation that undo takes back, and redo takes the one after it.
    // With UndoIndex 4, undo names operation 4 and redo names operation 5. Where no operation
    // exists at that index the result is empty, and callers show the bare command name.
    const int32_t index = id == TCommandId::Undo ? doc->UndoIndex : doc->UndoIndex + 1;
    const editing::TOperation* operation = editing::OperationAt(*doc, index);
    return operation ? host::Utf8ToUtf16(editing::OperationName(operation->Kind)) : std::u16string();
}

/// "&Annuler" or "&Rétablir", with the name of the operation when the command can run.
static std::u16string UndoCaption(TCommandManager& manager, int32_t id, bool enabled)
{
    std::u16string caption = id == TCommandId::Undo ? u"&Annuler" : u"&Rétablir";
    // The name is looked up only for an enabled command, so a greyed item does not promise an
    // operation. It is escaped, as it becomes part of a menu caption.
    if (const std::u16string name = enabled ? PendingOperationName(id) : std::u16string(); !name.empty())
        caption += u" " + LiteralCaption(name);
    return WithHotKey(manager, caption, id);
}

/// "Fermer le côte à côte" while two documents are compared, else the partner 90400 would take.
static std::u16string SideBySideCaption(TCommandManager& manager)
{
    // Three outcomes: closing the comparison while one is on, naming the partner when exactly two
    // documents are open, and the general "..." caption otherwise, which also covers a missing
    // dispatcher. With two documents there is only one possible partner, so it can be named in
    // advance.
    TDocDispatcher* dispatcher = GetDocDispatcher();
    std::u16string caption = u"Côte à côte avec ...";
    if (dispatcher && dispatcher->IsSideBySide()) {
        caption = u"Fermer le côte à côte";
    } else if (dispatcher && dispatcher->OpenDocuments().size() == 2) {
        const std::vector<model::TDoc*>& open = dispatcher->OpenDocuments();
        // Takes whichever of the two is not the target document.
        const model::TDoc* other = open[0] == GetTargetDoc() ? open[1] : open[0];
        caption = u"Côte à côte avec \"" + LiteralCaption(platform::ExtractFileName(other->FileName)) + u"\"";
    }
    return WithHotKey(manager, caption, Id(TCommandId::SideBySideWith));
}

namespace {

/// The captions items had before a refresh first filled them in, kept as the formats of later
/// refreshes; an item's entry goes when the item is freed.
class TCaptionFormats final : public platform::TComponent {
public:
    // Has no owner; the single instance is the static one in CaptionFormat.
    TCaptionFormats() : TComponent(nullptr) {}
    /// The item's format: its caption when first asked, or a caption set since that is a format again.
    std::u16string FormatOf(TMenuItem& item)
    {
        // If the first caption is "Langue (%s)", that is stored. After a refresh the item reads,
        // say, "Langue (Français)", which holds no "%s", so the stored format is returned again.
        // If someone sets a new caption with "%s" in it, that one replaces the stored format.
        const std::u16string caption = item.CaptionW();
        auto [at, added] = m_kept.try_emplace(&item, caption);
        if (added)
            FreeNotification(&item);
        else if (caption.find(u"%s") != std::u16string::npos)
            at->second = caption;
        return at->second;
    }
    void Notification(TComponent* component, platform::TOperation operation) override
    {
        // Removes the entry of a dying item. The map is keyed by address, so a leftover entry
        // could hand its format to a new item allocated at the same place.
        if (operation == platform::TOperation::Remove)
            m_kept.erase(component);
    }

private:
    std::unordered_map<const TComponent*, std::u16string> m_kept;
};

} // namespace

/// The caption an item is filled in from at every refresh (the spell-check language's item).
static std::u16string CaptionFormat(TMenuItem& item)
{
    // Shared by all menus and created at the first call, so formats survive from one refresh to
    // the next.
    static TCaptionFormats formats;
    return formats.FormatOf(item);
}

// Works out the item's look in a row first and writes it to the item at the end, so later rules
// can override earlier ones before anything is shown. The steps run from general to specific:
// enabling, check mark, then the cases for single commands.
static void RefreshItem(TCommandManager& manager, TMenuItem& item, bool mainMenu)
{
    const int32_t id = MenuItemCommand(item);
    if (id == 0)
        return;
    const bool enabled = manager.IsEnabled(TCommandId(id));
    item.SetEnabled(enabled);
    // Starts from the item's present values, so whatever no rule touches stays as it is.
    TMenuItemRow row{item.Visible(), item.Checked(), item.Default(), item.CaptionW()};
    if (ChecksByState(id))
        row.Checked =
            manager.GetChecked(TCommandId(id)) == TChecked::Yes && (mainMenu || !ChecksInMainMenuOnly(id));
    // These document bar options are hidden when they do not apply, not just greyed.
    if (id >= TCommandId::DocBarVerticalButtons && id <= TCommandId::DocBarMaxWidth)
        row.Visible = enabled;
    switch (id) {
    case Id(TCommandId::HighlightMatches):
    case Id(TCommandId::PlaceInsert):
        row.Default = true;
        break;
    case Id(TCommandId::InstallToRemovable):
        // The menu's own caption keeps its letter ("a&movible"); a portable copy offers the way back.
        if (platform::IsPortableMode())
            row.Caption = u"Installer sur &PC...";
        break;
    // The command and its separator ask the same question, so they appear and vanish together and
    // no lone line is left behind.
    case Id(TCommandId::Thesaurus):
    case Id(TCommandId::ThesaurusSeparator):
        row.Visible = manager.IsEnabled(TCommandId::Thesaurus);
        break;
    case Id(TCommandId::EditPaste):
        // The paste item carries the name of the paste variant that would run by default, so its
        // caption has to be rebuilt with the hot key at each refresh.
        row.Caption =
            WithHotKey(manager, TCommandManager::GetPasteCaption(manager.GetDefaultPasteCommand()), id);
        break;
    case Id(TCommandId::Undo):
    case Id(TCommandId::Redo):
        row.Caption = UndoCaption(manager, id, enabled);
        break;
    case Id(TCommandId::SideBySideWith):
        row.Caption = SideBySideCaption(manager);
        break;
    case Id(TCommandId::RecolourSeparator):
        row.Visible = manager.IsEnabled(TCommandId::ReduceTo2Colours);
        break;
    case Id(TCommandId::SectionBreaksSeparator):
    case Id(TCommandId::SectionBreaksSeparator2):
        row.Visible = manager.IsEnabled(TCommandId::SectionBreakContinuousKind);
        break;
    case Id(TCommandId::SpellingLanguage):
        // The format must be put back before ApplyStateRow sees the row. The item's own caption
        // was already filled in by the previous refresh and no longer has a "%s" to replace.
        row.Caption = CaptionFormat(item);
        ApplyStateRow(manager, id, enabled, mainMenu, row);
        break;
    case Id(TCommandId::SelectedDocumentsMenu): {
        const int32_t count = int32_t(SelectedOpenDocuments(manager).size());
        row.Caption = u"Doc&uments sélectionnés (" + host::Utf8ToUtf16(std::to_string(count)) + u")";
        // Shown from two selected documents on; with one or none, the submenu would offer nothing
        // beyond the ordinary commands for a document.
        row.Visible = count > 1;
        break;
    }
    default:
        // A true result means the row has been settled there, and the general visibility rules
        // below are skipped.
        if (ApplyStateRow(manager, id, enabled, mainMenu, row))
            break;
        if (IsPlaceholder(item) || (id >= TCommandId::HiddenWebPage1 && id <= TCommandId::HiddenWebPage3) ||
            id == TCommandId::HiddenWebPage4)
            row.Visible = false;
        else if ((id >= TCommandId::PasteAsNewRows && id <= TCommandId::PasteAsCellContents) ||
                 (id >= TCommandId::ReduceTo2Colours && id <= TCommandId::ReduceTo256Colours) ||
                 id == TCommandId::ResetWrapPoints)
            row.Visible = enabled;
        // The variant that plain paste would use is marked as the default, but only while it can
        // run.
        if (id >= TCommandId::PasteAsNewRows && id <= TCommandId::PasteAsCellContents)
            row.Default = enabled && id == manager.GetDefaultPasteCommand();
        break;
    }
    item.SetVisible(row.Visible);
    item.SetChecked(row.Checked);
    item.SetDefault(row.Default);
    // The caption is set only when it differs, so an unchanged item is not touched.
    if (row.Caption != item.CaptionW())
        item.SetCaptionW(row.Caption);
}

// Refreshes everything below the root but not the root itself, and goes into each submenu before
// its head.
static void RefreshTree(TCommandManager& manager, TMenuItem& root, bool mainMenu)
{
    for (int32_t i = 0; i < root.GetCount(); ++i) {
        RefreshTree(manager, *root.GetItem(i), mainMenu);
        RefreshItem(manager, *root.GetItem(i), mainMenu);
    }
}

/// The bar's heads, from the last to the second, each given a letter no other head uses.
static void MakeBarAcceleratorsUnique(TMenuItem& bar)
{
    // Position 0 is left out because MakeAcceleratorUnique never changes the first head, which
    // therefore keeps its letter. Each head is compared with all others as they stand at that
    // moment, including those already changed.
    for (int32_t i = bar.GetCount() - 1; i >= 1; --i)
        MakeAcceleratorUnique(bar, i);
}

// Accelerators come last, as the refresh may have written new captions with clashing letters. Only
// a menu bar gets this treatment; popup menus keep their letters.
void RefreshMenu(TCommandManager& manager, TMenuItem& root, bool mainMenu)
{
    const TCommandRefreshScope refresh(manager);
    RefreshTree(manager, root, mainMenu);
    if (mainMenu)
        MakeBarAcceleratorsUnique(root);
}

// The cheaper form for one head about to open: only its own subtree is refreshed. The letters are
// still checked across the whole bar, since they have to be unique among all heads. The inner
// block ends the refresh scope before that step.
void RefreshMainMenuHead(TCommandManager& manager, TMenuItem& bar, TMenuItem& head)
{
    {
        const TCommandRefreshScope refresh(manager);
        RefreshTree(manager, head, true);
    }
    MakeBarAcceleratorsUnique(bar);
}

// ---- separators and accelerators

void RemoveStraySeparators(TMenuItem& item)
{
    // Looks at the direct children only. Going from the end keeps the indexes still to be visited
    // valid after a deletion.
    for (int32_t i = item.GetCount() - 1; i >= 0; --i) {
        if (i >= item.GetCount() || !item.GetItem(i)->IsSeparator())
            continue;
        // Stays true for a separator at the very top, and for one with nothing but hidden
        // placeholders above it, because both would show as a line at the menu's edge. The loop
        // below does the same for the bottom.
        bool onlyPlaceholdersAbove = true;
        for (int32_t j = 0; j < i && onlyPlaceholdersAbove; ++j)
            onlyPlaceholdersAbove = IsPlaceholder(*item.GetItem(j));
        bool onlyPlaceholdersBelow = true;
        for (int32_t j = i + 1; j < item.GetCount() && onlyPlaceholdersBelow; ++j)
            onlyPlaceholdersBelow = IsPlaceholder(*item.GetItem(j));
        // Finds the nearest item above that is not a placeholder. In the sequence item, separator,
        // placeholder, separator, item, the lower separator at index 3 finds the one at index 1
        // and is deleted. The upper one then has real items on both sides and stays.
        int32_t up = i - 1;
        while (up >= 0 && IsPlaceholder(*item.GetItem(up)))
            --up;
        const bool doubled = up >= 0 && item.GetItem(up)->IsSeparator();
        // Deleting an item also takes it out of its parent, so the count shrinks at once.
        if (onlyPlaceholdersAbove || onlyPlaceholdersBelow || doubled)
            delete item.GetItem(i);
    }
}

/// The position of the first single "&" of a caption, npos when none.
static size_t AcceleratorPosition(std::u16string_view caption)
{
    // "&&" is a displayed ampersand and is skipped as a pair. In "R&&D &Plan" the pair at 1 and 2
    // is passed over and the result is 5. The bound leaves out an "&" at the very end, so callers
    // can read the character after the returned position.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return i;
        ++i;
    }
    return std::u16string_view::npos;
}

// The letter comes back in upper case so that comparisons ignore case; 0 means the caption has
// none.
char16_t GetAcceleratorLetter(const TMenuItem& item)
{
    const std::u16string caption = item.CaptionW();
    const size_t at = AcceleratorPosition(caption);
    return at == std::u16string::npos ? 0 : host::ToUpperChar(caption[at + 1]);
}

void MakeAcceleratorUnique(TMenuItem& root, int32_t index)
{
    // The first item is excluded on purpose along with invalid positions: it has priority and
    // never gives up its letter.
    if (index <= 0 || index >= root.GetCount())
        return;
    TMenuItem& item = *root.GetItem(index);
    // Collects the letters of all other items, before and after this one.
    std::u16string used;
    for (int32_t i = 0; i < root.GetCount(); ++i)
        if (i != index)
            if (const char16_t letter = GetAcceleratorLetter(*root.GetItem(i)))
                used.push_back(letter);
    const char16_t own = GetAcceleratorLetter(item);
    // An item without a letter is not given one, and a letter nobody else uses is kept.
    if (own == 0 || used.find(own) == std::u16string::npos)
        return;
    // Every single "&" goes ("&&" stays), then one goes before the first free letter or digit.
    const std::u16string caption = item.CaptionW();
    std::u16string plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size() && caption[i + 1] == u'&') {
            plain += u"&&";
            ++i;
        } else if (caption[i] != u'&') {
            plain += caption[i];
        }
    }
    // Everything from the tab on is key text and must not receive the mark. Without a tab, end is
    // npos and the min below falls back to the length of the caption.
    const size_t end = plain.find(u'\t');
    // With "&Format" and F already taken, plain is "Format"; F is refused, o is free, and the
    // caption becomes "F&ormat". When every candidate is taken the caption is left without an
    // accelerator.
    for (size_t i = 0; i < std::min(end, plain.size()); ++i) {
        // All ampersands left in plain are pairs, so the second one is skipped as well.
        if (plain[i] == u'&') {
            ++i;
            continue;
        }
        if (host::IsAlphaNumericChar(plain[i]) &&
            used.find(host::ToUpperChar(plain[i])) == std::u16string::npos) {
            plain.insert(i, 1, u'&');
            break;
        }
    }
    item.SetCaptionW(plain);
}

// ---- generated lists

/// Frees the items after `start` up to and including the next item of `endId`; nothing when no
/// such item follows.
static void FreeGeneratedItems(TMenuItem& parent, int32_t start, int32_t endId)
{
    // Stays -1 when no end marker follows, and then the deletion loop does not run at all. That
    // protects the fixed items of a menu that has not been filled yet.
    int32_t end = -1;
    for (int32_t i = start + 1; i < parent.GetCount() && end < 0; ++i)
        if (MenuItemCommand(*parent.GetItem(i)) == endId)
            end = i;
    // Deletes from the end marker backwards so that the remaining indexes stay valid. The start
    // marker survives, as it is the anchor for the next rebuild.
    for (int32_t i = end; i > start; --i)
        delete parent.GetItem(i);
}

/// Calls `fill(parent, at)` for every item of `startId` in the tree, after freeing its old list; the
/// parent's stray separators are removed when something was inserted.
template <typename TFill>
static void RebuildBetween(TMenuItem& root, int32_t startId, int32_t endId, const TFill& fill)
{
    // Runs backwards because the work at a start marker removes and inserts items after it, which
    // would upset an ascending index.
    for (int32_t i = root.GetCount() - 1; i >= 0; --i) {
        TMenuItem& item = *root.GetItem(i);
        if (MenuItemCommand(item) == startId) {
            // The old list goes even when fill then has nothing to insert, so an emptied source
            // leaves an empty menu section. The end marker is freed with it, which is why each
            // fill function adds a new one.
            FreeGeneratedItems(root, i, endId);
            if (fill(root, i + 1))
                RemoveStraySeparators(root);
        } else if (item.GetCount() > 0) {
            RebuildBetween(item, startId, endId, fill);
        }
    }
}

/// Folder items first, then by caption, case ignored; on every level.
static void SortFavoriteItems(TMenuItem& parent)
{
    // The order is worked out on a copy of the pointers, since inserting items changes the
    // parent's own list.
    std::vector<TMenuItem*> items;
    for (int32_t i = 0; i < parent.GetCount(); ++i)
        items.push_back(parent.GetItem(i));
    std::stable_sort(items.begin(), items.end(), [](const TMenuItem* a, const TMenuItem* b) {
        const bool aFolder = MenuItemCommand(*a) == 1, bFolder = MenuItemCommand(*b) == 1;
        // Folders carry the number 1. If only one of the two is a folder, it goes first whatever
        // its caption; captions are compared only between items of the same kind.
        if (aFolder != bFolder)
            return aFolder;
        return host::CompareLocaleText(a->CaptionW(), b->CaptionW(), host::TCaseRule::Ignore) < 0;
    });
    // Puts the existing items into their sorted places one by one; no item is created or freed.
    for (int32_t i = 0; i < int32_t(items.size()); ++i)
        parent.Insert(i, items[size_t(i)]);
    for (TMenuItem* item : items)
        if (MenuItemCommand(*item) == 1)
            SortFavoriteItems(*item);
}

// Turns the flat list of shortcut paths into nested submenus, sorts them, and moves the result
// into the parent at the given position. Returns false without inserting anything when there are
// no entries.
static bool InsertFavorites(TMenuItem& parent, int32_t at)
{
    const std::u16string folder = FavoritesFolder();
    std::vector<std::u16string> list;
    platform::ListFilesRecursive(folder, u"*.desktop", list, true);
    if (list.empty())
        return false;
    // The list is built apart, its items owned by the menu item that receives them.
    const auto tree = std::make_unique<TMenuItem>(nullptr);
    for (const std::u16string& path : list) {
        // Cuts off the favorites folder, leaving the part that becomes submenus: with the folder
        // "/fav", the path "/fav/A/b.desktop" leaves the components A and b.desktop. The min keeps
        // substr from throwing if a path is shorter than the folder.
        const std::u16string relative = path.substr(std::min(folder.size(), path.size()));
        std::vector<std::u16string> parts = platform::SplitPathComponents(relative);
        const bool emptyFolder = platform::FolderExists(path);
        if (parts.empty())
            continue;
        const std::u16string name = emptyFolder ? std::u16string() : parts.back();
        // The last component of a file is the entry itself; without it, parts holds just the
        // folders. For an empty folder all components are folders and stay.
        if (!emptyFolder)
            parts.pop_back();
        TMenuItem* level = tree.get();
        for (const std::u16string& part : parts) {
            TMenuItem* found = nullptr;
            // Reuses a submenu made for an earlier path. Captions are stored escaped, so the
            // folder name has to be escaped before comparing, or a name with "&" would get a new
            // submenu for each file.
            for (int32_t i = 0; i < level->GetCount() && !found; ++i)
                if (MenuItemCommand(*level->GetItem(i)) == 1 &&
                    level->GetItem(i)->CaptionW() == LiteralCaption(part))
                    found = level->GetItem(i);
            level = found ? found : AddItem(*level, LiteralCaption(part), 1, -1, &parent);
        }
        if (emptyFolder) {
            // A disabled line shows the user that the folder exists but holds nothing.
            AddItem(*level, u"(vide)", 0, -1, &parent)->SetEnabled(false);
            continue;
        }
        const std::u16string target = platform::ResolveShortcut(path);
        // The loop variable refers to the element inside the list, so the address difference is
        // its index. Negated as the item's number, it stays clear of command ids and of the 1 that
        // marks folders.
        const int32_t index = int32_t(&path - list.data());
        TMenuItem* item =
            AddItem(*level, LiteralCaption(platform::ExtractFileName(target)), -index, -1, &parent);
        // The path is captured by value because the list is gone when the click comes. The
        // shortcut is resolved again at that time, so a changed target is followed.
        item->OnClick = [path](TMenuItem*) {
            if (TDocDispatcher* dispatcher = GetDocDispatcher())
                dispatcher->OpenPath(platform::ResolveShortcut(path));
        };
    }
    SortFavoriteItems(*tree);
    // The separators and the end marker are added after sorting, otherwise they would be sorted in
    // among the entries. The hidden end marker is what the next rebuild looks for.
    AddItem(*tree, u"-", 0, 0, &parent);
    AddItem(*tree, u"-", 0, -1, &parent);
    AddItem(*tree, u"", MenuPlaceholder::FavoritesEnd, -1, &parent)->SetVisible(false);
    // Takes the first item each time: inserting it into the parent removes it from the tree, so
    // the loop ends when the tree is empty, and the rising position keeps the order.
    while (tree->GetCount() > 0)
        parent.Insert(at++, tree->GetItem(0));
    return true;
}

void RebuildFavoritesMenu(TCommandManager& manager, TMenuItem& root)
{
    // Rebuilding reads the disk, so it happens only after something has set the bit. The bit is
    // cleared last, which means that a rebuild stopped by an exception is tried again.
    if (!(manager.StateWord() & ShellState::RebuildFavorites))
        return;
    RebuildBetween(root, MenuPlaceholder::FavoritesStart, MenuPlaceholder::FavoritesEnd, InsertFavorites);
    manager.SetStateBits(ShellState::RebuildFavorites, false);
}

// Lists the recent documents in their stored order, followed by the two clean-up commands. Returns
// false for an empty history, and then the commands are absent too.
static bool InsertRecentFiles(TMenuItem& parent, int32_t at)
{
    const std::vector<std::u16string>& recent = platform::GetOptionsHolder().RecentDocs.Entries();
    if (recent.empty())
        return false;
    AddItem(parent, u"-", 0, at++);
    for (size_t i = 0; i < recent.size(); ++i) {
        const std::u16string name = platform::ExtractFileName(recent[i]);
        // An entry normally shows its file name only. If another entry has the same name, case
        // ignored, all of them show the full path: "/a/Note.rtf" and "/b/note.rtf" could not be
        // told apart otherwise. The count includes the entry itself, hence more than 1.
        const bool repeated =
            std::count_if(recent.begin(), recent.end(), [&name](const std::u16string& other) {
                return host::SameTextIgnoringCase(platform::ExtractFileName(other), name);
            }) > 1;
        // Copied for the click handler, as the stored history may change or be reordered before
        // the click.
        const std::u16string path = recent[i];
        TMenuItem* item = AddItem(parent, LiteralCaption(repeated ? path : name), -int32_t(i), at++);
        item->OnClick = [path](TMenuItem*) {
            if (TDocDispatcher* dispatcher = GetDocDispatcher())
                dispatcher->OpenDocument(path, model::DocFormat::Detect, 0);
        };
    }
    AddItem(parent, u"-", 0, at++);
    AddItem(parent, u"Supprimer les entrées caduques", Id(TCommandId::RecentDocsDropMissing), at++);
    AddItem(parent, u"Supprimer toutes les entrées", Id(TCommandId::RecentDocsClear), at++);
    AddItem(parent, u"-", 0, at++);
    AddItem(parent, u"", MenuPlaceholder::RecentEnd, at)->SetVisible(false);
    return true;
}

void AppendClipboardHistory(TMenuItem& parent)
{
    // Appends at the end of the menu and leaves no placeholders, unlike the lists made by
    // RebuildBetween. With an empty history nothing is added, not even a separator.
    TClipboardManager* clipboard = GetClipboardManager();
    if (!clipboard || clipboard->HistoryCount() == 0)
        return;
    AddItem(parent, u"-", 0);
    for (size_t i = 0; i < clipboard->HistoryCount(); ++i) {
        TMenuItem* item = AddItem(parent, LiteralCaption(clipboard->HistoryCaptionAt(i)), 0);
        // Captures the position, not the content, so the click pastes whatever the history holds
        // there at that moment. The clipboard manager and the target document are looked up again
        // for the same reason, and the sound is played only if the paste succeeded.
        item->OnClick = [i](TMenuItem*) {
            TClipboardManager* manager = GetClipboardManager();
            if (model::TDoc* doc = GetTargetDoc(); manager && doc && manager->PasteHistoryItem(i, *doc))
                PlaySoundEvent(TSoundId::PasteItem);
        };
    }
    AddItem(parent, u"-", 0);
    AddItem(parent, u"&Supprimer toutes les entrées", Id(TCommandId::ClearClipboardHistory));
}

void RebuildRecentFilesMenu(TCommandManager& manager, TMenuItem& root)
{
    // Without a dispatcher the bit stays set, so the list is built at a later call when there is
    // one.
    if (!(manager.StateWord() & ShellState::RebuildRecentFiles) || !GetDocDispatcher())
        return;
    RebuildBetween(root, MenuPlaceholder::RecentStart, MenuPlaceholder::RecentEnd, InsertRecentFiles);
    manager.SetStateBits(ShellState::RebuildRecentFiles, false);
}

// Lists up to nine open documents with the digits 1 to 9 as accelerators and a check mark on the
// active one. Returns false when no document is open.
static bool InsertWindowList(TMenuItem& parent, int32_t at)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher || dispatcher->OpenDocuments().empty())
        return false;
    const std::vector<model::TDoc*>& open = dispatcher->OpenDocuments();
    model::TDoc* active = dispatcher->ActiveDoc();
    AddItem(parent, u"-", 0, at++);
    bool activeListed = false;
    for (size_t i = 0; i < open.size() && i < 9; ++i) {
        const std::u16string number = host::Utf8ToUtf16(std::to_string(i + 1));
        const std::u16string name = platform::ExtractFileName(dispatcher->DocumentCaption(*open[i]));
        // The number shown is one higher than the index: i = 2 gives "&3" and the command id
        // Document1 + 2. This relies on the nine document commands having consecutive ids.
        TMenuItem* item = AddItem(parent, u"&" + number + u" " + LiteralCaption(name),
                                  Id(TCommandId::Document1) + int32_t(i), at++);
        item->SetChecked(open[i] == active);
        activeListed = activeListed || open[i] == active;
    }
    // From the tenth document on, an extra item leads to the others. It carries the check mark
    // when the active document is not among the nine listed, so one of the items still shows where
    // the user is.
    if (open.size() > 9)
        AddItem(parent, u"Autres &fenêtres...", Id(TCommandId::ActivateDocumentWindow), at++)
            ->SetChecked(!activeListed);
    AddItem(parent, u"-", 0, at++);
    AddItem(parent, u"", MenuPlaceholder::WindowsEnd, at)->SetVisible(false);
    return true;
}

void RebuildWindowListMenu(TCommandManager& manager, TMenuItem& root)
{
    if (!(manager.StateWord() & ShellState::RebuildWindowList))
        return;
    RebuildBetween(root, MenuPlaceholder::WindowsStart, MenuPlaceholder::WindowsEnd, InsertWindowList);
    manager.SetStateBits(ShellState::RebuildWindowList, false);
}

} // namespace shell
