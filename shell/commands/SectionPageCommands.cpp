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
    doc.Sections().UpdateSectionRanges();
    for (int32_t i = 0; i < doc.Sections().Count(); ++i)
        if (doc.Sections().At(i)->Number == number)
            return doc.Sections().At(i);
    return nullptr;
}

/// The highlighted section goes with its text. The last one cannot lose its break: the section
/// before it is merged into it with its own format, and then the text after goes.
void DeleteSection(model::TDoc& doc, model::TSection& section)
{
    const int32_t first = section.FirstParagraph;
    const int32_t last = section.LastParagraph;
    model::TSection* previous = section.Number > 0 ? SectionNumbered(doc, section.Number - 1) : nullptr;
    const bool isLast = section.Number == doc.Sections().Count() - 1;
    constexpr editing::TDeleteFlags Flags =
        editing::DeleteFlag::DeleteKey | editing::DeleteFlag::NoSectionTransfer;
    if (!isLast || !previous) {
        model::TDocRange range;
        model::MakeRange(first, 0, last, doc.ParagraphLength(last), range);
        editing::actions::DeleteRange(doc, range, Flags);
        return;
    }
    const int32_t count = doc.Sections().Count();
    editing::actions::AssignSectionFormat(doc, section, *previous);
    doc.Sections().UpdateSectionRanges();
    if (doc.Sections().Count() != count - 1)
        return;
    // The merged section starts where the deleted one did; its paragraphs from there go.
    const int32_t end = section.LastParagraph;
    editing::TChainedAction chained(doc, model::TOperationKind::DeleteText);
    model::TDocRange range;
    model::MakeRange(first, 0, end, doc.ParagraphLength(end), range);
    editing::actions::DeleteRange(doc, range, Flags);
}

} // namespace

/// The section highlighted on the sections page, the document's header or footer left first;
/// nullptr when none is.
static model::TSection* HighlightedSection(model::TDoc& doc)
{
    model::TSection* section = SectionNumbered(doc, panels::SelectedSection());
    if (!section)
        return nullptr;
    if (editing::IsEditingHeaderFooter(doc))
        editing::SwitchHeaderFooterMode(doc, nullptr, 0);
    doc.Sections().UpdateSectionRanges();
    return section;
}

void DeleteHighlightedSection(model::TDoc& doc)
{
    model::TSection* section = HighlightedSection(doc);
    if (!section || doc.Sections().Count() < 2)
        return;
    DeleteSection(doc, *section);
    PlaySoundEvent(TSoundId::DeleteItem);
    if (docwindow::TDocForm* form = docwindow::DocFormOf(doc); form && form->HasWindow())
        form->SetFocus();
}

void MergeHighlightedSection(model::TDoc& doc, int32_t step)
{
    // The highlighted section takes the format of the one before (-1) or after (1) and the break
    // between them goes.
    if (model::TSection* section = HighlightedSection(doc))
        if (model::TSection* source = SectionNumbered(doc, section->Number + step))
            editing::actions::AssignSectionFormat(doc, *section, *source);
}

} // namespace shell
