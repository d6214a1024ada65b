/*
 * Exercises service slots, which hand out a null object until a real service is installed, and the
 * registries that own them. A null object answers with a harmless value and reports the call to a
 * tally shared by the whole program, so the tests read that tally to see which calls went
 * unanswered. Building a registry is enough to make it known to the program-wide reset and
 * listing, and destroying it takes it out again.
 */
#include "host/base/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace host;

namespace {

class TGreeter {
public:
    virtual ~TGreeter() = default;
    virtual int Greet() = 0;
};

class TNullGreeter final : public TGreeter {
public:
    // The comma operator reports first and then yields 0, so a caller gets a usable value and the
    // missing service still leaves a trace.
    int Greet() override { return ReportUninstalledCall("TGreeter::Greet"), 0; }
};

class TFakeGreeter final : public TGreeter {
public:
    int Greet() override { return 7; }
};

/// A registry of one slot, as each library keeps one.
class TOneSlotRegistry final : public TServiceRegistry {
public:
    // Declared before the slot that refers to it, so it is built first and destroyed last.
    TNullGreeter Null;
    TServiceSlot<TGreeter> Greeter{*this, "Greeter", Null};
    void Reset() override { Greeter.Reset(); }
};

} // namespace

TEST(ServiceRegistryTest, ASlotAnswersThroughItsNullObjectUntilSomethingIsInstalled)
{
    TOneSlotRegistry registry;
    EXPECT_FALSE(registry.Greeter.IsInstalled());
    EXPECT_EQ(registry.Greeter.Get().Greet(), 0);
    // The test does not clear the tally first, so this count of 1 needs it to be zero at the
    // start.
    EXPECT_EQ(UninstalledCallCount(), 1u);
    EXPECT_TRUE(WasUninstalledCallReported("TGreeter::Greet"));

    TFakeGreeter fake;
    registry.Greeter.Install(&fake);
    EXPECT_TRUE(registry.Greeter.IsInstalled());
    EXPECT_EQ(registry.Greeter.Get().Greet(), 7);
    EXPECT_EQ(UninstalledCallCount(), 1u) << "an installed service reports nothing";

    TFakeGreeter other;
    // Uninstalling an object that is not the installed one changes nothing, so a service that was
    // already replaced cannot remove its successor when it goes away.
    registry.Greeter.Uninstall(&other);
    EXPECT_EQ(&registry.Greeter.Get(), &fake) << "only the installed object uninstalls itself";
    registry.Greeter.Uninstall(&fake);
    EXPECT_EQ(&registry.Greeter.Get(), &registry.Null);
    registry.Greeter.Install(&fake);
    // Installing null is the same as uninstalling: the slot falls back to its null object and
    // never hands out a null reference.
    registry.Greeter.Install(nullptr);
    EXPECT_FALSE(registry.Greeter.IsInstalled());
}

TEST(ServiceRegistryTest, ReportsCountEveryCallAndNameEachCallOnce)
{
    TNullGreeter null;
    null.Greet();
    null.Greet();
    ReportUninstalledCall("TOther::Call");
    // Two calls through the null object and one direct report make 3, while the list of names
    // holds each name once, in order of first report.
    EXPECT_EQ(UninstalledCallCount(), 3u);
    EXPECT_EQ(UninstalledCalls(), (std::vector<std::string>{"TGreeter::Greet", "TOther::Call"}));
    ClearUninstalledCalls();
    EXPECT_EQ(UninstalledCallCount(), 0u);
    EXPECT_TRUE(UninstalledCalls().empty());
}

TEST(ServiceRegistryTest, ResettingAllRegistriesPutsBackEveryNullObject)
{
    TOneSlotRegistry first;
    TOneSlotRegistry second;
    TFakeGreeter fake;
    first.Greeter.Install(&fake);
    second.Greeter.Install(&fake);
    ReportUninstalledCall("TGreeter::Greet");
    // One call empties the slots of both registries and also clears the tally of reports.
    ResetServiceRegistries();
    EXPECT_FALSE(first.Greeter.IsInstalled());
    EXPECT_FALSE(second.Greeter.IsInstalled());
    EXPECT_EQ(UninstalledCallCount(), 0u);
}

TEST(ServiceRegistryTest, ARegistryListsItsSlotsAndWhichHoldTheirNullObject)
{
    // The slots register with the base class through *this as they are constructed, so their
    // declaration order is the order in which SlotStates lists them.
    struct TTwoSlotRegistry final : public TServiceRegistry {
        TNullGreeter Null;
        TServiceSlot<TGreeter> First{*this, "First()", Null};
        TServiceSlot<TGreeter> Second{*this, "Second()", Null};
        void Reset() override
        {
            First.Reset();
            Second.Reset();
        }
    };
    // Reduces the states to name and flag pairs, so that a whole list, order included, can be
    // compared at once.
    auto listed = [](const std::vector<TServiceRegistry::TSlotState>& states) {
        std::vector<std::pair<std::string, bool>> pairs;
        for (const TServiceRegistry::TSlotState& state : states)
            pairs.emplace_back(state.Name, state.Installed);
        return pairs;
    };
    using TListed = std::vector<std::pair<std::string, bool>>;
    TTwoSlotRegistry registry;
    EXPECT_EQ(listed(registry.SlotStates()), (TListed{{"First()", false}, {"Second()", false}}));
    TFakeGreeter fake;
    registry.Second.Install(&fake);
    EXPECT_EQ(listed(registry.SlotStates()), (TListed{{"First()", false}, {"Second()", true}}));

    // The program-wide list holds every registry's slots, this one's among them, and forgets it with it.
    auto countNamed = [](const char* name) {
        size_t count = 0;
        for (const TServiceRegistry::TSlotState& state : AllServiceSlotStates())
            count += state.Name == name;
        return count;
    };
    EXPECT_EQ(countNamed("Second()"), 1u);
    {
        // The inner scope ends this registry's life before the last check, which then finds its
        // slot gone.
        TOneSlotRegistry other;
        EXPECT_EQ(countNamed("Greeter"), 1u);
    }
    EXPECT_EQ(countNamed("Greeter"), 0u);
}
