// The faults the reader and the loader must not have, each with the case that shows it.

#include "tests/files/FilesTestSupport.h"

#include "files/LinkedPictures.h"
#include "files/Loader.h"
#include "files/LoaderSteps.h"

#include "platform/settings/OptionRecords.h"

#include "host/base/Utf.h"
#include "model/DocumentList.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"

#include <sys/stat.h>

using namespace files;
using namespace model;

namespace {

// Adds a way to load into a document whose state was set beforehand, for cases where the reader
// behaves differently according to a flag. These documents are kept in a list of their own, since
// the base class knows only the ones made by its own Load.
class FaultsTest : public TFilesTest {
protected:
    /// Loads RTF from memory into a new document set up by `prepare` first.
    template <typename TPrepare> TDoc* LoadPrepared(std::string_view rtf, TPrepare prepare)
    {
        // The flags must be on the document before LoadDocument, as the reader consults them while
        // it reads. The document is listed before loading, so it is destroyed even when the load
        // fails.
        TDocOpeningOptions options;
        InitMemoryOpeningOptions(options, rtf.data(), rtf.size());
        TDoc* doc = CreateDocWithoutWindow();
        m_made.push_back(doc);
        prepare(*doc);
        EXPECT_TRUE(LoadDocument(*doc, options));
        return doc;
    }
    void TearDown() override
    {
        // Goes before the base TearDown, which releases the font manager and removes the folder.
        for (TDoc* doc : m_made)
            DestroyDocument(doc);
        TFilesTest::TearDown();
    }

private:
    std::vector<TDoc*> m_made;
};

} // namespace

TEST_F(FaultsTest, TheGroupSkipperPassesBinaryData)
{
    // Two braces of binary data inside a skipped group do not end it.
    TDoc* doc = LoadRtf("{\\rtf1 a{\\*\\inconnu \\bin2 }}x}b\\par}");
    // The two bytes after "\bin2 " are the braces, x is still skipped, and the next brace ends the
    // group. Counting the braces would close the whole document before b.
    ASSERT_TRUE(doc);
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"ab");
    // Binary data longer than the stream ends the skip at the end.
    EXPECT_TRUE(LoadRtf("{\\rtf1 a{\\*\\inconnu \\bin99999 }}"));
}

TEST_F(FaultsTest, OnlyRecoveryCopiesNameTheCollectorOrTheirDocument)
{
    // The same text is loaded twice, so only the RestoringRecoveryCopy flag can explain the
    // different results.
    const std::string rtf = "{\\rtf1{\\info\\clippybank{\\*\\autosavedorigname /home/a/autre.rtf}"
                            "{\\*\\autosavedorigfmt Document MS Word DOC}}x\\par}";
    TDoc* plain = LoadRtf(rtf);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->GetStateFlag(TStateFlag::ClipCollectorDocument));
    EXPECT_TRUE(plain->FileName.empty());
    EXPECT_EQ(plain->FormatCode, DocFormat::Rtf);

    // With the flag set, the name, the format and the collector mark are all taken from the info
    // group: the document becomes the .doc it was a copy of, not an RTF file.
    TDoc* recovered =
        LoadPrepared(rtf, [](TDoc& doc) { doc.SetStateFlag(TStateFlag::RestoringRecoveryCopy, true); });
    EXPECT_TRUE(recovered->GetStateFlag(TStateFlag::ClipCollectorDocument));
    EXPECT_EQ(recovered->FileName, u"/home/a/autre.rtf");
    EXPECT_EQ(recovered->FormatCode, DocFormat::Doc);
}

TEST_F(FaultsTest, PageSetupsAreValidEvenWithoutAWindow)
{
    // Each of the four values is out of range in its own way: the width is too small, the height
    // too large, the left margin negative and the right one wider than the paper.
    TDoc* doc = LoadRtf("{\\rtf1\\paperw100\\paperh99999999\\margl-500\\margr90000 x\\par}");
    ASSERT_TRUE(doc);
    const TPageParams& page = doc->Sections().At(0)->PageParams;
    EXPECT_EQ(page.PaperWidth, 1440);
    EXPECT_EQ(page.PaperHeight, 31680);
    EXPECT_EQ(page.LeftMargin, 0);
    // With a width of 1440 the right margin can be at most 1260, which leaves a text width of at
    // least 180.
    EXPECT_LE(page.RightMargin, page.PaperWidth - 180);
    EXPECT_EQ(page.TextWidth, page.PaperWidth - page.LeftMargin - page.RightMargin);
}

