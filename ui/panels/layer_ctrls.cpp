/*
 * Shows the listed layers of the active picture as a column of rows and turns presses and drops on
 * a row's cells into changes of the picture. The cells alter the picture, not the rows; the
 * display follows when the picture notifies LayerCtrls, which repaints the row concerned or lays
 * out all of them. Rows are pooled: surplus ones are hidden with a null layer and used again
 * later, so the cells test the row's layer before they use it. LayerCtrls::update_layout alone
 * binds layers to rows and fills the index from layer to row, and scrolling runs through it too.
 */
#include "ui/panels/layer_ctrls.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "document/layer_ops.h"
#include "document/pic_command.h"
#include "document/picture.h"
#include "foundation/dib.h"
#include "foundation/gdi_helpers.h"
#include "raster/layer.h"
#include "ui/panels/panel_resources.h"
#include "ui/widgets/base/painter.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>

namespace {

// The side of the thumbnail box and the least row height.
constexpr int THUMBNAIL_BOX = 40;
// Serves also as the sideways scroll step and as the blank space the vertical range allows below
// the last row.
constexpr int MIN_ROW_HEIGHT = 20;
// Indent per enclosing folder.
constexpr int DEPTH_INDENT = 10;
// The folder button's width and height.
constexpr int FOLDER_BUTTON = 20;

const paint::Rgb k_red(255, 0, 0);
const paint::Rgb k_white(255, 255, 255);
const paint::Rgb k_current(130, 130, 190);
const QColor k_thumbnail_gray(160, 160, 164);

// Created at the first call, so it can be used at any point of the start-up. While it is empty,
// start_drag runs a real drag.
std::function<void(LayerTitle*)>& drag_runner()
{
    static std::function<void(LayerTitle*)> runner;
    return runner;
}

// Null also when the layer's picture is not a Pic; callers take null as nothing to do.
paint::Pic* pic_of(const paint::Layer* layer)
{
    return layer ? dynamic_cast<paint::Pic*>(layer->picture()) : nullptr;
}

// Whether the layer is still in the list of the picture.
bool layer_in(paint::CPicture* picture, const paint::Layer* layer)
{
    return picture && layer && picture->index_of_layer(layer) >= 0;
}

} // namespace

// Replaces the drag that a press on a title starts; an empty function brings the real one back.
void set_layer_drag_runner(std::function<void(LayerTitle*)> runner)
{
    drag_runner() = std::move(runner);
}

// ---- LayerTitle -------------------------------------------------------------------------------

LayerTitle::LayerTitle(LayerCtrl* r) : CWidget(r), row(r)
{
    // Without this Qt delivers none of the drag and drop events handled below.
    setAcceptDrops(true);
    // How the program's debug snapshot finds the titles on the screen.
    setObjectName(QStringLiteral("layer_title"));
}

// Marks are added one after the other, each prefix in front of the text so far: an 8-bit layer
// "sky" with a mask reads "8: sky [LM]". names_width measures this same text, so a mark added here
// widens the rows as well.
QString LayerTitle::title_text(const paint::Layer* layer)
{
    std::string text = layer->name;
    if (paint::is_1bit_layer(layer))
        text = "1: " + text;
    if (paint::is_8bit_layer(layer))
        text = "8: " + text;
    if (layer->is_vector())
        text = "v: " + text;
    if (layer->has_mask())
        text += " [LM]";
    return QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()));
}

void LayerTitle::paintEvent(QPaintEvent*)
{
    paint::Layer* layer = row->layer;
    paint::Pic* pic = pic_of(layer);
    if (!layer || !pic)
        return;
    CPainter painter(this);
    const int w = width();
    const int h = height();
    int bx = 0, by = 0, bw = w, bh = h;
    // The reference layer's title is filled red first and its background painted two pixels
    // further in, which leaves a red frame. The current layer's colour is chosen separately, so
    // one layer can show both.
    if (pic->get_reference_layer() == layer) {
        fill_rect_rgb(painter, 0, 0, w - 1, h - 1, k_red);
        bx = by = 2;
        bw = w - 2;
        bh = h - 2;
    }
    fill_rect_rgb(painter, bx, by, bw, bh, pic->get_current_layer() == layer ? k_current : k_white);
    draw_text_at(painter, 3, (h - painter.fontMetrics().height()) / 2, title_text(layer));
    // Painted last, so the mark lies over background and text: -1 marks the upper edge, 1 the
    // lower, and 0 draws nothing.
    if (drop_position == -1)
        fill_rect_rgb(painter, 0, 0, w, 2, k_red);
    else if (drop_position == 1)
        fill_rect_rgb(painter, 0, h - 3, w, h - 1, k_red);
}

