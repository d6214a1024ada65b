/*
 * Gives platform tests a disposable folder, a message box presenter that answers without a user,
 * and a way to reset program-wide state. The folder and the presenter are tied to the lifetime of
 * their objects, while ResetPlatformState has to be called by the test.
 */
#include "tests/platform/PlatformTestSupport.h"

#include "platform/Services.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/FileUtils.h"
#include "platform/system/ProgramState.h"
#include "platform/system/RunningInstances.h"
#include "platform/system/TSysData.h"
#include "platform/system/TempFiles.h"

#include "graphics/Environment.h"

#include "host/base/Utf.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace platform {
using namespace model;
using namespace graphics;
using namespace platform;

namespace fs = std::filesystem;

TScratchFolder::TScratchFolder()
{
    // The process id separates test programs running at once, and the counter separates folders
    // within one: process 4242 gets scratch-4242-0, then scratch-4242-1.
    static std::atomic<int> counter{0};
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/tmp";
    const std::string path =
        home + "/scratch-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // Process ids are reused, so a folder of that name may remain from a run that didn't clean up.
    fs::remove_all(path);
    fs::create_directories(path);
    m_path = host::Utf8ToUtf16(path) + u"/";
}

TScratchFolder::~TScratchFolder()
{
    // The error_code overloads report failures without throwing, which a destructor must not do.
    // The owner's rights come back first, as a test may have taken them from the folder.
    std::error_code error;
    fs::permissions(NativePath(), fs::perms::owner_all, error);
    fs::remove_all(NativePath(), error);
}

std::string TScratchFolder::NativePath() const
{
    return host::Utf16ToUtf8(m_path);
}

std::u16string TScratchFolder::Write(std::u16string_view name, std::string_view bytes) const
{
    // The name may hold subfolders: "a/b.txt" has "a" created before the file is written.
    const std::u16string path = m_path + std::u16string(name);
    fs::create_directories(fs::path(host::Utf16ToUtf8(path)).parent_path());
    (void)WriteFileAtomically(path, bytes);
    return path;
}

// Message boxes come to this object from its construction until its destructor uninstalls it.
TRecordingMessageBoxes::TRecordingMessageBoxes()
{
    platform::Services().Install(this);
}

TRecordingMessageBoxes::~TRecordingMessageBoxes()
{
    platform::Services().Uninstall(this);
}

ModalResult TRecordingMessageBoxes::ShowMessageBox(std::string_view text, TMessageKind, uint16_t)
{
    // The text is stored before answering, so Texts keeps the order of the boxes. The kind and the
    // buttons aren't recorded.
    Texts.emplace_back(text);
    return Answer;
}

void ResetPlatformState()
{
    StopInstanceChannel();
    FreeOptionsHolder();
    ResetOptionRecords();
    ResetColorModes();
    SetSystemDarkModeProbe([] { return false; });
    SetCommandLineArguments({});
    SetSettingsVersions(0);
    ResetSystemData();
    // A fixed location keeps paths derived from the program's folder independent of where the test
    // binary lies.
    SetProgramLocation(TProgramLocation{u"/opt/corvalen/corvalen", u"/opt/corvalen/", u"", false});
    ResetAppFolders();
    ResetTempFolder();
    ResetRemovableDriveCache();
    ProgramStateFlags() = 0;
    SetScreenSize(1024, 768);
}

std::string ReadFileBytes(std::u16string_view path)
{
    // An unreadable file and an empty one give the same result, so a test that must tell them
    // apart needs another check.
    return ReadWholeFile(path).value_or(std::string());
}

} // namespace platform
