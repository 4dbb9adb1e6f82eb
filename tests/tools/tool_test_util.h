// What the tool-state tests share: a tool state that records the brushes it makes current, a
// clean keyboard (the platform's key table and the program's modifier flags) for each test, and
// an application whose active picture has or has not a pending command and a vector layer.
#pragma once

#include "tests/support/app_pools.h"

#include "document/command_handler.h"
#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "platform/keyboard.h"
#include "raster/layer.h"
#include "tools/tool_data.h"

#include <memory>
#include <vector>

namespace qvtest {

class RecordingTools : public paint::c_tool_data {
public:
    // The tools whose brush was made current, in order.
    std::vector<int> brushes;

protected:
    void select_tool_brush(int tool) override { brushes.push_back(tool); }
};

// Every key up and every flag clear while it lives, the line-eraser option as given.
class CleanKeyboard {
public:
    explicit CleanKeyboard(bool line_eraser = false) : saved_line_eraser_(paint::prm::line_eraser)
    {
        clear();
        paint::prm::line_eraser = line_eraser;
    }
    ~CleanKeyboard()
    {
        clear();
        paint::prm::line_eraser = saved_line_eraser_;
    }
    CleanKeyboard(const CleanKeyboard&) = delete;
    CleanKeyboard& operator=(const CleanKeyboard&) = delete;

private:
    static void clear()
    {
        platform::clear_key_states();
        paint::key_state = paint::c_key_state();
    }
    bool saved_line_eraser_;
};

// A command left pending on the picture (an unfinished curve).
struct PendingCurve : paint::c_command_handler {
    void execute(int, paint::c_command_handler*) override {}
};

enum PictureState { NO_PICTURE, IDLE_PICTURE, PENDING_COMMAND };
enum LayerKind { RASTER_LAYER, VECTOR_LAYER, VECTOR_EDIT_LAYER, NO_LAYER };

// The application's seams with the active picture asked for: none, one without or with a
// pending command; its current layer a raster layer, a vector layer of "new_vector_layer", a
// vector-edit layer of the menu's command, or none.
class Scene {
public:
    Scene(PictureState state, LayerKind layer)
    {
        if (state == NO_PICTURE)
            return;
        pic = std::make_unique<paint::Pic>(&app.tiles, 64, 64);
        app.active = pic.get();
        if (layer != NO_LAYER) {
            paint::Layer* l = pic->new_layer(0);
            l->vector = layer != RASTER_LAYER;
            l->vector_restricted = layer == VECTOR_EDIT_LAYER;
            pic->set_current_layer(l);
        }
        if (state == PENDING_COMMAND)
            pic->set_command(0, &curve);
    }
    ~Scene()
    {
        if (pic)
            pic->set_command(0, nullptr);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    AppFixture app;
    PendingCurve curve;
    std::unique_ptr<paint::Pic> pic;
};

} // namespace qvtest
