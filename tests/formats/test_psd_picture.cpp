// PSD files to pictures and back: the corpus read into pictures, their composites against the
// merged images the files carry, pictures written and read back.
#include "psd_picture_util.h"

#include "seams/app/pic_registry.h"
#include "seams/app/show_message.h"
#include "formats/psd_blend_keys.h"
#include "formats/psd_dump.h"
#include "tests/support/alloc_meter.h"
#include "tests/support/processors.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <unistd.h>

using namespace paint;
using psdtest::corpus_dir;

namespace {

const std::set<std::string>& refused()
{
    static const std::set<std::string> s = {
        "malformed/wt_file-channel-count-too-large.psd", "malformed/wt_file-color-mode-invalid.psd",
        "malformed/wt_file-image-depth-0.psd", "malformed/wt_file-image-depth-17.psd",
        "malformed/wt_file-image-depth-64.psd", "malformed/wt_file-image-height-30001.psd",
        "malformed/wt_file-image-width-30001.psd", "malformed/wt_file-signature-invalid.psd",
        "malformed/wt_file-version-invalid.psd", "malformed/wt_image-compression-invalid.psd",
        "malformed/wt_image-depth-16.psd", "malformed/wt_layer-blend-mode-signature-invalid.psd",
        "malformed/wt_layer-channel-compression-invalid.psd", "odd/cf_luni.psd",
        "odd/pt_4x4_16bit_grayscale.psd", "odd/pt_4x4_16bit_rgb.psd",
        "rgb8/masks/pt_layer_mask_data.psd", "rgb8/masks/pt_mask_parameters.psd",
        "rgb8/clipping/pt_clipping-mask2.psd", "odd/pt_group-divider-blend-mode.psd",
    };
    return s;
}

std::vector<std::string> accepted_files()
{
    std::vector<std::string> out;
    for (const auto& e : psdtest::load_manifest())
        if (!refused().count(e.file))
            out.push_back(e.file);
    return out;
}

} // namespace

// Files whose merged image the program's compositor is not meant to reproduce, and why.
const std::map<std::string, const char*>& composite_differs()
{
    static const char* over_white = "layers in modes other than normal over transparent areas: the program composites every layer over the opaque white background, the file's merged image composites over transparency and mattes the result with white";
    static const char* no_kernel = "blend modes without a kernel in the program (dissolve, hue, saturation, luminosity, hard mix, darker and lighter colour, divide, soft light), besides layers over transparency";
    static const char* outside_pixels = "what the file describes outside the layer pixels: adjustment and fill layers, layer effects, text layers, fill opacity ('iOpa'), mask density, knockout";
    static const std::map<std::string, const char*> m = {
        {"gray8/pt_invert_grayscale.psd", outside_pixels},
        {"gray8/pt_threshold_grayscale.psd", outside_pixels},
        {"odd/wt_CJK.psd", outside_pixels},
        {"odd/wt_example-example.psd", outside_pixels},
        {"rgb8/basic/pt_opacity-fill.psd", outside_pixels},
        {"rgb8/clipping/pt_clip-opacity.psd", outside_pixels},
        {"rgb8/clipping/pt_clipping-mask4.psd", no_kernel},
        {"rgb8/clipping/pt_passthrough_clipping_mask_blendmode.psd", over_white},
        {"rgb8/groups/pt_knockout-isolated-groups.psd", outside_pixels},
        {"rgb8/groups/pt_passthrough_fill_blendmode.psd", no_kernel},
        {"rgb8/groups/pt_passthrough_opacity.psd", outside_pixels},
        {"rgb8/groups/pt_transparency-group.psd", "hard-light folders over transparency: the white background enters the folders' blend (at most 4 levels)"},
        {"rgb8/masks/pt_mask-density-layermask.psd", outside_pixels},
        {"rgb8/masks/pt_mask-disabled.psd", "a disabled mask: the program keeps the flag for the file but its compositor applies every mask"},
        {"rgb8/masks/pt_masks3.psd", outside_pixels},
        {"rgb8/blend-modes/pt_rgb-blend-modes.psd", no_kernel},
        {"rgb8/blend-modes/pt_dissolve.psd", no_kernel},
        {"rgb8/blend-modes/pt_hue.psd", no_kernel},
        {"rgb8/blend-modes/pt_saturation.psd", no_kernel},
        {"rgb8/blend-modes/pt_luminosity.psd", no_kernel},
        {"rgb8/blend-modes/pt_hard-mix.psd", no_kernel},
        {"rgb8/blend-modes/pt_darker-color.psd", no_kernel},
        {"rgb8/blend-modes/pt_lighter-color.psd", no_kernel},
        {"rgb8/blend-modes/pt_divide.psd", no_kernel},
        {"rgb8/blend-modes/pt_soft-light.psd", no_kernel},
        {"rgb8/blend-modes/cf_blue-red-1x1-divide.psd", no_kernel},
        {"rgb8/blend-modes/cf_blue-red-1x1-soft-light.psd", no_kernel},
    };
    static const char* modes[] = {"color-burn", "color-dodge", "difference", "exclusion", "lighten",
                                  "linear-dodge", "overlay", "screen", "subtract", "color"};
    static std::map<std::string, const char*> all = [&] {
        std::map<std::string, const char*> out = m;
        for (const char* mode : modes) {
            out.emplace(std::string("rgb8/blend-modes/pt_") + mode + ".psd", over_white);
            out.emplace(std::string("rgb8/blend-modes/cf_blue-red-1x1-") + mode + ".psd", over_white);
        }
        return out;
    }();
    return all;
}

// The largest difference per channel between the composite and the merged image that counts
// as equal: both sides blend in 8 bits with their own rounding, and a layer under a folder or
// a clipping group passes through two or three such roundings.
constexpr int COMPOSITE_TOLERANCE = 2;

