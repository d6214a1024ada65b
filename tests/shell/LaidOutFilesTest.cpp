// Documents read from RTF as other programs write them, laid out into pages and printed with
// every service the program installs: page counts, what each page shows, and nothing lost.

#include "app/Startup.h"

#include "host/base/Utf.h"
#include "host/gdi/DrawLog.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/LayoutCheck.h"
#include "layout/Pagination.h"
#include "layout/PrintPages.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace model;

using TOwnedDoc = std::unique_ptr<TDoc, void (*)(TDoc*)>;

class TLaidOutFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        graphics::InitEnvironment({});
        graphics::InitGraphics();
    }

    TLaidOutFilesTest()
    {
        app::InstallServices();
        Fonts = std::make_unique<layout::TFontManager>();
        Folder = std::filesystem::temp_directory_path() / ("laid-out-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
    }
    ~TLaidOutFilesTest() override { std::filesystem::remove_all(Folder); }

    /// The document read from the bytes, laid out to its end and found sound by the layout checker.
    TOwnedDoc LaidOut(const std::string& rtf)
    {
        TOwnedDoc doc(CreateDocWithoutWindow(), &DestroyDocument);
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        EXPECT_TRUE(model::Services().Files().LoadDocument(*doc, options));
        layout::PaginateAll(*doc);
        for (const std::string& problem : layout::CheckLayout(*doc))
            ADD_FAILURE() << "layout: " << problem;
        return doc;
    }

    static int32_t Pages(TDoc& doc) { return layout::DocLayout(doc).PageCount(); }

    /// Every page printed into a PDF file: the drawing of each page.
    std::vector<host::TDrawLog> Printed(TDoc& doc)
    {
        std::vector<host::TDrawLog> logs;
        const host::TStatus status = layout::PrintToPdf(doc, (Folder / "out.pdf").string(), 600, &logs);
        EXPECT_TRUE(status.IsOk()) << status.Error().Message;
        return logs;
    }

    /// The text of a page's glyph runs, one run a line.
    static std::string PageText(const host::TDrawLog& log) { return host::Utf16ToUtf8(log.Text()); }
    /// The text of the runs on the page's lowest baseline: the footer's last line.
    static std::string LowestLine(const host::TDrawLog& log)
    {
        double lowest = -1;
        for (const host::TDrawRecord* run : log.GlyphRuns())
            lowest = std::max(lowest, run->Baseline);
        std::u16string text;
        for (const host::TDrawRecord* run : log.GlyphRuns())
            if (run->Baseline == lowest)
                text += run->Text;
        return host::Utf16ToUtf8(text);
    }

    std::unique_ptr<layout::TFontManager> Fonts;
    std::filesystem::path Folder;
};

/// `count` pages of one line each, separated by page breaks, after the given header and footer
/// groups and section words.
std::string PagedDocument(int count, const std::string& sectionWords, const std::string& headersFooters)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}" + sectionWords +
                      headersFooters + "\\pard\\plain ";
    for (int page = 1; page <= count; ++page)
        rtf +=
            (page > 1 ? "\\page " : "") + std::string("Texte de la page ") + std::to_string(page) + ".\\par ";
    return rtf + "}";
}

const std::string PageField = "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";

/// What a command writes on its standard output; empty when it cannot run.
std::string RunTool(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

/// A row of two bordered cells of `words` words, kept together, its paragraphs kept with the next
/// row when `keepWithNext`.
std::string KeptRow(int words, bool keepWithNext)
{
    std::string rtf = "\\trowd\\trgaph108\\trkeep";
    for (int cell = 1; cell <= 2; ++cell)
        rtf += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx" + std::to_string(3000 * cell);
    for (int cell = 0; cell < 2; ++cell) {
        rtf += std::string("\\pard\\plain\\intbl") + (keepWithNext ? "\\keepn " : " ");
        for (int w = 0; w < words; ++w)
            rtf += "mot" + std::to_string(w) + " ";
        rtf += "\\cell ";
    }
    return rtf + "\\row\n";
}

} // namespace

