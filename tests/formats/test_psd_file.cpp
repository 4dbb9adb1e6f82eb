// The PSD layout at the byte level: the corpus of files from other programs, files written and
// read back, name tags, and files damaged on purpose.
#include "psd_test_util.h"

#include "formats/psd_blend_keys.h"
#include "formats/psd_dump.h"
#include "formats/psd_name_tags.h"
#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <set>

using namespace paint;
using psdtest::corpus_dir;

namespace {

// Files of the corpus that the reader refuses, with the text it fails with.
const std::map<std::string, std::string>& expected_refusals()
{
    // Keys are paths relative to the corpus folder, spelled as in the manifest. A corpus file
    // without an entry here is expected to read as "ok", so a newly refused file needs its line.
    static const std::map<std::string, std::string> m = {
        {"malformed/wt_file-channel-count-too-large.psd", "error"},
        {"malformed/wt_file-color-mode-invalid.psd", "error"},
        {"malformed/wt_file-image-depth-0.psd", "error"},
        {"malformed/wt_file-image-depth-17.psd", "error"},
        {"malformed/wt_file-image-depth-64.psd", "error"},
        {"malformed/wt_file-image-height-30001.psd", "error"},
        {"malformed/wt_file-image-width-30001.psd", "error"},
        {"malformed/wt_file-signature-invalid.psd", "error"},
        {"malformed/wt_file-version-invalid.psd", "error"},
        {"malformed/wt_image-compression-invalid.psd", "nop"},
        {"malformed/wt_image-depth-16.psd", "error"},
        {"malformed/wt_layer-blend-mode-signature-invalid.psd", "error"},
        {"malformed/wt_layer-channel-compression-invalid.psd", "nop"},
        // ZIP-compressed channels.
        {"odd/cf_luni.psd", "nop"},
        {"odd/pt_4x4_16bit_grayscale.psd", "error"},
        {"odd/pt_4x4_16bit_rgb.psd", "error"},
        // Layer mask data longer than 20 bytes (vector and user mask together).
        {"rgb8/masks/pt_layer_mask_data.psd", "nop"},
        {"rgb8/masks/pt_mask_parameters.psd", "nop"},
        {"rgb8/clipping/pt_clipping-mask2.psd", "nop"},
        // Its layer section's length leaves out the global mask information, so the merged
        // image seems to start four bytes early, raw, and runs past the end of the file.
        {"odd/pt_group-divider-blend-mode.psd", "error"},
    };
    return m;
}

const std::map<std::string, std::uint32_t>& manifest_keys()
{
    // Turns the mode names of the manifest into the keys the reader keeps in blend_key. SUBTRACT
    // is therefore 'sub ', although files may store 'fsub'. The names are looked up with at(),
    // which throws on an unknown one, so a new name in the manifest needs a new entry.
    static const std::map<std::string, std::uint32_t> m = {
        {"NORMAL", four_cc("norm")},        {"MULTIPLY", four_cc("mul ")},
        {"SCREEN", four_cc("scrn")},        {"PASS_THROUGH", four_cc("pass")},
        {"COLOR_BURN", four_cc("idiv")},    {"COLOR_DODGE", four_cc("div ")},
        {"DARKEN", four_cc("dark")},        {"DIFFERENCE", four_cc("diff")},
        {"DISSOLVE", four_cc("diss")},      {"DIVIDE", four_cc("fdiv")},
        {"EXCLUSION", four_cc("smud")},     {"HARD_LIGHT", four_cc("hLit")},
        {"HARD_MIX", four_cc("hMix")},      {"LIGHTEN", four_cc("lite")},
        {"LINEAR_BURN", four_cc("lbrn")},   {"LINEAR_DODGE", four_cc("lddg")},
        {"LINEAR_LIGHT", four_cc("lLit")},  {"OVERLAY", four_cc("over")},
        {"PIN_LIGHT", four_cc("pLit")},     {"SOFT_LIGHT", four_cc("sLit")},
        {"SUBTRACT", four_cc("sub ")},      {"VIVID_LIGHT", four_cc("vLit")},
        {"COLOR", four_cc("colr")},         {"DARKER_COLOR", four_cc("dkCl")},
        {"LIGHTER_COLOR", four_cc("lgCl")}, {"HUE", four_cc("hue ")},
        {"SATURATION", four_cc("sat ")},    {"LUMINOSITY", four_cc("lum ")},
    };
    return m;
}

// The predicate is a plain function pointer, so a lambda passed here cannot capture anything. The
// result is an int to match std::stoi in the comparisons.
int count_if_records(const std::vector<psd_layer_record>& v, bool (*pred)(const psd_layer_record&))
{
    return static_cast<int>(std::count_if(v.begin(), v.end(), pred));
}

} // namespace

TEST(PsdFileCorpus, EveryFileIsReadOrRefusedAsExpected)
{
    auto manifest = psdtest::load_manifest();
    // Without this check a missing or empty manifest would let the loop below run zero times and
    // the test pass.
    ASSERT_GT(manifest.size(), 100u);
    int accepted = 0;
    for (const auto& e : manifest) {
        SCOPED_TRACE(e.file);
        auto it = expected_refusals().find(e.file);
        std::string expected = it == expected_refusals().end() ? "ok" : it->second;
        EXPECT_EQ(psdtest::read_result(corpus_dir() + "/" + e.file), expected);
        // Adds 1 for a file that should be read and 0 for one that should be refused. It counts
        // expectations, so the check after the loop keeps the refusal list from growing until it
        // covers most of the corpus.
        accepted += expected == "ok";
    }
    EXPECT_GT(accepted, 90);
}

