// Sets the worker pool's processor count (QV_PROCESSORS) for a test and puts the old value back,
// with a fresh pool, when it goes.
#pragma once

#include "tasks/task_mgr.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace qvtest {

class Processors {
public:
    Processors()
    {
        if (const char* old = std::getenv("QV_PROCESSORS"))
            saved_ = std::make_unique<std::string>(old);
    }
    ~Processors()
    {
        paint::reset_task_mgr_for_test();
        if (saved_)
            setenv("QV_PROCESSORS", saved_->c_str(), 1);
        else
            unsetenv("QV_PROCESSORS");
    }
    Processors(const Processors&) = delete;
    Processors& operator=(const Processors&) = delete;

    // n processors; 0 unsets the variable, so the pool takes every processor.
    void use(int n)
    {
        paint::reset_task_mgr_for_test();
        if (n > 0)
            setenv("QV_PROCESSORS", std::to_string(n).c_str(), 1);
        else
            unsetenv("QV_PROCESSORS");
    }

private:
    std::unique_ptr<std::string> saved_;
};

} // namespace qvtest