// A page number that grows a digit ("9" to "10") lengthens its footer while the pages are built:
// each page shows its own number, whole.
TEST_F(TLaidOutFilesTest, FooterPageNumbersGrowingADigitShowOnEveryPage)
{
    struct TCase {
        const char* Name;
        std::string Section;
        std::string HeadersFooters;
        std::string FirstPageFooter; // what the footer of page 1 shows
    };
    const TCase cases[] = {
        {"one footer", "", "{\\footer\\pard\\qc " + PageField + "\\par}", "1"},
        {"a header and a footer", "",
         "{\\header\\pard Titre " + PageField + "\\par}{\\footer\\pard\\qc " + PageField + "\\par}", "1"},
        {"a different first page", "\\titlepg",
         "{\\footerf\\pard\\qc Premi\\'e8re\\par}{\\footer\\pard\\qc - " + PageField + " -\\par}",
         "Première"},
        {"odd and even pages", "\\facingp",
         "{\\footerl\\pard\\ql " + PageField + "\\par}{\\footerr\\pard\\qr " + PageField + "\\par}", "1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwnedDoc doc = LaidOut(PagedDocument(12, c.Section, c.HeadersFooters));
        ASSERT_EQ(Pages(*doc), 12);
        const std::vector<host::TDrawLog> logs = Printed(*doc);
        ASSERT_EQ(logs.size(), 12u);
        EXPECT_NE(LowestLine(logs[0]).find(c.FirstPageFooter), std::string::npos) << PageText(logs[0]);
        for (int page = 2; page <= 12; ++page) {
            const host::TDrawLog& log = logs[size_t(page - 1)];
            const std::string number = std::to_string(page);
            EXPECT_NE(PageText(log).find("Texte de la page " + number + "."), std::string::npos)
                << PageText(log);
            const std::string footer = LowestLine(log);
            EXPECT_NE(footer.find(number), std::string::npos)
                << "page " << page << " shows its number: " << footer;
            EXPECT_EQ(footer.find("Texte"), std::string::npos) << footer;
        }
    }
}

// A long table whose heading rows keep with the tall row after them, every row kept together: a
// pair that does not fit the rest of a page moves on whole, and every page shows its rows.
TEST_F(TLaidOutFilesTest, KeptRowsOfALongTableAreAllShown)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\paperw11906\\paperh16838"
                      "\\margl1134\\margr1134\\margt1134\\margb1134\n";
    for (int pair = 0; pair < 12; ++pair)
        rtf += KeptRow(2, true) + KeptRow(120, false);
    rtf += "\\pard\\plain Fin du document.\\par}";
    TOwnedDoc doc = LaidOut(rtf);
    // LibreOffice lays the same file out on 12 pages: one pair each.
    EXPECT_EQ(Pages(*doc), 12);
    const std::vector<host::TDrawLog> logs = Printed(*doc);
    ASSERT_FALSE(logs.empty());
    for (size_t page = 0; page < logs.size(); ++page)
        EXPECT_NE(PageText(logs[page]).find("mot119"), std::string::npos) << "page " << page + 1;
    EXPECT_NE(PageText(logs.back()).find("Fin du document."), std::string::npos);
}

