// The busy cursor of long operations, shown on the toolkit's screen object.
#pragma once

#include <cstdint>

// Shows the busy cursor when a long operation has lasted longer than its delay, and restores
// the previous cursor when it ends.  Keep one on the stack and call `update` from the loop.
class c_set_cursor {
public:
    explicit c_set_cursor(int delay_ms);
    virtual ~c_set_cursor();
    c_set_cursor(const c_set_cursor&) = delete;
    c_set_cursor& operator=(const c_set_cursor&) = delete;
    void update();

private:
    bool shown_;
    int delay_;
    uint32_t start_;
    int saved_kind_;
};
