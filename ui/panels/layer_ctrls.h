// The layer list of the layer panel: one row for every layer and folder of the active picture
// whose enclosing folders are all open, the top layer first.
//
// A row (LayerCtrl) holds four cells: the layer's title, its eye button, its thumbnail (a
// folder button in its place for folders).  The rows are where layers are chosen, shown and
// hidden, opened and closed, reordered by dragging one title onto another, made the reference
// layer and turned into selections.  Every change goes through the picture's own operations and
// the undoable layer operations; the list keeps nothing of a layer but which row shows it.
//
// A row is as wide as the list, or as its title's text needs when that is wider: the list then
// scrolls sideways, so that a long name can be read whole in a narrow dock.
//
// The list follows the active picture (an application listener) and, while attached, that
// picture's notifications.  Rows are made on demand, one per layer of the largest picture seen,
// reused by every rebuild and scroll, and die with the list.
//
// A picture may have tens of thousands of layers, and Qt spends time in proportion to a row's
// siblings on every row it is asked to repaint.  So the list finds a layer's row through an
// index rather than by walking the rows, and only rows inside the list's area take repaints:
// the others are shown but have their updates off until a layout brings them into view.
#pragma once

#include "document/pic_listener.h"
#include "ui/widgets/base/listeners.h"
#include "ui/widgets/base/widget.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace paint {
class CPicture;
class Layer;
class Pic;
} // namespace paint

class LayerCtrls;
class LayerCtrl;

// The viewport of the list: parent of every row, draws nothing and lays nothing out.
class LayerCtrls_ : public CWidget {
    Q_OBJECT
public:
    LayerCtrls_() = default;
    void on_resize(int width, int height) override {}
};

// A layer's title: its name, the current-layer and reference-layer marks, and the drop marker
// while a title drag hovers over it.  A left press makes the layer current and starts a move
// drag; a double click opens the layer's options; a right press toggles the reference layer.
class LayerTitle : public CWidget {
    Q_OBJECT
public:
    explicit LayerTitle(LayerCtrl* row);

    // The text the title shows for the layer: its name with the kind prefix ("1: " one-bit,
    // "8: " eight-bit, "v: " vector) and " [LM]" when it has a layer mask.
    static QString title_text(const paint::Layer* layer);

    // -1 or 1 as the pointer's y lies in the upper or lower half (drag enter and move).
    int drop_position_for(int y) const { return y < height() / 2 ? -1 : 1; }
    // The drop of the title `source` at height y: the source's layer goes directly above
    // (upper half) or below (lower half) this row's layer, as one undo step, when both are
    // still layers of the list's attached picture; otherwise nothing moves.  The drop marker
    // goes in every case.
    void drop_from(LayerTitle* source, int y);
    // Runs a move drag from the title until the button is released.
    void start_drag();

    LayerCtrl* row;
    // -1 insert above, 0 none, 1 insert below.
    int drop_position = 0;

    void left_down(int x, int y) override;
    void left_double_click(int x, int y) override;
    void right_down(int x, int y) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The thumbnail of a layer, copied from the layer's thumbnail bitmap whenever its revision or
// size changed.  A left press with Ctrl or Alt turns the layer's alpha into the selection.
class LayerThumbnail : public CWidget {
    Q_OBJECT
public:
    explicit LayerThumbnail(LayerCtrl* row);

    void left_down(int x, int y) override;
    // Brings the image copy up to the layer's thumbnail; false when the layer has none.
    bool refresh_image();

    LayerCtrl* row;
    const paint::Layer* shown_layer = nullptr;
    int copied_revision = -1;
    std::unique_ptr<QImage> image;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The eye: shows and hides the layer, undoably.
class LayerVisibleButton : public CWidget {
    Q_OBJECT
public:
    explicit LayerVisibleButton(LayerCtrl* row);
    void left_down(int x, int y) override;

    LayerCtrl* row;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Opens and closes a folder.
class LayerFolderButton : public CWidget {
    Q_OBJECT
public:
    explicit LayerFolderButton(LayerCtrl* row);
    void left_down(int x, int y) override;

    LayerCtrl* row;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One row: its layer (or none) and its four cells.
class LayerCtrl : public CWidget {
    Q_OBJECT
public:
    explicit LayerCtrl(LayerCtrls* owner);

    // Places the cells for the row's size: the eye at 1 (7 for a clipped layer), then the
    // thumbnail or the folder button, then the title to the right edge.
    void update_layout();
    // The layer's picture when the row has a layer that has one, else null.
    paint::Pic* picture() const;

    paint::Layer* layer = nullptr;
    LayerCtrls* owner;
    LayerTitle* title;
    LayerVisibleButton* visible_button;
    LayerThumbnail* thumbnail;
    LayerFolderButton* folder_button;
};

class LayerCtrls : public QAbstractScrollArea, public paint::PicListener, public QAppListener {
    Q_OBJECT
public:
    // Attaches the active picture, when there is one.
    LayerCtrls();
    ~LayerCtrls() override;

    // Attaches the picture (null detaches): the rows show its layers.
    void set_picture(paint::CPicture* picture);
    // Lays the rows out for the picture's layers, the scroll offset and the list's size.
    void update_layout();
    // Every row gives up its layer, then the rows are laid out again.
    virtual void reset();
    // The first row showing the layer, or null.
    LayerCtrl* find_row(const paint::Layer* layer) const;

    paint::CPicture* picture() const { return picture_; }
    const std::vector<LayerCtrl*>& rows() const { return rows_; }
    LayerCtrls_* list_viewport() const { return viewport_; }
    int scroll_offset() const { return scroll_; }

    // paint::PicListener
    void on_layer_changed(paint::Layer* layer, int what) override;
    void on_layer_kind_changed(paint::Layer* layer) override;
    void on_layer_added(paint::Layer* layer) override;
    void on_layer_removed(paint::Layer* layer) override;
    void on_layer_moved(paint::Layer* layer) override;
    void on_layer_thumbnail_changed(paint::Layer* layer) override;
    void on_reference_layer_changed(paint::Layer* new_layer, paint::Layer* old_layer) override;
    void on_current_layer_changed(paint::Layer* new_layer, paint::Layer* old_layer) override;
    // paint::AppListener
    void on_active_picture_changed(paint::CPicture* picture) override;

public slots:
    void vslider_moved(int value);
    void hslider_moved(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Rows for n layers, the rows from n on without layer, then the layout.
    void fill_rows(int n);
    // A new row at the end of the list.
    void add_row();
    // Every row without a layer and hidden.
    void clear_rows();
    // Whether the row lies inside the area the list can show.
    bool in_view(const LayerCtrl* row) const;
    void repaint_row_of(const paint::Layer* layer);
    // The width the listed rows need for their titles' texts, indent included.
    int names_width(int thumbnail_width) const;

    paint::CPicture* picture_ = nullptr;
    std::vector<LayerCtrl*> rows_;
    // The row of each layer that has one, kept with the rows' layers.
    std::unordered_map<const paint::Layer*, LayerCtrl*> row_of_;
    LayerCtrls_* viewport_;
    int scroll_ = 0;
    int hscroll_ = 0;
};

// How a title's move drag runs: by default a QDrag from the title with empty mime data, executed
// for the move action.  Tests put a runner of their own in its place; an empty function brings
// the default back.
void set_layer_drag_runner(std::function<void(LayerTitle* title)> runner);
