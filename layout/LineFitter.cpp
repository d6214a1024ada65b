// Fitting one line: the content stream walked element by element, every item
// measured with the screen font cache and placed until the line must end.

#include "layout/LineFitting.h"

#include "host/base/Geometry.h"
#include "host/base/Numeric.h"
#include "host/locale/CaseMap.h"
#include "host/locale/Language.h"
#include "layout/FontManager.h"
#include "layout/Hyphenation.h"
#include "layout/LineFitterInternal.h"
#include "graphics/Canvas.h"
#include "model/ContentStream.h"
#include "model/Keywords.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/Units.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace layout {

using namespace model;

namespace {
enum class TPlaced { Placed, Ended, Restarted };
}

static constexpr int32_t MaxMetric = 32767;

TFitState& FitState()
{
    static auto* state = new TFitState;
    return *state;
}

// --- fonts ---------------------------------------------------------------------------------------

// The last plain selection: a format without small capitals, raised text or kerning that
// selected the manager's current font, which the same format selects again.
namespace {
struct TFontMemo {
    TCharFormat Format{};
    TSharedFont* Font = nullptr;
    TCharFormat FontKey{}; // a font made later at the same address has another key
    int32_t Dpi = 0;
};
} // namespace

static TFontMemo& FontMemo()
{
    static TFontMemo memo;
    return memo;
}

// The font the running format selects again, without the general selection.
static TSharedFont* SelectAgain(TFontManager& manager, const TCharFormat& format)
{
    const TFontMemo& memo = FontMemo();
    if (!memo.Font || manager.CurrentFont() != memo.Font || memo.Dpi != ScreenDpi())
        return nullptr;
    // What the selection reads of the format, and what tells the font made for it.
    for (int attribute : {CharAttr::Font, CharAttr::Size, CharAttr::Bold, CharAttr::Italic, CharAttr::Scale,
                          CharAttr::SmallCaps, CharAttr::VerticalPosition, CharAttr::KerningThreshold})
        if (memo.Format[attribute] != format[attribute])
            return nullptr;
    if (!TSharedFont::SameKey(memo.FontKey, memo.Font->Key()))
        return nullptr;
    ++memo.Font->UseCount;
    manager.CurrentAscent = memo.Font->Ascent();
    manager.CurrentDescent = memo.Font->Descent();
    return memo.Font;
}

void SelectRunningFont(TFitState& s, bool smallCapsOff)
{
    TCharFormat& format = RunningCharFormat();
    uint32_t flags = screenfont::Kerning | screenfont::RaisedLowered | screenfont::SmallCaps;
    if (smallCapsOff)
        flags &= ~screenfont::SmallCaps;
    TFontManager* manager = TFontManager::Instance();
    TSharedFont* again = manager ? SelectAgain(*manager, format) : nullptr;
    s.Font = again
                 ? again
                 : SelectScreenFont(format, flags, [](int32_t size) { return HalfPointsToFontHeight(size); });
    s.Reselect = false;
    if (manager) {
        s.FontAscent = manager->CurrentAscent;
        s.FontDescent = manager->CurrentDescent;
    }
    const int32_t threshold = format[CharAttr::KerningThreshold];
    const bool kerning = threshold > 0 && threshold != model::Unset && format[CharAttr::Size] >= threshold;
    if (!again && manager && s.Font && !kerning && format[CharAttr::SmallCaps] != 1 &&
        format[CharAttr::VerticalPosition] == 0)
        FontMemo() = {format, s.Font, s.Font->Key(), ScreenDpi()};
    s.CurAscent = s.FontAscent;
    s.CurDescent = s.FontDescent;
    s.KerningOn = kerning;
    const int32_t spacing = format[CharAttr::Spacing];
    s.LetterSpacing = spacing == model::Unset || spacing == 0 ? 0 : TwipsToLayoutUnitsH(spacing, s.Doc);
    const int32_t raise = format[CharAttr::Raise];
    // Kerning stays plain when the paragraph's text is at hand for the pairs.
    s.PlainFont = s.Font && (!s.KerningOn || s.Text) && format[CharAttr::AllCaps] != 1 &&
                  format[CharAttr::SmallCaps] != 1 && (raise == 0 || raise == model::Unset) &&
                  s.LetterSpacing >= 0;
}

int32_t CurrentCharWidth(char16_t c)
{
    TFontManager* manager = TFontManager::Instance();
    return manager ? manager->CharWidth(c) : 0;
}

int32_t UnitsToTwipsH(int64_t units, const TDoc* doc)
{
    const int64_t clamped = std::clamp<int64_t>(units, -MaxUnits, MaxUnits);
    return LayoutUnitsToTwipsH(int32_t(clamped), doc);
}

// The largest x in layout units whose twips stay within the width limit.
static int32_t LimitInUnits(int32_t widthTwips, const TDoc* doc)
{
    widthTwips = std::clamp(widthTwips, UnitsToTwipsH(-MaxUnits, doc), UnitsToTwipsH(MaxUnits, doc));
    const int32_t zoom = doc && doc->View().IsMeasuringAtZoom() ? doc->View().HorizontalZoom() : 1600;
    int64_t u = int64_t(widthTwips) * zoom * ScreenDpi() / 144000;
    u = std::clamp<int64_t>(u, -MaxUnits, MaxUnits);
    while (u < MaxUnits && UnitsToTwipsH(u + 1, doc) <= widthTwips)
        ++u;
    while (u > -MaxUnits && UnitsToTwipsH(u, doc) > widthTwips)
        --u;
    return int32_t(u);
}

// The same, for the lines of a paragraph, which share their width.
static int32_t RememberedLimitInUnits(int32_t widthTwips, const TDoc* doc)
{
    static TConversionMemo memo;
    return memo.Convert(widthTwips, doc, true, LimitInUnits);
}

// --- line state ----------------------------------------------------------------------------------

static int32_t& LastX(TFitState& s)
{
    return s.X->back();
}

static void AddMetrics(TFitState& s, int32_t a, int32_t d, int32_t t)
{
    s.Ascent = std::max(s.Ascent, std::min(a, MaxMetric));
    s.Descent = std::max(s.Descent, std::min(d, MaxMetric));
    s.TextAscent = std::max(s.TextAscent, std::min(t, MaxMetric));
}

static void TakeSnapshotIfNeeded(TFitState& s)
{
    if (s.HasSnapshot || !s.HasOpp || s.Count == 0)
        return;
    s.HasSnapshot = true;
    s.SnapFormat = RunningCharFormat();
    s.SnapLanguageFrom = s.LanguageFrom;
    s.SnapAscent = s.Ascent;
    s.SnapTextAscent = s.TextAscent;
    s.SnapDescent = s.Descent;
    s.SnapRowHeight = s.Wrap ? s.Wrap->RowHeight : 0;
}

