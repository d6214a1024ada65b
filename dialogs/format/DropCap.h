#pragma once

// The dialog "Lettrine": where a paragraph's drop cap stands (none, in the text, in the margin), how
// many lines it spans, its distance from the text and its font.

#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace graphics {
class TCanvas;
}

namespace model {
class TDoc;
}

namespace dialogs {

/// Positions of a drop cap; NotSet when the drop caps edited differ.
namespace DropCapPosition {
constexpr uint8_t None = 0, InText = 1, InMargin = 2, NotSet = 0x80;
}
/// Not set in the lines byte.
constexpr uint8_t DropCapLinesNotSet = 0x80;

/// What the dialog edits. A value not set (the drop caps edited differ) leaves each drop cap its own;
/// an empty font name is the paragraph's current font.
struct TDropCapRecord {
    uint8_t Position = DropCapPosition::InText;
    uint8_t Lines = 3;
    int32_t Distance = 0; // twips; model::Unset when not set
    std::u16string FontName;
};

/// The common values of several drop caps: a value that differs among them is not set.
TDropCapRecord CommonDropCapValues(const std::vector<TDropCapRecord>& dropCaps);

/// The drop cap dialog; owned by whoever runs it (ShowDropCapDialog).
class TDropCapForm : public platform::TStdDlgForm {
public:
    TDropCapForm(platform::TComponent* owner, const TDropCapRecord& record,
                 std::vector<std::u16string> fonts);
    const char* ClassName() const override { return "TDropCapForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    uint8_t Position() const { return m_record.Position; }
    /// A click in a position box; a double click accepts too.
    void ChoosePosition(uint8_t position);
    void Refresh();
    /// OK: both numbers empty (not set) or valid; then the record is filled.
    bool Accept();
    const TDropCapRecord& Record() const { return m_record; }
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void PaintPosition(graphics::TCanvas& canvas, uint8_t position, int32_t width, int32_t height);
    TDropCapRecord m_record;
    std::vector<std::u16string> m_fonts;
};

/// Runs the dialog on a record; true on OK with the record filled.
bool ShowDropCapDialog(TDropCapRecord& record);
// "Insérer une lettrine" (InsertDialogs.h) and "Format de la lettrine" (FormatDialogs.h) run it on the
// document.

} // namespace dialogs
