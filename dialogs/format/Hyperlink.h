#pragma once

// The hyperlink dialog: "Insérer un hyperlien" over the selection or at the caret, "Modifier l'hyperlien"
// on an existing one. It shows the text, the tooltip and the target (a file, an address, a bookmark of
// this document or of another one), checks doubtful targets and writes the link as one step.

#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace model {
class TDoc;
class TField;
} // namespace model

namespace dialogs {

/// A link's target and the bookmark (location) in it.
struct THyperlinkTarget {
    std::u16string Target;
    std::u16string Location;
};

/// The text of the target box: target, then "#" and the location when there is one.
std::u16string HyperlinkBoxText(const THyperlinkTarget& link);
/// The box's text split at its last "#" ("#Intro" is a bookmark of this document).
THyperlinkTarget SplitHyperlinkText(std::u16string_view text);
/// A "#" after the first character of a text that is no internet address, before an extension of 1 to 3
/// characters: the user may mean a file whose name holds "#".
bool HashMayBeInFileName(std::u16string_view text, bool internetAddress);
/// The last "%" followed by two hexadecimal digits, as "%20"; empty when there is none.
std::u16string EncodedSequence(std::u16string_view text);
/// `path` relative to `folder` (both absolute, "/"-separated) when it lies in it or beside it; else
/// `path` itself.
std::u16string RelativeLinkPath(std::u16string_view path, std::u16string_view folder);

/// The hyperlink dialog on a document; the form writes the link itself on OK.
class THyperlinkForm : public platform::TStdDlgForm {
public:
    /// `modify`: "Modifier l'hyperlien" (the first hyperlink of the selection), else insert (a hyperlink
    /// at the selection is modified all the same).
    THyperlinkForm(platform::TComponent* owner, model::TDoc& doc, bool modify);
    const char* ClassName() const override { return "THyperlinkForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    bool ModifyMode() const { return m_field != nullptr; }
    bool TextFixed() const { return m_textFixed; }
    /// OK's checks in order; true when the link was written.
    bool Accept();
    void BookmarkButtonClick();
    void OtherDocumentButtonClick();
    void FileButtonClick();
    /// "&Désactiver": the link goes, its text stays.
    void RemoveClick();
    /// Cancel: a selection the dialog made itself collapses to its end.
    void Cancelled();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    /// Insert mode: a web or e-mail address at the caret becomes the selection and the target.
    void ProposeAddressAtCaret();
    std::u16string TargetText() const;
    void SetTargetText(std::u16string_view text);
    void FocusTarget();

    model::TDoc& m_doc;
    model::TField* m_field = nullptr;
    bool m_hadSelection = false;
    bool m_textFixed = false;
};

/// The commands "Insérer un hyperlien" and "Modifier l'hyperlien".
bool ShowInsertHyperlinkDialog(model::TDoc& doc);
bool ShowEditHyperlinkDialog(model::TDoc& doc);

/// Asks a file to link to (the open dialog by default); false when cancelled. Tests replace it.
/// Stays a global: the dialog's own file chooser, replaced only by tests; no layer above provides it.
std::function<bool(std::u16string& path)>& HyperlinkFileAsker();

} // namespace dialogs
