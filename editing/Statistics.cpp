// Statistics of a document or a selection, typing time and its records, and
// the predominant language.

#include "editing/Statistics.h"

#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Services.h"
#include "editing/LayoutView.h"
#include "host/base/Numeric.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/Collation.h"
#include "model/CharSets.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/NumberText.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

namespace editing {

using namespace model;

namespace {

/// Counts distinct consecutive entries: an entry equal to the last one added is not counted again.
template <typename T> struct TDistinctCount {
    int64_t Count = 0;
    bool HasLast = false;
    T Last{};
    // HasLast keeps a first entry equal to T{}, such as word {0, 0}, from being taken for a
    // repeat. Just the previous entry is compared, so equal entries must arrive together: 3, 3, 4
    // counts 2, but 3, 4, 3 counts 3.
    void Add(const T& value)
    {
        if (HasLast && Last == value)
            return;
        Last = value;
        HasLast = true;
        ++Count;
    }
};

// One counter serves a whole run, so a paragraph, line, word or sentence shared by two
// neighbouring selected ranges is counted once. Characters, images and, in quick mode, words go
// straight to Out; the distinct counts are copied there by ComputeStatistics at the end.
struct TCounter {
    TDoc& Doc;
    bool Quick;
    bool Full;
    TDocStatistics& Out;
    TDistinctCount<std::pair<int32_t, int32_t>> Words;
    TDistinctCount<std::pair<int32_t, int32_t>> Sentences;
    TDistinctCount<int32_t> Paragraphs;
    TDistinctCount<std::pair<int32_t, int32_t>> Lines;
    std::vector<int32_t> Tables;

