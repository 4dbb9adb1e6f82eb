/*
 * Fills a list model from a colour file, draws its rows and passes the chosen row's colour to the
 * paint code. The view holds the model and delegate as members, and the delegate reads colours
 * through a pointer to that same model. Painting and selection both look rows up with entry(),
 * whose null result stops them for a row outside the list.
 */
#include "ui/widgets/controls/named_color_list.h"

#include "color/color_mgr.h"
#include "formats/named_color_list.h"
#include "ui/widgets/base/painter.h"

#include <QItemSelectionModel>
#include <QPainter>

int NamedColorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant NamedColorModel::data(const QModelIndex& index, int role) const
{
    const CNamedColor* e = index.isValid() ? entry(index.row()) : nullptr;
    if (!e || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return e->name;
}

const CNamedColor* NamedColorModel::entry(int row) const
{
    // The pointer leads into the vector, so it must not be kept across a load, which may
    // reallocate.
    return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[row] : nullptr;
}

void NamedColorModel::load(const std::string& path)
{
    beginResetModel();
    for (const paint::named_color& c : paint::load_named_color_file(path).entries)
        entries_.push_back({c.color, QString::fromUtf8(c.name.data(), static_cast<int>(c.name.size()))});
    endResetModel();
}

void NamedColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CNamedColor* e = model ? model->entry(index.row()) : nullptr;
    if (!e)
        return;
    const QRect r = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, QColor(200, 200, 255));
    // In a row 20 high the swatch is 18 x 18 with a 1 pixel border; text at 22 leaves a 3 pixel
    // gap.
    fill_rect_rgb(*painter, r.left() + 1, r.top() + 1, 18, r.height() - 2, e->color);
    painter->drawText(QRectF(r.adjusted(22, 4, 0, 0)), e->name, QTextOption());
}

QSize NamedColorDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(200, 20);
}

CNamedColorList::CNamedColorList()
{
    setFocusPolicy(Qt::NoFocus);
    delegate.model = &model;
    setModel(&model);
    setItemDelegate(&delegate);
    // Must follow setModel, which creates the selection model connected here.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CNamedColorList::current_changed);
}

CNamedColorList::~CNamedColorList()
{
    // The members are destroyed before the QListView base, so the view is detached first, and no
    // selection signal can arrive meanwhile.
    disconnect(selectionModel(), nullptr, this, nullptr);
    setItemDelegate(nullptr);
    setModel(nullptr);
}

void CNamedColorList::current_changed(const QModelIndex& current, const QModelIndex&)
{
    if (const CNamedColor* e = model.entry(current.row()))
        paint::set_color_rgb(e->color);
}
