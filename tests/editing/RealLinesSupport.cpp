#include "RealLinesSupport.h"

#include "../layout/LayoutTestSupport.h"
#include "host/fonts/FontMetricsSource.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Services.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"

namespace editing {

using namespace model;

void TTestHyphenationData::HyphenatePoints(std::u16string_view word, std::vector<int32_t>& points) const
{
    points.clear();
    if (m_french && word == u"exemple")
        points = {2, 4};
}

const layout::TLangHyphData& TTestHyphenation::LanguageData(uint16_t languageId)
{
    return (languageId & 0x3FF) == 12 ? French : None;
}

TRealLinesFixture::TRealLinesFixture()
{
    layout::InitGraphicsForTests();
    Manager = std::make_unique<layout::TFontManager>();
    model::Services().Install(&layout::FontFactsService());
    model::Services().Install(&layout::LineFittingService());
    layout::Services().Install(&Hyphenation);
    Font = int32_t(uint32_t(Manager->FindFont(host::SyntheticFontName, 0)->Handle));
    ModelView.BoxWidth = LineChars * CharTwips;
    View.LayOut = [this](TDoc& doc, int32_t paragraph) {
        if (paragraph >= 0 && paragraph < doc.ParagraphCount() && !doc.Paragraph(paragraph)->IsLaidOut())
            LayOut(*doc.Paragraph(paragraph));
    };
}

TRealLinesFixture::~TRealLinesFixture()
{
    View.LayOut = nullptr;
    layout::Services().Uninstall(&Hyphenation);
    model::Services().Uninstall(&layout::LineFittingService());
    model::Services().Uninstall(&layout::FontFactsService());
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
        builder.Attr(CharAttr::Font, Font).Attr(CharAttr::Size, 30).Attr(CharAttr::Language, 1036);
        for (char16_t c : paragraphs[i])
            if (c == u'\u00AD')
                builder.Code(CodeType::Special, SpecialChar::OptionalHyphen);
            else
                builder.Text(std::u16string(1, c));
        builder.End();
        LayOut(par);
    }
}

void TRealLinesFixture::LayOut(TPar& par)
{
    par.ResetLayout(true, LineChars * CharTwips);
    for (TLinePtr& line : par.Lines())
        line->Box = &Box;
    par.SetFlag(ParFlag::LaidOut);
}

} // namespace editing
