// Printing to PDF with the real fonts, read back with the
// poppler tools: the text of each page, the place of each word and the fonts;
// and pages painted into pictures as the render tool writes them.

#include "host/base/Numeric.h"
#include "host/base/Zlib.h"
#include "host/gdi/DrawLog.h"
#include "host/shell/Files.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Painting.h"
#include "layout/PrintPages.h"
#include "layout/Services.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "graphics/Bitmap.h"
#include "graphics/ServiceBitmap.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TField.h"
#include "model/TSection.h"
#include "tests/layout/FlowTestSupport.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/ExternalTools.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace model;
using namespace layout;
using namespace graphics;

namespace {

// Folds each stretch of whitespace into one space and trims both ends. A space is noted when seen
// but written just before the next visible character, so a trailing one is not written, and while
// `out` is empty none is noted. " a \n b\f" gives "a b"; the form feed is what pdftotext puts
// after a page.
std::string Collapse(const std::string& text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// Encodes each UTF-16 unit by itself in one, two or three bytes: é (0xE9) becomes C3 A9 and the
// dash 0x2014 becomes E2 80 94. This holds for text without surrogate pairs, as in these tests.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

/// One word as painted: its text and the x of its first glyph, points.
struct TWord {
    std::string Text;
    double X;
};

/// The text of a page's glyph runs: runs of one line follow each other, lines are apart.
std::string PaintedText(const host::TDrawLog& log, std::vector<TWord>& words, int32_t dpi)
{
    std::u16string text;
    // A negative baseline means that no run has been seen, so the first run adds no line break.
    double baseline = -1, lastX = 0;
    for (const host::TDrawRecord* run : log.GlyphRuns()) {
        // A new line, or a run far to the right of the last (the next cell of a row).
        if (baseline >= 0 && (run->Baseline != baseline || run->X.front() > lastX + 3.0 * run->PixelSize))
            text += u'\n';
        baseline = run->Baseline;
        lastX = run->X.back();
        // A word can go on from one run into the next, as where the format changes. Unless a space
        // or the line break added above came last, the run's first characters join the last entry
        // of `words` and that word keeps its first x.
        bool inWord = !text.empty() && text.back() != u' ' && text.back() != u'\n';
        for (size_t i = 0; i < run->Text.size(); ++i) {
            const char16_t c = run->Text[i];
            if (c == u' ') {
                inWord = false;
            } else if (!inWord) {
                // Device dots become points, 72 to the inch: at 1536 dots per inch an x of 3072
                // gives 144.
                words.push_back({"", run->X[i] * 72.0 / dpi});
                inWord = true;
            }
            if (c != u' ')
                words.back().Text += Utf8(std::u16string(1, c));
            text += c;
        }
    }
    // Line breaks turn into spaces here, so the result can be compared with pdftotext's output
    // folded the same way, wherever either side breaks its lines.
    return Collapse(Utf8(text));
}

// A windowless document with real fonts, and a scratch folder for what a test writes. Paragraph
// and AddTable append without renumbering, so a test calls Renumber once its body is complete and
// before any layout; Header renumbers by itself.
struct TPdfPrintTest : ::testing::Test {
    TFakeOptions Options;
    TFakeShell Shell;
    TFakeDocEditing Editing;
    std::unique_ptr<TFontManager> Manager;
    std::unique_ptr<TDoc> Doc;
    std::string Folder;

    void SetUp() override
    {
        graphics::InitGraphicsForTests();
        Manager = std::make_unique<TFontManager>();
        InstallDefaultServices();
        Doc = std::make_unique<TDoc>(TDocKind::WithoutWindow);
        // The paragraph the document starts with goes, so that the body begins with what the test
        // adds.
        Doc->RemoveParagraph(0);
        TPageParams& p = Doc->Sections().At(0)->PageParams;
        // Sizes are in twips, 1440 to the inch. The page is wider than high, so a few paragraphs
        // already fill several pages.
        p.PaperWidth = 11906;
        p.PaperHeight = 8000;
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 1134;
        p.TextWidth = p.PaperWidth - 2 * 1134;
        // The view's geometry follows from the page parameters, so it is brought up to date after
        // the last of them is set.
        Doc->View().UpdatePageGeometry();
        // The process id keeps test processes running side by side out of each other's folder,
        // which TearDown deletes whole.
        Folder = (std::filesystem::temp_directory_path() / ("pdf-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(Folder);
    }

    // The document goes before the font manager, because its characters carry handles of that
    // manager's fonts.
    void TearDown() override
    {
        Doc.reset();
        Manager.reset();
        std::filesystem::remove_all(Folder);
    }

    int32_t FontOf(const char16_t* name) { return int32_t(uint32_t(Manager->FindFont(name, 0)->Handle)); }

    // Adds one paragraph at 11 points (sizes are in half points), one piece of text per word so
    // that the format can change from word to word. Words count from 0: word 4 is bold, word 6
    // italic and word 34 both, which brings several faces of the family into the PDF.
    void Paragraph(const char16_t* font, std::u16string_view text, ParAlign alignment)
    {
        TPar& par = AddParagraph(*Doc);
        par.Format().Alignment = alignment;
        TParBuilder b(par);
        b.Attr(CharAttr::Font, FontOf(font)).Attr(CharAttr::Size, 22);
        // Every fifth word bold, every seventh italic.
        size_t start = 0;
        int word = 0;
        while (start < text.size()) {
            // The space stays with the word before it. The last word may have none and then runs
            // to the end of the text, which ends the loop.
            size_t end = text.find(u' ', start);
            if (end == std::u16string_view::npos)
                end = text.size();
            else
                ++end;
            b.Attr(CharAttr::Bold, word % 5 == 4 ? 1 : 0).Attr(CharAttr::Italic, word % 7 == 6 ? 1 : 0);
            b.Text(text.substr(start, end - start));
            start = end;
            ++word;
        }
        b.End();
    }

    /// `count` paragraphs of `text` twice, in the serif and the sans serif family in turn.
    void AlternatingParagraphs(std::u16string_view text, int count, ParAlign alignment)
    {
        const std::u16string twice = std::u16string(text) + std::u16string(text);
        for (int i = 0; i < count; ++i)
            Paragraph(i % 2 ? u"Liberation Sans" : u"Liberation Serif", twice, alignment);
    }

    /// A header of one paragraph on every page of the first section.
    void Header(std::u16string_view text)
    {
        TPar& par = AddParagraph(*Doc, TStory::HeadersFooters);
        TParBuilder(par)
            .Attr(CharAttr::Font, FontOf(u"Liberation Sans"))
            .Attr(CharAttr::Size, 18)
            .Text(text)
            .End();
        // The field's positions hold the paragraph's index, so the new paragraph must have its
        // number before they are made.
        Renumber();
        TField* field = Doc->Fields().NewField();
        field->Kind = ObjectKind::Container;
        MakePosition(par.GetIndex(), 0, field->Start);
        MakePosition(par.GetIndex(), par.Length(), field->End);
        // One field fills both slots, so right and left pages show the same header.
        Doc->Sections().At(0)->HeadersFooters[HeaderFooterSlot::RightHeader] = field;
        Doc->Sections().At(0)->HeadersFooters[HeaderFooterSlot::LeftHeader] = field;
    }

    // Gives every paragraph its place in the document as its index, then marks the section ranges
    // stale and clears the table caches, so that nothing worked out under the old numbering is
    // used by the next layout.
    void Renumber()
    {
        for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
            Doc->Paragraph(i)->SetIndex(i);
        Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
        Doc->ClearTableCaches();
    }
};

// The draw logs that PrintToPdf fills, one per page, say what was painted and where; the poppler
// tools say what a reader finds in the file. The test compares the two page by page, first the
// whole text, then each word's left edge, and last looks at the fonts of the whole file.
TEST_F(TPdfPrintTest, PrintedTextAndWordPlacesMatchThePaintAndEveryFontIsAnEmbeddedSubset)
{
    if (!HaveTool("pdftotext") || !HaveTool("pdffonts"))
        GTEST_SKIP() << "poppler-utils is not installed (scripts/setup.sh installs it)";
    const std::u16string prose =
        u"Déjà l'été : à Noël, où naïve Zoé reçut ses cadeaux, le cœur léger. Voilà une phrase française "
        u"assez longue pour remplir plusieurs lignes justifiées, avec des accents, des virgules et des "
        u"points. ";
    AlternatingParagraphs(prose, 14, ParAlign::Justify);
    AddTable(*Doc, 2, 2);
    Paragraph(u"Liberation Serif", u"Fin du document.", ParAlign::Left);
    Renumber();
    Header(u"Rapport annuel — en-tête");

    const std::string path = Folder + "/out.pdf";
    std::vector<host::TDrawLog> logs;
    const host::TStatus status = PrintToPdf(*Doc, path, PdfDotsPerInch(), &logs);
    ASSERT_TRUE(status.IsOk()) << status.Error().Message;
    ASSERT_GE(logs.size(), 3u);

    for (size_t page = 0; page < logs.size(); ++page) {
        std::vector<TWord> words;
        const std::string painted = PaintedText(logs[page], words, PdfDotsPerInch());
        const std::string n = std::to_string(page + 1);
        // With -raw the text comes in the order of the content stream, which is the order of the
        // log's runs. Pages count from 1 for the tool and from 0 in `logs`.
        const std::string printed =
            Collapse(RunTool("pdftotext -raw -enc UTF-8 -f " + n + " -l " + n + " '" + path + "' -"));
        EXPECT_EQ(printed, painted) << "page " << n;
        // A backward search from position 0 can match just there, so this tests that the page's
        // text begins with the header.
        EXPECT_EQ(printed.rfind("Rapport annuel — en-tête", 0), 0u) << "the header opens page " << n;
        for (const host::TDrawRecord& r : logs[page].Records)
            EXPECT_NE(r.Kind, host::TDrawKind::Wave) << "no spelling wave prints";

        // Each word's left edge where the layout put it.
        const std::string html =
            RunTool("pdftotext -bbox -enc UTF-8 -f " + n + " -l " + n + " '" + path + "' -");
        // Captures the left edge and the text. The edge is in points from the page's left side,
        // the same measure as TWord::X.
        const std::regex word(
            R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
        size_t k = 0, checked = 0;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator();
             ++it) {
            std::string text = (*it)[2];
            // The ampersand's entity comes last: decoded first, "&amp;lt;" would turn into "&lt;"
            // and then wrongly into "<". The apostrophe matters here, as the prose has "l'été".
            for (const auto& [entity, c] : {std::pair<std::string, std::string>{"&apos;", "'"},
                                            {"&quot;", "\""},
                                            {"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&amp;", "&"}})
                for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity))
                    text.replace(at, entity.size(), c);
            // The search starts after the last match, so a word that occurs many times on the
            // page, such as "des", is paired with its occurrences in order.
            size_t found = k;
            while (found < words.size() && words[found].Text != text)
                ++found;
            // A word that pdftotext cuts differently from the paint finds no partner. It is passed
            // over and `k` stays, so the words after it can still match.
            if (found == words.size())
                continue;
            k = found;
            // Where layout put it, within a tenth of a point.
            EXPECT_NEAR(std::stod((*it)[1]), words[k].X, 0.1) << "page " << n << " word " << text;
            ++k;
            ++checked;
        }
        // Since unmatched words are passed over, more than half must have been compared, or the
        // position check would prove little.
        EXPECT_GT(checked, words.size() / 2) << "page " << n;
    }

    // Every font embedded as a subset, smaller than any font file it comes from.
    const std::string fonts = RunTool("pdffonts '" + path + "'");
    // pdffonts prints two heading lines, then one line per font.
    std::istringstream lines(fonts);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0 || line.empty())
            continue;
        std::istringstream tokens(line);
        std::vector<std::string> t;
        for (std::string s; tokens >> s;)
            t.push_back(s);
        ASSERT_GE(t.size(), 6u) << line;
        // Counted from the right, because a font type such as "CID TrueType" is two tokens. A line
        // ends with embedded, subset, unicode, object number and generation, so the fifth from the
        // end is the embedded column.
        EXPECT_EQ(t[t.size() - 5], "yes") << "embedded: " << line;
        ++count;
    }
    EXPECT_GE(count, 2);
    // Stays at the maximum if fc-match yields no existing file, and the size check then holds for
    // any PDF. Otherwise the whole PDF, text and fonts together, must be smaller than the smaller
    // font file, which whole embedded fonts would prevent.
    uintmax_t smallest = UINTMAX_MAX;
    for (const char* family : {"Liberation Serif", "Liberation Sans"}) {
        const std::string file = RunTool(std::string("fc-match -f '%{file}' '") + family + "'");
        if (!file.empty() && std::filesystem::exists(file))
            smallest = std::min(smallest, std::filesystem::file_size(file));
    }
    EXPECT_LT(std::filesystem::file_size(path), smallest);
}

