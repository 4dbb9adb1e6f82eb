#include "tasks/task_mgr.h"

#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using paint::c_task;
using paint::c_task_mgr;

namespace {

// Each run adds one to its own slot and notes the thread it ran on.
class slot_task : public c_task {
public:
    slot_task(int* slot, std::atomic<int>* destroyed = nullptr) : slot_(slot), destroyed_(destroyed) {}
    ~slot_task() override
    {
        if (destroyed_)
            destroyed_->fetch_add(1);
    }
    void run() override
    {
        ++*slot_;
        ran_on = std::this_thread::get_id();
    }
    std::thread::id ran_on;

private:
    int* slot_;
    std::atomic<int>* destroyed_;
};

// Sleeps a little, so that woken workers find work left.
class slow_task : public c_task {
public:
    void run() override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        ran_on = std::this_thread::get_id();
    }
    std::thread::id ran_on;
};

class throwing_task : public c_task {
public:
    void run() override { throw std::runtime_error("task failed"); }
};

// Runs the pool with the processor count given, as QV_PROCESSORS, and puts everything back.
class TaskPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("QV_PROCESSORS"))
            saved_ = std::make_unique<std::string>(old);
        paint::reset_task_mgr_for_test();
        base_live_ = paint::get_live_task_count();
    }
    void TearDown() override
    {
        paint::reset_task_mgr_for_test();
        if (saved_)
            setenv("QV_PROCESSORS", saved_->c_str(), 1);
        else
            unsetenv("QV_PROCESSORS");
        platform::set_debug_output_hook({});
        paint::task_debug = 0;
        EXPECT_EQ(paint::get_live_task_count(), base_live_);
    }
    // Forgets the pool and reads the processor count again as n.
    void processors(int n)
    {
        paint::reset_task_mgr_for_test();
        setenv("QV_PROCESSORS", std::to_string(n).c_str(), 1);
    }
    void capture_debug()
    {
        lines_.clear();
        platform::set_debug_output_hook([this](const std::string& s) { lines_.push_back(s); });
    }

    std::vector<std::string> lines_;
    int base_live_ = 0;

private:
    std::unique_ptr<std::string> saved_;
};

// One step of a row's work: position independent, so that a chunk run twice or not at all
// shows in the result.
void step(int* p, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = p[i] * 2 + 1;
}

// The caller's side of a batch as the compositor writes it: one stack task per chunk, kept
// alive by recursion, the batch run at the deepest level.
void step_chunks(c_task_mgr* mgr, int* slots, int count, int chunk)
{
    if (count <= 0) {
        mgr->run_all();
        return;
    }
    int k = count < chunk ? count : chunk;
    struct chunk_task : c_task {
        int* p;
        int n;
        void run() override { step(p, n); }
    } task;
    task.p = slots;
    task.n = k;
    task.caller_owned = 1;
    mgr->push_task(&task);
    step_chunks(mgr, slots + k, count - k, chunk);
}

// Without a pool the work runs inline.
void step_row(int* slots, int count)
{
    c_task_mgr* mgr = paint::get_task_mgr("blend");
    if (!mgr) {
        step(slots, count);
        return;
    }
    step_chunks(mgr, slots, count, count / paint::get_processor_count() + 1);
}

} // namespace

TEST_F(TaskPool, GroupsGetThePoolOrNullByProcessorCount)
{
    const char* groups[] = {"blend", "fill", "drawbitmap2", "view_update2", "update", "Update", "", nullptr};

    processors(1);
    EXPECT_EQ(paint::get_processor_count(), 0);
    for (const char* g : groups)
        EXPECT_EQ(paint::get_task_mgr(g), nullptr) << (g ? g : "(null)");
    EXPECT_EQ(paint::get_processor_count(), 1);

    processors(4);
    c_task_mgr* pool = paint::get_task_mgr("blend");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(paint::get_processor_count(), 4);
    for (const char* g : groups) {
        c_task_mgr* expected = (g && std::string(g) == "update") ? nullptr : pool;
        EXPECT_EQ(paint::get_task_mgr(g), expected) << (g ? g : "(null)");
    }
    EXPECT_EQ(pool->worker_count, 3);
    ASSERT_EQ(pool->threads.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pool->threads.at(i)->thread, nullptr) << "no thread before the first batch";

    // The count is read once: a changed environment is not seen until the pool is reset.
    setenv("QV_PROCESSORS", "2", 1);
    EXPECT_EQ(paint::get_task_mgr("fill"), pool);
    EXPECT_EQ(paint::get_processor_count(), 4);
}

