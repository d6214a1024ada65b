// The 300-page French document through the OpenDocument reader, the web-page save,
// the e-book export and the clipboard HTML reader.
//
// What to read in the output:
//  - BM_LoadOdtFromFile: an OpenDocument text the bench writes from the generated
//    document's paragraphs (headings as text:h, bold and italic spans, a page break
//    before each chapter), loaded from its file. bytes_per_second is the speed over
//    the XML of the package (xml_bytes); the aim is 40 MB/s or more.
//  - BM_ParseContentXml/streamed: the XML parser alone over that package's "content.xml", read
//    as the OpenDocument reader reads it (each element of the body handed over and freed as soon
//    as it is complete); /whole keeps the whole tree. The aim is 150 MB/s or more.
//  - BM_SaveWebPage: the document saved as a web page. bytes_per_second is over the
//    page written (html_bytes); the aim is 40 MB/s or more, the pagination the save
//    runs first apart (BM_PaginateOnly measures it alone).
//  - BM_ExportEpub: the document exported as an EPUB book with the 300 KB limit on;
//    the aim is under 1.5 s.
//  - BM_PasteClipboardHtml: 1 MB of clipboard HTML (the start of the document's own
//    web page, with the clipboard's header) read into a new document, as a paste
//    reads it; the aim is under 150 ms.
// Each reports peak_memory: how far the resident memory rises during one run.

#include "bench/files/BenchFiles.h"

#include "packages/epub/EpubExport.h"
#include "packages/html/HtmlWriter.h"
#include "packages/html/WebPage.h"
#include "packages/xml/Xml.h"
#include "packages/zip/ZipWriter.h"

#include "files/Loader.h"

#include "host/base/Utf.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/DocTypes.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TPar.h"
#include "model/TParFormat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string XmlText(const std::u16string& text)
{
    std::string out;
    for (const char c : host::Utf16ToUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                out.push_back(c);
        }
    }
    return out;
}

/// The content of an OpenDocument text with the document's paragraphs: styles 1 and 2
/// as headings, every fifth sentence of a paragraph in a bold or an italic span.
std::string OdtContent(model::TDoc& doc)
{
    std::string body;
    int32_t headings = 0;
    for (int32_t p = 0; p < doc.StoryParagraphCount(model::TStory::Main); ++p) {
        model::TDocRange range;
        model::MakeRangeInParagraph(p, 0, doc.ParagraphLength(p) - 1, range);
        const std::u16string text = doc.GetRangeText(range, 1);
        const int16_t style = doc.Paragraph(p)->Format().Style;
        if (style == 1 || style == 2) {
            // Every chapter but the first starts a page.
            const char* name = style == 2 ? "Heading" : headings++ > 0 ? "Chapter" : "Heading_20_1";
            body += std::string("<text:h text:style-name=\"") + name + "\" text:outline-level=\"" +
                    std::to_string(style) + "\">" + XmlText(text) + "</text:h>\n";
            continue;
        }
        body += "<text:p text:style-name=\"Body\">";
        size_t at = 0;
        for (int sentence = 0; at < text.size(); ++sentence) {
            size_t end = text.find(u". ", at);
            end = end == std::u16string::npos ? text.size() : end + 2;
            const std::string part = XmlText(text.substr(at, end - at));
            if (sentence % 5 == 3)
                body += std::string("<text:span text:style-name=\"") + (sentence % 10 == 3 ? "B" : "I") +
                        "\">" + part + "</text:span>";
            else
                body += part;
            at = end;
        }
        body += "</text:p>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
           "<office:automatic-styles>"
           "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties "
           "fo:font-weight=\"bold\"/>"
           "</style:style>"
           "<style:style style:name=\"I\" style:family=\"text\"><style:text-properties "
           "fo:font-style=\"italic\"/>"
           "</style:style>"
           "<style:style style:name=\"Chapter\" style:family=\"paragraph\" "
           "style:parent-style-name=\"Heading_20_1\">"
           "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
           "</office:automatic-styles><office:body><office:text>\n" +
           body + "</office:text></office:body></office:document-content>\n";
}

std::string OdtStyles()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
           "<office:styles>"
           "<style:style style:name=\"Body\" style:family=\"paragraph\"><style:paragraph-properties "
           "fo:text-align=\"justify\" fo:margin-bottom=\"0.2cm\"/><style:text-properties "
           "fo:font-size=\"11pt\"/>"
           "</style:style>"
           "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" "
           "style:family=\"paragraph\">"
           "<style:text-properties fo:font-size=\"18pt\" fo:font-weight=\"bold\"/></style:style>"
           "<style:style style:name=\"Heading\" style:family=\"paragraph\">"
           "<style:text-properties fo:font-size=\"14pt\" fo:font-weight=\"bold\"/></style:style>"
           "</office:styles></office:document-styles>\n";
}

