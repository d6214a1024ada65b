// The one place the window runs edit actions.

#include "docwindow/input/EditCalls.h"

#include "editing/EditActions.h"
#include "editing/Tables.h"
#include "editing/Undo.h"
#include "model/TDoc.h"
#include "model/TShape.h"

#include <string>

namespace docwindow::edits {

using editing::TEditAction;
using model::TDoc;

// An action ran and left a step: the document's last step changed.
static bool Ran(TDoc& doc, int32_t before)
{
    return editing::LastOperationId(doc) != before;
}

// Runs an action, chained to the step before it while a chain is active.
static thread_local int g_chainDepth = 0;

static int32_t Perform(TDoc& doc, TEditAction code, void* target = nullptr, void* mode = nullptr,
                       void* value = nullptr, void* range = nullptr)
{
    if (g_chainDepth > 0)
        return editing::PerformChainedEditAction(doc, model::TOperationKind::Typing, code, target, nullptr,
                                                 mode, value, range);
    return editing::PerformEditAction(doc, code, target, nullptr, mode, value, range);
}

bool InsertTyped(TDoc& doc, std::u16string_view text)
{
    const int32_t before = editing::LastOperationId(doc);
    std::u16string run(text);
    Perform(doc, TEditAction::InsertRunAtCaret, &run);
    return Ran(doc, before);
}

bool OvertypeMultiSelection(TDoc& doc)
{
    const int32_t before = editing::LastOperationId(doc);
    editing::SetKindOverride(doc, model::TOperationKind::Typing);
    Perform(doc, TEditAction::OvertypeMultiSelection);
    return Ran(doc, before);
}

bool DeleteFields(TDoc& doc, const std::vector<model::TField*>& fields)
{
    const int32_t before = editing::LastOperationId(doc);
    std::vector<model::TField*> list = fields;
    Perform(doc, TEditAction::DeleteListedFields, &list);
    return Ran(doc, before);
}

bool InsertFieldObject(TDoc& doc, model::TField& field)
{
    const int32_t before = editing::LastOperationId(doc);
    Perform(doc, TEditAction::InsertFieldObject, &field);
    return Ran(doc, before);
}

bool ReplaceRange(TDoc& doc, const model::TDocRange& range, std::u16string_view text)
{
    const int32_t before = editing::LastOperationId(doc);
    doc.SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph, range.End.Offset, 1);
    std::u16string run(text);
    Perform(doc, TEditAction::InsertRunAtCaret, &run);
    return Ran(doc, before);
}

bool RemoveListFromParagraph(TDoc& doc)
{
    const int32_t before = editing::LastOperationId(doc);
    Perform(doc, TEditAction::RemoveListFromParagraphs);
    return Ran(doc, before);
}

bool TableTab(TDoc& doc, bool backward)
{
    const int32_t before = editing::LastOperationId(doc);
    int32_t paragraph = doc.Caret.Paragraph;
    uint8_t mode = backward ? 1 : 0;
    Perform(doc, TEditAction::TableTab, &paragraph, &mode);
    return Ran(doc, before);
}

bool FormatShapes(TDoc& doc, const std::vector<model::TShape*>& shapes,
                  const std::vector<model::TShapeProps>& properties)
{
    const int32_t before = editing::LastOperationId(doc);
    std::vector<model::TShape*> list = shapes;
    std::vector<model::TShapeProps> values = properties;
    uint8_t mode = 0;
    Perform(doc, TEditAction::FormatShape, &list, &mode, &values);
    return Ran(doc, before);
}

bool FastNavigationMark(TDoc& doc, int32_t slot)
{
    const int32_t before = editing::LastOperationId(doc);
    editing::SetKindOverride(doc, model::TOperationKind::QuickNavigation);
    Perform(doc, TEditAction::FastNavigationMark, &slot);
    return Ran(doc, before);
}

bool InsertRowBelowCaret(TDoc& doc)
{
    const int32_t before = editing::LastOperationId(doc);
    Perform(doc, TEditAction::InsertRowsBelow);
    return Ran(doc, before);
}

void SetPendingKind(TDoc& doc, model::TOperationKind kind)
{
    editing::SetKindOverride(doc, kind);
}

TChain::TChain(TDoc& doc, bool active) : m_doc(doc), m_active(active)
{
    if (m_active)
        ++g_chainDepth;
}

TChain::~TChain()
{
    if (m_active)
        --g_chainDepth;
}

void MarkLastStep(TDoc& doc, uint8_t flags)
{
    if (editing::TOperation* last = editing::OperationAt(doc, doc.UndoIndex))
        last->Flags |= flags;
}

int32_t LastStepId(TDoc& doc)
{
    return editing::LastOperationId(doc);
}

} // namespace docwindow::edits
