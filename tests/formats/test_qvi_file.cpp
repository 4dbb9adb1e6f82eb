// The native layered format: the corpus written and read back whole, the records the writer
// makes, hand-made hostile files and seeded damage.
#include "psd_picture_util.h"

#include "seams/app/pic_registry.h"
#include "formats/qvi_file.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <random>

using namespace paint;
using psdtest::corpus_dir;

namespace {

std::unique_ptr<Pic> load_qvi_file(TileMgr* pool, const std::string& path)
{
    std::unique_ptr<c_read_stream> in(psdtest::open_shared(path));
    return std::unique_ptr<Pic>(load_qvi(pool, in.get()));
}

void save_qvi_file(Pic* pic, const std::string& path)
{
    c_write_stream out(path);
    ASSERT_TRUE(save_qvi(pic, &out));
    out.close();
}

// The text of the failure of load_qvi, or "ok".
std::string qvi_result(TileMgr* pool, const std::string& path)
{
    try {
        load_qvi_file(pool, path);
        return "ok";
    } catch (const char* e) {
        return e;
    } catch (const qv_bad_alloc&) {
        return "bad alloc";
    }
}

bool reader_text(const std::string& r)
{
    return r == "error" || r == "load error" || r == "nop";
}

// Records as the format writes them.
struct records {
    std::vector<unsigned char> bytes;
    records& raw(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    records& byte(int b)
    {
        bytes.push_back(static_cast<unsigned char>(b));
        return *this;
    }
    records& text(const std::string& s)
    {
        byte(static_cast<int>(s.size() % 256));
        return raw(s.substr(0, s.size() % 256));
    }
    records& open(const std::string& name) { return byte('{').text(name); }
    records& close() { return byte('}'); }
    records& integer(const std::string& key, std::int32_t v)
    {
        byte('i').text(key);
        for (int shift = 24; shift >= 0; shift -= 8)
            byte(static_cast<int>((static_cast<std::uint32_t>(v) >> shift) & 0xFF));
        return *this;
    }
    records& string(const std::string& key, const std::string& v) { return byte('s').text(key).text(v); }
};

// A qvi file in parts: the records up to the PSD sections, and those sections from a file
// the writer made of `pic` (the records of the writer are replaced).
struct qvi_parts {
    std::vector<unsigned char> head;  // magic, header and resource sections
    std::vector<unsigned char> psd;   // layer and mask information and merged image
};

qvi_parts split_written(const std::vector<unsigned char>& file)
{
    // Walk the writer's two sections.
    std::size_t at = 4;
    for (int section = 0; section < 2; ++section) {
        at += 1;
        at += 1 + file[at];
        while (file[at] != '}') {
            const int tag = file[at++];
            at += 1 + file[at];
            at += tag == 'i' ? 4 : 1 + file[at];
        }
        at += 1;
    }
    return {std::vector<unsigned char>(file.begin(), file.begin() + static_cast<long>(at)),
            std::vector<unsigned char>(file.begin() + static_cast<long>(at), file.end())};
}

records header(int width, int height, int channels, int depth, int mode)
{
    records r;
    r.raw("QVI0").open("qvi_header");
    r.integer("num_channel", channels).integer("height", height).integer("width", width);
    r.integer("depth", depth).integer("mode", mode);
    return r;
}

const int COLOR_MODE = GRAY_EDITION ? 1 : 3;

} // namespace

TEST(QviCorpus, EveryReadableFileComesBackWholeAndWritesTheSameBytes)
{
    // Every corpus file outside malformed/ that the PSD reader opens: written as .qvi and read
    // back, equal in every property and tile; written again, the same bytes.
    psdtest::Pools pools;
    qvtest::TempDir dir;
    const std::string first_path = dir.path() + "/a.qvi";
    const std::string second_path = dir.path() + "/b.qvi";
    int files = 0;
    for (const auto& e : psdtest::load_manifest()) {
        if (e.file.rfind("malformed/", 0) == 0 || psdtest::load_result(&pools.tiles, corpus_dir() + "/" + e.file) != "ok")
            continue;
        SCOPED_TRACE(e.file);
        ++files;
        auto first = psdtest::load(&pools.tiles, corpus_dir() + "/" + e.file);
        save_qvi_file(first.get(), first_path);
        auto second = load_qvi_file(&pools.tiles, first_path);
        psdtest::expect_same_pictures(*first, *second);
        save_qvi_file(second.get(), second_path);
        ASSERT_EQ(psdtest::load_bytes(first_path), psdtest::load_bytes(second_path));
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(files, 100);
}

TEST(QviWriting, RecordsOfTheHeaderAndResources)
{
    // Two alpha channels, no current layer, a resolution of its own: the records as the
    // writer lays them out, and the picture read back with its bottom layer current.
    psdtest::Pools pools;
    qvtest::TempDir dir;
    auto pic = std::make_unique<Pic>(&pools.tiles, 70, 40);
    pic->layers->insert_new_layer(0)->name = "下";
    pic->layers->insert_new_layer(1)->name = "上";
    pic->rebuild_layer_tree();
    pic->new_alpha_channel();
    pic->rename_alpha_channel(pic->current_alpha_channel, "選択範囲");
    pic->new_alpha_channel();
    pic->rename_alpha_channel(pic->current_alpha_channel, std::string(300, 'n'));
    ASSERT_EQ(pic->get_current_layer(), nullptr);
    pic->xres_fix = 350 * 65536;
    pic->height_unit = 2;
    const std::string path = dir.path() + "/r.qvi";
    save_qvi_file(pic.get(), path);

    const int channels = (GRAY_EDITION ? 1 : 3) + 2;
    records want = header(70, 40, channels, 8, COLOR_MODE);
    want.close().open("qvi_resources").integer("active_layer_index", -1);
    want.integer("xres_fix", 350 * 65536).integer("hres_unit", pic->hres_unit).integer("width_unit", pic->width_unit);
    want.integer("yres_fix", pic->yres_fix).integer("vres_unit", pic->vres_unit).integer("height_unit", 2);
    // A text of 300 bytes keeps its first 44.
    want.string("alpha_name", "選択範囲").string("alpha_name", std::string(44, 'n')).close();
    const std::vector<unsigned char> file = psdtest::load_bytes(path);
    ASSERT_GT(file.size(), want.bytes.size());
    for (std::size_t i = 0; i < want.bytes.size(); ++i)
        ASSERT_EQ(file[i], want.bytes[i]) << "byte " << i;
    // The PSD layer and mask information follows at once (a length, then the layer count).
    EXPECT_NE(file[want.bytes.size()], '{');

    auto back = load_qvi_file(&pools.tiles, path);
    ASSERT_EQ(back->alpha_channels.size(), 2);
    EXPECT_EQ(back->alpha_channels.at(0)->name, "選択範囲");
    EXPECT_EQ(back->alpha_channels.at(1)->name, std::string(44, 'n'));
    EXPECT_EQ(back->xres_fix, 350 * 65536);
    EXPECT_EQ(back->height_unit, 2);
    ASSERT_NE(back->get_current_layer(), nullptr);
    EXPECT_EQ(back->index_of_layer(back->get_current_layer()), 0);

    // Not a Pic, or none: nothing is written.
    c_write_stream out(dir.path() + "/none.qvi");
    EXPECT_FALSE(save_qvi(nullptr, &out));
    EXPECT_FALSE(save_qvi_picture(nullptr, &out));
    out.close();
    EXPECT_TRUE(psdtest::load_bytes(dir.path() + "/none.qvi").empty());
}

TEST(QviReading, HandMadeFilesGiveTheReadersTexts)
{
    // Hand-made heads in front of the PSD sections of a written picture.  A refused header
    // makes no picture at all (a width of 2,000,000,000 allocates nothing).
    psdtest::Pools pools;
    c_pic_registry registry;
    std::vector<std::string> messages;
    pools.on_message = [&](const std::string&, const std::string& text, int) {
        messages.push_back(text);
        return 1;
    };
    qvtest::TempDir dir;
    auto pic = psdtest::load(&pools.tiles, corpus_dir() + "/rgb8/basic/cf_rle-3-layer-8x8.psd");
    pic->set_current_layer(pic->layer_at(1));
    const std::string written = dir.path() + "/w.qvi";
    save_qvi_file(pic.get(), written);
    const qvi_parts parts = split_written(psdtest::load_bytes(written));
    pools.pictures = &registry;
    const int channels = COLOR_MODE == 1 ? 1 + pic->alpha_channels.size() : 3 + pic->alpha_channels.size();
    auto good = [&] { return header(8, 8, channels, 8, COLOR_MODE); };
    const std::string long_name(255, 'q');
    records wrong_magic{parts.head};
    wrong_magic.bytes[3] = '1';

    const struct {
        const char* what;
        records head;
        const char* result;
        bool picture_made;
    } cases[] = {
        {"as written", records{parts.head}, "ok", true},
        {"wrong magic", wrong_magic, "error", false},
        {"no header section", records().raw("QVI0").byte('x').text("qvi_header"), "load error", false},
        {"another first section", records().raw("QVI0").open("qvi_resources").close(), "load error", false},
        {"section name of 255 bytes", records().raw("QVI0").open(long_name).close(), "load error", false},
        {"text record in the header", header(8, 8, channels, 8, COLOR_MODE).string("name", "x").close(), "error", false},
        {"no closing brace", header(8, 8, channels, 8, COLOR_MODE), "error", false},
        {"width 0", header(0, 8, channels, 8, COLOR_MODE).close(), "error", false},
        {"height negative", header(8, -8, channels, 8, COLOR_MODE).close(), "error", false},
        {"width above 30000", header(30001, 8, channels, 8, COLOR_MODE).close(), "error", false},
        {"width 2,000,000,000", header(2000000000, 8, channels, 8, COLOR_MODE).close(), "error", false},
        {"height above 30000", header(8, 30001, channels, 8, COLOR_MODE).close(), "error", false},
        {"30000 square in a small file", header(30000, 30000, channels, 8, COLOR_MODE).close(), "error", false},
        {"depth 16", header(8, 8, channels, 16, COLOR_MODE).close(), "error", false},
        {"depth 1", header(8, 8, channels, 1, COLOR_MODE).close(), "error", false},
        {"no channels", header(8, 8, 0, 8, COLOR_MODE).close(), "error", false},
        {"57 channels", header(8, 8, 57, 8, COLOR_MODE).close(), "error", false},
        {"CMYK mode", header(8, 8, channels, 8, 4).close(), "error", false},
        {"no resources (other byte, consumed)", good().close().byte('x'), "ok", true},
        {"another second section", good().close().open("qvi_layers").close(), "load error", true},
        {"unknown tag in the resources", good().close().open("qvi_resources").byte('x').text("k").close(), "error", true},
        {"unknown keys are ignored", good().integer("other", 5).close().open("qvi_resources").integer("k", 1).string("t", "v").close(), "ok", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> file = c.head.bytes;
        file.insert(file.end(), parts.psd.begin(), parts.psd.end());
        const std::string path = dir.path() + "/case.qvi";
        psdtest::save_bytes(path, file);
        const std::size_t made = registry.entries.size();
        EXPECT_EQ(qvi_result(&pools.tiles, path), c.result);
        EXPECT_EQ(registry.entries.size() > made, c.picture_made);
    }
    EXPECT_EQ(messages, std::vector<std::string>{"対応していないモード"});
    {
        // Without the resource section the bottom layer is current and the resolution is
        // the new picture's.
        std::vector<unsigned char> file = good().close().byte('x').bytes;
        file.insert(file.end(), parts.psd.begin(), parts.psd.end());
        psdtest::save_bytes(dir.path() + "/plain.qvi", file);
        auto back = load_qvi_file(&pools.tiles, dir.path() + "/plain.qvi");
        EXPECT_EQ(back->index_of_layer(back->get_current_layer()), 0);
        EXPECT_EQ(back->xres_fix, Pic(&pools.tiles, 8, 8).xres_fix);
    }
    auto whole = load_qvi_file(&pools.tiles, written);
    psdtest::expect_same_pictures(*pic, *whole);
    whole.reset();

    // Cut after every byte of its first 600 bytes: the reader's texts, no picture left.
    const std::vector<unsigned char> full = psdtest::load_bytes(written);
    for (std::size_t n = 0; n < std::min<std::size_t>(600, full.size()); ++n) {
        psdtest::save_bytes(dir.path() + "/cut.qvi", std::vector<unsigned char>(full.begin(), full.begin() + static_cast<long>(n)));
        const std::string r = qvi_result(&pools.tiles, dir.path() + "/cut.qvi");
        ASSERT_TRUE(reader_text(r)) << n << ": " << r;
    }
    pools.on_message = nullptr;
    pools.pictures = nullptr;
    EXPECT_EQ(psdtest::alive_pictures(registry), 0);
}

TEST(QviDamage, TruncatedAndBitFlippedFiles)
{
    // .qvi files made from the small corpus files, bytes flipped and cut at random: no crash,
    // a picture or one of the reader's texts.  QV_QVI_FUZZ_ROUNDS sets the rounds.
    psdtest::Pools pools;
    pools.on_message = [](const std::string&, const std::string&, int) { return 1; };
    qvtest::TempDir dir;
    std::vector<std::vector<unsigned char>> sources;
    for (const auto& e : psdtest::load_manifest()) {
        if (e.file.rfind("malformed/", 0) == 0 || std::stoll(e["bytes"]) > 60000)
            continue;
        const std::string psd = corpus_dir() + "/" + e.file;
        if (psdtest::load_result(&pools.tiles, psd) != "ok")
            continue;
        auto pic = psdtest::load(&pools.tiles, psd);
        save_qvi_file(pic.get(), dir.path() + "/src.qvi");
        sources.push_back(psdtest::load_bytes(dir.path() + "/src.qvi"));
    }
    ASSERT_GT(sources.size(), 20u);
    const char* env = std::getenv("QV_QVI_FUZZ_ROUNDS");
    const int rounds = env ? std::atoi(env) : 80;
    std::mt19937 rng(20261215u);
    const std::string path = dir.path() + "/bad.qvi";
    for (int round = 0; round < rounds; ++round) {
        const std::size_t which = rng() % sources.size();
        std::vector<unsigned char> d = sources[which];
        for (int i = 0, n = 1 + static_cast<int>(rng() % 6); i < n; ++i) {
            // Half the damage falls on the records in front.
            const std::size_t at = rng() % 2 ? rng() % std::min<std::size_t>(d.size(), 200) : rng() % d.size();
            if (rng() % 2)
                d[at] ^= static_cast<unsigned char>(1u << (rng() % 8));
            else
                d[at] = static_cast<unsigned char>(rng());
        }
        if (rng() % 3 == 0)
            d.resize(rng() % d.size());
        psdtest::save_bytes(path, d);
        const std::string r = qvi_result(&pools.tiles, path);
        ASSERT_TRUE(r == "ok" || reader_text(r)) << "source " << which << " round " << round << ": " << r;
    }
}
