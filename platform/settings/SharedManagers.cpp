#include "platform/settings/SharedManagers.h"

#include "platform/system/AppFolders.h"
#include "platform/system/ProgramState.h"
#include "platform/system/TSysData.h"

#include "layout/FontManager.h"
#include "graphics/Bitmap.h"
#include "graphics/Environment.h"
#include "graphics/SamplePictures.h"
#include "layout/ViewPainter.h"
#include "graphics/ServiceBitmap.h"

#include "host/locale/Language.h"

#include <memory>
#include <vector>

namespace platform {
using namespace model;
using namespace layout;
using namespace graphics;

TFormClassRegistry::~TFormClassRegistry() = default;

// clang-format off
static const char* const FormClasses[] = {
    "TAdvComboBox", "TBevel",        "TButton",         "TCharMap",      "TCheckBox",      "TCheckListBox",
    "TColorDialog", "TColorPalComboBox", "TColorPal",   "TDirectoryListBox", "TDriveComboBox", "TExSaveDialog",
    "TGroupBox",    "TGUIColorPalComboBox", "THotKey",  "TImage",        "TLabel",         "TMemo",
    "TMenuItem",    "TPageControl",  "TPaintBox",       "TPanel",        "TPopupMenu",     "TProgressBar",
    "TRadioButton", "TSaveDialog",   "TScrollBox",      "TSpeedButton",  "TRuler",         "TScrollBar",
    "TTabSheet",    "TTrackBar",     "TUpDownEdit",
};
// clang-format on
static_assert(sizeof(FormClasses) / sizeof(FormClasses[0]) == 33);

std::span<const char* const> FormClassNames()
{
    return FormClasses;
}

void RegisterFormClasses(TFormClassRegistry& registry)
{
    for (const char* name : FormClasses)
        registry.RegisterFormClass(name);
    SetProgramState(ProgramState::StartupUnderWay, true);
}

TEnvironmentSetup PlatformEnvironmentSetup()
{
    const TProgramLocation& program = ProgramLocation();
    TEnvironmentSetup setup;
    setup.ProgramFileName = program.Path;
    setup.ProgramFolder = program.Folder;
    setup.ProgramDrive = program.Drive;
    setup.ProgramOnRemovableDrive = program.Portable;
    setup.LoadSystemData = [] {
        return int32_t(LoadSystemData());
    };
    return setup;
}

namespace {
// The objects CreateSharedManagers makes, in one place.
struct TSharedObjects {
    std::vector<uint8_t> Scratch;
    int CodePageIndex = 6;
    std::unique_ptr<TServiceBitmap> ServiceBitmap;
    std::unique_ptr<TBitmap> EmptyBitmap;
    std::unique_ptr<TFontManager> FontManager;
};
} // namespace

static TSharedObjects& Shared()
{
    static TSharedObjects objects;
    return objects;
}

std::span<uint8_t> SharedScratchBuffer()
{
    return Shared().Scratch;
}

int InterfaceCodePageIndex()
{
    return Shared().CodePageIndex;
}

TServiceBitmap* SharedServiceBitmap()
{
    return Shared().ServiceBitmap.get();
}

TBitmap* SharedEmptyBitmap()
{
    return Shared().EmptyBitmap.get();
}

void CreateSharedManagers()
{
    TSharedObjects& shared = Shared();
    shared.Scratch.assign(1024, 0);
    // The service bitmap gets its pixels at the first painting, the size of what is painted: a start
    // that shows no document, or a small window, fills no screen-sized image.
    shared.ServiceBitmap = std::make_unique<TServiceBitmap>();
    shared.ServiceBitmap->SetSize(0, 0);
    layout::ProgramViewPainter().SetBitmap(shared.ServiceBitmap.get());
    const uint16_t codePage = host::AnsiCodePageOf(host::UserDefaultLanguageId());
    shared.CodePageIndex = (codePage >= 1250 && codePage <= 1257 ? codePage : 1252) - 1246;
    shared.EmptyBitmap = std::make_unique<TBitmap>();
    shared.EmptyBitmap->SetPixelFormat(TPixelFormat::Bit32);
    shared.FontManager = std::make_unique<TFontManager>();
    // The colour, style, tab and layout managers are the model's own, made on first use, and
    // the shared glyph strip is loaded on first use too; the model's platform services and
    // option values come with this layer's InstallDefaultServices.
}

void FreeSharedManagers()
{
    TSharedObjects& shared = Shared();
    layout::ProgramViewPainter().SetBitmap(nullptr);
    shared.ServiceBitmap.reset();
    shared.EmptyBitmap.reset();
    shared.FontManager.reset();
    shared.Scratch.clear();
    graphics::FreeSamplePictures();
}

} // namespace platform
