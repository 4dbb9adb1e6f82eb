// The layer list: row geometry, folders, drops, reference layer, clipping, thumbnail clicks,
// notifications and titles, on real pictures of the document library.
#include "panel_test_util.h"

#include "document/bitmap_shift.h"
#include "document/layer_ops.h"
#include "document/pic_listener.h"
#include "foundation/dib.h"
#include "foundation/gdi_helpers.h"
#include "raster/layer_storage.h"
#include "ui/panels/layer_ctrls.h"

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>

#include <memory>

#include <gtest/gtest.h>

namespace {

using paint::Layer;
using paneltest::Doc;

// A list of 200 by 300 pixels attached to the picture, counting its rebuilds.
class List : public LayerCtrls {
public:
    explicit List(paint::CPicture* picture, int w = 200, int h = 300)
    {
        resize(w, h);
        show();
        set_picture(picture);
    }
    void reset() override
    {
        ++resets;
        LayerCtrls::reset();
    }
    // The shown row of the layer; fails the test when there is none.
    LayerCtrl* row(const Layer* layer)
    {
        LayerCtrl* r = find_row(layer);
        EXPECT_TRUE(r && r->isVisibleTo(this)) << (layer ? layer->name : "null");
        return r;
    }
    int shown_rows()
    {
        int n = 0;
        for (LayerCtrl* r : rows())
            n += r->isVisibleTo(this);
        return n;
    }
    int resets = 0;
};

// Holds the application's modifier flags for one scope.
struct Modifiers {
    Modifiers(bool alt, bool ctrl, bool shift)
    {
        paint::key_state.alt = alt;
        paint::key_state.ctrl = ctrl;
        paint::key_state.shift = shift;
    }
    ~Modifiers() { paint::key_state = paint::c_key_state(); }
};

// Records the title drags instead of running them.
struct DragRecorder {
    DragRecorder()
    {
        set_layer_drag_runner([this](LayerTitle* t) { titles.push_back(t); });
    }
    ~DragRecorder() { set_layer_drag_runner(nullptr); }
    std::vector<LayerTitle*> titles;
};

QRgb pixel_of(QWidget* w, int x, int y)
{
    return w->grab().toImage().pixel(x, y);
}

struct GeometryCase {
    int w, h;
    int cell_w, cell_h, row_h;
};

TEST(LayerCtrls, ThumbnailBoxAndRowHeightFollowThePictureShape)
{
    const GeometryCase cases[] = {
        {1000, 10, 42, 2, 20}, {10, 1000, 2, 42, 44}, {600, 600, 42, 42, 44},
        // 40.0 / 77 is rounded before the multiplication: 39 across.
        {77, 77, 41, 42, 44},
    };
    for (const GeometryCase& c : cases) {
        Doc d(c.w, c.h);
        Layer* bottom = d.add("bottom");
        Layer* top = d.add("top");
        d.settle();
        List list(&d.pic);
        LayerCtrl* r = list.row(top);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->thumbnail->size(), QSize(c.cell_w, c.cell_h)) << c.w << "x" << c.h;
        EXPECT_EQ(r->geometry(), QRect(0, 0, 200, c.row_h)) << c.w << "x" << c.h;
        EXPECT_EQ(list.row(bottom)->geometry().y(), c.row_h);
        EXPECT_EQ(r->visible_button->geometry(), QRect(1, (c.row_h - 16) / 2, 16, 16));
        EXPECT_EQ(r->thumbnail->pos(), QPoint(17, (c.row_h - c.cell_h) / 2));
        EXPECT_EQ(r->title->geometry(), QRect(17 + c.cell_w, 1, 200 - 17 - c.cell_w, c.row_h - 2));
    }
}

