/*
 * Runs the character-format dialog around one working record. Each control's handler passes its
 * value to the TFontFormatEditor, which applies the rules, and Refresh then writes the controls
 * back from that record. Two fields keep this loop stable: m_refreshing mutes the handlers while
 * Refresh writes, and m_typing names the box whose text must not be rewritten under the user's
 * hands. Accept is the common gate for closing, copying and setting the default, since a typed
 * font name becomes a font only there. The preview is laid out in a temporary document, or drawn
 * straight on the canvas when that fails. ShowFontFormatDialog hands the record back only when the
 * dialog was accepted.
 */
#include "dialogs/format/FontFormatForm.h"

#include "dialogs/format/FormFields.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/ListSamples.h"
#include "dialogs/format/UnitText.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "graphics/Canvas.h"
#include "model/TSection.h"
#include "model/TPar.h"
#include "model/TDocPosition.h"
#include "model/DocumentList.h"
#include "layout/PrintPages.h"
#include "host/gdi/TDibSection.h"
#include "graphics/Bitmap.h"
#include "graphics/GraphicsObjects.h"
#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "host/locale/Language.h"
#include "layout/FontManager.h"
#include "model/TDoc.h"
#include "model/Units.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TTreeViewEx.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/ColorPalForms.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/StoredLayout.h"

#include <algorithm>

void RegisterFormatDialogLayouts();

