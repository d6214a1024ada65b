#pragma once

// What every writer of a save shares: the saving options, the output buffer
// with its flushes to the atomic file writer (or appends to a memory block),
// and the marks of the used-resources pre-pass.

#include "host/base/TResult.h"
#include "host/shell/AtomicFile.h"
#include "model/DocTypes.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {
class TMemory;
}
namespace model {
class TDoc;
class TField;
class TPar;
} // namespace model

namespace files {

class TEncryptionManager;

/// Where a save writes.
enum class TSaveTarget : uint8_t { File = 0, Memory = 1 };

/// Bits of TDocSavingOptions::Flags.
namespace SavingFlag {
enum : uint8_t {
    Copy = 0x01,            // the stored date-time and the saved state are kept
    Html = 0x02,            // HTML is written; the format code is ignored
    NoParAfterTable = 0x04, // a range ending in a cell: no paragraph end after the row
    OpenLastRow = 0x08,     // a range ending in a cell: the last row stays unclosed
    NoObjects = 0x10,       // fields as plain text, notes left out
    SelectedShapes = 0x20,  // only the selected shapes
    NoInfo = 0x40,          // no information group and no document settings
    AllLists = 0x80,        // every list of the document's list table, used or not
};
}

/// Why a document is written: the progress message says it.
enum class TSavePurpose : uint8_t { Save = 0, Backup = 1, RecoveryCopy = 2 };

/// What one save writes, where and how.
struct TDocSavingOptions {
    TSaveTarget Target = TSaveTarget::File;
    /// Plain text: 0 CR LF, 1 CR, 2 LF, 3 LF CR.
    uint8_t LineEndStyle = 0;
    uint8_t Flags = 0;
    TSavePurpose Purpose = TSavePurpose::Save;
    model::TDocPosition RangeStart;
    /// Excluded.
    model::TDocPosition RangeEnd;
    /// The format written.
    model::DocFormat Format = model::DocFormat::Rtf;
    /// Plain text: the encoding code (0 UTF-8 ... 11 code page 1257).
    int32_t CodePage = 0;
    /// Receives the bytes of a memory save; the caller owns it.
    host::TMemory* Memory = nullptr;
    /// The name progress and error messages show.
    std::u16string FileName;
    /// RTF for readers without native pictures: every picture goes as a Windows metafile
    /// (`\wmetafile8`). The encrypted format and recovery copies always keep native pictures.
    bool MetafilePictures = false;
};

/// A file save writes at most this much into a memory block's reservation.
constexpr size_t MaxMemoryReservation = 64u << 20;

/// The state of one save: its options, the output layer and what the pre-pass
/// found. Writers write through it and never throw: after a write error the
/// user cancelled, every later write does nothing and the writer answers 2.
class TSaveContext {
public:
    TSaveContext(model::TDoc& doc, const TDocSavingOptions& options);
    ~TSaveContext();
    TSaveContext(const TSaveContext&) = delete;
    TSaveContext& operator=(const TSaveContext&) = delete;

    model::TDoc& Doc() const { return m_doc; }
    const TDocSavingOptions& Options() const { return m_options; }
    bool ToMemory() const { return m_options.Target == TSaveTarget::Memory; }

    /// Opens the temporary file beside `path` (file targets); false after the
    /// user gave up on the creation message.
    bool BeginFile(const std::string& path);
    /// The output is complete: flushes the buffer and puts the file in place.
    /// False when the user cancelled a write error.
    bool CommitFile();
    /// Drops the temporary file; the target stays as it was.
    void AbandonFile();

    // Output primitives. Each clears the pending-delimiter flag.
    void WriteBytes(const void* bytes, size_t count);
    void WriteByte(uint8_t byte);
    void WriteWord(uint16_t word);
    void WriteString(std::string_view text) { WriteBytes(text.data(), text.size()); }
    /// Writes the waiting bytes to the file, with the retry message on failure.
    void Flush();
    /// Bytes this save has written so far, waiting ones included.
    uint64_t Position() const;
    /// Rewrites bytes this save wrote earlier (a header whose fields are known
    /// once what follows it is written); false when the range lies outside them,
    /// the output is enciphered or the write fails. Not for aborted saves.
    bool PatchAt(uint64_t offset, const void* bytes, size_t count);
    /// Moves the progress bar every 256 paragraphs written (file targets only).
    void ParagraphWritten();

    /// The user cancelled a write error: the writers stop and fail.
    bool Aborted() const { return m_aborted; }
    void Abort() { m_aborted = true; }
    /// What a writer answers once it has written everything: done, or failed when the save was
    /// abandoned on the way.
    host::TStatus Outcome() const;

    /// The buffer's size, bytes (it only grows).
    size_t BufferCapacity() const { return m_buffer.size(); }
    uint64_t FlushedBytes() const { return m_flushed; }

    /// Enciphers the payload of an encrypted save at each flush; the first
    /// `clearBytes` bytes of the output (the header) stay as they are.
    void SetCipher(TEncryptionManager* cipher, size_t clearBytes);

    /// Set by every writer's control word, cleared by every other byte.
    bool PendingDelimiter = false;
    /// The colours the range uses, entry 0 automatic (RTF colour numbers).
    std::vector<int32_t> Colors;
    /// The range holds footnotes, endnotes.
    bool Footnotes = false;
    bool Endnotes = false;
    int32_t ParagraphsWritten = 0;
    /// The progress is shown for this save.
    bool ShowsProgress = false;

    /// The colour number of a colour, 0 when it is not in the list.
    int32_t ColorNumber(int32_t color) const;
    /// Adds a colour once (not the unset value).
    void AddColor(int32_t color);

private:
    bool WriteWithRetry(const uint8_t* bytes, size_t count);

    model::TDoc& m_doc;
    TDocSavingOptions m_options;
    std::vector<uint8_t> m_buffer;
    size_t m_waiting = 0;
    uint64_t m_flushed = 0;
    /// Where this save's bytes start in a memory target.
    size_t m_memoryStart = 0;
    bool m_aborted = false;
    host::TAtomicFileWriter m_file;
    TEncryptionManager* m_cipher = nullptr;
    size_t m_clearBytes = 0;
};

/// Marks the fonts, colours and lists the saved range uses (formats below plain
/// text): fonts in `usedFonts` with a mask of charset indexes each, the colour
/// list of the context, and the used lists numbered from 1 in `usedLists`.
struct TUsedResources {
    /// Font handle value and its charset-index mask, in handle order.
    std::vector<std::pair<uint32_t, uint16_t>> Fonts;
    /// List handle values in list order; the RTF number of a list is its place + 1.
    std::vector<uint32_t> Lists;
};
void MarkUsedResources(TSaveContext& context, TUsedResources& out);

/// The drop cap whose open code stands among a paragraph's leading codes, nullptr when none.
model::TField* LeadingDropCap(const model::TPar& paragraph);

/// The font a file names for a font value: text without a font of its own is read
/// back in the registered "Times New Roman", and fonts of one name are one font.
uint32_t CanonicalFont(int32_t font);

/// The RTF charset index (0 symbol, 1 Central European, 2 Cyrillic, 3 Western,
/// 4 Greek, 5 Turkish, 6 Hebrew, 7 Arabic, 8 Baltic) of a character from 128 up:
/// the first code page that holds it, Western first; 0 when none does.
int CharSetIndexOfChar(char16_t c);
/// The code page and the font-table charset of an index.
uint16_t CodePageOfCharSetIndex(int index);
int32_t CharSetOfIndex(int index);
/// The byte of a character in the code page of a charset index; -1 when it has none.
int ByteInCharSetIndex(char16_t c, int index);

} // namespace files
