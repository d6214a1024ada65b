/*
 * Prepares the process once for loading documents without a display, then passes inputs through
 * one file on disk. The initialiser makes a private folder, sets up graphics, fonts and services,
 * and stores the input path in a global. The path getter and the writer both use that global, so
 * initialisation must come before either.
 */
#include "fuzz/DocumentFuzzSupport.h"

#include "files/Services.h"

#include "layout/FontManager.h"
#include "layout/Services.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace corvalen_fuzz {

namespace {

class TAnsweringBoxes final : public platform::TMessageBoxPresenter {
public:
    explicit TAnsweringBoxes(platform::ModalResult answer) : m_answer(answer) {}
    platform::ModalResult ShowMessageBox(std::string_view, platform::TMessageKind, uint16_t) override
    {
        return m_answer;
    }

private:
    platform::ModalResult m_answer;
};

std::string g_folder;
std::string g_file;

} // namespace

void InitDocumentFuzzing(platform::ModalResult answer)
{
    // A static initialiser runs once per process, so the first call's answer stays and a later,
    // different one has no effect.
    static const bool ready = [answer] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvalen-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()))
            g_folder = pattern;
        // Replaces a value already set, whereas the platform setting above keeps one.
        setenv("XDG_CACHE_HOME", g_folder.c_str(), 1);
        g_file = g_folder + "/input";
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(g_folder, error);
        });
        graphics::InitEnvironment({});
        graphics::InitGraphics();
        new layout::TFontManager;
        layout::InstallDefaultServices();
        files::InstallDefaultServices();
        platform::Services().Install(new TAnsweringBoxes(answer));
        return true;
    }();
    (void)ready;
}

const std::string& FuzzInputFile()
{
    return g_file;
}

bool WriteFuzzInputFile(const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(g_file.c_str(), "wb");
    if (!out)
        return false;
    // Empty input skips fwrite and leaves a file of zero bytes.
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    // The close comes first, so the handle is released even after a short write, and a failed
    // final flush also counts as failure.
    return std::fclose(out) == 0 && written;
}

} // namespace corvalen_fuzz
