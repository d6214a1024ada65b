#include "packages/docx/Reader.h"
#include "docwindow/View.h"
