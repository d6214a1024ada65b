// The paragraph, character and object format commands (9000 to 17999) and the character
// attributes with an argument. Each builds a record with every attribute unset, fills what the
// command changes, leaves out what equals the current format, and applies the rest; while the
// format painter is armed its own commands change what the painter carries instead.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "layout/ParFormatClipboard.h"
#include "model/Languages.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "panels/BoardPages.h"
#include "panels/FindWindow.h"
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

bool RunStyleCommand(model::TDoc& doc, int32_t id)
{
    const int32_t current = model::GetParAttr(doc.Select().CurrentParFormat, model::ParAttr::Style);
    int32_t style = current == model::Unset ? -1 : current;
    // The styles page's own pick, while a board shows the page.
    if (const int32_t picked = panels::StylePageSelection(); picked >= 0)
        style = picked;
    TCommandManager& manager = GetCommandManager();
    TShellFormatDialogHost host(manager);
    TShellStyleHotKeys holders(manager);
    switch (TCommandId(id)) {
    case TCommandId::NewStyle:
        panels::NewStyle(doc, host, &holders);
        return true;
    case TCommandId::EditStyle:
        panels::EditStyle(doc, style, host, &holders);
        return true;
    case TCommandId::RedefineStyleFromSelection:
        panels::RedefineStyleFromSelection(doc, style);
        return true;
    case TCommandId::DeleteStyle:
        panels::DeleteStyle(doc, style, dialogs::MessageBoxStyleAsker());
        return true;
    default:
        return false;
    }
}

void EditSearchFormat(model::TDoc& doc, int32_t id)
{
    using panels::TFindFormatPart;
    using panels::TFindFormatSide;
    struct TBarCommand {
        TCommandId Id;
        TFindFormatSide Side;
        TFindFormatPart Part;
    };
    static constexpr TBarCommand commands[] = {
        {TCommandId::FindFontFormat, TFindFormatSide::Find, TFindFormatPart::Font},
        {TCommandId::ReplaceFontFormat, TFindFormatSide::Replace, TFindFormatPart::Font},
        {TCommandId::FindParagraphFormat, TFindFormatSide::Find, TFindFormatPart::Paragraph},
        {TCommandId::ReplaceParagraphFormat, TFindFormatSide::Replace, TFindFormatPart::Paragraph},
        {TCommandId::FindStyle, TFindFormatSide::Find, TFindFormatPart::Style},
        {TCommandId::ReplaceStyle, TFindFormatSide::Replace, TFindFormatPart::Style},
        {TCommandId::FindLanguage, TFindFormatSide::Find, TFindFormatPart::Language},
        {TCommandId::ReplaceLanguage, TFindFormatSide::Replace, TFindFormatPart::Language},
    };
    for (const TBarCommand& command : commands)
        if (command.Id == TCommandId(id)) {
            TShellFormatDialogHost host(GetCommandManager());
            (void)panels::EditFindFormat(command.Side, command.Part, doc, host);
            return;
        }
}

void ShowStylesDialog(model::TDoc& doc)
{
    TCommandManager& manager = GetCommandManager();
    TShellFormatDialogHost host(manager);
    TShellStyleHotKeys holders(manager);
    dialogs::ShowDocumentStylesDialog(doc, host, &holders);
}

/// The toggled value of a flag: on when it is unset or mixed, else the opposite.
static int32_t Toggled(int32_t current)
{
    return current == model::Unset || current == 0 ? 1 : 0;
}

/// The character attribute and value a character command sets; false for a command that sets none.
static bool CharacterChange(const model::TCharFormat& current, int32_t id, int& attribute, int32_t& value)
{
    using namespace model::CharAttr;
    switch (TCommandId(id)) {
    case TCommandId::Bold:
        attribute = Bold;
        break;
    case TCommandId::Italic:
        attribute = Italic;
        break;
    case TCommandId::Strikeout:
        attribute = Strike;
        break;
    case TCommandId::DoubleStrikeout:
        attribute = DoubleStrike;
        break;
    case TCommandId::SmallCaps:
        attribute = SmallCaps;
        break;
    case TCommandId::AllCaps:
        attribute = AllCaps;
        break;
    case TCommandId::Shadow:
        attribute = Shadow;
        break;
    case TCommandId::Superscript:
    case TCommandId::Subscript: {
        attribute = VerticalPosition;
        const int32_t wanted = id == TCommandId::Superscript ? 1 : 2;
        value = current[attribute] == wanted ? 0 : wanted;
        return true;
    }
    default:
        if (id >= TCommandId::Underline && id <= TCommandId::UnderlineHeavyWave) {
            attribute = Underline;
            const int32_t kind = UnderlineKindOfCommand(id);
            value = current[attribute] == kind ? 0 : kind;
            return true;
        }
        return false;
    }
    value = Toggled(current[attribute]);
    return true;
}

