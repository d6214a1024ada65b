// Line fitting with the French patterns: a narrow paragraph breaks its words only
// where the patterns allow, and French prose keeps its lines and hyphens.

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
#include "model/ContentStream.h"
#include "model/Words.h"
#include "platform/system/FileUtils.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/model/DocTestSupport.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace model;

namespace {

class TFrenchFiles final : public language::THyphFiles {
public:
    std::u16string File;
    // Only 1036 has a pattern file. Other keys get an empty path, so text marked 1033 has no
    // patterns, and the prose test expects its words to be cut without a hyphen, as in
    // "notwit|hstand|ing".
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
    // Size is in half-points: 30 gives 15 points, or 300 twips, and a character of the synthetic
    // font is 180 twips wide at that size. The layout widths below are multiples of that 180.
    TParBuilder(par)
        .Attr(CharAttr::Font, font)
        .Attr(CharAttr::Size, 30)
        .Attr(CharAttr::Language, 1036)
        .Text(text)
        .End();

    // Where the patterns allow a break in each word (offsets inside the word).
    const language::TLangHyphData& french = manager.GetLangData(model::LanguageIdOf(1036));
    // The patterns give offsets inside a word, the lines offsets in the paragraph, so each break
    // is moved by its word's start. "anticonstitutionnellement" starts at 16; a break after "anti"
    // is 4 in the word and 20 here, the same 20 that a line holding just "anti" reports as First
    // 16 + Count 4.
    std::set<int32_t> allowed; // offsets in the paragraph text
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(u' ', start);
        // The last word has no space after it. Left at npos, `end + 1` would wrap to 0 and the
        // loop would start again from the first word; with the text's size, `start` passes the end
        // and the loop stops.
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
            // Lines that end at a space, at the paragraph's end or inside a word cut to fit say
            // nothing about the patterns.
            if (!(line->Flags & LineFlag::AutoHyphen))
                continue;
            ++hyphenated;
            EXPECT_TRUE(allowed.count(line->First + line->Count))
                << "line ends at " << line->First + line->Count;
        }
    }
    // The loop skips lines without the flag, so it would pass with no hyphen at all; the count
    // over the nine widths rules that out.
    EXPECT_GT(hyphenated, 5);

    // The manager is a local of this test while the services are global, so it is taken out before
    // it is destroyed. The apostrophe setting and the model's services are put back too, for tests
    // that run later in the same process.
    layout::Services().Uninstall(&manager);
    SetApostrophesAsDelimiters(true);
    model::Services().Reset();
}

namespace {

/// The system's French patterns installed for layout, the synthetic font at 15 points
/// (characters 180 twips wide, spaces 90) and automatic hyphenation over the whole zone.
struct TFrenchProseFixture : ::testing::Test {
    void SetUp() override
    {
        const std::optional<std::string> dic = platform::ReadWholeFile(u"/usr/share/hyphen/hyph_fr_FR.dic");
        if (!dic)
            GTEST_SKIP() << "hyphen-fr is not installed";
        host::TResult<std::string> converted = language::ConvertHyphenDictionary(*dic);
        ASSERT_TRUE(converted);
        // Not the name the test above uses, so the two don't write the same file in the temporary
        // directory.
        Files.File = host::Utf8ToUtf16(::testing::TempDir()) + u"Prose française.hyph";
        ASSERT_TRUE(platform::WriteFileAtomically(Files.File, converted.Value()));
        Manager = std::make_unique<language::THyphManager>(Files);
        graphics::InitGraphicsForTests();
        Fonts = std::make_unique<layout::TFontManager>();
        layout::InstallDefaultServices();
        layout::Services().Install(Manager.get());
        SetApostrophesAsDelimiters(false);
        Doc.Hyphenation.Automatic = true;
        Doc.Hyphenation.ZoneTwips = 0;
        Font = int32_t(uint32_t(Fonts->FindFont(host::SyntheticFontName, 0)->Handle));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp skips or fails an assertion. Both can happen
        // only before Manager is made, and at that point none of the global settings undone below
        // has been changed.
        if (!Manager)
            return;
        layout::Services().Uninstall(Manager.get());
        SetApostrophesAsDelimiters(true);
        model::Services().Reset();
    }

    /// A paragraph of `text` in French: "~" stands for an optional hyphen, "{xxxx}" switches
    /// to language xxxx.
    TPar& Add(std::u16string_view text)
    {
        // Paragraphs pile up in the one document: each case appends its own and lays out just that
        // one, so no layout from an earlier case is reused.
        TPar& par = AddParagraph(Doc);
        TParBuilder b(par);
        b.Attr(CharAttr::Font, Font).Attr(CharAttr::Size, 30).Attr(CharAttr::Language, 1036);
        b.Marked(text).End();
        return par;
    }

