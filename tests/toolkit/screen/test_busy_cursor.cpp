#include "toolkit/screen/busy_cursor.h"
#include "toolkit/screen/screen.h"
#include "platform/mmsystem.h"

#include <gtest/gtest.h>

TEST(BusyCursor, ShownOnlyAfterTheDelayAndRestored)
{
    DWORD now = 1000;
    platform::set_time_source([&] { return now; });
    {
        TScreen screen;
        screen.set_cursor(4);
        {
            c_set_cursor busy(500);
            now += 500;
            busy.update();
            EXPECT_EQ(screen.cursor(), 4); // not more than the delay yet
            now += 1;
            busy.update();
            EXPECT_EQ(screen.cursor(), 2);
            screen.set_cursor(9);
            busy.update(); // keeps the busy cursor while shown
            EXPECT_EQ(screen.cursor(), 2);
            screen.set_cursor(9);
        }
        EXPECT_EQ(screen.cursor(), 4);
        // The clock wraps: still measured as signed milliseconds since the start.
        now = 0xFFFFFF00u;
        {
            c_set_cursor busy(500);
            now += 0x1F0; // 496 ms across the wrap
            busy.update();
            EXPECT_EQ(screen.cursor(), 4);
            now += 0x10;
            busy.update();
            EXPECT_EQ(screen.cursor(), 2);
        }
        EXPECT_EQ(screen.cursor(), 4);
    }
    EXPECT_EQ(TScreen::current(), nullptr);
    platform::set_time_source({});
}