    void CountParagraph(int32_t i, int32_t from, int32_t to);
};

} // namespace

// Adds the part of paragraph `i` from offset `from` up to, but not including, `to`; a `to` of 0
// means up to the paragraph's end. Row end markers and hidden cell paragraphs add nothing.
void TCounter::CountParagraph(int32_t i, int32_t from, int32_t to)
{
    if (Doc.IsRowEndMarker(i) || Doc.IsHiddenCellParagraph(i))
        return;
    TPar& par = *Doc.Paragraph(i);
    // Every word, sentence and character below reads the paragraph's text: it is made once, not
    // once a word.
    struct TPinnedText {
        explicit TPinnedText(const TPar& paragraph) { PinParagraphText(&paragraph); }
        ~TPinnedText() { UnpinParagraphText(); }
        TPinnedText(const TPinnedText&) = delete;
        TPinnedText& operator=(const TPinnedText&) = delete;
    } pinned(par);
    const int32_t length = par.Length();
    if (to == 0)
        to = length;
    to = std::min(to, length);
    if (Full) {
        Paragraphs.Add(i);
        if (par.GetLineCount() == 0)
            Lines.Add({i, 0});
        else {
            const int32_t first = par.LineIndexAt(from, -1, false);
            const int32_t last = par.LineIndexAt(to, 0, true);
            for (int32_t k = first; k <= last; ++k)
                Lines.Add({i, k});
        }
        if (Doc.IsInTable(i)) {
            TDocRange table;
            Doc.TableRange(i, table);
            if (std::find(Tables.begin(), Tables.end(), table.Start.Paragraph) == Tables.end())
                Tables.push_back(table.Start.Paragraph);
        }
    }

    // Words.
    TDocPosition scan;
    MakePosition(i, from, scan);
    TDocSpan word = Doc.GetWordAt(scan);
    auto addWord = [&](const TDocSpan& span) {
        if (Quick)
            ++Out.Words;
        else
            Words.Add({i, span.Position.Offset});
    };
    // The word at `from` may start before it and counts if it overlaps the range: a word at 4 of
    // length 5 with `from` 6 and `to` 8 passes, as 4 < 8 and 9 > 6. It is entered under its own
    // start, 4, so a following range inside the same word adds nothing. Quick mode skips the
    // overlap test.
    if (word.Length > 0) {
        if (Quick || (word.Position.Offset < to && word.Position.Offset + word.Length > from))
            addWord(word);
    } else
        word.Position = scan;
    // The paragraph's last character is not accepted as the start of a word, so the scan ends
    // before it even when `to` reaches the full length.
    auto stops = [&](const TDocPosition& p) {
        return p.Paragraph != i || p.Offset >= to || p.Offset >= length - 1;
    };
    for (;;) {
        TDocPosition next = Doc.NextWordStart(scan);
        if (stops(next))
            break;
        const int32_t wordEnd = word.Position.Offset + word.Length;
        // The next start may still lie inside the word just counted. The scan then jumps to that
        // word's end: with a word at 0 of length 12 and a next start of 5, it goes on from 12.
        if (word.Length > 0 && next.Offset <= wordEnd) {
            MakePosition(i, wordEnd, scan);
            next = Doc.NextWordStart(scan);
            if (stops(next))
                break;
        }
        if (ComparePositions(next, scan) <= 0)
            break;
        scan = next;
        word = Doc.GetWordAt(next);
        if (word.Length == 0)
            continue;
        addWord(word);
    }

    // Characters.
    {
        const TParText text(par);
        for (int32_t k = from; k < to; ++k) {
            const char16_t c = text[k];
            // Codes below 32 other than 11 and 12 are not characters here. Images are counted in
            // the other branch, so the inline shape code has to stay among those excluded codes to
            // be seen at all.
            if (c == 11 || c == 12 || c >= 32) {
                ++Out.CharactersWithSpaces;
                if (!SpaceChars().Contains(c))
                    ++Out.CharactersWithoutSpaces;
            } else if (c == PlainChar::InlineShape)
                ++Out.Images;
        }
    }

    // Sentences that hold at least one letter.
    if (Full && from < length - 1) {
        TDocPosition position;
        MakePosition(i, from, position);
        TDocRange previous{};
        bool havePrevious = false;
        for (int guard = 0; guard < length + 1; ++guard) {
            TDocRange sentence;
            Doc.GetSentenceAt(position, sentence);
            if (IsRangeEmpty(sentence))
                break;
            if (havePrevious && ComparePositions(sentence.Start, previous.Start) <= 0)
                break;
            if (sentence.Start.Offset >= to || sentence.End.Offset <= from)
                break;
            const std::u16string plain = Doc.GetRangeText(sentence, 0);
            // Punctuation alone makes no sentence: "..." adds nothing. The start offset is the
            // key, so two neighbouring ranges within one sentence count it once.
            if (std::any_of(plain.begin(), plain.end(), [](char16_t c) { return host::IsAlphaChar(c); }))
                Sentences.Add({i, sentence.Start.Offset});
            previous = sentence;
            havePrevious = true;
            position = Doc.NextWordStart(sentence.End);
            if (position.Paragraph != i)
                break;
        }
    }
}

TDocStatistics StatisticsOf(TDoc& doc, const TDocRange* range)
{
    // ComputeStatistics reads the document's selection, so the range is put there for the call and
    // the cloned ranges are assigned back afterwards. With a null `range` the emptied selection
    // makes it count the whole document.
    TFragmentPtr kept = CloneFragment(doc.Select().Ranges());
    // The range replaces the selection: an empty range left beside it would count a paragraph twice.
    if (range)
        doc.Select().Ranges().SetSingleRange(range->Start.Paragraph, range->Start.Offset,
                                             range->End.Paragraph, range->End.Offset);
    else
        doc.Select().Ranges().Reset();
    TDocStatistics statistics;
    ComputeStatistics(doc, false, statistics);
    doc.Select().Ranges().Assign(*kept);
    return statistics;
}

void ComputeStatistics(TDoc& doc, bool showProgress, TDocStatistics& out)
{
    // Quick mode gives words, characters and images alone, without asking for layout.
    // StatisticsWithoutStructure still gives pages, words, characters, images and notes, but
    // leaves sentences, paragraphs, lines and tables at 0.
    const bool quick = doc.GetStateFlag(TStateFlag::QuickWordCount);
    const bool full = !quick && !doc.GetStateFlag(TStateFlag::StatisticsWithoutStructure);
    if (!quick)
        model::Services().View().PaginateToEnd(doc);
    out = TDocStatistics{};
    TFragmentPtr ranges;
    if (doc.Select().HasSelection())
        ranges = CloneFragment(doc.Select().Ranges());
    else {
        TDocRange all;
        doc.DocumentRange(all);
        ranges = AcquireFragmentOfRange(all);
    }
    const int32_t firstParagraph = ranges->GetRange(0).Start.Paragraph;
    TMainWindowServices& mainWindow = Services().MainWindow();
    // The progress runs over paragraph distance, unselected paragraphs between ranges included:
    // from paragraph 10 to 14 it is 5, matching SetProgress(p - firstParagraph) below.
    if (showProgress)
        mainWindow.BeginProgress(u"Création des statistiques...",
                                 ranges->LastRange().End.Paragraph - firstParagraph + 1);
    // A position's paragraph is replaced by the one VisibleCellParagraph gives before layout or
    // page is asked for; the counting itself keeps the real positions.
    auto visible = [&doc](TDocPosition position) {
        position.Paragraph = doc.VisibleCellParagraph(position.Paragraph);
        return position;
    };
    if (!quick)
        EnsureLayoutAtPosition(doc, visible(ranges->LastRange().End));
    TCounter counter{doc, quick, full, out, {}, {}, {}, {}, {}};
    TDistinctCount<int32_t> pages;
    for (int32_t r = 0; r < ranges->GetCount(); ++r) {
        const TDocRange& range = ranges->GetRange(r);
        if (!quick) {
            EnsureLayoutAtPosition(doc, visible(range.Start));
            EnsureLayoutAtPosition(doc, visible(range.End));
            const int32_t first = PageOfPosition(doc, visible(range.Start));
            const int32_t last = PageOfPosition(doc, visible(range.End));
            // A negative first page enters nothing. Neighbouring ranges that share a page count it
            // once, as long as the ranges come in document order.
            for (int32_t page = first; page >= 0 && page <= last; ++page)
                pages.Add(page);
        }
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p) {
            // A range that ends at offset 0 of a later paragraph leaves that paragraph out.
            if (p == range.End.Paragraph && range.End.Offset == 0 && p > range.Start.Paragraph)
                break;
            if (showProgress)
                mainWindow.SetProgress(p - firstParagraph);
            const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
            const int32_t to = p == range.End.Paragraph ? range.End.Offset : 0;
            counter.CountParagraph(p, from, to);
        }
    }
    // In quick mode Out.Words was already counted directly, and copying the empty distinct count
    // would set it back to 0.
    if (!quick) {
        out.Pages = int32_t(pages.Count);
        out.Words = counter.Words.Count;
        out.Sentences = counter.Sentences.Count;
        out.Paragraphs = counter.Paragraphs.Count;
        out.Lines = counter.Lines.Count;
        std::vector<TField*> marks;
        CollectFieldsInFragment(doc, *ranges, marks, 255, ObjectKind::NoteReference);
        for (const TField* mark : marks) {
            // A mark's partner, when there is one, holds the deciding kind; 0 is a footnote and
            // other values count as endnotes.
            const uint8_t kind = mark->Partner ? mark->Partner->NoteKind : mark->NoteKind;
            (kind == 0 ? out.Footnotes : out.Endnotes) += 1;
        }
        out.Tables = int32_t(counter.Tables.size());
        out.FileSize = int64_t(doc.Settings.FileSize);
        out.FileFormat = doc.FormatCode;
    }
    if (showProgress)
        mainWindow.EndProgress(true);
}