    /// The paragraph laid out `chars` characters wide: its lines joined by "|", each line that
    /// ends in a hyphen of hyphenation with "-" after it; optional hyphens shown as "~".
    static std::u16string Lines(TPar& par, int32_t chars)
    {
        // Spaces take half a character's width, so a line may hold more characters than `chars`.
        // At 37 the line is 6660 twips wide: "terroge sur l'indépendance et l'extra-" has 38
        // characters, but 34 of them at 180 and 4 spaces at 90 come to 6480.
        par.ResetLayout(true, chars * 180);
        const TParText text(par);
        std::u16string out;
        for (int32_t i = 0; i < par.GetLineCount(); ++i) {
            const TLine* line = par.GetLine(i);
            if (i > 0)
                out += u'|';
            // First counts from the paragraph's start, so the same index reads the paragraph text.
            // Spaces at a line's end belong to that line and are kept, as in "tion |d'aujo".
            for (int32_t p = line->First; p < line->First + line->Count; ++p) {
                const char16_t c = text[p];
                if (c == SpecialChar::OptionalHyphen)
                    out += u'~';
                else if (c != SpecialChar::ParagraphEnd)
                    out += c;
            }
            if (line->Flags & LineFlag::AutoHyphen)
                out += u'-';
        }
        return out;
    }

    // Members are destroyed from the last up: the document goes before the fonts, the fakes and
    // the manager, and the pattern files the manager was built with go last. New members have to
    // respect that order.
    TFrenchFiles Files;
    std::unique_ptr<language::THyphManager> Manager;
    TFakeOptions Options;
    TFakePlatform Platform;
    std::unique_ptr<layout::TFontManager> Fonts;
    TDoc Doc;
    int32_t Font = 0;
};

} // namespace

