// The command speed button: its two images from one keyed bitmap, the icon loader's failures,
// the clicks that run its command, its following of the command's state, and its drawing.
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy/legacy_test.h"

#include "color/color_mgr.h"
#include "foundation/dib.h"
#include "toolkit/sgui/idle_controls.h"
#include "ui/legacy/speed_button.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>

namespace {

using namespace legacytest;

// The value itself has no role in the tests; it ties the button to the entries in the seams' lists
// of run and enabled commands.
constexpr int COMMAND = 34049;
const paint::Rgb MAGENTA(255, 0, 255);

// A 16 x 14 icon: magenta where (x + y) % 3 == 0 (the top-left among them), else a colour of
// its own at each pixel.
QImage keyed_icon()
{
    // The formulas stay within a byte: red reaches 240, green runs from 200 down to 83, blue
    // reaches 170. Since green never gets to 0, no ordinary pixel can be mistaken for the magenta
    // key.
    QImage image(16, 14, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 3 == 0 ? qRgb(255, 0, 255) : qRgb(16 * x, 200 - 9 * y, 7 * x + 5 * y));
    return image;
}

std::unique_ptr<paint::c_dib24> dib_of(const QImage& image)
{
    auto dib = std::make_unique<paint::c_dib24>();
    dib->create(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The bitmap stores blue, green, red. Going through pixel() leaves the row layout to
            // the bitmap class.
            unsigned char* p = dib->pixel(x, y);
            const QRgb c = image.pixel(x, y);
            p[0] = qBlue(c);
            p[1] = qGreen(c);
            p[2] = qRed(c);
        }
    return dib;
}

QRgb pixel_of(const paint::c_dib24& dib, int x, int y)
{
    // Reads the bytes back in the same blue, green, red order. The mask drops the alpha that qRgb
    // sets, so results compare equal to plain 0xRRGGBB values.
    const unsigned char* p = dib.pixel(x, y);
    return qRgb(p[2], p[1], p[0]) & 0xFFFFFF;
}

// The two images the rules give for an icon pixel over a face colour.
QRgb normal_rule(QRgb c, paint::Rgb face)
{
    // The key is fixed to magenta here, so this rule fits icons from keyed_icon and not one whose
    // top-left pixel was changed.
    return (c & 0xFFFFFF) == 0xFF00FF ? qRgb(face.r, face.g, face.b) & 0xFFFFFF : c & 0xFFFFFF;
}
QRgb disabled_rule(QRgb c, paint::Rgb face)
{
    if ((c & 0xFFFFFF) == 0xFF00FF)
        return qRgb(face.r, face.g, face.b) & 0xFFFFFF;
    // Grey is the mean of the channels, then each channel is averaged with the face, both rounding
    // down. For the pixel (16, 200, 7) the mean is 223 / 3 = 74, and over the face (212, 208, 200)
    // it becomes (143, 141, 137).
    const int g = (qRed(c) + qGreen(c) + qBlue(c)) / 3;
    return qRgb((g + face.r) >> 1, (g + face.g) >> 1, (g + face.b) >> 1) & 0xFFFFFF;
}

// A program folder with the icon written as "icon\sub\key.bmp", a file that is no image as
// "icon\broken.bmp", and the shipped "icon\new_layer.bmp".
struct icon_folder {
    icon_folder()
    {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal. Each instance gets its own folder.
        char pattern[] = "/tmp/qv-legacy-icons-XXXXXX";
        dir = mkdtemp(pattern);
        QDir().mkpath(QString::fromStdString(dir + "/icon/sub"));
        keyed_icon().save(QString::fromStdString(dir + "/icon/sub/key.bmp"), "BMP");
        QFile broken(QString::fromStdString(dir + "/icon/broken.bmp"));
        broken.open(QIODevice::WriteOnly);
        // The text starts with the two letters of a BMP signature, so a loader that checks no
        // further than those would accept it.
        broken.write("BM not an image at all");
        broken.close();
        QFile::copy(QV_SOURCE_DIR "/resources/icon/new_layer.bmp", QString::fromStdString(dir + "/icon/new_layer.bmp"));
        // The same folder is kept in two spellings: slashes for the file calls made here,
        // backslashes for the program's own paths.
        program_dir = dir;
        for (char& c : program_dir)
            if (c == '/')
                c = '\\';
    }
    // Removes the whole tree. Tests declare the folder before their buttons, so it is still there
    // while icons are being loaded.
    ~icon_folder() { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir, program_dir;
};

} // namespace

using SpeedButton = Legacy;

TEST_F(SpeedButton, TheKeyColourBecomesTheFaceAndTheDisabledImageIsGreySoftenedTowardIt)
{
    const QImage icon = keyed_icon();
    const auto source = dib_of(icon);
    // Black and white are the extremes for the averaging. Over white the sum exceeds a byte before
    // the shift, as in 74 + 255 = 329, which must give 164.
    for (paint::Rgb face : {paint::Rgb(212, 208, 200), paint::Rgb(0, 0, 0), paint::Rgb(255, 255, 255)}) {
        // Both functions hand back a new bitmap that the caller has to delete.
        std::unique_ptr<paint::c_dib24> normal(paint::make_icon_bitmap(source.get(), face));
        std::unique_ptr<paint::c_dib24> grey(paint::make_disabled_icon_bitmap(source.get(), face));
        ASSERT_EQ(normal->width, 16);
        ASSERT_EQ(grey->height, 14);
        // Mismatches of both images are counted over the 224 pixels, so a broken rule gives one
        // failure instead of hundreds.
        int wrong = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 16; ++x) {
                wrong += pixel_of(*normal, x, y) != normal_rule(icon.pixel(x, y), face);
                wrong += pixel_of(*grey, x, y) != disabled_rule(icon.pixel(x, y), face);
            }
        EXPECT_EQ(wrong, 0);
    }
    // The key is the top-left pixel, whatever its colour.
    QImage other = icon;
    // (0, 0) and (5, 5) now share a colour that is not magenta, which makes (1, 2, 3) the key.
    // Pixel (5, 5) must turn into the face, while (3, 0), still magenta, must stay as it is.
    other.setPixel(0, 0, qRgb(1, 2, 3));
    other.setPixel(5, 5, qRgb(1, 2, 3));
    // The source is a temporary that is gone after this statement, so the result must hold its own
    // pixels.
    std::unique_ptr<paint::c_dib24> normal(paint::make_icon_bitmap(dib_of(other).get(), paint::Rgb(9, 9, 9)));
    EXPECT_EQ(pixel_of(*normal, 5, 5), 0x090909u);
    EXPECT_EQ(pixel_of(*normal, 3, 0), 0xFF00FFu);
}