TEST(PsdFileCorpus, RecordsAgreeWithTheManifest)
{
    // The manifest was made by other programs' readers: record count, folders, masks, clipped,
    // hidden and empty layers, and the blend keys of layers and folders.
    for (const auto& e : psdtest::load_manifest()) {
        // Refused files have no complete records to compare. A "?" stands where the manifest has
        // no count, and std::stoi would throw on it.
        if (expected_refusals().count(e.file) || e["records"] == "?")
            continue;
        SCOPED_TRACE(e.file);
        auto o = psdtest::read_file(corpus_dir() + "/" + e.file);
        ASSERT_EQ(o.result, "ok");
        // A reference into the reader that o holds, so o must stay alive and unchanged while L is
        // in use.
        const auto& L = o.reader->layers;
        EXPECT_EQ(o.reader->layer_count(), std::stoi(e["records"]));
        EXPECT_EQ(count_if_records(L, [](const psd_layer_record& r) {
                      return r.section == PSD_SECTION_OPEN_FOLDER || r.section == PSD_SECTION_CLOSED_FOLDER;
                  }),
                  std::stoi(e["groups"]));
        // Masks with an empty rectangle (fill and adjustment layers) are not counted there.
        EXPECT_EQ(count_if_records(L, [](const psd_layer_record& r) { return r.has_mask && !r.mask.rect.empty(); }),
                  std::stoi(e["masks"]));
        EXPECT_EQ(count_if_records(L, [](const psd_layer_record& r) { return r.clipped; }), std::stoi(e["clipped"]));
        EXPECT_EQ(count_if_records(L, [](const psd_layer_record& r) { return !r.visible; }), std::stoi(e["hidden"]));
        // End markers and folders normally have an empty rectangle, so they are left out and what
        // remains is the plain layers without pixels.
        EXPECT_EQ(count_if_records(L, [](const psd_layer_record& r) {
                      return r.section != PSD_SECTION_END && r.section != PSD_SECTION_OPEN_FOLDER
                             && r.section != PSD_SECTION_CLOSED_FOLDER && r.rect.empty();
                  }),
                  std::stoi(e["zero_size"]));

        // Blend keys: "grp:" names are the folders' modes (a pass-through folder is known by
        // its section block), the others those of every record but the end markers.
        std::set<std::uint32_t> want_layer, want_group, got_layer, got_group;
        // The names are separated by commas. An empty field yields no names, both wanted sets stay
        // empty, and the comparisons at the end are skipped.
        std::stringstream names(e["blend_keys"]);
        std::string name;
        while (std::getline(names, name, ',')) {
            // rfind with position 0 can match only at the start, so this tests for the prefix. Its
            // four characters are then cut off before the lookup.
            bool group = name.rfind("grp:", 0) == 0;
            std::uint32_t key = manifest_keys().at(group ? name.substr(4) : name);
            (group ? want_group : want_layer).insert(key);
        }
        for (const auto& r : L) {
            if (r.section == PSD_SECTION_END)
                continue;
            // A folder's key goes into both sets: its mode into the group set, and the key stored
            // in its record into the layer set. A pass-through folder that stores 'norm' adds
            // 'pass' to the first and 'norm' to the second.
            if (r.section == PSD_SECTION_OPEN_FOLDER || r.section == PSD_SECTION_CLOSED_FOLDER)
                got_group.insert(r.pass_through ? four_cc("pass") : r.blend_key);
            got_layer.insert(r.blend_key);
        }
        // An empty set means the manifest names no mode of this sort, not that the file has none,
        // so there is nothing to compare with.
        if (!want_layer.empty()) {
            EXPECT_EQ(got_layer, want_layer);
        }
        if (!want_group.empty()) {
            EXPECT_EQ(got_group, want_group);
        }
    }
}

TEST(PsdFileCorpus, PassThroughFoldersFromOtherPrograms)
{
    // Other programs mark a pass-through folder with an 'lsct' block of 16 bytes and leave
    // 'norm' in the folder's record.
    for (const char* file : {"rgb8/groups/pt_pass-through.psd", "rgb8/basic/pt_semi-transparent-layers.psd"}) {
        SCOPED_TRACE(file);
        auto o = psdtest::read_file(corpus_dir() + "/" + file);
        ASSERT_EQ(o.result, "ok");
        int folders = 0;
        for (const auto& r : o.reader->layers) {
            if (r.section != PSD_SECTION_OPEN_FOLDER && r.section != PSD_SECTION_CLOSED_FOLDER)
                continue;
            ++folders;
            // The 16 bytes are the type, a signature, the blend key and a sub-type, 4 bytes each.
            // With 'norm' in the record itself, pass_through can only have come from this block.
            EXPECT_EQ(r.section_block_length, 16u);
            EXPECT_EQ(r.blend_key, four_cc("norm"));
            EXPECT_TRUE(r.pass_through);
        }
        // Guards against a file without folders, for which the checks in the loop would never run.
        EXPECT_GT(folders, 0);
    }
}

