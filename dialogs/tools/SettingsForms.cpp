// The forms of "Options d'origine", "Barre d'état", "Objectif d'écriture" and the keyboard layout
// chooser: each shows what its controller says and hands it every click.

#include "dialogs/tools/SettingsDialogs.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/tools/ToolDialogHost.h"
#include "dialogs/tools/ToolDialogRun.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "editing/Statistics.h"
#include "host/locale/KeyboardLayouts.h"
#include "model/DocSettings.h"
#include "model/Languages.h"
#include "model/TDoc.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/settings/OptionRecords.h"

#include <algorithm>

namespace dialogs {

using namespace platform;

namespace {

// Null when the layout has no component of that name or it has another type, so callers test the
// result before use.
template <typename T> T* Child(const TComponent& form, const char* name)
{
    return dynamic_cast<T*>(form.FindComponent(name));
}

// The answer travels through `m_restore`, not the modal result: the button captioned "Fermer" is
// the Ok button, so Ok alone does not tell a plain close from a confirmed restore.
class TFactSettingsForm final : public TStdDlgForm {
public:
    TFactSettingsForm(TToolDialogHost& host, bool& restore)
        : TStdDlgForm(nullptr), m_controller(host), m_restore(restore)
    {
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().ButtonSet = dlgbuttons::Ok;
        Buttons().RebuildButtons();
        // The caption is set after the rebuild, on the button the new set holds.
        if (TDlgButton* close = Buttons().ButtonCtl(TDlgButtonKind::Ok))
            close->SetCaption("Fermer");
        SetHelpContext(233000);
        if (auto* button = Child<TButton>(*this, "TryBtn"))
            button->OnClick = [this](TComponent*) {
                m_controller.TryFactoryOptions();
            };
        if (auto* button = Child<TButton>(*this, "RestoreBtn"))
            button->OnClick = [this](TComponent*) {
                // On a refusal or a Non the dialog stays open and the flag keeps its value.
                if (m_controller.Restore()) {
                    m_restore = true;
                    SetModalResult(platform::ModalResult::Ok);
                }
            };
    }
    const char* ClassName() const override { return "TFactSettingsForm"; }

private:
    TFactorySettingsController m_controller;
    bool& m_restore;
};

// Each click goes straight into the view options and onto the status bar; accepting therefore has
// nothing left to write, and leaving otherwise has to undo.
class TCustomizeStatusBar final : public TStdDlgForm {
public:
    // The lambda keeps a reference to `host` and is called as late as the destructor, so `host`
    // must outlive the form. The casts between signed and unsigned only carry the bits.
    explicit TCustomizeStatusBar(TToolDialogHost& host)
        : TStdDlgForm(nullptr), m_controller(uint32_t(ViewOptions().SBarPanels3), [&host](uint32_t value) {
              ViewOptions().SBarPanels3 = int32_t(value);
              host.RefreshInterface();
          })
    {
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        SetHelpContext(223150);
        m_list = Child<TCheckListBox>(*this, "ElementsLst");
        if (!m_list)
            return;
        m_list->AddSelectAllBox();
        for (int32_t i = 0; i < StatusElementCount; ++i) {
            m_list->Items().AddW(StatusElementName(i));
            // The list is filled before OnClickCheck is attached, so filling it cannot send a
            // half-built value to the controller.
            m_list->SetChecked(i, m_controller.Shown(i) ? TCheckListBox::Checked : TCheckListBox::Unchecked);
        }
        m_list->SetItemIndex(0);
        // All boxes are read again instead of the clicked one alone, so one click that changes
        // several is handled the same way. With only boxes 0 and 3 checked, `boxes` is 0b1001 = 9.
        m_list->OnClickCheck = [this](TComponent*) {
            uint32_t boxes = 0;
            for (int32_t i = 0; i < StatusElementCount; ++i)
                if (m_list->GetChecked(i) == TCheckListBox::Checked)
                    boxes |= 1u << i;
            m_controller.SetBoxes(boxes);
        };
    }
    // The undo sits here so that it covers every way of closing that did not go through
    // acceptance, not just the Annuler button. The controller is a member and is still alive in
    // this body.
    ~TCustomizeStatusBar() override
    {
        if (!m_accepted)
            m_controller.Cancel();
    }
    const char* ClassName() const override { return "TCustomizeStatusBar"; }

    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        // Anything but the Cancel button counts as acceptance, a sender that is not a TDlgButton
        // included.
        m_accepted = !(button && button->ButtonKind() == TDlgButtonKind::Cancel);
        if (m_accepted)
            SetModalResult(platform::ModalResult::Ok);
    }

private:
    TStatusBarChoiceController m_controller;
    TCheckListBox* m_list = nullptr;
    bool m_accepted = false;
};

// The controls only feed the controller; the document and the general options are written in
// DlgButtonClick, once the controller has accepted.
class TTargetForm final : public TStdDlgForm {
public:
    TTargetForm(model::TDoc& doc, TToolDialogHost& host)
        : TStdDlgForm(nullptr), m_doc(doc), m_host(host),
          m_controller(doc.Settings.WritingTarget, GeneralOptions().WritingTarget,
                       GeneralOptions().WritingTargetType)
    {
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        SetHelpContext(20030);
        const TTargetState& s = m_controller.State();
        m_check = Child<TCheckBox>(*this, "TargetChk");
        m_number = Child<TUpDownEdit>(*this, "NumberEdt");
        m_kind = Child<TComboBox>(*this, "KindCmbBx");
        if (m_number) {
            m_number->SetSepDigits(0);
            m_number->Increment = 10;
            // The same limits as in the controller's Accept, which checks them again; change both
            // together.
            m_number->SetMin(10);
            m_number->SetMax(1000000);
            m_number->SetValue(s.Number);
        }
        if (m_kind) {
            // The order is the numbering of the kinds, 0 to 2, because the item index is passed on
            // as the kind.
            for (const char16_t* kind :
                 {u"caractères (sans les espaces)", u"caractères (avec les espaces)", u"mots"})
                m_kind->Items().AddW(kind);
            m_kind->SetItemIndex(s.Kind);
            m_kind->OnChange = [this](TComponent*) {
                m_controller.SetKind(m_kind->ItemIndex());
            };
        }
        if (m_check) {
            m_check->SetChecked(s.Checked);
            // Attached after the box has its first state; from here on the controller's Checked
            // follows the box, and the other controls follow the controller.
            m_check->OnClick = [this](TComponent*) {
                m_controller.SetChecked(m_check->Checked());
                EnableControls();
            };
        }
        EnableControls();
    }
    const char* ClassName() const override { return "TTargetForm"; }

