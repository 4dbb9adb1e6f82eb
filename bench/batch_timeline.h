// What the processors did during the batches of a benchmark: the processor time the process
// used over each batch (every thread), how late the last thread to join handed in its first
// item, and how long the batch ran on after the first thread to run out of items handed in its
// last one (the tail: threads waiting for an item still in work on a thread that may have been
// preempted).  Read beside the wall time, these tell an all-processor run that is short of
// processors (a low share) from one that spends more processor time per item (memory
// traffic, locks) or waits on late or preempted threads.
//
// begin() and end() on the calling thread around each batch; item_done() on the thread that ran
// an item, at its end.  Counters: "cpu_ms" (per batch), "cpu_share" (processor time over wall
// time times processors), "start_lag_ms", "tail_ms" and "threads" (that took part), as means over
// the batches.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

namespace qvbench {

class batch_timeline {
public:
    void begin()
    {
        batch_ = next_batch().fetch_add(1, std::memory_order_relaxed) + 1;
        slots_used_.store(0, std::memory_order_relaxed);
        start_ = now_ns();
        cpu_start_ = process_cpu_ns();
    }

    void item_done()
    {
        thread_local long seen_batch = 0;
        thread_local int slot = -1;
        const long long t = now_ns();
        if (seen_batch != batch_) {
            seen_batch = batch_;
            slot = slots_used_.fetch_add(1, std::memory_order_relaxed);
            if (slot < SLOTS)
                slots_[static_cast<std::size_t>(slot)].first.store(t, std::memory_order_relaxed);
        }
        if (slot < SLOTS)
            slots_[static_cast<std::size_t>(slot)].last.store(t, std::memory_order_relaxed);
    }

    void end()
    {
        const long long stop = now_ns();
        cpu_ms_ += static_cast<double>(process_cpu_ns() - cpu_start_) / 1e6;
        wall_ms_ += static_cast<double>(stop - start_) / 1e6;
        const int used = std::min(slots_used_.load(std::memory_order_relaxed), SLOTS);
        long long latest_first = start_, earliest_last = stop;
        for (int i = 0; i < used; ++i) {
            latest_first = std::max(latest_first, slots_[static_cast<std::size_t>(i)].first.load());
            earliest_last = std::min(earliest_last, slots_[static_cast<std::size_t>(i)].last.load());
        }
        lag_ms_ += static_cast<double>(latest_first - start_) / 1e6;
        tail_ms_ += static_cast<double>(stop - earliest_last) / 1e6;
        threads_ += used;
        ++batches_;
    }

    void report(benchmark::State& state, int processors) const
    {
        const double n = batches_ > 0 ? batches_ : 1;
        state.counters["cpu_ms"] = cpu_ms_ / n;
        state.counters["cpu_share"] = wall_ms_ > 0 ? cpu_ms_ / (wall_ms_ * processors) : 0;
        state.counters["start_lag_ms"] = lag_ms_ / n;
        state.counters["tail_ms"] = tail_ms_ / n;
        state.counters["threads"] = threads_ / n;
    }

private:
    static constexpr int SLOTS = 256;
    struct slot_times {
        std::atomic<long long> first{0};
        std::atomic<long long> last{0};
    };

    // Batches are numbered over every timeline, so that a thread's note of the last batch it
    // joined never matches a batch of another timeline.
    static std::atomic<long>& next_batch()
    {
        static std::atomic<long> n{0};
        return n;
    }
    static long long now_ns()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static long long process_cpu_ns()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (static_cast<long long>(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000000000LL +
               (static_cast<long long>(u.ru_utime.tv_usec) + u.ru_stime.tv_usec) * 1000LL;
    }

    long batch_ = 0;
    std::atomic<int> slots_used_{0};
    std::array<slot_times, SLOTS> slots_;
    long long start_ = 0;
    long long cpu_start_ = 0;
    double cpu_ms_ = 0, wall_ms_ = 0, lag_ms_ = 0, tail_ms_ = 0, threads_ = 0;
    long batches_ = 0;
};

} // namespace qvbench
