/*
 * Carries out commands for the pages of the control boards: bookmarks, inserts, index, protected
 * fragments, lists, styles, sections, format templates and the outline. The functions keep no
 * state of their own; they look up the panel, list or document at the moment of the call and hand
 * the work to it, and a null result usually makes the command do nothing. Where a command acts on
 * the document, focus is often handed back to it afterwards. The query functions for the list and
 * style pages tell whether a command may run, judged by the page's document and selection.
 */
#include "panels/BoardPages.h"

#include "dialogs/format/StylesForm.h"
#include "host/base/Utf.h"
#include "host/clipboard/Clipboard.h"
#include "editing/Actions.h"
#include "editing/LayoutView.h"
#include "layout/Caret.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "panels/board/BoardInternal.h"
#include "panels/board/ControlBoards.h"
#include "panels/board/RevealText.h"
#include "panels/FormatPalette.h"
#include "panels/palette/PalettePage.h"
#include "panels/palette/PaletteTemplates.h"
#include "panels/board/TIndexPanel.h"
#include "panels/board/TSectionPanel.h"
#include "panels/board/TSelPanel.h"
#include "model/TStyle.h"
#include "panels/board/TControlBoard.h"
#include "panels/cliplib/ClipLibrary.h"
#include "panels/cliplib/TClipLibPanel.h"
#include "panels/lists/DocMapItems.h"
#include "panels/lists/TBookmarkPanel.h"
#include "panels/lists/TListManager.h"
#include "panels/styles/StylePanel.h"
#include "panels/styles/TStylePanel.h"
#include "platform/settings/OptionRecords.h"

#include <algorithm>

