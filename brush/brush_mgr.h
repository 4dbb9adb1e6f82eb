// The brush manager: the parameter registry, the eight tool brushes and the current brush that
// follows the selected tool, the brush sets, the tip and texture library, and the brush widgets
// that hear every brush change.
//
// There is one manager while the application lives; it publishes itself when it is made and
// withdraws when it goes, and every free function below does nothing (or gives its empty
// result) while there is none. The library load (`load_library`) fills the library, the tool
// brushes and the brush sets; the destructor writes the tool brushes back to "\config\brush.cfg"
// and the sets to their files (brush/brush_set.h). GUI thread only;
// notifications are synchronous and in registration order.
#pragma once

#include "seams/app/app_clients.h"
#include "brush/brush.h"
#include "foundation/ptrvector.h"
#include "foundation/string_list.h"

#include <string>

namespace paint {

class c_brush_set;
class c_config_file;
struct c_stroke_brush;

// A registered slot parameter: its storage kind (STORAGE_UNSIGNED, STORAGE_SIGNED or
// STORAGE_REAL, brush/brush_params.h) and id.
struct c_brush_param_info {
    c_brush_param_info(int k, int i) : kind(k), id(i) {}
    virtual ~c_brush_param_info() = default;
    int kind;
    int id;
};

struct c_brush_param_info_s {
    explicit c_brush_param_info_s(int i) : id(i) {}
    virtual ~c_brush_param_info_s() = default;
    int id;
};

// What brush widgets hear. Both hooks do nothing unless overridden; a widget registers with
// add_brush_ui and unregisters in its destructor.
class c_brush_ui {
public:
    virtual ~c_brush_ui() = default;
    virtual void on_brush_switched(c_brush* brush, c_brush* old) {}
    // id 999: any parameter may have changed.
    virtual void on_param_changed(c_brush* brush, int id) {}
};

// What brush-set panels hear.
class c_brush_set_ui {
public:
    virtual ~c_brush_set_ui() = default;
    virtual void brush_sets_changed() {}
};

// The tool brush slots: 0 brush, 1 eraser, 2 selection brush, 3 selection eraser, 4 lasso,
// 5 lasso fill, 6 rectangle selection and shapes, 7 bucket (the slot column of the tool table,
// seams/app/tool_table.h).
constexpr int TOOL_BRUSHES = 8;
// The slot of a tool's brush, -1 for a tool without one.
int tool_brush_slot(int tool);

class c_brush_mgr {
public:
    // The registry filled, everything else empty; becomes the manager.
    c_brush_mgr();
    // Writes the tool brushes (when the library was loaded), unregisters from the application,
    // deletes what it owns and stops being the manager.
    virtual ~c_brush_mgr();
    c_brush_mgr(const c_brush_mgr&) = delete;
    c_brush_mgr& operator=(const c_brush_mgr&) = delete;

    // ---- Registry ----
    // The constructor registers the parameter table's slot parameters, in its order, and then
    // its pressure curves.
    void register_param(int id, int kind);
    void register_string_param(int id);
    c_brush_param_info* find_param(int id) const;
    c_brush_param_info_s* find_string_param(int id) const;
    const ptrvector<c_brush_param_info>& params() const { return params_; }
    const ptrvector<c_brush_param_info_s>& string_params() const { return string_params_; }

    // ---- Parameters by id ----
    // Throws "error" for an id that is neither registered nor one of the fields size,
    // antialias, mix mode and the two pressure switches.
    double get_param(const c_brush* brush, int id) const;
    // Nothing for null. Sizes are stored unclamped.
    void set_param(c_brush* brush, int id, double value);
    int get_int_param(const c_brush* brush, int id) const;
    void set_int_param(c_brush* brush, int id, int value);
    std::string get_string_param(const c_brush* brush, int id) const;
    void set_string_param(c_brush* brush, int id, const std::string& text);

    // ---- Listeners and the current brush ----
    void add_ui(c_brush_ui* ui);
    void remove_ui(c_brush_ui* ui);
    void notify_param_changed(c_brush* brush, int id);
    c_brush* get_current_brush() const { return current_; }
    void set_current_brush(c_brush* brush, bool notify);
    c_brush* tool_brush(int tool) const;
    c_brush* tool_brush_at(int index) const;
    int tool_brush_count() const { return tool_brushes_.size(); }
    void select_tool_brush(int tool);
    const ptrvector<c_brush_ui>& brush_uis() const { return uis_; }

