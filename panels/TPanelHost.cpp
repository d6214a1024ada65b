#include "panels/TPanelHost.h"

namespace panels {

TPanelHost::~TPanelHost() = default;

} // namespace panels
