// The HTML writer: the page and its head, the base formats and the paragraph
// rule, paragraphs, runs, special characters, links, bookmarks and notes.

#include "packages/html/HtmlWriterInternal.h"

#include "packages/html/HtmlText.h"

#include "editing/BorderGroups.h"
#include "editing/EditingServices.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Services.h"
#include "files/SaveContext.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Pagination.h"
#include "graphics/DrawHelpers.h"
#include "platform/system/Links.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/DocServices.h"
#include "model/FieldInstructions.h"
#include "model/Languages.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <stdexcept>

namespace packages {

using namespace model;

// Turns a document into one HTML page: a head with a rule for p, then a body of paragraphs,
// tables, shapes and linked notes. Write lays the document out, CollectBaseFormats picks the most
// frequent formats for that rule, and WriteBody walks the stories, writing what differs from the
// base. Text gathers in m_pending as finished HTML until FlushPendingText wraps it in the tags of
// m_format, so a flush has to come before a tag is written directly or the format changes. The
// page settings live in one shared object that is never destroyed, and the writer reads them while
// it runs.
THtmlPage& CurrentHtmlPage()
{
    static THtmlPage* page = new THtmlPage;
    return *page;
}

// ---- CSS of formats

static void CssAppend(std::string& css, std::string_view name, std::string_view value)
{
    if (!css.empty())
        css.push_back(';');
    css += name;
    css.push_back(':');
    css += value;
}

// A quoted font name brings double quotes into the CSS, and these would end the attribute, so they
// become entities here. The caller passes plain CSS without escaping it first.
std::string StyleAttribute(std::string_view css)
{
    std::string out = "style=\"";
    for (char c : css) {
        if (c == '"')
            out += "&quot;";
        else
            out.push_back(c);
    }
    return out + "\"";
}

// A field holding its unset value gives no declaration, so the paragraph inherits that property
// from the p rule. Zero and "auto" are written out, because a paragraph may have to cancel what
// the rule says. Callers remove the attributes equal to the base first and pass the rest.
std::string ParagraphCss(const TParFormat& format)
{
    std::string css;
    if (format.FirstIndent != UnsetWord)
        CssAppend(css, "text-indent", TwipsToCssPt(format.FirstIndent));
    if (format.LeftIndent != UnsetWord)
        CssAppend(css, "margin-left", TwipsToCssPt(format.LeftIndent));
    if (format.LineSpacing != UnsetWord) {
        // A multiple is counted in 240ths of a line, so 360 gives a line-height of 1.5. A negative
        // value is a fixed height with its sign turned, so -300 gives 15pt. A positive value that
        // is not a multiple, and zero, give a plain 1.
        if (format.LineSpacingMultiple != UnsetWord && format.LineSpacingMultiple != 0)
            CssAppend(css, "line-height", CssNumber(format.LineSpacing / 240.0));
        else if (format.LineSpacing < 0)
            CssAppend(css, "line-height", TwipsToCssPt(-int32_t(format.LineSpacing)));
        else
            CssAppend(css, "line-height", "1");
    }
    if (format.RightIndent != UnsetWord)
        CssAppend(css, "margin-right", TwipsToCssPt(format.RightIndent));
    if (format.Alignment != ParAlign::Unset) {
        static constexpr const char* Aligns[] = {"left", "center", "right", "justify"};
        // The clamp keeps the table lookup in range: a value above 3 comes out as "justify" and a
        // negative one as "left". The unset value has been excluded before.
        CssAppend(css, "text-align", Aligns[std::clamp(int(format.Alignment), 0, 3)]);
    }
    if (format.PageBreakBefore != UnsetByte)
        CssAppend(css, "page-break-before", format.PageBreakBefore ? "always" : "auto");
    if (format.SpaceBefore != UnsetWord)
        CssAppend(css, "margin-top", TwipsToCssPt(format.SpaceBefore));
    if (format.SpaceAfter != UnsetWord)
        CssAppend(css, "margin-bottom", TwipsToCssPt(format.SpaceAfter));
    return css;
}

// The unset check has to come before the cast, which would otherwise make a handle out of the
// marker value. The empty name tells CharacterCss to leave out font-family.
static std::u16string FontNameOf(int32_t font)
{
    if (font == Unset)
        return {};
    return FontNameOf(TFontHandle(uint32_t(font)));
}

// Mode 1 returns bare declarations for a style rule and leaves `closing` alone. Any other mode
// returns opening tags, with the matching end tags in `closing` unless it is null. `source` holds
// what differs from `base`, unset meaning inherited; `base` itself is read for the font size of
// raised or lowered text that has no size of its own.
std::string CharacterCss(const TCharFormat& source, const TCharFormat& base, int mode, std::string* closing)
{
    TCharFormat f = source;
    // Shadow has no declaration of its own here and is shown as bold. Shadow switched off with
    // bold unset writes normal weight, which cancels bold that the paragraph rule may carry.
    if (f[CharAttr::Shadow] == 1)
        f[CharAttr::Bold] = 1;
    else if (f[CharAttr::Shadow] == 0 && f[CharAttr::Bold] == Unset)
        f[CharAttr::Bold] = 0;
    // Embossed and engraved text loses its own colour: the automatic one replaces it and is
    // written as "#000000".
    if (f[CharAttr::Emboss] == 1 || f[CharAttr::Engrave] == 1)
        f[CharAttr::Color] = AutoColor;
    std::string css;
    auto set = [&](int a) {
        return f[a] != Unset;
    };
    if (set(CharAttr::Font)) {
        const std::u16string name = FontNameOf(f[CharAttr::Font]);
        if (!name.empty())
            CssAppend(css, "font-family", CssFontFamily(name));
    }
    // Sizes are in half points, so 21 gives "10.5pt".
    if (set(CharAttr::Size))
        CssAppend(css, "font-size", CssNumber(f[CharAttr::Size] / 2.0) + "pt");
    // Outside mode 1 the CSS only switches bold off, since no tag can cancel a bold paragraph
    // rule; switching it on is left to the b tag below. Italic, vertical position and raise are
    // split between CSS and tags in the same way.
    if (set(CharAttr::Bold) && (f[CharAttr::Bold] == 0 || mode == 1))
        CssAppend(css, "font-weight", f[CharAttr::Bold] ? "bold" : "normal");
    if (set(CharAttr::Italic) && (f[CharAttr::Italic] == 0 || mode == 1))
        CssAppend(css, "font-style", f[CharAttr::Italic] ? "italic" : "normal");
    if (set(CharAttr::SmallCaps))
        CssAppend(css, "font-variant", f[CharAttr::SmallCaps] ? "small-caps" : "normal");
    if (set(CharAttr::AllCaps))
        CssAppend(css, "text-transform", f[CharAttr::AllCaps] ? "uppercase" : "none");
    if (set(CharAttr::Color))
        CssAppend(css, "color", ColorToHtml(f[CharAttr::Color]));
    if (set(CharAttr::Highlight))
        CssAppend(css, "background", ColorToHtml(f[CharAttr::Highlight]));
    if (set(CharAttr::VerticalPosition) && (f[CharAttr::VerticalPosition] == 0 || mode == 1))
        CssAppend(css, "vertical-align",
                  f[CharAttr::VerticalPosition] == 0   ? "baseline"
                  : f[CharAttr::VerticalPosition] == 1 ? "super"
                                                       : "sub");
    if (set(CharAttr::Spacing))
        CssAppend(css, "letter-spacing", TwipsToCssPt(f[CharAttr::Spacing]));
    if (set(CharAttr::Raise) && (f[CharAttr::Raise] == 0 || mode == 1))
        CssAppend(css, "vertical-align",
                  f[CharAttr::Raise] == 0 ? "baseline" : TwipsToCssPt(f[CharAttr::Raise]));
    // Underline and strike are written by the tags below alone, so a style rule made in mode 1
    // cannot carry them. CollectBaseFormats relies on this when it clears them in the base format.
    if (mode == 1)
        return css;

    std::string opening;
    std::string close;
    auto tag = [&](std::string open, std::string end) {
        opening += open;
        // End tags are put in front of the earlier ones, so that they close in reverse order. A
        // styled bold run opens with span, then b, and its closing text is "</b></span>".
        close = end + close;
    };
    if (!css.empty())
        tag("<span " + StyleAttribute(css) + ">", "</span>");
    if (set(CharAttr::Bold) && f[CharAttr::Bold] != 0)
        tag("<b>", "</b>");
    if (set(CharAttr::Italic) && f[CharAttr::Italic] != 0)
        tag("<i>", "</i>");
    if (set(CharAttr::Strike) && f[CharAttr::Strike] != 0)
        tag("<s>", "</s>");
    if (set(CharAttr::DoubleStrike) && f[CharAttr::DoubleStrike] != 0)
        tag("<s>", "</s>");
    if (set(CharAttr::Underline) && f[CharAttr::Underline] != 0)
        tag("<u>", "</u>");
    if (set(CharAttr::VerticalPosition) && f[CharAttr::VerticalPosition] != 0) {
        if (f[CharAttr::VerticalPosition] == 1)
            tag("<sup>", "</sup>");
        else if (f[CharAttr::VerticalPosition] == 2)
            tag("<sub>", "</sub>");
        // Superscript and subscript are set at 80 percent of the run's size, or of the base size
        // when the run has none: 24 half points give 9.6pt. The inner span states the size
        // outright, so the browser's own reduction for sup and sub does not decide it.
        const int32_t size = set(CharAttr::Size) ? f[CharAttr::Size] : base[CharAttr::Size];
        tag("<span " + StyleAttribute("font-size:" + CssNumber(0.8 * size / 2.0) + "pt;") + ">", "</span>");
    }
    if (set(CharAttr::Raise) && f[CharAttr::Raise] != 0) {
        if (f[CharAttr::Raise] > 0)
            tag("<sup>", "</sup>");
        else
            tag("<sub>", "</sub>");
    }
    if (closing)
        *closing = close;
    return opening;
}

// The result ends with a semicolon in every case, so results can be joined directly with each
// other and with PaddingCss. A missing border is written as "none" instead of being left out. A
// style number outside the groups below gives a width and a colour without a style word.
std::string BorderCss(const TBorder& border, std::string_view name)
{
    std::string out(name);
    if (border.Style == NoBorderStyle || border.Style == Unset)
        return out + ":none;";
    const int32_t s = border.Style;
    const char* word = "";
    if (s == 1 || s == 2 || s == 5 || s == 20)
        word = "solid";
    else if (s == 3 || s == 10 || s == 21)
        word = "double";
    else if (s == 6 || s == 9)
        word = "dotted";
    else if ((s >= 7 && s <= 8) || (s >= 11 && s <= 19) || s == 22 || s == 23)
        word = "dashed";
    else if (s == 24)
        word = "ridge";
    else if (s == 25)
        word = "groove";
    else if (s == 26)
        word = "outset";
    else if (s == 27)
        word = "inset";
    out += ":" + TwipsToCssPt(border.Width) + " " + word;
    // Outset and inset go without a colour, which leaves the shading of the edges to the browser.
    // For the other styles an automatic colour becomes black.
    if (s != 26 && s != 27)
        out += " " + ColorToHtml(border.Color == AutoColor ? 0 : border.Color);
    return out + ";";
}

static bool SameBorder(const TBorder& a, const TBorder& b)
{
    return a.Width == b.Width && a.Style == b.Style && a.Color == b.Color && a.Spacing == b.Spacing;
}

// Four equal sides shrink to one "border" declaration. The comparison includes Spacing, which
// BorderCss does not write, so sides that differ in spacing alone are listed one by one with the
// same visible result.
std::string BorderSetCss(const TBorder& left, const TBorder& right, const TBorder& top, const TBorder& bottom)
{
    if (SameBorder(left, right) && SameBorder(left, top) && SameBorder(left, bottom))
        return BorderCss(left, "border");
    return BorderCss(left, "border-left") + BorderCss(right, "border-right") + BorderCss(top, "border-top") +
           BorderCss(bottom, "border-bottom");
}

// CSS reads four padding values as top, right, bottom, left, which differs from the order of the
// parameters. Twips of 80 left and right and 20 top and bottom give "padding:1pt 4pt 1pt 4pt;",
// while four times 20 gives "padding:1pt;".
std::string PaddingCss(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    std::string out = "padding:" + TwipsToCssPt(top);
    if (!(left == right && left == top && left == bottom))
        out += " " + TwipsToCssPt(right) + " " + TwipsToCssPt(bottom) + " " + TwipsToCssPt(left);
    return out + ";";
}

// ---- the writer

THtmlWriter::THtmlWriter(files::TSaveContext& context)
    : m_ctx(context), m_doc(context.Doc()), m_page(CurrentHtmlPage())
{
}

void THtmlWriter::Out(std::string_view text)
{
    m_ctx.WriteString(text);
}

// The slash at the end is kept, so a relative name can be appended directly. A file name without a
// slash gives an empty folder, and names then stay relative.
std::u16string THtmlWriter::PageFolder() const
{
    const std::u16string& name = m_doc.FileName;
    const size_t slash = name.rfind(u'/');
    return slash == std::u16string::npos ? std::u16string() : name.substr(0, slash + 1);
}

// An explicit colour comes back unchanged. An automatic or unset one is resolved to black or white
// against the nearest known background: the paragraph's own, then its table cell, the row, and the
// page. With no background at all the answer is black.
int32_t THtmlWriter::AutomaticTextColor(int32_t color, int32_t paragraph)
{
    if (color != AutoColor && color != Unset)
        return color;
    int32_t background = Unset;
    const TParFormat& format = m_doc.Paragraph(paragraph)->Format();
    if (format.Background != Unset && format.Background >= 0) {
        background = format.Background;
    } else if (format.InTable == 1) {
        if (TTableRow* row = m_doc.TableRowOf(paragraph)) {
            const int32_t cell = m_doc.CellIndexOfParagraph(paragraph);
            if (cell >= 0 && cell < row->Record.CellCount)
                background = row->Record.Cells[size_t(cell)].Shading.BackColor;
            // A cell without a shading colour of its own falls back to the shading of its row. The
            // page colour is tried after that.
            if (background == AutoColor || background == Unset)
                background = row->Record.Shading.BackColor;
        }
    }
    if ((background == AutoColor || background == Unset) && m_page.BackgroundColor != Unset)
        background = m_page.BackgroundColor;
    if (background == AutoColor || background == Unset)
        return 0;
    const host::TColorRef back = host::TColorRef(uint32_t(background) & 0xFFFFFF);
    // Black is kept as long as its contrast reaches 3, even where white would contrast more. Below
    // that the colour with the higher contrast wins, and a tie goes to black.
    if (graphics::ContrastRatio(0, back) >= 3.0)
        return 0;
    return graphics::ContrastRatio(0xFFFFFF, back) > graphics::ContrastRatio(0, back) ? 0xFFFFFF : 0;
}

// Fills in the spacing that layout applied, which may differ from the paragraph's own values.
// Automatic space before the first paragraph of a story counts as zero. Without a layout the
// applied values are not used: the paragraph's own spacing is taken, with automatic counted as
// zero.
static void ResolvedSpacing(const TDoc& doc, const TPar& par, int32_t index, TParFormat& format)
{
    format.SpaceBefore = par.AppliedSpaceBefore;
    format.SpaceAfter = par.AppliedSpaceAfter;
    if (par.Format().SpaceBefore == AutoParagraphSpacing &&
        index == doc.FirstParagraphOfStory(doc.StoryOfParagraph(index)))
        format.SpaceBefore = 0;
    if (!par.IsLaidOut()) {
        format.SpaceBefore = par.Format().SpaceBefore == AutoParagraphSpacing ? 0 : par.Format().SpaceBefore;
        format.SpaceAfter = par.Format().SpaceAfter == AutoParagraphSpacing ? 0 : par.Format().SpaceAfter;
    }
}

// Counts each paragraph format once and each character format by the characters it covers, then
// takes the most frequent of both as the base. It also fills the field indexes and note numbers
// that ObjectStart needs, so it has to run before WriteHead and WriteBody.
void THtmlWriter::CollectBaseFormats()
{
    TFrequencyMemList pars(sizeof(TParFormat));
    TFrequencyMemList chars(sizeof(TCharFormat));
    editing::RefreshFieldPositions(m_doc);
    const auto& fields = m_doc.Fields().All();
    // A field's place in the document's list becomes the number in its anchor id. Both ends of a
    // note link look it up here, so the list must not change while the page is being written.
    for (size_t i = 0; i < fields.size(); ++i)
        m_fieldIndexes[fields[i].get()] = int32_t(i);
    // Footnotes and endnotes are numbered apart, the first counter for footnotes and the second
    // for endnotes. The numbers follow the order of the references in the content, starting at 1.
    int32_t counters[2] = {0, 0};
    const int32_t last = m_doc.LastParagraphOfStory(TStory::Endnotes);
    for (int32_t index = 0; index <= last && index < m_doc.ParagraphCount(); ++index) {
        TPar& par = *m_doc.Paragraph(index);
        TParFormat format = par.Format();
        ResolvedSpacing(m_doc, par, index, format);
        pars.Add(&format, 1);
        TCharFormat current;
        DefaultCharFormat(current);
        // Colours are resolved before they are counted, so automatic text on a plain background
        // and text set to black count as the same format.
        current[CharAttr::Color] = AutomaticTextColor(current[CharAttr::Color], index);
        int32_t n = 0;
        for (const TContentItem& item : TContentCursor(par)) {
            if (item.IsText()) {
                n += int32_t(item.CharCount());
            } else if (item.IsAttribute()) {
                // The characters counted so far carry the format from before this code, so they
                // are recorded before `current` changes.
                if (n > 0)
                    chars.Add(&current, n);
                n = 0;
                const int type = item.Attribute();
                current[type] = type == CharAttr::Color ? AutomaticTextColor(item.Value, index) : item.Value;
            } else if (item.TakesPosition()) {
                ++n;
            } else if (item.Kind == TContentKind::ObjectOpen) {
                TField* field = TField::FromHandle(item.Field());
                if (field && field->Kind == ObjectKind::NoteReference &&
                    (field->Flags & FieldFlag::AutoNumbered))
                    m_noteNumbers[field] = ++counters[field->NoteKind == model::NoteType::Endnote ? 1 : 0];
            }
        }
        chars.Add(&current, n);
    }
    if (pars.Count() > 0)
        std::memcpy(&m_basePar, pars.Record(pars.MaxIndex()), sizeof m_basePar);
    else
        DefaultParFormat(m_basePar);
    if (m_basePar.SpaceBefore == AutoParagraphSpacing)
        m_basePar.SpaceBefore = 0;
    if (m_basePar.SpaceAfter == AutoParagraphSpacing)
        m_basePar.SpaceAfter = 0;
    TParFormat rule = m_basePar;
    TParFormat defaults;
    DefaultParFormat(defaults);
    // What equals the defaults is dropped from the rule, yet the spacing is put back even when it
    // is the default. Browsers give p margins of their own, and leaving the spacing out would let
    // those show.
    UnsetEqualParAttrs(rule, defaults);
    rule.SpaceBefore = m_basePar.SpaceBefore;
    rule.SpaceAfter = m_basePar.SpaceAfter;
    m_paragraphRule = ParagraphCss(rule);

    if (chars.Count() > 0)
        std::memcpy(&m_baseChar, chars.Record(chars.MaxIndex()), sizeof m_baseChar);
    else
        DefaultCharFormat(m_baseChar);
    // The rule cannot express underline or strike, so the base has to say they are off. If the
    // most frequent format were underlined and kept here, underlined runs would compare equal to
    // the base and lose their u tag.
    m_baseChar[CharAttr::Underline] = 0;
    m_baseChar[CharAttr::Strike] = 0;
    m_baseChar[CharAttr::DoubleStrike] = 0;
    m_baseChar[CharAttr::Highlight] = AutoColor;
    TCharFormat ruleChar = m_baseChar;
    TCharFormat defaultChar;
    DefaultCharFormat(defaultChar);
    UnsetEqualCharAttrs(ruleChar, defaultChar);
    // Font and size stay in the rule even when they equal the document defaults, because the
    // browser's own defaults may be different.
    ruleChar[CharAttr::Font] = m_baseChar[CharAttr::Font];
    ruleChar[CharAttr::Size] = m_baseChar[CharAttr::Size];
    const std::string charCss = CharacterCss(ruleChar, m_baseChar, 1, nullptr);
    if (!charCss.empty()) {
        if (!m_paragraphRule.empty())
            m_paragraphRule.push_back(';');
        m_paragraphRule += charCss;
    }
}

// Writes the rule that CollectBaseFormats prepared. Title, author and keywords are left out when
// empty. The title is escaped as character data, the other two as attribute values between double
// quotes.
void THtmlWriter::WriteHead()
{
    Out("<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
        "<meta name=Generator content=\"Corvalen Word Processor 1.3.10.1\">\r\n");
    if (!m_page.Title.empty()) {
        std::string title;
        AppendHtmlText(title, m_page.Title, false);
        Out("<title>" + title + "</title>\r\n");
    }
    if (!m_page.Author.empty())
        Out("<meta name=\"Author\" content=\"" + HtmlAttribute(m_page.Author) + "\">\r\n");
    if (!m_page.Keywords.empty())
        Out("<meta name=\"keywords\" content=\"" + HtmlAttribute(m_page.Keywords) + "\">\r\n");
    if (!m_paragraphRule.empty()) {
        // The rule stands in an element: "<" would end it.
        std::string rule = m_paragraphRule;
        // The replacement contains no "<", so searching on from the same place makes progress and
        // ends. The blank after "3c" ends the CSS escape; without it a following hex digit would
        // be read as part of the number.
        for (size_t at = rule.find('<'); at != std::string::npos; at = rule.find('<', at))
            rule.replace(at, 1, "\\3c ");
        Out("<style>p{" + rule + "}</style>\r\n");
    }
    Out("</head>\r\n");
}

// Writes the gathered HTML between the tags for m_format as it is now, so the call has to come
// before m_format changes. With nothing pending no tags are written, and several codes in a row
// leave no empty elements behind.
void THtmlWriter::FlushPendingText()
{
    if (m_pending.empty())
        return;
    TCharFormat format = m_format;
    UnsetEqualCharAttrs(format, m_baseChar);
    // Inside a link, colour and underline that match the link options are dropped, so that the
    // browser's link style or the style on the a tag applies. Other values are still written
    // around the text.
    if (m_openLink) {
        editing::TEditingOptions& options = editing::Services().Options();
        if (format[CharAttr::Color] == options.HyperlinkColor())
            format[CharAttr::Color] = Unset;
        if (format[CharAttr::Underline] == options.HyperlinkUnderline())
            format[CharAttr::Underline] = Unset;
    }
    // The raise of a drop cap is left out, since the floating span around it already places the
    // letter.
    if (m_inDropCap)
        format[CharAttr::Raise] = Unset;
    std::string closing;
    const std::string opening = CharacterCss(format, m_baseChar, 0, &closing);
    Out(opening);
    Out(m_pending);
    Out(closing);
    m_pending.clear();
}

// Text reaches m_pending in one of three ways: as symbol glyphs when the current font is a symbol
// font, inside a span with the font named by an open symbol field, or as plain escaped text. While
// m_suppressed is set the text is dropped, because a note number has been written in its place.
void THtmlWriter::WriteRun(std::u16string_view text)
{
    if (m_suppressed)
        return;
    if (IsSymbolFontNow()) {
        WriteSymbolGlyphs(text);
        return;
    }
    if (m_symbolField) {
        std::u16string font;
        ParseSymbolInstruction(m_symbolField->Text, font);
        if (!font.empty()) {
            // CssFontFamily may return a name in double quotes, which would end the style
            // attribute, so it is escaped as an attribute value. The conversion is there because
            // HtmlAttribute takes UTF-16. A field that names no font falls through to plain text.
            m_pending +=
                "<span style=\"font-family:" + HtmlAttribute(host::Utf8ToUtf16(CssFontFamily(font))) + "\">";
            AppendHtmlText(m_pending, text, true);
            m_pending += "</span>";
            return;
        }
    }
    AppendHtmlText(m_pending, text, true);
}

// Imitates a tab by repeating its leader character, or a no-break space, as often as it fits into
// the width the tab has in the layout. A tab 96 units wide with a dot 4 units wide gives 24 dots.
// Without a layout a single no-break space stands for the tab.
void THtmlWriter::WriteTab(int32_t position, int32_t value)
{
    // Bits 12 to 15 of the code's value hold the leader; the low 12 bits are the character code
    // that WriteParagraph switches on.
    const int leader = value >> 12 & 15;
    const char* leaderText = leader == 1 ? "." : leader == 2 ? "-" : leader == 3 ? "_" : "&nbsp;";
    if (!m_par->IsLaidOut()) {
        m_pending += "&nbsp;";
        return;
    }
    const bool inLabel = position < m_labelLength;
    // The label has been put in front of the content for the walk, but the lines were laid out
    // without it. A position inside the label is therefore looked up in the label's own lines, and
    // a later one is reduced by the label's length.
    TPar* source = inLabel && m_par->ListLabel() ? m_par->ListLabel() : m_par;
    const int32_t at = inLabel ? position : position - m_labelLength;
    if (!source->IsLaidOut() || source->GetLineCount() == 0)
        return;
    const int32_t lineIndex = std::clamp(source->LineIndexAt(at, 0, false), 0, source->GetLineCount() - 1);
    TLine& line = *source->GetLine(lineIndex);
    const int32_t n = std::clamp(at - line.First, 0, line.Count);
    const int32_t width = m_doc.View().ScaleByZoom(
        layout::LineXAtPosition(line, std::min(n + 1, line.Count)) - layout::LineXAtPosition(line, n));
    // An estimate for when the font cannot be measured: a third of the size in half points, so 24
    // gives 8, which is half of the 16 pixels that 12pt takes at 96 dpi. The lower bound of 1
    // keeps the division below from dividing by zero.
    int32_t charWidth = std::max(1, m_format[CharAttr::Size] != Unset ? m_format[CharAttr::Size] / 3 : 8);
    if (layout::TFontManager* fonts = layout::TFontManager::Instance()) {
        TCharFormat format = m_format;
        FillUnsetCharAttrs(format, m_baseChar);
        if (fonts->SelectSharedFont(format, -std::max(1, format[CharAttr::Size] * 96 / 144), false,
                                    nullptr)) {
            // The first character of leaderText can be measured for the three real leaders. For
            // the others the text is the entity "&nbsp;", whose first character is "&", so a blank
            // is measured instead.
            const int32_t measured =
                fonts->CharWidth(leader >= 1 && leader <= 3 ? char32_t(*leaderText) : U' ');
            if (measured > 0)
                charWidth = measured;
        }
    }
    // The cap of 1000 limits the output when a very wide tab meets a very narrow character. A
    // width smaller than one character writes nothing.
    for (int32_t i = 0; i < std::min(width / charWidth, 1000); ++i)
        m_pending += leaderText;
}

// Writes directly to the output, so callers flush the pending text first; otherwise the last words
// of the link would land behind its end tag.
void THtmlWriter::CloseLink()
{
    Out("</a>");
    m_openLink = nullptr;
}

// Turns a link target into an href. A leading "#" stays a place on this page, an internet address
// gets its prefix where it has none, and the rest is treated as a file path. An empty target gives
// an empty result.
std::string THtmlWriter::LinkTarget(const std::u16string& target)
{
    if (target.empty())
        return {};
    if (target[0] == u'#')
        return "#" + HtmlAddress(target.substr(1), true);
    if (platform::IsInternetAddress(target) || platform::StartsWithSchemeOrWww(target))
        return HtmlAddress(platform::StartsWithSchemeOrWww(target) &&
                                   host::EqualIgnoringAsciiCase(target.substr(0, 4), "www.")
                               ? u"http://" + target
                               : platform::AddHttpPrefix(target),
                           true);
    // A file: relative to the page's folder when it lies below it, else its full path.
    namespace fs = std::filesystem;
    const std::u16string folder = PageFolder();
    std::error_code error;
    const fs::path full = fs::path(host::Utf16ToUtf8(target)).is_absolute()
                              ? fs::path(host::Utf16ToUtf8(target))
                              : fs::path(host::Utf16ToUtf8(folder)) / host::Utf16ToUtf8(target);
    // The comparison works on the text of the paths, so the file need not exist. With the page in
    // /docs/, the target /docs/img/a.png becomes "img/a.png". For /other/a.png the relative form
    // would begin with "..", and the full path is written.
    const fs::path relative = fs::path(full.lexically_normal()).lexically_relative(host::Utf16ToUtf8(folder));
    const std::string chosen = !relative.empty() && relative.string().rfind("..", 0) != 0
                                   ? relative.generic_string()
                                   : full.lexically_normal().generic_string();
    // A "%" in a file name is an ordinary character and gets encoded, so "100%.html" becomes
    // "100%25.html". The addresses above keep their escapes, which would otherwise be encoded
    // twice.
    return HtmlAddress(host::Utf8ToUtf16(chosen), false);
}

// Takes the attribute codes directly ahead into m_format and consumes them, so the main walk does
// not meet them again. It stops at the first other item. Writing a note number needs this, because
// the number goes out before the walk reaches the codes that format it.
void THtmlWriter::ApplyCodesAfter(TContentCursor& cursor, bool resolveColor)
{
    for (TContentItem item = cursor.Peek(); item.IsAttribute(); item = cursor.Peek()) {
        const int type = item.Attribute();
        m_format[type] =
            resolveColor && type == CharAttr::Color ? AutomaticTextColor(item.Value, m_current) : item.Value;
        cursor.Skip(item);
    }
}

// A mark without a counted number is shown as 1. The number format comes from the first section
// for all notes. The flush sends the number out in the format set just before the call.
void THtmlWriter::WriteNoteNumber(const TField& mark)
{
    auto found = m_noteNumbers.find(&mark);
    const int32_t number = found == m_noteNumbers.end() ? 1 : found->second;
    const TSection& first = *m_doc.Sections().At(0);
    const int32_t format = mark.NoteKind == model::NoteType::Endnote ? first.Endnotes.NumberFormat
                                                                     : first.Footnotes.NumberFormat;
    AppendHtmlText(m_pending, NumberToTextByFormat(number, format), false);
    FlushPendingText();
}

// Handles an opening object code; the caller has flushed the pending text. Note links work in
// pairs: a reference with index 4 whose note has index 7 writes the id "_4" and links to "#_7",
// while the note writes "_7" and its mark links back to "#_4".
void THtmlWriter::ObjectStart(TField& field, TContentCursor& cursor)
{
    auto index = [&](const TField* f) {
        return f && m_fieldIndexes.count(f) ? m_fieldIndexes[f] : 0;
    };
    auto anchor = [&](int32_t id, bool underscore) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
        // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
        const std::string name = (underscore ? "_" : "") + std::to_string(id);
#pragma GCC diagnostic pop
        // Inside an open link the anchor is a span, because HTML does not allow an a element
        // within another.
        Out(m_openLink ? "<span id=\"" + name + "\"></span>" : "<a id=\"" + name + "\"></a>");
    };
    switch (field.Kind) {
    case ObjectKind::Field:
        if (field.Code == FieldCode::Toc) {
            m_inToc = true;
        } else if (field.Code == FieldCode::Hyperlink || field.Code == FieldCode::PageRef ||
                   field.Code == FieldCode::NoteRef) {
            // A link inside an open link is not opened, and m_openLink stays with the outer field,
            // so the end of the inner field closes nothing. Page and note references become links
            // only when they are marked as hyperlinks.
            if (m_openLink || (field.Code != FieldCode::Hyperlink && !field.IsHyperlinkedRef()))
                break;
            FlushPendingText();
            m_openLink = &field;
            const TCharFormat kept = m_format;
            editing::TEditingOptions& options = editing::Services().Options();
            // Within a table of contents the link is treated as if it had the standard link colour
            // and underline, so neither adds a style to the tag. The real format is put back once
            // the tag has been written.
            if (m_inToc) {
                m_format[CharAttr::Color] = options.HyperlinkColor();
                m_format[CharAttr::Underline] = options.HyperlinkUnderline();
            }
            std::string href;
            std::u16string tooltip;
            TField* note = nullptr;
            if (field.Code == FieldCode::Hyperlink) {
                std::u16string target, location;
                ParseHyperlinkInstruction(field.Text, target, location, &tooltip);
                href = target.empty() ? std::string() : LinkTarget(target);
                // The location comes after the target, giving "file.html#place". With an empty
                // target only "#place" remains, a link within the page.
                if (!location.empty())
                    href += "#" + HtmlAddress(location, true);
            } else if (field.Code == FieldCode::PageRef) {
                std::u16string bookmark;
                ParsePageRefInstruction(field.Text, nullptr, nullptr, bookmark);
                href = "#" + HtmlAddress(bookmark, true);
            } else if (TField* mark = field.GetReferencedNote(m_doc); mark && mark->Partner) {
                note = mark;
                href = "#_" + std::to_string(index(mark->Partner));
            }
            std::string tag = "<a";
            if (!href.empty())
                tag += " href=\"" + HtmlAttribute(host::Utf8ToUtf16(href)) + "\"";
            if (!tooltip.empty())
                tag += " title=\"" + HtmlAttribute(tooltip) + "\"";
            // The browser gives links their own colour and underline, so a run that looks
            // different has to say so on the a tag itself. Differences are measured against the
            // link options, not against the base format.
            const int32_t color = AutomaticTextColor(m_format[CharAttr::Color], m_current);
            const bool colorDiffers = color != options.HyperlinkColor();
            const bool underlineDiffers = m_format[CharAttr::Underline] != options.HyperlinkUnderline();
            const bool strike = m_format[CharAttr::Strike] == 1 || m_format[CharAttr::DoubleStrike] == 1;
            if (colorDiffers || underlineDiffers || strike) {
                std::string css;
                if (colorDiffers)
                    css += "color:" + ColorToHtml(color) + ";";
                // Text-decoration replaces the whole value, so a struck link that is also
                // underlined has to name both; "line-through" alone would lose the underline.
                if (underlineDiffers || strike) {
                    const bool underline =
                        m_format[CharAttr::Underline] != Unset && m_format[CharAttr::Underline] != 0;
                    css += std::string("text-decoration:") + (underline && strike ? "underline line-through"
                                                              : underline         ? "underline"
                                                              : strike            ? "line-through"
                                                                                  : "none");
                }
                tag += " " + StyleAttribute(css);
            }
            Out(tag + ">");
            if (note && (note->Flags & FieldFlag::AutoNumbered)) {
                ApplyCodesAfter(cursor, false);
                WriteNoteNumber(*note);
                // The number just written stands for the field's text, so WriteRun drops text
                // until ObjectEnd meets this same field.
                m_suppressed = &field;
            }
            m_format = kept;
        } else if (field.Code == FieldCode::Symbol) {
            FlushPendingText();
            m_symbolField = &field;
        }
        break;
    case ObjectKind::Bookmark:
        if (field.Flags & FieldFlag::HiddenBookmark)
            break;
        FlushPendingText();
        Out(m_openLink ? "<span id=\"" + HtmlAttribute(field.Text) + "\"></span>"
                       : "<a id=\"" + HtmlAttribute(field.Text) + "\"></a>");
        break;
    case ObjectKind::Note:
        FlushPendingText();
        anchor(index(&field), true);
        break;
    case ObjectKind::NoteReference: {
        FlushPendingText();
        const bool wasOpen = m_openLink != nullptr;
        // A reference inside another link gets its anchor but no link of its own, as links cannot
        // nest.
        if (wasOpen)
            anchor(index(&field), true);
        else
            Out("<a id=\"_" + std::to_string(index(&field)) + "\"></a><a href=\"#_" +
                std::to_string(index(field.Partner)) + "\">");
        if (field.Flags & FieldFlag::AutoNumbered) {
            ApplyCodesAfter(cursor, false);
            WriteNoteNumber(field);
            if (!wasOpen)
                Out("</a>");
            m_suppressed = &field;
        } else if (!wasOpen) {
            // A reference with a mark typed by hand keeps its link open around that text, and
            // ObjectEnd closes it. An automatic number is complete here, so its link is closed at
            // once.
            m_openLink = &field;
        }
        break;
    }
    case ObjectKind::NoteMark: {
        const TStory story = m_doc.StoryOfParagraph(m_current);
        if (story != TStory::Footnotes && story != TStory::Endnotes)
            break;
        // The note is looked up at position 1 of the current paragraph, and its partner is the
        // reference in the text. When no note or partner is found, the mark gets no link and no
        // number, and its text is written as it stands.
        TField* note = editing::FieldOfKindAt(m_doc, TDocPosition{m_current, 1}, ObjectKind::Note);
        TField* mark = note ? note->Partner : nullptr;
        FlushPendingText();
        const bool wasOpen = m_openLink != nullptr;
        if (!wasOpen && mark)
            Out("<a href=\"#_" + std::to_string(index(mark)) + "\">");
        if (mark && (mark->Flags & FieldFlag::AutoNumbered)) {
            ApplyCodesAfter(cursor, false);
            WriteNoteNumber(*mark);
            if (!wasOpen)
                Out("</a>");
            m_suppressed = &field;
        } else if (!wasOpen && mark) {
            m_openLink = &field;
        }
        break;
    }
    case ObjectKind::DropCap:
        m_inDropCap = true;
        break;
    default:
        break;
    }
}