static void RestoreSnapshot(TFitState& s)
{
    if (s.HasSnapshot) {
        RunningCharFormat() = s.SnapFormat;
        s.LanguageFrom = s.SnapLanguageFrom;
        s.Ascent = s.SnapAscent;
        s.TextAscent = s.SnapTextAscent;
        s.Descent = s.SnapDescent;
        if (s.Wrap) {
            s.Wrap->RowHeight = s.SnapRowHeight;
            for (host::TRect& segment : s.Wrap->Segments)
                segment.Bottom = segment.Top + s.SnapRowHeight;
        }
        s.HasSnapshot = false;
        s.Reselect = true;
    } else if (!s.HasOpp) {
        // Back to the line start: the format the line started with.
        RunningCharFormat() = s.StartFormat;
        s.LanguageFrom = s.First;
        s.Reselect = true;
    }
}

static char16_t MapCase(char16_t c)
{
    const TCharFormat& format = RunningCharFormat();
    if (format[CharAttr::AllCaps] == 1 || format[CharAttr::SmallCaps] == 1)
        return host::ToUpperChar(c);
    return c;
}

static int32_t HyphenWidth()
{
    return CurrentCharWidth(u'-');
}

// Rolls the line back to its last break opportunity (the line start when there is none).
static void RollBack(TFitState& s)
{
    s.Count = s.HasOpp ? s.OppCount : 0;
    s.X->resize(size_t(s.Count) + 1);
    s.Offset = s.HasOpp ? s.OppOffset : 0;
    s.Line->LastFootnoteReference = s.OppFootnote;
    s.Line->LastEndnoteReference = s.OppEndnote;
    if (s.TabPending && s.TabCount >= s.Count)
        s.TabPending = false;
    const int32_t end = s.First + s.Count;
    while (!s.Line->Tabs.empty() && s.Line->Tabs.back().Position >= end)
        s.Line->Tabs.pop_back();
    if (s.OppHyphen && s.HasOpp)
        s.Line->Flags |= LineFlag::AutoHyphen;
    else
        s.Line->Flags &= ~LineFlag::AutoHyphen;
    RestoreSnapshot(s);
}

// --- tabs ----------------------------------------------------------------------------------------

// How far the text after a centre, right or decimal tab moves so that it stands at the stop
// `d` units from the tab's x; the tab ends at x[i], the text runs to x[s.Count].
static int64_t AlignedTabShift(const TFitState& s, TabKind kind, int32_t i, int64_t d)
{
    const std::vector<int32_t>& x = *s.X;
    const int64_t width = int64_t(x[size_t(s.Count)]) - x[size_t(i)];
    int64_t shift = 0;
    switch (kind) {
    case TabKind::Center:
        shift = width < 2 * d ? (2 * d - width) / 2 : 0;
        break;
    case TabKind::Decimal: { // the separator stands at the stop
        const char16_t separator = host::DecimalSeparator();
        int32_t j = -1;
        for (int32_t k = i + 1; k < s.Count; ++k)
            if (s.Text[s.First + k] == separator) {
                j = k;
                break;
            }
        if (j >= 0) {
            shift = std::max<int64_t>(0, d - (int64_t(x[size_t(j)]) - x[size_t(i)]));
            break;
        }
        [[fallthrough]];
    }
    default: // right
        shift = width < d ? d - width : 0;
        break;
    }
    return shift;
}

// The number's tab meets its stop once the text it aligns is known: the whole line moves right
// and the label's tab grows by as much (the label is painted ending where the line starts).
static void ResolveLabelTab(TFitState& s)
{
    if (!s.LabelTabPar)
        return;
    TPar& label = *s.LabelTabPar;
    s.LabelTabPar = nullptr;
    const int64_t shift = AlignedTabShift(s, s.LabelTabKind, 0, s.LabelTabDistance);
    std::vector<int32_t>& x = *s.X;
    for (int32_t k = 0; k <= s.Count; ++k)
        x[size_t(k)] = HeldX(x[size_t(k)] + shift);
    TLine& first = *label.GetLine(0);
    std::vector<int32_t>& labelX = first.XPositions;
    labelX.back() = HeldX(labelX[labelX.size() - 2] + shift);
    first.Flags &= ~LineFlag::ZoomedWidthsCurrent;
}

static void ResolvePendingTab(TFitState& s)
{
    ResolveLabelTab(s);
    if (!s.TabPending)
        return;
    s.TabPending = false;
    std::vector<int32_t>& x = *s.X;
    const int32_t i = s.TabCount;
    const int64_t shift = AlignedTabShift(s, s.TabKind, i, s.TabDistance);
    if (shift <= 0)
        return;
    for (int32_t k = i + 1; k <= s.Count; ++k)
        x[size_t(k)] = HeldX(x[size_t(k)] + shift);
}

// --- placing items -------------------------------------------------------------------------------

static bool IsOptionalHyphen(char16_t c)
{
    return c == SpecialChar::OptionalHyphen;
}

static bool HyphenationZoneAllows(const TFitState& s)
{
    bool automatic = false, capitals = true;
    int32_t zone = 0, limit = 0;
    ReadHyphenationSettings(*s.Doc, automatic, capitals, zone, limit);
    if (zone == 0)
        return true;
    const int32_t oppX = (*s.X)[size_t(s.HasOpp ? s.OppCount : 0)];
    return s.Line->Width - UnitsToTwipsH(oppX, s.Doc) > zone;
}

static bool IsHyphenPoint(const TFitState& s, char16_t item, int32_t pos)
{
    if (!s.PointsKnown || IsOptionalHyphen(item) || pos < s.WordStart)
        return false;
    const std::vector<int32_t>& points = LastHyphenationPoints();
    const int32_t n = WordCharsUpTo(s, pos);
    return std::binary_search(points.begin(), points.end(), n) && HyphenationZoneAllows(s);
}

static void ProposeBreak(TFitState& s, int32_t endCount)
{
    THyphenationRun& run = HyphenationRun();
    const int32_t end = s.First + endCount;
    int32_t n = 0;
    for (int32_t p = std::max(run.WordStart, s.First); p < end && p < run.WordStart + run.WordLength; ++p)
        if (!IsOptionalHyphen(s.Text[p]))
            ++n;
    run.ProposedBreak = n;
}

static TPlaced EndBeforeItem(TFitState& s, bool rule)
{
    if (!s.HasOpp && !rule && TryHyphenation(s)) {
        RollBack(s);
        s.NoKern = true;
        return TPlaced::Restarted;
    }
    if (s.ManualRunHere)
        ProposeBreak(s, s.Count);
    s.Done = true;
    return TPlaced::Ended;
}

