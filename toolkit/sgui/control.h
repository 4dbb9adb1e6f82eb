// The own toolkit's object model: the root classes, the control record with its defaults,
// children, geometry and the virtual operations every control shares; and the native window of
// a control with the message switch that turns window messages into those operations.
//
// A control is a plain object that may or may not own a window of the class "v_ctrl"; one
// without a window is painted by a windowed ancestor.  Colours are 32-bit toolkit colours: a
// non-negative value is a COLORREF, a negative one names a system colour by its low byte
// (0x8000000F is the button face).
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>
#include <vector>

class TCanvas;

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

class TComponent : public TObject {
public:
    explicit TComponent(void* owner = nullptr) : owner(owner) {}

    int32_t tag = 0;
    void* owner;
};

// A window message as `dispatch_message` receives it.
struct TMessage {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result;
};

// The window class of every toolkit control.
constexpr const char* TOOLKIT_WINDOW_CLASS = "v_ctrl";

class TControl : public TComponent {
public:
    TControl();
    // Deletes the canvas; the window and the children are left to the owner (see remove_child).
    ~TControl() override;

    // --- The shared virtual operations, in the order of the operation table. ---
    virtual void spare_hook1() {}
    virtual void on_set_focus(HWND lost) {}
    virtual void paint() {}
    virtual bool allow_main_destroy() { return true; }
    // Saves the context, selects the toolkit font, paints, restores the context.
    virtual void paint_message();
    virtual void close_query(bool* can_close) {}
    virtual void on_close() {}
    virtual void on_set_cursor() {}
    virtual void on_activate_app(bool active);
    virtual void on_activate(bool active) {}
    virtual void on_command(int code, int id, LPARAM lparam) {}
    virtual void on_init_menu_popup(HMENU menu) {}
    virtual int on_render_all_formats() { return 0; }
    virtual int on_render_format() { return 0; }
    virtual void spare_hook15() {}
    virtual void on_resize() {}
    virtual void on_move() {}
    virtual void on_tablet_packet() {}
    virtual void on_left_down(int x, int y, int keys) {}
    virtual void on_left_drag(int x, int y, int keys) {}
    virtual void on_left_up(int x, int y, int keys) {}
    virtual void on_left_double_click(int x, int y, int keys) { on_left_down(x, y, keys); }
    virtual void on_right_down(int x, int y, int keys) {}
    virtual void on_right_drag(int x, int y, int keys) {}
    virtual void on_right_up(int x, int y, int keys) {}
    virtual void on_hover(int x, int y, int keys) {}
    virtual void on_proximity(LPARAM lparam) {}
    // A drag of the held button, else a hover.
    virtual void on_mouse_move(int x, int y, int keys);
    virtual void on_key_down(int vk) {}
    virtual void on_key_up(int vk) {}
    virtual void on_kill_focus(HWND gets) {}
    virtual void on_char(int c) {}
    virtual bool is_scroll_box() { return false; }
    virtual bool is_popup_window() { return false; }
    virtual bool is_tool_window() { return false; }
    virtual bool is_form() { return false; }
    // The message switch.
    virtual LRESULT window_proc(UINT message, WPARAM wparam, LPARAM lparam);
    virtual void dispatch_message(TMessage& message);
    virtual void after_create() {}
    virtual void on_wheel(int x, int y, int delta) {}
    virtual int client_height() { return height_; }
    virtual int client_width() { return width_; }
    virtual RECT client_rect();
    // The window text while there is a window, else the caption.
    virtual std::string get_text();
    virtual void draw_on(TCanvas* canvas, int x, int y) {}

    // --- Hierarchy. ---
    // Detaches from the old parent (destroying the window), attaches to the new one and creates
    // the window tree when the new parent has a window.
    void set_parent(TControl* parent);
    TControl* parent() const { return parent_; }
    void add_child(TControl* child);
    // Destroys the child's window, if any, and takes it out of the list.
    void remove_child(TControl* child);
    const std::vector<TControl*>& children() const { return children_; }

