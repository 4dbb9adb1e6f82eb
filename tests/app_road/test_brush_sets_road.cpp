// The brush-set dock as a person uses it, in the running program on a real X11 screen: a set
// named from its row's dialog, the current brush registered into a slot through the brush
// dialog and applied again with a click (tool, size, colour, layer), each checked on the
// screen and in the stroke that follows; the sets' files the program writes at its end and
// reads at its next start.
#include "tests/app_road/road_program.h"

#include "brush/brush_set.h"
#include "ui/widgets/controls/brush_set_forms.h"
#include "ui/widgets/controls/brush_set_panel.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace roadtest;

const char* const named_layers = QV_GRAY ? "generated/gen_ja-names_gray8.psd" : "generated/gen_ja-names_rgb8.psd";

class BrushSetsRoad : public RoadWalk {
protected:
    QBrushSetPanel* panel() { return road.in_dock<QBrushSetPanel>("brush_set_panel"); }
    // The set row's or slot's name once it is the one expected.
    static bool named(const std::function<std::string()>& name, const std::string& want)
    {
        return eventually([&] { return name() == want; });
    }
    // The slot's brush applied: the brush chosen in the tool box, the size and red on the
    // sliders and the foreground square (red in both editions: the colour model is RGB), the
    // picture's top layer current.
    void expect_slot_applied(double size)
    {
        QAbstractButton* brush = road.tool_button(2);
        ASSERT_NE(brush, nullptr);
        EXPECT_TRUE(eventually([&] { return brush->isChecked(); })) << "the brush is not chosen";
        CSlider* shown_size = road.slider("brush_panel", "brush_param_1");
        CSlider* r = road.slider("color_panel", "color_r");
        ASSERT_TRUE(shown_size && r);
        EXPECT_TRUE(eventually([&] { return shown_size->value() == size; })) << shown_size->value() << " not " << size;
        EXPECT_TRUE(eventually([&] { return r->value() == 255; })) << "R " << r->value();
        road.expect_foreground(qRgb(255, 0, 0));
        paint::Pic& pic = *road.pic;
        EXPECT_TRUE(eventually([&] { return pic.index_of_layer(pic.get_current_layer()) == pic.layer_count() - 1; }))
            << "layer " << pic.index_of_layer(pic.get_current_layer()) << " of " << pic.layer_count() << " is current";
    }
};

