// The dress-up export on pictures built here, the save dialog answered by the test: the pages'
// exact bytes, the order of the files, the images against the choice they show, the template,
// visibility and undo, the failure and size guards, and seeded hostile names and templates.
#include "app/commands.h"
#include "app/kisekae_export.h"
#include "document/picture.h"
#include "foundation/cx_image.h"
#include "foundation/edition.h"
#include "foundation/files.h"
#include "foundation/kisekae_tag.h"
#include "foundation/params.h"
#include "platform/commdlg.h"
#include "platform/winuser.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tiles.h"
#include "tests/app/app_test_util.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

using namespace paint;
using qvtest::file_content;

namespace {

// The files of a folder, name to content.
std::map<std::string, std::string> folder_files(const std::string& folder)
{
    std::map<std::string, std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            struct stat st;
            if (name != "." && name != ".." && stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                out[name] = file_content(folder + "/" + name);
        }
        closedir(d);
    }
    return out;
}

// A colour as the tile holds it and as the image shows it: grey in the grayscale edition.
struct paint_value {
    unsigned char r, g, b;
    unsigned char grey() const { return r; }
};

const paint_value RED{200, 30, 30}, BLUE{30, 40, 210}, GREEN{40, 180, 60}, YELLOW{230, 220, 40}, CYAN{40, 200, 220};

class KisekaeExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        platform::set_message_box_handler([this](const std::string& text, const std::string&, UINT flags) {
            messages.push_back(text);
            return flags == MB_YESNO ? answer_yes_no : 1;
        });
        platform::set_file_dialog_handler([this](const platform::file_dialog_request&) {
            ++dialogs;
            return answer.empty() ? std::string() : platform::to_program_path(answer);
        });
        app.reset(new c_paint_app(parts));
        mkdir(out.c_str(), 0755);
        mkdir(dir.file("config").c_str(), 0755);
        answer = out + "/doll.html";
    }
    void TearDown() override
    {
        app.reset();
        platform::set_file_dialog_handler(nullptr);
        platform::set_message_box_handler(nullptr);
    }

    // A picture of 2 x 1 tiles with a white layer at the bottom.
    Pic* picture()
    {
        Pic* p = static_cast<Pic*>(app->new_picture(128, 64, 72, ""));
        fill(p->layer_at(0), 0, {255, 255, 255});
        fill(p->layer_at(0), 1, {255, 255, 255});
        return p;
    }
    // A layer above the others, opaque over tile `tx` in the colour (none when `tx` < 0).
    Layer* add(Pic* p, const std::string& name, int tx, paint_value c, int section = SECTION_LAYER)
    {
        Layer* l = p->layers->insert_new_layer(p->layer_count());
        l->name = name;
        l->section = section;
        if (tx >= 0)
            fill(l, tx, c);
        p->rebuild_layer_tree();
        p->invalidate_all_tiles(1);
        return l;
    }
    static void fill(Layer* l, int tx, paint_value c)
    {
        Tile* t = l->image->raster->get_tile(tx, 0);
        l->image->raster->pool()->alloc_tile(t);
        c_tile_access w(t);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                unsigned char* px = w.pixel(x, y);
#if QV_GRAY
                px[0] = c.grey();
                px[1] = 255;
#else
                px[0] = c.b;
                px[1] = c.g;
                px[2] = c.r;
                px[3] = 255;
#endif
            }
    }
    // Three variants over tile 1, then two over tile 0 above them (names bottom up): from the
    // top, the group of two comes first.
    Pic* two_and_three(const std::vector<std::string>& names)
    {
        Pic* p = picture();
        const paint_value colours[] = {GREEN, YELLOW, CYAN, RED, BLUE};
        for (int i = 0; i < 5; ++i)
            add(p, names[static_cast<std::size_t>(i)], i < 3 ? 1 : 0, colours[i]);
        return p;
    }
    std::vector<int> visibility(Pic* p)
    {
        std::vector<int> v;
        for (int i = 0; i < p->layer_count(); ++i)
            v.push_back(p->layer_at(i)->visible);
        return v;
    }
    std::string page(const std::string& name) { return file_content(out + "/" + name + ".html"); }
    // The image's colour at the middle of tile tx within JPEG tolerance.
    void expect_image(const std::string& name, int tx, paint_value c)
    {
        cx_image img;
        img.load(out + "/" + name + ".jpg");
        ASSERT_TRUE(img.kit != nullptr) << name;
        const unsigned char* px = img.pixel(tx * 64 + 32, 32);
        const unsigned char want[3] = {GRAY_EDITION ? c.grey() : c.b, GRAY_EDITION ? c.grey() : c.g, GRAY_EDITION ? c.grey() : c.r};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(px[k], want[k], 12) << name << " tile " << tx << " byte " << k;
    }

    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts{dir.program()};
    std::unique_ptr<c_paint_app> app;
    std::vector<std::string> messages;
    std::string out = dir.file("out");
    std::string answer;
    int answer_yes_no = IDYES;
    int dialogs = 0;
};

} // namespace

