/*
 * Turns the text of a CSV file into named addresses and works out the preview in which their
 * fields are arranged by dragging. ParseCsvAddresses chooses a separator and splits the text into
 * a header and records. A TCsvArrangement then lists the chosen columns in Names and, at the same
 * index in Rows, a digit from '0' for the line each one goes on; the digits never decrease, and
 * the code for dropping and drawing relies on that. BuildCsvAddress and CsvAddressEntries follow
 * the arrangement to write the addresses. LayoutCsvBoxes turns it into rectangles, and
 * CsvDropTargetAt turns a mouse position into the row and position that DropCsvColumn takes.
 */
#include "dialogs/tools/CsvAddresses.h"

#include "dialogs/tools/ToolTextFiles.h"
#include "host/base/Utf.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <array>

namespace dialogs {

namespace {

// Fields of one logical record at a time, quotes as RFC 4180 has them.
class TCsvSplitter {
public:
    // The text is only viewed, so it must outlive the splitter.
    TCsvSplitter(std::u16string_view text, char16_t separator) : m_text(text), m_separator(separator) {}
    bool AtEnd() const { return m_pos >= m_text.size(); }

    // The next record; `empty` when it was an empty line.
    std::vector<std::u16string> Next(bool& empty)
    {
        // Starting with one field means that a line without separators still gives a record of one
        // field.
        std::vector<std::u16string> fields(1);
        empty = true;
        bool quoted = false;
        while (m_pos < m_text.size()) {
            const char16_t c = m_text[m_pos++];
            // Inside quotes, separators and line breaks are plain text and a doubled quote stands
            // for one: "a ""b"", c",d gives the fields a "b", c and d.
            if (quoted) {
                if (c != u'"') {
                    fields.back().push_back(c);
                } else if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
                    fields.back().push_back(u'"');
                    ++m_pos;
                } else {
                    // Text between the closing quote and the next separator joins the same field,
                    // so "ab"c reads as abc.
                    quoted = false;
                }
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && m_pos < m_text.size() && m_text[m_pos] == u'\n')
                    ++m_pos;
                break;
            }
            empty = false;
            // A quote opens a quoted field only as its first character; in 5" it is kept as text.
            if (c == m_separator)
                fields.emplace_back();
            else if (c == u'"' && fields.back().empty())
                quoted = true;
            else
                fields.back().push_back(c);
        }
        if (quoted)
            empty = false;
        return fields;
    }

private:
    std::u16string_view m_text;
    char16_t m_separator;
    size_t m_pos = 0;
};

// The separator the header uses most, outside quotes.
char16_t ChooseSeparator(std::u16string_view text, char16_t listSeparator, bool& found)
{
    // A list separator above 0xFF is replaced by a second comma, which can only tie with the first
    // one and so never wins.
    std::array<char16_t, 3> candidates{u',', u';', listSeparator <= 0xFF ? listSeparator : u','};
    std::array<size_t, 3> counts{};
    std::array<size_t, 3> first{SIZE_MAX, SIZE_MAX, SIZE_MAX};
    bool quoted = false;
    size_t i = 0;
    // Skip empty lines before the header.
    while (i < text.size() && (text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A doubled quote switches the state twice and so leaves it as it was.
        if (c == u'"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'\r' || c == u'\n')
            break;
        for (size_t k = 0; k < candidates.size(); ++k)
            if (c == candidates[k]) {
                ++counts[k];
                first[k] = std::min(first[k], i);
            }
    }
    size_t best = 0;
    // On equal counts the separator met first wins: in Nom;Rue,Ville each occurs once, and the
    // semicolon at 3 beats the comma at 7.
    for (size_t k = 1; k < candidates.size(); ++k)
        if (counts[k] > counts[best] || (counts[k] == counts[best] && first[k] < first[best]))
            best = k;
    // A header of a single column has no separator, and ParseCsvAddresses refuses such a file.
    found = counts[best] > 0;
    return candidates[best];
}

std::u16string_view FileNameOnly(std::u16string_view fileName)
{
    const size_t slash = fileName.find_last_of(u'/');
    return slash == std::u16string_view::npos ? fileName : fileName.substr(slash + 1);
}

// There must be one digit from 0 to 5 per name, never smaller than the one before: "0112" suits
// four names, "0102" does not. The first digit need not be 0.
bool IsValidRows(std::u16string_view rows, size_t count)
{
    if (rows.size() != count)
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] < u'0' || rows[i] > u'5')
            return false;
        if (i > 0 && rows[i] < rows[i - 1])
            return false;
    }
    return true;
}

