/*
 * Shows the brush manager's sets beside the slots of the selected one, and turns clicks into
 * changes of the stored brushes or of the current tool, colour, layer and brush. A press on a row
 * runs through QBrushSetList::select to QBrushSet::set_brush_set, which binds the slots to that
 * set's brushes; a press on a slot runs through select_slot to apply. The four buttons act on the
 * current slot and do nothing without one. Rows and slots only point at sets and brushes held
 * elsewhere, so a reordering is shown by rebinding pointers while the widgets stay in place.
 */
#include "ui/widgets/controls/brush_set_panel.h"

#include "brush/brush_set.h"
#include "color/color_mgr.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "seams/app/app_commands.h"
#include "seams/app/brush_set_host.h"
#include "seams/app/document_host.h"
#include "ui/widgets/base/painter.h"
#include "ui/widgets/base/panel_text.h"
#include "ui/widgets/controls/brush_set_forms.h"

#include <QPaintEvent>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

const paint::Rgb k_white(255, 255, 255);
const paint::Rgb k_black(0, 0, 0);
const paint::Rgb k_highlight(70, 70, 170);
const paint::Rgb k_free_current(230, 230, 230);
const QColor k_row_line(160, 160, 164);
constexpr int ROW_HEIGHT = 17;

// A row of the list or of the slots: the background, the grey line along its top and the name.
void paint_row(QWidget* widget, const std::string& name, const paint::Rgb& background, const paint::Rgb& ink)
{
    CPainter painter(widget);
    fill_rect_rgb(painter, 0, 0, widget->width(), widget->height(), background);
    painter.set_pen(k_row_line);
    painter.drawLine(0, 0, widget->width(), 0);
    painter.set_pen(QColor(ink.r, ink.g, ink.b));
    draw_text_at(painter, 1, 2, QString::fromUtf8(name.c_str()));
}

// k rows of (h - 2) / k pixels from y 1, at x 1 and as wide as the frame less 2.
template <class Row>
void stack_rows(const std::vector<Row*>& rows, int width, int height)
{
    if (rows.empty())
        return;
    // With 20 rows and the panel's height of 17 * 20 + 2 = 342 this is exactly 17; at other
    // heights the remainder stays empty at the bottom. The test above keeps an empty list from
    // dividing by zero.
    const int row_height = (height - 2) / static_cast<int>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->setGeometry(1, 1 + static_cast<int>(i) * row_height, width - 2, row_height);
}

void paint_sunken(QWidget* widget)
{
    CPainter painter(widget);
    draw_sunken_box(painter, 0, 0, widget->width(), widget->height());
}

// A part of a colour text: a whole number of plain digits with an optional sign that fits an
// int; false for anything else.
bool colour_part(const std::string& text, int& value)
{
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // Catches both an empty text and a lone sign.
    if (i == text.size())
        return false;
    long long n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + (text[i] - '0');
        // Tested after each digit, so n stays far below the limit of long long however long the
        // text is. INT_MAX + 1 is let through because the most negative int needs it; without a
        // minus sign the range test below refuses it.
        if (n > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (text[0] == '-')
        n = -n;
    if (n < INT_MIN || n > INT_MAX)
        return false;
    value = static_cast<int>(n);
    return true;
}

// "r,g,b" cut at its first two commas (missing parts are empty); false when a part is no number.
bool parse_colour(const std::string& text, paint::Rgb& colour)
{
    std::string parts[3];
    std::size_t start = 0;
    // Once no comma is left, start becomes size + 1, which ends the loop and leaves the later
    // parts empty. After a trailing comma start equals size, where substr still gives an empty
    // part. The third part takes all the rest: "1,2,3,4" yields "3,4", which colour_part refuses.
    for (int k = 0; k < 3 && start <= text.size(); ++k) {
        const std::size_t comma = k < 2 ? text.find(',', start) : std::string::npos;
        parts[k] = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    }
    int v[3];
    for (int k = 0; k < 3; ++k)
        if (!colour_part(parts[k], v[k]))
            return false;
    // The parts wrap instead of being clamped: 300 becomes 44 and -1 becomes 255.
    colour = paint::Rgb(v[0] & 0xFF, v[1] & 0xFF, v[2] & 0xFF);
    return true;
}

} // namespace