// The first set named ペン with the brush as its tool; a free slot takes the brush (size about
// 40, full density, red) as 太ペン with the colour 255,0,0 and the top layer; after another
// size, black and the eraser a click on it gives them back, and the stroke is red (its grey)
// and as wide as the size.  The names and the slot are there again after a restart.
TEST_F(BrushSetsRoad, ASetIsNamedASlotRegisteredAndAppliedAndBothAreKept)
{
    const std::string file = open(corpus(named_layers), "brush_sets.psd");
    road.form->resize(1000, 940);
    QBrushSetPanel* sets = panel();
    ASSERT_NE(sets, nullptr);
    ASSERT_GE(sets->list->rows.size(), 1u);
    ASSERT_GE(sets->slots_view->items.size(), 3u);

    // ---- The first set named ----
    QBrushSetListItem* first = sets->list->rows[0];
    bool asked = false;
    qvtest::when_modal([&](QDialog* d) {
        auto* dialog = qobject_cast<c_brush_set_form*>(d);
        ASSERT_NE(dialog, nullptr);
        asked = true;
        retype(dialog->name_field, QStringLiteral("ペン"));
        EXPECT_EQ(dialog->name_field->text(), QStringLiteral("ペン"));
        road.choose_in_combo(dialog->tool_list, QStringLiteral("ブラシ"));
        EXPECT_EQ(dialog->tool_list->currentText(), QStringLiteral("ブラシ"));
        QTest::mouseClick(button_of(d, "&Ok"), Qt::LeftButton);
    });
    QTest::mouseDClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
    ASSERT_TRUE(asked) << "no dialog for the set";
    EXPECT_TRUE(named([&] { return first->brush_set->name; }, "ペン")) << first->brush_set->name;
    EXPECT_TRUE(shows_text(first, first->rect().adjusted(1, 1, -1, -1))) << "the set's name";

    // ---- Size, density and red ----
    CSlider* density = road.slider("brush_panel", "brush_param_2");
    CSlider* size = road.slider("brush_panel", "brush_param_1");
    ASSERT_TRUE(density && size);
    EXPECT_TRUE(drag_slider(density, density->width() + 40, [&](double v) { return v == density->maximum; }));
    EXPECT_TRUE(drag_slider(size, slider_x_of(size, 40), [](double v) { return v >= 37 && v <= 43; })) << size->value();
    const double registered = size->value();
    road.show_dock("color_panel");
    CSlider* r = road.slider("color_panel", "color_r");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(drag_slider(r, r->width() + 40, [](double v) { return v == 255; })) << r->value();

    // ---- Registered into the third slot ----
    QBrushSetItem* slot = sets->slots_view->items[2];
    road.click(slot, slot->rect().center());
    ASSERT_TRUE(eventually([&] { return sets->slots_view->current == slot && sets->set_button->isEnabled(); }));
    EXPECT_EQ(sets->set_button->text(), QStringLiteral("登録"));
    std::string top_layer;
    asked = false;
    qvtest::when_modal([&](QDialog* d) {
        auto* dialog = qobject_cast<c_custom_brush_form*>(d);
        ASSERT_NE(dialog, nullptr);
        asked = true;
        retype(dialog->name_field, QStringLiteral("太ペン"));
        retype(dialog->color_box->lineEdit(), QStringLiteral("255,0,0"));
        EXPECT_EQ(dialog->color_box->currentText(), QStringLiteral("255,0,0"));
        // The layer box lists the layers from the top of the stack.
        ASSERT_GT(dialog->layer_box->count(), 0);
        const QString top = dialog->layer_box->itemText(0);
        top_layer = top.toStdString();
        road.choose_in_combo(dialog->layer_box, top);
        EXPECT_EQ(dialog->layer_box->currentText(), top);
        QTest::mouseClick(button_of(d, "&Ok"), Qt::LeftButton);
    });
    road.click(sets->set_button, sets->set_button->rect().center());
    ASSERT_TRUE(asked) << "登録 showed no dialog";
    EXPECT_EQ(top_layer, road.pic->layer_at(road.pic->layer_count() - 1)->name);
    EXPECT_TRUE(named([&] { return slot->brush ? slot->brush->name : std::string(); }, "太ペン"));
    EXPECT_TRUE(shows_text(slot, slot->rect().adjusted(1, 1, -1, -1))) << "the slot's name";

    // ---- Another size, black, the eraser; then the slot ----
    EXPECT_TRUE(drag_slider(size, slider_x_of(size, 10), [](double v) { return v >= 7 && v <= 13; })) << size->value();
    EXPECT_TRUE(drag_slider(r, -40, [](double v) { return v == 0; })) << r->value();
    road.choose_tool(3);
    paint::Pic& pic = *road.pic;
    ASSERT_NE(pic.index_of_layer(pic.get_current_layer()), pic.layer_count() - 1)
        << "the top layer is current before the slot is used";
    road.click(sets->slots_view->items[0], sets->slots_view->items[0]->rect().center());
    road.click(slot, slot->rect().center());
    expect_slot_applied(registered);

    // ---- A stroke: red (its grey) and as wide as the size ----
    const QImage before = road.state().canvas;
    const QPoint middle = road.host->rect().center();
    const QPoint at = road.target->mapFromGlobal(road.host->mapToGlobal(middle));
    road.mouse_stroke(at - QPoint(25, 0), at + QPoint(25, 0));
    const QImage after = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 100; });
    EXPECT_GT(changed_pixels(before, after), 100);
    const QRgb want = QV_GRAY ? qRgb(0x4C, 0x4C, 0x4C) : qRgb(255, 0, 0);
    EXPECT_EQ(after.pixel(middle) & 0xFFFFFF, want & 0xFFFFFF) << std::hex << after.pixel(middle);
    const auto rows = changed_rows_at(before, after, middle.x());
    const double zoom = road.canvas->get_zoom();
    EXPECT_NEAR(rows.second - rows.first + 1, registered * zoom, 3) << "size " << registered << " at zoom " << zoom;

    // ---- The buttons drawn; 設定 > ブラシセット ----
    EXPECT_TRUE(shows_text(sets->set_button, sets->set_button->rect().adjusted(2, 2, -2, -2))) << "the first button";
    asked = false;
    qvtest::when_modal([&](QDialog* d) {
        auto* dialog = qobject_cast<c_config_brush_set_form*>(d);
        ASSERT_NE(dialog, nullptr);
        asked = true;
        bool captioned = false;
        for (QLabel* label : d->findChildren<QLabel*>())
            captioned |= label->text() == QStringLiteral("ブラシ数(要再起動)");
        EXPECT_TRUE(captioned) << "no caption ブラシ数(要再起動)";
        const QRect inside(dialog->slider->mapTo(d, QPoint()), dialog->slider->size());
        EXPECT_TRUE(d->rect().contains(inside)) << "the slider lies outside the " << d->width() << "x" << d->height()
                                                << " dialog";
        EXPECT_TRUE(shows_text(dialog->slider)) << "the slider is blank";
        QTest::mouseClick(button_of(d, "&Cancel"), Qt::LeftButton);
    });
    road.run_menu_item("ブラシセット", "設定");
    EXPECT_TRUE(asked) << "設定 > ブラシセット showed no dialog";
    ASSERT_TRUE(road.save(file));

    // ---- After a restart ----
    restart_program();
    ASSERT_TRUE(program().running());
    open(file, "brush_sets_again.psd");
    road.form->resize(1000, 940);
    sets = panel();
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->list->rows[0]->brush_set->name, "ペン");
    slot = sets->slots_view->items[2];
    ASSERT_NE(slot->brush, nullptr);
    EXPECT_EQ(slot->brush->name, "太ペン");
    road.show_dock("color_panel");
    // The colour dock opened in the kept layout leaves the sets' dock short: a person drags
    // it taller to reach the slot.
    road.form->resizeDocks({road.dock("brush_set_panel")}, {260}, Qt::Vertical);
    road.settle();
    road.choose_tool(3);
    road.click(slot, slot->rect().center());
    expect_slot_applied(registered);
}

