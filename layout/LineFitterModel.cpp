// What line fitting reads of the model and of the options: tab stops, document
// settings, borders, page space for pictures, SYMBOL fields.

#include "layout/LineFitterInternal.h"

#include "model/CharSets.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"

#include <algorithm>
#include <array>
#include <string>

// --- character classes --------------------------------------------------------------------------

static const std::array<uint8_t, 65536>& ClassTable()
{
    static const auto* table = [] {
        auto* t = new std::array<uint8_t, 65536>{};
        for (char16_t c : SpaceChars().Members())
            (*t)[c] |= CharClass::Space | CharClass::Blank;
        (*t)[9] |= CharClass::Blank;
        for (char16_t c : {char16_t(0x0B), char16_t(0x00A0), char16_t(0x202F), char16_t(0xFEFF)})
            (*t)[c] |= CharClass::NoBreakBlank;
        for (char16_t c : DashChars().Members())
            (*t)[c] |= CharClass::Hyphen;
        for (char16_t c : QuoteChars().Members())
            (*t)[c] |= CharClass::Quote;
        auto ideographic = [t](unsigned first, unsigned last) {
            for (unsigned c = first; c <= last; ++c)
                (*t)[c] |= CharClass::Ideographic;
        };
        ideographic(0x2E80, 0x2FDF);
        ideographic(0x2FF0, 0x9FFF);
        ideographic(0xF900, 0xFAFF);
        ideographic(0xFE30, 0xFE4F);
        return t;
    }();
    return *table;
}

uint8_t CharClassOf(char16_t c)
{
    return ClassTable()[c];
}

const uint8_t* CharClassTable()
{
    return ClassTable().data();
}

// --- tab stops -----------------------------------------------------------------------------------

// FIXME: the shared tab tables
void PrepareParagraphTabs(const TPar&) {}

TResolvedStop NextTabStopAfter(const TPar&, int32_t twips)
{
    const int32_t step = 720;
    const int32_t next = step * ((twips + step) / step);
    return next <= 31680 ? TResolvedStop{next, 0, 0, false} : TResolvedStop{0xFFFFFF, 0, 0, true};
}

bool OwnTableHasStopAt(const TPar&, int32_t)
{
    return false;
}

// --- settings ----------------------------------------------------------------------------------

void ReadHyphenationSettings(const TDoc&, bool& automatic, bool& capitals, int32_t& zone, int32_t& limit)
{
    automatic = false;
    capitals = true;
    zone = 360;
    limit = 0;
}

bool JustifyLinesEndingWithLineBreak()
{
    return false;
}

bool JustifyNoBreakSpaces()
{
    return false;
}

int32_t TopBorderAllowance(const TPar& paragraph)
{
    return paragraph.TopBorderSpace();
}

int32_t BottomBorderAllowance(const TPar& paragraph)
{
    if (paragraph.HasFlag(ParFlag::ListLabel) || paragraph.Format().BorderSet == 0)
        return 0;
    // FIXME: border sets
    return 0;
}

int32_t PictureHeightLimit(const TPar&)
{
    return 15840 - 2 * 1440;
}

// SYMBOL 183 \f "Symbol" \s 10: the name after the \f switch, quoted or not.
int32_t SymbolFieldFont(const TField&)
{
    return 0;
}

bool UsesFractionalPositions(const TDoc&)
{
    return false;
}
