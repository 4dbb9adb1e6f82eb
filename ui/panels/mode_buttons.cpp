/*
 * Connects checkable mode buttons to the tool state in both directions. A click goes through
 * set_tool_mode, which only writes the mode; follow_tool_mode sets the check mark, once when a
 * factory makes the button and again at each notification of the button's own kind. Reading and
 * writing share one table of getters and setters indexed by kind, and a second table maps modes to
 * icon files.
 */
#include "ui/panels/mode_buttons.h"

#include "platform/pixmap_file.h"
#include "tools/tool_data.h"
#include "ui/panels/panel_resources.h"

#include <QIcon>
#include <QPixmap>

namespace {

// How each kind reads and sets its mode on the tool state.
struct c_mode_kind {
    // Pointers to members of the tool state, so that one code path serves the four kinds.
    int (paint::c_tool_data::*get)() const;
    void (paint::c_tool_data::*set)(int);
};

// Indexed by mode kind, so the rows must stay in the order brush 0, lasso 1, shape 2, gradation 3.
// With two rows swapped, the buttons of one kind would read and write the mode of the other.
const c_mode_kind k_mode_kinds[] = {
    {&paint::c_tool_data::brush_mode, &paint::c_tool_data::set_brush_mode},
    {&paint::c_tool_data::lasso_mode, &paint::c_tool_data::set_lasso_mode},
    {&paint::c_tool_data::shape_mode, &paint::c_tool_data::set_shape_mode},
    {&paint::c_tool_data::gradation_mode, &paint::c_tool_data::set_gradation_mode},
};

// The icons of the modes that have a button, by kind and mode id.
struct c_mode_icon {
    int kind;
    int mode;
    const char* file;
};

// clang-format off
const c_mode_icon k_mode_icons[] = {
    {MODE_KIND_BRUSH, paint::BRUSH_FREEHAND, "freehand.bmp"},
    {MODE_KIND_BRUSH, paint::BRUSH_LINE, "line1.bmp"},
    {MODE_KIND_BRUSH, paint::BRUSH_POLYLINE, "line2.bmp"},
    {MODE_KIND_BRUSH, paint::BRUSH_CURVE, "curve.bmp"},
    {MODE_KIND_BRUSH, paint::BRUSH_ELLIPSE, "circle.bmp"},
    {MODE_KIND_BRUSH, paint::BRUSH_RECTANGLE, "rect.bmp"},
    {MODE_KIND_LASSO, paint::LASSO_FILL, "lasso_fill.bmp"},
    {MODE_KIND_LASSO, paint::LASSO_SELECT, "lasso_select.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_ELLIPSE_SELECT, "circle_sel.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_ELLIPSE_FILL, "circle_fill.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_RECT_SELECT, "rect_sel.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_RECT_FILL, "rect_fill.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_CURVE_SELECT, "curve_sel.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_CURVE_FILL, "curve_fill.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_POLYGON_SELECT, "poly_sel.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_POLYGON_FILL, "poly_fill.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_TRACE_SELECT, "trace_sel.bmp"},
    {MODE_KIND_SHAPE, paint::SHAPE_TRACE_FILL, "trace_fill.bmp"},
    {MODE_KIND_GRADATION, paint::GRADATION_LINEAR, "gradation.bmp"},
    {MODE_KIND_GRADATION, paint::GRADATION_RADIAL, "grad_circle.bmp"},
};
// clang-format on

void set_tool_mode(int kind, int mode)
{
    // The kind must be 0 to 3, as it indexes the table directly; the buttons pass the constant of
    // their class.
    if (paint::c_tool_data* tools = paint::get_tool_data())
        (tools->*k_mode_kinds[kind].set)(mode);
}

// Checked exactly when the mode is the kind's current one; untouched without a tool state.
void follow_tool_mode(QPushButton& button, int kind, int mode_id)
{
    // This 0 is never compared: mode is read only after current_tool_mode has returned true and
    // filled it.
    int mode = 0;
    if (current_tool_mode(kind, mode))
        button.setChecked(mode == mode_id);
}

void prepare(QPushButton& button, int kind, int mode)
{
    button.setFocusPolicy(Qt::NoFocus);
    // Qt ignores setChecked on a button that is not checkable, so this has to come before the
    // first follow_tool_mode.
    button.setCheckable(true);
    button.setObjectName(QStringLiteral("mode_%1_%2").arg(kind).arg(mode));
}

// Button's constructor takes only the mode and fixes the kind itself, so the kind passed here must
// be that same one; the four factories below pair them.
template <class Button>
Button* made_mode_button(QWidget* parent, int kind, int mode, const QString& icon_file)
{
    auto* button = new Button(mode);
    button->setParent(parent);
    const QString path = app_dir_path() + QStringLiteral("/icon/") + icon_file;
    // An empty name or a file that gives a null pixmap leaves the button usable, just without an
    // icon.
    if (!icon_file.isEmpty())
        if (const QPixmap icon = platform::load_pixmap_file(path); !icon.isNull())
            button->setIcon(QIcon(icon));
    follow_tool_mode(*button, kind, mode);
    return button;
}

} // namespace

bool current_tool_mode(int kind, int& mode)
{
    const paint::c_tool_data* tools = paint::get_tool_data();
    // A kind of 4 or -1 returns here before the table is indexed, and mode keeps the caller's
    // value.
    if (!tools || kind < 0 || kind > MODE_KIND_GRADATION)
        return false;
    mode = (tools->*k_mode_kinds[kind].get)();
    return true;
}

QString mode_icon_file(int kind, int mode)
{
    // Both fields must match. A pair with no row gives a null QString, which made_mode_button
    // treats as no icon.
    for (const c_mode_icon& icon : k_mode_icons)
        if (icon.kind == kind && icon.mode == mode)
            return QString::fromLatin1(icon.file);
    return QString();
}

QQVToolModeButton::QQVToolModeButton(int kind, int mode) : kind_(kind), mode_id_(mode)
{
    prepare(*this, kind, mode);
    // Connected to clicked and not to toggled: setChecked in follow_tool_mode emits toggled but
    // not clicked, so following the tool state never writes the mode back.
    connect(this, &QPushButton::clicked, this, &QQVToolModeButton::btn_clicked);
}

void QQVToolModeButton::btn_clicked()
{
    set_tool_mode(kind_, mode_id_);
}

void QQVToolModeButton::on_tool_mode_changed(int, int what)
{
    // A lasso button, kind 1, ignores a notification whose what is 2.
    if (what == kind_)
        follow_tool_mode(*this, kind_, mode_id_);
}

QBrushModeButton::QBrushModeButton(int mode) : mode_id_(mode)
{
    prepare(*this, MODE_KIND_BRUSH, mode);
    connect(this, &QPushButton::clicked, this, &QBrushModeButton::btn_clicked);
}

void QBrushModeButton::btn_clicked()
{
    set_tool_mode(MODE_KIND_BRUSH, mode_id_);
}

void QBrushModeButton::on_tool_mode_changed(int, int what)
{
    if (what == MODE_KIND_BRUSH)
        follow_tool_mode(*this, MODE_KIND_BRUSH, mode_id_);
}

QBrushModeButton* new_brush_mode_button(QWidget* parent, int mode, const QString& icon_file)
{
    return made_mode_button<QBrushModeButton>(parent, MODE_KIND_BRUSH, mode, icon_file);
}

QLassoModeButton* new_lasso_mode_button(QWidget* parent, int mode, const QString& icon_file)
{
    return made_mode_button<QLassoModeButton>(parent, MODE_KIND_LASSO, mode, icon_file);
}

QShapeModeButton* new_shape_mode_button(QWidget* parent, int mode, const QString& icon_file)
{
    return made_mode_button<QShapeModeButton>(parent, MODE_KIND_SHAPE, mode, icon_file);
}

QGradModeButton* new_grad_mode_button(QWidget* parent, int mode, const QString& icon_file)
{
    return made_mode_button<QGradModeButton>(parent, MODE_KIND_GRADATION, mode, icon_file);
}
