#pragma once

// What the structured editing commands (paste, envelopes, hyphenation) ask
// of the layers above editing: the clipboard manager, the envelope settings
// and their style document, the manual hyphenation dialog, dropped files and
// the recent lists. Installed in the editing registry (editing/Services.h);
// each has a null object.

#include "model/Forward.h"
#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {
struct TClipboardItem;
}

namespace editing {

/// Clipboard formats by the numbers the paste engine uses. The program's own
/// and the registered ones get numbers of their own above 0xC000.
namespace ClipFormat {
enum : int32_t {
    None = 0,
    Bitmap = 2,       // image/png
    MetafilePict = 3, // never offered on Linux
    Dib = 8,          // image/bmp, without its file header
    UnicodeText = 13, // text/plain;charset=utf-8, as UTF-16
    EnhMetafile = 14, // never offered on Linux
    Files = 15,       // text/uri-list of file: addresses, one path a line (UTF-16)
    RichText = 0xC001,
    Html = 0xC002,                // given to the loader with the offset header
    FileGroupDescriptor = 0xC003, // one dragged web address
    FileContents = 0xC004,        // "URL=" line of that address
    ColumnBlock = 0xC005,
    TableSelectionType = 0xC006, // one byte
    NonWholeWords = 0xC007,
};
}

/// A clip of the clip collector being pasted in place of the clipboard: its
/// format and the file holding its data (UTF-16 for Unicode text, 8-bit text
/// ending at its first zero for the textual formats, the bytes of a picture).
struct TCollectedClip {
    int32_t Format = 0;
    std::u16string File;
};

/// The clipboard (or a pending drop) as read once when a paste begins: its
/// formats in the order it offers them and the data of each. Nothing waits:
/// what cannot be read at once is not there.
class TClipboardManager {
public:
    virtual ~TClipboardManager();
    /// Takes what the clipboard holds now; false when it cannot be read.
    virtual bool Open() = 0;
    /// Forgets what Open took.
    virtual void Close() = 0;
    virtual std::vector<int32_t> Formats() const = 0;
    /// The bytes of a listed format; false when it is not listed.
    virtual bool GetData(int32_t format, std::string& out) const = 0;
    /// A drag-and-drop data object is pending (its "FileGroupDescriptor" counts as text).
    virtual bool HasPendingDataObject() const = 0;
    /// Puts a text on the clipboard as its only content.
    virtual void SetText(std::u16string_view text) = 0;
    /// The collected clip a paste takes in place of the clipboard's content;
    /// nullptr when the clipboard itself is pasted.
    virtual const TCollectedClip* PastingClip() const { return m_pastingClip; }
    /// Set by the clip collector for the time it pastes one of its clips.
    void SetPastingClip(const TCollectedClip* clip) { m_pastingClip = clip; }

private:
    const TCollectedClip* m_pastingClip = nullptr;
};

/// The system clipboard's MIME types as the formats above, in its order:
/// text/plain;charset=utf-8 (as UTF-16), text/rtf, text/html (with the offset
/// header of clipboard HTML), image/png, image/bmp (as a DIB), text/uri-list of
/// file: addresses (as paths), one other address of text/uri-list or
/// text/x-moz-url (as a dragged web link) and the private markers.
std::vector<std::pair<int32_t, std::string>>
MapClipboardItems(const std::vector<host::TClipboardItem>& items);
/// The clipboard as one reading of its MIME items (`MapClipboardItems`): opening
/// and closing change nothing. The shell's manager over the system clipboard takes
/// a new reading at each Open; the shell looks at a reading before it keeps it.
class TClipboardSnapshot : public TClipboardManager {
public:
    TClipboardSnapshot() = default;
    explicit TClipboardSnapshot(const std::vector<host::TClipboardItem>& items) { Take(items); }
    void Take(const std::vector<host::TClipboardItem>& items);
    bool Open() override { return true; }
    void Close() override {}
    std::vector<int32_t> Formats() const override;
    bool GetData(int32_t format, std::string& out) const override;
    /// A dragged link counts as a pending drop's file group.
    bool HasPendingDataObject() const override;
    void SetText(std::u16string_view text) override;

protected:
    std::vector<std::pair<int32_t, std::string>> m_formats;
};

/// What the clipboard holds, by what a paste would take from it.
enum class TClipboardClass : uint8_t {
    Nothing = 0,
    Text = 1,
    RichText = 2,
    Html = 3,
    Picture = 4,
    Files = 5
};
TClipboardClass ClassifyClipboard(const TClipboardManager& clipboard);
/// The format a paste without a given format takes.
int32_t BestClipboardFormat(const TClipboardManager& clipboard);
/// Unicode text, or a drop's "FileGroupDescriptor"; -1 when none.
int32_t FirstTextFormat(const TClipboardManager& clipboard);
bool HasClipFormat(const TClipboardManager& clipboard, int32_t format);
/// The data of a format, else of the first of Unicode text, rich text, HTML,
/// metafile and DIB that is listed; `format` becomes the one used.
bool GetClipDataWithFallback(const TClipboardManager& clipboard, int32_t& format, std::string& out);

/// The envelope settings of the options (twips; positions in ten-thousandths
/// of the envelope's width or height).
struct TEnvelopeSettings {
    int32_t Width = 13680;
    int32_t Height = 6236;
    int32_t AddressLeft = 4500;
    int32_t AddressTop = 5000;
    int32_t ReturnLeft = 300;
    int32_t ReturnTop = 600;
};

/// Outcomes of the manual hyphenation dialog besides a count of leading characters.
namespace ManualHyphenation {
enum : int32_t { NoCut = -1, Cancel = int32_t(0x80000000) };
}

/// The shell's, options' and dialogs' part in the structured commands.
class TStructureTools {
public:
    virtual ~TStructureTools();
    virtual TEnvelopeSettings EnvelopeSettings() = 0;
    /// A windowless document whose styles hold built-in styles 36 (envelope
    /// address) and 37 (envelope return); the caller frees it (nullptr: none).
    virtual model::TDoc* LoadEnvelopeStyleDocument() = 0;
    /// Asks where to cut a word: the count of its leading characters before
    /// the hyphen, ManualHyphenation::NoCut or ::Cancel (default Cancel).
    virtual int32_t ShowManualHyphenation(std::u16string_view word, model::TLanguageId language,
                                          const std::vector<int32_t>& points, int32_t proposed,
                                          int32_t charsBeforeLine) = 0;
    /// "Vérifier l'orthographe pendant la frappe".
    virtual bool ChecksSpellingWhileTyping() = 0;
    virtual void SetChecksSpellingWhileTyping(bool on) = 0;
    /// Inserts dropped files into the document (each a paste of a file);
    /// false when the files were left alone.
    virtual bool InsertDroppedFiles(model::TDoc& doc, const std::vector<std::u16string>& files) = 0;
    virtual void AddRecentDocument(std::u16string_view path) = 0;
    virtual void AddRecentPicture(std::u16string_view path) = 0;
    /// A windowless document holding the list gallery's list definitions (the
    /// gallery of the options, else the built-in one); its owner keeps it.
    /// nullptr when there is none.
    virtual model::TDoc* LoadListGalleryDocument();
    /// The list-format dialog under a title of its own: the list (nullptr
    /// for none) and the level, both in and out. A list it gives that is in
    /// no document's list is new and the caller takes it over. True on OK
    /// (default false).
    virtual bool ShowListFormatDialog(model::TDoc& doc, model::TAutoList*& list, int32_t& level,
                                      std::u16string_view title);
};

} // namespace editing
