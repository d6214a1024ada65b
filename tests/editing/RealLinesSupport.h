#pragma once

// Paragraphs fitted into real lines in the editing tests: the synthetic font
// at 15 points (characters 180 twips wide) in lines 11 characters wide, French
// hyphenation points for "exemple" only ("ex-em-ple").

#include "StructureTestSupport.h"

#include "layout/Hyphenation.h"
#include "model/TLine.h"

#include <memory>
#include <string>
#include <vector>

namespace layout {
class TFontManager;
}

namespace editing {

class TTestHyphenationData : public layout::TLangHyphData {
public:
    explicit TTestHyphenationData(bool french) : m_french(french) {}
    bool HasData() const override { return m_french; }
    void HyphenatePoints(std::u16string_view word, std::vector<int32_t>& points) const override;

private:
    bool m_french;
};

class TTestHyphenation : public layout::THyphManager {
public:
    TTestHyphenationData French{true};
    TTestHyphenationData None{false};
    const layout::TLangHyphData& LanguageData(model::TLanguageId language) override;
};

/// The structure fixture whose paragraphs are laid out by layout with the real
/// line fitter, on pages whose text is 11 characters wide.
class TRealLinesFixture : public TStructureFixture {
protected:
    static constexpr int32_t LineChars = 11;
    static constexpr int32_t CharTwips = 180;

    TRealLinesFixture();
    ~TRealLinesFixture() override;

    /// Replaces the main text with paragraphs of French text in the synthetic
    /// font, laid out; U+00AD stands for an optional hyphen.
    void SetFrenchLine(std::u16string text) { SetFrenchLines({std::move(text)}); }
    void SetFrenchLines(const std::vector<std::u16string>& paragraphs);

    std::unique_ptr<layout::TFontManager> Manager;
    TTestHyphenation Hyphenation;
    int32_t Font = 0;
};

} // namespace editing
