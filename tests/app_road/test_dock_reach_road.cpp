// The docks and the save dialogs as a person meets them, in the program built as its entry point
// builds it, on a real X11 screen with the window as large as the screen.
//
// DockReachRoad: every control of the docks can be brought onto the screen with the docks'
// scroll bars, and then shows there as it draws itself (nothing covers it), with the window as
// large as a 1280 x 800 screen and as the whole screen: the brush dock's seventeen controls, the
// tool option dock's six mode buttons, the colour dock's B slider among the other left docks, a
// row of the colour list and of the sample brushes, the navigator's zoom and rotation rows apart
// from its preview, the six layer-mask buttons, and a long layer name read to its end in the
// layer list.  The wheel, turned with the X server's pointer over each control of the brush dock,
// scrolls the dock and changes no control; over the colour list it scrolls the list.  The cases
// share one start of the program.
//
// SaveNameRoad: names typed without their extension in the save dialogs: "ﾚｲﾔｰを保存..." writes
// a PNG, "ﾍﾞｸﾀｰﾚｲﾔ保存..." with the proposed name a ".kv" file; the dress-up export's dialog is
// titled 保存 and opens in the picture's folder, as the file dialog of "web用に保存..." does.
// Runs under xvfb-run with the X11 platform.
#include "document/layer_ops.h"
#include "foundation/config_file.h"
#include "tests/app_road/road.h"
#include "tests/support/app_fixture.h"
#include "tests/support/dialog_support.h"
#include "tests/support/x_events.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/mainwindow/view_panels.h"
#include "ui/panels/layer_cmd_ctrls.h"
#include "ui/panels/sample_brush_list.h"
#include "ui/panels/tool_option_ctrls.h"
#include "ui/panels/tool_option_panel.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/widgets/controls/named_color_list.h"
#include "ui/widgets/controls/slider.h"
#include "ui/widgets/controls/zoom_rotate_ctrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <functional>
#include <tuple>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace roadtest;

// The panel of the dock of that name, once the dock shows it.
FeskPanel* shown_panel(QWidget* form, const char* name)
{
    NDockWidget* dock = form->findChild<NDockWidget*>(QString::fromLatin1(name));
    if (!dock)
        return nullptr;
    if (!wait_until([&] { return dock->isVisible() && dock->panel && dock->panel->isVisible(); }, 20000))
        return nullptr;
    qvtest::settled_screen_over(dock);
    return dock->panel;
}

// The dock's item of the window menu clicked, as a person opens a hidden dock (the layer menu has a
// submenu of the same title as the layer-mask dock).
void open_dock(Road& road, const char* title)
{
    NDockWidget* dock = nullptr;
    for (NDockWidget* d : road.form->findChildren<NDockWidget*>())
        if (d->toggle_action->text() == QString::fromUtf8(title))
            dock = d;
    ASSERT_NE(dock, nullptr) << title;
    if (dock->isVisible())
        return;
    for (QAction* menu_title : road.form->menuBar()->actions()) {
        QMenu* menu = menu_title->menu();
        if (!menu || !menu->actions().contains(dock->toggle_action))
            continue;
        road.open_menu(menu_title);
        ASSERT_TRUE(menu->isVisible()) << title;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(dock->toggle_action).center());
        EXPECT_TRUE(wait_until([&] { return !menu->isVisible(); }, 20000)) << title;
        road.settle();
        return;
    }
    FAIL() << "no menu holds the dock " << title;
}

// The part of the panel that shows its items: the panel less its scroll bars.
QRect panel_view(FeskPanel* panel)
{
    QScrollBar* v = panel->vertical_bar();
    QScrollBar* h = panel->horizontal_bar();
    return QRect(0, 0, panel->width() - (v->isVisible() ? v->width() : 0),
                 panel->height() - (h->isVisible() ? h->height() : 0));
}

// A click on a scroll bar's arrow at its far end, as a person steps it.
void click_arrow(QScrollBar* bar)
{
    const bool vertical = bar->orientation() == Qt::Vertical;
    const int along = vertical ? bar->height() : bar->width();
    const int across = (vertical ? bar->width() : bar->height()) / 2;
    const QPoint p = vertical ? QPoint(across, along - 4) : QPoint(along - 4, across);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, p);
    run_for(20);
}

