// A formatting dialog may not reach the tool dialogs.
  #  include "dialogs/tools/Options.h"