// Chapters of one page, each a section that ends "\par \sect" and begins with a page break before
// its heading: one page each, as LibreOffice lays them out (with the blank pages odd breaks make);
// a section break that ends the text, with no words of the section it would open, opens no page.
TEST_F(TLaidOutFilesTest, SectionBreaksAndPageBreaksBeforeMakeOnePageEach)
{
    struct TCase {
        const char* Name;
        std::string Break;  // the words opening each new section; none: a bare \sect
        std::string Ending; // what follows the last chapter
        int32_t Pages;
    };
    const TCase cases[] = {
        {"new page", "\\sbkpage", "\\pard\\plain Fin.\\par", 6},
        {"continuous", "\\sbknone", "\\pard\\plain Fin.\\par", 5},
        {"odd pages", "\\sbkodd", "\\pard\\plain Fin.\\par", 11},
        {"a trailing break", "", "", 5},
        // With section words after it, the last break opens a section of its own.
        {"a trailing break with its section's words", "\\sbkpage", "", 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n";
        for (int chapter = 1; chapter <= 5; ++chapter)
            rtf += "\\pard\\plain\\pagebb Chapitre " + std::to_string(chapter) +
                   "\\par\n\\pard\\plain Du texte.\\par \\sect" +
                   (c.Break.empty() ? "" : "\\sectd" + c.Break) + "\n";
        TOwnedDoc doc = LaidOut(rtf + c.Ending + "}");
        EXPECT_EQ(Pages(*doc), c.Pages);
    }
}

// A list number followed by a tab that reaches a right-aligned stop with a dot leader: the text
// after the number ends at the stop, the dots fill the space between, and the number stays at the
// left edge; with a hanging indent the tab stops at the indent.
TEST_F(TLaidOutFilesTest, ANumbersTabToARightStopAlignsTheTextAfterIt)
{
    const std::string lists = "{\\*\\listtable{\\list\\listtemplateid1{"
                              "\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1"
                              "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
                              "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}";
    struct TCase {
        const char* Name;
        std::string Indents;
        bool AtTheStop; // the text ends at the stop (else it starts at the indent)
    };
    const TCase cases[] = {
        {"no hanging indent", "\\li0\\fi0", true},
        {"a hanging indent", "\\li720\\fi-360", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwnedDoc doc = LaidOut("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\margl1440" + lists +
                                "\\pard\\plain\\ls1" + c.Indents + "\\tldot\\tqr\\tx9000 Paragraphes\\par}");
        const std::vector<host::TDrawLog> logs = Printed(*doc);
        ASSERT_EQ(logs.size(), 1u);
        const host::TDrawRecord* number = nullptr;
        const host::TDrawRecord* text = nullptr;
        const host::TDrawRecord* dots = nullptr;
        for (const host::TDrawRecord* run : logs[0].GlyphRuns()) {
            if (run->Text == u"1.")
                number = run;
            else if (run->Text == u"Paragraphes")
                text = run;
            else if (run->Text.find(u"....") != std::u16string::npos)
                dots = run;
        }
        ASSERT_TRUE(number && text) << PageText(logs[0]);
        EXPECT_EQ(number->Baseline, text->Baseline) << "the word stays on the number's line, whole";
        const double twips = 1440.0 / 600; // twips per device pixel
        const double margin = 1440;
        const double numberLeft = number->X.front() * twips - margin;
        EXPECT_NEAR(numberLeft, c.AtTheStop ? 0 : 360, 30);
        const double textLeft = text->X.front() * twips - margin;
        if (c.AtTheStop) {
            ASSERT_TRUE(dots) << PageText(logs[0]);
            EXPECT_GT(textLeft, 7000) << "the word ends at the stop, 9000 twips in";
            EXPECT_LT(textLeft, 8500);
        } else {
            EXPECT_NEAR(textLeft, 720, 30);
        }
    }
}

// A picture that lies over the text (wrap kind 3), written in a header's SHAPE field as other
// programs write their floating pictures, floats: the body starts where it would without it.
TEST_F(TLaidOutFilesTest, APictureOverTheTextInAHeaderLeavesTheBodyWhereItIs)
{
    const std::string picture =
        "{\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright3000"
        "\\shpbottom3000\\shpwr3\\shpbxignore\\shpbyignore{\\sp{\\sn shapeType}{\\sv 75}}"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw1\\pich1\\picwgoal3000\\pichgoal3000 "
        "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c636868f80f"
        "000383020000a5fb890000000049454e44ae426082}}}}}}}";
    std::string body;
    for (int paragraph = 0; paragraph < 60; ++paragraph)
        body += "\\pard\\plain Un paragraphe de texte assez long pour tenir sur deux lignes de la page, avec "
                "des mots et encore des mots pour la remplir.\\par\n";
    double firstBaseline[2] = {0, 0};
    int32_t pages[2] = {0, 0};
    for (int withPicture = 0; withPicture < 2; ++withPicture) {
        TOwnedDoc doc =
            LaidOut("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}{\\header\\pard\\plain " +
                    (withPicture ? picture : std::string()) + "En-t\\'eate\\par}" + body + "}");
        pages[withPicture] = Pages(*doc);
        const std::vector<host::TDrawLog> logs = Printed(*doc);
        ASSERT_FALSE(logs.empty());
        for (const host::TDrawRecord* run : logs[0].GlyphRuns())
            if (run->Text.starts_with(u"Un paragraphe")) {
                firstBaseline[withPicture] = run->Baseline;
                break;
            }
    }
    EXPECT_EQ(pages[1], pages[0]);
    EXPECT_GT(firstBaseline[0], 0);
    EXPECT_EQ(firstBaseline[1], firstBaseline[0]);
}

namespace {

/// RTF text with every character past ASCII written as \\uN?.
std::string RtfEscaped(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? std::string(1, char(c)) : "\\u" + std::to_string(int16_t(c)) + "?";
    return out;
}

/// The line as ICU shows it: the bidirectional algorithm at the level of the first strong
/// character, right-to-left runs reversed and their brackets mirrored.
std::u16string IcuVisualOrder(std::u16string_view line)
{
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(line.data()), int32_t(line.size()), UBIDI_DEFAULT_LTR,
                  nullptr, &status);
    std::u16string out(line.size(), u' ');
    const int32_t length = ubidi_writeReordered(bidi, reinterpret_cast<UChar*>(out.data()),
                                                int32_t(out.size()), UBIDI_DO_MIRRORING, &status);
    ubidi_close(bidi);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    out.resize(size_t(std::max(0, length)));
    return out;
}

} // namespace

// Hebrew and Arabic among digits and Latin words: each line's glyph runs, read from left to right,
// give ICU's visual order of the line; the model keeps the logical order.
TEST_F(TLaidOutFilesTest, RightToLeftTextIsPaintedInItsVisualOrder)
{
    const std::u16string lines[] = {
        u"Le mot \u05E9\u05DC\u05D5\u05DD veut dire paix (en h\u00E9breu).",
        u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 123 abc (\u05DE\u05D9\u05DC\u05D4) "
        u"\u05E1\u05D5\u05E3.",
        u"\u0645\u0631\u062D\u0628\u0627 2024 \u0646\u0635 [\u0642\u0648\u0633] \u0639\u0631\u0628\u064A.",
        u"Texte avec \u0639\u0631\u0628\u064A et \u05E2\u05D1\u05E8\u05D9\u05EA 42 fois, \u05D0 1-2 \u05D1.",
    };
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}";
    for (const std::u16string& line : lines)
        rtf += "\\pard\\plain\\fs24 " + RtfEscaped(line) + "\\par\n";
    TOwnedDoc doc = LaidOut(rtf + "}");
    const std::vector<host::TDrawLog> logs = Printed(*doc);
    ASSERT_EQ(logs.size(), 1u);
    // The runs of each baseline, from left to right.
    std::map<double, std::vector<const host::TDrawRecord*>> byBaseline;
    for (const host::TDrawRecord* run : logs[0].GlyphRuns())
        byBaseline[run->Baseline].push_back(run);
    ASSERT_EQ(byBaseline.size(), std::size(lines));
    size_t i = 0;
    for (auto& [baseline, runs] : byBaseline) {
        SCOPED_TRACE(host::Utf16ToUtf8(lines[i]));
        std::stable_sort(runs.begin(), runs.end(),
                         [](const host::TDrawRecord* a, const host::TDrawRecord* b) {
                             return a->X.front() < b->X.front();
                         });
        std::u16string painted;
        for (const host::TDrawRecord* run : runs)
            painted += run->Text;
        EXPECT_EQ(host::Utf16ToUtf8(painted), host::Utf16ToUtf8(IcuVisualOrder(lines[i])));
        EXPECT_EQ(doc->Paragraph(int32_t(i))->Length(), int32_t(lines[i].size()) + 1)
            << "the model keeps the text";
        ++i;
    }
}

