// The texture a fill uses: the shape, lasso, lasso-fill and bucket tools each name it in a
// text kept under "n" followed by its id in the main settings file, where the tool options
// write it (10604, 10304, 10314, 10209). "なし" (the default, also without a settings file)
// gives no texture, "ﾌﾞﾗｼﾃｸｽﾁｬ" the texture of the brush tool's brush, any other value the texture of
// the tool's own brush.
#pragma once

#include "raster/bitmap.h"

#include <string>

namespace paint {

// The texture's 8-bit bitmap for the setting value and the tool (null for none, without a
// brush manager, or while the brush has no loaded texture).
c_bitmap<unsigned char>* fill_texture_for(const std::string& setting, int tool);

// Setting 10604 with the shape tool's brush (tool 15).
c_bitmap<unsigned char>* shape_texture();
// Setting 10304 with the lasso's brush (tool 13).
c_bitmap<unsigned char>* lasso_fill_texture();
// Setting 10314 with the lasso-fill brush (tool 33).
c_bitmap<unsigned char>* lasso_fill_texture2();
// Setting 10209 with the bucket's brush (tool 8).
c_bitmap<unsigned char>* bucket_texture();

} // namespace paint
