// What a batch of the worker pool costs: N tiny tasks (each writes its own slot), run inline
// on one processor, and on the pool with 2 processors and with every processor of the
// machine.  The tasks are built in place for every batch, as the compositor builds its chunk
// tasks on the stack.
#include "tasks/task_mgr.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

class tiny_task : public paint::c_task {
public:
    explicit tiny_task(int* slot) : slot_(slot) { caller_owned = 1; }
    void run() override { *slot_ += 1; }

private:
    int* slot_;
};

int machine_processors()
{
    unsetenv("QV_PROCESSORS");
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}

void use_processors(int n)
{
    setenv("QV_PROCESSORS", std::to_string(n).c_str(), 1);
    paint::reset_task_mgr_for_test();
}

// Args: task count, processors (0: every processor of the machine).
void BM_TaskBatch(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int procs = state.range(1) ? static_cast<int>(state.range(1)) : machine_processors();
    use_processors(procs);
    paint::c_task_mgr* mgr = paint::get_task_mgr("blend");

    std::vector<int> slots(static_cast<std::size_t>(n), 0);
    // Raw room for the tasks, constructed anew for every batch.
    std::unique_ptr<unsigned char[]> room(new unsigned char[sizeof(tiny_task) * static_cast<std::size_t>(n)]);
    tiny_task* tasks = reinterpret_cast<tiny_task*>(room.get());

    for (auto _ : state) {
        if (!mgr) {
            for (int i = 0; i < n; ++i)
                slots[static_cast<std::size_t>(i)] += 1;
        } else {
            for (int i = 0; i < n; ++i)
                mgr->push_task(new (&tasks[i]) tiny_task(&slots[static_cast<std::size_t>(i)]));
            mgr->run_all();
            for (int i = 0; i < n; ++i)
                tasks[i].~tiny_task();
        }
        benchmark::DoNotOptimize(slots.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["processors"] = procs;
    paint::reset_task_mgr_for_test();
}

BENCHMARK(BM_TaskBatch)
    ->ArgNames({"tasks", "procs"})
    ->ArgsProduct({{4, 16, 64, 256, 1024}, {1, 2, 0}})
    ->UseRealTime();

} // namespace