/// The texts of a page's glyph runs, in order.
std::vector<std::u16string> RunTexts(const host::TDrawLog& log)
{
    std::vector<std::u16string> texts;
    for (const host::TDrawRecord* run : log.GlyphRuns())
        texts.push_back(run->Text);
    return texts;
}

// Paints the first page twice, into the PDF at 600 dots per inch and into a bitmap as on screen,
// and compares the texts of the glyph runs one by one. Equal lists mean the same line breaks, the
// same splits into runs and the same order of painting.
TEST_F(TPdfPrintTest, APagePaintsTheSameTextRunsOnScreenAsInThePdf)
{
    const std::u16string prose =
        u"Un paragraphe justifié, en deux familles, qui court sur plusieurs lignes de la page "
        u"avec des accents : été, à, où, Noël. ";
    AlternatingParagraphs(prose, 4, ParAlign::Justify);
    AddTable(*Doc, 2, 2);
    Renumber();
    Header(u"En-tête de la page");

    std::vector<host::TDrawLog> logs;
    const host::TStatus status = PrintToPdf(*Doc, Folder + "/page.pdf", 600, &logs);
    ASSERT_TRUE(status.IsOk()) << status.Error().Message;
    ASSERT_FALSE(logs.empty());

    // The same page at 100 % into the service bitmap, as the view paints it.
    PaginateAll(*Doc);
    TPage& page = *DocLayout(*Doc).Page(0);
    // The pixel bounds must be worked out before the bitmap takes its size from them.
    page.UpdatePixelRects();
    TServiceBitmap bitmap;
    bitmap.SetSize(page.PixelBounds.Right - page.PixelBounds.Left + 10,
                   page.PixelBounds.Bottom - page.PixelBounds.Top + 10);
    bitmap.Allocate();
    bitmap.ResetClip();
    host::TDrawLog screen;
    bitmap.DC().SetDrawLog(&screen);
    // This paint state belongs to the document, so its target and its flags are set before
    // PaintBox; `Printing` is off to get the screen's way of painting.
    TDocPaint& paint = DocPaint(*Doc);
    paint.Bitmap = &bitmap;
    paint.Direct = false;
    paint.Printing = false;
    PaintBox(page, bitmap.DC(), 0, 0, nullptr);
    // The log and the bitmap are locals of this test. Both pointers are cleared so that neither
    // the device context nor the document, which lives until TearDown, is left pointing at
    // something gone.
    bitmap.DC().SetDrawLog(nullptr);
    paint.Bitmap = nullptr;

    const std::vector<std::u16string> onScreen = RunTexts(screen);
    ASSERT_FALSE(onScreen.empty());
    EXPECT_EQ(onScreen.front(), u"En-tête de la page");
    EXPECT_EQ(onScreen, RunTexts(logs[0]));
}

