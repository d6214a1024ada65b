/*
 * Picks the glyph runs out of a log in recording order. GlyphRuns returns pointers into Records,
 * so they must not be used after records are added or cleared.
 */
#include "host/gdi/DrawLog.h"

namespace host {

std::vector<const TDrawRecord*> TDrawLog::GlyphRuns() const
{
    std::vector<const TDrawRecord*> runs;
    for (const TDrawRecord& r : Records)
        if (r.Kind == TDrawKind::GlyphRun)
            runs.push_back(&r);
    return runs;
}

std::u16string TDrawLog::Text() const
{
    std::u16string text;
    for (const TDrawRecord& r : Records)
        if (r.Kind == TDrawKind::GlyphRun) {
            text += r.Text;
            text += u'\n';
        }
    return text;
}

} // namespace host
