/*
 * Edits the properties of a horizontal rule, from the stored default to the document. THRuleEditor
 * holds a working copy of the properties and keeps them in range; THRForm shows it and passes each
 * control change to it, then refreshes the other controls. The insert command starts from the
 * default string in the general options, runs the dialog unless an option skips it, and pastes the
 * rule as rich text. The format command runs the same dialog on the first selected rule and
 * applies the result to the selected rules. Widths are twips or tenths of a percent, and heights
 * are twips.
 */
#include "dialogs/format/HorizontalRule.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/paste/Paste.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

namespace {

// The lowest 32-bit value, so it fails the range checks on width, percent and height without a
// test of its own.
constexpr int32_t RuleNotSet = int32_t(0x80000000);
// In twips, 20 to the point: 30 is 1.5 pt.
constexpr int32_t DefaultRuleHeight = 30;
// In twips, 1584 pt: the same limit as the 158400 hundredths of a point set on the height box.
constexpr int32_t MaxRuleHeight = 31680;
// In twips, and a limit of the width box alone: THRuleEditor::SetWidth takes smaller positive
// widths.
constexpr int32_t MinRuleLength = 316;
// Indexed by model::CurrentUnit(), so the order must stay that of the unit numbers.
constexpr const char16_t* RuleUnitNames[] = {u"Centimètres", u"Pouces", u"Points", u"Picas", u"Millimètres"};

/// a × b / c rounded to the nearest; 0 for a zero divisor.
int32_t ScaleRounded(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return 0;
    // The product is taken in 64 bits because two 32-bit factors can overflow. Half the divisor is
    // added away from zero before the truncating division: 7 × 1 / 2 gives (7 + 1) / 2 = 4, and -7
    // gives -4. This relies on a positive divisor, which the callers pass once zero is excluded.
    const int64_t product = int64_t(a) * b;
    return int32_t((product + (product >= 0 ? c / 2 : -c / 2)) / c);
}

std::string Group(std::string_view name, int32_t value)
{
    return "{\\sp{\\sn " + std::string(name) + "}{\\sv " + std::to_string(value) + "}}";
}

bool RulesWithoutDialog()
{
    return (GeneralOptions().FlagsDOff & FlagsDOff::RulesWithoutDialog) != 0;
}

void SetRulesWithoutDialog(bool on)
{
    uint32_t& flags = GeneralOptions().FlagsDOff;
    flags = on ? flags | FlagsDOff::RulesWithoutDialog : flags & ~FlagsDOff::RulesWithoutDialog;
}

} // namespace

// Forces the properties that make a shape a rule and leaves width, percent, alignment and colour
// alone. A missing, zero or negative height becomes the default. Running it again changes nothing
// more, so the commands call it after the dialog even on properties that already went through it.
void SetHorizontalRuleProps(model::TShapeProps& props)
{
    props.SetProp(RuleProp::ShapeType, 1);
    const int32_t height = props.GetProp(RuleProp::Height);
    if (height == RuleNotSet || height <= 0)
        props.SetProp(RuleProp::Height, DefaultRuleHeight);
    props.SetProp(RuleProp::Filled, 1);
    props.SetProp(RuleProp::Line, 0);
    props.SetProp(RuleProp::Standard, 1);
    props.SetProp(RuleProp::NoShade, 1);
    props.SetProp(RuleProp::HorizRule, 1);
}

model::TShapeProps DefaultRuleProps(std::string_view setting)
{
    model::TShapeProps read;
    // The added flag group is there for the reader; it is not among the properties copied below,
    // and SetHorizontalRuleProps sets the flag again.
    const std::string text = std::string(setting) + "{\\sp{\\sn fHorizRule}{\\sv 1}}";
    // A failed read may leave part of the properties filled, so they are dropped and the fixed
    // defaults apply.
    if (!read.ReadRtfProps(text))
        read = {};
    // Only the five numbers of a rule come over.
    model::TShapeProps props;
    for (int32_t id :
         {RuleProp::FillColor, RuleProp::Percent, RuleProp::Align, RuleProp::Height, RuleProp::Width})
        if (read.HasProp(id))
            props.SetProp(id, read.GetProp(id));
    SetHorizontalRuleProps(props);
    return props;
}