void LayerTitle::left_down(int, int)
{
    paint::Layer* layer = row->layer;
    paint::Pic* pic = pic_of(layer);
    if (!layer || !pic)
        return;
    // The layer becomes current before the drag starts, so a plain press selects it even if
    // nothing is dropped. The drag comes last because its event loop may rebind this row; nothing
    // after it relies on the layer read above.
    paint::Paint::set_current_layer(paint::get_pic_handle(pic), layer);
    start_drag();
}

void LayerTitle::start_drag()
{
    if (drag_runner()) {
        drag_runner()(this);
        return;
    }
    // Inside the program only: the drop reads the source widget, not the data.
    auto* drag = new QDrag(this);
    // The data is empty but must be set: QDrag does not start a drag without a mime data object.
    // The drag takes ownership of it.
    drag->setMimeData(new QMimeData);
    // Blocks until the drag ends, while other events go on being handled.
    drag->exec(Qt::MoveAction);
}

void LayerTitle::left_double_click(int, int)
{
    paint::Layer* layer = row->layer;
    if (!layer || !pic_of(layer))
        return;
    app_open_layer_option_form(layer);
}

void LayerTitle::right_down(int, int)
{
    paint::Layer* layer = row->layer;
    paint::Pic* pic = pic_of(layer);
    if (!layer || !pic)
        return;
    // A toggle: a right press on the layer that is already the reference clears it.
    pic->set_reference_clayer(pic->get_reference_clayer() == layer ? nullptr : layer);
}