// The counterpart of ObjectStart. A link is closed only by the field that opened it, which
// m_openLink records; a nested field, or one whose link already ended with an earlier paragraph,
// leaves it alone.
void THtmlWriter::ObjectEnd(TField& field)
{
    if (m_suppressed == &field) {
        m_suppressed = nullptr;
        m_pending.clear();
    }
    switch (field.Kind) {
    case ObjectKind::Field:
        if (field.Code == FieldCode::Hyperlink || field.Code == FieldCode::PageRef ||
            field.Code == FieldCode::NoteRef) {
            FlushPendingText();
            if (m_openLink == &field)
                CloseLink();
        } else if (field.Code == FieldCode::Symbol) {
            m_symbolField = nullptr;
        }
        break;
    case ObjectKind::NoteReference:
    case ObjectKind::NoteMark:
        if (m_openLink == &field) {
            FlushPendingText();
            CloseLink();
        }
        break;
    case ObjectKind::DropCap:
        m_inDropCap = false;
        if (m_par->HasFlag(ParFlag::DropCap)) {
            FlushPendingText();
            Out("</span>");
        }
        break;
    default:
        break;
    }
}

// Writes the paragraph m_current and moves on to the next. A list label is spliced into the
// content for the walk, so it passes through the same code as the text, and the paragraph's own
// content is put back afterwards.
void THtmlWriter::WriteParagraph()
{
    const int32_t index = m_current;
    TPar& par = *m_doc.Paragraph(index);
    m_par = &par;
    m_inToc = false;
    par.NormaliseContent();
    const TParFormat& own = par.Format();

    int32_t groupFirst = index, groupLast = index;
    const bool bordered = own.BorderSet != UnsetWord && own.BorderSet > 0;
    if (bordered) {
        // Neighbouring paragraphs of one border group share a single div, opened at the first and
        // closed at the last. Later members write a thin empty div for the line between them, if
        // the set has one.
        editing::BorderGroupRange(m_doc, index, groupFirst, groupLast);
        const TBorderSet& set = BorderSetAt(own.BorderSet);
        if (index == groupFirst)
            Out("<div " +
                StyleAttribute(
                    BorderSetCss(set.Left, set.Right, set.Top, set.Bottom) +
                    PaddingCss(set.Left.Spacing, set.Right.Spacing, set.Top.Spacing, set.Bottom.Spacing)) +
                ">\r\n");
        else if (set.Between.Style != NoBorderStyle && set.Between.Style != Unset)
            Out("<div " +
                StyleAttribute(BorderCss(set.Between, "border-top") +
                               "padding-bottom:" + TwipsToCssPt(set.Between.Spacing)) +
                "></div>\r\n");
    }
    const bool background = own.Background != Unset && own.Background >= 0;
    if (background)
        Out("<div style=\"background:" + ColorToHtml(own.Background) + "\">\r\n");

    TParFormat format = own;
    ResolvedSpacing(m_doc, par, index, format);
    // Only differences from the base format are written, since the p rule in the head supplies the
    // rest. A paragraph in the base format becomes a bare p tag.
    UnsetEqualParAttrs(format, m_basePar);
    const std::string css = ParagraphCss(format);
    Out(css.empty() ? "<p>" : "<p " + StyleAttribute(css) + ">");

    for (TShape* shape : par.AnchoredShapes())
        if (shape)
            WriteShape(*shape, false);

    // The list label is written as text at the start of the paragraph, for the walk only.
    TParSnapshot kept;
    bool labelled = false;
    m_labelLength = 0;
    if (TPar* label = par.ListLabel(); label && par.HasListNumber() && label->Length() > 0) {
        TCharFormat start;
        {
            TStateFlagScope flag(m_doc, TStateFlag::NoFieldEdgeRule);
            // This is read before the content changes, because it has to be the format of the
            // paragraph's own first position and not that of the label.
            m_doc.CharFormatInParagraph(index, 0, start);
        }
        host::TMemory prefix;
        const host::TMemory& labelContent = label->Content();
        // The label without its end code.
        size_t labelBytes = labelContent.Size();
        // An end code at the very end of the label is cut off, as it would otherwise stand in the
        // middle of the joined content.
        for (const TContentItem& item : TContentCursor(labelContent))
            if (item.End() == labelContent.Size() && item.IsCode() && IsEndCode(item.Type, item.Value))
                labelBytes = item.Offset;
        prefix.Append(labelContent.Data(), labelBytes);
        // A full set of attribute codes follows the label and restores the format the paragraph's
        // text starts with. Without it, bold or a font set in the label would run on into the
        // text.
        for (int a = 0; a < CharAttr::Count; ++a)
            AppendRunCode(prefix, uint8_t(a), start[a]);
        par.SaveContent(kept);
        host::TMemory joined;
        joined.Append(prefix.Data(), prefix.Size());
        joined.Append(kept.Content.Data(), kept.Content.Size());
        if (par.SetContent(joined.Data(), joined.Size()).IsOk()) {
            labelled = true;
            // Positions below this length belong to the label. WriteTab uses the limit to choose
            // the right lines, and shapes are told which side of it they stand on.
            m_labelLength = CountPositions(prefix.Data(), prefix.Size());
        } else {
            par.RestoreContent(kept);
        }
    }
    // Whatever happens below, the paragraph gets its own content back.
    struct TRestore {
        TPar& Par;
        TParSnapshot& Kept;
        bool Active;
        ~TRestore()
        {
            if (Active)
                Par.RestoreContent(Kept);
        }
    } restore{par, kept, labelled};

    if (par.HasFlag(ParFlag::DropCap))
        if (TField* dropCap = m_doc.Fields().GetDropCap(index); dropCap && dropCap->DropCapData)
            Out("<span style=\"float:left;margin-right:" + TwipsToCssPt(dropCap->DropCapData->Distance) +
                "\">");

    // The walk starts from the default format, as in CollectBaseFormats, and the attribute codes
    // in the content build on it. Starting from the base format would give runs without codes the
    // wrong look.
    DefaultCharFormat(m_format);
    m_format[CharAttr::Color] = AutomaticTextColor(m_format[CharAttr::Color], index);
    m_position = 0;
    std::u16string run;
    // The character of the position before the walk's (2 at the start), kept as
    // the walk goes instead of being looked up in the content each time.
    char16_t before = 2;
    TContentCursor cursor(par);
    while (true) {
        const TContentItem item = cursor.Next();
        if (item.IsText()) {
            run.resize(item.CharCount());
            for (size_t i = 0; i < run.size(); ++i)
                run[i] = item.CharAt(i);
            size_t lead = 0;
            // Browsers drop blanks at the start of a line, so blanks after the paragraph start or
            // after a code with a character from 2 to 8 become no-break spaces. Two blanks and
            // "ab" at the start give "&nbsp;&nbsp;ab", and m_position still moves by 4.
            if (before >= 2 && before <= 8)
                while (lead < run.size() && run[lead] == u' ') {
                    m_pending += "&nbsp;";
                    ++lead;
                }
            m_position += int32_t(run.size());
            if (!run.empty())
                before = run.back();
            if (lead < run.size())
                WriteRun(std::u16string_view(run).substr(lead));
            continue;
        }
        if (!item.IsCode())
            break; // the end, or bytes cut short (streams are checked when they enter a paragraph)
        const int32_t value = item.Value;
        if (item.IsAttribute()) {
            // The pending text belongs to the format before this code, so it has to leave first.
            FlushPendingText();
            m_format[item.Attribute()] = value;
            continue;
        }
        if (item.TakesPosition())
            before = PlainCharOfCode(item.Type, value);
        switch (item.Kind) {
        case TContentKind::Special:
            switch (value & 0xFFF) {
            case SpecialChar::ColumnBreak:
            case SpecialChar::LineBreak:
            case SpecialChar::PageBreak: {
                m_pending += "<br>";
                // Browsers show no line of its own for a br at the end of a block. When the next
                // position holds a character from 2 to 8, a no-break space gives the new line some
                // content.
                const char16_t next = par.GetCharAt(m_position + 1);
                if (next >= 2 && next <= 8)
                    m_pending += "&nbsp;";
                break;
            }
            case SpecialChar::Tab:
                WriteTab(m_position, value);
                break;
            case SpecialChar::NoBreakSpace:
                m_pending += "&nbsp;";
                break;
            case SpecialChar::NoBreakHyphen:
                AppendHtmlText(m_pending, u"\u2011", false);
                break;
            case SpecialChar::OptionalHyphen:
                m_pending += "&shy;";
                break;
            default:
                break;
            }
            ++m_position;
            break;
        case TContentKind::InlineShape:
            // A shape that belongs to another document is not written, but its position is counted
            // below all the same, so later lookups by position stay right.
            if (TShape* shape = TShape::FromHandle(item.Shape()); shape && shape->Owner() == &m_doc)
                WriteShape(*shape, m_position < m_labelLength);
            ++m_position;
            break;
        case TContentKind::ObjectOpen:
        case TContentKind::ObjectClose: {
            // ObjectStart and ObjectEnd write tags directly, so text before the object has to be
            // out first.
            FlushPendingText();
            TField* field = TField::FromHandle(item.Field());
            if (field && field->Owner() == &m_doc) {
                if (item.Kind == TContentKind::ObjectOpen)
                    ObjectStart(*field, cursor);
                else
                    ObjectEnd(*field);
            }
            // The attribute codes after a run of object codes apply at once.
            if (!cursor.Peek().IsObject())
                ApplyCodesAfter(cursor, true);
            break;
        }
        default:
            // Other codes write nothing, but one that takes a position must be counted, or tabs
            // and breaks further on would be looked up at the wrong place.
            if (item.TakesPosition())
                ++m_position;
            break;
        }
    }
    // The content is put back here and not left to the destructor, because the length and the
    // format of the mark read below have to be those of the paragraph itself. Clearing the flag
    // first prevents a second restore.
    restore.Active = false;
    if (labelled)
        par.RestoreContent(kept);
    FlushPendingText();
    // A link that runs on into the next paragraph is closed here, inside its p element. Its end
    // code later finds no open link and writes nothing.
    if (m_openLink)
        CloseLink();
    m_suppressed = nullptr;
    m_symbolField = nullptr;
    m_inDropCap = false;
    // Length 1 means that the paragraph holds just its end. Browsers collapse an empty p, so it
    // gets a no-break space in the format of the mark, which keeps the line's height. Underline is
    // removed so that the blank shows no line.
    if (par.Length() == 1 && ListOf(own) == TListHandle::None) {
        TCharFormat mark;
        m_doc.CharFormatInParagraph(index, 0, mark);
        mark[CharAttr::Color] = AutomaticTextColor(mark[CharAttr::Color], index);
        UnsetEqualCharAttrs(mark, m_baseChar);
        mark[CharAttr::Underline] = Unset;
        std::string closing;
        const std::string opening = CharacterCss(mark, m_baseChar, 0, &closing);
        Out(opening + "&nbsp;" + closing);
    }
    Out("</p>\r\n");
    // The background div was opened inside the border div, so it is closed first.
    if (background)
        Out("</div>\r\n");
    if (bordered && index == groupLast)
        Out("</div>\r\n");
    if (m_doc.StoryOfParagraph(index) == TStory::Main)
        m_ctx.ParagraphWritten();
    // The loop in WriteBody ends through this step. WriteTable has to move m_current past its rows
    // in the same way.
    ++m_current;
}