static TPlaced EndAtOpportunity(TFitState& s)
{
    const bool found = TryHyphenation(s);
    RollBack(s);
    if (found) {
        s.NoKern = true;
        return TPlaced::Restarted;
    }
    if (s.ManualRunHere) {
        THyphenationRun& run = HyphenationRun();
        if (s.First + s.Count >= std::max(s.First, run.WordStart) + 2)
            ProposeBreak(s, s.Count);
        else
            run.ProposalPossible = false;
    }
    s.Done = true;
    return TPlaced::Ended;
}

static bool IsOpportunity(const TFitState& s, char16_t item, uint8_t cls, bool hyphenPoint,
                          int32_t countBefore)
{
    if (hyphenPoint)
        return true;
    if ((cls & CharClass::Blank) && !(cls & CharClass::NoBreakBlank))
        return true;
    if ((cls & CharClass::Hyphen) && item != SpecialChar::NoBreakHyphen) {
        if (IsOptionalHyphen(item) && s.ManualRunHere)
            return s.HasOpp && s.OppCount == countBefore;
        return true;
    }
    return (cls & CharClass::Ideographic) != 0;
}

// A row whose band has exclusions or several pieces breaks at opportunities only.
static bool WrapAllowsCut(const TFitState& s)
{
    const TWrapRecord& wrap = *s.Wrap;
    if (wrap.Segments.size() != 1 || s.MovedRight)
        return false;
    const int32_t top = wrap.Y;
    const int32_t bottom = wrap.Y + std::max(wrap.RowHeight, 1);
    const host::TRect band{0, top, INT32_MAX, bottom};
    for (const host::TRect& r : wrap.Exclusions)
        if (host::Overlaps(r, band))
            return false;
    return true;
}

// The line may end after what is placed so far (s.Count positions, s.Offset bytes).
static void RecordOpportunity(TFitState& s, bool hyphenPoint)
{
    s.HasOpp = true;
    s.OppCount = s.Count;
    s.OppOffset = s.Offset;
    s.OppHyphen = hyphenPoint;
    s.OppFootnote = s.Line->LastFootnoteReference;
    s.OppEndnote = s.Line->LastEndnoteReference;
    s.HasSnapshot = false;
    if (hyphenPoint)
        s.Line->Flags |= LineFlag::AutoHyphen;
    else
        s.Line->Flags &= ~LineFlag::AutoHyphen;
}

static TPlaced Place(TFitState& s, char16_t item, int32_t w, int32_t a, int32_t d, int32_t t, size_t bytes,
                     TItemKind kind)
{
    const int32_t pos = s.First + s.Count;
    const uint8_t cls = CharClassOf(item);
    const bool hyphenPoint = IsHyphenPoint(s, item, pos);
    // Room for the hyphen a break here would show.
    bool roomForHyphen = hyphenPoint;
    if (s.ManualRunHere) {
        const THyphenationRun& run = HyphenationRun();
        roomForHyphen = roomForHyphen || (pos >= run.WordStart && pos < run.WordStart + run.WordLength - 1);
    }
    const int64_t fitWidth = roomForHyphen ? int64_t(w) + HyphenWidth() : int64_t(w);
    const int32_t kern = s.NoKern ? 0 : s.Kern;

    if (s.Count > 0 && ((s.Line->Flags & LineFlag::HorizontalRule) || kind == TItemKind::Rule ||
                        pos == s.Par->ForcedLineEnd))
        return EndBeforeItem(s, kind == TItemKind::Rule);

    const bool blank = (cls & CharClass::Blank) != 0;
    int32_t la = a, ld = d, lt = t;
    if (blank)
        la = ld = lt = 0;
    const TParFormat& format = s.Par->Format();
    const bool exactSpacing = format.LineSpacingMultiple == 0 && format.LineSpacing < 0;
    const int32_t raise = RunningCharFormat()[CharAttr::Raise];
    if (!exactSpacing && raise != 0 && raise != model::Unset && !(s.Line->Flags & LineFlag::DropCap)) {
        // Held to the range a paragraph's codes keep, whatever set the running format.
        const int32_t r = TwipsToLayoutUnitsV(std::clamp(raise, -1000, 1000) * 20, s.Doc);
        la = std::max(0, la + r);
        ld = std::max(0, ld - r);
    }

    bool overflow = false;
    if (!s.Unlimited) {
        const int64_t x = int64_t(LastX(s)) + fitWidth + kern;
        if (s.Wrap) {
            // The paragraph's last item: the bottom border joins the row height.
            const bool lastItem = pos + 2 >= s.Par->Length() && item != SpecialChar::ColumnBreak &&
                                  item != SpecialChar::LineBreak && item != SpecialChar::PageBreak;
            overflow = !WrapTest(s, x, la, ld, lt, lastItem);
        } else {
            overflow = x > s.LimitUnits;
        }
    }
    if (!overflow) {
        if ((kind == TItemKind::Rule || kind == TItemKind::FitPicture) && s.Count > 0)
            return EndBeforeItem(s, kind == TItemKind::Rule);
    } else if (blank && !(cls & CharClass::NoBreakBlank)) {
        if (item == SpecialChar::Tab && s.BlankPastEdge)
            return EndBeforeItem(s, false);
        s.BlankPastEdge = true;
    } else if ((!s.Wrap || WrapAllowsCut(s)) && (s.BlankPastEdge || s.Forced || (s.Count > 0 && !s.HasOpp))) {
        return EndBeforeItem(s, kind == TItemKind::Rule);
    } else if (!s.Wrap && !s.HasOpp) {
        s.Forced = true;
    } else {
        return EndAtOpportunity(s);
    }

    // Placed.
    if (blank) {
        s.CurAscent = s.FontAscent;
        s.CurDescent = s.FontDescent;
    }
    LastX(s) = HeldX(int64_t(LastX(s)) + kern);
    const int32_t width = (w < 0 || IsOptionalHyphen(item)) ? 0 : w;
    const int32_t countBefore = s.Count;
    s.X->push_back(HeldX(int64_t(LastX(s)) + width));
    ++s.Count;
    AddMetrics(s, la, ld, lt);
    s.Offset += bytes;
    if (IsOpportunity(s, item, cls, hyphenPoint, countBefore))
        RecordOpportunity(s, hyphenPoint);
    s.NoKern = false;
    s.Kern = 0;
    return TPlaced::Placed;
}

// --- elements ------------------------------------------------------------------------------------

