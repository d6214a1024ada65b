#pragma once

// Documents with several sections for the sections page's tests, and a board host that records
// what the page asks of it.

#include "../editing/EditingTestSupport.h"
#include "model/ContentStream.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "panels/board/TBoardPage.h"
#include "tests/support/RecordingBoardHost.h"

#include <functional>
#include <string>
#include <vector>

namespace panels::board {

using TRecordingBoardHost = testsupport::TRecordingBoardHost;

/// Makes paragraph `paragraph` hold `text` and end with a section break of `kind`; sections are
/// ended in their paragraphs' order.
inline model::TSection& EndSectionAt(model::TDoc& doc, int32_t paragraph, std::u16string_view text,
                                     model::TBreakKind kind)
{
    model::TSection* section = doc.Sections().NewSection();
    doc.Sections().AttachSection(doc.Sections().DetachSection(section));
    model::TPar& par = *doc.Paragraph(paragraph);
    (void)par.DeleteContent(0, par.Content().Size());
    model::TParBuilder(par).Text(text).Code(model::CodeType::SectionEnd,
                                            int32_t(uint32_t(section->Handle())));
    section->Format.BreakKind = kind;
    doc.Sections().UpdateSectionRanges();
    return *section;
}

} // namespace panels::board
