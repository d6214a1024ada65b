#pragma once

// What the command manager's sources share.

#include "shell/commands/TCommandManager.h"

#include <cstdint>

namespace shell {

/// Raises the disabled-reason level for one enabled test and lowers it again on every path, an
/// exception included; writes at a level past the stack go nowhere.
class TReasonLevel {
public:
    explicit TReasonLevel(TCommandManager& manager) : m_manager(manager)
    {
        ++m_manager.m_level;
        Set(0);
    }
    ~TReasonLevel() { --m_manager.m_level; }
    TReasonLevel(const TReasonLevel&) = delete;
    TReasonLevel& operator=(const TReasonLevel&) = delete;
    void Set(uint8_t reason)
    {
        if (m_manager.m_level >= 0 && m_manager.m_level < ReasonLevels)
            m_manager.m_reasons[size_t(m_manager.m_level)] = reason;
    }

private:
    TCommandManager& m_manager;
};

/// The enabled test of one id (the reason written through `level`).
bool TestEnabled(TCommandManager& manager, const TCommandContext& context, int32_t id, TReasonLevel& level);
/// The checked state of one id.
uint8_t TestChecked(TCommandManager& manager, const TCommandContext& context, int32_t id);

/// The handler groups, by block; each ignores ids it does not know.
void ExecuteFileGroup(TCommandManager& manager, int32_t id);
void ExecuteEditingGroup(TCommandManager& manager, int32_t id);
void ExecuteViewGroup(TCommandManager& manager, int32_t id);
void ExecuteParagraphGroup(TCommandManager& manager, int32_t id);
void ExecuteCharacterGroup(TCommandManager& manager, int32_t id);
void ExecuteObjectGroup(TCommandManager& manager, int32_t id);
void ExecuteWindowGroup(TCommandManager& manager, int32_t id);
void ExecuteHelpGroup(TCommandManager& manager, int32_t id);
/// The zoom of a document, set or stepped (the interface is updated at once).
void SetZoom(model::TDoc& doc, const TZoomArg& zoom);
void StepZoom(model::TDoc& doc, const TZoomStepArg& step);
/// One character attribute on the target's selection, or in the armed painter's record.
void ApplyCharacterAttribute(TCommandManager& manager, int32_t id, int attribute, int32_t value);

/// The commands with an argument.
void ExecuteParamCommand(TCommandManager& manager, int32_t id, const TCommandArg& argument);

} // namespace shell