TEST(PsdPictureCorpus, CompositeAgainstMergedImage)
{
    psdtest::Pools pools;
    int compared = 0;
    for (const auto& e : psdtest::load_manifest()) {
        if (refused().count(e.file) || e["merged_ref_ok"] != "yes")
            continue;
        SCOPED_TRACE(e.file);
        const std::string path = corpus_dir() + "/" + e.file;
        auto pic = psdtest::load(&pools.tiles, path);
        std::vector<unsigned char> ours = psdtest::composite(*pic);

        // The merged image as the file stores it.
        std::unique_ptr<c_read_stream> in(psdtest::open_shared(path));
        psdtest::full_reader r(in.get());
        r.read_header();
        r.read_color_mode_data();
        r.read_image_resources();
        r.read_layer_and_mask_section();
        std::vector<psd_plane> merged;
        r.read_merged_planes(merged);
        const bool has_alpha = r.merged_alpha && r.channel_count > r.color_channels();
        long long total = 0;
        int worst = 0;
        long long over = 0;
        const std::size_t n = static_cast<std::size_t>(pic->width) * static_cast<std::size_t>(pic->height);
        for (std::size_t i = 0; i < n; ++i) {
            for (int c = 0; c < COLOR_CHANNELS; ++c) {
                // Our byte c is blue, green, red (grey): the file's channel 2 - c, or the
                // grey (red) channel.
                int ch = GRAY_EDITION || r.grayscale ? 0 : 2 - c;
                int v = merged[static_cast<std::size_t>(ch)].bytes[i];
                (void)has_alpha;
                int d = std::abs(v - ours[i * PIXEL_BYTES + static_cast<std::size_t>(c)]);
                total += d;
                worst = std::max(worst, d);
                over += d > 3;
            }
        }
        auto known = composite_differs().find(e.file);
        if (known == composite_differs().end()) {
            EXPECT_LE(worst, COMPOSITE_TOLERANCE) << "mean " << double(total) / double(n * COLOR_CHANNELS);
            ++compared;
        } else {
            std::printf("differs %-55s worst %3d, %.2f%% of samples over 3: %s\n", e.file.c_str(), worst,
                        100.0 * double(over) / double(n * COLOR_CHANNELS), known->second);
        }
    }
    EXPECT_GT(compared, 50);
}

TEST(PsdPictureCorpus, LayersCarryTheRecords)
{
    // Every accepted file: one layer per record, with the record's name, key, opacity,
    // visibility, clipping, folder kind, pass-through and mask.
    psdtest::Pools pools;
    for (const std::string& file : accepted_files()) {
        SCOPED_TRACE(file);
        const std::string path = corpus_dir() + "/" + file;
        std::unique_ptr<Pic> pic;
        ASSERT_NO_THROW(pic = psdtest::load(&pools.tiles, path));
        auto o = psdtest::read_file(path);
        ASSERT_EQ(o.result, "ok");
        const auto& records = o.reader->layers;
        if (records.empty()) {
            EXPECT_EQ(pic->layer_count(), 1);  // the merged image's layer
            continue;
        }
        ASSERT_EQ(pic->layer_count(), static_cast<int>(records.size()));
        for (int i = 0; i < pic->layer_count(); ++i) {
            const psd_layer_record& r = records[static_cast<std::size_t>(i)];
            Layer* l = pic->layer_at(i);
            EXPECT_EQ(l->name, r.name);
            EXPECT_EQ(l->blend_key, r.pass_through ? BLEND_PASS : r.blend_key);
            EXPECT_EQ(l->pass_through != 0, l->blend_key == BLEND_PASS);
            EXPECT_EQ(l->opacity, r.opacity);
            EXPECT_EQ(l->visible != 0, r.visible);
            EXPECT_EQ(l->group_prev != 0, r.clipped);
            EXPECT_EQ(l->section, r.section);
            EXPECT_EQ(l->mask != nullptr, r.has_mask && r.slot_mask >= 0);
            if (l->mask) {
                EXPECT_EQ(l->mask->default_value, r.mask.default_color);
                EXPECT_EQ(l->mask->disabled != 0, (r.mask.flags & 2) != 0);
                EXPECT_EQ(l->mask->inverted != 0, (r.mask.flags & 4) != 0);
            }
        }
        const int current = o.reader->current_layer_index < pic->layer_count() ? o.reader->current_layer_index : 0;
        EXPECT_EQ(pic->index_of_layer(pic->get_current_layer()), current);
        if (o.reader->has_resolution) {
            EXPECT_EQ(pic->xres_fix, o.reader->xres_fix);
        }
    }
}