// Moves the bar (as its thumb is dragged) by `by`; false when it cannot go that far.
bool move_bar(QScrollBar* bar, int by)
{
    if (!by)
        return true;
    if (!bar->isVisible())
        return false;
    const int want = bar->value() + by;
    bar->setValue(want);
    return bar->value() == want;
}

// Along one direction: the part from `near` to `far` brought into the view from `low` to `high`
// by the bar, its near edge first and then, when it is longer than the view, its far one.
bool reach(QScrollBar* bar, const std::function<std::pair<int, int>()>& span, int low, int high)
{
    auto [near, far] = span();
    bool ok = true;
    if (near < low)
        ok = move_bar(bar, near - low);
    else if (far > high)
        ok = move_bar(bar, std::min(far - high, near - low));
    std::tie(near, far) = span();
    ok = ok && near >= low && near <= high;
    if (ok && far > high)
        ok = move_bar(bar, far - high);
    std::tie(near, far) = span();
    return ok && far >= low && far <= high;
}

// Moves the panel's scroll bars until the rectangle of the widget (its whole rectangle when
// none is given) has been in the panel's view, all of it or, when larger than the view, each
// edge in turn.  False when it cannot be brought there.
bool scroll_to(FeskPanel* panel, QWidget* widget, QRect part = QRect())
{
    if (part.isNull())
        part = widget->rect();
    auto place = [&] { return QRect(widget->mapTo(panel, part.topLeft()), part.size()); };
    const QRect view = panel_view(panel);
    const bool across = reach(panel->horizontal_bar(), [&] { return std::make_pair(place().left(), place().right()); },
                              view.left(), view.right());
    const bool down = reach(panel->vertical_bar(), [&] { return std::make_pair(place().top(), place().bottom()); },
                            view.top(), view.bottom());
    run_for(50);
    if (!across || !down) {
        const QRect r = place();
        std::printf("cannot reach %d,%d %dx%d in view %dx%d of panel %dx%d\n", r.x(), r.y(), r.width(),
                    r.height(), view.width(), view.height(), panel->width(), panel->height());
    }
    return across && down;
}

// The part of the widget (all of it when none is given) lies wholly in the panel's view.
bool wholly_shown(FeskPanel* panel, QWidget* widget, QRect part = QRect())
{
    if (part.isNull())
        part = widget->rect();
    return panel_view(panel).contains(QRect(widget->mapTo(panel, part.topLeft()), part.size()));
}

// The part of the widget that the panel's view shows.
QRect shown_part(FeskPanel* panel, QWidget* widget)
{
    const QRect view = panel_view(panel);
    return QRect(widget->mapFrom(panel, view.topLeft()), view.size()).intersected(widget->rect());
}

// The share of the part's pixels in which the screen shows what the widget draws itself.
double shown_share(QWidget* widget, const QRect& part)
{
    const QImage own = widget->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = widget->mapToGlobal(part.topLeft());
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, at.x(), at.y(), part.width(), part.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    if (own.size() != screen.size() || own.isNull())
        return 0;
    int same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            same += own.pixel(x, y) == screen.pixel(x, y);
    return static_cast<double>(same) / (own.width() * own.height());
}

// The widget (or its part) shows on the screen as it draws itself, once the screen caught up.
bool shows_itself(QWidget* widget, QRect part = QRect())
{
    if (part.isNull())
        part = widget->rect();
    return wait_until([&] { return shown_share(widget, part) > 0.9; }, 20000);
}

// Distinct colours of the screen over the widget's part.
std::size_t screen_colours(QWidget* widget, const QRect& part)
{
    const QImage shot = screen_of(widget).copy(part);
    std::set<QRgb> seen;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            seen.insert(shot.pixel(x, y));
    return seen.size();
}

