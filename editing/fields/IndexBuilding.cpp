// Indexes: the document's index-entry fields sorted in the index's language,
// grouped by entry, each group with its pages (from the positions layout
// gives the fields) in the numbering of each page's section, written as one
// run of "Index 1" to "Index 9" paragraphs inside an INDEX field.

#include "editing/fields/TocIndex.h"

#include "editing/EditingServices.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Formatting.h"
#include "editing/InsDel.h"
#include "editing/Insertion.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/fields/TocIndexInternal.h"
#include "editing/Undo.h"
#include "editing/LayoutView.h"
#include "host/base/Utf.h"
#include "host/locale/CaseMap.h"
#include "host/locale/Collation.h"
#include "model/ContentStream.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "model/TabStops.h"

#include <algorithm>
#include <string>
#include <vector>

namespace editing {

using model::TCharFormat;
using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using model::TField;
using model::TParFormat;

namespace {
// Serves both to find an index already around the insertion point and to create the new field, so
// a rebuilt index is recognised by the same code it was written with.
constexpr uint8_t IndexFieldCode = 8;
constexpr int32_t IndexStyleBase = 9; // "Index n" has built-in id n + 9
constexpr int32_t IndexHeadingStyle = 33;
// These two are compared with the result of PrimaryLanguage, not with a full language id, so
// regional variants of a language share its wording and punctuation.
constexpr uint32_t IndexEnglishLanguage = 9;
constexpr uint32_t IndexFrenchLanguage = 12;

// One XE field that passed the filters, with its cleaned entry text. The field is only pointed to,
// and is read again for its pages when the entries are grouped.
struct TIndexEntry {
    std::u16string Text;
    TField* Field;
};

// The pages one XE field contributes, as zero-based page indexes; First equals Last unless the
// field names a page-range bookmark. Position is that of the XE field itself, even for a range,
// and serves to order records with the same pages.
struct TIndexPageRecord {
    int32_t First;
    int32_t Last;
    TDocPosition Position;
    bool Bold;
    bool Italic;
};

/// An entry of the index as written: its text and what follows it.
struct TIndexLine {
    std::u16string Text;
    std::u16string Pages; // page text and cross-references, with markers
};
} // namespace

// Cuts an entry text at its colons: "Fruit:Apple" gives "Fruit" and "Apple". There is at least one
// level, since an empty text gives one empty level, and a colon at the end gives an empty last
// one. The views point into the caller's text, which must outlive them.
static std::vector<std::u16string_view> SplitIndexLevels(std::u16string_view text)
{
    std::vector<std::u16string_view> levels;
    size_t from = 0;
    for (;;) {
        const size_t colon = text.find(u':', from);
        levels.push_back(
            text.substr(from, colon == std::u16string_view::npos ? std::u16string_view::npos : colon - from));
        if (colon == std::u16string_view::npos)
            return levels;
        from = colon + 1;
    }
}

// Compares level by level instead of as whole strings, so a colon never takes part in the
// collation and sub-entries stay directly behind their main entry. When the common levels are
// equal, the shorter text comes first: "Fruit" before "Fruit:Apple". Sorting, grouping and the
// sharing of levels between lines all use this order, so they must keep agreeing on what is equal.
int CompareIndexEntryNames(std::u16string_view a, std::u16string_view b, model::TLanguageId language)
{
    const std::vector<std::u16string_view> left = SplitIndexLevels(a);
    const std::vector<std::u16string_view> right = SplitIndexLevels(b);
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i)
        if (const int c = host::CompareLanguageText(left[i], right[i], uint16_t(model::Raw(language)),
                                                    host::TCaseRule::Significant))
            return c;
    return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

/// The number of a page as its section counts it (from 1, or from the start
/// of the section whose numbering it continues).
static int32_t IndexPageNumber(TDoc& doc, int32_t pageIndex, model::TSection*& own)
{
    // The page's own section goes back to the caller for its number format, while the number
    // itself may be counted from an earlier section found by the loop below.
    own = doc.Sections().SectionOfPage(pageIndex);
    model::TSection* section = own;
    // A PageNumberStart of -1 means that the section continues the numbering before it, so the
    // walk goes back until a section sets a start or there is none left to go to.
    while (section && section->PageNumberStart == -1 && section->Number > 0 &&
           section->Number < doc.Sections().Count())
        section = doc.Sections().At(section->Number - 1);
    // With no start set anywhere on the way, pages simply count from 1 over the whole document:
    // index 6 is page 7.
    if (!section || section->PageNumberStart == -1)
        return pageIndex + 1;
    TDocPosition sectionStart;
    model::MakePosition(section->FirstParagraph, 0, sectionStart);
    const int32_t sectionPage = FieldLayoutFacts().PageOfPosition(doc, sectionStart);
    // Page index 6 in a section that begins on page index 4 and starts at 1 gives 6 + 1 - 4 = 3. A
    // negative page for the section's start counts as 0. The sum is done in 64 bits, because a
    // large start value could overflow 32 before the clamp.
    const int64_t n = int64_t(pageIndex) + section->PageNumberStart - std::max(0, sectionPage);
    return int32_t(std::clamp<int64_t>(n, INT32_MIN + 1, INT32_MAX));
}

// Turns a zero-based page index into its number text, wrapped in the markers that TIndexRunWriter
// understands. An italic and bold page 12 becomes tab, 0, tab, 2, "12", tab, 3, tab, 1; the page's
// digits cannot be mistaken for part of a marker, as a marker takes exactly one digit.
std::u16string IndexPageText(TDoc& doc, int32_t pageIndex, bool bold, bool italic)
{
    model::TSection* own = nullptr;
    const int32_t number = IndexPageNumber(doc, pageIndex, own);
    // A page without a section falls back to number format 0.
    std::u16string text = model::NumberToTextByKind(number, own ? own->PageNumberFormat : 0);
    if (italic)
        text = u"\t2" + text + u"\t3";
    if (bold)
        text = u"\t0" + text + u"\t1";
    return text;
}

/// The entry text of an XE field: tabs as spaces (only the builder's markers
/// switch formatting), "::" as ":", no colon at either end.
static std::u16string IndexEntryText(std::u16string_view given)
{
    std::u16string text;
    for (size_t i = 0; i < given.size(); ++i) {
        const char16_t c = given[i];
        // The pair is consumed as one unit, so three colons in a row become two: one for the pair
        // and one for the colon left over.
        if (c == u':' && i + 1 < given.size() && given[i + 1] == u':') {
            text.push_back(u':');
            ++i;
        } else
            text.push_back(c == u'\t' ? u' ' : c);
    }
    // Trimming makes sure that the first and last levels are not empty: ":Fruit:Apple:" becomes
    // "Fruit:Apple". A text of colons alone, or an empty one, comes back empty, and
    // CollectIndexEntries then drops the field.
    const size_t first = text.find_first_not_of(u':');
    if (first == std::u16string::npos)
        return {};
    const size_t last = text.find_last_not_of(u':');
    return text.substr(first, last - first + 1);
}

// Used for text taken from field instructions before it is mixed with markers: a tab that happened
// to stand before a digit would otherwise be read as a formatting switch.
static std::u16string IndexTextWithoutTabs(std::u16string text)
{
    std::replace(text.begin(), text.end(), u'\t', u' ');
    return text;
}

/// The page text and cross-references of a group of fields with one entry text.
static std::u16string IndexGroupPages(TDoc& doc, const std::vector<TField*>& fields,
                                      model::TLanguageId language)
{
    std::vector<TIndexPageRecord> records;
    std::vector<std::u16string> references;
    const uint32_t primary = model::PrimaryLanguage(language);
    for (TField* field : fields) {
        model::TXEOptions xe;
        model::ParseXeInstruction(field->Text, xe);
        const TDocPosition start = GetFieldStart(doc, *field);
        // A cross-reference replaces the page number: the field adds its reference text and no
        // page record, even if it also names a page range.
        if (!xe.CrossReference.empty()) {
            std::u16string reference = IndexTextWithoutTabs(xe.CrossReference);
            const std::u16string_view word = primary == IndexEnglishLanguage  ? u"See "
                                             : primary == IndexFrenchLanguage ? u"Voir "
                                                                              : u"";
            // Only the word itself turns italic, not the space after it: "See Pears" becomes "See"
            // between the italic markers, followed by " Pears". A reference that does not begin
            // with exactly this word stays plain.
            if (!word.empty() && reference.starts_with(word))
                reference = u"\t2" + reference.substr(0, word.size() - 1) + u"\t3" +
                            reference.substr(word.size() - 1);
            references.push_back(std::move(reference));
            continue;
        }
        TIndexPageRecord record{0, 0, start, xe.Bold, xe.Italic};
        if (!xe.PageRangeBookmark.empty()) {
            // A missing bookmark does not stop the index. The group gets a bold, coloured message
            // among its references, naming the bookmark and the page of the XE field; that page is
            // the plain page index plus 1, not the section's numbering.
            TField* mark = FindBookmark(doc, xe.PageRangeBookmark);
            if (!mark) {
                const int32_t page = FieldLayoutFacts().PageOfPosition(doc, start) + 1;
                references.push_back(u"\t0\t4Erreur: signet invalide (\"" +
                                     IndexTextWithoutTabs(xe.PageRangeBookmark) +
                                     u"\") pour l'entrée d'index à la page " +
                                     host::Utf8ToUtf16(std::to_string(page)) + u"!\t5\t1");
                continue;
            }
            const TDocRange range = GetFieldRange(doc, *mark);
            // Page indexes come from layout, so it is brought up to both ends of the range before
            // they are asked for.
            EnsureLayoutAtPosition(doc, range.Start);
            EnsureLayoutAtPosition(doc, range.End);
            record.First = FieldLayoutFacts().PageOfPosition(doc, range.Start);
            record.Last = FieldLayoutFacts().PageOfPosition(doc, range.End);
        } else {
            record.First = record.Last = FieldLayoutFacts().PageOfPosition(doc, start);
        }
        records.push_back(record);
    }
    // Records with the same pages must end up next to each other for the duplicate check below.
    // Position settles the remaining ties, which matters because std::sort is not stable and the
    // fields arrive from last to first.
    std::sort(records.begin(), records.end(), [](const TIndexPageRecord& a, const TIndexPageRecord& b) {
        if (a.First != b.First)
            return a.First < b.First;
        if (a.Last != b.Last)
            return a.Last < b.Last;
        return model::ComparePositions(a.Position, b.Position) < 0;
    });
    std::u16string text;
    for (size_t i = 0; i < records.size(); ++i) {
        const TIndexPageRecord& r = records[i];
        // Equal page spans are written once, and the field that comes first in the document
        // decides whether the number is bold or italic. Only identical spans fall together: page 3
        // and the range 3-5 are both written.
        if (i > 0 && r.First == records[i - 1].First && r.Last == records[i - 1].Last)
            continue;
        if (!text.empty())
            text += u", ";
        text += IndexPageText(doc, r.First, r.Bold, r.Italic);
        if (r.Last != r.First)
            text += u"-" + IndexPageText(doc, r.Last, r.Bold, r.Italic);
    }
    // References follow all the page numbers in the order of the index's language. Each one is
    // kept, equal ones included, and ". " separates them from the pages and from each other.
    std::stable_sort(references.begin(), references.end(),
                     [language](const std::u16string& a, const std::u16string& b) {
                         return host::CompareLanguageText(a, b, uint16_t(model::Raw(language)),
                                                          host::TCaseRule::Significant) < 0;
                     });
    for (const std::u16string& reference : references) {
        if (!text.empty())
            text += u". ";
        text += reference;
    }
    return text;
}

namespace {
/// Writes text with the builder's markers into a run: a tab followed by a
/// digit switches bold, italic or the dark-red colour of the running format.
class TIndexRunWriter {
public:
    // Holds only a reference to the run, so the run must outlive the writer. Other code may append
    // to the same run between calls, as StartIndexSection does.
    explicit TIndexRunWriter(host::TMemory& run) : m_run(run) {}

