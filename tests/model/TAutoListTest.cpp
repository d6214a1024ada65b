/*
 * Checks list definitions: the kind they report, which levels count, how two compare, and what a
 * copy takes along. The lists are made by a TDoc and used by reference while it lives. SimpleList
 * drives much of the behaviour, because it decides whether level 0 answers for the others, and its
 * top bit counts separately. The remaining tests cover helpers that map number format codes and
 * locate level placeholders in a text.
 */
#include "DocTestSupport.h"

#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TShape.h"

#include <gtest/gtest.h>

using namespace model;

TEST(TAutoListTest, LevelsInUse)
{
    TDoc doc;
    TAutoList& list = *doc.NewList();
    EXPECT_EQ(list.Levels[4].StartValue, 1);
    EXPECT_EQ(list.GetKind(), ListKind::Multilevel);
    list.SimpleList = 1;
    list.Levels[0].NumberFormat = NumberFormat::Bullet;
    EXPECT_TRUE(list.IsBulletLevel(5)); // a simple list answers with level 0
    EXPECT_EQ(list.GetKind(), ListKind::SimpleBullets);
    list.SimpleList = 0x80; // only the top bit: simple for its kind, multilevel for its levels
    EXPECT_EQ(list.GetKind(), ListKind::SimpleBullets);
    EXPECT_FALSE(list.IsBulletLevel(5));

    list.SimpleList = 0;
    for (TListLevel& level : list.Levels)
        level.NumberFormat = 23;
    EXPECT_TRUE(list.IsAllBullets());
    // One level without a bullet is enough to make the answer false, and a level with no number at
    // all does not count as a bullet.
    list.Levels[7].NumberFormat = NumberFormat::None;
    EXPECT_FALSE(list.IsAllBullets());
    EXPECT_TRUE(IsNumberedFormat(255));
    EXPECT_FALSE(IsBulletFormat(22));
}

TEST(TAutoListTest, OtherNumberFormatsComeToTheNearestTheModelHas)
{
    struct TCase {
        const char* Name;
        int32_t WordCode;
        int32_t Format;
    };
    // Codes the model has pass unchanged. The others fall back to decimal, upper-case or
    // lower-case letters, and a code that no format has becomes decimal, so an unfamiliar list
    // still shows numbers.
    static constexpr TCase Cases[] = {
        {"the model's own code", NumberFormat::OrdinalWords, NumberFormat::OrdinalWords},
        {"the bullet", NumberFormat::Bullet, NumberFormat::Bullet},
        {"no number", NumberFormat::None, NumberFormat::None},
        {"Chinese counting (37), not a bullet", 37, NumberFormat::Decimal},
        {"circled digits (18)", 18, NumberFormat::Decimal},
        {"full-width digits (14)", 14, NumberFormat::Decimal},
        {"katakana in syllabary order (20)", 20, NumberFormat::UpperLetter},
        {"hangul (24)", 24, NumberFormat::UpperLetter},
        {"the heavenly stems (30)", 30, NumberFormat::UpperLetter},
        {"Cyrillic lower case (58)", 58, NumberFormat::LowerLetter},
        {"a code no format has", 200, NumberFormat::Decimal},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(NearestNumberFormat(c.WordCode), c.Format);
    }
}

TEST(TAutoListTest, ComparingDefinitions)
{
    TDoc doc;
    TAutoList& a = *doc.NewList();
    TAutoList& b = *doc.NewList();
    // Two new lists compare equal, so each step changes one field of b and undoes it before the
    // next. A false answer then points to that field alone.
    b.Levels[3].StartValue = 5;
    EXPECT_FALSE(a.SameLevels(b, 0));
    EXPECT_TRUE(a.SameLevels(b, SameLevelsFlag::IgnoreStartValues));
    b.Levels[3].StartValue = 1;
    b.Levels[2].LevelParFormat.LeftIndent = 720;
    EXPECT_FALSE(a.SameLevels(b, 0));
    // FormatsOnly leaves the level's paragraph format out of the comparison, so the indent of 720
    // no longer matters.
    EXPECT_TRUE(a.SameLevels(b, SameLevelsFlag::FormatsOnly));
    b.Levels[2].LevelParFormat = a.Levels[2].LevelParFormat;
    b.Levels[5].LevelText = u"x";
    EXPECT_FALSE(a.SameLevels(b, 0));
    a.SimpleList = b.SimpleList = 1;
    EXPECT_TRUE(a.SameLevels(b, 0)); // only level 0 is in use
    // Both lists are simple for their levels, 0x81 and 1 sharing the low bit, but the top bit
    // alone makes them differ.
    b.SimpleList = 0x81;
    EXPECT_FALSE(a.SameLevels(b, 0));
}

TEST(TAutoListTest, CopiesAndPictureBullets)
{
    TFakeDocEditing editing;
    TDoc doc;
    TDoc other;
    TAutoList& source = *doc.NewList();
    source.Number = 7;
    source.Levels[1].PictureBullet = doc.Shapes().NewShape();
    source.Levels[1].LevelText = u"\u0001.";
    TAutoList& shared = *doc.NewList();
    // Within one document the copy shares the picture shape by pointer. Number stays 0 and is not
    // taken from the source's 7.
    shared.Assign(source);
    EXPECT_EQ(shared.Levels[1].PictureBullet, source.Levels[1].PictureBullet);
    EXPECT_EQ(shared.Number, 0);
    TAutoList& copied = *other.NewList();
    // A shape belongs to one document, so copying into another must create a shape owned by that
    // document; sharing the pointer would tie the list to the source document.
    copied.AssignToDocument(source, other);
    // ASSERT stops the test here, because the last check dereferences the pointer.
    ASSERT_NE(copied.Levels[1].PictureBullet, nullptr);
    EXPECT_NE(copied.Levels[1].PictureBullet, source.Levels[1].PictureBullet);
    EXPECT_EQ(copied.Levels[1].PictureBullet->Owner(), &other);
}

TEST(TAutoListTest, PlaceholderPositions)
{
    // The length is passed because the text contains a null character, at which a plain literal
    // would end. Positions count from 1: level 0 is at 1 and level 1 at 3.
    EXPECT_EQ(BuildLevelNumberPositions(std::u16string(u"\u0000.\u0001.", 4)), std::string("\x01\x03"));
    // The result is ordered by level and not by place in the text: level 0 at 4 comes before level
    // 2 at 2. The absent level 1 gets no entry.
    EXPECT_EQ(BuildLevelNumberPositions(std::u16string(u"(\u0002)\u0000", 4)), std::string("\x04\x02"));
    EXPECT_EQ(BuildLevelNumberPositions(u"•"), "");
}