// The first row of a list in a filling dock scrolled into the dock's view, all of it, with its
// text drawn.
void expect_first_row_shows(FeskPanel* panel, QListView* list, const char* what)
{
    ASSERT_NE(list, nullptr) << what;
    ASSERT_GT(list->model()->rowCount(), 0) << what;
    list->scrollToTop();
    const QRect row = list->visualRect(list->model()->index(0, 0)).intersected(list->viewport()->rect());
    ASSERT_GT(row.height(), 10) << what << ": the list shows no row";
    EXPECT_TRUE(scroll_to(panel, list->viewport(), row)) << what;
    EXPECT_TRUE(wholly_shown(panel, list->viewport(), row))
        << what << ": a row " << row.height() << " high in a view " << panel_view(panel).height() << " high";
    EXPECT_TRUE(wait_until([&] { return screen_colours(list->viewport(), row) > 2u; }, 20000))
        << what << ": blank row";
}

// Ctrl+S, once the file is written the window closed: nothing is left to ask about.
void save_and_close(Road& road, const std::string& file)
{
    road.save_with_ctrl_s(file);
    TQuorvelForm* form = road.form;
    QTimer::singleShot(0, form, [form] { form->close(); });
}

// The program of a walk: a folder of its own with the corpus picture, the start-up's parts
// installed (the view docks' builders with them, as the entry point registers them), and the
// program started on the picture.
struct Walk {
    explicit Walk(const char* name)
        : file(copy_corpus(parts,
                           QV_GRAY ? "../shared/testdata/psd/gray8/pt_gray0.psd"
                                   : "../shared/testdata/psd/rgb8/basic/pt_2layers.psd",
                           name))
    {
        install_program_parts();
        register_view_panels();
    }
    // Starts the program on the picture, its window placed at the rectangle; true once the
    // window shows the picture.
    bool start(const QRect& at)
    {
        if (!parts.ok || file.empty())
            return false;
        top.reset(new qv7_qt(&parts));
        open_on_command_line(top->app(), file);
        if (!road.wait_window(top->app()))
            return false;
        place(at);
        return road.attach_page();
    }
    // The window placed at the rectangle, once it has its size and the screen holds still.
    void place(const QRect& at)
    {
        road.form->setGeometry(at);
        wait_until([&] { return road.form->size() == at.size(); }, 20000);
        qvtest::settled_screen_over(road.form);
    }

    RoadParts parts;
    std::string file;
    paint::c_seam_guard guard;
    paint::c_panel_registry_guard views;
    std::unique_ptr<qv7_qt> top;
    Road road;
};

// The window as large as a 1280 x 800 screen, and as the whole screen, as the docks were seen.
const QRect k_small_screen(0, 0, 1280, 800);
QRect whole_screen()
{
    return QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 20, -20, -20);
}

// The suite's program, started once on a picture of its own with the window as large as a
// 1280 x 800 screen; its file saved and the program ended after the last case.
class DockReachRoad : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        if (!road_app_on_x11())
            return;
        walk = new Walk("docks.psd");
        started = walk->start(k_small_screen);
    }
    static void TearDownTestSuite()
    {
        if (!walk)
            return;
        int result = -1;
        if (started) {
            save_and_close(walk->road, walk->file);
            result = QApplication::exec();
        }
        delete walk;
        walk = nullptr;
        EXPECT_EQ(result, 0);
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(road_app_on_x11()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
        ASSERT_TRUE(started) << "the program did not start";
    }
    static Walk* walk;
    static bool started;
};

Walk* DockReachRoad::walk = nullptr;
bool DockReachRoad::started = false;

