// Reads any bytes as an encrypted document file, with a password that the
// dialog always gives: the check pass and the reading must end with a document
// or a refusal whatever the bytes. Inputs that begin with the signature reach
// the cipher; the others are refused by the format test.

#include "fuzz/DocumentFuzzSupport.h"

#include "files/EncryptedFormat.h"
#include "files/Loader.h"
#include "files/ReadWindow.h"
#include "files/Services.h"

#include "platform/system/MessageBoxes.h"

#include "host/base/TSecret.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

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
    bool AskSelectionProperties(model::TDoc&) override { return true; }
    bool ChooseTextEncoding(model::TDoc&, int32_t&, uint8_t&) override { return true; }
    bool ConfirmTextEncoding(std::u16string_view, std::string_view, int32_t&) override { return true; }
    void Reset() { m_asked = 0; }

private:
    int m_asked = 0;
};

TOnePassword* g_dialogs = nullptr;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    corvalen_fuzz::InitDocumentFuzzing(platform::ModalResult::No);
    if (!g_dialogs) {
        g_dialogs = new TOnePassword;
        files::Services().Install(g_dialogs);
    }
    if (!corvalen_fuzz::WriteFuzzInputFile(data, size))
        return 0;
    g_dialogs->Reset();
    files::TReadWindow::SetCapacityForTests(64);
    model::TDocOpeningOptions options;
    options.FileName = host::Utf8ToUtf16(corvalen_fuzz::FuzzInputFile());
    options.Format = model::DocFormat::EncryptedRtf;
    model::TDoc* doc = model::CreateDocWithoutWindow();
    (void)files::LoadDocument(*doc, options);
    model::DestroyDocument(doc);
    files::TReadWindow::SetCapacityForTests(0);
    return 0;
}
