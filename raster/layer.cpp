/*
 * Builds and tears down layers, answers questions about their state and pixels, and searches a
 * picture's layer list. The CLayer part registers the layer first, then Layer makes the pixel
 * store and tile records; destruction runs in reverse. Opacity is applied through a 256-entry
 * table that must be refilled whenever effective_opacity changes. The picking methods walk from
 * the top index down and share one test, passes, which relies on the effective opacity left by the
 * picture's last tree rebuild.
 */
#include "raster/layer.h"

#include "foundation/rgb.h"
#include "seams/app/layer_registry.h"
#include "foundation/dib.h"
#include "foundation/strings.h"
#include "raster/blend.h"
#include "raster/layer_node.h"
#include "raster/pen_points.h"
#include "raster/pic_base.h"

#include <cstdlib>

namespace paint {

LayerExtraData::~LayerExtraData()
{
    // Released with std::free, so the bytes must come from malloc or its relatives, not from new;
    // null is harmless.
    std::free(data);
}

// --- CLayer ----------------------------------------------------------------------------------------

CLayer::CLayer() : blend_key(BLEND_NORM)
{
    app_register_layer(this, &id);
}

CLayer::~CLayer()
{
    delete thumbnail;
    app_unregister_layer(id);
}

// --- Layer -----------------------------------------------------------------------------------------

Layer::Layer(PicBase* picture) : uid(picture ? picture->layer_counter : 0), pic(picture)
{
    const int across = picture ? picture->tiles_across : 0;
    const int down = picture ? picture->tiles_down : 0;
    // A failure part way leaves the destructor to release what was made.
    try {
        image = new LayerImage(this, across, down);
        tiles_info = new LayerTilesInfo(across, down);
    } catch (...) {
        // ~Layer does not run when its own constructor throws, so the image is released here; it
        // is still null if making it was what failed.
        delete image;
        image = nullptr;
        throw;
    }
    update_opacity_table();
    // Counted last, so a failed construction uses up no uid.
    if (picture)
        ++picture->layer_counter;
}

Layer::~Layer()
{
    delete image;
    delete tiles_info;
    delete mask;
    delete group_tiles;
    delete_all(extra);
    delete_all(strokes);
    // The thumbnail goes, and the registry entry is marked, in ~CLayer.
}

Tile* Layer::visible_tile(int tx, int ty) const
{
    // The test is for a record, not for pixels: a composed record without data still wins over the
    // raster tile.
    if (Tile* t = image->composed->find_tile(tx, ty))
        return t;
    return image->raster->find_tile(tx, ty);
}

void Layer::set_kind(const unsigned char record[4])
{
    for (int i = 0; i < 4; ++i)
        kind_record[i] = record[i];
    image->raster->apply_kind(record);
}

void Layer::set_color(const Rgb& rgb)
{
    // Byte 0 holds the kind and is left alone.
    kind_record[1] = rgb.r;
    kind_record[2] = rgb.g;
    kind_record[3] = rgb.b;
    image->raster->set_tile_colors(rgb.r, rgb.g, rgb.b);
}

void Layer::update_opacity_table()
{
    const int o = effective_opacity;
    // The division rounds down: with o = 128, entry 100 is 12800 / 255 = 50 and entry 255 is 128
    // itself.
    for (int i = 0; i < 256; ++i)
        opacity_table[i] = static_cast<std::uint8_t>(i * o / 255);
}

void Layer::opacity_weights(std::uint8_t* out, const std::uint8_t* src, int step, int n) const
{
    // The table is i * o / 255 throughout (update_opacity_table is its only writer), o its
    // last entry.
    scale_bytes(opacity_table[255], out, src, step, n);
}

bool Layer::is_visible_in_tree() const
{
    for (const Layer* l = this; l; l = l->parent)
        if (!l->visible)
            return false;
    return true;
}

void Layer::update_listed()
{
    listed = 1;
    if (section == SECTION_FOLDER_END) {
        listed = 0;
        return;
    }
    // The walk starts at the parent, so a closed folder stays listed itself while everything
    // inside it, at any depth, does not.
    for (const Layer* l = parent; l; l = l->parent)
        if (l->is_closed_folder()) {
            listed = 0;
            return;
        }
}

bool is_1bit_layer(const Layer* layer)
{
    return layer && layer->kind() == LAYER_KIND_1BIT;
}

bool is_8bit_layer(const Layer* layer)
{
    return layer && layer->kind() == LAYER_KIND_8BIT;
}

bool is_layer_grouped(const CLayer* layer)
{
    return layer && layer->group_prev != 0;
}

bool is_layer_visible(const CLayer* layer)
{
    return layer && layer->visible != 0;
}

bool is_folder_layer(const CLayer* layer)
{
    return layer && layer->is_folder();
}

bool Layer::can_flip(const Layer* layer)
{
    return layer && !layer->vector && !layer->vector_restricted && !is_folder_layer(layer);
}

void layer_pixel(unsigned char* out, const CLayer* layer, int x, int y)
{
    if (!layer) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    layer->get_pixel(out, x, y);
}

int layer_mask_value(const Layer* layer, int x, int y)
{
    return layer ? layer->mask_value(x, y) : 255;
}

void make_rgba(unsigned char* out, int a, int b, int c, int d)
{
    out[0] = static_cast<unsigned char>(a);
    out[1] = static_cast<unsigned char>(b);
    out[2] = static_cast<unsigned char>(c);
    out[3] = static_cast<unsigned char>(d);
}

// --- Layer list ------------------------------------------------------------------------------------

c_layer_list::c_layer_list(PicBase* pic) : picture(pic) {}

c_layer_list::~c_layer_list()
{
    delete_all_layers(layers);
}

void delete_all_layers(ptrvector<Layer>& list)
{
    delete_all(list);
}

void c_layer_list::resize_all(int width, int height)
{
    for (int i = 0; i < layers.size(); ++i)
        layers.at(i)->resize(width, height);
}

Layer* c_layer_list::find_by_name(const std::string& text) const
{
    for (int i = 0; i < layers.size(); ++i)
        if (layers.at(i)->name == text)
            return layers.at(i);
    return nullptr;
}

Layer* c_layer_list::find_containing(const std::string& text) const
{
    for (int i = 0; i < layers.size(); ++i)
        if (layers.at(i)->name.find(text) != std::string::npos)
            return layers.at(i);
    return nullptr;
}

Layer* c_layer_list::insert_new_layer(int index)
{
    // Out-of-range indexes are clamped: -5 inserts at the bottom, one past the count appends on
    // top.
    if (index < 0)
        index = 0;
    if (index > layers.size())
        index = layers.size();
    Layer* layer = new Layer(picture);
    layers.insert(index, layer);
    return layer;
}

std::string c_layer_list::first_free_name(const char* word) const
{
    const int last = layers.size() + 1;
    for (int n = 1; n <= last; ++n) {
        std::string candidate = word + int_to_string(n);
        // This is a substring test, so a layer called word10 also blocks word1. One name can block
        // several candidates: a single layer called word1word2 blocks both numbers tried, and the
        // result is empty.
        if (!find_containing(candidate))
            return candidate;
    }
    return std::string();
}

std::string c_layer_list::new_layer_name() const
{
    return first_free_name("レイヤー");
}

std::string c_layer_list::new_folder_name() const
{
    return first_free_name("グループ");
}

int c_layer_list::clipping_base_index(int n) const
{
    if (n >= layers.size())
        n = layers.size() - 1;
    for (int i = n; i >= 0; --i)
        if (!layers.at(i)->group_prev)
            return i;
    // Reached with an empty list, a negative n, or when every layer from n down is clipped; the 0
    // therefore does not prove that a base exists.
    return 0;
}

namespace {
int alpha_at(const Layer* layer, int x, int y)
{
    unsigned char px[4];
    layer->get_pixel(px, x, y);
    return px[3];
}
} // namespace

bool c_layer_list::passes(int index, int x, int y, int threshold, bool in_tree) const
{
    const Layer* l = layers.at(index);
    const bool shown = in_tree ? l->is_visible_in_tree() : l->visible != 0;
    if (!shown || l->effective_opacity == 0)
        return false;
    const int b = clipping_base_index(index);
    // An unclipped layer is its own base and needs only its own alpha. A clipped layer at index 0
    // also lands here, through the fallback to 0.
    if (b == index)
        return alpha_at(l, x, y) >= threshold;
    const Layer* base = layers.at(b);
    const bool base_shown = in_tree ? base->is_visible_in_tree() : base->visible != 0;
    // Both alphas must reach the threshold: at 128, a clipped pixel of 200 over a base pixel of
    // 100 fails, and so does 100 over 200.
    if (!base_shown || base->effective_opacity == 0 || alpha_at(base, x, y) < threshold)
        return false;
    return alpha_at(l, x, y) >= threshold;
}

Layer* c_layer_list::pick_layer(int x, int y, int threshold) const
{
    // Only the layer's own visible flag counts here, so a layer inside a hidden folder can still
    // be picked, and so can a folder.
    for (int i = layers.size() - 1; i >= 0; --i)
        if (passes(i, x, y, threshold, false))
            return layers.at(i);
    return nullptr;
}

Layer* c_layer_list::pick_paint_layer(int x, int y, int threshold) const
{
    for (int i = layers.size() - 1; i >= 0; --i) {
        // End markers are not folders by this test and go on to the pixel test.
        if (layers.at(i)->is_folder())
            continue;
        if (passes(i, x, y, threshold, true))
            return layers.at(i);
    }
    return nullptr;
}

void c_layer_list::collect_layers_at(int x, int y, int threshold, ptrvector<Layer>& out) const
{
    // Results are added after whatever out already holds; the layers stay owned by this list, so
    // the caller must not delete them.
    for (int i = layers.size() - 1; i >= 0; --i)
        if (passes(i, x, y, threshold, false))
            out.push_back(layers.at(i));
}

} // namespace paint
