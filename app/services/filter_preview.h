// The filter whose preview the application's idle pass advances while the filter's dialog is
// open.  The tone-curve and HSV commands register their filter before the dialog runs and clear
// it after commit or cancel; at most one filter is registered at a time.
#pragma once

namespace paint {
class Filter;

// Registers the filter (replacing any other); not owned.
void set_filter_preview(Filter* filter);
void clear_filter_preview();
// The registered filter, or null.
Filter* get_filter_preview();
} // namespace paint