// Classes that change how a character is placed.
static constexpr uint8_t PlacementClasses =
    CharClass::Blank | CharClass::NoBreakBlank | CharClass::Hyphen | CharClass::Ideographic;

// What ends a run of plain characters: anything placed otherwise, and a code.
static constexpr uint8_t RunStops = PlacementClasses | CharClass::CodeStart;

// The advance of a character below 256 that line fitting has not met in this font yet, or
// of one above, when it continues a plain run; -1 when it ends one.
[[gnu::noinline]] static int32_t PlainAdvance(TSharedFont& font, char16_t c)
{
    if ((CharClassOf(c) & RunStops) != 0 && c != u' ')
        return -1;
    const int32_t advance = font.CharWidth(c);
    if (c < 256 && advance >= 0)
        font.PlainRunWidths()[c] = advance;
    return advance;
}

// Places characters from `chars` while they are plain (no code, blank other than a space,
// hyphen or ideograph) and fit: each one's right edge goes to `placed`. Returns how many.
// Kerned: as a character fitted alone, each one's pair with the text's character before it
// (`at[k - 1]` for the k-th; none for the first when `kernFirst` is false) moves the right edge
// of the one before (`lastEdge` for the first), and the character with it.
template <bool Spaced, bool Kerned>
static size_t PlaceWhilePlain(const uint8_t* chars, size_t count, TSharedFont& font, int64_t spacing,
                              int64_t limit, int64_t& x, int32_t* placed,
                              const TKerningPairs* kerning = nullptr, const char16_t* at = nullptr,
                              bool kernFirst = false, int32_t* lastEdge = nullptr)
{
    // The characters below 256 met before in this font: one look-up tells a plain character's
    // advance; the others take the long way once.
    const int32_t* known = font.PlainRunWidths();
    const uint8_t* p = chars;
    const uint8_t* const end = chars + count * CharBytes;
    int32_t* out = placed;
    int64_t right = x;
    for (; p != end; p += CharBytes) {
        const char16_t c = char16_t(ReadWord(p));
        int32_t advance = c < 256 ? known[c] : -1;
        if (advance < 0) {
            advance = PlainAdvance(font, c);
            // A negative width ends the run as one that does not fit.
            if (advance < 0)
                break;
        }
        // A plain font spaces its letters by zero or more.
        int64_t next = right + (Spaced ? advance + spacing : advance);
        if constexpr (Kerned) {
            const bool hasPrevious = p != chars || kernFirst;
            // The first character's one before stands at at[-1]: the index is signed.
            const std::ptrdiff_t index = (p - chars) / std::ptrdiff_t(CharBytes);
            const char16_t previous = hasPrevious ? at[index - 1] : 0;
            // Characters below 256 that make no pair ask nothing more.
            const int32_t kern =
                hasPrevious && MayHavePair(*kerning, previous, c) ? KerningAmount(kerning, previous, c) : 0;
            if (kern != 0) {
                // A pair that would take the line back before its start takes the general way.
                if (right + kern < 0 || next + kern > limit)
                    break;
                right += kern;
                next += kern;
                *(out == placed ? lastEdge : out - 1) = int32_t(right);
            }
        }
        if (next > limit)
            break;
        right = next;
        *out++ = int32_t(right);
    }
    x = right;
    return size_t(out - placed);
}

// Places a run of plain characters and spaces that fit, in a plain font on a plain
// line: the common case, without the general tests. Stops before anything else, and after
// `most` characters.
static void FitPlainRun(TFitState& s, size_t most)
{
    const uint8_t* chars = s.Base + s.Offset;
    // The characters left in the stream part, never past a forced end (except on its line's
    // first position).
    size_t n = std::min((s.Bytes - s.Offset) / CharBytes, most);
    if (const int32_t forced = s.Par->ForcedLineEnd < 0 ? -1 : s.Par->ForcedLineEnd - s.First; forced > 0) {
        if (s.Count == forced)
            return;
        if (s.Count < forced)
            n = std::min(n, size_t(forced - s.Count));
    }
    std::vector<int32_t>& xs = *s.X;
    // Without a width limit only the layout range ends the run: a character past it takes the
    // general way, which holds it there.
    const int64_t limit = s.Unlimited ? MaxUnits : s.LimitUnits;
    // Widths taken here are not negative and the limit is held: x stays in the layout range.
    int64_t x = xs.back();
    if (x > limit)
        return;
    // Positions gathered a chunk at a time, then appended.
    constexpr size_t Chunk = 64;
    int32_t placed[Chunk];
    size_t i = 0;
    // Kerning reads the character before each one in the paragraph's text, as FitCharacter does;
    // none before the line's first, nor after a restart that keeps its pair out.
    TFontManager* manager = s.KerningOn ? TFontManager::Instance() : nullptr;
    const TKerningPairs* kerning = manager ? manager->CurrentKerning() : nullptr;
    const int32_t pos = s.First + s.Count;
    while (i < n) {
        const size_t chunk = std::min(n - i, Chunk);
        const uint8_t* from = chars + i * CharBytes;
        size_t done;
        if (kerning) {
            const char16_t* at = s.Text + pos + int32_t(i);
            const bool kernFirst = i > 0 || (s.Count > 0 && !s.NoKern);
            done = s.LetterSpacing == 0
                       ? PlaceWhilePlain<false, true>(from, chunk, *s.Font, 0, limit, x, placed, kerning, at,
                                                      kernFirst, &xs.back())
                       : PlaceWhilePlain<true, true>(from, chunk, *s.Font, s.LetterSpacing, limit, x, placed,
                                                     kerning, at, kernFirst, &xs.back());
        } else {
            done =
                s.LetterSpacing == 0
                    ? PlaceWhilePlain<false, false>(from, chunk, *s.Font, 0, limit, x, placed)
                    : PlaceWhilePlain<true, false>(from, chunk, *s.Font, s.LetterSpacing, limit, x, placed);
        }
        xs.insert(xs.end(), placed, placed + done);
        i += done;
        if (done < chunk)
            break;
    }
    if (i == 0)
        return;
    // The run's last space is its break opportunity; text in it raises the line's metrics.
    size_t afterLastSpace = 0;
    bool text = false;
    for (size_t k = i; k > 0 && !(afterLastSpace && text); --k) {
        if (ReadWord(chars + (k - 1) * CharBytes) == u' ') {
            if (!afterLastSpace)
                afterLastSpace = k;
        } else {
            text = true;
        }
    }
    const int32_t countBefore = s.Count;
    const size_t offsetBefore = s.Offset;
    if (afterLastSpace) {
        s.Count = countBefore + int32_t(afterLastSpace);
        s.Offset = offsetBefore + afterLastSpace * CharBytes;
        RecordOpportunity(s, false);
        s.CurAscent = s.FontAscent;
        s.CurDescent = s.FontDescent;
    }
    s.Count = countBefore + int32_t(i);
    s.Offset = offsetBefore + i * CharBytes;
    if (text)
        AddMetrics(s, s.FontAscent, s.FontDescent, s.FontAscent);
    s.NoKern = false;
    s.Kern = 0;
}

