// The writing goal's reached state.

#include "shell/WritingGoal.h"

#include "model/DocSettings.h"

#include <algorithm>
#include <vector>

namespace shell {

namespace {

/// A goal reached, and which goal it was: a new or changed goal starts again.
struct TReachedGoal {
    // Compared as an address and not dereferenced here.
    const void* Document = nullptr;
    int32_t Value = 0, CountedFrom = 0, Kind = 0;
};

std::vector<TReachedGoal>& Reached()
{
    static std::vector<TReachedGoal> reached;
    return reached;
}

} // namespace

// With Value 500 counted from 200, a count of 650 returns 450; at 700 it returns GoalReached and
// sets justReached. Later calls return GoalReached without the flag, even when the count falls
// again.
int64_t FollowWritingGoal(const void* document, const model::TWritingTarget& goal, int64_t count,
                          bool& justReached)
{
    justReached = false;
    std::vector<TReachedGoal>& reached = Reached();
    const auto it = std::find_if(reached.begin(), reached.end(),
                                 [document](const TReachedGoal& r) { return r.Document == document; });
    if (it != reached.end()) {
        if (it->Value == goal.Value && it->CountedFrom == goal.CountedFrom && it->Kind == goal.Kind)
            return GoalReached;
        // The goal has changed, so the old entry goes and the new goal is measured below.
        reached.erase(it);
    }
    const int64_t progress = count - goal.CountedFrom;
    if (goal.Value <= 0 || progress < goal.Value)
        return progress;
    reached.push_back({document, goal.Value, goal.CountedFrom, goal.Kind});
    justReached = true;
    return GoalReached;
}

// Has to run before the address can belong to another document, which would otherwise inherit the
// reached state if its goal is equal.
void ForgetWritingGoal(const void* document)
{
    std::erase_if(Reached(), [document](const TReachedGoal& r) { return r.Document == document; });
}

} // namespace shell
