#pragma once

// A document's writing goal as the status bar follows it: once reached it stays reached, whatever
// is deleted afterwards, until the goal itself changes or the document closes.

#include <cstdint>
#include <limits>

namespace model {
struct TWritingTarget;
}

namespace shell {

/// The progress a reached goal keeps.
constexpr int64_t GoalReached = std::numeric_limits<int32_t>::max();

/// The progress of `document`'s goal when its count of the goal's kind is `count`: the count less
/// the goal's starting value, or `GoalReached` once the target was reached. `justReached` tells
/// that it is reached by this very count (the moment the goal's sound plays).
int64_t FollowWritingGoal(const void* document, const model::TWritingTarget& goal, int64_t count,
                          bool& justReached);
/// The document's goal, as it is, was reached.
bool IsWritingGoalReached(const void* document, const model::TWritingTarget& goal);
/// Forgets what was followed of a document (it closes).
void ForgetWritingGoal(const void* document);

} // namespace shell
