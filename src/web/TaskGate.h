#pragma once

#include <atomic>

namespace qb::web {

// Shared by a TBackground and its running tasks: once closed, the tasks' results are dropped,
// their fetches end at once and later fetches in them return empty.
struct TTaskGate {
    std::atomic<bool> Closed { false };
};

// The gate of the task running on this thread; null outside tasks.
const TTaskGate* CurrentGate();
void SetCurrentGate(const TTaskGate* gate);
// Ends every fetch started by tasks of `gate` (fetch thread; any thread may call).
void AbortFetches(const TTaskGate* gate);

} // namespace qb::web
