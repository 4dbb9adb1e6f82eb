// The channel dock and the vector-pressure dock as a person uses them, in the running program on
// a real X11 screen.  Two channels from the new-channel button; a rectangle painted with the
// selection brush goes into the current (the newer) channel with "S→α", Ctrl+D takes it away,
// and that row's load button brings the same selection and the marching ants back.  A double
// click on its title renames the channel through the dialog and Ctrl+Z gives the old name back.
// On a new vector layer a brush stroke, saved; W over it hands it to the pressure dock, whose
// dots show; the middle third of the dots dragged along the bottom and released thins the middle
// of the stroke on the canvas and marks the picture modified.
#include "tests/app_road/road_program.h"

#include "document/bitmap_shift.h"
#include "seams/app/command_ids.h"
#include "tests/support/dialog_support.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/panels/channel_ctrls.h"
#include "ui/panels/vec_prs.h"
#include "ui/widgets/base/cmd_button.h"

#include <QApplication>

#include <algorithm>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace roadtest;

const char* const channel_picture = QV_GRAY ? "gray8/pt_gray0.psd" : "rgb8/basic/pt_1layer.psd";

class ChannelVecPrsRoad : public RoadWalk {
protected:
    // The channel dock's button of the command, clicked once the dock's tick has enabled it.
    void press(int command)
    {
        CCmdButton* button = road.in_dock<CCmdButton>("channel_panel", [&](CCmdButton* b) { return b->command_id() == command; });
        ASSERT_NE(button, nullptr) << "no button " << command;
        ASSERT_TRUE(eventually([&] { return button->isEnabled(); })) << "button " << command;
        road.click(button, button->rect().center());
    }
    // What a widget of the docks shows, as the program lists it ("<current> <name>" for a
    // channel's title, "<dots> x,y ..." for the pressure panel).
    static QString shown(const QWidget* w) { return w->property("snapshot_text").toString(); }
    // The channel rows that show a channel, from the top.
    std::vector<QChannelCtrl*> channel_rows() const
    {
        std::vector<QChannelCtrl*> out;
        if (auto* list = road.form->findChild<QChannelCtrls*>())
            for (QChannelCtrl* row : list->rows())
                if (row->channel && row->isVisible())
                    out.push_back(row);
        std::sort(out.begin(), out.end(), [](QChannelCtrl* a, QChannelCtrl* b) { return a->y() < b->y(); });
        return out;
    }
    // The selection's bytes, empty without one.
    std::vector<unsigned char> selection_bytes() const
    {
        auto* mask = road.pic->has_selection ? road.pic->get_selection_mask() : nullptr;
        if (!mask)
            return {};
        std::vector<unsigned char> out;
        for (int y = 0; y < road.pic->height; ++y)
            out.insert(out.end(), mask->at(0, y), mask->at(0, y) + road.pic->width);
        return out;
    }
    // The vector strokes of the current layer, -1 when it is no vector layer.
    int vector_strokes() const
    {
        const paint::Layer* layer = road.pic->get_current_layer();
        return layer && layer->is_vector() ? static_cast<int>(layer->strokes.size()) : -1;
    }
    // The pressure panel's dots (their centres), once it shows at least `least`.
    std::vector<QPoint> dots(QVecPrs* panel, int least)
    {
        std::vector<QPoint> out;
        eventually([&] {
            panel->update();
            const QStringList words = shown(panel).split(' ', Qt::SkipEmptyParts);
            out.clear();
            for (int i = 1; i < words.size(); ++i) {
                const QStringList xy = words[i].split(',');
                out.emplace_back(xy[0].toInt(), xy[1].toInt());
            }
            return static_cast<int>(out.size()) >= least;
        });
        return out;
    }
    // Canvas pixels that differ between two grabs inside the picture's columns x0..x1.
    int columns_differing(const QImage& a, const QImage& b, int x0, int x1) const
    {
        const int left = road.on_host(x0, 0).x(), right = road.on_host(x1, 0).x();
        int n = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = left; x < right; ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
};

TEST_F(ChannelVecPrsRoad, ChannelsKeepAndLoadTheSelectionAndThePressureDotsThinAVectorStroke)
{
    const std::string file = open(corpus(channel_picture), "channels.psd");
    // Room for both docks beside the others.
    road.form->resize(1000, 940);
    road.show_dock("channel_panel");
    press(paint::CMD_NEW_ALPHA_CHANNEL);

    // The window menu lists no pressure dock: the main window's own list of docks does, on a
    // right click in its tool bar.
    QAbstractButton* brush = road.tool_button(2);
    ASSERT_NE(brush, nullptr);
    QMenu* docks = nullptr;
    for (int attempt = 0; attempt < 3 && !docks; ++attempt) {
        const QPoint at = brush->mapTo(road.form, brush->rect().center());
        QTest::mouseClick(road.form->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        eventually([&] { return (docks = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 4000);
    }
    ASSERT_NE(docks, nullptr) << "no list of docks on a right click in the tool bar";
    run_for(100);
    ASSERT_TRUE(road.click_menu_entry(docks, QStringLiteral("vec prs"))) << "the list of docks has no entry 'vec prs'";
    QVecPrs* pressures = road.in_dock<QVecPrs>("vec_prs_panel");
    ASSERT_NE(pressures, nullptr) << "the pressure dock does not show";
    EXPECT_EQ(dots(pressures, 0).size(), 0u) << "the pressure dock shows dots without a stroke";

    ASSERT_TRUE(eventually([&] { return !channel_rows().empty(); })) << "no channel row";
    const std::size_t rows = channel_rows().size();
    press(paint::CMD_NEW_ALPHA_CHANNEL);
    ASSERT_TRUE(eventually([&] { return channel_rows().size() == rows + 1; })) << channel_rows().size() << " rows";
    // The row of the new channel, the current one (grey).
    QChannelCtrl* row = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QChannelCtrl* r : channel_rows())
            if (shown(r->title).startsWith(QLatin1String("1 ")))
                return (row = r) != nullptr;
        return false;
    })) << "no current channel row";
    const QString old_name = shown(row->title).mid(2);

