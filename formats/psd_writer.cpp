#include "formats/psd_writer.h"

#include "document/alpha_channel.h"
#include "document/picture.h"
#include "foundation/edition.h"
#include "foundation/stream.h"
#include "foundation/strings.h"
#include "foundation/psd_resource.h"
#include "platform/mmsystem.h"
#include "raster/blend.h"
#include "raster/blend_func_data.h"
#include "raster/compositor.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <cstring>

namespace paint {

namespace {

constexpr int T = TILE_SIZE;

// Byte of a picture pixel that holds channel `id` of a layer record.
int channel_byte(int id)
{
    if (GRAY_EDITION)
        return id == PSD_CHANNEL_ALPHA ? 1 : 0;
    switch (id) {
    case PSD_CHANNEL_ALPHA: return 3;
    case PSD_CHANNEL_RED: return 2;
    case PSD_CHANNEL_GREEN: return 1;
    case PSD_CHANNEL_BLUE: return 0;
    default: throw "nop";
    }
}

} // namespace

PsdSaver::PsdSaver(Pic* picture, c_write_stream* out) : PsdFileWriter(out), picture_(picture)
{
    psd_form_discard_string(&form_, "psd");
}

PsdSaver::~PsdSaver()
{
    free_channels();
}

void PsdSaver::free_channels()
{
    for (int i = 0; i < channels_.size(); ++i)
        delete channels_.at(i);
    channels_.resize(0);
}

void PsdSaver::add_channel(Layer* layer, int top, int left, int bottom, int right, int id, int length_field)
{
    channels_.push_back(new c_saver_channel{layer, top, left, bottom, right, id, length_field});
}

PsdSaver::c_saver_channel* PsdSaver::find_channel(Layer* layer, int id)
{
    for (int i = 0; i < channels_.size(); ++i) {
        c_saver_channel* c = channels_.at(i);
        if (c->layer == layer && c->id == id)
            return c;
    }
    return nullptr;
}

void PsdSaver::write_header()
{
    const int channels = COLOR_CHANNELS + picture_->alpha_channels.size();
    if (channels > PSD_MAX_CHANNELS)
        throw "error";
    write_file_header(channels, picture_->height, picture_->width, GRAY_EDITION ? 1 : 3);
}

void PsdSaver::write_image_resources()
{
    c_length_block block(this);
    write_resolution_resource(picture_->xres_fix, picture_->hres_unit, picture_->width_unit,
                              picture_->yres_fix, picture_->vres_unit, picture_->height_unit);
    if (picture_->alpha_channels.size() > 0) {
        std::vector<std::string> names;
        for (int i = 0; i < picture_->alpha_channels.size(); ++i)
            names.push_back(picture_->alpha_channels.at(i)->name);
        write_alpha_names_resource(names);
    }
    for (int i = 0; i < picture_->psd_resources.size(); ++i) {
        const PsdImageResource* r = picture_->psd_resources.at(i);
        write_resource(r->id, r->name, r->data, static_cast<std::uint32_t>(r->size));
    }
    Layer* current = picture_->get_current_layer();
    write_layer_state_resource(current ? picture_->index_of_layer(current) : -1);
}

void PsdSaver::write_layer_and_mask_section()
{
    c_length_block block(this);
    write_layers();
    write_u32(0);  // global layer mask information
}

psd_layer_record PsdSaver::layer_record(Layer* layer, int bounds[4], int mask_bounds[4])
{
    psd_layer_record r;
    bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
    // Folders and end markers have no pixels of their own: what their tiles hold is the
    // compositor's cache of their members.
    if (layer->section == SECTION_LAYER) {
        layer->compose_all();
        LayerImage* image = layer->image;
        int top = image->content_top();
        if (top >= 0) {
            bounds[0] = top;
            bounds[1] = image->content_left();
            bounds[2] = image->content_bottom();
            bounds[3] = image->content_right();
        }
    }
    r.rect = psd_rect{bounds[0] * T, bounds[1] * T, bounds[2] * T, bounds[3] * T};
    const int ids_color[] = {PSD_CHANNEL_ALPHA, PSD_CHANNEL_RED, PSD_CHANNEL_GREEN, PSD_CHANNEL_BLUE};
    for (int i = 0; i < (GRAY_EDITION ? 2 : 4); ++i)
        r.add_channel(ids_color[i], 0);
    if (layer->mask) {
        const ScTiles* tiles = layer->mask->tiles;
        mask_bounds[0] = tiles->first_used_row();
        mask_bounds[1] = tiles->first_used_column();
        mask_bounds[2] = tiles->last_used_row();
        mask_bounds[3] = tiles->last_used_column();
        r.has_mask = true;
        r.mask.length = 20;
        r.mask.rect = psd_rect{mask_bounds[0] * T, mask_bounds[1] * T, mask_bounds[2] * T, mask_bounds[3] * T};
        r.mask.default_color = layer->mask->default_value;
        r.mask.flags = (layer->mask->disabled ? PSD_MASK_DISABLED : 0) | (layer->mask->inverted ? PSD_MASK_INVERTED : 0);
        r.add_channel(PSD_CHANNEL_MASK, 0);
    }

    std::uint32_t key;
    if (layer->blend_func) {
        std::string k = layer->blend_func->key_name;
        k.resize(4, ' ');
        key = make_blend_key(k[0], k[1], k[2], k[3]);
    } else if (layer->blend_key == BLEND_QASS) {
        key = BLEND_NORM;
    } else if (layer->pass_through) {
        key = BLEND_PASS;
    } else {
        key = layer->blend_key;
    }
    r.blend_key = psd_file_blend_key(key);
    r.opacity = layer->opacity;
    r.clipped = layer->group_prev != 0;
    r.visible = layer->visible != 0;
    r.preserve_transparency = layer->preserve_transparency != 0;
    r.stored_name = psd_tagged_name(layer->name, layer->kind(), layer->kind_record + 1);
    r.section = layer->section;
    r.pass_through = layer->section != SECTION_LAYER && layer->pass_through;
    return r;
}

void PsdSaver::write_layer_record(Layer* layer)
{
    int bounds[4];
    int mask_bounds[4] = {-1, -1, -1, -1};
    psd_layer_record r = layer_record(layer, bounds, mask_bounds);
    std::vector<int> fields;
    write_layer_record(r, fields);
    for (std::size_t i = 0; i < r.channels.size(); ++i) {
        const int id = r.channels[i].id;
        const int* b = id == PSD_CHANNEL_MASK ? mask_bounds : bounds;
        add_channel(layer, b[0], b[1], b[2], b[3], id, fields[i]);
    }
}

void PsdSaver::copy_tile_channel(const c_saver_channel& c, unsigned char* bitmap, int w, int tx, int ty)
{
    Tile* tile = c.layer->compose_tile(tx, ty);
    if (!tile)
        throw "error";
    unsigned char* origin = bitmap + static_cast<std::size_t>((ty - c.top) * T) * static_cast<std::size_t>(w)
                            + static_cast<std::size_t>((tx - c.left) * T);
    c_tile_reader r(tile);
    if (!r.pixels) {
        for (int y = 0; y < T; ++y)
            std::memset(origin + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), 0, T);
        return;
    }
    const int byte = channel_byte(c.id);
    for (int y = 0; y < T; ++y) {
        const unsigned char* src = r.row(y) + byte;
        unsigned char* dst = origin + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < T; ++x, src += PIXEL_BYTES)
            dst[x] = *src;
    }
}

