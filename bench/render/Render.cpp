// render: opens a document file as the program does and reports what it took.
//
//   render FILE [--pages N] [--png DIR] [--pdf FILE] [--text] [--save FILE]
//
// Loads FILE into a document, lays it out into pages (all of them, or the first
// N with --pages; a layout that stops short of the end says so) and prints the page count, the times of
// loading, layout and rendering, the processor time the process took before loading (set-up: dynamic linking,
// Qt, fontconfig and the fonts) and in all, and the peak memory on standard error; --text writes the
// document's plain text on standard output, one paragraph a line, story after story; --png paints the pages
// (the first N with --pages) as for printing at 96 dots per inch into DIR/page-001.png, ...; --pdf prints
// every page into a PDF file at layout's own resolution (16 times the screen's), the document laid out once,
// at that resolution, by the print job (the layout time is then that job's); --save writes the loaded
// document as a copy into a file in the format its extension names (.docx, .odt, .doc, .rtf ...),
// so that the same text can be timed on every road. A file the program refuses exits with 1
// after the loader's message; a layout that breaks what the box tree promises exits with 3 after the
// checker's findings; pages that cannot be painted or written exit with 4.

#include "files/Loader.h"
#include "files/Save.h"

#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/LayoutCheck.h"
#include "layout/Pagination.h"
#include "layout/PrintPages.h"
#include "graphics/Bitmap.h"
#include "graphics/PngImage.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "app/Startup.h"

#include "host/base/TMemory.h"
#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/FileExtensions.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace {

struct TArguments {
    std::string File;
    long Pages = 0;
    std::string PngFolder;
    std::string PdfFile;
    std::string SaveFile;
    bool Text = false;
};

int Usage()
{
    std::fprintf(stderr, "usage: render FILE [--pages N] [--png DIR] [--pdf FILE] [--text] [--save FILE]\n");
    return 2;
}

bool ParseArguments(int argc, char** argv, TArguments& out)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--text") {
            out.Text = true;
        } else if (arg == "--pages" && hasValue) {
            out.Pages = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--png" && hasValue) {
            out.PngFolder = argv[++i];
        } else if (arg == "--pdf" && hasValue) {
            out.PdfFile = argv[++i];
        } else if (arg == "--save" && hasValue) {
            out.SaveFile = argv[++i];
        } else if (!arg.starts_with("--") && out.File.empty()) {
            out.File = arg;
        } else {
            return false;
        }
    }
    return !out.File.empty();
}

/// A paragraph as one line of text: tabs stay, breaks become spaces, other
/// special positions go.
std::string ParagraphLine(const model::TPar& par)
{
    std::u16string text;
    {
        model::TParText plain(par);
        text.assign(plain.Data(), size_t(par.Length()));
    }
    std::u16string line;
    for (char16_t c : text) {
        if (c == u'\t' || c >= 32)
            line.push_back(c);
        else if (c == model::SpecialChar::LineBreak || c == model::SpecialChar::NoBreakSpace)
            line.push_back(u' ');
        else if (c == model::SpecialChar::NoBreakHyphen)
            line.push_back(u'-');
    }
    return host::Utf16ToUtf8(line);
}

void PrintText(const model::TDoc& doc)
{
    static constexpr const char* Names[] = {"", "notes de bas de page", "notes de fin",
                                            "en-têtes et pieds de page"};
    for (int s = 0; s < model::StoryCount; ++s) {
        const auto story = model::TStory(s);
        const int32_t count = doc.StoryParagraphCount(story);
        if (count == 0)
            continue;
        if (s > 0)
            std::printf("\n--- %s\n", Names[s]);
        const int32_t first = doc.FirstParagraphOfStory(story);
        for (int32_t i = 0; i < count; ++i)
            std::printf("%s\n", ParagraphLine(*doc.Paragraph(first + i)).c_str());
    }
}

// Paints the pages into the PNG files that were asked for.
host::TStatus RenderPngPages(model::TDoc& doc, const TArguments& arguments)
{
    std::error_code error;
    std::filesystem::create_directories(arguments.PngFolder, error);
    if (error)
        return host::TError{"cannot make " + arguments.PngFolder + ": " + error.message()};
    const int32_t limit = int32_t(std::min<long>(std::max<long>(arguments.Pages, 0), INT32_MAX));
    return layout::PaintPagesToBitmaps(
        doc, 96, limit, [&](int32_t index, graphics::TBitmap& page) -> host::TStatus {
            graphics::TPNGImage png;
            png.Assign(&page);
            char name[32];
            std::snprintf(name, sizeof(name), "page-%03d.png", index + 1);
            const std::filesystem::path path = std::filesystem::path(arguments.PngFolder) / name;
            if (host::TStatus status = png.SaveToFile(host::Utf8ToUtf16(path.string())); !status)
                return host::TError{"cannot write " + path.string() + ": " + status.Error().Message};
            return host::TStatus::Ok();
        });
}