/// The adjustments of the text runs of a PDF file's page contents (numbers inside TJ arrays),
/// and the count of runs.
std::vector<std::string> TextAdjustments(const std::string& file, size_t& runs)
{
    std::vector<std::string> adjustments;
    runs = 0;
    // The text searched for closes a stream's dictionary and opens its data. It is 22 characters
    // long, hence the start of the data at `at + 22`.
    for (size_t at = file.find("/FlateDecode>>\nstream\n"); at != std::string::npos;
         at = file.find("/FlateDecode>>\nstream\n", at + 1)) {
        // "/Length " is 8 characters, and the nearest one before the filter gives this stream's
        // size; stoul stops after its digits.
        const size_t length = file.rfind("/Length ", at) + 8;
        const size_t start = at + 22;
        host::TResult<std::string> content =
            host::InflateZlib(std::string_view(file).substr(start, std::stoul(file.substr(length))), 1 << 26);
        if (!content)
            continue;
        const std::string& c = content.Value();
        // A run is a Td, which sets the position, followed on the next line by an array of strings
        // and numbers. `run + 4` is the first character inside the array.
        for (size_t run = c.find("Td\n["); run != std::string::npos; run = c.find("Td\n[", run + 1)) {
            ++runs;
            for (size_t i = run + 4; i < c.size() && c[i] != ']'; ++i) {
                if (c[i] == '(') {
                    // Skips a string up to its closing parenthesis. A backslash takes the next
                    // character with it, so an escaped parenthesis does not end the string.
                    while (c[++i] != ')')
                        i += c[i] == '\\';
                    continue;
                }
                size_t end = i;
                while (end < c.size() && c[end] != '(' && c[end] != ']')
                    ++end;
                adjustments.push_back(c.substr(i, end - i));
                // One short of the bracket, as the loop's own step then lands on it. From
                // "[(ab)-120(c)]" the one entry is "-120".
                i = end - 1;
            }
        }
    }
    return adjustments;
}

