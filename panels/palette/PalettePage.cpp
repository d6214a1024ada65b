/*
 * Runs the commands that act on the format palette's selected template. The editing commands take
 * their index from SelectedPaletteTemplate, change the template held by PaletteTemplates(), and
 * end in PaletteChanged so that the registered handler hears of it. Commands that also move the
 * selection leave that call to SelectPaletteTemplate. An edit made straight on a template's style
 * must also call Changed on the templates, or the palette does not count as customised when its
 * value is stored.
 */
#include "panels/palette/PalettePage.h"

#include "dialogs/format/FontFormat.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/HotKeyForms.h"
#include "dialogs/format/Styles.h"
#include "dialogs/format/ParFormat.h"
#include "dialogs/format/ParFormatForm.h"
#include "dialogs/format/StringEdit.h"
#include "host/base/Utf.h"
#include "model/TStyle.h"
#include "panels/FormatPalette.h"
#include "panels/palette/PaletteTemplates.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace panels::palette {

namespace {

// The raw selection, kept for the life of the program. It can lie past the end once the palette
// has shrunk, so commands read it through SelectedPaletteTemplate.
int32_t& Selected()
{
    static int32_t selected = 0;
    return selected;
}

// Only Yes gives true; any other result of the box counts as a refusal.
bool Ask(const char* question)
{
    return platform::ShowMessageBox(question, platform::TMessageKind::Confirmation,
                                    platform::MessageButtons::Yes | platform::MessageButtons::No) ==
           platform::ModalResult::Yes;
}

} // namespace

// The stored number is clamped on each reading and not corrected: with 5 stored and 3 templates
// left, the result is 2. The empty palette is tested first because std::clamp must not get an
// upper bound of -1 below its lower bound of 0.
int32_t SelectedPaletteTemplate()
{
    const int32_t count = PaletteTemplates().Count();
    return count == 0 ? -1 : std::clamp(Selected(), 0, count - 1);
}

// Only the lower end is limited here, since reading clamps the upper one. The handler is called
// even when the index stays the same, which the commands that add, delete, restore or move a
// template rely on.
void SelectPaletteTemplate(int32_t index)
{
    Selected() = std::max(0, index);
    PaletteChanged();
}

void AddPaletteTemplate()
{
    SelectPaletteTemplate(PaletteTemplates().Add(nullptr));
}

bool EditPaletteTemplateFont()
{
    const int32_t index = SelectedPaletteTemplate();
    if (index < 0)
        return false;
    // The dialog gets the template's own CharFormat, not a copy, so the templates cannot notice
    // the edit themselves and Changed is called by hand.
    model::TStyle& style = PaletteTemplates().Template(index);
    if (!dialogs::ShowFontFormatDialog(style.CharFormat, dialogs::FontDialogFlag::MayStayUnset, 9100,
                                       dialogs::LocalFormatDialogHost()))
        return false;
    PaletteTemplates().Changed();
    PaletteChanged();
    return true;
}

bool EditPaletteTemplateParagraph()
{
    const int32_t index = SelectedPaletteTemplate();
    if (index < 0)
        return false;
    model::TStyle& style = PaletteTemplates().Template(index);
    // The dialog works on a copy, so leaving it without accepting keeps the template as it was.
    model::TParFormat format = style.ParFormat;
    if (!dialogs::ShowParagraphFormatDialog(format, dialogs::ParDialogFlag::MayStayUnset, 10100,
                                            dialogs::LocalFormatDialogHost()))
        return false;
    // The template's own index and no list stay, whatever the dialog left.
    format.Style = style.ParFormat.Style;
    format.List = 0x80000000u;
    style.ParFormat = format;
    PaletteTemplates().Changed();
    PaletteChanged();
    return true;
}

bool RenamePaletteTemplate()
{
    const int32_t index = SelectedPaletteTemplate();
    if (index < 0)
        return false;
    TPaletteTemplates& templates = PaletteTemplates();
    std::u16string name = templates.Name(index);
    // The template's own index is passed along so that its present name is not reported as taken;
    // changing only the case of a name is therefore accepted.
    const dialogs::TStringCheck check = [&templates, index](const std::u16string& text) {
        const TNameCheck result = templates.CheckName(text, index);
        if (result == TNameCheck::Accepted)
            return true;
        platform::ShowInformation(host::Utf16ToUtf8(TPaletteTemplates::NameRefusal(result, text)));
        return false;
    };
    // Rename checks the name once more, stores it and calls Changed itself, which leaves only the
    // handler to be told.
    if (!dialogs::EditString(name, u"Nom du modèle", 0, check) ||
        templates.Rename(index, name) != TNameCheck::Accepted)
        return false;
    PaletteChanged();
    return true;
}

