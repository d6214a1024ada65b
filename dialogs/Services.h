#pragma once

// What the dialogs ask of the layers above them: the shell's clipboard, its command pictures and the
// main window's full preview of cut list entries.

#include "host/base/Geometry.h"
#include "host/base/ServiceRegistry.h"

#include <cstdint>

namespace graphics {
class TCanvas;
}
namespace model {
class TDoc;
}

namespace dialogs {

struct TListPreviewPlace;

/// The shell's clipboard, as the dialogs copy to it.
class TDialogClipboard {
public:
    virtual ~TDialogClipboard();
    /// Copies the document's selection to the clipboard as a copy command does; false when nothing
    /// was copied.
    virtual bool CopySelection(model::TDoc& doc) = 0;
};

/// The command bars' pictures, as the dialogs' small buttons show them.
class TCommandPictures {
public:
    virtual ~TCommandPictures();
    /// Paints the command strip's picture of a command or picture id on a button face filling `rect`,
    /// tinted as enabled or not; false when the id has no picture.
    virtual bool Paint(graphics::TCanvas& canvas, const host::TRect& rect, int32_t picture, bool enabled) = 0;
};

/// The main window's full preview of list entries that are cut: a box or list registers its place
/// when it is made and unregisters it before it goes.
class TListPreviewHost {
public:
    virtual ~TListPreviewHost();
    virtual void Register(TListPreviewPlace& place) = 0;
    virtual void Unregister(TListPreviewPlace& place) = 0;
};

/// Everything the dialogs call in the layers above them, one slot per interface. The program
/// installs the real ones at start-up; tests install fakes; a slot nobody filled answers through its
/// null object (nothing copied, no picture, no full preview). Not owned.
class TDialogsRegistry final : public host::TServiceRegistry {
public:
    TDialogsRegistry();
    ~TDialogsRegistry();

    TDialogClipboard& Clipboard() const { return m_clipboard.Get(); }
    TCommandPictures& Pictures() const { return m_pictures.Get(); }
    TListPreviewHost& ListPreviews() const { return m_listPreviews.Get(); }

    void Install(TDialogClipboard* service) { m_clipboard.Install(service); }
    void Install(TCommandPictures* service) { m_pictures.Install(service); }
    void Install(TListPreviewHost* service) { m_listPreviews.Install(service); }
    void Uninstall(const TDialogClipboard* service) { m_clipboard.Uninstall(service); }
    void Uninstall(const TCommandPictures* service) { m_pictures.Uninstall(service); }
    void Uninstall(const TListPreviewHost* service) { m_listPreviews.Uninstall(service); }

    void Reset() override;

private:
    host::TServiceSlot<TDialogClipboard> m_clipboard;
    host::TServiceSlot<TCommandPictures> m_pictures;
    host::TServiceSlot<TListPreviewHost> m_listPreviews;
};

/// The dialogs' registry of the program.
TDialogsRegistry& Services();

} // namespace dialogs