TEST_F(SpeedButton, LoadsItsIconAndKeepsTheOldImagesForAMissingOrBrokenFile)
{
    icon_folder folder;
    seams.app_dir_override = folder.program_dir;
    paint::TQVSpeedButton button;
    EXPECT_EQ(button.width(), 18);
    EXPECT_EQ(button.height(), 18);
    // The constant is above the range of a signed int, so it is cast to the negative value that
    // the function takes.
    const paint::Rgb face = paint::rgb_from_color_value(static_cast<int>(0x8000000F));
    EXPECT_EQ(qRgb(button.transparent_color.r, button.transparent_color.g, button.transparent_color.b),
              qRgb(face.r, face.g, face.b));
    button.load_icon("missing.bmp");
    // On a button that has no images yet, a failed load must leave the pointer null.
    EXPECT_EQ(button.image, nullptr);
    button.load_icon("sub\\key.bmp");
    ASSERT_NE(button.image, nullptr);
    ASSERT_NE(button.disabled_image, nullptr);
    // (0, 0) is a key pixel and takes the face; (1, 0) is not and keeps its own colour.
    EXPECT_EQ(pixel_of(*button.image, 0, 0), qRgb(face.r, face.g, face.b) & 0xFFFFFF);
    EXPECT_EQ(pixel_of(*button.image, 1, 0), keyed_icon().pixel(1, 0) & 0xFFFFFF);
    // The raw pointers are kept to compare identity: a failed load must leave the very same
    // objects in place, not equal copies.
    const paint::c_dib24* image = button.image;
    const paint::c_dib24* grey = button.disabled_image;
    // Three kinds of failure: no such file, a file that cannot be decoded, and a folder where a
    // file is expected.
    for (const char* bad : {"missing.bmp", "broken.bmp", "sub"}) {
        SCOPED_TRACE(bad);
        button.load_icon(bad);
        EXPECT_EQ(button.image, image);
        EXPECT_EQ(button.disabled_image, grey);
    }
    button.load_icon("new_layer.bmp");
    ASSERT_NE(button.image, image);
    EXPECT_EQ(button.image->width, 16);
}

