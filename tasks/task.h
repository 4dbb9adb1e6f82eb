// The unit of work of the worker pool.
//
// A task is an object derived from c_task whose run does one small, independent piece of a
// larger job (a chunk of a blended row, a band of a dab, a screen cell).  The caller queues
// its tasks on the pool (c_task_mgr::push_task), runs the batch (c_task_mgr::run_all) and
// only then lets the tasks go: tasks on the caller's stack set caller_owned, tasks made with
// new leave it 0 and the pool deletes them after the batch.  Tasks are created and destroyed
// on the GUI thread only.
#pragma once

#include "platform/win_types.h"

#include <atomic>
#include <cstdint>

namespace paint {

class c_task {
public:
    // Value of `state` once the destructor has run; a worker that meets it refuses the task.
    static constexpr int32_t DESTROYED = 15263;

    c_task();
    virtual ~c_task();
    c_task(const c_task&) = delete;
    c_task& operator=(const c_task&) = delete;

    // The task's work; empty here.
    virtual void run();

    // Set by a worker thread just before it calls run (the GUI thread does not set it).
    BYTE started;
    // 1: the creator owns the task and the pool leaves it alone; 0: the pool deletes it.
    BYTE caller_owned;
    // 0 while the task is alive, DESTROYED after its destructor.
    int32_t state;
    // Set to 1 by the pool, under its list lock, once run has returned.  Written with
    // release and read with acquire, so a task's results are visible once done is seen.
    std::atomic<BYTE> done;
    // The pool's batch number when the task was queued; a worker resets it to 0 when it
    // differs from the batch the pool is running.
    int32_t batch;
};

// Number of tasks constructed and not yet destroyed.
int get_live_task_count();

} // namespace paint
