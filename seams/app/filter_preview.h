// The filter whose preview the application's idle pass advances while the filter's dialog is
// open.  The tone-curve and HSV commands register their filter before the dialog runs and clear
// it after commit or cancel; at most one filter is registered at a time.  The application keeps
// it (c_document_host::filter_preview).
#pragma once

#include "seams/app/document_host.h"

namespace paint {

// Registers the filter (replacing any other); not owned.
inline void set_filter_preview(Filter* filter)
{
    document_host().set_filter_preview(filter);
}
inline void clear_filter_preview()
{
    document_host().set_filter_preview(nullptr);
}
// The registered filter, or null.
inline Filter* get_filter_preview()
{
    return document_host().filter_preview();
}

} // namespace paint
