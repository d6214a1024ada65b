// The PDF device, read back object by object: text runs and their glyph positions, fonts,
// pictures, clips, page sizes, and what a failure leaves behind.

#include "host/print/PdfDevice.h"

#include "host/base/Zlib.h"
#include "host/fonts/FontFile.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/fonts/RealFont.h"
#include "host/gdi/TDibSection.h"
#include "host/print/PdfFile.h"
#include "host/print/PdfFonts.h"
#include "host/print/PdfImages.h"
#include "host/shell/AtomicFile.h"
#include "host/shell/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace host;

namespace {

/// One object of a PDF file: its dictionary (or value) and its stream's data, inflated.
struct TObject {
    // For a stream object this runs through the `>>` that closes the dictionary; for any other
    // object it is everything up to the newline before `endobj`.
    std::string Value;
    // Empty for an object without a stream, so searching it for stream text finds nothing there.
    std::string Data;
};

/// The objects of a PDF file, checked against its cross-reference table.
std::map<int, TObject> ReadObjects(const std::string& file)
{
    std::map<int, TObject> objects;
    const std::regex head(R"((\d+) 0 obj\n)");
    for (auto it = std::sregex_iterator(file.begin(), file.end(), head); it != std::sregex_iterator(); ++it) {
        // The value begins right after the newline of the `N 0 obj` line.
        const size_t start = size_t(it->position(0) + it->length(0));
        const size_t end = file.find("\nendobj", start);
        if (end == std::string::npos)
            continue;
        TObject object;
        const size_t stream = file.find(">>\nstream\n", start);
        // The search for a stream runs on through the rest of the file, so a hit past `end`
        // belongs to a later object and must not be taken for this one's.
        if (stream != std::string::npos && stream < end) {
            // The added 2 keeps the closing `>>` in the value. Patterns such as `/Type/Page/` are
            // later searched for in this text.
            object.Value = file.substr(start, stream + 2 - start);
            std::smatch length;
            std::regex_search(object.Value, length, std::regex(R"(/Length (\d+))"));
            // The data begins 10 bytes on, the length of `>>\nstream\n`, and is cut by /Length,
            // not by looking for an end word, because binary data may hold any bytes. /Length
            // counts the bytes as stored, before they are inflated.
            object.Data = file.substr(stream + 10, size_t(std::stoul(length[1])));
            if (object.Value.find("/FlateDecode") != std::string::npos) {
                TResult<std::string> inflated = InflateZlib(object.Data, size_t(1) << 26);
                EXPECT_TRUE(inflated.IsOk());
                if (inflated)
                    object.Data = inflated.Value();
            }
        } else {
            object.Value = file.substr(start, end - start);
        }
        // Keyed by object number, so walking the map goes in number order, whatever the order in
        // the file.
        objects[std::stoi((*it)[1])] = object;
    }
    // Every entry of the table points at its object.
    const size_t table = file.rfind("xref\n0 ");
    EXPECT_NE(table, std::string::npos);
    if (table != std::string::npos) {
        // The inner search ends the `xref` line and the outer one the `0 N` line; the next byte
        // starts the entry of object 0. Entries are 20 bytes each, so adding 20 reaches the entry
        // of object 1.
        size_t at = file.find('\n', file.find('\n', table) + 1) + 1 + 20; // past the free entry
        // The table has no object numbers of its own: an entry's place gives its number. The loop
        // therefore expects the objects to be numbered from 1 without gaps.
        for (int id = 1; id <= int(objects.size()); ++id, at += 20) {
            const size_t offset = size_t(std::stoull(file.substr(at, 10)));
            // The 7 is the length of ` 0 obj\n`: for object 12 the 9 bytes `12 0 obj\n` must stand
            // exactly at the offset that the first ten digits of the entry give.
            EXPECT_EQ(file.compare(offset, std::to_string(id).size() + 7, std::to_string(id) + " 0 obj\n"), 0)
                << "object " << id;
        }
    }
    return objects;
}

/// The objects whose value holds `part`.
std::vector<const TObject*> Find(const std::map<int, TObject>& objects, const std::string& part)
{
    // The pointers lead into `objects`, so the map must outlive the result. They come in order of
    // object number, and an empty `part` matches every object.
    std::vector<const TObject*> found;
    for (const auto& entry : objects)
        if (entry.second.Value.find(part) != std::string::npos)
            found.push_back(&entry.second);
    return found;
}

size_t Count(const std::string& text, const std::string& part)
{
    // Matches do not overlap, as each search resumes behind the last hit. `part` must not be
    // empty, or the search would never move on.
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

/// The content streams of the pages, in page order.
std::vector<std::string> PageContents(const std::map<int, TObject>& objects)
{
    std::vector<std::string> contents;
    // The slash at the end of the pattern keeps out the page tree's `/Type/Pages`. Page order here
    // means order of object numbers, so it relies on the pages being numbered in the order they
    // were begun.
    for (const TObject* page : Find(objects, "/Type/Page/")) {
        std::smatch m;
        std::regex_search(page->Value, m, std::regex(R"(/Contents (\d+) 0 R)"));
        // `at` throws if the page names an object that was not read, which fails the test at once.
        // The stream is copied, so the result may outlive the map.
        contents.push_back(objects.at(std::stoi(m[1])).Data);
    }
    return contents;
}

std::unique_ptr<TFontMetricsSource> Font(const char16_t* face, int32_t pixels, int32_t weight = 400)
{
    TLogFont lf;
    // A negative height asks for the size of the em, not of the character cell, so `pixels` is the
    // factor that turns widths in thousandths of an em into pixels.
    lf.Height = -pixels;
    lf.Weight = weight;
    lf.FaceName = face;
    return OpenFontSource(lf);
}

/// The x of each unit when every glyph takes the font's own advance.
std::vector<double> Advancing(const TFontMetricsSource& font, std::u16string_view text, double x)
{
    // One entry for each UTF-16 unit, so a surrogate pair takes two entries and the result has the
    // length of `text`.
    std::vector<double> xs;
    for (char16_t c : text) {
        xs.push_back(x);
        x += font.Advance(c);
    }
    return xs;
}

/// The bytes of the strings of a page's TJ arrays, one after the other, escapes undone.
std::string ShownBytes(const std::string& content)
{
    // For a line `[(a\))-20(b)] TJ` the result is `a)b`: adjustments between the strings are
    // dropped, and an escaped parenthesis does not end its string.
    std::string bytes;
    for (size_t i = 0; i < content.size(); ++i) {
        // An array counts only where its bracket opens a line, which leaves out arrays that stand
        // inside other operators' operands.
        if (content[i] != '[' || (i > 0 && content[i - 1] != '\n'))
            continue;
        // Strings are consumed by the inner loop, so a `]` among their bytes does not end the
        // array.
        for (++i; i < content.size() && content[i] != ']'; ++i)
            if (content[i] == '(')
                for (++i; i < content.size() && content[i] != ')'; ++i) {
                    if (content[i] == '\\' && i + 1 < content.size()) {
                        ++i;
                        // `\r` stands for a carriage return; after any other backslash the next
                        // byte is taken as itself, which covers both parentheses and the
                        // backslash.
                        bytes += content[i] == 'r' ? '\r' : content[i];
                    } else {
                        bytes += content[i];
                    }
                }
    }
    return bytes;
}

/// The codes of shown bytes: one byte each, two from 0xC0 on.
std::vector<uint32_t> Codes(const std::string& bytes)
{
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The cast comes first because `char` may be signed, and a byte such as 0xC0 would
        // otherwise become a huge number.
        uint32_t code = uint8_t(bytes[i]);
        // The bytes 41 C0 28 give the codes 0x41 and 0xC028. A lead byte with nothing after it is
        // kept as a code of one byte.
        if (code >= 0xC0 && i + 1 < bytes.size())
            code = code << 8 | uint8_t(bytes[++i]);
        codes.push_back(code);
    }
    return codes;
}

/// The pairs of a character map's `section` ("cidchar" or "bfchar"): each code to the number or
/// the character (one UTF-16 unit, or a pair) it gives.
std::map<uint32_t, uint32_t> MapEntries(const std::string& map, const std::string& section)
{
    std::map<uint32_t, uint32_t> entries;
    // The two sections write their targets differently: `<41> 57` is a decimal glyph number,
    // `<41><0056>` a character in hexadecimal.
    const std::regex entry(section == "cidchar" ? R"(<([0-9A-F]+)> (\d+)\n)"
                                                : R"(<([0-9A-F]+)><([0-9A-F]+)>\n)");
    // A map may split its entries over several blocks, so each begin and end pair is read in turn
    // and all go into one result.
    for (size_t at = map.find("begin" + section); at != std::string::npos;
         at = map.find("begin" + section, at + 1)) {
        const size_t end = map.find("end" + section, at);
        const std::string part = map.substr(at, end - at);
        for (auto it = std::sregex_iterator(part.begin(), part.end(), entry); it != std::sregex_iterator();
             ++it) {
            const std::string to = (*it)[2];
            uint32_t value =
                section == "cidchar" ? uint32_t(std::stoul(to)) : uint32_t(std::stoul(to, nullptr, 16));
            if (section != "cidchar" && to.size() == 8) // a surrogate pair
                value = 0x10000 + ((value >> 16) - 0xD800) * 0x400 + ((value & 0xFFFF) - 0xDC00);
            // A code that is listed twice keeps its last value.
            entries[uint32_t(std::stoul((*it)[1], nullptr, 16))] = value;
        }
    }
    return entries;
}

// Gives each test an empty folder of its own, so that a test can count what is left in it. Nothing
// else may write there while a test runs.
class PdfDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HOME must be set. The process number keeps test programs that run side by side apart,
        // while tests of one process use the same name in turn.
        m_folder = std::string(std::getenv("HOME")) + "/pdf-device-" + std::to_string(::getpid());
        // A run that was killed may have left a folder under the same process number, and its
        // files would upset the entry count.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT has left the test early, so a fault injected there
        // does not carry over into the next test.
        ClearWriteFault();
        // With an error code the removal reports trouble without throwing, so cleaning up cannot
        // fail a test that passed.
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    // A file that cannot be read comes back empty, and the checks on its contents then fail in the
    // ordinary way.
    static std::string Contents(const std::string& path) { return ReadFileString(path).value_or(""); }
    size_t EntryCount() const
    {
        // Counts the direct entries of the folder whatever their names, so a temporary file left
        // behind shows up without the test knowing what it is called.
        return size_t(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    std::string m_folder;
    // A clip that covers the whole 5000 by 7000 page most tests begin, for drawings that no clip
    // should cut.
    const std::vector<TRect> m_page{{0, 0, 5000, 7000}};
};

TEST(PdfNumberTest, NumbersAreWrittenShortAndExactToTheirDecimals)
{
    struct TCase {
        double Value;
        int Decimals;
        const char* Text;
    };
    // The rows fix these rules: trailing zeros and a bare point are dropped, a value that rounds
    // to zero loses its sign, halves go away from zero (-0.05 with one decimal is -0.1), what is
    // not a number becomes 0, and sizes beyond 1e12 are held at that limit, so 1e15 is written as
    // 1000000000000.
    const TCase cases[] = {
        {0, 2, "0"},
        {12, 2, "12"},
        {-12, 2, "-12"},
        {1.5, 2, "1.5"},
        {0.125, 3, "0.125"},
        {0.1254, 3, "0.125"},
        {-0.0004, 3, "0"},
        {2.999, 2, "3"},
        {0.12, 6, "0.12"},
        {-0.05, 1, "-0.1"},
        {1e15, 0, "1000000000000"},
        {NAN, 2, "0"},
        {554.3478, 3, "554.348"},
        {-0.0, 2, "0"},
        {-3, 0, "-3"},
        {999999999999.0, 2, "999999999999"},
        {-1e15, 2, "-1000000000000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        // The function appends, so every case starts from an empty string.
        std::string out;
        AppendPdfNumber(out, c.Value, c.Decimals);
        EXPECT_EQ(out, c.Text);
    }
    std::string name;
    AppendPdfName(name, "Liberation Serif#2(x)");
    // Each special character becomes `#` and its two hexadecimal digits. The `#232` in the middle
    // is the escaped `#`, which is `#23`, followed by the plain digit 2.
    EXPECT_EQ(name, "/Liberation#20Serif#232#28x#29");
}

/// A JPEG file's start up to its frame header: markers before it, then the header.
std::string Jpeg(const std::string& before, uint8_t frameMarker, uint8_t precision, uint16_t height,
                 uint16_t width, const std::string& components)
{
    // `before` holds whole marker segments with zero bytes among them, so callers have to build it
    // with an explicit length.
    std::string bytes = "\xFF\xD8" + before;
    // The segment length counts itself (2), the precision (1), height and width (2 each) and the
    // component count (1), then the components. Three components of 3 bytes make 17, written as 00
    // 11.
    const size_t length = 8 + components.size();
    bytes += '\xFF';
    bytes += char(frameMarker);
    bytes += char(length >> 8);
    bytes += char(length & 0xFF);
    bytes += char(precision);
    // A frame header gives the height before the width, high byte first.
    bytes += char(height >> 8);
    bytes += char(height & 0xFF);
    bytes += char(width >> 8);
    bytes += char(width & 0xFF);
    // Each component takes three bytes: its identifier, its sampling factors and its quantisation
    // table.
    bytes += char(components.size() / 3);
    bytes += components;
    // The bytes end at the marker that starts a scan. No picture data follows, since only the
    // header is to be read.
    return bytes + "\xFF\xDA";
}

TEST(PdfJpegTest, OnlyFramesThatPdfReadersDecodeAreTakenAsTheyAre)
{
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // stop. It is the 2 bytes of the marker and the 16 of the segment.
    const std::string jfif("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // The literal is split after `\x0E` because a hexadecimal escape takes in every hexadecimal
    // digit that follows, here the A of Adobe. The last byte is the colour transform; zero says
    // the components are stored without one.
    const std::string adobeRgb("\xFF\xEE\x00\x0E"
                               "Adobe\x00\x64\x00\x00\x00\x00\x00",
                               16);
    const std::string grey("\x01\x11\x00", 3);
    const std::string ycc("\x01\x22\x00\x02\x11\x01\x03\x11\x01", 9);
    // Split before the B for the same reason: `\x00B` would be read as a single escape.
    const std::string rgbIds("R\x11\x00G\x11\x00"
                             "B\x11\x00",
                             9);
    const std::string cmyk("\x01\x11\x00\x02\x11\x00\x03\x11\x00\x04\x11\x00", 12);
    struct TCase {
        const char* Name;
        std::string Bytes;
        // When this is false the two fields after it are not looked at.
        bool Taken;
        int32_t Components;
        // Whether the three components hold red, green and blue directly instead of luminance and
        // colour differences.
        bool Rgb;
    };
    // Frame markers C0, C1 and C2 with 8 bits and one or three components are taken. A JFIF
    // segment outweighs components named R, G, B, so the same header gives a different `Rgb` with
    // and without it. The cut header keeps 26 bytes: 2 of start marker, 18 of JFIF, then marker,
    // length, precision and the first byte of the height.
    const TCase cases[] = {
        {"baseline grey", Jpeg(jfif, 0xC0, 8, 16, 24, grey), true, 1, false},
        {"progressive colour", Jpeg(jfif, 0xC2, 8, 16, 24, ycc), true, 3, false},
        {"fill bytes before a marker", Jpeg("\xFF" + jfif, 0xC1, 8, 16, 24, ycc), true, 3, false},
        {"Adobe marker without colour transform", Jpeg(adobeRgb, 0xC0, 8, 16, 24, ycc), true, 3, true},
        {"components named R, G, B without JFIF", Jpeg("", 0xC0, 8, 16, 24, rgbIds), true, 3, true},
        {"R, G, B names in a JFIF file", Jpeg(jfif, 0xC0, 8, 16, 24, rgbIds), true, 3, false},
        {"twelve bits", Jpeg(jfif, 0xC1, 12, 16, 24, ycc), false, 0, false},
        {"arithmetic coding", Jpeg(jfif, 0xC9, 8, 16, 24, ycc), false, 0, false},
        {"lossless", Jpeg(jfif, 0xC3, 8, 16, 24, ycc), false, 0, false},
        {"four components", Jpeg(jfif, 0xC0, 8, 16, 24, cmyk), false, 0, false},
        {"height given later", Jpeg(jfif, 0xC0, 8, 0, 24, ycc), false, 0, false},
        {"scan before the frame", "\xFF\xD8\xFF\xDA\x00\x02", false, 0, false},
        {"no start marker", "\xFF\xE0\x00\x02", false, 0, false},
        {"segment past the end", std::string("\xFF\xD8\xFF\xE0\x40\x00", 6), false, 0, false},
        {"frame header cut", Jpeg(jfif, 0xC0, 8, 16, 24, ycc).substr(0, 26), false, 0, false},
        {"empty", "", false, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh frame for each case, so no value read from the case before can satisfy the
        // checks.
        TJpegFrame frame;
        const bool taken =
            ReadJpegFrame(reinterpret_cast<const uint8_t*>(c.Bytes.data()), c.Bytes.size(), frame);
        EXPECT_EQ(taken, c.Taken);
        // The fields are compared only if the frame was taken and should have been; a wrong answer
        // is already reported by the check above.
        if (taken && c.Taken) {
            EXPECT_EQ(frame.Width, 24);
            EXPECT_EQ(frame.Height, 16);
            EXPECT_EQ(frame.Components, c.Components);
            EXPECT_EQ(frame.Rgb, c.Rgb);
        }
    }
}

TEST_F(PdfDeviceTest, ARunIsOneTextObjectMovedOnlyWhereLayoutMovedAGlyph)
{
    auto serif = Font(u"Liberation Serif", 92);
    // E, F, y and * have the glyph numbers 0x28, 0x29, 0x5C and 0x0D, bytes that strings escape;
    // the codes that show them are other bytes.
    const std::u16string text = u"Voilà l'été EFy*";
    std::vector<double> exact = Advancing(*serif, text, 600);
    // Glyph 0 stays, glyphs 1 to 5 end up 7 pixels to the left, and from glyph 6 on the shift is
    // 23 - 7 = 16 to the right. The distance between neighbours thus changes at two places only,
    // before glyph 1 and before glyph 6.
    std::vector<double> moved = exact;
    for (size_t i = 6; i < moved.size(); ++i)
        moved[i] += 23; // a wider space
    moved[1] -= 7;      // kerning between V and o
    for (size_t i = 2; i < moved.size(); ++i)
        moved[i] -= 7;

    TPdfDevice pdf(Path("runs.pdf"), 600);
    ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
    pdf.Glyphs(*serif, text, exact, {}, 1000, 0, m_page);
    // Colours carry blue in the high byte and red in the low one, so 0xFF0000 is blue and is
    // written as `0 0 1 rg`.
    pdf.Glyphs(*serif, text, moved, {}, 1200, 0xFF0000, m_page);
    ASSERT_TRUE(pdf.Finish());

    const auto objects = ReadObjects(Contents(Path("runs.pdf")));
    const std::vector<std::string> pages = PageContents(objects);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& content = pages[0];
    EXPECT_EQ(Count(content, "BT\n"), 1u) << "runs drawn one after the other share a text object";
    EXPECT_EQ(Count(content, "TJ\n"), 2u);
    // Only the second array is followed by the end of the text object, so both runs lie within
    // one.
    EXPECT_EQ(Count(content, "TJ\nET\n"), 1u);
    EXPECT_EQ(Count(content, " Tf\n"), 1u) << "the second run keeps the font";

    // The widths of the font object, and the runs replayed with them.
    const std::vector<const TObject*> cidFonts = Find(objects, "/Subtype/CIDFontType2");
    ASSERT_EQ(cidFonts.size(), 1u);
    // The /W array lists runs of consecutive glyphs: `40[611 556]` gives glyph 40 the width 611
    // and glyph 41 the width 556, in thousandths of the em.
    std::map<int, double> widths;
    {
        const std::string& value = cidFonts[0]->Value;
        // What follows the array in the dictionary is kept too; the pattern below picks out only a
        // number with a bracketed list behind it.
        const std::string w = value.substr(value.find("/W[") + 3);
        const std::regex group(R"((\d+)\[([^\]]*)\])");
        for (auto it = std::sregex_iterator(w.begin(), w.end(), group); it != std::sregex_iterator(); ++it) {
            int glyph = std::stoi((*it)[1]);
            std::istringstream numbers((*it)[2]);
            for (double v; numbers >> v;)
                widths[glyph++] = v;
        }
    }
    // Each run: its start, moved from the start of the run before in the same text object, then
    // strings of codes and adjustments, each code standing for the glyph the face's map gives it.
    std::map<uint32_t, uint32_t> toGlyph;
    for (const auto& [number, object] : objects)
        if (object.Data.find("begincidchar") != std::string::npos)
            toGlyph = MapEntries(object.Data, "cidchar");
    std::vector<std::vector<double>> replayed;
    std::vector<size_t> adjustments;
    double lineStart = 0;
    // Every run is found by its move followed by an array on the next line. The replay does what a
    // reader does with the page: it moves to the start, then adds widths and subtracts
    // adjustments.
    for (size_t at = content.find(" Td\n["); at != std::string::npos; at = content.find(" Td\n[", at + 1)) {
        const size_t head = content.rfind('\n', at) + 1;
        // A Td counts from the start of the line before it in the same text object. If a BT came
        // after the last TJ, or nothing has been shown yet, this run is the first of its object
        // and counts from zero.
        const size_t opened = content.rfind("BT\n", head), shown = content.rfind("TJ\n", head);
        if (shown == std::string::npos || (opened != std::string::npos && opened > shown))
            lineStart = 0; // a new text object starts from the page's origin
        // Only the first number on the line is read, the horizontal move; this test does not look
        // at the vertical one.
        lineStart += std::stod(content.substr(head));
        double pen = lineStart;
        std::vector<double> xs;
        size_t moves = 0;
        auto show = [&](const std::string& codes) {
            for (uint32_t code : Codes(codes)) {
                xs.push_back(pen);
                // Codes of two bytes hold the glyph number above 0xC000, shorter ones need the
                // map. A width of 500 moves the pen by 500 * 92 / 1000 = 46 pixels.
                pen += widths.at(int(code > 0xFF ? code - 0xC000 : toGlyph.at(code))) * 92 / 1000;
            }
        };
        // Five characters on is the first one inside the bracket, ` Td\n[` being five long.
        for (size_t i = at + 5; i < content.size() && content[i] != ']'; ++i) {
            if (content[i] == '(') {
                std::string codes;
                for (++i; content[i] != ')'; ++i) {
                    char c = content[i];
                    if (c == '\\')
                        c = content[++i] == 'r' ? '\r' : content[i];
                    codes += c;
                }
                show(codes);
                continue;
            }
            size_t used = 0;
            // Numbers in the array are subtracted, so a negative one opens a gap: -250 moves the
            // pen 250 * 92 / 1000 = 23 pixels to the right, the wider space of the second run.
            pen -= std::stod(content.substr(i), &used) * 92 / 1000;
            // One less than the length of the number, because the loop itself steps on by one.
            i += used - 1;
            ++moves;
        }
        replayed.push_back(xs);
        adjustments.push_back(moves);
    }
    ASSERT_EQ(replayed.size(), 2u);
    EXPECT_EQ(adjustments[0], 0u) << "glyphs at their advances need no adjustment";
    EXPECT_EQ(adjustments[1], 2u) << "the kerning and the wider space";
    for (size_t r = 0; r < 2; ++r) {
        const std::vector<double>& wanted = r == 0 ? exact : moved;
        ASSERT_EQ(replayed[r].size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i)
            EXPECT_NEAR(replayed[r][i], wanted[i], 0.05) << "run " << r << " glyph " << i;
    }
    EXPECT_NE(content.find("0 0 1 rg\n"), std::string::npos) << "blue text";
}

/// Where each text run of a page's content starts (its Td moves added up within a text object, or
/// its Tm), in PDF units of the page; fails the test on an operator that has no place in a text
/// object or on a text object left open.
std::vector<std::pair<double, double>> RunStarts(const std::string& content)
{
    // The arrays of TJ, whose strings hold any byte, become the operator alone.
    std::string plain;
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '[' && (i == 0 || content[i - 1] == '\n')) {
            // Strings are skipped with their escapes, so neither an escaped parenthesis nor a
            // bracket among the codes ends the array early. Left in, their bytes could look like
            // line ends or operators. What remains of the line is ` TJ`.
            for (++i; i < content.size() && content[i] != ']'; ++i)
                if (content[i] == '(')
                    for (++i; i < content.size() && content[i] != ')'; ++i)
                        i += content[i] == '\\';
            continue;
        }
        plain += content[i];
    }
    std::vector<std::pair<double, double>> starts;
    bool inText = false;
    double x = 0, y = 0;
    std::istringstream lines(plain);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        const std::string& op = w.back();
        if (line == "BT") {
            EXPECT_FALSE(inText) << "text objects do not nest";
            inText = true;
            // Positions are counted anew in every text object, so nothing of the one before may
            // carry over.
            x = y = 0;
        } else if (line == "ET") {
            EXPECT_TRUE(inText);
            inText = false;
        } else if (w.size() == 3 && w[2] == "Td") {
            EXPECT_TRUE(inText);
            // Moves add up: 600 and then 1100.25 put the second run at 1700.25.
            x += std::stod(w[0]);
            y += std::stod(w[1]);
            starts.emplace_back(x, y);
        } else if (w.size() == 7 && w[6] == "Tm") {
            EXPECT_TRUE(inText);
            // A Tm sets the whole matrix, and its last two operands are the position. It replaces
            // the sum so far, and later moves count from it.
            x = std::stod(w[4]);
            y = std::stod(w[5]);
            starts.emplace_back(x, y);
        } else if (inText) {
            // Inside a text object only the font, showing text, colours and the line width may
            // appear beside the two positioning operators handled above. A path, a clip or a saved
            // state there would make the page invalid.
            static const std::set<std::string> TextOperators = {"Tf", "TJ", "g", "rg", "G", "RG", "w"};
            EXPECT_TRUE(TextOperators.contains(op)) << "\"" << line << "\" inside a text object";
        }
    }
    EXPECT_FALSE(inText) << "a text object left open";
    return starts;
}

TEST_F(PdfDeviceTest, RunsShareATextObjectUntilAnotherDrawingComesBetween)
{
    auto serif = Font(u"Liberation Serif", 92);
    auto small = Font(u"Liberation Serif", 50);
    // The same face and height as `serif`, with a width asked for as well; only the horizontal
    // stretch sets the two apart.
    TLogFont narrowFont;
    narrowFont.Height = -92;
    narrowFont.Width = 30; // narrower than the face's own average width: a stretched run
    narrowFont.FaceName = u"Liberation Serif";
    auto narrow = OpenFontSource(narrowFont);
    const std::u16string text = u"Voilà l'été";
    // The clipped run starts at x 1200 with its baseline at 1300, so the left edge at 1250 cuts
    // into it and a clip has to be set.
    const std::vector<TRect> cell{{1250, 1000, 2000, 1500}}; // cuts the run's left end

    struct TStep {
        enum { Run, Fill, Line, ClippedRun } Kind;
        // Null for the steps that draw no text, whose position is not used either.
        const TFontMetricsSource* Font;
        double X;
        double Baseline;
    };
    struct TCase {
        const char* Name;
        std::vector<TStep> Steps;
        size_t TextObjects;
        size_t WholeStarts; ///< runs whose start is set whole (Tm) instead of moved (Td)
    };
    // A drawing other than text ends the open text object, and so does a clip, which has to be set
    // outside one: the clipped run stands alone between two others and makes three. A stretched
    // run stays in the same object but needs its matrix set whole, and so does the plain run after
    // it, to undo the stretch. The fourth run can move again, hence 2 whole starts.
    const TCase cases[] = {
        {"runs on lines of their own, another size between",
         {{TStep::Run, serif.get(), 600, 1000},
          {TStep::Run, serif.get(), 1700.25, 1000},
          {TStep::Run, small.get(), 620.5, 1200},
          {TStep::Run, serif.get(), 600, 1400.75}},
         1,
         0},
        {"a rectangle between two runs",
         {{TStep::Run, serif.get(), 600, 1000},
          {TStep::Fill, nullptr, 0, 0},
          {TStep::Run, serif.get(), 600, 1200}},
         2,
         0},
        {"a line between two runs",
         {{TStep::Run, serif.get(), 600, 1000},
          {TStep::Line, nullptr, 0, 0},
          {TStep::Run, serif.get(), 600, 1200}},
         2,
         0},
        {"a run cut by a clip between two runs",
         {{TStep::Run, serif.get(), 600, 3000},
          {TStep::ClippedRun, serif.get(), 1200, 1300},
          {TStep::Run, serif.get(), 700, 3200}},
         3,
         0},
        {"a stretched run between plain ones",
         {{TStep::Run, serif.get(), 600, 1000},
          {TStep::Run, narrow.get(), 900, 1200},
          {TStep::Run, serif.get(), 600.5, 1400},
          {TStep::Run, serif.get(), 2000, 1400}},
         1,
         2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new device for each case writes over the same file, so no text object or clip is left
        // from the case before.
        TPdfDevice pdf(Path("objects.pdf"), 600);
        ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
        std::vector<std::pair<double, double>> wanted;
        for (const TStep& step : c.Steps) {
            switch (step.Kind) {
            case TStep::Run:
            case TStep::ClippedRun:
                pdf.Glyphs(*step.Font, text, Advancing(*step.Font, text, step.X), {}, step.Baseline, 0,
                           step.Kind == TStep::Run ? m_page : cell);
                // PDF counts upwards from the bottom of the page: on a page 7000 high a baseline
                // at 1000 lies at 6000.
                wanted.emplace_back(step.X, 7000 - step.Baseline);
                break;
            case TStep::Fill:
                pdf.Fill({100, 100, 200, 200}, 0x00FF00, m_page);
                break;
            case TStep::Line:
                pdf.Line({100, 100}, {900, 100}, 3, 0, m_page);
                break;
            }
        }
        ASSERT_TRUE(pdf.Finish());
        const std::string content = PageContents(ReadObjects(Contents(Path("objects.pdf"))))[0];
        EXPECT_EQ(Count(content, "BT\n"), c.TextObjects) << content;
        EXPECT_EQ(Count(content, " Tm\n"), c.WholeStarts) << "the stretched run and the one after it";
        const std::vector<std::pair<double, double>> starts = RunStarts(content);
        // The counts must agree before the loop below may use the same index for both lists.
        ASSERT_EQ(starts.size(), wanted.size()) << content;
        for (size_t i = 0; i < wanted.size(); ++i) {
            EXPECT_NEAR(starts[i].first, wanted[i].first, 0.005) << "run " << i << "\n" << content;
            EXPECT_NEAR(starts[i].second, wanted[i].second, 0.005) << "run " << i;
        }
    }
}

TEST_F(PdfDeviceTest, FacesAreEmbeddedOnceAsTaggedSubsetsWithTheirCharacters)
{
    // Two sizes of one face and one other weight: three fonts, but only two faces.
    auto serif = Font(u"Liberation Serif", 92);
    auto small = Font(u"Liberation Serif", 50);
    auto bold = Font(u"Liberation Serif", 92, 700);
    TPdfDevice pdf(Path("fonts.pdf"), 600);
    ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
    const std::u16string text = u"Vive l'été\u00A0!";
    pdf.Glyphs(*serif, text, Advancing(*serif, text, 600), {}, 1000, 0, m_page);
    pdf.Glyphs(*small, u"Vu", Advancing(*small, u"Vu", 600), {}, 1200, 0, m_page);
    pdf.Glyphs(*bold, u"Gras", Advancing(*bold, u"Gras", 600), {}, 1400, 0, m_page);
    ASSERT_TRUE(pdf.Finish());
    const auto objects = ReadObjects(Contents(Path("fonts.pdf")));

    // /Length1 stands in the dictionary of an embedded TrueType program, so this finds the font
    // files themselves.
    const std::vector<const TObject*> programs = Find(objects, "/Length1 ");
    ASSERT_EQ(programs.size(), 2u) << "one font file a face, whatever its sizes";
    const std::vector<const TObject*> type0 = Find(objects, "/Subtype/Type0");
    ASSERT_EQ(type0.size(), 3u) << "one font a face and size";
    // The name of a subset is a tag of six capitals, a plus sign and the name of the face.
    const std::regex name(R"(/BaseFont/([A-Z]{6})\+(LiberationSerif(-Bold)?)/)");
    std::set<std::string> tags;
    for (const TObject* font : type0) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(font->Value, m, name)) << font->Value;
        // A set keeps a repeated tag once, so its size is the number of different subsets the
        // three fonts name.
        tags.insert(m[1]);
        std::smatch encoding;
        ASSERT_TRUE(std::regex_search(font->Value, encoding, std::regex(R"(/Encoding (\d+) 0 R)")))
            << font->Value;
        EXPECT_NE(objects.at(std::stoi(encoding[1])).Value.find("/Type/CMap"), std::string::npos);
        EXPECT_NE(font->Value.find("/ToUnicode "), std::string::npos);
    }
    EXPECT_EQ(tags.size(), 2u) << "sizes of a face share its subset and its tag";

    for (const TObject* program : programs) {
        ASSERT_GE(program->Data.size(), 12u);
        EXPECT_EQ(program->Data.substr(0, 4), std::string("\x00\x01\x00\x00", 4)) << "a TrueType font";
        // Parsing the inflated program by itself shows that the subset is a complete font file,
        // not just a list of glyphs.
        auto face = TFontFile::Parse(std::vector<uint8_t>(program->Data.begin(), program->Data.end()), 0);
        ASSERT_TRUE(face.IsOk()) << face.Error().Message;
        EXPECT_LT(face.Value()->GlyphCount(), 20) << "only the glyphs drawn, and what they are made of";
        EXPECT_LT(program->Data.size(), 20000u);
    }

    // Every character drawn comes back from its glyph; the no-break space as a space.
    std::string maps;
    // An empty pattern matches all objects. The character maps are recognised by their data, and
    // those of both faces are joined into one text for the checks below.
    for (const TObject* map : Find(objects, ""))
        if (map->Data.find("beginbfchar") != std::string::npos)
            maps += map->Data;
    // V, é, the apostrophe, the space and the exclamation mark, each as the target of an entry.
    for (const char* wanted : {"><0056>", "><00E9>", "><0027>", "><0020>", "><0021>"})
        EXPECT_NE(maps.find(wanted), std::string::npos) << wanted;
    EXPECT_EQ(maps.find("><00A0>"), std::string::npos);
}

TEST_F(PdfDeviceTest, CodesTakeOneByteUntilAFaceHasUsedThemAllAndGiveGlyphsAndTextBack)
{
    auto serif = Font(u"Liberation Serif", 92);
    auto small = Font(u"Liberation Serif", 50);
    const auto* real = dynamic_cast<const TRealFontSource*>(serif.get());
    ASSERT_NE(real, nullptr);
    // Distinct glyphs beyond the one-byte codes: Latin, Greek and Cyrillic letters, one past the
    // plane's end, then the first ones again.
    std::u16string text;
    std::vector<uint16_t> glyphs;
    std::set<uint16_t> seen;
    // Stops 40 glyphs beyond the one-byte codes, which is enough to force the longer ones. All
    // characters tried lie below 0x500 and so fit one UTF-16 unit.
    for (char32_t c = 0x21; c < 0x500 && glyphs.size() < TPdfFonts::ShortCodeCount + 40; ++c) {
        const uint16_t g = real->GlyphOf(c);
        // Left out are characters without a glyph, controls, the no-break space and the soft
        // hyphen, and those shown as another character. The insertion comes last, so only a
        // character that passed all the rest claims its glyph; each glyph then stands for one
        // character and the text can be compared exactly.
        if (g != 0 && (c < 0x7F || c > 0xA0) && c != 0xAD && real->ShownChar(c) == c &&
            seen.insert(g).second) {
            text += char16_t(c);
            glyphs.push_back(g);
        }
    }
    ASSERT_GT(glyphs.size(), TPdfFonts::ShortCodeCount) << "the face has too few glyphs for the test";
    text += u"𝐀";
    // Drawing the first twenty again must bring back the codes they already have and take no new
    // ones.
    text += text.substr(0, 20);
    TPdfDevice pdf(Path("codes.pdf"), 600);
    ASSERT_TRUE(pdf.BeginPage({50000, 7000}));
    // The surrogate pair begins 22 units before the end, so a cut in the middle of this long text
    // does not split it.
    const std::u16string half1 = text.substr(0, text.size() / 2), half2 = text.substr(text.size() / 2);
    // `m_page` is only 5000 wide and would cut these long runs, so the test brings a clip as wide
    // as its page.
    const std::vector<TRect> page{{0, 0, 50000, 7000}};
    // The halves use two sizes of one face. Codes handed out in the first run are expected to go
    // on being counted in the second.
    pdf.Glyphs(*serif, half1, Advancing(*serif, half1, 600), {}, 1000, 0, page);
    pdf.Glyphs(*small, half2, Advancing(*small, half2, 600), {}, 1200, 0, page);
    ASSERT_TRUE(pdf.Finish());
    const auto objects = ReadObjects(Contents(Path("codes.pdf")));
    std::string encoding, toUnicode;
    for (const auto& [number, object] : objects) {
        if (object.Data.find("begincidchar") != std::string::npos)
            encoding = object.Data;
        if (object.Data.find("beginbfchar") != std::string::npos)
            toUnicode = object.Data;
    }
    ASSERT_EQ(Find(objects, "/Type/CMap").size(), 1u) << "one map of codes for the face, whatever its sizes";
    // These ranges tell a reader how many bytes to take: a first byte up to BF stands alone, one
    // from C0 on takes the next byte with it.
    ASSERT_NE(encoding.find("<00><BF>\n<C000><FFFF>\n"), std::string::npos) << encoding;
    // The range starts at glyph 0, so the code is the glyph number plus 0xC000: C028 shows glyph
    // 40.
    ASSERT_NE(encoding.find("<C000><FFFF> 0\n"), std::string::npos) << "two-byte codes name the glyph";

    const std::vector<uint32_t> codes = Codes(ShownBytes(PageContents(objects)[0]));
    std::map<uint32_t, uint32_t> toGlyph = MapEntries(encoding, "cidchar");
    const std::map<uint32_t, uint32_t> toChar = MapEntries(toUnicode, "bfchar");
    std::vector<uint32_t> shownGlyphs;
    std::u32string shownText;
    size_t longCodes = 0;
    for (uint32_t code : codes) {
        EXPECT_NE(code, uint32_t(' ')) << "word spacing would widen the glyph of code 32";
        if (code > 0xFF) {
            ++longCodes;
            shownGlyphs.push_back(code - 0xC000);
        } else {
            // Stops the test here, since looking up a missing code with brackets below would
            // quietly add a glyph 0.
            ASSERT_TRUE(toGlyph.count(code)) << "code " << code << " has no glyph";
            shownGlyphs.push_back(toGlyph[code]);
        }
        const auto c = toChar.find(code);
        // A code without an entry adds nothing to the text, as for the missing-glyph box.
        if (c != toChar.end())
            shownText += char32_t(c->second);
    }
    std::vector<uint32_t> wantedGlyphs;
    std::u32string wantedText;
    for (size_t i = 0; i < text.size(); ++i) {
        // The low half was already joined to its high half in the round before.
        if (text[i] >= 0xDC00 && text[i] < 0xE000)
            continue;
        const char32_t c = text[i] >= 0xD800 && text[i] < 0xDC00
                               ? char32_t(0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00))
                               : char32_t(text[i]);
        wantedGlyphs.push_back(real->GlyphOf(c));
        // A character without a glyph is drawn as glyph 0, which stands for no character, so it is
        // expected among the glyphs but not in the text.
        if (real->GlyphOf(c) != 0)
            wantedText += c;
    }
    EXPECT_EQ(shownGlyphs, wantedGlyphs);
    EXPECT_EQ(shownText, wantedText) << "text extraction gives every character drawn back";
    const size_t distinct = glyphs.size() + 1; // and the missing-glyph box
    // Past the one-byte codes each new glyph is shown once, and the repeated letters at the end
    // are among the first and have short codes. If the loop found its full count, that leaves 40 +
    // 1 long codes.
    EXPECT_EQ(longCodes, distinct - TPdfFonts::ShortCodeCount) << "one byte for the first glyphs a face uses";
    // The map lists one-byte codes one by one; the longer ones are covered by its single range and
    // add no entries.
    EXPECT_EQ(toGlyph.size(), TPdfFonts::ShortCodeCount);
}

