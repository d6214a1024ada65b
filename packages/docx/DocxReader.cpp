// The DOCX reader: the package and its parts, settings and theme, document
// properties, numbering and styles, and the entry point.

#include "packages/docx/DocxReader.h"

#include "packages/docx/DocxReaderInternal.h"
#include "packages/docx/DocxVocabulary.h"
#include "packages/PackageFonts.h"
#include "packages/zip/ZipReader.h"

#include "files/LoadContext.h"
#include "files/LoaderSteps.h"
#include "files/PostLoad.h"
#include "files/Services.h"
#include "files/ZipProbe.h"

#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "model/DocServices.h"
#include "model/IsoDates.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace packages {

using namespace model;

// The document defaults start with nothing set, so ReadStyles can later tell what the package
// states from what it leaves out. The emitted, base and run formats start out equal.
TDocxReader::TDocxReader(files::TLoadContext& context, TUnpackedZip& zip)
    : m_ctx(context), m_doc(context.Doc), m_zip(zip)
{
    ClearCharFormat(m_docDefaultChar);
    ClearParFormat(m_docDefaultPar);
    DefaultCharFormat(m_emitted);
    m_base = m_emitted;
    m_run = m_emitted;
}

TDocxReader::~TDocxReader() = default;

// ---- parts

static std::string FolderOf(std::string_view name)
{
    // The slash stays on the folder, so a file name can be appended directly: "word/document.xml"
    // gives "word/". A name without a slash lies at the root and gives an empty folder.
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

// Turns a target written in one part into a package path without a leading slash. A target that
// starts with a slash or backslash counts from the package root, any other from the folder of the
// part that names it: "../media/a.png" in "word/document.xml" gives "media/a.png". An empty result
// means that the target names no usable part, and callers test for that.
std::string TDocxReader::ResolvePartName(std::string_view from, std::string_view target)
{
    if (target.empty() || target.find('\0') != std::string_view::npos)
        return {};
    std::string path;
    if (target[0] == '/' || target[0] == '\\')
        path = std::string(target.substr(1));
    else
        path = FolderOf(from) + std::string(target);
    // This comes after the join and before the split, so that a ".." written with backslashes is
    // seen as a segment of its own.
    std::replace(path.begin(), path.end(), '\\', '/');
    // A fragment or a query names no part of its own.
    path = path.substr(0, std::min(path.find('#'), path.find('?')));
    std::vector<std::string> segments;
    size_t start = 0;
    // After the last segment start becomes path.size() + 1, which ends the loop. When start equals
    // the size, the path was empty or ended in a slash, and the empty segment this yields is
    // skipped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        start = end + 1;
        // Doubled slashes and "." change nothing: "word//./a.xml" becomes "word/a.xml".
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (segments.empty())
                return {}; // above the package's root
            segments.pop_back();
            continue;
        }
        // A colon as second character, as in "C:", marks a drive, which has no meaning inside a
        // package, so the whole target is refused.
        if (segment.size() >= 2 && segment[1] == ':')
            return {};
        segments.push_back(segment);
    }
    std::string out;
    for (const std::string& segment : segments) {
        if (!out.empty())
            out += '/';
        out += segment;
    }
    // The path can also be empty here without a refusal, for example when "word/.." cancels itself
    // out. Callers treat that the same way.
    return out;
}

// Decodes in a single pass, so "a%20b" gives "a b" and "%2520" gives "%20", which is not decoded
// again. A percent sign without two hexadecimal digits after it is copied as it stands.
static std::string PercentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Gives -1 for a character that is no hexadecimal digit. Zero is a real digit value, hence
        // the tests for >= 0 below.
        auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        // The bound on i + 2 makes sure both digits exist before they are read: a text ending in
        // "%4" keeps those two characters.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(char(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            // With the loop's own increment this steps over the percent sign and both digits.
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Finds the archive entry for a part name and returns it in the archive's own spelling, which is
// what later reads and relationship paths are built on. The name as written is tried before its
// percent-decoded form, so an entry whose name really contains "%20" is found first. Empty means
// that there is no such entry.
std::string TDocxReader::EntryOfPartName(const std::string& name) const
{
    if (name.empty())
        return {};
    if (const TUnpackedZip::TEntry* entry = m_zip.FindIgnoringCase(name))
        return entry->Name;
    const std::string decoded = PercentDecoded(name);
    // Decoding can produce a NUL, from "%00", that ResolvePartName could not have seen in the
    // encoded text, so it is tested again. A name that decoding leaves alone needs no second
    // search.
    if (decoded != name && decoded.find('\0') == std::string::npos)
        if (const TUnpackedZip::TEntry* entry = m_zip.FindIgnoringCase(decoded))
            return entry->Name;
    return {};
}

/// Text nested deeper than the parser goes is kept, a line for each paragraph.
static void KeepDeepText(TXmlParseOptions& options)
{
    options.DeepTextNames = {"w:t"};
    options.DeepBreakNames = {"w:p"};
}

// Builds the sentence for FailureReason. The underlying error text goes separately into m_failure.
std::string DamagedPartReason(std::string_view entry)
{
    return "la partie \"" + std::string(entry) + "\" du document est endommagée";
}