// Every control of the docks brought onto the screen by the docks' scroll bars, at the window's
// present size.
void expect_every_control_reached(Road& road)
{
    TQuorvelForm* form = road.form;

    // ---- The brush dock: all seventeen controls. ------------------------------------------
    FeskPanel* brush = shown_panel(form, "brush_panel");
    ASSERT_NE(brush, nullptr);
    ASSERT_EQ(brush->items().size(), 17u);
    int shown = 0;
    for (const FeskPanel::Item& item : brush->items()) {
        const bool reached = scroll_to(brush, item.widget);
        EXPECT_TRUE(reached) << item.widget->metaObject()->className();
        EXPECT_TRUE(reached && shows_itself(item.widget, shown_part(brush, item.widget)))
            << item.widget->metaObject()->className();
        shown += reached;
    }
    std::printf("brush dock %d x %d, its 17 controls %d high, %d reached\n", brush->width(), brush->height(),
                brush->needed_size(brush->width() - 6).height(), shown);

    // ---- The tool option dock: the brush's six mode buttons. ------------------------------
    FeskPanel* options = shown_panel(form, "tool_option_panel");
    ASSERT_NE(options, nullptr);
    auto* option_panel = form->findChild<QToolOptionPanel*>();
    ASSERT_TRUE(option_panel && option_panel->current_ctrl());
    std::vector<QPushButton*> modes;
    for (QWidget* w : option_panel->current_ctrl()->option_widgets())
        if (auto* b = qobject_cast<QPushButton*>(w))
            modes.push_back(b);
    ASSERT_EQ(modes.size(), 6u);
    for (QPushButton* b : modes) {
        EXPECT_TRUE(scroll_to(options, b)) << "mode button at " << b->x();
        EXPECT_TRUE(shows_itself(b)) << "mode button at " << b->x();
    }

    // ---- The colour dock among the other left docks: its B slider. ------------------------
    open_dock(road, "色");
    FeskPanel* colour = shown_panel(form, "color_panel");
    ASSERT_NE(colour, nullptr);
    QWidget* b_slider = colour->items().back().widget;
    EXPECT_TRUE(scroll_to(colour, b_slider));
    EXPECT_TRUE(shows_itself(b_slider, shown_part(colour, b_slider)));

    // ---- The colour list and the sample brushes: a row each. ------------------------------
    expect_first_row_shows(shown_panel(form, "color_list_panel"), form->findChild<CNamedColorList*>(),
                           "colour list");
    expect_first_row_shows(shown_panel(form, "sample_brush_panel"), form->findChild<CBrushSampleList*>(),
                           "sample brushes");

    // ---- The navigator: the zoom and rotation rows apart from the preview. ---------------
    FeskPanel* navigator = shown_panel(form, "navi_panel");
    ASSERT_NE(navigator, nullptr);
    ASSERT_EQ(navigator->items().size(), 3u);
    QWidget* preview = navigator->items().back().widget;
    for (QWidget* row : {static_cast<QWidget*>(form->findChild<CZoomCmdCtrl*>()),
                         static_cast<QWidget*>(form->findChild<CRotateCmdCtrl*>())}) {
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(preview->geometry().intersects(row->geometry())) << row->metaObject()->className();
        EXPECT_TRUE(scroll_to(navigator, row)) << row->metaObject()->className();
        EXPECT_TRUE(wholly_shown(navigator, row)) << row->metaObject()->className();
        EXPECT_TRUE(shows_itself(row, shown_part(navigator, row))) << row->metaObject()->className();
    }

    // ---- The layer-mask dock: its six buttons. ---------------------------------------------
    open_dock(road, "レイヤーマスク");
    FeskPanel* mask = shown_panel(form, "layer_mask_panel");
    ASSERT_NE(mask, nullptr);
    auto* mask_buttons = form->findChild<LayerMaskButtons*>();
    ASSERT_NE(mask_buttons, nullptr);
    for (CCmdButton* b : mask_buttons->buttons) {
        EXPECT_TRUE(scroll_to(mask, b)) << b->text().toStdString();
        EXPECT_TRUE(shows_itself(b)) << b->text().toStdString();
    }

    // ---- The layer list: a long name read to its end. --------------------------------------
    paint::Layer* named = road.pic->get_current_layer();
    const std::string long_name = "a layer name far longer than the dock";
    paint::Paint::rename_layer(paint::get_pic_handle(road.pic), named, long_name);
    road.settle();
    auto* list = form->findChild<LayerCtrls*>();
    ASSERT_NE(list, nullptr);
    LayerCtrl* row = list->find_row(named);
    ASSERT_NE(row, nullptr);
    const int text = QFontMetrics(row->title->font()).horizontalAdvance(LayerTitle::title_text(named));
    QScrollBar* across = list->horizontalScrollBar();
    EXPECT_TRUE(wait_until([&] { return across->isVisible(); }, 20000));
    for (int step = 0; step < 100 && row->title->mapTo(list->viewport(), QPoint(3 + text, 0)).x() >
                                         list->viewport()->width();
         ++step)
        click_arrow(across);
    const QPoint end = row->title->mapTo(list->viewport(), QPoint(3 + text, 0));
    EXPECT_LE(end.x(), list->viewport()->width()) << "the name's end stays out of the list";
    EXPECT_LE(3 + text, row->title->width());
    // The title's part in the list's view, the name's end with it, shows as the title draws.
    const QRect in_view = QRect(row->title->mapFrom(list->viewport(), QPoint(0, 0)), list->viewport()->size())
                              .intersected(row->title->rect());
    EXPECT_TRUE(!in_view.isEmpty() && shows_itself(row->title, in_view));
}

