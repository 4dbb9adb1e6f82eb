#include "foundation/shared_helpers.h"

#include "platform/memory_status.h"
#include "platform/mmsystem.h"
#include "app/services/app_flags.h"
#include "tools/services/tool_services.h"
#include "view/screen/screen.h"

namespace {
constexpr int BUSY_CURSOR = 2;
}

namespace paint {
int tool_cursor(int tool_id)
{
    switch (tool_id) {
    case 1:
        return 3;
    case 2:
        return layer_mask_editing ? 6 : 4;
    case 3:
        return layer_mask_editing ? 7 : 5;
    case 4:
        return 10;
    case 5:
        return 8;
    case 6:
        return 9;
    case 7:
        return 13;
    case 8:
        return 12;
    case 9:
        return 1;
    case 10:
        return 2;
    case 11:
        return 11;
    case 13:
        if (tool_lasso_mode() == 2)
            return alternate_action ? 15 : 14;
        return alternate_action ? 17 : 16;
    case 33:
        return alternate_action ? 17 : 16;
    case 15:
        return alternate_action ? 19 : 18;
    default:
        return 1;
    }
}
} // namespace paint

paint::Rgb16 rgb16_from_rgb8(const paint::Rgb& c)
{
    paint::Rgb16 r;
    r.r = static_cast<uint16_t>(c.r << 8);
    r.g = static_cast<uint16_t>(c.g << 8);
    r.b = static_cast<uint16_t>(c.b << 8);
    return r;
}

void get_memory_status(int& load, int& total_phys, int& avail_phys, int& total_page,
                       int& avail_page, int& total_virtual, int& avail_virtual)
{
    MEMORYSTATUS ms;
    GlobalMemoryStatus(&ms);
    auto low32 = [](SIZE_T v) { return static_cast<int>(static_cast<uint32_t>(v)); };
    load = static_cast<int>(ms.dwMemoryLoad);
    total_phys = low32(ms.dwTotalPhys);
    avail_phys = low32(ms.dwAvailPhys);
    total_page = low32(ms.dwTotalPageFile);
    avail_page = low32(ms.dwAvailPageFile);
    total_virtual = low32(ms.dwTotalVirtual);
    avail_virtual = low32(ms.dwAvailVirtual);
}

c_set_cursor::c_set_cursor(int delay_ms) : shown_(false), delay_(delay_ms), start_(timeGetTime()), saved_kind_(0)
{
    if (TScreen* screen = TScreen::current())
        saved_kind_ = screen->cursor();
}

c_set_cursor::~c_set_cursor()
{
    if (TScreen* screen = TScreen::current())
        screen->set_cursor(saved_kind_);
}

void c_set_cursor::update()
{
    TScreen* screen = TScreen::current();
    if (shown_) {
        if (screen && screen->cursor() != BUSY_CURSOR)
            screen->set_cursor(BUSY_CURSOR);
        return;
    }
    int32_t elapsed = static_cast<int32_t>(timeGetTime() - start_);
    if (elapsed > delay_) {
        if (screen)
            screen->set_cursor(BUSY_CURSOR);
        shown_ = true;
    }
}
