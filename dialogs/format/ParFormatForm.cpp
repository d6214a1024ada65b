/*
 * Runs the paragraph format dialog over one format record held by m_editor. A control's handler
 * writes its slot through the editor, then Changed calls Refresh, which sets the controls again
 * from the record, so one choice can alter several boxes. m_refreshing keeps those writes from
 * coming back as edits, m_typing spares the box being typed into, and m_refused holds an indent
 * the editor turned down until Accept reports it. The layout must be loaded before controls are
 * looked up by name, and the lists filled before Refresh selects rows by index.
 * ShowParagraphFormatDialog hands the record back after an accepted run.
 */
#include "dialogs/format/ParFormatForm.h"

#include "dialogs/format/FormFields.h"
#include "platform/ui/ModalRun.h"

#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/BordersForm.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/TabStopsForm.h"
#include "dialogs/format/UnitText.h"
#include "editing/Actions.h"
#include "host/base/Utf.h"
#include "layout/ParFormatClipboard.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/Menus.h"
#include "platform/system/MessageBoxes.h"

#include <memory>

namespace dialogs {

using namespace platform;
using namespace model::ParAttr;
using model::Unset;

namespace {

// Ties a check box's component name to the record slot it edits. FillLists, WireEvents and Refresh
// all walk the same table, so a row added here is set up, wired and shown alike.
struct TCheckSlot {
    const char* Name;
    int Slot;
};

constexpr TCheckSlot ParChecks[] = {
    {"KeepNextCheck", KeepWithNext},       {"KeepTogetherCheck", KeepTogether},
    {"PageBreakCheck", PageBreakBefore},   {"WidowCheck", WidowControl},
    {"NoHyphenCheck", NoHyphenation},      {"ContextualCheck", ContextualSpacing},
    {"NoLineNumbersCheck", NoLineNumbers},
};

/// The controls that carry "Valeur non définie", and the slot each one sets.
constexpr TUnsetControl ParUnsetSources[] = {
    {"AlignCombo", Alignment},   {"OutlineCombo", OutlineLevel}, {"LeftEdit", LeftIndent},
    {"RightEdit", RightIndent},  {"FirstCombo", FirstIndent},    {"FirstEdit", FirstIndent},
    {"BeforeEdit", SpaceBefore}, {"AfterEdit", SpaceAfter},      {"LineCombo", LineSpacingMultiple},
    {"LineEdit", LineSpacing},
};

} // namespace

TParFormatForm::TParFormatForm(TComponent* owner, const model::TParFormat& format, uint32_t flags,
                               TFormatDialogHost& host)
    : TStdDlgForm(owner), m_editor(format, flags), m_host(host)
{
    RegisterFormatLayouts();
    // Later lookups by name depend on this having run. The outcome is kept in LayoutStatus and
    // does not stop the construction.
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    m_plusMenu = new TPopupMenu(this);
    // The handler copies `act`, because the parameter is gone by the time the entry is clicked.
    auto item = [this](std::u16string_view caption, std::function<void()> act) {
        auto* entry = new TMenuItem(m_plusMenu);
        entry->SetCaptionW(caption);
        entry->OnClick = [act](TMenuItem*) {
            act();
        };
        m_plusMenu->Items()->Add(entry);
    };
    // In captions a single & marks the access key and && shows one ampersand.
    item(u"&Tabulations...", [this] { EditTabs(); });
    item(u"&Bordures && Arrière-plan...", [this] { EditBorders(); });
    FillLists();
    SetupNumberBoxes();
    WireEvents();
    // m_unsetMenu stays nullptr where the record must hold a value in its slots.
    if (m_editor.MayStayUnset())
        m_unsetMenu =
            AttachUnsetMenu(*this, ParUnsetSources, [this](TControl* control) { MakeUnsetFrom(control); });
    SetPageIndex(0);
    // Comes last: the rows it selects exist by now, and m_refreshing makes the handlers just wired
    // ignore what it sets.
    Refresh();
}

void TParFormatForm::MakeUnsetFrom(TControl* control)
{
    // `slot` counts only when FindUnsetValue returns true. FirstCombo and FirstEdit name the same
    // slot, so asking on either has the same effect.
    int slot = 0;
    if (m_editor.MayStayUnset() && FindUnsetValue(*this, ParUnsetSources, control, slot)) {
        m_editor.MakeUnset(slot);
        Refresh();
    }
}

TParFormatForm::~TParFormatForm() = default;

// Row order is part of the data here. The alignment index is stored as the slot's value, and the
// first-line and line-spacing indexes are cast to their enums, so moving a row changes what it
// means.
void TParFormatForm::FillLists()
{
    if (auto* combo = Find<TComboBox>("AlignCombo"))
        for (std::u16string_view name : {u"Gauche", u"Centré", u"Droite", u"Justifié"})
            combo->Items().AddW(name);
    if (auto* combo = Find<TComboBox>("OutlineCombo")) {
        // Outline rows carry their value as the row object, because position and value differ:
        // "Corps de texte" is row 0 but stands for 9, while "Niveau 1" to "Niveau 9" stand for 0
        // to 8.
        combo->Items().PutObject(combo->Items().AddW(u"Corps de texte"), 9);
        for (int32_t level = 1; level <= 9; ++level)
            combo->Items().PutObject(
                combo->Items().AddW(u"Niveau " + host::Utf8ToUtf16(std::to_string(level))),
                uintptr_t(level - 1));
        combo->SetEnabled((m_editor.Flags() & ParDialogFlag::OutlineFixed) == 0);
    }
    if (auto* combo = Find<TComboBox>("FirstCombo"))
        for (std::u16string_view name : {u"( Aucun )", u"Positif", u"Négatif"})
            combo->Items().AddW(name);
    if (auto* combo = Find<TComboBox>("LineCombo"))
        for (std::u16string_view name :
             {u"Simple", u"1,5 ligne", u"Double", u"Au moins", u"Exactement", u"Multiple"})
            combo->Items().AddW(name);
    // Grey is offered only where the editor gives the slot a third state; elsewhere a click must
    // land on checked or unchecked.
    for (const TCheckSlot& check : ParChecks)
        if (auto* box = Find<TCheckBox>(check.Name))
            box->SetAllowGrayed(m_editor.IsThreeState(check.Slot));
}

void TParFormatForm::SetupNumberBoxes()
{
    // The record's limit is in twips and the boxes count in the current unit, so the bound is
    // converted before it is used as a range.
    const int32_t limit = model::TwipsToUnits(MaxIndentTwips);
    for (const char* name : {"LeftEdit", "RightEdit", "FirstEdit"})
        if (auto* box = Find<TValEdit>(name)) {
            box->SetSepDigits(2);
            // The first-line box holds a distance without sign, as FirstCombo gives the direction;
            // the left and right indents may be negative.
            box->SetMin(std::string_view(name) == "FirstEdit" ? 0 : -limit);
            box->SetMax(limit);
            box->SetUnitTail();
            AcceptOtherUnits(*box, model::CurrentUnit());
        }
    for (const char* name : {"BeforeEdit", "AfterEdit"})
        if (auto* box = Find<TValEdit>(name)) {
            // With two decimal digits the value counts hundredths of a point. The maximum of
            // 158400 is thus 1584 pt, or 31680 twips. The minimum of -100 admits the value that
            // "Auto" parses to; a minimum of 0 would put it out of range.
            box->SetSepDigits(2);
            box->SetMin(-100);
            box->SetMax(158400);
            box->SetTailString(u" pt");
            // The step is one whole point.
            if (auto* spin = dynamic_cast<TUpDownEdit*>(box))
                spin->Increment = 100;
            // "Auto" is the automatic spacing, stored as -20 twips.
            box->OnParse = [box](std::u16string_view text, int32_t& value) {
                if (IsAutoText(text)) {
                    value = -100;
                    return true;
                }
                return ReadLengthWithUnit(text, model::MeasureUnit::Point, box->SepDigits(), value);
            };
        }
    if (auto* box = Find<TValEdit>("LineEdit")) {
        box->SetSepDigits(2);
        SetLineEditMode(true);
    }
}

// The box has two readings. As a multiple it has no tail and runs from 0.10 to 20.00; as a height
// it runs from 0.05 pt, which is one twip, to 1584 pt.
void TParFormatForm::SetLineEditMode(bool multiple)
{
    auto* box = Find<TValEdit>("LineEdit");
    // m_lineEditMode starts at -1 and matches neither mode, so the first call sets the box up.
    // After that an unchanged mode leaves it alone, which matters because Refresh calls this on
    // each accepted keystroke.
    if (!box || m_lineEditMode == int(multiple))
        return;
    m_lineEditMode = int(multiple);
    box->SetMin(multiple ? 10 : 5);
    box->SetMax(multiple ? 2000 : 158400);
    box->SetTailString(multiple ? u"" : u" pt");
    // The point parser has to go when the box turns back to multiples, or it would go on reading
    // them as lengths.
    if (multiple)
        box->OnParse = nullptr;
    else
        box->OnParse = [box](std::u16string_view text, int32_t& value) {
            return ReadLengthWithUnit(text, model::MeasureUnit::Point, box->SepDigits(), value);
        };
}

TLineSpacingKind TParFormatForm::ChosenLineSpacing() const
{
    // Row index and enum value are the same number in both directions: Refresh selects
    // int32_t(shown) and this casts it back. With no row selected the negative index is cast as it
    // is.
    auto* combo = Find<TComboBox>("LineCombo");
    return combo ? TLineSpacingKind(combo->ItemIndex()) : TLineSpacingKind::None;
}

TFirstLineKind TParFormatForm::ChosenFirstLine() const
{
    auto* combo = Find<TComboBox>("FirstCombo");
    return combo ? TFirstLineKind(combo->ItemIndex()) : TFirstLineKind::None;
}

void TParFormatForm::WireEvents()
{
    auto combo = [this](const char* name, std::function<void(TComboBox&)> act) {
        if (auto* box = Find<TComboBox>(name))
            box->OnChange = [this, box, act](TComponent*) {
                // A selection made by Refresh must not be written back, and a negative index has
                // no value to store.
                if (m_refreshing || box->ItemIndex() < 0)
                    return;
                act(*box);
                // Passing nullptr means that no number box is spared, so those that depend on the
                // choice are rewritten too.
                Changed(nullptr);
            };
    };
    combo("AlignCombo", [this](TComboBox& box) { m_editor.SetAlignment(box.ItemIndex()); });
    combo("OutlineCombo", [this](TComboBox& box) {
        m_editor.SetOutlineLevel(int32_t(box.Items().GetObject(box.ItemIndex())));
    });
    combo("FirstCombo", [this](TComboBox& box) {
        auto* by = Find<TValEdit>("FirstEdit");
        // A distance already in the box is reused when it is valid and above zero; otherwise the
        // editor gets -1. An empty box or one showing 0 therefore passes -1.
        const int32_t valid = by && !by->Undefined() && by->IsValid() ? by->GetTwips() : -1;
        m_editor.ChooseFirstLine(TFirstLineKind(box.ItemIndex()), valid > 0 ? valid : -1);
    });
    combo("LineCombo",
          [this](TComboBox& box) { m_editor.ChooseLineSpacing(TLineSpacingKind(box.ItemIndex())); });

    // A number box writes its slot while what it holds is valid; emptied, the slot is not set where it
    // may stay so. An indent the record cannot keep is remembered for OK's check.
    auto number = [this](const char* name, std::function<bool(TValEdit&)> set) {
        auto* box = Find<TValEdit>(name);
        if (!box)
            return;
        box->OnValChange = [this, box, set](TComponent*) {
            if (m_refreshing)
                return;
            // Typing again in the refused box withdraws the refusal, which is set anew below if
            // the new value fails too. This comes before the early returns so that text now
            // invalid is left to the ordinary check of the number boxes.
            if (m_refused == box)
                m_refused = nullptr;
            if (box->GetWideCaption().empty()) {
                // Where a value is required, an emptied box leaves the record with the last one
                // written.
                if (!m_editor.MayStayUnset())
                    return;
                box->SetUndefined(true);
            } else if (!box->IsValid()) {
                return;
            }
            // False can come from the left and first-line indents; the other setters below return
            // true whatever they are given.
            if (!set(*box))
                m_refused = box;
            // The box itself is passed so that Refresh does not reformat the text while the user
            // is still typing it.
            Changed(box);
        };
    };
    number("LeftEdit", [this](TValEdit& box) {
        if (box.Undefined()) {
            m_editor.MakeUnset(LeftIndent);
            return true;
        }
        // The box shows the editor's LeftShown and not the bare LeftIndent slot, so the value goes
        // back through the matching setter.
        return m_editor.SetLeftShown(box.GetTwips());
    });
    number("RightEdit", [this](TValEdit& box) {
        box.Undefined() ? m_editor.MakeUnset(RightIndent) : m_editor.SetRight(box.GetTwips());
        return true;
    });
    number("FirstEdit", [this](TValEdit& box) {
        if (box.Undefined()) {
            m_editor.MakeUnset(FirstIndent);
            return true;
        }
        // The sign comes from FirstCombo, since the box holds just the distance.
        return m_editor.SetFirstLineBy(box.GetTwips(), ChosenFirstLine());
    });
    number("BeforeEdit", [this](TValEdit& box) {
        // Passes hundredths of a point, not twips as the indents do; "Auto" arrives here as -100.
        m_editor.SetSpaceHundredths(SpaceBefore, box.Undefined() ? Unset : box.Value());
        return true;
    });
    number("AfterEdit", [this](TValEdit& box) {
        m_editor.SetSpaceHundredths(SpaceAfter, box.Undefined() ? Unset : box.Value());
        return true;
    });
    number("LineEdit", [this](TValEdit& box) {
        // The number means nothing without the chosen kind: 150 is one and a half lines as a
        // multiple, but 1.50 pt as a height.
        m_editor.SetLineSpacingValue(box.Undefined() ? Unset : box.Value(), ChosenLineSpacing());
        return true;
    });
    for (const TCheckSlot& check : ParChecks)
        if (auto* box = Find<TCheckBox>(check.Name)) {
            const int slot = check.Slot;
            box->OnClick = [this, box, slot](TComponent*) {
                if (m_refreshing)
                    return;
                const TCheckBoxState state = box->State();
                // Grey is stored as Unset and Refresh turns Unset back into grey, so an undecided
                // value survives the round trip.
                m_editor.SetCheck(slot, state == cbGrayed ? Unset : state == cbChecked ? 1 : 0);
                Changed(nullptr);
            };
        }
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
    if (auto* button = Find<TButton>("PlusBtn"))
        button->OnClick = [this, button](TComponent*) {
            // The menu opens at the button's lower left corner, in screen coordinates.
            const host::TPoint below = button->ClientToScreen({0, button->Height()});
            m_plusMenu->Popup(below.X, below.Y);
        };
}

void TParFormatForm::EditBorders()
{
    // The borders dialog works on these two copies, so cancelling it leaves the record as it was.
    int32_t borderSet = m_editor.Get(BorderSet);
    int32_t background = m_editor.Get(Background);
    if (ShowBordersDialog(borderSet, background, m_editor.MayStayUnset())) {
        m_editor.SetBorders(borderSet, background);
        Refresh();
    }
}

void TParFormatForm::EditTabs()
{
    TTabsDialogRecord record;
    const int32_t table = m_editor.Get(TabTable);
    // An unset table is passed on as 0. The slot itself changes only when the tabs dialog is
    // accepted.
    record.TabTable = table == Unset ? 0 : table;
    if (ShowTabsDialog(record, -1, true)) {
        m_editor.SetTabTable(record.TabTable);
        Refresh();
    }
}

void TParFormatForm::Changed(TComponent* typing)
{
    // Valid for this one Refresh. Left set, it would make a later Refresh, after a paste for
    // instance, skip the box.
    m_typing = typing;
    Refresh();
    m_typing = nullptr;
}

void TParFormatForm::ShowNumber(TValEdit* box, int32_t value, bool empty)
{
    ShowNumberUnlessTyping(box, m_typing, value, empty);
}

void TParFormatForm::Refresh()
{
    // Handlers return at once while this is set. No path leaves the function before the reset at
    // its end; an early return added in between would leave the controls deaf to the user.
    m_refreshing = true;
    auto select = [this](const char* name, int32_t index) {
        if (auto* combo = Find<TComboBox>(name))
            combo->SetItemIndex(index);
    };
    const int32_t alignment = m_editor.Get(Alignment);
    select("AlignCombo", alignment == Unset ? -1 : alignment);
    if (auto* combo = Find<TComboBox>("OutlineCombo")) {
        // A value with no matching row, such as Unset, ends as -1 and clears the selection.
        int32_t found = -1;
        for (int32_t i = 0; i < combo->Items().Count(); ++i)
            if (int32_t(combo->Items().GetObject(i)) == m_editor.Get(OutlineLevel))
                found = i;
        combo->SetItemIndex(found);
    }
    const int32_t left = m_editor.LeftShown();
    ShowNumber(Find<TValEdit>("LeftEdit"), left == Unset ? 0 : model::TwipsToUnits(left), left == Unset);
    const int32_t right = m_editor.Get(RightIndent);
    ShowNumber(Find<TValEdit>("RightEdit"), right == Unset ? 0 : model::TwipsToUnits(right), right == Unset);
    const int32_t first = m_editor.Get(FirstIndent);
    select("FirstCombo", int32_t(m_editor.FirstLineKind()));
    // The magnitude goes in the box and the direction in FirstCombo, so -400 twips shows as the
    // length of 400. Zero is shown as an empty box.
    ShowNumber(Find<TValEdit>("FirstEdit"), first == Unset ? 0 : model::TwipsToUnits(std::abs(first)),
               first == Unset || first == 0);
    for (const auto& [name, slot] :
         {std::pair{"BeforeEdit", SpaceBefore}, std::pair{"AfterEdit", SpaceAfter}}) {
        auto* box = Find<TValEdit>(name);
        const int32_t twips = m_editor.Get(slot);
        // These boxes bypass ShowNumber because of the "Auto" caption, so the test for the box
        // being typed into is repeated here.
        if (!box || box == m_typing)
            continue;
        if (twips == Unset) {
            box->SetUndefined(true);
        } else if (twips == model::AutoParagraphSpacing) {
            // The value is set before the caption so that "Auto" is the text left in the box.
            box->SetValue(-100);
            box->SetWideCaption(u"Auto");
        } else {
            // A twip is a twentieth of a point, hence 5 hundredths: 120 twips become 600, shown as
            // 6 pt.
            box->SetValue(twips * 5);
        }
    }
    int32_t lineValue = Unset;
    // The kind now selected goes in along with the record, so the editor can take the user's
    // choice into account.
    const TLineSpacingKind shown = m_editor.LineSpacingShown(ChosenLineSpacing(), lineValue);
    select("LineCombo", int32_t(shown));
    // Range, tail and parser must fit the new kind before its value is shown.
    SetLineEditMode(TParFormatEditor::IsMultipleMode(shown));
    ShowNumber(Find<TValEdit>("LineEdit"), lineValue, lineValue == Unset);
    for (const TCheckSlot& check : ParChecks)
        if (auto* box = Find<TCheckBox>(check.Name)) {
            const int32_t value = m_editor.Get(check.Slot);
            box->SetState(value == 1 ? cbChecked : value == 0 ? cbUnchecked : cbGrayed);
        }
    if (auto* button = Find<TButton>("PasteBtn"))
        button->SetEnabled(layout::ParFormatClipboard().Filled);
    m_refreshing = false;
}

bool TParFormatForm::Accept()
{
    // The refused indent is looked at last because its box passes as valid by itself: the handler
    // asks the editor only after IsValid.
    if (!ValidateValues() || !ValidateNumberBoxes(*this))
        return false;
    if (m_refused) {
        // The indent the box shows would wrap in the record: the box's own range message.
        std::string text = "Le nombre doit être compris entre %s et %s.";
        // Each pass replaces the first "%s" still left, so the minimum fills the first and the
        // maximum the second.
        for (int32_t bound : {m_refused->Min(), m_refused->Max()})
            text.replace(text.find("%s"), 2, host::Utf16ToUtf8(m_refused->FormatValue(bound)));
        // The box may sit on a page that is not showing. Focus moves before the message, so the
        // user is back at the value once it closes.
        if (m_refused->CanTakeFocus())
            SetFocusShowingPage(m_refused);
        ShowMessageBox(text, TMessageKind::Warning, MessageButtons::Ok);
        return false;
    }
    return true;
}

void TParFormatForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    // Cancel goes through without checks. Other senders, even one that is no dialog button, must
    // pass Accept, and None keeps the dialog open.
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

void TParFormatForm::CopyFormat()
{
    if (!Accept())
        return;
    layout::SetParFormatClipboard(m_editor.Format(), u"");
    // The clipboard is filled now, and Refresh is what enables the paste button.
    Refresh();
}

void TParFormatForm::PasteFormat()
{
    if (!layout::ParFormatClipboard().Filled)
        return;
    m_editor.Paste(layout::ParFormatClipboard().Format);
    Refresh();
}

void TParFormatForm::ApplyAsDefault()
{
    if (!Accept())
        return;
    model::TParFormat format = m_editor.Format();
    // These slots are unset on a copy, so the template's paragraphs get no style or table state
    // from this one and the dialog's own record stays whole.
    for (int slot : {int(Style), int(InTable), int(Collapsed)})
        model::UnsetParAttr(format, slot);
    m_host.ApplyToTemplate("Voulez-vous que le format du paragraphe actuel devienne celui du paragraphe par "
                           "défaut ?",
                           [&format](model::TDoc& doc) {
                               // `format` is captured by reference, so the host has to run this
                               // before ApplyToTemplate returns.
                               doc.Select().SelectAll();
                               editing::actions::FormatParagraphs(doc, {}, format);
                           });
}

int32_t TParFormatForm::PageIndex() const
{
    auto* pages = Find<TPageControl>("Pages");
    return pages && pages->ActivePage() ? pages->ActivePage()->PageIndex() : 0;
}

void TParFormatForm::SetPageIndex(int32_t index)
{
    ShowPageOf(*this, index);
}

bool ShowParagraphFormatDialog(model::TParFormat& format, uint32_t flags, uint32_t help,
                               TFormatDialogHost& host)
{
    // The page is remembered for the rest of the run, and only from an accepted dialog. It
    // replaces the page 0 set by the constructor.
    static int32_t lastPage = 0;
    auto form = std::make_unique<TParFormatForm>(nullptr, format, flags, host);
    form->SetHelpContext(help);
    form->SetPageIndex(lastPage);
    const bool accepted = platform::RunModalAccepted(*form);
    if (accepted) {
        format = form->Editor().Format();
        lastPage = form->PageIndex();
    }
    return accepted;
}

} // namespace dialogs