TEST_F(FaultsTest, LinkedPicturesReadOnlyRegularFilesAndDownloadOnlyWhenAsked)
{
    const std::string fifo = host::Utf16ToUtf8(Folder()) + "image.png";
    // Opening a FIFO for reading waits for a writer, and there is none here: if the check for a
    // regular file were lost, this test would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO would stall the load: it is no picture file.
    TDoc* doc = LoadRtf("{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"" + fifo + "\"}{\\fldrslt }}\\par}");
    ASSERT_TRUE(doc);

    const std::string web =
        "{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"http://exemple.fr/a.png\"}{\\fldrslt }}"
        "{\\field{\\*\\fldinst INCLUDEPICTURE \"http://exemple.fr/a.png\"}{\\fldrslt }}\\par}";
    // The option of pictures from the Internet is the pasted pages' own: opening fetches nothing.
    for (bool option : {false, true}) {
        // Both settings are tried, each with a normal and a preview load, to show that the flag
        // has no say in opening.
        if (option)
            platform::LoadSaveOptions().Flags |= platform::LoadSaveFlags::PicturesFromInternet;
        else
            platform::LoadSaveOptions().Flags &= ~platform::LoadSaveFlags::PicturesFromInternet;
        ASSERT_TRUE(LoadRtf(web));
        LoadPrepared(web, [](TDoc& doc) { doc.SetStateFlag(TStateFlag::PreviewDocument, true); });
        EXPECT_TRUE(FileShell.Downloads.empty());
    }
    TDoc* asked = LoadRtf(web);
    ASSERT_TRUE(asked);
    // The fake shell has no Downloader, so it records the address and reports failure. Both fields
    // count as failed although the address was requested once.
    EXPECT_EQ(FetchWebPictures(*asked).Failed, 2);
    // Once per address and request.
    EXPECT_EQ(FileShell.Downloads, std::vector<std::u16string>{u"http://exemple.fr/a.png"});
    // The options are global, and tests without the fixture do not reset them.
    platform::LoadSaveOptions().Flags &= ~platform::LoadSaveFlags::PicturesFromInternet;
}

TEST_F(FaultsTest, NoteSeparatorsAndMacText)
{
    // The footnote group holds the separator character and counts; the endnote group holds only
    // \pard and does not. Neither adds anything to the main text.
    TDoc* doc = LoadRtf("{\\rtf1\\mac{\\ftnsep \\chftnsep}{\\aftnsep \\pard}\\'8e\\par}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Settings.NoteSeparators, NoteSeparator::Footnotes);
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"\u00E9"); // é is 0x8E in Mac Roman
}

TEST(LoaderStepsTest, ImportedPathsAndLanguages)
{
    // The literal stands for doubled backslashes, as field instructions write them; each pair
    // becomes one slash.
    EXPECT_EQ(NormaliseImportedPath(u"C:\\\\docs\\\\a.png"), u"C:/docs/a.png");
    EXPECT_EQ(NormaliseImportedPath(u"images/a.png"), u"images/a.png");
    // 12 is a bare primary language, and 1024 + 12 gives 1036, French of France. Numbers that name
    // no language, or do not fit 16 bits such as 70000, become 1024.
    EXPECT_EQ(NormaliseImportedLanguage(12), 1036);
    EXPECT_EQ(NormaliseImportedLanguage(500), 1024);
    EXPECT_EQ(NormaliseImportedLanguage(70000), 1024);
    EXPECT_EQ(NormaliseImportedLanguage(1036), 1036);
}

