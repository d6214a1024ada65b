// Placing the insert selected on the control board in the document, and copying it to the
// clipboard through a document of its own.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/paste/Paste.h"
#include "files/Services.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "shell/documents/TDocDispatcher.h"
#include "panels/BoardPages.h"

#include <exception>

namespace shell {

namespace {

/// "Edit" "Flags" bit that the paste of a symbol insert leaves off.
constexpr uint32_t SymbolPasteOff = 0x20;

/// The insert lies in the "Symboles" folder of the collections.
bool IsSymbolInsert(std::u16string_view path)
{
    const std::u16string collections = files::Services().Shell().InsertsFolder();
    if (collections.empty())
        return false;
    const std::u16string folder = collections + u"Symboles/";
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder;
}

/// Clears an "Edit" "Flags" bit for its lifetime and gives it back on every path.
class TEditBitOff {
public:
    TEditBitOff(uint32_t bit, bool active) : m_bit(active ? bit & platform::EditOptions().Flags : 0)
    {
        platform::EditOptions().Flags &= ~m_bit;
    }
    ~TEditBitOff() { platform::EditOptions().Flags |= m_bit; }
    TEditBitOff(const TEditBitOff&) = delete;
    TEditBitOff& operator=(const TEditBitOff&) = delete;

private:
    uint32_t m_bit;
};

/// The file pasted at the selection (its format found from its contents), one undo step.
void PasteInsertFile(model::TDoc& doc, const std::u16string& path)
{
    editing::TPasteData data;
    data.Kind = editing::TPasteKind::File;
    data.Command = editing::PasteMode::Ordinary;
    data.Value = 7;
    data.Text = path;
    const TEditBitOff symbols(SymbolPasteOff, IsSymbolInsert(path));
    editing::actions::Paste(doc, data);
}

/// The insert goes into a document of its own, which is copied whole and freed; the previous
/// target comes back whatever happens. A picture or a plain-text insert is copied without its
/// rich renderings.
void CopyInsertToClipboard(TCommandManager& manager, const std::u16string& path)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    model::TDoc* active = dispatcher->ActiveDoc();
    {
        const TScratchDocument scratch(*dispatcher);
        if (!scratch.Get())
            return;
        const TTargetDocScope target(scratch.Get());
        const bool plain = IsPictureFile(path) || path.ends_with(u".txt") || path.ends_with(u".TXT");
        try {
            PasteInsertFile(*scratch.Get(), path);
            scratch.Get()->Select().SelectAll();
            manager.SetStateBits(ShellState::CopyingPlainInsert, plain);
            manager.Execute(TCommandId::EditCopy);
        } catch (const std::exception&) {
            // A failed copy leaves the clipboard as it was.
        }
        manager.SetStateBits(ShellState::CopyingPlainInsert, false);
    }
    if (active && dispatcher->ActiveDoc() != active)
        dispatcher->Activate(*active);
}

} // namespace

TScratchDocument::TScratchDocument(TDocDispatcher& dispatcher)
    : m_dispatcher(dispatcher), m_doc(dispatcher.CreatePlainNewDocument())
{
}

TScratchDocument::~TScratchDocument()
{
    if (m_doc)
        m_dispatcher.CloseDocument(m_doc, true);
}

void RunCopyInsert(TCommandManager& manager)
{
    if (const std::u16string path = panels::SelectedInsert(); !path.empty())
        CopyInsertToClipboard(manager, path);
}

void RunPlaceInsert(TCommandManager&)
{
    const std::u16string path = panels::SelectedInsert();
    if (path.empty())
        return;
    if (model::TDoc* doc = GetTargetDoc()) {
        PasteInsertFile(*doc, path);
        if (model::TDocWindow* window = doc->Window())
            window->Activate();
    }
}

} // namespace shell
