#pragma once

// "Importer des adresses d'un fichier CSV": the columns to use ticked in a list, arranged on up to
// six address lines by dragging their boxes, a sample of the address they make.

#include "dialogs/tools/CsvAddresses.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <optional>

namespace dialogs {

class TImportCSVForm : public platform::TStdDlgForm {
public:
    TImportCSVForm(platform::TComponent* owner, TCsvTable table);
    const char* ClassName() const override { return "TImportCSVForm"; }
    void DlgButtonClick(platform::TComponent* sender) override;
    const TCsvArrangement& Arrangement() const { return m_arrangement; }
    /// A column ticked or unticked in the list: the arrangement starts again from the ticks.
    void TickColumn(size_t column, bool ticked);
    /// Drags the chosen column `index` to the point (x, y) of the arrangement area and drops it.
    void DragColumn(size_t index, int32_t x, int32_t y);
    TEnvAddressList Entries() const { return CsvAddressEntries(m_table, m_arrangement); }
    std::u16string Sample() const;
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void Relayout();
    void Paint();
    int32_t TextHeight();
    TCsvTable m_table;
    TCsvArrangement m_arrangement;
    std::vector<TCsvBox> m_boxes;
    int32_t m_dragged = -1;
    TCsvDropTarget m_target;
};

/// The entries of a CSV file as the user arranges them; nothing when the file is not usable (the
/// message said why) or when cancelled. The choice of columns is remembered in the options.
std::optional<TEnvAddressList> ImportCsvAddresses(std::u16string_view fileName);

} // namespace dialogs