void PsdSaver::copy_mask_tile(const c_saver_channel& c, unsigned char* bitmap, int w, int tx, int ty)
{
    LayerMask* mask = c.layer->mask;
    ScTile* tile = mask ? mask->get_tile(tx, ty) : nullptr;
    if (!tile)
        throw "error";
    unsigned char* origin = bitmap + static_cast<std::size_t>((ty - c.top) * T) * static_cast<std::size_t>(w)
                            + static_cast<std::size_t>((tx - c.left) * T);
    c_sc_tile_reader r(tile);
    for (int y = 0; y < T; ++y) {
        unsigned char* dst = origin + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        if (r.pixels)
            std::memcpy(dst, r.row(y), T);
        else
            std::memset(dst, mask->default_value, T);
    }
}

void PsdSaver::write_layers()
{
    c_length_block block(this);
    const int n = picture_->layer_count();
    write_u16(n);
    for (int i = 0; i < n; ++i)
        write_layer_record(picture_->layer_at(i));
    psd_form_set_value(&form_, 0);
    psd_form_set_minimum(&form_, 0);
    psd_form_set_maximum(&form_, n);

    std::vector<unsigned char> bitmap;
    Layer* previous = nullptr;
    for (int i = 0; i < channels_.size(); ++i) {
        const c_saver_channel& c = *channels_.at(i);
        const std::string name = c.layer ? c.layer->name : "";
        if (name != psd_default_name(&form_)) {
            psd_form_set_text(&form_, name);
            psd_hook_empty2(&form_);
        }
        const int w = (c.right - c.left) * T;
        const int h = (c.bottom - c.top) * T;
        if (w > 0 && h > 0) {
            bitmap.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            for (int ty = c.top; ty < c.bottom; ++ty)
                for (int tx = c.left; tx < c.right; ++tx) {
                    if (c.id >= PSD_CHANNEL_ALPHA && c.id <= PSD_CHANNEL_BLUE)
                        copy_tile_channel(c, bitmap.data(), w, tx, ty);
                    else if (c.id == PSD_CHANNEL_MASK)
                        copy_mask_tile(c, bitmap.data(), w, tx, ty);
                    else
                        throw "nop";
                }
            write_channel_data(bitmap.data(), w, h, c.length_field);
        } else {
            write_channel_data(nullptr, 0, 0, c.length_field);
        }
        if (c.layer != previous) {
            psd_form_set_value(&form_, psd_form_value(&form_) + 1);
            previous = c.layer;
        }
    }
}