// Records a failure that ends the load: Read returns the first text as its error, while the second
// stays in the context as the reason. LoadPart opens nothing more once this is set.
void TDocxReader::Refuse(std::string failure, std::string reason)
{
    m_failure = std::move(failure);
    m_ctx.FailureReason = std::move(reason);
}

// Loads a part together with its relationships. A part that is absent or unreadable comes back
// empty instead of as an error, and callers walk its Root without testing the pointer. With defer
// the bytes are kept unparsed, so that ReadMainPart can stream them after the other parts are
// known.
TDocxPart TDocxReader::LoadPart(const std::string& name, bool trim, bool defer)
{
    TDocxPart part;
    const std::string entry = EntryOfPartName(name);
    // After a recorded failure no further part is opened, so the first failure is not overwritten
    // by a later one.
    if (entry.empty() || Failed())
        return part;
    auto bytes = m_zip.Read(entry);
    if (!bytes) {
        // The content types and the main part make the document; any other part that does not
        // read costs what it holds, and the user is told once after the load.
        if (defer || entry == "[Content_Types].xml")
            Refuse(bytes.Error().Message, DamagedPartReason(entry));
        else
            m_ctx.LeftOut |= files::LeftOut::DamagedParts;
        return part;
    }
    // The archive's spelling is kept because OpenPartByRelationship resolves relative targets
    // against this name.
    part.Name = entry;
    if (defer) {
        part.Deferred = bytes.TakeValue();
    } else {
        TXmlParseOptions options;
        options.TrimText = trim;
        options.Namespaces = DocxKnownNamespaces();
        KeepDeepText(options);
        // The part keeps just the address of the tree Parse returns, so the parser has to outlive
        // each part that points into it. That is why the parser is a member.
        part.Root = &m_xml.Parse(bytes.Value(), options);
        // A part that does not parse keeps its name but gets a null root, and its relationships
        // are not looked for.
        if (part.Root->IsNull())
            return part;
    }
    // Its relationships: "_rels/<name>.rels" beside the part.
    const size_t slash = entry.rfind('/');
    // For "word/document.xml" the file is "document.xml" and the relationships are sought at
    // "word/_rels/document.xml.rels". At the package root the folder is empty and the path starts
    // with "_rels/".
    const std::string file = slash == std::string::npos ? entry : entry.substr(slash + 1);
    const std::string relationships = EntryOfPartName(FolderOf(entry) + "_rels/" + file + ".rels");
    if (!relationships.empty()) {
        auto rels = m_zip.Read(relationships);
        // Unreadable relationships cost the part its links but not its content: the part is still
        // returned with what was loaded above.
        if (!rels) {
            m_ctx.LeftOut |= files::LeftOut::DamagedParts;
            return part;
        }
        TXmlParseOptions relOptions;
        part.Relationships = &m_xml.Parse(rels.Value(), relOptions);
    }
    return part;
}

// Opens the part whose Override entry in the content types bears exactly prefix plus kind. The
// first match with a usable name decides, even if loading it then gives an empty part. m_types
// must be set before the first call.
TDocxPart TDocxReader::OpenPartByContentType(std::string_view kind, bool trim, std::string_view prefix,
                                             bool defer)
{
    std::string type(prefix);
    type += kind;
    for (const TXML& child : m_types->Children()) {
        if (child.Name() != "Override" || child.Attr("ContentType") != type)
            continue;
        // Part names in the content types count from the package root, hence the empty source
        // name.
        const std::string name = ResolvePartName("", child.Attr("PartName"));
        if (name.empty())
            continue;
        return LoadPart(name, trim, defer);
    }
    return {};
}

// Returns the target text as written, neither resolved nor decoded, from the first relationship
// with this id. The external flag is reset first, so a caller can read it even when nothing was
// found.
std::string TDocxReader::RelationshipTarget(const TDocxPart& from, std::string_view id, bool& external) const
{
    external = false;
    if (id.empty())
        return {};
    for (const TXML& child : from.Relationships->Children()) {
        if (child.Name() != "Relationship" || child.Attr("Id") != id)
            continue;
        external = child.Attr("TargetMode") == "External";
        return std::string(child.Attr("Target"));
    }
    return {};
}

TDocxPart TDocxReader::OpenPartByRelationship(const TDocxPart& from, std::string_view id, bool trim)
{
    bool external = false;
    const std::string target = RelationshipTarget(from, id, external);
    // An external target is no part of this package: it is never opened.
    if (target.empty() || external)
        return {};
    // The target is relative to the part that holds the relationship: "theme/a.xml" named by
    // "word/document.xml" is looked up as "word/theme/a.xml".
    const std::string name = ResolvePartName(from.Name, target);
    return name.empty() ? TDocxPart{} : LoadPart(name, trim);
}

// ---- settings, theme and properties