TEST(LayerCtrls, FolderRowsIndentTheirContentsAndClosingHidesThem)
{
    Doc d;
    Layer* base = d.add("base");
    Layer* end = d.add("</F>", paint::SECTION_FOLDER_END);
    Layer* inner = d.add("inner");
    Layer* folder = d.add("F", paint::SECTION_OPEN_FOLDER);
    d.settle();
    List list(&d.pic);
    EXPECT_EQ(list.shown_rows(), 3);
    EXPECT_EQ(list.row(folder)->x(), 0);
    EXPECT_EQ(list.row(inner)->x(), 10);
    EXPECT_EQ(list.row(base)->x(), 0);
    EXPECT_EQ(list.find_row(end), nullptr);
    // A folder shows its button in place of the thumbnail.
    EXPECT_TRUE(list.row(folder)->folder_button->isVisibleTo(&list));
    EXPECT_FALSE(list.row(folder)->thumbnail->isVisibleTo(&list));
    EXPECT_TRUE(list.row(inner)->thumbnail->isVisibleTo(&list));

    list.row(folder)->folder_button->left_down(5, 5);
    EXPECT_EQ(folder->section, paint::SECTION_CLOSED_FOLDER);
    EXPECT_EQ(list.shown_rows(), 2);
    EXPECT_EQ(list.find_row(inner), nullptr);
    EXPECT_EQ(list.find_row(end), nullptr);
    EXPECT_EQ(list.row(base)->y(), list.row(folder)->height());

    list.find_row(folder)->folder_button->left_down(5, 5);
    EXPECT_EQ(folder->section, paint::SECTION_OPEN_FOLDER);
    EXPECT_EQ(list.shown_rows(), 3);
    // A layer's folder-button press does nothing.
    list.row(base)->folder_button->left_down(5, 5);
    EXPECT_EQ(base->section, paint::SECTION_LAYER);
}

TEST(LayerCtrls, APictureWithoutLayersShowsNoRowsAndTheScrollRangeCoversOneRow)
{
    Doc full;
    for (int i = 0; i < 5; ++i)
        full.add("l" + std::to_string(i));
    full.settle();
    Doc empty;
    List list(&full.pic, 200, 8);
    EXPECT_EQ(list.shown_rows(), 5);
    list.set_picture(&empty.pic);
    EXPECT_EQ(list.shown_rows(), 0);
    EXPECT_GE(list.rows().size(), 5u);
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 20 - 8);
    list.resize(200, 100);
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 0);
}

TEST(LayerCtrls, ScrollingMovesTheRowsAndTheRangeFollowsTheRows)
{
    Doc d(600, 600);
    std::vector<Layer*> layers;
    for (int i = 0; i < 10; ++i)
        layers.push_back(d.add("l" + std::to_string(i)));
    d.settle();
    Doc small;
    small.add("only");
    small.settle();
    List list(&d.pic, 200, 100);
    // Ten rows of 44 and one row's room.
    EXPECT_EQ(list.verticalScrollBar()->maximum(), 440 + 20 - 100);
    list.verticalScrollBar()->setValue(50);
    EXPECT_EQ(list.scroll_offset(), 50);
    EXPECT_EQ(list.row(layers[9])->y(), -50);
    EXPECT_EQ(list.row(layers[8])->y(), 44 - 50);
    // A smaller picture keeps the offset until the scroll bar clamps it.
    list.set_picture(&small.pic);
    EXPECT_EQ(list.scroll_offset(), 0);
    EXPECT_EQ(list.row(small.pic.layer_at(0))->y(), 0);
}