    void StartParagraph(const TCharFormat& style)
    {
        // The style is kept beside the running format, so the closing markers can return to what
        // the style says instead of simply switching an attribute off. Resetting the running
        // format here also stops a switch left open from reaching the next paragraph.
        m_style = style;
        m_running = style;
        model::AppendCharFormatCodes(m_run, style, &model::DefaultCharFormatRef());
    }
    void Write(std::u16string_view text)
    {
        std::u16string plain;
        for (size_t i = 0; i < text.size(); ++i) {
            // A tab without a digit behind it is ordinary text. With one, the text gathered so far
            // goes out first, so that it keeps the format it was written under, and the digit is
            // swallowed with the tab.
            if (text[i] == u'\t' && i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9') {
                model::AppendRunText(m_run, plain);
                plain.clear();
                Switch(text[++i] - u'0');
                continue;
            }
            plain.push_back(text[i]);
        }
        model::AppendRunText(m_run, plain);
    }
    void Tab() { model::AppendRunCode(m_run, model::CodeType::Special, model::SpecialChar::Tab); }
    void EndParagraph(const TParFormat& format, model::TSection* sectionEnd, TField* closeBefore)
    {
        // The field's closing code must come before the paragraph's end, so that the field ends
        // inside its last paragraph.
        if (closeBefore)
            model::AppendRunCode(m_run, model::CodeType::ObjectClose,
                                 int32_t(uint32_t(closeBefore->Handle())));
        // A section end takes the place of the ordinary paragraph end; a paragraph never gets
        // both.
        if (sectionEnd)
            model::AppendRunCode(m_run, model::CodeType::SectionEnd, int32_t(uint32_t(sectionEnd->Handle())));
        else
            model::AppendRunCode(m_run, model::CodeType::Special, model::SpecialChar::ParagraphEnd);
        model::AppendParagraphEnd(m_run, format);
        // The count is handed to InsertRun along with the run, so it must match the paragraph ends
        // written. Code that ends a paragraph without this method has to raise it itself.
        ++Paragraphs;
    }

