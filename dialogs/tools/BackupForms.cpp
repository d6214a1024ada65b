// The forms of "Sauvegardes", "Supprimer des sauvegardes" and the folder change question.

#include "dialogs/tools/BackupDialogs.h"

#include "dialogs/tools/HyphenationDialogs.h"
#include "dialogs/tools/ToolDialogRun.h"
#include "host/base/Utf.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TValEdit.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FolderTrees.h"

namespace dialogs {

using namespace platform;

namespace {

// The result is null when the form has no component of that name or when it is of another class,
// so callers test the pointer and a layout lacking a control just loses that feature.
template <typename T> T* Widget(const TComponent& form, const char* name)
{
    return dynamic_cast<T*>(form.FindComponent(name));
}

// The dialog works on the caller's two variables through references: they give the initial choice,
// and they are written back only when a button other than Cancel closes it. They must outlive the
// form.
class TChangeSysFolderFrm final : public TStdDlgForm {
public:
    TChangeSysFolderFrm(TFolderFiles& mode, bool& overwrite, const std::u16string& caption)
        : TStdDlgForm(nullptr), m_mode(mode), m_overwrite(overwrite)
    {
        // The layout is registered and loaded before the controls are looked up by name below.
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        SetWideCaption(caption);
        // The buttons follow the order of the choices.
        int32_t i = 0;
        for (const char* name : {"IgnoreRb", "CopyRb", "MoveRb"}) {
            if (auto* button = Widget<TRadioButton>(*this, name)) {
                // The index is cast to the enumeration, so the names in the loop must keep its
                // order: 0 is Ignore, 1 is Copy, 2 is Move.
                button->SetChecked(TFolderFiles(i) == mode);
                button->OnClick = [this](TComponent*) {
                    EnableOverwrite();
                };
            }
            // The count advances even when a button is missing; otherwise the next button would
            // take the wrong mode.
            ++i;
        }
        if (auto* box = Widget<TCheckBox>(*this, "OverwriteChk"))
            box->SetChecked(overwrite);
        // The handlers run only on clicks, so the initial state of the overwrite box has to be set
        // here.
        EnableOverwrite();
    }
    const char* ClassName() const override { return "TChangeSysFolderFrm"; }

    // Cancel returns before anything is written, which leaves the caller's mode and overwrite as
    // they were.
    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
            return;
        m_mode = Mode();
        if (auto* box = Widget<TCheckBox>(*this, "OverwriteChk"))
            m_overwrite = box->Checked();
        SetModalResult(platform::ModalResult::Ok);
    }

private:
    // Copy and Move are tested and Ignore is the fallback, so a form with no button checked, or
    // with missing buttons, changes no files.
    TFolderFiles Mode() const
    {
        if (auto* copy = Widget<TRadioButton>(*this, "CopyRb"); copy && copy->Checked())
            return TFolderFiles::Copy;
        if (auto* move = Widget<TRadioButton>(*this, "MoveRb"); move && move->Checked())
            return TFolderFiles::Move;
        return TFolderFiles::Ignore;
    }
    // Overwriting has a meaning only when files are copied or moved, so the box is greyed for
    // Ignore. Its check mark is kept and still returned on OK.
    void EnableOverwrite()
    {
        if (auto* box = Widget<TCheckBox>(*this, "OverwriteChk"))
            box->SetEnabled(Mode() != TFolderFiles::Ignore);
    }

    TFolderFiles& m_mode;
    bool& m_overwrite;
};

// The controller supplies the names once, when the form is built; the list shows them in the same
// order, so that a row's index also serves as the index into Names().
class TDelBackupFilesForm final : public TStdDlgForm {
public:
    explicit TDelBackupFilesForm(const std::u16string& folder, bool& deleted)
        : TStdDlgForm(nullptr), m_controller(folder), m_deleted(deleted)
    {
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        if (TDlgButton* ok = Buttons().ButtonCtl(TDlgButtonKind::Ok))
            ok->SetCaption("Supprimer");
        // The pointer is kept for the OK handler and may stay null.
        m_list = Widget<TCheckListBox>(*this, "NamesLst");
        if (m_list) {
            m_list->AddSelectAllBox();
            for (const std::u16string& name : m_controller.Names())
                m_list->Items().AddW(name);
        }
    }
    const char* ClassName() const override { return "TDelBackupFilesForm"; }

    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
            return;
        std::vector<bool> checked;
        // Builds one flag per name, in the order of Names(). With three names and the second
        // checked, Delete receives false, true, false. Without a list the vector stays empty.
        for (int32_t i = 0; m_list && i < int32_t(m_controller.Names().size()); ++i)
            checked.push_back(m_list->GetChecked(i) == TCheckListBox::Checked);
        // Delete refuses when nothing is checked; clearing the modal result then keeps the dialog
        // open for another try.
        if (!m_controller.Delete(checked)) {
            SetModalResult(platform::ModalResult::None);
            return;
        }
        // The flag belongs to ShowDeleteBackups, which reads it after the dialog has closed.
        m_deleted = true;
        SetModalResult(platform::ModalResult::Ok);
    }

private:
    TDeleteBackupsController m_controller;
    bool& m_deleted;
    TCheckListBox* m_list = nullptr;
};

