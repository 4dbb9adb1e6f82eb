// The application's key handling: the key-binding tables with their file, the records a key
// fires, and the shortcuts of the command table.
#include "app/app_object.h"

#include "app/app_helpers.h"
#include "app/brush_text.h"
#include "app/key_form.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "seams/app/show_message.h"
#include "brush/brush_records.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "foundation/config.h"
#include "foundation/files.h"
#include "foundation/params.h"
#include "foundation/save_report.h"
#include "foundation/stream.h"
#include "platform/mmsystem.h"
#include "seams/tools/tool_cursor.h"
#include "seams/tools/tool_seam.h"
#include "tools/tool_data.h"
#include "color/color_mgr.h"
#include "view/canvas_view.h"

namespace paint {

namespace {

const char* const k_key_file = "\\config\\key2.dat";
const char* const k_load_error = "confit\\key2.dat 読み込みエラー";

// Table 0 leaves the reserved byte clear for these keys: T, R, V, C, E, F, W, D, G.
const int k_plain_table_keys[] = {84, 82, 86, 67, 69, 70, 87, 68, 71};

// A second plain-key press within this many milliseconds of the one before keeps a temporary
// record's changes.
constexpr int k_double_tap_ms = 300;

} // namespace

// ---- Tables and file ------------------------------------------------------------------------

void c_app0::delete_key_cmds()
{
    key_cmd_state_.active = nullptr;
    for (auto& table : key_tables_) {
        std::vector<c_key_cmd2*> records;
        records.swap(table);
        for (c_key_cmd2* r : records)
            delete r;
    }
}

c_key_cmd2* c_app0::key_cmd(int table, int vk) const
{
    if (table < 0 || table >= KEY_CMD_TABLES || vk < 0 || vk >= KEY_CMD_CODES)
        return nullptr;
    const auto& records = key_tables_[table];
    return static_cast<std::size_t>(vk) < records.size() ? records[static_cast<std::size_t>(vk)] : nullptr;
}

void c_app0::init_key_cmds()
{
    delete_key_cmds();
    for (auto& table : key_tables_) {
        table.reserve(KEY_CMD_CODES);
        for (int vk = 0; vk < KEY_CMD_CODES; ++vk)
            table.push_back(new c_key_cmd2);
    }
    for (int vk : k_plain_table_keys)
        key_tables_[0][static_cast<std::size_t>(vk)]->reserved9 = 0;

    const std::string path = program_dir_ + k_key_file;
    const std::string backup = path + ".bak";
    // A backup that cannot be written keeps the old one and is reported; it does not make the
    // load a failure.
    auto write_backup = [this, &backup] { write_or_report(backup, [&] { save_key_cmds_to(backup); }); };
    try {
        load_key_cmds(path);
        write_backup();
        return;
    } catch (...) {
    }
    if (file_exists(backup)) {
        try {
            load_key_cmds(backup);
            write_backup();
            return;
        } catch (...) {
        }
    }
    show_message(k_load_error, 0);
}

void c_app0::load_key_cmds(const std::string& path)
{
    if (!file_exists(path))
        return;
    c_read_stream stream(path);
    const int version = stream_read_int(stream);
    for (int t : k_key_cmd_file_order)
        for (c_key_cmd2* record : key_tables_[t])
            read_key_cmd(version, stream, *record);
}

void c_app0::save_key_cmds_to(const std::string& path)
{
    create_directories(directory_part(path));
    // Through a new file that replaces the old one whole: a save that is killed or finds the
    // disk full leaves the bindings as they were.
    c_write_stream_temp save(path);
    c_write_stream& stream = *save.stream();
    stream_write_int(stream, KEY_CMD_FILE_VERSION);
    for (int t : k_key_cmd_file_order)
        for (const c_key_cmd2* record : key_tables_[t])
            write_key_cmd(KEY_CMD_FILE_VERSION, stream, *record);
    save.commit();
}

void c_app0::save_key_cmds()
{
    // Tables that were never built (a start-up that failed earlier) must not overwrite the
    // file with nothing.
    const bool built = key_tables_[0].size() == static_cast<std::size_t>(KEY_CMD_CODES);
    if (built && !program_dir_.empty()) {
        const std::string path = program_dir_ + k_key_file;
        write_or_report(path, [&] { save_key_cmds_to(path); });
    }
    delete_key_cmds();
}

// ---- Records --------------------------------------------------------------------------------

c_key_cmd2* c_app0::find_key_cmd(int vk) const
{
    c_key_cmd2* record = key_cmd(key_table_for(key_state), vk);
    return record && record->enabled ? record : nullptr;
}

bool c_app0::key_cmd_press(int vk)
{
    if (vk < 0 || vk >= KEY_CMD_CODES)
        return false;
    c_key_cmd_state& st = key_cmd_state_;
    st.active = find_key_cmd(vk);
    const DWORD now = timeGetTime();
    st.spaced_press = static_cast<int>(now - st.last_press_time) > k_double_tap_ms;
    st.last_press_time = now;
    c_key_cmd2* r = st.active;
    if (!r)
        return false;

    Pic* picture = active_pic();
    st.saved_transparent = is_transparent_color();
    st.saved_color = get_select_color();
    st.saved_back_color = get_back_color();
    st.saved_tool = ::get_effective_tool();
    st.saved_brush_text = brush_params_text();
    st.saved_layer = picture ? picture->get_current_clayer() : nullptr;

    if (r->set_tool)
        set_tool(r->tool);
    if (r->set_brush)
        apply_brush_params_text(r->brush_text);
    if (r->set_second_color)
        set_other_color(r->second_color);
    if (r->set_color) {
        pick_color(r->color);
        set_transparent_color(r->transparent != 0);
    }
    if (picture && r->set_layer)
        if (CLayer* layer = picture->find_layer(r->layer_name))
            picture->set_current_clayer(layer);
    return true;
}

bool c_app0::key_cmd_release(int vk)
{
    c_key_cmd_state& st = key_cmd_state_;
    c_key_cmd2* r = st.active;
    if (!r)
        return false;
    if (r->temporary && st.spaced_press) {
        if (r->set_tool)
            set_tool(st.saved_tool);
        if (r->set_brush)
            apply_brush_params_text(st.saved_brush_text);
        if (r->set_second_color)
            set_other_color(st.saved_back_color);
        if (r->set_color) {
            pick_color(st.saved_color);
            set_transparent_color(st.saved_transparent);
        }
        // The saved layer only while the picture still holds it (it may have been deleted, or
        // another picture may have become active).
        Pic* picture = active_pic();
        if (picture && r->set_layer && st.saved_layer && picture->index_of_clayer(st.saved_layer) >= 0)
            picture->set_current_clayer(st.saved_layer);
    }
    st.active = nullptr;
    return true;
}

// ---- Key events -----------------------------------------------------------------------------

void c_app0::update_cursor_kind()
{
    const int kind = tool_cursor(::get_effective_tool());
    if (kind != cursor_kind_)
        set_cursor_kind(kind);
}

void c_app0::on_key_down(int vk, int flags)
{
    c_key_cmd_state& st = key_cmd_state_;
    // A tool key command's key is down: its repeats and other keys wait for a release.
    if (st.previous_tool)
        return;
    if (!tool_data_)
        return;
    tool_data_->on_key_down(vk);
    update_cursor_kind();
    if (!st.plain_key_down && is_plain_key(vk)) {
        st.plain_key_down = true;
        key_cmd_press(vk);
    }
    if (st.active)
        return;
    const int command =
        config_ ? config_->command_for_key(vk, key_state.ctrl != 0, key_state.shift != 0, key_state.alt != 0) : NO_COMMAND;
    if (command == CMD_LASSO_TOOL)
        tool_data_->lasso_hold_key = vk;
    if (command == NO_COMMAND)
        return;
    if (is_tool_key_command(command)) {
        st.previous_tool = ::get_effective_tool();
        st.previous_tool_time = timeGetTime();
    } else {
        st.previous_tool = 0;
    }
    ::exec_command(command);
}

void c_app0::on_key_up(int vk, int flags)
{
    c_key_cmd_state& st = key_cmd_state_;
    if (tool_data_ && !tool_data_->view_rotate_dragging) {
        tool_data_->view_rotate_pivot[0] = c_tool_data::VIEW_ROTATE_NO_PIVOT;
        tool_data_->view_rotate_pivot[1] = c_tool_data::VIEW_ROTATE_NO_PIVOT;
    }
    if (!tool_data_)
        return;
    tool_data_->on_key_up(vk);
    if (is_plain_key(vk)) {
        st.plain_key_down = false;
        key_cmd_release(vk);
    }
    if (st.previous_tool) {
        const DWORD held = timeGetTime() - st.previous_tool_time;
        if (held > static_cast<DWORD>(prm::tool_switch_hold_ms)) {
            if (CanvasView* view = active_canvas_view())
                view->abort_tool();
            set_tool(st.previous_tool);
        }
    }
    st.previous_tool = 0;
    update_cursor_kind();
}

void c_app0::show_key_form()
{
    if (!key_form_)
        key_form_ = new QKeyForm(this);
    key_form_->show();
    key_form_->raise();
    key_form_->activateWindow();
}

} // namespace paint
