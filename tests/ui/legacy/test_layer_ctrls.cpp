// The first-generation layer list: row geometry, folders, title drags with their re-arming and
// their checks against a changed picture, reference layer, double clicks and setting 30543, the
// eye and the thumbnail's selections with their undo commands, the drawing on a grab, and a
// picture destroyed under the list.  Input arrives as Qt mouse events on the parts' windows.
#include "tests/ui/legacy/legacy_layers.h"

#include "document/bitmap_shift.h"
#include "document/layer_ops.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/dib.h"
#include "platform/keyboard.h"
#include "raster/layer_name.h"
#include "raster/layer_storage.h"
#include "tests/ui/legacy/legacy_drawing.h"
#include "ui/legacy/layer_ctrls.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <array>
#include <tuple>

namespace {

using namespace legacytest;
using paint::Layer;

constexpr int LIST_W = 220;
constexpr int LIST_H = 300;

// A control's place in its parent: (left, top, width, height).
std::array<int, 4> place(const TControl* c)
{
    return {c->left(), c->top(), c->width(), c->height()};
}
using Place = std::array<int, 4>;

QWidget* widget_of(TControl* c)
{
    return platform::window_widget(c->window_handle);
}

void send(TControl* c, QEvent::Type type, Qt::MouseButton button, QPoint p)
{
    QWidget* w = widget_of(c);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void click(TControl* c, QPoint p = QPoint(5, 5))
{
    send(c, QEvent::MouseButtonPress, Qt::LeftButton, p);
    send(c, QEvent::MouseButtonRelease, Qt::LeftButton, p);
}

// A press on the title at (x, y), moves to each point, and a release at the last, all in the
// title's own coordinates.
void drag_title(TLayerTitle* t, QPoint from, std::initializer_list<QPoint> moves)
{
    send(t, QEvent::MouseButtonPress, Qt::LeftButton, from);
    QPoint last = from;
    for (QPoint p : moves) {
        send(t, QEvent::MouseMove, Qt::NoButton, p);
        last = p;
    }
    send(t, QEvent::MouseButtonRelease, Qt::LeftButton, last);
}

// The list shown in a host widget, attached to the picture.
struct shown_list {
    explicit shown_list(paint::CPicture* p) : where(list, 0, 0, LIST_W, LIST_H)
    {
        list.set_picture(p);
        qvtest::settle();
    }
    TLayerCtrl* row(const Layer* layer)
    {
        TLayerCtrl* r = list.find_row(layer);
        EXPECT_TRUE(r && r->is_visible()) << paint::get_layer_name(layer);
        return r;
    }
    int shown_rows() const
    {
        int n = 0;
        for (int i = 0; i < list.rows.size(); ++i)
            n += list.rows.at(i)->is_visible();
        return n;
    }
    // Where a row's point lands in the title of another row, in that title's coordinates.
    QPoint in_title_of(TLayerTitle* from, TLayerCtrl* to, int y_in_row)
    {
        return QPoint(10, to->top() + y_in_row - from->row->top() - from->top());
    }
    // What the screen shows of the list.
    QImage grab()
    {
        qvtest::settle();
        return where.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    TLayerCtrls list;
    hosted where;
};

// A layout settings file of the test's own with the thumbnail size.
struct thumbnail_size {
    explicit thumbnail_size(int t) : file(1)
    {
        file.set_int("layer_thumbnail_size", t);
        paint::set_app_config_files(nullptr, &file);
    }
    ~thumbnail_size() { paint::set_app_config_files(nullptr, nullptr); }
    paint::c_config_file file;
};

TEST_F(LegacyLayers, ThumbnailBoxAndRowsFollowThePictureShapeAndTheThumbnailSize)
{
    struct Case {
        int w, h, t;
        int box_w, box_h, row_h;
    };
    const Case cases[] = {
        {1000, 500, 40, 40, 20, 24}, {500, 1000, 40, 20, 40, 44}, {300, 300, 40, 40, 40, 44},
        {1000, 500, 4, 4, 2, 20},   // a tiny size keeps rows 20 high
        {1000, 10, 40, 40, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " t" + std::to_string(c.t));
        thumbnail_size size(c.t);
        make_picture(c.w, c.h);
        Layer* bottom = add("bottom");
        Layer* top = add("top");
        settle();
        shown_list s(pic.get());
        TLayerCtrl* r = s.row(top);
        ASSERT_TRUE(r);
        EXPECT_EQ(s.list.row_height, c.row_h);
        EXPECT_EQ(place(r), (Place{0, 0, LIST_W, c.row_h}));
        EXPECT_EQ(s.row(bottom)->top(), c.row_h);
        EXPECT_EQ(r->thumbnail->width(), c.box_w + 2);
        EXPECT_EQ(r->thumbnail->height(), c.box_h + 2);
        EXPECT_EQ(place(r->visible_button), (Place{1, (c.row_h - 16) / 2, 16, 16}));
        EXPECT_EQ(r->thumbnail->left(), 17);
        EXPECT_EQ(r->thumbnail->top(), (c.row_h - c.box_h - 2) / 2);
        EXPECT_EQ(place(r->title), (Place{17 + c.box_w + 2, 1, LIST_W - 19 - c.box_w, c.row_h - 2}));
    }
}

TEST_F(LegacyLayers, ClosedFoldersHideTheirRowsAndRowsAreIndentedByDepth)
{
    make_picture();
    Layer* base = add("base");
    Layer* outer_end = add("</A>", paint::SECTION_FOLDER_END);
    Layer* inner_end = add("</B>", paint::SECTION_FOLDER_END);
    Layer* deep = add("deep");
    Layer* inner = add("B", paint::SECTION_OPEN_FOLDER);
    Layer* outer = add("A", paint::SECTION_OPEN_FOLDER);
    settle();
    shown_list s(pic.get());
    EXPECT_EQ(s.shown_rows(), 4);
    EXPECT_EQ(s.row(outer)->left(), 0);
    EXPECT_EQ(s.row(inner)->left(), 10);
    EXPECT_EQ(s.row(deep)->left(), 20);
    EXPECT_EQ(s.row(base)->left(), 0);
    EXPECT_EQ(s.row(base)->top(), 3 * s.list.row_height);
    EXPECT_FALSE(s.row(inner)->thumbnail->is_visible());
    EXPECT_TRUE(s.row(inner)->folder_button->is_visible());
    EXPECT_TRUE(s.row(inner)->folder_button->is_open_folder());
    for (Layer* end : {outer_end, inner_end})
        EXPECT_TRUE(!s.list.find_row(end) || !s.list.find_row(end)->is_visible());

    // The folder button closes the folder; the picture tells the list, whose rows move up.
    click(s.row(inner)->folder_button);
    EXPECT_EQ(inner->section, paint::SECTION_CLOSED_FOLDER);
    EXPECT_EQ(s.shown_rows(), 3);
    EXPECT_FALSE(s.list.find_row(deep) && s.list.find_row(deep)->is_visible());
    EXPECT_EQ(s.row(base)->top(), 2 * s.list.row_height);
    EXPECT_FALSE(s.row(inner)->folder_button->is_open_folder());
    click(s.row(inner)->folder_button);
    EXPECT_EQ(s.shown_rows(), 4);
}

TEST_F(LegacyLayers, DroppingATitleMovesItsLayerAsOneStepUnderItsCommand)
{
    make_picture();
    Layer* a = add("a");
    Layer* b = add("b");
    Layer* c = add("c");
    settle();
    shown_list s(pic.get());
    command_spy spy(*pic);
    const int h = s.list.row_height;
    // Dragging c (top row) down onto a (bottom row): released below the middle of c's title.
    TLayerTitle* tc = s.row(c)->title;
    drag_title(tc, {10, 5}, {{10, 8}, s.in_title_of(tc, s.row(a), h / 2)});
    EXPECT_EQ(order(), "c a b");
    EXPECT_EQ(undo_steps(), 1);
    EXPECT_EQ(spy.ids, std::vector<int>({34097}));
    EXPECT_EQ(pic->command_id, 0);
    EXPECT_EQ(pic->get_current_layer(), c);
    // Dragging a up onto b's row (the top one): released above its own title, so above b.
    TLayerTitle* ta = s.row(a)->title;
    drag_title(ta, {10, 5}, {s.in_title_of(ta, s.row(b), h / 2)});
    EXPECT_EQ(order(), "c b a");
    EXPECT_EQ(undo_steps(), 2);
    // Released on its own row: nothing.
    drag_title(s.row(c)->title, {10, 5}, {{40, 5}});
    EXPECT_EQ(order(), "c b a");
    EXPECT_EQ(undo_steps(), 2);
}

TEST_F(LegacyLayers, EveryPressArmsItsOwnDragSoAJitterAfterADragMovesNothing)
{
    make_picture();
    Layer* a = add("a");
    Layer* b = add("b");
    Layer* c = add("c");
    settle();
    shown_list s(pic.get());
    const int h = s.list.row_height;
    TLayerTitle* tb = s.row(b)->title;
    drag_title(tb, {10, 5}, {s.in_title_of(tb, s.row(a), h / 2)});
    ASSERT_EQ(order(), "b a c");
    const int steps = undo_steps();
    // A press on a title near its bottom edge, jittering one pixel onto the row below.
    for (Layer* l : {a, b, c}) {
        TLayerTitle* t = s.row(l)->title;
        const int y = t->height() - 1;
        drag_title(t, {10, y}, {{10, y + 2}});
    }
    EXPECT_EQ(order(), "b a c");
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_EQ(title_drag_state().source, nullptr);
    EXPECT_FALSE(title_drag_state().active);
}

TEST_F(LegacyLayers, ADropChecksBothLayersAreStillInThePictureAndInOneFolder)
{
    make_picture();
    Layer* a = add("a");
    add("</F>", paint::SECTION_FOLDER_END);
    Layer* in = add("in");
    add("F", paint::SECTION_OPEN_FOLDER);
    Layer* top = add("top");
    settle();
    shown_list s(pic.get());
    const int h = s.list.row_height;
    // Onto a row inside a folder from outside it: nothing.
    TLayerTitle* tt = s.row(top)->title;
    drag_title(tt, {10, 5}, {s.in_title_of(tt, s.row(in), h / 2)});
    EXPECT_EQ(undo_steps(), 0);
    // The dragged layer leaves the picture while the drag runs (deferred work of the idle pass):
    // the drop moves nothing.
    TLayerTitle* ta = s.row(a)->title;
    send(ta, QEvent::MouseButtonPress, Qt::LeftButton, {10, 5});
    send(ta, QEvent::MouseMove, Qt::NoButton, s.in_title_of(ta, s.row(top), h / 2));
    ASSERT_TRUE(title_drag_state().target);
    paint::Paint::delete_layer(pic->handle, a);
    const std::string after_delete = order();
    const int steps = undo_steps();
    send(ta, QEvent::MouseButtonRelease, Qt::LeftButton, s.in_title_of(ta, s.row(top), h / 2));
    EXPECT_EQ(order(), after_delete);
    EXPECT_EQ(undo_steps(), steps);
}

TEST_F(LegacyLayers, RightClicksSetAndClearTheReferenceAndDoubleClicksFollowTheSetting)
{
    make_picture();
    Layer* a = add("a");
    Layer* b = add("b");
    settle();
    shown_list s(pic.get());
    send(s.row(a)->title, QEvent::MouseButtonPress, Qt::RightButton, {10, 5});
    EXPECT_EQ(pic->get_reference_clayer(), a);
    send(s.row(b)->title, QEvent::MouseButtonPress, Qt::RightButton, {10, 5});
    EXPECT_EQ(pic->get_reference_clayer(), b);
    send(s.row(b)->title, QEvent::MouseButtonPress, Qt::RightButton, {10, 5});
    EXPECT_EQ(pic->get_reference_clayer(), nullptr);

    // Ctrl + right click flips 30543; off, a double click is only its first press.
    paint::prm::legacy_layer_panel_option = true;
    {
        held_key ctrl(VK_CONTROL);
        send(s.row(a)->title, QEvent::MouseButtonPress, Qt::RightButton, {10, 5});
    }
    EXPECT_FALSE(paint::prm::legacy_layer_panel_option);
    EXPECT_EQ(pic->get_reference_clayer(), nullptr);
    TLayerTitle* tb = s.row(b)->title;
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease})
        send(tb, t, Qt::LeftButton, {10, 5});
    EXPECT_TRUE(seams.layer_forms.empty());
    EXPECT_EQ(pic->get_current_layer(), b);
    paint::prm::legacy_layer_panel_option = true;
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease})
        send(s.row(a)->title, t, Qt::LeftButton, {10, 5});
    EXPECT_EQ(seams.layer_forms, std::vector<Layer*>({a}));
    // Alt on a press opens the options too, and leaves the current layer.
    {
        held_key alt(VK_MENU);
        click(s.row(b)->title);
    }
    EXPECT_EQ(seams.layer_forms, std::vector<Layer*>({a, b}));
    EXPECT_EQ(pic->get_current_layer(), a);
}

