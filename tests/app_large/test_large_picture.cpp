// The largest picture the program makes, through the New command as a person starts it:
// 30000 x 30000 pixels.  Its display bitmap passes 2 GB, so this program runs alone (ctest
// RUN_SERIAL) and skips itself when the machine has too little memory available.
#include "app/app_object.h"
#include "app/document_dialogs.h"
#include "seams/app/app_commands.h"
#include "document/picture.h"
#include "foundation/dib.h"
#include "platform/winuser.h"
#include "tests/app/app_test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace paint;

namespace {

constexpr int SIDE = 30000;

// MemAvailable of /proc/meminfo in GiB; 0 when it cannot be read.
double available_gib()
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kib = 0;
    while (in >> key >> kib) {
        if (key == "MemAvailable:")
            return static_cast<double>(kib) / (1024.0 * 1024.0);
        in.ignore(1 << 10, '\n');
    }
    return 0;
}

class NewSizeDialog : public c_document_dialogs {
public:
    bool new_image(int& w, int& h, int& r) override
    {
        w = h = SIDE;
        r = 350;
        return true;
    }
};

TEST(LargePicture, NewMakesAndShowsA30000By30000Picture)
{
    // The display bitmap of 2.7 GB, its reduced copies and the pools.
    const double need = 6.0;
    if (available_gib() < need)
        GTEST_SKIP() << "needs " << need << " GiB of available memory, /proc/meminfo shows " << available_gib();
    qvtest::ensure_qapp();
    std::vector<std::string> messages;
    platform::set_message_box_handler([&](const std::string& text, const std::string&, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    NewSizeDialog dialogs;
    set_document_dialogs(&dialogs);
    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts{dir.program()};
    {
        c_paint_app app(parts);
        exec_command(33281);  // New, through its dialog
        EXPECT_EQ(messages, std::vector<std::string>{});
        Pic* made = get_active_pic();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->width, SIDE);
        EXPECT_EQ(made->height, SIDE);
        ASSERT_NE(made->display, nullptr);
        ASSERT_NE(made->display->bits, nullptr);
        // The far corners of the picture in the display, past 2 GB from its start, are white,
        // and so is the last pixel the picture has.
        for (const auto& at : {std::pair<int, int>{0, 0}, {SIDE - 1, 0}, {0, SIDE - 1}, {SIDE - 1, SIDE - 1}}) {
            const Rgb p = made->get_display_pixel(at.first, at.second);
            EXPECT_EQ(p.r + p.g + p.b, 3 * 255) << at.first << "," << at.second;
        }
    }
    set_document_dialogs(nullptr);
    platform::set_message_box_handler(nullptr);
}

} // namespace