std::u16string PairedRows(size_t count)
{
    std::u16string rows;
    // Two fields share each line, so five names give "00112"; from the eleventh field on they all
    // stay on row 5.
    for (size_t i = 0; i < count; ++i)
        rows.push_back(char16_t(u'0' + std::min<size_t>(5, i / 2)));
    return rows;
}

bool HasAll(const std::vector<std::u16string>& columns, std::initializer_list<std::u16string_view> names)
{
    return std::all_of(names.begin(), names.end(), [&](std::u16string_view name) {
        return std::find(columns.begin(), columns.end(), name) != columns.end();
    });
}

const std::u16string& FieldOf(const TCsvTable& table, const std::vector<std::u16string>& record,
                              std::u16string_view name)
{
    static const std::u16string none;
    // When two columns have the same name, the first one is read. An unknown column, or a record
    // too short to reach it, gives the shared empty text, so the returned reference is valid
    // either way.
    const auto column = std::find(table.Columns.begin(), table.Columns.end(), name);
    const size_t index = size_t(column - table.Columns.begin());
    return column == table.Columns.end() || index >= record.size() ? none : record[index];
}

// Records have content when their first chosen field is empty or another chosen field is not.
std::vector<bool> ContentMarks(const TCsvTable& table, const TCsvArrangement& arrangement)
{
    std::vector<bool> marks;
    for (const std::vector<std::u16string>& record : table.Records) {
        // A record whose first chosen field is its only filled one gets false.
        bool content = arrangement.Names.empty() || FieldOf(table, record, arrangement.Names[0]).empty();
        for (size_t i = 1; i < arrangement.Names.size() && !content; ++i)
            content = !FieldOf(table, record, arrangement.Names[i]).empty();
        marks.push_back(content);
    }
    return marks;
}

bool IsBlank(std::u16string_view text)
{
    // Empty text counts as blank too, since all_of is true for no characters.
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

} // namespace

host::TResult<TCsvTable> ParseCsvAddresses(std::u16string_view text, std::u16string_view fileName,
                                           char16_t listSeparator)
{
    const host::TError unusable{
        platform::FormatMessageText("Corvalen ne peut pas importer d'adresses depuis \"%s\" car ce n'est pas "
                                    "un fichier CSV valide, ou bien il "
                                    "ne contient aucune information à importer.",
                                    host::Utf16ToUtf8(FileNameOnly(fileName)))};
    bool found = false;
    TCsvTable table;
    table.Separator = ChooseSeparator(text, listSeparator, found);
    if (!found)
        return unusable;
    TCsvSplitter splitter(text, table.Separator);
    bool header = true;
    while (!splitter.AtEnd()) {
        bool empty = false;
        std::vector<std::u16string> fields = splitter.Next(empty);
        if (empty)
            continue;
        // The first line that is not empty is the header, wherever it stands; the later ones
        // become records and may have more or fewer fields than it.
        if (header)
            table.Columns = std::move(fields);
        else
            table.Records.push_back(std::move(fields));
        header = false;
    }
    // A header with nothing after it is refused like a file without separators.
    if (table.Records.empty())
        return unusable;
    return table;
}

host::TResult<TCsvTable> ReadCsvAddressFile(std::u16string_view fileName, char16_t listSeparator)
{
    host::TResult<std::u16string> text = ReadToolTextFile(fileName);
    // A read error is passed on as it is; the CSV message is kept for text that was read but
    // cannot be used.
    if (!text)
        return text.Error();
    return ParseCsvAddresses(text.Value(), fileName, listSeparator);
}