    /// Paragraphs written one behind the other: each is ended when the next starts.
    void Start(const TCharFormat& style, const TParFormat& format)
    {
        // Paragraphs are ended late because only the last one carries the section end and the
        // field's close, and which one is last is not known until Finish is called from
        // BuildIndex.
        Finish(nullptr, nullptr);
        StartParagraph(style);
        m_open = true;
        m_openFormat = format;
    }
    /// Ends the open paragraph, if any.
    void Finish(model::TSection* sectionEnd, TField* closeBefore)
    {
        if (m_open)
            EndParagraph(m_openFormat, sectionEnd, closeBefore);
        m_open = false;
    }
    bool IsOpen() const { return m_open; }

    int32_t Paragraphs = 0;

private:
    void Set(int attribute, int32_t value)
    {
        // A code is written only when the value really changes, so bold pages in a style that is
        // already bold add nothing to the run.
        if (m_running[attribute] == value)
            return;
        m_running[attribute] = value;
        model::AppendRunCode(m_run, uint8_t(attribute), value);
    }
    void Switch(int digit)
    {
        switch (digit) {
        case 0:
            Set(model::CharAttr::Bold, 1);
            break;
        case 1:
            Set(model::CharAttr::Bold, m_style[model::CharAttr::Bold]);
            break;
        case 2:
            Set(model::CharAttr::Italic, 1);
            break;
        case 3:
            Set(model::CharAttr::Italic, m_style[model::CharAttr::Italic]);
            break;
        case 4:
            Set(model::CharAttr::Color, 0xC0);
            break;
        // Digits 5 to 9 all land here and give back the style's colour; IndexPageText and the
        // messages use 5.
        default:
            Set(model::CharAttr::Color, m_style[model::CharAttr::Color]);
            break;
        }
    }

