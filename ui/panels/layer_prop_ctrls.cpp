/*
 * Couples Qt controls to the current layer in both directions. Picture notifications enter through
 * CurrentLayerFollower, which holds the picture pointer, filters changes by layer and by shows(),
 * and hands the layer to the control's show_layer(). User input takes the opposite path: the
 * control looks up the current layer and the edit handle at that moment and calls a paint::Paint
 * setter. The control constructors attach the active picture as their last step, when captions,
 * ranges, models and signal connections are already in place.
 */
#include "ui/panels/layer_prop_ctrls.h"

#include "seams/app/document_host.h"
#include "document/current_layer.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "raster/blend.h"
#include "raster/layer.h"
#include "ui/panels/panel_text.h"

#include <QSignalBlocker>

namespace {

// The blend list's modes in the list's order, with the list's names.
struct blend_item_row {
    std::uint32_t key;
    const char* japanese;
    const char* english;
};

// clang-format off
constexpr blend_item_row blend_item_rows[] = {
    {paint::BLEND_NORM, "通常", "normal"},
    {paint::BLEND_MUL, "乗算", "multiply"},
    {paint::BLEND_SCRN, "スクリーン", "screen"},
    {paint::BLEND_LDDG, "加算", "add"},
    {paint::BLEND_SUB, "減算", "subtract"},
    {paint::BLEND_OVER, "オーバーレイ", "overlay"},
    {paint::BLEND_HLIT, "ハードライト", "hard light"},
    {paint::BLEND_LLIT, "リニアライト", "linear light"},
    {paint::BLEND_VLIT, "ビビッドライト", "vivid light"},
    {paint::BLEND_PLIT, "ピンライト", "pin light"},
    {paint::BLEND_DIV, "覆い焼きカラー", "color dodge"},
    {paint::BLEND_IDIV, "焼き込みカラー", "color burn"},
    {paint::BLEND_LBRN, "焼き込み（リニア)", "linear burn"},
    {paint::BLEND_DARK, "比較(暗)", "darken"},
    {paint::BLEND_LITE, "比較(明)", "lighten"},
    {paint::BLEND_DIFF, "差の絶対値", "difference"},
    {paint::BLEND_SMUD, "除外", "exclusion"},
    {paint::BLEND_COLR, "カラー", "color"},
};
// clang-format on

} // namespace

// ---- CurrentLayerFollower ----------------------------------------------------------------------

CurrentLayerFollower::~CurrentLayerFollower()
{
    // The picture holds a pointer to this listener, so a control that dies first has to leave, or
    // a later notification would reach a destroyed object.
    paint::pic_remove_listener(picture_, this);
}

void CurrentLayerFollower::on_active_picture_changed(paint::CPicture* picture)
{
    // The old picture is left while picture_ still names it, and leaving before joining keeps a
    // repeated call with the same picture from registering twice. picture_ is replaced before the
    // layer is shown because current_layer() reads it.
    paint::pic_remove_listener(picture_, this);
    paint::pic_add_listener(picture, this);
    picture_ = picture;
    show_layer(current_layer());
}

void CurrentLayerFollower::on_current_layer_changed(paint::Layer* new_layer, paint::Layer*)
{
    show_layer(new_layer);
}

void CurrentLayerFollower::on_layer_changed(paint::Layer* layer, int what)
{
    // Changes of other layers or of properties shown elsewhere stop here; a new opacity, for
    // instance, does not refill the blend list.
    if (layer && layer == current_layer() && shows(what))
        show_layer(layer);
}

paint::Layer* CurrentLayerFollower::current_layer() const
{
    return picture_ ? paint::current_layer_of(picture_) : nullptr;
}

paint::PicHandle* CurrentLayerFollower::handle() const
{
    // The cast gives null for a null picture_ and also for a picture that is not a Pic.
    return paint::get_pic_handle(dynamic_cast<paint::Pic*>(picture_));
}

// ---- LayerOpacitySlider ------------------------------------------------------------------------

LayerOpacitySlider::LayerOpacitySlider() : CurrentLayerFollower("layer_opacity")
{
    setObjectName(QStringLiteral("layer_opacity"));
    caption_text = panel_text("不透明度", "opacity");
    minimum = 0.0;
    maximum = 255.0;
    scale = 100.0;
    // Called in this body rather than in the base constructor, where show_layer() would still be
    // pure virtual.
    on_active_picture_changed(get_active_pic());
}

void LayerOpacitySlider::value_changed()
{
    // The slider value is cut, not rounded, to a whole opacity: 127.9 writes 127.
    if (paint::Layer* layer = current_layer())
        paint::Paint::set_layer_opacity(handle(), layer, static_cast<int>(value()));
}

void LayerOpacitySlider::paintEvent(QPaintEvent* event)
{
    // Read at every paint, so a changed setting shows at the next repaint. A null setting pointer
    // counts as 0 and gives one decimal.
    const int display = paint::g_layer_opacity_display ? *paint::g_layer_opacity_display : 0;
    decimals = display == 0 ? 1 : 0;
    CSlider::paintEvent(event);
}

void LayerOpacitySlider::show_layer(paint::Layer* layer)
{
    if (layer)
        set_value(layer->opacity);
}

bool LayerOpacitySlider::shows(int what) const
{
    return what == paint::LAYER_CHANGED_OPACITY;
}

// ---- LayerPropCheck ----------------------------------------------------------------------------

LayerPropCheck::LayerPropCheck(int kind) : CurrentLayerFollower("layer_prop"), kind(kind)
{
    switch (kind) {
    case KIND_LOCK_ALPHA: setText(panel_text("透明保護", "lock alpha")); break;
    case KIND_GROUP_PREV: setText(panel_text("ｸﾞﾙｰﾌﾟ化", "group prev")); break;
    case KIND_VISIBLE: setText(panel_text("表示", "visible")); break;
    default: break;
    }
    setFocusPolicy(Qt::NoFocus);
    resize(100, 20);
    connect(this, &QCheckBox::stateChanged, this, &LayerPropCheck::state_changed);
    on_active_picture_changed(get_active_pic());
}

