// The DOCX writer: the package, its content types and relationships, settings,
// document properties, styles, numbering and note separators, and the entry point.

#include "packages/docx/DocxWriter.h"

#include "packages/docx/DocxVocabulary.h"
#include "packages/docx/DocxWriterInternal.h"
#include "packages/zip/ZipWriter.h"

#include "files/PostLoad.h"
#include "files/SaveContext.h"

#include "platform/settings/OptionRecords.h"

#include "host/base/Utf.h"
#include "host/gdi/GdiTypes.h"
#include "layout/FontManager.h"
#include "model/DocServices.h"
#include "model/IsoDates.h"
#include "model/Keywords.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>

namespace packages {

using namespace model;

// Builds the whole package in memory as XML trees, one per part, then streams them into a zip
// archive. WriteDocxPackage makes a TDocxWriter and calls Write, which refreshes the document,
// collects the used resources and makes the parts in a fixed order. Along the way AddPart,
// AddOverrideContentType and AddRelationship gather what the package must declare, and the content
// types part is filled last from those lists. The steps share m_styles, m_used and the part
// pointers, so styles are prepared before numbering and style definitions, and the document part
// exists before anything relates to it.
static constexpr std::string_view DocxProlog =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

TDocxWriter::TDocxWriter(files::TSaveContext& context) : m_ctx(context), m_doc(context.Doc()) {}

TDocxWriter::~TDocxWriter() = default;

bool TDocxWriter::SaveIsCopy() const
{
    // In a copy the revision number and the caret position are left out, and the writing target
    // too except in special cases; see WriteDocumentProperties.
    return (m_ctx.Options().Flags & files::SavingFlag::Copy) != 0;
}

// ---- parts, content types and relationships

TDocxWriterPart& TDocxWriter::AddPart(std::string name, std::string rootName)
{
    // Callers keep the returned reference, and pointers such as m_documentPart, while further
    // parts are added, so m_parts must be a container whose elements stay in place as it grows.
    TDocxWriterPart& part = m_parts.emplace_back();
    part.Name = std::move(name);
    // The element belongs to m_xml; the part only points to it, so the tree must live until
    // WritePackage has streamed it.
    part.Root = &m_xml.NewElement(std::move(rootName));
    return part;
}

void TDocxWriter::AddDefaultContentType(std::string_view extension, std::string_view type)
{
    // The first type given for an extension wins and later ones are ignored, so callers can
    // register an extension again without making a second entry.
    for (const auto& [known, unused] : m_defaults)
        if (known == extension)
            return;
    m_defaults.emplace_back(std::string(extension), std::string(type));
}

void TDocxWriter::AddOverrideContentType(std::string_view partName, std::string_view type)
{
    // Unlike the defaults, overrides are not checked for duplicates: a part name must be
    // registered once. It starts with a slash ("/word/styles.xml"), while the name given to
    // AddPart has none.
    m_overrides.emplace_back(std::string(partName), std::string(type));
}

// Returns the id of the relationship from a part to a target. The part's relationships part is
// made on first use, and a target that is already there gives back its existing id without
// comparing the type.
std::string TDocxWriter::AddRelationship(TDocxWriterPart& from, std::string_view type,
                                         std::string_view target)
{
    if (!from.Relationships) {
        // Relationships live in a "_rels" folder beside their part: "word/document.xml" splits
        // into "word/" and "document.xml" and gives "word/_rels/document.xml.rels". A name without
        // a slash has an empty folder.
        const size_t slash = from.Name.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : from.Name.substr(0, slash + 1);
        const std::string file = slash == std::string::npos ? from.Name : from.Name.substr(slash + 1);
        // This adds to m_parts while "from" is itself one of its elements, and "from" is written
        // to just below, which again needs references to stay valid.
        TDocxWriterPart& rels = AddPart(folder + "_rels/" + file + ".rels", "Relationships");
        rels.Root->AddAttr("xmlns", DocxSchemaUri("/package/2006/relationships"));
        from.Relationships = rels.Root;
    }
    // The search runs from the newest relationship to the oldest.
    for (const TXML* existing : from.Relationships->ChildrenBackwards())
        if (existing->Attr("Target") == target)
            return std::string(existing->Attr("Id"));
    // The counter is shared by all parts, so the ids made here do not repeat even between
    // different relationships parts, though the format asks only for uniqueness within one.
    std::string id = "rId" + std::to_string(m_relationships++);
    from.Relationships->AddChild("Relationship")
        .AddAttr("Id", id)
        .AddAttr("Type", type)
        .AddAttr("Target", target);
    return id;
}

// ---- settings and properties

void TDocxWriter::WriteSettings()
{
    AddOverrideContentType("/word/settings.xml", DocxContentType("settings"));
    // The target is relative to the folder of the document part, so "settings.xml" means
    // "word/settings.xml".
    AddRelationship(*m_documentPart, DocxRelationshipType("/settings"), "settings.xml");
    TXML& root = *AddPart("word/settings.xml", "w:settings").Root;
    AddDocxNamespaces(root, "settings");
    static constexpr const char* ZoomNames[] = {"none", "bestFit", "textFit", "fullPage", "fullPage"};
    // The mode indexes ZoomNames, so it is held to its five entries; modes 3 and 4 both write
    // "fullPage".
    const int mode = std::clamp(int(m_doc.View().GetZoomMode()), 0, 4);
    // The percentage is written whatever the mode is, held to 10..500: a zoom of 5 is saved as 10
    // and one of 700 as 500.
    root.AddWChild("zoom")
        .AddWVal(ZoomNames[mode])
        .AddWAttrInt("percent", std::clamp(m_doc.View().Zoom(), 10, 500));
    // In the order the format's schema gives.
    const TPageParams& page = m_doc.Sections().At(0)->PageParams;
    // Mirrored margins and different even and odd headers belong to a section's page in the model
    // but to the whole document in this part, so the first section decides for all. There must be
    // at least one section.
    if (page.MirrorMargins)
        root.AddWChild("mirrorMargins");
    root.AddWChild("defaultTabStop").AddWValInt(m_doc.DefaultTabWidth());
    if (m_doc.Hyphenation.Automatic)
        root.AddWChild("autoHyphenation");
    root.AddWChild("hyphenationZone").AddWValInt(m_doc.Hyphenation.ZoneTwips);
    // The element states the opposite of the model's flag, so it is written when capitals may not
    // be hyphenated.
    if (!m_doc.Hyphenation.Capitals)
        root.AddWChild("doNotHyphenateCaps");
    if (page.OddEvenHeaders)
        root.AddWChild("evenAndOddHeaders");
    if (m_ctx.Footnotes) {
        TXML& notes = root.AddWChild("footnotePr");
        // Ids 0 and 1 are the separator and the continuation separator that WriteNoteSeparators
        // puts in the notes part; the two methods must agree on them.
        notes.AddWChild("footnote").AddWAttrInt("id", 0);
        notes.AddWChild("footnote").AddWAttrInt("id", 1);
    }
    if (m_ctx.Endnotes) {
        TXML& notes = root.AddWChild("endnotePr");
        notes.AddWChild("endnote").AddWAttrInt("id", 0);
        notes.AddWChild("endnote").AddWAttrInt("id", 1);
    }
}

void TDocxWriter::WriteDocumentProperties()
{
    AddOverrideContentType("/docProps/core.xml",
                           "application/vnd.openxmlformats-package.core-properties+xml");
    TXML& core = *AddPart("docProps/core.xml", "cp:coreProperties").Root;
    AddDocxNamespaces(core, "core");
    const TDocProperties& properties = m_doc.Properties;
    // An empty property writes no element at all, so a missing element and an empty value are the
    // same in the file.
    auto text = [&](TXML& root, const char* name, const std::u16string& value) {
        if (!value.empty())
            root.AddChild(name).Text = value;
    };
    // A date of 0 means that none is set, and nothing is written. The dcterms elements must carry
    // their xsi:type by the core properties standard; "cp:lastPrinted" takes none.
    auto date = [&](const char* name, double value, bool typed) {
        if (value == 0)
            return;
        TXML& element = core.AddChild(name);
        if (typed)
            element.AddAttr("xsi:type", "dcterms:W3CDTF");
        element.Text = host::Utf8ToUtf16(FormatIsoDateTime(value));
    };
    if (!properties.Author.empty()) {
        text(core, "dc:creator", properties.Author);
        // The author stands in when no last author is recorded, so whenever the creator is written
        // this element is too.
        text(core, "cp:lastModifiedBy",
             properties.LastAuthor.empty() ? properties.Author : properties.LastAuthor);
    }
    date("dcterms:created", properties.Created, true);
    // A document whose last save equals its creation gets no "modified" element.
    if (properties.LastSaved != properties.Created)
        date("dcterms:modified", properties.LastSaved, true);
    date("cp:lastPrinted", properties.Printed, false);
    text(core, "dc:title", properties.Title);
    text(core, "dc:subject", properties.Subject);
    text(core, "cp:category", properties.Category);
    text(core, "cp:keywords", properties.Keywords);
    if (!SaveIsCopy())
        core.AddChild("cp:revision").SetTextInt(m_doc.Settings.Version);
    text(core, "dc:description", properties.Comments);

    AddOverrideContentType("/docProps/app.xml",
                           "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    TXML& app = *AddPart("docProps/app.xml", "Properties").Root;
    AddDocxNamespaces(app, "application");
    const TRecordedStatistics& statistics = m_doc.Settings.Statistics;
    // Recorded statistics of zero or less are left out rather than written as a count.
    auto count = [&](const char* name, int32_t value) {
        if (value > 0)
            app.AddChild(name).SetTextInt(value);
    };
    count("Characters", statistics.Characters);
    count("CharactersWithSpaces", statistics.CharactersWithSpaces);
    count("Words", statistics.Words);
    count("Pages", statistics.Pages);
    text(app, "Manager", properties.Manager);
    text(app, "Company", properties.Company);
    // This count is taken from the main story now, not from the recorded statistics, and is
    // written even when the others are missing.
    app.AddChild("Paragraphs").SetTextInt(m_doc.StoryParagraphCount(TStory::Main));
    app.AddChild("Application").Text = u"Corvalen Word Processor";
    // The program's own "crv:" entries go through here and are marked with Tag 1, as are the
    // default language and hot keys in WriteStyles. The elements of the standard leave Tag alone.
    auto entry = [&](const char* name, std::u16string value) {
        TXML& element = app.AddChild(name);
        element.Text = std::move(value);
        element.Tag = 1;
    };
    auto number = [](int64_t v) {
        return host::Utf8ToUtf16(std::to_string(v));
    };
    entry("crv:appVersion", host::Utf8ToUtf16(DocxAppVersion));
    const bool restoreCaret =
        (platform::LoadSaveOptions().Flags & platform::LoadSaveFlags::RememberCaretPlace) != 0;
    // The caret needs both the user's option and a save that is not a copy. Paragraph and offset
    // are written separately and only above 0: a caret at paragraph 3, offset 0 writes just
    // "crv:caretPosPar".
    if (restoreCaret && !SaveIsCopy()) {
        const TDocPosition caret = m_doc.Select().Caret;
        if (caret.Paragraph > 0)
            entry("crv:caretPosPar", number(caret.Paragraph));
        if (caret.Offset > 0)
            entry("crv:caretPosChar", number(caret.Offset));
    }
    const TWritingTarget& target = m_doc.Settings.WritingTarget;
    // A recovery copy and the clip collector's document keep their writing target even though a
    // copy otherwise drops it.
    const bool kept = m_ctx.Options().Purpose == files::TSavePurpose::RecoveryCopy ||
                      m_doc.GetStateFlag(TStateFlag::ClipCollectorDocument);
    // A target of 0 means none, and then the kind and the starting count are not written either.
    if (target.Value != 0 && (!SaveIsCopy() || kept)) {
        entry("crv:wrtTargType", number(target.Kind));
        entry("crv:wrtTarg", number(target.Value));
        entry("crv:wrtTargRelTo", number(target.CountedFrom));
    }
    // The kind of table selection goes only into a save to memory, and 255 stands for no such
    // selection.
    if (m_ctx.ToMemory() && m_doc.Settings.TableSelectionType != 255)
        entry("crv:tblSelType", number(m_doc.Settings.TableSelectionType));
}

// ---- styles

/// The styleId a name gives: its ASCII letters and digits.
static std::string StyleIdOfName(std::u16string_view name)
{
    // "Heading 1" gives "Heading1". A name with no ASCII letter or digit gives an empty string,
    // for which PrepareStyles makes up an id.
    std::string id;
    for (char16_t c : name)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            id.push_back(char(c));
    return id;
}

static bool WritesLowerCaseName(int32_t builtInId)
{
    // Ids 0 and 28 fall outside the two ranges, so those styles keep their name as it is; 0 is the
    // id PrepareStyles gives to "Normal".
    return (builtInId >= 1 && builtInId <= 27) || (builtInId >= 29 && builtInId <= 46);
}

// Fills m_styles with one entry per style of the model, in the same order, so an index into one is
// an index into the other. It must run before WriteNumbering and WriteStyles, which read the
// formats and ids from it.
void TDocxWriter::PrepareStyles()
{
    const TStyleList& styles = m_doc.Styles();
    TCharFormat defaultChar = DefaultCharFormatRef();
    TParFormat defaultPar;
    DefaultParFormat(defaultPar);
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const TStyle& style = styles.At(i);
        TDocxWriterStyle entry;
        entry.Name = style.Name;
        entry.BuiltInId = style.BuiltInId;
        // A base outside the list, or a style based on itself, becomes -1, so later code can index
        // m_styles with any base that is not negative.
        entry.BasedOn =
            style.BasedOn >= 0 && style.BasedOn < styles.Count() && style.BasedOn != i ? style.BasedOn : -1;
        entry.Next = style.Next;
        entry.HotKey = style.HotKey;
        entry.Character = style.Kind == model::StyleKind::Character;
        if (entry.Character) {
            // A character style keeps only its own settings, with the unset ones left unset, and
            // has no paragraph format.
            entry.Char = style.CharFormat;
            ClearParFormat(entry.Par);
        } else {
            // A paragraph style is resolved through its bases and the remaining gaps are filled
            // with the defaults, so its entry is a complete format. The toggle test in WriteStyles
            // relies on that when it compares a style with its base.
            style.ResolveFormat(&entry.Char, &entry.Par, ResolveFlag::StartUnset);
            FillUnsetCharAttrs(entry.Char, defaultChar);
            FillUnsetParAttrs(entry.Par, defaultPar);
        }
        entry.Par.Style = int16_t(i);
        m_styles.push_back(std::move(entry));
    }
    // A document without styles still gets a "Normal", so that the styles part has a default style
    // and index 0 exists.
    if (m_styles.empty()) {
        TDocxWriterStyle normal;
        normal.Name = u"Normal";
        normal.BuiltInId = 0;
        normal.Char = defaultChar;
        normal.Par = defaultPar;
        normal.Par.Style = 0;
        m_styles.push_back(std::move(normal));
    }
    // The reference marks of notes take the document's reference styles when it has them; without
    // them the marks keep their look as direct formatting, and the document's styles stay as they are.
    for (size_t i = 0; i < m_styles.size(); ++i) {
        // The first style with the name is taken, ignoring case; both indexes stay negative when
        // the document has no such style.
        if (m_footnoteStyle < 0 && host::EqualIgnoringAsciiCase(m_styles[i].Name, u"Footnote Reference"))
            m_footnoteStyle = int32_t(i);
        else if (m_endnoteStyle < 0 && host::EqualIgnoringAsciiCase(m_styles[i].Name, u"Endnote Reference"))
            m_endnoteStyle = int32_t(i);
    }
    // styleIds from the last style to the first: a later style keeps its name's.
    int counter = 0;
    // Ids are compared without regard to case, so "Title" and "title" clash.
    std::vector<std::string> taken;
    for (size_t i = m_styles.size(); i-- > 0;) {
        std::string id = StyleIdOfName(m_styles[i].Name);
        auto isTaken = [&](const std::string& candidate) {
            return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) {
                return host::EqualIgnoringAsciiCase(t, candidate);
            });
        };
        // With "My Style" first and "MyStyle" after it, the later one is met first and takes
        // "MyStyle"; the earlier one then gets "Style0". The loop goes on counting when a made-up
        // id is itself taken, for example by a style named "Style 0".
        if (id.empty() || isTaken(id)) {
            do
                id = "Style" + std::to_string(counter++);
            while (isTaken(id));
        }
        taken.push_back(id);
        m_styles[i].Id = std::move(id);
    }
}

