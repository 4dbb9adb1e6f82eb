// The listener bases, with the test's seams and with the application object itself, and the
// 24-bit bitmap to Qt image conversion.
#include "tests/ui/widgets/base/widget_test.h"

#include "app/app_object.h"
#include "foundation/dib.h"
#include "tests/app/app_test_util.h"
#include "ui/widgets/base/listeners.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logs every application notification as "name:notification".
struct app_recorder : QAppListener {
    app_recorder(const std::string& n, std::vector<std::string>& l) : name(n), log(l) {}
    void on_active_picture_changed(paint::CPicture*) override { add("picture"); }
    void on_view_changed2(void*) override { add("view2"); }
    void on_view_changed(paint::CanvasView*) override { add("view"); }
    void on_tool_changed(int tool) override { add("tool" + std::to_string(tool)); }
    void on_tool_mode_changed(int tool, int what) override { add("mode" + std::to_string(tool) + std::to_string(what)); }
    void on_ruler_changed(int kind) override { add("ruler" + std::to_string(kind)); }
    void on_rulers_toggled() override { add("toggled"); }
    void add(const std::string& what) { log.push_back(name + ":" + what); }
    std::string name;
    std::vector<std::string>& log;
};

bool listed(const std::vector<paint::AppListener*>& list, paint::AppListener* l)
{
    return std::find(list.begin(), list.end(), l) != list.end();
}

TEST(AppListenerBase, RegistersOnlyWithTheApplicationObject)
{
    qvtest::AppSeams seams;
    std::vector<std::string> log;
    // The seams as a program without an application object: nobody to register with.
    auto before = std::make_unique<app_recorder>("before", log);
    EXPECT_TRUE(seams.app_listeners.empty());
    seams.app_object = true;
    {
        app_recorder during("during", log);
        EXPECT_EQ(seams.app_listeners, (std::vector<paint::AppListener*>{&during}));
        // Destroying one that never registered leaves the others listed.
        before.reset();
        EXPECT_EQ(seams.app_listeners.size(), 1u);
    }
    EXPECT_TRUE(seams.app_listeners.empty());
    EXPECT_TRUE(log.empty());
}

TEST(AppListenerBase, HearsTheApplicationsNotificationsInRegistrationOrder)
{
    qvtest::widget_app();
    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts(dir.program());
    std::vector<std::string> log;
    auto early = std::make_unique<app_recorder>("early", log);
    std::unique_ptr<app_recorder> late;
    {
        paint::c_paint_app app(parts);
        parts.building_done = true;
        const std::size_t before = app.listeners().size();
        {
            app_recorder a("a", log), b("b", log);
            late = std::make_unique<app_recorder>("c", log);
            ASSERT_EQ(app.listeners().size(), before + 3);
            EXPECT_FALSE(listed(app.listeners(), early.get()));

            app.set_active_view(nullptr);
            // Nothing raises the spare view notification, and the canvas views that raise the
            // view change come later: both are sent through the list here.
            for (paint::AppListener* l : app.listeners())
                l->on_view_changed2(nullptr);
            for (paint::AppListener* l : app.listeners())
                l->on_view_changed(nullptr);
            app.set_tool(3);
            app.notify_tool_mode(3, 1);
            app.notify_ruler(2);
            app.notify_ruler_changed();
            // One made before the application object goes without error while it lives.
            early.reset();
        }
        EXPECT_EQ(app.listeners().size(), before + 1);
        EXPECT_TRUE(listed(app.listeners(), late.get()));
    }
    // And one made while it lived goes without error after it.
    late.reset();

    std::vector<std::string> want;
    for (const char* what : {"picture", "view2", "view", "tool3", "mode31", "ruler2", "toggled"})
        for (const char* who : {"a", "b", "c"})
            want.push_back(std::string(who) + ":" + what);
    EXPECT_EQ(log, want);
}

struct color_recorder : QColorListener {
    void on_color_changed(const paint::RgbHsv& c, int index) override
    {
        log.push_back("color" + std::to_string(index) + ":" + std::to_string(c.rgb.r));
    }
    void on_select_index(const paint::RgbHsv&, int index) override { log.push_back("select" + std::to_string(index)); }
    void on_state_changed() override { log.push_back("state"); }
    void on_layer_mask_color_changed() override { log.push_back("mask"); }
    std::vector<std::string> log;
};

TEST(ColorListenerBase, HearsTheColourModelWhileItExists)
{
    auto early = std::make_unique<color_recorder>();
    std::vector<std::string> log;
    {
        paint::ColorMgr mgr;
        color_recorder r;
        mgr.set_rgb(paint::Rgb(200, 10, 10));
        mgr.select_index(1);
        mgr.set_transparent(true);
        mgr.set_layer_mask_color(100);
        log = r.log;
        // One made before the model never hears it and goes without error while it lives.
        EXPECT_TRUE(early->log.empty());
        early.reset();
        {
            color_recorder gone;
        }
        // A listener that has gone is not told (AddressSanitizer builds would see it).
        mgr.set_rgb(paint::Rgb(1, 2, 3));
    }
    // The layer-mask grey switches the transparency off again, with a state change.
    EXPECT_EQ(log, (std::vector<std::string>{"color0:200", "select1", "state", "mask", "state"}));
}

TEST(Rgb24ToImage, RowsComeTopFirstWithTheBytesTurnedToRgb)
{
    paint::c_dib24 dib;
    ASSERT_TRUE(dib.create(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            unsigned char* p = dib.pixel(x, y);
            p[0] = static_cast<unsigned char>(10 + x + 100 * y);
            p[1] = static_cast<unsigned char>(20 + x);
            p[2] = static_cast<unsigned char>(30 + x);
        }
    std::unique_ptr<QImage> image(qimage_from_rgb24(&dib));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(3, 2));
    EXPECT_EQ(image->format(), QImage::Format_RGB888);
    EXPECT_EQ(image->pixel(0, 0) & 0xFFFFFF, qRgb(30, 20, 10) & 0xFFFFFFu);
    EXPECT_EQ(image->pixel(2, 0) & 0xFFFFFF, qRgb(32, 22, 12) & 0xFFFFFFu);
    EXPECT_EQ(image->pixel(1, 1) & 0xFFFFFF, qRgb(31, 21, 111) & 0xFFFFFFu);

    paint::c_dib24 empty;
    EXPECT_FALSE(empty.create(0, 2));
    EXPECT_EQ(qimage_from_rgb24(&empty), nullptr);
    EXPECT_EQ(qimage_from_rgb24(nullptr), nullptr);
}

} // namespace
