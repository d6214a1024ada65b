// The paragraph and character format commands that set one attribute, the style commands, the find
// window's format bars and the language choices, and the character attributes with an argument. Each
// attribute command builds a record with every attribute unset, fills what the command changes,
// leaves out what equals the current format, and applies the rest; while the format painter is
// armed, the commands it takes change what the painter carries instead.

#include "shell/commands/CommandFunctions.h"
#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "layout/ParFormatClipboard.h"
#include "model/Languages.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "panels/BoardPages.h"
#include "panels/FindWindow.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "shell/UiRefresh.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/ParFormatForm.h"
#include "dialogs/format/FormatDialogs.h"
#include "dialogs/format/StylesForm.h"
#include "host/base/Utf.h"
#include "shell/hotkeys/THotKeyManager.h"
#include "dialogs/tools/LanguageDialogs.h"
#include "editing/EditActions.h"
#include "shell/documents/DocumentResources.h"

namespace shell {

namespace {

/// The formatting dialogs' view of the shell: the painter's record is the character-format clipboard,
/// and the template of new documents is the default template.
class TShellFormatDialogHost final : public dialogs::TFormatDialogHost {
public:
    explicit TShellFormatDialogHost(TCommandManager& manager) : m_manager(manager) {}
    bool HasCopiedCharFormat() const override { return m_manager.HasCopiedCharFormat(); }
    model::TCharFormat CopiedCharFormat() const override { return m_manager.Painter().CharFormat; }
    void CopyCharFormat(const model::TCharFormat& format) override
    {
        m_manager.Painter().CharFormat = format;
        m_manager.SetCopiedCharFormat(true);
        RequestUIUpdate();
    }
    bool ApplyToTemplate(std::string_view message, const std::function<void(model::TDoc&)>& apply) override
    {
        return ApplyToDefaultTemplate(message, apply, TemplatesFolder());
    }

private:
    TCommandManager& m_manager;
};

/// Who holds a hot key that a style asks for: a command, a value key (font, size, colours) or a
/// symbol key of the hot-key manager.
class TShellStyleHotKeys final : public dialogs::TStyleHotKeyHolders {
public:
    explicit TShellStyleHotKeys(TCommandManager& manager) : m_manager(manager) {}
    bool IsReserved(uint32_t code) override { return IsReservedHotKey(code); }
    std::u16string HolderOf(uint32_t code) override
    {
        THotKeyManager& keys = GetHotKeyManager();
        if (const int32_t command = keys.FindCommand(code); command >= 0)
            return m_manager.GetCommandHint(TCommandId(command));
        int32_t list = 0;
        std::string value;
        if (keys.FindComplexCommand(code, list, value) >= 0) {
            static constexpr const char* kinds[] = {"Police", "Taille", "Couleur de police", "Surlignage"};
            return host::Utf8ToUtf16(std::string(kinds[list & 3]) + " (" + value + ")");
        }
        uint32_t character = 0;
        std::string font;
        if (keys.FindSymbol(code, character, font) >= 0)
            return host::Utf8ToUtf16("'" + font + "' symbole #" + std::to_string(character));
        return {};
    }
    void TakeAway(uint32_t code) override
    {
        THotKeyManager& keys = GetHotKeyManager();
        if (const int32_t command = keys.FindCommand(code); command >= 0) {
            keys.RemoveCommandKey(command, code);
            RequestUIUpdate();
            return;
        }
        int32_t list = 0;
        std::string value;
        if (const int32_t line = keys.FindComplexCommand(code, list, value); line >= 0) {
            auto& lines = keys.ComplexHotKeys(list);
            if (size_t(line) < lines.size())
                lines.erase(lines.begin() + line);
            return;
        }
        uint32_t character = 0;
        std::string font;
        if (const int32_t line = keys.FindSymbol(code, character, font); line >= 0) {
            auto& lines = keys.SymbolHotKeys();
            if (size_t(line) < lines.size())
                lines.erase(lines.begin() + line);
        }
    }

