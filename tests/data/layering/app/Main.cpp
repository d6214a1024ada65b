// The program sits on top: it may include every library.
#include "shell/Commands.h"
#include "panels/Styles.h"
#include "dialogs/format/FontDialog.h"
#include "language/Spelling.h"
#include "host/base/Geometry.h"