    host::TMemory& m_run;
    TCharFormat m_style;
    TCharFormat m_running;
    bool m_open = false;
    TParFormat m_openFormat{};
};

/// The formats of the index's paragraphs, from their styles.
struct TIndexStyles {
    // The level arrays are indexed by the level itself, 1 to 9, and slot 0 stays unused.
    TCharFormat NormalChar;
    TParFormat NormalPar;
    TCharFormat LevelChar[10];
    TParFormat LevelPar[10];
    TCharFormat HeadingChar;
    TParFormat HeadingPar;
};

/// How the lines are written: the instruction's switches and what was found.
struct TIndexLayout {
    model::TLanguageId Language{};
    bool French = false;
    int32_t Levels = 1;
    bool RightAligned = false;
    bool RunIn = false;
    bool LetterHeadings = false;
};

/// The state carried from one line to the next.
struct TIndexLineState {
    char16_t LastLetter = 0;
    // These views point into the texts of the lines being written, so the vector of lines must
    // stay alive and unchanged while this state is in use.
    std::vector<std::u16string_view> Previous; ///< the last indented line's levels
    std::u16string RunInMain;                  ///< the main entry of the open run-in paragraph
    bool RunInHasSub = false;
};
} // namespace

/// The width right-aligned page numbers align to.
static int32_t IndexTabPosition(TDoc& doc, int32_t paragraph, bool inTable,
                                const model::TSectionFormat* columns, const model::TPageParams& params)
{
    // Inside a table the numbers align to the inner width of the cell: its span less the padding
    // on sides 0 and 2. A cell reaching from 100 to 2100 with 108 on both sides gives 2000 - 216 =
    // 1784.
    if (inTable) {
        int32_t left = 0;
        int32_t right = 0;
        doc.CellXRange(paragraph, left, right);
        int32_t padding = 0;
        if (model::TTableRow* row = doc.TableRowOf(paragraph)) {
            const int32_t cell = doc.CellIndexOfParagraph(paragraph);
            const model::TTableRowRecord& record = row->Record;
            for (int side : {0, 2}) {
                int32_t value = cell >= 0 && cell < record.CellCount
                                    ? record.Cells[size_t(cell)].Padding[side]
                                    : model::Unset;
                // A padding not set on the cell is taken from its row, and one set on neither
                // counts as nothing.
                if (value == model::Unset)
                    value = record.Padding[side];
                if (value != model::Unset)
                    padding += value;
            }
        }
        return std::max(15, right - left - padding);
    }
    // With several columns the stop must lie within one of them, so the width of the first column
    // is used instead of the text width.
    if (columns && columns->ColumnCount > 1) {
        model::TColumnGeometry column{};
        model::GetColumnGeometry(*columns, params, 0, column);
        return column.Width;
    }
    return params.TextWidth;
}

/// Gives the styles "Index 1" to "Index n" one right tab stop at a position.
static void SetIndexStyleTabs(TDoc& doc, int32_t levels, int32_t position, uint8_t leader)
{
    model::TTabTable table;
    model::AddTabStop(table, position, model::TabKind::Right, leader);
    // Interning gives the tab table an id, so a style that already has exactly this stop is
    // recognised by comparing ids and left alone.
    const int32_t tabs = model::TabManager().InternTable(table);
    TFormatStyleListInfo info(doc);
    for (int32_t n = 1; n <= levels; ++n) {
        const int32_t index = info.Styles->IndexOfBuiltIn(IndexStyleBase + n);
        if (index < 0 || info.Styles->At(index).ParFormat.TabTable == tabs)
            continue;
        info.Styles->At(index).ParFormat.TabTable = int16_t(tabs);
        info.MarkStyleChanged(index);
    }
    // Rebuilding an index whose tab position has not changed leaves the styles unmodified.
    if (info.Changed.empty())
        return;
    info.Flags |= StyleListFlag::StylesChanged;
    ModifyStyles(doc, nullptr, nullptr, info);
}

/// The index's language: its own, else the text's at the insertion point.
static model::TLanguageId IndexLanguage(TDoc& doc, std::u16string_view instruction,
                                        const model::TIndexOptions& options, const TDocPosition& insertion)
{
    model::TLanguageId language = options.Language;
    const std::vector<std::u16string> tokens = model::SplitFieldInstruction(instruction);
    // A language given with the \z switch wins. Without the switch the text's language is taken,
    // unless it is unset or zero, in which case the parsed options' language stays.
    if (std::find(tokens.begin(), tokens.end(), u"\\z") == tokens.end()) {
        const model::TLanguageId here = doc.LanguageAt(insertion.Paragraph, insertion.Offset);
        if (here != model::UnsetLanguage && here != model::TLanguageId{})
            language = here;
    }
    return language;
}

/// The entries of the index's type (inside its bookmark when it names one), sorted; `depth` is the
/// deepest level met.
static std::vector<TIndexEntry> CollectIndexEntries(TDoc& doc, const model::TIndexOptions& options,
                                                    model::TLanguageId language, int32_t& depth)
{
    TDocRange scope{};
    bool scoped = false;
    // A bookmark that cannot be found leaves the scope open, so the index then covers the whole
    // document.
    if (!options.Bookmark.empty())
        if (TField* mark = FindBookmark(doc, options.Bookmark)) {
            scope = GetFieldRange(doc, *mark);
            scoped = true;
        }
    // From the last field to the first.
    const std::u16string wantedType = LowerCharsOf(options.EntryType);
    std::vector<TIndexEntry> entries;
    depth = 0;
    const std::vector<TField*> fields = GetIndexEntryFields(doc);
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        TField* field = *it;
        if (scoped) {
            const TDocPosition start = GetFieldStart(doc, *field);
            // The range is half open: a field that starts exactly at the bookmark's end is left
            // out.
            if (model::ComparePositions(start, scope.Start) < 0 ||
                model::ComparePositions(start, scope.End) >= 0)
                continue;
        }
        model::TXEOptions xe;
        model::ParseXeInstruction(field->Text, xe);
        std::u16string type = LowerCharsOf(xe.EntryType);
        // The type "i." counts as no type, so such entries go into an index that names none. Both
        // sides are in lower case, which makes the match ignore case.
        if (type == u"i.")
            type.clear();
        if (type != wantedType)
            continue;
        std::u16string text = IndexEntryText(xe.EntryText);
        if (text.empty())
            continue;
        // Depth counts colons, so "a:b:c" gives 2 and BuildIndex makes three levels of it. A
        // run-in index leaves it at 0, since its sub-entries stay in the main entry's paragraph
        // and need only the first level's style.
        if (!options.RunIn)
            depth = std::max(depth, int32_t(std::count(text.begin(), text.end(), u':')));
        entries.push_back({std::move(text), field});
    }
    // GroupIndexEntries only compares neighbours, so it depends on this order. Being stable, the
    // sort keeps equal entries in the order of the walk above.
    std::stable_sort(entries.begin(), entries.end(), [language](const TIndexEntry& a, const TIndexEntry& b) {
        return CompareIndexEntryNames(a.Text, b.Text, language) < 0;
    });
    return entries;
}

