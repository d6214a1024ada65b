#pragma once

// The bullets and numbering dialog's form: the kind tabs, the preview, the level's controls, the
// gallery below with its commands, and the scope box.

#include "dialogs/format/ListFormat.h"
#include "dialogs/format/ListPreview.h"
#include "host/base/TResult.h"
#include "platform/CommandIds.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

class TLevelTextEdit;

/// The dialog; owned by ShowListFormatDialog.
class TListForm : public platform::TStdDlgForm {
public:
    TListForm(platform::TComponent* owner, model::TDoc& doc, const TListChoice& choice, int32_t level,
              std::u16string_view caption, const TListPreviewOptions& options, uint32_t flags);
    ~TListForm() override;
    const char* ClassName() const override { return "TListForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TListFormatEditor& Editor() { return m_editor; }
    TLevelTextEdit* LevelText() const { return m_levelText; }

    /// Fills the controls from the current list and level.
    void Fill();
    /// The kind shown by the kind tabs, -1 without a current list.
    int32_t ShownKind() const;
    /// The kinds the kind tabs stand for, in tab order.
    const std::vector<int32_t>& TabKinds() const { return m_tabKinds; }

    /// The gallery's commands and their enabling.
    void GalleryCommand(platform::TCommandId command);
    bool IsGalleryCommandEnabled(platform::TCommandId command);
    /// The style tab: the selected style-controlled format becomes the edited style's (with the
    /// warning the user may turn off), or the style leaves the one it has.
    void AssociateStyle();
    void DissociateStyle();
    bool StyleTabShown();
    /// The gallery lists the list box shows (nullptr: the "no list" item), in its order.
    const std::vector<model::TAutoList*>& GalleryItems() const { return m_items; }
    /// The list box's selection (an index into GalleryItems(), -1 none).
    int32_t SelectedItem();
    void SelectItem(int32_t index);
    /// Changes the level editor made (the dialog's change handler for it).
    void LevelTextChanged();
    /// The two places offered to the full preview: the preview box and the gallery's list.
    TListPreviewPlace& PreviewPlace() { return m_previewPlace; }
    TListPreviewPlace& GalleryPlace() { return m_galleryPlace; }
    /// OK: the level's edits must be valid.
    bool ValidateLevel();
    /// The scope chosen; the paragraphs when the box is hidden.
    TListScope Scope();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void WireEvents();
    void FillGallery();
    void UpdateGalleryButtons();
    void MarkGalleryChanged();
    void PaintPreview();
    void PaintBullet();
    void DrawGalleryItem(int32_t index, const host::TRect& rect, uint32_t state);
    void RegisterFullPreviews();
    TListPreviewRequest PreviewRequest() const;
    /// The names of the styles tied to a drawn list, with their levels, for its picture.
    const TListPreviewOptions& CollectStyleNames(const model::TAutoList* drawn) const;
    TListPreviewRequest GalleryRequest(int32_t index) const;
    void IndentChanged(const char* name);
    void ShowControl(const char* name, bool visible);
    void EnableControl(const char* name, bool enabled);

    model::TDoc& m_doc;
    TListFormatEditor m_editor;
    const TListPreviewOptions& m_options;
    std::vector<int32_t> m_tabKinds;
    std::vector<model::TAutoList*> m_items;
    TLevelTextEdit* m_levelText = nullptr;
    int32_t m_shownFormat = -1;
    TListLayoutRecord m_previewRecord;
    mutable TListPreviewOptions m_drawOptions;
    int32_t m_initialLevel = 0;
    std::vector<TListLayoutRecord> m_itemRecords;
    TListPreviewPlace m_previewPlace, m_galleryPlace;
    bool m_filling = false;
    /// The user picked a format in the gallery since the list box was last filled.
    bool m_galleryPicked = false;
};

/// The choosers the bullet buttons use unless tests put their own: the symbols dialog as a chooser,
/// and the file dialog on pictures.
bool AskBulletSymbolWithForm(std::u16string& font, char16_t& code);
std::u16string AskBulletPictureWithDialog(const std::u16string& name, const std::u16string& folder);

} // namespace dialogs