// A stored arrangement is used if all its columns exist in this file. Otherwise two known sets of
// column names, English and French, bring their own arrangement, and any other file starts with an
// empty one for the user to fill.
TCsvArrangement InitialCsvArrangement(const std::vector<std::u16string>& columns,
                                      std::u16string_view storedNames, std::u16string_view storedRows)
{
    TCsvArrangement arrangement;
    if (!storedNames.empty()) {
        size_t start = 0;
        for (;;) {
            const size_t bar = storedNames.find(u'|', start);
            // After the last bar the count is far larger than what remains, and substr then stops
            // at the end of the text.
            arrangement.Names.emplace_back(storedNames.substr(start, bar - start));
            if (bar == std::u16string_view::npos)
                break;
            start = bar + 1;
        }
        // One column absent from this file is enough to discard the whole stored arrangement.
        const bool known =
            std::all_of(arrangement.Names.begin(), arrangement.Names.end(), [&](const auto& name) {
                return std::find(columns.begin(), columns.end(), name) != columns.end();
            });
        if (known) {
            // Rows that do not fit the names are replaced by pairs, and the stored names are kept.
            arrangement.Rows = IsValidRows(storedRows, arrangement.Names.size())
                                   ? std::u16string(storedRows)
                                   : PairedRows(arrangement.Names.size());
            return arrangement;
        }
        arrangement = {};
    }
    if (HasAll(columns, {u"Name", u"Home Street", u"Home City", u"Home Postal Code", u"Home State",
                         u"Home Country/Region"}))
        return {{u"Name", u"Home Street", u"Home City", u"Home Postal Code", u"Home State",
                 u"Home Country/Region"},
                u"011223"};
    // All six columns must be there for the set to be recognised, but only five are placed: the
    // postal code and the town share row 2, and the département is left out.
    if (HasAll(columns, {u"Nom", u"Rue (domicile)", u"Ville (domicile)", u"Code postal (domicile)",
                         u"Département (domicile)", u"Pays/région (domicile)"}))
        return {{u"Nom", u"Rue (domicile)", u"Code postal (domicile)", u"Ville (domicile)",
                 u"Pays/région (domicile)"},
                u"01223"};
    return arrangement;
}

std::u16string StoredCsvNames(const TCsvArrangement& arrangement)
{
    std::u16string names;
    for (size_t i = 0; i < arrangement.Names.size(); ++i) {
        // The bar goes between names only, in the form that InitialCsvArrangement splits again.
        if (i > 0)
            names += u'|';
        names += arrangement.Names[i];
    }
    return names;
}

TCsvArrangement TickedCsvArrangement(const std::vector<std::u16string>& columns,
                                     const std::vector<bool>& ticked)
{
    TCsvArrangement arrangement;
    for (size_t i = 0; i < columns.size() && i < ticked.size(); ++i)
        if (ticked[i])
            arrangement.Names.push_back(columns[i]);
    const size_t count = arrangement.Names.size();
    for (size_t i = 0; i < count; ++i) {
        // The first field has a line to itself, the middle ones go in pairs, and the last goes one
        // row below its predecessor: five ticked columns give "01123". Row 5 is the limit.
        size_t row = 0;
        if (i > 0 && i + 1 == count)
            row = std::min<size_t>(5, size_t(arrangement.Rows.back() - u'0') + 1);
        else if (i > 0)
            row = std::min<size_t>(5, (i + 1) / 2);
        arrangement.Rows.push_back(char16_t(u'0' + row));
    }
    return arrangement;
}

