// The one place the window runs edit actions.

#include "docwindow/input/EditCalls.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/Undo.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TShape.h"

#include <optional>
#include <string>

namespace docwindow::edits {

using model::TDoc;

// An action ran and left a step: the document's last step changed.
static bool Ran(TDoc& doc, int32_t before)
{
    // Compares step ids, so an action that ran but committed nothing reports false.
    return editing::LastOperationId(doc) != before;
}

// Actions run while a TChain is active are chained to the step before them.
static thread_local int g_chainDepth = 0;

/// Runs one action, chained when a chain is active; true when it left a step.
template <typename TAction> static bool Run(TDoc& doc, TAction action)
{
    // The id is read before the action, and the chained scope is closed before the ids are
    // compared, so anything it does on closing is already counted. The scope exists only while
    // g_chainDepth is above zero.
    const int32_t before = editing::LastOperationId(doc);
    std::optional<editing::TChainedAction> chained;
    if (g_chainDepth > 0)
        chained.emplace(doc, model::TOperationKind::Typing);
    action();
    chained.reset();
    return Ran(doc, before);
}

bool InsertTyped(TDoc& doc, std::u16string_view text)
{
    return Run(doc, [&] { editing::actions::TypeText(doc, text); });
}

bool OvertypeMultiSelection(TDoc& doc)
{
    // The kind is set before Run because it applies to the next action; set afterwards, it would
    // miss this step.
    editing::SetKindOverride(doc, model::TOperationKind::Typing);
    return Run(doc, [&] { editing::actions::BeginMultiSelectionOvertype(doc); });
}

bool DeleteFields(TDoc& doc, const std::vector<model::TField*>& fields)
{
    return Run(doc, [&] { editing::actions::DeleteListedFields(doc, fields); });
}

bool InsertFieldObject(TDoc& doc, model::TField& field)
{
    return Run(doc, [&] { editing::actions::InsertFieldObject(doc, field); });
}

bool ReplaceRange(TDoc& doc, const model::TDocRange& range, std::u16string_view text)
{
    // Selecting the range first makes the typed text take its place. The selection change happens
    // outside Run, so the caller's former selection is not kept.
    doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                              range.End.Offset, 1);
    return Run(doc, [&] { editing::actions::TypeText(doc, text); });
}

bool RemoveListFromParagraph(TDoc& doc)
{
    return Run(doc, [&] { editing::actions::RemoveListFromParagraphs(doc); });
}

bool TableTab(TDoc& doc, bool backward)
{
    return Run(doc, [&] {
        editing::actions::TableTab(doc, backward ? editing::TTabDirection::Backward
                                                 : editing::TTabDirection::Forward);
    });
}

bool FormatShapes(TDoc& doc, const std::vector<model::TShape*>& shapes,
                  const std::vector<model::TShapeProps>& properties)
{
    return Run(doc, [&] { editing::actions::SetShapeProperties(doc, shapes, properties); });
}

bool MoveOrCopy(TDoc& doc, const model::TDocPosition& to, uint32_t flags)
{
    // The source ranges are cloned because the action changes the document and may change its
    // selection while it still needs them. The clone lives until Run has returned.
    const model::TFragmentPtr from = model::CloneFragment(doc.Select().Ranges());
    return Run(doc, [&] { editing::actions::MoveOrCopy(doc, *from, to, flags); });
}

bool FastNavigationMark(TDoc& doc, int32_t slot)
{
    editing::SetKindOverride(doc, model::TOperationKind::QuickNavigation);
    return Run(doc, [&] { editing::actions::SetFastNavigationMark(doc, slot); });
}

bool InsertRowBelowCaret(TDoc& doc)
{
    return Run(doc, [&] { editing::actions::InsertRowsBelow(doc); });
}

void SetPendingKind(TDoc& doc, model::TOperationKind kind)
{
    editing::SetKindOverride(doc, kind);
}

// Chaining is a depth count, so active chains can be nested and the outer one stays in force when
// the inner one ends. An inactive chain changes nothing, which lets callers declare one
// unconditionally and pass the condition.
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
    // Flags are added to those already on the step at UndoIndex, so repeated calls combine: 1 and
    // then 4 leave 5. With no step there, nothing happens.
    if (editing::TOperation* last = editing::OperationAt(doc, doc.UndoIndex))
        last->Flags |= flags;
}

int32_t LastStepId(TDoc& doc)
{
    return editing::LastOperationId(doc);
}

} // namespace docwindow::edits
