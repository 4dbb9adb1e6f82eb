/*
 * Builds the ruler controls and links them to the active picture, the current ruler kind and two
 * division parameters. The check box works in two directions: check_changed pushes its state to
 * the picture, and idle pulls the picture's state into the box. Both act only on a difference,
 * which stops them from answering each other.
 */
#include "ui/panels/ruler_ctrls.h"

#include "document/picture.h"
#include "foundation/params.h"
#include "seams/app/document_host.h"
#include "seams/app/tool_host.h"
#include "ui/panels/panel_text.h"
#include "view/canvas_rulers.h"

namespace {

struct ruler_kind_row {
    int kind;
    const char* japanese;
    const char* english;
};

// The kind travels as the item's value, so rows can be reordered freely; row 1 holds kind 3.
const ruler_kind_row ruler_kind_rows[] = {
    {1, "直線", "line"},
    {3, "集中線", "concentrated lines"},
    {2, "平行線", "parallel lines"},
    {5, "曲線", "curve"},
    {4, "円", "circle"},
    {9, "同心円", "concentric circles"},
    {6, "楕円", "ellipse"},
    {7, "パースグリッド1", "perspective grid 1"},
    {8, "パースグリッド2", "perspective grid 2"},
};

} // namespace

// ---- QRulerCheck -------------------------------------------------------------------------------

QRulerCheck::QRulerCheck()
{
    setText(panel_text("定規", "ruler"));
    app_add_idle_handler(this, 3);
}

QRulerCheck::~QRulerCheck()
{
    // The host holds this object's pointer, which must not outlive it.
    app_remove_idle_handler(this);
}

void QRulerCheck::check_changed()
{
    paint::Pic* picture = get_active_pic();
    // The call toggles rather than sets, so it needs a real difference. After a switch to a
    // picture with hidden rulers, idle unchecks the box, and this test then finds false equal to
    // false.
    if (picture && picture->rulers_shown != isChecked())
        paint::toggle_rulers(picture);
}

void QRulerCheck::idle(int, bool*)
{
    paint::Pic* picture = get_active_pic();
    if (picture && picture->rulers_shown != isChecked())
        setChecked(picture->rulers_shown);
}

// ---- QRulerType --------------------------------------------------------------------------------

QRulerType::QRulerType()
{
    setObjectName(QStringLiteral("ruler_type"));
    for (const ruler_kind_row& row : ruler_kind_rows)
        add_item(panel_text(row.japanese, row.english), row.kind);
    set_model(&list_model);
    select_value(paint::prm::ruler_kind);
}

void QRulerType::value_selected(int value)
{
    app_set_current_ruler(value);
}

// ---- The division sliders ----------------------------------------------------------------------

QRulerHDiv::QRulerHDiv()
{
    // Named by hand because made_bound is not used here; the number must follow the bound id.
    setObjectName(QStringLiteral("param_30502"));
    bind_param(paint::prm_id::perspective_divisions1);
}

QRulerVDiv::QRulerVDiv()
{
    setObjectName(QStringLiteral("param_30503"));
    bind_param(paint::prm_id::perspective_divisions2);
}