TEST_F(KisekaeExport, TwoGroupsOfTwoAndThreeVariants)
{
    // From the top the shirt group comes first (blue 0, red 1), then hair (bob 0, short 1,
    // long 2).
    Pic* p = two_and_three({"long@hair", "short@hair", "bob@hair", "red@shirt", "blue@shirt top"});
    add(p, "plain", -1, {});
    p->layer_at(6)->visible = 0;
    const std::vector<int> before = visibility(p);
    prm::dress_up_scale = 2.5;

    EXPECT_TRUE(export_kisekae(p));
    EXPECT_TRUE(messages.empty());
    std::set<std::string> names;
    for (const auto& f : folder_files(out))
        names.insert(f.first);
    const std::set<std::string> want_names = {"doll_0_0.html", "doll_0_0.jpg", "doll_0_1.html", "doll_0_1.jpg",
                                              "doll_0_2.html", "doll_0_2.jpg", "doll_1_0.html", "doll_1_0.jpg",
                                              "doll_1_1.html", "doll_1_1.jpg", "doll_1_2.html", "doll_1_2.jpg"};
    EXPECT_EQ(names, want_names);
    EXPECT_EQ(page("doll_1_2"), "<img src=\"doll_1_2.jpg\" align=\"left\">\r\n"
                                "<br><br>\r\n"
                                "<div>\r\n"
                                "<a href=\"doll_0_2.html\">blue</a><br>\r\n"
                                "red<br>\r\n"
                                "</div><br>\r\n"
                                "<div>\r\n"
                                "<a href=\"doll_1_0.html\">bob</a><br>\r\n"
                                "<a href=\"doll_1_1.html\">short</a><br>\r\n"
                                "long<br>\r\n"
                                "</div><br>");
    // Each image shows its page's choice.
    const paint_value shirts[] = {BLUE, RED}, hairs[] = {CYAN, YELLOW, GREEN};
    for (int s = 0; s < 2; ++s)
        for (int h = 0; h < 3; ++h) {
            const std::string name = "doll_" + std::to_string(s) + "_" + std::to_string(h);
            expect_image(name, 0, shirts[s]);
            expect_image(name, 1, hairs[h]);
        }
    // Every group shows its last variant; untagged layers keep theirs; the scale is 1.
    std::vector<int> after = before;
    after[1] = 1, after[2] = after[3] = 0;  // hair: long
    after[4] = 1, after[5] = 0;             // shirt: red
    EXPECT_EQ(visibility(p), after);
    EXPECT_EQ(prm::dress_up_scale, 1.0);
    // The changes are undoable steps: undoing them all gives the former visibility back.
    while (p->can_undo())
        p->undo();
    EXPECT_EQ(visibility(p), before);
}

TEST_F(KisekaeExport, FilesComeInOrderEachPageBeforeItsImageAndAFailedImageStops)
{
    // A folder where doll_1_0.jpg should go: the image save fails there, the export stops
    // with the message, and what was written before it stays.
    Pic* p = two_and_three({"c@y", "d@y", "e@y", "a@x", "b@x"});
    mkdir((out + "/doll_1_0.jpg").c_str(), 0755);
    EXPECT_FALSE(export_kisekae(p));
    EXPECT_EQ(messages, std::vector<std::string>{"ファイルの保存に失敗しました"});
    std::set<std::string> names;
    for (const auto& f : folder_files(out))
        names.insert(f.first);
    EXPECT_EQ(names, (std::set<std::string>{"doll_0_0.html", "doll_0_0.jpg", "doll_0_1.html", "doll_0_1.jpg",
                                            "doll_0_2.html", "doll_0_2.jpg", "doll_1_0.html"}));
}

TEST_F(KisekaeExport, AGroupForEveryLayerAFileCanHoldFailsWithTheMessage)
{
    // 32,767 layers (the most a PSD file holds), each its own group of one variant: one page
    // whose name, a "_0" for every group, is longer than any file name.  The choices go as
    // deep as there are groups; the export fails as a save fails, and nothing is written.
    Pic* p = picture();
    for (int i = p->layer_count(); i < 32767; ++i)
        p->layers->insert_new_layer(i)->name = "v@g" + std::to_string(i);
    p->rebuild_layer_tree();
    EXPECT_FALSE(export_kisekae(p));
    EXPECT_EQ(messages, std::vector<std::string>{"ファイルの保存に失敗しました"});
    EXPECT_TRUE(folder_files(out).empty());
}

