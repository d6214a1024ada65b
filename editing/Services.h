#pragma once

// The editing layer's registry of what it calls in the layers above it.

#include "host/base/ServiceRegistry.h"

namespace model {
class TDocEditingServices;
}

namespace editing {

// Declared only by name, which is enough for the references and pointers used below. Code that
// calls a method on one of them must also include the header that defines the interface.
class TEditingOptions;
class TUserMessages;
class TLinkOpener;
class TMainWindowServices;
class TSoundEvents;
class TClipboardFacts;
class TWindowFacts;
class TFastNavigation;
class TLanguageTools;
class TTransferWriter;
class TLayoutChoiceDialog;
class TClipboardManager;
class TStructureTools;
class TDocumentTemplates;
class TPageNumberDialog;

/// Everything editing calls in the layers above it, one slot per interface
/// (editing/EditingServices.h, editing/StructureServices.h). The program
/// installs the real ones at start-up; tests install fakes. An interface
/// nobody installed answers through its null object, which does nothing,
/// returns the documented default and reports the call. Not owned.
class TEditingRegistry final : public host::TServiceRegistry {
public:
    // Defined in the source file, because it needs the null objects, whose classes are known only
    // there.
    TEditingRegistry();
    ~TEditingRegistry();

    // The getters are const, yet hand out objects that can be changed: the registry itself stays
    // the same. A kept reference goes on naming the object it was taken from, so ask again for
    // each use rather than storing it across an Install or Uninstall.
    TEditingOptions& Options() const { return m_options.Get(); }
    TUserMessages& Messages() const { return m_messages.Get(); }
    TLinkOpener& Links() const { return m_links.Get(); }
    TMainWindowServices& MainWindow() const { return m_mainWindow.Get(); }
    TSoundEvents& Sounds() const { return m_sounds.Get(); }
    TClipboardFacts& Clipboard() const { return m_clipboard.Get(); }
    TWindowFacts& Window() const { return m_window.Get(); }
    TFastNavigation& FastNavigation() const { return m_fastNavigation.Get(); }
    TLanguageTools& Language() const { return m_language.Get(); }
    TTransferWriter& Writer() const { return m_writer.Get(); }
    TLayoutChoiceDialog& LayoutDialog() const { return m_layoutDialog.Get(); }
    TClipboardManager& ClipboardManager() const { return m_clipboardManager.Get(); }
    TStructureTools& Tools() const { return m_tools.Get(); }
    TDocumentTemplates& Templates() const { return m_templates.Get(); }
    TPageNumberDialog& PageNumberDialog() const { return m_pageNumberDialog.Get(); }

    // The overload follows from the static type of the pointer. A bare nullptr fits all of them
    // and does not compile, and an object that implements two interfaces has to be converted to
    // one of them, once for each slot it should fill.
    void Install(TEditingOptions* s) { m_options.Install(s); }
    void Install(TUserMessages* s) { m_messages.Install(s); }
    void Install(TLinkOpener* s) { m_links.Install(s); }
    void Install(TMainWindowServices* s) { m_mainWindow.Install(s); }
    void Install(TSoundEvents* s) { m_sounds.Install(s); }
    void Install(TClipboardFacts* s) { m_clipboard.Install(s); }
    void Install(TWindowFacts* s) { m_window.Install(s); }
    void Install(TFastNavigation* s) { m_fastNavigation.Install(s); }
    void Install(TLanguageTools* s) { m_language.Install(s); }
    void Install(TTransferWriter* s) { m_writer.Install(s); }
    void Install(TLayoutChoiceDialog* s) { m_layoutDialog.Install(s); }
    void Install(TClipboardManager* s) { m_clipboardManager.Install(s); }
    void Install(TStructureTools* s) { m_tools.Install(s); }
    void Install(TDocumentTemplates* s) { m_templates.Install(s); }
    void Install(TPageNumberDialog* s) { m_pageNumberDialog.Install(s); }
    // The pointer's type picks the slot and its value tells the slot which object is leaving. The
    // object is only named, not changed, hence the const.
    void Uninstall(const TEditingOptions* s) { m_options.Uninstall(s); }
    void Uninstall(const TUserMessages* s) { m_messages.Uninstall(s); }
    void Uninstall(const TLinkOpener* s) { m_links.Uninstall(s); }
    void Uninstall(const TMainWindowServices* s) { m_mainWindow.Uninstall(s); }
    void Uninstall(const TSoundEvents* s) { m_sounds.Uninstall(s); }
    void Uninstall(const TClipboardFacts* s) { m_clipboard.Uninstall(s); }
    void Uninstall(const TWindowFacts* s) { m_window.Uninstall(s); }
    void Uninstall(const TFastNavigation* s) { m_fastNavigation.Uninstall(s); }
    void Uninstall(const TLanguageTools* s) { m_language.Uninstall(s); }
    void Uninstall(const TTransferWriter* s) { m_writer.Uninstall(s); }
    void Uninstall(const TLayoutChoiceDialog* s) { m_layoutDialog.Uninstall(s); }
    void Uninstall(const TClipboardManager* s) { m_clipboardManager.Uninstall(s); }
    void Uninstall(const TStructureTools* s) { m_tools.Uninstall(s); }
    void Uninstall(const TDocumentTemplates* s) { m_templates.Uninstall(s); }
    void Uninstall(const TPageNumberDialog* s) { m_pageNumberDialog.Uninstall(s); }

    // Overrides the base class, so code that knows only host::TServiceRegistry can put the editing
    // slots back too.
    void Reset() override;

private:
    // Members are initialised in this order whatever the constructor's list says, so keep the two
    // in step when adding a slot.
    host::TServiceSlot<TEditingOptions> m_options;
    host::TServiceSlot<TUserMessages> m_messages;
    host::TServiceSlot<TLinkOpener> m_links;
    host::TServiceSlot<TMainWindowServices> m_mainWindow;
    host::TServiceSlot<TSoundEvents> m_sounds;
    host::TServiceSlot<TClipboardFacts> m_clipboard;
    host::TServiceSlot<TWindowFacts> m_window;
    host::TServiceSlot<TFastNavigation> m_fastNavigation;
    host::TServiceSlot<TLanguageTools> m_language;
    host::TServiceSlot<TTransferWriter> m_writer;
    host::TServiceSlot<TLayoutChoiceDialog> m_layoutDialog;
    host::TServiceSlot<TClipboardManager> m_clipboardManager;
    host::TServiceSlot<TStructureTools> m_tools;
    host::TServiceSlot<TDocumentTemplates> m_templates;
    host::TServiceSlot<TPageNumberDialog> m_pageNumberDialog;
};

/// The null objects of the structured commands' interfaces (StructureServices.cpp).
TClipboardManager& NullClipboardManager();
TStructureTools& NullStructureTools();
/// The null page-number dialog (HeaderFooterMode.cpp).
TPageNumberDialog& NullPageNumberDialog();

/// The editing registry of the program.
TEditingRegistry& Services();

/// The document-level editing the model calls (`model::Services().Editing()`).
model::TDocEditingServices& EditingServices();

/// Installs into the model's registry what editing provides it.
void InstallDefaultServices();

} // namespace editing