static std::u16string Thousands(int64_t n)
{
    return FormatThousands(n);
}

static std::u16string Number(int64_t n)
{
    return host::Utf8ToUtf16(std::to_string(n));
}

std::u16string FileFormatDisplayName(DocFormat format)
{
    // Indexed by the DocFormat value, so the order of the names must follow the enum; a format
    // that IsFileFormat rejects gives an empty name.
    static const char16_t* const formats[FileFormatCount] = {
        u"Document RTF",     u"Document MS Word DOC", u"Document MS Word DOCX",
        u"OpenDocument ODF", u"Document COD crypté",  u"Document MS Write",
        u"Texte pur"};
    return IsFileFormat(format) ? formats[int32_t(format)] : u"";
}

int64_t StatisticsFileSize(TDoc& doc, const TDocStatistics& s)
{
    int64_t bytes = s.FileSize;
    // The size recorded at the last load or save stands for a file the document holds open; another
    // is measured where it lies (the clip collector's own file among them).
    if (doc.FileHandle < 0 && !doc.FileName.empty()) {
        std::error_code error;
        const uintmax_t measured = std::filesystem::file_size(host::Utf16ToUtf8(doc.FileName), error);
        if (!error)
            bytes = int64_t(measured);
    }
    // A negative size is returned without its sign, -5120 as 5120.
    return bytes < 0 ? -bytes : bytes;
}

