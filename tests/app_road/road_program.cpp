/*
 * Runs the Qt program under test for a whole suite and puts its startup state back between cases.
 * start() builds the top-level object, waits for the window to be exposed and then records its
 * size, dock layout and clones of the tool brushes; reset() restores from that record and does
 * nothing without a window. RoadWalk reaches the shared program through one static pointer, giving
 * each case a new Road in SetUp and calling reset() in TearDown. end() must run before start() is
 * used again on the same folder, which is the order restart() keeps.
 */
#include "tests/app_road/road_program.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_params.h"
#include "color/color_mgr.h"
#include "scripting/html_panel.h"
#include "ui/mainwindow/view_panels.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <fstream>
#include <sstream>

namespace roadtest {

void write_file(const std::string& dir, const std::string& relative, const std::string& text)
{
    const QString path = QString::fromStdString(dir + "/" + relative);
    // The folders come first because std::ofstream creates a file but not its missing parents.
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << text;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that did not open inserts no characters, so the result is then an empty string.
    text << in.rdbuf();
    return text.str();
}

RoadProgram::RoadProgram(const Prepare& prepare)
{
    // Returning here leaves guard_ null, which restart() later reads as "do not start".
    if (!road_app_on_x11() || !parts_.ok)
        return;
    guard_ = std::make_unique<paint::c_seam_guard>();
    start(prepare);
}

RoadProgram::~RoadProgram()
{
    end();
}

paint::c_paint_app* RoadProgram::app() const
{
    return top_ ? top_->app() : nullptr;
}

void RoadProgram::start(const Prepare& prepare)
{
    if (prepare)
        prepare(parts_.dir);
    install_program_parts();
    register_view_panels();
    paint::register_html_panels();
    top_ = std::make_unique<qv7_qt>(&parts_);
    TQuorvelForm* form = top_->app()->ui_mgr()->current();
    auto exposed = [&] { return form && form->windowHandle() && form->windowHandle()->isExposed(); };
    wait_until(exposed, 20000);
    // After this return top_ is set but form_ is null: running() is false, and end() skips the
    // event loop yet still destroys top_.
    if (!exposed())
        return;
    // The window has the keyboard, as a window manager gives it to the window just shown (a
    // window without it loses an opened menu again when the program moves its focus).
    form->activateWindow();
    wait_until([&] { return form->isActiveWindow(); }, 5000);
    form_ = form;
    // What every walk leaves as it found it.
    run_for(200);
    start_size_ = form_->size();
    start_layout_ = form_->dock_layout();
    // A restart comes through here again; without the clear, old clones would stay in front and
    // shift the indexes reset() pairs with the tool brushes.
    start_brushes_.clear();
    if (paint::c_brush_mgr* brushes = paint::get_brush_mgr())
        for (int i = 0; i < brushes->tool_brush_count(); ++i)
            start_brushes_.emplace_back(brushes->tool_brush_at(i)->clone());
}

void RoadProgram::reset()
{
    paint::c_paint_app* app = this->app();
    if (!app || !form_)
        return;
    // What a failed walk may have left open: menus, then modal dialogs (their loops end).
    for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i) {
        // The active popup is looked up again on each pass, as closing a submenu can leave its
        // parent open; the limit of ten keeps a popup that will not close from hanging the suite.
        QApplication::activePopupWidget()->close();
        run_for(50);
    }
    for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i) {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
        else
            QApplication::activeModalWidget()->close();
        run_for(100);
    }
    // Modifier keys a failed walk left held on the X server.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    for (const auto& key : {std::make_pair(Qt::ControlModifier, "ctrl"), std::make_pair(Qt::ShiftModifier, "shift"),
                            std::make_pair(Qt::AltModifier, "alt")})
        if (held & key.first)
            Road::hold_key(key.second, false);
    // The other main windows with their pages, then window 0's pictures, without questions.
    for (TQuorvelForm* other : std::vector<TQuorvelForm*>(app->ui_mgr()->forms()))
        if (other != form_)
            app->ui_mgr()->close_form_pages(other);
    // The loop walks a copy of the list, so closing a view cannot invalidate the iteration.
    for (paint::c_view* view : std::vector<paint::c_view*>(app->views()))
        app->close_view(view);
    // Closed views and pictures are deleted later, so their counts must reach zero before the
    // window is restored.
    wait_until([&] { return app->views_to_delete() == 0 && app->pictures_to_delete() == 0; }, 20000);
    app->ui_mgr()->set_current_form(form_);
    if (form_->is_stashed())
        form_->restore_docks();
    form_->set_dock_layout(start_layout_);
    form_->resize(start_size_);
    form_->activateWindow();
    wait_until([&] { return form_->isActiveWindow(); }, 5000);
    app->set_tool(2);
    paint::reset_colors();
    if (paint::c_brush_mgr* brushes = paint::get_brush_mgr())
        for (int i = 0; i < brushes->tool_brush_count() && i < static_cast<int>(start_brushes_.size()); ++i) {
            paint::c_brush* brush = brushes->tool_brush_at(i);
            // Clone i belongs to tool brush i; the loop stops at the shorter of the two lists.
            brush->copy_params(*start_brushes_[static_cast<std::size_t>(i)]);
            brush->take_paint_values(*start_brushes_[static_cast<std::size_t>(i)]);
            brushes->notify_param_changed(brush, paint::BP_ALL);
        }
    run_for(200);
}

