// The brush parameter table against the files it decides: a brush with every parameter away
// from its start value is written exactly as the record has always been written, and read
// back whole (within each parameter's range).
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_records.h"
#include "brush/brush_vocabulary.h"
#include "foundation/config_file.h"
#include "tests/brush/brush_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace paint;

namespace {

// Each of the three storages of every slot gets a value of its own (so the record shows which
// one a parameter lives in), every curve and every own field too.
void set_every_parameter(c_brush_mgr& mgr, c_brush& brush)
{
    for (int id = 0; id < BRUSH_SLOTS; ++id) {
        brush.param_slots[id].u = id * 1000 + 1;
        brush.param_slots[id].i = -(id * 1000 + 2);
        brush.param_slots[id].d = id * 1000 + 0.625;
    }
    for (int i = 0; i < mgr.string_params().size(); ++i) {
        const int id = mgr.string_params()[i]->id;
        brush.set_string_param(id, "0 0 " + std::to_string(id) + " 4096");
    }
    brush.size = 123.25;
    brush.pressure_flags = 2;
    brush.antialias = 0;
    brush.mix_mode = 5;
    brush.blend_name = "乗算";
    brush.name = "全部";
    brush.tool_text = "消しゴム";
    brush.layer_text = "線画";
    brush.color_text = "1,2,3";
}

// The record's entries, one "key=value" line each, in the map's key order.
std::string record_text(const c_brush& brush)
{
    c_config_file map(0);
    save_brush(map, "b", brush);
    std::string text;
    for (const auto& entry : map.entries())
        text += entry.second->key + "=" + entry.second->value + "\n";
    return text;
}

// The record as the writer has always written it.
const char* const every_parameter_record = R"(b.color=1,2,3
b.layer=線画
b.n1=123.25
b.n10=2
b.n100=全部
b.n11=0
b.n12=-12002
b.n13=13001
b.n14=14001
b.n15=5
b.n16=-16002
b.n17=-17002
b.n18=-18002
b.n2=2001
b.n201=0 0 201 4096
b.n202=0 0 202 4096
b.n203=0 0 203 4096
b.n204=0 0 204 4096
b.n205=0 0 205 4096
b.n21=-21002
b.n22=-22002
b.n23=-23002
b.n24=24000.625
b.n25=-25002
b.n26=26000.625
b.n27=27000.625
b.n28=28000.625
b.n29=29000.625
b.n3=3000.625
b.n30=-30002
b.n31=31000.625
b.n32=32000.625
b.n33=-33002
b.n34=-34002
b.n35=35000.625
b.n36=36000.625
b.n37=37000.625
b.n38=-38002
b.n39=-39002
b.n4=4001
b.n40=-40002
b.n41=-41002
b.n42=-42002
b.n43=-43002
b.n44=-44002
b.n45=-45002
b.n46=-46002
b.n48=48001
b.n49=-49002
b.n5=5001
b.n50=-50002
b.n51=-51002
b.n52=52001
b.n53=53001
b.n54=54001
b.n55=55001
b.n56=56000.625
b.n57=57000.625
b.n58=58000.625
b.n59=59000.625
b.n6=6001
b.n60=60000.625
b.n61=61000.625
b.n8=乗算
b.tool=消しゴム
)";

} // namespace

TEST(BrushParamTable, EveryParameterIsWrittenAsBeforeAndReadBackWhole)
{
    qvtest::BrushFolder folder;
    c_brush_mgr mgr;
    c_brush brush;
    set_every_parameter(mgr, brush);
    EXPECT_EQ(record_text(brush), every_parameter_record);

    // Read into a fresh brush, every value lands where it is written from: values of their own
    // inside each parameter's range, since the reader brings a number into it.
    c_brush inside;
    set_every_parameter(mgr, inside);
    for (int i = 0; i < mgr.params().size(); ++i) {
        const int id = mgr.params()[i]->id;
        const double low = brush_param_min(id), high = brush_param_max(id);
        const int whole_low = static_cast<int>(std::ceil(low)), whole_high = static_cast<int>(std::floor(high));
        const int whole = whole_low + (id * 7) % (whole_high - whole_low + 1);
        inside.param_slots[id].u = static_cast<std::uint32_t>(whole);
        inside.param_slots[id].i = whole;
        inside.param_slots[id].d = low + (high - low) * (id % 11 + 1) / 13.0;
    }
    c_config_file map(0);
    save_brush(map, "b", inside);
    const std::string written = record_text(inside);
    c_brush read;
    load_brush(map, "b", read);
    EXPECT_EQ(record_text(read), written);

    // The values outside their ranges come back at the nearest end.
    c_config_file outside(0);
    save_brush(outside, "b", brush);
    load_brush(outside, "b", read);
    EXPECT_EQ(mgr.get_int_param(&read, BP_OPACITY), 256);
    EXPECT_EQ(mgr.get_int_param(&read, BP_CORRECTION), 1);
    EXPECT_DOUBLE_EQ(mgr.get_param(&read, BP_SPACING), 512);
    EXPECT_DOUBLE_EQ(read.size, 123.25);
}

TEST(BrushParamTable, ANewBrushStartsAtEveryRowsStart)
{
    qvtest::BrushFolder folder;
    c_brush_mgr mgr;
    c_brush brush;
    for (const brush_param_row& row : BRUSH_PARAM_ROWS) {
        SCOPED_TRACE(row.id);
        if (row.start_text) {
            EXPECT_EQ(brush.get_string_param(row.id), row.start_text);
        } else if (row.id == BP_TEXTURE || row.id == BP_TIP) {
            EXPECT_EQ(row.start, 0.0);
            EXPECT_EQ(row.id == BP_TIP ? static_cast<const void*>(brush.tip) : brush.texture, nullptr);
        } else if (row.id == BP_PRESSURE_MODE) {
            EXPECT_EQ(brush.pressure_flags, row.start);
        } else if (row.id == BP_PRESSURE_SIZE || row.id == BP_PRESSURE_OPACITY) {
            // The switches are bits of the pressure mode: only whether they are set counts.
            EXPECT_EQ(mgr.get_param(&brush, row.id) != 0, row.start != 0);
        } else {
            // Every other parameter, slot or field, reads back by id.
            EXPECT_EQ(mgr.get_param(&brush, row.id), row.start);
        }
    }
}