void TDocxReader::ReadNoteSeparators()
{
    m_footnotes = OpenPartByContentType("wordprocessingml.footnotes+xml", true);
    m_endnotes = OpenPartByContentType("wordprocessingml.endnotes+xml", true);
    const std::pair<const TDocxPart*, uint8_t> kinds[] = {{&m_footnotes, NoteSeparator::Footnotes},
                                                          {&m_endnotes, NoteSeparator::Endnotes}};
    for (auto [part, bit] : kinds) {
        const char* entryName = bit == NoteSeparator::Footnotes ? "w:footnote" : "w:endnote";
        // If the part or its separator entry is missing, the setting keeps its earlier value:
        // silence does not switch the separator off.
        const TXML& separator = part->Root->FindChildByAttr(entryName, "w:type", "separator");
        if (separator.IsNull())
            continue;
        // The bit is cleared when a separator note exists but lacks the separator mark in a run.
        // The cast is needed because ~ widens the byte to int.
        if (separator.FindPath({"w:p", "w:r", "w:separator"}).IsNull())
            m_doc.Settings.NoteSeparators &= uint8_t(~bit);
    }
}

void TDocxReader::ReadSettingsAndTheme()
{
    // The document must already hold a section, since the first one receives the page settings.
    // Its note settings are copied as the starting values that the settings part may then change.
    TSection& first = *m_doc.Sections().At(0);
    m_defaultFootnotes = first.Footnotes;
    m_defaultEndnotes = first.Endnotes;
    const TDocxPart settings = OpenPartByContentType("wordprocessingml.settings+xml", false);
    for (const TXML& child : settings.Root->Children()) {
        const std::string_view value = child.WAttr("val");
        switch (DocxElementId(child.Name())) {
        case DocxElement::AutoHyphenation:
            m_doc.Hyphenation.Automatic = IsDocxOn(child);
            break;
        case DocxElement::DefaultTabStop:
            // 720 twips, half an inch, stands in when the text holds no number.
            m_doc.SetDefaultTabWidth(DocxIntOr(value, 720, 15, DocxMaxTwips));
            break;
        case DocxElement::DoNotHyphenateCaps:
            // The element forbids what the model's flag allows, so the value is inverted.
            m_doc.Hyphenation.Capitals = !IsDocxOn(child);
            break;
        case DocxElement::EndnotePr:
            ReadNoteProps(child, m_defaultEndnotes);
            break;
        case DocxElement::FootnotePr:
            ReadNoteProps(child, m_defaultFootnotes);
            break;
        case DocxElement::EvenAndOddHeaders:
            first.PageParams.OddEvenHeaders = IsDocxOn(child) ? 1 : 0;
            break;
        case DocxElement::HyphenationZone:
            m_doc.Hyphenation.ZoneTwips = DocxIntOr(value, 360, 0, DocxMaxTwips);
            break;
        case DocxElement::MirrorMargins:
            first.PageParams.MirrorMargins = IsDocxOn(child) ? 1 : 0;
            break;
        case DocxElement::Zoom: {
            // The mode and the percentage are read independently. An unknown or missing mode gives
            // 0, while a missing percentage leaves the context's zoom as it was.
            const int id = DocxValueId(value);
            m_ctx.ZoomMode = id == DocxValue::BestFit    ? 1
                             : id == DocxValue::TextFit  ? 2
                             : id == DocxValue::FullPage ? 3
                                                         : 0;
            if (child.HasAttr("w:percent"))
                m_ctx.Zoom = DocxIntOr(child.WAttr("percent"), 100, 10, 500);
            break;
        }
        default:
            break;
        }
    }
    // A theme that cannot be read costs its fonts and colours, not the document.
    const TDocxPart theme = OpenPartByContentType("theme+xml", false);
    // The latin face is the one taken from each of the two font sets: the minor one is the theme's
    // body font, the major one its heading font.
    const TXML& scheme = theme.Root->FindPath({"a:themeElements", "a:fontScheme"});
    m_minorFont = host::Utf8ToUtf16(scheme.FindPath({"a:minorFont", "a:latin"}).Attr("typeface"));
    m_majorFont = host::Utf8ToUtf16(scheme.FindPath({"a:majorFont", "a:latin"}).Attr("typeface"));
    // What the font table says of each face chooses the face shown in place of one not installed.
    const TDocxPart fontTable = OpenPartByContentType("wordprocessingml.fontTable+xml", false);
    for (const TXML& font : fontTable.Root->Children()) {
        if (font.Name() != "w:font" || font.WAttr("name").empty())
            continue;
        uint8_t classification[10] = {};
        std::array<uint8_t, 10> panose{};
        // The PANOSE numbers are copied when the text parses; otherwise panose stays all zero.
        if (host::ParsePanoseText(font.FindChild("w:panose1").WAttr("val"), classification))
            std::copy(std::begin(classification), std::end(classification), panose.begin());
        host::TFaceTraits face = host::FaceTraitsOfPanose(classification);
        const uint8_t said = PitchAndFamilyOfNames(font.FindChild("w:family").WAttr("val"),
                                                   font.FindChild("w:pitch").WAttr("val"));
        // Family and pitch share one byte. What the font table says outright replaces the PANOSE
        // result, but one half at a time, so a stated family without a stated pitch keeps the
        // pitch derived from PANOSE.
        if (said & host::pitchfamily::FamilyMask)
            face.PitchAndFamily = uint8_t((face.PitchAndFamily & host::pitchfamily::PitchMask) |
                                          (said & host::pitchfamily::FamilyMask));
        if (said & host::pitchfamily::PitchMask)
            face.PitchAndFamily = uint8_t((face.PitchAndFamily & host::pitchfamily::FamilyMask) |
                                          (said & host::pitchfamily::PitchMask));
        FontAttributeOfName(host::Utf8ToUtf16(font.WAttr("name")), face, panose);
    }
}

static bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return host::EqualIgnoringAsciiCase(a, b);
}

void TDocxReader::ReadDocumentProperties()
{
    const TDocxPart core =
        OpenPartByContentType("core-properties+xml", false, "application/vnd.openxmlformats-package.");
    const TDocxPart app = OpenPartByContentType("extended-properties+xml", false);
    TDocProperties& properties = m_doc.Properties;
    TDocSettings& settings = m_doc.Settings;
    // Both parts go through the same chain of names, so a property is recognised in whichever part
    // it stands. The second part is read later and wins if both name the same one.
    for (const TXML* root : {core.Root, app.Root}) {
        // Going backwards means the first of several equal elements is written last, and so is the
        // one that counts.
        for (const TXML* child : root->ChildrenBackwards()) {
            const std::string& name = child->Name();
            const std::string utf8 = host::Utf16ToUtf8(child->Text);
            auto number = [&](int32_t fallback, int64_t low = 0, int64_t high = 0x7FFFFFFF) {
                return DocxIntOr(utf8, fallback, low, high);
            };
            // A date that does not parse leaves the property untouched, whereas number() stores
            // its fallback.
            auto date = [&](double& out) {
                double value = 0;
                if (ParseIsoDateTime(utf8, value))
                    out = value;
            };
            if (SameNameIgnoringCase(name, "crv:caretPosChar"))
                m_ctx.CaretOffset = number(0);
            else if (SameNameIgnoringCase(name, "crv:caretPosPar"))
                m_ctx.CaretParagraph = number(0);
            else if (SameNameIgnoringCase(name, "crv:tblSelType")) {
                // Kinds from -1 to 3 are kept and anything larger becomes 255: 2 stays 2, 7
                // becomes 255. Text that is no number gives -1.
                const int32_t kind = number(-1, -1, 255);
                settings.TableSelectionType = kind <= 3 ? kind : 255;
            } else if (SameNameIgnoringCase(name, "crv:wrtTarg"))
                settings.WritingTarget.Value = number(0);
            else if (SameNameIgnoringCase(name, "crv:wrtTargRelTo"))
                settings.WritingTarget.CountedFrom = number(0);
            else if (SameNameIgnoringCase(name, "crv:wrtTargType"))
                settings.WritingTarget.Kind = number(0);
            else if (SameNameIgnoringCase(name, "Characters"))
                settings.Statistics.Characters = number(0);
            else if (SameNameIgnoringCase(name, "CharactersWithSpaces"))
                settings.Statistics.CharactersWithSpaces = number(0);
            else if (SameNameIgnoringCase(name, "Pages"))
                settings.Statistics.Pages = number(0);
            else if (SameNameIgnoringCase(name, "Words"))
                settings.Statistics.Words = number(0);
            else if (SameNameIgnoringCase(name, "Company"))
                properties.Company = child->Text;
            else if (SameNameIgnoringCase(name, "Manager"))
                properties.Manager = child->Text;
            else if (SameNameIgnoringCase(name, "cp:category"))
                properties.Category = child->Text;
            else if (SameNameIgnoringCase(name, "cp:keywords"))
                properties.Keywords = child->Text;
            else if (SameNameIgnoringCase(name, "cp:lastModifiedBy"))
                properties.LastAuthor = child->Text;
            else if (SameNameIgnoringCase(name, "cp:lastPrinted"))
                date(properties.Printed);
            else if (SameNameIgnoringCase(name, "cp:revision"))
                settings.Version = number(1);
            else if (SameNameIgnoringCase(name, "dc:creator"))
                properties.Author = child->Text;
            else if (SameNameIgnoringCase(name, "dc:description"))
                properties.Comments = child->Text;
            else if (SameNameIgnoringCase(name, "dc:subject"))
                properties.Subject = child->Text;
            else if (SameNameIgnoringCase(name, "dc:title"))
                properties.Title = child->Text;
            else if (SameNameIgnoringCase(name, "dcterms:created"))
                date(properties.Created);
            else if (SameNameIgnoringCase(name, "dcterms:modified"))
                date(properties.LastSaved);
        }
    }
}

// ---- numbering