/// One line per group of equal texts, with the group's pages.
static std::vector<TIndexLine> GroupIndexEntries(TDoc& doc, const std::vector<TIndexEntry>& entries,
                                                 model::TLanguageId language)
{
    std::vector<TIndexLine> lines;
    for (size_t i = 0; i < entries.size();) {
        size_t j = i + 1;
        // Relies on the entries being sorted with the same comparison, so that equal ones are
        // adjacent. The group takes the text of its first entry.
        while (j < entries.size() && CompareIndexEntryNames(entries[i].Text, entries[j].Text, language) == 0)
            ++j;
        std::vector<TField*> group;
        for (size_t k = i; k < j; ++k)
            group.push_back(entries[k].Field);
        lines.push_back({entries[i].Text, IndexGroupPages(doc, group, language)});
        i = j;
    }
    return lines;
}

/// The index being rebuilt goes with its paragraphs; the new one comes where it began.
static void RemoveOldIndex(TDoc& doc, TField& old, const TDocRange& oldRange, TDocPosition& insertion)
{
    const int32_t first = oldRange.Start.Paragraph;
    const int32_t last = oldRange.End.Paragraph;
    // The story's last paragraph is looked up before anything is deleted, as the deletion could
    // shift it.
    const int32_t storyLast = doc.LastParagraphOfStory(doc.StoryOfParagraph(first));
    DeleteField(doc, old);
    TDocPosition to;
    // An index that starts at the beginning of a paragraph takes its last paragraph mark along:
    // for paragraphs 4 to 9 the deletion runs to the start of 10. If it starts in mid-paragraph,
    // or paragraph 9 ends the story, the deletion stops before the last mark, which then remains.
    if (last < storyLast && oldRange.Start.Offset == 0)
        model::MakePosition(last + 1, 0, to);
    else
        model::MakePosition(last, std::max(oldRange.Start.Offset, doc.ParagraphLength(last) - 1), to);
    TDocPosition from = oldRange.Start;
    DeleteRange(doc, nullptr, from, 0, to);
    insertion = from;
}