int brush_set_slot_count()
{
    return std::clamp(paint::prm::brushes_per_set, paint::BRUSH_SETS_MIN, paint::BRUSH_SETS_MAX);
}

QBrushSetButton::QBrushSetButton(const QString& text) : QPushButton(text)
{
    setFocusPolicy(Qt::NoFocus);
}

// ---- Slots ----------------------------------------------------------------------------------

QBrushSetItem::QBrushSetItem(QBrushSet* owner) : CWidget(owner), owner(owner) {}

void QBrushSetItem::left_down(int, int)
{
    owner->select_slot(this);
}

void QBrushSetItem::left_double_click(int, int)
{
    // register_slot works on owner->current, so this relies on the first press of the double click
    // having selected the slot. A named slot can be registered anew this way, while the button
    // would only update it.
    owner->register_slot();
}

void QBrushSetItem::paintEvent(QPaintEvent*)
{
    paint::Rgb background = k_white, ink = k_black;
    if (owner->current == this) {
        // A free current slot gets pale grey instead of the highlight. delete_slot keeps the slot
        // current, so it changes from one look to the other on its next paint.
        if (brush && !brush->name.empty())
            background = k_highlight, ink = k_white;
        else
            background = k_free_current;
    }
    paint_row(this, brush ? brush->name : std::string(), background, ink);
}

QBrushSet::QBrushSet(int slot_count)
{
    for (int i = 0; i < slot_count; ++i) {
        auto* slot = new QBrushSetItem(this);
        slot->setObjectName(QStringLiteral("brush_slot"));
        items.push_back(slot);
    }
}

void QBrushSet::set_buttons(QPushButton* set_update, QPushButton* del, QPushButton* up, QPushButton* down)
{
    set_button = set_update;
    delete_button = del;
    up_button = up;
    down_button = down;
}

void QBrushSet::set_brush_set(paint::c_brush_set* set)
{
    brush_set = set;
    // The old selection referred to a brush of the previous set; keeping it would let the buttons
    // act on a brush the user has not picked.
    current = nullptr;
    // Slots beyond the set's last brush get null, which is why the slot actions test the brush as
    // well as current.
    const int shown = set ? std::min(set->brushes.size(), static_cast<int>(items.size())) : 0;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        items[i]->brush = i < shown ? set->brushes.at(i) : nullptr;
        items[i]->redraw();
    }
    // The pointers are tested because the panel's constructor shows the first set before it has
    // created its buttons.
    for (QPushButton* button : {set_button, delete_button, up_button, down_button})
        if (button)
            button->setEnabled(false);
}

void QBrushSet::show_slot_kind(bool named)
{
    if (set_button)
        set_button->setText(named ? panel_text("更新", "update") : panel_text("登録", "set"));
    if (delete_button)
        delete_button->setEnabled(named);
}

void QBrushSet::select_slot(QBrushSetItem* slot)
{
    // Both the slot that loses the selection and the one that gains it need a repaint, since
    // paintEvent picks its colours by comparing itself with current.
    if (current)
        current->redraw();
    current = slot;
    if (slot)
        slot->redraw();
    if (!slot || !slot->brush) {
        if (set_button)
            set_button->setEnabled(false);
        if (delete_button)
            delete_button->setEnabled(false);
        return;
    }
    if (set_button)
        set_button->setEnabled(true);
    show_slot_kind(!slot->brush->name.empty());
    if (!slot->brush->name.empty())
        apply(*slot->brush);
    update_buttons();
}

