#pragma once

// What line fitting asks of the hyphenation service of the language tools, and
// the state of a manual hyphenation run that fitting reads and fills.

#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
} // namespace model

namespace layout {

/// The hyphenation data of one language: its patterns and exceptions.
class TLangHyphData {
public:
    virtual ~TLangHyphData();
    /// True when the language has patterns or exceptions.
    virtual bool HasData() const = 0;
    /// Fills `points` (cleared first) with the word's hyphenation points in
    /// ascending order, each the number of leading characters before a permitted
    /// hyphen. Words are at most 48 characters.
    virtual void HyphenatePoints(std::u16string_view word, std::vector<int32_t>& points) const = 0;
};

/// The program's hyphenation manager, from the language tools (installed in
/// layout's registry); tests install their own. Without one no word is hyphenated.
class THyphManager {
public:
    virtual ~THyphManager();
    /// The data of a language, never null: a language without patterns has empty data.
    virtual const TLangHyphData& LanguageData(model::TLanguageId language) = 0;
};

/// A manual hyphenation run over one line, driven by the hyphenation operations:
/// they set the target and the active flag around a relayout of the paragraph;
/// fitting fills the word and the proposal when it reaches the target line.
struct THyphenationRun {
    bool Active = false;
    const model::TDoc* Document = nullptr;
    int32_t TargetParagraph = 0;
    int32_t TargetLine = 0;
    int32_t WordStart = 0; // offset of the word that does not fit
    int32_t WordLength = 0;
    std::u16string WordText;
    model::TLanguageId WordLanguage{};
    bool ProposalPossible = false;
    int32_t ProposedBreak = 0;   // the word's characters that fit, optional hyphens not counted
    int32_t CharsBeforeLine = 0; // written by the hyphenation operations
};

/// The one run record of the program.
THyphenationRun& HyphenationRun();
/// The hyphenation points of the word fitting looked up last.
std::vector<int32_t>& LastHyphenationPoints();

} // namespace layout