/// An index in columns gets a continuous section of its own: the text before it ends with a
/// section of the current format, which keeps the headers and footers. Answers the index's section.
static model::TSection* StartIndexSection(TDoc& doc, model::TSection& current, int32_t columns,
                                          TIndexRunWriter& writer, host::TMemory& run, TRunObjects& objects,
                                          const TIndexStyles& styles)
{
    model::TSection* before = doc.Sections().NewSection();
    before->AssignFormat(current);
    before->Format.BreakKind = model::TBreakKind::Continuous;
    // The order matters: the new section takes the current one's headers and footers first, and
    // only then is the current one given six empty slots. The other way round there would be
    // nothing left to pass on.
    RecordSubOperation(std::make_unique<TChangeSectHeadersOperation>(doc, *before, current.HeadersFooters));
    RecordSubOperation(std::make_unique<TChangeSectHeadersOperation>(doc, current, std::array<TField*, 6>{}));
    // The run refers to the section by its handle alone, while the object itself travels in the
    // run's objects until InsertRun receives both.
    objects.Sections.push_back(doc.Sections().DetachSection(before));
    writer.StartParagraph(styles.NormalChar);
    model::AppendRunCode(run, model::CodeType::SectionEnd, int32_t(uint32_t(before->Handle())));
    model::AppendParagraphEnd(run, styles.NormalPar);
    // This paragraph is ended by hand with the section's end, so it is counted here. It was not
    // begun with Start, so the writer does not regard it as open and will not end it again.
    ++writer.Paragraphs;
    model::TSection* own = doc.Sections().NewSection();
    own->AssignFormat(current);
    own->Format.BreakKind = model::TBreakKind::Continuous;
    own->Format.ColumnCount = std::clamp(columns, 1, 4);
    own->Format.EqualColumns = 1;
    objects.Sections.push_back(doc.Sections().DetachSection(own));
    return own;
}