TEST(PsdPictureCorpus, AlphaChannelsComeFromTheMergedImage)
{
    // Every accepted file: one channel per merged channel beyond the colour ones and the
    // merged transparency, named from resource 1045 or 1006 where they have a name, holding
    // the merged channel's bytes (zeros outside the picture) in every tile.
    psdtest::Pools pools;
    int with_channels = 0, with_transparency = 0;
    for (const std::string& file : accepted_files()) {
        SCOPED_TRACE(file);
        const std::string path = corpus_dir() + "/" + file;
        auto pic = psdtest::load(&pools.tiles, path);
        auto o = psdtest::read_file(path);
        ASSERT_EQ(o.result, "ok");
        const std::vector<psd_plane>& merged = o.reader->merged;
        const int base = o.reader->color_channels();
        int first = base, expected = 0;
        if (merged.size() > static_cast<std::size_t>(base)) {
            first += o.reader->is_merged_transparency(base) ? 1 : 0;
            with_transparency += first > base;
            expected = static_cast<int>(merged.size()) - first;
        }
        ASSERT_EQ(pic->alpha_channels.size(), expected);
        with_channels += expected > 0;
        for (int m = 0; m < expected; ++m) {
            const AlphaChannel* a = pic->alpha_channels.at(m);
            const std::size_t k = static_cast<std::size_t>(m);
            EXPECT_EQ(a->name, o.reader->channel_name(k));
            EXPECT_EQ(a->picture, pic.get());
            const psd_plane& plane = merged[static_cast<std::size_t>(first + m)];
            for (int ty = 0; ty < pic->tiles_down; ++ty)
                for (int tx = 0; tx < pic->tiles_across; ++tx) {
                    const ScTile* t = a->tiles->get_tile(tx, ty);
                    ASSERT_NE(t->data, nullptr);
                    std::vector<unsigned char> want(64 * 64, 0);
                    for (int y = ty * 64; y < std::min(pic->height, ty * 64 + 64); ++y)
                        for (int x = tx * 64; x < std::min(pic->width, tx * 64 + 64); ++x)
                            want[static_cast<std::size_t>((y - ty * 64) * 64 + x - tx * 64)] = plane.at(x, y);
                    ASSERT_EQ(psdtest::sc_tile_bytes(t, 0), want) << "channel " << m << " tile " << tx << "," << ty;
                }
        }
    }
    EXPECT_GT(with_transparency, 50);
    EXPECT_GT(with_channels, 0);

    // Some files as other programs describe them: a channel of their own with its name, and
    // the merged transparency (named in the writer's language, or not named) no channel.
    const struct {
        const char* file;
        std::vector<std::string> names;
    } files[] = {
        {"rgb8/basic/pt_4x4_8bit_rgba.psd", {"Alpha 1"}},
        {"rgb8/basic/cf_16x16-rle-partially-opaque.psd", {}},
        {"gray8/pt_gray0.psd", {}},
        {"rgb8/clipping/cf_green-clipping-10x10.psd", {}},
        {"malformed/wt_original.psd", {}},
        {"generated/gen_ja-names_rgb8.psd", {}},
        {"generated/gen_ja-names_gray8.psd", {}},
        {"rgb8/basic/pt_4x4_8bit_rgb.psd", {}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        auto pic = psdtest::load(&pools.tiles, corpus_dir() + "/" + f.file);
        std::vector<std::string> names;
        for (int i = 0; i < pic->alpha_channels.size(); ++i)
            names.push_back(pic->alpha_channels.at(i)->name);
        EXPECT_EQ(names, f.names);
        EXPECT_EQ(pic->current_alpha_channel, nullptr);
        EXPECT_FALSE(pic->can_undo());
    }
}

TEST(PsdPictureReading, TheMergedTransparencyIsNoChannelAndEachChannelKeepsItsName)
{
    // A layer count stored negative says the first merged channel past the colour ones is the
    // merged image's transparency.  Some writers name it first among the channel names, others
    // leave it out; either way the picture's alpha channels are the planes after it, each with
    // its own name, and they come back as they were from the picture written again.
    struct Case {
        const char* what;
        bool negative;
        std::vector<std::string> names;
        int planes;  // merged planes past the colour ones
        std::vector<std::string> channels;
    };
    const Case cases[] = {
        {"transparency named first", true, {"Transparency", "A", "B"}, 3, {"A", "B"}},
        {"transparency not named", true, {"A", "B"}, 3, {"A", "B"}},
        {"transparency alone", true, {"Transparency"}, 1, {}},
        {"no names", true, {}, 3, {"", ""}},
        {"positive count", false, {"A", "B"}, 2, {"A", "B"}},
    };
    psdtest::Pools pools;
    qvtest::TempDir dir;
    const std::string path = dir.path() + "/made.psd", again = dir.path() + "/again.psd";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        psd_file_content content;
        content.width = content.height = 8;
        content.channels = 3 + c.planes;
        content.alpha_names = c.names;
        psd_layer_record layer;
        layer.rect = psd_rect{0, 0, 8, 8};
        for (int id : {-1, 0, 1, 2}) {
            layer.add_channel(id, 0);
            layer.channels.back().plane.rect = layer.rect;
            layer.channels.back().plane.bytes.assign(64, static_cast<unsigned char>(id < 0 ? 255 : 60 * id));
        }
        layer.stored_name = "layer";
        content.layers.push_back(layer);
        // Merged plane j holds 10 (j + 1) everywhere.
        for (int j = 0; j < content.channels; ++j) {
            psd_plane plane;
            plane.rect = psd_rect{0, 0, 8, 8};
            plane.bytes.assign(64, static_cast<unsigned char>(10 * (j + 1)));
            content.merged.push_back(plane);
        }
        {
            c_write_stream out(path);
            write_psd_file(out, content);
            out.close();
        }
        if (c.negative) {
            // The layer count follows the header, the colour mode data, the resources and the
            // two section lengths.
            std::vector<unsigned char> bytes = psdtest::load_bytes(path);
            auto u32 = [&](std::size_t at) {
                return std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 | std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
            };
            std::size_t at = 26;
            at += 4 + u32(at);
            at += 4 + u32(at);
            at += 8;
            ASSERT_EQ(bytes[at] << 8 | bytes[at + 1], 1);
            bytes[at] = bytes[at + 1] = 0xFF;
            psdtest::save_bytes(path, bytes);
        }
        auto pic = psdtest::load(&pools.tiles, path);
        auto names = [](Pic& p) {
            std::vector<std::string> out;
            for (int i = 0; i < p.alpha_channels.size(); ++i)
                out.push_back(p.alpha_channels.at(i)->name);
            return out;
        };
        EXPECT_EQ(names(*pic), c.channels);
        const int first = 3 + (c.negative ? 1 : 0);
        for (int u = 0; u < pic->alpha_channels.size(); ++u)
            EXPECT_EQ(psdtest::sc_tile_bytes(pic->alpha_channels.at(u)->tiles->get_tile(0, 0), 0)[0], 10 * (first + u + 1))
                << "channel " << u;
        psdtest::save(pic.get(), again);
        auto back = psdtest::load(&pools.tiles, again);
        EXPECT_EQ(names(*back), c.channels);
        psdtest::expect_same_alpha_channels(*pic, *back);
        const std::vector<unsigned char> written = psdtest::load_bytes(again);
        psdtest::save(back.get(), again);
        EXPECT_TRUE(psdtest::load_bytes(again) == written) << "written again byte for byte";
    }
}

TEST(PsdPictureCorpus, RefusedFilesLeaveNoPicture)
{
    psdtest::Pools pools;
    c_pic_registry registry;
    pools.pictures = &registry;
    std::vector<std::string> messages;
    pools.on_message = [&](const std::string& caption, const std::string& text, int) {
        messages.push_back(caption + "|" + text);
        return true;
    };
    for (const std::string& file : refused()) {
        SCOPED_TRACE(file);
        std::string r = psdtest::load_result(&pools.tiles, corpus_dir() + "/" + file);
        EXPECT_TRUE(r == "error" || r == "nop") << r;
    }
    pools.on_message = nullptr;
    pools.pictures = nullptr;
    EXPECT_EQ(psdtest::alive_pictures(registry), 0);
    EXPECT_GT(registry.entries.size(), 5u);
    // The one file of an unsupported colour mode is told so in the toolkit's box.
    EXPECT_EQ(messages, std::vector<std::string>{"ファイルオープンエラー|対応していないモード"});
}