// The controller holds a working copy of the record, and the form writes it to the options on
// closing. Each handler passes the change to the controller and then calls Show, which redraws
// every control from the controller's state, so a refused change disappears from the screen by
// itself.
class TBackupFilesForm final : public TStdDlgForm {
public:
    // The braces fill TBackupRecord by position, so the four values must follow the order of its
    // fields.
    TBackupFilesForm(TLoadSaveOptions& options, std::function<void()> showBackups)
        : TStdDlgForm(nullptr), m_controller({options.Flags, options.BackupMinDiff, options.BackupMaxFiles,
                                              options.BackupAutoRemoveAfter},
                                             options.BackupFolder),
          m_options(options), m_showBackups(std::move(showBackups))
    {
        RegisterToolLayouts();
        (void)LoadStoredLayout();
        Buttons().RebuildButtons();
        SetHelpContext(31000);
        if (auto* intervals = Widget<TComboBox>(*this, "IntervalCmbBx"))
            for (int32_t i = 0; i < BackupIntervalCount; ++i)
                intervals->Items().AddW(BackupIntervalName(i));
        // The position in this list is what SetMaximum receives, not the number shown: choosing
        // "6" passes 4, and "Max" passes 9. The ten texts must stay in step with
        // BackupMaximumCount.
        if (auto* maxima = Widget<TComboBox>(*this, "MaxCmbBx"))
            for (const char16_t* text : {u"1", u"2", u"3", u"4", u"6", u"10", u"20", u"30", u"50", u"Max"})
                maxima->Items().AddW(text);
        m_days = Widget<TUpDownEdit>(*this, "DaysEdt");
        if (m_days) {
            m_days->SetSepDigits(0);
            m_days->Increment = 1;
            // Days run from 1 to 3650, about ten years. The value is set after the limits.
            m_days->SetMin(1);
            m_days->SetMax(3650);
            m_days->SetValue(m_controller.Copy().AutoRemoveAfter);
        }
        // The first fill comes before the handlers are attached, and it leaves m_ready true so
        // that they will react.
        Show();
        OnCheck("CreateChk", [this](bool on) { m_controller.SetCreate(on); });
        OnCheck("RemoveChk", [this](bool on) { m_controller.SetRemove(on); });
        // The returned false of a refusal needs no test here: OnCheck calls Show afterwards, which
        // puts the box back to the controller's value.
        OnCheck("SubfolderChk", [this](bool on) { m_controller.SetSubfolders(on); });
        if (auto* intervals = Widget<TComboBox>(*this, "IntervalCmbBx"))
            intervals->OnChange = [this, intervals](TComponent*) {
                // Show itself sets the item index; the test keeps such a change from being taken
                // for the user's choice and calling Show again.
                if (m_ready) {
                    m_controller.SetInterval(intervals->ItemIndex());
                    Show();
                }
            };
        if (auto* maxima = Widget<TComboBox>(*this, "MaxCmbBx"))
            maxima->OnChange = [this, maxima](TComponent*) {
                if (m_ready) {
                    // As with the subfolders, a refused smaller maximum is undone by the Show that
                    // follows.
                    m_controller.SetMaximum(maxima->ItemIndex());
                    Show();
                }
            };
        if (auto* view = Widget<TButton>(*this, "ViewBtn"))
            view->OnClick = [this](TComponent*) {
                if (m_showBackups)
                    m_showBackups();
            };
        if (auto* remove = Widget<TButton>(*this, "DeleteBtn"))
            remove->OnClick = [this](TComponent*) {
                // The deletion changes the space used and perhaps whether backups remain, so the
                // label and the button are refreshed whatever the result.
                ShowDeleteBackups(m_controller.Folder());
                Show();
            };
        if (auto* browse = Widget<TButton>(*this, "BrowseBtn"))
            browse->OnClick = [this](TComponent*) {
                Browse();
            };
    }
    const char* ClassName() const override { return "TBackupFilesForm"; }