void TDocxReader::ReadListLevel(TAutoList& list, const TXML& lvl, const TXML& numbering)
{
    // A list has nine levels, 0 to 8. The same code reads the levels of abstract lists and the
    // overrides of a w:num: it changes what the element names and leaves the rest of the level
    // alone, so an override can be laid over copied levels.
    const int level = DocxIntOr(lvl.Attr("w:ilvl"), 0, 0, 8);
    TListLevel& target = list.Levels[size_t(level)];
    for (const TXML& child : lvl.Children()) {
        const std::string_view value = child.WAttr("val");
        switch (DocxElementId(child.Name())) {
        case DocxElement::Start:
            target.StartValue = DocxIntOr(value, target.StartValue, 0, 32767);
            break;
        case DocxElement::NumFmt:
            // The format is sought first among the list formats. The fallback is the nearest match
            // for a name from the second table, and a name in neither table starts from the
            // level's current format.
            target.NumberFormat = DocxLookup(
                DocxTables::ListFormats, value,
                NearestNumberFormat(DocxLookup(DocxTables::OtherListFormats, value, target.NumberFormat)));
            break;
        case DocxElement::LvlText: {
            // "%n" stands for the number of level n, never above the level's own.
            const std::u16string text = host::Utf8ToUtf16(value);
            std::u16string out;
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
                    // The placeholder becomes a single character whose code is the zero-based
                    // level. At level 1, "%1.%2" turns into the codes 0, '.', 1; at level 0, "%3"
                    // is held down to 0. The text can therefore contain NUL characters and must be
                    // handled by length, not as a terminated string.
                    out.push_back(char16_t(std::min(int(text[i + 1] - u'1'), level)));
                    // Skips the digit, which the loop would otherwise copy as text.
                    ++i;
                } else {
                    out.push_back(text[i]);
                }
            }
            target.LevelText = out;
            break;
        }
        case DocxElement::LvlJc:
            target.Alignment = value == "center" ? 1 : value == "right" ? 2 : 0;
            break;
        case DocxElement::Suff:
            target.Follower = value == "space"     ? ListFollower::Space
                              : value == "nothing" ? ListFollower::Nothing
                                                   : ListFollower::Tab;
            break;
        case DocxElement::LvlRestart:
            target.NoRestart = value == "0";
            break;
        case DocxElement::IsLgl:
            target.Legal = IsDocxOn(child);
            break;
        case DocxElement::LvlPicBulletId:
            // Picture bullets are children of the numbering root, and the level refers to them by
            // id, which is why the root is passed in. Searching backwards lets the last of several
            // equal ids win.
            for (const TXML* bullet : numbering.ChildrenBackwards()) {
                if (bullet->Name() != "w:numPicBullet" || bullet->Attr("w:numPicBulletId") != value)
                    continue;
                // m_current names the part being read. The picture belongs to the numbering part,
                // so that becomes current for the call, and the earlier value is put back
                // afterwards.
                const TDocxPart* saved = m_current;
                m_current = &m_numbering;
                if (TShape* picture = ReadVmlPicture(bullet->FindChild("w:pict")))
                    target.PictureBullet = picture;
                m_current = saved;
                break;
            }
            break;
        case DocxElement::PPr:
            ReadParagraphProps(target.LevelParFormat, child, false);
            break;
        case DocxElement::RPr:
            ReadRunProps(target.NumberCharFormat, child);
            break;
        default:
            break;
        }
    }
}

void TDocxReader::ReadNumbering()
{
    // Kept in a member because ReadListLevel makes it the current part while it reads picture
    // bullets.
    m_numbering = OpenPartByContentType("wordprocessingml.numbering+xml", false);
    const TXML& root = *m_numbering.Root;
    std::vector<std::pair<TAutoList*, std::string>> links;
    // Runs parallel to m_abstractLists: entry i is the style link of abstract list i, empty if it
    // has none. Both must grow together, so nothing may be in m_abstractLists before this loop.
    std::vector<std::string> abstractLinks;
    for (const TXML& child : root.Children()) {
        if (child.Name() != "w:abstractNum")
            continue;
        auto list = std::make_unique<TAutoList>(&m_doc);
        list->Number = DocxIntOr(child.Attr("w:abstractNumId"), 0, INT32_MIN, INT32_MAX);
        list->SimpleList = child.FindChild("w:multiLevelType").WAttr("val") == "singleLevel" ? 1 : 0;
        for (const TXML& lvl : child.Children())
            if (lvl.Name() == "w:lvl")
                ReadListLevel(*list, lvl, root);
        abstractLinks.emplace_back(child.FindChild("w:numStyleLink").WAttr("val"));
        m_abstractLists.push_back(std::move(list));
    }
    // A second pass, so that a w:num finds its abstract list wherever the two stand in the part.
    for (const TXML& child : root.Children()) {
        if (child.Name() != "w:num")
            continue;
        // The list is made even if its abstract list cannot be found. It then keeps the levels it
        // was created with and still gets its number and overrides.
        TAutoList* list = NewAutoList(m_doc);
        const std::string_view abstractId = child.FindChild("w:abstractNumId").WAttr("val");
        int64_t wanted = 0;
        if (ParseDocxInt(abstractId, wanted)) {
            // The last abstract list with the wanted number wins if several share it.
            for (size_t i = m_abstractLists.size(); i-- > 0;) {
                if (m_abstractLists[i]->Number != wanted)
                    continue;
                list->Assign(*m_abstractLists[i]);
                if (!abstractLinks[i].empty())
                    links.emplace_back(list, abstractLinks[i]);
                break;
            }
        }
        // Set after Assign, so the list ends up with the number paragraphs refer to, whatever the
        // copy brought along.
        list->Number = DocxIntOr(child.Attr("w:numId"), 0, INT32_MIN, INT32_MAX);
        // Overrides come last because they replace levels that were just copied from the abstract
        // list.
        for (const TXML& override : child.Children())
            if (override.Name() == "w:lvlOverride") {
                const TXML& lvl = override.FindChild("w:lvl");
                if (!lvl.IsNull())
                    ReadListLevel(*list, lvl, root);
            }
    }
    m_ctx.ListTableRead = true;
    // Lists that take their levels from a numbering style, once the styles are read.
    m_listStyleLinks = std::move(links);
}