    // Works on copies and stores them only after Accept has agreed, so a refused number leaves the
    // document and the defaults as they were.
    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
            return;
        const bool checked = m_controller.State().Checked;
        // The number is validated only when a target is wanted: a bad entry in the disabled field
        // must not keep the user from removing the target.
        const bool valid = !checked || !m_number || m_number->Validate();
        // Passed as a function because the statistics of the whole document are needed only for a
        // new target or a new kind; Accept does not call it otherwise.
        const auto countOf = [this](int32_t of) -> int64_t {
            // The whole document, whatever is selected; the selection stays.
            const editing::TDocStatistics counts = editing::StatisticsOf(m_doc, nullptr);
            return of == 0   ? counts.CharactersWithoutSpaces
                   : of == 1 ? counts.CharactersWithSpaces
                             : counts.Words;
        };
        int32_t defaultNumber = GeneralOptions().WritingTarget;
        int32_t defaultKind = GeneralOptions().WritingTargetType;
        // Copied from the document, not built empty, so that an existing target keeps the count it
        // started from.
        model::TWritingTarget target = m_doc.Settings.WritingTarget;
        // Without the number field 0 is passed, which a checked target refuses as being below 10.
        if (!m_controller.Accept(valid, m_number ? m_number->Value() : 0, countOf, target, defaultNumber,
                                 defaultKind)) {
            // None keeps the dialog open for another try.
            SetModalResult(platform::ModalResult::None);
            return;
        }
        m_doc.Settings.WritingTarget = target;
        GeneralOptions().WritingTarget = defaultNumber;
        // Fits the byte: Accept gives a kind from 0 to 2, or leaves the default that was read from
        // this same option.
        GeneralOptions().WritingTargetType = uint8_t(defaultKind);
        m_host.RefreshInterface();
        SetModalResult(platform::ModalResult::Ok);
    }

private:
    void EnableControls()
    {
        const bool on = m_controller.State().Checked;
        if (m_number)
            m_number->SetEnabled(on);
        if (m_kind)
            m_kind->SetEnabled(on);
    }

    model::TDoc& m_doc;
    TToolDialogHost& m_host;
    TWritingTargetController m_controller;
    TCheckBox* m_check = nullptr;
    TUpDownEdit* m_number = nullptr;
    TComboBox* m_kind = nullptr;
};

// The two lists show the same names in the same order, and their item indices are the controller's
// layout indices. Every click goes to the controller first, then Show brings both lists in line
// with it.
class TChooseKeyLayoutForm final : public TStdDlgForm {
public:
    TChooseKeyLayoutForm(int32_t& wrong, int32_t& wanted)
        : TStdDlgForm(nullptr), m_names(KeyboardLayoutNames()),
          m_controller(wrong, wanted, int32_t(m_names.size())), m_wrong(wrong), m_wanted(wanted)
    {
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        m_wrongList = Child<TListBox>(*this, "WrongLst");
        m_wantedList = Child<TListBox>(*this, "WantedLst");
        for (TListBox* list : {m_wrongList, m_wantedList}) {
            if (!list)
                continue;
            for (const std::u16string& name : m_names)
                list->Items().AddW(name);
            // A double click in either list accepts the pair the controller holds. The lambda
            // captures only `this`, as `list` is gone after the loop.
            list->OnDblClick = [this](TComponent*) {
                Accept();
            };
        }
        if (m_wrongList)
            m_wrongList->OnClick = [this](TComponent*) {
                // With no item selected the index is -1, which the controller ignores; Show then
                // puts the former selection back.
                m_controller.ChooseWrong(m_wrongList->ItemIndex());
                Show();
            };
        if (m_wantedList)
            m_wantedList->OnClick = [this](TComponent*) {
                m_controller.ChooseWanted(m_wantedList->ItemIndex());
                Show();
            };
        Show();
    }
    const char* ClassName() const override { return "TChooseKeyLayoutForm"; }

    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
            return;
        Accept();
    }

