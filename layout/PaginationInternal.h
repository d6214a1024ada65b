#pragma once

// The steps of pagination shared by its sources.

#include "model/TDocPosition.h"

#include <cstdint>

namespace model {
class TDoc;
class TLine;
class TSection;
} // namespace model

namespace layout {

class TBox;
class TPage;

/// What one page build works towards.
struct TPageBuild {
    model::TDoc& Doc;
    TPage& Page;
    /// Where the main text's flow stops on this page (the end of the main
    /// text, or before the anchor of a postponed shape).
    model::TDocPosition TargetEnd;
};

/// The last main-text line on the pages built so far.
struct TLastMainLine {
    TBox* Area = nullptr;
    model::TLine* Line = nullptr;
    int32_t Paragraph = -1;
};
TLastMainLine FindLastMainLine(model::TDoc& doc);

/// Header and footer boxes of a new page.
void LayOutPageHeadersFooters(model::TDoc& doc, TPage& page);
/// 1 the page is full, 0 a section band ended at a continuous break and more
/// may follow, 2 a floating shape was newly placed (restart).
int LayOutBand(TPageBuild& build);

} // namespace layout
