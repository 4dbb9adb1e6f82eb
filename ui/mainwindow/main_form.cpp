#include "ui/mainwindow/main_form.h"

#include "seams/app/document_host.h"
#include "seams/app/idle_interval.h"
#include "seams/app/main_window_host.h"
#include "seams/app/show_message.h"
#include "seams/app/tool_host.h"
#include "brush/brush_mgr.h"
#include "brush/brush_set.h"
#include "document/current_layer.h"
#include "document/bitmap_shift.h"
#include "document/picture.h"
#include "foundation/four_cc.h"
#include "foundation/save_report.h"
#include "platform/cursor.h"
#include "platform/key_event.h"
#include "platform/path_map.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/snapshot_controls.h"
#include "ui/mainwindow/ui_mgr.h"
#include "view/c_view.h"
#include "view/canvas_view.h"
#include "view/snavi.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenuBar>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

namespace {

QString& settings_folder_override()
{
    static QString folder;
    return folder;
}

QString group_key(int n, const char* key)
{
    return QStringLiteral("Quorvel%1/%2").arg(n).arg(QLatin1String(key));
}

} // namespace

// ---- Settings file ----------------------------------------------------------------------------

NSettings::NSettings(const std::string& base_name)
    : QSettings(folder() + "/" + QString::fromLocal8Bit(base_name.c_str()) + ".ini", QSettings::IniFormat)
{
}

bool NSettings::file_usable(const std::string& base_name)
{
    // A pipe, a device or a folder is no file (QFileInfo::isFile), and no dangling link exists.
    const QFileInfo info(folder() + "/" + QString::fromLocal8Bit(base_name.c_str()) + ".ini");
    return !info.exists() || info.isFile();
}

QString NSettings::folder()
{
    const QString& forced = settings_folder_override();
    if (!forced.isEmpty())
        return forced;
    // The application's program folder is the executable's; tests give theirs a folder of
    // their own.
    if (paint::seams().clients && paint::client_registry().app_object_exists())
        return QString::fromLocal8Bit(platform::to_system_path(get_app_dir()).c_str());
    return QCoreApplication::applicationDirPath();
}

void NSettings::set_folder(const QString& folder)
{
    settings_folder_override() = folder;
}

// ---- Construction -----------------------------------------------------------------------------

TQuorvelForm::TQuorvelForm(int number) : Feskora(number), idle_handler_(this)
{
    setWindowTitle(QString::fromUtf8(paint::product_title()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    pages_ = new TQVPages;
    setCentralWidget(pages_);
    setGeometry(50, 50, 700, 500);
    load_settings();
    idle_timer_ = new QTimer(this);
    ui_timer_ = new QTimer(this);
    QObject::connect(idle_timer_, &QTimer::timeout, this, [this] { timeout(); });
    QObject::connect(ui_timer_, &QTimer::timeout, this, [this] { timeout2(); });
    idle_timer_->start(16);
    ui_timer_->start(400);
    setAcceptDrops(true);
    if (number == 0)
        paint::load_snavi(platform::window_of_widget(this));
    if (qEnvironmentVariableIsSet("QV_DEBUG_SNAPSHOT")) {
        snapshot_ = new c_snapshot_handler(this);
        app_add_idle_handler(snapshot_, 3);
    }
}

TQuorvelForm::~TQuorvelForm()
{
    app_remove_idle_handler(&idle_handler_);
    if (snapshot_) {
        app_remove_idle_handler(snapshot_);
        delete snapshot_;
    }
    idle_timer_->stop();
    ui_timer_->stop();
    save_settings();
}

void TQuorvelForm::register_idle_handler()
{
    app_add_idle_handler(&idle_handler_, 3);
}

void TQuorvelForm::load_settings()
{
    const bool second = QFileInfo::exists(NSettings::folder() + "/qqv2.ini");
    const std::string name = second ? "qqv2" : "qqv";
    // Anything but a regular file under the name is not read: the window keeps its defaults.
    if (NSettings::file_usable(name)) {
        NSettings settings(name);
        const int n = number();
        if (settings.contains(group_key(n, "geometry")))
            restoreGeometry(settings.value(group_key(n, "geometry")).toByteArray());
        if (settings.contains(group_key(n, "windowState")))
            restoreState(settings.value(group_key(n, "windowState")).toByteArray(), 0);
        load_folds(settings, n);
    }
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
}

void TQuorvelForm::save_settings()
{
    if (stashed_)
        restore_docks();
    if (!NSettings::file_usable("qqv2")) {
        paint::report_save_failure(platform::to_program_path(QFile::encodeName(NSettings::folder()).toStdString()) + "\\qqv2.ini");
        return;
    }
    NSettings settings("qqv2");
    const int n = number();
    settings.setValue(group_key(n, "geometry"), saveGeometry());
    settings.setValue(group_key(n, "windowState"), saveState(0));
    save_folds(settings, n);
    // Qt writes the file aside and renames it over the old one; a write that fails leaves the
    // old file, and the user is told.
    settings.sync();
    if (settings.status() == QSettings::AccessError)
        paint::report_save_failure(platform::to_program_path(settings.fileName().toLocal8Bit().toStdString()));
}

// ---- Timers -----------------------------------------------------------------------------------

bool is_text_entry_widget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
            return true;
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            if (combo->isEditable())
                return true;
        if (w->isWindow())
            break;
    }
    return false;
}

