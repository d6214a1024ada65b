// The header and footer commands used while a header or footer is edited: the document text
// shown or hidden, linking to the previous section's, switching between header and footer, and
// going to the previous or next header or footer.

#include "shell/commands/CommandsInternal.h"

#include "editing/LayoutView.h"
#include "editing/sections/Sections.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"
#include "shell/UiRefresh.h"

namespace shell {

namespace {

layout::TPage* LaidOutPage(model::TDoc& doc, int32_t index)
{
    layout::TDocLayout* state = layout::FindDocLayout(doc);
    return state && index >= 0 && index < state->PageCount() ? state->Page(index) : nullptr;
}

/// The edited container is the header of its page (else it is taken for a footer).
bool EditingHeader(model::TDoc& doc)
{
    const layout::TPage* page = LaidOutPage(doc, editing::EditedContainerPage(doc));
    return page && page->HeaderField && page->HeaderField == editing::EditedContainer(doc);
}

/// SwitchHeaderFooter: the footer of the edited page when its header is edited, else its header.
void SwitchHeaderFooter(model::TDoc& doc)
{
    const int32_t index = editing::EditedContainerPage(doc);
    const layout::TPage* page = LaidOutPage(doc, index);
    if (!page)
        return;
    model::TField* other = EditingHeader(doc) ? page->FooterField : page->HeaderField;
    if (other)
        editing::EnterHeaderFooter(doc, other, index);
}

/// PreviousHeaderFooter and NextHeaderFooter: the nearest page before (after) the edited one whose header
/// (footer) is another container than the edited one or belongs to another section; the next one paginates
/// further as it goes.
void GoToNeighbourHeaderFooter(model::TDoc& doc, bool forward)
{
    model::TField* edited = editing::EditedContainer(doc);
    const int32_t from = editing::EditedContainerPage(doc);
    const layout::TPage* editedPage = LaidOutPage(doc, from);
    if (!edited || !editedPage)
        return;
    const bool header = EditingHeader(doc);
    const model::TSection* editedSection = editedPage->Section;
    for (int32_t index = from + (forward ? 1 : -1); index >= 0; index += forward ? 1 : -1) {
        layout::TDocLayout* state = layout::FindDocLayout(doc);
        if (!state)
            return;
        if (forward && index >= state->PageCount()) {
            if (doc.GetStateFlag(model::TStateFlag::FullyPaginated))
                return;
            layout::Paginate(doc, state->PageCount(), index);
            if (index >= state->PageCount())
                return;
        }
        const layout::TPage* page = state->Page(index);
        model::TField* container = header ? page->HeaderField : page->FooterField;
        if (container && (container != edited || page->Section != editedSection)) {
            editing::EnterHeaderFooter(doc, container, index);
            return;
        }
    }
}

} // namespace

// Each header and footer tool works on the target and brings the interface up to date.

void RunToggleDocumentText(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        doc.SetStateFlag(model::TStateFlag::TextHiddenForHeaderFooter,
                         !doc.GetStateFlag(model::TStateFlag::TextHiddenForHeaderFooter));
        editing::PaintView(doc, model::TDocRange{});
    });
}

void RunSameAsPrevious(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        if (!editing::IsEditingHeaderFooter(doc))
            return;
        if (editing::IsSameAsPrevious(doc) ||
            platform::AskConfirmation("Voulez-vous supprimer cet en-tête ou pied de page et utiliser en "
                                      "remplacement celui de la section précédente ?",
                                      platform::TMessageKind::Confirmation, 15) == platform::ModalResult::Yes)
            editing::ToggleSameAsPrevious(doc);
    });
}

void RunSwitchHeaderFooter(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        if (editing::IsEditingHeaderFooter(doc))
            SwitchHeaderFooter(doc);
    });
}

void RunPreviousHeaderFooter(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        if (editing::IsEditingHeaderFooter(doc))
            GoToNeighbourHeaderFooter(doc, false);
    });
}

void RunNextHeaderFooter(TCommandManager& manager)
{
    RunOnTarget(manager, [](TCommandManager&, model::TDoc& doc) {
        if (editing::IsEditingHeaderFooter(doc))
            GoToNeighbourHeaderFooter(doc, true);
    });
}

} // namespace shell
