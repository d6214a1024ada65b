// The OpenDocument text reader: the package and its parts, the settings and
// document information, the walker of the body, pictures, tables, and the entry point.

#include "packages/odt/OdtReader.h"

#include "packages/docx/DocxReaderInternal.h"
#include "packages/odt/OdtReaderInternal.h"
#include "packages/odt/OdtVocabulary.h"
#include "packages/zip/ZipReader.h"

#include "editing/ShapePictures.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/Services.h"
#include "platform/system/MessageBoxes.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/IsoDates.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <stdexcept>

namespace packages {

using namespace model;

/// The message of a package whose parts are encrypted.
static constexpr std::string_view OdtEncryptedMessage =
    "Ce document OpenDocument est protégé par un mot de passe : Corvalen ne peut pas l'ouvrir.";

// The automatic styles get lists of their own, held by the reader, and so stay apart from the
// styles the document keeps. The zip and the context are only referenced and must outlive the
// reader.
TOdtReader::TOdtReader(files::TLoadContext& context, TUnpackedZip& zip)
    : m_ctx(context), m_doc(context.Doc), m_zip(zip),
      m_autoParagraphStyles(std::make_unique<TStyleList>(&m_doc)),
      m_autoTextStyles(std::make_unique<TStyleList>(&m_doc))
{
    // The three formats start out equal, so nothing counts as a change before the first style is
    // applied.
    DefaultCharFormat(m_current);
    m_base = m_current;
    m_emitted = m_current;
}

// Defined here, where TStyleList is a complete type, as the unique_ptr members need to delete it.
TOdtReader::~TOdtReader() = default;

// Returns the root of a parsed part, or the null element when the part is absent or cannot be
// read; an absent part is not reported. Read keeps a pointer to the root of the styles across
// later parses, so m_xml must hold on to each tree.
const TXML& TOdtReader::LoadPart(std::string_view name, bool mixed)
{
    if (!m_zip.Find(name))
        return XmlNullElement();
    auto bytes = m_zip.Read(name);
    if (!bytes) {
        // The content makes the document; another part that does not read costs what it holds,
        // and the user is told once after the load.
        if (name == "content.xml") {
            m_failure = bytes.Error().Message;
            m_ctx.FailureReason = DamagedPartReason(name);
        } else {
            m_ctx.LeftOut |= files::LeftOut::DamagedParts;
        }
        return XmlNullElement();
    }
    return m_xml.Parse(bytes.Value(), PartOptions(mixed));
}

// Shared by LoadPart and ReadContent, so all parts are parsed under the same rules. Mixed content
// is requested for the styles and the body; the settings and the document information are read
// through the Text of single elements and do without.
TXmlParseOptions TOdtReader::PartOptions(bool mixed)
{
    TXmlParseOptions options;
    options.MixedContent = mixed;
    options.OdfMode = true;
    // Text nested deeper than the parser goes is kept, a line for each paragraph.
    options.DeepTextNames = {"text:p", "text:h", "text:span", "text:a"};
    options.DeepBreakNames = {"text:p", "text:h"};
    return options;
}

void TOdtReader::ReadSettings(const TXML& root)
{
    const TXML& settings = root.FindChild("office:settings");
    // The lookups are chained without checks between them: a step that finds nothing hands on the
    // null element, and one test at the end covers them all.
    const TXML& view = settings.FindChildByAttr("config:config-item-set", "config:name", "ooo:view-settings")
                           .FindChildByAttr("config:config-item-map-indexed", "config:name", "Views")
                           .FindChild("config:config-item-map-entry");
    if (!view.IsNull()) {
        const std::string type =
            host::Utf16ToUtf8(view.FindChildByAttr("config:config-item", "config:name", "ZoomType").Text);
        const int64_t zoomType = OdtIntegerOr(type, 0);
        // The two numberings differ: 1 becomes 2, 2 becomes 3, 3 becomes 1, and anything else, a
        // missing item included, becomes 0.
        m_ctx.ZoomMode = zoomType == 1 ? 2 : zoomType == 2 ? 3 : zoomType == 3 ? 1 : 0;
        const std::string factor =
            host::Utf16ToUtf8(view.FindChildByAttr("config:config-item", "config:name", "ZoomFactor").Text);
        // A factor of "5" is raised to 10, "900" is lowered to 500, and a missing or unreadable
        // one gives 100.
        m_ctx.Zoom = int32_t(std::clamp<int64_t>(OdtIntegerOr(factor, 100), 10, 500));
    }
    const TXML& tabs =
        settings.FindChildByAttr("config:config-item-set", "config:name", "ooo:configuration-settings")
            .FindChildByAttr("config:config-item", "config:name", "TabsRelativeToIndent");
    // On by default: only the exact text "false" turns it off.
    m_tabsRelativeToIndent = tabs.IsNull() || tabs.Text != u"false";
}

// Copies the metadata into the document's properties. Keywords may come as several elements and
// are joined, so "a" and "b" become "a, b"; of other repeated elements the last one stays.
void TOdtReader::ReadDocumentInformation(const TXML& element)
{
    TDocProperties& properties = m_doc.Properties;
    for (const TXML& child : element.Children()) {
        const std::string_view name = child.Name();
        double date = 0;
        // Tried on each child, but used only by the date elements. A date that does not parse
        // leaves its property as it was.
        const bool isDate = ParseIsoDateTime(host::Utf16ToUtf8(child.Text), date);
        if (name == "dc:title")
            properties.Title = child.Text;
        else if (name == "dc:subject")
            properties.Subject = child.Text;
        else if (name == "dc:description")
            properties.Comments = child.Text;
        else if (name == "dc:creator")
            properties.LastAuthor = child.Text;
        else if (name == "meta:initial-creator")
            properties.Author = child.Text;
        else if (name == "meta:keyword")
            properties.Keywords += (properties.Keywords.empty() ? u"" : u", ") + child.Text;
        else if (name == "dc:date" && isDate)
            properties.LastSaved = date;
        else if (name == "meta:creation-date" && isDate)
            properties.Created = date;
        else if (name == "meta:print-date" && isDate)
            properties.Printed = date;
    }
}

// ---- the walker

void TOdtReader::ReadContent()
{
    // Parses the body and reads it in one pass: the parser hands over each body element as it
    // completes, and the callback turns it into paragraphs at once, so the whole text need not
    // stay in memory as a tree.
    if (!m_zip.Find("content.xml"))
        return;
    auto bytes = m_zip.Read("content.xml");
    if (!bytes) {
        m_failure = bytes.Error().Message;
        m_ctx.FailureReason = DamagedPartReason("content.xml");
        return;
    }
    const std::string& xml = bytes.Value();
    files::TFileShell& shell = files::Services().Shell();
    // Progress is measured against the size of the file. For other sources and in batch conversion
    // the maximum keeps its value, and the tests for one above 0 decide whether anything is shown.
    if (m_ctx.Options.Source == TDocSource::File && !shell.IsBatchConversionRunning())
        m_progressMaximum = m_ctx.Window.FileSize();
    TXmlParseOptions options = PartOptions(true);
    // The body's elements (the root's grandchildren' children) are walked as they complete;
    // what comes before the body (the automatic styles, the font faces) stays in the tree.
    options.StreamDepth = 3;
    // Returning true lets the parser drop the element; returning false keeps it in the tree, where
    // later lookups or WalkKeptBodyChildren can still find it.
    options.OnElement = [&](const TXML& parent, const TXML& element, size_t position) {
        if (!m_body) {
            // The name is a quick first test. The comparison of addresses then makes sure that
            // this is the text at the document's own path and not an element of the same name
            // elsewhere.
            if (parent.Name() != "office:text" ||
                &parent != &m_xml.OpenRoot().FindPath({"office:body", "office:text"}))
                return false;
            // The parse is still running, so m_content has to point at the open root now: list and
            // table styles are looked up through it while the body is walked.
            m_content = &m_xml.OpenRoot();
            BeginBody();
            m_body = &parent;
        } else if (&parent != m_body) {
            return false;
        }
        // Body children that were kept earlier and not yet walked come before this element in the
        // text, so they are read first to keep the order.
        WalkKeptBodyChildren(parent, &element);
        // The raised depth keeps Walk from reporting progress of its own for this element; the
        // callback reports it from the position in the XML.
        ++m_walkDepth;
        WalkChild(element);
        --m_walkDepth;
        // Scales the position to the file size: position 25000 of 100000 with a maximum of 40000
        // shows 10000.
        if (m_progressMaximum > 0 && !xml.empty())
            shell.SetProgress(m_progressMaximum * position / xml.size());
        if (m_deferred.empty())
            return true;
        // Paragraphs of this element wait for the end of another: it stays, walked.
        ++m_bodyWalked;
        return false;
    };
    // Replaces the root set during the callback with the one of the finished tree, and is the only
    // assignment when no body element was streamed.
    m_content = &m_xml.Parse(xml, options);
}

// Runs once, before any body content is walked: from the callback at the first body element, or
// from Read when none was streamed. Paragraphs need the styles to be there already.
void TOdtReader::BeginBody()
{
    ReadStyles();
    DefaultCharFormat(m_current);
}

// Reads the body children still in the tree, up to but not including end; a null end means all of
// them. Dropped elements are no longer among the children, so m_bodyWalked counts kept ones only.
void TOdtReader::WalkKeptBodyChildren(const TXML& body, const TXML* end)
{
    size_t index = 0;
    for (const TXML& child : body.Children()) {
        if (&child == end)
            break;
        // With m_bodyWalked at 2, the first two children are passed over, the third is read and
        // the count becomes 3. Calling again therefore repeats nothing.
        if (index++ < m_bodyWalked)
            continue;
        ++m_walkDepth;
        WalkChild(child);
        --m_walkDepth;
        m_bodyWalked = index;
    }
}

// Reads the children in order through WalkChild, which comes back here for containers, so the two
// together descend the tree.
void TOdtReader::Walk(const TXML& element)
{
    ++m_walkDepth;
    files::TFileShell& shell = files::Services().Shell();
    // Only a walk entered at depth 0 reports progress. Inside a body element the depth is already
    // raised, and nested walks would make the display jump back.
    const bool progress = m_walkDepth == 1 && m_progressMaximum > 0;
    const size_t count = element.ChildCount();
    size_t index = 0;
    for (const TXML& child : element.Children()) {
        WalkChild(child);
        ++index;
        if (progress && count > 0)
            shell.SetProgress(m_progressMaximum * index / count);
    }
    --m_walkDepth;
}

// Sends one element to the method that reads it. Order matters where a prefix is tested: the full
// names above have already been handled by then.
void TOdtReader::WalkChild(const TXML& child)
{
    if (child.Name() == "crv:deep") {
        // Text the parser kept from below its deepest level: its lines, with line breaks.
        std::u16string_view text = child.Text;
        // A trailing line end would otherwise add a line break with nothing after it.
        while (!text.empty() && text.back() == u'\n')
            text.remove_suffix(1);
        // For "a\nb" the passes cover 0 to 1 and 2 to 3, with a line break before the second;
        // start is then 4 and the loop ends. The bound includes the length, so an empty text still
        // makes one harmless pass.
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find(u'\n', start), text.size());
            if (start > 0) {
                ReadLineBreak();
                // A space at the start of the new line is kept, as it is after a tab or a break in
                // the source.
                m_afterSpace = false;
            }
            AppendText(text.substr(start, end - start));
            start = end + 1;
        }
        return;
    }
    // Index 0 stands for a name that is not in the table. The comparisons below use the table's
    // own spelling, and some readers take the index along.
    const int name = OdtNameIndex(child.Name());
    const std::string_view element = OdtNameAt(name);
    if (name == 0) {
        // Tracked changes are accepted: the deleted text they keep is left out, inserted text reads
        // as the rest; the user is told once.
        if (child.Name() == "text:tracked-changes" && child.ChildCount() > 0)
            m_ctx.LeftOut |= files::LeftOut::AcceptedRevisions;
        return; // annotations, soft page breaks, drawing shapes ... and their content
    }
    if (element == "content:crv") {
        AppendText(child.Text);
    } else if (element == "text:p" || element == "text:h") {
        ReadParagraph(child, element == "text:h");
    } else if (element == "text:list") {
        ReadList(child);
    } else if (element == "text:list-item" || element == "text:list-header") {
        ReadListItem(child, element == "text:list-header");
    } else if (element == "text:span") {
        ReadSpan(child);
    } else if (element == "text:ruby" || element == "text:ruby-base") {
        // The base text stays in the line; its reading (text:ruby-text) has no place in the model.
        Walk(child);
    } else if (element == "text:s") {
        ReadSpaces(child);
    } else if (element == "text:tab") {
        files::LoaderAppendParEnd(m_ctx, SpecialChar::Tab);
        // The tab bypasses AppendText, so the flag is cleared by hand; otherwise a space after the
        // tab could be swallowed.
        m_afterSpace = false;
    } else if (element == "text:line-break") {
        ReadLineBreak();
        m_afterSpace = false;
    } else if (element == "text:note") {
        ReadNote(child);
    } else if (element == "text:bookmark" || element == "text:bookmark-start" ||
               element == "text:bookmark-end") {
        ReadBookmark(child, name);
    } else if (element == "text:a" || element == "draw:a") {
        ReadHyperlink(child);
    } else if (element == "text:page-number" || element == "text:page-count" ||
               element == "text:word-count" || element == "text:character-count" || element == "text:date" ||
               element == "text:time" || element == "text:creation-date" || element == "text:creation-time" ||
               element == "text:modification-date" || element == "text:modification-time" ||
               element == "text:print-date" || element == "text:print-time" || element == "text:title" ||
               element == "text:subject" || element == "text:initial-creator" || element == "text:keywords" ||
               element == "text:description" || element == "text:creator" || element == "text:file-name" ||
               element == "text:chapter" || element == "text:table-of-content") {
        ReadField(child, name);
    } else if (element == "text:section") {
        ReadTextSection(child);
    } else if (element == "draw:frame") {
        ReadFrame(child);
    } else if (element.starts_with("table:")) {
        ReadTableElement(child, name);
    } else if (element.starts_with("dc:") || element.starts_with("meta:")) {
        // Document information is read from "meta.xml" as a whole.
    } else if (element == "draw:g" || element == "text:index-body" || element == "text:index-title" ||
               element.starts_with("text:sender-") || element == "text:author-initials" ||
               element == "text:author-name" || element == "text:bibliography-mark" ||
               element == "text:bookmark-ref" || element == "text:conditional-text" ||
               element == "text:drop-down" || element == "text:editing-cycles" ||
               element == "text:editing-duration" || element == "text:image-count" ||
               element == "text:note-ref" || element == "text:numbered-paragraph" ||
               element == "text:object-count" || element == "text:page-continuation" ||
               element == "text:paragraph-count" || element == "text:printed-by" ||
               element == "text:reference-ref" || element == "text:sequence" ||
               element == "text:sequence-ref" || element == "text:table-count" ||
               element == "text:table-index" || element == "text:bibliography" ||
               element == "text:alphabetical-index" || element == "text:illustration-index" ||
               element == "text:object-index" || element == "text:user-index" ||
               element == "text:template-name" || element == "text:text-input" ||
               element == "text:user-defined" || element == "text:user-field-get") {
        // These elements have no counterpart of their own here: the text stored inside them is
        // read as ordinary content. A name that is in the table but in none of the branches is
        // left out with its content.
        Walk(child);
    }
}