TEST_F(TaskPool, EmptyBatchReturnsAtOnceAndStartsNothing)
{
    processors(3);
    const int workers_before = paint::get_live_worker_count();
    c_task_mgr* pool = paint::get_task_mgr("view_update2");
    ASSERT_NE(pool, nullptr);
    pool->run_all();
    EXPECT_EQ(pool->batch_number, 0);
    EXPECT_EQ(pool->threads.at(0)->thread, nullptr);
    EXPECT_EQ(paint::get_live_worker_count(), workers_before);
}

// The same row, inline on one processor and in chunks on the pool, gives the same result;
// the chunk tasks are stack objects that the pool leaves alone.
TEST_F(TaskPool, RecursiveStackBatchMatchesInlineWork)
{
    const int n = 4096 + 17;
    for (int procs : {1, 2, 4, 7}) {
        SCOPED_TRACE(procs);
        processors(procs);
        std::vector<int> slots(n, 0);
        step_row(slots.data(), n);
        step_row(slots.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(slots[i], 3) << i;
        if (c_task_mgr* pool = paint::get_task_mgr("blend")) {
            EXPECT_EQ(pool->batch_number, 2);
            EXPECT_TRUE(pool->task_list.empty());
        }
        EXPECT_EQ(paint::get_live_task_count(), base_live_);
    }
}

TEST_F(TaskPool, BatchRunsEveryTaskOnceDeletesOnlyPoolOwnedTasks)
{
    processors(4);
    c_task_mgr* pool = paint::get_task_mgr("drawbitmap2");
    ASSERT_NE(pool, nullptr);
    const int workers_before = paint::get_live_worker_count();

    const int n = 64;
    std::vector<int> slots(2 * n, 0);
    std::atomic<int> destroyed{0};
    std::vector<std::unique_ptr<slot_task>> mine;
    for (int i = 0; i < n; ++i) {
        mine.push_back(std::make_unique<slot_task>(&slots[i], &destroyed));
        mine.back()->caller_owned = 1;
        pool->push_task(mine.back().get());
        pool->push_task(new slot_task(&slots[n + i], &destroyed));
    }
    // Queued only: nothing has run, every task carries the batch number.
    EXPECT_EQ(pool->task_list.size(), 2 * n);
    EXPECT_EQ(pool->todo_list.size(), 2 * n);
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(mine[0]->batch, 0);

    pool->run_all();

    for (int i = 0; i < 2 * n; ++i)
        ASSERT_EQ(slots[i], 1) << i;
    EXPECT_EQ(destroyed.load(), n) << "pool-owned tasks are deleted, caller-owned ones are not";
    for (auto& t : mine) {
        EXPECT_EQ(t->state, 0);
        EXPECT_EQ(t->done.load(), 1);
        // A worker sets started before it runs a task; the calling thread does not.
        EXPECT_EQ(t->started != 0, t->ran_on != std::this_thread::get_id());
    }
    EXPECT_TRUE(pool->task_list.empty());
    EXPECT_TRUE(pool->todo_list.empty());
    EXPECT_TRUE(pool->done_list.empty());
    EXPECT_EQ(pool->batch_number, 1);
    EXPECT_FALSE(pool->running.load());
    // The first batch started the three workers, once.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(pool->threads.at(i)->thread, nullptr);
    EXPECT_EQ(paint::get_live_worker_count(), workers_before + 3);

    mine.clear();
    EXPECT_EQ(destroyed.load(), 2 * n);
}

// Woken workers take part: over a few batches tasks run on threads other than the caller,
// each task on one thread only.  The first batch may be run by the caller alone (workers
// created a moment before the wake-up sit it out).
TEST_F(TaskPool, WorkersTakePartBesideTheCallingThread)
{
    processors(4);
    c_task_mgr* pool = paint::get_task_mgr("view_update2");
    ASSERT_NE(pool, nullptr);
    std::set<std::thread::id> runners;
    for (int batch = 0; batch < 200 && runners.size() < 2; ++batch) {
        std::vector<slow_task> tasks(24);
        for (auto& t : tasks) {
            t.caller_owned = 1;
            pool->push_task(&t);
        }
        pool->run_all();
        for (auto& t : tasks) {
            runners.insert(t.ran_on);
            EXPECT_EQ(t.batch, batch);
        }
    }
    EXPECT_GE(runners.size(), 2u);
    EXPECT_EQ(pool->running.load(), 0);
}

// Without workers the calling thread takes the tasks last pushed first.
TEST_F(TaskPool, CallingThreadTakesLastPushedFirst)
{
    c_task_mgr pool(0);
    std::vector<int> order;
    struct order_task : c_task {
        std::vector<int>* out;
        int id;
        void run() override { out->push_back(id); }
    };
    std::vector<order_task> tasks(5);
    for (int i = 0; i < 5; ++i) {
        tasks[i].out = &order;
        tasks[i].id = i;
        tasks[i].caller_owned = 1;
        pool.push_task(&tasks[i]);
    }
    capture_debug();
    paint::task_debug = 1;
    pool.run_all();
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(lines_, (std::vector<std::string>{"hello\n"}));
    for (auto& t : tasks)
        EXPECT_EQ(t.started, 0);
}

// Thousands of batches of random size from one thread, caller-owned and pool-owned tasks
// mixed: no task lost, none run twice, every pool-owned task deleted once.
TEST_F(TaskPool, StressManySmallBatches)
{
    for (int procs : {4, 2}) {
        SCOPED_TRACE(procs);
        processors(procs);
        c_task_mgr* pool = paint::get_task_mgr("blend");
        ASSERT_NE(pool, nullptr);
        std::mt19937 rng(12345 + procs);
        std::atomic<int> destroyed{0};
        int expected_destroyed = 0;
        const int batches = 3000;
        for (int b = 0; b < batches; ++b) {
            const int n = 1 + static_cast<int>(rng() % 48);
            std::vector<int> slots(n, 0);
            std::vector<std::unique_ptr<slot_task>> mine;
            for (int i = 0; i < n; ++i) {
                if (rng() % 2) {
                    mine.push_back(std::make_unique<slot_task>(&slots[i]));
                    mine.back()->caller_owned = 1;
                    pool->push_task(mine.back().get());
                } else {
                    pool->push_task(new slot_task(&slots[i], &destroyed));
                    ++expected_destroyed;
                }
            }
            pool->run_all();
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(slots[i], 1) << "batch " << b << " task " << i;
            ASSERT_EQ(destroyed.load(), expected_destroyed) << "batch " << b;
        }
        EXPECT_EQ(pool->batch_number, batches);
        EXPECT_EQ(paint::get_live_task_count(), base_live_);
    }
}

// A task that throws: the rest of the batch still runs, the pool is left clean, and the
// exception reaches the caller of run_all; the next batch runs normally.
TEST_F(TaskPool, ThrowingTaskDrainsBatchAndReachesCaller)
{
    for (int workers : {0, 3}) {
        SCOPED_TRACE(workers);
        c_task_mgr pool(workers);
        const int n = 40;
        std::vector<int> slots(n, 0);
        std::atomic<int> destroyed{0};
        for (int i = 0; i < n; ++i) {
            pool.push_task(new slot_task(&slots[i], &destroyed));
            if (i == 7 || i == 30)
                pool.push_task(new throwing_task);
        }
        EXPECT_THROW(pool.run_all(), std::runtime_error);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(slots[i], 1) << i;
        EXPECT_EQ(destroyed.load(), n);
        EXPECT_EQ(pool.running.load(), 0);
        EXPECT_TRUE(pool.task_list.empty());
        EXPECT_TRUE(pool.done_list.empty());
        EXPECT_EQ(pool.batch_number, 0);

        int again = 0;
        slot_task t(&again);
        t.caller_owned = 1;
        pool.push_task(&t);
        pool.run_all();
        EXPECT_EQ(again, 1);
        EXPECT_EQ(pool.batch_number, 1);
    }
}

// A task may not run a batch: the nested call fails with "error", which reaches the caller.
TEST_F(TaskPool, NestedRunAllIsRefused)
{
    processors(2);
    c_task_mgr* pool = paint::get_task_mgr("blend");
    ASSERT_NE(pool, nullptr);
    struct nesting_task : c_task {
        c_task_mgr* pool;
        void run() override { pool->run_all(); }
    } t;
    t.pool = pool;
    t.caller_owned = 1;
    pool->push_task(&t);
    try {
        pool->run_all();
        ADD_FAILURE() << "no exception";
    } catch (const char* e) {
        EXPECT_STREQ(e, "error");
    }
    EXPECT_TRUE(pool->task_list.empty());
    EXPECT_EQ(pool->running.load(), 0);
}

// Lists left inconsistent: run_all writes the task dump (at most 100 tasks a list), throws
// "error" and runs nothing.  A task list longer than the to-do list is only a warning.
TEST_F(TaskPool, InconsistentListsAreDumpedAndRefused)
{
    c_task_mgr pool(2);
    const int n = 130;
    std::vector<int> slots(n, 0);
    std::vector<std::unique_ptr<slot_task>> tasks;
    for (int i = 0; i < n; ++i) {
        tasks.push_back(std::make_unique<slot_task>(&slots[i]));
        tasks.back()->caller_owned = 1;
        pool.push_task(tasks.back().get());
    }
    for (int i = 0; i < 3; ++i) {
        tasks[i]->done.store(1);
        pool.done_list.push_back(tasks[i].get());
    }
    capture_debug();
    try {
        pool.run_all();
        ADD_FAILURE() << "no exception";
    } catch (const char* e) {
        EXPECT_STREQ(e, "error");
    }
    EXPECT_EQ(slots[50], 0);
    EXPECT_EQ(pool.task_list.size(), n);
    EXPECT_EQ(pool.done_list.size(), 3);
    ASSERT_EQ(lines_.size(), 2u * 100 + 1 + 2u * 3);
    auto id = [](c_task* t) {
        return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(t)))) + "\n";
    };
    EXPECT_EQ(lines_[0], id(tasks[0].get()));
    EXPECT_EQ(lines_[1], "done\n");
    EXPECT_EQ(lines_[2 * 50], id(tasks[50].get()));
    EXPECT_EQ(lines_[2 * 50 + 1], "todo\n");
    EXPECT_EQ(lines_[200], "@@@\n");
    EXPECT_EQ(lines_[201], id(tasks[0].get()));
    EXPECT_EQ(lines_[206], "done\n");

    // Put the lists right: three tasks already done and no longer to do.
    pool.done_list.resize(0);
    pool.todo_list.resize(0);
    for (int i = 3; i < n; ++i)
        pool.todo_list.push_back(tasks[i].get());
    lines_.clear();
    pool.run_all();
    EXPECT_EQ(lines_, (std::vector<std::string>{"todo_task_list.size() != task_list.size()\n"}));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(slots[i], i < 3 ? 0 : 1) << i;
    EXPECT_EQ(pool.batch_number, 1);
}

