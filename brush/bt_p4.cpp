#include "brush/bt_p4.h"

namespace paint {

c_bt_p4::c_bt_p4() : c_brush_type(BRUSH_TYPE_P4)
{
    for (int i = 0; i < P4_CHAINS; ++i) {
        c_ki* head = nullptr;
        c_ki** link = &head;
        double radius = 0.1;
        for (int j = 0; j < P4_NODES; ++j) {
            *link = new c_ki;
            (*link)->radius = radius;
            link = &(*link)->next;
            radius *= 1.2;
        }
        chains.push_back(head);
    }
}

c_bt_p4::~c_bt_p4()
{
    delete_all(chains);
}

void c_bt_p4::begin_paint_hook()
{
    needs_layout = true;
    c_brush_type::begin_paint_hook();
}

void c_bt_p4::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    if (needs_layout) {
        needs_layout = false;
        for (int i = 0; i < chains.size(); ++i) {
            int j = 0;
            for (c_ki* node = chains[i]; node; node = node->next, ++j)
                node->position = c_dpoint(x + j * 10.0 * i, y + j * 10.0);
        }
    }
    for (int i = 0; i < chains.size(); ++i)
        for (c_ki* node = chains[i]; node; node = node->next)
            dab_symmetry(canvas, node->position.x, node->position.y, node->radius, colour);
}

} // namespace paint
