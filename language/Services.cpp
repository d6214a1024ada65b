#include "language/Services.h"

namespace language {

void InstallDefaultServices()
{
    // Nothing to install yet: the engines add themselves here as they come.
}

} // namespace language
