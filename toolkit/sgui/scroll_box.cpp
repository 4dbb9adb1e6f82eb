/*
 * Scrolls a list of items inside a body window and keeps two bars in step with it. Button clicks,
 * track presses and thumb drags end in the box's set_offset_x or set_offset_y, which clamp the
 * offset and move the items. Then update_extent copies range, page and position to the bars, whose
 * layout moves the thumb. The box's offsets are thus the master and a bar's position is a copy.
 * After an item's virtual bounds or visibility change, layout_children and update_extent must run
 * for the view to follow; arrange runs both, in that order.
 */
#include "toolkit/sgui/scroll_box.h"

#include "platform/menu.h"

#include <algorithm>

namespace {

constexpr int32_t BUTTON_FACE = static_cast<int32_t>(0x8000000F);
// The 35 in the bar's layout is two of these plus the 5 pixels added to the thumb's length.
constexpr int BUTTON_SIZE = 15;
// Pixels a button click scrolls.
constexpr int BUTTON_STEP = 20;

// Takes an owned child out of its parent (with its window) and deletes it.
void delete_child(TControl* parent, TControl* child)
{
    // The parent must let go of the child first, or it would be left with a pointer to a deleted
    // control.
    parent->remove_child(child);
    delete child;
}

// The span is half open: with size 100, 99 is inside and 100 is outside.
bool in_span(int v, int size)
{
    return v >= 0 && v < size;
}

} // namespace

// --- Thumb ---

void TQVScrollThumb::paint()
{
    c_canvas scope(canvas);
    canvas->draw_raised_edge(0, 0, width(), height());
}

// Stores the press in the bar's coordinates, because the thumb moves during the drag and its own
// coordinates move with it.
void TQVScrollThumb::on_left_down(int x, int y, int)
{
    press_x = x + left();
    press_y = y + top();
    press_position = bar->position;
}

void TQVScrollThumb::on_left_drag(int x, int y, int)
{
    TQVScrollBar& b = *bar;
    if (!b.box)
        return;
    if (b.vertical) {
        // Equals the bar's height less 35, the same track that layout uses, so thumb and pointer
        // travel together. In a bar 200 high it is 185 - 15 - 5 = 165; with range 500, a drag of
        // 33 pixels adds 33 * 500 / 165 = 100 to the position held at the press. Measuring from
        // the press, not from the last move, keeps rounding errors from adding up.
        const int track = b.forward_button->top() - b.backward_button->bottom() - 5;
        if (track > 0)
            b.box->set_offset_y((y + top() - press_y) * b.range / track + press_position);
    } else {
        const int track = b.forward_button->left() - b.backward_button->right() - 5;
        if (track > 0)
            b.box->set_offset_x((x + left() - press_x) * b.range / track + press_position);
    }
}

// --- Buttons ---

void TQVScrollButton::paint()
{
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    c.brush().set_color(BUTTON_FACE);
    c.fill_rect(local_rect());
    const int32_t ink = is_enabled() ? 0 : 0xC0C0C0;
    c.brush().set_color(ink);
    c.pen().set_color(ink);
    c.select_colours();
    const int w = width(), h = height();
    // While pressed, the arrow sits one pixel further right and down.
    const int o = pressed ? 1 : 0;
    const bool forward = bar && bar->forward_button == this;
    const bool vertical = !bar || bar->vertical;
    POINT p[3];
    // For a 15 by 15 button the corners are (3, 4), (11, 4) and (7, 10), an arrow pointing down. A
    // button without a bar takes the next branch and points up.
    if (vertical && forward) {
        p[0] = POINT{o + 3, o + 4};
        p[1] = POINT{w + o - 4, o + 4};
        p[2] = POINT{w / 2 + o, h + o - 5};
    } else if (vertical) {
        p[0] = POINT{o + 3, h + o - 6};
        p[1] = POINT{w + o - 4, h + o - 6};
        p[2] = POINT{w / 2 + o, o + 3};
    } else if (forward) {
        p[0] = POINT{o + 4, o + 3};
        p[1] = POINT{o + 4, h + o - 4};
        p[2] = POINT{w + o - 5, h / 2 + o};
    } else {
        p[0] = POINT{w + o - 6, o + 3};
        p[1] = POINT{w + o - 6, h + o - 4};
        p[2] = POINT{o + 3, h / 2 + o};
    }
    c.polygon(p, 2);
    if (pressed)
        c.draw_sunken_edge(0, 0, w, h);
    else
        c.draw_raised_edge(0, 0, w, h);
}

// Asks for a target without checking it, since the box clamps: a backward step from position 10
// asks for -10 and gets 0.
void TQVScrollButton::step()
{
    if (!bar || !bar->box)
        return;
    const int delta = bar->forward_button == this ? BUTTON_STEP : -BUTTON_STEP;
    if (bar->vertical)
        bar->box->set_offset_y(bar->position + delta);
    else
        bar->box->set_offset_x(bar->position + delta);
}

