/*
 * Drives the legacy brush-set and simple panels with pointer and key input beside the running
 * program, and after each step compares them with the shared brush manager, colour manager and
 * picture, and with the Qt panels that show the same state. The steps form one chain: the opened
 * picture supplies a layer name, a slot stores it, and a later click on that slot must make the
 * layer current. The set pointers taken early stay the reference for the reordering and the saved
 * files at the end. A failed ASSERT leaves the function, so the later steps do not run on a broken
 * state.
 */
#include "tests/ui/legacy_screen/brush_sets_steps.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_set.h"
#include "color/color_mgr.h"
#include "document/picture.h"
#include "foundation/config_file.h"
#include "foundation/edition.h"
#include "raster/layer.h"
#include "seams/app/document_host.h"
#include "seams/tools/tool_seam.h"
#include "tests/support/dialog_support.h"
#include "tests/ui/mainwindow_screen/dock_screen.h"
#include "ui/legacy/brush_set_ctrls.h"
#include "ui/legacy/color_sliders.h"
#include "ui/legacy/simple_brush_widgets.h"
#include "ui/legacy/simple_panels.h"
#include "ui/legacy/small_panels.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/tool_box.h"
#include "ui/widgets/controls/brush_controls.h"
#include "ui/widgets/controls/brush_set_panel.h"
#include "ui/widgets/controls/color_sliders.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>