    std::vector<uint32_t> FreeKeys(bool withChords) override
    {
        std::vector<uint32_t> list;
        GetHotKeyManager().ListFreeHotKeys(list, withChords);
        return list;
    }
    std::vector<std::string>* SymbolKeys() override { return &GetHotKeyManager().SymbolHotKeys(); }
    std::u16string CommandKeyText(int32_t command) override
    {
        return m_manager.GetHotKeyText(TCommandId(command));
    }

private:
    TCommandManager& m_manager;
};

} // namespace

dialogs::TStyleHotKeyHolders& ShellHotKeyHolders()
{
    static TShellStyleHotKeys holders(GetCommandManager());
    return holders;
}

dialogs::TFormatDialogHost& ShellFormatDialogHost()
{
    static TShellFormatDialogHost host(GetCommandManager());
    return host;
}

namespace {

/// The style the style commands act on: the styles page's own pick while a board shows the page,
/// else the caret's; -1 for none.
int32_t StyleToChange(const model::TDoc& doc)
{
    const int32_t current = model::GetParAttr(doc.Select().CurrentParFormat, model::ParAttr::Style);
    if (const int32_t picked = panels::StylePageSelection(); picked >= 0)
        return picked;
    return current == model::Unset ? -1 : current;
}

/// A part of a side of the find window's format bars, edited in its dialog.
void EditSearchFormat(TCommandManager& manager, panels::TFindFormatSide side, panels::TFindFormatPart part)
{
    if (model::TDoc* doc = GetTargetDoc()) {
        TShellFormatDialogHost host(manager);
        (void)panels::EditFindFormat(side, part, *doc, host);
    }
}

/// The format painter is armed. Every command that sets one attribute is one the painter takes: it
/// changes what the painter carries instead of the document.
bool PainterArmed(const TCommandManager& manager)
{
    return manager.MouseTool() == TMouseTool::FormatPainter;
}

/// The armed painter takes the command: it changes what the painter carries.
bool PainterTakes(const TCommandManager& manager, int32_t id)
{
    return PainterArmed(manager) && IsFormatPainterCommand(id);
}

/// The toggled value of a flag: on when it is unset or mixed, else the opposite.
int32_t Toggled(int32_t current)
{
    return current == model::Unset || current == 0 ? 1 : 0;
}

/// One character attribute to the armed painter's record (`painter`), or to the target's selection.
void ApplyCharacterValue(TCommandManager& manager, bool painter, int attribute, int32_t value)
{
    if (painter) {
        manager.Painter().CharFormat[attribute] = value;
        RequestUIUpdate();
        return;
    }
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    editing::TCharFormatChange change;
    model::ClearCharFormat(change.Format);
    change.Format[attribute] = value;
    model::UnsetEqualCharAttrs(change.Format, doc->Select().CurrentCharFormat);
    if (model::IsCharFormatClear(change.Format))
        return;
    editing::actions::ApplyCharFormat(*doc, {}, change);
}

/// The character format the attribute commands change from: the armed painter's record, else the
/// selection's; none without a target.
const model::TCharFormat* CharacterFormatToChange(TCommandManager& manager)
{
    if (PainterArmed(manager))
        return &manager.Painter().CharFormat;
    model::TDoc* doc = GetTargetDoc();
    return doc ? &doc->Select().CurrentCharFormat : nullptr;
}

/// Gives the attribute the value, or takes it back to 0 when it has the value already.
void ToggleCharacterValue(TCommandManager& manager, int attribute, int32_t value)
{
    if (const model::TCharFormat* current = CharacterFormatToChange(manager))
        ApplyCharacterValue(manager, PainterArmed(manager), attribute,
                            (*current)[attribute] == value ? 0 : value);
}

/// The paragraph format the attribute commands change from: the armed painter's record, else the
/// selection's; none without a target.
const model::TParFormat* ParagraphFormatToChange(TCommandManager& manager)
{
    if (PainterArmed(manager))
        return &manager.Painter().ParFormat;
    model::TDoc* doc = GetTargetDoc();
    return doc ? &doc->Select().CurrentParFormat : nullptr;
}

/// The attributes the record sets to the armed painter's record, or to the selection's paragraphs
/// (less what they have already).
void ApplyParagraphAttributes(TCommandManager& manager, model::TParFormat record)
{
    if (PainterArmed(manager)) {
        for (int attribute = 0; attribute < model::ParAttr::Count; ++attribute)
            if (!model::IsParAttrUnset(record, attribute))
                model::CopyParAttr(manager.Painter().ParFormat, attribute, record);
        RequestUIUpdate();
        return;
    }
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    model::UnsetEqualParAttrs(record, doc->Select().CurrentParFormat);
    editing::actions::FormatParagraphs(*doc, {}, record);
}

/// The language dialog on the language at the caret; the language chosen goes to the selection as
/// one "le changement de langue" step.
void ChooseTextLanguage(model::TDoc& doc)
{
    model::TLanguageId language =
        model::LanguageOfAttribute(doc.Select().CurrentCharFormat[model::CharAttr::Language]);
    if (!dialogs::ShowChooseLanguageDialog(language, dialogs::chooselang::OfferNone, "Langue du texte",
                                           16000) ||
        language == model::UnsetLanguage)
        return;
    editing::TCharFormatChange change;
    model::ClearCharFormat(change.Format);
    change.Format[model::CharAttr::Language] = model::AttributeOf(language);
    model::UnsetEqualCharAttrs(change.Format, doc.Select().CurrentCharFormat);
    if (model::IsCharFormatClear(change.Format))
        return;
    editing::SetKindOverride(doc, model::TOperationKind::LanguageChange);
    editing::actions::ApplyCharFormat(doc, {}, change);
}

/// The default language of the document's new text; "Par défaut..." offers it to the template of
/// new documents.
void ChooseDefaultLanguage(model::TDoc& doc)
{
    (void)dialogs::ShowDefaultLanguageDialog(doc, [](model::TLanguageId language) {
        (void)ApplyToDefaultTemplate(
            "Voulez-vous que la langue par défaut actuelle devienne celle du modèle de document par défaut ?",
            [language](model::TDoc& target) { editing::actions::SetDefaultLanguage(target, language); },
            TemplatesFolder());
    });
}

} // namespace

void RunNewStyle(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc()) {
        TShellFormatDialogHost host(manager);
        TShellStyleHotKeys holders(manager);
        panels::NewStyle(*doc, host, &holders);
    }
}