void TDocxWriter::WriteStyles()
{
    AddOverrideContentType("/word/styles.xml", DocxContentType("styles"));
    AddRelationship(*m_documentPart, DocxRelationshipType("/styles"), "styles.xml");
    TXML& root = *AddPart("word/styles.xml", "w:styles").Root;
    AddDocxNamespaces(root, "styles");
    m_partHasW15 = false;
    // Set for the whole method, and cleared at its end, because WriteRunProps and
    // WriteParagraphProps also serve text outside definitions.
    m_inStyleDefinition = true;
    const TCharFormat& modelDefault = DefaultCharFormatRef();
    TCharFormat defaults;
    // The defaults start with everything unset, so only the font, size and language set below are
    // stated for runs. The language is that of the very start of the document.
    ClearCharFormat(defaults);
    defaults[CharAttr::Font] = modelDefault[CharAttr::Font];
    defaults[CharAttr::Size] = modelDefault[CharAttr::Size];
    defaults[CharAttr::Language] = model::AttributeOf(m_doc.LanguageAt(0, 0));
    TParFormat defaultPar;
    DefaultParFormat(defaultPar);
    TParFormat parDefaults;
    ClearParFormat(parDefaults);
    parDefaults.LineSpacing = defaultPar.LineSpacing;
    parDefaults.LineSpacingMultiple = defaultPar.LineSpacingMultiple;
    // Widow control is stated as off explicitly: left unset it would not be written, and the
    // format's own default is on.
    parDefaults.WidowControl = 0;
    TXML& docDefaults = root.AddWChild("docDefaults");
    WriteRunProps(defaults, docDefaults.AddWChild("rPrDefault"));
    WriteParagraphProps(parDefaults, docDefaults.AddWChild("pPrDefault"));
    // A default language equal to an empty TLanguageId counts as not set.
    if (m_doc.DefaultLanguage != model::TLanguageId{}) {
        TXML& entry = docDefaults.AddChild("crv:defLang");
        entry.SetTextInt(model::Raw(m_doc.DefaultLanguage));
        entry.Tag = 1;
    }
    // These attributes flip when a style repeats them. Take a bold base and a style resolved to
    // bold: both hold 1, and writing "b" again would turn bold off, so the style stays silent and
    // inherits it.
    static constexpr int Toggles[] = {
        CharAttr::Bold,    CharAttr::Italic, CharAttr::Strike,  CharAttr::DoubleStrike, CharAttr::SmallCaps,
        CharAttr::AllCaps, CharAttr::Shadow, CharAttr::Outline, CharAttr::Emboss,       CharAttr::Engrave};
    for (size_t i = 0; i < m_styles.size(); ++i) {
        const TDocxWriterStyle& style = m_styles[i];
        m_definedStyle = &style;
        TXML& element = root.AddWChild("style");
        element.AddWAttr("type", style.Character ? "character" : "paragraph");
        // The first style is marked as the default, the one text without a named style takes.
        if (i == 0)
            element.AddWAttr("default", "1");
        element.AddWAttr("styleId", style.Id);
        std::u16string name = style.Name;
        if (WritesLowerCaseName(style.BuiltInId)) {
            // Built-in names go in lower case, as other programs write them, when they are read back so.
            std::u16string lower = name;
            for (char16_t& c : lower)
                if (c >= u'A' && c <= u'Z')
                    c = char16_t(c - u'A' + u'a');
            // The lower-case name is used only if looking it up gives the same built-in id;
            // otherwise the name stays as the document has it.
            if (BuiltInStyleIdOfName(lower) == style.BuiltInId)
                name = lower;
        }
        element.AddWChild("name").AddWValW(name);
        // PrepareStyles gave every style its id beforehand, so a base that comes later in the list
        // can be named here too.
        const TDocxWriterStyle* base = style.BasedOn >= 0 ? &m_styles[size_t(style.BasedOn)] : nullptr;
        if (base)
            element.AddWChild("basedOn").AddWVal(base->Id);
        // A style is followed by one of its own kind: a character style's "next" naming a
        // paragraph style is read back as none, and would change a second save.
        if (style.Next >= 0 && size_t(style.Next) < m_styles.size() && size_t(style.Next) != i &&
            m_styles[size_t(style.Next)].Character == style.Character)
            element.AddWChild("next").AddWVal(m_styles[size_t(style.Next)].Id);
        // A copy is thinned out for writing; the entry in m_styles stays complete, as other styles
        // still compare themselves with it.
        TCharFormat chars = style.Char;
        // In a style "on" turns the inherited value over: what both have is left out.
        if (base && !style.Character)
            for (int a : Toggles)
                if (chars[a] == 1 && base->Char[a] == 1)
                    chars[a] = Unset;
        // A character style says only what differs from the character style it is based on: a
        // file read gives a style its base's formats.
        if (style.Character && base && base->Character && style.BasedOn < m_doc.Styles().Count()) {
            // The base is resolved from the model and not taken from m_styles, because a character
            // style's entry there holds only its own settings and not what it inherits.
            TCharFormat inherited;
            m_doc.Styles()
                .At(style.BasedOn)
                .ResolveFormat(&inherited, nullptr, ResolveFlag::StartUnset | ResolveFlag::KeepLanguage);
            UnsetEqualCharAttrs(chars, inherited);
        } else if (style.Character && !base) {
            // Nor what a root character style holds as the defaults do: read back, it would not
            // hold it (and a second save would differ).
            TCharFormat defaultChar;
            DefaultCharFormat(defaultChar);
            UnsetEqualCharAttrs(chars, defaultChar);
        }
        // A definition must not refer to a character style of its own.
        chars[CharAttr::CharStyle] = Unset;
        if (!style.Character) {
            TParFormat par = style.Par;
            // PrepareStyles set this to the style's own index, which would make the definition
            // name itself.
            UnsetParAttr(par, ParAttr::Style);
            UnsetParAttr(par, ParAttr::InTable);
            // "No list" is normally left out. It is kept when the base has a real list, because
            // the style would otherwise inherit that list; a base value of 0x80000000 counts as
            // having none.
            if (par.List == 0 && !(base && base->Par.List != 0 && base->Par.List != 0x80000000u)) {
                UnsetParAttr(par, ParAttr::List);
                UnsetParAttr(par, ParAttr::ListLevel);
            }
            WriteParagraphProps(par, element);
        }
        WriteRunProps(chars, element);
        if (style.HotKey != 0) {
            TXML& entry = element.AddChild("crv:hotKey");
            entry.SetTextInt(style.HotKey);
            entry.Tag = 1;
        }
    }
    m_definedStyle = nullptr;
    m_inStyleDefinition = false;
}