// The no-break code a typed character stands for, 0 for other characters: U+00A0 and U+2011
// are fitted as the codes that typing makes of them.
static char16_t NoBreakCodeOf(char16_t c)
{
    switch (c) {
    case 0x00A0:
        return SpecialChar::NoBreakSpace;
    case 0x2011:
        return SpecialChar::NoBreakHyphen;
    default:
        return 0;
    }
}

static TPlaced FitCharacter(TFitState& s, char16_t c)
{
    if (s.Reselect)
        SelectRunningFont(s);
    const TCharFormat& format = RunningCharFormat();
    const char16_t mapped = MapCase(c);
    const int32_t pos = s.First + s.Count;
    s.Kern = 0;
    if (s.Count > 0 && s.KerningOn) {
        if (TFontManager* manager = TFontManager::Instance())
            s.Kern = KerningAmount(manager->CurrentKerning(), MapCase(s.Text[pos - 1]), mapped);
    }
    if (format[CharAttr::SmallCaps] == 1 && host::ToUpperChar(c) == c) {
        // Capitals, digits and punctuation keep the full size.
        SelectRunningFont(s, true);
        s.Reselect = true;
    }
    if (s.SymbolPending) {
        // The override lasts for this one character, measured with the symbol font.
        s.SymbolPending = false;
        RunningCharFormat()[CharAttr::Font] = s.SymbolRestore;
        s.Reselect = true;
    }
    if (const char16_t code = NoBreakCodeOf(mapped); code != 0 && s.Font && !s.Font->IsSymbol()) {
        // Never a break; a font without the glyph measures the character it stands for.
        const char16_t measured = s.Font->HasGlyph(mapped)            ? mapped
                                  : code == SpecialChar::NoBreakSpace ? u' '
                                                                      : u'-';
        const int32_t width = HeldX(int64_t(CurrentCharWidth(measured)) + s.LetterSpacing);
        return Place(s, code, width, s.FontAscent, s.FontDescent, s.FontAscent, CharBytes, TItemKind::Text);
    }
    const int32_t width = HeldX(int64_t(CurrentCharWidth(mapped)) + s.LetterSpacing);
    return Place(s, mapped, width, s.FontAscent, s.FontDescent, s.FontAscent, CharBytes, TItemKind::Text);
}

static void FitAttribute(TFitState& s, uint8_t type, int32_t value)
{
    TCharFormat& format = RunningCharFormat();
    if (s.SymbolPending && type == CharAttr::Font) {
        s.SymbolRestore = value;
        return;
    }
    TakeSnapshotIfNeeded(s);
    switch (type) {
    case CharAttr::Language:
        s.LanguageFrom = s.First + s.Count;
        format[type] = value;
        return;
    case CharAttr::Color:
    case CharAttr::CharStyle:
        // Kept for the format of the next line's start; the font stays.
        format[type] = value;
        return;
    case CharAttr::Size:
        value = PixelsToLayoutUnitsV(value, s.Doc);
        break;
    case CharAttr::KerningThreshold:
        if (value > 0 && value != model::Unset)
            value = PixelsToLayoutUnitsV(value, s.Doc);
        break;
    case CharAttr::Highlight:
        if (value != AutoColor)
            s.Line->Flags |= LineFlag::Highlighted;
        break;
    default:
        break;
    }
    format[type] = value;
    s.Reselect = true;
}

const TField* NoteMarkAt(TDoc& doc, int32_t paragraph, const uint8_t* stream, size_t bytes, size_t offset)
{
    const TStory story = doc.StoryOfParagraph(paragraph);
    if (story == TStory::Footnotes || story == TStory::Endnotes) {
        // In a note: the mark of the note that holds the paragraph's start.
        for (const auto& field : doc.Fields().All())
            if (field->Kind == ObjectKind::Note && field->Start.Paragraph <= paragraph &&
                field->End.Paragraph >= paragraph)
                return field->Partner;
        return nullptr;
    }
    for (size_t p = offset + CodeBytes; p + CodeBytes <= bytes;) {
        const uint8_t* e = stream + p;
        if (!IsCodeAt(e)) {
            p += CharBytes;
            continue;
        }
        const uint8_t type = CodeTypeAt(e);
        if (type == CodeType::ObjectOpen || type == CodeType::ObjectClose) {
            const TField* field = TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(e))));
            if (field && field->Kind == ObjectKind::NoteReference)
                return type == CodeType::ObjectClose ? field : nullptr;
        }
        p += CodeBytes;
    }
    return nullptr;
}

// Width of the mark text of a note reference at this position.
static int32_t NoteMarkWidth(TFitState& s)
{
    const TField* mark = NoteMarkAt(*s.Doc, s.Par->GetIndex(), s.Base, s.Bytes, s.Offset);
    if (!mark)
        return CurrentCharWidth(u'?');
    int32_t width = 0;
    for (char16_t c : mark->NumberText)
        width += CurrentCharWidth(c);
    return width;
}

// Paragraph, cell and row marks: never a break, no fit test.
static void FitEndMark(TFitState& s, char16_t mark)
{
    ResolvePendingTab(s);
    SelectRunningFont(s);
    const int32_t width = CurrentCharWidth(char16_t(FormattingMarkGlyph(mark)));
    s.X->push_back(HeldX(int64_t(LastX(s)) + width));
    ++s.Count;
    s.Offset += CodeBytes;
    s.CurAscent = s.FontAscent;
    s.CurDescent = s.FontDescent;
}

static bool IsLastOfStory(const TPar& par)
{
    const TDoc* doc = par.Owner();
    const int32_t index = par.GetIndex();
    const TStory story = doc->StoryOfParagraph(index);
    return index == doc->FirstParagraphOfStory(story) + doc->StoryParagraphCount(story) - 1;
}

static void AddTrailingHyphenWidth(TFitState& s)
{
    if (s.Count > 0 && IsOptionalHyphen(s.Text[s.First + s.Count - 1]) && !s.ManualRunHere)
        LastX(s) = HeldX(int64_t(LastX(s)) + HyphenWidth());
}

