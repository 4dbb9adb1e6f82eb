// The choosers of the brush library's pictures: a scrolling grid of square thumbnails, filtered
// by folder, that frames the current brush's picture in red and makes a clicked one the current
// brush's, with a folder combo box above it.  The tip chooser (brush_bitmap_chooser.h) and the
// texture chooser (ui/panels/texture_chooser.h) are the same grid over another shelf: the list
// of pictures, the cell size and the parameter id the brush library announces for a pick.
//
// Cells are made once, one per picture the library holds when the grid is made, in its order.
// A cell makes its thumbnail at its first paint and keeps it (a picture whose thumbnail cannot
// be made draws nothing and tries again at its next paint), so opening the chooser costs only
// the cells that show.  The layout, on every resize, scroll and change of filter: columns =
// viewport width / cell (at least 1); the cells of the folder (every cell for the filter "all")
// fill the rows from the top left less the scroll offset, the others hide; the scroll range
// is 0 .. cell * (rows + 1) - viewport height, rows counting the completed rows.
#pragma once

#include "foundation/string_list.h"
#include "ui/widgets/base/widget.h"
#include "ui/widgets/controls/brush_controls.h"

#include <QAbstractScrollArea>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QImage;

namespace paint {
class c_dib24;
}

// One list of the brush library as a chooser sees it.  Every call goes to the brush manager
// of the moment, and answers nothing (0, null, false) without one or for an index past the end
// of its list.
class c_library_shelf {
public:
    virtual ~c_library_shelf() = default;
    // The side of a cell and of the thumbnails.
    virtual int cell_size() const = 0;
    // The id the brush library notifies when a brush's picture of this kind changes.
    virtual int param_id() const = 0;
    virtual int count() const = 0;
    virtual std::string name(int index) const = 0;
    virtual std::string folder(int index) const = 0;
    // The library's thumbnail, made (and cached on disk) on demand; null when none can be made.
    virtual paint::c_dib24* thumbnail(int index) const = 0;
    virtual bool is_current(const paint::c_brush* brush, int index) const = 0;
    // Makes the entry the brush's picture, with notification.
    virtual void choose(paint::c_brush* brush, int index) const = 0;
    // The folders, each once, in order of first appearance.
    virtual const c_string_list* folders() const = 0;
};

// The shelf of one of the manager's lists, described by a traits type with: `entry` (the
// library's class), `cell` and `id`, `list` and `folders` (the
// manager's list and folders), `of` (the brush's entry) and `choose` (sets the brush's entry,
// notifying).  The entry class has `name`, `folder` and `thumbnail()`.
template <class Traits>
class c_entry_shelf : public c_library_shelf {
public:
    using entry = typename Traits::entry;

    int cell_size() const override { return Traits::cell; }
    int param_id() const override { return Traits::id; }
    int count() const override
    {
        const paint::c_brush_mgr* mgr = paint::get_brush_mgr();
        return mgr ? Traits::list(*mgr).size() : 0;
    }
    std::string name(int index) const override
    {
        const entry* e = at(index);
        return e ? e->name : std::string();
    }
    std::string folder(int index) const override
    {
        const entry* e = at(index);
        return e ? e->folder : std::string();
    }
    paint::c_dib24* thumbnail(int index) const override
    {
        entry* e = at(index);
        return e ? e->thumbnail() : nullptr;
    }
    bool is_current(const paint::c_brush* brush, int index) const override
    {
        const entry* e = at(index);
        return brush && e && Traits::of(*brush) == e;
    }
    void choose(paint::c_brush* brush, int index) const override
    {
        if (entry* e = at(index))
            Traits::choose(*brush, *e);
    }
    const c_string_list* folders() const override
    {
        const paint::c_brush_mgr* mgr = paint::get_brush_mgr();
        return mgr ? &Traits::folders(*mgr) : nullptr;
    }

private:
    static entry* at(int index)
    {
        const paint::c_brush_mgr* mgr = paint::get_brush_mgr();
        if (!mgr || index < 0 || index >= Traits::list(*mgr).size())
            return nullptr;
        return Traits::list(*mgr)[index];
    }
};

// One cell: its entry's thumbnail, framed in red while the entry is the current brush's.  A
// left press makes the entry the current brush's.
class CLibraryItem : public CWidget {
    Q_OBJECT
public:
    explicit CLibraryItem(const c_library_shelf& shelf);
    ~CLibraryItem() override;

    void left_down(int x, int y) override;
    // The thumbnail made at a paint, null until then.
    const QImage* image() const { return image_.get(); }
    const c_library_shelf& shelf() const { return shelf_; }

    int index = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const c_library_shelf& shelf_;
    std::unique_ptr<QImage> image_;
};

class CLibraryGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using cell_maker = std::function<CLibraryItem*()>;
    // One cell of `make` for every entry of the shelf, each given its index.
    CLibraryGrid(const c_library_shelf& shelf, const cell_maker& make);

    // A new filter lays the cells out again; the filter in force changes nothing.
    void set_folder(const std::string& folder);
    // Schedules a repaint of every cell that shows in the viewport.
    void refresh();
    int columns() const;

    const std::vector<CLibraryItem*>& cells() const { return cells_; }
    const std::string& folder() const { return folder_; }
    int offset() const { return offset_; }
    const c_library_shelf& shelf() const { return shelf_; }

public slots:
    void vslider_moved(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layout_cells();

    const c_library_shelf& shelf_;
    std::vector<CLibraryItem*> cells_;
    std::string folder_ = "all";
    int offset_ = 0;
};

// The dock panel: the folder combo box (one entry per folder, no entry for every picture) over
// the grid, which starts with every picture.  Follows the brush library: a brush switch or a
// change of the shelf's parameter repaints the cells that show.
class CLibraryChooser : public CWidget, public q_brush_ui {
    Q_OBJECT
public:
    // Takes ownership of the grid.
    CLibraryChooser(const c_library_shelf& shelf, CLibraryGrid* grid);

    // What the dock asks for: the combo box and the rows the cells shown take at that width, at
    // most four (the grid scrolls the rest), so that a dock opened late is not left a sliver.
    int height_for_width(int width) override;
    void on_resize(int width, int height) override;
    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
    void on_param_changed(paint::c_brush* brush, int id) override;

    QComboBox* combo = nullptr;
    CLibraryGrid* grid = nullptr;

public slots:
    void current_index_changed(const QString& text);

private:
    const c_library_shelf& shelf_;
};
