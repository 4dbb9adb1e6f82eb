// The brush's drop-down lists: the texture-effect list following the brush, the tip and texture
// choosers over a small library (folders, "all", the "none" texture, a brush in another folder,
// the width layout) and the five mode lists with their tables.
#include "tests/ui/legacy/brush_ctrl_test.h"

#include "brush/brush_vocabulary.h"
#include "brush/library_pictures.h"
#include "brush/paint_kernels.h"
#include "foundation/config.h"
#include "toolkit/sgui/menu.h"
#include "ui/legacy/brush_mode_lists.h"
#include "ui/legacy/library_choosers.h"

namespace {

using namespace legacytest;
using namespace paint;

// The items of a list as "text=tag".
std::vector<std::string> items_of(const TMenuList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.items.size(); ++i)
        out.push_back(list.items.at(i)->caption + "=" + std::to_string(list.items.at(i)->tag));
    return out;
}

std::vector<int> box(const TControl& c)
{
    return {c.left(), c.top(), c.width(), c.height()};
}

// Picks the item of that text as the user does from the open menu.
void pick(TMenuList& list, const std::string& text)
{
    for (int i = 0; i < list.items.size(); ++i)
        if (list.items.at(i)->caption == text) {
            list.item_clicked(list.items.at(i));
            return;
        }
    ADD_FAILURE() << "no item " << text;
}

// A library of tips in "/", "sub" (one named as a tip of "/") and textures in "/" and "paper".
class BrushLists : public BrushCtrls {
protected:
    BrushLists()
    {
        for (const auto& [folder_name, name] : std::vector<std::pair<std::string, std::string>>{
                 {"/", "p0"}, {"/", "p1"}, {"sub", "p0"}, {"sub", "s1"}}) {
            const std::string relative = "brush_bitmap/" + (folder_name == "/" ? "" : folder_name + "/") + name + ".png";
            folder.write_picture(relative, 100);
            mgr.add_tip_bitmap(name, folder.system_path(relative), folder_name);
        }
        for (const auto& [folder_name, name] : std::vector<std::pair<std::string, std::string>>{
                 {"/", "t0"}, {"paper", "t1"}, {"paper", "t2"}}) {
            const std::string relative = "texture/" + (folder_name == "/" ? "" : folder_name + "/") + name + ".png";
            folder.write_picture(relative, 100);
            mgr.add_texture(name, folder.system_path(relative), folder_name);
        }
    }
};

} // namespace

TEST_F(BrushLists, TheTextureEffectListShowsNothingUntilTheBrushAndWritesThePick)
{
    TBrushTextureEffectList list;
    EXPECT_EQ(list.value, -1);
    EXPECT_EQ(list.caption, "");
    EXPECT_EQ(list.label, "テクスチャ効果");
    EXPECT_EQ(items_of(list), (std::vector<std::string>{"ブラシ 濃度=0", "ﾚｲﾔｰ 透明度=1", "前景色・背景色=2"}));

    mgr.set_int_param(&a, BP_TEXTURE_EFFECT, 2);
    use(&a);
    EXPECT_EQ(list.caption, "前景色・背景色");
    // Without a texture the effect does not apply.
    EXPECT_FALSE(list.is_enabled());
    a.set_texture(mgr.texture_at(0), true);
    EXPECT_TRUE(list.is_enabled());

    pick(list, "ﾚｲﾔｰ 透明度");
    EXPECT_EQ(mgr.get_int_param(&a, BP_TEXTURE_EFFECT), 1);
    // Another parameter's notice leaves the list; the brush's change shows.
    a.param_slots[BP_TEXTURE_EFFECT].i = 0;
    mgr.notify_param_changed(&a, BP_OPACITY);
    EXPECT_EQ(list.value, 1);
    mgr.notify_param_changed(&a, BP_TEXTURE_EFFECT);
    EXPECT_EQ(list.caption, "ブラシ 濃度");
}