// ---- numbering

void TDocxWriter::WriteNumbering()
{
    // Without used lists the part, its content type and its relationship are all missing.
    if (m_used.Lists.empty())
        return;
    AddOverrideContentType("/word/numbering.xml", DocxContentType("numbering"));
    AddRelationship(*m_documentPart, DocxRelationshipType("/numbering"), "numbering.xml");
    TDocxWriterPart& part = AddPart("word/numbering.xml", "w:numbering");
    TXML& root = *part.Root;
    AddDocxNamespaces(root, "numbering");
    m_partHasW15 = false;
    // The current part is switched for the content written here and put back at the end, so that
    // WriteStory later starts with the document part again.
    TDocxWriterPart* const saved = m_currentPart;
    m_currentPart = &part;
    std::vector<const TAutoList*> lists;
    // Handles that no longer lead to a list are skipped, but they keep their place in
    // m_used.Lists, from which NumberingId counts.
    for (uint32_t handle : m_used.Lists)
        if (const TAutoList* list = TAutoList::FromHandle(TListHandle(handle)))
            lists.push_back(list);
    int32_t bulletId = 0;
    // Lists go in the document's order, which a reader keeps.
    for (auto it = lists.begin(); it != lists.end(); ++it)
        for (int l = 0; l < (*it)->LevelsInUse(); ++l) {
            // Picture bullets come before the list definitions, as the schema orders them. A
            // picture used by several levels is written once and shares one id through
            // m_pictureBullets.
            TShape* picture = (*it)->Levels[size_t(l)].PictureBullet;
            if (!picture || m_pictureBullets.count(picture))
                continue;
            m_pictureBullets[picture] = bulletId;
            TXML& bullet = root.AddWChild("numPicBullet");
            bullet.AddWAttrInt("numPicBulletId", bulletId++);
            WriteVmlPicture(*picture, bullet);
        }
    // Each level's linked style: a style whose format names that level of the list.
    auto linkedStyle = [&](const TAutoList& list, int level) -> const TDocxWriterStyle* {
        // The first paragraph style that matches wins, so a level is linked to one style at most
        // even if several name it.
        for (const TDocxWriterStyle& style : m_styles)
            if (!style.Character && style.Par.List == uint32_t(list.Handle()) && style.Par.ListLevel == level)
                return &style;
        return nullptr;
    };
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        const TAutoList& list = **it;
        TXML& abstract = root.AddWChild("abstractNum");
        // The handle's position in m_used.Lists gives the id, here and for "num" below, so the two
        // always pair up.
        abstract.AddWAttrInt("abstractNumId", NumberingId(uint32_t(list.Handle())));
        abstract.AddWChild("multiLevelType").AddWVal(list.IsSimple() ? "singleLevel" : "multilevel");
        for (int l = 0; l < list.LevelsInUse(); ++l) {
            const TListLevel& level = list.Levels[size_t(l)];
            TXML& lvl = abstract.AddWChild("lvl");
            lvl.AddWAttrInt("ilvl", l);
            // The children of a level follow the sequence of the schema, from "start" to "rPr"; a
            // new element has to go in its place there.
            lvl.AddWChild("start").AddWValInt(level.StartValue);
            // A format missing from the table of names is written as "bullet" if it is one of the
            // bullet formats; anything else gets no "numFmt".
            if (const char* format = DocxNameOf(DocxTables::ListFormats, level.NumberFormat))
                lvl.AddWChild("numFmt").AddWVal(format);
            else if (IsBulletFormat(level.NumberFormat))
                lvl.AddWChild("numFmt").AddWVal("bullet");
            // A restart value of 0 means that the level never starts over after a higher level.
            if (level.NoRestart)
                lvl.AddWChild("lvlRestart").AddWValInt(0);
            if (const TDocxWriterStyle* style = linkedStyle(list, l))
                lvl.AddWChild("pStyle").AddWVal(style->Id);
            if (level.Legal)
                lvl.AddWChild("isLgl");
            lvl.AddWChild("suff").AddWVal(level.Follower == ListFollower::Space     ? "space"
                                          : level.Follower == ListFollower::Nothing ? "nothing"
                                                                                    : "tab");
            std::u16string text;
            for (char16_t c : level.LevelText) {
                // Characters 0 to 8 in the level text are placeholders for the number of that
                // level, which the file writes as "%1" to "%9". The sequence 0, '.', 1 becomes
                // "%1.%2"; other characters pass unchanged.
                if (c <= 8) {
                    text.push_back(u'%');
                    text.push_back(char16_t(u'1' + c));
                } else {
                    text.push_back(c);
                }
            }
            lvl.AddWChild("lvlText").AddWValW(text);
            // A level without a picture is not in the map, since only pictures were entered above,
            // and so it gets no reference.
            if (const auto found = m_pictureBullets.find(level.PictureBullet);
                found != m_pictureBullets.end())
                lvl.AddWChild("lvlPicBulletId").AddWValInt(found->second);
            lvl.AddWChild("lvlJc").AddWVal(level.Alignment == 1   ? "center"
                                           : level.Alignment == 2 ? "right"
                                                                  : "left");
            TParFormat par = level.LevelParFormat;
            // The level's indents and the like are kept, but not its ties to a style, a list or a
            // table: the level is itself the list's definition.
            UnsetParAttr(par, ParAttr::Style);
            UnsetParAttr(par, ParAttr::List);
            UnsetParAttr(par, ParAttr::ListLevel);
            UnsetParAttr(par, ParAttr::InTable);
            // A level is written by the rules of a definition, like a style; the flag is cleared
            // again for each level.
            m_inStyleDefinition = true;
            WriteParagraphProps(par, lvl);
            TCharFormat chars = level.NumberCharFormat;
            chars[CharAttr::CharStyle] = Unset;
            WriteRunProps(chars, lvl);
            m_inStyleDefinition = false;
        }
    }
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        const int32_t id = NumberingId(uint32_t((*it)->Handle()));
        // Every list gets exactly one "num" that points to its definition under the same number.
        // All of them follow the definitions, as the schema requires.
        TXML& num = root.AddWChild("num");
        num.AddWAttrInt("numId", id);
        num.AddWChild("abstractNumId").AddWValInt(id);
    }
    m_currentPart = saved;
}