// Makes a shape from a picture in the package, for frames and for list bullets alike. The result
// can be null, and both callers test for it.
TShape* TOdtReader::PictureOfHref(std::string_view href)
{
    // Only entries of the package: no folder above it, no other file and no address.
    std::string name = TDocxReader::ResolvePartName("", href);
    if (name.empty() || href.find(':') != std::string_view::npos)
        return nullptr;
    // The exact name is preferred; a match that ignores case is only the second choice.
    const TUnpackedZip::TEntry* entry = m_zip.Find(name);
    if (!entry)
        entry = m_zip.FindIgnoringCase(name);
    if (!entry)
        return nullptr;
    auto path = m_zip.ExtractToFile(entry->Name);
    if (!path) {
        // A picture that is there but cannot be extracted is reported as damage, whereas a
        // reference to no entry is passed over in silence.
        m_ctx.LeftOut |= files::LeftOut::DamagedParts;
        return nullptr;
    }
    return editing::CreateShapeFromPictureFile(
        m_doc, host::Utf8ToUtf16(path.Value()), editing::DetectPictureKind,
        editing::PictureFileOption::NoMessage | editing::PictureFileOption::PngAsIs |
            editing::PictureFileOption::FreeAspect);
}

// Places a picture in the line, scaled to the frame, and then reads the frame's text box. Without
// both sizes and a reference there is no picture, but the text box is read all the same.
void TOdtReader::ReadFrame(const TXML& frame)
{
    const TXML& image = frame.FindChild("draw:image");
    if (frame.HasAttr("svg:width") && frame.HasAttr("svg:height") && image.HasAttr("xlink:href")) {
        std::string href(image.Attr("xlink:href"));
        // Some references use backslashes, while entries are looked up with forward slashes.
        std::replace(href.begin(), href.end(), '\\', '/');
        if (TShape* shape = PictureOfHref(href)) {
            TShapeProps& props = shape->Props();
            // A size of at least 1 keeps the scale meaningful for a zero or negative length.
            const int64_t width = std::clamp(OdtLengthToTwips(frame.Attr("svg:width")), 1, OdtMaxTwips);
            const int64_t height = std::clamp(OdtLengthToTwips(frame.Attr("svg:height")), 1, OdtMaxTwips);
            // The scale is a percentage of the natural size: a frame of 2880 twips around a
            // picture 1440 wide gives 200. Width and height are scaled separately, so the frame's
            // proportions win, and the lower bound on the natural size prevents a division by
            // zero.
            props.HorizontalScale = int32_t(
                std::clamp<int64_t>(host::DivRound(width * 100, std::max(props.NaturalWidth, 1)), 1, 1000));
            props.VerticalScale = int32_t(
                std::clamp<int64_t>(host::DivRound(height * 100, std::max(props.NaturalHeight, 1)), 1, 1000));
            m_ctx.Paragraph->AppendCode(CodeType::InlineShape, int32_t(uint32_t(shape->Handle())));
        }
    }
    // Paragraphs of a text box inside a paragraph are queued by ReadParagraph and follow once that
    // paragraph has ended.
    Walk(frame.FindChild("draw:text-box"));
}

