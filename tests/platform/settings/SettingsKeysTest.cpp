/*
 * Checks the table of settings keys: a key is unique in its section, numeric defaults lie in their
 * ranges, and lookup, reading and computed defaults work from it. The key tests build a
 * TKeyContext from the live options and the options holder, and KeyDefault, Field and
 * ReadSettingsKey reach the options through it. That state is global, so the fixture resets it
 * around a test. The last test needs no state: it compares flag constants, because a bit shared by
 * two options would make them switch together.
 */
#include "platform/settings/SettingsKeys.h"

#include "platform/settings/OptionFlags.h"
#include "platform/settings/TIniFile.h"
#include "platform/settings/TOptionsHolder.h"
#include "tests/platform/PlatformTestSupport.h"

#include "graphics/Environment.h"

#include <gtest/gtest.h>

#include <set>
using namespace graphics;
using namespace platform;

// The reset before a test gives it known options whatever ran earlier. The one after keeps a
// changed screen size or option from reaching tests that share the process.
class SettingsKeysTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
};

TEST_F(SettingsKeysTest, EveryKeyIsNamedOncePerSectionAndItsDefaultLiesInItsRange)
{
    // Compares the section's written name and not its enumerator, so two enumerators stored under
    // one heading count as one section and may not hold the same key name twice.
    std::set<std::pair<std::string, std::string>> seen;
    TKeyContext context{LiveOptions(), GetOptionsHolder()};
    for (const TSettingsKey& key : SettingsKeys()) {
        SCOPED_TRACE(key.Name);
        EXPECT_TRUE(seen.emplace(SectionName(key.Section, false), key.Name).second) << "named twice";
        if (key.Type == TKeyType::Int || key.Type == TKeyType::Byte) {
            // Asked through KeyDefault and not read from key.Default, so that a default worked out
            // from the running state is held to Min and Max as well.
            const int32_t value = KeyDefault(key, context);
            if (std::string_view(key.Name) != "Measurements") { // -1: the locale decides
                EXPECT_TRUE(value >= key.Min && value <= key.Max) << value;
            }
        }
        if (key.Type == TKeyType::Bytes) {
            // Default, Min and Max pack one byte per element, lowest byte first: a Default of
            // 0x0105 gives 5 for i = 0 and 1 for i = 1. The bytes are compared singly because the
            // packed numbers can hide an error: 0x0105 is below a Max of 0x0203, yet its low byte
            // 5 exceeds 3.
            for (int i = 0; i < key.ByteCount; ++i) {
                const uint8_t byte = uint8_t(key.Default >> (8 * i));
                EXPECT_GE(byte, uint8_t(key.Min >> (8 * i)));
                EXPECT_LE(byte, uint8_t(key.Max >> (8 * i)));
            }
        }
    }
}

TEST_F(SettingsKeysTest, KeysAreFoundByTheirSection)
{
    const TSettingsKey* key = FindSettingsKey(TSettingsSection::View, "DefZoom");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Min, -4);
    EXPECT_EQ(key->Max, 500);
    // Histories belongs to the second part of General, which old files keep apart, yet a search
    // that names the first part must find it.
    EXPECT_NE(FindSettingsKey(TSettingsSection::General, "Histories"), nullptr) << "both parts of General";
    // The name alone is no match: DefZoom exists under View, so a search in Edit gives null and
    // not the View key.
    EXPECT_EQ(FindSettingsKey(TSettingsSection::Edit, "DefZoom"), nullptr);
    // With true, SectionName gives the headings of the old layout, where the two parts of General
    // were separate sections and FindReplace was nested under Internal. Old files are read by
    // these names, so changing them would lose stored values.
    EXPECT_STREQ(SectionName(TSettingsSection::General, true), "Internal");
    EXPECT_STREQ(SectionName(TSettingsSection::GeneralSecond, true), "General");
    EXPECT_STREQ(SectionName(TSettingsSection::FindReplace, true), "Internal\\FindReplace");
}

