// An edit bound to a scope: opened by the constructor, closed by end(), and closed by the
// destructor when the painting in between failed (Pic::abort_edit), so that an exception never
// leaves the picture with an edit open.
#pragma once

namespace paint {

class CanvasView;
class Pic;

class c_edit_scope {
public:
    // Pic::begin_edit; its exceptions propagate and no edit is then open.
    c_edit_scope(Pic* picture, CanvasView* owner, int tool);
    ~c_edit_scope();
    c_edit_scope(const c_edit_scope&) = delete;
    c_edit_scope& operator=(const c_edit_scope&) = delete;

    // Pic::end_edit: the record is pushed as one undo step.
    void end();

private:
    Pic* pic_;
};

} // namespace paint