struct TBenchPackages {
    model::TDoc* Doc = nullptr;
    std::string OdtPath;
    std::string OdtContentXml;
    size_t OdtXmlBytes = 0;
    std::string PagePath;
    std::string EpubPath;
    std::string Clipboard;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TBenchPackages& Bench()
{
    static TBenchPackages* bench = [] {
        auto* b = new TBenchPackages;
        b->Doc = files::LoadGeneratedFrenchDocument();
        b->OdtPath = files::BenchTempPath("odt-bench", ".odt");
        b->PagePath = files::BenchTempPath("web-bench", ".htm");
        b->EpubPath = files::BenchTempPath("epub-bench", ".epub");
        std::atexit([] {
            std::error_code error;
            for (const std::string& path : {Bench().OdtPath, Bench().PagePath, Bench().EpubPath})
                std::filesystem::remove(path, error);
        });
        const std::string content = OdtContent(*b->Doc), styles = OdtStyles();
        const std::string manifest =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
            "<manifest:file-entry manifest:full-path=\"/\" "
            "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
            "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
            "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
            "</manifest:manifest>\n";
        b->OdtXmlBytes = content.size() + styles.size() + manifest.size();
        b->OdtContentXml = content;
        packages::TMemoryZipSink sink;
        packages::TZipFile zip(sink);
        const std::pair<const char*, const std::string*> parts[] = {
            {"content.xml", &content}, {"styles.xml", &styles}, {"META-INF/manifest.xml", &manifest}};
        const std::string mimetype = "application/vnd.oasis.opendocument.text";
        zip.BeginEntry("mimetype", packages::TZipMethod::Stored, {});
        zip.WriteEntryData(mimetype.data(), mimetype.size());
        zip.FinishEntry();
        for (const auto& [name, bytes] : parts) {
            zip.BeginEntry(name, packages::TZipMethod::Deflated, {});
            zip.WriteEntryData(bytes->data(), bytes->size());
            zip.FinishEntry();
        }
        if (!zip.Close())
            std::abort();
        std::ofstream(b->OdtPath, std::ios::binary)
            .write(sink.Bytes.data(), std::streamsize(sink.Bytes.size()));

        // The clipboard's HTML: the start of the document's page, cut after a paragraph near 1 MB.
        if (!packages::SaveWebPage(*b->Doc, host::Utf8ToUtf16(b->PagePath), packages::TSaveAsWebOptions{}))
            std::abort();
        std::string page = ReadFile(b->PagePath);
        const size_t cut = page.rfind("</p>", size_t(1) << 20);
        if (cut != std::string::npos && page.size() > (size_t(1) << 20))
            page = page.substr(0, cut + 4) + "\r\n<!--EndFragment-->\r\n</body>\r\n</html>\r\n";
        b->Clipboard = packages::ClipboardHtmlWithHeader(page);
        return b;
    }();
    return *bench;
}

bool PasteHtml(const std::string& block)
{
    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    model::InitMemoryOpeningOptions(options, block.data(), block.size());
    options.Format = model::DocFormat::Html;
    const bool loaded = files::LoadDocument(*doc, options).IsOk();
    model::DestroyDocument(doc);
    return loaded;
}

packages::TSaveDocAsEbookOptions BookMetadata()
{
    packages::TSaveDocAsEbookOptions metadata;
    metadata[packages::TSaveDocAsEbookOptions::Title] = u"Roman";
    metadata[packages::TSaveDocAsEbookOptions::Author] = u"Victor Hugo";
    return metadata;
}

} // namespace

