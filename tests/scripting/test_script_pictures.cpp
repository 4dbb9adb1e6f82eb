// The script functions on pictures and layers, with the real application: opening and making
// pictures, walking a corpus file's layers and folders, the layer setters as undo steps, the
// blend key names, reading the composite, resizing, and handles whose picture or layer is gone.
#include "tests/scripting/script_app_rig.h"

#include "app/app_object.h"
#include "document/picture.h"
#include "foundation/interface_language.h"
#include "platform/path_map.h"
#include "raster/blend.h"
#include "raster/layer.h"
#include "seams/app/layer_registry.h"
#include "scripting/plugin_tables.h"
#include "scripting/script_pictures.h"
#include "view/canvas_view.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"

#include <QFile>

using namespace paint;
using qvtest::ScriptAppRig;
using qvtest::rgb_text;

namespace {

// The tests below depend on its content: it must have folders, pixels that are not white, and at
// index 2 a layer that shows at the centre of the picture.
const char* const kLayered = "psd/generated/gen_ja-names_rgb8.psd";

// Gives a blend key as a decimal number, to be pasted into script source or compared with what
// to_s(get_blend_mode(l)) reports. The parameter takes exactly four characters and the closing
// zero, so short keys need their blank, as in "mul ".
std::string key_text(const char (&key)[5])
{
    return std::to_string(static_cast<int>(blend_key(key)));
}

// The tests compare differences of this depth, so steps recorded while the picture was made do not
// count.
int undo_depth(Pic* p)
{
    return p->history.undo_stack.size();
}

// Every pixel of the picture's current layer, row by row.
std::vector<unsigned char> layer_pixels(Pic* p)
{
    // Four bytes a pixel; two such copies are compared to show that drawing calls left the layer
    // alone.
    std::vector<unsigned char> bytes;
    unsigned char px[4] = {};
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) {
            p->get_current_layer()->get_pixel(px, x, y);
            bytes.insert(bytes.end(), px, px + 4);
        }
    return bytes;
}

class ScriptPictures : public ScriptAppRig {
protected:
    Pic* active() { return get_active_pic(); }
    // The path goes into a single-quoted script string as it is, so it must not contain such a
    // quote.
    std::string open_text(const std::string& path) { return "open_image('" + path + "')"; }
};

