// Multimedia: one monotonic millisecond clock for every time budget and stroke time, and the
// playing of short sound files.
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <string>

// Milliseconds since an arbitrary start, wrapping at 2^32 like the Windows call.
DWORD timeGetTime();

namespace platform {
// Replace the clock (tests); an empty function restores the real one.
void set_time_source(std::function<DWORD()> source);
}

typedef void* HMODULE;

constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_FILENAME = 0x20000;

// Plays a sound file (SND_FILENAME; a program path, '\\' or '/' between folders) and returns
// at once: a new request replaces the sound still playing.  A missing file plays nothing:
// this system has no default sound.  The module is ignored.  Returns TRUE when the request
// reached the sink, FALSE for a null path or without SND_FILENAME.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

namespace platform {
// Where sound requests go: the file in the system's form.  Tests install a sink that records
// the files asked for; an empty function restores the default.
//
// The default: with the environment variable QV_SOUND_LOG naming a file, each request is
// appended to it as one line (for the program's screen tests, which have no sound device).
// Otherwise one shared QSoundEffect plays the file, stopping the sound still playing, while a
// QGuiApplication on a screen platform (not "offscreen" or "minimal") exists and Qt reports an
// audio output device; without them, and for a missing file, nothing plays.
using sound_sink = std::function<void(const std::string& system_path)>;
void set_sound_sink(sound_sink sink);
}
