// The list gallery document and the shell's structured commands' tools.

#include "shell/documents/DocumentResources.h"

#include "dialogs/tools/ManualHyphenation.h"
#include "docwindow/dnd/DragDrop.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "graphics/Resources.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"

namespace shell {

/// Loads RTF bytes into a new windowless document; nullptr when they do not load.
static model::TDoc* LoadGalleryBytes(const void* bytes, size_t length)
{
    if (length == 0)
        return nullptr;
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, bytes, length);
    if (!model::Services().Files().LoadDocument(*doc, options)) {
        model::DestroyDocument(doc);
        return nullptr;
    }
    return doc;
}

model::TDoc* LoadListGalleryDocument()
{
    // A gallery the user changed is kept in the options as RTF; one that no
    // longer loads, or holds no list, gives way to the built-in gallery.
    const std::string& stored = platform::GeneralOptions().ListGallery;
    if (model::TDoc* doc = LoadGalleryBytes(stored.data(), stored.size())) {
        if (!doc->Lists().empty())
            return doc;
        model::DestroyDocument(doc);
    }
    const std::span<const uint8_t> builtin = graphics::FindResource("LSTGAL", "RTF");
    return LoadGalleryBytes(builtin.data(), builtin.size());
}

namespace {

/// Answers with the shell's own documents; the rest is still the null object's.
class TShellStructureTools final : public editing::TStructureTools {
public:
    editing::TEnvelopeSettings EnvelopeSettings() override { return Null().EnvelopeSettings(); }
    model::TDoc* LoadEnvelopeStyleDocument() override { return Null().LoadEnvelopeStyleDocument(); }
    int32_t ShowManualHyphenation(std::u16string_view word, int32_t language,
                                  const std::vector<int32_t>& points, int32_t proposed,
                                  int32_t charsBeforeLine) override
    {
        int32_t position = 0;
        if (!dialogs::AskManualHyphenation(word, language, points, position, proposed, charsBeforeLine))
            return editing::ManualHyphenation::Cancel;
        return position < 0 ? editing::ManualHyphenation::NoCut : position;
    }
    bool ChecksSpellingWhileTyping() override { return Null().ChecksSpellingWhileTyping(); }
    void SetChecksSpellingWhileTyping(bool on) override { Null().SetChecksSpellingWhileTyping(on); }
    /// Files pasted from the clipboard go in as files dropped on the document.
    bool InsertDroppedFiles(model::TDoc& doc, const std::vector<std::u16string>& files) override
    {
        return docwindow::InsertDroppedFiles(doc, files, 0);
    }
    void AddRecentDocument(std::u16string_view path) override { Null().AddRecentDocument(path); }
    void AddRecentPicture(std::u16string_view path) override { Null().AddRecentPicture(path); }
    model::TDoc* LoadListGalleryDocument() override { return shell::LoadListGalleryDocument(); }
    bool ShowListFormatDialog(model::TDoc& doc, model::TAutoList*& list, int32_t& level,
                              std::u16string_view title) override
    {
        return Null().ShowListFormatDialog(doc, list, level, title);
    }

private:
    static editing::TStructureTools& Null() { return editing::NullStructureTools(); }
};

} // namespace

editing::TStructureTools& ShellStructureTools()
{
    static auto* tools = new TShellStructureTools;
    return *tools;
}

} // namespace shell