TEST(PsdPictureCorpus, EveryAcceptedFileSurvivesWritingAndReading)
{
    psdtest::Pools pools;
    qvtest::TempDir dir;
    const std::string out = dir.path() + "/again.psd";
    for (const std::string& file : accepted_files()) {
        SCOPED_TRACE(file);
        auto first = psdtest::load(&pools.tiles, corpus_dir() + "/" + file);
        psdtest::save(first.get(), out);
        auto second = psdtest::load(&pools.tiles, out);
        psdtest::expect_same_pictures(*first, *second);
        if (HasFatalFailure())
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures made here

namespace {

void fill_layer(Layer* layer, int seed, int tiles_across, int tiles_down, int skip_every = 3)
{
    int n = 0;
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx, ++n) {
            if (n % skip_every == seed % skip_every)
                continue;  // some empty tiles
            Tile* t = layer->raster_tile(tx, ty);
            layer->image->raster->pool()->alloc_tile(t);
            c_tile_access w(t);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    unsigned char* p = w.pixel(x, y);
                    for (int c = 0; c < PIXEL_BYTES - 1; ++c)
                        p[c] = static_cast<unsigned char>(x * 3 + y * 5 + c * 40 + seed);
                    int a = (x + y + seed) % 7 == 0 ? 0 : (x * y + seed) & 0xFF;
                    p[PIXEL_BYTES - 1] = static_cast<unsigned char>(a ? a : 1);
                }
            layer->set_tile_dirty(tx, ty, true);
        }
}

// A picture of every kind of layer: plain, one-bit and eight-bit layers, a closed normal
// folder, a pass-through folder, clipping, masks, hidden and transparency-keeping layers, the
// subtract key and an unknown key kept from a file.
std::unique_ptr<Pic> sample_picture(TileMgr* pool)
{
    auto pic = std::make_unique<Pic>(pool, 150, 100);
    const int ta = pic->tiles_across, td = pic->tiles_down;
    auto add = [&](int index, const std::string& name) {
        Layer* l = pic->layers->insert_new_layer(index);
        l->name = name;
        return l;
    };
    Layer* bottom = add(0, "背景");
    fill_layer(bottom, 1, ta, td, 1000);
    Layer* end1 = add(1, "</Layer group>");
    end1->section = SECTION_FOLDER_END;
    Layer* ink = add(2, "ink");
    unsigned char k1[4] = {1, 0, 0, 0};
    ink->set_kind(k1);
    ink->set_color(Rgb(10, 20, 30));
    fill_layer(ink, 2, ta, td);
    Layer* tone = add(3, "memo[#1]");
    unsigned char k2[4] = {2, 0, 0, 0};
    tone->set_kind(k2);
    tone->set_color(Rgb(200, 100, 0));
    fill_layer(tone, 3, ta, td);
    tone->group_prev = 1;
    tone->blend_key = BLEND_SUB;
    Layer* folder1 = add(4, "pass folder");
    folder1->section = SECTION_OPEN_FOLDER;
    folder1->blend_key = BLEND_PASS;
    folder1->pass_through = 1;
    folder1->opacity = 200;
    Layer* end2 = add(5, "</Layer group>");
    end2->section = SECTION_FOLDER_END;
    Layer* masked = add(6, "masked");
    fill_layer(masked, 4, ta, td);
    masked->mask = new LayerMask(masked);
    masked->mask->default_value = 0;
    masked->mask->inverted = 1;
    masked->mask->disabled = 1;
    {
        ScTile* t = masked->mask->get_tile(1, 0);
        masked->mask->tiles->pool()->alloc_tile(t);
        c_sc_tile_access w(t);
        for (int i = 0; i < 64 * 64; ++i)
            w.pixels[i] = static_cast<unsigned char>(i * 7);
    }
    masked->blend_key = blend_key("mul ");
    masked->opacity = 99;
    masked->preserve_transparency = 1;
    Layer* hidden = add(7, "hidden");
    fill_layer(hidden, 5, ta, td);
    hidden->visible = 0;
    hidden->blend_key = blend_key("sLit");
    Layer* folder2 = add(8, "closed");
    folder2->section = SECTION_CLOSED_FOLDER;
    folder2->blend_key = BLEND_SCRN;
    Layer* empty = add(9, "");
    (void)empty;
    pic->xres_fix = 350 << 16;
    pic->yres_fix = 350 << 16;
    pic->rebuild_layer_tree();
    pic->set_current_layer(masked);
    return pic;
}

// A channel added and named through the picture, its tiles filled with a pattern (zero
// outside the picture, where the file keeps nothing); every `skip_every`-th tile is left
// without a buffer.
AlphaChannel* add_alpha(Pic& pic, const std::string& name, int seed, int skip_every = 0)
{
    pic.set_current_alpha_channel(pic.alpha_channels.size() ? pic.alpha_channels.at(pic.alpha_channels.size() - 1) : nullptr);
    pic.new_alpha_channel();
    AlphaChannel* channel = pic.current_alpha_channel;
    pic.rename_alpha_channel(channel, name);
    int n = 0;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx, ++n) {
            if (skip_every && n % skip_every == 0)
                continue;
            ScTile* t = channel->tiles->get_tile(tx, ty);
            channel->tiles->pool()->alloc_tile(t);
            c_sc_tile_access w(t);
            for (int i = 0; i < 64 * 64; ++i) {
                int x = tx * 64 + i % 64, y = ty * 64 + i / 64;
                w.pixels[i] = x < pic.width && y < pic.height ? static_cast<unsigned char>(i * 3 + seed) : 0;
            }
        }
    return channel;
}

// A Japanese text of `chars` characters, three bytes each.
std::string japanese(int chars)
{
    static const char* parts[] = {"選", "択", "範", "囲", "の", "保", "存", "用"};
    std::string out;
    for (int i = 0; i < chars; ++i)
        out += parts[i % 8];
    return out;
}

} // namespace

