// Reads any bytes as an encrypted document file, with a password that the
// dialog always gives: the check pass and the reading must end with a document
// or a refusal whatever the bytes. Inputs that begin with the signature reach
// the cipher; the others are refused by the format test.

#include "files/EncryptedFormat.h"
#include "files/Loader.h"
#include "files/ReadWindow.h"
#include "files/Services.h"

#include "layout/FontManager.h"
#include "layout/Services.h"
#include "layout/graphics/Canvas.h"
#include "layout/graphics/Environment.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class TSilentBoxes final : public platform::TMessageBoxPresenter {
public:
    int ShowMessageBox(std::string_view, platform::TMessageKind, uint16_t) override
    {
        return platform::ModalResult::No;
    }
};

/// Gives one password, then cancels.
class TOnePassword final : public files::TFileDialogs {
public:
    bool AskOpenPassword(std::u16string_view, host::TSecret& password, bool&) override
    {
        if (m_asked++)
            return false;
        return password.Assign("motdepasse");
    }
    bool AskPasswordForSaving(model::TDoc&, host::TSecret&) override { return false; }
    bool AskSaveFileName(model::TDoc&, files::TSaveDialogRequest&) override { return false; }
    bool AskDocumentProperties(model::TDoc&) override { return true; }
    bool ChooseTextEncoding(model::TDoc&, int32_t&, uint8_t&) override { return true; }
    bool ConfirmTextEncoding(std::u16string_view, std::string_view, int32_t&) override { return true; }
    void Reset() { m_asked = 0; }

private:
    int m_asked = 0;
};

std::string g_file;
TOnePassword* g_dialogs = nullptr;

bool InitOnce()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    layout::InitEnvironment({});
    layout::InitGraphics();
    new layout::TFontManager;
    layout::InstallDefaultServices();
    files::InstallDefaultServices();
    platform::Services().Install(new TSilentBoxes);
    g_dialogs = new TOnePassword;
    files::Services().Install(g_dialogs);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvalen-cod-fuzz-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0)
        ::close(fd);
    g_file = pattern;
    std::atexit([] { ::unlink(g_file.c_str()); });
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = InitOnce();
    (void)ready;
    FILE* out = std::fopen(g_file.c_str(), "wb");
    if (!out)
        return 0;
    if (size)
        std::fwrite(data, 1, size, out);
    std::fclose(out);
    g_dialogs->Reset();
    files::TReadWindow::SetCapacityForTests(64);
    model::TDocOpeningOptions options;
    options.FileName = host::Utf8ToUtf16(g_file);
    options.Format = model::DocFormat::EncryptedRtf;
    model::TDoc* doc = model::CreateDocWithoutWindow();
    (void)files::LoadDocument(*doc, options);
    model::DestroyDocument(doc);
    files::TReadWindow::SetCapacityForTests(0);
    return 0;
}
