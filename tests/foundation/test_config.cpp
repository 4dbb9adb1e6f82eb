/*
 * Takes the settings object through whole program runs, from loading to writing back, in temporary
 * folders. A test puts files in place, opens a SettingsRun, which creates, publishes and loads the
 * object, and then checks the parameter variables in paint::prm and the values in force. Closing
 * the run deletes the object, and that writes the files, so checks on written text come after the
 * run's block. The parameter variables are globals that outlive a run, and a screen size has to be
 * installed before the run starts because loading uses it.
 */
#include "foundation/config.h"
#include "foundation/app_config.h"
#include "foundation/config_file.h"
#include "foundation/params.h"
#include "foundation/strings.h"

#include "platform/screen_metrics.h"
#include "tests/support/app_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The registered ids as the parameter table lists them (the edition's own bool last).
std::set<int> expected_ids()
{
    std::set<int> ids = {
        10101, 10102, 10106, 10107, 10109, 10111, 10110, 10103, 10104, 10105, 10112, 10201, 10202,
        10206, 10208, 10210, 10203, 10204, 10207, 10211, 10205, 20001, 20002, 20003, 20004, 30409,
        30410, 30411, 30418, 30002, 30003, 30004, 30005, 30010, 30011, 30012, 30013, 30014, 10301,
        10311, 10302, 10312, 10303, 10313, 10602, 10305, 10306, 10501, 10502, 10503, 10504, 10601,
        10605, 30301, 30302, 30303, 30304, 30305, 10701, 10702, 10703, 10704, 30404, 30405, 30406,
        30412, 30413, 30414, 30415, 30416, 30417, 30502, 30503, 30504, 30505, 30480, 30501, 30403,
        30580, 30581, 30570, 30571, 30550, 30531, 30530, 30532, 30560, 30510, 30520, 30540, 30541,
        30542, 30543, 30590, 30600, 30306, 30612, 30610, 30613, 30621, 30622, 30620, 30440, 30430,
        30630, 30631};
    // Just one of the two edition ids is registered in a build, which makes 106 shared ids plus
    // one: the 107 that the tests below count.
    ids.insert(QV_GRAY ? 30408 : 30407);
    return ids;
}

std::string read_file(const fs::path& p)
{
    // Binary mode keeps CR LF as stored, so tests can compare whole files. A file that does not
    // exist also reads as an empty string, so a test that expects an empty file has to check for
    // existence as well.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The key=value lines of a settings file.
std::map<std::string, std::string> entries_of(const fs::path& p)
{
    std::map<std::string, std::string> m;
    std::istringstream in(read_file(p));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first '=' splits the line and spaces stay, so "w= 12 " gives the value " 12 ". Lines
        // without '=' are skipped, and a repeated key keeps its last value.
        std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            m[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
}

// One run of the program's settings: created, published and loaded; `finish` deletes it,
// which writes the settings back.
class SettingsRun {
public:
    explicit SettingsRun(const qvtest::TempDir& dir) : config_(new paint::c_config(dir.program_path()))
    {
        // Published before load() and withdrawn only after the delete in finish(), so g_config
        // points at the object both while it reads and while it writes.
        paint::g_config = config_;
        config_->load();
    }
    ~SettingsRun() { finish(); }
    paint::c_config* operator->() { return config_; }
    paint::c_config& operator*() { return *config_; }
    void finish()
    {
        // Deleting null does nothing, so the destructor may follow an explicit finish(). The class
        // owns a bare pointer and must not be copied, or the object would be deleted twice.
        delete config_;
        config_ = nullptr;
        paint::g_config = nullptr;
    }

private:
    paint::c_config* config_;
};

class Settings : public ::testing::Test {
protected:
    // Drops the source a test installed; the layout test's lambda refers to loop variables that
    // are gone by now.
    void TearDown() override { platform::set_screen_size_source({}); }
    fs::path config(const char* name) const { return fs::path(dir.path()) / "config" / name; }
    qvtest::TempDir dir;
    qvtest::AppSeams app; // no command table
};

} // namespace

TEST_F(Settings, FirstStartWritesEveryParameterLayoutAndConfig2Only)
{
    {
        SettingsRun run(dir);
        EXPECT_EQ(run->int_params().size() + run->double_params().size() + run->bool_params().size() +
                      run->string_params().size(),
                  107);
        EXPECT_EQ(run->scroll_step, 100);
        EXPECT_EQ(paint::prm::wand_tolerance, 32);
        EXPECT_EQ(paint::prm::new_picture_resolution, 72);
        EXPECT_EQ(paint::prm::feature_setting, 4);
        EXPECT_EQ(paint::prm::edition_option, !QV_GRAY);
        EXPECT_EQ(paint::prm::screen_width_setting, platform::DEFAULT_SCREEN_WIDTH);
        EXPECT_EQ(paint::prm::screen_resolution_setting, platform::DEFAULT_SCREEN_HEIGHT);
        EXPECT_EQ(paint::undo_count_in_force, 20);
        ASSERT_NE(paint::g_layer_opacity_display, nullptr);
        EXPECT_EQ(*paint::g_layer_opacity_display, 0);
        EXPECT_FALSE(paint::g_dev_mode);
        EXPECT_EQ(run->command_for_key('N', true, false, false), paint::NO_COMMAND);
    }
    EXPECT_EQ(paint::g_layer_opacity_display, nullptr);

    auto main = entries_of(config("qv.cfg"));
    std::set<int> stored;
    for (const auto& kv : main) {
        ASSERT_EQ(kv.first[0], 'n') << kv.first;
        stored.insert(std::stoi(kv.first.substr(1)));
    }
    EXPECT_EQ(stored, expected_ids());
    EXPECT_EQ(main.size(), 107u);
    EXPECT_EQ(main[QV_GRAY ? "n30408" : "n30407"], QV_GRAY ? "0" : "1");
    EXPECT_EQ(main["n30003"], "20");
    // operator[] gives an empty string for a missing key too, so this line alone would pass
    // without the entry; the id set above has shown that n30440 was written.
    EXPECT_EQ(main["n30440"], "");
    // Written in key order with CR LF between lines and none after the last.
    std::string text = read_file(config("qv.cfg"));
    EXPECT_EQ(text.substr(0, 8), "n10101=1");
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.find("\r\n"), std::string::npos);

    EXPECT_TRUE(fs::exists(config("layout.cfg")));
    EXPECT_EQ(read_file(config("layout.cfg")), "");
    EXPECT_EQ(read_file(config("config2.cfg")), "layer_opacity_display=0");
    EXPECT_FALSE(fs::exists(config("ui.cfg")));
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "qvconfig"));
}

