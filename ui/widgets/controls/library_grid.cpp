/*
 * Shows the pictures of a c_library_shelf as a scrolling grid of square cells with a folder box
 * above it. A change of folder, scrolling and resizing lead to layout_cells, which hides the cells
 * of other folders and places the rest from the current offset. A cell paints its own picture,
 * with a red frame when the shelf calls it current for the brush, and a click hands its index to
 * the shelf. Brush notifications reach the chooser, which has the grid repaint the cells in view.
 */
#include "ui/widgets/controls/library_grid.h"

#include "brush/brush_mgr.h"
#include "foundation/dib.h"
#include "ui/widgets/base/listeners.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

// The height of the folder combo box above the grid.
constexpr int COMBO_HEIGHT = 20;
// The most rows a chooser asks room for.
constexpr int ROWS_ASKED = 4;

} // namespace

// ---- Cell ---------------------------------------------------------------------------------------

CLibraryItem::CLibraryItem(const c_library_shelf& shelf) : shelf_(shelf)
{
    resize(shelf.cell_size(), shelf.cell_size());
    setFocusPolicy(Qt::NoFocus);
}

CLibraryItem::~CLibraryItem() = default;

void CLibraryItem::paintEvent(QPaintEvent*)
{
    // The picture is fetched at the first paint, so a cell that is not painted loads nothing. If
    // none comes back, the next paint asks again.
    if (!image_)
        image_.reset(qimage_from_rgb24(shelf_.thumbnail(index)));
    QPainter painter(this);
    if (image_)
        painter.drawImage(0, 0, *image_);
    if (shelf_.is_current(paint::current_brush(), index)) {
        painter.setPen(QPen(Qt::red));
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
}

void CLibraryItem::left_down(int, int)
{
    if (paint::c_brush* brush = paint::current_brush())
        shelf_.choose(brush, index);
}

// ---- Grid ---------------------------------------------------------------------------------------

CLibraryGrid::CLibraryGrid(const c_library_shelf& shelf, const cell_maker& make) : shelf_(shelf)
{
    setFocusPolicy(Qt::NoFocus);
    auto* port = new CWidget;
    const int cell = shelf.cell_size();
    for (int i = 0; i < shelf.count(); ++i) {
        CLibraryItem* item = make();
        item->index = i;
        item->setParent(port);
        // A provisional single column; layout_cells arranges the cells in rows when the grid is
        // resized.
        item->move(0, cell * i);
        cells_.push_back(item);
    }
    setViewport(port);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CLibraryGrid::vslider_moved);
}

int CLibraryGrid::columns() const
{
    // At least one column even in a viewport narrower than a cell; with 0, layout_cells would
    // never start a new row.
    const int n = viewport()->width() / shelf_.cell_size();
    return n < 1 ? 1 : n;
}

void CLibraryGrid::set_folder(const std::string& folder)
{
    if (folder == folder_)
        return;
    folder_ = folder;
    layout_cells();
}

void CLibraryGrid::vslider_moved(int value)
{
    offset_ = value;
    layout_cells();
}

void CLibraryGrid::refresh()
{
    const QRect shown = viewport()->rect();
    for (CLibraryItem* cell : cells_)
        if (!cell->isHidden() && shown.intersects(cell->geometry()))
            cell->update();
}

void CLibraryGrid::resizeEvent(QResizeEvent*)
{
    layout_cells();
}

void CLibraryGrid::layout_cells()
{
    const int cell = shelf_.cell_size();
    const int n = columns();
    int column = 0;
    int row = 0;
    for (CLibraryItem* item : cells_) {
        if (folder_ != "all" && shelf_.folder(item->index) != folder_) {
            item->hide();
            continue;
        }
        // In Qt a change of parent hides the widget, so the show below is needed even for a cell
        // that was visible.
        if (item->parentWidget() != viewport())
            item->setParent(viewport());
        item->move(cell * column, cell * row - offset_);
        item->show();
        if (++column == n) {
            column = 0;
            ++row;
        }
    }
    // The range counts row + 1 rows to include a last one partly filled: 7 cells in 3 columns end
    // with row = 2, so 3 rows. If they are lower than the viewport the maximum is negative, and Qt
    // then allows only the value 0.
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(height() / 2);
    bar->setSingleStep(cell);
    // May clamp the value, which lays the cells out once more at the new offset.
    bar->setRange(0, cell * (row + 1) - viewport()->height());
}

// ---- Panel --------------------------------------------------------------------------------------

CLibraryChooser::CLibraryChooser(const c_library_shelf& shelf, CLibraryGrid* g) : shelf_(shelf)
{
    combo = new QComboBox(this);
    combo->setFocusPolicy(Qt::NoFocus);
    if (const c_string_list* folders = shelf.folders())
        for (int i = 0; i < folders->size(); ++i)
            combo->addItem(QString::fromLocal8Bit(folders->get(i).c_str()));
    grid = g;
    grid->setParent(this);
    // Only now: filling the box chose its first folder, and the grid still shows every picture.
    connect(combo, SIGNAL(currentIndexChanged(QString)), this, SLOT(current_index_changed(QString)));
}

void CLibraryChooser::current_index_changed(const QString& text)
{
    // Uses the same local 8-bit encoding as the filling of the box, so that the text compares
    // equal to the shelf's folder names.
    grid->set_folder(text.toLocal8Bit().toStdString());
}

int CLibraryChooser::height_for_width(int width)
{
    const int cell = shelf_.cell_size();
    const int frame = 2 * grid->frameWidth();
    const int columns = (width - frame) / cell > 1 ? (width - frame) / cell : 1;
    int shown = 0;
    // isHidden and not isVisible, because isVisible is also false for every cell while the panel
    // itself is not on screen.
    for (CLibraryItem* item : grid->cells())
        shown += !item->isHidden();
    // Rounds up: 7 shown cells in 3 columns give (7 + 2) / 3 = 3 rows. The height then allows for
    // at least 1 row and at most ROWS_ASKED.
    const int rows = (shown + columns - 1) / columns;
    return COMBO_HEIGHT + frame + cell * (rows < ROWS_ASKED ? (rows > 0 ? rows : 1) : ROWS_ASKED);
}

void CLibraryChooser::on_resize(int width, int height)
{
    combo->setGeometry(0, 0, width, COMBO_HEIGHT);
    // In a panel lower than the box the grid gets height 0 and not a negative one.
    grid->setGeometry(0, COMBO_HEIGHT, width, height > COMBO_HEIGHT ? height - COMBO_HEIGHT : 0);
}

void CLibraryChooser::on_brush_switched(paint::c_brush*, paint::c_brush*)
{
    grid->refresh();
}

void CLibraryChooser::on_param_changed(paint::c_brush*, int id)
{
    if (id == shelf_.param_id())
        grid->refresh();
}