TEST(PsdFileCorpus, OddFilesKeepTheirOddities)
{
    auto o = psdtest::read_file(corpus_dir() + "/odd/cf_negative-top-left-layer.psd");
    ASSERT_EQ(o.result, "ok");
    // A layer that begins above and to the left of the picture keeps its negative edges; the
    // reader does not clip the rectangle.
    EXPECT_LT(o.reader->layers[0].rect.top, 0);
    EXPECT_LT(o.reader->layers[0].rect.left, 0);

    // A key the program has no kernel for is kept as it stands; 'BoEF' too.
    o = psdtest::read_file(corpus_dir() + "/malformed/wt_layer-blend-mode-key-invalid.psd");
    ASSERT_EQ(o.result, "ok");
    EXPECT_EQ(o.reader->layers[0].blend_key, four_cc("BoEF"));

    // An 'lsct' type outside 0 to 3 counts as a plain layer; the folder end it was meant to
    // be is then missing, and the folder above it becomes a layer too.
    o = psdtest::read_file(corpus_dir() + "/malformed/wt_layer-section-divider-invalid.psd");
    ASSERT_EQ(o.result, "ok");
    EXPECT_EQ(o.reader->layers[0].section, PSD_SECTION_LAYER);
    EXPECT_EQ(o.reader->repaired_folders, 1);
    for (const auto& r : o.reader->layers)
        EXPECT_EQ(r.section, PSD_SECTION_LAYER);

    // 'fsub' is subtract.
    o = psdtest::read_file(corpus_dir() + "/rgb8/blend-modes/pt_subtract.psd");
    ASSERT_EQ(o.result, "ok");
    // The reader brings both spellings of subtract to 'sub ' in blend_key and leaves the file's
    // own spelling in stored_key.
    EXPECT_EQ(o.reader->layers[0].blend_key, four_cc("sub "));
    EXPECT_EQ(o.reader->layers[0].stored_key, four_cc("fsub"));

    // No layer section: the merged image is the picture.
    o = psdtest::read_file(corpus_dir() + "/odd/pt_0layers.psd");
    ASSERT_EQ(o.result, "ok");
    EXPECT_EQ(o.reader->layer_count(), 0);
    // One plane for each of the three colours, and one byte for each pixel: 1600 * 1200 = 1920000
    // bytes.
    ASSERT_EQ(o.reader->merged.size(), 3u);
    EXPECT_EQ(o.reader->merged[0].bytes.size(), 1600u * 1200u);
}

// ---------------------------------------------------------------------------------------------
// Files made here

namespace {

// Fills a plane with a pattern that depends on the seed, so planes of different seeds can be told
// apart after reading. An empty rectangle gives a plane without bytes.
psd_plane make_plane(psd_rect rect, int seed)
{
    psd_plane p;
    p.rect = rect;
    p.bytes.resize(static_cast<std::size_t>(rect.width() * rect.height()));
    // Seven equal bytes are followed by fourteen changing ones, so row packing meets both repeated
    // and literal stretches. With seed 3, bytes 0 to 6 are 3, then come 7 * 31 + 3 = 220, 251, and
    // 282 cut to 26; byte 21 is 3 again.
    for (std::size_t i = 0; i < p.bytes.size(); ++i)
        p.bytes[i] = static_cast<unsigned char>((i / 7 % 3 == 0) ? seed : (i * 31 + static_cast<std::size_t>(seed)) & 0xFF);
    return p;
}

// Builds a record with transparency (-1) and three colour channels (0 to 2), plus a mask channel
// (-2) on request. HostileFieldsAreRefused counts on exactly four channel entries in the first
// record, so adding one here shifts the offsets used there.
psd_layer_record make_layer(const std::string& name, psd_rect rect, int seed, bool with_mask = false)
{
    psd_layer_record r;
    r.rect = rect;
    for (int id : {-1, 0, 1, 2}) {
        // The channel is appended first and then reached through back(). Adding the id to the seed
        // gives each channel different bytes, so swapped channels would show.
        r.add_channel(id, 0);
        r.channels.back().plane = make_plane(rect, seed + id);
    }
    if (with_mask) {
        r.has_mask = true;
        r.mask.length = 20;
        // The mask's rectangle differs from the layer's, so its plane must be sized from its own
        // edges. For the layer {2, 3, 12, 35} it is {3, 5, 15, 35}; the damage test searches the
        // file for that top of 3 and left of 5.
        r.mask.rect = psd_rect{rect.top + 1, rect.left + 2, rect.bottom + 3, rect.right};
        r.mask.default_color = 0;
        r.mask.flags = PSD_MASK_INVERTED;
        r.add_channel(-2, 0);
        r.channels.back().plane = make_plane(r.mask.rect, seed + 9);
    }
    r.stored_name = name;
    return r;
}

// A small picture with one record of each sort: a layer reaching outside the picture, an end
// marker, a masked layer with unusual settings, and a folder. Other tests rely on this order and
// on these values, so a change here must be followed in their offsets and searches.
psd_file_content sample_content()
{
    psd_file_content c;
    c.width = 40;
    c.height = 30;
    c.channels = 4;
    c.alpha_names = {"a1"};
    c.current_layer = 2;
    c.layers.push_back(make_layer("bottom", psd_rect{-5, -6, 20, 25}, 3));
    // Records run from bottom to top, so the end marker comes before the folder's contents and the
    // folder's own record after them.
    psd_layer_record end = make_layer("</Layer group>", psd_rect{}, 0);
    end.section = PSD_SECTION_END;
    c.layers.push_back(end);
    // The name carries a kind and a colour tag. It must come back unchanged as stored_name, while
    // name becomes "ink" and kind 1.
    psd_layer_record inside = make_layer("ink[1bit][#255,0,0]", psd_rect{2, 3, 12, 35}, 50, true);
    inside.blend_key = four_cc("mul ");
    inside.opacity = 128;
    inside.clipped = true;
    inside.visible = false;
    inside.preserve_transparency = true;
    c.layers.push_back(inside);
    psd_layer_record folder = make_layer("folder", psd_rect{}, 0);
    folder.section = PSD_SECTION_CLOSED_FOLDER;
    // The flag and the key are both set because the round trip compares both with what the reader
    // finds.
    folder.pass_through = true;
    folder.blend_key = four_cc("pass");
    c.layers.push_back(folder);
    // Four merged planes of 40 by 30, seeds 100 to 103: three colours and the extra channel named
    // "a1".
    for (int j = 0; j < c.channels; ++j)
        c.merged.push_back(make_plane(psd_rect{0, 0, c.height, c.width}, 100 + j));
    return c;
}

void write_content(const std::string& path, const psd_file_content& c)
{
    c_write_stream out(path);
    write_psd_file(out, c);
    // The stream is closed before the callers open the same path for reading, so the file is
    // complete by then.
    out.close();
}

} // namespace