void RunEditStyle(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc()) {
        TShellFormatDialogHost host(manager);
        TShellStyleHotKeys holders(manager);
        panels::EditStyle(*doc, StyleToChange(*doc), host, &holders);
    }
}

void RunRedefineStyleFromSelection(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        panels::RedefineStyleFromSelection(*doc, StyleToChange(*doc));
}

void RunDeleteStyle(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        panels::DeleteStyle(*doc, StyleToChange(*doc), dialogs::MessageBoxStyleAsker());
}

void RunFindFontFormat(TCommandManager& manager)
{
    EditSearchFormat(manager, panels::TFindFormatSide::Find, panels::TFindFormatPart::Font);
}

void RunReplaceFontFormat(TCommandManager& manager)
{
    EditSearchFormat(manager, panels::TFindFormatSide::Replace, panels::TFindFormatPart::Font);
}

void RunFindParagraphFormat(TCommandManager& manager)
{
    EditSearchFormat(manager, panels::TFindFormatSide::Find, panels::TFindFormatPart::Paragraph);
}

void RunReplaceParagraphFormat(TCommandManager& manager)
{
    EditSearchFormat(manager, panels::TFindFormatSide::Replace, panels::TFindFormatPart::Paragraph);
}

void RunFindStyle(TCommandManager& manager)
{
    EditSearchFormat(manager, panels::TFindFormatSide::Find, panels::TFindFormatPart::Style);
}

void RunReplaceStyle(TCommandManager& manager)
{
    EditSearchFormat(manager, panels::TFindFormatSide::Replace, panels::TFindFormatPart::Style);
}

void RunFindLanguage(TCommandManager& manager)
{
    EditSearchFormat(manager, panels::TFindFormatSide::Find, panels::TFindFormatPart::Language);
}

void RunReplaceLanguage(TCommandManager& manager)
{
    EditSearchFormat(manager, panels::TFindFormatSide::Replace, panels::TFindFormatPart::Language);
}

void ShowStylesDialog(model::TDoc& doc)
{
    TCommandManager& manager = GetCommandManager();
    TShellFormatDialogHost host(manager);
    TShellStyleHotKeys holders(manager);
    dialogs::ShowDocumentStylesDialog(doc, host, &holders);
}

