// Reads any bytes as the list gallery kept in the settings: the gallery loads them or falls back
// to the built-in one, every list of it is drawn by the preview renderer (whole, around a current
// level, as one bullet, with the default mark), and the gallery is written back as RTF.

#include "fuzz/DocumentFuzzSupport.h"

#include "dialogs/format/ListGallery.h"
#include "dialogs/format/ListPreview.h"
#include "graphics/Bitmap.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    corvalen_fuzz::InitDocumentFuzzing(platform::ModalResult::Cancel);
    dialogs::TListGalleryStore& gallery = dialogs::ListGallery();
    gallery.Reset();
    platform::GeneralOptions().ListGallery.assign(reinterpret_cast<const char*>(data), size);
    platform::GeneralOptions().DefBulList = size > 0 ? data[0] % 12 : 0;
    model::TDoc& doc = gallery.Load();
    graphics::TBitmap bitmap;
    bitmap.SetPixelFormat(graphics::TPixelFormat::Bit32);
    bitmap.SetSize(90, 60);
    for (const auto& list : doc.Lists()) {
        dialogs::TListLayoutRecord record;
        dialogs::TListPreviewRequest request;
        request.List = list.get();
        request.Doc = &doc;
        request.Layout = &record;
        request.Flags = dialogs::ListPreviewFlag::DefaultMark;
        dialogs::DrawListPreview(bitmap.Canvas(), {0, 0, 90, 60}, request);
        request.CurrentLevel = 7;
        dialogs::DrawListPreview(bitmap.Canvas(), {0, 0, 90, 60}, request);
        request.Flags = dialogs::ListPreviewFlag::OneBullet;
        request.Items = 1;
        dialogs::DrawListPreview(bitmap.Canvas(), {0, 0, 30, 30}, request);
    }
    gallery.MarkChanged();
    gallery.Collect();
    gallery.Reset();
    platform::ClearQueuedMessageBoxes();
    return 0;
}