TEST_F(TaskPool, TaskLifecycleCountsAndMarksDestroyedTasks)
{
    const int before = paint::get_live_task_count();
    alignas(slot_task) unsigned char storage[sizeof(slot_task)];
    int slot = 0;
    slot_task* t = new (storage) slot_task(&slot);
    EXPECT_EQ(paint::get_live_task_count(), before + 1);
    EXPECT_EQ(t->started, 0);
    EXPECT_EQ(t->caller_owned, 0);
    EXPECT_EQ(t->state, 0);
    EXPECT_EQ(t->done.load(), 0);
    EXPECT_EQ(t->batch, 0);
    volatile int32_t* state = &t->state;
    c_task* base = t;
    base->~c_task();
    EXPECT_EQ(paint::get_live_task_count(), before);
    EXPECT_EQ(*state, c_task::DESTROYED);

    c_task plain;
    plain.run(); // the base does nothing
    EXPECT_EQ(plain.state, 0);
}

// Tearing a pool down stops and joins its workers, started or not.
TEST_F(TaskPool, TeardownStopsAndJoinsWorkers)
{
    const int before = paint::get_live_worker_count();
    {
        c_task_mgr never_started(3);
    }
    EXPECT_EQ(paint::get_live_worker_count(), before);
    for (int round = 0; round < 3; ++round) {
        processors(5);
        c_task_mgr* pool = paint::get_task_mgr("blend");
        ASSERT_NE(pool, nullptr);
        std::vector<slow_task> tasks(8);
        for (auto& t : tasks) {
            t.caller_owned = 1;
            pool->push_task(&t);
        }
        pool->run_all();
        EXPECT_EQ(paint::get_live_worker_count(), before + 4);
        paint::delete_task_mgr();
        EXPECT_EQ(paint::get_live_worker_count(), before);
        EXPECT_EQ(paint::get_processor_count(), 5) << "the cached count stays";
    }
}