// Writes the same five properties that DefaultRuleProps reads back, so the two lists must change
// together. A property that is not set is left out rather than written as a number.
std::string RuleSettingString(const model::TShapeProps& props)
{
    std::string text;
    static constexpr std::pair<int32_t, std::string_view> Named[] = {{RuleProp::FillColor, "fillColor"},
                                                                     {RuleProp::Percent, "pctHR"},
                                                                     {RuleProp::Align, "alignHR"},
                                                                     {RuleProp::Height, "dxHeightHR"},
                                                                     {RuleProp::Width, "dxWidthHR"}};
    for (const auto& [id, name] : Named)
        if (props.HasProp(id))
            text += Group(name, props.GetProp(id));
    return text;
}

std::string RuleRichText(const model::TShapeProps& props, bool breakBefore, bool breakAfter)
{
    // In RTF a backslash followed by a carriage return means the same as \par.
    const std::string breakText = "\\\r";
    return "{\\rtf1\\ansi" + (breakBefore ? breakText : std::string()) + "{\\pict{\\*\\picprop" +
           props.WriteRtfProps() + "}}" + (breakAfter ? breakText + breakText : std::string()) + "}";
}

// ---- the editor

THRuleEditor::THRuleEditor(const model::TShapeProps& props, int32_t textWidth)
    : m_props(props), m_textWidth(std::max(textWidth, 0))
{
    // Settles the mode once, so that the other methods can rely on Percent(). A percent from 10 to
    // 1000 (1% to 100%) wins over any width; failing that, a width from 1 to 31680 twips selects
    // the absolute mode by zeroing the percent; with neither, the rule takes 100%.
    const int32_t percent = m_props.GetProp(RuleProp::Percent);
    const int32_t width = m_props.GetProp(RuleProp::Width);
    if (percent >= 10 && percent <= 1000)
        return;
    if (width >= 1 && width <= 31680)
        m_props.SetProp(RuleProp::Percent, 0);
    else
        m_props.SetProp(RuleProp::Percent, 1000);
}

bool THRuleEditor::Percent() const
{
    const int32_t percent = m_props.GetProp(RuleProp::Percent);
    return percent >= 10 && percent <= 1000;
}

// The unit follows the mode: tenths of a percent, or twips. An absolute width is cut to the text
// width on reading while the stored value stays as it was; a text width of 0 means unknown and
// cuts nothing.
int32_t THRuleEditor::Width() const
{
    if (Percent())
        return m_props.GetProp(RuleProp::Percent);
    const int32_t width = m_props.GetProp(RuleProp::Width);
    return m_textWidth > 0 ? std::min(width, m_textWidth) : width;
}

void THRuleEditor::SetWidth(int32_t value)
{
    // Clamping keeps the percent inside the range that Percent() tests, so typing a width can
    // never switch the mode.
    if (Percent())
        m_props.SetProp(RuleProp::Percent, std::clamp(value, 10, 1000));
    else if (value > 0)
        m_props.SetProp(RuleProp::Width, value);
}

void THRuleEditor::SetPercent(bool percent)
{
    // Converting again in the same mode would rescale a value already in the right unit.
    if (percent == Percent())
        return;
    if (!percent) {
        // The width must be computed before the percent is zeroed. With a text width of 9000, 505
        // (50.5%) gives 4545 twips, and switching back gives 505 again.
        m_props.SetProp(RuleProp::Width, ScaleRounded(m_textWidth, m_props.GetProp(RuleProp::Percent), 1000));
        m_props.SetProp(RuleProp::Percent, 0);
        return;
    }
    // Without a text width the rule goes back to the whole width.
    const int32_t width = std::min(m_props.GetProp(RuleProp::Width), m_textWidth);
    m_props.SetProp(RuleProp::Percent,
                    m_textWidth > 0 ? std::clamp(ScaleRounded(width, 1000, m_textWidth), 10, 1000) : 1000);
}

int32_t THRuleEditor::Height() const
{
    // An out-of-range height reads as the default, not as the nearest limit: a stored 1 reads as
    // 30, whereas SetHeight(1) stores 2.
    const int32_t height = m_props.GetProp(RuleProp::Height);
    return height >= 2 && height <= MaxRuleHeight ? height : DefaultRuleHeight;
}

