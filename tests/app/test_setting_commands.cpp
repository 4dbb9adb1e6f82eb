// The settings block (0x90) through command_enabled and dispatch_command: what every row
// changes and nothing else, the enable rules, the crop by division, the brush text on the
// clipboard (and what the brush record reader makes of hostile text), the colour links, the
// picture's commands and the division the brush types read.
#include "app/brush_text.h"
#include "app/commands.h"
#include "app/document_dialogs.h"
#include "app/setting_commands.h"
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_options.h"
#include "brush/brush_records.h"
#include "color/color_mgr.h"
#include "document/anime_logger.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "foundation/config_file.h"
#include "foundation/params.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/screen_metrics.h"
#include "foundation/edition.h"
#include "raster/layer.h"
#include "tests/app/app_test_util.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/brush/dab_test_util.h"
#include "tests/support/app_pools.h"
#include "tests/support/test_support.h"
#include "tools/ctools.h"
#include "view/canvas_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace paint;

namespace {

// Every registered parameter put back as it was when the guard goes.
struct saved_params {
    saved_params()
    {
#define QVT_SAVE(id, variable, ...) restore.push_back([v = prm::variable] { prm::variable = v; });
        QV_PARAMS(QVT_SAVE, QVT_SAVE, QVT_SAVE, QVT_SAVE)
#undef QVT_SAVE
    }
    ~saved_params()
    {
        for (auto& r : restore)
            r();
        brush_stamp = 0;
        pattern_tiling_mode = 0;
    }
    std::vector<std::function<void()>> restore;
};

std::string text_of(int v) { return std::to_string(v); }
std::string text_of(bool v) { return v ? "1" : "0"; }
std::string text_of(double v) { return std::to_string(v); }
std::string text_of(const std::string& v) { return v; }

// A brush text's entries by key.
std::map<std::string, std::string> records(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::string piece;
    auto take = [&] {
        const std::size_t eq = piece.find('=');
        if (eq != std::string::npos)
            out[piece.substr(0, eq)] = piece.substr(eq + 1);
        piece.clear();
    };
    for (char c : text) {
        if (c == '|' || c == '\r' || c == '\n')
            take();
        else
            piece += c;
    }
    take();
    return out;
}

// What a settings command may change: every registered parameter ("n" and its id), every entry
// of the current brush's text, the run-time flags and the colour model's switches.
std::map<std::string, std::string> state()
{
    std::map<std::string, std::string> m;
#define QVT_VALUE(id, variable, ...) m["n" #id] = text_of(prm::variable);
    QV_PARAMS(QVT_VALUE, QVT_VALUE, QVT_VALUE, QVT_VALUE)
#undef QVT_VALUE
    for (const auto& r : records(brush_params_text()))
        m[r.first] = r.second;
    m["stamp"] = text_of(static_cast<int>(brush_stamp));
    m["division"] = text_of(pattern_tiling_mode);
    if (ColorMgr* colors = get_color_mgr()) {
        m["transparent"] = text_of(colors->transparent());
        m["linked"] = text_of(colors->linked());
        m["link"] = text_of(colors->link_hue) + text_of(colors->link_saturation) + text_of(colors->link_value);
        const Rgb a = colors->get_rgb(), b = colors->get_other_rgb();
        m["colors"] = text_of(int(a.r)) + "," + text_of(int(a.g)) + "," + text_of(int(a.b)) + "/" + text_of(int(b.r)) +
                      "," + text_of(int(b.g)) + "," + text_of(int(b.b));
    }
    return m;
}

// The clipboard as other programs fill it: text only.
struct text_clipboard : platform::clipboard_store {
    void clear() override { words.clear(), held = false; }
    void set_text(const std::string& text) override { words = text, held = true; }
    void set_image(const QImage&) override {}
    bool has_text() override { return held; }
    bool has_image() override { return false; }
    std::string text() override { return words; }
    QImage image() override { return QImage(); }
    bool owned_here() override { return true; }
    std::string words;
    bool held = false;
};

// Every block installed, a brush library loaded in a folder of the test's own (its current
// brush the pen's tool brush), a colour model, a 64 x 64 picture active, a clipboard of the
// test's own; the parameters and flags put back at the end.
struct SettingBlock : ::testing::Test {
    SettingBlock()
    {
        seams.app_dir_override = dir.program_path();
        seams.on_message = [this](const std::string&, const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
        platform::set_clipboard_store(&clipboard);
        mgr.load_library();
        pic.reset(new Pic(&seams.tiles, 64, 64));
        pic->set_current_layer(pic->new_layer(0));
        pic->clear_undo();
        seams.active = pic.get();
    }
    ~SettingBlock() override
    {
        platform::set_clipboard_store(nullptr);
        seams.view = nullptr;
        seams.active = nullptr;
    }
    c_brush* brush() const { return mgr.get_current_brush(); }
    int param(int id) const { return mgr.get_int_param(brush(), id); }

    saved_params params;
    qvtest::TempDir dir;
    qvtest::AppFixture seams;
    qvtest::installed_blocks blocks;
    text_clipboard clipboard;
    ColorMgr colors;
    c_brush_mgr mgr;
    std::unique_ptr<Pic> pic;
    std::vector<std::string> messages;
};

// The row's key after one and after two runs; "~" is the key's value before, turned over
// (after two runs it is back).
struct row_case {
    int id;
    const char* key;
    const char* once;
    const char* twice;
};

const row_case k_rows[] = {
    {36883, "n30306", "~", "~"},     {36904, "n30480", "~", "~"},      {36949, "n30550", "~", "~"},
    {36954, "n30590", "~", "~"},     {36969, "n30630", "~", "~"},      {36976, "n10504", "~", "~"},
    {36994, "n30560", "~", "~"},     {37043, "n30622", "~", "~"},      {37063, "n30620", "~", "~"},
    {37044, "n30621", "60", "60"},   {37045, "n30621", "120", "120"},  {37046, "n30621", "180", "180"},
    {37047, "n30621", "300", "300"}, {37048, "n30621", "600", "600"},  {37049, "n30621", "900", "900"},
    {37050, "n30621", "1200", "1200"}, {37056, "n30610", "0", "0"},    {37057, "n30610", "5", "5"},
    {37058, "n30610", "10", "10"},   {37059, "n30610", "15", "15"},    {37060, "n30610", "20", "20"},
    {37066, "n30613", "1000000", "1000000"}, {37067, "n30613", "300", "300"}, {37068, "n30613", "500", "500"},
    {37072, "n30612", "0", "0"},     {37073, "n30612", "5", "5"},      {37074, "n30612", "10", "10"},
    {37075, "n30612", "15", "15"},   {37076, "n30612", "20", "20"},    {37088, "n30600", "0", "0"},
    {37092, "n30600", "4", "4"},     {36913, "b.n2", "25", "25"},      {36914, "b.n2", "51", "51"},
    {36915, "b.n2", "76", "76"},     {36916, "b.n2", "102", "102"},    {36917, "b.n2", "127", "127"},
    {36918, "b.n2", "153", "153"},   {36919, "b.n2", "178", "178"},    {36920, "b.n2", "204", "204"},
    {36921, "b.n2", "229", "229"},   {36928, "b.n2", "255", "255"},    {36977, "b.n44", "1", "1"},
    {36981, "b.n44", "5", "5"},      {36986, "b.n44", "10", "10"},     {37024, "b.n39", "~", "~"},
    {37025, "b.n40", "~", "~"},      {37026, "b.n41", "~", "~"},       {37027, "b.n42", "~", "~"},
    {37040, "b.n46", "~", "~"},      {36995, "stamp", "~", "~"},       {36961, "division", "0", "0"},
    {36962, "division", "1", "1"},   {36963, "division", "2", "2"},    {36964, "division", "3", "3"},
    {36944, "transparent", "~", "~"}, {36945, "linked", "~", "~"},     {36897, "colors", "~", "~"},
};

} // namespace

TEST_F(SettingBlock, EveryRowChangesItsOneTargetAndNothingElse)
{
    // Values that the choices differ from.
    prm::diff_auto_save_seconds = 30;
    prm::auto_save_minutes = 1;
    prm::tool_switch_hold_ms = 7;
    prm::stroke_correction_strength = 1;
    prm::feature_setting = 2;
    mgr.set_int_param(brush(), BP_OPACITY, 3);
    mgr.set_int_param(brush(), BP_CORRECTION_QUALITY, 2);
    pattern_tiling_mode = 1;
    set_other_color(Rgb(10, 200, 30));
    for (const row_case& c : k_rows) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(command_enabled(c.id));
        const std::map<std::string, std::string> before = state();
        ASSERT_EQ(before.count(c.key), 1u);
        const std::string old = before.at(c.key);
        for (int run = 0; run < 2; ++run) {
            const std::string want = run == 0 ? c.once : c.twice;
            dispatch_command(c.id);
            std::map<std::string, std::string> after = state();
            if (want == "~") {
                if (run == 0) {
                    EXPECT_NE(after[c.key], old);
                } else {
                    EXPECT_EQ(after[c.key], old) << "a switch comes back";
                }
            } else {
                EXPECT_EQ(after[c.key], want);
            }
            after[c.key] = old;
            EXPECT_EQ(after, before) << "only " << c.key << " changes";
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingBlock, TheEnableRules)
{
    const int always[] = {36881, 36882, 36883, 36888, 36897, 36898, 36899, 36902, 36903, 36904, 36913, 36917,
                          36921, 36928, 36938, 36944, 36945, 36949, 36954, 36961, 36964, 36969, 36976, 36993, 36994,
                          36995, 37008, 37009, 37011, 37024, 37027, 37040, 37043, 37047, 37050, 37056, 37060,
                          37063, 37066, 37068, 37072, 37076, 37088, 37092};
    const int with_picture[] = {36889, 36905, 36968, 36997};
    // Ids beside the ranges and ids of no block, which the settings handler answers too.
    const int never[] = {36864, 36880, 36884, 36887, 36890, 36896, 36900, 36901, 36906, 36912, 36922, 36927,
                         36929, 36943, 36950, 36953, 36955, 36959, 36965, 36967, 36970, 36975, 36978,
                         36980, 36982, 36985, 36987, 36992, 36996, 36998, 37007, 37012, 37023, 37028, 37039,
                         37041, 37042, 37051, 37055, 37061, 37062, 37064, 37065, 37069, 37071, 37077, 37087,
                         37089, 37091, 37093, 37099, 37118, 0x82FF, 0x90FF, 0x9900};
    for (bool picture : {true, false}) {
        SCOPED_TRACE(picture);
        seams.active = picture ? pic.get() : nullptr;
        for (int id : always)
            EXPECT_TRUE(command_enabled(id)) << id;
        for (int id : with_picture)
            EXPECT_EQ(command_enabled(id), picture) << id;
        for (int id : never)
            EXPECT_FALSE(command_enabled(id)) << id;
        // The crop needs a division, the replay a recorder.
        pattern_tiling_mode = 0;
        EXPECT_FALSE(command_enabled(36960));
        pattern_tiling_mode = 2;
        EXPECT_EQ(command_enabled(36960), picture);
        ASSERT_NE(pic->recorder, nullptr);
        EXPECT_EQ(command_enabled(37100), picture);
    }
    c_anime_logger* recorder = pic->recorder;
    pic->recorder = nullptr;
    EXPECT_FALSE(command_enabled(37100)) << "a picture without a recorder";
    pic->recorder = recorder;

    // Correction quality: while the brush's correction style is 1.
    for (int style : {1, 0, 2}) {
        mgr.set_int_param(brush(), BP_CORRECTION_STYLE, style);
        for (int id : {36977, 36981, 36986})
            EXPECT_EQ(command_enabled(id), style == 1) << id << " style " << style;
    }
    // The links: while the colours are linked.
    for (bool linked : {false, true}) {
        colors.set_linked(linked);
        for (int id : {36946, 36947, 36948})
            EXPECT_EQ(command_enabled(id), linked) << id;
    }
    // Paste: while the clipboard offers text.
    clipboard.clear();
    EXPECT_FALSE(command_enabled(37010));
    clipboard.set_text("b.n2=10");
    EXPECT_TRUE(command_enabled(37010));
}

TEST_F(SettingBlock, TheLinksTurnOverWhileTheColoursAreLinked)
{
    dispatch_command(36946);
    EXPECT_TRUE(colors.link_hue) << "disabled while the colours are not linked";
    dispatch_command(36945);
    ASSERT_TRUE(colors.linked());
    for (int id : {36946, 36947, 36948})
        dispatch_command(id);
    EXPECT_FALSE(colors.link_hue);
    EXPECT_FALSE(colors.link_saturation);
    EXPECT_FALSE(colors.link_value);
    dispatch_command(36947);
    EXPECT_TRUE(colors.link_saturation);
    dispatch_command(36899);
    const Rgb fore = colors.get_rgb(), back = colors.get_other_rgb();
    EXPECT_EQ(int(fore.r) + fore.g + fore.b, 0);
    EXPECT_EQ(int(back.r) + back.g + back.b, 3 * 255);
}

// The screen eyedroppers take the desktop's pixel under the mouse cursor.
TEST_F(SettingBlock, TheScreenEyedroppersPickUnderTheCursor)
{
    platform::set_cursor_pos_source([] { return POINT{120, 45}; });
    platform::set_screen_pixel_source([](int x, int y) { return RGB(x, y, 9); });
    dispatch_command(36898);
    dispatch_command(36888);
    platform::set_screen_pixel_source({});
    platform::set_cursor_pos_source({});
    const Rgb fore = colors.get_rgb(), back = colors.get_other_rgb();
#if QV_GRAY
    EXPECT_EQ(fore.r, fore.g);
    EXPECT_EQ(back.r, back.g);
#else
    EXPECT_EQ(std::vector<int>({fore.r, fore.g, fore.b}), std::vector<int>({120, 45, 9}));
    EXPECT_EQ(std::vector<int>({back.r, back.g, back.b}), std::vector<int>({120, 45, 9}));
#endif
    EXPECT_TRUE(messages.empty());
}

TEST(DivisionCrop, MarginsByMode)
{
    struct Case {
        int mode, w, h, columns, rows;
    };
    const Case cases[] = {
        {1, 1000, 600, 250, 150}, {2, 1000, 600, 375, 150}, {3, 1000, 600, 250, 150},
        {0, 1000, 600, 0, 0},     {4, 1000, 600, 0, 0},     {2, 7, 7, 0, 0},
        {1, 3, 3, 0, 0},          {2, 17, 9, 6, 2},         {3, 17, 9, 4, 2},
    };
    for (const Case& c : cases) {
        const division_margins m = division_crop_margins(c.mode, c.w, c.h);
        EXPECT_EQ(m.columns, c.columns) << c.mode << " " << c.w;
        EXPECT_EQ(m.rows, c.rows) << c.mode << " " << c.h;
    }
}

TEST_F(SettingBlock, TheCropByDivisionIsOneUndoStep)
{
    pic.reset(new Pic(&seams.tiles, 1000, 600));
    Layer* layer = pic->new_layer(0);
    pic->set_current_layer(layer);
    pic->clear_undo();
    seams.active = pic.get();
    EXPECT_FALSE(command_enabled(36960));
    dispatch_command(36963);
    ASSERT_TRUE(command_enabled(36960));
    dispatch_command(36960);
    EXPECT_EQ(pic->width, 250);
    EXPECT_EQ(pic->height, 300);
    EXPECT_EQ(pattern_tiling_mode, 2) << "the mode stays";
    pic->undo();
    EXPECT_EQ(pic->width, 1000);
    EXPECT_EQ(pic->height, 600);
    EXPECT_FALSE(pic->can_undo()) << "one step";
    EXPECT_TRUE(messages.empty());
}

// Without a current brush the brush commands change nothing, and the copy gives a fresh
// brush's text.
TEST(SettingsWithoutBrush, BrushCommandsDoNothingAndTheCopyIsAFreshBrush)
{
    saved_params params;
    qvtest::AppFixture seams;
    qvtest::installed_blocks blocks;
    text_clipboard clipboard;
    platform::set_clipboard_store(&clipboard);
    c_brush_mgr mgr;
    ASSERT_EQ(current_brush(), nullptr);
    const std::map<std::string, std::string> before = state();
    for (int id : {36881, 36882, 36913, 36921, 36928, 36977, 36981, 36986, 37024, 37025, 37026, 37027, 37040})
        dispatch_command(id);
    EXPECT_EQ(state(), before);

    c_custom_brush fresh;
    c_config_file map(0);
    save_custom_brush(map, "b", fresh);
    dispatch_command(37011);
    EXPECT_EQ(clipboard.words, map.to_param_string(false));
    platform::set_clipboard_store(nullptr);
}

TEST_F(SettingBlock, CopyThenPasteLeavesTheBrushAsItWas)
{
    c_brush* b = brush();
    mgr.set_int_param(b, BP_OPACITY, 77);
    mgr.set_int_param(b, BP_CORRECTION, 9);
    mgr.set_param(b, BP_SPACING, 33.5);
    b->set_size(17.25, true);
    const std::string copied = brush_params_text();
    dispatch_command(37011);
    EXPECT_EQ(clipboard.words, copied);
    EXPECT_TRUE(clipboard.held);

    // Changed and pasted back.
    mgr.set_int_param(b, BP_OPACITY, 200);
    b->set_size(3, true);
    ASSERT_NE(brush_params_text(), copied);
    ASSERT_TRUE(command_enabled(37010));
    dispatch_command(37010);
    EXPECT_EQ(brush_params_text(), copied);
}

// Brush text from another program reaches the brush record reader: numbers outside a
// parameter's range are brought into it, text that is no number keeps the start value, and
// nothing reaches the dispatcher's error report.
TEST_F(SettingBlock, HostileBrushTextIsClampedNotThrown)
{
    struct Case {
        const char* piece;
        int id;
        double want;
    };
    const Case cases[] = {
        {"b.n2=-5", BP_OPACITY, 0},
        {"b.n48=99999", BP_STROKE_OPACITY, 256},
        {"b.n22=5000", BP_BRUSH_TYPE, 256},
        {"b.n16=0", BP_CORRECTION, 1},
        {"b.n16=abc", BP_CORRECTION, 4},
        {"b.n45=-2147483648", BP_CORRECTION_STRENGTH, 0},
        {"b.n50=1e300", BP_MIX_ALPHA_STRENGTH, 0},
        {"b.n24=1e300", BP_JITTER, 50},
        {"b.n3=-1e300", BP_SPACING, 0.7},
        {"b.n3=nan", BP_SPACING, 20},
        {"b.n31=inf", BP_ANGLE, 0},
        {"b.n1=1e300", BP_SIZE, max_brush_size_in_force},
        {"b.n1=-3", BP_SIZE, 0.5},
        {"b.n15=-7", BP_MIX_MODE, 0},
        {"b.n15=100000", BP_MIX_MODE, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        clipboard.set_text(std::string("b.n100=x|") + c.piece);
        dispatch_command(37010);
        EXPECT_NEAR(mgr.get_param(brush(), c.id), c.want, 1e-9);
        EXPECT_EQ(brush()->name, "x") << "the text was applied";
    }
    clipboard.set_text("b.n10=99");
    dispatch_command(37010);
    EXPECT_EQ(brush()->pressure_flags, 3);
    EXPECT_TRUE(messages.empty());

    // The same reader serves the brush files.
    c_config_file file(0);
    file.parse_line("brush[0].n2=-5");
    file.parse_line("brush[0].n6=300");
    file.parse_line("brush[0].n36=2.5");
    c_brush tool;
    load_tool_brush(file, "brush[0]", tool);
    EXPECT_EQ(mgr.get_int_param(&tool, BP_OPACITY), 0);
    EXPECT_EQ(mgr.get_int_param(&tool, BP_TEXTURE_AMOUNT), 256);
    EXPECT_DOUBLE_EQ(mgr.get_param(&tool, BP_LATTICE_SNAP), 1.0);
}

TEST_F(SettingBlock, SizeStepsFlashThePreviewOnTheActiveView)
{
    CanvasView view(nullptr, nullptr, pic.get());
    seams.view = &view;
    // Without the application's size list the size stays; the preview shows all the same.
    const double size = brush()->size;
    view.brush_preview.stamp = 0;
    dispatch_command(36881);
    EXPECT_DOUBLE_EQ(brush()->size, size);
    EXPECT_NE(view.brush_preview.stamp, 0u);
    seams.view = nullptr;
}

TEST_F(SettingBlock, PanelGuidesReplayAndDressUpAssistReachThePicture)
{
    // 36997: the active canvas view's guides go.
    CanvasView view(nullptr, nullptr, pic.get());
    seams.view = &view;
    view.tools->add_panel_guide(1, 2, 30, 2);
    view.tools->add_panel_guide(5, 0, 5, 40);
    ASSERT_EQ(view.tools->panel_guides->lines.size(), 2);
    dispatch_command(36997);
    EXPECT_EQ(view.tools->panel_guides->lines.size(), 0);
    seams.view = nullptr;

    // 37100: the recording plays through the engine.
    std::vector<int> calls;
    seams.on_engine_call = [&](CPicture* p, const c_engine_call&) { calls.push_back(p == pic.get()); };
    c_anime_logger& r = *pic->recorder;
    r.begin_paint(2);
    r.stroke_begin(10, 20, 800, 1);
    r.stroke_point(15, 25, 1600, 2);
    r.stroke_end(20, 30, 900, 3);
    r.end_paint();
    dispatch_command(37100);
    EXPECT_EQ(calls, std::vector<int>(5, 1));
    seams.on_engine_call = [](CPicture*, const c_engine_call&) { throw "error"; };
    dispatch_command(37100);
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
    EXPECT_TRUE(r.enabled);
    messages.clear();

    // 36969: showing a tagged layer then hides its tag-mates.
    Layer* a = pic->new_layer(0);
    a->name = "red@shirt";
    Layer* b = pic->new_layer(0);
    b->name = "blue@shirt";
    pic->rebuild_layer_tree();
    a->visible = 1;
    b->visible = 0;
    prm::dress_up_assist = false;
    dispatch_command(36969);
    ASSERT_TRUE(prm::dress_up_assist);
    Paint::set_layer_visible(pic->handle, b, true);
    EXPECT_EQ(b->visible, 1);
    EXPECT_EQ(a->visible, 0);
    EXPECT_TRUE(messages.empty());
}

// The division the settings menu chooses is the one the brush types read: a dab in mode 1
// (2 x 2) on a 200 x 100 picture lands in each of the four cells.
TEST(SettingDivision, TheChosenDivisionRepeatsTheDab)
{
    saved_params params;
    qvtest::installed_blocks blocks;
    qvtest::DabRig rig(200, 100);
    rig.use_log();
    dispatch_command(36962);
    ASSERT_EQ(pattern_tiling_mode, 1);
    rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
    rig.log->place_dab(rig.doc.pic.get_paper(), 130, 20, 5, set_color16(0, 0, 0));
    rig.engine->end_paint();
    std::set<std::pair<int, int>> placed;
    for (const qvtest::DabCall& d : rig.log->dabs)
        placed.insert({static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y))});
    EXPECT_EQ(placed, (std::set<std::pair<int, int>>{{30, 20}, {130, 20}, {30, 70}, {130, 70}}));
    dispatch_command(36961);
    EXPECT_EQ(pattern_tiling_mode, 0);
}

// The program across two starts: the size steps walk the brush-size list (and stay at its
// ends), a switch and a chosen interval come back from the main settings file, and the brush
// stamp and the division begin at 0 again.
TEST(SettingsAcrossStarts, SwitchesAndChoicesPersistTheRunTimeFlagsDoNot)
{
    qvtest::ensure_qapp();
    saved_params params;
    qvtest::AppTestSeams seams;
    qvtest::installed_blocks blocks;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts(dir.program());
    bool eraser = false;
    {
        c_paint_app app(parts);
        c_brush* brush = current_brush();
        ASSERT_NE(brush, nullptr);
        brush->set_size(40, false);
        dispatch_command(36881);
        EXPECT_DOUBLE_EQ(brush->size, 45);
        dispatch_command(36882);
        dispatch_command(36882);
        EXPECT_DOUBLE_EQ(brush->size, 35);
        brush->set_size(350, false);
        dispatch_command(36881);
        EXPECT_DOUBLE_EQ(brush->size, 350) << "the largest entry stays";
        brush->set_size(1, false);
        dispatch_command(36882);
        EXPECT_DOUBLE_EQ(brush->size, 1) << "the smallest entry stays";

        // The temporary folder, chosen in the folder dialog, is kept for the next start.
        struct folder_answer : c_document_dialogs {
            std::string existing_folder(const std::string&) override { return "\\tmp\\qv-temp"; }
        } folder;
        c_document_dialogs* dialogs = set_document_dialogs(&folder);
        dispatch_command(36993);
        set_document_dialogs(dialogs);

        eraser = prm::line_eraser;
        dispatch_command(36994);
        dispatch_command(37058);
        dispatch_command(36995);
        dispatch_command(36963);
        ASSERT_EQ(prm::line_eraser, !eraser);
        ASSERT_EQ(brush_stamp, 1);
        ASSERT_EQ(pattern_tiling_mode, 2);
    }
    EXPECT_NE(qvtest::file_content(dir.file("config/qv.cfg")).find("temp_dir=\\tmp\\qv-temp"), std::string::npos);
    prm::line_eraser = eraser;
    prm::auto_save_minutes = 0;
    {
        c_paint_app app(parts);
        EXPECT_EQ(prm::line_eraser, !eraser);
        EXPECT_EQ(prm::auto_save_minutes, 10);
        EXPECT_EQ(brush_stamp, 0);
        EXPECT_EQ(pattern_tiling_mode, 0);
    }
}

// 36883 flips the HSV controls' style while there is a colour model and leaves it alone
// without one (the hosts it rebuilds are tested with the legacy colour controls).
TEST(HsvControlStyle, TheSwitchFlipsTheStyleOnlyWithAColourModel)
{
    saved_params params;
    qvtest::AppSeams seams;
    qvtest::installed_blocks blocks;
    prm::hsv_control_style = 1;
    ASSERT_EQ(get_color_mgr(), nullptr);
    dispatch_command(36883);
    EXPECT_EQ(prm::hsv_control_style, 1);
    ColorMgr colors;
    dispatch_command(36883);
    EXPECT_EQ(prm::hsv_control_style, 0);
    dispatch_command(36883);
    EXPECT_EQ(prm::hsv_control_style, 1);
}