// Writes the document as a copy, in the format the file name's extension names.
host::TStatus SaveCopy(model::TDoc& doc, const std::string& fileName)
{
    const std::optional<model::DocFormat> format = model::FormatOfFileName(host::Utf8ToUtf16(fileName));
    if (!format || !model::IsSaveableFormat(*format))
        return host::TError{"no format to write " + fileName + " in"};
    files::TDocSavingOptions options;
    files::InitFileSavingOptions(doc, options);
    host::TMemory memory;
    options.Format = *format;
    options.Target = files::TSaveTarget::Memory;
    options.Memory = &memory;
    options.Flags = files::SavingFlag::Copy;
    if (host::TStatus saved = files::SaveDocument(doc, options); !saved)
        return saved;
    std::FILE* out = std::fopen(fileName.c_str(), "wb");
    if (!out)
        return host::TError{"cannot write " + fileName};
    const bool written = std::fwrite(memory.Data(), 1, memory.Size(), out) == memory.Size();
    if (std::fclose(out) != 0 || !written)
        return host::TError{"cannot write " + fileName};
    return host::TStatus::Ok();
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

/// The processor time (user and system) the process has taken since it started, in milliseconds.
double ProcessorMilliseconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    TArguments arguments;
    if (!ParseArguments(argc, argv, arguments))
        return Usage();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    graphics::InitEnvironment({});
    graphics::InitGraphics();
    layout::TFontManager fonts;
    app::InstallServices();
    const double setUpProcessor = ProcessorMilliseconds();

    model::TDoc* doc = model::CreateDocWithoutWindow();
    model::TDocOpeningOptions options;
    options.FileName = host::Utf8ToUtf16(arguments.File);
    // Read-only: the file is not locked as an edited one is, so that other
    // readers of it (and other runs) are not refused.
    options.Flags |= model::OpeningFlag::ReadOnly;
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = files::LoadDocument(*doc, options).IsOk();
    const auto loadedAt = std::chrono::steady_clock::now();
    if (!loaded) {
        model::DestroyDocument(doc);
        return 1;
    }
    // A PDF is laid out once, at its resolution, by the print job that prints it.
    const int32_t pageLimit = arguments.Pages > 0 ? int32_t(std::min<long>(arguments.Pages, INT32_MAX)) : 0;
    std::unique_ptr<layout::TPrintJob> job;
    if (!arguments.PdfFile.empty()) {
        job = std::make_unique<layout::TPrintJob>(*doc, layout::PdfDotsPerInch());
        job->Paginate(pageLimit);
    } else if (pageLimit > 0) {
        layout::Paginate(*doc, 0, pageLimit - 1);
    } else {
        layout::PaginateAll(*doc);
    }
    const auto laidOutAt = std::chrono::steady_clock::now();
    const int32_t pages = layout::DocLayout(*doc).PageCount();
    const std::vector<std::string> problems = layout::CheckLayout(*doc);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "render: layout: %s\n", problem.c_str());
    if (const int32_t stopped = layout::DocLayout(*doc).StoppedWithPages; stopped >= 0)
        std::fprintf(stderr, "render: layout: stopped after %d pages, the text making no progress\n",
                     stopped);
    if (arguments.Text)
        PrintText(*doc);
    const bool rendering = !arguments.PngFolder.empty() || !arguments.PdfFile.empty();
    host::TStatus rendered = host::TStatus::Ok();
    if (job) {
        rendered = job->PrintToPdf(arguments.PdfFile);
        job.reset();
    }
    if (rendered && !arguments.PngFolder.empty())
        rendered = RenderPngPages(*doc, arguments);
    const auto renderedAt = std::chrono::steady_clock::now();
    if (rendered && !arguments.SaveFile.empty())
        rendered = SaveCopy(*doc, arguments.SaveFile);
    if (!rendered)
        std::fprintf(stderr, "render: %s\n", rendered.Error().Message.c_str());
    char renderTime[32] = "-";
    if (rendering)
        std::snprintf(renderTime, sizeof(renderTime), "%.1f ms", Milliseconds(renderedAt - laidOutAt));

    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr,
                 "format: %d\nparagraphs: %d\npages: %d\nload: %.1f ms\nlayout: %.1f ms\nrender: %s\n"
                 "peak memory: %ld KiB\nprocessor time: %.1f ms, %.1f ms of it before loading\n",
                 int(options.Format), doc->ParagraphCount(), pages, Milliseconds(loadedAt - start),
                 Milliseconds(laidOutAt - loadedAt), renderTime, long(usage.ru_maxrss),
                 ProcessorMilliseconds(), setUpProcessor);
    model::DestroyDocument(doc);
    if (!problems.empty())
        return 3;
    return rendered ? 0 : 4;
}