TEST_F(PdfDeviceTest, TextWithoutGlyphsCarriesItsCharactersAlong)
{
    auto serif = Font(u"Liberation Serif", 92);
    const std::u16string text = u"a\u4E2D\U0001D400b";
    TPdfDevice pdf(Path("missing.pdf"), 600);
    ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
    // This run's characters can all be read back from their glyphs, so it must not bring a second
    // /ActualText.
    pdf.Glyphs(*serif, u"ab", Advancing(*serif, u"ab", 600), {}, 800, 0, m_page);
    pdf.Glyphs(*serif, text, Advancing(*serif, text, 600), {}, 1000, 0, m_page);
    ASSERT_TRUE(pdf.Finish());
    const std::string content = PageContents(ReadObjects(Contents(Path("missing.pdf"))))[0];
    EXPECT_EQ(Count(content, "/ActualText"), 1u) << "only the run with glyphs that give nothing back";
    // The text is UTF-16 with the high byte first behind the mark FEFF: 0061, 4E2D, the pair D835
    // DC00 and 0062. The marked span opens outside the text object and, as the next check shows,
    // closes outside it too.
    EXPECT_NE(content.find("/Span<</ActualText<FEFF00614E2DD835DC000062>>>BDC\nBT\n"), std::string::npos);
    EXPECT_NE(content.find("ET\nEMC\n"), std::string::npos);
}