void PsdSaver::compose_picture()
{
    const int w = picture_->width;
    const int h = picture_->height;
    composite_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * COLOR_CHANNELS, 255);
    // One batch over every tile; each tile writes only its own rectangle of the composite.
    paint::compose_picture(picture_->layer_tree(), picture_->compose_context(), &picture_->background,
                    [&](int tx, int ty, const Tile& tile) {
                        c_tile_reader r(&tile);
                        const int x1 = std::min(w, (tx + 1) * T);
                        const int y1 = std::min(h, (ty + 1) * T);
                        for (int y = ty * T; y < y1; ++y) {
                            const unsigned char* src = r.pixel(0, y - ty * T);
                            unsigned char* dst = &composite_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(tx * T)) * COLOR_CHANNELS];
                            for (int x = tx * T; x < x1; ++x, src += PIXEL_BYTES, dst += COLOR_CHANNELS)
                                std::memcpy(dst, src, COLOR_CHANNELS);
                        }
                    });
}

void PsdSaver::copy_composite_channel(int byte, unsigned char* plane)
{
    const std::size_t n = static_cast<std::size_t>(picture_->width) * static_cast<std::size_t>(picture_->height);
    const unsigned char* src = composite_.data() + byte;
    for (std::size_t i = 0; i < n; ++i, src += COLOR_CHANNELS)
        plane[i] = *src;
}

void PsdSaver::copy_alpha_channel(const ScTiles* tiles, unsigned char* plane)
{
    const int w = picture_->width;
    const int h = picture_->height;
    for (int ty = 0; ty < picture_->tiles_down; ++ty)
        for (int tx = 0; tx < picture_->tiles_across; ++tx) {
            c_sc_tile_reader r(tiles->get_tile(tx, ty));
            const int x1 = std::min(w, (tx + 1) * T);
            const int y1 = std::min(h, (ty + 1) * T);
            for (int y = ty * T; y < y1; ++y) {
                unsigned char* dst = plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(tx * T);
                if (r.pixels)
                    std::memcpy(dst, r.row(y - ty * T), static_cast<std::size_t>(x1 - tx * T));
                else
                    std::memset(dst, 0, static_cast<std::size_t>(x1 - tx * T));
            }
        }
}

void PsdSaver::write_image_data()
{
    write_u16(1);
    compose_picture();
    const int w = picture_->width;
    const int h = picture_->height;
    std::vector<unsigned char> plane(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Red, green, blue (grey alone in the grayscale edition), then the alpha channels; once
    // for the row counts and once more for the rows.
    const int color_bytes[] = {GRAY_EDITION ? 0 : 2, 1, 0};
    for (int pass = 0; pass < 2; ++pass) {
        auto put_plane = [&]() {
            if (pass == 0)
                write_row_counts(plane.data(), w, h);
            else
                write_packed_rows(plane.data(), w, h);
        };
        for (int c = 0; c < COLOR_CHANNELS; ++c) {
            copy_composite_channel(color_bytes[c], plane.data());
            put_plane();
        }
        for (int i = 0; i < picture_->alpha_channels.size(); ++i) {
            copy_alpha_channel(picture_->alpha_channels.at(i)->tiles, plane.data());
            put_plane();
        }
    }
    composite_.clear();
    composite_.shrink_to_fit();
}

bool save_psd(Pic* picture, c_write_stream* out)
{
    DWORD start = timeGetTime();
    if (!picture)
        return false;
    PsdSaver saver(picture, out);
    saver.write_header();
    saver.write_color_mode_data();
    saver.write_image_resources();
    saver.write_layer_and_mask_section();
    saver.write_image_data();
    debug_print_line("save time:" + int_to_string(static_cast<int>(timeGetTime() - start)));
    return true;
}

bool save_psd_picture(CPicture* picture, c_write_stream* out)
{
    Pic* pic = dynamic_cast<Pic*>(picture);
    if (!pic)
        return false;
    return save_psd(pic, out);
}

} // namespace paint
