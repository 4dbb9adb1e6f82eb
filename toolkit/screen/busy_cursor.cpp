/*
 * Switches the toolkit's cursor kind to busy once an operation outlasts its delay, and puts back
 * on destruction the kind read at construction.
 */
#include "toolkit/screen/busy_cursor.h"

#include "platform/mmsystem.h"
#include "toolkit/screen/screen.h"

namespace {
constexpr int BUSY_CURSOR = 2;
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
    // Unsigned subtraction survives the timer's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    int32_t elapsed = static_cast<int32_t>(timeGetTime() - start_);
    if (elapsed > delay_) {
        if (screen)
            screen->set_cursor(BUSY_CURSOR);
        // Set even without a screen; later calls then skip the timing and only reassert the
        // cursor.
        shown_ = true;
    }
}
