// Lists: a gallery item's preview drawn, and the list manager on the generated French document with
// a list on every tenth paragraph, refreshed with nothing changed and rebuilt (and painted) after a
// list changed.
// The collections of inserts: an unchanged rescan of 2,000 files in 50 folders, the thumbnail of a
// 640 × 480 picture made the first time (the cache emptied each round) and found after, and the
// work of one keystroke of the clip pop-up over those 2,000 clips (the marker found before the
// caret, the matches collected and sorted; no window).

#include "bench/files/BenchFiles.h"
#include "dialogs/format/ListGallery.h"
#include "dialogs/format/ListPreview.h"
#include "graphics/Bitmap.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "host/window/Paint.h"
#include "model/DocumentList.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "panels/board/TBoardPage.h"
#include "panels/lists/TListManager.h"
#include "platform/controls/ControlClasses.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"
#include "panels/cliplib/ClipCaches.h"
#include "panels/cliplib/ClipLibrary.h"
#include "panels/cliplib/ClipPopup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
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

// ---- lists

/// One item of the gallery as the list dialog draws it (125 × 170 pixels less its margin): a
/// multilevel list, drawn anew each round.
void BM_GalleryPreview(benchmark::State& state)
{
    files::InitFileBenchmarks();
    dialogs::TListGalleryStore& gallery = dialogs::ListGallery();
    model::TDoc& galleryDoc = gallery.Load();
    const model::TAutoList* list = gallery.KindList(2).empty() ? nullptr : gallery.KindList(2)[0];
    graphics::TBitmap bitmap;
    bitmap.SetSize(125, 170);
    dialogs::TListLayoutRecord record;
    for (auto _ : state) {
        dialogs::TListPreviewRequest request;
        request.List = list;
        request.Doc = &galleryDoc;
        request.Layout = &record;
        dialogs::DrawListPreview(bitmap.Canvas(), {2, 2, 123, 168}, request);
    }
}
BENCHMARK(BM_GalleryPreview)->Unit(benchmark::kMicrosecond);

class TBenchBoardHost final : public panels::board::TBoardHost {
public:
    model::TDoc* Doc = nullptr;
    bool RunCommand(platform::TCommandId) override { return true; }
    model::TDoc* ActiveDocument() override { return Doc; }
    void ShowContextMenu(std::string_view, host::TPoint) override {}
    void Dock(panels::TDockPlace) override {}
    std::u16string CommandHint(platform::TCommandId) override { return {}; }
    bool CommandEnabled(platform::TCommandId) override { return true; }
    bool PaintCommand(graphics::TCanvas&, const host::TRect&, platform::TCommandId, bool) override
    {
        return false;
    }
    int32_t ButtonSize() override { return 24; }
    void FocusDocument() override {}
    void RequestInterfaceUpdate() override {}
};

/// The generated document, every tenth paragraph of its main text in a list of its own (the
/// gallery's first bullet, numbered and multilevel formats in turn), and the page on a form.
struct TListsPage {
    model::TDoc* Doc = nullptr;
    TBenchBoardHost Host;
    std::unique_ptr<platform::TComponent> Owner;
    platform::TForm* Main = nullptr;
    std::unique_ptr<panels::lists::TListManager> Page;
    int32_t Lists = 0;

    TListsPage()
    {
        files::InitFileBenchmarks();
        platform::InitControlFramework();
        Doc = files::LoadGeneratedFrenchDocument();
        dialogs::TListGalleryStore& gallery = dialogs::ListGallery();
        gallery.Load();
        const int32_t paragraphs = Doc->StoryParagraphCount(model::TStory::Main);
        for (int32_t p = 0; p < paragraphs; p += 10) {
            const std::vector<model::TAutoList*>& kind = gallery.KindList(Lists % 3);
            if (kind.empty())
                continue;
            model::TAutoList* list = Doc->NewList();
            list->AssignToDocument(*kind[0], *Doc);
            Doc->Paragraph(p)->Format().List = uint32_t(list->Handle());
            ++Lists;
        }
        platform::ViewOptions().LstManType = 3;
        Owner = std::make_unique<platform::TComponent>(nullptr);
        Main = new platform::TForm(Owner.get());
        Main->SetBounds(0, 0, 300, 700);
        Main->HandleNeeded();
        Page = std::make_unique<panels::lists::TListManager>(nullptr, Host);
        Page->SetParent(Main);
        Page->SetBounds(0, 0, 280, 680);
        Host.Doc = Doc;
        Main->IncludeState(platform::cstate::NoActivateShow);
        Main->Show();
        Page->Refresh(Doc);
        host::RedrawWindowTree(Main->Handle());
        platform::App().ProcessMessages();
    }
};

TListsPage& ListsPage()
{
    static TListsPage* page = new TListsPage;
    return *page;
}

/// A refresh of the interface with nothing changed in the document's lists (a keystroke in body text).
void BM_ListManagerUnchangedRefresh(benchmark::State& state)
{
    TListsPage& page = ListsPage();
    const int32_t before = page.Page->Rebuilds();
    for (auto _ : state)
        page.Page->Refresh(page.Doc);
    state.counters["lists"] = double(page.Lists);
    state.counters["rebuilds"] = double(page.Page->Rebuilds() - before);
}
BENCHMARK(BM_ListManagerUnchangedRefresh)->Unit(benchmark::kMicrosecond);

/// A list's format changed: the refresh rebuilds the items and the page paints what shows.
void BM_ListManagerRebuild(benchmark::State& state)
{
    TListsPage& page = ListsPage();
    model::TAutoList& changed = *page.Doc->Lists().front();
    const int32_t before = page.Page->Rebuilds();
    for (auto _ : state) {
        changed.Levels[0].StartValue = changed.Levels[0].StartValue == 1 ? 2 : 1;
        page.Page->Refresh(page.Doc);
        host::RedrawWindowTree(page.Main->Handle());
    }
    state.counters["rebuilds"] = double(page.Page->Rebuilds() - before);
}
BENCHMARK(BM_ListManagerRebuild)->Unit(benchmark::kMillisecond);

} // namespace