/// A run-in line: sub-entries follow their main entry in its paragraph.
static void WriteRunInLine(TIndexRunWriter& writer, const TIndexLine& line, const TIndexLayout& layout,
                           const TIndexStyles& styles, TIndexLineState& state)
{
    // Without a colon the position is npos, and the substring below is then the whole text.
    const size_t colon = line.Text.find(u':');
    const std::u16string main = line.Text.substr(0, colon);
    // An open paragraph is not enough, since it may be a letter heading; WriteIndexLines clears
    // RunInMain after a heading so that the next entry starts a paragraph of its own.
    const bool sameMain = writer.IsOpen() && !state.RunInMain.empty() &&
                          CompareIndexEntryNames(main, state.RunInMain, layout.Language) == 0;
    if (!sameMain) {
        writer.Start(styles.LevelChar[1], styles.LevelPar[1]);
        writer.Write(main);
        state.RunInMain = main;
        state.RunInHasSub = false;
    }
    if (colon != std::u16string::npos) {
        std::u16string sub = line.Text.substr(colon + 1);
        std::replace(sub.begin(), sub.end(), u':', u' ');
        // The first sub-entry follows a colon and later ones a semicolon. "Fruit" on page 2,
        // "Fruit:Apple" on 3 and "Fruit:Pear" on 5 read "Fruit, 2: Apple, 3; Pear, 5". Levels
        // below the second are joined by spaces.
        writer.Write(state.RunInHasSub ? u"; " : (layout.French ? u" : " : u": "));
        state.RunInHasSub = true;
        writer.Write(sub);
    }
    writer.Write(u", ");
    writer.Write(line.Pages);
}

/// An indented line: a paragraph for each level the line does not share with the one before.
static void WriteIndentedLine(TIndexRunWriter& writer, const TIndexLine& line, const TIndexLayout& layout,
                              const TIndexStyles& styles, TIndexLineState& state)
{
    const std::vector<std::u16string_view> parts = SplitIndexLevels(line.Text);
    size_t shared = 0;
    // The last level is never counted as shared, so each line writes at least one paragraph to
    // hold its pages. After "a:b", the line "a:c" shares one level and writes only "c"; "x:y"
    // shares none and writes "x" without pages, then "y" with them.
    while (shared < parts.size() && shared < state.Previous.size() && shared + 1 < parts.size() &&
           CompareIndexEntryNames(parts[shared], state.Previous[shared], layout.Language) == 0)
        ++shared;
    for (size_t k = shared; k < parts.size(); ++k) {
        // Levels deeper than the styles reach use the deepest style: a tenth level is written as
        // level 9.
        const int32_t level = std::min<int32_t>(int32_t(k) + 1, std::min(layout.Levels, 9));
        writer.Start(styles.LevelChar[level], styles.LevelPar[level]);
        writer.Write(parts[k]);
        if (k + 1 == parts.size()) {
            if (layout.RightAligned)
                writer.Tab();
            else if (!line.Pages.empty())
                writer.Write(u", ");
            writer.Write(line.Pages);
        }
    }
    state.Previous = parts;
}

static void WriteIndexLines(TIndexRunWriter& writer, const std::vector<TIndexLine>& lines,
                            const TIndexLayout& layout, const TIndexStyles& styles)
{
    TIndexLineState state;
    for (const TIndexLine& line : lines) {
        if (layout.LetterHeadings && !line.Text.empty()) {
            // Headings depend on the base letter in upper case, so entries differing only in the
            // case of their first letter share one. LastLetter starts at 0, which lets the first
            // entry bring its heading.
            const char16_t letter = host::UpperBaseLetter(line.Text[0]);
            if (letter != state.LastLetter) {
                writer.Start(styles.HeadingChar, styles.HeadingPar);
                writer.Write(std::u16string_view(&letter, 1));
                state.LastLetter = letter;
                // Nothing is shared across a heading: the next entry writes all its levels again
                // instead of relying on a paragraph above the heading.
                state.Previous.clear();
                state.RunInMain.clear();
            }
        }
        if (layout.RunIn)
            WriteRunInLine(writer, line, layout, styles, state);
        else
            WriteIndentedLine(writer, line, layout, styles, state);
    }
    // The message also keeps the field whole: Finish writes the field's closing code only when a
    // paragraph is open, and without any lines this is the one that opens it.
    if (lines.empty()) {
        writer.Start(styles.NormalChar, styles.NormalPar);
        writer.Write(u"\t0\t4Aucune entrée d'index n'a été trouvée.\t5\t1");
    }
}