    // The selection into the channel, away with Ctrl+D, back with the row's load button.
    road.choose_tool(5);
    road.mouse_stroke(road.at(20, 15), road.at(70, 35));
    ASSERT_TRUE(eventually([&] { return !selection_bytes().empty(); })) << "the selection brush selected nothing";
    const std::vector<unsigned char> selected = selection_bytes();
    press(34325); // S→α: the selection into the current channel
    road.settle();
    road.key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return selection_bytes().empty(); })) << "Ctrl+D left the selection";
    const QImage deselected = road.canvas_until([](const QImage&) { return true; });
    road.click(row->load_button, row->load_button->rect().center());
    EXPECT_TRUE(eventually([&] { return selection_bytes() == selected; })) << "the load gives another selection";
    // The marching ants never hold still: the canvas differs from before, whenever.
    EXPECT_TRUE(eventually([&] { return changed_pixels(deselected, screen_of(road.host)) > 40; }))
        << "no marching ants after the load";

    // The title renamed through its dialog, drawn; Ctrl+Z gives the old name.
    qvtest::when_modal([&](QDialog* d) {
        auto* dialog = qobject_cast<c_channel_option_form*>(d);
        ASSERT_NE(dialog, nullptr) << d->metaObject()->className();
        QTest::mouseClick(dialog->name_field, Qt::LeftButton);
        dialog->name_field->selectAll();
        qvtest::type_text(dialog->name_field, QStringLiteral("mask one"));
        QTest::mouseClick(button_of(d, "&Ok"), Qt::LeftButton);
    });
    QTest::mouseDClick(row->title, Qt::LeftButton, Qt::NoModifier, row->title->rect().center());
    EXPECT_TRUE(eventually([&] { return shown(row->title).mid(2) == QLatin1String("mask one"); }))
        << "the title shows '" << shown(row->title).toStdString() << "'";
    auto dark_pixels = [&] {
        const QImage title = screen_of(row->title).copy(row->title->rect().adjusted(2, 1, -2, -1));
        int n = 0;
        for (int y = 0; y < title.height(); ++y)
            for (int x = 0; x < title.width(); ++x)
                n += qGray(title.pixel(x, y)) < 102;
        return n;
    };
    EXPECT_TRUE(eventually([&] { return dark_pixels() > 10; })) << "the renamed title shows no text";
    road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return shown(row->title).mid(2) == old_name; }))
        << "after Ctrl+Z the title shows '" << shown(row->title).toStdString() << "', not '" << old_name.toStdString() << "'";

    // A stroke on a new vector layer, saved.
    road.key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return selection_bytes().empty(); })) << "Ctrl+D left the selection";
    road.run_menu_item("新規ﾍﾞｸﾀﾚｲﾔｰ(test)", "ﾚｲﾔｰ");
    ASSERT_TRUE(eventually([&] { return vector_strokes() == 0; })) << "no new vector layer";
    road.choose_tool(2);
    const QImage empty = road.canvas_until([](const QImage&) { return true; });
    road.mouse_stroke(road.at(10, 27), road.at(90, 27));
    ASSERT_TRUE(eventually([&] { return vector_strokes() == 1; })) << vector_strokes() << " strokes";
    const QImage stroke = road.canvas_until([&](const QImage& c) { return changed_pixels(empty, c) > 0; });
    ASSERT_TRUE(road.save(file));

    // W over the stroke hands it to the pressure dock.
    const QPoint over = road.at(50, 27);
    QMouseEvent hover(QEvent::MouseMove, over, road.target->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(road.target, &hover);
    road.key(Qt::Key_W, Qt::NoModifier);
    const std::vector<QPoint> shown_dots = dots(pressures, 5);
    ASSERT_GE(shown_dots.size(), 5u) << "W handed the pressure dock no stroke";
    road.key(Qt::Key_B, Qt::NoModifier);

    // The middle third of the dots dragged along the bottom: the dots there, the stroke's middle
    // thinner, the picture marked modified.
    const int n = static_cast<int>(shown_dots.size());
    const int x0 = shown_dots[n / 3].x(), x1 = shown_dots[2 * n / 3].x(), h = pressures->height();
    std::vector<QPoint> path{QPoint(x0, h - 1)};
    for (int x = x0; x <= x1; x += 6)
        path.emplace_back(x, h + 5);
    QTest::mousePress(pressures, Qt::LeftButton, Qt::NoModifier, path.front());
    for (QPoint p : path) {
        QMouseEvent m(QEvent::MouseMove, p, pressures->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pressures, &m);
        run_for(50);
    }
    QTest::mouseRelease(pressures, Qt::LeftButton, Qt::NoModifier, path.back());
    EXPECT_TRUE(eventually([&] {
        int at_bottom = 0, in_range = 0;
        for (const QPoint& d : dots(pressures, n))
            if (d.x() >= x0 && d.x() <= x1) {
                ++in_range;
                at_bottom += d.y() == h;
            }
        return in_range > 0 && at_bottom == in_range;
    })) << "the middle dots are not at the bottom: " << shown(pressures).toStdString();
    const QImage thin = road.canvas_until([&](const QImage& c) { return changed_pixels(stroke, c) > 10; });
    EXPECT_GT(changed_pixels(stroke, thin), 10) << "the pressure edit did not change the canvas";
    const int drawn = columns_differing(empty, stroke, 40, 60), thinned = columns_differing(empty, thin, 40, 60);
    EXPECT_LT(thinned, drawn * 2 / 3) << "the stroke's middle covers " << thinned << " pixels after the edit, " << drawn
                                      << " before";
    EXPECT_TRUE(eventually([&] { return road.marked_modified(); })) << "the tab does not mark the picture modified";
}

} // namespace
