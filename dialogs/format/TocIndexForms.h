#pragma once

// The dialogs "Table des matières", "Entrées de la table des matières" and "Index" on their stored
// layouts, with their live previews, and the commands that build or change a table of contents or
// an index with them.

#include "dialogs/format/TocIndexChoice.h"
#include "host/base/TResult.h"
#include "model/LanguageId.h"
#include "model/FieldInstructions.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace graphics {
class TBitmap;
}
namespace model {
class TDoc;
}

namespace dialogs {

/// The templates of the templates folder that have a "TOC 1" style, relative to it, sorted.
std::vector<std::u16string> TocTemplateNames(model::TDoc& doc);

/// The table-of-contents options of the program's run, read from the settings at first use.
model::TTOC_Options& RunTocOptions();
/// Writes the run's options back to the settings (kept there for the next run).
void StoreRunTocOptions();

class TTOCForm : public platform::TStdDlgForm {
public:
    TTOCForm(platform::TComponent* owner, const model::TTOC_Options& options, model::TDoc* doc);
    ~TTOCForm() override;
    const char* ClassName() const override { return "TTOCForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    model::TTOC_Options& Options() { return m_options; }
    void ControlChange(platform::TComponent* sender);
    void UpdateControls();
    /// Builds the sample again; the preview box shows it.
    host::TStatus RenderPreview();
    graphics::TBitmap& PreviewPicture() { return *m_picture; }
    /// A template of the list (-1 "Ce document"): its TOC styles set the alignment and the leader.
    void ChooseTemplate(int32_t index);
    const std::vector<std::u16string>& Templates() const { return m_templates; }
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::vector<std::u16string> m_templates;
    model::TTOC_Options m_options;
    model::TDoc* m_doc;
    std::unique_ptr<graphics::TBitmap> m_picture;
    bool m_updating = false;
};

class TTOCEntryForm : public platform::TStdDlgForm {
public:
    TTOCEntryForm(platform::TComponent* owner, TTocEntriesChoice choice,
                  std::vector<std::u16string> bookmarks);
    const char* ClassName() const override { return "TTOCEntryForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TTocEntriesChoice& Choice() { return m_choice; }
    void ControlChange(platform::TComponent* sender);
    void UpdateControls();
    /// OK: the checks; a refusal shows its message and keeps the dialog open.
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    TTocEntriesChoice m_choice;
    std::vector<std::u16string> m_bookmarks;
    bool m_updating = false;
};

class TIndexForm : public platform::TStdDlgForm {
public:
    TIndexForm(platform::TComponent* owner, TIndexChoice choice, model::TDoc* doc);
    ~TIndexForm() override;
    const char* ClassName() const override { return "TIndexForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TIndexChoice& Choice() { return m_choice; }
    void ControlChange(platform::TComponent* sender);
    void UpdateControls();
    host::TStatus RenderPreview();
    graphics::TBitmap& PreviewPicture() { return *m_picture; }
    /// OK: a valid column value and an existing bookmark; a refusal keeps the dialog open.
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    TIndexChoice m_choice;
    model::TDoc* m_doc;
    std::vector<std::pair<std::u16string, model::TLanguageId>> m_languages;
    std::vector<std::u16string> m_bookmarks;
    std::unique_ptr<graphics::TBitmap> m_picture;
    bool m_columnsValid = true;
    bool m_updating = false;
};

/// Runs the table-of-contents dialog on options; true on OK with the options changed.
bool ShowTocDialog(model::TTOC_Options& options, model::TDoc* doc);
/// Runs the entries dialog on options and a document's styles and bookmarks; true on OK.
bool ShowTocEntriesDialog(model::TTOC_Options& options, model::TDoc& doc);
/// Runs the index dialog on an INDEX instruction; true on OK with the new one.
bool ShowIndexDialog(std::u16string& instruction, bool columnsAllowed, model::TDoc* doc);

/// "Créer une table des matières": the dialog on the run's options, then the table at the caret.
bool ShowInsertContentsDialog(model::TDoc& doc);
/// "Modifer la table des matières": the dialog on the table of the selection as it is; the run's
/// options come back afterwards, all but the format template.
bool ShowEditContentsDialog(model::TDoc& doc);
/// "Index": the index the caret is in, the document's index (asked), or a new one.
bool ShowIndexDialog(model::TDoc& doc);
/// "Modifier l'index": the index of the selection.
bool ShowEditIndexDialog(model::TDoc& doc);

} // namespace dialogs