namespace dialogs {

using namespace platform;
using namespace model::CharAttr;
using model::Unset;

/// The text colour attribute (a form has a Color of its own).
constexpr int TextColour = model::CharAttr::Color;

// The work sits in the initialiser of a local static, so it runs on the first call only, however
// many forms are built. The form's constructor calls this before it loads its stored layout.
void RegisterFormatLayouts()
{
    static const bool registered = [] {
        RegisterComponentClass("TColorPalComboBox",
                               [](TComponent* owner) -> TComponent* { return new TColorPalComboBox(owner); });
        RegisterComponentClass("TTreeViewEx",
                               [](TComponent* owner) -> TComponent* { return new TTreeViewEx(owner); });
        RegisterFormatDialogLayouts();
        return true;
    }();
    (void)registered;
}

TFormatDialogHost::~TFormatDialogHost() = default;

namespace {

/// The process's own clipboard, for dialogs run without the shell.
class TLocalHost final : public TFormatDialogHost {
public:
    bool HasCopiedCharFormat() const override { return m_filled; }
    model::TCharFormat CopiedCharFormat() const override { return m_format; }
    void CopyCharFormat(const model::TCharFormat& format) override
    {
        m_format = format;
        m_filled = true;
    }
    // There is no template to reach without the shell, so the question is not asked, the edit is
    // not run, and false is returned.
    bool ApplyToTemplate(std::string_view, const std::function<void(model::TDoc&)>&) override
    {
        return false;
    }

private:
    model::TCharFormat m_format{};
    // Tells a copied format from the initial value of m_format. Nothing clears it, so after the
    // first copy pasting stays possible for the rest of the process.
    bool m_filled = false;
};

/// The font manager's families and the message boxes.
class TProgramAsker final : public TFontNameAsker {
public:
    // Without a font manager the result is empty, and so is the dialog's font list.
    std::vector<std::u16string> FontNames() override
    {
        std::vector<std::u16string> names;
        if (layout::TFontManager* fonts = layout::TFontManager::Instance())
            for (const auto& [name, font] : fonts->FillFontList())
                names.push_back(name);
        return names;
    }
    // Asks in two steps: the registered font's own flag first, then the system's font matching at
    // regular weight. With no font manager, only the matching decides.
    bool IsInstalled(std::u16string_view name) override
    {
        layout::TFontManager* fonts = layout::TFontManager::Instance();
        if (!fonts)
            return host::MatchFont(name, 400, false).FamilyFound;
        const model::TFontHandle handle = fonts->FontOfName(name);
        const layout::TRegFont* font = handle == model::TFontHandle::None ? nullptr : fonts->FontOf(handle);
        if (font && font->Installed)
            return true;
        // A name with an installed substitute counts as installed; only the fallback face does not.
        return host::MatchFont(name, 400, false).FamilyFound;
    }
    // Gives Unset when there is no font manager or it yields no font. The handle is stored as a
    // signed 32-bit attribute value, and NameOfFont casts it back the same way.
    int32_t FontOfName(std::u16string_view name) override
    {
        layout::TFontManager* fonts = layout::TFontManager::Instance();
        layout::TRegFont* font = fonts ? fonts->FindFont(name, 0) : nullptr;
        return font ? int32_t(uint32_t(font->Handle)) : Unset;
    }
    std::u16string NameOfFont(int32_t font) override
    {
        layout::TFontManager* fonts = layout::TFontManager::Instance();
        if (!fonts)
            return {};
        // 0 names the default font of formats.
        const model::TFontHandle handle =
            font == 0 ? fonts->DefaultFormatFont() : model::TFontHandle(uint32_t(font));
        return fonts->NameOfFont(handle);
    }
    // Any result other than Yes counts as a refusal.
    bool Confirm(std::u16string_view text) override
    {
        return ShowMessageBox(host::Utf16ToUtf8(text), TMessageKind::Confirmation,
                              MessageButtons::Yes | MessageButtons::No) == ModalResult::Yes;
    }
    void ShowError(std::u16string_view text) override
    {
        ShowMessageBox(host::Utf16ToUtf8(text), TMessageKind::Warning, MessageButtons::Ok);
    }
};

// Returns a reference to the pointer so that SetFontNameAsker can write through it. Null means
// that the program's own asker is used.
TFontNameAsker*& InstalledAsker()
{
    static TFontNameAsker* asker = nullptr;
    return asker;
}

// Pairs a check box of the layout with the number the editor knows it by: an attribute, or one of
// the two vertical-position boxes, which are not attributes themselves.
struct TCheckName {
    const char* Name;
    int Box;
};

// This one table drives the grayed setting in FillLists, the click handlers in WireEvents and the
// states in Refresh, so a new row is served by all three. KerningCheck stays out of it because its
// attribute holds a threshold, not 0 or 1, and goes through SetKerning.
constexpr TCheckName FontChecks[] = {
    {"BoldCheck", Bold},
    {"ItalicCheck", Italic},
    {"StrikeCheck", Strike},
    {"DoubleStrikeCheck", DoubleStrike},
    {"SuperscriptCheck", TFontFormatEditor::Superscript},
    {"SubscriptCheck", TFontFormatEditor::Subscript},
    {"SmallCapsCheck", SmallCaps},
    {"AllCapsCheck", AllCaps},
    {"ShadowCheck", Shadow},
    {"OutlineCheck", Outline},
    {"EmbossCheck", Emboss},
    {"EngraveCheck", Engrave},
};

// Runs parallel to UnderlineKinds: the item at index 2, "Simple", stands for kind 1, and "Mots
// seulement" at index 1 for kind 2. The handlers translate by position alone, so both tables must
// be reordered together.
constexpr std::u16string_view UnderlineNames[] = {
    u"(aucun)",
    u"Mots seulement",
    u"Simple",
    u"Double",
    u"Épais",
    u"Pointillé",
    u"Pointillé épais",
    u"Tirets",
    u"Tirets épais",
    u"Tirets longs",
    u"Tirets longs épais",
    u"Point-tiret",
    u"Point-tiret épais",
    u"Point-point-tiret",
    u"Point-point-tiret épais",
    u"Ondulé",
    u"Ondulé épais",
    u"Double ondulé",
};
// This compares the lengths only; a changed order in one table would still compile.
static_assert(std::size(UnderlineNames) == std::size(UnderlineKinds));

// A half-point is five tenths of a point, so 21 half-points become 105 with one decimal, that is
// 10.5 with the locale's separator.
std::u16string SizeText(int32_t halfPoints)
{
    return FormatFixedPointValue(halfPoints * 5, 1, host::DecimalSeparator());
}

} // namespace

// One object serves the whole process, which lets a format copied in one dialog be pasted in a
// later one.
TFormatDialogHost& LocalFormatDialogHost()
{
    static TLocalHost host;
    return host;
}

// The choice is made at each call. A form keeps the reference it was built with, so a change of
// asker affects only forms created afterwards.
TFontNameAsker& ProgramFontNameAsker()
{
    static TProgramAsker asker;
    return InstalledAsker() ? *InstalledAsker() : asker;
}

// Ownership stays with the caller: the asker must outlive the forms built while it is set. Passing
// null brings the program's asker back.
void SetFontNameAsker(TFontNameAsker* asker)
{
    InstalledAsker() = asker;
}

// First choice for the preview's sample. It must be set before each run, because
// ShowFontFormatDialog clears it at the end.
std::u16string& FontDialogPreviewText()
{
    static std::u16string text;
    return text;
}

// Second choice for the sample, used when the preview text is blank, and cleared after each run as
// well.
std::u16string& FontDialogSelectionText()
{
    static std::u16string text;
    return text;
}

// The order matters. Layout classes are registered before the layout is loaded, the lists and
// number limits are set before the handlers are attached, so that filling them cannot change the
// record, and Refresh comes last to show the record in finished controls.
TFontFormatForm::TFontFormatForm(TComponent* owner, const model::TCharFormat& format, uint32_t flags,
                                 TFontNameAsker& asker, TFormatDialogHost& host)
    : TStdDlgForm(owner), m_editor(format, flags, asker), m_host(host)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    // Unlike the controls looked up by name at each use, these three are used without a null test
    // in FillLists, WireEvents and Refresh, so they must all be set before FillLists runs.
    m_colour = Find<TColorPalComboBox>("ColorCombo");
    m_highlight = Find<TColorPalComboBox>("HighlightCombo");
    m_underlineColour = Find<TColorPalComboBox>("UnderlineColorCombo");
    // Without its layout the dialog has nothing to show; the lists must still exist for the rules.
    for (TColorPalComboBox** combo : {&m_colour, &m_highlight, &m_underlineColour})
        if (!*combo)
            *combo = new TColorPalComboBox(this);
    FillLists();
    SetupNumberBoxes();
    WireEvents();
    AttachUnsetMenu();
    SetPageIndex(0);
    Refresh();
}

namespace {

/// The controls that carry "Valeur non définie", and the attribute each one sets.
constexpr TUnsetControl FontUnsetSources[] = {
    {"FontEdit", Font},
    {"FontList", Font},
    {"SizeEdit", Size},
    {"SizeList", Size},
    {"ColorCombo", TextColour},
    {"HighlightCombo", Highlight},
    {"UnderlineColorCombo", UnderlineColor},
    {"UnderlineCombo", Underline},
    {"ScaleEdit", Scale},
    {"SpacingCombo", Spacing},
    {"SpacingEdit", Spacing},
    {"PositionCombo", Raise},
    {"PositionEdit", Raise},
    {"KerningEdit", KerningThreshold},
};

} // namespace

