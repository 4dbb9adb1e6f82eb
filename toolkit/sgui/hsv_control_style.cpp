/*
 * Keeps a list of live controls without owning them and calls each after the style setting flips.
 */
#include "toolkit/sgui/hsv_control_style.h"

#include "foundation/params.h"

#include <algorithm>
#include <vector>

namespace paint {

namespace {

std::vector<c_hsv_styled*>& styled()
{
    static std::vector<c_hsv_styled*> controls;
    return controls;
}

} // namespace

void add_hsv_styled(c_hsv_styled* control)
{
    auto& list = styled();
    if (control && std::find(list.begin(), list.end(), control) == list.end())
        list.push_back(control);
}

void remove_hsv_styled(c_hsv_styled* control)
{
    auto& list = styled();
    list.erase(std::remove(list.begin(), list.end(), control), list.end());
}

void toggle_hsv_control_style()
{
    prm::hsv_control_style = prm::hsv_control_style == 0 ? 1 : 0;
    auto& list = styled();
    // Walks by index with the size read each time, because an iterator would become invalid if a
    // restyle registered another control.
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->restyle();
}

} // namespace paint