void TQVScrollButton::on_left_down(int, int, int)
{
    pressed = 1;
    step();
    if (has_window())
        paint();
}

void TQVScrollButton::on_left_up(int, int, int)
{
    pressed = 0;
    if (has_window())
        paint();
}

// --- Bar ---

TQVScrollBar::TQVScrollBar()
    : forward_button(nullptr), backward_button(new TQVScrollButton), thumb(nullptr)
{
    forward_button = new TQVScrollButton;
    thumb = new TQVScrollThumb;
    // The buttons need this pointer to find the box to scroll, and to tell by comparing addresses
    // which of the two they are.
    backward_button->bar = this;
    forward_button->bar = this;
    thumb->bar = this;
    backward_button->set_parent(this);
    forward_button->set_parent(this);
    thumb->set_parent(this);
    erase_background = true;
    focus_on_click = false;
}

TQVScrollBar::~TQVScrollBar()
{
    delete_child(this, thumb);
    delete_child(this, forward_button);
    delete_child(this, backward_button);
}

void TQVScrollBar::paint()
{
    c_canvas scope(canvas);
    canvas->brush().set_color(BUTTON_FACE);
    canvas->fill_rect(local_rect());
}

// The thumb's length is to the track as the page is to the range. With height 200, range 500, page
// 200 and position 100, the length is 165 * 200 / 500 = 66, drawn as 71, and the top is 15 + 165 *
// 100 / 500 = 48. At the last position, 300, the top is 114 and the bottom 185, just touching the
// forward button.
void TQVScrollBar::layout()
{
    const int w = width(), h = height();
    thumb->set_visible(range >= page);
    backward_button->set_bounds_if_changed(0, 0, BUTTON_SIZE, BUTTON_SIZE);
    if (vertical) {
        forward_button->set_bounds_if_changed(0, h - BUTTON_SIZE, BUTTON_SIZE, BUTTON_SIZE);
        // An empty range would divide by zero below; the thumb keeps its last bounds.
        if (range <= 0)
            return;
        const int length = (h - 35) * page / range;
        thumb->set_bounds_if_changed(0, backward_button->bottom() + (h - 35) * position / range, BUTTON_SIZE,
                                     length + 5);
    } else {
        forward_button->set_bounds_if_changed(w - BUTTON_SIZE, 0, BUTTON_SIZE, BUTTON_SIZE);
        if (range <= 0)
            return;
        const int length = (w - 35) * page / range;
        thumb->set_bounds_if_changed(backward_button->right() + (w - 35) * position / range, 0, length + 5,
                                     BUTTON_SIZE);
    }
}

void TQVScrollBar::on_left_down(int x, int y, int)
{
    if (vertical) {
        if (y <= backward_button->bottom() || y >= forward_button->top())
            return;
        // The direction is kept apart from the press point because page_step compares both with
        // the thumb.
        step_direction = y < thumb->top() ? -1 : 1;
    } else {
        if (x <= backward_button->right() || x >= forward_button->left())
            return;
        step_direction = x < thumb->left() ? -1 : 1;
    }
    mouse_x = x;
    mouse_y = y;
    page_step();
}

void TQVScrollBar::on_left_drag(int x, int y, int)
{
    mouse_x = x;
    mouse_y = y;
}

void TQVScrollBar::page_step()
{
    const int at = vertical ? mouse_y : mouse_x;
    const int before = vertical ? thumb->top() : thumb->left();
    const int after = vertical ? thumb->bottom() : thumb->right();
    // Once the thumb has reached the pointer this is false, so further steps do not carry it past.
    // With page 200, a step from position 0 asks for 100; the box clamps the result.
    const bool beyond = step_direction >= 1 ? at >= after : at < before;
    if (!box || !beyond)
        return;
    const int target = position + (page / 2) * step_direction;
    if (vertical)
        box->set_offset_y(target);
    else
        box->set_offset_x(target);
}

// --- Body ---

TQVScrollBody::TQVScrollBody() : bitmap(new Graphics::TBitmap)
{
    focus_on_click = false;
    erase_background = true;
}

TQVScrollBody::~TQVScrollBody()
{
    delete bitmap;
}

void TQVScrollBody::paint()
{
    if (!box)
        return;
    c_canvas scope(canvas);
    const int bh = height();
    // Parked items have top and bottom at -100, so this test skips them too.
    for (sgui::TWinControl2* item : box->items)
        if (item->is_visible() && (in_span(item->top(), bh) || in_span(item->bottom(), bh)))
            item->draw_on(canvas, item->left(), item->top());
}

// --- Box ---

TQVScrollBox::TQVScrollBox()
    : vertical_bar(new TQVScrollBar), horizontal_bar(new TQVScrollBar), body(new TQVScrollBody)
{
    erase_background = false;
    focus_on_click = false;
    horizontal_bar->vertical = false;
    for (TQVScrollBar* bar : {vertical_bar, horizontal_bar}) {
        bar->box = this;
        bar->set_parent(this);
    }
    body->box = this;
    body->set_parent(this);
}