TEST_F(SettingsKeysTest, KeysHeldInAnotherFormAreLeftToTheirOwnSteps)
{
    // The options hold these values in another form than the file does, such as a format name held
    // as a number or a hex string held as a list. The table has entries for them, but without a
    // field to write to.
    const std::pair<TSettingsSection, const char*> keys[] = {
        {TSettingsSection::General, "SaveSelAsFmt"}, {TSettingsSection::General, "NoteKind"},
        {TSettingsSection::General, "DropCapProps"}, {TSettingsSection::GeneralSecond, "FontSizes"},
        {TSettingsSection::GeneralSecond, "OptMsg"}, {TSettingsSection::DefDocTemplates, "DefDocFmt"},
    };
    // The six values stand in one made-up section that is opened by hand, so a single store serves
    // keys of three different sections.
    auto ini =
        TIniFile::FromText("[S]\r\nSaveSelAsFmt=DOCX\r\nNoteKind=1\r\nDropCapProps=ffffffffffffffff\r\n"
                           "FontSizes=3000000018000000\r\nOptMsg=0301\r\nDefDocFmt=ODT\r\n",
                           true);
    ini->OpenKey("S");
    TKeyContext context{LiveOptions(), GetOptionsHolder()};
    // Has to be a copy: General is a pointer to the live record, and a second pointer would follow
    // any change made below, so the comparisons could not fail.
    const TGeneralOptions before = *context.Set.General;
    for (const auto& [section, name] : keys) {
        SCOPED_TRACE(name);
        const TSettingsKey* key = FindSettingsKey(section, name);
        ASSERT_NE(key, nullptr);
        // The null field marks such a key. ReadSettingsKey is called all the same, to show that it
        // leaves the option alone and does not write through the null pointer.
        EXPECT_EQ(key->Field(context), nullptr);
        ReadSettingsKey(*ini, *key, context);
    }
    const TGeneralOptions& after = *context.Set.General;
    EXPECT_EQ(after.SaveSelAsFmt, before.SaveSelAsFmt);
    EXPECT_EQ(after.NoteKind, before.NoteKind);
    EXPECT_EQ(after.DropCapProps, before.DropCapProps);
    EXPECT_EQ(after.FontSizes, before.FontSizes);
    EXPECT_EQ(after.OptionalMessageAnswers, before.OptionalMessageAnswers);
    EXPECT_EQ(context.Set.DefDocTemplates.DefDocFmt, 0);
}

TEST_F(SettingsKeysTest, DefaultsFollowTheScreen)
{
    // The size is set first because the defaults are worked out from it. In numbers, 192 is a
    // tenth of the width 1920 and 120 a sixteenth; 72 is a fifteenth of the height 1080, and 1020
    // leaves 60 below.
    SetScreenSize(1920, 1080);
    TKeyContext context{LiveOptions(), GetOptionsHolder()};
    EXPECT_EQ(KeyDefault(*FindSettingsKey(TSettingsSection::General, "hlpwnd_x1"), context), 192);
    EXPECT_EQ(KeyDefault(*FindSettingsKey(TSettingsSection::General, "hlpwnd_y2"), context), 1020);
    EXPECT_EQ(KeyDefault(*FindSettingsKey(TSettingsSection::View, "DocBarWidth"), context), 120);
    EXPECT_EQ(KeyDefault(*FindSettingsKey(TSettingsSection::View, "SpotlightH"), context), 72);
}