TEST(PsdPictureWriting, EveryPropertyAndTileComesBack)
{
    psdtest::Pools pools;
    qvtest::TempDir dir;
    auto pic = sample_picture(&pools.tiles);
    add_alpha(*pic, "チャンネル1", 1);
    add_alpha(*pic, "", 90, 2);
    const std::string path = dir.path() + "/made.psd";
    psdtest::save(pic.get(), path);

    auto in = std::make_unique<c_read_stream>(path);
    PsdLoader loader(&pools.tiles, in.get());
    loader.read_header();
    loader.read_color_mode_data();
    loader.read_image_resources();
    loader.read_layer_and_mask_section();
    loader.read_image_data();
    loader.select_active_layer();
    std::unique_ptr<Pic> back(loader.take_picture());
    in.reset();
    psdtest::expect_same_pictures(*pic, *back);
    EXPECT_EQ(back->layer_at(3)->name, "memo[#1]");
    EXPECT_EQ(back->layer_at(3)->blend_key, BLEND_SUB);
    EXPECT_EQ(back->layer_at(7)->blend_key, blend_key("sLit"));

    // The file speaks plain PSD: every key is a standard one, subtract as 'fsub', the
    // pass-through folder with a 12-byte section block.
    std::string dump = dump_psd_structure(path);
    std::stringstream lines(dump);
    std::string line;
    int layers = 0;
    while (std::getline(lines, line)) {
        auto k = line.find(" key '");
        if (k == std::string::npos)
            continue;
        ++layers;
        std::string key = line.substr(k + 6, 4);
        EXPECT_TRUE(is_standard_psd_blend_key(make_blend_key(key[0], key[1], key[2], key[3]))) << line;
    }
    EXPECT_EQ(layers, 10);
    EXPECT_NE(dump.find("key 'fsub'"), std::string::npos);
    EXPECT_NE(dump.find("lsct 12 1 'pass'"), std::string::npos);
    EXPECT_NE(dump.find("name 'memo[#1][8bit][#200,100,0]'"), std::string::npos) << dump;
    EXPECT_NE(dump.find("name 'ink[1bit][#10,20,30]'"), std::string::npos);
    EXPECT_NE(dump.find("header channels=" + std::to_string(COLOR_CHANNELS + 2)), std::string::npos);
    EXPECT_NE(dump.find(std::string("mode=") + (GRAY_EDITION ? "1" : "3")), std::string::npos);
}

TEST(PsdPictureWriting, AlphaChannelsComeBackIntoThePicture)
{
    psdtest::Pools pools;
    qvtest::TempDir dir;
    Pic pic(&pools.tiles, 150, 100);
    Layer* layer = pic.layers->insert_new_layer(0);
    fill_layer(layer, 1, pic.tiles_across, pic.tiles_down);
    pic.rebuild_layer_tree();
    pic.set_current_layer(layer);
    // 85 characters: 255 bytes, the longest name the file's length byte holds.
    const std::string long_name = japanese(85);
    ASSERT_EQ(long_name.size(), 255u);
    add_alpha(pic, "下塗り", 7);
    add_alpha(pic, long_name, 200, 3);
    const std::string path = dir.path() + "/alpha.psd";
    {
        c_write_stream out(path);
        ASSERT_TRUE(save_psd(&pic, &out));
    }
    const std::string dump = dump_psd_structure(path);
    EXPECT_NE(dump.find("header channels=" + std::to_string(COLOR_CHANNELS + 2)), std::string::npos);
    EXPECT_NE(dump.find("resource 1006"), std::string::npos);

    auto back = psdtest::load(&pools.tiles, path);
    psdtest::expect_same_pictures(pic, *back);
    ASSERT_EQ(back->alpha_channels.size(), 2);
    EXPECT_EQ(back->alpha_channels.at(0)->name, "下塗り");
    EXPECT_EQ(back->alpha_channels.at(1)->name, long_name);
    // Every tile of a read channel holds a buffer, also where the picture's had none.
    for (int i = 0; i < 2; ++i)
        for (int ty = 0; ty < back->tiles_down; ++ty)
            for (int tx = 0; tx < back->tiles_across; ++tx)
                EXPECT_NE(back->alpha_channels.at(i)->tiles->get_tile(tx, ty)->data, nullptr);
    // Reading makes no undo step and chooses no channel.
    EXPECT_FALSE(back->can_undo());
    EXPECT_EQ(back->history.undo_stack.size(), 1);
    EXPECT_EQ(back->current_alpha_channel, nullptr);

    // A longer name is cut in resource 1006 to what the length byte holds, at a character
    // boundary: 'a' and 84 characters (253 bytes), not a broken 85th character; resource
    // 1045 keeps it whole, and that is the name read back.
    pic.rename_alpha_channel(pic.alpha_channels.at(1), "a" + japanese(100));
    psdtest::save(&pic, path);
    back = psdtest::load(&pools.tiles, path);
    ASSERT_EQ(back->alpha_channels.size(), 2);
    EXPECT_EQ(back->alpha_channels.at(1)->name, "a" + japanese(100));
    EXPECT_EQ(back->alpha_channels.at(0)->name, "下塗り");
    {
        auto o = psdtest::read_file(path);
        ASSERT_EQ(o.result, "ok");
        EXPECT_EQ(o.reader->alpha_names, (std::vector<std::string>{"下塗り", "a" + japanese(84)}));
    }

    // Without channels: no names resource and only the colour channels.
    Pic plain(&pools.tiles, 20, 20);
    plain.layers->insert_new_layer(0);
    plain.rebuild_layer_tree();
    psdtest::save(&plain, path);
    EXPECT_EQ(dump_psd_structure(path).find("resource 1006"), std::string::npos);
    EXPECT_EQ(psdtest::load(&pools.tiles, path)->alpha_channels.size(), 0);
}

