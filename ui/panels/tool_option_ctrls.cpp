/*
 * Builds the option panels of the drawing tools from constant tables, one table row for each
 * widget. A panel's constructor passes its table to build, which makes the widgets and keeps each
 * beside a pointer to its row; a resize places them from those rows again, and the size queries
 * read the same rows. Widths may follow the panel's width, but y positions are fixed numbers, so
 * inserting a row means moving the ones below it by hand.
 */
#include "ui/panels/tool_option_ctrls.h"

#include "foundation/tool_option_settings.h"
#include "ui/panels/mode_buttons.h"
#include "ui/panels/option_lists.h"
#include "ui/panels/param_widgets.h"
#include "seams/tools/tool_modes.h"

#include <algorithm>

namespace {

// What a row makes.
enum c_option_kind : unsigned char {
    OPT_SLIDER,
    OPT_SLIDER2,
    OPT_CHECK,
    OPT_LIST,
    // A stroke mode button of the kind OPT_MODE + MODE_KIND_*.
    OPT_MODE,
};

// How a row's width follows the control's width w.
enum c_option_span : unsigned char {
    // Takes the width stored in the row; rows_width counts only rows of this span.
    SPAN_FIXED,
    SPAN_FULL,       // w - 4
    SPAN_BESIDE_BOX, // w - 22, right of a 15-pixel check box
    SPAN_SIX_TENTHS, // 6w/10
    SPAN_FOUR_TENTHS // 4w/10
};

// An x of 6w/10 (the second box of a row shared by two).
constexpr int X_SIX_TENTHS = -1;

} // namespace

struct c_option_row {
    // A c_option_kind.
    unsigned char kind;
    // The parameter of a slider or check box, the mode of a button.
    int id;
    // Left edge in pixels, or X_SIX_TENTHS to have layout_options work it out from the panel's
    // width.
    int x;
    int y;
    // A c_option_span.
    unsigned char span;
    // The width of a SPAN_FIXED row.
    int width;
    // The list an OPT_LIST row makes.
    QParamMenuList* (*make_list)();
};

