// Shared by the host tests: every test program works in folders of its own.

#include "tests/support/PerProcessFolders.h"

[[maybe_unused]] static const bool PerProcessFolders = UsePerProcessFolders();
