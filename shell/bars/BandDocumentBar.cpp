// The document tab bar's place inside the command-bar band.

#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"

#include <algorithm>

namespace shell {

void TCommandBarBand::ShowDocumentBar(bool shown)
{
    if (shown == DocumentBarShown())
        return;
    if (shown)
        m_visible |= 1u << DocumentBarIndex;
    else
        m_visible &= ~(1u << DocumentBarIndex);
    TCommandBar& bar = *Bar(DocumentBarIndex);
    if (!shown)
        bar.SetVisible(false);
    Arrange();
}

// Limited to the band's own extent in the direction the bars run: its height when it stands at a
// side, else its width.
int32_t TCommandBarBand::DocumentBarLength() const
{
    return std::max(0, std::min(m_lengths[DocumentBarIndex], m_side ? Height() : Width()));
}

// The tallest other visible bar decides. With none, the row count does: 2 rows, buttons 22 wide
// and a margin of 3 give 2 * (22 + 3) + 3 = 53.
int32_t TCommandBarBand::DocumentBarHeight() const
{
    int32_t height = 0;
    for (int32_t i = 0; i < BarCount; ++i)
        if (i != DocumentBarIndex && (m_visible & (1u << i)))
            height = std::max(height, Bar(i)->Height());
    if (height == 0)
        height = m_documentBarRows * (m_metrics.ButtonWidth + m_metrics.Margin) + m_metrics.Margin;
    return height;
}

} // namespace shell
