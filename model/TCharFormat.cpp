/*
 * Clamps, compares and combines character formats, keeps the default ones and numbers a document's
 * distinct formats. A format is a flat array of integers in which Unset marks a missing or mixed
 * slot, and the combining functions differ in which side wins and when a slot becomes Unset. The
 * defaults live in one process-wide record, filled on first use and refilled when the font is set.
 * Interned indexes stay valid because the table only appends.
 */
#include "model/TCharFormat.h"

#include "host/locale/Language.h"
#include "model/TDoc.h"

#include <algorithm>
#include <cstring>

namespace model {

// Unset is the lowest 32-bit integer, so a ranged attribute turns it into its lower bound: an
// unset size comes back as 2. Test for Unset before calling.
int32_t ClampCharAttr(int attribute, int32_t value)
{
    switch (attribute) {
    case CharAttr::Size:
        return std::clamp(value, 2, 2000);
    case CharAttr::Bold:
    case CharAttr::Italic:
    case CharAttr::Strike:
    case CharAttr::DoubleStrike:
    case CharAttr::SmallCaps:
    case CharAttr::AllCaps:
    case CharAttr::Shadow:
    case CharAttr::Outline:
    case CharAttr::Emboss:
    case CharAttr::Engrave:
        return std::clamp(value, 0, 1);
    case CharAttr::VerticalPosition:
        return std::clamp(value, 0, 2);
    case CharAttr::Scale:
        return std::clamp(value, 1, 600);
    case CharAttr::Spacing:
        return std::clamp(value, -20000, 20000);
    case CharAttr::Raise:
        return std::clamp(value, -1000, 1000);
    case CharAttr::KerningThreshold:
        return std::clamp(value, 0, 2000);
    case CharAttr::Language:
        return std::clamp(value, 0, 0xFFFF);
    default:
        return value;
    }
}

// Comparing bytes works because the record holds only 32-bit integers without padding; two Unset
// slots count as equal.
bool SameCharFormat(const TCharFormat& a, const TCharFormat& b)
{
    return std::memcmp(&a, &b, sizeof(TCharFormat)) == 0;
}

void FillUnsetCharAttrs(TCharFormat& format, const TCharFormat& source)
{
    for (int i = CharAttr::Count - 1; i >= 0; --i)
        if (format[i] == Unset)
            format[i] = source[i];
}

void OverlayCharFormat(TCharFormat& format, const TCharFormat& source)
{
    for (int i = CharAttr::Count - 1; i >= 0; --i)
        if (source[i] != Unset)
            format[i] = source[i];
}

// To fold a selection, start from a copy of its first format and call this for each further one; a
// slot once Unset stays Unset.
void UnsetDifferentCharAttrs(TCharFormat& format, const TCharFormat& other)
{
    for (int i = CharAttr::Count - 1; i >= 0; --i)
        if (format[i] != other[i])
            format[i] = Unset;
}

// Against a base of size 24, size 28 stays and size 24 becomes Unset. FillUnsetCharAttrs with the
// same base restores a format that was fully set.
void UnsetEqualCharAttrs(TCharFormat& format, const TCharFormat& base)
{
    for (int i = CharAttr::Count - 1; i >= 0; --i)
        if (format[i] == base[i])
            format[i] = Unset;
}

void ClearCharFormat(TCharFormat& out)
{
    for (int i = CharAttr::Count - 1; i >= 0; --i)
        out[i] = Unset;
}

bool IsCharFormatClear(const TCharFormat& format)
{
    for (int i = CharAttr::Count - 1; i >= 0; --i)
        if (format[i] != Unset)
            return false;
    return true;
}

bool CharFormatHasUnset(const TCharFormat& format)
{
    for (int i = CharAttr::Count - 1; i >= 0; --i)
        if (format[i] == Unset)
            return true;
    return false;
}

struct TCharTemplates {
    TCharFormat Default;
    TCharFormat WithFont;
    TCharFormat Bold;
    TFontHandle Font = TFontHandle::None;
};

// The record is never deleted, so it outlives other statics. Its formats hold undefined values
// until InitCharFormatTemplates runs.
static TCharTemplates& Templates()
{
    static TCharTemplates* templates = [] {
        auto* t = new TCharTemplates;
        return t;
    }();
    return *templates;
}

static bool& TemplatesReady()
{
    static bool ready = false;
    return ready;
}

void InitCharFormatTemplates()
{
    TCharTemplates& t = Templates();
    std::memset(&t.Default, 0, sizeof(TCharFormat));
    t.Default[CharAttr::Size] = 24;
    t.Default[CharAttr::UnderlineColor] = AutoColor;
    t.Default[CharAttr::Color] = AutoColor;
    t.Default[CharAttr::Highlight] = AutoColor;
    // Zero would name the first style in the list.
    t.Default[CharAttr::CharStyle] = -1;
    t.Default[CharAttr::Scale] = 100;
    t.Default[CharAttr::Language] = host::UserDefaultLanguageId();
    // Each template copies the previous one, so changes to Default must come before this line.
    t.WithFont = t.Default;
    t.WithFont[CharAttr::Font] = int32_t(t.Font);
    t.Bold = t.WithFont;
    t.Bold[CharAttr::Bold] = 1;
    TemplatesReady() = true;
}

void SetDefaultFormatFont(TFontHandle font)
{
    // The font is stored first because the refill reads it from the record.
    Templates().Font = font;
    InitCharFormatTemplates();
}

const TCharFormat& DefaultCharFormatRef()
{
    if (!TemplatesReady())
        InitCharFormatTemplates();
    return Templates().Default;
}

void DefaultCharFormat(TCharFormat& out)
{
    out = DefaultCharFormatRef();
}

void DefaultCharFormatWithFont(TCharFormat& out)
{
    // Called only to make sure the templates are filled.
    DefaultCharFormatRef();
    out = Templates().WithFont;
}

void DefaultBoldCharFormat(TCharFormat& out)
{
    DefaultCharFormatRef();
    out = Templates().Bold;
}

int32_t TCharFormatTable::Intern(const TCharFormat& format)
{
    // The post-decrement test lets the unsigned index reach 0 without wrapping.
    for (size_t i = m_formats.size(); i-- > 0;)
        if (SameCharFormat(m_formats[i], format))
            return int32_t(i);
    m_formats.push_back(format);
    return int32_t(m_formats.size() - 1);
}

int32_t InternCharFormat(TDoc& doc, const TCharFormat& format)
{
    return doc.CharFormats().Intern(format);
}

} // namespace model
