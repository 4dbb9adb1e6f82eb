/*
 * Turns a tool's stored texture choice into a bitmap: the four tool functions read their setting
 * on each call and hand it with their tool number to fill_texture_for, which keeps no result
 * between calls.
 */
#include "brush/fill_textures.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "foundation/config_file.h"
#include "foundation/params_table.h"
#include "seams/app/tool_table.h"

namespace paint {

namespace {

const char* const NO_TEXTURE = "なし";
// Compared exactly, half-width katakana included; a different spelling would select the tool's own
// brush instead.
const char* const BRUSH_TEXTURE = "ﾌﾞﾗｼﾃｸｽﾁｬ";

// The tool options keep the choice under "n" followed by the id in the main settings file.
std::string setting_text(int id)
{
    return get_param_string(id, NO_TEXTURE);
}

} // namespace

c_bitmap<unsigned char>* fill_texture_for(const std::string& setting, int tool)
{
    if (setting == NO_TEXTURE)
        return nullptr;
    c_brush_mgr* mgr = get_brush_mgr();
    if (!mgr)
        return nullptr;
    // Unrecognised text is no error, even when empty: it falls to the tool's own brush.
    c_brush* brush = mgr->tool_brush(setting == BRUSH_TEXTURE ? TOOL_BRUSH : tool);
    return brush ? brush->texture_bitmap() : nullptr;
}

c_bitmap<unsigned char>* shape_texture()
{
    return fill_texture_for(setting_text(prm_id::shape_pattern), TOOL_SHAPE);
}

c_bitmap<unsigned char>* lasso_fill_texture()
{
    return fill_texture_for(setting_text(prm_id::lasso_pattern), TOOL_LASSO);
}

c_bitmap<unsigned char>* lasso_fill_texture2()
{
    return fill_texture_for(setting_text(prm_id::lasso_tools_pattern), TOOL_LASSO_FILL);
}

c_bitmap<unsigned char>* bucket_texture()
{
    return fill_texture_for(setting_text(prm_id::bucket_pattern), TOOL_BUCKET);
}

} // namespace paint