TEST_F(PdfDeviceTest, GlyphNumbersFromTheCallerAreTakenAsTheyStand)
{
    auto serif = Font(u"Liberation Serif", 92);
    const auto* real = dynamic_cast<const TRealFontSource*>(serif.get());
    ASSERT_NE(real, nullptr);
    // The pair in the middle makes the text longer in units than in characters, so the glyph
    // numbers have to be lined up by unit.
    const std::u16string text = u"Vu \U0001D400 l'été";
    const std::vector<double> xs = Advancing(*serif, text, 600);
    // Draws the same text at the same places each time; only the glyph numbers differ, so any
    // difference between the returned page contents comes from them.
    auto draw = [&](const std::string& name, std::span<const uint16_t> glyphs) {
        TPdfDevice pdf(Path(name), 600);
        EXPECT_TRUE(pdf.BeginPage({5000, 7000}));
        pdf.Glyphs(*serif, text, xs, glyphs, 1000, 0, m_page);
        EXPECT_TRUE(pdf.Finish());
        return PageContents(ReadObjects(Contents(Path(name))))[0];
    };
    // The numbers the drawing side looks up, the low half of the pair left at zero.
    std::vector<uint16_t> looked(text.size(), 0);
    // One number for each UTF-16 unit: the high half of a pair carries the glyph of the whole
    // character.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(i > 0 && text[i] >= 0xDC00 && text[i] < 0xE000))
            looked[i] =
                real->GlyphOf(i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00
                                  ? char32_t(0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00))
                                  : char32_t(text[i]));
    const std::string own = draw("own.pdf", {});
    EXPECT_EQ(draw("given.pdf", looked), own) << "the same codes as the surface's own look-up";
    // Two numbers for a longer text are not used even for the first two units: the whole run is
    // looked up as if none had been given.
    EXPECT_EQ(draw("short.pdf", std::span<const uint16_t>(looked).first(2)), own)
        << "too few: looked up again";

    // Swapped glyphs are drawn as given and the text they stand for goes along.
    std::vector<uint16_t> swapped = looked;
    std::swap(swapped[0], swapped[1]);
    const std::string content = draw("swapped.pdf", swapped);
    std::string encoding;
    for (const auto& [number, object] : ReadObjects(Contents(Path("swapped.pdf"))))
        if (object.Data.find("begincidchar") != std::string::npos)
            encoding = object.Data;
    const std::vector<uint32_t> codes = Codes(ShownBytes(content));
    ASSERT_FALSE(codes.empty()) << content;
    // The first code shown must lead to the glyph that was moved to the front. It is among the
    // first used, so it has one byte and an entry in the map.
    EXPECT_EQ(MapEntries(encoding, "cidchar")[codes[0]], looked[1]) << "the second letter's glyph first";
    // The text keeps the order of the characters, V (0056) before u (0075), although the glyphs
    // are drawn the other way round.
    EXPECT_NE(content.find("/ActualText<FEFF00560075"), std::string::npos);
}

