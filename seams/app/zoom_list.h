// The application's zoom list: the zoom factors that the zoom commands and the wheel step
// through (1.0 is 100 %).  The list starts empty; whoever reads the zoom settings fills it.
// GUI thread only.
#pragma once

#include <vector>

namespace paint {

// Replaces the list; the entries are kept sorted ascending.
void set_zoom_list(std::vector<double> zooms);
const std::vector<double>& zoom_list();

} // namespace paint

// The smallest entry larger than the zoom (entries within 1/10000 of it count as equal), the
// zoom itself when there is none.
double zoom_step_up(double zoom);
// The largest entry smaller than the zoom, the zoom itself when there is none.
double zoom_step_down(double zoom);
// The largest and the smallest entry; 8 and 0.0625 while the list is empty.
double zoom_max();
double zoom_min();