// Bullets in the Symbol font, as older lists (\pn, with their \pntext) and newer ones (\ls) write
// them, beside tracked changes: each shows the bullet itself, never a blank, on screen and in PDF.
TEST_F(TLaidOutFilesTest, SymbolFontBulletsShowBesideTrackedChanges)
{
    const std::string fonts = "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
                              "{\\f1\\froman\\fcharset2\\fprq2 Symbol;}}";
    const std::string lists =
        "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid{\\listlevel\\levelnfc23\\leveljc0\\levelfollow0"
        "\\levelstartat1{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid9}}"
        "{\\*\\listoverridetable{\\listoverride\\listid9\\listoverridecount0\\ls1}}";
    const std::string oldBullet =
        "{\\pntext\\pard\\plain\\f1\\fs22\\cf1 \\'b7\\tab}\\pard\\plain\\fi-360\\li720"
        "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb\\'b7}}\\f0\\fs22 ";
    const std::string newBullet = "{\\listtext\\pard\\plain\\f1\\fs22 \\u-3913\\'b7\\tab}\\pard\\plain\\ls1"
                                  "\\fi-360\\li720\\f0\\fs22 ";
    TOwnedDoc doc = LaidOut("{\\rtf1\\ansi\\deff0" + fonts + lists + "{\\colortbl;\\red0\\green0\\blue0;}" +
                            oldBullet + "Ancien {\\deleted effac\\'e9 }premier\\par " + oldBullet +
                            "Ancien {\\revised ajout\\'e9}\\par " + newBullet +
                            "Nouveau {\\deleted x}premier\\par " + newBullet + "Nouveau second\\par}");
    const std::vector<host::TDrawLog> logs = Printed(*doc);
    ASSERT_EQ(logs.size(), 1u);
    // The label runs, drawn in the Symbol font, left of the text.
    std::vector<const host::TDrawRecord*> labels;
    for (const host::TDrawRecord* run : logs[0].GlyphRuns())
        if (run->Face == u"Symbol")
            labels.push_back(run);
    ASSERT_EQ(labels.size(), 4u) << PageText(logs[0]);
    // In the PDF file each is a bullet.
    const std::string printed =
        RunTool("pdftotext -enc UTF-8 '" + (Folder / "out.pdf").string() + "' - 2>/dev/null");
    if (!printed.empty()) {
        size_t found = 0;
        for (size_t at = printed.find("\u2022"); at != std::string::npos; at = printed.find("\u2022", at + 1))
            ++found;
        EXPECT_EQ(found, 4u) << printed;
    }
    // On the screen's pixels each leaves ink where the PDF's drawing put it (600 to 96 dots per inch).
    host::TStatus status = layout::PaintPagesToBitmaps(*doc, 96, 1, [&](int32_t, graphics::TBitmap& page) {
        for (const host::TDrawRecord* label : labels) {
            const int32_t x = int32_t(label->X.front() * 96 / 600);
            const int32_t baseline = int32_t(label->Baseline * 96 / 600);
            int32_t ink = 0;
            for (int32_t y = std::max(0, baseline - 12); y <= baseline + 1 && y < page.Height(); ++y)
                for (int32_t dx = -1; dx <= 10; ++dx)
                    if (const uint32_t* row = page.ScanLine(y); row && x + dx >= 0 && x + dx < page.Width())
                        ink += (row[x + dx] & 0xFF) < 0x80 ? 1 : 0;
            EXPECT_GT(ink, 0) << "the bullet at " << x << ", " << baseline << " shows";
        }
        return host::TStatus::Ok();
    });
    EXPECT_TRUE(status.IsOk());
}
