// The interval of the application's idle timer, chosen by the two device flags of
// seams/app/app_clients.h.
#pragma once

namespace paint {
// 16 ms while the gamepad or the 3D mouse moves a view, else 100 ms.
int idle_interval_ms();
} // namespace paint