// The call is qualified because this method hides the free function of the same name. Without the
// MayStayUnset flag no menu is attached and m_unsetMenu keeps its initial state.
void TFontFormatForm::AttachUnsetMenu()
{
    if (m_editor.MayStayUnset())
        m_unsetMenu = dialogs::AttachUnsetMenu(*this, FontUnsetSources,
                                               [this](TControl* control) { MakeUnsetFrom(control); });
}

// Several controls can lead to one attribute: FontEdit and FontList both unset Font. Refresh is
// called directly, with no box marked as being typed in, so the box the menu was opened on is
// rewritten too.
void TFontFormatForm::MakeUnsetFrom(TControl* control)
{
    int attribute = 0;
    if (m_editor.MayStayUnset() && FindUnsetValue(*this, FontUnsetSources, control, attribute)) {
        m_editor.MakeUnset(attribute);
        Refresh();
    }
}

TFontFormatForm::~TFontFormatForm() = default;

// Whatever is neither the text colour nor the highlight gets the underline colour's list, so
// callers must pass one of those three attributes.
TColorPalComboBox* TFontFormatForm::ColorCombo(int attribute) const
{
    return attribute == TextColour ? m_colour : attribute == Highlight ? m_highlight : m_underlineColour;
}

void TFontFormatForm::FillLists()
{
    if (auto* list = Find<TListBox>("FontList"))
        for (const std::u16string& name : m_editor.Asker().FontNames())
            list->Items().AddW(name);
    if (auto* list = Find<TListBox>("SizeList")) {
        // Sizes are kept in half-points. The user's own list wins, and the built-in one serves
        // when that is empty.
        const std::vector<int32_t>& sizes =
            GeneralOptions().FontSizes.empty() ? DefaultFontSizes() : GeneralOptions().FontSizes;
        for (int32_t size : sizes) {
            const int32_t at = list->Items().AddW(SizeText(size));
            // Each item carries its size in half-points, so clicks and Refresh work with the
            // number and never parse the localised text.
            list->Items().PutObject(at, uintptr_t(size));
        }
    }
    if (auto* combo = Find<TComboBox>("UnderlineCombo")) {
        for (std::u16string_view name : UnderlineNames)
            combo->Items().AddW(name);
        // Each kind is shown as its line; the names stay the items' texts for the keyboard.
        combo->SetStyle(csOwnerDrawFixed);
        // Index -1, an empty selection, draws nothing. The handler is held by the combo it
        // captures, so the captured pointer lasts as long as it is needed.
        combo->OnDrawItem = [combo](TComponent*, int32_t index, const host::TRect& rect, TOwnerDrawState) {
            if (index >= 0 && size_t(index) < std::size(UnderlineKinds))
                DrawUnderlineItem(combo->Canvas(), rect, UnderlineKinds[size_t(index)]);
        };
    }
    // The items of this list and of the position list follow TSignChoice: 0 normal, 1 positive, 2
    // negative. WireEvents and Refresh cast between index and enum directly, so the order must not
    // change.
    if (auto* combo = Find<TComboBox>("SpacingCombo"))
        for (std::u16string_view name : {u"Normal", u"Étendu", u"Condensé"})
            combo->Items().AddW(name);
    if (auto* combo = Find<TComboBox>("PositionCombo"))
        for (std::u16string_view name : {u"Normale", u"Décalage vers le haut", u"Décalage vers le bas"})
            combo->Items().AddW(name);
    const uint32_t flags = m_editor.Flags();
    // Slot 0 of each palette holds the automatic value, which for a highlight means none and is
    // labelled so. Slot 1 is filled for the highlight only when a search may ask for any colour.
    // The swatch given here for the underline is replaced in Refresh.
    m_colour->Palette().Specials[0] = {uint32_t(model::AutoColor), 0x000000, "Automatique", true};
    m_underlineColour->Palette().Specials[0] = {uint32_t(model::AutoColor), 0x000000, "Automatique", true};
    m_highlight->Palette().Specials[0] = {uint32_t(model::AutoColor), 0xFFFFFF, "Aucun(e)", true};
    if (flags & FontDialogFlag::AnyHighlight)
        m_highlight->Palette().Specials[1] = {uint32_t(AnyHighlightColor), ColorPalNoSwatch, "Tout(e)", true};
    m_highlight->SetEnabled((flags & FontDialogFlag::NoHighlight) == 0);
    // The grayed state can be reached by clicking only where the editor treats the attribute as
    // three-state; elsewhere a click just toggles.
    for (const TCheckName& check : FontChecks)
        if (auto* box = Find<TCheckBox>(check.Name))
            box->SetAllowGrayed(m_editor.IsThreeState(check.Box));
    if (auto* box = Find<TCheckBox>("KerningCheck"))
        box->SetAllowGrayed(m_editor.IsThreeState(KerningThreshold));
}