static void BM_LoadOdtFromFile(benchmark::State& state)
{
    TBenchPackages& b = Bench();
    for (auto _ : state) {
        if (!files::LoadIntoNewDocument(b.OdtPath))
            state.SkipWithError("the package did not load");
    }
    state.counters["xml_bytes"] = double(b.OdtXmlBytes);
    state.counters["peak_memory"] =
        double(files::PeakGrowthOf([&] { files::LoadIntoNewDocument(b.OdtPath); }));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.OdtXmlBytes));
}
BENCHMARK(BM_LoadOdtFromFile)->Unit(benchmark::kMillisecond);

// The parser alone on "content.xml": range(0) is 1 when each element of the body is handed over
// and freed as the reader has it, 0 when the whole tree is kept.
static void BM_ParseContentXml(benchmark::State& state)
{
    TBenchPackages& b = Bench();
    const bool streamed = state.range(0) != 0;
    size_t elements = 0;
    packages::TXmlParseOptions options;
    options.MixedContent = true;
    options.OdfMode = true;
    options.DeepTextNames = {"text:p", "text:h", "text:span", "text:a"};
    options.DeepBreakNames = {"text:p", "text:h"};
    if (streamed) {
        options.StreamDepth = 3;
        options.OnElement = [&](const packages::TXML& parent, const packages::TXML& element, size_t) {
            if (parent.Name() != "office:text")
                return false;
            elements += element.ChildCount();
            return true;
        };
    }
    for (auto _ : state) {
        packages::TXmlDocument document;
        const packages::TXML& root = document.Parse(b.OdtContentXml, options);
        benchmark::DoNotOptimize(root.ChildCount());
        elements += document.ElementCount();
    }
    benchmark::DoNotOptimize(elements);
    state.counters["xml_bytes"] = double(b.OdtContentXml.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.OdtContentXml.size()));
}
BENCHMARK(BM_ParseContentXml)->ArgName("streamed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

static void BM_PaginateOnly(benchmark::State& state)
{
    TBenchPackages& b = Bench();
    for (auto _ : state) {
        layout::DiscardLayout(*b.Doc);
        layout::PaginateAll(*b.Doc);
    }
}
BENCHMARK(BM_PaginateOnly)->Unit(benchmark::kMillisecond);

static void BM_SaveWebPage(benchmark::State& state)
{
    TBenchPackages& b = Bench();
    const std::u16string path = host::Utf8ToUtf16(b.PagePath);
    for (auto _ : state) {
        if (!packages::SaveWebPage(*b.Doc, path, packages::TSaveAsWebOptions{}))
            state.SkipWithError("the page was not written");
    }
    const double bytes = double(std::filesystem::file_size(b.PagePath));
    state.counters["html_bytes"] = bytes;
    state.counters["peak_memory"] = double(files::PeakGrowthOf(
        [&] { (void)packages::SaveWebPage(*b.Doc, path, packages::TSaveAsWebOptions{}); }));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_SaveWebPage)->Unit(benchmark::kMillisecond);

static void BM_ExportEpub(benchmark::State& state)
{
    TBenchPackages& b = Bench();
    const std::u16string path = host::Utf8ToUtf16(b.EpubPath);
    const packages::TSaveDocAsEbookOptions metadata = BookMetadata();
    packages::TEbookOptions options;
    options.Limit300 = true;
    for (auto _ : state) {
        if (!packages::ExportEbook(*b.Doc, path, metadata, options))
            state.SkipWithError("the book was not written");
    }
    state.counters["epub_bytes"] = double(std::filesystem::file_size(b.EpubPath));
    state.counters["peak_memory"] =
        double(files::PeakGrowthOf([&] { packages::ExportEbook(*b.Doc, path, metadata, options); }));
}
BENCHMARK(BM_ExportEpub)->Unit(benchmark::kMillisecond);

static void BM_PasteClipboardHtml(benchmark::State& state)
{
    TBenchPackages& b = Bench();
    for (auto _ : state) {
        if (!PasteHtml(b.Clipboard))
            state.SkipWithError("the HTML did not paste");
    }
    state.counters["html_bytes"] = double(b.Clipboard.size());
    state.counters["peak_memory"] = double(files::PeakGrowthOf([&] { PasteHtml(b.Clipboard); }));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.Clipboard.size()));
}
BENCHMARK(BM_PasteClipboardHtml)->Unit(benchmark::kMillisecond);