bool LayerPropCheck::flag_of(const paint::Layer* layer, int kind)
{
    switch (kind) {
    case KIND_LOCK_ALPHA: return layer->preserve_transparency != 0;
    case KIND_GROUP_PREV: return layer->group_prev != 0;
    case KIND_VISIBLE: return layer->visible != 0;
    default: return false;
    }
}

void LayerPropCheck::state_changed(int state)
{
    paint::Layer* layer = current_layer();
    if (!layer)
        return;
    // A partially checked state would count as off.
    const bool on = state == Qt::Checked;
    switch (kind) {
    case KIND_LOCK_ALPHA: paint::Paint::set_layer_lock_alpha(handle(), layer, on); break;
    case KIND_GROUP_PREV: paint::Paint::set_layer_group_prev(handle(), layer, on); break;
    case KIND_VISIBLE: paint::Paint::set_layer_visible(handle(), layer, on); break;
    default: break;
    }
}

void LayerPropCheck::show_layer(paint::Layer* layer)
{
    if (!layer)
        return;
    // Without the blocker, setChecked() would emit stateChanged and state_changed() would write
    // the value just read back to the layer. The block lasts until the function returns.
    const QSignalBlocker quiet(this);
    setChecked(flag_of(layer, kind));
}

bool LayerPropCheck::shows(int what) const
{
    switch (kind) {
    case KIND_LOCK_ALPHA: return what == paint::LAYER_CHANGED_PRESERVE_TRANSPARENCY;
    case KIND_GROUP_PREV: return what == paint::LAYER_CHANGED_CLIPPING;
    case KIND_VISIBLE: return what == paint::LAYER_CHANGED_VISIBLE;
    default: return false;
    }
}

// ---- LayerBlendModeModel -----------------------------------------------------------------------

int LayerBlendModeModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: rows exist only under the invalid root index, and an item reports no
    // children.
    return parent.isValid() ? 0 : static_cast<int>(items.size());
}

QVariant LayerBlendModeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(items.size()))
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return items[index.row()]->name;
}

void LayerBlendModeModel::set_items(std::vector<Item*> list)
{
    // The swap has to lie between the two reset calls, which make attached views drop the indexes
    // they hold into the old list.
    beginResetModel();
    items = std::move(list);
    endResetModel();
}

// ---- LayerBlendModeCtrl ------------------------------------------------------------------------

LayerBlendModeCtrl::LayerBlendModeCtrl() : CurrentLayerFollower("layer_blend_mode")
{
    for (const blend_item_row& row : blend_item_rows)
        modes_.push_back(new LayerBlendModeModel::Item{row.key, panel_text(row.japanese, row.english)});
    pass_ = new LayerBlendModeModel::Item{paint::BLEND_PASS, panel_text("通過", "pass")};
    model.items = modes_;
    setModel(&model);
    // QComboBox selects the first row when it receives a filled model. Clearing that here, before
    // the signal is connected, leaves the box blank when there is no layer and writes nothing.
    setCurrentIndex(-1);
    setFocusPolicy(Qt::NoFocus);
    // The longest list, 18 modes and 'pass' for a folder, has 19 rows and so opens without
    // scrolling.
    setMaxVisibleItems(20);
    resize(200, 20);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LayerBlendModeCtrl::current_index_changed);
    on_active_picture_changed(get_active_pic());
}

LayerBlendModeCtrl::~LayerBlendModeCtrl()
{
    // The list empties before the items go, so nothing reads them afterwards.
    updating_ = true;
    model.set_items({});
    for (LayerBlendModeModel::Item* item : modes_)
        delete item;
    // pass_ is never part of modes_, so the loop above does not free it.
    delete pass_;
}

std::uint32_t LayerBlendModeCtrl::key_at(int row) const
{
    if (row < 0 || row >= static_cast<int>(model.items.size()))
        return 0;
    return model.items[row]->key;
}

void LayerBlendModeCtrl::current_index_changed(int index)
{
    // Index -1 arrives when the selection is cleared. The key below comes from model.items and not
    // from modes_, because a folder's list is shifted by one: row 1 is multiply for a plain layer
    // but normal for a folder.
    if (updating_ || index < 0 || index >= static_cast<int>(model.items.size()))
        return;
    if (paint::Layer* layer = current_layer())
        paint::Paint::set_layer_blend_mode(handle(), layer, model.items[index]->key, nullptr);
}

void LayerBlendModeCtrl::show_layer(paint::Layer* layer)
{
    if (!layer)
        return;
    // Both the model reset and setCurrentIndex() can emit currentIndexChanged, so the flag has to
    // stay set until the selection is final.
    updating_ = true;
    const std::uint32_t key = layer->blend_key;
    std::vector<LayerBlendModeModel::Item*> list;
    if (layer->is_folder())
        list.push_back(pass_);
    list.insert(list.end(), modes_.begin(), modes_.end());
    model.set_items(std::move(list));
    // The first item with the layer's key wins. Multiply gives row 1 for a plain layer and row 2
    // for a folder; a 'pass' key on a plain layer finds nothing and leaves -1, a blank box.
    int selected = -1;
    for (int i = 0; i < static_cast<int>(model.items.size()) && selected < 0; ++i)
        if (model.items[i]->key == key)
            selected = i;
    setCurrentIndex(selected);
    updating_ = false;
}

bool LayerBlendModeCtrl::shows(int what) const
{
    return what == paint::LAYER_CHANGED_BLEND;
}
