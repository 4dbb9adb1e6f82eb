// PSD files shared with other programs: names in 'luni' blocks, Shift-JIS Pascal names, the
// Unicode alpha channel names, folders' section blocks with their keys, even section lengths
// and masks without pixels.  Files are made here with the byte-level writer, or by saving a
// picture and reading the bytes back with a small independent walker.
#include "psd_picture_util.h"

#include "formats/psd_text.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace paint;
using psdtest::corpus_dir;

namespace {

// ---- An independent walk over a written file ------------------------------------------------

struct byte_walker {
    const std::vector<unsigned char>& d;
    std::size_t p = 0;

    std::uint32_t u32()
    {
        std::uint32_t v = static_cast<std::uint32_t>(d.at(p)) << 24 | d.at(p + 1) << 16 | d.at(p + 2) << 8 | d.at(p + 3);
        p += 4;
        return v;
    }
    int u16()
    {
        int v = d.at(p) << 8 | d.at(p + 1);
        p += 2;
        return v;
    }
    std::string text(std::size_t n)
    {
        std::string s(d.begin() + static_cast<long>(p), d.begin() + static_cast<long>(p + n));
        p += n;
        return s;
    }
    // A u32 count and that many UTF-16BE units, without closing zero units.
    // Skips a block of the length read from here.
    void skip_block()
    {
        const std::uint32_t n = u32();
        p += n;
    }
    std::string unicode()
    {
        std::uint32_t n = u32();
        std::u16string u;
        for (std::uint32_t i = 0; i < n; ++i)
            u += static_cast<char16_t>(u16());
        while (!u.empty() && u.back() == 0)
            u.pop_back();
        return utf16_to_utf8(u);
    }
};

struct written_channel {
    int id = 0;
    std::uint32_t length = 0;
    int compression = -1;  // the word at the start of the channel's data
};

struct written_layer {
    std::vector<written_channel> channels;
    std::string luni;  // empty when the record has no 'luni' block
    bool has_luni = false;
    std::uint32_t lsct_length = 0;
    int lsct_type = 0;
    std::string lsct_key;
};

struct written_file {
    std::vector<std::string> unicode_alpha_names;  // resource 1045
    std::uint32_t resources_length = 0;
    std::uint32_t layer_section_length = 0;
    std::uint32_t layer_info_length = 0;
    std::vector<written_layer> layers;
};

written_file walk(const std::string& path)
{
    const std::vector<unsigned char> d = psdtest::load_bytes(path);
    byte_walker w{d};
    written_file f;
    w.p = 26;
    w.skip_block();  // colour mode data
    f.resources_length = w.u32();
    const std::size_t resources_end = w.p + f.resources_length;
    while (w.p < resources_end) {
        EXPECT_EQ(w.text(4), "8BIM");
        const int id = w.u16();
        const int name_length = d.at(w.p);
        w.p += static_cast<std::size_t>((name_length + 2) & ~1);
        const std::uint32_t size = w.u32();
        const std::size_t end = w.p + size;
        if (id == 1045)
            while (w.p + 4 <= end)
                f.unicode_alpha_names.push_back(w.unicode());
        w.p = end + (size & 1);
    }
    f.layer_section_length = w.u32();
    f.layer_info_length = w.u32();
    int count = static_cast<std::int16_t>(w.u16());
    for (int i = 0; i < std::abs(count); ++i) {
        written_layer l;
        w.p += 16;
        const int channels = w.u16();
        for (int c = 0; c < channels; ++c) {
            written_channel ch;
            ch.id = static_cast<std::int16_t>(w.u16());
            ch.length = w.u32();
            l.channels.push_back(ch);
        }
        w.p += 12;
        const std::uint32_t extra_length = w.u32();
        const std::size_t extra_end = w.p + extra_length;
        w.skip_block();  // mask data
        w.skip_block();  // blending ranges
        const int name_length = d.at(w.p);
        w.p += static_cast<std::size_t>(name_length / 4 * 4 + 4);
        while (w.p + 12 <= extra_end) {
            EXPECT_EQ(w.text(4), "8BIM");
            const std::string key = w.text(4);
            const std::uint32_t length = w.u32();
            const std::size_t end = w.p + length;
            if (key == "luni") {
                l.has_luni = true;
                l.luni = w.unicode();
            } else if (key == "lsct") {
                l.lsct_length = length;
                l.lsct_type = static_cast<int>(w.u32());
                if (length >= 12) {
                    EXPECT_EQ(w.text(4), "8BIM");
                    l.lsct_key = w.text(4);
                }
            }
            w.p = end;
        }
        EXPECT_EQ(w.p, extra_end);
        f.layers.push_back(l);
    }
    // The channel data, layer after layer, in the order of the records' entries.
    for (auto& l : f.layers)
        for (auto& c : l.channels) {
            const std::size_t end = w.p + c.length;
            if (c.length >= 2)
                c.compression = w.u16();
            w.p = end;
        }
    return f;
}

// ---- Files made with the byte-level writer ---------------------------------------------------

psd_layer_record named_record(const std::string& pascal, const std::string& luni)
{
    psd_layer_record r;
    r.rect = psd_rect{0, 0, 2, 2};
    for (int id : {-1, 0, 1, 2}) {
        r.add_channel(id, 0);
        r.channels.back().plane.rect = r.rect;
        r.channels.back().plane.bytes.assign(4, static_cast<unsigned char>(id == -1 ? 255 : 40 + id));
    }
    r.stored_name = pascal;
    r.unicode_name = luni;
    return r;
}

void write_named_file(const std::string& path, const std::vector<psd_layer_record>& layers)
{
    psd_file_content c;
    c.width = c.height = 2;
    c.channels = 3;
    c.layers = layers;
    for (int j = 0; j < 3; ++j) {
        c.merged.emplace_back();
        c.merged.back().rect = psd_rect{0, 0, 2, 2};
        c.merged.back().bytes.assign(4, 0);
    }
    c_write_stream out(path);
    write_psd_file(out, c);
    out.close();
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

TEST(PsdText, EncodingsOfNames)
{
    EXPECT_TRUE(is_valid_utf8("線画 ink"));
    EXPECT_TRUE(is_valid_utf8("\xf0\x9f\x91\xbd"));
    for (const char* bad : {"\x90\xfc\x89\xe6", "\xc0\xaf", "\xed\xa0\x80", "\xe3\x81", "\xf4\x90\x80\x80", "\xff"})
        EXPECT_FALSE(is_valid_utf8(bad)) << bad;

    // CP932, trail bytes 0x5C ('\' in ASCII) and 0x5B ('[') included.
    const struct {
        const char* cp932;
        const char* utf8;
    } rows[] = {
        {"\x90\xfc\x89\xe6", "線画"},
        {"\x95\x5c\x8e\xa6", "表示"},
        {"\x83\x5c\x81\x5b", "ソー"},
        {"\x87\x40" "a\\", "①a\\"},
        {"\xb1\xb2", "ｱｲ"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(cp932_to_utf8(r.cp932), r.utf8) << r.utf8;
    EXPECT_EQ(psd_pascal_text("plain"), "plain");
    EXPECT_EQ(psd_pascal_text("背景"), "背景");
    EXPECT_EQ(psd_pascal_text("\x94\x77\x8c\x69"), "背景");

    // UTF-16: a surrogate pair is one character; an unpaired surrogate becomes U+FFFD.
    EXPECT_EQ(utf16_to_utf8(u"\U0001F47D線"), "\xf0\x9f\x91\xbd線");
    EXPECT_EQ(utf16_to_utf8(std::u16string(1, static_cast<char16_t>(0xD83D)) + u"a"), "\xef\xbf\xbd" "a");
    EXPECT_EQ(utf8_to_utf16("\xf0\x9f\x91\xbd線"), u"\U0001F47D線");
    EXPECT_EQ(utf8_to_utf16("a\xff"), u"a\uFFFD");
}

TEST(PsdInterchange, NamesFromOtherProgramsAreReadAndSurviveSaving)
{
    const std::string long_name = repeat("名", 300);
    const struct {
        const char* what;
        std::string pascal;
        std::string luni;
        std::string name;
        int kind;
    } rows[] = {
        {"'luni' in Japanese", "????", "背景", "背景", 0},
        {"a 300-character 'luni' name", std::string(255, '?'), long_name, long_name, 0},
        {"Shift-JIS Pascal name without 'luni' (trail bytes 0x5C and 0x5B)",
         "\x95\x5c\x8e\xa6\x83\x8c\x83\x43\x83\x84\x81\x5b", "", "表示レイヤー", 0},
        {"a name tag in the 'luni' name", "??[1bit][#0,0,0]", "線画[1bit][#0,0,0]", "線画", 1},
        {"a name tag in a Shift-JIS Pascal name", "\x93\x68\x82\xe8[8bit][#1,2,3]", "", "塗り", 2},
        {"an emoji in 'luni'", "?", "\xf0\x9f\x91\xbd", "\xf0\x9f\x91\xbd", 0},
    };
    psdtest::Pools pools;
    qvtest::TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = dir.path() + "/names.psd";
        write_named_file(path, {named_record(row.pascal, row.luni)});
        auto pic = psdtest::load(&pools.tiles, path);
        ASSERT_EQ(pic->layer_count(), 1);
        EXPECT_EQ(pic->layer_at(0)->name, row.name);
        EXPECT_EQ(pic->layer_at(0)->kind(), row.kind);

        const std::string again = dir.path() + "/again.psd";
        psdtest::save(pic.get(), again);
        auto back = psdtest::load(&pools.tiles, again);
        EXPECT_EQ(back->layer_at(0)->name, row.name);
        EXPECT_EQ(back->layer_at(0)->kind(), row.kind);
        // The Pascal name is the UTF-8 name cut at a character boundary within 255 bytes.
        auto o = psdtest::read_file(again);
        ASSERT_EQ(o.result, "ok");
        EXPECT_LE(o.reader->layers[0].stored_name.size(), 255u);
        EXPECT_TRUE(is_valid_utf8(o.reader->layers[0].stored_name));
        EXPECT_EQ(o.reader->layers[0].name.substr(0, 3), row.name.substr(0, 3));
    }
}

TEST(PsdInterchange, CorpusNamesFromLuniBlocks)
{
    // Files from other programs keep the real names in 'luni': Japanese names beside CP932
    // Pascal names, a 330-character name, an emoji.  The names as a reference reader reads them.
    psdtest::Pools pools;
    const struct {
        const char* file;
        std::vector<std::string> names;
    } files[] = {
        {"generated/gen_ja-names_rgb8.psd",
         {"背景", "線画フォルダ", "線画", "影（乗算）", "ハイライト", "非表示レイヤー", "空のレイヤー"}},
        {"generated/gen_long-empty-zero-names_rgb8.psd",
         {"bg", repeat("とても長いレイヤー名_", 30), "", "zero-size"}},
        {"odd/pt_layer-name-emoji.psd", {"\xf0\x9f\x91\xbd"}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        auto pic = psdtest::load(&pools.tiles, corpus_dir() + "/" + f.file);
        std::vector<std::string> names;
        for (int i = 0; i < pic->layer_count(); ++i)
            if (pic->layer_at(i)->section != SECTION_FOLDER_END)
                names.push_back(pic->layer_at(i)->name);
        std::vector<std::string> want = f.names;
        std::sort(names.begin(), names.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names, want);
    }
}

TEST(PsdInterchange, WrittenNamesFoldersAndLengthsAsAnotherReaderSeesThem)
{
    psdtest::Pools pools;
    qvtest::TempDir dir;
    // Pictures of 1 to 6 layers with names of every length modulo 4, so that the layer info
    // would come out odd in some of them without its padding.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        Pic pic(&pools.tiles, 70, 50);
        std::vector<std::string> want_luni;
        for (int i = 0; i < n; ++i) {
            Layer* l = pic.layers->insert_new_layer(i);
            l->name = repeat("線", i) + std::string(static_cast<std::size_t>(n), 'x');
            if (i == 1) {
                unsigned char kind[4] = {1, 0, 0, 0};
                l->set_kind(kind);
                l->set_color(Rgb(1, 2, 3));
                want_luni.push_back(l->name + "[1bit][#1,2,3]");
            } else {
                want_luni.push_back(l->name);
            }
            if (i % 2 == 0) {
                Tile* t = l->raster_tile(0, 0);
                pools.tiles.alloc_tile(t);
                c_tile_access w(t);
                // Literal rows of 65 packed bytes, the first with a run of i / 2 + 3: the
                // channel's size is odd for some layers.
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x)
                        w.pixel(x, y)[PIXEL_BYTES - 1] = static_cast<unsigned char>(y == 0 && x < i / 2 + 3 ? 7 : x * 4 + y);
            }
        }
        pic.rebuild_layer_tree();
        for (int a = 0; a < n % 3; ++a) {
            pic.set_current_alpha_channel(pic.alpha_channels.size() ? pic.alpha_channels.at(pic.alpha_channels.size() - 1) : nullptr);
            pic.new_alpha_channel();
            pic.rename_alpha_channel(pic.current_alpha_channel, repeat("選択", a + 1) + std::string(static_cast<std::size_t>(n), 'a'));
        }
        const std::string path = dir.path() + "/w.psd";
        psdtest::save(&pic, path);
        written_file f = walk(path);
        EXPECT_EQ(f.resources_length % 2, 0u);
        EXPECT_EQ(f.layer_section_length % 2, 0u);
        EXPECT_EQ(f.layer_info_length % 2, 0u);
        ASSERT_EQ(f.layers.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(f.layers[static_cast<std::size_t>(i)].has_luni);
            EXPECT_EQ(f.layers[static_cast<std::size_t>(i)].luni, want_luni[static_cast<std::size_t>(i)]);
        }
        std::vector<std::string> names;
        for (int a = 0; a < pic.alpha_channels.size(); ++a)
            names.push_back(pic.alpha_channels.at(a)->name);
        EXPECT_EQ(f.unicode_alpha_names, names);
        EXPECT_EQ(psdtest::read_result(path), "ok");
    }

    // Folders of every kind carry their key in a 12-byte section block; end markers too.
    Pic pic(&pools.tiles, 64, 64);
    const struct {
        int section;
        std::uint32_t key;
        bool pass_through;
        const char* want_key;
    } folders[] = {
        {SECTION_FOLDER_END, BLEND_NORM, false, "norm"},
        {SECTION_OPEN_FOLDER, BLEND_MUL, false, "mul "},
        {SECTION_FOLDER_END, BLEND_NORM, false, "norm"},
        {SECTION_CLOSED_FOLDER, BLEND_PASS, true, "pass"},
        {SECTION_FOLDER_END, BLEND_NORM, false, "norm"},
        {SECTION_CLOSED_FOLDER, BLEND_SCRN, false, "scrn"},
    };
    int index = 0;
    for (const auto& d : folders) {
        Layer* l = pic.layers->insert_new_layer(index++);
        l->name = "f";
        l->section = d.section;
        l->blend_key = d.key;
        l->pass_through = d.pass_through;
    }
    pic.rebuild_layer_tree();
    const std::string path = dir.path() + "/folders.psd";
    psdtest::save(&pic, path);
    written_file f = walk(path);
    ASSERT_EQ(f.layers.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.layers[i].lsct_length, 12u);
        EXPECT_EQ(f.layers[i].lsct_type, folders[i].section);
        EXPECT_EQ(f.layers[i].lsct_key, folders[i].want_key);
    }
    auto back = psdtest::load(&pools.tiles, path);
    EXPECT_EQ(back->layer_at(1)->blend_key, BLEND_MUL);
    EXPECT_TRUE(back->layer_at(3)->pass_through);
}

TEST(PsdInterchange, AMaskWithoutPixelsIsWrittenWithAnEmptyRectangle)
{
    psdtest::Pools pools;
    qvtest::TempDir dir;
    Pic pic(&pools.tiles, 100, 80);
    Layer* l = pic.layers->insert_new_layer(0);
    l->name = "m";
    l->mask = new LayerMask(l);
    l->mask->default_value = 0;
    l->mask->inverted = 1;
    // A layer with pixels over a mask without any, and one with pixels above it.  (ImageMagick
    // reads an empty mask of a layer with pixels as a plane of the layer's size, and puts the
    // stream back afterwards: the bytes of the layer above keep it within the file.)
    for (int i : {1, 2}) {
        Layer* painted = pic.layers->insert_new_layer(i);
        painted->name = i == 1 ? "p" : "q";
        Tile* t = painted->raster_tile(1, 0);
        pools.tiles.alloc_tile(t);
        c_tile_access w(t);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < PIXEL_BYTES; ++c)
                    w.pixel(x, y)[c] = static_cast<unsigned char>(x * (c + 1) + y * y);
    }
    pic.layer_at(1)->mask = new LayerMask(pic.layer_at(1));
    pic.rebuild_layer_tree();
    const std::string path = dir.path() + "/mask.psd";
    psdtest::save(&pic, path);
    // The same from the byte-level writer: a 2 x 2 layer with a mask of an empty rectangle.
    const std::string made = dir.path() + "/made.psd";
    {
        psd_layer_record r = named_record("p", "");
        r.has_mask = true;
        r.mask.length = 20;
        r.add_channel(PSD_CHANNEL_MASK, 0);
        write_named_file(made, {r});
    }
    // Every channel with an empty rectangle is the compression word alone, 0 (raw), as other
    // programs write it: some readers refuse the whole file over a packed one without rows.
    for (const std::string& file : {path, made}) {
        SCOPED_TRACE(file);
        const written_file f = walk(file);
        std::vector<std::string> got, want;
        for (const written_layer& wl : f.layers)
            for (const written_channel& c : wl.channels) {
                got.push_back(std::to_string(c.id) + ":" + std::to_string(c.compression));
                const bool empty = c.length == 2;
                want.push_back(std::to_string(c.id) + ":" + (empty ? "0" : "1"));
            }
        EXPECT_EQ(got, want);
        // One layer, "p", has pixels and an empty mask channel.
        EXPECT_EQ(std::count_if(f.layers.begin(), f.layers.end(),
                                [](const written_layer& wl) {
                                    return wl.channels.front().length > 2 && wl.channels.back().id == PSD_CHANNEL_MASK
                                           && wl.channels.back().length == 2;
                                }),
                  1);
        EXPECT_EQ(psdtest::read_result(file), "ok");
        // ImageMagick, when installed, decodes every layer (-verbose: without it, it reads the
        // header alone).
        if (std::system("command -v identify >/dev/null 2>&1") == 0) {
            const int status = std::system(("identify -verbose '" + file + "' >/dev/null 2>&1").c_str());
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ImageMagick refuses the file";
        }
    }
    {
        auto o = psdtest::read_file(path);
        ASSERT_EQ(o.result, "ok");
        const psd_layer_record& r = o.reader->layers[0];
        ASSERT_TRUE(r.has_mask);
        EXPECT_EQ(r.mask.rect, (psd_rect{0, 0, 0, 0}));
        EXPECT_EQ(r.mask.default_color, 0);
        ASSERT_GE(r.slot_mask, 0);
        EXPECT_EQ(r.channels[static_cast<std::size_t>(r.slot_mask)].length, 2u);  // the compression word
    }
    auto back = psdtest::load(&pools.tiles, path);
    ASSERT_NE(back->layer_at(0)->mask, nullptr);
    EXPECT_EQ(back->layer_at(0)->mask->default_value, 0);
    EXPECT_EQ(back->layer_at(0)->mask->inverted, 1);
    EXPECT_EQ(back->layer_at(0)->mask->tiles->first_used_row(), -1);
}