TEST(PsdFileWriting, RecordsAndPlanesComeBackAsWritten)
{
    qvtest::TempDir dir;
    std::string path = dir.path() + "/made.psd";
    psd_file_content c = sample_content();
    write_content(path, c);
    // Every record length matches: the structure dump walks the file without complaint.
    std::string dump = dump_psd_structure(path);
    // The text holds the folder's section block: 12 bytes long, type 2 for a closed folder, then
    // its key.
    EXPECT_NE(dump.find("lsct 12 2 'pass'"), std::string::npos) << dump;

    auto o = psdtest::read_file(path);
    ASSERT_EQ(o.result, "ok");
    const auto& r = *o.reader;
    EXPECT_EQ(r.width, 40);
    EXPECT_EQ(r.height, 30);
    EXPECT_EQ(r.channel_count, 4);
    EXPECT_EQ(r.alpha_names, std::vector<std::string>{"a1"});
    EXPECT_EQ(r.current_layer_index, 2);
    // The end marker and the folder must still pair up after reading, so nothing needs repair.
    EXPECT_EQ(r.repaired_folders, 0);
    ASSERT_EQ(r.layer_count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& want = c.layers[static_cast<std::size_t>(i)];
        const auto& got = r.layers[static_cast<std::size_t>(i)];
        EXPECT_EQ(got.rect, want.rect);
        EXPECT_EQ(got.stored_name, want.stored_name);
        EXPECT_EQ(got.blend_key, want.blend_key);
        EXPECT_EQ(got.opacity, want.opacity);
        EXPECT_EQ(got.clipped, want.clipped);
        EXPECT_EQ(got.visible, want.visible);
        EXPECT_EQ(got.preserve_transparency, want.preserve_transparency);
        EXPECT_EQ(got.section, want.section);
        EXPECT_EQ(got.pass_through, want.pass_through);
        EXPECT_EQ(got.has_mask, want.has_mask);
        // Without a mask there are no mask fields worth comparing; has_mask itself was checked
        // just before.
        if (want.has_mask) {
            EXPECT_EQ(got.mask.rect, want.mask.rect);
            EXPECT_EQ(got.mask.default_color, want.mask.default_color);
            EXPECT_EQ(got.mask.flags, want.mask.flags);
        }
        ASSERT_EQ(got.channels.size(), want.channels.size());
        for (std::size_t k = 0; k < want.channels.size(); ++k) {
            EXPECT_EQ(got.channels[k].id, want.channels[k].id);
            // The pixel bytes are in layer_planes, which runs parallel to layers and, within a
            // layer, to its channels. The indices i and k must therefore mean the same in both.
            EXPECT_EQ(r.layer_planes[static_cast<std::size_t>(i)][k].bytes, want.channels[k].plane.bytes);
        }
    }
    EXPECT_EQ(r.layers[2].name, "ink");
    EXPECT_EQ(r.layers[2].kind, 1);
    ASSERT_EQ(r.merged.size(), 4u);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(r.merged[static_cast<std::size_t>(j)].bytes, c.merged[static_cast<std::size_t>(j)].bytes);

    // Every section block is 12 bytes long and carries the blend key: 'pass' for a
    // pass-through folder.
    EXPECT_EQ(r.layers[3].section_block_length, 12u);
    EXPECT_EQ(r.layers[3].section_blend_key, four_cc("pass"));
    EXPECT_EQ(r.layers[1].section_block_length, 12u);
    // make_layer sets no blend key on the end marker, so its block carries the record's default,
    // 'norm'.
    EXPECT_EQ(r.layers[1].section_blend_key, four_cc("norm"));
}

