// The picture views of the docks: the navigator, which shows the whole picture with a frame
// around what the active canvas view shows and lets the user drag that frame to pan, zoom (at a
// corner) or rotate (at an edge) the canvas view; and the layer view, which shows the current
// layer alone, following the active canvas view's centre, zoom and angle.
//
// Both follow a `target` (the active canvas view, set by their host controls, view_ctrls.h)
// and are drawn through the picture view's cells and back buffers.  The navigator draws its
// frame straight onto its window (draw_segment) and erases it from back buffer 1.  GUI thread
// only.
#pragma once

#include "toolkit/sgui/control.h"
#include "view/pic_view.h"

namespace paint {

class CLayer;

// A secondary view following a canvas view; its mouse operations do nothing.
class c_sub_view : public PicView {
public:
    c_sub_view(TControl* host, TCanvas* host_canvas, CPicture* picture);

    // Window coordinates; the third argument is 0 from the hosts.
    virtual void mouse_down(int x, int y, int flags) {}
    virtual void mouse_drag(int x, int y, int flags) {}
    virtual void mouse_up(int x, int y, int flags) {}
    virtual void hover(int x, int y, int flags) {}

    // The view followed; none at first.
    PicView* target = nullptr;
};

// The current layer alone, rendered from the picture's working canvas.
class c_layer_view : public c_sub_view {
public:
    c_layer_view(TControl* host, TCanvas* host_canvas, CPicture* picture);

    // Renders everything again when the current layer changed, mirrors with setting 30581,
    // takes the target's centre, angle and a zoom that shows the target's region in this
    // window, then runs the timed render.
    void idle_render(int* budget, bool* done) override;

    CLayer* shown_layer = nullptr;
};

// The navigator.
class NaviView : public PicView {
public:
    enum drag_kind { DRAG_NONE = 0, DRAG_MOVE = 1, DRAG_JUMP = 2, DRAG_ZOOM = 3, DRAG_ROTATE = 4 };

    NaviView(TControl* host, TCanvas* host_canvas, CPicture* picture);

    void on_canvas_resized(CPicture* picture) override;
    bool is_navigator() override { return true; }
    // The base's resize, then the zoom that fits the picture (1/1.4 of it while following the
    // target's rotation, leaving room for the turned picture).
    void resize(int w, int h) override;
    void invalidate_all() override;
    void update_changed_tiles() override;

    virtual void mouse_down(int x, int y, int flags);
    virtual void mouse_drag(int x, int y, int flags);
    virtual void mouse_up(int x, int y, int flags);
    // The host's cursor kind by the hit test: 0 none, 3 move, 1 corner zoom, 2 rotation.
    virtual void hover(int x, int y, int flags);

    void set_target_view(PicView* view);
    void set_follow_view(bool on) { follow = on ? 1 : 0; }
    // The fitting zoom for the host's size (1/1.4 of it while following).
    void fit_to_window();
    // What a press at the window point would do (drag_kind).
    int hit_test(int x, int y);
    // The target's window outline, its top edge in 0x646478 and the others in 0x9696E6 (a
    // frame drawn before at another place is erased first); with `follow` the navigator takes
    // the target's angle and mirrors before.
    void draw_view_frame();
    void erase_view_frame();

    PicView* target = nullptr;
    int32_t drag_mode = DRAG_NONE;
    double corner_distance = 0;
    double edge_angle = 0;
    c_dpoint last_mouse{0, 0};
    c_dpoint frame[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    BYTE follow = 0;

private:
    // The canvas point under a navigator window point, in the target's window.
    c_dpoint target_point(double x, double y);
    // The target scrolled (held on the picture) so that the canvas point under the window point
    // comes to its middle.
    void centre_target_at(int x, int y);
    // The integer offset of the canvas point under the window point from the target's centre;
    // its angle about the centre in [0, 2π).
    bool offset_angle(int x, int y, double& a);
    // Whether `frame` holds a frame drawn on the window.
    bool frame_drawn = false;
};

// The frame's colours (toolkit colours 0x00BBGGRR).
constexpr int32_t NAVI_FRAME_TOP_COLOR = 0x646478;
constexpr int32_t NAVI_FRAME_COLOR = 0x9696E6;

} // namespace paint

// Declared with the views; nothing makes them.
class TQVObject : public TObject {
public:
    virtual void qv_object_call(int a, int b) {}
};

class TQVUIObject : public TQVObject {
public:
    virtual void qv_ui_call(int value) {}
};
