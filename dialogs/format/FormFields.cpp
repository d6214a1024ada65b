/*
 * Works on a dialog's controls by name: one function hangs a shared popup menu on a list of them,
 * another maps a control back to its value in such a list, and two more show a number or a page. A
 * listed name the form lacks is skipped.
 */
#include "dialogs/format/FormFields.h"

#include "platform/controls/TPageControl.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/Menus.h"
#include "platform/ui/TForm.h"

namespace dialogs {

using namespace platform;

TPopupMenu* AttachUnsetMenu(TForm& form, std::span<const TUnsetControl> controls,
                            std::function<void(TControl* control)> unset)
{
    auto* menu = new TPopupMenu(&form);
    auto* item = new TMenuItem(menu);
    item->SetCaptionW(u"Valeur non &définie");
    // The source is read at the click, because one menu serves the whole list and cannot know its
    // control beforehand.
    item->OnClick = [menu, unset = std::move(unset)](TMenuItem*) {
        unset(menu->PopupSource());
    };
    menu->Items()->Add(item);
    for (const TUnsetControl& source : controls)
        if (auto* control = dynamic_cast<TControl*>(form.FindComponent(source.Name)))
            control->SetPopupMenu(menu);
    return menu;
}

bool FindUnsetValue(const TComponent& form, std::span<const TUnsetControl> controls, const TControl* control,
                    int& value)
{
    // Without this test a null control would match the first listed name that the form lacks,
    // since that lookup gives null too.
    if (!control)
        return false;
    for (const TUnsetControl& source : controls)
        if (form.FindComponent(source.Name) == control) {
            value = source.Value;
            return true;
        }
    return false;
}

void ShowNumberUnlessTyping(TValEdit* box, const TComponent* typing, int32_t value, bool empty)
{
    if (!box || box == typing)
        return;
    if (empty)
        box->SetUndefined(true);
    else
        box->SetValue(value);
}

void ShowPageOf(const TComponent& form, int32_t index)
{
    auto* pages = dynamic_cast<TPageControl*>(form.FindComponent("Pages"));
    if (pages && index >= 0 && size_t(index) < pages->Pages().size())
        pages->SetActivePage(pages->Pages()[size_t(index)]);
}

} // namespace dialogs
