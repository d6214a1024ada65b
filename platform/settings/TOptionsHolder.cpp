/*
 * Chooses where the settings come from, holds the program's option state and passes changed
 * options on to the parts that use them. The store is picked on the first GetStorage call and then
 * kept, while SaveOptions writes to the settings file whichever store was read. ApplyOptions first
 * updates the drawing and model settings, then the colour mode and history lists, and notifies the
 * option peers last. One holder lives in a function-local slot, which GetOptionsHolder fills on
 * demand, so its callers share the same state.
 */
#include "platform/settings/TOptionsHolder.h"

#include "platform/CommandIds.h"
#include "platform/Services.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionsPeers.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TRegistry.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/ProgramState.h"

#include "layout/Caret.h"
#include "layout/FontManager.h"
#include "layout/Painting.h"
#include "graphics/Environment.h"
#include "model/Words.h"

#include "host/base/Utf.h"

#include <algorithm>

namespace platform {
using namespace model;
using namespace layout;
using namespace graphics;

TOptionsPeer::~TOptionsPeer() = default;

// Count and pointer are taken together, so a list of peers that changes while a caller walks it
// could leave both stale.
TOptionsPeer* const* options_detail::Peers(size_t* count)
{
    *count = Services().OptionsPeers().size();
    return Services().OptionsPeers().data();
}

TOptionsHolder::TOptionsHolder()
{
    // Keep the entries in ascending order; the list is declared as sorted.
    DomainEndings = {u"au", u"com", u"de", u"edu", u"fr", u"gov", u"net", u"nz", u"org", u"tv", u"uk"};
    ViewControls[0] = TViewControls{0, 0, 3, 1, 0};
    ViewControls[1] = TViewControls{0, 0, 2, 1, 3};
}

TOptionsHolder::~TOptionsHolder() = default;

std::u16string TOptionsHolder::SettingsFileName() const
{
    // A bare name given with the switch lies in the settings folder, like the default one.
    return ResolveSettingsFileName(RawSwitchValue(TSwitch::SettingsFileName).value_or(u"Corvalen.ini"));
}

// Tries the sources in a fixed order and stops at the first that fits: null store by switch,
// existing settings file, registry outside portable mode, null store. Each path sets m_storage,
// which GetStorage relies on when it dereferences the pointer.
void TOptionsHolder::ChooseStorage()
{
    if (HasCommandLineSwitch(TSwitch::DontLoadSettings)) {
        m_storage = std::make_unique<TSettingsStorage>();
        return;
    }
    const std::u16string fileName = SettingsFileName();
    if (FileExists(fileName)) {
        auto ini = std::make_unique<TIniFile>(fileName, true, TIniFile::TMode::Read);
        // The probe runs while the root path is still empty, because KeyExists puts the root
        // before the path it is given. A file that holds its sections under the full
        // registry-style path then gets that path as root, so later calls can use the same short
        // key names for both layouts.
        if (ini->KeyExists("\\Software\\Corvalen Word Processor\\Internal"))
            ini->SetRootPath("\\Software\\Corvalen Word Processor\\");
        m_storage = std::move(ini);
        return;
    }
    // A missing default file is normal on a first run and stays silent; only a file asked for by
    // switch is reported. The search for a store goes on after the message.
    if (HasCommandLineSwitch(TSwitch::SettingsFileName))
        ShowError(FormatMessageText("Impossible d'ouvrir le fichier \"%s\".", host::Utf16ToUtf8(fileName)));
    if (!IsPortableMode()) {
        auto registry = std::make_unique<TRegistryEx>();
        // TRegistry finds no key on this platform, so this branch falls through to the null store.
        if (registry->KeyExists("Edit")) {
            m_storage = std::move(registry);
            return;
        }
    }
    m_storage = std::make_unique<TSettingsStorage>();
}

// The reference stays valid until SetStorage replaces the store or the holder is freed.
TSettingsStorage& TOptionsHolder::GetStorage()
{
    if (!m_storage)
        ChooseStorage();
    return *m_storage;
}

// Destroys the previous store. Passing null makes the next GetStorage call choose again from the
// switches and files.
void TOptionsHolder::SetStorage(std::unique_ptr<TSettingsStorage> storage)
{
    m_storage = std::move(storage);
}

host::TStatus TOptionsHolder::SaveOptions()
{
    // Skipping the write counts as success, so the caller cannot tell it from a file that was
    // written.
    if (HasCommandLineSwitch(TSwitch::DontSaveSettings) || KeepSettingsFile)
        return host::TStatus::Ok();
    const std::u16string fileName = SettingsFileName();
    host::TStatus status = WriteOptionsFile(LiveOptions(), fileName);
    if (!status)
        ShowError(FormatMessageText("Impossible de créer le fichier \"%s\".", host::Utf16ToUtf8(fileName)));
    return status;
}

// Peers are told last, so that in OptionsApplied they already see the new paint settings, colour
// mode and trimmed lists.
void TOptionsHolder::ApplyOptions()
{
    PushOptionsDown();
    ApplyColorMode();
    ApplyHistoryLengths();
    ForEachOptionsPeer([this](TOptionsPeer& peer) { peer.OptionsApplied(*this); });
}

void TOptionsHolder::ApplyHistoryLengths()
{
    DocPaths.Trim(-1);
    PicPaths.Trim(-1);
    // Only the result for the recent documents is kept, since it decides whether the program state
    // is flagged and is also handed to the peers.
    const bool recentChanged = RecentDocs.Trim(-1);
    InsertDocs.Trim(-1);
    InsertPics.Trim(-1);
    if (recentChanged)
        SetProgramState(ProgramState::RecentFilesChanged, true);
    // With the clipboard history switched off the peers get length 0, whatever the general history
    // length is.
    const int clipboardLength =
        (EditOptions().Flags & EditFlags::ClipboardHistory) ? GeneralOptions().Histories : 0;
    // Taking the smaller size means resize can only cut entries off the end and never adds empty
    // ones: with a length of 10, 12 entries become 10 and 3 stay 3.
    FindReplace.FindHistory.resize(
        std::min(FindReplace.FindHistory.size(), size_t(GeneralOptions().Histories)));
    FindReplace.ReplaceHistory.resize(
        std::min(FindReplace.ReplaceHistory.size(), size_t(GeneralOptions().Histories)));
    ForEachOptionsPeer([&](TOptionsPeer& peer) { peer.HistoriesTrimmed(recentChanged, clipboardLength); });
}

// Rulers, bars and status bar are stored directly, but a new mouse mode is only requested through
// a command. m_liveView.MouseMode is not set here; the tool's command reports it through
// SetMouseMode. An unchanged mode sends no command.
void TOptionsHolder::ApplyViewControls(const TViewControls& controls)
{
    const uint8_t oldMouseMode = m_liveView.MouseMode;
    m_liveView.HorizontalRuler = controls.HorizontalRuler;
    m_liveView.VerticalRuler = controls.VerticalRuler;
    m_liveView.ScrollBars = controls.ScrollBars;
    m_liveView.StatusBar = controls.StatusBar;
    if (controls.MouseMode != oldMouseMode)
        ForEachOptionsPeer([&](TOptionsPeer& peer) {
            peer.ExecuteCommand(Id(TCommandId::MouseNormal) + controls.MouseMode);
        });
}

const TViewControls& TOptionsHolder::GetViewControlsFor(bool printPreview) const
{
    return ViewControls[printPreview ? 1 : 0];
}

// Without an active document in pages there is no choice to take over, and the flag keeps its
// value.
void TOptionsHolder::SyncPageViewFlag(bool activeDocumentInPages, bool pageViewChoice)
{
    if (!activeDocumentInPages)
        return;
    if (pageViewChoice)
        ViewOptions().Flags |= ViewFlags::WideScreenLayout;
    else
        ViewOptions().Flags &= ~ViewFlags::WideScreenLayout;
}

// On a 1920 by 1080 screen the result is "_1920x1080", so each screen size gets a key of its own.
std::string TOptionsHolder::ScreenSizeSuffix() const
{
    // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
    // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); the suffix is a few characters long.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    return "_" + std::to_string(ScreenWidth()) + "x" + std::to_string(ScreenHeight());
#pragma GCC diagnostic pop
}

// Copies values rather than linking them, so it must run again after the options change;
// ApplyOptions does that.
void TOptionsHolder::PushOptionsDown()
{
    const TGeneralOptions& general = GeneralOptions();
    SetApostrophesAsDelimiters((general.FlagsDOff & FlagsDOff::ApostrophesDelimitWords) != 0);
    // The font manager may not exist yet, in which case the font options are left out of this
    // pass.
    if (TFontManager* fonts = TFontManager::Instance()) {
        fonts->SetFavouriteFonts(general.FavFonts);
        fonts->SetShowOnlyFavourites((general.Flags & GeneralFlags::OnlyFavouriteFonts) != 0);
    }
    PushCaretOptions(EditOptions(), (general.FlagsDOn & FlagsDOn::ItalicCaret) != 0, CaretOptions());
    // Limits a stored value to the range 0 to 2, so 5 becomes 2.
    PaintSettings().FieldShading = std::clamp<int32_t>(ViewOptions().FldShading, 0, 2);
    // The views paint the formatting marks and the margin limits as the options keep them.
    layout::TPaintSettings& paint = layout::PaintSettings();
    paint.ShowMarks = (ViewOptions().Flags & ViewFlags::FormattingMarksShown) != 0;
    paint.ShowMarginLimits = (ViewOptions().Flags & ViewFlags::MarginLimitsShown) != 0;
    paint.ThickMarginLimits = (general.FlagsDOff & FlagsDOff::ThickMarginLimits) != 0;
}

void PushCaretOptions(const TEditOptions& edit, bool italic, TCaretOptions& caret)
{
    // A colour of 0 (black, or white chosen) is the default caret, which inverts the page.
    const auto colour = [](int32_t stored) {
        // The mask drops the top byte before the test for 0, so a stored 0xFF000000 also becomes
        // 0xFFFFFF.
        const host::TColorRef value = host::TColorRef(stored) & 0xFFFFFF;
        return value == 0 ? host::TColorRef(0xFFFFFF) : value;
    };
    caret.Flags = edit.CaretFlags[0] & layout::caretoption::RoundDots;
    // Out-of-range sizes are pulled to the nearest limit: a width of 25 becomes 20, and a dot size
    // of 0 becomes 1.
    caret.InsertWidth = std::clamp<int32_t>(edit.CaretFlags[1], 0, 20);
    caret.OvertypeWidth = std::clamp<int32_t>(edit.CaretFlags[2], 0, 20);
    caret.DotSize = std::clamp<int32_t>(edit.CaretFlags[3], 1, 9);
    caret.InsertColor = colour(edit.CaretCol);
    caret.OvertypeColor = colour(edit.CaretOvrCol);
    // The dots do not go through the colour helper, so a stored 0 stays black here.
    caret.DotColor = host::TColorRef(edit.CaretIndCol) & 0xFFFFFF;
    caret.ItalicCaret = italic;
}

std::u16string TOptionsHolder::DefaultTocInstruction()
{
    return u"TOC \\h \\o \"1-3\" \\u \\r2 \\e \"Table des matières\"";
}

// The static is built on first use, which makes the slot usable from any point of start-up.
static std::unique_ptr<TOptionsHolder>& HolderSlot()
{
    static std::unique_ptr<TOptionsHolder> holder;
    return holder;
}

// The slot is filled only after the constructor has returned, so that constructor must not call
// GetOptionsHolder, which would find the slot empty and start over. A second call replaces the
// holder and ends the life of references to the old one.
void CreateOptionsHolder()
{
    ResetColorModes();
    HolderSlot() = std::make_unique<TOptionsHolder>();
}

void FreeOptionsHolder()
{
    HolderSlot().reset();
}

// A call after FreeOptionsHolder builds a new holder with its initial values, so code that runs
// late at exit must not expect the loaded options here.
TOptionsHolder& GetOptionsHolder()
{
    if (!HolderSlot())
        CreateOptionsHolder();
    return *HolderSlot();
}

} // namespace platform
