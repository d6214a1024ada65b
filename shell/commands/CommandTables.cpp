#include "shell/commands/CommandTables.h"

#include "shell/commands/TCommandManager.h"

#include <algorithm>
#include <array>

namespace shell {

namespace categoryids {
static constexpr int32_t File[] = {100, 105,   1000, 1001, 1002, 1006, 1004, 643,   120, 1260, 1270,
                                   125, 15500, 180,  200,  205,  231,  230,  202,   203, 235,  220,
                                   225, 233,   122,  123,  240,  260,  265,  12310, 290, 280,  300,
                                   305, 320,   325,  140,  170,  160,  1311, 1312,  360};
static constexpr int32_t Edit[] = {
    3840, 3860, 3880, 3900, 3340, 3420, 3360, 3380, 3400, 3640, 3641, 3645, 3647, 3646, 3648, 4500, 3820,
    4510, 4511, 5065, 5066, 5067, 5068, 5069, 5070, 3200, 3220, 3280, 3240, 3260, 3300, 3320, 3740, 3760,
    3785, 3780, 3800, 3805, 3810, 8050, 3500, 3745, 3680, 5250, 4040, 3980, 4000, 4020, 4025, 4030, 3920,
    3925, 3930, 3931, 3936, 3935, 3720, 3960, 3940, 6400, 3440, 3445, 3480, 3460, 3485};
static constexpr int32_t Font[] = {
    212100, 12060, 212200, 12080, 12260, 12280, 12300, 12120, 12140, 12160, 12161, 12162, 12163, 12164,
    12167,  12165, 12166,  12168, 12169, 12150, 12170, 12171, 704,   705,   702,   12180, 12200, 12380,
    12400,  12215, 12210,  12285, 12360, 12340, 12240, 12220, 12020, 12040, 3510,  3511,  12320, 12000};
static constexpr int32_t Paragraph[] = {209050, 9060, 9310,   9080, 9081, 9082, 9083, 9320, 9321, 9322, 9120,
                                        9100,   9170, 9140,   9160, 9235, 9240, 9243, 9246, 9250, 9251, 9255,
                                        9256,   9180, 9200,   9220, 9300, 9270, 9271, 9272, 9273, 9274, 9280,
                                        9285,   9315, 209150, 9020, 9040, 3510, 3511, 9260, 9000};
static constexpr int32_t Insert[] = {
    3580,  3000, 3001, 3002, 3003, 3007, 3025, 3026,  3027, 3008, 3009, 3010, 3011, 3012, 3014,  3015, 3016,
    3017,  3018, 3019, 3020, 3021, 3022, 3080, 3081,  3082, 3083, 3540, 3560, 3520, 3620, 3600,  3590, 3595,
    15600, 5050, 5051, 5052, 4540, 4531, 4538, 15900, 4600, 5300, 5303, 5295, 3630, 5000, 15750, 5100};
static constexpr int32_t View[] = {
    206100, 6160,  6172,  6173,  6170,  6171,  6174,  6195,  6196,  703,   6200,  8139,  8140,  8141,
    8142,   8100,  8102,  8101,  8110,  4220,  6000,  8120,  7000,  6071,  6070,  6072,  6500,  7200,
    6060,   6065,  6020,  6080,  6081,  6100,  6140,  701,   8125,  90400, 90000, 90020, 90040, 90060,
    90080,  90100, 90105, 90106, 90107, 90108, 90109, 90110, 90111, 90112, 90113};
static constexpr int32_t Tools[] = {800, 845,  816,  12440, 12445, 870, 875, 850, 860, 863, 864, 600,
                                    880, 1200, 4120, 660,   620,   645, 642, 644, 641, 640, 647};
static constexpr int32_t LinkHistory[] = {4546, 4547, 4548};
static constexpr int32_t Hyperlink[] = {4541, 4545, 4550, 4555, 4560, 4561, 4565};
static constexpr int32_t Contents[] = {4601, 4620, 4630, 4640, 4645, 4650, 4655};
static constexpr int32_t Index[] = {5330, 5331, 5332, 5333, 5334, 5335};
static constexpr int32_t Project[] = {1311, 1312, 1313, 1314, 1315, 1316};
static constexpr int32_t HeaderFooter[] = {7400, 7401, 7350, 3570, 3571, 15700, 7340, 7300, 7410};
static constexpr int32_t Bullets[] = {9560, 9562, 9564, 9370, 9371, 9380, 9340, 9341, 9535, 9530, 9531, 9532};
static constexpr int32_t Numbers[] = {9561, 9563, 9565, 9372, 9373, 9381, 9342, 9343, 9536, 9350, 9351};
static constexpr int32_t SideBySide[] = {90405, 90401, 90402, 90403, 90406, 90407};
static constexpr int32_t Table[] = {16000, 15950, 16100, 16170, 16180, 16110, 16111,
                                    15940, 16150, 16156, 16155, 16190, 16112, 16160};
static constexpr int32_t Picture[] = {15000, 15001, 3700,  15045, 15046, 15049,
                                      15047, 15092, 15093, 15090, 15091};
static constexpr int32_t Rule[] = {15110, 15115, 15120};
static constexpr int32_t Footnote[] = {5074, 5075, 5080, 5085, 5058, 5063};
static constexpr int32_t Endnote[] = {5074, 5076, 5081, 5086, 5057, 5064};
static constexpr int32_t Notes[] = {5074, 5059, 5080, 5085, 5081, 5086, 5062};
static constexpr int32_t SectionBreak[] = {15640, 15641, 15642, 15643};
static constexpr int32_t Spot[] = {8121, 8122};
static constexpr int32_t Split[] = {8126, 8133, 8127, 8128};
static constexpr int32_t DropCap[] = {15130, 15131, 15132};
static constexpr int32_t Preview[] = {703, 291};
static constexpr int32_t Help[] = {100000, 100070, 101210, 101120, 101121, 101220, 640};
} // namespace categoryids

static const std::array<TCommandCategory, CategoryCount>& Categories()
{
    using namespace categoryids;
    static const std::array<TCommandCategory, CategoryCount> categories = {{
        {u"Fichier", File},
        {u"Édition", Edit},
        {u"Police", Font},
        {u"Paragraphe", Paragraph},
        {u"Insertion", Insert},
        {u"Affichage", View},
        {u"Outils", Tools},
        {u"Perso 1", {}},
        {u"Perso 2", {}},
        {u"Perso 3", {}},
        {u"Historique\rdes hyperliens", LinkHistory},
        {u"Hyperlien", Hyperlink},
        {u"Table\rdes matières", Contents},
        {u"Index", Index},
        {u"Projet\rde documents", Project},
        {u"En-tête &\rpied de page", HeaderFooter},
        {u"Liste à puces", Bullets},
        {u"Liste numérotée", Numbers},
        {u"Côte à côte", SideBySide},
        {u"Tableau", Table},
        {u"Image", Picture},
        {u"Ligne\rhorizontale", Rule},
        {u"Note de\rbas de page", Footnote},
        {u"Note de fin", Endnote},
        {u"Note de bas de page\r& Note de fin", Notes},
        {u"Saut de section", SectionBreak},
        {u"Spot", Spot},
        {u"Fractionner", Split},
        {u"Lettrine", DropCap},
        {u"Aperçu avant\rimpression", Preview},
        {u"Aide", Help},
        {u"Barre des documents", {}},
    }};
    return categories;
}

const TCommandCategory& CommandCategory(int32_t index)
{
    return Categories()[size_t(std::clamp(index, 0, CategoryCount - 1))];
}

int32_t CategoryOfCommand(int32_t id)
{
    for (int32_t i = 0; i < CategoryCount; ++i) {
        const auto ids = Categories()[size_t(i)].Ids;
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return i;
    }
    return -1;
}

static constexpr std::array<int32_t, CategoryCount> BarNumbers = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                                  12, 13, 28, 14, 15, 16, 17, 18, 19, 20, 29,
                                                                  21, 22, 23, 24, 30, 31, 32, 25, 26, 27};

