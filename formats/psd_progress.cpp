/*
 * Passes the steps of a run on to one process-wide progress object, and drops them when none is
 * installed.
 */
#include "formats/psd_progress.h"

namespace paint {

namespace {

psd_progress* g_progress = nullptr;

} // namespace

psd_progress* set_psd_progress(psd_progress* progress)
{
    psd_progress* previous = g_progress;
    g_progress = progress;
    return previous;
}

psd_progress* installed_psd_progress()
{
    return g_progress;
}

// The pointer is copied once, so begin and end reach the same object even if another is installed
// meanwhile; that object must outlive the scope.
psd_progress_scope::psd_progress_scope(const std::string& caption) : progress_(g_progress)
{
    if (progress_)
        progress_->begin(caption);
}

psd_progress_scope::~psd_progress_scope()
{
    if (progress_)
        progress_->end();
}

void psd_progress_scope::set_value(int value)
{
    if (progress_)
        progress_->set_value(value);
}

int psd_progress_scope::value() const
{
    return progress_ ? progress_->value() : 0;
}

void psd_progress_scope::set_minimum(int value)
{
    if (progress_)
        progress_->set_minimum(value);
}

void psd_progress_scope::set_maximum(int value)
{
    if (progress_)
        progress_->set_maximum(value);
}

void psd_progress_scope::set_text(const std::string& text)
{
    if (progress_)
        progress_->set_text(text);
}

void psd_progress_scope::start_count(int maximum)
{
    set_value(0);
    set_minimum(0);
    set_maximum(maximum);
}

void psd_progress_scope::step()
{
    // The count is kept by the progress object, not here; without one this works out 0 + 1 and
    // drops it.
    set_value(value() + 1);
}

} // namespace paint
