// The sample brush list: its 62 rows in order over the preset tables, the list's own "オイルG"
// text against table A's, a text row and the file rows applied to the current brush (the shipped
// brush files among them), and a scroll to the end.
#include "tests/ui/legacy/brush_ctrl_test.h"
#include "tests/ui/legacy/legacy_drawing.h"

#include "brush/brush_presets.h"
#include "brush/brush_records.h"
#include "foundation/config_file.h"
#include "ui/legacy/sample_brush_list.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace sample_brush_list_tests {

using namespace legacytest;
using SampleBrushList = BrushCtrls;

// The records of a brush text as a map.
std::map<std::string, std::string> records_of(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::string piece;
    for (char c : text + "|") {
        if (c != '|') {
            piece += c;
            continue;
        }
        const size_t eq = piece.find('=');
        if (eq != std::string::npos)
            out[piece.substr(0, eq)] = piece.substr(eq + 1);
        piece.clear();
    }
    return out;
}

TEST_F(SampleBrushList, HasItsSixtyTwoRowsInOrderOverThePresetTables)
{
    paint::TBrushSampleList list;
    EXPECT_EQ(list.height(), 600);
    EXPECT_TRUE(list.vertical_only);
    ASSERT_EQ(list.row_count(), 62);
    EXPECT_EQ(list.row(0)->name, "オイルG");
    EXPECT_EQ(list.row(0)->params_text, paint::brush_preset_legacy_oil_g);
    const char* files[] = {"Gペンもどき境界線", "マジック境界　角", "マジック境界　丸"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.row(1 + i)->name, files[i]);
        EXPECT_EQ(list.row(1 + i)->params_text, "");
    }
    // Table B's 55..57, then 0..54, under table A's names: the same strings, not copies.
    std::vector<int> entries = {55, 56, 57};
    for (int i = 0; i <= 54; ++i)
        entries.push_back(i);
    for (size_t k = 0; k < entries.size(); ++k) {
        const paint::sample_brush_row& row = paint::sample_brush_row_at(4 + static_cast<int>(k));
        EXPECT_EQ(row.text, paint::brush_presets_b[entries[k]]) << k;
        EXPECT_EQ(list.row(4 + static_cast<int>(k))->name, paint::brush_preset_names[entries[k]]) << k;
    }
    EXPECT_EQ(list.row(7)->name, "ジッター 9_465");
    EXPECT_EQ(list.row(61)->name, "迷彩 12_725 @@迷彩柄");
    EXPECT_EQ(list.row(60)->virtual_y, 60 * 18);
    EXPECT_EQ(list.row(61)->virtual_width, 130);
    EXPECT_EQ(list.content_height, 1116);
}

TEST_F(SampleBrushList, ItsOilTextIsTableAsWithFiveValuesAtFullPrecision)
{
    const auto own = records_of(paint::brush_preset_legacy_oil_g);
    const auto table = records_of(paint::brush_presets_a[58]);
    ASSERT_EQ(paint::brush_preset_names[58], std::string("オイルG"));
    ASSERT_EQ(own.size(), table.size());
    EXPECT_EQ(own.at("b.n1"), "7.60362584434577");
    for (const auto& [key, value] : table) {
        ASSERT_EQ(own.count(key), 1u) << key;
        if (key == "b.n1" || key == "b.n3" || key == "b.n24" || key == "b.n26" || key == "b.n29") {
            EXPECT_NE(own.at(key), value) << key;
            const double rounded = std::stod(value);
            const int places = static_cast<int>(value.size() - value.find('.') - 1);
            EXPECT_NEAR(std::stod(own.at(key)), rounded, 0.5 * std::pow(10.0, -places)) << key;
        } else {
            EXPECT_EQ(own.at(key), value) << key;
        }
    }
}

TEST_F(SampleBrushList, RowsApplyTheirTextOrTheirFile)
{
    use(&a);
    paint::TBrushSampleList list;
    hosted h(list, 0, 0, 160, 200);
    auto click = [&](int row) {
        list.scroll_into_view(list.row(row));
        list.layout_children();
        qvtest::settle();
        QWidget* w = platform::window_widget(list.row(row)->window_handle);
        ASSERT_NE(w, nullptr);
        press(w, QPoint(40, 8));
        release(w, QPoint(40, 8));
    };
    // Row 8: "ジッター 9_465".
    click(7);
    EXPECT_DOUBLE_EQ(a.size, 3.74143657105459);
    EXPECT_EQ(a.blend_name, "通常");

    // Row 3 reads "<folder>/sample_brush/マジック境界　角.qvb" (the full-width space kept).
    const std::string file = folder.system_path("sample_brush/マジック境界　角.qvb");
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << "b.n1=17.5\r\nb.n8=乗算\r\nb.n100=角の名\r\n";
    click(2);
    EXPECT_DOUBLE_EQ(a.size, 17.5);
    EXPECT_EQ(a.blend_name, "乗算");
    EXPECT_EQ(a.name, "角の名");
    // Row 4's file is missing: a fresh brush's values.
    paint::c_brush fresh;
    click(3);
    EXPECT_DOUBLE_EQ(a.size, fresh.size);
    EXPECT_EQ(a.blend_name, fresh.blend_name);
    EXPECT_EQ(a.name, "");

    // The last row, scrolled to: the whole list stays white behind its names.
    click(61);
    EXPECT_GT(list.offset_y, 0);
    qvtest::settle();
    const QImage image = h.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = platform::window_widget(list.row(61)->window_handle)->mapTo(&h.host, QPoint(0, 0));
    const view v{image, at};
    Mismatches out;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            v.expect(out, x, y, 0xFFFFFF, "margin");
    EXPECT_EQ(out, Mismatches());
}

TEST_F(SampleBrushList, TheShippedBrushFilesGiveTheirBrushes)
{
    for (const char* name : {"Gペンもどき境界線", "マジック境界　角", "マジック境界　丸"}) {
        // Read from a copy of its own: the program opens a brush file for itself alone, as the
        // other edition's test process may be doing with the shipped one at the same moment.
        const std::string file = std::string(name) + ".qvb";
        const std::string path = folder.system_path(file);
        std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/resources/sample_brush/" + file, path);
        paint::c_config_file map(0);
        ASSERT_TRUE(map.load(path)) << name;
        paint::c_custom_brush brush;
        paint::load_custom_brush(map, "b", brush);
        EXPECT_EQ(brush.name, name);
        EXPECT_EQ(brush.blend_name, "境界") << name;
        EXPECT_GE(brush.size, 6.0) << name;
        EXPECT_TRUE(std::filesystem::exists(std::string(QV_SOURCE_DIR) + "/resources/brush_bitmap/" + brush.bitmap_file + ".png"))
            << name << " names a tip the program does not ship";
    }
}

} // namespace sample_brush_list_tests
