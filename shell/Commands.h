#pragma once

// The commands the shell runs itself (printing a handed-over file, closing a
// document, pasting into the clip collector) go through one entry point, so
// that the command manager takes them over when it exists.

#include <cstdint>

namespace model {
class TDoc;
}

namespace shell {

/// Command ids the shell runs.
namespace Command {
constexpr int32_t NewDocument = 100, CloseDocument = 140, Save = 180, Print = 280, FullScreen = 7000,
                  ParagraphMark = 3000, Copy = 3340, Paste = 3360, PastePlain = 3380, Cut = 3420,
                  Clear = 3200, CentreAlign = 9081, ZoomTo = 206100, GoTo = 203600, InsertOverwrite = 3720,
                  TextLanguage = 12440, Statistics = 600, CombinedStatistics = 1426, ZoomOptions = 6200,
                  DraftPartialView = 8100, PageLayoutView = 8101, DraftView = 8102;
}

/// Runs a command through the command manager on a document (nullptr: the target of commands).
/// True when it was enabled and reached its handler group.
bool ExecuteCommand(int32_t command, model::TDoc* target = nullptr);
/// Runs a command with a 32-bit argument (ids above 199999 carry one; 206100 takes the percentage).
bool ExecuteCommandParam(int32_t command, int32_t argument, model::TDoc* target = nullptr);

} // namespace shell
