#pragma once

// The dialog "Colonnes": the newspaper columns of the sections in a scope (count, equal or individual
// widths and spacings, a line between them), five presets and a page preview. Its rules on the
// edited section format stand apart from the controls in TColumnsEditor.

#include "host/base/TResult.h"
#include "model/DocTypes.h"
#include "model/TSection.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace graphics {
class TCanvas;
}

namespace model {
class TDoc;
}

namespace dialogs {

/// The presets "&Une", "&Deux", "T&rois", "&Gauche" and "Dr&oite".
constexpr int ColumnPresetCount = 5;
/// The gap of the presets, in twips.
constexpr int32_t PresetSpacing = 720;

/// A copy of a section format and the rules of the columns dialog on it.
class TColumnsEditor {
public:
    TColumnsEditor(const model::TSectionFormat& format, const model::TPageParams& page);

    const model::TSectionFormat& Format() const { return m_format; }
    const model::TPageParams& Page() const { return m_page; }
    int32_t TextWidth() const { return m_textWidth; }
    /// The count differs among the sections edited.
    bool CountMixed() const { return m_format.ColumnCount < 1 || m_format.ColumnCount > model::MaxColumns; }
    bool Equal() const { return m_format.EqualColumns == 1; }

    /// A preset as a whole format over a text width (the separator line off).
    static model::TSectionFormat Preset(int index, int32_t textWidth);
    /// A preset replaces the columns; the separator line stays.
    void ApplyPreset(int index);
    /// The format shows exactly the preset.
    bool MatchesPreset(int index) const;
    /// 1 applies "&Une"; more columns than before start again from equal ones; fewer keep theirs.
    void SetCount(int32_t count);
    /// 1, 0 or model::Unset (mixed).
    void SetLineBetween(int32_t value);
    /// 1, 0 or model::Unset; the columns start again from equal ones.
    void SetEqual(int32_t value);
    /// A column's width: with equal columns the spacing follows, so that the columns fill the text
    /// width (never below 0).
    void SetWidth(int32_t column, int32_t twips);
    /// A column's gap after it: with equal columns, the one spacing.
    void SetSpacing(int32_t column, int32_t twips);
    /// The width and gap a column shows.
    model::TColumnGeometry Geometry(int32_t column) const;
    /// The format OK applies: break kinds kept, individual widths fitted to the text width.
    model::TSectionFormat Result() const;

private:
    void ResetToEqual();
    model::TSectionFormat m_format;
    model::TPageParams m_page;
    int32_t m_textWidth;
};

/// The columns dialog; owned by ShowColumnsDialog.
class TColumnEditForm : public platform::TStdDlgForm {
public:
    TColumnEditForm(platform::TComponent* owner, model::TDoc* doc, const model::TSectionFormat& format,
                    const model::TPageParams& page, std::optional<model::TApplyTo> fixedScope);
    const char* ClassName() const override { return "TColumnEditForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TColumnsEditor& Editor() { return m_editor; }
    model::TApplyTo Scope();
    /// The first column the three rows show.
    int32_t FirstShown() const { return m_firstShown; }

    void ControlChange(platform::TComponent* sender);
    /// OK: the count empty or valid; with a count, every shown box of an existing column valid.
    bool OKClick();
    void DlgButtonClick(platform::TComponent* sender) override;
    void PaintPreset(graphics::TCanvas& canvas, int index, int32_t width, int32_t height);
    void PaintPreview(graphics::TCanvas& canvas, int32_t width, int32_t height);

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void UpdateControls(platform::TComponent* sender = nullptr);
    TColumnsEditor m_editor;
    std::vector<model::TApplyToChoice> m_scopes;
    int32_t m_firstShown = 0;
    bool m_updating = false;
};

/// Runs the dialog on the sections at the caret or selection (or the one scope given); on OK the
/// view is the page view and the format goes to the chosen scope as one undo step.
bool ShowColumnsDialog(model::TDoc& doc, std::optional<model::TApplyTo> fixedScope);

} // namespace dialogs