private:
    // Static because it runs in the initialiser list, before the form's own members exist. The
    // order of the installed layouts is kept, so an index in the lists is an index among them.
    static std::vector<std::u16string> KeyboardLayoutNames()
    {
        std::vector<std::pair<std::string, uint16_t>> layouts;
        for (const host::TKeyboardLayout& layout : host::InstalledKeyboardLayouts())
            layouts.emplace_back(layout.Name, layout.LanguageId);
        return LayoutDisplayNames(layouts);
    }

    // The caller's two variables are written here and nowhere else; after Annuler they still hold
    // what they came with.
    void Accept()
    {
        m_wrong = m_controller.Wrong();
        m_wanted = m_controller.Wanted();
        SetModalResult(platform::ModalResult::Ok);
    }

    // Choosing in one list may have moved the other, so both are compared; a list that already
    // shows the right item is left alone.
    void Show()
    {
        if (m_wrongList && m_wrongList->ItemIndex() != m_controller.Wrong())
            m_wrongList->SetItemIndex(m_controller.Wrong());
        if (m_wantedList && m_wantedList->ItemIndex() != m_controller.Wanted())
            m_wantedList->SetItemIndex(m_controller.Wanted());
    }

    // Must stay declared before `m_controller`, whose initialiser takes the size of this vector:
    // members are built in the order of declaration.
    std::vector<std::u16string> m_names;
    TKeyboardLayoutController m_controller;
    int32_t& m_wrong;
    int32_t& m_wanted;
    TListBox* m_wrongList = nullptr;
    TListBox* m_wantedList = nullptr;
};

// Lets the editing code ask for the layouts through its own interface, without knowing this form.
class TKeyboardLayoutChooser final : public editing::TLayoutChoiceDialog {
public:
    // `source` is the layout typed by mistake and `target` the wanted one; the document plays no
    // part in the choice.
    bool ChooseLayouts(model::TDoc&, int32_t& source, int32_t& target) override
    {
        return ChooseKeyboardLayouts(source, target);
    }
};

} // namespace

// Gives one name for each layout, in the same order. Of two French layouts and one English, both
// French ones get their own name in brackets and the English one stays plain.
std::vector<std::u16string> LayoutDisplayNames(const std::vector<std::pair<std::string, uint16_t>>& layouts)
{
    std::vector<std::u16string> names;
    for (const auto& layout : layouts) {
        const std::string& name = layout.first;
        const uint16_t language = layout.second;
        std::u16string text = model::LanguageName(model::LanguageIdOf(language));
        // The count includes the layout itself, so a language is shared from 2 on.
        const bool shared = std::count_if(layouts.begin(), layouts.end(), [language](const auto& other) {
                                return other.second == language;
                            }) > 1;
        if (shared) {
            text += u" (";
            // The cast to unsigned char stops a byte above 0x7F from being sign-extended where
            // char is signed: 0xE9 would otherwise become 0xFFE9. Each byte becomes one character.
            for (const char c : name)
                text += char16_t(static_cast<unsigned char>(c));
            text += u")";
        }
        names.push_back(std::move(text));
    }
    return names;
}

// The dialog's own result is dropped on purpose; `restore` is set only by a confirmed restore, and
// it lives here because the form holds a reference to it.
bool ShowFactorySettings(TToolDialogHost& host)
{
    bool restore = false;
    RunToolDialog(std::make_unique<TFactSettingsForm>(host, restore));
    return restore;
}

bool CustomizeStatusBar(TToolDialogHost& host)
{
    return RunToolDialog(std::make_unique<TCustomizeStatusBar>(host));
}

bool EditWritingTarget(model::TDoc& doc, TToolDialogHost& host)
{
    return RunToolDialog(std::make_unique<TTargetForm>(doc, host));
}

bool ChooseKeyboardLayouts(int32_t& wrong, int32_t& wanted)
{
    return RunToolDialog(std::make_unique<TChooseKeyLayoutForm>(wrong, wanted));
}

void InstallKeyboardLayoutChooser()
{
    // Static because only its address is handed over: the object has to last beyond this call. A
    // second call installs the same object again.
    static TKeyboardLayoutChooser chooser;
    editing::Services().Install(&chooser);
}

} // namespace dialogs