int32_t CategoryBarNumber(int32_t index)
{
    return BarNumbers[size_t(std::clamp(index, 0, CategoryCount - 1))];
}

uint8_t CommandBarCategory(int32_t bar)
{
    for (int32_t i = CategoryCount - 1; i >= 0; --i)
        if (BarNumbers[size_t(i)] == bar)
            return uint8_t(i);
    return 255;
}

static constexpr int32_t PainterCommands[] = {
    702,   9000,  9080,  9081,  9082,  9083,   9180,   9200,  9220,   9270,   9271,
    9272,  9273,  9274,  9285,  12000, 704,    705,    12120, 12140,  12160,  12161,
    12162, 12163, 12164, 12165, 12166, 12167,  12168,  12169, 12170,  12171,  12180,
    12200, 12210, 12215, 12520, 12150, 212100, 212200, 12285, 209050, 212400, 212500};
static_assert(std::size(PainterCommands) == 44);

std::span<const int32_t> FormatPainterCommands()
{
    return PainterCommands;
}

bool IsFormatPainterCommand(int32_t id)
{
    return std::find(std::begin(PainterCommands), std::end(PainterCommands), id) != std::end(PainterCommands);
}

int32_t UnderlineKindOfCommand(int32_t id)
{
    static constexpr int32_t kinds[] = {1, 2, 3, 4, 7, 9, 11, 39, 43, 27};
    if (id >= 12160 && id <= 12169)
        return kinds[id - 12160];
    return 27;
}

} // namespace shell
