// Reads any bytes as the stored form of the toolbar settings, in both styles, then writes the
// result and reads it back: what was kept must survive the round trip unchanged.

#include "shell/bars/TToolbarSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace shell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TBarScreen screen{96, 1920, 17};
    for (const TToolbarStyle style : {TToolbarStyle::Banded, TToolbarStyle::Classic}) {
        TToolbarSettings settings(style, screen);
        settings.ApplyStoredForm({data, size});
        for (int32_t index = 0; index < BarCount; ++index) {
            (void)settings.GetBarWidth(index, 270);
            (void)settings.GetSideBarRows(index);
        }
        (void)settings.GetSideBarWidth();
        TToolbarSettings again(style, screen);
        again.ApplyStoredForm(settings.StoredForm());
        again.LegacyColor = settings.LegacyColor;
        if (!again.SameAs(settings))
            std::abort();
    }
    return 0;
}