void TQuorvelForm::timeout()
{
    // The window keeps the keyboard for the program's keys, except while the user types into
    // a text field of its own (a layer name, a number field): taking the focus from there
    // every pass would make typing impossible.
    QWidget* focus = QApplication::focusWidget();
    if (focus != this && isActiveWindow() && !(focus && focus->window() == this && is_text_entry_widget(focus)))
        setFocus();
    try {
        bool done = true;
        // The pass may end with this window's deletion (it was closed during the pass).
        QPointer<TQuorvelForm> alive(this);
        app_on_idle(&done);
        if (!alive)
            return;
        const int interval = paint::idle_interval_ms();
        if (idle_timer_->interval() != interval)
            idle_timer_->setInterval(interval);
    } catch (...) {
        // A failed pass is dropped; the next one runs normally.
    }
}

void TQuorvelForm::timeout2()
{
    try {
        app_timer_tick();
    } catch (...) {
    }
}

void TQuorvelForm::set_cursor(int kind)
{
    HCURSOR cursor = app_get_cursor(kind);
    setCursor(platform::to_qcursor(cursor));
}

// ---- Pages ------------------------------------------------------------------------------------

paint::c_view* TQuorvelForm::current_page() const
{
    return pages_ && pages_->current_page ? pages_->current_page->view : nullptr;
}

TQVTab* TQuorvelForm::page_of_view(const paint::c_view* view) const
{
    return pages_ ? pages_->find_page(view) : nullptr;
}

TQVTab* TQuorvelForm::page_of_picture(const paint::CPicture* picture) const
{
    if (!pages_)
        return nullptr;
    for (TQVTab* tab : pages_->pages)
        if (tab->view && tab->view->picture() == picture)
            return tab;
    return nullptr;
}

// ---- Docks ------------------------------------------------------------------------------------

void TQuorvelForm::stash_docks()
{
    bool docked = false;
    for (NDockWidget* dock : docks())
        if (dock->isVisible() && !dock->isFloating())
            docked = true;
    stashed_ = true;
    paint::c_view* view = current_page();
    paint::TCUI* host = view ? view->host_control() : nullptr;
    if (host) {
        view->get_screen_mapping(&host->keep, pages_, docked);
        if (docked)
            pages_->setUpdatesEnabled(false);
    }
    setUpdatesEnabled(false);
    stashed_layout_ = saveState(0);
    for (NDockWidget* dock : docks()) {
        dock->stashed_visible = dock->isVisible();
        dock->hide();
    }
    setUpdatesEnabled(true);
    pages_->on_docks_stashed();
    if (host)
        view->end_keep_position(&host->keep);
}

void TQuorvelForm::restore_docks()
{
    if (!stashed_)
        return;
    bool docked = false;
    for (NDockWidget* dock : docks())
        if (dock->stashed_visible && !dock->isFloating())
            docked = true;
    stashed_ = false;
    paint::c_view* view = current_page();
    paint::TCUI* host = view ? view->host_control() : nullptr;
    if (host) {
        view->get_screen_mapping(&host->keep, pages_, docked);
        if (docked)
            pages_->setUpdatesEnabled(false);
    }
    pages_->on_docks_restored();
    setUpdatesEnabled(false);
    restoreState(stashed_layout_, 0);
    setUpdatesEnabled(true);
    if (host)
        view->end_keep_position(&host->keep);
}

QByteArray TQuorvelForm::dock_layout() const
{
    return stashed_ ? stashed_layout_ : saveState(0);
}

