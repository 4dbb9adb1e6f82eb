// A container that shows a list of child controls laid out in a virtual content area larger
// than itself, with a vertical and an optional horizontal scroll bar drawn by the toolkit.
//
// The children are placed by their virtual bounds (`virtual_x` .. `virtual_height`): the box
// moves each one to its virtual position less the scroll offsets and parks those out of sight
// at (-100, -100) with size 0.  A bar's buttons scroll by 20 pixels, a press on its track by
// half a page, its thumb by the dragged distance.
#pragma once

#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/control.h"

#include <vector>

class TQVScrollBar;
class TQVScrollBox;

class TQVScrollThumb : public sgui::TGraphicControl2 {
public:
    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;

    TQVScrollBar* bar = nullptr;
    // The press point in the bar's coordinates and the bar's position then.
    int32_t press_x = 0;
    int32_t press_y = 0;
    int32_t press_position = 0;
};

class TQVScrollButton : public sgui::TGraphicControl2 {
public:
    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override;
    // Scrolls the bar's box by 20 pixels: forward for the bar's forward button, else back.
    void step();

    TQVScrollBar* bar = nullptr;
    int32_t pressed = 0;
};

class TQVScrollBar : public sgui::TWinControl2 {
public:
    // Makes the backward button, the forward button and the thumb, in this order, as children.
    TQVScrollBar();
    ~TQVScrollBar() override;

    void paint() override;
    void on_resize() override { layout(); }
    // A press on the track between the buttons steps half a page towards the press.
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override {}

    // Places the buttons and the thumb for the range, page and position; the thumb shows only
    // while the range is at least the page.
    void layout();
    // Sets the box's offset half a page on in the step direction while the last press point
    // lies beyond the thumb on that side.
    void page_step();

    int32_t step_direction = 1;
    int32_t mouse_x = 0;
    int32_t mouse_y = 0;
    TQVScrollButton* forward_button;
    TQVScrollButton* backward_button;
    TQVScrollThumb* thumb;
    bool vertical = true;
    TQVScrollBox* box = nullptr;
    int32_t range = 100;
    int32_t position = 0;
    int32_t page = 101;
};

class TQVScrollBody : public sgui::TWinControl2 {
public:
    TQVScrollBody();
    ~TQVScrollBody() override;

    // Draws the windowless items of the box whose top or bottom lies inside the body.
    void paint() override;
    void on_resize() override {}

    TQVScrollBox* box = nullptr;
    Graphics::TBitmap* bitmap;
};

class TQVScrollBox : public sgui::TWinControl2 {
public:
    // Makes the vertical bar, the horizontal bar and the body, in this order, as children.
    TQVScrollBox();
    ~TQVScrollBox() override;

    void paint() override;
    void on_resize() override { arrange(); }
    bool is_scroll_box() override { return true; }

    // Places the bars and the body in the box's client area, then lays out the items and
    // updates the extent.
    virtual void arrange();
    // Moves every item to its virtual place less the offsets, parking those out of sight.
    void layout_children();
    // The content size from the visible items; offsets back to 0 when the content fits; the
    // bars follow.
    void update_extent();
    // Clamp the offset to 0 .. content less body and apply it.
    void set_offset_x(int value);
    void set_offset_y(int value);
    // Scrolls vertically just far enough to show the item's virtual span.
    void scroll_into_view(TControl2* item);

    TQVScrollBar* vertical_bar;
    TQVScrollBar* horizontal_bar;
    TQVScrollBody* body;
    // The scrolled children (filled by derived boxes; not owned).
    std::vector<sgui::TWinControl2*> items;
    int32_t content_width = 0;
    int32_t content_height = 0;
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    bool vertical_only = false;

private:
    void apply_offset(int32_t& offset, int v, int content, int visible);
};