TEST_F(DockReachRoad, EveryControlOfTheDocksCanBeScrolledOntoTheScreen)
{
    for (const QRect& at : {k_small_screen, whole_screen()}) {
        SCOPED_TRACE(std::to_string(at.width()) + " x " + std::to_string(at.height()));
        walk->place(at);
        expect_every_control_reached(walk->road);
    }
}

// What the panel's controls hold: each combo box's entry, each slider's value, each button's
// check.
std::vector<double> control_values(FeskPanel* panel)
{
    std::vector<double> values;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (auto* box = qobject_cast<QComboBox*>(w))
            values.push_back(box->currentIndex());
        else if (auto* slider = qobject_cast<CSlider*>(w))
            values.push_back(slider->value());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            values.push_back(button->isChecked());
    }
    return values;
}

// One notch of the wheel turned with the X server's pointer over the middle of the widget's part
// in the panel's view (toward the user when `down`), once the program has handled it.
bool wheel_over(FeskPanel* panel, QWidget* widget, bool down)
{
    const QPoint at = widget->mapToGlobal(shown_part(panel, widget).center());
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                               QString::number(at.y()), QStringLiteral("click"),
                                               QLatin1String(down ? "5" : "4")});
    const bool done = xdotool.waitForFinished(20000) && xdotool.exitStatus() == QProcess::NormalExit &&
                      xdotool.exitCode() == 0;
    return done && qvtest::x_events_handled();
}

TEST_F(DockReachRoad, TheWheelOverADocksControlsScrollsTheDockAndListsScrollThemselves)
{
    walk->place(k_small_screen);
    TQuorvelForm* form = walk->road.form;

    // ---- Over each control of the brush dock: the dock scrolls, no control changes. --------
    FeskPanel* brush = shown_panel(form, "brush_panel");
    ASSERT_NE(brush, nullptr);
    QScrollBar* bar = brush->vertical_bar();
    ASSERT_TRUE(bar->isVisible()) << "the brush dock does not scroll";
    const std::vector<double> values = control_values(brush);
    for (const FeskPanel::Item& item : brush->items()) {
        const char* name = item.widget->metaObject()->className();
        ASSERT_TRUE(scroll_to(brush, item.widget)) << name;
        const int before = bar->value();
        const bool down = before < bar->maximum();
        ASSERT_TRUE(wheel_over(brush, item.widget, down)) << name;
        EXPECT_TRUE(wait_until([&] { return down ? bar->value() > before : bar->value() < before; }, 5000))
            << name << ": the dock did not scroll";
        EXPECT_EQ(control_values(brush), values) << name << " changed";
    }

    // ---- Over the colour list: the list scrolls, the dock stays. ---------------------------
    FeskPanel* colours = shown_panel(form, "color_list_panel");
    ASSERT_NE(colours, nullptr);
    auto* list = form->findChild<CNamedColorList*>();
    ASSERT_NE(list, nullptr);
    list->scrollToTop();
    const QRect row =
        list->visualRect(static_cast<QListView*>(list)->model()->index(0, 0)).intersected(list->viewport()->rect());
    ASSERT_TRUE(scroll_to(colours, list->viewport(), row));
    const int dock_at = colours->vertical_bar()->value();
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    ASSERT_TRUE(wheel_over(colours, list->viewport(), true));
    EXPECT_TRUE(wait_until([&] { return list->verticalScrollBar()->value() > 0; }, 5000)) << "the list did not scroll";
    EXPECT_EQ(colours->vertical_bar()->value(), dock_at);
}