/// Applies one character attribute to the target's selection, or to the armed painter's record.
void ApplyCharacterAttribute(TCommandManager& manager, int32_t id, int attribute, int32_t value)
{
    if (manager.MouseTool() == TMouseTool::FormatPainter && IsFormatPainterCommand(id)) {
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

/// The language dialog on the language at the caret; the language chosen goes to the selection as
/// one "le changement de langue" step.
static void ChooseTextLanguage(model::TDoc& doc)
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
static void ChooseDefaultLanguage(model::TDoc& doc)
{
    (void)dialogs::ShowDefaultLanguageDialog(doc, [](model::TLanguageId language) {
        (void)ApplyToDefaultTemplate(
            "Voulez-vous que la langue par défaut actuelle devienne celle du modèle de document par défaut ?",
            [language](model::TDoc& target) { editing::actions::SetDefaultLanguage(target, language); },
            TemplatesFolder());
    });
}

/// The armed format painter takes the command: it changes what the painter carries.
static bool PainterTakes(TCommandManager& manager, int32_t id)
{
    return manager.MouseTool() == TMouseTool::FormatPainter && IsFormatPainterCommand(id);
}

void ClearLanguageHistory(TCommandManager&)
{
    model::GetLangManager().ClearHistory();
    // The history's menu items and separators hide with it.
    RequestUIUpdate();
}

void ShowFontFormat(TCommandManager& manager, TCommandId id)
{
    TShellFormatDialogHost host(manager);
    if (PainterTakes(manager, Id(id))) {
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

void SetCharacterAttribute(TCommandManager& manager, TCommandId id)
{
    const bool painter = PainterTakes(manager, Id(id));
    model::TDoc* doc = GetTargetDoc();
    if (!painter && !doc)
        return;
    const model::TCharFormat& current =
        painter ? manager.Painter().CharFormat : doc->Select().CurrentCharFormat;
    int attribute = 0;
    int32_t value = 0;
    if (CharacterChange(current, Id(id), attribute, value))
        ApplyCharacterAttribute(manager, Id(id), attribute, value);
}

void CharacterDialogCommand(TCommandManager& manager, TCommandId id)
{
    if (PainterTakes(manager, Id(id)))
        return;
    if (model::TDoc* doc = GetTargetDoc())
        (void)OpenCharacterDialog(*doc, Id(id));
}

void RunCharacterStep(TCommandManager& manager, TCommandId id)
{
    if (PainterTakes(manager, Id(id)))
        return;
    if (model::TDoc* doc = GetTargetDoc())
        (void)ExecuteCharacterStepCommand(manager, *doc, Id(id));
}

/// The paragraph attribute and value a paragraph command sets; false for a command that sets none.
static bool ParagraphChange(const model::TParFormat& current, int32_t id, model::TParFormat& record)
{
    if (id >= TCommandId::AlignLeft && id <= TCommandId::AlignJustify) {
        model::SetParAttr(record, model::ParAttr::Alignment, id - TCommandId::AlignLeft);
        return true;
    }
    if (id == TCommandId::LineSpacingSingle || id == TCommandId::LineSpacingOneAndHalf ||
        id == TCommandId::LineSpacingDouble) {
        model::SetParAttr(record, model::ParAttr::LineSpacingMultiple, 1);
        model::SetParAttr(record, model::ParAttr::LineSpacing,
                          id == TCommandId::LineSpacingSingle       ? 240
                          : id == TCommandId::LineSpacingOneAndHalf ? 360
                                                                    : 480);
        return true;
    }
    static constexpr int flags[] = {model::ParAttr::KeepWithNext, model::ParAttr::KeepTogether,
                                    model::ParAttr::PageBreakBefore, model::ParAttr::WidowControl,
                                    model::ParAttr::ContextualSpacing};
    if (id >= TCommandId::KeepWithNext && id <= TCommandId::NoSpaceBetweenSameStyle) {
        const int attribute = flags[id - TCommandId::KeepWithNext];
        model::SetParAttr(record, attribute, Toggled(model::GetParAttr(current, attribute)));
        return true;
    }
    return false;
}

void ShowParagraphFormat(TCommandManager& manager, TCommandId id)
{
    TShellFormatDialogHost host(manager);
    if (PainterTakes(manager, Id(id))) {
        // The armed painter's record is edited; the document stays as it is.
        if (dialogs::ShowParagraphFormatDialog(
                manager.Painter().ParFormat,
                dialogs::ParDialogFlag::MayStayUnset | dialogs::ParDialogFlag::OutlineFixed, 10100, host))
            RequestUIUpdate();
    } else if (model::TDoc* doc = GetTargetDoc()) {
        dialogs::ShowParagraphDialog(*doc, host);
    }
}

void SetParagraphAttribute(TCommandManager& manager, TCommandId id)
{
    const bool painter = PainterTakes(manager, Id(id));
    model::TDoc* doc = GetTargetDoc();
    if (!painter && !doc)
        return;
    model::TParFormat record;
    model::ClearParFormat(record);
    if (!ParagraphChange(painter ? manager.Painter().ParFormat : doc->Select().CurrentParFormat, Id(id),
                         record))
        return;
    if (painter) {
        for (int attribute = 0; attribute < model::ParAttr::Count; ++attribute)
            if (!model::IsParAttrUnset(record, attribute))
                model::CopyParAttr(manager.Painter().ParFormat, attribute, record);
        RequestUIUpdate();
        return;
    }
    model::UnsetEqualParAttrs(record, doc->Select().CurrentParFormat);
    editing::actions::FormatParagraphs(*doc, {}, record);
}

void RunListCommand(TCommandManager& manager, TCommandId id)
{
    if (PainterTakes(manager, Id(id)))
        return;
    if (model::TDoc* doc = GetTargetDoc())
        (void)ExecuteListCommand(manager, *doc, Id(id));
}

void ParagraphDialogOrPageCommand(TCommandManager& manager, TCommandId id)
{
    if (PainterTakes(manager, Id(id)))
        return;
    if (model::TDoc* doc = GetTargetDoc())
        (void)OpenParagraphDialogOrPage(*doc, Id(id));
}

void StyleCommand(TCommandManager& manager, TCommandId id)
{
    if (PainterTakes(manager, Id(id)))
        return;
    if (model::TDoc* doc = GetTargetDoc())
        (void)RunStyleCommand(*doc, Id(id));
}

void RunParagraphStep(TCommandManager& manager, TCommandId id)
{
    if (PainterTakes(manager, Id(id)))
        return;
    if (model::TDoc* doc = GetTargetDoc())
        (void)ExecuteParagraphStepCommand(*doc, Id(id));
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