void THRuleEditor::SetHeight(int32_t twips)
{
    m_props.SetProp(RuleProp::Height, std::clamp(twips, 2, MaxRuleHeight));
}

int32_t THRuleEditor::Colour() const
{
    const int32_t colour = m_props.GetProp(RuleProp::FillColor);
    return colour == RuleNotSet ? model::AutoColor : colour;
}

void THRuleEditor::SetColour(int32_t colour)
{
    m_props.SetProp(RuleProp::FillColor, colour);
}

int32_t THRuleEditor::Alignment() const
{
    const int32_t alignment = m_props.GetProp(RuleProp::Align);
    return alignment == RuleNotSet ? 0 : std::clamp(alignment, 0, 2);
}

void THRuleEditor::SetAlignment(int32_t alignment)
{
    m_props.SetProp(RuleProp::Align, std::clamp(alignment, 0, 2));
}

// ---- the form

THRForm::THRForm(TComponent* owner, THRuleEditor& editor) : TStdDlgForm(owner), m_editor(editor)
{
    // The layouts must be registered before the stored one can be loaded.
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(19100);
    if (auto* combo = Find<TComboBox>("WCmbBx")) {
        combo->Items().AddW(u"Pourcentage");
        // The second entry names the current unit, and its index 1 stands for the absolute mode in
        // UpdateControls and ControlChange.
        combo->Items().AddW(RuleUnitNames[std::clamp(model::CurrentUnit(), 0, 4)]);
        combo->OnChange = [this](TComponent* sender) {
            ControlChange(sender);
        };
    }
    if (auto* height = Find<TValEdit>("HEdt")) {
        // The box counts hundredths of a point, five to the twip: its limits 10 and 158400 are 2
        // and 31680 twips, those of SetHeight.
        height->SetSepDigits(2);
        height->SetMin(10);
        height->SetMax(158400);
        height->SetTailString(u" pt");
    }
    for (const char* name : {"WEdt", "HEdt"})
        if (auto* edit = Find<TValEdit>(name))
            edit->OnChange = [this](TComponent* sender) {
                ControlChange(sender);
            };
    if (auto* colour = Find<TColorPalComboBox>("ColorBox")) {
        colour->Palette().Specials[0] = {uint32_t(model::AutoColor), 0x808080, "Automatique", true};
        colour->OnChange = [this](TComponent* sender) {
            ControlChange(sender);
        };
    }
    for (const char* name : {"LeftBtn", "CentreBtn", "RightBtn"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = [this, radio](TComponent*) {
                // A button that loses its check must not set the alignment, so a click counts only
                // on the checked one.
                if (radio->Checked())
                    ControlChange(radio);
            };
    if (auto* omit = Find<TCheckBox>("OmitBox")) {
        omit->SetWideCaption(
            u"C&réer des lignes horizontales sans passer par cette\rboîte de dialogue. Utiliser "
            u"les valeurs par défaut.");
        // Set before the handler is attached, so that opening the dialog with the option on does
        // not show the message of ControlChange.
        omit->SetChecked(RulesWithoutDialog());
        omit->OnClick = [this](TComponent* sender) {
            ControlChange(sender);
        };
    }
    if (auto* button = Find<TButton>("DefaultBtn"))
        button->OnClick = [this](TComponent*) {
            SaveAsDefault();
        };
    UpdateControls(nullptr);
}

// Writes the editor's state to the controls. The sender is skipped among the boxes and lists, so
// the text being typed is not reformatted under the caret; nullptr fills them all.
void THRForm::UpdateControls(TComponent* sender)
{
    // Setting a control can fire its change handler; while this is false ControlChange returns at
    // once, so a refresh cannot write back into the editor.
    m_ready = false;
    const bool percent = m_editor.Percent();
    if (auto* combo = Find<TComboBox>("WCmbBx"); combo && combo != sender)
        combo->SetItemIndex(percent ? 0 : 1);
    if (auto* width = Find<TUpDownEdit>("WEdt"); width && width != sender) {
        if (percent) {
            width->SetSepDigits(2);
            width->SetMin(100);
            width->SetMax(10000);
            width->SetTailString(u"%");
            width->Increment = 100;
            // The editor counts tenths of a percent and the box hundredths: 505 becomes 5050,
            // shown with two decimals as 50.50%.
            width->SetValue(m_editor.Width() * 10);
        } else {
            width->SetSepDigits(2);
            width->SetMin(model::TwipsToUnits(MinRuleLength));
            // The maximum never falls below the minimum: with a text width of 200 twips or an
            // unknown one, both limits are 316 twips.
            width->SetMax(model::TwipsToUnits(std::max(MinRuleLength, m_editor.TextWidth())));
            width->SetUnitTail();
            width->Increment = 10;
            // A stored width outside the box's range shows at its end: OK is not refused for it.
            width->SetTwips(
                std::clamp(m_editor.Width(), MinRuleLength, std::max(MinRuleLength, m_editor.TextWidth())));
        }
    }
    if (auto* height = Find<TValEdit>("HEdt"); height && height != sender)
        height->SetValue(m_editor.Height() * 5); // hundredths of a point
    if (auto* colour = Find<TColorPalComboBox>("ColorBox"); colour && colour != sender) {
        colour->Palette().Color = uint32_t(m_editor.Colour());
        colour->Invalidate();
    }
    const char* radios[] = {"LeftBtn", "CentreBtn", "RightBtn"};
    for (int32_t i = 0; i < 3; ++i)
        if (auto* radio = Find<TRadioButton>(radios[i]);
            radio && radio->Checked() != (i == m_editor.Alignment()))
            radio->SetChecked(i == m_editor.Alignment());
    m_ready = true;
}

void THRForm::ControlChange(TComponent* sender)
{
    if (!m_ready)
        return;
    const auto is = [&](const char* name) {
        return sender == FindComponent(name);
    };
    if (is("WEdt")) {
        auto* width = Find<TValEdit>("WEdt");
        // A half-typed or empty number leaves the editor at its last good value, and the return
        // also skips the refresh.
        if (!width->IsValid() || width->GetWideCaption().empty())
            return;
        // The inverse of the scaling in UpdateControls; the division truncates, so 5055 gives 505.
        m_editor.SetWidth(m_editor.Percent() ? width->Value() / 10 : width->GetTwips());
    } else if (is("WCmbBx"))
        m_editor.SetPercent(Find<TComboBox>("WCmbBx")->ItemIndex() == 0);
    else if (is("HEdt")) {
        auto* height = Find<TValEdit>("HEdt");
        if (!height->IsValid() || height->GetWideCaption().empty())
            return;
        m_editor.SetHeight(height->Value() / 5);
    } else if (is("ColorBox"))
        m_editor.SetColour(int32_t(Find<TColorPalComboBox>("ColorBox")->Palette().Color));
    else if (is("LeftBtn") || is("CentreBtn") || is("RightBtn"))
        m_editor.SetAlignment(is("LeftBtn") ? 0 : is("CentreBtn") ? 1 : 2);
    else if (is("OmitBox")) {
        const bool on = Find<TCheckBox>("OmitBox")->Checked();
        // Goes straight to the general options, not through the editor, so it takes effect before
        // the dialog is closed.
        SetRulesWithoutDialog(on);
        if (on)
            ShowInformation(
                "À partir de maintenant, Corvalen n'affichera plus de boîte de dialogue avant de créer une "
                "ligne "
                "horizontale. Les lignes horizontales seront automatiquement créées avec leur format par "
                "défaut.\r\rPour réactiver la boîte de dialogue associée au format de ligne horizontale, "
                "double-cliquez une telle ligne horizontale dans n'importe quel document, et désactivez "
                "l'option concernée dans la boîte de dialogue \"Ligne horizontale\".");
    }
    UpdateControls(sender);
}

bool THRForm::Accept()
{
    for (const char* name : {"WEdt", "HEdt"})
        if (auto* edit = Find<TValEdit>(name); edit && !edit->Validate())
            return false;
    return true;
}

void THRForm::SaveAsDefault()
{
    // Invalid numbers stop here, because the editor would still hold the values from before them.
    if (!Accept())
        return;
    if (ShowMessageBox(
            "Voulez-vous que le format de la ligne horizontale actuelle soit utilisé comme format de "
            "ligne horizontale par défaut ?",
            TMessageKind::Confirmation, MessageButtons::Yes | MessageButtons::No) == ModalResult::Yes)
        GeneralOptions().HRProps = RuleSettingString(m_editor.Props());
}

void THRForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    // Cancel skips the number checks and leaves the modal result alone; any other sender must pass
    // Accept.
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

bool ShowHorizontalRuleDialog(model::TShapeProps& props, int32_t textWidth)
{
    // The form works on this editor by reference, so it is declared first and outlives the form.
    // The caller's properties are overwritten only on acceptance.
    THRuleEditor editor(props, textWidth);
    auto form = std::make_unique<THRForm>(nullptr, editor);
    const bool accepted = platform::RunModalAccepted(*form);
    if (accepted)
        props = editor.Props();
    return accepted;
}

// ---- the commands

namespace {

/// The widest text of the sections the selection touches, or of the caret's.
int32_t RuleTextWidth(model::TDoc& doc)
{
    const model::TDocPosition start = doc.Select().SelectionStartOrCaret();
    const model::TDocPosition end =
        doc.Select().HasSelection() ? doc.Select().Ranges().LastRange().End : doc.Select().Caret;
    int32_t width = 0;
    // Looks up the sections of the first and last paragraph and keeps the wider text. With no
    // section found the result is 0, which the editor treats as unknown.
    for (const int32_t paragraph : {start.Paragraph, end.Paragraph})
        if (const model::TSection* section = doc.Sections().SectionOfParagraph(paragraph))
            width = std::max(width, section->PageParams.TextWidth);
    return width;
}

} // namespace

bool ShowInsertHorizontalRuleDialog(model::TDoc& doc)
{
    model::TShapeProps props = DefaultRuleProps(GeneralOptions().HRProps);
    if (!RulesWithoutDialog() && !ShowHorizontalRuleDialog(props, RuleTextWidth(doc)))
        return false;
    SetHorizontalRuleProps(props);
    const model::TDocPosition at = doc.Select().SelectionStartOrCaret();
    const model::TDocPosition end =
        doc.Select().HasSelection() ? doc.Select().Ranges().LastRange().End : doc.Select().Caret;
    // The rule takes a paragraph of its own.
    const bool breakBefore = at.Offset > 0;
    // In a paragraph of length 12, an end offset of 11 needs no break after the rule, while 5
    // leaves text behind it and does.
    const bool breakAfter = end.Offset < doc.ParagraphLength(end.Paragraph) - 1;
    editing::TPasteData data;
    data.Kind = editing::TPasteKind::RichText;
    data.Command = editing::PasteMode::Ordinary;
    data.Bytes = RuleRichText(props, breakBefore, breakAfter);
    editing::SetKindOverride(doc, model::TOperationKind::HorizontalLine);
    // Inserted as an insert is: the rule and its paragraph take the face and size at the caret,
    // which text typed after it keeps.
    struct TInsertMode {
        // Initialised before the constructor body sets the flag, so it holds the earlier flags;
        // the destructor restores them after Paste has returned.
        uint32_t Saved = editing::PasteModeFlags();
        TInsertMode() { editing::PasteModeFlags() |= editing::PasteModeFlag::InsertMode; }
        ~TInsertMode() { editing::PasteModeFlags() = Saved; }
    } insertMode;
    return editing::actions::Paste(doc, data);
}

bool ShowRuleFormatDialog(model::TDoc& doc)
{
    std::vector<model::TShape*> rules;
    for (model::TShape* shape : doc.Select().SelectedShapes())
        if (shape && shape->IsHorizontalRule())
            rules.push_back(shape);
    if (rules.empty()) {
        ShowInformation("La sélection ne comprend aucune ligne horizontale.");
        return false;
    }
    // The first rule supplies the values shown, whatever the others hold.
    model::TShapeProps copy = rules.front()->Props();
    if (!ShowHorizontalRuleDialog(copy, RuleTextWidth(doc)))
        return false;
    SetHorizontalRuleProps(copy);
    // Compared after the fixed properties are forced, so a rule that lacked one of them counts as
    // changed even if the user altered nothing.
    if (copy.SameAs(rules.front()->Props()))
        return true;
    editing::SetKindOverride(doc, model::TOperationKind::HorizontalLine);
    // Each selected rule receives the full property set from the dialog, not just the values the
    // user changed.
    editing::actions::SetShapeProperties(doc, rules, std::vector<model::TShapeProps>(rules.size(), copy));
    return true;
}

} // namespace dialogs