// The lines and hyphens of a few paragraphs of French prose at several widths: elisions,
// words that recur, capitals, an address, an optional hyphen, other languages before, in and
// inside a word (a word takes the language of its second character), and words cut at the
// edge of very narrow lines.
TEST_F(TFrenchProseFixture, FrenchProseKeepsItsLinesAndHyphens)
{
    // In the third paragraph the language changes after the first letter of one word and after the
    // second letter of the next. "a{1033}nticonst..." has its second letter in 1033 and is cut
    // without hyphens, "antico|nstitu"; "an{1033}ticonst..." has it in 1036 and breaks as French
    // throughout, "an-|ti-|cons-".
    const std::u16string paragraphs[] = {
        u"L'administration d'aujourd'hui s'interroge sur l'indépendance et l'extraordinaire complexité "
        u"des responsabilités gouvernementales, que l'administration considère comme incontournables ; "
        u"l'indépendance des responsabilités demeure extraordinairement complexe.",
        u"Consultez www.renseignements-administratifs.fr ou écrivez à documentation@administration.fr "
        u"pour la RÉPUBLIQUE DÉMOCRATIQUE et ses in~compréhensibles particularités constitutionnelles.",
        u"Le gouvernement {1033}notwithstanding understanding{1036} réorganise anticonstitutionnellement "
        u"a{1033}nticonstitutionnellement {1036}an{1033}ticonstitutionnellement{1036} les institutions.",
        u"anti{1033}constitutionnellement{1036} et réglementairement, la transformation "
        u"gouvernementale s'accompagne d'exceptionnelles considérations.",
    };
    struct TCase {
        size_t Paragraph;
        int32_t Chars;
        std::u16string Lines;
    };
    // Each paragraph is laid out at 6, 13, 22 and 37 characters. Adjacent string literals are
    // joined into one, so where a literal ends means nothing; "|" alone marks a new line. A word
    // wider than the line with no permitted break is cut where the line is full: at 13,
    // "notwithstandi|ng" has 13 letters before the cut.
    const TCase cases[] = {
        {0, 6,
         u"L'ad-|minis-|tra-|tion |d'aujo|urd'hu|i |s'in-|ter-|roge |sur |l'in-|dépen-|dance |et "
         u"|l'ex-|traor-|di-|naire |com-|plexi-|té des |res-|ponsa-|bili-|tés |gou-|verne-|men-|tales, |que "
         u"|l'ad-|minis-|tra-|tion |consi-|dère |comme |incon-|tour-|nables |; |l'in-|dépen-|dance |des "
         u"|res-|ponsa-|bili-|tés |de-|meure |extra-|ordi-|naire-|ment |com-|plexe."},
        {0, 13,
         u"L'administra-|tion |d'aujourd'hui |s'interroge |sur l'indé-|pendance et |l'extraordi-|naire "
         u"com-|plexité des |responsabili-|tés gouverne-|mentales, que |l'administra-|tion consi-|dère comme "
         u"in-|contournables |; l'indépen-|dance des res-|ponsabilités |demeure ex-|traordinaire-|ment "
         u"com-|plexe."},
        {0, 22,
         u"L'administration |d'aujourd'hui s'inter-|roge sur l'indépendance |et l'extraordinaire |complexité "
         u"des respon-|sabilités gouvernemen-|tales, que l'adminis-|tration considère comme |incontournables "
         u"; l'in-|dépendance des respon-|sabilités demeure ex-|traordinairement com-|plexe."},
        {0, 37,
         u"L'administration d'aujourd'hui s'in-|terroge sur l'indépendance et l'extra-|ordinaire complexité "
         u"des responsabili-|tés gouvernementales, que l'adminis-|tration considère comme incontour-|nables "
         u"; l'indépendance des responsabi-|lités demeure extraordinairement com-|plexe."},
        {1, 6,
         u"Consu|ltez |www.re|nseign|ements|-|admini|strati|fs.fr |ou |écri-|vez à "
         u"|docu-|menta-|tion@a|dmi-|nis-|tra-|tion.f|r pour |la RÉ-|PU-|BLIQUE |DÉMO-|CRA-|TIQUE |et ses "
         u"|in~|com-|pré-|hen-|sibles |parti-|cula-|rités |const|itu-|tion-|nelles|."},
        {1, 13,
         u"Consultez |www.renseigne|ments-|administratif|s.fr ou écri-|vez à "
         u"documen-|tation@admi-|nistration.fr |pour la RÉPU-|BLIQUE DÉMO-|CRATIQUE et |ses "
         u"in~|compréhen-|sibles parti-|cularités |constitution-|nelles."},
        {1, 22,
         u"Consultez |www.renseignements-|administratifs.fr ou |écrivez à documenta-|tion@administration.fr "
         u"|pour la RÉPUBLIQUE DÉ-|MOCRATIQUE et ses in~|compréhensibles parti-|cularités "
         u"constitu-|tionnelles."},
        {1, 37,
         u"Consultez www.renseignements-|administratifs.fr ou écrivez à documen-|tation@administration.fr "
         u"pour la RÉPU-|BLIQUE DÉMOCRATIQUE et ses in~|compréhensibles particularités "
         u"consti-|tutionnelles."},
        {2, 6,
         u"Le |gou-|verne-|ment |notwit|hstand|ing |unders|tandin|g ré-|orga-|nise "
         u"|anti-|cons-|titu-|tion-|nelle-|ment |antico|nstitu|tionne|llemen|t "
         u"an-|ti-|cons-|titu-|tion-|nelle-|ment |les |insti-|tu-|tions."},
        {2, 13,
         u"Le gouverne-|ment |notwithstandi|ng |understanding |réorganise |anticonstitu-|tionnellement "
         u"|anticonstitut|ionnellement |anticonstitu-|tionnellement |les institu-|tions."},
        {2, 22,
         u"Le gouvernement |notwithstanding |understanding réorga-|nise anticonstitution-|nellement "
         u"|anticonstitutionnellem|ent anticonstitution-|nellement les institu-|tions."},
        {2, 37,
         u"Le gouvernement notwithstanding |understanding réorganise anticonstitu-|tionnellement "
         u"|anticonstitutionnellement anticonsti-|tutionnellement les institutions."},
        {3, 6,
         u"anti-|cons-|titu-|tion-|nelle-|ment |et ré-|gle-|men-|taire-|ment, |la |trans-|forma-|tion "
         u"|gou-|verne-|men-|tale |s'ac-|com-|pagne |d'ex-|cep-|tion-|nelles |consi-|déra-|tions."},
        {3, 13,
         u"anticonstitu-|tionnellement |et réglemen-|tairement, la |transforma-|tion gouver-|nementale "
         u"|s'accompagne |d'exception-|nelles consi-|dérations."},
        {3, 22,
         u"anticonstitutionnelle-|ment et réglementaire-|ment, la transformation |gouvernementale "
         u"s'ac-|compagne d'exception-|nelles considérations."},
        {3, 37,
         u"anticonstitutionnellement et réglemen-|tairement, la transformation gouverne-|mentale "
         u"s'accompagne d'exceptionnelles |considérations."},
    };
    // Addresses taken as words or not, the same lines.
    for (bool addressesAsWords : {false, true})
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "paragraph " << c.Paragraph << ", " << c.Chars << " characters"
                                            << (addressesAsWords ? ", addresses as words" : ""));
            // Set before the paragraph is added and laid out, so that the layout runs under it.
            // Both values are held to the same expected lines, and the trace message tells which
            // pass failed.
            Options.AddressesAsWords = addressesAsWords;
            TPar& par = Add(paragraphs[c.Paragraph]);
            EXPECT_EQ(host::Utf16ToUtf8(Lines(par, c.Chars)), host::Utf16ToUtf8(c.Lines));
        }
}
