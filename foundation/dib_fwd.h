// The DIB view names without the DIB header, for headers that only pass views around.
#pragma once

namespace paint {

template <int BytesPerPixel>
class t_dib_view;
using c_dib24_base = t_dib_view<3>;
using c_dib32b_base = t_dib_view<4>;
using c_dib8b_base = t_dib_view<1>;
class c_dib24;

} // namespace paint
