#include "tasks/task_mgr.h"

#include "foundation/strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace paint {

int task_debug = 0;

namespace {

// The pool of the process and the processor count it was made for.  Only the GUI thread
// creates and deletes the pool; task_malloc reads the pointer from any thread.
std::atomic<c_task_mgr*> g_task_mgr{nullptr};
int g_processor_count = 0;

// The list lock, held for the scope.
class list_guard {
public:
    explicit list_guard(c_task_mgr* mgr) : lock_(&mgr->list_lock) { EnterCriticalSection(lock_); }
    ~list_guard() { LeaveCriticalSection(lock_); }
    list_guard(const list_guard&) = delete;
    list_guard& operator=(const list_guard&) = delete;

private:
    CRITICAL_SECTION* lock_;
};

inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

void dump_list(const ptrvector<c_task>& list)
{
    int n = list.size() < 100 ? list.size() : 100;
    for (int i = 0; i < n; ++i) {
        c_task* task = list.at(i);
        auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(task));
        debug_print_line(int_to_string(static_cast<int32_t>(low)));
        debug_print_line(task->done.load(std::memory_order_acquire) ? "done" : "todo");
    }
}

// What the tasks of one run_indexed batch share.
struct c_index_batch {
    const std::function<void(int)>* body;
    int count;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
};

// A task of a run_indexed batch: runs the body for index after index until none is left.
class c_index_task : public c_task {
public:
    void run() override
    {
        for (;;) {
            if (shared->failed.load(std::memory_order_relaxed))
                return;
            const int i = shared->next.fetch_add(1, std::memory_order_relaxed);
            if (i >= shared->count)
                return;
            try {
                (*shared->body)(i);
            } catch (...) {
                shared->failed.store(true, std::memory_order_relaxed);
                throw;
            }
        }
    }

    c_index_batch* shared = nullptr;
};

} // namespace

// --- wake event ---------------------------------------------------------------------------

c_mt_event::c_mt_event(bool manual_reset) : handle(CreateEventA(nullptr, manual_reset ? TRUE : FALSE, FALSE, nullptr))
{
}

c_mt_event::~c_mt_event()
{
    if (handle)
        CloseHandle(handle);
}

// --- workers ------------------------------------------------------------------------------

namespace {
// Worker threads made and not yet ended, over every pool.
std::atomic<int> g_live_workers{0};
} // namespace

c_thread::c_thread(c_task_mgr* owner_)
    : owner(owner_), thread(nullptr), thread_id(0), stop(0), stage(0), wake(false)
{
}

c_thread::~c_thread() = default;

void c_thread::start()
{
    if (thread)
        return;
    // A worker whose thread could not be made is tried again at the next batch; meanwhile the
    // others and the calling thread do its share.
    thread = CreateThread(nullptr, 0, worker_main, this, 0, &thread_id);
    if (thread)
        g_live_workers.fetch_add(1, std::memory_order_relaxed);
}

int get_live_worker_count()
{
    return g_live_workers.load(std::memory_order_relaxed);
}

DWORD WINAPI worker_main(LPVOID param)
{
    c_thread* self = static_cast<c_thread*>(param);
    c_task_mgr* mgr = self->owner;
    for (;;) {
        if (BYTE stop = self->stop.load(std::memory_order_acquire)) {
            g_live_workers.fetch_sub(1, std::memory_order_relaxed);
            return stop;
        }
        self->stage.store(STAGE_WAIT, std::memory_order_relaxed);
        WaitForSingleObject(self->wake.handle, INFINITE);
        self->stage.store(STAGE_WOKEN, std::memory_order_relaxed);
        c_task* task = mgr->next_task(nullptr);
        while (task) {
            self->stage.store(STAGE_CHECK, std::memory_order_relaxed);
            if (*static_cast<volatile int32_t*>(&task->state) != 0) {
                // A destroyed task in the lists means the caller let its tasks go before the
                // batch ended: nothing sound can follow, and nothing here catches this.
                self->stage.store(STAGE_DEAD_TASK, std::memory_order_relaxed);
                throw "error";
            }
            self->stage.store(STAGE_CHECKED, std::memory_order_relaxed);
            if (task->batch != mgr->batch_number)
                task->batch = 0;
            task->started = 1;
            self->stage.store(STAGE_RUN, std::memory_order_relaxed);
            try {
                task->run();
            } catch (...) {
                mgr->note_failure(std::current_exception());
            }
            self->stage.store(STAGE_RAN, std::memory_order_relaxed);
            task = mgr->next_task(task);
        }
    }
}

