// The files sit above the language tools.
#include "language/Spelling.h"
#include "platform/settings/Options.h"