// Section end, column, line and page breaks end the line after them.
static TPlaced FitBreak(TFitState& s, char16_t kind)
{
    const int32_t pos = s.First + s.Count;
    const bool pageLayout = s.Doc->View().GetViewMode() == TViewMode::PageLayout;
    const bool staysWithMark =
        kind == SpecialChar::PageBreak && pos == s.Par->Length() - 2 && pageLayout && !IsLastOfStory(*s.Par);
    if (staysWithMark) {
        s.BreakWithMark = true;
        s.Line->Flags |= LineFlag::PageBreakWithMark;
    }
    ResolvePendingTab(s);
    AddTrailingHyphenWidth(s);
    int32_t width = 0;
    const bool getsWidth = pageLayout || s.Count == 0 || kind == SpecialChar::LineBreak;
    if (getsWidth) {
        if (kind == SpecialChar::LineBreak) {
            width = PixelsToLayoutUnitsH(graphics::ScaleFrom96DPI(11), s.Doc);
        } else {
            const int32_t least = PixelsToLayoutUnitsH(150, s.Doc);
            const ParAlign align = s.Par->Format().Alignment;
            width = least;
            if ((align == ParAlign::Left || align == ParAlign::Justify) && !staysWithMark)
                width = HeldX(std::max<int64_t>(least, int64_t(s.LimitUnits) - LastX(s)));
        }
    }
    s.X->push_back(HeldX(int64_t(LastX(s)) + width));
    ++s.Count;
    s.Offset += CodeBytes;
    if (getsWidth) {
        SelectRunningFont(s);
        if (!staysWithMark)
            while (s.Offset + CodeBytes <= s.Bytes && IsCodeAt(s.Base + s.Offset) &&
                   CodeTypeAt(s.Base + s.Offset) == CodeType::ObjectClose)
                s.Offset += CodeBytes;
    }
    if (staysWithMark)
        return TPlaced::Placed;
    // Around shapes the rest of the row's band goes with the break.
    if (s.Wrap && WrapTest(s, ToRightLimit, s.Ascent, s.Descent, s.TextAscent, false))
        s.Wrap->X = s.Wrap->RightLimit;
    s.Done = true;
    return TPlaced::Ended;
}

// An inline shape: its size in twips at its scale.
static TPlaced FitObject(TFitState& s, int32_t handle)
{
    if (s.Reselect)
        SelectRunningFont(s);
    TakeSnapshotIfNeeded(s);
    s.RecheckHeight = true;
    s.Kern = 0;
    TShape* shape = TShape::FromHandle(TShapeHandle(uint32_t(handle)));
    if (!shape) {
        s.Offset += CodeBytes;
        s.X->push_back(LastX(s));
        ++s.Count;
        return TPlaced::Placed;
    }
    TShapeProps& props = shape->Props();
    TItemKind kind = TItemKind::Object;
    int32_t hScale = 100, vScale = 100;
    if (shape->IsHorizontalRule()) {
        kind = TItemKind::Rule;
        if (!s.Unlimited) {
            const int32_t available = s.Line->Width - UnitsToTwipsH((*s.X)[0], s.Doc);
            const int32_t percent = props.GetProp(ShapeProp::PercentHR);
            int32_t width;
            if (percent >= 10 && percent <= 1000) {
                width = host::MulDiv(available, percent, 1000);
            } else {
                width = props.GetProp(ShapeProp::WidthHR);
                if (width > available || width < host::MulDiv(available, 10, 1000))
                    width = available;
            }
            const int32_t given = props.GetProp(ShapeProp::HeightHR);
            props.NaturalWidth = width;
            props.NaturalHeight = (given >= 2 && given <= 31680 ? given : 30) + 100;
            props.HorizontalScale = props.VerticalScale = 100;
            props.FitToWidth = false;
        }
    } else if (s.Par->HasFlag(ParFlag::ListLabel)) {
        hScale = vScale = s.Par->LabelPictureScale;
    } else if (props.FitToWidth) {
        kind = TItemKind::FitPicture;
        const int32_t height = PictureHeightLimit(*s.Par);
        const int32_t byHeight =
            props.NaturalHeight > 0 ? host::MulDiv(height, 100, props.NaturalHeight) : 100;
        const int32_t byWidth =
            props.NaturalWidth > 0 ? host::MulDiv(s.Line->Width, 100, props.NaturalWidth) : 100;
        props.FitScale = std::max(0, std::min(byHeight, byWidth));
    }
    if (kind != TItemKind::Object || !s.Par->HasFlag(ParFlag::ListLabel))
        shape->GetScale(hScale, vScale);
    const int32_t w = PixelsToLayoutUnitsH(TwipsToPixelsAtZoom(props.NaturalWidth, hScale), s.Doc);
    const int32_t h = PixelsToLayoutUnitsV(TwipsToPixelsAtZoom(props.NaturalHeight, vScale), s.Doc);
    const TPlaced placed = Place(s, PlainChar::InlineShape, w, h, 0, s.FontAscent, CodeBytes, kind);
    if (placed == TPlaced::Placed) {
        if (kind == TItemKind::Rule) {
            s.Ascent = s.TextAscent = std::min(h, MaxMetric);
            s.Descent = 0;
            s.Line->Flags |= LineFlag::HorizontalRule;
            s.PlainLine = false; // nothing may follow the rule on its line
        } else if (kind == TItemKind::FitPicture) {
            s.Line->Flags |= LineFlag::ScaledPicture;
        }
    }
    return placed;
}

static void FitObjectOpen(TFitState& s, int32_t handle)
{
    const TField* field = TField::FromHandle(TFieldHandle(uint32_t(handle)));
    if (!field || field->Kind != ObjectKind::Field || field->Code != FieldCode::Symbol)
        return;
    const int32_t font = SymbolFieldFont(*field);
    if (font == 0)
        return;
    TCharFormat& format = RunningCharFormat();
    TakeSnapshotIfNeeded(s);
    s.SymbolRestore = format[CharAttr::Font];
    format[CharAttr::Font] = font;
    s.Reselect = true;
    s.SymbolPending = true;
}

static void FitObjectClose(TFitState& s, int32_t handle)
{
    TField* mark = TField::FromHandle(TFieldHandle(uint32_t(handle)));
    if (!mark || mark->Kind != ObjectKind::NoteReference)
        return;
    if (mark->Partner && mark->Partner->NoteKind != model::NoteType::Footnote)
        s.Line->LastEndnoteReference = mark;
    else
        s.Line->LastFootnoteReference = mark;
}