int32_t TDocxWriter::NumberingId(uint32_t list) const
{
    // Ids count from 1 in the order of use: the third handle gives 3. A list that is not in use
    // gives 0, which the format reads as no numbering.
    const auto it = std::find(m_used.Lists.begin(), m_used.Lists.end(), list);
    return it == m_used.Lists.end() ? 0 : int32_t(it - m_used.Lists.begin()) + 1;
}

// ---- notes

void TDocxWriter::WriteNoteSeparators(int kind)
{
    // The slot refers to the member itself, so setting it below records the part, and a second
    // call for the same kind returns at once.
    TDocxWriterPart*& slot = kind == 2 ? m_endnotesPart : m_footnotesPart;
    if (slot)
        return;
    const char* name = kind == 2 ? "endnotes" : "footnotes";
    const std::string file = std::string(name) + ".xml";
    TDocxWriterPart& part = AddPart("word/" + file, kind == 2 ? "w:endnotes" : "w:footnotes");
    slot = &part;
    part.Root->SpacePreserve = 1;
    AddDocxNamespaces(*part.Root, "document");
    AddOverrideContentType("/word/" + file, DocxContentType(name));
    AddRelationship(*m_documentPart, DocxRelationshipType(kind == 2 ? "/endnotes" : "/footnotes"), file);
    const bool shown = (m_doc.Settings.NoteSeparators &
                        (kind == 2 ? NoteSeparator::Endnotes : NoteSeparator::Footnotes)) != 0;
    const char* entry = kind == 2 ? "endnote" : "footnote";
    // The first pass writes the separator as id 0, the second the continuation separator as id 1,
    // matching the ids in WriteSettings.
    for (int id = 0; id < 2; ++id) {
        TXML& note = part.Root->AddWChild(entry);
        note.AddWAttr("type", id == 0 ? "separator" : "continuationSeparator");
        note.AddWAttrInt("id", id);
        TXML& p = note.AddWChild("p");
        // No space after and a line of 240 with the "auto" rule, which is single spacing, so the
        // separator adds no extra height.
        p.AddWChild("pPr")
            .AddWChild("spacing")
            .AddWAttrInt("after", 0)
            .AddWAttrInt("line", 240)
            .AddWAttr("lineRule", "auto");
        // With the separator turned off the entry and its paragraph are still written, only
        // without the line in them, so the file says that there is none.
        if (shown)
            p.AddWChild("r").AddWChild(id == 0 ? "separator" : "continuationSeparator");
    }
    (kind == 2 ? m_endnoteIds : m_footnoteIds) = 2;
}