namespace {

// These sums are case labels beside the plain kinds, so they must not collide with them. OPT_MODE
// therefore has to stay the last constant of c_option_kind.
constexpr unsigned char OPT_BRUSH_MODE = OPT_MODE + MODE_KIND_BRUSH;
constexpr unsigned char OPT_LASSO_MODE = OPT_MODE + MODE_KIND_LASSO;
constexpr unsigned char OPT_SHAPE_MODE = OPT_MODE + MODE_KIND_SHAPE;
constexpr unsigned char OPT_GRAD_MODE = OPT_MODE + MODE_KIND_GRADATION;

constexpr int BUTTON = 18;

// Used both to place a widget and to measure the panel, which keeps the two in step. Check boxes
// and mode buttons take the default of 18.
int row_height(const c_option_row& row)
{
    switch (row.kind) {
    case OPT_SLIDER:
    case OPT_SLIDER2:
    case OPT_LIST:
        return 20;
    default:
        return 18;
    }
}

// The tenths multiply before the integer division and round down: w = 200 gives 120 and 80, while
// w = 103 gives 61 and 41, one pixel short of the full width.
int row_width(const c_option_row& row, int w)
{
    switch (row.span) {
    case SPAN_FULL:
        return w - 4;
    case SPAN_BESIDE_BOX:
        return w - 22;
    case SPAN_SIX_TENTHS:
        return 6 * w / 10;
    case SPAN_FOUR_TENTHS:
        return 4 * w / 10;
    default:
        return row.width;
    }
}

// Makes one widget as a child of the panel. For mode buttons the row's id is a mode and also picks
// the icon file; for sliders and check boxes it is a parameter. Gradation buttons are the default
// case, so a new kind needs a case of its own or it ends up there.
QWidget* make_row_widget(QWidget* parent, const c_option_row& row)
{
    switch (row.kind) {
    case OPT_SLIDER:
        return new_param_slider(parent, row.id);
    case OPT_SLIDER2:
        return new_param_slider2(parent, row.id);
    case OPT_CHECK:
        return new_param_check_box(parent, row.id);
    case OPT_LIST: {
        // A list row must carry a make_list function: full() defaults it to null, and it is called
        // here unchecked. The function takes no parent, so the parent is set afterwards.
        QParamMenuList* list = row.make_list();
        list->setParent(parent);
        return list;
    }
    case OPT_BRUSH_MODE:
        return new_brush_mode_button(parent, row.id, mode_icon_file(MODE_KIND_BRUSH, row.id));
    case OPT_LASSO_MODE:
        return new_lasso_mode_button(parent, row.id, mode_icon_file(MODE_KIND_LASSO, row.id));
    case OPT_SHAPE_MODE:
        return new_shape_mode_button(parent, row.id, mode_icon_file(MODE_KIND_SHAPE, row.id));
    default:
        return new_grad_mode_button(parent, row.id, mode_icon_file(MODE_KIND_GRADATION, row.id));
    }
}

// Gives each list class the plain function signature that make_list stores. It works only for
// classes that can be constructed without arguments.
template <class List>
QParamMenuList* make()
{
    return new List;
}

// This list class is given a parameter id, which make<List> cannot pass, so each of its two uses
// has its own function.
QParamMenuList* make_lasso_pattern()
{
    return new QLassoPatternList(paint::LASSO_OPTIONS.pattern);
}

QParamMenuList* make_lasso_fill_pattern()
{
    return new QLassoPatternList(paint::prm_id::lasso_tools_pattern);
}

// A full-width row.
c_option_row full(unsigned char kind, int id, int x, int y, QParamMenuList* (*make_list)() = nullptr)
{
    // The width stays 0 because row_width derives it from the panel for this span.
    return {kind, id, x, y, SPAN_FULL, 0, make_list};
}

// A mode button at (x, y).
c_option_row button(unsigned char kind, int mode, int x, int y)
{
    return {kind, mode, x, y, SPAN_FIXED, BUTTON, nullptr};
}

// Short names for the option records whose members give the rows below their parameter ids.
constexpr const paint::brush_option_settings& BRUSH = paint::BRUSH_OPTIONS;
constexpr const paint::wand_option_settings& WAND = paint::WAND_OPTIONS;
constexpr const paint::bucket_option_settings& BUCKET = paint::BUCKET_OPTIONS;
constexpr const paint::lasso_option_settings& LASSO = paint::LASSO_OPTIONS;
constexpr const paint::shape_option_settings& SHAPE = paint::SHAPE_OPTIONS;
constexpr const paint::gradation_option_settings& GRADATION = paint::GRADATION_OPTIONS;

// clang-format off
const c_option_row k_brush_rows[] = {
    button(OPT_BRUSH_MODE, paint::BRUSH_FREEHAND, 2, 2),
    button(OPT_BRUSH_MODE, paint::BRUSH_LINE, 20, 2),
    button(OPT_BRUSH_MODE, paint::BRUSH_ELLIPSE, 38, 2),
    button(OPT_BRUSH_MODE, paint::BRUSH_RECTANGLE, 56, 2),
    button(OPT_BRUSH_MODE, paint::BRUSH_POLYLINE, 74, 2),
    button(OPT_BRUSH_MODE, paint::BRUSH_CURVE, 92, 2),
    full(OPT_SLIDER, BRUSH.shape_pressure, 2, 30),
    full(OPT_SLIDER, BRUSH.rotation_count, 2, 52),
    full(OPT_CHECK, BRUSH.mirror, 4, 76),
};

// The magic wand's and the bucket's rows share their shape.
const c_option_row k_wand_rows[] = {
    full(OPT_CHECK, WAND.all_layers, 4, 2),
    full(OPT_LIST, 0, 2, 22, make<QMagicWandTargetList>),
    {OPT_CHECK, WAND.antialias, 4, 46, SPAN_SIX_TENTHS, 0, nullptr},
    {OPT_CHECK, WAND.contiguous, X_SIX_TENTHS, 46, SPAN_FOUR_TENTHS, 0, nullptr},
    full(OPT_SLIDER, WAND.tolerance, 2, 66),
    full(OPT_SLIDER, WAND.expand, 2, 88),
    {OPT_CHECK, WAND.size_limit_on, 4, 114, SPAN_FIXED, 15, nullptr},
    {OPT_SLIDER2, WAND.size_limit, 16, 112, SPAN_BESIDE_BOX, 0, nullptr},
    full(OPT_LIST, 0, 2, 134, make<QMagicWandPatternList>),
    full(OPT_CHECK, WAND.use_selection, 4, 158),
    {OPT_CHECK, WAND.close_gaps_on, 4, 178, SPAN_FIXED, 15, nullptr},
    {OPT_SLIDER, WAND.close_gaps, 16, 176, SPAN_BESIDE_BOX, 0, nullptr},
};

// Matches the wand's rows down to the size limit, then has an opacity slider and the pattern list.
// The size limit's check box starts two pixels below its slider so that their bottoms meet: 114 +
// 18 and 112 + 20 are both 132.
const c_option_row k_bucket_rows[] = {
    full(OPT_CHECK, BUCKET.all_layers, 4, 2),
    full(OPT_LIST, 0, 2, 22, make<QBucketTargetList>),
    {OPT_CHECK, BUCKET.antialias, 4, 46, SPAN_SIX_TENTHS, 0, nullptr},
    {OPT_CHECK, BUCKET.contiguous, X_SIX_TENTHS, 46, SPAN_FOUR_TENTHS, 0, nullptr},
    full(OPT_SLIDER, BUCKET.tolerance, 2, 66),
    full(OPT_SLIDER, BUCKET.expand, 2, 88),
    {OPT_CHECK, BUCKET.size_limit_on, 4, 114, SPAN_FIXED, 15, nullptr},
    {OPT_SLIDER2, BUCKET.size_limit, 16, 112, SPAN_BESIDE_BOX, 0, nullptr},
    full(OPT_SLIDER, BUCKET.opacity, 2, 134),
    full(OPT_LIST, 0, 2, 158, make<QBucketPatternList>),
};

const c_option_row k_spuit_rows[] = {
    full(OPT_LIST, 0, 2, 2, make<QSpuitTargetList>),
};

// Mode buttons are 18 wide and placed 18 apart, at x = 2 and 20, so they touch without
// overlapping.
const c_option_row k_lasso_rows[] = {
    button(OPT_LASSO_MODE, paint::LASSO_FILL, 2, 2), button(OPT_LASSO_MODE, paint::LASSO_SELECT, 20, 2),
    full(OPT_SLIDER, LASSO.fill_opacity, 2, 30),
    full(OPT_SLIDER, LASSO.erase_opacity, 2, 52),
    full(OPT_CHECK, LASSO.antialias, 2, 74),
    full(OPT_CHECK, LASSO.add, 2, 94),
    full(OPT_LIST, 0, 2, 114, make_lasso_pattern),
};

// The same kinds of option as the lasso rows, without the mode buttons and the "add" box, so the
// rows start at the top.
const c_option_row k_lasso_fill_rows[] = {
    full(OPT_SLIDER, paint::prm_id::lasso_tools_fill_opacity, 2, 2),
    full(OPT_SLIDER, paint::prm_id::lasso_tools_erase_opacity, 2, 24),
    full(OPT_CHECK, paint::prm_id::lasso_tools_antialias, 2, 46),
    full(OPT_LIST, 0, 2, 66, make_lasso_fill_pattern),
};

// The selection modes above, the fill modes below.
const c_option_row k_shape_rows[] = {
    button(OPT_SHAPE_MODE, paint::SHAPE_CURVE_SELECT, 2, 2),
    button(OPT_SHAPE_MODE, paint::SHAPE_ELLIPSE_SELECT, 20, 2),
    button(OPT_SHAPE_MODE, paint::SHAPE_RECT_SELECT, 38, 2),
    button(OPT_SHAPE_MODE, paint::SHAPE_POLYGON_SELECT, 56, 2),
    button(OPT_SHAPE_MODE, paint::SHAPE_TRACE_SELECT, 74, 2),
    button(OPT_SHAPE_MODE, paint::SHAPE_CURVE_FILL, 2, 20),
    button(OPT_SHAPE_MODE, paint::SHAPE_ELLIPSE_FILL, 20, 20),
    button(OPT_SHAPE_MODE, paint::SHAPE_RECT_FILL, 38, 20),
    button(OPT_SHAPE_MODE, paint::SHAPE_POLYGON_FILL, 56, 20),
    button(OPT_SHAPE_MODE, paint::SHAPE_TRACE_FILL, 74, 20),
    full(OPT_SLIDER, SHAPE.opacity, 2, 48),
    full(OPT_SLIDER, SHAPE.erase_opacity, 2, 70),
    full(OPT_CHECK, SHAPE.antialias, 2, 92),
    full(OPT_LIST, 0, 2, 112, make<QShapePatternList>),
};

// The buttons end at y = 20 and the first list starts at 30, which sets the modes apart from the
// options.
const c_option_row k_grad_rows[] = {
    button(OPT_GRAD_MODE, paint::GRADATION_LINEAR, 2, 2), button(OPT_GRAD_MODE, paint::GRADATION_RADIAL, 20, 2),
    full(OPT_LIST, 0, 2, 30, make<QGradBlendModeList>),
    full(OPT_LIST, 0, 2, 52, make<QGradColorList>),
    full(OPT_SLIDER, GRADATION.opacity, 2, 74),
};
// clang-format on

template <size_t N>
constexpr int count_of(const c_option_row (&)[N])
{
    // The array is taken by reference, so its length is deduced; a plain pointer would not compile
    // here.
    return static_cast<int>(N);
}

} // namespace

