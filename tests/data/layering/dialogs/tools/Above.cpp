#include "dialogs/format/FontDialog.h"
#include "shell/Commands.h"