// ---- the package

bool TDocxWriter::WritePackage()
{
    // The parts' XML goes straight into the archive; pictures as they were kept.
    struct TEntry {
        std::string Name;
        const TXML* Root;
        std::string Bytes;
        bool Stored;
    };
    std::vector<TEntry> entries;
    for (const TDocxWriterPart& part : m_parts)
        entries.push_back({part.Name, part.Root, {}, false});
    for (TDocxMedia& media : m_media) {
        // PNG and JPEG are packed already; SVG and metafiles are deflated like the text parts.
        const bool packed = !media.Name.ends_with(".svg") && !media.Name.ends_with(".emf");
        // A null root tells the loop below that the entry is made of bytes and not of an XML tree.
        entries.push_back({media.Name, nullptr, std::move(media.Bytes), packed});
    }
    // The order in the archive comes from ZipNameLess and not from the order in which the parts
    // were made.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return ZipNameLess(a.Name, b.Name); });
    TSaveZipSink sink(m_ctx);
    TZipFile zip(sink);
    // All entries carry the same time, taken from the document's stored date and not from the
    // clock.
    const TZipTime time = ZipTimeOfDays(m_doc.Settings.StoredDateTime);
    // The XML is passed on piece by piece as it is produced, so no part is held in memory a second
    // time as text.
    const TXmlDocument::TSink entryData = [&](std::string_view bytes) {
        return zip.WriteEntryData(bytes.data(), bytes.size());
    };
    for (const TEntry& entry : entries) {
        // The steps are chained, so the first one that fails skips the rest, and the method
        // returns without closing the archive.
        const bool written =
            entry.Root ? zip.BeginEntry(entry.Name, TZipMethod::Deflated, time) &&
                             TXmlDocument::WriteTo(*entry.Root, DocxProlog, entryData) && zip.FinishEntry()
                       : zip.AddEntry(entry.Name, entry.Bytes,
                                      entry.Stored ? TZipMethod::Stored : TZipMethod::Deflated, time);
        if (!written)
            return false;
    }
    return zip.Close();
}

