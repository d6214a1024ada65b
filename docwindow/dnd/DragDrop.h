#pragma once

// Drag and drop of the document window with other programs: the drop targets of the window and of
// the split view's other pane, the data of a drag out, dropped files and the pairing of a move's
// two halves in the undo histories.

#include "host/dnd/DragDrop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace docwindow {

class TDocForm;

/// The most a drop may bring, bytes.
constexpr size_t MaxDropBytes = size_t(64) << 20;
/// The clip library's private type, carrying the clip's path (UTF-8): a drop of it places that clip
/// when it is a file of the collections, else the selected insert.
constexpr const char* ClipLibraryMime = "application/x-corvalen-clip";
/// The longest clip path a drop reads, bytes.
constexpr size_t MaxClipPathBytes = 4096;
/// A regular file inside the collections folder, named without "..".
bool IsCollectionFile(std::u16string_view path);

/// The drop target of a document window.
class TDocDropTarget final : public host::TDropTarget {
public:
    explicit TDocDropTarget(TDocForm& form) : m_form(form) {}
    uint32_t DragEnter(const host::TDragInfo& drag) override;
    uint32_t DragOver(const host::TDragInfo& drag) override;
    void DragLeave() override;
    uint32_t Drop(const host::TDragInfo& drag, host::TDropData& data) override;

private:
    /// The effect of a drag: copy for files, links and clips, when Ctrl alone is held or the source
    /// does not allow a move; else move.
    uint32_t Effect(const host::TDragInfo& drag) const;
    TDocForm& m_form;
    bool m_accepted = false;
    bool m_clip = false;
    bool m_files = false;
    uint32_t m_allowed = 0;
};

/// The drop target of the split view's other pane: a drag entering it makes that pane live.
class TPaneDropTarget final : public host::TDropTarget {
public:
    explicit TPaneDropTarget(TDocForm& form) : m_form(form) {}
    uint32_t DragEnter(const host::TDragInfo& drag) override;
    uint32_t DragOver(const host::TDragInfo&) override { return host::DropEffect::None; }
    void DragLeave() override {}
    uint32_t Drop(const host::TDragInfo&, host::TDropData&) override { return host::DropEffect::None; }

private:
    TDocForm& m_form;
};

/// Whether the paste engine can take data of these MIME types (text, rich text, HTML, pictures,
/// links or files).
bool CanPasteTypes(const std::vector<std::string>& types);

/// The regular files a text/uri-list names by file: addresses (folders, pipes, devices and other
/// addresses left out).
std::vector<std::u16string> DroppedFilePaths(const std::string& uriList);
/// Whether a text/uri-list holds a file: address at all.
bool HasFileAddresses(const std::string& uriList);

/// The dispatcher's work on dropped files in a document: mode 1 each pasted at the caret, mode 2 a
/// link to each, separated by spaces and undone in one step. True when something was inserted.
bool InsertDroppedFiles(model::TDoc& doc, const std::vector<std::u16string>& paths, int32_t mode);

/// The data of a drag of a document's selection: the clipboard manager's formats, each made only
/// when a target asks for it; nothing for a type it does not offer.
std::unique_ptr<host::TDragSourceData> MakeSelectionDragData(model::TDoc& doc);

/// The paste of a drop that came from another document of this program: the pairing of a move
/// waits for the source to delete its selection.
void NoteDropPaste(TDocForm& target);
/// The source deleted its selection after a move: its step and the target's paste undo together.
/// Nothing when the target has gone or its paste is no longer its last step.
bool PairMoveWithDrop(model::TDoc& source);
/// Forgets a pending pairing (a new drag begins).
void ClearDropPaste();
/// A document window comes or goes (a pending pairing with it is dropped).
void NoteLiveForm(const TDocForm& form, bool alive);

} // namespace docwindow