TEST_F(TaskPool, TaskMallocHoldsAllocationLockOnlyDuringBatch)
{
    processors(2);
    c_task_mgr* pool = paint::get_task_mgr("drawbitmap2");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(paint::task_malloc(-1), nullptr);
    void* block = paint::task_malloc(64);
    ASSERT_NE(block, nullptr);
    paint::task_free(block);

    // Another thread holds the allocation lock until it is told to let go (or for two
    // seconds at most) and notes when it did.
    struct holder {
        explicit holder(c_task_mgr* p) : pool(p) {}
        c_task_mgr* pool;
        std::atomic<int> holding{0};
        std::atomic<int> let_go{0};
        std::atomic<int> released{0};
        std::thread thread;
        void start(int hold_ms)
        {
            thread = std::thread([this, hold_ms] {
                EnterCriticalSection(&pool->alloc_lock);
                holding = 1;
                for (int ms = 0; ms < hold_ms && !let_go; ++ms)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                released = 1;
                LeaveCriticalSection(&pool->alloc_lock);
            });
            while (!holding)
                std::this_thread::yield();
        }
    };

    // Outside a batch the lock is not taken.
    {
        holder h(pool);
        h.start(2000);
        void* p = paint::task_malloc(100);
        paint::task_free(p);
        EXPECT_EQ(h.released.load(), 0);
        h.let_go = 1;
        h.thread.join();
    }
    // Inside a batch it is: the task's allocation waits for the holder.
    {
        struct alloc_task : c_task {
            std::atomic<int>* released;
            int seen = -1;
            void run() override
            {
                void* p = paint::task_malloc(1000);
                seen = released->load();
                paint::task_free(p);
            }
        } t;
        holder h(pool);
        t.released = &h.released;
        t.caller_owned = 1;
        h.start(50);
        pool->push_task(&t);
        pool->run_all();
        EXPECT_EQ(t.seen, 1);
        h.thread.join();
    }
    // Many tasks allocating and freeing at once.
    {
        struct churn_task : c_task {
            void run() override
            {
                for (int i = 0; i < 50; ++i) {
                    auto* p = static_cast<unsigned char*>(paint::task_malloc(64 + i));
                    p[0] = static_cast<unsigned char>(i);
                    paint::task_free(p);
                }
            }
        };
        std::vector<churn_task> tasks(32);
        for (auto& t : tasks) {
            t.caller_owned = 1;
            pool->push_task(&t);
        }
        pool->run_all();
        for (auto& t : tasks)
            EXPECT_EQ(t.done.load(), 1);
    }
}

