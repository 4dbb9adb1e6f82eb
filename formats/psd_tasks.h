// Work of the PSD reader and writer spread over the worker pool: channel planes are packed
// and unpacked a band of rows at a time, each band independent of the others.
#pragma once

#include <functional>

namespace paint {

// Runs body(0) .. body(count - 1) as one batch of tasks on the worker pool and the calling
// thread together, or one after another on the calling thread when there is no pool.  The
// first exception a body throws is passed on once the batch has ended.  Call from the GUI
// thread; the bodies must not allocate from the tile pools or run batches themselves.
void run_psd_tasks(int count, const std::function<void(int)>& body);

} // namespace paint
