// OpenDocument paragraphs, headings, lists and character runs.

#include "packages/PackageStreams.h"
#include "packages/odt/OdtReaderInternal.h"
#include "packages/odt/OdtVocabulary.h"
#include "packages/zip/ZipReader.h"
#include "packages/docx/DocxReaderInternal.h"

#include "editing/ShapePictures.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TContentCursor.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <algorithm>
#include <charconv>

namespace packages {

using namespace model;

// ---- runs

void TOdtReader::EmitCharFormat()
{
    // An attribute unset in m_current falls back to m_base. One unset in both, or equal to the
    // value m_emitted records, writes no code, so the paragraph carries only changes.
    for (int a = CharAttr::Count - 1; a >= 0; --a) {
        int32_t value = m_current[a];
        if (value == Unset)
            value = m_base[a];
        if (value == Unset || value == m_emitted[a])
            continue;
        m_ctx.Paragraph->AppendCode(uint8_t(a), value);
        // What the paragraph now holds at its end: the code just written, clamped as it stores it.
        m_emitted[a] = ClampCharAttr(a, value);
    }
}

// Collapses runs of spaces across calls as well as within one, because m_afterSpace outlives the
// call: "a " in one span and " b" in the next give "a b". The flag must therefore be set right by
// whoever writes content that does not pass through here.
void TOdtReader::AppendText(std::u16string_view text)
{
    // The parser gave each white-space character of the text as a space; a run of them is one.
    std::u16string& collapsed = m_collapsed;
    // The buffer is a member, so its storage can be used again by the next piece of text.
    collapsed.clear();
    collapsed.reserve(text.size());
    for (const char16_t c : text) {
        if (c == u' ') {
            if (m_afterSpace)
                continue;
            m_afterSpace = true;
        } else {
            m_afterSpace = false;
        }
        collapsed.push_back(c);
    }
    AppendReadText(m_ctx, collapsed);
}

// Writes the spaces that the source counts explicitly. Without text:c the count is 1; a value that
// is no integer becomes 0 and, like one above 65535, writes nothing, which also bounds the string
// built below.
void TOdtReader::ReadSpaces(const TXML& element)
{
    int64_t count = 1;
    if (element.HasAttr("text:c")) {
        count = OdtIntegerOr(element.Attr("text:c"), 0);
        if (count < 1 || count > 65535)
            return;
    }
    // These spaces go straight to the loader, since AppendText would collapse them into one.
    files::LoaderAppendText(m_ctx, std::u16string(size_t(count), u' '));
    // A plain space that follows counted spaces is text of its own and has to survive the next
    // AppendText.
    m_afterSpace = false;
}

static bool OdtHoldsTab(const TPar& paragraph)
{
    for (const TContentItem& item : TContentCursor(paragraph))
        if (item.Kind == TContentKind::Special && item.SpecialKind() == SpecialChar::Tab)
            return true;
    return false;
}

// Leaves m_afterSpace alone; WalkChild clears it after each of its calls. The tab is added only
// when the paragraph has no tab table and holds no tab yet, so a second break in the same
// paragraph adds none.
void TOdtReader::ReadLineBreak()
{
    // A justified line that ends with a break would be stretched: a tab keeps it ragged.
    const TParFormat& format = m_ctx.Paragraph->Format();
    if (format.Alignment == ParAlign::Justify && (format.TabTable == UnsetWord || format.TabTable == 0) &&
        !OdtHoldsTab(*m_ctx.Paragraph))
        files::LoaderAppendParEnd(m_ctx, SpecialChar::Tab);
    files::LoaderAppendParEnd(m_ctx, SpecialChar::LineBreak);
}

// Applies a text style for the length of the element. Spans nest: each one overlays its style on
// the format the outer one left in m_current and puts that format back at the end.
void TOdtReader::ReadSpan(const TXML& element)
{
    const TStyle* style = FindTextStyle(element.Attr("text:style-name"));
    // An unknown style costs only the formatting; the text is read in the surrounding format.
    if (!style) {
        Walk(element);
        return;
    }
    // m_emitted is not saved with these two, because it describes what the paragraph already holds
    // and not what is wanted.
    const TCharFormat savedBase = m_base;
    const TCharFormat savedCurrent = m_current;
    OverlayCharFormat(m_current, style->CharFormat);
    EmitCharFormat();
    Walk(element);
    m_base = savedBase;
    m_current = savedCurrent;
    // With the outer format back, this writes the codes that end the span. In a paragraph of size
    // 24, a span of size 32 writes 32 before its text and, as m_emitted is then 32, writes 24
    // here.
    EmitCharFormat();
}

// ---- paragraphs

const TStyle* TOdtReader::ParagraphStyle(std::string_view name, bool heading, int32_t outlineLevel,
                                         int32_t& index)
{
    // Looks in the document's styles first, then in the automatic ones, and for a heading without
    // a style name goes on to the display name and the built-in headings. The index always refers
    // to the document's list, even when the style returned is an automatic one.
    TStyleList& styles = *m_ctx.Styles;
    std::string lookup(name);
    // Outline levels count from 0 here, so level 0 looks for "Heading 1". Level 9 is body text and
    // has no heading name.
    if (heading && lookup.empty() && outlineLevel < 9)
        lookup = "Heading " + std::to_string(outlineLevel + 1);
    index = FindStyle(styles, false, lookup, 0);
    if (index >= 0)
        return &styles.At(index);
    const int32_t automatic = FindStyle(*m_autoParagraphStyles, true, lookup, 0);
    if (automatic >= 0) {
        const TStyle& style = m_autoParagraphStyles->At(automatic);
        // An automatic style has no place in the document's list, so the index is taken from the
        // Style field of its resolved paragraph format.
        index = style.ResolvedPar.Style;
        return &style;
    }
    if (heading && name.empty() && outlineLevel < 9) {
        // The heading style by its display name, else the program's own.
        const std::u16string display = host::Utf8ToUtf16(lookup);
        // Searched from the end, so of several styles with the same display name the last one is
        // taken.
        for (int32_t i = styles.Count(); i-- > 0;)
            if (styles.At(i).Kind == model::StyleKind::Paragraph && styles.At(i).Name == display) {
                index = i;
                return &styles.At(i);
            }
        // The built-in is imported into the document, because the index handed back must be valid
        // in the document's own list.
        const TStyleList& builtIns = StyleManager().BuiltIns();
        const int32_t builtIn = builtIns.IndexOfBuiltIn(outlineLevel + 1);
        if (builtIn >= 0) {
            TImportStylesInfo info;
            info.Source = &builtIns;
            info.Pending.push_back(builtIn);
            if (styles.ImportStyles(info, nullptr, false) && !info.Results.empty()) {
                index = info.Results.back();
                TStyle& style = styles.At(index);
                // ReadParagraph copies ResolvedPar and ResolvedChar as they are, so the new style
                // must be resolved, and its gaps filled from the document defaults, before it is
                // returned.
                style.ResolveFormat(&style.ResolvedChar, &style.ResolvedPar, 0);
                FillUnsetCharAttrs(style.ResolvedChar, m_ctx.DefaultChar);
                FillUnsetParAttrs(style.ResolvedPar, m_ctx.DefaultPar);
                style.ResolvedPar.Style = int16_t(index);
                style.PackageId = lookup;
                return &style;
            }
        }
    }
    // The last resort is the first style. With an empty list the result is null and ReadParagraph
    // takes the default formats.
    index = 0;
    return styles.Count() > 0 ? &styles.At(0) : nullptr;
}

// Fills the loader's open paragraph in a fixed order: paragraph format, list indents, character
// codes, note prefix, content, end mark. It then opens the next paragraph, so the loader has one
// open whenever this returns.
void TOdtReader::ReadParagraph(const TXML& element, bool heading)
{
    // Only the element's address is queued, so the element must stay in the tree until
    // ReplayDeferred has run; the streaming callback in ReadContent keeps a body element while the
    // queue is not empty.
    if (m_inParagraph) {
        // A paragraph inside a paragraph (a frame's text box) follows the one that holds it.
        m_deferred.push_back(&element);
        m_firstOfItem = false;
        return;
    }
    TPar& par = *m_ctx.Paragraph;
    TParFormat& format = par.Format();
    ClearParFormat(format);
    // Levels are stored from 0, with 9 for body text. An attribute of "3" gives 2, "0" is raised
    // to 0, "12" is lowered to 9, and an unreadable one becomes 10 - 1 = 9.
    int32_t outline = heading ? 0 : 9;
    if (element.HasAttr("text:outline-level"))
        outline =
            int32_t(std::clamp<int64_t>(OdtIntegerOr(element.Attr("text:outline-level"), 10) - 1, 0, 9));
    int32_t styleIndex = 0;
    const TStyle* style = ParagraphStyle(element.Attr("text:style-name"), heading, outline, styleIndex);
    if (style) {
        format = style->ResolvedPar;
        m_base = style->ResolvedChar;
    } else {
        format = m_ctx.DefaultPar;
        m_base = m_ctx.DefaultChar;
    }
    // Set after the copy, which brought along the Style value of the resolved format. The outline
    // level taken from the element likewise replaces the style's.
    format.Style = int16_t(styleIndex);
    format.OutlineLevel = int8_t(outline);

    if (m_list) {
        const int level = std::clamp(m_listDepth, 0, 8);
        const TListLevel& listLevel = m_list->Levels[size_t(level)];
        // Levels are recognised by address, as ReadListLevelPosition entered them, so a list's
        // levels must not move once read.
        const bool relative = m_relativeLevels.count(&listLevel) != 0;
        // Tests what the style itself sets and not the resolved format. This works only while the
        // body is being read, because Read overwrites ParFormat with the resolved format at its
        // end.
        const bool ownIndent = style && style->ParFormat.LeftIndent != UnsetWord;
        // Only the first paragraph of an item gets the number; later ones, and those of a list
        // header, take the indents alone.
        if (m_firstOfItem && !m_inListHeader) {
            format.List = uint32_t(m_list->Handle());
            format.ListLevel = int8_t(level);
        }
        if (relative && listLevel.LevelParFormat.LeftIndent != UnsetWord) {
            // A relative level adds to the paragraph's indent: 720 from the style and 360 from the
            // level give 1080. The sum is clamped before it is narrowed to 16 bits.
            format.LeftIndent =
                int16_t(std::clamp(int32_t(format.LeftIndent == UnsetWord ? 0 : format.LeftIndent) +
                                       listLevel.LevelParFormat.LeftIndent,
                                   -OdtMaxTwips, OdtMaxTwips));
        } else if (!ownIndent) {
            // An absolute level replaces the indent, unless the paragraph's style sets a left
            // indent itself. The first-line indent goes to the first paragraph of the item only,
            // since the others have no label to make room for.
            if (listLevel.LevelParFormat.LeftIndent != UnsetWord)
                format.LeftIndent = listLevel.LevelParFormat.LeftIndent;
            if (m_firstOfItem && listLevel.LevelParFormat.FirstIndent != UnsetWord)
                format.FirstIndent = listLevel.LevelParFormat.FirstIndent;
        }
        m_firstOfItem = false;
    }

    // A new paragraph carries no codes, so comparison starts from the defaults and the first
    // EmitCharFormat writes just what differs from them.
    DefaultCharFormat(m_emitted);
    m_current = m_base;
    EmitCharFormat();
    // The prefix goes in once, ahead of the text, and is dropped afterwards so that the next
    // paragraph does not repeat it. The tab is added only where a first-line indent is set and not
    // zero.
    if (m_notePrefix) {
        AppendStreamElements(par, *m_notePrefix);
        if (format.FirstIndent != 0 && format.FirstIndent != UnsetWord)
            files::LoaderAppendParEnd(m_ctx, SpecialChar::Tab);
        m_notePrefix.reset();
    }
    StartSectionIfPending(style);

    m_inParagraph = true;
    // Starting as if after a space drops white space at the beginning of the paragraph.
    m_afterSpace = true;
    Walk(element);
    m_inParagraph = false;

    // The end mark must be written before NewParagraph, which changes the paragraph that the
    // loader appends to.
    files::LoaderAppendParEnd(m_ctx, SpecialChar::ParagraphEnd);
    m_ctx.NewParagraph(m_ctx.DefaultPar);
    DefaultCharFormat(m_emitted);
    // While a replay runs, the paragraphs it reads leave the queue to the loop in ReplayDeferred,
    // which would otherwise be entered again from within itself.
    if (!m_deferred.empty() && !m_replaying)
        ReplayDeferred();
}

// Reads the queued paragraphs and lists in the order they were met, after the paragraph that
// contained them has been closed.
void TOdtReader::ReplayDeferred()
{
    m_replaying = true;
    // Queued content does not belong to the list around its frame. A depth of -1 makes ReadList
    // count a queued list as an outermost one, with a list of its own.
    TAutoList* const savedList = m_list;
    const int32_t savedDepth = m_listDepth;
    m_list = nullptr;
    m_listDepth = -1;
    // Paragraphs deferred while these are read join the same replay.
    for (size_t i = 0; i < m_deferred.size(); ++i) {
        // The element is fetched by index on each pass, because reading it can append to
        // m_deferred and move the vector's storage.
        const TXML& element = *m_deferred[i];
        const std::string_view name = element.Name();
        if (name == "text:p" || name == "text:h")
            ReadParagraph(element, name == "text:h");
        else if (name == "text:list")
            ReadList(element);
    }
    m_list = savedList;
    m_listDepth = savedDepth;
    m_deferred.clear();
    m_replaying = false;
}

// ---- lists

void TOdtReader::ReadListStyle(TAutoList& list, std::string_view name)
{
    // A name is tried as a list style first and as an outline style second, in the automatic
    // styles of the content before the common styles, so an automatic style hides a common one of
    // the same name.
    auto find = [&](const TXML& parent) -> const TXML& {
        const TXML& style = parent.FindChildByAttr("text:list-style", "style:name", name);
        return style.IsNull() ? parent.FindChildByAttr("text:outline-style", "style:name", name) : style;
    };
    const TXML* style = &find(m_content->FindChild("office:automatic-styles"));
    if (style->IsNull())
        style = &find(m_styles->FindChild("office:styles"));
    for (const TXML& child : style->Children()) {
        const std::string_view element = child.Name();
        if (element != "text:list-level-style-bullet" && element != "text:list-level-style-number" &&
            element != "text:list-level-style-image" && element != "text:outline-level-style")
            continue;
        // Levels count from 1 in the source and a missing number means 1. The range test guards
        // the index: level 9 fills Levels[8], and anything beyond is skipped.
        const int64_t level = OdtIntegerOr(child.Attr("text:level"), 1);
        if (level >= 1 && level <= 9)
            ReadListLevel(child, list.Levels[size_t(level - 1)], int(level - 1));
    }
}

// Only an outermost list chooses or creates a TAutoList. A nested one keeps m_list and just raises
// m_listDepth, which ReadParagraph turns into the level.
void TOdtReader::ReadList(const TXML& element)
{
    if (m_inParagraph) {
        m_deferred.push_back(&element);
        return;
    }
    TAutoList* const saved = m_list;
    ++m_listDepth;
    if (m_listDepth == 0) {
        TAutoList* list = nullptr;
        const std::string_view styleName = element.Attr("text:style-name");
        if (!m_doc.Lists().empty() && element.Attr("text:continue-numbering") == "true") {
            const files::TParList& paragraphs = *m_ctx.List;
            // The last paragraph is the open one, so the search starts before it: with 5
            // paragraphs the first index tried is 3. The nearest list of this document wins, and
            // its name must match if the element names a style.
            for (size_t i = paragraphs.size() >= 2 ? paragraphs.size() - 1 : 0; i-- > 0 && !list;) {
                TAutoList* candidate = TAutoList::FromHandle(ListOf(paragraphs[i]->Format()));
                if (candidate && candidate->Owner() == &m_doc &&
                    (styleName.empty() || candidate->Name == styleName))
                    list = candidate;
            }
        }
        if (!list && element.HasAttr("text:continue-list")) {
            const std::string_view id = element.Attr("text:continue-list");
            const auto& lists = m_doc.Lists();
            // Searches the newest list first for the id that the element continues.
            for (size_t i = lists.size(); i-- > 0 && !list;) {
                auto found = m_listIds.find(lists[i].get());
                if (found != m_listIds.end() && found->second == id)
                    list = lists[i].get();
            }
            // The list now answers to this element's id, so in a chain where each list continues
            // the one before it, the next link finds it too.
            if (list && element.HasAttr("xml:id"))
                m_listIds[list] = std::string(element.Attr("xml:id"));
        } else if (!list) {
            list = NewAutoList(m_doc);
            m_listIds[list] = std::string(element.Attr("xml:id"));
            if (!styleName.empty()) {
                list->Name = std::string(styleName);
                // A level the style does not describe is numbered "1.", as other programs show it.
                for (size_t k = 0; k < list->Levels.size(); ++k) {
                    // Set before ReadListStyle, which overwrites the levels the style describes.
                    list->Levels[k].NumberFormat = NumberFormat::Decimal;
                    // A character of value k in LevelText stands for the number of level k, so
                    // Levels[2] gets the character 2 followed by a full stop.
                    list->Levels[k].LevelText = {char16_t(k), u'.'};
                }
                ReadListStyle(*list, styleName);
            }
        }
        m_list = list;
    }
    Walk(element);
    --m_listDepth;
    m_list = saved;
}

// Marks the start of an item for ReadParagraph, which clears m_firstOfItem once it has used it.
void TOdtReader::ReadListItem(const TXML& element, bool header)
{
    // Without a list, or below the ninth nested level, the content is read as ordinary paragraphs.
    if (!m_list || m_listDepth < 0 || m_listDepth > 8) {
        Walk(element);
        return;
    }
    const bool savedHeader = m_inListHeader;
    m_inListHeader = header;
    m_firstOfItem = true;
    Walk(element);
    // An item without a paragraph would otherwise pass its number on to whatever paragraph comes
    // next.
    m_firstOfItem = false;
    m_inListHeader = savedHeader;
}

// Later steps override earlier ones: the named text style, then what the kind of level sets, then
// the level's own text properties, and last the position.
void TOdtReader::ReadListLevel(const TXML& element, TListLevel& level, int index)
{
    if (const TStyle* textStyle = FindTextStyle(element.Attr("text:style-name"))) {
        level.LevelParFormat = textStyle->ParFormat;
        level.NumberCharFormat = textStyle->CharFormat;
        // Where the text style sets both a colour and a highlight, the label keeps the highlight
        // only.
        if (level.NumberCharFormat[CharAttr::Color] != Unset &&
            level.NumberCharFormat[CharAttr::Highlight] != Unset)
            level.NumberCharFormat[CharAttr::Color] = Unset;
    }
    const std::string_view name = element.Name();
    if (name == "text:list-level-style-bullet") {
        level.LevelText = host::Utf8ToUtf16(element.Attr("text:bullet-char"));
        level.NumberFormat = NumberFormat::Bullet;
    } else if (name == "text:list-level-style-image") {
        if (element.HasAttr("xlink:href"))
            if (TShape* shape = PictureOfHref(element.Attr("xlink:href"))) {
                level.PictureBullet = shape;
                // 1440 twips per inch over 96 dots per inch makes 15 twips a pixel.
                const int32_t heightPx = std::max(1, shape->Props().NaturalHeight / 15);
                // The smallest even size whose 85 % at 96 dots per inch is as high as the picture.
                int32_t size = 4;
                // Sizes are half-points, so one unit is 2/3 pixel. A picture of 300 twips is 20
                // pixels high and the right side is 6000: size 34 gives 5780, size 36 gives 6120,
                // and the loop stops at 36.
                while (size < 4000 && size * 2 * 85 < heightPx * 3 * 100)
                    size += 2;
                level.NumberCharFormat[CharAttr::Size] = size;
            }
        // Set whether or not the picture could be loaded, so a level without its picture still
        // shows a bullet.
        level.LevelText = u"\u00B7";
        level.NumberFormat = NumberFormat::Bullet;
    } else {
        std::u16string text;
        const std::string_view format = element.Attr("style:num-format");
        // Without a number format the level's own number is left out, but the prefix and suffix
        // below still form its text.
        if (!format.empty()) {
            level.NumberFormat = OdtListNumberFormat(format);
            text.push_back(char16_t(index));
        } else {
            level.NumberFormat = NumberFormat::None;
        }
        if (index > 0 && element.HasAttr("text:display-levels")) {
            const int64_t shown = OdtIntegerOr(element.Attr("text:display-levels"), 1);
            std::u16string front;
            // With 3 levels shown at index 2, k runs over 0 and 1 and the text becomes level 0,
            // full stop, level 1, full stop, level 2, as in "1.1.1". One shown level adds nothing
            // in front.
            for (int64_t k = std::max<int64_t>(0, index - shown + 1); k < index; ++k) {
                front.push_back(char16_t(k));
                front.push_back(u'.');
            }
            text = front + text;
        }
        level.LevelText = host::Utf8ToUtf16(element.Attr("style:num-prefix")) + text +
                          host::Utf8ToUtf16(element.Attr("style:num-suffix"));
        level.StartValue =
            int32_t(std::clamp<int64_t>(OdtIntegerOr(element.Attr("text:start-value"), 1), 0, 32767));
    }
    ApplyProperties(element.FindChild("style:text-properties"), level.LevelParFormat, level.NumberCharFormat);
    // Must come last, because it looks at the finished LevelText and LeftIndent.
    ReadListLevelPosition(element.FindChild("style:list-level-properties"), level);
}

// Handles two ways of placing a label. Label alignment gives absolute indents; the other mode
// gives distances that ReadParagraph adds to the paragraph's own indent.
void TOdtReader::ReadListLevelPosition(const TXML& element, TListLevel& level)
{
    // Clamped here so that the callers can narrow the result to 16 bits.
    auto twips = [&](const TXML& e, const char* name) {
        return std::clamp(OdtLengthToTwips(e.Attr(name)), -OdtMaxTwips, OdtMaxTwips);
    };
    if (element.Attr("text:list-level-position-and-space-mode") == "label-alignment") {
        const TXML& alignment = element.FindChild("style:list-level-label-alignment");
        const std::string_view follower = alignment.Attr("text:label-followed-by");
        if (follower == "nothing")
            level.Follower = ListFollower::Nothing;
        else if (follower == "space")
            level.Follower = ListFollower::Space;
        const std::string_view align = alignment.Attr("text:label-alignment");
        if (align == "center")
            level.Alignment = 1;
        else if (align == "right")
            level.Alignment = 2;
        // An indent that is not given keeps the value from the text style.
        if (alignment.HasAttr("fo:margin-left"))
            level.LevelParFormat.LeftIndent = int16_t(twips(alignment, "fo:margin-left"));
        if (alignment.HasAttr("fo:text-indent"))
            level.LevelParFormat.FirstIndent = int16_t(twips(alignment, "fo:text-indent"));
        // Leaving here keeps the level out of m_relativeLevels, so its indent replaces the
        // paragraph's.
        return;
    }
    // The label's width and distance count only when it is aligned to the end. A width of 360, a
    // distance of 140 and a space before of 720 give an indent of 1220.
    const int32_t a = element.Attr("fo:text-align") == "end"
                          ? twips(element, "text:min-label-width") + twips(element, "text:min-label-distance")
                          : 0;
    const int32_t b = twips(element, "text:space-before");
    if (a != 0 || b != 0) {
        level.LevelParFormat.LeftIndent = int16_t(std::clamp(a + b, -OdtMaxTwips, OdtMaxTwips));
        m_relativeLevels.insert(&level);
    }
    // An indent set here or by the text style calls for a space after the label. Without one, a
    // label that is empty or already ends in a space gets nothing more.
    if (level.LevelParFormat.LeftIndent != UnsetWord)
        level.Follower = ListFollower::Space;
    else
        level.Follower = level.LevelText.empty() || level.LevelText.back() == u' ' ? ListFollower::Nothing
                                                                                   : ListFollower::Space;
}

} // namespace packages