TEST(PsdPictureWriting, MoreAlphaChannelsThanAFileHoldsFailTheSave)
{
    // A file holds at most 56 channels: the colour channels and 53 alpha channels (55 in the
    // grayscale edition).  One more would make a file that no reader opens.
    psdtest::Pools pools;
    qvtest::TempDir dir;
    Pic pic(&pools.tiles, 16, 16);
    pic.layers->insert_new_layer(0);
    pic.rebuild_layer_tree();
    const int most = PSD_MAX_CHANNELS - COLOR_CHANNELS;
    for (int i = 0; i < most; ++i)
        pic.new_alpha_channel();
    const std::string path = dir.path() + "/many.psd";
    psdtest::save(&pic, path);
    auto back = psdtest::load(&pools.tiles, path);
    ASSERT_EQ(back->alpha_channels.size(), most);
    EXPECT_EQ(back->alpha_channels.at(most - 1)->name, pic.alpha_channels.at(most - 1)->name);

    pic.new_alpha_channel();
    const std::string too_many = dir.path() + "/too_many.psd";
    {
        c_write_stream out(too_many);
        try {
            save_psd(&pic, &out);
            ADD_FAILURE() << "saved";
        } catch (const char* e) {
            EXPECT_STREQ(e, "error");
        }
    }
    EXPECT_TRUE(psdtest::load_bytes(too_many).empty());
}

