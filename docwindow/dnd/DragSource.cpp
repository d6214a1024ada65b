// The selection dragged out of the window to another program: its data made on request, the
// deletion that completes a move, and the pairing of that deletion with the target's paste.

#include "docwindow/dnd/DragDrop.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "docwindow/input/EditCalls.h"
#include "docwindow/input/Mouse.h"
#include "editing/Actions.h"
#include "editing/EditingServices.h"
#include "editing/Undo.h"
#include "files/TransferWriter.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"

#include <algorithm>
#include <set>

namespace docwindow {

namespace {

/// The document windows alive, so that a pairing never reaches a window that has gone.
std::set<const TDocForm*>& LiveForms()
{
    static auto* forms = new std::set<const TDocForm*>;
    return *forms;
}

/// The paste of the last drop from another document: its window, document and step.
struct TDropPaste {
    const TDocForm* Form = nullptr;
    model::TDoc* Doc = nullptr;
    int32_t OperationId = 0;
};

TDropPaste& PendingDropPaste()
{
    static TDropPaste paste;
    return paste;
}

/// The types this window makes itself; the clipboard manager may add others (HTML, pictures).
const char* const OwnTypes[] = {"text/plain;charset=utf-8", "text/rtf", "application/rtf"};

/// A drag of a document's selection.
class TSelectionDragData final : public host::TDragSourceData {
public:
    explicit TSelectionDragData(model::TDoc& doc) : m_doc(doc) {}
    std::vector<std::string> Types() override
    {
        if (m_types.empty()) {
            m_types.assign(std::begin(OwnTypes), std::end(OwnTypes));
            for (const std::string& type : Services().DragDrop().DragFormats(m_doc))
                if (std::find(m_types.begin(), m_types.end(), type) == m_types.end())
                    m_types.push_back(type);
        }
        return m_types;
    }
    bool Render(std::string_view type, std::string& out) override
    {
        out.clear();
        const std::vector<std::string> types = Types();
        if (std::find(types.begin(), types.end(), type) == types.end())
            return false;
        if (Services().DragDrop().RenderSelection(m_doc, type, out))
            return true;
        const model::TCompoundFragment& selection = m_doc.Select().Ranges();
        if (type == OwnTypes[0]) {
            std::u16string text;
            for (int32_t i = 0; i < selection.GetCount(); ++i) {
                if (i > 0)
                    text += u"\n";
                std::u16string part = m_doc.GetMultiParagraphText(selection.GetRange(i), 0);
                std::replace(part.begin(), part.end(), u'\r', u'\n');
                text += part;
            }
            out = host::Utf16ToUtf8(text);
            return true;
        }
        return files::RtfTransferWriter().WriteRichText(m_doc, selection, 0, 255, out);
    }

private:
    model::TDoc& m_doc;
    std::vector<std::string> m_types;
};

} // namespace

std::unique_ptr<host::TDragSourceData> MakeSelectionDragData(model::TDoc& doc)
{
    return std::make_unique<TSelectionDragData>(doc);
}

void NoteLiveForm(const TDocForm& form, bool alive)
{
    if (alive)
        LiveForms().insert(&form);
    else {
        LiveForms().erase(&form);
        if (PendingDropPaste().Form == &form)
            PendingDropPaste() = {};
    }
}

void NoteDropPaste(TDocForm& target)
{
    if (model::TDoc* doc = target.Doc())
        PendingDropPaste() = {&target, doc, editing::LastOperationId(*doc)};
}

void ClearDropPaste()
{
    PendingDropPaste() = {};
}

bool PairMoveWithDrop(model::TDoc& source)
{
    const TDropPaste paste = PendingDropPaste();
    PendingDropPaste() = {};
    // The target must still be open with its paste as its last step, and the source's deletion
    // its own last step: pairing by identity, never by a pointer kept across the drag.
    if (!paste.Form || !LiveForms().count(paste.Form) || paste.Form->Doc() != paste.Doc ||
        paste.Doc == &source)
        return false;
    model::TDoc& target = *paste.Doc;
    editing::TOperation* pasted = editing::OperationAt(target, target.UndoIndex);
    editing::TOperation* deleted = editing::OperationAt(source, source.UndoIndex);
    if (!pasted || !deleted || pasted->Id != paste.OperationId)
        return false;
    pasted->Partner = deleted;
    deleted->Partner = pasted;
    return true;
}

void TDocForm::StartOleDrag()
{
    if (!m_doc || !HasWindow())
        return;
    model::TDoc& doc = *m_doc;
    ModeWord |= mm::OleDragging;
    Services().Shell().SetStatusMessage(u"");
    m_mouse->DragStatus = TDragStatus::None;
    m_mouse->DroppedOnItself = false;
    ClearDropPaste();
    if (host::GetCapture() == Handle())
        host::ReleaseCapture();
    const std::unique_ptr<host::TDragSourceData> data = MakeSelectionDragData(doc);
    const uint32_t effect =
        host::DoDragDrop(Handle(), *data, host::DropEffect::Copy | host::DropEffect::Move);
    if (effect == host::DropEffect::Move && !m_mouse->DroppedOnItself && m_doc &&
        doc.Select().HasSelection()) {
        // The source's half of a move: the selection goes as one step named as the command's.
        edits::SetPendingKind(doc, model::TOperationKind::MoveText);
        const model::TFragmentPtr selection = model::CloneFragment(doc.Select().Ranges());
        editing::actions::DeleteRange(doc, *selection);
        PairMoveWithDrop(doc);
    }
    ModeWord &= ~mm::OleDragging;
    if (HasWindow())
        host::SetCapture(Handle());
    // The button went up during the drag: the window's own drag ends too.
    Perform(host::WM_CANCELMODE);
}

} // namespace docwindow