// Serves all the table elements: a table can ask for a new page layout, a row can ask to stay
// together, and the others just pass their content on.
void TOdtReader::ReadTableElement(const TXML& element, int name)
{
    if (OdtNameAt(name) == "table:table" && m_mode == TOdtMode::Body) {
        const TXML& style =
            m_content->FindChild("office:automatic-styles")
                .FindChildByAttr("style:style", "style:name", element.Attr("table:style-name"));
        // A master page named by the table's style takes precedence. Only without one does a page
        // break before the table ask for the master page "Standard".
        if (element.HasAttr("table:style-name") && style.HasAttr("style:master-page-name")) {
            m_pendingMaster = host::Utf8ToUtf16(style.Attr("style:master-page-name"));
            m_masterPending = true;
        } else if (style.FindChild("style:table-properties").Attr("fo:break-before") == "page") {
            m_pendingMaster = u"Standard";
            m_masterPending = true;
        }
    }
    // The model builds no table from these: the cells' paragraphs follow one another. A row kept
    // together keeps its paragraphs together and with each other.
    const bool keepRow =
        OdtNameAt(name) == "table:table-row" && m_mode == TOdtMode::Body &&
        element.HasAttr("table:style-name") &&
        m_content->FindChild("office:automatic-styles")
                .FindChildByAttr("style:style", "style:name", element.Attr("table:style-name"))
                .FindChild("style:table-row-properties")
                .Attr("fo:keep-together") == "always";
    // The paragraph open now will take the row's first text, so its index marks the start of the
    // row.
    const int32_t first = m_ctx.ParagraphIndex();
    Walk(element);
    // The indices are used on the main text only; if another list is current, the paragraphs are
    // left as they are.
    if (!keepRow || m_ctx.List != &m_ctx.Main)
        return;
    // The open paragraph after the row is excluded. With first at 5 and the index at 8 after the
    // walk, 5, 6 and 7 are kept together, and only 5 and 6 with the next, so the row is not tied
    // to what follows it.
    for (int32_t p = first; p < m_ctx.ParagraphIndex(); ++p) {
        TParFormat& format = (*m_ctx.List)[size_t(p)]->Format();
        format.KeepTogether = 1;
        if (p + 1 < m_ctx.ParagraphIndex())
            format.KeepWithNext = 1;
    }
}

