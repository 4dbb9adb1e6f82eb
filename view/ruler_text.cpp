/*
 * Turns the current ruler into text and back. Writing combines the global ruler kind with the
 * view's points. Reading splits and parses the whole text first, then sets the kind, renews the
 * guide path and finally stores the points in the view and, when there is one, the brush engine.
 */
#include "view/ruler_text.h"

#include "brush/brush_engine.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/ruler_set.h"
#include "platform/debug_output.h"
#include "seams/app/app_seam.h"
#include "view/canvas_rulers.h"
#include "view/canvas_view.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace paint {

namespace {

// The pieces between the commas; an empty last piece is dropped.
std::vector<std::string> split_fields(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type comma = text.find(',', start);
        if (comma == std::string::npos) {
            // Only an empty last piece is dropped: "1,2," gives two pieces, but "1,,2" gives
            // three, and parse_decimal then refuses the empty one.
            if (start < text.size())
                pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// A decimal int with an optional minus sign and nothing else.
bool parse_decimal(const std::string& piece, int& value)
{
    // Skips the sign, so that a lone "-" has no digits left and is refused like an empty piece.
    const std::string::size_type digits = !piece.empty() && piece[0] == '-' ? 1 : 0;
    if (piece.size() == digits)
        return false;
    // Checked by hand because strtoll would also take leading spaces, a plus sign and trailing
    // text.
    for (std::string::size_type i = digits; i < piece.size(); ++i)
        if (piece[i] < '0' || piece[i] > '9')
            return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // refuse a good number.
    errno = 0;
    const long long v = std::strtoll(piece.c_str(), nullptr, 10);
    // The range is tested before narrowing: 2147483648 fits a long long but not a 32-bit int.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

c_dpoint tenths(int x, int y)
{
    // Dividing by 10.0 rather than 10 keeps the tenth: 1005 gives 100.5.
    return c_dpoint(x / 10.0, y / 10.0);
}

} // namespace

std::string ruler_to_string(CanvasView* view)
{
    if (!view)
        return std::string();
    const int kind = prm::ruler_kind;
    const std::string head = std::to_string(kind) + "," + ruler_point_text(view->ruler_a);
    if (kind == RULER_LINE || kind == RULER_PARALLEL)
        return head + "," + ruler_point_text(view->ruler_b);
    if (kind == RULER_CONCENTRATED || kind == RULER_CONCENTRIC)
        return head;
    return std::string();
}

void ruler_from_string(CanvasView* view, const std::string& text)
{
    if (!view || !view->pic)
        return;
    CPicture* pic = view->pic;
    const std::vector<std::string> pieces = split_fields(text);
    if (pieces.empty())
        return;
    // Every field is read before anything changes.
    std::vector<int> fields(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!parse_decimal(pieces[i], fields[i])) {
            OutputDebugStringA("error");
            return;
        }

    const int kind = fields[0];
    // The call is a toggle, so it is made only while the rulers are hidden.
    if (!pic->rulers_shown)
        toggle_rulers(pic);
    if (prm::ruler_kind != kind)
        app_set_current_ruler(kind);
    if (pic->current_guide_sub_path) {
        view->clear_ruler_paths();
        pic->notify_sub_path_shown(pic->current_guide_sub_path, -2, true);
        pic->new_guide_path();
    }
    BrushEngine* engine = get_app_brush_engine();
    if (kind == RULER_CONCENTRATED || kind == RULER_CONCENTRIC) {
        // The kind and one point make three fields; further fields are ignored. "3,-25,40" puts A
        // at (-2.5, 4).
        if (fields.size() < 3) {
            OutputDebugStringA("error");
        } else {
            view->ruler_a = tenths(fields[1], fields[2]);
            if (engine)
                engine->ruler_point1 = view->ruler_a;
        }
    } else if (kind == RULER_LINE || kind == RULER_PARALLEL) {
        // The kind and two points make five fields.
        if (fields.size() < 5) {
            OutputDebugStringA("error");
        } else {
            view->ruler_a = tenths(fields[1], fields[2]);
            view->ruler_b = tenths(fields[3], fields[4]);
            if (engine) {
                engine->ruler_point1 = view->ruler_a;
                engine->ruler_point2 = view->ruler_b;
                engine->ruler_mode = RULER_LINE;
            }
        }
    }
    // Echoes the parsed fields, also after a text with too few of them.
    for (int field : fields)
        OutputDebugStringA(std::to_string(field).c_str());
}

} // namespace paint
