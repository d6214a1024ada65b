#pragma once

// "Appliquer un modèle": the active document takes the styles and the page layout of another
// document or template, as one undo step; with the live preview each choice shows at once and
// Cancel takes it back.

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

/// What the dialog needs of the program.
struct TTemplateShell {
    /// The templates folder, with a final "/".
    std::u16string Folder;
    /// The templates, then the open documents' files not among them.
    std::vector<std::u16string> Candidates;
    /// Opens a candidate as a source document (an open document is reused); nullptr when none.
    std::function<model::TDoc*(const std::u16string& path)> OpenSource;
    /// Gives a source back (an open document stays open).
    std::function<void(model::TDoc* source)> FreeSource;
};

/// How the list shows a candidate: 'Modèle "%s"' with the path below the templates folder, any
/// other file by its name alone.
std::u16string TemplateCandidateCaption(std::u16string_view path, std::u16string_view folder);

/// The page setup of the source's first section goes to the main text's sections and every style of
/// the source into the document's (same names replaced), as one undo step "l'application de modèle".
void ApplyTemplateFrom(model::TDoc& doc, model::TDoc& source);

/// The dialog without its widgets.
class TTemplateApplier {
public:
    TTemplateApplier(model::TDoc& doc, const TTemplateShell& shell);
    ~TTemplateApplier();

    /// The candidates without the active document's own file.
    const std::vector<std::u16string>& Candidates() const { return m_candidates; }
    int32_t Selected() const { return m_selected; }
    bool LivePreview() const { return m_live; }
    bool Applied() const { return m_applied; }

    /// A click in the list: with the live preview the choice is applied (in place of an earlier one).
    void Select(int32_t index);
    /// The live preview box: off takes an application back.
    void SetLivePreview(bool on);
    /// OK: applies when nothing is applied yet.
    void Accept();
    /// Cancel: takes an application back, leaving no redo step.
    void Cancel();

private:
    void Apply();
    void Revert();
    void FreeSource();

    model::TDoc& m_doc;
    const TTemplateShell& m_shell;
    std::vector<std::u16string> m_candidates;
    int32_t m_selected = -1;
    bool m_live = false;
    bool m_applied = false;
    model::TDoc* m_source = nullptr;
};

/// The form on its stored layout over an applier.
class TApplyTemplateForm : public platform::TStdDlgForm {
public:
    TApplyTemplateForm(platform::TComponent* owner, TTemplateApplier& applier);
    ~TApplyTemplateForm() override;
    const char* ClassName() const override { return "TApplyTemplateForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    TTemplateApplier& m_applier;
};

/// Command "Appliquer un modèle de document".
bool ShowApplyTemplate(model::TDoc& doc, const TTemplateShell& shell);

} // namespace dialogs