TEST_F(BrushLists, TheTipChooserListsFoldersFollowsTheBrushAndSetsTheTip)
{
    a.set_tip_bitmap_by_name("p1", "/", false);
    use(&a);
    TBrushBitmapSelect chooser;
    TBrushBitmapDir& dir = *chooser.folder_list;
    TBrushBitmapFile& file = *chooser.file_list;
    EXPECT_EQ(items_of(dir), (std::vector<std::string>{"all=0", "/=0", "sub=0"}));
    EXPECT_EQ(dir.caption, "/");
    EXPECT_EQ(file.caption, "p1");
    EXPECT_EQ(items_of(file), (std::vector<std::string>{"p0=0", "p1=1"}));
    EXPECT_EQ(chooser.height(), 22);

    // "all": every tip with its library index; a name held twice picks the library's first.
    pick(dir, "all");
    EXPECT_EQ(app().bitmap_folder, "all");
    ASSERT_FALSE(app().app_messages.empty());
    EXPECT_EQ(app().app_messages.back().first, "bitmap_folder_changed");
    EXPECT_EQ(items_of(file), (std::vector<std::string>{"p0=0", "p1=1", "p0=2", "s1=3"}));
    file.item_clicked(file.items.at(2));
    EXPECT_EQ(a.tip, mgr.tip_bitmap_at(0));
    // In "sub" the name is that folder's.
    pick(dir, "sub");
    pick(file, "p0");
    EXPECT_EQ(a.tip, mgr.tip_bitmap_at(2));

    // A brush whose tip lies in another folder moves the folder list and refills; one in the
    // same folder leaves the file list as it is.
    b.set_tip_bitmap_by_name("p1", "/", false);
    use(&b);
    EXPECT_EQ(dir.caption, "/");
    EXPECT_EQ(items_of(file), (std::vector<std::string>{"p0=0", "p1=1"}));
    EXPECT_EQ(file.caption, "p1");
    const TMenuItem* first = file.items.at(0);
    a.set_tip_bitmap_by_name("p0", "/", false);
    use(&a);
    EXPECT_EQ(file.items.at(0), first) << "the file list was filled again";
    EXPECT_EQ(file.caption, "p0");
}

TEST_F(BrushLists, TheTextureChooserStartsItsFilesWithNoneWhichClearsTheTexture)
{
    app().texture_folder = "paper";
    a.set_texture(mgr.texture_at(2), false);
    use(&a);
    TTextureBitmapSelect chooser;
    TTextureBitmapDir& dir = *chooser.folder_list;
    TTextureBitmapFile& file = *chooser.file_list;
    EXPECT_EQ(chooser.height(), 20);
    EXPECT_EQ(items_of(dir), (std::vector<std::string>{"all=0", "/=0", "paper=0"}));
    EXPECT_EQ(dir.caption, "paper");
    EXPECT_EQ(items_of(file), (std::vector<std::string>{"なし=-1", "t1=1", "t2=2"}));
    EXPECT_EQ(file.caption, "t2");

    pick(dir, "all");
    EXPECT_EQ(app().texture_folder, "all");
    EXPECT_EQ(app().app_messages.back().first, "texture_folder_changed");
    EXPECT_EQ(items_of(file), (std::vector<std::string>{"なし=-1", "t0=0", "t1=1", "t2=2"}));
    pick(file, "t0");
    EXPECT_EQ(a.texture, mgr.texture_at(0));
    // The brush's notice moves the folder list to the texture's folder.
    EXPECT_EQ(dir.caption, "/");
    pick(file, "なし");
    EXPECT_EQ(a.texture, nullptr);
    EXPECT_EQ(file.caption, "なし");
}

TEST_F(BrushLists, ChoosersLayTheirListsOutByWidth)
{
    struct Case {
        int w, b;
    };
    for (const Case& c : {Case{204, 80}, Case{100, 38}, Case{57, 21}}) {
        SCOPED_TRACE(c.w);
        TBrushBitmapSelect tips;
        TTextureBitmapSelect textures;
        tips.set_width(c.w);
        textures.set_width(c.w);
        EXPECT_EQ(tips.width(), c.w);
        // Left, top, width and height.
        EXPECT_EQ(box(*tips.folder_list), (std::vector<int>{2, 1, c.b - 4, tips.height() - 2}));
        EXPECT_EQ(box(*tips.file_list), (std::vector<int>{c.b + 2, 1, c.w - c.b - 6, tips.height() - 2}));
        EXPECT_EQ(box(*textures.folder_list), (std::vector<int>{2, 1, c.b - 4, 18}));
        EXPECT_EQ(box(*textures.file_list), (std::vector<int>{c.b + 2, 1, c.w - c.b - 6, 18}));
        // Bounds given by a host lay them out the same.
        TBrushBitmapSelect hosted_tips;
        hosted_tips.set_bounds(0, 0, c.w, 22);
        EXPECT_EQ(box(*hosted_tips.file_list), (std::vector<int>{c.b + 2, 1, c.w - c.b - 6, 20}));
    }
}

