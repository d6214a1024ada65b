/*
 * Answers bidirectional-text questions about UTF-16 strings through ICU, keeping no state between
 * calls. HasRightToLeft is a quick scan that can spare the rest of the work. ParagraphLevel yields
 * the 0 or 1 that VisualRuns takes as its base level. The runs index the line in logical order, so
 * an odd-level run is read from its end, with MirroredChar applied to its characters.
 */
#include "host/locale/Bidi.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace host {

namespace {

struct TBidiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

} // namespace

bool HasRightToLeft(std::u16string_view text)
{
    const char16_t* const units = text.data();
    const size_t count = text.size();
    for (size_t i = 0; i < count; ++i) {
        // Below Hebrew nothing reads right to left: most text is passed over eight units at a time
        // while they are all below U+0400, the rest by the test that follows.
        for (uint64_t a = 0, b = 0; i + 8 <= count; i += 8) {
            std::memcpy(&a, units + i, sizeof a);
            std::memcpy(&b, units + i + 4, sizeof b);
            // The mask is non-zero when some unit is U+0400 or above, whatever the byte order. A
            // Cyrillic U+0416 stops the skip here but passes the U+0590 test below.
            if (((a | b) & 0xFC00FC00FC00FC00u) != 0)
                break;
        }
        if (i >= count)
            break;
        if (text[i] < 0x0590)
            continue;
        UChar32 c = text[i];
        // A valid pair is joined and its trail unit skipped; an unpaired surrogate is looked up as
        // it stands.
        if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]))
            c = U16_GET_SUPPLEMENTARY(c, text[++i]);
        switch (u_charDirection(c)) {
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_RIGHT_TO_LEFT_ISOLATE:
            return true;
        default:
            break;
        }
    }
    return false;
}

uint8_t ParagraphLevel(std::u16string_view paragraph)
{
    const UBiDiDirection direction =
        ubidi_getBaseDirection(reinterpret_cast<const UChar*>(paragraph.data()), int32_t(paragraph.size()));
    // UBIDI_NEUTRAL, the answer without a strong character, also gives 0.
    return direction == UBIDI_RTL ? 1 : 0;
}

std::vector<TBidiRun> VisualRuns(std::u16string_view line, uint8_t paragraphLevel)
{
    std::vector<TBidiRun> runs;
    if (line.empty())
        return runs;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, TBidiCloser> bidi(ubidi_openSized(int32_t(line.size()), 0, &status));
    if (U_SUCCESS(status))
        ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(line.data()), int32_t(line.size()),
                      UBiDiLevel(paragraphLevel & 1), nullptr, &status);
    const int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi.get(), &status) : 0;
    if (U_FAILURE(status) || count <= 0) {
        // Start, length and parity of the level still cover the whole line, so no text is lost on
        // failure.
        runs.push_back({0, int32_t(line.size()), uint8_t(paragraphLevel & 1)});
        return runs;
    }
    runs.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        TBidiRun run;
        ubidi_getVisualRun(bidi.get(), i, &run.Start, &run.Length);
        UBiDiLevel level = 0;
        // ubidi_getVisualRun returns only a direction, so the level is looked up at the run's
        // logical start.
        ubidi_getLogicalRun(bidi.get(), run.Start, nullptr, &level);
        run.Level = uint8_t(level);
        runs.push_back(run);
    }
    return runs;
}

char32_t MirroredChar(char32_t c)
{
    return char32_t(u_charMirror(UChar32(c)));
}

} // namespace host
