/*
 * Gives editing tests real line breaks: a fixture that installs a synthetic font, a small
 * hyphenation source and a narrow page, then builds paragraphs and paginates them. The constructor
 * must run before text is set, because SetFrenchLines uses the font handle and page width it
 * prepares.
 */
#include "RealLinesSupport.h"

#include "tests/graphics/GraphicsTestSupport.h"
#include "host/fonts/FontMetricsSource.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Pagination.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"

namespace editing {

using namespace model;

void TTestHyphenationData::HyphenatePoints(std::u16string_view word, std::vector<int32_t>& points) const
{
    points.clear();
    // The points count characters before a break: 2 and 4 give "ex", "em", "ple".
    if (m_french && word == u"exemple")
        points = {2, 4};
}

const layout::TLangHyphData& TTestHyphenation::LanguageData(model::TLanguageId language)
{
    // 12 is the primary part of the French language ids, such as 1036 (0x40C).
    return model::PrimaryLanguage(language) == 12 ? French : None;
}

TRealLinesFixture::TRealLinesFixture()
{
    graphics::InitGraphicsForTests();
    Manager = std::make_unique<layout::TFontManager>();
    layout::InstallDefaultServices();
    layout::Services().Install(&Hyphenation);
    Font = int32_t(uint32_t(Manager->FindFont(host::SyntheticFontName, 0)->Handle));
    TPageParams& page = Doc->Sections().At(0)->PageParams;
    page.LeftMargin = page.RightMargin = 1000;
    page.TextWidth = LineChars * CharTwips;
    page.PaperWidth = page.TextWidth + 2000;
    Doc->View().UpdatePageGeometry();
}

TRealLinesFixture::~TRealLinesFixture()
{
    // Hyphenation is uninstalled while it still exists, and the document goes before the font
    // manager its layout used.
    layout::Services().Uninstall(&Hyphenation);
    DocPtr.reset();
    Manager.reset();
}

void TRealLinesFixture::SetFrenchLines(const std::vector<std::u16string>& paragraphs)
{
    SetText(std::vector<std::u16string>(paragraphs.size(), u""));
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        TPar& par = *Doc->Paragraph(int32_t(i));
        (void)par.DeleteContent(0, par.Content().Size());
        TParBuilder builder(par);
        // Size is in half points: 30 is 15 points.
        builder.Attr(CharAttr::Font, Font).Attr(CharAttr::Size, 30).Attr(CharAttr::Language, 1036);
        for (char16_t c : paragraphs[i])
            if (c == u'\u00AD')
                builder.Code(CodeType::Special, SpecialChar::OptionalHyphen);
            else
                builder.Text(std::u16string(1, c));
        builder.End();
    }
    layout::PaginateAll(*Doc);
}

} // namespace editing
