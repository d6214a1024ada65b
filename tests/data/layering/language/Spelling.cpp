#include "language/Spelling.h"
#include "platform/settings/Options.h"
#include "editing/Actions.h"
#include "files/Loader.h"
