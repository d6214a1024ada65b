#pragma once

// Shared by the line-fitting sources only: the running state of one FitLine call,
// the character classes and what fitting reads of the model.

#include "host/base/Geometry.h"
#include "model/TCharFormat.h"
#include "model/TabStops.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TField;
class TLine;
class TPar;
struct TWrapRecord;
} // namespace model

namespace layout {

class TSharedFont;

/// The note reference whose mark an automatic note number shows: in a note's text, the mark of
/// the note that holds the paragraph; elsewhere the reference object that closes after the number's
/// code at `offset` of the paragraph's stream (nothing when another one opens first). Null: "?".
const model::TField* NoteMarkAt(model::TDoc& doc, int32_t paragraph, const uint8_t* stream, size_t bytes,
                                size_t offset);

/// Classes of the characters a line is made of (plain-text values of codes included).
namespace CharClass {
enum : uint8_t {
    Space = 0x01,
    Blank = 0x02,        // the spaces and the tab
    NoBreakBlank = 0x04, // blanks that offer no break
    Hyphen = 0x08,
    Ideographic = 0x10,
    Quote = 0x20,
    CodeStart = 0x40, // the zero word that starts a code in the stream (0 only)
};
}

/// The classes of a 16-bit character.
uint8_t CharClassOf(char16_t c);
/// The table CharClassOf reads, one byte per 16-bit character.
const uint8_t* CharClassTable();

/// What an item placed on a line is, beyond its character.
enum class TItemKind : uint8_t { Text, Rule, FitPicture, Object };

/// The state of one FitLine call. Fitting is not re-entrant: one instance serves
/// the program.
struct TFitState {
    // The call.
    model::TLine* Line = nullptr;
    model::TPar* Par = nullptr;
    model::TDoc* Doc = nullptr;
    const char16_t* Text = nullptr;
    model::TWrapRecord* Wrap = nullptr;
    const uint8_t* Base = nullptr; // the line's first element
    size_t Bytes = 0;              // from Base to the end of the stream part
    size_t Offset = 0;             // bytes consumed
    int32_t First = 0;             // paragraph position of the line's first position
    int32_t Count = 0;
    std::vector<int32_t>* X = nullptr; // the positions being fitted, copied to the line at its end
    std::vector<int32_t> Positions;
    int32_t LimitUnits = 0; // the largest x within the width limit
    bool Unlimited = false;
    bool ManualRunHere = false; // a manual hyphenation run targets this line
    bool Done = false;
    model::TCharFormat StartFormat{};

    // The running font.
    TSharedFont* Font = nullptr;
    int32_t FontAscent = 0;
    int32_t FontDescent = 0;
    int32_t CurAscent = 0;
    int32_t CurDescent = 0;
    int32_t LetterSpacing = 0; // layout units
    bool KerningOn = false;
    bool Reselect = false;
    bool PlainFont = false; // no capitals or raised text: plain runs go fast
    bool PlainLine = false; // no wrap band or manual run
    int32_t Kern = 0;       // adjustment before the item being placed

    // The last break opportunity.
    bool HasOpp = false;
    int32_t OppCount = 0;
    size_t OppOffset = 0;
    bool OppHyphen = false;
    model::TField* OppFootnote = nullptr;
    model::TField* OppEndnote = nullptr;

    // The first paragraph position whose language the running format holds: the line's first
    // one, or where the last language code of the line took effect.
    int32_t LanguageFrom = 0;

    // Running format saved at the first attribute change after an opportunity.
    bool HasSnapshot = false;
    model::TCharFormat SnapFormat{};
    int32_t SnapLanguageFrom = 0;
    int32_t SnapAscent = 0, SnapTextAscent = 0, SnapDescent = 0, SnapRowHeight = 0;

    // One pending centre, right or decimal tab.
    bool TabPending = false;
    int32_t TabCount = 0;    // positions before the tab
    int32_t TabDistance = 0; // from the tab's x to its stop
    model::TabKind TabKind = model::TabKind::Left;
    // The list number's tab when it reaches a centre, right or decimal stop: the text up to the
    // line's first tab or end is aligned on that stop, the number's tab widening to meet it.
    model::TPar* LabelTabPar = nullptr; // the label, while its tab waits
    int32_t LabelTabDistance = 0;       // from the line's start to the stop
    model::TabKind LabelTabKind = model::TabKind::Left;

    // Line metrics while fitting (the line keeps 16-bit values).
    int32_t Ascent = 0, TextAscent = 0, Descent = 0;