int RoadProgram::end()
{
    if (!top_)
        return -1;
    int result = -1;
    if (form_) {
        reset();
        TQuorvelForm* form = form_;
        // The close is queued so that it happens inside exec(); closing earlier would leave no
        // running loop to quit.
        QTimer::singleShot(0, form, [form] { form->close(); });
        result = QApplication::exec();
    }
    // Cleared before top_ goes, so form() never hands out a destroyed window.
    form_ = nullptr;
    top_.reset();
    return result;
}

void RoadProgram::restart(const Prepare& prepare)
{
    end();
    if (guard_)
        start(prepare);
}

// ---- The fixture ------------------------------------------------------------------------------

namespace {
std::unique_ptr<RoadProgram>& suite_program()
{
    static std::unique_ptr<RoadProgram> program;
    return program;
}
} // namespace

void RoadWalk::start_program(const Prepare& prepare)
{
    // When a program already exists, `prepare` is not run.
    if (!suite_program())
        suite_program() = std::make_unique<RoadProgram>(prepare);
}

void RoadWalk::end_program()
{
    suite_program().reset();
}

void RoadWalk::restart_program(const Prepare& prepare)
{
    program().restart(prepare);
    // The old Road still points at the window that the restart destroyed.
    road = Road();
    road.form = program().form();
}

RoadProgram& RoadWalk::program()
{
    if (!suite_program())
        start_program();
    return *suite_program();
}

void RoadWalk::SetUp()
{
    ASSERT_TRUE(road_app_on_x11()) << "run under scripts/xvfb.sh with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(program().running()) << "the program did not start";
    road = Road();
    road.form = program().form();
}

void RoadWalk::TearDown()
{
    program().reset();
}

std::string RoadWalk::open(const std::string& source, const std::string& name)
{
    const std::string file = program().dir() + "/" + name;
    // QFile::copy refuses to overwrite, so an earlier copy goes first; `source` must therefore not
    // be this same file.
    QFile::remove(QString::fromStdString(file));
    if (!QFile::copy(QString::fromStdString(source), QString::fromStdString(file))) {
        ADD_FAILURE() << "cannot copy " << source;
        return std::string();
    }
    // The copy takes over the source's permissions, so one made from a read-only file could not be
    // saved without this.
    QFile::setPermissions(QString::fromStdString(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    open_on_command_line(program().app(), file);
    TQuorvelForm* form = program().form();
    auto shown = [&] {
        TQVTab* page = form->pages()->current_page;
        // Only the start of the title is compared: for "layers.psd" the first ten characters must
        // match, and anything after them is accepted.
        return page && page->title.compare(0, name.size(), name) == 0;
    };
    wait_until(shown, 20000);
    EXPECT_TRUE(shown()) << name << " has no tab";
    attach();
    return file;
}

void RoadWalk::attach()
{
    road.form = program().app()->ui_mgr()->current();
    // A failed assertion leaves only attach(); open() still goes on to return its path.
    ASSERT_TRUE(road.wait_window(program().app())) << "the picture is not drawn";
    ASSERT_TRUE(road.attach_page());
}

} // namespace roadtest