namespace legacyhost {

namespace {

using qvtest::wait_until;

constexpr int ERASER_TOOL = 3;

// The main window's visible widget of that kind and parameter.
CBrushSlider* qt_brush_slider(int id)
{
    // Hidden sliders of the same parameter are passed over, since the caller compares what a
    // person would see.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* s = dynamic_cast<CBrushSlider*>(w); s && s->param_id == id && s->isVisible())
            return s;
    return nullptr;
}

// The first visible descendant of that class, or null. The callers treat null as nothing to
// compare and skip the check.
template <class W>
W* visible_in(QWidget* form)
{
    for (W* w : form->findChildren<W*>())
        if (w->isVisible())
            return w;
    return nullptr;
}

// How many colours a grab holds (more than two: something is drawn).
int colours_of(const QImage& image)
{
    // Alpha is part of a QRgb, so pixels that differ only in alpha count apart. An empty image
    // gives 0.
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

} // namespace

// Needs at least three brush sets and an attached picture in host.road. It leaves its mark on the
// program: another picture is attached, and the sets are renamed, reordered and saved.
void brush_sets_steps(LegacyHost& host)
{
    paint::c_brush_mgr& mgr = *paint::get_brush_mgr();
    paint::ColorMgr& colors = *paint::get_color_mgr();
    ASSERT_GE(mgr.brush_set_count(), 3);

    // ---- A copy of the picture with Japanese layer names, in a window of its own. ----------
    const char* corpus = QV_GRAY ? "../shared/testdata/psd/generated/gen_ja-names_gray8.psd"
                                 : "../shared/testdata/psd/generated/gen_ja-names_rgb8.psd";
    const std::string file = roadtest::copy_corpus(host.parts, corpus, "ja-names.psd");
    ASSERT_FALSE(file.empty()) << corpus;
    // Kept because the wait below has to tell the new active picture from the one already open; a
    // non-null test alone would pass at once.
    paint::Pic* const first = host.road.pic;
    roadtest::open_on_command_line(host.app, file);
    wait_until([&] { return get_active_pic() && get_active_pic() != first; }, 20000);
    ASSERT_TRUE(host.road.wait_window(host.app) && host.road.attach_page());
    paint::Pic* pic = host.road.pic;
    ASSERT_GE(pic->layer_count(), 2);
    // A plain layer that is not current, the first of its name: the slot names it.
    paint::Layer* target = nullptr;
    // The slot stores only a name, so a layer hidden behind an earlier one of the same name would
    // never be the one found. The current layer is left out because the later check would then
    // pass even if the slot changed nothing.
    for (int i = 0; i < pic->layer_count() && !target; ++i) {
        paint::Layer* l = pic->layer_at(i);
        if (l != pic->get_current_layer() && l->section == paint::SECTION_LAYER && !l->name.empty() &&
            pic->find_layer(l->name) == l)
            target = l;
    }
    ASSERT_NE(target, nullptr);
    const std::string layer_name = target->name;

    // ---- The sets: set 0 "ペン" with a named slot, set 1 "二番". ----------------------------
    paint::c_brush_set* set0 = mgr.brush_set_at(0);
    paint::c_brush_set* set1 = mgr.brush_set_at(1);
    set0->name = "ペン";
    set0->tool_text = "ブラシ";
    set1->name = "二番";
    // The current brush is assigned first and the fields after it, so the name, texts and size
    // checked later are the ones written here, whatever the assignment fills in.
    paint::c_custom_brush* named = set0->brushes.at(0);
    named->assign_brush(paint::current_brush());
    named->name = "太ペン";
    named->tool_text = "消しゴム";
    named->color_text = "12,34,56";
    named->layer_text = layer_name;
    named->size = 31;
    // An empty name makes slot 3 the empty slot that the brush dialog fills later.
    set0->brushes.at(3)->name.clear();

    // ---- The panels. ------------------------------------------------------------------------
    host.window->resize(360, 780);
    // The width is set first because the height is checked as its result. The host then takes
    // ownership, and the raw pointer it returns is used from there on.
    auto simple_owned = std::make_unique<paint::TSimplePanel1>();
    simple_owned->set_width(200);
    ASSERT_EQ(simple_owned->height(), 517);
    paint::TSimplePanel1* simple = host.add(std::move(simple_owned), 200, 517);
    auto sets_owned = std::make_unique<paint::TBrushSetPanel>();
    sets_owned->set_width(300);
    ASSERT_EQ(sets_owned->height(), 172);
    paint::TBrushSetPanel* sets = host.add(std::move(sets_owned), 300, 172);
    QBrushSetPanel* qt_sets = qvtest::shown_in_dock<QBrushSetPanel>(*host.road.form, "brush_set_panel");
    ASSERT_NE(qt_sets, nullptr);
    ASSERT_TRUE(host.wait_idle_pass());
    host.keep_image(host.grab_screen(), "brush_sets_start");

    // ---- The brush block's size slider; the Qt brush panel's size follows. -----------------
    paint::s_brush_slider* size = nullptr;
    for (int i = 0; i < simple->sliders.size(); ++i)
        if (simple->sliders.at(i)->brush_param_id == paint::BP_SIZE)
            size = simple->sliders.at(i);
    ASSERT_NE(size, nullptr);
    const double size_before = paint::current_brush()->size;
    ASSERT_TRUE(host.press_at(*size, 10, 7));
    ASSERT_TRUE(host.drag_to(*size, 60, 7));
    ASSERT_TRUE(host.release_at(*size, 60, 7));
    EXPECT_NE(paint::current_brush()->size, size_before);
    EXPECT_EQ(size->value, paint::current_brush()->size);
    // Here a missing Qt slider is a failure, unlike the Qt red slider further down, whose check is
    // skipped when none is visible.
    if (CBrushSlider* qt_size = qt_brush_slider(paint::BP_SIZE))
        EXPECT_EQ(qt_size->value(), paint::current_brush()->size);
    else
        ADD_FAILURE() << "no Qt size slider";

    // ---- The brush page tabs "回転" and "他": the pages swap on the grab. --------------------
    paint::s_page_ctrl* pages = simple->brush_page_ctrl;
    // Each grab is compared with the one before it: page 1 with the start, then page 4 with page
    // 1.
    QImage shown = host.grab(*pages);
    for (int tab : {1, 4}) {
        ASSERT_TRUE(host.click(*pages->tabs.at(tab), 6, 6));
        EXPECT_EQ(pages->current_tab, pages->tabs.at(tab));
        EXPECT_TRUE(simple->pages[tab]->is_visible());
        const QImage now = host.grab(*pages);
        EXPECT_NE(now, shown) << "page " << tab << " did not show";
        shown = now;
    }

    // ---- The colour pages "hsv s" and "rgb"; the red slider; the Qt sliders follow. --------
    paint::s_page_ctrl_col* color_pages = simple->color_pages();
    ASSERT_TRUE(host.click(*color_pages->tabs.at(1), 6, 6));
    EXPECT_TRUE(color_pages->hsv_sliders->is_visible());
    ASSERT_TRUE(host.click(*color_pages->tabs.at(2), 6, 6));
    EXPECT_TRUE(color_pages->rgb->is_visible());
    EXPECT_FALSE(color_pages->hsv_sliders->is_visible());
    TRGBSliderR* red = color_pages->rgb->r;
    ASSERT_TRUE(host.press_at(*red, 40, 12));
    ASSERT_TRUE(host.drag_to(*red, 120, 12));
    ASSERT_TRUE(host.release_at(*red, 120, 12));
    // The cast drops any fraction of the slider's value before it is compared with the colour's
    // red.
    EXPECT_EQ(colors.get_rgb().r, static_cast<int>(red->value));
    if (CRSlider* qt_red = visible_in<CRSlider>(host.road.form)) {
        EXPECT_EQ(qt_red->value(), colors.get_rgb().r);
    }
    host.keep_image(host.grab_screen(), "brush_sets_pages");

    // ---- A set row: its slots show; the first row again. ------------------------------------
    TBrushSet* slots_view = sets->slot_view;
    TBrushSetList* list = sets->list;
    // Row 1 goes first so that the return to row 0 is a real change. Set 0 must be the one shown
    // afterwards, since the slot clicks below are meant for its slots.
    ASSERT_TRUE(host.click(*list->rows.at(1), 20, 8));
    EXPECT_EQ(list->selected, list->rows.at(1));
    EXPECT_EQ(slots_view->brush_set, set1);
    EXPECT_EQ(slots_view->rows.at(0)->slot(), set1->brushes.at(0));
    ASSERT_TRUE(host.click(*list->rows.at(0), 20, 8));
    EXPECT_EQ(slots_view->brush_set, set0);

    // ---- The named slot: the eraser, its colour and its layer in the Qt panels. ------------
    LayerCtrls* qt_layers = host.road.form->findChild<LayerCtrls*>();
    // One click has to apply all the texts stored above: the tool, the colour "12,34,56" as r 12,
    // g 34, b 56, the layer by its name, and the brush with size 31.
    ASSERT_TRUE(host.click(*slots_view->rows.at(0), 20, 8));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(get_effective_tool(), ERASER_TOOL);
    CToolBoxButton* eraser = nullptr;
    for (CToolBoxButton* b : host.road.form->findChildren<CToolBoxButton*>())
        if (b->tool() == ERASER_TOOL && b->isVisible())
            eraser = b;
    ASSERT_NE(eraser, nullptr);
    EXPECT_TRUE(eraser->isChecked());
    const paint::Rgb applied = colors.get_rgb();
    EXPECT_EQ(applied.r, 12);
    EXPECT_EQ(applied.g, 34);
    EXPECT_EQ(applied.b, 56);
    if (CRSlider* qt_red = visible_in<CRSlider>(host.road.form)) {
        EXPECT_EQ(qt_red->value(), 12);
    }
    ASSERT_NE(pic->get_current_layer(), nullptr);
    EXPECT_EQ(pic->get_current_layer()->name, layer_name);
    if (qt_layers) {
        EXPECT_NE(qt_layers->find_row(pic->get_current_layer()), nullptr);
    }
    EXPECT_EQ(paint::current_brush()->size, 31);
    EXPECT_EQ(paint::current_brush()->name, "太ペン");
    host.keep_image(host.grab_screen(), "brush_sets_applied");

    // ---- Ctrl + Shift on an empty slot: the program's brush dialog, OK with a name. --------
    bool dialog_seen = false;
    // Installed before the click so that it is ready when the dialog opens. It accepts even when
    // no line edit is found, so the dialog never stays open; the name check below then fails
    // instead.
    qvtest::when_modal([&](QDialog* d) {
        dialog_seen = true;
        host.keep_image(host.grab_screen(), "brush_sets_dialog");
        QLineEdit* name = d->findChild<QLineEdit*>();
        if (name)
            name->setText(QString::fromUtf8("新ペン"));
        d->accept();
    });
    ASSERT_TRUE(host.key_down("ctrl"));
    ASSERT_TRUE(host.key_down("shift"));
    ASSERT_TRUE(host.click(*slots_view->rows.at(3), 20, 8));
    // The modifiers stay down until the dialog has been seen. The check on dialog_seen comes only
    // after their release, so a dialog that never opens does not leave Ctrl and Shift held.
    wait_until([&] { return dialog_seen; }, 20000);
    ASSERT_TRUE(host.key_up("shift"));
    ASSERT_TRUE(host.key_up("ctrl"));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_TRUE(dialog_seen) << "no brush dialog";
    paint::c_custom_brush* stored = set0->brushes.at(3);
    EXPECT_EQ(stored->name, "新ペン");
    EXPECT_GT(stored->size, 0);
    // Index 3 is read next, so at least four items are required.
    ASSERT_GE(qt_sets->slots_view->items.size(), 4u);
    QBrushSetItem* qt_slot = qt_sets->slots_view->items[3];
    ASSERT_NE(qt_slot->brush, nullptr);
    EXPECT_EQ(qt_slot->brush->name, "新ペン");
    // update() only schedules a repaint, so the screen is polled until the name is drawn.
    qt_slot->update();
    wait_until([&] { return colours_of(roadtest::screen_of(qt_slot)) > 2; }, 20000);
    EXPECT_GT(colours_of(roadtest::screen_of(qt_slot)), 2) << "the Qt slot shows no name";

    // ---- Set row 0 dragged into the lower half of row 2: after set "二番"'s neighbour. -----
    const QImage list_before = host.grab(*list);
    paint::c_brush_set* set2 = mgr.brush_set_at(2);
    // All points are relative to row 0, with rows 17 pixels high. The move to 25 passes over row
    // 1; 2 * 17 + 13 = 47 lies 13 pixels into row 2, below its middle, so the set lands after row
    // 2. The order 0, 1, 2 becomes 1, 2, 0.
    ASSERT_TRUE(host.press_at(*list->rows.at(0), 20, 8));
    ASSERT_TRUE(host.drag_to(*list->rows.at(0), 20, 25));
    ASSERT_TRUE(host.drag_to(*list->rows.at(0), 20, 2 * 17 + 13));
    ASSERT_TRUE(host.release_at(*list->rows.at(0), 20, 2 * 17 + 13));
    EXPECT_EQ(mgr.brush_set_at(0), set1);
    EXPECT_EQ(mgr.brush_set_at(1), set2);
    EXPECT_EQ(mgr.brush_set_at(2), set0);
    EXPECT_EQ(list->rows.at(2)->brush_set, set0);
    // The selection goes with the moved set to row 2 instead of staying at the top.
    EXPECT_EQ(list->selected, list->rows.at(2));
    ASSERT_GE(qt_sets->list->rows.size(), 3u);
    EXPECT_EQ(qt_sets->list->rows[2]->brush_set, set0);
    EXPECT_EQ(qt_sets->list->rows[0]->brush_set, set1);
    EXPECT_NE(host.grab(*list), list_before);
    host.keep_image(host.grab_screen(), "brush_sets_end");

    // ---- The sets' files keep the new order. ------------------------------------------------
    mgr.save_brush_sets();
    // Each file is read into a fresh config object, so the names come from disk and not from the
    // manager's memory. Only positions 0 and 2 are read, because the set now at 1 was given no
    // name here.
    for (int i : {0, 2}) {
        paint::c_config_file saved(0);
        ASSERT_TRUE(saved.load(paint::brush_set_file(i)));
        EXPECT_EQ(saved.get_string("name", ""), i == 0 ? "二番" : "ペン");
    }
}

} // namespace legacyhost
