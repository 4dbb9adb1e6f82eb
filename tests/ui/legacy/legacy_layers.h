// What the tests of the first-generation layer and channel controls share: the toolkit started
// for each test, a picture of the document library that is the active one, registered with the
// application's picture registry, and the application's seams recording commands, layer and
// channel dialogs and the load channel.
#pragma once

#include "document/pic_listener.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "seams/app/pic_registry.h"
#include "tests/support/app_pools.h"
#include "tests/ui/legacy/legacy_test.h"

#include <QPixmap>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace legacytest {

class LayerSeams : public qvtest::AppFixture {
public:
    bool is_command_enabled(int id) override { return enabled.count(id) != 0; }
    void open_layer_option_form(paint::Layer* layer) override { layer_forms.push_back(layer); }
    // The eye pictures while `eyes` is set (hidden red, visible green, 8 x 8).
    const QPixmap* layer_pixmap(int index) override
    {
        return eyes && index >= 0 && index < static_cast<int>(eye.size()) ? &eye[static_cast<size_t>(index)] : nullptr;
    }
    std::set<int> enabled;
    std::vector<paint::Layer*> layer_forms;
    bool eyes = false;
    // Made once the application exists.
    std::vector<QPixmap> eye;
};

// The command a picture's edits were opened under, each time an undo record was pushed.
struct command_spy : paint::PicListener {
    explicit command_spy(paint::Pic& p) : paint::PicListener("command_spy"), pic(p) { pic.add_listener(this); }
    ~command_spy() override { pic.remove_listener(this); }
    void on_about_to_change() override { ids.push_back(pic.command_id); }
    paint::Pic& pic;
    std::vector<int> ids;
};

class LegacyLayers : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new picture of the size, the active one from now on.
    paint::Pic& make_picture(int w = 128, int h = 128);
    // A layer at the top of the list (no record).
    paint::Layer* add(const std::string& name, int section = paint::SECTION_LAYER);
    // The tree rebuilt, the lowest layer current, the history emptied.
    void settle();
    // The layer names bottom first, joined by spaces.
    std::string order() const;
    // Undo steps pushed since settle.
    int undo_steps() const;

    LayerSeams seams;
    paint::c_pic_registry registry;
    std::unique_ptr<paint::Pic> pic;
    int saved_limit = 0;
    bool saved_option = true;
    int settled_records = 0;
};

// Holds a modifier key down for one scope, in the platform's key table.
struct held_key {
    explicit held_key(int vk);
    ~held_key();
    int vk;
};

} // namespace legacytest
