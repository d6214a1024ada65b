/*
 * Checks that SVG pictures get the right natural size, scale when rendered and load nothing from
 * outside their own text. Documents are written as strings and passed through a small helper that
 * loads them. Sizes are checked both with the function that reads them from the text and on the
 * loaded picture. For outside references, a real black PNG is put in a temporary folder, so that a
 * document that did load it would show black on the white ground.
 */
#include "graphics/SvgImage.h"

#include "host/gdi/TDibSection.h"
#include "host/shell/Files.h"
#include "host/svg/SvgDocument.h"
#include "graphics/PngImage.h"

#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace graphics;

namespace {

// Loading is expected to succeed for any text passed here, even text that is no SVG; whether it
// can be drawn is asked separately with IsRenderable.
std::unique_ptr<TSVGImage> Svg(const std::string& text)
{
    auto svg = std::make_unique<TSVGImage>();
    EXPECT_TRUE(svg->LoadFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return svg;
}

} // namespace

TEST(SvgImageTest, NaturalSizesAndScaling)
{
    // A black rectangle over the left half of a 300 x 150 document.
    auto half = Svg("<svg xmlns='http://www.w3.org/2000/svg' width=\"300\" height=\"150\">"
                    "<rect x='0' y='0' width='150' height='150' fill='black'/></svg>");
    EXPECT_EQ(half->Width(), 300);
    EXPECT_EQ(half->Height(), 150);
    std::unique_ptr<host::TDibSection> drawn = half->Render(600, 300);
    // At twice the size, (290, 290) is document point (145, 145), inside the rectangle that ends
    // at x = 150, and (310, 10) is (155, 5), outside it.
    EXPECT_EQ(PixelAt(*drawn, 290, 290), 0u) << "scaled by 2: the rectangle reaches x = 300";
    EXPECT_EQ(PixelAt(*drawn, 310, 10), 0xFFFFFFu) << "on white";

    struct TCase {
        const char* Name;
        std::string Root;
        host::TSize Expected;
    };
    // Fractions are cut off, so 30.7 becomes 30. A side that is missing, below 1, a percentage or
    // not a number falls back to 100.
    const TCase cases[] = {
        {"no size", "<svg xmlns='http://www.w3.org/2000/svg'>", {100, 100}},
        {"pixels", "<svg xmlns='http://www.w3.org/2000/svg' width='40px' height='30.7'>", {40, 30}},
        {"below 1", "<svg xmlns='http://www.w3.org/2000/svg' width='0.5' height='0'>", {100, 100}},
        {"percentages", "<svg xmlns='http://www.w3.org/2000/svg' width='50%' height='abc'>", {100, 100}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(host::SvgNaturalSize(c.Root + "</svg>"), c.Expected);
        auto svg = Svg(c.Root + "<rect width='1' height='1'/></svg>");
        EXPECT_EQ((host::TSize{svg->Width(), svg->Height()}), c.Expected);
    }

    // Starts with one byte, so an empty result proves that the vector was cleared and not merely
    // left alone.
    std::vector<uint8_t> saved{1};
    half->SaveToBytes(saved);
    EXPECT_TRUE(saved.empty()) << "an SVG picture writes nothing";

    auto refused = Svg("this is no svg");
    EXPECT_FALSE(refused->IsRenderable());
    // Text that can't be rendered measures 200, not the 100 used for a valid document without a
    // size.
    EXPECT_EQ(refused->Width(), 200);
}

TEST(SvgImageTest, DocumentsReadNothingOutsideThemselves)
{
    std::string folder = (std::filesystem::temp_directory_path() / "crvsvgXXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the X characters in place, hence
    // the writable string.
    ASSERT_TRUE(::mkdtemp(folder.data()));
    auto black = NewBitmap24OfSize(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            black->ScanLine(y)[x] = 0;
    TPNGImage png;
    png.Assign(black.get());
    std::vector<uint8_t> bytes;
    png.SaveToBytes(bytes);
    const std::string path = folder + "/black.png";
    ASSERT_TRUE(host::WritePrivateFile(path, bytes.data(), bytes.size()));

    // The same existing file is named once as a plain path and once as a file URL.
    for (const std::string& reference : {path, "file://" + path}) {
        SCOPED_TRACE(reference);
        auto svg = Svg("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                       "width='20' height='20'><image x='0' y='0' width='20' height='20' xlink:href='" +
                       reference + "'/></svg>");
        std::unique_ptr<host::TDibSection> drawn = svg->Render(20, 20);
        EXPECT_EQ(PixelAt(*drawn, 10, 10), 0xFFFFFFu) << "the file is never read";
    }
    // References to a part of the document and data URLs stay; the outside path is emptied, even
    // with a space before it, while the attribute and its quotes remain.
    EXPECT_EQ(
        host::RemoveOutsideReferences("<use href=\"#a\"/><image href=' /etc/x'/><a xlink:href=\"data:,x\"/>"),
        "<use href=\"#a\"/><image href=''/><a xlink:href=\"data:,x\"/>");
    std::filesystem::remove_all(folder);
}
