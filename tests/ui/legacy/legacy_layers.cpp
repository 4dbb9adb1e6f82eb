/*
 * Builds the surroundings of a layer control test and puts the changed globals back afterwards. A
 * test calls make_picture first, since the other helpers work on that picture, then add for its
 * layers and settle once they are in place. From then on undo_steps counts against the stack size
 * that settle stored.
 */
#include "tests/ui/legacy/legacy_layers.h"

#include "platform/keyboard.h"
#include "platform/menu.h"
#include "tests/support/gui_app.h"
#include "toolkit/sgui/application.h"

namespace legacytest {

void LegacyLayers::SetUp()
{
    qvtest::gui_app();
    sgui_init(nullptr);
    platform::clear_key_states();
    seams.pictures = &registry;
    seams.view = reinterpret_cast<paint::CanvasView*>(&seams);
    seams.app_object = true;
    saved_limit = paint::undo_count_in_force;
    paint::undo_count_in_force = 1000;
    saved_option = paint::prm::legacy_layer_panel_option;
    // Red lands at index 0 and green at 1, the indexes layer_pixmap answers for. Pixmaps need the
    // application that gui_app provides, so they cannot be made earlier.
    for (Qt::GlobalColor colour : {Qt::red, Qt::green}) {
        seams.eye.emplace_back(8, 8);
        seams.eye.back().fill(colour);
    }
}

void LegacyLayers::TearDown()
{
    qvtest::settle();
    // Cleared before the picture is destroyed, so the seams are not left pointing at a dead one.
    seams.active = nullptr;
    pic.reset();
    platform::set_popup_menu_runner(nullptr);
    sgui_shutdown();
    platform::clear_key_states();
    paint::undo_count_in_force = saved_limit;
    paint::prm::legacy_layer_panel_option = saved_option;
}

paint::Pic& LegacyLayers::make_picture(int w, int h)
{
    // The assignment below destroys the previous picture, which must not be the active one by
    // then.
    seams.active = nullptr;
    pic = std::make_unique<paint::Pic>(&seams.tiles, w, h);
    seams.active = pic.get();
    return *pic;
}

paint::Layer* LegacyLayers::add(const std::string& name, int section)
{
    paint::Layer* layer = pic->layers->insert_new_layer(pic->layer_count());
    layer->name = name;
    layer->section = section;
    return layer;
}

void LegacyLayers::settle()
{
    pic->rebuild_layer_tree();
    if (pic->layer_count() > 0 && !pic->get_current_layer())
        pic->set_current_layer(pic->layer_at(0));
    // Emptied after the steps above, so that a record they push is not counted; the stack size is
    // taken last.
    pic->clear_undo();
    settled_records = pic->history.undo_stack.size();
}

std::string LegacyLayers::order() const
{
    std::string out;
    for (int i = 0; i < pic->layer_count(); ++i)
        out += (i ? " " : "") + pic->layer_at(i)->name;
    return out;
}

int LegacyLayers::undo_steps() const
{
    return pic->history.undo_stack.size() - settled_records;
}

// The destructor lets the key up even when a failed assertion leaves the test early. Two of these
// for the same key must not nest: the inner one's end releases it for both.
held_key::held_key(int k) : vk(k)
{
    platform::set_key_down(vk, true);
}

held_key::~held_key()
{
    platform::set_key_down(vk, false);
}

} // namespace legacytest
