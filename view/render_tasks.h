// The worker-pool tasks of a view render: one screen cell each, rendered into back buffer 1
// (c_blt_rot_aa) or copied from back buffer 1 to back buffer 2 (c_blt_rot_1to2).  A task writes
// only its own cell of the buffer and its own cell's flags.
#pragma once

#include "platform/win_types.h"
#include "tasks/task.h"

#include <cstdint>

namespace paint {

class PicView;

class c_blt_rot_aa : public c_task {
public:
    c_blt_rot_aa(PicView* view, int column, int row, bool high_quality);
    void run() override;

    int32_t cell_x;
    int32_t cell_y;
    BYTE hq;
    PicView* view;
};

class c_blt_rot_1to2 : public c_task {
public:
    c_blt_rot_1to2(PicView* view, int column, int row);
    void run() override;

    int32_t cell_x;
    int32_t cell_y;
    PicView* view;
};

} // namespace paint
