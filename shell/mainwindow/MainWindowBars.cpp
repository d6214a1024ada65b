// The main window's bars after the view options and full screen.

#include "shell/mainwindow/MainWindowBars.h"

#include "editing/EditingState.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Sections.h"
#include "layout/SplitView.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"

#include <algorithm>

namespace shell {

namespace {

/// The menu bar is taken off the window and put back only when that changes: putting it back
/// builds the window's menu bar again.
void ShowMenu(TMainForm& main, bool shown)
{
    platform::TMainMenu* menu = main.Menu();
    if (!menu || !main.HasWindow())
        return;
    const bool attached = menu->WindowHandle() != host::NullHwnd;
    if (shown && !attached)
        menu->AttachTo(main.Handle());
    else if (!shown && attached)
        menu->AttachTo(host::NullHwnd);
}

/// The caret's paragraph (the selection start's with a selection) is at a bullet level (kind 0) or
/// a numbered level (kind 1) of a list.
bool CaretListLevelIs(const model::TDoc& doc, int kind)
{
    const int32_t paragraph = doc.Select().SelectionStartOrCaret().Paragraph;
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return false;
    const model::TParFormat& format = doc.Paragraph(paragraph)->Format();
    const model::TListHandle handle = model::ListOf(format);
    const model::TAutoList* list =
        handle == model::TListHandle::None ? nullptr : model::TAutoList::FromHandle(handle);
    const int level = format.ListLevel;
    if (!list || level < 0 || level >= list->LevelsInUse())
        return false;
    return kind == 0 ? list->IsBulletLevel(level) : list->IsNumberLevel(level);
}

/// The hyperlink history holds an entry whose link still exists: back (at or before the current
/// entry) or forward (after it).
bool LinkHistoryCanMove(model::TDoc& doc)
{
    const editing::TFieldLists& lists = editing::State(doc).FieldLists;
    for (uint32_t handle : lists.HyperlinkHistory) {
        const model::TField* link = model::TField::FromHandle(model::TFieldHandle(handle));
        if (link && link->Owner() == &doc)
            return true;
    }
    return false;
}

/// The section-break button acts: no picture is selected and the caret's paragraph ends a section.
bool CaretEndsSection(model::TDoc& doc)
{
    const int32_t paragraph = doc.Select().Caret.Paragraph;
    if (!doc.Select().SelectedShapes().empty() || paragraph < 0 || paragraph >= doc.ParagraphCount())
        return false;
    return doc.Paragraph(paragraph)->GetEndedSection() != nullptr;
}

/// What the command target holds and shows, as the contextual bars read it.
TBarContext BarContextOfTarget()
{
    TBarContext context;
    const TDocDispatcher* dispatcher = GetDocDispatcher();
    context.Project = dispatcher && dispatcher->Project();
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return context;
    context.LinkHistory = LinkHistoryCanMove(*doc);
    editing::CollectSelectionObjects(*doc);
    const editing::TFieldLists& objects = editing::State(*doc).FieldLists;
    context.Hyperlinks = !objects.Hyperlinks.empty();
    context.Contents = !objects.TocFields.empty();
    context.Index = !objects.IndexFields.empty();
    context.Footnotes = !objects.Footnotes.empty();
    context.Endnotes = !objects.Endnotes.empty();
    context.DropCaps = !objects.DropCaps.empty();
    context.HeaderFooter = editing::IsEditingHeaderFooter(*doc);
    context.BulletList = CaretListLevelIs(*doc, 0);
    context.NumberedList = CaretListLevelIs(*doc, 1);
    context.SideBySide = dispatcher && dispatcher->IsSideBySide();
    context.Table = doc->Select().IsSelectionInTable();
    context.Pictures = !doc->Select().SelectedShapes().empty() || SelectionHoldsInlineObjects(*doc, false);
    context.HorizontalLines = SelectionHoldsInlineObjects(*doc, true);
    context.SectionBreak = CaretEndsSection(*doc);
    context.Spotlight = doc->View().IsSpotlightActive();
    context.Split = layout::IsSplitOn(*doc);
    context.PrintPreview = doc->View().IsPrintPreview();
    return context;
}

/// The contextual bars of the command target; none while the bars are customised.
uint32_t ContextualBarsNow()
{
    return GetCommandManager().IsCustomizing() ? 0 : ContextualBarsFor(BarContextOfTarget());
}

void PlaceBand(TMainForm& main, TCommandBarBand& band, const TMainWindowBars& wanted, uint32_t contextual)
{
    const uint8_t position = band.Floating()                     ? band.FloatingPosition()
                             : !band.AtSide()                    ? 0
                             : band.Align() == platform::alRight ? 2
                                                                 : 1;
    if (position == wanted.BandPosition && band.FilledStyle() == wanted.BandStyle &&
        band.Floating() == wanted.BandFloating)
        return;
    // Each style brings back the user's own settings of that style.
    const TToolbarSettings& settings = GetToolbarManager().Settings(wanted.BandStyle);
    const uint32_t visible = BandVisibleMask(settings, contextual, GetCommandManager().IsCustomizing());
    band.SetFloating(false, 0);
    if (wanted.BandPosition == platform::BandPosition::Top) {
        band.SetAlign(platform::alTop);
        band.Fill(settings, visible, main.ClientWidth());
    } else {
        band.SetAlign(wanted.BandPosition == platform::BandPosition::Left ? platform::alLeft
                                                                          : platform::alRight);
        band.FillSide(settings, visible);
    }
}

} // namespace

bool FullScreenAllows(uint8_t element)
{
    return !GetCommandManager().IsFullScreen() || (platform::ViewOptions().FSGui & element) != 0;
}

TMainWindowBars WantedMainWindowBars()
{
    const platform::TViewOptions& view = platform::ViewOptions();
    const bool customizing = GetCommandManager().IsCustomizing();
    TMainWindowBars bars;
    bars.Menu = FullScreenAllows(platform::FullScreenKeeps::Menu);
    bars.Band =
        customizing || (view.Toolbars[0] == 1 && FullScreenAllows(platform::FullScreenKeeps::Toolbars));
    // Bars hidden automatically, and shown bars in a full screen that hides them, float and come when
    // the pointer reaches their edge, or through a command that needs them.
    bars.BandFloating =
        !customizing && (view.Toolbars[0] == 2 ||
                         (view.Toolbars[0] == 1 && !FullScreenAllows(platform::FullScreenKeeps::Toolbars)));
    bars.BandStyle = view.Toolbars[1] == 1 ? TToolbarStyle::Classic : TToolbarStyle::Banded;
    bars.BandPosition =
        uint8_t(std::min<int>(platform::GetToolbarPosition(view), platform::BandPosition::Right));
    bars.StatusBar = !customizing && platform::GetOptionsHolder().LiveViewState().StatusBar != 0 &&
                     FullScreenAllows(platform::FullScreenKeeps::StatusBar);
    return bars;
}

void ApplyMainWindowBars(TMainForm& main)
{
    const TMainWindowBars wanted = WantedMainWindowBars();
    ShowMenu(main, wanted.Menu);
    if (TCommandBarBand* band = main.Band()) {
        const uint32_t contextual = ContextualBarsNow();
        PlaceBand(main, *band, wanted, contextual);
        // Each refresh shows the bars of what the selection holds and hides those whose context
        // went.
        ShowContextualBars(*band, contextual, GetCommandManager().IsCustomizing());
        band->SetFloating(wanted.BandFloating, wanted.BandPosition);
        // A floating band shows and hides itself.
        if (!wanted.BandFloating && band->Visible() != wanted.Band)
            band->SetVisible(wanted.Band);
    }
    if (TStatusBar* status = main.StatusBar(); status && status->Visible() != wanted.StatusBar)
        status->SetVisible(wanted.StatusBar);
}

} // namespace shell
