// The drop-down of the columns button: the column presets of the columns dialog, a click sets the
// current section's columns.

#include "shell/bars/BarDropDowns.h"

#include "editing/sections/Sections.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "platform/dialogs/Menus.h"
#include "shell/TDocDispatcher.h"

#include <algorithm>
#include <array>

namespace shell {

namespace {

constexpr int32_t PresetSpacing = 720;

enum class TPresetKind : uint8_t { Equal, Left, Right };
struct TColumnPreset {
    const char16_t* Name;
    int32_t Count;
    TPresetKind Kind;
};
/// In menu order: the fifth starts the second column.
constexpr std::array<TColumnPreset, ColumnPresetCount> Presets = {{
    {u"1 colonne", 1, TPresetKind::Equal},
    {u"3 colonnes", 3, TPresetKind::Equal},
    {u"5 colonnes", 5, TPresetKind::Equal},
    {u"Gauche", 2, TPresetKind::Left},
    {u"2 colonnes", 2, TPresetKind::Equal},
    {u"4 colonnes", 4, TPresetKind::Equal},
    {u"6 colonnes", 6, TPresetKind::Equal},
    {u"Droite", 2, TPresetKind::Right},
}};

} // namespace

std::u16string_view ColumnPresetName(size_t preset)
{
    return preset < Presets.size() ? Presets[preset].Name : std::u16string_view();
}

model::TSectionFormat ColumnPresetFormat(const model::TSectionFormat& current, int32_t textWidth,
                                         size_t preset)
{
    model::TSectionFormat format = current;
    if (preset >= Presets.size())
        return format;
    const TColumnPreset& p = Presets[preset];
    format.ColumnCount = p.Count;
    format.Spacing = PresetSpacing;
    format.EqualColumns = p.Kind == TPresetKind::Equal ? 1 : 0;
    if (p.Kind != TPresetKind::Equal) {
        const int32_t room = std::max(0, textWidth - PresetSpacing);
        const int32_t narrow = room / 3, wide = room * 2 / 3;
        format.Columns[0] = {};
        format.Columns[1] = {};
        format.Columns[0].Width = p.Kind == TPresetKind::Left ? narrow : wide;
        format.Columns[0].SpaceAfter = PresetSpacing;
        format.Columns[1].Width = p.Kind == TPresetKind::Left ? wide : narrow;
    }
    return format;
}

void AddColumnPresets(platform::TMenuItem& root, model::TDoc* doc)
{
    if (!doc)
        return;
    for (size_t i = 0; i < Presets.size(); ++i) {
        auto* item = new platform::TMenuItem(&root);
        item->SetCaptionW(Presets[i].Name);
        if (i == Presets.size() / 2)
            item->SetBreak(platform::menubreak::Column);
        item->OnClick = [i](platform::TMenuItem*) {
            model::TDoc* target = GetActiveDoc();
            if (!target)
                return;
            const model::TDocPosition at = target->SelectionStartOrCaret();
            const model::TSection* section = target->SectionOfParagraph(at.Paragraph);
            if (!section)
                return;
            const model::TSectionFormat format =
                ColumnPresetFormat(section->Format, section->PageParams.TextWidth, i);
            editing::ApplySectionFormat(*target, model::TApplyTo::ThisSection, format);
        };
        root.Insert(root.GetCount(), item);
    }
}

} // namespace shell
