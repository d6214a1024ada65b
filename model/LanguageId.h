#pragma once

// The language id: a primary language in the low 10 bits, its sublanguage above. Formats, settings
// and the desktop keep it as a plain number; code converts where it takes one from them or gives
// one back.

#include <cstdint>

namespace model {

/// A language id, kept apart from other numbers.
enum class TLanguageId : uint32_t {};

/// "No language": primary 0 with sublanguage 1. Text marked so is never spell-checked nor
/// hyphenated.
constexpr TLanguageId NoLanguage{1024};
/// The language of a format that does not set one.
constexpr TLanguageId UnsetLanguage{0x80000000u};

/// The languages the program names itself: its own language, the one it falls back on, and the
/// variants its lexicons and suggestions tell apart.
constexpr TLanguageId FrenchFrance{0x040C};
constexpr TLanguageId FrenchCanada{0x0C0C};
constexpr TLanguageId EnglishUnitedStates{0x0409};
constexpr TLanguageId EnglishUnitedKingdom{0x0809};

/// The number a format, a setting or the desktop keeps for `id`.
constexpr uint32_t Raw(TLanguageId id)
{
    return uint32_t(id);
}
/// The id a format, a setting or the desktop keeps as `raw`.
constexpr TLanguageId LanguageIdOf(uint32_t raw)
{
    return TLanguageId(raw);
}
/// The language of a character format's language attribute: no language when the format leaves
/// it unset.
constexpr TLanguageId LanguageOfAttribute(int32_t attribute)
{
    return attribute == int32_t(Raw(UnsetLanguage)) ? NoLanguage : TLanguageId(uint32_t(attribute));
}

/// The value of a character format's language attribute for `id`.
constexpr int32_t AttributeOf(TLanguageId id)
{
    return int32_t(Raw(id));
}

/// The primary language (the low 10 bits).
constexpr uint32_t PrimaryLanguage(TLanguageId id)
{
    return Raw(id) & 0x3FF;
}
/// The sublanguage (the bits above the primary language).
constexpr uint32_t Sublanguage(TLanguageId id)
{
    return Raw(id) >> 10;
}
/// The id of a primary language with a sublanguage (1, the default one, unless given).
constexpr TLanguageId MakeLanguageId(uint32_t primary, uint32_t sublanguage = 1)
{
    return TLanguageId(primary | sublanguage << 10);
}

} // namespace model
