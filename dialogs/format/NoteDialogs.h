#pragma once

// The section-level dialogs of line numbers and notes: "Numéros de lignes" on a page setup's line
// numbering, "Notes de bas de page et de fin" (inserting a note, the note options of sections) and
// "Convertir" between footnotes and endnotes.

#include "host/base/TResult.h"
#include "model/DocTypes.h"
#include "model/TCharFormat.h"
#include "model/TSection.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>

namespace model {
class TDoc;
}

namespace dialogs {

/// The line numbering of a page setup (its four line-number fields); owned by
/// ShowLineNumberingDialog.
class TLineNumForm : public platform::TStdDlgForm {
public:
    TLineNumForm(platform::TComponent* owner, const model::TPageParams& params);
    const char* ClassName() const override { return "TLineNumForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    const model::TPageParams& Params() const { return m_params; }
    void ControlChange(platform::TComponent* sender);
    /// OK: with numbering not off, the three boxes empty or valid.
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void UpdateControls(platform::TComponent* sender = nullptr);
    model::TPageParams m_params;
    bool m_updating = false;
};

/// Edits the line numbering of `params` in place; true on OK.
bool ShowLineNumberingDialog(model::TPageParams& params);

/// What a note insertion takes from the notes dialog, and what it keeps.
struct TNoteDialogOptions {
    model::TCharFormat FootnoteMarkFormat{};
    model::TCharFormat EndnoteMarkFormat{};
    /// The custom mark; empty numbers the note. Its font is empty for a mark of plain text.
    std::u16string MarkText;
    std::u16string MarkFont;
    /// 1 footnote, 2 endnote.
    uint8_t Kind = 1;
};

/// How the notes dialog opens: on the caret for an insertion (command InsertNote), for the options
/// only (command NoteOptions) or for one section (the sections panel).
enum class TNotesMode : uint8_t { Insert, OptionsOnly, Section };
/// What the notes dialog ended with.
enum class TNotesResult : uint8_t { Insert = 0, Cancel = 1, Apply = 2 };

/// The notes dialog on copies of a section's two note settings; owned by ShowNotesDialog.
class TFootnoteFrm : public platform::TStdDlgForm {
public:
    TFootnoteFrm(platform::TComponent* owner, model::TDoc* doc, const model::TNoteSettings& footnotes,
                 const model::TNoteSettings& endnotes, TNotesMode mode, const TNoteDialogOptions& options);
    const char* ClassName() const override { return "TFootnoteFrm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    const model::TNoteSettings& Footnotes() const { return m_notes[0]; }
    const model::TNoteSettings& Endnotes() const { return m_notes[1]; }
    const TNoteDialogOptions& Options() const { return m_options; }
    model::TApplyTo Scope();
    TNotesResult Result() const { return m_result; }

    void ControlChange(platform::TComponent* sender);
    /// "&Insérer", "&Appliquer" / "OK", "Con&vertir...", "&Symbole..." and "P&olice...".
    void BtnClick(platform::TComponent* sender);
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    model::TNoteSettings& Chosen() { return m_notes[m_options.Kind == 2 ? 1 : 0]; }
    void UpdateControls(platform::TComponent* sender = nullptr);
    void Finish(TNotesResult result);
    model::TDoc* m_doc;
    model::TNoteSettings m_notes[2];
    TNotesMode m_mode;
    TNoteDialogOptions m_options;
    std::vector<model::TApplyToChoice> m_scopes;
    TNotesResult m_result = TNotesResult::Cancel;
    bool m_updating = false;
};

/// Runs the notes dialog; on Insert or Apply the settings, options and `scope` hold the choice.
TNotesResult ShowNotesDialog(model::TDoc* doc, model::TNoteSettings& footnotes,
                             model::TNoteSettings& endnotes, model::TApplyTo& scope, TNotesMode mode,
                             TNoteDialogOptions& options);

/// The conversions between the note stories.
enum class TNoteConversion : uint8_t { FootnotesToEndnotes, EndnotesToFootnotes, Swap };

/// "Convertir" on the notes of a document; owned by ShowConvertNotesDialog.
class TConvertNotesForm : public platform::TStdDlgForm {
public:
    TConvertNotesForm(platform::TComponent* owner, bool hasFootnotes, bool hasEndnotes);
    const char* ClassName() const override { return "TConvertNotesForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();
    TNoteConversion Conversion() const;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
};

/// Converts the notes as chosen, as one undo step; true on OK.
bool ShowConvertNotesDialog(model::TDoc& doc);

/// The reference marks of the document's footnotes (story 1) or endnotes (story 2), in text order.
std::vector<model::TField*> NoteReferences(model::TDoc& doc, int32_t story);

} // namespace dialogs
