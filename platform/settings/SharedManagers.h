#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace graphics {
struct TEnvironmentSetup;
class TBitmap;
class TServiceBitmap;
} // namespace graphics

namespace platform {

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

/// What the environment's start-up needs of the platform layer: where the
/// program runs from and the loading of the system-data file (which gives the
/// interface scale).
graphics::TEnvironmentSetup PlatformEnvironmentSetup();

/// Makes the shared objects in their order: the scratch buffer, the service
/// bitmap, the interface code page, the empty bitmap, the font manager. Runs
/// after the environment and the drawing layer are prepared.
void CreateSharedManagers();
/// Frees them at exit: the service bitmap, the empty bitmap, the font manager;
/// then the sample pictures of the picture dialogs.
void FreeSharedManagers();

/// The shared scratch buffer (1024 bytes once made).
std::span<uint8_t> SharedScratchBuffer();
/// The interface's 8-bit code page as an index: the code page (1250 to 1257,
/// else 1252) minus 1246, so 4 to 11 (6 for 1252).
int InterfaceCodePageIndex();
/// The shared off-screen painting bitmaps and the shared empty 32-bit bitmap;
/// nullptr outside CreateSharedManagers..FreeSharedManagers.
graphics::TServiceBitmap* SharedServiceBitmap();
graphics::TBitmap* SharedEmptyBitmap();

} // namespace platform