// ---- styles

void TDocxReader::ReadStyles()
{
    // The loader's defaults and the document defaults begin with the same size and widow control,
    // so a package whose w:docDefaults is silent or missing still has both.
    m_ctx.DefaultPar.WidowControl = 1;
    m_ctx.DefaultChar[CharAttr::Size] = 20;
    m_docDefaultChar[CharAttr::Size] = 20;
    m_docDefaultPar.WidowControl = 1;
    m_styles = OpenPartByContentType("wordprocessingml.styles+xml", false);
    TStyleList& styles = *m_ctx.Styles;
    // One entry for each style added below, at the same index. The style list must therefore be
    // empty on entry.
    std::vector<uint8_t> defaults;
    for (const TXML& child : m_styles.Root->Children()) {
        if (child.Name() == "w:docDefaults") {
            ReadParagraphProps(m_docDefaultPar, child.FindPath({"w:pPrDefault", "w:pPr"}), false);
            ReadRunProps(m_docDefaultChar, child.FindPath({"w:rPrDefault", "w:rPr"}));
            const TXML& language = child.FindChild("crv:defLang");
            if (!language.IsNull())
                m_doc.DefaultLanguage =
                    model::LanguageIdOf(uint32_t(std::clamp<int64_t>(language.GetTextInt(0), 0, 0xFFFF)));
            continue;
        }
        if (child.Name() != "w:style")
            continue;
        const std::string_view type = child.Attr("w:type");
        // Numbering styles do not enter the style list. Their id and list handle are remembered
        // for the lists that link to them, and the handle can be resolved because ReadNumbering
        // has already run.
        if (type == "numbering") {
            TParFormat format;
            ClearParFormat(format);
            ReadParagraphProps(format, child.FindChild("w:pPr"), false);
            if (ListOf(format) != TListHandle::None)
                m_numberingStyles.emplace_back(std::string(child.Attr("w:styleId")), uint32_t(format.List));
            continue;
        }
        // A style without a type counts as a paragraph style; other kinds, such as table styles,
        // are passed over.
        if (!type.empty() && type != "paragraph" && type != "character")
            continue;
        auto style = std::make_unique<TStyle>(&styles);
        style->Kind = type == "character" ? 1 : 0;
        style->PackageId = std::string(child.Attr("w:styleId"));
        style->Name = host::Utf8ToUtf16(child.FindChild("w:name").WAttr("val"));
        // A style without a name goes by its id.
        if (style->Name.empty())
            style->Name = host::Utf8ToUtf16(style->PackageId);
        style->DisplayName = style->Name;
        // The two references stay as ids for now, since a style may name one that stands later in
        // the part. They become indexes once the whole list is filled.
        style->PackageBasedOn = std::string(child.FindChild("w:basedOn").WAttr("val"));
        style->PackageNext = std::string(child.FindChild("w:next").WAttr("val"));
        // Marks that the properties being read belong to a style, and is cleared as soon as both
        // reads are done.
        m_inStyle = true;
        if (style->Kind == model::StyleKind::Paragraph)
            ReadParagraphProps(style->ParFormat, child.FindChild("w:pPr"), false);
        ReadRunProps(style->CharFormat, child.FindChild("w:rPr"));
        m_inStyle = false;
        const TXML& hotKey = child.FindChild("crv:hotKey");
        style->HotKey =
            hotKey.IsNull() ? 0 : uint32_t(std::clamp<int64_t>(hotKey.GetTextInt(0), 0, 0xFFFFFF));
        const std::string_view defaultValue = child.Attr("w:default");
        // A default character style is not recorded, because the flag serves to choose
        // m_defaultParagraphStyle.
        const bool isDefault = style->Kind == model::StyleKind::Paragraph &&
                               (defaultValue == "1" || defaultValue == "true" || defaultValue == "on");
        // Taken before Add, the count is the index the style is about to get.
        const int32_t index = styles.Count();
        if (style->Kind == model::StyleKind::Character)
            m_ctx.CharacterStyles.push_back(index);
        styles.Add(std::move(style));
        defaults.push_back(isDefault ? 1 : 0);
    }
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TStyle& style = styles.At(i);
        // No w:basedOn gives -1, which makes the style a root of its chain.
        style.BasedOn = style.PackageBasedOn.empty() ? -1 : StyleIndexById(style.PackageBasedOn, style.Kind);
        const int32_t next = style.PackageNext.empty() ? -1 : StyleIndexById(style.PackageNext, style.Kind);
        // A style that names no next style, or one that is not found, is followed by itself. If
        // several styles are flagged as default, the last one is taken.
        style.Next = next >= 0 ? next : i;
        style.ParFormat.Style = int16_t(i);
        if (defaults[size_t(i)])
            m_defaultParagraphStyle = i;
    }
    // A package without usable styles still needs one for its paragraphs, so a normal style is
    // made and becomes the default at index 0.
    if (styles.Count() == 0) {
        StyleManager().EnsureNormalStyle(styles);
        m_defaultParagraphStyle = 0;
    }
    StyleManager().RecogniseBuiltInStyles(styles);
    // The links must be settled before ApplyDocDefaultsToRoots, which follows BasedOn to find the
    // roots and to resolve each style.
    files::NormaliseStyleChains(styles);
    ApplyDocDefaultsToRoots();

    // The loader's defaults: the program's, with what the document defaults set.
    OverlayCharFormat(m_ctx.DefaultChar, m_docDefaultChar);
    // The style and list attributes are taken out of a copy, so that the loader's default
    // paragraph gets the document's formatting but no style or list membership from it.
    TParFormat par = m_docDefaultPar;
    UnsetParAttr(par, ParAttr::Style);
    UnsetParAttr(par, ParAttr::List);
    UnsetParAttr(par, ParAttr::ListLevel);
    OverlayParFormat(m_ctx.DefaultPar, par);
    m_ctx.StylesHoldDifferences = false;

    // Lists whose levels a numbering style holds.
    for (auto& [list, link] : m_listStyleLinks) {
        // The first numbering style with the linked id decides. A link that matches none leaves
        // the list with the levels from its abstract list.
        for (const auto& [id, handle] : m_numberingStyles) {
            if (id != link)
                continue;
            // A numbering style may point to the very list that links to it, and then there is
            // nothing to copy.
            if (const TAutoList* source = TAutoList::FromHandle(TListHandle(handle));
                source && source != list)
                list->Assign(*source);
            break;
        }
    }
}

