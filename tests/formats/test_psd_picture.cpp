// PSD files to pictures and back: the corpus read into pictures, their composites against the
// merged images the files carry, pictures written and read back.
#include "psd_picture_util.h"

#include "app/services/pic_registry.h"
#include "app/services/show_message.h"

#include <QApplication>

#include <cmath>
#include <cstdio>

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
        c_read_stream in(path);
        psdtest::full_reader r(&in);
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