void QBrushSet::apply(const paint::c_custom_brush& brush)
{
    std::string tool = brush_set ? brush_set->tool_text : std::string();
    // Any other text on the brush wins over the set's tool, even one that names no tool: it gives
    // command 0, and the set's tool is not tried instead.
    if (!brush.tool_text.empty() && brush.tool_text != "なし")
        tool = brush.tool_text;
    // The tool switches first because current_brush() below must return the brush of the new tool;
    // otherwise the settings would be copied over those of the tool being left.
    if (const int command = brush_set_tool_command(tool))
        exec_command(command);

    paint::Rgb colour;
    if (!brush.color_text.empty() && brush.color_text != "なし" && parse_colour(brush.color_text, colour))
        paint::set_color_rgb(colour);

    // The cast gives null both when no layer is found and when the result is not a paint::Layer,
    // and the current layer then stays.
    if (paint::Pic* picture = get_active_pic(); picture && !brush.layer_text.empty())
        if (auto* layer = dynamic_cast<paint::Layer*>(picture->find_layer(brush.layer_text)))
            paint::Paint::set_current_layer(paint::get_pic_handle(picture), layer);

    if (paint::c_brush* target = paint::current_brush()) {
        target->assign(brush);
        // register_slot later proposes this name in its dialog.
        target->name = brush.name;
    }
}

void QBrushSet::update_buttons()
{
    // With 20 slots, position 0 disables up, and position 19 disables down because 19 + 1 is not
    // below 20.
    const int at = current ? static_cast<int>(std::find(items.begin(), items.end(), current) - items.begin()) : -1;
    if (up_button)
        up_button->setEnabled(current && at > 0);
    if (down_button)
        down_button->setEnabled(current && at + 1 < static_cast<int>(items.size()));
}

void QBrushSet::set_or_update()
{
    if (!current || !current->brush)
        return;
    // The empty name is the only mark of a free slot. show_slot_kind chooses the button's caption
    // by the same rule, so caption and action agree as long as each change of the name is followed
    // by a call to it.
    if (current->brush->name.empty())
        register_slot();
    else
        update_slot();
}

// Overwrites the stored brush without a dialog and, unlike registering, deleting and moving,
// without a message to the application.
void QBrushSet::update_slot()
{
    if (current && current->brush)
        current->brush->assign_brush(paint::current_brush());
}

void QBrushSet::register_slot()
{
    if (!current || !current->brush)
        return;
    // Slot and brush are held in locals because the selection can change while the dialog is open;
    // the brush that was chosen at the start is still the one written.
    QBrushSetItem* slot = current;
    paint::c_custom_brush* stored = slot->brush;
    if (paint::c_brush* brush = paint::current_brush()) {
        // The result 1 stands for OK. If the name was emptied in the dialog, the slot stays free
        // and no settings are copied into it.
        if (app_open_custom_brush_form(stored, brush->name) == 1) {
            // The dialog ran its own event loop: the brush that is current now is the one stored.
            if (!stored->name.empty())
                stored->assign_brush(paint::current_brush());
            slot->redraw();
        }
    }
    show_slot_kind(!stored->name.empty());
    post_changed();
}

void QBrushSet::delete_slot()
{
    if (!current || !current->brush)
        return;
    // Only the name goes. The brush object stays in the set, since the slot still points at it and
    // can register into it again.
    current->brush->name.clear();
    current->redraw();
    show_slot_kind(false);
    post_changed();
}

void QBrushSet::move_up()
{
    move_by(-1);
}

void QBrushSet::move_down()
{
    move_by(1);
}

void QBrushSet::move_by(int step)
{
    if (!current)
        return;
    const int at = static_cast<int>(std::find(items.begin(), items.end(), current) - items.begin());
    const int to = at + step;
    if (to >= 0 && to < static_cast<int>(items.size())) {
        // The slot widgets keep their places and exchange brushes. The selection follows the
        // brush, so repeated clicks carry the same one further: from slot 2, "up" puts its brush
        // in slot 1 and makes slot 1 current.
        std::swap(items[at]->brush, items[to]->brush);
        current = items[to];
        items[at]->redraw();
        items[to]->redraw();
        store_order();
    }
    update_buttons();
    post_changed();
}