void DropCsvColumn(TCsvArrangement& arrangement, size_t dragged, int targetRow, int position)
{
    // An index out of range, or lists of different lengths, leaves the arrangement unchanged.
    if (dragged >= arrangement.Names.size() || arrangement.Rows.size() != arrangement.Names.size())
        return;
    targetRow = std::clamp(targetRow, 0, CsvRowCount - 1);
    const char16_t target = char16_t(u'0' + targetRow);
    if (arrangement.Rows[dragged] == target) {
        // Its place in its own row, counted before it leaves.
        int place = 0;
        for (size_t i = 0; i < dragged; ++i)
            place += arrangement.Rows[i] == target;
        // The position was counted with the dragged field still in its row, so one is taken off
        // when the field leaves a place before it. With A, B, C in a row, dropping A at 2 becomes
        // 1 and gives B, A, C.
        if (place < position)
            --position;
    }
    std::u16string name = std::move(arrangement.Names[dragged]);
    arrangement.Names.erase(arrangement.Names.begin() + std::ptrdiff_t(dragged));
    arrangement.Rows.erase(dragged, 1);
    size_t at = arrangement.Rows.size();
    // Finds where the target row starts, or where it would start if it is empty, and counts the
    // position from there. The position must not exceed the number of fields left in that row, or
    // the digits would no longer be in order. With no such row the field goes last.
    for (size_t i = 0; i < arrangement.Rows.size(); ++i)
        if (arrangement.Rows[i] >= target) {
            at = std::min(arrangement.Rows.size(), i + size_t(std::max(position, 0)));
            break;
        }
    arrangement.Names.insert(arrangement.Names.begin() + std::ptrdiff_t(at), std::move(name));
    arrangement.Rows.insert(at, 1, target);
    // If the drop has emptied the top row, everything moves up until the first field is on row 0:
    // "123" becomes "012". The first digit is the smallest, so none falls below '0'; gaps further
    // down remain.
    while (!arrangement.Rows.empty() && arrangement.Rows.front() != u'0')
        for (char16_t& row : arrangement.Rows)
            --row;
}

std::u16string BuildCsvAddress(const TCsvTable& table, const std::vector<std::u16string>& record,
                               const TCsvArrangement& arrangement)
{
    std::u16string text;
    const size_t count = std::min(arrangement.Names.size(), arrangement.Rows.size());
    for (size_t i = 0; i < count; ++i) {
        const std::u16string& value = FieldOf(table, record, arrangement.Names[i]);
        const int row = arrangement.Rows[i] - u'0';
        // The line feeds for rows above the first field make empty lines, which the last loop
        // removes.
        if (i == 0) {
            text.append(size_t(std::max(row, 0)), u'\n');
            text += value;
            continue;
        }
        const int skipped = row - (arrangement.Rows[i - 1] - u'0');
        if (skipped > 0) {
            text += u'\n';
            // A row skipped by the arrangement gets a single space, so it survives the removal of
            // empty lines: rows 0 and 2 give a blank line between them. A row whose fields are
            // merely empty gets no space and disappears.
            for (int k = 1; k < skipped; ++k)
                text += u" \n";
        }
        // Tested after the line break is added, so an empty field still moves the following ones
        // to their proper line.
        if (value.empty())
            continue;
        if (!text.empty() && text.back() != u'\n' && text.back() != u' ')
            text += u' ';
        text += value;
    }
    // Lines of any ending; empty ones go.
    std::u16string address;
    size_t start = 0;
    // Runs one step past the end so that the last line, which has no break after it, is added too.
    // Line breaks inside a field's value are handled the same way and come out as CR LF.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        if (i > start) {
            if (!address.empty())
                address += u"\r\n";
            address.append(text, start, i - start);
        }
        start = i + 1;
    }
    return address;
}

size_t CsvSampleRecord(const TCsvTable& table, const TCsvArrangement& arrangement)
{
    // With three columns or fewer the content test is not applied, here or in CsvAddressEntries,
    // and the first record is the sample. It is also the sample when no record passes the test.
    if (arrangement.Names.size() <= 3)
        return 0;
    const std::vector<bool> marks = ContentMarks(table, arrangement);
    const auto first = std::find(marks.begin(), marks.end(), true);
    return first == marks.end() ? 0 : size_t(first - marks.begin());
}

