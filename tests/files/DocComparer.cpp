/*
 * Compares two documents and returns the differences as lines of text, "what: expected became
 * actual"; an empty list means that nothing compared differs. CompareDocuments hands both to a
 * TComparer, whose Run checks the paragraph counts of the stories, then paragraphs, sections,
 * styles and properties, with Check adding to one shared list. Paragraphs are paired by position,
 * so differing counts end the run at once. Fonts, tabs, borders, lists and shapes are reached
 * through handles or indexes, and are compared by what these lead to rather than by their numbers.
 */
#include "tests/files/DocComparer.h"

#include "host/base/Utf.h"
#include "host/base/Zlib.h"
#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "model/TabStops.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace files {

using namespace model;

namespace {

// Throughout, "a" is the expected document and "b" the actual one. Both are held by reference and
// must outlive the comparer. The list of differences is never cleared, so an instance serves for
// one Run.
class TComparer {
public:
    TComparer(const TDoc& expected, const TDoc& actual, const TCompareOptions& options)
        : m_a(expected), m_b(actual), m_options(options)
    {
    }

    std::vector<std::string> Run()
    {
        const std::vector<int32_t> a = Paragraphs(m_a);
        const std::vector<int32_t> b = Paragraphs(m_b);
        // Counting by story tells which one gained or lost a paragraph, which a single total would
        // not.
        for (int s = 0; s < StoryCount; ++s)
            Check("story " + std::to_string(s) + " paragraphs", CountInStory(m_a, a, TStory(s)),
                  CountInStory(m_b, b, TStory(s)));
        // One paragraph too many would shift every later pair and bury the real difference. Equal
        // counts also make b[i] valid below, where the loop is bounded by the size of a alone.
        if (!m_out.empty())
            return m_out;
        // The limit is tested before each paragraph, so the last one compared can take the list
        // past 40. Sections, styles and properties are compared whatever the length of the list.
        for (size_t i = 0; i < a.size() && m_out.size() < 40; ++i)
            CompareParagraph(a[i], b[i]);
        CompareSections();
        CompareStyles();
        CompareProperties();
        return m_out;
    }

private:
    /// The paragraphs compared, in order: all of them, or without the empty headers and footers.
    std::vector<int32_t> Paragraphs(const TDoc& doc) const
    {
        std::vector<int32_t> out;
        // The list keeps the document's own indexes: with paragraph 3 dropped it runs 0, 1, 2, 4.
        // The same place in the two lists can therefore name different indexes.
        for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
            if (!(m_options.EmptyHeadersFootersDropped && IsEmptyHeaderFooter(doc, i)))
                out.push_back(i);
        return out;
    }
    /// A header or footer whose container opens and closes in one paragraph holding only its end.
    static bool IsEmptyHeaderFooter(const TDoc& doc, int32_t index)
    {
        // A length above one means there is something besides the end mark, so the paragraph is
        // not empty.
        if (doc.StoryOfParagraph(index) != TStory::HeadersFooters || doc.ParagraphLength(index) > 1)
            return false;
        const host::TMemory& content = doc.Paragraph(index)->Content();
        bool open = false, close = false;
        // Content mixes characters and longer codes, so the step depends on what stands at p; a
        // fixed step would land inside a code. The loop stops once fewer bytes are left than a
        // code takes, which keeps the reads inside the buffer.
        for (size_t p = 0; p + CodeBytes <= content.Size();
             p += IsCodeAt(content.Data() + p) ? CodeBytes : CharBytes) {
            if (!IsCodeAt(content.Data() + p) || !IsObjectCode(CodeTypeAt(content.Data() + p)))
                continue;
            const TField* field = TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(content.Data() + p))));
            // The conditional picks which of the two flags to set.
            if (field && field->Kind == ObjectKind::Container)
                (CodeTypeAt(content.Data() + p) == CodeType::ObjectOpen ? open : close) = true;
        }
        // A container that only opens or only closes here extends over other paragraphs, so this
        // one has to be kept.
        return open && close;
    }
    // Counts in the filtered list, so paragraphs dropped by the options are not counted in either
    // document.
    static int32_t CountInStory(const TDoc& doc, const std::vector<int32_t>& paragraphs, TStory story)
    {
        return int32_t(std::count_if(paragraphs.begin(), paragraphs.end(),
                                     [&](int32_t i) { return doc.StoryOfParagraph(i) == story; }));
    }

    // Both values must have the same type, and Show must accept it; this is why callers cast enums
    // and flags to int32_t. Doubles are compared exactly, with no tolerance.
    template <typename T> void Check(const std::string& what, const T& a, const T& b)
    {
        if (!(a == b)) {
            std::ostringstream line;
            line << what << ": " << Show(a) << " became " << Show(b);
            m_out.push_back(line.str());
        }
    }
    static std::string Show(int32_t v) { return std::to_string(v); }
    static std::string Show(const std::string& v) { return "\"" + v + "\""; }
    static std::string Show(const std::u16string& v) { return "\"" + host::Utf16ToUtf8(v) + "\""; }
    // Six decimals are written, so two doubles that differ further on are reported with the same
    // text on both sides.
    static std::string Show(double v) { return std::to_string(v); }

    /// One position of a paragraph as a line of text: the element, its format, the objects before it.
    static std::vector<std::string> Elements(const TDoc& doc, const TPar& paragraph)
    {
        // Attribute codes change a running format, and every element is written with the whole
        // format in force at that point. Two documents that reach the same formats through
        // different codes, or codes in another order, give the same lines.
        std::vector<std::string> out;
        TCharFormat format = DefaultCharFormatRef();
        // Object codes wait here until the next element, whose line they begin; describe then
        // empties the string.
        std::string objects;
        const uint8_t* bytes = paragraph.Content().Data();
        const size_t size = paragraph.Content().Size();
        auto describe = [&](const std::string& element) {
            std::ostringstream line;
            line << objects << element << " [";
            for (int a = 0; a < CharAttr::Count; ++a) {
                // A differing character style is not reported here; what counts is the attributes
                // in force.
                if (a == CharAttr::CharStyle)
                    continue;
                // Fonts are compared by name, not by handle. An empty name is written as Times New
                // Roman, so a text without a font equals one that names it.
                if (a == CharAttr::Font) {
                    std::u16string name = FontNameOf(TFontHandle(uint32_t(format[a])));
                    line << "font " << host::Utf16ToUtf8(name.empty() ? u"Times New Roman" : name);
                } else {
                    line << ' ' << format[a];
                }
            }
            line << "]";
            out.push_back(line.str());
            objects.clear();
        };
        for (size_t p = 0; p < size;) {
            if (!IsCodeAt(bytes + p)) {
                describe("char " + std::to_string(ReadWord(bytes + p)));
                p += CharBytes;
                continue;
            }
            const uint8_t type = CodeTypeAt(bytes + p);
            const int32_t value = CodeValueAt(bytes + p);
            // Moved on before the code is examined, so the "continue" statements below cannot
            // leave the loop on the same code.
            p += CodeBytes;
            // The type of an attribute code is also its index in the format.
            if (IsAttributeCode(type)) {
                format[type] = value;
            } else if (IsObjectCode(type)) {
                const TField* field = TField::FromHandle(TFieldHandle(uint32_t(value)));
                if (!field)
                    continue;
                // A floating shape gives one element, at its opening code. The closing code adds
                // nothing, or the shape would count twice.
                if (field->Kind == ObjectKind::ShapeAnchor) {
                    if (type == CodeType::ObjectOpen)
                        describe("floating " + DescribeShape(field->Shape));
                    continue;
                }
                // An object of kind 3, code 0 and text "x" opens as "<3:0:x> " and closes as
                // "</3:0:x> ".
                objects += type == CodeType::ObjectOpen ? "<" : "</";
                objects += std::to_string(int(field->Kind)) + ":" + std::to_string(field->Code) + ":" +
                           host::Utf16ToUtf8(field->Text) + "> ";
            } else if (type == CodeType::InlineShape) {
                describe("inline " + DescribeShape(TShape::FromHandle(TShapeHandle(uint32_t(value)))));
            } else if (type == CodeType::Special) {
                describe("special " + std::to_string(value));
            } else {
                describe("code " + std::to_string(type));
            }
        }
        // Objects after the last element have no line to begin, so they get one of their own
        // instead of being lost.
        if (!objects.empty())
            out.push_back(objects);
        (void)doc;
        return out;
    }

    /// What a reader gets back of a shape: its properties and its picture. Metafiles are
    /// written as their PNG rendering, which is what they are compared by.
    static std::string DescribeShape(const TShape* shape)
    {
        // A missing shape is described too, so it equals another missing one and differs from any
        // real shape.
        if (!shape)
            return "no shape";
        const TShapeProps& props = shape->Props();
        std::ostringstream out;
        out << "shape " << props.NaturalWidth << "x" << props.NaturalHeight << " scale "
            << props.HorizontalScale << "/" << props.VerticalScale << " fit " << props.FitToWidth << "/"
            << props.FitScale << " wrap " << props.WrapType << "/" << props.WrapSide;
        // With wrap type 0 the order, rectangle and polygon are left out, so differences in them
        // are not reported.
        if (props.WrapType != 0) {
            out << " z " << props.ZOrder << " rect " << props.Rect.Left << "," << props.Rect.Top << ","
                << props.Rect.Right << "," << props.Rect.Bottom << " polygon";
            for (const host::TPoint& p : props.WrapPolygon)
                out << " " << p.X << "," << p.Y;
        }
        out << " props";
        for (const auto& [id, value] : props.Pairs())
            out << " " << id << "=" << value;
        const TDocGraphic& picture = shape->Picture();
        const TPictureKind kind = picture.Kind();
        // A metafile is given the PNG kind to go with the bytes taken below; otherwise it would
        // differ from its own rendering read back.
        out << " picture " << (kind == TPictureKind::Emf ? int(TPictureKind::Png) : int(kind));
        if (kind != TPictureKind::None) {
            // EnsurePngData is not const, hence the cast: a comparison may change the graphic of a
            // document passed as const.
            const std::vector<uint8_t> bytes = kind == TPictureKind::Emf
                                                   ? const_cast<TDocGraphic&>(picture).EnsurePngData()
                                                   : picture.ReadBackingBytes();
            // Size and CRC stand for the bytes, which keeps the line readable. Pictures that agree
            // in both count as equal.
            out << " bytes " << bytes.size() << ":" << host::Crc32(bytes.data(), bytes.size());
        }
        return out.str();
    }

    static std::string TabsOf(int32_t index)
    {
        std::string out;
        // Each entry is written as its packed number, so two tables are equal when they hold the
        // same entries in the same order, whatever their indexes.
        for (uint32_t packed : TabManager().Table(index))
            out += std::to_string(packed) + " ";
        return out;
    }

    static std::string BordersOf(int32_t index)
    {
        const TBorderSet& set = BorderSetAt(index);
        std::ostringstream out;
        // Sides without a style are skipped, so a width or colour left on a border that is not
        // drawn makes no difference.
        for (const TBorder* border : {&set.Left, &set.Top, &set.Right, &set.Bottom, &set.Between})
            if (border->Style != NoBorderStyle)
                out << border->Style << "/" << border->Width << "/" << border->Color << "/" << border->Spacing
                    << " ";
        return out.str();
    }

    // Writes "none" for a paragraph outside any list, so gaining or losing a list shows as a
    // difference. Only the levels in use are written, each ended by ";"; values in the other
    // levels do not matter.
    static std::string ListOfFormat(const TParFormat& format)
    {
        const TAutoList* list = TAutoList::FromHandle(ListOf(format));
        if (!list)
            return "none";
        std::ostringstream out;
        out << int(list->IsSimple()) << ":";
        for (int l = 0; l < list->LevelsInUse(); ++l) {
            const TListLevel& level = list->Levels[size_t(l)];
            out << level.StartValue << "," << level.NumberFormat << "," << host::Utf16ToUtf8(level.LevelText)
                << "," << level.LevelParFormat.LeftIndent << "," << level.LevelParFormat.FirstIndent << ";";
        }
        return out.str();
    }

    // The two indexes differ when empty headers or footers were dropped before them; messages name
    // the expected document's index.
    void CompareParagraph(int32_t i, int32_t j)
    {
        const TPar& a = *m_a.Paragraph(i);
        const TPar& b = *m_b.Paragraph(j);
        const std::string where = "paragraph " + std::to_string(i);
        const std::vector<std::string> ea = Elements(m_a, a);
        const std::vector<std::string> eb = Elements(m_b, b);
        // Counts elements, not characters: an inline shape is one, and attribute codes are none.
        Check(where + " length", int32_t(ea.size()), int32_t(eb.size()));
        for (size_t k = 0; k < std::min(ea.size(), eb.size()); ++k)
            if (ea[k] != eb[k]) {
                // Only the first differing element is reported. After an inserted or missing one,
                // nearly all that follow would differ as well.
                Check(where + " element " + std::to_string(k), ea[k], eb[k]);
                break;
            }
        const TParFormat& fa = a.Format();
        const TParFormat& fb = b.Format();
        for (int slot = 0; slot < ParAttr::Count; ++slot) {
            // These three slots hold only a number that leads to the real data, which is compared
            // by content after the loop.
            if (slot == ParAttr::TabTable || slot == ParAttr::List || slot == ParAttr::BorderSet)
                continue;
            // Without a list the level has no effect. If only the actual paragraph has a list, the
            // list check below reports it.
            if (slot == ParAttr::ListLevel && ListOf(fa) == TListHandle::None)
                continue;
            Check(where + " paragraph attribute " + std::to_string(slot), GetParAttr(fa, slot),
                  GetParAttr(fb, slot));
        }
        Check(where + " tabs", TabsOf(fa.TabTable), TabsOf(fb.TabTable));
        Check(where + " borders", BordersOf(fa.BorderSet), BordersOf(fb.BorderSet));
        Check(where + " list", ListOfFormat(fa), ListOfFormat(fb));
        // Rows are compared only where both paragraphs end one. The casts are there because
        // TableRowOf is not const.
        if (m_a.IsRowEndMarker(i) && m_b.IsRowEndMarker(j))
            CompareRows(where, const_cast<TDoc&>(m_a).TableRowOf(i), const_cast<TDoc&>(m_b).TableRowOf(j));
    }

    void CompareRows(const std::string& where, const TTableRow* a, const TTableRow* b)
    {
        // Written as 1 or 0, so a record missing on one side is reported as a difference. Two
        // missing records are equal, and in either case there is nothing more to compare.
        Check(where + " row record", int32_t(a != nullptr), int32_t(b != nullptr));
        if (!a || !b)
            return;
        const TTableRowRecord& ra = a->Record;
        const TTableRowRecord& rb = b->Record;
        Check(where + " row alignment", static_cast<int32_t>(ra.Alignment),
              static_cast<int32_t>(rb.Alignment));
        Check(where + " row left", ra.Left, rb.Left);
        Check(where + " row height", ra.Height, rb.Height);
        Check(where + " row cells", ra.CellCount, rb.CellCount);
        Check(where + " row keep", int32_t(ra.KeepTogether), int32_t(rb.KeepTogether));
        Check(where + " row header", int32_t(ra.HeaderRow), int32_t(rb.HeaderRow));
        for (int p = 0; p < 4; ++p)
            Check(where + " row padding " + std::to_string(p), ra.Padding[p], rb.Padding[p]);
        // Goes by the expected row's count, capped at MaxTableCells so that the index stays within
        // the cells a row can have. A differing count has been reported above.
        for (int32_t c = 0; c < std::min(ra.CellCount, int32_t(MaxTableCells)); ++c) {
            const TTableCell& ca = ra.Cells[size_t(c)];
            const TTableCell& cb = rb.Cells[size_t(c)];
            const std::string cell = where + " cell " + std::to_string(c);
            Check(cell + " right", ca.Right, cb.Right);
            Check(cell + " alignment", static_cast<int32_t>(ca.VerticalAlignment),
                  static_cast<int32_t>(cb.VerticalAlignment));
            // Packs two flags into one number: 2 for the start of a merge, 1 for a cell merged
            // into another, 0 for neither.
            Check(cell + " merge", int32_t(ca.MergeStart * 2 + ca.Merged),
                  int32_t(cb.MergeStart * 2 + cb.Merged));
            Check(cell + " background", ca.Shading.BackColor, cb.Shading.BackColor);
            for (int k = 0; k < 4; ++k) {
                Check(cell + " border style " + std::to_string(k), ca.Borders[k].Style, cb.Borders[k].Style);
                // As in BordersOf, the width and colour of a border that is not drawn do not
                // count.
                if (ca.Borders[k].Style != NoBorderStyle) {
                    Check(cell + " border width " + std::to_string(k), ca.Borders[k].Width,
                          cb.Borders[k].Width);
                    Check(cell + " border colour " + std::to_string(k), ca.Borders[k].Color,
                          cb.Borders[k].Color);
                }
            }
        }
    }

    void CompareSections()
    {
        Check("sections", m_a.Sections().Count(), m_b.Sections().Count());
        // Sections present in only one document are reported through the count alone.
        for (int32_t s = 0; s < std::min(m_a.Sections().Count(), m_b.Sections().Count()); ++s) {
            const TSection& a = *m_a.Sections().At(s);
            const TSection& b = *m_b.Sections().At(s);
            const std::string where = "section " + std::to_string(s);
            const TPageParams& pa = a.PageParams;
            const TPageParams& pb = b.PageParams;
            Check(where + " paper width", pa.PaperWidth, pb.PaperWidth);
            Check(where + " paper height", pa.PaperHeight, pb.PaperHeight);
            // Joined into one string, in the order left, right, top, bottom, so that one line
            // shows all four.
            Check(where + " margins",
                  std::to_string(pa.LeftMargin) + " " + std::to_string(pa.RightMargin) + " " +
                      std::to_string(pa.TopMargin) + " " + std::to_string(pa.BottomMargin),
                  std::to_string(pb.LeftMargin) + " " + std::to_string(pb.RightMargin) + " " +
                      std::to_string(pb.TopMargin) + " " + std::to_string(pb.BottomMargin));
            Check(where + " orientation", int32_t(pa.Orientation), int32_t(pb.Orientation));
            Check(where + " header distance", pa.HeaderDistance, pb.HeaderDistance);
            Check(where + " footer distance", pa.FooterDistance, pb.FooterDistance);
            Check(where + " title page", int32_t(pa.TitlePage), int32_t(pb.TitlePage));
            Check(where + " columns", a.Format.ColumnCount, b.Format.ColumnCount);
            Check(where + " break", int32_t(a.Format.BreakKind), int32_t(b.Format.BreakKind));
            // Format and start share one number: format 2 starting at 5 gives 200005. They stay
            // distinct for starts from 0 to 99999.
            Check(where + " page numbers", int32_t(a.PageNumberFormat) * 100000 + a.PageNumberStart,
                  int32_t(b.PageNumberFormat) * 100000 + b.PageNumberStart);
        }
    }

    // Styles are paired by index, not by name: the same styles in another order are reported as
    // differences.
    void CompareStyles()
    {
        Check("styles", m_a.Styles().Count(), m_b.Styles().Count());
        for (int32_t s = 0; s < std::min(m_a.Styles().Count(), m_b.Styles().Count()); ++s) {
            const TStyle& a = m_a.Styles().At(s);
            const TStyle& b = m_b.Styles().At(s);
            const std::string where = "style " + std::to_string(s);
            Check(where + " name", a.Name, b.Name);
            Check(where + " based on", a.BasedOn, b.BasedOn);
            TCharFormat ca, cb;
            TParFormat pa, pb;
            // Compares the formats after the styles they are based on have been applied, so a
            // value set in the style equals the same value inherited.
            a.ResolveFormat(&ca, &pa, 0);
            b.ResolveFormat(&cb, &pb, 0);
            // A toggle that no style of the chain sets (129, "the opposite of the style below") is on:
            // a format that cannot say "opposite" writes it so.
            const auto toggled = [](int k, int32_t value) {
                // The toggles are given partly by literal attribute numbers, so the two ranges
                // must follow any renumbering of CharAttr.
                const bool toggle = (k >= CharAttr::Bold && k <= 5) || (k >= 9 && k <= 14);
                // Applied to both sides, so 129 and 1 are equal for a toggle. In any other
                // attribute 129 is an ordinary value and stays.
                return toggle && value == 129 ? 1 : value;
            };
            // Starts at 1, so attribute 0 is not compared for styles, whereas Elements writes it
            // for every character.
            for (int k = 1; k < CharAttr::Count; ++k)
                if (k != CharAttr::CharStyle)
                    Check(where + " attribute " + std::to_string(k), toggled(k, ca[k]), toggled(k, cb[k]));
            // The same three slots are skipped as for paragraphs, but here no comparison by
            // content takes their place. The list level is compared even for a style without a
            // list.
            for (int slot = 0; slot < ParAttr::Count; ++slot)
                if (slot != ParAttr::TabTable && slot != ParAttr::List && slot != ParAttr::BorderSet)
                    Check(where + " paragraph attribute " + std::to_string(slot), GetParAttr(pa, slot),
                          GetParAttr(pb, slot));
        }
    }

    // Looks at these five texts only; a difference in another property is not reported.
    void CompareProperties()
    {
        const TDocProperties& a = m_a.Properties;
        const TDocProperties& b = m_b.Properties;
        Check("title", a.Title, b.Title);
        Check("subject", a.Subject, b.Subject);
        Check("author", a.Author, b.Author);
        Check("keywords", a.Keywords, b.Keywords);
        Check("comments", a.Comments, b.Comments);
    }

    const TDoc& m_a;
    const TDoc& m_b;
    // A copy, unlike the documents, so the caller's options need not outlive the constructor.
    TCompareOptions m_options;
    std::vector<std::string> m_out;
};

} // namespace

// Each call uses a new comparer, so the differences of one comparison never mix with those of
// another.
std::vector<std::string> CompareDocuments(const TDoc& expected, const TDoc& actual,
                                          const TCompareOptions& options)
{
    return TComparer(expected, actual, options).Run();
}

} // namespace files
