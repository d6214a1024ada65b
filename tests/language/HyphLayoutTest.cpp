// Line fitting with the French patterns: a narrow paragraph breaks its words only
// where the patterns allow.

#include "language/hyphenation/HyphManager.h"

#include "language/data/LanguageFiles.h"
#include "host/base/Utf.h"
#include "host/fonts/FontMetricsSource.h"
#include "layout/FontManager.h"
#include "layout/Services.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/Words.h"
#include "platform/system/FileUtils.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace model;

namespace {

class TFrenchFiles final : public language::THyphFiles {
public:
    std::u16string File;
    std::u16string PatternFile(uint16_t key) override { return key == 1036 ? File : std::u16string(); }
    void LanguageMissing(uint16_t) override {}
};

} // namespace

TEST(HyphLayoutTest, ANarrowParagraphBreaksAtTheFrenchPatternsOnly)
{
    const std::optional<std::string> dic = platform::ReadWholeFile(u"/usr/share/hyphen/hyph_fr_FR.dic");
    if (!dic)
        GTEST_SKIP() << "hyphen-fr is not installed";
    host::TResult<std::string> converted = language::ConvertHyphenDictionary(*dic);
    ASSERT_TRUE(converted);
    TFrenchFiles files;
    files.File = host::Utf8ToUtf16(::testing::TempDir()) + u"Français.hyph";
    ASSERT_TRUE(platform::WriteFileAtomically(files.File, converted.Value()));
    language::THyphManager manager(files);

    graphics::InitGraphicsForTests();
    TFakeOptions options;
    TFakePlatform platformFake;
    auto fonts = std::make_unique<layout::TFontManager>();
    layout::InstallDefaultServices();
    layout::Services().Install(&manager);
    SetApostrophesAsDelimiters(false);
    TDoc doc;
    doc.Hyphenation.Automatic = true;
    doc.Hyphenation.ZoneTwips = 0;
    const int32_t font = int32_t(uint32_t(fonts->FindFont(host::SyntheticFontName, 0)->Handle));
    TPar& par = AddParagraph(doc);
    const std::u16string text = u"la constitution anticonstitutionnellement proclamée";
    TParBuilder(par)
        .Attr(CharAttr::Font, font)
        .Attr(CharAttr::Size, 30)
        .Attr(CharAttr::Language, 1036)
        .Text(text)
        .End();

    // Where the patterns allow a break in each word (offsets inside the word).
    const language::TLangHyphData& french = manager.GetLangData(1036);
    std::set<int32_t> allowed; // offsets in the paragraph text
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(u' ', start);
        if (end == std::u16string::npos)
            end = text.size();
        std::vector<int32_t> breaks;
        french.GetBreaks(std::u16string_view(text).substr(start, end - start), breaks);
        for (int32_t b : breaks)
            allowed.insert(int32_t(start) + b);
        start = end + 1;
    }
    ASSERT_FALSE(allowed.empty());

    // Every width from 6 to 14 characters: each line that ends with a hyphen ends
    // at one of those places, and some do.
    int hyphenated = 0;
    for (int32_t chars = 6; chars <= 14; ++chars) {
        SCOPED_TRACE(chars);
        par.ResetLayout(true, chars * 180);
        for (int32_t i = 0; i < par.GetLineCount(); ++i) {
            const TLine* line = par.GetLine(i);
            if (!(line->Flags & LineFlag::AutoHyphen))
                continue;
            ++hyphenated;
            EXPECT_TRUE(allowed.count(line->First + line->Count))
                << "line ends at " << line->First + line->Count;
        }
    }
    EXPECT_GT(hyphenated, 5);

    layout::Services().Uninstall(&manager);
    SetApostrophesAsDelimiters(true);
    model::Services().Reset();
}