QToolOptionCtrl::QToolOptionCtrl(QWidget* parent)
{
    setParent(parent);
    // An explicit hide keeps the panel hidden when its parent is shown, until it is shown itself.
    hide();
}

// Keeps the address of each row, not a copy, so the table must outlive the panel, as the constant
// tables here do. The widgets get their places only from layout_options, and a second call would
// append to the first set.
void QToolOptionCtrl::build(const c_option_row* rows, int count)
{
    for (int i = 0; i < count; ++i)
        widgets_.emplace_back(make_row_widget(this, rows[i]), &rows[i]);
}

void QToolOptionCtrl::layout_options()
{
    const int w = width();
    for (const auto& [widget, row] : widgets_) {
        // With w = 200 the second box of a shared row starts at 120 and is 80 wide, ending at the
        // panel's right edge.
        const int x = row->x == X_SIX_TENTHS ? 6 * w / 10 : row->x;
        widget->setGeometry(x, row->y, row_width(*row, w), row_height(*row));
    }
}

void QToolOptionCtrl::on_resize(int, int)
{
    layout_options();
}

// Takes the lowest bottom edge, not the last row, since rows can share a line. For the wand the
// lowest are 178 + 18 and 176 + 20, both 196, so the result is 198. It reads the table and not the
// widgets, so it works before the first layout.
int QToolOptionCtrl::rows_height() const
{
    int bottom = 0;
    for (const auto& entry : widgets_)
        bottom = std::max(bottom, entry.second->y + row_height(*entry.second));
    return bottom + 2;
}