bool TQuorvelForm::set_dock_layout(const QByteArray& layout)
{
    if (!stashed_)
        return restoreState(layout, 0);
    // Stashed docks come back, take the layout and go again: the docks that the layout shows
    // are the ones the next restore_docks brings back.
    restore_docks();
    const bool read = restoreState(layout, 0);
    stash_docks();
    return read;
}

// ---- Input ------------------------------------------------------------------------------------

void TQuorvelForm::keyPressEvent(QKeyEvent* event)
{
    QMainWindow::keyPressEvent(event);
    key_down_hook(event);
}

void TQuorvelForm::keyReleaseEvent(QKeyEvent* event)
{
    QMainWindow::keyReleaseEvent(event);
    key_up_hook(event);
}

void TQuorvelForm::key_down_hook(QKeyEvent* event)
{
    // A key without a virtual-key code (0) is not a key of the program.
    const int vk = vk_from_key_event(*event);
    if (!vk)
        return;
    try {
        app_key_down(vk, 0);
        if (paint::CanvasView* canvas = get_view_canvas_view(get_active_view()))
            canvas->on_key_down(vk);
    } catch (...) {
    }
}

void TQuorvelForm::key_up_hook(QKeyEvent* event)
{
    const int vk = vk_from_key_event(*event);
    if (event->isAutoRepeat() || !vk)
        return;
    try {
        app_key_up(vk, 0);
        if (paint::CanvasView* canvas = get_view_canvas_view(get_active_view()))
            canvas->on_key_up(vk);
    } catch (...) {
    }
}

void TQuorvelForm::wheelEvent(QWheelEvent* event)
{
    paint::CanvasView* canvas = get_view_canvas_view(current_page());
    if (!canvas)
        return;
    const QPoint at = event->position().toPoint();
    try {
        canvas->wheel(at.x(), at.y(), event->angleDelta().y());
    } catch (...) {
    }
}

void TQuorvelForm::focusInEvent(QFocusEvent* event)
{
    Feskora::focusInEvent(event);
    if (paint::c_ui_mgr* mgr = paint::get_ui_mgr())
        mgr->set_current_form(this);
}

void TQuorvelForm::closeEvent(QCloseEvent* event)
{
    paint::c_ui_mgr* mgr = paint::get_ui_mgr();
    if (!mgr) {
        event->accept();
        return;
    }
    // Window 0 asks about every picture (once a run) while it stays; any other window about
    // the pictures only it shows.  A cancel keeps the window, its pages and its pictures.
    bool proceed = true;
    if (paint::first_window_stays() && number() == 0)
        mgr->ask_save_all_documents(&proceed);
    else
        mgr->ask_save_form_documents(this, &proceed);
    if (!proceed) {
        event->ignore();
        return;
    }
    event->accept();
    if (number() == 0)
        mgr->close_all_forms();
    else
        mgr->close_form_pages(this);
    // Window 0 stays open (hidden by this close) while the setting keeps it; the program ends
    // when no other window is left on the screen, as it does after closing the last window.
    mgr->end_when_none_visible(this);
}

std::vector<std::string> dropped_file_paths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        paths.push_back(platform::to_program_path(url.toLocalFile().toLocal8Bit().toStdString()));
    }
    return paths;
}

void TQuorvelForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TQuorvelForm::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = dropped_file_paths(event->mimeData());
    event->acceptProposedAction();
    for (const std::string& path : paths)
        app_open_dropped_file(path);
}

// ---- The current window -----------------------------------------------------------------------

namespace {

TQuorvelForm* current_form()
{
    paint::c_ui_mgr* mgr = paint::get_ui_mgr();
    return mgr ? mgr->current() : nullptr;
}

} // namespace

bool current_form_has_special_page(int id)
{
    TQuorvelForm* form = current_form();
    return form && form->pages() && form->pages()->find_special_page(id) != -1;
}

void current_form_open_special_page(int id)
{
    if (TQuorvelForm* form = current_form())
        if (form->pages())
            form->pages()->open_special_page(id);
}

void save_debug_snapshot()
{
    TQuorvelForm* form = current_form();
    if (!form)
        return;
    QPixmap pixmap(form->size());
    form->render(&pixmap);
    const QString folder = NSettings::folder() + "/debug";
    QDir().mkpath(folder);
    QSaveFile jpg(folder + "/snapshot.jpg");
    if (jpg.open(QIODevice::WriteOnly) && pixmap.save(&jpg, "JPG"))
        jpg.commit();
}

