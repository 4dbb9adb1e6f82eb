// The worker pool: runs a batch of tasks on one worker thread per processor beyond the first
// and on the calling (GUI) thread together, and returns when every task of the batch is done.
//
// Use, on the GUI thread only:
//     c_task_mgr* mgr = get_task_mgr("blend");
//     if (!mgr) { ...do the work inline...; return; }
//     ...create tasks, mgr->push_task(task) for each...
//     mgr->run_all();
// get_task_mgr gives null on a single processor and always for the group "update"; every
// other name gets the one pool of the process.  Tasks must not queue tasks or run batches.
//
// Failures of the pool are the C string "error" thrown to the caller of run_all.
#pragma once

#include "foundation/ptrvector.h"
#include "platform/threads.h"
#include "tasks/task.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>

namespace paint {

class c_task_mgr;

// An event of the pool, created unsignalled: manual-reset unless asked otherwise.  Each worker
// waits on its own auto-reset event, so that a batch wakes only the workers it needs and a
// wake-up given while the worker is still on its way back to its wait is not lost.
class c_mt_event {
public:
    explicit c_mt_event(bool manual_reset = true);
    virtual ~c_mt_event();
    c_mt_event(const c_mt_event&) = delete;
    c_mt_event& operator=(const c_mt_event&) = delete;

    HANDLE handle;
};

// Progress markers a worker writes as it goes round its loop.
enum worker_stage {
    STAGE_WAIT = 87,      // about to wait for the wake event
    STAGE_WOKEN = 92,     // woken, asking for a task
    STAGE_CHECK = 95,     // holds a task and checks it
    STAGE_DEAD_TASK = 96, // found the task destroyed
    STAGE_CHECKED = 98,   // has checked the task
    STAGE_RUN = 102,      // about to run the task
    STAGE_RAN = 103,      // has run the task and hands it back
};

// One worker of the pool.  The thread is created by start, at the pool's first batch.
class c_thread {
public:
    explicit c_thread(c_task_mgr* owner);
    virtual ~c_thread();
    c_thread(const c_thread&) = delete;
    c_thread& operator=(const c_thread&) = delete;

    // Creates the thread unless it exists already.
    void start();

    c_task_mgr* owner;
    HANDLE thread;
    DWORD thread_id;
    // Set when the pool is torn down: the worker ends before its next wait.
    std::atomic<BYTE> stop;
    std::atomic<int> stage;
    // This worker's wake-up (auto-reset).
    c_mt_event wake;
};

// The worker thread's loop; the parameter is its c_thread.
DWORD WINAPI worker_main(LPVOID param);

class c_task_mgr {
public:
    // A pool of `workers` worker threads (none exists before the first batch).
    explicit c_task_mgr(int workers);
    // Stops and joins the workers, then frees the pool.  Tasks still listed are not deleted.
    virtual ~c_task_mgr();
    c_task_mgr(const c_task_mgr&) = delete;
    c_task_mgr& operator=(const c_task_mgr&) = delete;

    // Adds a task to the batch being filled (GUI thread, no batch executing).
    void push_task(c_task* task);
    // Runs the filled batch and returns when every task is done.  An exception thrown by a
    // task's run is passed on here once the rest of the batch has run and the pool is clean.
    void run_all();
    // Runs body(i) for every i in [0, count) as one batch and returns when all have run: one
    // task for each thread of the pool (no more than count), each taking the next index from
    // a shared counter until none is left, so that items of uneven cost even out.  Calls
    // for different indexes run at the same time.  The first exception thrown by body stops
    // the handing out of further indexes and is passed on once the batch is over.
    void run_indexed(int count, const std::function<void(int)>& body);

    // Inside the batch: wakes one worker for each task beyond the first (no more than there
    // are workers), runs tasks on the calling thread until none is left to take, then waits
    // for the tasks the workers took.
    void execute();
    // Under the list lock: takes the task pushed last that is still to do (only while a batch
    // executes) and marks `finished` done.
    c_task* next_task(c_task* finished);
    void cleanup();
    // Spins until every task of the batch is done, giving up the processor between checks
    // after a short while (a worker that holds the last task may be waiting for one).
    void wait_all();
    // Keeps the first exception thrown by a task of the running batch.
    void note_failure(std::exception_ptr failure);
    // Writes the task list and the done list to the debug output.
    void dump_tasks();

    // 1 only while a batch executes.
    std::atomic<BYTE> running;
    int worker_count;
    ptrvector<c_thread> threads;
    ptrvector<c_task> task_list; // every task of the batch, in push order
    ptrvector<c_task> todo_list; // tasks not yet taken, in push order
    ptrvector<c_task> done_list; // finished tasks, in the order they finished
    CRITICAL_SECTION list_lock;
    CRITICAL_SECTION alloc_lock;
    int batch_number;
    std::exception_ptr task_failure;
};

// The pool for a task group, or null: do the work inline.
c_task_mgr* get_task_mgr(const char* name);
// body(i) for every i in [0, count): one batch of the pool of the task group (run_indexed
// above), or inline in index order when the group gets no pool or there is only one index.
void run_indexed(const char* group, int count, const std::function<void(int)>& body);
// Deletes the pool when there is one; the cached processor count stays.
void delete_task_mgr();
// Worker threads of every pool running now: counted from the moment a pool's first batch
// makes them until their pool's teardown joins them.
int get_live_worker_count();
// The processor count get_task_mgr read from the system (0 before its first call).  The
// compositor sizes its chunks with it.
int get_processor_count();
// Tests only: deletes the pool and forgets the processor count, so that the next
// get_task_mgr reads it again.
void reset_task_mgr_for_test();

// Memory that may be taken and given back inside tasks: while a batch runs, both hold the
// pool's allocation lock.  A negative size gives null.
void* task_malloc(int size);
void task_free(void* block);

void enter_lock(CRITICAL_SECTION* lock);
void leave_lock(CRITICAL_SECTION* lock);

// When not 0, the wait at the end of a batch writes "hello" to the debug output.
extern int task_debug;

} // namespace paint
