// The EPUB package: chapter entries and their files, the cover, fonts, the
// package document, the table of contents, the container and the archive.

#include "packages/epub/EpubInternal.h"

#include "packages/xml/Xml.h"
#include "packages/zip/ZipWriter.h"

#include "editing/fields/FieldRegistry.h"
#include "platform/system/FolderTrees.h"
#include "platform/system/SystemHelpers.h"
#include "platform/system/TempFiles.h"

#include "host/base/Utf.h"
#include "host/fonts/FontMatch.h"
#include "host/shell/AtomicFile.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TStyle.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

namespace packages {

using namespace model;

namespace fs = std::filesystem;

// ---- names

std::u16string AuthorFileAs(std::u16string_view author)
{
    std::vector<std::u16string> words;
    std::u16string word;
    for (char16_t c : author) {
        if (c == u' ' || c == u',') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    if (words.empty())
        return {};
    if (words.size() == 1)
        return words[0];
    auto upper = [](std::u16string text) {
        for (char16_t& c : text)
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
        return text;
    };
    if (words.size() >= 3) {
        const std::u16string particle = upper(words[words.size() - 2]);
        if (particle == u"LA" || particle == u"LE") {
            words[words.size() - 2] += u" " + words.back();
            words.pop_back();
        }
    }
    size_t surname = words.size() - 1;
    const std::u16string last = upper(words.back());
    if (words.size() >= 2 && (last == u"JR" || last == u"JR." || last == u"II" || last == u"III"))
        surname = words.size() - 2;
    const size_t first = surname == 0 ? 1 : 0;
    std::u16string out = words[surname] + u", " + words[first];
    for (size_t i = 0; i < words.size(); ++i)
        if (i != surname && i != first)
            out += u" " + words[i];
    return out;
}

static std::string LanguageCode(model::TLanguageId language)
{
    static constexpr std::pair<int, const char*> Codes[] = {
        {3, "ca"},  {6, "da"},  {41, "fa"}, {17, "ja"}, {55, "ka"}, {118, "la"}, {79, "sa"}, {73, "ta"},
        {33, "id"}, {89, "sd"}, {35, "be"}, {7, "de"},  {13, "he"}, {97, "ne"},  {74, "te"}, {54, "af"},
        {2, "bg"},  {26, "sh"}, {30, "th"}, {4, "zh"},  {11, "fi"}, {57, "hi"},  {42, "vi"}, {63, "kk"},
        {47, "mk"}, {27, "sk"}, {34, "uk"}, {8, "el"},  {86, "gl"}, {76, "ml"},  {19, "nl"}, {21, "pl"},
        {36, "sl"}, {69, "bn"}, {9, "en"},  {75, "kn"}, {80, "mn"}, {56, "fo"},  {18, "ko"}, {20, "no"},
        {24, "ro"}, {28, "sq"}, {1, "ar"},  {12, "fr"}, {78, "mr"}, {72, "or"},  {31, "tr"}, {32, "ur"},
        {77, "as"}, {5, "cs"},  {10, "es"}, {15, "is"}, {96, "ks"}, {62, "ms"},  {37, "et"}, {16, "it"},
        {39, "lt"}, {22, "pt"}, {68, "tt"}, {45, "eu"}, {71, "gu"}, {14, "hu"},  {25, "ru"}, {38, "lv"},
        {29, "sv"}, {65, "sw"}, {43, "hy"}, {64, "ky"}, {44, "az"}, {67, "uz"},
    };
    const int primary = int(model::PrimaryLanguage(language));
    for (const auto& [id, code] : Codes)
        if (id == primary)
            return code;
    return "en";
}

static std::u16string TitlePageText(model::TLanguageId language)
{
    switch (model::PrimaryLanguage(language)) {
    case 7:
        return u"Titelblatt";
    case 10:
        return u"Título página";
    case 12:
        return u"Page titre";
    case 16:
        return u"Titolo pagina";
    case 19:
        return u"Titelblad";
    case 20:
        return u"Tittelblad";
    case 22:
        return u"Página de título";
    case 29:
        return u"Titel siden";
    default:
        return u"Title page";
    }
}

// ---- paragraph predicates

TEpubWriter::TEpubWriter(TDoc& doc, const TSaveDocAsEbookOptions& metadata, const TEbookOptions& options)
    : Doc(doc), Metadata(metadata), Options(options)
{
}

TEpubWriter::~TEpubWriter()
{
    if (!Folder.empty())
        platform::DeleteFolderTree(host::Utf8ToUtf16(Folder));
}

int32_t TEpubWriter::HeadingLevel(int32_t paragraph) const
{
    const TStyle* style = Doc.Styles().Find(Doc.Paragraph(paragraph)->Format().Style);
    return style && style->IsHeading() ? style->BuiltInId : 0;
}

int32_t TEpubWriter::HeadingDepth(int32_t paragraph) const
{
    const int32_t level = HeadingLevel(paragraph);
    return level > 0 ? std::max(0, level - MinHeading) : 9;
}

bool TEpubWriter::IsSkipped(int32_t paragraph) const
{
    const TPar& par = *Doc.Paragraph(paragraph);
    if (HeadingLevel(paragraph) == 0 || Doc.IsNoteParagraph(paragraph))
        return par.Length() == 2 && par.GetCharAt(0) == SpecialChar::PageBreak &&
               !par.HasFlag(ParFlag::FloatingShapes);
    int32_t offset = 0;
    while (offset < par.Length() && par.GetCharAt(offset) == SpecialChar::PageBreak)
        ++offset;
    // A struck-through heading is a chapter title that is not shown.
    return par.CharAttrAt(CharAttr::Strike, offset) == 1;
}

size_t TEpubWriter::EntryOfPosition(int32_t paragraph, int32_t offset) const
{
    size_t found = 0;
    for (size_t e = 0; e + 1 < Entries.size(); ++e) {
        const TEbookEntry& entry = Entries[e];
        if (entry.Merged)
            continue;
        if (entry.Paragraph < paragraph || (entry.Paragraph == paragraph && entry.Offset <= offset))
            found = e;
    }
    return found;
}

size_t TEpubWriter::LastEntryOfFile(size_t entry) const
{
    size_t last = entry;
    while (last + 2 < Entries.size() && Entries[last + 1].Merged)
        ++last;
    return last;
}

std::string TEpubWriter::BookmarkHref(const std::u16string& name, size_t current) const
{
    for (const auto& field : Doc.Fields().All()) {
        if (field->Kind != ObjectKind::Bookmark || field->Text != name)
            continue;
        const size_t entry = EntryOfPosition(field->Start.Paragraph, field->Start.Offset);
        const auto index = FieldIndexes.find(field.get());
        const std::string anchor = "#a" + std::to_string(index == FieldIndexes.end() ? 0 : index->second);
        return entry == current ? anchor : Entries[entry].Name + anchor;
    }
    return {};
}

std::string TEpubWriter::NoteHref(const TField& note) const
{
    const size_t entry = EntryOfPosition(note.Start.Paragraph, note.Start.Offset);
    const auto index = FieldIndexes.find(&note);
    return Entries[entry].Name + "#a" + std::to_string(index == FieldIndexes.end() ? 0 : index->second);
}

// ---- chapters

/// The offsets of a paragraph's page breaks that start a new file: a break that is
/// not the paragraph's first character, or one at offset 0 of its story's first paragraph.
static std::vector<int32_t> InnerPageBreaks(const TDoc& doc, const TPar& par, int32_t index)
{
    std::vector<int32_t> breaks;
    const bool first = index == doc.FirstParagraphOfStory(TStory::Main);
    for (int32_t offset = 0; offset + 1 < par.Length(); ++offset)
        if (par.GetCharAt(offset) == SpecialChar::PageBreak && (offset > 0 || first))
            breaks.push_back(offset + 1);
    return breaks;
}

void TEpubWriter::CollectChapters(int64_t limit)
{
    Entries.clear();
    const int32_t end = Doc.FirstParagraphOfStory(TStory::Footnotes);
    const int32_t mainEnd = Doc.LastParagraphOfStory(TStory::Main);
    auto startsFile = [&](int32_t p) {
        if (p == 0)
            return true;
        const TPar& par = *Doc.Paragraph(p);
        const TPar& before = *Doc.Paragraph(p - 1);
        const bool inTable = par.Format().InTable == 1 && before.Format().InTable == 1;
        if (inTable)
            return false;
        if (par.Format().PageBreakBefore == 1 || par.GetCharAt(0) == SpecialChar::ColumnBreak)
            return true;
        if (par.GetCharAt(0) == SpecialChar::PageBreak && (par.Length() > 2 || p == mainEnd))
            return true;
        if (before.Length() == 2 && before.GetCharAt(0) == SpecialChar::PageBreak)
            return true;
        if (const TSection* section = before.GetEndedSection();
            section && section->Format.BreakKind != TBreakKind::Continuous)
            return true;
        return false;
    };
    for (int32_t p = 0; p < std::min(end, Doc.ParagraphCount()); ++p) {
        const TPar& par = *Doc.Paragraph(p);
        const bool coverPage = Cover && p == CoverParagraph;
        const bool heading = HeadingLevel(p) > 0;
        auto add = [&](int32_t offset, bool forced) {
            TEbookEntry entry;
            entry.Paragraph = p;
            entry.Offset = offset;
            entry.Forced = forced;
            entry.PicturePage = coverPage && offset == 0;
            entry.Depth = offset == 0 ? HeadingDepth(p) : 9;
            if (offset == 0 && heading && !coverPage)
                entry.Title = Doc.GetPlainText(TDocSpan{TDocPosition{p, 0}, par.Length() - 1}, 0);
            Entries.push_back(std::move(entry));
        };
        const bool forced = startsFile(p);
        const bool size =
            !Entries.empty() && Entries.back().Size + par.Length() > limit &&
            !(par.Format().InTable == 1 && p > 0 && Doc.Paragraph(p - 1)->Format().InTable == 1);
        if (Entries.empty() || heading || forced || coverPage || size ||
            (p > 0 && Entries.back().PicturePage))
            add(0, forced || coverPage || (p > 0 && Entries.back().PicturePage));
        for (int32_t offset : InnerPageBreaks(Doc, par, p))
            add(offset, true);
        Entries.back().Size += par.Length();
    }
}

void TEpubWriter::MergeChapters(int64_t limit, TEpubRun& run)
{
    // A part heading directly followed by a chapter heading stays in one file.
    for (size_t e = Entries.size(); e-- > 1;) {
        TEbookEntry& entry = Entries[e];
        const TEbookEntry& before = Entries[e - 1];
        if (entry.PicturePage || before.PicturePage || entry.Forced || entry.Offset != 0 ||
            before.Offset != 0)
            continue;
        if (entry.Paragraph == before.Paragraph + 1 && HeadingLevel(before.Paragraph) > 0 &&
            HeadingLevel(entry.Paragraph) > 0 &&
            HeadingDepth(before.Paragraph) < HeadingDepth(entry.Paragraph))
            entry.Merged = true;
    }
    // Runs between forced cuts and picture pages become one file when they fit; otherwise
    // groups grow from a heading while they fit.
    size_t start = 0;
    while (start < Entries.size()) {
        size_t stop = start + 1;
        int64_t size = Entries[start].Size;
        while (stop < Entries.size() && !Entries[stop].Forced && !Entries[stop].PicturePage &&
               !Entries[start].PicturePage) {
            if (size + Entries[stop].Size > limit && (Entries[stop].Depth != 9 || Entries[stop].Offset != 0))
                break;
            size += Entries[stop].Size;
            Entries[stop].Merged = true;
            ++stop;
        }
        start = stop;
    }
    int32_t counter = 0;
    for (size_t e = 0; e < Entries.size(); ++e) {
        if (!Entries[e].Merged) {
            char name[24]; // any int, ".html" and the end
            std::snprintf(name, sizeof name, "%.3d.html", int(++counter));
            Entries[e].Name = name;
        } else {
            if (!Entries[e].PicturePage && e > 0)
                ++run.OptionalCuts;
            size_t owner = e;
            while (owner > 0 && Entries[owner].Merged)
                --owner;
            Entries[e].Name = Entries[owner].Name + "#ncx" + std::to_string(Entries[e].Paragraph) +
                              (Entries[e].Offset ? "_" + std::to_string(Entries[e].Offset) : "");
        }
    }
    if (!Entries.empty() && Entries[0].Title.empty() && !IsSkipped(Entries[0].Paragraph))
        Entries[0].Title = Entries.size() == 1 ? Metadata[TSaveDocAsEbookOptions::Title]
                                               : TitlePageText(model::FrenchFrance);
}

void TEpubWriter::AddNotesEntries(int64_t limit)
{
    const int32_t first = Doc.FirstParagraphOfStory(TStory::Footnotes);
    const int32_t last = Doc.LastParagraphOfStory(TStory::Endnotes);
    FirstNotesEntry = Entries.size();
    if (last < first)
        return;
    // When the text's last file holds no heading, the notes share it.
    size_t lastMain = Entries.size();
    while (lastMain > 0 && Entries[lastMain - 1].Merged)
        --lastMain;
    bool heading = false;
    if (lastMain > 0) {
        for (int32_t p = Entries[lastMain - 1].Paragraph; p < first; ++p)
            heading |= HeadingLevel(p) > 0;
    }
    int32_t files = 0;
    int64_t size = limit;
    for (int32_t p = first; p <= last; ++p) {
        if (size + Doc.ParagraphLength(p) > limit && size > 0) {
            ++files;
            if (files == 1 && lastMain > 0 && !heading && Entries[lastMain - 1].Offset == 0) {
                Entries[lastMain - 1].Name = "notes.html";
                for (size_t e = lastMain; e < Entries.size(); ++e)
                    Entries[e].Name = "notes.html#ncx" + std::to_string(Entries[e].Paragraph);
                FirstNotesEntry = lastMain - 1;
                TEbookEntry entry;
                entry.Paragraph = p;
                entry.Merged = true;
                entry.Name = "notes.html#ncx" + std::to_string(p);
                Entries.push_back(entry);
            } else {
                TEbookEntry entry;
                entry.Paragraph = p;
                entry.Name = files == 1 ? "notes.html" : "notes" + std::to_string(files) + ".html";
                Entries.push_back(entry);
            }
            size = 0;
        }
        size += Doc.ParagraphLength(p);
    }
}

// ---- fonts

/// Whether a font file forbids embedding (OS/2 fsType bit 1, restricted licence).
static bool ForbidsEmbedding(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(12, '\0');
    if (!in.read(head.data(), 12))
        return true;
    const auto u16 = [](const std::string& b, size_t at) {
        return uint32_t(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]);
    };
    const uint32_t tables = u16(head, 4);
    std::string directory(size_t(tables) * 16, '\0');
    if (tables == 0 || tables > 1000 || !in.read(directory.data(), std::streamsize(directory.size())))
        return true;
    for (uint32_t t = 0; t < tables; ++t) {
        if (directory.compare(t * 16, 4, "OS/2") != 0)
            continue;
        const uint32_t offset = u16(directory, t * 16 + 8) << 16 | u16(directory, t * 16 + 10);
        std::string os2(10, '\0');
        in.seekg(offset);
        if (!in.read(os2.data(), 10))
            return true;
        return (u16(os2, 8) & 0x000F) == 0x0002;
    }
    return false;
}

void TEpubWriter::EmbedFonts()
{
    if (Options.FontMode != TEbookFonts::Embedded)
        return;
    std::vector<std::u16string> exceptions;
    for (size_t at = 0; at <= Options.EmbedExceptions.size();) {
        size_t end = Options.EmbedExceptions.find(u"||", at);
        if (end == std::u16string::npos)
            end = Options.EmbedExceptions.size();
        if (end > at)
            exceptions.push_back(Options.EmbedExceptions.substr(at, end - at));
        at = end + 2;
    }
    std::vector<std::string> used;
    for (const TEbookLevel& level : Levels)
        for (const TCharFormat& format : level.Characters) {
            if (format[CharAttr::Font] == Unset)
                continue;
            const std::u16string family = FontNameOf(TFontHandle(uint32_t(format[CharAttr::Font])));
            if (family.empty() || IsSymbolFont(TFontHandle(uint32_t(format[CharAttr::Font]))))
                continue;
            bool excepted = false;
            for (const std::u16string& name : exceptions)
                excepted |= host::EqualIgnoringAsciiCase(name, family);
            if (excepted)
                continue;
            const bool bold = format[CharAttr::Bold] == 1, italic = format[CharAttr::Italic] == 1;
            const host::TFontMatch match = host::MatchFont(family, bold ? 700 : 400, italic);
            if (!match.FamilyFound || match.Path.empty() || ForbidsEmbedding(match.Path))
                continue;
            if (std::find(used.begin(), used.end(), match.Path) != used.end())
                continue;
            used.push_back(match.Path);
            std::string name = fs::path(match.Path).filename().string();
            name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
            std::error_code error;
            fs::create_directories(Folder + "Ops/fonts", error);
            if (!fs::copy_file(match.Path, Folder + "Ops/fonts/" + name, fs::copy_options::overwrite_existing,
                               error))
                continue;
            FontFiles.push_back(name);
            std::string familyName = host::Utf16ToUtf8(family);
            familyName.erase(std::remove(familyName.begin(), familyName.end(), '"'), familyName.end());
            FontFaces.push_back(
                "@font-face{font-family:\"" + familyName + "\";font-style:" + (italic ? "italic" : "normal") +
                ";font-weight:" + (bold ? "bold" : "normal") + ";src:url(fonts/" + name + ")}");
        }
}

// ---- the package

static bool SaveText(const std::string& path, const std::string& text)
{
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    return bool(out);
}

bool TEpubWriter::Write(const std::u16string& target, int64_t limit, TEpubRun& run)
{
    run = TEpubRun{};
    Folder = host::Utf16ToUtf8(platform::CreateTempSubfolder());
    if (Folder.empty())
        return false;
    if (Folder.back() != '/')
        Folder.push_back('/');
    const auto& fields = Doc.Fields().All();
    for (size_t i = 0; i < fields.size(); ++i)
        FieldIndexes[fields[i].get()] = int32_t(i);
    int32_t heading = 10;
    std::map<model::TLanguageId, int32_t> languages;
    for (int32_t p = 0; p <= Doc.LastParagraphOfStory(TStory::Main); ++p) {
        if (const int32_t level = HeadingLevel(p); level > 0)
            heading = std::min(heading, level);
        ++languages[Doc.LanguageAt(p, 0)];
    }
    MinHeading = heading == 10 ? 1 : heading;
    model::TLanguageId language{};
    int32_t most = 0;
    for (const auto& [id, count] : languages)
        if (count > most) {
            most = count;
            language = id;
        }
    Language = LanguageCode(language);

    // The cover: the picture the bookmark names, else a large first picture; an empty bookmark: none.
    for (const TAvailableCover& candidate : CollectCoverCandidates(Doc))
        if (candidate.Chosen && candidate.Shape) {
            Cover = candidate.Shape;
            CoverParagraph = Doc.ParagraphLength(candidate.Paragraph) == 2 ? candidate.Paragraph : -1;
        }

    CollectChapters(limit);
    MergeChapters(limit, run);
    AddNotesEntries(limit);
    TEbookEntry sentinel;
    sentinel.Paragraph = Doc.LastParagraphOfStory(TStory::Endnotes) + 1;
    Entries.push_back(sentinel);
    CollectFormats();
    EmbedFonts();

    std::unique_ptr<TXmlDocument> xml = std::make_unique<TXmlDocument>();
    const std::string identifier = Metadata[TSaveDocAsEbookOptions::Identifier].empty()
                                       ? "CRV-" + platform::NewGuidString()
                                       : host::Utf16ToUtf8(Metadata[TSaveDocAsEbookOptions::Identifier]);
    TXML& package = xml->NewElement("package");
    package.AddAttr("xmlns", "http://www.idpf.org/2007/opf")
        .AddAttr("version", "2.0")
        .AddAttr("unique-identifier", "BookId");
    TXML& metadata = package.AddChild("metadata");
    metadata.AddAttr("xmlns:dc", "http://purl.org/dc/elements/1.1/")
        .AddAttr("xmlns:opf", "http://www.idpf.org/2007/opf");
    metadata.AddChild("dc:title").Text = Metadata[TSaveDocAsEbookOptions::Title];
    const std::u16string author = Metadata[TSaveDocAsEbookOptions::Author].empty()
                                      ? u"Anonymous"
                                      : Metadata[TSaveDocAsEbookOptions::Author];
    metadata.AddChild("dc:creator")
        .AddAttrW("opf:file-as", AuthorFileAs(author))
        .AddAttr("opf:role", "aut")
        .Text = author;
    const std::pair<int, const char*> optional[] = {{TSaveDocAsEbookOptions::Subject, "dc:subject"},
                                                    {TSaveDocAsEbookOptions::Description, "dc:description"},
                                                    {TSaveDocAsEbookOptions::Publisher, "dc:publisher"},
                                                    {TSaveDocAsEbookOptions::Date, "dc:date"}};
    for (const auto& [field, name] : optional)
        if (!Metadata[field].empty())
            metadata.AddChild(name).Text = Metadata[field];
    metadata.AddChild("dc:identifier").AddAttr("id", "BookId").Text = host::Utf8ToUtf16(identifier);
    metadata.AddChild("dc:language").Text = host::Utf8ToUtf16(Language);
    if (!Metadata[TSaveDocAsEbookOptions::Coverage].empty())
        metadata.AddChild("dc:coverage").Text = Metadata[TSaveDocAsEbookOptions::Coverage];
    if (!Metadata[TSaveDocAsEbookOptions::Rights].empty())
        metadata.AddChild("dc:rights").Text = Metadata[TSaveDocAsEbookOptions::Rights];
    if (!Metadata[TSaveDocAsEbookOptions::Price].empty())
        metadata.AddChild("meta")
            .AddAttr("name", "price")
            .AddAttrW("content", Metadata[TSaveDocAsEbookOptions::Price]);
    TXML& manifest = package.AddChild("manifest");
    Manifest = &manifest;
    manifest.AddChild("item")
        .AddAttr("id", "ncx")
        .AddAttr("href", "toc.ncx")
        .AddAttr("media-type", "application/x-dtbncx+xml");
    manifest.AddChild("item")
        .AddAttr("id", "style")
        .AddAttr("href", "style.css")
        .AddAttr("media-type", "text/css");
    for (size_t e = 0; e + 1 < Entries.size(); ++e)
        if (!Entries[e].Merged)
            manifest.AddChild("item")
                .AddAttr("id", "id" + Entries[e].Name.substr(0, Entries[e].Name.find('.')))
                .AddAttr("href", Entries[e].Name)
                .AddAttr("media-type", "application/xhtml+xml");
    for (size_t f = 0; f < FontFiles.size(); ++f)
        manifest.AddChild("item")
            .AddAttr("id", "idfont" + std::to_string(f + 1))
            .AddAttr("href", "fonts/" + FontFiles[f])
            .AddAttr("media-type", "application/vnd.ms-opentype");

    for (size_t e = 0; e + 1 < Entries.size(); ++e) {
        if (Entries[e].Merged)
            continue;
        const int64_t bytes = WriteChapter(e);
        if (bytes < 0)
            return false;
        run.TotalBytes += bytes;
        run.LargestBytes = std::max(run.LargestBytes, bytes);
    }
    if (!SaveText(Folder + "Ops/style.css", StyleSheet()))
        return false;
    if (!CoverFile.empty()) {
        metadata.AddChild("meta").AddAttr("name", "cover").AddAttr("content", "cover");
        if (!SaveText(Folder + "Ops/cover.css",
                      "body{margin:0}\r\n.p0{text-indent:0;margin:0;text-align:center}"))
            return false;
        manifest.AddChild("item")
            .AddAttr("id", "coverstyle")
            .AddAttr("href", "cover.css")
            .AddAttr("media-type", "text/css");
    }
    TXML& spine = package.AddChild("spine");
    spine.AddAttr("toc", "ncx");
    for (size_t e = 0; e + 1 < Entries.size(); ++e)
        if (!Entries[e].Merged) {
            TXML& item = spine.AddChild("itemref");
            item.AddAttr("idref", "id" + Entries[e].Name.substr(0, Entries[e].Name.find('.')));
            if (Entries[e].PicturePage && Entries[e].Name == CoverFile)
                item.AddAttr("linear", "no");
        }
    if (!CoverFile.empty())
        package.AddChild("guide")
            .AddChild("reference")
            .AddAttr("type", "cover")
            .AddAttr("title", "Cover")
            .AddAttr("href", CoverFile);

    TXmlWriteOptions lines;
    lines.LineBreaks = true;
    if (!SaveText(Folder + "META-INF/container.xml",
                  "<?xml version=\"1.0\"?><container version=\"1.0\" "
                  "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
                  "full-path=\"Ops/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
                  "</container>"))
        return false;

    // The table of contents.
    TXML& ncx = xml->NewElement("ncx");
    ncx.AddAttr("xmlns", "http://www.daisy.org/z3986/2005/ncx/")
        .AddAttr("xml:lang", Language)
        .AddAttr("version", "2005-1");
    TXML& head = ncx.AddChild("head");
    TXML& depthMeta = head.AddChild("meta");
    head.AddChild("meta").AddAttr("name", "dtb:uid").AddAttr("content", identifier);
    depthMeta.AddAttr("name", "dtb:depth");
    head.AddChild("meta").AddAttr("name", "dtb:totalPageCount").AddAttr("content", "0");
    head.AddChild("meta").AddAttr("name", "dtb:maxPageNumber").AddAttr("content", "0");
    ncx.AddChild("docTitle").AddChild("text").Text = Metadata[TSaveDocAsEbookOptions::Title];
    TXML& map = ncx.AddChild("navMap");
    int32_t playOrder = 1, reached = 1;
    std::vector<std::pair<TXML*, int32_t>> parents{{&map, -1}};
    for (size_t e = 0; e + 1 < Entries.size(); ++e) {
        const TEbookEntry& entry = Entries[e];
        if (entry.Title.empty())
            continue;
        const int32_t depth = e >= FirstNotesEntry ? 0 : entry.Depth;
        while (parents.size() > 1 && parents.back().second >= depth)
            parents.pop_back();
        TXML& point = parents.back().first->AddChild("navPoint");
        point.AddAttr("id", "navpoint-" + std::to_string(playOrder))
            .AddAttr("playOrder", std::to_string(playOrder));
        point.AddChild("navLabel").AddChild("text").Text = entry.Title;
        point.AddChild("content").AddAttr("src", entry.Name);
        ++playOrder;
        parents.emplace_back(&point, depth);
        reached = std::max(reached, int32_t(parents.size()) - 1);
    }
    depthMeta.AddAttr("content", std::to_string(reached));
    const std::string ncxProlog =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
        "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">";
    if (!SaveText(Folder + "Ops/toc.ncx", TXmlDocument::Write(ncx, ncxProlog, 0, lines)) ||
        !SaveText(Folder + "Ops/content.opf",
                  TXmlDocument::Write(package, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0, lines)))
        return false;

    // The book replaces the target only once it is whole.
    host::TAtomicFileWriter file;
    if (!file.Begin(host::Utf16ToUtf8(target)).IsOk())
        return false;
    TFileZipSink sink(file);
    TZipFolderOptions zip;
    zip.Mimetype = "application/epub+zip";
    if (!ZipFolder(Folder, sink, zip)) {
        file.Abandon();
        return false;
    }
    return file.Commit().IsOk();
}

std::vector<TAvailableCover> CollectCoverCandidates(TDoc& doc)
{
    // The bookmark is read where it stands now: edits since the last refresh moved it.
    editing::RefreshFieldPositions(doc);
    std::vector<TAvailableCover> covers;
    const TField* bookmark = nullptr;
    for (const auto& field : doc.Fields().All())
        if (field->Kind == ObjectKind::Bookmark && field->Text == u"_ebook_cover")
            bookmark = field.get();
    auto candidate = [](const TShape& shape) {
        const TShapeProps& props = shape.Props();
        return int64_t(props.NaturalWidth) * props.HorizontalScale / 100 * 96 / 1440 > 199 &&
               int64_t(props.NaturalHeight) * props.VerticalScale / 100 * 96 / 1440 > 199;
    };
    for (int32_t p = 0; p <= doc.LastParagraphOfStory(TStory::Main) && covers.size() < 10; ++p) {
        const TPar& par = *doc.Paragraph(p);
        if (par.Format().InTable == 1)
            continue;
        int32_t offset = 0;
        for (const TContentItem& item : TContentCursor(par)) {
            if (covers.size() >= 10)
                break;
            if (item.IsText()) {
                offset += int32_t(item.CharCount());
                continue;
            }
            if (item.Kind == TContentKind::InlineShape)
                if (TShape* shape = TShape::FromHandle(item.Shape());
                    shape && shape->Owner() == &doc && !shape->IsHorizontalRule() && candidate(*shape))
                    covers.push_back(TAvailableCover{false, shape, p, offset, {}});
            if (item.TakesPosition())
                ++offset;
        }
    }
    if (bookmark) {
        const int32_t start = bookmark->Start.Paragraph;
        const bool empty = bookmark->Start.Paragraph == bookmark->End.Paragraph &&
                           bookmark->Start.Offset == bookmark->End.Offset;
        if (!empty) {
            bool found = false;
            for (TAvailableCover& cover : covers)
                if (cover.Paragraph == start && cover.Offset == bookmark->Start.Offset) {
                    cover.Chosen = true;
                    found = true;
                }
            if (!found && start >= 0 && start < doc.ParagraphCount()) {
                TPar& par = *doc.Paragraph(start);
                const host::TMemory& content = par.Content();
                const TContentItem item =
                    TContentCursor(content.Data(), par.StreamOffsetOf(bookmark->Start.Offset), content.Size())
                        .Peek();
                if (item.Kind == TContentKind::InlineShape)
                    if (TShape* shape = TShape::FromHandle(item.Shape()))
                        covers.push_back(TAvailableCover{true, shape, start, bookmark->Start.Offset, {}});
            }
        }
    } else if (!covers.empty() && covers.front().Paragraph <= 1) {
        covers.front().Chosen = true;
    }
    return covers;
}

bool ExportEbook(TDoc& doc, const std::u16string& target, const TSaveDocAsEbookOptions& metadata,
                 const TEbookOptions& options)
{
    // Nothing of the document changes: chapters are cut where they start, so there is
    // nothing to undo, whatever path the export takes.
    try {
        TEpubRun run;
        if (!options.Limit300) {
            TEpubWriter writer(doc, metadata, options);
            return writer.Write(target, INT32_MAX, run);
        }
        int64_t limit = 245000;
        {
            TEpubWriter writer(doc, metadata, options);
            if (!writer.Write(target, limit, run))
                return false;
        }
        if (run.TotalBytes <= 250000 && run.OptionalCuts > 1) {
            TEpubWriter writer(doc, metadata, options);
            return writer.Write(target, INT32_MAX, run);
        }
        for (int attempt = 0; attempt < 20 && run.LargestBytes > 250000; ++attempt) {
            const int64_t largest = run.LargestBytes;
            limit = std::max<int64_t>(1, (limit * 249000 + largest / 2) / largest);
            TEpubWriter writer(doc, metadata, options);
            if (!writer.Write(target, limit, run))
                return false;
            if (run.LargestBytes == largest)
                break;
        }
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    } catch (const fs::filesystem_error&) {
    }
    return false;
}

} // namespace packages
