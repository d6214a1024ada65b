/*
 * Checks the writing of a model document as an EPUB book and the helpers around it: catalogue
 * names, metadata blocks, publication dates and the call to an outside converter. The helper tests
 * call plain functions on literals. The document tests build RTF from a shared head, load it,
 * export it into the test's folder and compare the book's parts, held as a map from name to bytes.
 * The raw bytes of the last export stay in the fixture, so checks on the zip layout have to come
 * after the export.
 */
#include "tests/packages/DocxTestSupport.h"

#include "packages/epub/EbookMeta.h"
#include "packages/epub/EpubExport.h"
#include "packages/html/WebPage.h"

#include "host/base/Utf.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

using namespace packages;
using namespace model;

namespace {

// The outer RTF group is left open, so the text a test appends must end with the closing brace.
// Styles 1 and 2 are the headings that the bodies select with \s1 and \s2.
const char* const Head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                         "{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}{\\s2 heading 2;}}";

class EpubTest : public TDocxTest {
protected:
    // Writes to the same path on each call, so a second export in one test replaces the first
    // book. A failed export is reported but does not stop the test, since this returns a value and
    // cannot use ASSERT.
    std::map<std::string, std::string> Export(TDoc& doc, TEbookOptions options = {},
                                              const std::u16string& author = u"")
    {
        TSaveDocAsEbookOptions metadata;
        metadata[TSaveDocAsEbookOptions::Title] = u"Livre";
        metadata[TSaveDocAsEbookOptions::Author] = author;
        const std::u16string target = Folder() + u"/livre.epub";
        EXPECT_TRUE(ExportEbook(doc, target, metadata, options));
        m_book = files::ReadBytes(host::Utf16ToUtf8(target));
        return PartsOf(m_book);
    }
    // The map iterates in name order, so the result is sorted and can be compared with a literal
    // list. Any .html part counts, not just the numbered chapters.
    static std::vector<std::string> ChapterFiles(const std::map<std::string, std::string>& parts)
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : parts)
            if (name.ends_with(".html"))
                names.push_back(name);
        return names;
    }
    const std::string& Book() const { return m_book; }

private:
    // Whole zip file of the last Export, empty before it. Kept beside the parts because offsets
    // inside the archive can't be checked once it is unpacked.
    std::string m_book;
};

} // namespace

TEST(EbookMetaTest, AuthorsSortAsCataloguesWantThem)
{
    struct TCase {
        std::u16string Author;
        std::u16string FileAs;
    };
    // The particle "la" moves with the surname while "de" stays behind the given name. "Jr." is
    // not taken for a surname and stays last. A single word or an empty name comes back unchanged,
    // without a comma.
    const TCase cases[] = {
        {u"Victor Hugo", u"Hugo, Victor"},
        {u"Jean de la Fontaine", u"la Fontaine, Jean de"},
        {u"John Smith Jr.", u"Smith, John Jr."},
        {u"Anonymous", u"Anonymous"},
        {u"", u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Author));
        EXPECT_EQ(AuthorFileAs(c.Author), c.FileAs);
    }
}

TEST(EbookMetaTest, BlocksRoundTripAndLengthsStayInside)
{
    TSaveDocAsEbookOptions options;
    options[TSaveDocAsEbookOptions::Title] = u"Titre";
    options[TSaveDocAsEbookOptions::Rights] = u"© moi";
    const std::string block = EncodeEbookMeta(options);
    // A record opens with a three-letter tag, followed by a four-byte little-endian length and
    // then the data.
    EXPECT_EQ(block.substr(0, 3), "TTL");
    TSaveDocAsEbookOptions read;
    EXPECT_TRUE(DecodeEbookMeta(block, read));
    EXPECT_EQ(read[TSaveDocAsEbookOptions::Rights], u"© moi");
    EXPECT_EQ(read[TSaveDocAsEbookOptions::Title], u"Titre");
    // A length past the end of the block ends the reading.
    std::string bad = "TTL\xFF\xFF\xFF\x7F"
                      "ab";
    TSaveDocAsEbookOptions none;
    EXPECT_FALSE(DecodeEbookMeta(bad, none));
    EXPECT_TRUE(none[TSaveDocAsEbookOptions::Title].empty());
    // The size is given because the literal holds zero bytes, where a plain C string would end.
    // The length does fit here, 3 + 4 + 3 = 10 bytes, and the block must still be refused.
    EXPECT_FALSE(DecodeEbookMeta(std::string("AUT\x03\0\0\0abc", 10), none));
}