void TFontFormatForm::SetupNumberBoxes()
{
    // Min, Max and Step count in the last decimal shown. SizeEdit has one digit, so 10 to 10000 is
    // 1 to 1000 points and a step of 10 is one point. SpacingEdit has two, so the same step is a
    // tenth of a point. Lengths marks the boxes that also accept other units, which a percentage
    // cannot.
    struct TBox {
        const char* Name;
        int32_t Digits, Min, Max, Step;
        std::u16string_view Tail;
        bool Lengths;
    };
    const TBox boxes[] = {
        {"SizeEdit", 1, 10, 10000, 10, u"", true},
        {"ScaleEdit", 0, 1, 600, 10, u"%", false},
        {"SpacingEdit", 2, -100000, 100000, 10, u" pt", true},
        {"PositionEdit", 0, -1000, 1000, 1, u" pt", true},
        {"KerningEdit", 1, 10, 10000, 10, u"", true},
    };
    for (const TBox& b : boxes) {
        auto* box = Find<TValEdit>(b.Name);
        if (!box)
            continue;
        box->SetSepDigits(b.Digits);
        box->SetMin(b.Min);
        box->SetMax(b.Max);
        box->SetTailString(b.Tail);
        // Only spin boxes have an increment; a plain number box in the layout is left without one.
        if (auto* spin = dynamic_cast<TUpDownEdit*>(box))
            spin->Increment = b.Step;
        if (b.Lengths)
            AcceptOtherUnits(*box, model::MeasureUnit::Point);
    }
}

