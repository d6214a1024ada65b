#pragma once

// Documents with several sections for the sections page's tests, and a board host that records
// what the page asks of it.

#include "../editing/EditingTestSupport.h"
#include "model/ContentStream.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "panels/board/TBoardPage.h"

#include <functional>
#include <string>
#include <vector>

namespace panels::board {

class TRecordingBoardHost final : public TBoardHost {
public:
    model::TDoc* Doc = nullptr;
    std::vector<platform::TCommandId> Ran;
    std::vector<std::string> Menus;
    int Focused = 0;
    int Updates = 0;
    /// Runs inside every command, as a dialog would.
    std::function<void()> OnRun;
    bool RunCommand(platform::TCommandId id) override
    {
        if (OnRun)
            OnRun();
        Ran.push_back(id);
        return true;
    }
    model::TDoc* ActiveDocument() override { return Doc; }
    void ShowContextMenu(std::string_view name, host::TPoint) override { Menus.emplace_back(name); }
    void Dock(TDockPlace) override {}
    std::u16string CommandHint(platform::TCommandId) override { return u"indice"; }
    bool CommandEnabled(platform::TCommandId) override { return true; }
    bool PaintCommand(graphics::TCanvas&, const host::TRect&, platform::TCommandId, bool) override
    {
        return false;
    }
    int32_t ButtonSize() override { return 24; }
    void FocusDocument() override { ++Focused; }
    void RequestInterfaceUpdate() override { ++Updates; }
};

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
