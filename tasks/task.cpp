#include "tasks/task.h"

namespace paint {

namespace {
// Only the GUI thread creates and destroys tasks; the count is atomic all the same, so that a
// stray task elsewhere cannot tear it.
std::atomic<int> g_live_tasks{0};
}

int get_live_task_count()
{
    return g_live_tasks.load(std::memory_order_relaxed);
}

c_task::c_task() : started(0), caller_owned(0), state(0), done(0), batch(0)
{
    g_live_tasks.fetch_add(1, std::memory_order_relaxed);
}

c_task::~c_task()
{
    g_live_tasks.fetch_sub(1, std::memory_order_relaxed);
    // The mark must survive the end of the object's lifetime (a worker that is handed a
    // destroyed task checks for it), so the store must not be optimised away as dead.
    *static_cast<volatile int32_t*>(&state) = DESTROYED;
}

void c_task::run() {}

} // namespace paint
