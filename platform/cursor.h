// Mouse cursors: cursor files, the standard arrow, the cursor shown and the pointer position.
//
// A cursor is a record of our own that carries a QCursor.  LoadCursorFromFileA reads a Windows
// cursor file (an icon directory of type 2 whose entries hold a hot spot and a BMP or PNG
// image); the first image of the file is used.  Setting the cursor and reading the pointer
// position are replaceable (tests).
#pragma once

#include "platform/window.h"

#include <functional>

class QCursor;

// A cursor handle (HCURSOR) made here points to one of these.
struct qv_cursor;

// The cursor of a .cur file, or null when the file is missing or not a cursor file.
HCURSOR LoadCursorFromFileA(LPCSTR path);
// Frees a cursor loaded from a file; the shared arrow and null are ignored.
BOOL DestroyCursor(HCURSOR cursor);
// Shows the cursor on the top-level window under the pointer and returns the cursor set
// before (null for none).  A null cursor hides it there.
HCURSOR SetCursor(HCURSOR cursor);
// The pointer position in screen coordinates.
BOOL GetCursorPos(POINT* point);

namespace platform {
// The shared standard arrow cursor (never freed).
HCURSOR arrow_cursor();
// What a cursor shows: its QCursor (the default arrow for null), its hot spot and its size.
QCursor to_qcursor(HCURSOR cursor);
void cursor_hot_spot(HCURSOR cursor, int* x, int* y);
void cursor_size(HCURSOR cursor, int* width, int* height);
// Replace the cursor setter (tests); an empty function restores the real one.
void set_cursor_handler(std::function<void(HCURSOR)> handler);
// Replace the pointer position (tests); an empty function restores the real one.
void set_cursor_pos_source(std::function<POINT()> source);
}
