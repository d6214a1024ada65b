// The list gallery document and the shell's structured commands' tools.

#include "shell/documents/DocumentResources.h"

#include "dialogs/format/ListFormat.h"
#include "dialogs/format/ListGallery.h"
#include "dialogs/tools/Envelopes.h"
#include "dialogs/tools/ManualHyphenation.h"
#include "docwindow/dnd/DragDrop.h"
#include "editing/Services.h"
#include "editing/StructureServices.h"
#include "model/TDoc.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"

namespace shell {

model::TDoc* LoadListGalleryDocument()
{
    return &dialogs::ListGallery().Load();
}

namespace {

/// Answers with the shell's own documents; the rest is still the null object's.
class TShellStructureTools final : public editing::TStructureTools {
public:
    editing::TEnvelopeSettings EnvelopeSettings() override { return dialogs::EnvelopeSettingsFromOptions(); }
    model::TDoc* LoadEnvelopeStyleDocument() override { return dialogs::LoadEnvelopeStyleDocument(); }
    int32_t ShowManualHyphenation(std::u16string_view word, model::TLanguageId language,
                                  const std::vector<int32_t>& points, int32_t proposed,
                                  int32_t charsBeforeLine) override
    {
        int32_t position = 0;
        if (!dialogs::AskManualHyphenation(word, language, points, position, proposed, charsBeforeLine))
            return editing::ManualHyphenation::Cancel;
        return position < 0 ? editing::ManualHyphenation::NoCut : position;
    }
    /// The option "check spelling as you type" (the manual hyphenation turns it off while it asks).
    bool ChecksSpellingWhileTyping() override
    {
        return (platform::GeneralOptions().SCFlags & platform::SpellFlags::AsYouType) != 0;
    }
    void SetChecksSpellingWhileTyping(bool on) override
    {
        int32_t& flags = platform::GeneralOptions().SCFlags;
        flags = on ? flags | int32_t(platform::SpellFlags::AsYouType)
                   : flags & ~int32_t(platform::SpellFlags::AsYouType);
    }
    /// Files pasted from the clipboard go in as files dropped on the document.
    bool InsertDroppedFiles(model::TDoc& doc, const std::vector<std::u16string>& files) override
    {
        return docwindow::InsertDroppedFiles(doc, files, 0);
    }
    void AddRecentDocument(std::u16string_view path) override { Null().AddRecentDocument(path); }
    void AddRecentPicture(std::u16string_view path) override { Null().AddRecentPicture(path); }
    model::TDoc* LoadListGalleryDocument() override { return shell::LoadListGalleryDocument(); }
    /// The bullets and numbering dialog with the gallery and its "no list" item.
    bool ShowListFormatDialog(model::TDoc& doc, model::TAutoList*& list, int32_t& level,
                              std::u16string_view title) override
    {
        dialogs::TListChoice choice{list, false};
        const dialogs::TListPreviewOptions options;
        if (!dialogs::ShowListFormatDialog(choice, level, doc, title, nullptr, options,
                                           dialogs::ListDialogFlag::Gallery |
                                               dialogs::ListDialogFlag::NoListItem))
            return false;
        list = choice.List;
        return true;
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
