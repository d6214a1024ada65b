// The writing goal's reached state.

#include "shell/statusbar/WritingGoal.h"

#include "model/DocSettings.h"

#include <algorithm>
#include <vector>

namespace shell {

namespace {

/// A goal reached, and which goal it was: a new or changed goal starts again.
struct TReachedGoal {
    // The address only identifies the document and is never followed here. A closed document's
    // entry must be forgotten, or a new document at the same address could inherit it.
    const void* Document = nullptr;
    int32_t Value = 0, CountedFrom = 0, Kind = 0;
};

std::vector<TReachedGoal>& Reached()
{
    static std::vector<TReachedGoal> reached;
    return reached;
}

} // namespace

static bool SameGoal(const TReachedGoal& reached, const model::TWritingTarget& goal)
{
    return reached.Value == goal.Value && reached.CountedFrom == goal.CountedFrom &&
           reached.Kind == goal.Kind;
}

bool IsWritingGoalReached(const void* document, const model::TWritingTarget& goal)
{
    const std::vector<TReachedGoal>& reached = Reached();
    return std::any_of(reached.begin(), reached.end(),
                       [&](const TReachedGoal& r) { return r.Document == document && SameGoal(r, goal); });
}

// Keeps at most one entry per document, because a stale one is erased before a new one is added.
// With Value 500 and CountedFrom 200, a count of 650 returns 450, 700 sets justReached, and a
// later 600 still returns GoalReached with justReached false.
int64_t FollowWritingGoal(const void* document, const model::TWritingTarget& goal, int64_t count,
                          bool& justReached)
{
    justReached = false;
    std::vector<TReachedGoal>& reached = Reached();
    const auto it = std::find_if(reached.begin(), reached.end(),
                                 [document](const TReachedGoal& r) { return r.Document == document; });
    if (it != reached.end()) {
        if (SameGoal(*it, goal))
            return GoalReached;
        // The changed goal is measured afresh below, so this same call may reach it and set
        // justReached again.
        reached.erase(it);
    }
    // Negative when the count has fallen below the starting value, and returned that way.
    const int64_t progress = count - goal.CountedFrom;
    if (goal.Value <= 0 || progress < goal.Value)
        return progress;
    reached.push_back({document, goal.Value, goal.CountedFrom, goal.Kind});
    justReached = true;
    return GoalReached;
}

void ForgetWritingGoal(const void* document)
{
    std::erase_if(Reached(), [document](const TReachedGoal& r) { return r.Document == document; });
}

} // namespace shell
