// A command opens a dialog or a panel directly.
#include "dialogs/format/FontDialog.h"
#include "dialogs/tools/Options.h"
#include "panels/Styles.h"
#include "language/Spelling.h"
#include "app/Main.h"