TEST_F(LegacyLayers, TheEyeAndTheThumbnailEditUnderTheirCommands)
{
    make_picture();
    Layer* a = add("a");
    Layer* b = add("b");
    settle();
    // a opaque in tile (0, 0) at 200, b opaque in tile (1, 0) at 255.
    for (auto [layer, tx, alpha] : {std::tuple<Layer*, int, int>{a, 0, 200}, {b, 1, 255}}) {
        layer->image->raster->ensure_tile(tx, 0, 0);
        paint::c_tile_access w(layer->raster_tile(tx, 0));
        for (int i = 0; i < w.count; i += paint::PIXEL_BYTES)
            w.pixels[i + paint::PIXEL_BYTES - 1] = static_cast<unsigned char>(alpha);
    }
    shown_list s(pic.get());
    command_spy spy(*pic);
    click(s.row(b)->visible_button);
    EXPECT_EQ(b->visible, 0);
    EXPECT_EQ(undo_steps(), 1);
    EXPECT_EQ(spy.ids, std::vector<int>({34096}));

    auto selection_at = [&](int x, int y) { return *pic->get_selection_mask()->at(x, y); };
    click(s.row(a)->thumbnail);
    EXPECT_EQ(selection_at(10, 10), 0) << "no modifier, no selection";
    {
        held_key ctrl(VK_CONTROL);
        click(s.row(a)->thumbnail);
    }
    EXPECT_EQ(selection_at(10, 10), 200);
    EXPECT_EQ(selection_at(70, 10), 0);
    {
        held_key ctrl(VK_CONTROL), alt(VK_MENU);
        click(s.row(b)->thumbnail);
    }
    EXPECT_EQ(selection_at(10, 10), 200) << "added: a's pixels stay";
    EXPECT_EQ(selection_at(70, 10), 255);
    EXPECT_EQ(spy.ids.back(), 34322);
    EXPECT_EQ(pic->command_id, 0);
}