void ApplyCharacterAttribute(TCommandManager& manager, int32_t id, int attribute, int32_t value)
{
    ApplyCharacterValue(manager, PainterTakes(manager, id), attribute, value);
}

void ClearLanguageHistory(TCommandManager&)
{
    model::GetLangManager().ClearHistory();
    // The history's menu items and separators hide with it.
    RequestUIUpdate();
}

void RunFontFormat(TCommandManager& manager)
{
    TShellFormatDialogHost host(manager);
    if (PainterTakes(manager, Id(TCommandId::FontFormat))) {
        // The armed painter's record is edited; the document stays as it is.
        if (dialogs::ShowFontFormatDialog(manager.Painter().CharFormat, dialogs::FontDialogFlag::MayStayUnset,
                                          9100, host))
            RequestUIUpdate();
    } else if (model::TDoc* doc = GetTargetDoc()) {
        dialogs::ShowFontDialog(*doc, host);
    }
}

void ChooseTextLanguageCommand(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        ChooseTextLanguage(*doc);
}

void ChooseDefaultLanguageCommand(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        ChooseDefaultLanguage(*doc);
}

void ToggleCharacterFlag(TCommandManager& manager, int32_t attribute)
{
    if (const model::TCharFormat* current = CharacterFormatToChange(manager))
        ApplyCharacterValue(manager, PainterArmed(manager), attribute, Toggled((*current)[attribute]));
}

void ToggleUnderlineKind(TCommandManager& manager, int32_t index)
{
    ToggleCharacterValue(manager, model::CharAttr::Underline,
                         UnderlineKindOfCommand(Id(TCommandId::Underline) + index));
}

/// A pen's colour (the highlight or the font colour) to the selection, or to the typing format; a
/// selection that has the colour already goes back to the automatic colour. The highlighter always
/// drops the selection afterwards (`dropSelection`), the font-colour pen only when there is none.
/// While the format painter is armed and takes the pen, it changes what the painter carries.
static void ApplyPenColour(TCommandManager& manager, TCommandId pen, int attribute, int32_t colour,
                           bool dropSelection)
{
    if (PainterTakes(manager, Id(pen))) {
        ApplyCharacterValue(manager, true, attribute, colour);
        return;
    }
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    const model::TCharFormat& current = doc->Select().CurrentCharFormat;
    const bool selection = doc->Select().HasSelection();
    editing::TCharFormatChange change;
    model::ClearCharFormat(change.Format);
    change.Format[attribute] = selection && current[attribute] == colour ? model::AutoColor : colour;
    change.ClearSelection = dropSelection || !selection;
    model::UnsetEqualCharAttrs(change.Format, current);
    if (model::IsCharFormatClear(change.Format))
        return;
    // Over a selection the undo step is named after the pen, whether a drag, a selection command or a
    // colour key ran it.
    if (selection)
        editing::SetKindOverride(*doc, pen == TCommandId::Highlighter ? model::TOperationKind::Highlight
                                                                      : model::TOperationKind::FontColor);
    editing::actions::ApplyCharFormat(*doc, {}, change);
}

void RunHighlighter(TCommandManager& manager)
{
    ApplyPenColour(manager, TCommandId::Highlighter, model::CharAttr::Highlight,
                   platform::GeneralOptions().HiliteCol, true);
}

void RunFontColourPen(TCommandManager& manager)
{
    ApplyPenColour(manager, TCommandId::FontColourPen, model::CharAttr::Color,
                   platform::GeneralOptions().FontCol, false);
}

void RunSuperscript(TCommandManager& manager)
{
    ToggleCharacterValue(manager, model::CharAttr::VerticalPosition, 1);
}

void RunSubscript(TCommandManager& manager)
{
    ToggleCharacterValue(manager, model::CharAttr::VerticalPosition, 2);
}

