#pragma once

#include "model/Handles.h"
#include "model/TCharFormat.h"
#include "model/TParFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace model {

class TDoc;
class TPar;
class TShape;

/// Number-format codes of list levels (the Word list number formats).
namespace NumberFormat {
enum : int32_t {
    Decimal = 0,
    UpperRoman = 1,
    LowerRoman = 2,
    UpperLetter = 3,
    LowerLetter = 4,
    OrdinalFigures = 5,
    CardinalWords = 6,
    OrdinalWords = 7,
    LeadingZero = 22,
    Bullet = 23, // 23 and above, but 255, are bullets
    None = 255,  // no number shown
};
}

bool IsBulletFormat(int32_t format);
bool IsNumberedFormat(int32_t format);
/// The format the model has that comes nearest to one of Word's number-format codes: its own
/// codes stay; numbers written otherwise (ideographs, full-width or circled digits, other scripts'
/// counting) are arabic, counting by a script's letters or syllables (kana, hangul, the cyclic
/// ideographs, Cyrillic, Hebrew, Arabic, Thai, Hindi letters) is letters.
int32_t NearestNumberFormat(int32_t wordCode);

/// What follows a list label.
namespace ListFollower {
enum : uint8_t { Tab = 0, Space = 1, Nothing = 2 };
}

/// How the numbers of one level are counted, written and placed.
struct TListLevel {
    int32_t StartValue = 1;
    int32_t NumberFormat = NumberFormat::Decimal;
    TShape* PictureBullet = nullptr; // shown instead of the label text; not owned
    TCharFormat NumberCharFormat;    // the label's attributes, unset when not given
    TParFormat LevelParFormat;       // what the level gives its paragraphs (indents)
    uint8_t Alignment = 0;           // 0 left, 1 centred, 2 right
    uint8_t Follower = ListFollower::Tab;
    bool NoRestart = false;
    bool Legal = false; // numbers of every level shown in arabic
    /// The label pattern: characters 0 to 8 stand for the numbers of those levels.
    std::u16string LevelText;
    std::string FileText1; // kept for the file formats
    std::string FileText2;
    int32_t PictureIndex = 0; // while a file is read
    int32_t InUseMark = 0;
    bool CopiedLevel = false; // while a file is read
    bool PicturePending = false;

    TListLevel();
};

/// Kinds of list definitions.
enum class ListKind : int { SimpleBullets = 0, SimpleNumbers = 1, Multilevel = 2 };

/// Bits of TAutoList::SameLevels.
namespace SameLevelsFlag {
enum : int { IgnoreStartValues = 1, FormatsOnly = 2 };
}

/// A list definition: how the numbers of each of its nine levels are counted,
/// written and placed. Paragraph formats name it by handle. Owned by its
/// document's list of list definitions.
class TAutoList {
public:
    explicit TAutoList(TDoc* owner);
    ~TAutoList();
    TAutoList(const TAutoList&) = delete;
    TAutoList& operator=(const TAutoList&) = delete;

    TListHandle Handle() const { return m_handle; }
    TDoc* Owner() const { return m_owner; }
    /// Another document takes the object over (TDoc's hand-over only); the handle stays.
    void ChangeOwner(TDoc* owner) { m_owner = owner; }
    static TAutoList* FromHandle(TListHandle handle);

    /// Copies the simple-list byte and the levels (picture bullets shared).
    void Assign(const TAutoList& other);
    /// Assign, then each picture bullet in use is copied into `doc`.
    void AssignToDocument(const TAutoList& other, TDoc& doc);
    bool SameLevels(const TAutoList& other, int flags) const;
    ListKind GetKind() const;
    /// A simple list answers every level with level 0.
    const TListLevel& Level(int level) const;
    TListLevel& Level(int level);
    bool IsBulletLevel(int level) const;
    bool IsNumberLevel(int level) const;
    bool IsAllBullets() const;
    /// Only the low 7 bits of the simple-list byte make a list simple.
    bool IsSimple() const { return (SimpleList & 0x7F) != 0; }
    int LevelsInUse() const { return IsSimple() ? 1 : 9; }

    int32_t Number = 0; // how a file's paragraphs refer to the definition
    uint8_t SimpleList = 0;
    std::string Name;
    std::array<TListLevel, 9> Levels;
    std::vector<int32_t> OverrideNumbers;
    std::vector<TPar*> NumberedParagraphs; // working list of renumbering
    int32_t Count = 0;
    int32_t WriterMark = 0;
    int32_t FileNumber = 0;

private:
    TDoc* m_owner;
    TListHandle m_handle;
};

/// The 1-based place of the first placeholder of each level 0..8 that occurs
/// in a level text, one byte per level found, in level order.
std::string BuildLevelNumberPositions(std::u16string_view levelText);

} // namespace model