TEST(PsdFileWriting, NamesAreCutAtACharacterBoundary)
{
    // 300 bytes of three-byte characters: 85 of them fit in 255 bytes.
    std::string name;
    // 100 characters of 3 bytes make 300, and 85 * 3 = 255 uses up the limit exactly.
    for (int i = 0; i < 100; ++i)
        name += "\xe3\x81\x82";  // U+3042
    EXPECT_EQ(psd_cut_name(name).size(), 255u);
    std::string two;
    for (int i = 0; i < 150; ++i)
        two += "\xc3\xa9";  // U+00E9, 2 bytes
    // 127 characters take 254 bytes and one more would need 256, so a byte is left unused rather
    // than a character split.
    EXPECT_EQ(psd_cut_name(two).size(), 254u);
    EXPECT_EQ(psd_cut_name(std::string(300, 'a')).size(), 255u);

    // A tagged name keeps its tag whole.
    unsigned char red[3] = {255, 0, 0};
    // The tag "[1bit][#255,0,0]" takes 16 bytes, so at most 239 of the 255 remain for the name in
    // front of it. If the tag were cut instead, the reader would lose the kind and the colour.
    std::string tagged = psd_tagged_name(name, 1, red);
    EXPECT_LE(tagged.size(), 255u);
    EXPECT_NE(tagged.find("[1bit][#255,0,0]"), std::string::npos);

    qvtest::TempDir dir;
    std::string path = dir.path() + "/names.psd";
    psd_file_content c;
    c.width = c.height = 4;
    c.channels = 4;
    // This alpha name is 300 bytes long, and so is the first layer's name below. Both are handed
    // over uncut, so the writer has to shorten them itself.
    c.alpha_names = {two, "b"};
    c.layers.push_back(make_layer(name, psd_rect{0, 0, 4, 4}, 1));
    c.layers.push_back(make_layer(tagged, psd_rect{0, 0, 4, 4}, 2));
    for (int j = 0; j < 4; ++j)
        c.merged.push_back(make_plane(psd_rect{0, 0, 4, 4}, j));
    write_content(path, c);
    auto o = psdtest::read_file(path);
    ASSERT_EQ(o.result, "ok");
    EXPECT_EQ(o.reader->layers[0].stored_name, psd_cut_name(name));
    // The long name was shortened before its tag, so the kind and colour can still be parsed from
    // the file.
    EXPECT_EQ(o.reader->layers[1].kind, 1);
    EXPECT_TRUE(o.reader->layers[1].has_color);
    EXPECT_EQ(o.reader->alpha_names, (std::vector<std::string>{psd_cut_name(two), "b"}));
}

TEST(PsdFileWriting, PascalStringFieldSizes)
{
    qvtest::TempDir dir;
    std::string path = dir.path() + "/s.bin";
    {
        c_write_stream out(path);
        PsdFileWriter w(&out);
        // A length byte comes before the text and the whole is padded to a multiple of 4. Up to 3
        // characters fit in 4 bytes; with 4 characters the field needs 5 and grows to 8.
        for (int n : {0, 1, 2, 3, 4})
            w.write_pascal_string4(std::string(static_cast<std::size_t>(n), 'x'));
        // This form pads to an even size only: 1 + 11 = 12 needs no padding, and 1 + 2 = 3 becomes
        // 4.
        w.write_pascal_string_even("Layer State");
        w.write_pascal_string_even("ab");
        out.close();
    }
    // 4 + 4 + 4 + 4 + 8, then 12 and 4.
    EXPECT_EQ(psdtest::load_bytes(path).size(), 24u + 12u + 4u);
}