host::TStatus TDocxWriter::Write()
{
    const files::TDocSavingOptions& options = m_ctx.Options();
    files::RefreshObjectPositions(m_doc);
    m_doc.Sections().UpdateSectionRanges();
    // Fills m_used, whose list handles decide whether there is a numbering part and which ids the
    // lists get; it must come before WriteNumbering.
    files::MarkUsedResources(m_ctx, m_used);

    // Only the two general defaults are known at this point. The root is filled at the end, when
    // every part has registered its type.
    m_types = &m_xml.NewElement("Types");
    m_types->AddAttr("xmlns", DocxSchemaUri("/package/2006/content-types"));
    AddDefaultContentType("rels", "application/vnd.openxmlformats-package.relationships+xml");
    AddDefaultContentType("xml", "application/xml");
    TDocxWriterPart& types = m_parts.emplace_back();
    types.Name = "[Content_Types].xml";
    types.Root = m_types;

    TDocxWriterPart& packageRels = AddPart("_rels/.rels", "Relationships");
    packageRels.Root->AddAttr("xmlns", DocxSchemaUri("/package/2006/relationships"));
    // These three ids are written by hand, apart from the shared counter, and name the parts made
    // further down; the targets must match those names.
    packageRels.Root->AddChild("Relationship")
        .AddAttr("Id", "rId1")
        .AddAttr("Type", DocxRelationshipType("/officeDocument"))
        .AddAttr("Target", "word/document.xml");
    packageRels.Root->AddChild("Relationship")
        .AddAttr("Id", "rId2")
        .AddAttr("Type", DocxSchemaUri("/package/2006/relationships/metadata/core-properties"))
        .AddAttr("Target", "docProps/core.xml");
    packageRels.Root->AddChild("Relationship")
        .AddAttr("Id", "rId3")
        .AddAttr("Type", DocxRelationshipType("/extended-properties"))
        .AddAttr("Target", "docProps/app.xml");

    // The range is held to existing paragraphs: in a document of 10, a start of 12 becomes 9. With
    // no paragraphs the upper bound is kept at 0, as a clamp with bounds the wrong way round is
    // undefined.
    const int32_t first =
        std::clamp(options.RangeStart.Paragraph, 0, std::max(0, m_doc.ParagraphCount() - 1));
    // The end is never before the start: a start of 5 and an end of 3 give 5 and 5.
    const int32_t last =
        std::clamp(options.RangeEnd.Paragraph, first, std::max(0, m_doc.ParagraphCount() - 1));
    AddOverrideContentType("/word/document.xml", DocxContentType("document.main"));
    TDocxWriterPart& document = AddPart("word/document.xml", "w:document");
    // Must be set before WriteSettings and the others, which all add relationships to this part.
    m_documentPart = &document;
    m_currentPart = &document;
    document.Root->SpacePreserve = 1;

    WriteSettings();
    WriteDocumentProperties();
    // WriteNumbering links levels to styles by id, and WriteStyles writes the same ids, so both
    // need this to come first.
    PrepareStyles();
    WriteNumbering();
    WriteStyles();

    AddDocxNamespaces(*document.Root, "document");
    m_partHasW15 = true;
    m_body = &document.Root->AddWChild("body");
    TDocRange range;
    // A negative start offset becomes 0; the end offset is passed to WriteStory as it was given.
    range.Start = TDocPosition{first, std::max(0, options.RangeStart.Offset)};
    range.End = TDocPosition{last, options.RangeEnd.Offset};
    WriteStory(range, document, *m_body);

    // When either separator is turned off, both notes parts are made even without notes, since
    // that choice is kept only there. Parts that already exist are left as they are.
    if (m_doc.Settings.NoteSeparators != (NoteSeparator::Footnotes | NoteSeparator::Endnotes)) {
        WriteNoteSeparators(1);
        WriteNoteSeparators(2);
    }
    WriteFontTable();
    // A cancelled save stops here, before any archive entry is written.
    if (m_ctx.Aborted())
        return m_ctx.Outcome();
    // The defaults come first, then the parts in the order they were made.
    for (const auto& [extension, type] : m_defaults)
        m_types->AddChild("Default").AddAttr("Extension", extension).AddAttr("ContentType", type);
    for (const auto& [name, type] : m_overrides)
        m_types->AddChild("Override").AddAttr("PartName", name).AddAttr("ContentType", type);
    if (!WritePackage())
        return host::TError{"the package could not be written"};
    return m_ctx.Outcome();
}

