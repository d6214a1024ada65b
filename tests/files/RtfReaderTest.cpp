#include "tests/files/FilesTestSupport.h"

#include "model/TDoc.h"
#include "model/TPar.h"

using namespace files;
using namespace model;

namespace {
class RtfReaderTest : public TFilesTest {};
} // namespace

TEST_F(RtfReaderTest, GroupEndSwitchesAttributesBack)
{
    TDoc* doc = LoadRtf("{\\rtf1 {\\b bold}plain}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(StoryText(*doc, TStory::Main), u"boldplain");
    EXPECT_EQ(FormatAt(*doc, 0, 0)[CharAttr::Bold], 1);
    EXPECT_EQ(FormatAt(*doc, 0, 4)[CharAttr::Bold], 0);
}

TEST_F(RtfReaderTest, UnicodeAndFallbacks)
{
    struct TCase {
        const char* Name;
        std::string Rtf;
        std::u16string Text;
    };
    const TCase cases[] = {
        {"euro with its fallback", "{\\rtf1 \\u8364?}", u"\u20AC"},
        {"no fallback", "{\\rtf1 \\uc0\\u8364?}", u"\u20AC?"},
        {"two escapes as fallback", "{\\rtf1 \\uc2\\u233\\'e9\\'e9}", u"\u00E9"},
        {"one escape as fallback", "{\\rtf1 \\u233\\'e9}", u"\u00E9"},
        {"symbol font lowers private characters",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\u-4064?}", u" "},
        {"a group end stops the fallback", "{\\rtf1 {\\uc5\\u233}x}", u"\u00E9x"},
        {"unknown star group adds nothing", "{\\rtf1 a{\\*\\unknownword text}b}", u"ab"},
        {"unknown plain group adds its text", "{\\rtf1 a{\\unknownword text}b}", u"atextb"},
        {"raw no-break space", "{\\rtf1 a\xA0" "b}", u"a\u000Bb"},
        {"deleted text", "{\\rtf1 a{\\deleted b}c}", u"ac"},
        {"code page 1252 escapes", "{\\rtf1\\ansi caf\\'e9}", u"caf\u00E9"},
        {"a negative fallback count is none", "{\\rtf1 \\uc-5\\u233 x}", u"\u00E9x"},
        {"a huge fallback count is 16", "{\\rtf1 \\uc1000000\\u233 0123456789abcdefXYZ}", u"\u00E9XYZ"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc* doc = LoadRtf(c.Rtf);
        ASSERT_TRUE(doc);
        EXPECT_EQ(StoryText(*doc, TStory::Main), c.Text);
    }
}
