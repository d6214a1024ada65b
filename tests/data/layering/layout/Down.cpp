#include "layout/Down.h"

#include "model/TDoc.h"
#include "host/base/Numeric.h"
