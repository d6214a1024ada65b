#include "dialogs/format/FormatDialogs.h"

#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/PageNumberFormat.h"
#include "dialogs/format/ParFormatForm.h"
#include "dialogs/format/StylesForm.h"
#include "dialogs/format/FormatDialogHost.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "editing/sections/Sections.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"

#include <algorithm>

namespace dialogs {

/// The selected text of the selection's first paragraph, for the font preview.
static std::u16string SelectedSample(model::TDoc& doc)
{
    if (!doc.Select().HasSelection() || doc.Select().Ranges().GetCount() == 0)
        return {};
    const model::TDocRange& range = doc.Select().Ranges().GetRange(0);
    if (range.Start.Paragraph < 0 || range.Start.Paragraph >= doc.ParagraphCount())
        return {};
    const model::TPar& paragraph = *doc.Paragraph(range.Start.Paragraph);
    const int32_t length = paragraph.Length();
    const int32_t start = std::clamp(range.Start.Offset, 0, length);
    const int32_t end =
        range.End.Paragraph == range.Start.Paragraph ? std::clamp(range.End.Offset, start, length) : length;
    const model::TParText text(paragraph);
    std::u16string sample;
    // Only what reads as text: the paragraph end and object codes stay out of the preview.
    for (int32_t i = start; i < end; ++i)
        if (text[i] >= 0x20)
            sample += text[i];
    return sample;
}

bool ShowFontDialog(model::TDoc& doc, TFormatDialogHost& host)
{
    model::TCharFormat format = doc.Select().CurrentCharFormat;
    const model::TCharFormat before = format;
    FontDialogSelectionText() = SelectedSample(doc);
    if (!ShowFontFormatDialog(format, 0, 9000, host))
        return false;
    model::UnsetEqualCharAttrs(format, before);
    format[model::CharAttr::Language] = model::Unset;
    if (model::IsCharFormatClear(format))
        return true;
    editing::TCharFormatChange change;
    change.Format = format;
    editing::actions::ApplyCharFormat(doc, {}, change);
    return true;
}

/// True when a paragraph of the selection (or the caret's) has a heading style: its outline level is
/// the style's and cannot change in the dialog.
static bool SelectionHasHeadingStyle(model::TDoc& doc)
{
    int32_t first = doc.Select().Caret.Paragraph, last = doc.Select().Caret.Paragraph;
    if (doc.Select().HasSelection() && doc.Select().Ranges().GetCount() > 0) {
        first = doc.Select().Ranges().GetRange(0).Start.Paragraph;
        last = doc.Select().Ranges().GetRange(doc.Select().Ranges().GetCount() - 1).End.Paragraph;
    }
    first = std::clamp(first, 0, doc.ParagraphCount() - 1);
    last = std::clamp(last, first, doc.ParagraphCount() - 1);
    for (int32_t p = first; p <= last; ++p) {
        const int32_t style = model::GetParAttr(doc.Paragraph(p)->Format(), model::ParAttr::Style);
        const model::TStyle* found = style == model::Unset ? nullptr : doc.Styles().Find(style);
        if (!found)
            continue;
        const int32_t level = model::GetParAttr(found->ParFormat, model::ParAttr::OutlineLevel);
        if (level >= 0 && level <= 8)
            return true;
    }
    return false;
}

bool ShowParagraphDialog(model::TDoc& doc, TFormatDialogHost& host)
{
    model::TParFormat format = doc.Select().CurrentParFormat;
    const model::TParFormat before = format;
    const uint32_t flags = SelectionHasHeadingStyle(doc) ? ParDialogFlag::OutlineFixed : 0;
    if (!ShowParagraphFormatDialog(format, flags, 10000, host))
        return false;
    model::UnsetEqualParAttrs(format, before);
    if (!model::IsParFormatClear(format))
        editing::actions::FormatParagraphs(doc, {}, format);
    return true;
}

bool ShowDocumentStylesDialog(model::TDoc& doc)
{
    return ShowDocumentStylesDialog(doc, LocalFormatDialogHost(), nullptr);
}

bool ShowPageNumberFormatDialog(model::TDoc& doc)
{
    editing::TPageNumberSettings settings;
    // In a header or footer, the section is that of the page it is edited on.
    const model::TSection* section =
        editing::IsEditingHeaderFooter(doc) ? editing::EditedHeaderFooterSection(doc) : nullptr;
    if (!section)
        section = doc.Sections().SectionOfParagraph(doc.Select().CurrentParagraphIndex());
    if (section) {
        settings.Format = section->PageNumberFormat;
        settings.Start = section->PageNumberStart;
    }
    if (!ShowPageNumberFormatDialog(settings))
        return false;
    // OK sets the format even unchanged: the sections of the selection all take it, as one step.
    editing::actions::SetPageNumberFormat(doc, settings);
    return true;
}

} // namespace dialogs
