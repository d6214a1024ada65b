/*
 * Tests the loading of add-on module files and the search for them on disk. Helpers assemble a
 * module byte by byte, as a magic number followed by sized elements, and a scratch folder holds it
 * while TDataPlugin opens it. Elements are then read by name, or, for a bad file, the refusal is
 * checked through the recorded message boxes. The recorder is created before Open so that it can
 * catch the message.
 */
#include "tests/platform/PlatformTestSupport.h"

#include "platform/system/AddOnModules.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform;

namespace {

class AddOnModulesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
};

std::string Le32(uint32_t value)
{
    // The braces build a string of exactly four characters, low byte first, so zero bytes are
    // kept; building it from a C string would stop at the first zero.
    return {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF), char(value >> 24 & 0xFF)};
}

/// One element: its size (kind, name length, name and data), kind, name and data.
std::string Element(uint8_t kind, std::string_view name, std::string_view data)
{
    // The size leaves out its own four bytes: kind and name length take 2, so SOUND with abcd
    // gives 2 + 5 + 4 = 11, and the element fills 15 bytes. The name length is one byte, which
    // limits names to 255 bytes.
    return Le32(uint32_t(2 + name.size() + data.size())) + char(kind) + char(name.size()) +
           std::string(name) + std::string(data);
}

const std::string Magic = Le32(SoundSchemeMagic);

} // namespace

TEST_F(AddOnModulesTest, ListsTheElementsAndReadsThemByName)
{
    TScratchFolder folder;
    const std::u16string file =
        folder.Write(u"sons.cvn", Magic + Element(1, "NAME", "Cloches") + Element(2, "SOUND", "RIFF1") +
                                      Element(2, "SOUND", "RIFF2"));
    TRecordingMessageBoxes boxes;
    TDataPlugin module;
    ASSERT_TRUE(module.Open(file, SoundSchemeMagic));
    ASSERT_EQ(module.Elements().Count(), 3u);
    EXPECT_EQ(module.Elements().ReadText("NAME", "?"), "Cloches");
    EXPECT_EQ(module.Elements().ReadText("name", "?"), "?") << "names are case-sensitive";
    const TDPElement* sound = module.Elements().Find("SOUND");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->ReadText(), "RIFF1") << "the first of two equal names";
    EXPECT_EQ(sound->Kind(), 2);
    EXPECT_EQ(sound->Size(), 5u);
    // Read adds no terminator that this test relies on; the zero fill ends the text after the five
    // bytes.
    char buffer[16] = {};
    EXPECT_EQ(sound->Read(buffer, sizeof buffer), 5u) << "never past the element's own data";
    EXPECT_EQ(std::string(buffer), "RIFF1");
    // The request is the smaller limit this time, and the full read before it has not used the
    // element up.
    EXPECT_EQ(sound->Read(buffer, 2), 2u);
    EXPECT_TRUE(boxes.Texts.empty());
}

TEST_F(AddOnModulesTest, AFileOfTheMagicAloneHasNoElements)
{
    TScratchFolder folder;
    TRecordingMessageBoxes boxes;
    TDataPlugin module;
    EXPECT_TRUE(module.Open(folder.Write(u"vide.cvn", Magic), SoundSchemeMagic));
    EXPECT_EQ(module.Elements().Count(), 0u);
    EXPECT_TRUE(boxes.Texts.empty());
}

TEST_F(AddOnModulesTest, DamagedModulesAreRefusedWithTheirName)
{
    const std::string good = Element(2, "SOUND", "abcd");
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    // One bad element refuses the whole module, even after a good one, so Count is 0 in each case.
    // A size of 3 cannot hold kind, name length and a five-letter name, which need 7. With
    // 0xFFFFFFFF, an end position computed in 32 bits would wrap (8 + 0xFFFFFFFF gives 7) and seem
    // to lie inside the file.
    const TCase cases[] = {
        {"other magic", Le32(0x12345678) + good},
        {"magic cut short", Magic.substr(0, 3)},
        {"last element cut short", Magic + good + good.substr(0, good.size() - 1)},
        {"element header cut short", Magic + good + Le32(10).substr(0, 3)},
        {"size smaller than the name", Magic + Le32(3) + char(0) + char(5) + "SOUND"},
        {"size past 4 GB of file", Magic + Le32(0xFFFFFFFF) + char(0) + char(1) + "S"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        // The accented name also checks that the UTF-16 path reaches the message text intact.
        const std::u16string file = folder.Write(u"abîmé.cvn", c.Bytes);
        TRecordingMessageBoxes boxes;
        TDataPlugin module;
        EXPECT_FALSE(module.Open(file, SoundSchemeMagic));
        EXPECT_EQ(module.Elements().Count(), 0u);
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_EQ(boxes.Texts[0], "Le fichier \"" + folder.NativePath() +
                                      "abîmé.cvn\" n'est pas un module additionnel valide.");
    }
}

TEST_F(AddOnModulesTest, AMissingFileIsReported)
{
    TScratchFolder folder;
    TRecordingMessageBoxes boxes;
    TDataPlugin module;
    EXPECT_FALSE(module.Open(folder / u"absent.cvn", SoundSchemeMagic));
    ASSERT_EQ(boxes.Texts.size(), 1u);
    // A file that cannot be opened gets a different message from one that opens but is not a valid
    // module.
    EXPECT_EQ(boxes.Texts[0], "Impossible d'ouvrir le fichier \"" + folder.NativePath() + "absent.cvn\".");
}

TEST_F(AddOnModulesTest, AModuleMissingWhereNamedIsLookedUpInTheUserFolder)
{
    TScratchFolder folder;
    const std::u16string here = folder.Write(u"ici.cvn", Magic);
    EXPECT_EQ(ResolveModulePath(here), here);
    EXPECT_EQ(ResolveModulePath(folder / u"absent.cvn"), folder / u"absent.cvn")
        << "nowhere: the path as given";
    const std::u16string user = GetAppFolder(TAppFolder::User);
    // The user folder may not exist yet, and the write below needs it.
    ASSERT_TRUE(ForceFolders(user));
    const std::u16string inUser = user + u"cloches-test.cvn";
    ASSERT_TRUE(WriteFileAtomically(inUser, Magic).IsOk());
    // Only the file name is carried over to the user folder; the folder part of the path asked for
    // is dropped.
    EXPECT_EQ(ResolveModulePath(folder / u"cloches-test.cvn"), inUser);
    // This file was written to the user folder, not through the scratch folder, so the test
    // deletes it itself; left behind, it could answer a later lookup of the same name.
    std::remove(ToNativePath(inUser).c_str());
}