// A tab stops at the next stop of the paragraph's table.
static TPlaced FitTab(TFitState& s)
{
    ResolvePendingTab(s);
    if (s.Reselect)
        SelectRunningFont(s);
    const TParFormat& format = s.Par->Format();
    const int32_t p = UnitsToTwipsH(int64_t(LastX(s)) + 1, s.Doc);
    TResolvedStop stop = NextTabStopAfter(*s.Par, p);
    const int32_t left = format.LeftIndent;
    if (s.First == 0 && format.FirstIndent < 0 && p < left &&
        !(!stop.Terminating && stop.Position <= left && OwnTableHasStopAt(*s.Par, stop.Position)))
        stop = TResolvedStop{left, TabKind::Left, 0, false};
    s.Line->Tabs.push_back(TLineTab{s.First + s.Count, stop.Kind, stop.Leader});
    // A number's tab reaches its stop; the text after the number aligns on it (see StartX).
    if (s.Par->HasFlag(ParFlag::ListLabel))
        stop.Kind = TabKind::Left;
    // A tab with no further stop reaches the width limit.
    int64_t stopUnits =
        stop.Terminating ? int64_t(s.LimitUnits) : int64_t(TwipsToLayoutUnitsH(stop.Position, s.Doc));
    if (stop.Terminating && s.Unlimited)
        stopUnits = std::max<int64_t>(LastX(s), stopUnits);
    const int64_t distance = std::clamp<int64_t>(stopUnits - LastX(s), INT32_MIN / 4, INT32_MAX / 4);
    s.Kern = 0;
    if (!AlignsFollowingText(stop.Kind))
        return Place(s, SpecialChar::Tab, int32_t(std::max<int64_t>(0, distance)), s.FontAscent,
                     s.FontDescent, s.FontAscent, CodeBytes, TItemKind::Text);
    const int32_t before = s.Count;
    const TPlaced placed =
        Place(s, SpecialChar::Tab, 0, s.FontAscent, s.FontDescent, s.FontAscent, CodeBytes, TItemKind::Text);
    if (placed == TPlaced::Placed) {
        s.TabPending = true;
        s.TabCount = before;
        s.TabDistance = int32_t(distance);
        s.TabKind = stop.Kind;
    }
    return placed;
}

static TPlaced FitSpecial(TFitState& s, int32_t kind)
{
    switch (kind) {
    case SpecialChar::ParagraphEnd:
        FitEndMark(s, char16_t(kind));
        return TPlaced::Placed;
    case SpecialChar::ColumnBreak:
    case SpecialChar::LineBreak:
    case SpecialChar::PageBreak:
        return FitBreak(s, char16_t(kind));
    case SpecialChar::Tab:
        return FitTab(s);
    default:
        break;
    }
    if (s.Reselect)
        SelectRunningFont(s);
    s.Kern = 0;
    int32_t width = 0;
    switch (kind) {
    case SpecialChar::NoBreakSpace:
        width = HeldX(int64_t(CurrentCharWidth(u' ')) + s.LetterSpacing);
        break;
    case SpecialChar::NoBreakHyphen:
    case SpecialChar::OptionalHyphen:
        width = HeldX(int64_t(CurrentCharWidth(u'-')) + s.LetterSpacing);
        break;
    case SpecialChar::AutoNoteNumber:
        width = HeldX(int64_t(NoteMarkWidth(s)) + s.LetterSpacing);
        break;
    default:
        // Kinds without a character of their own keep their position and take no width.
        s.X->push_back(LastX(s));
        ++s.Count;
        s.Offset += CodeBytes;
        return TPlaced::Placed;
    }
    return Place(s, char16_t(kind), width, s.FontAscent, s.FontDescent, s.FontAscent, CodeBytes,
                 TItemKind::Text);
}

// --- the line ------------------------------------------------------------------------------------

// Start x of the line, layout units.
static int32_t StartX(TFitState& s)
{
    TLine& line = *s.Line;
    if (line.Flags & LineFlag::DropCap)
        return 0;
    if (s.Wrap && !s.Wrap->Segments.empty() && !(line.Flags & LineFlag::FirstPieceOfRow))
        return TwipsToLayoutUnitsH(s.Wrap->Segments.back().Left, s.Doc);
    int32_t x = s.Par->IndentAt(line.First);
    if (s.Wrap && !s.Wrap->Segments.empty())
        x = std::max(x, TwipsToLayoutUnitsH(s.Wrap->Segments.back().Left, s.Doc));
    if (line.ShowsListNumber()) {
        TPar* label = s.Par->ListLabel();
        if (label->GetLineCount() > 0) {
            const TLine* first = label->GetLine(0);
            const std::vector<int32_t>& labelX = first->XPositions;
            // A tab that ends the label and reaches a centre, right or decimal stop waits for the
            // text it aligns: the line starts where the number ends.
            // (Measuring at a zoom takes the widths alone: the line's start and the label stay.)
            bool alignedTab = !s.Doc->View().IsMeasuringAtZoom() && labelX.size() >= 2 &&
                              !first->Tabs.empty() &&
                              first->Tabs.back().Position == first->First + first->Count - 1 &&
                              AlignsFollowingText(first->Tabs.back().Kind);
            int32_t distance = 0;
            if (alignedTab) {
                const int32_t tabX = labelX[labelX.size() - 2];
                const TResolvedStop stop = NextTabStopAfter(*label, UnitsToTwipsH(int64_t(tabX) + 1, s.Doc));
                distance = stop.Terminating ? 0 : TwipsToLayoutUnitsH(stop.Position, s.Doc) - tabX;
                alignedTab = distance > 0;
            }
            const size_t end = alignedTab ? labelX.size() - 2 : labelX.size() - 1;
            int32_t width = labelX.empty() ? 0 : labelX[end] - labelX.front();
            width -= label->LabelShift;
            if (s.Doc->View().IsMeasuringAtZoom())
                width = int32_t(host::DivRound(width, 16));
            x += width;
            if (alignedTab) {
                s.LabelTabPar = label;
                s.LabelTabDistance = distance;
                s.LabelTabKind = first->Tabs.back().Kind;
            }
        }
    }
    return x;
}

// Ends the fitted line: a hyphen shown at its end, metrics of an empty line, the wrap band.
static void FinishFitted(TFitState& s)
{
    TLine& line = *s.Line;
    if (s.Count > 0 && ((line.Flags & LineFlag::AutoHyphen) ||
                        (IsOptionalHyphen(s.Text[s.First + s.Count - 1]) && !s.ManualRunHere)))
        LastX(s) = HeldX(int64_t(LastX(s)) + HyphenWidth());
    if (s.Ascent == 0 && s.Descent == 0) {
        s.Ascent = s.TextAscent = std::min(s.CurAscent, MaxMetric);
        s.Descent = std::min(s.CurDescent, MaxMetric);
    }
    if (s.Wrap && s.Count > 0) {
        SelectRunningFont(s);
        if (!WrapTest(s, (*s.X)[0], s.Ascent, s.Descent, s.TextAscent, false)) {
            // The taller row meets a shape: the piece gives its elements back.
            s.Offset = 0;
            s.Count = 0;
            s.X->resize(1);
            line.Tabs.clear();
            RunningCharFormat() = s.StartFormat;
            s.LanguageFrom = s.First;
            s.Reselect = true;
        }
    }
}