void LayerTitle::dragEnterEvent(QDragEnterEvent* event)
{
    // The source is null for a drag from another program, so the cast refuses it. A title from
    // another list passes here; drop_from then checks that its layer belongs to the picture shown.
    if (!qobject_cast<LayerTitle*>(event->source())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    drop_position = drop_position_for(event->pos().y());
    update();
}

void LayerTitle::dragMoveEvent(QDragMoveEvent* event)
{
    if (!qobject_cast<LayerTitle*>(event->source())) {
        event->ignore();
        return;
    }
    // Accepted anew at each move, with the mark recomputed, since the pointer may have crossed
    // into the other half of the title.
    event->acceptProposedAction();
    drop_position = drop_position_for(event->pos().y());
    update();
}

void LayerTitle::dragLeaveEvent(QDragLeaveEvent*)
{
    drop_position = 0;
    update();
}

void LayerTitle::dropEvent(QDropEvent* event)
{
    auto* source = qobject_cast<LayerTitle*>(event->source());
    if (!source) {
        event->ignore();
        return;
    }
    drop_from(source, event->pos().y());
    event->acceptProposedAction();
}

// Does the work of a drop, apart from the event, with y in this title's coordinates. A null source
// or a layer that has left the picture moves nothing, but the mark is cleared all the same.
void LayerTitle::drop_from(LayerTitle* source, int y)
{
    paint::Layer* moved = source ? source->row->layer : nullptr;
    paint::Layer* target = row->layer;
    // The drag runs a nested event loop in which the idle pass may have closed or changed the
    // picture: both layers must still be in the picture this list shows.
    paint::CPicture* shown = row->owner->picture();
    if (layer_in(shown, moved) && layer_in(shown, target)) {
        // Rows run from the last layer down to the first, so "after" in the picture's order is
        // "above" on the screen. In a title 24 high, y = 5 puts the layer above the target and y =
        // 12 below it.
        if (y < height() / 2)
            paint::move_layer_after(moved, target);
        else
            paint::move_layer_before(moved, target);
    }
    // Qt sends no leave event after a drop, so the mark has to be cleared here.
    drop_position = 0;
    update();
}

// ---- LayerThumbnail ---------------------------------------------------------------------------

LayerThumbnail::LayerThumbnail(LayerCtrl* r) : CWidget(r), row(r) {}

// Brings the cached image up to date and tells whether there is one to draw. The pixels are copied
// only when the layer, the bitmap's size or its revision has changed, so ordinary repaints reuse
// the image. False means no layer, no Pic or no usable bitmap, and the caller paints a plain box.
bool LayerThumbnail::refresh_image()
{
    const paint::Layer* layer = row->layer;
    // Rows are reused for other layers, and two layers can have the same revision number;
    // forgetting the copied revision forces a new copy. shown_layer is only compared, not
    // followed.
    if (layer != shown_layer) {
        shown_layer = layer;
        copied_revision = -1;
    }
    if (!layer || !pic_of(layer) || !layer->thumbnail)
        return false;
    const paint::c_dib24* bitmap = layer->thumbnail;
    if (bitmap->width <= 0 || bitmap->height <= 0 || !bitmap->bits)
        return false;
    if (image && (image->width() != bitmap->width || image->height() != bitmap->height))
        image.reset();
    // A new QImage has undefined pixels, so it is filled whatever the revision says.
    bool created = false;
    if (!image) {
        image.reset(new QImage(bitmap->width, bitmap->height, QImage::Format_RGB888));
        created = true;
    }
    if (!created && layer->thumbnail_revision == copied_revision)
        return true;
    copied_revision = layer->thumbnail_revision;
    // The bitmap keeps blue first and RGB888 wants red first, so the outer bytes change places:
    // 10, 20, 30 becomes 30, 20, 10. Each line's start is asked for anew because QImage pads its
    // lines to four bytes: 5 pixels take 15 bytes but 16 in memory.
    for (int y = 0; y < bitmap->height; ++y) {
        const unsigned char* from = bitmap->pixel(0, y);
        unsigned char* to = image->scanLine(y);
        for (int x = 0; x < bitmap->width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return true;
}

void LayerThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (refresh_image()) {
        painter.setPen(k_thumbnail_gray);
        // A pen outline covers one pixel more than the given size, hence w - 1 and h - 1. The
        // image fills the inside of that frame, which is why the layout makes this cell two pixels
        // larger each way than the thumbnail.
        painter.drawRect(0, 0, w - 1, h - 1);
        painter.drawImage(QRect(1, 1, w - 2, h - 2), *image);
    } else {
        painter.fillRect(0, 0, w, h, k_thumbnail_gray);
    }
}

// A press with Alt or Ctrl turns the layer into a selection, with Shift passed on as a flag; both
// together subtract the layer from the selection, and Shift is then not used. Without Alt or Ctrl
// the press does nothing, not even make the layer current.
void LayerThumbnail::left_down(int, int)
{
    paint::Layer* layer = row->layer;
    paint::Pic* pic = pic_of(layer);
    if (!layer || !pic)
        return;
    // The application's modifier state, not the event's.
    const bool alt = paint::key_state.alt != 0;
    const bool ctrl = paint::key_state.ctrl != 0;
    const bool shift = paint::key_state.shift != 0;
    if (!alt && !ctrl)
        return;
    // Lives to the end of the function, so the selection change below happens inside the command's
    // bracket.
    paint::c_pic_set_cmd bracket(pic, paint::CMD_SELECT_LAYER_ALPHA);
    if (alt && ctrl)
        pic->selection_subtract_clayer(layer);
    else
        pic->selection_from_clayer(layer, shift);
}

// ---- LayerVisibleButton, LayerFolderButton -----------------------------------------------------

LayerVisibleButton::LayerVisibleButton(LayerCtrl* r) : CWidget(r), row(r) {}

void LayerVisibleButton::paintEvent(QPaintEvent*)
{
    CPainter painter(this);
    fill_rect_rgb(painter, 0, 0, width(), height(), k_white);
    const paint::Layer* layer = row->layer;
    if (!layer)
        return;
    const bool visible = layer->visible != 0;
    // Without a loaded pixmap a character stands in, so the state can still be read.
    if (const QPixmap* pixmap = loaded_layer_pixmap(visible ? LAYER_PIXMAP_VISIBLE : LAYER_PIXMAP_HIDDEN))
        painter.drawPixmap(0, 0, *pixmap);
    else
        draw_text_at(painter, 0, 0, visible ? QString::fromUtf8("○") : QStringLiteral("_"));
}

void LayerVisibleButton::left_down(int, int)
{
    paint::Layer* layer = row->layer;
    paint::Pic* pic = pic_of(layer);
    if (!layer || !pic)
        return;
    paint::Paint::set_layer_visible(paint::get_pic_handle(pic), layer, layer->visible == 0);
}

// The size is fixed here because the row layout reads the button's width to place the title, and
// names_width counts on the same constant.
LayerFolderButton::LayerFolderButton(LayerCtrl* r) : CWidget(r), row(r)
{
    resize(FOLDER_BUTTON, FOLDER_BUTTON);
}

void LayerFolderButton::paintEvent(QPaintEvent*)
{
    const paint::Layer* layer = row->layer;
    if (!layer)
        return;
    QPainter painter(this);
    if (const QPixmap* pixmap
        = loaded_layer_pixmap(layer->is_open_folder() ? LAYER_PIXMAP_FOLDER_OPEN : LAYER_PIXMAP_FOLDER_CLOSED))
        painter.drawPixmap(0, 0, *pixmap);
}

void LayerFolderButton::left_down(int, int)
{
    paint::Layer* layer = row->layer;
    paint::Pic* pic = pic_of(layer);
    if (!layer || !pic)
        return;
    // Only the two folder states are swapped; a layer of another kind is left as it is. The change
    // of kind comes back through on_layer_kind_changed, which rebuilds the rows.
    if (layer->section == paint::SECTION_CLOSED_FOLDER)
        pic->set_layer_kind(layer, paint::SECTION_OPEN_FOLDER);
    else if (layer->section == paint::SECTION_OPEN_FOLDER)
        pic->set_layer_kind(layer, paint::SECTION_CLOSED_FOLDER);
}

// ---- LayerCtrl --------------------------------------------------------------------------------

LayerCtrl::LayerCtrl(LayerCtrls* o)
    : CWidget(o->list_viewport()), owner(o), title(new LayerTitle(this)),
      visible_button(new LayerVisibleButton(this)), thumbnail(new LayerThumbnail(this)),
      folder_button(new LayerFolderButton(this))
{
    update_layout();
}

paint::Pic* LayerCtrl::picture() const
{
    return pic_of(layer);
}

// Places the eye, then the thumbnail or the folder button, and gives the title the rest. The
// thumbnail must have its size already, since the title starts where it ends: in an ungrouped row
// 200 wide with a 42-pixel thumbnail, the eye is at 1, the thumbnail at 17 and the title at 59,
// 141 wide. A grouped layer shifts everything 6 pixels right. names_width repeats these sums, so
// both must change together.
void LayerCtrl::update_layout()
{
    const int w = width();
    const int h = height();
    const int a = paint::is_layer_grouped(layer) ? 7 : 1;
    visible_button->setGeometry(a, (h - 16) / 2, 16, 16);
    const bool folder = layer && layer->is_folder();
    QWidget* cell = folder ? static_cast<QWidget*>(folder_button) : static_cast<QWidget*>(thumbnail);
    thumbnail->setVisible(!folder);
    folder_button->setVisible(folder);
    cell->move(a + 16, (h - cell->height()) / 2);
    const int title_x = a + 16 + cell->width();
    title->setGeometry(title_x, 1, w - title_x, h - 2);
}

// ---- LayerCtrls -------------------------------------------------------------------------------

LayerCtrls::LayerCtrls() : paint::PicListener("layer_ctrls"), viewport_(new LayerCtrls_)
{
    // The scroll area takes ownership of the viewport, and the rows are children of the viewport.
    setViewport(viewport_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LayerCtrls::vslider_moved);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &LayerCtrls::hslider_moved);
    // Comes after the connections, since this first layout already sets the scroll ranges.
    if (paint::Pic* active = get_active_pic())
        set_picture(active);
}

LayerCtrls::~LayerCtrls()
{
    // The picture must not go on notifying a list that no longer exists.
    paint::pic_remove_listener(picture_, this);
}

void LayerCtrls::set_picture(paint::CPicture* picture)
{
    // Leaves the old picture before picture_ is replaced, so attaching the same picture again does
    // not register the list twice.
    paint::pic_remove_listener(picture_, this);
    picture_ = picture;
    if (!picture_) {
        clear_rows();
    } else {
        paint::pic_add_listener(picture_, this);
        fill_rows(picture_->layer_count());
    }
    viewport_->update();
}

void LayerCtrls::add_row()
{
    // Shown at once, with its updates off until a layout puts it into view: Qt posts the
    // viewport a layout request for every row it shows and, to merge it with the one already
    // posted, searches its queue from the front; the first row's request then sits ahead of the
    // polish requests of the rows made after it.
    auto* row = new LayerCtrl(this);
    row->setUpdatesEnabled(false);
    row->show();
    rows_.push_back(row);
}

// Empties the rows but keeps the widgets for the next picture. Layers and index go together, as
// neither may still point into a picture that has been left.
void LayerCtrls::clear_rows()
{
    for (LayerCtrl* row : rows_) {
        row->layer = nullptr;
        row->hide();
    }
    row_of_.clear();
}

// Grows the pool to n rows and retires those beyond: with 5 rows and n = 3, rows 3 and 4 lose
// their layers and hide. The pool itself does not shrink.
void LayerCtrls::fill_rows(int n)
{
    while (static_cast<int>(rows_.size()) < n)
        add_row();
    for (int i = n; i < static_cast<int>(rows_.size()); ++i) {
        rows_[i]->layer = nullptr;
        rows_[i]->hide();
    }
    // The layout gives the rows their layers and the index anew.
    update_layout();
}

// Rebuilds the rows after a change in the number, order or nesting of the layers. The scroll
// offsets stay, so the list keeps its place unless the new range clamps it.
void LayerCtrls::reset()
{
    if (!picture_)
        return;
    // Every row gives up its layer; the layout that follows shows the rows it fills and hides
    // the others, so a row shown before and after is not hidden in between.
    for (LayerCtrl* row : rows_)
        row->layer = nullptr;
    row_of_.clear();
    fill_rows(picture_->layer_count());
}

// The row's geometry already has the scroll offsets taken off, so this is valid only after the row
// has been placed.
bool LayerCtrls::in_view(const LayerCtrl* row) const
{
    // The list's own size bounds its viewport whichever scroll bars show.
    const QRect area(0, 0, std::max(width(), viewport_->width()), std::max(height(), viewport_->height()));
    return row->geometry().intersects(area);
}

void LayerCtrls::update_layout()
{
    if (!picture_)
        return;
    // Has to come before the loops here and in names_width, which read each layer's depth and
    // listed flag.
    picture_->rebuild_layer_tree();
    const int n = picture_->layer_count();
    // A picture that gained layers unannounced still gets a row for each.
    while (static_cast<int>(rows_.size()) < n)
        add_row();
    const int pw = picture_->width;
    const int ph = picture_->height;
    // Fits the picture's longer side to the box and scales the other. A 640 by 320 picture gives
    // 40 by 20 and rows 24 high; 640 by 80 gives a height of 5, and the rows stay at the least
    // height of 20.
    int tw = THUMBNAIL_BOX;
    int th = THUMBNAIL_BOX;
    if (pw > ph)
        th = static_cast<int>(ph * (static_cast<double>(THUMBNAIL_BOX) / pw));
    else
        tw = static_cast<int>(pw * (static_cast<double>(THUMBNAIL_BOX) / ph));
    const int e = std::max(MIN_ROW_HEIGHT, th + 4);
    // The rows are as wide as the list, or as the widest title's text needs: a name longer
    // than the list shows whole once the list is scrolled sideways.
    const int names = names_width(tw + 2);
    const int wide = std::max(width(), names);
    row_of_.clear();
    int i = 0;
    int s = 0;
    // From the last layer to the first, so the topmost layer gets the first row. i counts listed
    // layers only: unlisted ones leave no gap, and i stays below n, for which rows were made
    // above.
    for (int k = n - 1; k >= 0; --k) {
        paint::Layer* layer = picture_->layer_at(k);
        if (!layer->listed)
            continue;
        LayerCtrl* row = rows_[i];
        row->layer = layer;
        row_of_.emplace(layer, row);
        row->setGeometry(layer->depth * DEPTH_INDENT - hscroll_, e * i - scroll_, wide, e);
        // Before the row's own layout, which reads this size to place the title.
        row->thumbnail->resize(tw + 2, th + 2);
        row->update_layout();
        // A row out of view takes no repaints: Qt would weigh each against every other row.
        // Coming into view turns its updates on, which repaints it and its cells.
        const bool shown = in_view(row);
        row->setUpdatesEnabled(shown);
        row->show();
        if (shown) {
            row->update();
            row->title->update();
            row->visible_button->update();
            row->thumbnail->update();
            row->folder_button->update();
        }
        ++i;
        s += e;
    }
    for (int k = i; k < static_cast<int>(rows_.size()); ++k) {
        rows_[k]->layer = nullptr;
        rows_[k]->hide();
    }
    const int h = height();
    // Both ranges are set last because a clamped value calls this method again from within
    // setRange; by then each row has its layer and place. Ten rows of 44 in a list 300 high give a
    // range up to 440 + 20 - 300 = 160.
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(h);
    bar->setSingleStep(e);
    // A value clamped to the new range comes back through vslider_moved.
    bar->setRange(0, std::max(0, s + MIN_ROW_HEIGHT - h));
    QScrollBar* across = horizontalScrollBar();
    // The viewport's width rather than the list's: a visible vertical bar takes some of the room
    // for names.
    const int view_w = viewport()->width();
    across->setPageStep(view_w);
    across->setSingleStep(MIN_ROW_HEIGHT);
    across->setRange(0, std::max(0, names - view_w));
}

// The width at which the widest row shows its whole title, indent included. A folder at depth 2,
// ungrouped, with a text of 100 pixels needs 20 + 1 + 16 + 20 + 3 + 100 + 3 = 163. Needs an
// attached picture, which update_layout has checked.
int LayerCtrls::names_width(int thumbnail_width) const
{
    int widest = 0;
    const QFontMetrics metrics(font());
    for (int k = picture_->layer_count() - 1; k >= 0; --k) {
        const paint::Layer* layer = picture_->layer_at(k);
        if (!layer->listed)
            continue;
        // The eye, the thumbnail or the folder button, then the text 3 pixels in, and as much
        // again after it.
        const int a = paint::is_layer_grouped(layer) ? 7 : 1;
        const int cell = layer->is_folder() ? FOLDER_BUTTON : thumbnail_width;
        const int text = metrics.horizontalAdvance(LayerTitle::title_text(layer));
        widest = std::max(widest, layer->depth * DEPTH_INDENT + a + 16 + cell + 3 + text + 3);
    }
    return widest;
}

void LayerCtrls::hslider_moved(int value)
{
    // The offset is stored first because the layout places the rows by it; nothing else moves
    // them.
    hscroll_ = value;
    update_layout();
}

// Null for a layer without a row, such as one that is not listed. The second test rejects an index
// entry whose row has since lost its layer or been given another.
LayerCtrl* LayerCtrls::find_row(const paint::Layer* layer) const
{
    const auto found = row_of_.find(layer);
    return found != row_of_.end() && found->second->layer == layer ? found->second : nullptr;
}

void LayerCtrls::repaint_row_of(const paint::Layer* layer)
{
    if (LayerCtrl* row = layer ? find_row(layer) : nullptr) {
        row->update();
        for (QWidget* cell : {static_cast<QWidget*>(row->title), static_cast<QWidget*>(row->visible_button),
                              static_cast<QWidget*>(row->thumbnail), static_cast<QWidget*>(row->folder_button)})
            cell->update();
    }
}

void LayerCtrls::vslider_moved(int value)
{
    scroll_ = value;
    update_layout();
}

void LayerCtrls::resizeEvent(QResizeEvent* event)
{
    // The layout follows even if only the height changed: which rows are in view, the page step
    // and the vertical range depend on it.
    QAbstractScrollArea::resizeEvent(event);
    update_layout();
}

// A new name or visibility needs only a repaint. A clipping change lays out the row first, since
// grouping decides how far its cells are indented. Other kinds of change are ignored here.
void LayerCtrls::on_layer_changed(paint::Layer* layer, int what)
{
    if (what == paint::LAYER_CHANGED_VISIBLE || what == paint::LAYER_CHANGED_NAME) {
        repaint_row_of(layer);
    } else if (what == paint::LAYER_CHANGED_CLIPPING) {
        if (LayerCtrl* row = layer ? find_row(layer) : nullptr)
            row->update_layout();
        repaint_row_of(layer);
    }
}

void LayerCtrls::on_layer_kind_changed(paint::Layer*)
{
    // A full rebuild, as the row may swap its thumbnail for a folder button and opening or closing
    // a folder can change which layers are listed.
    reset();
}

void LayerCtrls::on_layer_added(paint::Layer*)
{
    reset();
}

void LayerCtrls::on_layer_removed(paint::Layer*)
{
    reset();
}

void LayerCtrls::on_layer_moved(paint::Layer*)
{
    reset();
}

void LayerCtrls::on_layer_thumbnail_changed(paint::Layer* layer)
{
    // Only asks for a repaint; the pixels are copied in refresh_image once the cell is painted, so
    // several changes before that cost one copy.
    if (LayerCtrl* row = layer ? find_row(layer) : nullptr)
        row->thumbnail->update();
}

void LayerCtrls::on_reference_layer_changed(paint::Layer*, paint::Layer*)
{
    reset();
}

void LayerCtrls::on_current_layer_changed(paint::Layer* new_layer, paint::Layer* old_layer)
{
    // Both rows change their background. Either layer may be null or have no row, which
    // repaint_row_of passes over.
    repaint_row_of(new_layer);
    repaint_row_of(old_layer);
}

void LayerCtrls::on_active_picture_changed(paint::CPicture* picture)
{
    // A null picture detaches the list and leaves it empty.
    set_picture(picture);
}