bool IsNeverSaved(const TDoc& doc)
{
    return doc.GetStateFlag(TStateFlag::NeverSaved) || doc.GetStateFlag(TStateFlag::NoSavedFile);
}

// FileFormat stays that of the left side. Pages are simply added, so a page covered by both
// operands counts twice in the sum.
TDocStatistics& TDocStatistics::operator+=(const TDocStatistics& more)
{
    Pages += more.Pages;
    Words += more.Words;
    Sentences += more.Sentences;
    CharactersWithoutSpaces += more.CharactersWithoutSpaces;
    CharactersWithSpaces += more.CharactersWithSpaces;
    Paragraphs += more.Paragraphs;
    Lines += more.Lines;
    Footnotes += more.Footnotes;
    Endnotes += more.Endnotes;
    Images += more.Images;
    Tables += more.Tables;
    FileSize += more.FileSize;
    return *this;
}

// Ends its lines with \r. Size and format come in as finished text, so a caller can put words in
// place of a number, as StatisticsText does for an unsaved document.
std::u16string StatisticsLines(const TDocStatistics& s, bool withPages, std::u16string_view sizeText,
                               std::u16string_view formatName)
{
    std::u16string text;
    if (withPages)
        text += u"Pages : " + Thousands(s.Pages) + u"\r";
    text += u"Mots : " + Thousands(s.Words) + u"\rPhrases : " + Thousands(s.Sentences) +
            u"\rCar. (espaces non comprises) : " + Thousands(s.CharactersWithoutSpaces) +
            u"\rCar. (espaces comprises) : " + Thousands(s.CharactersWithSpaces) + u"\rParagraphes : " +
            Thousands(s.Paragraphs) + u"\rLignes : " + Thousands(s.Lines) + u"\rNotes de bas de page : " +
            Number(s.Footnotes) + u"\rNotes de fin : " + Number(s.Endnotes) + u"\rTableaux : " +
            Number(s.Tables) + u"\rImages : " + Number(s.Images) + u"\r\r\rTaille du fichier : ";
    text += sizeText;
    text += u"\rFormat du fichier : ";
    text += formatName;
    return text;
}

std::u16string StatisticsText(TDoc& doc, const TDocStatistics& s)
{
    const std::u16string size = IsNeverSaved(doc) ? std::u16string(u"(document non enregistré)")
                                                  : Thousands(StatisticsFileSize(doc, s)) + u" octets";
    std::u16string text = StatisticsLines(s, doc.View().GetViewMode() == TViewMode::PageLayout, size,
                                          FileFormatDisplayName(s.FileFormat));
    // The fragment count is read from the selection now, so the text fits `s` when the selection
    // has not changed since the counting.
    if (doc.Select().HasSelection())
        text = u"Fragments sélectionnés : " + Number(doc.Select().Ranges().GetCount()) + u"\r" + text;
    return text;
}

void ShowStatistics(TDoc& doc)
{
    TDocStatistics statistics;
    ComputeStatistics(doc, true, statistics);
    const std::u16string caption = doc.Select().HasSelection()  ? u"Statistiques sur la sélection"
                                   : IsEditingHeaderFooter(doc) ? u"Statistiques sur l'en-tête/pied de page"
                                                                : u"Statistiques sur le document";
    Services().Sounds().PlaySoundEvent(TSoundId::ShowStatistics);
    Services().Messages().ShowMessage(caption, StatisticsText(doc, statistics));
}

bool IsTrackingMouse(const TDoc& doc)
{
    const TWindowFacts& window = Services().Window();
    return (window.MouseStateBits(doc) & 0x0F0506A1u) != 0 || window.IsRulerDragged(doc);
}

// The mask is that of IsTrackingMouse less bit 0x20; apart from that bit the two must be kept in
// step.
bool IsTrackingMouseExceptSelection(const TDoc& doc)
{
    const TWindowFacts& window = Services().Window();
    return (window.MouseStateBits(doc) & 0x0F050681u) != 0 || window.IsRulerDragged(doc);
}

// ---- typing time

