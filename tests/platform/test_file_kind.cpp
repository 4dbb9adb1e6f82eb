// The platform layer's readers open regular files only: a pipe, a folder, a device or a socket
// under the name is refused at once, without waiting on it (a pipe opened to read would wait
// for a writer), while a regular file beside them reads.
#include "platform/cursor.h"
#include "platform/file_kind.h"
#include "platform/imagekit.h"
#include "platform/libloader.h"
#include "platform/path_map.h"
#include "platform/pixmap_file.h"
#include "platform/winbase.h"
#include "tests/support/special_files.h"
#include "tests/support/test_support.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Reader {
    const char* name;
    // Reads the file at the system path: true when it was read.
    std::function<bool(const std::string&)> reads;
};

TEST(RegularFiles, EveryPlatformReaderRefusesAnythingElseWithoutWaiting)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance())
        app.reset(new QGuiApplication(argc, argv));

    qvtest::TempDir dir;
    qvtest::SpecialFiles special(dir.path(), ".png");
    const std::string regular = dir.path() + "/regular.png";
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(regular), "PNG"));

    const std::string copy = dir.path() + "/copy.png";
    const Reader readers[] = {
        {"CreateFileA to read",
         [](const std::string& path) {
             HANDLE h = CreateFileA(platform::to_program_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
             if (h == INVALID_HANDLE_VALUE)
                 return false;
             CloseHandle(h);
             return true;
         }},
        {"CopyFileA from",
         [&](const std::string& path) {
             const bool ok = CopyFileA(platform::to_program_path(path).c_str(),
                                       platform::to_program_path(copy).c_str(), FALSE) != FALSE;
             ::unlink(copy.c_str());
             return ok;
         }},
        {"whole file",
         [](const std::string& path) {
             std::vector<uint8_t> bytes;
             return platform::read_regular_file(path, bytes);
         }},
        {"image kit",
         [](const std::string& path) {
             platform::kit_image image;
             return image.load(platform::to_program_path(path), platform::image_format::png);
         }},
        {"pixmap", [](const std::string& path) { return !platform::load_pixmap_file(QString::fromStdString(path)).isNull(); }},
    };
    for (const Reader& r : readers) {
        EXPECT_TRUE(r.reads(regular)) << r.name;
        for (const std::string& path : special.paths())
            EXPECT_FALSE(r.reads(path)) << r.name << ": " << path;
    }
    // A cursor file is read whole the same way, and a library is asked about before it is
    // loaded (a picture is neither: only their refusal of the others is seen here).
    for (const std::string& path : special.paths()) {
        EXPECT_EQ(LoadCursorFromFileA(platform::to_program_path(path).c_str()), nullptr) << path;
        EXPECT_EQ(LoadLibraryExA(platform::to_program_path(path).c_str(), nullptr, 0), nullptr) << path;
    }
    EXPECT_EQ(special.pipe_readers(), 0);

    // Refused as a folder always was (access denied); a missing file stays one not found.
    for (const std::string& path : special.paths()) {
        EXPECT_EQ(CreateFileA(platform::to_program_path(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << path;
    }
    EXPECT_EQ(CreateFileA(platform::to_program_path(dir.path() + "/missing.png").c_str(), GENERIC_READ, 0, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

} // namespace
