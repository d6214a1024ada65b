// Clipboard HTML into a document: the entry point, and the conversion of the
// tree into paragraphs, lists, tables, links, bookmarks, pictures and rules.

#include "packages/html/HtmlReader.h"

#include "packages/PackageFonts.h"
#include "packages/html/HtmlReaderInternal.h"

#include "editing/ShapePictures.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/Services.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/TempFiles.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/NumberText.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

namespace packages {

using namespace model;

// Asked by ReadPicture before it downloads anything; with the flag off, pictures at http and https
// addresses are left out.
bool HtmlPicturesFromInternet()
{
    return platform::LoadSaveOptions().Flags & platform::LoadSaveFlags::PicturesFromInternet;
}

// Changes the one bit in place and leaves the other load and save flags as they are.
void SetHtmlPicturesFromInternet(bool on)
{
    uint32_t& flags = platform::LoadSaveOptions().Flags;
    flags = on ? flags | platform::LoadSaveFlags::PicturesFromInternet
               : flags & ~platform::LoadSaveFlags::PicturesFromInternet;
}

THtmlConverter::THtmlConverter(files::TLoadContext& context, THtmlTree& tree) : m_ctx(context), m_tree(tree)
{
    DefaultCharFormat(m_baseChar);
    for (int i = 0; i < 4; ++i)
        m_margins[i] = m_paddings[i] = Unset;
}

THtmlConverter::~THtmlConverter() = default;

// ---- paragraphs and text

bool THtmlConverter::ParagraphHasContent() const
{
    return m_ctx.Paragraph->Length() > 0;
}

// Ends the current paragraph and opens one with default format. A paragraph that closes a table
// cell or row already has its end mark, so it gets no second one. The new paragraph is marked as
// in a table whenever m_row is set, so callers must set or clear m_row before the call.
void THtmlConverter::NewParagraph()
{
    TPar& par = *m_ctx.Paragraph;
    const char16_t end = par.GetEndChar();
    if (!(par.Length() > 0 && (end == PlainChar::CellEnd || end == PlainChar::RowEnd)))
        files::LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
    TParFormat format;
    DefaultParFormat(format);
    if (m_row)
        format.InTable = 1;
    m_ctx.NewParagraph(format);
}

// Writes only the attributes whose value differs from what this paragraph last received. m_emitted
// holds those values; it is good for one paragraph and only while its content has not shrunk below
// m_emittedSize.
void THtmlConverter::AppendFormatCodes(const THtmlNodeRecord& record)
{
    TPar& par = *m_ctx.Paragraph;
    // Another paragraph, or this one cut back: nothing is known to be in it.
    if (&par != m_emittedPar || par.Content().Size() < m_emittedSize) {
        m_emittedPar = &par;
        std::fill(std::begin(m_emitted.Attr), std::end(m_emitted.Attr), Unset);
    }
    for (int a = 0; a < CharAttr::Count; ++a) {
        // Attributes without a value, or with the value already in force, need no code. The others
        // named here are not written from HTML at all, and the colour of an hr is left out because
        // ReadRule uses it as the fill of the line.
        const int32_t value = record.Format[a];
        if (value == Unset || value == m_emitted[a] || a == CharAttr::DoubleStrike ||
            a == CharAttr::CharStyle || (a >= CharAttr::Shadow && a <= CharAttr::Engrave) ||
            a == CharAttr::Scale || a == CharAttr::Raise || a == CharAttr::KerningThreshold ||
            (a == CharAttr::Color && record.Node->Tag == HtmlTag::Hr))
            continue;
        par.AppendCode(uint8_t(a), value);
        m_emitted[a] = value;
    }
    m_emittedSize = par.Content().Size();
}

// Writes plain stretches whole and cuts them at special characters. For "ab", a CR and "cd" it
// writes "ab", starts a paragraph and writes "cd".
void THtmlConverter::AppendText(std::u16string_view text, THtmlNodeRecord& record)
{
    if (text.empty())
        return;
    AppendFormatCodes(record);
    size_t start = 0;
    auto flush = [&](size_t end) {
        if (end > start)
            files::LoaderAppendText(m_ctx, text.substr(start, end - start));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Printable characters below U+00A0 are never special.
        if (c >= 0x20 && c < 0xA0)
            continue;
        if (c == u'\r') {
            flush(i);
            // A CR is still here only in text from a pre. The codes follow again because the new
            // paragraph knows nothing of the formats written before.
            NewParagraph();
            AppendFormatCodes(record);
        } else if (c == 0) {
            flush(i);
        } else if (const int32_t kind = files::SpecialKindOfChar(c); kind != 0) {
            flush(i);
            files::LoaderAppendParEnd(m_ctx, kind);
        } else {
            continue;
        }
        // Reached only when the character was taken out of the text; ordinary ones went on above
        // and stay in the pending stretch.
        start = i + 1;
    }
    flush(text.size());
}

// ---- lists

void THtmlConverter::StartListLevel(const THtmlNode& node)
{
    const bool bullets = node.Tag == HtmlTag::Ul;
    // A nested list of the same kind, bullets or numbers, goes one level deeper in the same
    // TAutoList. A change of kind starts a new list but keeps the depth: an ol inside a top-level
    // ul becomes level 1 of its own list.
    if (m_list &&
        (m_list->Levels[size_t(std::clamp(m_level, 0, 8))].NumberFormat == NumberFormat::Bullet) == bullets) {
        ++m_level;
    } else {
        const bool wasList = m_list != nullptr;
        m_list = NewAutoList(m_ctx.Doc);
        m_level = wasList ? m_level + 1 : 0;
        for (int i = 0; i < 9; ++i) {
            TListLevel& level = m_list->Levels[size_t(i)];
            level.NumberFormat = Unset;
            level.LevelParFormat.LeftIndent = int16_t(720 + 360 * i);
            level.LevelParFormat.FirstIndent = -360;
        }
    }
    m_level = std::min(m_level, 1000);
    // There are nine levels, so lists nested deeper share the last one while m_level goes on
    // counting.
    const int index = std::clamp(m_level, 0, 8);
    TListLevel& level = m_list->Levels[size_t(index)];
    if (!bullets) {
        level.NumberFormat = NumberFormat::Decimal;
        // The text is the level's index as a character, then a period. On level 0 that character
        // is U+0000, which is why the string is built by count and not from a literal.
        level.LevelText = std::u16string(1, char16_t(index)) + u".";
    } else {
        static constexpr std::pair<char16_t, const char16_t*> Bullets[] = {
            {u'\u00B7', u"Symbol"}, {u'\u00B0', u"Symbol"}, {u'\u00A7', u"Wingdings"}};
        level.NumberFormat = NumberFormat::Bullet;
        // The three signs repeat with depth: levels 0, 3 and 6 have the same one. The font is set
        // along with the sign because the two belong together.
        level.LevelText.assign(1, Bullets[index % 3].first);
        level.NumberCharFormat[CharAttr::Font] = FontAttributeOfName(Bullets[index % 3].second);
    }
}

void THtmlConverter::ApplyListStyle(const THtmlNodeRecord& record, bool)
{
    const THtmlNode& node = *record.Node;
    if (!m_list)
        return;
    const int index = std::clamp(m_level, 0, 8);
    TListLevel& level = m_list->Levels[size_t(index)];
    // Goes through the node's own style entries in order, so a later one overrides an earlier one.
    // The change is made to the level of the list itself; a style on one li therefore holds for
    // the whole level.
    for (int32_t e = node.Data1; e <= node.Data2 && e < m_count; ++e) {
        if (m_stack[size_t(e)].Code != CssProp::ListStyle &&
            m_stack[size_t(e)].Code != CssProp::ListStyleType)
            continue;
        std::string value = m_stack[size_t(e)].Lower;
        for (char& c : value)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        // The short form can name several things at once, as in "square inside". Words that are no
        // known type are passed over.
        for (const std::string& token : SplitCssValue(value)) {
            const std::u16string numbered = std::u16string(1, char16_t(index)) + u".";
            auto bullet = [&](char16_t c, const char16_t* font) {
                level.NumberFormat = NumberFormat::Bullet;
                level.LevelText.assign(1, c);
                level.NumberCharFormat[CharAttr::Font] = FontAttributeOfName(font);
            };
            auto number = [&](int32_t format) {
                level.NumberFormat = format;
                level.LevelText = numbered;
            };
            if (token == "circle")
                bullet(u'\u00B0', u"Symbol");
            else if (token == "disc")
                bullet(u'\u00B7', u"Symbol");
            else if (token == "square")
                bullet(u'\u00A7', u"Wingdings");
            else if (token == "decimal")
                number(NumberFormat::Decimal);
            else if (token == "decimal-leading-zero")
                number(NumberFormat::LeadingZero);
            else if (token == "lower-alpha" || token == "lower-latin")
                number(NumberFormat::LowerLetter);
            else if (token == "upper-alpha" || token == "upper-latin")
                number(NumberFormat::UpperLetter);
            else if (token == "lower-roman")
                number(NumberFormat::LowerRoman);
            else if (token == "upper-roman")
                number(NumberFormat::UpperRoman);
            else if (token == "none") {
                level.NumberFormat = NumberFormat::None;
                level.LevelText.clear();
            }
        }
    }
}

void THtmlConverter::EndList(bool ordered)
{
    if (!m_list)
        return;
    const int current = std::clamp(m_level, 0, 8);
    static constexpr std::pair<char16_t, const char16_t*> Bullets[] = {
        {u'\u00B7', u"Symbol"}, {u'\u00B0', u"Symbol"}, {u'\u00A7', u"Wingdings"}};
    for (int i = 0; i < 9; ++i) {
        TListLevel& level = m_list->Levels[size_t(i)];
        // Gives a format to the levels that were not entered. The innermost list ends first, so it
        // is its kind, and with bullets the sign of its level, that fills them; an outer list
        // sharing the TAutoList finds nothing left to do.
        if (level.NumberFormat != Unset)
            continue;
        if (ordered) {
            level.NumberFormat = NumberFormat::Decimal;
            level.LevelText = std::u16string(1, char16_t(i)) + u".";
        } else {
            level.NumberFormat = NumberFormat::Bullet;
            level.LevelText.assign(1, Bullets[current % 3].first);
            level.NumberCharFormat[CharAttr::Font] = FontAttributeOfName(Bullets[current % 3].second);
        }
    }
    if (m_level > 0)
        --m_level;
    else
        m_list = nullptr;
}

// ---- tables

bool THtmlConverter::AddRowSpanContinuationCell()
{
    // Adds the empty cell that a rowspan from the row above needs at the current position. It adds
    // one at a time and tells whether it did; callers repeat it until it gives false, before each
    // new cell and at the end of the row.
    if (m_tableRows.size() < 2 || !m_row)
        return false;
    // The position counts columns, not cells, so that rows with different colspans can be
    // compared. After cells with spans of 2 and 1 it is 3.
    int64_t position = 0;
    for (int32_t c = 0; c < m_row->CellCount; ++c)
        position += std::max(1, m_row->Cells[size_t(c)].Span);
    const size_t above = m_tableRows.size() - 2;
    const TTableRowRecord& previous = m_tableRows[above]->Record;
    int64_t sum = 0;
    for (int32_t c = 0; c < previous.CellCount; ++c) {
        const TTableCell& candidate = previous.Cells[size_t(c)];
        // Only a cell of the row above that starts at exactly this column can be continued.
        if (sum == position) {
            const int32_t span = m_rowSpans[above][size_t(c)];
            if (span <= 1 || m_row->CellCount >= MaxTableCells)
                return false;
            TTableCell& cell = m_row->Cells[size_t(m_row->CellCount)];
            cell.Span = candidate.Span;
            // Counts down from row to row: a rowspan of 3 is kept as 3 in its own row, 2 in the
            // next and 1 in the third, and at 1 the row after adds nothing.
            m_rowSpans.back()[size_t(m_row->CellCount)] = span - 1;
            // Merged without MergeStart marks a continuation; the cell where the rowspan begins
            // has both set.
            cell.Merged = 1;
            cell.MergeStart = 0;
            cell.Borders[3] = candidate.Borders[3];
            m_ctx.Paragraph->AppendCode(CodeType::CellEnd, 0);
            ++m_row->CellCount;
            m_cell = m_row->CellCount;
            NewParagraph();
            return true;
        }
        if (sum > position)
            return false;
        sum += std::max(1, candidate.Span);
    }
    return false;
}

void THtmlConverter::EndTableRow()
{
    // Needs m_row and m_rowObject to be set. The row end goes into a paragraph of its own with
    // default format, and its code carries the handle of the row object. The caller opens the
    // following paragraph.
    m_row->Shading.BackColor = AutoColor;
    if (ParagraphHasContent())
        NewParagraph();
    TPar& par = *m_ctx.Paragraph;
    DefaultParFormat(par.Format());
    par.Format().InTable = 1;
    par.AppendCode(CodeType::RowEnd, int32_t(uint32_t(m_rowObject->Handle())));
    m_ctx.Doc.Settings.HasTables = true;
    m_ctx.Doc.SetStateFlag(TStateFlag::TablesRead, true);
}

void THtmlConverter::EndTable(THtmlNodeRecord& record)
{
    if (m_tableRows.empty())
        return;
    // A width below 1 is a negative percentage of the text width: with a text width of 9000, -50
    // gives 4500. A positive width is taken as it is but not beyond the text width.
    int64_t width = record.TableWidth < 1 ? int64_t(m_textWidth) * std::min(100, -record.TableWidth) / 100
                                          : std::min<int64_t>(record.TableWidth, m_textWidth);
    width = std::max<int64_t>(width, 180);
    size_t columns = 0;
    for (TTableRow* row : m_tableRows) {
        size_t count = 0;
        for (int32_t c = 0; c < row->Record.CellCount; ++c)
            count += size_t(std::max(1, row->Record.Cells[size_t(c)].Span));
        columns = std::max(columns, count);
    }
    columns = std::min<size_t>(columns, MaxTableCells * 63);
    // The first row alone decides the column widths. Up to this point a cell's Right holds the
    // width read from its style, not an edge; a negative value is a percentage.
    std::vector<int64_t> widths(columns, int64_t(Unset));
    const TTableRowRecord& first = m_tableRows.front()->Record;
    size_t column = 0;
    for (int32_t c = 0; c < first.CellCount && column < columns; ++c) {
        const TTableCell& cell = first.Cells[size_t(c)];
        const int32_t span = std::max(1, cell.Span);
        // A cell over several columns shares its width among them: 3000 over a colspan of 2 gives
        // 1500 each.
        for (int32_t k = 0; k < span && column < columns; ++k, ++column)
            if (cell.Right != Unset)
                widths[column] = cell.Right / span;
    }
    int64_t rest = width;
    size_t unset = 0;
    for (int64_t& w : widths) {
        if (w == int64_t(Unset)) {
            ++unset;
            continue;
        }
        // Percentages are taken from the width of the table, then count towards the used part like
        // the others.
        if (w < 0)
            w = width * std::min<int64_t>(-w, 100) / 100;
        rest -= w;
    }
    // What is left goes in equal parts to the columns without a width, at least 180 each. In a
    // table of 9000 with one column of 3000 and two open ones, each open one gets 3000.
    for (int64_t& w : widths)
        if (w == int64_t(Unset))
            w = std::max<int64_t>(180, unset > 0 ? rest / int64_t(unset) : 180);
    // Here Right becomes what its name says: the running sum of the column widths. Three columns
    // of 3000 give the edges 3000, 6000 and 9000, and a cell with a colspan takes the edge of its
    // last column.
    for (TTableRow* row : m_tableRows) {
        TTableRowRecord& r = row->Record;
        r.Left = 0;
        int64_t edge = 0;
        size_t at = 0;
        for (int32_t c = 0; c < r.CellCount; ++c) {
            TTableCell& cell = r.Cells[size_t(c)];
            for (int32_t k = 0; k < std::max(1, cell.Span) && at < widths.size(); ++k)
                edge += widths[at++];
            cell.Right = int32_t(std::clamp<int64_t>(edge, 0, 31680 * 4));
        }
    }
    // The lists hold pointers for the table being read; emptying them makes a second call for the
    // same table do nothing.
    m_tableRows.clear();
    m_rowSpans.clear();
}

int THtmlConverter::TableAncestors(const THtmlNode& node) const
{
    // Counts the tables around the node and leaves out the node itself. A row of an outermost
    // table gets 1, a row of a table nested in it 2.
    int count = 0;
    for (const THtmlNode* n = node.Container; n; n = n->Container)
        count += n->Tag == HtmlTag::Table;
    return count;
}

// ---- pictures and rules

void THtmlConverter::ReadRule(THtmlNodeRecord& record)
{
    const THtmlNode& node = *record.Node;
    // The line starts out grey, centred and at full width; PercentHR is in tenths of a percent, so
    // 1000 is 100%. The align attribute and then the style entries change that.
    TShape* shape = m_ctx.Doc.Shapes().NewShape();
    TShapeProps& props = shape->Props();
    props.SetProp(ShapeProp::PercentHR, 1000);
    props.SetProp(ShapeProp::FillColor, 0x808080);
    props.SetProp(ShapeProp::AlignHR, 1);
    if (const std::u16string* align = node.Attr("align")) {
        if (host::EqualIgnoringAsciiCase(*align, "left"))
            props.SetProp(ShapeProp::AlignHR, 0);
        else if (host::EqualIgnoringAsciiCase(*align, "right"))
            props.SetProp(ShapeProp::AlignHR, 2);
    }
    for (int32_t e = node.Data1; e <= node.Data2 && e < m_count; ++e) {
        std::string value = m_stack[size_t(e)].Lower;
        for (char& c : value)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        const TCssNumber n = ParseCssLength(value, record.Format[CharAttr::Size]);
        switch (m_stack[size_t(e)].Code) {
        case CssProp::Color:
            // The entry only shows that the rule has a colour of its own; the value comes from the
            // computed format, where it is already resolved.
            if (record.Format[CharAttr::Color] != Unset && record.Format[CharAttr::Color] != AutoColor)
                props.SetProp(ShapeProp::FillColor, record.Format[CharAttr::Color]);
            break;
        case CssProp::Height:
            // Heights under 30 are not taken and leave the default of 30 set further down.
            if (n.Valid && n.Twips != Unset && n.Twips > 1 && n.Twips >= 30)
                props.SetProp(ShapeProp::HeightHR, std::min(n.Twips, 31680));
            break;
        case CssProp::Width:
            if (n.Valid && n.Unit != CssUnit::Percent && n.Twips != Unset && n.Twips > 0) {
                // A fixed width is capped at the text width, and PercentHR goes to 0 so that the
                // percentage does not compete with it.
                props.SetProp(ShapeProp::WidthHR, std::min(n.Twips, m_textWidth));
                props.SetProp(ShapeProp::PercentHR, 0);
            } else if (n.Valid && n.Unit == CssUnit::Percent) {
                // In tenths: 50% becomes 500. Values under 1% or over 100% leave the width as it
                // was.
                const int64_t tenths = host::Round(n.Number * 10);
                if (tenths >= 10 && tenths <= 1000)
                    props.SetProp(ShapeProp::PercentHR, int32_t(tenths));
            }
            break;
        default:
            break;
        }
    }
    if (props.GetProp(ShapeProp::HeightHR) == ShapeNotSet)
        props.SetProp(ShapeProp::HeightHR, 30);
    props.SetProp(ShapeProp::Filled, 1);
    props.SetProp(ShapeProp::Line, 0);
    shape->SetHorizontalRule(true);
    m_ctx.Paragraph->AppendCode(CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
}

/// The extension of an address's path, letters and digits only; ".tmp" when it has none.
static std::u16string SafeExtension(std::u16string_view path)
{
    const size_t slash = path.rfind(u'/');
    const size_t dot = path.rfind(u'.');
    std::u16string out = u".";
    // The dot must come after the last slash. "/a/pic.jpeg" gives ".jpeg", but in "/v1.2/pic" the
    // dot belongs to a folder and the result is ".tmp". At most eight characters are kept, since
    // the text comes from a foreign address and goes into a file name.
    if (dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash))
        for (char16_t c : path.substr(dot + 1))
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                if (out.size() < 9)
                    out.push_back(c);
    return out.size() > 1 ? out : u".tmp";
}

/// A regular file of at most the picture budget: no device, folder or link to one.
static bool IsReadablePictureFile(const std::string& path)
{
    std::error_code error;
    // File system errors come back in the error code and count as not readable, instead of ending
    // the whole read with an exception.
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > 0 && size <= MaxHtmlPictureBytes;
}

/// The folder of a local page, as a canonical path ending with "/"; empty when the page is not a
/// local file (a page from the network never reads local files).
static std::string LocalPageFolder(const std::u16string& pageAddress)
{
    if (pageAddress.empty())
        return {};
    platform::TURLComponents page;
    platform::ParseURL(pageAddress, page);
    // A file address that names another machine does not count as a local page.
    if (!page.IsFile || !(page.Host.empty() || host::EqualIgnoringAsciiCase(page.Host, "localhost")))
        return {};
    std::string path = host::Utf16ToUtf8(u"/" + page.Path);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes this shrinking replace for an overlapping copy of 2^63 bytes or more
    // (-Wstringop-overflow, -Wrestrict, inside libstdc++); it writes one character.
    for (size_t at = path.find("%20"); at != std::string::npos; at = path.find("%20", at))
        path.replace(at, 3, " ");
#pragma GCC diagnostic pop
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    std::error_code error;
    // Resolves links and ".." so that IsBesidePage can compare plain text; both sides must be
    // brought to the same form for that.
    std::string folder = std::filesystem::weakly_canonical(path.substr(0, slash + 1), error).string();
    if (error || folder.empty() || folder[0] != '/')
        return {};
    // The closing slash keeps a folder apart from others that begin alike: "/home/a/" does not
    // match "/home/ab/x.png".
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

/// A local picture is read only beside the local page it was copied with: in the page's folder
/// or below it, links resolved, so that a copied web page cannot pull other files of the user's
/// into a document that is then sent on.
static bool IsBesidePage(const std::string& path, const std::string& pageFolder)
{
    // An empty folder stands for a page that is not local, and then no local file is allowed.
    if (pageFolder.empty())
        return false;
    std::error_code error;
    const std::string resolved = std::filesystem::weakly_canonical(path, error).string();
    return !error && resolved.size() > pageFolder.size() &&
           resolved.compare(0, pageFolder.size(), pageFolder) == 0;
}

// Finds the address of the picture, makes a shape from it by way of a file, then sizes and places
// the shape by the node's style. If no shape comes about, nothing is written to the document.
void THtmlConverter::ReadPicture(THtmlNodeRecord& record)
{
    const THtmlNode& node = *record.Node;
    std::u16string source;
    // A srcset goes before src: the candidate with the largest number in its descriptor is taken,
    // and src serves when none is usable.
    if (const std::u16string* srcset = node.Attr("srcset")) {
        std::vector<std::u16string> candidates;
        auto split = [&](std::u16string_view separator) {
            candidates.clear();
            size_t at = 0;
            for (;;) {
                const size_t next = srcset->find(separator, at);
                candidates.push_back(
                    srcset->substr(at, next == std::u16string::npos ? std::u16string::npos : next - at));
                if (next == std::u16string::npos)
                    break;
                at = next + separator.size();
            }
        };
        // Splits at a comma with a blank first, because addresses can contain commas themselves;
        // the bare comma is tried only if that gives a single piece.
        split(u", ");
        if (candidates.size() <= 1)
            split(u",");
        int64_t best = -1;
        for (std::u16string candidate : candidates) {
            while (!candidate.empty() && candidate.back() == u' ')
                candidate.pop_back();
            while (!candidate.empty() && candidate.front() == u' ')
                candidate.erase(0, 1);
            // The last blank parts the address from its descriptor, as in "big.png 800w".
            // Candidates without a descriptor are passed over.
            const size_t blank = candidate.rfind(u' ');
            if (blank == std::u16string::npos)
                continue;
            const std::u16string descriptor = candidate.substr(blank + 1);
            if (descriptor.size() <= 1)
                continue;
            // The last character is the unit and is cut off: "800w" counts as 800, "2x" as 2. Of
            // equal values the later candidate wins.
            const int64_t value =
                std::atoll(host::Utf16ToUtf8(descriptor.substr(0, descriptor.size() - 1)).c_str());
            if (value >= best) {
                best = value;
                source = candidate.substr(0, blank);
            }
        }
    }
    if (source.empty())
        if (const std::u16string* src = node.Attr("src"))
            source = *src;
    if (source.empty())
        return;

    TDoc& doc = m_ctx.Doc;
    TShape* shape = nullptr;
    auto fromFile = [&](const std::u16string& path, uint32_t options) {
        return editing::CreateShapeFromPictureFile(doc, path, editing::DetectPictureKind, options);
    };
    if (host::EqualIgnoringAsciiCase(source.substr(0, std::min<size_t>(5, source.size())), "data:")) {
        const size_t marker = source.find(u";base64,");
        // Judges the size from the encoded length before anything is decoded: Base64 takes four
        // characters for three bytes, and 16 more leave room for the marker and padding.
        if (marker == std::u16string::npos || source.size() - marker > MaxHtmlPictureBytes * 4 / 3 + 16)
            return;
        // The marker is eight characters long; the data starts behind it.
        std::string data = host::Utf16ToUtf8(source.substr(marker + 8));
        Base64Decode(data);
        if (data.empty() || data.size() > MaxHtmlPictureBytes)
            return;
        const std::u16string path = platform::NewTempFileName(u".tmp");
        {
            // The block closes the stream, so the data is on disk before the picture is read from
            // the file.
            std::ofstream out(host::Utf16ToUtf8(path), std::ios::binary);
            out.write(data.data(), std::streamsize(data.size()));
            if (!out)
                return;
        }
        shape = fromFile(path, editing::PictureFileOption::NoMessage);
        std::error_code error;
        std::filesystem::remove(host::Utf16ToUtf8(path), error);
    } else {
        std::u16string address = source;
        platform::TURLComponents url;
        platform::ParseURL(address, url);
        if (url.Scheme.empty() || url.Scheme.size() > 1 || !url.IsFile) {
            const std::u16string& base = m_tree.SourceAddress;
            // Addresses with these schemes stand by themselves; a scheme of one letter is taken
            // for a drive letter. Others are joined to the address of the page, if there is one.
            const bool known = host::EqualIgnoringAsciiCase(url.Scheme, "http") ||
                               host::EqualIgnoringAsciiCase(url.Scheme, "https") || url.IsFile ||
                               url.Scheme.size() == 1;
            if (!known && !base.empty()) {
                address = platform::CombineURL(base, source);
                platform::ParseURL(address, url);
            }
        }
        for (size_t at = address.find(u"%20"); at != std::u16string::npos; at = address.find(u"%20", at))
            address.replace(at, 3, u" ");
        if (url.IsFile || url.Scheme.empty() || url.Scheme.size() == 1) {
            // A local file: read only when it is a regular file within the budget.
            std::u16string path =
                url.IsFile ? (url.Host.empty() ? u"" : u"//" + url.Host) + u"/" + url.Path : address;
            std::replace(path.begin(), path.end(), u'\\', u'/');
            for (size_t at = path.find(u"%20"); at != std::u16string::npos; at = path.find(u"%20", at))
                path.replace(at, 3, u" ");
            // Only absolute paths go further, so a path with a drive letter is not read. Place and
            // file kind are both checked before the file is opened as a picture.
            if (!path.empty() && path[0] == u'/' &&
                IsBesidePage(host::Utf16ToUtf8(path), LocalPageFolder(m_tree.SourceAddress)) &&
                IsReadablePictureFile(host::Utf16ToUtf8(path)))
                shape = fromFile(path, editing::PictureFileOption::NoMessage);
        } else if ((host::EqualIgnoringAsciiCase(url.Scheme, "http") ||
                    host::EqualIgnoringAsciiCase(url.Scheme, "https")) &&
                   !url.Host.empty() && HtmlPicturesFromInternet()) {
            // The temporary file gets the extension of the address, reduced by SafeExtension.
            const std::u16string path = platform::NewTempFileName(SafeExtension(url.Path));
            const std::string target = host::Utf16ToUtf8(path);
            std::u16string fetched = url.Scheme + u"://" + url.Host + u"/" + url.Path;
            if (!url.Query.empty())
                fetched += u"?" + url.Query;
            // The size is not known before the download, so the finished file goes through the
            // same check as a local one. It is removed below whether or not a shape was made.
            if (files::Services().Shell().DownloadUrlToFile(fetched, target) && IsReadablePictureFile(target))
                shape = fromFile(path, editing::PictureFileOption::NoMessage |
                                           editing::PictureFileOption::PngAsIs |
                                           editing::PictureFileOption::FreeAspect);
            std::error_code error;
            std::filesystem::remove(target, error);
        }
    }
    if (!shape)
        return;
    TShapeProps& props = shape->Props();
    // Both are scales in percent of the natural size, Unset as long as the style gives no usable
    // measure.
    int32_t horizontal = Unset, vertical = Unset;
    for (int32_t e = node.Data1; e <= node.Data2 && e < m_count; ++e) {
        std::string value = m_stack[size_t(e)].Lower;
        for (char& c : value)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        const int32_t code = m_stack[size_t(e)].Code;
        // A float to the left or right makes text flow around the picture; another value takes it
        // back into the line. Entries are read in order, so the last one decides.
        if (code == CssProp::Float) {
            if (value == "left" || value == "right") {
                props.WrapType = model::ShapeWrap::Square;
                props.SetProp(ShapeProp::PosH, value == "left" ? 1 : 3);
            } else {
                props.WrapType = model::ShapeWrap::Inline;
                props.DeleteProp(ShapeProp::PosH);
            }
        } else if (code == CssProp::Height || code == CssProp::Width) {
            const bool isWidth = code == CssProp::Width;
            if (value == "auto") {
                (isWidth ? horizontal : vertical) = Unset;
                continue;
            }
            const TCssNumber n = ParseCssLength(value, record.Format[CharAttr::Size]);
            // The measure becomes a percentage: 1440 wide for a natural width of 2880 gives 50.
            // The lower bound of 1 keeps a picture without a natural size from dividing by zero.
            if (n.Valid && n.Twips != Unset && n.Twips > 0)
                (isWidth ? horizontal : vertical) = host::MulDiv(
                    n.Twips, 100, std::max(1, isWidth ? props.NaturalWidth : props.NaturalHeight));
        }
    }
    // With a single measure given, the other side takes the same scale, which keeps the
    // proportions.
    if (horizontal == Unset && vertical == Unset)
        horizontal = vertical = 100;
    else if (horizontal == Unset)
        horizontal = vertical;
    else if (vertical == Unset)
        vertical = horizontal;
    // The largest scales at which the picture still fits the text area. If either is passed, both
    // sides shrink by the same factor: at 100 by 100 with limits of 50 and 80 the factor is 0.5
    // and both become 50, but no side goes below 5.
    const int32_t h = host::MulDiv(m_textWidth, 100, std::max(1, props.NaturalWidth));
    const int32_t v = host::MulDiv(m_textHeight, 100, std::max(1, props.NaturalHeight));
    if (horizontal > h || vertical > v) {
        const double factor =
            std::min(double(h) / std::max(horizontal, 1), double(v) / std::max(vertical, 1));
        horizontal = std::max<int32_t>(5, int32_t(host::Round(horizontal * factor)));
        vertical = std::max<int32_t>(5, int32_t(host::Round(vertical * factor)));
    }
    props.HorizontalScale = std::clamp(horizontal, 1, 10000);
    props.VerticalScale = std::clamp(vertical, 1, 10000);
    props.SetProp(ShapeProp::LockAspectRatio, 1);
    if (props.WrapType == model::ShapeWrap::Square) {
        props.SetProp(ShapeProp::PosRelH, 0);
        // The frame is the natural size times the scale: 3000 at 50% gives 1500.
        props.Rect = host::TRect{0, 0, int32_t(int64_t(props.NaturalWidth) * props.HorizontalScale / 100),
                                 int32_t(int64_t(props.NaturalHeight) * props.VerticalScale / 100)};
        // A floating picture is not in the line: it hangs on an anchor field, written as an open
        // and a close code with nothing between them.
        TField* anchor = NewFieldOfKind(doc, ObjectKind::ShapeAnchor);
        anchor->Shape = shape;
        anchor->Start = TDocPosition{m_ctx.ParagraphIndex(), m_ctx.Paragraph->Length()};
        m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(anchor->Handle())));
        m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(anchor->Handle())));
    } else {
        AppendFormatCodes(record);
        m_ctx.Paragraph->AppendCode(CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
    }
}

