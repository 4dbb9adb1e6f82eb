// The colour model: slots from and back to the main settings file, the gradient, linked mode,
// the order of notifications, the free functions and the colour helpers.
#include "color/color_mgr.h"

#include "foundation/config_file.h"
#include "foundation/config_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using paint::ColorMgr;
using paint::Hsv;
using paint::Rgb;
using paint::RgbHsv;

// The main settings file of the test, uninstalled when it goes.
struct MainSettings {
    paint::c_config_file file{0};
    MainSettings() { paint::set_app_config_files(&file, nullptr); }
    ~MainSettings() { paint::set_app_config_files(nullptr, nullptr); }
};

// Every notification as one line of text, in order.
class Recorder : public paint::ColorListener {
public:
    explicit Recorder(ColorMgr& m) : mgr(m) { mgr.add_listener(this); }
    ~Recorder() { mgr.remove_listener(this); }

    void on_color_changed(const RgbHsv& c, int index) override
    {
        log.push_back("color " + std::to_string(index) + " " + text(c));
    }
    void on_select_index(const RgbHsv& c, int index) override
    {
        log.push_back("select " + std::to_string(index) + " " + text(c));
    }
    void on_state_changed() override { log.push_back(std::string("state ") + (mgr.transparent() ? "on" : "off")); }
    void on_layer_mask_color_changed() override { log.push_back("mask " + std::to_string(mgr.layer_mask_color())); }

    static std::string text(const RgbHsv& c)
    {
        return std::to_string(c.rgb.r) + "," + std::to_string(c.rgb.g) + "," + std::to_string(c.rgb.b) + "/" +
               std::to_string(c.hsv.h) + "," + std::to_string(c.hsv.s) + "," + std::to_string(c.hsv.v);
    }

    ColorMgr& mgr;
    std::vector<std::string> log;
};

