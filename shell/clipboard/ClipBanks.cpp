// A clip bank is made from the selection's rich text: each range of the selection is written as RTF
// into memory; the first is read into the private document, the others are pasted after it, each
// starting a paragraph of its own. Selected shapes alone go as one write of the selected shapes.
// The clip collector moves content the same way: a selection goes in as its clip bank's rich text,
// and the collector's main text goes out as rich text pasted at the target's selection.

#include "shell/clipboard/ClipBanks.h"

#include "editing/Actions.h"
#include "editing/paste/Paste.h"
#include "files/Save.h"
#include "files/SaveContext.h"
#include "files/Services.h"
#include "editing/EditActions.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"
#include "shell/documents/DocumentResources.h"
#include "host/base/TMemory.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"

#include <memory>

#include <unistd.h>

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
    return files::SaveDocument(doc, saving).IsOk();
}

/// The RTF of the whole document.
bool WriteWhole(model::TDoc& doc, host::TMemory& out)
{
    files::TDocSavingOptions saving;
    files::InitFileSavingOptions(doc, saving);
    saving.Target = files::TSaveTarget::Memory;
    saving.Format = model::DocFormat::Rtf;
    saving.Flags = files::SavingFlag::Copy;
    saving.Memory = &out;
    return files::SaveDocument(doc, saving).IsOk();
}

/// Pastes rich text at the document's selection.
bool PasteRtf(model::TDoc& doc, std::string bytes)
{
    editing::TPasteData data;
    data.Kind = editing::TPasteKind::RichText;
    data.Command = editing::PasteMode::Ordinary;
    data.Bytes = std::move(bytes);
    return editing::actions::Paste(doc, data);
}

/// The caret at the end of the last paragraph of the main text; true when that paragraph holds text.
bool CaretToMainEnd(model::TDoc& doc)
{
    model::TDocRange main;
    doc.MainTextRange(main);
    doc.Select().ClearSelection(1);
    doc.LastCharOfParagraph(doc.Select().Caret, main.End.Paragraph);
    return doc.Select().Caret.Offset > 0;
}

/// Pastes rich text in a new paragraph at the end of the bank's main text; with `chained`, the
/// paragraph mark and the paste undo together.
bool AppendRtf(model::TDoc& bank, std::string bytes, bool chained = false)
{
    if (!CaretToMainEnd(bank))
        return PasteRtf(bank, std::move(bytes));
    editing::actions::TypeText(bank, u"\r");
    if (!chained)
        return PasteRtf(bank, std::move(bytes));
    editing::TChainedAction chain(bank, model::TOperationKind::Paste);
    return PasteRtf(bank, std::move(bytes));
}

/// The rich text of the document's main text without its closing paragraph mark.
bool WriteMainText(model::TDoc& doc, host::TMemory& out)
{
    model::TDocRange main;
    doc.MainTextRange(main);
    if (main.End.Offset > 0)
        --main.End.Offset;
    return WriteRtf(doc, &main, out);
}

std::string Bytes(const host::TMemory& memory)
{
    return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

bool LoadFromMemory(model::TDoc& doc, const std::string& bytes)
{
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, bytes.data(), bytes.size());
    return model::Services().Files().LoadDocument(doc, options).IsOk();
}

/// The rich text of the collector's template: "Darir-azave.rtf" of the templates folder when it
/// is there, else the built-in one.
std::string CollectorTemplate()
{
    const std::u16string folder = TemplatesFolder();
    if (platform::FileExists(folder + u"Darir-azave.rtf")) {
        if (model::TDoc* templateDoc = OpenTemplateDocument(u"Darir-azave.rtf", folder)) {
            host::TMemory memory;
            const bool written = WriteWhole(*templateDoc, memory);
            model::FreeTempDoc(templateDoc);
            if (written)
                return Bytes(memory);
        }
    }
    return LoadBuiltinTemplate("NORMAL");
}

