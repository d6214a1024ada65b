#pragma once

// The dialog "Importer des styles": a template or an open document chosen as the source, the styles
// to copy ticked, and their import into the style sheet being edited.

#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace model {
class TDoc;
}
namespace editing {
struct TFormatStyleListInfo;
}

namespace dialogs {

class TStyleAsker;

/// Where styles come from: the shell lists its templates and open documents and opens them.
class TStyleSources {
public:
    virtual ~TStyleSources();
    /// The paths offered, templates first, each once.
    virtual std::vector<std::u16string> List() = 0;
    /// The templates folder with its final "/"; empty when none.
    virtual std::u16string TemplatesFolder() = 0;
    /// The document of a path: an open one as it is, else loaded without a window; null when it
    /// cannot be read.
    virtual model::TDoc* Open(std::u16string_view path) = 0;
    /// Frees what Open gave, unless it is an open document.
    virtual void Release(model::TDoc* doc) = 0;
};

/// The sources the program installs at start-up; null until then (nothing to import from).
/// Stays a global pointer: null is the import's "nothing to import from", which it tests before opening.
TStyleSources*& InstalledStyleSources();

/// The import dialog's state: the sources, the one opened and its styles, the ticks.
class TStyleImportChoice {
public:
    /// `excluded`: the path of the document being edited; `remembered`: the last source used.
    TStyleImportChoice(TStyleSources& sources, std::u16string_view excluded, std::u16string_view remembered);
    ~TStyleImportChoice();
    TStyleImportChoice(const TStyleImportChoice&) = delete;
    TStyleImportChoice& operator=(const TStyleImportChoice&) = delete;

    /// (caption, path): "Modèle "%s"" with the path inside the templates folder, else the file name.
    const std::vector<std::pair<std::u16string, std::u16string>>& Sources() const { return m_sources; }
    int32_t SourceIndex() const { return m_source; }
    /// Opens a source (the previous one is released) and lists its styles, none ticked.
    void SelectSource(int32_t index);
    /// (display name, style index) of the source, sorted by name.
    const std::vector<std::pair<std::u16string, int32_t>>& Styles() const { return m_styles; }
    bool Ticked(int32_t row) const;
    void SetTicked(int32_t row, bool ticked);
    /// OK: refused with the message when nothing is ticked.
    bool Accept(TStyleAsker& asker);
    std::vector<int32_t> TickedStyles() const;
    model::TDoc* SourceDocument() const { return m_doc; }

private:
    TStyleSources& m_provider;
    std::vector<std::pair<std::u16string, std::u16string>> m_sources;
    int32_t m_source = -1;
    model::TDoc* m_doc = nullptr;
    std::vector<std::pair<std::u16string, int32_t>> m_styles;
    std::vector<bool> m_ticked;
};

/// The import dialog; owned by ImportStylesIntoList.
class TImportStylesForm : public platform::TStdDlgForm {
public:
    TImportStylesForm(platform::TComponent* owner, TStyleImportChoice& choice, TStyleAsker& asker);
    const char* ClassName() const override { return "TImportStylesForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TStyleImportChoice& Choice() { return m_choice; }
    /// Fills the style list from the choice.
    void FillStyles();
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    TStyleImportChoice& m_choice;
    TStyleAsker& m_asker;
    bool m_filling = false;
};

/// "&Importer..." and the styles page's import: the dialog, then the ticked styles (with their
/// based-on and next styles) into the working sheet, same-named ones replaced after the question;
/// true when styles were imported, `selected` then the first of them.
bool ImportStylesIntoList(editing::TFormatStyleListInfo& info, std::u16string_view excluded,
                          int32_t& selected, TStyleAsker& asker);

} // namespace dialogs
