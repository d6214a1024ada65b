// The e-book's chapter files (XHTML 1.1) and its style sheet: paragraphs with
// their classes, lists, links, notes, pictures and tables.

#include "packages/epub/EpubInternal.h"

#include "packages/html/HtmlText.h"
#include "packages/xml/Xml.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/FieldInstructions.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace packages {

using namespace model;

// Turns a length into em of a font size given in half-points. One half-point is 10 twips, so 120
// twips at 24 half-points give 120 / 24 * 0.1 = 0.5, written ".5em". Zero twips, or a size that is
// not positive, give a bare "0", which also avoids dividing by zero.
std::string TwipsToEm(int64_t twips, int32_t baseHalfPoints)
{
    if (twips == 0 || baseHalfPoints <= 0)
        return "0";
    const double value = double(twips) / baseHalfPoints * 0.1;
    // Counts the digits before the decimal point, at least one: 12.5 has two, while 0.05 would
    // come out at -1 and is raised to one. Three more are added to this count for CssNumber.
    const int whole = value == 0 ? 1 : std::max(1, int(std::floor(std::log10(std::abs(value)))) + 1);
    std::string text = CssNumber(value, whole + 3, 6);
    if (text == "0")
        return text;
    // CSS accepts a number without its leading zero. The sign stays, so "-0.5" becomes "-.5".
    if (text.size() > 2 && text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    else if (text.size() > 3 && text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    return text + "em";
}

// ---- formats

static void KeepCssParAttrs(TParFormat& format)
{
    // Clearing the other attributes lets paragraphs that differ only in those share one record and
    // one class. WriteParagraph reads the list and its level from the paragraph itself, not from
    // this reduced copy.
    for (int a = 0; a < ParAttr::Count; ++a)
        if (!(a <= 7 || a == 9 || a == 11 || a == 12))
            UnsetParAttr(format, a);
}

// Reduces a format to what the sheet tells apart. CollectFormats and Flush must both apply it with
// the same font mode, because Flush finds the record again by comparing bytes; a step done on one
// side alone would leave the text without its class.
static void NormalizeCharFormat(TCharFormat& format, TEbookFonts fontMode)
{
    if (fontMode == TEbookFonts::Unspecified)
        format[CharAttr::Font] = Unset;
    // CharFormatCss has no rule for a double strike or a shadow, so they live on as a plain strike
    // and as bold.
    if (format[CharAttr::DoubleStrike] == 1)
        format[CharAttr::Strike] = 1;
    if (format[CharAttr::Shadow] == 1)
        format[CharAttr::Bold] = 1;
    // Automatic, embossed and engraved text share colour 0, and StyleSheet leaves that colour out
    // of a level's element rule.
    if (format[CharAttr::Color] == AutoColor || format[CharAttr::Emboss] == 1 ||
        format[CharAttr::Engrave] == 1)
        format[CharAttr::Color] = 0;
    for (int a : {5, 7, 8, 9, 10, 11, 12, 13, 14, 18, 21, 22})
        format[a] = Unset;
}

// Returns the index of a byte-identical record after adding the weight to it, or appends a new
// one. Both vectors grow together, so one index serves both. Records are appended and not
// reordered here, which keeps an index valid as a class number. The comparison covers padding too,
// so equal formats must be built in the same way.
template <typename T>
static size_t AddRecord(std::vector<T>& records, std::vector<int64_t>& weights, const T& record,
                        int64_t weight)
{
    for (size_t i = 0; i < records.size(); ++i)
        if (std::memcmp(&records[i], &record, sizeof(T)) == 0) {
            weights[i] += weight;
            return i;
        }
    records.push_back(record);
    weights.push_back(weight);
    return records.size() - 1;
}

// Keeps the level inside the ten entries of Levels that StyleSheet walks; 0 is body text, written
// as "p".
static int32_t LevelOf(const TEpubWriter& book, int32_t paragraph)
{
    return std::clamp(book.HeadingLevel(paragraph), 0, 9);
}

// Builds the record of a paragraph. CollectFormats stores it and WriteParagraph builds it anew to
// look up its class by bytes, so both must go through here.
static TParFormat EbookParFormat(const TDoc& doc, int32_t index)
{
    const TPar& par = *doc.Paragraph(index);
    TParFormat format = par.Format();
    KeepCssParAttrs(format);
    const bool firstOfStory = index == doc.FirstParagraphOfStory(doc.StoryOfParagraph(index));
    // Automatic spacing becomes a fixed 280 twips, except above the first paragraph of a story,
    // where it is 0.
    format.SpaceBefore = par.Format().SpaceBefore == AutoParagraphSpacing ? (firstOfStory ? 0 : 280)
                                                                          : par.Format().SpaceBefore;
    format.SpaceAfter = par.Format().SpaceAfter == AutoParagraphSpacing ? 280 : par.Format().SpaceAfter;
    return format;
}

// First pass over the document, needed before a chapter or the style sheet is written. It gathers
// the distinct paragraph and character formats of each heading level with their weights, numbers
// the automatic notes, and then picks a base format per level. The chapters name their classes by
// the record indexes found here.
void TEpubWriter::CollectFormats()
{
    // Index 0 counts footnotes and index 1 endnotes. The counters run through the whole document
    // without a restart, which is what continuous numbering needs.
    int32_t counters[2] = {0, 0};
    const int32_t last = Doc.LastParagraphOfStory(TStory::Endnotes);
    for (int32_t p = 0; p <= last && p < Doc.ParagraphCount(); ++p) {
        // Headers and footers get no chapter text, so their formats must not add classes or sway
        // the base format.
        if (Doc.StoryOfParagraph(p) == TStory::HeadersFooters)
            continue;
        TEbookLevel& level = Levels[LevelOf(*this, p)];
        AddRecord(level.Paragraphs, level.ParagraphWeights, EbookParFormat(Doc, p), 1);
        TPar& par = *Doc.Paragraph(p);
        TCharFormat current;
        DefaultCharFormat(current);
        int64_t count = 0;
        // Books the run gathered so far under the format in force, so it must run before that
        // format changes. With a count of 0 it does nothing, and two attribute changes in a row
        // leave no empty record.
        auto flush = [&] {
            if (count <= 0)
                return;
            TCharFormat normal = current;
            NormalizeCharFormat(normal, Options.FontMode);
            AddRecord(level.Characters, level.CharacterWeights, normal, count);
            count = 0;
        };
        for (const TContentItem& item : TContentCursor(par)) {
            if (item.IsText()) {
                count += int64_t(item.CharCount());
            } else if (item.IsAttribute()) {
                flush();
                current[item.Attribute()] = item.Value;
            } else if (item.TakesPosition()) {
                // An item that takes a position, such as an inline picture, weighs as much as one
                // character.
                ++count;
            } else if (item.Kind == TContentKind::ObjectOpen) {
                TField* field = TField::FromHandle(item.Field());
                if (field && field->Kind == ObjectKind::NoteReference &&
                    (field->Flags & FieldFlag::AutoNumbered))
                    NoteNumbers[field] = ++counters[field->NoteKind == model::NoteType::Endnote ? 1 : 0];
            }
        }
        flush();
    }
    for (TEbookLevel& level : Levels) {
        if (level.Characters.empty())
            continue;
        // The base is the format that covers the most characters: with 900 plain and 100 bold ones
        // it is the plain format, and the bold text alone needs a span. On a tie the format met
        // first wins.
        const size_t heaviest =
            size_t(std::max_element(level.CharacterWeights.begin(), level.CharacterWeights.end()) -
                   level.CharacterWeights.begin());
        level.Base = level.Characters[heaviest];
        // A span cannot take away an underline or strike drawn by the element around it. Keeping
        // these and the highlight off the base makes such text differ from it, so it gets a span
        // of its own.
        level.Base[CharAttr::Underline] = 0;
        level.Base[CharAttr::Strike] = 0;
        level.Base[CharAttr::Highlight] = AutoColor;
        level.HasBase = true;
    }
}

// Writes the attributes that are set and leaves the others to the element rule. The base is the
// level's font size in half-points, because em margins are measured against the paragraph's own
// font size.
static std::string ParFormatCss(const TParFormat& format, int32_t base)
{
    std::string css;
    auto em = [&](int32_t twips) {
        return TwipsToEm(twips, base) + ";";
    };
    if (format.FirstIndent != UnsetWord)
        css += "text-indent:" + em(format.FirstIndent);
    if (format.LeftIndent != UnsetWord)
        css += "margin-left:" + em(format.LeftIndent);
    if (format.LineSpacing != UnsetWord) {
        // A multiple counts 240 as single spacing, so 360 gives 360 * 100 / 240 = 150%. Without a
        // multiple, a negative value is a fixed height: -240 at 24 half-points gives 1em. The
        // remaining values become a plain 1.
        if (format.LineSpacingMultiple != UnsetWord && format.LineSpacingMultiple != 0)
            css += "line-height:" + std::to_string(host::DivRound(int64_t(format.LineSpacing) * 100, 240)) +
                   "%;";
        else if (format.LineSpacing < 0)
            css += "line-height:" + em(-int32_t(format.LineSpacing));
        else
            css += "line-height:1;";
    }
    if (format.RightIndent != UnsetWord)
        css += "margin-right:" + em(format.RightIndent);
    if (format.Alignment != ParAlign::Unset) {
        static constexpr const char* Aligns[] = {"left", "center", "right", "justify"};
        // The alignment value indexes the table, so it is clamped to stay inside the four names.
        css += std::string("text-align:") + Aligns[std::clamp(int(format.Alignment), 0, 3)] + ";";
    }
    if (format.KeepWithNext != UnsetByte)
        css += std::string("page-break-after:") + (format.KeepWithNext ? "avoid" : "auto") + ";";
    if (format.KeepTogether != UnsetByte)
        css += std::string("page-break-inside:") + (format.KeepTogether ? "avoid" : "auto") + ";";
    // Widow control on (1) asks for two lines kept together on each side of a page break; off (0)
    // asks for one, which is no restriction.
    if (format.WidowControl != UnsetByte)
        css += "widows:" + std::to_string(format.WidowControl + 1) +
               ";orphans:" + std::to_string(format.WidowControl + 1) + ";";
    if (format.SpaceBefore != UnsetWord)
        css += "margin-top:" + em(format.SpaceBefore);
    if (format.SpaceAfter != UnsetWord)
        css += "margin-bottom:" + em(format.SpaceAfter);
    return css;
}

// Serves two kinds of rule. With relative set it writes a level's element rule, whose size is a
// percentage; otherwise it writes a span class, whose size is in em of the base.
static std::string CharFormatCss(const TCharFormat& format, int32_t baseHalfPoints, bool relative)
{
    std::string css;
    int32_t own = format[CharAttr::Size] != Unset ? format[CharAttr::Size] : baseHalfPoints;
    // Raised and lowered text is set at 65%: 24 half-points give 15.6, rounded to 16.
    if (format[CharAttr::VerticalPosition] == 1 || format[CharAttr::VerticalPosition] == 2)
        own = int32_t(host::DivRound(int64_t(own) * 65, 100));
    if (format[CharAttr::Font] != Unset) {
        const std::u16string name = FontNameOf(TFontHandle(uint32_t(format[CharAttr::Font])));
        if (!name.empty())
            css += "font-family:" + CssString(name) + ";";
    }
    // The percentage takes 22 half-points as 100, so 24 gives 2400 / 22, about 109%. In em, 36
    // half-points on a base of 24 give 360 / 24 * 0.1 = 1.5em.
    if (format[CharAttr::Size] != Unset)
        css += "font-size:" +
               (relative ? std::to_string(host::DivRound(int64_t(format[CharAttr::Size]) * 100, 22)) + "%;"
                         : TwipsToEm(int64_t(own) * 10, baseHalfPoints) + ";");
    if (format[CharAttr::Bold] != Unset)
        css += format[CharAttr::Bold] ? "font-weight:bold;" : "font-weight:normal;";
    if (format[CharAttr::Italic] != Unset)
        css += format[CharAttr::Italic] ? "font-style:italic;" : "font-style:normal;";
    if (format[CharAttr::Color] != Unset)
        css +=
            "color:" + ColorToHtml(format[CharAttr::Color] == AutoColor ? 0 : format[CharAttr::Color]) + ";";
    if (format[CharAttr::Highlight] != Unset)
        css += "background:" +
               (format[CharAttr::Highlight] == AutoColor ? std::string("transparent")
                                                         : ColorToHtml(format[CharAttr::Highlight])) +
               ";";
    if (format[CharAttr::VerticalPosition] != Unset)
        css += std::string("vertical-align:") + (format[CharAttr::VerticalPosition] == 0   ? "baseline;"
                                                 : format[CharAttr::VerticalPosition] == 1 ? "super;"
                                                                                           : "sub;");
    if (format[CharAttr::Spacing] != Unset)
        css += "letter-spacing:" + TwipsToEm(format[CharAttr::Spacing], own) + ";";
    // Both decorations share one CSS property, and a second declaration would replace the first,
    // so they are written together. An attribute that is unset here counts as off, which holds
    // because CollectFormats forces both to 0 in the base.
    if (format[CharAttr::Underline] != Unset || format[CharAttr::Strike] != Unset) {
        const bool underline = format[CharAttr::Underline] != Unset && format[CharAttr::Underline] > 0;
        const bool strike = format[CharAttr::Strike] != Unset && format[CharAttr::Strike] > 0;
        css += std::string("text-decoration:") + (underline && strike ? "underline line-through;"
                                                  : underline         ? "underline;"
                                                  : strike            ? "line-through;"
                                                                      : "none;");
    }
    while (!css.empty() && css.back() == ';')
        css.pop_back();
    return css;
}

// Builds the sheet from the records of CollectFormats and the cell and rule styles. WriteTable
// adds cell styles while the chapters are written, so the sheet has to be built after the last
// chapter, or cells would name classes it lacks.
std::string TEpubWriter::StyleSheet() const
{
    std::vector<std::string> lines = FontFaces;
    if (Options.PageMargins) {
        static constexpr const char* Units[] = {"%", "in", "cm", "em", "pt", "px"};
        const char* unit = Units[std::clamp(Options.MarginUnit, 0, 5)];
        // Margins arrive as typed text. A comma becomes a point and the other characters are
        // dropped, so "1,5 cm" gives "1.5" before the chosen unit is added; text without digits or
        // a point gives 0.
        auto margin = [&](int i) {
            std::string text = Options.Margins[size_t(i)];
            std::replace(text.begin(), text.end(), ',', '.');
            std::string clean;
            for (char c : text)
                if ((c >= '0' && c <= '9') || c == '.')
                    clean.push_back(c);
            return (clean.empty() ? std::string("0") : clean) + unit;
        };
        // CSS reads the four values as top, right, bottom, left, so Margins holds left, right, top
        // and bottom at 0 to 3.
        lines.push_back("@page{margin:" + margin(2) + " " + margin(1) + " " + margin(3) + " " + margin(0) +
                        "}");
        // Keeps a reader's default body margin from adding to the page margin.
        lines.push_back("body{margin:0}");
    }
    lines.push_back("a{text-decoration:inherit;color:inherit}");
    for (int l = 0; l < 10; ++l) {
        const TEbookLevel& level = Levels[l];
        if (level.Paragraphs.empty())
            continue;
        // HTML headings end at h6, so levels 7 to 9 use that element while their classes keep the
        // real level. The level is a single digit, so a class such as "h10" can only mean level 1,
        // record 0.
        const std::string tag = l == 0 ? "p" : "h" + std::to_string(std::min(l, 6));
        const int32_t base = level.Base[CharAttr::Size] != Unset ? level.Base[CharAttr::Size] : 24;
        // The element rule carries what differs from the default character format. Font and size
        // are put back afterwards even when they equal the default, because a reading device has
        // defaults of its own.
        TCharFormat rule = level.Base;
        TCharFormat defaults;
        DefaultCharFormat(defaults);
        NormalizeCharFormat(defaults, Options.FontMode);
        UnsetEqualCharAttrs(rule, defaults);
        rule[CharAttr::Font] = level.Base[CharAttr::Font];
        rule[CharAttr::Size] = level.Base[CharAttr::Size];
        // Browsers show headings in bold unless told otherwise, so a base that is not bold has to
        // say so.
        if (l > 0 && level.Base[CharAttr::Bold] != 1)
            rule[CharAttr::Bold] = 0;
        // Leaving out colour 0 lets the reading device use its own text colour.
        if (rule[CharAttr::Color] == 0)
            rule[CharAttr::Color] = Unset;
        // A level whose heaviest text is raised or lowered must not move the whole element.
        rule[CharAttr::VerticalPosition] = Unset;
        lines.push_back(tag + "{" + CharFormatCss(rule, base, true) + "}");
        if (l == 0)
            lines.push_back("ol,ul{margin:0}");
        // Each record gets a rule, even one with an empty body, since WriteParagraph puts its
        // class on the paragraph regardless.
        for (size_t n = 0; n < level.Paragraphs.size(); ++n) {
            std::string css = ParFormatCss(level.Paragraphs[n], base);
            while (!css.empty() && css.back() == ';')
                css.pop_back();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
            // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
            // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
            lines.push_back("." + (l == 0 ? std::string("p") : "h" + std::to_string(l)) + std::to_string(n) +
                            "{" + css + "}");
#pragma GCC diagnostic pop
        }
        for (size_t n = 0; n < level.Characters.size(); ++n) {
            TCharFormat record = level.Characters[n];
            // A span class holds just the differences from the base. A record equal to the base
            // gets no rule, and Flush applies the same test before it writes a span; the two tests
            // must stay alike.
            UnsetEqualCharAttrs(record, level.Base);
            if (IsCharFormatClear(record))
                continue;
            lines.push_back(".t" + (l == 0 ? std::string() : "h" + std::to_string(l)) + std::to_string(n) +
                            "{" + CharFormatCss(record, base, false) + "}");
        }
    }
    for (size_t n = 0; n < CellStyles.size(); ++n)
        lines.push_back(".td" + std::to_string(n) + "{" + CellStyles[n] + "}");
    for (size_t n = 0; n < RuleStyles.size(); ++n)
        lines.push_back(".hr" + std::to_string(n) + "{" + RuleStyles[n] + "}");
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\r\n" : "") + lines[i];
    return out;
}

// ---- chapters

namespace {

/// Writes the paragraphs of one chapter file.
class TEbookChapter {
public:
    TEbookChapter(TEpubWriter& book, size_t entry) : m_book(book), m_doc(book.Doc), m_entry(entry) {}
    int64_t Write();

private:
    // Writes the positions from up to, but not including, to, so that a paragraph can be split
    // between two chapter files.
    void WriteParagraph(int32_t index, int32_t from, int32_t to);
    // Takes the index of the table's first paragraph and leaves it behind the table.
    void WriteTable(int32_t& index, int32_t last);
    void WriteRun(const std::u16string& text);
    void Flush();
    // Pending text goes out first, so the markup lands behind the text collected before it. An
    // empty string still flushes.
    void Markup(std::string_view text) { Flush(), m_line += text; }
    std::string Picture(TShape& shape, bool coverPage);
    std::string NoteNumber(const TField& mark) const;
    void CloseLists(int32_t depth);

    TEpubWriter& m_book;
    TDoc& m_doc;
    size_t m_entry;
    // Set when the file holds the cover picture; it switches to cover.css, the fixed class p0 and
    // text without spans.
    bool m_coverPage = false;
    std::vector<std::string> m_lines;
    // HTML of the paragraph being written; it moves to m_lines once its end tag is on.
    std::string m_line;
    // Plain text in one character format, escaped only when Flush writes it.
    std::u16string m_pending;
    TCharFormat m_format{};
    int32_t m_level = 0;
    // The hyperlink whose "a" element is open. XHTML forbids one "a" inside another, so while it
    // is set the targets become spans and no second link opens.
    const TField* m_openLink = nullptr;
    // True between the opening and closing of a note mark whose number has already been written,
    // so that the document's own number text is dropped.
    bool m_suppress = false;
    /// Open HTML lists: their tags, innermost last.
    std::vector<std::string> m_lists;
};

} // namespace

// Gives the number shown for a note reference, ready for HTML. The number text stored in the mark
// is used unless continuous numbering is on or that text is empty; then the count from
// CollectFormats is formatted in the style of the first section.
std::string TEbookChapter::NoteNumber(const TField& mark) const
{
    if (m_book.Options.ContinuousNotes || mark.NumberText.empty()) {
        auto found = m_book.NoteNumbers.find(&mark);
        // A mark that CollectFormats did not count, because it is not numbered automatically,
        // falls back to 1.
        const int32_t number = found == m_book.NoteNumbers.end() ? 1 : found->second;
        const TSection& first = *m_doc.Sections().At(0);
        std::string out;
        AppendHtmlText(out,
                       NumberToTextByFormat(number, mark.NoteKind == model::NoteType::Endnote
                                                        ? first.Endnotes.NumberFormat
                                                        : first.Footnotes.NumberFormat),
                       false);
        return out;
    }
    std::string out;
    AppendHtmlText(out, mark.NumberText, false);
    return out;
}

// Writes the pending text in the current format and empties the buffer. It has to run before
// m_format changes and before markup is added, or the text would take the wrong class or the wrong
// place.
void TEbookChapter::Flush()
{
    if (m_pending.empty())
        return;
    TCharFormat format = m_format;
    NormalizeCharFormat(format, m_book.Options.FontMode);
    const TEbookLevel& level = m_book.Levels[m_level];
    int32_t index = -1;
    // The index found here names the class, so it must point into the same list from which
    // StyleSheet writes its rules. A format that is not found stays at -1 and the text goes out
    // without a span.
    for (size_t i = 0; i < level.Characters.size(); ++i)
        if (std::memcmp(&level.Characters[i], &format, sizeof format) == 0)
            index = int32_t(i);
    TCharFormat differences = format;
    UnsetEqualCharAttrs(differences, level.Base);
    const bool span = index >= 0 && !IsCharFormatClear(differences) && !m_coverPage;
    std::u16string text = m_pending;
    // Capitals are made in the text itself, since the sheet has no rule for them. The untouched
    // format is asked as well, because normalising unsets several attributes in the copy.
    if (format[CharAttr::AllCaps] == 1 || m_format[CharAttr::AllCaps] == 1)
        for (char16_t& c : text)
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
    if (span)
        m_line += "<span class=\"t" + (m_level == 0 ? std::string() : "h" + std::to_string(m_level)) +
                  std::to_string(index) + "\">";
    AppendHtmlText(m_line, text, true);
    if (span)
        m_line += "</span>";
    m_pending.clear();
}

void TEbookChapter::WriteRun(const std::u16string& text)
{
    if (!m_suppress)
        m_pending += text;
}

// Stores the picture's file in the book if needed and returns its img tag. An empty result stands
// for a horizontal rule, a picture without data or a failed write.
std::string TEbookChapter::Picture(TShape& shape, bool coverPage)
{
    if (shape.IsHorizontalRule())
        return {};
    TDocGraphic& picture = shape.Picture();
    const bool jpeg = picture.Kind() == TPictureKind::Jpeg;
    std::vector<uint8_t> bytes = picture.Kind() == TPictureKind::Emf || picture.Kind() == TPictureKind::Svg
                                     ? picture.EnsurePngData()
                                     : picture.ReadBackingBytes();
    // Comes after the bytes have been copied, so the picture can give its memory back without
    // losing the export.
    if ((picture.Kind() == TPictureKind::Emf || picture.Kind() == TPictureKind::Svg) &&
        PictureMemoryExceeded())
        picture.SetUnloaded(true);
    // A picture that cannot be written leaves neither a manifest item nor a reference.
    if (bytes.empty())
        return {};
    const bool cover = &shape == m_book.Cover;
    const std::string extension = jpeg ? ".jpg" : ".png";
    const std::string data(bytes.begin(), bytes.end());
    std::string name;
    // Identical content is stored once and later uses refer to the first file. The cover is left
    // out of this search because it must get the fixed id "cover".
    if (!cover)
        for (const auto& [written, content] : m_book.Pictures)
            if (content == data)
                name = written;
    if (name.empty()) {
        const std::string id = cover ? "cover" : "img" + std::to_string(++m_book.PictureCounter);
        name = id + extension;
        std::error_code error;
        std::filesystem::create_directories(m_book.Folder + "Ops/images", error);
        std::ofstream out(m_book.Folder + "Ops/images/" + name, std::ios::binary);
        out.write(data.data(), std::streamsize(data.size()));
        // Closing pushes the buffered bytes out, so a full disk shows up in the test that follows.
        // A partial file is then removed before anything refers to it.
        out.close();
        if (!out) {
            std::filesystem::remove(m_book.Folder + "Ops/images/" + name, error);
            return {};
        }
        // Recorded only after a complete write, so the manifest and the search for identical
        // content know finished files alone.
        m_book.Pictures.emplace_back(name, data);
        m_book.Manifest->AddChild("item")
            .AddAttr("id", id)
            .AddAttr("href", "images/" + name)
            .AddAttr("media-type", jpeg ? "image/jpeg" : "image/png");
    }
    if (cover && coverPage)
        m_book.CoverFile = m_book.Entries[m_entry].Name;
    const TShapeProps& props = shape.Props();
    std::string tag = "<img src=\"images/" + name + "\"";
    if (coverPage) {
        // On the cover page an upright picture fills the height and any other fills the width; the
        // matching maximum keeps the second side on the page.
        tag += props.NaturalWidth < props.NaturalHeight ? " style=\"height:100%;max-width:100%\""
                                                        : " style=\"width:100%;max-height:100%\"";
    } else {
        // Converts twips to pixels at 96 per inch, after the scale in percent: 2880 twips at 50%
        // are 1440, which gives 96 pixels. The 64-bit product keeps a large size from overflowing.
        tag += " width=\"" +
               std::to_string(
                   host::DivRound(int64_t(props.NaturalWidth) * props.HorizontalScale / 100 * 96, 1440)) +
               "\" height=\"" +
               std::to_string(
                   host::DivRound(int64_t(props.NaturalHeight) * props.VerticalScale / 100 * 96, 1440)) +
               "\"";
    }
    return tag + " alt=\"" + name + "\"/>";
}

// A bullet of exactly one character can be left to "ul"; other bullets are written as ordinary
// paragraphs.
static bool IsSymbolBulletLevel(const TAutoList& list, int level)
{
    const TListLevel& l = list.Level(level);
    return IsBulletFormat(l.NumberFormat) && l.LevelText.size() == 1;
}

static bool IsSimpleNumberedList(const TAutoList& list, int level)
{
    // An "ol" without further attributes counts from 1 and puts a point behind the number, so the
    // list must do just that. The length 2 is given because the literal begins with a null
    // character, at which the string would otherwise end.
    const TListLevel& l = list.Level(level);
    return level == 0 && l.StartValue == 1 && l.Follower == ListFollower::Tab &&
           ((l.NumberFormat >= 0 && l.NumberFormat <= 4) || l.NumberFormat == NumberFormat::LeadingZero) &&
           l.LevelText == std::u16string(u"\u0000.", 2);
}

// Closes lists from the innermost outwards until depth remain. An inner list sits in an item of
// its parent, so that item is closed with it: two open "ul" give </ul>, </li>, </ul>.
void TEbookChapter::CloseLists(int32_t depth)
{
    while (int32_t(m_lists.size()) > depth) {
        m_lines.push_back("</" + m_lists.back() + ">");
        m_lists.pop_back();
        if (!m_lists.empty())
            m_lines.push_back("</li>");
    }
}

void TEbookChapter::WriteParagraph(int32_t index, int32_t from, int32_t to)
{
    TPar& par = *m_doc.Paragraph(index);
    // Comes before the content is walked, so that the positions and items read below belong to the
    // same normalised content.
    par.NormaliseContent();
    m_level = LevelOf(m_book, index);
    const TEbookLevel& level = m_book.Levels[m_level];
    // Entries merged into this file have no file of their own, so an anchor at their starting
    // point serves as the link target.
    std::vector<std::string> anchors;
    for (size_t e = m_entry + 1; e < m_book.Entries.size() && m_book.Entries[e].Merged; ++e)
        if (m_book.Entries[e].Paragraph == index && m_book.Entries[e].Offset == from)
            anchors.push_back("ncx" + std::to_string(index));
    const bool skipped = from == 0 && m_book.IsSkipped(index);
    // The list item, when the paragraph is one.
    const TAutoList* list = TAutoList::FromHandle(ListOf(par.Format()));
    const int listLevel = list ? std::clamp<int>(par.Format().ListLevel, 0, 8) : 0;
    // Headings, cover text and lists that HTML would number or mark differently are written as
    // plain paragraphs. With ManualLists set, that goes for every list.
    const bool item = list && !m_book.Options.ManualLists && m_level == 0 && !m_coverPage &&
                      (IsSymbolBulletLevel(*list, listLevel) || IsSimpleNumberedList(*list, listLevel));
    if (!item)
        CloseLists(0);
    if (skipped) {
        // A skipped paragraph leaves no text, but its anchors must survive or links to the merged
        // entry would lead nowhere.
        if (!anchors.empty()) {
            std::string line = "<p>";
            for (const std::string& anchor : anchors)
                line += "<a id=\"" + anchor + "\"></a>";
            m_lines.push_back(line + "</p>");
        }
        return;
    }
    TParFormat format = EbookParFormat(m_doc, index);
    int32_t recordIndex = 0;
    for (size_t i = 0; i < level.Paragraphs.size(); ++i)
        if (std::memcmp(&level.Paragraphs[i], &format, sizeof format) == 0)
            recordIndex = int32_t(i);
    // Must give the same tag and class as StyleSheet does, including h6 for levels 7 to 9.
    const std::string tag = m_level == 0 ? "p" : "h" + std::to_string(std::min(m_level, 6));
    m_line.clear();
    if (item) {
        const std::string kind = IsBulletFormat(list->Level(listLevel).NumberFormat) ? "ul" : "ol";
        const int32_t depth = listLevel + 1;
        if (int32_t(m_lists.size()) > depth)
            CloseLists(depth);
        // Opens the missing levels one by one. A list may stand only inside an item of the outer
        // list, so an extra item wraps each inner one: a first paragraph at list level 1 gives
        // <ul>, <li class="linone">, <ul>. CloseLists ends these extra items.
        while (int32_t(m_lists.size()) < depth) {
            if (!m_lists.empty())
                m_lines.push_back("<li class=\"linone\">");
            m_lines.push_back("<" + kind + ">");
            m_lists.push_back(kind);
        }
        m_line = "<li>";
    } else {
        m_line = "<" + tag + " class=\"" +
                 (m_coverPage ? std::string("p0")
                              : tag.substr(0, 1) + (m_level ? std::to_string(m_level) : "") +
                                    std::to_string(recordIndex)) +
                 "\">";
    }
    for (const std::string& anchor : anchors)
        m_line += "<a id=\"" + anchor + "\"></a>";
    // Measured after the opening tag and the anchors, so a paragraph with nothing but anchors
    // still counts as empty below.
    const size_t emptyLength = m_line.size();

    // The content stores changes of format, so each paragraph starts from the default and the
    // attribute items build on it.
    DefaultCharFormat(m_format);
    int32_t position = 0;
    for (const TContentItem& item : TContentCursor(par)) {
        if (item.IsText()) {
            std::u16string text(item.CharCount(), u'\0');
            for (size_t i = 0; i < text.size(); ++i)
                text[i] = item.CharAt(i);
            const int32_t start = position;
            position += int32_t(text.size());
            // Cuts the run to the wanted range. For a run at positions 3 to 14 with from 5 and to
            // 12, a is 5 and b is 12, so seven characters are taken from index 2.
            const int32_t a = std::max(from, start), b = std::min(to, position);
            if (a < b) {
                std::u16string part = text.substr(size_t(a - start), size_t(b - a));
                // HTML drops blanks at the start of a line. The value 2 stands in at the start of
                // the paragraph, so leading blanks there become no-break spaces, as they do after
                // a character coded 2 to 8.
                const char16_t before = a > 0 ? par.GetCharAt(a - 1) : 2;
                if (before >= 2 && before <= 8)
                    for (char16_t& c : part) {
                        if (c != u' ')
                            break;
                        c = u'\u00A0';
                    }
                WriteRun(part);
            }
            continue;
        }
        if (!item.IsCode())
            break; // bytes cut short (streams are checked when they enter a paragraph)
        const int32_t value = item.Value;
        const bool inside = position >= from && position < to;
        // Handled even before from, because a chapter that begins inside a paragraph needs the
        // format built up to that point.
        if (item.IsAttribute()) {
            Flush();
            m_format[item.Attribute()] = value;
            continue;
        }
        if (item.TakesPosition()) {
            if (inside && item.Kind == TContentKind::Special) {
                switch (value & 0xFFF) {
                case SpecialChar::LineBreak: {
                    Markup("<br/>");
                    // A break followed directly by another coded character would leave an empty
                    // line, so a no-break space holds it open.
                    const char16_t next = par.GetCharAt(position + 1);
                    if (next >= 2 && next <= 8)
                        WriteRun(u"\u00A0");
                    break;
                }
                case SpecialChar::Tab:
                    WriteRun(u" ");
                    break;
                case SpecialChar::NoBreakSpace:
                    WriteRun(u"\u00A0");
                    break;
                case SpecialChar::NoBreakHyphen:
                    WriteRun(u"\u2011");
                    break;
                default:
                    break;
                }
            } else if (inside && item.Kind == TContentKind::InlineShape) {
                // A shape that belongs to another document is left out.
                if (TShape* shape = TShape::FromHandle(item.Shape()); shape && shape->Owner() == &m_doc)
                    Markup(Picture(*shape, m_coverPage));
            }
            // Counts items outside the range too; otherwise the positions after them would no
            // longer match from and to.
            ++position;
            continue;
        }
        TField* field = TField::FromHandle(item.Field());
        // Unlike text, a field item exactly at to is accepted, because a field that ends with the
        // range closes there.
        if (!field || field->Owner() != &m_doc || !(position >= from && position <= to))
            continue;
        const auto found = m_book.FieldIndexes.find(field);
        // The id comes from the same FieldIndexes that the links to notes and references use, so
        // both ends must take their number from it.
        const std::string id = "a" + std::to_string(found == m_book.FieldIndexes.end() ? 0 : found->second);
        const std::string open = m_book.Options.NoteBraces ? "{" : "",
                          close = m_book.Options.NoteBraces ? "}" : "";
        if (item.Kind == TContentKind::ObjectOpen) {
            switch (field->Kind) {
            case ObjectKind::Bookmark:
            case ObjectKind::Note:
                if (!(field->Flags & FieldFlag::HiddenBookmark))
                    Markup(m_openLink ? "<span id=\"" + id + "\"></span>" : "<a id=\"" + id + "\"></a>");
                break;
            case ObjectKind::NoteReference:
                // Inside a link the mark becomes a bare target and keeps the document's own number
                // text. Elsewhere it links to its note, and NoteNumber supplies the number in
                // place of that text.
                if (m_openLink) {
                    Markup("<span id=\"" + id + "\"></span>");
                } else if (field->Partner) {
                    Markup("<a id=\"" + id + "\"></a><a href=\"" +
                           HtmlAttribute(host::Utf8ToUtf16(m_book.NoteHref(*field->Partner))) + "\">" + open +
                           NoteNumber(*field) + close + "</a>");
                    m_suppress = true;
                }
                break;
            case ObjectKind::NoteMark: {
                const TField* note = nullptr;
                // The mark does not know its note, so the note that starts in this paragraph is
                // looked up. Its partner is the reference in the text, which gives the way back
                // and the same number as shown there.
                for (const auto& candidate : m_doc.Fields().All())
                    if (candidate->Kind == ObjectKind::Note && candidate->Start.Paragraph == index)
                        note = candidate.get();
                if (note && note->Partner && !m_openLink) {
                    const auto mark = m_book.FieldIndexes.find(note->Partner);
                    const size_t entry =
                        m_book.EntryOfPosition(note->Partner->Start.Paragraph, note->Partner->Start.Offset);
                    Markup("<a href=\"" + m_book.Entries[entry].Name + "#a" +
                           std::to_string(mark == m_book.FieldIndexes.end() ? 0 : mark->second) + "\">" +
                           open + NoteNumber(*note->Partner) + close + "</a>");
                    m_suppress = true;
                }
                break;
            }
            case ObjectKind::Field:
                if (field->Code == FieldCode::Hyperlink && !m_openLink) {
                    std::u16string target, location;
                    ParseHyperlinkInstruction(field->Text, target, location, nullptr);
                    std::string href;
                    if (!target.empty()) {
                        const bool www = host::EqualIgnoringAsciiCase(
                            target.substr(0, std::min<size_t>(4, target.size())), "www.");
                        if (www)
                            target = u"http://" + target;
                        // Web addresses, "https" included, and targets with an "@" become links.
                        // Others, such as a path on the author's disk, leave href empty and the
                        // text stays unlinked.
                        if (www ||
                            host::EqualIgnoringAsciiCase(target.substr(0, std::min<size_t>(4, target.size())),
                                                         "http") ||
                            target.find(u'@') != std::u16string::npos)
                            href = HtmlAddress(target, true) +
                                   (location.empty() ? "" : "#" + HtmlAddress(location, true));
                    } else if (!location.empty()) {
                        href = m_book.BookmarkHref(location, m_entry);
                    }
                    if (!href.empty()) {
                        Markup("<a href=\"" + HtmlAttribute(host::Utf8ToUtf16(href)) + "\">");
                        m_openLink = field;
                    }
                }
                break;
            default:
                break;
            }
        } else {
            // The number text ends with the mark, so later text must be written again.
            if ((field->Kind == ObjectKind::NoteReference || field->Kind == ObjectKind::NoteMark) &&
                m_suppress) {
                m_suppress = false;
                m_pending.clear();
            }
            if (field == m_openLink) {
                // The link's last text may still be pending and has to go inside the element.
                Flush();
                m_line += "</a>";
                m_openLink = nullptr;
            }
        }
    }
    Flush();
    // A link whose end lies beyond this range is closed here, as an element may not cross the
    // paragraph's end tag.
    if (m_openLink) {
        m_line += "</a>";
        m_openLink = nullptr;
    }
    m_suppress = false;
    // An empty paragraph would collapse in a browser; the no-break space keeps its line.
    if (m_line.size() == emptyLength)
        m_line += "&#160;";
    m_line += item ? "</li>" : "</" + tag + ">";
    m_lines.push_back(std::move(m_line));
    m_line.clear();
}

// Writes the table at index row by row, moving index through the cells' paragraphs as it goes.
// Paragraphs behind last belong to the next file and are not written.
void TEbookChapter::WriteTable(int32_t& index, int32_t last)
{
    CloseLists(0);
    std::vector<TTableRow*> rows;
    TDocRange range;
    m_doc.TableRows(index, rows, range);
    m_lines.push_back("<table style=\"border-spacing:0;border-collapse:collapse\">");
    for (size_t r = 0; r < rows.size() && index <= std::min(range.End.Paragraph, last); ++r) {
        const TTableRowRecord& row = rows[r]->Record;
        // Heights are in em of a 22 half-point font, so 440 twips give 2em. The sign is dropped.
        m_lines.push_back(row.Height != 0
                              ? "<tr style=\"height:" + TwipsToEm(std::abs(int64_t(row.Height)), 22) + "\">"
                              : "<tr>");
        for (int32_t c = 0; c < std::clamp(row.CellCount, 0, MaxTableCells); ++c) {
            const TTableCell& cell = row.Cells[size_t(c)];
            TDocRange cellRange;
            m_doc.CellRange(index, cellRange);
            // A continued cell is covered by the rowspan of the cell above, so it gets no "td",
            // but its paragraphs must still be stepped over.
            if (cell.Merged && !cell.MergeStart) {
                index = cellRange.End.Paragraph + 1;
                continue;
            }
            std::string tag = std::string("<td valign=\"") +
                              (cell.VerticalAlignment == model::TCellVAlign::Top      ? "top"
                               : cell.VerticalAlignment == model::TCellVAlign::Center ? "middle"
                                                                                      : "bottom") +
                              "\"";
            if (cell.MergeStart) {
                int32_t span = 1;
                // Counts the rows below that continue this cell, recognised by a nearly equal
                // right edge, and stops at the first that does not. A merge that starts in one row
                // and continues in two gives a rowspan of 3.
                for (size_t below = r + 1; below < rows.size(); ++below) {
                    bool continues = false;
                    for (int32_t k = 0; k < rows[below]->Record.CellCount; ++k) {
                        const TTableCell& other = rows[below]->Record.Cells[size_t(k)];
                        continues |=
                            NearlyEqual(other.Right, cell.Right) && other.Merged && !other.MergeStart;
                    }
                    if (!continues)
                        break;
                    ++span;
                }
                tag += " rowspan=\"" + std::to_string(span) + "\"";
            }
            std::string css;
            if (cell.Shading.BackColor != AutoColor && cell.Shading.BackColor != Unset)
                css += "background:" + ColorToHtml(cell.Shading.BackColor) + ";";
            const std::string borders[4] = {"border-left", "border-top", "border-right", "border-bottom"};
            // Each side is written out, so a missing border is an explicit "none". An automatic
            // colour is omitted and CSS then uses the text colour.
            for (int side = 0; side < 4; ++side) {
                const TBorder& border = cell.Borders[side];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
                // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
                // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
                css +=
                    border.Style == NoBorderStyle || border.Style == Unset
                        ? borders[side] + ":none;"
                        : borders[side] + ":solid" +
                              (border.Color == AutoColor ? std::string() : " " + ColorToHtml(border.Color)) +
                              ";";
#pragma GCC diagnostic pop
            }
            while (!css.empty() && css.back() == ';')
                css.pop_back();
            // The list's size doubles as "not found" and as the index of the style about to be
            // added. The list belongs to the book, so equal cells in different chapters share a
            // class.
            size_t style = m_book.CellStyles.size();
            for (size_t s = 0; s < m_book.CellStyles.size(); ++s)
                if (m_book.CellStyles[s] == css)
                    style = s;
            if (style == m_book.CellStyles.size())
                m_book.CellStyles.push_back(css);
            m_lines.push_back(tag + " class=\"td" + std::to_string(style) + "\">");
            const int32_t end = std::min(cellRange.End.Paragraph, last);
            for (; index <= end; ++index)
                WriteParagraph(index, 0, m_doc.ParagraphLength(index));
            // A list still open must end before the cell does, or the tags would overlap.
            CloseLists(0);
            // Steps behind the cell even when last cut it short.
            index = std::max(index, cellRange.End.Paragraph + 1);
            m_lines.push_back("</td>");
        }
        m_lines.push_back("</tr>");
        // The row's end marker takes a paragraph of its own, which holds no cell text.
        if (index <= range.End.Paragraph && m_doc.IsRowEndMarker(index))
            ++index;
    }
    m_lines.push_back("</table>");
    // Write does not advance by itself after a table, so index must end up behind it, also when
    // rows were left out.
    index = std::max(index, range.End.Paragraph + 1);
}

// Puts together one chapter file from its entry up to the next entry that starts a file, paragraph
// by paragraph or table by table, and returns the number of bytes.
int64_t TEbookChapter::Write()
{
    const TEbookEntry& first = m_book.Entries[m_entry];
    const size_t lastEntry = m_book.LastEntryOfFile(m_entry);
    // Read without a check, so Entries must hold a closing entry behind the last chapter.
    const TEbookEntry& after = m_book.Entries[lastEntry + 1];
    m_coverPage = first.PicturePage && m_book.Cover && first.Paragraph == m_book.CoverParagraph;
    std::string title;
    AppendHtmlText(title, first.Title, false);
    m_lines = {
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
        "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">",
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"" + m_book.Language + "\">",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>",
        "<meta name=\"Generator\" content=\"Corvalen Word Processor 1.3.10.1\"/>",
        std::string("<link rel=\"stylesheet\" type=\"text/css\" href=\"") +
            (m_coverPage ? "cover.css" : "style.css") + "\"/>",
        "<title>" + title + "</title>",
        "</head>",
        "<body>",
    };
    const size_t before = m_lines.size();
    // The next file may begin inside a paragraph. If it starts at paragraph 40, offset 12, this
    // one still writes 40 up to position 12; at offset 0 it ends with 39.
    const int32_t lastParagraph = after.Offset > 0 ? after.Paragraph : after.Paragraph - 1;
    for (int32_t p = first.Paragraph; p <= lastParagraph && p < m_doc.ParagraphCount();) {
        if (m_doc.StoryOfParagraph(p) == TStory::HeadersFooters)
            break;
        if (m_doc.Paragraph(p)->Format().InTable == 1) {
            WriteTable(p, lastParagraph);
            continue;
        }
        // Only the first and last paragraph can be cut; those between run from 0 to their full
        // length. If one paragraph is both, the two limits apply together.
        const int32_t from = p == first.Paragraph ? first.Offset : 0;
        const int32_t to = p == after.Paragraph ? after.Offset : m_doc.ParagraphLength(p);
        if (to > from)
            WriteParagraph(p, from, to);
        ++p;
    }
    CloseLists(0);
    // XHTML 1.1 requires a block element in the body, so an empty chapter gets a bare paragraph.
    if (m_lines.size() == before)
        m_lines.push_back("<p></p>");
    m_lines.push_back("</body>");
    m_lines.push_back("</html>");
    std::string text;
    for (size_t i = 0; i < m_lines.size(); ++i)
        text += (i ? "\r\n" : "") + m_lines[i];
    std::error_code error;
    std::filesystem::create_directories(m_book.Folder + "Ops", error);
    std::ofstream out(m_book.Folder + "Ops/" + first.Name, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    return out ? int64_t(text.size()) : -1;
}

// A fresh object for each file keeps open lists, links and formats from leaking into the next.
// Pictures, cell styles and the manifest collect in the writer. CollectFormats must have run
// before, and StyleSheet has to follow the last chapter.
int64_t TEpubWriter::WriteChapter(size_t entry)
{
    TEbookChapter chapter(*this, entry);
    return chapter.Write();
}

} // namespace packages