void AccountTypingTime(TDoc& doc, int64_t now)
{
    // A gap of up to 30 seconds since the last activity counts in full; a first activity, a longer
    // gap or a clock gone backwards counts as a flat second. So 4200 ms add 4200, and 45000 ms add
    // 1000.
    if (doc.LastActivityTick != 0 && now - doc.LastActivityTick <= 30000 && now >= doc.LastActivityTick)
        doc.TypingTimeMs += double(now - doc.LastActivityTick);
    else
        doc.TypingTimeMs += 1000;
    doc.LastActivityTick = now;
}

void AccountTypingTime(TDoc& doc)
{
    // 0 means no activity yet: the clock's first millisecond counts as 1.
    AccountTypingTime(doc, std::max<int64_t>(1, int64_t(host::TickCount64())));
}

namespace {
// Names that differ in case alone compare as equal, so they share one record.
struct TCaseless {
    bool operator()(const std::u16string& a, const std::u16string& b) const
    {
        return host::CompareLocaleText(a, b, host::TCaseRule::Ignore) < 0;
    }
};
std::map<std::u16string, TTypingTimeRecord, TCaseless>& Records()
{
    // Allocated once and not freed, so the map can still be used while static objects are being
    // destroyed at exit.
    static auto* records = new std::map<std::u16string, TTypingTimeRecord, TCaseless>;
    return *records;
}
} // namespace

int32_t TodayDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Days since 1970-01-01 of the local date (the civil calendar's day count).
    int y = local.tm_year + 1900;
    const int m = local.tm_mon + 1;
    const int d = local.tm_mday;
    // January and February count as the last months of the previous year, which puts the leap day
    // at the end. For 2024-03-01: era 5, yoe 24, doy 0, doe 24 * 365 + 6 = 8766, and 5 * 146097 +
    // 8766 - 719468 = 19783.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Days since 1 March: the five months from March to July hold 153 days, so 1 April gives (153
    // + 2) / 5 = 31.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void StoreTypingTime(TDoc& doc, int32_t today)
{
    TTypingTimeRecord& record = Records()[doc.FileName];
    record.Seconds = int32_t(host::Round(doc.TypingTimeMs / 1000.0));
    record.Characters = doc.TypedCharacters;
    record.Day = today;
}

void StoreTypingTime(TDoc& doc)
{
    StoreTypingTime(doc, TodayDay());
}

// The pointer goes to the stored record itself: it shows later changes and is valid until pruning
// or clearing erases the record.
const TTypingTimeRecord* FindTypingTimeRecord(std::u16string_view fileName)
{
    const auto it = Records().find(std::u16string(fileName));
    return it == Records().end() ? nullptr : &it->second;
}

void PruneTypingTimeRecords(int32_t today, const std::function<bool(std::u16string_view)>& fileExists)
{
    for (auto it = Records().begin(); it != Records().end();) {
        const bool exists = it->first == u"Darir-azave" || fileExists(it->first);
        // A record 180 days old is kept and one of 181 days goes. The one fixed name is spared the
        // file check, not the age limit. Erasing returns the next iterator, so the loop header has
        // no step.
        if (!exists || today - it->second.Day >= 181)
            it = Records().erase(it);
        else
            ++it;
    }
}

void ClearTypingTimeRecords()
{
    Records().clear();
}

model::TLanguageId PredominantLanguage(TDoc& doc)
{
    TStateFlagScope plain(doc, TStateFlag::NoFieldEdgeRule);
    std::vector<std::pair<model::TLanguageId, int32_t>> votes;
    const int32_t last = std::max(0, doc.LastParagraphOfStory(TStory::Endnotes));
    for (int32_t p = last; p >= 0; --p) {
        // A paragraph has one vote, whatever its length, through the language at its start.
        const model::TLanguageId language = doc.LanguageAt(p, 0);
        auto it = std::find_if(votes.begin(), votes.end(),
                               [language](const auto& v) { return v.first == language; });
        if (it == votes.end())
            votes.emplace_back(language, 1);
        else
            ++it->second;
    }
    if (votes.empty())
        return {};
    // Searching from the back with a strict comparison gives a tie to the language entered last.
    // Paragraphs were visited from the end, so for languages A, B, B, A the votes are A 2, B 2 and
    // B wins.
    auto best = votes.rbegin();
    for (auto it = votes.rbegin(); it != votes.rend(); ++it)
        if (it->second > best->second)
            best = it;
    return best->first;
}

} // namespace editing