TEST_F(PdfDeviceTest, PagesKeepTheirSizeAndOrientationAndTheSameDrawingGivesTheSameFile)
{
    // Opens its own font and device on every call, so the second file cannot gain from anything
    // the first one set up.
    auto draw = [&](const std::string& path) {
        auto serif = Font(u"Liberation Serif", 92);
        TPdfDevice pdf(path, 600);
        EXPECT_TRUE(pdf.BeginPage({4960, 7016}));
        pdf.Fill({100, 200, 600, 300}, 0x336699, m_page);
        pdf.Glyphs(*serif, u"Portrait", Advancing(*serif, u"Portrait", 600), {}, 1000, 0, m_page);
        EXPECT_TRUE(pdf.BeginPage({7016, 4960}));
        pdf.Line({100, 100}, {900, 100}, 3, 0x0000FF, m_page);
        pdf.Glyphs(*serif, u"Paysage", Advancing(*serif, u"Paysage", 600), {}, 1000, 0, m_page);
        EXPECT_EQ(pdf.PageCount(), 2);
        EXPECT_TRUE(pdf.Finish());
    };
    draw(Path("a.pdf"));
    draw(Path("b.pdf"));
    const std::string file = Contents(Path("a.pdf"));
    EXPECT_EQ(file, Contents(Path("b.pdf")));
    EXPECT_EQ(file.rfind("%PDF-1.7\n", 0), 0u);
    EXPECT_EQ(file.find("CreationDate"), std::string::npos) << "no date";

    const auto objects = ReadObjects(file);
    const std::vector<const TObject*> pages = Find(objects, "/Type/Page/");
    ASSERT_EQ(pages.size(), 2u);
    // 600 pixels to the inch and 72 units to the inch give a factor of 0.12: 4960 * 0.12 = 595.2
    // and 7016 * 0.12 = 841.92.
    EXPECT_NE(pages[0]->Value.find("/MediaBox[0 0 595.2 841.92]"), std::string::npos) << pages[0]->Value;
    EXPECT_NE(pages[1]->Value.find("/MediaBox[0 0 841.92 595.2]"), std::string::npos) << pages[1]->Value;
    const std::vector<std::string> contents = PageContents(objects);
    EXPECT_EQ(contents[0].rfind("0.12 0 0 0.12 0 0 cm\n", 0), 0u) << "device pixels throughout";
    // 0x336699 has red 0x99, which is 0.6, green 0x66 and blue 0x33. The rectangle's lower edge at
    // 300 becomes 7016 - 300 = 6716, and its size is 500 by 100.
    EXPECT_NE(contents[0].find("0.6 0.4 0.2 rg\n100 6716 500 100 re f\n"), std::string::npos) << contents[0];
    // The line runs through the middle of its pixels: x 100 becomes 100.5, and y becomes 4960 -
    // 100.5 = 4859.5 on the page that is 4960 high.
    EXPECT_NE(contents[1].find("1 0 0 RG\n3 w\n100.5 4859.5 m 900.5 4859.5 l S\n"), std::string::npos)
        << contents[1];
}

