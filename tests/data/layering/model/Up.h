#pragma once

#include "layout/Fitting.h"
#include "host/base/Geometry.h"
#include <vector>