// ---- the walk

bool THtmlConverter::IsStructural(const THtmlNode& node) const
{
    // Tells whether a tag can play its part where it stands. An element that cannot is still
    // converted, but without opening a list level, table, row or cell, so stray table tags end up
    // as ordinary text.
    const bool tables = !m_ctx.Doc.GetStateFlag(TStateFlag::TablesNotAllowed);
    auto hasChild = [&](std::initializer_list<int32_t> tags) {
        for (const auto& child : node.Children)
            for (int32_t tag : tags)
                if (child->Tag == tag)
                    return true;
        return false;
    };
    const int32_t parent = node.Container ? node.Container->Tag : HtmlTag::Root;
    switch (node.Tag) {
    case HtmlTag::Li:
        // An li counts only directly inside an ol or ul that has opened a list. The test uses
        // Container, the nesting as opened.
        return m_list && (parent == HtmlTag::Ol || parent == HtmlTag::Ul);
    case HtmlTag::Ol:
    case HtmlTag::Ul:
        return hasChild({HtmlTag::Li});
    case HtmlTag::Table:
        // A table inside another is not built as a table; its content flows into the cell around
        // it.
        return tables && !m_row && !m_inTable;
    case HtmlTag::Td:
    case HtmlTag::Th:
        // Finding a tr as the parent comes before the dereference, so Container is set by then.
        // The count of 1 leaves out cells of nested tables.
        return tables && m_row && !m_list && parent == HtmlTag::Tr && TableAncestors(*node.Container) == 1;
    case HtmlTag::Tr:
        return tables && m_inTable && !m_list && hasChild({HtmlTag::Td, HtmlTag::Th}) &&
               TableAncestors(node) == 1;
    default:
        return true;
    }
}

