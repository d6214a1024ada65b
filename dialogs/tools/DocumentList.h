#pragma once

// The list of open documents a command picks one from: the window to activate, the document to show
// side by side with the active one.

#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// An open document as the list shows it: its window's caption (a file name or path).
struct TOpenDocumentEntry {
    model::TDoc* Doc = nullptr;
    std::u16string Caption;
};

/// The list's size in pixels: at least `minWidth` wide and wide enough for the widest caption and
/// a scroll bar, at most four fifths of the screen; tall enough for max(15, count) items, at most
/// two thirds of the screen.
struct TDocListSize {
    int32_t Width = 0;
    int32_t Height = 0;
};
TDocListSize DocListSize(int32_t widestCaption, size_t count, int32_t itemHeight, int32_t minWidth,
                         int32_t scrollWidth, int32_t screenWidth, int32_t screenHeight);

class TDocListForm : public platform::TStdDlgForm {
public:
    explicit TDocListForm(platform::TComponent* owner);
    const char* ClassName() const override { return "TDocListForm"; }
    /// Lists the documents but `leaveOut`, the active one selected (else the first).
    void Fill(const std::vector<TOpenDocumentEntry>& documents, const model::TDoc* leaveOut,
              const model::TDoc* active);
    model::TDoc* Chosen() const;
    const std::vector<model::TDoc*>& Listed() const { return m_listed; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::vector<model::TDoc*> m_listed;
};

/// The document the user picks, or nullptr when cancelled (or nothing to pick).
model::TDoc* ChooseOpenDocument(std::u16string_view caption, const std::vector<TOpenDocumentEntry>& documents,
                                const model::TDoc* leaveOut, const model::TDoc* active, uint32_t helpTopic);

} // namespace dialogs
