/*
 * Sets up the program's services without a window for the file benchmarks, loads documents into
 * windowless instances and measures how much memory a call needs. Loading the generated document
 * runs the set-up itself; LoadIntoNewDocument does not, so its callers must have done so first.
 * Memory is measured in a forked child, which sends one number back through a pipe.
 */
#include "bench/files/BenchFiles.h"

#include "bench/files/FrenchRtf.h"

#include "files/Loader.h"
#include "host/base/Utf.h"
#include "layout/FontManager.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "app/Startup.h"

#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace files {

void InitFileBenchmarks()
{
    // The static's initialiser runs once, and setenv's final 0 keeps a platform already set in the
    // environment.
    static const bool done = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        graphics::InitEnvironment({});
        graphics::InitGraphics();
        new layout::TFontManager;
        app::InstallServices();
        return true;
    }();
    (void)done;
}

model::TDoc* LoadGeneratedFrenchDocument()
{
    InitFileBenchmarks();
    const std::string rtf = GenerateFrenchRtf();
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
    if (!LoadDocument(*doc, options))
        std::abort();
    return doc;
}

std::string BenchTempPath(const char* stem, const char* extension)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/corvalen-" + stem + "-" + std::to_string(::getpid()) +
           extension;
}

[[gnu::noinline]] bool LoadIntoNewDocument(const std::string& path)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    options.FileName = host::Utf8ToUtf16(path);
    const bool loaded = LoadDocument(*doc, options).IsOk();
    model::DestroyDocument(doc);
    return loaded;
}

/// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), 0 when missing.
static int64_t StatusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    // atoll skips the blanks and stops at the unit, so "VmRSS: 2048 kB" gives 2048 * 1024 =
    // 2097152.
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::atoll(line.c_str() + prefix.size()) * 1024;
    return 0;
}

int64_t PeakGrowthOf(const std::function<void()>& call)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::malloc_trim(0);
        // Writing 5 lowers VmHWM to the current resident size, so pages held before the trim don't
        // count as growth.
        std::ofstream("/proc/self/clear_refs") << "5";
        const int64_t before = StatusBytes("VmRSS");
        call();
        // The _exit below skips inherited atexit handlers, which would delete temporary files the
        // parent still uses.
        const int64_t growth = StatusBytes("VmHWM") - before;
        (void)!::write(fds[1], &growth, sizeof growth);
        ::_exit(0);
    }
    ::close(fds[1]);
    int64_t growth = -1;
    // If the child exits without writing, the read returns 0 rather than blocking, because the
    // parent has closed its own write end.
    if (child < 0 || ::read(fds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    ::close(fds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return growth;
}

} // namespace files
