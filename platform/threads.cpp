/*
 * Provides Windows-style threads, events, waits and critical sections on top of the C++ thread
 * library. Threads and events are kernel objects kept by shared pointer in one locked handle
 * table; a call looks its handle up, takes its own reference and then works on the object without
 * the table lock. Each object has its own mutex and condition variable, and both kinds wait
 * through one helper. Critical sections stay outside the table and carry their lock directly.
 * GetSystemInfo reports the processors this process may use.
 */
#include "platform/threads.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace platform {

// Recursive, so a thread that already holds the section can enter it again.
struct critical_section_lock {
    std::recursive_mutex mutex;
};

namespace {

// A kernel object behind a handle.  The handle table holds one reference; a wait holds
// another for as long as it waits, so closing a handle never pulls an object from under a
// waiting thread.
class kernel_object {
public:
    virtual ~kernel_object() = default;
    // WAIT_OBJECT_0 or WAIT_TIMEOUT.
    virtual DWORD wait(DWORD ms) = 0;
};

// The caller holds the lock. The predicate is tested before sleeping and after each wake, so
// spurious wakes do no harm and a timeout of 0 just tests the state. INFINITE needs its own
// branch, or it would count as a finite number of milliseconds.
template <class Pred>
bool wait_until(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD ms, Pred pred)
{
    if (ms == INFINITE) {
        cv.wait(lock, pred);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(ms), pred);
}

// What a running thread shares with its handle: it outlives the handle when the handle is
// closed first.
struct thread_state {
    // Guards the two values below, which change together when the routine returns.
    std::mutex mutex;
    std::condition_variable ended_cv;
    bool ended = false;
    DWORD exit_code = STILL_ACTIVE;
};

class thread_object : public kernel_object {
public:
    std::shared_ptr<thread_state> state = std::make_shared<thread_state>();
    std::thread thread;

    ~thread_object() override
    {
        // Not joinable when the thread could not be started. Otherwise it must be joined or
        // detached here, since destroying a joinable std::thread terminates the program.
        if (!thread.joinable())
            return;
        bool ended;
        {
            std::lock_guard<std::mutex> g(state->mutex);
            ended = state->ended;
        }
        // An ended routine leaves its thread at once; a running one keeps going on its own.
        if (ended)
            thread.join();
        else
            thread.detach();
    }

    DWORD wait(DWORD ms) override
    {
        std::unique_lock<std::mutex> l(state->mutex);
        // The ended flag is never cleared, so once the routine has returned, every later wait
        // passes at once.
        return wait_until(state->ended_cv, l, ms, [&] { return state->ended; }) ? WAIT_OBJECT_0
                                                                                 : WAIT_TIMEOUT;
    }
};

// An event.  A pulse is a generation step: a waiter notes the generation when it starts
// waiting and is released when the generation moves on, so exactly the threads waiting at the
// pulse pass, and none that arrive later.
class event_object : public kernel_object {
public:
    event_object(bool manual, bool initial) : manual_(manual), signalled_(initial) {}

    void set()
    {
        std::lock_guard<std::mutex> g(mutex_);
        signalled_ = true;
        // Wakes all waiters even for an auto-reset event: the first to retake the mutex consumes
        // the signal, and the others find it cleared and sleep on.
        cv_.notify_all();
    }

    void reset()
    {
        std::lock_guard<std::mutex> g(mutex_);
        signalled_ = false;
    }

    void pulse()
    {
        std::lock_guard<std::mutex> g(mutex_);
        signalled_ = false;
        if (manual_) {
            ++generation_;
            // Waiters already promised a release but not yet awake still count in waiters_, so the
            // comparison asks whether one is left without a promise. With 2 waiters, two quick
            // pulses raise pulse_releases_ to 2, and a third before they wake releases nobody.
            cv_.notify_all();
        } else if (waiters_ > pulse_releases_) {
            // An auto-reset event releases one of the threads waiting now.
            ++generation_;
            ++pulse_releases_;
            cv_.notify_all();
        }
    }