// Writes the stories in order, with a short rule before each one after the first. The range to
// save applies to story 0 only; the others are written whole, and a story without paragraphs is
// skipped.
void THtmlWriter::WriteBody()
{
    const files::TDocSavingOptions& options = m_ctx.Options();
    for (int story = 0; story <= 2; ++story) {
        const TStory s = TStory(story);
        const int32_t first = m_doc.FirstParagraphOfStory(s);
        int32_t last = m_doc.LastParagraphOfStory(s);
        if (last < first)
            continue;
        m_current = first;
        if (story == 0) {
            m_current = std::clamp(options.RangeStart.Paragraph, first, last);
            // Clamping the end to no less than the start means at least one paragraph is written.
            // With paragraphs 0 to 9, a range from 4 to 20 writes 4 to 9.
            last = std::clamp(options.RangeEnd.Paragraph, m_current, last);
        } else {
            Out("<p>&nbsp;</p>\r\n<hr align=\"left\" size=\"1\" width=\"33%\">\r\n");
        }
        m_lastOfRange = last;
        while (m_current <= last && !m_ctx.Aborted()) {
            if (m_doc.Paragraph(m_current)->Format().InTable == 1)
                WriteTable();
            else
                WriteParagraph();
        }
    }
}

// The order matters: layout comes first, since spacing and tab widths are read from it, then the
// base formats, then the head that holds their rule, and last the body.
host::TStatus THtmlWriter::Write()
{
    TDoc& doc = m_doc;
    const bool open = doc.GetStateFlag(TStateFlag::HasWindow);
    const bool temporary = doc.View().GetViewMode() == TViewMode::PageLayout;
    if (temporary)
        doc.View().BeginTemporaryViewMode(TViewMode::DraftPartial, false);
    // The destructor ends the temporary view on every way out, including an exception thrown while
    // writing.
    struct TViewScope {
        TDoc& Doc;
        bool Active;
        bool Restore;
        ~TViewScope()
        {
            if (Active)
                Doc.View().EndTemporaryViewMode(Restore);
        }
    } view{doc, temporary, open};
    layout::PaginateAll(doc);
    doc.Sections().UpdateSectionRanges();

    CollectBaseFormats();
    // A clipboard page has no doctype but carries the two fragment comments.
    // ClipboardHtmlWithHeader searches for exactly these texts and their line ends, so both places
    // have to change together.
    if (!m_page.Clipboard)
        Out("<!DOCTYPE html>\r\n");
    Out("<html>\r\n");
    WriteHead();
    Out("<body");
    if (m_page.BackgroundColor != Unset)
        Out(" bgcolor=" + ColorToHtml(m_page.BackgroundColor));
    if (!m_page.BackgroundPicture.empty() && !m_page.PictureNames.empty()) {
        std::error_code error;
        const std::string folder = host::Utf16ToUtf8(PageFolder());
        const std::string target = folder + host::Utf16ToUtf8(m_page.PictureNames[0]);
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
        // Copying reports through the error code instead of throwing. If it fails, the page is
        // still written, without the background attribute.
        if (std::filesystem::copy_file(host::Utf16ToUtf8(m_page.BackgroundPicture), target,
                                       std::filesystem::copy_options::overwrite_existing, error))
            Out(" background=\"" + HtmlAddress(m_page.PictureNames[0], false) + "\"");
    }
    Out(">\r\n");
    if (m_page.Clipboard)
        Out("<!--StartFragment-->\r\n\r\n");
    WriteBody();
    if (m_page.Clipboard)
        Out("\r\n<!--EndFragment-->\r\n");
    Out("</body>\r\n</html>");
    if (m_ctx.Aborted())
        return m_ctx.Outcome();
    m_ctx.Flush();
    return m_ctx.Outcome();
}