// A picture of thirty layers in a list that shows two rows: the top layer's row is in view, the
// bottom layer's (the current one) far below it.
struct TallList {
    TallList() : d(600, 600)
    {
        for (int i = 0; i < 30; ++i)
            layers.push_back(d.add("l" + std::to_string(i)));
        d.settle();
        list = std::make_unique<List>(&d.pic, 200, 100);
        qvtest::settle_events();
    }
    // A new one-colour thumbnail for the layer, announced as the idle pass announces one.
    void new_thumbnail(Layer* layer, QRgb colour)
    {
        delete layer->thumbnail;
        layer->thumbnail = new paint::c_dib24;
        ASSERT_TRUE(layer->thumbnail->create(2, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                unsigned char* p = layer->thumbnail->pixel(x, y);
                p[0] = static_cast<unsigned char>(qBlue(colour));
                p[1] = static_cast<unsigned char>(qGreen(colour));
                p[2] = static_cast<unsigned char>(qRed(colour));
            }
        ++layer->thumbnail_revision;
        list->on_layer_thumbnail_changed(layer);
    }
    // The list's window as the screen shows it, at a point of a cell.
    QRgb on_screen(QWidget* cell, QPoint at)
    {
        const QImage shot = list->screen()->grabWindow(list->winId()).toImage();
        const QPoint p = cell->mapTo(list.get(), at);
        return shot.pixel(p.x(), p.y()) | 0xff000000u;
    }
    Doc d;
    std::vector<Layer*> layers;
    std::unique_ptr<List> list;
};

// Counts the repaint passes Qt schedules for a window.
struct RepaintPasses : QObject {
    explicit RepaintPasses(QWidget* window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        passes += event->type() == QEvent::UpdateRequest;
        return false;
    }
    int passes = 0;
};

TEST(LayerCtrls, NotificationsAboutRowsOutOfViewCostNoRepaint)
{
    // With thousands of rows, each row Qt repaints costs it a look at every other row: a
    // thumbnail made for a row far below the view must not make Qt repaint anything.
    TallList t;
    RepaintPasses repaints(t.list.get());
    t.new_thumbnail(t.layers[0], qRgb(0, 200, 0));
    t.list->on_layer_changed(t.layers[1], paint::LAYER_CHANGED_NAME);
    t.list->on_current_layer_changed(t.layers[2], t.layers[0]);
    qvtest::settle_events();
    EXPECT_EQ(repaints.passes, 0);
    t.new_thumbnail(t.layers[29], qRgb(0, 200, 0));
    qvtest::settle_events();
    EXPECT_GE(repaints.passes, 1);
    EXPECT_EQ(t.on_screen(t.list->row(t.layers[29])->thumbnail, QPoint(20, 20)), qRgb(0, 200, 0));
}

TEST(LayerCtrls, RowsScrolledIntoViewShowTheirLayerAsItIsNow)
{
    TallList t;
    Layer* bottom = t.layers[0];
    ASSERT_EQ(t.d.pic.get_current_layer(), bottom);
    // A thumbnail made while the row was far out of view.
    t.new_thumbnail(bottom, qRgb(0, 0, 255));
    t.list->verticalScrollBar()->setValue(t.list->verticalScrollBar()->maximum());
    qvtest::settle_events();
    LayerCtrl* row = t.list->row(bottom);
    ASSERT_TRUE(row);
    ASSERT_LT(row->y(), t.list->viewport()->height());
    // The current layer's title band and the new thumbnail, on the screen.
    EXPECT_EQ(t.on_screen(row->title, QPoint(row->title->width() / 2, row->title->height() / 2)), qRgb(130, 130, 190));
    EXPECT_EQ(t.on_screen(row->thumbnail, QPoint(20, 20)), qRgb(0, 0, 255));
    // And back up: the top row is drawn again, white, with its name.
    t.list->verticalScrollBar()->setValue(0);
    qvtest::settle_events();
    LayerCtrl* top = t.list->row(t.layers[29]);
    EXPECT_EQ(t.on_screen(top->title, QPoint(top->title->width() / 2, top->title->height() / 2)), qRgb(255, 255, 255));
}

// In a list of the dock's 100 pixels a long name is cut after two or three characters; the
// list scrolls sideways until the whole name shows, and a list wide enough scrolls no more.
TEST(LayerCtrls, ANameLongerThanTheListShowsWholeWhenScrolledSideways)
{
    Doc d(600, 600);
    Layer* bottom = d.add("bg");
    Layer* named = d.add("a layer name far longer than the dock is wide");
    d.settle();
    List list(&d.pic, 100, 300);
    qvtest::settle_events();
    LayerCtrl* row = list.row(named);
    const int text = QFontMetrics(row->title->font()).horizontalAdvance(LayerTitle::title_text(named));
    QScrollBar* across = list.horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    EXPECT_TRUE(across->isVisibleTo(&list));
    across->setValue(across->maximum());
    // The text's right end, 3 pixels into the title, lies within the title and the list's view.
    EXPECT_LE(3 + text, row->title->width());
    EXPECT_LE(row->title->mapTo(list.viewport(), QPoint(3 + text, 0)).x(), list.viewport()->width());
    // Every row scrolls with it: the eyes are off to the left.
    EXPECT_LT(list.row(bottom)->x(), 0);
    list.resize(3 * text, 300);
    qvtest::settle_events();
    EXPECT_EQ(across->maximum(), 0);
    EXPECT_FALSE(across->isVisibleTo(&list));
    EXPECT_EQ(list.row(bottom)->geometry(), QRect(0, 44, 3 * text, 44));
}

TEST(LayerCtrls, NoActivePictureHidesEveryRow)
{
    Doc d;
    d.add("a");
    d.add("b");
    d.settle();
    List list(&d.pic);
    list.on_active_picture_changed(nullptr);
    EXPECT_EQ(list.picture(), nullptr);
    EXPECT_EQ(list.shown_rows(), 0);
    for (LayerCtrl* r : list.rows())
        EXPECT_EQ(r->layer, nullptr);
    EXPECT_EQ(d.pic.listener_count(), 0);
}

struct DropCase {
    int y; // in the target title, of height h - 2 = 18
    const char* order;
};

TEST(LayerCtrls, DropsPutTheLayerAboveOrBelowTheTargetInOneUndoStep)
{
    const DropCase cases[] = {{0, "a c b"}, {8, "a c b"}, {9, "c a b"}, {17, "c a b"}};
    for (const DropCase& c : cases) {
        Doc d(1000, 10);
        Layer* a = d.add("a");
        d.add("b");
        Layer* top = d.add("c");
        d.settle();
        List list(&d.pic);
        ASSERT_EQ(list.row(a)->title->height(), 18);
        list.row(a)->title->drop_position = 1;
        list.row(a)->title->drop_from(list.row(top)->title, c.y);
        EXPECT_EQ(d.order(), c.order) << "y " << c.y;
        EXPECT_EQ(d.undo_size(), 1);
        // The list was rebuilt and shows the new order from the top.
        EXPECT_EQ(list.row(top)->y(), c.order[0] == 'c' ? 40 : 20);
        for (LayerCtrl* r : list.rows())
            EXPECT_EQ(r->title->drop_position, 0);
        d.pic.undo();
        EXPECT_EQ(d.order(), "a b c");
    }
}

TEST(LayerCtrls, DropsOnTheirOwnRowOrFromAnotherPicturesListChangeNothing)
{
    Doc d;
    Layer* a = d.add("a");
    Layer* b = d.add("b");
    d.settle();
    Doc other;
    Layer* x = other.add("x");
    other.add("y");
    other.settle();
    List list(&d.pic);
    List other_list(&other.pic);
    list.row(b)->title->drop_from(list.row(b)->title, 0);
    list.row(a)->title->drop_from(other_list.row(x)->title, 15);
    other_list.row(x)->title->drop_from(list.row(a)->title, 0);
    EXPECT_EQ(d.order(), "a b");
    EXPECT_EQ(other.order(), "x y");
    EXPECT_EQ(d.undo_size(), 0);
    EXPECT_EQ(other.undo_size(), 0);
}

TEST(LayerCtrls, ADropWhoseLayerLeftThePictureDuringTheDragMovesNothing)
{
    Doc d;
    Layer* a = d.add("a");
    Layer* b = d.add("b");
    Layer* c = d.add("c");
    d.settle();
    List list(&d.pic);
    LayerTitle* source = list.row(c)->title;
    LayerTitle* target = list.row(a)->title;
    // A deletion the list did not hear of while the drag's event loop ran.
    d.pic.remove_listener(&list);
    paint::Paint::delete_layer(d.pic.handle, c);
    d.pic.add_listener(&list);
    ASSERT_EQ(source->row->layer, c);
    const int records = d.undo_size();
    target->drop_from(source, 0);
    EXPECT_EQ(d.order(), "a b");
    EXPECT_EQ(d.undo_size(), records);
    // Nor does a target row whose layer went.
    list.row(b)->title->drop_from(list.row(a)->title, 0);
    EXPECT_EQ(d.order(), "b a");
}

TEST(LayerCtrls, ALeftPressOnATitleMakesTheLayerCurrentAndStartsADrag)
{
    Doc d;
    Layer* a = d.add("a");
    Layer* b = d.add("b");
    d.settle();
    ASSERT_EQ(d.pic.get_current_layer(), a);
    List list(&d.pic);
    DragRecorder drags;
    LayerTitle* title = list.row(b)->title;
    title->left_down(5, 5);
    EXPECT_EQ(d.pic.get_current_layer(), b);
    ASSERT_EQ(drags.titles.size(), 1u);
    EXPECT_EQ(drags.titles[0], title);
    // The current row turns blue; the other stays white.
    EXPECT_EQ(pixel_of(title, title->width() - 2, title->height() / 2), qRgb(130, 130, 190));
    LayerTitle* other = list.row(a)->title;
    EXPECT_EQ(pixel_of(other, other->width() - 2, other->height() / 2), qRgb(255, 255, 255));
}

TEST(LayerCtrls, ARightPressTogglesTheReferenceLayerAndTheRedBandFollows)
{
    Doc d;
    Layer* a = d.add("a");
    Layer* b = d.add("b");
    d.settle();
    List list(&d.pic);
    list.row(a)->title->right_down(5, 5);
    EXPECT_EQ(d.pic.get_reference_layer(), a);
    EXPECT_EQ(list.resets, 1);
    LayerTitle* ta = list.row(a)->title;
    const int w = ta->width(), h = ta->height();
    EXPECT_EQ(pixel_of(ta, 0, h / 2), qRgb(255, 0, 0));
    EXPECT_EQ(pixel_of(ta, w / 2, 1), qRgb(255, 0, 0));
    EXPECT_NE(pixel_of(ta, w - 1, h / 2), qRgb(255, 0, 0));

    list.row(b)->title->right_down(5, 5);
    EXPECT_EQ(d.pic.get_reference_layer(), b);
    EXPECT_EQ(pixel_of(list.row(b)->title, 0, h / 2), qRgb(255, 0, 0));
    EXPECT_NE(pixel_of(list.row(a)->title, 0, h / 2), qRgb(255, 0, 0));

    list.row(b)->title->right_down(5, 5);
    EXPECT_EQ(d.pic.get_reference_layer(), nullptr);
    EXPECT_NE(pixel_of(list.row(b)->title, 0, h / 2), qRgb(255, 0, 0));
}

TEST(LayerCtrls, AClippedRowStartsItsEyeAtSevenAndOnlyThatRowIsLaidOutAgain)
{
    Doc d(600, 600);
    Layer* a = d.add("a");
    Layer* b = d.add("b");
    d.settle();
    List list(&d.pic);
    const int title_x = list.row(b)->title->x();
    paint::Paint::set_layer_group_prev(d.pic.handle, b, true);
    EXPECT_EQ(list.resets, 0);
    EXPECT_EQ(list.row(b)->visible_button->x(), 7);
    EXPECT_EQ(list.row(b)->thumbnail->x(), 23);
    EXPECT_EQ(list.row(b)->title->x(), title_x + 6);
    EXPECT_EQ(list.row(a)->visible_button->x(), 1);
    d.pic.undo();
    EXPECT_EQ(list.row(b)->visible_button->x(), 1);
    EXPECT_EQ(list.row(b)->title->x(), title_x);
}

struct ThumbCase {
    bool alt, ctrl, shift;
    unsigned char first, second; // selection at two points after the click
};

TEST(LayerCtrls, ThumbnailClicksTurnTheLayerAlphaIntoTheSelectionByModifier)
{
    // The layer's alpha is 100; the selection holds 50 and 150 before the click.
    const ThumbCase cases[] = {
        {false, false, false, 50, 150}, {false, false, true, 50, 150}, // nothing
        {false, true, false, 100, 100}, {true, false, false, 100, 100}, // becomes the alpha
        {false, true, true, 100, 150},                                  // the larger of the two
        {true, true, false, 0, 50},     {true, true, true, 0, 50},      // the alpha subtracted
    };
    for (const ThumbCase& c : cases) {
        Doc d(64, 64);
        Layer* layer = d.add("l");
        d.settle();
        d.fill_tile(layer, 0, 0, 100);
        auto* sel = d.pic.get_selection_mask();
        *sel->at(1, 1) = 50;
        *sel->at(2, 1) = 150;
        List list(&d.pic);
        {
            Modifiers held(c.alt, c.ctrl, c.shift);
            list.row(layer)->thumbnail->left_down(3, 3);
        }
        const std::string what = std::to_string(c.alt) + std::to_string(c.ctrl) + std::to_string(c.shift);
        EXPECT_EQ(*sel->at(1, 1), c.first) << what;
        EXPECT_EQ(*sel->at(2, 1), c.second) << what;
        EXPECT_EQ(d.pic.command_id, 0) << what;
        if (c.first != 50) {
            d.pic.undo();
            EXPECT_EQ(*sel->at(1, 1), 50) << what;
        }
    }
}

// Records the additions it hears.
struct AddProbe : paint::PicListener {
    AddProbe() : PicListener("probe") {}
    void on_layer_added(Layer* layer) override { added.push_back(layer); }
    std::vector<Layer*> added;
};

TEST(LayerCtrls, ANewLayerRebuildsTheRowsInsideTheNotificationAndLaterListenersStillHearIt)
{
    Doc d;
    d.add("a");
    d.settle();
    List list(&d.pic);
    AddProbe probe;
    d.pic.add_listener(&probe);
    Layer* fresh = d.pic.new_layer(1);
    EXPECT_EQ(list.resets, 1);
    ASSERT_EQ(probe.added.size(), 1u);
    EXPECT_EQ(probe.added[0], fresh);
    EXPECT_EQ(list.row(fresh)->y(), 0);
    EXPECT_EQ(list.shown_rows(), 2);
    EXPECT_EQ(d.pic.listener_count(), 2);
    EXPECT_EQ(d.pic.listener_at(0), &list);
    d.pic.remove_listener(&probe);
}

TEST(LayerCtrls, TheEyeButtonHidesAndShowsTheLayerUndoably)
{
    Doc d;
    Layer* a = d.add("a");
    d.settle();
    List list(&d.pic);
    list.row(a)->visible_button->left_down(3, 3);
    EXPECT_EQ(a->visible, 0);
    EXPECT_EQ(d.undo_size(), 1);
    d.pic.undo();
    EXPECT_EQ(a->visible, 1);
    d.pic.redo();
    EXPECT_EQ(a->visible, 0);
    // Without the icon files the eye is drawn as text on white.
    EXPECT_EQ(pixel_of(list.row(a)->visible_button, 15, 15), qRgb(255, 255, 255));
}

// The application's four layer pixmaps, each one colour.
struct IconSeams : qvtest::AppSeams {
    explicit IconSeams(Doc& d)
    {
        tile_pool = &d.app.tiles;
        sc_tile_pool = &d.app.sc_tiles;
        view = d.app.view;
        const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < 4; ++i) {
            pixmaps[i] = QPixmap(16, 16);
            pixmaps[i].fill(colours[i]);
        }
    }
    const QPixmap* layer_pixmap(int index) override { return index >= 0 && index < 4 ? &pixmaps[index] : nullptr; }
    QPixmap pixmaps[4];
};

