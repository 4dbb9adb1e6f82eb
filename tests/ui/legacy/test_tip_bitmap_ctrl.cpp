// The tip grid: the rows as wide as the parent allows under each folder filter, a click taking
// the clicked tip (also where a tip of the same name lies in another folder), and the blue frame
// following the brush's tip at once, checked on the drawing.
#include "tests/ui/legacy/brush_ctrl_test.h"
#include "tests/ui/legacy/legacy_drawing.h"

#include "brush/library_pictures.h"
#include "foundation/dib.h"
#include "ui/legacy/tip_bitmap_ctrl.h"

namespace tip_bitmap_ctrl_tests {

using namespace legacytest;

// Tips "/" p0, "/" p1, "sub" p0 (named as a tip of "/"), "sub" s1, each a grey of its own.
class TipBitmapCtrl : public BrushCtrls {
protected:
    TipBitmapCtrl()
    {
        int grey = 40;
        for (const auto& [folder_name, name] : std::vector<std::pair<std::string, std::string>>{
                 {"/", "p0"}, {"/", "p1"}, {"sub", "p0"}, {"sub", "s1"}}) {
            const std::string relative = "brush_bitmap/" + (folder_name == "/" ? "" : folder_name + "/") + name + ".png";
            folder.write_picture(relative, grey);
            grey += 50;
            mgr.add_tip_bitmap(name, folder.system_path(relative), folder_name);
        }
    }
    // The items' places, "x,y" or "-" for a hidden one.
    static std::vector<std::string> places(const TBrushBitmapCtrl& ctrl)
    {
        std::vector<std::string> out;
        for (int i = 0; i < ctrl.bitmap_items.size(); ++i) {
            const TBrushBitmapItem* item = ctrl.bitmap_items.at(i);
            out.push_back(item->is_visible() ? std::to_string(item->left()) + "," + std::to_string(item->top()) : "-");
        }
        return out;
    }
};

TEST_F(TipBitmapCtrl, FiltersAndColumnsFollowTheFolderAndTheParentsWidth)
{
    sgui::TWinControl2 parent;
    parent.set_bounds(0, 0, 100, 300);
    TBrushBitmapCtrl ctrl;
    ctrl.set_parent(&parent);
    ASSERT_EQ(ctrl.bitmap_items.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ctrl.bitmap_items.at(i)->index, i);
        EXPECT_EQ(ctrl.bitmap_items.at(i)->top(), 32 * i) << "stacked until the first layout";
        EXPECT_EQ(ctrl.bitmap_items.at(i)->width(), 32);
    }
    EXPECT_EQ(ctrl.folder(), "");
    struct Case {
        const char* filter;
        int parent_width;
        std::vector<std::string> places;
    } cases[] = {
        {"all", 100, {"0,0", "32,0", "64,0", "0,32"}},
        {"/", 100, {"0,0", "32,0", "-", "-"}},
        {"sub", 100, {"-", "-", "0,0", "32,0"}},
        {"none", 100, {"-", "-", "-", "-"}},
        {"", 100, {"-", "-", "-", "-"}},
        {"all", 20, {"0,0", "0,32", "0,64", "0,96"}},
        {"all", 64, {"0,0", "32,0", "0,32", "32,32"}},
    };
    for (const Case& c : cases) {
        parent.set_bounds(0, 0, c.parent_width, 300);
        ctrl.set_folder("x");
        ctrl.set_folder(c.filter);
        EXPECT_EQ(places(ctrl), c.places) << c.filter << " in " << c.parent_width;
    }
    // The same filter again lays nothing out.
    ctrl.bitmap_items.at(0)->set_bounds(5, 5, 32, 32);
    ctrl.set_folder("all");
    EXPECT_EQ(ctrl.bitmap_items.at(0)->left(), 5);
    ctrl.set_parent(nullptr);
}

TEST_F(TipBitmapCtrl, AClickTakesTheClickedTipAndTheFrameFollowsTheBrushAtOnce)
{
    a.set_tip_bitmap_by_name("p1", "/", false);
    use(&a);
    TBrushBitmapCtrl ctrl;
    hosted h(ctrl, 0, 0, 100, 100);
    ctrl.set_folder("all");
    qvtest::settle();
    auto shown = [&] {
        qvtest::settle();
        return h.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Item i's thumbnail at its place, and the blue frame around the brush's tip only.
    auto drawing = [&](const QImage& image) {
        Mismatches out;
        for (int i = 0; i < 4; ++i) {
            const TBrushBitmapItem* item = ctrl.bitmap_items.at(i);
            const view v{image, QPoint(item->left(), item->top())};
            paint::c_dib24* thumb = mgr.tip_bitmap_at(i)->thumbnail();
            if (!thumb) {
                out.push_back("no thumbnail " + std::to_string(i));
                continue;
            }
            const bool framed = a.tip == mgr.tip_bitmap_at(i);
            for (int k = 0; k < 32; ++k)
                for (const QPoint& p : {QPoint(k, 0), QPoint(k, 31), QPoint(0, k), QPoint(31, k)}) {
                    const unsigned char* px = thumb->pixel(p.x(), p.y());
                    v.expect(out, p.x(), p.y(), framed ? 0x0000FF : qRgb(px[2], px[1], px[0]) & 0xFFFFFF, "edge");
                }
            const unsigned char* mid = thumb->pixel(16, 16);
            v.expect(out, 16, 16, qRgb(mid[2], mid[1], mid[0]) & 0xFFFFFF, "thumbnail");
        }
        return out;
    };
    EXPECT_EQ(drawing(shown()), Mismatches());

    // "sub"/p0 shares its name with "/"/p0: the click takes the one clicked.
    TBrushBitmapItem* sub_p0 = ctrl.bitmap_items.at(2);
    QWidget* w = platform::window_widget(sub_p0->window_handle);
    ASSERT_NE(w, nullptr);
    press(w, QPoint(10, 10));
    release(w, QPoint(10, 10));
    EXPECT_EQ(a.tip, mgr.tip_bitmap_at(2));
    EXPECT_EQ(drawing(shown()), Mismatches());

    // A preset applied elsewhere (999) or another brush made current: the frame moves at once.
    a.tip = mgr.tip_bitmap_at(3);
    mgr.notify_param_changed(&a, 999);
    EXPECT_EQ(drawing(shown()), Mismatches());
    a.tip = mgr.tip_bitmap_at(0);
    mgr.notify_param_changed(&a, 8);
    EXPECT_NE(drawing(shown()), Mismatches()) << "other parameters are not followed";
    mgr.notify_param_changed(&a, 9);
    EXPECT_EQ(drawing(shown()), Mismatches());
}

} // namespace tip_bitmap_ctrl_tests