TEST_F(BrushLists, ModeListsHoldTheirTablesWithDeveloperItemsOnlyInDeveloperMode)
{
    const bool saved = g_dev_mode;
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        g_dev_mode = dev;
        s_brush_type_list types;
        s_brush_blend_mode_list blends;
        s_brush_rot_mode_list rotations;
        s_brush_mix_mode_list mixes;
        s_brush_prs_mode_list pressures;
        const std::vector<std::string> all_types{"ノーマル=1", "文字=4", "S1=5",  "S2=6",  "p1=10", "p2=11",
                                                 "p3=12",     "p4=13",  "a1=51", "t1=201", "t3=203", "t4=204",
                                                 "t5=205",    "t6=206", "ST=300", "ST Line=301"};
        const std::vector<std::string> plain_types{"ノーマル=1", "文字=4", "p1=10", "p2=11",  "p3=12",
                                                   "a1=51",     "t1=201", "t4=204", "ST=300", "ST Line=301"};
        EXPECT_EQ(items_of(types), dev ? all_types : plain_types);
        EXPECT_EQ(blends.items.size(), dev ? 17 : 16);
        EXPECT_EQ(rotations.items.size(), 5);
        EXPECT_EQ(items_of(mixes), (std::vector<std::string>{"粗く=1", "細かく=2", "粗く2=3", "細かく2=5"}));
        EXPECT_EQ(items_of(pressures), (std::vector<std::string>{"なし=0", "ｻｲｽﾞ=0", "濃度=0", "ｻｲｽﾞ+濃度=0"}));
        EXPECT_EQ(types.items.at(types.items.size() - 1)->caption, "ST Line");
        EXPECT_EQ(blends.items.at(blends.items.size() - 1)->caption, "なし");
        EXPECT_EQ(types.label, "種類");
        EXPECT_EQ(blends.label, "描画");
    }
    g_dev_mode = saved;
}

TEST_F(BrushLists, ModeListsShowAndWriteTheBrush)
{
    a.param_slots[BP_ROTATION_MODE].i = 3;
    a.set_mix_mode(4, false);
    a.param_slots[BP_BRUSH_TYPE].i = 204;
    use(&a);
    s_brush_rot_mode_list rotations;
    s_brush_mix_mode_list mixes;
    s_brush_type_list types;
    s_brush_prs_mode_list pressures;
    s_brush_blend_mode_list blends;
    EXPECT_EQ(rotations.caption, "一定");
    // Mix mode 4 has no item: nothing shows.
    EXPECT_EQ(mixes.caption, "");
    EXPECT_EQ(types.caption, "t4");
    EXPECT_EQ(blends.caption, "通常");

    pick(mixes, "細かく2");
    EXPECT_EQ(a.mix_mode, 5);
    pick(types, "p2");
    EXPECT_EQ(a.param_slots[BP_BRUSH_TYPE].i, 11);
    // The fourth pressure item drives size and opacity; the list shows the brush's name for it.
    pick(pressures, "ｻｲｽﾞ+濃度");
    EXPECT_EQ(a.pressure_flags, PRESSURE_SIZE_BIT | PRESSURE_OPACITY_BIT);
    EXPECT_EQ(pressures.caption, a.pressure_mode_name());
    pick(blends, "乗算");
    EXPECT_EQ(a.blend_name, "乗算");
    c_brush english;
    english.set_blend_name("multiply", false);
    EXPECT_EQ(a.fill_kernel, english.fill_kernel);
    EXPECT_NE(a.fill_kernel, b.fill_kernel);
    // The rotation list follows the brush's slot on any notice.
    a.param_slots[BP_ROTATION_MODE].i = 1;
    mgr.notify_param_changed(&a, BP_OPACITY);
    EXPECT_EQ(rotations.caption, "進行方向");
}

TEST_F(BrushLists, WithEnglishNamesTheBlendListShowsTheNameTheBrushKeeps)
{
    ui_english_names = true;
    use(&a);
    ASSERT_EQ(a.blend_name, "通常");
    s_brush_blend_mode_list blends;
    s_brush_rot_mode_list rotations;
    EXPECT_EQ(blends.items.at(1)->caption, "multiply");
    EXPECT_EQ(blends.caption, "通常");
    EXPECT_EQ(rotations.items.at(1)->caption, "traveling direction");
    pick(blends, "multiply");
    EXPECT_EQ(a.blend_name, "multiply");
    EXPECT_EQ(a.dab_kernel, &kernel_multiply);
    ui_english_names = false;
}
