#pragma once

// What layout tests share: the environment and drawing layer at 96 dots per inch and 100 %.

#include "layout/graphics/Canvas.h"
#include "layout/graphics/Environment.h"

namespace layout {

inline void InitGraphicsForTests(int32_t percent = 100)
{
    TEnvironmentSetup setup;
    setup.LoadSystemData = [percent] { return percent; };
    InitEnvironment(setup);
    InitGraphics();
    SetLineWidth(1);
}

} // namespace layout