void TDocxWriter::WriteFontTable()
{
    namespace pf = host::pitchfamily;
    // A font is worth describing when a pitch, a family or a PANOSE number is known for it. If no
    // named font has any of these, the part is not made.
    const bool anySaid = std::any_of(m_namedFonts.begin(), m_namedFonts.end(), [](const auto& named) {
        const layout::TFaceDescription said = layout::DescriptionOfFont(TFontHandle(named.second));
        return said.PitchAndFamily != 0 || said.HasPanose();
    });
    if (!anySaid)
        return;
    AddOverrideContentType("/word/fontTable.xml", DocxContentType("fontTable"));
    AddRelationship(*m_documentPart, DocxRelationshipType("/fontTable"), "fontTable.xml");
    TXML& root = *AddPart("word/fontTable.xml", "w:fonts").Root;
    AddDocxNamespaces(root, "fonts");
    // Once the part is made, every named font is listed, even one of which only the name is known.
    for (const auto& [name, handle] : m_namedFonts) {
        // What the documents said of the face, not what the face shown in its place has.
        const layout::TFaceDescription said = layout::DescriptionOfFont(TFontHandle(handle));
        TXML& font = root.AddWChild("font").AddWAttrW("name", name);
        if (said.HasPanose()) {
            char hex[21];
            // Each byte becomes two digits at position 2 * i, and each call also writes a
            // terminator that the next one overwrites. Ten bytes fill 20 characters, and the 21st
            // holds the last terminator.
            for (size_t i = 0; i < said.Panose.size(); ++i)
                std::snprintf(hex + 2 * i, 3, "%02X", said.Panose[i]);
            font.AddWChild("panose1").AddWVal(std::string_view(hex, 20));
        }
        static constexpr const char* Families[] = {"auto",   "roman",  "swiss",
                                                   "modern", "script", "decorative"};
        // The family sits in the upper four bits: 0x20 gives 2, "swiss". A value of 0 means
        // unknown and writes nothing, so "auto" only fills the first place of the table.
        if (const int family = (said.PitchAndFamily & pf::FamilyMask) >> 4; family >= 1 && family <= 5)
            font.AddWChild("family").AddWVal(Families[family]);
        // A pitch that is neither fixed nor variable is left out.
        if (const int pitch = said.PitchAndFamily & pf::PitchMask;
            pitch == pf::FixedPitch || pitch == pf::VariablePitch)
            font.AddWChild("pitch").AddWVal(pitch == pf::FixedPitch ? "fixed" : "variable");
    }
}

host::TStatus WriteDocxPackage(files::TSaveContext& context)
{
    // Running out of memory fails the save; the document and its file stay as they were.
    try {
        // The writer lives inside the try block, so its trees are freed before the error is
        // returned. Only these two exceptions become a status; others pass on to the caller.
        TDocxWriter writer(context);
        return writer.Write();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return host::TError{"out of memory writing the document"};
}

} // namespace packages
