// Automatic hyphenation of the word that overflows a line, and the hyphenation
// service that line fitting asks for points.

#include "layout/Hyphenation.h"

#include "host/locale/CaseMap.h"
#include "host/locale/Language.h"
#include "layout/LineFitterInternal.h"
#include "layout/Services.h"
#include "model/CharSets.h"
#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/Words.h"
#include "model/LanguageId.h"

#include <algorithm>
#include <array>

namespace layout {

using namespace model;

TLangHyphData::~TLangHyphData() = default;
THyphManager::~THyphManager() = default;

THyphenationRun& HyphenationRun()
{
    static auto* run = new THyphenationRun;
    return *run;
}

std::vector<int32_t>& LastHyphenationPoints()
{
    static auto* points = new std::vector<int32_t>;
    return *points;
}

/// Words handed to the hyphenation data are at most this long.
static constexpr size_t MaxHyphenatedWord = 48;

int32_t WordCharsUpTo(const TFitState& s, int32_t pos)
{
    const auto before = std::lower_bound(s.OptionalHyphens.begin(), s.OptionalHyphens.end(), pos);
    return pos - s.WordStart + 1 - int32_t(before - s.OptionalHyphens.begin());
}

// The limit of consecutive hyphenated lines is reached by the lines just before this one.
static bool ConsecutiveLimitReached(const TFitState& s, int32_t limit)
{
    if (limit <= 0)
        return false;
    const int32_t index = s.Line->LineIndex;
    if (index < limit)
        return false;
    for (int32_t i = 1; i <= limit; ++i)
        if (!(s.Par->GetLine(index - i)->Flags & LineFlag::AutoHyphen))
            return false;
    return true;
}

static bool IsAllCapitals(std::u16string_view word)
{
    bool letter = false;
    for (char16_t c : word) {
        if (!host::IsAlphaChar(c))
            continue;
        letter = true;
        if (host::ToUpperChar(c) != c)
            return false;
    }
    return letter;
}

// The word's plain text as the hyphenation data takes it: breaks as spaces,
// optional hyphens left out (their positions are kept).
static void WordText(const TFitState& s, TTextSpan word, std::u16string& text,
                     std::vector<int32_t>& optionalHyphens)
{
    text.clear();
    optionalHyphens.clear();
    for (int32_t p = word.Start; p < word.Start + word.Length; ++p) {
        const char16_t c = s.Text[p];
        if (c == SpecialChar::OptionalHyphen) {
            optionalHyphens.push_back(p);
            continue;
        }
        text.push_back(c >= 2 && c <= 8 ? u' ' : c);
    }
}

// English possessives and elided endings do not reach the patterns.
static void TrimEnglishEnding(std::u16string& word)
{
    const size_t n = word.size();
    if (n >= 2 && (word[n - 1] == u's' || word[n - 1] == u'S') &&
        (CharClassOf(word[n - 2]) & CharClass::Quote)) {
        word.resize(n - 2);
    } else if (n >= 1 && (CharClassOf(word[n - 1]) & CharClass::Quote)) {
        if (n >= 2 && (word[n - 2] == u'n' || word[n - 2] == u'N'))
            word[n - 1] = u'g';
        else
            word.resize(n - 1);
    }
}

// Web and mail addresses and file names hold a dot and no space: a word whose run of characters
// between spaces has no dot is none of them, and the costlier look-up is spared.
static bool MayBeAddress(const char16_t* text, int32_t length, int32_t at)
{
    // The spaces below 128 looked up in a table, the others asked of the set.
    static const std::array<bool, 128> lowSpaces = [] {
        std::array<bool, 128> out{};
        for (char16_t c = 0; c < 128; ++c)
            out[c] = SpaceChars().Contains(c);
        return out;
    }();
    const TCharSetW& spaces = SpaceChars();
    auto isSpace = [&](char16_t c) {
        return c < 128 ? lowSpaces[c] : spaces.Contains(c);
    };
    for (int32_t p = at; p < length && !isSpace(text[p]); ++p)
        if (text[p] == u'.')
            return true;
    for (int32_t p = at; p > 0 && !isSpace(text[p - 1]); --p)
        if (text[p - 1] == u'.')
            return true;
    return false;
}

// The language of a position of the line up to the one being placed: the running format's when
// no language code of the line came after it, else read from the paragraph.
static model::TLanguageId LanguageAt(const TFitState& s, int32_t position)
{
    if (position >= s.LanguageFrom)
        return model::LanguageIdOf(uint16_t(RunningCharFormat()[CharAttr::Language]));
    return model::LanguageIdOf(uint16_t(s.Par->CharAttrAt(CharAttr::Language, position)));
}

bool TryHyphenation(TFitState& s)
{
    bool automatic = false, capitals = true;
    int32_t zone = 0, limit = 0;
    ReadHyphenationSettings(*s.Doc, automatic, capitals, zone, limit);
    if (s.Par->Format().NoHyphenation == 1 || (!automatic && !s.ManualRunHere))
        return false;
    if (s.PointsKnown) {
        s.PointsKnown = false;
        return false;
    }
    if (ConsecutiveLimitReached(s, limit))
        return false;

    TPar& par = *s.Par;
    const int32_t length = par.Length();
    const int32_t pos = s.First + s.Count;
    const int32_t oppPos = s.First + (s.HasOpp ? s.OppCount : 0);
    std::vector<int32_t> symbols;
    if (par.HasFlag(ParFlag::Normalised) && par.HasFlag(ParFlag::SymbolText))
        symbols = par.SymbolCharPositions();
    THyphenationRun& run = HyphenationRun();
    std::vector<int32_t>& points = LastHyphenationPoints();

    TTextSpan word, elided;
    GetWordAndElidedWordAt(s.Text, length, pos, symbols, word, elided);
    if (word.Length == 0)
        word = TTextSpan{pos, 0};
    for (;;) {
        const int32_t end = word.Start + word.Length;
        if (word.Length <= 1 || pos <= word.Start || oppPos >= end)
            return false;
        if (MayBeAddress(s.Text, length, word.Start) &&
            GetAddressAt(s.Text, length, word.Start, symbols).Length > 0)
            return false;
        if (!s.ManualRunHere)
            for (int32_t p = std::max(word.Start, s.First); p < pos; ++p)
                if (s.Text[p] == SpecialChar::OptionalHyphen)
                    return false;
        const model::TLanguageId language = LanguageAt(s, word.Start + 1);
        if (language == model::NoLanguage)
            return false;

        if (s.ManualRunHere) {
            const int32_t zoneX = (*s.X)[size_t(s.HasOpp ? s.OppCount : 0)];
            const bool zoneAllows = zone == 0 || s.Line->Width - UnitsToTwipsH(zoneX, s.Doc) > zone;
            run.ProposalPossible = word.Length > 3 && pos >= std::max(s.First, word.Start) + 2 && zoneAllows;
            run.WordStart = word.Start;
            run.WordLength = word.Length;
            run.WordLanguage = language;
        }

        if (host::IsElisionLanguage(uint16_t(model::Raw(language)))) {
            // "l'" and "dell'" stay outside the word.
            if (elided.Length > 0)
                word = elided;
        }
        std::vector<int32_t> optionalHyphens;
        // Fitting is not re-entrant: one buffer serves every word.
        static auto* buffer = new std::u16string;
        std::u16string& text = *buffer;
        WordText(s, word, text, optionalHyphens);
        if (model::PrimaryLanguage(language) == 9)
            TrimEnglishEnding(text);
        if (s.ManualRunHere)
            run.WordText = text;

        points.clear();
        if (text.size() <= MaxHyphenatedWord) {
            const TLangHyphData& data = Services().Hyphenation().LanguageData(language);
            if (data.HasData())
                data.HyphenatePoints(text, points);
            if (!capitals && !points.empty() && IsAllCapitals(text))
                points.clear();
        } else if (s.ManualRunHere) {
            run.ProposalPossible = false;
        }
        std::sort(points.begin(), points.end());
        if (!points.empty() || (s.ManualRunHere && run.ProposalPossible)) {
            s.PointsKnown = true;
            s.WordStart = word.Start;
            s.OptionalHyphens = std::move(optionalHyphens);
            return true;
        }

        // Nothing here: try the word before, when it follows the last opportunity.
        if (s.ManualRunHere || oppPos >= word.Start || word.Start == 0 ||
            !IsWordDelimiter(s.Text[word.Start - 1]))
            return false;
        int32_t p = word.Start;
        while (p > 0 && IsWordDelimiter(s.Text[p - 1]))
            --p;
        if (p == 0)
            return false;
        GetWordAndElidedWordAt(s.Text, length, p - 1, symbols, word, elided);
    }
}

} // namespace layout
