#include "dialogs/format/FontDialog.h"
#include "shell/Commands.h"
#include "panels/Styles.h"
#include "language/Spelling.h"