TEST_F(SpeedButton, RunsItsCommandOnAReleaseInsideOrAtThePress)
{
    struct gesture {
        const char* name;
        bool act_on_press;
        std::vector<QPoint> drags;
        QPoint release_at;
        // Counted right after the press, while runs is the total after the release. The pair 1 and
        // 1 for the press mode shows that the release adds no second run.
        int runs_at_press;
        int runs;
    };
    // The button is 18 wide, so its columns are 0 to 17 and (18, 9) is the first point past the
    // right edge. That row sends no drag, so the release position alone has to decide.
    const gesture gestures[] = {
        {"click", false, {}, {9, 9}, 0, 1},
        {"dragged off", false, {{30, 9}}, {30, 9}, 0, 0},
        {"dragged off and back", false, {{30, 9}, {-3, 9}, {9, 9}}, {9, 9}, 0, 1},
        {"released outside without a drag", false, {}, {18, 9}, 0, 0},
        {"on press", true, {}, {9, 9}, 1, 1},
        {"on press, dragged off", true, {{30, 9}}, {30, 9}, 1, 1},
    };
    for (const gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        // The list is shared by all gestures, and the counts below start from zero.
        seams.commands_run.clear();
        paint::TQVSpeedButton button;
        button.command_id = COMMAND;
        button.act_on_press = g.act_on_press ? 1 : 0;
        hosted h(button, 10, 10, 18, 18);
        press(h.widget(), QPoint(9, 9));
        EXPECT_EQ(static_cast<int>(seams.commands_run.size()), g.runs_at_press);
        // Set in both modes, and cleared by the release wherever it happens, even when no command
        // runs.
        EXPECT_EQ(button.pressed, 1);
        for (QPoint p : g.drags)
            drag_to(h.widget(), p);
        release(h.widget(), g.release_at);
        EXPECT_EQ(static_cast<int>(seams.commands_run.size()), g.runs);
        EXPECT_EQ(button.pressed, 0);
        // Guards back(), which must not be called on an empty list.
        if (g.runs) {
            EXPECT_EQ(seams.commands_run.back(), COMMAND);
        }
    }
    // No command, nothing run.
    seams.commands_run.clear();
    paint::TQVSpeedButton bare;
    // Called directly, without a window or mouse events, to check the handler itself when no
    // command id was assigned.
    bare.on_click();
    EXPECT_TRUE(seams.commands_run.empty());
}

TEST_F(SpeedButton, FollowsTheCommandsStateAtEveryIdlePass)
{
    paint::TQVSpeedButton button;
    // A reference to the live list, so the later checks see buttons come and go. Construction
    // alone must have put this button in it.
    const auto& list = idle_graphics();
    ASSERT_NE(std::find(list.begin(), list.end(), &button), list.end());
    // Goes by index and reads the size again at each step, so a list that changes during a pass
    // does not leave an invalid iterator.
    auto idle = [] {
        for (std::size_t i = 0; i < idle_graphics().size(); ++i)
            idle_graphics()[i]->on_idle();
    };
    idle();
    EXPECT_TRUE(button.is_enabled());  // no command: left alone
    button.command_id = COMMAND;
    // The command is not yet among the enabled ones, so this pass disables the button; the next
    // one enables it after the insert.
    idle();
    EXPECT_FALSE(button.is_enabled());
    seams.enabled.insert(COMMAND);
    idle();
    EXPECT_TRUE(button.is_enabled());
    {
        paint::TQVSpeedButton gone;
        EXPECT_EQ(std::count(list.begin(), list.end(), &gone), 1);
    }
    // The scoped button has to remove itself on destruction, since a stale pointer would be called
    // at the next pass. The count of one also shows that no other control is registered.
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(SpeedButton, DrawsItsImageCentredAndMovedUnderTheSunkenBevel)
{
    icon_folder folder;
    seams.app_dir_override = folder.program_dir;
    const QImage icon = keyed_icon();  // 16 x 14 in a 20 x 20 button: at (2, 3)
    const paint::Rgb face = paint::rgb_from_color_value(static_cast<int>(0x8000000F));
    struct look {
        bool enabled;
        bool down;
        bool pressed;
    };
    // The last look disables the button and presses it too: the sunken look is expected there as
    // well, with the grey image.
    for (const look& l : {look{true, false, false}, look{false, false, false}, look{true, true, false},
                          look{false, false, true}}) {
        SCOPED_TRACE(std::to_string(l.enabled) + std::to_string(l.down) + std::to_string(l.pressed));
        paint::TQVSpeedButton button;
        button.load_icon("sub\\key.bmp");
        button.set_enabled(l.enabled);
        button.down = l.down ? 1 : 0;
        hosted h(button, 10, 10, 20, 20);
        // The button is held down while the image is taken and let go at the end of the round.
        if (l.pressed)
            press(h.widget(), QPoint(10, 10));
        const QImage image = h.image();
        const bool sunk = l.down || l.pressed;
        Mismatches out;
        const view v{image, QPoint(0, 0)};
        bevel(out, v, 20, 20, sunk);
        // Centring gives (20 - 16) / 2 = 2 and (20 - 14) / 2 = 3. A sunken button moves the image
        // by one pixel each way, to (3, 4).
        const int ox = 2 + (sunk ? 1 : 0), oy = 3 + (sunk ? 1 : 0);
        // The outermost ring is left to the bevel check. Even when moved, the icon stays inside
        // it, ending at column 18 and row 17.
        for (int y = 1; y < 19; ++y)
            for (int x = 1; x < 19; ++x) {
                const int ix = x - ox, iy = y - oy;
                if (ix < 0 || iy < 0 || ix >= 16 || iy >= 14)
                    continue;
                const QRgb c = icon.pixel(ix, iy);
                v.expect(out, x, y, l.enabled ? normal_rule(c, face) : disabled_rule(c, face), "image");
            }
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // mismatches.
        EXPECT_EQ(out, Mismatches());
        if (l.pressed)
            release(h.widget(), QPoint(10, 10));
    }
}
