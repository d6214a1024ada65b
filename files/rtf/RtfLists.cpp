// The destinations of lists: the list table, list overrides and old-style
// numbering.

#include "files/rtf/RtfReader.h"

#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "host/base/Utf.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"

#include <algorithm>

namespace files {

using namespace model;

void TRtfReader::ReadRtfListTable()
{
    TScratchParagraph scratch(m_ctx);
    ParseLoop(false);
    // Tabs collected in the context while the levels were parsed are dropped, so that they do not
    // carry over to what is read next.
    m_ctx.Tabs.clear();
    m_ctx.ListTableRead = true;
}

void TRtfReader::ReadList()
{
    // The two vectors grow together, so their last elements describe the same list: its
    // definition, and how many of its levels have been read. The definition is owned by m_listDefs
    // and is not yet a list of the document; ReadRtfListOverride clones it when an override refers
    // to it.
    m_listDefs.push_back(std::make_unique<TAutoList>(&m_doc));
    m_levelsRead.push_back(0);
    ParseLoop(false);
}

// Decides where level words are stored: in the override being read, or in the newest list
// definition. The returned pointer is borrowed and is null when no definition has been read.
TListLevel* TRtfReader::CurrentListLevel()
{
    if (m_flags & RtfFlag::InListOverride)
        return &m_overrideLevels[size_t(m_overrideLevelIndex)].Level;
    // Element 0 is not treated as a list read from the file, so at least two are needed; the
    // search in ReadRtfListOverride leaves it out too.
    if (m_listDefs.size() < 2)
        return nullptr;
    // The count of finished levels is the index of the current one. After nine levels it is 9, and
    // the limit of 8 sends further levels to the last slot instead of past it.
    return &m_listDefs.back()->Levels[size_t(std::min(m_levelsRead.back(), 8))];
}

/// The words a list level applies to its own formats.
static bool IsListLevelFormatWord(int id)
{
    // Filled once on the first call. ReadRtfListLevel ignores a word that is neither listed here
    // nor one of its own cases.
    static const std::array<bool, RtfWord::Count> table = [] {
        std::array<bool, RtfWord::Count> t{};
        for (int word : {RtfWord::B,          RtfWord::Caps,      RtfWord::Cf,         RtfWord::Charscalex,
                         RtfWord::Dn,         RtfWord::Embo,      RtfWord::Expnd,      RtfWord::Expndtw,
                         RtfWord::F,          RtfWord::Fi,        RtfWord::Fs,         RtfWord::Hyphpar,
                         RtfWord::I,          RtfWord::Impr,      RtfWord::Jclisttab,  RtfWord::Keep,
                         RtfWord::Keepn,      RtfWord::Keepnoff,  RtfWord::Keepoff,    RtfWord::Kerning,
                         RtfWord::Lang,       RtfWord::Li,        RtfWord::Nosupersub, RtfWord::Nowidctlpar,
                         RtfWord::Outl,       RtfWord::Pagebb,    RtfWord::Pagebboff,  RtfWord::Plain,
                         RtfWord::Qc,         RtfWord::Qj,        RtfWord::Ql,         RtfWord::Qr,
                         RtfWord::Ri,         RtfWord::S,         RtfWord::Sa,         RtfWord::Sb,
                         RtfWord::Scaps,      RtfWord::Shad,      RtfWord::Sl,         RtfWord::Slmult,
                         RtfWord::Strike,     RtfWord::Striked,   RtfWord::Sub,        RtfWord::Super,
                         RtfWord::Tb,         RtfWord::Tldot,     RtfWord::Tlhyph,     RtfWord::Tlul,
                         RtfWord::Tqc,        RtfWord::Tqdec,     RtfWord::Tqr,        RtfWord::Tx,
                         RtfWord::Ul,         RtfWord::Ulc,       RtfWord::Uld,        RtfWord::Uldash,
                         RtfWord::Uldashd,    RtfWord::Uldashdd,  RtfWord::Uldb,       RtfWord::Ulhwave,
                         RtfWord::Ulldash,    RtfWord::Ulnone,    RtfWord::Ulth,       RtfWord::Ulthd,
                         RtfWord::Ulthdash,   RtfWord::Ulthdashd, RtfWord::Ulthdashdd, RtfWord::Ulthldash,
                         RtfWord::Ululdbwave, RtfWord::Ulw,       RtfWord::Ulwave,     RtfWord::Up,
                         RtfWord::Widctlpar})
            t[size_t(word)] = true;
        return t;
    }();
    return id >= 0 && id < RtfWord::Count && table[size_t(id)];
}

// Reads one level, for a definition and for an override alike. For an override it also notes which
// values were given, because ReadRtfListOverride copies only those onto the clone.
void TRtfReader::ReadRtfListLevel()
{
    TListLevel* found = CurrentListLevel();
    if (!found) {
        // With no level to fill, the rest of the group is consumed so that its words do not act on
        // the surrounding text.
        SkipGroupRest();
        return;
    }
    TListLevel& level = *found;
    TRtfOverrideLevel* over =
        (m_flags & RtfFlag::InListOverride) ? &m_overrideLevels[size_t(m_overrideLevelIndex)] : nullptr;
    TRtfGroupWalk walk(*this, m_token, TRtfNested::AsDestinations);
    while (walk.NextWord()) {
        const int id = LookupRtfKeyword(m_token);
        const int32_t v = m_token.Param;
        switch (id) {
        case RtfWord::Levelstartat:
            level.StartValue = v;
            if (over)
                over->StartSet = true;
            break;
        case RtfWord::Levelnfc:
            // The limits on this and the next two values keep odd numbers from the file within
            // range: an alignment of 7 becomes 2 and -1 becomes 0.
            level.NumberFormat = NearestNumberFormat(std::clamp(v, 0, 255));
            if (over)
                over->FormatSet = true;
            break;
        case RtfWord::Leveljc:
            level.Alignment = uint8_t(std::clamp(v, 0, 2));
            if (over)
                over->AlignmentSet = true;
            break;
        case RtfWord::Levelfollow:
            level.Follower = uint8_t(std::clamp(v, 0, 2));
            if (over)
                over->FollowerSet = true;
            break;
        case RtfWord::Levelnorestart:
            // The bare word switches the option on, and a parameter of 0 switches it off.
            level.NoRestart = m_token.ParamOr1() != 0;
            if (over)
                over->NoRestartSet = true;
            break;
        case RtfWord::Levellegal:
            level.Legal = m_token.ParamOr1() != 0;
            break;
        case RtfWord::Levelpicture:
            // If the pictures are already there, the bullet is taken at once, and an index outside
            // them is ignored. If there are none yet, the index is kept and marked as pending.
            if (!m_listPictures.empty() && v >= 0 && size_t(v) < m_listPictures.size()) {
                level.PictureBullet = m_listPictures[size_t(v)];
            } else if (m_listPictures.empty()) {
                level.PictureIndex = v;
                level.PicturePending = true;
            }
            break;
        default:
            // The formats passed on are those of the level, so the word changes the number and its
            // indents and not the running text.
            if (IsListLevelFormatWord(id))
                HandleRtfControlWord(m_token, id, level.NumberCharFormat, level.LevelParFormat);
            break;
        }
    }
    // Only definitions count their levels here. The first level moves the count from 0 to 1, so
    // the next one goes to Levels[1].
    if (!over && !m_levelsRead.empty())
        m_levelsRead.back() = std::min(m_levelsRead.back() + 1, 9);
}

void TRtfReader::ReadLevelText(TListLevel& level)
{
    std::u16string text;
    ReadTextProperty(text);
    // The closing ';' goes first, then the leading length character. The characters 2, 0, '.', ';'
    // leave 0 and '.'. The length is dropped without being compared with the text.
    if (!text.empty() && text.back() == u';')
        text.pop_back();
    if (!text.empty())
        text.erase(0, 1); // the first character is the text's length
    if (text.size() > 255)
        text.resize(255);
    level.LevelText = std::move(text);
}

// Reads one override and ties its number to a list of the document. Parsing fills the m_override
// members; afterwards the matching definition is cloned, or a list that already has this id takes
// the extra number. Without a matching definition nothing is added.
void TRtfReader::ReadRtfListOverride()
{
    m_overrideListId = Unset;
    m_overrideNumber = 0;
    m_overrideLevelIndex = 0;
    // The levels are members used again for each override, so values and Set flags of the previous
    // one must be cleared before parsing.
    for (TRtfOverrideLevel& level : m_overrideLevels) {
        level = TRtfOverrideLevel();
        level.Level.StartValue = Unset;
        level.Level.NumberFormat = Unset;
        level.Level.Alignment = 255;
        level.Level.Follower = 255;
    }
    // InListOverride makes CurrentListLevel return the override's levels during the parse.
    // StartAtOverride is cleared so that, after the parse, it tells whether this override set it.
    const uint16_t saved = m_flags;
    m_flags |= RtfFlag::InListOverride;
    m_flags &= uint16_t(~RtfFlag::StartAtOverride);
    {
        TScratchParagraph scratch(m_ctx);
        ParseLoop(false);
    }
    const bool startAt = (m_flags & RtfFlag::StartAtOverride) != 0;
    // Only these two bits return to their former state; changes the parse made to other flags are
    // kept. StartAtOverride must be read before this line.
    m_flags = uint16_t((m_flags & ~(RtfFlag::InListOverride | RtfFlag::StartAtOverride)) |
                       (saved & (RtfFlag::InListOverride | RtfFlag::StartAtOverride)));
    m_ctx.Tabs.clear();

    // Runs from the last definition down to index 1, so of two definitions with the same number
    // the later one wins. An empty vector ends the loop at once.
    for (size_t i = m_listDefs.size(); i-- > 1;) {
        const TAutoList& definition = *m_listDefs[i];
        if (definition.Number != m_overrideListId)
            continue;
        // Without a new start value the override can share a list already in the document. With
        // one it always gets its own clone.
        if (!startAt) {
            for (const auto& list : m_doc.Lists()) {
                if (list->Number == m_overrideListId) {
                    AddListOverride(m_doc, m_overrideListId, m_overrideNumber);
                    return;
                }
            }
        }
        TAutoList* list = CloneAutoList(m_doc, definition);
        list->OverrideNumbers.push_back(m_overrideNumber);
        list->Number = m_overrideListId;
        // A simple list has only its first level overlaid. Values that the override did not give
        // keep what was cloned, and an empty level text counts as not given.
        const int levels = list->IsSimple() ? 1 : 9;
        for (int l = 0; l < levels; ++l) {
            const TRtfOverrideLevel& over = m_overrideLevels[size_t(l)];
            TListLevel& target = list->Levels[size_t(l)];
            if (over.StartSet)
                target.StartValue = over.Level.StartValue;
            if (over.FormatSet)
                target.NumberFormat = over.Level.NumberFormat;
            if (over.AlignmentSet)
                target.Alignment = over.Level.Alignment;
            if (over.FollowerSet)
                target.Follower = over.Level.Follower;
            if (over.NoRestartSet)
                target.NoRestart = over.Level.NoRestart;
            if (!over.Level.LevelText.empty())
                target.LevelText = over.Level.LevelText;
            OverlayCharFormat(target.NumberCharFormat, over.Level.NumberCharFormat);
            OverlayParFormat(target.LevelParFormat, over.Level.LevelParFormat);
        }
        return;
    }
}

// Turns old-style numbering into a simple list of its own, with one level, and links the paragraph
// format to it.
void TRtfReader::ReadRtfOldNumbering(TParFormat& pf)
{
    TListLevel level;
    level.StartValue = 0;
    level.NumberFormat = NumberFormat::Decimal;
    // Both texts are members that get their content while the walk runs, so leftovers from an
    // earlier paragraph must go first.
    m_pnTextBefore.clear();
    m_pnTextAfter.clear();
    TRtfToken token;
    TRtfGroupWalk walk(*this, token, TRtfNested::AsDestinations);
    while (walk.NextWord()) {
        switch (LookupRtfKeyword(token)) {
        case RtfWord::Pnf:
            level.NumberCharFormat[CharAttr::Font] = FontOfNumber(token.Param).Font;
            break;
        case RtfWord::Pnlvl:
            // The file counts levels from 1 and the model from 0: 1 gives 0, 9 gives 8, and 0 is
            // held at 0.
            pf.ListLevel = int8_t(std::clamp(token.Param - 1, 0, 8));
            break;
        case RtfWord::Pnlvlblt:
            level.NumberFormat = NumberFormat::Bullet;
            pf.ListLevel = 0;
            break;
        case RtfWord::Pnstart:
            level.StartValue = token.Param;
            break;
        default:
            break;
        }
    }
    // With no text on either side no list is created and pf.List stays as it was.
    if (m_pnTextBefore.empty() && m_pnTextAfter.empty())
        return;
    // The level takes its indents from the paragraph as they stand after the walk.
    level.LevelParFormat.FirstIndent = pf.FirstIndent;
    level.LevelParFormat.LeftIndent = pf.LeftIndent;
    level.LevelText = m_pnTextBefore + m_pnTextAfter;
    // The joined text no longer shows where the first part ended, so both parts are also kept
    // separately, as UTF-8.
    level.FileText1 = host::Utf16ToUtf8(m_pnTextBefore);
    level.FileText2 = host::Utf16ToUtf8(m_pnTextAfter);
    TAutoList* list = NewAutoList(m_doc);
    list->SimpleList = 1;
    list->Levels[0] = level;
    pf.List = uint32_t(list->Handle());
}

} // namespace files