TEST_F(Settings, LayoutFallbackChosenByScreenSizeAndWrittenBackAsLayout)
{
    // An existing layout.cfg wins. Otherwise the 1280 file is taken at 1280 x 1024 but not at 1600
    // x 900, where the height falls short; the 1024 file comes next, and at 800 x 600 neither is
    // used. The read field is what the run must find under w, empty when nothing was loaded.
    struct Case {
        int width, height;
        bool has_layout, has_1280, has_1024;
        const char* read;
    } cases[] = {
        {1280, 1024, false, true, true, "from1280"},
        {1920, 1200, false, false, true, "from1024"}, // no 1280 file: the next one
        {1600, 900, false, true, true, "from1024"},   // height below 1024
        {1024, 768, false, true, false, ""},           // too small for the only fallback
        {800, 600, false, true, true, ""},
        {1920, 1200, true, true, true, "fromlayout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        qvtest::TempDir d;
        fs::path cfg = fs::path(d.path()) / "config";
        if (c.has_layout)
            write_file(cfg / "layout.cfg", "w=fromlayout");
        if (c.has_1280)
            write_file(cfg / "layout1280.cfg", "w=from1280");
        if (c.has_1024)
            write_file(cfg / "layout1024.cfg", "w=from1024");
        // Has to be installed before the run, since loading uses the screen size to pick the file.
        // It captures c by reference, which holds for this pass of the loop.
        platform::set_screen_size_source([&](int& w, int& h) { w = c.width; h = c.height; });
        {
            SettingsRun run(d);
            EXPECT_EQ(run->layout_file()->get_string("w", ""), c.read);
            EXPECT_EQ(paint::prm::screen_width_setting, c.width);
            EXPECT_EQ(paint::prm::screen_height_setting, c.height);
            run->layout_file()->set_string("dock", "1");
        }
        auto layout = entries_of(cfg / "layout.cfg");
        EXPECT_EQ(layout["dock"], "1");
        if (*c.read) {
            EXPECT_EQ(layout["w"], c.read);
        } else {
            EXPECT_EQ(layout.count("w"), 0u);
        }
        // The fallbacks themselves are never written.
        if (c.has_1280) {
            EXPECT_EQ(read_file(cfg / "layout1280.cfg"), "w=from1280");
        }
    }
}

TEST_F(Settings, RegistryAnswersByIdWithTypeRules)
{
    SettingsRun run(dir);
    paint::c_config& cfg = *run;
    cfg.set_param(10110, 3.9);
    EXPECT_EQ(paint::prm::close_gaps_width, 3);
    cfg.set_param(10110, -3.9);
    EXPECT_EQ(paint::prm::close_gaps_width, -3); // toward zero, no range check
    cfg.set_param(30520, 500.5);
    EXPECT_EQ(paint::prm::max_brush_size, 500.5);
    // A value beyond the range of int is brought to INT_MAX; converting such a double directly is
    // undefined in C++.
    cfg.set_param(10110, 1e12);
    EXPECT_EQ(paint::prm::close_gaps_width, INT_MAX);
    // set_param serves the numeric parameters: 10101 is a bool and 99999 is not registered, so
    // both throw, as does set_bool_param on the int 10110. The thrown type is const char*, so a
    // handler for std::exception would miss it.
    EXPECT_THROW(cfg.set_param(10101, 1), const char*);
    EXPECT_THROW(cfg.set_param(99999, 1), const char*);
    EXPECT_THROW(cfg.set_bool_param(10110, true), const char*);
    try {
        cfg.set_param(10101, 1);
    } catch (const char* text) {
        EXPECT_STREQ(text, "error");
    }
    cfg.set_bool_param(10101, false);
    EXPECT_FALSE(paint::prm::wand_all_layers);

    // The finders go by type as well as id: 20003 is a double, so the int finder returns null
    // although the id exists.
    EXPECT_EQ(cfg.find_int_param(20003), nullptr);
    ASSERT_NE(cfg.find_double_param(20003), nullptr);
    EXPECT_EQ(cfg.find_double_param(20003)->def, 72);
    EXPECT_EQ(cfg.find_double_param(20004)->def, 600);
    ASSERT_NE(cfg.find_int_param(10205), nullptr);
    EXPECT_EQ(cfg.find_int_param(10205)->display_max, 100);
    EXPECT_EQ(cfg.find_int_param(10205)->max, 256);
    EXPECT_EQ(cfg.find_int_param(10601)->display_max, 256);
    EXPECT_EQ(cfg.find_int_param(10501)->display_max, 100);
    EXPECT_EQ(cfg.find_bool_param(10101)->name, "すべてのﾚｲﾔｰを使用");
    EXPECT_EQ(cfg.find_bool_param(30004)->name, "");
    ASSERT_NE(cfg.find_string_param(30440), nullptr);
    EXPECT_EQ(cfg.find_string_param(30440)->variable, &paint::prm::wav_dir);
    EXPECT_EQ(paint::s_param_variable(cfg.find_string_param(30440)), &paint::prm::wav_dir);
    EXPECT_EQ(paint::s_param_variable(cfg.find_string_param(99999)), nullptr);
    EXPECT_EQ(cfg.find_bool_param(QV_GRAY ? 30407 : 30408), nullptr);
}

TEST_F(Settings, StoredValuesRestoreUnrangedAndUndoCountActsFromTheNextStart)
{
    // 300 comes back with no limit applied. A bool stored as 2 reads as true and is written back
    // as 1, while dev_mode=5 sets its flag and keeps its text.
    write_file(config("qv.cfg"), "n10104=300\r\nn30005=2\r\nn30003=40\r\nn30440=C:\\wav\r\n"
                                 "n20003=150.25\r\ndev_mode=5");
    {
        SettingsRun run(dir);
        EXPECT_EQ(paint::prm::wand_tolerance, 300);
        EXPECT_TRUE(paint::prm::tablet_coordinates);
        EXPECT_EQ(paint::prm::wav_dir, "C:\\wav");
        EXPECT_EQ(paint::prm::new_picture_resolution, 150.25);
        EXPECT_TRUE(paint::g_dev_mode);
        EXPECT_EQ(paint::undo_count_in_force, 40);
        // Changes the parameter but not the count in force. The 25 does not reach the file either:
        // it holds 40 after the run, and the second run starts with 40.
        run->set_param(30003, 25);
        EXPECT_EQ(paint::undo_count_in_force, 40);
    }
    auto main = entries_of(config("qv.cfg"));
    EXPECT_EQ(main["n10104"], "300");
    EXPECT_EQ(main["n30005"], "1");
    EXPECT_EQ(main["n30003"], "40");
    EXPECT_EQ(main["n30002"], "40"); // the bounded copy, beyond its own maximum
    EXPECT_EQ(main["dev_mode"], "5");
    {
        SettingsRun run(dir);
        EXPECT_EQ(paint::undo_count_in_force, 40);
        EXPECT_EQ(paint::prm::undo_count, 40);
    }
}

TEST_F(Settings, MalformedValuesKeepTheirDefaultsAndNothingElseIsLost)
{
    // Values are refused one by one: 3.5 for an int leaves close_gaps_width at 10 rather than
    // cutting it to 3. The good n10105=99 between them still counts, and n10105x is not taken for
    // n10105.
    write_file(config("qv.cfg"), "n10104=abc\r\nn10110=3.5\r\nn10105=99\r\nn20003=x\r\nn30005=yes\r\n"
                                 "n10105x=7\r\ndev_mode=zz\r\nfoo=bar\r\n# note=1");
    write_file(config("layout.cfg"), "w= 12 \r\nh=abc");
    write_file(config("config2.cfg"), "layer_opacity_display=1.5");
    {
        SettingsRun run(dir);
        EXPECT_EQ(paint::prm::wand_tolerance, 32);
        EXPECT_EQ(paint::prm::close_gaps_width, 10);
        EXPECT_EQ(paint::prm::wand_size_limit, 99);
        EXPECT_EQ(paint::prm::new_picture_resolution, 72);
        EXPECT_TRUE(paint::prm::tablet_coordinates);
        EXPECT_FALSE(paint::g_dev_mode);
        EXPECT_EQ(*paint::g_layer_opacity_display, 0);
        // The rest of the start-up ran.
        EXPECT_EQ(run->scroll_step, 100);
        EXPECT_EQ(run->layout_file()->get_string("w", ""), " 12 ");
    }
    auto main = entries_of(config("qv.cfg"));
    EXPECT_EQ(main["foo"], "bar");
    EXPECT_EQ(main["dev_mode"], "zz");
    EXPECT_EQ(main["n10105x"], "7");
    EXPECT_EQ(main["n10105"], "99");
    EXPECT_EQ(main["n10104"], "32");
    EXPECT_EQ(main["n20003"], double_to_string(72));
    // The three beyond the parameters are foo, dev_mode and n10105x. The "# note=1" line was not
    // written back: it would count here, as entries_of takes a line with '=' whatever it starts
    // with.
    EXPECT_EQ(main.size(), 107u + 3u);
    // Written in key order, so h moves ahead of w, and the spaces around 12 survive.
    EXPECT_EQ(read_file(config("layout.cfg")), "h=abc\r\nw= 12 ");
    EXPECT_EQ(read_file(config("config2.cfg")), "layer_opacity_display=0");
}

TEST_F(Settings, UndoCountClampedToItsRangeOthersNot)
{
    // The undo count is held to 5..50: 4 becomes 5 and 51 becomes 50, in the variable, in force
    // and in the file. The -7 and 0 stored beside it show that those parameters pass through
    // unchanged.
    struct Case {
        const char* stored;
        int in_force;
    } cases[] = {{"-5", 5}, {"0", 5}, {"4", 5}, {"5", 5}, {"50", 50}, {"51", 50}, {"1000", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        qvtest::TempDir d;
        write_file(fs::path(d.path()) / "config" / "qv.cfg",
                   std::string("n30003=") + c.stored + "\r\nn10104=-7\r\nn30540=0");
        {
            SettingsRun run(d);
            EXPECT_EQ(paint::undo_count_in_force, c.in_force);
            EXPECT_EQ(paint::prm::undo_count, c.in_force);
            EXPECT_EQ(paint::prm::wand_tolerance, -7);
            EXPECT_EQ(paint::prm::brushes_per_set, 0);
        }
        auto main = entries_of(fs::path(d.path()) / "config" / "qv.cfg");
        EXPECT_EQ(main["n30003"], std::to_string(c.in_force));
        EXPECT_EQ(main["n10104"], "-7");
    }
}

// The maximum brush size acts from the start that restored it: a change during the run leaves
// the value in force alone, and a stored value outside 400..800 is brought into it.
TEST_F(Settings, MaximumBrushSizeInForceIsTheRestoredValueWithinItsRange)
{
    // Out of range goes to the nearer limit (5000 to 800, 12 to 400), and text that is no number
    // gives 400 as well. 650.5 shows that a fraction is kept.
    struct Case {
        const char* stored;
        double in_force;
    } cases[] = {{"800", 800}, {"650.5", 650.5}, {"5000", 800}, {"12", 400}, {"abc", 400}};
    // The value in force is a global that outlives the runs, so it is saved here and put back
    // after the loop for the tests that follow.
    const double saved = paint::max_brush_size_in_force;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        qvtest::TempDir d;
        write_file(fs::path(d.path()) / "config" / "qv.cfg", std::string("n30520=") + c.stored);
        // Declared after d, so it is destroyed first and writes its files while the folder still
        // exists.
        SettingsRun run(d);
        EXPECT_EQ(paint::max_brush_size_in_force, c.in_force);
        run->set_param(30520, 500);
        EXPECT_EQ(paint::prm::max_brush_size, 500);
        EXPECT_EQ(paint::max_brush_size_in_force, c.in_force);
    }
    paint::max_brush_size_in_force = saved;
    paint::prm::max_brush_size = 400;
}

TEST_F(Settings, InterfaceAndBinaryOptionsAreReadNeverWritten)
{
    write_file(config("ui.cfg"), "slider_height=22\r\nslider_font_name=MS Gothic\r\nbutton_size=big");
    // Version 1, three entries of length-prefixed strings.
    std::string bin;
    // Ints go in as 4 bytes in the machine's own order, and a string as its length followed by its
    // bytes with no terminator: thumbnail_size is the int 14 and then 14 characters.
    auto put_int = [&](int v) { bin.append(reinterpret_cast<const char*>(&v), 4); };
    auto put_str = [&](const std::string& s) { put_int(static_cast<int>(s.size())); bin += s; };
    put_int(1);
    put_int(3);
    put_str("thumbnail_size");
    put_str("160");
    put_str("create_bak_file");
    put_str("0");
    put_str("preview_size");
    put_str("big");
    write_file(fs::path(dir.path()) / "qvconfig" / "qvconfig.cfgb", bin);

    // The files are already in place, but without a run these functions have no object to ask and
    // return the caller's default.
    EXPECT_EQ(ui_config_int("slider_height", 5), 5); // no settings object
    EXPECT_TRUE(app_config_bool("create_bak_file", true));
    {
        SettingsRun run(dir);
        EXPECT_EQ(ui_config_int("slider_height", 5), 22);
        EXPECT_EQ(ui_config_int("button_size", 18), 18); // not a number: the default
        EXPECT_EQ(ui_config_string("slider_font_name", "MSゴシック"), "MS Gothic");
        EXPECT_EQ(ui_config_string("check_box_font_name", "MSゴシック"), "MSゴシック");
        EXPECT_EQ(app_config_int("thumbnail_size", 100), 160);
        EXPECT_FALSE(app_config_bool("create_bak_file", true));
        EXPECT_EQ(app_config_int("preview_size", 100), 100);
        EXPECT_EQ(app_config_string("preview_file_format", "jpg"), "jpg");
    }
    EXPECT_EQ(read_file(config("ui.cfg")), "slider_height=22\r\nslider_font_name=MS Gothic\r\nbutton_size=big");
    EXPECT_EQ(read_file(fs::path(dir.path()) / "qvconfig" / "qvconfig.cfgb"), bin);
}

TEST_F(Settings, UnreadableMainFileIsNotOverwritten)
{
    // A folder where the main settings file should be: it exists but cannot be read.
    fs::create_directories(config("qv.cfg"));
    {
        SettingsRun run(dir);
        EXPECT_EQ(paint::prm::wand_tolerance, 32);
        EXPECT_EQ(run->scroll_step, 100);
    }
    // Still a folder, so the run did not replace it, and the trouble stays with this one file:
    // config2.cfg was written as usual.
    EXPECT_TRUE(fs::is_directory(config("qv.cfg")));
    EXPECT_EQ(read_file(config("config2.cfg")), "layer_opacity_display=0");
}

TEST_F(Settings, Config2RoundTripsTheLayerOpacityDisplayMode)
{
    {
        SettingsRun run(dir);
        *paint::g_layer_opacity_display = 1;
    }
    EXPECT_EQ(read_file(config("config2.cfg")), "layer_opacity_display=1");
    {
        SettingsRun run(dir);
        EXPECT_EQ(*paint::g_layer_opacity_display, 1);
        // 7 differs from the 3 stored in f, so v can end at 3 only by being read from the file
        // object.
        int v = 7;
        paint::c_config_file f(1);
        f.set_int("layer_opacity_display", 3);
        exchange_layer_opacity_display(v, f); // the file's store flag is clear: read
        EXPECT_EQ(v, 3);
    }
}