// --- the pool -----------------------------------------------------------------------------

c_task_mgr::c_task_mgr(int workers) : running(0), worker_count(workers), batch_number(0)
{
    InitializeCriticalSection(&list_lock);
    InitializeCriticalSection(&alloc_lock);
    for (int i = 0; i < workers; ++i)
        threads.push_back(new c_thread(this));
}

c_task_mgr::~c_task_mgr()
{
    // Every worker ends before its next wait once its stop flag is set.  Its event stays
    // signalled until it waits, so a worker that was not waiting at this instant passes its
    // next wait and finds the flag.
    for (int i = 0; i < threads.size(); ++i) {
        c_thread* worker = threads.at(i);
        worker->stop.store(1, std::memory_order_release);
        SetEvent(worker->wake.handle);
    }
    for (int i = 0; i < threads.size(); ++i) {
        c_thread* worker = threads.at(i);
        if (worker->thread) {
            WaitForSingleObject(worker->thread, INFINITE);
            CloseHandle(worker->thread);
            worker->thread = nullptr;
        }
    }
    delete_all(threads);
    DeleteCriticalSection(&alloc_lock);
    DeleteCriticalSection(&list_lock);
}

void c_task_mgr::push_task(c_task* task)
{
    list_guard g(this);
    task->batch = batch_number;
    task_list.push_back(task);
    todo_list.push_back(task);
}

void c_task_mgr::run_all()
{
    {
        list_guard g(this);
        if (task_list.empty())
            return;
        if (!done_list.empty()) {
            dump_tasks();
            throw "error";
        }
        // A task that runs a batch itself would wait for its own batch.
        if (running.load(std::memory_order_acquire))
            throw "error";
        if (todo_list.size() != task_list.size())
            debug_print_line("todo_task_list.size() != task_list.size()");
    }

    running.store(1, std::memory_order_release);
    execute();
    running.store(0, std::memory_order_release);
    cleanup();

    std::exception_ptr failure;
    {
        list_guard g(this);
        if (!done_list.empty()) {
            dump_tasks();
            throw "error";
        }
        failure = task_failure;
        task_failure = nullptr;
    }
    if (failure)
        std::rethrow_exception(failure);
    ++batch_number;
}

void c_task_mgr::run_indexed(int count, const std::function<void(int)>& body)
{
    if (count <= 0)
        return;
    c_index_batch shared;
    shared.body = &body;
    shared.count = count;
    const int n = std::min(count, worker_count + 1);
    // The tasks belong to this frame and outlive the batch.
    std::unique_ptr<c_index_task[]> tasks(new c_index_task[static_cast<std::size_t>(n)]);
    for (int i = 0; i < n; ++i) {
        tasks[i].shared = &shared;
        tasks[i].caller_owned = 1;
        push_task(&tasks[i]);
    }
    run_all();
}

void c_task_mgr::execute()
{
    // A worker for each task beyond the one this thread takes at once: waking more only
    // makes them contend for the list and the processors.  A woken worker that finds the
    // list empty (this thread was quicker) goes back to its wait.  The wake-up of a worker
    // still on its way back from the last batch waits for it at its event.
    int wake = 0;
    {
        list_guard g(this);
        wake = todo_list.size() - 1;
    }
    for (int i = 0; i < threads.size(); ++i) {
        c_thread* worker = threads.at(i);
        worker->start();
        if (wake > 0 && worker->thread && SetEvent(worker->wake.handle))
            --wake;
    }

    c_task* task = next_task(nullptr);
    while (task) {
        try {
            task->run();
        } catch (...) {
            // The rest of the batch still runs; the exception reaches the caller afterwards.
            note_failure(std::current_exception());
        }
        task = next_task(task);
    }
    wait_all();
}

