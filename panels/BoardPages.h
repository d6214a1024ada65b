#pragma once

// The operations of the control board's pages that commands run, each on the page's highlighted
// item and the active document. Until a page is built, each says so by name.

#include "platform/CommandIds.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace model {
class TDoc;
}
namespace dialogs {
class TFormatDialogHost;
class TStyleAsker;
class TStyleHotKeyHolders;
} // namespace dialogs

namespace panels {

/// The bookmarks, inserts, index marks and protected fragments pages.
void ShowBookmark();
void RenameBookmark();
void DeleteBookmark();
void LinkSelectionToBookmark();
void TableLibrary();
void EditIndexEntry();
void DeleteIndexEntry();
void GoToIndexEntry();
void RemoveProtectedFragment();
void DeleteProtectedFragments();
void CopyProtectedFragments();
void SelectProtectedFragments();

/// The inserts page: the selected insert (the option "RecentClip"), another one selected, and the
/// collections changed on disk (the page scans them again at its next refresh).
std::u16string SelectedInsert();
void SelectInsert(std::u16string_view path);
void InsertsChanged();

/// The lists page.
void SelectListInDocument();
void IncludeSelectionInList();
void NewListFormatForSelection();
void ApplyListFormat();
void EditListFormat();
void DeleteListFormat();

/// The styles page. The changes to a document's styles are each one step that can be undone; the
/// style they concern (the new one, the edited one, the one selected after a deletion) then stays
/// selected on the page. True when the document changed.
bool NewStyle(model::TDoc& doc, dialogs::TFormatDialogHost& host, dialogs::TStyleHotKeyHolders* holders);
bool EditStyle(model::TDoc& doc, int32_t style, dialogs::TFormatDialogHost& host,
               dialogs::TStyleHotKeyHolders* holders);
/// The style takes the formats of the document's selection.
void RedefineStyleFromSelection(model::TDoc& doc, int32_t style);
/// With its dependents when the user says so; "Normal" stays.
bool DeleteStyle(model::TDoc& doc, int32_t style, dialogs::TStyleAsker& asker);
void ApplyStyle();
void SelectStyleParagraphs();
void ImportStyles();
/// The style the styles page has selected while a board shows it; -1 otherwise (the commands then
/// act on the caret's style).
int32_t StylePageSelection();
/// Whether a command of the styles page that acts on its selected style can run: the page shows, a
/// style is selected, "Supprimer le style" not on "Normal", the paragraphs of a style only when some
/// paragraph has it.
bool StylePageCommandAllowed(platform::TCommandId id);
/// The list manager's commands: the page is made, and all but "new list format" need a selected list.
bool ListPageCommandAllowed(platform::TCommandId id);

/// The sections page.
void SectionProperties();
void GoToSection();
void SelectSectionInDocument();

/// The format palette page and the format comparison.
void NewFormatTemplate();
void FormatTemplateFont();
void FormatTemplateParagraph();
void FormatTemplateName();
/// The shortcut dialog on the selected template; the keys others hold come through `holders`.
void FormatTemplateHotKey(dialogs::TStyleHotKeyHolders* holders);
void DeleteFormatTemplate();
void ResetFormatPalette();
void PainterFromTemplate();
void ApplyFormatTemplate();
void CompareFormats();
/// What the palette's commands need: templates to act on, a palette that is not the default.
bool FormatPaletteHasTemplates();
bool FormatPaletteCustomised();

/// The document map.
void OutlineExpandAll();
void OutlineCollapseAll();
void OutlineDeleteHeadings();
void OutlineDeleteHeadingsAndBody();
void OutlineHeadingsToBody();
void OutlineSelectHeadings();
void OutlineSelectHeadingsAndBody();
void OutlinePromote();
void OutlineDemote();
void OutlineCopy();

} // namespace panels