TQVScrollBox::~TQVScrollBox()
{
    delete_child(this, body);
    delete_child(this, horizontal_bar);
    delete_child(this, vertical_bar);
}

void TQVScrollBox::paint()
{
    c_canvas scope(canvas);
    canvas->draw_sunken_edge(0, 0, width(), height());
    const int cw = client_width(), ch = client_height();
    canvas->brush().set_color(0xFFFFFF);
    // The square where the two bars would meet belongs to neither bar nor body, so the box fills
    // it itself.
    canvas->fill_rect(RECT{cw - 17, ch - 17, cw, ch});
}

// One pixel on each side is left for the sunken edge. With a client width of 200 the body covers x
// = 1 to 184, the bar 184 to 199, and the last pixel is edge. The body must have its size before
// the two calls at the end, which read it.
void TQVScrollBox::arrange()
{
    const int w = client_width(), h = client_height();
    if (vertical_only) {
        horizontal_bar->set_visible(false);
        body->set_bounds(1, 1, w - 17, h - 2);
        vertical_bar->set_bounds(w - 16, 1, 15, h - 2);
    } else {
        horizontal_bar->set_visible(true);
        body->set_bounds(1, 1, w - 17, h - 17);
        vertical_bar->set_bounds(w - 16, 1, 15, h - 17);
        horizontal_bar->set_bounds(1, h - 16, w - 17, 15);
    }
    layout_children();
    update_extent();
    invalidate();
}

void TQVScrollBox::layout_children()
{
    // Moving many windows paints once, at the end.
    const bool locked = window_handle && LockWindowUpdate(window_handle);
    const int bw = body->width(), bh = body->height();
    for (sgui::TWinControl2* item : items) {
        const int dx = item->virtual_x - offset_x, dy = item->virtual_y - offset_y;
        const int vw = item->virtual_width, vh = item->virtual_height;
        // An axis counts as out of sight when neither end of the item lies in the body; one such
        // axis is enough to park the item.
        const bool out_of_sight = (!in_span(dx, bw) && !in_span(dx + vw, bw)) ||
                                  (!in_span(dy, bh) && !in_span(dy + vh, bh));
        // In a body without width or height nothing could be in sight, so the items get their real
        // bounds instead of all being parked.
        if (bw != 0 && bh != 0 && out_of_sight)
            item->set_bounds_if_changed(-100, -100, 0, 0);
        else
            item->set_bounds_if_changed(dx, dy, vw, vh);
    }
    // Windows allows one locked window at a time, so the lock is released only if it was obtained
    // here.
    if (locked) {
        LockWindowUpdate(nullptr);
        UpdateWindow(window_handle);
    }
}

// Hidden items do not count, so hiding the lowest one shortens the range. The bars are laid out
// last, after all three of their values are set, since layout reads them together.
void TQVScrollBox::update_extent()
{
    content_width = 0;
    content_height = 0;
    for (sgui::TWinControl2* item : items)
        if (item->is_visible()) {
            content_width = std::max(content_width, item->virtual_x + item->virtual_width);
            content_height = std::max(content_height, item->virtual_y + item->virtual_height);
        }
    if (content_width < body->width())
        offset_x = 0;
    if (content_height < body->height())
        offset_y = 0;
    horizontal_bar->range = content_width;
    horizontal_bar->page = body->width();
    horizontal_bar->position = offset_x;
    horizontal_bar->layout();
    vertical_bar->range = content_height;
    vertical_bar->page = body->height();
    vertical_bar->position = offset_y;
    vertical_bar->layout();
}

void TQVScrollBox::set_offset_y(int v)
{
    apply_offset(offset_y, v, content_height, body->client_height());
}

void TQVScrollBox::set_offset_x(int v)
{
    apply_offset(offset_x, v, content_width, body->client_width());
}

// With content 500 and 200 visible, 350 becomes 300 and -20 becomes 0. Content smaller than the
// view gives a negative upper limit, which the second test turns into 0.
void TQVScrollBox::apply_offset(int32_t& offset, int v, int content, int visible)
{
    if (v > content - visible)
        v = content - visible;
    else if (v < 0)
        v = 0;
    if (content < visible)
        v = 0;
    if (v == offset)
        return;
    // Must be stored before the two calls: they read the box's offset member, to which this
    // reference is bound.
    offset = v;
    layout_children();
    update_extent();
}

// With offset 100 and body height 200, an item from 280 to 330 passes the visible bottom, 300, by
// 30, so the offset becomes 130. An item above the view is brought to its top edge. When neither
// applies, the current offset is set again, which merely clamps it.
void TQVScrollBox::scroll_into_view(TControl2* item)
{
    if (!item)
        return;
    const int top = item->virtual_y, height = item->virtual_height;
    const int visible_bottom = body->height() + offset_y;
    if (top < offset_y)
        set_offset_y(top);
    else if (top + height > visible_bottom)
        set_offset_y(offset_y + top + height - visible_bottom);
    else
        set_offset_y(offset_y);
}