TEST_F(SettingsKeysTest, BarsSeparateLines)
{
    // An empty item between two separators is kept, but nothing follows a final separator:
    // a||||c|| gives a, an empty string and c. Empty text gives an empty list, not a list with one
    // empty string.
    EXPECT_EQ(SplitBars(u"a||b||c"), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(SplitBars(u"a||||c||"), (std::vector<std::u16string>{u"a", u"", u"c"}));
    EXPECT_TRUE(SplitBars(u"").empty());
    EXPECT_EQ(JoinBars({u"x", u"y"}), u"x||y");
}

TEST(OptionFlags, EachWordNamesEveryBitOnceAndOneBitEach)
{
    // One flag word and its bits by name. The lists are kept by hand, so a new flag is covered
    // only once it is added here.
    struct TWord {
        const char* Name;
        std::vector<std::pair<const char*, uint32_t>> Bits;
    };
    const TWord words[] = {
        {"General Flags",
         {{"Loaded", GeneralFlags::Loaded},
          {"WriteListGallery", GeneralFlags::WriteListGallery},
          {"SynchronousScrolling", GeneralFlags::SynchronousScrolling},
          {"SortBookmarksByName", GeneralFlags::SortBookmarksByName},
          {"SortIndexMarksByName", GeneralFlags::SortIndexMarksByName},
          {"SideBySideOneAboveTheOther", GeneralFlags::SideBySideOneAboveTheOther},
          {"SymbolCodesHexadecimal", GeneralFlags::SymbolCodesHexadecimal},
          {"MarkedByProgram", GeneralFlags::MarkedByProgram},
          {"StartWithNewDocument", GeneralFlags::StartWithNewDocument},
          {"OfferTemplates", GeneralFlags::OfferTemplates},
          {"KeepNewDocumentCounter", GeneralFlags::KeepNewDocumentCounter},
          {"ShowFullPaths", GeneralFlags::ShowFullPaths},
          {"OnlyFavouriteFonts", GeneralFlags::OnlyFavouriteFonts},
          {"UpdateFieldsWhenPrinting", GeneralFlags::UpdateFieldsWhenPrinting}}},
        {"View Flags",
         {{"PicturePlaceholders", ViewFlags::PicturePlaceholders},
          {"CentreDraft", ViewFlags::CentreDraft},
          {"TableGridlines", ViewFlags::TableGridlines},
          {"HideWhiteSpace", ViewFlags::HideWhiteSpace},
          {"CollectorShown", ViewFlags::CollectorShown},
          {"MarginLimitsShown", ViewFlags::MarginLimitsShown},
          {"FormattingMarksShown", ViewFlags::FormattingMarksShown},
          {"WideScreenLayout", ViewFlags::WideScreenLayout},
          {"DimInactivePane", ViewFlags::DimInactivePane},
          {"FollowLinksInOtherPane", ViewFlags::FollowLinksInOtherPane},
          {"CentredTabs", ViewFlags::CentredTabs}}},
        {"FlagsDOn",
         {{"JustifyNoBreakSpaces", FlagsDOn::JustifyNoBreakSpaces},
          {"JustifyLineBreakLines", FlagsDOn::JustifyLineBreakLines},
          {"RememberViewMode", FlagsDOn::RememberViewMode},
          {"RememberPlainTextViewMode", FlagsDOn::RememberPlainTextViewMode},
          {"CentrePageLayout", FlagsDOn::CentrePageLayout},
          {"DimInactiveStory", FlagsDOn::DimInactiveStory},
          {"TitlePageAlone", FlagsDOn::TitlePageAlone},
          {"ItalicCaret", FlagsDOn::ItalicCaret},
          {"SizeInsertedPictures", FlagsDOn::SizeInsertedPictures},
          {"RelativeHyperlinkPaths", FlagsDOn::RelativeHyperlinkPaths},
          {"EbookLimit300", FlagsDOn::EbookLimit300}}},
        {"FlagsDOff",
         {{"ApostrophesDelimitWords", FlagsDOff::ApostrophesDelimitWords},
          {"OnePagePerRow", FlagsDOff::OnePagePerRow},
          {"ThickMarginLimits", FlagsDOff::ThickMarginLimits},
          {"EditWrapPointsOfNewTightShape", FlagsDOff::EditWrapPointsOfNewTightShape},
          {"CalculatorReplacesSelection", FlagsDOff::CalculatorReplacesSelection},
          {"EbookManualLists", FlagsDOff::EbookManualLists},
          {"DropMissingFromHistories", FlagsDOff::DropMissingFromHistories},
          {"ForgetFileHistories", FlagsDOff::ForgetFileHistories},
          {"ForgetFolderHistories", FlagsDOff::ForgetFolderHistories},
          {"ForgetSearchHistories", FlagsDOff::ForgetSearchHistories},
          {"EmptyClipboardAtExit", FlagsDOff::EmptyClipboardAtExit},
          {"RulesWithoutDialog", FlagsDOff::RulesWithoutDialog}}},
        {"Edit Flags",
         {{"DragAndDrop", EditFlags::DragAndDrop},
          {"UndoWholeWords", EditFlags::UndoWholeWords},
          {"WholeWordSelection", EditFlags::WholeWordSelection},
          {"SmartSpacing", EditFlags::SmartSpacing},
          {"AddressesAsWords", EditFlags::AddressesAsWords},
          {"CollectorPlainText", EditFlags::CollectorPlainText},
          {"ClipboardHistory", EditFlags::ClipboardHistory},
          {"WordCompletion", EditFlags::WordCompletion},
          {"TypingAssistantOffWithSpelling", EditFlags::TypingAssistantOffWithSpelling},
          {"NoCollectionInEncrypted", EditFlags::NoCollectionInEncrypted},
          {"FollowLinksOnlyWithCtrl", EditFlags::FollowLinksOnlyWithCtrl},
          {"NoOccurrenceHighlight", EditFlags::NoOccurrenceHighlight},
          {"OccurrencesMatchCase", EditFlags::OccurrencesMatchCase},
          {"EnterSelectsOccurrences", EditFlags::EnterSelectsOccurrences},
          {"NoHoverPreviews", EditFlags::NoHoverPreviews},
          {"NoFastNavigation", EditFlags::NoFastNavigation},
          {"FindPanelFirst", EditFlags::FindPanelFirst}}},
        {"LoadSave Flags",
         {{"RememberCaretPlace", LoadSaveFlags::RememberCaretPlace},
          {"ReopenDocuments", LoadSaveFlags::ReopenDocuments},
          {"OpenLinkedFilesInProgram", LoadSaveFlags::OpenLinkedFilesInProgram},
          {"PicturesFromInternet", LoadSaveFlags::PicturesFromInternet},
          {"EbookPageMargins", LoadSaveFlags::EbookPageMargins},
          {"EbookContinuousNotes", LoadSaveFlags::EbookContinuousNotes},
          {"EbookNoteBraces", LoadSaveFlags::EbookNoteBraces}}},
        {"SCFlags",
         {{"IgnoreInitialCapital", SpellFlags::IgnoreInitialCapital},
          {"IgnoreCapitals", SpellFlags::IgnoreCapitals},
          {"IgnoreDigits", SpellFlags::IgnoreDigits},
          {"IgnoreMixedCase", SpellFlags::IgnoreMixedCase},
          {"SkipAddresses", SpellFlags::SkipAddresses},
          {"MatchCase", SpellFlags::MatchCase},
          {"RepeatedWords", SpellFlags::RepeatedWords},
          {"AsYouType", SpellFlags::AsYouType},
          {"ShowWaves", SpellFlags::ShowWaves}}},
        {"FS_GUI",
         {{"Menu", FullScreenKeeps::Menu},
          {"Toolbars", FullScreenKeeps::Toolbars},
          {"Rulers", FullScreenKeeps::Rulers},
          {"ScrollBars", FullScreenKeeps::ScrollBars},
          {"Board", FullScreenKeeps::Board},
          {"DocBar", FullScreenKeeps::DocBar},
          {"StatusBar", FullScreenKeeps::StatusBar}}},
        {"ClipFmts",
         {{"NoRtf", ClipFormatBit::NoRtf},
          {"NoHtml", ClipFormatBit::NoHtml},
          {"NoText", ClipFormatBit::NoText},
          {"NoPicture", ClipFormatBit::NoPicture}}},
    };
    for (const TWord& word : words) {
        SCOPED_TRACE(word.Name);
        // Starts from 0 for each word, since different words may use the same bit; within one word
        // a bit may appear once.
        uint32_t seen = 0;
        for (const auto& [name, bit] : word.Bits) {
            SCOPED_TRACE(name);
            // Subtracting 1 from a power of two clears its bit and sets those below: 0x20 & 0x1F
            // is 0, while 0x30 & 0x2F leaves 0x20. Zero would pass that step too, so it is ruled
            // out first.
            EXPECT_TRUE(bit != 0 && (bit & (bit - 1)) == 0) << "not one bit";
            EXPECT_EQ(seen & bit, 0u) << "a bit named twice";
            seen |= bit;
        }
    }
    // All must stay the union of the format bits; a further bit has to go into this sum as well as
    // into the table above.
    EXPECT_EQ(ClipFormatBit::All, ClipFormatBit::NoRtf | ClipFormatBit::NoHtml | ClipFormatBit::NoText |
                                      ClipFormatBit::NoPicture);
}
