// The panels' registry and the null object of every interface it holds.

#include "panels/Services.h"

namespace panels {

TFindWindowShell::~TFindWindowShell() = default;

namespace {

/// The find commands open the window, and its format bars run nothing.
class TNullFindWindowShell final : public TFindWindowShell {
public:
    bool FindPageInstead() override { return false; }
    board::TBoardHost* CommandHost() override { return nullptr; }
};

TNullFindWindowShell& NullFindWindowShell()
{
    static TNullFindWindowShell shell;
    return shell;
}

} // namespace

TPanelsRegistry::TPanelsRegistry()
    : m_findWindow(*this, "panels::Services().FindWindow()", NullFindWindowShell())
{
}
TPanelsRegistry::~TPanelsRegistry() = default;

void TPanelsRegistry::Reset()
{
    m_findWindow.Reset();
}

TPanelsRegistry& Services()
{
    static auto* registry = new TPanelsRegistry();
    return *registry;
}

} // namespace panels
