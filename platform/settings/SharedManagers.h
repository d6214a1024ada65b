#pragma once

#include <cstdint>
#include <span>
#include <string_view>

/// The classes that stored form layouts may name, registered before anything else.
std::span<const char* const> FormClassNames();

/// Takes the names of classes that form layouts may create; the form reader
/// installs it.
class TFormClassRegistry {
public:
    virtual ~TFormClassRegistry();
    virtual void RegisterFormClass(std::string_view className) = 0;
};
/// Registers every form class with the registry and raises the program state
/// "start-up under way" (the main window lowers it after its start-up message).
void RegisterFormClasses(TFormClassRegistry& registry);

/// The long-lived shared objects made at start and freed at exit.
enum class TSharedObject : uint8_t {
    ServiceBitmap, ///< the off-screen painting bitmaps
    EmptyBitmap,   ///< a shared empty bitmap of 32-bit pixels
    FontManager,
    ColorManager,
    StyleManager,
    TabManager,
    LayoutManager,
    SharedGlyphs,   ///< the shared glyph picture (resource "SHAREDGLYPHS")
    CachedPictures, ///< the cached shared pictures
    SharedFonts,    ///< the three shared fonts of the drawing layer
    SharedPicture,  ///< the shared picture object
};

/// Makes and frees the shared objects of the drawing layer and the document
/// model; installed by the start-up code, which knows those layers.
class TSharedObjectFactory {
public:
    virtual ~TSharedObjectFactory();
    virtual void Create(TSharedObject object) = 0;
    virtual void Free(TSharedObject object) = 0;
};
void InstallSharedObjectFactory(TSharedObjectFactory* factory);

/// Makes the shared objects in their order: the scratch buffer, the service
/// bitmap, the interface code page, the empty bitmap, the managers of fonts,
/// colours, styles, tabs and layout, the shared glyphs.
void CreateSharedManagers();
/// Frees them at exit: cached pictures, service bitmap, shared fonts, shared
/// picture, empty bitmap, colour and font managers, glyphs. The style, tab and
/// layout managers live until the end of the process.
void FreeSharedManagers();

/// The shared scratch buffer (1024 bytes once made).
std::span<uint8_t> SharedScratchBuffer();
/// The interface's 8-bit code page as an index: the code page (1250 to 1257,
/// else 1252) minus 1246, so 4 to 11 (6 for 1252).
int InterfaceCodePageIndex();
