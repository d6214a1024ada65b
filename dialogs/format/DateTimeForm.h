#pragma once

// The dialogs "Date et heure" and "Modifier le format de date ou d'heure" on their stored layouts.

#include "dialogs/format/DateTimeChoice.h"
#include "host/base/TResult.h"
#include "model/LanguageId.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// The date and time dialog over a TDateTimeChoice; owned by ShowDateTimeDialog.
class TDateTimeForm : public platform::TStdDlgForm {
public:
    /// `languages` are the rows of "&Langue :" (name, id).
    TDateTimeForm(platform::TComponent* owner, TDateTimeChoice choice,
                  std::vector<std::pair<std::u16string, model::TLanguageId>> languages);
    const char* ClassName() const override { return "TDateTimeForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TDateTimeChoice& Choice() { return m_choice; }
    /// Every control's change: buttons act, lists and boxes write the choice; then all is shown again.
    void ControlChange(platform::TComponent* sender);
    void UpdateControls();
    /// The hint of a point of the format list, as the mouse over it shows it.
    std::u16string HintAt(int32_t x, int32_t y);
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void DrawRow(int32_t index, const host::TRect& rect, bool selected);
    TDateTimeChoice m_choice;
    std::vector<std::pair<std::u16string, model::TLanguageId>> m_languages;
    std::vector<TDateTimeRow> m_rows;
    bool m_updating = false;
};

/// The format editor: the picture, its preview in the language, and the legend.
class TEditDateFmtForm : public platform::TStdDlgForm {
public:
    TEditDateFmtForm(platform::TComponent* owner, std::u16string format, bool timeFormat,
                     model::TLanguageId language);
    const char* ClassName() const override { return "TEditDateFmtForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    std::u16string Format() const;
    void SetFormat(std::u16string_view format);
    std::u16string Preview() const;
    void FormatEdtChange(platform::TComponent* sender);
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    model::TLanguageId m_language;
};

/// Runs the date and time dialog; on OK the program's date and time settings take the dialog's and
/// `language` is the language chosen. The language at the caret of `doc` is chosen at first.
bool ShowDateTimeDialog(model::TLanguageId& language, model::TDoc* doc);
/// Edits a date picture, or a time picture, in a language; true on OK with the new picture.
bool ShowEditDateFormatDialog(std::u16string& format, bool time, model::TLanguageId language);

} // namespace dialogs
