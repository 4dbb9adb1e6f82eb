// The object a command leaves pending on a picture (Pic::set_command): the next command set on
// the picture hands it its id first, so that it can finish its own work (a pending curve is
// rendered before the next command runs).
#pragma once

namespace paint {

class c_command_handler {
public:
    virtual ~c_command_handler() = default;
    // Another command (id, with its own handler or null) is opening on the picture.
    virtual void execute(int id, c_command_handler* handler) = 0;
    // The undo command while this handler is pending: takes back the last step of the work it
    // keeps pending, leaving the picture's history alone.  False when it has no such work, and
    // the undo goes to the history.
    virtual bool take_back() { return false; }
};

} // namespace paint
