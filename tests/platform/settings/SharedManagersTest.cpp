#include "platform/settings/SharedManagers.h"

#include "platform/system/ProgramState.h"
#include "tests/platform/PlatformTestSupport.h"

#include "host/locale/Language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class TRecordingFactory : public TSharedObjectFactory {
public:
    void Create(TSharedObject object) override { Calls.push_back("+" + std::to_string(int(object))); }
    void Free(TSharedObject object) override { Calls.push_back("-" + std::to_string(int(object))); }
    std::vector<std::string> Calls;
};

class TRecordingRegistry : public TFormClassRegistry {
public:
    void RegisterFormClass(std::string_view name) override { Names.emplace_back(name); }
    std::vector<std::string> Names;
};
} // namespace

TEST(SharedManagersTest, MadeAndFreedInTheirOrder)
{
    TRecordingFactory factory;
    InstallSharedObjectFactory(&factory);
    CreateSharedManagers();
    EXPECT_EQ(SharedScratchBuffer().size(), 1024u);
    EXPECT_EQ(factory.Calls, (std::vector<std::string>{"+0", "+1", "+2", "+3", "+4", "+5", "+6", "+7"}));
    factory.Calls.clear();
    FreeSharedManagers();
    // Cached pictures, service bitmap, fonts, picture, bitmap, colours, fonts manager, glyphs.
    EXPECT_EQ(factory.Calls, (std::vector<std::string>{"-8", "-0", "-9", "-10", "-1", "-3", "-2", "-7"}));
    InstallSharedObjectFactory(nullptr);
}

TEST(SharedManagersTest, InterfaceCodePageIndexFollowsTheLanguage)
{
    struct TCase {
        const char* Tag;
        int Index;
    };
    for (const TCase& c : {TCase{"fr-FR", 6}, TCase{"pl-PL", 4}, TCase{"ru-RU", 5}, TCase{"ja-JP", 6}}) {
        SCOPED_TRACE(c.Tag);
        host::SetUserLocale(c.Tag);
        CreateSharedManagers();
        EXPECT_EQ(InterfaceCodePageIndex(), c.Index);
        FreeSharedManagers();
    }
    host::SetUserLocale("fr-FR");
}

TEST(SharedManagersTest, FormClassesAreRegisteredAndStartUpIsMarked)
{
    ProgramStateFlags() = 0;
    TRecordingRegistry registry;
    RegisterFormClasses(registry);
    EXPECT_EQ(registry.Names.size(), 33u);
    EXPECT_EQ(registry.Names.front(), "TAdvComboBox");
    EXPECT_TRUE(HasProgramState(ProgramState::StartupUnderWay));
    ProgramStateFlags() = 0;
}
