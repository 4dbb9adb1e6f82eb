#include "formats/psd_tasks.h"

#include "tasks/task_mgr.h"

#include <memory>
#include <vector>

namespace paint {

namespace {

class c_psd_task : public c_task {
public:
    c_psd_task(const std::function<void(int)>& body, int index) : body_(body), index_(index)
    {
        caller_owned = 1;
    }
    void run() override { body_(index_); }

private:
    const std::function<void(int)>& body_;
    int index_;
};

} // namespace

void run_psd_tasks(int count, const std::function<void(int)>& body)
{
    c_task_mgr* pool = count > 1 ? get_task_mgr("psd") : nullptr;
    if (!pool) {
        for (int i = 0; i < count; ++i)
            body(i);
        return;
    }
    std::vector<std::unique_ptr<c_psd_task>> tasks;
    tasks.reserve(static_cast<std::size_t>(count));
    // The pool takes the task pushed last first: push in reverse so that bands start from the
    // top.
    for (int i = count - 1; i >= 0; --i) {
        tasks.push_back(std::make_unique<c_psd_task>(body, i));
        pool->push_task(tasks.back().get());
    }
    pool->run_all();
}

} // namespace paint
