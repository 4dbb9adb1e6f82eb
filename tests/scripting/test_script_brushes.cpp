// The script functions on the current brush, the two colours, colour conversions and the
// clipboard's bitmap: with the real application, and without brush manager, colour model or
// application.
#include "tests/scripting/script_app_rig.h"

#include "brush/brush_mgr.h"
#include "color/color_mgr.h"
#include "document/picture.h"
#include "platform/clipboard.h"
#include "raster/layer.h"
#include "seams/app/document_host.h"

#include <QImage>

using namespace paint;
using qvtest::ScriptAppRig;
using qvtest::rgb_text;

namespace {

// Runs short script bodies through the script host and compares what they report with the expected
// text. A body passes its results to report(), which fills one list shared by the whole program,
// so a run has to empty the list before it starts. Most tests use the fixture's full application
// and also look at the brush manager, the colour model or the picture, so that a script's view and
// the program's state are checked against each other. The last test starts a bare host instead,
// where those objects are null and the script functions must fall back to fixed values.
const char* const kReportRgb = "void rgb(qv_rgb c) { report(to_s(c.r) + ' ' + to_s(c.g) + ' ' + to_s(c.b)); }\n";

class ScriptBrushes : public ScriptAppRig {
protected:
    // A body after the helper rgb(qv_rgb), which reports a colour.
    std::vector<std::string> run_rgb(const std::string& body)
    {
        return run_with_helper(kReportRgb, body);
    }
    // Compiles helper and body as one section of a new module and runs its main. The helper stands
    // in front of main, so messages about the body count the helper's rows too.
    std::vector<std::string> run_with_helper(const std::string& helper, const std::string& body)
    {
        // The list keeps growing from run to run, so without this the result would also hold the
        // reports of the previous call.
        qvtest::script_reports().clear();
        // Gives h1, h2 and so on. A name of its own for each call keeps the rgb and main of one
        // call out of the module of the next.
        const std::string name = "h" + std::to_string(++helpers_);
        paint::qas::c_angel_script::c_module* m = host->get_module(name, true);
        m->add_section(name + ".qas", helper + "void main() {\n" + body + "\n}\n");
        host->run_function(name, "void main()");
        return qvtest::script_reports();
    }

private:
    int helpers_ = 0;
};

TEST_F(ScriptBrushes, ColoursTakeTheLowByteOfEachComponent)
{
    ColorMgr* colors = get_color_mgr();
    ASSERT_NE(colors, nullptr);
    colors->set_linked(false);
    // Only the low byte of a component counts: 300 is 256 + 44 and gives 44, -1 gives 255, 263
    // gives 7 and -247 gives 9. The three-number and the qv_rgb forms of the setters are both
    // covered.
    EXPECT_EQ(run_rgb(R"(set_select_color(300, -1, 128); rgb(get_select_color());
qv_rgb c; c.r = 256 + 7; c.g = 8; c.b = -256 + 9; set_back_color(c); rgb(get_back_color());
set_back_color(1, 2, 3); rgb(get_back_color());
c.r = 0; c.g = 128; c.b = 255; set_select_color(c); rgb(get_select_color());)"),
              (std::vector<std::string>{"44 255 128", "7 8 9", "1 2 3", "0 128 255"}));
    // The select colour is the model's get_rgb and the back colour its get_other_rgb; each still
    // holds the last value the script gave it.
    EXPECT_EQ(rgb_text(colors->get_rgb()), "0 128 255");
    EXPECT_EQ(rgb_text(colors->get_other_rgb()), "1 2 3");
}

TEST_F(ScriptBrushes, ConversionsBetweenRgbAndHsv)
{
    struct Case {
        const char* body;
        const char* expected;
    };
    // Hue is in degrees, saturation and value run from 0 to 255. Grey has no hue and reports 0 for
    // it. Components lose their high bits here too: red 300 becomes 44, which shows up as the
    // value, and saturation 511 becomes 255, so the result is pure blue.
    const Case cases[] = {
        {"c.r = 255; c.g = 0; c.b = 0; hsv(to_hsv(c));", "0 255 255"},
        {"c.r = 0; c.g = 0; c.b = 255; hsv(to_hsv(c));", "240 255 255"},
        {"c.r = 128; c.g = 128; c.b = 128; hsv(to_hsv(c));", "0 0 128"},
        {"c.r = 300; c.g = 0; c.b = 0; hsv(to_hsv(c));", "0 255 44"},
        {"h.h = 120; h.s = 255; h.v = 255; rgb(to_rgb(h));", "0 255 0"},
        {"h.h = 0; h.s = 0; h.v = 200; rgb(to_rgb(h));", "200 200 200"},
        {"h.h = 240; h.s = 255 + 256; h.v = 255; rgb(to_rgb(h));", "0 0 255"},
    };
    const std::string helper = std::string(kReportRgb) +
                               "void hsv(qv_hsv c) { report(to_s(c.h) + ' ' + to_s(c.s) + ' ' + to_s(c.v)); }\n";
    // Both variables are declared ahead of each body, so a case names only the one it needs.
    for (const Case& c : cases)
        EXPECT_EQ(run_with_helper(helper, std::string("qv_rgb c; qv_hsv h;\n") + c.body),
                  std::vector<std::string>{c.expected})
            << c.body;
}

// Hears the brush manager's parameter changes.
struct param_spy : c_brush_ui {
    // Keeps the id of each call in order, so a test sees a missing, doubled or wrongly numbered
    // notification.
    void on_param_changed(c_brush*, int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

TEST_F(ScriptBrushes, TheCurrentBrushParametersAndThePanelsHearTheSize)
{
    c_brush_mgr* brushes = get_brush_mgr();
    ASSERT_NE(brushes, nullptr);
    ASSERT_NE(brushes->get_current_brush(), nullptr);
    param_spy spy;
    // The manager is given the address of a local object, so the spy has to be removed again
    // before the test returns.
    brushes->add_ui(&spy);
    // The brush size is parameter 1: the value set through one function is read back through the
    // other.
    EXPECT_EQ(run("set_brush_size(12.5); report(to_s(get_brush_size())); report(to_s(get_brush_dparam(1)));"),
              (std::vector<std::string>{"12.5", "12.5"}));
    EXPECT_EQ(spy.ids, std::vector<int>{1});
    EXPECT_EQ(brushes->get_param(brushes->get_current_brush(), 1), 12.5);
    // Another registered parameter, and one the manager does not keep: ignored.
    spy.ids.clear();
    // Setting parameter 100000 is the last step and must leave no trace: no further id reaches the
    // spy, which hears only 2.
    EXPECT_EQ(run("set_brush_dparam(2, 40); report(to_s(get_brush_dparam(2))); set_brush_dparam(100000, 1);"),
              std::vector<std::string>{"40"});
    EXPECT_EQ(spy.ids, std::vector<int>{2});
    brushes->remove_ui(&spy);
}

TEST_F(ScriptBrushes, AnUnknownBrushParameterEndsTheMenuScriptWithOneUnknownError)
{
    host->add_menu_entry("brush.qas", "go", "Brush/Unknown");
    // The folder must exist before the script file is written; -p makes this succeed when it is
    // already there.
    std::system(("mkdir -p '" + dir.file("script/menu") + "'").c_str());
    qvtest::put_file(dir.file("script/menu/brush.qas"),
                     "void go() { report('before'); double d = get_brush_dparam(99999); report('after'); }\n");
    qvtest::script_reports().clear();
    // Menu entries have consecutive command ids from 0x9100, and the new entry is the last one.
    // With three entries in the menu its id is 0x9102.
    exec_command(0x9100 + static_cast<int>(host->menu.size()) - 1);
    // Reading an unknown parameter stops the script at that call, so 'after' is missing, whereas
    // setting one is ignored.
    EXPECT_EQ(qvtest::script_reports(), std::vector<std::string>{"before"});
    EXPECT_EQ(boxes, std::vector<std::string>{"Unknown Error"});
}

// The clipboard as another program leaves it: a picture, which the platform hands over as a
// bottom-up 24-bit bitmap.
struct picture_store : platform::clipboard_store {
    void clear() override { picture = QImage(); }
    void set_text(const std::string&) override {}
    void set_image(const QImage& image) override { picture = image; }
    bool has_text() override { return false; }
    bool has_image() override { return !picture.isNull(); }
    std::string text() override { return std::string(); }
    QImage image() override { return picture; }
    bool owned_here() override { return false; }
    // A null picture stands for an empty clipboard, which is also the state at the start.
    QImage picture;
};

TEST_F(ScriptBrushes, TheClipboardBitmapItsSizeAndItsPaste)
{
    picture_store store;
    platform::set_clipboard_store(&store);
    Pic* p = static_cast<Pic*>(app->new_picture(64, 48, 72, "p"));
    ASSERT_NE(p, nullptr);
    // The same body runs with an empty and with a filled clipboard. Its second report is the layer
    // count if paste returned the layer that is now active, and -1 if the two handles differ.
    const std::string body = R"(qv_size s = qv_clipboard_image_size();
report((qv_clipboard_image_exists() ? "yes " : "no ") + to_s(s.width) + "x" + to_s(s.height));
qv_layer l = paste(get_active_image(), false);
report(h(l) == h(get_active_layer(get_active_image())) ? to_s(get_layer_count(get_active_image())) : "-1");)";
    EXPECT_EQ(run(body), (std::vector<std::string>{"no 0x0", "-1"}));
    // A paste from the empty clipboard must not leave a new layer behind.
    EXPECT_EQ(p->layer_count(), 1);

    // The width is odd on purpose: 21 pixels of 3 bytes make 63, and bitmap rows are padded to a
    // multiple of 4, here 64.
    store.picture = QImage(21, 13, QImage::Format_RGB888);
    store.picture.fill(QColor(200, 10, 10));
    EXPECT_EQ(run(body), (std::vector<std::string>{"yes 21x13", "2"}));
    EXPECT_EQ(p->layer_count(), 2);
    unsigned char px[4];
    p->get_current_layer()->get_pixel(px, 3, 3);
    // A 24-bit bitmap carries no alpha, so the paste itself has to make the pixel opaque.
    EXPECT_EQ(px[3], 255);
    // The store is a local object and must not stay installed after the test.
    platform::set_clipboard_store(nullptr);
}

TEST(ScriptBrushesMissing, WithoutBrushManagerColourModelOrApplication)
{
    qvtest::ScriptRig rig;
    // The script below calls h() on images, so its readers have to be registered before the script
    // is compiled.
    qvtest::register_handle_readers(rig.start().engine());
    ASSERT_EQ(get_brush_mgr(), nullptr);
    ASSERT_EQ(get_color_mgr(), nullptr);
    rig.run(R"(void main() {
set_brush_size(30); set_brush_dparam(2, 3); set_select_color(1, 2, 3); set_back_color(4, 5, 6);
qv_rgb a = get_select_color(); qv_rgb b = get_back_color();
report(to_s(get_brush_size()) + " " + to_s(get_brush_dparam(99999)) + " " + to_s(a.r + a.g + a.b + b.r + b.g + b.b));
qv_size s = qv_clipboard_image_size();
report((qv_clipboard_image_exists() ? "yes" : "no") + " " + to_s(s.width + s.height));
report(to_s(h(open_image("/nowhere/a.psd"))) + " " + to_s(h(new_image(10, 10, 72))) + " " + to_s(h(get_active_image())));
})");
    // The setters do nothing. Brush getters give 5 even for parameter 99999, which is an error
    // when a manager exists; the six colour components add up to 0, the clipboard counts as empty
    // and the image handles are -1.
    EXPECT_EQ(qvtest::script_reports(), (std::vector<std::string>{"5 5 0", "no 0", "-1 -1 -1"}));
}

} // namespace
