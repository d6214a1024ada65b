// A clip bank is made from the selection's rich text: each range of the selection is written as RTF
// into memory; the first is read into the private document, the others are pasted after it, each
// starting a paragraph of its own. Selected shapes alone go as one write of the selected shapes.

#include "shell/ClipBanks.h"

#include "editing/Actions.h"
#include "editing/paste/Paste.h"
#include "files/Save.h"
#include "files/SaveContext.h"
#include "files/Services.h"
#include "host/base/TMemory.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"

#include <memory>

namespace shell {

namespace {

/// The RTF of a range of the document (or of its selected shapes); false when it could not be written.
bool WriteRtf(model::TDoc& doc, const model::TDocRange* range, host::TMemory& out)
{
    files::TDocSavingOptions saving;
    files::InitFileSavingOptions(doc, saving);
    saving.Target = files::TSaveTarget::Memory;
    saving.Format = model::DocFormat::Rtf;
    saving.Flags = files::SavingFlag::Copy;
    saving.Memory = &out;
    if (range) {
        saving.RangeStart = range->Start;
        saving.RangeEnd = range->End;
    } else {
        saving.Flags |= files::SavingFlag::SelectedShapes;
    }
    return files::SaveDocument(doc, saving) == files::SaveResult::Saved;
}

/// Pastes rich text in a new paragraph at the end of the bank's main text.
bool AppendRtf(model::TDoc& bank, std::string bytes)
{
    model::TDocRange main;
    bank.MainTextRange(main);
    const int32_t last = main.End.Paragraph;
    bank.ClearSelection(1);
    bank.LastCharOfParagraph(bank.Caret, last);
    if (bank.Caret.Offset > 0)
        editing::actions::TypeText(bank, u"\r");
    editing::TPasteData data;
    data.Kind = 2;
    data.Command = editing::PasteMode::Ordinary;
    data.Bytes = std::move(bytes);
    return editing::actions::Paste(bank, data);
}

class TShellClipBanks final : public files::TClipBanks {
public:
    model::TDoc* CopySelection(model::TDoc& doc) override
    {
        std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> bank(model::CreateDocWithoutWindow(),
                                                                  &model::DestroyDocument);
        bank->SetStateFlag(model::TStateFlag::ClipBankDocument, true);
        std::vector<model::TDocRange> ranges;
        if (doc.HasSelection())
            for (int32_t i = 0; i < doc.Selection().GetCount(); ++i)
                ranges.push_back(doc.Selection().GetRange(i));
        if (ranges.empty() && doc.SelectedShapes().empty())
            return nullptr;
        for (size_t i = 0; i < std::max<size_t>(1, ranges.size()); ++i) {
            host::TMemory rtf;
            if (!WriteRtf(doc, ranges.empty() ? nullptr : &ranges[i], rtf))
                return nullptr;
            if (i == 0) {
                model::TDocOpeningOptions options;
                model::InitMemoryOpeningOptions(options, rtf.Data(), rtf.Size());
                if (!model::Services().Files().LoadDocument(*bank, options))
                    return nullptr;
            } else if (!AppendRtf(*bank,
                                  std::string(reinterpret_cast<const char*>(rtf.Data()), rtf.Size()))) {
                return nullptr;
            }
        }
        bank->FileName = u"Darir-azave";
        bank->SetModified(false);
        return bank.release();
    }
    void Free(model::TDoc* bank) override
    {
        if (bank)
            model::DestroyDocument(bank);
    }
};

} // namespace

files::TClipBanks& ShellClipBanks()
{
    static TShellClipBanks banks;
    return banks;
}

} // namespace shell
