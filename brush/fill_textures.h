// The texture a fill uses: the shape, lasso, lasso-fill and bucket tools each name it in a
// text kept under "n" followed by its id in the main settings file, where the tool options
// write it (prm_id::shape_pattern, lasso_pattern, lasso_tools_pattern and bucket_pattern).
// "なし" (the default, also without a settings file) gives no texture, "ﾌﾞﾗｼﾃｸｽﾁｬ" the texture of
// the brush tool's brush, any other value the texture of the tool's own brush.
#pragma once

#include "raster/bitmap.h"

#include <string>

namespace paint {

// The texture's 8-bit bitmap for the setting value and the tool (null for none, without a
// brush manager, or while the brush has no loaded texture).
c_bitmap<unsigned char>* fill_texture_for(const std::string& setting, int tool);

// prm_id::shape_pattern with the shape tool's brush.
c_bitmap<unsigned char>* shape_texture();
// prm_id::lasso_pattern with the lasso's brush.
c_bitmap<unsigned char>* lasso_fill_texture();
// prm_id::lasso_tools_pattern with the lasso fill's brush.
c_bitmap<unsigned char>* lasso_fill_texture2();
// prm_id::bucket_pattern with the bucket's brush.
c_bitmap<unsigned char>* bucket_texture();

} // namespace paint
