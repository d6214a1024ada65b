#include "platform/settings/SharedManagers.h"

#include "platform/system/ProgramState.h"

#include "host/locale/Language.h"

#include <vector>

TFormClassRegistry::~TFormClassRegistry() = default;
TSharedObjectFactory::~TSharedObjectFactory() = default;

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

static TSharedObjectFactory*& Factory()
{
    static TSharedObjectFactory* factory = nullptr;
    return factory;
}

void InstallSharedObjectFactory(TSharedObjectFactory* factory)
{
    Factory() = factory;
}

static std::vector<uint8_t>& Scratch()
{
    static std::vector<uint8_t> scratch;
    return scratch;
}

static int& CodePageIndex()
{
    static int index = 6;
    return index;
}

std::span<uint8_t> SharedScratchBuffer()
{
    return Scratch();
}

int InterfaceCodePageIndex()
{
    return CodePageIndex();
}

static void Create(TSharedObject object)
{
    if (Factory())
        Factory()->Create(object);
}

static void Free(TSharedObject object)
{
    if (Factory())
        Factory()->Free(object);
}

void CreateSharedManagers()
{
    Scratch().assign(1024, 0);
    Create(TSharedObject::ServiceBitmap);
    const uint16_t codePage = host::AnsiCodePageOf(host::UserDefaultLanguageId());
    CodePageIndex() = (codePage >= 1250 && codePage <= 1257 ? codePage : 1252) - 1246;
    Create(TSharedObject::EmptyBitmap);
    for (TSharedObject manager :
         {TSharedObject::FontManager, TSharedObject::ColorManager, TSharedObject::StyleManager,
          TSharedObject::TabManager, TSharedObject::LayoutManager})
        Create(manager);
    Create(TSharedObject::SharedGlyphs);
}

void FreeSharedManagers()
{
    for (TSharedObject object :
         {TSharedObject::CachedPictures, TSharedObject::ServiceBitmap, TSharedObject::SharedFonts,
          TSharedObject::SharedPicture, TSharedObject::EmptyBitmap, TSharedObject::ColorManager,
          TSharedObject::FontManager, TSharedObject::SharedGlyphs})
        Free(object);
    Scratch().clear();
}