TEST_F(KisekaeExport, NamesTagsAndTemplates)
{
    // No tagged layer: one page named after the base, the image line and "<br><br>" only.
    Pic* p = picture();
    add(p, "cap@", 0, RED);
    EXPECT_TRUE(export_kisekae(p));
    EXPECT_EQ(page("doll"), "<img src=\"doll.jpg\" align=\"left\">\r\n<br><br>");
    expect_image("doll", 0, RED);
    EXPECT_EQ(folder_files(out).size(), 2u);

    // @hat has an empty label; the same tag in two folders is one group; labels are escaped
    // and Japanese labels pass unchanged; a template "H" / "@" / "F" (with more "@" lines
    // dropped) joins H to the image line and F to the last block.
    Pic* q = picture();
    add(q, "</Layer group>", -1, {}, SECTION_FOLDER_END);
    add(q, "@hat", 0, RED);
    add(q, "folder 1", -1, {}, SECTION_OPEN_FOLDER);
    add(q, "</Layer group>", -1, {}, SECTION_FOLDER_END);
    add(q, "赤い<帽子>@hat", 0, BLUE);
    add(q, "R&B \"x\"@hat", 0, GREEN);
    add(q, "folder 2", -1, {}, SECTION_OPEN_FOLDER);
    qvtest::put_file(dir.file("config/kisekae.html"), "H\r\n@\n\nF\r\n@\r\nG");
    answer = out + "/q.txt";
    EXPECT_TRUE(export_kisekae(q));
    EXPECT_EQ(file_content(out + "/q_1.html"), "H<img src=\"q_1.jpg\" align=\"left\">\r\n"
                                               "<br><br>\r\n"
                                               "<div>\r\n"
                                               "<a href=\"q_0.html\">R&amp;B &quot;x&quot;</a><br>\r\n"
                                               "赤い&lt;帽子&gt;<br>\r\n"
                                               "<a href=\"q_2.html\"></a><br>\r\n"
                                               "</div><br>F\r\n"
                                               "G");
    EXPECT_FALSE(file_exists(platform::to_program_path(out + "/q.txt")));

    // A template whose first line is "@": no header.
    qvtest::put_file(dir.file("config/kisekae.html"), "@\r\nF");
    answer = out + "/r";
    EXPECT_TRUE(export_kisekae(q));
    const std::string r0 = file_content(out + "/r_0.html");
    EXPECT_EQ(r0.substr(0, 5), "<img ");
    EXPECT_EQ(r0.substr(r0.size() - 11), "</div><br>F");
}

TEST_F(KisekaeExport, CancelledOrDeclinedExportsChangeNothing)
{
    Pic* p = picture();
    for (int i = 0; i < 32; ++i)
        add(p, "v" + std::to_string(i) + "@a", -1, {});
    for (int i = 0; i < 32; ++i)
        add(p, "w" + std::to_string(i) + "@b", -1, {});
    qvtest::put_file(out + "/other.txt", "keep");
    const std::vector<int> before = visibility(p);
    prm::dress_up_scale = 0.5;

    answer.clear();
    EXPECT_FALSE(export_kisekae(p));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.empty());

    // 1,024 pages: asked first, and No writes nothing.
    answer = out + "/many.html";
    answer_yes_no = IDNO;
    EXPECT_FALSE(export_kisekae(p));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("1024"), std::string::npos) << messages[0];

    EXPECT_EQ(folder_files(out), (std::map<std::string, std::string>{{"other.txt", "keep"}}));
    EXPECT_EQ(visibility(p), before);
    EXPECT_FALSE(p->can_undo());
    EXPECT_EQ(prm::dress_up_scale, 0.5);
    prm::dress_up_scale = 1.0;
}

// The settings command runs the export on the active picture, and only with one.
TEST_F(KisekaeExport, TheSettingsCommandExportsTheActivePicture)
{
    qvtest::installed_blocks blocks;
    Pic* p = two_and_three({"long@hair", "short@hair", "bob@hair", "red@shirt", "blue@shirt"});
    // The active picture from the test, the rest from the application.
    c_seam_guard guard;
    c_seams table = paint::seams();
    table.document = &this->seams;
    install_seams(table);
    this->seams.active = nullptr;
    EXPECT_FALSE(command_enabled(36968));
    dispatch_command(36968);
    EXPECT_EQ(dialogs, 0);
    this->seams.active = p;
    ASSERT_TRUE(command_enabled(36968));
    dispatch_command(36968);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(folder_files(out).size(), 12u);
    expect_image("doll_1_2", 1, GREEN);
}