TEST(PsdNameTags, KindColourAndName)
{
    // A kind tag is taken off the name together with a colour tag behind it. A colour tag without
    // a kind tag still sets the colour but stays in the name. Colour values wrap at 256, so 300
    // becomes 44.
    struct row {
        const char* stored;
        const char* name;
        int kind;
        bool has_color;
        int r, g, b;
    } rows[] = {
        {"ink[1bit][#255,0,0]", "ink", 1, true, 255, 0, 0},
        {"a[#10 20,30]", "a[#10 20,30]", 0, true, 10, 20, 30},
        {"x[8bit][#300,0,0]", "x", 2, true, 44, 0, 0},
        {"plain", "plain", 0, false, 0, 0, 0},
        // A malformed colour tag is no tag: the name stays as it stands.
        {"memo[#1]", "memo[#1]", 0, false, 0, 0, 0},
        {"ref [#A]", "ref [#A]", 0, false, 0, 0, 0},
        {"[#,1,2]", "[#,1,2]", 0, false, 0, 0, 0},
        {"t[1bit][#A]", "t", 1, false, 0, 0, 0},
        // A name holding "[#" of its own keeps the colour of the tag after the kind tag.
        {"memo[#1][8bit][#1,2,3]", "memo[#1]", 2, true, 1, 2, 3},
        // Long runs of digits are taken modulo 256 (10^20 - 1 is 255 modulo 256).
        {"big[#99999999999999999999,0,0]", "big[#99999999999999999999,0,0]", 0, true, 255, 0, 0},
        {"both[8bit][1bit][#1,1,1]", "both[8bit]", 1, true, 1, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        psd_layer_record r;
        apply_psd_name_tags(r, row.stored);
        EXPECT_EQ(r.name, row.name);
        EXPECT_EQ(r.kind, row.kind);
        EXPECT_EQ(r.has_color, row.has_color);
        // The colour bytes are compared only where a tag was recognised; the zeros in the other
        // rows are fillers.
        if (row.has_color) {
            EXPECT_EQ(r.color[0], row.r);
            EXPECT_EQ(r.color[1], row.g);
            EXPECT_EQ(r.color[2], row.b);
        }
    }
    unsigned char c[3] = {10, 20, 30};
    EXPECT_EQ(psd_tagged_name("ink", 1, c), "ink[1bit][#10,20,30]");
    // A name that already ends in the tag of its own kind is left as it is, and no colour is
    // added. The tag of another kind does not count, so the next case gets a second one. Kind 0
    // has no tag at all.
    EXPECT_EQ(psd_tagged_name("ink[1bit]", 1, c), "ink[1bit]");
    EXPECT_EQ(psd_tagged_name("a[1bit]", 2, c), "a[1bit][8bit][#10,20,30]");
    EXPECT_EQ(psd_tagged_name("plain", 0, c), "plain");
}

TEST(PsdBlendKeys, ReadAndWrittenForms)
{
    // Some files end a three-letter key with a zero byte instead of a space. It is read as a
    // space, so one key serves for both forms.
    const unsigned char mul[4] = {'m', 'u', 'l', 0};
    EXPECT_EQ(psd_read_blend_key(mul), four_cc("mul "));
    const unsigned char fsub[4] = {'f', 's', 'u', 'b'};
    EXPECT_EQ(psd_read_blend_key(fsub), four_cc("sub "));
    const unsigned char sub[4] = {'s', 'u', 'b', ' '};
    EXPECT_EQ(psd_read_blend_key(sub), four_cc("sub "));
    // Subtract is the key that differs between memory and file: 'sub ' inside the program, 'fsub'
    // when written. The standard-key test below judges the file's form, which is why it refuses
    // 'sub '.
    EXPECT_EQ(psd_file_blend_key(four_cc("sub ")), four_cc("fsub"));
    EXPECT_EQ(psd_file_blend_key(four_cc("norm")), four_cc("norm"));
    EXPECT_TRUE(is_standard_psd_blend_key(four_cc("fsub")));
    EXPECT_FALSE(is_standard_psd_blend_key(four_cc("sub ")));
}

TEST(PsdFolders, UnbalancedMarkersAreRepaired)
{
    // Builds records that carry nothing but a section type: 0 is a layer, 1 an open folder, 2 a
    // closed folder and 3 an end marker.
    auto make = [](std::initializer_list<int> sections) {
        std::vector<psd_layer_record> v;
        for (int s : sections) {
            v.emplace_back();
            v.back().section = s;
        }
        return v;
    };
    auto sections = [](const std::vector<psd_layer_record>& v) {
        std::vector<int> out;
        for (const auto& r : v)
            out.push_back(r.section);
        return out;
    };
    // The end marker comes first and the folder that closes the group last, so this list is
    // balanced and nothing is changed.
    auto v = make({3, 0, 1});
    EXPECT_EQ(repair_psd_folders(v), 0);
    v = make({0, 1});  // a folder without end marker
    EXPECT_EQ(repair_psd_folders(v), 1);
    EXPECT_EQ(sections(v), (std::vector<int>{0, 0}));
    v = make({3, 3, 0, 2});  // an end marker without folder
    EXPECT_EQ(repair_psd_folders(v), 1);
    // The folder pairs with the nearest end marker before it, the second one. The first is left
    // over and becomes a plain layer.
    EXPECT_EQ(sections(v), (std::vector<int>{0, 3, 0, 2}));
    // Nested groups: the first folder takes the inner end marker and the last folder the outer
    // one, so both pairs match.
    v = make({3, 3, 0, 1, 0, 1});
    EXPECT_EQ(repair_psd_folders(v), 0);
}

// ---------------------------------------------------------------------------------------------
// Damaged files

namespace {

// Finds the first occurrence of a byte pattern.
std::size_t find_bytes(const std::vector<unsigned char>& data, const std::string& what, std::size_t from = 0)
{
    // The search begins at the given offset, so a caller can step past an earlier match and find
    // the next one. The offset must not lie beyond the end of the data.
    auto it = std::search(data.begin() + static_cast<long>(from), data.end(), what.begin(), what.end());
    return it == data.end() ? std::string::npos : static_cast<std::size_t>(it - data.begin());
}

// Overwrites four bytes in place, highest byte first as PSD stores its numbers. The vector does
// not grow, so the bytes from at to at + 3 must exist.
void put_u32(std::vector<unsigned char>& d, std::size_t at, std::uint32_t v)
{
    d[at] = static_cast<unsigned char>(v >> 24);
    d[at + 1] = static_cast<unsigned char>(v >> 16);
    d[at + 2] = static_cast<unsigned char>(v >> 8);
    d[at + 3] = static_cast<unsigned char>(v);
}

// Only the low 16 bits of v are kept, so 0xFFFF written into a signed field is read back as -1.
void put_u16(std::vector<unsigned char>& d, std::size_t at, int v)
{
    d[at] = static_cast<unsigned char>(v >> 8);
    d[at + 1] = static_cast<unsigned char>(v);
}

// Offset of layer record i of a file written by write_psd_file from sample_content-like
// content: the layer section starts after the resources.
std::size_t layer_info_start(const std::vector<unsigned char>& d)
{
    // The file header takes 26 bytes. Two sections follow, each a 4-byte length and then that many
    // bytes: colour mode data, then resources. With empty colour mode data the resources' length
    // stands at 30 and the first resource at 34, offsets the damage cases use directly.
    std::size_t p = 26;
    p += 4 + (d[p] << 24 | d[p + 1] << 16 | d[p + 2] << 8 | d[p + 3]);
    p += 4 + (d[p] << 24 | d[p + 1] << 16 | d[p + 2] << 8 | d[p + 3]);
    return p;  // at the section length
}

} // namespace

TEST(PsdFileDamage, HostileFieldsAreRefused)
{
    qvtest::TempDir dir;
    std::string good_path = dir.path() + "/good.psd";
    write_content(good_path, sample_content());
    const std::vector<unsigned char> good = psdtest::load_bytes(good_path);
    // The undamaged file must be accepted first; otherwise a refusal below would say nothing about
    // the one field that was changed.
    ASSERT_EQ(psdtest::read_result(good_path), "ok");

    const std::size_t section = layer_info_start(good);
    // Offsets inside the first record: four rectangle edges from 0, the channel count at 16, then
    // four entries of 6 bytes from 18, with the first data length at 20. The blend signature
    // follows at 18 + 24 = 42, the extra data's length at 54, the mask data's length at 58 (0
    // here, so no bytes follow) and the blending ranges' length at 62.
    const std::size_t record0 = section + 4 + 4 + 2;  // section length, info length, count

    // Each case changes one field of a copy and names the expected result. Cases that need section
    // or record0 capture them; the others use fixed header offsets or search for a pattern.
    struct damage {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> change;
        const char* expected;
    } cases[] = {
        {"channel count 57", [](auto& d) { put_u16(d, 12, 57); }, "error"},
        {"channel count 0", [](auto& d) { put_u16(d, 12, 0); }, "error"},
        {"channel count 2 with a merged image to read", [](auto& d) { put_u16(d, 12, 2); }, "error"},
        {"height 0", [](auto& d) { put_u32(d, 14, 0); }, "error"},
        {"width 30001", [](auto& d) { put_u32(d, 18, 30001); }, "error"},
        {"CMYK", [](auto& d) { put_u16(d, 24, 4); }, "error"},
        {"colour mode data", [](auto& d) { put_u32(d, 26, 4); }, "error"},
        {"resource section longer than the file", [](auto& d) { put_u32(d, 30, 0x7FFFFFF0); }, "error"},
        {"resource data longer than its section",
         [](auto& d) { put_u32(d, find_bytes(d, "8BIM") + 8, 5000); }, "error"},
        {"resource without signature", [](auto& d) { d[34] = 'X'; }, "error"},
        {"layer section longer than the file", [=](auto& d) { put_u32(d, section, 0x7FFFFFF0); }, "error"},
        {"layer info longer than its section", [=](auto& d) { put_u32(d, section + 4, 0x7FFFFFF0); }, "error"},
        {"layer count beyond the records", [=](auto& d) { put_u16(d, section + 8, 30000); }, "error"},
        {"inverted layer rectangle", [=](auto& d) { put_u32(d, record0 + 8, static_cast<std::uint32_t>(-10)); }, "error"},
        {"layer rectangle out of range", [=](auto& d) { put_u32(d, record0 + 12, 0x7FFFFFFF); }, "error"},
        {"negative channel count", [=](auto& d) { put_u16(d, record0 + 16, 0xFFFF); }, "error"},
        {"huge channel data length", [=](auto& d) { put_u32(d, record0 + 20, 0x7FFFFFF0); }, "error"},
        {"blend signature", [=](auto& d) { d[record0 + 18 + 24] = 'x'; }, "error"},
        {"extra data longer than the layer info",
         [=](auto& d) { put_u32(d, record0 + 18 + 24 + 12, 0x00FFFFFF); }, "error"},
        {"mask data of length 36",
         [](auto& d) {
             // The third record's mask data: length 20, then its rectangle's top 3 and left 5.
             std::size_t at = find_bytes(d, std::string("\0\0\0\x14\0\0\0\x03\0\0\0\x05", 12));
             // The search text is built with its size of 12 because it contains zero bytes, at
             // which a plain C string would end. Mask data longer than 20 bytes ends in "nop", as
             // with the corpus files refused for the same reason.
             put_u32(d, at, 36);
         },
         "nop"},
        {"negative blending ranges",
         [=](auto& d) { put_u32(d, record0 + 18 + 24 + 16 + 4, 0xFFFFFFF0); }, "error"},
        {"additional block longer than its record",
         [](auto& d) { put_u32(d, find_bytes(d, "lsct") + 4, 1000); }, "error"},
        {"unknown lsct type", [](auto& d) { put_u32(d, find_bytes(d, "lsct") + 8, 77); }, "ok"},
        {"channel compression 2",
         [](auto& d) {
             // The first channel's compression word follows the last record, whose section
             // block ends with "pass".
             std::size_t second_lsct = find_bytes(d, "lsct", find_bytes(d, "lsct") + 4);
             // The first 'lsct' belongs to the end marker and the second to the folder. Searching
             // on from the second skips the 'pass' in the folder's record itself, which stands
             // before the block. The four bytes of the key are then stepped over to reach the
             // compression word.
             put_u16(d, find_bytes(d, "pass", second_lsct) + 4, 2);
         },
         "nop"},
        {"merged image compression 2", [](auto& d) {
             // The merged image starts after the layer section.
             std::size_t s = layer_info_start(d);
             // The length at s does not count its own 4 bytes, hence the extra 4. At m stands the
             // compression word of the merged image.
             std::size_t m = s + 4 + (d[s] << 24 | d[s + 1] << 16 | d[s + 2] << 8 | d[s + 3]);
             put_u16(d, m, 2);
         }, "nop"},
        {"merged row count too large", [](auto& d) {
             std::size_t s = layer_info_start(d);
             std::size_t m = s + 4 + (d[s] << 24 | d[s + 1] << 16 | d[s + 2] << 8 | d[s + 3]);
             // With packed rows the compression word is followed by the table of row sizes. This
             // makes the first row claim 65535 bytes, more than the file holds.
             put_u16(d, m + 2, 0xFFFF);
         }, "error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh copy, so the changes never add up and the order of the
        // cases does not matter.
        std::vector<unsigned char> d = good;
        c.change(d);
        std::string path = dir.path() + "/bad.psd";
        psdtest::save_bytes(path, d);
        EXPECT_EQ(psdtest::read_result(path), c.expected);
    }
}

TEST(PsdFileDamage, MaskChannelWithoutMaskDataIsRefused)
{
    qvtest::TempDir dir;
    // The first sample layer is made without a mask, so the entry added to it has no mask
    // rectangle to take its size from.
    psd_file_content c = sample_content();
    // A mask channel entry on a record without mask data.
    c.layers[0].add_channel(-2, 0);
    std::string path = dir.path() + "/m.psd";
    write_content(path, c);
    EXPECT_EQ(psdtest::read_result(path), "error");
}

TEST(PsdFileDamage, ResourceReadingContinuesAtTheEndOfEachBlock)
{
    // A resolution block of 4 bytes is not read as 16, and an odd-sized block is followed by
    // its padding byte; the current layer after both is still found.
    qvtest::TempDir dir;
    std::string path = dir.path() + "/r.psd";
    {
        c_write_stream out(path);
        PsdFileWriter w(&out);
        w.write_file_header(3, 2, 2, 3);
        w.write_color_mode_data();
        {
            // The length block covers the resources written inside this scope. The scope must end
            // before the layer section's length is written, or that would be counted as part of
            // the resources.
            PsdFileWriter::c_length_block block(&w);
            unsigned char four[4] = {1, 2, 3, 4};
            w.write_resource(1005, "", four, 4);
            unsigned char three[3] = {9, 9, 9};
            w.write_resource(4000, "odd", three, 3);
            unsigned char big[4] = {0, 1, 0, 0};
            w.write_resource(1024, "", big, 4);  // not 2 bytes: skipped
            w.write_layer_state_resource(1);
        }
        // A length of 0 means no layer section content, and the 1 after it says that the merged
        // image has packed rows.
        w.write_u32(0);
        w.write_u16(1);
        std::vector<unsigned char> plane(4, 7);
        // The row sizes of all three channels come first and the packed rows follow in the same
        // channel order. Joining the two loops would mix sizes and data, and the reader would take
        // the wrong bytes for its table.
        for (int j = 0; j < 3; ++j)
            w.write_row_counts(plane.data(), 2, 2);
        for (int j = 0; j < 3; ++j)
            w.write_packed_rows(plane.data(), 2, 2);
        out.close();
    }
    auto o = psdtest::read_file(path);
    ASSERT_EQ(o.result, "ok");
    // A block of 4 bytes is too short for a resolution, so none is reported and the bytes of the
    // next resource are not taken for its missing part.
    EXPECT_FALSE(o.reader->has_resolution);
    // The 1 comes from the second block 1024. The first has the wrong size and must not set the
    // index.
    EXPECT_EQ(o.reader->current_layer_index, 1);
    // The ids of skipped blocks are listed too, in file order, which shows that the reader stopped
    // at each block's proper end.
    EXPECT_EQ(o.reader->resource_ids, (std::vector<int>{1005, 4000, 1024, 1024}));
}

TEST(PsdFileDamage, TruncatedAndBitFlippedCorpusFiles)
{
    // Every cut of a small file fails cleanly; then a seeded run of random damage over the
    // corpus: no crash, no failure other than the reader's texts.
    const std::string small = corpus_dir() + "/malformed/wt_original-with-group.psd";
    const std::vector<unsigned char> data = psdtest::load_bytes(small);
    ASSERT_FALSE(data.empty());
    qvtest::TempDir dir;
    std::string path = dir.path() + "/cut.psd";
    // The first 700 bytes are cut at each position, since most of the structure is there; after
    // that every 97th is enough. The loop stops short of the full size, so the whole file is never
    // tried.
    for (std::size_t n = 0; n < data.size(); n += (n < 700 ? 1 : 97)) {
        psdtest::save_bytes(path, std::vector<unsigned char>(data.begin(), data.begin() + static_cast<long>(n)));
        std::string r = psdtest::read_result(path);
        // Unlike in the random run below, "ok" is not allowed here: a shortened file must be
        // refused.
        ASSERT_TRUE(r == "error" || r == "nop") << n << ": " << r;
    }

    std::vector<std::string> files;
    // Larger files are left out so that a round, which loads, saves and reads a whole file, stays
    // quick.
    for (const auto& e : psdtest::load_manifest())
        if (std::stoll(e["bytes"]) < 400000)
            files.push_back(corpus_dir() + "/" + e.file);
    // The variable sets the number of rounds for longer or shorter runs. Text that is not a number
    // gives 0 from atoi, and the random part is then skipped.
    const char* env = std::getenv("QV_PSD_FUZZ_ROUNDS");
    const int rounds = env ? std::atoi(env) : 150;
    // The fixed seed makes each run draw the same files and changes, so a reported round can be
    // repeated. More rounds extend the sequence without altering its start, but an added or moved
    // rng() call changes what follows it.
    std::mt19937 rng(20240611u);
    for (int round = 0; round < rounds; ++round) {
        const std::string& file = files[rng() % files.size()];
        std::vector<unsigned char> d = psdtest::load_bytes(file);
        int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) {
            std::size_t at = rng() % d.size();
            // About half of the changes flip a single bit, which gives values close to the old
            // one. The rest replace the byte with a random one, which may happen to be the same.
            if (rng() % 2)
                d[at] ^= static_cast<unsigned char>(1u << (rng() % 8));
            else
                d[at] = static_cast<unsigned char>(rng());
        }
        // About one round in four also cuts the file to a random shorter length, which may be 0.
        if (rng() % 4 == 0)
            d.resize(rng() % d.size());
        psdtest::save_bytes(path, d);
        std::string r = psdtest::read_result(path);
        // "ok" is allowed because a change may hit pixel data or a name and leave the structure
        // intact. The message gives the file and the round so that the case can be found again.
        ASSERT_TRUE(r == "ok" || r == "error" || r == "nop") << file << " round " << round << ": " << r;
    }
}
