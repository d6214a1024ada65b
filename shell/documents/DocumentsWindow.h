#pragma once

// What the documents ask of the main window: it installs itself here while it lives, so that the
// documents need not know it.

#include <cstdint>
#include <string>

namespace platform {
class TForm;
}

namespace shell {

class TDocumentsWindow {
public:
    /// The document window shown active, or nullptr.
    virtual platform::TForm* ActiveDocumentForm() const = 0;
    /// With no document left, the keyboard goes to the document area (or nowhere).
    virtual void TakeKeyboardWithoutDocuments() = 0;
    /// The caption follows the open project.
    virtual void UpdateMainCaption() = 0;
    /// The main window itself (its document area, its handle, enabling it).
    virtual platform::TForm& Form() = 0;
    /// The progress bar of the status bar, for work that takes time (printing).
    virtual void BeginProgress(int32_t maximum, const std::u16string& text) = 0;
    virtual void SetProgress(int32_t position) = 0;
    virtual void EndProgress(bool fill) = 0;

protected:
    ~TDocumentsWindow() = default;
};

/// The main window the documents report to; nullptr while there is none.
TDocumentsWindow* DocumentsWindow();
void SetDocumentsWindow(TDocumentsWindow* window);

} // namespace shell