TEST_F(KisekaeExport, HostileNamesAndTemplates)
{
    // Random layer names and templates on small pictures of up to three groups: as many pages
    // and images as the product of the group sizes, every link names a written page, pixels
    // untouched, only tagged layers change their visibility, other files stay.
    const char* env = std::getenv("QV_KISEKAE_FUZZ_ROUNDS");
    const int rounds = env ? std::atoi(env) : 6;
    std::mt19937 rng(70u);
    auto random_bytes = [&](std::size_t n) {
        std::string s(n, '\0');
        for (char& c : s)
            c = static_cast<char>(rng());
        return s;
    };
    const std::vector<std::string> pieces = {"@", "\t", " ", "@@", "<", "&", "\"", "\r", "\n", "\xe8\xb5\xa4", "\xff\xfe"};
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string folder = out + "/r" + std::to_string(round);
        mkdir(folder.c_str(), 0755);
        qvtest::put_file(folder + "/keep.bin", "keep me");
        Pic* p = picture();
        const int groups = 1 + static_cast<int>(rng() % 3);
        for (int i = 0, n = 2 + static_cast<int>(rng() % 6); i < n; ++i) {
            std::string name;
            switch (rng() % 4) {
            case 0: name = random_bytes(rng() % 12); break;
            case 1: name = random_bytes(rng() % 4) + "@g" + std::to_string(rng() % groups) + (rng() % 2 ? " " : "\t") + random_bytes(3); break;
            case 2: name = std::string(255, 'x') + "@g" + std::to_string(rng() % groups); break;
            default:
                for (int k = 0; k < 4; ++k)
                    name += pieces[rng() % pieces.size()];
                name += "g" + std::to_string(rng() % groups);
            }
            add(p, name, static_cast<int>(rng() % 3) - 1, {static_cast<unsigned char>(rng()), 90, 9});
        }
        std::string tmpl;
        switch (rng() % 4) {
        case 0: tmpl = random_bytes(rng() % 300); break;
        case 1: tmpl = "a\r@\r\n@\n@\r\nb" + std::string(1, '\0') + "c\r\n@"; break;
        case 2: tmpl = std::string(1 << 20, 'L') + "\n@\n" + random_bytes(50); break;
        default: tmpl = "no separator\rat all";
        }
        qvtest::put_file(dir.file("config/kisekae.html"), tmpl);

        std::vector<std::string> tiles_before;
        std::vector<int> before = visibility(p);
        for (int i = 0; i < p->layer_count(); ++i)
            for (int tx = 0; tx < 2; ++tx) {
                c_tile_reader r(p->layer_at(i)->raster_tile(tx, 0));
                tiles_before.push_back(r.pixels ? std::string(reinterpret_cast<const char*>(r.pixels), r.count) : "");
            }
        c_kisekae_data data;
        data.picture = p;
        collect_kisekae_layers(&data);
        const long long pages = kisekae_page_count(&data);
        answer = folder + "/p.html";
        ASSERT_TRUE(export_kisekae(p));

        const auto files = folder_files(folder);
        EXPECT_EQ(files.at("keep.bin"), "keep me");
        int html = 0, jpg = 0;
        for (const auto& f : files) {
            const std::string& name = f.first;
            html += name.size() > 5 && name.substr(name.size() - 5) == ".html";
            jpg += name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
            for (std::size_t at = f.second.find("<a href=\""); at != std::string::npos; at = f.second.find("<a href=\"", at + 1)) {
                const std::size_t end = f.second.find('"', at + 9);
                ASSERT_NE(end, std::string::npos);
                EXPECT_TRUE(files.count(f.second.substr(at + 9, end - at - 9))) << f.second.substr(at + 9, end - at - 9);
            }
        }
        EXPECT_EQ(html, pages);
        EXPECT_EQ(jpg, pages);
        std::vector<std::string> tiles_after;
        for (int i = 0; i < p->layer_count(); ++i)
            for (int tx = 0; tx < 2; ++tx) {
                c_tile_reader r(p->layer_at(i)->raster_tile(tx, 0));
                tiles_after.push_back(r.pixels ? std::string(reinterpret_cast<const char*>(r.pixels), r.count) : "");
            }
        EXPECT_EQ(tiles_after, tiles_before);
        for (int i = 0; i < p->layer_count(); ++i) {
            if (kisekae_tag(p->layer_at(i)->name).empty()) {
                EXPECT_EQ(p->layer_at(i)->visible, before[static_cast<std::size_t>(i)]) << i;
            }
        }
    }
}
