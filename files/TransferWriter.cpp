// The rich text of part of a document, written for the editing layer's moves and copies.

#include "files/TransferWriter.h"

#include "editing/EditingServices.h"
#include "files/Save.h"
#include "files/SaveContext.h"
#include "host/base/TMemory.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"

namespace files {

namespace {
/// Writes the span of the fragment's ranges as RTF into memory.
class TRtfTransferWriter final : public editing::TTransferWriter {
public:
    bool WriteRichText(model::TDoc& doc, const model::TCompoundFragment& fragment, uint32_t options, uint8_t,
                       std::string& out) override
    {
        out.clear();
        if (fragment.GetCount() == 0)
            return false;
        model::TDocRange span;
        fragment.GetSpan(span);
        TDocSavingOptions saving;
        InitFileSavingOptions(doc, saving);
        host::TMemory memory;
        saving.Target = TSaveTarget::Memory;
        saving.Memory = &memory;
        saving.Format = model::DocFormat::Rtf;
        saving.Flags = uint8_t(options & 0xFF);
        saving.RangeStart = span.Start;
        saving.RangeEnd = span.End;
        if (!SaveDocument(doc, saving))
            return false;
        out.assign(reinterpret_cast<const char*>(memory.Data()), memory.Size());
        return !out.empty();
    }
};
} // namespace

editing::TTransferWriter& RtfTransferWriter()
{
    static auto* writer = new TRtfTransferWriter;
    return *writer;
}

} // namespace files