namespace {

// A writer that fails once the first layer record is written, the way a tile that cannot be
// had or memory running out stops a save half-way.
class failing_saver : public PsdSaver {
public:
    using PsdSaver::PsdSaver;
    void write_layers() override
    {
        c_length_block block(this);
        write_u16(picture_->layer_count());
        write_layer_record(picture_->layer_at(0));
        throw "error";
    }
};

void save_failing(Pic* pic, c_write_stream* out)
{
    failing_saver saver(pic, out);
    saver.write_header();
    saver.write_color_mode_data();
    saver.write_image_resources();
    saver.write_layer_and_mask_section();
    saver.write_image_data();
}

std::uint32_t be32(const std::vector<unsigned char>& d, std::size_t at)
{
    return static_cast<std::uint32_t>(d[at]) << 24 | static_cast<std::uint32_t>(d[at + 1]) << 16
           | static_cast<std::uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

} // namespace

TEST(PsdPictureWriting, LengthsArePatchedWhenASaveFailsHalfWay)
{
    psdtest::Pools pools;
    qvtest::TempDir dir;
    auto pic = sample_picture(&pools.tiles);
    const std::string path = dir.path() + "/half.psd";
    {
        c_write_stream out(path);
        EXPECT_THROW(save_failing(pic.get(), &out), const char*);
        out.close();
    }
    std::vector<unsigned char> d = psdtest::load_bytes(path);
    const std::size_t resources = 26 + 4;
    const std::size_t section = resources + 4 + be32(d, resources);
    ASSERT_LT(section + 8, d.size());
    // The open blocks were closed by the failure: each length counts what follows it.
    EXPECT_EQ(be32(d, section), d.size() - section - 4);
    EXPECT_EQ(be32(d, section + 4), d.size() - section - 8);
    // The resource section's length led to the layer section: its layer count follows.
    EXPECT_EQ(d[section + 8] << 8 | d[section + 9], 10);
    const std::string state = "Layer State";
    auto at = std::search(d.begin(), d.end(), state.begin(), state.end());
    ASSERT_NE(at, d.end());
    EXPECT_EQ(at[11 + 4] << 8 | at[11 + 5], 6);  // after the name, the size, then the index
}

TEST(PsdPictureReading, AFileOfTheLargestSizeIsRead)
{
    // A small picture written by the program, its size raised to 30000 x 30000 in the header
    // and the file lengthened (sparsely) to what a merged image of that size takes at least;
    // a layered file's merged image is not read.  (Making the picture of that size is the
    // New command's test, test_app_large.)
    constexpr int SIDE = 30000;
    psdtest::Pools pools;
    qvtest::TempDir dir;
    const std::string path = dir.path() + "/large.psd";
    {
        auto pic = std::make_unique<Pic>(&pools.tiles, 64, 64);
        Layer* layer = pic->layers->insert_new_layer(0);
        layer->name = "one";
        fill_layer(layer, 2, 1, 1, 1000);
        psdtest::save(pic.get(), path);
    }
    std::vector<unsigned char> bytes = psdtest::load_bytes(path);
    for (int at : {14, 18})
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>(SIDE >> (8 * (3 - i)));
    psdtest::save_bytes(path, bytes);
    const int channels = bytes[12] << 8 | bytes[13];
    const long long packed_row = 2 + 2 * ((SIDE + 127) / 128);
    const long long smallest = 26 + packed_row * SIDE * channels;
    for (long long length : {smallest - 1, smallest}) {
        SCOPED_TRACE(length);
        ASSERT_EQ(::truncate(path.c_str(), length), 0);
        psdtest::read_outcome o = psdtest::read_file(path);
        if (length < smallest) {
            EXPECT_EQ(o.result, "error");  // too short for its size
            continue;
        }
        ASSERT_EQ(o.result, "ok");
        EXPECT_EQ(o.reader->width, SIDE);
        EXPECT_EQ(o.reader->height, SIDE);
        ASSERT_EQ(o.reader->layer_planes.size(), 1u);
        // The last channel: blue, or the grey, the first byte of a pixel.
        const psd_plane& last = o.reader->layer_planes[0].back();
        ASSERT_EQ(last.width(), 64);
        EXPECT_EQ(last.at(7, 3), static_cast<unsigned char>(7 * 3 + 3 * 5 + 2));
    }
}

TEST(PsdPictureWriting, AFailedSafeSaveLeavesTheOldFile)
{
    psdtest::Pools pools;
    qvtest::TempDir dir;
    auto pic = sample_picture(&pools.tiles);
    const std::string path = dir.path() + "/doc.psd";
    psdtest::save_bytes(path, {'o', 'l', 'd'});
    {
        c_write_stream_temp save(path, true, "");
        EXPECT_THROW(save_failing(pic.get(), save.stream()), const char*);
    }
    EXPECT_EQ(psdtest::load_bytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_TRUE(qvtest::names_ending(dir.path(), ".qvtmp").empty());

    {
        c_write_stream_temp save(path, true, "");
        EXPECT_TRUE(save_psd(pic.get(), save.stream()));
        EXPECT_TRUE(save.commit());
    }
    auto back = psdtest::load(&pools.tiles, path);
    psdtest::expect_same_pictures(*pic, *back);
    EXPECT_EQ(psdtest::load_bytes(path + ".bak"), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_FALSE(save_psd(nullptr, nullptr));
    EXPECT_FALSE(save_psd_picture(nullptr, nullptr));
}

namespace {

// Records every step the reader and writer report, as "what value".
class recording_progress : public psd_progress {
public:
    std::vector<std::string> steps;
    int current = 0;

    void begin(const std::string& caption) override { steps.push_back("begin " + caption); }
    void end() override { steps.push_back("end"); }
    void set_value(int v) override
    {
        current = v;
        steps.push_back("value " + std::to_string(v));
    }
    int value() override { return current; }
    void set_minimum(int v) override { steps.push_back("minimum " + std::to_string(v)); }
    void set_maximum(int v) override { steps.push_back("maximum " + std::to_string(v)); }
    void set_text(const std::string& t) override { steps.push_back("text " + t); }
};

// Installs a progress for the life of the guard and puts the previous one back.
struct progress_guard {
    explicit progress_guard(psd_progress* p) : previous(set_psd_progress(p)) {}
    ~progress_guard() { set_psd_progress(previous); }
    psd_progress* previous;
};

} // namespace

TEST(PsdProgress, ReadingAndWritingStepTheInstalledProgress)
{
    psdtest::Pools pools;
    recording_progress progress;
    progress_guard guard(&progress);
    auto pic = psdtest::load(&pools.tiles, corpus_dir() + "/rgb8/basic/cf_rle-3-layer-8x8.psd");
    EXPECT_EQ(progress.steps, (std::vector<std::string>{"begin psd", "value 0", "minimum 0", "maximum 3",
                                                        "text Red Layer", "value 1", "text Green Layer", "value 2",
                                                        "text Blue Layer", "value 3", "end"}));

    progress.steps.clear();
    qvtest::TempDir dir;
    psdtest::save(pic.get(), dir.path() + "/p.psd");
    ASSERT_GE(progress.steps.size(), 4u);
    EXPECT_EQ(progress.steps.front(), "begin psd");
    EXPECT_EQ(progress.steps[3], "maximum 3");
    EXPECT_EQ(progress.steps.back(), "end");
    std::vector<std::string> values;
    for (const auto& s : progress.steps)
        if (s.rfind("value", 0) == 0)
            values.push_back(s);
    EXPECT_EQ(values, (std::vector<std::string>{"value 0", "value 1", "value 2", "value 3"}));

    // A file without layers: maximum 0.
    progress.steps.clear();
    psdtest::load(&pools.tiles, corpus_dir() + "/odd/cf_non-utf8-pascal-string.psd");
    EXPECT_EQ(progress.steps, (std::vector<std::string>{"begin psd", "value 0", "minimum 0", "maximum 0", "end"}));

    // A failed read ends the progress too.
    progress.steps.clear();
    EXPECT_EQ(psdtest::load_result(&pools.tiles, corpus_dir() + "/malformed/wt_file-version-invalid.psd"), "error");
    EXPECT_EQ(progress.steps, (std::vector<std::string>{"begin psd", "end"}));
}

TEST(PsdPictureDamage, DamagedFilesFailCleanly)
{
    // The picture reader over damaged corpus files: a clean "error" or "nop", or a picture.
    psdtest::Pools pools;
    qvtest::TempDir dir;
    const std::string path = dir.path() + "/bad.psd";
    std::vector<std::string> files;
    for (const auto& e : psdtest::load_manifest())
        if (std::stoll(e["bytes"]) < 100000)
            files.push_back(corpus_dir() + "/" + e.file);
    const char* env = std::getenv("QV_PSD_FUZZ_ROUNDS");
    const int rounds = env ? std::atoi(env) : 100;
    std::mt19937 rng(7u);
    for (int round = 0; round < rounds; ++round) {
        const std::string& file = files[rng() % files.size()];
        std::vector<unsigned char> d = psdtest::load_bytes(file);
        for (int i = 0, n = 1 + static_cast<int>(rng() % 6); i < n; ++i)
            d[rng() % d.size()] ^= static_cast<unsigned char>(1u << (rng() % 8));
        if (rng() % 3 == 0)
            d.resize(rng() % d.size());
        psdtest::save_bytes(path, d);
        std::string r = psdtest::load_result(&pools.tiles, path);
        ASSERT_TRUE(r == "ok" || r == "error" || r == "nop") << file << " round " << round << ": " << r;
    }
}

namespace {

std::uint64_t fnv1a(const std::vector<unsigned char>& bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

} // namespace


TEST(PsdPictureWriting, OutputStaysByteForByteAsBefore)
{
    // Hashes of files written by the writer as it was before its channels were packed in
    // parallel (since then only the compression word of empty channels went from 1 to 0, and
    // the three corpus files that store a merged transparency lost it as an alpha channel of
    // their own, with its name): a sample picture and a larger one of several tile rows, and
    // corpus files read and written again.  Any change in the bytes written shows here.
    psdtest::Pools pools;
    qvtest::TempDir dir;
    auto sample = sample_picture(&pools.tiles);
    add_alpha(*sample, "チャンネル1", 1);
    add_alpha(*sample, "", 90, 2);
    auto make_big = [&]() {
        auto big = std::make_unique<Pic>(&pools.tiles, 700, 300);
        for (int i = 0; i < 4; ++i) {
            Layer* l = big->layers->insert_new_layer(i);
            l->name = "layer " + std::to_string(i);
            fill_layer(l, 7 + i, big->tiles_across, big->tiles_down, 2 + i);
            l->opacity = static_cast<std::uint8_t>(255 - 40 * i);
        }
        big->layer_at(2)->blend_key = BLEND_MUL;
        big->rebuild_layer_tree();
        add_alpha(*big, "a", 3, 3);
        return big;
    };
    auto big = make_big();
    // The same with a current layer, for reading back (a file names one always).
    auto big_current = make_big();
    big_current->set_current_layer(big_current->layer_at(1));

    const std::vector<std::pair<std::string, std::uint64_t>> want = GRAY_EDITION
        ? std::vector<std::pair<std::string, std::uint64_t>>{
              {"sample", 0xf7804d4487bde475ull},
              {"big", 0xc5ec818a2a765162ull},
              {"rgb8/basic/cf_rle-3-layer-8x8.psd", 0x9d8de3382842fff1ull},
              {"generated/gen_ja-names_rgb8.psd", 0xcb14adf05a1ea896ull},
              {"rgb8/groups/pt_pass-through.psd", 0xc6832739e339196dull},
              {"gray8/pt_gray0.psd", 0x9116d5cc5be77fd1ull},
          }
        : std::vector<std::pair<std::string, std::uint64_t>>{
              {"sample", 0xdb41faa29945fbd3ull},
              {"big", 0x16d17c7ece0629acull},
              {"rgb8/basic/cf_rle-3-layer-8x8.psd", 0x45e59a615a50ec86ull},
              {"generated/gen_ja-names_rgb8.psd", 0xc183ec1f3cd8373aull},
              {"rgb8/groups/pt_pass-through.psd", 0xe12ead3643b257fcull},
              {"gray8/pt_gray0.psd", 0xf1022ac6c8d34bacull},
          };
    // Read and written again with one processor and with several: the bands are packed and
    // unpacked on the workers, in any order.
    qvtest::Processors processors;
    for (int n : {1, 2, 4, 8}) {
        SCOPED_TRACE(std::to_string(n) + " processors");
        processors.use(n);
        std::vector<std::pair<std::string, std::uint64_t>> got;
        auto written = [&](Pic* pic, const std::string& what) {
            const std::string path = dir.path() + "/h.psd";
            psdtest::save(pic, path);
            got.emplace_back(what, fnv1a(psdtest::load_bytes(path)));
        };
        written(sample.get(), "sample");
        written(big.get(), "big");
        for (const char* file : {"rgb8/basic/cf_rle-3-layer-8x8.psd", "generated/gen_ja-names_rgb8.psd",
                                 "rgb8/groups/pt_pass-through.psd", "gray8/pt_gray0.psd"}) {
            auto pic = psdtest::load(&pools.tiles, corpus_dir() + "/" + file);
            written(pic.get(), file);
        }
        {
            // The big picture read back holds what was written.
            const std::string path = dir.path() + "/big.psd";
            psdtest::save(big_current.get(), path);
            auto back = psdtest::load(&pools.tiles, path);
            psdtest::expect_same_pictures(*big_current, *back);
        }
        EXPECT_EQ(got, want);
    }
}

TEST(PsdPictureDamage, ManyEmptyLayersCostNextToNothing)
{
    // 4,000 layers without pixels on a 4600 x 4600 canvas make about 1.3 MB of file.  What the
    // loaded picture takes must follow the pixels the file holds (none), not layers times
    // canvas: the bytes held with 4,000 layers beyond those held with 100 are the layers' own.
    constexpr int side = 4600;
    qvtest::TempDir dir;
    const auto held_after_load = [&](int layers) {
        psd_file_content c;
        c.width = c.height = side;
        c.channels = 3;
        for (int i = 0; i < layers; ++i) {
            psd_layer_record r;
            for (int id : {-1, 0, 1, 2})
                r.add_channel(id, 0);
            r.stored_name = "L" + std::to_string(i);
            c.layers.push_back(std::move(r));
        }
        for (int j = 0; j < 3; ++j) {
            c.merged.emplace_back();
            c.merged.back().rect = psd_rect{0, 0, side, side};
            c.merged.back().bytes.assign(static_cast<std::size_t>(side) * side, 255);
        }
        const std::string path = dir.path() + "/empty-layers-" + std::to_string(layers) + ".psd";
        {
            c_write_stream out(path);
            write_psd_file(out, c);
            out.close();
        }
        c = psd_file_content();
        if (layers > 1000) {
            EXPECT_LT(psdtest::load_bytes(path).size(), 1500000u);
        }

        psdtest::Pools pools;
        qvtest::AllocMeter meter;
        auto pic = psdtest::load(&pools.tiles, path);
        EXPECT_EQ(pic->layer_count(), layers);
        return meter.held();
    };
    const long long few = held_after_load(100);
    const long long many = held_after_load(4000);
    const double per_layer = static_cast<double>(many - few) / 3900;
    // A few kilobytes of bookkeeping a layer at most (a grid of tile records would be about
    // 400 KB).
    EXPECT_LT(per_layer, 16.0 * 1024) << per_layer << " bytes a layer";
}

TEST(PsdPictureDamage, AWideLayerWithoutChannelsInASmallFileCostsNextToNothing)
{
    // A layer 300,000 pixels wide across a 64 x 64 canvas, without a channel, in a file of
    // under a kilobyte: its band of missing channels is no 300,000-pixel buffer.  The layer
    // reads as its channels' defaults over the canvas, opaque black.
    psd_file_content c;
    c.width = c.height = 64;
    c.channels = QV_GRAY ? 1 : 3;
    c.mode = QV_GRAY ? 1 : 3;
    psd_layer_record r;
    r.rect = psd_rect{0, -150000, 64, 150000};
    r.stored_name = "w";
    c.layers.push_back(std::move(r));
    for (int j = 0; j < c.channels; ++j) {
        c.merged.emplace_back();
        c.merged.back().rect = psd_rect{0, 0, 64, 64};
        c.merged.back().bytes.assign(64 * 64, 255);
    }
    qvtest::TempDir dir;
    const std::string path = dir.path() + "/wide.psd";
    {
        c_write_stream out(path);
        write_psd_file(out, c);
        out.close();
    }
    ASSERT_LT(psdtest::load_bytes(path).size(), 1024u);
    psdtest::Pools pools;
    std::unique_ptr<Pic> pic;
    {
        qvtest::AllocMeter meter;
        pic = psdtest::load(&pools.tiles, path);
        EXPECT_LT(meter.peak(), 4 << 20);
    }
    ASSERT_EQ(pic->layer_count(), 1);
    c_tile_reader tile(pic->layer_at(0)->raster_tile(0, 0));
    ASSERT_NE(tile.pixels, nullptr);
    const unsigned char* px = tile.pixel(63, 63);
    EXPECT_EQ(px[PIXEL_BYTES - 1], 255);
    EXPECT_EQ(px[0], 0);
}
