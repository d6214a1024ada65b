/*
 * Keeps two program-wide records: the calls that reached null objects, and the registries that
 * exist. Registries enter and leave their list as they are constructed and destroyed, and each
 * slot adds itself to its owner, so the listing and reset functions only walk these lists. The
 * call log is guarded by its own mutex, and readers get copies made under it.
 */
#include "host/base/ServiceRegistry.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace host {

namespace {
struct TUninstalledLog {
    std::mutex Lock;
    uint64_t Count = 0;
    std::vector<std::string> Calls;
};
} // namespace

static TUninstalledLog& Log()
{
    // Kept to the end: services may still be called while the program exits.
    static auto* log = new TUninstalledLog;
    return *log;
}

void ReportUninstalledCall(const char* call)
{
    TUninstalledLog& log = Log();
    const std::lock_guard<std::mutex> guard(log.Lock);
    ++log.Count;
    // A repeated call still raises Count, but its name is stored and printed only the first time.
    if (std::find(log.Calls.begin(), log.Calls.end(), call) != log.Calls.end())
        return;
    log.Calls.emplace_back(call);
#ifndef NDEBUG
    std::fprintf(stderr, "corvalen: %s called, but nothing is installed\n", call);
#endif
}

uint64_t UninstalledCallCount()
{
    TUninstalledLog& log = Log();
    const std::lock_guard<std::mutex> guard(log.Lock);
    return log.Count;
}

std::vector<std::string> UninstalledCalls()
{
    TUninstalledLog& log = Log();
    const std::lock_guard<std::mutex> guard(log.Lock);
    return log.Calls;
}

bool WasUninstalledCallReported(const std::string& call)
{
    TUninstalledLog& log = Log();
    const std::lock_guard<std::mutex> guard(log.Lock);
    return std::find(log.Calls.begin(), log.Calls.end(), call) != log.Calls.end();
}

void ClearUninstalledCalls()
{
    TUninstalledLog& log = Log();
    const std::lock_guard<std::mutex> guard(log.Lock);
    log.Count = 0;
    log.Calls.clear();
}

// The list is allocated once and never freed, so a registry destroyed during program exit can
// still take itself out of it.
static std::vector<TServiceRegistry*>& Registries()
{
    static auto* registries = new std::vector<TServiceRegistry*>;
    return *registries;
}

TServiceRegistry::TServiceRegistry()
{
    Registries().push_back(this);
}

TServiceRegistry::~TServiceRegistry()
{
    std::erase(Registries(), this);
}

std::vector<TServiceRegistry::TSlotState> TServiceRegistry::SlotStates() const
{
    std::vector<TSlotState> states;
    for (const TServiceSlotBase* slot : m_slots)
        states.push_back({slot->Name(), slot->IsInstalled()});
    return states;
}

std::vector<TServiceRegistry::TSlotState> AllServiceSlotStates()
{
    std::vector<TServiceRegistry::TSlotState> states;
    // SlotStates returns a fresh vector, so the names can be moved out of it without touching the
    // registry.
    for (const TServiceRegistry* registry : Registries())
        for (TServiceRegistry::TSlotState& state : registry->SlotStates())
            states.push_back(std::move(state));
    return states;
}

TServiceSlotBase::TServiceSlotBase(TServiceRegistry& owner, const char* name) : m_name(name)
{
    // Only the pointer is stored here: the derived slot is not constructed yet, so IsInstalled
    // must not be called at this point. The push order is the order SlotStates reports.
    owner.m_slots.push_back(this);
}

// A slot is a member of its registry and goes with it.
TServiceSlotBase::~TServiceSlotBase() = default;

void ResetServiceRegistries()
{
    for (TServiceRegistry* registry : Registries())
        registry->Reset();
    // Cleared last, so calls reported while the registries reset are dropped too.
    ClearUninstalledCalls();
}

} // namespace host
