#include "language/Services.h"

#include "language/spell/Spelling.h"

namespace language {

void InstallDefaultServices()
{
    InstallSpellingServices();
}

} // namespace language