TEST(EbookMetaTest, PublicationDates)
{
    EXPECT_TRUE(IsValidPublicationDate(u"1995"));
    EXPECT_TRUE(IsValidPublicationDate(u"2005-05"));
    EXPECT_TRUE(IsValidPublicationDate(u"2012-07-31"));
    // Refused in turn: a month above 12, the day written first, and year zero.
    EXPECT_FALSE(IsValidPublicationDate(u"2012-13"));
    EXPECT_FALSE(IsValidPublicationDate(u"31-07-2012"));
    EXPECT_FALSE(IsValidPublicationDate(u"0000"));
}

TEST(EbookMetaTest, ConverterArgumentsKeepNamesWhole)
{
    // Blanks and quotes inside the names show that a substituted path is never split or unquoted
    // again.
    const std::string epub = "/tmp/mon \"livre\".epub", mobi = "/tmp/mon \"livre\".mobi";
    EXPECT_EQ(EbookConverterArguments("%1 %2", epub, mobi), (std::vector<std::string>{epub, mobi}));
    // Quotes around a placeholder in the template are dropped, and a template without %2 still
    // gets the output path as its last argument.
    EXPECT_EQ(EbookConverterArguments("\"%1\"", epub, mobi), (std::vector<std::string>{epub, mobi}));
    EXPECT_EQ(EbookConverterArguments("%1 %2 --pretty-print", epub, mobi),
              (std::vector<std::string>{epub, mobi, "--pretty-print"}));
}

// A small shell script named ebook-convert stands first on the PATH and logs its arguments, one
// per line, so the test sees what a real converter would receive.
TEST_F(EpubTest, TheConverterOnThePathGetsTwoArguments)
{
    const std::string folder = host::Utf16ToUtf8(Folder());
    const std::string log = folder + "/arguments.txt";
    {
        // The inner scope closes the stream before the script is run: the text is then flushed,
        // and Linux refuses to execute a file still open for writing.
        std::ofstream script(folder + "/ebook-convert");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << "'; done\n";
    }
    std::filesystem::permissions(folder + "/ebook-convert", std::filesystem::perms::owner_all);
    const char* old = std::getenv("PATH");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = old ? old : "";
    ::setenv("PATH", (folder + ":" + saved).c_str(), 1);
    const std::u16string epub = Folder() + u"/mon \"livre\".epub";
    EXPECT_TRUE(ConvertEbookToMobi(epub, "%1 %2"));
    ::setenv("PATH", saved.c_str(), 1);
    // The converter runs on its own: wait until it has written both arguments, not just the first.
    std::string written;
    // Counting newlines rather than testing for any text avoids reading a half-written log. The
    // wait ends after 1500 × 20 ms, about 30 seconds, and the comparison below then fails.
    for (int i = 0; i < 1500 && std::count(written.begin(), written.end(), '\n') < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        written = files::ReadBytes(log);
    }
    EXPECT_EQ(written, host::Utf16ToUtf8(epub) + "\n" + folder + "/mon \"livre\".mobi\n");

    // Without it: the information, and nothing is started.
    ::setenv("PATH", folder.c_str(), 1);
    // The PATH now holds this folder alone, so a converter really installed on the machine can't
    // be found once the script is gone.
    std::filesystem::remove(folder + "/ebook-convert");
    Boxes.Texts.clear();
    EXPECT_FALSE(ConvertEbookToMobi(epub, "%1 %2"));
    ::setenv("PATH", saved.c_str(), 1);
    // The PATH is restored before this ASSERT, which leaves the test at once on failure and would
    // otherwise pass the changed PATH on to later tests.
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "Pour créer aussi un fichier MOBI, Corvalen a besoin de la commande ebook-convert : "
              "installez le paquet calibre.");
}

TEST_F(EpubTest, APlainDocumentIsOneChapter)
{
    TDoc* doc = LoadRtf(std::string(Head) + "\\pard un\\par\\pard deux\\par}");
    ASSERT_TRUE(doc);
    const auto parts = Export(*doc, {}, u"Victor Hugo");
    EXPECT_EQ(ChapterFiles(parts), std::vector<std::string>{"Ops/001.html"});
    // A zip local header is 30 bytes, then comes the entry's name. "mimetype" fills bytes 30 to
    // 37, and its 20 characters of content must follow directly at 38, which holds only if it is
    // the first entry, uncompressed and without an extra field.
    EXPECT_EQ(Book().substr(30, 8), "mimetype");
    EXPECT_EQ(Book().substr(38, 20), "application/epub+zip");
    const std::string& opf = parts.at("Ops/content.opf");
    EXPECT_NE(opf.find("opf:file-as=\"Hugo, Victor\""), std::string::npos) << opf;
    EXPECT_NE(opf.find("<dc:language>"), std::string::npos);
    EXPECT_NE(parts.at("Ops/toc.ncx").find("<text>Livre</text>"), std::string::npos)
        << parts.at("Ops/toc.ncx");
    EXPECT_EQ(OutsideToolsComplaints(Book()), "");
}

