/*
 * Checks threads, events, critical sections and the processor count behind the Windows names.
 * Tests hand a thread a pointer to a struct on their own stack, so they wait for the thread, or
 * for its last use of that struct, before they return. The event tests use the waiter count to
 * know that threads are really inside a wait before they pulse, because a pulse leaves nothing
 * behind for latecomers. Waits without a time limit mean that a lost wake-up shows as a hang.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <vector>

namespace {

// Waits (briefly yielding) until `n` threads are inside a wait on the event.
void wait_for_waiters(HANDLE event, int n)
{
    while (platform::event_waiter_count(event) < n)
        sched_yield();
}

// Shared by the threads of one test. Both the event and the counter belong to the test, which must
// keep them until the last thread has counted itself.
struct waiter_args {
    HANDLE event;
    std::atomic<int>* released;
};

DWORD WINAPI wait_once(LPVOID p)
{
    auto* a = static_cast<waiter_args*>(p);
    DWORD r = WaitForSingleObject(a->event, INFINITE);
    // The last use of the arguments: once a test has seen this count, its stack frame may go even
    // if the thread has not quite ended.
    a->released->fetch_add(1);
    // The exit code carries the result of the wait out to the test: 7 for a proper release, 8 for
    // anything else.
    return r == WAIT_OBJECT_0 ? 7 : 8;
}

// Sets an environment variable for one scope, or unsets it when the value is null, and puts back
// the earlier state, where unset and empty are kept apart by had_.
class env_override {
public:
    env_override(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            // Copied before setenv, which may change or free the storage that getenv points to.
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~env_override()
    {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

} // namespace

TEST(PlatformThreads, ThreadRunsWithParameterAndEndsWithExitCode)
{
    struct args {
        int in;
        int out;
        DWORD seen_id;
    } a{20, 0, 0};
    // A lambda without captures converts to a plain function pointer, so whatever the thread needs
    // has to come through the parameter.
    auto routine = [](LPVOID p) -> DWORD {
        auto* x = static_cast<args*>(p);
        x->out = x->in * 2 + 1;
        x->seen_id = GetCurrentThreadId();
        return 42;
    };
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, routine, &a, 0, &id);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(id, 0u);
    // The finished wait orders the thread's writes before the reads below; the fields of the
    // struct are plain, not atomic.
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(a.out, 41);
    EXPECT_EQ(a.seen_id, id);
    EXPECT_NE(GetCurrentThreadId(), id);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(CloseHandle(h));
    // A closed handle is unknown from then on.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    // Suspended creation is not offered.
    EXPECT_EQ(CreateThread(nullptr, 0, routine, &a, 4, nullptr), nullptr);
}

TEST(PlatformThreads, RunningThreadHandleTimesOutAndSurvivesClose)
{
    HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> released{0};
    waiter_args a{gate, &released};
    HANDLE h = CreateThread(nullptr, 0, wait_once, &a, 0, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 20), WAIT_TIMEOUT);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // Closing the handle of a running thread leaves the thread running.
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_TRUE(SetEvent(gate));
    // With its handle closed the thread can no longer be waited for, so the counter is the sign
    // that it has left the event and the gate may be closed.
    while (released.load() == 0)
        sched_yield();
    EXPECT_TRUE(CloseHandle(gate));
}

TEST(PlatformEvents, ManualResetStaysSignalledUntilReset)
{
    HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    // An infinite wait that returns at once shows that the wait before it did not use up the
    // signal.
    EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(e));
    EXPECT_FALSE(SetEvent(e));
    EXPECT_FALSE(PulseEvent(e));

    HANDLE on = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(on, 0), WAIT_OBJECT_0);
    CloseHandle(on);
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "named"), nullptr);
}

TEST(PlatformEvents, AutoResetReleasesOneWaitPerSet)
{
    HANDLE e = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    SetEvent(e);
    // The second set finds the event already signalled and adds nothing: the event holds a state,
    // not a count, so one wait succeeds and the next times out.
    SetEvent(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

// A pulse releases every thread waiting at that instant, leaves the event unsignalled, and
// is lost on threads that start waiting later.
TEST(PlatformEvents, PulseReleasesExactlyTheCurrentWaiters)
{
    for (BOOL manual : {TRUE, FALSE}) {
        SCOPED_TRACE(manual ? "manual reset" : "auto reset");
        HANDLE e = CreateEventA(nullptr, manual, FALSE, nullptr);
        // No waiter: the pulse is lost.
        EXPECT_TRUE(PulseEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 10), WAIT_TIMEOUT);

        const int n = 4;
        std::atomic<int> released{0};
        waiter_args a{e, &released};
        std::vector<HANDLE> threads;
        for (int i = 0; i < n; ++i)
            threads.push_back(CreateThread(nullptr, 0, wait_once, &a, 0, nullptr));
        // Pulsing before all four are inside their wait would miss the late ones, and the loop
        // below would then never end.
        wait_for_waiters(e, n);
        // One pulse frees all 4 waiters of a manual-reset event but just 1 of an auto-reset one,
        // which leaves 3 waiting.
        const int expected = manual ? n : 1;
        PulseEvent(e);
        while (released.load() < expected)
            sched_yield();
        // Those not released (auto reset) are still waiting, and the event is not signalled.
        wait_for_waiters(e, n - expected);
        EXPECT_EQ(platform::event_waiter_count(e), n - expected);
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
        // Release the rest one pulse at a time (auto) or with one set.
        while (released.load() < n) {
            // An auto-reset event is pulsed again when the two counts agree, such as 3 waiting and
            // 1 released. While a woken thread has left the wait but not yet counted itself they
            // differ, and the loop yields.
            if (manual)
                SetEvent(e);
            else if (platform::event_waiter_count(e) == n - released.load())
                PulseEvent(e);
            sched_yield();
        }
        for (HANDLE h : threads) {
            ASSERT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
            DWORD code = 0;
            GetExitCodeThread(h, &code);
            EXPECT_EQ(code, 7u);
            CloseHandle(h);
        }
        EXPECT_EQ(released.load(), n);
        CloseHandle(e);
    }
}

TEST(PlatformCriticalSection, ReentrantForOwnerExclusiveForOthers)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    // The counter is a plain int on purpose: the critical section alone keeps the two loops apart,
    // and increments lost to overlap would leave the sum under 200000.
    struct shared {
        CRITICAL_SECTION* cs;
        std::atomic<int> entered{0};
        int counter = 0;
    } s;
    s.cs = &cs;

    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs); // the owner may enter again
    auto enter_and_count = [](LPVOID p) -> DWORD {
        auto* x = static_cast<shared*>(p);
        EnterCriticalSection(x->cs);
        x->entered.store(1);
        for (int i = 0; i < 100000; ++i)
            ++x->counter;
        LeaveCriticalSection(x->cs);
        return 0;
    };
    HANDLE h = CreateThread(nullptr, 0, enter_and_count, &s, 0, nullptr);
    // Two enters need two leaves; this one takes the depth from 2 to 1.
    LeaveCriticalSection(&cs);
    // Still held once: the other thread cannot be inside.
    EXPECT_EQ(WaitForSingleObject(h, 30), WAIT_TIMEOUT);
    EXPECT_EQ(s.entered.load(), 0);
    for (int i = 0; i < 100000; ++i)
        ++s.counter;
    LeaveCriticalSection(&cs);
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(s.entered.load(), 1);
    EXPECT_EQ(s.counter, 200000);
    CloseHandle(h);
    DeleteCriticalSection(&cs);
    EXPECT_EQ(cs.lock, nullptr);
}

TEST(PlatformSystemInfo, ProcessorCountFollowsAffinityOrOverride)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    // Counts the processors this process may run on, which can be fewer than the machine has.
    const DWORD affinity = static_cast<DWORD>(CPU_COUNT(&set));

    struct row {
        const char* value;
        DWORD expected;
    };
    // The variable counts only as a whole number from 1 to 1024. Zero, a negative number, trailing
    // letters, empty text and 1025 fall back to the affinity count.
    const row rows[] = {
        {nullptr, affinity}, {"1", 1},        {"6", 6},         {"1024", 1024},
        {"0", affinity},     {"-3", affinity}, {"4x", affinity}, {"", affinity},
        {"1025", affinity},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.value ? r.value : "(unset)");
        env_override env("QV_PROCESSORS", r.value);
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        EXPECT_EQ(info.dwNumberOfProcessors, r.expected);
        EXPECT_GT(info.dwPageSize, 0u);
        EXPECT_NE(info.dwActiveProcessorMask, 0u);
    }
}
