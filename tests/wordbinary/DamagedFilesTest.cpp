// The loader on damaged files, with every reader installed: each opens with what checks out (the user
// told once, the document marked so that Save does not write over the file), or is refused with its
// message; none opens empty, none opens as text.

#include "tests/wordbinary/WordBinaryTestSupport.h"

#include "packages/PackageFormats.h"
#include "wordbinary/WordBinaryFormats.h"

#include "files/Services.h"

#include "host/base/Utf.h"
#include "model/DocTypes.h"
#include "model/TDoc.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

using namespace wordbinary;
using namespace model;

namespace {

class DamagedFilesTest : public TWordBinaryTest {
protected:
    void SetUp() override
    {
        TWordBinaryTest::SetUp();
        packages::InstallDefaultServices();
    }
    void TearDown() override
    {
        files::Services().Uninstall(&packages::PackageFormatsService());
        TWordBinaryTest::TearDown();
    }
    /// Keeps the guessed encoding of plain text.
    files::TFakeFileDialogs Dialogs;
};

/// The bytes of a fixture of tests/data/damaged.
std::string Fixture(const std::string& name)
{
    const char* source = std::getenv("CORVALEN_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/data/damaged/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// Words of every story: runs of characters between spaces and marks.
size_t WordCount(const TDoc& doc)
{
    const std::u16string text = AllText(doc);
    size_t words = 0;
    bool inWord = false;
    for (char16_t c : text) {
        const bool space = c <= u' ' || c == u'|' || c == 0xA0;
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

constexpr const char* DamagedNotice = "a été ouvert, mais une partie de son contenu a été laissée de côté : "
                                      "des parties endommagées du fichier.";
constexpr const char* NotAFormat = "n'est pas dans un format que Corvalen sait lire.";

} // namespace

TEST_F(DamagedFilesTest, DamagedFilesOpenWithWhatChecksOutOrAreRefused)
{
    struct TCase {
        const char* Name;
        /// The file's name in the test folder, and its bytes.
        std::string FileName;
        std::function<std::string()> Bytes;
        DocFormat Format; // None: refused
        /// The words another word processor reads (we read them within 5 %), and a piece of the text. Of
        /// the chain that ends in a free sector, the other reads 407 words, some from sectors past the
        /// mark taken in the wrong order: we read the 237 words of the pieces that check out.
        size_t Words = 0;
        std::u16string Text;
        /// What the user is told once (part of the message), nullptr for nothing.
        const char* Told = nullptr;
        /// The document is marked as opened with losses.
        bool Marked = false;
    };
    const std::string docx = Fixture("signature-zeroed.docx");
    const std::string odt = Fixture("start-cut.odt");
    std::string soundDocx = docx;
    soundDocx.replace(0, 4, "PK\x03\x04", 4);
    const std::string webPage = "<html><body><p>Erreur 502 : le serveur ne répond pas.</p></body></html>\r\n";
    const TCase cases[] = {
        // Word documents.
        {"a piece table of size 0", "clx-missing.doc", [] { return Fixture("clx-missing.doc"); },
         DocFormat::Doc, 8100, u"Paragraphe 1. amet aliqua", DamagedNotice, true},
        {"a piece table not where the header says", "clx-moved.doc", [] { return Fixture("clx-moved.doc"); },
         DocFormat::Doc, 8100, u"Paragraphe 300.", DamagedNotice, true},
        {"a mini table past the end of the file", "mini-table-past-end.doc",
         [] { return Fixture("mini-table-past-end.doc"); }, DocFormat::Doc, 2921, u"", DamagedNotice, true},
        {"a stream chain ending in a free sector", "chain-ends-in-free-sector.doc",
         [] { return Fixture("chain-ends-in-free-sector.doc"); }, DocFormat::Doc, 237,
         u"Desci para libertá-los”. Cristo mendigo do nosso coração.", DamagedNotice, true},
        {"list tables longer than their stream", "damaged-list-tables.doc",
         [] { return Fixture("damaged-list-tables.doc"); }, DocFormat::Doc, 1350, u"", DamagedNotice, true},
        {"a fast-saved Word 95 file of 16-bit text", "word95-fast-saved-wide-text.doc",
         [] { return Fixture("word95-fast-saved-wide-text.doc"); }, DocFormat::Doc, 521,
         u"Many thanks for xxxxxx’x block2xxxx to xxxxxxx a xxxxxxx with you in your office this morning."},
        // Packages.
        {"a package whose first signature is zeroed", "signature-zeroed.docx", [&] { return docx; },
         DocFormat::Docx, 150, u"Texte du document|Texte du document", DamagedNotice, true},
        {"a package whose start is cut", "start-cut.odt", [&] { return odt; }, DocFormat::Odt, 150,
         u"Texte du document|Texte du document", DamagedNotice, true},
        {"a package behind a web page's error text", "behind-a-page.docx",
         [&] { return webPage + soundDocx; }, DocFormat::Docx, 150, u"Texte du document", DamagedNotice,
         true},
        {"a package without its directory", "no-directory.docx",
         [&] { return docx.substr(0, docx.size() - 60); }, DocFormat::None, 0, u"", NotAFormat},
        // Bytes that are no text, whatever the name.
        {"NULs in a file named as text", "octets.txt",
         [] { return std::string("abc\0\x01\x02\0\0\x07xyz", 12); }, DocFormat::None, 0, u"", NotAFormat},
        {"a picture named as RTF", "image.rtf",
         [] { return std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16); }, DocFormat::None, 0, u"",
         NotAFormat},
        {"a compound file behind text", "lettre.txt",
         [] { return std::string("Bonjour\r\n") + std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8); },
         DocFormat::None, 0, u"", NotAFormat},
        {"another program's binary named as a Word document", "autre.doc",
         [] { return std::string("\xFFWPC\x10\x02\x01\x0A plus de texte"); }, DocFormat::None, 0, u"",
         NotAFormat},
        // Text stays text.
        {"16-bit text without its mark", "texte.txt",
         [] { return std::string("d\0e\0u\0x\0 \0m\0o\0t\0s\0", 18); }, DocFormat::PlainText, 2,
         u"deux mots"},
        {"text named as a DOCX package", "notes.docx", [] { return std::string("Trois mots ici.\r\n"); },
         DocFormat::PlainText, 3, u"Trois mots ici.", nullptr, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        const std::u16string path = WriteFile(c.FileName, c.Bytes());
        DocFormat format = DocFormat::None;
        TDoc* doc = LoadPath(host::Utf16ToUtf8(path), &format);
        EXPECT_EQ(format, c.Format);
        if (c.Format == DocFormat::None) {
            EXPECT_EQ(doc, nullptr);
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            EXPECT_EQ(Boxes.Texts[0], "Le fichier \"" + c.FileName + "\" " + c.Told);
            continue;
        }
        ASSERT_NE(doc, nullptr);
        const size_t words = WordCount(*doc);
        EXPECT_NEAR(double(words), double(c.Words), std::ceil(double(c.Words) * 0.05)) << words << " words";
        EXPECT_NE(AllText(*doc).find(c.Text), std::u16string::npos)
            << host::Utf16ToUtf8(AllText(*doc).substr(0, 200));
        if (c.Told) {
            ASSERT_EQ(Boxes.Texts.size(), 1u);
            EXPECT_NE(Boxes.Texts[0].find(c.Told), std::string::npos) << Boxes.Texts[0];
        } else {
            EXPECT_TRUE(Boxes.Texts.empty()) << Boxes.Texts[0];
        }
        EXPECT_EQ(doc->GetStateFlag(TStateFlag::OpenedWithLosses), c.Marked);
    }
}
