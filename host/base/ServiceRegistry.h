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

/// A library's registry: every registry made registers itself, so that tests can
/// put all of them back to their null objects between cases.
class TServiceRegistry {
public:
    TServiceRegistry(const TServiceRegistry&) = delete;
    TServiceRegistry& operator=(const TServiceRegistry&) = delete;
    /// Every slot back to its null object.
    virtual void Reset() = 0;

protected:
    TServiceRegistry();
    ~TServiceRegistry();
};

/// Resets every registry of the program and clears the reported calls.
void ResetServiceRegistries();

/// One interface of a registry: the installed object (not owned) or the null one.
template <typename T> class TServiceSlot {
public:
    explicit TServiceSlot(T& null) : m_null(&null), m_current(&null) {}
    T& Get() const { return *m_current; }
    bool IsInstalled() const { return m_current != m_null; }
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
