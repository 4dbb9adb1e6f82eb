#include "platform/mmsystem.h"

#include "platform/path_map.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex g_clock_lock;
std::function<DWORD()> g_time_source;
}

namespace platform {
void set_time_source(std::function<DWORD()> source)
{
    std::lock_guard<std::mutex> g(g_clock_lock);
    g_time_source = std::move(source);
}
}

DWORD timeGetTime()
{
    {
        std::lock_guard<std::mutex> g(g_clock_lock);
        if (g_time_source)
            return g_time_source();
    }
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

namespace {
std::mutex g_sound_lock;
platform::sound_sink g_sound_sink;
}

namespace platform {
void set_sound_sink(sound_sink sink)
{
    std::lock_guard<std::mutex> g(g_sound_lock);
    g_sound_sink = std::move(sink);
}
}

namespace {

// The file QV_SOUND_LOG names gets one line a request.
bool log_sound(const std::string& path)
{
    const char* log = std::getenv("QV_SOUND_LOG");
    if (!log || !*log)
        return false;
    std::lock_guard<std::mutex> g(g_sound_lock);
    if (FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "%s\n", path.c_str());
        std::fclose(f);
    }
    return true;
}

// Whether sounds can be heard: a screen platform and an audio device, asked once (the device
// query loads Qt's audio plug-ins).
bool can_play()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal")
        return false;
    static const bool device = !QAudioDeviceInfo::defaultOutputDevice().isNull();
    return device;
}

// On the GUI thread: the shared player stops and, for an existing file, plays the new one.
void play_on_gui_thread(const QString& path)
{
    // Parented to the application, so that it goes before Qt's audio back end does.
    static QPointer<QSoundEffect> player;
    if (!player)
        player = new QSoundEffect(QCoreApplication::instance());
    player->stop();
    if (!QFileInfo(path).isFile())
        return;
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
}

void default_sound_sink(const std::string& path)
{
    if (log_sound(path) || !can_play())
        return;
    const QString file = QString::fromStdString(path);
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread())
        play_on_gui_thread(file);
    else
        QMetaObject::invokeMethod(app, [file] { play_on_gui_thread(file); }, Qt::QueuedConnection);
}

} // namespace

BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags)
{
    (void)module;
    if (!sound || !(flags & SND_FILENAME))
        return FALSE;
    const std::string path = platform::to_system_path(sound);
    platform::sound_sink sink;
    {
        std::lock_guard<std::mutex> g(g_sound_lock);
        sink = g_sound_sink;
    }
    if (sink)
        sink(path);
    else
        default_sound_sink(path);
    return TRUE;
}