// Works in three steps whose order matters: it records each style's paragraph format along its
// chain, fills the document defaults into the root paragraph styles, then resolves the chains
// again. The first record would already contain the defaults if it were taken after the fill.
void TDocxReader::ApplyDocDefaultsToRoots()
{
    TStyleList& styles = *m_ctx.Styles;
    auto resolvedPar = [&styles](int32_t i) {
        TParFormat resolved = styles.At(i).ParFormat;
        // At most as many steps are taken as there are styles, so a chain that loops back on
        // itself still ends.
        int guard = 0;
        for (int32_t b = styles.At(i).BasedOn; b >= 0 && b < styles.Count() && guard < styles.Count();
             b = styles.At(b).BasedOn, ++guard) {
            // Works on a copy, because the ancestor's style index is removed before the merge and
            // must stay in the ancestor itself.
            TParFormat ancestor = styles.At(b).ParFormat;
            UnsetParAttr(ancestor, ParAttr::Style);
            MergeParFormat(resolved, ancestor);
        }
        return resolved;
    };
    m_styleParsWithoutDefaults.clear();
    for (int32_t i = 0; i < styles.Count(); ++i)
        m_styleParsWithoutDefaults.push_back(resolvedPar(i));
    TParFormat par = m_docDefaultPar;
    UnsetParAttr(par, ParAttr::Style);
    // The document defaults belong to the styles at the roots of the based-on chains, where
    // the program's styles keep them; character styles only change what they name.
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TStyle& style = styles.At(i);
        // Styles based on another receive the defaults through their root. Filling them here as
        // well would put defaults in front of what an ancestor sets.
        if (style.Kind != model::StyleKind::Paragraph || style.BasedOn >= 0)
            continue;
        FillUnsetCharAttrs(style.CharFormat, m_docDefaultChar);
        FillUnsetParAttrs(style.ParFormat, par);
    }
    // What each style resolves to along its chain, for the paragraphs and runs that name it.
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TStyle& style = styles.At(i);
        // Filling just what is still unset makes the nearest style win: with no size of its own, a
        // parent at 24 and a grandparent at 30, a style resolves to 24.
        style.ResolvedChar = style.CharFormat;
        style.ResolvedPar = resolvedPar(i);
        int guard = 0;
        for (int32_t b = style.BasedOn; b >= 0 && b < styles.Count() && guard < styles.Count();
             b = styles.At(b).BasedOn, ++guard)
            FillUnsetCharAttrs(style.ResolvedChar, styles.At(b).CharFormat);
    }
}

// ---- the whole package

void TDocxReader::ReadMainPart()
{
    files::TFileShell& shell = files::Services().Shell();
    // Progress is shown for a document read from a file, and not during a batch conversion.
    const bool show = m_ctx.Options.Source == TDocSource::File && !shell.IsBatchConversionRunning();
    const uint64_t fileSize = m_ctx.Window.FileSize();
    // The bytes move into a local that lives until the parse ends. A moved-from string has an
    // unspecified value, hence the explicit clear after it.
    const std::string bytes = std::move(m_main.Deferred);
    m_main.Deferred.clear();
    m_current = &m_main;
    TXmlParseOptions options;
    options.TrimText = true;
    options.Namespaces = DocxKnownNamespaces();
    KeepDeepText(options);
    // The children of w:body lie two levels below the root and are handed over one by one, so each
    // is read into the document during the parse instead of after it.
    options.StreamDepth = 2;
    options.OnElement = [&](const TXML& parent, const TXML& element, size_t position) {
        if (parent.Name() != "w:body")
            return false;
        // After a failure the remaining body elements are still taken from the parser but no
        // longer read.
        if (!Failed())
            ReadBodyElement(element);
        // Scales the position in the unpacked XML to the size of the file: 250 of 500 bytes in a
        // file of 1000 reports 500. Multiplying first keeps the integer division from giving 0.
        if (show && !bytes.empty())
            shell.SetProgress(fileSize * position / bytes.size());
        return true;
    };
    // The body has its own parser, apart from the one that holds the trees of the other parts.
    // Read checks both for the depth bound.
    m_main.Root = &m_mainXml.Parse(bytes, options);
}