// Once the program's save dialog shows, hands it over; `act` ends it.
void when_file_dialog(std::function<void(QFileDialog*)> act)
{
    qvtest::when_modal([act](QDialog* shown) {
        auto* dialog = qobject_cast<QFileDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Types the name into the dialog's name field (replacing the proposal) and presses Return.
void type_name(QFileDialog* dialog, const char* name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    if (name) {
        edit->selectAll();
        QTest::keyClicks(edit, name);
    }
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST(SaveNameRoad, NamesTypedWithoutTheirExtensionAreSavedWithIt)
{
    ASSERT_TRUE(road_app_on_x11()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    Walk walk("names.psd");
    const QString folder = QString::fromStdString(walk.parts.dir);
    int result = -1;
    {
        ASSERT_TRUE(walk.start(QRect(0, 20, 1500, 950)));
        Road& road = walk.road;
        // The layer dialogs start in the folder they remember: the program's of the test.
        set_param_string(30701, walk.parts.dir);

        // ---- ﾚｲﾔｰを保存: a name without ".png". --------------------------------------------------
        QString title;
        when_file_dialog([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            type_name(dialog, "layerout");
        });
        road.run_menu_item("ﾚｲﾔｰを保存...");
        EXPECT_EQ(title, QString::fromUtf8("保存"));
        EXPECT_TRUE(wait_until([&] { return QFileInfo::exists(folder + "/layerout.png"); }, 20000));
        const QImage written(folder + "/layerout.png");
        EXPECT_EQ(written.size(), QSize(road.pic->width, road.pic->height));
        EXPECT_FALSE(QFileInfo::exists(folder + "/layerout"));

        // ---- ﾍﾞｸﾀｰﾚｲﾔ保存 with the proposed name. ----------------------------------------------
        road.run_menu_item("新規ﾍﾞｸﾀﾚｲﾔｰ(test)");
        const std::string layer = road.pic->get_current_layer()->name;
        QString proposed;
        when_file_dialog([&](QFileDialog* dialog) {
            proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            type_name(dialog, nullptr);
        });
        road.run_menu_item("ﾍﾞｸﾀｰﾚｲﾔ保存...");
        const QString stem = folder + "/names_" + QString::fromStdString(layer);
        EXPECT_EQ(proposed, QFileInfo(stem).fileName());
        EXPECT_TRUE(wait_until([&] { return QFileInfo::exists(stem + ".kv"); }, 20000));
        EXPECT_FALSE(QFileInfo::exists(stem));
        // The load dialog, which lists "*.kv" only, offers it.
        QStringList offered;
        when_file_dialog([&](QFileDialog* dialog) {
            offered = dialog->directory().entryList(dialog->nameFilters().isEmpty() ? QStringList()
                                                                                      : QStringList{"*.kv"});
            dialog->reject();
        });
        road.run_menu_item("ﾍﾞｸﾀｰﾚｲﾔ読み込み...");
        EXPECT_TRUE(offered.contains(QFileInfo(stem).fileName() + ".kv")) << offered.join(' ').toStdString();

        // ---- The dress-up export: 保存, in the picture's folder. ------------------------------
        road.pic->set_current_layer(road.pic->layer_at(0));
        road.settle();
        QString export_title, export_folder;
        when_file_dialog([&](QFileDialog* dialog) {
            export_title = dialog->windowTitle();
            export_folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        road.run_menu_item("着せ替え書きだし");
        EXPECT_EQ(export_title, QString::fromUtf8("保存"));
        EXPECT_EQ(export_folder, QDir(folder).absolutePath());

        // ---- web用に保存: the size as offered, the file dialog in the picture's folder. ------
        QString web_folder;
        qvtest::when_modal([&](QDialog* size) {
            when_file_dialog([&](QFileDialog* dialog) {
                web_folder = dialog->directory().absolutePath();
                dialog->reject();
            });
            size->accept();
        });
        road.run_menu_item("web用に保存...");
        EXPECT_EQ(web_folder, QDir(folder).absolutePath());

        save_and_close(road, walk.file);
        result = QApplication::exec();
    }
    EXPECT_EQ(result, 0);
}

} // namespace
