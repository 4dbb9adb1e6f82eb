/*
 * Keeps the zoom factors in one sorted list and searches it for the next step or an end.
 */
#include "seams/app/zoom_list.h"

#include <algorithm>
#include <utility>

namespace paint {

namespace {
std::vector<double>& list()
{
    static std::vector<double> zooms;
    return zooms;
}

constexpr double ZOOM_EPSILON = 1.0 / 10000;
} // namespace

void set_zoom_list(std::vector<double> zooms)
{
    // The step searches and the front and back reads below rely on this order.
    std::sort(zooms.begin(), zooms.end());
    list() = std::move(zooms);
}

const std::vector<double>& zoom_list()
{
    return list();
}

} // namespace paint

double zoom_step_up(double zoom)
{
    // With 0.5, 1 and 2 listed, 0.99995 steps to 2, since 1 is within the tolerance.
    for (double z : paint::zoom_list())
        if (z > zoom + paint::ZOOM_EPSILON)
            return z;
    return zoom;
}

double zoom_step_down(double zoom)
{
    const std::vector<double>& zooms = paint::zoom_list();
    // Runs from the largest entry down, so the first match is the nearest smaller one.
    for (auto it = zooms.rbegin(); it != zooms.rend(); ++it)
        if (*it < zoom - paint::ZOOM_EPSILON)
            return *it;
    return zoom;
}

double zoom_max()
{
    const std::vector<double>& zooms = paint::zoom_list();
    return zooms.empty() ? 8.0 : zooms.back();
}

double zoom_min()
{
    const std::vector<double>& zooms = paint::zoom_list();
    return zooms.empty() ? 0.0625 : zooms.front();
}
