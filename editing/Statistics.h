#pragma once

// Counting words, sentences, characters, paragraphs, lines, notes, tables and
// pictures; typing time; the predominant language of a document.

#include "model/DocTypes.h"
#include "model/LanguageId.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace model {
class TDoc;
struct TDocRange;
} // namespace model

namespace editing {

/// The statistics of the selection or of the document.
struct TDocStatistics {
    int32_t Pages = 0;
    int64_t Words = 0;
    int64_t Sentences = 0;
    int64_t CharactersWithoutSpaces = 0;
    int64_t CharactersWithSpaces = 0;
    int64_t Paragraphs = 0;
    int64_t Lines = 0;
    int32_t Footnotes = 0;
    int32_t Endnotes = 0;
    int64_t Images = 0;
    int32_t Tables = 0;
    int64_t FileSize = 0;
    model::DocFormat FileFormat = model::DocFormat::Rtf;

    /// Adds up the counts and the file sizes of two documents or ranges; the format stays this one's.
    TDocStatistics& operator+=(const TDocStatistics& more);
};

/// Counts over the selection, else the main text and both note stories. State
/// flag 124 leaves out paragraphs, lines, tables and sentences; flag 125 counts
/// only words (directly), characters and pictures, without pagination.
void ComputeStatistics(model::TDoc& doc, bool showProgress, TDocStatistics& out);
/// The same counts over `range`, or over the main text and both note stories when it is null,
/// whatever is selected; the selection is left as it was.
TDocStatistics StatisticsOf(model::TDoc& doc, const model::TDocRange* range);
/// The statistics command: the counts and the file's facts in a message box.
void ShowStatistics(model::TDoc& doc);
/// The message ShowStatistics shows (without its caption).
std::u16string StatisticsText(model::TDoc& doc, const TDocStatistics& statistics);
/// The lines of a statistics box: the pages when `withPages`, the counts, then "Taille du fichier :"
/// followed by `sizeText` and "Format du fichier :" followed by `formatName`.
std::u16string StatisticsLines(const TDocStatistics& statistics, bool withPages, std::u16string_view sizeText,
                               std::u16string_view formatName);
/// The name the statistics give a file format ("Document RTF"); empty for no format.
std::u16string FileFormatDisplayName(model::DocFormat format);
/// The size of the document's file in bytes: the size its statistics recorded for a file it holds
/// open, else the size of the file at its path (the recorded one when there is none).
int64_t StatisticsFileSize(model::TDoc& doc, const TDocStatistics& statistics);
/// The document has no file of its own yet (new, or never saved).
bool IsNeverSaved(const model::TDoc& doc);

/// The window's mouse is in a mode a command must cancel first.
bool IsTrackingMouse(const model::TDoc& doc);
bool IsTrackingMouseExceptSelection(const model::TDoc& doc);

/// An activity at `now` (milliseconds of the tick clock): the gap since the
/// last one counts up to 30 s; a longer gap, or the first activity, counts 1 s.
void AccountTypingTime(model::TDoc& doc, int64_t now);
void AccountTypingTime(model::TDoc& doc);

/// A file's stored typing time: whole seconds, typed characters and the day
/// (days since 1970-01-01) it was stored.
struct TTypingTimeRecord {
    int32_t Seconds = 0;
    int32_t Characters = 0;
    int32_t Day = 0;
};
/// Records the document's typing time under its file name, dated `today`.
void StoreTypingTime(model::TDoc& doc, int32_t today);
void StoreTypingTime(model::TDoc& doc);
/// The record of a file name (case ignored); nullptr when none.
const TTypingTimeRecord* FindTypingTimeRecord(std::u16string_view fileName);
/// Drops the records of files that are gone (the clip collector's stays) or
/// that were stored 181 days or more before `today`.
void PruneTypingTimeRecords(int32_t today, const std::function<bool(std::u16string_view)>& fileExists);
void ClearTypingTimeRecords();
/// Today as days since 1970-01-01, local time.
int32_t TodayDay();

/// The language in effect at the start of most paragraphs; on a tie the one
/// whose last paragraph lies earliest in the document.
model::TLanguageId PredominantLanguage(model::TDoc& doc);

} // namespace editing