    // --- Geometry, in the parent's client pixels. ---
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int pos_x() const { return left_; }
    int pos_y() const { return top_; }
    int right() const { return left_ + width_; }
    int bottom() const { return top_ + height_; }
    RECT bounds_rect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
    void set_bounds(int x, int y, int w, int h);
    void set_bounds_if_changed(int x, int y, int w, int h);
    void set_width(int w);
    void set_height(int h);
    // Moves the control to that top (left) edge, keeping the rest of its bounds.
    void set_top(int y);
    void set_left(int x);
    void set_width_wrapper(int w) { set_width(w); }
    void set_height_wrapper(int h) { set_height(h); }
    void set_right(int x) { set_width(x - left_); }
    void set_client_size(int cw, int ch);
    POINT screen_to_client(POINT screen);
    POINT client_origin();

    // --- State. ---
    void set_visible(bool on);
    bool is_visible() const { return visible; }
    void set_enabled(bool on);
    void set_enabled_flag(bool on) { enabled = on; }
    bool is_enabled() const { return enabled; }
    void set_cursor_kind(int kind);
    void set_layout_kind(int kind);
    void set_option_flag(bool on);
    // Sends WM_SETTEXT when the window text differs; creates the window first.
    void set_text(const std::string& text);
    std::string get_window_text();
    void invalidate();
    void repaint();
    void bring_to_front();
    bool has_focus();
    void set_focus();
    TCanvas* get_canvas() const { return canvas; }
    bool has_window() const { return window_handle != nullptr; }
    bool is_created() const { return window_handle != nullptr; }

    // --- The native window. ---
    void create_window();
    void create_window_tree();
    void create_children_windows();
    // The window, created (with the whole tree) on first demand.
    HWND handle();
    // Creates the window tree under a foreign window (a Qt widget's handle).
    HWND create_handle_under(HWND native);
    HWND parent_window();
    static HWND parent_handle_of(TControl* control) { return control ? control->handle() : nullptr; }
    // The entry from the window procedure: the message inside a catch-all.
    LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_close(UINT message, WPARAM wparam, LPARAM lparam);

    // --- The control record. ---
    TCanvas* canvas;
    HWND window_handle = nullptr;
    int32_t proximity_count = 0;
    bool in_proximity = false;
    bool left_button_down = false;
    bool right_button_down = false;
    bool erase_background = true;
    bool focus_on_click = false;
    bool wants_double_clicks = false;
    bool mouse_enabled = true;
    bool main_window = false;
    bool visible = true;
    uint32_t ex_style = 0;
    bool hosted = false;
    HWND native_parent = nullptr;
    std::string caption;
    bool enabled = true;
    int32_t cursor_kind = 1;
    int32_t layout_kind = 0;
    bool option_flag = false;
    bool option_flag_pending = false;
    int32_t client_width_cache = 100;
    int32_t client_height_cache = 20;
    // The registered parameter a bound control writes its value to (0: none).
    int32_t param_id = 0;

protected:
    TControl* parent_ = nullptr;
    std::vector<TControl*> children_;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t width_ = 100;
    int32_t height_ = 20;

private:
    LRESULT window_pos_changed(const WINDOWPOS* pos);
};

// A control with a rectangle inside the scrolled content of a scroll box.
class TControl2 : public TControl {
public:
    RECT local_rect() const { return RECT{0, 0, width_, height_}; }

    int32_t virtual_x = 0;
    int32_t virtual_y = 0;
    int32_t virtual_width = 0;
    int32_t virtual_height = 0;
};

// A control whose client size is its window's.
class TWinControl : public TControl2 {
public:
    int client_height() override;
    int client_width() override;
};

// A control that normally has no window.
class TGraphicControl : public TControl2 {};

namespace sgui {

class TWinControl2 : public TWinControl {
public:
    virtual void set_width(int w) { TControl::set_width(w); }
    // Called by the application's idle pass for registered controls (idle_controls.h).
    virtual void on_idle() {}
};

class TGraphicControl2 : public TGraphicControl {
public:
    virtual void set_width(int w) { TControl::set_width(w); }
    virtual void on_idle() {}
};

} // namespace sgui

// Invalidates the control (for use as a callback).
void invalidate_control(TControl* control);
// Registers the class "v_ctrl" once; later calls do nothing (a failed registration is not
// tried again).
void register_toolkit_window_class();
LRESULT toolkit_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The window of the control that took the mouse capture on a left press, null otherwise.
HWND toolkit_capture_window();
// Lets the capture go when a toolkit control holds it (before a popup menu takes the mouse).
void release_toolkit_capture();