TEST(LoaderStepsTest, RubyBasesOfEquations)
{
    struct TCase {
        const char* Name;
        const char16_t* Instruction;
        const char16_t* Base;
    };
    static constexpr TCase Cases[] = {
        {"a ruby", u" EQ \\* jc2 \\o\\ad(\\s\\up 9(\u3068\u3046),\u6771\u4EAC)", u"\u6771\u4EAC"},
        {"reading after the base", u"EQ \\o\\ac(\u6771,\\s\\up 11(\u3068))", u"\u6771"},
        {"an escaped comma in the base", u"EQ \\o(\\s\\up 9(r),a\\,b)", u"a,b"},
        {"an overstrike without a reading", u"EQ \\o(=,/)", u""},
        {"a fraction", u"EQ \\f(1,2)", u""},
        {"no closing parenthesis", u"EQ \\o(\\s\\up 9(r),base", u"base"},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RubyBaseOfEquation(c.Instruction), c.Base);
    }
}

TEST_F(FaultsTest, ManyOpenBookmarksAllLoad)
{
    // Bookmarks closed in the order they were opened (that their load stays linear is measured by
    // the loading benchmark).
    std::string rtf = "{\\rtf1 ";
    // All 20000 are open at once before the first is closed, and b0, the oldest, is closed first:
    // a search starting from the latest would pass over 19999 others.
    for (int i = 0; i < 20000; ++i)
        rtf += "{\\*\\bkmkstart b" + std::to_string(i) + "}";
    rtf += "x";
    for (int i = 0; i < 20000; ++i)
        rtf += "{\\*\\bkmkend b" + std::to_string(i) + "}";
    rtf += "\\par}";
    TDoc* doc = LoadRtf(rtf);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Fields().BookmarkNames().size(), size_t(20000));
}

TEST_F(FaultsTest, WhatTheReaderLeavesOutIsToldOnceALoad)
{
    std::string deep = "{\\rtf1 avant ";
    // 600 groups go past the limit of 500 named in the message, so the word inside is dropped. The
    // spaces on both sides of it stay, hence the two in "avant  après".
    for (int i = 0; i < 600; ++i)
        deep += "{";
    deep += "profond";
    for (int i = 0; i < 600; ++i)
        deep += "}";
    deep += " apr\\'e8s\\par}";
    // Told lists fragments that must all appear in the one message; an empty list means that no
    // message may appear.
    struct TCase {
        const char* Name;
        std::string Rtf;
        std::u16string Text;
        std::vector<const char*> Told;
    };
    const TCase cases[] = {
        {"text nested too deep", deep, u"avant  après", {"du texte imbriqué dans plus de 500 groupes"}},
        {"binary data past the end",
         "{\\rtf1 a{\\*\\inconnu \\bin99999 }}b\\par}",
         u"a",
         {"des données binaires annoncées plus longues que le fichier"}},
        {"picture data past the end",
         "{\\rtf1 a{\\pict\\pngblip\\bin400 xyz",
         u"a",
         {"des données binaires annoncées plus longues que le fichier"}},
        {"both, told together",
         deep.substr(0, deep.size() - 1) + "{\\*\\inconnu \\bin99999 }}",
         u"avant  après",
         {"du texte imbriqué", "des données binaires"}},
        {"nothing left out", "{\\rtf1 a{{{b}}}\\bin3 c\\par}", u"abc", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Texts.clear();
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        EXPECT_EQ(StoryText(*doc, TStory::Main), c.Text);
        if (c.Told.empty()) {
            EXPECT_TRUE(Boxes.Texts.empty());
            continue;
        }
        ASSERT_EQ(Boxes.Texts.size(), 1u) << "one message a load";
        // rfind with position 0 tests the start of the message only. Loads from memory have no
        // file name to give, so this wording names none.
        EXPECT_EQ(Boxes.Texts[0].rfind("Une partie du contenu lu a été laissée de côté : ", 0), 0u)
            << Boxes.Texts[0];
        for (const char* part : c.Told)
            EXPECT_NE(Boxes.Texts[0].find(part), std::string::npos) << Boxes.Texts[0];
    }

    // A file names itself in the message.
    Boxes.Texts.clear();
    // The same text read from a file gets another sentence, checked in full.
    TDocOpeningOptions options;
    options.FileName = WriteFile("profond.rtf", deep);
    bool loaded = false;
    Load(options, &loaded);
    EXPECT_TRUE(loaded);
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0],
              "Le document \"profond.rtf\" a été ouvert, mais une partie de son contenu a été "
              "laissée de côté : du texte imbriqué dans plus de 500 groupes.");
}
