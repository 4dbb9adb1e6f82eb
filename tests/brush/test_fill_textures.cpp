// The fill texture pickers: no texture, the brush tool's texture, or the tool's own.
#include "brush/fill_textures.h"
#include "brush/library_pictures.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "tests/brush/brush_test_util.h"

#include <gtest/gtest.h>

using namespace paint;

TEST(FillTextures, SettingPicksNoneTheBrushToolsOrTheToolsOwn)
{
    EXPECT_EQ(fill_texture_for("ﾌﾞﾗｼﾃｸｽﾁｬ", 8), nullptr) << "no brush manager";
    qvtest::BrushFolder folder;
    c_brush_mgr mgr;
    mgr.load_library();
    c_texture_bitmap brush_tex, bucket_tex;
    brush_tex.bitmap = new c_bitmap<unsigned char>(4, 4);
    bucket_tex.bitmap = new c_bitmap<unsigned char>(4, 4);
    c_brush* brush_tool = mgr.tool_brush(2);
    c_brush* bucket = mgr.tool_brush(8);
    ASSERT_NE(brush_tool, nullptr);
    ASSERT_NE(bucket, nullptr);
    brush_tool->set_texture(&brush_tex, false);
    brush_tool->param_slots[BP_TEXTURE_INVERT].i = 0;
    bucket->param_slots[BP_TEXTURE_INVERT].i = 0;

    EXPECT_EQ(fill_texture_for("なし", 8), nullptr);
    EXPECT_EQ(fill_texture_for("ﾌﾞﾗｼﾃｸｽﾁｬ", 8), brush_tex.bitmap);
    EXPECT_EQ(fill_texture_for("バケツ", 8), nullptr) << "the bucket's brush has no texture yet";
    bucket->set_texture(&bucket_tex, false);
    EXPECT_EQ(fill_texture_for("バケツ", 8), bucket_tex.bitmap);
    // Without a settings file the default "なし" applies.
    EXPECT_EQ(bucket_texture(), nullptr);
    EXPECT_EQ(shape_texture(), nullptr);
    // The choices the tool options keep in the main settings file, each under its own key.
    c_config_file main(700);
    set_app_config_files(&main, nullptr);
    set_param_string(10209, "ﾊﾞｹﾂﾃｸｽﾁｬ");
    set_param_string(10604, "ﾌﾞﾗｼﾃｸｽﾁｬ");
    set_param_string(10304, "なし");
    set_param_string(10314, "投げ縄ﾃｽｸﾁｬ");
    EXPECT_EQ(bucket_texture(), bucket_tex.bitmap);
    EXPECT_EQ(shape_texture(), brush_tex.bitmap);
    EXPECT_EQ(lasso_fill_texture(), nullptr);
    EXPECT_EQ(lasso_fill_texture2(), nullptr) << "the lasso fill's brush has no texture";
    set_app_config_files(nullptr, nullptr);
    brush_tool->set_texture(nullptr, false);
    bucket->set_texture(nullptr, false);
}