TEnvAddressList CsvAddressEntries(const TCsvTable& table, const TCsvArrangement& arrangement)
{
    std::vector<bool> marks(table.Records.size(), true);
    if (arrangement.Names.size() > 3) {
        const std::vector<bool> content = ContentMarks(table, arrangement);
        // If no record passes the test, the marks stay true and all records are tried, rather than
        // giving an empty list.
        if (std::find(content.begin(), content.end(), true) != content.end())
            marks = content;
    }
    TEnvAddressList entries;
    for (size_t i = 0; i < table.Records.size(); ++i) {
        if (!marks[i])
            continue;
        TEnvAddress entry;
        entry.Address = BuildCsvAddress(table, table.Records[i], arrangement);
        if (IsBlank(entry.Address))
            continue;
        // BuildCsvAddress puts CR LF between lines, so the first line ends at the first CR;
        // without one the whole address is taken.
        const std::u16string_view firstLine =
            std::u16string_view(entry.Address).substr(0, entry.Address.find(u'\r'));
        // The number is the record's place in the file, counting skipped records, so the third
        // record gives "Adresse 3" even if it is the first one kept.
        entry.Name = IsBlank(firstLine)
                         ? host::Utf8ToUtf16(platform::FormatMessageInt("Adresse %d", int64_t(i + 1)))
                         : std::u16string(firstLine);
        // When the cut would fall between the two halves of a surrogate pair, one unit more is
        // dropped so that no half character remains. The address below is cut in the same way.
        if (entry.Name.size() > MaxAddressNameLength)
            entry.Name.resize(MaxAddressNameLength -
                              (host::IsHighSurrogate(entry.Name[MaxAddressNameLength - 1])));
        if (entry.Address.size() > MaxAddressLength)
            entry.Address.resize(MaxAddressLength -
                                 (host::IsHighSurrogate(entry.Address[MaxAddressLength - 1])));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<TCsvBox> LayoutCsvBoxes(const TCsvArrangement& arrangement, const std::vector<int>& textWidths,
                                    int textHeight)
{
    // With a text height of 14 a box is 16 high and rows are 20 apart, so row 2 starts at 10 + 2 *
    // 20 = 50.
    const int h = textHeight + 2;
    std::vector<TCsvBox> boxes;
    int x = 10;
    int lastRow = -1;
    for (size_t i = 0; i < arrangement.Rows.size() && i < textWidths.size(); ++i) {
        const int row = arrangement.Rows[i] - u'0';
        // Restarting at the left whenever the row changes works because fields of one row are
        // neighbours in the arrangement.
        if (row != lastRow)
            x = 10;
        lastRow = row;
        TCsvBox box;
        box.Left = x;
        box.Top = 10 + row * (h + 4);
        box.Right = x + textWidths[i] + 4;
        box.Bottom = box.Top + h;
        boxes.push_back(box);
        // A text 30 wide gives a box from 10 to 44, and the next one starts at 48.
        x = box.Right + 4;
    }
    return boxes;
}

TCsvDropTarget CsvDropTargetAt(const TCsvArrangement& arrangement, const std::vector<TCsvBox>& boxes, int x,
                               int y, int textHeight)
{
    const int h = textHeight + 2;
    TCsvDropTarget target;
    // The reverse of the layout's sum: with a text height of 14, y = 55 gives 45 / 20 = 2. Points
    // above or below the rows go to the nearest one.
    target.Row = std::clamp((y - 10) / (h + 4), 0, CsvRowCount - 1);
    if (y < 10)
        target.Row = 0;
    int markerX = 8;
    for (size_t i = 0; i < boxes.size() && i < arrangement.Rows.size(); ++i) {
        if (arrangement.Rows[i] - u'0' != target.Row)
            continue;
        // A box counts as passed once the mouse is right of its middle: with boxes from 10 to 44
        // and 48 to 82, x = 50 gives position 1. The dragged field's own box is counted as well,
        // and DropCsvColumn corrects for that.
        if ((boxes[i].Left + boxes[i].Right) / 2 < x) {
            ++target.Position;
            markerX = boxes[i].Right + 2;
        }
    }
    const int rowTop = 10 + target.Row * (h + 4);
    // The marker is a bar 2 pixels wide in the middle of the 4 pixel gap between boxes, or just
    // left of the first one, and reaches 3 pixels beyond the row above and below.
    target.Marker = {markerX, rowTop - 3, markerX + 2, rowTop + h + 3};
    return target;
}

} // namespace dialogs