TEST_F(PdfDeviceTest, ClipsAreSetOnlyWhereTheyCutTheDrawing)
{
    TPdfDevice pdf(Path("clip.pdf"), 600);
    ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
    const std::vector<TRect> cell{{1000, 1000, 2000, 1500}};
    const std::vector<TRect> twoCells{{1000, 1000, 2000, 1500}, {2500, 1000, 3000, 1500}};
    // What each call writes depends on the clip the calls before it left in force, so the order of
    // these seven is part of the test.
    pdf.Fill({1100, 1100, 1900, 1400}, 0xEEEEEE, cell);     // inside: no clip
    pdf.Fill({900, 1100, 1900, 1400}, 0xEEEEEE, cell);      // across the edge: clipped
    pdf.Fill({1500, 1100, 2800, 1400}, 0xDDDDDD, twoCells); // across both
    pdf.Fill({1500, 1100, 2800, 1400}, 0xDDDDDD, twoCells); // the same clip stays
    pdf.Fill({1200, 1100, 1300, 1200}, 0xDDDDDD, cell);     // inside again: the clip in force holds it
    pdf.Fill({100, 100, 200, 200}, 0x000000, m_page);       // elsewhere: the clip goes
    pdf.Fill({4000, 4000, 4100, 4100}, 0x000000, cell);     // outside the clip: nothing drawn
    ASSERT_TRUE(pdf.Finish());
    const std::string content = PageContents(ReadObjects(Contents(Path("clip.pdf"))))[0];
    EXPECT_EQ(Count(content, "W n"), 2u) << content;
    // Seven rectangles are asked for, and the one outside its clip leaves no trace.
    EXPECT_EQ(Count(content, "re f"), 6u);
    // The clip's lower edge at 1500 becomes 7000 - 1500 = 5500.
    EXPECT_NE(content.find("q\n1000 5500 1000 500 re\nW n\n"), std::string::npos) << content;
    EXPECT_NE(content.find("q\n1000 5500 1000 500 re\n2500 5500 500 500 re\nW n\n"), std::string::npos);
    // One when the single cell gives way to the two, one when the clip goes for the drawing
    // elsewhere.
    EXPECT_EQ(Count(content, "Q\n"), 2u);
    // Q brings back the colours from before the clip was set, so a colour chosen inside it no
    // longer holds.
    EXPECT_NE(content.find("Q\n0 g\n100 6800 100 100 re f\n"), std::string::npos)
        << "the colour is set again after the clip goes";
}

