// The file, tools and customisation commands (100 to 2999), and the window and help groups.

#include "shell/commands/CommandsInternal.h"

#include "files/SaveCommands.h"
#include "model/TDoc.h"
#include "packages/epub/EpubExport.h"
#include "packages/html/WebPage.h"
#include "shell/Printing.h"
#include "shell/ShellState.h"
#include "shell/TDocDispatcher.h"
#include "shell/TMainForm.h"

namespace shell {

void ExecuteFileGroup(TCommandManager& manager, int32_t id)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    model::TDoc* target = GetTargetDoc();
    switch (id) {
    case 100:
        if (dispatcher)
            dispatcher->CreatePlainNewDocument();
        break;
    case 140:
        if (dispatcher && target && MayCloseDocument(*target))
            dispatcher->CloseDocument(target, true);
        break;
    case 180:
        if (target)
            files::SaveCommand(*target);
        break;
    case 230:
        if (target)
            packages::SaveAsWebPageCommand(*target);
        break;
    case 231:
        if (target)
            packages::SaveDocumentAsEbook(*target);
        break;
    case 280:
        if (target)
            PrintDocumentCommand(*target);
        break;
    case 220:
        if (dispatcher)
            for (model::TDoc* doc : std::vector<model::TDoc*>(dispatcher->OpenDocuments()))
                if (doc->NeedsSaving() && files::SaveCommand(*doc) != files::CommandResult::Saved)
                    break;
        break;
    default:
        if (id >= 700 && id <= 706) {
            const auto tool = TMouseTool(id - 700);
            manager.SetMouseTool(manager.MouseTool() == tool ? TMouseTool::Normal : tool);
            RequestUIUpdate();
        }
        break;
    }
}

void ExecuteWindowGroup(TCommandManager&, int32_t id)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (dispatcher && id >= 90105 && id <= 90113) {
        const size_t index = size_t(id - 90105);
        if (index < dispatcher->OpenDocuments().size())
            dispatcher->Activate(*dispatcher->OpenDocuments()[index]);
    }
}

void ExecuteHelpGroup(TCommandManager&, int32_t) {}

} // namespace shell