namespace {

/// The program's key holders, and the palette's other templates.
class TPaletteKeyHolders final : public dialogs::TStyleHotKeyHolders {
public:
    // The outer holders may be null. The edited template is left out of the searches so that its
    // own key is not shown as a conflict with itself.
    TPaletteKeyHolders(dialogs::TStyleHotKeyHolders* outer, int32_t edited) : m_outer(outer), m_edited(edited)
    {
    }
    bool IsReserved(uint32_t code) override { return m_outer && m_outer->IsReserved(code); }
    // The palette is asked before the outer holders, and TakeAway keeps the same order, so the
    // holder that is named is the one that loses the key.
    std::u16string HolderOf(uint32_t code) override
    {
        if (const int32_t other = OtherTemplateWith(code); other >= 0)
            return u"Format de la palette (" + PaletteTemplates().Name(other) + u")";
        return m_outer ? m_outer->HolderOf(code) : std::u16string();
    }
    void TakeAway(uint32_t code) override
    {
        if (const int32_t other = OtherTemplateWith(code); other >= 0)
            PaletteTemplates().SetHotKey(other, 0);
        else if (m_outer)
            m_outer->TakeAway(code);
    }
    std::u16string KeyText(uint32_t code) override
    {
        return m_outer ? m_outer->KeyText(code) : dialogs::TStyleHotKeyHolders::KeyText(code);
    }
    std::vector<uint32_t> FreeKeys(bool withChords) override
    {
        std::vector<uint32_t> keys =
            m_outer ? m_outer->FreeKeys(withChords) : dialogs::TStyleHotKeyHolders::FreeKeys(withChords);
        // A key that another template holds is not free, even if the outer holders know nothing of
        // the palette.
        std::erase_if(keys, [this](uint32_t code) { return OtherTemplateWith(code) >= 0; });
        return keys;
    }
    std::vector<std::string>* SymbolKeys() override { return m_outer ? m_outer->SymbolKeys() : nullptr; }
    std::u16string CommandKeyText(int32_t command) override
    {
        return m_outer ? m_outer->CommandKeyText(command)
                       : dialogs::TStyleHotKeyHolders::CommandKeyText(command);
    }

private:
    // Code 0 means no key and finds nothing; without that test it would match the first other
    // template that has no key.
    int32_t OtherTemplateWith(uint32_t code) const
    {
        TPaletteTemplates& templates = PaletteTemplates();
        for (int32_t i = 0; code != 0 && i < templates.Count(); ++i)
            if (i != m_edited && templates.Template(i).HotKey == code)
                return i;
        return -1;
    }

    dialogs::TStyleHotKeyHolders* m_outer;
    int32_t m_edited;
};

} // namespace

bool EditPaletteTemplateHotKey(dialogs::TStyleHotKeyHolders* holders)
{
    const int32_t index = SelectedPaletteTemplate();
    if (index < 0)
        return false;
    TPaletteTemplates& templates = PaletteTemplates();
    uint32_t code = templates.Template(index).HotKey;
    const uint32_t before = code;
    TPaletteKeyHolders palette(holders, index);
    // Choosing the key the template already had counts as no change, so nothing is marked as
    // customised.
    if (!dialogs::ShowHotKeyDialog(code, u"Format de la palette (" + templates.Name(index) + u")", false,
                                   &palette) ||
        code == before)
        return false;
    templates.SetHotKey(index, code);
    PaletteChanged();
    return true;
}

bool DeletePaletteTemplate()
{
    const int32_t index = SelectedPaletteTemplate();
    if (index < 0 || !Ask("Voulez-vous vraiment supprimer le modèle sélectionné ?"))
        return false;
    TPaletteTemplates& templates = PaletteTemplates();
    templates.Delete(index);
    // The index stays, so the next template moves into the selection. Deleting number 3 of 0 to 3
    // leaves three templates and selects 2; deleting the only one stores 0, which reads as -1
    // until a template is added.
    SelectPaletteTemplate(std::min(index, std::max(0, templates.Count() - 1)));
    return true;
}

bool RestoreDefaultPalette()
{
    if (!Ask("Voulez-vous vraiment restaurer la palette de formats par défaut ?"))
        return false;
    PaletteTemplates().LoadDefault();
    SelectPaletteTemplate(0);
    return true;
}

// On an empty palette the index is -1, which Move refuses. The selection follows the template only
// after the exchange has succeeded.
bool MovePaletteTemplate(int32_t step)
{
    const int32_t index = SelectedPaletteTemplate();
    if (!PaletteTemplates().Move(index, step))
        return false;
    SelectPaletteTemplate(index + step);
    return true;
}

// The painter's state is read before the selection changes, because that runs the handler. A
// double click outside the templates gives the focus back to the document. With the painter on, a
// double click only selects; with it off, a single click only selects.
void UsePaletteTemplateOfList(int32_t index, bool doubleClick)
{
    TPalettePainter* painter = PalettePainter();
    const bool painting = painter && painter->PainterActive();
    if (index < 0 || index >= PaletteTemplates().Count()) {
        if (doubleClick && painter)
            painter->FocusDocument();
        return;
    }
    SelectPaletteTemplate(index);
    if (painting && !doubleClick)
        (void)UsePaletteTemplate(index);
    else if (doubleClick && !painting)
        (void)UsePaletteTemplate(index);
}

} // namespace panels::palette
