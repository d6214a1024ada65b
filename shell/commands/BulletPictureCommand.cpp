// Copying the picture that a list level shows as its bullet.

#include "shell/commands/CommandsInternal.h"

#include "editing/ShapePictures.h"
#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "shell/documents/TDocDispatcher.h"

#include <exception>

namespace shell {

// Copies a list level's picture bullet by way of a scratch document, so the usual copy command can
// do the work. The bullet is copied into it as a shape, an inline run naming the shape's handle
// goes into the first paragraph, and everything there is selected and copied. The document that
// was active before is brought back at the end.
void CopyBulletPicture(TCommandManager& manager, model::TDoc& doc)
{
    const model::TAutoList* list = CurrentListOf(doc);
    const int level = doc.Select().CurrentParFormat.ListLevel;
    // No list, or a level outside those in use, ends the command before the level is looked up.
    if (!list || level < 0 || level >= list->LevelsInUse())
        return;
    const model::TShape* bullet = list->Level(level).PictureBullet;
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!bullet || !dispatcher)
        return;
    model::TDoc* active = dispatcher->ActiveDoc();
    {
        const TScratchDocument scratch(*dispatcher);
        model::TDoc* copy = scratch.Get();
        if (!copy)
            return;
        // The copy command is given no document, so the scratch one is made the target first.
        const TTargetDocScope target(copy);
        try {
            if (model::TShape* picture = editing::CopyShape(*copy, *bullet)) {
                host::TMemory code;
                model::AppendRunCode(code, model::CodeType::InlineShape,
                                     int32_t(uint32_t(picture->Handle())));
                if (copy->Paragraph(0)->InsertContent(0, code.Data(), code.Size()).Ok()) {
                    copy->Select().SelectAll();
                    manager.Execute(TCommandId::EditCopy);
                }
            }
        } catch (const std::exception&) {
            // A failed copy leaves the clipboard as it was.
        }
    }
    if (active && dispatcher->ActiveDoc() != active)
        dispatcher->Activate(*active);
}

} // namespace shell