// The swap in move_by changes only the slots' pointers; without this write the old order would
// return the next time set_brush_set reads the set.
void QBrushSet::store_order()
{
    if (!brush_set)
        return;
    const int n = std::min(brush_set->brushes.size(), static_cast<int>(items.size()));
    for (int i = 0; i < n; ++i)
        if (items[i]->brush)
            brush_set->brushes.at(i) = items[i]->brush;
}

void QBrushSet::post_changed()
{
    app_on_message("brush_set changed", reinterpret_cast<std::intptr_t>(brush_set), 0);
}

void QBrushSet::on_layout()
{
    stack_rows(items, width(), height());
}

void QBrushSet::paintEvent(QPaintEvent*)
{
    paint_sunken(this);
}

// ---- The list of sets ------------------------------------------------------------------------

QBrushSetListItem::QBrushSetListItem(QBrushSetList* list, paint::c_brush_set* set)
    : CWidget(list), brush_set(set), list(list)
{
    setObjectName(QStringLiteral("brush_set_row"));
}

void QBrushSetListItem::left_down(int, int)
{
    list->select(this);
}

void QBrushSetListItem::left_up(int x, int y)
{
    // The coordinates are relative to the pressed row, which also gets the release, so they can
    // lie outside it; adding the row's position turns them into list coordinates.
    QBrushSetListItem* target = list->row_at(x + this->x(), y + this->y());
    paint::c_brush_mgr* mgr = paint::get_brush_mgr();
    if (!target || target == this || !mgr)
        return;
    // With rows 17 high, row 1 starts at y 18 and row 2 at 35. Pressing row 1 and releasing at its
    // local y 20 gives list y 38, which is 3 into row 2; 3 is below 17 / 2 = 8, so the set goes
    // before that row's set.
    if (y + this->y() - target->y() < target->height() / 2)
        mgr->move_brush_set_before(brush_set, target->brush_set);
    else
        mgr->move_brush_set_after(brush_set, target->brush_set);
}

void QBrushSetListItem::left_double_click(int, int)
{
    if (app_open_brush_set_form(brush_set) == 1) {
        app_on_message("brush_set name changed", 0, 0);
        redraw();
    }
}

void QBrushSetListItem::paintEvent(QPaintEvent*)
{
    const bool selected = list->selected == this;
    paint_row(this, brush_set ? brush_set->name : std::string(), selected ? k_highlight : k_white,
              selected ? k_white : k_black);
}

QBrushSetList::QBrushSetList() : listener(this)
{
    if (paint::c_brush_mgr* mgr = paint::get_brush_mgr()) {
        for (int i = 0; i < mgr->brush_set_count(); ++i)
            rows.push_back(new QBrushSetListItem(this, mgr->brush_set_at(i)));
        mgr->add_brush_set_ui(&listener);
        registered_ = true;
    }
    // Set directly and not through select, because no slots view is attached yet; set_slots_view
    // shows this set once there is one.
    if (!rows.empty())
        selected = rows.front();
}

QBrushSetList::~QBrushSetList()
{
    // registered_ keeps a list that was built without a manager from removing a listener it never
    // added.
    if (paint::c_brush_mgr* mgr = paint::get_brush_mgr(); mgr && registered_)
        mgr->remove_brush_set_ui(&listener);
}

void QBrushSetList::select(QBrushSetListItem* row)
{
    // A second press on the selected row must stop here, since set_brush_set would drop the
    // current slot and disable the buttons.
    if (row == selected)
        return;
    QBrushSetListItem* old = selected;
    selected = row;
    if (old)
        old->redraw();
    if (row)
        row->redraw();
    if (slots_view && row)
        slots_view->set_brush_set(row->brush_set);
}

void QBrushSetList::set_slots_view(QBrushSet* view)
{
    slots_view = view;
    if (view && selected)
        view->set_brush_set(selected->brush_set);
}