namespace panels {

// The bookmark commands act on the entry selected in the panel, so without a panel there is
// nothing to act on and the call is ignored.
void ShowBookmark()
{
    if (lists::TBookmarkPanel* panel = lists::ShownBookmarkPanel())
        panel->ShowSelected();
}

void RenameBookmark()
{
    if (lists::TBookmarkPanel* panel = lists::ShownBookmarkPanel())
        panel->RenameSelected();
}

void DeleteBookmark()
{
    if (lists::TBookmarkPanel* panel = lists::ShownBookmarkPanel())
        panel->DeleteSelected();
}

void LinkSelectionToBookmark()
{
    if (lists::TBookmarkPanel* panel = lists::ShownBookmarkPanel())
        panel->LinkSelectionToSelected();
}

void TableLibrary()
{
    // The page opens on the tables collection at its next refresh.
    const std::u16string& folder = platform::ClipLibraryOptions().ClipFolder;
    // Without a clip folder there is no tables collection to point to, so the page is not opened
    // either.
    if (folder.empty())
        return;
    // The parts are joined with no separator after the folder, so ClipFolder has to end with one
    // itself. The path is stored before the change is signalled and the page shown, so both find
    // the new value.
    platform::ClipLibraryOptions().RecentClip = folder + cliplib::TablesFolderName + u"/";
    cliplib::SetClipLibraryChanged(true);
    ShowBoardPage(platform::TBoardPageId::Inserts);
}

std::u16string SelectedInsert()
{
    return platform::ClipLibraryOptions().RecentClip;
}

void SelectInsert(std::u16string_view path)
{
    // The text is copied into a new string before the assignment, so path may even be a view of
    // the present RecentClip.
    platform::ClipLibraryOptions().RecentClip = std::u16string(path);
    cliplib::SetClipLibraryChanged(true);
}

void InsertsChanged()
{
    // Signals a change without touching RecentClip, unlike SelectInsert.
    cliplib::SetClipLibraryChanged();
}

void EditIndexEntry()
{
    if (board::TIndexPanel* panel = board::ShownIndexPanel())
        panel->EditEntry();
}

void DeleteIndexEntry()
{
    if (board::TIndexPanel* panel = board::ShownIndexPanel())
        panel->DeleteEntries();
}

void GoToIndexEntry()
{
    if (board::TIndexPanel* panel = board::ShownIndexPanel())
        panel->GoToEntry();
}

void RemoveProtectedFragment()
{
    // Lifts the protection and does not run a delete command. The focus returns to the document
    // whatever UnprotectFragments did.
    if (model::TDoc* doc = board::ActiveBoardDocument()) {
        board::UnprotectFragments(*doc, board::PickedProtectedFragments());
        board::FocusBoardDocument();
    }
}

void DeleteProtectedFragments()
{
    model::TDoc* doc = board::ActiveBoardDocument();
    // DeleteBackward works on the current selection, so it may run only when the fragments were
    // really selected; otherwise it would delete at the user's own caret or selection.
    if (doc && board::SelectFragments(*doc, board::PickedProtectedFragments())) {
        board::RunBoardCommand(platform::TCommandId::DeleteBackward);
        board::FocusBoardDocument();
    }
}

void CopyProtectedFragments()
{
    if (model::TDoc* doc = board::ActiveBoardDocument()) {
        // The copy command has to run inside the callback, since that is when the fragments are
        // selected.
        board::WithFragmentsSelected(*doc, board::PickedProtectedFragments(),
                                     [] { board::RunBoardCommand(platform::TCommandId::EditCopy); });
        board::FocusBoardDocument();
    }
}

void SelectProtectedFragments()
{
    model::TDoc* doc = board::ActiveBoardDocument();
    if (doc && board::SelectFragments(*doc, board::PickedProtectedFragments())) {
        // The caret is placed after the scroll, so PlaceCaret works from the scrolled view.
        layout::ScrollCaretIntoView(*doc, 1);
        editing::PlaceCaret(*doc);
        board::FocusBoardDocument();
    }
}

// The list commands from here to DeleteListFormat test only that the manager exists. Whether a
// document and a selected list are there is answered separately by ListPageCommandAllowed.
void SelectListInDocument()
{
    if (lists::TListManager* manager = lists::ShownListManager())
        manager->SelectListInDocument();
}

void IncludeSelectionInList()
{
    if (lists::TListManager* manager = lists::ShownListManager())
        manager->IncludeSelectionInList();
}

void NewListFormatForSelection()
{
    if (lists::TListManager* manager = lists::ShownListManager())
        manager->NewListFormatForSelection();
}

void ApplyListFormat()
{
    if (lists::TListManager* manager = lists::ShownListManager())
        manager->ApplyListFormat();
}

void EditListFormat()
{
    if (lists::TListManager* manager = lists::ShownListManager())
        manager->EditListFormat();
}

void DeleteListFormat()
{
    if (lists::TListManager* manager = lists::ShownListManager())
        manager->DeleteListFormat();
}

/// The page, when made, keeps the style a change concerned selected.
static void KeepStyleSelected(model::TDoc& doc, int32_t style)
{
    // The document has already been changed by the time this runs, so a missing panel costs only
    // the selection, not the change itself.
    if (styles::TStylePanel* panel = styles::ShownStylePanel())
        panel->KeepSelected(doc, style);
}

bool NewStyle(model::TDoc& doc, dialogs::TFormatDialogHost& host, dialogs::TStyleHotKeyHolders* holders)
{
    // Filled in by the dialog code and read only after it reports success; -1 stands for no style
    // until then.
    int32_t style = -1;
    if (!dialogs::NewStyleInDocument(doc, host, holders, &style))
        return false;
    KeepStyleSelected(doc, style);
    return true;
}

bool EditStyle(model::TDoc& doc, int32_t style, dialogs::TFormatDialogHost& host,
               dialogs::TStyleHotKeyHolders* holders)
{
    // The lookup comes first, so the dialog is not opened for a number the document does not have.
    // False therefore means either an unknown style or an edit that was not made.
    if (!doc.Styles().Find(style) || !dialogs::EditStyleInDocument(doc, style, host, holders))
        return false;
    KeepStyleSelected(doc, style);
    return true;
}

void RedefineStyleFromSelection(model::TDoc& doc, int32_t style)
{
    // There is no result to return, so an unknown style is passed over silently.
    if (!doc.Styles().Find(style))
        return;
    editing::actions::RedefineStyleFromSelection(doc, style);
    KeepStyleSelected(doc, style);
}

bool DeleteStyle(model::TDoc& doc, int32_t style, dialogs::TStyleAsker& asker)
{
    // As in EditStyle, the style must exist before the asker can be involved.
    if (!doc.Styles().Find(style) || !dialogs::DeleteStyleInDocument(doc, style, asker))
        return false;
    KeepStyleSelected(doc, style);
    return true;
}

void ApplyStyle()
{
    if (styles::TStylePanel* panel = styles::ShownStylePanel())
        panel->ApplySelected();
}

void SelectStyleParagraphs()
{
    if (styles::TStylePanel* panel = styles::ShownStylePanel())
        panel->SelectParagraphs();
}

// Gives the selected style only while the Styles page is the current page of a visible board, and
// -1 otherwise. This keeps a selection on a page out of view from steering a command.
int32_t StylePageSelection()
{
    styles::TStylePanel* panel = styles::ShownStylePanel();
    if (!panel)
        return -1;
    // Either board may be missing. If the first shows another page and the second shows Styles,
    // the second one decides.
    for (board::TControlBoard* board : {GetControlBoard(), GetSecondControlBoard()})
        if (board && board->Visible() &&
            board->CurrentPage() == platform::BoardPageIndex(platform::TBoardPageId::Styles))
            return panel->SelectedStyle();
    return -1;
}

bool ListPageCommandAllowed(platform::TCommandId id)
{
    lists::TListManager* manager = lists::ShownListManager();
    if (!manager || !manager->Document())
        return false;
    // A new format is made from the document's selection, so it needs no list selected; any other
    // id does. The id is not checked to be a list command, which is left to the caller.
    return id == platform::TCommandId::NewListFormatForSelection || manager->SelectedList() != nullptr;
}

bool StylePageCommandAllowed(platform::TCommandId id)
{
    using C = platform::TCommandId;
    styles::TStylePanel* panel = styles::ShownStylePanel();
    const int32_t selected = StylePageSelection();
    model::TDoc* doc = panel ? panel->Document() : nullptr;
    // A missing panel or document ends here, and so does a selection that is not among the
    // document's styles. At is used below only after Find has succeeded.
    if (!doc || !doc->Styles().Find(selected))
        return false;
    TStylePageFacts facts;
    facts.HasDocument = true;
    facts.Selected = selected;
    // The style with BuiltInId 0 is the one treated as Normal.
    facts.SelectedIsNormal = doc->Styles().At(selected).BuiltInId == 0;
    // The ranges are gathered only for the command that needs them. The field then says whether
    // there are any, not how many: three ranges still give 1. For other commands it keeps its
    // initial value.
    if (id == C::SelectStyleParagraphs)
        facts.SelectedParagraphs = StyleParagraphRanges(*doc, selected).empty() ? 0 : 1;
    // Translates application command ids into the page's own commands. An id without a case here
    // stays disabled, so a new style command needs one.
    switch (id) {
    case C::EditStyle:
        return StylePageCommandEnabled(TStylePageCommand::Edit, facts);
    case C::RedefineStyleFromSelection:
        return StylePageCommandEnabled(TStylePageCommand::Redefine, facts);
    case C::DeleteStyle:
        return StylePageCommandEnabled(TStylePageCommand::Delete, facts);
    case C::ApplyStyle:
        return StylePageCommandEnabled(TStylePageCommand::Apply, facts);
    case C::SelectStyleParagraphs:
        return StylePageCommandEnabled(TStylePageCommand::SelectParagraphs, facts);
    default:
        return false;
    }
}

void ImportStyles()
{
    model::TDoc* doc = board::ActiveBoardDocument();
    if (!doc)
        return;
    int32_t style = -1;
    // DeleteStyle gets its asker from the caller; here questions go to the message box asker.
    dialogs::ImportStylesInDocument(*doc, style, dialogs::MessageBoxStyleAsker());
}

void SectionProperties()
{
    // Before the boards are first shown there is no document to mark: the page then highlights the
    // caret's section by itself.
    if (model::TDoc* doc = board::ActiveBoardDocument()) {
        // The section is looked up by paragraph number, so the ranges are brought up to date
        // first; old ranges could name the wrong section after an edit.
        doc->Sections().UpdateSectionRanges();
        // If no section is found the highlight is left out, but the page is still shown.
        if (model::TSection* section = doc->Sections().SectionOfParagraph(doc->Select().Caret.Paragraph))
            board::HighlightSection(*doc, section->Number);
    }
    ShowBoardPage(platform::TBoardPageId::Sections);
}

void GoToSection()
{
    // The focus moves only if there was a section to go to; SelectSectionInDocument below moves it
    // in any case.
    if (model::TDoc* doc = board::ActiveBoardDocument(); doc && board::GoToCurrentSection(*doc))
        board::FocusBoardDocument();
}

void SelectSectionInDocument()
{
    if (model::TDoc* doc = board::ActiveBoardDocument()) {
        board::SelectCurrentSection(*doc);
        board::FocusBoardDocument();
    }
}

void NewFormatTemplate()
{
    palette::AddPaletteTemplate();
    board::FocusBoardDocument();
}

// Like the other template commands down to ResetFormatPalette, this drops the result of the
// palette call and, unlike NewFormatTemplate, does not itself hand the focus back.
void FormatTemplateFont()
{
    (void)palette::EditPaletteTemplateFont();
}

void FormatTemplateParagraph()
{
    (void)palette::EditPaletteTemplateParagraph();
}

void FormatTemplateName()
{
    (void)palette::RenamePaletteTemplate();
}

void FormatTemplateHotKey(dialogs::TStyleHotKeyHolders* holders)
{
    (void)palette::EditPaletteTemplateHotKey(holders);
}

void DeleteFormatTemplate()
{
    (void)palette::DeletePaletteTemplate();
}

void ResetFormatPalette()
{
    (void)palette::RestoreDefaultPalette();
}

void PainterFromTemplate()
{
    TPalettePainter* painter = PalettePainter();
    const int32_t index = palette::SelectedPaletteTemplate();
    if (!painter || index < 0)
        return;
    // The command is a toggle: with the painter already active it returns to the normal mouse mode
    // and loads nothing, even if another template is selected by now.
    if (painter->PainterActive()) {
        board::RunBoardCommand(platform::TCommandId::MouseNormal);
        palette::PaletteChanged();
        return;
    }
    palette::TPaletteTemplates& templates = palette::PaletteTemplates();
    // The palette is told of the change only after the painter is loaded, so it sees the new
    // state.
    painter->LoadPainter(templates.Template(index).CharFormat, templates.PainterParFormat(index));
    palette::PaletteChanged();
    painter->FocusDocument();
}

void ApplyFormatTemplate()
{
    TPalettePainter* painter = PalettePainter();
    // Works without a painter too, falling back to the active board document. A painter that has
    // no document of its own does not lead to that fallback, and the command then does nothing.
    model::TDoc* doc = painter ? painter->ActiveDocument() : board::ActiveBoardDocument();
    const int32_t index = palette::SelectedPaletteTemplate();
    if (!doc || index < 0)
        return;
    palette::ApplyPaletteTemplate(*doc, index);
    if (painter)
        painter->FocusDocument();
}

bool FormatPaletteHasTemplates()
{
    return palette::PaletteTemplates().Count() > 0;
}

bool FormatPaletteCustomised()
{
    return palette::PaletteTemplates().Customised();
}

void CompareFormats()
{
    model::TDoc* doc = board::ActiveBoardDocument();
    if (!doc)
        return;
    // The comparison is started before the page is shown, so the page opens with it already set
    // up.
    board::StartFormatComparison(*doc);
    ShowBoardPage(platform::TBoardPageId::RevealFormatting);
}

void OutlineExpandAll()
{
    if (lists::TDocMapItems* list = board::ShownHeadingList()) {
        for (size_t i = 0; i < list->Items.size(); ++i)
            list->SetCollapsed(int32_t(i), false);
        // One notice after the loop covers all the items.
        board::HeadingMarksChanged();
    }
}

void OutlineCollapseAll()
{
    if (lists::TDocMapItems* list = board::ShownHeadingList()) {
        for (size_t i = 0; i < list->Items.size(); ++i) {
            list->SetCollapsed(int32_t(i), true);
            // The selection is cleared as well, so no heading hidden by the collapse stays
            // selected for a later outline command.
            list->SetSelected(int32_t(i), false);
        }
        board::HeadingMarksChanged();
    }
}

void OutlineDeleteHeadings()
{
    if (lists::TDocMapItems* list = board::ShownHeadingList())
        lists::DeleteHeadings(*list->Doc, *list, false, std::clamp(platform::ViewOptions().DocMapLvls, 0, 8));
}

void OutlineDeleteHeadingsAndBody()
{
    if (lists::TDocMapItems* list = board::ShownHeadingList())
        lists::DeleteHeadings(*list->Doc, *list, true, std::clamp(platform::ViewOptions().DocMapLvls, 0, 8));
}

void OutlineHeadingsToBody()
{
    // No level filter is passed here, unlike in the delete, select and shift commands.
    if (lists::TDocMapItems* list = board::ShownHeadingList())
        lists::HeadingsToBodyText(*list->Doc, *list);
}

void OutlineSelectHeadings()
{
    if (lists::TDocMapItems* list = board::ShownHeadingList())
        lists::SelectHeadings(*list->Doc, *list, false, std::clamp(platform::ViewOptions().DocMapLvls, 0, 8));
}

void OutlineSelectHeadingsAndBody()
{
    if (lists::TDocMapItems* list = board::ShownHeadingList())
        lists::SelectHeadings(*list->Doc, *list, true, std::clamp(platform::ViewOptions().DocMapLvls, 0, 8));
}

void OutlinePromote()
{
    // A step of -1 promotes and +1 demotes, since a higher heading has a lower level number.
    if (lists::TDocMapItems* list = board::ShownHeadingList())
        lists::ShiftHeadingLevels(*list->Doc, *list, -1,
                                  std::clamp(platform::ViewOptions().DocMapLvls, 0, 8));
}

void OutlineDemote()
{
    if (lists::TDocMapItems* list = board::ShownHeadingList())
        lists::ShiftHeadingLevels(*list->Doc, *list, 1, std::clamp(platform::ViewOptions().DocMapLvls, 0, 8));
}

void OutlineCopy()
{
    lists::TDocMapItems* list = board::ShownHeadingList();
    const int32_t filter = std::clamp(platform::ViewOptions().DocMapLvls, 0, 8);
    // Without a heading list the NoHeadings text is copied instead, so the command replaces the
    // clipboard's content either way.
    const std::u16string text = list ? list->OutlineText(filter) : std::u16string(lists::NoHeadings);
    // The text is converted because the item's type declares UTF-8.
    host::WriteSystemClipboard({host::TClipboardItem{"text/plain;charset=utf-8", host::Utf16ToUtf8(text)}});
}

} // namespace panels
