#pragma once

// The pattern every library's registry of installed interfaces follows. A
// library names what it needs of the layers above it as interfaces; the program
// installs the real ones at start-up and tests install fakes. Until then each
// slot holds a null object that does the documented nothing and reports the
// call here, so that call sites never test for a missing service and a test can
// see that nothing was skipped.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

/// Records a call made on a null object ("model::TViewServices::RepaintView").
/// Counted in every build; debug builds also say so once per call on standard error.
void ReportUninstalledCall(const char* call);
/// Calls reported since the last clearing.
uint64_t UninstalledCallCount();
/// The distinct calls reported since the last clearing, in the order first seen.
std::vector<std::string> UninstalledCalls();
/// True when a call of that name was reported since the last clearing.
bool WasUninstalledCallReported(const std::string& call);
void ClearUninstalledCalls();

class TServiceSlotBase;

/// A library's registry: every registry made registers itself, so that tests can
/// put all of them back to their null objects between cases, and every slot made
/// registers itself with its registry, so that a test can list what the program
/// left to the null objects.
class TServiceRegistry {
public:
    TServiceRegistry(const TServiceRegistry&) = delete;
    TServiceRegistry& operator=(const TServiceRegistry&) = delete;
    /// Every slot back to its null object.
    virtual void Reset() = 0;

    /// One slot of a registry: the call that reaches it ("editing::Services().Messages()") and
    /// whether something other than its null object is installed.
    struct TSlotState {
        std::string Name;
        bool Installed = false;
    };
    /// The registry's slots, in the order they were made.
    std::vector<TSlotState> SlotStates() const;

protected:
    TServiceRegistry();
    ~TServiceRegistry();

private:
    friend class TServiceSlotBase;
    std::vector<const TServiceSlotBase*> m_slots;
};

/// Resets every registry of the program and clears the reported calls.
void ResetServiceRegistries();
/// The slots of every registry made so far (a library's registry is made the first time its
/// accessor runs), registry by registry.
std::vector<TServiceRegistry::TSlotState> AllServiceSlotStates();

/// What every slot tells its registry: its name and whether it holds its null object.
class TServiceSlotBase {
public:
    TServiceSlotBase(const TServiceSlotBase&) = delete;
    TServiceSlotBase& operator=(const TServiceSlotBase&) = delete;
    const char* Name() const { return m_name; }
    virtual bool IsInstalled() const = 0;

protected:
    TServiceSlotBase(TServiceRegistry& owner, const char* name);
    ~TServiceSlotBase();

private:
    const char* m_name;
};

/// One interface of a registry: the installed object (not owned) or the null one.
/// `name` is the call that reaches the slot, a string that lives as long as the program.
template <typename T> class TServiceSlot final : public TServiceSlotBase {
public:
    TServiceSlot(TServiceRegistry& owner, const char* name, T& null)
        : TServiceSlotBase(owner, name), m_null(&null), m_current(&null)
    {
    }
    T& Get() const { return *m_current; }
    bool IsInstalled() const override { return m_current != m_null; }
    /// Installs `service`; nullptr puts the null object back.
    void Install(T* service) { m_current = service ? service : m_null; }
    /// Puts the null object back when `service` is the one installed.
    void Uninstall(const T* service)
    {
        if (m_current == service)
            m_current = m_null;
    }
    void Reset() { m_current = m_null; }

private:
    T* m_null;
    T* m_current;
};

} // namespace host
