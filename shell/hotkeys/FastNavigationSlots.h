#pragma once

// Fast navigation ("Navigation éclair"): ten digit slots, each holding a document and the hidden
// marks that keep a place of it (the caret, or every range of the selection), so that Ctrl and the
// digit go back there; and the return point of the first jump, which "go back" consumes.

#include "editing/EditingServices.h"
#include "model/TCompoundFragment.h"
#include "model/TDocPosition.h"

#include <array>
#include <cstdint>
#include <vector>

namespace model {
class TDoc;
}

namespace shell {

class TFastNavigationSlots final : public editing::TFastNavigation {
public:
    static constexpr int SlotCount = 10;

    void ForgetReturnPoint() override;
    void SetSlot(int slot, model::TDoc& doc, const std::vector<uint32_t>& marks) override;
    bool ReturnToJumpStart() override;

    /// Empties every slot whose document is no longer open or whose marks are gone (deleted, or no
    /// longer fast-navigation marks), and every slot while fast navigation is switched off.
    void Validate();
    /// The slot's document after validation; nullptr when the slot is empty or out of range.
    model::TDoc* Document(int slot);
    /// The paragraph of the slot's first mark; -1 when the slot is empty.
    int32_t Paragraph(int slot);
    void Free(int slot);
    /// Brings the slot's document forward with the place selected, remembering the place left when
    /// no jump is under way; false when the slot is empty.
    bool GoTo(int slot);
    /// The document the first jump left; nullptr when none.
    model::TDoc* ReturnDocument() const { return m_return.Doc; }

private:
    struct TSlot {
        model::TDoc* Doc = nullptr;
        std::vector<uint32_t> Marks;
    };
    struct TReturnPoint {
        model::TDoc* Doc = nullptr;
        model::TDocPosition Caret;
        model::TFragmentPtr Selection;
    };
    bool MarksValid(const TSlot& slot) const;

    std::array<TSlot, SlotCount> m_slots;
    TReturnPoint m_return;
};

/// The program's slots; the editing layer reaches them through its services, where the start-up
/// installs them (app/Startup.cpp).
TFastNavigationSlots& FastNavigationSlots();

} // namespace shell