    DWORD wait(DWORD ms) override
    {
        std::unique_lock<std::mutex> l(mutex_);
        // Read under the same lock the wait gives up when it sleeps, so no pulse can slip in
        // between unnoticed.
        const uint64_t mine = generation_;
        ++waiters_;
        bool ok = wait_until(cv_, l, ms, [&] {
            if (signalled_)
                return true;
            if (generation_ == mine)
                return false;
            return manual_ || pulse_releases_ > 0;
        });
        --waiters_;
        if (!ok)
            return WAIT_TIMEOUT;
        // An auto-reset waiter uses up what let it through, the lasting signal first and otherwise
        // one pulse release. A manual event stays signalled until reset or pulsed.
        if (!manual_) {
            if (signalled_)
                signalled_ = false;
            else
                --pulse_releases_;
        }
        return WAIT_OBJECT_0;
    }

    int waiters()
    {
        std::lock_guard<std::mutex> g(mutex_);
        return waiters_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    const bool manual_;
    bool signalled_;
    uint64_t generation_ = 0;
    int waiters_ = 0;
    int pulse_releases_ = 0;
};

// The handle table.  It is never destroyed, so that threads still running at exit (workers
// blocked on an event) find it intact.
class handle_table {
public:
    HANDLE add(std::shared_ptr<kernel_object> object)
    {
        std::lock_guard<std::mutex> g(mutex_);
        // The first handle is 0x1004, the next 0x1008. Numbers are not reused after closing, so a
        // stale handle finds nothing instead of a newer object.
        next_ += 4;
        HANDLE h = reinterpret_cast<HANDLE>(next_);
        objects_.emplace(h, std::move(object));
        return h;
    }

    std::shared_ptr<kernel_object> find(HANDLE h)
    {
        std::lock_guard<std::mutex> g(mutex_);
        auto it = objects_.find(h);
        // The pointer is copied under the lock, which gives the caller a reference that survives a
        // close on another thread.
        return it == objects_.end() ? nullptr : it->second;
    }

    // Takes the object out of the table; the caller drops it outside the lock.
    std::shared_ptr<kernel_object> remove(HANDLE h)
    {
        std::lock_guard<std::mutex> g(mutex_);
        auto it = objects_.find(h);
        if (it == objects_.end())
            return nullptr;
        // Moved out before the erase, so that a destructor, which may join a thread, does not run
        // while the table is locked.
        std::shared_ptr<kernel_object> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

private:
    std::mutex mutex_;
    uintptr_t next_ = 0x1000;
    std::unordered_map<HANDLE, std::shared_ptr<kernel_object>> objects_;
};

handle_table& handles()
{
    static handle_table* table = new handle_table;
    return *table;
}

std::shared_ptr<event_object> find_event(HANDLE h)
{
    // Null for an unknown handle and also for a thread's handle, so the event calls refuse both.
    return std::dynamic_pointer_cast<event_object>(handles().find(h));
}

// Ids run 1000, 1004, 1008 and so on; 0 in the thread's own variable means none assigned yet.
std::atomic<DWORD> g_next_thread_id{1000};
thread_local DWORD t_thread_id = 0;

DWORD assign_thread_id()
{
    // Relaxed order is enough: the ids only have to differ, and no other data is published through
    // the counter.
    return g_next_thread_id.fetch_add(4, std::memory_order_relaxed);
}

int affinity_processor_count()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity set comes first because it leaves out processors this process may not run on.
    // If the query fails, the online count is used, and at least 1 is answered.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

// QV_PROCESSORS, when it is a whole number from 1 to 1024; otherwise 0.
int processor_count_override()
{
    const char* text = std::getenv("QV_PROCESSORS");
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(text, &end, 10);
    // Trailing text and overflow are refused as well as the range: "8" gives 8, while "8x", "0"
    // and "2000" give 0.
    if (errno != 0 || *end != '\0' || n < 1 || n > 1024)
        return 0;
    return static_cast<int>(n);
}

DWORD_PTR affinity_mask()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Processor i sets bit i, so processors 0 and 2 give 0x5. Processors beyond the width of the
    // mask are left out, and a failed query gives 0.
    DWORD_PTR mask = 0;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (unsigned i = 0; i < sizeof(DWORD_PTR) * 8; ++i)
            if (CPU_ISSET(i, &set))
                mask |= DWORD_PTR(1) << i;
    return mask;
}

} // namespace

int event_waiter_count(HANDLE event)
{
    std::shared_ptr<event_object> e = find_event(event);
    return e ? e->waiters() : -1;
}

} // namespace platform