// The program writes its ten sets of 40 brushes at its end; a set's name changed in its file
// shows at the next start and is written back at the end after that.
TEST_F(BrushSetsRoad, TheSetsAreWrittenAtTheEndAndReadAtTheNextStart)
{
    restart_program();
    ASSERT_TRUE(program().running());
    const std::string config = program().dir() + "/config/";
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(config + "brushset0" + std::to_string(i) + ".cfg")))
            << "no brushset0" << i << ".cfg after the end";
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(config + "brushset010.cfg"))) << "an eleventh set file";
    const std::string fourth = read_file(config + "brushset03.cfg");
    EXPECT_NE(fourth.find("\nbrush[39].n22="), std::string::npos) << "brushset03.cfg holds no 40th brush";

    restart_program([](const std::string& dir) {
        const std::string path = dir + "/config/brushset03.cfg";
        std::string text = read_file(path), out;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(at, end - at);
            const std::size_t eol = std::min(line.find_first_of("\r\n"), line.size());
            out += line.compare(0, 5, "name=") == 0 ? "name=スモーク set" + line.substr(eol) : line;
            at = end;
        }
        std::ofstream(path, std::ios::binary) << out;
    });
    ASSERT_TRUE(program().running());
    QBrushSetPanel* sets = panel();
    ASSERT_NE(sets, nullptr);
    ASSERT_GE(sets->list->rows.size(), 4u);
    EXPECT_TRUE(named([&] { return sets->list->rows[3]->brush_set->name; }, "スモーク set"))
        << sets->list->rows[3]->brush_set->name;
    restart_program();
    EXPECT_NE(read_file(config + "brushset03.cfg").find("name=スモーク set"), std::string::npos)
        << "the set's name was not written back at the end";
}

} // namespace