// A handler first returns if Refresh is the cause of the event, then changes the record through
// the editor, then calls Changed. Text boxes pass themselves to Changed so their text is left
// alone, while lists and check boxes pass null because rewriting them disturbs nothing. Controls
// absent from the layout are skipped.
void TFontFormatForm::WireEvents()
{
    if (auto* edit = Find<TEdit>("FontEdit"))
        edit->OnChange = [this, edit](TComponent*) {
            if (m_refreshing)
                return;
            const std::u16string name = edit->GetWideCaption();
            m_editor.TypeFontName(name);
            if (auto* list = Find<TListBox>("FontList")) {
                // The list follows what is typed: the first name that starts with it comes into view.
                for (int32_t i = 0; i < list->Items().Count(); ++i) {
                    const std::u16string item = list->Items().GetW(i);
                    // An empty name would be a prefix of every item, hence the test. The
                    // comparison is exact, case included: "Ari" finds "Arial", "ari" does not.
                    if (!name.empty() && item.compare(0, name.size(), name) == 0) {
                        // This only scrolls. The item is selected by Refresh, and only once the
                        // typed name equals it in full.
                        list->SetTopIndex(i);
                        break;
                    }
                }
            }
            Changed(edit);
        };
    if (auto* list = Find<TListBox>("FontList")) {
        list->OnClick = [this, list](TComponent*) {
            if (m_refreshing || list->ItemIndex() < 0)
                return;
            m_editor.ChooseFont(list->Items().GetW(list->ItemIndex()));
            Changed(nullptr);
        };
        // A double click closes the dialog as accepted, but only after the same checks as the
        // other ways out; if they fail, the dialog stays open.
        list->OnDblClick = [this](TComponent*) {
            if (Accept())
                SetModalResult(ModalResult::Ok);
        };
    }
    if (auto* list = Find<TListBox>("SizeList")) {
        list->OnClick = [this, list](TComponent*) {
            if (m_refreshing || list->ItemIndex() < 0)
                return;
            // The item's object is in half-points, so it goes to this setter and not to the one
            // for tenths that SizeEdit uses.
            m_editor.SetSizeHalfPoints(int32_t(list->Items().GetObject(list->ItemIndex())));
            Changed(nullptr);
        };
        list->OnDblClick = [this](TComponent*) {
            if (Accept())
                SetModalResult(ModalResult::Ok);
        };
    }
    // A number box writes its attribute while what it holds is valid; emptied, the attribute is not set
    // where it may stay so.
    auto number = [this](const char* name, std::function<void(int32_t)> set) {
        auto* box = Find<TValEdit>(name);
        if (!box)
            return;
        // The setter is copied into the handler, which lives on after this lambda has returned.
        box->OnValChange = [this, box, set](TComponent*) {
            if (m_refreshing)
                return;
            // Where an attribute must have a value, an emptied box leaves the last valid value in
            // the record and the box empty, so the user can go on to type a new number.
            if (box->GetWideCaption().empty()) {
                if (!m_editor.MayStayUnset())
                    return;
                box->SetUndefined(true);
                set(Unset);
            } else if (box->IsValid()) {
                set(box->Value());
            } else {
                // Text that is not valid yet, such as a half-typed number, does not reach the
                // record. Accept checks the number boxes again before the record is used.
                return;
            }
            Changed(box);
        };
    };
    // Each setter takes its box's own unit: tenths of a point for size and kerning, percent for
    // scale, hundredths for spacing and whole points for position.
    number("SizeEdit", [this](int32_t v) { m_editor.SetSizeTenths(v); });
    number("ScaleEdit", [this](int32_t v) { m_editor.SetScale(v); });
    number("SpacingEdit", [this](int32_t v) { m_editor.SetSpacingHundredths(v); });
    number("PositionEdit", [this](int32_t v) { m_editor.SetPositionPoints(v); });
    number("KerningEdit", [this](int32_t v) { m_editor.SetKerningTenths(v); });
    for (const TCheckName& check : FontChecks)
        if (auto* box = Find<TCheckBox>(check.Name)) {
            // The number is copied so that the handler does not depend on the loop variable.
            const int which = check.Box;
            box->OnClick = [this, box, which](TComponent*) {
                if (m_refreshing)
                    return;
                const TCheckBoxState state = box->State();
                // A single check can alter other attributes through the editor's rules, which is
                // why the whole dialog is shown again afterwards and not just this box.
                m_editor.SetCheck(which, state == cbGrayed ? Unset : state == cbChecked ? 1 : 0);
                Changed(nullptr);
            };
        }
    if (auto* box = Find<TCheckBox>("KerningCheck"))
        box->OnClick = [this, box](TComponent*) {
            if (m_refreshing)
                return;
            const TCheckBoxState state = box->State();
            m_editor.SetKerning(state == cbGrayed ? Unset : state == cbChecked ? 1 : 0);
            Changed(nullptr);
        };
    for (int attribute : {int(TextColour), int(Highlight), int(UnderlineColor)}) {
        TColorPalComboBox* combo = ColorCombo(attribute);
        combo->OnChange = [this, combo, attribute](TComponent*) {
            if (m_refreshing)
                return;
            // The special entries travel the same way as plain colours: AutoColor and
            // AnyHighlightColor were cast to unsigned for the palette, and this cast restores
            // them.
            m_editor.SetValue(attribute, int32_t(combo->Palette().Color));
            Changed(nullptr);
        };
    }
    if (auto* combo = Find<TComboBox>("UnderlineCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            const int32_t index = combo->ItemIndex();
            // With no selection the index is -1, so it must be checked before it is used in the
            // table.
            if (m_refreshing || index < 0 || index >= int32_t(std::size(UnderlineKinds)))
                return;
            m_editor.SetValue(Underline, UnderlineKinds[index]);
            Changed(nullptr);
        };
    if (auto* combo = Find<TComboBox>("SpacingCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            if (m_refreshing)
                return;
            // An index of -1 becomes TSignChoice::None, the value Refresh in turn shows as no
            // selection.
            m_editor.ChooseSpacing(TSignChoice(combo->ItemIndex()));
            Changed(nullptr);
        };
    if (auto* combo = Find<TComboBox>("PositionCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            if (m_refreshing)
                return;
            m_editor.ChoosePosition(TSignChoice(combo->ItemIndex()));
            Changed(nullptr);
        };
    if (auto* button = Find<TButton>("CopyBtn"))
        button->OnClick = [this](TComponent*) {
            CopyFormat();
        };
    if (auto* button = Find<TButton>("PasteBtn"))
        button->OnClick = [this](TComponent*) {
            PasteFormat();
        };
    if (auto* button = Find<TButton>("DefaultBtn"))
        button->OnClick = [this](TComponent*) {
            ApplyAsDefault();
        };
    if (auto* preview = Find<TPaintBox>("Preview"))
        preview->OnPaint = [this, preview](TComponent*) {
            PaintPreview(preview->Canvas(), preview->Width(), preview->Height());
        };
}

// The mark is valid during this one Refresh only. Clearing it lets later refreshes, such as the
// one in Accept, rewrite the box with the record's value.
void TFontFormatForm::Changed(TComponent* typing)
{
    m_typing = typing;
    Refresh();
    m_typing = nullptr;
}

void TFontFormatForm::ShowNumber(TValEdit* box, int32_t value, bool empty)
{
    ShowNumberUnlessTyping(box, m_typing, value, empty);
}

// The m_refreshing flag is set on the first line and cleared on the last. Any early return added
// between them would leave the handlers mute, and the dialog would stop reacting to the user. The
// flag is not counted, so Refresh must not be called from within itself.
void TFontFormatForm::Refresh()
{
    m_refreshing = true;
    const model::TCharFormat& f = m_editor.Format();
    if (auto* edit = Find<TEdit>("FontEdit"); edit && edit != m_typing)
        edit->SetWideCaption(m_editor.TypedName());
    // A name that is not in the list gives -1, which removes the selection while a name is only
    // partly typed.
    if (auto* list = Find<TListBox>("FontList"))
        list->SetItemIndex(list->Items().IndexOfW(m_editor.TypedName()));
    // Half-points become tenths for the one-digit box: 24 gives 120, shown as 12 points. An unset
    // size is tested first because its marker is not a quantity.
    ShowNumber(Find<TValEdit>("SizeEdit"), f[Size] == Unset ? 0 : f[Size] * 5, f[Size] == Unset);
    if (auto* list = Find<TListBox>("SizeList")) {
        // Stays -1, no selection, when the size is unset or is not one of the listed sizes.
        int32_t found = -1;
        for (int32_t i = 0; i < list->Items().Count() && f[Size] != Unset; ++i)
            if (int32_t(list->Items().GetObject(i)) == f[Size])
                found = i;
        list->SetItemIndex(found);
    }
    for (int attribute : {int(TextColour), int(Highlight), int(UnderlineColor)}) {
        TColorPalComboBox* combo = ColorCombo(attribute);
        combo->Palette().Color = uint32_t(f[attribute]);
        combo->Invalidate();
    }
    // The automatic underline colour is the text's own.
    const int32_t text =
        f[TextColour] == Unset || f[TextColour] == model::AutoColor ? 0x000000 : f[TextColour];
    // For red text the automatic underline entry therefore shows a red swatch; text that is
    // automatic or unset gives black.
    m_underlineColour->Palette().Specials[0].DisplayColour = uint32_t(text);
    // An underline colour makes sense only with an underline. Where attributes may stay unset, the
    // list remains usable so that a style or a search can set the colour alone.
    m_underlineColour->SetEnabled(m_editor.MayStayUnset() || (f[Underline] != 0 && f[Underline] != Unset));
    if (auto* combo = Find<TComboBox>("UnderlineCombo")) {
        // A kind missing from the table shows as no selection and stays untouched in the record.
        const auto* at = std::find(std::begin(UnderlineKinds), std::end(UnderlineKinds), f[Underline]);
        combo->SetItemIndex(at == std::end(UnderlineKinds) ? -1 : int32_t(at - std::begin(UnderlineKinds)));
    }
    for (const TCheckName& check : FontChecks)
        if (auto* box = Find<TCheckBox>(check.Name)) {
            const TTriState state = m_editor.CheckState(check.Box);
            box->SetState(state == Unset ? cbGrayed : state == 1 ? cbChecked : cbUnchecked);
        }
    ShowNumber(Find<TValEdit>("ScaleEdit"), f[Scale], f[Scale] == Unset);
    if (auto* combo = Find<TComboBox>("SpacingCombo"))
        combo->SetItemIndex(int32_t(m_editor.SpacingChoice()));
    // The record counts spacing in twentieths of a point, so 20 becomes 100 hundredths, one point.
    // Zero leaves the box empty, since the list beside it already says normal; the position box
    // does the same.
    ShowNumber(Find<TValEdit>("SpacingEdit"), f[Spacing] * 5, f[Spacing] == Unset || f[Spacing] == 0);
    if (auto* combo = Find<TComboBox>("PositionCombo"))
        combo->SetItemIndex(int32_t(m_editor.PositionChoice()));
    ShowNumber(Find<TValEdit>("PositionEdit"), f[Raise], f[Raise] == Unset || f[Raise] == 0);
    // Any threshold other than 0 counts as checked. The amount itself is shown by KerningEdit,
    // which always gets a number, falling back on the font size.
    if (auto* box = Find<TCheckBox>("KerningCheck")) {
        const int32_t k = f[KerningThreshold];
        box->SetState(k == Unset ? cbGrayed : k != 0 ? cbChecked : cbUnchecked);
    }
    ShowNumber(Find<TValEdit>("KerningEdit"), m_editor.KerningTenths(), false);
    if (auto* button = Find<TButton>("PasteBtn"))
        button->SetEnabled(m_host.HasCopiedCharFormat());
    if (auto* preview = Find<TPaintBox>("Preview"))
        preview->Invalidate();
    m_refreshing = false;
}

// The font name is checked first, as this may question the user and set the font in the record. A
// font accepted here stays in the record even if a number box then fails. The closing Refresh
// shows the record as it will be used.
bool TFontFormatForm::Accept()
{
    if (!m_editor.CheckFontName()) {
        // The font edit may be on a page that is not showing, so the focus is set through the
        // helper that deals with the page.
        if (auto* edit = Find<TEdit>("FontEdit"); edit && edit->CanTakeFocus())
            SetFocusShowingPage(edit);
        return false;
    }
    if (!ValidateValues() || !ValidateNumberBoxes(*this))
        return false;
    Refresh();
    return true;
}

void TFontFormatForm::DlgButtonClick(TComponent* sender)
{
    CloseIfValuesHold(sender, [this] { return Accept(); });
}

// Going through Accept first means that the copied format holds the font that was typed, not the
// one set before.
void TFontFormatForm::CopyFormat()
{
    if (!Accept())
        return;
    m_host.CopyCharFormat(m_editor.Result());
    // The refresh inside Accept ran before the host held a format. This second one is what enables
    // the paste button after a first copy.
    Refresh();
}

void TFontFormatForm::PasteFormat()
{
    // The button's state dates from the last Refresh, while the host's content may have changed
    // since, so it is asked again.
    if (!m_host.HasCopiedCharFormat())
        return;
    m_editor.Paste(m_host.CopiedCharFormat());
    Refresh();
}

void TFontFormatForm::ApplyAsDefault()
{
    if (!Accept())
        return;
    // The callback captures this local by reference, so the host must run it before
    // ApplyToTemplate returns and may not keep it for later.
    const model::TCharFormat format = m_editor.Result();
    m_host.ApplyToTemplate("Voulez-vous que le format actuel de la police de caractères devienne celui de la "
                           "police par défaut ?",
                           [&format](model::TDoc& doc) {
                               // The format is applied through the selection, so the whole text
                               // must be selected first for the change to reach all of it.
                               doc.Select().SelectAll();
                               editing::TCharFormatChange change;
                               change.Format = format;
                               editing::actions::ApplyCharFormat(doc, {}, change);
                           });
}

// Falls back to 0 when the layout has no page control or no page is active, which is also the page
// a new form starts on.
int32_t TFontFormatForm::PageIndex() const
{
    auto* pages = Find<TPageControl>("Pages");
    return pages && pages->ActivePage() ? pages->ActivePage()->PageIndex() : 0;
}

void TFontFormatForm::SetPageIndex(int32_t index)
{
    ShowPageOf(*this, index);
}

/// The sample's spaces as no-break spaces, trimmed at both ends.
static std::u16string Trimmed(std::u16string_view text)
{
    // Only the ends are cut, both for plain and for no-break spaces. Spaces inside the sample
    // remain; PaintThroughDocument turns those into no-break ones itself.
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\u00A0'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\u00A0'))
        text.remove_suffix(1);
    return std::u16string(text);
}

// Takes the first source that is not blank once trimmed: preview text, selection text, typed font
// name, and last a fixed word, so the sample is never empty.
std::u16string TFontFormatForm::PreviewSample() const
{
    for (const std::u16string* source : {&FontDialogPreviewText(), &FontDialogSelectionText()}) {
        const std::u16string sample = Trimmed(*source);
        if (!sample.empty())
            return sample;
    }
    const std::u16string name = Trimmed(m_editor.TypedName());
    return name.empty() ? u"Aperçu" : name;
}

/// A one-pixel grey frame around the preview.
static void DrawPreviewFrame(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    // The right and bottom edges of a rectangle are exclusive, so a span from height - 1 to height
    // is exactly one row.
    canvas.FillRectColor(0x808080, {0, 0, width, 1});
    canvas.FillRectColor(0x808080, {0, height - 1, width, height});
    canvas.FillRectColor(0x808080, {0, 0, 1, height});
    canvas.FillRectColor(0x808080, {width - 1, 0, width, height});
}

/// The sample laid out in the format by the document engine on a page as wide as a paragraph may be,
/// the sample's line centred in the picture; false when no page could be painted.
static bool PaintThroughDocument(graphics::TCanvas& canvas, int32_t width, int32_t height,
                                 std::u16string_view sample, const model::TCharFormat& format)
{
    // Layout measures with the font manager: without one (headless tools) the canvas draws instead.
    if (!layout::TFontManager::Instance() || width <= 2 || height <= 2)
        return false;
    // The deleter frees the temporary document on every return path below.
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> doc(model::CreateDocWithoutWindow(),
                                                             model::DestroyDocument);
    if (!doc || doc->Sections().Count() == 0 || doc->ParagraphCount() == 0)
        return false;
    // With no margins and the text as wide as the paper, the centred paragraph sits in the middle
    // of the picture. The crop further down relies on this when it cuts its columns around the
    // centre.
    model::TPageParams& page = doc->Sections().At(0)->PageParams;
    page.PaperWidth = 31680;
    page.PaperHeight = 2880;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    page.TextWidth = page.PaperWidth;
    // The rules on both sides and the spaces keep the default format; no-break spaces hold the line.
    std::u16string line = u"_______   " + std::u16string(sample) + u"   _______";
    for (char16_t& ch : line)
        if (ch == u' ')
            ch = u'\u00A0';
    model::TPar& paragraph = *doc->Paragraph(0);
    if (!paragraph.InsertText(0, line).IsOk())
        return false;
    paragraph.Format().Alignment = model::ParAlign::Center;
    model::TCharFormat shown = format;
    // The language is dropped so that the sample keeps the document's own. "Any highlight" is a
    // search condition and not a colour, so it is replaced by no highlight before painting.
    shown[Language] = Unset;
    if (shown[Highlight] == AnyHighlightColor)
        shown[Highlight] = model::AutoColor;
    model::TDocRange range;
    // Seven underscores and three spaces precede the sample, so it starts at index 10; "Aperçu",
    // six characters long, takes 10 to 16. Replacing the spaces one for one has not moved these
    // positions. A change to the leading text must change both tens.
    model::MakeRangeInParagraph(0, 10, 10 + int32_t(sample.size()), range);
    editing::FormatCharactersCommand(*doc, nullptr, &range, 0, shown);
    bool painted = false;
    const host::TStatus status =
        layout::PaintPagesToBitmaps(*doc, model::ScreenDpi(), 1, [&](int32_t, graphics::TBitmap& picture) {
            const host::TDibSection* pixels = picture.PixelsForReading();
            if (!pixels)
                return host::TStatus::Ok();
            // Takes the middle columns: from a picture 2000 wide and a preview 400 wide, columns
            // 800 to 1200. A picture narrower than the preview is taken whole.
            const int32_t left = std::max(0, (pixels->Width() - width) / 2);
            const int32_t right = std::min(pixels->Width(), left + width);
            // The ink's rows: the line is placed by them, centred in the picture.
            int32_t top = -1, bottom = -1;
            for (int32_t y = 0; y < pixels->Height(); ++y) {
                const uint32_t* row = pixels->Row(y);
                for (int32_t x = left; x < right; ++x)
                    if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                        // The first row with a pixel that is not white sets the top, and every
                        // such row moves the bottom to one past itself. One pixel is enough, so
                        // the rest of the row is skipped.
                        top = top < 0 ? y : top;
                        bottom = y + 1;
                        break;
                    }
            }
            if (top < 0)
                return host::TStatus::Ok();
            // Ink in rows 40 to 60 has its middle at 50; for a height of 80 the copy starts at
            // source row 10 and destination row 0. Ink in rows 10 to 30 has its middle at 20, so
            // the source start is held at 0 and the destination moves down to 20, which again puts
            // the middle at 40.
            const int32_t sourceTop = std::max(0, (top + bottom) / 2 - height / 2);
            const int32_t sourceBottom = std::min(pixels->Height(), sourceTop + height);
            const int32_t destTop = std::max(0, height / 2 - ((top + bottom) / 2 - sourceTop));
            canvas.CopyRect({0, destTop, right - left, destTop + sourceBottom - sourceTop}, picture.Canvas(),
                            {left, sourceTop, right, sourceBottom});
            painted = true;
            return host::TStatus::Ok();
        });
    // A page without ink or readable pixels also ends with an Ok status, so the separate flag is
    // needed to send the caller to its own drawing.
    return status.IsOk() && painted;
}