// The highlight is found again by the set's address, not by row number. If the second of three
// sets is shown and the first is moved after it, the shown set is now in row 0 and the highlight
// follows. The slots are not rebound, so the current slot survives.
void QBrushSetList::refresh()
{
    selected = nullptr;
    paint::c_brush_mgr* mgr = paint::get_brush_mgr();
    const int n = mgr ? std::min(mgr->brush_set_count(), static_cast<int>(rows.size())) : 0;
    for (int i = 0; i < n; ++i) {
        rows[i]->brush_set = mgr->brush_set_at(i);
        if (slots_view && rows[i]->brush_set == slots_view->brush_set)
            selected = rows[i];
        rows[i]->redraw();
    }
}

QBrushSetListItem* QBrushSetList::row_at(int x, int y) const
{
    for (QBrushSetListItem* row : rows)
        if (row->geometry().contains(x, y))
            return row;
    return nullptr;
}

void QBrushSetList::on_layout()
{
    stack_rows(rows, width(), height());
}

void QBrushSetList::paintEvent(QPaintEvent*)
{
    paint_sunken(this);
}

// ---- The panel ---------------------------------------------------------------------------------

QBrushSetPanel::QBrushSetPanel()
{
    // Read once, so the number of slots and the list height agree even if the setting changes
    // while the panel is open.
    const int n = brush_set_slot_count();
    list_height = ROW_HEIGHT * n + 2;
    slots_view = new QBrushSet(n);
    slots_view->setParent(this);
    list = new QBrushSetList;
    list->setParent(this);
    // Needs both views: it shows the set that the list selected in its constructor.
    list->set_slots_view(slots_view);
    set_button = new QBrushSetButton(panel_text("更新", "update"));
    delete_button = new QBrushSetButton(panel_text("削除", "del"));
    up_button = new QBrushSetButton(panel_text("↑", "up"));
    down_button = new QBrushSetButton(panel_text("↓", "down"));
    for (QBrushSetButton* button : {set_button, delete_button, up_button, down_button})
        button->setParent(this);
    connect(set_button, &QPushButton::clicked, this, &QBrushSetPanel::update_click);
    connect(delete_button, &QPushButton::clicked, this, &QBrushSetPanel::del_click);
    connect(up_button, &QPushButton::clicked, this, &QBrushSetPanel::up_click);
    connect(down_button, &QPushButton::clicked, this, &QBrushSetPanel::down_click);
    slots_view->set_buttons(set_button, delete_button, up_button, down_button);
    // Comes last because height_for_width reads list_height and on_resize places the buttons and
    // both views.
    resize(200, height_for_width(200));
}

void QBrushSetPanel::on_resize(int w, int)
{
    // At the initial width of 200, b is 46 and the buttons start at 2, 50, 98 and 146, 2 pixels
    // apart; c is 96, so the list ends at 98 and the slots begin at 100.
    const int b = (w - 16) / 4;
    set_button->setGeometry(2, 2, b, 20);
    delete_button->setGeometry(b + 4, 2, b, 20);
    up_button->setGeometry(2 * b + 6, 2, b, 20);
    down_button->setGeometry(3 * b + 8, 2, b, 20);
    const int c = (w - 8) / 2;
    list->setGeometry(2, 26, c, list_height);
    slots_view->setGeometry(w / 2, 26, c, list_height);
}

int QBrushSetPanel::height_for_width(int)
{
    // 26 pixels above the list for the button row and 2 below it: 20 slots give 342 + 28 = 370.
    // The width plays no part because rows have a fixed height.
    return list_height + 28;
}

void QBrushSetPanel::update_click()
{
    slots_view->set_or_update();
}

void QBrushSetPanel::del_click()
{
    slots_view->delete_slot();
}

void QBrushSetPanel::up_click()
{
    slots_view->move_up();
}

void QBrushSetPanel::down_click()
{
    slots_view->move_down();
}