TEST_F(LegacyLayers, TitleTextsAndLayerNames)
{
    make_picture();
    Layer* plain = add("線画");
    Layer* one_bit = add("m");
    one_bit->kind_record[0] = paint::LAYER_KIND_1BIT;
    Layer* masked_8bit = add("g");
    masked_8bit->kind_record[0] = paint::LAYER_KIND_8BIT;
    masked_8bit->mask = new paint::LayerMask(masked_8bit);
    Layer* vector_1bit = add("s");
    vector_1bit->vector = 1;
    vector_1bit->kind_record[0] = paint::LAYER_KIND_1BIT;
    settle();
    EXPECT_EQ(paint::get_layer_name(nullptr), "");
    EXPECT_EQ(paint::get_layer_name(plain), "線画");
    EXPECT_EQ(TLayerTitle::title_text(plain), "線画");
    EXPECT_EQ(TLayerTitle::title_text(one_bit), "1: m");
    EXPECT_EQ(TLayerTitle::title_text(masked_8bit), "8: g [LM]");
    EXPECT_EQ(TLayerTitle::title_text(vector_1bit), "v: 1: s");
}

TEST_F(LegacyLayers, RowsDrawWhiteWithBevelsGreyClipBarsTitleColoursEyesAndFramedThumbnails)
{
    seams.eyes = true;
    make_picture(200, 200);
    Layer* a = add("a");
    Layer* clipped = add("clipped");
    Layer* current = add("current");
    settle();
    clipped->group_prev = 1;
    clipped->visible = 0;
    pic->set_current_layer(current);
    pic->set_reference_clayer(a);
    // a's thumbnail: 8 x 8 blue, stretched into its frame.
    auto* thumb = new paint::c_dib24;
    ASSERT_TRUE(thumb->create(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            unsigned char* p = thumb->pixel(x, y);
            p[0] = 255;
            p[1] = p[2] = 0;
        }
    delete a->thumbnail;
    a->thumbnail = thumb;
    shown_list s(pic.get());
    s.list.refresh();
    const QImage shot = s.grab();
    // The row's window lies inside the body, which lies at (1, 1) in the list.
    auto at = [&](TControl* c) {
        QPoint p(c->left(), c->top());
        for (TControl* up = c->parent(); up && up != &s.list; up = up->parent())
            p += QPoint(up->left(), up->top());
        return view{shot, p};
    };
    Mismatches out;
    for (Layer* l : {a, clipped, current}) {
        TLayerCtrl* r = s.row(l);
        const view v = at(r);
        const int h = r->height();
        // The body ends before the row does (rows are the list's width): its visible part.
        const int seen = s.list.body->width() - r->left();
        for (int y = 1; y < h; ++y)
            v.expect(out, 0, y, BEVEL_DARK, "left bevel");
        for (int x = 0; x < seen; ++x) {
            v.expect(out, x, 0, BEVEL_DARK, "top bevel");
            v.expect(out, x + 1, h - 1, BEVEL_LIGHT, "bottom bevel");
        }
        // White between the bevel and the eye, grey for the clipped row's 7-pixel bar.
        for (int y = 1; y < h - 1; ++y)
            v.expect(out, 1, y, l == clipped ? rgb_of(0x808080) : WHITE, "row left");
        const view t = at(r->title);
        const int th = r->title->height();
        const QRgb inside = l == current ? rgb_of(0xBE8282) : WHITE;
        if (l == a) {
            for (int x = 0; x < seen - r->title->left(); ++x)
                for (int y : {0, 1, th - 2, th - 1})
                    t.expect(out, x, y, rgb_of(0xFF0000), "reference frame");
            t.expect(out, 2, 2, inside, "inside the frame");
        } else {
            t.expect(out, 0, 0, inside, "title corner");
            t.expect(out, seen - r->title->left() - 1, th - 1, inside, "title corner");
        }
        // The eye: white, the 8 x 8 picture centred (green visible, red hidden).
        const view e = at(r->visible_button);
        e.expect(out, 0, 0, WHITE, "eye corner");
        e.expect(out, 8, 8, l == clipped ? 0xFF0000 : 0x00FF00, "eye picture");
        e.expect(out, 3, 8, WHITE, "beside the eye picture");
        // The thumbnail: a grey frame around the layer's thumbnail.
        const view th_v = at(r->thumbnail);
        th_v.expect(out, 0, 0, rgb_of(0x808080), "thumbnail frame");
        th_v.expect(out, r->thumbnail->width() - 1, r->thumbnail->height() - 1, rgb_of(0x808080), "thumbnail frame");
        th_v.expect(out, 1, 1, l == a ? 0x0000FF : rgb_of(0x808080), "thumbnail inside");
        th_v.expect(out, r->thumbnail->width() - 2, r->thumbnail->height() - 2, l == a ? 0x0000FF : rgb_of(0x808080),
                    "thumbnail inside");
    }
    EXPECT_EQ(out, Mismatches());
    EXPECT_EQ(s.row(clipped)->visible_button->left(), 7);

    // Without the application's pictures the eye shows "○" or "_" at its corner.
    seams.eyes = false;
    s.list.refresh();
    const QImage plain = s.grab();
    const view e{plain, at(s.row(a)->visible_button).origin};
    int dark = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            dark += e.at(x, y) != WHITE;
    EXPECT_GT(dark, 0);
}

TEST_F(LegacyLayers, TheListFollowsTheActivePictureAndLetsADestroyedOneGo)
{
    make_picture();
    add("a");
    settle();
    shown_list s(nullptr);
    ASSERT_EQ(seams.app_listeners.size(), 1u);
    // The idle pass attaches the list to the active picture.
    s.list.on_idle();
    EXPECT_EQ(s.list.picture, pic.get());
    EXPECT_EQ(s.shown_rows(), 1);
    // A second picture becomes active through the application.
    std::unique_ptr<paint::Pic> first = std::move(pic);
    make_picture();
    add("x");
    add("y");
    settle();
    seams.app_listeners[0]->on_active_picture_changed(pic.get());
    EXPECT_EQ(s.list.picture, pic.get());
    EXPECT_EQ(s.shown_rows(), 2);
    EXPECT_EQ(first->listener_count(), 0);
    // The shown picture is destroyed without a word to the list (a closed tab); the next idle
    // pass lets it go without touching it, then the list takes the active one.
    seams.active = first.get();
    pic.reset();
    s.list.on_idle();
    EXPECT_EQ(s.list.picture, first.get());
    EXPECT_EQ(s.shown_rows(), 1);
    seams.active = nullptr;
    first.reset();
    s.list.on_idle();
    EXPECT_EQ(s.list.picture, nullptr);
    EXPECT_EQ(s.shown_rows(), 0);
}

} // namespace