using namespace platform;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    // Creation flags are refused rather than ignored, so a caller asking for a suspended start
    // never gets a running thread.
    if (!lpStartAddress || dwCreationFlags != 0)
        return nullptr;
    auto object = std::make_shared<thread_object>();
    const DWORD id = assign_thread_id();
    std::shared_ptr<thread_state> state = object->state;
    try {
        // The routine captures the shared state and not the thread object, so closing the handle
        // can destroy the object while the routine still runs.
        object->thread = std::thread([state, id, lpStartAddress, lpParameter] {
            t_thread_id = id;
            DWORD code = lpStartAddress(lpParameter);
            // Taken only after the routine has returned. The exit code and the flag are set under
            // one lock, so a waiter that sees the end also reads the final code.
            std::lock_guard<std::mutex> g(state->mutex);
            state->exit_code = code;
            state->ended = true;
            state->ended_cv.notify_all();
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    // The thread is already running here, so its routine must not count on the id or the handle
    // having been stored by the creator.
    if (lpThreadId)
        *lpThreadId = id;
    return handles().add(std::move(object));
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    auto thread = std::dynamic_pointer_cast<thread_object>(handles().find(hThread));
    if (!thread || !lpExitCode)
        return FALSE;
    // Reads STILL_ACTIVE until the routine has returned; a routine returning that same value
    // cannot be told from a running one.
    std::lock_guard<std::mutex> g(thread->state->mutex);
    *lpExitCode = thread->state->exit_code;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    // Threads not made by CreateThread (the main thread, Qt's) get an id on first ask.
    if (t_thread_id == 0)
        t_thread_id = assign_thread_id();
    return t_thread_id;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName)
{
    // Named events are refused, since the table has no lookup by name.
    if (lpName && *lpName)
        return nullptr;
    return handles().add(std::make_shared<event_object>(bManualReset != FALSE, bInitialState != FALSE));
}

BOOL SetEvent(HANDLE hEvent)
{
    std::shared_ptr<event_object> e = find_event(hEvent);
    if (!e)
        return FALSE;
    e->set();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent)
{
    std::shared_ptr<event_object> e = find_event(hEvent);
    if (!e)
        return FALSE;
    e->reset();
    return TRUE;
}

BOOL PulseEvent(HANDLE hEvent)
{
    std::shared_ptr<event_object> e = find_event(hEvent);
    if (!e)
        return FALSE;
    e->pulse();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    std::shared_ptr<kernel_object> object = handles().find(hHandle);
    if (!object)
        return WAIT_FAILED;
    // The local pointer keeps the object alive for the whole wait, even if the handle is closed
    // meanwhile.
    return object->wait(dwMilliseconds);
}

namespace platform {
bool close_sync_object(HANDLE hObject)
{
    // The table's reference is dropped on return, outside the table lock. A second close of the
    // same handle answers false.
    std::shared_ptr<kernel_object> object = handles().remove(hObject);
    return object != nullptr;
}
}

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    // Must come before the first Enter; the lock lives on the heap until DeleteCriticalSection.
    lpCriticalSection->lock = new critical_section_lock;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    lpCriticalSection->lock->mutex.lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    // Only the thread that entered may leave, once for each Enter.
    lpCriticalSection->lock->mutex.unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    delete lpCriticalSection->lock;
    // No thread may hold or await the lock by now. The null makes a repeated delete harmless, but
    // Enter needs a new initialisation first.
    lpCriticalSection->lock = nullptr;
}

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo)
{
    if (!lpSystemInfo)
        return;
    // Zeroed first, so that fields not set below, such as the processor type on ARM64, read as 0.
    SYSTEM_INFO info{};
#if defined(__x86_64__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info.dwProcessorType = 8664; // PROCESSOR_AMD_X8664
#elif defined(__i386__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    info.dwProcessorType = 586; // PROCESSOR_INTEL_PENTIUM
#elif defined(__aarch64__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    long page = sysconf(_SC_PAGESIZE);
    info.dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    info.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x10000));
    info.lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFFFFFEFFFF));
    info.dwActiveProcessorMask = affinity_mask();
    // The override changes the count alone; the mask above still shows the real affinity, so the
    // two can differ.
    int over = processor_count_override();
    info.dwNumberOfProcessors = static_cast<DWORD>(over > 0 ? over : affinity_processor_count());
    info.dwAllocationGranularity = 65536;
    *lpSystemInfo = info;
}