TEST(LayerCtrls, TheEyeAndFolderButtonsDrawTheApplicationsPixmaps)
{
    Doc d;
    Layer* a = d.add("a");
    d.add("</F>", paint::SECTION_FOLDER_END);
    Layer* folder = d.add("F", paint::SECTION_OPEN_FOLDER);
    d.settle();
    IconSeams icons(d);
    List list(&d.pic);
    EXPECT_EQ(pixel_of(list.row(a)->visible_button, 8, 8), qRgb(0, 255, 0));
    EXPECT_EQ(pixel_of(list.row(folder)->folder_button, 8, 8), qRgb(0, 0, 255));
    list.row(a)->visible_button->left_down(3, 3);
    EXPECT_EQ(pixel_of(list.row(a)->visible_button, 8, 8), qRgb(255, 0, 0));
    list.row(folder)->folder_button->left_down(3, 3);
    EXPECT_EQ(pixel_of(list.row(folder)->folder_button, 8, 8), qRgb(255, 255, 0));
}

TEST(LayerCtrls, TitlesShowTheKindPrefixAndTheMaskSuffix)
{
    Doc d;
    Layer* plain = d.add("名前");
    Layer* one_bit = d.add("m");
    one_bit->kind_record[0] = paint::LAYER_KIND_1BIT;
    Layer* masked_8bit = d.add("g");
    masked_8bit->kind_record[0] = paint::LAYER_KIND_8BIT;
    masked_8bit->mask = new paint::LayerMask(masked_8bit);
    Layer* vec = d.add("s");
    vec->vector = 1;
    EXPECT_EQ(LayerTitle::title_text(plain), QString::fromUtf8("名前"));
    EXPECT_EQ(LayerTitle::title_text(one_bit), QStringLiteral("1: m"));
    EXPECT_EQ(LayerTitle::title_text(masked_8bit), QStringLiteral("8: g [LM]"));
    EXPECT_EQ(LayerTitle::title_text(vec), QStringLiteral("v: s"));
}

