// The formatting and tool dialogs are one library: they may include each other and the document window.
  #  include "dialogs/tools/Options.h"
#include "docwindow/View.h"
