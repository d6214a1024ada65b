// Files the DOC writer makes, read by other programs: catdoc's text and wvHtml's pictures.

#include "tests/wordbinary/WordBinaryTestSupport.h"
#include "tests/support/ExternalTools.h"

#include "host/base/Utf.h"
#include "graphics/PngImage.h"
#include "model/TDoc.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace wordbinary;
using namespace model;

namespace {

/// A picture whose pixels all differ: red across, green down.
std::vector<uint8_t> Gradient(int32_t width, int32_t height)
{
    auto bitmap = graphics::NewBitmap24OfSize(width, height);
    // Red takes bits 16 to 23 and green bits 8 to 15, so the steps bound the size: pixel (5, 3)
    // gives red 200 and green 150, but x = 7 would give 280 and y = 6 would give 300, which no
    // longer fit a byte.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = uint32_t(40 * x) << 16 | uint32_t(50 * y) << 8 | 0x80;
    graphics::TPNGImage png;
    png.Assign(bitmap.get());
    std::vector<uint8_t> bytes;
    png.SaveToBytes(bytes);
    return bytes;
}

// Carries a document from RTF through the model and the DOC writer to a file on disk, where a
// program run from the shell can read it.
class DocPeerTest : public TWordBinaryTest {
protected:
    // Gives the path of the written file, or an empty string when the RTF does not load. The tests
    // put the path between single quotes in a command, so a name must not contain one.
    std::string SaveToFile(const std::string& rtf, const std::string& name)
    {
        TDoc* doc = LoadRtf(rtf);
        EXPECT_NE(doc, nullptr);
        // The expectation above only records the failure, as a function that returns a value
        // cannot use ASSERT; without this return the null document would be used below.
        if (!doc)
            return {};
        const std::vector<uint8_t> bytes = SaveDoc(*doc);
        const std::string path = host::Utf16ToUtf8(Folder()) + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before a tool opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

} // namespace

namespace {

// The name serves both as the file's name and as the trace of a failure. The text is UTF-8, the
// encoding asked of the readers.
struct TPeerCase {
    const char* Name;
    std::string Rtf;
    std::string Text;
};

/// Documents and a piece of the text a peer reader must find in the DOC file we write of each.
std::vector<TPeerCase> PeerCases()
{
    // The callers go on with \pard, which ends the table's paragraph properties; without it the
    // text after the row would still count as being in a cell.
    const std::string table = "\\trowd\\cellx2000\\cellx4000\\intbl un\\cell deux\\cell\\row";
    return {
        {"western.doc", "{\\rtf1 Bonjour l'\\'e9t\\'e9,\\par second paragraphe\\par}", "Bonjour l'été,"},
        {"greek.doc", "{\\rtf1 Grec \\u954?\\u945?\\u955?\\u951?\\u956?\\u941?\\u961?\\u945? et fin\\par}",
         "Grec καλημέρα et fin"},
        {"table.doc", "{\\rtf1" + table + "\\pard apr\\'e8s\\par}", "après"},
        {"tables.doc",
         "{\\rtf1" + table + "\\pard entre\\par\\trowd\\cellx3000\\intbl trois\\cell\\row\\pard fin\\par}",
         "trois"},
    };
}

} // namespace

TEST_F(DocPeerTest, CatdocReadsOurText)
{
    if (!HaveTool("catdoc"))
        GTEST_SKIP() << "catdoc is not installed (scripts/setup.sh installs it)";
    for (const TPeerCase& c : PeerCases()) {
        SCOPED_TRACE(c.Name);
        const std::string path = SaveToFile(c.Rtf, c.Name);
        // Error output is joined to the text, so a failed match prints what the tool complained
        // about.
        const std::string text = RunTool("catdoc -d utf-8 '" + path + "' 2>&1");
        EXPECT_NE(text.find(c.Text), std::string::npos) << text;
    }
}

TEST_F(DocPeerTest, AntiwordAndWvTextReadOurText)
{
    // antiword refuses a main stream kept in the compound file's mini stream: small documents
    // must be written as Word writes them.
    struct TTool {
        const char* Name;
        const char* Command; // %s the file
    };
    const TTool tools[] = {
        {"antiword", "LC_ALL=C.UTF-8 antiword -m UTF-8.txt '%s' 2>&1"},
        // wvText's own way without a text browser, asked for UTF-8 (it writes 8-bit text as Latin-1).
        {"wvText", "wvWare --charset=utf-8 -1 -x /usr/share/wv/wvText.xml '%s' 2>&1"},
    };
    // Counts the tools found: one of the two is enough for the test to run, and it is skipped when
    // there is neither.
    int ran = 0;
    for (const TTool& tool : tools) {
        if (!HaveTool(tool.Name))
            continue;
        ++ran;
        for (const TPeerCase& c : PeerCases()) {
            SCOPED_TRACE(std::string(tool.Name) + " " + c.Name);
            // The tool's name goes before the file's, so the two tools do not share files.
            const std::string path = SaveToFile(c.Rtf, std::string(tool.Name) + "-" + c.Name);
            std::string command = tool.Command;
            // The search resumes after the inserted path, so a "%s" inside the path itself is not
            // replaced again.
            for (size_t at = command.find("%s"); at != std::string::npos;
                 at = command.find("%s", at + path.size()))
                command.replace(at, 2, path);
            const std::string text = RunTool(command);
            EXPECT_NE(text.find(c.Text), std::string::npos) << text;
        }
    }
    if (ran == 0)
        GTEST_SKIP() << "neither antiword nor wvText is installed (scripts/setup.sh installs them)";
}

TEST_F(DocPeerTest, WvHtmlFindsOurPicturesWithTheirPixels)
{
    if (!HaveTool("wvHtml"))
        GTEST_SKIP() << "wv is not installed (scripts/setup.sh installs it)";
    const std::vector<uint8_t> floating = Gradient(6, 4);
    // One grey square inline and one gradient floating: the pixel comparison below can tell which
    // of the two was written out.
    const std::vector<uint8_t> inlined = SolidPng(3, 3, 0x60);
    const std::string path = SaveToFile(
        "{\\rtf1 avant {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright900\\shpbottom600\\shpwr3\\shpz1"
        "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal900\\pichgoal600 " +
            HexBytes(floating) + "}}}}} apr\\'e8s {\\pict\\pngblip\\picwgoal300\\pichgoal300 " +
            HexBytes(inlined) + "} fin\\par}",
        "image.doc");
    const std::string folder = host::Utf16ToUtf8(Folder()) + "/wv";
    std::filesystem::create_directories(folder);
    // The tool runs inside the new folder, so the pictures it writes there are the only PNG files
    // counted below.
    RunTool("cd '" + folder + "' && wvHtml '" + path + "' out.html 2>&1");
    const std::string html = files::ReadBytes(folder + "/out.html");
    // wv 1.2.9 shows the inline picture at its place but writes out only the pictures of drawings.
    EXPECT_NE(html.find("alt=\"0x01 graphic\""), std::string::npos) << "the inline picture is not seen";
    std::vector<std::filesystem::path> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            pictures.push_back(entry.path());
    ASSERT_EQ(pictures.size(), 1u) << "wvHtml wrote no picture of the drawing";
    const std::string bytes = files::ReadBytes(pictures[0].string());
    graphics::TPNGImage read, original;
    ASSERT_TRUE(read.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).IsOk());
    ASSERT_TRUE(original.LoadFromBytes(floating.data(), floating.size()).IsOk());
    // Both sizes must agree first, since the loops use the coordinates of one picture to index the
    // other.
    ASSERT_EQ(read.Width(), original.Width());
    ASSERT_EQ(read.Height(), original.Height());
    // The mask drops the top byte of each pixel; only the three colour bytes have to match.
    for (int32_t y = 0; y < read.Height(); ++y)
        for (int32_t x = 0; x < read.Width(); ++x)
            EXPECT_EQ(read.ScanLine(y)[x] & 0xFFFFFF, original.ScanLine(y)[x] & 0xFFFFFF) << x << "," << y;
}
