#include "panels/styles/StylePanel.h"

#include "model/BorderSets.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TStyle.h"

#include <algorithm>

namespace panels {

TStyleSample StyleSample(const model::TStyleList& styles, int32_t style, std::u16string_view keyText)
{
    TStyleSample sample;
    model::ClearCharFormat(sample.Char);
    model::ClearParFormat(sample.Par);
    const model::TStyle* found = styles.Find(style);
    if (!found)
        return sample;
    sample.Text = found->DisplayName;
    if (!keyText.empty())
        sample.Text += u" (" + std::u16string(keyText) + u")";
    model::TParFormat resolved;
    found->ResolveFormat(&sample.Char, &resolved, 0);
    int32_t& size = sample.Char[model::CharAttr::Size];
    size = std::clamp(size, 8, 28);
    // Only what shows in one line of the item: indents, tabs, the list label and the borders.
    for (int attribute : {model::ParAttr::FirstIndent, model::ParAttr::LeftIndent, model::ParAttr::TabTable,
                          model::ParAttr::List, model::ParAttr::ListLevel, model::ParAttr::BorderSet})
        model::CopyParAttr(sample.Par, attribute, resolved);
    const int32_t borders = model::GetParAttr(resolved, model::ParAttr::BorderSet);
    if (borders != model::Unset && borders > 0) {
        // The item is one line high: the borders stand against the text.
        model::TBorderSet set = model::BorderSetAt(borders);
        for (model::TBorder* border : {&set.Left, &set.Top, &set.Right, &set.Bottom})
            border->Spacing = 0;
        model::SetParAttr(sample.Par, model::ParAttr::BorderSet, model::InternBorderSet(set));
    }
    return sample;
}

bool StylePageCommandEnabled(TStylePageCommand command, const TStylePageFacts& facts)
{
    using C = TStylePageCommand;
    if (!facts.HasDocument)
        return false;
    if (facts.ShapesSelected && (command == C::New || command == C::Redefine || command == C::Apply))
        return false;
    if (facts.OnRowEndsOnly && command != C::New && command != C::Import)
        return false;
    const bool needsStyle = command == C::Edit || command == C::Redefine || command == C::Delete ||
                            command == C::Apply || command == C::SelectParagraphs;
    if (needsStyle && facts.Selected < 0)
        return false;
    if (command == C::SelectParagraphs && facts.SelectedParagraphs == 0)
        return false;
    if (command == C::Delete && facts.SelectedIsNormal)
        return false;
    return true;
}

std::vector<model::TDocRange> StyleParagraphRanges(model::TDoc& doc, int32_t style)
{
    std::vector<model::TDocRange> ranges;
    model::TDocRange whole;
    doc.DocumentRange(whole);
    const int32_t last = std::min(whole.End.Paragraph, doc.ParagraphCount() - 1);
    for (int32_t p = std::max(whole.Start.Paragraph, 0); p <= last; ++p) {
        if (doc.Paragraph(p)->Format().Style != style || doc.IsRowEndMarker(p))
            continue;
        model::TDocRange range;
        doc.ParagraphRange(p, range);
        ranges.push_back(range);
    }
    return ranges;
}

} // namespace panels