// ---- the whole package

/// Whether the manifest marks a part as encrypted.
static bool OdtIsEncrypted(TUnpackedZip& zip)
{
    // A plain search of the manifest's bytes, without parsing it. A missing or unreadable manifest
    // counts as not encrypted, and the load goes on.
    const TUnpackedZip::TEntry* manifest = zip.Find("META-INF/manifest.xml");
    if (!manifest)
        return false;
    auto bytes = zip.Read(manifest->Name);
    if (!bytes)
        return false;
    return bytes.Value().find("encryption-data") != std::string::npos;
}

// Runs the load in the order the parts depend on one another: styles and settings, the body, the
// document information, then the work that needs the complete text. Failures return an error and
// leave a reason for the user.
host::TStatus TOdtReader::Read()
{
    if (OdtIsEncrypted(m_zip)) {
        // The message is shown here, and the flag records on the document that the error has been
        // reported.
        platform::ShowError(OdtEncryptedMessage);
        m_doc.SetStateFlag(TStateFlag::ErrorReported, true);
        return host::TError{"the package is encrypted"};
    }
    if (!m_zip.Find("content.xml")) {
        m_ctx.FailureReason =
            "le document OpenDocument ne contient pas de texte (sa partie \"content.xml\" manque)";
        return host::TError{"the package has no content part"};
    }
    // Must be set before ReadContent, because list styles are looked up in m_styles while the
    // content is still being parsed.
    m_styles = &LoadPart("styles.xml", true);
    ReadSettings(LoadPart("settings.xml", false));
    ReadContent();
    // Tested before m_content is used, since ReadContent returns without setting it when the part
    // cannot be read.
    if (Failed())
        return host::TError{m_failure};
    const TXML& body = m_content->FindPath({"office:body", "office:text"});
    if (body.IsNull()) {
        // Tells an empty or unreadable part from a readable document of another kind, which has
        // content but no text body.
        m_ctx.FailureReason = m_content->IsNull() || m_content->ChildCount() == 0
                                  ? "la partie \"content.xml\" du document est vide ou illisible"
                                  : OtherOpenDocumentReason;
        return host::TError{"the content part has no text body"};
    }
    // No body element was streamed, so the styles have not been read yet.
    if (!m_body)
        BeginBody();
    m_body = &body;
    // Picks up what the callback left in the tree and did not walk; children it counted in
    // m_bodyWalked are skipped.
    WalkKeptBodyChildren(body, nullptr);
    // The body is done, and later walks must not move the progress display back.
    m_progressMaximum = 0;

    ReadDocumentInformation(LoadPart("meta.xml", false).FindChild("office:meta"));
    // Asked after the last part has been parsed, so that text nested too deeply in any of them is
    // reported.
    if (m_xml.PassedDepthBound())
        m_ctx.LeftOut |= files::LeftOut::DeepElements;

    EndBody();
    LinkTocEntries();
    if (m_chapterField)
        ResolveChapterFields();
    // Paragraph styles keep their complete formats, and the loader keeps what differs from
    // the based-on style; text styles keep what they set.
    TStyleList& styles = *m_ctx.Styles;
    // This has to wait until the body is read: ReadParagraph tests ParFormat for an indent that
    // the style sets itself, and after the copy every resolved value would look like one.
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TStyle& style = styles.At(i);
        if (style.Kind != model::StyleKind::Paragraph)
            continue;
        style.CharFormat = style.ResolvedChar;
        style.ParFormat = style.ResolvedPar;
        // The copied format carries the Style value of the resolved one; a paragraph style's
        // format must name the style itself.
        style.ParFormat.Style = int16_t(i);
    }
    m_ctx.StylesHoldDifferences = false;
    return host::TStatus::Ok();
}

// Entry point for an OpenDocument text package. It opens the archive, lets a TOdtReader fill the
// context, and turns running out of memory into an ordinary load error.
host::TStatus ReadOdtPackage(files::TLoadContext& context)
{
    // Running out of memory on a hostile package fails the load, nothing more.
    try {
        // Declared before the reader, which holds a reference to it, so that it is destroyed after
        // the reader.
        TUnpackedZip zip;
        if (!zip.Open(files::WholeSourceOf(context))) {
            context.FailureReason = UnreadableArchiveReason;
            return host::TError{"the package's directory could not be read"};
        }
        TOdtReader reader(context, zip);
        host::TStatus read = reader.Read();
        // A damaged archive that still reads: the user is told, and the document is not saved over it
        // blindly.
        if (read.IsOk() && zip.WasRepaired())
            context.LeftOut |= files::LeftOut::DamagedParts;
        return read;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Reached only from the two handlers, as each path through the try block returns. A
    // length_error comes from a string or vector asked to grow beyond its maximum size and is
    // treated like exhausted memory.
    context.FailureReason = OutOfMemoryReason;
    return host::TError{"out of memory reading the package"};
}

} // namespace packages