// A level 1 heading directly followed by a level 2 heading gives no break between them. The
// contents entry then needs a fragment to reach a place inside the file, and its id must match the
// anchor written in the chapter.
TEST_F(EpubTest, PartAndChapterHeadingsShareAFile)
{
    TDoc* doc = LoadRtf(std::string(Head) + "\\pard\\s1 Partie\\par\\pard\\s2 Chapitre\\par\\pard texte\\par"
                                            "\\pard\\s1 Suite\\par\\pard fin\\par}");
    ASSERT_TRUE(doc);
    const auto parts = Export(*doc);
    const std::string& ncx = parts.at("Ops/toc.ncx");
    EXPECT_NE(ncx.find("src=\"001.html#ncx1\""), std::string::npos) << ncx;
    EXPECT_NE(parts.at("Ops/001.html").find("<a id=\"ncx1\"></a>"), std::string::npos);
}

TEST_F(EpubTest, APageBreakInAParagraphCutsTheChapterAndTheDocumentStays)
{
    TDoc* doc = LoadRtf(std::string(Head) + "\\pard avant\\page apr\\'e8s\\par}");
    ASSERT_TRUE(doc);
    // The break falls inside one paragraph. Comparing the count and the modified flag afterwards
    // shows that cutting the chapter leaves the caller's document as it was.
    const int32_t before = doc->ParagraphCount();
    const auto parts = Export(*doc);
    EXPECT_EQ(ChapterFiles(parts), (std::vector<std::string>{"Ops/001.html", "Ops/002.html"}));
    EXPECT_NE(parts.at("Ops/001.html").find("avant"), std::string::npos);
    EXPECT_EQ(parts.at("Ops/001.html").find("après"), std::string::npos);
    EXPECT_NE(parts.at("Ops/002.html").find("après"), std::string::npos) << parts.at("Ops/002.html");
    EXPECT_EQ(doc->ParagraphCount(), before);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(EpubTest, NotesAndCheckedStructure)
{
    // RTF carries picture data as hexadecimal text.
    const std::string png = files::HexText(files::BlackPng(300, 300));
    TDoc* doc =
        LoadRtf(std::string(Head) +
                "{\\*\\bkmkstart _ebook_cover}{\\*\\bkmkend _ebook_cover}"
                "\\pard\\s1 Titre & <co>\\par\\pard texte{\\super\\chftn{\\footnote\\pard "
                "{\\super\\chftn} la note}} et {\\pict\\pngblip\\picw300\\pich300 " +
                png + "}{\\pict\\pngblip\\picw300\\pich300 " + png +
                "}\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row\\pard fin\\par}");
    ASSERT_TRUE(doc);
    const auto parts = Export(*doc);
    ASSERT_TRUE(parts.count("Ops/notes.html") || parts.count("Ops/001.html"));
    // The note may be written to a file of its own or to the chapter, so the search runs over all
    // parts joined together.
    std::string all;
    for (const auto& [name, bytes] : parts)
        all += bytes;
    EXPECT_NE(all.find("la note"), std::string::npos);
    // An empty cover bookmark: no cover.
    EXPECT_EQ(parts.count("Ops/cover.css"), 0u);
    EXPECT_EQ(parts.at("Ops/content.opf").find("name=\"cover\""), std::string::npos);
    // The same picture twice is one file.
    EXPECT_EQ(parts.count("Ops/images/img1.png"), 1u);
    EXPECT_EQ(parts.count("Ops/images/img2.png"), 0u);
    // Manifest and files match one for one.
    const std::string& opf = parts.at("Ops/content.opf");
    std::set<std::string> listed;
    // A target with a fragment does not match at all, since the closing quote must follow directly
    // on characters other than "#". The search range ends at </manifest>, which keeps later
    // references out of the set.
    const std::regex href("href=\"([^\"#]+)\"");
    const size_t manifestEnd = opf.find("</manifest>");
    for (auto it = std::sregex_iterator(opf.begin(), opf.begin() + std::ptrdiff_t(manifestEnd), href);
         it != std::sregex_iterator(); ++it)
        listed.insert("Ops/" + (*it)[1].str());
    std::set<std::string> present;
    // The package file does not list itself, and parts outside Ops/, such as mimetype, do not
    // belong in the manifest.
    for (const auto& [name, bytes] : parts)
        if (name.rfind("Ops/", 0) == 0 && name != "Ops/content.opf")
            present.insert(name);
    EXPECT_EQ(listed, present);
    EXPECT_EQ(OutsideToolsComplaints(Book()), "");
}
