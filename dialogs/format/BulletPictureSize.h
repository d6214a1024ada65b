#pragma once

// The dialog "Taille de l'image": the size of a picture bullet, variable (following the paragraph
// mark's font) or fixed in points, with a live preview.

#include "dialogs/format/ListPreview.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>

namespace model {
class TAutoList;
class TDoc;
} // namespace model

namespace dialogs {

/// The picture size dialog; owned by ShowBulletPictureSizeDialog.
class TBulPicSizeFrm : public platform::TStdDlgForm {
public:
    TBulPicSizeFrm(platform::TComponent* owner, model::TAutoList& list, int32_t level, model::TDoc& doc,
                   const TListPreviewOptions& options, uint32_t previewFlags);
    const char* ClassName() const override { return "TBulPicSizeFrm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// Clicks on both radio buttons and changes of the number.
    void ControlChange(platform::TComponent* sender);
    /// The preview at the size shown; the level's size comes back as it was.
    void PaintBoxPaint();
    bool Variable() const;
    /// The size in whole points last entered validly.
    int32_t Size() const { return m_size; }
    /// OK: a fixed size must be a whole number from 2 to 2000; then the level's size is set.
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    model::TAutoList& m_list;
    int32_t m_level;
    model::TDoc& m_doc;
    const TListPreviewOptions& m_options;
    uint32_t m_previewFlags;
    int32_t m_size = 12;
    bool m_initialised = false;
};

} // namespace dialogs