TEST(LayerCtrls, TheThumbnailCopiesTheBitmapOnlyWhenItsRevisionOrSizeChanged)
{
    Doc d;
    Layer* a = d.add("a");
    d.settle();
    List list(&d.pic);
    LayerThumbnail* cell = list.row(a)->thumbnail;
    delete a->thumbnail;
    a->thumbnail = new paint::c_dib24;
    ASSERT_TRUE(a->thumbnail->create(2, 1));
    unsigned char* p = a->thumbnail->pixel(1, 0);
    p[0] = 10; // blue, green, red
    p[1] = 20;
    p[2] = 30;
    a->thumbnail_revision = 4;
    ASSERT_TRUE(cell->refresh_image());
    EXPECT_EQ(cell->image->pixel(1, 0), qRgb(30, 20, 10));
    p[2] = 99;
    cell->refresh_image();
    EXPECT_EQ(cell->image->pixel(1, 0), qRgb(30, 20, 10));
    a->thumbnail_revision = 5;
    cell->refresh_image();
    EXPECT_EQ(cell->image->pixel(1, 0), qRgb(99, 20, 10));
    ASSERT_TRUE(a->thumbnail->create(3, 2));
    cell->refresh_image();
    EXPECT_EQ(cell->image->size(), QSize(3, 2));
    // No bitmap: the cell is gray.
    delete a->thumbnail;
    a->thumbnail = nullptr;
    EXPECT_FALSE(cell->refresh_image());
    EXPECT_EQ(pixel_of(cell, 5, 5), qRgb(160, 160, 164));
}

} // namespace
