/*
 * Turns painting calls into a list of command objects and plays that list back through the brush
 * engine. The points of a stroke collect in open_stroke and join the list as one command when the
 * stroke ends, so anything logged in mid-stroke comes before it. A replay walks the list in order,
 * and each command rebuilds its engine call or sets the picture's command. The target's recorder
 * is disabled meanwhile, because replayed painting passes through the same entry points as live
 * input.
 */
#include "document/anime_logger.h"

#include "seams/app/document_host.h"
#include "seams/app/stroke_replay.h"
#include "document/picture.h"

#include <memory>
#include <utility>

namespace paint {

namespace {

bool g_recording_check = false;

void play(CPicture* picture, const c_engine_call& call)
{
    stroke_replay().play_engine_call(get_app_brush_engine(), picture, call);
}

c_engine_call stroke_call(c_engine_call::kind_t kind, const cac_stroke::c_point& p)
{
    c_engine_call call;
    call.kind = kind;
    call.x = p.x;
    call.y = p.y;
    call.pressure = p.pressure;
    call.time = p.time;
    return call;
}

// Clears the flag for the life of the guard.
class c_disabled_scope {
public:
    explicit c_disabled_scope(i_anime_logger* logger) : logger_(logger)
    {
        if (logger_)
            logger_->enabled = false;
    }
    ~c_disabled_scope()
    {
        // Sets true, not the value found by the constructor, so two guards must not be nested on
        // one logger: the inner one would end the quiet period early.
        if (logger_)
            logger_->enabled = true;
    }
    c_disabled_scope(const c_disabled_scope&) = delete;
    c_disabled_scope& operator=(const c_disabled_scope&) = delete;

private:
    i_anime_logger* logger_;
};

} // namespace

void set_recording_check(bool on)
{
    g_recording_check = on;
}

bool recording_check()
{
    return g_recording_check;
}

bool CPicture::is_recording() const
{
    return g_recording_check && recorder && recorder->enabled;
}

// ---- Commands ------------------------------------------------------------------------------

void cac_stroke::replay(c_anime_context& context)
{
    const std::size_t n = points.size();
    if (n < 3)
        return;
    play(context.picture, stroke_call(c_engine_call::STROKE_BEGIN, points.front()));
    // The last point is left for STROKE_END: of four points, 0 begins the stroke, 1 and 2 continue
    // it and 3 ends it.
    for (std::size_t i = 1; i + 1 < n; ++i)
        play(context.picture, stroke_call(c_engine_call::STROKE_POINT, points[i]));
    play(context.picture, stroke_call(c_engine_call::STROKE_END, points.back()));
}

void cac_be_begin_paint::replay(c_anime_context& context)
{
    c_engine_call call;
    call.kind = c_engine_call::BEGIN_PAINT;
    call.mode = mode;
    play(context.picture, call);
}

void cac_be_end_paint::replay(c_anime_context& context)
{
    c_engine_call call;
    call.kind = c_engine_call::END_PAINT;
    play(context.picture, call);
}

void cac_set_command::replay(c_anime_context& context)
{
    context.picture->set_command(command_id, nullptr);
}

// ---- The recorder --------------------------------------------------------------------------

c_anime_logger::~c_anime_logger()
{
    delete_all(commands);
    delete open_stroke;
}

void c_anime_logger::add_point(double x, double y, double pressure, int time)
{
    // Dereferences open_stroke unchecked, so callers make sure that a stroke is open.
    open_stroke->points.push_back(
        {static_cast<float>(x), static_cast<float>(y), static_cast<float>(pressure), static_cast<std::int32_t>(time)});
}

void c_anime_logger::stroke_begin(double x, double y, double, int time)
{
    delete open_stroke;
    // Cleared before the allocation: if new throws, the destructor must not delete the old stroke
    // again.
    open_stroke = nullptr;
    open_stroke = new cac_stroke;
    add_point(x, y, 0.0, time);
}

void c_anime_logger::stroke_point(double x, double y, double pressure, int time)
{
    if (open_stroke)
        add_point(x, y, pressure, time);
}

void c_anime_logger::stroke_end(double x, double y, double, int time)
{
    if (!open_stroke)
        return;
    add_point(x, y, 0.0, time);
    // Ownership moves to the local pointer before append, so a stroke that cannot be listed is
    // freed once and open_stroke does not dangle.
    std::unique_ptr<c_anime_cmd> stroke(open_stroke);
    open_stroke = nullptr;
    append(std::move(stroke));
}

void c_anime_logger::begin_paint(int mode)
{
    append(std::unique_ptr<c_anime_cmd>(new cac_be_begin_paint(mode)));
}

void c_anime_logger::end_paint()
{
    append(std::unique_ptr<c_anime_cmd>(new cac_be_end_paint));
}

void c_anime_logger::set_command(int command_id)
{
    append(std::unique_ptr<c_anime_cmd>(new cac_set_command(command_id)));
}

void c_anime_logger::append(std::unique_ptr<c_anime_cmd> cmd)
{
    // The pointer is released only after it is in the list; if push_back throws, cmd still deletes
    // the command.
    commands.push_back(cmd.get());
    cmd.release();
}

void c_anime_logger::replay(CPicture* picture)
{
    // A null picture fails the cast too and ends here.
    Pic* target = dynamic_cast<Pic*>(picture);
    if (!target)
        return;
    // Silences the target's recorder, which need not be this one, since a recording can be played
    // into another picture.
    c_disabled_scope quiet(target->recorder);
    c_anime_context context{target};
    // Commands recorded while replaying (none: the target's flag is clear) would not be played.
    const int n = commands.size();
    for (int i = 0; i < n; ++i)
        commands.at(i)->replay(context);
}

void replay_recording(CPicture* picture)
{
    if (picture && picture->recorder)
        picture->recorder->replay(picture);
}

} // namespace paint
