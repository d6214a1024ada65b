// Lists: a gallery item's preview drawn, and the list manager on the generated French document with
// a list on every tenth paragraph, refreshed with nothing changed and rebuilt (and painted) after a
// list changed.

#include "bench/files/BenchFiles.h"
#include "dialogs/format/ListGallery.h"
#include "dialogs/format/ListPreview.h"
#include "graphics/Bitmap.h"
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
#include "tests/support/RecordingBoardHost.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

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

using TBenchBoardHost = testsupport::TRecordingBoardHost;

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