TEST_F(PdfDeviceTest, PicturesAreWrittenOnceAndJpegFilesAsTheyAre)
{
    TDibSection photo(24, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 24; ++x)
            photo.Row(y)[x] = uint32_t(x * 10) << 16 | uint32_t(y * 15) << 8 | 0x40;
    // The bytes are not decoded here: the device takes the frame header's word for the size.
    const std::string jpeg =
        Jpeg(std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18), 0xC0, 8, 16, 24,
             std::string("\x01\x22\x00\x02\x11\x01\x03\x11\x01", 9)) +
        "scan\xFF\xD9";
    TDibSection decoded(24, 16);
    // The bytes travel with the picture, whose pixels are never filled in here; the test can only
    // pass if the file's own bytes are written.
    decoded.SetJpegSource(std::make_shared<const std::vector<uint8_t>>(jpeg.begin(), jpeg.end()));
    TDibSection grey(8, 8);
    TDibSection mask(8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            grey.Row(y)[x] = 0x808080;
            mask.Row(y)[x] = x < 4 ? 0xFFFFFF : 0;
        }

    TPdfDevice pdf(Path("pictures.pdf"), 600);
    ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
    pdf.Image({100, 100, 340, 260}, photo, {0, 0, 24, 16}, nullptr, m_page);
    pdf.Image({100, 400, 340, 560}, decoded, {0, 0, 24, 16}, nullptr, m_page);
    pdf.Image({100, 600, 180, 680}, grey, {0, 0, 8, 8}, &mask, m_page);
    ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
    pdf.Image({200, 100, 440, 260}, photo, {0, 0, 24, 16}, nullptr, m_page);
    pdf.Image({200, 400, 440, 560}, decoded, {0, 0, 24, 16}, nullptr, m_page);
    // Another part of a picture already drawn counts as a picture of its own, the fifth.
    pdf.Image({200, 800, 220, 810}, photo, {2, 2, 4, 3}, nullptr, m_page);
    ASSERT_TRUE(pdf.Finish());

    const auto objects = ReadObjects(Contents(Path("pictures.pdf")));
    const std::vector<const TObject*> images = Find(objects, "/Subtype/Image");
    ASSERT_EQ(images.size(), 5u) << "photo, JPEG, grey picture and its mask, a piece of the photo";
    const std::vector<const TObject*> dct = Find(objects, "/Filter/DCTDecode");
    ASSERT_EQ(dct.size(), 1u);
    // The data was not inflated when read, as its only filter is the JPEG one, so this compares
    // the stored bytes themselves.
    EXPECT_EQ(dct[0]->Data, jpeg);
    EXPECT_NE(dct[0]->Value.find("/Width 24/Height 16/ColorSpace/DeviceRGB"), std::string::npos);

    const std::vector<const TObject*> masked = Find(objects, "/SMask ");
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_NE(masked[0]->Value.find("/ColorSpace/DeviceGray"), std::string::npos)
        << "grey pixels, one byte each";
    const std::vector<const TObject*> photos =
        Find(objects, "/Width 24/Height 16/ColorSpace/DeviceRGB/BitsPerComponent 8/DecodeParms");
    ASSERT_EQ(photos.size(), 1u);
    // Rows with their filter byte, each the difference with the row above: red grows along a row.
    ASSERT_EQ(photos[0]->Data.size(), size_t(16 * (1 + 24 * 3)));
    // Filter 2 is PNG's "up": each byte is stored less the one above it, and above the first row
    // everything counts as zero.
    EXPECT_EQ(uint8_t(photos[0]->Data[0]), 2);
    // Byte 0 is the filter and bytes 1 to 3 are the first pixel, so byte 4 is the red of the
    // second pixel, 1 * 10.
    EXPECT_EQ(uint8_t(photos[0]->Data[4]), 10);
    // A row takes 1 + 24 * 3 = 73 bytes. Two bytes into the second row is the green of its first
    // pixel, 15 - 0.
    EXPECT_EQ(uint8_t(photos[0]->Data[73 + 2]), 15) << "green grows down the rows";

    const std::vector<std::string> contents = PageContents(objects);
    ASSERT_EQ(contents.size(), 2u);
    // The picture is scaled to 240 by 160, and its lower edge at 260 lies at 7000 - 260 = 6740.
    // Both pages name the same /Im1.
    EXPECT_NE(contents[0].find("q 240 0 0 160 100 6740 cm /Im1 Do Q\n"), std::string::npos) << contents[0];
    EXPECT_NE(contents[1].find("q 240 0 0 160 200 6740 cm /Im1 Do Q\n"), std::string::npos) << contents[1];
    EXPECT_NE(contents[1].find("/Im2 Do"), std::string::npos);
}

