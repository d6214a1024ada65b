#include "wordbinary/Reader.h"
#include "dialogs/format/FontDialog.h"
