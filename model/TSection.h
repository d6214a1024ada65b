#pragma once

#include "model/Handles.h"
#include "model/TDocPosition.h"

#include <array>
#include <cstdint>

namespace model {

class TDoc;
class TField;

#pragma pack(push, 4)
/// The page setup of a section: paper, orientation, margins, header and footer
/// distances, line numbering, and pixel caches that the document fills. Twips
/// unless said otherwise; copied and compared as a whole (padding is explicit).
struct TPageParams {
    int32_t PaperWidth;
    int32_t PaperHeight;
    uint8_t Orientation; // 1 landscape, 0 portrait
    uint8_t Reserved1[3];
    int32_t TextHeightPx; // at 100 %
    int32_t LeftMargin;
    int32_t RightMargin;
    int32_t TopMargin;
    int32_t BottomMargin;
    int32_t HeaderDistance; // from the paper's edge
    int32_t FooterDistance;
    uint8_t MirrorMargins;
    uint8_t OddEvenHeaders;
    uint8_t TitlePage; // a different first page
    uint8_t EndnotesNotAtEnd;
    // Pixels: width, height, left, right, top and bottom margins at 100 %, then at the zoom.
    int32_t PixelsAt100[6];
    int32_t PixelsAtZoom[6];
    int32_t TextWidth;          // paper width less both margins
    int32_t LineNumberCountBy;  // 0: numbering off
    int32_t LineNumberDistance; // 0: automatic
    int32_t LineNumberStart;
    uint8_t LineNumberRestart; // 0 each page, 1 each section, 2 continuous
    uint8_t Reserved2[3];
};
#pragma pack(pop)
static_assert(sizeof(TPageParams) == 112);

/// One column of a section with explicit columns.
struct TColumnRecord {
    int32_t Reserved0;
    int32_t Width;
    int32_t SpaceAfter;
    int32_t Reserved3;
    int32_t Reserved4;
};

/// Kinds of section breaks: the break that ends a section.
enum class TBreakKind : int32_t { Continuous = 0, NewPage = 1, EvenPage = 2, OddPage = 3 };

constexpr int MaxColumns = 64;

/// How a section ends and how its text is set in columns.
struct TSectionFormat {
    TBreakKind BreakKind;
    int32_t ColumnCount;  // 1..64
    int32_t EqualColumns; // non-zero: all columns share one width
    int32_t Spacing;      // between equal columns
    std::array<TColumnRecord, MaxColumns> Columns;
    int32_t LineBetween; // 1: a line between columns
};
static_assert(sizeof(TSectionFormat) == 16 + 64 * 20 + 4);

/// Field by field; column records only as far as the columns reach.
bool SameSectionFormat(const TSectionFormat& a, const TSectionFormat& b);
/// New page, one column, equal columns, spacing 720.
void DefaultSectionFormat(TSectionFormat& out);

/// One column's place, twips from the left margin.
struct TColumnGeometry {
    int32_t X;
    int32_t Width;
    int32_t Gap;
    int32_t LeftBound;
    int32_t RightBound;
};

/// Header and footer slots of a section.
namespace HeaderFooterSlot {
enum : int {
    LeftHeader = 0,  // left pages
    RightHeader = 1, // right pages, or every page
    LeftFooter = 2,
    RightFooter = 3,
    FirstHeader = 4,
    FirstFooter = 5,
    Count = 6
};
}

/// Page-number formats (their own code table, not that of list numbers).
namespace PageNumberFormat {
enum : uint8_t { Decimal = 0, LowerLetters = 1, UpperLetters = 2, LowerRoman = 3, UpperRoman = 4 };
}

/// Numbering of footnotes or endnotes. The format codes are those of list numbers.
struct TNoteSettings {
    uint8_t Position;     // footnotes: 1 page bottom, 2 beneath the text; endnotes: 3 document end
    uint8_t Restart;      // 0 continuous, 1 each section, 2 each page (footnotes)
    int32_t NumberFormat; // 0 arabic, 1 upper roman, 2 lower roman, 3/4 letters, 9 symbols
    int32_t Start;
};

/// A4 portrait, margins 1417, header and footer at 720, line numbers from 1.
void DefaultPageParams(TPageParams& out);
/// Every 32-bit field 0x80000000, the five flag bytes 0x80: the start of a
/// page setup gathered over several sections.
void ClearPageParams(TPageParams& out);
/// Clamps paper and margins into usable ranges and recomputes the text width.
void ValidatePageParams(TPageParams& params);
/// Column `column` of a format on a page setup.
void GetColumnGeometry(const TSectionFormat& format, const TPageParams& params, int column,
                       TColumnGeometry& out);

/// A section of the main text: page setup, columns, headers and footers and
/// note numbering. The section-end code of the content stream names it by
/// handle; the last section ends with the main text. Owned by its document.
class TSection {
public:
    explicit TSection(TDoc* owner);
    ~TSection();
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;

    TSectionHandle Handle() const { return m_handle; }
    TDoc* Owner() const { return m_owner; }
    /// Another document takes the object over (TDoc's hand-over only); the handle stays.
    void ChangeOwner(TDoc* owner) { m_owner = owner; }
    static TSection* FromHandle(TSectionHandle handle);

    /// Default format and page setup, decimal continued page numbers, footnotes
    /// at the page bottom in arabic, endnotes at the end in lower roman.
    void SetDefaults();
    /// Copies format, page setup, page numbering and note settings; not the
    /// header and footer slots or the paragraph range.
    void AssignFormat(const TSection& other);
    /// A column on the page setup of the section that governs the section's page.
    void GetColumnGeometry(int column, TColumnGeometry& out) const;
    /// The range ends past the section's last paragraph or at its very end; the
    /// last paragraph counts one lower while the writers' flag is set.
    bool RangeReachesEnd(const TDocRange& range) const;

    int32_t Number = 0;         // place in the document
    int32_t FirstParagraph = 0; // main-text indices, refreshed on demand
    int32_t LastParagraph = 0;
    TSectionFormat Format;
    TPageParams PageParams;
    std::array<TField*, HeaderFooterSlot::Count> HeadersFooters{};
    uint8_t PageNumberFormat = PageNumberFormat::Decimal;
    int32_t PageNumberStart = -1; // -1 continues the previous section
    TNoteSettings Footnotes;
    TNoteSettings Endnotes;
    /// The section was written whole, up to the end of its last paragraph (the
    /// rich-text reader's "sectfullsaved"): a paste into an empty document takes
    /// its settings over.
    uint8_t FullSaved = 0;
    /// Layout found that the section's footnotes ended its page.
    bool FootnotesEndPage = false;
    int32_t FirstPage = 0x7FFFFFFF; // laid-out pages the section covers
    int32_t LastPage = int32_t(0x80000000);

private:
    TDoc* m_owner;
    TSectionHandle m_handle;
};

} // namespace model
