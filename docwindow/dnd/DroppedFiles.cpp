// Files dropped on a document: each pasted at the caret, or a link to each.

#include "docwindow/dnd/DragDrop.h"

#include "docwindow/input/EditCalls.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/paste/Paste.h"
#include "editing/Undo.h"
#include "model/FieldInstructions.h"
#include "model/TDoc.h"

#include <filesystem>
#include <optional>

namespace docwindow {

// The result comes from comparing the document's last operation id before and after, so an empty
// path list returns false.
bool InsertDroppedFiles(model::TDoc& doc, const std::vector<std::u16string>& paths, int32_t mode)
{
    const int32_t before = editing::LastOperationId(doc);
    bool first = true;
    // Every action after the first is chained to the one before it: one undo removes them all.
    const auto run = [&](model::TOperationKind kind, const auto& action) {
        std::optional<editing::TChainedAction> chained;
        // The first action gets no chain object and starts an operation of its own. For later ones
        // the optional holds the object until the lambda returns, so it spans action().
        if (!first)
            chained.emplace(doc, kind);
        action();
        first = false;
    };
    for (const std::u16string& path : paths) {
        if (mode == 2) {
            // A space goes between links, not after the last: three paths give five runs, link,
            // space, link, space, link, and the four after the first are chained.
            if (!first)
                run(model::TOperationKind::HyperlinkFormat, [&] { editing::actions::TypeText(doc, u" "); });
            // The link shows only the last component of the path, while the target keeps the whole
            // path.
            const std::u16string name = std::filesystem::path(path).filename().u16string();
            const std::u16string target = u"file://" + path;
            run(model::TOperationKind::HyperlinkFormat, [&] {
                edits::SetPendingKind(doc, model::TOperationKind::HyperlinkFormat);
                editing::actions::InsertHyperlink(doc, model::BuildHyperlinkInstruction(target, u"", nullptr),
                                                  &name);
            });
        } else {
            run(model::TOperationKind::Paste, [&] {
                editing::TPasteData paste;
                paste.Kind = editing::TPasteKind::File;
                paste.Value = 7;
                paste.Text = path;
                paste.Command = editing::PasteMode::Ordinary;
                editing::actions::Paste(doc, paste);
            });
        }
    }
    return editing::LastOperationId(doc) != before;
}

} // namespace docwindow