    bool BlankPastEdge = false;
    bool Forced = false;
    bool PointsKnown = false;
    bool RecheckHeight = false;
    bool BreakWithMark = false;
    bool MovedRight = false;
    bool NoKern = false;
    bool SymbolPending = false;
    int32_t SymbolRestore = 0;

    // Hyphenation points of the word being broken.
    int32_t WordStart = 0;
    std::vector<int32_t> OptionalHyphens; // positions of optional hyphens inside the word
    std::vector<host::TRect> SavedSegments;
};

TFitState& FitState();

/// Selects the running format's font when the reselect flag is raised.
void SelectRunningFont(TFitState& s, bool smallCapsOff = false);
/// Advance of a character in the current font, layout units.
int32_t CurrentCharWidth(char16_t c);
/// Layout x values beyond this are taken as this, in both directions: their twips, and the
/// sum or difference of two of them, still fit 32 bits.
constexpr int64_t MaxUnits = int64_t(1) << 26;
/// An x position summed in 64 bits, held to the layout range. Sums of widths meet here: a
/// line without a width limit (drop caps, fixed-measure documents, measuring at a zoom) may
/// hold any number of the widest characters.
inline int32_t HeldX(int64_t x)
{
    return int32_t(x < -MaxUnits ? -MaxUnits : x > MaxUnits ? MaxUnits : x);
}

/// One unit conversion remembered with all it depends on (the screen's dots per inch, the
/// document's measuring at a zoom): the lines of a paragraph ask for the same values.
class TConversionMemo {
public:
    /// `convert` of `from`, kept while asked again with all it depends on unchanged.
    int32_t Convert(int32_t from, const model::TDoc* doc, bool horizontal,
                    int32_t (*convert)(int32_t, const model::TDoc*));

private:
    bool m_valid = false;
    bool m_atZoom = false;
    int32_t m_zoom = 0;
    int32_t m_dpi = 0;
    int32_t m_from = 0;
    int32_t m_to = 0;
};

/// Layout units to twips (horizontal), 64-bit safe.
int32_t UnitsToTwipsH(int64_t units, const model::TDoc* doc);

/// Tries automatic hyphenation of the word that overflows at the item being
/// placed; true when points were found (or a proposal must be measured) and
/// fitting restarts from the last break opportunity.
bool TryHyphenation(TFitState& s);
/// The number of the word's characters up to and including position `pos`,
/// optional hyphens not counted.
int32_t WordCharsUpTo(const TFitState& s, int32_t pos);

/// The wrap band test for an item reaching x (layout units; `ToRightLimit` for the
/// band's right limit) with the given metrics. A failure moves the next piece's
/// start and leaves the segments as they were.
constexpr int64_t ToRightLimit = INT64_MIN;
bool WrapTest(TFitState& s, int64_t x, int32_t ascent, int32_t descent, int32_t textAscent, bool lastItem);

/// Height of a line in twips from its metrics (the list label's raise already in them) by
/// the paragraph's spacing rules, with or without the space after the paragraph.
int32_t LineHeightFromMetrics(const model::TLine& line, int32_t ascent, int32_t descent, int32_t textAscent,
                              bool withSpaceAfter);

// What fitting reads of the rest of the model.

/// A tab stop resolved for a position.
struct TResolvedStop {
    int32_t Position; // twips
    model::TabKind Kind;
    uint8_t Leader;
    bool Terminating; // no further stop: the line's width limit stands in
};
void PrepareParagraphTabs(const model::TPar& paragraph);
TResolvedStop NextTabStopAfter(const model::TPar& paragraph, int32_t twips);
bool OwnTableHasStopAt(const model::TPar& paragraph, int32_t twips);

/// The document's hyphenation settings.
void ReadHyphenationSettings(const model::TDoc& doc, bool& automatic, bool& capitals, int32_t& zone,
                             int32_t& limit);
/// The text-layout options of justified lines.
bool JustifyLinesEndingWithLineBreak();
bool JustifyNoBreakSpaces();
/// Space that borders take above the paragraph's first line and below its last, twips.
int32_t TopBorderAllowance(const model::TPar& paragraph);
int32_t BottomBorderAllowance(const model::TPar& paragraph);
/// The height a picture scaled to fit may take in this paragraph, twips.
int32_t PictureHeightLimit(const model::TPar& paragraph);
/// The font a SYMBOL field names, 0 when none.
int32_t SymbolFieldFont(const model::TField& field);
/// Positions are painted at their fractional x (no zoomed widths).
bool UsesFractionalPositions(const model::TDoc& doc);

} // namespace layout