// run_indexed: every index runs exactly once, as one batch of at most one task a thread,
// inline in index order without a pool; an exception stops the handing out of indexes and
// reaches the caller once the batch is over, and the pool stays usable.
TEST_F(TaskPool, RunIndexedCoversEveryIndexOnceInOneBatch)
{
    for (int procs : {1, 2, 4, 8}) {
        SCOPED_TRACE(procs);
        processors(procs);
        for (int count : {0, 1, 3, 1000}) {
            SCOPED_TRACE(count);
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(count));
            std::vector<int> order;
            const std::thread::id caller = std::this_thread::get_id();
            c_task_mgr* pool = paint::get_task_mgr("blend");
            const int before = pool ? pool->batch_number : 0;
            paint::run_indexed("blend", count, [&](int i) {
                hits[static_cast<std::size_t>(i)].fetch_add(1);
                if (std::this_thread::get_id() == caller && procs == 1)
                    order.push_back(i);
            });
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1) << i;
            if (pool) {
                EXPECT_EQ(pool->batch_number, before + (count > 1 ? 1 : 0));
                EXPECT_TRUE(pool->task_list.empty());
            } else {
                std::vector<int> expected(static_cast<std::size_t>(count));
                for (int i = 0; i < count; ++i)
                    expected[static_cast<std::size_t>(i)] = i;
                EXPECT_EQ(order, expected);
            }
        }
    }

    // Work for the workers: over a few batches indexes run on more than one thread (on a
    // loaded machine the workers may take a while to be scheduled at all).
    processors(4);
    std::set<std::thread::id> runners;
    std::mutex runners_lock;
    for (int batch = 0; batch < 3000 && runners.size() < 2; ++batch)
        paint::run_indexed("view_update2", 24, [&](int) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            std::lock_guard<std::mutex> hold(runners_lock);
            runners.insert(std::this_thread::get_id());
        });
    EXPECT_GE(runners.size(), 2u);

    for (int procs : {1, 4}) {
        SCOPED_TRACE(procs);
        processors(procs);
        std::atomic<int> ran{0};
        EXPECT_THROW(paint::run_indexed("blend", 10000,
                                        [&](int i) {
                                            ran.fetch_add(1);
                                            if (i == 10)
                                                throw std::runtime_error("tile failed");
                                            // Work that takes a while, so the other workers
                                            // cannot hand out every index while the failing
                                            // thread waits for a processor on a loaded machine.
                                            std::this_thread::sleep_for(std::chrono::microseconds(200));
                                        }),
                     std::runtime_error);
        EXPECT_LT(ran.load(), 10000) << "no index handed out after the failure is noticed";
        if (c_task_mgr* pool = paint::get_task_mgr("blend")) {
            EXPECT_EQ(pool->running.load(), 0);
            EXPECT_TRUE(pool->task_list.empty());
        }
        std::atomic<int> after{0};
        paint::run_indexed("blend", 50, [&](int) { after.fetch_add(1); });
        EXPECT_EQ(after.load(), 50);
    }
}
