/*
 * Runs the dialog in which the user picks a sound scheme, gives single events their own sound
 * files and turns events on or off. The handlers change the sound manager's settings directly,
 * while the form keeps the copy it took when it was built. After a change, Changed repaints the
 * event list and UpdateControls fills the other controls from the settings; a new scheme path goes
 * through ShowScheme first, which loads it. Any result but Ok puts the copy back.
 */
#include "shell/sound/SoundDialog.h"

#include "shell/ShellLayouts.h"
#include "host/base/Utf.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Glyphs.h"
#include "graphics/GraphicsObjects.h"
#include "model/Units.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/system/AppFolders.h"
#include "platform/system/MessageBoxes.h"
#include "shell/sound/SoundEvents.h"
#include "shell/sound/SoundScheme.h"

#include <algorithm>

namespace shell {

using namespace platform;

namespace {

// The path serves as the name the dialog starts with and is overwritten only when the user
// accepts, so a cancelled choice leaves it as it was.
bool ChooseWithOpenDialog(bool scheme, std::u16string& path)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = scheme ? "Modules sonores (*.cvn)|*.cvn|Tous fichiers (*.*)|*.*"
                           : "Fichiers son (*.wav)|*.wav|Tous fichiers (*.*)|*.*";
    dialog.Title = scheme ? "Choisir un module sonore de Corvalen" : "Choisir un fichier son";
    dialog.Options = openoption::ofHideReadOnly | openoption::ofPathMustExist | openoption::ofFileMustExist;
    dialog.FileName = path;
    if (scheme)
        dialog.InitialDir = GetAppFolder(TAppFolder::User);
    if (!dialog.Execute())
        return false;
    path = dialog.FileName;
    return true;
}

// Only '/' separates folders here: "/home/sons/a.cvn" gives "a.cvn", and a path without a slash
// comes back whole.
std::u16string FileNamePart(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Gives null when the layout has no control of that name or it is of another type; callers test
// for it and skip that control.
template <typename T> T* TSoundSettingsForm::Find(const char* name) const
{
    return dynamic_cast<T*>(FindComponent(name));
}

TSoundSettingsForm::TSoundSettingsForm(TComponent* owner, TSoundManager& manager)
    : TFormEx(owner), m_manager(manager), m_original(manager.Settings())
{
    RegisterShellLayouts();
    LayoutStatus = LoadStoredLayout();
    SetHelpContext(23000);
    // File choice and warning go through these members, so they can be replaced. An empty
    // ChooseFile acts like a cancelled choice, and an empty Warn keeps a failed sound silent.
    ChooseFile = ChooseWithOpenDialog;
    Warn = [](const std::string& text) {
        ShowWarning(text);
    };
    // The check box's clicks while the controls are filled are no user's.
    BindClicks(*this, {{"BrowseBtn",
                        [this] {
                            Browse();
                        }},
                       {"RmvBtn",
                        [this] {
                            RemoveScheme();
                        }},
                       {"CustSndBrowseBtn",
                        [this] {
                            BrowseCustomSound();
                        }},
                       {"CustSndClearBtn",
                        [this] {
                            ClearCustomSound();
                        }},
                       {"PlayBtn",
                        [this] {
                            Play();
                        }},
                       {"EnableChkBx",
                        [this] {
                            if (!m_filling)
                                ToggleEnabled();
                        }},
                       {"EnableAllBtn",
                        [this] {
                            EnableAll();
                        }},
                       {"DisableAllBtn", [this] {
                            DisableAll();
                        }}});
    // Loads the scheme before the first event is selected, because CanPlay asks the loaded scheme
    // whether it has the event.
    ShowScheme();
    if (auto* list = Find<TListBox>("EventLstBx")) {
        list->OnClick = [this](TComponent*) {
            if (!m_filling)
                UpdateControls();
        };
        list->OnDblClick = [this](TComponent*) {
            Play();
        };
        list->OnDrawItem = [this](TComponent*, int32_t index, const host::TRect& rect, TOwnerDrawState) {
            DrawEvent(index, rect);
        };
    }
    for (const auto& [id, name] : SoundEventDisplayNames()) {
        // The ids stay in step with the list's rows: SelectedEvent and DrawEvent turn a row into
        // an id by its index alone, so both must be filled in the same order.
        m_events.push_back(id);
        if (auto* list = Find<TListBox>("EventLstBx"))
            list->Items().Add(name);
    }
    SelectEvent(m_events.empty() ? -1 : 0);
}

// The id of the selected row, or -1 without a list or a valid selection; callers take a negative
// id as nothing selected.
int32_t TSoundSettingsForm::SelectedEvent() const
{
    auto* list = Find<TListBox>("EventLstBx");
    const int32_t index = list ? list->ItemIndex() : -1;
    return index >= 0 && index < int32_t(m_events.size()) ? m_events[size_t(index)] : -1;
}

void TSoundSettingsForm::SelectEvent(int32_t index)
{
    if (auto* list = Find<TListBox>("EventLstBx"))
        list->SetItemIndex(index);
    // Refreshed here directly, so that selecting from code does not depend on the list's OnClick.
    UpdateControls();
}

std::u16string TSoundSettingsForm::SchemeText() const
{
    const std::u16string& path = m_manager.Settings().SchemePath;
    return path.empty() ? u"Aucun(e)" : FileNamePart(path);
}

std::u16string TSoundSettingsForm::CustomSoundText() const
{
    const int32_t id = SelectedEvent();
    for (const auto& [event, path] : m_manager.Settings().Overrides)
        if (event == id)
            return path;
    return {};
}

// An event's own sound is enough, even with no scheme loaded; otherwise the scheme must have the
// event.
bool TSoundSettingsForm::CanPlay() const
{
    const int32_t id = SelectedEvent();
    if (id < 0)
        return false;
    TSoundScheme* scheme = m_manager.Scheme();
    return !m_manager.Settings().GetOverride(id).empty() || (scheme && scheme->HasEvent(id));
}

bool TSoundSettingsForm::IsEnabledChecked() const
{
    return SelectedEvent() >= 0 && !m_manager.Settings().IsDisabled(SelectedEvent());
}

// The state that picks the row's glyph: 1 for a sound from the scheme, 3 for the event's own file,
// one more when disabled. An event without a sound gives 0 when disabled and -1 (no glyph)
// otherwise; without a scheme the result is -1.
int32_t TSoundSettingsForm::EventState(int32_t id) const
{
    TSoundScheme* scheme = m_manager.Scheme();
    if (!scheme)
        return -1;
    const bool disabled = m_manager.Settings().IsDisabled(id);
    int32_t state = -1;
    if (!m_manager.Settings().GetOverride(id).empty())
        state = 3;
    else if (scheme->HasEvent(id))
        state = 1;
    if (state < 0)
        return disabled ? 0 : -1;
    return disabled ? state + 1 : state;
}

void TSoundSettingsForm::ShowScheme()
{
    // Reloading stops the sounds that still play the scheme's samples before they go.
    m_manager.LoadScheme();
    if (auto* edit = Find<TEdit>("SchemeEdt"))
        edit->SetWideCaption(SchemeText());
    if (auto* button = Find<TButton>("RmvBtn"))
        button->SetEnabled(!m_manager.Settings().SchemePath.empty());
}

// To be called after each change to the overrides, the disabled events or the scheme: the rows'
// glyphs are worked out while drawing, so they change only on a repaint.
void TSoundSettingsForm::Changed()
{
    if (auto* list = Find<TListBox>("EventLstBx"))
        list->Invalidate();
    UpdateControls();
}

void TSoundSettingsForm::UpdateControls()
{
    // Setting the check box can raise its click. Without this flag that click would reach
    // ToggleEnabled, which would flip the event's setting and come back here through Changed.
    m_filling = true;
    const std::u16string custom = CustomSoundText();
    if (auto* edit = Find<TEdit>("CustSndEdt")) {
        edit->SetWideCaption(custom);
        edit->SetEnabled(!custom.empty());
    }
    if (auto* button = Find<TButton>("CustSndClearBtn"))
        button->SetEnabled(!custom.empty());
    if (auto* button = Find<TButton>("PlayBtn"))
        button->SetEnabled(CanPlay());
    if (auto* box = Find<TCheckBox>("EnableChkBx"))
        box->SetChecked(IsEnabledChecked());
    m_filling = false;
}

void TSoundSettingsForm::Browse()
{
    std::u16string path = m_manager.Settings().SchemePath;
    if (!ChooseFile || !ChooseFile(true, path))
        return;
    // Must be stored before ShowScheme, which reloads the scheme and shows the path from the
    // settings.
    m_manager.Settings().SchemePath = path;
    ShowScheme();
    Changed();
}

void TSoundSettingsForm::RemoveScheme()
{
    m_manager.Settings().SchemePath.clear();
    ShowScheme();
    Changed();
}

void TSoundSettingsForm::BrowseCustomSound()
{
    const int32_t id = SelectedEvent();
    std::u16string path = CustomSoundText();
    if (id < 0 || !ChooseFile || !ChooseFile(false, path))
        return;
    auto& overrides = m_manager.Settings().Overrides;
    // The old entry goes first so that the event keeps a single one; CustomSoundText stops at the
    // first match and would show the old path.
    std::erase_if(overrides, [id](const auto& entry) { return entry.first == id; });
    overrides.emplace_back(id, path);
    Changed();
}

void TSoundSettingsForm::ClearCustomSound()
{
    const int32_t id = SelectedEvent();
    std::erase_if(m_manager.Settings().Overrides, [id](const auto& entry) { return entry.first == id; });
    Changed();
}

// The event's own file comes before the scheme's wave. An event with neither returns without a
// warning, as a double click can get here while the button is disabled.
void TSoundSettingsForm::Play()
{
    const int32_t id = SelectedEvent();
    if (id < 0)
        return;
    const std::u16string own = m_manager.Settings().GetOverride(id);
    bool played = false;
    if (!own.empty()) {
        played = m_manager.PlaySample(own, nullptr, 0);
    } else if (TSoundScheme* scheme = m_manager.Scheme(); scheme && scheme->HasEvent(id)) {
        played = m_manager.PlaySample({}, scheme->GetWave(id), 0);
    } else {
        return;
    }
    if (!played && Warn)
        Warn("Impossible de lire ce son.");
}

// An event is disabled while its id is in the list. This flips the setting without reading the
// check box, which UpdateControls then sets to match.
void TSoundSettingsForm::ToggleEnabled()
{
    const int32_t id = SelectedEvent();
    if (id < 0)
        return;
    std::vector<int32_t>& disabled = m_manager.Settings().Disabled;
    const auto at = std::find(disabled.begin(), disabled.end(), id);
    if (at != disabled.end())
        disabled.erase(at);
    else
        disabled.push_back(id);
    Changed();
}

void TSoundSettingsForm::EnableAll()
{
    m_manager.Settings().Disabled.clear();
    Changed();
}

void TSoundSettingsForm::DisableAll()
{
    // Replaces the list by the ids of all the rows, so each of them stands in it once.
    m_manager.Settings().Disabled = m_events;
    Changed();
}

void TSoundSettingsForm::Restore()
{
    m_manager.Settings() = m_original;
    // The scheme in use may come from a path picked in the dialog, so it is loaded again from the
    // restored settings.
    m_manager.LoadScheme();
}

void TSoundSettingsForm::DrawEvent(int32_t index, const host::TRect& rect)
{
    auto* list = Find<TListBox>("EventLstBx");
    if (!list || index < 0 || index >= int32_t(m_events.size()))
        return;
    graphics::TCanvas& canvas = list->Canvas();
    canvas.FillRect(rect);
    const int32_t margin = model::ScaleByUIFont(3);
    const int32_t state = EventState(m_events[size_t(index)]);
    // Glyphs 5 to 9 stand for states 0 to 4: an event with its own file that is disabled has state
    // 4 and gets glyph 9.
    if (state >= 0)
        if (std::unique_ptr<graphics::TBitmap> glyph =
                graphics::CutSharedGlyph(state + 5, graphics::ResolveColor(canvas.Brush().Color()))) {
            // Centres the glyph in the row: 16 high in a row of 20, it starts 2 below the top.
            const int32_t top = rect.Top + (rect.Height() - glyph->Height()) / 2;
            canvas.CopyRect(
                {rect.Left + margin, top, rect.Left + margin + glyph->Width(), top + glyph->Height()},
                glyph->Canvas(), {0, 0, glyph->Width(), glyph->Height()});
        }
    // With a clear brush the text leaves the background already painted as it is. The solid style
    // is set again afterwards, since the next row's FillRect uses the same brush.
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // The text starts at the same column whether or not there is a glyph: with 3 and 16 unscaled,
    // 22 from the row's left.
    canvas.TextOutW(rect.Left + 2 * margin + model::ScaleByUIFont(16),
                    rect.Top + (rect.Height() - canvas.TextHeight()) / 2, list->Items().GetW(index));
    canvas.Brush().SetStyle(graphics::TBrushStyle::Solid);
}

// True only when the dialog ends with Ok, whose changes are already in the manager. Without a
// manager it returns false and shows nothing; a given `run` takes the place of ShowModal.
bool ShowSoundSettingsDialog(const std::function<platform::ModalResult(TSoundSettingsForm&)>& run)
{
    TSoundManager* manager = GetSoundManager();
    if (!manager)
        return false;
    TSoundSettingsForm form(nullptr, *manager);
    const platform::ModalResult result = run ? run(form) : form.ShowModal();
    if (result == ModalResult::Ok)
        return true;
    form.Restore();
    return false;
}

} // namespace shell