    // A plain Cancel leaves the options alone. OK, and Cancel after a folder change, both go on to
    // store the working copy.
    void DlgButtonClick(TComponent* sender) override
    {
        auto* button = dynamic_cast<TDlgButton*>(sender);
        const bool cancel = button && button->ButtonKind() == TDlgButtonKind::Cancel;
        // After a folder change nothing can be undone: closing keeps what the dialog holds.
        if (cancel && !m_controller.State().FolderChanged)
            return;
        const bool removing = m_controller.State().Remove;
        // The days matter only while removal is on; with the box unchecked, or without the edit,
        // they count as valid.
        const bool valid = !removing || !m_days || (cancel ? m_days->IsValid() : m_days->Validate());
        // When Accept refuses, the two ways out differ. OK clears the result and returns, so the
        // user can correct the days. Closing after a folder change goes on and stores the copy as
        // the controller holds it, since the dialog must close anyway.
        if (!m_controller.Accept(valid, m_days ? m_days->Value() : 0)) {
            SetModalResult(cancel ? platform::ModalResult::Ok : platform::ModalResult::None);
            if (!cancel)
                return;
        }
        // The folder is not among the stored values because Browse has already written it to the
        // options.
        const TBackupRecord& copy = m_controller.Copy();
        m_options.Flags = copy.Flags;
        m_options.BackupMinDiff = copy.MinDiff;
        m_options.BackupMaxFiles = copy.MaxFiles;
        m_options.BackupAutoRemoveAfter = copy.AutoRemoveAfter;
        SetModalResult(platform::ModalResult::Ok);
    }

private:
    // The setter is captured by value, as the parameter is gone by the time the box is clicked.
    void OnCheck(const char* name, std::function<void(bool)> set)
    {
        if (auto* box = Widget<TCheckBox>(*this, name))
            box->OnClick = [this, box, set](TComponent*) {
                if (m_ready) {
                    set(box->Checked());
                    Show();
                }
            };
    }

    void Browse()
    {
        // The variable carries the current folder into the browser and the chosen one out.
        std::u16string chosen = m_controller.Folder();
        if (!BrowseForFolder(u"Choisissez un dossier pour vos sauvegardes :", chosen))
            return;
        // The controller asks through this function only what to do with the files; it decides
        // itself whether the folder is taken, and false leaves both option records untouched.
        const bool changed = m_controller.ChangeFolder(chosen, [](TFolderFiles& mode, bool& overwrite) {
            return AskFolderChangeMode(mode, overwrite, u"Changement du dossier des sauvegardes");
        });
        // The folder is the program's at once, and also the record's this dialog edits: the options
        // editor's working copy would otherwise put the old one back when it closes with OK.
        if (changed) {
            LoadSaveOptions().BackupFolder = m_controller.Folder();
            m_options.BackupFolder = m_controller.Folder();
        }
        Show();
    }

    // Copies the whole state of the controller to the controls. It is called after each change,
    // because one setting can enable or disable others.
    void Show()
    {
        // While this is false the change handlers ignore the events that the assignments below may
        // raise.
        m_ready = false;
        const TBackupState s = m_controller.State();
        if (auto* folder = Widget<TEdit>(*this, "FolderEdt"))
            folder->SetWideCaption(m_controller.Folder());
        if (auto* size = Widget<TLabel>(*this, "SizeLbl"))
            size->SetWideCaption(u"Espace actuellement utilisé par les sauvegardes : " +
                                 FolderSizeText(m_controller.Folder()));
        const std::pair<const char*, bool> boxes[] = {
            {"CreateChk", s.Create}, {"SubfolderChk", s.Subfolders}, {"RemoveChk", s.Remove}};
        for (const auto& [name, on] : boxes)
            if (auto* box = Widget<TCheckBox>(*this, name))
                box->SetChecked(on);
        // The check mark and the enabled state are separate: a greyed box still shows its setting.
        if (auto* box = Widget<TCheckBox>(*this, "SubfolderChk"))
            box->SetEnabled(s.SubfoldersEnabled);
        if (auto* intervals = Widget<TComboBox>(*this, "IntervalCmbBx")) {
            intervals->SetItemIndex(s.Interval);
            intervals->SetEnabled(s.IntervalEnabled);
        }
        if (auto* maxima = Widget<TComboBox>(*this, "MaxCmbBx"))
            maxima->SetItemIndex(s.Maximum);
        if (m_days)
            m_days->SetEnabled(s.DaysEnabled);
        if (auto* remove = Widget<TButton>(*this, "DeleteBtn"))
            remove->SetEnabled(s.HasBackups);
        // Once the folder has changed, closing no longer cancels, and the caption says so.
        if (TDlgButton* cancel = Buttons().ButtonCtl(TDlgButtonKind::Cancel); cancel && s.FolderChanged)
            cancel->SetCaption("Fermer");
        m_ready = true;
    }

    TBackupOptionsController m_controller;
    // The caller's record; it must outlive the form, which writes to it on closing and in Browse.
    TLoadSaveOptions& m_options;
    std::function<void()> m_showBackups;
    TUpDownEdit* m_days = nullptr;
    // True only between two runs of Show, when events come from the user.
    bool m_ready = false;
};

} // namespace

bool ShowBackupOptions(TLoadSaveOptions& options, const std::function<void()>& showBackups)
{
    return RunToolDialog(std::make_unique<TBackupFilesForm>(options, showBackups));
}

bool ShowDeleteBackups(const std::u16string& folder)
{
    bool deleted = false;
    // The run's own result is not used: the flag set by the form tells whether a deletion was
    // carried out. It is declared before the form, which keeps a reference to it.
    RunToolDialog(std::make_unique<TDelBackupFilesForm>(folder, deleted));
    return deleted;
}

bool AskFolderChangeMode(TFolderFiles& mode, bool& overwrite, const std::u16string& caption)
{
    return RunToolDialog(std::make_unique<TChangeSysFolderFrm>(mode, overwrite, caption));
}

} // namespace dialogs