// The state of a new FitLine call, before anything is placed.
static void StartLine(TFitState& s, TLine& line, const TStreamCursor& cursor, const char16_t* text,
                      TWrapRecord* wrap)
{
    TPar& par = *line.Paragraph;
    s.Line = &line;
    s.Par = &par;
    s.Doc = par.Owner();
    s.Text = text;
    s.Wrap = wrap;
    s.Base = cursor.Pointer;
    s.Bytes = cursor.BytesLeft;
    s.Offset = 0;
    s.First = line.First;
    s.Count = 0;
    s.X = &s.Positions;
    s.Unlimited = s.Doc->View().IsFixedMeasure();
    s.LimitUnits = RememberedLimitInUnits(line.Width, s.Doc);
    s.Done = false;
    s.StartFormat = RunningCharFormat();
    s.LanguageFrom = s.First;
    const THyphenationRun& run = HyphenationRun();
    s.ManualRunHere = run.Active && run.Document == s.Doc && run.TargetParagraph == par.GetIndex() &&
                      run.TargetLine == line.LineIndex;
    s.PlainLine = !wrap && !s.ManualRunHere;
    s.HasOpp = false;
    s.OppCount = 0;
    s.OppOffset = 0;
    s.OppHyphen = false;
    s.HasSnapshot = false;
    s.TabPending = false;
    s.LabelTabPar = nullptr;
    s.BlankPastEdge = s.Forced = s.PointsKnown = s.RecheckHeight = s.BreakWithMark = s.MovedRight = false;
    s.NoKern = false;
    s.SymbolPending = false;
    s.Kern = 0;
    line.Count = 0;
    line.StreamBytes = 0;
    line.Tabs.clear();
    if (!s.Unlimited)
        line.Flags &= ~(LineFlag::AutoHyphen | LineFlag::HorizontalRule | LineFlag::ScaledPicture |
                        LineFlag::PageBreakWithMark);
}

// Metrics, font and start x the line begins with. All pieces of a row share their metrics.
static void StartMetrics(TFitState& s)
{
    TLine& line = *s.Line;
    const bool laterPiece = s.Wrap && !(line.Flags & LineFlag::FirstPieceOfRow) && line.LineIndex > 0;
    if (laterPiece) {
        const TLine* before = s.Par->GetLine(line.LineIndex - 1);
        s.Ascent = before->Ascent;
        s.TextAscent = before->TextAscent;
        s.Descent = before->Descent;
    } else {
        s.Ascent = s.TextAscent = s.Descent = 0;
    }
    if (s.Wrap && (line.Flags & LineFlag::FirstPieceOfRow))
        s.RecheckHeight = true;
    SelectRunningFont(s);
    s.OppFootnote = line.LastFootnoteReference;
    s.OppEndnote = line.LastEndnoteReference;
    if (RunningCharFormat()[CharAttr::Highlight] != AutoColor)
        line.Flags |= LineFlag::Highlighted;

    s.X->clear();
    s.X->push_back(StartX(s));
}

// One code of the stream, at s.Offset.
static void FitCode(TFitState& s, uint8_t type, int32_t value)
{
    if (IsAttributeCode(type)) {
        FitAttribute(s, type, value);
        s.Offset += CodeBytes;
        return;
    }
    switch (type) {
    case CodeType::Special:
        FitSpecial(s, value);
        break;
    case CodeType::SectionEnd:
        s.Line->Flags |= LineFlag::SectionEnd;
        FitBreak(s, PlainChar::SectionEnd);
        break;
    case CodeType::CellEnd:
    case CodeType::RowEnd:
        FitEndMark(s, PlainCharOfCode(type, value));
        break;
    case CodeType::InlineShape:
        FitObject(s, value);
        break;
    case CodeType::ObjectOpen:
        FitObjectOpen(s, value);
        s.Offset += CodeBytes;
        break;
    case CodeType::ObjectClose:
        FitObjectClose(s, value);
        s.Offset += CodeBytes;
        break;
    default:
        // Unknown codes keep the position they take and have no width.
        s.X->push_back(LastX(s));
        ++s.Count;
        s.Offset += CodeBytes;
        break;
    }
}

// With the points of the word being broken known: how many positions from the one being placed
// come before the next point, where a break needs room for its hyphen (none while the word
// holds optional hyphens, which the points do not count).
static size_t PlainBeforeNextPoint(const TFitState& s)
{
    if (!s.OptionalHyphens.empty())
        return 0;
    const int32_t pos = s.First + s.Count;
    for (const int32_t point : LastHyphenationPoints()) {
        // The point after n characters of the word is its n-th character's position.
        const int32_t at = s.WordStart + point - 1;
        if (at >= pos)
            return size_t(at - pos);
    }
    return SIZE_MAX;
}

// The stream's elements one after another until the line ends or the stream part does.
static void FitElements(TFitState& s)
{
    while (!s.Done && s.Offset + CharBytes <= s.Bytes) {
        const uint8_t* p = s.Base + s.Offset;
        if (!IsCodeAt(p)) {
            if (s.PlainFont && s.PlainLine && !s.Reselect && !s.SymbolPending) {
                const int32_t before = s.Count;
                FitPlainRun(s, s.PointsKnown ? PlainBeforeNextPoint(s) : SIZE_MAX);
                if (s.Count != before)
                    continue;
            }
            FitCharacter(s, char16_t(ReadWord(p)));
            continue;
        }
        if (s.Offset + CodeBytes > s.Bytes)
            break;
        FitCode(s, CodeTypeAt(p), CodeValueAt(p));
    }
}

void FitLine(TLine& line, TStreamCursor& cursor, const char16_t* text, TWrapRecord* wrap)
{
    TFitState& s = FitState();
    StartLine(s, line, cursor, text, wrap);
    StartMetrics(s);
    FitElements(s);
    ResolvePendingTab(s);
    FinishFitted(s);

    // The line keeps just the positions it holds.
    line.XPositions.assign(s.X->begin(), s.X->end());
    line.Count = s.Count;
    line.StreamBytes = int32_t(s.Offset);
    line.Ascent = int16_t(s.Ascent);
    line.TextAscent = int16_t(s.TextAscent);
    line.Descent = int16_t(s.Descent);
    cursor.Pointer += s.Offset;
    cursor.BytesLeft -= s.Offset;
}

} // namespace layout