void RunParagraphFormat(TCommandManager& manager)
{
    TShellFormatDialogHost host(manager);
    if (PainterTakes(manager, Id(TCommandId::ParagraphFormat))) {
        // The armed painter's record is edited; the document stays as it is.
        if (dialogs::ShowParagraphFormatDialog(
                manager.Painter().ParFormat,
                dialogs::ParDialogFlag::MayStayUnset | dialogs::ParDialogFlag::OutlineFixed, 10100, host))
            RequestUIUpdate();
    } else if (model::TDoc* doc = GetTargetDoc()) {
        dialogs::ShowParagraphDialog(*doc, host);
    }
}

void SetParagraphAlignment(TCommandManager& manager, int32_t alignment)
{
    if (!ParagraphFormatToChange(manager))
        return;
    model::TParFormat record;
    model::ClearParFormat(record);
    model::SetParAttr(record, model::ParAttr::Alignment, alignment);
    ApplyParagraphAttributes(manager, record);
}

void SetLineSpacing(TCommandManager& manager, int32_t spacing)
{
    if (!ParagraphFormatToChange(manager))
        return;
    model::TParFormat record;
    model::ClearParFormat(record);
    model::SetParAttr(record, model::ParAttr::LineSpacingMultiple, 1);
    model::SetParAttr(record, model::ParAttr::LineSpacing, spacing);
    ApplyParagraphAttributes(manager, record);
}

void ToggleParagraphFlag(TCommandManager& manager, int32_t attribute)
{
    const model::TParFormat* current = ParagraphFormatToChange(manager);
    if (!current)
        return;
    model::TParFormat record;
    model::ClearParFormat(record);
    model::SetParAttr(record, attribute, Toggled(model::GetParAttr(*current, attribute)));
    ApplyParagraphAttributes(manager, record);
}

void ApplyStyleByName(TCommandManager& manager, model::TDoc& doc, std::u16string_view name)
{
    editing::TFormatStyleListInfo info(doc);
    model::TStyleList& styles = *info.Styles;
    const int32_t current = model::GetParAttr(doc.Select().CurrentParFormat, model::ParAttr::Style);
    const bool currentSet = current != model::Unset && styles.Find(current) != nullptr;
    info.ApplyStyleIndex = currentSet ? current : -1;
    const bool painter = manager.MouseTool() == TMouseTool::FormatPainter;
    if (!painter || !name.empty()) {
        if (const int32_t found = styles.Find(name); found >= 0) {
            info.ApplyStyleIndex = found;
        } else if (!name.empty()) {
            if (platform::ShowMessageBoxFmtW("Le style \"%s\" ne se trouve pas dans la liste des styles du "
                                             "document. Voulez-vous l'y ajouter en utilisant les "
                                             "caractéristiques de mise en forme du texte sélectionné ?",
                                             name, platform::TMessageKind::Confirmation,
                                             platform::MessageButtons::Yes | platform::MessageButtons::No) !=
                platform::ModalResult::Yes)
                return;
            auto style = std::make_unique<model::TStyle>(&styles);
            style->Name = std::u16string(name);
            style->DisplayName = std::u16string(name);
            style->CharFormat = doc.Select().CurrentCharFormat;
            style->ParFormat = doc.Select().CurrentParFormat;
            if (currentSet) {
                style->BasedOn = current;
                const int32_t next = styles.At(current).Next;
                style->Next = next != current ? next : -1;
            }
            // FIXME: a list the paragraph shares with paragraphs of a style without one should go to
            // the new style as a copy of its own.
            model::TStyle& added = styles.Add(std::move(style));
            if (added.Next < 0)
                added.Next = added.ParFormat.Style;
            info.ApplyStyleIndex = added.ParFormat.Style;
            info.Flags |= editing::StyleListFlag::StylesChanged;
            model::StyleManager().RecogniseBuiltInStyles(styles);
        } else if (currentSet) {
            platform::ShowInformation("Cette valeur ne peut pas être vide");
            return;
        }
    }
    if (painter) {
        layout::SetParFormatClipboard(manager.Painter().ParFormat, name);
        model::ClearCharFormat(manager.Painter().CharFormat);
        RequestUIUpdate();
        info.ApplyStyleIndex = -1;
        info.Flags &= ~editing::StyleListFlag::StylesChanged;
    }
    editing::actions::ModifyStyles(doc, info);
    model::StyleManager().RecogniseBuiltInStyles(doc.Styles());
}

} // namespace shell
