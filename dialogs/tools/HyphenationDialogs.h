#pragma once

// The editor of a language's hyphenated words ("Coupe de mots personnalisée").

#include "dialogs/tools/HyphExceptionsEditor.h"

#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>
#include <string_view>

namespace language {
class TLangHyphData;
}

namespace dialogs {

class TCustomizeHyphForm : public platform::TFormEx {
public:
    explicit TCustomizeHyphForm(platform::TComponent* owner);
    ~TCustomizeHyphForm() override;
    const char* ClassName() const override { return "TCustomizeHyphForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Fills the form from a pattern set, with an initial pattern.
    void InitControls(const language::TLangHyphData& data, std::u16string_view initial);
    const THyphExceptionsEditor& Editor() const { return m_editor; }

    void PatternEdtChange();
    void PatternLstBxClick();
    void AddBtnClick();
    void DelBtnClick();
    void LoadBtnClick();
    void SaveBtnClick();
    void OKBtnClick();

    /// Asks the file to read or to write (empty when cancelled); tests replace them.
    std::function<std::u16string()> AskLoadFile;
    std::function<std::u16string(const std::u16string& proposed)> AskSaveFile;

private:
    template <typename T> T* Find(const char* name) const;
    void Show(const THyphExceptionsEditor::TView& view);

    THyphExceptionsEditor m_editor;
    uint16_t m_language = 0;
    bool m_muted = false;
    bool m_fromList = false;
};

/// Registers the stored layouts of the tool dialogs (once).
void RegisterToolLayouts();

/// Runs the editor on a pattern set; true when accepted, the set then holds the
/// edited words. `initial`: the pattern the edit starts with.
bool ShowHyphExceptionsDialog(language::TLangHyphData& data, std::u16string_view initial);

} // namespace dialogs
