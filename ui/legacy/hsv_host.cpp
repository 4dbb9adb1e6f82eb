/*
 * The host wraps one interchangeable child and reaches it through its base class, so sizing code
 * works for both styles. Creating a child also sets the margin that later sizing reads, so
 * make_child has to run first. The style switch changes the setting and then walks the colour
 * model's host list, where each host replaces its own child.
 */
#include "ui/legacy/hsv_host.h"

#include "color/color_mgr.h"
#include "foundation/params.h"
#include "ui/legacy/hsv_square.h"

#include <algorithm>

namespace {

constexpr int RING_DEFAULT = 150;

} // namespace

THSVControl::THSVControl(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
    make_child(paint::prm::hsv_control_style);
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->hsv_hosts.push_back(this);
}

THSVControl::~THSVControl()
{
    // Leaves the list before the child is deleted, so a later style switch cannot reach a
    // destroyed host.
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->hsv_hosts.remove(this);
    remove_child(child);
    delete child;
}

void THSVControl::make_child(int style)
{
    if (style != 0) {
        margin = 5;
        child = new v_hsv_ctrl2();
        child->set_bounds(5, 5, child->width(), child->height());
    } else {
        margin = 0;
        child = new hsv_old::THSVControl();
    }
    child->set_parent(this);
}

void THSVControl::set_size(int s)
{
    child->set_size(std::max(1, s - 2 * margin));
    // The host is measured from the child's resulting size, not from s, since a style may be
    // taller than it is wide. In style 1, s = 160 gives a child of 150 and a host of 160.
    outer_width = child->width() + 2 * margin;
    outer_height = child->height() + 2 * margin;
    set_bounds(left(), top(), outer_width, outer_height);
}

void THSVControl::set_width(int w)
{
    const int edge = std::max(10, w);
    // A width of 200 gives 190 in style 0 and 200 in style 1.
    set_size(paint::prm::hsv_control_style == 0 ? edge - 10 : edge);
}

void THSVControl::on_resize()
{
    child->set_bounds(margin, margin, width() - 2 * margin, height() - 2 * margin);
}

void THSVControl::rebuild(int style)
{
    remove_child(child);
    delete child;
    child = nullptr;
    make_child(style);
    if (outer_width <= 0 || outer_height <= 0) {
        // Never sized: the style's own default, and the host around it.
        set_size((style != 0 ? RING_DEFAULT : paint::prm::hs_control_size) + 2 * margin);
        return;
    }
    // An outer size of 160 by 170 in style 0 gives min(150, 150) = 150; 160 by 160 in style 1 also
    // gives 150.
    const int edge = style != 0 ? std::min(outer_width - 10, outer_height - 10) : std::min(outer_width - 10, outer_height - 20);
    child->set_size(std::max(1, edge));
}

namespace paint {

void toggle_hsv_control_style()
{
    ColorMgr* mgr = get_color_mgr();
    if (!mgr)
        return;
    prm::hsv_control_style = (prm::hsv_control_style + 1) % 2;
    for (int i = 0; i < mgr->hsv_hosts.size(); ++i)
        mgr->hsv_hosts[i]->rebuild(prm::hsv_control_style);
}

} // namespace paint
