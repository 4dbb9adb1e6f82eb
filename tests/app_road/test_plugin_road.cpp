// The plug-in and the 3D-mouse driver in the running program on a real X11 screen, from the
// program folder as a person installs them (the test plug-in as "qvplugin/qvplugin.so", the fake
// driver as "plugin64/qv_snavi.so").  The plug-in is introduced at the start, hears New Layer
// from the menu with the layer count from before it, takes a zoom-tool click (and fills the
// layer with red through the program's tables, the zoom staying), and is cleaned up when the
// program ends.  Without it, the driver's motion records pan and zoom the view, and the zoom
// tool zooms by a drag.
#include "tests/app_road/road_program.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <string>

namespace {

using namespace roadtest;

const char* const plugin_picture = QV_GRAY ? "gray8/pt_gray0.psd" : "rgb8/basic/pt_1layer.psd";
// The zoom tool.
constexpr int zoom_tool = 9;

// The plug-in's log file (it appends a line a call while QV_PLUGIN_LOG names it).
std::string plugin_log_path() { return QDir::tempPath().toStdString() + "/qv-road-plugin-" + std::to_string(::getpid()) + ".log"; }

QStringList log_lines()
{
    return QString::fromStdString(read_file(plugin_log_path())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
bool log_has(const QString& pattern)
{
    const QRegularExpression re(pattern);
    for (const QString& line : log_lines())
        if (re.match(line).hasMatch())
            return true;
    return false;
}

bool copy_into(const char* built, const std::string& dir, const char* folder, const char* name)
{
    const std::string at = dir + "/" + folder;
    return QDir().mkpath(QString::fromStdString(at)) &&
           QFile::copy(QString::fromUtf8(built), QString::fromStdString(at + "/" + name));
}

class PluginRoad : public RoadWalk {
public:
    // The plug-in in its folder, logging into a file and filling on a zoom-tool click.
    static void SetUpTestSuite()
    {
        QFile::remove(QString::fromStdString(plugin_log_path()));
        setenv("QV_PLUGIN_LOG", plugin_log_path().c_str(), 1);
        setenv("QV_PLUGIN_ZOOM_FILL", "1", 1);
        start_program([](const std::string& dir) { installed = copy_into(QV_TEST_PLUGIN, dir, "qvplugin", "qvplugin.so"); });
    }
    static void TearDownTestSuite()
    {
        end_program();
        unsetenv("QV_PLUGIN_LOG");
        unsetenv("QV_PLUGIN_ZOOM_FILL");
        QFile::remove(QString::fromStdString(plugin_log_path()));
    }
    static bool installed;
};
bool PluginRoad::installed = false;

TEST_F(PluginRoad, ThePluginHearsTheMenuAndTheZoomToolAndIsCleanedUpAtTheEnd)
{
    ASSERT_TRUE(installed) << "the test plug-in could not be placed";
    open(corpus(plugin_picture), "plugin.psd");
    EXPECT_TRUE(log_has(QStringLiteral("^init_dll ")) && log_has(QStringLiteral("^on_form_create$")))
        << "the plug-in was not introduced: " << read_file(plugin_log_path());

    const std::size_t rows = road.panel_names().size();
    road.run_menu_item("新規ﾚｲﾔｰ(&N)", "ﾚｲﾔｰ");
    EXPECT_TRUE(eventually([] { return log_has(QStringLiteral("^on_cmd_exec 0x501 layers=1$")); }))
        << read_file(plugin_log_path());
    EXPECT_TRUE(eventually([&] { return road.panel_names().size() == rows + 1; }))
        << "the layer panel shows " << road.panel_names().size() << " rows";

    // A zoom-tool click reaches the plug-in, which fills the layer; the zoom stays.
    const double zoom = road.canvas->get_zoom();
    road.choose_tool(zoom_tool);
    const double cx = road.pic->width / 2.0, cy = road.pic->height / 2.0;
    road.click_at(cx, cy);
    EXPECT_TRUE(eventually([] { return log_has(QStringLiteral("^tool_lbup zoom ")); })) << read_file(plugin_log_path());
    const QRgb red = QV_GRAY ? qRgb(0x4C, 0x4C, 0x4C) : qRgb(255, 0, 0);
    const QPoint under = road.on_host(cx, cy);
    const QImage shown = road.canvas_until([&](const QImage& c) { return c.pixel(under) == red; });
    EXPECT_EQ(shown.pixel(under), red) << "the canvas under the click: " << std::hex << shown.pixel(under);
    EXPECT_EQ(road.canvas->get_zoom(), zoom) << "the zoom tool zoomed";

    // The program ends (and starts again without the plug-in): the log ends with the clean-up.
    restart_program([](const std::string& dir) { QDir(QString::fromStdString(dir + "/qvplugin")).removeRecursively(); });
    const QStringList lines = log_lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].section(QLatin1Char(' '), 0, 0) == QStringLiteral("cleanup") &&
                lines.last() == QStringLiteral("cleanup_dll"))
        << "the log does not end with the clean-up: " << read_file(plugin_log_path());
}

// The fake driver, reading its motion records from a file once it appears.
std::string motion_path() { return QDir::tempPath().toStdString() + "/qv-road-snavi-" + std::to_string(::getpid()) + ".txt"; }

class ThreeDMouseRoad : public RoadWalk {
public:
    static void SetUpTestSuite()
    {
        QFile::remove(QString::fromStdString(motion_path()));
        setenv("QV_FAKE_SNAVI_FILE", motion_path().c_str(), 1);
        start_program([](const std::string& dir) { installed = copy_into(QV_FAKE_SNAVI, dir, "plugin64", "qv_snavi.so"); });
    }
    static void TearDownTestSuite()
    {
        end_program();
        unsetenv("QV_FAKE_SNAVI_FILE");
        QFile::remove(QString::fromStdString(motion_path()));
    }
    static bool installed;
};
bool ThreeDMouseRoad::installed = false;

TEST_F(ThreeDMouseRoad, MotionRecordsPanAndZoomTheViewAndTheZoomToolZooms)
{
    ASSERT_TRUE(installed) << "the fake 3D-mouse driver could not be placed";
    open(corpus(plugin_picture), "snavi.psd");
    const QImage before = road.state().canvas;
    const double zoom = road.canvas->get_zoom();
    const c_dpoint center = road.canvas->center;

    // Five records, each panning 100 pixels to one side and zooming by 1.2; written whole
    // before the driver sees the file.
    std::string records;
    for (int i = 0; i < 5; ++i)
        records += "0,-1150,0,0,0,-1750,0\n";
    const QString part = QString::fromStdString(motion_path() + ".part");
    {
        QFile f(part);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(records.data(), static_cast<qint64>(records.size()));
    }
    ASSERT_TRUE(QFile::rename(part, QString::fromStdString(motion_path())));
    EXPECT_TRUE(eventually([&] { return road.canvas->get_zoom() != zoom; })) << "the zoom stayed " << zoom;
    EXPECT_TRUE(eventually([&] { return road.canvas->center.x != center.x || road.canvas->center.y != center.y; }))
        << "the view stayed at " << center.x << ", " << center.y;
    const QImage moved = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 1000; });
    EXPECT_GT(changed_pixels(before, moved), 1000) << "the screen did not change with the motion";

    // The zoom tool scales by the drag's distance from the window's middle.
    const double after = road.canvas->get_zoom();
    road.choose_tool(zoom_tool);
    const QPoint middle = road.target->rect().center();
    Road::drag(road.target, middle + QPoint(40, 0), middle + QPoint(80, 0));
    EXPECT_TRUE(eventually([&] { return road.canvas->get_zoom() != after; })) << "the zoom tool did not zoom";
}

} // namespace
