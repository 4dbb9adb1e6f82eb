/*
 * Builds small cursor files byte by byte, loads them through LoadCursorFromFileA and checks the
 * size, hot spot and pixels that come back. The byte writers feed a bitmap builder and a file
 * wrapper, and the fixture saves the result in a temporary folder of its own. Damaged variants are
 * made by changing single bytes of a good file, so their indexes depend on the layout the wrapper
 * writes. The last test replaces the cursor handler and the pointer source, which outlive a test
 * unless the fixture resets them.
 */
#include "platform/cursor.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Low byte first, as the file format stores its numbers; put32 follows the same order by writing
// the low half first.
void put16(std::string& s, int v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, uint32_t v)
{
    put16(s, static_cast<int>(v & 0xFFFF));
    put16(s, static_cast<int>(v >> 16));
}

// A cursor file of one image with the hot spot.
std::string cur_file(const std::string& image, int w, int h, int hot_x, int hot_y, int type = 2)
{
    std::string s;
    put16(s, 0);
    put16(s, type);
    put16(s, 1);
    s += static_cast<char>(w);
    s += static_cast<char>(h);
    s += '\0';
    s += '\0';
    put16(s, hot_x);
    put16(s, hot_y);
    put32(s, static_cast<uint32_t>(image.size()));
    // The image starts behind the 6-byte header and the single 16-byte directory entry.
    put32(s, 22);
    return s + image;
}

// An 8 x 8 one-bit DIB: palette black and white, every pixel colour 1 (white); the AND mask
// makes the left half transparent.
std::string one_bit_dib()
{
    std::string s;
    put32(s, 40);
    put32(s, 8);
    // The height is doubled because it counts 8 rows of colour and 8 rows of mask.
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    for (int i = 0; i < 6; ++i)
        put32(s, 0);
    put32(s, 0x00000000);
    put32(s, 0x00FFFFFF);
    for (int y = 0; y < 8; ++y)
        put32(s, 0xFF);  // one byte of bits, three of padding
    // The mask byte 0xF0 comes first in each row, and its high bit is the leftmost pixel, so
    // columns 0 to 3 are transparent and 4 to 7 show.
    for (int y = 0; y < 8; ++y)
        put32(s, 0xF0);
    return s;
}

class Cursors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt allows one application object per process, so one that already exists is used.
        if (!QCoreApplication::instance())
            app_.reset(new QGuiApplication(argc_, argv_));
        char pattern[] = "/tmp/qv-cur-XXXXXX";
        // mkdtemp writes the final name into its argument, which is why the pattern is a writable
        // array.
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override
    {
        std::system(("rm -rf '" + dir_ + "'").c_str());
        // The test's handler refers to a local vector that is gone by now, so it must not stay
        // installed.
        platform::set_cursor_handler({});
        platform::set_cursor_pos_source({});
    }
    std::string write(const std::string& name, const std::string& content)
    {
        const std::string path = dir_ + "/" + name;
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Declared before app_ and therefore destroyed after it, since the application goes on using
    // argc and argv.
    int argc_ = 1;
    char name_[8] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
    std::string dir_;
};

TEST_F(Cursors, PaletteBitmapWithMaskAndHotSpot)
{
    HCURSOR c = LoadCursorFromFileA(write("a.cur", cur_file(one_bit_dib(), 8, 8, 3, 5)).c_str());
    ASSERT_NE(c, nullptr);
    int x, y, w, h;
    platform::cursor_hot_spot(c, &x, &y);
    platform::cursor_size(c, &w, &h);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    const QImage img = platform::to_qcursor(c).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(img.size(), QSize(8, 8));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(img.pixel(7, 7), qRgba(255, 255, 255, 255));
    EXPECT_TRUE(DestroyCursor(c));
}

TEST_F(Cursors, PngImage)
{
    QImage png(16, 16, QImage::Format_ARGB32);
    png.fill(qRgba(10, 20, 30, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    HCURSOR c = LoadCursorFromFileA(write("p.cur", cur_file(bytes.toStdString(), 16, 16, 15, 40)).c_str());
    ASSERT_NE(c, nullptr);
    int x, y;
    platform::cursor_hot_spot(c, &x, &y);
    // A hot spot outside the image is held at its edge.
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 15);
    DestroyCursor(c);
}

TEST_F(Cursors, FilesThatAreNotCursors)
{
    const std::string good = cur_file(one_bit_dib(), 8, 8, 0, 0);
    EXPECT_EQ(LoadCursorFromFileA((dir_ + "/missing.cur").c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileA(nullptr), nullptr);
    // An icon (type 1), an empty directory, a truncated image, an offset past the end, a
    // bitmap of an unsupported depth.
    EXPECT_EQ(LoadCursorFromFileA(write("i.cur", cur_file(one_bit_dib(), 8, 8, 0, 0, 1)).c_str()), nullptr);
    std::string empty = good;
    // Byte 4 is the low byte of the image count.
    empty[4] = 0;
    EXPECT_EQ(LoadCursorFromFileA(write("e.cur", empty).c_str()), nullptr);
    // Of the 112 image bytes 72 remain, while header, palette and colour rows alone need 80.
    EXPECT_EQ(LoadCursorFromFileA(write("t.cur", good.substr(0, good.size() - 40)).c_str()), nullptr);
    std::string far = good;
    // Byte 18 is the low byte of the image offset. It becomes 127, which leaves 7 of the file's
    // 134 bytes for an image of 112.
    far[18] = 0x7F;
    EXPECT_EQ(LoadCursorFromFileA(write("f.cur", far).c_str()), nullptr);
    std::string deep = good;
    // The bit depth lies 14 bytes into the bitmap header, which itself starts at 22.
    deep[22 + 14] = 16;
    EXPECT_EQ(LoadCursorFromFileA(write("d.cur", deep).c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileA(write("z.cur", "").c_str()), nullptr);
}

TEST_F(Cursors, SetCursorAndPointerPositionAreReplaceable)
{
    std::vector<HCURSOR> shown;
    platform::set_cursor_handler([&](HCURSOR c) { shown.push_back(c); });
    HCURSOR arrow = platform::arrow_cursor();
    ASSERT_NE(arrow, nullptr);
    HCURSOR c = LoadCursorFromFileA(write("a.cur", cur_file(one_bit_dib(), 8, 8, 1, 1)).c_str());
    // The result is not checked here, because the cursor current before this test is not known.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(c), arrow);
    EXPECT_EQ(shown, (std::vector<HCURSOR>{arrow, c}));
    // The shared arrow is never freed; a freed cursor is no longer the current one.
    EXPECT_FALSE(DestroyCursor(arrow));
    EXPECT_TRUE(DestroyCursor(c));
    // The cursor just destroyed was the current one, so the previous cursor reported has to be
    // null and not the dead handle.
    EXPECT_EQ(SetCursor(nullptr), nullptr);
    platform::set_cursor_pos_source([] { return POINT{12, 34}; });
    POINT p{};
    EXPECT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
}

} // namespace
