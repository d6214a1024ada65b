/*
 * Fills, compares and clamps the page and column settings of sections, and works out where each
 * column lies. The free functions work on plain records; the section object holds such records and
 * adds the document's view, such as which section's page setup applies. A section enters the
 * handle table when it is constructed and leaves it when destroyed, so handles in the text can be
 * turned back into objects. Lengths are whole twips, and divisions round down.
 */
#include "model/TSection.h"

#include "host/base/THandleTable.h"
#include "model/TDoc.h"

#include <algorithm>
#include <cstring>

namespace model {

bool SameSectionFormat(const TSectionFormat& a, const TSectionFormat& b)
{
    if (a.BreakKind != b.BreakKind || a.ColumnCount != b.ColumnCount || a.EqualColumns != b.EqualColumns ||
        a.Spacing != b.Spacing || a.LineBetween != b.LineBetween)
        return false;
    // The clamp keeps the byte comparison inside the array even for a bad count. Both formats have
    // the same count here, and records beyond it may differ without mattering.
    const int count = std::clamp(a.ColumnCount, 0, MaxColumns);
    return std::memcmp(a.Columns.data(), b.Columns.data(), sizeof(TColumnRecord) * size_t(count)) == 0;
}

void DefaultSectionFormat(TSectionFormat& out)
{
    std::memset(&out, 0, sizeof out);
    out.BreakKind = TBreakKind::NewPage;
    out.ColumnCount = 1;
    out.EqualColumns = 1;
    out.Spacing = 720;
}

void DefaultPageParams(TPageParams& out)
{
    // Zeroing first also clears the reserved bytes, which matters because setups are compared as a
    // whole.
    std::memset(&out, 0, sizeof out);
    out.PaperWidth = 11905;
    out.PaperHeight = 16838;
    out.LeftMargin = out.RightMargin = out.TopMargin = out.BottomMargin = 1417;
    out.HeaderDistance = out.FooterDistance = 720;
    // Follows from the values above: 11905 - 2 * 1417 = 9071. It has to change with them.
    out.TextWidth = 9071;
    out.LineNumberStart = 1;
}

void ClearPageParams(TPageParams& out)
{
    std::memset(&out, 0, sizeof out);
    // Each single 32-bit field must be in this list. One left out would stay 0 and look like a
    // real value instead of an unset one.
    int32_t* words[] = {&out.PaperWidth,     &out.PaperHeight,       &out.TextHeightPx,
                        &out.LeftMargin,     &out.RightMargin,       &out.TopMargin,
                        &out.BottomMargin,   &out.HeaderDistance,    &out.FooterDistance,
                        &out.TextWidth,      &out.LineNumberCountBy, &out.LineNumberDistance,
                        &out.LineNumberStart};
    for (int32_t* w : words)
        *w = int32_t(0x80000000);
    for (int i = 0; i < 6; ++i)
        out.PixelsAt100[i] = out.PixelsAtZoom[i] = int32_t(0x80000000);
    out.Orientation = out.MirrorMargins = out.OddEvenHeaders = out.TitlePage = out.EndnotesNotAtEnd = 0x80;
    out.LineNumberRestart = 0x80;
}

// The order matters: paper first, then left and top, then right and bottom, as each limit uses
// values already clamped. At least 180 twips of text remain in both directions. Paper 1440 wide
// with a left margin of 2000 gives left 1260, right 0 and text width 180.
void ValidatePageParams(TPageParams& p)
{
    p.PaperWidth = std::clamp(p.PaperWidth, 1440, 31680);
    p.PaperHeight = std::clamp(p.PaperHeight, 1440, 31680);
    p.LeftMargin = std::clamp(p.LeftMargin, 0, p.PaperWidth - 180);
    p.RightMargin = std::clamp(p.RightMargin, 0, p.PaperWidth - 180 - p.LeftMargin);
    p.TopMargin = std::clamp(p.TopMargin, 0, p.PaperHeight - 180);
    p.BottomMargin = std::clamp(p.BottomMargin, 0, p.PaperHeight - 180 - p.TopMargin);
    const int32_t limit = p.PaperHeight * 40 / 100;
    p.HeaderDistance = std::clamp(p.HeaderDistance, 0, limit);
    p.FooterDistance = std::clamp(p.FooterDistance, 0, limit);
    // The text width is derived from what was just clamped.
    p.TextWidth = p.PaperWidth - p.LeftMargin - p.RightMargin;
}

void GetColumnGeometry(const TSectionFormat& format, const TPageParams& params, int column,
                       TColumnGeometry& out)
{
    const int count = std::clamp(format.ColumnCount, 1, MaxColumns);
    const int n = std::clamp(column, 0, count - 1);
    const int32_t textWidth = params.PaperWidth - params.LeftMargin - params.RightMargin;
    if (format.EqualColumns) {
        int32_t gap = format.Spacing;
        // All gaps together may take at most seven tenths of the text width. With width 9000,
        // three columns and spacing 5000, the gap becomes 6300 / 2 = 3150 and each column 900
        // wide.
        if (count > 1)
            gap = std::min(gap, textWidth * 7 / 10 / (count - 1));
        out.Gap = gap;
        out.Width = std::max(0, (textWidth - gap * (count - 1)) / count);
        out.X = n * (gap + out.Width);
        // The bounds reach half a gap into the space beside the column, but not beyond the first
        // and last column. For width 9071, two columns and spacing 720, the second column has X
        // 4895, width 4175 and left bound 4535.
        out.LeftBound = out.X - (n > 0 ? gap / 2 : 0);
        out.RightBound = out.X + out.Width + (n < count - 1 ? gap / 2 : 0);
        return;
    }
    // Explicit columns are laid side by side from their own widths and gaps, without fitting them
    // to the text width.
    int32_t x = 0;
    for (int i = 0; i < n; ++i)
        x += format.Columns[size_t(i)].Width + format.Columns[size_t(i)].SpaceAfter;
    out.X = x;
    out.Width = format.Columns[size_t(n)].Width;
    out.Gap = format.Columns[size_t(n)].SpaceAfter;
    out.LeftBound = x - (n > 0 ? format.Columns[size_t(n - 1)].SpaceAfter / 2 : 0);
    out.RightBound = x + out.Width + (n < count - 1 ? out.Gap / 2 : 0);
}

TSection::TSection(TDoc* owner) : m_owner(owner), m_handle(TSectionHandle(SectionHandles().Add(this)))
{
    SetDefaults();
}

TSection::~TSection()
{
    SectionHandles().Remove(uint32_t(m_handle));
}

TSection* TSection::FromHandle(TSectionHandle handle)
{
    return static_cast<TSection*>(SectionHandles().Get(uint32_t(handle)));
}

// Header and footer slots, the paragraph range and the handle are not touched, so it can also
// reset a section in use.
void TSection::SetDefaults()
{
    DefaultSectionFormat(Format);
    DefaultPageParams(PageParams);
    PageNumberFormat = PageNumberFormat::Decimal;
    PageNumberStart = -1;
    Footnotes = TNoteSettings{1, 0, 0, 1};
    Endnotes = TNoteSettings{3, 0, 2, 1};
}

void TSection::AssignFormat(const TSection& other)
{
    Format = other.Format;
    PageParams = other.PageParams;
    PageNumberFormat = other.PageNumberFormat;
    PageNumberStart = other.PageNumberStart;
    Footnotes = other.Footnotes;
    Endnotes = other.Endnotes;
}

void TSection::GetColumnGeometry(int column, TColumnGeometry& out) const
{
    // The columns are the section's own, but paper and margins come from the section governing the
    // page where it begins. Without a document, or if none is found, its own setup serves.
    const TSection* page = m_owner ? m_owner->Sections().PageSectionOfParagraph(FirstParagraph) : this;
    model::GetColumnGeometry(Format, (page ? page : this)->PageParams, column, out);
}

// If the last paragraph is 7 and the flag is set, 6 counts as last: a range ending anywhere in 7
// reaches the end, and one ending in 6 does so only from that paragraph's full length on.
bool TSection::RangeReachesEnd(const TDocRange& range) const
{
    int32_t last = LastParagraph;
    if (m_owner && m_owner->GetStateFlag(TStateFlag::SectionEndCountedLower))
        --last;
    if (range.End.Paragraph > last)
        return true;
    if (range.End.Paragraph < last || !m_owner || last < 0 || last >= m_owner->ParagraphCount())
        return false;
    return range.End.Offset >= m_owner->ParagraphLength(last);
}

} // namespace model
