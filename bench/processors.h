// The worker pool's processor count for a benchmark: one, or every processor of the machine.
#pragma once

#include "tasks/task_mgr.h"

#include <sched.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace qvbench {

// Every processor this process may run on, as the pool counts them (a run pinned with taskset
// gets as many workers as processors it is pinned to); at least 2, so that the pool exists.
inline int all_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
    if (n < 1)
        n = static_cast<int>(std::thread::hardware_concurrency());
    return n > 1 ? n : 2;
}

// Makes the pool read `n` processors (through QV_PROCESSORS) and creates it.
inline void use_processors(int n)
{
    paint::reset_task_mgr_for_test();
    setenv("QV_PROCESSORS", std::to_string(n).c_str(), 1);
    paint::get_task_mgr("blend");
}

// range(i) != 0 selects every processor, else one; sets the pool and returns the count.
inline int processors_for(long selector)
{
    const int n = selector ? all_processors() : 1;
    use_processors(n);
    return n;
}

} // namespace qvbench