std::string rgb_text(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

std::string hsv_text(const Hsv& c)
{
    return std::to_string(c.h) + "," + std::to_string(c.s) + "," + std::to_string(c.v);
}

std::string rgb16_text(const paint::Rgb16& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(ColorMgr, DefaultsWithoutSettings)
{
    ASSERT_EQ(get_main_config_file(), nullptr);
    // Without a model the free functions give their defaults and change nothing.
    EXPECT_EQ(rgb_text(paint::get_color()), "0,0,0");
    EXPECT_EQ(hsv_text(paint::get_other_color_hsv()), "0,0,0");
    paint::set_color_rgb(Rgb(1, 2, 3));
    paint::swap_color_index();
    paint::reset_colors();

    ColorMgr mgr;
    EXPECT_EQ(paint::get_color_mgr(), &mgr);
    EXPECT_EQ(rgb_text(mgr.get_rgb_at(0)), "0,0,0");
    EXPECT_EQ(rgb_text(mgr.get_rgb_at(1)), "255,255,255");
    EXPECT_EQ(mgr.active_index(), 0);
    EXPECT_EQ(mgr.layer_mask_color(), 255);
    EXPECT_FALSE(mgr.transparent());
    EXPECT_FALSE(mgr.linked());
    EXPECT_EQ(rgb16_text(mgr.gradient()[0]), "65280,65280,65280"); // white x 256
    EXPECT_EQ(rgb16_text(mgr.gradient()[255]), "255,255,255");      // black x 255 + white
    EXPECT_EQ(paint::panel_face_color[0], 240);
    EXPECT_EQ(paint::panel_face_color[2], 240);
}

TEST(ColorMgr, StoredIndexIsBroughtToASlot)
{
    const int cases[][2] = {{5, 1}, {-3, 0}, {1, 1}, {0, 0}, {2, 1}};
    for (const auto& c : cases) {
        MainSettings settings;
        settings.file.set_int("color_index", c[0]);
        ColorMgr mgr;
        EXPECT_EQ(mgr.active_index(), c[1]) << c[0];
    }
}

// The program only ever writes hues 0..359 and bytes; a damaged file is brought into range so
// that the conversion never sees a hue past the six sectors.
TEST(ColorMgr, DamagedStoredColoursAreBroughtIntoRange)
{
    MainSettings settings;
    settings.file.set_int("color[0].h", 400);
    settings.file.set_int("color[0].s", 300);
    settings.file.set_int("color[0].v", 255);
    settings.file.set_int("color[1].h", -20);
    settings.file.set_int("color[1].s", 255);
    settings.file.set_int("color[1].v", -5);
    settings.file.set("layer_mask_color", "x");
    ColorMgr mgr;
    EXPECT_EQ(hsv_text(mgr.get_hsv()), "40,255,255");
    EXPECT_EQ(rgb_text(mgr.get_rgb()), rgb_text(paint::hsv_to_rgb(Hsv(40, 255, 255))));
    EXPECT_EQ(hsv_text(mgr.get_other_hsv()), "340,255,0");
    EXPECT_EQ(mgr.layer_mask_color(), 255);
}

TEST(ColorMgr, SettingsRoundTripThroughTheMainSettingsFile)
{
    char dir_template[] = "/tmp/qv_color_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string path = std::string(dir_template) + "/qv.cfg";
    {
        MainSettings settings;
        {
            ColorMgr mgr;
            mgr.set_hsv(Hsv(200, 100, 50));
            mgr.select_index(1);
            mgr.set_hsv(Hsv(359, 1, 2));
            mgr.set_layer_mask_color(77);
            mgr.set_transparent(true); // not kept
        }
        settings.file.save(path);
    }
    MainSettings settings;
    ASSERT_TRUE(settings.file.load(path));
    const std::vector<std::pair<std::string, int>> keys = {
        {"color[0].h", 200}, {"color[0].s", 100}, {"color[0].v", 50}, {"color[1].h", 359},
        {"color[1].s", 1},   {"color[1].v", 2},   {"color_index", 1}, {"layer_mask_color", 77}};
    for (const auto& k : keys)
        EXPECT_EQ(settings.file.get_int(k.first, -1), k.second) << k.first;
    ColorMgr mgr;
    EXPECT_EQ(mgr.active_index(), 1);
    EXPECT_EQ(hsv_text(mgr.get_hsv()), "359,1,2");
    EXPECT_EQ(hsv_text(mgr.get_other_hsv()), "200,100,50");
    EXPECT_EQ(mgr.layer_mask_color(), 77);
    EXPECT_FALSE(mgr.transparent());
    std::remove(path.c_str());
    rmdir(dir_template);
}

// A colour set as RGB comes back exactly after a restart, though its HSV alone would round it
// ((0, 128, 255) becomes (0, 127, 255) through HSV); a file whose RGB is not the colour of its
// HSV (an older file, or one edited by hand) gives the HSV's colour.
TEST(ColorMgr, ColoursSetAsRgbComeBackExactlyFromTheSettings)
{
    const Rgb set(0, 128, 255), other(200, 101, 3);
    ASSERT_NE(rgb_text(paint::hsv_to_rgb(paint::rgb_to_hsv(set))), rgb_text(set));
    MainSettings settings;
    {
        ColorMgr mgr;
        mgr.set_rgb(set);
        mgr.set_other_rgb(other);
    }
    {
        ColorMgr mgr;
        EXPECT_EQ(rgb_text(mgr.get_rgb()), rgb_text(set));
        EXPECT_EQ(rgb_text(mgr.get_other_rgb()), rgb_text(other));
        EXPECT_EQ(hsv_text(mgr.get_hsv()), hsv_text(paint::rgb_to_hsv(set)));
    }
    // Colours set as HSV, greys with their hue kept: the same both ways.
    {
        ColorMgr mgr;
        mgr.set_hsv(Hsv(211, 77, 190));
        RgbHsv grey{Rgb(90, 90, 90), Hsv(0, 0, 90)};
        mgr.set_other(grey);
    }
    {
        ColorMgr mgr;
        EXPECT_EQ(hsv_text(mgr.get_hsv()), "211,77,190");
        EXPECT_EQ(rgb_text(mgr.get_rgb()), rgb_text(paint::hsv_to_rgb(Hsv(211, 77, 190))));
        EXPECT_EQ(mgr.get_other_hsv().h, paint::rgb_to_hsv(other).h) << "the grey kept the slot's hue";
        EXPECT_EQ(rgb_text(mgr.get_other_rgb()), "90,90,90");
    }
    settings.file.set_int("color[0].g", 10); // no longer the colour of the HSV
    settings.file.set_int("color[1].r", 300);
    ColorMgr mgr;
    EXPECT_EQ(rgb_text(mgr.get_rgb()), rgb_text(paint::hsv_to_rgb(Hsv(211, 77, 190))));
    EXPECT_EQ(rgb_text(mgr.get_other_rgb()), "90,90,90");
}

TEST(ColorMgr, GradientBlendsTheOtherColourTowardTheActiveOne)
{
    ColorMgr mgr;
    mgr.set_rgb(Rgb(255, 0, 0));
    mgr.set_other_rgb(Rgb(0, 0, 255));
    EXPECT_EQ(rgb16_text(mgr.gradient()[0]), "0,0,65280");
    EXPECT_EQ(rgb16_text(mgr.gradient()[128]), "32640,0,32640");
    EXPECT_EQ(rgb16_text(mgr.gradient()[255]), "65025,0,255");
}

// Swapping the active slot turns the gradient round at once (the brushes mix textures through
// it); the listeners hear only the selection.
TEST(ColorMgr, SelectingTheOtherSlotTurnsTheGradientRound)
{
    ColorMgr mgr;
    mgr.set_rgb(Rgb(255, 0, 0));
    mgr.set_other_rgb(Rgb(0, 0, 255));
    Recorder rec(mgr);
    paint::swap_color_index();
    EXPECT_EQ(mgr.active_index(), 1);
    EXPECT_EQ(rgb16_text(mgr.gradient()[255]), "255,0,65025");
    EXPECT_EQ(rgb16_text(mgr.gradient()[0]), "65280,0,0");
    EXPECT_EQ(rec.log, (std::vector<std::string>{"select 1 0,0,255/240,255,255"}));

    rec.log.clear();
    mgr.select_index(5);
    mgr.select_index(-1);
    EXPECT_EQ(mgr.active_index(), 1);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(rgb16_text(mgr.gradient()[255]), "255,0,65025");
}

TEST(ColorMgr, LinkedModeMovesTheOtherSlotFirst)
{
    ColorMgr mgr;
    mgr.set_hsv(Hsv(10, 200, 100));
    mgr.set_other_hsv(Hsv(350, 50, 30));
    mgr.set_linked(true); // differences -340, 150, 70
    Recorder rec(mgr);
    mgr.set_hsv(Hsv(30, 100, 60));
    EXPECT_EQ(hsv_text(mgr.get_other_hsv()), "10,0,0");
    ASSERT_EQ(rec.log.size(), 2u);
    EXPECT_EQ(rec.log[0], "color 1 0,0,0/10,0,0");
    EXPECT_EQ(rec.log[1].substr(0, 8), "color 0 ");

    // After a slot change the other slot follows at the same distance from the new active one.
    mgr.set_hsv(Hsv(100, 200, 200));
    ASSERT_EQ(hsv_text(mgr.get_other_hsv()), "80,50,130");
    mgr.select_index(1);
    mgr.set_hsv(Hsv(90, 60, 140));
    EXPECT_EQ(hsv_text(mgr.get_other_hsv()), "110,210,210");

    // Only the linked components follow.
    mgr.link_saturation = false;
    mgr.link_value = false;
    mgr.set_hsv(Hsv(0, 60, 140));
    EXPECT_EQ(hsv_text(mgr.get_other_hsv()), "20,210,210");
    mgr.set_linked(false);
    mgr.set_hsv(Hsv(50, 60, 140));
    EXPECT_EQ(hsv_text(mgr.get_other_hsv()), "20,210,210");
}

TEST(ColorMgr, GreysTakeHueZeroFromRgbAndKeepTheHueAsRecords)
{
    ColorMgr mgr;
    mgr.set_hsv(Hsv(200, 100, 100));
    mgr.set_rgb(Rgb(128, 128, 128));
    EXPECT_EQ(hsv_text(mgr.get_hsv()), "0,0,128");

    mgr.set_hsv(Hsv(200, 100, 100));
    RgbHsv grey;
    grey.rgb = Rgb(90, 90, 90);
    grey.hsv = Hsv(0, 0, 90);
    mgr.set_color(grey);
    EXPECT_EQ(grey.hsv.h, 200); // written into the caller's record
    EXPECT_EQ(hsv_text(mgr.get_hsv()), "200,0,90");
    EXPECT_EQ(rgb_text(mgr.get_rgb()), "90,90,90");

    mgr.set_other_hsv(Hsv(120, 50, 50));
    paint::set_other_color(Rgb(10, 10, 10));
    EXPECT_EQ(hsv_text(mgr.get_other_hsv()), "120,0,10");
    paint::set_other_color_rgb(Rgb(10, 10, 10));
    EXPECT_EQ(hsv_text(mgr.get_other_hsv()), "0,0,10");

    // A colour record is stored as given, even where RGB and HSV disagree.
    RgbHsv odd;
    odd.rgb = Rgb(1, 2, 3);
    odd.hsv = Hsv(45, 6, 7);
    mgr.set_color(odd);
    EXPECT_EQ(Recorder::text(mgr.get_color()), "1,2,3/45,6,7");
}

TEST(ColorMgr, AnyColourChangeLeavesTransparentMode)
{
    ColorMgr mgr;
    Recorder rec(mgr);
    paint::set_transparent_color(true);
    paint::set_transparent_color(true); // no change, no call
    paint::set_color_rgb(Rgb(10, 20, 30));
    EXPECT_EQ(rec.log, (std::vector<std::string>{"state on", "color 0 10,20,30/210,170,30", "state off"}));

    rec.log.clear();
    mgr.set_transparent(true);
    paint::set_layer_mask_color(0x180); // low byte
    mgr.set_transparent(true);
    paint::set_layer_mask_color(0x80); // the same grey: transparency still goes
    EXPECT_EQ(rec.log, (std::vector<std::string>{"state on", "mask 128", "state off", "state on", "state off"}));
}

TEST(ColorMgr, FreeFunctionsReachTheModel)
{
    ColorMgr mgr;
    Recorder rec(mgr);
    paint::pick_color(Rgb(0, 255, 0));
    EXPECT_EQ(rgb_text(paint::get_color()), "0,255,0");
    EXPECT_EQ(hsv_text(paint::get_color_hsv()), "120,255,255");
    paint::set_color_hsv(Hsv(240, 255, 255));
    EXPECT_EQ(rgb_text(mgr.get_rgb()), "0,0,255");
    paint::set_other_color_hsv(Hsv(0, 255, 255));
    EXPECT_EQ(rgb_text(paint::get_other_color()), "255,0,0");
    EXPECT_EQ(hsv_text(paint::get_other_color_hsv()), "0,255,255");

    paint::reset_colors();
    EXPECT_EQ(mgr.active_index(), 0);
    EXPECT_EQ(rgb_text(mgr.get_rgb()), "0,0,0");
    EXPECT_EQ(rgb_text(mgr.get_other_rgb()), "255,255,255");
    paint::swap_color_index();
    paint::swap_color_index();
    EXPECT_EQ(mgr.active_index(), 0);

    // Removing a listener twice, or one never added, is harmless.
    paint::ColorListener* never = nullptr;
    mgr.remove_listener(never);
}

TEST(ColorHelpers, ColourValuesAndLuma)
{
    EXPECT_EQ(rgb_text(paint::rgb_from_color_value(255)), "255,0,0");
    EXPECT_EQ(rgb_text(paint::rgb_from_color_value(65280)), "0,255,0");
    EXPECT_EQ(rgb_text(paint::rgb_from_color_value(0x00123456)), "86,52,18");
    EXPECT_EQ(rgb_text(paint::rgb_from_color_value(static_cast<int>(0x8000000F))), "240,240,240");
    EXPECT_EQ(paint::luma(Rgb(255, 128, 0)), 151);
    EXPECT_EQ(paint::luma(Rgb(255, 255, 255)), 255);
    EXPECT_EQ(paint::luma(Rgb(0, 0, 0)), 0);
}

} // namespace
