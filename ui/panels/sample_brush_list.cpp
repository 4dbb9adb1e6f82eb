/*
 * Fills a list view with built-in brush presets and applies the preset whose row becomes current.
 * The constructor walks the entry ranges, wraps each name and text in a heap object held by the
 * model, then installs the model and connects to the row signal. From then on a change of row
 * sends the stored text to the current brush.
 */
#include "ui/panels/sample_brush_list.h"

#include "brush/brush_presets.h"
#include "brush/brush_records.h"

#include <QItemSelectionModel>

namespace {

// The list's order of table A: its three groups, by entry ranges (first, last).
struct c_entry_range {
    // Both ends are included, so {55, 57} gives three rows.
    int first;
    int last;
};
// clang-format off
const c_entry_range k_groups[] = {
    {58, 66},                   // "オイルG" .. "たらしこみ乗算"
    {55, 57}, {0, 27},          // "筆圧背景色" .. "鉛筆1 12_239a"
    {28, 54},                   // "鉛筆2 12_239b" .. "迷彩 12_725 @@迷彩柄"
};
// clang-format on

} // namespace

SampleBrushModel::~SampleBrushModel()
{
    delete_all(samples);
}

int SampleBrushModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : samples.size();
}

QVariant SampleBrushModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= samples.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return samples[index.row()]->name;
}

CBrushSampleList::CBrushSampleList()
{
    setFocusPolicy(Qt::NoFocus);
    for (const c_entry_range& group : k_groups)
        for (int i = group.first; i <= group.last; ++i)
            add_sample(paint::brush_preset_names[i], paint::brush_presets_a[i]);
    setModel(&model);
    // setModel gives the view a new selection model, so this connection has to be made after it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CBrushSampleList::current_changed);
}

void CBrushSampleList::add_sample(const char* name, const char* text)
{
    model.samples.push_back(new CSampleBrush(QString::fromLocal8Bit(name), text));
}

void CBrushSampleList::current_changed(const QModelIndex& current, const QModelIndex&)
{
    const int row = current.row();
    // An invalid index, as when the current row is cleared, has row -1 and applies nothing.
    if (row < 0 || row >= model.samples.size())
        return;
    const std::string text = model.samples[row]->brush_text;
    paint::apply_brush_params_text(text);
}