TEST_F(PdfDeviceTest, AFailedFileLeavesTheTargetAsItWasAndNothingElse)
{
    auto serif = Font(u"Liberation Serif", 92);
    // A file already at the target lets the test tell an untouched target from one that was
    // emptied or removed.
    ASSERT_TRUE(ReplaceFileContents(Path("kept.pdf"), "old"));
    {
        TPdfDevice pdf(Path("kept.pdf"), 600);
        ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
        pdf.Glyphs(*serif, u"Texte", Advancing(*serif, u"Texte", 600), {}, 1000, 0, m_page);
        // Set only after the drawing, just before the file is finished, so that Finish is the call
        // that has to report it.
        InjectWriteFault(TWriteFault::Write, 0);
        EXPECT_FALSE(pdf.Finish());
    }
    EXPECT_EQ(Contents(Path("kept.pdf")), "old");
    // The one entry is the old file: a temporary file left behind would make it two. The device is
    // already destroyed, because the block around it has ended.
    EXPECT_EQ(EntryCount(), 1u);
    {
        TPdfDevice pdf(Path("kept.pdf"), 600);
        ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
        // Destroyed before it is finished, as a print job that fails on a later page.
    }
    EXPECT_EQ(Contents(Path("kept.pdf")), "old");
    EXPECT_EQ(EntryCount(), 1u);
    {
        TPdfDevice pdf(Path("kept.pdf"), 600);
        ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
        pdf.Glyphs(*serif, u"Texte", Advancing(*serif, u"Texte", 600), {}, 1000, 0, m_page);
        // Beginning a second page closes the first, whose content the device then has in hand when
        // it is destroyed without Finish.
        ASSERT_TRUE(pdf.BeginPage({5000, 7000}));
        // Destroyed while the first page's content may still be in the making.
    }
    EXPECT_EQ(Contents(Path("kept.pdf")), "old");
    EXPECT_EQ(EntryCount(), 1u);

    TPdfDevice nothing(Path("none.pdf"), 600);
    EXPECT_FALSE(nothing.Finish()) << "no page was printed";
    TPdfDevice missing(Path("no/such/folder.pdf"), 600);
    // A folder that does not exist is reported when the first page is begun, before anything is
    // drawn.
    EXPECT_FALSE(missing.BeginPage({5000, 7000}));
    EXPECT_FALSE(missing.BeginPage({0, 7000}));
    EXPECT_EQ(EntryCount(), 1u);
}

} // namespace