// Rows that follow the panel's width say nothing about the width needed, so they are skipped. The
// brush panel's last button gives 92 + 18 + 2 = 112; a panel without fixed rows, such as the
// spuit's, gives 2.
int QToolOptionCtrl::rows_width() const
{
    int right = 0;
    for (const auto& entry : widgets_)
        if (entry.second->span == SPAN_FIXED)
            right = std::max(right, entry.second->x + entry.second->width);
    return right + 2;
}

// The kind is tested as well as the id, because a mode button's id is a mode that might equal a
// parameter number, and because the cast holds only for slider rows. Returns null when no slider
// row has the id.
CSlider* QToolOptionCtrl::param_slider(int id) const
{
    for (const auto& [widget, row] : widgets_)
        if ((row->kind == OPT_SLIDER || row->kind == OPT_SLIDER2) && row->id == id)
            return static_cast<CSlider*>(widget);
    return nullptr;
}

std::vector<QWidget*> QToolOptionCtrl::option_widgets() const
{
    std::vector<QWidget*> out;
    for (const auto& entry : widgets_)
        out.push_back(entry.first);
    return out;
}

QBrushOptionCtrl::QBrushOptionCtrl(QWidget* parent) : QToolOptionCtrl(parent)
{
    build(k_brush_rows, count_of(k_brush_rows));
    // Needs build to have run, and needs the table to keep a slider row for this parameter: the
    // lookup's result is used without a null test.
    param_slider(paint::BRUSH_OPTIONS.shape_pressure)->unit = QStringLiteral("%");
}

QMagicWandOptionCtrl::QMagicWandOptionCtrl(QWidget* parent) : QToolOptionCtrl(parent)
{
    build(k_wand_rows, count_of(k_wand_rows));
}

QBucketOptionCtrl::QBucketOptionCtrl(QWidget* parent) : QToolOptionCtrl(parent)
{
    build(k_bucket_rows, count_of(k_bucket_rows));
}

QSpuitOptionCtrl::QSpuitOptionCtrl(QWidget* parent) : QToolOptionCtrl(parent)
{
    build(k_spuit_rows, count_of(k_spuit_rows));
}

QLassoOptionCtrl::QLassoOptionCtrl(QWidget* parent) : QToolOptionCtrl(parent)
{
    build(k_lasso_rows, count_of(k_lasso_rows));
}

QLassoFillOptionCtrl::QLassoFillOptionCtrl(QWidget* parent) : QToolOptionCtrl(parent)
{
    build(k_lasso_fill_rows, count_of(k_lasso_fill_rows));
}

QShapeOptionCtrl::QShapeOptionCtrl(QWidget* parent) : QToolOptionCtrl(parent)
{
    build(k_shape_rows, count_of(k_shape_rows));
}

QGradOptionCtrl::QGradOptionCtrl(QWidget* parent) : QToolOptionCtrl(parent)
{
    build(k_grad_rows, count_of(k_grad_rows));
    // The same dependence as in the brush panel: the opacity row must stay a slider, and build
    // must come first.
    param_slider(paint::GRADATION_OPTIONS.opacity)->scale = 100;
}