// Builds the whole index as one run and inserts it in a single step. Entries and pages are
// gathered first, while an old index is still in place; then the old one is removed, styles are
// prepared, and the lines are written between the field's opening and closing codes. An existing
// INDEX field around the insertion point is replaced, not nested. Of a selection only the start is
// used.
void BuildIndex(TDoc& doc, std::u16string_view instruction)
{
    TDocPosition insertion =
        doc.Select().HasSelection() ? doc.Select().Ranges().GetRange(0).Start : doc.Select().Caret;
    // Keeps the insertion point before the paragraph's end mark, and at 0 in a paragraph of length
    // 0.
    insertion.Offset =
        std::clamp(insertion.Offset, 0, std::max(0, doc.ParagraphLength(insertion.Paragraph) - 1));
    TDocRange oldRange;
    TField* old = FieldOfCodeAround(doc, IndexFieldCode, insertion, oldRange);
    if (old)
        insertion = oldRange.Start;
    const bool inTable = doc.IsInTable(insertion.Paragraph);

    model::TIndexOptions options;
    model::ParseIndexInstruction(instruction, options);
    TIndexLayout layout;
    layout.Language = IndexLanguage(doc, instruction, options, insertion);
    layout.French = model::PrimaryLanguage(layout.Language) == IndexFrenchLanguage;
    layout.RunIn = options.RunIn;
    layout.LetterHeadings = options.LetterHeadings;
    layout.RightAligned = options.RightAlignedPageNumbers && !options.RunIn;
    int32_t depth = 0;
    // The lines own their texts, so they stay valid when the old index is deleted next. They must
    // stay unchanged until WriteIndexLines is done, because its state keeps views into them.
    const std::vector<TIndexLine> lines =
        GroupIndexEntries(doc, CollectIndexEntries(doc, options, layout.Language, depth), layout.Language);
    if (old)
        RemoveOldIndex(doc, *old, oldRange, insertion);

    layout.Levels = std::min(depth + 1, 9);
    if (!lines.empty()) {
        std::vector<int32_t> ids{0};
        for (int32_t n = 1; n <= layout.Levels; ++n)
            ids.push_back(IndexStyleBase + n);
        if (options.LetterHeadings)
            ids.push_back(IndexHeadingStyle);
        // The styles must exist before their tab stops are set and their formats read further
        // down.
        EnsureTocIndexStyles(doc, ids);
    }

    host::TMemory run;
    TRunObjects objects;
    TIndexRunWriter writer(run);
    TField* index = model::NewFieldOfCode(doc, IndexFieldCode);
    index->Text.assign(instruction);
    // The field leaves the document's list and is held by the run's objects until insertion. The
    // pointer is still needed at the end, when Finish writes the closing code with its handle.
    objects.Fields.push_back(doc.Fields().DetachField(index));
    model::AppendRunCode(run, model::CodeType::ObjectOpen, int32_t(uint32_t(index->Handle())));

    TIndexStyles styles;
    TocIndexStyleFormats(doc, 0, styles.NormalChar, styles.NormalPar);
    // Looked up only now, because removing the old index may have moved the insertion point.
    model::TSection* current = doc.Sections().SectionOfParagraph(insertion.Paragraph);
    model::TSection* ownSection = nullptr;
    // A section of its own is made only in the main story and outside tables. Elsewhere the
    // columns switch has no effect, nor does it for an index without entries.
    if (!lines.empty() && options.Columns > 0 && !inTable && current &&
        doc.StoryOfParagraph(insertion.Paragraph) == model::TStory::Main)
        ownSection = StartIndexSection(doc, *current, options.Columns, writer, run, objects, styles);
    // The place of this step is fixed on both sides: it needs the index's own section for the
    // column width, and it must come before the level formats are read, or the paragraphs would be
    // written without the new tab stop.
    if (layout.RightAligned && !lines.empty()) {
        model::TPageParams params = current ? current->PageParams : model::TPageParams{};
        const int32_t position = IndexTabPosition(doc, insertion.Paragraph, inTable,
                                                  ownSection ? &ownSection->Format : nullptr, params);
        SetIndexStyleTabs(doc, options.RunIn ? 1 : layout.Levels, position, options.Leader);
    }
    for (int32_t n = 1; n <= layout.Levels; ++n)
        TocIndexStyleFormats(doc, IndexStyleBase + n, styles.LevelChar[n], styles.LevelPar[n]);
    if (options.LetterHeadings)
        TocIndexStyleFormats(doc, IndexHeadingStyle, styles.HeadingChar, styles.HeadingPar);

    WriteIndexLines(writer, lines, layout, styles);
    // Ends the last paragraph with everything held back until now: the field's close and, if the
    // index has its own section, that section's end.
    writer.Finish(ownSection, index);

    doc.Select().UpdateTypingFormat(insertion, true);
    const TDocPosition end = InsertRun(doc, run, insertion, 0, doc.StoryOfParagraph(insertion.Paragraph),
                                       writer.Paragraphs, &objects);
    doc.Select().ClearSelection(1);
    // The caret goes behind the new index, and the pending post actions get the same position,
    // with their selection reset, so that the two agree.
    doc.Select().Caret = end;
    model::TPostActions& post = doc.CurrentPostActions();
    post.Caret = end;
    post.Selection->Reset();
}

} // namespace editing