// Converts a node and then its children, in fixed stages: set up lists, tables and cells, break
// the paragraph, push the style entries, write the opening part, walk the children, write the
// closing part, and put the list and style state back. It calls itself for each child; the depth
// limit of the parser bounds that.
void THtmlConverter::ConvertNode(THtmlNode& node, THtmlNodeRecord*)
{
    if (node.Tag == HtmlTag::Script || node.Tag == HtmlTag::Style || node.Tag == HtmlTag::Title ||
        (!node.IsElement() && node.Text.empty()))
        return;
    THtmlNodeRecord record;
    record.Node = &node;
    // Marks where the node's entries on m_stack begin. Data1 to Data2 is then the node's own part,
    // and setting m_count back to Data1 at the end removes it.
    node.Data1 = m_count;
    // Kept so that whatever lists the content opens or ends, the next sibling finds the state this
    // node found.
    TAutoList* const savedList = m_list;
    const int32_t savedLevel = m_level;
    const int32_t tag = node.Tag;

    if (node.IsElement() && node.Container && IsHtmlBlock(tag)) {
        record.Flags |= HtmlNodeFlag::Block;
        if (!IsStructural(node))
            record.Flags |= HtmlNodeFlag::NotStructural;
    } else if (node.IsElement() && (tag == HtmlTag::Td || tag == HtmlTag::Th || tag == HtmlTag::Tr) &&
               !IsStructural(node)) {
        record.Flags |= HtmlNodeFlag::NotStructural;
    }
    const bool structural = !(record.Flags & HtmlNodeFlag::NotStructural);
    const bool block = record.Flags & HtmlNodeFlag::Block;
    if (block && structural) {
        if (tag == HtmlTag::Ol || tag == HtmlTag::Ul)
            StartListLevel(node);
        if (tag == HtmlTag::Table) {
            // If the paragraph before the current one belongs to a table, another one is put in
            // between, so that the new rows do not follow directly on the old ones.
            if (m_ctx.ParagraphIndex() >= 1 &&
                (*m_ctx.List)[size_t(m_ctx.ParagraphIndex() - 1)]->Format().InTable == 1)
                NewParagraph();
            m_inTable = true;
            m_tableRows.clear();
            m_rowSpans.clear();
        }
        if ((tag == HtmlTag::Td || tag == HtmlTag::Th) && m_row) {
            // A row takes 63 cells. The next one closes the row and goes on in a fresh row, which
            // needs its own entry in m_rowSpans to keep the two lists in step.
            if (m_row->CellCount > 62) {
                EndTableRow();
                m_rowObject = m_ctx.Doc.NewTableRow();
                m_row = &m_rowObject->Record;
                m_tableRows.push_back(m_rowObject);
                m_rowSpans.emplace_back(size_t(MaxTableCells), 1);
                NewParagraph();
            }
            // Places held by a rowspan from above come first; the new cell gets its index only
            // after them.
            while (AddRowSpanContinuationCell()) {
            }
            m_cell = m_row->CellCount;
            TTableCell& cell = CurrentCell();
            cell = TTableCell{};
            cell.Right = Unset;
            cell.Padding[0] = Unset;
            cell.Shading.BackColor = AutoColor;
            cell.Borders[0].Style = NoBorderStyle;
            cell.Borders[0].Color = AutoColor;
            cell.Borders[1] = cell.Borders[2] = cell.Borders[3] = cell.Borders[0];
        }
    }
    // Text right after a closed block needs a new paragraph too, although it is no block itself;
    // m_pendingBlockEnd carries that over from the node before.
    if (block || m_pendingBlockEnd) {
        if (tag == HtmlTag::Tr && structural && block) {
            // The row is set up before the paragraph is made below, because NewParagraph looks at
            // m_row to mark the paragraph as part of a table.
            m_rowObject = m_ctx.Doc.NewTableRow();
            m_row = &m_rowObject->Record;
            m_row->CellCount = 0;
            m_cell = 0;
            m_tableRows.push_back(m_rowObject);
            m_rowSpans.emplace_back(size_t(MaxTableCells), 1);
        }
        // An empty paragraph is used again, so several blocks opening directly inside one another
        // start a single paragraph.
        if (ParagraphHasContent()) {
            bool inItem = false;
            for (const THtmlNode* n = node.Container; n; n = n->Container)
                inItem |= n->Tag == HtmlTag::Li;
            // Within a list item other blocks get a line break, which keeps the item one paragraph
            // with one number.
            if (m_list && inItem && !(tag == HtmlTag::Li || tag == HtmlTag::Ol || tag == HtmlTag::Ul)) {
                files::LoaderAppendParEnd(m_ctx, SpecialChar::LineBreak);
                record.Flags |= HtmlNodeFlag::LineBreak;
            } else {
                NewParagraph();
            }
        }
    }

    if (node.IsElement()) {
        PushNodeEntries(record);
        if ((tag == HtmlTag::Td || tag == HtmlTag::Th) && structural && m_row) {
            for (const auto& [name, value] : node.Attributes) {
                if (name != "colspan" && name != "rowspan")
                    continue;
                const int64_t n = std::max<int64_t>(0, std::atoll(host::Utf16ToUtf8(value).c_str()));
                if (name == "colspan") {
                    // A colspan of 0, or one that is no number, counts as 1.
                    CurrentCell().Span = int32_t(std::clamp<int64_t>(n, 1, MaxTableCells));
                } else {
                    // Keeps the count for the rows below, where AddRowSpanContinuationCell reads
                    // it. Only a value above 1 marks the cell as the start of a merge.
                    m_rowSpans.back()[size_t(m_cell)] = int32_t(std::min<int64_t>(n, 100000));
                    if (n > 1) {
                        CurrentCell().Merged = 1;
                        CurrentCell().MergeStart = 1;
                    }
                }
            }
        }
        // The first element with an id gets the bookmark and later ones are passed over.
        // m_bookmarks starts with the names of the target document, so a name taken there is not
        // used again.
        if (const std::u16string* id = node.Attr("id");
            id && !id->empty() && !m_ctx.Doc.GetStateFlag(TStateFlag::TargetHeaderFooter) &&
            std::find(m_bookmarks.begin(), m_bookmarks.end(), *id) == m_bookmarks.end()) {
            m_bookmarks.push_back(*id);
            TField* bookmark = NewBookmark(m_ctx.Doc, *id);
            bookmark->Start = TDocPosition{m_ctx.ParagraphIndex(), m_ctx.Paragraph->Length()};
            m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(bookmark->Handle())));
            m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(bookmark->Handle())));
            m_ctx.Doc.Fields().BookmarkNames().push_back(*id);
        }
    }
    // With no entries pushed, Data2 lies below Data1 and the loops over the range do nothing.
    node.Data2 = m_count - 1;
    ComputeHtmlFormats(record);

    if (structural && (tag == HtmlTag::Li || tag == HtmlTag::Ol || tag == HtmlTag::Ul))
        ApplyListStyle(record, tag == HtmlTag::Ol);
    int depth = 0;
    for (const THtmlNode* n = node.Container; n; n = n->Container)
        depth += n->Tag == HtmlTag::Q;
    if (tag == HtmlTag::Q) {
        // The quotes come in pairs by depth: 0 and 1 for the outer q, 2 and 3 for one inside it.
        // Missing ones are filled with the plain quote, so both indexes used below exist.
        while (record.Quotes.size() < size_t(2 * (depth + 1)))
            record.Quotes.push_back(u"\"");
        AppendText(record.Quotes[size_t(2 * depth)], record);
    }
    if (!node.IsElement())
        AppendText(node.Text, record);
    else if (tag == HtmlTag::Img)
        AppendFormatCodes(record);

    TField* link = nullptr;
    int32_t linkParagraph = 0, linkLength = 0;
    if (tag == HtmlTag::A) {
        bool inLink = false;
        for (const THtmlNode* n = node.Container; n; n = n->Container)
            inLink |= n->Tag == HtmlTag::A;
        const std::u16string* href = node.Attr("href");
        // A link inside another gets no field of its own; its text belongs to the outer link.
        if (!inLink && href) {
            // The part after "#" is a place within the target: "page.htm#top" gives the address
            // "page.htm" and the place "top", while "#top" gives a place alone.
            const size_t hash = href->find(u'#');
            const std::u16string address = href->substr(0, hash);
            const std::u16string location =
                hash == std::u16string::npos ? std::u16string() : href->substr(hash + 1);
            if (!address.empty() || !location.empty()) {
                const std::u16string* title = node.Attr("title");
                link = NewFieldOfCode(m_ctx.Doc, FieldCode::Hyperlink);
                link->Text =
                    BuildHyperlinkInstruction(address, location, title && !title->empty() ? title : nullptr);
                link->Start = TDocPosition{m_ctx.ParagraphIndex(), m_ctx.Paragraph->Length()};
                m_ctx.Paragraph->AppendCode(CodeType::ObjectOpen, int32_t(uint32_t(link->Handle())));
                // Noted after the opening code, so that the end can tell whether anything came in
                // between.
                linkParagraph = m_ctx.ParagraphIndex();
                linkLength = m_ctx.Paragraph->Length();
            }
        }
    } else if (tag == HtmlTag::Br) {
        AppendFormatCodes(record);
        files::LoaderAppendParEnd(m_ctx, SpecialChar::LineBreak);
    } else if (tag == HtmlTag::Hr) {
        ReadRule(record);
    } else if (tag == HtmlTag::Img) {
        ReadPicture(record);
    }
    if (structural && (tag == HtmlTag::Table || ((tag == HtmlTag::Td || tag == HtmlTag::Th) && m_row))) {
        // Until EndTable the field carries the cell's width, with Unset for none.
        if (tag != HtmlTag::Table)
            CurrentCell().Right = Unset;
        for (int32_t e = node.Data1; e <= node.Data2 && e < m_count; ++e) {
            if (m_stack[size_t(e)].Code != CssProp::Width)
                continue;
            const TCssNumber n = ParseCssLength(m_stack[size_t(e)].Lower, record.Format[CharAttr::Size]);
            if (!n.Valid || n.Number <= 0)
                continue;
            int32_t width = Unset;
            // Percentages are stored negative to tell them from lengths: "50%" becomes -50.
            // EndTable turns them into measures.
            if (n.Unit == CssUnit::Percent)
                width = -int32_t(std::min<int64_t>(host::Round(n.Number), 100));
            else if (n.Twips != Unset)
                width = std::min(n.Twips, 31680);
            if (width == Unset)
                continue;
            if (tag == HtmlTag::Table)
                record.TableWidth = width;
            else
                CurrentCell().Right = width;
        }
    }

    // Taken just before the children; the same position afterwards means they wrote nothing.
    const int32_t paragraphs = m_ctx.ParagraphIndex();
    const int32_t length = m_ctx.Paragraph->Length();
    ++m_depth;
    for (auto& child : node.Children)
        ConvertNode(*child, &record);
    --m_depth;
    if (tag == HtmlTag::Q)
        AppendText(record.Quotes[size_t(2 * depth + 1)], record);
    // An element without content still leaves its formats in the paragraph.
    if (m_ctx.ParagraphIndex() == paragraphs && m_ctx.Paragraph->Length() == length)
        AppendFormatCodes(record);

    if (structural) {
        if (link) {
            // A link with nothing in it gets a blank, so that its field does not end up empty.
            if (m_ctx.ParagraphIndex() == linkParagraph && m_ctx.Paragraph->Length() == linkLength)
                files::LoaderAppendChar(m_ctx, u' ');
            m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(link->Handle())));
        }
        if (block && (tag == HtmlTag::Ol || tag == HtmlTag::Ul))
            EndList(tag == HtmlTag::Ol);
        // An empty list item has no text that would make the next item break the paragraph, so it
        // gets its paragraph here.
        if (block && tag == HtmlTag::Li && m_ctx.ParagraphIndex() == paragraphs &&
            m_ctx.Paragraph->Length() == length)
            NewParagraph();
        if (block && (tag == HtmlTag::Td || tag == HtmlTag::Th) && m_row) {
            TTableCell& cell = CurrentCell();
            for (int i = 0; i < 4; ++i)
                cell.Padding[i] = m_cellPadding[i];
            // The cell is counted when it ends, so during its content CellCount is still its own
            // index. NewParagraph finds the cell end just written and adds no paragraph end.
            ++m_row->CellCount;
            m_ctx.Paragraph->AppendCode(CodeType::CellEnd, 0);
            NewParagraph();
        }
        if (block && tag == HtmlTag::Tr && m_row) {
            // Rowspans reaching in from above behind the last cell of the row are filled before
            // the row closes.
            while (AddRowSpanContinuationCell()) {
            }
            EndTableRow();
            // Cleared before NewParagraph, so that the paragraph after the row is not marked as
            // part of the table.
            m_row = nullptr;
            m_rowObject = nullptr;
            NewParagraph();
        }
        if (block && tag == HtmlTag::Table) {
            EndTable(record);
            m_inTable = false;
        }
    } else if (link) {
        m_ctx.Paragraph->AppendCode(CodeType::ObjectClose, int32_t(uint32_t(link->Handle())));
    }
    m_list = savedList;
    m_level = savedLevel;
    m_count = node.Data1;
    // The node that follows learns from this whether a block has just ended. The body leaves the
    // value of its last child in place, because Run reads it after the walk.
    if (tag != HtmlTag::Body)
        m_pendingBlockEnd = record.Flags & HtmlNodeFlag::Block;
}