// At the resolution layout itself measures in, glyph advances add up to layout's positions, so
// left-aligned lines need no corrections in their arrays. The one justified paragraph at the end
// supplies the few that are expected.
TEST_F(TPdfPrintTest, AtLayoutsResolutionGlyphsNeedAdjustingOnlyWhereLayoutMovedThem)
{
    const std::u16string prose =
        u"Un paragraphe aligné à gauche qui court sur plusieurs lignes de la page, avec "
        u"des accents : été, à, où, Noël, et quelques Majuscules. ";
    AlternatingParagraphs(prose, 4, ParAlign::Left);
    Paragraph(u"Liberation Serif", prose + prose, ParAlign::Justify);
    Renumber();
    ASSERT_EQ(PdfDotsPerInch(), 1536) << "sixteen times the screen's 96 dots per inch";
    ASSERT_TRUE(PrintToPdf(*Doc, Folder + "/grid.pdf", PdfDotsPerInch()));
    size_t runs = 0;
    const std::vector<std::string> adjustments =
        TextAdjustments(host::ReadFileString(Folder + "/grid.pdf").value_or(""), runs);
    // Guards the upper bound below: an unreadable file or a changed stream format would give no
    // runs and no adjustments.
    EXPECT_GT(runs, 20u);
    // Only the justified paragraph's widened spaces: one a line but its last.
    EXPECT_GT(adjustments.size(), 0u);
    EXPECT_LT(adjustments.size(), 30u);
    // A number in such an array is subtracted from the position, so a negative one moves the next
    // glyph to the right.
    for (const std::string& a : adjustments)
        EXPECT_EQ(a.front(), '-') << "spaces only widen: " << a;
}

