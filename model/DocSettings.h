#pragma once

#include "model/TCharFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace model {

/// Word counts a document file records.
struct TRecordedStatistics {
    int32_t Characters = 0;
    int32_t CharactersWithSpaces = 0;
    int32_t Words = 0;
    int32_t Pages = 0;
};

/// A writing target: the value, what it counts from, and its kind.
struct TWritingTarget {
    int32_t Value = 0;
    int32_t CountedFrom = 0;
    int32_t Kind = 0;
};

/// Bits of TDocSettings::NoteSeparators.
namespace NoteSeparator {
enum : uint8_t { Footnotes = 1, Endnotes = 2 };
}

/// Settings a document keeps with its text and its files carry: what readers
/// set and writers write besides the content.
/// The formats of the marks of footnotes and endnotes, as a change of note
/// settings carries them; an all-zero format leaves that kind's marks alone.
struct TNoteMarkFormats {
    TCharFormat Footnote{};
    TCharFormat Endnote{};
};

struct TDocSettings {
    /// The language given to all newly typed text; 0 none.
    int32_t TypingLanguage = 0;
    /// Widow control of new paragraphs.
    uint8_t DefaultWidowControl = 0;
    int32_t Version = 0;
    TRecordedStatistics Statistics;
    TWritingTarget WritingTarget;
    /// The kind of table selection copied content came from; 255 none.
    int32_t TableSelectionType = 255;
    bool SelectedShapesOnly = false;
    bool HasTables = false;
    bool HasFoldedHeadings = false;
    uint8_t NoteSeparators = NoteSeparator::Footnotes | NoteSeparator::Endnotes;
    /// The formats of footnote and endnote reference marks; unset when none.
    TCharFormat FootnoteReferenceFormat{};
    TCharFormat EndnoteReferenceFormat{};
    /// Where the caret was when the file was written (main-text paragraph, offset).
    int32_t StoredCaretParagraph = 0;
    int32_t StoredCaretOffset = 0;
    /// The file's size when it was loaded or saved last, bytes; 0 unknown.
    uint64_t FileSize = 0;
    /// The date-time stored with the document (days since 30 December 1899); 0 none.
    double StoredDateTime = 0;
    /// The format of the document a recovery copy was made from; 0x80000000 unknown.
    int32_t RecoveredFormat = int32_t(0x80000000);
    /// Before content is read for a paste or an insertion: the bookmark names
    /// of the document it goes into, which pasted bookmarks must not take.
    std::vector<std::u16string> TargetBookmarkNames;
};

} // namespace model