// Turns the listed exceptions into an error status; others pass through to the caller.
host::TStatus WriteHtmlDocument(files::TSaveContext& context)
{
    // Running out of memory fails the save; the document's content is put back on every path.
    try {
        THtmlWriter writer(context);
        return writer.Write();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    } catch (const std::filesystem::filesystem_error&) {
    }
    return host::TError{"out of memory writing the document"};
}

// Puts the clipboard header with its byte offsets in front of the page. The offsets count from the
// start of the header, so 105 is added to each place in the page: a start marker at 200 is 22
// bytes long, the fragment begins at 222, and the header says 0000000327.
std::string ClipboardHtmlWithHeader(std::string_view page)
{
    static constexpr std::string_view Start = "<!--StartFragment-->\r\n";
    static constexpr std::string_view End = "<!--EndFragment-->\r\n";
    // The exact length of the header text below: lines of 13, 22, 20, 26 and 24 bytes. It holds
    // because every number is padded to ten digits; a change to the format string needs a new sum
    // here.
    constexpr size_t HeaderBytes = 105;
    const size_t start = page.find(Start);
    const size_t end = page.find(End);
    const size_t fragmentStart = start == std::string_view::npos ? 0 : start + Start.size();
    // The two bytes before the end marker are the line end that Write puts there, and they are not
    // part of the fragment. Without a marker the fragment runs to the end of the page.
    const size_t fragmentEnd = end == std::string_view::npos || end < 2 ? page.size() : end - 2;
    char header[160];
    std::snprintf(
        header, sizeof header,
        "Version:0.9\r\nStartHTML:%.10zu\r\nEndHTML:%.10zu\r\nStartFragment:%.10zu\r\nEndFragment:%.10zu\r\n",
        HeaderBytes, HeaderBytes + page.size(), HeaderBytes + fragmentStart,
        HeaderBytes + std::max(fragmentStart, fragmentEnd));
    return std::string(header) + std::string(page);
}

} // namespace packages
