/*
 * Implements list definitions: classifying and mapping number formats, copying and comparing
 * levels, and finding level numbers in label texts. A definition enters the handle table when
 * constructed and leaves it when destroyed, so other code can hold a handle instead of a pointer.
 * Loops over levels run to LevelsInUse, which is 1 for a simple list and 9 otherwise, so the
 * unused levels of a simple list affect neither comparisons nor bullet tests.
 */
#include "model/TAutoList.h"

#include "host/base/THandleTable.h"
#include "host/base/Utf.h"
#include "host/shell/Files.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <algorithm>

namespace model {

bool IsBulletFormat(int32_t format)
{
    return format >= NumberFormat::Bullet && format != NumberFormat::None;
}

// None (255) counts as numbered here, because this is the plain opposite of the bullet test.
bool IsNumberedFormat(int32_t format)
{
    return !IsBulletFormat(format);
}

int32_t NearestNumberFormat(int32_t wordCode)
{
    switch (wordCode) {
    case NumberFormat::Decimal:
    case NumberFormat::UpperRoman:
    case NumberFormat::LowerRoman:
    case NumberFormat::UpperLetter:
    case NumberFormat::LowerLetter:
    case NumberFormat::OrdinalFigures:
    case NumberFormat::CardinalWords:
    case NumberFormat::OrdinalWords:
    case NumberFormat::LeadingZero:
    case NumberFormat::Bullet:
    case NumberFormat::None:
        return wordCode;
    // These codes need a mapping because IsBulletFormat takes 24 and above, except 255, for
    // bullets: an unmapped 30 would turn a numbered level into a bullet one.
    case 12: // aiueo
    case 13: // iroha
    case 20: // aiueo, full width
    case 21: // iroha, full width
    case 24: // ganada
    case 25: // chosung
    case 30: // ideographTraditional (the ten heavenly stems)
    case 31: // ideographZodiac
    case 32: // ideographZodiacTraditional
    case 46: // arabicAlpha
    case 47: // hebrew2
    case 49: // hindiVowels
    case 50: // hindiConsonants
    case 53: // thaiLetters
    case 59: // russianUpper
        return NumberFormat::UpperLetter;
    case 58: // russianLower
        return NumberFormat::LowerLetter;
    default:
        return NumberFormat::Decimal;
    }
}

TListLevel::TListLevel()
{
    ClearCharFormat(NumberCharFormat);
    ClearParFormat(LevelParFormat);
}

TAutoList::TAutoList(TDoc* owner) : m_owner(owner), m_handle(TListHandle(ListHandles().Add(this))) {}

TAutoList::~TAutoList()
{
    ListHandles().Remove(uint32_t(m_handle));
}

TAutoList* TAutoList::FromHandle(TListHandle handle)
{
    return static_cast<TAutoList*>(ListHandles().Get(uint32_t(handle)));
}

void TAutoList::Assign(const TAutoList& other)
{
    SimpleList = other.SimpleList;
    Levels = other.Levels;
}

void TAutoList::AssignToDocument(const TAutoList& other, TDoc& doc)
{
    // Must come first: LevelsInUse and the pictures replaced below are read from the levels just
    // copied.
    Assign(other);
    for (int i = LevelsInUse() - 1; i >= 0; --i) {
        TListLevel& level = Levels[size_t(i)];
        if (level.PictureBullet)
            level.PictureBullet = Services().Editing().CopyShape(doc, *level.PictureBullet);
    }
}

static bool SamePictureBullet(const TShape* a, const TShape* b)
{
    // Settles the cases without two distinct shapes: both null or the same shape is equal, one
    // null is not.
    if (!a || !b || a == b)
        return a == b;
    // Two bullets are the same picture when their backing files hold the same bytes.
    const std::u16string& first = a->Picture().BackingFileName();
    const std::u16string& second = b->Picture().BackingFileName();
    if (first.empty() || second.empty())
        return false;
    // Comparing names first avoids reading the files when both shapes share one.
    return first == second || host::SameFileContents(host::Utf16ToUtf8(first), host::Utf16ToUtf8(second));
}

bool TAutoList::SameLevels(const TAutoList& other, int flags) const
{
    // Compares the whole byte, so 1 and 0x81 differ though both are simple. Once equal,
    // LevelsInUse holds for both lists.
    if (SimpleList != other.SimpleList)
        return false;
    for (int i = LevelsInUse() - 1; i >= 0; --i) {
        const TListLevel& a = Levels[size_t(i)];
        const TListLevel& b = other.Levels[size_t(i)];
        if (a.NumberFormat != b.NumberFormat)
            return false;
        // With FormatsOnly the start-value flag no longer matters.
        if (flags & SameLevelsFlag::FormatsOnly)
            continue;
        if (!(flags & SameLevelsFlag::IgnoreStartValues) && a.StartValue != b.StartValue)
            return false;
        if (!SameCharFormat(a.NumberCharFormat, b.NumberCharFormat) ||
            !SameParFormat(a.LevelParFormat, b.LevelParFormat) || a.Alignment != b.Alignment ||
            a.LevelText != b.LevelText || a.Follower != b.Follower || a.NoRestart != b.NoRestart ||
            a.Legal != b.Legal || !SamePictureBullet(a.PictureBullet, b.PictureBullet))
            return false;
    }
    return true;
}

ListKind TAutoList::GetKind() const
{
    if (SimpleList != 0)
        return IsBulletLevel(0) ? ListKind::SimpleBullets : ListKind::SimpleNumbers;
    return ListKind::Multilevel;
}

const TListLevel& TAutoList::Level(int level) const
{
    // Out-of-range levels are clamped: -1 gives level 0 and 12 gives level 8.
    return Levels[IsSimple() ? 0 : size_t(std::clamp(level, 0, 8))];
}

TListLevel& TAutoList::Level(int level)
{
    return Levels[IsSimple() ? 0 : size_t(std::clamp(level, 0, 8))];
}

bool TAutoList::IsBulletLevel(int level) const
{
    return IsBulletFormat(Level(level).NumberFormat);
}

bool TAutoList::IsNumberLevel(int level) const
{
    return IsNumberedFormat(Level(level).NumberFormat);
}

// One level in use with format None is enough to make this false.
bool TAutoList::IsAllBullets() const
{
    for (int i = LevelsInUse() - 1; i >= 0; --i)
        if (IsNumberedFormat(Levels[size_t(i)].NumberFormat))
            return false;
    return true;
}

std::string BuildLevelNumberPositions(std::u16string_view levelText)
{
    std::string out;
    for (char16_t level = 0; level <= 8; ++level) {
        const size_t at = levelText.find(level);
        // The limit keeps the 1-based place within one byte (at most 255). For level 0, a full
        // stop, then level 1, the result is bytes 1 and 3. Absent levels leave no gap, so a byte's
        // index need not be its level.
        if (at != std::u16string_view::npos && at < 255)
            out.push_back(char(at + 1));
    }
    return out;
}

} // namespace model