TEST_F(ScriptPictures, OpenImageGivesOneHandleAPictureAndOneViewForOnePath)
{
    const std::string a = corpus_copy(kLayered);
    const std::string b = corpus_copy("psd/rgb8/basic/pt_1layer.psd");
    // A path without a file gives the handle -1, the same answer as for any picture that is not
    // there.
    EXPECT_EQ(ask("report(to_s(h(" + open_text(dir.file("missing.psd")) + ")));"), "-1");
    // Opening converts the script's path to the program's form.
    const std::string first = ask("qv_image i = " + open_text(a) + "; report(to_s(h(i)));");
    ASSERT_NE(first, "-1");
    ASSERT_NE(active(), nullptr);
    // The number inside a picture's handle is its index in the registry, which is how the test
    // links the script's answer to the C++ object.
    EXPECT_EQ(std::to_string(active()->registry_index), first);
    EXPECT_EQ(active()->folder + active()->file_name, platform::to_program_path(a));
    EXPECT_EQ(app->views().size(), 1u);
    ASSERT_NE(ask("report(to_s(h(" + open_text(b) + ")));"), "-1");
    EXPECT_EQ(app->views().size(), 2u);

    // The same path again: the same handle, no second view, and its page comes to the front.
    EXPECT_EQ(ask("report(to_s(h(" + open_text(a) + ")));"), first);
    EXPECT_EQ(app->views().size(), 2u);
    EXPECT_EQ(std::to_string(active()->registry_index), first);

    // A window number with a path already open opens nothing: the number waits for the next
    // view, which goes to that window whoever opens it.
    c_ui_mgr* ui = app->ui_mgr();
    // The picture is already open, so the call returns its handle and creates no view; the 3 is
    // only stored.
    EXPECT_EQ(ask("report(to_s(h(open_image('" + a + "', 3))));"), first);
    EXPECT_EQ(ui->pending_form_number, 3);
    // The window itself is not created by the request, only by the view that uses it.
    EXPECT_EQ(ui->find_form(3), nullptr);
    // This picture is made from C++ and not by the script, yet its view takes the waiting number,
    // creates window 3 and sets the number back to -1.
    ASSERT_NE(app->new_picture(32, 32, 72, "n"), nullptr);
    EXPECT_EQ(ui->pending_form_number, -1);
    ASSERT_NE(ui->find_form(3), nullptr);
    EXPECT_NE(ui->find_form(3)->page_of_picture(active()), nullptr);

    // A number no window can carry means the current window.
    for (int n : {-2, -1000, last_form_number + 1, 2147483647}) {
        // The numbers lie below and above the range, up to the largest int. Since the picture is
        // already open, a number wrongly accepted would stay pending and be seen here.
        ask("report(to_s(h(open_image('" + a + "', " + std::to_string(n) + "))));");
        EXPECT_EQ(ui->pending_form_number, -1) << n;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScriptPictures, AFileThatCannotBeReadGivesMinusOne)
{
    const std::string bad = dir.file("broken.psd");
    // This file begins with the right signature but has no valid header after it, while the PNG
    // below lacks even the signature. Both must fail without leaving a view behind.
    qvtest::put_file(bad, "8BPS not really a picture");
    const std::string png = dir.file("broken.png");
    qvtest::put_file(png, "no png");
    EXPECT_EQ(run("report(to_s(h(" + open_text(bad) + "))); report(to_s(h(" + open_text(png) + ")));"),
              (std::vector<std::string>{"-1", "-1"}));
    EXPECT_TRUE(app->views().empty());
}

TEST_F(ScriptPictures, NewImageChecksTheSizeAsTheNewCommandDoes)
{
    // A null message means that the call shows no box, whether it makes a picture or not.
    struct Case {
        const char* call;
        bool made;
        const char* message;
    };
    // Only a zero side brings a message. Negative sides and sides of 30001 are refused silently,
    // in either direction. The last row uses the overload that takes a qv_size.
    const Case cases[] = {
        {"new_image(0, 100, 72)", false, "幅が0です"}, {"new_image(100, 0, 72)", false, "高さが0です"},
        {"new_image(-5, 100, 72)", false, nullptr},   {"new_image(30001, 10, 72)", false, nullptr},
        {"new_image(10, 30001, 72)", false, nullptr}, {"new_image(64, 48, 72)", true, nullptr},
        {"qv_size s; s.width = 20; s.height = 30; qv_image i = new_image(s, 350)", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The boxes of the row before must not count for this one.
        boxes.clear();
        // The qv_size row declares i itself, because it needs statements before the call; the
        // other rows are bare calls and get the declaration put in front.
        const std::string body = std::string(c.call).find("qv_image i") != std::string::npos ? c.call : std::string("qv_image i = ") + c.call;
        const std::vector<std::string> r =
            run(body + "; report(to_s(h(i))); report(to_s(get_width(i)) + 'x' + to_s(get_height(i)) + ' ' + "
                       "to_s(get_layer_count(i)) + ' ' + to_s(h(get_active_image())));");
        // The script must reach its second report even after a refusal, so asking for the size and
        // layer count of handle -1 must not stop it.
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0] != "-1", c.made);
        EXPECT_EQ(boxes, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        if (c.made) {
            ASSERT_NE(active(), nullptr);
            // For new_image(64, 48, 72) this is "64x48 1 " and the handle: the new picture has one
            // layer and is the active one.
            EXPECT_EQ(r[1], std::to_string(active()->width) + "x" + std::to_string(active()->height) + " 1 " + r[0]);
        } else {
            // Only the six characters for size and layer count are compared; the active picture's
            // handle follows them.
            EXPECT_EQ(r[1].substr(0, 6), "0x0 0 ");
        }
    }
}

TEST_F(ScriptPictures, ALayeredFileWalkedIndexByIndex)
{
    // The call goes straight to the application, so the test converts the path itself; for
    // open_image() the script function does that.
    ASSERT_NE(app->open_file(platform::to_program_path(corpus_copy(kLayered))), nullptr);
    Pic* p = active();
    const int count = p->layer_count();
    bool has_folder = false;
    // The expected reports are built from the C++ layers in the very format the script below
    // prints, starting with the count. Both sides must be changed together.
    std::vector<std::string> expected{std::to_string(count)};
    for (int i = 0; i < count; ++i) {
        Layer* l = p->layer_at(i);
        has_folder |= l->section != SECTION_LAYER;
        // The line is id, name and depth, then five flags without blanks (folder, open, closed,
        // group, visible), then opacity and blend key. A layer's handle is its id.
        expected.push_back(std::to_string(l->id) + " " + l->name + " " + std::to_string(l->depth) + " " +
                           std::to_string(l->is_folder()) + std::to_string(l->section == SECTION_OPEN_FOLDER) +
                           std::to_string(l->section == SECTION_CLOSED_FOLDER) + std::to_string(l->group_prev) +
                           std::to_string(l->visible) + " " + std::to_string(l->opacity) + " " +
                           std::to_string(static_cast<int>(l->blend_key)));
    }
    // Folders count their header and their end marker.
    ASSERT_TRUE(has_folder);
    // Index -1 and index n, one past the end, give no layer; the active layer is the third number.
    expected.push_back("-1 -1 " + std::to_string(p->get_current_layer()->id));
    EXPECT_EQ(run(R"(
qv_image img = get_active_image();
int n = get_layer_count(img);
report(to_s(n));
for (int i = 0; i < n; i++) {
    qv_layer l = get_layer(img, i);
    report(to_s(h(l)) + " " + get_name(l) + " " + to_s(get_level(l)) + " " + (is_folder(l) ? "1" : "0") +
           (is_open_folder(l) ? "1" : "0") + (is_close_folder(l) ? "1" : "0") + (is_group(l) ? "1" : "0") +
           (get_visible(l) ? "1" : "0") + " " + to_s(get_opacity(l)) + " " + to_s(get_blend_mode(l)));
}
report(to_s(h(get_layer(img, -1))) + " " + to_s(h(get_layer(img, n))) + " " + to_s(h(get_active_layer(img))));
)"),
              expected);
    // get_id() has no layer to name.
    EXPECT_EQ(ask("report(to_s(get_id()));"), "-1");
    // The picture's name is the file name; a new name is no undo step.
    const int depth = undo_depth(p);
    // The report runs before the renaming in the same script, so it still shows the old name.
    EXPECT_EQ(ask("qv_image i = get_active_image(); report(get_name(i)); set_name(i, 'renamed.psd');"),
              "gen_ja-names_rgb8.psd");
    EXPECT_EQ(p->file_name, "renamed.psd");
    EXPECT_EQ(undo_depth(p), depth);
}

TEST_F(ScriptPictures, EachLayerSetterIsOneUndoStepAndAnUnchangedValueRecordsNothing)
{
    Pic* p = static_cast<Pic*>(app->new_picture(64, 48, 72, "p"));
    ASSERT_NE(p, nullptr);
    Layer* l = p->get_current_layer();
    const std::string layer = "qv_layer l = get_active_layer(get_active_image());\n";
    // A script statement and the number of undo steps it must add.
    struct Step {
        std::string body;
        int records;
    };
    // Order matters here. 300 is stored as 300 - 256 = 44; the 100 after it changes the value but
    // joins that step, because no other step lies between them. The second 100 changes nothing.
    // Visibility, blend key and name then add one step each, which makes four in all.
    const Step steps[] = {
        {"set_opacity(l, 300);", 1},     // stored as its low byte, 44
        {"set_opacity(l, 100);", 0},     // merged into the opacity step before
        {"set_opacity(l, 100);", 0},
        {"set_visible(l, false);", 1},   {"set_visible(l, false);", 0},
        {"set_blend_mode(l, " + key_text("mul ") + ");", 1},
        {"set_blend_mode(l, " + key_text("mul ") + ");", 0},
        {"set_name(l, 'スクリプト');", 1}, {"set_name(l, 'スクリプト');", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.body);
        const int before = undo_depth(p);
        // Each statement is a script run of its own, so opacity steps merge across runs as well.
        run(layer + s.body);
        EXPECT_EQ(undo_depth(p) - before, s.records);
    }
    EXPECT_EQ(run(layer + "report(to_s(get_opacity(l)) + ' ' + (get_visible(l) ? 'shown' : 'hidden') + ' ' + "
                          "to_s(get_blend_mode(l)) + ' ' + get_name(l));"),
              std::vector<std::string>{"100 hidden " + key_text("mul ") + " スクリプト"});
    EXPECT_FALSE(is_layer_visible(l));
    // The opacity alone went through 44 on the way.
    run(layer + "set_visible(l, true); set_opacity(l, 300);");
    // The visibility step before it separates this change from the earlier opacity step, so it is
    // recorded as a new one.
    EXPECT_EQ(l->opacity, 44);

    // Six undo steps later the layer is as it was: each opacity run was one step.
    const int depth = undo_depth(p);
    // Four steps come from the table and two from the run after it. Undoing them passes from
    // opacity 44 to 100 and then straight to 255, without a stop at the merged 44.
    run("for (int i = 0; i < 6; i++) qv_cmd(QV_UNDO);");
    EXPECT_EQ(undo_depth(p), depth - 6);
    EXPECT_EQ(l->opacity, 255);
    EXPECT_TRUE(is_layer_visible(l));
    EXPECT_EQ(l->blend_key, BLEND_NORM);
    EXPECT_EQ(l->name, "レイヤー1");
}

TEST_F(ScriptPictures, BlendKeyNamesInBothLanguages)
{
    // The key as its four characters, with the name expected for each interface language.
    struct Name {
        const char* key;
        const char* japanese;
        const char* english;
    };
    // The last three rows have no name and give "?" in both languages. "NORM" against "norm" shows
    // that upper and lower case are told apart.
    const Name names[] = {
        {"norm", "通常", "normal"},
        {"mul ", "乗算", "multiply"},
        {"scrn", "スクリーン", "screen"},
        {"lddg", "加算", "add"},
        {"sub ", "減算", "subtract"},
        {"over", "オーバーレイ", "overlay"},
        {"hLit", "ハードライト", "hard light"},
        {"sLit", "ソフトライト", "soft light"},
        {"vLit", "ビビッドライト", "vivid light"},
        {"lLit", "リニアライト", "linear light"},
        {"pLit", "ピンライト", "pin light"},
        {"div ", "覆い焼きカラー", "color dodge"},
        {"idiv", "焼き込みカラー", "color burn"},
        {"lbrn", "焼き込み（リニア)", "linear burn"},
        {"dark", "比較(暗)", "darken"},
        {"lite", "比較(明)", "lighten"},
        {"diff", "差の絶対値", "difference"},
        {"smud", "除外", "exclusion"},
        {"colr", "カラー", "color"},
        {"pass", "?", "?"},
        {"qass", "?", "?"},
        {"NORM", "?", "?"},
    };
    // The language is a global of the whole program, so it is put back at the end for the tests
    // that follow.
    const unsigned char saved = g_interface_language;
    for (int japanese : {1, 0}) {
        g_interface_language = static_cast<unsigned char>(japanese);
        std::string body;
        std::vector<std::string> expected;
        for (const Name& n : names) {
            // The characters are copied into an array of five with a closing zero, the form in
            // which key_text() passes a key as well.
            const char k[5] = {n.key[0], n.key[1], n.key[2], n.key[3], 0};
            // The names are asked for in a single script per language, so the reports come back as
            // one list in table order: 22 rows and the new layer's key.
            body += "report(get_blend_mode_name(" + std::to_string(static_cast<int>(blend_key(k))) + "));\n";
            expected.push_back(japanese ? n.japanese : n.english);
        }
        // A new layer's key.
        body += "report(get_blend_mode_name(get_blend_mode(get_layer(new_image(8, 8, 72), 0))));";
        expected.push_back(japanese ? "通常" : "normal");
        EXPECT_EQ(run(body), expected) << japanese;
    }
    g_interface_language = saved;
}

TEST_F(ScriptPictures, GetColorReadsTheCompositeAndGivesWhiteOutside)
{
    ASSERT_NE(app->open_file(platform::to_program_path(corpus_copy(kLayered))), nullptr);
    Pic* p = active();
    const int w = p->width, h = p->height;
    std::string body = "qv_image i = get_active_image(); qv_rgb c;\n";
    std::vector<std::string> expected;
    // Adds one reading to the script. The caller must push the expected text in the same order,
    // since the reports are compared as a list.
    auto at = [&](int x, int y) {
        body += "c = get_color(i, " + std::to_string(x) + ", " + std::to_string(y) +
                "); report(to_s(c.r) + ' ' + to_s(c.g) + ' ' + to_s(c.b));\n";
    };
    bool coloured = false;
    // About eight samples in each direction; max() keeps the step at 1 or more, as a side under 7
    // pixels would give 0 and an endless loop.
    for (int y = 0; y < h; y += std::max(1, h / 7))
        for (int x = 0; x < w; x += std::max(1, w / 7)) {
            at(x, y);
            const Rgb c = p->get_display_pixel(x, y);
            // Points outside the picture answer white too, so at least one sample inside must have
            // another colour for the comparison to mean anything.
            coloured |= !(c.r == 255 && c.g == 255 && c.b == 255);
            expected.push_back(std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
        }
    ASSERT_TRUE(coloured);
    // The nearest points outside each edge: x of -1 and w, y of -1 and h.
    for (const auto& xy : {std::make_pair(-1, 0), std::make_pair(w, 0), std::make_pair(0, -1), std::make_pair(0, h)}) {
        at(xy.first, xy.second);
        expected.push_back("255 255 255");
    }
    EXPECT_EQ(run(body), expected);

    // Read right after a change, the composite is the changed one: the line art (index 2)
    // hidden at the centre.
    const Rgb before = p->get_display_pixel(w / 2, h / 2);
    // Hiding the layer and reading the pixel happen in one script, with nothing in between to
    // refresh the composite; get_color() has to see to that itself.
    const std::string read = ask("qv_image i = get_active_image(); set_visible(get_layer(i, 2), false);"
                                 "qv_rgb c = get_color(i, " + std::to_string(w / 2) + ", " + std::to_string(h / 2) +
                                 "); report(to_s(c.r) + ' ' + to_s(c.g) + ' ' + to_s(c.b));");
    // Refreshes the composite before the C++ side reads it for the comparison.
    p->update_tiles(3);
    const Rgb after = p->get_display_pixel(w / 2, h / 2);
    // If the hidden layer made no difference at this point, a stale composite would pass the next
    // check.
    ASSERT_NE(rgb_text(before), rgb_text(after));
    EXPECT_EQ(read, rgb_text(after));
}

TEST_F(ScriptPictures, AddSizeGrowsAndCropsAsUndoStepsAndRefusesTooLarge)
{
    Pic* p = static_cast<Pic*>(app->new_picture(64, 48, 72, "p"));
    ASSERT_NE(p, nullptr);
    const int depth = undo_depth(p);
    // The first and third amounts go to the width, the second and fourth to the height: 64 + 10 +
    // 10 by 48 + 5 + 5 is 84x58, then -20 and -10 lead back to 64x48. A side grown by 30001, four
    // zeros, and taking 100 from a width of 64 all return false.
    EXPECT_EQ(run(R"(qv_image i = get_active_image();
report(add_size(i, 10, 5, 10, 5) ? "grown" : "refused");
report(to_s(get_width(i)) + "x" + to_s(get_height(i)));
report(add_size(i, -20, 0, 0, -10) ? "cropped" : "refused");
report(to_s(get_width(i)) + "x" + to_s(get_height(i)));
report(add_size(i, 0, 0, 30001, 0) ? "grown" : "refused");
report(add_size(i, 0, 0, 0, 0) ? "changed" : "unchanged");
report(add_size(i, -100, 0, 0, 0) ? "changed" : "nothing left");)"),
              (std::vector<std::string>{"grown", "84x58", "cropped", "64x48", "refused", "unchanged", "nothing left"}));
    // Only the two calls that returned true left a step.
    EXPECT_EQ(undo_depth(p), depth + 2);
    run("qv_cmd(QV_UNDO); qv_cmd(QV_UNDO);");
    EXPECT_EQ(p->width, 64);
    EXPECT_EQ(p->height, 48);
}

TEST_F(ScriptPictures, ADeletedLayerKeptByTheHistoryIsGoneForScripts)
{
    Pic* p = static_cast<Pic*>(app->new_picture(64, 48, 72, "p"));
    ASSERT_NE(p, nullptr);
    run("qv_cmd(QV_NEW_LAYER);");
    // With two layers the deletion still leaves one, and the new layer is the current one, which
    // the script then deletes.
    ASSERT_EQ(p->layer_count(), 2);
    // The pointer is taken before the deletion, so that the layer object can be examined after it.
    Layer* doomed = p->get_current_layer();
    const int depth = undo_depth(p);
    // The script keeps the handle of a layer it deletes; the undo history keeps the layer alive.
    EXPECT_EQ(run(R"(qv_image i = get_active_image();
qv_layer l = get_active_layer(i);
qv_cmd(QV_DELETE_LAYER);
report(to_s(get_layer_count(i)));
set_visible(l, false); set_opacity(l, 3); set_name(l, "x"); set_blend_mode(l, 0);
set_active_layer(i, l);
report((get_visible(l) ? "1" : "0") + " " + to_s(get_opacity(l)) + " [" + get_name(l) + "] " + to_s(get_blend_mode(l)) +
       " " + to_s(get_level(l)) + " " + (is_folder(l) || is_open_folder(l) || is_close_folder(l) || is_group(l) ? "1" : "0"));)"),
              (std::vector<std::string>{"1", "0 0 [] 0 -1 0"}));
    // The deleted layer still counts as live in the registry, so being registered is not enough
    // for a script to reach it.
    ASSERT_TRUE(app_is_live_layer(doomed));
    // The deletion is the only step.
    EXPECT_EQ(undo_depth(p), depth + 1);
    // The script asked for hidden and opacity 3; the original values show that its setters did not
    // touch the kept layer.
    EXPECT_TRUE(is_layer_visible(doomed));
    EXPECT_EQ(doomed->opacity, 255);
    EXPECT_NE(p->get_current_layer(), doomed);
}

TEST_F(ScriptPictures, APictureClosedByTheScriptAnswersNoneEverywhere)
{
    ASSERT_NE(app->open_file(platform::to_program_path(corpus_copy(kLayered))), nullptr);
    Pic* p = active();
    // After the close, the calls that change something do nothing and add_size() returns false.
    // Lookups give -1, counts and sizes 0, names are empty, and the colour is white, printed
    // without blanks as 255255255. The layer's handle dies with its picture.
    EXPECT_EQ(run(R"(qv_image i = get_active_image();
qv_layer l = get_active_layer(i);
report(to_s(get_layer_count(i)) + " " + get_name(l));
qv_cmd(QV_CLOSE);
qv_rgb c = get_color(i, 0, 0);
set_name(i, "x"); set_confirm_save_changes(i, false); set_active_layer(i, l);
set_opacity(l, 1);
report(to_s(h(get_active_image())) + " " + to_s(h(get_active_layer(i))) + " " + to_s(get_layer_count(i)) + " " +
       to_s(h(get_layer(i, 0))) + " " + to_s(get_width(i)) + " " + to_s(get_height(i)) + " " +
       (add_size(i, 1, 1, 1, 1) ? "resized" : "-") + " " + to_s(c.r) + to_s(c.g) + to_s(c.b) + " [" + get_name(i) + "] " +
       to_s(h(paste(i, false))) + " [" + get_name(l) + "] " + to_s(get_opacity(l)));)"),
              (std::vector<std::string>{std::to_string(p->layer_count()) + " " + p->get_current_layer()->name,
                                        "-1 -1 0 -1 0 0 - 255255255 [] -1 [] 0"}));
    // Nothing was changed before the close, so there is no question about saving, and calls on
    // dead handles show no message either.
    EXPECT_TRUE(boxes.empty());
}

// The picture and its view live on until the next idle pass deletes them: no handle reaches them
// meanwhile, be it a script's canvas or a plug-in's picture, layer or canvas.
TEST_F(ScriptPictures, AClosedPicturesCanvasAndPluginHandlesAreDeadAtOnce)
{
    Pic* p = static_cast<Pic*>(app->new_picture(64, 48, 72, "p"));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(get_active_canvas_view2(), nullptr);
    // The plug-in handles are taken while the picture is open, to be used again after the close.
    const plugin_handle image = g_app_table.active_image();
    const plugin_handle canvas = g_app_table.active_canvas();
    const plugin_handle layer = g_image_table.current_layer(&image);
    // Shows that the handles work at first; without this, the empty answers at the end would prove
    // nothing.
    ASSERT_EQ(g_canvas_table.picture(&canvas).object, static_cast<void*>(p));
    ASSERT_EQ(g_image_table.width(&image), 64);
    ASSERT_NE(layer.object, nullptr);
    const std::vector<unsigned char> pixels = layer_pixels(p);
    const int depth = undo_depth(p);
    // Every canvas call here uses a dead handle, including the begin and end of a pen line. What
    // can be read back is scale 1, origin 0 and size 0 by 0.
    EXPECT_EQ(run(R"(qv_canvas c = get_active_canvas();
qv_cmd(QV_CLOSE);
draw_line(c, 5, 5, 60, 40); draw_rect(c, 2, 2, 60, 40); fill_rect(c, 0, 0, 64, 48); fill_ellipse(c, 0, 0, 64, 48);
select_rect(c, 0, 0, 30, 30); begin_draw_line_(c); qv_point a; a.x = 1; a.y = 1; qv_point b; b.x = 50; b.y = 30;
draw_line_prs_(c, a, 1, b, 1); end_draw_line_(c); set_scale(c, 3); set_origin(c, b); add_koma_guide_line(c, 0, 0, 9, 9);
qv_point o = get_origin(c);
report(to_s(get_scale(c)) + " " + to_s(o.x) + " " + to_s(get_width(c)) + " " + to_s(get_height(c)));)"),
              (std::vector<std::string>{"1 0 0 0"}));
    // The lines after this read the picture through p, which is possible only while the deletion
    // is still waiting.
    ASSERT_EQ(app->views_to_delete(), 1) << "the closed view and picture still exist";
    EXPECT_EQ(layer_pixels(p), pixels);
    EXPECT_EQ(undo_depth(p), depth);
    EXPECT_EQ(p->edit_mode, 0);
    // front() is evaluated only if the check fails, that is, when there is a box to show.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The plug-in tables answer a dead handle with an empty string, not with a null pointer.
    EXPECT_STREQ(g_image_table.name(&image), "");
    EXPECT_EQ(g_image_table.width(&image), 0);
    EXPECT_EQ(g_image_table.layer_count(&image), 0);
    EXPECT_EQ(g_image_table.current_layer(&image).object, nullptr);
    EXPECT_STREQ(g_layer_table.name(&layer), "");
    EXPECT_EQ(g_layer_table.picture(&layer).object, nullptr);
    EXPECT_EQ(g_canvas_table.picture(&canvas).object, nullptr);
}

TEST_F(ScriptPictures, ConfirmSaveChangesOffClosesAModifiedPictureWithoutAsking)
{
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        boxes.clear();
        // The answer to the question about saving is No, so the picture closes without a file
        // being written.
        box_answer = IDNO;
        Pic* p = static_cast<Pic*>(app->new_picture(64, 48, 72, "p"));
        ASSERT_NE(p, nullptr);
        // Changing the opacity makes the picture modified, which is what brings up the question in
        // the first round.
        run(std::string("qv_image i = get_active_image(); set_opacity(get_active_layer(i), 10);") +
            "set_confirm_save_changes(i, " + (confirm ? "true" : "false") + "); qv_cmd(QV_CLOSE);");
        EXPECT_EQ(boxes.size(), confirm ? 1u : 0u);
        // Closed in both rounds; only the question differs.
        EXPECT_EQ(get_active_pic(), nullptr);
    }
}

} // namespace