void TFontFormatForm::PaintPreview(graphics::TCanvas& canvas, int32_t width, int32_t height)
{
    // Works on a copy: the font put in below is for the picture only and leaves the record as it
    // is.
    model::TCharFormat f = m_editor.Format();
    // A typed name that names a font of the list shows in that font; the record takes it on OK.
    if (auto* list = Find<TListBox>("FontList");
        list && !m_editor.TypedName().empty() && list->Items().IndexOfW(m_editor.TypedName()) >= 0)
        f[model::CharAttr::Font] = m_editor.Asker().FontOfName(m_editor.TypedName());
    // The background is filled first because the copied part of the page may be smaller than the
    // preview.
    canvas.FillRectColor(0xFFFFFF, {0, 0, width, height});
    if (PaintThroughDocument(canvas, width, height, PreviewSample(), f)) {
        DrawPreviewFrame(canvas, width, height);
        return;
    }
    // Without the document engine: the sample drawn in the font, its size, weight, slant and colour.
    std::u16string sample = PreviewSample();
    // Small capitals are shown as full capitals here. Only the letters a to z are raised, by 32
    // code units; other characters stay as they are.
    if (f[AllCaps] == 1 || f[SmallCaps] == 1)
        for (char16_t& ch : sample)
            ch = ch >= u'a' && ch <= u'z' ? char16_t(ch - 32) : ch;
    graphics::TFont font;
    font.SetNameW(m_editor.TypedName().empty() ? u"Times New Roman" : m_editor.TypedName());
    // An unset size is drawn as 24 half-points, 12 points.
    const int32_t halfPoints = f[Size] == Unset ? 24 : f[Size];
    // An inch holds 144 half-points, so 24 of them at 96 dots per inch give 16 pixels. Raised or
    // lowered text takes two thirds of that, 10 pixels.
    int32_t pixels = host::MulDiv(halfPoints, model::ScreenDpi(), 144);
    if (f[VerticalPosition] == 1 || f[VerticalPosition] == 2)
        pixels = pixels * 2 / 3;
    // A negative height asks for the height of the characters without the internal leading. The
    // inner max keeps the upper limit at 1 or more, as std::clamp requires limits in order even
    // for a very low preview.
    font.SetHeight(-std::clamp(pixels, 1, std::max(1, height - 4)));
    uint8_t style = 0;
    // Comparing with 1 makes an unset attribute count as off. Underline is tested differently
    // because it holds a kind; every kind is drawn here as the font's plain underline.
    style |= f[Bold] == 1 ? graphics::fontstyle::Bold : 0;
    style |= f[Italic] == 1 ? graphics::fontstyle::Italic : 0;
    style |= f[Underline] != 0 && f[Underline] != Unset ? graphics::fontstyle::Underline : 0;
    style |= f[Strike] == 1 || f[DoubleStrike] == 1 ? graphics::fontstyle::StrikeOut : 0;
    font.SetStyle(style);
    const int32_t colour =
        f[TextColour] == Unset || f[TextColour] == model::AutoColor ? 0x000000 : f[TextColour] & 0xFFFFFF;
    font.SetColor(graphics::TColor(colour));
    canvas.SetFont(font);
    // The font must be selected into the canvas before this, or the measures would belong to the
    // previous one.
    const int32_t textWidth = canvas.TextWidthW(sample);
    const int32_t textHeight = canvas.TextHeight();
    const int32_t left = (width - textWidth) / 2;
    int32_t top = (height - textHeight) / 2;
    // The sample moves by a third of its height, up for 1 and down for 2. The highlight and the
    // side rules are placed from the same top and move with it.
    if (f[VerticalPosition] == 1)
        top -= textHeight / 3;
    else if (f[VerticalPosition] == 2)
        top += textHeight / 3;
    // The highlight has to be painted before the text. Unset, automatic and "any" are not colours
    // and paint nothing.
    if (f[Highlight] != Unset && f[Highlight] != model::AutoColor && f[Highlight] != AnyHighlightColor)
        canvas.FillRectColor(graphics::TColor(f[Highlight] & 0xFFFFFF),
                             {left, top, left + textWidth, top + textHeight});
    // A clear brush keeps the text output from filling its own background over the highlight. It
    // is set back to solid after the text.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // The rules on both sides stand where the sample's line stands.
    const int32_t base = top + textHeight - 2;
    // Each rule stops 8 pixels short of the sample. In a preview 200 wide with a sample of 100,
    // they run from 4 to 42 and from 158 to 196. The max and min make a rule empty, not reversed,
    // when the sample fills the width.
    canvas.FillRectColor(0x808080, {4, base, std::max(4, left - 8), base + 1});
    canvas.FillRectColor(0x808080, {std::min(width - 4, left + textWidth + 8), base, width - 4, base + 1});
    canvas.TextOutW(left, top, sample);
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
    DrawPreviewFrame(canvas, width, height);
}

// The caller's format is written only on acceptance; after a cancel both it and the remembered
// page are as before.
bool ShowFontFormatDialog(model::TCharFormat& format, uint32_t flags, uint32_t help, TFormatDialogHost& host)
{
    // The page last accepted; the next run opens on it.
    static int32_t lastPage = 0;
    auto form = std::make_unique<TFontFormatForm>(nullptr, format, flags, ProgramFontNameAsker(), host);
    form->SetHelpContext(help);
    form->SetPageIndex(lastPage);
    const bool accepted = platform::RunModalAccepted(*form);
    if (accepted) {
        format = form->Editor().Result();
        lastPage = form->PageIndex();
    }
    // Both texts are cleared whatever the outcome, so the next dialog cannot show a sample left
    // from this one.
    FontDialogPreviewText().clear();
    FontDialogSelectionText().clear();
    return accepted;
}

} // namespace dialogs
