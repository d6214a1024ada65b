#pragma once

// The bookmark chooser "Signets": the document's bookmark names in a list under a box where a name
// is typed or taken from the list; OK gives back the name of an existing bookmark. The hyperlink
// dialog uses it.

#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}
namespace platform {
class TEdit;
class TListBox;
class TRadioButton;
} // namespace platform

namespace dialogs {

/// The item selected when the list is filled: the one named `wanted` (case ignored), else the
/// first; -1 for an empty list.
int32_t BookmarkToSelect(const std::vector<std::u16string>& names, std::u16string_view wanted);
/// The first name that begins with `typed` (case ignored); -1 for none or an empty text.
int32_t FirstBookmarkStartingWith(const std::vector<std::u16string>& names, std::u16string_view typed);
/// Why `typed` cannot be chosen; empty when it names a listed bookmark.
std::u16string BookmarkChoiceRefusal(const std::vector<std::u16string>& names, std::u16string_view typed);

class TBookmarkForm : public platform::TStdDlgForm {
public:
    TBookmarkForm(platform::TComponent* owner, model::TDoc& doc);
    const char* ClassName() const override { return "TBookmarkForm"; }

    /// Fills the list with the document's bookmarks, `name`'s selected.
    void FillList(std::u16string_view name);
    /// The name in the box.
    std::u16string Name() const;
    const std::vector<std::u16string>& Names() const { return m_names; }
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

private:
    void NameChanged();
    void ListClicked();
    void SortClicked();

    model::TDoc& m_doc;
    std::vector<std::u16string> m_names;
    bool m_initialised = false;
    platform::TEdit* m_edit = nullptr;
    platform::TListBox* m_list = nullptr;
    platform::TRadioButton* m_byName = nullptr;
    platform::TRadioButton* m_byPosition = nullptr;
};

/// Runs the chooser on the document's bookmarks, starting from `name`; true on OK with `name` the
/// chosen bookmark's.
bool ShowBookmarkChooser(model::TDoc& doc, std::u16string& name);

} // namespace dialogs