void THtmlConverter::Run()
{
    // The standard styles, so that headings can take theirs.
    TStyleList& styles = *m_ctx.Styles;
    const TStyleList& builtIns = StyleManager().BuiltIns();
    TImportStylesInfo info;
    info.Source = &builtIns;
    for (int32_t i = 0; i < builtIns.Count(); ++i)
        if (builtIns.At(i).BuiltInId == 0 || builtIns.At(i).IsHeading())
            info.Pending.push_back(i);
    if (!info.Pending.empty())
        styles.ImportStyles(info, nullptr, false);
    // Starts with the names already used in the target, for the check on ids in ConvertNode.
    m_bookmarks = m_ctx.TargetBookmarkNames;

    CollectHtmlStyleSheets(m_tree);
    // Takes the first body directly inside an html. A fragment without one is walked from the
    // root, which then gets the tag of a body.
    THtmlNode* body = nullptr;
    for (auto& html : m_tree.Root.Children)
        if (html->Tag == HtmlTag::Html)
            for (auto& child : html->Children)
                if (child->Tag == HtmlTag::Body && !body)
                    body = child;
    if (!body) {
        body = &m_tree.Root;
        body->Tag = HtmlTag::Body;
    }
    m_pendingBlockEnd = false;
    ConvertNode(*body, nullptr);
    // Content that ended with a block gets its paragraph closed; plain text at the end stays open,
    // so it can run on in the paragraph it lands in.
    if (m_pendingBlockEnd && ParagraphHasContent())
        NewParagraph();
}

