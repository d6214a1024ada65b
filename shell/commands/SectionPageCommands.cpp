// The operations of the sections page on its highlighted section: merging it with a neighbour
// (MergeSectionWithPrevious, MergeSectionWithNext) and deleting it (DeleteSection).

#include "shell/commands/CommandsInternal.h"

#include "docwindow/TDocForm.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/Insertion.h"
#include "editing/sections/Sections.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "panels/board/ControlBoards.h"
#include "shell/sound/SoundManager.h"

namespace shell {

namespace {

/// The section at a place of the document's order (the page lists them so); nullptr when none.
model::TSection* SectionNumbered(model::TDoc& doc, int32_t number)
{
    doc.UpdateSectionRanges();
    for (int32_t i = 0; i < doc.SectionCount(); ++i)
        if (doc.Section(i)->Number == number)
            return doc.Section(i);
    return nullptr;
}

/// The highlighted section goes with its text. The last one cannot lose its break: the section
/// before it is merged into it with its own format, and then the text after goes.
void DeleteSection(model::TDoc& doc, model::TSection& section)
{
    const int32_t first = section.FirstParagraph;
    const int32_t last = section.LastParagraph;
    model::TSection* previous = section.Number > 0 ? SectionNumbered(doc, section.Number - 1) : nullptr;
    const bool isLast = section.Number == doc.SectionCount() - 1;
    constexpr editing::TDeleteFlags Flags =
        editing::DeleteFlag::DeleteKey | editing::DeleteFlag::NoSectionTransfer;
    if (!isLast || !previous) {
        model::TDocRange range;
        model::MakeRange(first, 0, last, doc.ParagraphLength(last), range);
        editing::actions::DeleteRange(doc, range, Flags);
        return;
    }
    const int32_t count = doc.SectionCount();
    editing::actions::AssignSectionFormat(doc, section, *previous);
    doc.UpdateSectionRanges();
    if (doc.SectionCount() != count - 1)
        return;
    // The merged section starts where the deleted one did; its paragraphs from there go.
    const int32_t end = section.LastParagraph;
    editing::TChainedAction chained(doc, model::TOperationKind::DeleteText);
    model::TDocRange range;
    model::MakeRange(first, 0, end, doc.ParagraphLength(end), range);
    editing::actions::DeleteRange(doc, range, Flags);
}

} // namespace

bool ExecuteSectionPageCommand(model::TDoc& doc, int32_t id)
{
    if (id != TCommandId::MergeSectionWithPrevious && id != TCommandId::MergeSectionWithNext &&
        id != TCommandId::DeleteSection)
        return false;
    model::TSection* section = SectionNumbered(doc, panels::SelectedSection());
    if (!section)
        return true;
    if (editing::IsEditingHeaderFooter(doc))
        editing::SwitchHeaderFooterMode(doc, nullptr, 0);
    doc.UpdateSectionRanges();
    if (id == TCommandId::DeleteSection) {
        if (doc.SectionCount() < 2)
            return true;
        DeleteSection(doc, *section);
        PlaySoundEvent(TSoundId::DeleteItem);
        if (docwindow::TDocForm* form = docwindow::DocFormOf(doc); form && form->HasWindow())
            form->SetFocus();
        return true;
    }
    // The highlighted section takes the format of the one before (MergeSectionWithPrevious) or after
    // (MergeSectionWithNext) and the break between them goes.
    if (model::TSection* source =
            SectionNumbered(doc, section->Number + (id == TCommandId::MergeSectionWithPrevious ? -1 : 1)))
        editing::actions::AssignSectionFormat(doc, *section, *source);
    return true;
}

} // namespace shell