namespace {

// The view transform of the current page's canvas view ("view centre_x centre_y angle_steps"),
// empty without one: scripts wait on it after they scrolled or turned the view.
std::string snapshot_view_line(TQuorvelForm* form)
{
    TQVPages* pages = form ? form->pages() : nullptr;
    TQVTab* page = pages ? pages->current_page : nullptr;
    paint::CanvasView* canvas = page ? get_view_canvas_view(page->view) : nullptr;
    if (!canvas)
        return std::string();
    return "view " + QString::number(canvas->center.x, 'f', 3).toStdString() + " " +
           QString::number(canvas->center.y, 'f', 3).toStdString() + " " +
           std::to_string(paint::angle_to_steps(canvas->get_angle())) + "\n";
}

} // namespace

namespace {

// The selection's bytes summed up ("selection full partial x0 y0 x1 y1": the pixels at 255, those
// between 1 and 254, and the box of all non-zero ones, x1 and y1 exclusive), empty while the
// picture has none: scripts check what a selecting tool selected.
std::string snapshot_selection_line(paint::CPicture* pic)
{
    paint::c_bitmap_shift<unsigned char>* mask = pic->has_selection ? pic->get_selection_mask() : nullptr;
    if (!mask)
        return std::string();
    long long full = 0, partial = 0;
    int x0 = pic->width, y0 = pic->height, x1 = 0, y1 = 0;
    for (int y = 0; y < pic->height; ++y) {
        const unsigned char* row = mask->at(0, y);
        for (int x = 0; x < pic->width; ++x) {
            if (row[x] == 0)
                continue;
            ++(row[x] == 255 ? full : partial);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    }
    return "selection " + std::to_string(full) + " " + std::to_string(partial) + " " + std::to_string(x0) + " " +
           std::to_string(y0) + " " + std::to_string(x1) + " " + std::to_string(y1) + "\n";
}

// The picture's rectangle on the screen ("picture x y w h", window coordinates, at the view's
// zoom) and the layer list's titles from the top that show on the screen ("layer_title x y w h
// plain index": the title's visible part; plain is 1 for a shown, unclipped, opaque raster layer
// of the normal blend, index the layer's place in the picture), then "current_layer index count"
// (the current layer's place and the number of layers, folder ends included), for scripts that
// click a layer and draw at picture points.
std::string snapshot_picture_lines(TQuorvelForm* form, const TQVTab* page, paint::CanvasView* canvas)
{
    paint::CPicture* pic = get_view_picture(page->view);
    QWidget* host = page->content;
    if (!pic)
        return std::string();
    const c_dpoint a = canvas->canvas_to_screen(0, 0);
    const c_dpoint b = canvas->canvas_to_screen(pic->width, pic->height);
    // The first screen pixel whose centre lies on the picture (a corner at x.5 starts at x + 1).
    const QPoint corner = host->mapTo(form, QPoint(static_cast<int>(std::floor(std::min(a.x, b.x) + 0.5)),
                                                   static_cast<int>(std::floor(std::min(a.y, b.y) + 0.5))));
    std::string text = "picture " + std::to_string(corner.x()) + " " + std::to_string(corner.y()) + " " +
                       std::to_string(static_cast<int>(std::lround(std::fabs(b.x - a.x)))) + " " +
                       std::to_string(static_cast<int>(std::lround(std::fabs(b.y - a.y)))) + "\n";
    // Each title's height in the window is taken once: a picture may list thousands of layers.
    std::vector<std::pair<int, QWidget*>> tops;
    for (QWidget* title : form->findChildren<QWidget*>(QStringLiteral("layer_title")))
        if (title->isVisible())
            tops.emplace_back(title->mapTo(form, QPoint()).y(), title);
    std::stable_sort(tops.begin(), tops.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<QWidget*> titles;
    for (const auto& top : tops)
        titles.push_back(top.second);
    std::vector<int> listed;
    for (int k = pic->layer_count() - 1; k >= 0; --k)
        if (pic->layer_at(k)->listed)
            listed.push_back(k);
    for (std::size_t i = 0; i < titles.size() && i < listed.size(); ++i) {
        const paint::Layer* layer = pic->layer_at(listed[i]);
        const bool plain = !layer->is_folder() && !layer->is_folder_end() && layer->visible && !layer->group_prev &&
                           !layer->is_vector() && layer->opacity == 255 && layer->blend_key == paint::four_cc("norm");
        // The part of the title the list's viewport and the dock leave on the screen.
        const QRect shown = titles[i]->visibleRegion().boundingRect();
        if (shown.width() < 4 || shown.height() < 4)
            continue;
        const QPoint at = titles[i]->mapTo(form, shown.topLeft());
        text += "layer_title " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
                std::to_string(shown.width()) + " " + std::to_string(shown.height()) + " " + (plain ? "1 " : "0 ") +
                std::to_string(listed[i]) + "\n";
    }
    if (const paint::Layer* current = paint::current_layer_of(pic)) {
        text += "current_layer " + std::to_string(pic->index_of_layer(current)) + " " +
                std::to_string(pic->layer_count()) + "\n";
        // A vector layer's strokes, and the key points of its newest one.
        const int strokes = current->strokes.size();
        if (current->is_vector())
            text += "strokes " + std::to_string(strokes) + " " +
                    std::to_string(strokes ? current->strokes.at(strokes - 1)->key_points.size() : 0) + "\n";
    }
    text += snapshot_selection_line(pic);
    return text;
}

} // namespace

void TQuorvelForm::c_snapshot_handler::idle(int, bool*)
{
    const paint::c_view* view = form->current_page();
    const int count = static_cast<int>(form->pages()->pages.size());
    TQVTab* page = form->pages()->current_page;
    const QSize size = page && page->content ? page->content->size() : QSize();
    if (!view || !form->isVisible())
        return;
    // A moved slider, an opened dock or menu, a layer added to the list, the picture moved or
    // the view scrolled or turned, a tab's title changed is written too.
    paint::CanvasView* canvas = page ? get_view_canvas_view(page->view) : nullptr;
    std::string controls = snapshot_control_lines(form) +
                           (canvas ? snapshot_picture_lines(form, page, canvas) : std::string()) +
                           snapshot_view_line(form);
    for (TQVTab* tab : form->pages()->pages)
        controls += tab->title + "\n";
    if (view == written && count == written_pages && size == written_size && controls == written_controls)
        return;
    if (write_view_snapshot(form)) {
        written = view;
        written_pages = count;
        written_size = size;
        written_controls = controls;
    }
}

bool write_view_snapshot(TQuorvelForm* form)
{
    TQVPages* pages = form ? form->pages() : nullptr;
    TQVTab* page = pages ? pages->current_page : nullptr;
    paint::CanvasView* canvas = page ? get_view_canvas_view(page->view) : nullptr;
    if (!canvas || !page->content || !page->content->isVisible() || !canvas->is_up_to_date())
        return false;
    const QString folder = NSettings::folder() + "/debug";
    QDir().mkpath(folder);
    // Both files are replaced whole (written aside, then renamed): scripts read them while the
    // program writes them again.
    QSaveFile png(folder + "/snapshot.png");
    if (!png.open(QIODevice::WriteOnly) || !form->grab().save(&png, "PNG") || !png.commit())
        return false;
    const QPoint at = page->content->mapTo(form, QPoint(0, 0));
    std::string text = "menubar " + std::to_string(form->menuBar()->isVisible() ? form->menuBar()->height() : 0) + "\n";
    text += "canvas " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
            std::to_string(page->content->width()) + " " + std::to_string(page->content->height()) + "\n";
    text += "zoom " + QString::number(canvas->get_zoom(), 'g', 10).toStdString() + "\n";
    text += snapshot_view_line(form);
    for (TQVTab* tab : pages->pages)
        text += "tab " + tab->title + "\n";
    // The tool buttons shown (object name "tool_<id>"), in window coordinates.
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        const QString name = button->objectName();
        if (!name.startsWith(QLatin1String("tool_")) || !button->isVisible())
            continue;
        const QPoint corner = button->mapTo(form, QPoint(0, 0));
        text += name.toStdString() + " " + std::to_string(corner.x()) + " " + std::to_string(corner.y()) + " " +
                std::to_string(button->width()) + " " + std::to_string(button->height()) + "\n";
    }
    text += snapshot_picture_lines(form, page, canvas);
    text += snapshot_control_lines(form);
    // The brush sets' names ("brush_set <index> <name>"): scripts check the sets kept across runs.
    if (const paint::c_brush_mgr* brushes = paint::get_brush_mgr())
        for (int i = 0; i < brushes->brush_set_count(); ++i)
            text += "brush_set " + std::to_string(i) + " " + brushes->brush_set_at(i)->name + "\n";
    QSaveFile file(folder + "/snapshot.txt");
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.commit();
}