/// A package that says it is an OpenDocument of another kind (a spreadsheet, a presentation).
static bool IsOtherOpenDocument(TUnpackedZip& zip)
{
    // OpenDocument packages name their type in an entry called "mimetype". Without it, or if it
    // cannot be read, the answer is no.
    if (!zip.Find("mimetype"))
        return false;
    const auto type = zip.Read("mimetype");
    return type && type.Value().starts_with("application/vnd.oasis.opendocument.");
}

// Runs the load in a fixed order: content types, main part as raw bytes, notes, settings,
// properties, numbering, styles and finally the body. Numbering precedes styles because styles
// refer to lists, and the body comes last because it uses all of them. A damaged optional part
// does not stop the sequence.
host::TStatus TDocxReader::Read()
{
    TDocxPart types = LoadPart("[Content_Types].xml", false);
    // Set before anything else is opened, since OpenPartByContentType walks this tree.
    m_types = types.Root;
    if (Failed())
        return host::TError{m_failure};
    // Covers both a package without the content types part and one whose part is empty or does not
    // parse. The reason depends on whether it is another kind of office document.
    if (m_types->ChildCount() == 0) {
        m_ctx.FailureReason = IsOtherOpenDocument(m_zip) ? OtherOpenDocumentReason : NoWordDocumentReason;
        return host::TError{"the package has no content types"};
    }
    const std::string_view office = "application/vnd.openxmlformats-officedocument.";
    m_main = OpenPartByContentType("wordprocessingml.document.main+xml", true, office, true);
    // A template is accepted as a document too. If the first attempt found a damaged part, the
    // failure is already recorded and this one opens nothing.
    if (m_main.IsNull())
        m_main = OpenPartByContentType("wordprocessingml.template.main+xml", true, office, true);
    // Last resort for content types that do not name the main part: the path at which it usually
    // stands.
    if (m_main.IsNull() && !Failed())
        m_main = LoadPart("word/document.xml", true, true);
    // Separates a main part that exists but is damaged from one that was not found, which gets its
    // own reason below.
    if (Failed())
        return host::TError{m_failure};
    if (m_main.IsNull()) {
        m_ctx.FailureReason = NoWordDocumentReason;
        return host::TError{"the package has no main document part"};
    }

    // The time the archive's entries bear is the one the package is written
    // with again, so that saving an unchanged document gives the same bytes.
    if (const TUnpackedZip::TEntry* entry = m_zip.FindIgnoringCase("[Content_Types].xml"))
        if (const double days = DaysOfZipTime(entry->Directory.Time, entry->Directory.Date); days > 0)
            m_doc.Settings.StoredDateTime = days;

    ReadNoteSeparators();
    ReadSettingsAndTheme();
    ReadDocumentProperties();
    ReadNumbering();
    ReadStyles();
    if (Failed())
        return host::TError{m_failure};

    ReadMainPart();
    if (Failed())
        return host::TError{m_failure};
    // The parse reports no error of its own, so a root without children is how an empty or
    // unreadable main part shows.
    if (m_main.Root->ChildCount() == 0) {
        m_ctx.FailureReason = "la partie principale du document Word est vide ou illisible";
        return host::TError{"the package has no main document part"};
    }
    if (m_xml.PassedDepthBound() || m_mainXml.PassedDepthBound())
        m_ctx.LeftOut |= files::LeftOut::DeepElements;
    // Done after the body is read, so the entries that clear a tab stop are still in the styles
    // while paragraphs are built on them.
    for (int32_t i = 0; i < m_ctx.Styles->Count(); ++i)
        DropClearTabStops(m_ctx.Styles->At(i).ParFormat);
    return host::TStatus::Ok();
}

// Opens the archive, runs one reader over it and turns exhausted memory into an ordinary failed
// status. The reader refers to both the context and the archive, so the archive is declared first
// and outlives it.
host::TStatus ReadDocxPackage(files::TLoadContext& context)
{
    // Running out of memory on a hostile package fails the load, nothing more.
    try {
        TUnpackedZip zip;
        if (!zip.Open(files::WholeSourceOf(context))) {
            context.FailureReason = UnreadableArchiveReason;
            return host::TError{"the package's directory could not be read"};
        }
        TDocxReader reader(context, zip);
        host::TStatus read = reader.Read();
        // A damaged archive that still reads: the user is told, and the document is not saved over it
        // blindly.
        if (read.IsOk() && zip.WasRepaired())
            context.LeftOut |= files::LeftOut::DamagedParts;
        return read;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Both handlers are empty and end up here. std::length_error counts as well, because a string
    // or vector asked for an impossible size throws that instead of std::bad_alloc. Other
    // exceptions pass on to the caller.
    context.FailureReason = OutOfMemoryReason;
    return host::TError{"out of memory reading the package"};
}

} // namespace packages