c_task* c_task_mgr::next_task(c_task* finished)
{
    list_guard g(this);
    c_task* taken = nullptr;
    if (running.load(std::memory_order_acquire) && !todo_list.empty()) {
        taken = todo_list.back();
        todo_list.pop_back();
    }
    if (finished) {
        finished->done.store(1, std::memory_order_release);
        done_list.push_back(finished);
    }
    return taken;
}

void c_task_mgr::wait_all()
{
    if (task_debug)
        debug_print_line("hello");
    // Only this thread changes the task list, so it is read without the lock.  On a busy
    // machine the worker holding a task may be waiting for a processor: after a short spin
    // this thread offers its own.
    int spins = 0;
    for (int i = 0; i < task_list.size(); ++i) {
        c_task* task = task_list.at(i);
        while (!task->done.load(std::memory_order_acquire)) {
            if (++spins < 2000)
                cpu_relax();
            else
                std::this_thread::yield();
        }
    }
}

void c_task_mgr::cleanup()
{
    list_guard g(this);
    // Every task is checked before any is deleted, so that a failure leaves the lists valid.
    for (int i = 0; i < task_list.size(); ++i)
        if (!task_list.at(i)->done.load(std::memory_order_acquire))
            throw "error";
    for (int i = 0; i < task_list.size(); ++i) {
        c_task* task = task_list.at(i);
        if (!task->caller_owned)
            delete task;
    }
    task_list.resize(0);
    done_list.resize(0);
    todo_list.resize(0);
}

void c_task_mgr::note_failure(std::exception_ptr failure)
{
    list_guard g(this);
    if (!task_failure)
        task_failure = failure;
}

void c_task_mgr::dump_tasks()
{
    list_guard g(this);
    dump_list(task_list);
    debug_print_line("@@@");
    dump_list(done_list);
}

// --- the process's pool -------------------------------------------------------------------

c_task_mgr* get_task_mgr(const char* name)
{
    if (g_processor_count == 0) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        g_processor_count = info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
    }
    if (g_processor_count == 1)
        return nullptr;
    // The views' refresh of single picture tiles stays on the GUI thread: Pic::update_tile
    // may rebuild the compositing tree.  Whole-picture updates go through one batch of
    // "blend" instead (Pic::update_tiles).
    if (name && std::strcmp(name, "update") == 0)
        return nullptr;
    c_task_mgr* mgr = g_task_mgr.load(std::memory_order_acquire);
    if (!mgr) {
        mgr = new c_task_mgr(g_processor_count - 1);
        g_task_mgr.store(mgr, std::memory_order_release);
    }
    return mgr;
}

void run_indexed(const char* group, int count, const std::function<void(int)>& body)
{
    c_task_mgr* mgr = count > 1 ? get_task_mgr(group) : nullptr;
    if (!mgr) {
        for (int i = 0; i < count; ++i)
            body(i);
        return;
    }
    mgr->run_indexed(count, body);
}

void delete_task_mgr()
{
    c_task_mgr* mgr = g_task_mgr.exchange(nullptr, std::memory_order_acq_rel);
    delete mgr;
}

int get_processor_count()
{
    return g_processor_count;
}

void reset_task_mgr_for_test()
{
    delete_task_mgr();
    g_processor_count = 0;
}

void* task_malloc(int size)
{
    if (size < 0)
        return nullptr;
    c_task_mgr* mgr = g_task_mgr.load(std::memory_order_acquire);
    if (mgr && mgr->running.load(std::memory_order_acquire)) {
        EnterCriticalSection(&mgr->alloc_lock);
        void* block = std::malloc(static_cast<std::size_t>(size));
        LeaveCriticalSection(&mgr->alloc_lock);
        return block;
    }
    return std::malloc(static_cast<std::size_t>(size));
}

void task_free(void* block)
{
    c_task_mgr* mgr = g_task_mgr.load(std::memory_order_acquire);
    if (mgr && mgr->running.load(std::memory_order_acquire)) {
        EnterCriticalSection(&mgr->alloc_lock);
        std::free(block);
        LeaveCriticalSection(&mgr->alloc_lock);
        return;
    }
    std::free(block);
}

void enter_lock(CRITICAL_SECTION* lock)
{
    EnterCriticalSection(lock);
}

void leave_lock(CRITICAL_SECTION* lock)
{
    LeaveCriticalSection(lock);
}

} // namespace paint
