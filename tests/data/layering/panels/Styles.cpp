#include "panels/Styles.h"
#include "dialogs/format/FontDialog.h"
#include "docwindow/View.h"
#include "shell/Commands.h"