TEST_F(TPdfPrintTest, APrintJobLaysTheDocumentOutOnceAndFitsNoLineAgain)
{
    const std::u16string prose =
        u"Un paragraphe justifié qui court sur plusieurs lignes de la page, avec des accents : été, à, "
        u"où, Noël, puis qui recommence pour en faire un long. ";
    AlternatingParagraphs(prose, 10, ParAlign::Justify);
    Renumber();
    const int32_t zoom = Doc->View().Zoom();
    {
        // While the job lives, the view's zoom stands at its resolution: 600 * 100 / 96 = 625
        // percent. The block ends the job, so that the check after it sees the zoom restored.
        TPrintJob job(*Doc, 600);
        job.Paginate(0);
        const TDocLayout& layout = DocLayout(*Doc);
        ASSERT_GE(layout.PageCount(), 2);
        // Pages are remembered by address, so one replaced during printing shows up as a different
        // object.
        std::vector<const TPage*> pages;
        for (int32_t i = 0; i < layout.PageCount(); ++i)
            pages.push_back(layout.Page(i));
        EXPECT_EQ(Doc->View().Zoom(), 625) << "one twip to device pixels";

        ASSERT_TRUE(job.PrintToPdf(Folder + "/job.pdf"));
        // Stops the test on a changed count, since the loop below uses it to index `pages`.
        ASSERT_EQ(layout.PageCount(), int32_t(pages.size()));
        for (int32_t i = 0; i < layout.PageCount(); ++i)
            EXPECT_EQ(layout.Page(i), pages[size_t(i)]) << "page " << i << " laid out once";
        // Lines were painted at layout's positions: no paragraph has widths measured at a zoom.
        for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
            EXPECT_EQ(Doc->Paragraph(i)->ScreenPositionCache().Size(), 0u) << "paragraph " << i;
    }
    EXPECT_EQ(Doc->View().Zoom(), zoom) << "the zoom comes back with the job's end";
}

