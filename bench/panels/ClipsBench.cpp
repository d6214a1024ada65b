// The collections of inserts: an unchanged rescan of 2,000 files in 50 folders, the thumbnail of a
// 640 × 480 picture made the first time (the cache emptied each round) and found after, and the
// work of one keystroke of the clip pop-up over those 2,000 clips (the marker found before the
// caret, the matches collected and sorted; no window).

#include "bench/files/BenchFiles.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "panels/cliplib/ClipCaches.h"
#include "panels/cliplib/ClipLibrary.h"
#include "panels/cliplib/ClipPopup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace panels::cliplib;

std::string BmpBytes(int32_t width, int32_t height)
{
    const int32_t row = (width * 3 + 3) & ~3;
    const uint32_t image = uint32_t(row * height);
    std::string out = "BM";
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    };
    // The file header, then the 40-byte information header of a 24-bit picture.
    put(54 + image, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    put(uint32_t(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(image, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    out += std::string(image, '\x40');
    return out;
}

/// 50 folders of 40 files each, and a picture, in a folder of the process; the library scanned once.
const fs::path& Library()
{
    static const fs::path root = [] {
        files::InitFileBenchmarks();
        const fs::path made =
            fs::temp_directory_path() / ("corvalen-clips-bench-" + std::to_string(getpid()));
        fs::remove_all(made);
        for (int folder = 0; folder < 50; ++folder)
            for (int file = 0; file < 40; ++file) {
                const fs::path path =
                    made / ("Collection " + std::to_string(folder)) /
                    ("insert " + std::to_string(folder) + "-" + std::to_string(file) + ".rtf");
                fs::create_directories(path.parent_path());
                std::ofstream(path) << "{\\rtf1 x}";
            }
        fs::create_directories(made / "Images");
        std::ofstream(made / "Images/photo.bmp", std::ios::binary) << BmpBytes(640, 480);
        ResetClipLibrary(host::Utf8ToUtf16(made.string()) + u"/");
        ClipLibrary().Rescan();
        return made;
    }();
    return root;
}

void BM_UnchangedRescan(benchmark::State& state)
{
    Library();
    for (auto _ : state)
        benchmark::DoNotOptimize(ClipLibrary().Rescan());
}
BENCHMARK(BM_UnchangedRescan)->Unit(benchmark::kMillisecond);

void BM_PictureThumbnailFirstTime(benchmark::State& state)
{
    const std::u16string path = host::Utf8ToUtf16((Library() / "Images/photo.bmp").string());
    TInlinePreviewCache cache;
    for (auto _ : state) {
        cache.Clear();
        benchmark::DoNotOptimize(&cache.GetThumbnail(path, nullptr));
    }
}
BENCHMARK(BM_PictureThumbnailFirstTime)->Unit(benchmark::kMillisecond);

void BM_PictureThumbnailCached(benchmark::State& state)
{
    const std::u16string path = host::Utf8ToUtf16((Library() / "Images/photo.bmp").string());
    TInlinePreviewCache cache;
    cache.GetThumbnail(path, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(&cache.GetThumbnail(path, nullptr));
}
BENCHMARK(BM_PictureThumbnailCached)->Unit(benchmark::kMicrosecond);

void BM_PopupKeystroke(benchmark::State& state)
{
    Library();
    const std::u16string before = u"Voici le texte tapé avant la marque *insert 4";
    size_t found = 0;
    for (auto _ : state) {
        const TClipMarker marker = FindClipMarker(before);
        std::vector<TClipMatch> matches;
        CollectClipMatches(*ClipLibrary().Root(), marker.Text, marker.Kind, matches);
        std::stable_sort(matches.begin(), matches.end(), [](const TClipMatch& a, const TClipMatch& b) {
            return host::CompareLocaleText(a.Path, b.Path, host::TCaseRule::Significant) < 0;
        });
        found = matches.size();
    }
    state.counters["matches"] = double(found);
}
BENCHMARK(BM_PopupKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
