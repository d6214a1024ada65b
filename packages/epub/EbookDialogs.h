#pragma once

// The e-book dialogs: the book's metadata, cover and options ("Enregistrer
// comme eBook"), its page margins and the fonts never embedded; the options as
// the option records keep them.

#include "packages/epub/EpubExport.h"

#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace graphics {
class TBitmap;
}
namespace model {
class TDoc;
class TShape;
} // namespace model

namespace packages {

/// The e-book options of the live option records.
TEbookOptions EbookOptionsFromRecords();
/// Stores the e-book options into the live option records.
void StoreEbookOptions(const TEbookOptions& options);

/// The key under which a document's metadata is remembered: its file path, or
/// the kept entry's name for the clip collector.
std::u16string EbookMetadataKey(const model::TDoc& doc);
/// The metadata the dialog starts with: the remembered block of the document;
/// else its defaults with the publisher and rights of the last book saved.
TSaveDocAsEbookOptions InitialEbookMetadata(const model::TDoc& doc);
/// Remembers the metadata of a saved book and makes its key the last one.
void RememberEbookMetadata(const std::u16string& key, const TSaveDocAsEbookOptions& metadata);

/// One entry of the cover box: none, a picture of the document, a picture file.
struct TCoverEntry {
    enum class TKind : uint8_t { None, Picture, File };
    TKind Kind = TKind::None;
    TAvailableCover Cover;
    /// The picture as the box shows it; null for "none" and when the picture cannot be read.
    std::shared_ptr<graphics::TBitmap> Thumbnail;
};

/// The thumbnail of a cover picture: scaled, keeping its proportions, so that its longer side is
/// the item height less 4, and centred on a square of the item height in the window colour. Null
/// when the picture cannot be read.
std::shared_ptr<graphics::TBitmap> MakeCoverThumbnail(model::TShape& shape, int32_t itemHeight);

class TEbookForm : public platform::TStdDlgForm {
public:
    explicit TEbookForm(platform::TComponent* owner);
    ~TEbookForm() override;
    const char* ClassName() const override { return "TEbookForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Fills the dialog for a document: its metadata, cover candidates and the options.
    void Init(model::TDoc& doc);
    /// Follows a change of a control (nothing before Init has filled the dialog).
    void ControlChange(platform::TComponent* sender);
    /// False, after telling the user and focusing the control, when a value is not valid.
    bool CheckValues();
    /// The ten edits in field order.
    TSaveDocAsEbookOptions GetOptions() const;
    /// Stores the cover chosen in the document as one undo step; false when the
    /// entry chosen is the one the document already has (nothing changed).
    bool ApplyCoverChoice();
    void DlgButtonClick(platform::TComponent* sender) override;

    const std::vector<TCoverEntry>& CoverEntries() const { return m_entries; }
    /// The entry the document's cover is now.
    int32_t ChosenEntry() const { return m_chosen; }
    /// Selects an entry of the cover box (the last item asks for a file).
    void SelectCover(int32_t entry);

    /// Asks a picture file; empty when cancelled.
    std::function<std::u16string()> AskPictureFile;
    /// Runs the page-margin dialog on the options; true on OK.
    std::function<bool(TEbookOptions& options)> EditMargins;
    /// Runs the embedding exceptions dialog on the "||" list; true on OK.
    std::function<bool(std::u16string& exceptions)> EditEmbedExceptions;
    /// Opens a previewed book in the system's reader; false when none starts.
    std::function<bool(const std::u16string& file)> OpenPreview;

private:
    template <typename T> T* Find(const char* name) const;
    void FillCoverComboBox();
    void PickCoverFile();
    void DrawCoverItem(int32_t index, const host::TRect& rect);
    void Preview();

    model::TDoc* m_doc = nullptr;
    std::vector<TCoverEntry> m_entries;
    int32_t m_chosen = 0;
    int32_t m_itemHeight = 62;
    bool m_filled = false;
};

class TEbookPgMargForm : public platform::TStdDlgForm {
public:
    explicit TEbookPgMargForm(platform::TComponent* owner);
    const char* ClassName() const override { return "TEbookPgMargForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Shows the unit and the four margins of the options.
    void Init(const TEbookOptions& options);
    /// The unit and margins typed ("," stored as ".").
    void Store(TEbookOptions& options) const;
    /// Keeps the dialog open unless every margin is a number of at least 0.
    void DlgButtonClick(platform::TComponent* sender) override;
    bool CheckMargins();

private:
    template <typename T> T* Find(const char* name) const;
};

class TEbookEmbedForm : public platform::TStdDlgForm {
public:
    explicit TEbookEmbedForm(platform::TComponent* owner);
    const char* ClassName() const override { return "TEbookEmbedForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Lists the families and the saved exceptions (sorted) and checks the exceptions.
    void Init(const std::vector<std::u16string>& families, std::u16string_view exceptions);
    /// The checked names joined by "||".
    std::u16string Exceptions() const;

private:
    template <typename T> T* Find(const char* name) const;
};

/// Runs the page-margin dialog on the options; true on OK.
bool EditEbookPageMargins(TEbookOptions& options);
/// Runs the embedding exceptions dialog; true on OK.
bool EditEbookEmbedExceptions(std::u16string& exceptions);

} // namespace packages
