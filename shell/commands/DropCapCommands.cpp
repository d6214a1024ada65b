// Selecting the drop caps at the caret.

#include "shell/commands/CommandsInternal.h"

#include "editing/fields/FieldRegistry.h"
#include "model/TDoc.h"
#include "model/TField.h"

namespace shell {

void SelectDropCaps(model::TDoc& doc)
{
    // The whole letters of each drop cap the selection touches, or of the one at the caret.
    std::vector<model::TDocRange> ranges;
    for (model::TField* dropCap : FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::DropCap))
        ranges.push_back(editing::GetFieldRange(doc, *dropCap));
    if (!ranges.empty())
        SelectRanges(doc, ranges);
}

} // namespace shell