TEST_F(TPdfPrintTest, AnUnwritableTargetIsAnErrorAndLeavesNothing)
{
    Paragraph(u"Liberation Serif", u"Texte.", ParAlign::Left);
    Renumber();
    // The parent folder does not exist. Printing must neither create it nor leave a partial file
    // under another name in the scratch folder.
    const std::string path = Folder + "/missing/out.pdf";
    EXPECT_FALSE(PrintToPdf(*Doc, path, 600).IsOk());
    EXPECT_FALSE(std::filesystem::exists(Folder + "/missing"));
    EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

TEST_F(TPdfPrintTest, PagesPaintIntoPicturesOfTheirSizeUpToTheLimitOrTheFirstFailure)
{
    const std::u16string prose =
        u"Un paragraphe qui court sur plusieurs lignes de la page, avec des accents : été, à. ";
    std::u16string text;
    for (int i = 0; i < 12; ++i)
        text += prose;
    for (int i = 0; i < 8; ++i)
        Paragraph(u"Liberation Serif", text, ParAlign::Left);
    Renumber();
    const int32_t zoom = Doc->View().Zoom();

    struct TPageSeen {
        int32_t Width, Height;
        int64_t Dark; // pixels darker than mid-grey
        host::TColorRef Corner;
    };
    std::vector<TPageSeen> seen;
    // Takes each page as it is painted. Comparing the index with the number already seen checks
    // that pages come in order from 0, so `seen` must be emptied before another run.
    auto record = [&](int32_t index, TBitmap& page) -> host::TStatus {
        EXPECT_EQ(index, int32_t(seen.size()));
        TPageSeen s{page.Width(), page.Height(), 0, host::PixelToColor(page.ScanLine(0)[0])};
        // Tests the lowest byte of each pixel, a single colour channel. White paper has 0xFF there
        // and adds nothing.
        for (int32_t y = 0; y < page.Height(); ++y)
            for (int32_t x = 0; x < page.Width(); ++x)
                s.Dark += (page.ScanLine(y)[x] & 0xFF) < 0x80;
        seen.push_back(s);
        return host::TStatus::Ok();
    };
    ASSERT_TRUE(PaintPagesToBitmaps(*Doc, 96, 0, record));
    ASSERT_GE(seen.size(), 2u);
    for (const TPageSeen& s : seen) {
        // 11906 * 96 / 1440 is about 793.7 and 8000 * 96 / 1440 about 533.3, so the expected sizes
        // go through MulDiv to get whole pixels.
        EXPECT_EQ(s.Width, host::MulDiv(11906, 96, 1440)) << "the paper's width at 96 dots per inch";
        EXPECT_EQ(s.Height, host::MulDiv(8000, 96, 1440));
        EXPECT_EQ(s.Corner, 0xFFFFFFu) << "white paper";
        EXPECT_GT(s.Dark, 500) << "text was painted";
    }
    EXPECT_EQ(Doc->View().Zoom(), zoom) << "the zoom comes back";

    const size_t all = seen.size();
    seen.clear();
    // The third argument limits the number of pages: 0 above painted them all, 1 stops after the
    // first.
    ASSERT_TRUE(PaintPagesToBitmaps(*Doc, 96, 1, record));
    EXPECT_EQ(seen.size(), 1u) << "only the pages asked for";

    int32_t calls = 0;
    // The first run showed at least two pages, so a single call proves that the error stopped the
    // painting. The callback's message must also reach the caller unchanged.
    const host::TStatus failed = PaintPagesToBitmaps(*Doc, 96, 0, [&](int32_t, TBitmap&) -> host::TStatus {
        ++calls;
        return host::TError{"disque plein"};
    });
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error().Message, "disque plein");
    EXPECT_EQ(calls, 1) << "the first failure ends the run of " << all << " pages";
}

} // namespace