class TShellClipBanks final : public files::TClipBanks {
public:
    model::TDoc* CopySelection(model::TDoc& doc) override
    {
        std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> bank(model::CreateDocWithoutWindow(),
                                                                  &model::DestroyDocument);
        bank->SetStateFlag(model::TStateFlag::ClipBankDocument, true);
        std::vector<model::TDocRange> ranges;
        if (doc.Select().HasSelection())
            for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
                ranges.push_back(doc.Select().Ranges().GetRange(i));
        if (ranges.empty() && doc.Select().SelectedShapes().empty())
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
            } else if (!AppendRtf(*bank, Bytes(rtf))) {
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

std::u16string GetClippyBankPath()
{
    return platform::GetAppFolder(platform::TAppFolder::User) + u"Darir-azave.rtf";
}

TClippyBank::TClippyBank(model::TDoc* doc, std::u16string path) : m_doc(doc), m_path(std::move(path)) {}

TClippyBank::~TClippyBank()
{
    model::DestroyDocument(m_doc);
}

std::unique_ptr<TClippyBank> TClippyBank::CreateCollector(const std::u16string& path)
{
    model::TDoc* doc = model::CreateDocWithWindow();
    doc->SetStateFlag(model::TStateFlag::ClipCollectorDocument, true);
    bool loaded = false;
    if (platform::FileExists(path)) {
        model::TDocOpeningOptions options;
        options.Source = model::TDocSource::File;
        options.Format = model::DocFormat::Detect;
        options.FileName = path;
        loaded = model::Services().Files().LoadDocument(*doc, options).IsOk();
        if (doc->FileHandle >= 0)
            ::close(doc->FileHandle);
        doc->FileHandle = -1;
        doc->SetStateFlag(model::TStateFlag::ReadOnly, false);
    }
    if (!loaded) {
        // A file that cannot be read leaves an empty collector (the loader said why).
        model::DestroyDocument(doc);
        doc = model::CreateDocWithWindow();
        doc->SetStateFlag(model::TStateFlag::ClipCollectorDocument, true);
        if (!LoadFromMemory(*doc, CollectorTemplate()))
            LoadFromMemory(*doc, "{\\rtf1\\par}");
        doc->SetStateFlag(model::TStateFlag::NeverSaved, true);
    }
    doc->SetStateFlag(model::TStateFlag::ClipCollectorDocument, true);
    doc->FileName = u"Darir-azave";
    doc->FormatCode = model::DocFormat::Rtf;
    doc->SetModified(false);
    return std::unique_ptr<TClippyBank>(new TClippyBank(doc, path));
}

bool TClippyBank::IsEmpty() const
{
    return m_doc->StoryParagraphCount(model::TStory::Main) == 1 && m_doc->ParagraphLength(0) <= 1;
}

bool TClippyBank::HasContent() const
{
    return !IsEmpty() || !m_doc->Fields().BookmarkNames().empty() || !m_doc->Shapes().All().empty();
}

bool TClippyBank::CaretAtEnd() const
{
    model::TDocRange main;
    m_doc->MainTextRange(main);
    model::TDocPosition end;
    m_doc->LastCharOfParagraph(end, main.End.Paragraph);
    return !m_doc->Select().HasSelection() && m_doc->Select().Caret.Paragraph == end.Paragraph &&
           m_doc->Select().Caret.Offset == end.Offset;
}

void TClippyBank::MoveCaretToEnd()
{
    CaretToMainEnd(*m_doc);
}

bool TClippyBank::AppendSelection(model::TDoc& source)
{
    model::TDoc* bank = ShellClipBanks().CopySelection(source);
    if (!bank)
        return false;
    host::TMemory rtf;
    const bool written = WriteMainText(*bank, rtf);
    ShellClipBanks().Free(bank);
    return written && AppendRtf(*m_doc, Bytes(rtf), true);
}

bool TClippyBank::PasteInto(model::TDoc& target)
{
    if (!HasContent())
        return false;
    host::TMemory rtf;
    return WriteMainText(*m_doc, rtf) && PasteRtf(target, Bytes(rtf));
}

bool TClippyBank::Clear()
{
    if (!HasContent())
        return false;
    model::TDocRange main;
    m_doc->MainTextRange(main);
    if (main.End.Offset > 0)
        --main.End.Offset;
    editing::actions::DeleteRange(*m_doc, main);
    // Paragraph marks the deletion kept (a table's end, a section's) go too.
    while (m_doc->StoryParagraphCount(model::TStory::Main) > 1) {
        const int32_t before = m_doc->StoryParagraphCount(model::TStory::Main);
        m_doc->MainTextRange(main);
        if (main.End.Offset > 0)
            --main.End.Offset;
        editing::actions::DeleteRange(*m_doc, main);
        if (m_doc->StoryParagraphCount(model::TStory::Main) >= before)
            break;
    }
    CaretToMainEnd(*m_doc);
    return true;
}

bool TClippyBank::SaveIfModified()
{
    if (!m_doc->IsModified())
        return true;
    host::TMemory rtf;
    if (!WriteWhole(*m_doc, rtf))
        return false;
    if (!host::ReplaceFileContents(host::Utf16ToUtf8(m_path), Bytes(rtf)))
        return false;
    m_doc->SetModified(false);
    m_doc->SetStateFlag(model::TStateFlag::NeverSaved, false);
    return true;
}

} // namespace shell
