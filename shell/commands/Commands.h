#pragma once

// The commands the shell runs itself (printing a handed-over file, closing a
// document, pasting into the clip collector) go through one entry point, so
// that the command manager takes them over when it exists.

#include "platform/CommandIds.h"

#include <cstdint>

namespace model {
class TDoc;
}

namespace shell {

using platform::TCommandId;

/// Runs a command through the command manager on a document (nullptr: the target of commands).
/// True when it was enabled and reached its handler group.
bool ExecuteCommand(TCommandId command, model::TDoc* target = nullptr);
/// Runs a command with a 32-bit argument (ids above 199999 carry one; ZoomTo takes the percentage).
bool ExecuteCommandParam(TCommandId command, int32_t argument, model::TDoc* target = nullptr);

} // namespace shell