    // ---- Library ----
    void add_tip_bitmap(const std::string& name, const std::string& path, const std::string& folder);
    void add_texture(const std::string& name, const std::string& path, const std::string& folder);
    // The entry of that name and folder, else the first of that name, else null.
    BrushBitmapSource* find_tip_bitmap(const std::string& name, const std::string& folder) const;
    c_texture_bitmap* find_texture(const std::string& name, const std::string& folder) const;
    const ptrvector<BrushBitmapSource>& tips() const { return tips_; }
    const ptrvector<c_texture_bitmap>& textures() const { return textures_; }
    const c_string_list& tip_folders() const { return tip_folders_; }
    const c_string_list& texture_folders() const { return texture_folders_; }
    // The library by index, in load order: the entry (null for an index outside the list, so
    // -1 gives none) and its file name ("" outside the list).
    int tip_bitmap_count() const { return tips_.size(); }
    BrushBitmapSource* tip_bitmap_at(int index) const;
    std::string tip_bitmap_file_name(int index) const;
    int texture_count() const { return textures_.size(); }
    c_texture_bitmap* texture_at(int index) const;
    std::string texture_file_name(int index) const;

    // The start-up load: the tip and texture folders, the eight tool brushes, the application
    // listener, the brush sets and "\config\brush.cfg". Called once, right after construction.
    void load_library();
    void load_tool_brushes();
    void save_tool_brushes();

    // ---- Brush sets ----
    // The start-up load (part of load_library): N sets of BRUSHES_PER_SET brushes, N the
    // setting brushes_per_set within its range, set i read from brush_set_file(i).
    void load_brush_sets();
    // Every set to the file of its place in the list (a moved set goes to its new index); a
    // file that cannot be written keeps its old content and is reported. The destructor calls
    // it when the sets were loaded.
    void save_brush_sets();
    // Takes ownership; appended at the end.
    void add_brush_set(c_brush_set* set);
    int brush_set_count() const { return brush_sets_.size(); }
    c_brush_set* brush_set_at(int index) const;
    void move_brush_set_before(c_brush_set* set, c_brush_set* target);
    void move_brush_set_after(c_brush_set* set, c_brush_set* target);
    void add_brush_set_ui(c_brush_set_ui* ui) { set_uis_.push_back(ui); }
    void remove_brush_set_ui(c_brush_set_ui* ui) { set_uis_.remove(ui); }

    // Deletes a brush through its virtual destructor; nothing for null.
    static void delete_object(c_brush* object) { delete object; }

private:
    class c_brush_mgr_app_ui : public AppListener {
    public:
        explicit c_brush_mgr_app_ui(c_brush_mgr* m) : mgr(m) {}
        void on_tool_changed(int tool) override { mgr->select_tool_brush(tool); }
        c_brush_mgr* mgr;
    };

    void move_brush_set(c_brush_set* set, c_brush_set* target, int offset);
    std::string tool_brush_file_path() const;

    ptrvector<c_brush_ui> uis_;
    ptrvector<c_brush> tool_brushes_;
    c_brush* current_ = nullptr;
    ptrvector<c_brush_set> brush_sets_;
    bool sets_loaded_ = false;
    ptrvector<c_brush_set_ui> set_uis_;
    c_string_list texture_folders_;
    c_string_list tip_folders_;
    ptrvector<BrushBitmapSource> tips_;
    ptrvector<c_texture_bitmap> textures_;
    c_brush_mgr_app_ui app_ui_;
    bool listening_ = false;
    c_config_file* tool_brush_file_ = nullptr;
    ptrvector<c_brush_param_info> params_;
    ptrvector<c_brush_param_info_s> string_params_;
};

// The manager, null while there is none.
c_brush_mgr* get_brush_mgr();

// ---- The current brush (nothing, or the value in brackets, without manager or brush) ----
c_brush* current_brush();
double get_brush_param(int id); // (0.0)
void set_brush_param(int id, double value);
std::string get_brush_string_param(int id); // ("")
void set_brush_string_param(int id, const std::string& text);
bool get_brush_flag(int id); // (true)
void set_brush_flag(int id, bool on);
void add_brush_ui(c_brush_ui* ui);
void remove_brush_ui(c_brush_ui* ui);
// Makes the tool's brush current, for the tool state's temporary tools.
void select_tool_brush(int tool);

// What the picture reads of the current brush: its stroke opacity (BP_STROKE_OPACITY, within
// 0..256) and whether its dab kernel is the multiply or the screen kernel. False, leaving
// `brush` alone, while there is no current brush.
bool current_stroke_brush(c_stroke_brush& brush);

} // namespace paint