// ---- the entry point

host::TStatus ReadHtmlDocument(files::TLoadContext& context)
{
    // Reads the clipboard block in stages: check its size, find the HTML through the header,
    // parse, normalise white space, convert. A block that is empty or has no usable header counts
    // as nothing to read, not as an error.
    try {
        const uint8_t* block = context.Options.Block;
        const size_t length = context.Options.Length;
        if (!block || length == 0)
            return host::TStatus::Ok();
        // The 4096 bytes on top leave room for the header before the HTML.
        if (length > MaxClipboardHtmlBytes + 4096) {
            platform::ShowError("Le contenu HTML du presse-papiers est trop volumineux pour être collé.");
            context.Doc.SetStateFlag(TStateFlag::ErrorReported, true);
            return host::TError{"the HTML block is too large"};
        }
        const std::string_view bytes(reinterpret_cast<const char*>(block), length);
        const size_t marker = bytes.find("StartHTML:");
        if (marker == std::string_view::npos)
            return host::TStatus::Ok();
        size_t at = marker + 10;
        uint64_t start = 0;
        // The number is an offset in bytes from the start of the block, so "0000000105" means the
        // HTML begins at byte 105. Reading stops once the value reaches the length, which also
        // keeps a long row of digits from overflowing.
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && start < length)
            start = start * 10 + uint64_t(bytes[at++] - '0');
        if (start >= length)
            return host::TStatus::Ok();
        std::string_view html = bytes.substr(size_t(start));
        html = html.substr(0, html.find('\0'));
        THtmlTree tree;
        tree.Root.Tag = HtmlTag::Root;
        // The page the HTML comes from, as the header names it (before the HTML itself).
        const std::string_view header = bytes.substr(0, size_t(start));
        // The source address completes relative picture addresses and decides whether local
        // pictures may be read. If the header has none, the shell is asked.
        if (const size_t source = header.find("SourceURL:"); source != std::string_view::npos) {
            std::string_view address = header.substr(source + 10);
            address = address.substr(0, address.find_first_of("\r\n"));
            tree.SourceAddress = host::Utf8ToUtf16(address);
        } else {
            tree.SourceAddress = files::Services().Shell().ClipboardBaseAddress();
        }
        // The order matters: normalising needs the finished tree, and the converter expects text
        // with its references decoded and its blanks collapsed.
        ParseHtml(html, tree);
        NormaliseHtmlWhiteSpace(tree);
        THtmlConverter converter(context, tree);
        converter.Run();
        if (tree.PassedDepthBound)
            context.LeftOut |= files::LeftOut::DeepElements;
        return host::TStatus::Ok();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    } catch (const std::filesystem::filesystem_error&) {
    }
    // The three kinds of exception caught above end here with the same error; others go on to the
    // caller.
    return host::TError{"out of memory reading the HTML"};
}

} // namespace packages
