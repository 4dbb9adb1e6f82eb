/*
 * Checks the figures reported for the screen and for memory, first from replaced sources and then
 * from the running system. The two screen tests need opposite states: one asserts that no
 * QGuiApplication exists, the other builds one on its stack, so it is gone again when that test
 * ends. Sources are process-wide, so each test that sets one takes it out again with an empty
 * function.
 */
#include "platform/memory_status.h"
#include "platform/screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(PlatformScreen, DefaultWithoutApplicationAndReplaceable)
{
    ASSERT_EQ(QGuiApplication::instance(), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), platform::DEFAULT_SCREEN_WIDTH);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), platform::DEFAULT_SCREEN_HEIGHT);
    // An index that is not known answers 0 instead of failing.
    EXPECT_EQ(GetSystemMetrics(42), 0);

    platform::set_screen_size_source([](int& w, int& h) { w = 1280; h = 1024; });
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    platform::set_screen_size_source({});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), platform::DEFAULT_SCREEN_WIDTH);

    // Without screens the virtual screen is the primary one; a screen left of and above it
    // moves the origin.
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), platform::DEFAULT_SCREEN_WIDTH);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), platform::DEFAULT_SCREEN_HEIGHT);
    // The size is the difference of the edges: 1920 - (-1280) = 3200 wide and 1080 - (-300) = 1380
    // high.
    platform::set_virtual_screen_source([] { return RECT{-1280, -300, 1920, 1080}; });
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
    EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), -300);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1380);
    platform::set_virtual_screen_source({});
}

TEST(PlatformScreen, QtPrimaryScreenWhenAnApplicationExists)
{
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // locals are declared before it and outlive it.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Qt gives the size in device-independent pixels; the ratio turns it into the physical pixels
    // that the metrics report.
    QSize size = screen->size() * screen->devicePixelRatio();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), size.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), size.height());
    const QRect v = screen->virtualGeometry();
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), v.x());
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), v.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), v.height());
}

TEST(PlatformMemory, LoadIsAvailableAgainstTotal)
{
    // The text counts in kB, the expected sizes in bytes, and the load is the used share in
    // percent. In the second case 1000 + 500 + 500 = 2000 of 4000 kB are available, which gives
    // 50.
    struct Case {
        const char* text;
        DWORD load;
        SIZE_T total;
        SIZE_T avail;
    } cases[] = {
        // A fifth available: 80 percent in use.
        {"MemTotal:       1000 kB\nMemFree:         50 kB\nMemAvailable:    200 kB\n"
         "SwapTotal:       300 kB\nSwapFree:        100 kB\n",
         80, 1000 * 1024, 200 * 1024},
        // Without MemAvailable: free, buffers and cached stand in.
        {"MemTotal: 4000 kB\nMemFree: 1000 kB\nBuffers: 500 kB\nCached: 500 kB\n", 50, 4000 * 1024,
         2000 * 1024},
        // Nothing readable: no load, no memory.
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::set_meminfo_source([&] { return std::string(c.text); });
        MEMORYSTATUS ms;
        GlobalMemoryStatus(&ms);
        EXPECT_EQ(ms.dwLength, sizeof ms);
        EXPECT_EQ(ms.dwMemoryLoad, c.load);
        EXPECT_EQ(ms.dwTotalPhys, c.total);
        EXPECT_EQ(ms.dwAvailPhys, c.avail);
        // Holds without any swap line too, as in the last two cases.
        EXPECT_GE(ms.dwTotalPageFile, ms.dwTotalPhys);
        EXPECT_GT(ms.dwTotalVirtual, 0u);
        EXPECT_LE(ms.dwAvailVirtual, ms.dwTotalVirtual);
    }
    platform::set_meminfo_source({});
    MEMORYSTATUS real;
    GlobalMemoryStatus(&real);
    EXPECT_GT(real.dwTotalPhys, 0u);
    EXPECT_LE(real.dwMemoryLoad, 100u);
}
