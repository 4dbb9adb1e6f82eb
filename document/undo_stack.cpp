// The undo and redo stacks of a picture: pushing and trimming, stepping back and forth over the
// history, the saved marker that stays between the records leading to and away from the saved
// state, clearing, the command bracket and the idle compression of records.
//
// A record is owned by exactly one stack.  While it is applied it is held here, so that a
// failure while applying puts it back where it was: no record is lost and the stacks stay as
// they were.
#include "document/undo_stack.h"

#include "seams/app/app_seam.h"
#include "document/anime_logger.h"
#include "document/command_handler.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "document/temp_files.h"
#include "document/undo.h"
#include "document/undo_paint.h"
#include "foundation/config.h"
#include "foundation/params.h"
#include "raster/layer.h"

#include <memory>

namespace paint {

namespace {

// Moves the top record of one stack onto another; nothing changes when that fails.
void move_top(ptrvector<UndoData>& from, ptrvector<UndoData>& to)
{
    to.push_back(from.back());
    from.pop_back();
}

} // namespace

void Pic::push_undo(UndoData* record, int)
{
    if (!record)
        return;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_about_to_change();
    while (history.undo_stack.size() > undo_count_in_force) {
        UndoData* oldest = history.undo_stack.at(0);
        try {
            release_record(oldest);
        } catch (...) {
            // The floating object could not be committed into its record: the record stays,
            // and the history is one step longer this time.
            break;
        }
        history.undo_stack.erase_range(0, 1);
        delete oldest;
    }
    history.undo_stack.push_back(record);
    c_temp_files::add_record(record);
    if (record->type != UNDO_SAVED)
        clear_redo();
}

void Pic::clear_redo()
{
    if (history.vector_replay)
        return;
    for (int i = 0; i < history.redo_stack.size(); ++i)
        release_record(history.redo_stack.at(i));
    delete_all(history.redo_stack);
}

void Pic::release_record(UndoData* record)
{
    if (!record)
        return;
    if (record == history.floating_record) {
        // The floating object goes into its layer while the record can still take the tiles
        // it overwrites; afterwards nothing refers to the record.
        if (floating)
            commit_floating();
        history.floating_record = nullptr;
    }
    if (record == open_paint_record && record != history.open_record)
        open_paint_record = nullptr;
}

UndoData* Pic::pop_undo()
{
    UndoData* top = history.undo_stack.back();
    history.undo_stack.pop_back();
    return top;
}

namespace {

// Deletes every saved marker of the stack.
void drop_saved_markers(ptrvector<UndoData>& stack)
{
    for (int i = stack.size() - 1; i >= 0; --i)
        if (stack.at(i)->type == UNDO_SAVED) {
            delete stack.at(i);
            stack.erase_range(i, i + 1);
        }
}

} // namespace

void Pic::mark_saved()
{
    std::unique_ptr<UndoData> marker(new c_undo_saved);
    drop_saved_markers(history.undo_stack);
    drop_saved_markers(history.redo_stack);
    push_undo(marker.release(), 0);
    history.changed_outside_history = false;
    history.bottom_is_clean = false;
}

int Pic::apply_top(ptrvector<UndoData>& from, ptrvector<UndoData>& to)
{
    // A record whose swapped tiles cannot be read back is refused and stays where it is.
    if (!c_temp_files::load_record(from.back()))
        return 0;
    std::unique_ptr<UndoData> record(from.back());
    from.pop_back();
    const int type = record->type;
    std::unique_ptr<UndoData> inverse;
    try {
        inverse.reset(apply_undo(record.get()));
    } catch (...) {
        // The slot it left is still allocated: putting it back cannot fail.
        from.push_back(record.release());
        throw;
    }
    if (inverse) {
        to.push_back(inverse.get());
        c_temp_files::add_record(inverse.release());
    }
    release_record(record.get());
    return type;
}

int Pic::undo()
{
    if (edit_mode != 0)
        return 0;
    if (floating)
        commit_floating();
    if (history.undo_stack.empty())
        return 0;
    if (history.undo_stack.back()->type == UNDO_SAVED) {
        move_top(history.undo_stack, history.redo_stack);
        return undo();
    }
    if (history.undo_stack.back()->type == UNDO_NONE)
        return 0;
    return apply_top(history.undo_stack, history.redo_stack);
}

int Pic::redo()
{
    if (edit_mode != 0)
        return 0;
    if (floating)
        throw "logical_error";
    if (history.redo_stack.empty())
        return 0;
    if (history.redo_stack.back()->type == UNDO_SAVED) {
        move_top(history.redo_stack, history.undo_stack);
        return redo();
    }
    if (history.redo_stack.back()->type == UNDO_NONE)
        return 0;
    const int type = apply_top(history.redo_stack, history.undo_stack);
    if (!history.redo_stack.empty() && history.redo_stack.back()->type == UNDO_SAVED)
        move_top(history.redo_stack, history.undo_stack);
    return type;
}

bool Pic::can_undo()
{
    return edit_mode == 0 && !history.undo_stack.empty() && history.undo_stack.back()->type != UNDO_NONE;
}

bool Pic::can_redo()
{
    return edit_mode == 0 && !history.redo_stack.empty() && history.redo_stack.back()->type != UNDO_NONE;
}

void Pic::clear_undo()
{
    if (history.vector_replay) {
        clear_redo();
        return;
    }
    const bool clean = is_unmodified(this);
    clear_redo();
    std::unique_ptr<UndoData> bottom(new c_undo_none);
    for (int i = 0; i < history.undo_stack.size(); ++i)
        release_record(history.undo_stack.at(i));
    delete_all_undo_records(history.undo_stack);
    history.undo_stack.push_back(bottom.get());
    bottom.release();
    // The new bottom stands for the file exactly when the picture showed the file before.
    history.bottom_is_clean = clean;
    history.changed_outside_history = false;
}

bool Pic::is_unmodified(const Pic* picture)
{
    if (!picture || picture->history.changed_outside_history)
        return false;
    const PicUndoState& h = picture->history;
    // Undo moves the saved marker across before it applies anything: a marker on top of the
    // redo stack means that nothing could be undone past it.
    if (!h.redo_stack.empty() && h.redo_stack.back()->type == UNDO_SAVED)
        return true;
    if (h.undo_stack.empty())
        return false;
    const int type = h.undo_stack.back()->type;
    return type == UNDO_SAVED || (type == UNDO_NONE && h.bottom_is_clean);
}

void Pic::idle_tick(std::uint32_t deadline)
{
    for (int i = 0; i < layers->count(); ++i)
        layers->at(i)->idle_compress(deadline);
    for (int i = 0; i < history.undo_stack.size(); ++i)
        history.undo_stack.at(i)->idle(deadline);
}

void Pic::set_command(int id, c_command_handler* handler)
{
    if (id != 0) {
        if (command_handler) {
            c_command_handler* pending = command_handler;
            command_handler = nullptr;
            command_id = 0;
            pending->execute(id, handler);
        } else if (command_id != 0 && command_id != id && g_dev_mode) {
            set_main_window_title("error " + command_label_text(command_id));
        }
    }
    command_id = id;
    command_handler = handler;
    if (!handler && is_recording())
        recorder->set_command(id);
}

bool is_pic_unmodified(const Pic* picture)
{
    return Pic::is_unmodified(picture);
}

bool is_picture_unmodified2(CPicture* picture)
{
    Pic* pic = dynamic_cast<Pic*>(picture);
    return pic && Pic::is_unmodified(pic);
}

} // namespace paint
